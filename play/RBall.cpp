// A Glimmet's per-tick motion: easing, the resting rules of its tile and kind, the run
// out of a square along its exit side's template, the hand-over into the next square and
// the run back to that square's centre.

#include "level/RBall.h"

#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "shell/RLog.h"
#include "shell/RMathsTables.h"

#include <cmath>

// Moves a ball from centre to centre, one tick at a time. Each square owns one ball record, and a
// ball that crosses an edge is copied by HandOver into the next square's record. Process eases the
// speed and acts on m_State: Rest may start a slide, Leave runs out along a template, and Enter
// runs back in to the centre, where NextSide picks the exit and Arrive applies the rules.
// PlaceOnPath then turns node and distance into a position. In RBALL_LEAVING m_Side is the exit
// side, in RBALL_ENTERING the side of entry.
#define RBALL_TWO_PI 6.2831855f
#define RBALL_FAST_EASE 62.499996f   // a speed back in units of target speed
#define RBALL_EASE_GAP 2.0f          // further than this from the target, the fast rate joins in
#define RBALL_SLOW_RATE 0.03f
#define RBALL_FAST_RATE 0.12f
#define RBALL_SIZE_RATE 0.0184f
#define RBALL_SIZE_DAMPING 0.92f
#define RBALL_FLOB_SIZE 0.3f         // a Flob left behind grows back from this
#define RBALL_EFFECT_HEIGHT 30.0f    // a rising copy is gone above this

namespace
{
    bool IsStoneEdge(int edge) { return edge == RSQUARE_EDGE_STONE || edge == RSQUARE_EDGE_BREAKING; }

    bool IsTrainKind(int kind) { return kind == 7 || kind == 9; }

    // The tile rule of a centre: the exit side for an entry side, 4 to stop. Corners join
    // two sides; straight tiles go on to the opposite side; walls and tiles outside the
    // known kinds keep the side. An exit needs its link unless anyLink.
    int TileExit(const cRSquare& square, int entry, bool anyLink)
    {
        int tile = square.m_Tile;
        // These tiles give back the entry side itself, not the opposite one, and no link is asked
        // for.
        if (tile == RTILE_WALL || (tile >= RTILE_WALL_CORNER_FIRST && tile <= RTILE_WALL_CORNER_LAST) || tile < 1 ||
            tile > 23)
            return entry;
        int exit;
        if (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST)
        {
            static const int kJoined[4][2] = {{0, 1}, {0, 2}, {2, 3}, {1, 3}};
            // In the first group sides 0 and 1 are joined: entry 0 leaves by 1, while entry 2
            // meets a closed side and stops.
            const int* joined = kJoined[(tile - RTILE_FLOOR_CORNER_FIRST) % 4];
            if (entry == joined[0])
                exit = joined[1];
            else if (entry == joined[1])
                exit = joined[0];
            else
                return RBALL_NO_SIDE;
        }
        else
            exit = entry ^ 3;
        return anyLink || square.m_Links[exit] ? exit : RBALL_NO_SIDE;
    }
}

bool RBallIsHomeFor(int kind, int home)
{
    switch (kind)
    {
    case 1: return home == 1;
    case 2:
    case 3: return home == 2 || home == RHOME_SHOP;
    case 4: return home == 3;
    case 7: return home == 5;
    case 8: return home == 4;
    case 9: return home == 6;
    case 12: return home == 7;
    case 13: return home == 8;
    case 14: return home == 9;
    case 17: return home == 10;
    case 19: return home == 12;
    case 21: return home == 13;
    case 22: return home == 15;
    case 23: return home == 16;
    case 24: return home == 17;
    default: return false;
    }
}

int cRSquare::ExitSide(int entry) const
{
    // Lets callers pass RBALL_NO_SIDE on without a test of their own.
    if (entry < 0 || entry >= RSQUARE_SIDES)
        return RBALL_NO_SIDE;
    return TileExit(*this, entry, false);
}

