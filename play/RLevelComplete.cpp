// The level-complete panel, the tips panel and the Tutorial's closing message.

#include "play/RLevelComplete.h"

#include "level/RSolution.h"
#include "level/level.h"
#include "play/RLevelEnd.h"
#include "play/RPlayScreen.h"
#include "play/RPlayWorld.h"
#include "shell/Config.h"
#include "shell/RPlayer.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

#include <cmath>
#include <cstdio>

namespace
{
    // Zero takes the plural, as in "0 Golds".
    const char* Plural(int count, const char* one, const char* many) { return count == 1 ? one : many; }
}

// The margin is half the optimum, rounded down and capped. An optimum of 1 has a margin of 0, so
// using 2 is already far; a result exactly on the margin is still close.
int MarginKind(int optimum, int used)
{
    int margin = optimum / 2;
    if (margin > RCOMPLETE_MARGIN_MAX)
        margin = RCOMPLETE_MARGIN_MAX;
    return optimum + margin < used ? RCOMMENT_FAR : RCOMMENT_CLOSE;
}

// The grade decides first. Without an improvement the actions are compared, then the work, and
// what exceeds neither is perfect. Only one line comes out, so 6 actions against an optimum of 5
// reads "Optimum Actions 5" even if the work is higher too.
cRResultLine PickResultLine(int grade, int saving, int optimumActions, int optimumWork, int actions, int work)
{
    // Cleared to zero, so m_Improvement and m_Perfect stay off in the branches that do not set
    // them.
    cRResultLine line = {};
    line.m_Made = 1;
    switch (grade)
    {
    case RGRADE_FIRST:
        line.m_Improvement = 1;
        line.m_Kind = RCOMMENT_FIRST;
        Rstrlcpy(line.m_Text, sizeof line.m_Text, "First Solution");
        line.m_ToolTip = "You have the first solution";
        return line;
    case RGRADE_FEWER_ACTIONS:
    case RGRADE_LESS_WORK:
        line.m_Improvement = 1;
        line.m_Kind = RCOMMENT_IMPROVED;
        if (grade == RGRADE_FEWER_ACTIONS)
            snprintf(line.m_Text, sizeof line.m_Text, "Better by %i%s", saving, saving < 2 ? " Action" : " Actions");
        else
            snprintf(line.m_Text, sizeof line.m_Text, "Better by %i Work", saving);
        line.m_ToolTip = "You have found an improvement to the>optimum solution. Well Done!";
        return line;
    }
    if (optimumActions < actions)
    {
        snprintf(line.m_Text, sizeof line.m_Text, "Optimum Actions %i", optimumActions);
        line.m_ToolTip = "The optimum solution uses less>Moves and Shoots";
        line.m_Kind = MarginKind(optimumActions, actions);
        return line;
    }
    // Reached only when the actions are no more than the optimum's, so work settles results that
    // are level on actions.
    if (optimumWork < work)
    {
        snprintf(line.m_Text, sizeof line.m_Text, "Optimum Work %i", optimumWork);
        line.m_ToolTip = "The optimum solution has less>Moving and Shooting distances";
        line.m_Kind = MarginKind(optimumWork, work);
        return line;
    }
    line.m_Perfect = 1;
    line.m_Kind = RCOMMENT_PERFECT;
    Rstrlcpy(line.m_Text, sizeof line.m_Text, "PERFECT!");
    line.m_ToolTip = "Excellent! You equalled the optimum solution";
    return line;
}

