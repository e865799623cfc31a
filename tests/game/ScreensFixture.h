#pragma once
// A game without loading for the shell's and the front end's screens: its node list holds
// the border manager, in a folder of its own for the settings it saves, the settings at
// their defaults with every player slot empty, and the sound on the recording fake.

#include "game/RGame.h"

#include "platform/input/Input.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RString.h"
#include "tests/game/BorderTestSupport.h"
#include "tests/shell/SoundTestSupport.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

class ScreensFixture : public FakeSoundTest
{
protected:
    // The game's tracked blocks go when the test ends.
    TrackedMemory m_Memory;

    void SetUp() override
    {
        FakeSoundTest::SetUp();
        RShellInitMaths();
        m_Before = std::filesystem::current_path();
        char pattern[] = "/tmp/qx-screens-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::current_path(m_Folder);
        m_SavedConfig = gConfig;
        SetConfigDefaults(&gConfig);
        ASSERT_TRUE(CreateGame());
        m_Game = gGame;
        m_Game->m_PlayerManager.m_ProgressTable.Init();
        m_Game->m_BodList.Add(&m_Game->m_BorderManager);
        m_Game->m_BorderManager.Init();
        for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
            gConfig.m_Players[slot].Reset(slot);
        ClearKeys();
    }
    void TearDown() override
    {
        ClearKeys();
        for (auto& [slot, saved] : m_SavedSlots)
            gSpriteManager.m_References[slot] = saved;
        // The sprites a screen left (the new player's creatures) name their owners in the
        // game deleted here; the next test's pool starts empty.
        gSpriteManager.Init();
        DeleteGame();
        gConfig = m_SavedConfig;
        std::filesystem::current_path(m_Before);
        std::filesystem::remove_all(m_Folder);
        FakeSoundTest::TearDown();
    }

    static void ClearKeys()
    {
        memset(gKeyCurrent, 0, sizeof gKeyCurrent);
        RShellGetKey(true);
    }

    // One world update as the game's tick runs it: the nodes, then the screens.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; i++)
        {
            m_Game->m_BodList.ProcessAll();
            m_Game->m_Screen.Process();
        }
    }

    void AddPlayer(int slot, const char* name)
    {
        cRPlayer& player = gConfig.m_Players[slot];
        player.m_InUse = 1;
        Rstrlcpy(player.m_Name, sizeof player.m_Name, name);
    }

    // What a finished text entry leaves on a name box.
    static void Type(cRBorder* box, const char* text)
    {
        Rstrlcpy(box->m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, text);
        box->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
        box->m_BorderFlags |= RBORDER_TEXT_FINISHED;
    }

    // Texts and the given sprite slots take sizes, as the shipped fonts and pictures give
    // them, so that a border can be pointed at and its tooltip measured; the game's own
    // host stays.
    void GiveBordersSizes(std::initializer_list<int> slots)
    {
        cRBorderManager& borders = m_Game->m_BorderManager;
        cRBorderHost* host = borders.m_Host;
        m_Metrics.Attach(borders);
        borders.SetHost(host);
        for (int slot : slots)
        {
            m_SavedSlots.emplace_back(slot, gSpriteManager.m_References[slot]);
            m_Textures.push_back(std::make_unique<cRTexture>());
            m_Textures.back()->m_Width = m_Textures.back()->m_Height = 128;
            gSpriteManager.m_References[slot] = {m_Textures.back().get(), 0.5f, 0.5f, 0.5f, 0.5f};
        }
    }

    // Where the mouse puts the pointer, which the screen follows each tick.
    void MovePointer(float x, float y)
    {
        cRMouseState& mouse = m_Game->m_MousePoll[0].m_State;
        mouse.m_X = m_Game->m_Screen.m_Pointer.m_X = x;
        mouse.m_Y = m_Game->m_Screen.m_Pointer.m_Y = y;
    }

    // A player rests the pointer on a border: its tooltip shows, inside the screen, and goes.
    void ExpectToolTipWhileResting(cRBorder* owner, const char* text)
    {
        m_Game->m_Screen.m_Pointer.Show(true, true);
        ExpectToolTipOnRest(
            owner, text, [this](float x, float y) { MovePointer(x, y); }, [this](int ticks) { Tick(ticks); });
    }

    cRGame* m_Game = nullptr;
    FakeBorderHost m_Metrics;
    std::vector<std::pair<int, cRSpriteRef>> m_SavedSlots;
    std::vector<std::unique_ptr<cRTexture>> m_Textures;
    cConfig m_SavedConfig;
    std::filesystem::path m_Before, m_Folder;
};