cRBall::cRBall()
    : m_State(RBALL_NONE), m_TickStamp(0), m_Square(nullptr), m_Looks{0, 0, 0}, m_Size(1.0f), m_SizeRate(0.0f),
      m_MagnetPull(0), m_AppearScale(1.0f), m_Rolling(0), m_Arriving(0), m_TriggerFired(0), m_Side(RBALL_NO_SIDE), m_Speed(0.0f),
      m_TargetSpeed(0.0f), m_SkipSpend(0), m_Distance(0.0f), m_Node(0), m_Template(nullptr), m_Action(0),
      m_RouteIndex(0), m_RouteEnd(0), m_Route(nullptr), m_ExplodeMark(RBALL_MARK_NONE),
      m_ExplodeCountdown(RBALL_POP_TICKS), m_EffectT(0.0f), m_EffectRate(0.0f), m_EffectVelocity{0.0f, 0.0f, 0.0f},
      m_FlightT(-1.0f), m_FlightRate(0.0f), m_FlightSeconds(0.0f), m_FlightGravity(0.0f), m_FlightSpeed(0.0f),
      m_FlightTarget(nullptr), m_LandingMode(0), m_TrainIndex(-1), m_Lift(0.0f), m_LiftSpeed(0.0f), m_Charge(0.0f),
      m_ChargeRate(RBALL_CHARGE_RATE), m_ChargeSkip(0), m_Formation(0), m_RouteFilled(0)
{
    m_Glow.m_Owner = this;
}

// Ties the record to its square, which must happen before Level, Play or Kind is used, since they
// all go through m_Square. Side, speed and template keep their old values until a move sets them.
void cRBall::Reset(cRSquare* square)
{
    m_Flags &= ~RBOD_ACTIVE;
    m_State = RBALL_NONE;
    // A glow of the level before goes with it.
    m_Glow.Stop();
    m_Square = square;
    m_RouteFilled = 0;
    m_Ring.m_Value = 0.0f;
    m_Ring.m_State = 0;
}

cRLevel& cRBall::Level() const { return *m_Square->m_Node.m_Level; }
cRPlayScreen& cRBall::Play() const { return *Level().m_PlayScreen; }
// The kind belongs to the square and not to the record, so writing m_Glimmet changes what this
// ball is at once.
int cRBall::Kind() const { return m_Square->m_Glimmet; }

// --- per tick ----------------------------------------------------------------------------

void cRBall::EaseSpeed()
{
    float aim = m_TargetSpeed * RBALL_SPEED_PER_STRENGTH;
    // Each tick closes 3 percent of the gap, and 12 percent of what remains when the ball is more
    // than 2 off its target. Starting from 0 toward a far target, it reaches 0.03 + 0.97 * 0.12 =
    // 0.1464 of aim in the first tick.
    m_Speed += (aim - m_Speed) * RBALL_SLOW_RATE;
    if (std::fabs(m_TargetSpeed - m_Speed * RBALL_FAST_EASE) > RBALL_EASE_GAP)
        m_Speed += (aim - m_Speed) * RBALL_FAST_RATE;
    // Rest and NextSide write a speed of 0 after this step, so their zero lasts until the next
    // tick.
    if (m_Speed < RBALL_SPEED_MIN)
        m_Speed = RBALL_SPEED_MIN;
    if (m_Speed > RBALL_SPEED_MAX)
        m_Speed = RBALL_SPEED_MAX;
}

