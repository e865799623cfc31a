// The level-set manager and the Editor Options on the game loaded from the shipped data:
// the arrows' stops, the header edits and their limits, "Load", "Delete" and the mail
// panels, the typed names and the error panel, the last level played after a delete, and
// the editor's button palettes with the options' toggles.

#include "editor/REditor.h"
#include "editor/REditorOptions.h"

#include "game/RGame.h"
#include "level/RLevelMail.h"
#include "platform/win/Win.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RString.h"
#include "shell/RTga.h"
#include "tests/game/EditorFixture.h"
#include "tests/support/FakeMailProgram.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // The tests play the part of the mouse and keyboard: they raise flags on the manager's borders
    // and run one frame, which answers them. The usual order is MakeSet to write a set file, Open
    // to build the manager on it, then Click or Type, both of which end in Tick. Sets() and the
    // rest of the game come from EditorGameFixture.
    class LevelSetManagerTest : public EditorGameFixture
    {
    protected:
        void SetUp() override
        {
            EditorGameFixture::SetUp();
            // An ASSERT that fails in the base SetUp leaves that function alone, so the failure
            // has to be asked for here.
            if (HasFatalFailure())
                return;
            // The mail flags are global and outlive a test. One left at 1 would be answered by the
            // next manager's first frame, so they are cleared before and after.
            gMailSent = 0;
            gMailFailed = 0;
        }
        void TearDown() override
        {
            gMailSent = 0;
            gMailFailed = 0;
            EditorGameFixture::TearDown();
        }

        // An own set file of that many fresh levels, six of them unlocked, listed.
        void MakeSet(const char* stem, int levels) { EditorGameFixture::MakeSet(stem, levels, 6); }

        // The manager built on that set, as state 9 builds it.
        void Open(const char* stem)
        {
            // The widgets of an earlier manager go before the new set is loaded and its own are
            // built, so a test may call Open several times. A failed ASSERT returns from Open
            // alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
            Sets().KillAllBorders();
            FreeDying();
            ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet(stem), false));
            m_Game->m_Screen.SetState(SCREEN_LEVELSET_MANAGER_RUN);
            Sets().StartManager(RLEVELCHOICE_MANAGER);
            Tick();
        }
        void Tick()
        {
            // Borders killed during the frame are freed straight after it, so a border pointer
            // kept across a Tick may be stale. Read the widget from Sets() again instead.
            Sets().ProcessManager();
            FreeDying();
        }
        void Click(cRBorder* border, bool right = false)
        {
            // A missing widget fails the test but ends just this helper, not the test that called
            // it.
            ASSERT_NE(border, nullptr);
            border->m_BorderFlags |= right ? RBORDER_RIGHT_CLICKED : RBORDER_CLICKED;
            Tick();
        }
        // The caption's entry ended on the typed text, as Return ends it.
        void Type(const char* text)
        {
            // Needs a click on Create or Rename first, which puts the caption into text entry. The
            // text goes in behind the first REDIT_PLAIN_TEXT characters, cut to RBORDER_EDIT_AREA,
            // and swapping the entry flag for the finished flag makes the next frame take it.
            cRBorder* caption = Sets().m_Caption;
            ASSERT_NE(caption, nullptr);
            ASSERT_TRUE(caption->m_BorderFlags & RBORDER_TEXT_ENTRY);
            Rstrlcpy(caption->m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, text);
            caption->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
            caption->m_BorderFlags |= RBORDER_TEXT_FINISHED;
            Tick();
        }
        // A null border counts as inactive, so a false result does not prove that the widget
        // exists.
        static bool Active(const cRBorder* border) { return border && !(border->m_BorderFlags & RBORDER_INACTIVE); }

    };
}

