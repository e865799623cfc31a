/*
 * Compiles published level texts into set files, publishes a set with its mail, and runs the
 * download without a screen. The build loads each text into its own tool set and checks the levels
 * through gLevelSets before that text's file is saved, so the checks need that set to be the
 * current one. They go from the stored record to its scripts, then to the level laid out in one
 * shared grid, and the first rule broken ends a level's check. Publishing and fetching watch a
 * worker through shared flags and give the answers a screen would give.
 */
#include "LevelSetBuild.h"

#include "LevelSetTool.h"
#include "level/RLevelDownload.h"
#include "level/RLevelMail.h"
#include "level/RLevelSet.h"
#include "level/RSolution.h"
#include "level/level.h"
#include "play/RScriptEngine.h"
#include "shell/RFile.h"
#include "shell/RLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
    // The grid the checks lay the levels out on, made once.
    cRToolLevel& CheckGrid()
    {
        // Kept between checks: a board that passes stays laid out here for the checks that follow,
        // until the next FillToolLevel loads over it.
        static cRToolLevel grid;
        return grid;
    }

    bool Refuse(std::string& error, const std::string& rule)
    {
        error = rule;
        return false;
    }

    std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

    // A script engine without a game for the checks: a script is started only to be parsed,
    // and every error the parse reports is counted.
    class cRCheckScriptHost : public cRNullScriptHost
    {
    public:
        void ErrorBox(const char*, const char*) override { m_Errors++; }
        int m_Errors = 0;
    };

    cRScriptEngine& CheckEngine(cRCheckScriptHost& host)
    {
        static std::unique_ptr<cRScriptEngine> engine = std::make_unique<cRScriptEngine>();
        // The engine is shared by all checks while each brings its own host, so the error count
        // starts at 0 for every level.
        engine->SetHost(&host);
        return *engine;
    }

    // Every script of the level reads without an error; a cut-scene's scripts complete it
    // somewhere, since nothing else can.
    bool CheckScripts(const cRLevelFile& record, std::string& error)
    {
        cRCheckScriptHost host;
        cRScriptEngine& engine = CheckEngine(host);
        bool completes = false;
        int broken = -1;
        // The error count runs over all slots, but the loop ends at the first slot that raises it,
        // so a count above 0 belongs to the slot just read.
        for (int slot = 0; slot < RLEVELFILE_SCRIPTS && broken < 0; slot++)
        {
            const cRScript& script = record.m_Scripts[slot];
            if (!script.m_Text[0])
                continue;
            engine.Start(&script, slot);
            engine.Init();
            if (host.m_Errors > 0)
                broken = slot;
            // One Complete in any slot is enough, so the flag is gathered over the scripts and
            // judged only after the loop.
            for (int i = 0; i < engine.m_Count; i++)
                completes |= engine.m_Instructions[i].m_Id == RSCRIPT_COMPLETE;
        }
        // The host is a local of this function while the engine lives on, so the pointer is
        // cleared on both the good and the bad path before returning.
        engine.SetHost(nullptr);
        if (broken >= 0)
            return Refuse(error, "script " + std::to_string(broken) + " does not read");
        if ((record.m_Flags2 & RLEVELFILE_UNCOUNTED) && !completes)
            return Refuse(error, "a cut-scene whose scripts never Complete");
        return true;
    }

    // The publishing tool's view of the game: the script parser, for the ground picture a
    // level's script names, and the game's mail worker.
    class cRToolSetHost : public cRNullLevelSetHost
    {
    public:
        cRScriptEngine* ScriptEngine() override
        {
            if (!m_Engine)
            {
                m_Engine = std::make_unique<cRScriptEngine>();
                m_Engine->SetHost(&m_ScriptHost);
            }
            return m_Engine.get();
        }
        bool StartMail(const cRMailJob& job) override
        {
            // Kept so that RunPublishCommand waits only for a worker that did start; without one,
            // nothing would set the flags that end the wait.
            m_Mailing = StartMailThread(job);
            return m_Mailing;
        }

        cRNullScriptHost m_ScriptHost;
        std::unique_ptr<cRScriptEngine> m_Engine;
        bool m_Mailing = false;
    };

    // The tool looks for the worker's news every 10 ms, or as often as the worker looks for
    // the tool's answers when that is sooner.
    void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(std::min(DownloadWait(), 10))); }

    std::string Stem(const std::string& path)
    {
        size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }
}

