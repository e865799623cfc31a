// The frame, the views and the render texture on the fake device.

#include "gdx/GView.h"
#include "gdx/RSprite.h"
#include "shell/RCamera.h"
#include "shell/RMemory.h"
#include "shell/RPictureReaders.h"
#include "tests/gdx/GdxFixture.h"

#include <string>

namespace
{
    class FrameTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            TextureList.Init(GDX_TEXTURE_MAX);
            gSpriteManager.Init();
            // The base SetUp has just put the defaults into gConfig, so the window choice has to
            // come after it, and before StartDevice creates the device.
            gConfig.m_FullScreen = 0;
            gConfig.m_WindowSize = 0;   // 640 × 480
            StartDevice();
            GDX.LoadAllTextures();
            m_Camera.m_Matrix.SetIdentity();
            // Elements 12 to 14 hold the position, so the camera stands 3 up the y axis. m_View is
            // the inverse and has to be set again whenever m_Matrix changes.
            m_Camera.m_Matrix.m[13] = 3.0f;
            m_Camera.m_View.SetRigidInverse(m_Camera.m_Matrix);
            m_Camera.m_FieldOfView = 50.0f;
        }
        cRCamera m_Camera = {};
    };
}

// Sides come down to a power of two: 800 × 600 gives 512 × 512, and 768 rows give 512. Rounding is
// not the whole rule, as the 640 × 480 window keeps 512 rows although 480 alone would round to
// 256. The small texture is 128 square whatever the screen.
TEST_F(FrameTest, TheRenderTextureSizeFollowsTheScreen)
{
    struct
    {
        bool m_FullScreen;
        int32_t m_Width, m_Height;   // the full-screen mode
        int m_WindowSize;
        bool m_Small;
        int m_TextureWidth, m_TextureHeight;
    } cases[] = {
        {true, 800, 600, 0, false, 512, 512},  {true, 1024, 768, 0, false, 1024, 512},
        {false, 0, 0, 0, false, 512, 512},     {false, 0, 0, 2, false, 1024, 512},
        {true, 1024, 768, 0, true, 128, 128},  {false, 0, 0, 1, true, 128, 128},
    };
    for (const auto& c : cases)
    {
        gConfig.m_FullScreen = c.m_FullScreen;
        // With a single mode in the list and choice 0, the case's own size is the full-screen mode
        // in force. Windowed cases leave it at 0 × 0 and go by m_WindowSize.
        gConfig.m_FullScreenCount = 1;
        gConfig.m_FullScreenChoice = 0;
        gConfig.m_FullScreenModes[0] = {c.m_Width, c.m_Height, 1};
        gConfig.m_WindowSize = c.m_WindowSize;
        GDX.m_SmallRenderTexture = c.m_Small;
        GDX.BeginRenderTexture(false);
        ASSERT_NE(GDX.m_RenderTexture, nullptr);
        EXPECT_EQ(GDX.m_RenderWidth, c.m_TextureWidth) << c.m_Width << "x" << c.m_Height << " small " << c.m_Small;
        EXPECT_EQ(GDX.m_RenderHeight, c.m_TextureHeight);
        EXPECT_EQ(m_Fake->m_Target, GDX.m_RenderSurface);
        EXPECT_EQ(m_Fake->m_Viewport.m_Width, uint32_t(c.m_TextureWidth));
        GDX.ComposeRenderTexture();
        EXPECT_EQ(m_Fake->m_Target, &m_Fake->m_BackBuffer);
        // Dropped in every case, so that the next one makes its texture from the new settings and
        // the live counts after the loop can come to zero.
        GDX.DropRenderTexture();
        EXPECT_EQ(GDX.m_RenderTexture, nullptr);
    }
    EXPECT_EQ(m_Fake->m_LiveTextures, 0);
    EXPECT_EQ(m_Fake->m_LiveDepthSurfaces, 0);
}

// The limit is in pixels. From 512 the sides go 256, 128 and so on down to 1, ten tries in all, so
// a limit of 1 still yields a 1 × 1 texture and a limit of 0 ends with none. The limits fall from
// case to case, so no case expects the size to grow again.
TEST_F(FrameTest, ShortOfVideoMemoryTheRenderTextureHalvesAndStaysHalved)
{
    struct
    {
        uint32_t m_Limit;
        int m_Size;   // 0: none can be made
    } cases[] = {{512 * 512, 512}, {256 * 256, 256}, {1, 1}, {0, 0}};
    for (const auto& c : cases)
    {
        LogCapture log;
        m_Fake->m_RenderTargetPixelLimit = c.m_Limit;
        m_Fake->ClearCounts();
        GDX.BeginRenderTexture(false);
        EXPECT_EQ(GDX.m_RenderTexture != nullptr, c.m_Size != 0) << c.m_Limit;
        EXPECT_LE(m_Fake->m_Calls[DXCALL_CREATETEXTURE], 11) << "one try per halving";
        if (c.m_Size)
        {
            EXPECT_EQ(GDX.m_RenderWidth, c.m_Size);
            EXPECT_EQ(GDX.m_RenderHeight, c.m_Size);
            EXPECT_NE(log.Text().find("Render Texture " + std::to_string(c.m_Size) + " " + std::to_string(c.m_Size)),
                      std::string::npos);
        }
        else
        {
            EXPECT_FALSE(GDX.m_RenderActive);
            EXPECT_NE(log.Text().find("Render Texture cannot be made"), std::string::npos);
        }
        // Also reached when no texture could be made, so dropping has to cope with having nothing
        // to drop.
        GDX.DropRenderTexture();
    }
}

