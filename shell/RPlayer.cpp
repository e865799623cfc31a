/*
 * Keeps the counters of a player profile and the table of progress rows behind them. A level
 * result sets bits in the current player's 24 progress bytes, StoreCurrent copies those bytes into
 * the row for that player and set, and CountProgress rebuilds the totals from the rows. The bytes
 * hold one set at a time, and LoadSetProgress overwrites them, so a change must be stored before
 * anything loads or recounts. The player records and the table's checksums sit in gConfig, and the
 * code reaches the manager and its links through gPlayerManager.
 */
#include "shell/RPlayer.h"

#include "platform/win/Win.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RString.h"

#include <cstdlib>
#include <cstring>

// Set by the manager's constructor and cleared by its destructor. It can be null, so code that may
// run without a manager tests it first.
cRPlayerManager* gPlayerManager = nullptr;

namespace
{
    const int kStorySetFirst = 32;   // sets 32 to 34 are counted simply
    const int kStorySetLast = 34;
    // CountProgress zeroes this set's own counters and adds nothing from it to the totals.
    const int kUncountedSet = 35;
    const uint8_t kUncountedLevel = 0x8;   // second flag byte of a level in a user set
    // Zero would be a usable base, so "no base" needs a negative value; it holds the progress
    // factor at 0.
    const int kNoUpgradeBase = -1;
    const int kMaxVariant = 5;

    // A negative index, meaning no set, is not a user set and takes the built-in path.
    bool IsUserSet(int setIndex) { return setIndex >= RPLAYER_BUILTIN_SETS; }

    int CurrentSetIndex()
    {
        if (!gPlayerManager || !gPlayerManager->m_Links.m_LevelSet)
            return -1;
        return gPlayerManager->m_Links.m_LevelSet->CurrentSetIndex();
    }

    // A value outside low to high is brought to the nearer end; NaN becomes the fallback.
    float FloatInRange(float value, float low, float high, float fallback)
    {
        // NaN is the only value that differs from itself. It must be caught first: both
        // comparisons below are false for it, so it would be returned unchanged.
        if (value != value)
            return fallback;
        if (value < low)
            return low;
        return value > high ? high : value;
    }

    // The text must be zero-terminated. Empty text passes, and where char is signed, bytes from
    // 0x80 up are negative and fail the first test.
    bool IsPrintable(const char* text)
    {
        for (; *text; text++)
            if (*text < 0x20 || *text > 0x7e)
                return false;
        return true;
    }

    // An empty name passes but an empty stem does not. Load ends both fields with a zero before it
    // calls this, since IsPrintable reads up to the terminator.
    bool IsPlausibleRow(const cRProgressRow& row)
    {
        return row.m_Key >= 0 && row.m_Key < RPLAYER_SLOTS && row.m_Stem[0] && IsPrintable(row.m_Name) &&
               IsPrintable(row.m_Stem);
    }

    // A variant outside 0 to 5 becomes 0, not the nearer end: 7 turns into 0, not 5.
    void VariantsInRange(int32_t* variants)
    {
        for (int row = 0; row < RPLAYER_ORB_ROWS; row++)
            if (variants[row] < 0 || variants[row] > kMaxVariant)
                variants[row] = 0;
    }
}

