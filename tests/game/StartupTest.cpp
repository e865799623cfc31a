// Start-up: the sound choice, the idle demo's play order, the loader's stop without level
// sets, the node list and the views it leaves, the models it builds, the reset after it,
// and the pictures it registers from the shipped data.

#include "game/RGame.h"

#include "game/RStartupModels.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "geometry/WorldBuffer.h"
#include "platform/win/Win.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"
#include "shell/Config.h"
#include "tests/support/BuiltinSetsFolder.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    std::string Lower(std::string text)
    {
        for (char& c : text)
            c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
        return text;
    }

    // The largest distance of a vertex from the model's origin, and its width along x.
    float Radius(const cRObject* model)
    {
        float radius = 0.0f;
        for (int i = 0; i < model->m_VertexCount; i++)
            radius = std::max(radius, model->m_Vertices[i].Length());
        return radius;
    }

    float Width(const cRObject* model)
    {
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < model->m_VertexCount; i++)
        {
            low = std::min(low, model->m_Vertices[i].x);
            high = std::max(high, model->m_Vertices[i].x);
        }
        return high - low;
    }

    std::string FirstPicture(const cRObject* model)
    {
        if (!model || model->m_FaceCount == 0 || !model->m_Faces[0].m_Texture)
            return "";
        return model->m_Faces[0].m_Texture->m_FileName;
    }

    // A fresh game on the fake device, its tracked blocks swept afterwards.
    class StartupTest : public GameFixture
    {
    };
}

TEST(PickSoundTest, EyesPlayEveryEffectOtherwiseAReducedSet)
{
    ASSERT_TRUE(CreateGame());
    struct cCase
    {
        int m_Effect, m_Plain;
    };
    const cCase CASES[] = {{0, 0},   {1, 3},   {3, 3},   {23, 3},  {2, 4},   {4, 4},   {5, 5},   {7, 7},
                           {9, 7},   {8, 8},   {10, 10}, {13, 13}, {15, 15}, {14, -1}, {16, -1}, {19, -1},
                           {22, -1}, {6, 6},   {11, 6},  {12, 6},  {24, 6},  {119, 6}, {-1, -1}, {-40, -1}};
    for (const cCase& c : CASES)
    {
        SCOPED_TRACE(c.m_Effect);
        gGame->m_OptionCopy = ROPTION_DEFAULT & ~ROPTION_EYES;
        EXPECT_EQ(gGame->PickSound(c.m_Effect), c.m_Plain);
        gGame->m_OptionCopy = ROPTION_EYES;
        EXPECT_EQ(gGame->PickSound(c.m_Effect), c.m_Effect < 0 ? -1 : c.m_Effect);
    }
    // The choice reads the game's copy, not the settings.
    gGame->m_OptionCopy = 0;
    gConfig.m_Options |= ROPTION_EYES;
    EXPECT_EQ(gGame->PickSound(24), 6);
    DeleteGame();
}

TEST(PlayOrderTest, NoneOrOneLevelKeepsTheOrderAndMoreArePermuted)
{
    ASSERT_TRUE(CreateGame());
    cRScreen& screen = gGame->m_Screen;
    for (int count : {0, 1})
    {
        SCOPED_TRACE(count);
        for (int32_t& level : screen.m_DemoLevels)
            level = -7;
        screen.ShufflePlayOrder(count);
        for (int i = 0; i < RLEVELSET_LEVELS_MAX; i++)
            EXPECT_EQ(screen.m_DemoLevels[i], i < count ? i : -7) << i;
    }
    for (int count : {5, 24, 30})
    {
        screen.ShufflePlayOrder(count);
        const int used = std::min(count, RLEVELSET_LEVELS_MAX);
        std::vector<int> order(screen.m_DemoLevels, screen.m_DemoLevels + used);
        std::sort(order.begin(), order.end());
        for (int i = 0; i < used; i++)
            EXPECT_EQ(order[i], i) << "count " << count;
    }
    DeleteGame();
}

