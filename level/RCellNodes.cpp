// The squares' render nodes in the node list, their per-tick processes and the build-up
// that flies every square's parts in (or out) when a level starts, ends or is edited.

#include "level/RCellNodes.h"

#include "gdx/RSprite.h"
#include "level/level.h"
#include "shell/RRandom.h"

// Links the squares' parts into the node list, takes them out again and flies them between a
// scattered start and their resting places. InitAppearEffects has seven records a square save the
// resting matrices, so the parts must be placed before it runs. StartAppearEffect then gives the
// records of filled squares their first step, and cRCellSparkle::Process applies them from there,
// tick by tick, until their progress is back at 0, which means idle. The level keeps a clock of
// its own in UpdateAppearEffect, which times the closing sound. The other processes sway the home
// decals and run the fade.
#define RCELL_PI 3.14159265f

// --- linking -----------------------------------------------------------------------------

void cRLevel::LinkCellNodes()
{
    for (cRSquare& s : m_Squares)
    {
        LinkAfter(s.m_Node, RANCHOR_CELLS);
        LinkAfter(s.m_Top, RANCHOR_CELLS);
        LinkAfter(s.m_Side, RANCHOR_CELLS);
        LinkAfter(s.m_Ball, RANCHOR_CELLS);
        LinkAfter(s.m_HomeNode, RANCHOR_HOMES);
        LinkAfter(s.m_MarkerNode, RANCHOR_MARKERS);
        // The anchor follows the edge code held at this moment. A square that changes between
        // stone and fence has to be unlinked and linked again to move to the other anchor.
        LinkAfter(s.m_Fence, s.m_Edge == RSQUARE_EDGE_STONE ? RANCHOR_STONES : RANCHOR_FENCES);
    }
}

// Takes out more than LinkCellNodes puts in: the ball's glow and ring, the home fade, the column
// blocks, the curbs and the world meshes are linked elsewhere but end with the level too.
void cRLevel::UnlinkCellNodes()
{
    for (cRSquare& s : m_Squares)
    {
        cRBod* parts[] = {&s.m_Top,      &s.m_Side,     &s.m_Ball,       &s.m_Ball.m_Glow, &s.m_Ball.m_Ring,
                          &s.m_Fence,    &s.m_HomeNode, &s.m_HomeFade,   &s.m_MarkerNode,  &s.m_Node};
        for (cRBod* part : parts)
        {
            Unlink(*part);
            part->m_Flags &= ~RBOD_ACTIVE;
        }
        // A blast still swelling when the level goes ends with it: an active ring lets no
        // later Mine on this square explode.
        s.m_Ball.m_Ring.m_Value = 0.0f;
        s.m_Ball.m_Ring.m_State = 0;
        s.m_HomeFade.m_Value = 0.0f;
        if (s.m_Sprite)
            s.m_Sprite->Kill(&s.m_Sprite);
        for (cRBodMatrix& column : s.m_Columns)
        {
            Unlink(column);
            column.m_Flags &= ~RBOD_ACTIVE;
        }
    }
    for (int n = 0; n < m_CurbCount; n++)
        Unlink(m_Curbs[n]);
    m_CurbCount = 0;
    // The world meshes a play built are this level's too: left linked, the next screen on
    // the grid (the editor) would draw the old level's floor over its own squares.
    for (cRBodMatrix& world : m_CellModels.m_WorldNodes)
        Unlink(world);
}

// --- the build-up ------------------------------------------------------------------------

void cRLevel::InitAppearEffects()
{
    // Set before the records are, because each Init may lower it to the rate of a slower square.
    // In a test play Init leaves it alone, and the level's clock ends on its first update, as
    // 1.6667 is already past 1.
    m_AppearRate = m_Host->TestPlay() ? RAPPEAR_TEST_RATE : RAPPEAR_RATE;
    for (cRSquare& s : m_Squares)
    {
        s.m_Appear[0].Init(*this, &s, m_AppearType, RAPPEAR_WHOLE);
        // Record k + 1 moves column block k, while record 0 moves the square's other parts.
        for (int k = 0; k < RSQUARE_COLUMNS; k++)
            s.m_Appear[k + 1].Init(*this, &s, m_AppearType, k);
    }
}

