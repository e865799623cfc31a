// The published level-set text: what the writer puts down, what the importer takes back,
// hostile texts, the built-in build, the clipboard's set edits and the sort.

#include "tests/level/LevelTestSupport.h"

#include "level/RLevelText.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RString.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHosts.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

    class RecordingSetHost : public cRNullLevelSetHost
    {
    public:
        void PlaySound(int effect, int) override { m_Sounds.push_back(effect); }
        bool StartMail(const cRMailJob& job) override
        {
            m_Jobs.push_back(job);
            return m_MailStarts;
        }
        void RebuildManager() override { m_Rebuilds++; }
        void KillAllBorders() override { m_Kills++; }
        void FadeOutDimmer() override { m_DimmerFades++; }

        std::vector<int> m_Sounds;
        std::vector<cRMailJob> m_Jobs;
        int m_Rebuilds = 0;
        int m_Kills = 0;
        int m_DimmerFades = 0;
        bool m_MailStarts = true;
    };

    // A level with something in every field the text carries.
    cRLevelRecipe RichLevel()
    {
        cRLevelRecipe recipe;
        recipe.m_Name = "Rich \"one\"";
        recipe.m_Width = 3;
        recipe.m_Depth = 2;
        recipe.m_Rows = {"bcaaW0.....bdbaW1", "baaaW2baabW0bcagW5"};
        recipe.m_Solution = {"0aAcB0", "1cBaA0"};
        recipe.m_Work = 5;
        recipe.m_Solver = "Tamsin";
        recipe.m_Messages = {{0, 100, 200, "Hello X: there"}, {0, 5, 6, "Solution:\"No\" Level ID:2"}};
        recipe.m_Scripts = {{0, {3, 3, 1, 2, 4, 5, 0, 0, 0}, "Wait 10\r\nStop\r\n"},
                            {7, {0, 0, 0, 0, 0, 0, 0, 0, 0}, "Line one\r\n Level ID:1\r\nLast"}};
        return recipe;
    }

    std::string Text(const char* buffer, uint32_t length) { return std::string(buffer, length); }

    class LevelTextTest : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            m_Set->m_Host = &m_Host;
            ASSERT_TRUE(WriteBuiltinSets("Levels"));
        }

        // The set in memory, its levels stored from the records.
        void BuildSet(const char* name, int kind, const std::vector<cRLevelRecipe>& recipes)
        {
            BeginSetImage(*m_Set, name, kind);
            for (size_t level = 0; level < recipes.size(); level++)
            {
                auto record = FixtureLevel(recipes[level]);
                record->m_LevelID = int(level);
                ASSERT_TRUE(record->Encode());
            }
        }

        std::string Written()
        {
            std::vector<char> buffer(RLEVELTEXT_SIZE_MAX);
            uint32_t length = m_Set->WriteSetText(buffer.data(), uint32_t(buffer.size()));
            return Text(buffer.data(), length);
        }

        // A set of those levels published as text into the file.
        void WriteText(const std::string& path, const std::vector<cRLevelRecipe>& recipes, const char* name = "Castle")
        {
            BuildSet(name, RLEVELSET_KIND_OWN, recipes);
            std::string text = Written();
            ASSERT_FALSE(text.empty());
            WriteRaw(path, text);
        }

        std::string ImportError(const std::string& text, bool* imported)
        {
            WriteRaw("Levels/_WCastle.txt", text);
            std::filesystem::remove("Levels/_WCastle.qzt");
            LogCapture log;
            *imported = m_Set->ImportLevelSetText("Levels/_WCastle.txt");
            return log.Text();
        }

        RecordingSetHost m_Host;
        cRToolLevelSet m_Set;
    };

    // A '"' inside a text comes back as an apostrophe.
    std::string Quoted(const char* text)
    {
        std::string quoted = text;
        for (char& c : quoted)
            if (c == '"')
                c = '\'';
        return quoted;
    }

    void ExpectSameLevel(const cRLevelFile& a, const cRLevelFile& b)
    {
        EXPECT_EQ(Quoted(a.m_Name), b.m_Name);
        EXPECT_EQ(Quoted(a.m_Author), b.m_Author);
        ASSERT_EQ(a.m_SizeX, b.m_SizeX);
        ASSERT_EQ(a.m_SizeY, b.m_SizeY);
        for (int x = 0; x < a.m_SizeX; x++)
            for (int y = 0; y < a.m_SizeY; y++)
            {
                int i = x * RLEVELFILE_SIZE_MAX + y;
                EXPECT_EQ(a.m_Tiles[i], b.m_Tiles[i]) << x << "," << y;
                EXPECT_EQ(a.m_Glimmets[i], b.m_Glimmets[i]) << x << "," << y;
                EXPECT_EQ(a.m_Homes[i], b.m_Homes[i]) << x << "," << y;
                EXPECT_EQ(a.m_Edges[i], b.m_Edges[i]) << x << "," << y;
                EXPECT_EQ(a.m_Markers[i], b.m_Markers[i]) << x << "," << y;
                EXPECT_EQ(a.m_Heights[i], b.m_Heights[i]) << x << "," << y;
            }
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(a.m_CameraPos[k], b.m_CameraPos[k], 1e-5f);
        EXPECT_EQ(a.m_TextureWorld, b.m_TextureWorld);
        EXPECT_EQ(a.m_Difficulty, b.m_Difficulty);
        EXPECT_EQ(a.m_TenticleType, b.m_TenticleType);
        EXPECT_EQ(0, memcmp(a.m_StaryPattern, b.m_StaryPattern, sizeof(a.m_StaryPattern)));
        // What the import and the encoder add: own (blank) ground pictures, the stream's
        // sections and the downloaded mark.
        const int levelFlags = RLEVELFILE_OWN_GROUND | RLEVELFILE_HAS_PICTURES | RLEVELFILE_HAS_STARRY;
        const int flags2 = RLEVELFILE_ENCODED | RLEVELFILE_DOWNLOADED;
        EXPECT_EQ(a.m_LevelFlags | levelFlags, b.m_LevelFlags | levelFlags);
        EXPECT_EQ(a.m_Flags2 | flags2, b.m_Flags2 | flags2);
        EXPECT_EQ(a.m_ShopOrb, b.m_ShopOrb);
        for (int m = 0; m < RLEVELFILE_MESSAGES; m++)
        {
            EXPECT_EQ(Quoted(a.m_Messages[m].m_Text), b.m_Messages[m].m_Text) << m;
            // The text keeps no type: a message that came back with a text is in use, so
            // that the play screen shows it.
            EXPECT_EQ(b.m_Messages[m].m_Type, a.m_Messages[m].m_Text[0] ? RLEVELFILE_MESSAGE_USED : 0) << m;
            if (a.m_Messages[m].m_Text[0])
            {
                EXPECT_EQ(a.m_Messages[m].m_X, b.m_Messages[m].m_X) << m;
                EXPECT_EQ(a.m_Messages[m].m_Y, b.m_Messages[m].m_Y) << m;
            }
        }
        ASSERT_EQ(a.m_SolutionFlag, b.m_SolutionFlag);
        if (a.m_SolutionFlag)
        {
            EXPECT_EQ(a.MoveCount(), b.MoveCount());
            EXPECT_EQ(a.m_Solution.m_Work, b.m_Solution.m_Work);
            EXPECT_EQ(Quoted(a.m_Solution.m_Solver), b.m_Solution.m_Solver);
            for (int k = 0; k < a.MoveCount(); k++)
                EXPECT_EQ(a.m_Solution.m_Words[k], b.m_Solution.m_Words[k]) << k;
        }
        for (int s = 0; s < RLEVELFILE_SCRIPTS; s++)
        {
            EXPECT_STREQ(a.m_Scripts[s].m_Text, b.m_Scripts[s].m_Text) << s;
            for (int v : {0, 2, 3, 4, 5})
                EXPECT_EQ(a.m_Scripts[s].m_Values[v], b.m_Scripts[s].m_Values[v]) << s << " " << v;
        }
    }

    std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
    {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    std::string Replace(std::string text, const std::string& from, const std::string& to)
    {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }
}

