// The squares' models placed from their codes, the column blocks, and the two world meshes
// the play screen draws in their place.

#include "GridTestSupport.h"
#include "gdx/RSprite.h"
#include "geometry/WorldBuffer.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace
{
    // A host that also answers the placement's own questions.
    class PlacementHost : public RecordingLevelHost
    {
    public:
        // The answers come from the fields below, which a test changes between two placements to
        // see the models follow.
        bool ThumbnailLook() override { return m_Look; }
        int PlayerCharacter() override { return m_Character; }
        // Gives each marker kind a slot of its own, 300 and up.
        int MarkerOrbSlot(int kind) override { return 300 + kind; }
        // Written down as text in the host's list of calls, so a test can check both that the
        // texture was asked for and for which orb.
        void LoadShopHomeTexture(int orb) override { m_Calls.push_back("shop texture " + std::to_string(orb)); }
        uint32_t OptionWord() override { return m_Options; }

        bool m_Look = false;
        int m_Character = 0;
        uint32_t m_Options = 0;
    };

    // Gives each test a fresh level whose mesh tables are filled with one-face meshes and whose
    // parts are already linked. A test paints codes on squares, calls PlaceCellModels with 0 for
    // play or 1 for the editor, and reads the nodes. Several tests call SetUp again to start over
    // within one body.
    class CellPlacementTest : public ::testing::Test
    {
    protected:
        // Run once before the first test, so that Rsin, Rcos and the matrix turns have what they
        // need.
        static void SetUpTestSuite() { RShellInitMaths(); }

        void SetUp() override
        {
            // A case that starts again drops the old level and every node of it in the list.
            m_Host.m_List.m_Head = nullptr;
            // Without this a test that starts over would still find the calls made for its earlier
            // level.
            m_Host.m_Calls.clear();
            m_Level = std::make_unique<cRLevel>();
            m_Level->m_Host = &m_Host;
            cRLevelMeshes& meshes = m_Level->m_Meshes;
            // Starts from 0 at each SetUp, so a second one uses the same objects again. The index
            // is not checked, so m_Meshes has to have room for each mesh handed out below; raise
            // its size when a table grows.
            int next = 0;
            auto mesh = [&](float grey) {
                cRObject& o = m_Meshes[next++];
                OneFace(o, grey);
                return &o;
            };
            for (int tile = 0; tile < RTILE_KINDS; tile++)
            {
                meshes.m_TileTops[tile] = mesh(0.5f);
                meshes.m_TileSides[tile] = mesh(0.6f);
            }
            for (int look = 0; look < RLEVEL_GLIMMET_LOOKS; look++)
                meshes.m_Glimmets[look] = mesh(0.1f);
            for (cRObject*& fence : meshes.m_Fences)
                fence = mesh(0.7f);
            meshes.m_Cover = mesh(0.8f);
            meshes.m_Stone = mesh(0.9f);
            // Home code 0 means no home, so the table is filled from 1.
            for (int home = 1; home < RHOME_KINDS; home++)
                meshes.m_Homes[home] = mesh(0.2f);
            // Marker codes start at 1 as well, but this table is indexed by the code less one:
            // marker 4 uses entry 3.
            for (int marker = 0; marker < RMARKER_LAST; marker++)
                meshes.m_Markers[marker] = mesh(0.3f);
            for (int piece = 0; piece < RCOLUMN_PIECES; piece++)
                meshes.m_Columns[piece] = mesh(0.4f);
            // The two world meshes get an object each with a world buffer in it, since
            // ConstructWorld gathers the squares' faces there. They start with no faces of their
            // own.
            for (cRBodMatrix& world : m_Level->m_CellModels.m_WorldNodes)
            {
                cRObject* o = &m_Meshes[next++];
                ObjectProcWorldBuffer(0, o);
                world.SetObject(o);
            }
            // The order matters: the reset comes first, and the anchors have to be in the list
            // before the squares' parts can be put in after them.
            m_Level->Reset();
            m_Level->LinkAnchors();
            m_Level->LinkCellNodes();
        }

        // One flat face of four vertices in one grey.
        static void OneFace(cRObject& o, float grey)
        {
            // The object may still hold the face of an earlier SetUp, so it is emptied before the
            // arrays are allocated again.
            o.Clear();
            o.AllocVertices(4);
            o.AllocFaceQuads(1);
            o.AllocColours();
            const cRVector corners[4] = {{0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, -0.5f}};
            for (int i = 0; i < 4; i++)
            {
                o.m_Vertices[i] = corners[i];
                o.m_Colours[i].SetGrey(grey);
            }
            // The corners are stored row by row, so the last two are swapped here to go round the
            // edge: 0, 1, 3, 2. In the order 0, 1, 2, 3 the outline would cross itself.
            o.m_Faces[0].m_Index[0] = 0;
            o.m_Faces[0].m_Index[1] = 1;
            o.m_Faces[0].m_Index[2] = 3;
            o.m_Faces[0].m_Index[3] = 2;
        }

        // Sets the tile and height only; home, marker, edge and Glimmet codes keep their values.
        // The square is returned so that a caller can set those in the same line.
        cRSquare* Paint(int x, int y, int tile, float height = 0.0f)
        {
            cRSquare* s = m_Level->Square(x, y);
            s->m_Tile = tile;
            s->m_Height = height;
            return s;
        }
        cRSquare* At(int x, int y) { return m_Level->Square(x, y); }
        // Elements 12 to 14 of the matrix are the translation.
        static cRVector Where(const cRBodMatrix& node) { return {node.m_Matrix.m[12], node.m_Matrix.m[13], node.m_Matrix.m[14]}; }
        // Shown and Linked are two different things: a part can be in the node list without being
        // active, and the tests below check both.
        static bool Shown(const cRBod& node) { return (node.m_Flags & RBOD_ACTIVE) != 0; }
        static bool Linked(const cRBod& node) { return (node.m_Flags & RBOD_LINKED) != 0; }
        // Each source mesh has exactly one face, so the face count of a world is the number of
        // parts that went into it.
        int Faces(int world) { return m_Level->m_CellModels.m_WorldNodes[world].m_Object->m_FaceCount; }
        // The indices come out in rising order, so the result can be compared directly with a list
        // of expected blocks.
        std::vector<int> LinkedColumns(int x, int y)
        {
            std::vector<int> out;
            for (int k = 0; k < RSQUARE_COLUMNS; k++)
                if (Linked(At(x, y)->m_Columns[k]))
                    out.push_back(k);
            return out;
        }

        // Declared before the level, which holds a pointer to it, so the host is destroyed after
        // the level.
        PlacementHost m_Host;
        std::unique_ptr<cRLevel> m_Level;
        cRObject m_Meshes[200];
    };

    void ExpectAt(const cRVector& at, float x, float y, float z)
    {
        EXPECT_FLOAT_EQ(at.x, x);
        EXPECT_FLOAT_EQ(at.y, y);
        EXPECT_FLOAT_EQ(at.z, z);
    }
}

