#include "LevelSolve.h"

#include "LevelSetTool.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "gdx/G0.h"
#include "level/RBall.h"
#include "level/level.h"
#include "shell/RLog.h"
#include "shell/RTimer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <unordered_map>

#define RSOLVE_ACTION_TICKS 6000   // an action whose board has not settled by then leads nowhere
#define RSOLVE_START_TICKS 20000   // the level's start must reach the player's turn by then
#define RSOLVE_NAME "Player"

namespace
{
    // Every reading of the clock is a tick later, as for the replay: nothing waits.
    int64_t gSolveCounter;
    const cRClockSource kSolveClock = {[] { return gSolveCounter += RLOOP_TICK_US; },
                                       [] { return int64_t(1000000); }};

    // One board reached: its snapshot, how it was reached and what reaching it cost.
    struct cRBoard
    {
        cRUndoSnapshot m_Snapshot;
        int m_Parent;
        uint32_t m_Word;
        int m_Cost;
        int m_Actions;
        int m_Work;
    };

    // Cheapest first: fewer Actions, then less Work, then the board found first.
    struct cRQueued
    {
        int m_Actions, m_Work, m_Board;
        bool operator>(const cRQueued& other) const
        {
            if (m_Actions != other.m_Actions)
                return m_Actions > other.m_Actions;
            if (m_Work != other.m_Work)
                return m_Work > other.m_Work;
            return m_Board > other.m_Board;
        }
    };

    bool Cheaper(int actions, int work, int bestActions, int bestWork)
    {
        return actions < bestActions || (actions == bestActions && work < bestWork);
    }

    class cRLevelSolver : public cRProgramHooks
    {
    public:
        cRLevelSolver(const std::string& set, const std::string& level, int first, int last,
                      const cRSolveLimits& limits, const std::function<void(const cRSolveResult&)>& report)
            : m_SetName(set), m_LevelName(level), m_First(first), m_Last(last), m_Limits(limits), m_Report(report)
        {
        }

        bool Loaded() override
        {
            // The level's messages and scripts read on by themselves, so that neither holds
            // the search.
            m_ScriptHost.m_Game = gGame;
            gGame->m_ScriptEngine.SetHost(&m_ScriptHost);
            if (!LoadToolSet(RSOLVE_NAME, m_SetName, m_LevelName, m_First, m_Last))
                return false;
            m_Solution = std::make_unique<cRSolution>();
            StartLevel(m_First, true);
            return true;
        }

        bool AfterTick() override
        {
            cRGame& game = *gGame;
            cRPlayScreen& play = game.m_PlayScreen;
            gMainLoop.m_Minimised = false;
            SkipToolMoonscape();
            m_Ticks++;
            m_Result.m_Ticks++;
            switch (m_Phase)
            {
            case ePhase::Starting:
                if (game.m_Screen.GetState() == SCREEN_PLAY_RUN && play.m_PlayState == RPLAY_INPUT &&
                    !game.m_ScriptEngine.m_Running)
                {
                    if (m_Boards.empty())
                        BeginSearch(play);
                    return NextAction(play);
                }
                if (m_Ticks > RSOLVE_START_TICKS)
                {
                    RShellError("Level %d never reached the player's turn", m_Level);
                    m_Failed = true;
                    m_Result.m_Exhaustive = false;
                    return FinishLevel(play);
                }
                return false;
            case ePhase::Acting:
                return WatchAction(play);
            }
            return false;
        }

        bool OneTickPerPass() override { return true; }
        // Frames are drawn only while the level starts, for the backdrop capture, and while
        // the final home's effect runs: both wait for a drawn frame.
        void BeforePoll() override
        {
            gPrintEnabled = m_Phase == ePhase::Starting || gGame->m_PlayScreen.m_FinalHome.m_Active ? 1 : 0;
        }
        int ExitCode() override { return m_Failed ? 1 : 0; }

    private:
        enum class ePhase { Starting, Acting };

        // The play screen entered on the level, as the level choice enters it; a fresh level
        // starts its report, a level started again after a completion goes on with its search.
        void StartLevel(int level, bool fresh)
        {
            if (fresh)
            {
                m_Result = cRSolveResult();
                m_Result.m_Level = level;
            }
            m_Level = level;
            m_Ticks = 0;
            m_Phase = ePhase::Starting;
            EnterToolLevel(level);
        }

