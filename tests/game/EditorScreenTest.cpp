// The level editor on the game loaded from the shipped data: which set and level it opens,
// its labels, moving between levels, saving round the ground capture, testing, leaving,
// painting from the mouse, the two palette layouts and the help, welcome and tips panels.

#include "editor/REditor.h"

#include "game/RGame.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RString.h"
#include "tests/game/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    // Reads a whole file as raw bytes, so that two reads compare byte for byte. A file that cannot
    // be opened gives an empty vector and no failure.
    std::vector<char> FileBytes(const std::string& path)
    {
        // Binary mode keeps line-end translation on Windows from changing bytes of what is not a
        // text file.
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Built on the fixture that does not enter the editor, because these tests differ in the set,
    // level and player they start from. The usual order in a test is MakeSet, Position, Enter:
    // Position needs the set listed to find its index, and Enter acts on the position the record
    // holds. TearDown leaves the editor if a test ends inside it.
    class EditorScreenTest : public EditorGameFixture
    {
    protected:
        void SetUp() override
        {
            EditorGameFixture::SetUp();
            // An ASSERT in the base SetUp returns from that function alone, so the failure has to
            // be asked for here before the game is used.
            if (HasFatalFailure())
                return;
            cRPlayer& player = gConfig.m_Players[0];
            SkipWelcomeAndTips(player);
            // The tests change the player through gConfig.m_Players[0] or through Player(); this
            // makes sure both are the same record.
            ASSERT_EQ(Player(), &player);
        }
    };
}

// A table of stored positions, each opened and left in turn. A record counts when its index is
// that of an own set and its name still matches that set; the level is then brought into the set's
// range. Any other record ends in User at level 0.
TEST_F(EditorScreenTest, TheEditorOpensAnOwnSetTheRecordStillNamesElseUser)
{
    // The ASSERTs inside MakeSet end that function and not the test, so the wrapper is what stops
    // the test when the set could not be made.
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 5));
    ASSERT_NO_FATAL_FAILURE(MakeSet("Empty", 0));
    // Both indices are looked up after the second MakeSet, since each MakeSet lists the sets
    // afresh.
    const int mine = Sets().FindLevelSet("Mine"), empty = Sets().FindLevelSet("Empty");
    struct Case
    {
        const char* what;
        int set, level;
        const char* name;
        const char* stem;
        int opened;
    };
    // Mine has levels 0 to 4, so a stored 9 becomes 4 and -3 becomes 0. The first row spells the
    // name "mine" to show that case does not matter. In the last rows one part of the record is
    // wrong at a time: the name with a good index, then the index with a good name.
    const Case cases[] = {
        {"an own set by its name", mine, 2, "mine", "Mine", 2},
        {"a level past the last opens the last", mine, 9, "Mine", "Mine", 4},
        {"a negative level opens the first", mine, -3, "Mine", "Mine", 0},
        {"an empty set opens level 0", empty, 2, "Empty", "Empty", 0},
        {"a built-in set opens User", 3, 5, gBuiltinSetNames[3], "User", 0},
        {"a name the set no longer has opens User", mine, 3, "Theirs", "User", 0},
        {"a set index past every set opens User", 999, 3, "Mine", "User", 0},
        {"a negative set index opens User", -7, 3, "Mine", "User", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Position(c.set, c.level, c.name);
        Enter();
        EXPECT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), c.stem);
        EXPECT_EQ(Level().m_CurrentLevel, c.opened);
        // Opening also writes the record back: after a fallback it names User, and "mine" becomes
        // the stem's own spelling "Mine".
        EXPECT_EQ(Player()->m_EditorSet, Sets().m_CurrentSet);
        EXPECT_STREQ(Player()->m_CurrentSet, c.stem);
        // The next case has to enter from a stopped editor whose borders are freed.
        Leave();
    }
}

TEST_F(EditorScreenTest, AMissingUserSetIsMadeEmpty)
{
    ASSERT_TRUE(std::filesystem::remove("Levels/User.qzt"));
    // Lists the sets again so that the removed file is no longer among them when the editor looks
    // for User.
    ASSERT_TRUE(Sets().FindSets());
    // The record names a built-in set, which the editor does not open for editing, so it falls
    // back to User and finds no such set.
    Position(0, 0, gBuiltinSetNames[0]);
    Enter();
    EXPECT_TRUE(std::filesystem::exists("Levels/User.qzt"));
    EXPECT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "User");
    EXPECT_EQ(Sets().LoadedLevelCount(), 0);
    // A broken image would mean a set that is never saved; the newly made one has to accept
    // levels.
    EXPECT_FALSE(Sets().m_ImageBroken);
}

TEST_F(EditorScreenTest, TheLabelsShowTheLevelNumberAndSizeInTheirDigits)
{
    // Twelve levels, so that index 9 exists and the label, which counts from 1, needs both digits:
    // "L 10".
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 12));
    Position(Sets().FindLevelSet("Mine"), 9, "Mine");
    Enter();
    // The fields are written directly and the refresh brings the labels after them. Width 3 is
    // padded to "W 03", and difficulty 0 reads "Lock" where other values show their number.
    Level().m_Width = 3;
    Level().m_Difficulty = 0;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    EXPECT_EQ(Text(Editor().m_LevelNumber), "L 10");
    EXPECT_EQ(Text(Editor().m_Width), "W 03");
    EXPECT_EQ(Text(Editor().m_Difficulty), "Diff Lock");
    Level().m_Difficulty = 7;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    EXPECT_EQ(Text(Editor().m_Difficulty), "Diff 7");
    // Every square outside the level's size is emptied.
    Level().Square(5, 5)->m_Tile = RTILE_FLOOR;
    // Column 5 lies outside the width of 3 set above, so the refresh has to reset the tile and the
    // marker alike. Note that an empty marker is RMARKER_NONE, not 0.
    Level().Square(5, 5)->m_Marker = 4;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    EXPECT_EQ(Level().Square(5, 5)->m_Tile, RTILE_EMPTY);
    EXPECT_EQ(Level().Square(5, 5)->m_Marker, RMARKER_NONE);
}

