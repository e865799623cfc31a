/*
 * Steers the front-end camera by easing a current pose and look-at point towards targets picked
 * from the screen's state, then writes the result into the screen's matrix. StartOrbit seeds the
 * pose from that matrix and sets mode 2, without which Process stops before moving anything. Each
 * Process call then picks the targets, advances the orbit angle, eases the unturned pose and
 * applies the orbit to a copy. The moonscape's picture step suspends all of this, because that
 * work places the same camera itself.
 */
#include "screen/RCameraControl.h"

#include "core/RMainLoop.h"
#include "level/RLevelSet.h"
#include "screen/RMoonscape.h"
#include "screen/ROverlay.h"
#include "screen/RSceneHost.h"
#include "screen/RScreen.h"

namespace
{
    const float TWO_PI = 6.2831855f;
    // Each tick leaves 98% of the gap, so about 35 ticks halve it.
    const float EASE = 0.02f;   // share of the way to the target pose per tick

    // The level sets whose level choice looks at one of the title creatures, and which.
    struct cSetCreature
    {
        int m_Set;
        int m_Creature;
    };
    const cSetCreature gSetCreatures[] = {
        {17, 5}, {18, 7}, {19, 6}, {20, 9}, {21, 17}, {22, 10}, {24, 12},
        {25, 20}, {26, 21}, {28, 15}, {29, 16}, {30, 13},
    };
    const int SET_BETWEEN_CREATURES = 23;   // looks midway between creatures 18 and 11

    // Whether the set's level choice looks at a title creature, and where.
    bool SetLookAt(cRSceneHost& game, int set, cRVector* at)
    {
        if (set == SET_BETWEEN_CREATURES)
        {
            cRVector a = game.TitleCreature(18), b = game.TitleCreature(11);
            *at = a.Vector3Add(b).Vector3Scale(0.5f);
            return true;
        }
        for (const cSetCreature& entry : gSetCreatures)
            if (entry.m_Set == set)
            {
                *at = game.TitleCreature(entry.m_Creature);
                return true;
            }
        return false;
    }

    void SetPosition(cRMatrix* pose, float x, float y, float z)
    {
        pose->SetIdentity();
        pose->m[12] = x;
        pose->m[13] = y;
        pose->m[14] = z;
    }
}

void cRCameraControl::StartOrbit(const cRVector& pivot)
{
    m_OrbitAngle = m_OrbitRotation = 0.0f;
    m_Mode = 2;
    m_OrbitSpeed = 3.1415927f / 600.0f;   // a turn in 20 seconds
    m_Pivot = pivot;
    m_LookAt = m_LookAtTarget = {0.0f, 0.0f, 0.0f};
    if (!gSceneHost)
        return;
    const cRScreen& screen = *gSceneHost->m_Links.m_Screen;
    m_Pose = m_TargetPose = screen.m_Matrix;
    // This runs with the pose equal to its target, and it already advances the orbit by one step.
    // The three states below then replace whatever pose it left.
    Process();
    const int state = screen.GetState();
    if (state == SCREEN_MAIN_MENU || state == SCREEN_PLAYER_SELECT_RUN || state == SCREEN_LEVEL_CHOICE)
    {
        SetPosition(&m_Pose, 0.0f, 2.9f, 12.0f);
        m_LookAt = {0.2f, 8.0f, 0.0f};
    }
    // Target and pose start out equal, so a screen without a pose of its own holds still instead
    // of drifting.
    m_TargetPose = m_Pose;
    m_LookAtTarget = m_LookAt;
}

