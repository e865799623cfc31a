/*
 * Saves, damages and reloads the game's settings record and checks what LoadConfig() leaves in
 * gConfig. SaveConfig() stores the whole record with its checksum in one file, the players alone
 * in another and their progress in a third. On loading, a settings file with a wrong size or
 * checksum gives way to the defaults, whole and undamaged records of the player file replace the
 * players, and values outside their range are corrected. Each reload here is preceded by
 * SetConfigDefaults(), so that a value seen afterwards cannot be left over from before the save.
 */
#include "tests/game/PlayerTestSupport.h"

#include "platform/win/Win.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace
{
    using ConfigTest = PlayerFixture;

    // The defaults as a record of its own, for comparing whole records.
    std::unique_ptr<cConfig> Defaults()
    {
        auto config = std::make_unique<cConfig>();
        SetConfigDefaults(config.get());
        return config;
    }

    bool SameBytes(const void* a, const void* b, size_t size) { return memcmp(a, b, size) == 0; }

    // The settings record apart from its players and its checksum words.
    bool SameSettings(const cConfig& a, const cConfig& b)
    {
        size_t playersEnd = offsetof(cConfig, m_Players) + sizeof(a.m_Players);
        // Three stretches are compared: before the players, between them and the checksum, and
        // behind the checksum. This needs the players to lie before the checksum in the record,
        // otherwise the middle length would wrap round to a huge size_t, and the two checksum
        // words to be 8 bytes side by side.
        size_t checksum = offsetof(cConfig, m_ChecksumLow);
        const uint8_t* pa = (const uint8_t*)&a;
        const uint8_t* pb = (const uint8_t*)&b;
        return SameBytes(pa, pb, offsetof(cConfig, m_Players))
            && SameBytes(pa + playersEnd, pb + playersEnd, checksum - playersEnd)
            && SameBytes(pa + checksum + 8, pb + checksum + 8, sizeof(cConfig) - checksum - 8);
    }

    // Two players with their own names and progress, so a record that came from a file
    // is told apart from the defaults.
    void MakeTwoPlayers()
    {
        // Slot 0 gets 10 gold and slot 5 gets 15; later tests compare with these numbers. The
        // values set here must stay inside the ranges that LoadConfig() enforces, such as 0 to 1
        // for the game speed, or a reload would change them and the comparison of whole records
        // would fail.
        for (int slot : {0, 5})
        {
            cRPlayer& player = gConfig.m_Players[slot];
            player.m_InUse = 1;
            snprintf(player.m_Name, sizeof(player.m_Name), "Player%d", slot);
            player.m_Gold = 10 + slot;
            player.m_GameSpeed = 0.4f;
        }
        gConfig.m_CurrentPlayer = 5;
        gConfig.m_Options = ROPTION_DEFAULT & ~ROPTION_EYES;
        gConfig.m_SoundVolume = 0.25f;
        gConfig.m_FullScreen = 0;
    }
}

TEST_F(ConfigTest, DefaultsAreTheGamesFirstStart)
{
    auto config = Defaults();
    EXPECT_EQ(config->m_Options, 0xC75FBu);
    EXPECT_FLOAT_EQ(config->m_SoundVolume, 0.8f);
    EXPECT_FLOAT_EQ(config->m_MusicVolume, 0.6f);
    EXPECT_EQ(config->m_FullScreen, 1);
    EXPECT_EQ(config->m_WindowSize, 1);
    EXPECT_EQ(config->m_FullScreenChoice, 1);
    EXPECT_EQ(config->m_WideChoice, -1);
    EXPECT_EQ(config->m_CurrentPlayer, 0);
    // Sound and music are on at a first start.
    EXPECT_EQ(config->m_SoundOn, 1);
    EXPECT_EQ(config->m_MusicOn, 1);
    EXPECT_EQ(config->m_MotionBlurOpacity, 1);
    // The value 1 stands until a save works the sums out; SaveThenLoadGivesTheSameRecord counts on
    // that to see that they were computed.
    EXPECT_EQ(config->m_ProgressChecksumA, 1);
    EXPECT_EQ(config->m_ProgressChecksumB, 1);
    EXPECT_EQ(config->m_ProgressChecksumC, 1);
    EXPECT_EQ(config->m_GroundVariant, -1);
    EXPECT_EQ(config->m_PlayScreen139617, 1);
    EXPECT_FLOAT_EQ(config->m_Reserved139588, 0.5f);
    for (int i = 0; i < RCONFIG_MOON_VALUES; i++)
    {
        EXPECT_EQ(config->m_MoonValuesA[i], -1);
        EXPECT_EQ(config->m_MoonValuesB[i], 0);
    }
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        EXPECT_EQ(config->m_Players[slot].m_Key, slot);
        EXPECT_STREQ(config->m_Players[slot].m_Name, "- Empty -");
        EXPECT_EQ(config->m_Players[slot].m_InUse, 0);
    }
}

