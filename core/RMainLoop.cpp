#include "core/RMainLoop.h"

#include "gdx/G0.h"
#include "shell/RPlayer.h"
#include "shell/RShell.h"
#include "shell/RUnpack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <sys/time.h>
#include <unistd.h>

cRMainLoop gMainLoop;

cRMainLoop::cRMainLoop()
{
    memset(this, 0, sizeof(*this));
}

char cRMainLoop::CommandLetter(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return 0;
    return argv[1][0];
}

int64_t cRMainLoop::TickInterval(float gameSpeed) const
{
    if (!m_GameSpeedFlag)
        return RLOOP_TICK_US;
    // The players' loader keeps the speed in 0..1; anything else would stall the loop.
    if (!(gameSpeed >= 0.0f))
        gameSpeed = 0.0f;
    if (gameSpeed > 1.0f)
        gameSpeed = 1.0f;
    return (int64_t)(16666.0 / (gameSpeed * 2.0 + 1.0));
}

int cRMainLoop::WaitBeforeTick(int64_t now) const
{
    if (m_ZeroSleep)
        return 0;
    const int64_t wait = (m_NextTick - now - RLOOP_WAIT_MARGIN_US) / 1000;
    return wait > 0 ? (int)wait : 0;
}

void cRMainLoop::Pass(cRMainLoopHost& host)
{
    if (m_OnePass)
        m_Quit = true;
    host.BeforeFrame();
    Frame(host);
    if (!m_Quit)
        RunTicks(host);
    if (m_Batch)
        m_Quit = true;
    if (m_Reorder)
    {
        ReorderArchive();
        m_Quit = true;
    }
}

void cRMainLoop::Frame(cRMainLoopHost& host)
{
    if (!m_FrameDue)
        return;
    gTimer.Mark(1);
    if (host.RenderFrame())
    {
        m_PresentPending = true;
        if (gTimer.m_Filled[0])
        {
            gTimer.m_Filled[0] = 0;
            int64_t update = gTimer.m_Rate[0];
            int64_t render = gTimer.m_Rate[1];
            int64_t vfps = -1;
            if (update != 0 && render != 0)
                vfps = 1000000 / (1000000 / update + 1000000 / render);
            host.StoreFrameRates(update, render, vfps);
        }
    }
    if (m_PresentPending)
    {
        host.Present();
        m_PresentPending = false;
        m_FramesPresented++;
        host.AfterFrame();
    }
    gTimer.Measure(1);
    m_FrameDue = false;
}

void cRMainLoop::RunTicks(cRMainLoopHost& host)
{
    if (m_Stepped)
    {
        RunSteppedTick(host);
        return;
    }
    m_StopCatchingUp = false;
    host.SetTicksThisPass(0);
    m_Now = gTimer.Now();
    const int64_t now = m_Now;
    if (m_NextTick < now - RLOOP_BACKLOG_US)
        m_NextTick = now - RLOOP_BACKLOG_US;
    if (host.TickCounter() < RLOOP_FIRST_TICKS)
        m_NextTick = now - RLOOP_TICK_US;
    if (m_FastForward)
        m_NextTick = now - RLOOP_FAST_FORWARD_US;
    // Ahead of the clock: wait on the window's messages, so input still wakes the loop at
    // once, until shortly before the tick is due; the last moments are yielded away, since a
    // timed wait may overshoot. The ticks of this pass still count from the now read above.
    if (m_NextTick > now)
    {
        const int wait = WaitBeforeTick(now);
        if (wait > 0)
            host.WaitMessage(wait);
        else
            sched_yield();
    }

    gPrintEnabled = 0;
    int32_t ticks = 0;
    while (m_NextTick < now && !m_StopCatchingUp && !m_Quit)
    {
        host.SetTicksThisPass(++ticks);
        m_NextTick += TickInterval(host.GameSpeed());
        if (m_NextTick >= now - RLOOP_FRAME_SLACK_US)
        {
            gPrintEnabled = 1;
            if (m_NextTick < now)
                m_NextTick = now;
        }
        else
        {
            gPrintEnabled = 0;
        }
        host.PollInput();
        host.FollowFocus();
        gTimer.Mark(0);
        int32_t result = host.Tick();
        m_FrameDue = gPrintEnabled != 0;
        host.AfterTick();
        if (result >= 1 && result <= 3)
        {
            m_Quit = true;
            break;
        }
        gTimer.Measure(0);
    }
    m_StopCatchingUp = false;
}

void cRMainLoop::RunSteppedTick(cRMainLoopHost& host)
{
    m_Now += RLOOP_TICK_US;
    m_NextTick = m_Now;
    if (m_PaceToWallClock)
        for (int wait = WaitBeforeTick(gTimer.Now()); wait > 0; wait = WaitBeforeTick(gTimer.Now()))
            host.WaitMessage(wait);
    host.SetTicksThisPass(1);
    gPrintEnabled = 1;
    host.PollInput();
    host.FollowFocus();
    gTimer.Mark(0);
    const int32_t result = host.Tick();
    m_FrameDue = true;
    host.AfterTick();
    if (result >= 1 && result <= 3)
        m_Quit = true;
    gTimer.Measure(0);
    m_StopCatchingUp = false;
}

