/*
 * Builds and runs the display over a level in play: title, round buttons, Starry pattern, counts,
 * level messages and the intro with its OK. BuildHud makes the borders, or blank ones for the
 * attract demo, and the level start routines then fit them to the loaded level. From there
 * ProcessHud decides each tick what is visible and usable, going by the play state, the undo ring,
 * the playback and the player's settings. Its steps depend on their order, since later ones
 * override earlier ones. The border pointers in m_Hud are the shared state, and the last part
 * picks the line of praise for a finished level.
 */
#include "play/RPlayScreen.h"

#include "play/RPlayWorld.h"
#include "shell/RInput.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

#define RHUD_KEY_ESC 11
#define RHUD_INTRO_DIM 0.5f
#define RHUD_KEY_UNDO 'u'
#define RHUD_SPRITE_BLEND 17
#define RHUD_BUTTON_SCALE 0.35f
#define RHUD_BUTTON_MARGIN 15.0f
#define RHUD_BUTTON_RADIUS 35.0f
// The four round buttons stand in the screen's corners, clear of its glowing edge: their
// pictures (90 across at the button scale) begin or end 12 in from each side, and their
// hit circles lie on their middles.
#define RHUD_CORNER_LOW 12.0f
// 538 + 90 = 628, which is 12 short of a screen 640 wide, and the middle is 538 + 45 = 583. A
// corner and its circle have to be moved together.
#define RHUD_CORNER_RIGHT 538.0f
#define RHUD_CORNER_BOTTOM 378.0f
#define RHUD_CIRCLE_LOW 57.0f
#define RHUD_CIRCLE_RIGHT 583.0f
#define RHUD_CIRCLE_BOTTOM 423.0f
// The title's bar and the Actions/Work frame begin where the glowing edge ends.
#define RHUD_TITLE_Y 28.0f
#define RHUD_COUNTS_X 22.0f

#define RHUD_STYLE_TITLE 0
#define RHUD_STYLE_MESSAGE 5
#define RHUD_STYLE_COUNTS 6
#define RHUD_STYLE_OK 16

#define RHUD_TIP_BELOW 2
#define RHUD_TIP_ABOVE 4
#define RHUD_TIP_SOLUTION 0x10

#define RHUD_MOUSE_BUTTONS (RMOUSE_LEFT | RMOUSE_RIGHT | RMOUSE_MIDDLE)

// The flags the Undo button gains and loses with its enable rule.
#define RHUD_UNDO_ENABLE (RBORDER_HOVER | RBORDER_CLICKABLE | RBORDER_RIGHT_CLICKABLE)
// Disabling also takes the lit flag away, and enabling does not give it back.
#define RHUD_UNDO_DISABLE (RBORDER_LIT | RHUD_UNDO_ENABLE)

namespace
{
    const uint32_t TITLE_FLAGS = RBORDER_LIT | RBORDER_SLIDER | RBORDER_LOCKED_PLAIN;
    const uint32_t BUTTON_FLAGS = RBORDER_FREE_POSITION | RBORDER_NO_FRAME | RBORDER_SPRITE | RBORDER_CLICKABLE |
                                  RBORDER_HOVER;
    // No hover or clickable flag here: the button starts out unusable, and UpdateUndoButton adds
    // them when its rule allows.
    const uint32_t UNDO_FLAGS = RBORDER_FREE_POSITION | RBORDER_NO_FRAME | RBORDER_SPRITE;
    const uint32_t PATTERN_FLAGS = RBORDER_FREE_POSITION | RBORDER_SPRITE | RBORDER_LIT;
    const uint32_t MESSAGE_FLAGS = RBORDER_LIT;
    const uint32_t MESSAGE_FLAGS2 = RBORDER2_OWN_FRAME;
    const uint32_t OK_FLAGS = RBORDER_CLICK_FADE | RBORDER_CLICKABLE | RBORDER_HOVER;

    const cRColour TEAL(0.212f, 0.620f, 0.592f, 1.0f);

    // The lines of praise by result kind; each table ends with an empty text.
    const char* const kPraiseDone[] = {"That's the way to do it", ""};
    const char* const kPraisePerfect[] = {"Brilliantly done", "You are Amazing", "Perfect Solution", "Incredible",
                                          "You're a genius", "Superb Achievement", "Perfection",
                                          "True Professionalism", "What Elegance", "Expert", "Can't beat that",
                                          "Best Solution", "Optimum Solution", "Unbeatable",
                                          "Gold star performance", ""};
    const char* const kPraiseSolved[] = {"Well Done", "You Solved It", "Good Perfomance", "Keep it up", "Completed",
                                         "Nearly Perfect", "Congratulations", "You're good at this",
                                         "Well thought through", "Silver star performance", "Room for improvement",
                                         ""};
    const char* const kPraiseOwn[] = {"That's you that is", "Your handywork", "I wish I could play like that",
                                      "So that's how it's done", "Is this vanity?", ""};
    const char* const kPraiseBetter[] = {"Wow, you beat my best", "I missed that finesse",
                                         "I knew there was a better way", "One up to you", "How could I miss that?",
                                         "Excellent!", "Take my crown!", "Better than perfect!", "Go on, show me up!",
                                         "Ok, your way is better!", "Let's do it your way!", "11 out of 10!", ""};
    // Indexed by the result kind, 0 to 6, in PickResultComment. Kinds 1 and 2 share a table, and
    // so do 3 and 4, so the order of the entries must follow the kinds.
    const char* const* const kPraiseByKind[] = {kPraiseDone,  kPraisePerfect, kPraisePerfect, kPraiseSolved,
                                                kPraiseSolved, kPraiseOwn,     kPraiseBetter};

