// The tentacles round a level's outline: which squares get one, the fade under the Petals
// option, the light tubes of crowded levels and the shape the tubes are bent into.

#include "play/RTentacles.h"

#include "gdx/font.h"
#include "level/level.h"
#include "shell/Config.h"
#include "tests/geometry/GeometryFixture.h"
#include "tests/level/GridTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace
{
    // Joins a tentacle set to a level, a camera and an object list of its own. Tests lay out
    // tiles, place the tentacles and then run the list, which processes the tentacles linked into
    // it.
    class TentaclesTest : public GeometryFixture
    {
    protected:
        void SetUp() override
        {
            GeometryFixture::SetUp();
            // The list must be ready before m_Set->Init, which puts two tubes in it for every
            // tentacle.
            ObjectList.Init(ROBJECT_LIST_MAX);
            m_Paths = std::make_unique<cRPathSet>();
            m_Paths->Build();
            m_Level = std::make_unique<cRLevel>();
            m_Level->m_Host = &m_Host;
            m_Level->m_PathSet = m_Paths.get();
            m_Level->Reset();
            m_Camera.SetIdentity();
            m_Camera.m[13] = 12.0f;
            m_Camera.m[14] = -10.0f;
            m_Set = std::make_unique<cRTenticles>();
            m_Set->SetLinks({&m_Host.m_List, &m_Borders, m_Level.get(), &m_Camera});
            m_Set->Init();
            // m_Borders is a plain node that is in the list from the start, so tests that count
            // linked nodes have to leave it out or add one for it.
            m_Host.m_List.Add(&m_Borders);
            // The options are global, so they are saved here and put back in TearDown.
            m_SavedOptions = gConfig.m_Options;
            m_SavedAnimating = gConfig.m_PetalsAnimating;
            gConfig.m_Options |= ROPTION_PETALS;
            gConfig.m_PetalsAnimating = 1;
            // Placing writes its count to the log, and a test looks for that line, so printing is
            // switched on for the time of the test.
            gPrintEnabled = 1;
        }
        void TearDown() override
        {
            gPrintEnabled = 0;
            gConfig.m_Options = m_SavedOptions;
            gConfig.m_PetalsAnimating = m_SavedAnimating;
            // The list still points at tentacles inside m_Set, so it is emptied before the set is
            // destroyed.
            m_Host.m_List.m_Head = nullptr;
            m_Set.reset();
            m_Level.reset();
            GeometryFixture::TearDown();
        }

        // A width × depth level of one tile everywhere, every square where the world puts it.
        void Fill(int width, int depth, int tile, int type)
        {
            m_Level->m_Width = width;
            m_Level->m_Depth = depth;
            m_Level->m_TenticleType = type;
            PlaceSquares(*m_Level);
            // Goes over the whole grid, not just the given size, so a small level laid after a
            // large one keeps none of its tiles.
            for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
                for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
                    m_Level->Square(x, y)->m_Tile = x < width && y < depth ? tile : RTILE_EMPTY;
        }

        // The squares the placed tentacles stand on.
        std::set<std::pair<int, int>> Placed() const
        {
            std::set<std::pair<int, int>> squares;
            // A slot whose square is null is skipped. The result is a set, so two tentacles on one
            // square would show as one.
            for (int i = 0; i < m_Set->m_Count; i++)
                if (const cRSquare* s = m_Set->m_Tenticles[i].m_Square)
                    squares.insert({s->m_X, s->m_Y});
            return squares;
        }

        void Tick(int n = 1)
        {
            for (int i = 0; i < n; i++)
                m_Host.m_List.ProcessAll();
        }

        RecordingLevelHost m_Host;
        std::unique_ptr<cRPathSet> m_Paths;
        std::unique_ptr<cRLevel> m_Level;
        std::unique_ptr<cRTenticles> m_Set;
        cRBod m_Borders;
        cRMatrix m_Camera;
        uint32_t m_SavedOptions = 0;
        uint8_t m_SavedAnimating = 0;
    };
}