// Two things can go wrong around the render texture: its depth surface may fail, which must leave
// the back buffer selected, or it may be released while the device still holds it. Direct3D resets
// a device only once its default pool resources are gone, so a forgotten binding would block the
// reset.
TEST_F(FrameTest, ARenderTextureReleasedWhileInUseIsTakenOffFirst)
{
    m_Fake->m_FailDepthSurfaces = true;
    GDX.BeginRenderTexture(false);
    EXPECT_EQ(GDX.m_RenderTexture, nullptr) << "no depth surface: not selected";
    EXPECT_EQ(m_Fake->m_Target, &m_Fake->m_BackBuffer);
    m_Fake->m_FailDepthSurfaces = false;

    GDX.BeginRenderTexture(false);
    ASSERT_TRUE(GDX.m_RenderActive);
    GDX.ComposeRenderTexture();
    // Now the texture is both the render target and bound at stage 0, the hardest state to release
    // from: both uses have to be undone.
    GDX.BeginRenderTexture(false);   // the next frame
    ASSERT_EQ(m_Fake->m_Textures[0], GDX.m_RenderTexture) << "bound by the composition";
    GDX.ReleaseRenderTargets();
    EXPECT_EQ(m_Fake->m_Target, &m_Fake->m_BackBuffer);
    EXPECT_EQ(m_Fake->m_Depth, &m_Fake->m_BackDepth);
    EXPECT_EQ(m_Fake->m_Textures[0], nullptr);
    EXPECT_FALSE(GDX.m_RenderActive);
    EXPECT_EQ(m_Fake->m_LiveTextures, 0);
    EXPECT_EQ(m_Fake->m_BackBuffer.m_References, 1u) << "the saved target given back";
    EXPECT_EQ(m_Fake->m_DefaultPoolTextures, 0) << "nothing left to stop a reset";
}

// The opacity sits in the alpha byte of each fan vertex over white: mode 1 gives 86 = 0x56, so
// 0x56FFFFFF, and modes 0 and 2 are opaque. The fan is filled in BeginRenderTexture, so the mode
// has to be set before that call.
TEST_F(FrameTest, TheFanCarriesTheOpacityOfItsMode)
{
    struct
    {
        int m_Mode;
        uint32_t m_Alpha;
    } cases[] = {{0, 255}, {1, 86}, {2, 255}, {3, 7}};
    for (const auto& c : cases)
    {
        gConfig.m_MotionBlurOpacity = c.m_Mode;
        GDX.BeginRenderTexture(true);
        ASSERT_NE(GDX.m_Fan, nullptr);
        EXPECT_FALSE(GDX.m_RenderActive) << "prepared only";
        const cGDXVertex* v = reinterpret_cast<const cGDXVertex*>(GDX.m_Fan->m_Buffer->m_Data);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(v[i].m_Colour, c.m_Alpha << 24 | 0xFFFFFF) << "mode " << c.m_Mode;
        // The fifth vertex lies halfway across the 640 wide screen, and halfway across the texture
        // with it.
        EXPECT_EQ(v[4].x, 320.0f);
        EXPECT_EQ(v[4].u, 0.5f);
        GDX.DropRenderTexture();
    }
}

