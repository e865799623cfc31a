#include "LevelFixtures.h"

#include "level/RSolution.h"
#include "shell/RString.h"

#include <cstring>

namespace
{
    bool ReadRows(const cRLevelRecipe& recipe, cRLevelFile& level, std::string& error)
    {
        if ((int)recipe.m_Rows.size() != recipe.m_Depth)
        {
            error = "expected " + std::to_string(recipe.m_Depth) + " rows, got " + std::to_string(recipe.m_Rows.size());
            return false;
        }
        for (int row = 0; row < recipe.m_Depth; row++)
        {
            const std::string& text = recipe.m_Rows[row];
            int y = recipe.m_Depth - 1 - row;
            size_t at = 0;
            for (int x = recipe.m_Width - 1; x >= 0; x--)
            {
                if (text.compare(at, 5, ".....") == 0)
                {
                    level.ClearSquare(x, y);
                    at += 5;
                    continue;
                }
                if (at + 6 > text.size() || text[at + 5] < '0' || text[at + 5] > '9')
                {
                    error = "row " + std::to_string(row) + ": square x " + std::to_string(x) + " does not read";
                    return false;
                }
                level.Tile(x, y) = uint8_t(text[at] - 97);
                level.Glimmet(x, y) = uint8_t(text[at + 1] - 97);
                level.Home(x, y) = uint8_t(text[at + 2] - 97);
                level.Edge(x, y) = uint8_t(text[at + 3] - 97);
                level.Marker(x, y) = uint8_t(text[at + 4] - 97);
                level.Height(x, y) = uint8_t(text[at + 5] - '0');
                at += 6;
            }
            if (at != text.size())
            {
                error = "row " + std::to_string(row) + " is longer than the level is wide";
                return false;
            }
        }
        return true;
    }

    cRLevelRecipe OneByOne()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "One by one";
        return recipe;
    }

    // 200 moves back and forth along a row of four Floor squares.
    cRLevelRecipe LongSolution()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "Long solution";
        recipe.m_Width = 4;
        recipe.m_Rows = {"baaaW0baaaW0baaaW0bcaaW0"};
        for (int move = 0; move < 200; move++)
            recipe.m_Solution.push_back(move % 2 ? "0dAaA0" : "0aAdA0");
        recipe.m_Work = 600;
        recipe.m_Solver = "Fixture";
        return recipe;
    }

    // Squares of the recipe's text.
    const char* const gFloor = "baaaW0";
    const char* const gGoldFloor = "bcaaW0";
    const char* const gRedFloor = "bgaaW0";
    const char* const gFencedFloor = "baadW0";   // fenced on its +x side
    const char* const gNoSquare = ".....";

    // A row of five Floors, the Gold Glimmet at its start.
    cRLevelRecipe RouteStraight()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "route-straight";
        recipe.m_Width = 5;
        recipe.m_Rows = {std::string(gFloor) + gFloor + gFloor + gFloor + gGoldFloor};
        return recipe;
    }

    // Floors along (0, 0), (1, 0), (2, 0), (2, 1), (2, 2) of a 3 x 3 level, the Gold at (0, 0).
    cRLevelRecipe RouteCorner()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "route-corner";
        recipe.m_Width = 3;
        recipe.m_Depth = 3;
        recipe.m_Rows = {std::string(gFloor) + gNoSquare + gNoSquare, std::string(gFloor) + gNoSquare + gNoSquare,
                         std::string(gFloor) + gFloor + gGoldFloor};
        return recipe;
    }

    // 26 x 26 Floors fenced into one path: up the first column, down the next, and so on,
    // each column open to the next only at its far end.
    cRLevelRecipe Serpentine()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "serpentine";
        recipe.m_Width = RLEVELFILE_SIZE_MAX;
        recipe.m_Depth = RLEVELFILE_SIZE_MAX;
        for (int y = RLEVELFILE_SIZE_MAX - 1; y >= 0; y--)
        {
            std::string row;
            for (int x = RLEVELFILE_SIZE_MAX - 1; x >= 0; x--)
            {
                int joined = x % 2 == 0 ? RLEVELFILE_SIZE_MAX - 1 : 0;
                bool fenced = x < RLEVELFILE_SIZE_MAX - 1 && y != joined;
                row += x == 0 && y == 0 ? "bcadW0" : fenced ? gFencedFloor : gFloor;
            }
            recipe.m_Rows.push_back(row);
        }
        return recipe;
    }

    // A Gold Leader and Golds one, two and three squares from it, beside the final home.
    cRLevelRecipe FinalHome()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "final-home";
        recipe.m_Width = 5;
        recipe.m_Rows = {std::string("balaW0") + gGoldFloor + gGoldFloor + gGoldFloor + "bdaaW0"};
        return recipe;
    }

    // 3 x 1 Floors: the Gold Leader at (0, 0) walks onto the final home at (2, 0), and the
    // game is complete. Tentacles grow from every square.
    cRLevelRecipe FinalWalk()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "final-walk";
        recipe.m_Width = 3;
        recipe.m_Rows = {std::string("balaW0") + gFloor + "bdaaW0"};
        recipe.m_Solution = {"0aAcA0"};
        recipe.m_Work = 2;
        recipe.m_Solver = "Fixture";
        recipe.m_TenticleType = 3;
        return recipe;
    }

    // The start script names two custom grounds before its Stop and a third after it.
    cRLevelRecipe CustomGround()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "custom-ground";
        recipe.m_Width = 2;
        recipe.m_Rows = {std::string(gFloor) + gGoldFloor};
        recipe.m_Scripts = {{0, {}, "CustomGround(\"Moss.tga\");\r\nCustomGround(\"Pebbles.tga\");\r\nStop();\r\n"
                                    "CustomGround(\"After.tga\");\r\n"}};
        return recipe;
    }
}