void cRLevel::StartAppearEffect()
{
    m_AppearProgress = 0.0f;
    m_AppearActive = 1;
    m_AppearSoundPlayed = 0;
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* s = Square(x, y);
            if (s->IsEmpty())
                continue;
            // Process passes over a square whose first record stands at 0, so this first step is
            // what sets the square's build-up going.
            for (cRAppearRecord& record : s->m_Appear)
                record.Step();
        }
}

void cRLevel::UpdateAppearEffect()
{
    if (!m_AppearActive)
        return;
    // The seconds left are taken before and after the step, and the sound starts on the tick that
    // crosses two seconds. At 1/180 a tick the whole lasts 3 seconds, so that comes about 60 ticks
    // in. A test play has only 0.01 seconds to begin with and stays silent.
    float before = (1.0f - m_AppearProgress) / m_AppearRate / 60.0f;
    m_AppearProgress += m_AppearRate;
    if (m_AppearProgress > 1.0f)
    {
        m_AppearProgress = 1.0f;
        m_AppearActive = 0;
    }
    float left = (1.0f - m_AppearProgress) / m_AppearRate / 60.0f;
    if (left < RAPPEAR_SOUND_SECONDS && before >= RAPPEAR_SOUND_SECONDS && !m_AppearSoundPlayed)
    {
        m_AppearSoundPlayed = 1;
        int effect = m_Host->PickSound(RAPPEAR_SOUND);
        if (effect >= 0)
            m_Host->PlaySound(effect);
    }
}

// Saves the resting matrix before the effect moves the part, then draws the scattered start. The
// seven records of a square all get the same rate, which is why Process can judge the square by
// its first record.
void cRAppearRecord::Init(cRLevel& level, cRSquare* square, int type, int part)
{
    m_Progress = 0.0f;
    m_Square = square;
    m_Part = part;
    cRMatrix* saved = square->m_AppearSaved;
    if (part == RAPPEAR_WHOLE)
    {
        // Apply reads these six slots back by position, so the order here must match its parts
        // array.
        saved[0] = square->m_Top.m_Matrix;
        saved[1] = square->m_Side.m_Matrix;
        saved[2] = square->m_Node.m_Matrix;
        saved[3] = square->m_HomeNode.m_Matrix;
        saved[4] = square->m_MarkerNode.m_Matrix;
        saved[5] = square->m_Fence.m_Matrix;
    }
    else
        saved[RAPPEAR_SAVED_BLOCK + part] = square->m_Columns[part].m_Matrix;

    float px = square->m_Top.m_Matrix.m[12];
    float pz = square->m_Top.m_Matrix.m[14];
    switch (type)
    {
    case RAPPEAR_PLAY:
    default:
    {
        // Squares at high x and low y land first. On a level 24 wide and deep, x = 23, y = 0 takes
        // 0.04 + 2.01 = 2.05 seconds, and x = 0, y = 23 takes 1 + 0.96 + 2.01 = 3.97 seconds,
        // about 238 ticks.
        float seconds = float(level.m_Width - square->m_X) / 24.0f + float(square->m_Y) / 24.0f + 2.01f;
        m_Rate = 1.0f / (seconds * 60.0f);
        m_Offset = {px + RShellRandomSigned(3.0f), 20.0f + RShellRandomSigned(8.0f), pz + RShellRandomSigned(3.0f)};
        for (float& angle : m_Angles)
            angle = RShellRandomSigned(3.0f * RCELL_PI);
        break;
    }
    case RAPPEAR_LEAVE:
        // Runs backwards from past the end: the parts stand still a while, then leave.
        m_Progress = 1.1f;
        // Falling from 1.1 to 1 takes about 0.1 × 180 = 18 ticks, the time the parts stand still.
        m_Rate = -RAPPEAR_RATE;
        m_Offset = {px + RShellRandomSigned(3.0f), 15.0f + RShellRandomFloat(5.0f), pz + RShellRandomSigned(3.0f)};
        m_Angles[0] = RShellRandomSigned(RCELL_PI);
        m_Angles[1] = RShellRandomSigned(3.0f * RCELL_PI);
        m_Angles[2] = 0.0f;
        break;
    case RAPPEAR_EDITOR:
        // Apply carries this past 1 at once, so the parts land on their saved placement and the
        // record goes idle. The far offset has no effect there, because it is multiplied by f = 0.
        m_Progress = 1.0f;
        m_Rate = 16.6667f;
        m_Offset = {-20000.0f, 0.0f, 0.0f};
        m_Angles[0] = m_Angles[1] = m_Angles[2] = 0.0f;
        Apply();
        break;
    }

    // The level's build-up lasts as long as its slowest square.
    float rate = m_Rate < 0.0f ? -m_Rate : m_Rate;
    // A leaving rate counts by its size. Empty squares are left out because StartAppearEffect
    // gives them no step.
    if (!level.m_Host->TestPlay() && !square->IsEmpty() && rate < level.m_AppearRate)
        level.m_AppearRate = rate;
}