TEST_F(TentaclesTest, StartUpBuildsTwoTubesOfThirteenRingsForEveryTentacle)
{
    EXPECT_EQ(ObjectList.m_Count, 2 * RTENTICLE_MAX);
    for (const cRTenticle& t : m_Set->m_Tenticles)
    {
        ASSERT_NE(t.m_Full, nullptr);
        ASSERT_NE(t.m_Light, nullptr);
        // A ring has one more vertex than it has sides, so the full tube has 13 rings of 13
        // vertices, 169, and the light one 13 of 7, 91.
        EXPECT_EQ(t.m_Full->m_BufferVertexCount, 13 * 13);
        EXPECT_EQ(t.m_Light->m_BufferVertexCount, 13 * 7);
        // Start-up only builds the tentacles; they join the object list when they are placed.
        EXPECT_EQ(t.m_Flags & RBOD_LINKED, 0u);
        EXPECT_FLOAT_EQ(t.m_Radius, 0.8f);
    }
    EXPECT_EQ(m_Set->m_LevelTexture, Entry("Objects/World00/Tenticle.tga"));
    EXPECT_EQ(m_Set->m_RingTextures[11], Entry("Objects/Tenticle/Tenticle11.tga"));
}

TEST_F(TentaclesTest, TheLevelTypeChoosesTheSquaresAndTheOutlineFacesAway)
{
    struct Case
    {
        const char* m_Name;
        int m_Type;
        int m_Count;
    };
    // 5 × 5 Floors round one Wall in the middle.
    const Case cases[] = {
        {"type 0 places none", 0, 0},
        {"type 1 only walls: the middle one is not on the outline", 1, 0},
        {"type 2 only the outermost floors", 2, 16},
        {"type 3 the same ring", 3, 16},
        {"an unknown type places none", 7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        Fill(5, 5, RTILE_FLOOR, c.m_Type);
        m_Level->Square(2, 2)->m_Tile = RTILE_WALL;
        // Needed between cases, since a set that is already placed ignores a second PlaceOnEdges.
        m_Set->KillAll();
        const std::string line = "Tenticle Number " + std::to_string(c.m_Count) + "(200)\n";
        // Earlier lines stay in the log, and several cases give the same count, so only the
        // increase is checked.
        const int before = LogCount(line);
        m_Set->PlaceOnEdges();
        EXPECT_EQ(m_Set->m_Count, c.m_Count);
        EXPECT_EQ(LogCount(line), before + 1);
        for (auto [x, y] : Placed())
            EXPECT_TRUE(x == 0 || y == 0 || x == 4 || y == 4) << x << "," << y;
        // Counts the nodes other than m_Borders, so a tentacle left over from the case before
        // would be noticed here.
        int linked = 0;
        for (cRBod* node = m_Host.m_List.m_Head; node; node = node->m_Next)
            linked += node != &m_Borders;
        EXPECT_EQ(linked, c.m_Count);
    }
}

TEST_F(TentaclesTest, ALoneWallInAnOpenLevelTakesTypeOne)
{
    Fill(5, 1, RTILE_EMPTY, 1);
    m_Level->Square(4, 0)->m_Tile = RTILE_WALL;
    m_Set->PlaceOnEdges();
    // With the tiles around it empty, the wall is on the outline and type 1 takes it, unlike the
    // enclosed wall of the test before.
    EXPECT_EQ(Placed(), (std::set<std::pair<int, int>>{{4, 0}}));
    // Placed once until they are killed.
    m_Set->PlaceOnEdges();
    EXPECT_EQ(m_Set->m_Count, 1);
    m_Set->KillAll();
    // Killing unlinks the tentacle and leaves m_Borders as the only node, at the head and with
    // nothing after it.
    EXPECT_EQ(m_Host.m_List.m_Head, &m_Borders);
    EXPECT_EQ(m_Borders.m_Next, nullptr);
    EXPECT_EQ(m_Set->m_Active, 0);
}

TEST_F(TentaclesTest, TheLargestOutlineStaysUnderTheCapAndCrowdedLevelsDrawTheLightTube)
{
    struct Case
    {
        int m_Size;
        int m_Count;
        bool m_Light;
    };
    // The outline of an n × n block of floors has 4n − 4 squares.
    const Case cases[] = {{13, 48, false}, {14, 52, true}, {26, 100, true}};
    // 4 × 13 − 4 = 48 still draws the full tube and 4 × 14 − 4 = 52 draws the light one, so the
    // change lies between these two counts.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Size);
        Fill(c.m_Size, c.m_Size, RTILE_FLOOR, 3);
        m_Set->KillAll();
        m_Set->PlaceOnEdges();
        ASSERT_EQ(m_Set->m_Count, c.m_Count);
        EXPECT_LE(m_Set->m_Count, RTENTICLE_MAX);
        // The tube is checked after a tick, once the tentacles have been processed.
        Tick();
        for (int i = 0; i < m_Set->m_Count; i++)
        {
            const cRTenticle& t = m_Set->m_Tenticles[i];
            // A tentacle whose curve ran over the level has been freed by the tick, so the tube it
            // points to doesn't matter.
            if (t.m_State != 1)
                continue;
            EXPECT_EQ(t.m_Object, c.m_Light ? t.m_Light : t.m_Full) << i;
        }
    }
}

