#pragma once
// The whole game for the fuzz targets that play: started once on the recording device,
// without a window, sound or the data archive, in the working folder's level sets, as the
// level tool's headless runs start it; then ticked as the main loop ticks it, one tick a
// pass, nothing drawn.

#include "LevelSetTool.h"
#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/RLoadingScreen.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RMathsTables.h"
#include "shell/RSound.h"
#include "shell/RTimer.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace fuzz
{
    // Every reading of the clock is a tick later, so nothing the game times waits.
    inline int64_t gClockCounter;
    inline const cRClockSource kTickClock = {[] { return gClockCounter += RLOOP_TICK_US; },
                                            [] { return int64_t(1000000); }};

    // The renderer's side of the machine with nobody at it.
    inline cGDXImports QuietImports()
    {
        cGDXImports i = {};
        i.FatalStartError = [] {};
        i.MeasureDesktop = [](cWinRect* r) { *r = {0, 0, 1280, 1024}; };
        i.InitInput = [](cWinWindow*) { return true; };
        i.ReleaseInput = [] {};
        i.ShowCursor = [](bool) {};
        i.CursorReleased = [] { return false; };
        i.PauseSound = [] {};
        i.ResumeSound = [] {};
        i.IsMinimised = [] { return false; };
        i.SetMinimised = [](bool) {};
        i.Quit = [] {};
        i.MouseButton = [](int, bool) {};
        i.MouseWheel = [](int) {};
        i.RestoreDisplayMode = [] {};
        i.OnePass = [] { return true; };
        i.LoadingScreenShown = [] { return gLoadingScreen.m_Active != 0; };
        i.RepaintLoadingScreen = [] {};
        return i;
    }

    // The game's own script host as the level tool's headless runs have it: every line and
    // message read on as soon as it may end, as the automatic play reads on (nobody clicks
    // here). The files a script asks about are looked up by the game's own check, and must
    // lie inside "Levels/Custom/".
    class cFuzzScriptHost : public cRGameScriptHost
    {
    public:
        bool AutoPlay() override { return true; }
        bool FileExists(const char* path) override
        {
            const size_t folder = strlen("Levels/Custom/");
            FUZZ_CHECK(strncmp(path, "Levels/Custom/", folder) == 0 && !strchr(path + folder, '/') &&
                       !strchr(path, '\\') && strcmp(path + folder, "..") != 0);
            return cRGameScriptHost::FileExists(path);
        }
    };
    inline cFuzzScriptHost gScriptHost;

    // The recording device with the test pixel shader's text beside it.
    inline void StartDevice()
    {
        std::filesystem::create_directories("Source");
        const char shader[] = "ps.1.1\r\ntex t0\r\nmul r0, t0, v0\r\nmul r0, r0, c0\r\n";
        WriteFile("Source/PixelShaderTest.txt", shader, sizeof shader - 1);
        RShellInitMaths();
        RShellSetClockSource(&kTickClock);
        DXSelectBackEnd(DXBACKEND_FAKE);
        DXResetFakeSetup();
        SetConfigDefaults(&gConfig);
        GDX.SetImports(QuietImports());
        if (!GDX.InitDX())
            abort();
    }

    // The game loaded from the working folder's "Levels", its player in slot 0 having seen
    // the once-only tips, so that no panel waits for a click.
    inline cRGame& StartGame()
    {
        StartDevice();
        gSoundSlotCount = 0;
        if (!CreateGame())
            abort();
        RShellSetTickCounter(&gGame->m_TickCounter);
        if (!gGame->Load())
            abort();
        GDX.LoadAllTextures();
        gGame->AfterLoad();
        gScriptHost.m_Game = gGame;
        gGame->m_ScriptEngine.SetHost(&gScriptHost);
        cRPlayer& player = ToolPlayer("Fuzz");
        player.m_TipsShown[RPLAYER_TIP_UNDO] = 1;
        player.m_TipsShown[RPLAYER_TIP_HINT] = 1;
        gMainLoop.m_Minimised = false;
        return *gGame;
    }

    // One pass of the loop: a tick and the renderer's update. Every tick is taken as the
    // last before a frame, so what waits for a drawn frame (the backdrop capture) goes on.
    inline void RunTick()
    {
        cRFont::ResetQueue();
        gPrintEnabled = 1;
        gGame->Tick();
        GDX.Update();
    }

    // Runs ticks until the play screen shows the level waiting for the player or at most
    // that many ticks; an intro message is confirmed as the player confirms it. The ticks
    // run; ticks + 1 when the level never came to wait.
    inline int RunToInput(int ticks)
    {
        cRGame& game = *gGame;
        cRPlayScreen& play = game.m_PlayScreen;
        for (int tick = 0; tick < ticks; tick++)
        {
            RunTick();
            if (game.m_Screen.GetState() != SCREEN_PLAY_RUN)
                continue;
            if (play.m_PlayState == RPLAY_INTRO_MESSAGE && play.m_Hud.m_IntroOk)
                play.m_Hud.m_IntroOk->m_BorderFlags |= RBORDER_CLICKED;
            if (play.m_PlayState == RPLAY_INPUT)
                return tick + 1;
        }
        return ticks + 1;
    }
}