TEST_F(LevelSetManagerTest, TheArrowsStopAtUserAndBeforeTheDownloadedSets)
{
    for (const char* stem : {"apple", "Moss"})
        ASSERT_NO_FATAL_FAILURE(MakeSet(stem, 1));
    // A valid set image is written under a name with a leading underscore and listed. Without it
    // Moss would simply be the end of the list, and its missing next arrow would prove nothing.
    ASSERT_TRUE(RShellSaveFile("Levels/_WCastle.qzt", Sets().m_SetImage, Sets().ImageLength(), false, false));
    ASSERT_TRUE(Sets().FindSets());
    struct Case
    {
        const char* stem;
        bool previous, next;
    };
    // The order ignores letter case: a plain byte comparison would put "Moss" before "apple".
    // "User" comes first whatever its letter.
    const Case cases[] = {{"User", false, true}, {"apple", true, true}, {"Moss", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stem);
        ASSERT_NO_FATAL_FAILURE(Open(c.stem));
        EXPECT_EQ(Shown(Sets().m_PreviousArrow), c.previous);
        EXPECT_EQ(Shown(Sets().m_NextArrow), c.next);
    }
    // The next arrow walks every own set, whatever its letter case, and stops at Moss.
    ASSERT_NO_FATAL_FAILURE(Open("User"));
    std::vector<std::string> walked;
    // The bound of five ends the walk should the arrow never disappear; the comparison below then
    // fails instead of the test hanging.
    while (Shown(Sets().m_NextArrow) && walked.size() < 5)
    {
        Click(Sets().m_NextArrow);
        Tick();
        walked.push_back(Sets().GetFileStem(Sets().m_CurrentSet));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"apple", "Moss"}));
    // A set opened while a built-in one is current is "User".
    Sets().KillAllBorders();
    FreeDying();
    Sets().LoadSet(3, false);
    Sets().StartManager(RLEVELCHOICE_MANAGER);
    EXPECT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "User");
}

TEST_F(LevelSetManagerTest, TheHeaderEditsKeepToTheirLimitsAndLoadDropsThem)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 2));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    // The set starts with 6 unlocked, so thirty clicks go well past the eighteen single steps up
    // to 24. The thirty right clicks likewise overshoot 0, so a count that wrapped or went
    // negative would show.
    for (int i = 0; i < 30; i++)
        Click(Sets().m_Unlock);
    EXPECT_EQ(Sets().UnlockCount(), 24);
    EXPECT_STREQ(Sets().m_Unlock->m_Text, "Unlock 24");
    for (int i = 0; i < 30; i++)
        Click(Sets().m_Unlock, true);
    EXPECT_EQ(Sets().UnlockCount(), 0);

    // Read from the header in the loaded image at each call, so it shows the edit itself and not
    // just the button's caption.
    auto backdrop = [&] { return Sets().m_SetImage[RLEVELSET_HEADER_BACKDROP]; };
    for (int i = 0; i < 20; i++)
        Click(Sets().m_BackdropButton);
    EXPECT_EQ(backdrop(), 14);
    EXPECT_STREQ(Sets().m_BackdropButton->m_Text, "Back 14");
    for (int i = 0; i < 20; i++)
        Click(Sets().m_BackdropButton, true);
    EXPECT_EQ(backdrop(), 0);

    // The last picture is taken because it is the far end of the range and differs from ground 0,
    // which "Load" has to bring back.
    Click(Sets().m_Grounds[RLEVELSET_GROUNDS - 1]);
    EXPECT_EQ(Sets().SceneryGround(), RLEVELSET_GROUNDS - 1);
    // The chosen picture shows as it is in a yellow frame; the rest are tinted teal, unframed.
    for (int ground = 0; ground < RLEVELSET_GROUNDS; ground++)
    {
        const cRBorder& picture = *Sets().m_Grounds[ground];
        const bool chosen = ground == RLEVELSET_GROUNDS - 1;
        EXPECT_FLOAT_EQ(picture.m_TextColour.b, chosen ? 1.0f : 0.59f) << ground;
        EXPECT_EQ((picture.m_BorderFlags & RBORDER_NO_FRAME) == 0, chosen) << ground;
        // The frame colour is the same on chosen and unchosen pictures; RBORDER_NO_FRAME alone
        // decides whether it is seen.
        EXPECT_FLOAT_EQ(picture.m_FrameColour.b, 0.14f) << ground;
    }

    // "Load" reads the file again: the unlock count, backdrop and ground as stored.
    Click(Sets().m_Unlock);
    Click(Sets().m_Load);
    EXPECT_EQ(Sets().UnlockCount(), 6);
    EXPECT_EQ(Sets().SceneryGround(), 0);
    EXPECT_STREQ(Sets().m_Unlock->m_Text, "Unlock 6");
}

