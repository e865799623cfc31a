// A recording played back into the whole game, as QUANDRELIX_PLAYBACK plays one: read from
// its file, its pointer moves, clicks, keys, typing, border and square look-ups, waits and
// shots fed to the game tick by tick for two seconds of play. Whatever it holds, it is
// played exactly when it reads, the pointer stays a number, the only files it writes are
// the shots it names, in the working folder, and no file of the game's own changes.
#include "game/RRecordedRun.h"
#include "shell/RPointer.h"
#include "tests/fuzz/FuzzGame.h"

#include <cmath>
#include <set>

// Ticks of play an input is given.
#define FUZZ_PLAYBACK_TICKS 120

namespace
{
    // A file as the folder shows it: its name, size and last change.
    struct cFileMark
    {
        std::string m_Name;
        uintmax_t m_Size;
        std::filesystem::file_time_type m_Changed;
        bool operator<(const cFileMark& other) const { return m_Name < other.m_Name; }
    };

    std::set<cFileMark> gBefore;   // the working folder's own files before the first input

    std::set<cFileMark> TopFiles()
    {
        std::set<cFileMark> files;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.is_regular_file())
                files.insert({entry.path().filename().string(), entry.file_size(), entry.last_write_time()});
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
    for (const cFileMark& file : TopFiles())
    {
        const auto before = gBefore.find(file);
        if (before != gBefore.end())
            FUZZ_CHECK(file.m_Name == "run.rec" ||
                       (before->m_Size == file.m_Size && before->m_Changed == file.m_Changed));
        else if (file.m_Name != "run.rec")
        {
            FUZZ_CHECK(shots.count(file.m_Name));
            std::filesystem::remove(file.m_Name);
        }
    }
    return 0;
}
