// The editor's level settings on the game: the level type and mode cycles, the script
// buttons and the slots they clear, petals, rainbow and the shop item, world and difficulty
// with their limits, the solution tick, the level name's entry, the messages and the Starry
// pattern.

#include "tests/game/EditorFixture.h"

#include "shell/RInput.h"

#include <cstring>
#include <vector>

namespace
{
    // Drives the level editor through the same button clicks and keys a player would use, then
    // compares the level's fields with what the buttons show. A test usually writes a starting
    // state straight into the level, refreshes the labels so the editor takes it up, clicks a
    // border and reads back both sides. Some labels and button states are read after one more
    // step, and text entries are fed by calling the border's edit method directly. The helpers
    // below read the two flag words and the screen tint, and send a key for one step.
    class EditorSettingsTest : public EditorFixture
    {
    protected:
        int Flags() { return Level().m_LevelFlags; }
        int Flags2() { return Level().m_Flags2; }
        // A tint left over from an earlier click would make Flashed() true by itself, so this
        // comes before the click under test.
        void FlashCleared() { Screen().m_Tint.Clear(); }
        bool Flashed() { return Screen().m_Tint.m_Current.a > 0.0f; }
        // A shown border's events as its tick would raise them for this tick's key.
        void Key(int code)
        {
            // Zeroed first, so the step sees the key and no held buttons or pointer movement.
            cREditorInput input = {};
            input.m_Key = code;
            Step(input);
        }
    };
}

TEST_F(EditorSettingsTest, TheLevelTypeCyclesThroughItsFourTypesAndTheirFlags)
{
    struct Type
    {
        const char* label;
        int bonus, scripts, movie;
    };
    // The rows are the states after each click, starting one past Basic, so the fourth click
    // closes the circle. A movie level carries both 0x02 and 0x08 in the second word, which is why
    // it keeps its script buttons.
    const Type cycle[] = {
        {"Bonus", 0x80, 0, 0}, {"Script", 0, 0x02, 0}, {"Movie", 0, 0x02, 0x08}, {"Basic", 0, 0, 0}};
    // A bit that has nothing to do with the type, set so the loop can see that a click changes the
    // type bits and leaves the rest.
    Level().m_Flags2 |= RLEVELFILE_ENCODED;
    ASSERT_EQ(Text(Editor().m_LevelType), "Basic");
    for (const Type& type : cycle)
    {
        SCOPED_TRACE(type.label);
        Click(Editor().m_LevelType);
        EXPECT_EQ(Flags() & 0x80, type.bonus);
        EXPECT_EQ(Flags2() & 0x02, type.scripts);
        EXPECT_EQ(Flags2() & 0x08, type.movie);
        // The other bits of the two words stay as they were.
        EXPECT_EQ(Flags2() & RLEVELFILE_ENCODED, RLEVELFILE_ENCODED);
        Step();
        EXPECT_EQ(Text(Editor().m_LevelType), type.label);
        // The script buttons are there for script and movie levels only.
        EXPECT_EQ(Shown(Editor().m_ScriptButtons[0]), type.scripts != 0);
        EXPECT_EQ(Shown(Editor().m_ScriptButtons[24]), type.scripts != 0);
    }
}

