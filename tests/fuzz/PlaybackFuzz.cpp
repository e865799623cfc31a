// A recording played back into the whole game, as QUANDRELIX_PLAYBACK plays one: read from
// its file, its pointer moves, clicks, keys, typing, border and square look-ups, waits and
// shots fed to the game tick by tick for two seconds of play. Whatever it holds, it is
// played exactly when it reads, the pointer stays a number, and the only files it writes
// are the shots it names, in the working folder.
#include "game/RRecordedRun.h"
#include "shell/RPointer.h"
#include "tests/fuzz/FuzzGame.h"

#include <cmath>
#include <set>

// Ticks of play an input is given.
#define FUZZ_PLAYBACK_TICKS 120

namespace
{
    std::set<std::string> gBefore;   // the working folder's own files before the first input

    std::set<std::string> TopFiles()
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.is_regular_file())
                files.insert(entry.path().filename().string());
        return files;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    if (!WriteBuiltinSets("Levels"))
        abort();
    fuzz::StartGame();
    gBefore = TopFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("run.rec", data, size);
    std::vector<cRRecordedEvent> events;
    std::string error;
    const bool reads = ReadRecording(reinterpret_cast<const char*>(data), size, events, error);
    std::set<std::string> shots;
    for (const cRRecordedEvent& event : events)
        if (event.m_Kind == RRECORD_SHOT)
            shots.insert(event.m_Text);
    {
        cRRecordedRun run;
        FUZZ_CHECK(run.Open("run.rec", nullptr) == reads);
        gMainLoop.m_Quit = false;
        for (int32_t tick = 0; reads && tick < FUZZ_PLAYBACK_TICKS; tick++)
        {
            run.BeforePoll(tick);
            fuzz::RunTick();
            run.AfterPoll();
            run.AfterFrame();
            const cRInputSlot& input = gInputSlots[0];
            FUZZ_CHECK(std::isfinite(input.m_PointerX) && std::isfinite(input.m_PointerY));
            if (run.Ended() || run.PlayedOut(tick) || gMainLoop.m_Quit)
                break;
        }
    }
    gMainLoop.m_Quit = false;
    for (const std::string& file : TopFiles())
        if (!gBefore.count(file) && file != "run.rec")
        {
            FUZZ_CHECK(shots.count(file));
            std::filesystem::remove(file);
        }
    return 0;
}
