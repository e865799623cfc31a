// Glimmets away from their squares: the effect pool of popped Glimmets' rising copies, the
// flying pool of Glimmets in the air, the Blue Glimmet's jump, the flight's arc and landing,
// and the trail sprites behind moving Glimmets.

#include "level/RBall.h"

#include "gdx/RSprite.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPlayScreen.h"
#include "play/RSpriteBurst.h"
#include "shell/RLog.h"

#include <cmath>

#define RFLIGHT_EFFECT_RATE (1.0f / 240.0f)
#define RFLIGHT_EFFECT_RISE 0.1f
#define RFLIGHT_EFFECT_EARLY 4.0f      // an effect ball's first ticks hold the board
#define RFLIGHT_START_SPEED 0.1f
#define RFLIGHT_RADIUS 0.49f           // a Glimmet's centre above the floor it rolls on
#define RFLIGHT_ON_BLOCKER 0.98f
#define RFLIGHT_ON_STONE 0.4f
#define RFLIGHT_STEEPEN 0.0005f
#define RFLIGHT_CLEARANCE 0.25f        // an arc may dip this far into a square's ground
#define RTRAIL_OPTION 0x40000          // option word: trail sprites behind moving Glimmets
#define RTRAIL_LAYER 1
#define RTRAIL_FLAGS 0x201800u
#define RTRAIL_BLEND 17

namespace
{
    bool IsCovered(const cRSquare& s) { return s.m_Edge == RSQUARE_EDGE_COVER; }
    bool IsStoneEdge(int edge) { return edge == RSQUARE_EDGE_STONE || edge == RSQUARE_EDGE_BREAKING; }
    float Floor(const cRSquare& s) { return s.m_Height * 0.5f; }

    // What a landing on the square stands on.
    float LandingLift(int mode)
    {
        return mode == RFLIGHT_BLOCKER ? RFLIGHT_ON_BLOCKER : mode == RFLIGHT_STONE ? RFLIGHT_ON_STONE : 0.0f;
    }

    // The first free record of a pool, linked at the head of the node list; null when all
    // are in use.
    cRBall* TakeRecord(cRBallPool& pool, cRLevel& level)
    {
        // The caller has to set m_State next. ReleaseRecords skips records in state RBALL_NONE and
        // would leave this one linked. Without a node list the record is still handed out, only
        // unlinked.
        cRBall* ball = pool.NextFree();
        if (ball)
            if (cRBodList* list = level.m_Host->NodeList())
                list->Add(ball);
        return ball;
    }

    void ReleaseRecords(cRBallPool& pool, cRLevel* level)
    {
        // Without a level there is no list to unlink from, but the states and glows are still
        // cleared.
        cRBodList* list = level ? level->m_Host->NodeList() : nullptr;
        for (cRBall& ball : pool)
        {
            if (ball.m_State == RBALL_NONE)
                continue;
            if (list)
                list->Remove(&ball);
            ball.m_State = RBALL_NONE;
            ball.m_Glow.Stop();
        }
    }

    // A record standing at its own centre about to move with that strength.
    void SetMovingAtCentre(cRBall& ball, float strength, float speed)
    {
        // Needs a ball whose m_Square is set, as the level is reached through it. Land uses this
        // to push a Glimmet it came down on: strength becomes the target speed, while speed is the
        // one it starts with.
        cRSquare& square = *ball.m_Square;
        cRLevel& level = *square.m_Node.m_Level;
        ball.m_State = RBALL_ENTERING;
        ball.m_Side = RBALL_NO_SIDE;
        ball.m_Template = level.m_PathSet ? level.m_PathSet->Get(RPATH_STILL, 0) : nullptr;
        ball.m_Node = 1;
        ball.m_Distance = 0.0f;
        ball.m_TargetSpeed = strength;
        ball.m_Speed = speed;
        ball.m_Charge = 0.0f;
        ball.m_ChargeSkip = 0;
        square.m_Dissolve = 1;
        square.MergeLinkedCells(square, level);
    }
}

// --- the pools ---------------------------------------------------------------------------

