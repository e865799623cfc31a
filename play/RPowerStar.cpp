// Power stars: their flights, the shop homes' tour and the sparks they trail.

#include "play/RPowerStar.h"

#include "gdx/RSprite.h"
#include "level/RBall.h"
#include "level/level.h"
#include "play/RSpriteBurst.h"
#include "scenery/ROrbInfo.h"
#include "shell/RLog.h"
#include "shell/RMathsTables.h"
#include "shell/RRandom.h"

#include <cmath>

// Flies power stars across the board, a tick at a time, from a fixed pool. PowerShoot and
// ActivateOrb each claim a free star, link it to the host's node list, give it a sprite and set
// its first leg; from then on Process moves the sprite and counts m_T up until the leg is over. A
// shot then hands its orb to the host, while a tour goes on through NextLeg until its last
// waypoint. Both end in Free, which gives back sprite, link and watching eyes. Nothing flies until
// the pool's m_Level is set.
#define RPOWERSTAR_LAYER 1
#define RPOWERSTAR_SIZE 1.5f
#define RPOWERSTAR_SHOT_TICKS 180.0f
#define RPOWERSTAR_TOUR_STEP 0.3f
#define RPOWERSTAR_FROM_FIRST -100.0f   // the from square's keys: first and last of the tour
#define RPOWERSTAR_FROM_LAST 100.0f
#define RPOWERSTAR_TRAIL_OUT (0.1f / 3.0f)
#define RPOWERSTAR_TRAIL_LIFE (1.0f / 60.0f)
#define RPOWERSTAR_END_PAIRS 5
#define RPOWERSTAR_BURST 20
#define RPOWERSTAR_PI 3.1415927f

// Sounds.
#define RPOWERSTAR_SFX_STAR 113
#define RPOWERSTAR_SFX_LOSE 114
#define RPOWERSTAR_SFX_BIG_HIT 117

namespace
{
    // The point a tour passes through above a square, raised by half of its height plus one: a
    // height of 2 lifts it by 1.5.
    cRVector Raised(const cRSquare& square)
    {
        cRVector at = square.Position();
        at.y += (square.m_Height + 1.0f) * 0.5f;
        return at;
    }

    void Sound(cRLevel& level, int effect) { level.m_Host->PlaySound(level.m_Host->PickSound(effect)); }

    // Row 0 is refused here, so PowerShoot cannot carry it; ActivateOrb makes its own test and
    // lets 0 through.
    bool IsOrb(int orb) { return orb >= 1 && orb < RORB_ROWS; }
}

cRPowerStar::cRPowerStar()
    : m_State(RPOWERSTAR_FREE), m_Sprite(nullptr), m_Orb(0), m_Start(nullptr), m_End(nullptr), m_Step{0.0f, 0.0f, 0.0f},
      m_StepLength(0.0f), m_T(0.0f), m_Rate(0.0f), m_Waypoints{}, m_WaypointCount(0), m_Index(0), m_Watchers{},
      m_Pool(nullptr)
{
}

cRPowerStars::cRPowerStars() : m_Level(nullptr)
{
    for (cRPowerStar& star : m_Stars)
        star.m_Pool = this;
}

// Only the states change: sprites, links and eyes stay as they are. Free returns at once on a star
// already marked free, so a KillAll meant to release them has to run before this, not after.
void cRPowerStars::ResetAll()
{
    for (cRPowerStar& star : m_Stars)
        star.m_State = RPOWERSTAR_FREE;
}

void cRPowerStars::KillAll()
{
    for (cRPowerStar& star : m_Stars)
        if (star.m_State != RPOWERSTAR_FREE)
            star.Free();
}

bool cRPowerStars::AnyActive() const
{
    for (const cRPowerStar& star : m_Stars)
        if (star.m_State != RPOWERSTAR_FREE)
            return true;
    return false;
}

// Finding does not claim: the same star comes back on the next call until the caller sets its
// m_State.
cRPowerStar* cRPowerStars::FindFree()
{
    for (cRPowerStar& star : m_Stars)
        if (star.m_State == RPOWERSTAR_FREE)
            return &star;
    RShellError("Run out of Power Stars.");
    return nullptr;
}

// The star's sprite at a point, the orb's picture.
static cRSprite* StarSprite(cRPowerStar& star, const cRVector& at)
{
    cRSprite* sprite = gSpriteManager.NewSprite(RPOWERSTAR_LAYER, cOrbInfo::Row(star.m_Orb).m_Icon, &star.m_Sprite);
    star.m_Sprite = sprite;
    sprite->m_Flags |= RSPRITE_IMMORTAL | RSPRITE_LEVEL | RSPRITE_NO_DEPTH_WRITE;
    sprite->m_Gravity = 0.0f;
    sprite->m_Position = sprite->m_PreviousPosition = at;
    sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = RPOWERSTAR_SIZE;
    sprite->m_Colour.SetWhite();
    return sprite;
}

