// The level-set files: listing, loading with the older layout and damaged files, saving
// with backups, storing single levels, names and the unlock rows.

#include "tests/level/LevelTestSupport.h"

#include "core/RMainLoop.h"
#include "shell/RFile.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
    // Stores the lowest byte first, the order Read32 expects: 100000 becomes A0 86 01 00. Negative
    // values keep their two's complement bytes, which the damaged-file rows use for bad offsets
    // and lengths.
    void Write32(uint8_t* p, int32_t v)
    {
        for (int i = 0; i < 4; i++)
            p[i] = uint8_t(v >> (8 * i));
    }
    // The header ends with two tables of 24 four-byte entries, offsets from byte 296 and lengths
    // from 392, so the records start at 392 + 96 = 488. Offsets count from there, which puts level
    // 0 at offset 0.
    int32_t OffsetOf(const cRLevelSet& set, int level) { return Read32(set.m_SetImage + 296 + 4 * level); }

    // A set image of one-by-one levels named "Level 0", "Level 1", ... in the set object.
    void BuildSet(cRLevelSet& set, const char* name, int kind, int levels)
    {
        BeginSetImage(set, name, kind);
        for (int level = 0; level < levels; level++)
        {
            auto record = NamedLevel("one-by-one");
            // Levels go in from 0 upwards, since Encode refuses an id that would leave a gap.
            record->m_LevelID = level;
            snprintf(record->m_Name, sizeof(record->m_Name), "Level %d", level);
            ASSERT_TRUE(record->Encode());
        }
    }

    std::string ImageBytes(const cRLevelSet& set)
    {
        return std::string(reinterpret_cast<const char*>(set.m_SetImage), set.ImageLength());
    }

    class LevelSetTest : public TempFolderTest
    {
    protected:
        // Builds the set in m_Set itself and so replaces whatever that object held. A test that
        // needs a loaded set has to load it after its files are written.
        void WriteSet(const std::string& file, const char* name, int kind, int levels)
        {
            BuildSet(*m_Set, name, kind, levels);
            WriteRaw("Levels/" + file, ImageBytes(*m_Set));
        }

        void WriteBuiltins() { ASSERT_TRUE(WriteBuiltinSets("Levels")); }

        cRToolLevelSet m_Set;
    };
}

// Whatever the order of writing, the list holds the 36 built-in sets by number, then User, the own
// sets and the downloads: 36 + User + Apple + Zoo + _WCastle = 40. CountBuiltinLevels gives 3 + 2
// = 5 and leaves out the 5 levels of set 33, although its own entry is filled.
TEST_F(LevelSetTest, ListingPutsTheBuiltInSetsFirstThenUserThenTheOthersInOrder)
{
    WriteBuiltins();
    WriteSet("_0.qzt", "_0", 0, 3);
    WriteSet("_31.qzt", "_31", 0, 2);
    WriteSet("_33.qzt", "_33", 0, 5);   // a story set: not among the built-in levels counted
    WriteSet("Zoo.qzt", "Zoo", 1, 1);
    WriteSet("_WCastle.qzt", "Castle", 2, 1);
    BuildSet(*m_Set, "Apple", 1, 0);
    memcpy(m_Set->m_SetImage + RLEVELSET_HEADER_INFO, "Fruit", 6);
    memcpy(m_Set->m_SetImage + RLEVELSET_HEADER_AUTHOR, "Ann", 4);
    WriteRaw("Levels/Apple.qzt", ImageBytes(*m_Set));

    // The player last played Zoo, then at index 37.
    uint8_t flag = 1;
    int32_t index = 37;
    // Flag and index are reached through pointers, so FindSets updates the caller's values. The
    // old list is faked with Zoo at 37; Apple now sorts before it, so the index has to follow the
    // name to 38 while the flag stays set.
    m_Set->m_Remembered = {&flag, &index, "Zoo"};
    strcpy(m_Set->m_FileNames[37], "Zoo.qzt");
    m_Set->m_FileCount = 38;
    // Leftover catches, to show that a new listing empties the catch table.
    m_Set->m_CatchCount = 3;

    LogCapture log;
    ASSERT_TRUE(m_Set->FindSets());
    ASSERT_EQ(m_Set->m_FileCount, 40);
    for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
        EXPECT_EQ(m_Set->m_FileNames[set], "_" + std::to_string(set) + ".qzt");
    EXPECT_STREQ(m_Set->m_FileNames[36], "User.qzt");
    EXPECT_STREQ(m_Set->m_FileNames[37], "Apple.qzt");
    EXPECT_STREQ(m_Set->m_FileNames[38], "Zoo.qzt");
    EXPECT_STREQ(m_Set->m_FileNames[39], "_WCastle.qzt");
    EXPECT_EQ(m_Set->m_BuiltinLevelCounts[0], 3);
    EXPECT_EQ(m_Set->m_BuiltinLevelCounts[31], 2);
    EXPECT_EQ(m_Set->m_BuiltinLevelCounts[33], 5);
    EXPECT_EQ(m_Set->CountBuiltinLevels(), 5);
    EXPECT_STREQ(m_Set->GetInfoText(37), "Fruit");
    EXPECT_STREQ(m_Set->GetAuthor(37), "Ann");
    EXPECT_STREQ(m_Set->GetAuthor(0), "");
    EXPECT_EQ(index, 38);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_Set->m_CatchCount, 0);
    std::string text = log.Text();
    EXPECT_NE(text.find("-Current LevelSet Tutorial"), std::string::npos);
    EXPECT_EQ(text.find("Bad Level File"), std::string::npos);

    // A remembered set that no longer goes by its name is forgotten.
    m_Set->m_Remembered.m_Name = "Zebra";
    ASSERT_TRUE(m_Set->FindSets());
    EXPECT_EQ(flag, 0);
}