void cRPlayScreen::SpawnEffectBall(cRBall& source)
{
    // With no record free the pop simply has no rising copy; the source is not changed either way.
    cRBall* e = TakeRecord(m_EffectBalls, *m_Level);
    if (!e)
        return;
    e->m_Square = source.m_Square;
    e->m_State = RBALL_EFFECT;
    e->m_EffectT = 0.0f;
    e->m_EffectRate = RFLIGHT_EFFECT_RATE;
    e->m_EffectVelocity = {0.0f, RFLIGHT_EFFECT_RISE, 0.0f};
    e->m_Matrix = source.m_Matrix;
    e->PlaceOnPath();
    e->m_Flags &= ~RBOD_ACTIVE;
    for (int i = 0; i < 3; i++)
        e->m_Looks[i] = source.m_Looks[i];
    e->m_Hop.Reset();
    e->m_Size = 1.0f;
    e->m_TickStamp = m_ProcessCounter;
    e->PopDebris();
    e->m_Glow.Start(6);
    e->m_Glow.m_Value = 1.0f;
}

bool cRPlayScreen::SpawnFlyingBall(cRBall& source, cRSquare& target, int mode)
{
    // The strength sets how long the flight lasts, not how fast it is. Both early returns come
    // before anything is changed, so on false Jump can still settle the source where it is.
    float seconds = source.m_TargetSpeed * RFLIGHT_SECONDS_PER_STRENGTH;
    // A flight of no time has no rate.
    if (!(seconds > 0.0f))
        return false;
    cRBall* f = TakeRecord(m_FlyingBalls, *m_Level);
    if (!f)
        return false;
    cRLevelHost* host = m_Level->m_Host;
    host->PlaySound(host->PickSound(RBALL_SFX_HUP));
    f->m_State = RBALL_FLYING;
    f->m_FlightT = 0.0f;
    f->m_FlightSeconds = seconds;
    // The part of the way covered in a tick, at 60 ticks a second: a flight of half a second gets
    // 1/30.
    f->m_FlightRate = 1.0f / (seconds * 60.0f);
    f->m_FlightGravity = RFLIGHT_GRAVITY;
    f->m_Matrix = source.m_Matrix;
    f->m_FlightSpeed = RFLIGHT_START_SPEED;
    f->m_TargetSpeed = source.m_TargetSpeed;
    f->m_Speed = source.m_Speed;
    f->m_LandingMode = mode;
    // The glow's start reads the options through the record's square.
    f->m_Square = source.m_Square;
    f->m_Glow.Start(source.Kind());
    f->m_Glow.TakeOver(source.m_Glow);
    for (int i = 0; i < 3; i++)
        f->m_Looks[i] = source.m_Looks[i];
    // Only the active bit comes from the source. The other flags belong to this record, which
    // TakeRecord has just linked into the list.
    f->m_Flags = (f->m_Flags & ~RBOD_ACTIVE) | (source.m_Flags & RBOD_ACTIVE);
    f->m_FlightTarget = &target;
    // The direction is kept because Land needs it to jump on from a blocker or a stone.
    f->m_Side = source.m_Side;
    f->m_Action = RBALL_ACTION_NONE;
    f->m_Template = nullptr;
    f->m_Hop = source.m_Hop;
    f->m_Lift = 0.0f;
    f->m_Size = 1.0f;
    f->m_TickStamp = m_ProcessCounter;
    // Needs the square, the target, the strength and the landing mode set above. It works out the
    // real gravity and starting speed and replaces the values given before.
    f->PlanFlight(false);
    // Comes while the source is still whole; Jump clears its state only after this method has
    // returned.
    source.RetargetLookers(*f);
    return true;
}

void cRPlayScreen::ReleaseEffectBalls()
{
    // Besides the pool this wipes the pop bookkeeping on the board: each square's ball loses its
    // mark and gets its full countdown back, and the group size returns to 0.
    ReleaseRecords(m_EffectBalls, m_Level);
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRBall& ball = m_Level->Square(x, y)->m_Ball;
            ball.m_ExplodeMark = RBALL_MARK_NONE;
            ball.m_ExplodeCountdown = RBALL_POP_TICKS;
        }
    m_GroupSize = 0;
}

void cRPlayScreen::ReleaseFlyingBalls() { ReleaseRecords(m_FlyingBalls, m_Level); }

void cRPlayScreen::ResetEffectBalls()
{
    // Only the states change. Links and glows are left as they are, unlike in ReleaseEffectBalls,
    // so this suits a reset in which the node list is dealt with elsewhere.
    for (cRBall& ball : m_EffectBalls)
        ball.m_State = RBALL_NONE;
}

void cRPlayScreen::ResetFlyingBalls()
{
    for (cRBall& ball : m_FlyingBalls)
        ball.m_State = RBALL_NONE;
}