void cRPowerStars::PowerShoot(cRSquare& start, cRSquare& end, int orb)
{
    // The orb comes from a level script: one the table does not have flies nowhere.
    if (!IsOrb(orb))
    {
        RShellWarning("No power star for orb %i", orb);
        return;
    }
    cRPowerStar* star = FindFree();
    if (!star || !m_Level)
        return;
    // A star freed by ResetAll may still be linked from an earlier flight; the flag keeps it from
    // being added twice.
    if (cRBodList* list = m_Level->m_Host->NodeList(); list && !(star->m_Flags & RBOD_LINKED))
        list->Add(star);
    star->m_State = RPOWERSTAR_SHOOTING;
    star->m_Orb = orb;
    star->m_Start = &start;
    star->m_End = &end;
    cRVector from = start.GlimmetPosition(), to = end.GlimmetPosition();
    StarSprite(*star, from);
    star->m_Matrix.m[12] = from.x, star->m_Matrix.m[13] = from.y, star->m_Matrix.m[14] = from.z;
    star->m_T = 0.0f;
    star->m_Rate = 1.0f / RPOWERSTAR_SHOT_TICKS;
    star->m_Step = {to.x - from.x, to.y - from.y, to.z - from.z};
    // Normalise leaves a unit direction and gives the distance, so the speed follows from it: 9
    // units make 0.05 per tick over the 180 ticks.
    star->m_StepLength = star->m_Step.Normalise() / RPOWERSTAR_SHOT_TICKS;
    star->m_WaypointCount = 0;
    star->m_Watchers[0] = star->m_Watchers[1] = nullptr;
    RShellLog("*** BANG %i****\n", orb);
}

void cRPowerStars::ActivateOrb(cRSquare* from, cRSquare* other, int orb)
{
    if (orb < 0 || orb >= RORB_ROWS)
    {
        RShellWarning("No orb %i to activate", orb);
        return;
    }
    if (!m_Level)
        return;
    cRLevel& level = *m_Level;
    // Done before the squares and the pool are looked at, so the orb is marked even when no star
    // can fly.
    level.m_Host->MarkOrbActivated(orb);
    if (!from && !other)
        return;
    if (!from)
        from = other;
    cRPowerStar* star = FindFree();
    if (!star)
        return;

    cRStarWaypoint* points = star->m_Waypoints;
    int count = 0;
    points[count++] = {from, RPOWERSTAR_FROM_FIRST};
    points[count++] = {from, RPOWERSTAR_FROM_LAST};
    for (int y = 0; y < level.m_Depth; y++)
        for (int x = 0; x < level.m_Width && count < RPOWERSTAR_WAYPOINTS; x++)
        {
            cRSquare& square = *level.Square(x, y);
            if (square.m_Home != RHOME_SHOP)
                continue;
            cRVector at = square.Position();
            // The angle is the sort key. It has to fall between the two from keys, -100 and 100,
            // for the tour to begin and end at from.
            points[count++] = {&square, Ratan2(at.x, at.z)};
        }
    // By key; equal keys keep their scanning order.
    for (int i = 1; i < count; i++)
    {
        cRStarWaypoint point = points[i];
        int j = i;
        for (; j > 0 && points[j - 1].m_Key > point.m_Key; j--)
            points[j] = points[j - 1];
        points[j] = point;
    }
    star->m_WaypointCount = count;

    if (cRBodList* list = level.m_Host->NodeList(); list && !(star->m_Flags & RBOD_LINKED))
        list->Add(star);
    star->m_State = RPOWERSTAR_TOURING;
    star->m_Orb = orb;
    // With no shop on the level the list is just from twice, so 1 is already the last index and
    // the tour ends after this leg.
    star->m_Index = 1;
    star->m_Start = points[0].m_Square;
    star->m_End = points[1].m_Square;
    cRVector start = Raised(*star->m_Start), end = Raised(*star->m_End);
    StarSprite(*star, start);
    star->m_Matrix.m[12] = start.x, star->m_Matrix.m[13] = start.y, star->m_Matrix.m[14] = start.z;
    star->m_T = 0.0f;
    star->m_Step = {end.x - start.x, end.y - start.y, end.z - start.z};
    float length = star->m_Step.Normalise();
    star->m_StepLength = RPOWERSTAR_TOUR_STEP;
    // A leg of no length is over at once.
    star->m_Rate = length > 0.0f ? RPOWERSTAR_TOUR_STEP / length : 1.0f;
    star->m_Watchers[0] = from;
    star->m_Watchers[1] = other;
    // The eyes hold the address of the star's matrix, which is why Process keeps writing the
    // position into it and Free has to release them.
    for (cRSquare* watcher : star->m_Watchers)
        if (watcher)
            watcher->m_Ball.m_Glow.LookAt(&star->m_Matrix);
}