    // A line of a table of texts that ends with an empty one; the empty end is never picked.
    const char* PickLine(const char* const* table)
    {
        int count = 0;
        while (table[count][0])
            count++;
        if (count == 0)
            return table[0];
        // The cast cuts the fraction off: with the 15 lines of kPraisePerfect a draw of 14.7 gives
        // index 14, the last line. A draw of exactly 15.0 would reach the empty text.
        int index = (int)RShellRandomFloat((float)count);
        // Never the empty end, whatever the rounding.
        if (index >= count)
            index = count - 1;
        return table[index];
    }

    // A missing border counts as hidden, so UpdateActionsWork can show the counts even when there
    // is no solution button at all.
    bool Hidden(const cRBorder* border) { return !border || (border->m_BorderFlags & RBORDER_HIDDEN); }

    bool PointerOver(const cRBorder* border)
    {
        return !Hidden(border) && (border->m_BorderFlags & RBORDER_POINTER_OVER);
    }

    // One of the round sprite buttons: scaled down, its hit area a circle, the teal frame.
    cRBorder* NewButton(cRBorderManager& borders, cRBorder** owner, uint32_t flags, int slot, float x, float y,
                        float circleX, float circleY)
    {
        // The manager is given the address of the owning pointer, the same one ReleaseHud later
        // passes to KillBorder. So owner has to be a lasting member such as those of m_Hud, not a
        // local variable.
        cRBorder* border = borders.NewBorder(owner);
        *owner = border;
        border->InitSprite(flags, 0, slot, x, y, 0.0f, RHUD_SPRITE_BLEND);
        border->SetCircle(circleX, circleY, RHUD_BUTTON_RADIUS);
        border->ScaleSize(RHUD_BUTTON_SCALE);
        border->m_FrameColour = TEAL;
        border->m_Margin = RHUD_BUTTON_MARGIN;
        return border;
    }

    bool IsTipLevel(const cRPlayScreen& play) { return play.m_Level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP; }

    bool IsStorySet(const cRPlayScreen& play)
    {
        const int set = play.m_Game->m_LevelSet.m_CurrentSet;
        return set >= RHUD_SET_STORY_FIRST && set <= RHUD_SET_STORY_LAST;
    }

    // The current player's progress byte of the level being played (the attract demo's
    // level too: the level start gives the grid its index).
    int LevelProgress(const cRPlayScreen& play)
    {
        // No player, or a level index outside the player's table, reads as no progress: the level
        // then counts as neither bought nor perfect.
        const cRPlayer* player = play.m_Game->m_PlayerManager.GetCurrentPlayer();
        const int level = play.m_Level->m_CurrentLevel;
        return player && level >= 0 && level < RPLAYER_LEVELS ? player->m_Progress[level] : 0;
    }

    // The solution costs stars outside the Tutorial and the editor's test play, until it is
    // bought or the level is perfect.
    int SolutionPicture(const cRPlayScreen& play)
    {
        if (play.m_Game->m_LevelSet.m_CurrentSet != RHUD_SET_TUTORIAL && !play.m_Screen->m_EditorTest &&
            !(LevelProgress(play) & (RHUD_PROGRESS_BOUGHT | RHUD_PROGRESS_PERFECT)))
            return RHUD_SLOT_PURCHASE;
        return RHUD_SLOT_PLAY;
    }

    // The Finale's solutions are not for sale: only a perfect level shows its own.
    bool FinaleLocked(const cRPlayScreen& play)
    {
        return play.m_Game->m_LevelSet.m_CurrentSet == RHUD_SET_FINALE &&
               !(LevelProgress(play) & RHUD_PROGRESS_PERFECT);
    }

    const cRPlayer* Player(const cRPlayScreen& play) { return play.m_Game->m_PlayerManager.GetCurrentPlayer(); }

    // The level's own praise in its seventh message, or none.
    const char* OwnPraise(const cRPlayScreen& play)
    {
        const cRLevelMessage& praise = play.m_Level->m_File.m_Messages[RPLAY_PRAISE_MESSAGE_SLOT];
        return praise.m_Type == RPLAY_PRAISE_TYPE ? praise.m_Text : nullptr;
    }

