// A level between its record in the loaded set and the grid: load, the final-level rule,
// the custom ground of the start script, store, and grading's store of a better solution.

#include "GridTestSupport.h"
#include "tests/level/LevelTestSupport.h"

#include "play/RScriptEngine.h"
#include "play/RUndoRing.h"
#include "shell/RString.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{
    class LevelLoadTest : public LevelTest
    {
    public:
        static void SetUpTestSuite()
        {
            LevelTest::SetUpTestSuite();
            s_Engine = new cRScriptEngine;
            s_Engine->Init();
        }

        void SetUp() override
        {
            LevelTest::SetUp();
            m_Host.m_Engine = s_Engine;
            BeginSetImage(*m_Set, "Load", RLEVELSET_KIND_OWN);
        }

        // Appends the record to the set; its level index.
        int Add(cRLevelFile& record)
        {
            int level = m_Set->LoadedLevelCount();
            record.m_LevelID = level;
            EXPECT_TRUE(record.Encode());
            return level;
        }
        int Add(const cRLevelRecipe& recipe) { return Add(*FixtureLevel(recipe)); }
        int AddNamed(const char* name) { return Add(*NamedLevel(name)); }

        bool Load(int level)
        {
            m_Level->m_CurrentLevel = level;
            return m_Level->LoadLevel();
        }

        // The level's stream as the set holds it.
        std::vector<uint8_t> Stream(int level)
        {
            uint32_t length = 0;
            const uint8_t* stream = m_Set->LevelStream(level, &length);
            return stream ? std::vector<uint8_t>(stream, stream + length) : std::vector<uint8_t>();
        }

        static cRScriptEngine* s_Engine;
        cRToolLevelSet m_Set;
    };

    cRScriptEngine* LevelLoadTest::s_Engine = nullptr;

    cRLevelRecipe WithScript(const std::string& text)
    {
        cRLevelRecipe recipe;
        recipe.m_Scripts = {{0, {}, text}};
        return recipe;
    }
}

TEST_F(LevelLoadTest, LoadFillsTheGridFromTheRecord)
{
    cRLevelRecipe recipe;
    recipe.m_Name = "Squares";
    recipe.m_Width = 3;
    recipe.m_Depth = 2;
    // Back row: a Floor with a shop home at height 3, nothing, a Stary Glimmet on a ramp
    // fenced on its +x side with marker 5; front row: Floors, a Gold on the first.
    recipe.m_Rows = {"baoaW3.....nsadf2", "baaaW0baaaW0bcaaW0"};
    auto record = FixtureLevel(recipe);
    record->m_TextureWorld = 4;
    record->m_Difficulty = 7;
    record->m_TenticleType = 3;
    record->m_ShopOrb = 2;
    record->m_LevelFlags = RROUTE_LEVEL_NO_SHOTS;
    record->m_Flags2 = RLEVEL_FLAG2_RAINBOW;
    record->m_StaryPattern[7] = 1;
    record->m_Messages[2] = {5, {0, 0}, 100.0f, 200.0f, {}};
    std::string longText(RLEVELFILE_MESSAGE_TEXT - 1, 'm');
    memcpy(record->m_Messages[2].m_Text, longText.c_str(), longText.size() + 1);
    Rstrlcpy(record->m_Author, sizeof(record->m_Author), "Orla");
    int level = Add(*record);

    m_Level->m_Solution.m_HasSolution = 1;
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(m_Level->m_Width, 3);
    EXPECT_EQ(m_Level->m_Depth, 2);
    EXPECT_STREQ(m_Level->m_Name, "Squares");
    EXPECT_STREQ(m_Level->m_Author, "Orla");
    const cRSquare* stary = At(0, 1);
    EXPECT_EQ(stary->m_Tile, 13);
    EXPECT_EQ(stary->m_Glimmet, RGLIMMET_STARY);
    EXPECT_EQ(stary->m_Edge, RSQUARE_EDGE_FENCE_FIRST + 1);
    EXPECT_EQ(stary->m_Marker, 5);
    EXPECT_EQ(stary->m_Height, 2.0f);
    EXPECT_EQ(At(1, 1)->m_Tile, RTILE_EMPTY);
    EXPECT_EQ(At(2, 1)->m_Home, RHOME_SHOP);
    EXPECT_EQ(At(2, 1)->m_Height, 3.0f);
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_GOLD);
    EXPECT_EQ(At(0, 0)->m_Ball.m_State, RBALL_NONE);
    EXPECT_EQ(m_Level->m_HasStary, 1);
    EXPECT_EQ(m_Level->m_HasShopHome, 1);
    EXPECT_EQ(m_Level->m_HasFinalHome, 0);
    EXPECT_EQ(m_Level->GetWorld(), 4);
    EXPECT_EQ(m_Level->GetDifficulty(), 7);
    EXPECT_EQ(m_Level->m_TenticleType, 3);
    EXPECT_EQ(m_Level->m_ShopOrb, 2);
    // The encoder marks the sections the stream holds.
    EXPECT_EQ(m_Level->m_LevelFlags, RROUTE_LEVEL_NO_SHOTS | RLEVELFILE_HAS_PICTURES | RLEVELFILE_HAS_STARRY);
    EXPECT_EQ(m_Level->m_Flags2, RLEVEL_FLAG2_RAINBOW | RLEVELFILE_ENCODED);
    EXPECT_EQ(m_Level->GetStarryCell(1, 1), 1);
    EXPECT_EQ(m_Level->m_StarryStepCount, 0);
    // No solution stored: none in the grid.
    EXPECT_EQ(m_Level->m_Solution.m_HasSolution, 0);
    EXPECT_EQ(m_Level->m_Solution.m_Actions, 0);
    // A message keeps every character the record holds.
    EXPECT_EQ(m_Level->m_Messages[2].m_Type, 5);
    EXPECT_EQ(m_Level->m_Messages[2].m_X, 100);
    EXPECT_EQ(m_Level->m_Messages[2].m_Y, 200);
    EXPECT_EQ(std::string(m_Level->m_Messages[2].m_Text), longText);
    // The camera swings in from four units back.
    EXPECT_EQ(m_Level->m_SwingValue, RLEVEL_SWING_STEP);
    EXPECT_EQ(m_Level->m_SwingStep, RLEVEL_SWING_STEP);
    EXPECT_EQ(m_Level->m_SwingDepth, 4.0f);
}

