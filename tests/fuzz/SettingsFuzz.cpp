// The settings file: the input is the start of the settings record (the defaults fill
// the rest) and it is saved with a matching checksum, so every value reaches the load's
// range checks. Bytes past the record make a file of the wrong size, which is ignored.
#include "shell/Config.h"
#include "shell/RScramble.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cConfig record;
    SetConfigDefaults(&record);
    memcpy(&record, data, size < sizeof record ? size : sizeof record);
    uint32_t high = 0;
    record.m_ChecksumLow = ConfigChecksum(record, &high);
    record.m_ChecksumHigh = high;
    std::vector<uint8_t> file(reinterpret_cast<uint8_t*>(&record), reinterpret_cast<uint8_t*>(&record) + sizeof record);
    if (size > sizeof record)
        file.insert(file.end(), data + sizeof record, data + size);
    RShellScrambleBuffer(file.data(), uint32_t(file.size()));
    fuzz::WriteFile(RCONFIG_FILE, file.data(), file.size());
    remove(RCONFIG_PLAYERS_FILE);

    SetConfigDefaults(&gConfig);
    LoadConfig();
    FUZZ_CHECK(gConfig.m_CurrentPlayer >= 0 && gConfig.m_CurrentPlayer < RPLAYER_SLOTS);
    FUZZ_CHECK(gConfig.m_WindowSize >= 0 && gConfig.m_WindowSize < RCONFIG_WINDOW_SIZES);
    FUZZ_CHECK(gConfig.m_SoundVolume >= 0.0f && gConfig.m_SoundVolume <= 1.0f);
    FUZZ_CHECK(gConfig.m_MusicVolume >= 0.0f && gConfig.m_MusicVolume <= 1.0f);
    for (const cRPlayer& player : gConfig.m_Players)
    {
        FUZZ_CHECK(memchr(player.m_Name, 0, sizeof player.m_Name) != nullptr);
        FUZZ_CHECK(player.m_GameSpeed >= 0.0f && player.m_GameSpeed <= 1.0f);
    }
    return 0;
}