TEST_F(LevelSetManagerTest, UserCanBeNeitherDeletedNorRenamedNorPublished)
{
    ASSERT_NO_FATAL_FAILURE(Open("User"));
    for (cRBorder* refused : {Sets().m_Delete, Sets().m_Rename, Sets().m_Publish})
        EXPECT_FALSE(Active(refused));
    EXPECT_TRUE(Active(Sets().m_Create));

    // Another set is deleted after its question, and the manager shows "User".
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    EXPECT_TRUE(Active(Sets().m_Delete));
    // The first click just asks. While the question stands, Save is inactive; "No" wakes it again
    // and leaves the file, and only "Yes" removes it.
    Click(Sets().m_Delete);
    ASSERT_TRUE(Shown(Sets().m_DeleteQuestion));
    EXPECT_NE(std::string(Sets().m_DeleteQuestion->m_Text).find("'Moss' ?"), std::string::npos);
    EXPECT_FALSE(Active(Sets().m_Save));
    Click(Sets().m_DeleteNo);
    EXPECT_TRUE(std::filesystem::exists("Levels/Moss.qzt"));
    EXPECT_TRUE(Active(Sets().m_Save));
    Click(Sets().m_Delete);
    Click(Sets().m_DeleteYes);
    EXPECT_FALSE(std::filesystem::exists("Levels/Moss.qzt"));
    EXPECT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "User");
    // The manager must always have a set to show, so "User" has to be there as a file once Moss is
    // gone.
    EXPECT_TRUE(std::filesystem::exists("Levels/User.qzt"));
}

TEST_F(LevelSetManagerTest, TheMailPanelsAnswerTheWorkersFlags)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    struct Case
    {
        const char* what;
        // The flags are atomics because the mail is sent on another thread. The test raises them
        // itself in that thread's place.
        std::atomic<uint8_t>* flag;
        bool thanks;
    };
    const Case cases[] = {{"sent", &gMailSent, true}, {"failed", &gMailFailed, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // No mail is under way here, so the waiting state is set up by hand before the flag is
        // raised.
        Sets().m_MailPending = 1;
        RBorderSetShown(Sets().m_MailWaiting, true);
        *c.flag = 1;
        // One frame has to do it all: take both flags back to 0, close the waiting panel and open
        // the one that fits. A flag left standing would open the panel again after OK.
        Tick();
        EXPECT_EQ(gMailSent.load(), 0);
        EXPECT_EQ(gMailFailed.load(), 0);
        EXPECT_FALSE(Shown(Sets().m_MailWaiting));
        EXPECT_EQ(Shown(Sets().m_MailThanks), c.thanks);
        EXPECT_EQ(Shown(Sets().m_MailFailed), !c.thanks);
        ASSERT_TRUE(Shown(Sets().m_MailOk));
        Click(Sets().m_MailOk);
        EXPECT_FALSE(Shown(Sets().m_MailThanks) || Shown(Sets().m_MailFailed) || Shown(Sets().m_MailOk));
    }

    // A set that cannot be published (its file is gone) never waits for a mail.
    std::filesystem::remove("Levels/Moss.qzt");
    // The set is still loaded in memory, so the question appears as usual; the failure comes with
    // "Yes", when the set is to be written out.
    Click(Sets().m_Publish);
    ASSERT_TRUE(Shown(Sets().m_PublishQuestion));
    Click(Sets().m_PublishYes);
    EXPECT_FALSE(Shown(Sets().m_MailWaiting));
    EXPECT_TRUE(Shown(Sets().m_MailFailed));
    // Were this left at 1, the manager would go on waiting for an answer that no thread will give.
    EXPECT_EQ(Sets().m_MailPending, 0);
}

