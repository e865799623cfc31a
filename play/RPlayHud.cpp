#include "play/RPlayScreen.h"

#include "game/RGame.h"
#include "shell/RInput.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

#define RHUD_KEY_ESC 11
#define RHUD_KEY_UNDO 'u'
#define RHUD_SPRITE_BLEND 17
#define RHUD_BUTTON_SCALE 0.35f
#define RHUD_BUTTON_MARGIN 15.0f
#define RHUD_BUTTON_RADIUS 35.0f

#define RHUD_STYLE_TITLE 0
#define RHUD_STYLE_MESSAGE 5
#define RHUD_STYLE_COUNTS 6
#define RHUD_STYLE_OK 16

#define RHUD_TIP_BELOW 2
#define RHUD_TIP_ABOVE 4
#define RHUD_TIP_SOLUTION 0x10

#define RHUD_FLAG2_CUT_SCENE 0x08    // the level's second flag word: a cut-scene level
#define RHUD_MOUSE_BUTTONS (RMOUSE_LEFT | RMOUSE_RIGHT | RMOUSE_MIDDLE)

// The flags the Undo button gains and loses with its enable rule.
#define RHUD_UNDO_ENABLE (RBORDER_HOVER | RBORDER_CLICKABLE | RBORDER_RIGHT_CLICKABLE)
#define RHUD_UNDO_DISABLE (RBORDER_LIT | RHUD_UNDO_ENABLE)

namespace
{
    const uint32_t TITLE_FLAGS = RBORDER_LIT | RBORDER_SLIDER | RBORDER_LOCKED_PLAIN;
    const uint32_t BUTTON_FLAGS = RBORDER_FREE_POSITION | RBORDER_NO_FRAME | RBORDER_SPRITE | RBORDER_CLICKABLE |
                                  RBORDER_HOVER;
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
        int index = (int)RShellRandomFloat((float)count);
        // Never the empty end, whatever the rounding.
        if (index >= count)
            index = count - 1;
        return table[index];
    }

    bool Hidden(const cRBorder* border) { return !border || (border->m_BorderFlags & RBORDER_HIDDEN); }

    void SetShown(cRBorder* border, bool shown)
    {
        if (!border)
            return;
        if (shown)
            border->Show();
        else
            border->Hide();
    }

    void SetInactive(cRBorder* border, bool inactive)
    {
        if (!border)
            return;
        if (inactive)
            border->m_BorderFlags |= RBORDER_INACTIVE;
        else
            border->m_BorderFlags &= ~RBORDER_INACTIVE;
    }

    bool PointerOver(const cRBorder* border)
    {
        return !Hidden(border) && (border->m_BorderFlags & RBORDER_POINTER_OVER);
    }

    // One of the round sprite buttons: scaled down, its hit area a circle, the teal frame.
    cRBorder* NewButton(cRBorder** owner, uint32_t flags, int slot, float x, float y, float circleX, float circleY)
    {
        cRBorder* border = gGame->m_BorderManager.NewBorder(owner);
        *owner = border;
        border->InitSprite(flags, 0, slot, x, y, 0.0f, RHUD_SPRITE_BLEND);
        border->SetCircle(circleX, circleY, RHUD_BUTTON_RADIUS);
        border->ScaleSize(RHUD_BUTTON_SCALE);
        border->m_FrameColour = TEAL;
        border->m_Margin = RHUD_BUTTON_MARGIN;
        return border;
    }
}

// --- building ----------------------------------------------------------------------------

int cRPlayScreen::LevelProgress() const
{
    const cRPlayer* player = gGame->m_PlayerManager.GetCurrentPlayer();
    const int level = m_Screen ? m_Screen->m_CurrentLevel : -1;
    return player && level >= 0 && level < RPLAYER_LEVELS ? player->m_Progress[level] : 0;
}

int cRPlayScreen::SolutionPicture() const
{
    const bool test = m_Screen && m_Screen->m_EditorTest;
    if (gGame->m_LevelSet.m_CurrentSet != RHUD_SET_TUTORIAL && !test &&
        !(LevelProgress() & (RHUD_PROGRESS_BOUGHT | RHUD_PROGRESS_PERFECT)))
        return RHUD_SLOT_PURCHASE;
    return RHUD_SLOT_PLAY;
}