void cRPlayer::Reset(int slot)
{
    m_InUse = 0;
    m_Key = slot;
    // The whole field is cleared first, so that no rest of a longer old name stays in the record
    // behind the short text.
    memset(m_Name, 0, sizeof(m_Name));
    strcpy(m_Name, "- Empty -");
    memset(m_Progress, 0, sizeof(m_Progress));
    m_Stars = 0;
    m_StarBalance = 0;
    m_Silver = 0;
    m_Gold = 0;
    m_Solutions = 0;
    m_Passes = 0;
    m_Solved = 0;
    m_MoonscapeValue = 0;
    memset(m_SolvedPerSet, 0, sizeof(m_SolvedPerSet));
    memset(m_PerfectPerSet, 0, sizeof(m_PerfectPerSet));
    m_PointerSpeed = 0.75f;
    memset(m_Reserved8304, 0, sizeof(m_Reserved8304));
    m_MusicTrack = 0;
    m_Reserved8316 = 0;
    m_Reserved13316 = 0;
    memset(m_Reserved13320, 0, sizeof(m_Reserved13320));
    m_ShownTooltips = 0;
    m_GameSpeed = 0.0f;
    m_StarField = 50.0f;
    m_LastPlayed = 0;
    m_LastPlayedLevel = 0;
    m_LastPlayedSet = 0;
    // The position counts as set from the start: with level 0, set 0 and the name below, it points
    // at the first Tutorial level.
    m_EditorPosition = 1;
    m_EditorLevel = 0;
    m_EditorSet = 0;
    memset(m_CurrentSet, 0, sizeof(m_CurrentSet));
    strcpy(m_CurrentSet, "Tutorial");
    m_EditorUnlocked = 0;
    m_Editor16886 = 0;
    m_ChooserTab = 0;
    memset(m_ChooserPages, 0, sizeof(m_ChooserPages));
    memset(m_TipsShown, 0, sizeof(m_TipsShown));
    m_UpgradeLevel = 0.0f;
    for (int i = 0; i < RPLAYER_UPGRADES; i++)
        m_UpgradeValues[i] = 0.0f;
    // Set directly and not through SetUpgradeType, so m_TypeFactor keeps its earlier value.
    m_UpgradeType = 1;
    memset(m_Owned, 0, sizeof(m_Owned));
    m_StoryCount = 0;
    m_UpgradeBase = kNoUpgradeBase;
    m_ProgressFactor = 0.0f;
    m_EditorOption16972 = 1;
    m_EditorOption16976 = 0;
    m_EditorOption16980 = 1;
    m_EditorOption16984 = 0;
    m_EditorOption16988 = 0;
    m_EditorOption16989 = 1;
    memset(m_RandomFlags, 0, sizeof(m_RandomFlags));
    m_SolutionsButton = 0;
    m_ActionsAndWork = 0;
    m_GroundHue.Set(60.0, 1.0, 1.0);
    memset(m_Reserved17032, 0, sizeof(m_Reserved17032));
    memset(m_VariantSet0, 0, sizeof(m_VariantSet0));
    memset(m_VariantSet1, 0, sizeof(m_VariantSet1));
}

void cRPlayer::BringIntoRange()
{
    // The three texts get their terminators before anything reads them as strings; a full field
    // loses its last character.
    m_Name[RPLAYER_NAME_SIZE - 1] = 0;
    m_CurrentSet[RPLAYER_STEM_SIZE - 1] = 0;
    m_LastPlayedName[RPLAYER_STEM_SIZE - 1] = 0;
    // The chooser shows the tab and page it finds here.
    if (m_ChooserTab < 0 || m_ChooserTab > RPLAYER_CHOOSER_TABS - 1)
        m_ChooserTab = 0;
    for (int32_t& page : m_ChooserPages)
        if (page < 0)
            page = 0;
    if (m_Character < 0 || m_Character > 1)
        m_Character = 0;
    // The main loop divides the tick by (speed × 2 + 1): the speed must stay 0 to 1.
    m_GameSpeed = FloatInRange(m_GameSpeed, 0.0f, 1.0f, 0.0f);
    // A NaN gives 50, the same value Reset sets.
    m_StarField = FloatInRange(m_StarField, 0.0f, 100.0f, 50.0f);
    if (m_MusicTrack < 0 || m_MusicTrack >= RPLAYER_MUSIC_TRACKS)
        m_MusicTrack = 0;
    VariantsInRange(m_VariantSet0);
    VariantsInRange(m_VariantSet1);
}

// Only the flag, the key and the name are judged, and nothing is changed; the other fields are
// left to BringIntoRange. An empty slot's "- Empty -" passes as well.
bool cRPlayer::IsPlausible(int slot) const
{
    if (m_InUse > 1 || m_Key != slot)
        return false;
    // strnlen stops at the field's end, so a length equal to the field size means there is no
    // terminator.
    size_t length = strnlen(m_Name, sizeof(m_Name));
    if (length == sizeof(m_Name))
        return false;
    for (size_t i = 0; i < length; i++)
        if (m_Name[i] < 0x20 || m_Name[i] > 0x7e)
            return false;
    return true;
}