void cRPlayScreen::ClearBallPools()
{
    ResetEffectBalls();
    ResetFlyingBalls();
    if (m_StoneBreaks)
        m_StoneBreaks->Clear();
}

bool cRPlayScreen::EffectBallsDone() const
{
    // Done does not mean gone: an effect holds the board until its time reaches four times its
    // rate, here 4/240, and goes on rising after that.
    for (const cRBall& ball : m_EffectBalls)
        if (ball.m_State == RBALL_EFFECT && ball.m_EffectT < RFLIGHT_EFFECT_EARLY * ball.m_EffectRate)
            return false;
    return true;
}

bool cRPlayScreen::NoBallInFlight() const
{
    for (const cRBall& ball : m_FlyingBalls)
        if (ball.m_State == RBALL_FLYING)
            return false;
    return true;
}

int cRPlayScreen::GlimmetEffect(cRBall& ball, int kind, float value)
{
    ball.EmitTrailSprite(kind, value);
    return 0;
}

// --- the flight --------------------------------------------------------------------------

bool cRBall::Launch(cRSquare& target, int mode)
{
    // Used by Jump for a record that is already flying and has just come down on something. The
    // same record takes off again, so no second one is needed. On false nothing has been changed
    // and Jump gives the record up.
    float seconds = m_TargetSpeed * RFLIGHT_SECONDS_PER_STRENGTH;
    if (!(seconds > 0.0f))
        return false;
    cRLevelHost* host = Level().m_Host;
    host->PlaySound(host->PickSound(RBALL_SFX_HUP));
    const cRSquare& from = *m_Square;
    m_State = RBALL_FLYING;
    m_FlightT = 0.0f;
    m_FlightSeconds = seconds;
    m_FlightSpeed = RFLIGHT_START_SPEED;
    m_FlightGravity = RFLIGHT_GRAVITY;
    m_LandingMode = mode;
    m_FlightRate = 1.0f / (seconds * 60.0f);
    float stand = IsCovered(from) ? RFLIGHT_ON_BLOCKER : IsStoneEdge(from.m_Edge) ? RFLIGHT_ON_STONE : 0.0f;
    // PlanFlight sets the height again when the ball stands on a Glimmet, a cover or a stone. On a
    // bare floor it leaves the height alone, and this value is the one that counts.
    m_Matrix.m[13] = Floor(from) + stand + RFLIGHT_RADIUS;
    m_Glow.Start(RGLIMMET_BLUE);
    m_FlightTarget = &target;
    m_Size = 1.0f;
    PlanFlight(true);
    RetargetLookers(*this);
    return true;
}

