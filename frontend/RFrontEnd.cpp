/*
 * The title scene places and runs 23 creatures, each paired with a reflection, over a curb ring,
 * two domes and a floor ring. Init lays the creatures out, and Start links the nodes, poses the
 * camera and picks a dance mode. In each tick the scene's Process turns the music's phase into a
 * beat angle and beat half and handles keys and clicks, and each creature's Process reads those
 * values to swing, look, glow and hop. Hide and Show suspend this without unlinking anything,
 * while Stop takes the nodes out of the list. At the end of the file the saved volumes and options
 * are applied.
 */
#include "frontend/RFrontEnd.h"

#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "play/RPlayScreen.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RMusic.h"
#include "shell/RPointer.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"
#include "shell/RSound.h"

#include <cmath>

#define RTITLE_JINGLE 14
#define RTITLE_SPARKLE_LAYER 1
#define RTITLE_SPARKLE_SLOT_A 121
#define RTITLE_SPARKLE_SLOT_B 124

namespace
{
    // The play screen's tentacles once start-up has built them.
    cRTenticles* BuiltTentacles(const cRTitleSceneLinks& links)
    {
        // The first tentacle's m_Full stands for the whole set. Callers skip their tentacle work
        // on a null result.
        if (!links.m_PlayScreen || !links.m_PlayScreen->m_Tenticles.m_Tenticles[0].m_Full)
            return nullptr;
        return &links.m_PlayScreen->m_Tenticles;
    }

    // The four scene nodes: the curb ring first.
    template <typename F> void ForSceneNodes(cRTitleScene& scene, F f)
    {
        f(scene.m_Arena);
        f(scene.m_Domes[0]);
        f(scene.m_Domes[1]);
        f(scene.m_FloorRing);
    }
}

// Creatures, links, m_AllLit and the beat angle keep their values; this resets the scene's run,
// mode and camera state.
void cRTitleScene::Clear()
{
    m_Running = 0;
    m_Hidden = 0;
    m_Phase = 0;
    m_StopTimer = 0.0f;
    m_Mode = 0;
    m_RequestedMode = 0;
    m_Beat = 0;
    m_Pause = 0;
    m_Rise = 0.0f;
    m_Shown = 0;
    m_SpinOn = 0;
    m_SpinAngle = 0.0f;
    m_SpinStep = 0.0f;
    m_CurbFade = 0.0f;
}

// The weights multiply the beat angle in cRTitleGlimmet::Process, so 1 swings and 0 hangs still.
// The mode is the number of creatures that swing in each half: mode 1 swings creature 0, then
// creature 4, and mode 3 swings 0 to 2, then 2 to 4.
void cRTitleScene::SetMode(int mode)
{
    // The front row's dance weights, first beat half then second, by mode.
    static const float kWeights[6][RTITLE_FRONT_ROW][2] = {
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}},
        {{1, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 1}}, {{1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}},
        {{1, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 1}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
    };
    m_Mode = mode;
    m_Beat = 0;
    // A mode outside the table is still stored, but the front row keeps its former weights.
    if (mode < 0 || mode > 5)
        return;
    for (int i = 0; i < RTITLE_FRONT_ROW; i++)
        for (cRTitleGlimmet& node : m_Creatures[i])
        {
            node.m_DanceWeight[0] = kWeights[mode][i][0];
            node.m_DanceWeight[1] = kWeights[mode][i][1];
        }
}