void cRAppearRecord::Step()
{
    m_Progress += m_Rate;
    Apply();
}

// Apply moves a part only when it has both flags, so one that is hidden or out of the list keeps
// its matrix.
static bool Placed(const cRBod& node)
{
    return (node.m_Flags & (RBOD_ACTIVE | RBOD_LINKED)) == (RBOD_ACTIVE | RBOD_LINKED);
}

void cRAppearRecord::Apply()
{
    cRSquare& s = *m_Square;
    cRBodMatrix* scaled[4] = {&s.m_Top, &s.m_Side, &s.m_HomeNode, &s.m_Fence};
    if (m_Progress == 0.0f)
    {
        for (cRBodMatrix* node : scaled)
            node->m_Scale = 1.0f;
        return;
    }
    // Full size comes at progress 1 / 1.1, about 0.91, shortly before landing; progress 0.5 gives
    // 0.55. The leaving start of 1.1 gives 1.21 and is cut to 1.
    float scale = m_Progress * 1.1f;
    scale = scale < 0.0f ? 0.0f : (scale > 1.0f ? 1.0f : scale);
    for (cRBodMatrix* node : scaled)
        node->m_Scale = scale;

    // The placement uses the progress from before the step. Squaring what remains slows the parts
    // as they near their place: at 0.5 a quarter of the turn and offset is left, at 0.9 a
    // hundredth.
    float previous = m_Progress;
    float f;
    m_Progress += m_Rate;
    if (m_Progress > 1.0f)
    {
        // A rising record is finished here and goes idle. A falling one keeps its value, since it
        // still has to come down through 1.
        if (m_Rate > 0.0f)
            m_Progress = 0.0f;
        f = 0.0f;
    }
    else
        f = (1.0f - previous) * (1.0f - previous);

    cRMatrix transform;
    transform.SetIdentity();
    if (f != 0.0f)
    {
        if (m_Angles[0] != 0.0f)
            transform.RotateX(m_Angles[0] * f);
        if (m_Angles[1] != 0.0f)
            transform.RotateY(m_Angles[1] * f);
        if (m_Angles[2] != 0.0f)
            transform.RotateZ(m_Angles[2] * f);
    }
    transform.ScaleAxes(1.0f - f);
    transform.m[12] = m_Offset.x * f;
    transform.m[13] = m_Offset.y * f;
    transform.m[14] = m_Offset.z * f;

    if (m_Part == RAPPEAR_WHOLE)
    {
        cRBodMatrix* parts[6] = {&s.m_Top, &s.m_Side, &s.m_Node, &s.m_HomeNode, &s.m_MarkerNode, &s.m_Fence};
        for (int i = 0; i < 6; i++)
            if (Placed(*parts[i]))
            {
                // Starting again from the saved matrix keeps one tick's transform from piling up
                // on the last.
                parts[i]->m_Matrix = s.m_AppearSaved[i];
                parts[i]->m_Matrix.Multiply(transform);
            }
        // The sprite is not among the parts above, so it takes its position from the marker's
        // matrix.
        if (s.m_Sprite)
        {
            const float* m = s.m_MarkerNode.m_Matrix.m;
            s.m_Sprite->m_Position = {m[12], m[13], m[14]};
        }
    }
    else if (Placed(s.m_Columns[m_Part]))
    {
        s.m_Columns[m_Part].m_Matrix = s.m_AppearSaved[RAPPEAR_SAVED_BLOCK + m_Part];
        s.m_Columns[m_Part].m_Matrix.Multiply(transform);
    }

    // A leaving effect ends below 0, and exactly 0 makes the record idle, as after an arrival.
    if (m_Progress < 0.0f)
        m_Progress = 0.0f;
}

