// The names a player types: a set name for the Level Set Manager's Create and Rename, and
// a new player's name. A set name the rule takes is a plain name of "Levels/" that stands
// whole in the published text and comes back from it the same; a new player's name the
// screen takes is stored whole, saved and read back the same, and no two players then share
// a name in any letter case.
#include "game/RGame.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RString.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace
{
    void CheckSetName(const char* typed)
    {
        char name[RLEVELSET_NAME_MAX];
        if (!cRLevelSet::TakeSetName(typed, name, sizeof(name)))
            return;
        const size_t length = strlen(name);
        FUZZ_CHECK(length >= 1 && length < RLEVELSET_NAME_MAX);
        FUZZ_CHECK(name[0] != ' ' && name[length - 1] != ' ' && name[0] != '.' && name[0] != '_');
        FUZZ_CHECK(strstr(typed, name) != nullptr);
        for (size_t i = 0; i < length; i++)
            FUZZ_CHECK(name[i] >= 0x20 && name[i] < 0x7F && !strchr("/\\:", name[i]));
        FUZZ_CHECK(RShellCheckOutsideName(name));

        // The published text's header line, read back as an import reads it.
        char text[256];
        cRLevelTextWriter writer(text, sizeof(text));
        writer.Put(" LevelSet Name:");
        writer.PutQuoted(name, RLEVELSET_NAME_MAX);
        writer.Put("\r\n LevelSet Author:\"Fuzz\"\r\n");
        FUZZ_CHECK(!writer.Full());
        cRLevelTextReader reader(text, writer.Length());
        char back[RLEVELSET_NAME_MAX + 1];
        FUZZ_CHECK(reader.ReadQuotedField("LevelSet Name:", back, sizeof(back)) >= 0);
        FUZZ_CHECK(strcmp(back, name) == 0);
    }

    void CheckPlayerName(const char* typed, int slot)
    {
        if (!cRPlayerManager::NameAcceptable(typed, slot))
            return;
        cRPlayer& player = gConfig.m_Players[slot];
        player.m_InUse = 1;
        Rstrlcpy(player.m_Name, sizeof(player.m_Name), typed);
        char stored[RPLAYER_NAME_SIZE];
        Rstrlcpy(stored, sizeof(stored), player.m_Name);
        SaveConfig();
        SetConfigDefaults(&gConfig);
        LoadConfig();
        FUZZ_CHECK(gConfig.m_Players[slot].m_InUse && strcmp(gConfig.m_Players[slot].m_Name, stored) == 0);
        for (int a = 0; a < RPLAYER_SLOTS; a++)
            for (int b = a + 1; b < RPLAYER_SLOTS; b++)
                FUZZ_CHECK(!gConfig.m_Players[a].m_InUse || !gConfig.m_Players[b].m_InUse ||
                           !Rstriequal(gConfig.m_Players[a].m_Name, gConfig.m_Players[b].m_Name));
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What an edit box hands over: its text up to a zero byte, at most one area long.
    if (size == 0 || size >= RBORDER_EDIT_AREA)
        return 0;
    std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
    typed = typed.substr(0, typed.find('\0'));
    CheckSetName(typed.c_str());

    // Two players there already, one of them in the slot the new one may take.
    remove(RCONFIG_FILE);
    remove(RCONFIG_PLAYERS_FILE);
    SetConfigDefaults(&gConfig);
    gConfig.m_Players[0].m_InUse = 1;
    Rstrlcpy(gConfig.m_Players[0].m_Name, RPLAYER_NAME_SIZE, "Tamsin");
    gConfig.m_Players[3].m_InUse = 1;
    Rstrlcpy(gConfig.m_Players[3].m_Name, RPLAYER_NAME_SIZE, "Oren");
    CheckPlayerName(typed.c_str(), data[0] % RPLAYER_SLOTS);
    return 0;
}