TEST_F(ConfigTest, ChecksumOnKnownRecords)
{
    // Worked out apart from the game: a 64-bit sum of the sign-extended words, rotated
    // right by one after each, seeded with 0x51A2D3C4.
    struct Case
    {
        const char* name;
        std::function<void(cConfig&)> fill;
        uint32_t low, high;
    };
    // The record has 34910 words, and 34910 rotations of 64 bits leave a net turn of 30. For zeros
    // the seed is simply turned by 30: 0x51A2D3C4 >> 30 is 1, the low half, and the other 30 bits
    // moved up by two give 0x468B4F10, the high half. A first word of -1 makes the sum 0x51A2D3C3,
    // hence 0x468B4F0C; added without its sign it would carry into bit 32 and the low half would
    // be 5.
    const Case cases[] = {
        {"all zero", [](cConfig&) {}, 0x00000001u, 0x468B4F10u},
        {"first word -1 is sign-extended", [](cConfig& c) { c.m_CurrentPlayer = -1; }, 0x00000001u, 0x468B4F0Cu},
        {"first and last words",
            [](cConfig& c) {
                c.m_CurrentPlayer = -1;
                // The last word is added after a net turn of 29, when the low half is 2: 2 +
                // 0x7FFFFFFF is 0x80000001, and the final turn moves its lowest bit to the top of
                // the high half, which gives 0xC68B4F0C.
                int32_t last = 0x7FFFFFFF;
                memcpy(c.m_Reserved139636, &last, 4);
            },
            0x40000000u, 0xC68B4F0Cu},
        {"the checksum words count as 0",
            [](cConfig& c) {
                c.m_ChecksumLow = 0x12345678u;
                c.m_ChecksumHigh = 0x9ABCDEF0u;
            },
            0x00000001u, 0x468B4F10u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto config = std::make_unique<cConfig>();
        memset(config.get(), 0, sizeof(cConfig));
        c.fill(*config);
        uint32_t high = 0;
        EXPECT_EQ(ConfigChecksum(*config, &high), c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST_F(ConfigTest, SaveThenLoadGivesTheSameRecord)
{
    MakeTwoPlayers();
    PutRow(5, "Player5", "_0", {3, 1});
    SaveConfig();
    auto saved = std::make_unique<cConfig>();
    // Copied only after the save, because SaveConfig() also writes the checksums into gConfig; an
    // earlier copy would differ from what is loaded.
    memcpy(saved.get(), &gConfig, sizeof(cConfig));
    // The progress checksums just computed are inside what the record checksum covers.
    EXPECT_NE(saved->m_ProgressChecksumA, 1);

    EXPECT_EQ(ReadRaw(RCONFIG_FILE).size(), 139640u);
    // That is eight players of 17232 bytes each.
    EXPECT_EQ(ReadRaw(RCONFIG_PLAYERS_FILE).size(), 137856u);
    // Stored scrambled.
    EXPECT_NE(ReadRaw(RCONFIG_FILE).substr(8, 32), Unscrambled(RCONFIG_FILE).substr(8, 32));

    SetConfigDefaults(&gConfig);
    LoadConfig();
    EXPECT_TRUE(SameBytes(&gConfig, saved.get(), sizeof(cConfig)));
}

TEST_F(ConfigTest, AFileThatCannotBeSavedIsToldToThePlayerOncePerKind)
{
    struct Case
    {
        const char* file;     // stands as a folder, so nothing can replace it
        const char* told;     // in the message box
        const char* untold;   // the other kind's message, never shown
    };
    const Case cases[] = {
        {RCONFIG_FILE, "The settings and players could not be saved", "progress could not be saved"},
        {RCONFIG_PLAYERS_FILE, "The settings and players could not be saved", "progress could not be saved"},
        {RPROGRESS_FILE, "The players' progress could not be saved", "settings and players could not"},
    };
    WinSetHeadless(true);
    MakeTwoPlayers();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The first two rows share one kind of message, so this save has to work: it ends the
        // failure that the first row finished with, and the second row's failure is told again.
        SaveConfig();
        std::filesystem::remove(c.file);
        std::filesystem::create_directory(c.file);
        ::testing::internal::CaptureStderr();
        for (int save = 0; save < 3; save++)
            SaveConfig();
        std::string said = ::testing::internal::GetCapturedStderr();
        size_t first = said.find(c.told);
        // Stops here when nothing was told: npos + 1 wraps to 0, and the search for a second
        // message would start from the beginning.
        ASSERT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(c.told, first + 1), std::string::npos) << said;
        EXPECT_EQ(said.find(c.untold), std::string::npos) << said;

        // A save that works again lets the next failure be told again.
        std::filesystem::remove(c.file);
        SaveConfig();
        std::filesystem::remove(c.file);
        std::filesystem::create_directory(c.file);
        ::testing::internal::CaptureStderr();
        SaveConfig();
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.told), std::string::npos);
        std::filesystem::remove(c.file);
    }
}