// Replaces the progress bytes with those of the set's row, or with zeros when an ordinary player
// has none. Such a player gets no new row here: StoreCurrent adds it with the first result, so
// looking through sets does not fill the table.
void cRPlayer::LoadSetProgress(const char* stem)
{
    cRPlayerManager* manager = gPlayerManager;
    bool developer = manager && manager->m_DeveloperMode && strcmp(m_Name, manager->m_DeveloperName) == 0;
    if (developer)
    {
        m_EditorUnlocked = 1;
        memset(m_Owned, 1, sizeof(m_Owned));
        m_UpgradeLevel = 1.0f;
        for (int i = 0; i < RPLAYER_UPGRADES; i++)
            m_UpgradeValues[i] = 1.0f;
        m_UpgradeBase = 100;
        // Three story sets of 24 levels. CountProgress clears this count, but its closing
        // LoadSetProgress call sets it to 72 again for the developer.
        m_StoryCount = 72;
    }

    cRProgressRow* row = manager ? manager->m_ProgressTable.FindRow(m_Key, m_Name, stem) : nullptr;
    cRProgressRow fresh;
    if (!row)
    {
        row = developer ? manager->m_ProgressTable.AddRow() : nullptr;
        // Without a table row the local one is filled instead, so the copy below has a source in
        // every case. It must not be used after this method returns.
        if (!row)
            row = &fresh;
        // The local row holds undefined bytes until this call; for a row from AddRow it changes
        // nothing.
        cRProgressTable::InitRow(row);
        row->m_Key = m_Key;
        Rstrlcpy(row->m_Name, sizeof(row->m_Name), m_Name);
        Rstrlcpy(row->m_Stem, sizeof(row->m_Stem), stem);
        if (developer)
            memset(row->m_Progress, RPROGRESS_SOLVED | RPROGRESS_PERFECT, sizeof(row->m_Progress));
    }

    memcpy(m_Progress, row->m_Progress, sizeof(m_Progress));
    // Levels still at 0 in an existing row show as solved, perfect and hinted (0x1 + 0x2 + 0x40 =
    // 0x43). Only the player's copy changes here; the row follows when StoreCurrent runs.
    if (developer)
        for (int level = 0; level < RPLAYER_LEVELS; level++)
            if (m_Progress[level] == 0)
                m_Progress[level] = 0x43;
}