        // The level stands at its start: the start snapshot is the first board.
        void BeginSearch(cRPlayScreen& play)
        {
            cRLevel& level = *play.m_Level;
            const int ticks = m_Result.m_Ticks;
            m_Result = cRSolveResult();
            m_Result.m_Ticks = ticks;
            m_Result.m_Level = m_Level;
            m_Result.m_Name = level.m_Name;
            m_Result.m_Tips = (level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) != 0;
            m_Seen.clear();
            m_Queue = {};
            m_Pending.clear();
            m_Expanding = -1;
            m_Pruned = false;
            m_BestBoard = -1;
            cRBoard start{};
            start.m_Snapshot = Newest(play);
            start.m_Parent = -1;
            m_Boards.push_back(start);
            m_Seen.emplace(Key(level, start.m_Snapshot), 0);
            m_Queue.push({0, 0, 0});
            // Each action tried logs its playback; the search itself says what it found.
            RShellCloseDebugWindow();
        }

        static cRUndoSnapshot& Newest(cRPlayScreen& play)
        {
            cRUndoRing& ring = play.m_UndoRing;
            return ring.m_Snapshots[cRUndoRing::Before(ring.m_Position.m_Next)];
        }

        // What tells boards apart: every square's Glimmet and edge inside the level.
        static std::string Key(const cRLevel& level, const cRUndoSnapshot& snapshot)
        {
            std::string key;
            key.reserve(size_t(level.m_Width * level.m_Depth * 2));
            for (int x = 0; x < level.m_Width; x++)
                for (int y = 0; y < level.m_Depth; y++)
                {
                    key += char(snapshot.m_Kinds[x * RLEVEL_SIZE_MAX + y]);
                    key += char(snapshot.m_Edges[x * RLEVEL_SIZE_MAX + y]);
                }
            return key;
        }

        // The board shown as it was when reached, every Glimmet at rest.
        void ShowBoard(cRPlayScreen& play, int board)
        {
            Newest(play) = m_Boards[board].m_Snapshot;
            play.m_UndoRing.Reapply();
            play.ClearRouteMarks();
        }

        // Every action the player could start on the board: a move to each square a route
        // reaches, a shot to each square straight ahead, or on tip levels the four tips.
        void ListActions(cRPlayScreen& play)
        {
            m_Pending.clear();
            cRLevel& level = *play.m_Level;
            if (level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP)
            {
                for (uint32_t d = 0; d < 4; d++)
                    m_Pending.push_back((d & RSOLUTION_TIP_MASK) << RSOLUTION_TIP_SHIFT);
                return;
            }
            const bool moves = !(level.m_LevelFlags & RROUTE_LEVEL_NO_MOVES);
            const bool shots = !(level.m_LevelFlags & RROUTE_LEVEL_NO_SHOTS);
            cRRoute& route = level.m_Route;
            for (int fx = 0; fx < level.m_Width; fx++)
                for (int fy = 0; fy < level.m_Depth; fy++)
                {
                    cRSquare& from = *level.Square(fx, fy);
                    if (from.m_Glimmet != RGLIMMET_GOLD && from.m_Glimmet != RGLIMMET_LEADER)
                        continue;
                    play.ClearRouteMarks();
                    for (int tx = 0; tx < level.m_Width; tx++)
                        for (int ty = 0; ty < level.m_Depth; ty++)
                        {
                            cRSquare& to = *level.Square(tx, ty);
                            if (&to == &from || to.m_Glimmet != RGLIMMET_NONE)
                                continue;
                            const uint32_t word = uint32_t(fx) << RSOLUTION_FROM_X_SHIFT |
                                                  uint32_t(fy) << RSOLUTION_FROM_Y_SHIFT |
                                                  uint32_t(tx) << RSOLUTION_TO_X_SHIFT |
                                                  uint32_t(ty) << RSOLUTION_TO_Y_SHIFT;
                            if (moves)
                            {
                                route.m_SuppressShot = 1;
                                route.Build(&from, &to);
                                if (route.m_Length > 0)
                                    m_Pending.push_back(word);
                            }
                            if (shots)
                            {
                                route.m_SuppressShot = 0;
                                route.Build(&from, &to);
                                if (route.m_Length > 0 && route.m_ShootLast > route.m_ShootFirst)
                                    m_Pending.push_back(word | RSOLUTION_SHOT);
                            }
                        }
                }
            route.m_SuppressShot = 0;
            route.Build(nullptr, nullptr);
            play.ClearRouteMarks();
        }

