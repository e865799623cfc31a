// The editor's camera placement on the game: ESCAPE puts the entry view back exactly, ENTER
// keeps the flown view, SHIFT slows moves and turns, the camera stays within 60 of the
// middle, SPACE gives the level's default camera and every entry starts from the camera
// the level was loaded with.

#include "tests/game/EditorFixture.h"

#include "level/RLevelFile.h"
#include "shell/RInput.h"

#include <cmath>

namespace
{
    class EditorViewTest : public EditorFixture
    {
    protected:
        cREditorView& View() { return Editor().m_View; }
        // "Camera" clicked; the mode begins once its click lands.
        void Begin()
        {
            Click(Editor().m_Camera);
            ASSERT_EQ(View().m_Mode, 1);
        }
        void Tick(const cREditorViewInput& input)
        {
            View().m_Input = input;
            Step();
        }
        void Ticks(const cREditorViewInput& input, int count)
        {
            for (int i = 0; i < count; i++)
                Tick(input);
        }
        static cREditorViewInput Key(int code)
        {
            cREditorViewInput input = {};
            input.m_Key = code;
            return input;
        }
        static bool Same(const cRMatrix& a, const cRMatrix& b) { return a.IsEqual(b); }
        static float Distance(const cRMatrix& m)
        {
            return std::sqrt(m.m[12] * m.m[12] + m.m[13] * m.m[13] + m.m[14] * m.m[14]);
        }
        const cRMatrix& ScreenCamera() { return Screen().m_Matrix; }
    };
}

TEST_F(EditorViewTest, EscapeAfterFlyingRestoresTheEntryViewExactly)
{
    const cRMatrix loaded = Level().m_Camera;
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_TRUE(Same(View().m_Entry, loaded));
    cREditorViewInput fly = {};
    fly.m_Z = fly.m_Up = fly.m_A = fly.m_Ctrl = true;
    Ticks(fly, 40);
    ASSERT_FALSE(Same(ScreenCamera(), loaded));
    Tick(Key(RKEY_ESCAPE));
    EXPECT_EQ(View().m_Mode, 0);
    EXPECT_TRUE(Same(ScreenCamera(), loaded));
    EXPECT_TRUE(Same(Level().m_Camera, loaded));
    // The editor's own controls are back.
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);
    EXPECT_EQ(Editor().m_ViewHelp, nullptr);
}

TEST_F(EditorViewTest, EnterKeepsTheViewAndOnlySavingStoresIt)
{
    const cRMatrix loaded = Level().m_Camera;
    ASSERT_NO_FATAL_FAILURE(Begin());
    cREditorViewInput fly = {};
    fly.m_C = true;
    Ticks(fly, 20);
    Tick(Key(RKEY_RETURN));
    const cRMatrix flown = ScreenCamera();
    ASSERT_FALSE(Same(flown, loaded));
    EXPECT_EQ(View().m_Mode, 0);
    EXPECT_TRUE(Same(Level().m_Camera, flown));
    // The set file still holds the loaded camera: loading the level again brings it back.
    Click(Editor().m_Load);
    EXPECT_TRUE(Same(Level().m_Camera, loaded));
}

TEST_F(EditorViewTest, ShiftSlowsMovesToThreeAndTurnsToTwentyPerCent)
{
    struct Case
    {
        const char* what;
        bool shift;
        float move, turn;
    };
    for (const Case& c : {Case{"plain", false, 0.01f, 0.001f}, Case{"with SHIFT", true, 0.0003f, 0.0002f}})
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Begin());
        cREditorViewInput input = {};
        input.m_Shift = c.shift;
        input.m_X = true;
        input.m_Right = true;
        Tick(input);
        const float damping = (c.shift ? 0.98f : 1.0f) * 0.95f;
        const cRMatrix& entry = View().m_Entry;
        const float speed = std::sqrt(View().m_Velocity[0] * View().m_Velocity[0] +
                                      View().m_Velocity[1] * View().m_Velocity[1] +
                                      View().m_Velocity[2] * View().m_Velocity[2]);
        EXPECT_NEAR(speed, c.move * damping, 1e-6f);
        EXPECT_NEAR(View().m_Yaw, c.turn * damping, 1e-7f);
        EXPECT_EQ(View().m_Speed, c.shift ? 0.0f : 1.0f);
        // The move is along the camera's second axis.
        EXPECT_NEAR(View().m_Velocity[1] / speed, entry.m[5], 1e-4f);
        Tick(Key(RKEY_ESCAPE));
    }
}

