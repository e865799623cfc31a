/*
 * Runs the tool's inspect command on a set of fixture levels and compares its whole output: the
 * networks, link errors and pipe points, and a route when two squares are given. Levels are asked
 * for by name or by index, and the index is looked up in the fixture table so that it follows the
 * table's order. Requests the set cannot meet must return 1. A last test skips the command and
 * fills the tool's grid directly from an encoded record.
 */
#include "ToolTestSupport.h"

#include "LevelFixtures.h"
#include "level/level.h"

namespace
{
    // A fixture's level index in the set: the file's order is the fixture table's.
    std::string FixtureIndex(const std::string& name)
    {
        for (size_t i = 0; i < gLevelFixtures.size(); i++)
            if (name == gLevelFixtures[i].m_Name)
                return std::to_string(i);
        // An unknown name gives a word that is neither an index nor a fixture's name, so the
        // command fails instead of inspecting some other level.
        return "none";
    }
}

TEST_F(LevelToolTest, InspectPrintsTheNetworksThePipesAndTheRouteBetweenTwoSquares)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* printed;
    };
    // A route's length counts both end squares, so (0, 0) to (2, 0) is 3. On the serpentine, 25
    // steps up, 1 across and 3 down make 29 steps and 30 squares. A shot needs a straight route
    // and prints 0 without one, and a length of 0 means there is no route. The name in capitals
    // shows that case does not matter.
    const Case cases[] = {
        {{"ROUTE-STRAIGHT", "0", "0", "2", "0"}, "networks 1\nerrors 0\npipe points 24\nroute 3 move hidden shoot 3\n"},
        {{FixtureIndex("route-straight"), "0", "0", "4", "0"}, "networks 1\nerrors 0\npipe points 24\nroute 5 move hidden shoot 5\n"},
        {{"route-corner", "0", "0", "2", "2"}, "networks 1\nerrors 0\npipe points 24\nroute 5 move shown shoot 0\n"},
        {{"route-corner", "0", "0", "1", "1"}, "networks 1\nerrors 0\npipe points 24\nroute 0 move hidden shoot 0\n"},
        {{"serpentine"}, "networks 1\nerrors 0\npipe points 4146\n"},
        // Up the first column, over at its far end and three squares down the next.
        {{"serpentine", "0", "0", "1", "22"}, "networks 1\nerrors 0\npipe points 4146\nroute 30 move shown shoot 0\n"},
        // A Floor with no Glimmet holds no network, and no pipe.
        {{"One by one"}, "networks 0\nerrors 0\npipe points 0\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = c.arguments;
        SCOPED_TRACE(arguments[0]);
        arguments.insert(arguments.begin(), {"inspect", m_SetPath});
        std::string output;
        EXPECT_EQ(Run(arguments, output), 0);
        EXPECT_EQ(output, c.printed);
    }
}

TEST_F(LevelToolTest, InspectRefusesALevelOrSquareTheSetDoesNotHave)
{
    // An index past the last level, an unknown name, a square off the grid, a coordinate that is
    // no number, and a set file that is not there.
    const std::vector<std::string> cases[] = {
        {"inspect", m_SetPath, "24"},
        {"inspect", m_SetPath, "No such level"},
        {"inspect", m_SetPath, "2", "0", "0", "5", "0"},
        {"inspect", m_SetPath, "2", "0", "0", "x", "0"},
        {"inspect", m_Folder + "/Missing.qzt", "0"},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        SCOPED_TRACE(arguments[2]);
        std::string output;
        EXPECT_EQ(Run(arguments, output), 1);
    }
}

TEST(LevelToolLevel, FillsTheGridFromTheRecordAndBuildsItsLinks)
{
    // The serpentine from its record: one network, and the Gold at its start.
    cRToolLevelSet set;
    BeginSetImage(*set, "Grid", RLEVELSET_KIND_OWN);
    auto record = std::make_unique<cRLevelFile>();
    ASSERT_TRUE(BuildNamedFixture("serpentine", *record));
    // The ID picks slot 0, the one the grid is filled from.
    record->m_LevelID = 0;
    ASSERT_TRUE(record->Encode());
    cRToolLevel grid;
    ASSERT_TRUE(FillToolLevel(*grid, 0));
    EXPECT_EQ(grid->m_Width, 26);
    EXPECT_EQ(grid->m_Depth, 26);
    EXPECT_EQ(grid->Square(0, 0)->m_Glimmet, RGLIMMET_GOLD);
    // The first column is fenced off from the next along its length and open at y 25, where the
    // path turns. The last column has no neighbour to be fenced from.
    EXPECT_EQ(grid->Square(0, 0)->m_Edge, RSQUARE_EDGE_FENCE_FIRST + 1);
    EXPECT_EQ(grid->Square(0, 25)->m_Edge, RSQUARE_EDGE_NONE);
    EXPECT_EQ(grid->Square(25, 3)->m_Edge, RSQUARE_EDGE_NONE);
    EXPECT_EQ(grid->m_NetworkCount, 1);
    // Nothing was encoded into slot 1, so there is no level to fill from.
    EXPECT_FALSE(FillToolLevel(*grid, 1));
}
