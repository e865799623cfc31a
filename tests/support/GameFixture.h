#pragma once
// A whole game created on the test device, the tracked blocks it allocates swept when the
// test ends. The device is the recording fake unless the fixture opens another in
// OpenDevice; LoadShipped gives the game the build's data as a player's folder holds it.

#include "game/RGame.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "shell/RMemory.h"
#include "shell/RSound.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

class GameFixture : public GdxFixture
{
protected:
    static void SetUpTestSuite() { RShellInitMaths(); }
    // Fixtures deriving from this one return from their own SetUp when this one skipped the
    // test or failed.
    void SetUp() override
    {
        GdxFixture::SetUp();
        m_Mark = gMemoryStack.m_Mark;
        RShellSetMemoryMark();
        OpenDevice();
        if (IsSkipped() || HasFatalFailure())
            return;
        gSoundSlotCount = 0;
        ASSERT_TRUE(CreateGame());
        m_Game = gGame;
    }
    void TearDown() override
    {
        DeleteGame();
        RShellCloseDat();
        GDX.KillDXWindow();
        RShellFreeToMark();
        gMemoryStack.m_Mark = m_Mark;
        ForgetLoadedPictures();
        GdxFixture::TearDown();
    }

    // The pictures a load registered went with the sweep; the next test, which may load
    // nothing (a screen test starting the editor reads the Starry slot's picture), finds no
    // texture entry or sprite slot naming one.
    static void ForgetLoadedPictures()
    {
        for (cRTexture& entry : TextureList.m_Entries)
            entry.m_Image = nullptr;
        TextureList.m_Count = 0;
        for (cRSpriteRef& reference : gSpriteManager.m_References)
            reference = {};
    }

    virtual void OpenDevice() { StartDevice(); }

    // The main loop's tick, then its render pass.
    static void TickAndDraw()
    {
        gPrintEnabled = 1;
        cRFont::ResetQueue();
        gGame->Tick();
        GDX.Update();
        if (GDX.RenderFrame())
            GDX.Present();
    }

    // The built-in level sets and the shipped archive in the working folder, then Load.
    void LoadShipped()
    {
        CopyBuiltSets();
        ASSERT_TRUE(OpenShippedArchive());
        ASSERT_TRUE(m_Game->Load());
    }

    cRGame* m_Game = nullptr;
    int m_Mark = 0;
};