TEST_F(StartupTest, WithoutLevelSetsNothingAfterTheListingRuns)
{
    // The working folder has no "Levels".
    LogCapture log;
    WinSetHeadless(true);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_Game->Load());
    // The player is told which set is lacking and what puts it back, log or no log.
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("The built-in level set _0.qzt (Tutorial) is missing"), std::string::npos) << told;
    EXPECT_NE(told.find("./play.sh"), std::string::npos) << told;
    const std::string text = log.Text();
    EXPECT_NE(text.find("Missing Level Sets"), std::string::npos);
    EXPECT_NE(text.find("Error Loading Level Sets"), std::string::npos);
    // Only the tentacles come before the listing: their tubes and their pictures.
    EXPECT_EQ(TextureList.m_Count, 1 + RTENTICLE_TEXTURES) << "no slot and no font registered";
    EXPECT_EQ(ObjectList.m_Count, 2 * RTENTICLE_MAX) << "no other mesh built";
    EXPECT_EQ(m_Game->m_BodList.m_Head, &m_Game->m_LevelSet);
    EXPECT_EQ(m_Game->m_LevelSet.m_Next, nullptr);
    EXPECT_EQ(text.find("Loading SFX"), std::string::npos);
}

TEST_F(StartupTest, TheFirstWalkRunsFromTheBackdropToTheOrbitRing)
{
    LoadShipped();
    cRBodList& list = m_Game->m_BodList;
    ASSERT_EQ(list.m_Head, &m_Game->m_Backdrop);
    EXPECT_EQ(m_Game->m_Backdrop.m_Next, &m_Game->m_PlayScreen.m_StarField);
    EXPECT_EQ(m_Game->m_Screen.m_CameraControl.m_Next, &m_Game->m_Level.m_Anchors[12]);
    EXPECT_EQ(m_Game->m_Level.m_OutlineNode.m_Prev, &m_Game->m_Level.m_Anchors[19]);

    std::vector<const cRBod*> walk;
    for (const cRBod* node = list.m_Head; node; node = node->m_Next)
        walk.push_back(node);
    ASSERT_GE(walk.size(), 2u);
    EXPECT_EQ(walk[walk.size() - 1], &m_Game->m_BorderManager.m_OrbitRing);
    EXPECT_EQ(walk[walk.size() - 2], &m_Game->m_BorderManager);
    // Each linked once; group 10 is the first scene group the walk meets, group 17 the last.
    std::set<const cRBod*> distinct(walk.begin(), walk.end());
    EXPECT_EQ(distinct.size(), walk.size());
    auto at = [&](const cRBod* node) { return std::find(walk.begin(), walk.end(), node) - walk.begin(); };
    const cRBod* groups = m_Game->m_Level.m_Anchors;
    for (int group = 0; group < RLEVEL_ANCHORS; group++)
    {
        EXPECT_GT(at(&groups[group]), at(&groups[10]) - (group == 10)) << group;
        EXPECT_LT(at(&groups[group]), at(&groups[17]) + (group == 17)) << group;
    }
    EXPECT_LT(at(&m_Game->m_MousePoll[1]), at(&m_Game->m_MousePoll[0]));
    EXPECT_LT(at(&m_Game->m_Level.m_FadeMarker), at(&m_Game->m_MousePoll[1]));
    EXPECT_LT(at(&groups[17]), at(&m_Game->m_AmbientSprites));
    EXPECT_LT(at(&m_Game->m_PlayScreen.m_Bob), at(&m_Game->m_SpinLayer));
    EXPECT_LT(at(&m_Game->m_SpinLayer), at(&m_Game->m_Overlay[0]));
    EXPECT_LT(at(&m_Game->m_Overlay[0]), at(&m_Game->m_LevelSet));
    EXPECT_EQ(at(&m_Game->m_Overlay[1]), (long)walk.size()) << "the second overlay is never linked";
    EXPECT_TRUE(m_Game->m_Level.m_Anchors[9].m_Flags & RBOD_CLEAR_DEPTH);
}

