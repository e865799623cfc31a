// The completion test that ends a level, and the counts of what is still missing that the
// level title's tooltip shows with its completion bar. Both read the grid and change
// nothing but the display and the Stary formation marks.

#include "play/RPlayScreen.h"

#include "core/RBorder.h"
#include "gdx/font.h"
#include "level/RBall.h"
#include "level/level.h"
#include "play/RPlayWorld.h"
#include "shell/RString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Decides when a level is over and works out the fraction, bar and tooltip text shown on its
// title. Both sides judge a home through SatisfiesHome and Stoned, but the end test is stricter
// about the state of the ball. IsLevelComplete runs TestStaryFormation, which leaves its result in
// m_PatternMatched; UpdateCompletion reads that field and does not test again, so the display
// follows the last test made. IsLevelComplete also starts the final home, and so has to be called
// again until that is done.
#define RPLAY_SFX_FORMATION 47
#define RPLAY_HOP_FORMATION 9
#define RPLAY_COMPLETION_EASE 0.06f
#define RPLAY_COMPLETION_SNAP (1.0f / 480.0f)
#define RPLAY_PROGRESS_SOLVED 0x01
#define RPLAY_FLOB 21
#define RPLAY_FLOB_HOME 13

namespace
{
    const cRColour kTeal(0.212f, 0.620f, 0.592f, 1.0f);
    const cRColour kYellow(0.890f, 0.890f, 0.141f, 1.0f);

    // The kinds a home is satisfied by; 0 for a home without a test.
    bool SatisfiesHome(int home, int kind)
    {
        switch (home)
        {
        case 1: return kind == RGLIMMET_SILVER;
        case 2: return kind == RGLIMMET_GOLD || kind == RGLIMMET_LEADER;
        case 3: return kind == 4;
        case 4: return kind == 8;
        case 5: return kind == 7;
        case 6: return kind == 9;
        case 7: return kind == 12;
        case 8: return kind == 13;
        case 9: return kind == 14;
        case 10: return kind == 17;
        case RHOME_FINAL: return kind >= RGLIMMET_SILVER && kind <= RGLIMMET_LEADER;
        case 12: return kind == 19;
        case 13: return kind == 21;
        case 15: return kind == 22;
        case 16: return kind == 23;
        case 17: return kind == 24;
        // A home without a case is satisfied by nothing. IsLevelComplete cannot pass while one is
        // on the board, unless it skips that home beforehand as it does RHOME_SHOP.
        default: return false;
        }
    }

    // A breaking edge still counts as stone, so a Glimmet on its home counts only once the break
    // has ended and cleared the edge.
    bool Stoned(const cRSquare& square)
    {
        return square.m_Edge == RSQUARE_EDGE_STONE || square.m_Edge == RSQUARE_EDGE_BREAKING;
    }

    // The goal lines in the order they are listed, by home; the Gold and Verezu Homes'
    // names follow the player's character.
    const int kLineOrder[] = {2, 1, 3, 4, 5, 6, 10, 7, 8, 9, 15, 16, 17, 12};

    // A null name also keeps a home out of the totals in UpdateCompletion. That is the case for
    // RHOME_FINAL, which therefore never shows in the percentage.
    const char* HomeName(int home, int character)
    {
        switch (home)
        {
        case 1: return "Silver";
        case 2: return character == 0 ? "Deraz" : "Verezu";
        case 3: return "Green";
        case 4: return "Blue";
        case 5: return "Cyan";
        case 6: return "Bronze";
        case 7: return "Fungus";
        case 8: return "AntiFungus";
        case 9: return "Magnet";
        case 10: return "Family";
        case 12: return "Ghost";
        case 13: return "Flob";
        case 15: return character == 0 ? "Verezu" : "Deraz";
        case 16: return "Oldy";
        case 17: return "Oldette";
        default: return nullptr;
        }
    }