void cRBall::PlanFlight(bool inPlace)
{
    // Finds an arc that takes the given time and clears the ground between the squares. For the
    // current gravity it solves the starting speed, steps through the flight, and on a touch tries
    // again with stronger gravity. The time stays the same, so stronger gravity means a faster
    // start and a higher arc.
    const cRSquare& from = *m_Square;
    const cRSquare& to = *m_FlightTarget;
    cRLevel& level = Level();
    float seconds = m_TargetSpeed * RFLIGHT_SECONDS_PER_STRENGTH;
    float rate = 1.0f / (seconds * 60.0f);
    float gravity = RFLIGHT_GRAVITY;

    // Matters only in place. There the square's Glimmet is another one, under the flyer. On a
    // first take-off it is the jumping Glimmet itself, which stands on the floor, so inPlace must
    // be false then.
    bool onTop = IsCovered(from) || from.m_Glimmet != RGLIMMET_NONE;
    // Here a and b are heights of the surface stood on. The ball's radius is left out of both, as
    // it cancels in their difference.
    float a = Floor(from);
    if (inPlace)
    {
        if (onTop)
            m_Matrix.m[13] = Floor(from) + RFLIGHT_ON_BLOCKER + RFLIGHT_RADIUS;
        else if (IsStoneEdge(from.m_Edge))
            m_Matrix.m[13] = Floor(from) + RFLIGHT_ON_STONE + RFLIGHT_RADIUS;
        a += onTop ? RFLIGHT_ON_BLOCKER : IsStoneEdge(from.m_Edge) ? RFLIGHT_ON_STONE : 0.0f;
    }
    else
        m_Matrix.m[13] = Floor(from) + RFLIGHT_RADIUS;
    // A landing on a blocker on an equally high floor thus ends 0.98 higher than a free landing.
    float b = Floor(to) + LandingLift(m_LandingMode);

    cRVector start = level.GridToWorld(from.m_X, from.m_Y);
    cRVector end = level.GridToWorld(to.m_X, to.m_Y);
    float ticks = seconds * 60.0f;
    float speed = 0.0f;
    for (int walk = 1;; walk++)
    {
        // Solves b = a + speed * n + gravity * n * n / 2 for the speed, where n is the flight's
        // ticks and 3600 is 60 squared. With a and b equal and n = 30 the speed is -15 times the
        // gravity.
        speed = (b - a - seconds * seconds * gravity * 3600.0f * 0.5f) / ticks;
        bool touched = false;
        float u = 0.0f, height = a, v = speed;
        while (!touched)
        {
            u += rate;
            // Height first, then speed, in the same order as Fly. Changing one without the other
            // would make the tested arc differ from the flown one.
            height += v;
            v += gravity;
            float px = start.x * (1.0f - u) + end.x * u;
            float pz = start.z * (1.0f - u) + end.z * u;
            // From world position back to a grid column, rounded: on a board ten wide, x = 1.0
            // gives int(1 + 5 + 0.5) = 6.
            int x = int(px + float(level.m_Width / 2) + 0.5f);
            int y = int(pz + float(level.m_Depth / 2) + 0.5f);
            x = x < 0 ? 0 : x >= level.m_Width ? level.m_Width - 1 : x;
            y = y < 0 ? 0 : y >= level.m_Depth ? level.m_Depth - 1 : y;
            const cRSquare& under = *level.Square(x, y);
            // A wall counts as half a unit higher than its square's floor.
            float ground = Floor(under) + (under.m_Tile == RTILE_WALL ? 0.5f : 0.0f);
            // Ground at or below zero is not tested. Over ground of height 1 the arc touches once
            // it is below 0.75.
            if (ground > 0.0f && height < ground - RFLIGHT_CLEARANCE)
                touched = true;
            if (u >= 1.0f)
                break;
        }
        if (!touched)
            break;
        // Steepening ends in principle, but nothing bounds it: after enough walks the
        // last arc is flown.
        if (walk >= RFLIGHT_WALKS_MAX)
        {
            RShellLog("Flight arc not clear after %i walks\n", walk);
            break;
        }
        // Each retry lifts the middle of the arc by 0.0005 * n * n / 8, which is about 0.056 for a
        // flight of 30 ticks.
        gravity -= RFLIGHT_STEEPEN;
    }
    m_FlightSeconds = seconds;
    m_FlightRate = rate;
    m_FlightGravity = gravity;
    m_FlightSpeed = speed;
    m_Glow.Start(RGLIMMET_BLUE);
}

// State 9.
void cRBall::Fly()
{
    const cRSquare& from = *m_Square;
    const cRSquare& to = *m_FlightTarget;
    cRVector a = from.Position(), b = to.Position();
    // Sideways the ball is blended between the two path centres by m_FlightT; its height is not
    // blended but summed up from the speed, as PlanFlight tested it.
    m_Matrix.m[12] = m_FlightT * (b.x + to.m_PathCentre.x) + (1.0f - m_FlightT) * (a.x + from.m_PathCentre.x);
    m_Matrix.m[14] = m_FlightT * (b.z + to.m_PathCentre.z) + (1.0f - m_FlightT) * (a.z + from.m_PathCentre.z);
    m_Matrix.m[13] += m_FlightSpeed;
    m_FlightSpeed += m_FlightGravity;
    Play().GlimmetEffect(*this, RGLIMMET_BLUE, 1.0f);
    m_FlightT += m_FlightRate;
    m_Glow.Process(RGLIMMET_BLUE, m_AppearScale, 0.0f, 0.0f, m_Size, 0.0f, m_Speed);
    // Checked after the glow update, since Land may free this record or send it off on a new
    // flight.
    if (m_FlightT > 1.0f)
        Land();
}

