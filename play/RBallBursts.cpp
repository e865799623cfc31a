// The sprite bursts that show what happens to a Glimmet: home arrivals, pushes, Energy and
// Flopsy ends, families, Fungates, the magnet's pull and the shard's pop; and births and
// removals.

#include "level/RBall.h"

#include "gdx/RSprite.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPlayScreen.h"
#include "play/RSpriteBurst.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"

#include <cmath>

// Turns events in a Glimmet's life into short-lived sprites and sounds, and sets or clears the
// record when one is born or removed. The burst methods read the position from the ball's matrix,
// or from squares, and hand it to RLevelSprite, RGlimmetBurst or RGlimmetBurstSprite; sounds go
// through the level's host. Two places hold whether a Glimmet exists, the ball's m_State and its
// square's m_Glimmet, so BirthOfKind, Kill and PopShard write both. Birth needs an empty square,
// and Kill picks its burst from the square's kind before clearing it.
#define RBURST_HOME_SPRITES 12
#define RBURST_HOME_RING 0.4f
#define RBURST_HOME_OUT 0.004666667f
#define RBURST_HOME_UP 0.02f
#define RBURST_HOME_FALL -0.000433f
#define RBURST_HOME_SIZE 0.3f
// Life steps are fractions of a whole life per tick, so 1/120 lasts 120 ticks, or two seconds at
// the 60 ticks a second used in the sums below.
#define RBURST_HOME_LIFE (1.0f / 120.0f)
#define RBURST_HOME_STILL_SLOT 80     // the one home picture that does not spin
#define RBURST_HOME_GLOW_RATE (1.0f / 180.0f)
#define RBURST_PUSH_SLOT 117
#define RBURST_PUSH_STEPS 10
#define RBURST_FADE_IN 0.4166667f
#define RBURST_SLOW_LIFE 0.00731f
#define RBURST_LIFE_90 (1.0f / 90.0f)
// Radians per tick: 6.283 / 0.1496 is about 42 ticks for a full turn.
#define RBURST_SPIN_FAST 0.1496f
#define RBURST_SHARD_SPRITES 8
#define RBURST_SHARD_SLOT 98
#define RBURST_SHARD_FLASHES 2
#define RBURST_SHARD_FLASH_SLOT 91
#define RBURST_SHARD_THROW 8.0f
#define RBURST_LINE_SPRITES 5
#define RBURST_PI 3.1415927f
#define RBURST_TWO_PI 6.2831855f

// Sounds.
#define RBURST_SFX_HOME 13
#define RBURST_SFX_MINETTE 37
#define RBURST_SFX_ENERGY 50
#define RBURST_SFX_FLOPSY_DIE 115
#define RBURST_SFX_BIG_FAMILY_DIE 116

#define RBALL_KIND_FLOPSY 25

namespace
{
    cRVector At(const cRBall& ball) { return {ball.m_Matrix.m[12], ball.m_Matrix.m[13], ball.m_Matrix.m[14]}; }

    // The effect number is not played directly: the host's PickSound turns it into the sound that
    // PlaySound receives.
    void Sound(const cRBall& ball, int effect)
    {
        cRLevelHost* host = ball.Level().m_Host;
        host->PlaySound(host->PickSound(effect));
    }

    int Character(const cRBall& ball) { return ball.Level().m_Host->PlayerCharacter(); }

    cRVector Sum(const cRVector& a, const cRVector& b, float s)
    {
        return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
    }

    // The first two values are the sprite slot and the count; the last three are the life step,
    // the fade-in rate and the spin. A fade-in of 0.4166667 is 1/2.4, so it takes 2.4 ticks.
    const cRGlimmetBurst kEnergyBurst = {109, 20, 1.5f, 0.03f, 0.9f, 0.0f, RBURST_SLOW_LIFE, RBURST_FADE_IN, RBURST_SPIN_FAST};
    const cRGlimmetBurst kFlopsyBurst = {110, 20, 1.5f, 0.03f, 0.9f, 0.0f, RBURST_SLOW_LIFE, RBURST_FADE_IN, RBURST_SPIN_FAST};
    const cRGlimmetBurst kSparkle = {146, 8, 0.5f, 0.0f, 0.3f, 0.8f, RBURST_LIFE_90, RBURST_FADE_IN, 0.0f};
    const cRGlimmetBurst kSpawnBurst = {144, 20, 0.5f, 0.04f, 0.3f, 0.8f, RBURST_LIFE_90, RBURST_FADE_IN, 0.0f};
    const cRGlimmetBurst kShardBurst = {RBURST_SHARD_SLOT, RBURST_SHARD_SPRITES, 0.5f, 0.0f, 0.2f, 0.4f, RBURST_SLOW_LIFE,
                                        0.0f, 0.0f};
}

