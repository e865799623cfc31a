// The board tip: its buttons, the tilt of the camera round the board's centre, the arrows
// and the slides that start when the tilt passes its middle.

#include "play/RBoardTip.h"

#include "core/RMainLoop.h"
#include "level/RBall.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RPlayWorld.h"
#include "shell/RMathsTables.h"

// The cross of buttons stands in the bottom middle, its lower row ending where the screen's
// glowing edge begins.
const cRTipButton gTipButtons[RBOARDTIP_DIRECTIONS] = {
    {164, 246.0f, 404.0f, "Tip Left", 3, RBOARDTIP_LEFT},
    {165, 360.0f, 404.0f, "Tip right", 4, RBOARDTIP_RIGHT},
    {162, 303.0f, 347.0f, "Tip up", 7, RBOARDTIP_UP},
    {163, 303.0f, 404.0f, "Tip down", 8, RBOARDTIP_DOWN},
};

// Sets the tip idle with its arrows linked but faded out, and the fade heading for 1. Buttons need
// the play world, so without one only the state is set.
void cRBoardTip::Init()
{
    m_State = RBOARDTIP_IDLE;
    m_T = 0.0f;
    m_Step = RBOARDTIP_STEP;
    m_Midpoint = 0;
    ShowArrows();
    m_Fade = 0.0f;
    m_FadeTarget = 1.0f;
    if (!gPlayWorld)
        return;
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    for (int k = 0; k < RBOARDTIP_DIRECTIONS; k++)
    {
        const cRTipButton& button = gTipButtons[k];
        // The manager is given the address of the array entry, the same one Kill later passes to
        // KillBorder.
        m_Buttons[k] = borders.NewBorder(&m_Buttons[k]);
        m_Buttons[k]->InitSprite(RBOARDTIP_BUTTON_FLAGS, 0, button.m_Slot, button.m_X, button.m_Y, 0.0f, RBOARDTIP_BLEND);
        m_Buttons[k]->SetToolTip(button.m_ToolTip, RTOOLTIP_NEAR, nullptr);
        m_Buttons[k]->SetShortcut(button.m_Shortcut);
    }
}

void cRBoardTip::ShowArrows()
{
    for (cRBodMatrix& arrow : m_Arrows)
    {
        // The arrows draw over the borders' work, right after the manager's node.
        if (gPlayWorld && !(arrow.m_Flags & RBOD_LINKED))
            gPlayWorld->m_BodList.AddAfter(&arrow, &gPlayWorld->m_BorderManager);
        arrow.m_Flags |= RBOD_ACTIVE;
    }
    PlaceArrows();
}

// All arrows share one place and no turn of their own; only the board's centre moves them.
void cRBoardTip::PlaceArrows()
{
    cRVector centre = m_Play && m_Play->m_Level ? BoardCentre(*m_Play->m_Level) : cRVector{0.0f, RBOARDTIP_ARROW_DROP, 0.0f};
    for (cRBodMatrix& arrow : m_Arrows)
    {
        arrow.m_Matrix.SetIdentity();
        arrow.m_Matrix.m[12] = centre.x;
        arrow.m_Matrix.m[13] = centre.y;
        arrow.m_Matrix.m[14] = centre.z;
    }
}

void cRBoardTip::HideArrows()
{
    // Takes the arrows out of the list altogether, whereas Process only switches them inactive.
    for (cRBodMatrix& arrow : m_Arrows)
        if (gPlayWorld && (arrow.m_Flags & RBOD_LINKED))
            gPlayWorld->m_BodList.Remove(&arrow);
}

void cRBoardTip::Kill()
{
    // In the off state Process no longer runs the terrain culling.
    m_State = RBOARDTIP_OFF;
    m_T = 0.0f;
    m_Step = RBOARDTIP_STEP;
    m_Midpoint = 0;
    HideArrows();
    if (!gPlayWorld)
        return;
    for (cRBorder*& button : m_Buttons)
        if (button)
            gPlayWorld->m_BorderManager.KillBorder(&button);
}

// Begins a tilt from the start, even if one is under way. The mask keeps the direction within 0 to
// 3.
void cRBoardTip::StartTip(int direction)
{
    m_State = RBOARDTIP_TILTING;
    m_Midpoint = 0;
    m_T = 0.0f;
    m_Direction = direction & 3;
    if (m_Play && m_Play->m_Level)
    {
        cRLevelHost* host = m_Play->m_Level->m_Host;
        host->PlaySound(host->PickSound(RBOARDTIP_SFX_START));
    }
}

cRVector cRBoardTip::BoardCentre(const cRLevel& level)
{
    // An even board has no middle square: a width of 8 puts the centre at -0.5, a width of 9 at 0.
    return {level.m_Width % 2 == 0 ? -0.5f : 0.0f, RBOARDTIP_ARROW_DROP, level.m_Depth % 2 == 0 ? -0.5f : 0.0f};
}