TEST_F(TentaclesTest, WithPetalsOffTheTentaclesFadeOutOver132TicksAndAreNotDrawn)
{
    Fill(3, 1, RTILE_FLOOR, 3);
    m_Set->PlaceOnEdges();
    // In a level one square deep the middle floor is on the outline too, so all three squares get
    // a tentacle.
    ASSERT_EQ(m_Set->m_Count, 3);
    cRTenticle& t = m_Set->m_Tenticles[0];
    // One tick short of the full fade. Together with the exact comparison after the next tick,
    // this pins the length to 132 and requires the fade to land on 1 itself.
    Tick(131);
    ASSERT_EQ(t.m_State, 1);
    EXPECT_LT(t.m_Fade, 1.0f);
    Tick(1);
    EXPECT_EQ(t.m_Fade, 1.0f);
    EXPECT_NE(t.m_Flags & RBOD_ACTIVE, 0u);

    gConfig.m_Options &= ~ROPTION_PETALS;
    Tick(131);
    EXPECT_GT(t.m_Fade, 0.0f);
    // It must still be drawn during the fade; the active flag goes only when the fade reaches 0.
    EXPECT_NE(t.m_Flags & RBOD_ACTIVE, 0u);
    Tick(1);
    EXPECT_EQ(t.m_Fade, 0.0f);
    EXPECT_EQ(t.m_Flags & RBOD_ACTIVE, 0u);
}