void cRBall::Process()
{
    if (m_State == RBALL_NONE)
        return;
    UpdateSize(false);
    cRLevel& level = Level();
    if (!level.m_PlayScreen)
        return;
    cRPlayScreen& play = *level.m_PlayScreen;
    if (level.m_Host->Frozen())
    {
        if (m_State >= RBALL_RESTING && m_State <= RBALL_ENTERING)
            PlaceOnPath();
        m_Hop.Reset();
        return;
    }
    cRVector look = level.m_Host->CameraDirection();
    // Rebuilt on every live tick, which PlaceOnPath relies on: it multiplies these axes by the
    // appear scale, and without a fresh start the scale would pile up.
    m_Matrix.LookAlong({-look.x, -look.y, -look.z});
    if (m_State == RBALL_FROZEN)
        return;
    // HandOver stamps a ball one ahead of the counter when its new square has not had its turn
    // yet, so it is passed over here once and moves again on the next tick.
    if (m_TickStamp > play.m_ProcessCounter)
        return;
    m_TickStamp = play.m_ProcessCounter;
    EaseSpeed();

    int outcome = RARRIVE_ON;
    switch (m_State)
    {
    case RBALL_RESTING:
        if (!Rest())
            return;
        break;
    case RBALL_LEAVING: Leave(); break;
    case RBALL_ENTERING:
        outcome = Enter();
        if (outcome == RARRIVE_END)
            return;
        break;
    case RBALL_RESERVED: return;
    case RBALL_EFFECT: Rise(); return;
    case RBALL_FLYING: Fly(); return;
    case RBALL_CARRIED:
        // The train's leader places it.
        m_Glow.Process(Kind(), m_AppearScale, m_Hop.m_OffsetX, m_Hop.m_OffsetZ, 1.0f, m_Hop.m_Speed, m_Speed);
        break;
    default: break;
    }
    // After a hand-over this record is empty. Going on would start the glow again in a square that
    // the ball has left.
    if (m_State == RBALL_NONE)
        return;

    int kind = Kind();
    if (!m_Glow.m_Alive)
        m_Glow.Start(kind);
    if (m_State != RBALL_CARRIED)
        PlaceOnPath();
    m_Hop.Process(play);
    bool glow = (kind == RGLIMMET_STARY && m_Formation) ||
                (RBallIsHomeFor(kind, m_Square->m_Home) && !IsStoneEdge(m_Square->m_Edge));
    m_Glow.SetTarget(glow ? RBALL_GLOW_ON : 0.0f);
    // The joined ball already lives in the neighbour's square, so what is left here is cleared
    // once the drawing above is done.
    if (outcome == RARRIVE_MERGED)
    {
        m_Glow.Stop();
        m_State = RBALL_NONE;
        m_Square->m_Glimmet = RGLIMMET_NONE;
    }
}

// State 8: a popped Glimmet's copy rises and fades, and is gone after its time or high up.
void cRBall::Rise()
{
    m_Matrix.m[12] += m_EffectVelocity.x;
    m_Matrix.m[13] += m_EffectVelocity.y;
    m_Matrix.m[14] += m_EffectVelocity.z;
    m_EffectT += m_EffectRate;
    // The copy is drawn as a red one, whatever kind its square holds.
    m_Glow.Process(RGLIMMET_RED, m_AppearScale, 0.0f, 0.0f, 1.0f, 0.0f, m_Speed);
    if (m_EffectT <= 1.0f && m_Matrix.m[13] <= RBALL_EFFECT_HEIGHT)
        return;
    if (cRBodList* list = Level().m_Host->NodeList(); list && (m_Flags & RBOD_LINKED))
        list->Remove(this);
    m_State = RBALL_NONE;
    m_Glow.Stop();
}

// State 1: false when the tick ends here.
bool cRBall::Rest()
{
    cRPlayScreen& play = Play();
    FireSquareTrigger(false);
    // Settle greets a home only while this is set, so a ball greets on arrival and not again while
    // it lies there.
    m_Arriving = 0;
    m_TriggerFired = 0;
    m_Action = RBALL_ACTION_NONE;
    if (play.m_PlayState == RPLAY_INPUT || play.m_PlayState == RPLAY_DEMO_STEP)
        m_Speed = 0.0f;
    int kind = Kind();
    if (!play.IsLevelComplete())
    {
        if (kind == 14)
            MagnetPull();
        else if (kind == 19)
            GhostEscape();
    }
    if (kind == RGLIMMET_NAMELESS)
    {
        PopShard();
        return false;
    }
    TrySlide();
    return true;
}

