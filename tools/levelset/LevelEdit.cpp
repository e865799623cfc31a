/*
 * Runs a level editor session from the command line and prints what happens in it. RunEdit reads
 * the options and hands them to a cRToolRun whose hooks do the work: Loaded prepares the player
 * and enters the editor on the chosen level, BeforePoll feeds recorded input, and AfterTick
 * reports progress and decides when to end. The hooks share a tick count that starts only once the
 * editor is running, so recorded input is timed from there and not from start-up.
 */
#include "LevelEdit.h"

#include "LevelRun.h"
#include "LevelSetTool.h"

#include "game/RGame.h"
#include "game/RProgram.h"
#include "game/RRecordedRun.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstdlib>

#define REDIT_TOOL_NAME "Editor"

namespace
{
    struct cREditOptions : cRRunOptions
    {
        // Kept as text because it may be a number or a name, which is settled only once the set is
        // loaded.
        std::string m_Set, m_Level = "0";
    };

    // Needs at least one argument, the set.
    bool ReadOptions(const std::vector<std::string>& arguments, cREditOptions& options)
    {
        options.m_Set = arguments[0];
        size_t i = 1;
        // A second argument without leading dashes is the level, and i ends on the first option:
        // "Set 3 --after 100" gives level "3" and i = 2.
        if (i < arguments.size() && arguments[i].compare(0, 2, "--") != 0)
            options.m_Level = arguments[i++];
        return ReadRunOptions(arguments, i, options);
    }

    // An editor session as a player starts one from the main menu, with the recording fed to
    // the input layer's fake and the input written down as it changes.
    class cRLevelEditor : public cRToolRun
    {
    public:
        explicit cRLevelEditor(const cREditOptions& options) : cRToolRun(options), m_Options(options) {}

        bool Loaded() override
        {
            cRGame& game = *gGame;
            // The editor unlocked, its welcome seen and its tips off, and the play screen's
            // once-only tips seen, so that no panel waits for a click the recording does not make.
            cRPlayer& player = ToolPlayer(REDIT_TOOL_NAME);
            player.m_EditorUnlocked = 1;
            player.m_Editor16886 = 1;
            player.m_EditorOption16980 = 0;
            player.m_TipsShown[RPLAYER_TIP_UNDO] = 1;
            player.m_TipsShown[RPLAYER_TIP_HINT] = 1;

            cRLevelSet& sets = game.m_LevelSet;
            const int set = FindSetByStem(sets, m_Options.m_Set);
            if (set < 0)
            {
                RShellError("No level set %s in Levels", m_Options.m_Set.c_str());
                return false;
            }
            sets.LoadSet(set, false);
            char* end = nullptr;
            long level = strtol(m_Options.m_Level.c_str(), &end, 10);
            // A whole number leaves end at the terminator; "12b" stops at the b and is looked up
            // as a name. Empty text also leaves end at the terminator, hence the second test.
            if (*end || m_Options.m_Level.empty())
                level = FindSetLevel(sets, m_Options.m_Level);
            if (level < 0 || level >= RLEVELSET_LEVELS_MAX)
                return false;

            player.m_EditorPosition = 1;
            player.m_EditorLevel = (int)level;
            player.m_EditorSet = set;
            Rstrlcpy(player.m_CurrentSet, sizeof(player.m_CurrentSet), sets.GetDisplayName(set));
            game.m_Editor.m_ReturnState = SCREEN_MAIN_MENU;
            game.m_Editor.m_ShowTip = 1;
            // The save count at entry is the baseline, so only a later change is reported as a
            // save.
            m_Saves = game.m_Editor.m_Saves;
            EnterScreen(SCREEN_EDITOR);
            return true;
        }

        void BeforePoll() override
        {
            if (m_Tick >= 0)
                m_Run.BeforePoll(m_Tick);
        }

        // Returning true ends the session. The tick that first finds the editor running only sets
        // m_Tick to 0, so the next BeforePoll plays tick 0 of the recording.
        bool AfterTick() override
        {
            cRGame& game = *gGame;
            const int state = game.m_Screen.GetState();
            if (m_Tick >= 0)
            {
                m_Run.AfterTick();
                m_Tick++;
            }
            else if (state == SCREEN_EDITOR_RUN)
                m_Tick = 0;
            NoteScreen(state);

            // Being back in the editor rearms the report, so each test play prints its completion
            // once, however many ticks the finished level stays up.
            if (state == SCREEN_EDITOR_RUN)
                m_Completed = false;
            else if (!m_Completed && game.m_EditorTestPlay && game.m_PlayScreen.m_LevelDone)
            {
                m_Completed = true;
                const cRSolution& attempt = game.m_Level.m_Attempt;
                printf("complete actions %d work %d\n", attempt.m_Actions, attempt.m_Work);
                // Flushed at once so that a program reading through a pipe sees the line while the
                // session still runs.
                fflush(stdout);
            }
            if (game.m_Editor.m_Saves != m_Saves)
            {
                m_Saves = game.m_Editor.m_Saves;
                printf("saved %s level %d\n", game.m_LevelSet.GetFileStem(game.m_LevelSet.m_CurrentSet),
                       game.m_Level.m_CurrentLevel);
                fflush(stdout);
            }
            if (m_Tick >= 0 && m_Run.PlayedOut(m_Tick, m_Options.m_After))
                return true;
            return state == SCREEN_MAIN_MENU || state == SCREEN_MAIN_MENU_RUN;
        }

    private:
        // A reference, so the options must outlive the editor; RunEdit declares them first.
        const cREditOptions& m_Options;
        int m_Tick = -1;          // ticks since the editor's first tick
        int m_Saves = 0;
        bool m_Completed = false;
    };
}

// Returns 2 for a bad command line, 1 when preparation fails, otherwise the result of the run.
int RunEdit(const std::vector<std::string>& arguments)
{
    cREditOptions options;
    if (!ReadOptions(arguments, options))
    {
        RShellError("edit SET [LEVEL] [--input REC] [--record REC] [--after N] [--shot FILE]");
        return 2;
    }
    cRLevelEditor editor(options);
    if (!editor.Prepare())
        return 1;
    return editor.Run();
}
