#pragma once
// The program's life outside the game object: the command letters, the display-mode
// lists, the sound start and stop, the mouse latches of the window procedure, and the
// main loop that keeps game time in fixed ticks of 16,666 µs on gTimer, catches up a
// bounded backlog and renders once the backlog is caught up. Main thread only.

#include "gdx/font.h"
#include "platform/win/Win.h"
#include "shell/Config.h"

#include <cstdint>

#define RLOOP_TICK_US 16666
#define RLOOP_BACKLOG_US 66666        // at most four ticks are caught up after a stall
#define RLOOP_FAST_FORWARD_US 266666  // up to 16 ticks in a fast-forward pass
#define RLOOP_FRAME_SLACK_US 16       // a tick this close to now is the last before a frame
#define RLOOP_FIRST_TICKS 3           // ticks run one per pass after loading
#define RLOOP_WAIT_MARGIN_US 1000     // a wait for the next tick ends this much before it is due
#define RLOOP_WIDE_MIN 1.4f
#define RLOOP_WIDE_MAX 1.8f
#define RLOOP_SQUARE_MIN 1.2f
#define RLOOP_SQUARE_MAX 1.4f
#define RLOOP_LIST_KEEP 3             // entries a mode list keeps beyond the three standard sizes

#define RLOOP_TITLE "Quandrelix 2"
#define RLOOP_LOCK_NAME "Quandrelix2WindowClass"
#define RLOOP_FATAL_TEXT "Quandrelix 2 failed to start.\nPlease make sure you have at least\na 32 Meg 3D Hardware Accelerated Card \nand the latest DirectX drivers."

// gPrintEnabled (font.h): set while the last tick before a frame runs.

// What one pass of the loop asks of the game and the machine. The program's own forwards
// to the game object, the input devices and the renderer; tests give their own.
class cRMainLoopHost
{
public:
    virtual int32_t TickCounter() = 0;          // ticks since loading
    virtual void SetTicksThisPass(int32_t count) = 0;
    virtual float GameSpeed() = 0;              // the current player's, 0..1
    virtual void PollInput() = 0;               // keyboard, joysticks, mouse
    virtual void FollowFocus() = 0;             // pause or resume with the window's focus
    virtual int32_t Tick() = 0;                 // one game tick; 1, 2 or 3 end the loop
    virtual void AfterTick() = 0;               // the renderer's per-tick update
    virtual bool RenderFrame() = 0;             // true when a frame was drawn
    virtual void Present() = 0;
    virtual void StoreFrameRates(int64_t updateRate, int64_t renderRate, int64_t vfps) = 0;
    virtual void BeforeFrame() = 0;             // task switching, messages, window fit
    // Waits on the window's messages: returns when one arrives or after that many ms.
    virtual void WaitMessage(int milliseconds) = 0;
    // After a frame was presented (a recorded run saves it there).
    virtual void AfterFrame() = 0;

protected:
    ~cRMainLoopHost() = default;
};

class cRMainLoop
{
public:
    cRMainLoop();

    // The first letter of the first argument: 'q' one pass, 'b' batch, 'd' batch and
    // developer, 'o' reorder the archive; anything else is ignored.
    static char CommandLetter(int argc, char** argv);

    // One pass of the loop: the frame made due by the last pass, then the ticks the clock
    // allows (Frame, then RunTicks, then the one-pass modes).
    void Pass(cRMainLoopHost& host);
    void Frame(cRMainLoopHost& host);
    void RunTicks(cRMainLoopHost& host);
    // A recorded run's pass: one tick and its frame on a clock of RLOOP_TICK_US a pass, so
    // that the run is the same however busy the machine; held back to the wall clock only
    // while m_PaceToWallClock (a person playing it).
    void RunSteppedTick(cRMainLoopHost& host);
    // The tick interval at the game-speed flag and that speed, never below a third of a tick.
    int64_t TickInterval(float gameSpeed) const;
    // Whole milliseconds to wait on the window's messages while the loop is ahead of the
    // clock: the time to the next tick less RLOOP_WAIT_MARGIN_US, 0 when too little is left
    // (the loop then only yields) or when m_ZeroSleep is set.
    int WaitBeforeTick(int64_t now) const;

