/*
 * These tests drive a level grid through the LevelTest fixture, whose recording host logs the
 * calls the level makes of the game. They cover what a tile number answers about its shape, where
 * squares stand in the world, when a world's textures are renamed, what a reset clears and where
 * the default camera stands. The fixture resets a new level before each test, and that reset
 * itself reaches the host, so tests that compare the call log empty it first.
 */
#include "GridTestSupport.h"

#include <cstring>

TEST_F(LevelTest, EachTileKindAnswersTheShapeQuestions)
{
    struct Case
    {
        int tile;
        bool wall, flat, floor, ramp, empty;
    };
    // The tiles from 4 up are sampled in pairs, such as 4 and 7 or 20 and 23. Flat and floor are
    // separate answers: tile 1 is both, tile 2 only flat and tile 4 only floor. Tiles 8 and 11
    // answer no to all five questions, so a square that is not empty need not have a shape here.
    const Case cases[] = {
        {0, false, false, false, false, true},  {1, false, true, true, false, false},
        {2, false, true, false, false, false},  {3, true, false, false, false, false},
        {4, false, false, true, false, false},  {7, false, false, true, false, false},
        {8, false, false, false, false, false}, {11, false, false, false, false, false},
        {12, false, false, false, true, false}, {15, false, false, false, true, false},
        {16, true, false, false, false, false}, {19, true, false, false, false, false},
        {20, false, true, true, false, false},  {23, false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tile);
        cRSquare* s = Paint(0, 0, c.tile);
        EXPECT_EQ(s->IsWall(), c.wall);
        EXPECT_EQ(s->IsFlat(), c.flat);
        EXPECT_EQ(s->IsFloor(), c.floor);
        EXPECT_EQ(s->IsRamp(), c.ramp);
        EXPECT_EQ(s->IsEmpty(), c.empty);
    }
}

TEST_F(LevelTest, SquaresStandAboutTheCentreAndEvenSizesAreOffsetByHalf)
{
    struct Case
    {
        int width, depth;
        float firstX, lastX, firstZ, lastZ, offsetX, offsetZ;
    };
    // The first square stands at minus half the size, rounded down: 7 gives -3 to 3 and 8 gives -4
    // to 3. An even size is therefore centred on -0.5, and the offset of 0.5 makes up for it.
    const Case cases[] = {
        {7, 8, -3, 3, -4, 3, 0.0f, 0.5f},
        {8, 7, -4, 3, -3, 3, 0.5f, 0.0f},
        {1, 26, 0, 0, -13, 12, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        m_Level->m_Width = c.width;
        m_Level->m_Depth = c.depth;
        EXPECT_EQ(m_Level->GridToWorld(0, 0).x, c.firstX);
        EXPECT_EQ(m_Level->GridToWorld(c.width - 1, 0).x, c.lastX);
        EXPECT_EQ(m_Level->GridToWorld(0, 0).z, c.firstZ);
        EXPECT_EQ(m_Level->GridToWorld(0, c.depth - 1).z, c.lastZ);
        cRVector offset = m_Level->GetCentreOffset();
        EXPECT_EQ(offset.x, c.offsetX);
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_EQ(offset.z, c.offsetZ);
    }
}

TEST_F(LevelTest, AWorldIsRenamedOnceUnlessAForcedChangeCameBetween)
{
    // The fixture's reset has already logged a call, which would spoil the exact comparison below.
    m_Host.m_Calls.clear();
    m_Level->SelectWorld(3, false);
    m_Level->SelectWorld(3, false);
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"rename World** World03", "backdrop 3"}));

    // A forced change only stores the number, and the next real one renames again.
    m_Host.m_Calls.clear();
    // The number is already 3 here, so only the forced call can be what makes the next plain call
    // rename again.
    m_Level->SelectWorld(3, true);
    EXPECT_TRUE(m_Host.m_Calls.empty());
    EXPECT_EQ(m_Level->GetWorld(), 3);
    m_Level->SelectWorld(3, false);
    m_Level->SelectWorld(3, false);
    m_Level->SelectWorld(12, false);
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"rename World** World03", "backdrop 3",
                                                         "rename World** World12", "backdrop 12"}));

    // The setter changes the number alone.
    m_Host.m_Calls.clear();
    m_Level->SetWorldNumber(5);
    EXPECT_EQ(m_Level->GetWorld(), 5);
    EXPECT_TRUE(m_Host.m_Calls.empty());
}