    // In the attract demo the pointer moving over the Exit button, any key or any mouse
    // button ends the demo at once.
    bool LeaveDemoAsked(cRPlayScreen& play)
    {
        cRPlayWorld& game = *play.m_Game;
        cRBorder* exit = play.m_Hud.m_Exit;
        const bool exitTouched = exit && (exit->m_BorderFlags & RBORDER_POINTER_MOVED);
        const bool key = RShellGetKey(false) != RKEY_NONE;
        // Held buttons count, not just fresh presses, so a button that is already down when the
        // demo starts ends it too.
        const bool button = (game.m_MousePoll[0].m_State.m_Held & RHUD_MOUSE_BUTTONS) != 0;
        if (!exitTouched && !key && !button)
            return false;
        if (exit)
            exit->m_BorderFlags &= ~RBORDER_POINTER_MOVED;
        play.m_Screen->SetState(SCREEN_MAIN_MENU);
        play.m_Screen->m_Demo = false;
        play.LeaveLevel();
        play.m_Screen->m_CameraControl.Reset();
        // True makes ProcessHud stop at once, because the level its other steps work on has just
        // been left.
        return true;
    }

    void SpeakTitleOnClick(cRPlayScreen& play)
    {
        cRPlayWorld& game = *play.m_Game;
        if (!PointerOver(play.m_Hud.m_Title) || !(game.m_MousePoll[0].m_State.m_Pressed & RMOUSE_LEFT))
            return;
        // A click while something is being spoken is ignored, so repeated clicks do not ask for
        // the name again.
        if (!game.m_Speech.IsSpeaking())
            game.m_Speech.Say(play.m_Level->m_Name);
    }

    // Works in two cases. While the player may act and stands at the start, the button offers the
    // stored solution; otherwise it shows only while a solution is being watched or after an undo
    // back to the start. It has to run before UpdateActionsWork, which shows the counts only where
    // this button is hidden.
    void UpdateSolutionButton(cRPlayScreen& play)
    {
        cRBorder* solution = play.m_Hud.m_Solution;
        if (!solution)
            return;
        const cRPlayer* player = Player(play);
        const bool offered = player && player->m_SolutionsButton;
        const bool stored = play.m_Level->m_Solution.m_HasSolution != 0;
        const int state = play.m_PlayState;
        const cRPlayback& playback = play.m_Playback;

        if (state == RPLAY_INPUT && play.IsAtStart() && offered)
        {
            // Leaves the button exactly as it was, both its picture and whether it is shown.
            if (playback.m_On || playback.m_WatchRequest || !stored)
                return;
            solution->m_SpriteSlot = SolutionPicture(play);
            solution->Show();
            RBorderSetShown(play.m_Hud.m_ActionsWork, false);
            return;
        }
        bool shown = false;
        if (stored)
        {
            // A watch request counts even when the player has the solutions button switched off; a
            // running playback alone does not.
            const bool watching = (playback.m_On && offered) || playback.m_WatchRequest;
            const bool moving = state == RPLAY_ACTION || state == RPLAY_WAIT || state == RPLAY_DEMO_STEP;
            const cRUndoPosition& ring = play.m_UndoRing.m_Position;
            // An undo back to the start position waits in state 6 with nothing in the attempt.
            const bool undoneToStart = state == RPLAY_WAIT && ring.m_Count == ring.m_CountAtFirst &&
                                       play.m_Level->m_Attempt.m_Actions == 0 && offered;
            shown = (watching && moving) || undoneToStart;
        }
        RBorderSetShown(solution, shown);
    }

    void UpdateActionsWork(cRPlayScreen& play)
    {
        cRBorder* counts = play.m_Hud.m_ActionsWork;
        if (!counts)
            return;
        const cRPlayer* player = Player(play);
        const int state = play.m_PlayState;
        bool shown = false;
        if ((state == RPLAY_START || state == RPLAY_INPUT || state == RPLAY_ACTION || state == RPLAY_WAIT) &&
            Hidden(play.m_Hud.m_Solution) && player)
        {
            // With the solutions button switched on, the counts wait for the first action, as the
            // solution is on offer until then. With it switched off they show from zero actions.
            const bool counting = play.m_Level->m_Attempt.m_Actions >= 1 || !player->m_SolutionsButton;
            shown = player->m_ActionsAndWork && counting && !play.m_Playback.m_On && !play.m_Playback.m_WatchRequest &&
                    !play.m_Screen->m_Demo;
        }
        RBorderSetShown(counts, shown);
    }

    void UpdateUndoButton(cRPlayScreen& play)
    {
        cRBorder* undo = play.m_Hud.m_Undo;
        if (!undo)
            return;
        const int state = play.m_PlayState;
        const bool closing = state == RPLAY_COMPLETE_FADE || state == RPLAY_SOLVED;
        bool enabled;
        if (play.m_Playback.m_On || play.m_Game->m_ScriptEngine.m_Running)
        {
            // A playback or a script is stopped by a restart: the button stays usable.
            enabled = !closing;
        }
        else
        {
            // One entry in the ring is enough only in RPLAY_WAIT: a count of 1 leaves the button
            // off in RPLAY_INPUT but on in RPLAY_WAIT, and a count of 2 turns it on in both. The
            // closing states, the undo lock, an active final home and an open tip panel turn it
            // off whatever the count.
            const int count = play.m_UndoRing.m_Position.m_Count;
            enabled = !(count == 0 || (count == 1 && state != RPLAY_WAIT) || closing || play.m_UndoLock ||
                        play.m_FinalHome.m_Active || play.m_TipPanelOpen);
            if (!enabled)
                undo->SetHighlightMedium();
        }
        if (enabled)
        {
            undo->m_BorderFlags |= RHUD_UNDO_ENABLE;
            undo->m_BorderFlags &= ~RBORDER_INACTIVE;
        }
        else
        {
            undo->m_BorderFlags |= RBORDER_INACTIVE;
            undo->m_BorderFlags &= ~RHUD_UNDO_DISABLE;
        }
    }

