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
    class EditorSettingsTest : public EditorFixture
    {
    protected:
        int Flags() { return Level().m_LevelFlags; }
        int Flags2() { return Level().m_Flags2; }
        void FlashCleared() { Screen().m_Tint.Clear(); }
        bool Flashed() { return Screen().m_Tint.m_Current.a > 0.0f; }
        // A shown border's events as its tick would raise them for this tick's key.
        void Key(int code)
        {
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
    const Type cycle[] = {
        {"Bonus", 0x80, 0, 0}, {"Script", 0, 0x02, 0}, {"Movie", 0, 0x02, 0x08}, {"Basic", 0, 0, 0}};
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
    const Case cases[] = {
        {0x00, 0x02, "Shoot", false}, {0x02, 0x04, "Move", false}, {0x04, 0x08, "Tipple", true},
        {0x08, 0x00, "Normal", false}, {0x06, 0x06, "Normal", false}, {0x0E, 0x0E, "Normal", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        Level().m_LevelFlags = 0x41 | c.before;
        Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
        Click(Editor().m_ModeButton);
        EXPECT_EQ(Flags(), 0x41 | c.after);
        if (c.after != c.before)
        {
            EXPECT_EQ(Text(Editor().m_ModeButton), c.label);
            EXPECT_EQ((m_Game->m_PlayScreen.m_BoardTip.m_Arrows[0].m_Flags & RBOD_LINKED) != 0, c.arrows);
        }
    }
}

TEST_F(EditorSettingsTest, ScriptButtonsAreWhiteForSlotsInUseAndGreyForTheRest)
{
    Level().m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    Level().Square(2, 3)->m_Marker = 4;
    Rstrlcpy(Level().m_File.m_Scripts[7].m_Text, RLEVELFILE_SCRIPT_TEXT, "Say \"Hi\"");
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Step();
    for (int k = 0; k < REDITOR_SCRIPT_BUTTONS; k++)
    {
        SCOPED_TRACE(k);
        const float grey = (k == 4 || k == 7) ? 1.0f : 0.5f;
        EXPECT_FLOAT_EQ(Editor().m_ScriptButtons[k]->m_TextColour.r, grey);
    }
}

TEST_F(EditorSettingsTest, AScriptButtonChoosesItsMarkerAndARightClickOpensItsScript)
{
    Level().m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Editor().m_ScriptSlot = -1;
    Click(Editor().m_ScriptButtons[5]);
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SCRIPT + 5);
    EXPECT_EQ(Editor().m_ScriptSlot, -1);
    Click(Editor().m_ScriptButtons[9], true);
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SCRIPT + 9);
    EXPECT_EQ(Editor().m_ScriptSlot, 9);
    // "Script" opens the general script, either button, and leaves the brush.
    Click(Editor().m_ScriptButtons[0], true);
    EXPECT_EQ(Editor().m_ScriptSlot, 0);
    Editor().m_ScriptSlot = -1;
    Click(Editor().m_ScriptButtons[0]);
    EXPECT_EQ(Editor().m_ScriptSlot, 0);
    EXPECT_EQ(Editor().m_Brush, REDITOR_BRUSH_SCRIPT + 9);
}

TEST_F(EditorSettingsTest, CtrlAndScriptEmptiesEverySlotAndRemovesEveryMarker)
{
    cRLevel& level = Level();
    level.m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    for (int k = 0; k < RLEVELFILE_SCRIPTS; k++)
    {
        cRScript& script = level.m_File.m_Scripts[k];
        for (int v = 0; v < RLEVELFILE_SCRIPT_VALUES; v++)
            script.m_Values[v] = k + v + 1;
        memset(script.m_Text, 'a', 40);
        script.m_Text[40] = 0;
    }
    level.Square(0, 0)->m_Marker = 1;
    level.Square(7, 7)->m_Marker = 24;
    level.Square(3, 4)->m_Marker = 0;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Editor().m_ScriptSlot = -1;
    Click(Editor().m_ScriptButtons[0], false, Ctrl());
    EXPECT_EQ(Editor().m_ScriptSlot, -1);
    for (int k = 0; k < RLEVELFILE_SCRIPTS; k++)
    {
        SCOPED_TRACE(k);
        const cRScript& script = level.m_File.m_Scripts[k];
        for (int v = 0; v < RLEVELFILE_SCRIPT_VALUES; v++)
            EXPECT_EQ(script.m_Values[v], 0);
        EXPECT_EQ(script.m_Text[0], 0);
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
