// The level script parser: text to instructions, arguments, text variables, the keyword
// lookups and the bounds on what a hostile script can make it write.

#include "play/RScriptEngine.h"
#include "shell/Config.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{

// Every test gets a new engine and a known player. The table tests feed script text to Parse and
// read the instruction array and the log back, while the narrower tests call the text expander,
// the keyword lookups and the argument readers on their own.
class ScriptParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gConfig is global and outlives a test. Tests change the name and character of player 2,
        // so the defaults are put back both here and in TearDown.
        SetConfigDefaults(&gConfig);
        gConfig.m_CurrentPlayer = 2;
        // The name is what %s expands to and the star points are what %i expands to, so "%i stars"
        // must come out as "42 stars".
        strcpy(gConfig.m_Players[2].m_Name, "Tester");
        gConfig.m_Players[2].m_StarPoints = 42;
        gConfig.m_Players[2].m_Character = 0;
        m_Engine = std::make_unique<cRScriptEngine>();
        // The parser quotes this number in its messages, which is why the expected log texts read
        // "Script:5" and "Error in Script 5".
        m_Engine->m_ScriptNumber = 5;
    }
    void TearDown() override { SetConfigDefaults(&gConfig); }

    // ExpandText rewrites the buffer in place and may lengthen it, so it works on a local copy and
    // is told the full size. The unexpanded text must fit in 256 bytes with its terminator,
    // because strcpy does not check.
    std::string Expand(const char* text)
    {
        char buffer[256];
        strcpy(buffer, text);
        m_Engine->ExpandText(buffer, sizeof(buffer));
        return buffer;
    }

    std::unique_ptr<cRScriptEngine> m_Engine;
};

struct cExpected
{
    int m_Id;
    int m_Int1;
    int m_Int2;
    float m_Float;
    const char* m_Text;
    int m_NoWait;
    int m_Line;
};

struct cParseCase
{
    const char* m_Name;
    const char* m_Script;
    std::vector<cExpected> m_Commands;   // between the Start and the closing Stop
    const char* m_Error;                 // what the log must hold, or null for no error
};