void cRTitleScene::Init(int mode)
{
    m_Mode = mode;
    m_Beat = 0;
    // The ring's look targets: the middle of the front row and the camera's starting place.
    m_LookTargets[0] = {0.2f, 2.0f, 0.0f};
    m_LookTargets[1] = {0.0f, 2.9f, 12.0f};
    m_CameraPoint = m_LookTargets[1];
    for (cRTitleGlimmet(&pair)[2] : m_Creatures)
    {
        pair[0].m_Partner = nullptr;
        // The reflection copies its matrix from the creature in Place, so the loops take index 0
        // before index 1.
        pair[1].m_Partner = &pair[0];
        for (cRTitleGlimmet& node : pair)
        {
            node.m_Scene = this;
            // Without a level behind the stage there is nothing to glow with.
            node.m_Square = m_Stage.m_Node.m_Level ? &m_Stage : nullptr;
            node.m_Look.SetIdentity();
            node.m_LookTarget = nullptr;
            node.m_Swing = 0.0f;
            node.m_Lit = 0;
        }
    }
    for (int i = 0; i < RTITLE_FRONT_ROW; i++)
        for (cRTitleGlimmet& node : m_Creatures[i])
        {
            // The row runs from x 2 down to -2. With the pivot at 2.59 and a length of 2, a
            // creature at rest hangs at height 0.59.
            node.m_Position = {2.0f - i, 0.0f, 0.5f};
            node.m_Pivot = {2.0f - i, 2.59f, 0.5f};
            node.m_Length = 2.0f;
            node.m_Mode = RTITLE_DANCING;
            node.m_Standing = 0;
            node.m_Scale = 1.0f;
            node.m_Hop.Reset();
        }
    // About 0.068 radians, the angle that a creature's radius of 0.49 spans at the ring's distance
    // of 7.2. Two creatures placed at plus and minus b therefore stand side by side, just about
    // touching.
    const float b = std::atan2(0.49f, 7.2f);
    const float pi = float(M_PI);
    for (int j = RTITLE_FRONT_ROW; j < RTITLE_CREATURES; j++)
    {
        float scale = 1.0f;
        // Creatures 5 to 16 take twelve places 30 degrees apart: number 6 is at 30 degrees, x 3.6
        // and z 6.24. The cases shift 8 and 11 to make room for 17 and 18, set 19 and 20 beside
        // the enlarged 14, and put 21 and 22 inside the ring.
        float a = (j - 5) * 2.0f * pi / 12.0f;
        float radius = 7.2f;
        switch (j)
        {
        case 8: a = pi / 2.0f - b; break;
        case 11: a = pi + b; break;
        case 14: scale = 1.5f; break;
        case 17: a = pi / 2.0f + b; break;
        case 18: a = pi - b; break;
        case 19:
            scale = 0.5f;
            a = 3.0f * pi / 2.0f - 2.5f * b;
            break;
        case 20: a = 3.0f * pi / 2.0f + 3.0f * b; break;
        case 21:
            a = 0.0f;
            radius = 4.2f;
            break;
        case 22:
            a = pi;
            radius = 4.2f;
            break;
        default: break;
        }
        for (cRTitleGlimmet& node : m_Creatures[j])
        {
            node.m_Scale = scale;
            node.m_Position = {std::sin(a) * radius, 0.54f, std::cos(a) * radius};
            node.m_Mode = RTITLE_RING;
            node.m_Standing = 1;
        }
        m_Creatures[j][0].Place();
    }
}

void cRTitleScene::Start()
{
    m_Phase = 2;
    m_StopTimer = 0.0f;
    m_Hidden = 0;
    // When the scene already runs, a second Start skips the linking, the camera pose and the
    // choice of mode.
    if (!m_Running && m_Links.m_Screen)
    {
        cRScreen& screen = *m_Links.m_Screen;
        screen.m_CameraControl.StartOrbit({0.0f, 0.0f, 0.0f});
        const bool allGold = m_Links.m_MainMenu && m_Links.m_MainMenu->m_AllGold;
        for (int i = 0; i < RTITLE_CREATURES; i++)
        {
            m_Creatures[i][0].m_Lit = 0;
            if (i >= RTITLE_FRONT_ROW)
                continue;
            // Creature 0 is always of the player's own kind. Once every level is gold, the rest of
            // the front row is too.
            const int kind = i == 0 || allGold ? 2 : 1;
            for (cRTitleGlimmet& node : m_Creatures[i])
            {
                node.m_Kind = kind;
                if (cRObject* mesh = m_Meshes[kind == 2 ? 0 : 1])
                    node.SetObject(mesh);
            }
        }
        ForSceneNodes(*this, [&](cRBodMatrix& node) {
            if (!(node.m_Flags & RBOD_LINKED))
                m_Links.m_List->Add(&node);
            else
                RShellError("List ADD");
        });
        // This pose repeats the values Init puts into m_LookTargets: the camera stands at the
        // second target and looks at the first. Change them together, or the ring's gaze misses
        // the camera.
        screen.m_Matrix.SetIdentity();
        screen.m_Matrix.m[12] = 0.0f;
        screen.m_Matrix.m[13] = 2.9f;
        screen.m_Matrix.m[14] = 12.0f;
        screen.m_Matrix.LookAt({0.2f, 2.0f, 0.0f});
        screen.m_Camera.SetFieldOfView(38.55f);
        for (int i = 0; i < RTITLE_CREATURES; i++)
            for (cRTitleGlimmet& node : m_Creatures[i])
            {
                if (!(node.m_Flags & RBOD_LINKED))
                    m_Links.m_List->Add(&node);
                else
                    RShellError("List ADD");
                node.m_Flags |= RBOD_ACTIVE | RBOD_OWN_MATRIX;
                node.m_Mode = i < RTITLE_FRONT_ROW ? RTITLE_DANCING : RTITLE_RING;
                node.m_Hop.Reset();
            }
        // The random choice gives modes 1 to 4; 0 and 5 are reached through the number keys.
        const int mode = RShellRandomInt(4) + 1;
        SetMode(mode);
        // Without the matching request, Process would find the two modes different at the next
        // beat and go back to the old one.
        RequestMode(mode);
        // One pass now gives each node a valid place before the scene counts as running.
        for (cRTitleGlimmet(&pair)[2] : m_Creatures)
            for (cRTitleGlimmet& node : pair)
                node.Process();
        m_Running = 1;
        screen.m_CameraControl.Process();
    }
    if (cRTenticles* tentacles = BuiltTentacles(m_Links))
        tentacles->StartRing();
}