        // The next action of the board being expanded, or the next board; true ends the run.
        bool NextAction(cRPlayScreen& play)
        {
            while (m_Pending.empty())
            {
                if (!NextBoard(play))
                    return FinishLevel(play);
            }
            const uint32_t word = m_Pending.back();
            m_Pending.pop_back();
            m_Result.m_Tried++;
            ShowBoard(play, m_Expanding);
            m_RingAt = play.m_UndoRing.m_Position;

            cRLevel& level = *play.m_Level;
            level.m_Attempt.Clear();
            m_Solution->Clear();
            m_Solution->m_HasSolution = 1;
            m_Solution->m_Words[0] = word;
            m_Solution->m_Costs[0] = 0;
            m_Solution->m_Actions = 1;
            cRPlayback& playback = play.m_Playback;
            playback.m_On = 1;
            playback.m_List = m_Solution.get();
            playback.m_Index = 0;
            playback.m_TipIndex = -1;
            playback.m_Rate = RPLAYBACK_RATE;
            // Due at once: the search does not wait as a watching player does.
            playback.m_Timer = 1.0f;
            playback.m_StepNow = 0;
            play.m_PlayState = RPLAY_DEMO_STEP;
            m_Word = word;
            m_Phase = ePhase::Acting;
            m_Ticks = 0;
            return false;
        }

        // Takes the cheapest board left to expand; false when the search is over.
        bool NextBoard(cRPlayScreen& play)
        {
            while (!m_Queue.empty())
            {
                const cRQueued next = m_Queue.top();
                if (m_BestBoard >= 0)
                {
                    const cRBoard& best = m_Boards[m_BestBoard];
                    // No action from here on can end cheaper than the solution found.
                    if (!Cheaper(next.m_Actions + 1, next.m_Work, best.m_Actions, best.m_Work))
                    {
                        m_Result.m_Exhaustive = !m_Pruned;
                        return false;
                    }
                }
                if (m_Result.m_Boards >= m_Limits.m_MaxBoards)
                {
                    m_Result.m_Exhaustive = false;
                    return false;
                }
                m_Queue.pop();
                if (next.m_Actions >= m_Limits.m_MaxActions)
                {
                    m_Pruned = true;
                    continue;
                }
                m_Expanding = next.m_Board;
                m_Result.m_Boards++;
                ShowBoard(play, m_Expanding);
                ListActions(play);
                return true;
            }
            m_Result.m_Exhaustive = !m_Pruned;
            return false;
        }

        // Ticks of an action: it settles into a board, completes the level, or comes to
        // nothing.
        bool WatchAction(cRPlayScreen& play)
        {
            cRGame& game = *gGame;
            cRLevel& level = *play.m_Level;
            const bool running = game.m_Screen.GetState() == SCREEN_PLAY_RUN;
            if (play.m_LevelDone || !running || play.m_PlayState == RPLAY_COMPLETE_FADE)
            {
                Found(level);
                // The level is over: it starts again for the rest of the search. The last
                // level of the game has left by itself for the finale.
                if (running)
                    play.LeaveLevel();
                const int expanding = m_Expanding;
                StartLevel(m_Level, false);
                m_Expanding = expanding;
                return false;
            }
            const bool played = level.m_Attempt.m_Actions >= 1;
            const bool scripts = game.m_ScriptEngine.m_Running != 0;
            // A script the action set off holds the board, which the play screen hands back
            // before the script ends: the playback has nothing more to play, and the board
            // counts once the script is over (it may complete the level).
            if (played && scripts && play.m_PlayState == RPLAY_INPUT)
                play.m_Playback.m_On = 0;
            // The action could not start: a tip that moves nothing ends the playback, a move
            // whose first square is taken leaves it waiting for its next step.
            const bool tips = (level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) != 0;
            if (!played && (!play.m_Playback.m_On || (!tips && play.m_PlayState == RPLAY_DEMO_STEP && play.m_Playback.m_Index == 0)))
            {
                play.m_Playback.m_On = 0;
                play.m_PlayState = RPLAY_INPUT;
                return NextAction(play);
            }
            const bool stepped = play.m_PlayState == RPLAY_DEMO_STEP && play.m_Playback.m_Index >= 1;
            const bool handedBack = play.m_PlayState == RPLAY_INPUT && !play.m_Playback.m_On;
            if (played && !scripts && (stepped || handedBack))
            {
                play.m_Playback.m_On = 0;
                play.m_PlayState = RPLAY_INPUT;
                Settled(play);
                return NextAction(play);
            }
            if (m_Ticks > RSOLVE_ACTION_TICKS)
            {
                fprintf(stderr, "An action on level %d did not settle\n", m_Level);
                play.m_Playback.m_On = 0;
                play.m_PlayState = RPLAY_INPUT;
                m_Pruned = true;
                return NextAction(play);
            }
            return false;
        }