const cParseCase gParseCases[] = {
    {"empty text", "", {}, nullptr},
    {"float, any letter case, blanks in the keyword", "w A i T (0.5);\r\n", {{3, 0, 0, 0.5f, "", 0, 1}}, nullptr},
    {"object codes and the no-wait mark", "*LookAt(_G,_S);\r\n", {{5, 250, 249, 0, "", 1, 1}}, nullptr},
    {"missing integer read from a later line", "Move(_G,);\r\nWait(1);\r\n",
     {{4, 250, 1, 0, "", 0, 2}}, "Missing Integer Parameter\nCommand:Move\nScript:5\nLine:1"},
    {"missing integer at the end of the text", "Move(_G,);", {{4, 250, 0, 0, "", 0, 0}}, nullptr},
    {"player name and a line break in a quoted text", "Say(_G,\"Hi %s\r\nthere\");\r\n",
     {{7, 250, 0, 0, "Hi Tester>there", 0, 2}}, nullptr},
    {"comment and empty line", "/ comment\r\n\r\nStop();\r\n", {{2, 0, 0, 0, "", 0, 3}}, nullptr},
    {"a blank before '/' is no comment", " /Stop();\r\n", {}, "Unknown Command\nCommand: /Stop\nScript:5\nLine:1"},
    {"line-end command then Stop", "Move(1,2)\r\nStop();\r\n", {{4, 1, 2, 0, "", 0, 1}, {2, 0, 0, 0, "", 0, 2}},
     nullptr},
    {"Goto without ';' swallows the next line", "Goto(\"here\")\r\nWait(1);\r\n", {{33, 0, 0, 0, "here", 0, 2}},
     nullptr},
    {"unknown keyword", "PersistOn();\r\n", {}, "Unknown Command\nCommand: PersistOn\nScript:5\nLine:1"},
    {"unknown keyword names its own line", "Stop();\r\n\r\nPersistOn();\r\nHop(1)\r\n",
     {{2, 0, 0, 0, "", 0, 1}, {28, 1, 0, 0, "", 0, 4}}, "Command: PersistOn\nScript:5\nLine:3"},
    {"'_' with no code letter", "Kill(_Q);\r\n", {{34, 0, 0, 0, "", 0, 1}}, nullptr},
    {"'+' with no direction", "Kill(+5);\r\n", {{34, 5, 0, 0, "", 0, 1}}, nullptr},
    {"negative integer", "Kill(-12);\r\n", {{34, -12, 0, 0, "", 0, 1}}, nullptr},
    {"direction and Starry code", "Move(_*,+U)\r\n", {{4, 236, 245, 0, "", 0, 1}}, nullptr},
    {"two integers and a float", "Shoot1(1,2,0.75)\r\n", {{27, 1, 2, 0.75f, "", 0, 1}}, nullptr},
    {"negative float", "Happy(_G,-0.5)\r\n", {{25, 250, 0, -0.5f, "", 0, 1}}, nullptr},
    {"integers and a text", "GlobalEqual(3,4,\"lbl\");\r\n", {{17, 3, 4, 0, "lbl", 0, 1}}, nullptr},
    {"';' inside quotes", "Message(\"a;b\");\r\n", {{11, 0, 0, 0, "a;b", 0, 1}}, nullptr},
    {"a later text replaces an earlier one", "Label(\"a\" \"b\");\r\n", {{18, 0, 0, 0, "b", 0, 1}}, nullptr},
    {"no ';' before the end drops the command", "Label(\"x\")", {}, nullptr},
    {"an open quote drops the command", "Message(\"open);\r\n", {}, nullptr},
    {"the rest of a ';' line is skipped", "Stop(); Wait(1);\r\nHop(2)\r\n",
     {{2, 0, 0, 0, "", 0, 1}, {28, 2, 0, 0, "", 0, 2}}, nullptr},
    {"keyword ended by '.' and '['", "Hop.3\r\nEek[4\r\n", {{28, 3, 0, 0, "", 0, 1}, {44, 4, 0, 0, "", 0, 2}},
     nullptr},
    {"custom ground", "CustomGround(\"Moss.tga\");\r\n", {{47, 0, 0, 0, "Moss.tga", 0, 1}}, nullptr},
};

TEST_F(ScriptParserTest, TextBecomesInstructions)
{
    // One engine parses all the cases in turn, so a Parse that did not start afresh would show up
    // as a wrong count or as stale arguments in the next case.
    for (const cParseCase& test : gParseCases)
    {
        SCOPED_TRACE(test.m_Name);
        LogCapture log;
        m_Engine->Parse(test.m_Script);
        // The 2 stands for the Start and the closing Stop that Parse adds itself, so an empty text
        // still gives two instructions. It has to be an ASSERT, because the loop below indexes by
        // the expected size.
        ASSERT_EQ(m_Engine->m_Count, (int)test.m_Commands.size() + 2);
        EXPECT_EQ(m_Engine->m_Instructions[0].m_Id, RSCRIPT_START);
        EXPECT_EQ(m_Engine->m_Instructions[0].m_Line, 0);
        const cRScriptInstruction& last = m_Engine->m_Instructions[m_Engine->m_Count - 1];
        EXPECT_EQ(last.m_Id, RSCRIPT_STOP);
        EXPECT_EQ(last.m_Line, 0);
        for (size_t i = 0; i < test.m_Commands.size(); i++)
        {
            const cExpected& expected = test.m_Commands[i];
            // Index 0 holds the Start, so the first command of the script is at 1.
            const cRScriptInstruction& got = m_Engine->m_Instructions[i + 1];
            SCOPED_TRACE(i);
            EXPECT_EQ(got.m_Id, expected.m_Id);
            EXPECT_EQ(got.m_Int1, expected.m_Int1);
            EXPECT_EQ(got.m_Int2, expected.m_Int2);
            EXPECT_FLOAT_EQ(got.m_Float, expected.m_Float);
            EXPECT_STREQ(got.m_Text, expected.m_Text);
            EXPECT_EQ(got.m_NoWait, expected.m_NoWait);
            EXPECT_EQ(got.m_Line, expected.m_Line);
        }
        std::string text = log.Text();
        if (test.m_Error)
        {
            // Only a part of the log is compared, so a case can name just the lines that matter to
            // it.
            EXPECT_NE(text.find(test.m_Error), std::string::npos) << text;
            EXPECT_NE(text.find("Error in Script 5"), std::string::npos) << text;
            EXPECT_EQ(m_Engine->m_StopAfter, 1);
        }
        else
            EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
        // The engine is shared, so the flag is cleared here. Otherwise the 1 left by one faulty
        // script would satisfy the check of the next one.
        m_Engine->m_StopAfter = 0;
    }
}