// The ramp slide of a resting Glimmet; true when it started.
bool cRBall::TrySlide()
{
    cRPlayScreen& play = Play();
    cRSquare& square = *m_Square;
    if (play.m_PlayState == RPLAY_INTRO || play.m_PlayState == RPLAY_INTRO_MESSAGE || play.m_LevelDone ||
        play.m_CaptureBusy || !square.IsRamp())
        return false;
    cRLevel& level = Level();
    int kind = Kind();
    float charge = m_Charge;
    bool started = false;
    // The first pass only looks for an Energy Glimmet on a square downhill, and the second starts
    // the slide. Looking first means m_ChargeSkip is set before any side is tried.
    for (int pass = 0; pass < 2 && !started; pass++)
        for (int side = 0; side < RSQUARE_SIDES; side++)
        {
            // The slide goes to the side exactly one lower than its opposite, so heights of 1 at
            // side 3 and 0 at side 0 give side 0.
            if (square.m_SideHeights[side ^ 3] - square.m_SideHeights[side] != 1.0f || !square.m_PathSegments[side])
                continue;
            cRSquare* next = level.Neighbour(square, side);
            if (pass == 0)
            {
                if (next && !square.m_Fences[side] && !IsStoneEdge(next->m_Edge) && kind != 5 &&
                    next->m_Glimmet == RGLIMMET_ENERGY)
                    m_ChargeSkip = 1;
                continue;
            }
            if (!next || square.m_Fences[side] || next->m_Ball.m_State != RBALL_NONE || IsStoneEdge(next->m_Edge) ||
                kind == 5)
                continue;
            if (kind == RGLIMMET_RED && m_ExplodeMark)
            {
                RShellLog("Explo Ball on ramp\n");
                continue;
            }
            // An Energy Glimmet waits until its charge is full. At a rate of 0.25, for example, it
            // would start on the fourth tick with a free way.
            if (kind == RGLIMMET_ENERGY)
                m_Charge = std::fmin(m_Charge + m_ChargeRate, 1.0f);
            // Costs one tick after the square below has come free, so a ball waiting behind an
            // Energy Glimmet does not follow at once.
            if (m_ChargeSkip)
            {
                m_ChargeSkip = 0;
                continue;
            }
            if (kind == RGLIMMET_ENERGY && m_Charge < 1.0f)
                continue;
            next->m_Ball.m_State = RBALL_RESERVED;
            StartFrom(square, side);
            m_TargetSpeed = 1.0f;
            if (IsTrainKind(kind))
                MarkTrain();
            cRLevelHost* host = level.m_Host;
            host->PlaySound(host->PickSound(RBALL_SFX_FALL));
            started = true;
            break;
        }
    // A tick that added nothing loses the whole charge, so a way that gets blocked makes the wait
    // start over.
    if (m_Charge == charge)
        m_Charge = 0.0f;
    return started;
}

// Sets the record leaving its square by side from the centre.
void cRBall::StartFrom(cRSquare& square, int side)
{
    m_State = RBALL_LEAVING;
    m_Side = side;
    m_Distance = 0.0f;
    m_Node = 0;
    // Callers check that this segment exists, and reserve the square beyond before they call.
    m_Template = square.m_PathSegments[side];
}

