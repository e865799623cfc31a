// The tool's "players": the settings, players and progress rows the game's own saves leave
// in the working folder, read back as the game would start with them.

#include "ToolTestSupport.h"

#include "shell/Config.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
    // The settings record the test replaces; it goes back as it was afterwards.
    cConfig gKept;

    const std::string kSettings = "settings options 0xC75E3 fullscreen 0 window 2 resolution 0 sound 0.35 music 0.00\n";
    const std::string kDefaults = "settings options 0xC75FB fullscreen 1 window 1 resolution 1 sound 0.80 music 0.60\n";
    const std::string kBo = "player 0 \"Bo\" character 0 stars 3 gold 1 silver 1 points 3 solved 2 editor 0\n"
                            "progress _0 0301" + std::string(44, '0') + "\n";
    const std::string kAnn = "player 3 \"Ann Lee\" character 1 stars 48 gold 24 silver 0 points 45 solved 24 editor 1\n"
                             "progress _32 04" + std::string(44, '0') + "7F\n";
}

class PlayersToolTest : public LevelToolTest
{
public:
    void SetUp() override
    {
        LevelToolTest::SetUp();
        memcpy(&gKept, &gConfig, sizeof(cConfig));
        WriteFolder();
    }

    void TearDown() override
    {
        memcpy(&gConfig, &gKept, sizeof(cConfig));
        LevelToolTest::TearDown();
    }

    // Two players and their rows, among rows of another player of the same name and of
    // another name with the same key, saved as the game saves them; then the record in
    // memory goes back to the defaults, so only the files can give what is printed.
    void WriteFolder()
    {
        SetConfigDefaults(&gConfig);
        gConfig.m_Options = ROPTION_DEFAULT & ~ROPTION_REFLECTIONS & ~ROPTION_SKIRTING;
        gConfig.m_FullScreen = 0;
        gConfig.m_WindowSize = 2;
        gConfig.m_FullScreenChoice = 0;
        gConfig.m_SoundVolume = 0.35f;
        gConfig.m_MusicVolume = 0.0f;
        MakePlayer(0, "Bo", 0, 3, 1, 1, 3, 2, 0);
        MakePlayer(3, "Ann Lee", 1, 48, 24, 0, 45, 24, 1);

        std::filesystem::remove(RPROGRESS_FILE);
        cRProgressTable table;
        table.Init();
        AddRow(table, 5, "Bo", "_0", 0x7F);
        AddRow(table, 0, "Bo", "_0", 0x03, 0x01);
        AddRow(table, 3, "Bob", "_0", 0x03);
        AddRow(table, 3, "ANN LEE", "_32", 0x04, 0, 0x7F);
        table.Save();
        SaveConfig();
        RShellFree(table.m_Rows);
        SetConfigDefaults(&gConfig);
    }

    static void MakePlayer(int slot, const char* name, int character, int stars, int gold, int silver, int points,
                           int solved, int editor)
    {
        cRPlayer& player = gConfig.m_Players[slot];
        player.m_InUse = 1;
        Rstrlcpy(player.m_Name, sizeof player.m_Name, name);
        player.m_Character = character;
        player.m_Stars = stars;
        player.m_Gold = gold;
        player.m_Silver = silver;
        player.m_StarPoints = points;
        player.m_Solved = solved;
        player.m_EditorUnlocked = uint8_t(editor);
    }