// --- writing ---------------------------------------------------------------------------

TEST_F(LevelTextTest, TheWriterPutsDownTheWorkedExamples)
{
    cRLevelRecipe small;
    small.m_Width = 2;
    small.m_Rows = {".....bcaaW2"};
    small.m_Solution = {"0cDcH0"};
    small.m_Work = 4;
    cRLevelRecipe scripted = RichLevel();
    BuildSet("Castle", RLEVELSET_KIND_OWN, {small, scripted});
    m_Set->m_Slots[0].m_ShopOrb = 5;
    std::string text = Written();

    EXPECT_EQ(text.rfind("*********************************************************\r\n"
                         "** Please do not add or change anything below this line**\r\n"
                         "*********************************************************\r\n\r\n"
                         " Quandrelix 2 Level Set\r\n\r\n LevelSet Name:\"Castle\"\r\n",
                         0),
              0u);
    EXPECT_NE(text.find(" LevelSet Number of Levels:2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n\r\n****************\r\n\r\n{\r\n Level ID:0\r\n"), std::string::npos);
    EXPECT_NE(text.find(" Grid Data:\r\n.....bcaaW2\r\n Solution:\"Yes\"\r\n"), std::string::npos);
    EXPECT_NE(text.find(" Actions:1\r\n Work:4\r\n    0cDcH0 \r\n"), std::string::npos);
    EXPECT_NE(text.find(" ShopOrb:0x05\r\n"), std::string::npos);
    EXPECT_NE(text.find(" Message:3*\r\n"), std::string::npos);
    EXPECT_NE(text.find(" StarryPattern:\r\n 000000 000000 000000 000000 000000 000000 \r\n"), std::string::npos);
    // The fixture's two scripts are written, the 30 empty slots left out.
    EXPECT_NE(text.find("\r\nScripts:2\r\n\r\nScript:0, 3, 0, 1, 2, 4, 5, 0, 0, 0\r\nCodeStart:\r\nWait 10\r\nStop\r\n"
                        "\r\nCodeEnd:\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nScripts:0\r\n\r\n}\r\n****************\r\n\r\n"), std::string::npos);
    // A '"' inside a text goes out as an apostrophe.
    EXPECT_NE(text.find(" Name:\"Rich 'one'\"\r\n"), std::string::npos);
    EXPECT_NE(text.find(" Message:0\r\n\"Hello X: there\"\r\n X:100\r\n Y:200\r\n"), std::string::npos);
    const std::string end = "*********************************************************\r\n"
                            "** Please do not add or change anything above this line**\r\n"
                            "*********************************************************\r\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(LevelTextTest, WordsRunTenToALine)
{
    cRLevelRecipe recipe;
    recipe.m_Width = 4;
    for (int k = 0; k < 12; k++)
        recipe.m_Solution.push_back(k % 2 ? "0dAaA0" : "0aAdA0");
    BuildSet("Castle", RLEVELSET_KIND_OWN, {recipe});
    std::string text = Written();
    std::string run = "    ";
    for (int k = 0; k < 10; k++)
        run += k % 2 ? "0dAaA0 " : "0aAdA0 ";
    EXPECT_NE(text.find(" Work:0\r\n" + run + "\r\n    0aAdA0 0dAaA0 \r\nScripts:0"), std::string::npos);
}

TEST_F(LevelTextTest, TheWriterRefusesAScriptThatWouldEndEarly)
{
    cRLevelRecipe recipe;
    recipe.m_Scripts = {{3, {}, "Wait 1\r\n  codeend:\r\nStop"}};
    BuildSet("Castle", RLEVELSET_KIND_OWN, {recipe});
    LogCapture log;
    EXPECT_EQ(Written(), "");
    EXPECT_NE(log.Text().find("Level 0, script 3 holds a line \"CodeEnd:\""), std::string::npos);
}

TEST_F(LevelTextTest, TwentyFourFullLevelsPublishWholeAndComeBack)
{
    cRLevelRecipe full;
    full.m_Width = full.m_Depth = RLEVELFILE_SIZE_MAX;
    for (int k = 0; k < 400; k++)
        full.m_Solution.push_back(k % 2 ? "0zZaA0" : "0aAzZ0");
    full.m_Scripts = {{1, {1, 1, 0, 0, 0, 0, 0, 0, 0}, std::string(4999, 'w')}};
    WriteText("Levels/_WCastle.txt", std::vector<cRLevelRecipe>(24, full));
    EXPECT_GT(std::filesystem::file_size("Levels/_WCastle.txt"), 50000u);
    // Too small a buffer gives no text at all rather than a cut one.
    std::vector<char> small(50000);
    LogCapture log;
    EXPECT_EQ(m_Set->WriteSetText(small.data(), uint32_t(small.size())), 0u);
    EXPECT_NE(log.Text().find("longer than 50000 bytes"), std::string::npos);

    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    ASSERT_EQ(m_Set->LoadedLevelCount(), 24);
    auto expected = FixtureLevel(full);
    ExpectSameLevel(*expected, m_Set->m_Slots[23]);
}

TEST_F(LevelTextTest, AFinalHomeLevelIsPublishedWhole)
{
    // Loading for play would take the Glimmets of levels not yet won off the final level.
    cRLevelRecipe final;
    final.m_Width = 4;
    final.m_Rows = {"balaW0bcaaW0bcaaW0bdaaW0"};
    BuildSet("Castle", RLEVELSET_KIND_OWN, {final});
    EXPECT_NE(Written().find(" Grid Data:\r\nbalaW0bcaaW0bcaaW0bdaaW0\r\n"), std::string::npos);
}

TEST_F(LevelTextTest, AShopOrbComesBackAsWritten)
{
    BuildSet("Castle", RLEVELSET_KIND_OWN, {RichLevel()});
    m_Set->m_Slots[0].m_ShopOrb = 5;
    std::string text = Written();
    EXPECT_NE(text.find(" ShopOrb:0x05\r\n"), std::string::npos);
    WriteRaw("Levels/_WCastle.txt", text);
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    EXPECT_EQ(m_Set->m_Slots[0].m_ShopOrb, 5);
}

// --- publishing ------------------------------------------------------------------------

TEST_F(LevelTextTest, PublishWritesTheFileAndMailsIt)
{
    BuildSet("Castle", RLEVELSET_KIND_DOWNLOADED, {RichLevel()});
    WriteRaw("Levels/_WCastle.qzt", std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()));
    ASSERT_TRUE(m_Set->FindSets());
    m_Set->LoadSet(m_Set->FindLevelSet("_WCastle"), false);

    LogCapture log;
    // A download's set name lacks the "_W" of its file: the stem finds it.
    ASSERT_TRUE(m_Set->Publish());
    EXPECT_NE(log.Text().find("Publish Level Set\n"), std::string::npos);
    std::string text = ReadRaw("Castle.txt");
    EXPECT_NE(text.find(" LevelSet Name:\"Castle\"\r\n"), std::string::npos);
    ASSERT_EQ(m_Host.m_Jobs.size(), 1u);
    const cRMailJob& job = m_Host.m_Jobs[0];
    EXPECT_STREQ(job.m_Subject, "Quandrelix 2 Level Set \"Castle\"");
    // The mail program takes LF lines; the published file keeps its CR LF.
    EXPECT_NE(strstr(job.m_Body, "Here is my fantastic new level set, \"Castle\".\n"), nullptr);
    EXPECT_EQ(strchr(job.m_Body, '\r'), nullptr);
    ASSERT_EQ(job.m_AttachmentCount, 1);
    EXPECT_EQ(std::filesystem::path(job.m_Attachments[0]), std::filesystem::current_path() / "Castle.txt");
}

