#pragma once
// The level editor's tests on the game loaded from the shipped data: the game with its one
// player, and the editor entered on an empty own set. Clicks are the flags a border's click
// leaves; a tick is the editor's step on the input given.

#include "editor/REditor.h"

#include "game/RGame.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RString.h"
#include "tests/game/BorderTestSupport.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

// The game loaded from the shipped data with one player, Tamsin, in slot 0; the settings a
// test changes are put back after it.
class EditorGameFixture : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LoadShipped());
        m_SavedConfig = gConfig;
        cRPlayer& player = gConfig.m_Players[0];
        player.Reset(0);
        player.m_InUse = 1;
        Rstrlcpy(player.m_Name, sizeof(player.m_Name), "Tamsin");
        gConfig.m_CurrentPlayer = 0;
    }
    void TearDown() override
    {
        if (m_Game && m_Game->m_Editor.m_Active)
            Leave();
        gConfig = m_SavedConfig;
        GameFixture::TearDown();
    }

    // The player has seen the editor's welcome and turned its tips off.
    static void SkipWelcomeAndTips(cRPlayer& player)
    {
        player.m_Editor16886 = 1;
        player.m_EditorOption16980 = 0;
    }

    cRPlayer* Player() { return m_Game->m_PlayerManager.GetCurrentPlayer(); }
    cREditor& Editor() { return m_Game->m_Editor; }
    cRLevel& Level() { return m_Game->m_Level; }
    cRLevelSet& Sets() { return m_Game->m_LevelSet; }
    cRScreen& Screen() { return m_Game->m_Screen; }

    // The editor position as the player record keeps it.
    void Position(int set, int level, const char* name)
    {
        cRPlayer& player = *Player();
        player.m_EditorPosition = 1;
        player.m_EditorSet = set;
        player.m_EditorLevel = level;
        Rstrlcpy(player.m_CurrentSet, sizeof(player.m_CurrentSet), name);
    }
    // The editor entered and its first tick, which loads the level.
    void Enter()
    {
        Editor().m_ReturnState = SCREEN_MAIN_MENU;
        Screen().SetState(SCREEN_EDITOR_RUN);
        Editor().Start();
        Step();
    }
    // Stop, and the borders it killed freed as their next tick would.
    void Leave()
    {
        Editor().Stop();
        FreeDying();
    }
    void Step(const cREditorInput& input = {})
    {
        Editor().m_Input = input;
        Editor().Step();
    }
    void Click(cRBorder* border, bool right = false, const cREditorInput& input = {})
    {
        ASSERT_NE(border, nullptr);
        border->m_BorderFlags |= right ? RBORDER_RIGHT_CLICKED : RBORDER_CLICKED;
        Step(input);
    }
    static bool Shown(const cRBorder* border) { return border && !(border->m_BorderFlags & RBORDER_HIDDEN); }
    // A player rests the pointer on a border once the screen has faded in: its tooltip
    // shows, inside the screen, and goes.
    void ExpectToolTipWhileResting(const cRBorder* owner, const char* text)
    {
        for (int i = 0; i < 100 && m_Game->m_BorderManager.m_FadeAlpha != 1.0f; i++)
            m_Game->m_BodList.ProcessAll();
        cRPointer& pointer = Screen().m_Pointer;
        pointer.Show(true, true);
        ExpectToolTipOnRest(
            owner, text,
            [&pointer](float x, float y) {
                pointer.m_X = x;
                pointer.m_Y = y;
            },
            [this](int ticks) {
                for (int i = 0; i < ticks; i++)
                    m_Game->m_BodList.ProcessAll();
            });
    }
    static std::string Text(const cRBorder* border) { return border ? border->m_Text : ""; }

    // An own set of that many empty levels, listed; its header unlocks that many levels.
    void MakeSet(const char* stem, int levels, uint8_t unlocked = 0)
    {
        const std::string path = std::string("Levels/") + stem + ".qzt";
        uint8_t header[RLEVELSET_HEADER_SIZE] = {};
        Rstrlcpy(reinterpret_cast<char*>(header), RLEVELSET_HEADER_NAME_SIZE, stem);
        header[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_OWN;
        header[RLEVELSET_HEADER_UNLOCKED] = unlocked;
        ASSERT_TRUE(RShellSaveFile(path.c_str(), header, sizeof(header), false, false));
        ASSERT_TRUE(Sets().FindSets());
        ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet(stem), false));
        for (int k = 0; k < levels; k++)
        {
            Level().Reset();
            Level().m_CurrentLevel = k;
            ASSERT_TRUE(Level().StoreLevel());
        }
        ASSERT_TRUE(Sets().SaveSet());
    }
    // The borders killed this tick freed, as their next tick would.
    void FreeDying()
    {
        for (cRBorder& border : m_Game->m_BorderManager.m_Borders)
            if (border.m_BorderFlags & RBORDER_DYING)
                border.Free();
    }

    cConfig m_SavedConfig;
};

// The editor entered on an empty own set, "Work", by a player who has seen the welcome and
// turned the tips off.
class EditorFixture : public EditorGameFixture
{
protected:
    void SetUp() override
    {
        EditorGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        cRPlayer& player = gConfig.m_Players[0];
        SkipWelcomeAndTips(player);
        player.m_EditorOption16972 = 1;   // the editor's own sounds
        ASSERT_NO_FATAL_FAILURE(MakeSet("Work", 1));
        Position(Sets().FindLevelSet("Work"), 0, "Work");
        Enter();
    }

    static cREditorInput Ctrl()
    {
        cREditorInput input = {};
        input.m_Ctrl = true;
        return input;
    }
    // An empty level of that size, its squares where the world construction puts them.
    void Size(int width, int depth)
    {
        Level().m_Width = width;
        Level().m_Depth = depth;
        Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    }
    void MarkArea(int x1, int y1, int x2, int y2)
    {
        cRScreen& screen = Screen();
        screen.m_AreaState = SCREEN_AREA_FINISHED;
        screen.m_AreaStartColumn = x1;
        screen.m_AreaStartRow = y1;
        screen.m_AreaEndColumn = x2;
        screen.m_AreaEndRow = y2;
    }
    void Pick(int x, int y)
    {
        Screen().m_Picked = Level().Square(x, y);
        Screen().m_PickedColumn = x;
        Screen().m_PickedRow = y;
    }
};