void cRTitleScene::Stop()
{
    m_Phase = 0;
    m_StopTimer = 0.0f;
    if (m_Links.m_View)
        m_Links.m_View->m_Flags &= ~RVIEW_ACTIVE;
    if (cRTenticles* tentacles = BuiltTentacles(m_Links))
        tentacles->KillAll();
    gSpriteManager.KillByOwnerId(RTITLE_SPARKLE_OWNER);
    // The view, the tentacles and the sparkles are dealt with above this test, so they are cleared
    // even when the scene was not running. Below it the nodes are unlinked.
    if (!m_Running || !m_Links.m_List)
        return;
    for (cRTitleGlimmet(&pair)[2] : m_Creatures)
        for (cRTitleGlimmet& node : pair)
        {
            if (node.m_Flags & RBOD_LINKED)
                m_Links.m_List->Remove(&node);
            node.m_Flags &= ~RBOD_ACTIVE;
            node.m_Glow.Stop();
            node.m_LookTarget = nullptr;
        }
    ForSceneNodes(*this, [&](cRBodMatrix& node) {
        if (node.m_Flags & RBOD_LINKED)
            m_Links.m_List->Remove(&node);
    });
    m_Running = 0;
}

// The nodes stay linked and merely lose RBOD_ACTIVE. While m_Hidden is set, both the scene's and
// the creatures' Process return at once, so the dance stands still.
void cRTitleScene::Hide()
{
    m_Hidden = 1;
    for (cRTitleGlimmet(&pair)[2] : m_Creatures)
        for (cRTitleGlimmet& node : pair)
        {
            node.m_Flags &= ~RBOD_ACTIVE;
            node.m_Glow.SetHidden(true);
        }
    ForSceneNodes(*this, [](cRBodMatrix& node) { node.m_Flags &= ~RBOD_ACTIVE; });
    if (cRTenticles* tentacles = BuiltTentacles(m_Links))
        tentacles->HideAll();
}

void cRTitleScene::ShowOutline(float alpha)
{
    m_Outline.m_Colour.a = alpha;
    if (alpha >= ROUTLINE_SNAP)
        m_Outline.m_Flags &= ~RBOD_HIDDEN;
    else
        m_Outline.m_Flags |= RBOD_HIDDEN;
}

cRVector cRTitleScene::CreaturePlace(int creature) const
{
    const cRMatrix& m = m_Creatures[creature][0].m_Matrix;
    return {m.m[12], m.m[13], m.m[14]};
}

void cRTitleScene::Show()
{
    for (cRTitleGlimmet(&pair)[2] : m_Creatures)
        for (cRTitleGlimmet& node : pair)
        {
            node.m_Flags |= RBOD_ACTIVE;
            node.m_Glow.SetHidden(false);
        }
    // This activates the curb ring even if it has faded out; the next Process sets its flag from
    // m_CurbFade again.
    ForSceneNodes(*this, [](cRBodMatrix& node) { node.m_Flags |= RBOD_ACTIVE; });
    if (cRTenticles* tentacles = BuiltTentacles(m_Links))
        tentacles->ShowAll();
    m_Hidden = 0;
}