// The same script with LF line ends parses like its CR LF twin, lines included.
TEST_F(ScriptParserTest, LineFeedOnlyScriptParsesLikeItsTwin)
{
    // By line: 1 comment, 2 empty, 3 Move, 4 and 5 the Say with a break in its text, 6 Hop, 7 Goto
    // without ';', which swallows the Wait on 8, and 9 Stop. With the added Start and Stop that
    // makes the 7 instructions expected below.
    const char* crlf = "/ intro\r\n\r\nMove(_G,3)\r\nSay(_G,\"one\r\ntwo\");\r\n*Hop(_G)\r\nGoto(\"x\")\r\nWait(1);\r\nStop();\r\n";
    std::string lf = crlf;
    // Erasing one character at the found place removes the CR and leaves the LF, so the number of
    // lines stays the same.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);

    auto twin = std::make_unique<cRScriptEngine>();
    m_Engine->Parse(crlf);
    twin->Parse(lf.c_str());
    ASSERT_EQ(m_Engine->m_Count, 7);
    ASSERT_EQ(twin->m_Count, m_Engine->m_Count);
    for (int i = 0; i < m_Engine->m_Count; i++)
    {
        SCOPED_TRACE(i);
        const cRScriptInstruction& a = m_Engine->m_Instructions[i];
        const cRScriptInstruction& b = twin->m_Instructions[i];
        EXPECT_EQ(a.m_Id, b.m_Id);
        EXPECT_EQ(a.m_Int1, b.m_Int1);
        EXPECT_EQ(a.m_Int2, b.m_Int2);
        EXPECT_STREQ(a.m_Text, b.m_Text);
        EXPECT_EQ(a.m_NoWait, b.m_NoWait);
        EXPECT_EQ(a.m_Line, b.m_Line);
    }
    // A break inside quotes becomes a single '>' whether it was written with one character or two.
    EXPECT_STREQ(twin->m_Instructions[2].m_Text, "one>two");
    EXPECT_EQ(twin->m_Instructions[5].m_Id, RSCRIPT_STOP);
    // Nine lines, not more or fewer, shows that comments, empty lines, quoted breaks and swallowed
    // lines are all counted.
    EXPECT_EQ(twin->m_Instructions[5].m_Line, 9);
}

// A line end met while looking for an integer is one error, however it is written.
TEST_F(ScriptParserTest, MissingIntegerOnceForEveryLineEndForm)
{
    // The same script with CR LF, LF alone and CR alone. A parser that took CR LF for two line
    // ends would report the missing integer twice.
    for (const char* script : {"Move(_G,)\r\n5\r\n", "Move(_G,)\n5\n", "Move(_G,)\r5\r"})
    {
        LogCapture log;
        m_Engine->Parse(script);
        std::string text = log.Text();
        size_t first = text.find("Missing Integer Parameter");
        ASSERT_NE(first, std::string::npos) << script;
        // The search starts one character behind the first hit, so it finds only a second message.
        EXPECT_EQ(text.find("Missing Integer Parameter", first + 1), std::string::npos) << script;
        EXPECT_NE(text.find("Line:1"), std::string::npos) << text;
        // The error does not end the parsing: the 5 from the next line still becomes the second
        // argument.
        EXPECT_EQ(m_Engine->m_Instructions[1].m_Int2, 5);
    }
}