TEST_F(TentaclesTest, TheTubeIsBentAlongItsCurveThinAtBaseAndTip)
{
    Fill(3, 1, RTILE_FLOOR, 3);
    m_Set->PlaceOnEdges();
    // Past the 132 ticks of the fade, so the tube is looked at in its final state.
    Tick(140);
    const cRTenticle& t = m_Set->m_Tenticles[0];
    ASSERT_EQ(t.m_State, 1);
    ASSERT_EQ(t.m_Object, t.m_Full);
    const cGDXVertex* v = BufferVertices(t.m_Full);
    const int ring = RTENTICLE_SIDES + 1;
    // The greatest distance from a ring's first vertex to its others, which is close to 0 when the
    // ring has shrunk to a point and near the diameter when it is open. Ring 6 has a radius of
    // 1.5, so up to 3 is possible and 2 is a cautious limit.
    auto spread = [&](int k) {
        float most = 0.0f;
        for (int j = 1; j < ring; j++)
        {
            float dx = v[k * ring + j].x - v[k * ring].x, dy = v[k * ring + j].y - v[k * ring].y,
                  dz = v[k * ring + j].z - v[k * ring].z;
            most = std::max(most, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        return most;
    };
    EXPECT_LT(spread(0), 1e-3f);
    EXPECT_LT(spread(11), 1e-3f);
    EXPECT_LT(spread(12), 1e-3f);
    // Widest in the middle: sin(π/2) × 0.5 × 3 across a radius.
    EXPECT_GT(spread(6), 2.0f);
    // The base ring stands at the square's base; every one of the 13 rings was written
    // (none keeps the start-up tube's white).
    EXPECT_NEAR(v[0].x, t.m_Square->Position().x, 1e-3f);
    // The top byte of the colour is its alpha. White would give 255 there, so a value of at most
    // 128 shows that the vertex was written again.
    for (int i = 0; i < 13 * ring; i++)
        EXPECT_LE(v[i].m_Colour >> 24, 128u) << i;
    // The curve leaves the level outwards (away from the centre) and rises.
    const cRMatrix& tip = t.m_RingMatrices[RTENTICLE_RINGS - 1];
    // Elements 12 and 14 are the x and z of the tip's position. Their sizes added together must
    // exceed the square's own x by more than 1.
    EXPECT_GT(std::fabs(tip.m[12]) + std::fabs(tip.m[14]), std::fabs(t.m_Square->Position().x) + 1.0f);
}

TEST_F(TentaclesTest, ACurveRunningOverTheLevelFreesItsTentacle)
{
    // Square (3, 3) stands at world (1, 1): its curve heads out diagonally, over (4, 4).
    Fill(5, 5, RTILE_EMPTY, 3);
    // Both floors have empty neighbours and so count as outline, although (3, 3) is not at the
    // edge of the grid.
    m_Level->Square(3, 3)->m_Tile = RTILE_FLOOR;
    m_Level->Square(4, 4)->m_Tile = RTILE_FLOOR;
    m_Set->PlaceOnEdges();
    // Placing doesn't look at the curve, so both are there at first; the tick below finds the one
    // that crosses (4, 4).
    ASSERT_EQ(m_Set->m_Count, 2);
    Tick();
    for (int i = 0; i < 2; i++)
    {
        const cRTenticle& t = m_Set->m_Tenticles[i];
        bool inner = t.m_Square == m_Level->Square(3, 3);
        EXPECT_EQ(t.m_State, inner ? 0 : 1) << i;
        // The freed tentacle must also leave the list, not just change its state, or it would go
        // on being processed.
        EXPECT_EQ((t.m_Flags & RBOD_LINKED) != 0, !inner) << i;
    }
}

TEST_F(TentaclesTest, TheTitleRingStandsTwentyFourTentaclesRoundTheOrigin)
{
    m_Set->StartRing();
    EXPECT_EQ(m_Set->m_RingMode, 1);
    EXPECT_EQ(m_Set->m_Count, RTENTICLE_RING_COUNT);
    for (int i = 0; i < RTENTICLE_RING_COUNT; i++)
    {
        const cRTenticle& t = m_Set->m_Tenticles[i];
        // The title ring is there at once, with no fading in.
        EXPECT_EQ(t.m_Fade, 1.0f);
        EXPECT_EQ(t.m_Matrix.m[13], -1.5f);
        // Dividing by √2 gives back the ring's own radius, which may lie from 5 to 7. The real
        // distance from the origin is therefore about 7.07 to 9.90.
        float r = std::sqrt(t.m_Matrix.m[12] * t.m_Matrix.m[12] + t.m_Matrix.m[14] * t.m_Matrix.m[14]) / std::sqrt(2.0f);
        EXPECT_NEAR(r, 6.0f, 1.0f + 1e-3f) << i;
        // The textures are handed out in turn and begin again after the last one.
        EXPECT_EQ(t.m_Full->m_GroupTextures[0], m_Set->m_RingTextures[i % RTENTICLE_TEXTURES]);
    }
    // A new node goes in at the head of the list, so the tentacle placed last is found first.
    EXPECT_EQ(m_Host.m_List.m_Head, &m_Set->m_Tenticles[RTENTICLE_RING_COUNT - 1]);
    // Already placed: a second start adds none.
    m_Set->StartRing();
    int linked = 0;
    for (cRBod* node = m_Host.m_List.m_Head; node; node = node->m_Next)
        linked++;
    // The extra one is m_Borders, which has been in the list since SetUp.
    EXPECT_EQ(linked, RTENTICLE_RING_COUNT + 1);
    // Hidden, the ring does nothing and is not drawn.
    Tick();
    // Hiding clears the active flag and keeps the tentacle placed, so ShowAll can bring it back
    // without another StartRing.
    m_Set->HideAll();
    EXPECT_EQ(m_Set->m_Tenticles[0].m_Flags & RBOD_ACTIVE, 0u);
    m_Set->ShowAll();
    EXPECT_NE(m_Set->m_Tenticles[0].m_Flags & RBOD_ACTIVE, 0u);
}