bool CheckAuthoredBoard(int index, std::string& error)
{
    const cRLevelFile& record = gLevelSets->m_Slots[index];
    int leaders = 0, golds = 0, goals = 0;
    for (int x = 0; x < record.m_SizeX; x++)
        for (int y = 0; y < record.m_SizeY; y++)
        {
            // Cells lie column by column with the largest side as the stride, not the level's own
            // depth: with a stride of S, square (2, 3) is cell 2 * S + 3.
            int i = x * RLEVELFILE_SIZE_MAX + y, glimmet = record.m_Glimmets[i], home = record.m_Homes[i];
            leaders += glimmet == RGLIMMET_LEADER;
            // A Leader counts as a Gold too, so a board whose only Gold is its Leader passes the
            // test for a Gold.
            golds += glimmet == RGLIMMET_GOLD || glimmet == RGLIMMET_LEADER;
            goals += (home != 0 && home != RHOME_SHOP) || glimmet == RGLIMMET_RED || glimmet == RGLIMMET_MINE ||
                     glimmet == RGLIMMET_ENERGY;
        }
    for (uint8_t cell : record.m_StaryPattern)
        goals += cell != 0;
    // A cut-scene (the uncounted levels) is played by its scripts: it needs no goal.
    const bool cutScene = (record.m_Flags2 & RLEVELFILE_UNCOUNTED) != 0;
    if (leaders > 1)
        return Refuse(error, std::to_string(leaders) + " Gold Leaders, at most one");
    if (golds == 0)
        return Refuse(error, "no Gold");
    if (goals == 0 && !cutScene)
        return Refuse(error, "no goal: a home, a Starry pattern, Reds, Mines or Energy");
    if (!CheckScripts(record, error))
        return false;

    cRLevel& level = *CheckGrid();
    FillToolLevel(level, index);
    if (level.m_ErrorCount > 0)
        return Refuse(error, "Errors in TestPaths: " + std::to_string(level.m_ErrorCount) + " paths do not meet");
    return true;
}