// Reads each counted set through m_Progress, so bytes not yet stored in the table are lost. For a
// user set the level count and flags come from the loaded set, so setIndex must be that set.
void cRPlayer::CountProgress(int setIndex)
{
    cRPlayerSets* levelSet = gPlayerManager ? gPlayerManager->m_Links.m_LevelSet : nullptr;
    if (!levelSet)
    {
        RShellError("Count progress with no level sets");
        return;
    }

    m_Solved = 0;
    m_StoryCount = 0;
    m_Reserved13316 = 0;
    // Gathered in locals and written after the loop, while m_Solved, m_StoryCount and the per-set
    // counters are counted in place.
    int stars = 0, balance = 0, gold = 0, silver = 0, solutions = 0, passes = 0, hints = 0;

    // Any index below 36, also -1 for no set, recounts sets 0 to 35; index 40 recounts set 40
    // alone.
    int first = setIndex < RPLAYER_BUILTIN_SETS ? 0 : setIndex;
    int last = setIndex < RPLAYER_BUILTIN_SETS ? RPLAYER_BUILTIN_SETS - 1 : setIndex;
    for (int set = first; set <= last; set++)
    {
        LoadSetProgress(levelSet->GetFileStem(set));
        // A set index past the per-set counters still counts, it only keeps no per-set total.
        int scratchSolved = 0, scratchPerfect = 0;
        bool perSet = set < RPLAYER_SET_SLOTS;
        int& setSolved = perSet ? m_SolvedPerSet[set] : scratchSolved;
        int& setPerfect = perSet ? m_PerfectPerSet[set] : scratchPerfect;
        setSolved = 0;
        setPerfect = 0;
        int levels = IsUserSet(set) ? levelSet->LoadedLevelCount() : levelSet->BuiltinLevelCount(set);
        if (levels < 0)
            levels = 0;
        // m_Progress has 24 bytes, so a larger count would read past it.
        if (levels > RPLAYER_LEVELS)
            levels = RPLAYER_LEVELS;
        if (set == kUncountedSet)
            continue;

        // Story sets feed m_StoryCount and their own counters but no stars. A level that was only
        // passed counts as solved for its set, not in m_StoryCount.
        if (set >= kStorySetFirst && set <= kStorySetLast)
        {
            for (int level = 0; level < levels; level++)
            {
                uint8_t progress = m_Progress[level];
                if (progress & RPROGRESS_SOLVED)
                    m_StoryCount++;
                if (progress & RPROGRESS_PERFECT)
                {
                    setSolved++;
                    setPerfect++;
                }
                else if (progress & (RPROGRESS_SOLVED | RPROGRESS_PASSED))
                    setSolved++;
            }
            continue;
        }

        for (int level = 0; level < levels; level++)
        {
            uint8_t progress = m_Progress[level];
            bool uncounted = IsUserSet(set) && (levelSet->GetLevelSecondFlags(level) & kUncountedLevel);
            // Tested before the solved bit, because RecordLevelResult sets both bits for a perfect
            // level and it must count once.
            if (progress & RPROGRESS_PERFECT)
            {
                stars += 2;
                balance += 2;
                setSolved++;
                if (!uncounted)
                {
                    gold++;
                    setPerfect++;
                }
                m_Solved++;
            }
            else if (progress & (RPROGRESS_SOLVED | RPROGRESS_PASSED))
            {
                setSolved++;
                if (!uncounted)
                {
                    stars++;
                    balance++;
                    m_Solved++;
                    // A bought pass earns the star but no silver. With byte 0x20 alone, stars gain
                    // 1 and the balance changes by 1 - 2 = -1.
                    if (progress & RPROGRESS_SOLVED)
                        silver++;
                }
            }
            if (progress & RPROGRESS_HINT)
                hints++;
            // Purchases are taken off whatever the result was: a perfect level with its solution
            // bought (0x13) changes the balance by 2 - 3 = -1.
            if (progress & RPROGRESS_SOLUTION)
            {
                solutions++;
                balance -= 3;
            }
            if (progress & RPROGRESS_PASSED)
            {
                passes++;
                balance -= 2;
            }
        }
    }

    m_Stars = stars;
    m_StarBalance = balance;
    m_Gold = gold;
    m_Silver = silver;
    m_Solutions = solutions;
    m_Passes = passes;
    m_Hints = hints;
    // Unlike the balance, this also charges for hints. With 10 gold, 4 silver, 1 pass, 1 solution
    // and 2 hints: 2 × 9 - 3 - 2 + 4 = 17. It can go below zero.
    m_StarPoints = 2 * (gold - passes) - 3 * solutions - hints + silver;

    if (m_UpgradeBase == kNoUpgradeBase)
        m_ProgressFactor = 0.0f;
    else
    {
        // Each level solved beyond the base adds 0.05. From base 100, 110 solved gives 0.5, and
        // from 124 on the factor stays at its limit of 1.2.
        float factor = (float)(m_Solved - m_UpgradeBase) * 0.05f;
        m_ProgressFactor = factor < 0.0f ? 0.0f : (factor > 1.2f ? 1.2f : factor);
        if (gPlayerManager->m_Links.m_RequestBrightnessReload)
            gPlayerManager->m_Links.m_RequestBrightnessReload();
    }
    if (IsUserSet(setIndex))
        m_ProgressFactor = 1.0f;

    RShellLog("Solved %i\n", m_StarBalance);
    // The loop left the bytes of the last set it counted in m_Progress; this brings back the
    // current set's.
    LoadSetProgress(gPlayerManager->CurrentStem());
}

// With 10 silver, 22 gold and no extra: 54 / 8 = 6. Two more points make 56 and reach step 7.
int cRPlayer::ProgressScore(int extra) const
{
    return (m_Silver + 2 * m_Gold + extra) / 8;
}

// Rests on the per-set counter, which CountProgress writes and AddStars does not, so the answer is
// as recent as the last recount.
bool cRPlayer::IsTutorialComplete() const
{
    const cRPlayerSets* sets = gPlayerManager ? gPlayerManager->m_Links.m_LevelSet : nullptr;
    const int levels = sets ? sets->BuiltinLevelCount(0) : 0;
    return levels > 0 && m_SolvedPerSet[0] == levels;
}

