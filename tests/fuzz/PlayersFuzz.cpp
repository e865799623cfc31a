// The players file "Players.cfg" as its writer means it (the input is unscrambled), of
// any length, read at start-up over the player records.
#include "shell/Config.h"
#include "shell/RScramble.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    RShellScrambleBuffer(file.data(), uint32_t(file.size()));
    fuzz::WriteFile(RCONFIG_PLAYERS_FILE, file.data(), file.size());
    remove(RCONFIG_FILE);

    SetConfigDefaults(&gConfig);
    LoadConfig();
    for (const cRPlayer& player : gConfig.m_Players)
    {
        FUZZ_CHECK(memchr(player.m_Name, 0, sizeof player.m_Name) != nullptr);
        FUZZ_CHECK(memchr(player.m_CurrentSet, 0, sizeof player.m_CurrentSet) != nullptr);
        FUZZ_CHECK(player.m_GameSpeed >= 0.0f && player.m_GameSpeed <= 1.0f);
        FUZZ_CHECK(player.m_MusicTrack >= 0 && player.m_MusicTrack < RPLAYER_MUSIC_TRACKS);
    }
    return 0;
}