TEST_F(StartupTest, TheViewsTakeTheirCamerasPrioritiesAndLayers)
{
    LoadShipped();
    const cRCamera* overlay = &m_Game->m_Overlay[0].m_Camera;
    const cRCamera* screen = &m_Game->m_Screen.m_Camera;
    struct cCase
    {
        const cRCamera* m_Camera;
        int m_Priority;
        uint32_t m_Flags;
        int m_Layer;
    };
    const cCase VIEWS[RGAME_VIEWS] = {
        {overlay, 0, 0x01000003, 0},
        {screen, 2, 0x02000001, 1},
        {&m_Game->m_SpinLayer.m_Camera, 5, 0x04000003, 2},
        {&m_Game->m_Overlay[1].m_Camera, 6, 0x08000003, 3},
        {screen, 3, 0x10000011, 1},
        {screen, 4, 0x20000021, 0},
        {&m_Game->m_Credits.m_Camera, 1, 0x40000003, 6},
        {overlay, -2, 0x80000003, 7},
    };
    for (int k = 0; k < RGAME_VIEWS; k++)
    {
        SCOPED_TRACE(k);
        const cRView& view = m_Game->m_Views[k];
        EXPECT_EQ(view.m_Camera, VIEWS[k].m_Camera);
        EXPECT_EQ(view.m_Priority, VIEWS[k].m_Priority);
        EXPECT_EQ(view.m_Flags, VIEWS[k].m_Flags);
        EXPECT_EQ(view.m_SpriteLayer, VIEWS[k].m_Layer);
        EXPECT_EQ(view.m_Fog, 0);
        EXPECT_EQ(view.m_Width, 1.0f);
        EXPECT_EQ(view.m_Height, 1.0f);
    }
    EXPECT_EQ(m_Game->m_Views[2].m_Far, 80.0f);
    EXPECT_FLOAT_EQ(m_Game->m_Views[3].m_Aspect, 1.3333334f);
    EXPECT_EQ(m_Game->m_Fog.m_On, 0);
    EXPECT_EQ(m_Game->m_Fog.m_End, 80.0f);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_INTRO);
    EXPECT_EQ(m_Game->m_Screen.m_Camera.m_FieldOfView, 50.0f);
    EXPECT_EQ(m_Game->m_Screen.m_Matrix.m[13], 9.47555f);
    EXPECT_EQ(m_Game->m_Screen.m_Pointer.m_Alpha, 1.0f);

    // The mirrored views follow the reflections option once the textures are in.
    GDX.LoadAllTextures();
    for (bool reflections : {true, false})
    {
        m_Game->m_OptionCopy = reflections ? ROPTION_REFLECTIONS : 0;
        m_Game->AfterLoad();
        EXPECT_EQ((m_Game->m_Views[4].m_Flags & RVIEW_ACTIVE) != 0, reflections);
        EXPECT_EQ((m_Game->m_Views[5].m_Flags & RVIEW_ACTIVE) != 0, reflections);
        EXPECT_EQ(m_Game->m_Views[1].m_Flags & RVIEW_ACTIVE, RVIEW_ACTIVE);
    }
    // The empty level the grid starts with, and the backdrop drifting to its world.
    EXPECT_EQ(m_Game->m_Level.m_Width, 8);
    EXPECT_EQ(m_Game->m_Level.m_CellVariant, 0);
    EXPECT_EQ(m_Game->m_Backdrop.m_Picture, 8);
    EXPECT_EQ(m_Game->m_Backdrop.m_World1, m_Game->m_Level.GetWorld());
    EXPECT_EQ(m_Game->m_Backdrop.m_Blend1, 0.0f);
    EXPECT_EQ(m_Game->m_Backdrop.m_Colour1Start.a, 0.5f);
}

