// The authoring path: the checks a built-in level passes, the tool's build and publish
// commands, and the built-in sets the build makes from tools/levels.

#include "tests/level/LevelTestSupport.h"

#include "LevelSetBuild.h"
#include "level/RLevelSet.h"
#include "level/RRoute.h"
#include "level/RSolution.h"
#include "shell/RFile.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/FakeMailProgram.h"

#include <filesystem>

namespace
{
    // The depth is the number of row strings, so one string makes a level one square deep. It is
    // taken before the rows are moved from, since a moved-from vector no longer holds a count to
    // rely on.
    cRLevelRecipe Recipe(int width, std::vector<std::string> rows, std::vector<std::string> solution, int work)
    {
        cRLevelRecipe recipe;
        recipe.m_Width = width;
        recipe.m_Depth = int(rows.size());
        recipe.m_Rows = std::move(rows);
        recipe.m_Solution = std::move(solution);
        recipe.m_Work = work;
        return recipe;
    }

    // A level whose scripts are given: a cut-scene (no goal, no solution) or, with a
    // solution, a played level.
    cRLevelRecipe Scripted(std::vector<cRFixtureScript> scripts, bool cutScene)
    {
        // The cut-scene row has a Gold but no home and comes with no solution and Work 0. The
        // played row adds a Gold Home at x 2 and one move of Work 2, so it meets the rules on goal
        // and solution and a refusal can come from its scripts alone.
        cRLevelRecipe recipe = cutScene ? Recipe(3, {"baaaW0baaaW0bcaaW0"}, {}, 0)
                                        : Recipe(3, {"bacaW0baaaW0bcaaW0"}, {"0aAcA0"}, 2);
        recipe.m_Scripts = std::move(scripts);
        // The flags mark the level as an uncounted one with scripts, which sets a cut-scene apart
        // from a played level that merely lacks its goal and solution. They are set even when the
        // script list is empty, the case that must be refused for never completing.
        if (cutScene)
            recipe.m_Flags2 = RLEVELFILE_UNCOUNTED | RLEVELFILE_HAS_SCRIPTS;
        return recipe;
    }

    int RunTool(std::vector<std::string> arguments)
    {
        // The program name goes in before the pointers are taken, because an insertion moves the
        // strings. From the loop on, argv points into this vector, so nothing may be added to it
        // before the tool returns.
        arguments.insert(arguments.begin(), "levelset");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        return RunLevelSetTool(int(argv.size()), argv.data());
    }

    // The tool's "info" level lines of a set file.
    std::vector<std::string> LevelLines(const std::string& path)
    {
        // A set that cannot be loaded gives an empty list. Otherwise a line holds the index, name,
        // size and action count, so two lists are equal when those agree; the squares themselves
        // are not part of a line.
        cRToolLevelSet set;
        std::vector<std::string> lines;
        if (!LoadSetFromPath(*set, path, false))
            return lines;
        for (int level = 0; level < set->LoadedLevelCount(); level++)
        {
            const cRLevelFile& record = set->m_Slots[level];
            lines.push_back(std::to_string(level) + " " + record.m_Name + " " + std::to_string(record.m_SizeX) + "x" +
                            std::to_string(record.m_SizeY) + " actions " + std::to_string(record.MoveCount()));
        }
        return lines;
    }

    using LevelBuildTest = TempFolderTest;
}

