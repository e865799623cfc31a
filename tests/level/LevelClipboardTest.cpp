// The level clipboard's commands on sets of every size, SWAP, the damaged streams a copy
// refuses, and the whole-set edits of the manager: the names a player may type, creating,
// renaming, the order of the own sets, "Save" and a publish whose mail never starts.

#include "tests/level/LevelTestSupport.h"

#include "shell/RFile.h"
#include "shell/RString.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHosts.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    // What a child that edits sets ends with.
    const int kKilledAtAChange = 90;
    const int kFinished = 91;

    void Put32(uint8_t* p, int32_t v)
    {
        for (int i = 0; i < 4; i++)
            p[i] = uint8_t(v >> (8 * i));
    }

    class CountingSetHost : public cRNullLevelSetHost
    {
    public:
        bool StartMail(const cRMailJob&) override { return m_MailStarts; }
        void RebuildManager() override { m_Rebuilds++; }

        bool m_MailStarts = true;
        int m_Rebuilds = 0;
    };

    std::vector<std::string> LevelsIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    class LevelClipboardTest : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            m_Set->m_Host = &m_Host;
            ASSERT_TRUE(WriteBuiltinSets("Levels"));
        }

        // The set in memory: levels "<prefix> 0", "<prefix> 1", ... of growing sizes, so
        // that their streams differ in length.
        void BuildSet(const char* name, int levels, const char* prefix = "Level")
        {
            BeginSetImage(*m_Set, name, RLEVELSET_KIND_OWN);
            for (int level = 0; level < levels; level++)
            {
                cRLevelRecipe recipe;
                recipe.m_Name = std::string(prefix) + " " + std::to_string(level);
                recipe.m_Width = 1 + level % 5;
                auto record = FixtureLevel(recipe);
                record->m_LevelID = level;
                ASSERT_TRUE(record->Encode());
            }
        }

        // An own set file of that many levels, listed and loaded.
        void WriteSet(const char* stem, int levels)
        {
            BuildSet(stem, levels);
            WriteRaw(std::string("Levels/") + stem + ".qzt", Image());
            ASSERT_TRUE(m_Set->FindSets());
            ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet(stem), false));
        }

        std::string Image() { return std::string(reinterpret_cast<char*>(m_Set->m_SetImage), m_Set->ImageLength()); }

        // A level of another set in the clipboard.
        void FillClipboard()
        {
            BuildSet("Other", 1, "Clip");
            ASSERT_TRUE(m_Set->CopyLevelToClipboard(0));
        }

        std::vector<std::string> Names()
        {
            std::vector<std::string> names;
            for (int level = 0; level < m_Set->LoadedLevelCount(); level++)
                names.push_back(m_Set->m_Slots[level].m_Name);
            return names;
        }

        // The records lie end to end from offset 0, and each one decodes to its slot's name
        // with its first byte naming its slot.
        void ExpectWholeImage()
        {
            const uint8_t* image = m_Set->m_SetImage;
            int32_t next = 0;
            for (int level = 0; level < m_Set->LoadedLevelCount(); level++)
            {
                SCOPED_TRACE(level);
                EXPECT_EQ(Read32(image + RLEVELSET_HEADER_OFFSETS + 4 * level), next);
                next += Read32(image + RLEVELSET_HEADER_LENGTHS + 4 * level);
                uint32_t length = 0;
                const uint8_t* stream = m_Set->LevelStream(level, &length);
                ASSERT_NE(stream, nullptr);
                EXPECT_EQ(stream[0], level);
                auto record = NewLevel();
                ASSERT_TRUE(record->DecodeBytes(stream, length));
                EXPECT_STREQ(record->m_Name, m_Set->m_Slots[level].m_Name);
            }
            EXPECT_EQ(m_Set->ImageLength(), uint32_t(RLEVELSET_HEADER_SIZE + next));
        }

        cRToolLevelSet m_Set;
        CountingSetHost m_Host;
    };
}

// --- the commands ----------------------------------------------------------------------