// Of 1024 places, the built-in sets and User take 37, leaving 987. The loop writes 1124 files,
// half of them own sets: 562, and zzz makes 563. Downloads get the other 987 - 563 = 424 places;
// they carry odd numbers from 1, so the last one listed is 2 * 423 + 1 = 847. What is cut off
// follows the list's order, not the order in which the folder gives its files.
TEST_F(LevelSetTest, AFullListKeepsTheBuiltInSetsUserAndTheFirstOthersInOrder)
{
    // More files than the list holds: downloads keep adding sets.
    WriteBuiltins();
    BuildSet(*m_Set, "Own", 1, 1);
    // Kept as a copy, because WriteSet below rebuilds m_Set. The numbered files and zzz share
    // these bytes, so their order can come from nothing but the file names.
    const std::string own = ImageBytes(*m_Set);
    for (int i = 0; i < RLEVELSET_FILES_MAX + 100; i++)
    {
        char name[32];
        snprintf(name, sizeof(name), i % 2 ? "Levels/_WSet%04d.qzt" : "Levels/Set%04d.qzt", i);
        WriteRaw(name, own);
    }
    // Written after the downloads and last by name among the own sets, yet it must be listed ahead
    // of the downloads.
    WriteRaw("Levels/zzz.qzt", own);
    WriteSet("User.qzt", "User", 1, 1);
    LogCapture log;
    ASSERT_TRUE(m_Set->FindSets()) << log.Text();
    ASSERT_EQ(m_Set->m_FileCount, RLEVELSET_FILES_MAX);
    for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
        EXPECT_EQ(m_Set->m_FileNames[set], "_" + std::to_string(set) + ".qzt");
    EXPECT_STREQ(m_Set->m_FileNames[RLEVELSET_BUILTIN_SETS], "User.qzt");
    // The own sets come before the downloads, in the list's order.
    EXPECT_STREQ(m_Set->m_FileNames[RLEVELSET_BUILTIN_SETS + 1], "Set0000.qzt");
    EXPECT_STREQ(m_Set->m_FileNames[RLEVELSET_FILES_MAX - 1], "_WSet0847.qzt");
    EXPECT_EQ(m_Set->FindLevelSet("zzz"), RLEVELSET_BUILTIN_SETS + 1 + 562);
    EXPECT_NE(log.Text().find("Too many files in Levels : only 1024 listed"), std::string::npos);
}

// LoadSet refuses a file above RLEVELSET_SIZE_MAX, but listing has to cope with one: it takes the
// info text from the header and leaves the rest unread. The size is also more than a signed 32-bit
// number holds.
TEST_F(LevelSetTest, OnlyTheHeaderOfEachSetIsReadToListIt)
{
    WriteBuiltins();
    BuildSet(*m_Set, "Huge", 1, 1);
    memcpy(m_Set->m_SetImage + RLEVELSET_HEADER_INFO, "Big", 4);
    WriteRaw("Levels/Huge.qzt", ImageBytes(*m_Set));
    // Far larger than the game would read whole, and almost nothing on the disk.
    std::filesystem::resize_file("Levels/Huge.qzt", 3500000000ull);
    ASSERT_TRUE(m_Set->FindSets());
    const int huge = m_Set->FindLevelSet("Huge");
    ASSERT_GE(huge, 0);
    EXPECT_STREQ(m_Set->GetInfoText(huge), "Big");
}