// A pass comes first, then the editor, then going on. The pass is never offered in test play, so
// the editor button cannot be displaced by it.
cRMainButton PickMainButton(const cRMainButtonInput& in)
{
    cRMainButton button = {};
    bool bonusSet = in.m_Set >= RLEVELEND_BONUS_FIRST && in.m_Set <= RLEVELEND_BONUS_LAST;
    // Any one of solved, perfect or passed rules the pass out, as do the Tutorial, the bonus sets
    // and the finale.
    button.m_PassOffered = !(in.m_Progress & (RPROGRESS_SOLVED | RPROGRESS_PERFECT | RPROGRESS_PASSED)) &&
                           in.m_Set != RLEVELEND_TUTORIAL && !bonusSet && in.m_Set != RLEVELEND_FINALE && !in.m_TestPlay;
    if (button.m_PassOffered)
    {
        // A pass costs 2 points, so exactly 2 is enough. With fewer the button is still shown, but
        // inactive and with a tooltip that says why.
        bool affordable = in.m_StarPoints > 1;
        button.m_Text = affordable ? "Purchase Pass for>{2] Star Points" : "Purchase Pass for>2 Star Points";
        button.m_Inactive = !affordable;
        button.m_ToolTip = "Purchasing a Pass will allow you to>progress without having to complete>this level";
        button.m_InactiveToolTip = "You don't have enough Star Points>Complete Levels to earn more points";
        return button;
    }
    if (in.m_TestPlay)
    {
        button.m_Text = "Edit Level";
        button.m_ToolTip = "Back to the Editor";
        return button;
    }
    // A bonus set keeps "Continue" even on its last level, because its button leads back to the
    // game levels or to the bonus select rather than to a next set.
    button.m_Text = in.m_LastLevel && !bonusSet ? "Finish Level Set" : "Continue";
    if (bonusSet)
        button.m_ToolTip = in.m_BonusRunning ? "Return to game levels" : "Return to Bonus Level Select";
    else
        button.m_ToolTip = in.m_LastLevel ? "Play the next level set" : "Play the next level";
    return button;
}

// The complete form is tested first and so wins in user sets too. It needs two stars for each
// built-in level: with 50 levels, a score of 100. The points printed are a separate number, which
// spending lowers without undoing "Complete".
void StarTotalText(char* text, size_t size, int set, const char* setName, int starScore, int builtinLevels,
                   int starPoints)
{
    if (starScore == 2 * builtinLevels)
        snprintf(text, size, "Total Star Points %i Complete", starPoints);
    else if (set < RLEVELEND_USER_FIRST)
        snprintf(text, size, "Total Star Points %i", starPoints);
    else
        snprintf(text, size, "'%s' Star Points %i", setName, starPoints);
}

// Counts of 1, 0, 2, 1 and 0 give "1 Gold & 0 Silvers>2 Solutions, 1 Pass>& 0 Hints".
void StarTotalToolTip(char* text, size_t size, int golds, int silvers, int solutions, int passes, int hints)
{
    snprintf(text, size, "%i %s & %i %s>%i %s, %i %s>& %i %s", golds, Plural(golds, "Gold", "Golds"), silvers,
             Plural(silvers, "Silver", "Silvers"), solutions, Plural(solutions, "Solution", "Solutions"), passes,
             Plural(passes, "Pass", "Passes"), hints, Plural(hints, "Hint", "Hints"));
}

// --- the panel on the play screen --------------------------------------------------------

#define RCOMPLETE_STYLE 7
#define RCOMPLETE_STYLE_PERFECT 11
#define RCOMPLETE_STYLE_MAIN 8
#define RCOMPLETE_STYLE_SMALL 9
#define RCOMPLETE_STYLE_TIP 16
#define RCOMPLETE_STYLE_TUTORIAL_TEXT 5
#define RCOMPLETE_BUTTON (RBORDER_HOVER | RBORDER_CLICKABLE)
#define RCOMPLETE_TITLE_BUTTON (RBORDER_CLICK_FADE | RBORDER_HOVER | RBORDER_CLICKABLE)
#define RCOMPLETE_KEY_RETURN 5
#define RCOMPLETE_DIMMER 0.5f
#define RCOMPLETE_TIP_DIMMER 0.7f
#define RCOMPLETE_PAIR_GAP 40.0f
#define RCOMPLETE_SFX_BONUS 22
#define RCOMPLETE_SFX_PERFECT 27
#define RCOMPLETE_SFX_SOLVED 29
#define RCOMPLETE_SFX_IMPROVED 30
#define RCOMPLETE_SFX_TUTORIAL 31
#define RCOMPLETE_PULSE_RATE 0.3f