TEST_F(ScriptParserTest, TextVariablesForBothCharacters)
{
    // The two result columns are for the character being played, and the names and pronouns are
    // those of the other one: playing Deraz, %g gives Verezu and %p gives she. A capital letter
    // asks for a capitalised word, and %G for the whole name in capitals. A '%' before an unknown
    // letter, or at the end of the text, vanishes by itself, so 100%x becomes 100x. CR, LF and CR
    // LF each become one '>'.
    struct
    {
        const char* m_Text;
        const char* m_Deraz;
        const char* m_Verezu;
    } cases[] = {
        {"%g", "Verezu", "Deraz"}, {"%G", "VEREZU", "DERAZ"}, {"%p", "she", "he"},       {"%P", "She", "He"},
        {"%h", "him", "her"},      {"%H", "Him", "Her"},      {"%j", "her", "him"},      {"%J", "Her", "Him"},
        {"%d", "goddess", "god"},  {"%D", "Goddess", "God"},  {"%k", "her", "his"},      {"%K", "Her", "His"},
        {"%s!", "Tester!", "Tester!"}, {"%i stars", "42 stars", "42 stars"},
        {"100%x", "100x", "100x"}, {"end%", "end", "end"},   {"a\rb\nc\r\nd", "a>b>c>d", "a>b>c>d"},
    };
    // Character 0 is compared with the m_Deraz column and 1 with the m_Verezu column.
    for (int character = 0; character < 2; character++)
    {
        gConfig.m_Players[2].m_Character = character;
        for (const auto& test : cases)
            EXPECT_EQ(Expand(test.m_Text), character ? test.m_Verezu : test.m_Deraz) << test.m_Text;
    }
}

TEST_F(ScriptParserTest, KeywordLookups)
{
    // FindCommandInText accepts a keyword contained in a longer word, so it finds Start in
    // ColourStart and Shoot in PowerShoot. FindCommand, below, compares the whole word and tells
    // them apart. Both ignore letter case.
    EXPECT_EQ(m_Engine->FindCommandInText("ColourStart", false), RSCRIPT_START);
    EXPECT_EQ(m_Engine->FindCommandInText("PowerShoot", false), RSCRIPT_SHOOT);
    // Leading blanks and the arguments behind the keyword do not matter, and Move1 must win
    // although the text also contains Move.
    EXPECT_EQ(m_Engine->FindCommandInText("  move1(_G,3)", false), RSCRIPT_MOVE1);
    // An empty text gives 0 without counting as an error, even with the second argument true. The
    // m_StopAfter check below relies on that.
    EXPECT_EQ(m_Engine->FindCommandInText("", true), 0);
    EXPECT_EQ(m_Engine->FindCommand("colourstart", false), RSCRIPT_COLOUR_START);
    EXPECT_EQ(m_Engine->FindCommand("POWERSHOOT", false), RSCRIPT_POWER_SHOOT);
    EXPECT_STREQ(m_Engine->CommandName(RSCRIPT_CUSTOM_GROUND), "CustomGround");
    EXPECT_EQ(m_Engine->m_StopAfter, 0);

    LogCapture log;
    EXPECT_EQ(m_Engine->FindCommandInText("nothing here", true), 0);
    // No keyword has the id 22, so the lookup falls back to a fixed text instead of a null
    // pointer.
    EXPECT_STREQ(m_Engine->CommandName(22), "Unknown Command");
    std::string text = log.Text();
    EXPECT_NE(text.find("Command: nothing here"), std::string::npos) << text;
    EXPECT_NE(text.find("Script Error: Unknown Command\nScript:5"), std::string::npos) << text;

    // The help texts are indexed by instruction id, and entry 0 serves for an unknown one. Move1
    // and Shoot1 show the same help as their plain forms.
    EXPECT_STREQ(gScriptHelp[0], "Unknown");
    EXPECT_STREQ(gScriptHelp[RSCRIPT_MOVE1], gScriptHelp[RSCRIPT_MOVE]);
    EXPECT_STREQ(gScriptHelp[RSCRIPT_SHOOT1], gScriptHelp[RSCRIPT_SHOOT]);
    int keywords = 0;
    // The table has no stored length: an entry with id 0 ends it and is not counted.
    for (const cRScriptKeyword* entry = gScriptKeywords; entry->m_Id; entry++)
        keywords++;
    // Adding or removing a keyword changes this number.
    EXPECT_EQ(keywords, 45);
}