TEST_F(EditorSettingsTest, TheModeCyclesItsFourModesAndKeepsAMixedOne)
{
    struct Case
    {
        int before, after;
        const char* label;
        bool arrows;
    };
    // The mode lies in the bits 0x0E of the level flags, with none set for Normal. 0x06 and 0x0E
    // have several mode bits at once, belong to no step of the cycle and must come out of a click
    // unchanged.
    const Case cases[] = {
        {0x00, 0x02, "Shoot", false}, {0x02, 0x04, "Move", false}, {0x04, 0x08, "Tipple", true},
        {0x08, 0x00, "Normal", false}, {0x06, 0x06, "Normal", false}, {0x0E, 0x0E, "Normal", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        // 0x41 lies outside the mode bits and has to survive: from Move, 0x45 becomes 0x49.
        Level().m_LevelFlags = 0x41 | c.before;
        // The flags were written behind the editor's back, so it is refreshed before the click.
        Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
        Click(Editor().m_ModeButton);
        EXPECT_EQ(Flags(), 0x41 | c.after);
        // For the mixed rows just the flags are compared; their label and arrows columns are not
        // read.
        if (c.after != c.before)
        {
            EXPECT_EQ(Text(Editor().m_ModeButton), c.label);
            EXPECT_EQ((m_Game->m_PlayScreen.m_BoardTip.m_Arrows[0].m_Flags & RBOD_LINKED) != 0, c.arrows);
        }
    }
}

// A slot counts as in use for either of two reasons, a marker on the board or a script text, and
// the test gives one slot each.
TEST_F(EditorSettingsTest, ScriptButtonsAreWhiteForSlotsInUseAndGreyForTheRest)
{
    Level().m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    // Slot 4 gets a marker and no text from this test, slot 7 below a text and no marker, so
    // neither reason can cover for the other.
    Level().Square(2, 3)->m_Marker = 4;
    Rstrlcpy(Level().m_File.m_Scripts[7].m_Text, RLEVELFILE_SCRIPT_TEXT, "Say \"Hi\"");
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Step();
    for (int k = 0; k < REDITOR_SCRIPT_BUTTONS; k++)
    {
        SCOPED_TRACE(k);
        // White is 1.0 and grey 0.5; the red part alone is enough to tell them apart.
        const float grey = (k == 4 || k == 7) ? 1.0f : 0.5f;
        EXPECT_FLOAT_EQ(Editor().m_ScriptButtons[k]->m_TextColour.r, grey);
    }
}

TEST_F(EditorSettingsTest, AScriptButtonChoosesItsMarkerAndARightClickOpensItsScript)
{
    Level().m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    // No slot has the number -1, so a value still at -1 after a click shows that no script was
    // opened.
    Editor().m_ScriptSlot = -1;
    Click(Editor().m_ScriptButtons[5]);
    // A marker brush is the script base plus the slot number, so the slot can be read back from
    // the brush.
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SCRIPT + 5);
    EXPECT_EQ(Editor().m_ScriptSlot, -1);
    Click(Editor().m_ScriptButtons[9], true);
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SCRIPT + 9);
    EXPECT_EQ(Editor().m_ScriptSlot, 9);
    // The script editor opens over the editor; closed, the editor's buttons work again.
    EXPECT_TRUE(Editor().m_ScriptEditor.IsOpen());
    EXPECT_EQ(Editor().m_ScriptEditor.m_Target.m_Slot, 9);
    Editor().CloseScriptEditor();
    // "Script" opens the general script, either button, and leaves the brush.
    Click(Editor().m_ScriptButtons[0], true);
    EXPECT_EQ(Editor().m_ScriptSlot, 0);
    EXPECT_EQ(Editor().m_ScriptEditor.m_Target.m_Slot, 0);
    Editor().CloseScriptEditor();
    // Back to -1, as the right click before has already left 0 here and the left click could not
    // be told from it.
    Editor().m_ScriptSlot = -1;
    Click(Editor().m_ScriptButtons[0]);
    EXPECT_EQ(Editor().m_ScriptSlot, 0);
    EXPECT_TRUE(Editor().m_ScriptEditor.IsOpen());
    Editor().CloseScriptEditor();
    // Still slot 9 from the right click further up, after two clicks on button 0.
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SCRIPT + 9);
}