namespace
{
    // Gold frames mark the title, improvements and perfect results; teal frames with pale cyan
    // text mark the ordinary result line and the small buttons.
    const cRColour kGold(0.890f, 0.890f, 0.141f, 1.0f);
    const cRColour kHighlight(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour kTeal(0.212f, 0.620f, 0.592f, 1.0f);
    const cRColour kPaleCyan(0.632f, 0.907f, 0.872f, 1.0f);

    // PickSound may answer with a negative number, and then nothing is played.
    void Sound(cRPlayWorld& game, int effect)
    {
        int picked = game.PickSound(effect);
        if (picked >= 0)
            gSfx.Play(picked);
    }

    // The owner is the member that will hold the border. Its address goes to the manager as well,
    // so it has to be a lasting slot and not a local pointer. The slot is simply overwritten, so
    // an earlier border in it must be killed first.
    cRBorder* Text(cRBorder** owner, uint32_t flags, const char* text, int style, float x, float y,
                   int alignment = RBORDER_ALIGN_NONE)
    {
        cRBorder* border = *owner = gPlayWorld->m_BorderManager.NewBorder(owner);
        border->InitText(flags, 0, text, style, x, y, alignment, 0.0f);
        return border;
    }

    // Text longer than the border's buffer is cut. The layout follows the copy because callers
    // read m_Width straight afterwards to centre or shrink the line.
    void SetCaption(cRBorder* border, const char* text)
    {
        Rstrlcpy(border->m_Text, sizeof border->m_Text, text);
        border->Layout();
    }

    // Takes the slot by reference so that the manager gets the address of the owner's own pointer,
    // not of a copy. Empty slots are skipped, which lets the callers pass borders that were never
    // built.
    void Kill(cRBorder*& border)
    {
        if (border)
            gPlayWorld->m_BorderManager.KillBorder(&border);
    }
}

// Builds from the top down, because each line is placed against one already laid out: title,
// Actions and Work, result, total, then buttons. The result settles the colours, the sound and the
// title's comment. The bonus flag is read in several places and cleared only near the end, and the
// lines are linked as a group once all of them exist.
void cRPlayScreen::BuildLevelComplete()
{
    cRPlayWorld& game = *m_Game;
    cRLevel& level = *m_Level;
    cRLevelComplete& panel = m_End.m_Panel;
    cRLevelSet& sets = game.m_LevelSet;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    const int set = sets.m_CurrentSet;
    const bool tipLevel = (level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) != 0;
    // The code below only raises m_Improvement and needs m_Perfect down unless the result is
    // perfect, so both are reset for each new panel.
    panel.m_Perfect = 0;
    panel.m_Improvement = 0;
    game.m_Dimmer.Show(RCOMPLETE_DIMMER);

    // The panel stands in the middle of the screen, over the board: its title, result line
    // and total are centred as the Actions and Work pair and the button row are.
    cRBorder* title = Text(&panel.m_Title, 0, "Solved", RCOMPLETE_STYLE, 100.0f, 100.0f, RBORDER_ALIGN_CENTRE);
    title->m_FrameColour = kGold;
    title->FadeIn();
    Text(&panel.m_Spacer, 0, "", RCOMPLETE_STYLE, 90.0f, 262.0f, RBORDER_ALIGN_CENTRE)->FadeIn();

    cRBorder* actions = Text(&panel.m_ActionsBorder, 0, "Actions 000", RCOMPLETE_STYLE, 0.0f, 0.0f);
    actions->PlaceBelow(title);
    actions->m_RequestX = 118.0f;
    actions->Layout();
    actions->SetToolTip("Total number of MOVES and SHOOTS", RTOOLTIP_NEAR, nullptr);
    cRBorder* work = Text(&panel.m_WorkBorder, 0, "Work 000", RCOMPLETE_STYLE, 0.0f, 0.0f);
    work->PlaceRightOf(actions);
    work->SetToolTip("Total of MOVE distances and SHOOT strengths", RTOOLTIP_NEAR, nullptr);
    actions->FadeIn();
    work->FadeIn();
    // A board-tip level shows no work. Its Work border is hidden but still exists, so the steps
    // below can use it without a test.
    if (tipLevel)
    {
        for (cRBorder* button : m_BoardTip.m_Buttons)
            if (button)
                button->Hide();
        work->Hide();
    }

    panel.m_Actions = level.m_Attempt.m_Actions;
    panel.m_Work = level.m_Attempt.m_Work;
    char text[RCOMPLETE_TEXT];
    snprintf(text, sizeof text, "Actions %i", panel.m_Actions);
    SetCaption(actions, text);
    snprintf(text, sizeof text, "Work %i", panel.m_Work);
    SetCaption(work, text);
    game.m_StarPopup.SetTarget(actions);
    if (!tipLevel)
    {
        // Centres the pair on x 320 from its real widths, so the captions must be set first. With
        // widths 120 and 100 the pair spans 260 and should start at 190: from 118 the shift is 72,
        // Work goes from 278 to 350, and the pair ends at 450.
        work->m_RequestX = actions->m_RequestX + actions->m_Width + RCOMPLETE_PAIR_GAP;
        float shift =
            320.0f - (actions->m_Width + work->m_Width + RCOMPLETE_PAIR_GAP) / 2.0f - actions->m_RequestX;
        actions->m_RequestX += shift;
        work->m_RequestX += shift;
        actions->Layout();
        work->Layout();
    }

    // The result line, and the comment the title will read.
    if (m_Playback.m_On || m_Playback.m_WatchRequest)
    {
        CheckPlayedSolution();
        panel.m_CommentKind = m_Playback.m_List == &m_Playback.m_Replay ? RCOMMENT_OWN_REPLAY : RCOMMENT_WATCHED;
    }
    else
    {
        cRResultLine line = PickResultLine(level.m_GradeResult, level.m_GradeSaving, level.m_Solution.m_Actions,
                                           level.m_Solution.m_Work, panel.m_Actions, panel.m_Work);
        panel.m_CommentKind = line.m_Kind;
        cRBorder* result = Text(&panel.m_Result, 0, line.m_Text, line.m_Perfect ? RCOMPLETE_STYLE_PERFECT
                                                                                 : RCOMPLETE_STYLE,
                                90.0f, 150.0f, RBORDER_ALIGN_CENTRE);
        result->SetToolTip(line.m_ToolTip, RTOOLTIP_NEAR, nullptr);
        if (line.m_Improvement)
        {
            panel.m_Improvement = 1;
            actions->m_FrameColour = kGold;
            work->m_FrameColour = kGold;
            result->m_FrameColour = kGold;
            game.m_StarPopup.Start(0);
            game.m_StarPopup.SetTarget(actions);
        }
        else if (line.m_Perfect)
        {
            panel.m_Perfect = 1;
            // Auto-play gets no star popup for equalling the optimum.
            if (!game.m_AutoPlay)
            {
                game.m_StarPopup.Start(0);
                game.m_StarPopup.SetTarget(actions);
            }
            result->m_TextColour.SetWhite();
            result->m_FrameColour = kGold;
            result->m_Size = 1.1f;
            // The timer is set up for a perfect result alone, the one case in which
            // AnimateLevelComplete uses it.
            panel.m_PulseTimer = 0.0f;
            panel.m_PulseRate = RCOMPLETE_PULSE_RATE;
            actions->m_TextColour = kHighlight;
            actions->m_FrameColour = kGold;
        }
        else
        {
            result->m_FrameColour = kTeal;
            result->m_TextColour = kPaleCyan;
        }
        result->PlaceBelow(actions);
        result->FadeIn();
    }

    // Runs before the total and its tooltip read the player's stars, medals and purchases.
    if (player)
        player->CountProgress(set);
    cRBorder* total = Text(&panel.m_Total, 0, "", RCOMPLETE_STYLE, 0.0f, 24.0f, RBORDER_ALIGN_CENTRE);
    // Without a result line the total moves up to stand directly under the Actions line.
    total->PlaceBelow(panel.m_Result ? panel.m_Result : actions);
    // The border was made with empty text; SetStarTotal fills it through panel.m_Total, so it has
    // to come after the border is made.
    SetStarTotal(0);
    if (player)
    {
        StarTotalToolTip(text, sizeof text, player->m_Gold, player->m_Silver, player->m_Solutions, player->m_Passes,
                         player->m_Hints);
        total->SetToolTip(text, RTOOLTIP_NEAR, nullptr);
    }
    total->FadeIn();

    // The title: a bonus level to play, or the comment on the result.
    if (m_End.m_BonusUnlocked)
    {
        // A score of exactly 1 gets the wording that tells the player to click; any other gets the
        // congratulation. The title can be clicked in both cases.
        int score = player ? player->ProgressScore(0) : 0;
        SetCaption(title, score == 1 ? "Click Here for Bonus Level" : "Well Done, Bonus Level Unlocked");
        title->m_BorderFlags |= RCOMPLETE_TITLE_BUTTON;
        title->SetHighlightFull();
        title->SetToolTip("Play New Bonus Level", RTOOLTIP_NEAR, nullptr);
        // An improvement keeps its own sound. Otherwise the bonus sound plays here, and clearing
        // m_Perfect holds back the perfect sound below and also the pulsing of the result line.
        if (!panel.m_Improvement)
        {
            Sound(game, RCOMPLETE_SFX_BONUS);
            panel.m_Perfect = 0;
        }
    }
    else
        SetCaption(title, PickResultComment(panel.m_CommentKind));
    // Each pass must lay the title out again, or m_Width would never change. The lower limit on
    // the size ends the loop for a text that still does not fit.
    while (title->m_Width > RCOMPLETE_TITLE_WIDTH_MAX && title->m_Size > 0.1f)
    {
        title->m_Size -= 0.02f;
        title->Layout();
    }

    // One sound at most is asked for here, improvement before perfect before solved. A bonus
    // without an improvement has already had its sound.
    if (panel.m_Improvement)
        Sound(game, RCOMPLETE_SFX_IMPROVED);
    else if (panel.m_Perfect)
        Sound(game, RCOMPLETE_SFX_PERFECT);
    else if (!m_End.m_BonusUnlocked)
        Sound(game, RCOMPLETE_SFX_SOLVED);

    // The main button: a pass, the editor, or on.
    cRMainButtonInput in = {};
    in.m_Progress = CurrentProgress(game);
    in.m_Set = set;
    in.m_TestPlay = game.m_EditorTestPlay;
    // Level numbers count from 0: with 50 levels loaded, 49 is the last.
    in.m_LastLevel = game.m_Screen.m_CurrentLevel >= sets.LoadedLevelCount() - 1;
    in.m_StarPoints = player ? player->m_StarPoints : 0;
    in.m_BonusRunning = m_End.m_BonusRunning;
    cRMainButton choice = PickMainButton(in);
    m_End.m_PassNeeded = choice.m_PassOffered;
    // The main button and the bonus button that stands in its place are centred under the
    // panel as its other lines are.
    cRBorder* main = Text(&panel.m_Main, RCOMPLETE_BUTTON, choice.m_Text,
                          choice.m_PassOffered ? RCOMPLETE_STYLE : RCOMPLETE_STYLE_MAIN, 370.0f, 400.0f,
                          RBORDER_ALIGN_CENTRE);
    // Return is a shortcut only when the button goes on or back to the editor. An offered pass has
    // to be clicked, so the key does not spend star points.
    if (choice.m_PassOffered)
        main->m_TextColour = kPaleCyan;
    else
    {
        main->m_TextColour = kHighlight;
        main->SetShortcut(RCOMPLETE_KEY_RETURN);
    }
    if (choice.m_Inactive)
        main->m_BorderFlags |= RBORDER_INACTIVE;
    main->SetToolTip(choice.m_ToolTip, RTOOLTIP_NEAR, choice.m_InactiveToolTip);

    cRBorder* replay = Text(&panel.m_Replay, RCOMPLETE_BUTTON, "Replay", RCOMPLETE_STYLE_SMALL, 214.0f, 400.0f);
    replay->m_FrameColour = kTeal;
    replay->m_TextColour = kPaleCyan;
    replay->SetToolTip("Watch Your Solution", RTOOLTIP_NEAR, nullptr);
    cRBorder* again = Text(&panel.m_TryAgain, RCOMPLETE_BUTTON, "Try Again", RCOMPLETE_STYLE_SMALL, 0.0f, 400.0f);
    again->m_FrameColour = kTeal;
    again->m_TextColour = kPaleCyan;
    again->SetToolTip("Play this level again", RTOOLTIP_NEAR, nullptr);
    // The order matters: the main button hangs under the total, both small buttons under the main
    // one, and Try Again then moves to the right of Replay.
    main->PlaceBelow(total);
    replay->PlaceBelow(main);
    again->PlaceBelow(main);
    again->PlaceRightOf(replay);
    main->FadeIn();
    replay->FadeIn();
    again->FadeIn();

    if (game.m_AutoPlay)
        game.m_PlayerManager.RecordLevelResult(game.m_Screen.m_CurrentLevel, 2);

    // The bonus button takes the main button's place under the total. The main button is hidden
    // rather than killed, so its slot stays filled until KillLevelComplete.
    if (m_End.m_BonusUnlocked)
    {
        cRBorder* bonus = Text(&panel.m_Bonus, RCOMPLETE_BUTTON, "Play Bonus", RCOMPLETE_STYLE_MAIN, 0.0f, 400.0f,
                                 RBORDER_ALIGN_CENTRE);
        bonus->m_FrameColour = kGold;
        bonus->m_TextColour = kHighlight;
        bonus->SetToolTip("Play New Bonus Level", RTOOLTIP_NEAR, nullptr);
        bonus->PlaceBelow(total);
        bonus->FadeIn();
        main->Hide();
        // Cleared only now, since the title and the choice of sound above both depend on it.
        m_End.m_BonusUnlocked = 0;
    }

    game.m_BorderManager.CentreRow(replay);
    cRBorder* spacer = panel.m_Spacer;
    // The spacer copies the frame colour of the Actions line, so this has to wait until the result
    // has set that colour.
    spacer->PlaceBelow(actions);
    spacer->m_FrameColour = actions->m_FrameColour;
    // Only lines that are on show are linked: Work is left out on a board-tip level, and the
    // result line when a solution was played back.
    if (panel.m_Result && !tipLevel)
        game.m_BorderManager.LinkGroup({spacer, actions, work, panel.m_Result, total});
    else if (panel.m_Result)
        game.m_BorderManager.LinkGroup({spacer, actions, panel.m_Result, total});
    else if (!tipLevel)
        game.m_BorderManager.LinkGroup({spacer, actions, work, total});
    else
        game.m_BorderManager.LinkGroup({spacer, actions, total});
    // The panel comes up under the pointer that made the last move.
    for (cRBorder* border : {panel.m_Title, actions, work, panel.m_Result, total, main, replay, again, panel.m_Bonus})
        if (border)
            border->HoldToolTipUntilLeft();
}

// The star-point total, less what a press is about to spend.
void cRPlayScreen::SetStarTotal(int spent)
{
    cRPlayWorld& game = *m_Game;
    cRLevelSet& sets = game.m_LevelSet;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    // Does nothing before the total exists or without a player. The amount spent lowers only the
    // number shown; the player's own points are not touched here.
    if (!m_End.m_Panel.m_Total || !player)
        return;
    char text[RCOMPLETE_TEXT];
    StarTotalText(text, sizeof text, sets.m_CurrentSet, sets.GetDisplayName(sets.m_CurrentSet), player->m_Stars,
                  sets.CountBuiltinLevels(), player->m_StarPoints - spent);
    SetCaption(m_End.m_Panel.m_Total, text);
}

// At a rate of 0.3 the timer passes 1 on the fourth call, at 1.2, and the result line pulses and
// starts over. The panel must have been built as perfect and not been taken over by a bonus.
void cRPlayScreen::AnimateLevelComplete()
{
    cRLevelComplete& panel = m_End.m_Panel;
    if (!panel.m_Perfect || !panel.m_Result)
        return;
    panel.m_PulseTimer += panel.m_PulseRate;
    if (panel.m_PulseTimer > 1.0f)
    {
        panel.m_PulseTimer = 0.0f;
        panel.m_Result->StartPulse();
    }
}

// Takes down the borders made by BuildLevelComplete, including those that may not have been built.
// The tips panel and the Tutorial message have their own closing methods.
void cRPlayScreen::KillLevelComplete()
{
    cRLevelComplete& panel = m_End.m_Panel;
    SaveConfig();
    m_Game->m_Dimmer.Hide();
    // The list holds the addresses of the members, so that Kill works on the slots themselves.
    for (cRBorder** border : {&panel.m_Title, &panel.m_Spacer, &panel.m_ActionsBorder, &panel.m_WorkBorder,
                              &panel.m_Result, &panel.m_Total, &panel.m_Main, &panel.m_Replay, &panel.m_TryAgain,
                              &panel.m_Bonus})
        Kill(*border);
}

// The loop variable is a reference for the same reason: Kill needs the slot in m_Messages, not a
// copy of its pointer.
void cRPlayScreen::KillLevelMessages()
{
    for (cRBorder*& message : m_Hud.m_Messages)
        Kill(message);
}

// The modal level is pushed before the borders are made, and CloseTipPanel pops it after they are
// killed. Board picking stays off for as long as the panel is open.
void cRPlayScreen::OpenTipPanel(const char* title, const char* text)
{
    cRPlayWorld& game = *m_Game;
    cRLevelComplete& panel = m_End.m_Panel;
    game.m_BorderManager.PushModal();
    game.m_Dimmer.Show(RCOMPLETE_TIP_DIMMER);
    cRBorder* head = Text(&panel.m_TipTitle, 0, title, RCOMPLETE_STYLE_TIP, 100.0f, 100.0f);
    head->m_TextColour = kHighlight;
    cRBorder* body = Text(&panel.m_TipText, 0, text, RCOMPLETE_STYLE_TIP, 100.0f, 130.0f);
    body->m_TextColour = kPaleCyan;
    body->PlaceBelow(head);
    cRBorder* ok = Text(&panel.m_TipOk, RCOMPLETE_BUTTON, "OK", RCOMPLETE_STYLE_TIP, 90.0f, 400.0f);
    ok->PlaceBelow(body);
    ok->m_TextColour = kHighlight;
    for (cRBorder* border : {head, body, ok})
        border->FadeIn();
    m_TipPanelOpen = 1;
    game.m_Screen.m_Picking = false;
}

// Undoes OpenTipPanel step by step. It turns picking on without looking at its earlier state, and
// it pops one modal level, so it must be called once for each opening.
void cRPlayScreen::CloseTipPanel()
{
    cRPlayWorld& game = *m_Game;
    cRLevelComplete& panel = m_End.m_Panel;
    Kill(panel.m_TipTitle);
    Kill(panel.m_TipText);
    Kill(panel.m_TipOk);
    m_TipPanelOpen = 0;
    game.m_Screen.m_Picking = true;
    game.m_BorderManager.PopModal();
    game.m_Dimmer.Hide();
}

// Only reports the click and leaves the flag set; closing the panel is up to the caller, and the
// flag goes with the OK border.
bool cRPlayScreen::TipPanelConfirmed()
{
    const cRBorder* ok = m_End.m_Panel.m_TipOk;
    return m_TipPanelOpen && ok && (ok->m_BorderFlags & RBORDER_CLICKED);
}

// Unlike the tips panel this pushes no modal level and leaves picking alone. The OK button is
// first placed under the text and then moved sideways.
void cRPlayScreen::ShowTutorialComplete()
{
    cRPlayWorld& game = *m_Game;
    cRLevelComplete& panel = m_End.m_Panel;
    Sound(game, RCOMPLETE_SFX_TUTORIAL);
    cRBorder* head = Text(&panel.m_TutorialTitle, 0, "Level Editor Available", RCOMPLETE_STYLE, 100.0f, 130.0f);
    head->m_FrameColour = kGold;
    cRBorder* body = Text(&panel.m_TutorialText, 0,
                          "Congratulations on completing the Tutorial Level set!>>\t\tYou can now create your own "
                          "levels with the Level>\t\tEditor, from the Main Menu",
                          RCOMPLETE_STYLE_TUTORIAL_TEXT, 100.0f, 210.0f);
    cRBorder* ok = Text(&panel.m_TutorialOk, RCOMPLETE_BUTTON, "OK", RCOMPLETE_STYLE_TIP, 90.0f, 400.0f);
    ok->m_TextColour = kHighlight;
    ok->PlaceBelow(body);
    // The message's white lines stand over the board: dimmed behind, as the tips panel is,
    // and OK under the middle of the lines it answers, not at the panel's far left.
    game.m_Dimmer.Show(RCOMPLETE_TIP_DIMMER);
    // Brings the middle of OK under the middle of the text, in a whole number of units. A text at
    // 100 and 400 wide has its middle at 300; OK at 90 and 40 wide has its at 110, so it moves by
    // 190 to 280.
    const float shift = std::floor(body->m_X + body->m_Width / 2.0f - (ok->m_X + ok->m_Width / 2.0f));
    // All three positions move by the same amount so that they still agree when Layout runs.
    ok->m_X += shift;
    ok->m_RequestX += shift;
    ok->m_AlignX += shift;
    ok->Layout();
}

// Removes the three borders of ShowTutorialComplete. Calling it when the message was never shown
// does no harm if the slots are null, as Kill passes over them.
void cRPlayScreen::KillTutorialComplete()
{
    cRLevelComplete& panel = m_End.m_Panel;
    Kill(panel.m_TutorialTitle);
    Kill(panel.m_TutorialText);
    Kill(panel.m_TutorialOk);
}
