#include "shell/Config.h"

#include "platform/win/Win.h"
#include "shell/RFile.h"
#include "shell/RLog.h"

#include <cstring>

cConfig gConfig;

namespace
{
    // Any fixed value serves; saving and checking use the same one.
    const uint32_t kChecksumSeed = 0x51A2D3C4;

    const uint32_t kConfigWords = sizeof(cConfig) / 4;
    const uint32_t kChecksumLowWord = offsetof(cConfig, m_ChecksumLow) / 4;
    const uint32_t kChecksumHighWord = offsetof(cConfig, m_ChecksumHigh) / 4;

    // The player is told once when the settings cannot be saved, and again only after a
    // save that worked: a read-only or full folder would otherwise lose the session unseen.
    bool gSettingsUnsavedTold = false;

    // The copy the start-up check reads the file into, so a damaged file never touches
    // the settings in use.
    cConfig gScratch;

    struct cConfigDefaultsAtStart
    {
        cConfigDefaultsAtStart() { SetConfigDefaults(&gConfig); }
    } gConfigDefaultsAtStart;

    float VolumeInRange(float volume)
    {
        if (!(volume >= 0.0f))   // also catches NaN
            return 0.0f;
        return volume > 1.0f ? 1.0f : volume;
    }

    int ChoiceInRange(int choice)
    {
        if (choice < -1)
            return -1;
        return choice >= RCONFIG_MODE_LIST_MAX ? RCONFIG_MODE_LIST_MAX - 1 : choice;
    }

    int CountInRange(int count)
    {
        if (count < 0)
            return 0;
        return count > RCONFIG_MODE_LIST_MAX ? RCONFIG_MODE_LIST_MAX : count;
    }

    // "Players.cfg" over the player records; a 4-byte file resets every player.
    void LoadPlayers()
    {
        uint32_t size = RShellDiskFileSize(RCONFIG_PLAYERS_FILE);
        if (size == 4)
        {
            for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
                gConfig.m_Players[slot].Reset(slot);
            return;
        }
        if (!RShellDiskFileExists(RCONFIG_PLAYERS_FILE))
            return;
        // Only the player records are taken from a longer file.
        uint32_t length = 0;
        uint32_t wanted = size < RCONFIG_PLAYERS_SIZE ? size : RCONFIG_PLAYERS_SIZE;
        if (!RShellLoadScrambledFile(RCONFIG_PLAYERS_FILE, gScratch.m_Players, RCONFIG_PLAYERS_SIZE, &length, wanted))
            return;
        // A short file holds only some whole records; a cut record would be a damaged player.
        int whole = (int)(length / sizeof(cRPlayer));
        if (length < RCONFIG_PLAYERS_SIZE)
            RShellWarning("%s holds %u bytes: only %d whole players are taken from it", RCONFIG_PLAYERS_FILE,
                length, whole);
        // A record the game could not have written is garbage: the copy the settings file
        // holds stays, so the next save does not write the garbage over it.
        int taken = 0;
        for (int slot = 0; slot < whole; slot++)
            if (gScratch.m_Players[slot].IsPlausible(slot))
            {
                memcpy(&gConfig.m_Players[slot], &gScratch.m_Players[slot], sizeof(cRPlayer));
                taken++;
            }
        if (taken < whole)
            RShellWarning("%s holds %d damaged players: the copies in %s are kept", RCONFIG_PLAYERS_FILE,
                whole - taken, RCONFIG_FILE);
    }
}

void SetConfigDefaults(cConfig* config)
{
    memset(config, 0, sizeof(cConfig));
    config->m_CurrentPlayer = 0;
    config->m_ProgressChecksumA = 1;
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        config->m_Players[slot].Reset(slot);
    config->m_WideChoice = -1;
    config->m_FullScreenChoice = 1;
    config->m_WindowSize = 1;
    // A first start is not silent.
    config->m_SoundOn = 1;
    config->m_MusicOn = 1;
    config->m_RenderLayout137924 = 1;
    config->m_MotionBlurOpacity = 1;
    config->m_RenderLayout137940 = 2;
    config->m_ProgressChecksumB = 1;
    for (int i = 0; i < RCONFIG_MOON_VALUES; i++)
        config->m_MoonValuesA[i] = -1;
    config->m_ProgressChecksumC = 1;
    config->m_GroundVariant = -1;
    config->m_SoundVolume = 0.8f;
    config->m_MusicVolume = 0.6f;
    config->m_FullScreen = 1;
    config->m_Reserved139588 = 0.5f;
    config->m_Options = ROPTION_DEFAULT;
    config->m_PlayScreen139617 = 1;
}