bool CheckAuthoredLevel(int index, std::string& error)
{
    if (!CheckAuthoredBoard(index, error))
        return false;
    const cRLevelFile& record = gLevelSets->m_Slots[index];
    // A cut-scene (the uncounted levels) is played by its scripts: it needs no solution.
    if (record.m_Flags2 & RLEVELFILE_UNCOUNTED)
        return true;
    // The first action is the player's on the board as the start leaves it, where a Magnate
    // may have pulled a Glimmet before the player can act.
    cRLevel& level = *CheckGrid();
    // The temporary board lives for this statement only. Its destructor unlinks it from the shared
    // grid, but the squares keep what the settling left on them, and the tests of the first action
    // below read those squares, not the record.
    if (!cRToolBoard(CheckGrid()).Settle())
        return Refuse(error, "the board does not settle after the start");
    int actions = record.m_SolutionFlag ? record.MoveCount() : 0;
    if (actions < 1)
        return Refuse(error, "no stored solution");
    const uint32_t* words = record.m_Solution.m_Words;
    if (record.m_LevelFlags & RLEVELFILE_TIP_LEVEL)
    {
        for (int k = 0; k < actions; k++)
            if (words[k] & ~(RSOLUTION_TIP_MASK << RSOLUTION_TIP_SHIFT))
                return Refuse(error, "tip " + std::to_string(k) + " holds more than a direction");
        return true;
    }

    uint32_t word = words[0];
    int fromX = int((word >> RSOLUTION_FROM_X_SHIFT) & RSOLUTION_COORDINATE_MASK);
    int fromY = int((word >> RSOLUTION_FROM_Y_SHIFT) & RSOLUTION_COORDINATE_MASK);
    int toX = int((word >> RSOLUTION_TO_X_SHIFT) & RSOLUTION_COORDINATE_MASK);
    int toY = int((word >> RSOLUTION_TO_Y_SHIFT) & RSOLUTION_COORDINATE_MASK);
    // Every stored action must stay on the grid, but only the first is held against the play
    // rules, since the later ones act on boards that only play can make. The test also comes
    // before Square is asked for the first action's two squares.
    for (int k = 0; k < actions; k++)
    {
        uint32_t w = words[k];
        int ax = int((w >> RSOLUTION_FROM_X_SHIFT) & RSOLUTION_COORDINATE_MASK);
        int ay = int((w >> RSOLUTION_FROM_Y_SHIFT) & RSOLUTION_COORDINATE_MASK);
        int bx = int((w >> RSOLUTION_TO_X_SHIFT) & RSOLUTION_COORDINATE_MASK);
        int by = int((w >> RSOLUTION_TO_Y_SHIFT) & RSOLUTION_COORDINATE_MASK);
        if (!level.IsInside(ax, ay) || !level.IsInside(bx, by))
            return Refuse(error, "action " + std::to_string(k) + " leaves the grid");
    }

    cRSquare* from = level.Square(fromX, fromY);
    cRSquare* to = level.Square(toX, toY);
    bool shot = (word & RSOLUTION_SHOT) != 0;
    if (from->m_Glimmet != RGLIMMET_GOLD && from->m_Glimmet != RGLIMMET_LEADER)
        return Refuse(error, "the first action starts at " + At(fromX, fromY) + ", which holds no Gold");
    if (from->m_Edge == RSQUARE_EDGE_COVER || from->m_Edge == RSQUARE_EDGE_STONE)
        return Refuse(error, "the first action's Gold at " + At(fromX, fromY) + " lies under Cover or on Stone");
    if (from == to)
        return Refuse(error, "the first action goes nowhere");
    // A negative network means the start belongs to none; without that test two squares outside
    // all networks would compare as equal.
    if (from->m_Network < 0 || to->m_Network != from->m_Network || to->m_Edge == RSQUARE_EDGE_COVER || to->m_Edge == RSQUARE_EDGE_STONE)
        return Refuse(error, "the first action's target " + At(toX, toY) + " is outside its network, Cover or Stone");

    int cost = 0;
    if (shot)
    {
        if (record.m_LevelFlags & RROUTE_LEVEL_NO_SHOTS)
            return Refuse(error, "the first action is a shot in a level without shots");
        if (fromX != toX && fromY != toY)
            return Refuse(error, "the first action is a shot that is not straight");
        // One of the two differences is 0 on a straight line: from (2, 3) to (6, 3) the cost is 4
        // + 0 = 4.
        cost = abs(toX - fromX) + abs(toY - fromY);
    }
    else
    {
        if (record.m_LevelFlags & RROUTE_LEVEL_NO_MOVES)
            return Refuse(error, "the first action is a move in a level without moves");
        if (to->m_Glimmet != RGLIMMET_NONE)
            return Refuse(error, "the first action moves onto the Glimmet at " + At(toX, toY));
        // Steps left from earlier work on the shared grid could pass for a route, so every square
        // is marked unreached before the fill.
        for (int x = 0; x < level.m_Width; x++)
            for (int y = 0; y < level.m_Depth; y++)
                level.Square(x, y)->m_RouteStep = RROUTE_UNREACHED;
        from->FillRouteSteps(1);
        if (to->m_RouteStep >= RROUTE_UNREACHED)
            return Refuse(error, "the first action has no route to " + At(toX, toY));
        // The fill starts with 1 on the Gold's own square, which is no step of the way: a target
        // numbered 5 costs 4.
        cost = to->m_RouteStep - 1;
    }
    int work = int(PackBits7(record.m_Solution.m_Work));
    // With one action its cost is the whole Work; with more, the later ones can only add to it.
    // For a first cost of 4, a single action needs Work 4 exactly, while two actions pass with 4
    // or more.
    if (actions == 1 ? work != cost : work < cost)
        return Refuse(error, "Work " + std::to_string(work) + " does not fit the first action's cost " +
                                 std::to_string(cost));
    return true;
}