TEST_F(LevelTextTest, ASetWhoseNameWouldLeaveTheFolderIsNotPublished)
{
    BuildSet("../Castle", RLEVELSET_KIND_OWN, {RichLevel()});
    WriteRaw("Levels/Castle.qzt", std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()));
    ASSERT_TRUE(m_Set->FindSets());
    m_Set->LoadSet(m_Set->FindLevelSet("Castle"), false);
    LogCapture log;
    EXPECT_FALSE(m_Set->Publish());
    EXPECT_NE(log.Text().find("Refused level set name : ../Castle"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("../Castle.txt"));
    EXPECT_TRUE(m_Host.m_Jobs.empty());
}

// The published text quotes the name: a set whose stored name holds a quote would come
// back from a download under another name.
TEST_F(LevelTextTest, ASetWhoseNameHoldsAQuoteIsNotPublished)
{
    BuildSet("a\"b", RLEVELSET_KIND_OWN, {RichLevel()});
    WriteRaw("Levels/Castle.qzt", std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()));
    ASSERT_TRUE(m_Set->FindSets());
    m_Set->LoadSet(m_Set->FindLevelSet("Castle"), false);
    LogCapture log;
    EXPECT_FALSE(m_Set->Publish());
    EXPECT_NE(log.Text().find("Refused level set name : a\"b"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("a\"b.txt"));
    EXPECT_FALSE(std::filesystem::exists("a'b.txt"));
    EXPECT_TRUE(m_Host.m_Jobs.empty());
}