// A built-in set is found with .qzt or .QZT but not with mixed letters, and a single missing one
// makes FindSets fail. The count of 37 is the 36 built-in sets and User; _03 is not taken for _3
// but listed as a set of its own, which makes 38.
TEST_F(LevelSetTest, BuiltInSetsByTheirFileNames)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;   // besides the other 35 built-in sets
        bool found;
        int count;                        // files listed
    };
    const Case cases[] = {
        {"lower case", {"_3.qzt"}, true, 37},
        {"capitals", {"_3.QZT"}, true, 37},
        {"mixed case", {"_3.Qzt"}, false, 0},
        {"missing", {}, false, 0},
        {"both, counted once", {"_3.qzt", "_3.QZT"}, true, 37},
        {"a stem of another case is another set", {"_3.qzt", "_03.qzt"}, true, 38},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("Levels");
        WriteBuiltins();
        std::filesystem::remove("Levels/_3.qzt");
        for (const std::string& file : c.files)
            WriteSet(file, "_3", 0, 1);
        LogCapture log;
        EXPECT_EQ(m_Set->FindSets(), c.found);
        std::string text = log.Text();
        EXPECT_EQ(text.find("Missing Level Sets") != std::string::npos, !c.found);
        if (!c.found)
        {
            EXPECT_EQ(m_Set->m_MissingBuiltin, 3);
            EXPECT_NE(text.find("Levels/_3.qzt (Scholar) is missing"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(m_Set->m_MissingBuiltin, -1);
        EXPECT_EQ(m_Set->m_FileCount, c.count);
        EXPECT_EQ(m_Set->m_BuiltinLevelCounts[3], 1);
        // Two rows write two files, but just the pair that differs in its extension is a set and
        // its copy; the total of 37 tells it from the _03 row with 38.
        EXPECT_EQ(text.find("second copy") != std::string::npos, c.files.size() == 2 && c.count == 37);
    }
}

// Loading fills m_Slots with the decoded levels while the image keeps them packed, so the test
// reads a level both ways. With three levels, DecodeFromSet takes index 2 and refuses 3.
TEST_F(LevelSetTest, LoadingASetDecodesItsLevels)
{
    WriteBuiltins();
    WriteSet("_0.qzt", "_0", 0, 3);
    WriteSet("Mine.qzt", "Wrong", 0, 1);
    ASSERT_TRUE(m_Set->FindSets());

    LogCapture log;
    ASSERT_TRUE(m_Set->LoadSet(0, false));
    EXPECT_EQ(m_Set->LoadedLevelCount(), 3);
    for (int level = 0; level < 3; level++)
    {
        EXPECT_EQ(m_Set->m_Slots[level].m_LevelID, level);
        EXPECT_EQ(m_Set->m_Slots[level].m_Name, "Level " + std::to_string(level));
    }
    auto record = NewLevel();
    EXPECT_TRUE(record->DecodeFromSet(2));
    EXPECT_STREQ(record->m_Name, "Level 2");
    EXPECT_FALSE(record->DecodeFromSet(3));
    std::string text = log.Text();
    EXPECT_NE(text.find("-Current LevelSet Tutorial\n"), std::string::npos);
    EXPECT_NE(text.find("  - Level 1\n"), std::string::npos);
    EXPECT_NE(text.find("Load LevelSet End\n"), std::string::npos);

    // The kind follows the file name, whatever the file says.
    int mine = m_Set->FindLevelSet("mine");
    // The search ignores case, and 37 is the first place after the built-in sets and User.
    ASSERT_EQ(mine, 37);
    ASSERT_TRUE(m_Set->LoadSet(mine, false));
    EXPECT_EQ(Read16(m_Set->m_SetImage + RLEVELSET_HEADER_KIND), RLEVELSET_KIND_OWN);
    EXPECT_EQ(m_Set->GetSetTab(), 2);
}

// The older header is 256 bytes shorter, so its records start at 488 - 256 = 232 and byte 296 lies
// 64 bytes into the first one. In the current layout that byte begins level 0's offset, which is
// 0, so another value there gives the old layout away. Loading puts the 256 bytes back, and the
// image must equal the one the file was cut from.
TEST_F(LevelSetTest, AnOldLayoutFileLoadsWhole)
{
    // The same set in the older layout: no bytes 40 to 295. The first level's author
    // reaches byte 296, which marks the file as old.
    BeginSetImage(*m_Set, "Old", RLEVELSET_KIND_OWN);
    for (int level = 0; level < 2; level++)
    {
        auto record = NamedLevel(level ? "long-solution" : "one-by-one");
        record->m_LevelID = level;
        Rstrlcpy(record->m_Author, sizeof(record->m_Author), "An author of thirty-one letters");
        ASSERT_TRUE(record->Encode());
    }
    std::string current = ImageBytes(*m_Set);
    std::string old = current.substr(0, 40) + current.substr(296);
    // Checks the sample itself: with zeros here the file would not carry the mark of the old
    // layout, and the test would prove nothing.
    ASSERT_NE(Read32(reinterpret_cast<const uint8_t*>(old.data()) + 296), 0);
    WriteRaw("Levels/Old.qzt", old);
    WriteBuiltins();
    ASSERT_TRUE(m_Set->FindSets());

    LogCapture log;
    int set = m_Set->FindLevelSet("Old");
    ASSERT_TRUE(m_Set->LoadSet(set, false));
    EXPECT_NE(log.Text().find("*LEVELSET CONVERSION 2 Levels/Old.qzt *"), std::string::npos);
    EXPECT_EQ(m_Set->m_SetSize, current.size());
    EXPECT_EQ(ImageBytes(*m_Set), current);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Name, "One by one");
    EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Long solution");
    EXPECT_EQ(m_Set->m_Slots[1].MoveCount(), 200);
    EXPECT_STREQ(m_Set->GetInfoText(set), "");
    EXPECT_STREQ(m_Set->GetAuthor(set), "");
}

// A file of an impossible size is refused whole. Otherwise loading goes on: a bad count is brought
// into 0 to 24, and a record outside the file becomes an empty level in its slot while the others
// load as usual. A set with such a record can be read but no longer edited.
TEST_F(LevelSetTest, DamagedSetFiles)
{
    WriteBuiltins();
    struct Case
    {
        const char* name;
        void (*damage)(std::string& file);
        bool loads;
        int levels;
        int broken;   // the level whose record lies outside the file, -1 none
        const char* message;
    };
    // The level count starts at byte 36 in two bytes, so FB FF reads as -5. Offsets start at 296
    // and lengths at 392, four bytes per level: + 4 means level 1 and + 8 level 2. With a count of
    // 30, the levels from 3 up have no record, which is why broken is 3 though the three real
    // levels are whole.
    const Case cases[] = {
        {"too short for its header", [](std::string& f) { f.resize(100); }, false, 0, -1, "only 100 bytes"},
        {"larger than a set can be", [](std::string& f) { f.resize(RLEVELSET_SIZE_MAX + 1); }, false, 0, -1,
         "Levelset file size too big increase RLEVELSET_SIZE_MAX in level"},
        {"a count of 30", [](std::string& f) { f[36] = 30; }, true, 24, 3, "claims 30 levels"},
        {"a negative count", [](std::string& f) { f[36] = char(0xFB), f[37] = char(0xFF); }, true, 0, -1,
         "claims -5"},
        {"a record past the end",
         [](std::string& f) { Write32(reinterpret_cast<uint8_t*>(f.data()) + 392 + 4, 100000); }, true, 3, 1,
         "Level 1 of Levels/Bad.qzt lies outside the file"},
        {"a negative offset", [](std::string& f) { Write32(reinterpret_cast<uint8_t*>(f.data()) + 296 + 8, -600); },
         true, 3, 2, "Level 2 of Levels/Bad.qzt lies outside the file"},
        {"cut inside its last record", [](std::string& f) { f.resize(f.size() - 20); }, true, 3, 2,
         "Level 2 of Levels/Bad.qzt lies outside the file"},
        {"a last record of 16 MB",
         [](std::string& f) { Write32(reinterpret_cast<uint8_t*>(f.data()) + 392 + 8, 16645632); }, true, 3, 2,
         "Level 2 of Levels/Bad.qzt lies outside the file"},
        {"a negative length", [](std::string& f) { Write32(reinterpret_cast<uint8_t*>(f.data()) + 392 + 4, -33553851); },
         true, 3, 1, "Level 1 of Levels/Bad.qzt lies outside the file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildSet(*m_Set, "Bad", RLEVELSET_KIND_OWN, 3);
        std::string file = ImageBytes(*m_Set);
        c.damage(file);
        WriteRaw("Levels/Bad.qzt", file);
        ASSERT_TRUE(m_Set->FindSets());
        int set = m_Set->FindLevelSet("Bad");
        ASSERT_GE(set, RLEVELSET_BUILTIN_SETS);
        LogCapture log;
        EXPECT_EQ(m_Set->LoadSet(set, false), c.loads);
        EXPECT_EQ(m_Set->LoadedLevelCount(), c.levels);
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << log.Text();
        // The records inside the file are whole; one outside leaves an empty level in its slot.
        for (int level = 0; level < std::min(c.levels, 3); level++)
            EXPECT_EQ(m_Set->m_Slots[level].m_Name,
                      level == c.broken ? std::string("New Level") : "Level " + std::to_string(level))
                << level;
        if (!c.loads)
        {
            // A refused load leaves nothing to save, so SaveSet fails and the file on the disk
            // keeps its bytes, damaged as they are.
            EXPECT_FALSE(m_Set->SaveSet());
            EXPECT_EQ(ReadRaw("Levels/Bad.qzt"), file);
        }
        // Levels of a set whose records do not lie one after another are not changed, by a
        // store or by the clipboard's edits, and the image is no longer than the file.
        if (c.broken >= 0)
        {
            EXPECT_LE(m_Set->ImageLength(), m_Set->m_SetSize);
            const std::string image = ImageBytes(*m_Set);
            LogCapture edits;
            // Level 0 itself is whole in these rows, yet storing it is refused: a new length would
            // move the records after it, and that needs tables that agree with the image.
            auto record = NamedLevel("one-by-one");
            record->m_LevelID = 0;
            EXPECT_FALSE(record->Encode());
            // Copying just reads, so it still works, and it gives the insert and swap below a
            // level to work with.
            ASSERT_TRUE(m_Set->CopyLevelToClipboard(0));
            m_Set->DeleteLevel(0);
            m_Set->InsertClipboardLevel(0);
            EXPECT_FALSE(m_Set->SwapClipboardLevel(0));
            m_Set->SortByDifficulty();
            EXPECT_EQ(ImageBytes(*m_Set), image);
            EXPECT_EQ(m_Set->LoadedLevelCount(), c.levels);
            EXPECT_NE(edits.Text().find("Level set Bad is damaged: its levels cannot be changed"), std::string::npos)
                << edits.Text();
        }
    }
}

// Listing leaves the unreadable file out with a message, and FindSets still succeeds. File
// permissions do not hold back the superuser, hence the skip.
TEST_F(LevelSetTest, AFileThatCannotBeReadIsLeftOut)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    WriteBuiltins();
    WriteSet("Locked.qzt", "Locked", 1, 1);
    std::filesystem::permissions("Levels/Locked.qzt", std::filesystem::perms::none);
    LogCapture log;
    ASSERT_TRUE(m_Set->FindSets());
    EXPECT_EQ(m_Set->FindLevelSet("Locked"), -1);
    EXPECT_NE(log.Text().find("Level set Locked.qzt cannot be read"), std::string::npos);
}

// Records lie back to back, so storing one of another length shifts the ones after it and their
// offsets. A one-by-one record takes 569 bytes; if the new one takes L, levels 1 and 2 both move
// by L - 569, and putting the short one back must restore the old offsets. An id below the count
// replaces a level, one equal to it appends, and one above it is refused.
TEST_F(LevelSetTest, StoringOneLevel)
{
    WriteBuiltins();
    ASSERT_TRUE(m_Set->FindSets());
    BuildSet(*m_Set, "Mine", RLEVELSET_KIND_OWN, 3);
    const uint32_t before = m_Set->ImageLength();
    const int32_t second = OffsetOf(*m_Set, 1), third = OffsetOf(*m_Set, 2);

    // A longer level 0 moves levels 1 and 2 up by the difference.
    auto longer = NamedLevel("long-solution");
    longer->m_LevelID = 0;
    ASSERT_TRUE(longer->Encode());
    const int32_t difference = int32_t(m_Set->ImageLength() - before);
    EXPECT_EQ(difference, Read32(m_Set->m_SetImage + 392) - 569);
    EXPECT_EQ(OffsetOf(*m_Set, 1), second + difference);
    EXPECT_EQ(OffsetOf(*m_Set, 2), third + difference);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Name, "Long solution");
    for (int level = 1; level < 3; level++)
    {
        auto record = NewLevel();
        ASSERT_TRUE(record->DecodeFromSet(level));
        EXPECT_EQ(record->m_Name, "Level " + std::to_string(level));
    }

    // And a shorter one moves them back.
    auto shorter = NamedLevel("one-by-one");
    shorter->m_LevelID = 0;
    ASSERT_TRUE(shorter->Encode());
    EXPECT_EQ(m_Set->ImageLength(), before);
    EXPECT_EQ(OffsetOf(*m_Set, 2), third);

    // Appending to a built-in set counts its levels.
    m_Set->m_CurrentSet = 4;
    // Id 3 is the next free place after levels 0 to 2. As set 4 is current, its entry among the
    // built-in counts has to follow.
    shorter->m_LevelID = 3;
    ASSERT_TRUE(shorter->Encode());
    EXPECT_EQ(m_Set->LoadedLevelCount(), 4);
    EXPECT_EQ(m_Set->m_BuiltinLevelCounts[4], 4);
    EXPECT_EQ(OffsetOf(*m_Set, 3), OffsetOf(*m_Set, 2) + 569);

    // A gap, or a 25th level, is refused and changes nothing.
    std::string image = ImageBytes(*m_Set);
    shorter->m_LevelID = 5;
    EXPECT_FALSE(shorter->Encode());
    EXPECT_EQ(ImageBytes(*m_Set), image);
    BuildSet(*m_Set, "Full", RLEVELSET_KIND_OWN, RLEVELSET_LEVELS_MAX);
    image = ImageBytes(*m_Set);
    // Ids run from 0 to 23, so this one would be the 25th level.
    shorter->m_LevelID = RLEVELSET_LEVELS_MAX;
    LogCapture log;
    EXPECT_FALSE(shorter->Encode());
    EXPECT_EQ(ImageBytes(*m_Set), image);
    EXPECT_EQ(m_Set->LoadedLevelCount(), RLEVELSET_LEVELS_MAX);
}