        // The action's board, when it is new and none cheaper reached it, is queued.
        void Settled(cRPlayScreen& play)
        {
            cRLevel& level = *play.m_Level;
            const cRSolution& attempt = level.m_Attempt;
            if (attempt.m_Actions < 1)
                return;
            // The board as it stands, unless the play screen has pushed it already; a board
            // that did not change is the board expanded, which is cheaper.
            cRUndoRing& ring = play.m_UndoRing;
            ring.Push();
            cRBoard board{};
            board.m_Snapshot = Newest(play);
            // The ring keeps just the board being expanded.
            ring.m_Position = m_RingAt;

            const cRBoard& parent = m_Boards[m_Expanding];
            board.m_Parent = m_Expanding;
            board.m_Word = attempt.m_Words[0];
            board.m_Cost = attempt.m_Costs[0];
            board.m_Actions = parent.m_Actions + 1;
            board.m_Work = parent.m_Work + board.m_Cost;
            std::string key = Key(level, board.m_Snapshot);
            auto seen = m_Seen.find(key);
            if (seen != m_Seen.end())
            {
                const cRBoard& old = m_Boards[seen->second];
                if (!Cheaper(board.m_Actions, board.m_Work, old.m_Actions, old.m_Work))
                    return;
            }
            const int index = int(m_Boards.size());
            m_Boards.push_back(board);
            m_Seen[key] = index;
            m_Queue.push({board.m_Actions, board.m_Work, index});
        }

        // The action completed the level: a solution, kept when it is the cheapest yet.
        void Found(const cRLevel& level)
        {
            const cRSolution& attempt = level.m_Attempt;
            const cRBoard& parent = m_Boards[m_Expanding];
            const int cost = attempt.m_Actions > 0 ? attempt.m_Costs[0] : 0;
            cRBoard end{};
            end.m_Parent = m_Expanding;
            end.m_Word = attempt.m_Actions > 0 ? attempt.m_Words[0] : m_Word;
            end.m_Cost = cost;
            end.m_Actions = parent.m_Actions + 1;
            end.m_Work = parent.m_Work + cost;
            if (m_BestBoard >= 0)
            {
                const cRBoard& best = m_Boards[m_BestBoard];
                if (!Cheaper(end.m_Actions, end.m_Work, best.m_Actions, best.m_Work))
                    return;
            }
            m_BestBoard = int(m_Boards.size());
            m_Boards.push_back(end);
        }

        // Reports the level and goes on with the next; true when there is none.
        bool FinishLevel(cRPlayScreen& play)
        {
            if (m_BestBoard >= 0)
            {
                const cRBoard& best = m_Boards[m_BestBoard];
                m_Result.m_Solved = true;
                m_Result.m_Actions = best.m_Actions;
                m_Result.m_Work = best.m_Work;
                for (int at = m_BestBoard; m_Boards[at].m_Parent >= 0; at = m_Boards[at].m_Parent)
                {
                    m_Result.m_Words.insert(m_Result.m_Words.begin(), m_Boards[at].m_Word);
                    m_Result.m_Costs.insert(m_Result.m_Costs.begin(), m_Boards[at].m_Cost);
                }
            }
            RShellOpenDebugWindow(40, 40, 0, 0, nullptr);
            m_Report(m_Result);
            m_Boards.clear();
            m_Result.m_Ticks = 0;
            play.LeaveLevel();
            if (m_Level >= m_Last)
                return true;
            StartLevel(m_Level + 1, true);
            return false;
        }

        std::string m_SetName, m_LevelName;
        int m_First, m_Last;
        cRSolveLimits m_Limits;
        std::function<void(const cRSolveResult&)> m_Report;
        std::unique_ptr<cRSolution> m_Solution;   // the one action played