TEST_F(LevelTextTest, ASetThatCannotBeFoundIsNotPublished)
{
    BuildSet("Castle", RLEVELSET_KIND_OWN, {RichLevel()});
    ASSERT_TRUE(m_Set->FindSets());
    m_Set->m_CurrentSet = 99;   // no such set
    LogCapture log;
    EXPECT_FALSE(m_Set->Publish());
    EXPECT_FALSE(std::filesystem::exists("Castle.txt"));
    EXPECT_TRUE(m_Host.m_Jobs.empty());
}

// --- importing -------------------------------------------------------------------------

TEST_F(LevelTextTest, PublishedAndImportedLevelsAreEqual)
{
    cRLevelRecipe second;
    second.m_Name = "Second";
    second.m_Width = 4;
    second.m_Depth = 3;
    WriteText("Levels/_WCastle.txt", {RichLevel(), second});
    memcpy(m_Set->m_Slots[0].m_StaryPattern, "\1\0\0\0\0\1\0\1", 8);
    auto first = std::make_unique<cRLevelFile>();
    first->CopyFrom(m_Set->m_Slots[0]);
    // The Starry pattern changed in the slot only: write the text again.
    WriteRaw("Levels/_WCastle.txt", Written());

    LogCapture log;
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    EXPECT_EQ(log.Text().find("LEVEL IMPORT ERROR"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("Levels/_WCastle.qzt"));
    EXPECT_STREQ(m_Set->GetFileStem(m_Set->m_CurrentSet), "_WCastle");
    EXPECT_EQ(Read16(m_Set->m_SetImage + RLEVELSET_HEADER_KIND), RLEVELSET_KIND_DOWNLOADED);
    ASSERT_EQ(m_Set->LoadedLevelCount(), 2);
    ExpectSameLevel(*first, m_Set->m_Slots[0]);
    ExpectSameLevel(*FixtureLevel(second), m_Set->m_Slots[1]);
    for (int level = 0; level < 2; level++)
    {
        EXPECT_TRUE(m_Set->m_Slots[level].m_Flags2 & RLEVELFILE_DOWNLOADED);
        EXPECT_TRUE(m_Set->m_Slots[level].m_LevelFlags & RLEVELFILE_OWN_GROUND);
    }

    // Publishing the import gives the text back as it was.
    std::string before = ReadRaw("Levels/_WCastle.txt");
    std::string again = Written();
    EXPECT_EQ(ReplaceAll(again, "Flags2:0x24", "Flags2:0x04"), ReplaceAll(before, "Flags:0x30", "Flags:0x31"));
}

TEST_F(LevelTextTest, ImportingTheSameTextTwiceIsRefusedTheSecondTime)
{
    WriteText("Levels/_WCastle.txt", {RichLevel()});
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    std::string stored = ReadRaw("Levels/_WCastle.qzt");
    // The loaded set stays as it was: the check comes before the image is touched.
    std::string image(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength());
    LogCapture log;
    EXPECT_FALSE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    std::string text = log.Text();
    EXPECT_NE(text.find("*** LEVEL IMPORT ERROR ***\n"), std::string::npos);
    EXPECT_NE(text.find("Levels/_WCastle.qzt, which already exists"), std::string::npos);
    EXPECT_EQ(ReadRaw("Levels/_WCastle.qzt"), stored);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()), image);
}

TEST_F(LevelTextTest, ADownloadTakesItsNameFromItsFile)
{
    WriteText("Levels/_WMoon.txt", {RichLevel()}, "Sun");
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WMoon.txt"));
    EXPECT_TRUE(std::filesystem::exists("Levels/_WMoon.qzt"));
    EXPECT_FALSE(std::filesystem::exists("Levels/_WSun.qzt"));
    EXPECT_EQ(m_Set->FindLevelSet("_WMoon"), m_Set->m_CurrentSet);
    EXPECT_STREQ(reinterpret_cast<char*>(m_Set->m_SetImage), "Moon");
    // Elsewhere the text's own name holds.
    WriteText("Other.txt", {RichLevel()}, "Sun");
    ASSERT_TRUE(m_Set->ImportLevelSetText("Other.txt"));
    EXPECT_TRUE(std::filesystem::exists("Levels/_WSun.qzt"));
}