// Each command on level 0, with the clipboard empty and full, on sets of 1, 5, 23 and 24
// levels, as the manager's right click runs it (SWAP with nothing held copies).
TEST_F(LevelClipboardTest, EachCommandOnEachSizeOfSetWithTheClipboardEmptyAndFull)
{
    struct Case
    {
        int command;
        bool full;
        int levels;
        int count;            // levels afterwards
        const char* first;    // level 0 afterwards
        const char* held;     // the clipboard's level afterwards, "" for none
    };
    const Case cases[] = {
        {RCLIPBOARD_COPY, false, 1, 1, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, false, 5, 5, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, false, 23, 23, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, false, 24, 24, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, true, 1, 1, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, true, 5, 5, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, true, 23, 23, "Level 0", "Level 0"},
        {RCLIPBOARD_COPY, true, 24, 24, "Level 0", "Level 0"},
        {RCLIPBOARD_DELETE, false, 1, 1, "New Level", ""},
        {RCLIPBOARD_DELETE, false, 5, 4, "Level 1", ""},
        {RCLIPBOARD_DELETE, false, 23, 22, "Level 1", ""},
        {RCLIPBOARD_DELETE, false, 24, 23, "Level 1", ""},
        {RCLIPBOARD_DELETE, true, 1, 1, "New Level", "Clip 0"},
        {RCLIPBOARD_DELETE, true, 5, 4, "Level 1", "Clip 0"},
        {RCLIPBOARD_DELETE, true, 23, 22, "Level 1", "Clip 0"},
        {RCLIPBOARD_DELETE, true, 24, 23, "Level 1", "Clip 0"},
        {RCLIPBOARD_INSERT, false, 1, 1, "Level 0", ""},
        {RCLIPBOARD_INSERT, false, 5, 5, "Level 0", ""},
        {RCLIPBOARD_INSERT, false, 23, 23, "Level 0", ""},
        {RCLIPBOARD_INSERT, false, 24, 24, "Level 0", ""},
        {RCLIPBOARD_INSERT, true, 1, 2, "Clip 0", "Clip 0"},
        {RCLIPBOARD_INSERT, true, 5, 6, "Clip 0", "Clip 0"},
        {RCLIPBOARD_INSERT, true, 23, 24, "Clip 0", "Clip 0"},
        {RCLIPBOARD_INSERT, true, 24, 24, "Level 0", "Clip 0"},
        {RCLIPBOARD_INSERT_LAST, false, 1, 1, "Level 0", ""},
        {RCLIPBOARD_INSERT_LAST, false, 5, 5, "Level 0", ""},
        {RCLIPBOARD_INSERT_LAST, false, 23, 23, "Level 0", ""},
        {RCLIPBOARD_INSERT_LAST, false, 24, 24, "Level 0", ""},
        {RCLIPBOARD_INSERT_LAST, true, 1, 2, "Level 0", "Clip 0"},
        {RCLIPBOARD_INSERT_LAST, true, 5, 6, "Level 0", "Clip 0"},
        {RCLIPBOARD_INSERT_LAST, true, 23, 24, "Level 0", "Clip 0"},
        {RCLIPBOARD_INSERT_LAST, true, 24, 24, "Level 0", "Clip 0"},
        {RCLIPBOARD_SWAP, false, 1, 1, "Level 0", "Level 0"},
        {RCLIPBOARD_SWAP, false, 5, 5, "Level 0", "Level 0"},
        {RCLIPBOARD_SWAP, false, 23, 23, "Level 0", "Level 0"},
        {RCLIPBOARD_SWAP, false, 24, 24, "Level 0", "Level 0"},
        {RCLIPBOARD_SWAP, true, 1, 2, "Clip 0", "Level 0"},
        {RCLIPBOARD_SWAP, true, 5, 5, "Clip 0", "Level 0"},
        {RCLIPBOARD_SWAP, true, 23, 23, "Clip 0", "Level 0"},
        {RCLIPBOARD_SWAP, true, 24, 24, "Clip 0", "Level 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("command " + std::to_string(c.command) + (c.full ? " full" : " empty") + " on " +
                     std::to_string(c.levels));
        memset(static_cast<void*>(&m_Set->m_Clipboard), 0, sizeof(m_Set->m_Clipboard));
        if (c.full)
        {
            ASSERT_NO_FATAL_FAILURE(FillClipboard());
        }
        ASSERT_NO_FATAL_FAILURE(BuildSet("Castle", c.levels));
        const std::vector<std::string> before = Names();
        switch (c.command)
        {
        case RCLIPBOARD_COPY: EXPECT_TRUE(m_Set->CopyLevelToClipboard(0)); break;
        case RCLIPBOARD_DELETE: m_Set->DeleteLevel(0); break;
        case RCLIPBOARD_INSERT: m_Set->InsertClipboardLevel(0); break;
        case RCLIPBOARD_INSERT_LAST: m_Set->AppendClipboardLevel(); break;
        default:
            if (m_Set->m_Clipboard.m_Full)
            {
                EXPECT_TRUE(m_Set->SwapClipboardLevel(0));
            }
            else
            {
                EXPECT_TRUE(m_Set->CopyLevelToClipboard(0));
            }
            break;
        }
        ASSERT_EQ(m_Set->LoadedLevelCount(), c.count);
        EXPECT_STREQ(m_Set->m_Slots[0].m_Name, c.first);
        ExpectWholeImage();
        EXPECT_EQ(m_Set->m_Clipboard.m_Full != 0, c.held[0] != 0);
        if (c.held[0])
        {
            EXPECT_STREQ(m_Set->m_Clipboard.m_Level.m_Name, c.held);
            auto record = NewLevel();
            ASSERT_TRUE(record->DecodeBytes(m_Set->m_Clipboard.m_Encoded, uint32_t(m_Set->m_Clipboard.m_EncodedLength)));
            EXPECT_STREQ(record->m_Name, c.held);
        }
        // What a command did not move stays in its order after the first level.
        if (c.command == RCLIPBOARD_INSERT_LAST && c.count > c.levels)
        {
            EXPECT_STREQ(m_Set->m_Slots[c.levels].m_Name, "Clip 0");
        }
        const std::vector<std::string> after = Names();
        if (c.levels > 1 && c.count == c.levels)
        {
            EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()),
                      std::vector<std::string>(before.begin() + 1, before.end()));
        }
    }
}

