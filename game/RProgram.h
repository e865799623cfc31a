#pragma once
// The program's start-up, main loop and shutdown, shared by the game's entry point and the
// level tool's player. A program built on them says through its hooks what it adds; the
// game adds nothing.

class cRProgramHooks
{
public:
    virtual ~cRProgramHooks() = default;

    // After the game object loaded, before the first pass; false ends the run as a failure.
    virtual bool Loaded() { return true; }
    // Before and after each tick's input is polled.
    virtual void BeforePoll() {}
    virtual void AfterPoll() {}
    // After each tick; true ends the main loop.
    virtual bool AfterTick() { return false; }
    // A recorded run: every tick gets a pass of the loop of its own on the stepped clock, with
    // its frame, and the music position follows the ticks.
    virtual bool OneTickPerPass() { return false; }
    // A stepped run a person plays is held back to the wall clock.
    virtual bool PacedToWallClock() { return false; }
    // How many random numbers start-up draws, given the wall clock's count.
    virtual int WarmUpCount(int wallClockCount) { return wallClockCount; }
    // After each frame was presented.
    virtual void AfterFrame() {}
    // After the last pass, while the renderer still has the last frame.
    virtual void BeforeShutdown() {}
    // The exit code of a run that loaded.
    virtual int ExitCode() { return 0; }
};

struct cWinRect;
struct cWinWindow;

// What the renderer asks of any program on the game's window: the desktop rectangle (a
// common one when it cannot be read), and the input devices opened and released.
void ProgramMeasureDesktop(cWinRect* desktop);
bool ProgramInitInput(cWinWindow* window);
void ProgramReleaseInput();

// The whole program: the command letters of argv, start-up, the main loop until it quits,
// and the shutdown. 0, or the hooks' exit code, when the game loaded; 1 when it did not.
int RunProgram(int argc, char** argv, cRProgramHooks& hooks);