// Half 0 begins when the angle rises through zero, half 1 when it jumps from positive to negative.
// A phase going from 0.49 to -0.49 takes the angle from 3.08 to -3.08 and starts half 1.
void cRTitleScene::FollowBeat(float fourBeatPhase)
{
    float angle = fourBeatPhase * 2.0f * float(M_PI);
    if (m_BeatAngle < 0.0f && angle >= 0.0f)
    {
        m_Beat = 1;
        m_BeatHalf = 0;
    }
    else if (m_BeatAngle > 0.0f && angle < 0.0f)
    {
        // The angle is kept a full turn lower for this tick, here -9.36. Place takes the sine of
        // the swing, which repeats every turn, so the creatures do not jump.
        angle -= 2.0f * float(M_PI);
        m_Beat = 1;
        m_BeatHalf = 1;
    }
    m_BeatAngle = angle;
}

int cRTitleScene::PickCreature(const cRVector& from, const cRVector& to) const
{
    const cRVector ray = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float length2 = ray.x * ray.x + ray.y * ray.y + ray.z * ray.z;
    if (length2 <= 0.0f)
        return -1;
    int picked = -1;
    float nearest = 10000.0f;
    for (int c = 0; c < RTITLE_CREATURES; c++)
    {
        const cRTitleGlimmet& node = m_Creatures[c][0];
        const cRVector d = {node.m_Matrix.m[12] - from.x, node.m_Matrix.m[13] - from.y, node.m_Matrix.m[14] - from.z};
        // t is the point on the ray nearest the creature's centre, as a fraction of the ray, and
        // off is the gap between them. For a ray of (0, 0, -100) and a creature at (0.3, 0, -12),
        // t is 0.12 and the gap 0.3: a hit at scale 1, a miss at scale 0.5, where the radius is
        // 0.245.
        const float t = (d.x * ray.x + d.y * ray.y + d.z * ray.z) / length2;
        const cRVector off = {d.x - t * ray.x, d.y - t * ray.y, d.z - t * ray.z};
        // A negative t lies behind the camera. Nothing limits t upwards, so the length of the ray
        // does not cap the reach.
        if (t < 0.0f || off.Length() >= 0.49f * node.m_Scale)
            continue;
        const float distance = d.Length();
        if (distance < nearest)
        {
            nearest = distance;
            picked = c;
        }
    }
    return picked;
}

void cRTitleScene::ClickCreature(int creature)
{
    cRTitleGlimmet& node = m_Creatures[creature][0];
    node.m_Lit = 1;
    // A hop under way is not cut short by another click. The creature is lit and its voice plays
    // either way.
    if (node.m_Hop.m_Kind == RHOP_IDLE)
        node.m_Hop.m_Kind = RHOP_CELEBRATE;
    const int character = m_Links.m_PlayScreen ? m_Links.m_PlayScreen->m_Character : 0;
    gSfx.Play(RBallVoice(node.m_Kind, character));
}