// Ctrl turns the button that normally opens the general script into a clear of the whole level's
// scripts: values, texts and markers together.
TEST_F(EditorSettingsTest, CtrlAndScriptEmptiesEverySlotAndRemovesEveryMarker)
{
    cRLevel& level = Level();
    level.m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    for (int k = 0; k < RLEVELFILE_SCRIPTS; k++)
    {
        cRScript& script = level.m_File.m_Scripts[k];
        // Never zero, not even for slot 0 and value 0, where it is 1, so a zero found later must
        // come from the clearing.
        for (int v = 0; v < RLEVELFILE_SCRIPT_VALUES; v++)
            script.m_Values[v] = k + v + 1;
        // Forty letters and a terminator make a text long enough to look into its middle
        // afterwards.
        memset(script.m_Text, 'a', 40);
        script.m_Text[40] = 0;
    }
    level.Square(0, 0)->m_Marker = 1;
    level.Square(7, 7)->m_Marker = 24;
    level.Square(3, 4)->m_Marker = 0;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Editor().m_ScriptSlot = -1;
    Click(Editor().m_ScriptButtons[0], false, Ctrl());
    // With Ctrl held the click clears and does not open the general script as well.
    EXPECT_EQ(Editor().m_ScriptSlot, -1);
    for (int k = 0; k < RLEVELFILE_SCRIPTS; k++)
    {
        SCOPED_TRACE(k);
        const cRScript& script = level.m_File.m_Scripts[k];
        for (int v = 0; v < RLEVELFILE_SCRIPT_VALUES; v++)
            EXPECT_EQ(script.m_Values[v], 0);
        EXPECT_EQ(script.m_Text[0], 0);
        // Index 20 lay inside the old forty letters, so this fails if the clearing merely puts a
        // terminator at the front.
        EXPECT_EQ(script.m_Text[20], 0);
    }
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
            ASSERT_EQ(level.Square(x, y)->m_Marker, RMARKER_NONE) << x << ", " << y;
    // The level keeps its type: the buttons stay, every one grey now.
    Step();
    EXPECT_TRUE(Shown(Editor().m_ScriptButtons[0]));
    EXPECT_FLOAT_EQ(Editor().m_ScriptButtons[1]->m_TextColour.r, 0.5f);
}

// The left button steps up and the right one down. At a limit the value stays, yet the screen
// still flashes, so the flash answers the click and not the change.
TEST_F(EditorSettingsTest, WorldAndDifficultyStopAtTheirLimitsAndFlashEveryClick)
{
    struct Case
    {
        const char* what;
        bool world;
        int before;
        bool right;
        int after;
        const char* label;
    };
    // Worlds are stored from 0 and shown from 1, so a stored 11 steps to 12 and reads "World 13".
    // Difficulties are shown as stored, except 0, which reads "Diff Lock".
    const Case cases[] = {
        {"world up", true, 0, false, 1, "World 2"},
        {"world up to the last", true, 11, false, 12, "World 13"},
        {"world at the last", true, 12, false, 12, "World 13"},
        {"world down at the first", true, 0, true, 0, "World 1"},
        // A world above 12 read from a file only steps down.
        {"world 13 up", true, 13, false, 13, "World 14"},
        {"world 14 up", true, 14, false, 14, "World 15"},
        {"world 14 down", true, 14, true, 13, "World 14"},
        {"world 13 down", true, 13, true, 12, "World 13"},
        {"difficulty up from Lock", false, 0, false, 1, "Diff 1"},
        {"difficulty up to 9", false, 8, false, 9, "Diff 9"},
        // The record keeps 0 to 9: the editor stops at 9.
        {"difficulty at 9", false, 9, false, 9, "Diff 9"},
        {"difficulty down to Lock", false, 1, true, 0, "Diff Lock"},
        {"difficulty down at Lock", false, 0, true, 0, "Diff Lock"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.world)
            Level().SelectWorld(c.before, true);
        else
            Level().SetDifficulty(c.before);
        // Cleared after the setup and before the click, so a flash seen below belongs to this
        // row's click.
        FlashCleared();
        Click(c.world ? Editor().m_World : Editor().m_Difficulty, c.right);
        EXPECT_EQ(c.world ? Level().m_World : Level().m_Difficulty, c.after);
        EXPECT_EQ(Text(c.world ? Editor().m_World : Editor().m_Difficulty), c.label);
        EXPECT_TRUE(Flashed());
    }
}