TEST_F(LevelSetManagerTest, AFailedMailSaysWhyAndWhereTheTextIs)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    // A failed mail leaves its text on the clipboard, so this is switched on around the cases that
    // reach that point and off again after them.
    WinUseOwnClipboard(true);
    struct Case
    {
        int exit;   // the mail program's; -1: there is none
        const char* why;
    } cases[] = {
        {-1, "No mail program could be started (xdg-email is missing)."},
        {3, "No mail program is set up on this computer."},
        {1, "The mail program did not take the message."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exit);
        FakeMailProgram program(c.exit);
        Click(Sets().m_Publish);
        Click(Sets().m_PublishYes);
        // The answer comes from the mail thread, and a frame is needed to show it, so the loop
        // sleeps and ticks by turns. It gives up after 2000 × 5 ms, about ten seconds.
        for (int i = 0; i < 2000 && !Shown(Sets().m_MailFailed); i++)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Tick();
        }
        ASSERT_TRUE(Shown(Sets().m_MailFailed));
        // The text is pieced together from the fixed opening, the reason for this exit code and
        // the place of the saved message, with '>' between the pieces.
        EXPECT_EQ(std::string(Sets().m_MailFailed->m_Text),
                  std::string("Your level set was not sent.>") + c.why +
                      ">Its text is in the working folder as Moss.txt>and on the clipboard.");
        EXPECT_TRUE(std::filesystem::exists("Moss.txt"));
        WaitMailThread();
        Click(Sets().m_MailOk);
    }
    WinUseOwnClipboard(false);
    // Nothing published: nothing to point at.
    std::filesystem::remove("Levels/Moss.qzt");
    Click(Sets().m_Publish);
    Click(Sets().m_PublishYes);
    // No waiting loop is needed: this failure shows in the same frame as the click on "Yes".
    ASSERT_TRUE(Shown(Sets().m_MailFailed));
    EXPECT_STREQ(Sets().m_MailFailed->m_Text, "Your level set was not sent.>The level set could not be written out.");
}

TEST_F(LevelSetManagerTest, TypedNamesCreateAndRenameSetsOrShowTheError)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("User"));
    struct Case
    {
        const char* typed;
        const char* error;    // nullptr: the set "Fern" is created
    };
    // "moss" clashes with Moss although the case differs, and "../Fern" breaks the rule twice, by
    // its first character and by the slash. " Fern " is accepted and loses its spaces. It must
    // stay last, since the loop ends at the first case without an error.
    const Case cases[] = {
        {"moss", "A Level Set with that name already exists"},
        {"Mine", "A Level Set with that name already exists"},
        {"_5", "A Level Set name can't start with . or _>or hold / \\ : or \""},
        {"../Fern", "A Level Set name can't start with . or _>or hold / \\ : or \""},
        {"a\"b", "A Level Set name can't start with . or _>or hold / \\ : or \""},
        {" Fern ", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Click(Sets().m_Create);
        // The caption serves both creating and renaming; this mark tells which of the two the
        // finished text is for.
        ASSERT_EQ(Sets().m_CreatePending, 1);
        ASSERT_NO_FATAL_FAILURE(Type(c.typed));
        if (!c.error)
            break;
        ASSERT_TRUE(Shown(Sets().m_ErrorPanel));
        EXPECT_EQ(std::string(Sets().m_ErrorPanel->m_Text), std::string("Error:>>") + c.error);
        // While the panel is up the rest of the screen must not answer, so Create is inactive and
        // OK is not.
        EXPECT_FALSE(Active(Sets().m_Create));
        EXPECT_TRUE(Active(Sets().m_ErrorOk));
        // "OK" builds the screen again, every widget active.
        Click(Sets().m_ErrorOk);
        EXPECT_FALSE(Shown(Sets().m_ErrorPanel));
        EXPECT_TRUE(Active(Sets().m_Create));
        EXPECT_TRUE(std::filesystem::exists("Levels/Moss.qzt"));
    }
    EXPECT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "Fern");
    ASSERT_EQ(Sets().LoadedLevelCount(), 1);
    EXPECT_STREQ(Sets().GetAuthor(Sets().m_CurrentSet), "Tamsin");

    // A rename changing only the letter case leaves one file under the new name.
    Click(Sets().m_Rename);
    ASSERT_EQ(Sets().m_RenamePending, 1);
    ASSERT_NO_FATAL_FAILURE(Type("FERN"));
    // The folder is listed because asking for one name would not do: where file names ignore case,
    // both spellings would be found, and where they do not, a leftover Fern.qzt would go
    // unnoticed.
    std::vector<std::string> ferns;
    for (const auto& entry : std::filesystem::directory_iterator("Levels"))
        if (Rstriequal(entry.path().filename().c_str(), "fern.qzt"))
            ferns.push_back(entry.path().filename().string());
    EXPECT_EQ(ferns, std::vector<std::string>{"FERN.qzt"});
    EXPECT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "FERN");
    EXPECT_EQ(Sets().LoadedLevelCount(), 1);
}