// Each case puts the editor on a level and clicks the level number once. A step may go one slot
// past the last level, but not beyond the 24th, and moving alone adds no level to the set.
TEST_F(EditorScreenTest, NextAndPreviousStopAtTheEndsOfASet)
{
    struct Case
    {
        int levels, from;
        bool next;
        int to;
    };
    // Past the last of five levels opens the empty sixth slot; 24 levels are the most.
    const Case cases[] = {{5, 4, true, 5}, {5, 5, true, 5}, {24, 23, true, 23}, {24, 0, false, 0}, {24, 23, false, 22}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.levels << " levels from " << c.from << (c.next ? " next" : " previous"));
        const std::string stem = "Set" + std::to_string(c.levels);
        // Cases with the same level count share one set, such as Set24 for three of them, so it is
        // made the first time it is needed.
        if (Sets().FindLevelSet(stem.c_str()) < 0)
        {
            ASSERT_NO_FATAL_FAILURE(MakeSet(stem.c_str(), c.levels));
        }
        Position(Sets().FindLevelSet(stem.c_str()), c.from, stem.c_str());
        Enter();
        // Entering brings the level into the set's range, so the case that starts at 5 of five
        // levels would open at 4. Setting the number here puts the editor on the empty sixth slot.
        Level().m_CurrentLevel = c.from;
        m_Game->m_Screen.m_AreaState = SCREEN_AREA_FINISHED;
        // A left click goes to the next level and a right click to the previous one, hence the
        // negated flag.
        Click(Editor().m_LevelNumber, !c.next);
        EXPECT_EQ(Level().m_CurrentLevel, c.to);
        // Every step refreshes with the marked area cleared.
        EXPECT_EQ(m_Game->m_Screen.m_AreaState, SCREEN_AREA_READY);
        EXPECT_EQ(Sets().LoadedLevelCount(), c.levels);
        Leave();
    }
}

// Saving takes two steps. The click fills in the author and the view and starts the picture
// capture; the file is written by the editor's first tick after the capture gives the screen back.
// The test checks the file on both sides of that gap.
TEST_F(EditorScreenTest, SaveStoresTheLevelAfterTheCaptureWithTheAuthorAndTheView)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 2));
    Position(Sets().FindLevelSet("Mine"), 1, "Mine");
    Enter();
    Level().Square(2, 2)->m_Tile = RTILE_WALL;
    // Element 13 is the vertical part of the view's translation. A value of its own shows that the
    // level's camera is taken from the screen at the click.
    m_Game->m_Screen.m_Matrix.m[13] = 12.5f;
    const std::vector<char> before = FileBytes("Levels/Mine.qzt");
    const int saves = Editor().m_Saves;

    Click(Editor().m_Save);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_GAME_THUMBNAIL);
    EXPECT_EQ(Editor().m_SavePending, 1);
    EXPECT_STREQ(Level().m_Author, "Tamsin");
    EXPECT_FLOAT_EQ(Level().m_Camera.m[13], 12.5f);
    EXPECT_EQ(FileBytes("Levels/Mine.qzt"), before);

    // The capture hands the editor back.
    m_Game->m_Screen.SetState(SCREEN_EDITOR_RUN);
    // The capture does not run here, so the test does by hand what its end leaves behind: the
    // editor's screen state and unfrozen borders. The tick that follows finds the pending save and
    // completes it.
    m_Game->m_BorderManager.Unfreeze();
    Step();
    EXPECT_EQ(Editor().m_SavePending, 0);
    EXPECT_EQ(Editor().m_Saves, saves + 1);
    EXPECT_NE(FileBytes("Levels/Mine.qzt"), before);
    // Loading the set from disk again makes the checks below read what was written, not what was
    // still in memory.
    ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet("Mine"), false));
    // Stored tiles lie in rows of RLEVEL_SIZE_MAX whatever the level's own size, so square (2, 2)
    // is at 2 * RLEVEL_SIZE_MAX + 2.
    EXPECT_EQ(Sets().m_Slots[1].m_Tiles[2 * RLEVEL_SIZE_MAX + 2], RTILE_WALL);
    EXPECT_STREQ(Sets().m_Slots[1].m_Author, "Tamsin");
}

TEST_F(EditorScreenTest, ExitLeavesTheSetFileAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    // Taken before the edit, so an unchanged file at the end shows that leaving wrote nothing.
    const std::vector<char> before = FileBytes("Levels/Mine.qzt");
    Level().Square(1, 1)->m_Tile = RTILE_WALL;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Click(Editor().m_Exit);
    // The screen goes back to the m_ReturnState that Enter set, here the main menu.
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU);
    EXPECT_EQ(Editor().m_Active, 0);
    EXPECT_EQ(m_Game->m_EditorActive, 0);
    EXPECT_EQ(FileBytes("Levels/Mine.qzt"), before);
}