// --- mouse latches ---------------------------------------------------------------------

float GameSpeedDivisor()
{
    if (!gMainLoop.m_GameSpeedFlag || !gPlayerManager)
        return 1.0f;
    return gPlayerManager->GetCurrentPlayer()->m_GameSpeed * 2.0f + 1.0f;
}

bool LoadGameObject(cRGameLoadSteps& steps)
{
    if (!steps.Load())
    {
        RShellError("The game could not be loaded; it ends here.");
        return false;
    }
    steps.LoadAllTextures();
    steps.AfterLoad();
    return true;
}

void ClearMouseLatches()
{
    memset(gMainLoop.m_ButtonEvent, 0, sizeof(gMainLoop.m_ButtonEvent));
    memset(gMainLoop.m_ButtonHeld, 0, sizeof(gMainLoop.m_ButtonHeld));
}

int32_t TakeWheelStep(int slot)
{
    int32_t step = gMainLoop.m_WheelStep[slot & 1];
    gMainLoop.m_WheelStep[slot & 1] = 0;
    return step;
}

// A press the window saw counts for one tick even when it was released before the tick
// (a touchpad's tap, a quick click): the event latch stays set until it is taken.
static bool TakeButton(int slot, int button)
{
    bool pressed = gMainLoop.m_ButtonEvent[slot & 1][button] != 0;
    gMainLoop.m_ButtonEvent[slot & 1][button] = 0;
    return pressed || gMainLoop.m_ButtonHeld[slot & 1][button] != 0;
}

bool TakeLeftButton(int slot) { return TakeButton(slot, WINBUTTON_LEFT); }
bool TakeRightButton(int slot) { return TakeButton(slot, WINBUTTON_RIGHT); }
bool TakeMiddleButton(int slot) { return TakeButton(slot, WINBUTTON_MIDDLE); }

// --- display modes ---------------------------------------------------------------------

int CompareModes(const void* a, const void* b)
{
    const cRDisplayModeEntry* x = (const cRDisplayModeEntry*)a;
    const cRDisplayModeEntry* y = (const cRDisplayModeEntry*)b;
    if (x->m_Width != y->m_Width)
        return x->m_Width - y->m_Width;
    return x->m_Height - y->m_Height;
}

static void CountMode(cRDisplayModeEntry* list, int32_t* count, int width, int height)
{
    if (*count >= RCONFIG_MODE_LIST_MAX)
        return;
    for (int i = 0; i < *count; i++)
        if (list[i].m_Width == width && list[i].m_Height == height)
        {
            list[i].m_Count++;
            return;
        }
    list[*count] = {width, height, 1};
    (*count)++;
}

static bool IsStandardSize(const cRDisplayModeEntry& e)
{
    return (e.m_Width == 640 && e.m_Height == 480) || (e.m_Width == 800 && e.m_Height == 600) ||
           (e.m_Width == 1024 && e.m_Height == 768);
}

static void TrimList(cRDisplayModeEntry* list, int32_t* count)
{
    qsort(list, *count, sizeof(cRDisplayModeEntry), CompareModes);
    int kept = 0;
    for (int i = 0; i < *count; i++)
        if (list[i].m_Count >= 2)
            list[kept++] = list[i];
    *count = kept;
    int i = 0;
    while (*count > RLOOP_LIST_KEEP && i < *count)
    {
        if (IsStandardSize(list[i]))
        {
            i++;
            continue;
        }
        memmove(&list[i], &list[i + 1], (*count - i - 1) * sizeof(cRDisplayModeEntry));
        (*count)--;
    }
}

static int32_t FitChoice(int32_t choice, int32_t count)
{
    if (choice == -1)
        return count / 2;
    if (choice >= count)
        return count - 1;
    return choice;
}