TEST_F(StartupTest, TheModelRowsAsTheTableGivesThem)
{
    LoadShipped();
    cRPlayScreen& play = m_Game->m_PlayScreen;
    // The three babies share one picture at three sizes.
    const float radii[3] = {0.294f, 0.49f, 0.686f};
    for (int kind = 13; kind <= 15; kind++)
    {
        const cRObject* ball = play.m_SpareBalls[kind].m_Object;
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(FirstPicture(ball), "Objects/Universe/Baby.tga");
        EXPECT_NEAR(Radius(ball), radii[kind - 13], 0.001f) << kind;
        EXPECT_FALSE(play.m_SpareBalls[kind].m_Flags & RBOD_ACTIVE);
    }
    EXPECT_EQ(FirstPicture(play.m_SpareBalls[8].m_Object), "Objects/Universe/Mine.tga");

    // Floor top n shows the palette picture n + 1; index -1 has no mesh.
    const cRCellModels& cells = m_Game->m_Level.m_CellModels;
    EXPECT_EQ(cells.m_FloorTops[0].m_Object, nullptr);
    for (int n = 0; n < 24; n++)
    {
        EXPECT_EQ(FirstPicture(m_Game->m_Level.m_Meshes.m_Markers[n]), "Sprites/PaletteS" + std::to_string(n + 1) + ".tga");
        EXPECT_EQ(m_Game->m_Level.m_Meshes.m_Markers[n], cells.m_FloorTops[n + 1].m_Object);
    }

    // Home 10 is twice the size of the others; 1 is gold and 2 green.
    const cRBob& bob = play.m_Bob;
    EXPECT_NEAR(Width(bob.m_Homes[10].m_Object), 2.0f * Width(bob.m_Homes[0].m_Object), 0.001f);
    EXPECT_NEAR(Width(bob.m_Homes[9].m_Object), Width(bob.m_Homes[0].m_Object), 0.001f);
    EXPECT_EQ(FirstPicture(bob.m_Homes[1].m_Object), "Objects/Universe/HomeGold.tga");
    EXPECT_EQ(FirstPicture(bob.m_Homes[2].m_Object), "Objects/Universe/HomeGreen.tga");
    ASSERT_NE(bob.m_ShopOffTexture, nullptr);
    EXPECT_STREQ(bob.m_ShopOffTexture->m_FileName, "Objects/Universe/HomeShopOffGreen.tga");

    // Each arrow 1 to 56 is built once per set, node 0 of each set has none.
    for (int set = 0; set < RSTARTUP_ROUTE_SETS; set++)
    {
        SCOPED_TRACE(set);
        EXPECT_EQ(cells.m_RouteArrows[set][0].m_Object, nullptr);
        std::set<const cRObject*> models;
        for (int number = 1; number < RSTARTUP_ROUTE_ARROWS; number++)
        {
            const cRObject* arrow = cells.m_RouteArrows[set][number].m_Object;
            ASSERT_NE(arrow, nullptr) << number;
            models.insert(arrow);
            EXPECT_EQ(FirstPicture(arrow), RouteArrowPicture(number)) << number;
        }
        EXPECT_EQ(models.size(), 56u);
    }
    EXPECT_EQ(m_Game->m_Level.m_Meshes.m_RouteShadows[56], cells.m_RouteArrows[1][56].m_Object);

    // The title creatures: creature 4 alone is gold.
    const cRTitleScene& title = m_Game->m_TitleScene;
    EXPECT_EQ(title.m_Creatures[4][0].m_Kind, 2);
    EXPECT_EQ(title.m_Creatures[5][1].m_Kind, 4);
    EXPECT_EQ(title.m_Creatures[22][0].m_Kind, 18);
    EXPECT_EQ(FirstPicture(title.m_Creatures[4][1].m_Object), "Objects/Universe/Gold.tga");
    EXPECT_EQ(FirstPicture(title.m_Creatures[0][0].m_Object), "Objects/Universe/Silver.tga");
    EXPECT_EQ(title.m_Creatures[3][0].m_Object, title.m_Creatures[21][1].m_Object);
    EXPECT_EQ(title.m_Mode, 1);
    // The marble domes are blended, so the backdrop shows through their clear parts.
    for (const cRBodMatrix& dome : title.m_Domes)
    {
        EXPECT_EQ(FirstPicture(dome.m_Object), "Objects/Universe/Marble.tga");
        EXPECT_EQ(dome.m_Object->m_BlendMode, OBJECTPROC_BLEND);
    }

    // The screen's five sights; the three cursors share the first.
    for (int type = 0; type < SCREEN_MARKER_MESHES; type++)
        EXPECT_EQ(FirstPicture(m_Game->m_Screen.m_MarkerMeshes[type]), "Objects/Universe/Sight.tga");
    EXPECT_EQ(m_Game->m_Screen.m_Marker.m_Object, m_Game->m_Screen.m_MarkerMeshes[0]);
    EXPECT_EQ(m_Game->m_Screen.m_Spare[1].m_Object, m_Game->m_Screen.m_MarkerMeshes[0]);
    EXPECT_FALSE(m_Game->m_Screen.m_Marker.m_Flags & RBOD_ACTIVE);
    EXPECT_EQ(m_Game->m_Screen.m_Area.m_Object, m_Game->m_Screen.m_SecondLayer.m_Object);
    EXPECT_TRUE(m_Game->m_Screen.m_Area.m_Flags & RBOD_LATE);

    // The fake device reports vertex shader 1.1: the ice balls are white.
    ASSERT_GE(GDX.m_Caps.m_VertexShaderVersion, 0x100u);
    for (const cRBodMatrix& ball : cells.m_IceBalls)
        EXPECT_EQ(ball.m_Object->m_Colour.r, 1.0f);

    // The tip arrows lie on the board, one towards each of its four sides.
    std::set<std::pair<int, int>> sides;
    for (const cRBodMatrix& arrow : play.m_BoardTip.m_Arrows)
    {
        const cRObject* model = arrow.m_Object;
        for (int i = 0; i < model->m_VertexCount; i++)
            EXPECT_NEAR(model->m_Vertices[i].y, 0.0f, 0.11f) << i;
        const cRVector end = model->m_Vertices[2];
        EXPECT_NEAR(std::hypot(end.x, end.z), 30.0f, 0.1f);
        sides.insert({(int)std::lround(end.x / 30.0f), (int)std::lround(end.z / 30.0f)});
    }
    EXPECT_EQ(sides, (std::set<std::pair<int, int>>{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}));

    // Every mesh built is uploaded by the build pass.
    EXPECT_TRUE(cells.m_Tops[1].m_Object->IsUploaded());
    EXPECT_TRUE(cells.m_Fences[3].m_Object->IsUploaded());
    EXPECT_TRUE(play.m_BoardTip.m_Arrows[2].m_Object->IsUploaded());
    EXPECT_EQ(m_Game->m_Scenery.m_HueGroundTexture->m_Hue[0], 80.0);
    // The four fences are one wall turned to each side: the one turned by pi mirrors the
    // first in x and z.
    const cRObject* first = cells.m_Fences[0].m_Object;
    const cRObject* turned = cells.m_Fences[3].m_Object;
    ASSERT_GT(first->m_VertexCount, 0);
    ASSERT_EQ(turned->m_VertexCount, first->m_VertexCount);
    for (int i = 0; i < first->m_VertexCount; i++)
    {
        EXPECT_NEAR(turned->m_Vertices[i].x, -first->m_Vertices[i].x, 0.0001f) << i;
        EXPECT_NEAR(turned->m_Vertices[i].y, first->m_Vertices[i].y, 0.0001f) << i;
        EXPECT_NEAR(turned->m_Vertices[i].z, -first->m_Vertices[i].z, 0.0001f) << i;
    }
    EXPECT_TRUE(first->m_Flags & ROBJECT_SCROLLING);

    // The world meshes keep the arrays world construction fills; the second models, which
    // nothing fills, keep only their buffers.
    for (const cRBodMatrix& world : cells.m_WorldNodes)
    {
        EXPECT_FALSE(world.m_Object->m_Flags & ROBJECT_RELEASED);
        EXPECT_EQ(world.m_Object->m_FaceCapacity, WORLDBUFFER_FACE_MAX);
        EXPECT_EQ(world.m_Object->m_VertexCapacity, WORLDBUFFER_VERTEX_MAX);
        ASSERT_NE(world.m_SecondObject, nullptr);
        EXPECT_TRUE(world.m_SecondObject->m_Flags & ROBJECT_RELEASED);
        EXPECT_EQ(world.m_SecondObject->m_Faces, nullptr);
        EXPECT_EQ(world.m_SecondObject->m_Vertices, nullptr);
        EXPECT_TRUE(world.m_SecondObject->IsUploaded());
    }

    // The scenery's item meshes come between the tiles and the terrain.
    ASSERT_NE(m_Game->m_Scenery.RiverMesh(), nullptr);
    EXPECT_TRUE(m_Game->m_Scenery.RiverMesh()->IsUploaded());
}