void cRBall::Land()
{
    cRSquare& target = *m_FlightTarget;
    cRLevel& level = Level();
    cRPlayScreen& play = Play();
    cRLevelHost* host = level.m_Host;
    if (m_LandingMode != RFLIGHT_FREE)
    {
        // On top of what stands there; it jumps on from there.
        m_Square = &target;
        m_Action = RBALL_ACTION_NONE;
        // Sides 0 and 3 are opposite, and so are 1 and 2, so side ^ 3 is the side it came in from:
        // flying towards side 1 it enters from side 2. NextSide goes on from there, and if it
        // finds no side the old direction is kept.
        int side = m_Side;
        m_Side = side ^ 3;
        NextSide();
        if (m_Side == RBALL_NO_SIDE)
            m_Side = side;
        // A cover shields the Glimmet below from the landing.
        if (!IsCovered(target))
        {
            cRBall& under = target.m_Ball;
            int kind = target.m_Glimmet;
            if (kind == RGLIMMET_GREEN)
                under.Hop(RHOP_BUMP);
            else if (kind == RGLIMMET_PURPLE || kind == RGLIMMET_MINE)
            {
                SetMovingAtCentre(under, m_TargetSpeed, under.m_Speed);
                // SetMovingAtCentre has raised m_Dissolve; for this kind it is lowered again once
                // the merge has run.
                if (kind == RGLIMMET_PURPLE)
                    target.m_Dissolve = 0;
            }
            else if (kind == RGLIMMET_ENERGY)
            {
                SetMovingAtCentre(under, m_TargetSpeed, under.m_Speed);
                // Jump covers one square for every two units of strength, so this carries the
                // flyer one square further. The Energy Glimmet is taken off the square before Jump
                // looks at it, so the flyer then starts from the floor or stone.
                m_TargetSpeed += 2.0f;
                target.m_Glimmet = RGLIMMET_NONE;
                under.m_State = RBALL_NONE;
                under.m_Flags &= ~RBOD_ACTIVE;
                under.m_Glow.Stop();
                under.EnergyBurst();
            }
        }
        // m_State is still RBALL_FLYING, and that is how Jump knows to reuse this record.
        Jump();
        return;
    }

    // From here the flyer is handed over to the ball that Jump reserved on the target. The record
    // is already marked free, but its looks, glow and flags are still read below, so nothing in
    // between may take a new record from the flying pool.
    if (cRBodList* list = host->NodeList())
        list->Remove(this);
    m_State = RBALL_NONE;
    // Matches the search in Jump, which lets a Glimmet stand on a stone at strength 2 or less and
    // treats the square as free above that.
    if (m_TargetSpeed > 2.0f)
        cRCellEffectB::StartBreak(target);
    cRBall& rest = target.m_Ball;
    rest.m_State = RBALL_RESTING;
    rest.m_Rolling = 0;
    // The kind was written to the target square when Jump reserved it.
    rest.m_Glow.Start(target.m_Glimmet);
    rest.m_Glow.TakeOver(m_Glow);
    for (int i = 0; i < 3; i++)
        rest.m_Looks[i] = m_Looks[i];
    rest.m_Flags = (rest.m_Flags & ~RBOD_ACTIVE) | (m_Flags & RBOD_ACTIVE);
    rest.UpdateSize(true);
    rest.PlaceOnPath();
    if (rest.m_TickStamp != play.m_ProcessCounter)
        rest.m_TickStamp = play.m_ProcessCounter + 1;
    RetargetLookers(rest);
    // A stone still there, even one that has just begun to break, holds back the home's sound, hop
    // and markers.
    if (target.m_Home == 4 && !IsStoneEdge(target.m_Edge))
    {
        host->PlaySound(host->PickSound(RBALL_SFX_HOME));
        rest.Hop(RHOP_HOME);
        rest.CreateHomeMarkers();
    }
    m_Glow.Stop();
}

// --- the jump ----------------------------------------------------------------------------