        ePhase m_Phase = ePhase::Starting;
        int m_Level = 0;
        int m_Ticks = 0;
        bool m_Failed = false;
        cRSolveResult m_Result;
        std::vector<cRBoard> m_Boards;
        std::unordered_map<std::string, int> m_Seen;
        std::priority_queue<cRQueued, std::vector<cRQueued>, std::greater<cRQueued>> m_Queue;
        std::vector<uint32_t> m_Pending;   // actions of the board being expanded still to try
        int m_Expanding = -1;
        int m_BestBoard = -1;
        bool m_Pruned = false;   // a board was left unexpanded by the limits
        uint32_t m_Word = 0;
        cRUndoPosition m_RingAt{};   // the undo ring as the action started
        cRToolScriptHost m_ScriptHost;
    };

    std::string WordText(uint32_t word, bool tip)
    {
        char text[64];
        if (tip)
            snprintf(text, sizeof text, "tip %u", (word >> RSOLUTION_TIP_SHIFT) & RSOLUTION_TIP_MASK);
        else
            snprintf(text, sizeof text, "%s %u %u %u %u", (word & RSOLUTION_SHOT) ? "shot" : "move",
                     (word >> RSOLUTION_FROM_X_SHIFT) & RSOLUTION_COORDINATE_MASK,
                     (word >> RSOLUTION_FROM_Y_SHIFT) & RSOLUTION_COORDINATE_MASK,
                     (word >> RSOLUTION_TO_X_SHIFT) & RSOLUTION_COORDINATE_MASK,
                     (word >> RSOLUTION_TO_Y_SHIFT) & RSOLUTION_COORDINATE_MASK);
        return text;
    }
}

namespace
{
    // One run of the game on the fake device solving the level named, or levels first to last.
    int RunSolver(const std::string& set, const std::string& level, int first, int last, const cRSolveLimits& limits,
                  const std::function<void(const cRSolveResult&)>& report)
    {
        cRLevelSolver solver(set, level, first, last, limits, report);
        DXSelectBackEnd(DXBACKEND_FAKE);
        RShellSetClockSource(&kSolveClock);
        char name[] = "levelset";
        char* argv[] = {name, nullptr};
        const int status = RunProgram(1, argv, solver);
        RShellSetClockSource(nullptr);
        return status;
    }
}

int SolveLevels(const std::string& set, int first, int last, const cRSolveLimits& limits,
                const std::function<void(const cRSolveResult&)>& report)
{
    return RunSolver(set, std::string(), first, last, limits, report);
}

int RunSolve(const std::vector<std::string>& arguments)
{
    cRSolveLimits limits;
    for (size_t at = 2; at < arguments.size(); at += 2)
    {
        const std::string& option = arguments[at];
        if (at + 1 >= arguments.size() || (option != "--max-actions" && option != "--max-boards"))
        {
            fprintf(stderr, "levelset solve: unknown option %s\n", option.c_str());
            return 2;
        }
        const int value = atoi(arguments[at + 1].c_str());
        if (value <= 0)
        {
            fprintf(stderr, "levelset solve: %s wants a number above 0\n", option.c_str());
            return 2;
        }
        (option == "--max-actions" ? limits.m_MaxActions : limits.m_MaxBoards) = value;
    }

    int found = 0;
    bool solved = false;
    auto report = [&](const cRSolveResult& result) {
        found++;
        solved = result.m_Solved;
        printf("level %d %s boards %d actions tried %d ticks %d %s\n", result.m_Level, result.m_Name.c_str(),
               result.m_Boards, result.m_Tried, result.m_Ticks, result.m_Exhaustive ? "exhaustive" : "not exhaustive");
        if (!result.m_Solved)
            printf("unsolved\n");
        else
        {
            for (size_t a = 0; a < result.m_Words.size(); a++)
                printf("action %zu %s cost %d\n", a + 1, WordText(result.m_Words[a], result.m_Tips).c_str(),
                       result.m_Costs[a]);
            printf("solved actions %d work %d%s\n", result.m_Actions, result.m_Work,
                   result.m_Exhaustive ? " optimal" : "");
        }
        fflush(stdout);
    };
    const int status = RunSolver(arguments[0], arguments[1], 0, -1, limits, report);
    if (status != 0)
        return status;
    if (found == 0)
    {
        fprintf(stderr, "levelset solve: no level %s in %s\n", arguments[1].c_str(), arguments[0].c_str());
        return 1;
    }
    return solved ? 0 : 1;
}
