// The skirt's node operations (link, unlink, alpha, scroll) and the outline node's fade
// through its nine states, with the Skirting option, the editor's own setting, a level
// left, the thumbnails and the title scene.

#include "GridTestSupport.h"

namespace
{
    // A level with its skirt: a four-vertex skirt mesh, two vertices raised and two at the
    // foot, and the template grid's node beside it.
    class OutlineTest : public LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            m_Mesh.Clear();
            m_Mesh.AllocVertices(4);
            m_Mesh.AllocColours();
            for (int v = 0; v < 4; v++)
            {
                // Vertices 0 and 1 sit at -0.025 and vertices 2 and 3 at -2. The tests below
                // expect a fade to reach the raised pair and to leave the foot as it was.
                m_Mesh.m_Vertices[v] = {float(v), v < 2 ? -0.025f : -2.0f, 0.0f};
                // Four different values, none of them 0 or 255, so a colour the node wrote can be
                // told from one it left alone.
                m_Mesh.m_Colours[v].r = 10;
                m_Mesh.m_Colours[v].g = 20;
                m_Mesh.m_Colours[v].b = 30;
                m_Mesh.m_Colours[v].a = 40;
            }
            m_Skirt.SetObject(&m_Mesh);
            m_Skirt.m_Level = m_Level.get();
            // The level gets a pointer to the fixture's own skirt, so what the outline node does
            // to the skirt can be read back from m_Skirt and m_Mesh.
            m_Level->m_Overlay = &m_Skirt;
            m_Outline = &m_Level->m_OutlineNode;
            m_Host.m_Options = RSKIRT_OPTION;
            m_Level->LinkAnchors();
        }
        // SetUp allocated the vertices and colours by hand, so they are given back here.
        void TearDown() override { m_Mesh.Free(); }

        // Puts the node straight into a state, without the ticks that would lead there. A target
        // left out is 0.
        void Set(int state, float value, float target = 0.0f)
        {
            m_Outline->m_State = state;
            m_Outline->m_Value = value;
            m_Outline->m_Target = target;
        }
        static bool Shown(const cRBod& node) { return (node.m_Flags & RBOD_HIDDEN) == 0; }

        cRObject m_Mesh;
        cRLevelOverlay m_Skirt;
        cROutlineNode* m_Outline = nullptr;
    };

    // One row of the table: the node's fields and the host's settings before a tick, then the
    // fields expected after it.
    struct cOutlineCase
    {
        const char* m_Name;
        int m_State;
        float m_Value, m_Target;
        bool m_Skirting, m_Editor, m_EditorSkirting;
        int m_NextState;
        float m_NextValue, m_NextTarget;
        // Checked only when true; false makes no claim about the outline's visibility.
        bool m_OutlineShown;
    };
}

