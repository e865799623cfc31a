// The program's life: refuses a second copy, reads the command letter, loads the settings
// and players, starts sound and the renderer, builds the game object, runs the main loop
// and shuts everything down in a fixed order. The game's entry point runs it as it is; the
// level tool's player runs the same with its hooks.

#include "game/RProgram.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RRenderPort.h"
#include "gdx/G0.h"
#include "gdx/RLoadingScreen.h"
#include "gdx/RSprite.h"
#include "level/RLevelDownload.h"
#include "level/RLevelFile.h"
#include "level/RLevelMail.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RShell.h"
#include "shell/RUnpack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#define RMAIN_KEY_TAB 15
#define RMAIN_KEY_ALT 56
#define RMAIN_KEY_LEFT_WINDOWS 219
#define RMAIN_KEY_APPS 222
#define RMAIN_LOCK_FILE "Quandrelix2.lock"
#define RMAIN_MINIMISED_WAIT_MS 250

static uint64_t WallClockMilliseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (uint64_t)now.tv_sec * 1000u + (uint64_t)(now.tv_nsec / 1000000);
}

static bool FileExists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// --- what the renderer and the sprites ask of the program ---------------------------------

bool ProgramInitInput(cWinWindow* window)
{
    // Devices that cannot be acquired yet follow the window's focus later.
    int joysticks = 0;
    RShellInitKeyboard(window);
    RShellInitJoysticks(window, &joysticks);
    RShellInitMouse(window);
    return true;
}

void ProgramReleaseInput()
{
    RShellReleaseJoysticks();
    RShellReleaseKeyboard();
    RShellReleaseMouse();
}

void ProgramMeasureDesktop(cWinRect* desktop)
{
    // An unreadable desktop is taken as a common one, so windows still have a place.
    RShellMeasureDesktop();
    if (gDesktopRect.m_Right <= gDesktopRect.m_Left || gDesktopRect.m_Bottom <= gDesktopRect.m_Top)
        gDesktopRect = {0, 0, 1024, 768};
    *desktop = gDesktopRect;
}

static void MouseButton(int button, bool down)
{
    if (button < 0 || button > 2)
        return;
    if (down)
        gMainLoop.m_ButtonEvent[0][button] = 1;
    gMainLoop.m_ButtonHeld[0][button] = down ? 1 : 0;
}

static void FillImports()
{
    cGDXImports imports = {};
    imports.FatalStartError = [] { FatalStartError(); };
    imports.MeasureDesktop = ProgramMeasureDesktop;
    imports.InitInput = ProgramInitInput;
    imports.ReleaseInput = ProgramReleaseInput;
    imports.ShowCursor = RShellShowCursor;
    imports.CursorReleased = [] { return gCursorReleased.load() != 0; };
    imports.PauseSound = [] { gSound.Pause(); };
    imports.ResumeSound = [] { gSound.Resume(); };
    imports.IsMinimised = [] { return gMainLoop.m_Minimised; };
    imports.SetMinimised = [](bool minimised) { gMainLoop.m_Minimised = minimised; };
    imports.Quit = [] { gMainLoop.m_Quit = true; };
    imports.MouseButton = MouseButton;
    imports.MouseWheel = [](int step) { gMainLoop.m_WheelStep[0] = step; };
    imports.RestoreDisplayMode = RestoreDisplayMode;
    imports.OnePass = [] { return gMainLoop.m_OnePass; };
    imports.LoadingScreenShown = [] { return gLoadingScreen.m_Active != 0; };
    imports.RenderGame = RenderGameThroughGdx;
    imports.RepaintLoadingScreen = [] { gLoadingScreen.Repaint(); };
    imports.FogOn = [] { return gGame && gGame->m_Fog.m_On != 0; };
    imports.SceneFog = [](cGDXFog* fog) {
        if (gGame)
            *fog = gGame->m_Fog;
    };
    imports.TintFlowers = [] {
        if (gGame)
            gGame->m_Scenery.TintFlowers();
    };
    GDX.SetImports(imports);

    cSpriteImports sprites = {};
    sprites.WorldPaused = [] { return gGame && gGame->m_WorldPaused; };
    sprites.GameSpeedFactor = GameSpeedDivisor;
    gSpriteManager.SetImports(sprites);
}