// The size limit has to stop the set before the level limit does: more than 2 levels must fit, but
// fewer than 24. The refused level must leave the image byte for byte as it was.
TEST_F(LevelSetTest, ASetNeverOutgrowsItsImage)
{
    // Levels that hardly pack: noisy pictures and full scripts of mixed letters.
    cRLevelRecipe recipe;
    recipe.m_Width = recipe.m_Depth = 26;
    for (int s = 0; s < RLEVELFILE_SCRIPTS; s++)
    {
        // Steps of 7 through 90 characters meet each one once before repeating, as 7 and 90 share
        // no factor; s shifts the start, so the scripts differ.
        std::string text;
        for (int i = 0; i < RLEVELFILE_SCRIPT_TEXT - 1; i++)
            text += char(32 + (i * 7 + s) % 90);
        recipe.m_Scripts.push_back({s, {1, 0, 0, 0, 0, 0, 0, 0, 0}, text});
    }
    auto level = FixtureLevel(recipe);
    // The first 18 bytes are the picture's header and stay as they are. After them the values
    // repeat after 251 bytes, which gives the packing little to shorten within a short stretch.
    for (int i = 18; i < RLEVELFILE_PICTURE_SIZE; i++)
        level->m_PictureA[i] = level->m_PictureB[i] = uint8_t((i * 31) % 251);
    BeginSetImage(*m_Set, "Big", RLEVELSET_KIND_OWN);

    LogCapture log;
    int stored = 0;
    for (; stored < RLEVELSET_LEVELS_MAX; stored++)
    {
        level->m_LevelID = stored;
        std::string image = ImageBytes(*m_Set);
        if (!level->Encode())
        {
            EXPECT_EQ(ImageBytes(*m_Set), image);
            break;
        }
    }
    EXPECT_GT(stored, 2);
    EXPECT_LT(stored, RLEVELSET_LEVELS_MAX);
    EXPECT_LE(m_Set->ImageLength(), (uint32_t)RLEVELSET_SIZE_MAX);
    EXPECT_NE(log.Text().find("Levelset file size too big increase RLEVELSET_SIZE_MAX in level"), std::string::npos);
}