TEST_F(LevelSetManagerTest, DeletingTheLastLevelPlayedMovesTheMarkToTheNewLast)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 4));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    cRPlayer& player = *Player();
    player.m_LastPlayed = 1;
    player.m_LastPlayedSet = Sets().m_CurrentSet;
    // Levels count from 0, so 3 is the last of four. Once it is deleted three are left, the mark
    // falls back to index 2, and m_LastPlayed goes from 1 to 0.
    player.m_LastPlayedLevel = 3;
    Sets().m_Clipboard.m_Command = RCLIPBOARD_DELETE;
    // A right click on a slot carries out whatever command the clipboard holds, here the delete.
    Click(Sets().m_SlotWidgets[3].m_Button, true);
    EXPECT_EQ(Sets().LoadedLevelCount(), 3);
    EXPECT_EQ(player.m_LastPlayedLevel, 2);
    EXPECT_EQ(player.m_LastPlayed, 0);

    // The only level of a set gives way to a fresh 8 × 8 one.
    ASSERT_NO_FATAL_FAILURE(MakeSet("Fern", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Fern"));
    // The delete command chosen above still stands after Open, so this click removes the only
    // level. The count stays at 1 because a set is never left empty.
    Click(Sets().m_SlotWidgets[0].m_Button, true);
    ASSERT_EQ(Sets().LoadedLevelCount(), 1);
    EXPECT_EQ(Sets().m_Slots[0].m_SizeX, 8);
    EXPECT_NE(Sets().m_SlotWidgets[0].m_Button, nullptr);
}

TEST_F(LevelSetManagerTest, SortKeepsTheClipboardsUnsavedChangesOnDiskToo)
{
    // Every level at "Diff Lock": the sort moves none, and reads the set back from its file.
    struct Case
    {
        const char* what;
        int command;
        int levels;
    };
    const Case cases[] = {{"insert", RCLIPBOARD_INSERT, 4},
                          {"insert last", RCLIPBOARD_INSERT_LAST, 4},
                          {"delete", RCLIPBOARD_DELETE, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The set is made anew for each case, because the sort writes the changes of the case
        // before into the file.
        ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 3));
        ASSERT_NO_FATAL_FAILURE(Open("Moss"));
        // Both inserts need a level on the clipboard, so slot 0 is copied first. The second
        // command then acts on slot 1: 3 + 1 = 4 levels after an insert, 3 - 1 = 2 after the
        // delete.
        Sets().m_Clipboard.m_Command = RCLIPBOARD_COPY;
        Click(Sets().m_SlotWidgets[0].m_Button, true);
        Sets().m_Clipboard.m_Command = c.command;
        Click(Sets().m_SlotWidgets[1].m_Button, true);
        ASSERT_EQ(Sets().LoadedLevelCount(), c.levels);
        Click(Sets().m_Sort);
        EXPECT_EQ(Sets().LoadedLevelCount(), c.levels);
        // Loading from the file once more tells a change that reached the disk from one that was
        // merely kept in memory.
        ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet("Moss"), false));
        EXPECT_EQ(Sets().LoadedLevelCount(), c.levels);
    }
}

// --- the editor's colours and options ----------------------------------------------------

namespace
{
    // A palette picture of the width and depth given, each pixel of row r and column c
    // 0xAARRGGBB = alpha, r, c, 7.
    std::vector<uint8_t> PalettePicture(int width, int height, int bits, uint8_t alpha)
    {
        // A 40 × 20 picture of 24 bits takes 40 × 20 × 3 = 2400 bytes behind the header. The loops
        // below write exactly that many, or four a pixel at 32 bits.
        std::vector<uint8_t> bytes(RTGA_HEADER_SIZE + size_t(width) * height * (bits / 8));
        // The header is laid over the vector's own bytes, so the picture lives as long as the
        // vector and callers must keep that while they use the pointer.
        cRTga* tga = reinterpret_cast<cRTga*>(bytes.data());
        tga->InitHeader(width, height, bits);
        uint8_t* p = tga->Pixels();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                *p++ = 7;
                *p++ = uint8_t(x);
                *p++ = uint8_t(y);
                // A 24-bit pixel has no alpha byte; writing one would shift all later pixels and
                // run past the end.
                if (bits == 32)
                    *p++ = alpha;
            }
        return bytes;
    }
}

