#include "LevelReplay.h"

#include "LevelSetTool.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "gdx/G0.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RString.h"
#include "shell/RTimer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#define RREPLAY_TICKS_MAX 100000
#define RREPLAY_NAME "Player"
// Ticks with no script running and the board waiting for the player after which a
// cut-scene that has not completed never will: long enough for a Glimmet resting on a
// trigger to start its script.
#define RREPLAY_SCRIPTS_OVER_TICKS 120

namespace
{
    class cRLevelReplayer : public cRProgramHooks
    {
    public:
        cRLevelReplayer(const std::string& set, const std::string& level) : m_SetName(set), m_LevelName(level) {}

        bool Loaded() override
        {
            cRGame& game = *gGame;
            m_ScriptHost.m_Game = &game;
            game.m_ScriptEngine.SetHost(&m_ScriptHost);
            m_Last = -1;
            if (!LoadToolSet(RREPLAY_NAME, m_SetName, m_LevelName, m_First, m_Last))
                return false;
            Enter(m_First);
            return true;
        }

        bool AfterTick() override
        {
            cRGame& game = *gGame;
            cRPlayScreen& play = game.m_PlayScreen;
            // Nothing is shown on the fake device: a window without the focus must not make
            // the loop wait as it does for a minimised game.
            gMainLoop.m_Minimised = false;
            SkipToolMoonscape();
            m_Ticks++;
            // Until the level is built the play screen still holds the last level's outcome.
            if (play.m_PlayState == RPLAY_START && m_Ticks < RREPLAY_TICKS_MAX)
                return false;
            // The solution is asked for as the star shop asks after a purchase; a cut-scene
            // has no actions: its scripts play it.
            const bool running = game.m_Screen.GetState() == SCREEN_PLAY_RUN;
            const bool cutScene = running && (game.m_Level.m_Flags2 & RLEVEL_FLAG2_CUT_SCENE) != 0;
            if (!m_Requested && running && play.m_PlayState == RPLAY_INPUT)
            {
                m_Requested = true;
                m_StoredActions = game.m_Level.m_Solution.m_Actions;
                m_StoredWork = game.m_Level.m_Solution.m_Work;
                m_HasStored = game.m_Level.m_Solution.m_HasSolution != 0;
                if (!cutScene)
                    play.m_Playback.m_StartRequest = 1;
            }
            // A level's intro message holds the level until its OK: the replay gives it, as
            // the player does.
            if (running && play.m_PlayState == RPLAY_INTRO_MESSAGE && play.m_Hud.m_IntroOk)
                play.m_Hud.m_IntroOk->m_BorderFlags |= RBORDER_CLICKED;
            if (play.m_Playback.m_On)
                m_Started = true;
            const bool scripts = game.m_ScriptEngine.m_Running != 0;
            m_Waiting = m_Requested && !scripts && play.m_PlayState == RPLAY_INPUT ? m_Waiting + 1 : 0;

            const char* outcome = nullptr;
            // A record the set file could not give stands empty: nothing of it is replayed.
            const bool blank = (game.m_LevelSet.m_BlankLevels & (1u << m_Level)) != 0;
            if (blank)
                outcome = "blank";
            else if (m_ScriptHost.m_Errors > m_Errors)
                outcome = "error";
            else if (play.m_LevelDone)
                outcome = "complete";
            else if (cutScene)
            {
                if (m_Waiting >= RREPLAY_SCRIPTS_OVER_TICKS)
                    outcome = "incomplete";
            }
            else if (!m_HasStored && m_Requested)
                outcome = "invalid";
            // A playback over before the level is complete is invalid, unless a script still
            // runs: a level's scripts may complete it after its last action.
            else if (m_Started && !play.m_Playback.m_On && play.m_PlayState == RPLAY_INPUT && !scripts)
                outcome = "invalid";
            if (!outcome && m_Ticks >= RREPLAY_TICKS_MAX)
                outcome = "stuck";
            if (!outcome)
                return false;

            const cRSolution& attempt = game.m_Level.m_Attempt;
            printf("level %d %s %s actions %d work %d ticks %d\n", m_Level, game.m_Level.m_Name, outcome,
                   attempt.m_Actions, attempt.m_Work, m_Ticks);
            fflush(stdout);
            const bool matches = cutScene || (attempt.m_Actions == m_StoredActions && attempt.m_Work == m_StoredWork);
            if (!blank && play.m_LevelDone && m_ScriptHost.m_Errors == m_Errors && matches)
                m_Replayed++;
            if (m_Level >= m_Last)
            {
                printf("replayed %d of %d\n", m_Replayed, m_Last - m_First + 1);
                fflush(stdout);
                return true;
            }
            play.LeaveLevel();
            Enter(m_Level + 1);
            return false;
        }

        bool OneTickPerPass() override { return true; }
        // Every tick is also a frame, so what waits for a drawn frame (the backdrop capture)
        // goes on as in play.
        void BeforePoll() override { gPrintEnabled = 1; }

        int ExitCode() override { return m_Replayed == m_Last - m_First + 1 ? 0 : 1; }

    private:
        // The play screen entered on the level, as the level choice enters it.
        void Enter(int level)
        {
            m_Level = level;
            m_Ticks = 0;
            m_Waiting = 0;
            m_Errors = m_ScriptHost.m_Errors;
            m_Requested = m_Started = m_HasStored = false;
            EnterToolLevel(level);
        }

        std::string m_SetName, m_LevelName;
        int m_First = 0, m_Last = -1;
        int m_Level = 0;
        int m_Ticks = 0;
        int m_Waiting = 0;         // ticks in a row with no script and the board waiting
        int m_Errors = 0;          // script errors before this level
        int m_Replayed = 0;
        int m_StoredActions = 0, m_StoredWork = 0;
        bool m_Requested = false, m_Started = false, m_HasStored = false;
        cRToolScriptHost m_ScriptHost;
    };
}

int RunReplay(const std::vector<std::string>& arguments)
{
    cRLevelReplayer replayer(arguments[0], arguments.size() > 1 ? arguments[1] : std::string());
    DXSelectBackEnd(DXBACKEND_FAKE);
    RShellSetClockSource(&kToolStepClock);
    char name[] = "levelset";
    char* argv[] = {name, nullptr};
    const int status = RunProgram(1, argv, replayer);
    RShellSetClockSource(nullptr);
    return status;
}
