#pragma once
// A game without loading whose border manager runs on the fake border host (10 × size
// pixels a character), the sound on the recording fake, one player in slot 0 and the play
// screen pointing at the game's grid and screen. A tick is the border walk, then whatever
// the test runs of the screens.

#include "game/RGame.h"
#include "shell/Config.h"
#include "tests/game/BorderTestSupport.h"
#include "tests/shell/SoundTestSupport.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

class HudTest : public FakeSoundTest
{
protected:
    // The game's tracked blocks go when the test ends.
    TrackedMemory m_Memory;

    void SetUp() override
    {
        FakeSoundTest::SetUp();
        RShellInitMaths();
        m_SavedConfig = gConfig;
        SetConfigDefaults(&gConfig);
        for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
            gConfig.m_Players[slot].Reset(slot);
        gConfig.m_Players[0].m_InUse = 1;
        ASSERT_TRUE(CreateGame());
        m_Game = gGame;
        m_Game->m_PlayerManager.m_ProgressTable.Init();
        cRBorderManager& borders = m_Game->m_BorderManager;
        m_Host.Attach(borders);
        m_Host.m_List.Add(&borders);
        borders.Init();
        gInputSlots[0].m_PointerX = 320.0f;
        gInputSlots[0].m_PointerY = 240.0f;
        m_Play = &m_Game->m_PlayScreen;
        m_Play->m_Screen = &m_Game->m_Screen;
        m_Play->m_Level = &m_Game->m_Level;
        m_Game->m_LevelSet.m_CurrentSet = 1;
    }

    void TearDown() override
    {
        DeleteGame();
        gConfig = m_SavedConfig;
        FakeSoundTest::TearDown();
    }

    cRPlayer& Player() { return gConfig.m_Players[0]; }

    // The borders' tick.
    void TickBorders(int count = 1)
    {
        for (int i = 0; i < count; i++)
        {
            m_Host.m_Tick++;
            m_Host.m_List.ProcessAll();
        }
    }

    // The borders, then the screen state machine.
    void TickScreens(int count = 1)
    {
        for (int i = 0; i < count; i++)
        {
            TickBorders();
            m_Game->m_Screen.Process();
        }
    }

    // A player rests the pointer on a border: its tooltip shows, inside the screen, and goes.
    void ExpectToolTipWhileResting(const cRBorder* owner, const char* text)
    {
        ExpectToolTipOnRest(
            owner, text,
            [this](float x, float y) {
                m_Host.m_Input.m_PointerX = x;
                m_Host.m_Input.m_PointerY = y;
            },
            [this](int ticks) { TickBorders(ticks); });
    }

    // A key pressed for one tick, as the borders read it.
    void Press(int key) { m_Host.m_Input.m_Key = key; }

    bool Shown(const cRBorder* border) const { return border && !(border->m_BorderFlags & RBORDER_HIDDEN); }

    FakeBorderHost m_Host;
    cRGame* m_Game = nullptr;
    cRPlayScreen* m_Play = nullptr;
    cConfig m_SavedConfig;
};