TEST_F(LevelSetManagerTest, TheButtonColoursComeFromThePlayersPaletteRow)
{
    cREditor& editor = m_Game->m_Editor;
    struct Case
    {
        const char* what;
        int width, height, bits, alpha, palette;
        int row;              // the row read, -1 for white
        bool black;           // a fully transparent pixel
        bool warned;
    };
    // A palette begins at row 4 × its number: 2 reads row 8, 4 reads row 16. Numbers outside 0 to
    // 4 fall back to row 0. Palette 3 needs row 12, which a picture ten rows high lacks, so the
    // colours turn white and a warning is logged.
    const Case cases[] = {
        {"palette 2 of a 24-bit picture", 40, 20, 24, 255, 2, 8, false, false},
        {"palette 4", 40, 20, 32, 200, 4, 16, false, false},
        {"a palette number past 4 reads palette 0", 40, 20, 24, 255, 9, 0, false, false},
        {"a negative palette number reads palette 0", 40, 20, 24, 255, -1, 0, false, false},
        {"a fully transparent pixel", 40, 20, 32, 0, 1, 4, true, false},
        {"rows the picture lacks", 40, 10, 24, 255, 3, -1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = PalettePicture(c.width, c.height, c.bits, uint8_t(c.alpha));
        Player()->m_EditorOption16976 = c.palette;
        // Made afresh for each case, before the load, so that a warning from an earlier case is
        // not counted again.
        LogCapture log;
        editor.LoadGuiPalette(reinterpret_cast<const cRTga*>(bytes.data()));
        for (int slot = 0; slot < REDITOR_BUTTON_COLOURS; slot++)
        {
            SCOPED_TRACE(slot);
            const cRColour& colour = editor.m_ButtonColours[slot];
            if (c.row < 0)
            {
                // With no channel above 1, the four add up to 4 only if each is 1, which is opaque
                // white.
                EXPECT_FLOAT_EQ(colour.r + colour.g + colour.b + colour.a, 4.0f);
                continue;
            }
            // A pixel with alpha 0 has to come out as 0 in every channel, whatever colour it
            // holds, so its expected values are scaled by nothing.
            const float scale = c.black ? 0.0f : 1.0f / 255.0f;
            EXPECT_FLOAT_EQ(colour.r, c.row * scale);
            // Each slot is eight columns on from the one before: slot 2 reads column 16, and the
            // picture holds the column number as green, giving 16 / 255.
            EXPECT_FLOAT_EQ(colour.g, 8 * slot * scale);
            EXPECT_FLOAT_EQ(colour.b, 7 * scale);
            EXPECT_FLOAT_EQ(colour.a, c.black ? 0.0f : (c.bits == 32 ? c.alpha : 255) / 255.0f);
        }
        const std::string text = log.Text();
        EXPECT_EQ(text.find("editor palette picture") != std::string::npos, c.warned);
        // The first and last find agree when the message stands there once or not at all, so ten
        // missing slots may not log ten warnings.
        EXPECT_EQ(text.find("editor palette picture"), text.rfind("editor palette picture"));
    }
    // The colours go back to those of the game's own palette picture, since the made-up ones end
    // with the test.
    editor.LoadGuiPalette(m_Game->m_EditorPalette);
}

// Each editor setting says what it does while the pointer rests on it, down to OK.
TEST_F(LevelSetManagerTest, TheEditorOptionsTooltipsShowWhileThePointerRestsOnThem)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    Click(Sets().m_EditorOptions);
    cREditorOptions& options = m_Game->m_EditorOptions;
    // The click leaves the screen at SCREEN_EDITOR_OPTIONS. No main loop runs here, so the test
    // takes the step to the running state and starts the options itself. The table below must come
    // after Start, which builds the widgets it points to.
    m_Game->m_Screen.SetState(SCREEN_EDITOR_OPTIONS_RUN);
    options.Start();
    const struct
    {
        cRBorder* owner;
        const char* text;
    } cases[] = {
        {options.m_Sounds, "Toggle editor sounds effects"},
        {options.m_Palette, "Change Editor Button Colours"},
        {options.m_Tips, "Toggle Editor Tips when starting>the Editor from the Main Menu"},
        {options.m_Skirting, "Toggle Skirting in Editor>faster update on slow machines"},
        {options.m_Ok, "Return to Level Set Manager"},
    };
    for (const auto& c : cases)
        ExpectToolTipWhileResting(c.owner, c.text);
    // Click would run the manager's frame, but this button belongs to the options, so their own
    // Process has to answer it. Leaving clears the widget pointers.
    options.m_Ok->m_BorderFlags |= RBORDER_CLICKED;
    options.Process();
    EXPECT_EQ(options.m_Ok, nullptr);
}