// Downloads and built-in sets are saved without a backup, while an own set first has its old file
// kept in Levels/Backup. The backup must hold the bytes read before the edit, and the file those
// of the edited image.
TEST_F(LevelSetTest, SavingBacksUpOwnSetsOnly)
{
    WriteBuiltins();
    WriteSet("Apple.qzt", "Apple", 1, 1);
    WriteSet("_WCastle.qzt", "Castle", 2, 1);
    WriteSet("Empty.qzt", "Empty", 1, 0);
    ASSERT_TRUE(m_Set->FindSets());

    int castle = m_Set->FindLevelSet("_WCastle");
    ASSERT_GE(castle, RLEVELSET_BUILTIN_SETS);
    EXPECT_STREQ(m_Set->GetDisplayName(castle), "Castle");
    EXPECT_STREQ(m_Set->GetFileStem(castle), "_WCastle");
    ASSERT_TRUE(m_Set->LoadSet(castle, false));
    EXPECT_EQ(Read16(m_Set->m_SetImage + RLEVELSET_HEADER_KIND), RLEVELSET_KIND_DOWNLOADED);
    EXPECT_EQ(m_Set->GetSetTab(), 3);
    EXPECT_TRUE(m_Set->SaveSet());
    EXPECT_FALSE(std::filesystem::exists("Levels/Backup"));

    int apple = m_Set->FindLevelSet("Apple");
    std::string before = ReadRaw("Levels/Apple.qzt");
    ASSERT_TRUE(m_Set->LoadSet(apple, false));
    auto record = NamedLevel("long-solution");
    record->m_LevelID = 1;
    ASSERT_TRUE(record->Encode());
    EXPECT_TRUE(m_Set->SaveSet());
    EXPECT_EQ(ReadRaw("Levels/Backup/Apple.qzt"), before);
    EXPECT_EQ(ReadRaw("Levels/Apple.qzt"), ImageBytes(*m_Set));

    ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet("Empty"), false));
    EXPECT_TRUE(m_Set->SaveSet());
    // A set without levels is just its header: 392 + 24 * 4 = 488 bytes.
    EXPECT_EQ(ReadRaw("Levels/Empty.qzt").size(), 488u);

    // The built-in sets are saved without a backup.
    ASSERT_TRUE(m_Set->LoadSet(7, false));
    EXPECT_TRUE(m_Set->SaveSet());
    EXPECT_FALSE(std::filesystem::exists("Levels/Backup/_7.qzt"));
}

