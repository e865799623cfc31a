// The game's render through the renderer's frame on the recording fake device: the frames
// held off after loading neither draw nor present, the next one reaches the device.

#include "game/RGame.h"
#include "game/RRenderPort.h"
#include "gdx/GView.h"
#include "gdx/RSprite.h"
#include "shell/RCamera.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/gdx/ObjectTestSupport.h"

#include <memory>

namespace
{
    class RenderGdxTest : public GdxFixture
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            GdxFixture::SetUp();
            gSpriteManager.Init();
            StartDevice();
            ASSERT_TRUE(CreateGame());
            GDX.m_Imports.RenderGame = RenderGameThroughGdx;
        }
        void TearDown() override
        {
            DeleteGame();
            GdxFixture::TearDown();
            m_Memory.reset();
        }

        std::unique_ptr<TrackedMemory> m_Memory = std::make_unique<TrackedMemory>();
    };
}

TEST_F(RenderGdxTest, AFrameAfterTheHoldOffIsDrawnAndPresented)
{
    cRTexture texture = MakeTexture("Cube.tga");
    cRObject cube;
    BuildCube(cube, &texture);
    cube.GroupFacesByTexture();
    GDX.UploadObject(&cube);
    ASSERT_TRUE(cube.IsUploaded());

    // The camera at the origin looks along +z at the cube 10 units ahead.
    cRCamera camera = {};
    camera.m_Matrix.SetIdentity();
    camera.m_View.SetRigidInverse(camera.m_Matrix);
    camera.m_FieldOfView = 50.0f;
    gGame->m_Views[0].SetCamera(&camera);
    gGame->m_Views[1].SetCamera(&camera);
    gGame->m_Views[1].m_Priority = 1;
    cRBodMatrix node;
    node.SetObject(&cube);
    node.m_Matrix.m[14] = 10.0f;
    gGame->m_BodList.Add(&node);
    gGame->m_RenderHoldOff = RGAME_RENDER_HOLD_OFF;

    struct
    {
        bool m_Drawn;
        int m_Presents;
    } frames[] = {{false, 0}, {false, 0}, {true, 1}, {true, 1}};
    for (const auto& f : frames)
    {
        m_Fake->ClearCounts();
        // As the main loop does: present only what was drawn.
        bool drawn = GDX.RenderFrame();
        if (drawn)
            GDX.Present();
        EXPECT_EQ(drawn, f.m_Drawn);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], f.m_Presents);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_DRAWINDEXEDPRIMITIVE] > 0, f.m_Drawn);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_BEGINSCENE], 1);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_ENDSCENE], 1);
    }
    // The frame ends on view 0.
    EXPECT_EQ(GDX.m_CurrentView, &gGame->m_Views[0]);
    EXPECT_EQ(GDX.m_SceneNesting, 0);
    gGame->m_BodList.Remove(&node);
}

TEST_F(RenderGdxTest, BeforeTheViewsHaveCamerasAFrameIsStillClearedAndPresented)
{
    // The start-up loader has not given any view a camera yet.
    m_Fake->ClearCounts();
    ASSERT_TRUE(GDX.RenderFrame());
    GDX.Present();
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 1);
    EXPECT_GE(m_Fake->m_Calls[DXCALL_CLEAR], 1);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_DRAWINDEXEDPRIMITIVE], 0);
}