int RunBuildCommand(const std::vector<std::string>& arguments)
{
    const std::string& folder = arguments.back();
    int refused = 0;
    for (size_t t = 0; t + 1 < arguments.size(); t++)
    {
        const std::string& text = arguments[t];
        cRToolLevelSet set;
        if (!set->BuildBuiltinSet(text.c_str()))
        {
            RShellError("%s: refused", text.c_str());
            refused++;
            continue;
        }
        bool checked = true;
        // A bad level does not end the loop, so one run names every level that breaks a rule,
        // though the file is then not saved.
        for (int level = 0; level < set->LoadedLevelCount(); level++)
        {
            std::string error;
            if (!CheckAuthoredLevel(level, error))
            {
                RShellError("%s: level %d \"%s\": %s", text.c_str(), level, set->m_Slots[level].m_Name, error.c_str());
                checked = false;
            }
        }
        std::string path = folder + "/" + Stem(text) + ".qzt";
        // The save is tried only when all levels passed, and each text adds at most 1 to the
        // count, whether a check or the save failed.
        if (!checked || !RShellSaveFile(path.c_str(), set->m_SetImage, set->ImageLength(), false, false))
            refused++;
    }
    return refused ? 1 : 0;
}

int RunPublishCommand(const std::vector<std::string>& arguments)
{
    cRToolLevelSet set;
    cRToolSetHost host;
    // Replaces the tool set's own host, so that publishing gets a script engine and a way to start
    // the mail worker.
    set->m_Host = &host;
    if (!set->FindSets())
        return 1;
    int index = set->FindLevelSet(arguments[0].c_str());
    if (index < 0)
    {
        RShellError("No level set %s in %s", arguments[0].c_str(), "Levels");
        return 1;
    }
    set->LoadSet(index, false);
    if (!set->Publish())
        return 1;
    if (host.m_Mailing)
    {
        // The manager screen's part: look at the result flags until the worker sets one.
        while (!gMailSent.load() && !gMailFailed.load())
            Pause();
        WaitMailThread();
        printf("%s\n", gMailSent.load() ? "mail sent" : "mail failed");
        gMailSent = 0;
        gMailFailed = 0;
    }
    return 0;
}

int RunFetchCommand(const std::vector<std::string>&)
{
    cRToolLevelSet set;
    cRToolSetHost host;
    set->m_Host = &host;
    if (!set->FindSets())
        return 1;
    if (!StartDownload())
        return 1;
    // The chooser's part: answer each wait, import the fetched sets, then OK.
    int32_t shown = 0;
    int imported = 0, refused = 0;
    for (;;)
    {
        int32_t state = gDownload.m_State.load();
        // Only a change is printed; a state that comes and goes between two looks is not shown.
        if (state != shown)
        {
            printf("state %d\n", state);
            fflush(stdout);
        }
        shown = state;
        if (state == RDOWNLOAD_ENDING)
            break;
        if (state == RDOWNLOAD_INDEX_OPEN)
            gDownload.m_State = RDOWNLOAD_INDEX_GO;
        else if (state == RDOWNLOAD_SAVED)
            gDownload.m_State = RDOWNLOAD_SAVED_GO;
        else if (state == RDOWNLOAD_NEW_SETS || state == RDOWNLOAD_NO_NEW_SETS || state >= RDOWNLOAD_NO_SESSION)
        {
            // Taken from the end, with the count lowered before each import: with 3 names fetched
            // the indices are 2, 1 and 0, and the shared count ends at 0.
            if (state == RDOWNLOAD_NEW_SETS)
                for (int32_t count = gDownload.m_FetchedCount.load(); count > 0; count--)
                {
                    char path[RSHELL_PATH_MAX];
                    snprintf(path, sizeof(path), "Levels/_W%s.txt", gDownload.m_Fetched[count - 1]);
                    gDownload.m_FetchedCount = count - 1;
                    if (set->ImportLevelSetText(path))
                        imported++;
                    else
                    {
                        printf("import failed %s\n", gDownload.m_Fetched[count - 1]);
                        refused++;
                    }
                }
            // The result waits for OK, which the tool gives at once.
            gDownload.m_Finished = 1;
            gDownload.m_State = RDOWNLOAD_RESULT;
            gDownload.m_Finished = 0;
        }
        Pause();
    }
    StopDownload();
    printf("new sets %d\n", imported);
    // A set that did not import fails the command even when the download itself went well.
    return gDownload.m_Failed.load() || refused ? 1 : 0;
}