// Three right clicks with SWAP (A, B, A) exchange the two levels and hand the clipboard's
// own level back.
TEST_F(LevelClipboardTest, SwapThreeTimesExchangesTwoLevels)
{
    FillClipboard();
    BuildSet("Castle", 5);
    for (int level : {1, 3, 1})
        ASSERT_TRUE(m_Set->SwapClipboardLevel(level));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Level 0", "Level 3", "Level 2", "Level 1", "Level 4"}));
    EXPECT_STREQ(m_Set->m_Clipboard.m_Level.m_Name, "Clip 0");
    ExpectWholeImage();
}

// A level whose stream lies outside the image or is longer than the clipboard holds is
// not copied: SWAP stops with the set and the clipboard as they were.
TEST_F(LevelClipboardTest, ACopyThatFailsLeavesTheSetAndTheClipboardAlone)
{
    struct Case
    {
        const char* what;
        int32_t length;
    };
    const Case cases[] = {
        {"a stream outside the image", 0x7FFF0000},
        {"a stream longer than the clipboard", RLEVELSET_CLIPBOARD_BYTES + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FillClipboard();
        BuildSet("Castle", 3);
        // The last level's record claims the length; the image is padded to hold it.
        uint8_t* image = m_Set->m_SetImage;
        Put32(image + RLEVELSET_HEADER_LENGTHS + 4 * 2, c.length);
        if (c.length <= RLEVELSET_SIZE_MAX / 2)
            m_Set->m_SetSize = RLEVELSET_HEADER_SIZE + Read32(image + RLEVELSET_HEADER_OFFSETS + 8) + c.length;
        const std::string before(reinterpret_cast<char*>(image), RLEVELSET_HEADER_SIZE);
        LogCapture log;
        EXPECT_FALSE(m_Set->CopyLevelToClipboard(2));
        EXPECT_FALSE(m_Set->SwapClipboardLevel(2));
        EXPECT_NE(log.Text().find("Level 2 cannot be copied to the clipboard"), std::string::npos);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(image), RLEVELSET_HEADER_SIZE), before);
        EXPECT_EQ(m_Set->LoadedLevelCount(), 3);
        EXPECT_STREQ(m_Set->m_Clipboard.m_Level.m_Name, "Clip 0");
    }
}