namespace
{
    // 6 x 1 Floors: the Gold at (0, 0), a Silver at (3, 0) and a Silver Home at (5, 0).
    cRLevelRecipe PushSilver()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "push-silver";
        recipe.m_Width = 6;
        recipe.m_Rows = {std::string("babaW0") + gFloor + "bbaaW0" + gFloor + gFloor + gGoldFloor};
        return recipe;
    }

    // 6 x 1 Floors: the Gold at (0, 0) and Reds at (2, 0), (4, 0) and (5, 0).
    cRLevelRecipe RedTrio()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "red-trio";
        recipe.m_Width = 6;
        recipe.m_Rows = {std::string(gRedFloor) + gRedFloor + gFloor + gRedFloor + gFloor + gGoldFloor};
        return recipe;
    }

    // 8 x 1 Floors: the Gold at (0, 0), a Blue at (2, 0).
    cRLevelRecipe JumpFour()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "jump-four";
        recipe.m_Width = 8;
        recipe.m_Rows = {std::string(gFloor) + gFloor + gFloor + gFloor + gFloor + "biaaW0" + gFloor + gGoldFloor};
        return recipe;
    }

    // 6 x 1 Floors: the Gold at (0, 0), empty stones on (2, 0), (3, 0) and (4, 0).
    cRLevelRecipe StoneRow()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "stone-row";
        recipe.m_Width = 6;
        recipe.m_Rows = {std::string(gFloor) + "baahW0baahW0baahW0" + gFloor + gGoldFloor};
        return recipe;
    }

    // 6 x 1 Floors: the Gold at (0, 0), Mines at (2, 0) and (3, 0).
    cRLevelRecipe MinePair()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "mine-pair";
        recipe.m_Width = 6;
        recipe.m_Rows = {std::string(gFloor) + gFloor + "bkaaW0bkaaW0" + gFloor + gGoldFloor};
        return recipe;
    }
}

namespace
{
    // Two ramps meeting at their low sides, a Silver on the first: it rocks between them
    // and never comes to rest.
    cRLevelRecipe Valley()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "valley";
        recipe.m_Width = 2;
        recipe.m_Rows = {"naaaW0obaaW0"};
        return recipe;
    }
}