// State 2.
void cRBall::Leave()
{
    cRSquare& square = *m_Square;
    int kind = Kind();
    if (kind == 14)
        MagnetPull();
    // A ball that moves off no longer belongs to the group it was linked with.
    square.ClearLinkedCells();
    if (!square.m_Dissolve)
        square.m_Dissolve = 1;
    if (IsTrainKind(kind))
        CarryChain();
    // A marked ball stands still on its path while the mark lasts.
    if (m_ExplodeMark == RBALL_MARK_NONE)
    {
        m_Distance += m_Speed;
        if (AdvanceForward())
        {
            // Pays for the next square at the edge, before the crossing is decided.
            SpendSpeed(true);
            // Floors stop at 0, so only a climb can lead here: strength 1 on a floor becomes 0 at
            // the centre, and a ramp ahead makes it -1. A ball on a route or leading a train
            // crosses anyway, with 0.
            if (m_TargetSpeed < 0.0f && m_Action == RBALL_ACTION_NONE && !LeadsTrain())
            {
                // Out of strength at the side: back into its own square.
                m_TargetSpeed = 0.0f;
                m_State = RBALL_ENTERING;
                m_Charge = 0.0f;
                m_ChargeSkip = 0;
                // The same template is run backward from its last node, and m_Side, the exit until
                // now, serves as the side of entry.
                m_Node = m_Template ? m_Template->m_Count - 1 : 0;
                if (cRSquare* next = Level().Neighbour(square, m_Side); next && next->m_Ball.m_State == RBALL_RESERVED)
                    next->m_Ball.m_State = RBALL_NONE;
                return;
            }
            if (m_TargetSpeed < 0.0f)
                m_TargetSpeed = 0.0f;
            cRSquare* next = Level().Neighbour(square, m_Side);
            if (!next || !next->m_PathSegments[m_Side ^ 3])
            {
                // Nowhere to go on: it stays in its square.
                if (next && next->m_Ball.m_State == RBALL_RESERVED)
                    next->m_Ball.m_State = RBALL_NONE;
                Settle(false);
                return;
            }
            HandOver(*next);
            return;
        }
    }
    if (IsTrainKind(kind))
        CarryChain();
}

// Moves all that makes up the ball into the next square's record and empties this one. The caller
// must have checked that next has a segment on the side facing this square, as its node count is
// read here without a test.
void cRBall::HandOver(cRSquare& next)
{
    cRSquare& square = *m_Square;
    cRPlayScreen& play = Play();
    int kind = Kind();
    int side = m_Side;
    cRBall& to = next.m_Ball;

    m_State = RBALL_NONE;
    m_Flags &= ~RBOD_ACTIVE;
    to.m_State = RBALL_ENTERING;
    to.m_Charge = 0.0f;
    to.m_ChargeSkip = 0;
    to.m_Distance = m_Distance;
    to.m_Side = side ^ 3;
    to.m_Template = next.m_PathSegments[side ^ 3];
    to.m_Node = to.m_Template->m_Count - 1;
    to.m_Speed = m_Speed;
    to.m_TargetSpeed = m_TargetSpeed;
    to.m_Action = m_Action;
    to.m_RouteIndex = m_RouteIndex;
    to.m_RouteEnd = m_RouteEnd;
    to.m_Route = m_Route;
    // Spends the distance left over at the edge on the new template, so the crossing loses no
    // movement.
    to.AdvanceBackward();
    to.m_Glow.Start(kind);
    to.m_Glow.TakeOver(m_Glow);
    to.m_Hop = m_Hop;
    to.m_Size = m_Size;
    to.m_SizeRate = m_SizeRate;
    to.m_Lift = m_Lift;
    to.m_LiftSpeed = m_LiftSpeed;
    for (int i = 0; i < 3; i++)
        to.m_Looks[i] = m_Looks[i];
    to.m_Rolling = 1;
    to.m_Arriving = 1;
    to.m_TriggerFired = 0;
    // Has to be set before PlaceOnPath, which asks the square for the kind it draws.
    next.m_Glimmet = kind;
    next.m_Dissolve = square.m_Dissolve;
    to.PlaceOnPath();
    RetargetLookers(to);
    m_Glow.Stop();

    if (kind == 21 && square.IsFloor() && !IsStoneEdge(square.m_Edge))
    {
        // A Flob leaves one of itself behind on a floor.
        m_State = RBALL_RESTING;
        // The square keeps its kind in this branch, and UpdateSize lets the one left behind grow.
        m_Size = RBALL_FLOB_SIZE;
        Settle(false);
    }
    else
        square.m_Glimmet = RGLIMMET_NONE;
    square.m_Dissolve = 0;
    m_Rolling = 0;

    if (play.m_SelectedSquare == &square)
        play.m_SelectedSquare = &next;
    // A square later in the walk must not move the Glimmet a second time this tick.
    if (to.m_TickStamp != play.m_ProcessCounter)
        to.m_TickStamp = play.m_ProcessCounter + 1;
    // The new record now leads, so the train has to be moved up behind it.
    if (IsTrainKind(next.m_Glimmet))
        to.ShiftTrain();
}