    // Overrides what the Update functions decided in this tick, so it must run after them. Only
    // the plain case at the end can show a button, and that is how Undo comes back once a script
    // has ended; there the solution button and the counts keep what they were given.
    void HideForLevelKind(cRPlayScreen& play)
    {
        cRPlayHud& hud = play.m_Hud;
        const cRLevel& level = *play.m_Level;
        const bool script = play.m_Game->m_ScriptEngine.m_Running != 0;
        if (level.m_HasShopHome)
        {
            for (cRBorder* border : {hud.m_Undo, hud.m_Solution, hud.m_ActionsWork})
                RBorderSetShown(border, false);
        }
        else if (level.m_Flags2 & RLEVEL_FLAG2_CUT_SCENE)
        {
            // Without a running script a cut-scene level leaves Undo as it stands, neither shown
            // nor hidden by this step.
            if (script)
                RBorderSetShown(hud.m_Undo, false);
            RBorderSetShown(hud.m_Solution, false);
            RBorderSetShown(hud.m_ActionsWork, false);
        }
        else if (script || play.m_LevelDone)
        {
            for (cRBorder* border : {hud.m_Undo, hud.m_Solution, hud.m_ActionsWork})
                RBorderSetShown(border, false);
        }
        else
            RBorderSetShown(hud.m_Undo, !play.m_Game->m_Moonscape.IsActive());
    }
}

// --- building ----------------------------------------------------------------------------

namespace
{
    // The attract demo's HUD: blank borders that draw nothing and take no click, the Exit
    // border only noticing the pointer move, which ends the demo.
    void BuildDemoHud(cRPlayScreen& play)
    {
        cRBorderManager& borders = play.m_Game->m_BorderManager;
        cRPlayHud& hud = play.m_Hud;
        // Real borders in the same members as the normal HUD, rather than null pointers, so that
        // ReleaseHud serves both forms.
        for (cRBorder** owner : {&hud.m_Title, &hud.m_Undo, &hud.m_Solution, &hud.m_Pattern, &hud.m_ActionsWork,
                                 &hud.m_Options})
        {
            *owner = borders.NewBorder(owner);
            (*owner)->InitText(RBORDER_INACTIVE | RBORDER_NO_FRAME, 0, "", RHUD_STYLE_TITLE, 0.0f, 0.0f, RBORDER_ALIGN_NONE, 0.0f);
            (*owner)->Hide();
        }
        hud.m_Exit = borders.NewBorder(&hud.m_Exit);
        // LeaveDemoAsked looks for the pointer-moved flag on this border, so it has to watch the
        // pointer and, unlike the six above, is not hidden.
        hud.m_Exit->InitText(RBORDER_WATCH_POINTER | RBORDER_NO_FRAME, 0, "", RHUD_STYLE_TITLE, 0.0f, 0.0f, RBORDER_ALIGN_NONE, 0.0f);
        hud.m_Exit->SetToolTip("Stop Demo", RHUD_TIP_BELOW, nullptr);
    }
}

// Sets the given size, then shrinks it step by step until the caption fits RHUD_TITLE_WIDTH.
// Layout has to follow each change of size, because the loop tests the width that comes out of it.
void cRPlayScreen::FitTitle(float scale)
{
    cRBorder* title = m_Hud.m_Title;
    if (!title)
        return;
    title->m_Size = scale;
    title->Layout();
    // Never down to nothing: a caption still too wide at the smallest step keeps it.
    while (title->m_Width > RHUD_TITLE_WIDTH && title->m_Size > RHUD_TITLE_SCALE_STEP * 1.5f)
    {
        // The limit of one and a half steps leaves room for rounding: from two steps the size goes
        // down to one, and one is no longer above the limit, so zero is never reached.
        title->m_Size -= RHUD_TITLE_SCALE_STEP;
        title->Layout();
    }
}