TEST_F(EditorSettingsTest, ADifficultyOfNineSurvivesTheRecord)
{
    // Twelve clicks are more than the nine steps from 0 to 9, so the count also runs into the
    // limit and must stay there.
    for (int i = 0; i < 12; i++)
        Click(Editor().m_Difficulty);
    ASSERT_EQ(Level().m_Difficulty, 9);
    ASSERT_TRUE(Level().StoreLevel());
    // Put to 0 between storing and loading, so the 9 checked at the end can only have come from
    // the stored record.
    Level().SetDifficulty(0);
    ASSERT_TRUE(Level().LoadLevel());
    EXPECT_EQ(Level().m_Difficulty, 9);
}

TEST_F(EditorSettingsTest, PetalsRainbowAndShopItemFollowTheirCycles)
{
    // The values work as two bits, 1 for W and 2 for F. From 0 the clicks go to 1, then 3 with
    // both, then 2, and back to 0.
    const int petals[] = {1, 3, 2, 0};
    const char* const petalLabels[] = {"P W", "P WF", "P F", "P Off"};
    Level().m_TenticleType = 0;
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        Click(Editor().m_Petals);
        EXPECT_EQ(Level().m_TenticleType, petals[i]);
        Step();
        EXPECT_EQ(Text(Editor().m_Petals), petalLabels[i]);
    }
    // 7 is not in the cycle, and a click must leave such a value alone rather than force it into
    // one of the four.
    Level().m_TenticleType = 7;
    Click(Editor().m_Petals);
    EXPECT_EQ(Level().m_TenticleType, 7);

    Click(Editor().m_Rainbow);
    EXPECT_EQ(Flags2() & 0x10, 0x10);
    Step();
    EXPECT_EQ(Text(Editor().m_Rainbow), "R On");
    Click(Editor().m_Rainbow);
    EXPECT_EQ(Flags2() & 0x10, 0);

    // The item wraps round in both directions: a left click goes from 8 to 0, and the right click
    // below goes from 0 back to 8.
    Level().m_ShopOrb = 8;
    Click(Editor().m_ShopItem);
    EXPECT_EQ(Level().m_ShopOrb, 0);
    Step();
    EXPECT_EQ(Text(Editor().m_ShopItem), "Scenery - None");
    Click(Editor().m_ShopItem, true);
    EXPECT_EQ(Level().m_ShopOrb, 8);
    Step();
    EXPECT_EQ(Text(Editor().m_ShopItem), "Scenery - Trees & Grass");
}

TEST_F(EditorSettingsTest, TheSolutionGoesOnlyWithCtrl)
{
    cRSolution& solution = Level().m_Solution;
    // All four fields start nonzero, so each one has to be cleared by the Ctrl click for the
    // checks below to pass.
    solution.m_HasSolution = 1;
    solution.m_Actions = 3;
    solution.m_Work = 7;
    solution.m_Spare = 5;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Click(Editor().m_Solution);
    EXPECT_EQ(solution.m_HasSolution, 1);
    EXPECT_EQ(solution.m_Actions, 3);
    // Sprite 160 stands for a level with a solution and 161 for one without; the second is checked
    // after the clearing.
    EXPECT_EQ(Editor().m_Solution->m_SpriteSlot, 160);
    Click(Editor().m_Solution, false, Ctrl());
    EXPECT_EQ(solution.m_HasSolution, 0);
    EXPECT_EQ(solution.m_Actions, 0);
    EXPECT_EQ(solution.m_Work, 0);
    EXPECT_EQ(solution.m_Spare, 0);
    EXPECT_EQ(Editor().m_Solution->m_SpriteSlot, 161);
}

// The level name names the set and the level, and the message button the current message,
// while the pointer rests on them, below the panel at the top of the screen.
TEST_F(EditorSettingsTest, TheLevelNameAndMessageTooltipsShowWhileThePointerRestsOnThem)
{
    // Kept in a named string because the table below holds just the pointer from c_str(), which
    // must stay valid through the loop.
    const std::string name = "lmb to edit level name>>Level Set - Work>Level Name - " + std::string(Level().m_Name);
    // The tooltip ends in NONE here, as no message has been written on this level.
    const char* message = "lmb to cycle through Messages>>rmb to edit current message>>START is displayed centre "
                          "screen at>the start of the level>>END is a short message seen on>the completion "
                          "screen>>Current Message:> NONE";
    const struct
    {
        cRBorder* owner;
        const char* text;
    } cases[] = {{Editor().m_LevelName, name.c_str()}, {Editor().m_Message, message}};
    for (const auto& c : cases)
        ExpectToolTipWhileResting(c.owner, c.text);
}