// Switching on takes the lock, and a second switch-on is refused while it is held, even from the
// same owner, as the last step shows. Switching off releases it whatever name is given.
TEST_F(FrameTest, TheMotionBlurLockHasOneOwner)
{
    struct
    {
        bool m_On;
        const char* m_Owner;
        bool m_Refused;
    } steps[] = {{true, "A", false}, {true, "B", true}, {false, "", false}, {true, "B", false}, {true, "B", true}};
    for (const auto& s : steps)
    {
        LogCapture log;
        // Serves as a marker: an accepted call puts the opacity back to 0, a refused one leaves
        // this 1 standing.
        gConfig.m_MotionBlurOpacity = 1;
        GDX.SetMotionBlur(s.m_On, s.m_Owner);
        bool refused = log.Text().find("Attempt to alter locked Motion Blur Flag. New B    Old ") != std::string::npos;
        EXPECT_EQ(refused, s.m_Refused) << s.m_On << " " << s.m_Owner;
        EXPECT_EQ(gConfig.m_MotionBlurOpacity, s.m_Refused ? 1 : 0);
        EXPECT_EQ(gConfig.m_MotionBlur, s.m_On ? 1 : 0);
        EXPECT_EQ((gConfig.m_Options & ROPTION_MOTIONBLUR) != 0, s.m_On);
    }
    LogCapture log;
    // The steps above end with B holding the lock, so it is released first; then A takes it and
    // the message has to name A as the holder.
    GDX.SetMotionBlur(false, "");
    GDX.SetMotionBlur(true, "A");
    GDX.SetMotionBlur(true, "B");
    EXPECT_NE(log.Text().find("Attempt to alter locked Motion Blur Flag. New B    Old A"), std::string::npos);
}

// Priority 9 comes first with views 3 and 6, then 5 with 1, 2 and 5, then 0 with 0 and 7; equal
// priorities keep their index order. View 4 never gets a camera, which is what makes it inactive.
TEST_F(FrameTest, ViewsAreDrawnByFallingPriorityThenByNumber)
{
    cRView views[RVIEW_MAX];
    const int priorities[RVIEW_MAX] = {0, 5, 5, 9, 1, 5, 9, 0};
    for (int i = 0; i < RVIEW_MAX; i++)
    {
        views[i].m_Priority = priorities[i];
        if (i != 4)
            views[i].SetCamera(&m_Camera);
    }
    cRView* order[RVIEW_MAX];
    int n = RViewDrawingOrder(views, RVIEW_MAX, order);
    const int expected[] = {3, 6, 1, 2, 5, 0, 7};
    ASSERT_EQ(n, 7) << "the inactive view is left out";
    for (int i = 0; i < n; i++)
        EXPECT_EQ(order[i] - views, expected[i]) << "place " << i;
}

// The view starts at 0.5 × 800 = 400 and is 400 wide. Mirroring negates the y column of the
// renderer's copy of the camera and turns the depth comparison round.
TEST_F(FrameTest, AViewSetsItsViewportProjectionCameraAndDepthTest)
{
    GDX.m_Present.m_BackBufferWidth = 800;
    GDX.m_Present.m_BackBufferHeight = 600;
    m_Fake->m_BackBuffer.m_Desc.m_Width = 800;
    struct
    {
        bool m_Mirrored;
        uint32_t m_DepthTest;
        float m_Sign;
    } cases[] = {{false, DXCMP_LESSEQUAL, 1.0f}, {true, DXCMP_GREATER, -1.0f}};
    for (const auto& c : cases)
    {
        cRView view;
        view.SetCamera(&m_Camera);
        view.m_X = 0.5f;
        view.m_Width = 0.5f;
        view.m_ClearDepth = 1;
        if (c.m_Mirrored)
            view.m_Flags |= RVIEW_MIRRORED;
        m_Fake->ClearCounts();
        GDX.BeginView(&view, false);
        EXPECT_EQ(m_Fake->m_Viewport.m_X, 400u);
        EXPECT_EQ(m_Fake->m_Viewport.m_Y, 0u);
        EXPECT_EQ(m_Fake->m_Viewport.m_Width, 400u);
        EXPECT_EQ(m_Fake->m_Viewport.m_Height, 600u);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZFUNC], c.m_DepthTest);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZENABLE], 1u);
        EXPECT_EQ(GDX.m_CameraMatrix.m[5], c.m_Sign) << "the camera's second column";
        EXPECT_EQ(GDX.m_CameraMatrix.m[13], 3.0f * c.m_Sign);
        // The inverse undoes the (mirrored) camera.
        EXPECT_NEAR(GDX.m_InverseCameraMatrix.m[13], -3.0f, 1e-6f);
        EXPECT_FLOAT_EQ(GDX.m_FieldOfView, 50.0f * 0.017453292f);
        EXPECT_FLOAT_EQ(m_Fake->m_Transforms[DXTS_PROJECTION][5], 1.0f / tanf(GDX.m_FieldOfView / 2));
        // The aspect stays 4:3 although this viewport is 400 × 600: the projection does not follow
        // the view's own shape.
        EXPECT_FLOAT_EQ(m_Fake->m_Transforms[DXTS_PROJECTION][0], 1.0f / tanf(GDX.m_FieldOfView / 2) / 1.3333334f);
        // The eye at (0, ±3, 0) goes to the origin.
        EXPECT_NEAR(m_Fake->m_Transforms[DXTS_VIEW][13], -3.0f, 1e-6f);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_CLEAR], 1) << "clear depth";
        EXPECT_EQ(GDX.m_CurrentView, &view);
    }
    EXPECT_EQ(m_Camera.m_Matrix.m[5], 1.0f) << "the camera itself stays";
}