// The level must be loaded first, since its name, its tip flag and its Starry steps are read here.
// Some of the texts only stand in until SetTitleToolTip, SetSolutionToolTip and FillActionsWork
// write the level's own.
void cRPlayScreen::BuildHud()
{
    cRBorderManager& borders = m_Game->m_BorderManager;
    cRPlayHud& hud = m_Hud;
    // Cleared ahead of the early return, so that a demo level starts without a pending bonus too.
    m_End.m_BonusRequested = 0;
    m_End.m_BonusRunning = 0;
    if (m_Screen->m_Demo)
    {
        BuildDemoHud(*this);
        return;
    }
    const bool tip = IsTipLevel(*this);

    hud.m_Title = borders.NewBorder(&hud.m_Title);
    hud.m_Title->InitText(TITLE_FLAGS, RBORDER2_SLIDER_LOCKED, m_Level->m_Name, RHUD_STYLE_TITLE, 0.0f, RHUD_TITLE_Y,
                          RBORDER_ALIGN_CENTRE, 0.0f);
    hud.m_Title->m_TextColour.SetWhite();
    FitTitle(hud.m_Title->m_Size);
    hud.m_Title->SetToolTip("Level by Information", RHUD_TIP_BELOW, nullptr);

    cRBorder* exit = NewButton(borders, &hud.m_Exit, BUTTON_FLAGS, RHUD_SLOT_EXIT, RHUD_CORNER_RIGHT, RHUD_CORNER_LOW,
                                 RHUD_CIRCLE_RIGHT, RHUD_CIRCLE_LOW);
    exit->SetToolTip("Exit", RHUD_TIP_BELOW, nullptr);
    exit->SetShortcut(RHUD_KEY_ESC);

    cRBorder* undo = NewButton(borders, &hud.m_Undo, UNDO_FLAGS, RHUD_SLOT_UNDO, RHUD_CORNER_LOW, RHUD_CORNER_LOW,
                                 RHUD_CIRCLE_LOW, RHUD_CIRCLE_LOW);
    undo->SetHighlightMedium();
    undo->SetToolTip("'u' or Left Mouse - Undo>Right Mouse - Restart", RHUD_TIP_BELOW,
                     "There are no actions to undo.");
    undo->SetShortcut(RHUD_KEY_UNDO);

    cRBorder* solution =
        NewButton(borders, &hud.m_Solution, BUTTON_FLAGS, SolutionPicture(*this), RHUD_CORNER_LOW, RHUD_CORNER_BOTTOM,
                  RHUD_CIRCLE_LOW, RHUD_CIRCLE_BOTTOM);
    solution->Hide();

    hud.m_Pattern = borders.NewBorder(&hud.m_Pattern);
    cRBorder* pattern = hud.m_Pattern;
    pattern->InitSprite(PATTERN_FLAGS, 0, RHUD_SLOT_PATTERN, 17.0f, 344.0f, 0.0f, RHUD_SPRITE_BLEND);
    pattern->m_TextColour.SetRGBA(1.0f, 1.0f, 1.0f, 0.4f);
    pattern->ScaleSize(RHUD_BUTTON_SCALE);
    pattern->m_FrameColour = TEAL;
    pattern->SetToolTip("You need to get the Starry>Glimmets into this formation>anywhere on the level.",
                        RHUD_TIP_ABOVE, nullptr);
    RBorderSetShown(pattern, m_Level->m_HasStary && m_Level->m_StarryStepCount >= 1);

    hud.m_ActionsWork = borders.NewBorder(&hud.m_ActionsWork);
    cRBorder* counts = hud.m_ActionsWork;
    // Sample figures for the first layout. The border is hidden below, and FillActionsWork writes
    // the real counts.
    counts->InitText(RBORDER_LIT, 0, tip ? "12" : "12/23", RHUD_STYLE_COUNTS, RHUD_COUNTS_X, 420.0f, RBORDER_ALIGN_NONE,
                     0.0f);
    counts->m_TextColour.SetWhite();
    counts->m_FrameColour = TEAL;
    counts->SetToolTip(tip ? "Actions>(Optimum)" : "Actions/Work>(Optimum)", RHUD_TIP_ABOVE, nullptr);
    counts->Hide();

    cRBorder* options = NewButton(borders, &hud.m_Options, BUTTON_FLAGS | RBORDER_CLICK_FADE, RHUD_SLOT_OPTIONS,
                                  RHUD_CORNER_RIGHT, RHUD_CORNER_BOTTOM, RHUD_CIRCLE_RIGHT, RHUD_CIRCLE_BOTTOM);
    options->SetToolTip("Options", RHUD_TIP_ABOVE, nullptr);
    // An empty copy differs from whatever FillActionsWork composes first, so the sample text is
    // sure to be replaced and laid out anew.
    hud.m_Counts[0] = 0;
}

// Kills the seven borders that BuildHud makes in either form. The messages and the intro are not
// among them: BuildLevelMessages clears those before it makes new ones, and CloseIntroMessage
// takes the intro down.
void cRPlayScreen::ReleaseHud()
{
    cRBorderManager& borders = m_Game->m_BorderManager;
    for (cRBorder** border : {&m_Hud.m_Title, &m_Hud.m_Exit, &m_Hud.m_Undo, &m_Hud.m_Solution, &m_Hud.m_Pattern,
                              &m_Hud.m_ActionsWork, &m_Hud.m_Options})
        borders.KillBorder(border);
}

// Switches the whole HUD at once, though the pattern returns only on a level that has one. With
// true it also shows the solution button and the counts together, until ProcessHud next decides
// between them.
void cRPlayScreen::ShowButtons(bool shown)
{
    for (cRBorder* button : {m_Hud.m_Title, m_Hud.m_Exit, m_Hud.m_Undo, m_Hud.m_Solution, m_Hud.m_ActionsWork, m_Hud.m_Options})
        RBorderSetShown(button, shown);
    RBorderSetShown(m_Hud.m_Pattern, shown && m_Level->m_HasStary && m_Level->m_StarryStepCount >= 1);
}

