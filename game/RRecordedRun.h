#pragma once
// A recorded run of the game (core/RRecording.h): playing one back feeds its events to the
// input layer's fake, tick by tick; recording one writes the pointer, the buttons and the
// keys wherever they changed. Both run on the main loop's stepped clock, so the run is the
// same however busy the machine. The game's own run (QUANDRELIX_PLAYBACK, QUANDRELIX_RECORD)
// counts ticks from the first after loading; the level tool's player from the level's first
// turn.

#include "core/RRecording.h"
#include "game/RProgram.h"
#include "platform/input/Input.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class cRBorder;

class cRRecordedRun
{
public:
    ~cRRecordedRun();

    // Reads the recording to play back (null or empty: none) and opens the one to write;
    // false, through RShellError, when either fails. Before the program starts.
    bool Open(const char* playback, const char* record);
    bool Playing() const { return m_Fake != nullptr; }
    bool Recording() const { return m_RecordFile != nullptr; }

    // The random numbers' warm-up: a playback's seed, else the wall clock's count, which a
    // recording keeps in its first line.
    int WarmUpCount(int wallClockCount);
    // Before the input of the tick is polled: the events due by then.
    void BeforePoll(int32_t tick);
    // The recording's pointer holds over the system cursor's.
    void AfterPoll();
    // After the tick: what changed of the input, into the recording.
    void AfterTick();
    // After each frame: a frame asked for is saved; an ended run quits from here, once the
    // frame of its last tick was presented.
    void AfterFrame();

    // Every event done and the idle ticks after the last one passed.
    bool PlayedOut(int32_t tick, int32_t idle = RRECORD_IDLE_TICKS) const;
    bool Ended() const { return m_Ended; }
    // A wait that gave up, or a frame that could not be saved.
    bool Failed() const { return m_Failed; }

private:
    // False while the event is not done yet (a wait not met, keys still being typed).
    bool Apply(const cRRecordedEvent& event, int32_t tick);
    bool Type(const std::string& text, int32_t tick);
    void PointAtBorder(const cRRecordedEvent& event);
    void PointAtSquare(int x, int y);
    void Write(const cRRecordedEvent& event);

    std::vector<cRRecordedEvent> m_Events;
    size_t m_Next = 0;
    int32_t m_Seed = 0;
    int32_t m_LastDone = 0;       // the tick the previous event was done
    int32_t m_WaitStart = -1;     // the tick the current event started to wait, or -1
    int32_t m_PollTick = 0;
    std::unique_ptr<cInputFake> m_Fake;
    FILE* m_RecordFile = nullptr;
    std::string m_Shot;           // a frame to save after this tick
    bool m_EndAfterFrame = false;
    bool m_Ended = false;
    bool m_Failed = false;
    bool m_Pointed = false;
    float m_PointerX = 320.0f, m_PointerY = 240.0f;
    float m_RecordedX = -1.0f, m_RecordedY = -1.0f;
    bool m_ButtonsDown[3] = {};
    bool m_KeysDown[INPUT_KEY_COUNT] = {};
};

// What a hand-made "border TEXT" names: a border whose caption, caption before its first '>',
// or tooltip's first line is the text.
bool RecordingNamesBorder(const cRBorder& border, const std::string& name);

// Saves the frame the renderer last drew as a BMP; false, through RShellError, when it cannot
// or when a file other than a picture (or a link) already has the name.
bool SaveRenderedFrame(const char* path);

// The game's own program hooks: a recorded run when QUANDRELIX_PLAYBACK or QUANDRELIX_RECORD
// names a file, else the plain game. A playback prints "screen S tick T" per screen state
// entered and "complete actions A work W tick T" per level completed, and ends at its "end",
// when the game quits, or RRECORD_IDLE_TICKS after its last event ("incomplete", exit 1).
class cRGameRunHooks : public cRProgramHooks
{
public:
    // Reads the environment; false when a named recording cannot be used.
    bool Prepare();
    // The same for the recordings named here (null or empty: none).
    bool Prepare(const char* playback, const char* record);

    bool Loaded() override;
    void BeforePoll() override;
    void AfterPoll() override;
    bool AfterTick() override;
    bool OneTickPerPass() override;
    bool PacedToWallClock() override;
    int WarmUpCount(int wallClockCount) override;
    void AfterFrame() override;
    int ExitCode() override;

    // The screen-state watch the program's screen calls.
    void NoteScreen(int state);

private:
    cRRecordedRun m_Run;
    bool m_Active = false;
    bool m_WasDone = false;
    bool m_Incomplete = false;
    int m_Screen = -1;
};