// Gives the sprite slot for a home arrival. Character 1 swaps slots 77 and 80 between kinds 2 and
// 3 on one side and 22 on the other. An unlisted kind is logged and still gets a usable slot, 77.
int RBallHomeBurstSlot(int kind, int character)
{
    switch (kind)
    {
    case 1: return 86;
    case 2:
    case 3: return character == 1 ? 80 : 77;
    case 4:
    case 12: return 78;
    case 5: return 84;
    case 6:
    case 13: return 85;
    case 7: return 75;
    case 8: return 73;
    case 9: return 74;
    case 10: return 83;
    case 14: return 79;
    case 17: return 76;
    case 18: return 87;
    case 19: return 88;
    case 21: return 89;
    case 22: return character == 1 ? 77 : 80;
    case 23: return 81;
    case 24: return 82;
    default: RShellLog("Unknown Home Type %i\n", kind); return 77;
    }
}

// Starts or restarts the one glow node that belongs to the square. A second arrival while the glow
// is running resets m_T to zero and reuses the node.
void RStartHomeGlow(cRSquare& square)
{
    cRLevel& level = *square.m_Node.m_Level;
    cRFadeNode& glow = square.m_HomeFade;
    // The node stays linked between arrivals, so the flag check keeps it from being added to the
    // list twice. The host may have no list, and then nothing is added.
    cRBodList* list = level.m_Host->NodeList();
    if (list && !(glow.m_Flags & RBOD_LINKED))
        list->Add(&glow);
    glow.m_List = list;
    // Without a play screen or a loaded shine object, the node keeps whatever object it had.
    glow.m_Host = level.m_Host;
    if (level.m_PlayScreen && level.m_PlayScreen->m_Bob.m_Shine.m_Object)
        glow.SetObject(level.m_PlayScreen->m_Bob.m_Shine.m_Object);
    glow.m_State = 1;
    glow.m_T = 0.0f;
    glow.m_Rate = RBURST_HOME_GLOW_RATE;
    glow.m_Value = 1.0f;
    cRVector at = square.Position();
    glow.m_Matrix.SetIdentity();
    // Dropping the camera's y keeps the glow upright while it turns to face the viewer. The
    // position is written after LookAlong, into the matrix's translation elements.
    cRVector look = level.m_Host->CameraDirection();
    glow.m_Matrix.LookAlong({-look.x, 0.0f, -look.z});
    glow.m_Matrix.m[12] = at.x;
    glow.m_Matrix.m[13] = at.y + square.m_Height * 0.5f;
    glow.m_Matrix.m[14] = at.z;
    glow.m_Flags |= RBOD_ACTIVE | RBOD_LATE | RBOD_OWN_MATRIX;
}

void cRBall::Hop(int hopKind, int rebound)
{
    if (const cRPlayScreen* play = Level().m_PlayScreen)
        m_Hop.SetKind(*play, Kind(), hopKind, rebound);
}