// --- the square's own processes ------------------------------------------------------------

static cRSprite* NewSquareSprite(int slot, const cRVector& at, float lifeStep, float startSize, float endSize,
                                 float alpha)
{
    cRSprite* sprite = gSpriteManager.NewSprite(RCELL_SPRITE_LAYER, slot, nullptr);
    sprite->m_Position = at;
    sprite->m_PreviousPosition = at;
    sprite->m_LifeStep = lifeStep;
    sprite->m_StartSize = startSize;
    sprite->m_EndSize = endSize;
    sprite->m_Size = startSize;
    sprite->m_Colour.a = alpha;
    sprite->m_Gravity = 0.0f;
    return sprite;
}

void cRCellSparkle::Process()
{
    cRSquare& s = *m_Square;
    cRLevelHost& host = *m_Level->m_Host;
    if (host.Frozen() || s.IsEmpty())
        return;

    if (s.m_ErrorMark != 0.0f)
    {
        cRVector at = s.Position();
        at.y = s.m_Height * 0.5f + 1.0f;
        // The mark fades over its last fifth: at 0.9 the alpha is 1 − 0.1 × 5 = 0.5. Once past 1
        // it returns to 0, which switches it off.
        float alpha = s.m_ErrorMark > 0.8f ? 1.0f - (s.m_ErrorMark - 0.8f) * 5.0f : 1.0f;
        // A life step of 0.8333 lasts little more than one tick, so the marker is kept up by a
        // fresh sprite every tick.
        NewSquareSprite(RCELL_ERROR_SLOT, at, 0.8333f, 0.5f, 0.5f, alpha);
        s.m_ErrorMark += s.m_ErrorStep;
        if (s.m_ErrorMark > 1.0f)
            s.m_ErrorMark = 0.0f;
    }

    // While a thumbnail is taken the build-up stands still.
    if (s.m_Appear[0].m_Progress == 0.0f || host.CapturingThumbnail())
        return;
    if (RShellRandomInt(100) < 2)
    {
        cRVector light = host.LightDirection();
        cRVector at = s.Position();
        at.x += light.x * 0.3f + RShellRandomSigned(1.0f);
        at.y += light.y * 0.3f + RShellRandomSigned(1.0f) - 1.0f;
        at.z += light.z * 0.3f + RShellRandomSigned(1.0f);
        NewSquareSprite(RCELL_SPARKLE_SLOT, at, 1.0f / 18.0f, 0.0f, 0.4f, 0.45f);
    }
    for (cRAppearRecord& record : s.m_Appear)
        record.Apply();
}

// 1 / (value × 60), the step of a life of that many seconds; a life of no length ends at once.
static float StepOfSeconds(float seconds)
{
    return seconds > 0.0f ? 1.0f / (seconds * 60.0f) : 1.0f;
}