// Fades out level messages, not the round buttons: the first RPLAY_BUTTON_MESSAGES slots of
// m_Messages. Slots without a border are skipped.
void cRPlayScreen::HideHudButtons()
{
    for (int i = 0; i < RPLAY_BUTTON_MESSAGES; i++)
        if (m_Hud.m_Messages[i])
            m_Hud.m_Messages[i]->FadeOut();
}

void cRPlayScreen::ShowHudButtons()
{
    for (int i = 0; i < RPLAY_BUTTON_MESSAGES; i++)
    {
        cRBorder* message = m_Hud.m_Messages[i];
        if (!message)
            continue;
        // Only a hidden message is faded in; one already on screen keeps its fade and is just lit.
        if (message->m_BorderFlags & RBORDER_HIDDEN)
        {
            message->Show();
            message->FadeIn();
        }
        message->m_BorderFlags |= RBORDER_LIT;
    }
}

// --- level start -------------------------------------------------------------------------

void cRPlayScreen::SetSolutionToolTip()
{
    // Does more than set a tooltip: it puts the HUD into its state for a fresh level. Undo is
    // shown, the counts and the solution button are hidden, and Exit and Options can be hovered
    // over again. ProcessHud then shows whatever the play state calls for.
    cRPlayHud& hud = m_Hud;
    const bool tip = IsTipLevel(*this);
    RBorderSetShown(hud.m_Pattern, m_Level->m_HasStary && m_Level->m_StarryStepCount >= 1);
    RBorderSetShown(hud.m_Undo, true);
    RBorderSetShown(hud.m_ActionsWork, false);
    if (hud.m_ActionsWork)
        hud.m_ActionsWork->SetToolTip(tip ? "Actions>(Optimum)" : "Actions/Work>(Optimum)", RHUD_TIP_ABOVE, nullptr);
    for (cRBorder* button : {hud.m_Exit, hud.m_Options})
        if (button)
            button->m_BorderFlags2 &= ~RBORDER2_UNHOVERABLE;

    cRBorder* solution = hud.m_Solution;
    if (!solution)
        return;
    solution->Hide();
    // When a playback has already been asked for, the button starts with the stop picture;
    // RestoreSolutionPicture puts the usual one back.
    solution->m_SpriteSlot = m_Playback.m_WatchRequest ? RHUD_SLOT_STOP : SolutionPicture(*this);
    const cRSolution& stored = m_Level->m_Solution;
    char text[RBORDER_TOOLTIP_TEXT_SIZE];
    // Stays empty when the level has no stored solution, and the tooltip is then set to that empty
    // text.
    text[0] = 0;
    if (stored.m_HasSolution)
    {
        if (tip)
            snprintf(text, sizeof text, "Solution by %s> Actions %d", stored.m_Solver, stored.m_Actions);
        else
            snprintf(text, sizeof text, "Solution by %s> Actions %d Work %d", stored.m_Solver, stored.m_Actions,
                     stored.m_Work);
    }
    solution->SetToolTip(text, RHUD_TIP_SOLUTION,
                         "Sorry but solutions are not available>for purchase for 'Final' Levels.");
    RBorderSetActive(solution, !FinaleLocked(*this));
}

// The intro waits for its OK over the dimmed level, the other messages wait hidden for
// the HUD buttons. None in the attract demo.
void cRPlayScreen::BuildLevelMessages()
{
    cRPlayWorld& game = *m_Game;
    cRBorderManager& borders = game.m_BorderManager;
    cRPlayHud& hud = m_Hud;
    // A level started over a level still standing leaves none of its messages behind.
    for (cRBorder*& border : hud.m_Messages)
        borders.KillBorder(&border);
    borders.KillBorder(&hud.m_IntroText);
    borders.KillBorder(&hud.m_IntroOk);
    if (m_Screen->m_Demo)
        return;
    for (int i = 0; i < RPLAY_MESSAGES; i++)
    {
        const cRLevelMessageNode& message = m_Level->m_Messages[i];
        if (message.m_Type == 0)
            continue;
        char text[RLEVEL_MESSAGE_TEXT];
        // Works on a local copy, so the level's own message keeps its unexpanded text. Expansion
        // comes first, so that in the story sets the words it puts in go through the gender swap
        // as well.
        Rstrlcpy(text, sizeof text, message.m_Text);
        game.m_ScriptEngine.ExpandText(text, sizeof text);
        if (IsStorySet(*this))
            SwapGenderedWords(text, sizeof text);

        if (i == RPLAY_INTRO_MESSAGE_SLOT)
        {
            // While this is set, ProcessHud does not take the no-fade flag off the HUD;
            // CloseIntroMessage clears it.
            hud.m_IntroUp = 1;
            game.m_Dimmer.Show(RHUD_INTRO_DIM);
            hud.m_IntroText = borders.NewBorder(&hud.m_IntroText);
            hud.m_IntroText->InitText(MESSAGE_FLAGS, MESSAGE_FLAGS2, text, RHUD_STYLE_MESSAGE, 0.0f, 110.0f,
                                      RBORDER_ALIGN_CENTRE, 0.0f);
            hud.m_IntroText->FadeIn();
            hud.m_IntroOk = borders.NewBorder(&hud.m_IntroOk);
            hud.m_IntroOk->InitText(OK_FLAGS, 0, "OK", RHUD_STYLE_OK, 90.0f, 400.0f, RBORDER_ALIGN_CENTRE, 0.0f);
            hud.m_IntroOk->PlaceBelow(hud.m_IntroText);
            hud.m_IntroOk->m_FrameColour.SetRGBA(1.0f, 1.0f, 0.184f, 1.0f);
            hud.m_IntroOk->SetShortcut(RHUD_KEY_ESC);
            hud.m_IntroOk->FadeIn();
            // The title and Exit stay active beside the intro, so the player can still leave the
            // level. The other borders stay inactive until CloseIntroMessage calls ReactivateAll.
            borders.DeactivateAllBut4(hud.m_IntroText, hud.m_IntroOk, hud.m_Title, hud.m_Exit);
            continue;
        }
        hud.m_Messages[i] = borders.NewBorder(&hud.m_Messages[i]);
        cRBorder* border = hud.m_Messages[i];
        border->InitText(MESSAGE_FLAGS, MESSAGE_FLAGS2, text, RHUD_STYLE_MESSAGE, (float)message.m_X,
                         (float)message.m_Y, RBORDER_ALIGN_NONE, 0.0f);
        border->Hide();
    }
}