// Only the outermost pair reaches the device; the inner Begin and End are just logged. Holding
// back the present skips that one call, while the game is still rendered inside its scene.
TEST_F(FrameTest, SceneBracketsNestWithAWordAndPresentCanBeHeldBack)
{
    LogCapture log;
    GDX.BeginScene();
    GDX.BeginScene();
    GDX.EndScene();
    EXPECT_EQ(m_Fake->m_InScene, 1);
    GDX.EndScene();
    EXPECT_EQ(m_Fake->m_InScene, 0);
    std::string text = log.Text();
    EXPECT_NE(text.find("***Begin Scene Error***\n"), std::string::npos);
    EXPECT_NE(text.find("***End Scene Error***\n"), std::string::npos);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_BEGINSCENE], 1);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_ENDSCENE], 1);

    // Static, so that the lambda can count without a capture.
    static int renders;
    renders = 0;
    GDX.m_Imports.RenderGame = [] {
        renders++;
        return true;
    };
    struct
    {
        uint8_t m_Suppress;
        int m_Presents;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases)
    {
        m_Fake->ClearCounts();
        GDX.m_SuppressPresent = c.m_Suppress;
        EXPECT_TRUE(GDX.RenderFrame());
        GDX.Present();
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], c.m_Presents);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_BEGINSCENE], 1);
    }
    EXPECT_EQ(renders, 2);
}

// Motion blur lays a translucent new picture over the old one, so the colour target must survive
// the clear and only the depth is wiped. The newest history entry holds the clear's flags and
// colour.
TEST_F(FrameTest, WithMotionBlurTheFrameClearKeepsThePicture)
{
    struct
    {
        uint8_t m_Blur;
        uint32_t m_Flags;
    } cases[] = {{0, DXCLEAR_TARGET | DXCLEAR_ZBUFFER}, {1, DXCLEAR_ZBUFFER}};
    for (const auto& c : cases)
    {
        gConfig.m_MotionBlur = c.m_Blur;
        m_Fake->ClearCounts();
        GDX.ClearFrame();
        ASSERT_EQ(m_Fake->m_Calls[DXCALL_CLEAR], 1);
        EXPECT_EQ(m_Fake->m_History[m_Fake->m_HistoryCount - 1].m_A, c.m_Flags);
        EXPECT_EQ(m_Fake->m_History[m_Fake->m_HistoryCount - 1].m_B, uint32_t(GDX_CLEAR_COLOUR));
    }
}

// Without a render texture the grab only logs and writes no file. The Data folder is not made by
// the test, so the grab has to create it. Nothing is drawn after BeginRenderTexture, so the pixel
// shows that selecting the texture also clears it.
TEST_F(FrameTest, AGrabSavesTheRenderTexture)
{
    LogCapture log;
    GDX.GrabBackBuffer("Data/Thumb.bmp");
    EXPECT_NE(log.Text().find("Screen Grab from 0 Surface."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Data/Thumb.bmp"));

    GDX.m_SmallRenderTexture = 1;
    GDX.BeginRenderTexture(false);
    GDX.GrabBackBuffer("Data/Thumb.bmp");
    cRTga* grabbed = RShellLoadBmp("Data/Thumb.bmp");
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(grabbed->Width(), 128);
    EXPECT_EQ(grabbed->Height(), 128);
    EXPECT_EQ(grabbed->GetPixel(5, 5), 0xFF000100u) << "the clear colour, opaque";
    RShellFree(grabbed);
}

// The result is the largest power of two not above the number, so 511 drops to 256 while 512
// stays; zero and negative numbers give 0.
TEST_F(FrameTest, RoundDownPow2)
{
    const int cases[][2] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {511, 256}, {512, 512}, {768, 512}, {1024, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(cGDX::RoundDownPow2(c[0]), c[1]) << c[0];
}

// The fixture wrote the shader's text before the device started, so the shader is in use here. The
// tint then goes into constant 0, which the shader multiplies in; index 1 is its green.
TEST_F(FrameTest, TheTestShaderSelectsTheTintPath)
{
    EXPECT_TRUE(GDX.m_PixelShaders);
    EXPECT_NE(m_Fake->m_PixelShader, 0u);
    m_Fake->ClearCounts();
    GDX.SetTint(cRColour(0.5f, 0.25f, 1.0f, 1.0f), false);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_SETPIXELSHADERCONSTANT], 1);
    EXPECT_EQ(m_Fake->m_PixelConstants[0][1], 0.25f);

    // Without the shader's text the tint goes through the vertex colours.
    std::filesystem::remove("Source/PixelShaderTest.txt");
    // The text is looked for again here, so removing the file is enough to switch the shader path
    // off.
    GDX.ApplyInitialStates();
    EXPECT_FALSE(GDX.m_PixelShaders);
}