// Each header names another set that exists in the same folder, so a save that took its path from
// the stored name would hit the wrong file. The test therefore compares those neighbours with
// their earlier bytes and checks that no backup appears under their names.
TEST_F(LevelSetTest, ASetIsSavedToTheFileItCameFromWhateverNameItStores)
{
    struct Case
    {
        const char* name;
        const char* file;     // the set loaded, edited and saved
        const char* stored;   // the name its header holds
        int kind;
        const char* backup;   // where its old bytes go, "" for no backup
    };
    const Case cases[] = {
        {"a renamed copy of the Tutorial", "Copy.qzt", "_0", RLEVELSET_KIND_BUILTIN, "Levels/Backup/Copy.qzt"},
        {"a hand-made file naming User", "Hand.qzt", "User", RLEVELSET_KIND_OWN, "Levels/Backup/Hand.qzt"},
        {"a download naming another download", "_WCastle.qzt", "Tower", RLEVELSET_KIND_DOWNLOADED, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("Levels");
        WriteBuiltins();
        WriteSet("_0.qzt", "_0", RLEVELSET_KIND_BUILTIN, 2);
        WriteSet("User.qzt", "User", RLEVELSET_KIND_OWN, 1);
        WriteSet("_WTower.qzt", "Tower", RLEVELSET_KIND_DOWNLOADED, 1);
        WriteSet(c.file, c.stored, c.kind, 2);
        const std::string others[] = {"Levels/_0.qzt", "Levels/User.qzt", "Levels/_WTower.qzt"};
        std::vector<std::string> before;
        for (const std::string& other : others)
            before.push_back(ReadRaw(other));
        const std::string original = ReadRaw(std::string("Levels/") + c.file);

        ASSERT_TRUE(m_Set->FindSets());
        std::string stem = c.file;
        stem.resize(stem.size() - 4);
        int set = m_Set->FindLevelSet(stem.c_str());
        ASSERT_GE(set, RLEVELSET_BUILTIN_SETS);
        ASSERT_TRUE(m_Set->LoadSet(set, false));
        auto record = NamedLevel("long-solution");
        record->m_LevelID = 1;
        ASSERT_TRUE(record->Encode());
        EXPECT_TRUE(m_Set->SaveSet());

        EXPECT_EQ(ReadRaw(std::string("Levels/") + c.file), ImageBytes(*m_Set));
        for (size_t i = 0; i < before.size(); i++)
            EXPECT_EQ(ReadRaw(others[i]), before[i]) << others[i];
        if (c.backup[0])
        {
            EXPECT_EQ(ReadRaw(c.backup), original);
        }
        for (const std::string& other : others)
            EXPECT_FALSE(std::filesystem::exists("Levels/Backup/" + std::filesystem::path(other).filename().string()));
    }

    // A tool's set from another folder goes back to that folder.
    std::filesystem::remove_all("Levels");
    WriteSet("User.qzt", "User", RLEVELSET_KIND_OWN, 1);
    BuildSet(*m_Set, "User", RLEVELSET_KIND_OWN, 2);
    WriteRaw("Elsewhere/Two.qzt", ImageBytes(*m_Set));
    const std::string user = ReadRaw("Levels/User.qzt");
    ASSERT_TRUE(LoadSetFromPath(*m_Set, "Elsewhere/Two.qzt", false));
    EXPECT_TRUE(m_Set->SaveSet());
    EXPECT_EQ(ReadRaw("Levels/User.qzt"), user);
    EXPECT_EQ(ReadRaw("Elsewhere/Two.qzt"), ImageBytes(*m_Set));
    EXPECT_TRUE(std::filesystem::exists("Elsewhere/Backup/Two.qzt"));

    // An image built in memory belongs to no file and is not saved anywhere.
    BuildSet(*m_Set, "User", RLEVELSET_KIND_OWN, 1);
    EXPECT_FALSE(m_Set->SaveSet());
    EXPECT_EQ(ReadRaw("Levels/User.qzt"), user);
}

// The header's name holds a path here, one that would end up beside Levels. Saving ignores it and
// uses the file the set came from, while DeleteSet, which does go by a name, refuses one that
// leads out of the folder.
TEST_F(LevelSetTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    WriteBuiltins();
    WriteSet("Apple.qzt", "Apple", 1, 1);
    ASSERT_TRUE(m_Set->FindSets());
    ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet("Apple"), false));
    strcpy(reinterpret_cast<char*>(m_Set->m_SetImage), "../Escaped");
    LogCapture log;
    // The stored name never becomes a path: the set goes back to its own file.
    EXPECT_TRUE(m_Set->SaveSet());
    EXPECT_EQ(ReadRaw("Levels/Apple.qzt"), ImageBytes(*m_Set));
    EXPECT_FALSE(m_Set->DeleteSet("../Apple"));
    EXPECT_FALSE(std::filesystem::exists("Escaped.qzt"));
    EXPECT_TRUE(std::filesystem::exists("Levels/Apple.qzt"));
    EXPECT_NE(log.Text().find("Refused file name"), std::string::npos);
}

// After a deletion User becomes the current set, and once User itself is gone, the first set does.
// Pear shows that the choice is not just the entry that moves into the freed place: after the
// second deletion Pear stands at 36, yet set 0 is current.
TEST_F(LevelSetTest, DeletingASetLoadsUserOrTheFirstSet)
{
    WriteBuiltins();
    WriteSet("Apple.qzt", "Apple", 1, 1);
    WriteSet("Pear.qzt", "Pear", 1, 1);
    ASSERT_TRUE(m_Set->FindSets());
    LogCapture log;
    EXPECT_TRUE(m_Set->DeleteSet("Apple"));
    EXPECT_FALSE(std::filesystem::exists("Levels/Apple.qzt"));
    EXPECT_NE(log.Text().find("Delete Level Set Levels/Apple.qzt\n"), std::string::npos);
    EXPECT_EQ(m_Set->FindLevelSet("Apple"), -1);
    EXPECT_STREQ(m_Set->GetFileStem(m_Set->m_CurrentSet), "User");

    EXPECT_TRUE(m_Set->DeleteSet("User"));
    EXPECT_EQ(m_Set->FindLevelSet("User"), -1);
    EXPECT_EQ(m_Set->m_CurrentSet, 0);
}

