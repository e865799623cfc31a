/*
 * Makes the level pictures of the built-in sets by running the game on copies of the set files and
 * copying the results back over the originals. Given a folder alone, the command starts this same
 * program several times, each run with its own range of sets, and waits for them all. A run with a
 * range builds a scratch folder holding the shipped archive and every built-in set, makes it the
 * working folder and runs the game there. Hooks called on each tick take that game through
 * waiting, capture and conversion, then end it. Set files in the caller's folder are replaced only
 * after the game has returned 0.
 */
#include "LevelThumbnails.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "gdx/REffect.h"
#include "screen/RScreen.h"
#include "shell/RLog.h"
#include "shell/RUnpack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

#define RTHUMBNAILS_SETTLE_TICKS 200
#define RTHUMBNAILS_WORKERS_MAX 4   // runs side by side when every set is captured

namespace
{
    // The capture, then the batch, then the end of the run.
    class cRThumbnailRun : public cRProgramHooks
    {
    public:
        cRThumbnailRun(int first, int last) : m_First(first), m_Last(last) {}

        // Nothing runs until the start-up's fades from the loading picture are over: the
        // blurred capture would keep them in its first pictures.
        bool Loaded() override
        {
            gGame->m_Screen.SetState(SCREEN_NONE);
            return true;
        }

        // Returning true ends the run, which happens once the capture has been seen running and
        // has then stopped.
        bool AfterTick() override
        {
            cRGame& game = *gGame;
            // Nothing is shown while the capture runs: the loop must not wait as for a
            // minimised window.
            gMainLoop.m_Minimised = false;
            if (game.m_Thumbnail.IsRunning())
            {
                // Tells a finished capture from one not yet begun, as IsRunning is false in both
                // cases.
                m_Started = true;
                return false;
            }
            // The count goes up on every tick spent here, as it stands first in the condition, so
            // the earliest start is on tick 201. A busy effect or another screen state puts the
            // start off to a later tick.
            if (!m_Started)
            {
                // All the sets through their screen state, some as the level-sets screen
                // captures one.
                if (++m_Waited > RTHUMBNAILS_SETTLE_TICKS && game.m_Effect.m_State == REFFECT_IDLE && game.m_Screen.GetState() == SCREEN_NONE)
                {
                    if (m_First == 0 && m_Last == RLEVELSET_BUILTIN_SETS - 1)
                        game.m_Screen.SetState(SCREEN_LEVEL_THUMBNAIL);
                    else
                        game.m_Thumbnail.Start(&game.m_ThumbnailHost, m_First, m_Last);
                }
                return false;
            }
            gMainLoop.m_Batch = true;
            game.ConvertLevelThumbnails(m_First, m_Last);
            gMainLoop.m_Batch = false;
            return true;
        }

        bool OneTickPerPass() override { return true; }
        void BeforePoll() override { gPrintEnabled = 1; }
        // The same pictures from every run.
        int WarmUpCount(int) override { return 0; }

    private:
        int m_First, m_Last;
        int m_Waited = 0;
        bool m_Started = false;
    };

    // Replaces a target that exists already. A failure is logged and returned as false, not
    // thrown.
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

namespace
{
    // The whole text must be a number: "3x" stops at the x and is refused, and empty text needs
    // its own test because strtol leaves the end at its terminator. The set is written even when
    // the result is false.
    bool ReadSet(const std::string& text, int& set)
    {
        char* end = nullptr;
        set = int(strtol(text.c_str(), &end, 10));
        return !text.empty() && !*end && set >= 0 && set < RLEVELSET_BUILTIN_SETS;
    }