void cRCameraControl::Process()
{
    if (!gSceneHost)
        return;
    cRSceneHost& game = *gSceneHost;
    if (game.TitlePaused())
        return;
    cRScreen& screen = *game.m_Links.m_Screen;
    const int playState = game.PlayState();
    const float letterbox = game.m_Links.m_Letterbox->m_Letterbox;
    // Set ahead of the mode test, so an idle controller still follows the letterbox: a value of 1
    // narrows 38 degrees to 35.
    screen.m_Camera.SetFieldOfView(playState == 22 || playState == 23 ? 38.0f : 38.0f - 3.0f * letterbox);
    if (m_Mode == 0 || game.m_Links.m_Moonscape->m_MoonPictureStep != 0)
        return;

    // Each screen's pose; the rise of the title scene lifts the look-at point.
    bool jump = false;
    bool posed = true;
    cRVector look = {0.0f, 2.0f, 0.0f};
    switch (screen.GetState())
    {
    case SCREEN_BANK_RUN:
        SetPosition(&m_TargetPose, 0.0f, 16.0f, 16.0f);
        look = {0.0f, 4.0f, 0.0f};
        break;
    case SCREEN_CREDITS_RUN:
        SetPosition(&m_TargetPose, 0.0f, 22.0f, 12.0f);
        break;
    case SCREEN_MAIN_MENU_RUN:
        SetPosition(&m_TargetPose, 0.0f, 2.9f, 12.0f);
        look = {0.2f, 2.0f, 0.0f};
        break;
    case SCREEN_INTRO_RUN:
        SetPosition(&m_TargetPose, 0.0f, 12.0f, 40.0f);
        look = {0.0f, 10.0f, 0.0f};
        jump = game.TakeIntroJump();
        break;
    case SCREEN_PLAYER_SELECT_RUN:
    case SCREEN_NEW_PLAYER_RUN:
        SetPosition(&m_TargetPose, 0.0f, 12.0f, 20.0f);
        break;
    case SCREEN_OPTIONS_RUN:
        // Outside title mode 1 the options screen keeps the targets of the screen before it.
        posed = game.TitleMode() == 1;
        if (posed)
            SetPosition(&m_TargetPose, 0.0f, 8.0f, 17.0f);
        break;
    case SCREEN_LEVEL_SETS_RUN:
        SetPosition(&m_TargetPose, 0.0f, 3.78f, 27.2001f);
        look = {0.2f, 6.5f, 0.0f};
        break;
    case SCREEN_LEVEL_CHOICE_RUN:
    {
        cRVector at;
        if (SetLookAt(game, game.m_Links.m_LevelSet->m_CurrentSet, &at))
        {
            SetPosition(&m_TargetPose, 0.0f, 3.36f, 18.6f);
            cRMatrix turn;
            turn.SetIdentity();
            // The pose is eased before the orbit is applied, so the creature's point is turned
            // back by the orbit angle, and by a further 15 degrees (0.26175 radians).
            turn.RotateY(-m_OrbitAngle - 0.26175f);
            at.y = 4.4f;
            look = at.Rotate(turn);
        }
        else
        {
            SetPosition(&m_TargetPose, 0.0f, 3.36f, 22.2f);
            look = {0.2f, 5.5f, 0.0f};
        }
        break;
    }
    default:
        posed = false;
        break;
    }
    // The rise offsets the screen's own look-at target; a target kept from an earlier tick
    // already carries it.
    if (posed)
    {
        look.y += 9.0f * game.TitleRise();
        m_LookAtTarget = look;
    }

    const bool paused = *game.m_Links.m_WorldPaused && game.TitleMode() == 0;
    // In the excepted states a paused game still eases the camera, but the orbit angle below
    // stands still.
    if (paused && !(playState == 11 || playState == 9 || game.MainMenuWord() != 0))
        return;
    if (m_Mode != 2)
        return;

    if (!paused)
    {
        m_OrbitAngle += m_OrbitSpeed / GameSpeedDivisor();
        if (m_OrbitAngle > TWO_PI)
            m_OrbitAngle -= TWO_PI;
    }
    m_OrbitRotation = m_OrbitAngle;

    if (jump)
    {
        m_Pose = m_TargetPose;
        m_LookAt = m_LookAtTarget;
        m_Pose.LookAt(m_LookAt);
    }
    else
    {
        m_Pose.Interpolate(m_Pose, m_TargetPose, EASE);
        // A target height of exactly 0, as StartOrbit sets it, means there is no point to look at.
        // Otherwise the look-at point closes 2% of its gap: from 8 towards 2 it moves to 7.88.
        if (m_LookAtTarget.y != 0.0f)
        {
            m_LookAt = m_LookAt.Vector3Add(m_LookAtTarget.Vector3Add(m_LookAt.Vector3Scale(-1.0f)).Vector3Scale(EASE));
            m_Pose.LookAt(m_LookAt);
        }
    }

    // The pose turned about the pivot by the orbit.
    cRMatrix out = m_Pose;
    out.m[12] += m_Pivot.x;
    out.m[13] += m_Pivot.y;
    out.m[14] += m_Pivot.z;
    cRMatrix turn;
    turn.SetIdentity();
    turn.RotateY(m_OrbitRotation);
    out.Multiply(turn);
    out.m[12] -= m_Pivot.x;
    out.m[13] -= m_Pivot.y;
    out.m[14] -= m_Pivot.z;
    // Only the copy carries the orbit. Turning m_Pose itself would add the whole angle again on
    // every tick.
    screen.m_Matrix = out;
}