TEST_F(LevelSetManagerTest, TheEditorOptionsSetTheirBytesAndLeaveForTheManager)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    cRPlayer& player = *Player();
    // The bytes start mixed, three off and one on, so the toggles are tried from both sides;
    // palette 4 is the end of its range.
    player.m_EditorOption16972 = 0;
    player.m_EditorOption16976 = 4;
    player.m_EditorOption16980 = 0;
    player.m_EditorOption16988 = 1;
    player.m_EditorOption16989 = 0;
    Click(Sets().m_EditorOptions);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_EDITOR_OPTIONS);
    // OK has no fixed target: it goes back to the state remembered here.
    ASSERT_EQ(m_Game->m_EditorOptions.m_ReturnState, SCREEN_LEVELSET_MANAGER_RUN);

    cREditorOptions& options = m_Game->m_EditorOptions;
    m_Game->m_Screen.SetState(SCREEN_EDITOR_OPTIONS_RUN);
    options.Start();
    // The manager waits behind the dimmer, out of the options' way.
    EXPECT_FALSE(Active(Sets().m_Save));
    for (const cRBorder* border : {Sets().m_Save, Sets().m_Info, Sets().m_EditorOptions, Sets().m_Caption})
    {
        ASSERT_NE(border, nullptr);
        EXPECT_TRUE(border->m_BorderFlags & RBORDER_HIDDEN) << border->m_Text;
    }
    EXPECT_FALSE(options.m_Ok->m_BorderFlags & (RBORDER_HIDDEN | RBORDER_INACTIVE));
    EXPECT_EQ(m_Game->m_Dimmer.m_State, 1);
    EXPECT_EQ(m_Game->m_WorldPaused, 1);
    // Like the fixture's Click, but it runs the options' Process, not the manager's.
    auto click = [&](cRBorder* border, bool right = false)
    {
        ASSERT_NE(border, nullptr);
        border->m_BorderFlags |= right ? RBORDER_RIGHT_CLICKED : RBORDER_CLICKED;
        options.Process();
    };
    const cRColour on(1.0f, 1.0f, 0.1835f, 1.0f);
    // Blue is the one channel of the lit colour below 1, so it is enough to tell lit from unlit.
    // The comparison is exact, so the caption must use this very value.
    auto lit = [&](const cRBorder* border) { return border->m_TextColour.b == on.b; };

    // Palette 4 and a left click give 0, and a right click 4 again; the manager's buttons
    // take the editor's new colours at once.
    click(options.m_Palette);
    EXPECT_EQ(player.m_EditorOption16976, 0);
    EXPECT_STREQ(options.m_Palette->m_Text, "GUI Palette 0");
    const cRColour first = m_Game->m_Editor.m_ButtonColours[0];
    // The manager's buttons draw on different slots of the palette: Rename takes slot 0 and Save,
    // below, slot 2.
    EXPECT_FLOAT_EQ(Sets().m_Rename->m_FrameColour.r, first.r);
    EXPECT_FLOAT_EQ(Sets().m_Rename->m_FrameColour.g, first.g);
    click(options.m_Palette, true);
    EXPECT_EQ(player.m_EditorOption16976, 4);
    EXPECT_FLOAT_EQ(Sets().m_Save->m_FrameColour.g, m_Game->m_Editor.m_ButtonColours[2].g);
    // Five palettes, 0 to 4, form a ring: one step down from 0 gives 4, and one step up from 4
    // gives 0.
    EXPECT_EQ(cREditorOptions::StepPalette(0, -1), 4);
    EXPECT_EQ(cREditorOptions::StepPalette(4, 1), 0);

    struct Toggle
    {
        cRBorder* border;
        uint8_t* byte;
        const char* onText;
        const char* offText;
    };
    const Toggle toggles[] = {
        {options.m_Sounds, &player.m_EditorOption16972, "SFX On", "SFX Off"},
        {options.m_Tips, &player.m_EditorOption16980, "Tips On", "Tips Off"},
        {options.m_Music, &player.m_EditorOption16988, "Music On", "Music Off"},
        {options.m_Skirting, &player.m_EditorOption16989, "Skirting On", "Skirting Off"},
    };
    for (const Toggle& t : toggles)
    {
        SCOPED_TRACE(t.onText);
        // Two clicks bring each byte back, so the order of the table does not matter. Music, for
        // example, starts at 1, turns to 0 with "Music Off" unlit, then returns to 1.
        const uint8_t before = *t.byte;
        click(t.border);
        EXPECT_EQ(*t.byte, before ? 0 : 1);
        EXPECT_STREQ(t.border->m_Text, *t.byte ? t.onText : t.offText);
        EXPECT_EQ(lit(t.border), *t.byte != 0);
        click(t.border);
        EXPECT_EQ(*t.byte, before);
    }
    // Tips turned on here show a tip at the next editor start.
    click(options.m_Tips);
    EXPECT_EQ(m_Game->m_Editor.m_ShowTip, 1);

    // The file may exist already; removing it first makes its presence at the end proof that OK
    // saved the settings.
    std::filesystem::remove(RCONFIG_FILE);
    click(options.m_Ok);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_LEVELSET_MANAGER_RUN);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    EXPECT_EQ(options.m_Palette, nullptr);
    EXPECT_TRUE(Active(Sets().m_Save));
    for (const cRBorder* border : {Sets().m_Save, Sets().m_Info, Sets().m_EditorOptions, Sets().m_Caption})
        EXPECT_FALSE(border->m_BorderFlags & RBORDER_HIDDEN) << border->m_Text;
    EXPECT_EQ(m_Game->m_Dimmer.m_State, 3);
    EXPECT_TRUE(std::filesystem::exists(RCONFIG_FILE));
}

