// The level scripts' host on the game loaded from the shipped data, its archive open: the
// files a script asks about are the player's, on the disk.

#include "game/RGame.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    class GameScriptHostTest : public GameFixture
    {
    };
}

TEST_F(GameScriptHostTest, ACustomGroundOnTheDiskIsFoundWithTheArchiveOpen)
{
    ASSERT_NO_FATAL_FAILURE(LoadShipped());
    std::filesystem::create_directories("Levels/Custom");
    std::ofstream("Levels/Custom/Moss.jpg", std::ios::binary) << "picture";

    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"Moss.jpg", true},
        {"moss.JPG", true},    // names on the disk match without regard to case
        {"Gone.jpg", false},
    };
    cRScriptEngine& engine = m_Game->m_ScriptEngine;
    engine.m_Bubble = engine.m_MessageText = engine.m_MessageOk = nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_Game->m_ScriptHost.FileExists((std::string("Levels/Custom/") + c.name).c_str()), c.found);

        // The start script goes on past the command only when the picture is there.
        cRScript script;
        memset(&script, 0, sizeof script);
        script.m_Values[4] = 1;
        snprintf(script.m_Text, sizeof script.m_Text, "CustomGround(\"%s\");\r\n", c.name);
        LogCapture log;
        engine.Start(&script, 6);
        for (int tick = 0; tick < 2; tick++)
            engine.Step();
        EXPECT_EQ(log.Text().find("Ground Texture") == std::string::npos, c.found) << log.Text();
    }
    // A name the archive holds is no ground picture of the player's.
    EXPECT_FALSE(m_Game->m_ScriptHost.FileExists("Sprites/Debug.tga"));
}