// State 3.
int cRBall::Enter()
{
    int kind = Kind();
    FireSquareTrigger(true);
    if (kind == 14)
        MagnetPull();
    if (IsTrainKind(kind))
        CarryChain();
    bool centre = false;
    if (m_ExplodeMark == RBALL_MARK_NONE)
    {
        m_Distance += m_Speed;
        centre = AdvanceBackward();
    }
    if (!centre)
    {
        m_Arriving = 1;
        return RARRIVE_ON;
    }
    // An exact test will do, because SpendSpeed and Leave hold used-up strength at exactly 0. The
    // ball stops here before an exit is looked for.
    if (m_TargetSpeed == 0.0f)
    {
        Settle(false);
        return RARRIVE_ON;
    }
    // NextSide overwrites m_Side with the exit, and Arrive needs both.
    int entry = m_Side;
    NextSide();
    return Arrive(entry);
}

// --- along the templates -----------------------------------------------------------------

bool cRBall::AdvanceForward()
{
    if (!m_Template)
        return true;
    for (;;)
    {
        if (m_Node >= m_Template->m_Count)
            return true;
        float length = m_Template->m_Nodes[m_Node].m_Length;
        // With lengths of 0.5 and a distance of 0.7 at node 0, the ball goes to node 1 with 0.2
        // left. Once past the last node, m_Distance is the overshoot.
        if (m_Distance <= length)
            return false;
        m_Distance -= length;
        m_Node++;
    }
}

bool cRBall::AdvanceBackward()
{
    if (!m_Template)
        return true;
    if (m_Node >= m_Template->m_Count)
        m_Node = m_Template->m_Count - 1;
    // Going inward the ball lies between m_Node - 1 and m_Node, measured back from m_Node: at node
    // 2 with lengths of 0.5, a distance of 0.7 gives node 1 and 0.2. Equality counts as passed, so
    // a zero-length template ends at the centre even with no distance.
    while (m_Node > 0 && m_Distance >= m_Template->m_Nodes[m_Node - 1].m_Length)
    {
        m_Distance -= m_Template->m_Nodes[m_Node - 1].m_Length;
        m_Node--;
    }
    return m_Node <= 0;
}