    // Sets first to last of the folder, in a scratch folder of their own.
    int CaptureSets(const std::string& folder, int first, int last)
    {
        std::error_code error;
        // Both paths are made absolute before the working folder changes, or they would be looked
        // up inside the scratch folder.
        const fs::path sets = fs::absolute(folder, error);
        const fs::path archive = fs::absolute(RUNPACK_SHIPPED_NAME, error);
        // A writable array, because mkdtemp puts the name it made in place of the Xs.
        char pattern[] = "/tmp/levelset-thumbnails-XXXXXX";
        if (!mkdtemp(pattern))
        {
            RShellError("Cannot make a scratch folder for the level pictures");
            return 1;
        }
        const fs::path scratch = pattern;
        // The game starts only with every built-in set in place.
        bool copied = CopyFile(archive, scratch / RUNPACK_SHIPPED_NAME) && fs::create_directory(scratch / "Levels", error);
        for (int set = 0; copied && set < RLEVELSET_BUILTIN_SETS; set++)
            copied = CopyFile(sets / SetName(set), scratch / "Levels" / SetName(set));

        // Stays a failure unless the game runs, so a failed copy or change of folder needs no
        // handling of its own.
        int status = 1;
        const fs::path home = fs::current_path(error);
        if (copied && chdir(scratch.c_str()) == 0)
        {
            cRThumbnailRun run(first, last);
            char name[] = "levelset";
            char* argv[] = {name, nullptr};
            status = RunProgram(1, argv, run);
            if (chdir(home.c_str()) != 0)
                status = 1;
            // Just the range captured goes back, so runs side by side on one folder don't
            // overwrite each other's sets with their uncaptured copies.
            for (int set = first; status == 0 && set <= last; set++)
                if (!CopyFile(scratch / "Levels" / SetName(set), sets / SetName(set)))
                    status = 1;
        }
        // Must follow the copying back, since the new pictures exist only in the scratch folder
        // until then.
        fs::remove_all(scratch, error);
        if (status == 0)
            printf("pictures of %d sets\n", last - first + 1);
        return status;
    }

    // Every built-in set, shared out over a few runs of this tool side by side.
    int CaptureAllSets(const std::string& folder)
    {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        if (error)
            return CaptureSets(folder, 0, RLEVELSET_BUILTIN_SETS - 1);
        // A failed processor count of -1 is raised to one worker.
        const int workers = std::clamp(int(sysconf(_SC_NPROCESSORS_ONLN)), 1, RTHUMBNAILS_WORKERS_MAX);
        std::vector<pid_t> children;
        bool started = true;
        for (int w = 0; w < workers; w++)
        {
            // Each range ends just before the next begins, so no set is missed or done twice. With
            // 10 sets and 4 workers the ranges would be 0 to 1, 2 to 4, 5 to 6 and 7 to 9.
            const int first = RLEVELSET_BUILTIN_SETS * w / workers;
            const int last = RLEVELSET_BUILTIN_SETS * (w + 1) / workers - 1;
            // These strings own the text argv points into, so they must live until the spawn
            // returns. Passing a range makes the child capture it itself instead of sharing out
            // again.
            std::string arguments[] = {self.string(), "thumbnails", folder, std::to_string(first), std::to_string(last)};
            char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                            arguments[4].data(), nullptr};
            pid_t child = 0;
            if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
            {
                RShellError("Cannot start a capture of sets %i to %i", first, last);
                started = false;
                // Children already started are still waited for below, though the result is now a
                // failure.
                break;
            }
            children.push_back(child);
        }
        bool passed = started;
        for (pid_t child : children)
        {
            int status = 0;
            // The wait comes first and the earlier result last, so every child is waited for even
            // after one has failed.
            passed = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && passed;
        }
        return passed ? 0 : 1;
    }
}

// Takes the folder alone, or the folder with a first and last set, both included. Returns 2 for a
// bad range and 1 for a failed capture.
int RunThumbnails(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 1)
        return CaptureAllSets(arguments[0]);
    int first = 0, last = 0;
    if (!ReadSet(arguments[1], first) || !ReadSet(arguments[2], last) || last < first)
    {
        RShellError("Not built-in sets from 0 to %i: %s %s", RLEVELSET_BUILTIN_SETS - 1, arguments[1].c_str(),
                    arguments[2].c_str());
        return 2;
    }
    return CaptureSets(arguments[0], first, last);
}