TEST_F(CellPlacementTest, AnEightByEightLevelIsCentredAndTheSquaresBeyondItHide)
{
    // The level is 8 squares wide and deep, so half of that, 4, is taken from each coordinate:
    // square 0 lands at -4 and square 7 at 3.
    Paint(0, 0, RTILE_FLOOR);
    Paint(7, 7, RTILE_FLOOR, 2.0f);
    // Codes beyond the level: the tile goes, the home and marker codes stay.
    cRSquare* beyond = Paint(8, 3, RTILE_FLOOR, 1.0f);
    beyond->m_Glimmet = 1;
    beyond->m_Home = 3;
    beyond->m_Marker = 5;
    m_Level->PlaceCellModels(0);

    ExpectAt(At(0, 0)->Position(), -4.0f, 0.0f, -4.0f);
    ExpectAt(At(7, 7)->Position(), 3.0f, 0.0f, 3.0f);
    // One step of height is half a unit in the world, so height 2 puts the top and side at y 1,
    // while the square's own position stays at 0.
    ExpectAt(Where(At(7, 7)->m_Top), 3.0f, 1.0f, 3.0f);
    ExpectAt(Where(At(7, 7)->m_Side), 3.0f, 1.0f, 3.0f);
    EXPECT_TRUE(Shown(At(0, 0)->m_Top));
    EXPECT_EQ(beyond->m_Tile, RTILE_EMPTY);
    EXPECT_EQ(beyond->m_Glimmet, 0);
    EXPECT_EQ(beyond->m_Height, 0.0f);
    EXPECT_EQ(beyond->m_Home, 3);
    EXPECT_EQ(beyond->m_Marker, 5);
    // The parts are of different classes, so they are cast to their common base to go through one
    // loop.
    for (const cRBod* part : {(cRBod*)&beyond->m_Top, (cRBod*)&beyond->m_Side, (cRBod*)&beyond->m_Ball,
                              (cRBod*)&beyond->m_Fence, (cRBod*)&beyond->m_HomeNode, (cRBod*)&beyond->m_MarkerNode})
        EXPECT_FALSE(Shown(*part));

    // The level mapping spreads one picture over the level; ramps and holes keep their own.
    cRBodMatrix& top = At(0, 0)->m_Top;
    // The divisor is the level's size, and each square takes its own eighth of the picture. For
    // square (0, 0) the offsets are 7/8 across and 1/8 down.
    EXPECT_FLOAT_EQ(top.m_TextureUOffset, 7.0f / 8.0f);
    EXPECT_FLOAT_EQ(top.m_TextureVOffset, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(top.m_TextureUDivisor, 8.0f);
    EXPECT_FLOAT_EQ(top.m_TextureVDivisor, 8.0f);
    Paint(1, 1, RTILE_RAMP_FIRST);
    // A painted code changes nothing by itself; the models follow only when they are placed again.
    m_Level->PlaceCellModels(0);
    EXPECT_FLOAT_EQ(At(1, 1)->m_Top.m_TextureUOffset, 0.0f);
    EXPECT_FLOAT_EQ(At(1, 1)->m_Top.m_TextureUDivisor, 1.0f);
    EXPECT_FLOAT_EQ(At(2, 2)->m_Top.m_TextureUDivisor, 1.0f);   // the hole
    // Only the ramp's top keeps its own picture. Its side still takes the one spread over the
    // level.
    EXPECT_FLOAT_EQ(At(1, 1)->m_Side.m_TextureUDivisor, 8.0f);
}

TEST_F(CellPlacementTest, ColumnBlocksStackUnderRaisedSquares)
{
    // Each case gives the indices of the blocks expected in the list. A height of 3 reaches index
    // 3, and whether index 0 is used depends on the tile: a plain floor leaves it out, walls,
    // ramps and corners use it.
    struct Case
    {
        const char* name;
        int tile;
        float height;
        std::vector<int> blocks;
        int topPiece;   // the piece of the highest block
    } cases[] = {
        {"a floor at height 3 needs no block for its lowest level", RTILE_FLOOR, 3.0f, {1, 2, 3}, RCOLUMN_FLAT_TOP},
        {"a wall at height 3 stands on four, the top one plain", RTILE_WALL, 3.0f, {0, 1, 2, 3}, RCOLUMN_PLAIN},
        {"a floor at 2.5 ends in a plain block", RTILE_FLOOR, 2.5f, {1, 2}, RCOLUMN_PLAIN},
        {"a ramp stands on blocks from 0, its top one following the ramp", RTILE_RAMP_FIRST + 2, 1.0f, {0, 1}, RCOLUMN_RAMP_TOP + 2},
        {"a floor corner's top block is cut", RTILE_FLOOR_CORNER_FIRST + 1, 2.0f, {0, 1, 2}, RCOLUMN_CORNER_TOP + 1},
        {"a slide corner shares its floor corner's block", RTILE_SLIDE_CORNER_FIRST + 3, 1.0f, {0, 1}, RCOLUMN_CORNER_TOP + 3},
        {"a corner at height 0 has its one top block", RTILE_FLOOR_CORNER_FIRST, 0.0f, {0}, RCOLUMN_CORNER_TOP},
        {"a floor at height 0 has none", RTILE_FLOOR, 0.0f, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a new level, or blocks linked for the case before could be counted here.
        SetUp();
        Paint(3, 3, c.tile, c.height);
        // Neighbours keep a wall a plain wall.
        for (int side = 0; side < RSQUARE_SIDES; side++)
            if (cRSquare* next = m_Level->Neighbour(*At(3, 3), side))
                next->m_Tile = RTILE_FLOOR;
        m_Level->PlaceCellModels(0);
        EXPECT_EQ(LinkedColumns(3, 3), c.blocks);
        const int first = c.blocks.empty() ? 0 : c.blocks.front();
        for (int k : c.blocks)
        {
            const cRBodMatrix& column = At(3, 3)->m_Columns[k];
            EXPECT_TRUE(Shown(column));
            // The lowest block used stands on the ground whatever its index. A floor at height 3
            // has blocks 1, 2 and 3 at y 0, 0.5 and 1, which ends them under its top at 1.5.
            EXPECT_FLOAT_EQ(column.m_Matrix.m[13], (k - first) * 0.5f);
            // The picture moves with the block by a quarter of its height in the world: the block
            // at y 1 has the offset 1 - 0.25 = 0.75.
            EXPECT_FLOAT_EQ(column.m_TextureVOffset, 1.0f - 0.25f * (k - first) * 0.5f);
            EXPECT_FLOAT_EQ(column.m_TextureVDivisor, 8.0f);
        }
        if (!c.blocks.empty())
        {
            // Only the highest block has a shape that follows the tile, so it is the one compared
            // with the case's piece.
            EXPECT_EQ(At(3, 3)->m_Columns[c.blocks.back()].m_Object, m_Level->m_Meshes.m_Columns[c.topPiece]);
        }
        // With a single block the lowest is also the top one and has the shaped piece, so the
        // plain piece is expected only from two blocks up.
        if (c.blocks.size() > 1)
        {
            EXPECT_EQ(At(3, 3)->m_Columns[c.blocks.front()].m_Object, m_Level->m_Meshes.m_Columns[RCOLUMN_PLAIN]);
        }
    }
}

TEST_F(CellPlacementTest, AWallTakesTheCornerOfItsTwoOpenSides)
{
    // Open sides, named +y, +x, -x, -y; the rest are floors.
    struct Case
    {
        // Only two open sides that meet make a corner: +y with +x gives 16, +y with -x 17, -x with
        // -y 18 and +x with -y 19. Two opposite sides, three, four or none give 3.
        bool open[4];
        int tile;
    } cases[] = {
        {{true, true, false, false}, 16}, {{true, false, true, false}, 17}, {{false, false, true, true}, 18},
        {{false, true, false, true}, 19},  {{true, true, true, true}, 3},    {{false, false, false, false}, 3},
        {{true, false, false, true}, 3},   {{true, true, true, false}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.open[0] << c.open[1] << c.open[2] << c.open[3]);
        SetUp();
        // Starts as a corner and not as a plain wall, so the cases that expect 3 also show that an
        // old corner is turned back.
        cRSquare* wall = Paint(3, 3, RTILE_WALL_CORNER_FIRST + 2);
        // Square (3, 3) has a neighbour on each side, so the pointer needs no test here, unlike at
        // the border of the grid.
        for (int side = 0; side < RSQUARE_SIDES; side++)
            m_Level->Neighbour(*wall, side)->m_Tile = c.open[side] ? RTILE_EMPTY : RTILE_FLOOR;
        wall->FitEdgeType(*m_Level);
        EXPECT_EQ(wall->m_Tile, c.tile);
    }
    // The grid's border counts as open.
    SetUp();
    // The -x side is off the grid and the +y side is past the level's last row, while the other
    // two are floors. That is the second case above, so 17 is expected. It also shows that placing
    // the models fits the walls.
    Paint(0, 7, RTILE_WALL);
    Paint(1, 7, RTILE_FLOOR);
    Paint(0, 6, RTILE_FLOOR);
    m_Level->PlaceCellModels(0);
    EXPECT_EQ(At(0, 7)->m_Tile, 17);
}

TEST_F(CellPlacementTest, PartsAndTheirLooks)
{
    cRSquare* fence = Paint(1, 1, RTILE_FLOOR);
    // The fence meshes are indexed from the first fence code, so first + 1 takes mesh 1.
    fence->m_Edge = RSQUARE_EDGE_FENCE_FIRST + 1;
    cRSquare* cover = Paint(2, 1, RTILE_FLOOR);
    cover->m_Edge = RSQUARE_EDGE_COVER;
    cRSquare* stone = Paint(3, 1, RTILE_FLOOR, 2.0f);
    stone->m_Edge = RSQUARE_EDGE_STONE;
    stone->m_Glimmet = 1;
    cRSquare* marked = Paint(4, 1, RTILE_FLOOR);
    // A marker code past the kinds is set back to none by the placement, not merely left undrawn.
    marked->m_Marker = 30;
    m_Level->PlaceCellModels(0);

    EXPECT_TRUE(Shown(fence->m_Fence));
    EXPECT_FALSE(fence->m_Fence.IsLatePass());
    EXPECT_EQ(fence->m_Fence.m_Object, m_Level->m_Meshes.m_Fences[1]);
    // Fence, cover and stone share one node of the square, and the edge code picks both the mesh
    // and the pass. Only the cover is drawn in the late pass.
    EXPECT_TRUE(cover->m_Fence.IsLatePass());
    EXPECT_EQ(cover->m_Fence.m_Object, m_Level->m_Meshes.m_Cover);
    EXPECT_EQ(stone->m_Fence.m_Object, m_Level->m_Meshes.m_Stone);
    EXPECT_FALSE(stone->m_Fence.IsLatePass());
    EXPECT_EQ(marked->m_Marker, RMARKER_NONE);
    EXPECT_FALSE(Shown(marked->m_MarkerNode));
    // The Glimmet sits 0.49 over its top; on a Stone in the editor 0.4 higher, frozen.
    EXPECT_FLOAT_EQ(stone->m_Ball.m_Matrix.m[13], 1.49f);
    m_Level->PlaceCellModels(1);
    // Height 2 gives a top at y 1; with 0.49 that is 1.49 in play, and the editor's 0.4 for the
    // Stone makes 1.89.
    EXPECT_FLOAT_EQ(stone->m_Ball.m_Matrix.m[13], 1.89f);
    EXPECT_EQ(stone->m_Ball.m_State, RBALL_FROZEN);
    // Placing for the editor also chooses the editor's appear type, so the caller does not have to
    // set it.
    EXPECT_EQ(m_Level->m_AppearType, RAPPEAR_EDITOR);
}

TEST_F(CellPlacementTest, GlimmetLooksByKindAndTheThumbnailSwap)
{
    // Indexed by kind, giving the mesh of that kind. Entry 0 stands for no Glimmet and is not
    // read, as the loops start at 1. Kinds 2 and 3 share look 0, and some neighbours, such as 5
    // and 6, are crossed over.
    const int looks[RGLIMMET_KINDS] = {-1, 1, 0, 0, 2, 4, 3, 6, 5, 7, 8, 9, 10, 11, 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "second thumbnail look" : "plain");
        m_Host.m_Look = swapped;
        for (int kind = 1; kind < RGLIMMET_KINDS; kind++)
        {
            // Eight kinds to a row: kind 25 goes to square (1, 3), well inside the level.
            cRSquare* s = Paint(kind % 8, kind / 8, RTILE_FLOOR);
            s->m_Glimmet = kind;
        }
        m_Level->PlaceCellModels(0);
        for (int kind = 1; kind < RGLIMMET_KINDS; kind++)
        {
            int look = looks[kind];
            // The second test is an else, or a look just exchanged would be exchanged back again.
            if (swapped && look == RLEVEL_LOOK_GOLD)
                look = RLEVEL_LOOK_VEREZU;
            else if (swapped && look == RLEVEL_LOOK_VEREZU)
                look = RLEVEL_LOOK_GOLD;
            const cRSquare* s = At(kind % 8, kind / 8);
            EXPECT_EQ(s->m_Ball.m_Object, m_Level->m_Meshes.m_Glimmets[look]) << "kind " << kind;
            EXPECT_TRUE(Shown(s->m_Ball));
        }
        // The second round runs on the same level, so these counts stay at 1 only because each
        // placement starts them from zero.
        EXPECT_EQ(m_Level->m_MineCount, 1);
        EXPECT_EQ(m_Level->m_RedCount, 1);
        EXPECT_EQ(m_Level->m_StaryCount, 1);
        EXPECT_EQ(m_Level->m_EnergyCount, 1);
    }
}

TEST_F(CellPlacementTest, ShopHomesAreNumberedColumnByColumnAndHomesSwapWithTheChosenCharacter)
{
    m_Level->m_ShopOrb = 3;
    // Painted out of order on purpose. The numbering goes by x first and then by y: (2, 3) is 0,
    // (2, 6) is 1 and (5, 1) is 2.
    const int shops[3][2] = {{5, 1}, {2, 6}, {2, 3}};
    for (const auto& at : shops)
        Paint(at[0], at[1], RTILE_FLOOR)->m_Home = RHOME_SHOP;
    Paint(0, 0, RTILE_FLOOR)->m_Home = 2;
    Paint(0, 1, RTILE_FLOOR)->m_Home = 15;
    m_Level->PlaceCellModels(0);
    EXPECT_EQ(At(2, 3)->m_HomeNode.m_ShopIndex, 0);
    EXPECT_EQ(At(2, 6)->m_HomeNode.m_ShopIndex, 1);
    EXPECT_EQ(At(5, 1)->m_HomeNode.m_ShopIndex, 2);
    // The orb comes from the level's shop orb, set above, and not from the square.
    EXPECT_EQ(At(5, 1)->m_HomeNode.m_Orb, 3);
    EXPECT_FLOAT_EQ(At(5, 1)->m_HomeNode.m_AngleStep, 0.01309f);
    EXPECT_EQ(m_Host.m_Calls.back(), "shop texture 3");
    EXPECT_EQ(At(0, 0)->m_HomeNode.m_Object, m_Level->m_Meshes.m_Homes[2]);

    m_Host.m_Character = 1;
    m_Level->PlaceCellModels(0);
    // With character 1 chosen, homes 2 and 15 trade meshes in both directions. Only the mesh is
    // checked here; the codes on the squares were painted once and serve all three placements.
    EXPECT_EQ(At(0, 0)->m_HomeNode.m_Object, m_Level->m_Meshes.m_Homes[15]);
    EXPECT_EQ(At(0, 1)->m_HomeNode.m_Object, m_Level->m_Meshes.m_Homes[2]);
    // Not in the editor.
    m_Host.m_Editor = true;
    // The host still answers character 1, so it is the editor alone that brings back the home's
    // own mesh.
    m_Level->PlaceCellModels(1);
    EXPECT_EQ(At(0, 0)->m_HomeNode.m_Object, m_Level->m_Meshes.m_Homes[2]);
}

TEST_F(CellPlacementTest, AMarkerCopiesItsScriptAndFloatsItsSpriteOutsideTheEditor)
{
    // A marker's code is used as it is to find its script: marker 4 takes script 4. Its mesh,
    // checked below, is at code less one.
    cRScript& script = m_Level->m_File.m_Scripts[4];
    script.m_Values[0] = 1;
    snprintf(script.m_Text, sizeof script.m_Text, "Say hello");
    cRSquare* s = Paint(2, 2, RTILE_FLOOR);
    s->m_Marker = 4;
    m_Level->PlaceCellModels(1);
    EXPECT_TRUE(Shown(s->m_MarkerNode));
    EXPECT_STREQ(s->m_Script->m_Text, "Say hello");
    EXPECT_FLOAT_EQ(s->m_MarkerNode.m_Matrix.m[13], 0.5f);
    EXPECT_FLOAT_EQ(s->m_MarkerNode.m_AngleStep, 0.02618f);
    // In the editor the marker's mesh stands for it and no floating sprite is made.
    EXPECT_EQ(s->m_Sprite, nullptr);
    EXPECT_EQ(s->m_MarkerNode.m_Object, m_Level->m_Meshes.m_Markers[3]);

    m_Level->PlaceCellModels(0);
    // An assertion, because the lines after it follow the pointer.
    ASSERT_NE(s->m_Sprite, nullptr);
    EXPECT_FLOAT_EQ(s->m_Sprite->m_Size, 0.4f);
    EXPECT_FALSE(Shown(s->m_Node));
    // The sprite is ended through the square's own pointer before the fixture drops the level that
    // holds that pointer.
    s->m_Sprite->Kill(&s->m_Sprite);
}

TEST_F(CellPlacementTest, ASlideAtGroundLevelGoesIntoBothWorldsAndTheWorldShowsInPlaceOfItsParts)
{
    // Made before the world is built, so that both log lines fall within the capture.
    LogCapture log;
    Paint(1, 1, RTILE_SLIDE, 0.0f);
    m_Level->PlaceCellModels(0);
    // With 0 the world meshes are built, and the call returns false; with 1, further down, they
    // are shown in place of the parts, and it returns true.
    EXPECT_FALSE(m_Level->ConstructWorld(0));
    EXPECT_EQ(Faces(RLEVEL_WORLD_A), 1);
    EXPECT_EQ(Faces(RLEVEL_WORLD_B), 1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Construct World Start"), std::string::npos);
    EXPECT_NE(text.find("Construct World End"), std::string::npos);

    SetUp();
    Paint(1, 1, RTILE_SLIDE, 1.0f);   // height 0.5 in the world: world A only, with its block
    Paint(2, 1, RTILE_SLIDE_CORNER_FIRST, 0.0f);
    cRSquare* fenced = Paint(3, 1, RTILE_WALL, 0.0f);
    // Floors on both y sides leave the wall without two open sides that meet, so it stays a plain
    // wall and the count below holds.
    Paint(3, 2, RTILE_FLOOR);
    Paint(3, 0, RTILE_FLOOR);
    fenced->m_Edge = RSQUARE_EDGE_FENCE_FIRST;
    m_Level->PlaceCellModels(0);
    m_Level->ConstructWorld(0);
    // The slide's top and one block; the corner's top, side and block; the wall's side,
    // block and fence; the two floors' tops.
    EXPECT_EQ(Faces(RLEVEL_WORLD_A), 10);
    // Only the slide corner's top, at height 0, goes into the second world. The slide itself is
    // now raised and stays out.
    EXPECT_EQ(Faces(RLEVEL_WORLD_B), 1);

    EXPECT_TRUE(m_Level->ConstructWorld(1));
    for (const cRBodMatrix& world : m_Level->m_CellModels.m_WorldNodes)
    {
        EXPECT_TRUE(Linked(world));
        EXPECT_TRUE(world.m_Flags & RBOD_DRAWABLE);
    }
    // The parts now contained in the world mesh leave the list, or they would be drawn twice.
    EXPECT_FALSE(Linked(At(1, 1)->m_Top));
    EXPECT_FALSE(Linked(At(1, 1)->m_Columns[1]));
    EXPECT_FALSE(Linked(fenced->m_Fence));
    EXPECT_FALSE(Linked(At(1, 1)->m_Node));
    EXPECT_TRUE(Linked(At(5, 5)->m_Node));   // an empty square keeps its node
    // Glimmets are not part of the world mesh, so a ball's node stays in the list even on a square
    // that has none.
    EXPECT_TRUE(Linked(At(1, 1)->m_Ball));

    m_Level->ShowCellModels();
    for (const cRBodMatrix& world : m_Level->m_CellModels.m_WorldNodes)
        EXPECT_FALSE(Linked(world));
    EXPECT_TRUE(Linked(At(1, 1)->m_Top));
    EXPECT_TRUE(Linked(At(2, 1)->m_Side));
    EXPECT_TRUE(Linked(fenced->m_Fence));
    EXPECT_TRUE(Linked(At(1, 1)->m_Node));
}

TEST_F(CellPlacementTest, TakingTheSquaresDownTakesThePlayedWorldWithThem)
{
    // A play left without its leaving effect (a demo touched, the exit dialog) still has
    // its world shown: the next screen on the grid must not draw the old level's floor.
    Paint(1, 1, RTILE_FLOOR);
    Paint(2, 1, RTILE_FLOOR);
    m_Level->PlaceCellModels(0);
    m_Level->ConstructWorld(0);
    // Makes sure the world really is shown; otherwise the checks after the unlinking would hold
    // without proving anything.
    ASSERT_TRUE(m_Level->ConstructWorld(1));
    m_Level->UnlinkCellNodes();
    for (const cRBodMatrix& world : m_Level->m_CellModels.m_WorldNodes)
        EXPECT_FALSE(Linked(world));
    // The next level links its own squares and nothing of the world.
    m_Level->LinkCellNodes();
    for (const cRBodMatrix& world : m_Level->m_CellModels.m_WorldNodes)
        EXPECT_FALSE(Linked(world));
}

TEST_F(CellPlacementTest, AnEmptyWorldIsNotDrawn)
{
    // Nothing is painted, so no part has a face to give and both worlds stay empty. Showing them
    // must then leave the drawable flag off.
    m_Level->PlaceCellModels(0);
    m_Level->ConstructWorld(0);
    m_Level->ConstructWorld(1);
    for (const cRBodMatrix& world : m_Level->m_CellModels.m_WorldNodes)
        EXPECT_FALSE(world.m_Flags & RBOD_DRAWABLE);
}

TEST_F(CellPlacementTest, EmptyPartsLeaveTheListAndComeBackForTheEditor)
{
    Paint(1, 1, RTILE_FLOOR)->m_Home = 3;
    Paint(2, 1, RTILE_WALL);
    Paint(3, 1, RTILE_FLOOR)->m_Marker = 2;
    m_Level->PlaceCellModels(0);
    m_Level->HideEmptyCellParts();
    // An empty square loses its node and its parts, both from the list and, for the top, the
    // active flag.
    EXPECT_FALSE(Linked(At(5, 5)->m_Node));
    EXPECT_FALSE(Linked(At(5, 5)->m_Top));
    EXPECT_FALSE(Shown(At(5, 5)->m_Top));
    EXPECT_FALSE(Linked(At(1, 1)->m_Side));
    EXPECT_TRUE(Linked(At(1, 1)->m_HomeNode));
    // A wall has no top of its own and keeps its side, the reverse of the floor at height 0 just
    // above.
    EXPECT_FALSE(Linked(At(2, 1)->m_Top));
    EXPECT_TRUE(Linked(At(2, 1)->m_Side));
    EXPECT_FALSE(Linked(At(1, 1)->m_MarkerNode));
    EXPECT_TRUE(Linked(At(3, 1)->m_MarkerNode));
    // Outside the editor a marker's mesh is not shown, yet its node stays in the list because the
    // square does have a marker.
    EXPECT_FALSE(Shown(At(3, 1)->m_MarkerNode));

    m_Level->ShowEmptyCellParts();
    EXPECT_TRUE(Linked(At(5, 5)->m_Node));
    // Everything checked here is linked and active again, even the top of an empty square, so the
    // editor has nodes to work with wherever a tile is painted next.
    EXPECT_TRUE(Shown(At(5, 5)->m_Top));
    EXPECT_TRUE(Linked(At(1, 1)->m_MarkerNode));
    EXPECT_TRUE(Shown(At(3, 1)->m_MarkerNode));
}

TEST_F(CellPlacementTest, CodesPastTheirTablesAreSkippedWithAWarning)
{
    LogCapture log;
    // Each square has one code out of range and is otherwise ordinary, so a warning can be traced
    // to a single cause.
    cRSquare* s = Paint(1, 1, 30, 1.0f);
    Paint(2, 1, RTILE_FLOOR, 9.0f);
    Paint(3, 1, RTILE_FLOOR)->m_Home = 40;
    Paint(4, 1, RTILE_FLOOR)->m_Glimmet = 90;
    Paint(5, 1, RTILE_FLOOR)->m_Edge = 20;
    m_Level->PlaceCellModels(1);
    EXPECT_FALSE(Shown(s->m_Top));
    EXPECT_FALSE(Shown(s->m_Side));
    EXPECT_TRUE(LinkedColumns(1, 1).empty());
    // A height past the blocks leaves the square with none at all, and not with as many as there
    // are.
    EXPECT_TRUE(LinkedColumns(2, 1).empty());
    EXPECT_FALSE(Shown(At(3, 1)->m_HomeNode));
    EXPECT_FALSE(Shown(At(5, 1)->m_Fence));
    const std::string text = log.Text();
    EXPECT_NE(text.find("unknown tile 30"), std::string::npos);
    EXPECT_NE(text.find("unknown height 9"), std::string::npos);
    EXPECT_NE(text.find("unknown home 40"), std::string::npos);
    EXPECT_NE(text.find("unknown edge 20"), std::string::npos);
    // Nothing is expected of the result. The world only has to be built to the end with such codes
    // still on the squares.
    m_Level->ConstructWorld(0);
}
