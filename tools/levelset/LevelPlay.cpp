#include "LevelPlay.h"

#include "LevelRun.h"
#include "LevelSetTool.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "game/RRecordedRun.h"
#include "gdx/font.h"
#include "platform/input/Input.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RPointer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#define RPLAY_TOOL_NAME "Player"

namespace
{
    struct cRPlayOptions : cRRunOptions
    {
        std::string m_Set, m_Level;
    };

    bool ReadOptions(const std::vector<std::string>& arguments, cRPlayOptions& options)
    {
        options.m_Set = arguments[0];
        options.m_Level = arguments[1];
        return ReadRunOptions(arguments, 2, options);
    }

    // Screens after which a played level is over: the main menu, the level choice, the editor.
    bool EndsThePlay(int state)
    {
        return state == SCREEN_MAIN_MENU_RUN || state == SCREEN_MAIN_MENU || state == SCREEN_EDITOR_RUN ||
               state == SCREEN_EDITOR || state == SCREEN_LEVEL_CHOICE || state == SCREEN_LEVEL_CHOICE_RUN ||
               state == SCREEN_FADE_TO_LEVEL_CHOICE;
    }

    // The level played as a player plays it, with the recording fed to the input layer's
    // fake and the input written down as it changes.
    class cRLevelPlayer : public cRToolRun
    {
    public:
        explicit cRLevelPlayer(const cRPlayOptions& options) : cRToolRun(options), m_Options(options) {}

        bool Loaded() override
        {
            cRGame& game = *gGame;
            // A new player in slot 0 when none is there; its once-only tips count as seen so
            // that no tips panel waits for a click the recording does not make.
            const bool fresh = !gConfig.m_Players[0].m_InUse;
            cRPlayer& player = ToolPlayer(RPLAY_TOOL_NAME);
            if (fresh)
            {
                player.m_TipsShown[RPLAYER_TIP_UNDO] = 1;
                player.m_TipsShown[RPLAYER_TIP_HINT] = 1;
            }

            cRLevelSet& sets = game.m_LevelSet;
            const int set = FindSetByStem(sets, m_Options.m_Set);
            if (set < 0 || !sets.LoadSet(set, false))
            {
                RShellError("No level set %s in Levels", m_Options.m_Set.c_str());
                return false;
            }
            const int level = FindSetLevel(sets, m_Options.m_Level);
            if (level < 0)
                return false;
            game.m_Screen.m_CurrentLevel = level;
            EnterScreen(SCREEN_PLAY);
            return true;
        }

        void BeforePoll() override
        {
            if (m_LevelTick >= 0)
                m_Run.BeforePoll(m_LevelTick);
        }

        bool AfterTick() override
        {
            cRGame& game = *gGame;
            if (m_LevelTick >= 0)
            {
                m_Run.AfterTick();
                m_LevelTick++;
            }
            else if (game.m_Screen.GetState() == SCREEN_PLAY_RUN && game.m_PlayScreen.m_PlayState == RPLAY_INPUT)
                m_LevelTick = 0;

            NoteScreen(game.m_Screen.GetState());
            // The level end grades a played level once, on its way to the level-complete panel.
            const int playState = game.m_PlayScreen.m_PlayState;
            if (!m_Graded && game.m_Level.m_GradeResult && (playState == RPLAY_RESULT || playState == RPLAY_TUTORIAL_DONE))
            {
                m_Graded = true;
                printf("grade %d\n", game.m_Level.m_GradeResult);
                fflush(stdout);
            }
            if (m_Remaining < 0 && game.m_PlayScreen.m_LevelDone)
            {
                const cRSolution& attempt = game.m_Level.m_Attempt;
                printf("complete actions %d work %d\n", attempt.m_Actions, attempt.m_Work);
                fflush(stdout);
                m_Remaining = m_Options.m_After;
            }
            if (m_Remaining >= 0 && m_Remaining-- == 0)
                return true;
            // A recording played out whose level never completes ends the run as a failure,
            // instead of waiting for a player who is not there.
            if (m_Remaining < 0 && m_Run.PlayedOut(m_LevelTick))
            {
                printf("incomplete\n");
                fflush(stdout);
                m_ExitCode = 1;
                return true;
            }
            return EndsThePlay(game.m_Screen.GetState());
        }

    private:
        const cRPlayOptions& m_Options;
        int m_LevelTick = -1;     // ticks since the level first waited for an action
        int m_Remaining = -1;     // ticks left after completion
        bool m_Graded = false;
    };
}

int RunPlay(const std::vector<std::string>& arguments)
{
    cRPlayOptions options;
    if (!ReadOptions(arguments, options))
    {
        RShellError("play SET LEVEL [--input REC] [--record REC] [--after N] [--shot FILE]");
        return 2;
    }
    cRLevelPlayer player(options);
    if (!player.Prepare())
        return 1;
    return player.Run();
}