// What the pointer reads of the game, the main loop and the renderer.
static void SetPointerHost()
{
    cRPointerHost host = {};
    host.GamePointer = [] { return gGame ? &gGame->m_Screen.m_Pointer : nullptr; };
    host.MainCamera = []() -> const cRCamera* { return gGame ? &gGame->m_Screen.m_Camera : nullptr; };
    host.IsMinimised = [] { return gMainLoop.m_Minimised; };
    host.IsDeviceFullScreen = [] { return GDX.m_FullScreen != 0; };
    host.TakeWheelStep = [](int slot) { return (float)TakeWheelStep(slot); };
    host.TakeLeftButton = TakeLeftButton;
    host.TakeRightButton = TakeRightButton;
    host.TakeMiddleButton = TakeMiddleButton;
    host.ClearButtonLatches = [](int slot) {
        for (int button = 0; button < 3; button++)
        {
            gMainLoop.m_ButtonEvent[slot][button] = 0;
            gMainLoop.m_ButtonHeld[slot][button] = 0;
        }
    };
    RShellSetPointerHost(host);
}

// --- one pass of the main loop, on the real machine ---------------------------------------

class cRProgramHost : public cRMainLoopHost
{
public:
    explicit cRProgramHost(cRProgramHooks& hooks) : m_Hooks(hooks) {}

    int32_t TickCounter() override { return gGame->m_TickCounter; }
    void SetTicksThisPass(int32_t count) override { gGame->m_TicksThisPass = count; }
    float GameSpeed() override { return gPlayerManager ? gPlayerManager->GetCurrentPlayer()->m_GameSpeed : 0.0f; }

    void PollInput() override
    {
        m_Hooks.BeforePoll();
        RShellPollKeyboard();
        RShellPollJoysticks();
        RShellUpdateMouse(GDX.m_Window);
        m_Hooks.AfterPoll();
    }

    void FollowFocus() override
    {
        // A played-back run is fed by its recording, whichever window has the focus.
        if (gMainLoop.m_Stepped && !gMainLoop.m_PaceToWallClock)
            return;
        FollowWindowFocus(WinIsForeground(GDX.m_Window), WinFocusGains(GDX.m_Window));
    }

    int32_t Tick() override
    {
        cRFont::ResetQueue();
        const int32_t result = gGame->Tick();
        if (m_Hooks.AfterTick())
            gMainLoop.m_Quit = true;
        return result;
    }
    void AfterTick() override { GDX.Update(); }
    bool RenderFrame() override { return GDX.RenderFrame(); }
    void Present() override { GDX.Present(); }
    void AfterFrame() override { m_Hooks.AfterFrame(); }

    void StoreFrameRates(int64_t updateRate, int64_t renderRate, int64_t vfps) override
    {
        gGame->m_UpdateRate = updateRate;
        gGame->m_RenderRate = renderRate;
        gGame->m_Vfps = vfps;
    }

    void BeforeFrame() override
    {
        cWinWindow* window = GDX.m_Window;
        bool altTab = RShellKeyDown(RMAIN_KEY_ALT) && RShellKeyDown(RMAIN_KEY_TAB);
        bool windowsKey = !gMainLoop.m_Minimised &&
                          (RShellKeyDown(RMAIN_KEY_LEFT_WINDOWS) || RShellKeyDown(RMAIN_KEY_APPS));
        if (GDX.m_FullScreen && (altTab || windowsKey))
        {
            RShellLog("Auto Alt Tab Minimize\n");
            WinMinimise(window);
            if (!gMainLoop.m_Minimised)
            {
                gSound.Pause();
                gMainLoop.m_Minimised = true;
            }
        }

        cWinMessage message;
        while (WinPeekMessage(&message))
        {
            if (message.m_Type == WINMSG_QUIT)
                gMainLoop.m_Quit = true;
            else
                WinDispatchMessage(message);
        }
        if (gMainLoop.m_Minimised && !WinIsForeground(window) && !gMainLoop.m_Quit)
            WinWaitMessage(RMAIN_MINIMISED_WAIT_MS);
        GDX.FitWindow();
    }