TEST_F(LevelTextTest, LineFeedsAloneReadAsLineEnds)
{
    WriteText("Levels/_WCastle.txt", {RichLevel()});
    std::string text = ReadRaw("Levels/_WCastle.txt");
    std::string bare;
    for (char c : text)
        if (c != '\r')
            bare += c;
    WriteRaw("Levels/_WCastle.txt", bare);
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    EXPECT_STREQ(m_Set->m_Slots[0].m_Scripts[0].m_Text, "Wait 10\r\nStop\r\n");
    EXPECT_EQ(m_Set->m_Slots[0].Glimmet(2, 1), 2);
}

TEST_F(LevelTextTest, AMissingLevelBlockEndsTheImportWithTheLevelsSoFar)
{
    cRLevelRecipe a, b, c;
    a.m_Name = "A";
    b.m_Name = "B";
    c.m_Name = "C";
    WriteText("Levels/_WCastle.txt", {a, b, c});
    std::string text = ReadRaw("Levels/_WCastle.txt");
    // Level 1's block is renumbered 10: it does not stand for level 1.
    bool imported = true;
    std::string log = ImportError(Replace(text, " Level ID:1\r\n", " Level ID:10\r\n"), &imported);
    EXPECT_FALSE(imported);
    EXPECT_NE(log.find("level 1, \"Level ID:1\" missing"), std::string::npos);
    ASSERT_EQ(m_Set->LoadedLevelCount(), 3);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Name, "A");
    EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Level Name");
    EXPECT_STREQ(m_Set->m_Slots[2].m_Name, "Level Name");
    EXPECT_EQ(m_Set->m_Slots[2].m_SizeX, 8);
    // They stay in memory only: no half-blank set is written.
    EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.qzt"));
    EXPECT_FALSE(m_Set->SaveSet());
}

TEST_F(LevelTextTest, AnImportKilledAtAnyMomentLeavesNoSetOrAWholeOne)
{
    std::filesystem::copy_file(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt", "Levels/_WCastle.txt");
    // The import runs in a child that is killed the moment the set file shows.
    for (int round = 0; round < 5; round++)
    {
        SCOPED_TRACE(round);
        std::filesystem::remove("Levels/_WCastle.qzt");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(m_Set->ImportLevelSetText("Levels/_WCastle.txt") ? 0 : 1);
        int status = 0;
        for (;;)
        {
            if (std::filesystem::exists("Levels/_WCastle.qzt"))
            {
                kill(child, SIGKILL);
                break;
            }
            if (waitpid(child, &status, WNOHANG) == child)
            {
                child = 0;
                break;
            }
        }
        if (child)
            waitpid(child, &status, 0);
        if (!std::filesystem::exists("Levels/_WCastle.qzt"))
            continue;
        cRToolLevelSet loaded;
        ASSERT_TRUE(LoadSetFromPath(*loaded, "Levels/_WCastle.qzt", false));
        ASSERT_EQ(loaded->LoadedLevelCount(), 24);
        for (int level = 0; level < 24; level++)
            EXPECT_STRNE(loaded->m_Slots[level].m_Name, "Level Name") << level;
    }

    // A text that does not read gives back the set loaded before it.
    ASSERT_TRUE(m_Set->FindSets());
    ASSERT_TRUE(m_Set->LoadSet(0, false));
    const std::string before(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength());
    std::string text = ReadRaw("Levels/_WCastle.txt");
    const size_t twelve = text.find(" Level ID:12");
    ASSERT_NE(twelve, std::string::npos);
    WriteRaw("Levels/_WCastle.txt", text.substr(0, twelve));
    std::filesystem::remove("Levels/_WCastle.qzt");
    EXPECT_FALSE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.qzt"));
    EXPECT_EQ(m_Set->m_CurrentSet, 0);
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()) == before);
}

