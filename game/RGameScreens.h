#pragma once
// The screens the state machine runs, one for each pair of states, and the table that hands
// them to it. Most screens start and run through two operations of their own; the few whose
// start takes other arguments, or does more, have a small screen of their own here.

#include "editor/REditor.h"
#include "editor/REditorOptions.h"
#include "frontend/RFrontEnd.h"
#include "frontend/RLevelSetsScreen.h"
#include "frontend/RLogoScreen.h"
#include "frontend/ROptionsScreen.h"
#include "game/RExitDialog.h"
#include "level/RLevelSet.h"
#include "play/RFinale.h"
#include "play/RPauseScreens.h"
#include "play/RPlayScreen.h"
#include "screen/RScreen.h"
#include "shell/RPlayer.h"

class cRGame;
class cRGameThumbnail;

// A screen whose start (without arguments, or with the state's) and run are two operations
// of the object it stands for.
template <class tScreen, void (tScreen::*tStart)(), void (tScreen::*tProcess)()>
class cRScreenOf final : public cRScreenHandler
{
public:
    void Start(int /*argument*/) override { (m_Screen->*tStart)(); }
    void Process() override { (m_Screen->*tProcess)(); }

    tScreen* m_Screen = nullptr;
};

template <class tScreen, void (tScreen::*tStart)(int), void (tScreen::*tProcess)()>
class cRScreenWithArgument final : public cRScreenHandler
{
public:
    void Start(int argument) override { (m_Screen->*tStart)(argument); }
    void Process() override { (m_Screen->*tProcess)(); }

    tScreen* m_Screen = nullptr;
};

// The new player's screen, opened from the menu into the slot the state gives.
class cRNewPlayerScreen final : public cRScreenHandler
{
public:
    void Start(int slot) override;
    void Process() override;

    cRPlayerManager* m_Players = nullptr;
};

// The company logo's splash always shows the company logo.
class cRCompanyLogoScreen final : public cRScreenHandler
{
public:
    void Start(int argument) override;
    void Process() override;

    cRLogoScreen* m_Logo = nullptr;
};

// The intro, and its replay from the title: the first time the camera jumps to the intro's
// pose as the title scene starts.
class cRIntroScreen final : public cRScreenHandler
{
public:
    void Start(int replay) override;
    void Process() override;

    cRGame* m_Game = nullptr;
};

// The editor starts the capture of its level's pictures itself, with the camera it has,
// before it sets the state; the state only runs it.
class cRGroundCaptureScreen final : public cRScreenHandler
{
public:
    void Start(int /*argument*/) override {}
    void Process() override;

    cRGameThumbnail* m_Capture = nullptr;
};

// The thumbnails of every built-in set; the capture sets its own run state.
class cRThumbnailScreen final : public cRScreenHandler
{
public:
    void Start(int argument) override;
    void Process() override;

    cRGame* m_Game = nullptr;
};

class cRGameScreens
{
public:
    // Points every screen at its object and fills the machine's table.
    void Register(cRGame& game);

private:
    cRScreenOf<cRMainMenu, &cRMainMenu::Start, &cRMainMenu::Process> m_MainMenu;
    cRScreenOf<cREditor, &cREditor::Start, &cREditor::Process> m_Editor;
    cRScreenOf<cRPlayScreen, &cRPlayScreen::Enter, &cRPlayScreen::Process> m_Play;
    cRGroundCaptureScreen m_GroundCapture;
    cRScreenWithArgument<cRLevelSet, &cRLevelSet::StartManager, &cRLevelSet::ProcessManager> m_Manager;
    cRScreenWithArgument<cRLevelSet, &cRLevelSet::StartManager, &cRLevelSet::ProcessLevelChoice> m_LevelChoice;
    cRScreenOf<cRPlayerManager, &cRPlayerManager::StartSelect, &cRPlayerManager::ProcessSelect> m_PlayerSelect;
    cRNewPlayerScreen m_NewPlayer;
    cRScreenOf<cROptionsScreen, &cROptionsScreen::Start, &cROptionsScreen::Process> m_Options;
    cRScreenOf<cRExitDialog, &cRExitDialog::Start, &cRExitDialog::Process> m_ExitDialog;
    cRCompanyLogoScreen m_Logo;
    cRScreenWithArgument<cRLevelSetsScreen, &cRLevelSetsScreen::Start, &cRLevelSetsScreen::Process> m_LevelSets;
    cRScreenOf<cRPauseScreen, &cRPauseScreen::Build, &cRPauseScreen::Process> m_Pause;
    cRScreenOf<cRRestartScreen, &cRRestartScreen::Build, &cRRestartScreen::Process> m_Restart;
    cRScreenOf<cRFinale, &cRFinale::Build, &cRFinale::Process> m_Finale;
    cRScreenOf<cRCredits, &cRCredits::Start, &cRCredits::Process> m_Credits;
    cRScreenOf<cRBank, &cRBank::Start, &cRBank::Process> m_Bank;
    cRIntroScreen m_Intro;
    cRScreenOf<cREditorOptions, &cREditorOptions::Start, &cREditorOptions::Process> m_EditorOptions;
    cRThumbnailScreen m_Thumbnails;
};