    void WaitMessage(int milliseconds) override { WinWaitMessage(milliseconds); }

private:
    cRProgramHooks& m_Hooks;
};

// --- loading the game object ---------------------------------------------------------------

class cRProgramLoadSteps : public cRGameLoadSteps
{
public:
    bool Load() override { return gGame->Load(); }
    void LoadAllTextures() override { GDX.LoadAllTextures(); }
    void AfterLoad() override { gGame->AfterLoad(); }
};

// --- start-up and shutdown ------------------------------------------------------------------

static void LogSizes()
{
    RShellLog("Sizeof:\n");
    RShellLog("cRGame %i Kb\n", (int)(sizeof(cRGame) / 1024));
    RShellLog("cRBorderManager %i Kb\n", (int)(sizeof(cRBorderManager) / 1024));
    RShellLog("cSpriteManager %i Kb\n", (int)(sizeof(cSpriteManager) / 1024));
    RShellLog("cConfig %i b\n", (int)sizeof(cConfig));
    // Where the level stream's header keeps its fields, as the encoder writes them.
    RShellLog("cRLevelFileHeader : SizeX:%i\nSizeY:%i\nCameraPos:%i\nTextureWorld%i\nTenticleType%i\nDifficulty:%i\n "
              "LevelFlags:%i\nSolutionFlag:%i\nData:%i\nsizeof(bool):%i",
              68, 69, 72, 136, 137, 138, 140, 141, RLEVELFILE_HEADER_SIZE, (int)sizeof(bool));
}