TEST_F(LevelTest, AResetEmptiesEveryOneOfTheSquaresAsAnEightByEightLevel)
{
    // The whole grid is filled, because the reset must also clear squares outside the 8 by 8 level
    // it leaves behind.
    Floors(26, 26);
    for (cRSquare& s : m_Level->m_Squares)
    {
        s.m_Marker = 7;
        s.m_Home = 3;
        s.m_Edge = 6;
        s.m_Glimmet = 2;
        s.m_Height = 4;
        s.m_ErrorMark = 0.5f;
        s.m_Distance = 9;
        s.m_Links[1] = &s;
        s.m_Fences[2] = 1;
        s.m_Columns[3].m_Flags |= RBOD_ACTIVE;
        s.m_Ball.m_State = RBALL_RESTING;
    }
    snprintf(m_Level->m_Messages[6].m_Text, RLEVEL_MESSAGE_TEXT, "Hello");
    m_Level->m_Messages[6].m_Type = 2;
    m_Level->SetStarryCell(1, 1, 1);
    m_Level->m_Solution.m_HasSolution = 1;
    m_Level->m_Route.m_Length = 9;
    // Emptied so that the first entry checked at the end comes from this reset.
    m_Host.m_Calls.clear();

    m_Level->Reset();
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
        {
            // The trace packs both coordinates, so 1203 means x 12 and y 3.
            SCOPED_TRACE(x * 100 + y);
            const cRSquare* s = At(x, y);
            // Asserts end the test at the first bad square instead of reporting hundreds of them.
            ASSERT_EQ(s->m_Marker, RMARKER_NONE);
            ASSERT_EQ(s->m_Tile, RTILE_EMPTY);
            ASSERT_EQ(s->m_X, x);
            ASSERT_EQ(s->m_Y, y);
            // The OR is zero only when all four fields are, so one line checks them together.
            ASSERT_EQ(s->m_Home | s->m_Edge | s->m_Glimmet | s->m_Distance, 0);
            ASSERT_EQ(s->m_Height, 0.0f);
            ASSERT_EQ(s->m_ErrorMark, 0.0f);
            ASSERT_EQ(s->m_Links[1], nullptr);
            ASSERT_EQ(s->m_Fences[2], 0);
            ASSERT_EQ(s->m_Columns[3].m_Flags & RBOD_ACTIVE, 0u);
            ASSERT_EQ(s->m_Ball.m_State, RBALL_NONE);
            ASSERT_EQ(s->m_Ball.m_Square, s);
            ASSERT_EQ(s->m_HomeNode.m_AngleStep, RSQUARE_HOME_TURN);
            ASSERT_EQ(s->m_MarkerNode.m_AngleStep, RSQUARE_HOME_TURN);
        }
    EXPECT_EQ(m_Level->m_Width, 8);
    EXPECT_EQ(m_Level->m_Depth, 8);
    EXPECT_STREQ(m_Level->m_Name, "Level Name");
    EXPECT_STREQ(m_Level->m_Author, "Tamsin");
    EXPECT_EQ(m_Level->m_TenticleType, 1);
    EXPECT_EQ(m_Level->GetStarryCell(1, 1), 0);
    EXPECT_EQ(m_Level->m_StarryStepCount, -1);
    EXPECT_EQ(m_Level->m_WorldStale, 1);
    EXPECT_EQ(m_Level->GetWorld(), 0);
    EXPECT_EQ(m_Level->m_Messages[6].m_Type, 0);
    EXPECT_STREQ(m_Level->m_Messages[6].m_Text, "");
    EXPECT_EQ(m_Level->m_Solution.m_HasSolution, 0);
    EXPECT_EQ(m_Level->m_Route.m_Length, 0);
    for (cRTga* picture : m_Level->m_Pictures)
    {
        EXPECT_EQ(picture->Width(), 64);
        EXPECT_EQ(picture->Height(), 64);
    }
    // Being first in the log means the pools are cleared before the reset makes any other recorded
    // call.
    EXPECT_EQ(m_Host.m_Calls.front(), "clear pools");
}

TEST_F(LevelTest, TheDefaultCameraLooksDownOnTheLevelAndItsViewIsItsInverse)
{
    // An even and an odd width, since only the even one shifts the camera by half a square:
    // squares from -4 to 3 have their middle at -0.5.
    for (int width : {8, 7})
    {
        SCOPED_TRACE(width);
        m_Level->m_Width = width;
        m_Level->ResetCamera();
        // The last four numbers are the position. The pair 0.466559 and 0.884489 is the cosine and
        // sine of a tilt of about 62 degrees, and these entries are compared exactly, so a change
        // in how the angle is calculated can fail the test.
        const float expected[16] = {1, 0, 0, 0, 0, 0.466559f, 0.884489f, 0, 0, -0.884489f, 0.466559f, 0,
                                    width == 8 ? -0.5f : 0.0f, 12.794702f, -6.883884f, 1};
        for (int k = 0; k < 16; k++)
            EXPECT_EQ(m_Level->m_Camera.m[k], expected[k]) << k;
        cRMatrix product = m_Level->m_Camera;
        // A matrix times its inverse is the identity. Indexes 0, 5, 10 and 15 are the diagonal,
        // and the tolerance allows for rounding in the product.
        product.Multiply(m_Level->m_View);
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(product.m[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << k;
    }
}