void cRPowerStar::Free()
{
    if (m_State == RPOWERSTAR_FREE)
        return;
    m_State = RPOWERSTAR_FREE;
    if (m_Sprite)
        m_Sprite->Kill(&m_Sprite);
    if (m_Pool && m_Pool->m_Level && (m_Flags & RBOD_LINKED))
        if (cRBodList* list = m_Pool->m_Level->m_Host->NodeList())
            list->Remove(this);
    StopWatching();
}

// Every eye on the star looks elsewhere: those of both watchers, wherever they went.
void cRPowerStar::StopWatching()
{
    if (!m_Pool || !m_Pool->m_Level)
        return;
    cRLevel& level = *m_Pool->m_Level;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRBallGlow& glow = level.Square(x, y)->m_Ball.m_Glow;
            // Compared by address, so eyes that have since turned to something else keep their
            // target.
            if (glow.m_Eyes.m_LookTarget == &m_Matrix)
                glow.LookAt(nullptr);
        }
    m_Watchers[0] = m_Watchers[1] = nullptr;
}

void cRPowerStar::Trail(int pairs, float size, float rise)
{
    if (!m_Sprite)
        return;
    cRVector at = m_Sprite->m_Position;
    int slot = cOrbInfo::Row(m_Orb).m_Icon;
    // Two sparks to a pair, so 5 pairs throw 10. Each drifts outwards at its own angle, while rise
    // is the same for all.
    for (int i = 0; i < pairs * 2; i++)
    {
        cRSprite* spark = RLevelSprite(slot, at);
        float angle = RShellRandomSigned(RPOWERSTAR_PI);
        float out = RShellRandomFloat(RPOWERSTAR_TRAIL_OUT);
        spark->m_Velocity = {std::sin(angle) * out, rise, std::cos(angle) * out};
        spark->m_Gravity = 0.0f;
        spark->m_StartSize = spark->m_EndSize = spark->m_Size = size;
        spark->m_LifeStep = RPOWERSTAR_TRAIL_LIFE;
        spark->m_Angle = RShellRandomSigned(RPOWERSTAR_PI);
        spark->m_Spin = RShellRandomSigned(0.05f);
    }
}

// Process calls this only while a later waypoint remains, so m_Index can go up by one and still
// name a filled entry.
void cRPowerStar::NextLeg()
{
    cRLevel& level = *m_Pool->m_Level;
    cRSquare& reached = *m_End;
    m_Index++;
    m_T = 0.0f;
    m_Start = &reached;
    m_End = m_Waypoints[m_Index].m_Square;
    cRVector from = Raised(*m_Start), to = Raised(*m_End);
    m_Step = {to.x - from.x, to.y - from.y, to.z - from.z};
    float length = m_Step.Normalise();
    m_Rate = length > 0.0f ? RPOWERSTAR_TOUR_STEP / length : 1.0f;
    Sound(level, RPOWERSTAR_SFX_STAR);
    // The squares between the two ends were shops when the tour was planned; one that has changed
    // since gets the sound but is not lit.
    if (reached.m_Home != RHOME_SHOP)
        return;
    reached.m_HomeNode.m_State = 1;
    Trail(RPOWERSTAR_BURST / 2, 0.8f, 0.04f);
    RStartHomeGlow(reached);
    level.RefreshShopHomes(level.m_Host->OrbVariant(level.ShopOrb()));
}

void cRPowerStar::Process()
{
    if (m_State == RPOWERSTAR_FREE || !m_Pool || !m_Pool->m_Level)
        return;
    cRLevel& level = *m_Pool->m_Level;
    if (cRSprite* sprite = m_Sprite)
    {
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 1.0f + RShellRandomFloat(0.5f);
        sprite->m_Angle = RShellRandomSigned(RPOWERSTAR_PI);
        sprite->m_Position = sprite->m_Position.Vector3Add(m_Step.Vector3Scale(m_StepLength));
        // A shot has no watchers, so its matrix stays where it started.
        if (m_State == RPOWERSTAR_TOURING)
        {
            m_Matrix.m[12] = sprite->m_Position.x;
            m_Matrix.m[13] = sprite->m_Position.y;
            m_Matrix.m[14] = sprite->m_Position.z;
        }
    }
    m_T += m_Rate;
    // A tour leg of 6 units has a rate of 0.05 and so lasts about twenty ticks.
    if (m_T > 1.0f)
    {
        if (m_State == RPOWERSTAR_SHOOTING)
        {
            Sound(level, RPOWERSTAR_SFX_BIG_HIT);
            Sound(level, RPOWERSTAR_SFX_LOSE);
            // The sparks start from the sprite, so they come before Free. The star also still
            // counts as active while the host handles PowerOrbArrived.
            Trail(RPOWERSTAR_END_PAIRS, 0.4f, 0.02f);
            level.m_Host->PowerOrbArrived(m_Orb);
            Free();
            return;
        }
        if (m_Index >= m_WaypointCount - 1)
        {
            Trail(RPOWERSTAR_END_PAIRS, 0.4f, 0.02f);
            Free();
            return;
        }
        NextLeg();
    }
    Trail(1, 0.4f, 0.02f);
}