bool cRPlayScreen::IsTipLevel() const { return m_Level && (m_Level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP); }

void cRPlayScreen::FitTitle(float scale)
{
    cRBorder* title = m_Hud.m_Title;
    if (!title)
        return;
    title->m_Size = scale;
    title->Layout();
    // Never down to nothing: a caption that stays wide at the smallest step keeps it.
    while (title->m_Width > RHUD_TITLE_WIDTH && title->m_Size > RHUD_TITLE_SCALE_STEP * 1.5f)
    {
        title->m_Size -= RHUD_TITLE_SCALE_STEP;
        title->Layout();
    }
}

void cRPlayScreen::BuildHud()
{
    cRBorderManager& borders = gGame->m_BorderManager;
    cRPlayHud& hud = m_Hud;
    m_BonusRequested = 0;
    m_BonusRunning = 0;
    const char* name = m_Level ? m_Level->m_Name : "";
    const bool tip = IsTipLevel();

    hud.m_Title = borders.NewBorder(&hud.m_Title);
    hud.m_Title->InitText(TITLE_FLAGS, RBORDER2_SLIDER_LOCKED, name, RHUD_STYLE_TITLE, 0.0f, 24.0f,
                          RBORDER_ALIGN_CENTRE, 0.0f);
    hud.m_Title->m_TextColour.SetWhite();
    FitTitle(hud.m_Title->m_Size);
    hud.m_Title->SetToolTip("Level by Information", RHUD_TIP_BELOW, nullptr);

    cRBorder* exit = NewButton(&hud.m_Exit, BUTTON_FLAGS, RHUD_SLOT_EXIT, 556.0f, -8.0f, 600.0f, 40.0f);
    exit->SetToolTip(m_Screen && m_Screen->m_Demo ? "Stop Demo" : "Exit", RHUD_TIP_BELOW, nullptr);
    exit->SetShortcut(RHUD_KEY_ESC);

    cRBorder* undo = NewButton(&hud.m_Undo, UNDO_FLAGS, RHUD_SLOT_UNDO, -5.0f, -8.0f, 40.0f, 40.0f);
    undo->SetHighlightMedium();
    undo->SetToolTip("'u' or Left Mouse - Undo>Right Mouse - Restart", RHUD_TIP_BELOW,
                     "There are no actions to undo.");
    undo->SetShortcut(RHUD_KEY_UNDO);

    cRBorder* solution = NewButton(&hud.m_Solution, BUTTON_FLAGS, SolutionPicture(), -5.0f, 395.0f, 40.0f, 440.0f);
    solution->Hide();

    hud.m_Pattern = borders.NewBorder(&hud.m_Pattern);
    cRBorder* pattern = hud.m_Pattern;
    pattern->InitSprite(PATTERN_FLAGS, 0, RHUD_SLOT_PATTERN, 17.0f, 344.0f, 0.0f, RHUD_SPRITE_BLEND);
    pattern->m_TextColour.SetRGBA(1.0f, 1.0f, 1.0f, 0.4f);
    pattern->ScaleSize(RHUD_BUTTON_SCALE);
    pattern->m_FrameColour = TEAL;
    pattern->SetToolTip("You need to get the Starry>Glimmets into this formation>anywhere on the level.",
                        RHUD_TIP_ABOVE, nullptr);
    SetShown(pattern, m_Level && m_Level->m_HasStary && m_Level->m_StarryStepCount >= 1);

    hud.m_ActionsWork = borders.NewBorder(&hud.m_ActionsWork);
    cRBorder* counts = hud.m_ActionsWork;
    counts->InitText(RBORDER_LIT, 0, tip ? "12" : "12/23", RHUD_STYLE_COUNTS, 20.0f, 420.0f, RBORDER_ALIGN_NONE,
                     0.0f);
    counts->m_TextColour.SetWhite();
    counts->m_FrameColour = TEAL;
    counts->SetToolTip(tip ? "Actions>(Optimum)" : "Actions/Work>(Optimum)", RHUD_TIP_ABOVE, nullptr);
    counts->Hide();

    cRBorder* options = NewButton(&hud.m_Options, BUTTON_FLAGS | RBORDER_CLICK_FADE, RHUD_SLOT_OPTIONS, 556.0f,
                                  395.0f, 600.0f, 440.0f);
    options->SetToolTip("Options", RHUD_TIP_ABOVE, nullptr);
    hud.m_Counts[0] = 0;
}