// --- names -----------------------------------------------------------------------------

// Typed names become "Levels/<name>.qzt": they must stay plain names inside the folder,
// never a built-in set's file, and never the name of a set or file already there.
TEST_F(LevelClipboardTest, TheNamesAPlayerMayGiveASet)
{
    WriteSet("Moss", 1);
    const int moss = m_Set->FindLevelSet("Moss");
    // A file the listing does not know of yet still holds its name.
    WriteRaw("Levels/Hidden.qzt", Image());
    struct Case
    {
        const char* typed;
        const char* name;     // nullptr: refused by the name rule
        bool free;
        int except = -1;
    };
    const std::string longest(31, 'a');
    const std::string tooLong(32, 'a');
    const Case cases[] = {
        {"Fresh", "Fresh", true},
        {"  Fresh Air  ", "Fresh Air", true},
        {longest.c_str(), longest.c_str(), true},
        {"mine", "mine", false},   // built-in set 22 in another case
        {"moss", "moss", false},
        {"Novice", "Novice", false},
        {"user", "user", false},
        {"HIDDEN", "HIDDEN", false},
        {"MOSS", "MOSS", true, moss},
        {"_5", nullptr, false},
        {"_WCastle", nullptr, false},
        {".hidden", nullptr, false},
        {"..", nullptr, false},
        {"a/b", nullptr, false},
        {"a\\b", nullptr, false},
        {"c:d", nullptr, false},
        {"", nullptr, false},
        {"   ", nullptr, false},
        {tooLong.c_str(), nullptr, false},
        {"tab\there", nullptr, false},
        {"a\"b", nullptr, false},   // the published text could not carry it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        char name[RLEVELSET_NAME_MAX] = "unchanged";
        const bool taken = cRLevelSet::TakeSetName(c.typed, name, sizeof(name));
        ASSERT_EQ(taken, c.name != nullptr);
        if (!taken)
            continue;
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(m_Set->IsSetNameFree(name, c.except), c.free);
    }
}

TEST_F(LevelClipboardTest, OwnSetsOfAnyLetterCaseComeBeforeTheDownloadedOnes)
{
    for (const char* stem : {"zebra", "_WCastle", "apple", "Moon", "_Wbeach"})
    {
        BuildSet(stem, 1);
        WriteRaw(std::string("Levels/") + stem + ".qzt", Image());
    }
    ASSERT_TRUE(m_Set->FindSets());
    std::vector<std::string> order;
    for (int set = RLEVELSET_BUILTIN_SETS; set < m_Set->m_FileCount; set++)
        order.push_back(m_Set->m_FileNames[set]);
    EXPECT_EQ(order, (std::vector<std::string>{"User.qzt", "apple.qzt", "Moon.qzt", "zebra.qzt", "_Wbeach.qzt",
                                               "_WCastle.qzt"}));
}

// --- whole sets ------------------------------------------------------------------------

