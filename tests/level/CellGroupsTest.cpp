/*
 * Tests two things a level keeps about its cells: the star pattern, with the step list and picture
 * built from it, and the lists that link squares into groups. The pattern tests set cells through
 * Stars or SetStarryCell, call BuildStarryPattern and then read the steps or the raw pixels of the
 * picture held by the host. The link tests work on squares directly and follow a merge through the
 * chain of cells they name.
 */
#include "GridTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
    const uint32_t kStarPixel = 0xFF20C0E0;    // B, G, R, A from the lowest byte
    const uint32_t kEmptyPixel = 0xFF404040;

    class StarryTest : public LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            // The picture starts out white, a value that neither tile contains, so a build that
            // was refused can be told from one that drew.
            m_Host.SetPicture(RSTARRY_PICTURE_SLOT, 48, 48, 32, 0xFFFFFFFF);
            m_Host.SetPicture(RSTARRY_STAR_SLOT, 8, 8, 32, kStarPixel);
            // This tile has 24 bits and so no alpha of its own; the tests expect it to come out
            // opaque in the 32-bit picture.
            m_Host.SetPicture(RSTARRY_EMPTY_SLOT, 8, 8, 24, kEmptyPixel);
        }

        void Stars(std::initializer_list<std::pair<int, int>> cells)
        {
            m_Level->ClearStarryPattern();
            for (auto [row, column] : cells)
                m_Level->SetStarryCell(row, column, 1);
        }

        // Pixel counts four bytes to a pixel with no row padding, which suits the 32-bit picture
        // but not the 24-bit tile.
        cRTga* Picture() { return m_Host.SpriteImage(RSTARRY_PICTURE_SLOT); }
        uint32_t Pixel(int x, int y)
        {
            const uint8_t* p = Picture()->Pixels() + (size_t(y) * Picture()->Width() + x) * 4;
            return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
        }
        // Every pixel of columns first to last (all rows) is that value.
        bool Band(int first, int last, uint32_t value)
        {
            for (int y = 0; y < Picture()->Height(); y++)
                for (int x = first; x <= last; x++)
                    if (Pixel(x, y) != value)
                        return false;
            return true;
        }
    };
}

TEST_F(StarryTest, TheStarCellsBecomeStepsFromEachToTheNext)
{
    struct Case
    {
        std::vector<std::pair<int, int>> stars;
        int count;
        std::vector<std::pair<int, int>> steps;
    };
    // Stars are visited row by row, whatever order they were set in, and a step is the current
    // cell minus the next. The last case is visited as (0, 4), (2, 3), (5, 5), giving (-2, 1) and
    // (-3, -2). The count is one less than the number of stars, so an empty pattern gives -1.
    const Case cases[] = {
        {{}, -1, {}},
        {{{4, 2}}, 0, {}},
        {{{0, 0}, {0, 1}, {1, 0}}, 2, {{0, -1}, {-1, 1}}},
        {{{5, 5}, {2, 3}, {0, 4}}, 2, {{-2, 1}, {-3, -2}}},
    };
    for (const Case& c : cases)
    {
        m_Level->ClearStarryPattern();
        for (auto [row, column] : c.stars)
            m_Level->SetStarryCell(row, column, 1);
        m_Level->BuildStarryPattern();
        EXPECT_EQ(m_Level->m_StarryStepCount, c.count);
        for (size_t m = 0; m < c.steps.size(); m++)
        {
            EXPECT_EQ(m_Level->m_StarrySteps[m][0], c.steps[m].first) << m;
            EXPECT_EQ(m_Level->m_StarrySteps[m][1], c.steps[m].second) << m;
        }
    }
}

TEST_F(StarryTest, AnEmptyPatternGivesABlackPictureAndNoLogLine)
{
    LogCapture log;
    Stars({});
    m_Level->BuildStarryPattern();
    // Black here means all four bytes are zero, alpha included. The picture is still uploaded, so
    // an old pattern does not stay in view.
    EXPECT_TRUE(Band(0, 47, 0));
    EXPECT_EQ(log.Text().find("StaryPattern Size"), std::string::npos);
    EXPECT_EQ(m_Host.m_Calls.back(), "upload 30");
}

TEST_F(StarryTest, OneStarFillsThePictureWithTheStarTile)
{
    LogCapture log;
    Stars({{3, 3}});
    m_Level->BuildStarryPattern();
    EXPECT_TRUE(Band(0, 47, kStarPixel));
    EXPECT_NE(log.Text().find("StaryPattern Size 1\n"), std::string::npos);
}