TEST_F(EditorSettingsTest, TheNameEntryKeepsAtMostThirtyOneCharacters)
{
    cRBorder* name = Editor().m_LevelName;
    Click(name);
    ASSERT_TRUE(name->m_BorderFlags & RBORDER_TEXT_ENTRY);
    // While the name is being typed, painting is off and the other buttons, here Load, do not take
    // clicks. Both are undone when the entry finishes.
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 0);
    EXPECT_TRUE(Editor().m_Load->m_BorderFlags & RBORDER_INACTIVE);
    cRBorderManager& borders = m_Game->m_BorderManager;
    // Ctrl and Delete empty the entry, so the letters below are counted from nothing and do not
    // follow a name already there.
    borders.m_Input.m_Key = RKEY_DELETE;
    borders.m_Input.m_Held = RPAD_CTRL;
    name->EditText();
    // Ctrl is released again, or the letters would arrive as Ctrl combinations.
    borders.m_Input.m_Held = 0;
    // Forty letters are offered, running through the alphabet and starting again at a. The entry
    // keeps 31 of them: the 26 from a to z, then a to e.
    for (int i = 0; i < 40; i++)
    {
        borders.m_Input.m_Key = 'a' + i % 26;
        name->EditText();
    }
    // A refresh while the name is typed leaves the level's name as it was.
    const std::string before = Level().m_Name;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    EXPECT_EQ(std::string(Level().m_Name), before);
    // Return ends the typing, but the editor reacts to the finish separately, in the step below.
    borders.m_Input.m_Key = RKEY_RETURN;
    name->EditText();
    ASSERT_FALSE(name->m_BorderFlags & RBORDER_TEXT_ENTRY);
    // The finish arrives as a delayed click.
    name->m_BorderFlags |= RBORDER_TEXT_FINISHED;
    Step();
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);
    EXPECT_FALSE(Editor().m_Load->m_BorderFlags & RBORDER_INACTIVE);
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    EXPECT_EQ(std::string(Level().m_Name), "abcdefghijklmnopqrstuvwxyzabcde");
}

// The placeholder name is not offered for editing: the entry opens empty, and leaving it empty
// keeps the placeholder. A real name opens as it is, and typing adds to its end.
TEST_F(EditorSettingsTest, ANewLevelsPlaceholderNameIsReplacedByWhatIsTyped)
{
    cRBorder* name = Editor().m_LevelName;
    cRBorderManager& borders = m_Game->m_BorderManager;
    // Gives the preview a tile to show, which the end of each row looks for.
    Editor().m_Brush = REDITOR_BRUSH_FLOOR;
    // Typed into the entry, then Return.
    auto type = [&](const char* text) {
        for (const char* c = text; *c; c++)
        {
            borders.m_Input.m_Key = *c;
            name->EditText();
        }
        borders.m_Input.m_Key = RKEY_RETURN;
        name->EditText();
        ASSERT_FALSE(name->m_BorderFlags & RBORDER_TEXT_ENTRY);
        // The finish arrives as the delayed click the manager hands over.
        borders.m_ClickPending = 0;
        name->m_BorderFlags |= RBORDER_TEXT_FINISHED;
        Step();
    };
    struct Case
    {
        const char* before;  // the level's name
        const char* entry;   // the text the entry opens on
        const char* typed;
        const char* after;
    };
    // One after the other on the new level of the fixture.
    const Case cases[] = {
        {RLEVEL_DEFAULT_NAME, "", "", RLEVEL_DEFAULT_NAME},
        {RLEVEL_DEFAULT_NAME, "", "Silver", "Silver"},
        {"Silver", "Silver", " Nudge", "Silver Nudge"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The rows depend on their order, as each starts from the name the one before it left:
        // "Silver" from the second row is what the third extends to "Silver Nudge".
        ASSERT_EQ(std::string(Level().m_Name), c.before);
        Click(name);
        ASSERT_TRUE(name->m_BorderFlags & RBORDER_TEXT_ENTRY);
        EXPECT_EQ(std::string(name->EditedText()), c.entry);
        // A failed ASSERT inside the lambda returns from the lambda alone; this wrapper ends the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(type(c.typed));
        // The level takes the name at once, without a save or a refresh.
        EXPECT_EQ(std::string(Level().m_Name), c.after);
        EXPECT_NE(std::string(name->m_ToolTip.m_Text).find(c.after), std::string::npos) << name->m_ToolTip.m_Text;
        // The brush preview comes back with the painting.
        EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);
        // One active model is enough, since the number of models in use is not the point here.
        bool shown = false;
        for (const cRBodMatrix& model : Editor().m_Preview.m_Models)
            shown = shown || (model.m_Flags & RBOD_ACTIVE);
        EXPECT_TRUE(shown);
    }
}