    bool m_Quit;
    bool m_OnePass;
    bool m_Batch;
    bool m_Developer;
    bool m_Reorder;
    bool m_Debug;
    bool m_FrameDue;
    bool m_StopCatchingUp;
    bool m_PresentPending;
    bool m_Minimised;
    bool m_HadFocus;         // the window had the focus since it was last minimised or started
    bool m_MinimisedSeen;    // m_Minimised at the last look at the focus
    bool m_MinimisePosted;   // the game asked to minimise and has not had the focus since
    int m_FocusGainsSeen;    // the main window's count of focus gains at the last look
    bool m_Running;
    bool m_FastForward;
    bool m_GameSpeedFlag;
    // Yield with zero sleeps instead of waiting; kept only to measure what waiting saves
    // (bench/running-cost.sh).
    bool m_ZeroSleep;
    bool m_Stepped;          // RunSteppedTick instead of the wall clock's ticks
    bool m_PaceToWallClock;
    int64_t m_NextTick;   // T: game time of the next tick
    int64_t m_Now;        // the clock read once per pass
    int64_t m_FramesPresented;   // since start-up, for the debug log's frame statistics

    // Mouse latches of the window procedure, per input slot.
    uint8_t m_ButtonEvent[2][3];
    uint8_t m_ButtonHeld[2][3];
    int32_t m_WheelStep[2];

    cWinDisplayMode m_DesktopMode;
};

extern cRMainLoop gMainLoop;

// Once a tick, with whether the main window holds the focus and how often it has taken it
// (WinFocusGains): sound follows the focus, a minimised game that gets it back comes back,
// and a full-screen game that loses it minimises itself.
void FollowWindowFocus(bool foreground, int focusGains);

// What the game-speed flag slows per-tick motion by: the current player's game speed × 2 + 1
// while the flag is set, else 1.
float GameSpeedDivisor();

// What start-up's loading steps ask of the game and the renderer; tests give their own.
class cRGameLoadSteps
{
public:
    virtual bool Load() = 0;               // the game object's start-up load
    virtual void LoadAllTextures() = 0;    // every texture the load registered
    virtual void AfterLoad() = 0;

protected:
    ~cRGameLoadSteps() = default;
};

// Loads the game, then its textures, then the after-load reset. A failed load stops there,
// since the textures and the reset would work on what was never built: false after an error.
bool LoadGameObject(cRGameLoadSteps& steps);

// Mouse latches: the window procedure writes them, the pointer takes them. Taking a button
// clears its event latch and tells whether it was pressed since the last take or is held.
void ClearMouseLatches();
int32_t TakeWheelStep(int slot);
bool TakeLeftButton(int slot);
bool TakeRightButton(int slot);
bool TakeMiddleButton(int slot);

// Orders by width, then height, both rising.
int CompareModes(const void* a, const void* b);

// Builds both display-mode lists of the settings and their five size counters from the
// modes the system offers, and fits both chosen indices to the lists.
void BuildDisplayModeLists(cConfig* config, const cWinDisplayMode* modes, int count);
// BuildDisplayModeLists over every mode the window layer enumerates.
void FindDisplayModes(cConfig* config);

void SaveDesktopMode();
void RestoreDisplayMode();
void SoftwareMinimizeWindow();
void SoftwareMaximizeWindow();

// Starts sound with the settings' volumes; a failure ends start-up.
void CreateSoundWindow();
void DestroySoundWindow();

// The "failed to start" box (with the reason on its own lines after it, when given), then
// the process ends with exit code 1.
[[noreturn]] void FatalStartError(const char* reason = nullptr);

void LogStartTime();