    // Appends to the text, cut to its buffer.
    __attribute__((format(printf, 3, 4))) void Append(char* text, size_t size, const char* format, ...)
    {
        // The text must already be terminated. vsnprintf gets what is left, terminator included:
        // with 40 of 100 bytes used it may write 60.
        size_t used = strlen(text);
        if (used + 1 >= size)
            return;
        va_list arguments;
        va_start(arguments, format);
        vsnprintf(text + used, size - used, format, arguments);
        va_end(arguments);
    }
}

// Returns -1 with no Stary on the board, 0 when they do not form the pattern and 1 when they do.
// Only the steps from one to the next are compared, so the pattern may lie anywhere but not
// turned.
int cRPlayScreen::TestStaryFormation()
{
    cRLevel& level = *m_Level;
    // Reset before any test, so that each early return leaves the pattern unmatched and its text
    // teal.
    m_PatternMatched = 0;
    if (m_Hud.m_Pattern)
        m_Hud.m_Pattern->m_TextColour = kTeal;
    bool markedBefore = false;
    // Needs an entry for every square of the board, as each may hold a Stary.
    cRSquare* listed[RUNDO_SQUARES];
    int n = 0;
    // The scan order is part of the pattern: m_StarrySteps must be listed from high x to low, and
    // within one x from high y to low. Starys on (3,2), (3,1) and (2,1) give the steps (0,-1) and
    // (-1,0).
    for (int x = level.m_Width - 1; x >= 0; x--)
        for (int y = level.m_Depth - 1; y >= 0; y--)
        {
            cRSquare& square = *level.Square(x, y);
            if (square.m_Glimmet != RGLIMMET_STARY)
                continue;
            // The old marks are gathered before they are wiped. A test that then fails leaves them
            // wiped, so a formation that is broken and made again is celebrated again.
            markedBefore |= square.m_Ball.m_Formation != 0;
            square.m_Ball.m_Formation = 0;
            listed[n++] = &square;
        }
    if (n == 0)
        return -1;
    for (int k = 0; k < n; k++)
        if (listed[k]->m_Ball.m_State != RBALL_RESTING)
            return 0;
    // n Starys have n - 1 steps between them, so four need a pattern of three.
    if (n - 1 != level.m_StarryStepCount)
        return 0;
    for (int k = 0; k + 1 < n; k++)
    {
        const int dx = listed[k + 1]->m_X - listed[k]->m_X, dy = listed[k + 1]->m_Y - listed[k]->m_Y;
        if (level.m_StarrySteps[k][0] != dx || level.m_StarrySteps[k][1] != dy)
            return 0;
    }

    m_PatternMatched = 1;
    for (int k = 0; k < n; k++)
    {
        cRBall& ball = listed[k]->m_Ball;
        ball.m_Formation = 1;
        if (markedBefore)
            continue;
        // The celebration plays once for a formation, not on every test that finds it.
        ball.Hop(RPLAY_HOP_FORMATION, 1);
        PlaySound(RPLAY_SFX_FORMATION);
        if (m_Hud.m_Pattern)
            m_Hud.m_Pattern->StartPulse();
    }
    if (m_Hud.m_Pattern)
        m_Hud.m_Pattern->m_TextColour = kYellow;
    return 1;
}