cRMatrix cRBoardTip::TiltCamera(const cRMatrix& saved, const cRVector& centre, int direction, float t)
{
    // Half a sine wave: no turn at t 0, the full angle at 0.5 and none again at 1, so the camera
    // ends where it began.
    float angle = Rsin(RBOARDTIP_PI * t) * RBOARDTIP_ANGLE;
    // The camera swings up over the side tipped towards, so that side goes down: the
    // sides of x turn about z, those of y (the world's z) about x.
    cRMatrix turn;
    turn.SetIdentity();
    switch (direction & 3)
    {
    case RBOARDTIP_UP: turn.RotateX(-angle); break;
    case RBOARDTIP_LEFT: turn.RotateZ(angle); break;
    case RBOARDTIP_RIGHT: turn.RotateZ(-angle); break;
    case RBOARDTIP_DOWN: turn.RotateX(angle); break;
    }
    // The camera swings round the centre: its axes and its place relative to the centre.
    cRMatrix camera = saved;
    // The turn works about the origin, so the centre is moved there first and back afterwards.
    // Leaving out either half would swing the camera about the wrong point.
    camera.m[12] -= centre.x;
    camera.m[13] -= centre.y;
    camera.m[14] -= centre.z;
    camera.Multiply(turn);
    camera.m[12] += centre.x;
    camera.m[13] += centre.y;
    camera.m[14] += centre.z;
    return camera;
}

void cRBoardTip::Process()
{
    if (gPlayWorld && gPlayWorld->m_WorldPaused)
        return;
    if (m_State == RBOARDTIP_IDLE)
        for (cRBodMatrix& arrow : m_Arrows)
            arrow.m_Flags &= ~RBOD_ACTIVE;
    cRLevel* level = m_Play ? m_Play->m_Level : nullptr;
    if (m_State == RBOARDTIP_TILTING)
    {
        gMainLoop.m_GameSpeedFlag = true;
        // True only in the step that crosses the middle, so the flag is raised once per tilt
        // whatever the step size.
        if (m_T < RBOARDTIP_MIDPOINT && m_T + m_Step >= RBOARDTIP_MIDPOINT)
            m_Midpoint = 1;
        m_T += m_Step;
        if (m_T > 1.0f)
        {
            // Resetting m_T before the camera is worked out makes the last tick use t 0, which
            // puts the camera back on the saved one instead of slightly past it.
            m_T = 0.0f;
            m_State = RBOARDTIP_IDLE;
        }
        // Each tick starts again from the level's saved camera, so rounding errors do not build up
        // over the tilt.
        if (gPlayWorld && level)
            gPlayWorld->m_Screen.m_Matrix = TiltCamera(level->m_Camera, BoardCentre(*level), m_Direction, m_T);
    }

    if (m_Fade != m_FadeTarget)
        m_Fade += (m_FadeTarget - m_Fade) * RBOARDTIP_ARROW_EASE;
    bool tipLevel = level && (level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP);
    bool shown = tipLevel && m_Fade >= RBOARDTIP_ARROW_SHOWN;
    for (cRBodMatrix& arrow : m_Arrows)
    {
        if (shown)
            arrow.m_Flags |= RBOD_ACTIVE;
        else
            arrow.m_Flags &= ~RBOD_ACTIVE;
        // Growth is counted from the threshold, so an arrow appears at size 0 and grows instead of
        // popping in.
        arrow.m_Scale = shown ? (m_Fade - RBOARDTIP_ARROW_SHOWN) * RBOARDTIP_ARROW_GROWTH : 0.0f;
    }

    // While it is not off the terrain leaves the culling for the moved camera to the tip.
    if (gPlayWorld && m_State != RBOARDTIP_OFF)
        gPlayWorld->m_Earth.Cull();
}

// Sends the ball on this square towards a side and returns whether it went. The way needs a path
// segment, a neighbour, no fence, and a neighbour with neither a waiting Glimmet nor a ball. The
// caller must make sure this square has a ball.
bool cRBoardTip::Slide(cRSquare& square, int side)
{
    cRLevel& level = *m_Play->m_Level;
    cRSquare* next = level.Neighbour(square, side);
    if (!square.m_PathSegments[side] || !next || square.m_Fences[side] || next->m_Glimmet != RGLIMMET_NONE ||
        next->m_Ball.m_State != RBALL_NONE)
        return false;
    // Reserving the target at once stops a second ball from choosing the same square, since the
    // test above accepts only RBALL_NONE.
    next->m_Ball.m_State = RBALL_RESERVED;
    cRBall& ball = square.m_Ball;
    ball.m_State = RBALL_LEAVING;
    ball.m_Side = side;
    ball.m_TargetSpeed = 1.0f;
    // Distance, node and template start the ball at the beginning of the segment; the glow's
    // crossing bounce is worked out from the same three.
    ball.m_Distance = 0.0f;
    ball.m_Node = 0;
    ball.m_Template = square.m_PathSegments[side];
    m_Play->m_PlayState = RPLAY_ACTION;
    m_Play->m_UndoRing.MarkFirstAction();
    return true;
}

// Tries a slide from a neighbouring square only if its tile is one of the two given. False covers
// every refusal: off the board, another tile or a blocked way.
bool cRBoardTip::DeflectAtCorner(int x, int y, int side, int tileA, int tileB)
{
    cRLevel& level = *m_Play->m_Level;
    // Must come before the square is fetched, as the result is dereferenced without a check.
    if (!level.IsInside(x, y))
        return false;
    cRSquare& square = *level.Square(x, y);
    if (square.m_Tile != tileA && square.m_Tile != tileB)
        return false;
    return Slide(square, side);
}

bool cRBoardTip::PointerOverButtons() const
{
    // Null entries are skipped, so this can be asked before the buttons have been made.
    for (const cRBorder* button : m_Buttons)
        if (button && (button->m_BorderFlags & RBORDER_POINTER_OVER))
            return true;
    return false;
}
