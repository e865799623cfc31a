// What a running game costs the machine: the whole game tick and one render pass of what
// start-up shows, on the recording fake device with the shipped data and no window. The
// game is started once as the program starts it, so both grow with the start-up loader.

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RRenderPort.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RShell.h"
#include "shell/RUnpack.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
    class cBenchLoadSteps : public cRGameLoadSteps
    {
    public:
        bool Load() override { return gGame->Load(); }
        void LoadAllTextures() override { GDX.LoadAllTextures(); }
        void AfterLoad() override { gGame->AfterLoad(); }
    };

    // Start-up's own order, less the window, sound and input: the shipped data in a fresh
    // working folder, the renderer on the fake device, the game built and loaded.
    bool StartGame(std::filesystem::path* folder)
    {
        char pattern[] = "/tmp/qx-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        *folder = pattern;
        std::error_code error;
        std::filesystem::copy(QX_BUILD_DATA, *folder, std::filesystem::copy_options::recursive, error);
        if (error)
        {
            fprintf(stderr, "Cannot copy the game data from %s: %s\n", QX_BUILD_DATA, error.message().c_str());
            return false;
        }
        std::filesystem::current_path(*folder);

        WinSetHeadless(true);
        if (const char* failure = UnpackArchive())
        {
            fprintf(stderr, "%s\n", failure);
            return false;
        }
        RShellInitMaths();
        RShellInit();
        SetConfigDefaults(&gConfig);

        cGDXImports imports = {};
        imports.RenderGame = RenderGameThroughGdx;
        imports.FogOn = [] { return gGame && gGame->m_Fog.m_On != 0; };
        imports.SceneFog = [](cGDXFog* fog) {
            if (gGame)
                *fog = gGame->m_Fog;
        };
        GDX.SetImports(imports);
        DXSelectBackEnd(DXBACKEND_FAKE);
        if (!GDX.InitDX() || !CreateGame())
            return false;
        RShellSetTickCounter(&gGame->m_TickCounter);
        cBenchLoadSteps steps;
        return LoadGameObject(steps);
    }

    // Also after a start that failed half-way.
    void StopGame(const std::filesystem::path& folder)
    {
        RShellSetTickCounter(nullptr);
        DeleteGame();
        RShellUnInit();
        GDX.KillDXWindow();
        if (folder.empty())
            return;
        std::filesystem::current_path("/");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // One tick as the main loop runs it at full frame rate: the last tick before a frame.
    void GameTick()
    {
        gPrintEnabled = 1;
        cRFont::ResetQueue();
        gGame->Tick();
        GDX.Update();
    }
}

static void BM_GameTick(benchmark::State& state)
{
    for (auto _ : state)
        GameTick();
    state.counters["ticks/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameTick)->Unit(benchmark::kMicrosecond);

// One render pass with the print queue a tick leaves, presented as the loop presents it.
static void BM_RenderPass(benchmark::State& state)
{
    GameTick();
    bool drawn = false;
    for (int i = 0; i <= RGAME_RENDER_HOLD_OFF; i++)
        drawn = GDX.RenderFrame();
    if (!drawn)
    {
        state.SkipWithError("the frames after the hold-off were not drawn");
        return;
    }
    for (auto _ : state)
    {
        if (GDX.RenderFrame())
            GDX.Present();
    }
    state.counters["passes/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderPass)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::filesystem::path folder;
    if (!StartGame(&folder))
    {
        fprintf(stderr, "The game could not be started for the benchmarks.\n");
        StopGame(folder);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopGame(folder);
    return 0;
}