TEST_F(EditorScreenTest, TestStoresTheLevelAndEntersTheTestPlay)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    EXPECT_EQ(m_Game->m_EditorActive, 1);
    Level().Square(0, 0)->m_Tile = RTILE_SLIDE;
    // The Gold is what makes the level playable: without a Glimmet, Test keeps the editor open and
    // shows a message instead.
    Level().Square(0, 0)->m_Glimmet = RGLIMMET_GOLD;
    Click(Editor().m_Test);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAY);
    EXPECT_EQ(m_Game->m_EditorTestPlay, 1);
    EXPECT_EQ(m_Game->m_Screen.m_EditorTest, 1);
    EXPECT_EQ(m_Game->m_Screen.m_CurrentLevel, 0);
    EXPECT_EQ(m_Game->m_EditorActive, 0);
    // Reads the set back from disk to show that Test stored the level before it began to play.
    ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet("Mine"), false));
    EXPECT_EQ(Sets().m_Slots[0].m_Tiles[0], RTILE_SLIDE);
    // Coming back, the editor's start clears both test bytes.
    FreeDying();
    // Start is called without a tick after it, so the two bytes are seen to be cleared by Start
    // itself.
    Editor().Start();
    EXPECT_EQ(m_Game->m_EditorTestPlay, 0);
    EXPECT_EQ(m_Game->m_Screen.m_EditorTest, 0);
}

// With the set marked broken, both ways of storing are tried, Test first and then Save, in the
// same editor session. A refusal has to print the error, stay in the editor, keep the painted
// square and leave the file and the save counter alone. The second pass relies on the first having
// stayed in the editor.
TEST_F(EditorScreenTest, ARefusedStoreKeepsTheGridAndPlaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    Level().Square(0, 0)->m_Tile = RTILE_SLIDE;
    const std::vector<char> before = FileBytes("Levels/Mine.qzt");
    const int saves = Editor().m_Saves;
    // A damaged set loads as one that is never saved.
    Sets().m_ImageBroken = 1;
    for (bool save : {false, true})
    {
        SCOPED_TRACE(save ? "Save" : "Test");
        // The refusal is reported on stderr. A capture has to be ended by GetCapturedStderr before
        // the next one can begin, which each pass does below.
        testing::internal::CaptureStderr();
        if (save)
        {
            Click(Editor().m_Save);
            // Save reaches the store on the tick after the capture, so the end of the capture is
            // played by hand here; Test is refused within its own click.
            m_Game->m_Screen.SetState(SCREEN_EDITOR_RUN);
            m_Game->m_BorderManager.Unfreeze();
            Step();
        }
        else
            Click(Editor().m_Test);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("The level could not be saved"), std::string::npos) << out;
        EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_EDITOR_RUN);
        EXPECT_EQ(m_Game->m_EditorTestPlay, 0);
        EXPECT_EQ(Editor().m_Saves, saves);
        EXPECT_EQ(Level().Square(0, 0)->m_Tile, RTILE_SLIDE);
        EXPECT_EQ(FileBytes("Levels/Mine.qzt"), before);
    }
}

TEST_F(EditorScreenTest, ASetNamedLikeAnotherSavesUnderItsOwnFilesName)
{
    // A copy of the Tutorial's file under an own name still calls itself "_0".
    std::filesystem::copy_file("Levels/_0.qzt", "Levels/Full.qzt");
    // The copied file is not known to the game until the sets are listed again.
    ASSERT_TRUE(Sets().FindSets());
    const std::vector<char> builtin = FileBytes("Levels/_0.qzt");
    Position(Sets().FindLevelSet("Full"), 0, "Full");
    Enter();
    ASSERT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "Full");
    // Test is used here because it stores at once, without a capture in between.
    Click(Editor().m_Test);
    EXPECT_EQ(FileBytes("Levels/_0.qzt"), builtin);
    const std::vector<char> copy = FileBytes("Levels/Full.qzt");
    // Guards the string comparison below, which reads the name at the start of the header and
    // would otherwise run on a missing or short file.
    ASSERT_GE(copy.size(), size_t(RLEVELSET_HEADER_SIZE));
    EXPECT_STREQ(copy.data(), "Full");
}

TEST_F(EditorScreenTest, PaintingNeedsAPressOnTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    Editor().m_Brush = REDITOR_BRUSH_WALL;
    Level().Square(2, 2)->m_Tile = RTILE_EMPTY;
    Level().Square(3, 2)->m_Tile = RTILE_EMPTY;
    cRSquare* square = Level().Square(2, 2);
    // One tick with the button held and the pointer on a square. The lambda captures by reference,
    // so pointing square elsewhere later moves the pointer for the ticks that follow.
    auto paintTick = [&](bool pressed, bool overWidget, bool shift = false) {
        m_Game->m_Screen.m_Picked = square;
        cREditorInput input = {};
        input.m_Pressed = pressed;
        input.m_Held = true;
        input.m_OverWidget = overWidget;
        input.m_Shift = shift;
        Step(input);
    };
    // Pressed on the panel, then dragged onto the level: nothing.
    paintTick(true, true);
    // The button is held over the level now, but the press was on a widget; a drag paints only
    // when its press began on the level.
    paintTick(false, false);
    EXPECT_EQ(square->m_Tile, RTILE_EMPTY);
    // SHIFT marks an area instead.
    paintTick(true, false, true);
    EXPECT_EQ(square->m_Tile, RTILE_EMPTY);
    // A press on the level paints, and the drag goes on.
    paintTick(true, false);
    EXPECT_EQ(square->m_Tile, RTILE_WALL);
    square = Level().Square(3, 2);
    // Held without a new press: the stroke begun on (2, 2) carries on to (3, 2).
    paintTick(false, false);
    EXPECT_EQ(square->m_Tile, RTILE_WALL);
    EXPECT_FALSE(Level().m_UndoFlag);
}

