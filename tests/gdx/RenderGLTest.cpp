// The renderer on the real GL device: a hidden main window, a pooled buffer, blend modes
// through the caches, and the pixels read back.

#include "tests/gdx/GdxFixture.h"

#include <cstdlib>

namespace
{
    const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    class RenderGLTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            OpenGLWindow();
            if (IsSkipped() || HasFatalFailure())
                return;
            cD3DDevice* d = GDX.m_Device;
            for (int t = DXTS_WORLD; t <= DXTS_PROJECTION; t++)
                d->SetTransform(t, IDENTITY);
            // Colour and alpha both from the vertex (the stage has no picture).
            GDX.SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
            GDX.SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
            GDX.SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
            d->SetVertexShader(GDX_VERTEX_FORMAT);
            m_Triangle = GDX.m_VertexBuffers.Acquire(3, GDX_VERTEX_FORMAT, false);
            d->SetStreamSource(0, m_Triangle->m_Buffer, m_Triangle->m_Stride);
        }
        void TearDown() override
        {
            GdxFixture::TearDown();
            // SDL video stays up so the GL driver is not unloaded before the leak check.
            WinDestroyWindow(GDX.m_Window);
        }
        // The top-left quarter of the screen, wound anticlockwise (clockwise faces are culled).
        void DrawCorner(uint32_t colour, bool clockwise = false)
        {
            void* data;
            ASSERT_EQ(m_Triangle->Lock(&data), DX_OK);
            cGDXVertex* v = static_cast<cGDXVertex*>(data);
            v[0] = {-1, 1, 0.5f, colour, 0, 0};
            v[1] = {-1, 0, 0.5f, colour, 0, 1};
            v[2] = {0, 1, 0.5f, colour, 1, 0};
            if (clockwise)
                std::swap(v[1], v[2]);
            ASSERT_EQ(m_Triangle->Unlock(), DX_OK);
            ASSERT_EQ(GDX.m_Device->DrawPrimitive(DXPT_TRIANGLELIST, 0, 1), DX_OK);
        }
        void ExpectPixel(int x, int y, uint32_t argb, int tolerance = 0)
        {
            uint8_t got[4];
            ASSERT_EQ(GDX.m_Device->ReadBackBuffer(x, y, 1, 1, got), DX_OK);
            for (int c = 0; c < 4; c++)
            {
                int want = (argb >> (8 * c)) & 0xFF;
                EXPECT_LE(abs(got[c] - want), tolerance) << "byte " << c << " (B, G, R, A) at " << x << ", " << y;
            }
        }
        cDXVertexBuffer* m_Triangle = nullptr;
    };
}

TEST_F(RenderGLTest, ClearsDrawsInTwoBlendModesAndReadsBack)
{
    EXPECT_EQ(GDX.m_Width, 640);
    cD3DDevice* d = GDX.m_Device;
    ASSERT_EQ(d->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0), DX_OK);
    ExpectPixel(10, 10, 0xFF202020);

    GDX.SetBlendMode(0);
    DrawCorner(0xFFFF0000);
    ExpectPixel(10, 10, 0xFFFF0000);

    // Additive: red + green.
    GDX.SetBlendMode(7);
    DrawCorner(0xFF00FF00);
    ExpectPixel(10, 10, 0xFFFFFF00);

    // Alpha blend: half of blue over yellow.
    GDX.SetBlendMode(1);
    DrawCorner(0x800000FF);
    ExpectPixel(10, 10, 0xBF7F7F80, 2);

    // Outside the corner the clear colour stays, and the picture survives Present.
    ExpectPixel(600, 400, 0xFF202020);
    ASSERT_EQ(d->Present(), DX_OK);
    ExpectPixel(10, 10, 0xBF7F7F80, 2);
    ExpectPixel(600, 400, 0xFF202020);
}

TEST_F(RenderGLTest, ClockwiseFacesAreCulledAndAlphaBelowOneIsTestedAway)
{
    cD3DDevice* d = GDX.m_Device;
    d->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    GDX.SetBlendMode(0);
    DrawCorner(0xFFFFFFFF, true);
    ExpectPixel(10, 10, 0xFF000000);
    // The start states test alpha against 1: an alpha of 0 draws nothing.
    DrawCorner(0x00FFFFFF);
    ExpectPixel(10, 10, 0xFF000000);
    DrawCorner(0x01FFFFFF);
    ExpectPixel(10, 10, 0x01FFFFFF);
    GDX.SetCullMode(0);
    DrawCorner(0xFF00FF00, true);
    ExpectPixel(10, 10, 0xFF00FF00);
}