namespace
{
    // 8 x 6, every kind of piece the world construction draws: walls at height 2 along the
    // back, floors at heights 0 to 2 with a fence, a Cover and a Stone, ramps up to them,
    // slides and corners, a hole, homes, a marker and Glimmets.
    cRLevelRecipe Showcase()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "showcase";
        recipe.m_Width = 8;
        recipe.m_Depth = 6;
        recipe.m_Rows = {
            "daaaW2daaaW2daaaW2daaaW2daaaW2daaaW2daaaW2daaaW2",
            "baaaW2baacW2bbaaW2caaaW2eaaaW2baaaW1baagW1baahW1",
            "maaaW1maaaW1baaaW2babaW2baaab2bcaaW1caaaW1baaaW1",
            "baaaW0baaaW0caaaW0.....bbaaW0iaaaW0maaaW0maaaW0",
            "baaaW0baaaW0baaaW0.....baaaW0faaaW0baaaW0baaaW0",
            "baaaW0bacaW0baaaW0baaaW0bdaaW0baaaW0bbaaW0kaaaW0",
        };
        recipe.m_Scripts = {{1, {1}, "Say(\"Hello\");\r\n"}};
        return recipe;
    }

    // Level scripts. 3 x 1 Floors, the Gold at (0, 0) and the move to (2, 0) as the solution:
    // marker 1 on (2, 0) fires on rest and speaks before it completes the level; the other
    // has a start script that fails at once and is played all the same.
    cRLevelRecipe ScriptTrigger()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "script-trigger";
        recipe.m_Width = 3;
        recipe.m_Rows = {std::string("baaab0") + gFloor + gGoldFloor};
        recipe.m_Solution = {"0aAcA0"};
        recipe.m_Work = 2;
        recipe.m_Solver = "Fixture";
        recipe.m_Scripts = {{1, {1, 1, 0, 0, 1, 2}, "Say(_G, \"Hello %s\");\r\nComplete(1);\r\n"}};
        return recipe;
    }

    cRLevelRecipe ScriptError()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "script-error";
        recipe.m_Width = 3;
        recipe.m_Rows = {"bacaW0baaaW0bcaaW0"};
        recipe.m_Solution = {"0aAcA0"};
        recipe.m_Work = 2;
        recipe.m_Solver = "Fixture";
        recipe.m_Scripts = {{0, {}, "GlobalInc(32);\r\n"}};
        return recipe;
    }

    // Two Ramps side by side between a low and a high floor: the ramp curb between them
    // with its low cap at the foot and its high cap at the top.
    cRLevelRecipe Ramps()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "ramps";
        recipe.m_Width = 2;
        recipe.m_Depth = 3;
        recipe.m_Rows = {"baaaW1baaaW1", "maaaW0maaaW0", "baaaW0baaaW0"};
        return recipe;
    }

    // One square without a tile: a level with nothing to draw.
    cRLevelRecipe Empty()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "empty";
        recipe.m_Rows = {"....."};
        return recipe;
    }

    // A tip level, 3 x 1 Floors: the Gold at (0, 0) and a Gold Home at (2, 0), solved by
    // two tips towards +x.
    cRLevelRecipe TipTwo()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "tip-two";
        recipe.m_Width = 3;
        recipe.m_LevelFlags = RLEVELFILE_TIP_LEVEL;
        recipe.m_Rows = {std::string("bacaW0") + gFloor + gGoldFloor};
        recipe.m_Solution = {"0aAaA1", "0aAaA1"};
        recipe.m_Work = 0;
        recipe.m_Solver = "Fixture";
        return recipe;
    }

    // 3 x 1 Floors, the Gold at (0, 0) and a Gold Home at (2, 0): one move solves it.
    cRLevelRecipe OneMove()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "one-move";
        recipe.m_Width = 3;
        recipe.m_Rows = {"bacaW0baaaW0bcaaW0"};
        recipe.m_Solution = {"0aAcA0"};
        recipe.m_Work = 2;
        recipe.m_Solver = "Fixture";
        return recipe;
    }
}

// Cut-scenes: a level whose scripts play it, no actions of the player's. 3 x 1 Floors, the
// Gold at (0, 0) and a Silver at (2, 0); the start script hands over to script 1, which
// runs under the letterbox: the Gold speaks, steps to (1, 0) and hops. The good one then
// completes the level; the open one ends without completing it; the broken one tries to
// move the Gold onto the Silver, an error, before it would complete.
namespace
{
    cRLevelRecipe CutScene(const char* name, const char* ending)
    {
        cRLevelRecipe recipe;
        recipe.m_Name = name;
        recipe.m_Width = 3;
        recipe.m_Flags2 = RLEVELFILE_UNCOUNTED | RLEVELFILE_HAS_SCRIPTS;
        recipe.m_Rows = {std::string("bbaaW0") + gFloor + gGoldFloor};
        recipe.m_Scripts = {{0, {}, "Run(1);\r\n"},
                            {1, {}, std::string("Say(_G, \"Here we go\");\r\nMove(_G, +L);\r\nHop(_G);\r\n") + ending}};
        return recipe;
    }

    cRLevelRecipe CutSceneGood() { return CutScene("cut-scene", "Wait(0.5);\r\nComplete(1);\r\n"); }
    cRLevelRecipe CutSceneOpen() { return CutScene("cut-scene-open", "Wait(0.5);\r\n"); }
    cRLevelRecipe CutSceneError() { return CutScene("cut-scene-error", "Move(_G, +L);\r\nComplete(1);\r\n"); }
}