TEST_F(EditorScreenTest, EnterOnASquareOpensOnlyAScriptMarkersScript)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    struct Case
    {
        int marker;
        int opened;
    };
    // Markers 1 to 24 are script markers and open the slot of the same number. The others sit just
    // outside that range, at 0 and 25, or are different kinds of marker, and leave the slot at -1.
    const Case cases[] = {{1, 1}, {24, 24}, {25, -1}, {0, -1}, {RMARKER_NONE, -1}, {253, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.marker);
        // Put back for every case, so that a marker that opens nothing is not judged by the slot
        // the previous one opened.
        Editor().m_ScriptSlot = -1;
        cRSquare* square = Level().Square(1, 1);
        square->m_Marker = c.marker;
        m_Game->m_Screen.m_Picked = square;
        cREditorInput input = {};
        input.m_Key = RKEY_RETURN;
        // The key acts on the picked square even while the pointer counts as over a widget, unlike
        // a painting press.
        input.m_OverWidget = true;
        Step(input);
        EXPECT_EQ(Editor().m_ScriptSlot, c.opened);
        // The script editor opens over the editor; closed, the next case starts in the editor.
        EXPECT_EQ(Editor().m_ScriptEditor.IsOpen(), c.opened >= 0);
        Editor().CloseScriptEditor();
    }
}

TEST_F(EditorScreenTest, ThePaletteLaysItsButtonsOutInBothOrientations)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    ASSERT_FALSE(Level().m_LevelFlags & REDITOR_PANEL_HORIZONTAL);
    // This points at the editor's own array, so after the switch the same buttons are read with
    // their new sprites and places.
    cRBorder** buttons = Editor().m_BrushButtons;
    for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
        ASSERT_EQ(buttons[i]->m_SpriteSlot, gEditorBrushButtons[0][i].m_Sprite) << i;
    // Three columns down the right edge, below the brush button.
    EXPECT_GT(buttons[0]->m_RequestY, Editor().m_BrushButton->m_RequestY + 24.0f);
    // The vertical order fills rows of three: button 3 starts the second row, under button 0.
    // Button 45 is 15 * 3 and so starts the sixteenth row, below button 42.
    EXPECT_FLOAT_EQ(buttons[3]->m_RequestX, buttons[0]->m_RequestX);
    EXPECT_GT(buttons[3]->m_RequestY, buttons[0]->m_RequestY);
    EXPECT_FLOAT_EQ(buttons[1]->m_RequestY, buttons[0]->m_RequestY);
    EXPECT_GT(buttons[1]->m_RequestX, buttons[0]->m_RequestX);
    EXPECT_FLOAT_EQ(buttons[45]->m_RequestX, buttons[0]->m_RequestX);
    EXPECT_GT(buttons[45]->m_RequestY, buttons[42]->m_RequestY);
    // The switch sits below button 43.
    EXPECT_GT(Editor().m_PaletteSwitch->m_RequestY, buttons[43]->m_RequestY);
    EXPECT_EQ(Editor().m_PaletteSwitch->m_SpriteSlot, 268);
    // The tooltip and the sprite tell what a click would change to, not the layout now shown.
    EXPECT_STREQ(Editor().m_PaletteSwitch->m_ToolTip.m_Text, "Switch to Horizontal Panel");

    // A right click switches the layout as well; the test of the screen bounds uses the left one.
    Click(Editor().m_PaletteSwitch, true);
    EXPECT_TRUE(Level().m_LevelFlags & REDITOR_PANEL_HORIZONTAL);
    for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
        ASSERT_EQ(buttons[i]->m_SpriteSlot, gEditorBrushButtons[1][i].m_Sprite) << i;
    // Two rows along the bottom from (70, 417).
    EXPECT_FLOAT_EQ(buttons[0]->m_RequestX, 70.0f);
    EXPECT_FLOAT_EQ(buttons[0]->m_RequestY, 417.0f);
    // The horizontal order fills columns of two instead: even buttons lie in the upper row and the
    // odd one after each lies below it, so 44 and 45 share the last column.
    EXPECT_FLOAT_EQ(buttons[1]->m_RequestX, buttons[0]->m_RequestX);
    EXPECT_GT(buttons[1]->m_RequestY, buttons[0]->m_RequestY);
    EXPECT_GT(buttons[2]->m_RequestX, buttons[0]->m_RequestX);
    EXPECT_FLOAT_EQ(buttons[2]->m_RequestY, buttons[0]->m_RequestY);
    EXPECT_FLOAT_EQ(buttons[45]->m_RequestX, buttons[44]->m_RequestX);
    EXPECT_GT(buttons[45]->m_RequestY, buttons[44]->m_RequestY);
    EXPECT_GT(Editor().m_PaletteSwitch->m_RequestX, buttons[44]->m_RequestX);
    EXPECT_FLOAT_EQ(Editor().m_PaletteSwitch->m_RequestY, buttons[44]->m_RequestY);
    EXPECT_EQ(Editor().m_PaletteSwitch->m_SpriteSlot, 269);
    EXPECT_STREQ(Editor().m_PaletteSwitch->m_ToolTip.m_Text, "Switch to Vertical Panel");
    EXPECT_STREQ(buttons[29]->m_ToolTip.m_Text, "Flob Home- OO");

    // A button of either order gives its own row's brush.
    Click(buttons[3]);
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SLIDE);
}