// Twelve sprites start 30 degrees apart on a ring of radius 0.4 and drift outwards as they rise
// and fall. For k = 3 the angle is 90 degrees, so the sprite starts at centre.x + 0.4 and moves
// along +x. The picture follows Kind(), not the home type of the square.
void cRBall::CreateHomeMarkers()
{
    cRSquare& square = *m_Square;
    int slot = RBallHomeBurstSlot(Kind(), Character(*this));
    cRVector centre = square.Position();
    float height = (square.m_Height + 1.0f) * 0.5f + centre.y - 0.3f;
    for (int k = 0; k < RBURST_HOME_SPRITES; k++)
    {
        float angle = float(k) * (RBURST_TWO_PI / RBURST_HOME_SPRITES);
        float s = std::sin(angle), c = std::cos(angle);
        cRSprite* sprite = RLevelSprite(slot, {centre.x + s * RBURST_HOME_RING, height, centre.z + c * RBURST_HOME_RING});
        sprite->m_Velocity = {s * RBURST_HOME_OUT, RBURST_HOME_UP, c * RBURST_HOME_OUT};
        sprite->m_Gravity = RBURST_HOME_FALL;
        sprite->m_StartSize = sprite->m_Size = RBURST_HOME_SIZE;
        sprite->m_EndSize = 0.0f;
        sprite->m_Colour.a = 0.5f;
        sprite->m_LifeStep = RBURST_HOME_LIFE;
        sprite->m_Angle = RShellRandomSigned(RBURST_PI);
        // One turn takes 8 to 12 seconds at 60 ticks a second. Slot 80 stays still, whichever kind
        // and character led to it.
        sprite->m_Spin = slot == RBURST_HOME_STILL_SLOT ? 0.0f
                                                        : RBURST_TWO_PI / ((8.0f + RShellRandomFloat(4.0f)) * 60.0f);
        sprite->m_Floor = height - 0.5f;
    }
    RStartHomeGlow(square);
}

void cRBall::PushBurst(const cRBall& struck, float strength)
{
    if (!m_Arriving)
        return;
    int n = int(strength / 2.0f);
    n = n < 0 ? 0 : n > RBURST_PUSH_STEPS ? RBURST_PUSH_STEPS : n;
    float l = float(n) * 0.1f;
    int count = l > 0.5f ? 24 : 12;
    cRVector a = At(*this), b = At(struck);
    cRVector mid = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    // The ring stands across the line between the two.
    cRVector line = {b.x - a.x, b.y - a.y, b.z - a.z};
    // Normalise returns the length it had, so zero means both Glimmets are at one point; any fixed
    // direction then serves as the line.
    if (line.Normalise() == 0.0f)
        line = {1.0f, 0.0f, 0.0f};
    cRVector u, w;
    u.Cross(line, {0.0f, 1.0f, 0.0f});
    // A vertical line has no cross product with the up vector. The x axis is square to such a
    // line, so it can stand in for u, and w completes the ring's plane.
    if (u.Normalise() == 0.0f)
        u = {1.0f, 0.0f, 0.0f};
    w.Cross(line, u);
    float speed = l * 0.1f + 0.004f;
    for (int k = 0; k < count; k++)
    {
        float angle = float(k) * RBURST_TWO_PI / float(count);
        cRVector out = Sum(u.Vector3Scale(std::cos(angle)), w, std::sin(angle));
        cRSprite* sprite = RLevelSprite(RBURST_PUSH_SLOT, mid);
        sprite->m_Velocity = out.Vector3Scale(speed);
        sprite->m_Gravity = 0.0f;
        sprite->m_LifeStep = 1.0f / ((l * 0.3f + 0.4f) * 60.0f);
        sprite->m_StartSize = sprite->m_Size = l * 0.3f + 0.1f;
        sprite->m_EndSize = l * 0.7f + 0.2f;
        sprite->m_Colour.a = 0.5f;
        sprite->m_Angle = RShellRandomSigned(RBURST_PI);
        sprite->m_Spin = RBURST_TWO_PI / ((8.0f + RShellRandomFloat(4.0f)) * 60.0f);
        sprite->m_Floor = a.y - 0.5f;
    }
}

// On a stone-edged square the stone's break is started too, before the sound and the sprites.
void cRBall::EnergyBurst()
{
    if (m_Square->m_Edge == RSQUARE_EDGE_STONE)
        cRCellEffectB::StartBreak(*m_Square);
    Sound(*this, RBURST_SFX_ENERGY);
    RGlimmetBurst(kEnergyBurst, At(*this));
}

void cRBall::FlopsyBurst()
{
    Sound(*this, RBURST_SFX_FLOPSY_DIE);
    RGlimmetBurst(kFlopsyBurst, At(*this));
}