TEST_F(LevelClipboardTest, CreatingASetWritesAnOwnSetOfOneLevelUnlessTheNameIsTaken)
{
    ASSERT_TRUE(m_Set->FindSets());
    m_Set->LoadSet(m_Set->FindLevelSet("User"), false);
    EXPECT_FALSE(m_Set->CreateSet("Moss"));
    ASSERT_EQ(m_Set->m_CurrentSet, m_Set->FindLevelSet("Moss"));
    EXPECT_EQ(m_Set->LoadedLevelCount(), 1);
    ExpectWholeImage();
    EXPECT_EQ(m_Set->UnlockCount(), 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(m_Set->m_SetImage), "Moss");
    EXPECT_EQ(m_Set->m_SetImage[RLEVELSET_HEADER_KIND], RLEVELSET_KIND_OWN);
    EXPECT_EQ(std::filesystem::file_size("Levels/Moss.qzt"), uint64_t(m_Set->ImageLength()));
    EXPECT_EQ(m_Host.m_Rebuilds, 1);

    // A built-in display name or an own set's name in any case, or a name the name rule
    // refuses: nothing is written.
    for (const char* taken : {"Novice", "MOSS", "_5", "../Moss", " Fern"})
    {
        SCOPED_TRACE(taken);
        EXPECT_TRUE(m_Set->CreateSet(taken));
        EXPECT_EQ(LevelsIn("Levels").size(), size_t(RLEVELSET_BUILTIN_SETS + 2));
    }
    EXPECT_EQ(m_Set->m_CurrentSet, m_Set->FindLevelSet("Moss"));
}

// A rename saves the set in memory under the new name and deletes the old file only when
// the save worked and the old file is another one.
TEST_F(LevelClipboardTest, RenamingKeepsExactlyOneFileOfTheSet)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* prepare;          // a folder or a file made first, nullptr for none
        bool folder;
        const char* stays;            // the set's file afterwards
        const char* loaded;           // the current set's display name afterwards
    };
    const Case cases[] = {
        {"another name", "Moon", nullptr, false, "Moon.qzt", "Moon"},
        {"a change of letter case only", "MOSS", nullptr, false, "MOSS.qzt", "MOSS"},
        {"a target that is a folder", "Box", "Levels/Box.qzt", true, "Moss.qzt", "Moss"},
        {"a target file another set holds", "Hidden", "Levels/Hidden.qzt", false, "Moss.qzt", "Moss"},
        {"a built-in set's name", "Novice", nullptr, false, "Moss.qzt", "Moss"},
        {"a name that would leave the folder", "../Moss", nullptr, false, "Moss.qzt", "Moss"},
        {"a built-in set's file", "_5", nullptr, false, "Moss.qzt", "Moss"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("Levels");
        ASSERT_TRUE(WriteBuiltinSets("Levels"));
        WriteSet("Moss", 2);
        const std::string stored = Image();
        std::string other;
        if (c.prepare && c.folder)
            std::filesystem::create_directory(c.prepare);
        else if (c.prepare)
        {
            other = "another set's bytes";
            WriteRaw(c.prepare, other);
        }
        LogCapture log;
        m_Set->RenameSet(c.name);

        std::vector<std::string> own;
        for (const std::string& file : LevelsIn("Levels"))
            if (file[0] != '_' && file != "User.qzt" && file != "Backup" && (!c.prepare || "Levels/" + file != c.prepare))
                own.push_back(file);
        EXPECT_EQ(own, std::vector<std::string>{c.stays});
        EXPECT_STREQ(m_Set->GetDisplayName(m_Set->m_CurrentSet), c.loaded);
        ASSERT_EQ(m_Set->LoadedLevelCount(), 2);
        EXPECT_STREQ(m_Set->m_Slots[1].m_Name, "Level 1");
        EXPECT_STREQ(reinterpret_cast<const char*>(m_Set->m_SetImage), c.loaded);
        if (c.prepare && !c.folder)
        {
            EXPECT_EQ(ReadRaw(c.prepare), other);
        }
        if (std::string(c.stays) == "Moss.qzt")
        {
            EXPECT_EQ(ReadRaw("Levels/Moss.qzt"), stored);
        }
    }
}

// A create or a rename killed just before any one of its changes to the disk, or let
// finish: every set reads back whole, and the sets are those before or those after (a
// rename may leave both names, each whole, as it writes the new file before it deletes the
// old one).
namespace
{
    int gChangesLeft;

    void EndBeforeTheChange(const char*)
    {
        if (gChangesLeft-- == 0)
            _exit(kKilledAtAChange);
    }
}