TEST_F(ConfigTest, DamagedSettingsFileGivesTheDefaultsButThePlayersStillLoad)
{
    struct Case
    {
        const char* name;
        // Gets the bytes as stored, still scrambled. A single flipped bit must be noticed in the
        // data and in the checksum itself, and so must a size that is off by one byte.
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"first byte changed", [](std::string& b) { b[0] ^= 0x01; }},
        {"a byte of the options changed", [](std::string& b) { b[139596] ^= 0x40; }},
        {"a checksum byte changed", [](std::string& b) { b[139545] ^= 0x80; }},
        {"last byte changed", [](std::string& b) { b[139639] ^= 0x10; }},
        {"one byte short", [](std::string& b) { b.pop_back(); }},
        {"one byte long", [](std::string& b) { b.push_back(0); }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetConfigDefaults(&gConfig);
        MakeTwoPlayers();
        SaveConfig();
        auto savedPlayers = std::make_unique<cConfig>();
        memcpy(savedPlayers->m_Players, gConfig.m_Players, sizeof(gConfig.m_Players));

        std::string bytes = ReadRaw(RCONFIG_FILE);
        c.damage(bytes);
        WriteRaw(RCONFIG_FILE, bytes);

        SetConfigDefaults(&gConfig);
        LoadConfig();
        EXPECT_TRUE(SameSettings(gConfig, *Defaults()));
        EXPECT_TRUE(SameBytes(gConfig.m_Players, savedPlayers->m_Players, sizeof(gConfig.m_Players)));
    }
}

TEST_F(ConfigTest, FourBytePlayerFileResetsAllEightPlayers)
{
    MakeTwoPlayers();
    SaveConfig();
    // Four bytes hold no whole record. Unlike a missing file, a file this short does not leave the
    // settings file's players in place: all slots go back to the defaults, though the settings
    // file still has good copies.
    WriteScrambled(RCONFIG_PLAYERS_FILE, std::string("\x01\x02\x03\x04", 4));

    SetConfigDefaults(&gConfig);
    LoadConfig();
    // The settings themselves came from the file.
    EXPECT_EQ(gConfig.m_CurrentPlayer, 5);
    EXPECT_FLOAT_EQ(gConfig.m_SoundVolume, 0.25f);
    auto defaults = Defaults();
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(SameBytes(&gConfig.m_Players[slot], &defaults->m_Players[slot], sizeof(cRPlayer)));
    }
}