TEST_F(StarryTest, APatternLongerOneWayIsCentredTheOther)
{
    // Two cells of one row: the picture is two cells wide, the row in the middle band of
    // its other axis, black on both sides.
    Stars({{2, 2}, {2, 3}});
    m_Level->BuildStarryPattern();
    // Two cells along 48 pixels make each cell 24 wide. The other axis holds one cell, and the
    // remaining 24 pixels split into 12 on each side. The pattern's rows run along the picture's
    // x.
    EXPECT_TRUE(Band(0, 11, 0));
    EXPECT_TRUE(Band(12, 35, kStarPixel));
    EXPECT_TRUE(Band(36, 47, 0));

    // A star beside an empty cell: the empty tile's opaque grey shows in its half.
    Stars({{1, 1}, {2, 2}});
    m_Level->BuildStarryPattern();
    // The two stars touch diagonally, so their box is two by two and each cell takes 24 pixels.
    // These points lie in cells side by side, one a star and one empty.
    EXPECT_EQ(Pixel(5, 40), kStarPixel);
    EXPECT_EQ(Pixel(40, 40), kEmptyPixel);
}

TEST_F(StarryTest, TilesOfOtherDepthsAreRefusedAndThePictureKept)
{
    m_Host.SetPicture(RSTARRY_EMPTY_SLOT, 8, 8, 16, kEmptyPixel);
    LogCapture log;
    Stars({{1, 1}, {2, 2}});
    m_Level->BuildStarryPattern();
    EXPECT_NE(log.Text().find("WARNING"), std::string::npos);
    // The depth check has to come before any drawing, or the white would already be gone.
    EXPECT_TRUE(Band(0, 47, 0xFFFFFFFF));
}

TEST_F(StarryTest, ASmallerEmptyTileIsReadWithinItsOwnSize)
{
    m_Host.SetPicture(RSTARRY_EMPTY_SLOT, 2, 2, 24, kEmptyPixel);
    Stars({{1, 1}, {2, 2}});
    m_Level->BuildStarryPattern();
    // The star tile is 8 by 8, so positions worked out from its size would run outside this 2 by 2
    // tile.
    EXPECT_EQ(Pixel(40, 40), kEmptyPixel);
    EXPECT_EQ(Pixel(47, 47), kEmptyPixel);
}

TEST_F(LevelTest, ALinkedCellIsKeptOnce)
{
    cRSquare* s = At(1, 1);
    s->AddLinkedCell(3, 4);
    s->AddLinkedCell(3, 4);
    // The coordinates are ordered: (4, 3) is a different cell from (3, 4) and counts as a second
    // entry.
    s->AddLinkedCell(4, 3);
    EXPECT_EQ(s->m_LinkedCount, 2);
    EXPECT_TRUE(s->HasLinkedCell(3, 4));
    EXPECT_TRUE(s->HasLinkedCell(4, 3));
    EXPECT_FALSE(s->HasLinkedCell(1, 1));
    s->ClearLinkedCells();
    EXPECT_FALSE(s->HasLinkedCell(3, 4));
}

TEST_F(LevelTest, MergingListsJoinsThemAndADissolvingMergeEmptiesTheWholeGroup)
{
    cRSquare* a = At(0, 0);
    cRSquare* b = At(1, 0);
    a->AddLinkedCell(0, 0);
    b->AddLinkedCell(1, 0);
    b->AddLinkedCell(2, 0);
    // Both squares end up with the joined list, not only the one the merge is called on.
    a->MergeLinkedCells(*b, *m_Level);
    EXPECT_EQ(a->m_LinkedCount, 3);
    EXPECT_EQ(b->m_LinkedCount, 3);
    for (cRSquare* s : {a, b})
        EXPECT_TRUE(s->HasLinkedCell(0, 0) && s->HasLinkedCell(1, 0) && s->HasLinkedCell(2, 0));

    // B names (2, 0), whose list names (3, 0), whose list names (2, 0) again: all of the
    // chain goes, the cycle ends the walk, and a square outside it keeps its list.
    At(2, 0)->AddLinkedCell(3, 0);
    At(3, 0)->AddLinkedCell(2, 0);
    At(5, 5)->AddLinkedCell(5, 5);
    cRSquare* c = At(4, 4);
    // This flag turns the next merge into a removal: instead of joining, it empties the list of
    // every square that can be reached from either side.
    c->m_Dissolve = 1;
    c->AddLinkedCell(4, 4);
    c->MergeLinkedCells(*b, *m_Level);
    // (3, 0) is in neither merged list; it is reached only through the list of (2, 0).
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 4}})
        EXPECT_EQ(At(x, y)->m_LinkedCount, 0) << x << "," << y;
    EXPECT_EQ(At(5, 5)->m_LinkedCount, 1);

    m_Level->ClearAllLinkedCells();
    EXPECT_EQ(At(5, 5)->m_LinkedCount, 0);
    // Clearing all lists also resets the dissolve flag, so a later merge joins again.
    EXPECT_EQ(c->m_Dissolve, 0);
}
