#include "LevelEdit.h"

#include "LevelSetTool.h"
#include "LevelView.h"

#include "game/RGame.h"
#include "game/RProgram.h"
#include "game/RRecordedRun.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstdlib>

#define REDIT_TOOL_AFTER 300
#define REDIT_TOOL_NAME "Editor"

namespace
{
    struct cREditOptions
    {
        std::string m_Set, m_Level = "0", m_Input, m_Record, m_Shot;
        int m_After = REDIT_TOOL_AFTER;
    };

    bool ReadOptions(const std::vector<std::string>& arguments, cREditOptions& options)
    {
        options.m_Set = arguments[0];
        size_t i = 1;
        if (i < arguments.size() && arguments[i].compare(0, 2, "--") != 0)
            options.m_Level = arguments[i++];
        for (; i < arguments.size(); i += 2)
        {
            if (i + 1 >= arguments.size())
                return false;
            const std::string& name = arguments[i];
            const std::string& value = arguments[i + 1];
            if (name == "--input")
                options.m_Input = value;
            else if (name == "--record")
                options.m_Record = value;
            else if (name == "--shot")
                options.m_Shot = value;
            else if (name == "--after")
            {
                char* end = nullptr;
                long n = strtol(value.c_str(), &end, 10);
                if (*end || n < 0 || n > RRECORD_TICK_MAX)
                    return false;
                options.m_After = (int)n;
            }
            else
                return false;
        }
        return true;
    }

    // An editor session as a player starts one from the main menu, with the recording fed to
    // the input layer's fake and the input written down as it changes.
    class cRLevelEditor : public cRProgramHooks
    {
    public:
        explicit cRLevelEditor(const cREditOptions& options) : m_Options(options) {}

        bool Prepare() { return m_Run.Open(m_Options.m_Input.c_str(), m_Options.m_Record.c_str()); }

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
            m_Saves = game.m_Editor.m_Saves;
            game.m_Screen.SetState(SCREEN_EDITOR);
            NoteScreen(SCREEN_EDITOR);
            game.m_Screen.m_StateWatch = [](void* editor, int state) { static_cast<cRLevelEditor*>(editor)->NoteScreen(state); };
            game.m_Screen.m_StateWatchContext = this;
            return true;
        }

        void BeforePoll() override
        {
            if (m_Tick >= 0)
                m_Run.BeforePoll(m_Tick);
        }

        void AfterPoll() override { m_Run.AfterPoll(); }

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

            if (state == SCREEN_EDITOR_RUN)
                m_Completed = false;
            else if (!m_Completed && game.m_EditorTestPlay && game.m_PlayScreen.m_LevelDone)
            {
                m_Completed = true;
                const cRSolution& attempt = game.m_Level.m_Attempt;
                printf("complete actions %d work %d\n", attempt.m_Actions, attempt.m_Work);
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

        bool OneTickPerPass() override { return m_Run.Playing() || m_Run.Recording(); }
        bool PacedToWallClock() override { return !m_Run.Playing(); }
        int WarmUpCount(int wallClockCount) override { return m_Run.WarmUpCount(wallClockCount); }
        void AfterFrame() override { m_Run.AfterFrame(); }

        void BeforeShutdown() override
        {
            if (!m_Options.m_Shot.empty() && !SaveToolFrame(m_Options.m_Shot.c_str()))
                m_ExitCode = 1;
        }

        int ExitCode() override { return m_Run.Failed() ? 1 : m_ExitCode; }

    private:
        void NoteScreen(int state)
        {
            if (state == m_Screen)
                return;
            m_Screen = state;
            printf("screen %d\n", state);
            fflush(stdout);
        }

        const cREditOptions& m_Options;
        cRRecordedRun m_Run;
        int m_Tick = -1;          // ticks since the editor's first tick
        int m_Screen = -1;
        int m_Saves = 0;
        int m_ExitCode = 0;
        bool m_Completed = false;
    };
}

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
    char name[] = "levelset";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, editor);
}