TEST_F(LevelLoadTest, TheCameraYawAndTheTitleScenePullBack)
{
    auto record = FixtureLevel(cRLevelRecipe());
    // A camera turned half a right angle about the vertical: its third axis heads (s, 0, c).
    float s = sinf(0.5f), c = cosf(0.5f);
    float camera[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 1, 2, 3, 1};
    memcpy(record->m_CameraPos, camera, sizeof(camera));
    int level = Add(*record);

    for (bool title : {false, true})
    {
        SCOPED_TRACE(title);
        m_Host.m_TitleScene = title;
        m_Host.m_Calls.clear();
        ASSERT_TRUE(Load(level));
        EXPECT_NEAR(m_Level->m_CameraYaw, 0.5f, 1e-6f);
        float back = title ? 10.0f : 0.0f;
        EXPECT_NEAR(m_Level->m_Camera.m[12], 1.0f - back * s, 1e-5f);
        EXPECT_NEAR(m_Level->m_Camera.m[13], 2.0f, 1e-5f);
        EXPECT_NEAR(m_Level->m_Camera.m[14], 3.0f - back * c, 1e-5f);
        // The view is the camera's inverse, and the game's cameras get the level's.
        cRMatrix product = m_Level->m_Camera;
        product.Multiply(m_Level->m_View);
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
        EXPECT_EQ(memcmp(m_Host.m_GameCamera.m, m_Level->m_Camera.m, sizeof(m_Level->m_Camera.m)), 0);
    }
}

TEST_F(LevelLoadTest, ALevelThatDoesNotDecodeLeavesTheEmptyDefault)
{
    AddNamed("route-straight");
    ASSERT_TRUE(Load(0));
    // Level 1 is not in the set.
    m_Level->m_Pictures[0]->Pixels()[0] = 0x55;
    m_Level->m_CameraYaw = 1.0f;
    EXPECT_FALSE(Load(1));
    EXPECT_EQ(m_Level->m_Width, 8);
    EXPECT_EQ(m_Level->m_Depth, 8);
    EXPECT_EQ(At(0, 0)->m_Tile, RTILE_EMPTY);
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_NONE);
    EXPECT_EQ(m_Level->GetWorld(), 0);
    EXPECT_EQ(m_Level->m_CameraYaw, 0.0f);
    EXPECT_EQ(m_Level->m_LevelFlags, RLEVELFILE_OWN_GROUND);
    for (cRTga* picture : m_Level->m_Pictures)
    {
        EXPECT_EQ(picture->Width(), 64);
        EXPECT_EQ(picture->Height(), 64);
        EXPECT_EQ(picture->Bits(), 32);
        EXPECT_EQ(picture->Pixels()[0], 0);
    }
    EXPECT_EQ(m_Host.m_Calls.back(), "cameras");
}