void cRPlayScreen::ReleaseHud()
{
    cRBorderManager& borders = gGame->m_BorderManager;
    for (cRBorder** border : {&m_Hud.m_Title, &m_Hud.m_Exit, &m_Hud.m_Undo, &m_Hud.m_Solution, &m_Hud.m_Pattern,
                              &m_Hud.m_ActionsWork, &m_Hud.m_Options})
        borders.KillBorder(border);
}

void cRPlayScreen::HideHudButtons()
{
    for (int i = 0; i < RHUD_BUTTON_MESSAGES; i++)
        if (m_Hud.m_Messages[i])
            m_Hud.m_Messages[i]->FadeOut();
}

void cRPlayScreen::ShowHudButtons()
{
    for (int i = 0; i < RHUD_BUTTON_MESSAGES; i++)
    {
        cRBorder* message = m_Hud.m_Messages[i];
        if (!message)
            continue;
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
    cRBorder* solution = m_Hud.m_Solution;
    if (!solution || !m_Level)
        return;
    const cRSolution& stored = m_Level->m_Solution;
    char text[RBORDER_TOOLTIP_TEXT_SIZE];
    text[0] = 0;
    if (stored.m_HasSolution)
    {
        if (IsTipLevel())
            snprintf(text, sizeof text, "Solution by %s> Actions %d", stored.m_Solver, stored.m_Actions);
        else
            snprintf(text, sizeof text, "Solution by %s> Actions %d Work %d", stored.m_Solver, stored.m_Actions,
                     stored.m_Work);
    }
    solution->SetToolTip(text, RHUD_TIP_SOLUTION,
                         "Sorry but solutions are not available>for purchase for 'Final' Levels.");
    SetInactive(solution, FinaleLocked());
}

bool cRPlayScreen::FinaleLocked() const
{
    return gGame->m_LevelSet.m_CurrentSet == RHUD_SET_FINALE && !(LevelProgress() & RHUD_PROGRESS_PERFECT);
}

void cRPlayScreen::BuildLevelMessages()
{
    if (!m_Level || (m_Screen && m_Screen->m_Demo))
        return;
    cRBorderManager& borders = gGame->m_BorderManager;
    cRPlayHud& hud = m_Hud;
    const int set = gGame->m_LevelSet.m_CurrentSet;
    for (int i = 0; i < RHUD_MESSAGES; i++)
    {
        const cRLevelMessageNode& message = m_Level->m_Messages[i];
        if (message.m_Type == 0)
            continue;
        char text[RLEVEL_MESSAGE_TEXT];
        Rstrlcpy(text, sizeof text, message.m_Text);
        gGame->m_ScriptEngine.ExpandText(text, sizeof text);
        if (set >= RHUD_SET_STORY_FIRST && set <= RHUD_SET_STORY_LAST)
            SwapGenderedWords(text, sizeof text);

        if (i == RHUD_INTRO_MESSAGE)
        {
            hud.m_IntroUp = 1;
            gGame->m_Dimmer.Show(0.5f);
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
    cRLevelSet& sets = gGame->m_LevelSet;
    const int set = sets.m_CurrentSet;
    const char* setName = sets.GetDisplayName(set);
    if (!setName[0] && set >= 0 && set < sets.m_FileCount)
        setName = sets.m_FileNames[set];
    snprintf(m_Hud.m_LevelTitle, sizeof m_Hud.m_LevelTitle, "%s - %s>Designed by %s", setName,
             m_Level ? m_Level->m_Name : "", m_Level ? m_Level->m_Author : "");
    if (m_Hud.m_Title)
        Rstrlcpy(m_Hud.m_Title->m_ToolTip.m_Text, sizeof m_Hud.m_Title->m_ToolTip.m_Text, m_Hud.m_LevelTitle);
}

// --- per tick ----------------------------------------------------------------------------

bool cRPlayScreen::IsAtStart() const
{
    const cRUndoPosition& ring = m_UndoRing.m_Position;
    return !ring.m_FirstAction || ring.m_Count <= ring.m_CountAtFirst;
}

bool cRPlayScreen::ProcessHud()
{
    cRGame& game = *gGame;
    cRPlayHud& hud = m_Hud;
    const bool demo = m_Screen && m_Screen->m_Demo;

    // The HUD stayed visible through the last fade; once the fade is over it follows the
    // fades again.
    if (game.m_BorderManager.m_FadeValue >= 1.0f && !hud.m_IntroUp)
    {
        for (cRBorder* border : {demo ? nullptr : hud.m_Title, hud.m_Undo, hud.m_ActionsWork, hud.m_Pattern,
                                 hud.m_Solution, hud.m_Exit, hud.m_Options})
            if (border)
                border->m_BorderFlags2 &= ~RBORDER2_NO_FADE;
    }

    if (!m_HudSuspended)
    {
        if (demo && LeaveDemoAsked())
            return true;
        SpeakTitleOnClick();
        UpdateSolutionButton();
        UpdateActionsWork();
    }
    UpdateUndoButton();
    HideForLevelKind();
    SetInactive(hud.m_Solution, FinaleLocked());
    if (m_TipPanelOpen)
        SetShown(hud.m_Solution, false);
    if (m_Screen)
        m_Screen->m_Pointer.m_AlphaTarget = 1.0f;
    return false;
}

// In the attract demo the pointer moving over the Exit button, any key or any mouse
// button ends the demo at once.
bool cRPlayScreen::LeaveDemoAsked()
{
    cRGame& game = *gGame;
    cRBorder* exit = m_Hud.m_Exit;
    const bool exitTouched = exit && (exit->m_BorderFlags & RBORDER_POINTER_MOVED);
    const bool key = RShellGetKey(false) != RKEY_NONE;
    const bool button = (game.m_MousePoll[0].m_State.m_Held & RHUD_MOUSE_BUTTONS) != 0;
    if (!exitTouched && !key && !button)
        return false;
    if (exit)
        exit->m_BorderFlags &= ~RBORDER_POINTER_MOVED;
    m_Screen->SetState(SCREEN_MAIN_MENU);
    m_Screen->m_Demo = false;
    LeaveLevel();
    m_Screen->m_CameraControl.Reset();
    return true;
}

void cRPlayScreen::SpeakTitleOnClick()
{
    cRGame& game = *gGame;
    if (!m_Level || !PointerOver(m_Hud.m_Title) || !(game.m_MousePoll[0].m_State.m_Pressed & RMOUSE_LEFT))
        return;
    if (!game.m_Speech.IsSpeaking())
        game.m_Speech.Say(m_Level->m_Name);
}

void cRPlayScreen::UpdateSolutionButton()
{
    cRBorder* solution = m_Hud.m_Solution;
    if (!solution || !m_Level)
        return;
    const cRPlayer* player = gGame->m_PlayerManager.GetCurrentPlayer();
    const bool offered = player && player->m_SolutionsButton;
    const bool stored = m_Level->m_Solution.m_HasSolution != 0;
    const int state = m_PlayState;

    if (state == RPLAY_INPUT && IsAtStart() && offered)
    {
        if (m_PlaybackOn || m_WatchRequest || !stored)
            return;
        solution->m_SpriteSlot = SolutionPicture();
        solution->Show();
        SetShown(m_Hud.m_ActionsWork, false);
        return;
    }
    bool shown = false;
    if (stored)
    {
        const bool watching = (m_PlaybackOn && offered) || m_WatchRequest;
        const bool moving = state == RPLAY_ACTION || state == RPLAY_WAIT || state == RPLAY_DEMO_STEP;
        const cRUndoPosition& ring = m_UndoRing.m_Position;
        // An undo back to the start position waits in state 6 with nothing in the attempt.
        const bool undoneToStart = state == RPLAY_WAIT && ring.m_Count == ring.m_CountAtFirst &&
                                   m_Level->m_Attempt.m_Actions == 0 && offered;
        shown = (watching && moving) || undoneToStart;
    }
    SetShown(solution, shown);
}

void cRPlayScreen::UpdateActionsWork()
{
    cRBorder* counts = m_Hud.m_ActionsWork;
    if (!counts || !m_Level)
        return;
    const cRPlayer* player = gGame->m_PlayerManager.GetCurrentPlayer();
    const int state = m_PlayState;
    bool shown = false;
    if ((state == RPLAY_START || state == RPLAY_INPUT || state == RPLAY_ACTION || state == RPLAY_WAIT) &&
        Hidden(m_Hud.m_Solution) && player)
    {
        const bool counting = m_Level->m_Attempt.m_Actions >= 1 || !player->m_SolutionsButton;
        shown = player->m_ActionsAndWork && counting && !m_PlaybackOn && !m_WatchRequest &&
                !(m_Screen && m_Screen->m_Demo);
    }
    SetShown(counts, shown);
}

void cRPlayScreen::UpdateUndoButton()
{
    cRBorder* undo = m_Hud.m_Undo;
    if (!undo)
        return;
    const int state = m_PlayState;
    const bool closing = state == RPLAY_COMPLETE_FADE || state == RPLAY_SOLVED;
    bool enabled;
    if (m_PlaybackOn || gGame->m_ScriptEngine.m_Running)
    {
        // A playback or a script is stopped by a restart: the button stays usable.
        enabled = !closing;
    }
    else
    {
        const int count = m_UndoRing.m_Position.m_Count;
        enabled = !(count == 0 || (count == 1 && state != RPLAY_WAIT) || closing || m_UndoLock ||
                    m_FinalHome.m_Active || m_TipPanelOpen);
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

void cRPlayScreen::HideForLevelKind()
{
    cRPlayHud& hud = m_Hud;
    if (!m_Level)
        return;
    const bool script = gGame->m_ScriptEngine.m_Running != 0;
    if (m_Level->m_HasShopHome)
    {
        for (cRBorder* border : {hud.m_Undo, hud.m_Solution, hud.m_ActionsWork})
            SetShown(border, false);
    }
    else if (m_Level->m_Flags2 & RHUD_FLAG2_CUT_SCENE)
    {
        if (script)
            SetShown(hud.m_Undo, false);
        SetShown(hud.m_Solution, false);
        SetShown(hud.m_ActionsWork, false);
    }
    else if (script || m_LevelDone)
    {
        for (cRBorder* border : {hud.m_Undo, hud.m_Solution, hud.m_ActionsWork})
            SetShown(border, false);
    }
    else
        SetShown(hud.m_Undo, !gGame->m_Moonscape.m_Running);
}

bool cRPlayScreen::PointerOverHudButton() const
{
    return PointerOver(m_Hud.m_Exit) || PointerOver(m_Hud.m_Undo) || PointerOver(m_Hud.m_Solution) ||
           PointerOver(m_Hud.m_Options);
}

void cRPlayScreen::FillActionsWork()
{
    cRBorder* counts = m_Hud.m_ActionsWork;
    if (!counts || !m_Level)
        return;
    const cRSolution& attempt = m_Level->m_Attempt;
    const cRSolution& stored = m_Level->m_Solution;
    char text[RHUD_COUNTS_TEXT];
    int length;
    if (IsTipLevel())
    {
        length = snprintf(text, sizeof text, "%d", attempt.m_Actions);
        if (stored.m_HasSolution)
            snprintf(text + length, sizeof text - length, ">(%d)", stored.m_Actions);
    }
    else
    {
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
    Rstrlcpy(m_Hud.m_Counts, sizeof m_Hud.m_Counts, text);
    Rstrlcpy(counts->m_Text, sizeof counts->m_Text, text);
    counts->Layout();
}

// --- the level-complete panel's line of praise -------------------------------------------

const char* cRPlayScreen::PickResultComment(int kind)
{
    if (const char* own = OwnPraise())
        return own;
    if (kind < 0 || kind >= (int)(sizeof kPraiseByKind / sizeof kPraiseByKind[0]))
        return "";
    return PickLine(kPraiseByKind[kind]);
}

const char* cRPlayScreen::PickResultComment(const char* const* table)
{
    if (const char* own = OwnPraise())
        return own;
    return table ? PickLine(table) : "";
}

const char* cRPlayScreen::OwnPraise() const
{
    if (!m_Level)
        return nullptr;
    const cRLevelMessage& praise = m_Level->m_File.m_Messages[RHUD_PRAISE_MESSAGE];
    return praise.m_Type == RHUD_PRAISE_TYPE ? praise.m_Text : nullptr;
}