void cRBall::Jump()
{
    // Serves two callers: a Glimmet leaving its square, which gets a flying record, and a flyer
    // that Land has set down on a blocker or stone, which flies on in its own record. Both search
    // for a landing square from the farthest reach inwards.
    cRSquare& square = *m_Square;
    cRLevel& level = Level();
    bool flight = m_State == RBALL_FLYING;
    if (!flight)
    {
        // A flyer skips this test, since it cannot settle on a square where something else already
        // stands.
        if ((IsCovered(square) && !m_MagnetPull) || m_TargetSpeed <= 1.0f)
        {
            Settle(false);
            m_Speed = 0.0f;
            m_TargetSpeed = 0.0f;
            Hop(IsCovered(square) && !m_MagnetPull ? RHOP_PUSHED : RHOP_BLUE);
            return;
        }
    }

    static const int kStepX[RSQUARE_SIDES] = {0, 1, -1, 0};
    static const int kStepY[RSQUARE_SIDES] = {1, 0, 0, -1};
    // The search below spends m_TargetSpeed, so the full strength is kept for the cases where it
    // has to be put back.
    float strength = m_TargetSpeed;
    cRSquare* landing = nullptr;
    int mode = RFLIGHT_FREE;
    // Without a valid side the search is skipped and landing stays null.
    if (m_Side >= 0 && m_Side < RSQUARE_SIDES)
        while (m_TargetSpeed > 0.0f)
        {
            // Strength 6 looks three squares away; if that square will not do, 4 looks two away,
            // then 2 looks one away. At less than 2 the square looked at is its own.
            int k = int(m_TargetSpeed / 2.0f);
            int x = square.m_X + kStepX[m_Side] * k, y = square.m_Y + kStepY[m_Side] * k;
            // Beyond the grid it lands on the edge, two units poorer a square.
            int beyond = x < 0 ? -x : x >= level.m_Width ? x - level.m_Width + 1 : 0;
            beyond += y < 0 ? -y : y >= level.m_Depth ? y - level.m_Depth + 1 : 0;
            x = x < 0 ? 0 : x >= level.m_Width ? level.m_Width - 1 : x;
            y = y < 0 ? 0 : y >= level.m_Depth ? level.m_Depth - 1 : y;
            // The strength again matches the distance left. On a board ten wide, strength 12 from
            // column 6 aims at column 12; that is 3 beyond, so it lands on column 9 with strength
            // 6, three squares away.
            m_TargetSpeed -= 2.0f * float(beyond);
            cRSquare& c = *level.Square(x, y);
            int kind = c.m_Glimmet;
            if (kind == RGLIMMET_GREEN || kind == RGLIMMET_PURPLE || IsCovered(c) || kind == RGLIMMET_MINE ||
                kind == RGLIMMET_ENERGY)
            {
                // These are landed on whatever the strength; Land then decides what happens to the
                // one below.
                landing = &c, mode = RFLIGHT_BLOCKER;
                break;
            }
            // At most one square of reach is left, too little to break the stone, so it is stood
            // on. With more strength the same square falls to the free case, and Land breaks the
            // stone.
            if (c.m_Edge == RSQUARE_EDGE_STONE && m_TargetSpeed <= 2.0f)
            {
                if (kind == RGLIMMET_NONE)
                {
                    landing = &c, mode = RFLIGHT_STONE;
                    break;
                }
            }
            else if (kind == RGLIMMET_NONE && c.m_Ball.m_State != RBALL_RESERVED && c.m_Tile != RTILE_EMPTY &&
                     !c.IsWall())
            {
                // Empty, not a wall and not held for another flyer, so the square can be reserved.
                landing = &c, mode = RFLIGHT_FREE;
                break;
            }
            m_TargetSpeed -= 2.0f;
        }
    // When the search has used up the strength the full value returns, or the flight would have
    // next to no time. Otherwise the reduced value stays, so that a shorter jump takes less time.
    if (m_TargetSpeed <= 1.0f)
        m_TargetSpeed = strength;

    if (!landing)
    {
        if (!flight)
        {
            Settle(false);
            m_Speed = 0.0f;
            Hop(RHOP_BLUE);
            return;
        }
        // A flight that can go nowhere takes off again from where it stands.
        int kind = square.m_Glimmet;
        landing = &square;
        if (kind == RGLIMMET_GREEN || kind == RGLIMMET_PURPLE || kind == RGLIMMET_MINE || kind == RGLIMMET_ENERGY ||
            IsCovered(square))
            mode = RFLIGHT_BLOCKER;
        else if (square.m_Edge == RSQUARE_EDGE_STONE && strength < 2.0f && kind == RGLIMMET_NONE)
            mode = RFLIGHT_STONE;
        else
            mode = RFLIGHT_FREE;
    }

    if (flight)
    {
        // On failure the record is taken off the list and freed here, since nothing else would end
        // this flight.
        if (!Launch(*landing, mode))
        {
            RShellLog("Flight without time\n");
            if (cRBodList* list = level.m_Host->NodeList())
                list->Remove(this);
            m_State = RBALL_NONE;
            m_Glow.Stop();
            return;
        }
    }
    else if (!Play().SpawnFlyingBall(*this, *landing, mode))
    {
        // No flying record free: the Glimmet stays where it is.
        m_TargetSpeed = strength;
        Settle(false);
        m_Speed = 0.0f;
        Hop(RHOP_BLUE);
        return;
    }
    else
        m_Flags &= ~RBOD_ACTIVE;

    // The target is claimed at take-off: with its ball reserved and its Glimmet already set to
    // Blue, another jump's search passes it over. Landings on a blocker or a stone claim nothing,
    // because the flyer jumps on from there.
    if (mode == RFLIGHT_FREE)
    {
        cRBall& reserved = landing->m_Ball;
        reserved.m_State = RBALL_RESERVED;
        reserved.m_Distance = 0.0f;
        reserved.m_Side = RBALL_NO_SIDE;
        reserved.m_Template = nullptr;
        reserved.m_Node = 0;
        reserved.m_Speed = reserved.m_TargetSpeed = 0.0f;
        reserved.m_Action = RBALL_ACTION_NONE;
        reserved.m_Hop = m_Hop;
        reserved.m_Rolling = 1;
        landing->m_Glimmet = RGLIMMET_BLUE;
        reserved.m_Lift = 0.0f;
        reserved.PlaceOnPath();
        reserved.m_Flags &= ~RBOD_ACTIVE;
    }
    // The old square is emptied last, after the flying copy and the reserved ball have taken what
    // they need from this one. A flyer skips this, as the square under it belongs to another
    // Glimmet or a stone.
    if (!flight)
    {
        square.m_Glimmet = RGLIMMET_NONE;
        m_State = RBALL_NONE;
        m_Flags &= ~RBOD_ACTIVE;
        m_Glow.Stop();
    }
}