void cRTitleScene::Process()
{
    if (m_Hidden)
        return;
    const bool curbs = m_Links.m_OptionCopy && (*m_Links.m_OptionCopy & ROPTION_CURBS);
    // The fade takes 60 ticks in either direction. It comes before the m_Running test, so it
    // follows the option even while the scene is stopped.
    m_CurbFade += curbs ? 1.0f / 60.0f : -1.0f / 60.0f;
    m_CurbFade = m_CurbFade < 0.0f ? 0.0f : (m_CurbFade > 1.0f ? 1.0f : m_CurbFade);
    if (m_CurbFade > 0.0f)
        m_Arena.m_Flags |= RBOD_ACTIVE;
    else
        m_Arena.m_Flags &= ~RBOD_ACTIVE;
    if (m_Phase == 2)
        m_StopTimer = 0.0f;
    if (!m_Running)
        return;

    const uint8_t key = RShellGetKey(false);
    if (key >= '0' && key <= '5')
        RequestMode(key - '0');
    // m_Beat is still the one set in the last tick. Waiting for it changes the weights when the
    // beat angle is near zero or half a turn, where the sine is small and the creatures hang
    // almost straight, so none of them leaps.
    if (m_Beat && m_RequestedMode != m_Mode)
        SetMode(m_RequestedMode);
    // Cleared before FollowBeat, which sets it again only in a tick where the angle crosses.
    m_Beat = 0;
    FollowBeat(m_Links.m_Beat ? m_Links.m_Beat->m_QuarterPhase : 0.0f);

    // Restarting each idle hop keeps the whole ring celebrating for a player with every level
    // gold.
    if (m_Links.m_MainMenu && m_Links.m_MainMenu->m_AllGold)
        for (int j = RTITLE_FRONT_ROW; j < RTITLE_CREATURES; j++)
            if (m_Creatures[j][0].m_Hop.m_Kind == RHOP_IDLE)
                m_Creatures[j][0].m_Hop.m_Kind = RHOP_CELEBRATE;

    // The flag latches, so the jingle plays once while the sparkles go on in every later tick.
    // Reflections are not counted.
    if (!m_AllLit)
    {
        int lit = 0;
        for (const cRTitleGlimmet(&pair)[2] : m_Creatures)
            lit += pair[0].m_Lit;
        if (lit == RTITLE_CREATURES)
        {
            gSfx.Play(RTITLE_JINGLE);
            m_AllLit = 1;
        }
    }
    if (m_AllLit)
        MakeSparkles();

    cRScreen* screen = m_Links.m_Screen;
    if (screen)
    {
        const float* camera = screen->m_Camera.m_Matrix.m;
        m_CameraPoint = {camera[12], camera[13], camera[14]};
    }
    const bool down = (gInputSlots[0].m_Buttons & RPAD_MOUSE_LEFT) != 0;
    const bool pressed = down && !m_ButtonWasDown;
    // Updated whether or not the press is used, so a button pressed over a border and then dragged
    // off it does not count as a click.
    m_ButtonWasDown = down;
    if (pressed && screen && screen->m_Pointer.IsVisible() && !(m_Links.m_Borders && m_Links.m_Borders->IsMouseOverAny()))
    {
        const cRMatrix& camera = screen->m_Camera.m_Matrix;
        const cRVector from = {camera.m[12], camera.m[13], camera.m[14]};
        cRVector to = from;
        RShellScreenToWorld(screen->m_Pointer.m_X, screen->m_Pointer.m_Y, &to, 100.0f, &screen->m_Camera);
        const int creature = PickCreature(from, to);
        if (creature >= 0)
            ClickCreature(creature);
    }
}

void cRTitleScene::MakeSparkles()
{
    for (int k = 0; k < RTITLE_SPARKLES; k++)
    {
        // The step is a 24th of a full turn, 15 degrees, so one call goes round the circle once.
        const float angle = k * 0.2617994f;
        const int slot = RShellRandomInt(2) ? RTITLE_SPARKLE_SLOT_B : RTITLE_SPARKLE_SLOT_A;
        cRSprite* sprite = gSpriteManager.NewSprite(RTITLE_SPARKLE_LAYER, slot, nullptr);
        sprite->m_Flags |= RSPRITE_FADE | RSPRITE_NO_DEPTH_WRITE;
        // No pointer to the sprite is kept; Stop finds the sparkles again by this owner id.
        sprite->m_OwnerId = RTITLE_SPARKLE_OWNER;
        sprite->m_LifeStep = 1.0f / 30.0f;
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 0.25f;
        sprite->m_Gravity = -0.001625f;
        const float vx = RShellRandomSigned(0.017f);
        const float vy = 0.05f + RShellRandomFloat(0.07f);
        const float vz = RShellRandomSigned(0.017f);
        sprite->m_Velocity = {vx, vy, vz};
        const float x = std::sin(angle) * 9.8f + RShellRandomSigned(0.04f);
        const float z = std::cos(angle) * 9.8f + RShellRandomSigned(0.04f);
        sprite->m_Position = {x, 0.0f, z};
    }
}