// Built-in sets have titles for display but keep stems like _12. Index 37 lies just past the 37
// listed sets and gives empty texts, and _36 is not found because the built-in numbers end at 35.
TEST_F(LevelSetTest, NamesOfTheSets)
{
    WriteBuiltins();
    ASSERT_TRUE(m_Set->FindSets());
    EXPECT_STREQ(m_Set->GetDisplayName(0), "Tutorial");
    EXPECT_STREQ(m_Set->GetDisplayName(35), "Scenery");
    EXPECT_STREQ(m_Set->GetDisplayName(36), "User");
    EXPECT_STREQ(m_Set->GetDisplayName(37), "");
    EXPECT_STREQ(m_Set->GetFileStem(12), "_12");
    EXPECT_STREQ(m_Set->GetFileStem(36), "User");
    EXPECT_STREQ(m_Set->GetFileStem(37), "");
    EXPECT_EQ(m_Set->FindLevelSet("uSeR"), 36);
    EXPECT_EQ(m_Set->FindLevelSet("_36"), -1);
    const int tabs[][2] = {{0, 0}, {10, 0}, {11, 4}, {15, 4}, {16, 1}, {31, 1}, {32, 5}, {34, 5}, {35, 6}, {36, 2}};
    for (const auto& [set, tab] : tabs)
    {
        m_Set->m_CurrentSet = set;
        EXPECT_EQ(m_Set->GetSetTab(), tab) << set;
    }
}

namespace
{
    // Joins the player's records with a set object. gLevelSets points at the fixture's object
    // during a test and is cleared before the base tears down, so it is not left pointing at an
    // object that is gone.
    class LevelSetProgressTest : public PlayerFixture
    {
    protected:
        void SetUp() override
        {
            PlayerFixture::SetUp();
            LevelToolStores();
            gLevelSets = m_LevelSet.get();
        }

        void TearDown() override
        {
            gLevelSets = nullptr;
            PlayerFixture::TearDown();
        }
    };
}

TEST_F(LevelSetProgressTest, ARecountAfterListingCountsTheBuiltInLevels)
{
    ASSERT_TRUE(WriteBuiltinSets("Levels"));
    BuildSet(*m_LevelSet, "_0", 0, 3);
    WriteRaw("Levels/_0.qzt", ImageBytes(*m_LevelSet));
    // Cleared, so that the counts the recount uses have to come from FindSets.
    for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
        m_LevelSet->m_BuiltinLevelCounts[set] = 0;
    NamePlayer(0, "Ann");
    // A perfect level gives 2 stars and a solved one 1, so the first three bytes make 2 + 2 + 1 =
    // 5. Counting the fourth would make 7.
    PutRow(0, "Ann", "_0", {0x03, 0x03, 0x01, 0x03});

    ASSERT_TRUE(m_LevelSet->FindSets());
    Current().CountProgress(0);
    // Two perfect levels and one solved; the fourth byte lies past the set's levels.
    EXPECT_EQ(Current().m_Stars, 5);
    EXPECT_EQ(Current().m_Gold, 2);
    EXPECT_EQ(Current().m_Silver, 1);
    EXPECT_EQ(Current().m_SolvedPerSet[0], 3);
}

// A row is complete when the solved counts of its sets reach their level counts. Row 4 depends on
// sets 5 and 6 with 4 and 2 levels: 4 and 1 fail, and so do 3 and 2, so one full set does not make
// up for another. A row without sets is complete at once.
TEST_F(LevelSetProgressTest, AnUnlockRowIsCompleteWhenEverySetOfItIs)
{
    m_LevelSet->m_BuiltinLevelCounts[5] = 4;
    m_LevelSet->m_BuiltinLevelCounts[6] = 2;
    m_LevelSet->m_BuiltinLevelCounts[1] = 3;
    struct Case
    {
        int solved5, solved6;
        bool complete;
    };
    const Case cases[] = {{4, 2, true}, {4, 1, false}, {3, 2, false}, {0, 0, false}};
    for (const Case& c : cases)
    {
        Current().m_SolvedPerSet[5] = c.solved5;
        Current().m_SolvedPerSet[6] = c.solved6;
        EXPECT_EQ(m_LevelSet->IsUnlockRowComplete(4), c.complete) << c.solved5 << " " << c.solved6;
    }
    EXPECT_TRUE(m_LevelSet->IsUnlockRowComplete(23));   // the empty row
    // Set 1 belongs to row 0, and 2 of its 3 levels are not enough.
    Current().m_SolvedPerSet[1] = 2;
    EXPECT_FALSE(m_LevelSet->IsUnlockRowComplete(0));
}