// The order of the tests matters: a running script holds the level open whatever the grid says,
// and after that a completion request from the script engine ends it without looking at the grid.
bool cRPlayScreen::IsLevelComplete()
{
    cRLevel& level = *m_Level;
    if (ScriptRunning())
        return false;
    if (m_Game && m_Game->m_ScriptEngine.m_CompletionRequest != 0)
        return true;

    // With a shop home on the level, a resting Gold or Leader on home 2 is enough, whatever other
    // goals are still open.
    if (level.m_HasShopHome)
        for (int x = 0; x < level.m_Width; x++)
            for (int y = 0; y < level.m_Depth; y++)
            {
                const cRSquare& square = *level.Square(x, y);
                if (square.m_Home == 2 && square.m_Ball.m_State == RBALL_RESTING &&
                    (square.m_Glimmet == RGLIMMET_GOLD || square.m_Glimmet == RGLIMMET_LEADER))
                    return true;
            }

    int homes = 0;
    const int formation = TestStaryFormation();
    if (formation == 0)
        return false;
    // Counted as homes so that a level whose only goal is the formation passes the last line.
    if (formation == 1)
        homes = level.m_StaryCount;

    int left = 0, flobs = 0, flobHomes = 0;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            const int kind = square.m_Glimmet;
            if ((kind == RGLIMMET_GOLD || kind == RGLIMMET_LEADER) && square.m_Ball.m_Action != RBALL_ACTION_NONE)
                return false;
            if (kind != RGLIMMET_NONE && kind != RGLIMMET_RED)
                left++;
            if (kind == RPLAY_FLOB)
                flobs++;
            const int home = square.m_Home;
            if (home == 0 || home == RHOME_SHOP)
                continue;
            homes++;
            if (home == RPLAY_FLOB_HOME)
                flobHomes++;
            // A held ball does not do here, though UpdateCompletion counts it for the bar.
            if (!SatisfiesHome(home, kind) || square.m_Ball.m_State != RBALL_RESTING || Stoned(square))
                return false;
            if (home == RHOME_FINAL)
            {
                // The first test that gets here starts the final home; later ones find it active
                // and wait for m_Done.
                if (!m_FinalHome.m_Active && !m_FinalHome.m_Done)
                    m_FinalHome.Start(square);
                if (!m_FinalHome.m_Done)
                    return false;
            }
        }

    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            const cRSquare& square = *level.Square(x, y);
            const int kind = square.m_Glimmet;
            if (kind == RGLIMMET_RED && square.m_Ball.m_ExplodeMark != RBALL_MARK_POP)
                return false;
            if (kind == RGLIMMET_MINE || kind == RGLIMMET_NAMELESS || kind == RGLIMMET_ENERGY)
                return false;
        }
    // The homes have all been found filled by now, so a difference means a Flob without a home.
    if (flobs != flobHomes)
        return false;
    // With no Glimmet but reds left, the level waits for the effect balls to finish. With others
    // left it needs at least one goal, or a board without any goals would end at once.
    if (left == 0)
        return EffectBallsIdle();
    return homes > 0 || level.m_MineCount > 0 || level.m_RedCount > 0 || level.m_EnergyCount > 0;
}

bool cRPlayScreen::EffectBallsIdle() const
{
    for (const cRBall& ball : m_EffectBalls)
        if (ball.m_State != RBALL_NONE)
            return false;
    return true;
}