TEST_F(OutlineTest, OneTickOfEachState)
{
    const float kNear = 0.995f;
    // A fade in closes 3 % of the distance to 1, so 0.5 becomes 0.5 + 0.5 * 0.03 = 0.515. From
    // kNear the distance left is under 0.01 and the value snaps to 1. A level's fade multiplies by
    // 0.84 instead: 0.011 becomes 0.00924, below 0.01, which ends in the off state with that small
    // value still in place. Start and leaving run on into the following state within the same
    // tick, so start already yields 0.03 and leaving ends hidden at 0.
    const cOutlineCase cases[] = {
        {"off stays off", ROUTLINE_OFF, 0.5f, 0.0f, true, false, true, ROUTLINE_OFF, 0.0f, 0.0f, false},
        {"start fades in at once", ROUTLINE_START, 0.0f, 0.0f, true, false, true, ROUTLINE_FADE_IN, 0.03f, 1.0f, true},
        {"start without Skirting", ROUTLINE_START, 0.0f, 0.0f, false, false, true, ROUTLINE_LEAVING, 0.0f, 0.0f, false},
        {"start in the editor, its setting off", ROUTLINE_START, 0.0f, 0.0f, true, true, false, ROUTLINE_LEAVING, 0.0f,
         0.0f, false},
        {"start in the editor, its setting on", ROUTLINE_START, 0.0f, 0.0f, true, true, true, ROUTLINE_FADE_IN, 0.03f,
         1.0f, true},
        {"fading closes 3 %", ROUTLINE_FADE_IN, 0.5f, 1.0f, true, false, true, ROUTLINE_FADE_IN, 0.515f, 1.0f, false},
        {"fading snaps near the end", ROUTLINE_FADE_IN, kNear, 1.0f, true, false, true, ROUTLINE_SHOWN, 1.0f, 1.0f,
         false},
        {"fading without Skirting", ROUTLINE_FADE_IN, 0.5f, 1.0f, false, false, true, ROUTLINE_LEAVING, 0.5f, 1.0f,
         false},
        {"shown stays", ROUTLINE_SHOWN, 0.7f, 0.0f, true, false, true, ROUTLINE_SHOWN, 1.0f, 1.0f, false},
        {"shown, Skirting off", ROUTLINE_SHOWN, 1.0f, 1.0f, false, false, true, ROUTLINE_LEAVING, 1.0f, 1.0f, false},
        {"shown, the editor's setting off", ROUTLINE_SHOWN, 1.0f, 1.0f, true, true, false, ROUTLINE_HIDDEN, 0.0f,
         0.0f, false},
        {"shown in the editor with its setting", ROUTLINE_SHOWN, 1.0f, 1.0f, true, true, true, ROUTLINE_SHOWN, 1.0f,
         1.0f, false},
        {"leaving drops through to hidden", ROUTLINE_LEAVING, 1.0f, 1.0f, false, false, true, ROUTLINE_HIDDEN, 0.0f,
         0.0f, false},
        {"leaving, wanted again", ROUTLINE_LEAVING, 0.5f, 1.0f, true, false, true, ROUTLINE_START, 0.5f, 1.0f, false},
        {"fading out, wanted again", ROUTLINE_FADE_OUT, 0.5f, 0.0f, true, false, true, ROUTLINE_START, 0.5f, 0.0f,
         false},
        {"fading out ends hidden", ROUTLINE_FADE_OUT, 0.5f, 0.0f, false, false, true, ROUTLINE_HIDDEN, 0.0f, 0.0f,
         false},
        {"hidden, wanted", ROUTLINE_HIDDEN, 0.0f, 0.0f, true, false, true, ROUTLINE_START, 0.0f, 0.0f, false},
        {"hidden stays", ROUTLINE_HIDDEN, 0.0f, 0.0f, false, false, true, ROUTLINE_HIDDEN, 0.0f, 0.0f, false},
        {"hidden in the editor without its setting", ROUTLINE_HIDDEN, 0.0f, 0.0f, true, true, false, ROUTLINE_HIDDEN,
         0.0f, 0.0f, false},
        {"a level left", ROUTLINE_LEVEL_LEFT, 1.0f, 1.0f, true, false, true, ROUTLINE_LEVEL_FADE, 1.0f, 0.0f, false},
        {"the level's fade", ROUTLINE_LEVEL_FADE, 1.0f, 0.0f, true, false, true, ROUTLINE_LEVEL_FADE, 0.84f, 0.0f,
         false},
        {"the level's fade ends", ROUTLINE_LEVEL_FADE, 0.011f, 0.0f, true, false, true, ROUTLINE_OFF, 0.011f * 0.84f,
         0.0f, false},
    };
    for (const cOutlineCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        m_Host.m_Options = c.m_Skirting ? RSKIRT_OPTION : 0;
        m_Host.m_Editor = c.m_Editor;
        m_Host.m_EditorSkirting = c.m_EditorSkirting;
        // Hidden again before each row, so a shown outline can only be the work of this one tick.
        m_Outline->m_Flags |= RBOD_HIDDEN;
        Set(c.m_State, c.m_Value, c.m_Target);
        m_Outline->Process();
        EXPECT_EQ(m_Outline->m_State, c.m_NextState);
        EXPECT_NEAR(m_Outline->m_Value, c.m_NextValue, 1e-5f);
        EXPECT_NEAR(m_Outline->m_Target, c.m_NextTarget, 1e-6f);
        // The drawn alpha must match the value in all rows, also where the state changes and the
        // value stays at 0.5.
        EXPECT_FLOAT_EQ(m_Outline->m_Colour.a, m_Outline->m_Value);
        if (c.m_OutlineShown)
        {
            EXPECT_TRUE(Shown(*m_Outline));
        }
    }
}

