#include "game/RExitDialog.h"

#include "game/RGame.h"
#include "shell/RSfx.h"

#define REXIT_STYLE_QUESTION 1
#define REXIT_STYLE_BUTTON 0
#define REXIT_KEY_ESC 11
#define REXIT_SOUND_NO 14

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;

    bool Clicked(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
    bool ClickWaits(const cRBorder* border) { return border && (border->m_BorderFlags2 & RBORDER2_CLICK_PENDING); }
}

void cRExitDialog::Start()
{
    cRBorderManager& borders = m_Game->m_BorderManager;
    borders.DeactivateAll();
    m_Quit = 0;
    m_Hiding = 0;
    m_YesWaiting = 0;
    const char* question;
    float y = 150.0f;
    switch (m_Mode)
    {
    case REXIT_LEAVE_GAME:
        question = "Do you want to leave?";
        y = 220.0f;
        break;
    case REXIT_LEAVE_LEVEL:
        question = "Do you want to leave>this level?";
        break;
    case REXIT_SKIP_CUTSCENE:
        question = "Do you want to skip>through this cutscene?";
        break;
    default:
        return;
    }
    // Greyed, what the question stands over (the player button, a level's panel) would
    // still show its captions through it: it waits hidden behind.
    borders.PushModal();
    m_Hiding = 1;
    m_Question = borders.NewBorder(&m_Question);
    m_Question->InitText(0, 0, question, REXIT_STYLE_QUESTION, 0.0f, y, RBORDER_ALIGN_CENTRE, 0.0f);

    m_Yes = borders.NewBorder(&m_Yes);
    m_Yes->InitText(BUTTON, 0, "Yes", REXIT_STYLE_BUTTON, 0.0f, m_ButtonHeight + 4.0f, RBORDER_ALIGN_CENTRE, -110.0f);
    m_Yes->PlaceBelow(m_Question);
    m_Yes->SetToolTip(m_Mode == REXIT_LEAVE_GAME ? "Exit to Windows" : "Exit Level", RTOOLTIP_NEAR, nullptr);
    if (m_Mode != REXIT_LEAVE_GAME)
        m_Yes->SetShortcut(REXIT_KEY_ESC);

    m_No = borders.NewBorder(&m_No);
    m_No->InitText(BUTTON, 0, "No", REXIT_STYLE_BUTTON, 0.0f, m_ButtonHeight + 4.0f, RBORDER_ALIGN_CENTRE, 104.0f);
    m_No->PlaceRightOf(m_Yes);
    m_No->SetToolTip("Continue Playing", RTOOLTIP_NEAR, nullptr);

    borders.CentreRow(m_Yes);
    borders.LinkGroup({m_Question, m_Yes, m_No});
}

void cRExitDialog::Release()
{
    cRBorderManager& borders = m_Game->m_BorderManager;
    borders.KillBorder(&m_Yes);
    borders.KillBorder(&m_No);
    if (m_Question)
        borders.KillBorder(&m_Question);
    if (m_Hiding)
        borders.PopModal();
    m_Hiding = 0;
    borders.ReactivateAll();
    m_Game->m_Screen.SetState(m_ReturnState);
}

// After the faded picture is up: the level torn down and the screen it was chosen from.
void cRExitDialog::LeaveLevel()
{
    cRGame& game = *m_Game;
    m_YesWaiting = 0;
    if (m_Yes)
        m_Yes->m_BorderFlags &= ~RBORDER_CLICKED;
    cROutlineNode& outline = game.m_Level.m_OutlineNode;
    if (game.m_EditorTestPlay)
    {
        game.m_EditorTestPlay = 0;
        game.m_WorldPaused = 0;
        Release();
        game.m_PlayScreen.LeaveLevel();
        outline.m_State = ROUTLINE_OFF;
        outline.Process();
        game.m_Screen.m_CameraControl.Reset();
        game.m_Screen.SetState(SCREEN_EDITOR);
        game.m_Screen.m_Tint.Flash(cRColour(0.8f, 0.8f, 0.8f, 0.2f));
        game.m_StarPopup.Close();
        return;
    }
    // The question's modal level is popped before the skip stops the script, whose speech
    // and message borders wait hidden on it.
    Release();
    if (m_Mode == REXIT_SKIP_CUTSCENE)
        game.m_ScriptEngine.SkipCutScene();
    // A detour skipped goes on to the level it was taken before, as one watched to its end
    // does; a detour left is over.
    cRLevelSet& sets = game.m_LevelSet;
    bool goesOn = false;
    for (const cRCatchReturn* caught : {&sets.m_StoryReturn, &sets.m_StarReturn})
        if (m_Mode == REXIT_SKIP_CUTSCENE && caught->m_Active)
        {
            sets.LoadSet(caught->m_Set, false);
            game.m_Screen.m_CurrentLevel = caught->m_Level;
            goesOn = caught->m_Level >= 0 && caught->m_Level < sets.LoadedLevelCount();
            break;
        }
    sets.ClearStoryReturns();
    game.m_PlayScreen.LeaveLevel();
    outline.m_State = ROUTLINE_OFF;
    outline.Process();
    game.m_Screen.m_CameraControl.Reset();
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    if (goesOn)
    {
        // The stories seen are counted again for the moonscape and the next catch.
        if (player)
            player->CountProgress(sets.m_CurrentSet);
        if (game.m_Level.m_File.DecodeFromSet(game.m_Screen.m_CurrentLevel))
            game.m_Moonscape.SetLevelName(game.m_Level.m_File.m_Name);
        game.m_Screen.SetState(SCREEN_PLAY);
    }
    else
        game.m_Screen.SetState(player && player->m_SolvedPerSet[0] > 0 ? SCREEN_LEVEL_CHOICE : SCREEN_MAIN_MENU);
    game.m_WorldPaused = 0;
}

void cRExitDialog::Process()
{
    cRGame& game = *m_Game;
    game.m_Screen.m_Pointer.m_AlphaTarget = 1.0f;
    if (m_Quit)
    {
        game.m_ExitCode = 1;
        return;
    }

    // The click itself arrives when the manager applies it; the borders fade out meanwhile.
    if (ClickWaits(m_Yes) || ClickWaits(m_No))
    {
        for (cRBorder* border : {m_Yes, m_No})
            if (border)
                border->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        for (cRBorder* border : {m_Question, m_Yes, m_No})
            if (border)
                border->FadeOut();
    }

    if (m_Mode == REXIT_LEAVE_GAME)
    {
        game.m_MainMenu.Process();
        if (Clicked(m_Yes))
        {
            m_Yes->m_BorderFlags &= ~RBORDER_CLICKED;
            game.m_MainMenu.BeginLeave();
        }
    }
    else if (Clicked(m_Yes) || m_YesWaiting)
    {
        cREffect& effect = game.m_Effect;
        if (!m_YesWaiting)
        {
            // The click stays pending until the faded picture is up.
            m_YesWaiting = 1;
            effect.Start();
        }
        // A capture that failed leaves the transition idle: the level is left all the same,
        // rather than the "Yes" waiting for ever.
        if (effect.m_State == REFFECT_RUNNING || effect.m_State == REFFECT_IDLE)
            LeaveLevel();
        return;
    }

    if (Clicked(m_No))
    {
        m_No->m_BorderFlags &= ~RBORDER_CLICKED;
        game.m_WorldPaused = 0;
        Release();
        if (m_Mode == REXIT_LEAVE_GAME)
            gSfx.Play(game.PickSound(REXIT_SOUND_NO));
    }
}
