/*
 * Connects a set of screen handlers to the game's state machine. Register first points the
 * handlers at the objects in cRGame that do the work, then gives the machine each handler under a
 * start state and a run state. The small handlers here forward Start and Process to those objects,
 * adding the fixed arguments their targets need. They hold plain pointers into cRGame, so Register
 * must come before any Start or Process, and the game must outlive the handlers.
 */
#include "game/RGameScreens.h"

#include "game/RGame.h"

void cRNewPlayerScreen::Start(int slot) { m_Players->StartNewPlayer(slot, 1); }
void cRNewPlayerScreen::Process() { m_Players->ProcessNewPlayer(); }

void cRCompanyLogoScreen::Start(int /*argument*/) { m_Logo->Start(SCREEN_LOGO_PICTURE); }
void cRCompanyLogoScreen::Process() { m_Logo->Process(); }

void cRIntroScreen::Start(int replay)
{
    // The jump is only asked for while the title scene is not running. With the scene already up,
    // m_Jump keeps whatever value it had.
    if (!m_Game->m_TitleScene.m_Running)
        m_Game->m_Intro.m_Jump = 1;
    m_Game->m_Intro.Start(replay);
}

void cRIntroScreen::Process() { m_Game->m_Intro.Process(); }

void cRGroundCaptureScreen::Process() { m_Capture->Process(); }

void cRThumbnailScreen::Start(int /*argument*/)
{
    // Sets count from zero, so the last one is the count minus one: 5 built-in sets would give the
    // range 0 to 4.
    m_Game->m_Thumbnail.Start(&m_Game->m_ThumbnailHost, 0, RLEVELSET_BUILTIN_SETS - 1);
}

void cRThumbnailScreen::Process() { m_Game->m_Thumbnail.Process(); }

void cRGameScreens::Register(cRGame& game)
{
    m_MainMenu.m_Screen = &game.m_MainMenu;
    m_Editor.m_Screen = &game.m_Editor;
    m_Play.m_Screen = &game.m_PlayScreen;
    m_GroundCapture.m_Capture = &game.m_GameThumbnail;
    // The manager and the level choice share one level set object and both start through
    // StartManager; only their Process operations differ.
    m_Manager.m_Screen = &game.m_LevelSet;
    m_LevelChoice.m_Screen = &game.m_LevelSet;
    m_PlayerSelect.m_Screen = &game.m_PlayerManager;
    m_NewPlayer.m_Players = &game.m_PlayerManager;
    m_Options.m_Screen = &game.m_OptionsScreen;
    m_ExitDialog.m_Screen = &game.m_ExitDialog;
    m_Logo.m_Logo = &game.m_LogoScreen;
    m_LevelSets.m_Screen = &game.m_LevelSetsScreen;
    m_Pause.m_Screen = &game.m_PauseScreen;
    m_Restart.m_Screen = &game.m_RestartScreen;
    m_Finale.m_Screen = &game.m_Finale;
    m_Credits.m_Screen = &game.m_Credits;
    m_Bank.m_Screen = &game.m_Bank;
    m_Intro.m_Game = &game;
    m_EditorOptions.m_Screen = &game.m_EditorOptions;
    m_Thumbnails.m_Game = &game;

    struct Entry
    {
        int start;
        int run;
        cRScreenHandler* screen;
    };
    // A handler may serve several states. The intro and its replay have separate start states but
    // one run state, so the loop registers m_Intro for SCREEN_INTRO_RUN twice, with the same
    // pointer. The table itself is temporary, but the handlers it points at are members and must
    // live as long as the machine uses them.
    const Entry table[] = {
        {SCREEN_MAIN_MENU, SCREEN_MAIN_MENU_RUN, &m_MainMenu},
        {SCREEN_EDITOR, SCREEN_EDITOR_RUN, &m_Editor},
        {SCREEN_PLAY, SCREEN_PLAY_RUN, &m_Play},
        {SCREEN_GAME_THUMBNAIL, SCREEN_GAME_THUMBNAIL_RUN, &m_GroundCapture},
        {SCREEN_LEVELSET_MANAGER, SCREEN_LEVELSET_MANAGER_RUN, &m_Manager},
        {SCREEN_LEVEL_CHOICE, SCREEN_LEVEL_CHOICE_RUN, &m_LevelChoice},
        {SCREEN_LEVEL_CHOICE_ALT, SCREEN_LEVEL_CHOICE_ALT_RUN, &m_LevelChoice},
        {SCREEN_PLAYER_SELECT, SCREEN_PLAYER_SELECT_RUN, &m_PlayerSelect},
        {SCREEN_NEW_PLAYER, SCREEN_NEW_PLAYER_RUN, &m_NewPlayer},
        {SCREEN_OPTIONS, SCREEN_OPTIONS_RUN, &m_Options},
        {SCREEN_EXIT_DIALOG, SCREEN_EXIT_DIALOG_RUN, &m_ExitDialog},
        {SCREEN_LOGO, SCREEN_LOGO_RUN, &m_Logo},
        {SCREEN_LEVEL_SETS, SCREEN_LEVEL_SETS_RUN, &m_LevelSets},
        {SCREEN_LEVEL_SETS_FROM_MANAGER, SCREEN_LEVEL_SETS_RUN, &m_LevelSets},
        {SCREEN_PAUSE, SCREEN_PAUSE_RUN, &m_Pause},
        {SCREEN_RESTART_LEVEL, SCREEN_RESTART_LEVEL_RUN, &m_Restart},
        {SCREEN_GAME_COMPLETE, SCREEN_GAME_COMPLETE_RUN, &m_Finale},
        {SCREEN_CREDITS, SCREEN_CREDITS_RUN, &m_Credits},
        {SCREEN_BANK, SCREEN_BANK_RUN, &m_Bank},
        {SCREEN_INTRO, SCREEN_INTRO_RUN, &m_Intro},
        {SCREEN_INTRO_REPLAY, SCREEN_INTRO_RUN, &m_Intro},
        {SCREEN_EDITOR_OPTIONS, SCREEN_EDITOR_OPTIONS_RUN, &m_EditorOptions},
        {SCREEN_LEVEL_THUMBNAIL, SCREEN_LEVEL_THUMBNAIL_RUN, &m_Thumbnails},
    };
    for (const Entry& entry : table)
    {
        game.m_Screen.SetScreen(entry.start, entry.screen);
        game.m_Screen.SetScreen(entry.run, entry.screen);
    }
}