TEST_F(OutlineTest, TheShownStateShowsTheSkirtAndAFadeTintsIt)
{
    // Hidden first, so the check below proves that the shown state itself brings the skirt back.
    m_Skirt.m_Flags |= RBOD_HIDDEN;
    Set(ROUTLINE_SHOWN, 1.0f, 1.0f);
    m_Outline->Process();
    EXPECT_TRUE(Shown(m_Skirt));
    // At the full value the skirt's colours are left as they are.
    EXPECT_EQ(m_Mesh.m_Colours[0].r, 10);

    Set(ROUTLINE_FADE_IN, 0.5f, 1.0f);
    m_Outline->Process();
    EXPECT_TRUE(Shown(m_Skirt));
    // The tick moves 0.5 to 0.515 before the tint is applied, and the cast cuts 131.325 down to
    // 131.
    const uint8_t alpha = uint8_t(0.515f * 255.0f);
    for (int v = 0; v < 2; v++)
    {
        EXPECT_EQ(m_Mesh.m_Colours[v].r, 255);
        EXPECT_EQ(m_Mesh.m_Colours[v].b, 255);
        EXPECT_EQ(m_Mesh.m_Colours[v].a, alpha);
    }
    // The foot vertices keep the colours from SetUp, so a fade must not write to the whole mesh.
    for (int v = 2; v < 4; v++)
    {
        EXPECT_EQ(m_Mesh.m_Colours[v].r, 10);
        EXPECT_EQ(m_Mesh.m_Colours[v].a, 40);
    }
}

// Follows one node through a full cycle instead of setting up single states: shown, hidden by the
// option, then faded in again until it snaps to 1.
TEST_F(OutlineTest, SkirtingOffInPlayHidesTheSkirtWithinTwoTicks)
{
    Set(ROUTLINE_SHOWN, 1.0f, 1.0f);
    m_Outline->Process();
    ASSERT_TRUE(Shown(m_Skirt));
    m_Host.m_Options = 0;
    // The first tick only moves from shown to leaving, with the value still 1; the second drops
    // through to hidden and zeroes it. One tick would not be enough.
    m_Outline->Process();
    m_Outline->Process();
    EXPECT_FALSE(Shown(m_Skirt));
    EXPECT_FALSE(Shown(*m_Outline));
    EXPECT_EQ(m_Outline->m_State, ROUTLINE_HIDDEN);
    EXPECT_EQ(m_Mesh.m_Colours[0].a, 0);

    // Back on, the value closes 3 % of its distance to 1 every tick.
    m_Host.m_Options = RSKIRT_OPTION;
    // This tick is spent on the change from hidden to start and leaves the value at 0, so it is
    // not part of the count below.
    m_Outline->Process();
    EXPECT_EQ(m_Outline->m_State, ROUTLINE_START);
    float expected = 0.0f;
    for (int tick = 0; tick < 20; tick++)
    {
        // The first pass goes from start into the fade and already adds 0.03; after twenty passes
        // the value is 1 - 0.97^20, about 0.456.
        m_Outline->Process();
        expected += (1.0f - expected) * 0.03f;
        ASSERT_NEAR(m_Outline->m_Value, expected, 1e-5f) << tick;
    }
    EXPECT_TRUE(Shown(*m_Outline));
    EXPECT_TRUE(Shown(m_Skirt));
    int ticks = 20;
    // The limit of 1000 keeps a fade that does not finish from hanging the test; the count of 152
    // below would then fail.
    while (m_Outline->m_State != ROUTLINE_SHOWN && ticks < 1000)
    {
        m_Outline->Process();
        ticks++;
    }
    // An exact comparison holds here because the last step sets 1 instead of creeping towards it.
    EXPECT_EQ(m_Outline->m_Value, 1.0f);
    // 0.97^n drops below 0.01 after 152 steps: n from the first fading tick.
    EXPECT_EQ(ticks, 152);
}