// --- trail sprites -----------------------------------------------------------------------

void cRBall::EmitTrailSprite(int kind, float scale)
{
    cRLevel& level = Level();
    cRLevelHost* host = level.m_Host;
    if (!level.m_PlayScreen || !level.m_PlayScreen->IsBoardBuilt() || host->Frozen() ||
        !(host->OptionWord() & RTRAIL_OPTION))
        return;
    int slot;
    // The second character swaps the two slots: kinds 2 and 3 get the one that kind 22 has
    // otherwise, and the other way round.
    bool second = host->PlayerCharacter() == 1;
    switch (kind)
    {
    case 2:
    case 3: slot = second ? 131 : 121; break;
    case 22: slot = second ? 121 : 131; break;
    case 1: slot = 122; break;
    case 8: slot = 123; break;
    case 6: slot = 124; break;
    case 4: slot = 125; break;
    case 7: slot = 126; break;
    case 9: slot = 127; break;
    case 12: slot = 128; break;
    case 13: slot = 129; break;
    case 14: slot = 130; break;
    case 23: slot = 132; break;
    case 24: slot = 133; break;
    case 25: slot = 134; break;
    case 18: slot = 135; break;
    case 19: slot = 136; break;
    case 21: slot = 137; break;
    case 20: slot = 138; break;
    case 15:
    case 16:
    case 17: slot = 139; break;
    case 10:
    case 11: slot = 140; break;
    // This kind leaves no trail, so it returns before a sprite is taken.
    case 5: return;
    default: slot = int(scale); break;
    }
    cRVector look = host->CameraDirection();
    // Moved a little along the camera's direction, so the sprite does not sit exactly at the
    // ball's centre.
    cRVector at = {m_Matrix.m[12] + 0.04f * look.x, m_Matrix.m[13] + 0.04f * look.y, m_Matrix.m[14] + 0.04f * look.z};
    cRSprite* sprite = gSpriteManager.NewSprite(RTRAIL_LAYER, slot, nullptr);
    sprite->m_Flags |= RTRAIL_FLAGS;
    sprite->m_Life = 0.0f;
    sprite->m_LifeStep = 1.0f / 21.0f;
    sprite->m_FrameTimer = 0.0f;
    sprite->m_FrameRate = 5.0f / 3.0f;
    sprite->m_Colour.a = 0.5f;
    // A flat streak: three times as wide as it is high.
    float width = scale * m_Size * 0.6f;
    sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = width;
    // A stretch of -2/3 leaves one third of the height.
    sprite->m_StretchY = -2.0f / 3.0f;
    sprite->m_Velocity = {0.0f, 0.0f, 0.0f};
    sprite->m_Spin = 0.0f;
    sprite->m_BlendMode = RTRAIL_BLEND;
    sprite->m_Position = at;
    sprite->m_PreviousPosition = at;
}
