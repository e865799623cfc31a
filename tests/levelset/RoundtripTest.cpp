/*
 * Runs the roundtrip command on the fixture set and checks its printed report and the debug log it
 * leaves in the working folder. A path with no set must give exit code 1 and print nothing.
 */
#include "ToolTestSupport.h"

#include "LevelFixtures.h"

#include <fstream>
#include <sstream>

TEST_F(LevelToolTest, RoundtripStoresEveryFixtureBackAsItWasAndLogsTheCustomGround)
{
    std::string output;
    EXPECT_EQ(Run({"roundtrip", m_SetPath}, output), 0);

    std::string expected;
    for (size_t i = 0; i < gLevelFixtures.size(); i++)
        expected += "level " + std::to_string(i) + " same\n";
    size_t count = gLevelFixtures.size();
    expected += "identical " + std::to_string(count) + " of " + std::to_string(count) + "\n";
    // The whole output is compared, so an extra line or a level out of order fails too.
    EXPECT_EQ(output, expected);

    std::ifstream in(m_Folder + "/DebugLog.txt");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("Customize Ground Texture Pebbles.tga"), std::string::npos);
    // As in the editor, the final level keeps its Glimmets.
    EXPECT_EQ(log.str().find("Final Level Altering Balls"), std::string::npos);
}

TEST_F(LevelToolTest, RoundtripOfASetThatIsNotThereFails)
{
    std::string output;
    EXPECT_EQ(Run({"roundtrip", m_Folder + "/Missing.qzt"}, output), 1);
    EXPECT_EQ(output, "");
}
