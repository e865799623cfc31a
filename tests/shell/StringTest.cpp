/*
 * Table-driven checks of the shell's string helpers: search and comparison without case, line
 * stepping, upper-casing, and three kinds of copy. Bytes above 0x7F get special attention, because
 * the search and one of the copies report them to the log yet still handle them, so those tests
 * hold a LogCapture while they call. Expected positions are pointers into the text itself, not
 * copies.
 */
#include "shell/RString.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StringTest, FindIgnoresCaseOfLettersOnly)
{
    struct Case
    {
        const char* needle;
        const char* text;
        int offset;   // -1: not found
    };
    // An empty needle is found at 0 in "ab" but nowhere in "". '[' and '{' lie 0x20 apart just as
    // 'A' and 'a' do, so folding case by a bare offset would wrongly match them.
    const Case cases[] = {
        {"BC", "abcd", 1},
        {"cde", "abcd", -1},
        {"a", "", -1},
        {"", "ab", 0},
        {"", "", -1},
        {"level", "My LEVEL set", 3},
        {"[", "{", -1},   // '{' is not the lower case of '['
        {"d", "abcd", 3},
    };
    for (const Case& c : cases)
    {
        const char* found = Rstrfind(c.needle, c.text);
        if (c.offset < 0)
            EXPECT_EQ(found, nullptr) << c.needle << " in " << c.text;
        else
            EXPECT_EQ(found, c.text + c.offset) << c.needle << " in " << c.text;
    }
}

TEST(StringTest, FindReportsHighBytesAndGoesOn)
{
    LogCapture log;
    const char text[] = "caf\xE9 bar";
    EXPECT_EQ(Rstrfind("BAR", text), text + 5);
    EXPECT_NE(log.Text().find("***** ERROR ***** Bad char in Rstrfind() caf\xE9 bar\n"), std::string::npos);
}

TEST(StringTest, NextLine)
{
    struct Case
    {
        const char* text;
        int offset;   // -1: none
    };
    // A break counts only if text follows it: "one\n" gives null, not a pointer to the terminator.
    const Case cases[] = {
        {"one\r\ntwo", 5},
        {"one\ntwo", 4},
        {"one\r\n", -1},
        {"one\n", -1},
        {"one", -1},
        {"one\rtwo\nthree", 8},   // a lone CR is no break
    };
    for (const Case& c : cases)
    {
        const char* next = Rstrnextline(c.text);
        if (c.offset < 0)
            EXPECT_EQ(next, nullptr) << c.text;
        else
            EXPECT_EQ(next, c.text + c.offset) << c.text;
    }
}

TEST(StringTest, EqualityAndPrefixWithoutCase)
{
    EXPECT_TRUE(Rstriequal("Level", "LEVEL"));
    EXPECT_FALSE(Rstriequal("Level", "Levels"));
    EXPECT_FALSE(Rstriequal("Levels", "Level"));
    EXPECT_TRUE(Rstriequal("", ""));
    EXPECT_TRUE(RShellStartsWithNoCase("Sprites/Debug.tga", "SPRITES/"));
    EXPECT_TRUE(RShellStartsWithNoCase("anything", ""));
    EXPECT_FALSE(RShellStartsWithNoCase("Sp", "Sprites"));
}

TEST(StringTest, ToUpperTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(Rtoupper('a'), 'A');
    EXPECT_EQ(Rtoupper('z'), 'Z');
    EXPECT_EQ(Rtoupper('Q'), 'Q');
    EXPECT_EQ(Rtoupper('{'), '{');
    EXPECT_EQ(Rtoupper('\xE9'), '\xE9');
    EXPECT_EQ(Rtoupper('\xFF'), '\xFF');
}

TEST(StringTest, CopyLogsHighBytesAndCopiesThem)
{
    LogCapture log;
    char out[16];
    Rstrcpy(out, "ab\xE9z");
    EXPECT_STREQ(out, "ab\xE9z");
    // The log is compared whole: the text is reported from the high byte on, with no line end.
    EXPECT_EQ(log.Text(), "Dodgy Rstrcpy \xE9z");
}

TEST(StringTest, BoundedCopyAlwaysTerminates)
{
    char field[6];
    // Filling with 'x' leaves no zero in the field, so a missing terminator would show. Six bytes
    // hold five characters: "a long name" is cut to "a lon" and returns false, while "short" just
    // fits.
    memset(field, 'x', sizeof field);
    EXPECT_FALSE(Rstrlcpy(field, sizeof field, "a long name"));
    EXPECT_STREQ(field, "a lon");
    EXPECT_TRUE(Rstrlcpy(field, sizeof field, "short"));
    EXPECT_STREQ(field, "short");
    EXPECT_TRUE(Rstrlcpy(field, sizeof field, ""));
    EXPECT_STREQ(field, "");
}

TEST(StringTest, PlainCopy)
{
    char out[8];
    RShellCopyString(out, "Ab\xE9");
    EXPECT_STREQ(out, "Ab\xE9");
}