int RunProgram(int argc, char** argv, cRProgramHooks& hooks)
{
    cRMainLoop& loop = gMainLoop;
    if (!WinInit())
        FatalStartError();

    // A second copy in the same working folder is refused before anything starts.
    if (!WinClaimLockFile(RMAIN_LOCK_FILE))
    {
        WinMessageBox(nullptr, "Quandrelix 2 is already running on this computer.", "Quandrelix 2 Startup Erropr",
                      WINBOX_INFORMATION);
        // The box took the focus, and a full-screen copy gave way to it: it comes back now.
        WinRaiseLockHolder(RMAIN_LOCK_FILE);
        return 0;
    }
    RShellProbeNatHelper();
    // Saves killed before their rename leave their temporary files behind.
    for (const char* folder : {".", "Levels", "Levels/Backup", "Levels/Custom"})
        RShellRemoveStaleTemporaryFiles(folder);

    // The debug log is switched on by the presence of its file in the working folder.
    loop.m_Debug = FileExists("DebugLog.txt");
    if (loop.m_Debug)
        RShellOpenDebugWindow(40, 40, 0, 0, "DebugLog.txt");

    const char letter = cRMainLoop::CommandLetter(argc, argv);
    if (letter == 'q')
        loop.m_OnePass = true;
    // Without a whole working archive the game would start with its pictures missing.
    if (const char* failure = UnpackArchive())
        FatalStartError(failure);
    RShellInitMaths();
    if (letter == 'o')
    {
        loop.m_Reorder = true;
        gDat.m_RecordOrder = true;
    }
    RShellLog("RShellInit+\n");
    RShellInit();
    RShellLog("RShellInit-\n");
    if (letter == 'b')
        loop.m_Batch = true;
    if (letter == 'd')
        loop.m_Batch = loop.m_Developer = true;

    LoadConfig();
    if (loop.m_Batch || loop.m_Reorder)
        gConfig.m_FullScreen = 0;
    FindDisplayModes(&gConfig);

    SaveDesktopMode();
    cWinRect desktop;
    ProgramMeasureDesktop(&desktop);
    if (desktop.m_Right <= 800)
        gConfig.m_WindowSize = 0;
    loop.m_Minimised = false;
    loop.m_Stepped = hooks.OneTickPerPass();
    loop.m_PaceToWallClock = hooks.PacedToWallClock();
    gSound.m_FollowTicks = loop.m_Stepped;

    LogSizes();
    LogStartTime();

    loop.m_Running = false;
    CreateSoundWindow();
    FillImports();
    if (!GDX.CreateDXWindow(RLOOP_TITLE))
        FatalStartError();
    loop.m_Minimised = false;
    // A window size the desktop cannot hold whole, frame and all, is not kept; the next
    // pass fits the window to the one that fits.
    while (gConfig.m_WindowSize > 0 && !GDX.WindowSizeFits(gConfig.m_WindowSize))
        gConfig.m_WindowSize--;

    // Warm the random numbers up by a count of the wall clock's milliseconds; a recorded run
    // keeps its count.
    for (int n = hooks.WarmUpCount((int)(WallClockMilliseconds() % 1000)); n > 0; n--)
    {
        RShellRandomFloat(1.0f);
        Rrand();
    }

    RShellSetLoadPump([] { gLoadingScreen.Pump(); });
    gLoadingScreen.Init();
    if (!CreateGame())
        FatalStartError();
    gGame->m_PlayerManager.m_DeveloperMode = loop.m_Debug || loop.m_Developer;
    RShellSetTickCounter(&gGame->m_TickCounter);
    SetPointerHost();
    cRProgramLoadSteps steps;
    bool loaded = LoadGameObject(steps);
    if (loaded && !hooks.Loaded())
        loaded = false;
    // A signal during loading ends the game now, through the shutdown's save.
    if (!loaded || gLoadingScreen.m_SignalledQuit)
        loop.m_Quit = true;

    loop.m_FrameDue = false;
    gLoadingScreen.Release();
    ClearMouseLatches();
    loop.m_Running = true;
    GDX.m_MainLoopRunning = 1;
    // Only for measuring what the wait between ticks saves (bench/running-cost.sh).
    const char* zeroSleep = getenv("QUANDRELIX_ZERO_SLEEP");
    loop.m_ZeroSleep = zeroSleep && strcmp(zeroSleep, "1") == 0;
    loop.m_NextTick = 0;
    gTimer.Start();
    loop.m_Now = gTimer.Now();

    cRProgramHost host(hooks);
    while (!loop.m_Quit)
        loop.Pass(host);
    hooks.BeforeShutdown();
    RShellLog("Frames presented: %lld in %lld ms\n", (long long)loop.m_FramesPresented,
              (long long)(gTimer.Now() / 1000));
    // The workers end before what they use goes.
    StopDownload();

    gSound.Stop();
    DestroySoundWindow();
    RShellLog("Bass dead\n");
    SaveConfig();
    // After the save: a mail program that never returns holds the end a few seconds at most.
    WaitMailThread(RMAIL_EXIT_WAIT_MS);
    RShellLog("Game Uninit+\n");
    // The pictures the textures hold go back while the allocator still has them; the
    // shell's sweep below would take them first and leave the renderer's release none.
    GDX.ReleaseAllTextures();
    RShellLog("Game Uninit-\n");
    RShellLog("delete Game+\n");
    RShellLog("delete Game-\n");
    RShellSetTickCounter(nullptr);
    RShellSetPointerHost({});
    RShellLog("RShellUnInit+\n");
    RShellUnInit();
    RShellLog("RShellUnInit-\n");
    RShellLog("GDX.KillDXWindow()+\n");
    GDX.KillDXWindow();
    RShellLog("GDX.KillDXWindow()-\n");
    loop.m_Quit = true;
    if (GDX.m_Window)
    {
        WinDestroyWindow(GDX.m_Window);
        GDX.m_Window = nullptr;
    }
    RestoreDisplayMode();
    WinUnInit();
    RShellLog("Return 0\n");
    fflush(nullptr);
    DeleteGame();
    // A game that could not be loaded ran the shutdown above but is still a failed start.
    return loaded ? hooks.ExitCode() : 1;
}