TEST_F(LevelLoadTest, TheFinalLevelKeepsAGlimmetForEachLevelWon)
{
    // Five levels; the player has won only level 1, perfectly. The Gold nearest the
    // leader stands for level 0, the next for level 1, the third for level 2.
    int level = AddNamed("final-home");
    m_Host.m_LevelCount = 5;
    m_Host.m_Progress[1] = RLEVEL_PROGRESS_PERFECT;
    LogCapture log;
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(m_Level->m_HasFinalHome, 1);
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_LEADER);
    EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_NONE);
    EXPECT_EQ(At(2, 0)->m_Glimmet, RGLIMMET_GOLD);
    EXPECT_EQ(At(3, 0)->m_Glimmet, RGLIMMET_NONE);
    std::string text = log.Text();
    EXPECT_NE(text.find("Final Level Altering Balls\n"), std::string::npos);
    EXPECT_NE(text.find("Found 3 Gold and 0 Silver\n"), std::string::npos);

    // Silver stays for a level won at all; the editor and its test play keep every Glimmet.
    cRLevelRecipe silver;
    silver.m_Width = 4;
    silver.m_Rows = {"balaW0bbaaW0bbaaW0bdaaW0"};
    level = Add(silver);
    m_Host.m_Progress[0] = RLEVEL_PROGRESS_SOLVED;
    m_Host.m_Progress[1] = 0;
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_SILVER);
    EXPECT_EQ(At(2, 0)->m_Glimmet, RGLIMMET_NONE);
    for (bool editor : {true, false})
    {
        m_Host.m_Editor = editor;
        m_Host.m_TestPlay = !editor;
        ASSERT_TRUE(Load(0));
        EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_GOLD);
        EXPECT_EQ(At(3, 0)->m_Glimmet, RGLIMMET_GOLD);
    }
}

TEST_F(LevelLoadTest, DistancesRunOverSolidTilesOnly)
{
    // . W F      the wall and the empty square stop the flood; (2, 1) is reached round
    // L F F      by (1, 0) and (2, 0).
    Size(3, 2);
    Paint(0, 0, RTILE_FLOOR);
    Paint(1, 0, RTILE_FLOOR);
    Paint(2, 0, RTILE_SLIDE);
    Paint(1, 1, RTILE_WALL);
    Paint(2, 1, RTILE_RAMP_FIRST);
    m_Level->FillDistances(At(0, 0));
    EXPECT_EQ(At(0, 0)->m_Distance, 0);
    EXPECT_EQ(At(1, 0)->m_Distance, 1);
    EXPECT_EQ(At(2, 0)->m_Distance, 2);
    EXPECT_EQ(At(2, 1)->m_Distance, 3);
    EXPECT_EQ(At(1, 1)->m_Distance, -1);
    EXPECT_EQ(At(0, 1)->m_Distance, -1);

    cRDistanceEntry near = {At(0, 0), -1}, far = {At(1, 0), 4};
    EXPECT_LT(CompareDistance(near, far), 0);
    EXPECT_GT(CompareDistance(far, near), 0);
    EXPECT_EQ(CompareDistance(far, far), 0);
}

TEST_F(LevelLoadTest, TheLastCustomGroundBeforeStopIsTaken)
{
    int level = AddNamed("custom-ground");
    LogCapture log;
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(m_Level->m_CustomGround, 1);
    EXPECT_STREQ(m_Level->m_CustomGroundPath, "Levels\\Custom\\Pebbles.tga");
    std::string text = log.Text();
    EXPECT_NE(text.find("Customize Ground Texture Moss.tga\n"), std::string::npos);
    EXPECT_NE(text.find("Customize Ground Texture Pebbles.tga\n"), std::string::npos);
    EXPECT_EQ(text.find("After.tga"), std::string::npos);

    // A level without the command has no custom ground.
    ASSERT_TRUE(Load(AddNamed("one-by-one")));
    EXPECT_EQ(m_Level->m_CustomGround, 0);
}