// The title's balls and the arena's domes are mapped flat across, as every body and ball
// is: a corner's u follows its x, so a rim vertex at x = radius gets u = 1.
TEST_F(StartupTest, TheTitleBallsAndDomesAreMappedFlat)
{
    LoadShipped();
    const cRTitleScene& title = m_Game->m_TitleScene;
    struct
    {
        const char* name;
        const cRObject* model;
        float radius;
    } cases[] = {
        {"gold", title.m_Creatures[4][0].m_Object, 0.49f},
        {"silver", title.m_Creatures[0][0].m_Object, 0.49f},
        {"first dome", title.m_Domes[0].m_Object, 10.0f},
        {"second dome", title.m_Domes[1].m_Object, 10.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.model, nullptr);
        ASSERT_GT(c.model->m_FaceCount, 0);
        int wrong = 0;
        for (int f = 0; f < c.model->m_FaceCount; f++)
        {
            const FaceQuad& face = c.model->m_Faces[f];
            for (int k = 0; k < (face.IsTriangle() ? 3 : 4); k++)
            {
                const float x = c.model->m_Vertices[face.m_Index[k]].x;
                if (std::fabs(face.m_UV[k][0] - (x / c.radius + 1.0f) * 0.5f) > 1e-3f)
                    wrong++;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Each home is drawn in the colour of the Glimmet it is for: its decal is the home picture
// named after that Glimmet's own picture (the silver home's is the plain "Home", the
// magnet's home is the "Magnate"), and on the shipped pictures a coloured home's ring has
// the hue of its Glimmet.
TEST_F(StartupTest, EveryHomeShowsItsOwnGlimmetsColour)
{
    LoadShipped();
    struct cPair
    {
        int m_Home, m_Glimmet;
        bool m_Coloured;   // a clear hue, not silver, white or pale
    };
    const cPair PAIRS[] = {{1, 1, false},   {2, 2, true},    {3, 4, true},    {4, 8, true},    {5, 7, true},
                           {6, 9, true},    {7, 12, false},  {8, 13, false},  {9, 14, false},  {10, 16, false},
                           {12, 19, false}, {13, 21, false}, {15, 22, false}, {16, 23, false}, {17, 24, false}};
    const cRLevelMeshes& meshes = m_Game->m_Level.m_Meshes;
    const std::string universe = "Objects/Universe/";
    // The mean colour of a picture's opaque pixels, and its hue in degrees.
    auto hue = [](const std::string& name) {
        cRTga* picture = RShellLoadTga(name.c_str());
        double r = 0, g = 0, b = 0;
        if (picture)
        {
            for (int y = 0; y < picture->Height(); y++)
                for (int x = 0; x < picture->Width(); x++)
                {
                    const uint32_t p = picture->GetPixel(x, y);
                    const double a = (p >> 24) / 255.0;
                    r += a * ((p >> 16) & 255);
                    g += a * ((p >> 8) & 255);
                    b += a * (p & 255);
                }
            RShellFree(picture);
        }
        return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180.0 / 3.14159265;
    };
    for (const cPair& pair : PAIRS)
    {
        SCOPED_TRACE("home kind " + std::to_string(pair.m_Home));
        const std::string home = FirstPicture(meshes.m_Homes[pair.m_Home]);
        const int look = cRLevel::GlimmetLook(pair.m_Glimmet);
        ASSERT_GE(look, 0);
        const std::string glimmet = FirstPicture(meshes.m_Glimmets[look]);
        ASSERT_EQ(glimmet.rfind(universe, 0), 0u) << glimmet;
        std::string colour = glimmet.substr(universe.size(), glimmet.size() - universe.size() - 4);
        if (colour == "Silver")
            colour = "";
        if (colour == "Magnet")
            colour = "Magnate";
        EXPECT_EQ(home, universe + "Home" + colour + ".tga");
        if (pair.m_Coloured)
        {
            double apart = std::fabs(hue(home) - hue(glimmet));
            EXPECT_LT(std::min(apart, 360.0 - apart), 30.0) << home << " beside " << glimmet;
        }
    }
}

TEST_F(StartupTest, EveryPictureRegisteredOutsideDataIsShipped)
{
    LoadShipped();
    const fs::path source = fs::path(QX_TEST_DATA).parent_path().parent_path().parent_path();
    std::ifstream manifest(source / "tools/GameData.manifest");
    ASSERT_TRUE(manifest.good());
    std::set<std::string> shipped;
    std::string line;
    while (std::getline(manifest, line))
    {
        std::istringstream fields(line);
        std::string kind, name;
        if (fields >> kind >> name && kind[0] != '#')
            shipped.insert(Lower(name));
    }
    ASSERT_GT(shipped.size(), 100u);
    int checked = 0;
    for (int i = 0; i < TextureList.m_Count; i++)
    {
        const std::string name = Lower(TextureList.m_Entries[i].m_FileName);
        if (name.empty() || name.rfind("data/", 0) == 0)
            continue;
        EXPECT_TRUE(shipped.count(name)) << TextureList.m_Entries[i].m_FileName;
        checked++;
    }
    EXPECT_GT(checked, 300);
}

TEST(StartupResetTest, OverlaysSpinLayerDimmerAndCameraControlStartStill)
{
    ASSERT_TRUE(CreateGame());
    cROverlay& overlay = gGame->m_Overlay[0];
    overlay.m_Letterbox = 0.7f;
    overlay.m_Camera.m_Matrix.m[12] = 5.0f;
    overlay.Reset();
    EXPECT_EQ(overlay.m_Angle, 0.0f);
    EXPECT_FLOAT_EQ(overlay.m_AngleStep, 0.00036547f);
    EXPECT_FLOAT_EQ(overlay.m_PhaseStep, 1.0f / 720.0f);
    EXPECT_EQ(overlay.m_StarFrame, 0.0f);
    EXPECT_FLOAT_EQ(overlay.m_StarFrameSpeed, 1.0f / 120.0f);
    EXPECT_EQ(overlay.m_Letterbox, 0.0f);
    EXPECT_FLOAT_EQ(overlay.m_LetterboxSpeed, 1.0f / 240.0f);
    EXPECT_EQ(overlay.m_FadeIn, 0.0f);
    EXPECT_FLOAT_EQ(overlay.m_FadeInStep, 1.0f / 60.0f);
    EXPECT_EQ(overlay.m_Camera.m_FieldOfView, 38.0f);
    EXPECT_EQ(overlay.m_Camera.m_Matrix.m[12], 0.0f);
    EXPECT_EQ(overlay.m_Camera.m_View.m[15], 1.0f);

    cRSpinLayer& spin = gGame->m_SpinLayer;
    spin.m_AngleStep = 0.3f;
    spin.m_Matrix.m[0] = 2.0f;
    spin.Reset();
    EXPECT_EQ(spin.m_AngleStep, 0.0f);
    EXPECT_EQ(spin.m_Matrix.m[0], 1.0f);
    EXPECT_EQ(spin.m_Camera.m_FieldOfView, 38.0f);

    cRDimmer& dimmer = gGame->m_Dimmer;
    dimmer.m_State = 2;
    dimmer.m_Amount = 1.0f;
    dimmer.Reset();
    EXPECT_EQ(dimmer.m_State, 0);
    EXPECT_EQ(dimmer.m_Amount, 0.0f);
    EXPECT_FLOAT_EQ(dimmer.m_Step, 1.0f / 36.0f);
    EXPECT_EQ(dimmer.m_Strength, 1.0f);

    cRCameraControl& control = gGame->m_Screen.m_CameraControl;
    control.m_Mode = 2;
    control.m_OrbitSpeed = 0.1f;
    control.m_OrbitAngle = 1.0f;
    control.Reset();
    EXPECT_EQ(control.m_Mode, 0);
    EXPECT_EQ(control.m_OrbitSpeed, 0.0f);
    EXPECT_EQ(control.m_OrbitAngle, 0.0f);
    EXPECT_EQ(control.m_OrbitRotation, 0.0f);
    DeleteGame();
}

TEST(StartupResetTest, TheBackdropFollowsItsOptionAndAFullResetKeepsItsTurns)
{
    ASSERT_TRUE(CreateGame());
    const uint32_t saved = gConfig.m_Options;
    cRBackdrop& backdrop = gGame->m_Backdrop;
    gGame->m_Level.SetWorldNumber(5);

    gConfig.m_Options = ROPTION_BACKDROP;
    backdrop.Reset(0);
    EXPECT_EQ(backdrop.m_State, RBACKDROP_ON);
    EXPECT_EQ(backdrop.m_Visibility, 1.0f);
    EXPECT_FLOAT_EQ(backdrop.m_StepB, 0.00058178f);   // a turn in three minutes
    EXPECT_FLOAT_EQ(backdrop.m_Blend2Step, 1.0f / 32400.0f);
    EXPECT_FLOAT_EQ(backdrop.m_Colour1.r, 0.36f);   // 0.72 × world 0's 0.5
    EXPECT_EQ(backdrop.m_Colour1.a, 0.5f);
    EXPECT_EQ(backdrop.m_Colour2.a, 1.0f);
    EXPECT_EQ(backdrop.m_CrossFade, 1.0f);
    // The tints start drifting towards the level's world from where they are.
    EXPECT_EQ(backdrop.m_World1, 5);
    EXPECT_EQ(backdrop.m_World2, 5);
    EXPECT_EQ(backdrop.m_Blend1, 0.0f);
    EXPECT_FLOAT_EQ(backdrop.m_Colour1Start.r, 0.36f);

    gConfig.m_Options = 0;
    backdrop.m_AngleA = 2.0f;
    backdrop.m_Picture = 3;
    backdrop.m_Disabled = 1;
    backdrop.Reset(1);
    EXPECT_EQ(backdrop.m_State, RBACKDROP_OFF);
    EXPECT_EQ(backdrop.m_Picture, 8);
    EXPECT_EQ(backdrop.m_Disabled, 0);
    EXPECT_EQ(backdrop.m_AngleA, 2.0f) << "a full reset keeps the turns";
    gConfig.m_Options = saved;
    DeleteGame();
}

TEST(StartupResetTest, TheScreenEffectReadsTheMoonscapesPictureStep)
{
    ASSERT_TRUE(CreateGame());
    ASSERT_NE(gGame->m_Effect.m_Imports.MoonPictureStep, nullptr);
    EXPECT_EQ(gGame->m_Effect.m_Imports.MoonPictureStep(), 0);
    gGame->m_Moonscape.m_MoonPictureStep = 3;
    EXPECT_EQ(gGame->m_Effect.m_Imports.MoonPictureStep(), 3);
    DeleteGame();
}