TEST_F(ConfigTest, MissingPlayerFileKeepsThePlayersOfTheSettingsFile)
{
    MakeTwoPlayers();
    SaveConfig();
    // The settings file carries its own copy of all players, and that is what is left to load.
    std::filesystem::remove(RCONFIG_PLAYERS_FILE);

    SetConfigDefaults(&gConfig);
    LoadConfig();
    EXPECT_STREQ(gConfig.m_Players[5].m_Name, "Player5");
    EXPECT_EQ(gConfig.m_Players[0].m_Gold, 10);
}

TEST_F(ConfigTest, PlayerFileOverridesThePlayersOfTheSettingsFile)
{
    MakeTwoPlayers();
    SaveConfig();
    gConfig.m_Players[5].m_Gold = 99;
    // Only the player file gets the 99; the settings file still says 15, so the result shows which
    // of the two wins.
    RShellSaveScrambledFile(RCONFIG_PLAYERS_FILE, gConfig.m_Players, RCONFIG_PLAYERS_SIZE);

    SetConfigDefaults(&gConfig);
    LoadConfig();
    EXPECT_EQ(gConfig.m_Players[5].m_Gold, 99);
}

TEST_F(ConfigTest, ShortPlayerFileGivesOnlyItsWholeRecords)
{
    MakeTwoPlayers();
    gConfig.m_Players[1].m_Gold = 7;
    SaveConfig();
    // A player file with slots 0 and 1 changed, cut in the middle of slot 1.
    auto changed = std::make_unique<cConfig>();
    memcpy(changed->m_Players, gConfig.m_Players, sizeof(gConfig.m_Players));
    changed->m_Players[0].m_Gold = 40;
    changed->m_Players[1].m_Gold = 41;
    // One and a half records, 17232 + 8616 = 25848 bytes. Slot 0 is whole and loads its 40; slot 1
    // is cut, so its 41 is dropped and the 7 of the settings file stays, as do the slots the file
    // does not reach.
    std::string bytes((const char*)changed->m_Players, sizeof(cRPlayer) + sizeof(cRPlayer) / 2);
    WriteScrambled(RCONFIG_PLAYERS_FILE, bytes);

    LogCapture log;
    SetConfigDefaults(&gConfig);
    LoadConfig();
    EXPECT_EQ(gConfig.m_Players[0].m_Gold, 40);
    EXPECT_EQ(gConfig.m_Players[1].m_Gold, 7);   // from the settings file, not half a record
    EXPECT_STREQ(gConfig.m_Players[5].m_Name, "Player5");
    EXPECT_NE(log.Text().find("only 1 whole players"), std::string::npos);
}