void cRPlayer::AddStars(int points, int kind)
{
    if (CurrentSetIndex() >= RPLAYER_BUILTIN_SETS)
        return;
    // Taken before the counters change, so that old and new step can be compared. With 3 silver
    // and 2 gold the score is 7 / 8 = 0; one more point gives 1 and raises the flag. From step 120
    // on the flag is no longer raised.
    int score = ProgressScore(0);
    if (score < 120 && ProgressScore(points) != score && gPlayerManager && gPlayerManager->m_Links.m_NextStepFlag)
        *gPlayerManager->m_Links.m_NextStepFlag = 1;
    // Running values until the next recount. When a silver level turns gold, m_Gold grows and
    // m_Silver stays; the CountProgress call at the end of RecordLevelResult rebuilds both.
    m_Stars += points;
    m_StarBalance += points;
    m_Solved++;
    if (kind == 1)
        m_Silver++;
    else if (kind == 2)
        m_Gold++;
}

// Averages the eight upgrade values: 0 and 1 count in full, 0.5 counts as the progress factor, and
// other values add nothing. Six at 1 and two at 0.5 with factor 0.6 give 7.2 × 0.125 = 0.9.
// CountProgress must have set the factor first.
void cRPlayer::UpdateUpgradeLevel()
{
    if (IsUserSet(CurrentSetIndex()))
    {
        m_UpgradeLevel = 1.0f;
        return;
    }
    float sum = 0.0f;
    for (int i = 0; i < RPLAYER_UPGRADES; i++)
    {
        float value = m_UpgradeValues[i];
        if (value == 1.0f || value == 0.0f)
            sum += 1.0f;
        else if (value == 0.5f)
            sum += m_ProgressFactor;
    }
    m_UpgradeLevel = sum * 0.125f;
}

void cRPlayer::SetUpgradeType(int type)
{
    m_UpgradeType = type;
    if (type == 1)
        m_TypeFactor = 1.0f;
    else if (type == 0)
    {
        int zeros = 0;
        for (int i = 0; i < RPLAYER_UPGRADES; i++)
            if (m_UpgradeValues[i] == 0.0f)
                zeros++;
        // Runs from 1.0 with no zero value to 0.2 with all eight; four zeros give 1 - 0.8 × 0.5 =
        // 0.6. It is not refreshed when the values change later, so the type must then be set
        // again.
        m_TypeFactor = 1.0f - 0.8f * (0.125f * (float)zeros);
    }
}

uint8_t cRPlayer::LevelProgress(int level) const { return level >= 0 && level < RPLAYER_LEVELS ? m_Progress[level] : 0; }

void cRPlayer::MarkOwned(int orb)
{
    if (orb >= 0 && orb < RPLAYER_ORB_ROWS)
        m_Owned[orb] = 1;
}

// The pointer leads into this record, so later changes to the variants show through it.
const int32_t* cRPlayer::GetUpgrades() const
{
    if (m_UpgradeType == 0)
        return m_VariantSet0;
    if (m_UpgradeType == 1)
        return m_VariantSet1;
    RShellError("Get upgrade with no upgrade type set");
    return nullptr;
}

cRProgressTable::cRProgressTable()
{
    // The same three values ComputeChecksums gives for an empty table.
    m_Checksums[0] = m_Checksums[1] = m_Checksums[2] = 1;
    m_Rows = nullptr;
    m_Count = 0;
}

void cRProgressTable::Init()
{
    if (!m_Rows)
        m_Rows = (cRProgressRow*)RShellAlloc(RPROGRESS_ROWS * sizeof(cRProgressRow), "NOT GIVEN");
    // With no memory m_Rows stays null; Load, Save, FindRow, AddRow and DeleteRows test for that
    // and do nothing.
    if (!m_Rows)
        return;
    Load();
}

// Does not test m_Rows, so the caller must.
void cRProgressTable::CleanRows(int first, int end)
{
    for (int i = first; i < end && i < RPROGRESS_ROWS; i++)
        InitRow(&m_Rows[i]);
}

