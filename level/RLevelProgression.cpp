// Progression between the levels of a set.

#include "level/RLevelSet.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <cstring>

namespace
{
    // Sets 0 to 35; the bonus sets' own value follows from the others.
    const int kThresholds[RLEVELSET_BUILTIN_SETS] = {19, 12, 2, 1};
    // Sets 11 to 15 stay out of the sum below, so a derived threshold does not feed on the bonus
    // sets' own entries.
    const int kFirstBonusSet = 11;
    const int kLastBonusSet = 15;

    int FirstBonusThreshold()
    {
        int total = 0;
        for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
            if (set < kFirstBonusSet || set > kLastBonusSet)
                total += kThresholds[set];
        // Twice the sum, plus an eighth of that, divided by 8, each division rounding down: a sum
        // of 34 gives 68, then 68 + 8 = 76, then 9.
        int t = 2 * total;
        return (t + t / 8) / 8;
    }
}

int cRLevelSet::LevelThreshold(int setIndex)
{
    if (setIndex >= RLEVELSET_BUILTIN_SETS)
        return 1;
    if (setIndex == kFirstBonusSet)
        return FirstBonusThreshold();
    return setIndex >= 0 ? kThresholds[setIndex] : 0;
}

// --- catches ---------------------------------------------------------------------------

namespace
{
    const int kFirstStorySet = 32;
    const int kLastStorySet = 34;
    const int kStoriesPerSet = 24;
    const int kLevelsPerStory = 8;    // levels solved for each story seen

    // A name field of a catch, which a script fills, as a terminated string.
    void CatchName(char (&out)[40], const char (&field)[36])
    {
        // A field may use all 36 bytes and so carry no terminator; the zero at out[36] ends the
        // string even then.
        memcpy(out, field, sizeof(field));
        out[sizeof(field)] = 0;
    }
}

bool cRLevelSet::EnterCatch(const char* stem, int level, int returnSet)
{
    int set = FindLevelSet(stem);
    if (set < 0)
    {
        RShellWarning("The detour's level set %s is missing", stem);
        return false;
    }
    return EnterCatch(set, level, returnSet);
}

// Leaves the target set loaded when its level exists and the player has not solved it; otherwise
// the return set is loaded again. The load comes first because both the level count and the
// player's progress are those of the current set.
bool cRLevelSet::EnterCatch(int set, int level, int returnSet)
{
    LoadSet(set, false);
    bool open = false;
    if (level < 0 || level >= LoadedLevelCount())
        RShellWarning("The detour's level %d is not in level set %s", level, GetFileStem(set));
    else if (gPlayerManager)
        open = !(gPlayerManager->GetCurrentPlayer()->m_Progress[level] & RPROGRESS_SOLVED);
    if (!open)
        LoadSet(returnSet, false);
    return open;
}

// A pending story return goes first, then a due story, a pending star return, and last the catch
// list in order. If nothing applies, the current level stays as it is. A bonus request holds back
// new story and star detours, but not level catches.
void cRLevelSet::PickNextLevel()
{
    cRLevelSetHost& host = *m_Host;
    if (host.ProgressionHeld() || !gPlayerManager)
        return;
    cRPlayer& player = *gPlayerManager->GetCurrentPlayer();
    int32_t& current = host.CurrentLevel();
    const int from = m_CurrentSet;

    if (m_StoryReturn.m_Active)
    {
        m_StoryReturn.m_Active = 0;
        LoadSet(m_StoryReturn.m_Set, false);
        current = m_StoryReturn.m_Level;
        return;
    }

    const bool bonus = host.BonusRequested();
    int stories = 0;
    for (int set = kFirstStorySet; set <= kLastStorySet; set++)
        stories += m_BuiltinLevelCounts[set];
    const int seen = player.m_StoryCount;
    // With 3 stories seen, the next is due from 24 solved levels on; with none seen, at once.
    if (!bonus && seen >= 0 && player.m_Solved >= kLevelsPerStory * seen && seen < stories)
    {
        // Story 30 is level 6 of set 33: the second block of 24, and 30 % 24 = 6.
        const int storySet = kFirstStorySet + (seen < kStoriesPerSet ? 0 : seen < 2 * kStoriesPerSet ? 1 : 2);
        const int storyLevel = seen % kStoriesPerSet;
        if (EnterCatch(storySet, storyLevel, from))
        {
            // The return point must be taken before current is overwritten, and the mark set after
            // EnterCatch, when the story set's progress is the loaded one.
            m_StoryReturn = {1, from, current};
            player.m_Progress[storyLevel] |= RPROGRESS_MARKED;
            gPlayerManager->m_ProgressTable.StoreCurrent(GetFileStem(storySet));
            current = storyLevel;
            RShellLog("+++ Catch! Story +++\n");
            return;
        }
    }

    if (m_StarReturn.m_Active)
    {
        m_StarReturn.m_Active = 0;
        LoadSet(m_StarReturn.m_Set, false);
        current = m_StarReturn.m_Level;
        return;
    }

    char fromName[RLEVELSET_NAME_MAX];
    // Copied because GetDisplayName may return the shared name buffer, which the set loads in the
    // loop overwrite.
    Rstrlcpy(fromName, sizeof(fromName), GetDisplayName(from));
    const int starScore = player.m_Silver + 2 * player.m_Gold;
    for (int i = 0; i < m_CatchCount && i < RLEVELSET_CATCHES_MAX; i++)
    {
        const cRCatch& caught = m_Catches[i];
        char target[40];
        CatchName(target, caught.m_TargetSet);
        if (caught.m_Type == 1)
        {
            if (bonus || starScore < caught.m_StarThreshold)
                continue;
            if (EnterCatch(target, caught.m_TargetLevel, from))
            {
                m_StarReturn = {1, from, current};
                current = caught.m_TargetLevel;
                RShellLog("+++ Catch! Star +++\n");
                return;
            }
        }
        else if (caught.m_Type == 0)
        {
            char source[40];
            CatchName(source, caught.m_SourceSet);
            if (!Rstriequal(source, fromName) || caught.m_SourceLevel != current)
                continue;
            if (EnterCatch(target, caught.m_TargetLevel, from))
            {
                // No return point is kept here: play goes on in the target set.
                current = caught.m_TargetLevel;
                RShellLog("+++ Catch! Level +++\n");
                return;
            }
        }
    }
}
