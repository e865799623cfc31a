#include "play/RPauseScreens.h"

#include "play/RPlayWorld.h"
#include "shell/RSound.h"

// The pause screen's own look was never given a style of the border table; the large
// white-on-teal one stands in, so that the screen does not draw in whatever look its
// slots last held.
#define RPAUSE_STYLE 48
#define RPAUSE_TITLE_Y 190.0f
#define RPAUSE_CONTINUE_Y 280.0f

#define RRESTART_STYLE 16
#define RRESTART_QUESTION_X 108.0f
#define RRESTART_QUESTION_Y 130.0f

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;

    bool Clicked(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
    bool ClickWaits(const cRBorder* border) { return border && (border->m_BorderFlags2 & RBORDER2_CLICK_PENDING); }
}

// --- pause -------------------------------------------------------------------------------

void cRPauseScreen::Build()
{
    cRPlayWorld& game = *m_Game;
    cRBorderManager& borders = game.m_BorderManager;
    borders.PushModal();

    m_Paused = borders.NewBorder(&m_Paused);
    m_Paused->InitText(0, 0, "Paused", RPAUSE_STYLE, 0.0f, RPAUSE_TITLE_Y, RBORDER_ALIGN_CENTRE, 0.0f);

    m_Continue = borders.NewBorder(&m_Continue);
    m_Continue->InitText(BUTTON, 0, "Continue", RPAUSE_STYLE, 0.0f, RPAUSE_CONTINUE_Y, RBORDER_ALIGN_CENTRE, 0.0f);
    m_Continue->m_FrameColour.SetRGBA(0.212f, 0.620f, 0.592f, 1.0f);
    m_Continue->m_TextColour.SetRGBA(0.632f, 0.907f, 0.872f, 1.0f);
    m_Continue->SetShortcut(RPAUSE_KEY_ESC);

    // Opened through its own start state, the opener has set the state to go back to: the
    // start state itself would open the pause again at once.
    if (game.m_Screen.GetState() != SCREEN_PAUSE)
        m_ReturnState = game.m_Screen.GetState();
    // A start state writes its run state without running it again.
    game.m_Screen.m_State = SCREEN_PAUSE_RUN;
    game.m_WorldPaused = 1;
    gSound.Pause();
}

void cRPauseScreen::Process()
{
    if (Clicked(m_Continue))
    {
        m_Continue->m_BorderFlags &= ~RBORDER_CLICKED;
        Close();
    }
}

void cRPauseScreen::Close()
{
    cRPlayWorld& game = *m_Game;
    cRBorderManager& borders = game.m_BorderManager;
    borders.KillBorder(&m_Paused);
    borders.KillBorder(&m_Continue);
    borders.PopModal();
    game.m_WorldPaused = 0;
    gSound.Resume();
    game.m_Screen.SetState(m_ReturnState);
}

// --- restart -----------------------------------------------------------------------------

void cRRestartScreen::Build()
{
    cRPlayWorld& game = *m_Game;
    cRBorderManager& borders = game.m_BorderManager;
    borders.DeactivateAll();

    m_Question = borders.NewBorder(&m_Question);
    m_Question->InitText(0, 0, "Do you want to restart>this level?", RRESTART_STYLE, RRESTART_QUESTION_X,
                         RRESTART_QUESTION_Y, RBORDER_ALIGN_NONE, 0.0f);
    m_Question->m_TextColour.SetRGBA(1.0f, 1.0f, 0.1835f, 1.0f);
    m_Question->FadeIn();

    m_Restart = borders.NewBorder(&m_Restart);
    m_Restart->InitText(BUTTON, 0, "Restart", RRESTART_STYLE, RRESTART_QUESTION_X, 0.0f, RBORDER_ALIGN_NONE, 0.0f);
    m_Restart->PlaceBelow(m_Question);
    m_Restart->FadeIn();

    m_Continue = borders.NewBorder(&m_Continue);
    m_Continue->InitText(BUTTON, 0, "Continue", RRESTART_STYLE, 0.0f, 0.0f, RBORDER_ALIGN_NONE, 0.0f);
    m_Continue->PlaceRightOf(m_Restart);
    m_Continue->SetShortcut(RPAUSE_KEY_ESC);
    m_Continue->FadeIn();

    borders.CentreRow(m_Restart);
    borders.LinkGroup({m_Question, m_Restart, m_Continue});

    game.m_Screen.m_State = SCREEN_RESTART_LEVEL_RUN;
    game.m_WorldPaused = 1;
}

void cRRestartScreen::Process()
{
    cRPlayWorld& game = *m_Game;
    game.m_Screen.m_Pointer.m_AlphaTarget = 1.0f;

    // The click itself arrives when the manager applies it; the three fade out meanwhile.
    if (ClickWaits(m_Restart) || ClickWaits(m_Continue))
    {
        for (cRBorder* border : {m_Restart, m_Continue})
            if (border)
                border->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        for (cRBorder* border : {m_Question, m_Restart, m_Continue})
            if (border)
                border->FadeOut();
    }

    if (Clicked(m_Restart))
    {
        m_Restart->m_BorderFlags &= ~RBORDER_CLICKED;
        Close();
        game.m_PlayScreen.m_RestartRequest = 1;
    }
    else if (Clicked(m_Continue))
    {
        m_Continue->m_BorderFlags &= ~RBORDER_CLICKED;
        Close();
    }
}

void cRRestartScreen::Close()
{
    cRPlayWorld& game = *m_Game;
    cRBorderManager& borders = game.m_BorderManager;
    borders.KillBorder(&m_Question);
    borders.KillBorder(&m_Restart);
    borders.KillBorder(&m_Continue);
    borders.ReactivateAll();
    game.m_WorldPaused = 0;
    game.m_Screen.SetState(m_ReturnState);
}

// --- the play screen's way in ---------------------------------------------------------------

// Undo right-clicked: the question stands over the suspended level and comes back to the
// state the level was played in.
void cRPlayScreen::OpenRestartScreen()
{
    cRPlayWorld& game = *m_Game;
    game.m_RestartScreen.m_ReturnState = game.m_Screen.GetState();
    game.m_Screen.SetState(SCREEN_RESTART_LEVEL);
    game.m_WorldPaused = 1;
}