// Levels whose start or scripts act of their own while the player plays: a list of their own,
// since the others fill a whole set.
namespace
{
    // 4 x 1 Floors, the Gold at (0, 0), its home at (3, 0) and marker 1 on (1, 0), whose trigger
    // script only stops: the board settles once more after the move there, with no action.
    cRLevelRecipe TriggerStop()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "trigger-stop";
        recipe.m_Width = 4;
        recipe.m_Rows = {std::string("bacaW0") + gFloor + "baaab0" + gGoldFloor};
        recipe.m_Solution = {"0aAbA0", "0bAdA0"};
        recipe.m_Work = 3;
        recipe.m_Solver = "Fixture";
        recipe.m_Scripts = {{1, {1, 1, 0, 0, 1, 2}, "Stop();\r\n"}};
        return recipe;
    }

    // trigger-stop, but the trigger script waits a second before it stops: the board has
    // settled after the move, and its snapshot been taken, when the script sends it to settle
    // once more.
    cRLevelRecipe TriggerWaitStop()
    {
        cRLevelRecipe recipe = TriggerStop();
        recipe.m_Name = "trigger-wait-stop";
        recipe.m_Scripts = {{1, {1, 1, 0, 0, 1, 2}, "Wait(1);\r\nStop();\r\n"}};
        return recipe;
    }

    // push-silver with an opening message, a start script that speaks and an Automatic
    // trigger on the Silver Home that speaks when the Silver gets there: neither waits for
    // anyone, and the one shot still solves it.
    cRLevelRecipe MessageScripts()
    {
        cRLevelRecipe recipe = PushSilver();
        recipe.m_Name = "message-scripts";
        recipe.m_Rows = {std::string("babab0") + gFloor + "bbaaW0" + gFloor + gFloor + gGoldFloor};
        recipe.m_Solution = {"1aAcA0"};
        recipe.m_Work = 2;
        recipe.m_Solver = "Fixture";
        recipe.m_Messages = {{1, 320.0f, 60.0f, "Shoot the Silver home."}};
        recipe.m_Scripts = {{0, {}, "Say(_G, \"Off we go\");\r\n"},
                            {1, {3, 3, 0, 2, 0, 0}, "Say(_G, \"Home at last\");\r\n"}};
        return recipe;
    }

    // 5 x 1 Floors, a Magnate at (0, 0), the Gold at (2, 0) and its home at (4, 0): as the
    // level starts the Magnate pulls the Gold to (1, 0), where the one move home sets off.
    cRLevelRecipe MagnateStart()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "magnate-start";
        recipe.m_Width = 5;
        recipe.m_Rows = {std::string("bacaW0") + gFloor + gGoldFloor + gFloor + "boaaW0"};
        recipe.m_Solution = {"0bAeA0"};
        recipe.m_Work = 3;
        recipe.m_Solver = "Fixture";
        return recipe;
    }
}

const std::vector<cRLevelFixture> gLevelFixtures = {
    {"one-by-one", OneByOne},
    {"long-solution", LongSolution},
    {"route-straight", RouteStraight},
    {"route-corner", RouteCorner},
    {"serpentine", Serpentine},
    {"final-home", FinalHome},
    {"final-walk", FinalWalk},
    {"custom-ground", CustomGround},
    {"push-silver", PushSilver},
    {"red-trio", RedTrio},
    {"jump-four", JumpFour},
    {"stone-row", StoneRow},
    {"mine-pair", MinePair},
    {"valley", Valley},
    {"showcase", Showcase},
    {"ramps", Ramps},
    {"empty", Empty},
    {"script-trigger", ScriptTrigger},
    {"script-error", ScriptError},
    {"tip-two", TipTwo},
    {"one-move", OneMove},
};

const std::vector<cRLevelFixture> gCutSceneFixtures = {
    {"cut-scene", CutSceneGood},
    {"cut-scene-open", CutSceneOpen},
    {"cut-scene-error", CutSceneError},
};

const std::vector<cRLevelFixture> gActingFixtures = {
    {"trigger-stop", TriggerStop},
    {"trigger-wait-stop", TriggerWaitStop},
    {"magnate-start", MagnateStart},
    {"message-scripts", MessageScripts},
};

const cRLevelFixture* FindFixture(const std::string& name)
{
    for (const std::vector<cRLevelFixture>* list : {&gLevelFixtures, &gCutSceneFixtures, &gActingFixtures})
        for (const cRLevelFixture& fixture : *list)
            if (name == fixture.m_Name)
                return &fixture;
    return nullptr;
}