TEST_F(EditorSettingsTest, EditingMessageThreeShowsTheOthersAndEscapeRestoresIt)
{
    cRLevel& level = Level();
    // Type 1 marks a message as in use, and the coordinates are its place on the screen.
    auto set = [&level](int k, const char* text, int x, int y) {
        cRLevelMessageNode& message = level.m_Messages[k];
        Rstrlcpy(message.m_Text, sizeof(message.m_Text), text);
        message.m_Type = 1;
        message.m_X = x;
        message.m_Y = y;
    };
    set(1, "One", 40, 60);
    set(3, "Three>and a second line", 200, 300);
    set(4, "Four", 500, 100);
    // The left button moves on by one message, so three clicks lead from message 0 to message 3.
    for (int i = 0; i < 3; i++)
        Click(Editor().m_Message);
    ASSERT_EQ(Editor().m_MessageIndex, 3);
    EXPECT_EQ(Text(Editor().m_Message), "M 3");
    EXPECT_NE(Editor().m_Message->m_ToolTip.m_Text[0], 0);
    EXPECT_NE(std::string(Editor().m_Message->m_ToolTip.m_Text).find("Current Message:>>Three>and"), std::string::npos);

    Click(Editor().m_Message, true);
    ASSERT_EQ(Editor().m_EditingMessage, 1);
    // The key help's last line, "ESCAPE cancel", and its frame stand inside the screen.
    const cRBorder* help = Editor().m_MessageHelp;
    ASSERT_NE(help, nullptr);
    // The bottom edge is the top plus the height plus the frame, and it must end at 468 or above,
    // 12 short of the screen's 480.
    EXPECT_LE(help->m_ScreenY + help->m_Height + help->m_FrameSize, 480.0f - 12.0f);
    EXPECT_GT(help->m_ScreenY, 300.0f);
    EXPECT_EQ(std::string(Editor().m_Message->EditedText()), "Three>and a second line");
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 0);
    EXPECT_NE(m_Game->m_PlayScreen.m_Hud.m_Title, nullptr);
    for (int k = 0; k < REDITOR_MESSAGE_PREVIEWS; k++)
    {
        SCOPED_TRACE(k);
        cRBorder* preview = Editor().m_MessagePreviews[k];
        // A preview exists for a message that is in use and is not the one being edited. Messages
        // 1, 3 and 4 are set and 3 is being edited, which leaves 1 and 4.
        ASSERT_EQ(preview != nullptr, k == 1 || k == 4);
        if (preview)
        {
            EXPECT_EQ(Text(preview), k == 1 ? "One" : "Four");
            // The preview stands at the message's own stored place, so the author can see how the
            // texts sit together.
            EXPECT_EQ(preview->m_RequestX, k == 1 ? 40.0f : 500.0f);
        }
    }

    // Typed over, then ESCAPE: the old text, type and place come back exactly.
    Rstrlcpy(Editor().m_Message->m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, "Changed");
    Key(RKEY_ESCAPE);
    EXPECT_EQ(Editor().m_EditingMessage, 0);
    EXPECT_EQ(std::string(level.m_Messages[3].m_Text), "Three>and a second line");
    EXPECT_EQ(level.m_Messages[3].m_Type, 1);
    EXPECT_EQ(level.m_Messages[3].m_X, 200);
    EXPECT_EQ(level.m_Messages[3].m_Y, 300);
    // The pointers must go back to null, as they are what tells whether a preview exists.
    for (cRBorder* preview : Editor().m_MessagePreviews)
        EXPECT_EQ(preview, nullptr);
    EXPECT_EQ(m_Game->m_PlayScreen.m_Hud.m_Title, nullptr);
    EXPECT_EQ(Editor().m_MessageHelp, nullptr);
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);
    EXPECT_TRUE(Shown(Editor().m_Load));
    EXPECT_EQ(Text(Editor().m_Message), "M 3");
}

