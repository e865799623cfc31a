#include "LevelGameRun.h"

#include "LevelSetTool.h"

#include "core/RMainLoop.h"
#include "game/RProgram.h"
#include "game/RRecordedRun.h"
#include "gdx/G0.h"

namespace
{
    class cRHeadlessGame : public cRGameRunHooks
    {
    public:
        // Every tick is also a frame, so what waits for a drawn frame (the backdrop capture)
        // goes on as in play.
        void BeforePoll() override
        {
            gPrintEnabled = 1;
            cRGameRunHooks::BeforePoll();
        }

        bool AfterTick() override
        {
            // Nothing is shown on the fake device: a window without the focus must not make
            // the loop wait as it does for a minimised game.
            gMainLoop.m_Minimised = false;
            return cRGameRunHooks::AfterTick();
        }
    };
}

int RunGameHeadless(const std::vector<std::string>& arguments)
{
    cRHeadlessGame game;
    if (!game.Prepare(arguments[0].c_str(), nullptr))
        return 1;
    DXSelectBackEnd(DXBACKEND_FAKE);
    RShellSetClockSource(&kToolStepClock);
    char name[] = "levelset";
    char* argv[] = {name, nullptr};
    const int status = RunProgram(1, argv, game);
    RShellSetClockSource(nullptr);
    return status;
}