// Save says on its own button whether the set reached its file, and after two seconds it
// reads "Save" again; a file that cannot be written says so.
TEST_F(LevelSetManagerTest, SaveSaysOnItsButtonWhetherTheSetReachedItsFile)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 1));
    ASSERT_NO_FATAL_FAILURE(Open("Moss"));
    const auto written = std::filesystem::last_write_time("Levels/Moss.qzt");
    // The file's time is set back an hour, so a save shows as newer even when the clock has not
    // visibly moved since the set was made.
    std::filesystem::last_write_time("Levels/Moss.qzt", written - std::chrono::hours(1));
    Click(Sets().m_Save);
    EXPECT_EQ(Text(Sets().m_Save), "Saved");
    EXPECT_GT(std::filesystem::last_write_time("Levels/Moss.qzt"), written - std::chrono::hours(1));
    // The click ran the first frame itself. After 119 more the caption still holds, and the 120th
    // brings "Save" back: two seconds at sixty frames each.
    for (int i = 0; i < 119; i++)
        Tick();
    EXPECT_EQ(Text(Sets().m_Save), "Saved");
    Tick();
    EXPECT_EQ(Text(Sets().m_Save), "Save");

    // A folder where the file was: nothing can be written there.
    std::filesystem::remove("Levels/Moss.qzt");
    // A folder under the file's name makes opening it for writing fail for any user, which taking
    // away write permission would not do. It stays empty, so the remove at the end can delete it.
    std::filesystem::create_directory("Levels/Moss.qzt");
    Click(Sets().m_Save);
    EXPECT_EQ(Text(Sets().m_Save), "Failed");
    std::filesystem::remove("Levels/Moss.qzt");
}