// A colour-mapped level whose stream still names another slot (as a move left it) is rebuilt
// into its own slot; the level its byte names keeps what it held.
TEST_F(LevelSetTest, AColourMappedPictureIsRebuiltIntoTheSlotItIsLoadedFrom)
{
    auto first = NamedLevel("one-by-one");
    first->m_LevelID = 0;
    snprintf(first->m_Name, sizeof(first->m_Name), "Level 0");
    auto second = NamedLevel("one-by-one");
    second->m_LevelID = 0;   // the slot it had before a sort
    snprintf(second->m_Name, sizeof(second->m_Name), "Level 1");
    memset(second->m_PictureA, 0, RLEVELFILE_PICTURE_SIZE);
    // In the 18-byte TGA header, a 1 in byte 1 says that the picture has a colour map; this is
    // what makes loading rebuild it.
    second->m_PictureA[1] = 1;

    // The file is put together by hand, since Encode places a record by its id and both carry id
    // 0: the second would replace the first instead of following it.
    BeginSetImage(*m_Set, "Paint", RLEVELSET_KIND_OWN);
    std::vector<uint8_t> stream0 = StreamOf(*first);
    std::vector<uint8_t> stream1 = StreamOf(*second);
    std::string file = ImageBytes(*m_Set);
    file[36] = 2;
    // Entry 1 of the offset table, at 296 + 4: level 1 starts where stream 0 ends, while entry 0
    // stays 0. The two lengths go to 392 and 396.
    Write32(reinterpret_cast<uint8_t*>(file.data()) + 300, int32_t(stream0.size()));
    Write32(reinterpret_cast<uint8_t*>(file.data()) + 392, int32_t(stream0.size()));
    Write32(reinterpret_cast<uint8_t*>(file.data()) + 396, int32_t(stream1.size()));
    file.append(stream0.begin(), stream0.end());
    file.append(stream1.begin(), stream1.end());
    WriteRaw("Levels/Paint.qzt", file);
    WriteBuiltins();

    ASSERT_TRUE(m_Set->FindSets());
    ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet("Paint"), false));
    ASSERT_EQ(m_Set->LoadedLevelCount(), 2);
    EXPECT_STREQ(m_Set->m_Slots[0].m_Name, "Level 0");
    EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Level 1");
    EXPECT_EQ(m_Set->m_Slots[1].m_PictureA[1], 0) << "rebuilt";
    // Read from the image instead of the slots: a rebuilt record stored under its old id 0 would
    // have overwritten level 0 here.
    for (int level = 0; level < 2; level++)
    {
        auto stored = NewLevel();
        ASSERT_TRUE(stored->DecodeFromSet(level));
        EXPECT_EQ(std::string(stored->m_Name), "Level " + std::to_string(level));
    }
}

TEST_F(LevelSetTest, AColourMappedPictureIsRebuiltAndTheSetSaved)
{
    // Picture A as older versions stored it: a palette, an index and an alpha per pixel.
    auto level = NamedLevel("one-by-one");
    uint8_t* picture = level->m_PictureA;
    memset(picture, 0, RLEVELFILE_PICTURE_SIZE);
    picture[1] = 1;
    // After the 18-byte header come 256 colours of three bytes, 768 in all, then 4096 indices and
    // 4096 alphas. Entry 5, the one that all indices name, starts at byte 3 * 5 = 15 of the
    // palette.
    uint8_t* palette = picture + 18;
    palette[3 * 5 + 0] = 10;
    palette[3 * 5 + 1] = 20;
    palette[3 * 5 + 2] = 30;
    uint8_t* indices = palette + 768;
    uint8_t* alphas = indices + 4096;
    memset(indices, 5, 4096);
    memset(alphas, 200, 2048);   // the second half is transparent
    BeginSetImage(*m_Set, "Paint", RLEVELSET_KIND_OWN);
    std::vector<uint8_t> stream = StreamOf(*level);
    std::string file = ImageBytes(*m_Set);
    file[36] = 1;
    Write32(reinterpret_cast<uint8_t*>(file.data()) + 392, int32_t(stream.size()));
    file.append(stream.begin(), stream.end());
    WriteRaw("Levels/Paint.qzt", file);
    WriteBuiltins();

    // In batch mode the old picture and the file stay as they are; in play the picture is
    // converted and the set saved at once. Batch has to come first, because after the play round
    // no colour-mapped picture is left on the disk.
    for (bool batch : {true, false})
    {
        SCOPED_TRACE(batch ? "batch" : "play");
        ASSERT_TRUE(m_Set->FindSets());
        LogCapture log;
        gMainLoop.m_Batch = batch;
        ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet("Paint"), false));
        gMainLoop.m_Batch = false;
        EXPECT_EQ(log.Text().find("Rebuilding Thumbnail") != std::string::npos, !batch);
        const uint8_t* pixels = m_Set->m_Slots[0].m_PictureA + 18;
        if (batch)
        {
            EXPECT_EQ(m_Set->m_Slots[0].m_PictureA[1], 1);
            EXPECT_EQ(ReadRaw("Levels/Paint.qzt"), file);
            continue;
        }
        // Byte 1 at 0 and byte 16 at 32 mean four-byte pixels without a colour map. Index 5 gives
        // 10, 20, 30, and the alpha of 200 follows. Where alpha is 0 the colour is dropped as
        // well, so pixel 2048, the first of the second half, is all zeros.
        EXPECT_EQ(m_Set->m_Slots[0].m_PictureA[1], 0);
        EXPECT_EQ(m_Set->m_Slots[0].m_PictureA[16], 32);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{10, 20, 30, 200}));
        EXPECT_EQ(std::vector<uint8_t>(pixels + 4 * 2048, pixels + 4 * 2048 + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
        // The rebuilt set went to the disk at once, the old file to the backup.
        EXPECT_EQ(ReadRaw("Levels/Backup/Paint.qzt"), file);
        EXPECT_EQ(ReadRaw("Levels/Paint.qzt"), ImageBytes(*m_Set));
        // The stored record must hold the converted picture too, or the next load would convert it
        // again; decoding it has to give the slot's picture byte for byte.
        auto again = NewLevel();
        ASSERT_TRUE(again->DecodeFromSet(0));
        EXPECT_EQ(memcmp(again->m_PictureA, m_Set->m_Slots[0].m_PictureA, RLEVELFILE_PICTURE_SIZE), 0);
    }
}