void cRProgressTable::Load()
{
    if (!m_Rows)
        return;
    // Remembered for a reload: rows used before but not filled by the file must be cleaned as
    // well.
    int inUse = m_Count;
    m_Count = 0;
    if (!RShellDiskFileExists(RPROGRESS_FILE))
    {
        CleanRows(0, inUse);
        Save();
        return;
    }
    uint32_t capacity = RPROGRESS_ROWS * sizeof(cRProgressRow);
    uint32_t size = RShellDiskFileSize(RPROGRESS_FILE);
    if (size > capacity)
        RShellWarning("%s holds more than %d rows: only the first %d are read", RPROGRESS_FILE, RPROGRESS_ROWS,
            RPROGRESS_ROWS);
    uint32_t length = 0;
    // A failed read counts as zero rows.
    if (size == 0 || !RShellLoadScrambledFile(RPROGRESS_FILE, m_Rows, capacity, &length, size < capacity ? size : capacity))
        length = 0;
    // The division drops a cut last row: 200 bytes give 2 rows and 8 bytes left over.
    m_Count = (int)(length / sizeof(cRProgressRow));
    // A cut last row and the rows the table used before start clean; names read from the
    // file always end inside their fields.
    uint32_t reached = size < capacity ? size : capacity;
    // Rounded up, so that the cut row is cleaned too: (200 + 95) / 96 = 3. It uses the size asked
    // for and not the length read, since a failed read may have left bytes in the rows.
    int written = (int)((reached + sizeof(cRProgressRow) - 1) / sizeof(cRProgressRow));
    CleanRows(m_Count, written > inUse ? written : inUse);
    for (int i = 0; i < m_Count; i++)
    {
        m_Rows[i].m_Name[RPLAYER_STEM_SIZE - 1] = 0;
        m_Rows[i].m_Stem[RPLAYER_STEM_SIZE - 1] = 0;
    }
    // Rows that no player could own (another key, names that are no text, no set) are
    // garbage, appended or written over the file: they are left out, the rest kept in order.
    int kept = 0;
    // memmove, because source and target are the same row until the first one is left out.
    for (int i = 0; i < m_Count; i++)
        if (IsPlausibleRow(m_Rows[i]))
            memmove(&m_Rows[kept++], &m_Rows[i], sizeof(cRProgressRow));
    if (kept < m_Count)
        RShellWarning("%s holds %d damaged rows: they are left out", RPROGRESS_FILE, m_Count - kept);
    for (int i = kept; i < m_Count; i++)
        InitRow(&m_Rows[i]);
    m_Count = kept;

    // Computed over the rows that were kept. A difference is only logged, and the rows stay in
    // use.
    ComputeChecksums(m_Checksums);
    if (m_Checksums[0] != (uint32_t)gConfig.m_ProgressChecksumA || m_Checksums[1] != (uint32_t)gConfig.m_ProgressChecksumB
        || m_Checksums[2] != (uint32_t)gConfig.m_ProgressChecksumC)
        RShellLog("%s checksums differ from the settings\n", RPROGRESS_FILE);
}

// Puts the new checksums into gConfig in memory before the rows are written; it does not call
// SaveConfig itself.
void cRProgressTable::Save()
{
    if (!m_Rows)
        return;
    ComputeChecksums(m_Checksums);
    gConfig.m_ProgressChecksumA = (int32_t)m_Checksums[0];
    gConfig.m_ProgressChecksumB = (int32_t)m_Checksums[1];
    gConfig.m_ProgressChecksumC = (int32_t)m_Checksums[2];
    RShellLog("BinSave Checksums %i %i %i\n", (int)m_Checksums[0], (int)m_Checksums[1], (int)m_Checksums[2]);
    // Told once, and again only after a save that worked, as the settings are.
    static bool sUnsavedTold = false;
    if (RShellSaveScrambledFile(RPROGRESS_FILE, m_Rows, (uint32_t)m_Count * sizeof(cRProgressRow)))
        sUnsavedTold = false;
    else if (!sUnsavedTold)
    {
        sUnsavedTold = true;
        WinMessageBox(nullptr,
                      "The players' progress could not be saved (" RPROGRESS_FILE "): what is won now is lost "
                      "when the game ends. Check that the game's folder can be written to and that the disk "
                      "is not full.",
                      "Quandrelix 2", WINBOX_WARNING);
    }
}