TEST_F(OutlineTest, ALevelLeftFadesOutAndEndsOff)
{
    Set(ROUTLINE_LEVEL_LEFT, 1.0f, 1.0f);
    // Shown beforehand, so the checks at the end can tell which state hides the outline.
    m_Outline->m_Flags &= ~RBOD_HIDDEN;
    // This tick only sets the target to 0 and enters the fade; the value is still 1, so the count
    // starts after it.
    m_Outline->Process();
    EXPECT_EQ(m_Outline->m_State, ROUTLINE_LEVEL_FADE);
    int ticks = 0;
    float value = 1.0f;
    while (m_Outline->m_State == ROUTLINE_LEVEL_FADE && ticks < 100)
    {
        m_Outline->Process();
        value *= 0.84f;
        ticks++;
        EXPECT_NEAR(m_Outline->m_Value, value, 1e-5f);
        // The skirt follows the value until it is too faint to draw.
        EXPECT_EQ(Shown(m_Skirt), value >= 0.01f);
    }
    EXPECT_EQ(ticks, 27);   // 0.84^27 is the first power below 0.01
    EXPECT_EQ(m_Outline->m_State, ROUTLINE_OFF);
    EXPECT_TRUE(Shown(*m_Outline));   // state 8 leaves hiding to state 0
    // The off state clears the small value the fade left behind and hides the outline, one tick
    // after the fade ended.
    m_Outline->Process();
    EXPECT_EQ(m_Outline->m_Value, 0.0f);
    EXPECT_FALSE(Shown(*m_Outline));
}

TEST_F(OutlineTest, AThumbnailCaptureZeroesTheFade)
{
    // Without the capture this tick would give 0.515 with a target of 1; with it both are zeroed
    // and the skirt is hidden.
    m_Host.m_Capturing = true;
    Set(ROUTLINE_FADE_IN, 0.5f, 1.0f);
    m_Outline->Process();
    EXPECT_EQ(m_Outline->m_Value, 0.0f);
    EXPECT_EQ(m_Outline->m_Target, 0.0f);
    EXPECT_FALSE(Shown(m_Skirt));
}

TEST_F(OutlineTest, BehindTheTitleTheTitleSceneTakesTheValue)
{
    m_Host.m_TitleScene = true;
    // Both nodes start visible, so finding them hidden afterwards is the tick's doing. The fade
    // itself still advances from 0.5 to 0.515, but the result goes to the host's title alpha.
    m_Outline->m_Flags &= ~RBOD_HIDDEN;
    m_Skirt.m_Flags &= ~RBOD_HIDDEN;
    Set(ROUTLINE_FADE_IN, 0.5f, 1.0f);
    m_Outline->Process();
    EXPECT_NEAR(m_Host.m_TitleAlpha, 0.515f, 1e-5f);
    EXPECT_FALSE(Shown(*m_Outline));
    EXPECT_FALSE(Shown(m_Skirt));
    EXPECT_EQ(m_Mesh.m_Colours[0].r, 10);   // the skirt is not tinted
}

TEST_F(OutlineTest, TheOutlineRidesBelowTheGroundWithHighDetail)
{
    Set(ROUTLINE_OFF, 0.0f);
    // A height other than 0, so the reset without high detail can be seen. The off state shows
    // that the height is set whatever the fade is doing.
    m_Outline->m_Matrix.m[13] = -0.01f;
    m_Outline->Process();
    EXPECT_EQ(m_Outline->m_Matrix.m[13], 0.0f);
    m_Host.m_Options = RSKIRT_OPTION | RSKIRT_HIGH_DETAIL;
    m_Host.m_CameraHeight = 12.0f;
    m_Outline->Process();
    // With the camera at height 12 the outline sits at -0.025 - 0.012 = -0.037.
    EXPECT_FLOAT_EQ(m_Outline->m_Matrix.m[13], -0.025f - 0.012f);
}