void cRBall::BigFamilyBurst()
{
    Sound(*this, RBURST_SFX_BIG_FAMILY_DIE);
    // The count is 1 because the loop makes the forty sprites singly, giving each its own fade-in
    // rate.
    cRGlimmetBurst burst = {146, 1, 2.5f, 0.0f, 0.8f, 1.8f, RBURST_LIFE_90, 0.0f, 0.0f};
    for (int i = 0; i < 40; i++)
    {
        // Each waits up to twelve ticks; one drawn without a wait shows at once.
        float wait = RShellRandomFloat(5.0f) * 0.04f * 60.0f;
        // The rate is the inverse of the wait: 6 ticks gives about 0.167 a tick. The test also
        // avoids dividing by a zero wait.
        burst.m_FadeInRate = wait > 0.0f ? 1.0f / wait : 0.0f;
        RGlimmetBurstSprite(burst, At(*this));
    }
}

// The green or other burst plays in both cases; the home sound and markers are added when the
// colour matches the square's home, 7 for green and 8 for the other.
void cRBall::FungateBurst(bool green)
{
    int home = m_Square->m_Home;
    if ((home == 7 && green) || (home == 8 && !green))
    {
        Sound(*this, RBURST_SFX_HOME);
        CreateHomeMarkers();
    }
    cRGlimmetBurst burst = {green ? 142 : 143, 20, 0.5f, 0.01f, 0.3f, 0.8f, RBURST_LIFE_90, RBURST_FADE_IN, 0.0f};
    RGlimmetBurst(burst, At(*this));
}

void cRBall::Sparkle() { RGlimmetBurst(kSparkle, At(*this)); }

void cRBall::SpawnBurst() { RGlimmetBurst(kSpawnBurst, At(*this)); }

// Spaces five still sprites between points half a unit above the two squares' tops, keeping half a
// unit clear of both ends. With a distance of 3 they sit at 0.5, 1, 1.5, 2 and 2.5.
void cRBall::MagnetLine(const cRSquare& from, const cRSquare& to)
{
    cRVector a = from.Position(), b = to.Position();
    a.y += from.m_Height * 0.5f + 0.5f;
    b.y += to.m_Height * 0.5f + 0.5f;
    cRVector line = {b.x - a.x, b.y - a.y, b.z - a.z};
    float distance = line.Normalise();
    for (int i = 0; i < RBURST_LINE_SPRITES; i++)
    {
        // The divisor 4 is RBURST_LINE_SPRITES less one, so the two must change together.
        cRSprite* sprite = RLevelSprite(145, Sum(a, line, 0.5f + float(i) * (distance - 1.0f) / 4.0f));
        sprite->m_Velocity = {0.0f, 0.0f, 0.0f};
        sprite->m_Gravity = 0.0f;
        sprite->m_StartSize = sprite->m_Size = 0.4f;
        sprite->m_EndSize = 0.1f;
        sprite->m_Colour.a = 0.8f;
        sprite->m_LifeStep = 1.0f / 24.0f;
        sprite->m_DelayStep = RBURST_FADE_IN;
    }
}

// Running total of the sprites PopDebris asks for, ten a call; nothing here resets it.
int32_t gPopDebrisSprites = 0;

// Shows the debris, then empties the square and its record. Unlike Kill, it leaves m_Flags alone
// and starts no kind-dependent burst.
void cRBall::PopShard()
{
    cRSquare& square = *m_Square;
    PopDebris();
    m_Glow.Stop();
    m_State = RBALL_NONE;
    m_Rolling = 0;
    square.m_Glimmet = RGLIMMET_NONE;
    square.m_Dissolve = 0;
}

void cRBall::PopDebris()
{
    cRVector at = At(*this);
    Sound(*this, RBURST_SFX_MINETTE);
    gPopDebrisSprites += RBURST_SHARD_SPRITES + RBURST_SHARD_FLASHES;
    RGlimmetBurst(kShardBurst, at);
    // The flashes share the shard burst's settings apart from the slot.
    cRGlimmetBurst flash = kShardBurst;
    flash.m_Slot = RBURST_SHARD_FLASH_SLOT;
    for (int i = 0; i < RBURST_SHARD_FLASHES; i++)
    {
        cRSprite* sprite = RGlimmetBurstSprite(flash, at);
        // Throws the flash along its own velocity by up to eight times that velocity. The previous
        // position is set to match, so the jump leaves no difference between the two.
        sprite->m_Position = Sum(at, sprite->m_Velocity, RShellRandomFloat(RBURST_SHARD_THROW));
        sprite->m_PreviousPosition = sprite->m_Position;
    }
}

