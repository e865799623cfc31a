#include "LevelSetBuild.h"

#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "level/RSolution.h"
#include "level/level.h"
#include "play/RPathSet.h"
#include "play/RScriptEngine.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMathsTables.h"

#include <cstdlib>
#include <memory>

namespace
{
    // The grid the checks lay a level out on, with the game's path templates and no game.
    struct cRCheckGrid
    {
        cRCheckGrid()
        {
            RShellInitMaths();
            m_Paths = std::make_unique<cRPathSet>();
            m_Paths->Build();
            m_Level = std::make_unique<cRLevel>();
            m_Level->m_Host = &m_Host;
            m_Level->m_PathSet = m_Paths.get();
        }

        // The record's squares in the grid, each where the world construction puts it.
        cRLevel& Lay(const cRLevelFile& record)
        {
            cRLevel& level = *m_Level;
            level.Reset();
            level.m_Width = record.m_SizeX;
            level.m_Depth = record.m_SizeY;
            level.m_LevelFlags = record.m_LevelFlags;
            for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
                for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
                {
                    cRSquare& square = *level.Square(x, y);
                    cRVector at = level.GridToWorld(x, y);
                    square.m_Node.m_Matrix.SetIdentity();
                    square.m_Node.m_Matrix.m[12] = at.x;
                    square.m_Node.m_Matrix.m[14] = at.z;
                    square.m_Top.m_Matrix = square.m_Node.m_Matrix;
                    if (!level.IsInside(x, y))
                        continue;
                    int i = x * RLEVELFILE_SIZE_MAX + y;
                    square.m_Tile = record.m_Tiles[i];
                    square.m_Glimmet = record.m_Glimmets[i];
                    square.m_Home = record.m_Homes[i];
                    square.m_Edge = record.m_Edges[i];
                    square.m_Marker = record.m_Markers[i];
                    square.m_Height = float(record.m_Heights[i]);
                    square.m_Top.m_Matrix.m[13] = square.m_Height * 0.5f;
                }
            return level;
        }

        cRLevelHost m_Host;
        std::unique_ptr<cRPathSet> m_Paths;
        std::unique_ptr<cRLevel> m_Level;
    };

    cRCheckGrid& CheckGrid()
    {
        static cRCheckGrid grid;
        return grid;
    }

    bool Refuse(std::string& error, const std::string& rule)
    {
        error = rule;
        return false;
    }

    std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

    // The publishing tool's view of the game: only the script parser, for the ground
    // picture a level's script names.
    class cRToolSetHost : public cRLevelSetHost
    {
    public:
        cRScriptEngine* ScriptEngine() override
        {
            if (!m_Engine)
                m_Engine = std::make_unique<cRScriptEngine>();
            return m_Engine.get();
        }

        std::unique_ptr<cRScriptEngine> m_Engine;
    };

    std::string Stem(const std::string& path)
    {
        size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }
}

bool CheckAuthoredLevel(const cRLevelFile& record, std::string& error)
{
    int leaders = 0, golds = 0, goals = 0;
    for (int x = 0; x < record.m_SizeX; x++)
        for (int y = 0; y < record.m_SizeY; y++)
        {
            int i = x * RLEVELFILE_SIZE_MAX + y, glimmet = record.m_Glimmets[i], home = record.m_Homes[i];
            leaders += glimmet == RGLIMMET_LEADER;
            golds += glimmet == RGLIMMET_GOLD || glimmet == RGLIMMET_LEADER;
            goals += (home != 0 && home != RHOME_SHOP) || glimmet == RGLIMMET_RED || glimmet == RGLIMMET_MINE ||
                     glimmet == RGLIMMET_ENERGY;
        }
    for (uint8_t cell : record.m_StaryPattern)
        goals += cell != 0;
    if (leaders > 1)
        return Refuse(error, std::to_string(leaders) + " Gold Leaders, at most one");
    if (golds == 0)
        return Refuse(error, "no Gold");
    if (goals == 0)
        return Refuse(error, "no goal: a home, a Starry pattern, Reds, Mines or Energy");

    cRLevel& level = CheckGrid().Lay(record);
    level.BuildConnectivity();
    if (level.m_ErrorCount > 0)
        return Refuse(error, "Errors in TestPaths: " + std::to_string(level.m_ErrorCount) + " paths do not meet");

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
    if (from->m_Network < 0 || to->m_Network != from->m_Network || to->m_Edge == RSQUARE_EDGE_COVER || to->m_Edge == RSQUARE_EDGE_STONE)
        return Refuse(error, "the first action's target " + At(toX, toY) + " is outside its network, Cover or Stone");

    int cost = 0;
    if (shot)
    {
        if (record.m_LevelFlags & RROUTE_LEVEL_NO_SHOTS)
            return Refuse(error, "the first action is a shot in a level without shots");
        if (fromX != toX && fromY != toY)
            return Refuse(error, "the first action is a shot that is not straight");
        cost = abs(toX - fromX) + abs(toY - fromY);
    }
    else
    {
        if (record.m_LevelFlags & RROUTE_LEVEL_NO_MOVES)
            return Refuse(error, "the first action is a move in a level without moves");
        if (to->m_Glimmet != RGLIMMET_NONE)
            return Refuse(error, "the first action moves onto the Glimmet at " + At(toX, toY));
        for (int x = 0; x < level.m_Width; x++)
            for (int y = 0; y < level.m_Depth; y++)
                level.Square(x, y)->m_RouteStep = RROUTE_UNREACHED;
        from->FillRouteSteps(1);
        if (to->m_RouteStep >= RROUTE_UNREACHED)
            return Refuse(error, "the first action has no route to " + At(toX, toY));
        cost = to->m_RouteStep - 1;
    }
    int work = int(PackBits7(record.m_Solution.m_Work));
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
        for (int level = 0; level < set->LoadedLevelCount(); level++)
        {
            std::string error;
            if (!CheckAuthoredLevel(set->m_Slots[level], error))
            {
                RShellError("%s: level %d \"%s\": %s", text.c_str(), level, set->m_Slots[level].m_Name, error.c_str());
                checked = false;
            }
        }
        std::string path = folder + "/" + Stem(text) + ".qzt";
        if (!checked || !RShellSaveFile(path.c_str(), set->m_SetImage, set->ImageLength(), false, false))
            refused++;
    }
    return refused ? 1 : 0;
}

int RunPublishCommand(const std::vector<std::string>& arguments)
{
    cRToolLevelSet set;
    cRToolSetHost host;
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
    return set->Publish() ? 0 : 1;
}