int cRBall::PlaceOnPath()
{
    if (m_State == RBALL_NONE || m_State == RBALL_EFFECT)
        return 0;
    cRSquare& square = *m_Square;
    cRLevel& level = Level();
    cRVector at = square.Position();
    float raise = square.m_Height * 0.5f;
    bool resting = true;
    // An inward run reads the node before the current one, so a template with fewer than two nodes
    // is treated as resting.
    if ((m_State == RBALL_LEAVING || m_State == RBALL_ENTERING) && m_Template && m_Template->m_Count >= 2)
    {
        const cRPathTemplate& path = *m_Template;
        if (m_Node >= path.m_Count)
            RShellLog("Path Problem?\n");
        if (m_State == RBALL_ENTERING && m_Node == 0)
        {
            m_Node = 1;
            RShellLog("Path Node Error Move_in\n");
        }
        // A node past the end is placed at the last one, never read beyond the template.
        int node = m_Node < path.m_Count ? m_Node : path.m_Count - 1;
        const cRPathNode& here = path.m_Nodes[node];
        // Outward the ball is ahead of its node along that node's direction; inward it is behind
        // its node on the segment before, hence the negative distance.
        const cRVector& direction = m_State == RBALL_LEAVING ? here.m_Direction : path.m_Nodes[node - 1].m_Direction;
        float along = m_State == RBALL_LEAVING ? m_Distance : -m_Distance;
        at.x += here.m_Point.x + along * direction.x;
        at.y += here.m_Point.y + along * direction.y + raise;
        at.z += here.m_Point.z + along * direction.z;
        resting = false;
    }
    if (resting)
    {
        at.x += square.m_PathCentre.x;
        at.y += square.m_PathCentre.y + raise;
        at.z += square.m_PathCentre.z;
    }
    if (level.m_Host->OptionWord() & RGLOW_OPTION_MODELS)
    {
        at.x += m_Hop.m_OffsetX;
        at.z += m_Hop.m_OffsetZ;
    }
    at.y += m_Hop.m_Height;

    if (IsStoneEdge(square.m_Edge))
    {
        m_Lift = std::fmin(m_Lift + RBALL_LIFT_RISE, RBALL_STONE_LIFT);
        m_LiftSpeed = 0.0f;
    }
    else
    {
        // The fall gathers speed tick by tick, while the rise onto a stone above goes by equal
        // steps up to a limit.
        m_LiftSpeed -= RBALL_LIFT_FALL;
        if (m_Lift > 0.0f)
            m_Lift += m_LiftSpeed;
        if (m_Lift < 0.0f)
            m_Lift = 0.0f;
    }
    at.y += m_Lift;
    m_Matrix.m[12] = at.x;
    m_Matrix.m[13] = at.y;
    m_Matrix.m[14] = at.z;

    const cRAppearRecord& appear = square.m_Appear[0];
    bool appearing = appear.m_Progress != 0.0f && appear.m_Progress < 1.0f;
    if (!appearing)
        m_AppearScale = 1.0f;
    else if (!level.m_Host->Frozen())
    {
        // The scale touches the three axes and leaves the position in elements 12 to 14 alone. It
        // is left out while frozen, because Process has not rebuilt the axes then.
        m_AppearScale = appear.m_Progress;
        for (int i = 0; i < 11; i++)
            if (i % 4 != 3)
                m_Matrix.m[i] *= m_AppearScale;
    }

    int kind = Kind();
    m_Glow.Process(kind, m_AppearScale, m_Hop.m_OffsetX, m_Hop.m_OffsetZ, m_Size, m_Hop.m_Speed, m_Speed);
    cRPlayScreen& play = *level.m_PlayScreen;
    if (!resting && m_Speed > RBALL_EFFECT_SPEED)
        return play.GlimmetEffect(*this, kind, 1.0f);
    if ((m_State == RBALL_RESTING || m_State == RBALL_HELD) && appearing && appear.m_Rate < 0.0f)
        return play.GlimmetEffect(*this, kind, std::fmax(appear.m_Progress, 0.0f));
    return 0;
}

// --- at a centre -------------------------------------------------------------------------

void cRBall::NextSide()
{
    if (m_Action != RBALL_ACTION_NONE)
    {
        m_RouteIndex++;
        if (m_Route)
            m_Route->UnlinkNode(m_RouteIndex);
        // Along a route the planned side counts, and neither the tile rule nor the links are
        // asked. An index outside the route stops the ball.
        if (m_RouteIndex != m_RouteEnd)
        {
            m_Side = m_Route && m_RouteIndex >= 0 && m_RouteIndex < m_Route->m_Nodes.m_Built ? m_Route->m_Nodes[m_RouteIndex].m_OutSide
                                                                                  : int(RBALL_NO_SIDE);
            return;
        }
        bool move = m_Action == RBALL_ACTION_MOVE;
        m_Action = RBALL_ACTION_NONE;
        // A move ends here, standing still. After another action the ball rolls on freely by the
        // tile rule below.
        if (move)
        {
            m_Speed = 0.0f;
            m_Side = RBALL_NO_SIDE;
            return;
        }
    }
    if (m_Side < 0 || m_Side >= RSQUARE_SIDES)
    {
        m_Side = RBALL_NO_SIDE;
        return;
    }
    // A flying ball may leave by a side that has no link.
    m_Side = TileExit(*m_Square, m_Side, m_State == RBALL_FLYING);
}