TEST_F(LevelClipboardTest, AKilledCreateOrRenameLeavesEverySetWhole)
{
    struct Case
    {
        const char* what;
        const char* own;                            // an own set of two levels made first, or ""
        std::function<void(cRLevelSet&)> edit;
        std::vector<std::vector<std::string>> ends;   // the own sets it may leave
        int levels;                                 // of every own set left
    };
    const Case cases[] = {
        {"a create", "", [](cRLevelSet& set) { set.CreateSet("Moss"); }, {{}, {"Moss"}}, 1},
        {"a rename", "Moss", [](cRLevelSet& set) { set.RenameSet("Moon"); }, {{"Moss"}, {"Moon"}, {"Moon", "Moss"}},
         2},
        {"a rename in letter case", "Moss", [](cRLevelSet& set) { set.RenameSet("MOSS"); }, {{"Moss"}, {"MOSS"}}, 2},
    };
    for (const Case& c : cases)
    {
        bool finished = false;
        for (int stop = 0; !finished && stop < 20; stop++)
        {
            SCOPED_TRACE(std::string(c.what) + " stopped before change " + std::to_string(stop));
            std::filesystem::remove_all("Levels");
            ASSERT_TRUE(WriteBuiltinSets("Levels"));
            if (c.own[0])
                WriteSet(c.own, 2);
            else
            {
                ASSERT_TRUE(m_Set->FindSets());
                ASSERT_TRUE(m_Set->LoadSet(m_Set->FindLevelSet("User"), false));
            }
            fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                gChangesLeft = stop;
                RShellSetDiskChangeHook(EndBeforeTheChange);
                c.edit(*m_Set);
                _exit(kFinished);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_TRUE(WEXITSTATUS(status) == kKilledAtAChange || WEXITSTATUS(status) == kFinished);
            finished = WEXITSTATUS(status) == kFinished;

            ASSERT_TRUE(m_Set->FindSets());
            std::vector<std::string> own;
            for (int set = 0; set < m_Set->m_FileCount; set++)
            {
                SCOPED_TRACE(m_Set->GetDisplayName(set));
                ASSERT_TRUE(m_Set->LoadSet(set, false));
                EXPECT_FALSE(m_Set->m_ImageBroken);
                const std::string name = m_Set->GetDisplayName(set);
                if (set < RLEVELSET_BUILTIN_SETS || name == "User")
                    continue;
                own.push_back(name);
                EXPECT_EQ(m_Set->LoadedLevelCount(), c.levels);
                ExpectWholeImage();
                // Between a rename in letter case and its save the header keeps the old case.
                EXPECT_TRUE(Rstriequal(reinterpret_cast<const char*>(m_Set->m_SetImage), name.c_str()));
            }
            std::sort(own.begin(), own.end());
            EXPECT_NE(std::find(c.ends.begin(), c.ends.end(), own), c.ends.end()) << testing::PrintToString(own);
            if (finished)
            {
                EXPECT_EQ(own, c.ends[1]);
            }
        }
        EXPECT_TRUE(finished) << c.what;
    }
}

// "Save" puts the file's own stem into a header that names something else.
TEST_F(LevelClipboardTest, SaveNamesTheSetAfterItsFile)
{
    WriteSet("Moss", 1);
    memset(m_Set->m_SetImage, 0, RLEVELSET_HEADER_NAME_SIZE);
    strcpy(reinterpret_cast<char*>(m_Set->m_SetImage), "Other");
    ASSERT_TRUE(m_Set->SaveManagedSet());
    EXPECT_EQ(ReadRaw("Levels/Moss.qzt").substr(0, 5), std::string("Moss\0", 5));
    EXPECT_FALSE(std::filesystem::exists("Levels/Other.qzt"));
}

// A publish whose mail worker does not start reports nothing published, so the manager
// does not wait for a mail that never comes.
TEST_F(LevelClipboardTest, APublishWithoutAMailWorkerIsNotSent)
{
    WriteSet("Moss", 1);
    m_Host.m_MailStarts = false;
    EXPECT_FALSE(m_Set->Publish());
    m_Host.m_MailStarts = true;
    EXPECT_TRUE(m_Set->Publish());
}
