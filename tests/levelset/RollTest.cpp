#include "ToolTestSupport.h"

TEST_F(LevelToolTest, RollPlaysAMoveOutUntilTheBoardSettles)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* printed;
    };
    const Case cases[] = {
        // The Gold pushes the Silver on to its home and stops where the Silver stood before.
        {{"push-silver", "0", "0", "1", "8"}, "settled after 59 ticks\nglimmet 2 0 2\nglimmet 5 0 1\nshards 0\n"},
        // The first Red is pushed up to the other two and the three of them pop, each leaving
        // its debris.
        {{"red-trio", "0", "0", "1", "3"}, "settled after 91 ticks\nglimmet 1 0 2\nshards 30\n"},
        // Too weak to reach the Silver, it eases along at the slowest speed.
        {{"push-silver", "0", "0", "1", "2"}, "settled after 195 ticks\nglimmet 2 0 2\nglimmet 3 0 1\nshards 0\n"},
        // At most 0.3 a tick, and no further than the row.
        {{"route-straight", "0", "0", "1", "100"}, "settled after 18 ticks\nglimmet 4 0 2\nshards 0\n"},
        // Rocking between two ramps for ever.
        {{"valley", "0", "0", "1", "0"}, "not settled\nglimmet 1 0 1\nshards 0\n"},
        // The pushed Blue jumps four squares on.
        {{"jump-four", "0", "0", "1", "9"}, "settled after 114 ticks\nglimmet 1 0 2\nglimmet 6 0 8\nshards 0\n"},
        // The Gold breaks the first stone and the break runs down the row.
        {{"stone-row", "0", "0", "1", "4"}, "settled after 67 ticks\nglimmet 1 0 2\nshards 0\n"},
        // The first Mine blasts the second, whose blast knocks the Gold back; no shard is left.
        {{"mine-pair", "0", "0", "1", "4"}, "settled after 66 ticks\nglimmet 0 0 2\nshards 10\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = c.arguments;
        SCOPED_TRACE(arguments[0] + " " + arguments[4]);
        arguments.insert(arguments.begin(), {"roll", m_SetPath});
        std::string output;
        EXPECT_EQ(Run(arguments, output), 0);
        EXPECT_EQ(output, c.printed);
    }
}

TEST_F(LevelToolTest, RollRefusesAStartTheBoardDoesNotAllow)
{
    const std::vector<std::string> cases[] = {
        {"roll", m_SetPath, "push-silver", "1", "0", "1", "8"},    // no Glimmet there
        {"roll", m_SetPath, "push-silver", "0", "0", "2", "8"},    // no square on that side
        {"roll", m_SetPath, "push-silver", "0", "0", "4", "8"},    // not a side
        {"roll", m_SetPath, "push-silver", "6", "0", "1", "8"},    // outside the level
        {"roll", m_SetPath, "push-silver", "0", "0", "1", "-1"},   // not a strength
        {"roll", m_SetPath, "push-silver", "0", "0", "1", "8x"},
        {"roll", m_SetPath, "No such level", "0", "0", "1", "8"},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        SCOPED_TRACE(arguments[2] + " " + arguments[3] + " " + arguments[5] + " " + arguments[6]);
        std::string output;
        EXPECT_EQ(Run(arguments, output), 1);
        EXPECT_EQ(output, "");
    }
}