// Each case builds a small level, encodes it into slot 0 of a fresh set and runs the
// authored-level check on that slot. Most broken cases differ from the good three-square row in
// one detail, so the text of the refusal tells which rule caught it.
TEST(LevelChecks, EachRuleRefusesItsBrokenLevel)
{
    // A row is written from its highest x down to x 0, six characters to a square here, so the
    // last six hold the Gold. In a solution word such as 0aAcA0 the first digit is 0 for a move or
    // 1 for a shot, then come the start and target squares with x in lower case and y in upper
    // case: from (0, 0) to (2, 0), two squares and so Work 2.
    const std::vector<std::string> line = {"bacaW0baaaW0bcaaW0"};   // Gold at x 0, Gold Home at x 2
    // The Magnate at x 0 pulls the Gold from x 2 to x 1 before the player's first action.
    const cRLevelRecipe pulled = FindFixture("magnate-start")->m_Describe();
    // The board stays the same and the solution alone changes. Its start, c, is x 2, which the
    // pull has emptied by the time the player acts, and its target, e, is x 4, so Work 2 fits and
    // the empty start is what remains to refuse.
    cRLevelRecipe unpulled = pulled;
    unpulled.m_Solution = {"0cAeA0"};
    unpulled.m_Work = 2;
    struct Case
    {
        const char* what;
        cRLevelRecipe recipe;
        // Level flags added to the encoded record, for the rules that depend on the kind of level.
        int flags;
        // A fragment that may stand anywhere in the error, so the wording around it can change
        // without breaking the test.
        const char* refused;   // null: the level passes
    };
    // With a single action Work must equal its length: two squares with Work 3 is refused. With
    // more actions the first one sets a lower bound: a first step of one square passes with Work
    // 2, while a first move of two squares fails with Work 1. Actions are counted from 0 in the
    // errors, so the second word, whose target d is x 3 on a board three wide, is action 1.
    const Case cases[] = {
        {"a move home", Recipe(3, line, {"0aAcA0"}, 2), 0, nullptr},
        {"a straight shot", Recipe(3, line, {"1aAcA0"}, 2), 0, nullptr},
        {"a Red as the goal", Recipe(3, {"bgaaW0baaaW0bcaaW0"}, {"0aAbA0"}, 1), 0, nullptr},
        {"a longer solution's Work covers the first action", Recipe(3, line, {"0aAbA0", "0bAcA0"}, 2), 0, nullptr},
        {"two Gold Leaders", Recipe(3, {"bacaW0bdaaW0bdaaW0"}, {"0aAcA0"}, 2), 0, "2 Gold Leaders"},
        {"no Gold", Recipe(3, {"bacaW0baaaW0baaaW0"}, {"0aAcA0"}, 2), 0, "no Gold"},
        {"no goal", Recipe(3, {"baaaW0baaaW0bcaaW0"}, {"0aAcA0"}, 2), 0, "no goal"},
        {"no solution", Recipe(3, line, {}, 0), 0, "no stored solution"},
        {"a word off the grid", Recipe(3, line, {"0aAcA0", "0aAdA0"}, 2), 0, "action 1 leaves the grid"},
        {"a start without a Gold", Recipe(3, line, {"0bAcA0"}, 1), 0, "holds no Gold"},
        {"a first action from where the Magnate's pull leaves the Gold", pulled, 0, nullptr},
        {"a first action from where the Gold stood before the pull", unpulled, 0, "(2, 0), which holds no Gold"},
        {"a Gold under Cover", Recipe(3, {"bacaW0baaaW0bcagW0"}, {"0aAcA0"}, 2), 0, "under Cover or on Stone"},
        {"a Gold on Stone", Recipe(3, {"bacaW0baaaW0bcahW0"}, {"0aAcA0"}, 2), 0, "under Cover or on Stone"},
        {"a target under Cover", Recipe(3, {"bacgW0baaaW0bcaaW0"}, {"0aAcA0"}, 2), 0, "Cover or Stone"},
        {"a target in another network", Recipe(4, {"bacaW0.....baaaW0bcaaW0"}, {"0aAdA0"}, 3), 0,
         "outside its network"},
        {"a Gold alone in no network", Recipe(3, {"bacaW0.....bcaaW0"}, {"0aAcA0"}, 2), 0, "outside its network"},
        {"a move onto a Glimmet", Recipe(3, {"bccaW0baaaW0bcaaW0"}, {"0aAcA0"}, 2), 0, "moves onto the Glimmet"},
        {"a move with no route", Recipe(3, {"bacaW0bgaaW0bcaaW0"}, {"0aAcA0"}, 2), 0, "no route"},
        {"a shot that bends", Recipe(3, {"baaaW0baaaW0bacaW0", "baaaW0baaaW0bcaaW0"}, {"1aAcB0"}, 3), 0,
         "not straight"},
        {"a shot where shots are off", Recipe(3, line, {"1aAcA0"}, 2), RROUTE_LEVEL_NO_SHOTS, "without shots"},
        {"a move where moves are off", Recipe(3, line, {"0aAcA0"}, 2), RROUTE_LEVEL_NO_MOVES, "without moves"},
        {"Work that is not the move's", Recipe(3, line, {"0aAcA0"}, 3), 0, "Work 3 does not fit"},
        {"Work below the first action's", Recipe(3, line, {"0aAcA0", "0cAaA0"}, 1), 0, "Work 1 does not fit"},
        {"a tip level's tips are directions", Recipe(3, line, {"0aAaA2"}, 0), RLEVELFILE_TIP_LEVEL, nullptr},
        {"a tip that names squares", Recipe(3, line, {"0aAcA0"}, 0), RLEVELFILE_TIP_LEVEL, "more than a direction"},
        {"a cut-scene completed by the script it runs",
         Scripted({{0, {}, "Run(1);\r\n"}, {1, {}, "Move(_G, +L);\r\nComplete(1);\r\n"}}, true), 0, nullptr},
        {"a cut-scene whose scripts never complete", Scripted({{0, {}, "Say(_G, \"Hello\");\r\n"}}, true), 0,
         "never Complete"},
        {"a cut-scene without scripts", Scripted({}, true), 0, "never Complete"},
        {"a played level's script that reads", Scripted({{3, {1, 1, 0, 0, 0, 0}, "Hop(_G);\r\n"}}, false), 0, nullptr},
        {"an unknown command", Scripted({{3, {1, 1, 0, 0, 0, 0}, "Jump(_G);\r\n"}}, false), 0, "script 3 does not read"},
        {"a command short of its square", Scripted({{0, {}, "Run(1);\r\n"}, {1, {}, "Move(_G,\r\n);Complete(1);\r\n"}}, true),
         0, "script 1 does not read"},
    };
    cRToolLevelSet set;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The set is begun anew for each case, before Encode, so that no record or flag of the
        // previous case is left in slot 0.
        BeginSetImage(*set, "Checks", RLEVELSET_KIND_OWN);
        auto level = FixtureLevel(c.recipe);
        ASSERT_TRUE(level->Encode());
        // The flags go straight into the slot the check reads, so they must come after Encode has
        // filled it.
        set->m_Slots[0].m_LevelFlags |= c.flags;
        std::string error;
        bool passed = CheckAuthoredLevel(0, error);
        if (!c.refused)
            EXPECT_TRUE(passed) << error;
        else
        {
            // Being refused is not enough: the reason must match too, or a level caught by some
            // other rule would pass for this one.
            EXPECT_FALSE(passed);
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        }
    }
}