TEST_F(EditorSettingsTest, EnterStoresATypedMessageWhereItStandsAndEmptiesAnEmptyOne)
{
    cRLevel& level = Level();
    // Message 0, typed and finished: used, at the button's place.
    Click(Editor().m_Message, true);
    ASSERT_EQ(Editor().m_EditingMessage, 1);
    cRBorder* button = Editor().m_Message;
    Rstrlcpy(button->m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, "Hello");
    // Taking the entry flag away is how the editor learns that typing has ended; the next step
    // then stores the message.
    button->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
    // Read before the step that ends the editing, so the comparison uses the place where the text
    // stood while it was typed.
    const float x = button->m_RequestX, y = button->m_RequestY;
    Step();
    EXPECT_EQ(Editor().m_EditingMessage, 0);
    EXPECT_EQ(std::string(level.m_Messages[0].m_Text), "Hello");
    EXPECT_EQ(level.m_Messages[0].m_Type, 1);
    // The place is stored in whole numbers, so the button's fraction is cut off.
    EXPECT_EQ(level.m_Messages[0].m_X, (int)x);
    EXPECT_EQ(level.m_Messages[0].m_Y, (int)y);

    // The start message finished empty stays unused.
    for (int i = 0; i < 5; i++)
        Click(Editor().m_Message);
    ASSERT_EQ(Editor().m_MessageIndex, 5);
    Click(Editor().m_Message, true);
    ASSERT_EQ(Editor().m_EditingMessage, 1);
    // The start message is edited centred, matching how it is displayed at the start of the level.
    EXPECT_EQ(Editor().m_Message->m_Alignment, RBORDER_ALIGN_CENTRE);
    Rstrlcpy(button->m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, "");
    button->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
    Step();
    // An empty text gives type 0, unused, so finishing without typing does not leave a blank
    // message in the level.
    EXPECT_EQ(level.m_Messages[5].m_Type, 0);
    EXPECT_EQ(level.m_Messages[5].m_Text[0], 0);
    EXPECT_EQ(Text(Editor().m_Message), "M Start");
}

// The pattern buttons appear once the board holds a Starry glimmet, so one is placed on a floor
// square first.
TEST_F(EditorSettingsTest, TheStarryButtonsToggleTheCellTheyShow)
{
    Level().Square(1, 1)->m_Tile = RTILE_FLOOR;
    Level().Square(1, 1)->m_Glimmet = RGLIMMET_STARY;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    ASSERT_TRUE(Shown(Editor().m_PatternButtons[0]));
    Click(Editor().m_PatternButtons[1]);
    // Button 1 belongs to column 1 of row 0.
    EXPECT_EQ(Level().GetStarryCell(1, 0), 1);
    EXPECT_EQ(Editor().m_PatternButtons[1]->m_SpriteSlot, 208);
    // Sprite 208 shows a set cell and 176 an empty one; button 6 is checked to see that a
    // neighbour did not change along with button 1.
    EXPECT_EQ(Editor().m_PatternButtons[6]->m_SpriteSlot, 176);
    // A right click on the set cell empties it again, and the button's sprite follows.
    Click(Editor().m_PatternButtons[1], true);
    EXPECT_EQ(Level().GetStarryCell(1, 0), 0);
    EXPECT_EQ(Editor().m_PatternButtons[1]->m_SpriteSlot, 176);
}
