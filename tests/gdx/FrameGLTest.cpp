// A whole frame on the real GL device: two views side by side, each a textured quad from
// a picture file through the texture table, read back from the back buffer.

#include "gdx/GView.h"
#include "gdx/RSprite.h"
#include "shell/RCamera.h"
#include "shell/RMemory.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/shell/PictureFixtures.h"

namespace
{
    // These stand at namespace scope because RenderTwoViews is handed to the renderer as a plain
    // function without arguments; SetUp fills them again for each test.
    cRView gViews[2];
    cRCamera gCamera;
    cDXVertexBuffer* gQuad;
    cRTexture* gPictures[2];

    // Each view: its picture on a quad that fills it, 10 in front of the camera.
    bool RenderTwoViews()
    {
        for (int i = 0; i < 2; i++)
        {
            GDX.BeginView(&gViews[i], false);
            GDX.SetCullMode(0);
            GDX.SetBlendMode(0);
            GDX.SetTexture(gPictures[i], false);
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            GDX.m_Device->SetTransform(DXTS_WORLD, identity);
            GDX.m_Device->SetVertexShader(GDX_VERTEX_FORMAT);
            GDX.m_Device->SetStreamSource(0, gQuad->m_Buffer, sizeof(cGDXVertex));
            GDX.m_Device->DrawPrimitive(DXPT_TRIANGLELIST, 0, 2);
        }
        return true;
    }

    class FrameGLTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            OpenGLWindow();
            // ASSERT and GTEST_SKIP return only from the function they stand in, so a skip or
            // failure inside OpenGLWindow has to be caught here before the device is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            TextureList.Init(GDX_TEXTURE_MAX);
            gSpriteManager.Init();
            // Top half red over blue, and green over white (rows stored from the bottom).
            WritePicture("Sprites/Left.tga", 0xFF0000FF, 0xFFFF0000);
            WritePicture("Sprites/Right.tga", 0xFFFFFFFF, 0xFF00FF00);
            gPictures[0] = TextureList.Add("Sprites/Left.tga", nullptr, RTEXTURE_POINT | RTEXTURE_LEVELS);
            gPictures[1] = TextureList.Add("Sprites/Right.tga", nullptr, RTEXTURE_POINT | RTEXTURE_LEVELS);
            GDX.LoadAllTextures();

            gCamera.m_Matrix.SetIdentity();   // at the origin looking along +z, +y up
            gCamera.m_View.SetRigidInverse(gCamera.m_Matrix);
            gCamera.m_FieldOfView = 50.0f;
            // Position and size are fractions of the screen: at 640 × 480 view 0 takes columns 0
            // to 319 and view 1 columns 320 to 639.
            for (int i = 0; i < 2; i++)
            {
                gViews[i] = cRView();
                gViews[i].SetCamera(&gCamera);
                gViews[i].m_X = 0.5f * i;
                gViews[i].m_Width = 0.5f;
            }
            gQuad = GDX.m_VertexBuffers.Acquire(6, GDX_VERTEX_FORMAT, false);
            void* data;
            gQuad->Lock(&data);
            // v is 0 at the upper edge, y = 20. At 50 degrees only 10 × tan 25° = 4.66 units above
            // and below the centre are seen, so the quad overfills the view and just the picture's
            // middle, around the seam of its halves, shows.
            const cGDXVertex quad[6] = {{-20, 20, 10, 0xFFFFFFFF, 0, 0},  {20, 20, 10, 0xFFFFFFFF, 1, 0},
                                        {-20, -20, 10, 0xFFFFFFFF, 0, 1}, {20, 20, 10, 0xFFFFFFFF, 1, 0},
                                        {20, -20, 10, 0xFFFFFFFF, 1, 1},  {-20, -20, 10, 0xFFFFFFFF, 0, 1}};
            memcpy(data, quad, sizeof quad);
            gQuad->Unlock();
            GDX.m_Imports.RenderGame = RenderTwoViews;
        }
        void TearDown() override
        {
            GdxFixture::TearDown();
            WinDestroyWindow(GDX.m_Window);
        }
        static void WritePicture(const std::string& name, uint32_t bottom, uint32_t top)
        {
            cRTga* t = fixtures::MakeTga(4, 4, 32, [&](int, int y) { return y < 2 ? bottom : top; });
            std::filesystem::create_directories("Sprites");
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the block is freed and the texture table asks for it.
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(t), t->Size());
            RShellFree(t);
        }
        uint32_t Pixel(int x, int y)
        {
            uint32_t argb;
            // EXPECT, since ASSERT cannot be used in a function that returns a value. y counts
            // from the top row.
            EXPECT_EQ(GDX.m_Device->ReadBackBuffer(x, y, 1, 1, reinterpret_cast<uint8_t*>(&argb)), DX_OK);
            return argb;
        }
    };
}

// Columns 160 and 480 are the middles of the views. Row 20 lies about 4.27 units above the centre,
// so v = 0.5 - 4.27 / 40 = 0.39, the second of the picture's four rows.
TEST_F(FrameGLTest, TwoViewsShowTheirPicturesTheRightWayUp)
{
    ASSERT_TRUE(GDX.RenderFrame());
    GDX.Present();
    EXPECT_EQ(GDX.m_SceneNesting, 0);
    EXPECT_EQ(Pixel(160, 20), 0xFFFF0000u) << "left view, top";
    EXPECT_EQ(Pixel(160, 460), 0xFF0000FFu) << "left view, bottom";
    EXPECT_EQ(Pixel(480, 20), 0xFF00FF00u) << "right view, top";
    EXPECT_EQ(Pixel(480, 460), 0xFFFFFFFFu) << "right view, bottom";
}

// An accepted SetMotionBlur puts the opacity back to mode 0, alpha 255, so the composed texture
// covers the back buffer completely. The views are drawn 256 columns wide into the texture and
// stretched to 320.
TEST_F(FrameGLTest, WithMotionBlurAtFullOpacityTheComposedFrameIsACopy)
{
    GDX.SetMotionBlur(true, "Test");
    GDX.m_Imports.RenderGame = [] {
        GDX.BeginRenderTexture(false);
        RenderTwoViews();
        GDX.ComposeRenderTexture();
        return true;
    };
    ASSERT_TRUE(GDX.RenderFrame());
    EXPECT_EQ(GDX.m_RenderWidth, 512);
    EXPECT_EQ(Pixel(160, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(160, 460), 0xFF0000FFu);
    EXPECT_EQ(Pixel(480, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(480, 460), 0xFFFFFFFFu);
    GDX.DropRenderTexture();
}