void cRSquare::BurstParticles()
{
    cRVector base = Position();
    base.y += (m_Height + 1.0f) * 0.5f;
    for (int i = 0; i < RCELL_BURST_SPRITES; i++)
    {
        // The added 0.003 keeps the particle rising even when the random part is 0.
        cRVector velocity = {RShellRandomSigned(0.01f) * 0.7f, (RShellRandomFloat(0.03f) + 0.003f) * 0.7f,
                             RShellRandomSigned(0.01f) * 0.7f};
        float lifeStep = StepOfSeconds(RShellRandomFloat(1.0f) + 2.0f);
        float delayStep = StepOfSeconds(RShellRandomFloat(1.0f));
        // Each particle starts some ticks along its own path, so the burst does not begin in a
        // single point.
        cRVector at = base.Vector3Add(velocity.Vector3Scale(RShellRandomFloat(10.0f)));
        cRSprite* sprite = NewSquareSprite(RCELL_BURST_SLOT, at, lifeStep, 0.2f, 0.8f, 1.0f);
        sprite->m_DelayStep = delayStep;
        sprite->m_Velocity = velocity;
        sprite->m_Angle = RShellRandomSigned(RCELL_PI);
        // One full turn in 3 seconds or a little more: 3 seconds give 2π / 180 = 0.035 radians a
        // tick.
        float spin = 2.0f * RCELL_PI / ((RShellRandomFloat(1.0f) + 3.0f) * 60.0f);
        sprite->m_Spin = RShellRandomInt(2) ? spin : -spin;
    }
}

void cRSkyNode::Process()
{
    cRLevelHost& host = *m_Level->m_Host;
    int state = host.ScreenState();
    if (host.Frozen() || m_AngleStep == 0.0f || (state >= 3 && state <= 4) || (state >= 7 && state <= 8))
        return;
    m_Matrix.ResetRotation();
    // The rotation is reset and built anew from the heading each tick, so the sway cannot add up.
    // 0.26175 radians is 15 degrees to either side.
    m_Matrix.RotateY(host.BaseHeading() + 0.26175f * Rsin(m_Angle));
    m_Angle += m_AngleStep;
    m_Angle = host.GlobalPhase() * 2.0f * RCELL_PI;

    // A shop home's orb rises from it in sparkles that shrink over two seconds and circle it.
    if (m_Square->m_Home == RHOME_SHOP && m_State == 1 && m_Orb >= 1 && m_Orb <= 8 && RShellRandomInt(10) == 0)
    {
        const float* m = m_Matrix.m;
        float r = RShellRandomSigned(0.5f);
        cRVector at = {m[12] + r * Rsin(m_Angle), m[13], m[14] + r * Rcos(m_Angle)};
        cRSprite* sprite = NewSquareSprite(host.OrbSparkleSlot(m_Orb), at, 1.0f / 120.0f, 0.6f, 0.0f, 0.5f);
        sprite->m_Flags |= RSPRITE_LEVEL | RSPRITE_NO_DEPTH_WRITE | RSPRITE_ORBIT;
        sprite->m_BlendMode = RSPRITE_DEFAULT_BLEND;
        sprite->m_Velocity = {0.0f, 0.02f, 0.0f};
        sprite->m_Floor = m[13] - 0.5f;
        sprite->m_Angle = RShellRandomSigned(RCELL_PI);
        sprite->m_Spin = -2.0f * RCELL_PI / ((RShellRandomFloat(2.0f) + 2.0f) * 60.0f);
        // Over its 120 ticks a sparkle circles 120 × 0.01745 = 2.09 radians, a third of a turn
        // round the decal.
        sprite->SetRotation(m[12], m[13], m[14], RCELL_SPARKLE_TURN, 0.0f);
    }
}

// The alpha is set before t moves on, so the first tick shows t as it was given. With t from 0, a
// rate of 0.25 and a speed factor of 1, the alphas are 1, 0.75, 0.5, 0.25 and 0, and the fifth
// tick ends the fade.
void cRFadeNode::Process()
{
    if (m_Host && m_Host->Frozen())
        return;
    if (m_State == 1)
    {
        m_Value = 1.0f - m_T;
        m_T += m_Rate / gSpriteManager.SpeedFactor();
        if (m_T <= 1.0f)
            return;
        m_State = 0;
    }
    // Reached when the fade has just ended and also when an idle node is still linked; either way
    // it leaves the list.
    if (m_List && (m_Flags & RBOD_LINKED))
        m_List->Remove(this);
}