// --- births and removals -----------------------------------------------------------------

int RBallBirthKind(int objectCode)
{
    switch (objectCode)
    {
    case 225: return 21;
    case 226: return 20;
    case 227: return 19;
    case 228: return 5;
    case 229: return 6;
    case 230: return 13;
    case 231: return 12;
    case 232: return 9;
    case 233: return 7;
    case 234:
    case 247: return 4;
    case 235: return 10;
    case 236: return 18;
    case 237: return 25;
    case 238: return 17;
    case 239: return 14;
    case 240: return 8;
    case 241: return 24;
    case 248: return 23;
    case 249: return 22;
    default: return RGLIMMET_GOLD;
    }
}

void cRBall::Birth(int objectCode) { BirthOfKind(RBallBirthKind(objectCode)); }

// Refuses a square that already holds a Glimmet, logging the error and leaving both records
// untouched. Otherwise it resets the motion, charge and train fields so that nothing carries over
// from the record's previous occupant.
void cRBall::BirthOfKind(int kind)
{
    cRSquare& square = *m_Square;
    if (square.m_Glimmet != RGLIMMET_NONE)
    {
        RShellLog("*Birth Error*\n");
        return;
    }
    // As for an unknown object code, a kind no Glimmet has is born Gold.
    if (kind < 1 || kind > RBALL_KIND_FLOPSY)
        kind = RGLIMMET_GOLD;
    m_State = RBALL_ENTERING;
    square.m_Glimmet = kind;
    m_Charge = 0.0f;
    m_ChargeSkip = 0;
    m_Side = RBALL_NO_SIDE;
    cRPathSet* paths = Level().m_PathSet;
    // Starts on the still path; with no path set the template is null.
    m_Template = paths ? paths->Get(RPATH_STILL, 0) : nullptr;
    m_Node = 1;
    m_Distance = 0.0f;
    square.m_Dissolve = 0;
    m_Action = RBALL_ACTION_NONE;
    // Stone that is already breaking still counts as stone for the lift.
    m_Lift = square.m_Edge == RSQUARE_EDGE_STONE || square.m_Edge == RSQUARE_EDGE_BREAKING ? RBALL_STONE_LIFT : 0.0f;
    m_Rolling = 0;
    m_Arriving = 0;
    m_TriggerFired = 0;
    m_TrainIndex = -1;
    UpdateSize(true);
    if (const cRPlayScreen* play = Level().m_PlayScreen)
        m_TickStamp = play->m_ProcessCounter;
    m_Speed = m_TargetSpeed = 0.0f;
    m_Glow.Start(kind);
    PlaceOnPath();
    m_MagnetPull = 0;
    m_SkipSpend = 0;
}

// Family-three and Flopsy Glimmets go with a burst; other kinds vanish without one. The kind has
// to be read before m_Glimmet is cleared, or neither branch could match.
void cRBall::Kill()
{
    cRSquare& square = *m_Square;
    if (square.m_Glimmet == RGLIMMET_FAMILY_THREE)
        BigFamilyBurst();
    else if (square.m_Glimmet == RBALL_KIND_FLOPSY)
        FlopsyBurst();
    m_State = RBALL_NONE;
    square.m_Glimmet = RGLIMMET_NONE;
    m_Flags &= ~RBOD_ACTIVE;
    m_Glow.Stop();
}

// --- look targets ------------------------------------------------------------------------

void cRBall::RetargetLookers(cRBall& to)
{
    cRLevel& level = Level();
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRBallEyes& eyes = level.Square(x, y)->m_Ball.m_Glow.m_Eyes;
            if (eyes.m_LookTarget == &m_Matrix && !eyes.m_Closed)
                eyes.m_LookTarget = &to.m_Matrix;
        }
}