// The third sum depends on the order of the bytes, which the plain sum does not. Bytes 5, 5, 7
// give sums 6, 11, 18 and changes 1, 1, 2, so products goes 1 + 6 + 11 + 36 = 54 and the result is
// 18, 2, 54. Large totals wrap at 32 bits.
void cRProgressTable::ComputeChecksums(uint32_t checksums[3]) const
{
    uint32_t sum = 1, changes = 1, products = 1;
    const uint8_t* bytes = (const uint8_t*)m_Rows;
    uint32_t length = m_Rows ? (uint32_t)m_Count * sizeof(cRProgressRow) : 0;
    for (uint32_t i = 0; i < length; i++)
    {
        sum += bytes[i];
        // Each byte is compared with the one before it; the first has none.
        if (i > 0 && bytes[i] != bytes[i - 1])
            changes++;
        products += sum * changes;
    }
    checksums[0] = sum;
    checksums[1] = changes;
    checksums[2] = products;
}

// Searches the rows in use from the start. The pointer holds only until Load or DeleteRows moves
// rows.
cRProgressRow* cRProgressTable::FindRow(int key, const char* name, const char* stem)
{
    if (!m_Rows)
        return nullptr;
    for (int i = 0; i < m_Count; i++)
    {
        cRProgressRow& row = m_Rows[i];
        if (row.m_Key == key && Rstriequal(row.m_Name, name) && Rstriequal(row.m_Stem, stem))
            return &row;
    }
    return nullptr;
}

cRProgressRow* cRProgressTable::AddRow()
{
    if (!m_Rows)
        return nullptr;
    if (m_Count >= RPROGRESS_ROWS)
    {
        RShellWarning("Run out of progress rows (RPROGRESS_ROWS %d)", RPROGRESS_ROWS);
        return nullptr;
    }
    cRProgressRow* row = &m_Rows[m_Count++];
    InitRow(row);
    return row;
}

void cRProgressTable::InitRow(cRProgressRow* row)
{
    memset(row, 0, sizeof(*row));
    // Zero would be the key of slot 0, so an empty row needs a key that no slot has.
    row->m_Key = -1;
}

void cRProgressTable::StoreCurrent(const char* stem)
{
    cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : &gConfig.m_Players[gConfig.m_CurrentPlayer];
    cRProgressRow* row = FindRow(player->m_Key, player->m_Name, stem);
    if (!row)
    {
        row = AddRow();
        if (row)
        {
            row->m_Key = player->m_Key;
            Rstrlcpy(row->m_Name, sizeof(row->m_Name), player->m_Name);
            Rstrlcpy(row->m_Stem, sizeof(row->m_Stem), stem);
        }
    }
    // With a full table there is no row and the bytes stay only in the player's record; the
    // settings are saved either way.
    if (row)
        memcpy(row->m_Progress, player->m_Progress, sizeof(row->m_Progress));
    SaveConfig();
}

// Closes the gaps in one pass and keeps the order: rows A, B, A, C become B, C when A is deleted,
// and the last two rows are cleaned. Key and name must both match.
void cRProgressTable::DeleteRows(int key, const char* name)
{
    if (!m_Rows)
        return;
    int kept = 0;
    for (int i = 0; i < m_Count; i++)
    {
        if (m_Rows[i].m_Key == key && Rstriequal(m_Rows[i].m_Name, name))
            continue;
        if (kept != i)
            m_Rows[kept] = m_Rows[i];
        kept++;
    }
    for (int i = kept; i < m_Count; i++)
        InitRow(&m_Rows[i]);
    m_Count = kept;
    SaveConfig();
}

