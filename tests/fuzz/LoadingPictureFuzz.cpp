// The loading picture "Sprites/Loading.tga" as the archive or the disk brings it, shown
// on the recording device as start-up shows it: the screen comes up with the picture or,
// when it cannot be read, the debug picture, reveals it over a run of loads and lets go of
// every texture and block it took.
#include "gdx/G0.h"
#include "gdx/RLoadingScreen.h"
#include "shell/Config.h"
#include "shell/RMathsTables.h"
#include "shell/RTga.h"
#include "shell/RTimer.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace
{
    // A second passes at every reading of the clock, so the screen's redraws come at once.
    int64_t gCounter;
    const cRClockSource kFastClock = {[] { return gCounter += 1000000; }, [] { return int64_t(1000000); }};

    cGDXImports QuietImports()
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
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    std::filesystem::create_directories("Sprites");
    std::filesystem::create_directories("Source");
    const char shader[] = "ps.1.1\r\ntex t0\r\nmul r0, t0, v0\r\nmul r0, r0, c0\r\n";
    fuzz::WriteFile("Source/PixelShaderTest.txt", shader, sizeof shader - 1);
    // The debug picture stands in for a loading picture that cannot be read.
    std::string debug(RTGA_HEADER_SIZE + 64 * 64 * 4, '\x7f');
    reinterpret_cast<cRTga*>(debug.data())->InitHeader(64, 64, 32);
    fuzz::WriteFile("Sprites/Debug.tga", debug.data(), debug.size());
    RShellInitMaths();
    RShellSetClockSource(&kFastClock);
    DXSelectBackEnd(DXBACKEND_FAKE);
    DXResetFakeSetup();
    SetConfigDefaults(&gConfig);
    GDX.SetImports(QuietImports());
    if (!GDX.InitDX())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile(RLOADING_PICTURE, data, size);
    fuzz::TrackedBlocks blocks;
    gLoadingScreen.Init();
    FUZZ_CHECK(gLoadingScreen.m_Active == 1);
    FUZZ_CHECK(gLoadingScreen.m_Colour != nullptr);
    for (int load = 0; load < 50; load++)
        gLoadingScreen.Pump();
    for (int buffer = 0; buffer < 2; buffer++)
        FUZZ_CHECK(gLoadingScreen.m_Drawn[buffer] >= 0 && gLoadingScreen.m_Drawn[buffer] <= RLOADING_POINTS);
    gLoadingScreen.Release();
    FUZZ_CHECK(gLoadingScreen.m_Active == 0);
    FUZZ_CHECK(gLoadingScreen.m_Colour == nullptr && gLoadingScreen.m_Grey == nullptr);
    return 0;
}