TEST_F(LevelLoadTest, ACustomGroundThatIsNoPlainFileNameIsRefused)
{
    const std::string tooLong(RLEVEL_CUSTOM_GROUND, 'a');
    const std::string names[] = {"../Secret.tga", "Sub/Moss.tga", "Sub\\Moss.tga", "", "C:Moss.tga",
                                 "/etc/passwd", tooLong};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        int level = Add(WithScript("CustomGround(\"" + name + "\");\r\nStop();\r\n"));
        LogCapture log;
        ASSERT_TRUE(Load(level));
        EXPECT_EQ(m_Level->m_CustomGround, 0);
        EXPECT_STREQ(m_Level->m_CustomGroundPath, "");
        EXPECT_NE(log.Text().find("Refused file name"), std::string::npos);
        BeginSetImage(*m_Set, "Load", RLEVELSET_KIND_OWN);
    }

    // A refused name after a good one leaves none: the last command wins.
    int level = Add(WithScript("CustomGround(\"Moss.tga\");\r\nCustomGround(\"../Moss.tga\");\r\nStop();\r\n"));
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(m_Level->m_CustomGround, 0);
}

TEST_F(LevelLoadTest, EveryFixtureIsStoredBackByteForByte)
{
    for (const cRLevelFixture& fixture : gLevelFixtures)
    {
        SCOPED_TRACE(fixture.m_Name);
        BeginSetImage(*m_Set, "Load", RLEVELSET_KIND_OWN);
        int level = AddNamed(fixture.m_Name);
        std::vector<uint8_t> before = Stream(level);
        m_Host.m_Editor = true;
        ASSERT_TRUE(Load(level));
        m_Level->StoreLevel();
        EXPECT_EQ(Stream(level), before);
    }
}

TEST_F(LevelLoadTest, TwoHundredSolutionWordsGoInAndComeBack)
{
    int level = AddNamed("long-solution");
    ASSERT_TRUE(Load(level));
    const cRSolution& solution = m_Level->m_Solution;
    EXPECT_EQ(solution.m_HasSolution, 1);
    EXPECT_EQ(solution.m_Actions, 200);
    EXPECT_EQ(solution.m_Work, 600);
    EXPECT_STREQ(solution.m_Solver, "Fixture");
    uint32_t word = 0;
    ASSERT_TRUE(ReadSolutionWord("0dAaA0", word));
    EXPECT_EQ(solution.m_Words[199], word);

    // Bit 31 never reaches the record, and goes from the grid's list too.
    m_Level->m_Solution.m_Words[5] |= RSOLUTION_UNUSED_BIT;
    m_Level->StoreLevel();
    EXPECT_EQ(m_Level->m_Solution.m_Words[5] & RSOLUTION_UNUSED_BIT, 0u);
    const cRLevelFile& stored = m_Set->m_Slots[level];
    EXPECT_EQ(stored.MoveCount(), 200);
    EXPECT_EQ(memcmp(stored.m_Solution.m_Words, solution.m_Words, 200 * sizeof(uint32_t)), 0);
}

TEST_F(LevelLoadTest, StoreCutsHeightsAndBoundsWorkAndName)
{
    int level = AddNamed("route-straight");
    ASSERT_TRUE(Load(level));
    At(1, 0)->m_Height = 2.7f;
    std::string name(RLEVEL_NAME - 1, 'n');
    Rstrlcpy(m_Level->m_Name, sizeof(m_Level->m_Name), name.c_str());
    cRSolution& solution = m_Level->m_Solution;
    solution.m_HasSolution = 1;
    solution.m_Actions = 1;
    solution.m_Work = 16400;   // 16 bits of its spread form would read 16
    m_Level->StoreLevel();
    const cRLevelFile& stored = m_Set->m_Slots[level];
    EXPECT_EQ(m_Set->m_Slots[level].m_Heights[1 * RLEVELFILE_SIZE_MAX + 0], 2);
    EXPECT_EQ(std::string(stored.m_Name), name.substr(0, RLEVELFILE_NAME_SIZE - 1));
    EXPECT_EQ(PackBits7(stored.m_Solution.m_Work), 16383u);

    solution.m_Work = -5;
    m_Level->StoreLevel();
    EXPECT_EQ(PackBits7(m_Set->m_Slots[level].m_Solution.m_Work), 0u);

    // Without a solution the record keeps none.
    solution.m_HasSolution = 0;
    m_Level->StoreLevel();
    EXPECT_EQ(m_Set->m_Slots[level].m_SolutionFlag, 0);
    EXPECT_EQ(m_Set->m_Slots[level].MoveCount(), 0);
}