void cRPlayScreen::SetTitleToolTip()
{
    cRLevelSet& sets = m_Game->m_LevelSet;
    const int set = sets.m_CurrentSet;
    const char* setName = sets.GetDisplayName(set);
    // A set without a display name goes by its file name, provided its number lies within the file
    // table; otherwise the name stays empty.
    if (!setName[0] && set >= 0 && set < sets.m_FileCount)
        setName = sets.m_FileNames[set];
    // Composed before the title border is checked, so m_LevelTitle is filled even when there is no
    // border to show it.
    snprintf(m_Hud.m_LevelTitle, sizeof m_Hud.m_LevelTitle, "%s - %s>Designed by %s", setName, m_Level->m_Name,
             m_Level->m_Author);

    cRBorder* title = m_Hud.m_Title;
    if (!title)
        return;
    // The title's colours tell how far the player got with the level.
    ColourTitle((uint8_t)LevelProgress(*this));
    Rstrlcpy(title->m_Text, sizeof title->m_Text, m_Level->m_Name);
    if (IsStorySet(*this))
        SwapGenderedWords(title->m_Text, sizeof title->m_Text);
    // Starts again from the full scale: the size left over from an earlier, longer name would be
    // needlessly small for a short one.
    FitTitle(RHUD_TITLE_SCALE);
    // The tooltip keeps the level's name as stored; swapped words go only into the caption.
    Rstrlcpy(title->m_ToolTip.m_Text, sizeof title->m_ToolTip.m_Text, m_Hud.m_LevelTitle);
}

void cRPlayScreen::RestoreSolutionPicture()
{
    if (m_Hud.m_Solution)
        m_Hud.m_Solution->m_SpriteSlot = SolutionPicture(*this);
}

// Play state 14 waits for the intro's OK; in the automatic play mode it goes on by itself
// once the message has faded in.
bool cRPlayScreen::IntroMessageConfirmed()
{
    cRBorder* ok = m_Hud.m_IntroOk;
    // An OK the border pool could not give leaves nothing to wait for.
    if (!ok || (ok->m_BorderFlags & RBORDER_CLICKED))
        return true;
    // Both fades must be complete, the border manager's and the OK border's own, or the message
    // would be gone before it could be read.
    return m_Game->m_AutoPlay && m_Game->m_BorderManager.m_FadeValue >= 1.0f && ok->m_OwnFade >= 1.0f;
}

// Takes back everything BuildLevelMessages set up for the intro: the flag, the two borders, the
// inactive rest and the dimmed level. Without ReactivateAll the HUD would stay unusable after the
// OK.
void cRPlayScreen::CloseIntroMessage()
{
    cRBorderManager& borders = m_Game->m_BorderManager;
    m_Hud.m_IntroUp = 0;
    borders.KillBorder(&m_Hud.m_IntroOk);
    borders.KillBorder(&m_Hud.m_IntroText);
    borders.ReactivateAll();
    m_Game->m_Dimmer.Hide();
}

// --- per tick ----------------------------------------------------------------------------

bool cRPlayScreen::IsAtStart() const
{
    // Before a first action the answer is yes whatever the count. After it, the ring is at the
    // start again once undone to the noted count: with m_CountAtFirst at 1, a count of 2 is not
    // the start, but a count of 1 is.
    const cRUndoPosition& ring = m_UndoRing.m_Position;
    return !ring.m_FirstAction || ring.m_Count <= ring.m_CountAtFirst;
}

