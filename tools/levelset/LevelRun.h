#pragma once
// What the levelset tool's play and edit commands share: the game's own program in a window
// with input from a recording or from the player, the run's input written down as a
// recording, every screen change printed as "screen S", and the last frame saved on request.

#include "game/RProgram.h"
#include "game/RRecordedRun.h"

#include <string>
#include <vector>

#define RRUN_TOOL_AFTER 300

// [--input REC] [--record REC] [--after N] [--shot FILE]
struct cRRunOptions
{
    std::string m_Input, m_Record, m_Shot;
    int m_After = RRUN_TOOL_AFTER;
};

// The option pairs from arguments[first] on; false for an unknown name, a name without its
// value or a tick count out of range.
bool ReadRunOptions(const std::vector<std::string>& arguments, size_t first, cRRunOptions& options);

class cRToolRun : public cRProgramHooks
{
public:
    explicit cRToolRun(const cRRunOptions& options) : m_RunOptions(options) {}

    // The recordings opened; false after an error.
    bool Prepare();
    // The whole program on these hooks; its exit code.
    int Run();

    void AfterPoll() override { m_Run.AfterPoll(); }
    bool OneTickPerPass() override { return m_Run.Playing() || m_Run.Recording(); }
    bool PacedToWallClock() override { return !m_Run.Playing(); }
    int WarmUpCount(int wallClockCount) override { return m_Run.WarmUpCount(wallClockCount); }
    void AfterFrame() override { m_Run.AfterFrame(); }
    void BeforeShutdown() override;
    int ExitCode() override { return m_Run.Failed() ? 1 : m_ExitCode; }

protected:
    // The game sent to the screen, and every screen from there on printed.
    void EnterScreen(int state);
    // "screen S" for a screen other than the last printed.
    void NoteScreen(int state);

    cRRecordedRun m_Run;
    int m_ExitCode = 0;

private:

    const cRRunOptions& m_RunOptions;
    int m_Screen = -1;
};