namespace
{
    // The ring of a played level: it knows the start and the final position of one square.
    class FakeRing : public cRUndoRing
    {
    public:
        void Push() override { m_Calls += "push "; }
        void ShowStart() override
        {
            m_Calls += "start ";
            m_Level->Square(0, 0)->m_Glimmet = RGLIMMET_GOLD;
            m_Level->Square(2, 0)->m_Glimmet = RGLIMMET_NONE;
            m_Position = {0, 0, 1, 1, 0};
        }
        void Reapply() override
        {
            m_Calls += "reapply";
            m_Level->Square(0, 0)->m_Glimmet = RGLIMMET_NONE;
            m_Level->Square(2, 0)->m_Glimmet = RGLIMMET_GOLD;
        }

        cRLevel* m_Level = nullptr;
        std::string m_Calls;
    };
}

TEST_F(LevelLoadTest, AFirstSolutionIsStoredWithTheLevelInItsStartPositionAndSaved)
{
    std::filesystem::path before = std::filesystem::current_path();
    char pattern[] = "/tmp/qx-grade-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::current_path(pattern);
    std::filesystem::create_directory("Levels");
    // The image stands as the file it would have been loaded from.
    Rstrlcpy(m_Set->m_SetPath, sizeof(m_Set->m_SetPath), "Levels/Load.qzt");

    FakeRing ring;
    ring.m_Level = m_Level.get();
    ring.m_Position = {1, 4, 7, 9, 0};
    m_Host.m_Ring = &ring;
    int level = AddNamed("route-straight");
    ASSERT_TRUE(Load(level));
    // The Gold has moved from (0, 0) to (2, 0) in two moves of work 2 and 3.
    ring.Reapply();
    ring.m_Calls.clear();
    m_Level->m_Attempt.Clear();
    m_Level->m_Attempt.PushMove(0, 0, 1, 0, 0, 2);
    m_Level->m_Attempt.PushMove(1, 0, 2, 0, 0, 3);

    m_Level->GradeResult();
    EXPECT_EQ(m_Level->m_GradeResult, RGRADE_FIRST);
    EXPECT_EQ(m_Level->m_GradeSaving, 0);
    EXPECT_EQ(ring.m_Calls, "push start reapply");
    EXPECT_EQ(ring.m_Position.m_Count, 7);
    EXPECT_EQ(ring.m_Position.m_Next, 9);
    EXPECT_EQ(At(2, 0)->m_Glimmet, RGLIMMET_GOLD);
    EXPECT_STREQ(m_Level->m_Solution.m_Solver, "Tamsin");

    {
        // The set file holds the level as it starts, with the solution.
        cRToolLevelSet saved;
        ASSERT_TRUE(LoadSetFromPath(*saved, "Levels/Load.qzt", false));
        const cRLevelFile& record = saved->m_Slots[level];
        EXPECT_EQ(record.m_Glimmets[0], RGLIMMET_GOLD);
        EXPECT_EQ(record.m_Glimmets[2 * RLEVELFILE_SIZE_MAX], RGLIMMET_NONE);
        EXPECT_EQ(record.m_SolutionFlag, 1);
        EXPECT_EQ(record.MoveCount(), 2);
        EXPECT_EQ(PackBits7(record.m_Solution.m_Work), 5u);
        EXPECT_STREQ(record.m_Solution.m_Solver, "Tamsin");
    }

    // The same again stores nothing; one action fewer saves one.
    ring.m_Calls.clear();
    m_Level->GradeResult();
    EXPECT_EQ(m_Level->m_GradeResult, RGRADE_EQUAL);
    EXPECT_EQ(ring.m_Calls, "");
    m_Level->m_Attempt.Clear();
    m_Level->m_Attempt.PushMove(0, 0, 2, 0, 1, 4);
    m_Level->GradeResult();
    EXPECT_EQ(m_Level->m_GradeResult, RGRADE_FEWER_ACTIONS);
    EXPECT_EQ(m_Level->m_GradeSaving, 1);
    EXPECT_EQ(ring.m_Calls, "push start reapply");
    EXPECT_EQ(m_Set->m_Slots[level].MoveCount(), 1);

    std::filesystem::current_path(before);
    std::filesystem::remove_all(pattern);
}

TEST_F(LevelLoadTest, WithoutTheRingABetterSolutionIsKeptButNotStored)
{
    int level = AddNamed("route-straight");
    ASSERT_TRUE(Load(level));
    std::vector<uint8_t> before = Stream(level);
    m_Level->m_Attempt.Clear();
    m_Level->m_Attempt.PushMove(0, 0, 2, 0, 0, 2);
    m_Level->GradeResult();
    EXPECT_EQ(m_Level->m_GradeResult, RGRADE_FIRST);
    EXPECT_EQ(m_Level->m_Solution.m_Actions, 1);
    EXPECT_EQ(Stream(level), before);
}
