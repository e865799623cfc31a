// A lit cube built, uploaded and drawn by the real GL device, and its pixels read back.

#include "tests/gdx/GdxFixture.h"
#include "tests/gdx/ObjectTestSupport.h"

#include <cstdlib>

namespace
{
    class MeshGLTest : public GdxFixture
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            GdxFixture::SetUp();
            OpenGLWindow();
            if (IsSkipped() || HasFatalFailure())
                return;
            // Colour and alpha from the vertex (the stage has no picture).
            GDX.SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
            GDX.SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
            GDX.SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
        }
        void TearDown() override
        {
            GdxFixture::TearDown();
            WinDestroyWindow(GDX.m_Window);
            m_Memory.reset();
        }
        int Brightness(int x, int y)
        {
            uint8_t got[4];
            EXPECT_EQ(GDX.m_Device->ReadBackBuffer(x, y, 1, 1, got), DX_OK);
            return (got[0] + got[1] + got[2]) / 3;
        }
        std::unique_ptr<TrackedMemory> m_Memory = std::make_unique<TrackedMemory>();
    };
}

TEST_F(MeshGLTest, LitCubeShowsThreeShadesOfItsFacesAndCullsTheRest)
{
    cRTexture white = MakeTexture("White.tga");
    cRObject cube;
    BuildCube(cube, &white);
    // Each face lit flat by its outward normal (its winding's normal turned round) from a
    // light above, to the right and in front.
    cube.ComputeNormals();
    cRVector light = {0.3f, 0.8f, 0.5f};
    light.Normalise();
    float shade[6];
    for (int f = 0; f < 6; f++)
    {
        float lit = -cube.m_FaceNormals[f * 2].Dot(light);
        shade[f] = 0.1f + 0.9f * (lit > 0 ? lit : 0);
        for (int k = 0; k < 4; k++)
        {
            cube.m_Colours[cube.m_Faces[f].m_Index[k]].SetGrey(shade[f]);
            // Each face its own part of the picture: corners that meet with the same
            // coordinates would share one vertex and its colour.
            cube.m_Faces[f].m_UV[k][0] += 2.0f * f;
        }
    }
    cube.GroupFacesByTexture();
    GDX.UploadObject(&cube);
    ASSERT_TRUE(cube.IsUploaded());

    // The eye looks down −z from +z: the projection maps x and y as they are and z into
    // depth, nearer for larger z.
    cRMatrix projection, view;
    projection.SetValues(1, 0, 0, 0, 0, 1.3333334f, 0, 0, 0, 0, -0.2f, 0, 0, 0, 0.5f, 1);
    view.SetIdentity();
    GDX.m_Device->SetTransform(DXTS_PROJECTION, projection.m);
    GDX.m_Device->SetTransform(DXTS_VIEW, view.m);
    GDX.m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);

    // Turned so that the +x, +y and +z faces look at the eye.
    cRMatrix world;
    world.SetIdentity();
    world.RotateWorldY(-0.6f);
    world.RotateX(0.5f);
    world.m[12] = 0;
    GDX.m_LatePass = 0;
    GDX.DrawObject(&cube, world, 0.35f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
    EXPECT_EQ(gFrameStats.m_DrawCalls, 1);

    // Outside the cube the clear colour stays. At the middle of each face the eye sees
    // (its outward normal turned towards +z) is the face's own shade; the others are culled.
    EXPECT_EQ(Brightness(20, 20), 0);
    EXPECT_EQ(Brightness(620, 460), 0);
    int seen = 0;
    for (int f = 0; f < 6; f++)
    {
        cRVector n = cube.m_FaceNormals[f * 2].Vector3Scale(-1.0f);
        n.Rotate(world);
        if (n.z < 0.2f)
            continue;
        SCOPED_TRACE("face " + std::to_string(f));
        cRVector centre = cube.m_Vertices[f * 4].Vector3Add(cube.m_Vertices[f * 4 + 2]).Vector3Scale(0.5f * 0.35f);
        centre.Transform(world);
        int x = static_cast<int>(320 + centre.x * 320);
        int y = static_cast<int>(240 - centre.y * 1.3333334f * 240);
        EXPECT_NEAR(Brightness(x, y), shade[f] * 255, 3);
        seen++;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_GT(std::fabs(shade[0] - shade[2]), 0.05f);

    // Drawn in the late pass with pass 1, the opaque cube leaves the picture alone.
    GDX.m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    GDX.m_LatePass = 1;
    GDX.DrawObject(&cube, world, 0.35f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 1);
    EXPECT_EQ(Brightness(320, 240), 0);
}
