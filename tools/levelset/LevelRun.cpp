/*
 * Reads the option pairs of a windowed run and starts the game's own program with the run object
 * as its hooks. Prepare opens the recordings the options name, Run hands over to the program, and
 * a picture that cannot be saved before shutdown turns the exit code to 1. Screen numbers reach
 * the console through NoteScreen alone, which drops a repeat of the last one.
 */
#include "LevelRun.h"

#include "LevelView.h"

#include "core/RRecording.h"
#include "game/RGame.h"

#include <cstdio>
#include <cstdlib>

bool ReadRunOptions(const std::vector<std::string>& arguments, size_t first, cRRunOptions& options)
{
    for (size_t i = first; i < arguments.size(); i += 2)
    {
        if (i + 1 >= arguments.size())
            return false;
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--input")
            options.m_Input = value;
        else if (name == "--record")
            options.m_Record = value;
        else if (name == "--shot")
            options.m_Shot = value;
        else if (name == "--after")
        {
            char* end = nullptr;
            long n = strtol(value.c_str(), &end, 10);
            if (*end || n < 0 || n > RRECORD_TICK_MAX)
                return false;
            options.m_After = (int)n;
        }
        else
            return false;
    }
    return true;
}

bool cRToolRun::Prepare()
{
    return m_Run.Open(m_RunOptions.m_Input.c_str(), m_RunOptions.m_Record.c_str());
}

int cRToolRun::Run()
{
    char name[] = "levelset";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, *this);
}

void cRToolRun::BeforeShutdown()
{
    if (!m_RunOptions.m_Shot.empty() && !SaveToolFrame(m_RunOptions.m_Shot.c_str()))
        m_ExitCode = 1;
}

void cRToolRun::EnterScreen(int state)
{
    cRGame& game = *gGame;
    game.m_Screen.SetState(state);
    // The watch is set only after this first change, so the first screen is noted by hand and
    // later ones through the watch.
    NoteScreen(state);
    // A screen that hands over to the next within one tick is reported all the same.
    game.m_Screen.m_StateWatch = [](void* run, int next) { static_cast<cRToolRun*>(run)->NoteScreen(next); };
    game.m_Screen.m_StateWatchContext = this;
}

void cRToolRun::NoteScreen(int state)
{
    if (state == m_Screen)
        return;
    m_Screen = state;
    printf("screen %d\n", state);
    fflush(stdout);
}
