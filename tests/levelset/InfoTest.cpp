// The tool's "info": what it prints of a set file, and a damaged file told as damaged.

#include "ToolTestSupport.h"

#include "level/RLevelSet.h"

#include <fstream>
#include <sstream>

namespace
{
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
}

TEST_F(LevelToolTest, InfoOfADamagedSetSaysWhatWasMendedAndFails)
{
    const std::string whole = ReadFile(m_SetPath);
    // The level count starts at byte 36, low byte first. The cast keeps a byte above 127 from
    // turning negative.
    const int levels = (unsigned char)whole[36];
    struct Case
    {
        const char* name;
        std::string file;
        int code;
        int levels;         // the count printed
        std::string said;   // "" for no damage
    };
    // Just the count is changed, to 30, while the records stay. The tool must cut it to the most a
    // set can hold and still say what the file claimed.
    std::string counted = whole;
    counted[36] = 30;
    counted[37] = 0;
    const Case cases[] = {
        {"whole", whole, 0, levels, ""},
        {"a count of 30", counted, 1, RLEVELSET_LEVELS_MAX, "damaged: the file claims 30 levels\n"},
        {"cut inside its last record", whole.substr(0, whole.size() - 20), 1, levels,
         "damaged: level " + std::to_string(levels - 1) + " cannot be read and stands empty\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the tool opens it.
        std::ofstream(m_Folder + "/Damaged.qzt", std::ios::binary) << c.file;
        std::string output;
        EXPECT_EQ(Run({"info", m_Folder + "/Damaged.qzt"}, output), c.code) << output;
        // The newline is part of the search, so a count of 2 is not found in a printed 24.
        EXPECT_NE(output.find("levels " + std::to_string(c.levels) + "\n"), std::string::npos) << output;
        if (c.said.empty())
        {
            EXPECT_EQ(output.find("damaged"), std::string::npos) << output;
        }
        else
        {
            EXPECT_NE(output.find(c.said), std::string::npos) << output;
        }
    }
}