void cRBall::SpendSpeed(bool crossing)
{
    if (m_SkipSpend)
    {
        m_SkipSpend = 0;
        return;
    }
    if (m_Action != RBALL_ACTION_NONE)
        return;
    const cRSquare* square = m_Square;
    if (crossing)
        square = m_Side < RSQUARE_SIDES ? Level().Neighbour(*m_Square, m_Side) : nullptr;
    if (!square)
        return;
    // A floor is paid for twice, at its edge and when the ball goes on from its centre: strength 3
    // is 2 on entering, 1 on going on and 0 on entering the next floor, where it rests. A ramp
    // takes 1 in its own direction and gives 1 in the others.
    if (square->IsFloor())
        m_TargetSpeed = std::fmax(m_TargetSpeed - 1.0f, 0.0f);
    else if (square->IsRamp())
        m_TargetSpeed += m_Side == square->m_Tile - RTILE_RAMP_FIRST ? -1.0f : 1.0f;
}

// Brings the ball to rest at its centre and greets a home it has just reached. It returns false
// for a reserved record and when a mine goes off instead. inChain keeps the train from being
// released.
bool cRBall::Settle(bool inChain)
{
    if (m_State == RBALL_RESERVED)
        return false;
    cRSquare& square = *m_Square;
    int kind = Kind();
    if (!inChain && IsTrainKind(kind))
        ReleaseTrain();
    // Must be tested before m_TargetSpeed is cleared below, as the blast takes its strength from
    // it.
    if (kind == RGLIMMET_MINE && m_TargetSpeed >= 3.0f && square.m_Edge != RSQUARE_EDGE_COVER)
    {
        m_Ring.Explode(*this, m_TargetSpeed);
        return false;
    }
    m_State = RBALL_RESTING;
    m_TargetSpeed = 0.0f;
    m_Template = nullptr;
    m_Rolling = 0;
    // A ball that was not on its way in, or that lies on a stone, rests without a greeting.
    if (!m_Arriving || IsStoneEdge(square.m_Edge))
        return true;
    cRLevelHost* host = Level().m_Host;
    bool greet = false;
    if (square.m_Home == RHOME_SHOP)
    {
        if (kind == 2 || kind == 3 || kind == 22)
        {
            // The orb is claimed only in this state of the home, but the greeting comes either
            // way.
            if (square.m_HomeNode.m_State == 1)
                Play().ClaimShopOrb(square);
            greet = true;
        }
    }
    else
        greet = RBallIsHomeFor(kind, square.m_Home);
    if (greet)
    {
        host->PlaySound(host->PickSound(RBALL_SFX_HOME));
        Hop(RHOP_HOME);
        CreateHomeMarkers();
    }
    return true;
}

void cRBall::UpdateSize(bool snap)
{
    // The target swells from 1.0 at m_PopT 0 to 1.1 at 0.5 and back again at 1. Kind 17 at its
    // widest therefore aims for 1.1 * 1.4 = 1.54.
    float target = 1.0f + 0.1f * (0.5f - 0.5f * Rcos(RBALL_TWO_PI * m_Glow.m_Eyes.m_PopT));
    int kind = Kind();
    if (kind == RGLIMMET_NAMELESS || kind == 16)
        target *= 0.6f;
    else if (kind == 17)
        target *= 1.4f;
    if (snap)
    {
        m_Size = target;
        m_SizeRate = 0.0f;
        return;
    }
    // A damped spring, so the size swings slightly past its target before it settles. Starting
    // still at 0.3 with a target of 1, the first tick adds 0.7 * 0.0184 = 0.01288.
    m_SizeRate = (target - m_Size) * RBALL_SIZE_RATE + m_SizeRate * RBALL_SIZE_DAMPING;
    m_Size += m_SizeRate;
}