TEST_F(LevelBuildTest, TheToolBuildsTextsAndRefusesABrokenOne)
{
    // A published text of a good level, and one whose level breaks a rule.
    WriteRaw("texts/_3.txt", ReadRaw(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt"));
    // The first Work:2 in the text belongs to level 0, whose single action needs exactly 2.
    // Raising it to 9 leaves the text readable and breaks just the rule that ties Work to the
    // move.
    std::string broken = ReadRaw("texts/_3.txt");
    broken.replace(broken.find("Work:2"), 6, "Work:9");
    WriteRaw("texts/_4.txt", broken);
    std::filesystem::create_directories("out");

    // The built set takes its file name from the text, so _3.txt becomes _3.qzt, with the same
    // level lines as the set built from _0.txt.
    EXPECT_EQ(RunTool({"build", "texts/_3.txt", "out"}), 0);
    EXPECT_EQ(LevelLines("out/_3.qzt"), LevelLines(std::string(QX_BUILD_DATA) + "/Levels/_0.qzt"));
    // The tool's printers write to the console.
    testing::internal::CaptureStderr();
    // One refused text makes the whole run return 1, even with a good text before it, and leaves
    // no set file for the refused one.
    EXPECT_EQ(RunTool({"build", "texts/_3.txt", "texts/_4.txt", "out"}), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists("out/_4.qzt"));
    EXPECT_NE(said.find("texts/_4.txt: level 0 \"First Steps\": Work 9 does not fit"), std::string::npos) << said;
    // The last argument is the output folder, so here no text is left to build. That is a mistake
    // in the call and returns 2, apart from the 1 of a refused text.
    EXPECT_EQ(RunTool({"build", "out"}), 2);
}

TEST_F(LevelBuildTest, PublishingTheTutorialAndBuildingItAgainGiveTheSameLevels)
{
    // Publishing takes a set's name, not a path, so the sets are copied to the Levels folder under
    // the test's own working folder.
    std::filesystem::copy(std::string(QX_BUILD_DATA) + "/Levels", "Levels");
    FakeMailProgram mail(0);
    ASSERT_EQ(RunTool({"publish", "_0"}), 0);
    ASSERT_TRUE(std::filesystem::exists("_0.txt"));
    std::filesystem::create_directories("again");
    ASSERT_EQ(RunTool({"build", "_0.txt", "again"}), 0);
    // The authored text is the text the writer publishes, but for its line ends.
    std::string published = ReadRaw("_0.txt"), bare;
    // Dropping each carriage return turns the published line ends into the plain newlines of the
    // authored text; any other difference still fails the comparison.
    for (char c : published)
        if (c != '\r')
            bare += c;
    EXPECT_EQ(bare, ReadRaw(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt"));
    std::vector<std::string> lines = LevelLines("Levels/_0.qzt");
    // The count also guards the comparison below, since two sets that failed to load would both
    // give empty lists and look equal.
    EXPECT_EQ(lines.size(), 24u);
    EXPECT_EQ(LevelLines("again/_0.qzt"), lines);
    EXPECT_EQ(RunTool({"publish", "Nowhere"}), 1);
}

TEST(BuiltinSets, TheTutorialHoldsTwentyFourCheckedLevelsThatStartWithOneMove)
{
    cRToolLevelSet set;
    ASSERT_TRUE(LoadSetFromPath(*set, std::string(QX_BUILD_DATA) + "/Levels/_0.qzt", false));
    EXPECT_EQ(set->m_SetImage[RLEVELSET_HEADER_KIND], RLEVELSET_KIND_BUILTIN);
    // The editor unlocks at 24 Gold Stars for the Tutorial: one for each of its levels.
    ASSERT_EQ(set->LoadedLevelCount(), RLEVELSET_LEVELS_MAX);
    for (int level = 0; level < set->LoadedLevelCount(); level++)
    {
        const cRLevelFile& record = set->m_Slots[level];
        SCOPED_TRACE(record.m_Name);
        // The first eight levels are solved by exactly one action. The later ones may take more
        // but still need at least one, so a level without a stored solution fails here too.
        if (level < 8)
            EXPECT_EQ(record.MoveCount(), 1);
        else
            EXPECT_GE(record.MoveCount(), 1);
        EXPECT_EQ(record.m_Flags2 & RLEVELFILE_DOWNLOADED, 0);
        std::string error;
        // The rules are run again on the records as loaded from the built file, not on the text
        // they came from.
        EXPECT_TRUE(CheckAuthoredLevel(level, error)) << error;
    }
    for (int index = 1; index < RLEVELSET_BUILTIN_SETS; index++)
    {
        cRToolLevelSet other;
        std::string path = std::string(QX_BUILD_DATA) + "/Levels/_" + std::to_string(index) + ".qzt";
        ASSERT_TRUE(LoadSetFromPath(*other, path, true)) << path;
        // The image begins with the set's own name, ended by a zero byte, so the set at index 3
        // must start with _3. A file built under another name would load and still fail here.
        EXPECT_STREQ(reinterpret_cast<char*>(other->m_SetImage), ("_" + std::to_string(index)).c_str());
    }
}