TEST_F(EditorScreenTest, TheWelcomeComesOnceAndTheTipsAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    cRPlayer& player = *Player();
    // Undoes what SetUp arranged: the welcome is unseen and the tips are on, with index 4 stored.
    // Both panels are now due, and the welcome has to win.
    player.m_Editor16886 = 0;
    player.m_EditorOption16980 = 1;
    player.m_EditorOption16984 = 4;
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Editor().m_ShowTip = 1;
    Enter();
    // A new editor user starts with the Floor brush and sees the welcome, not a tip.
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_FLOOR);
    EXPECT_TRUE(Shown(Editor().m_HelpPanel));
    EXPECT_EQ(Text(Editor().m_HelpPanel), gEditorHelpPages[REDITOR_HELP_WELCOME]);
    EXPECT_FALSE(Shown(Editor().m_HelpNext));
    EXPECT_FALSE(Shown(Editor().m_TipText));
    // The welcome counts as seen once it is shown, before OK is clicked.
    EXPECT_EQ(player.m_Editor16886, 1);
    // Painting is off while a panel is open, so that a click meant for the panel does not change
    // the level; OK turns it on again.
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 0);
    Click(Editor().m_HelpOk);
    EXPECT_FALSE(Shown(Editor().m_HelpPanel));
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);
    // After the welcome Help opens on its first page.
    Click(Editor().m_Help);
    EXPECT_EQ(Text(Editor().m_HelpPanel), gEditorHelpPages[REDITOR_HELP_FIRST]);
    Click(Editor().m_HelpNext);
    EXPECT_EQ(Text(Editor().m_HelpPanel), gEditorHelpPages[REDITOR_HELP_SECOND]);
    Click(Editor().m_HelpOk);
    Leave();

    // The next start from the main menu shows the stored tip; OK moves to the next.
    Editor().m_ShowTip = 1;
    Enter();
    EXPECT_TRUE(Shown(Editor().m_TipText));
    // rfind with position 0 tests how the text begins. The stored index counts from 0 and the
    // heading from 1, so index 4 shows "Tip #5"; the '>' is a line break in a border's text.
    EXPECT_EQ(Text(Editor().m_TipText).rfind("Tip #5>", 0), 0u) << Text(Editor().m_TipText);
    Click(Editor().m_TipOk);
    EXPECT_FALSE(Shown(Editor().m_TipText));
    EXPECT_EQ(player.m_EditorOption16984, 5);
}

TEST_F(EditorScreenTest, TheTipsWrapAndABadTipIndexShowsTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    cRPlayer& player = *Player();
    player.m_EditorOption16980 = 1;
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    struct Case
    {
        int index;
        const char* button;   // "previous", "next" or "ok"
        const char* shown;
        int after;
    };
    // Sixteen tips, indices 0 to 15, wrap both ways: previous from 0 gives 15, next from 15 gives
    // 0. OK on the last one closes the panel, so no text is compared, but still stores 0. The rows
    // without a button start from an index out of range, which entering alone turns into 0.
    const Case cases[] = {{0, "previous", "Tip #16>", 15}, {15, "next", "Tip #1>", 0}, {15, "ok", nullptr, 0},
                          {40, nullptr, "Tip #1>", 0},     {-2, nullptr, "Tip #1>", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " " << (c.button ? c.button : ""));
        player.m_EditorOption16984 = c.index;
        Editor().m_ShowTip = 1;
        Enter();
        ASSERT_TRUE(Shown(Editor().m_TipText));
        if (c.button)
            Click(std::string(c.button) == "previous" ? Editor().m_PreviousTip
                  : std::string(c.button) == "next"   ? Editor().m_NextTip
                                                      : Editor().m_TipOk);
        // A null entry means that no text is expected; it must not reach rfind, which needs a real
        // string.
        if (c.shown)
        {
            EXPECT_EQ(Text(Editor().m_TipText).rfind(c.shown, 0), 0u) << Text(Editor().m_TipText);
        }
        EXPECT_EQ(player.m_EditorOption16984, c.after);
        Leave();
    }
    // The toggle turns the tips off for the next start.
    Editor().m_ShowTip = 1;
    Enter();
    Click(Editor().m_TipsToggle);
    // The toggle changes the player's record at once, but the open tip stays until its OK. The
    // next start then shows no tip although m_ShowTip asks for one.
    EXPECT_EQ(player.m_EditorOption16980, 0);
    EXPECT_EQ(Text(Editor().m_TipsToggle), "Tips Off");
    Click(Editor().m_TipOk);
    Leave();
    Editor().m_ShowTip = 1;
    Enter();
    EXPECT_FALSE(Shown(Editor().m_TipText));
}