TEST_F(EditorViewTest, TheCameraStaysWithinSixtyOfTheMiddle)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    cREditorViewInput away = {};
    away.m_Alt = true;
    away.m_S = true;
    for (int i = 0; i < 600; i++)
    {
        Tick(away);
        ASSERT_LE(Distance(View().m_Working), 60.001f) << "tick " << i;
    }
    EXPECT_GT(Distance(View().m_Working), 59.9f);
    // The wheel pulls in faster far out than near.
    cREditorViewInput wheel = {};
    wheel.m_Wheel = 1.0f;
    View().m_Velocity[0] = View().m_Velocity[1] = View().m_Velocity[2] = 0.0f;
    Tick(wheel);
    EXPECT_LT(Distance(View().m_Working), 59.9f);
}

TEST_F(EditorViewTest, SpaceGivesTheLevelsDefaultCameraNotTheEntryView)
{
    Level().m_Camera.m[12] = 3.0f;
    Level().m_Camera.m[13] = 20.0f;
    View().m_SecondCamera = Level().m_Camera;
    ASSERT_NO_FATAL_FAILURE(Begin());
    Tick(Key(' '));
    float camera[16];
    RLevelDefaultCamera(Level().m_Width, camera);
    for (int k = 0; k < 16; k++)
        EXPECT_NEAR(View().m_Working.m[k], camera[k], 1e-3f) << k;
    EXPECT_EQ(View().m_Velocity[0], 0.0f);
    EXPECT_EQ(View().m_Speed, 0.0f);
}

TEST_F(EditorViewTest, ASecondEntryStartsFromTheCameraTheLevelWasLoadedWith)
{
    const cRMatrix loaded = Level().m_Camera;
    Level().m_Flags2 |= RLEVELFILE_HAS_SCRIPTS;
    Level().Square(2, 2)->m_Tile = RTILE_FLOOR;
    Level().Square(2, 2)->m_Glimmet = RGLIMMET_STARY;
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    ASSERT_TRUE(Shown(Editor().m_ScriptButtons[0]));
    ASSERT_TRUE(Shown(Editor().m_PatternButtons[0]));
    ASSERT_NO_FATAL_FAILURE(Begin());
    cREditorViewInput fly = {};
    fly.m_Z = true;
    Ticks(fly, 20);
    Tick(Key(RKEY_RETURN));
    ASSERT_FALSE(Same(ScreenCamera(), loaded));
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_TRUE(Same(View().m_Working, loaded));
    EXPECT_TRUE(Same(View().m_Entry, loaded));
    // The mode holds the editor's controls: the script and Starry buttons are hidden.
    EXPECT_FALSE(Shown(Editor().m_ScriptButtons[0]));
    EXPECT_FALSE(Shown(Editor().m_PatternButtons[0]));
    Tick(Key(RKEY_ESCAPE));
    EXPECT_TRUE(Shown(Editor().m_ScriptButtons[0]));
    EXPECT_TRUE(Shown(Editor().m_PatternButtons[0]));
}

// The turn builds up by 0.001 a tick and loses a twentieth each tick: held one second, the
// Right arrow turns the view by some 46 degrees, and it drifts on by some 20 after release,
// never the quarter turn a faster rate would give.
TEST_F(EditorViewTest, ASecondOfTheRightArrowTurnsTheViewByAboutFortyFiveDegrees)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    // The heading of the camera's first axis about the vertical.
    auto heading = [this] { return std::atan2(ScreenCamera().m[2], ScreenCamera().m[0]) * 180.0f / 3.14159265f; };
    auto turned = [&](float from) {
        float d = std::fabs(heading() - from);
        return d > 180.0f ? 360.0f - d : d;
    };
    const float start = heading();
    cREditorViewInput right = {};
    right.m_Right = true;
    Ticks(right, 60);
    EXPECT_NEAR(turned(start), 45.5f, 2.0f);
    Ticks({}, 240);
    EXPECT_NEAR(turned(start), 65.0f, 3.0f);
    Tick(Key(RKEY_ESCAPE));
}
