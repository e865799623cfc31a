#include "LevelThumbnails.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "gdx/REffect.h"
#include "screen/RScreen.h"
#include "shell/RLog.h"
#include "shell/RUnpack.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

#define RTHUMBNAILS_SETTLE_TICKS 200

namespace
{
    // The capture, then the batch, then the end of the run.
    class cRThumbnailRun : public cRProgramHooks
    {
    public:
        explicit cRThumbnailRun(int set) : m_Set(set) {}

        // Nothing runs until the start-up's fades from the loading picture are over: the
        // blurred capture would keep them in its first pictures.
        bool Loaded() override
        {
            gGame->m_Screen.SetState(SCREEN_NONE);
            return true;
        }

        bool AfterTick() override
        {
            cRGame& game = *gGame;
            // Nothing is shown while the capture runs: the loop must not wait as for a
            // minimised window.
            gMainLoop.m_Minimised = false;
            if (game.m_Thumbnail.IsRunning())
            {
                m_Started = true;
                return false;
            }
            if (!m_Started)
            {
                // One set is captured as the level-sets screen captures it, all of them
                // through their screen state.
                if (++m_Waited > RTHUMBNAILS_SETTLE_TICKS && game.m_Effect.m_State == REFFECT_IDLE && game.m_Screen.GetState() == SCREEN_NONE)
                {
                    if (m_Set < 0)
                        game.m_Screen.SetState(SCREEN_LEVEL_THUMBNAIL);
                    else
                        game.m_Thumbnail.Start(&game.m_ThumbnailHost, m_Set, -1);
                }
                return false;
            }
            gMainLoop.m_Batch = true;
            game.ConvertLevelThumbnails();
            gMainLoop.m_Batch = false;
            return true;
        }

        bool OneTickPerPass() override { return true; }
        void BeforePoll() override { gPrintEnabled = 1; }
        // The same pictures from every run.
        int WarmUpCount(int) override { return 0; }

    private:
        int m_Set;
        int m_Waited = 0;
        bool m_Started = false;
    };

    bool CopyFile(const fs::path& from, const fs::path& to)
    {
        std::error_code error;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (error)
            RShellError("Cannot copy %s to %s: %s", from.c_str(), to.c_str(), error.message().c_str());
        return !error;
    }

    std::string SetName(int set) { return "_" + std::to_string(set) + ".qzt"; }
}

int RunThumbnails(const std::vector<std::string>& arguments)
{
    int only = -1;
    if (arguments.size() > 1)
    {
        char* end = nullptr;
        only = int(strtol(arguments[1].c_str(), &end, 10));
        if (arguments[1].empty() || *end || only < 0 || only >= RLEVELSET_BUILTIN_SETS)
        {
            RShellError("Not a built-in set from 0 to %i: %s", RLEVELSET_BUILTIN_SETS - 1, arguments[1].c_str());
            return 2;
        }
    }
    std::error_code error;
    const fs::path sets = fs::absolute(arguments[0], error);
    const fs::path archive = fs::absolute(RUNPACK_SHIPPED_NAME, error);
    char pattern[] = "/tmp/levelset-thumbnails-XXXXXX";
    if (!mkdtemp(pattern))
    {
        RShellError("Cannot make a scratch folder for the level pictures");
        return 1;
    }
    const fs::path scratch = pattern;
    bool copied = CopyFile(archive, scratch / RUNPACK_SHIPPED_NAME) && fs::create_directory(scratch / "Levels", error);
    for (int set = 0; copied && set < RLEVELSET_BUILTIN_SETS; set++)
        copied = CopyFile(sets / SetName(set), scratch / "Levels" / SetName(set));

    int status = 1;
    const fs::path home = fs::current_path(error);
    if (copied && chdir(scratch.c_str()) == 0)
    {
        cRThumbnailRun run(only);
        char name[] = "levelset";
        char* argv[] = {name, nullptr};
        status = RunProgram(1, argv, run);
        if (chdir(home.c_str()) != 0)
            status = 1;
        for (int set = 0; status == 0 && set < RLEVELSET_BUILTIN_SETS; set++)
            if (!CopyFile(scratch / "Levels" / SetName(set), sets / SetName(set)))
                status = 1;
    }
    fs::remove_all(scratch, error);
    if (status == 0)
        printf("pictures of %d sets\n", RLEVELSET_BUILTIN_SETS);
    return status;
}