TEST_F(EditorScreenTest, TestOfALevelWithNothingToSolveSaysSoAndStoresNoSolution)
{
    // The set has no levels, so the count of 1 found later can only come from what Test stored.
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 0));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    // A new level: a floor and a home, no Glimmet.
    Level().Square(2, 2)->m_Tile = RTILE_FLOOR;
    Level().Square(3, 2)->m_Tile = RTILE_FLOOR;
    Level().Square(3, 2)->m_Home = 2;   // a Gold Home
    Click(Editor().m_Test);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_EDITOR_RUN);
    EXPECT_EQ(m_Game->m_EditorTestPlay, 0);
    EXPECT_TRUE(Shown(Editor().m_HelpPanel));
    EXPECT_EQ(Text(Editor().m_HelpPanel).rfind("Nothing to Test.", 0), 0u) << Text(Editor().m_HelpPanel);
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 0);
    // The level is kept, without a solution.
    ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet("Mine"), false));
    // Refusing to play is not refusing to store: the set went from no level to one.
    ASSERT_EQ(Sets().LoadedLevelCount(), 1);
    EXPECT_EQ(Sets().m_Slots[0].m_Tiles[2 * RLEVEL_SIZE_MAX + 2], RTILE_FLOOR);
    EXPECT_EQ(Sets().m_Slots[0].m_SolutionFlag, 0);
    Click(Editor().m_HelpOk);
    EXPECT_FALSE(Shown(Editor().m_HelpPanel));
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);

    // With its Gold the level is tested.
    Level().Square(2, 2)->m_Glimmet = RGLIMMET_GOLD;
    // The Glimmet is what was added since the refusal, and it is enough for Test to play the
    // level.
    Click(Editor().m_Test);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAY);
    EXPECT_EQ(m_Game->m_EditorTestPlay, 1);
}

// None of the cases has a Glimmet, so Test plays none of them and shows its message each time.
// What differs is whether the new slot is stored: one thing of the player's making is enough, be
// it a tile, a home, a name or a message, while an untouched slot must not add a blank level.
TEST_F(EditorScreenTest, TestOnAnEmptySlotSavesNoBlankLevel)
{
    struct Case
    {
        const char* what;
        std::function<void(cRLevel&)> paint;
        bool saved;
    };
    const Case cases[] = {
        {"nothing", [](cRLevel&) {}, false},
        {"a floor", [](cRLevel& level) { level.Square(1, 1)->m_Tile = RTILE_FLOOR; }, true},
        {"a home", [](cRLevel& level) { level.Square(1, 1)->m_Home = 2; }, true},
        {"a name", [](cRLevel& level) { Rstrlcpy(level.m_Name, sizeof(level.m_Name), "Silver Nudge"); }, true},
        {"a message",
         [](cRLevel& level) {
             Rstrlcpy(level.m_Messages[0].m_Text, sizeof(level.m_Messages[0].m_Text), "Hello");
             level.m_Messages[0].m_Type = RLEVELFILE_MESSAGE_USED;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Writes the set afresh with one level, since a case that saved has left it with two.
        ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
        // The slot after the set's only level: a new, empty level.
        Position(Sets().FindLevelSet("Mine"), 0, "Mine");
        Enter();
        Click(Editor().m_LevelNumber);
        ASSERT_EQ(Level().m_CurrentLevel, 1);
        c.paint(Level());
        // The name label is what a refresh gives the level.
        Rstrlcpy(Editor().m_LevelName->m_Text, sizeof(Editor().m_LevelName->m_Text), Level().m_Name);
        Click(Editor().m_Test);
        EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_EDITOR_RUN);
        ASSERT_TRUE(Shown(Editor().m_HelpPanel));
        const std::string said = Text(Editor().m_HelpPanel);
        EXPECT_EQ(said.rfind("Nothing to Test.", 0), 0u) << said;
        // The message has to agree with the file: it either says the level was saved or that it
        // was not, never both.
        EXPECT_EQ(said.find("The level has been saved.") != std::string::npos, c.saved) << said;
        EXPECT_EQ(said.find("not saved") != std::string::npos, !c.saved) << said;
        Click(Editor().m_HelpOk);
        ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet("Mine"), false));
        EXPECT_EQ(Sets().LoadedLevelCount(), c.saved ? 2 : 1);
        Leave();
    }
}

TEST_F(EditorScreenTest, TwoClicksOnTheLastLevelOpenOneNewSlotAndChangeNoSet)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    const std::vector<char> before = FileBytes("Levels/Mine.qzt");
    ASSERT_EQ(Text(Editor().m_LevelNumber), "L 01");
    Click(Editor().m_LevelNumber);
    Click(Editor().m_LevelNumber);
    // The first opens the slot after the last level, where a level is added by a save; the
    // second finds no level past it.
    EXPECT_EQ(Level().m_CurrentLevel, 1);
    EXPECT_EQ(Text(Editor().m_LevelNumber), "L 02");
    EXPECT_EQ(Sets().LoadedLevelCount(), 1);
    EXPECT_EQ(FileBytes("Levels/Mine.qzt"), before);
    // Going back from the new slot leaves no trace of it, as nothing was stored there.
    Click(Editor().m_LevelNumber, true);
    EXPECT_EQ(Level().m_CurrentLevel, 0);
    EXPECT_EQ(Sets().LoadedLevelCount(), 1);
}

TEST_F(EditorScreenTest, TheBrushChosenBeforeATestIsTheBrushAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    // A Gold on a floor, so that Test goes on to the play instead of stopping at its message.
    Level().Square(2, 2)->m_Tile = RTILE_FLOOR;
    Level().Square(2, 2)->m_Glimmet = RGLIMMET_GOLD;
    // Gold Home, from its button in the vertical order.
    Click(Editor().m_BrushButtons[2]);
    ASSERT_EQ(Editor().m_Brush, 9);
    Click(Editor().m_Test);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAY);
    // The test play ends and the editor starts again with its first tick.
    FreeDying();
    Editor().Start();
    // The brush and its caption are checked after the first tick, so neither Start nor the loading
    // of the level may put the brush back to a default.
    Step();
    EXPECT_EQ(Editor().m_Brush, 9);
    EXPECT_EQ(Text(Editor().m_BrushName), "Gold Home>'GG'");
}