// Each mode writes the translation first and then turns the node towards the camera. Without a
// screen the node is turned along +z.
void cRTitleGlimmet::Place()
{
    const cRScreen* screen = m_Scene && m_Scene->m_Links.m_Screen ? m_Scene->m_Links.m_Screen : nullptr;
    const float* cam = screen ? screen->m_Camera.m_Matrix.m : nullptr;
    const cRVector away = cam ? cRVector{-cam[8], -cam[9], -cam[10]} : cRVector{0.0f, 0.0f, 1.0f};
    if (m_Mode == RTITLE_MIRRORED)
    {
        m_Matrix.m[13] = m_Hop.m_Height;
        return;
    }
    if (m_Partner)
    {
        m_Matrix = m_Partner->m_Matrix;
        m_Position = m_Partner->m_Position;
        // The reflection hangs as far below zero as the creature is above it, less a gap of 0.01:
        // a creature at 0.59 is mirrored at -0.60.
        m_Matrix.m[13] = -m_Partner->m_Matrix.m[13] - 0.01f;
        m_Matrix.LookAlongRoll(away, 3.141f);
        return;
    }
    if (m_Standing)
    {
        m_Matrix.m[12] = m_Position.x;
        m_Matrix.m[13] = m_Hop.m_Height + 0.5f;
        m_Matrix.m[14] = m_Position.z;
        m_Matrix.LookAlong(away);
        return;
    }
    // A pendulum from the pivot; the hop lifts it so that a click shows.
    const float turn = std::sin(m_Swing) * 1.047f;
    // The turn is at most 1.047 radians, about 60 degrees. With length 2 that moves the creature
    // 1.73 sideways and raises it from 0.59 to 1.59.
    m_Matrix.m[12] = m_Pivot.x + m_Length * std::sin(turn);
    m_Matrix.m[13] = m_Pivot.y - m_Length * std::cos(turn) + m_Hop.m_Height;
    m_Matrix.m[14] = m_Pivot.z;
    m_Matrix.LookAlong(away);
}

void cRTitleGlimmet::Process()
{
    if (!m_Scene || m_Scene->m_Hidden)
        return;
    cRTitleScene& scene = *m_Scene;
    const cRScreen* screen = scene.m_Links.m_Screen;
    if (m_Mode == RTITLE_DANCING)
        m_Swing = m_DanceWeight[scene.m_BeatHalf] * scene.m_BeatAngle;
    else if (m_Mode == RTITLE_RING)
    {
        // The ring looks at the front row in one half and at the camera in the other. A hopping
        // creature follows the camera where it is now, the others look at its starting place.
        if (scene.m_BeatHalf == 0)
            m_LookTarget = &scene.m_LookTargets[0];
        else
            m_LookTarget = m_Hop.m_Kind != RHOP_IDLE ? &scene.m_CameraPoint : &scene.m_LookTargets[1];
    }
    else if (m_Mode == RTITLE_MIRRORED && screen)
    {
        // Far behind the camera, so the eyes follow the pointer as a mirror image would.
        RShellScreenToWorld(640.0f - screen->m_Pointer.m_X, 240.0f - screen->m_Pointer.m_Y, &m_MirrorPoint, -500.0f,
                            &screen->m_Camera);
        m_LookTarget = &m_MirrorPoint;
    }

    if (m_Mode == RTITLE_STILL)
        m_Glow.Stop();
    else if (m_Square)
    {
        // A glow whose sprites the pool took back starts again.
        if (m_Glow.m_Alive && !m_Glow.m_Body)
            m_Glow.Stop();
        if (!m_Glow.m_Alive)
            m_Glow.Start(m_Kind, m_Partner != nullptr);
    }
    // Comes after the swing is set and before the glow is processed, which should find the node in
    // this tick's place.
    Place();
    if (m_Glow.m_Alive)
    {
        if (m_LookTarget)
        {
            m_Look.m[12] = m_LookTarget->x;
            m_Look.m[13] = m_LookTarget->y;
            m_Look.m[14] = m_LookTarget->z;
        }
        m_Glow.LookAt(m_LookTarget ? &m_Look : nullptr);
        m_Glow.Process(m_Kind, 1.0f, m_Hop.m_OffsetX, m_Hop.m_OffsetZ, m_Scale, m_Hop.m_Speed, 0.0f);
    }
    // The hop advances last, so the placement and the glow above used the same hop values. Without
    // a play screen a hop does not advance.
    if (scene.m_Links.m_PlayScreen)
        m_Hop.Process(*scene.m_Links.m_PlayScreen);
}

// The title scene reads its Curbs option through a link to such a copy and not from gConfig, so a
// changed setting has to be applied here before it shows.
void ApplySoundAndDisplayOptions(uint32_t* optionCopy)
{
    gSound.SetSampleVolume(gConfig.m_SoundVolume);
    gSound.SetMusicVolume(gConfig.m_MusicVolume);
    *optionCopy = gConfig.m_Options;
}
