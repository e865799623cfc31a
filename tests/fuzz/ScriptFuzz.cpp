// A level script from a downloaded set, run as a level runs it: parsed, stepped for ten
// seconds with the four actor slots on a small board, its speech spoken and its story
// words swapped for Verezu. Files it asks about are looked up on the disk as the game's
// host looks them up, and only ever inside "Levels/Custom/".
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RScriptEngine.h"
#include "play/RSpeech.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RMaths.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace
{
    class FuzzScriptHost : public cRScriptHost
    {
    public:
        cRLevel* Level() override { return m_Level; }
        int32_t PlayState() override { return m_Play->m_PlayState; }
        void SetPlayState(int32_t state) override { m_Play->m_PlayState = state; }
        bool ScriptMove(cRSquare* object, cRSquare* target, int) override { return m_Play->ScriptMove(object, target); }
        void ScriptShoot(cRSquare* object, cRSquare* target, float strength, int) override
        {
            m_Play->ScriptShoot(object, target, strength);
        }
        int32_t LevelCount() override { return 24; }
        bool FileExists(const char* path) override
        {
            const size_t folder = strlen("Levels/Custom/");
            FUZZ_CHECK(strncmp(path, "Levels/Custom/", folder) == 0 && !strchr(path + folder, '/') &&
                       !strchr(path, '\\') && strcmp(path + folder, "..") != 0);
            return RShellFileExists(path, true);
        }
        cRSpeech* Speech() override { return &m_Speech; }

        cRLevel* m_Level = nullptr;
        cRPlayScreen* m_Play = nullptr;
        cRSpeech m_Speech;
    };

    class SilentSink : public cRSpeechSink
    {
    public:
        void Play(int slot, int, float) override { FUZZ_CHECK(slot >= 61 && slot <= 110); }
        bool SpeechOn() override { return true; }
    };

    cRLevelHost gLevelHost;
    cRPathSet* gPaths;
    cRLevel* gLevel;
    cRPlayScreen* gPlay;
    cRScriptEngine* gEngine;
    FuzzScriptHost gHost;
    SilentSink gSink;
    char gText[RLEVELFILE_SCRIPT_TEXT];
    char gWords[RLEVEL_MESSAGE_TEXT];

    // 5 x 5 Floors: the Gold at (0, 0), a Red at (2, 2), the partner at (4, 4) and markers 1 to 3.
    void BuildBoard()
    {
        gLevel->Reset();
        gLevel->m_Width = 5;
        gLevel->m_Depth = 5;
        for (int x = 0; x < 5; x++)
            for (int y = 0; y < 5; y++)
            {
                cRSquare* square = gLevel->Square(x, y);
                square->m_Tile = RTILE_FLOOR;
                square->m_Glimmet = RGLIMMET_NONE;
                square->m_Marker = RMARKER_NONE;
                square->m_Ball.m_State = RBALL_NONE;
            }
        gLevel->Square(0, 0)->m_Glimmet = RGLIMMET_GOLD;
        gLevel->Square(2, 2)->m_Glimmet = RGLIMMET_RED;
        gLevel->Square(4, 4)->m_Glimmet = 22;
        gLevel->Square(1, 0)->m_Marker = 1;
        gLevel->Square(3, 3)->m_Marker = 2;
        gLevel->Square(4, 0)->m_Marker = 3;
        gLevel->BuildConnectivity();
        gPlay->ResetGlimmets();
        gPlay->m_PlayState = RPLAY_INPUT;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    std::filesystem::create_directories("Levels/Custom");
    fuzz::WriteFile("Levels/Custom/Moss.jpg", "JPEG", 4);
    RShellInitMaths();
    SetConfigDefaults(&gConfig);
    gConfig.m_CurrentPlayer = 0;
    strcpy(gConfig.m_Players[0].m_Name, "Fuzz");
    gPaths = new cRPathSet;
    gPaths->Build();
    gLevel = new cRLevel;
    gLevel->m_Host = &gLevelHost;
    gLevel->m_PathSet = gPaths;
    gPlay = new cRPlayScreen;
    gPlay->m_Level = gLevel;
    gLevel->m_PlayScreen = gPlay;
    gEngine = new cRScriptEngine;
    gHost.m_Level = gLevel;
    gHost.m_Play = gPlay;
    gHost.m_Speech.SetSink(&gSink);
    gEngine->SetHost(&gHost);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= sizeof(gText))
        size = sizeof(gText) - 1;
    memcpy(gText, data, size);
    gText[size] = 0;

    BuildBoard();
    for (cRScript& slot : gLevel->m_File.m_Scripts)
    {
        memset(&slot, 0, sizeof(slot));
        memcpy(slot.m_Text, gText, size + 1);
    }
    gEngine->StartLevelScript();
    for (int tick = 0; tick < 600 && gEngine->m_Running; tick++)
    {
        gEngine->Step();
        FUZZ_CHECK(gEngine->m_Count >= 2 && gEngine->m_Count <= RSCRIPT_INSTRUCTION_MAX);
        FUZZ_CHECK(gEngine->m_Current >= gEngine->m_Instructions &&
                   gEngine->m_Current < gEngine->m_Instructions + gEngine->m_Count);
        if (gEngine->m_Running)
            for (int slot = 0; slot < RSCRIPT_ACTOR_SLOTS; slot++)
                gEngine->RunActorSlot(slot);
        // A move or shot started is taken as over at once: the board stands still here.
        if (gPlay->m_PlayState != RPLAY_INPUT)
        {
            gPlay->ResetGlimmets();
            gPlay->m_PlayState = RPLAY_INPUT;
        }
        gHost.m_Speech.Process();
    }
    gEngine->Stop();
    FUZZ_CHECK(gEngine->m_JumpLevel >= 0 && gEngine->m_JumpLevel < 24);
    FUZZ_CHECK(gHost.m_Speech.m_Length < RSPEECH_TEXT_SIZE);

    gHost.m_Speech.Say(gText, 0);
    for (int tick = 0; tick < 100000 && gHost.m_Speech.IsSpeaking(); tick++)
        gHost.m_Speech.Process();
    FUZZ_CHECK(!gHost.m_Speech.IsSpeaking());

    gConfig.m_Players[0].m_Character = 1;
    size_t words = size < sizeof(gWords) ? size : sizeof(gWords) - 1;
    memcpy(gWords, gText, words);
    gWords[words] = 0;
    SwapGenderedWords(gWords, sizeof(gWords));
    FUZZ_CHECK(strlen(gWords) < sizeof(gWords));
    gConfig.m_Players[0].m_Character = 0;
    return 0;
}