void BuildDisplayModeLists(cConfig* config, const cWinDisplayMode* modes, int count)
{
    static const int sizes[RCONFIG_SIZE_COUNTERS][2] = {
        {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    config->m_WideCount = 0;
    config->m_FullScreenCount = 0;
    memset(config->m_WideModes, 0, sizeof(config->m_WideModes));
    memset(config->m_FullScreenModes, 0, sizeof(config->m_FullScreenModes));
    memset(config->m_SizeCounters, 0, sizeof(config->m_SizeCounters));

    for (int i = 0; i < count; i++)
    {
        const cWinDisplayMode& mode = modes[i];
        if (mode.m_RefreshRate != 60 && mode.m_RefreshRate != 0)
            continue;
        if (mode.m_Bits != 16 && mode.m_Bits != 32)
            continue;
        if (mode.m_Height <= 0)
            continue;
        for (int s = 0; s < RCONFIG_SIZE_COUNTERS; s++)
            if (mode.m_Width == sizes[s][0] && mode.m_Height == sizes[s][1])
                config->m_SizeCounters[s]++;
        float ratio = (float)mode.m_Width / (float)mode.m_Height;
        if (mode.m_Width >= 640 && ratio > RLOOP_WIDE_MIN && ratio < RLOOP_WIDE_MAX)
            CountMode(config->m_WideModes, &config->m_WideCount, mode.m_Width, mode.m_Height);
        if (mode.m_Width >= 600 && ratio > RLOOP_SQUARE_MIN && ratio < RLOOP_SQUARE_MAX)
            CountMode(config->m_FullScreenModes, &config->m_FullScreenCount, mode.m_Width, mode.m_Height);
    }
    TrimList(config->m_WideModes, &config->m_WideCount);
    TrimList(config->m_FullScreenModes, &config->m_FullScreenCount);

    if (config->m_WideCount > 0)
        config->m_WideChoice = FitChoice(config->m_WideChoice, config->m_WideCount);
    else
        config->m_WideChoice = config->m_FullScreenChoice;
    config->m_FullScreenChoice = FitChoice(config->m_FullScreenChoice, config->m_FullScreenCount);
}

void FindDisplayModes(cConfig* config)
{
    static cWinDisplayMode modes[WIN_MODE_MAX];
    int count = 0;
    while (count < WIN_MODE_MAX && WinEnumDisplayMode(count, &modes[count]))
        count++;
    BuildDisplayModeLists(config, modes, count);
}

void SaveDesktopMode()
{
    if (!WinGetDesktopMode(&gMainLoop.m_DesktopMode))
        memset(&gMainLoop.m_DesktopMode, 0, sizeof(gMainLoop.m_DesktopMode));
}

void RestoreDisplayMode()
{
    WinRestoreDesktopMode();
    RShellShowCursor(true);
}

void SoftwareMinimizeWindow()
{
    RShellLog("Software Minimize Window\n");
    WinPostMessage(GDX.m_Window, WINMSG_SIZE, WINSIZE_MINIMISED);
    gMainLoop.m_MinimisePosted = true;
}

void FollowWindowFocus(bool foreground, int focusGains)
{
    cRMainLoop& loop = gMainLoop;
    // The player may come back while the game is still minimising itself: the focus it gets
    // is taken away again by that minimise before a tick looks, and only its count stays.
    const bool regained = focusGains != loop.m_FocusGainsSeen;
    loop.m_FocusGainsSeen = focusGains;
    // A game minimised has had no focus since; one that comes back with the focus has it.
    if (loop.m_Minimised && !loop.m_MinimisedSeen)
        loop.m_HadFocus = false;
    loop.m_MinimisedSeen = loop.m_Minimised;
    if (foreground || (regained && (loop.m_Minimised || loop.m_MinimisePosted)))
    {
        if (gSound.m_DevicePaused)
            gSound.Resume();
        // The ticks of one pass can see the focus go and come back before the minimise the
        // first posted is handled: the game then comes back right after it.
        if (loop.m_Minimised || loop.m_MinimisePosted)
            SoftwareMaximizeWindow();
        loop.m_HadFocus = foreground;
        loop.m_MinimisePosted = false;
        return;
    }
    if (!gSound.m_DevicePaused)
        gSound.Pause();
    WinClipCursor(nullptr);
    loop.m_FrameDue = false;
    // A window manager hands the focus over a moment after it restores or maps a window:
    // only a full screen that has had the focus since gives way when it goes.
    if (GDX.m_FullScreen && loop.m_HadFocus)
    {
        loop.m_HadFocus = false;
        SoftwareMinimizeWindow();
    }
}

void SoftwareMaximizeWindow()
{
    // While a mailed level set holds the mouse, the game stays where it is.
    if (gCursorReleased.load())
        return;
    RShellLog("Software Maximize Window\n");
    WinPostMessage(GDX.m_Window, WINMSG_SIZE, WINSIZE_MAXIMISED);
    gConfig.m_RestoreRequest = gConfig.m_FullScreen ? 1 : 2;
}

// --- sound -----------------------------------------------------------------------------

void CreateSoundWindow()
{
    // Sound needs no window of its own here. Without an output device the game runs mute
    // after the sound object has reported it.
    gSound.Init(nullptr);
    gSound.SetSampleVolume(gConfig.m_SoundOn ? gConfig.m_SoundVolume : 0.0f);
    gSound.SetMusicVolume(gConfig.m_MusicOn ? gConfig.m_MusicVolume : 0.0f);
}

void DestroySoundWindow()
{
    gSound.Free();
}

void FatalStartError(const char* reason)
{
    char text[sizeof RLOOP_FATAL_TEXT + 512];
    snprintf(text, sizeof text, "%s%s%s", RLOOP_FATAL_TEXT, reason ? "\n\n" : "", reason ? reason : "");
    WinMessageBox(nullptr, text, "ERROR", WINBOX_WARNING);
    fflush(nullptr);
    // Straight out: the sound and window layers' threads are not wound down here.
    _exit(1);
}

void LogStartTime()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    char text[32];
    asctime_r(&local, text);   // "Www Mmm dd hh:mm:ss yyyy\n"
    text[24] = 0;
    RShellLog("The time is %.19s.%hu %s = %x\n", text, (unsigned short)(now.tv_usec / 1000), text + 20,
              (unsigned)seconds);
    RShellLog("Month %i, Date %i\n", local.tm_mon, local.tm_mday);
}