// Called repeatedly to ease the bar; with snap the bar jumps to its value.
void cRPlayScreen::UpdateCompletion(bool snap)
{
    if (!gPrintEnabled)
        return;
    cRBorder* title = m_Hud.m_Title;
    if (!title)
    {
        m_CompletionFraction = 1.0f;
        return;
    }
    cRLevel& level = *m_Level;
    int satisfied[RHOME_KINDS] = {}, total[RHOME_KINDS] = {};
    int mines = 0, reds = 0, energy = 0, minettes = 0, flobs = 0;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            const cRSquare& square = *level.Square(x, y);
            const int kind = square.m_Glimmet, home = square.m_Home;
            mines += kind == RGLIMMET_MINE;
            reds += kind == RGLIMMET_RED;
            energy += kind == RGLIMMET_ENERGY;
            minettes += kind == RGLIMMET_NAMELESS;
            flobs += kind == RPLAY_FLOB;
            // The character does not matter here, as only a null name is looked for.
            if (home <= 0 || home >= RHOME_KINDS || !HomeName(home, 0))
                continue;
            total[home]++;
            const int state = square.m_Ball.m_State;
            if (SatisfiesHome(home, kind) && (state == RBALL_RESTING || state == RBALL_HELD) && !Stoned(square))
                satisfied[home]++;
        }
    // Minettes add to the goals while they stand and never to what is done, so each one holds the
    // fraction below 1. With m_MineCount 4, one mine left and one of two homes filled, goals are 6
    // and done is 3 + 1 = 4, shown as 66%.
    int goals = level.m_MineCount + level.m_RedCount + level.m_EnergyCount + level.m_StaryCount + minettes;
    int done = (level.m_MineCount - mines) + (level.m_RedCount - reds) + (level.m_EnergyCount - energy);
    for (int home = 0; home < RHOME_KINDS; home++)
    {
        goals += total[home];
        done += satisfied[home];
    }
    if (m_PatternMatched)
        done += level.m_StaryCount;
    const int excess = flobs - total[RPLAY_FLOB_HOME];

    float fraction = goals > 0 ? float(done) / float(goals) : 1.0f;
    if (m_LevelDone)
        fraction = 1.0f;
    // Placed last so that surplus Flobs empty the bar even when m_LevelDone has just filled it.
    if (excess > 0)
        fraction = 0.0f;
    m_CompletionFraction = fraction;

    float& shown = m_CompletionShown;
    if (snap)
        shown = fraction;
    else
    {
        // Each call closes 6% of the gap: from 0 towards 1 the bar shows 0.06, then 0.1164. Easing
        // alone would hardly ever land on the value, hence the snap within 1/480.
        shown += (fraction - shown) * RPLAY_COMPLETION_EASE;
        if (shown - fraction < RPLAY_COMPLETION_SNAP && fraction - shown < RPLAY_COMPLETION_SNAP)
            shown = fraction;
    }
    shown = shown < 0.0f ? 0.0f : (shown > 1.0f ? 1.0f : shown);

    char* text = m_CompletionText;
    const size_t size = sizeof m_CompletionText;
    if (level.m_Flags2 & RLEVEL_FLAG2_CUT_SCENE)
    {
        snprintf(text, size, "%s>>Cut-Scene", m_Hud.m_LevelTitle);
        // A cut scene has no goals to measure, so the bar is full or empty by the stored progress
        // and the eased value is overwritten.
        shown = (level.m_Host->LevelProgress(level.m_CurrentLevel) & RPLAY_PROGRESS_SOLVED) ? 1.0f : 0.0f;
    }
    else
    {
        // The text uses the real fraction, not the eased one, so it runs ahead of the bar. The
        // cast cuts, so 99.9 reads 99.
        snprintf(text, size, "%s>>Completed %i%%", m_Hud.m_LevelTitle, (int)(fraction * 100.0f));
        if (excess > 0)
            Append(text, size, ">%i too many Flob", excess);
        else
        {
            for (int home : kLineOrder)
                if (satisfied[home] < total[home])
                    Append(text, size, ">%i of %i %s", satisfied[home], total[home], HomeName(home, m_Character));
            if (mines > 0)
                Append(text, size, ">%i of %i Mine", level.m_MineCount - mines, level.m_MineCount);
            if (minettes > 0)
                Append(text, size, ">%i Minette", minettes);
            if (reds > 0)
                Append(text, size, ">%i of %i Red", level.m_RedCount - reds, level.m_RedCount);
            if (level.m_StaryCount > 0 && !m_PatternMatched)
                Append(text, size, ">? of %i Starry", level.m_StaryCount);
            if (energy > 0)
                Append(text, size, ">%i of %i Energy", level.m_EnergyCount - energy, level.m_EnergyCount);
            if (satisfied[RPLAY_FLOB_HOME] < total[RPLAY_FLOB_HOME])
                Append(text, size, ">%i of %i Flob", satisfied[RPLAY_FLOB_HOME], total[RPLAY_FLOB_HOME]);
        }
    }
    Rstrlcpy(title->m_ToolTip.m_Text, sizeof title->m_ToolTip.m_Text, text);
}