TEST_F(ConfigTest, AGarbagePlayerFileKeepsTheGoodPlayersOfTheSettingsFile)
{
    MakeTwoPlayers();
    SaveConfig();
    std::string garbage(RCONFIG_PLAYERS_SIZE, '\0');
    // A fixed seed gives the same garbage on each run. The bytes are taken from bit 16 up, as the
    // lowest bits of such a generator repeat after a few steps.
    uint32_t state = 777;
    for (char& c : garbage)
    {
        state = state * 1103515245u + 12345u;
        c = (char)(state >> 16);
    }
    // Slot 0 changed in the player file, so it shows which copy a slot came from.
    auto changed = std::make_unique<cConfig>();
    memcpy(changed->m_Players, gConfig.m_Players, sizeof(gConfig.m_Players));
    changed->m_Players[0].m_Gold = 77;
    const std::string playerFile((const char*)changed->m_Players, RCONFIG_PLAYERS_SIZE);
    const size_t slot5 = 5 * sizeof(cRPlayer);
    struct Case
    {
        const char* name;
        std::string bytes;
        int gold0;    // slot 0's gold after loading
        // Half the file is 68928 bytes, exactly four records, so four are counted as damaged and
        // the slots behind them are missing rather than damaged.
        int damaged;
    };
    const Case cases[] = {
        {"all garbage", garbage, 10, 8},
        {"half a file of garbage", garbage.substr(0, RCONFIG_PLAYERS_SIZE / 2), 10, 4},
        {"slot 5 garbage", playerFile.substr(0, slot5) + garbage.substr(slot5, sizeof(cRPlayer)) +
                               playerFile.substr(slot5 + sizeof(cRPlayer)), 77, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteScrambled(RCONFIG_PLAYERS_FILE, c.bytes);
        LogCapture log;
        SetConfigDefaults(&gConfig);
        LoadConfig();
        EXPECT_NE(log.Text().find("holds " + std::to_string(c.damaged) + " damaged players"), std::string::npos)
            << log.Text();
        EXPECT_EQ(gConfig.m_Players[0].m_Gold, c.gold0);
        EXPECT_STREQ(gConfig.m_Players[5].m_Name, "Player5");
        EXPECT_EQ(gConfig.m_Players[5].m_Gold, 15);
        // The next save writes the good players back, never the garbage.
        SaveConfig();
        SetConfigDefaults(&gConfig);
        LoadConfig();
        EXPECT_STREQ(gConfig.m_Players[5].m_Name, "Player5");
        EXPECT_EQ(gConfig.m_Players[0].m_Gold, c.gold0);
        // Puts back the 10 that the settings file must hold for a following row, since a row that
        // loaded 77 has just saved it.
        gConfig.m_Players[0].m_Gold = 10;
        SaveConfig();
    }
}

TEST_F(ConfigTest, LongPlayerFileGivesOnlyThePlayerRecords)
{
    MakeTwoPlayers();
    SaveConfig();
    // Copying the whole file would run 1000 bytes past m_Players and fill the fields there with
    // 0x7F.
    std::string bytes = Unscrambled(RCONFIG_PLAYERS_FILE) + std::string(1000, '\x7F');
    WriteScrambled(RCONFIG_PLAYERS_FILE, bytes);

    SetConfigDefaults(&gConfig);
    LoadConfig();
    EXPECT_STREQ(gConfig.m_Players[5].m_Name, "Player5");
    // Nothing after the players was overwritten.
    EXPECT_EQ(gConfig.m_WideChoice, -1);
    EXPECT_EQ(gConfig.m_CurrentPlayer, 5);
}

TEST_F(ConfigTest, LoadedValuesAreBroughtIntoRange)
{
    // NaN fails every comparison with < or >, so a plain check against both limits would let it
    // through. The answer differs by field: 0 for the music volume and the game speed, 50 for the
    // star field.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<void(cConfig&)> damage;
        // Some fields go to the nearest limit, others to a fixed value. A list choice of 500
        // becomes 49 and one of -7 becomes -1, but a music track of 12, one past the last, becomes
        // 0, and a window size of 3 becomes 1.
        std::function<void(const cConfig&)> check;
    };
    const Case cases[] = {
        {"current player past the slots", [](cConfig& c) { c.m_CurrentPlayer = 8; },
            [](const cConfig& c) { EXPECT_EQ(c.m_CurrentPlayer, 0); }},
        {"negative current player", [](cConfig& c) { c.m_CurrentPlayer = -3; },
            [](const cConfig& c) { EXPECT_EQ(c.m_CurrentPlayer, 0); }},
        {"list choices", [](cConfig& c) { c.m_WideChoice = -7; c.m_FullScreenChoice = 500; },
            [](const cConfig& c) { EXPECT_EQ(c.m_WideChoice, -1); EXPECT_EQ(c.m_FullScreenChoice, 49); }},
        {"list counts", [](cConfig& c) { c.m_WideCount = 51; c.m_FullScreenCount = -2; },
            [](const cConfig& c) { EXPECT_EQ(c.m_WideCount, 50); EXPECT_EQ(c.m_FullScreenCount, 0); }},
        {"window size", [](cConfig& c) { c.m_WindowSize = 3; },
            [](const cConfig& c) { EXPECT_EQ(c.m_WindowSize, 1); }},
        {"restore request", [](cConfig& c) { c.m_RestoreRequest = 9; },
            [](const cConfig& c) { EXPECT_EQ(c.m_RestoreRequest, 0); }},
        {"motion-blur opacity mode", [](cConfig& c) { c.m_MotionBlurOpacity = 4; },
            [](const cConfig& c) { EXPECT_EQ(c.m_MotionBlurOpacity, 1); }},
        {"volumes", [nan](cConfig& c) { c.m_SoundVolume = 7.0f; c.m_MusicVolume = nan; },
            [](const cConfig& c) { EXPECT_EQ(c.m_SoundVolume, 1.0f); EXPECT_EQ(c.m_MusicVolume, 0.0f); }},
        {"game speed too high", [](cConfig& c) { c.m_Players[2].m_GameSpeed = 9000.0f; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[2].m_GameSpeed, 1.0f); }},
        {"game speed that would stop the clock", [](cConfig& c) { c.m_Players[2].m_GameSpeed = -0.5f; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[2].m_GameSpeed, 0.0f); }},
        {"game speed NaN", [nan](cConfig& c) { c.m_Players[2].m_GameSpeed = nan; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[2].m_GameSpeed, 0.0f); }},
        {"star field", [nan](cConfig& c) { c.m_Players[3].m_StarField = nan; c.m_Players[4].m_StarField = 101.0f; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[3].m_StarField, 50.0f); EXPECT_EQ(c.m_Players[4].m_StarField, 100.0f); }},
        {"music track", [](cConfig& c) { c.m_Players[1].m_MusicTrack = 12; c.m_Players[2].m_MusicTrack = -1; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[1].m_MusicTrack, 0); EXPECT_EQ(c.m_Players[2].m_MusicTrack, 0); }},
        {"character", [](cConfig& c) { c.m_Players[1].m_Character = 2; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[1].m_Character, 0); }},
        {"variants", [](cConfig& c) { c.m_Players[1].m_VariantSet0[3] = 6; c.m_Players[1].m_VariantSet1[8] = -1; },
            [](const cConfig& c) { EXPECT_EQ(c.m_Players[1].m_VariantSet0[3], 0); EXPECT_EQ(c.m_Players[1].m_VariantSet1[8], 0); }},
        {"name and set without terminators",
            [](cConfig& c) {
                // Fills the arrays to their last byte, so no terminator is left; loading has to
                // put one in before strlen() may read them.
                memset(c.m_Players[6].m_Name, 'A', sizeof(c.m_Players[6].m_Name));
                memset(c.m_Players[6].m_CurrentSet, 'B', sizeof(c.m_Players[6].m_CurrentSet));
            },
            [](const cConfig& c) {
                EXPECT_EQ(strlen(c.m_Players[6].m_Name), 31u);
                EXPECT_EQ(strlen(c.m_Players[6].m_CurrentSet), 32u);
            }},
        {"values in range stay",
            [](cConfig& c) { c.m_CurrentPlayer = 7; c.m_WideChoice = 2; c.m_Players[0].m_GameSpeed = 0.6f; c.m_Players[0].m_MusicTrack = 11; },
            [](const cConfig& c) {
                // These show that the record really came from the file: 7 and 2 differ from the
                // defaults 0 and -1, and 11 is the highest track that is kept.
                EXPECT_EQ(c.m_CurrentPlayer, 7);
                EXPECT_EQ(c.m_WideChoice, 2);
                EXPECT_EQ(c.m_Players[0].m_GameSpeed, 0.6f);
                EXPECT_EQ(c.m_Players[0].m_MusicTrack, 11);
            }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetConfigDefaults(&gConfig);
        c.damage(gConfig);
        // Written with a checksum that matches, as a damaged record saved by an older build would be.
        SaveConfig();
        SetConfigDefaults(&gConfig);
        LoadConfig();
        c.check(gConfig);
    }
}
