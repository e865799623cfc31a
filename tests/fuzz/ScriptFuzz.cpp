// A level script from a downloaded set, run as a level runs it: the text in every script
// slot of a small level of a loaded set, read back from the set as the play screen reads
// it, the level restarted on the play screen and played for at most six seconds by the
// whole game, its start script and its square triggers run by the game's own script host,
// which looks the files a script asks about up on the disk; they must lie inside
// "Levels/Custom/". Then its speech spoken and its story words swapped for Verezu.
// The level is entered once (its moonscape, ground and scenery are built once); each input
// restarts the attempt as the player's restart does and starts the level's scripts again,
// after what a run may have left (power stars, square markers, breaking stones, a script
// still running) is cleared as a level start clears it. A run ends once no script runs and
// the board waits for the player, since nothing moves from then on; a run that left the
// level has it entered again for the next.
#include "tests/fuzz/FuzzGame.h"

#include "LevelFixtures.h"
#include "level/RLevelSet.h"
#include "play/RScriptEngine.h"
#include "play/RSpeech.h"

#include <cstring>
#include <memory>

#define FUZZ_SCRIPT_TICKS 360
// Ticks the level is given to appear and wait for the player when it is entered.
#define FUZZ_SCRIPT_ENTER_TICKS 2000

namespace
{
    // The game's own speech output, with the Speech option on and each sample's slot checked.
    class cCheckedSink : public cRSpeechSink
    {
    public:
        void Play(int slot, int frequency, float volume) override
        {
            FUZZ_CHECK(slot >= 61 && slot <= 110);
            cRSpeechSink::Play(slot, frequency, volume);
        }
        bool SpeechOn() override { return true; }
    };

    cCheckedSink gSink;
    std::unique_ptr<cRLevelFile> gRecord;
    char gText[RLEVELFILE_SCRIPT_TEXT];
    char gWords[RLEVEL_MESSAGE_TEXT];

    // 5 x 5 Floors: the Gold at (0, 0), a Red at (2, 2), the partner at (4, 4) and markers
    // 1 to 3 at (1, 0), (3, 3) and (4, 0), whose scripts fire each time anything enters or
    // rests on them.
    cRLevelRecipe Board()
    {
        const std::string floor = "baaaW0";
        cRLevelRecipe recipe;
        recipe.m_Name = "Scripted";
        recipe.m_Width = recipe.m_Depth = 5;
        recipe.m_Rows = {"bwaaW0" + floor + floor + floor + floor,
                         floor + "baaac0" + floor + floor + floor,
                         floor + floor + "bgaaW0" + floor + floor,
                         floor + floor + floor + floor + floor,
                         "baaad0" + floor + floor + "baaab0" + "bcaaW0"};
        for (int slot = 1; slot <= 3; slot++)
            recipe.m_Scripts.push_back({slot, {1, 1, 1, 2, 1, 0}, ""});
        return recipe;
    }

    // The record with the text in every script slot, stored in the loaded set.
    void StoreScripts(size_t size)
    {
        for (cRScript& slot : gRecord->m_Scripts)
            memcpy(slot.m_Text, gText, size + 1);
        gRecord->m_LevelID = 0;
        if (!gRecord->Encode())
            abort();
    }

    // The level, the only one of the player's own set, entered on the play screen until it
    // waits for the player.
    void EnterLevel()
    {
        cRLevelSet& set = gGame->m_LevelSet;
        const int user = set.FindLevelSet("User");
        if (user < 0 || !set.LoadSet(user, false))
            abort();
        StoreScripts(0);
        EnterToolLevel(0);
        if (fuzz::RunToInput(FUZZ_SCRIPT_ENTER_TICKS) > FUZZ_SCRIPT_ENTER_TICKS)
            abort();
    }

    bool WaitingForThePlayer(const cRGame& game)
    {
        return game.m_Screen.GetState() == SCREEN_PLAY_RUN && game.m_PlayScreen.m_PlayState == RPLAY_INPUT &&
               !game.m_ScriptEngine.m_Running;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    std::filesystem::create_directories("Levels/Custom");
    fuzz::WriteFile("Levels/Custom/Moss.jpg", "JPEG", 4);
    if (!WriteBuiltinSets("Levels"))
        abort();
    fuzz::StartGame().m_Speech.SetSink(&gSink);
    gRecord = std::make_unique<cRLevelFile>();
    std::string error;
    if (!BuildFixtureLevel(Board(), *gRecord, error))
        abort();
    EnterLevel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= sizeof(gText))
        size = sizeof(gText) - 1;
    memcpy(gText, data, size);
    gText[size] = 0;

    // The scripts read back from the set, and the attempt started again with them.
    cRGame& game = *gGame;
    cRLevelSet& set = game.m_LevelSet;
    cRPlayScreen& play = game.m_PlayScreen;
    cRScriptEngine& engine = game.m_ScriptEngine;
    StoreScripts(size);
    engine.Stop();
    cRLevel& level = *play.m_Level;
    level.m_File.Reset();
    if (!level.m_File.DecodeFromSet(level.m_CurrentLevel))
        abort();
    game.m_PowerStars.ResetAll();
    game.m_SquareMarkers.Reset();
    game.m_StoneBreaks.Clear();
    play.RestartAttempt();
    engine.StartLevelScript();

    for (int tick = 0; tick < FUZZ_SCRIPT_TICKS; tick++)
    {
        fuzz::RunTick();
        if (WaitingForThePlayer(game))
            break;
        if (!engine.m_Running)
            continue;
        FUZZ_CHECK(engine.m_Count >= 2 && engine.m_Count <= RSCRIPT_INSTRUCTION_MAX);
        FUZZ_CHECK(engine.m_Current >= engine.m_Instructions && engine.m_Current < engine.m_Instructions + engine.m_Count);
    }
    FUZZ_CHECK(engine.m_JumpLevel >= 0 && engine.m_JumpLevel < set.LoadedLevelCount());
    cRSpeech& speech = *fuzz::gScriptHost.Speech();
    FUZZ_CHECK(speech.m_Length < RSPEECH_TEXT_SIZE);
    if (game.m_Screen.GetState() != SCREEN_PLAY_RUN || play.m_Level->m_CurrentLevel != 0)
    {
        play.LeaveLevel();
        EnterLevel();
    }

    speech.Say(gText, 0);
    for (int tick = 0; tick < 100000 && speech.IsSpeaking(); tick++)
        speech.Process();
    FUZZ_CHECK(!speech.IsSpeaking());

    gConfig.m_Players[0].m_Character = 1;
    size_t words = size < sizeof(gWords) ? size : sizeof(gWords) - 1;
    memcpy(gWords, gText, words);
    gWords[words] = 0;
    SwapGenderedWords(gWords, sizeof(gWords));
    FUZZ_CHECK(strlen(gWords) < sizeof(gWords));
    gConfig.m_Players[0].m_Character = 0;
    return 0;
}