// True means that a handler has taken over the tick and the remaining steps were skipped, since
// the level may already be gone. The caller has to respect that and not go on with the level.
bool cRPlayScreen::ProcessHud()
{
    cRPlayWorld& game = *m_Game;
    cRPlayHud& hud = m_Hud;
    const bool demo = m_Screen->m_Demo;

    // The HUD stayed visible through the last fade; once the fade is over it follows the
    // fades again.
    if (game.m_BorderManager.m_FadeValue >= 1.0f && !m_Hud.m_IntroUp)
    {
        // The demo's blank title is left out of this list and keeps its flag.
        for (cRBorder* border : {demo ? nullptr : hud.m_Title, hud.m_Undo, hud.m_ActionsWork, hud.m_Pattern,
                                 hud.m_Solution, hud.m_Exit, hud.m_Options})
            if (border)
                border->m_BorderFlags2 &= ~RBORDER2_NO_FADE;
    }

    // A suspended HUD takes no input here and leaves the solution button and the counts alone. The
    // steps after this block still run, so Undo and the hiding by level kind stay up to date.
    if (!m_HudSuspended)
    {
        if (demo && LeaveDemoAsked(*this))
            return true;
        if (HandleExitAndOptions())
            return true;
        SpeakTitleOnClick(*this);
        UpdateSolutionButton(*this);
        UpdateActionsWork(*this);
    }
    UpdateUndoButton(*this);
    HideForLevelKind(*this);
    RBorderSetActive(hud.m_Solution, !FinaleLocked(*this));
    // Has to come after the steps above, because UpdateSolutionButton does not look at the tip
    // panel and may just have shown the button.
    if (m_TipPanelOpen)
        RBorderSetShown(hud.m_Solution, false);
    m_Screen->m_Pointer.m_AlphaTarget = 1.0f;
    return false;
}

// To be called before a fade that the HUD should stand through. ProcessHud takes the flag off
// again once the fade is complete and no intro is up.
void cRPlayScreen::HoldHudThroughFade()
{
    for (cRBorder* border : {m_Hud.m_Title, m_Hud.m_Undo, m_Hud.m_ActionsWork, m_Hud.m_Pattern, m_Hud.m_Solution,
                             m_Hud.m_Exit, m_Hud.m_Options})
        if (border)
            border->m_BorderFlags2 |= RBORDER2_NO_FADE;
}

// The title, the pattern and the counts are not buttons in this sense, so the pointer over them
// gives false. Hidden or missing buttons never match either, as PointerOver rules them out.
bool cRPlayScreen::PointerOverHudButton() const
{
    return PointerOver(m_Hud.m_Exit) || PointerOver(m_Hud.m_Undo) || PointerOver(m_Hud.m_Solution) ||
           PointerOver(m_Hud.m_Options);
}

void cRPlayScreen::FillActionsWork()
{
    cRBorder* counts = m_Hud.m_ActionsWork;
    if (!counts)
        return;
    const cRSolution& attempt = m_Level->m_Attempt;
    const cRSolution& stored = m_Level->m_Solution;
    char text[RHUD_COUNTS_TEXT];
    int length;
    if (IsTipLevel(*this))
    {
        // Tip levels leave the work out: 5 actions against a stored 4 give "5>(4)", or just "5"
        // without a stored solution.
        length = snprintf(text, sizeof text, "%d", attempt.m_Actions);
        if (stored.m_HasSolution)
            snprintf(text + length, sizeof text - length, ">(%d)", stored.m_Actions);
    }
    else
    {
        // Pending work is shown apart from the work already counted: 5 actions, 12 work and 3
        // pending against a stored 4 and 10 give "5/12 (+3)>(4/10)". At zero the extra bracket is
        // left out.
        if (m_Hud.m_PendingWork > 0)
            length = snprintf(text, sizeof text, "%d/%d (+%d)", attempt.m_Actions, attempt.m_Work,
                              m_Hud.m_PendingWork);
        else
            length = snprintf(text, sizeof text, "%d/%d", attempt.m_Actions, attempt.m_Work);
        if (stored.m_HasSolution)
            snprintf(text + length, sizeof text - length, ">(%d/%d)", stored.m_Actions, stored.m_Work);
    }
    // Laid out again only when the counts changed.
    if (!strcmp(text, m_Hud.m_Counts))
        return;
    // The next call compares against m_Counts, so it must be written together with the border's
    // text, or a change could go unnoticed.
    Rstrlcpy(m_Hud.m_Counts, sizeof m_Hud.m_Counts, text);
    Rstrlcpy(counts->m_Text, sizeof counts->m_Text, text);
    counts->Layout();
}

// --- the level-complete panel's line of praise -------------------------------------------

const char* cRPlayScreen::PickResultComment(int kind)
{
    // The level's own praise wins over any kind, even one outside the table.
    if (const char* own = OwnPraise(*this))
        return own;
    // An unknown kind gives an empty line instead of reading past the end of kPraiseByKind.
    if (kind < 0 || kind >= (int)(sizeof kPraiseByKind / sizeof kPraiseByKind[0]))
        return "";
    return PickLine(kPraiseByKind[kind]);
}

// The same choice for a table the caller brings along. It must end with an empty text, because
// PickLine finds its length that way; null gives an empty line.
const char* cRPlayScreen::PickResultComment(const char* const* table)
{
    if (const char* own = OwnPraise(*this))
        return own;
    return table ? PickLine(table) : "";
}