bool ReadSolutionWord(const std::string& text, uint32_t& word)
{
    if (text.size() != 6 || (text[0] != '0' && text[0] != '1') || text[5] < '0' || text[5] > '3')
        return false;
    uint32_t fromX = uint32_t(text[1] - 'a'), fromY = uint32_t(text[2] - 'A');
    uint32_t toX = uint32_t(text[3] - 'a'), toY = uint32_t(text[4] - 'A');
    if (fromX > 127 || fromY > 127 || toX > 127 || toY > 127)
        return false;
    word = (fromX << RSOLUTION_FROM_X_SHIFT) | (fromY << RSOLUTION_FROM_Y_SHIFT) | (toX << RSOLUTION_TO_X_SHIFT) |
           (toY << RSOLUTION_TO_Y_SHIFT) | (text[0] == '1' ? RSOLUTION_SHOT : 0) |
           (uint32_t(text[5] - '0') << RSOLUTION_TIP_SHIFT);
    return true;
}

bool BuildFixtureLevel(const cRLevelRecipe& recipe, cRLevelFile& level, std::string& error)
{
    if (recipe.m_Width < 1 || recipe.m_Width > RLEVELFILE_SIZE_MAX || recipe.m_Depth < 1 ||
        recipe.m_Depth > RLEVELFILE_SIZE_MAX)
    {
        error = "a level is 1 to 26 squares each way";
        return false;
    }
    level.Reset();
    Rstrlcpy(level.m_Name, sizeof(level.m_Name), recipe.m_Name.c_str());
    level.m_SizeX = recipe.m_Width;
    level.m_SizeY = recipe.m_Depth;
    RLevelDefaultCamera(recipe.m_Width, level.m_CameraPos);
    level.BlankPictures();
    memset(level.m_MorePictures, 0, sizeof(level.m_MorePictures));
    memset(level.m_PatternTail, 0, sizeof(level.m_PatternTail));
    memset(&level.m_Solution, 0, sizeof(level.m_Solution));
    level.m_Scramble = 0;
    level.m_TenticleType = recipe.m_TenticleType;
    level.m_LevelFlags |= recipe.m_LevelFlags;
    level.m_Flags2 |= recipe.m_Flags2;
    if (!recipe.m_Rows.empty() && !ReadRows(recipe, level, error))
        return false;

    if (recipe.m_Solution.size() > RLEVELFILE_SOLUTION_WORDS)
    {
        error = "a solution holds at most 5000 words";
        return false;
    }
    for (size_t i = 0; i < recipe.m_Solution.size(); i++)
        if (!ReadSolutionWord(recipe.m_Solution[i], level.m_Solution.m_Words[i]))
        {
            error = "solution word " + std::to_string(i) + " \"" + recipe.m_Solution[i] + "\" does not read";
            return false;
        }
    if (!recipe.m_Solution.empty())
    {
        level.m_SolutionFlag = 1;
        level.m_Solution.m_CountWord = SpreadBits7(uint32_t(recipe.m_Solution.size()));
        level.m_Solution.m_Work = uint16_t(SpreadBits7(uint32_t(recipe.m_Work)));
        Rstrlcpy(level.m_Solution.m_Solver, sizeof(level.m_Solution.m_Solver), recipe.m_Solver.c_str());
    }

    if (recipe.m_Messages.size() > RLEVELFILE_MESSAGES)
    {
        error = "a level holds at most 7 messages";
        return false;
    }
    for (size_t i = 0; i < recipe.m_Messages.size(); i++)
    {
        cRLevelMessage& message = level.m_Messages[i];
        message.m_Type = recipe.m_Messages[i].m_Type;
        message.m_X = recipe.m_Messages[i].m_X;
        message.m_Y = recipe.m_Messages[i].m_Y;
        Rstrlcpy(message.m_Text, sizeof(message.m_Text), recipe.m_Messages[i].m_Text.c_str());
    }
    for (const cRFixtureScript& script : recipe.m_Scripts)
    {
        if (script.m_Slot < 0 || script.m_Slot >= RLEVELFILE_SCRIPTS)
        {
            error = "script slot " + std::to_string(script.m_Slot) + " does not exist";
            return false;
        }
        cRScript& slot = level.m_Scripts[script.m_Slot];
        memcpy(slot.m_Values, script.m_Values, sizeof(slot.m_Values));
        Rstrlcpy(slot.m_Text, sizeof(slot.m_Text), script.m_Text.c_str());
    }
    return true;
}

bool BuildNamedFixture(const std::string& name, cRLevelFile& level)
{
    const cRLevelFixture* fixture = FindFixture(name);
    std::string error;
    return fixture && BuildFixtureLevel(fixture->m_Describe(), level, error);
}