TEST_F(OutlineTest, LinkShowsTheGroundOnlyWithSkirtingOff)
{
    for (bool skirting : {true, false})
    {
        SCOPED_TRACE(skirting);
        m_Host.m_Options = skirting ? RSKIRT_OPTION : 0;
        // Both flags start opposite to what Link should leave: the skirt visible, which it must
        // hide in both passes, and the ground hidden, which it must show when Skirting is off.
        m_Skirt.m_Flags &= ~RBOD_HIDDEN;
        m_Skirt.m_Ground.m_Flags |= RBOD_HIDDEN;
        m_Skirt.Link();
        EXPECT_FALSE(Shown(m_Skirt));
        EXPECT_EQ(Shown(m_Skirt.m_Ground), !skirting);
        // After the skirt anchor, the ground first; a second link changes nothing.
        EXPECT_EQ(m_Skirt.m_Ground.m_Prev, &m_Level->m_Anchors[RANCHOR_SKIRT]);
        EXPECT_EQ(m_Skirt.m_Prev, &m_Skirt.m_Ground);
        m_Skirt.Link();
        EXPECT_EQ(m_Skirt.m_Ground.m_Prev, &m_Level->m_Anchors[RANCHOR_SKIRT]);
        EXPECT_EQ(m_Skirt.m_Prev, &m_Skirt.m_Ground);
        // Linking clears the alpha of a raised vertex and leaves the foot's 40. The mesh is not
        // reset between passes, so the first pass is the one that proves the clearing.
        EXPECT_EQ(m_Mesh.m_Colours[0].a, 0);
        EXPECT_EQ(m_Mesh.m_Colours[3].a, 40);
        m_Skirt.Unlink();
        EXPECT_FALSE(m_Skirt.m_Flags & RBOD_LINKED);
        EXPECT_FALSE(m_Skirt.m_Ground.m_Flags & RBOD_LINKED);
        // A second Unlink on nodes already out of the list must do no harm; the next pass then
        // links them afresh.
        m_Skirt.Unlink();
    }
}

TEST_F(OutlineTest, TheSkirtScrollsOutsideTheEditor)
{
    m_Skirt.m_TextureUOffset = 0.99998f;
    m_Skirt.m_TextureVOffset = 0.5f;
    m_Skirt.Process();
    // The step of 0.00005 takes U to 1.00003, which wraps to 0.00003. V moves by 0.00004 and is
    // far from wrapping.
    EXPECT_NEAR(m_Skirt.m_TextureUOffset, 0.99998f + 0.00005f - 1.0f, 1e-6f);
    EXPECT_NEAR(m_Skirt.m_TextureVOffset, 0.50004f, 1e-6f);
    // The game speed slows it.
    m_Host.m_SpeedDivisor = 5.0f;
    m_Skirt.Process();
    // A divisor of 5 turns V's step of 0.00004 into 0.000008.
    EXPECT_NEAR(m_Skirt.m_TextureVOffset, 0.50004f + 0.000008f, 1e-6f);
    // The editor stops it; a thumbnail takes its alpha.
    m_Host.m_Editor = true;
    m_Skirt.Process();
    EXPECT_NEAR(m_Skirt.m_TextureVOffset, 0.50004f + 0.000008f, 1e-6f);
    // The editor is switched off again, so the capture alone must hold the offset still.
    m_Host.m_Editor = false;
    m_Host.m_Capturing = true;
    m_Skirt.Process();
    EXPECT_NEAR(m_Skirt.m_TextureVOffset, 0.50004f + 0.000008f, 1e-6f);
    EXPECT_EQ(m_Mesh.m_Colours[1].a, 0);
}

TEST_F(OutlineTest, TheGroundCaptureHidesTheEmptyPartsAndMarksThePictures)
{
    Floors(3, 3);
    cRSquare* empty = Paint(1, 1, RTILE_EMPTY);
    m_Level->LinkCellNodes();
    m_Level->PlaceCellModels(1);
    // Cleared first, so the own-ground flag checked at the end must come from the capture.
    m_Level->m_LevelFlags = 0;
    // Without this the next check could pass on a node that had not been linked in the first
    // place.
    ASSERT_TRUE(empty->m_Node.m_Flags & RBOD_LINKED);
    m_Level->StartGroundCapture();
    EXPECT_FALSE(empty->m_Node.m_Flags & RBOD_LINKED);
    EXPECT_EQ(m_Host.m_Calls.back(), "ground capture");
    EXPECT_EQ(m_Level->m_LevelFlags & RLEVELFILE_OWN_GROUND, RLEVELFILE_OWN_GROUND);
}