uint32_t ConfigChecksum(const cConfig& config, uint32_t* high)
{
    const uint8_t* bytes = (const uint8_t*)&config;
    uint64_t sum = kChecksumSeed;
    for (uint32_t i = 0; i < kConfigWords; i++)
    {
        int32_t word = 0;
        if (i != kChecksumLowWord && i != kChecksumHighWord)
            memcpy(&word, bytes + i * 4, 4);
        sum += (uint64_t)(int64_t)word;
        sum = (sum >> 1) | (sum << 63);
    }
    *high = (uint32_t)(sum >> 32);
    return (uint32_t)sum;
}

void cConfig::BringIntoRange()
{
    if (m_CurrentPlayer < 0 || m_CurrentPlayer >= RPLAYER_SLOTS)
        m_CurrentPlayer = 0;
    m_WideChoice = ChoiceInRange(m_WideChoice);
    m_FullScreenChoice = ChoiceInRange(m_FullScreenChoice);
    m_WideCount = CountInRange(m_WideCount);
    m_FullScreenCount = CountInRange(m_FullScreenCount);
    if (m_WindowSize < 0 || m_WindowSize >= RCONFIG_WINDOW_SIZES)
        m_WindowSize = 1;
    if (m_RestoreRequest < 0 || m_RestoreRequest > 2)
        m_RestoreRequest = 0;
    if (m_MotionBlurOpacity < 0 || m_MotionBlurOpacity > 3)
        m_MotionBlurOpacity = 1;
    m_SoundVolume = VolumeInRange(m_SoundVolume);
    m_MusicVolume = VolumeInRange(m_MusicVolume);
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        m_Players[slot].BringIntoRange();
}

void LoadConfig()
{
    if (RShellDiskFileSize(RCONFIG_FILE) == sizeof(cConfig))
    {
        SetConfigDefaults(&gScratch);
        uint32_t length = 0;
        if (RShellLoadScrambledFile(RCONFIG_FILE, &gScratch, sizeof(cConfig), &length, sizeof(cConfig))
            && length == sizeof(cConfig))
        {
            uint32_t low = gScratch.m_ChecksumLow;
            uint32_t high = gScratch.m_ChecksumHigh;
            uint32_t expectedHigh = 0;
            uint32_t expectedLow = ConfigChecksum(gScratch, &expectedHigh);
            if (low == expectedLow && high == expectedHigh)
                memcpy(&gConfig, &gScratch, sizeof(cConfig));
        }
    }
    LoadPlayers();
    gConfig.BringIntoRange();
}

void SaveConfig()
{
    if (gPlayerManager)
        gPlayerManager->SaveTable();
    uint32_t high = 0;
    gConfig.m_ChecksumLow = ConfigChecksum(gConfig, &high);
    gConfig.m_ChecksumHigh = high;
    bool saved = RShellSaveScrambledFile(RCONFIG_FILE, &gConfig, sizeof(cConfig));
    saved = RShellSaveScrambledFile(RCONFIG_PLAYERS_FILE, gConfig.m_Players, RCONFIG_PLAYERS_SIZE) && saved;
    if (saved)
        gSettingsUnsavedTold = false;
    else if (!gSettingsUnsavedTold)
    {
        gSettingsUnsavedTold = true;
        WinMessageBox(nullptr,
                      "The settings and players could not be saved (" RCONFIG_FILE ", " RCONFIG_PLAYERS_FILE
                      "): what changes now is lost when the game ends. Check that the game's folder can be "
                      "written to and that the disk is not full.",
                      "Quandrelix 2", WINBOX_WARNING);
    }
}