TEST_F(ScriptParserTest, HostileTextsStayBounded)
{
    // Longer than the parser's keyword buffer, so the name has to be cut while it is read.
    std::string keyword(300, 'K');
    {
        LogCapture log;
        m_Engine->Parse((keyword + "(1);\r\nHop(1)\r\n").c_str());
        // Start, Hop and Stop: the unknown command leaves no instruction, and the line after it is
        // parsed as usual.
        EXPECT_EQ(m_Engine->m_Count, 3);
        EXPECT_EQ(m_Engine->m_Instructions[1].m_Id, RSCRIPT_HOP);
        // The line break in the search text matters, since it proves that the name ends after
        // RSCRIPT_KEYWORD_SIZE - 1 characters.
        EXPECT_NE(log.Text().find("Command: " + keyword.substr(0, RSCRIPT_KEYWORD_SIZE - 1) + "\n"), std::string::npos);
    }

    // A name of 31 characters makes each two-character %s grow more than fifteenfold. The 2,499
    // whole variables below would fill 77,469 characters.
    strcpy(gConfig.m_Players[2].m_Name, "ThirtyOneCharactersOfPlayerName");
    std::string variables;
    while (variables.size() < 4999)
        variables += "%s";
    // The odd length cuts the last variable in half, so the text also ends in a lone '%'.
    variables.resize(4999);
    m_Engine->Parse(("Say(_G,\"" + variables + "\");").c_str());
    ASSERT_EQ(m_Engine->m_Count, 3);
    // The text is cut so that its terminator still fits, and the check after it shows that the
    // beginning is what survives.
    EXPECT_EQ(strlen(m_Engine->m_Instructions[1].m_Text), (size_t)RSCRIPT_TEXT_SIZE - 1);
    EXPECT_EQ(strncmp(m_Engine->m_Instructions[1].m_Text, "ThirtyOne", 9), 0);

    // Far more commands than the array holds: the last entry stays for the closing Stop.
    std::string many;
    for (int i = 0; i < RSCRIPT_INSTRUCTION_MAX + 50; i++)
        many += "Hop(1)\n";
    LogCapture log;
    m_Engine->Parse(many.c_str());
    // The count includes the Start and the closing Stop, so two entries fewer than the maximum are
    // left for Hop commands.
    EXPECT_EQ(m_Engine->m_Count, RSCRIPT_INSTRUCTION_MAX);
    EXPECT_EQ(m_Engine->m_Instructions[RSCRIPT_INSTRUCTION_MAX - 1].m_Id, RSCRIPT_STOP);
    EXPECT_NE(log.Text().find("Run out of Script Instructions"), std::string::npos);
}