cRPlayerManager::cRPlayerManager()
{
    // The links stay null until the game fills them in, and the code here tests each before using
    // it.
    m_Links.m_LevelSet = nullptr;
    m_Links.m_NextStepFlag = nullptr;
    m_Links.m_TestPlayFlag = nullptr;
    m_Links.m_RequestBrightnessReload = nullptr;
    m_DeveloperMode = false;
    memset(m_DeveloperName, 0, sizeof(m_DeveloperName));
    const char* name = getenv("QUANDRELIX_DEVELOPER_NAME");
    // A variable that is set but empty counts as not set.
    Rstrlcpy(m_DeveloperName, sizeof(m_DeveloperName), name && name[0] ? name : RPLAYER_DEVELOPER_NAME);
    m_SelectTitle = m_SelectMenu = m_SelectHelp = nullptr;
    m_SelectQuestion = m_SelectYes = m_SelectNo = nullptr;
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        m_SlotName[slot] = m_SlotDelete[slot] = nullptr;
        m_SlotPicture[slot][0] = m_SlotPicture[slot][1] = nullptr;
        m_Blink[slot][0] = m_Blink[slot][1] = 0.0f;
        m_BlinkStep[slot][0] = m_BlinkStep[slot][1] = 0.0f;
    }
    m_SelectDialog = 0;
    m_DeleteSlot = 0;
    m_PreviousSlot = 0;
    m_NewPlayerSlot = -1;
    m_NewPlayerRun = 0;
    m_NewCharacter = 0;
    m_NewTitle = m_NewSecondLine = m_NameBox = m_NewOk = m_NewCancel = m_Deraz = m_Verezu = nullptr;
    gPlayerManager = this;
}

cRPlayerManager::~cRPlayerManager()
{
    // Only the registered manager clears the pointer, so the end of an older one leaves a newer
    // one in place.
    if (gPlayerManager == this)
        gPlayerManager = nullptr;
}

cRPlayer* cRPlayerManager::GetCurrentPlayer()
{
    int slot = gConfig.m_CurrentPlayer;
    // A slot outside the range falls back to the first, so the result is never null; the setting
    // itself is not corrected.
    if (slot < 0 || slot >= RPLAYER_SLOTS)
        slot = 0;
    return &gConfig.m_Players[slot];
}

const char* cRPlayerManager::CurrentStem()
{
    int set = m_Links.m_LevelSet ? m_Links.m_LevelSet->CurrentSetIndex() : -1;
    if (set >= 0)
    {
        const char* stem = m_Links.m_LevelSet->GetFileStem(set);
        // An empty stem means the index has no set, and the player's own record answers instead.
        if (stem[0])
            return stem;
    }
    return GetCurrentPlayer()->m_CurrentSet;
}

// Kind 6 only marks the level, kind 1 solves it, and every other kind counts as perfect. Bits are
// only added, so a later, weaker result takes nothing away.
void cRPlayerManager::RecordLevelResult(int level, int kind)
{
    if (m_Links.m_TestPlayFlag && *m_Links.m_TestPlayFlag)
        return;
    if (level < 0 || level >= RPLAYER_LEVELS)
    {
        RShellWarning("A result for level %d is outside the set's %d levels and is not recorded", level,
            RPLAYER_LEVELS);
        return;
    }
    cRPlayer* player = GetCurrentPlayer();
    uint8_t& progress = player->m_Progress[level];
    if (kind == 6)
    {
        progress |= RPROGRESS_MARKED;
        m_ProgressTable.StoreCurrent(CurrentStem());
        return;
    }
    if (kind == 1)
    {
        // Stars are awarded before the bit is set, since the bit tells whether the level was
        // already rewarded.
        if (!(progress & RPROGRESS_SOLVED))
            player->AddStars(1, 1);
        progress |= RPROGRESS_SOLVED;
        m_ProgressTable.StoreCurrent(CurrentStem());
        return;
    }
    // A perfect level is worth 2 stars in total: both at once on a fresh level, or 1 now if
    // solving it already gave 1. Repeating it gives none.
    if (!(progress & RPROGRESS_SOLVED))
        player->AddStars(2, 2);
    else if (!(progress & RPROGRESS_PERFECT))
        player->AddStars(1, 2);
    progress |= RPROGRESS_SOLVED | RPROGRESS_PERFECT;
    // Must come before the recount, which reloads the progress bytes from the table and would
    // otherwise miss this result.
    m_ProgressTable.StoreCurrent(CurrentStem());
    player->CountProgress(m_Links.m_LevelSet ? m_Links.m_LevelSet->CurrentSetIndex() : -1);
}