TEST_F(EditorScreenTest, ThePaletteAndItsSwitchLieInsideTheScreenBesideTheScriptButtons)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    // The flag marks the level as having scripts; the refresh then lays out the script buttons
    // that the palette must keep clear of.
    Level().m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    auto inside = [](const cRBorder* b) {
        return b->m_X >= 0.0f && b->m_Y >= 0.0f && b->m_X + b->m_Width <= 640.0f && b->m_Y + b->m_Height <= 480.0f;
    };
    cRBorder** buttons = Editor().m_BrushButtons;
    // The vertical layout comes first because the level starts in it, so one click before the
    // second pass is enough.
    for (bool horizontal : {false, true})
    {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        if (horizontal)
            Click(Editor().m_PaletteSwitch);
        ASSERT_EQ((Level().m_LevelFlags & REDITOR_PANEL_HORIZONTAL) != 0, horizontal);
        for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
            EXPECT_TRUE(inside(buttons[i])) << i << " at " << buttons[i]->m_X << ", " << buttons[i]->m_Y;
        EXPECT_TRUE(inside(Editor().m_PaletteSwitch))
            << Editor().m_PaletteSwitch->m_X << ", " << Editor().m_PaletteSwitch->m_Y;
        // No two brush buttons, and no script button and brush button, share a pixel.
        auto overlap = [](const cRBorder* a, const cRBorder* b) {
            // The comparisons are strict, so borders that merely touch do not overlap: one from 0
            // with width 24 and one starting at 24 fail the second test, as 24 < 24 is false.
            return a->m_X < b->m_X + b->m_Width && b->m_X < a->m_X + a->m_Width && a->m_Y < b->m_Y + b->m_Height &&
                   b->m_Y < a->m_Y + a->m_Height;
        };
        for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
        {
            // Starting at i + 1 compares each pair once and no button with itself.
            for (int j = i + 1; j < REDITOR_BRUSH_BUTTONS; j++)
                EXPECT_FALSE(overlap(buttons[i], buttons[j])) << i << " and " << j;
            EXPECT_FALSE(overlap(buttons[i], Editor().m_PaletteSwitch)) << i;
            for (int k = 0; k < REDITOR_SCRIPT_BUTTONS; k++)
                EXPECT_FALSE(overlap(buttons[i], Editor().m_ScriptButtons[k])) << i << " and script " << k;
        }
    }
    // The vertical palette's sixteen rows: three columns, the switch in the last row.
    Click(Editor().m_PaletteSwitch);
    EXPECT_FLOAT_EQ(buttons[45]->m_RequestX, buttons[0]->m_RequestX);
    EXPECT_FLOAT_EQ(Editor().m_PaletteSwitch->m_RequestY, buttons[45]->m_RequestY);
    for (int k = 0; k < REDITOR_SCRIPT_BUTTONS; k++)
        EXPECT_TRUE(inside(Editor().m_ScriptButtons[k])) << k;
}

TEST_F(EditorScreenTest, ThePanelsButtonsStandUnderTheirTextInItsSizeAndApart)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    cRPlayer& player = *Player();
    player.m_EditorOption16980 = 1;
    auto inside = [](const cRBorder* b) {
        return b->m_X >= 0.0f && b->m_Y >= 0.0f && b->m_X + b->m_Width <= 640.0f && b->m_Y + b->m_Height <= 480.0f;
    };
    // Frames and all, at rest.
    auto apart = [](const cRBorder* a, const cRBorder* b) {
        // Each frame widens its border on all sides. With frames of 4, a border at 100 of width 50
        // ends at 154 and one at 160 begins at 156, so they are apart. A gap along one axis is
        // enough.
        const float ia = a->m_FrameSize, ib = b->m_FrameSize;
        return a->m_X + a->m_Width + ia <= b->m_X - ib || b->m_X + b->m_Width + ib <= a->m_X - ia ||
               a->m_Y + a->m_Height + ia <= b->m_Y - ib || b->m_Y + b->m_Height + ib <= a->m_Y - ia;
    };
    auto centre = [](const cRBorder* b) { return b->m_X + b->m_Width / 2.0f; };

    for (int page : {REDITOR_HELP_FIRST, REDITOR_HELP_SECOND})
    {
        SCOPED_TRACE(page);
        // With the tips off, no tip panel opens on entering and the help panel is measured alone.
        player.m_EditorOption16980 = 0;
        Enter();
        Click(Editor().m_Help);
        if (page == REDITOR_HELP_SECOND)
            Click(Editor().m_HelpNext);
        const cRBorder* panel = Editor().m_HelpPanel;
        const cRBorder* ok = Editor().m_HelpOk;
        EXPECT_NEAR(centre(ok), centre(panel), 1.0f);
        EXPECT_GT(ok->m_Y, panel->m_Y + panel->m_Height);
        for (const cRBorder* button : {Editor().m_HelpOk, Editor().m_HelpPrevious, Editor().m_HelpNext})
        {
            EXPECT_TRUE(inside(button)) << button->m_Text;
            EXPECT_LE(button->m_Size, panel->m_Size) << button->m_Text;
        }
        EXPECT_TRUE(apart(Editor().m_HelpPrevious, ok));
        EXPECT_TRUE(apart(ok, Editor().m_HelpNext));
        Click(Editor().m_HelpOk);
        Leave();
    }

    player.m_EditorOption16980 = 1;
    // The first tip, one between and the last of the sixteen, since the buttons are placed under
    // texts of different lengths.
    for (int index : {0, 4, 15})
    {
        SCOPED_TRACE(index);
        player.m_EditorOption16984 = index;
        Editor().m_ShowTip = 1;
        Enter();
        const cRBorder* text = Editor().m_TipText;
        ASSERT_TRUE(Shown(text));
        const cRBorder* toggle = Editor().m_TipsToggle;
        // The row and the text centred on the screen, the OK under the toggle.
        EXPECT_NEAR(centre(text), 320.0f, 1.0f);
        const cRBorder* previous = Editor().m_PreviousTip;
        const cRBorder* next = Editor().m_NextTip;
        // The middle of the whole row, from the left edge of the previous button to the right edge
        // of the next one; the toggle's own centre need not be that point.
        EXPECT_NEAR((previous->m_X + next->m_X + next->m_Width) / 2.0f, 320.0f, 2.0f);
        EXPECT_NEAR(centre(Editor().m_TipOk), centre(toggle), 1.0f);
        EXPECT_GT(Editor().m_TipOk->m_Y, toggle->m_Y + toggle->m_Height);
        const cRBorder* buttons[] = {previous, toggle, next, Editor().m_TipOk};
        for (const cRBorder* button : buttons)
        {
            EXPECT_TRUE(inside(button)) << button->m_Text;
            EXPECT_LE(button->m_Size, text->m_Size) << button->m_Text;
            EXPECT_GT(button->m_Y, text->m_Y + text->m_Height) << button->m_Text;
        }
        EXPECT_TRUE(apart(buttons[0], buttons[1]));
        EXPECT_TRUE(apart(buttons[1], buttons[2]));
        // The OK lies under the toggle, so this pair is kept apart by height where the two above
        // are kept apart by width.
        EXPECT_TRUE(apart(buttons[1], buttons[3]));
        Click(Editor().m_TipOk);
        Leave();
    }
}