TEST_F(LevelTextTest, HostileTextsAreRefusedNamingTheLevelAndKey)
{
    WriteText("good.txt", {RichLevel()});
    const std::string good = ReadRaw("good.txt");
    struct Case
    {
        const char* what;
        std::string text;
        const char* said;     // in the log
        bool inLevel;         // the fault lies in a level's block
    };
    std::string longName(32, 'n');
    std::string longMessage(1024, 'm');
    std::string longScript(5000, 's');
    const Case cases[] = {
        {"not a set", "Some other text\r\n", "is not a level set text", false},
        {"a byte past ASCII", Replace(good, "Castle", "Cast\xe9"), "holds a byte no text has", false},
        {"a zero byte", Replace(good, "Castle", std::string("Ca\0le", 5)), "holds a byte no text has", false},
        {"too many levels", Replace(good, "Number of Levels:1", "Number of Levels:25"), "is 25, not 0 to 24", false},
        {"negative levels", Replace(good, "Number of Levels:1", "Number of Levels:-1"), "is -1, not 0 to 24", false},
        {"info too long", Replace(good, "Info:\"\"", "Info:\"" + std::string(220, 'i') + "\""),
         "set header, \"LevelSet Info:\" is 220 characters long", false},
        {"too wide", Replace(good, "Width:3", "Width:27"), "level 0, \"Width:\" is 27, not 1 to 26", true},
        {"no depth", Replace(good, "Depth:2", "Depth:0"), "level 0, \"Depth:\" is 0", true},
        {"a huge width", Replace(good, "Width:3", "Width:99999999999999"), "\"Width:\" is 2147483647", true},
        {"a world out of range", Replace(good, "World:0", "World:15"), "\"World:\" is 15, not 0 to 14", true},
        {"a tile out of range", Replace(good, "baaaW2", "zaaaW2"), "\"Grid Data:\" square (2, 0) \"zaaaW2\"", true},
        {"a Glimmet out of range", Replace(good, "baaaW2", "b{aaW2"), "holds a code out of range", true},
        {"a home out of range", Replace(good, "baaaW2", "bazaW2"), "holds a code out of range", true},
        {"an edge out of range", Replace(good, "baaaW2", "baajW2"), "holds a code out of range", true},
        {"a marker out of range", Replace(good, "baaaW2", "baaaZ2"), "holds a code out of range", true},
        {"a height out of range", Replace(good, "baaaW2", "baaaW6"), "holds a code out of range", true},
        {"a row cut short", Replace(good, "baaaW2baabW0bcagW5", "baaaW2"), "\"Grid Data:\" has no square", true},
        {"a level name too long", Replace(good, "Rich 'one'", longName), "\"Name:\" is 32 characters long", true},
        {"a message too long", Replace(good, "Hello X: there", longMessage),
         "\"Message:0\" is 1024 characters long", true},
        {"a camera number missing", Replace(good, "    0.000000 12.794702", "    12.794702"),
         "\"Camera:\" holds 15 numbers", true},
        {"a camera number of no value", Replace(good, "12.794702", "1e999"), "\"Camera:\" holds 13 numbers", true},
        {"too many actions", Replace(good, "Actions:2", "Actions:5001"), "\"Actions:\" is 5001", true},
        {"fewer words than actions", Replace(good, "Actions:2", "Actions:3"), "holds 2 words, not 3", true},
        {"a word off the grid", Replace(good, "0aAcB0", "0aAdB0"), "word 0 \"0aAdB0\" leaves the grid", true},
        {"work out of range", Replace(good, "Work:5", "Work:16384"), "\"Work:\" is 16384", true},
        {"too many scripts", Replace(good, "Scripts:2", "Scripts:33"), "\"Scripts:\" is 33", true},
        {"a script slot out of range", Replace(good, "Script:7,", "Script:32,"), "slot 32 is not 0 to 31", true},
        {"a script value out of range", Replace(good, "Script:0, 3,", "Script:0, 254,"), "value 0 is 254", true},
        {"a script value missing", Replace(good, "Script:0, 3, 0,", "Script:0, 3 0,"), "slot 0 has 8 values", true},
        {"a script too long", Replace(good, "Wait 10\r\nStop\r\n", longScript), "script 0 is 5000 characters", true},
        {"a script without its end", Replace(Replace(good, "CodeEnd:", "CodeEnt:"), "CodeEnd:", "CodeEnt:"),
         "\"CodeEnd:\" missing after script 0", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool imported = true;
        std::string log = ImportError(c.text, &imported);
        EXPECT_FALSE(imported);
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        // A text that did not read leaves no set behind, so the download fetches it again.
        EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.qzt"));
        if (c.inLevel)
        {
            EXPECT_NE(log.find("*** LEVEL IMPORT ERROR ***"), std::string::npos);
        }
    }
}

TEST_F(LevelTextTest, SetNamesStayPlainNames)
{
    WriteText("good.txt", {RichLevel()});
    const std::string good = ReadRaw("good.txt");
    for (const char* name : {"../Up", "A/B", "A\\B", "C:Drive", "", "..", "01234567890123456789012345678901"})
    {
        SCOPED_TRACE(name);
        WriteRaw("named.txt", Replace(good, "\"Castle\"", std::string("\"") + name + "\""));
        LogCapture log;
        EXPECT_FALSE(m_Set->ImportLevelSetText("named.txt"));
        std::string text = log.Text();
        EXPECT_TRUE(text.find("Refused") != std::string::npos || text.find("characters long") != std::string::npos)
            << text;
    }
    for (const std::string& entry : Tree())
        EXPECT_TRUE(entry.rfind("Levels", 0) == 0 || entry == "good.txt" || entry == "named.txt") << entry;
    EXPECT_FALSE(std::filesystem::exists("Up.qzt"));
}

TEST_F(LevelTextTest, KeysInsideTextsDoNotSteerTheReading)
{
    // The rich level's messages hold "X:", "Solution:" and "Level ID:2"; its script a
    // line " Level ID:1". A second level follows.
    cRLevelRecipe second;
    second.m_Name = "Second";
    WriteText("Levels/_WCastle.txt", {RichLevel(), second});
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    EXPECT_EQ(m_Set->m_Slots[0].m_Messages[0].m_X, 100.0f);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Messages[1].m_Text, "Solution:'No' Level ID:2");
    EXPECT_EQ(m_Set->m_Slots[0].m_SolutionFlag, 1);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Scripts[7].m_Text, "Line one\r\n Level ID:1\r\nLast");
    EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Second");
}