// Both readers take the text pointer by reference and move it past what they used. That lets Parse
// call them one after the other for the arguments of a command.
TEST_F(ScriptParserTest, ArgumentReaders)
{
    struct
    {
        const char* m_Text;
        int m_Value;
        // How far the pointer must have moved. For "_Q" only the '_' is used, so the Q is left for
        // the caller. In ", 7)" the comma and the blank are skipped and the ')' stays. A number
        // too large for an int gives the largest int, with all 14 digits used up.
        size_t m_Consumed;
    } integers[] = {
        {"_L", 225, 2}, {"_E", 247, 2}, {"_O", 248, 2}, {"+R", 242, 2}, {"+L", 243, 2}, {"+D", 244, 2},
        {"_Q", 0, 1},   {"_5", 5, 2},   {"+5", 5, 2},   {"-12", -12, 3}, {", 7)", 7, 3}, {"", 0, 0},
        {"99999999999999", 2147483647, 14},
    };
    for (const auto& test : integers)
    {
        const char* at = test.m_Text;
        EXPECT_EQ(m_Engine->ParseIntArg(at), test.m_Value) << test.m_Text;
        EXPECT_EQ((size_t)(at - test.m_Text), test.m_Consumed) << test.m_Text;
    }
    struct
    {
        const char* m_Text;
        float m_Value;
    } floats[] = {{"0.5", 0.5f}, {"2", 2.0f}, {",\r\n-1.25)", -1.25f}, {".5", 0.5f}, {")", 0.0f}};
    // Separators in front of a float are skipped, line ends included, and a text without a number
    // gives 0.
    for (const auto& test : floats)
    {
        const char* at = test.m_Text;
        EXPECT_FLOAT_EQ(m_Engine->ParseFloatArg(at), test.m_Value) << test.m_Text;
    }
}

}   // namespace

// The instruction table is not cleared as a whole when the engine is made: an engine made
// over leftover bytes reads its first instruction as cleared and parses every script, a
// longer one and then a shorter, to the same instructions as an engine over cleared memory.
TEST_F(ScriptParserTest, AnEngineOverLeftoverBytesParsesLikeOneOverClearedMemory)
{
    // Raw memory is taken so that its content before construction is known. The byte pattern is
    // not zero, so a field that the constructor or Parse forgets to set shows up as a difference.
    void* store = malloc(sizeof(cRScriptEngine));
    ASSERT_NE(store, nullptr);
    memset(store, 0xA5, sizeof(cRScriptEngine));
    // Placement new runs the constructor on the prepared bytes without allocating. For the same
    // reason the object is later ended by an explicit destructor call and the memory is released
    // with free.
    cRScriptEngine* dirty = new (store) cRScriptEngine();
    EXPECT_EQ(dirty->m_Current, &dirty->m_Instructions[0]);
    EXPECT_EQ(dirty->m_Instructions[0].m_Id, 0);
    EXPECT_EQ(dirty->m_Instructions[0].m_Text[0], 0);
    EXPECT_EQ(dirty->m_Count, 0);
    // The order matters: after the long script the table is full of its instructions, and the
    // shorter ones must not let any of them show through.
    const char* scripts[] = {"Move(_G,3)\r\nSay(_G,\"one\");\r\n/ note\r\n*Hop(_G)\r\nWait(2);\r\nGoto(\"x\")\r\nStop();\r\n",
                             "Wait(1);\r\n", ""};
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        m_Engine->Parse(script);
        dirty->Parse(script);
        ASSERT_EQ(dirty->m_Count, m_Engine->m_Count);
        // Entries from m_Count on are not compared, since they may still hold leftover bytes.
        for (int i = 0; i < m_Engine->m_Count; i++)
        {
            SCOPED_TRACE(i);
            const cRScriptInstruction& a = m_Engine->m_Instructions[i];
            const cRScriptInstruction& b = dirty->m_Instructions[i];
            EXPECT_EQ(a.m_Id, b.m_Id);
            // Exact equality is right for the floats here, because both engines read them from the
            // same text.
            EXPECT_EQ(a.m_Float, b.m_Float);
            EXPECT_EQ(a.m_Int1, b.m_Int1);
            EXPECT_EQ(a.m_Int2, b.m_Int2);
            EXPECT_STREQ(a.m_Text, b.m_Text);
            EXPECT_EQ(a.m_NoWait, b.m_NoWait);
            EXPECT_EQ(a.m_Line, b.m_Line);
        }
    }
    dirty->~cRScriptEngine();
    free(store);
}