TEST_F(EditorScreenTest, TheBrushNameBreaksIntoLinesOfItsWrapWidth)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    cRBorder* name = Editor().m_BrushName;
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->m_WrapWidth, REDITOR_BRUSH_NAME_WRAP);
    // Every brush's caption keeps its own lines.
    for (int brush = 0; brush < REDITOR_BRUSHES; brush++)
    {
        if (brush == REDITOR_BRUSH_SCRIPT)
            continue;
        Editor().m_Brush = brush;
        Editor().ShowBrush();
        // Equal text means that the wrapping added no break: every caption compared already fits
        // the width with the '>' it carries.
        EXPECT_EQ(Text(name), cREditor::BrushCaption(brush)) << brush;
    }
    // A longer caption is broken at its spaces, no line wider than the wrap width.
    const std::string words = "Green Fungate Home and every Glimmet of the level kept for the player to see";
    Rstrlcpy(name->m_Text, sizeof(name->m_Text), words.c_str());
    // Layout rewrites m_Text in place, putting a '>' where a line breaks. The words hold no '>' of
    // their own, so any found afterwards comes from the wrapping.
    name->Layout();
    std::string wrapped = Text(name);
    EXPECT_NE(wrapped.find('>'), std::string::npos) << wrapped;
    std::string unwrapped = wrapped;
    std::replace(unwrapped.begin(), unwrapped.end(), '>', ' ');
    // Turning the breaks back into spaces gives the sentence again, so each break took the place
    // of one space and no word was cut or lost.
    EXPECT_EQ(unwrapped, words);
    EXPECT_LE(name->m_Width, REDITOR_BRUSH_NAME_WRAP);
    // The lower bound rules out lines broken far too early, which would also satisfy the limit
    // above.
    EXPECT_GT(name->m_Width, REDITOR_BRUSH_NAME_WRAP / 2.0f);
}

// The brush preview shows the flat pieces from above: a floor's top and a home's ring lean
// toward the viewer instead of standing edge on, and they are shown.
TEST_F(EditorScreenTest, TheBrushPreviewShowsFlatPiecesFromAbove)
{
    ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 1));
    Position(Sets().FindLevelSet("Mine"), 0, "Mine");
    Enter();
    struct Case
    {
        const char* what;
        int brush;
        int model;
    };
    const Case cases[] = {
        {"floor", REDITOR_BRUSH_FLOOR, REDITOR_MODEL_TOP},
        {"gold home", REDITOR_BRUSH_GOLD + 1, REDITOR_MODEL_HOME},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Editor().m_Brush = c.brush;
        // The preview is updated by ShowBrush itself, so the model is read without a tick in
        // between.
        Editor().ShowBrush();
        const cRBodMatrix& model = Editor().m_Preview.m_Models[c.model];
        EXPECT_TRUE(model.m_Flags & RBOD_ACTIVE);
        // The piece's up axis against the view's forward axis: below 0 it faces the viewer.
        const cRMatrix& camera = Screen().m_Matrix;
        // The dot product of the model's up axis (elements 4 to 6) and the view's forward axis (8
        // to 10). With axes of length 1 it is 0 for a piece seen edge on and -1 for one seen
        // straight from above; -0.4 asks for a tilt of about 24 degrees toward the viewer.
        const float facing = model.m_Matrix.m[4] * camera.m[8] + model.m_Matrix.m[5] * camera.m[9] +
                             model.m_Matrix.m[6] * camera.m[10];
        EXPECT_LT(facing, -0.4f);
    }
}