TEST_F(LevelTextTest, AMissingKeyReadsAsZeroAndIsReported)
{
    WriteText("Levels/_WCastle.txt", {RichLevel()});
    bool imported = true;
    std::string log = ImportError(Replace(ReadRaw("Levels/_WCastle.txt"), " Difficulty:0\r\n", ""), &imported);
    EXPECT_FALSE(imported);
    EXPECT_NE(log.find("level 0, \"Difficulty:\" missing"), std::string::npos);
    EXPECT_EQ(m_Set->m_Slots[0].m_Difficulty, 0);
    EXPECT_EQ(m_Set->m_Slots[0].m_TenticleType, 1);
    EXPECT_EQ(m_Set->m_Slots[0].Glimmet(2, 1), 2);
}

TEST_F(LevelTextTest, TheBuiltInBuildIsTheGamesImport)
{
    WriteText("Levels/_WCastle.txt", {RichLevel(), RichLevel()}, "_4");
    std::filesystem::copy_file("Levels/_WCastle.txt", "_4.txt");
    ASSERT_TRUE(m_Set->BuildBuiltinSet("_4.txt"));
    WriteRaw("built.qzt", std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()));
    ASSERT_TRUE(m_Set->ImportLevelSetText("Levels/_WCastle.txt"));
    std::string imported = ReadRaw("Levels/_WCastle.qzt"), built = ReadRaw("built.qzt");
    ASSERT_EQ(imported.size(), built.size());
    const uint8_t* a = reinterpret_cast<const uint8_t*>(built.data());
    const uint8_t* b = reinterpret_cast<const uint8_t*>(imported.data());
    EXPECT_STREQ(reinterpret_cast<const char*>(a), "_4");
    EXPECT_EQ(Read16(a + RLEVELSET_HEADER_KIND), RLEVELSET_KIND_BUILTIN);
    EXPECT_EQ(0, memcmp(a + RLEVELSET_HEADER_BACKDROP, b + RLEVELSET_HEADER_BACKDROP,
                        RLEVELSET_HEADER_SIZE - RLEVELSET_HEADER_BACKDROP));
    for (int level = 0; level < 2; level++)
    {
        int32_t offset = RLEVELSET_HEADER_SIZE + Read32(a + RLEVELSET_HEADER_OFFSETS + 4 * level);
        int32_t length = Read32(a + RLEVELSET_HEADER_LENGTHS + 4 * level);
        std::string mine(built.substr(size_t(offset), size_t(length)));
        std::string theirs(imported.substr(size_t(offset), size_t(length)));
        EXPECT_EQ(uint8_t(mine[70]), uint8_t(theirs[70]) & ~RLEVELFILE_DOWNLOADED);
        mine[70] = theirs[70];
        EXPECT_EQ(mine, theirs);
    }
    // A text that does not read is refused, and nothing reaches the disk.
    WriteRaw("_5.txt", Replace(ReadRaw("_4.txt"), "Width:3", "Width:30"));
    std::vector<std::string> before = Tree();
    EXPECT_FALSE(m_Set->BuildBuiltinSet("_5.txt"));
    EXPECT_EQ(Tree(), before);
}

// --- the clipboard and the sort -------------------------------------------------------

TEST_F(LevelTextTest, InsertingBeforeLevelZeroShiftsEveryOffset)
{
    std::vector<cRLevelRecipe> recipes(23);
    for (int level = 0; level < 23; level++)
        recipes[level].m_Name = "Level " + std::to_string(level);
    BuildSet("Castle", RLEVELSET_KIND_OWN, recipes);
    std::vector<int32_t> before;
    for (int level = 0; level < 23; level++)
        before.push_back(Read32(m_Set->m_SetImage + RLEVELSET_HEADER_OFFSETS + 4 * level));
    m_Set->CopyLevelToClipboard(5);
    int32_t inserted = m_Set->m_Clipboard.m_EncodedLength;
    m_Set->InsertClipboardLevel(0);
    ASSERT_EQ(m_Set->LoadedLevelCount(), 24);
    for (int level = 0; level < 23; level++)
        EXPECT_EQ(Read32(m_Set->m_SetImage + RLEVELSET_HEADER_OFFSETS + 4 * (level + 1)), before[level] + inserted);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Name, "Level 5");
    EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Level 0");
    // The image still decodes level by level.
    auto record = NewLevel();
    uint32_t length = 0;
    const uint8_t* stream = m_Set->LevelStream(6, &length);
    ASSERT_TRUE(record->DecodeBytes(stream, length));
    EXPECT_STREQ(record->m_Name, "Level 5");
    uint32_t size = m_Set->ImageLength();
    m_Set->InsertClipboardLevel(3);
    EXPECT_EQ(m_Set->LoadedLevelCount(), 24);
    EXPECT_EQ(m_Set->ImageLength(), size);

    // Deleting closes the gap again.
    m_Set->DeleteLevel(0);
    ASSERT_EQ(m_Set->LoadedLevelCount(), 23);
    for (int level = 0; level < 23; level++)
        EXPECT_EQ(Read32(m_Set->m_SetImage + RLEVELSET_HEADER_OFFSETS + 4 * level), before[level]);
    EXPECT_STREQ(m_Set->m_Slots[22].m_Name, "Level 22");
    EXPECT_EQ(m_Set->m_Slots[22].m_LevelID, 22);
}

