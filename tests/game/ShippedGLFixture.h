#pragma once
// The game on the real GL device after a full load on the shipped data, ticked as the main
// loop ticks it, its frame read back whole.

#include "core/RMainLoop.h"
#include "game/RRenderPort.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <vector>

class ShippedGLFixture : public GameFixture
{
protected:
    void OpenDevice() override { OpenGLWindow(); }
    void SetUp() override
    {
        GameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LoadShipped());
        GDX.LoadAllTextures();
        m_Game->AfterLoad();
        gConfig.m_MotionBlur = 0;
    }
    void TearDown() override
    {
        // The sprites the screens left (the previews' glows, the credits' sparks) name
        // their owners in the game that is deleted; the next test's pool starts empty.
        gSpriteManager.Init();
        gPrintEnabled = 0;
        GameFixture::TearDown();
        WinDestroyWindow(GDX.m_Window);
    }

    // Ticks as the main loop runs them, each one drawn.
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; i++)
        {
            cRFont::ResetQueue();
            gPrintEnabled = 1;
            m_Game->Tick();
        }
    }

    // The frame of the last tick (B, G, R, A, rows from the top).
    void ReadFrame(std::vector<uint8_t>& pixels)
    {
        GDX.BeginScene();
        m_Game->m_RenderHoldOff = 0;
        EXPECT_TRUE(m_Game->Render(gRenderPort));
        GDX.EndScene();
        m_Width = GDX.m_Width;
        m_Height = GDX.m_Height;
        pixels.assign((size_t)m_Width * m_Height * 4, 0);
        EXPECT_EQ(GDX.m_Device->ReadBackBuffer(0, 0, m_Width, m_Height, pixels.data()), DX_OK);
    }

    int m_Width = 0, m_Height = 0;
};