    // A row with its first two bytes and its last one.
    static void AddRow(cRProgressTable& table, int key, const char* name, const char* stem, uint8_t first,
                       uint8_t second = 0, uint8_t last = 0)
    {
        cRProgressRow* row = table.AddRow();
        ASSERT_NE(row, nullptr);
        row->m_Key = key;
        Rstrlcpy(row->m_Name, sizeof row->m_Name, name);
        Rstrlcpy(row->m_Stem, sizeof row->m_Stem, stem);
        row->m_Progress[0] = first;
        row->m_Progress[1] = second;
        row->m_Progress[RPLAYER_LEVELS - 1] = last;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST_F(PlayersToolTest, PrintsTheSettingsAndEachPlayerWithItsOwnRows)
{
    std::string output;
    EXPECT_EQ(Run({"players"}, output), 0);
    // Bo's row under another key and the "Bob" row under Ann's key are no one's here.
    EXPECT_EQ(output, kSettings + kBo + kAnn);
}

TEST_F(PlayersToolTest, AFolderTheGameWouldNotTakeWholeIsToldAndNothingIsWritten)
{
    struct Case
    {
        const char* name;
        std::string removed;   // a file taken away
        bool damaged;          // one bit of the settings file changed
        int code;
        std::string printed;
    };
    const Case cases[] = {
        {"no settings file", RCONFIG_FILE, false, 1, ""},
        // The game takes the default settings, and still the players of their own file.
        {"a damaged settings file", "", true, 1, kDefaults + kBo + kAnn},
        {"no progress file", RPROGRESS_FILE, false, 0,
         kSettings + kBo.substr(0, kBo.find("progress")) + kAnn.substr(0, kAnn.find("progress"))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFolder();
        if (!c.removed.empty())
            std::filesystem::remove(c.removed);
        if (c.damaged)
        {
            std::string settings = ReadFile(RCONFIG_FILE);
            settings[offsetof(cConfig, m_Options)] ^= 0x40;
            std::ofstream(RCONFIG_FILE, std::ios::binary) << settings;
        }
        const std::string progress = ReadFile(RPROGRESS_FILE), players = ReadFile(RCONFIG_PLAYERS_FILE);
        std::string output;
        EXPECT_EQ(Run({"players"}, output), c.code);
        EXPECT_EQ(output, c.printed);
        // Only read: no file made or changed.
        EXPECT_EQ(std::filesystem::exists(RPROGRESS_FILE), c.removed != RPROGRESS_FILE);
        EXPECT_EQ(ReadFile(RPROGRESS_FILE), progress);
        EXPECT_EQ(ReadFile(RCONFIG_PLAYERS_FILE), players);
    }
}

// The editor unlocked for one player through the game's own save: the others, the settings
// and the progress rows stay as they were; a slot without a player, a slot that is none and
// a damaged settings file change nothing.
TEST_F(PlayersToolTest, UnlockEditorGivesOnePlayerTheEditorAndLeavesTheRest)
{
    const std::string progress = ReadFile(RPROGRESS_FILE);
    std::string output;
    EXPECT_EQ(Run({"unlock-editor", "0"}, output), 0);
    EXPECT_EQ(output, "player 0 \"Bo\" editor 1\n");
    EXPECT_EQ(Run({"players"}, output), 0);
    std::string unlocked = kBo;
    unlocked.replace(unlocked.find("editor 0"), 8, "editor 1");
    EXPECT_EQ(output, kSettings + unlocked + kAnn);
    EXPECT_EQ(ReadFile(RPROGRESS_FILE), progress);

    struct Case
    {
        const char* name;
        std::string slot;
        bool damaged;
    };
    const Case cases[] = {
        {"an empty slot", "1", false},
        {"no slot", "8", false},
        {"not a number", "-1", false},
        {"a damaged settings file", "0", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFolder();
        if (c.damaged)
        {
            std::string settings = ReadFile(RCONFIG_FILE);
            settings[offsetof(cConfig, m_Options)] ^= 0x40;
            std::ofstream(RCONFIG_FILE, std::ios::binary) << settings;
        }
        const std::string settings = ReadFile(RCONFIG_FILE), players = ReadFile(RCONFIG_PLAYERS_FILE);
        EXPECT_EQ(Run({"unlock-editor", c.slot}, output), 1);
        EXPECT_EQ(ReadFile(RCONFIG_FILE), settings);
        EXPECT_EQ(ReadFile(RCONFIG_PLAYERS_FILE), players);
    }
}