// Wherever a stream lands in a slot, its first byte names that slot: a stream that still
// named its old one would send a picture rebuilt on the next load into the wrong level.
TEST_F(LevelTextTest, AStreamPlacedInASlotNamesThatSlot)
{
    struct Case
    {
        const char* what;
        void (*edit)(cRLevelSet& set);
    };
    const Case cases[] = {
        {"an insert before the first level",
         [](cRLevelSet& set)
         {
             set.CopyLevelToClipboard(2);
             set.InsertClipboardLevel(0);
         }},
        {"a delete of the first level", [](cRLevelSet& set) { set.DeleteLevel(0); }},
        {"the sort", [](cRLevelSet& set) { set.SortByDifficulty(); }},
    };
    const int difficulties[] = {3, 1, 2, 4};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<cRLevelRecipe> recipes(4);
        for (size_t level = 0; level < recipes.size(); level++)
            recipes[level].m_Name = "Level " + std::to_string(level);
        BuildSet("Castle", RLEVELSET_KIND_OWN, recipes);
        for (int level = 0; level < 4; level++)
        {
            m_Set->m_Slots[level].m_Difficulty = difficulties[level];
            m_Set->m_Slots[level].m_LevelID = level;
            ASSERT_TRUE(m_Set->m_Slots[level].Encode());
        }
        WriteRaw("Levels/Castle.qzt", std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()));
        ASSERT_TRUE(m_Set->FindSets());
        ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet("Castle"), false));
        c.edit(*m_Set);
        ASSERT_GT(m_Set->LoadedLevelCount(), 2);
        for (int level = 0; level < m_Set->LoadedLevelCount(); level++)
        {
            uint32_t length = 0;
            const uint8_t* stream = m_Set->LevelStream(level, &length);
            ASSERT_NE(stream, nullptr) << level;
            EXPECT_EQ(stream[0], level) << m_Set->m_Slots[level].m_Name;
        }
        std::filesystem::remove("Levels/Castle.qzt");
    }
}

// The set reaches the game for the borders the manager screens kill, and an emptied record
// tells the dimmer to fade out.
TEST_F(LevelTextTest, KillingTheBordersAndEmptyingARecordReachTheGame)
{
    ASSERT_EQ(gLevelSets, &*m_Set);
    m_Set->KillAllBorders();
    EXPECT_EQ(m_Host.m_Kills, 1);
    EXPECT_EQ(m_Host.m_DimmerFades, 0);
    NewLevel()->Reset();
    EXPECT_EQ(m_Host.m_DimmerFades, 1);
}

TEST_F(LevelTextTest, AppendCarriesALevelToAnotherSet)
{
    BuildSet("Castle", RLEVELSET_KIND_OWN, {RichLevel()});
    m_Set->CopyLevelToClipboard(0);
    cRLevelRecipe other;
    other.m_Name = "Other";
    BuildSet("Moon", RLEVELSET_KIND_OWN, {other});
    m_Set->AppendClipboardLevel();
    ASSERT_EQ(m_Set->LoadedLevelCount(), 2);
    EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Rich \"one\"");
    EXPECT_EQ(m_Host.m_Rebuilds, 1);
    auto record = NewLevel();
    uint32_t length = 0;
    const uint8_t* stream = m_Set->LevelStream(1, &length);
    ASSERT_TRUE(record->DecodeBytes(stream, length));
    EXPECT_STREQ(record->m_Name, "Rich \"one\"");
}

TEST_F(LevelTextTest, SortingByDifficultyLeavesDifficultyZeroInPlace)
{
    struct Case
    {
        std::vector<int> difficulties, sorted;
    };
    const Case cases[] = {
        {{3, 0, 1, 2}, {1, 0, 2, 3}},
        {{2, 1}, {1, 2}},
        {{0, 3, 2}, {0, 2, 3}},
        {{1, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<cRLevelRecipe> recipes(c.difficulties.size());
        for (size_t level = 0; level < recipes.size(); level++)
            recipes[level].m_Name = "D" + std::to_string(c.difficulties[level]);
        BuildSet("Castle", RLEVELSET_KIND_OWN, recipes);
        for (size_t level = 0; level < recipes.size(); level++)
        {
            m_Set->m_Slots[level].m_Difficulty = c.difficulties[level];
            m_Set->m_Slots[level].m_LevelID = int(level);
            ASSERT_TRUE(m_Set->m_Slots[level].Encode());
        }
        WriteRaw("Levels/Castle.qzt", std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()));
        ASSERT_TRUE(m_Set->FindSets());
        m_Set->LoadSet(m_Set->FindLevelSet("Castle"), false);
        m_Set->CopyLevelToClipboard(0);
        m_Host.m_Sounds.clear();
        m_Set->SortByDifficulty();
        std::vector<int> sorted;
        for (int level = 0; level < m_Set->LoadedLevelCount(); level++)
            sorted.push_back(m_Set->m_Slots[level].m_Difficulty);
        EXPECT_EQ(sorted, c.sorted);
        // The clipboard comes back as it was, the set on the disk is sorted.
        EXPECT_STREQ(m_Set->m_Clipboard.m_Level.m_Name, ("D" + std::to_string(c.difficulties[0])).c_str());
        ASSERT_FALSE(m_Host.m_Sounds.empty());
        EXPECT_EQ(m_Host.m_Sounds.back(), 8);
        std::filesystem::remove("Levels/Castle.qzt");
    }
}
