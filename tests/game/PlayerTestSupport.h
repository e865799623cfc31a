#pragma once
// A game-shell fixture for the settings and player tests: a fresh working folder, the
// settings record at its defaults, a player manager with its progress table and a level
// set of known built-in level counts, with no game behind it, linked to it.

#include "level/RLevelSet.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RScramble.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHosts.h"

#include <cstring>
#include <memory>
#include <string>

class PlayerFixture : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        SetConfigDefaults(&gConfig);
        m_LevelSet = std::make_unique<cRLevelSet>();
        m_LevelSet->m_Host = &m_LevelSetHost;
        for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
            m_LevelSet->m_BuiltinLevelCounts[set] = 24;
        m_LevelSet->m_CurrentSet = 0;
        m_Manager = std::make_unique<cRPlayerManager>();
        m_Manager->m_Links.m_LevelSet = m_LevelSet.get();
        m_Manager->m_Links.m_NextStepFlag = &m_NextStep;
        m_Manager->m_Links.m_TestPlayFlag = &m_TestPlay;
        m_Manager->m_Links.m_RequestBrightnessReload = CountBrightnessReload;
        gBrightnessReloads = 0;
        m_NextStep = 0;
        m_TestPlay = 0;
        Table().Init();
        ASSERT_NE(Table().m_Rows, nullptr);
    }

    void TearDown() override
    {
        if (m_Manager && m_Manager->m_ProgressTable.m_Rows)
            RShellFree(m_Manager->m_ProgressTable.m_Rows);
        m_Manager.reset();
        SetConfigDefaults(&gConfig);
        TempFolderTest::TearDown();
    }

    cRProgressTable& Table() { return m_Manager->m_ProgressTable; }
    cRPlayer& Current() { return *m_Manager->GetCurrentPlayer(); }

    // Names the current player and puts a row of progress bytes for a set in the table.
    void NamePlayer(int slot, const char* name)
    {
        cRPlayer& player = gConfig.m_Players[slot];
        memset(player.m_Name, 0, sizeof(player.m_Name));
        strcpy(player.m_Name, name);
        player.m_InUse = 1;
    }

    void PutRow(int key, const char* name, const char* stem, std::initializer_list<int> progress)
    {
        cRProgressRow* row = Table().AddRow();
        ASSERT_NE(row, nullptr);
        row->m_Key = key;
        strcpy(row->m_Name, name);
        strcpy(row->m_Stem, stem);
        int level = 0;
        for (int byte : progress)
            row->m_Progress[level++] = (uint8_t)byte;
    }

    // The raw (scrambled) bytes of a file and its unscrambled contents.
    static std::string Unscrambled(const std::string& path)
    {
        std::string bytes = ReadRaw(path);
        RShellScrambleBuffer(bytes.data(), (uint32_t)bytes.size());
        return bytes;
    }

    static void WriteScrambled(const std::string& path, std::string bytes)
    {
        RShellScrambleBuffer(bytes.data(), (uint32_t)bytes.size());
        WriteRaw(path, bytes);
    }

    static void CountBrightnessReload() { gBrightnessReloads++; }

    static inline int gBrightnessReloads = 0;
    cRNullLevelSetHost m_LevelSetHost;
    std::unique_ptr<cRLevelSet> m_LevelSet;
    std::unique_ptr<cRPlayerManager> m_Manager;
    uint8_t m_NextStep = 0;
    uint8_t m_TestPlay = 0;
};
