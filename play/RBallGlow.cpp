// A Glimmet's glow, eyes and feet, animated every tick from its motion, the music beat and
// what it looks at.

#include "level/RBallGlow.h"

#include "core/RMainLoop.h"
#include "gdx/RSprite.h"
#include "level/RBall.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "screen/RScreen.h"
#include "shell/RLog.h"
#include "shell/RMathsTables.h"
#include "shell/RRandom.h"

#include <cmath>
#include <initializer_list>

// Drives the sprites that make up one Glimmet: a halo, a body, two eyes, four feet for one kind
// and, when one is set, a shadow. Start creates them and wants m_Owner set beforehand so the eyes
// begin in place. Process then eases the glow, reads the ball's matrix, the beat and the options,
// and hands the position on to UpdateEyes and UpdateFeet. Shut and Blink only load the blink
// timer, which UpdateEyes turns into pictures. A sprite knows the address of the pointer that owns
// it, so TakeOver re-homes sprites instead of copying pointers, and Stop frees them.
#define RGLOW_EASE 0.03f
#define RGLOW_FLOOR 0.01f            // a fading glow below this is out
#define RGLOW_FULL 0.59f             // a growing glow above this is full
#define RGLOW_SPARKLE_RATE (1.0f / 18.0f)
#define RGLOW_HALO_SCALE 0.9f
#define RGLOW_BODY_SCALE 0.441f
#define RGLOW_SPIN 0.78525f
#define RGLOW_BUMPY 4                // the kind squashed by its own rule
#define RGLOW_EYE_RATE (1.0f / 24.0f)
// Negative because the blink timer runs backwards while the eyes are shut: from 1 it needs about
// six updates to pass below 0 and open them.
#define RGLOW_BLINK_SHUT (-1.0f / 6.0f)
#define RGLOW_MOVED 0.01f            // moving at least this a tick, the eyes look ahead
// Caps the distance part of the eyes' blend; with RGLOW_BLEND_BASE added, the blend per tick stays
// between 0.05 and 0.35.
#define RGLOW_BLEND_MAX 0.3f
#define RGLOW_BLEND_BASE 0.05f
#define RGLOW_FEET_BLEND 0.05f
#define RGLOW_DEPTH_LIMIT 2000.0f
#define RGLOW_SHADOW_SIZE 1.6f
#define RGLOW_SHADOW_OFFSET 0.02f
#define RGLOW_TWO_PI 6.2831855f
#define RGLOW_HALF_PI 1.5707964f
#define RGLOW_PI 3.1415927f

namespace
{
    // A level's Glimmets' sprites go with the level's when it is left.
    cRSprite* NewGlowSprite(int layer, int slot, cRSprite** owner, float size)
    {
        // The address of the owner's pointer is registered with the sprite, so that pointer must
        // not change place while the sprite lives unless Move re-homes it.
        cRSprite* sprite = gSpriteManager.NewSprite(layer, slot, owner);
        *owner = sprite;
        sprite->m_Flags |= RSPRITE_IMMORTAL | RSPRITE_NO_DEPTH_WRITE;
        if (layer == RGLOW_LAYER)
            sprite->m_Flags |= RSPRITE_LEVEL;
        sprite->m_Gravity = 0.0f;
        // Start, end and current size agree, so there is nothing to grow or shrink between them.
        // SetSize keeps the same rule.
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = size;
        return sprite;
    }

    // Takes the pointer by reference because Kill is given the address of the owner's own pointer,
    // the one the sprite was created with. A copy would have a different address.
    void Free(cRSprite*& sprite)
    {
        if (sprite)
            sprite->Kill(&sprite);
    }

    void Place(cRSprite* sprite, const cRVector& at)
    {
        if (!sprite)
            return;
        // The old place must be saved before it is overwritten, or this tick's starting point is
        // lost.
        sprite->m_PreviousPosition = sprite->m_Position;
        sprite->m_Position = at;
    }

    void SetSize(cRSprite* sprite, float size)
    {
        if (sprite)
            sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = size;
    }

    void SetVisible(cRSprite* sprite, bool visible)
    {
        if (!sprite)
            return;
        if (visible)
            sprite->m_Flags |= RSPRITE_VISIBLE;
        else
            sprite->m_Flags &= ~RSPRITE_VISIBLE;
    }

    // Acts only when the slot differs, so callers can ask for the same picture each tick without
    // running SetReference again.
    void SetPicture(cRSprite* sprite, int slot)
    {
        if (sprite && sprite->m_ReferenceSlot != slot)
            sprite->SetReference(slot, 0);
    }

    // Moves an owned sprite from one owner's pointer to another's.
    void Move(cRSprite*& to, cRSprite*& from)
    {
        to = from;
        from = nullptr;
        // Only a sprite registered to the old pointer is re-registered; one that names some other
        // slot keeps it.
        if (to && to->m_OwnerSlot == &from)
            to->m_OwnerSlot = &to;
    }

    // The rows of the matrix are its axes: row 2 reads elements 8, 9 and 10. Elements 12 to 14
    // hold the place.
    cRVector Axis(const cRMatrix& m, int row) { return {m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]}; }

    cRVector Translation(const cRMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

    // Rate that carries the blink timer from 0 to 1 over a random wait. A draw of 0 gives 1/180
    // and a draw of 2 gives 1/300, so about 180 or 300 updates at a speed divisor of 1.
    float NewBlinkRate() { return 1.0f / (float(RShellRandomInt(3) + 3) * 60.0f); }

    // An axis of a look matrix far from unit length means the blend went wrong.
    void CheckLookMatrix(const cRMatrix& m)
    {
        if (!gMainLoop.m_Debug)
            return;
        // Only the first bad axis is logged, and the matrix is left as it is; this is a
        // diagnostic, not a repair.
        for (int row = 0; row < 3; row++)
        {
            float length = Axis(m, row).Length();
            if (length < 0.9f || length > 1.1f)
            {
                RShellLog("Bad eye matrix\n");
                return;
            }
        }
    }

    // Turns a look matrix towards dir: blended by blend, or at once.
    void TurnTowards(cRMatrix& look, const cRVector& dir, float blend, bool atOnce)
    {
        cRMatrix target;
        target.SetIdentity();
        // A zero result means dir gave no usable direction, so look keeps the way it was facing.
        if (target.LookAlong(dir) == 0.0f)
            return;
        if (atOnce)
            look = target;
        else
            look.Interpolate(look, target, blend);
        // The look matrix holds a turn only; callers add the Glimmet's place themselves when they
        // position sprites along its axes.
        look.m[12] = look.m[13] = look.m[14] = 0.0f;
    }
}

// Fills pictures with the slots and size factors for a kind and returns true. For a kind outside 1
// to RGLOW_FLOPSY it returns false and leaves pictures untouched, so the caller must supply its
// own fallback.
bool RBallGlowPictures(int kind, int character, cRGlowPictures& pictures)
{
    struct cRow
    {
        int32_t m_Body, m_Halo;
        float m_BodyFactor, m_HaloFactor;
    };
    // Kinds 2, 3 and 22 are the two characters' own: Deraz's pictures here, swapped below.
    static const cRow kRows[RGLIMMET_KINDS] = {
        {0, 0, 0.0f, 0.0f},      {93, 17, 1.0f, 1.0f},   {92, 17, 1.0f, 1.0f},   {92, 17, 1.0f, 1.0f},
        {95, 17, 1.0f, 1.0f},    {97, 17, 1.0f, 1.0f},   {99, 17, 1.33f, 1.0f},  {100, 17, 1.0f, 1.0f},
        {96, 17, 1.7f, 1.0f},    {101, 17, 1.0f, 1.0f},  {98, 17, 1.2f, 1.0f},   {98, 17, 1.2f, 1.0f},
        {102, 17, 1.0f, 1.0f},   {103, 17, 1.0f, 1.0f},  {104, 17, 1.0f, 1.0f},  {111, 18, 1.0f, 1.0f},
        {111, 18, 1.0f, 1.0f},   {111, 18, 1.0f, 1.0f},  {105, 17, 1.4f, 0.8f},  {106, 19, 1.0f, 1.0f},
        {108, 17, 1.0f, 1.0f},   {107, 17, 1.0f, 1.0f},  {112, 21, 1.0f, 1.0f},  {113, 22, 1.0f, 1.0f},
        {114, 23, 1.0f, 1.0f},   {115, 24, 1.0f, 1.0f},
    };
    if (kind < 1 || kind > RGLOW_FLOPSY)
        return false;
    // The range check above has to come first, since kind indexes the table directly. Row 0 only
    // keeps the rows in step with the kind numbers.
    const cRow& row = kRows[kind];
    pictures = {row.m_Body, row.m_Halo, row.m_BodyFactor, row.m_HaloFactor};
    // For character 1 the slots of kinds 2 and 3 trade places with those of kind 22: kind 2 goes
    // from 92 and 17 to 112 and 21, and kind 22 the other way. The factors need no swap, as they
    // are 1 in all three rows.
    bool own = kind == 2 || kind == 3 || kind == 22;
    if (own && character == 1)
    {
        // Verezu sees the Gold Glimmets in its own colours, and its own kind in Deraz's.
        bool gold = kind != 22;
        pictures.m_Body = gold ? 112 : 92;
        pictures.m_Halo = gold ? 21 : 17;
    }
    return true;
}

cRBallEyes::cRBallEyes()
    : m_LastTick(-1), m_Active(0), m_Mode(1), m_Snap(0), m_Initialised(0), m_Sprites{}, m_BlinkT(0.0f),
      m_BlinkRate(0.0f), m_Previous{0.0f, 0.0f, 0.0f}, m_LookTarget(nullptr), m_Dizzy(0), m_SpinT(0.0f),
      m_SpinRate(RGLOW_EYE_RATE), m_PopT(0.0f), m_PopRate(RGLOW_EYE_RATE), m_TargetOpen(1.0f), m_Open(1.0f), m_Closed(0)
{
    m_Matrix.SetIdentity();
}

cRBallFeet::cRBallFeet() : m_LastTick(-1), m_Initialised(0), m_Sprites{}, m_Previous{0.0f, 0.0f, 0.0f}
{
    m_Matrix.SetIdentity();
}

cRBallGlow::cRBallGlow()
    : m_Alive(0), m_Halo(nullptr), m_Body(nullptr), m_Owner(nullptr), m_Value(0.0f), m_Target(0.0f), m_HasFeet(0),
      m_SparkleT(0.0f), m_SparkleRate(RGLOW_SPARKLE_RATE), m_Shadow(0), m_ShadowSprite(nullptr), m_Hidden(0)
{
}

// Creates the sprites at size 0, so nothing shows until Process has sized and placed them. A glow
// that is already alive is refused, because making new sprites over the old pointers would lose
// the old ones. m_Target is not reset, so a target set earlier still applies.
void cRBallGlow::Start(int kind, bool layerA, bool layerB)
{
    if (m_Alive)
    {
        RShellLog("Glow Error Already Alive\n");
        return;
    }
    // If both layer flags are given, layerB wins.
    int layer = layerB ? RGLOW_LAYER_B : layerA ? RGLOW_LAYER_A : RGLOW_LAYER;
    NewGlowSprite(layer, RGLOW_HALO_SLOT, &m_Halo, 0.0f);
    // The slot here is only a starting picture; Process puts in the one that fits the kind.
    NewGlowSprite(layer, 93, &m_Body, 0.0f);
    m_Value = 0.0f;
    m_Alive = 1;
    InitEyes(layer);
    if (kind == RGLOW_FLOPSY)
        InitFeet(layer);
    else
        m_HasFeet = 0;
    m_Shadow = 0;
}

void cRBallGlow::InitEyes(int layer)
{
    cRBallEyes& eyes = m_Eyes;
    // Sprites left from an earlier start are freed before their pointers are overwritten below.
    if (eyes.m_Initialised)
    {
        RShellLog("ReInit Eyes\n");
        Free(eyes.m_Sprites[0]);
        Free(eyes.m_Sprites[1]);
    }
    eyes.m_Initialised = 1;
    eyes.m_Active = 1;
    // No tick has been handled yet, so the first UpdateEyes is not mistaken for a repeat within
    // the same tick.
    eyes.m_LastTick = -1;
    eyes.m_Mode = 1;
    bool shown = m_Owner && m_Owner->m_Square &&
                 (m_Owner->Level().m_Host->OptionWord() & RGLOW_OPTION_EYES);
    // The right eye's picture is reached as the slot after the left one, so those two slots must
    // stay next to each other.
    for (int i = 0; i < 2; i++)
        SetVisible(NewGlowSprite(layer, RGLOW_LEFT_EYE_SLOT + i, &eyes.m_Sprites[i], RGLOW_EYE_SIZE), shown);
    eyes.m_BlinkT = 0.0f;
    eyes.m_BlinkRate = NewBlinkRate();
    eyes.m_PopRate = eyes.m_SpinRate = RGLOW_EYE_RATE;
    eyes.m_TargetOpen = eyes.m_Open = 1.0f;
    eyes.m_LookTarget = nullptr;
    // Starting from the ball's present place keeps the first update from seeing a long jump and
    // turning the eyes along it.
    if (m_Owner)
        eyes.m_Previous = Translation(m_Owner->m_Matrix);
}

void cRBallGlow::InitFeet(int layer)
{
    cRBallFeet& feet = m_Feet;
    if (feet.m_Initialised)
    {
        RShellLog("ReInit Feet\n");
        for (cRSprite*& sprite : feet.m_Sprites)
            Free(sprite);
    }
    feet.m_Initialised = 1;
    feet.m_LastTick = -1;
    for (cRSprite*& sprite : feet.m_Sprites)
        NewGlowSprite(layer, RGLOW_FOOT_SLOT, &sprite, RGLOW_FOOT_SIZE);
    // As with the eyes, the first step is measured from where the ball stands, not from the
    // world's origin.
    if (m_Owner)
        feet.m_Previous = Translation(m_Owner->m_Matrix);
    m_HasFeet = 1;
}

void cRBallGlow::FreeSprites()
{
    Free(m_Halo);
    Free(m_Body);
    Free(m_Eyes.m_Sprites[0]);
    Free(m_Eyes.m_Sprites[1]);
    for (cRSprite*& sprite : m_Feet.m_Sprites)
        Free(sprite);
    // The shadow sprite is touched only while m_Shadow is set; that flag, not the pointer, says
    // whether this glow has one.
    if (m_Shadow)
        Free(m_ShadowSprite);
}

// May be called again without harm, since a glow that is not alive returns at once. Clearing both
// m_Initialised flags lets the next Start build eyes and feet without taking them for leftovers.
void cRBallGlow::Stop()
{
    if (!m_Alive)
        return;
    FreeSprites();
    m_Eyes.m_Initialised = 0;
    m_Feet.m_Initialised = 0;
    m_Value = 0.0f;
    m_Alive = 0;
}

// Moves the whole glow from other to this one and leaves other not alive. m_Owner is not taken, so
// the glow now follows this object's ball. other must be a different glow, because this one's
// sprites are freed first.
void cRBallGlow::TakeOver(cRBallGlow& other)
{
    FreeSprites();
    m_Alive = other.m_Alive;
    Move(m_Halo, other.m_Halo);
    Move(m_Body, other.m_Body);
    m_Value = other.m_Value;
    m_Target = other.m_Target;
    cRSprite* eyeSprites[2];
    cRSprite* footSprites[RGLOW_FEET];
    // The sprites wait in local pointers while the structures are copied. Copying them directly
    // would leave each sprite registered to other's array; this way the copied arrays hold nulls,
    // and the second round of moves registers the sprites here.
    for (int i = 0; i < 2; i++)
        Move(eyeSprites[i], other.m_Eyes.m_Sprites[i]);
    for (int i = 0; i < RGLOW_FEET; i++)
        Move(footSprites[i], other.m_Feet.m_Sprites[i]);
    m_Eyes = other.m_Eyes;
    m_Feet = other.m_Feet;
    for (int i = 0; i < 2; i++)
        Move(m_Eyes.m_Sprites[i], eyeSprites[i]);
    for (int i = 0; i < RGLOW_FEET; i++)
        Move(m_Feet.m_Sprites[i], footSprites[i]);
    m_HasFeet = other.m_HasFeet;
    m_SparkleT = other.m_SparkleT;
    m_Shadow = other.m_Shadow;
    Move(m_ShadowSprite, other.m_ShadowSprite);
    m_Hidden = other.m_Hidden;
    other.m_Alive = 0;
    other.m_Shadow = 0;
    other.m_Value = 0.0f;
    other.m_Eyes.m_Initialised = other.m_Feet.m_Initialised = 0;
    // The look target now belongs to the glow that took over. It is a borrowed pointer that
    // UpdateEyes reads on each update, so the matrix behind it must outlive its use.
    other.m_Eyes.m_LookTarget = nullptr;
}

// Hiding takes effect at once, but showing again only clears the flag: the next Process makes the
// sprites visible according to the options.
void cRBallGlow::SetHidden(bool hidden)
{
    m_Hidden = hidden;
    if (hidden)
        for (cRSprite* sprite : {m_Halo, m_Body, m_Eyes.m_Sprites[0], m_Eyes.m_Sprites[1]})
            SetVisible(sprite, false);
}

// Changes no picture itself but puts the timer just short of a limit. Closing sets 1 with a
// positive rate, so the next eye update passes 1 and shuts the eyes; opening sets 0 with a
// negative rate, so it passes below 0 and picks the picture by m_Closed.
void cRBallGlow::Shut(bool closed)
{
    cRBallEyes& eyes = m_Eyes;
    eyes.m_Closed = closed;
    if (closed)
    {
        eyes.m_BlinkT = 1.0f;
        eyes.m_BlinkRate = NewBlinkRate();
    }
    else
    {
        eyes.m_BlinkT = 0.0f;
        eyes.m_BlinkRate = RGLOW_BLINK_SHUT;
    }
}

void cRBallGlow::Blink()
{
    m_Eyes.m_BlinkT = 1.0f;
    // The rate must be positive for the timer to pass 1 on the next update. If the eyes are in the
    // shut part of a blink it is negative, so a new one is drawn.
    if (m_Eyes.m_BlinkRate <= 0.0f)
        m_Eyes.m_BlinkRate = NewBlinkRate();
}

// A Flopsy bounces as it crosses from square to square: 0 at rest, up to 0.8 at a side.
float cRBallGlow::CrossingBounce() const
{
    // The fraction runs up while leaving and, through the subtraction, down while entering, so the
    // bounce peaks at the shared side. Half way, f is 0.5 and the result is sin(45 degrees) * 0.8,
    // about 0.57.
    const cRBall& ball = *m_Owner;
    if (!ball.m_Template)
        return 0.0f;
    float f = 0.0f;
    if (ball.m_State == RBALL_LEAVING)
        f = ball.m_Template->FractionDone(ball.m_Distance, ball.m_Node, false);
    else if (ball.m_State == RBALL_ENTERING)
        f = 1.0f - ball.m_Template->FractionDone(ball.m_Distance, ball.m_Node, true);
    else
        return 0.0f;
    return Rsin(f * RGLOW_HALF_PI) * 0.8f;
}

void cRBallGlow::Process(int kind, float appear, float hopX, float hopZ, float size, float hopSpeed, float speed)
{
    (void)speed;
    if (!m_Alive || !m_Owner || !m_Owner->m_Square)
        return;
    cRBall& ball = *m_Owner;
    cRLevelHost& host = *ball.Level().m_Host;
    const cRPlayScreen* play = ball.Level().m_PlayScreen;
    // Without a play screen the bob is 0 and the beat pulse 1, the neutral values, so the glow
    // still draws but does not throb.
    const float bob[2] = {play ? play->m_Bob.m_Pulse[0] : 0.0f, play ? play->m_Bob.m_Pulse[1] : 0.0f};
    const float pulse = play ? play->m_Bob.BeatPulse(0) : 1.0f;
    const int character = host.PlayerCharacter();

    // Easing alone would approach the target without reaching it, so the two limits finish the
    // job. They also mean that a glow at zero needs a target of at least a third to start: 0.3
    // adds only 0.009 and is cut back to zero.
    m_Value += (m_Target - m_Value) * RGLOW_EASE;
    if (m_Value < RGLOW_FLOOR)
        m_Value = 0.0f;
    if (m_Value > RGLOW_FULL)
        m_Value = RGLOW_ON;

    cRGlowPictures pictures;
    bool known = RBallGlowPictures(kind, character, pictures);
    if (!known)
        pictures = {0, RGLOW_HALO_SLOT, 1.0f, 1.0f};
    float spin = bob[1] * m_Value * RGLOW_SPIN;
    // Any positive m_SparkleT runs the sparkle, and 0 means none. At the rate of 1/18 it lasts
    // about 18 ticks, with the halo showing the sparkle picture at a new random angle each tick.
    if (m_SparkleT > 0.0f)
    {
        m_SparkleT += m_SparkleRate;
        if (m_SparkleT > 1.0f)
            m_SparkleT = 0.0f;
        SetPicture(m_Halo, RGLOW_SPARKLE_SLOT);
        if (m_Halo)
            m_Halo->m_Angle = RShellRandomSigned(RGLOW_PI);
    }
    else
    {
        SetPicture(m_Halo, pictures.m_Halo);
        if (m_Halo)
            m_Halo->m_Angle = spin;
    }

    float bounce = kind == RGLOW_FLOPSY ? CrossingBounce() : 0.0f;
    cRVector at = Translation(ball.m_Matrix);
    // Body and halo rise by 0.6 of the bounce, the eyes by 0.4 and the feet by 0.7, so the parts
    // separate a little: at the peak of 0.8 that is 0.48, 0.32 and 0.56.
    cRVector body = {at.x, at.y + 0.6f * bounce, at.z};
    if (cRSprite* halo = m_Halo)
    {
        SetVisible(halo, true);
        // The bob matters only as far as the glow is lit: with a bob of 0.1 and m_Value at 0.6 the
        // halo swells by 6 percent, and at m_Value 0 it does not throb.
        SetSize(halo, appear * size * (1.0f + bob[0] * m_Value) * RGLOW_HALO_SCALE * pictures.m_HaloFactor);
        float c = m_Value / 3.0f + 0.8f;
        halo->m_Colour.r = halo->m_Colour.g = halo->m_Colour.b = c;
        Place(halo, body);
    }
    if (m_Body)
    {
        m_Body->m_Angle = spin;
        Place(m_Body, body);
    }

    // Either the ball's own model or the body sprite is shown. RBOD_ACTIVE and the sprite's
    // visibility are therefore switched in opposite directions.
    if (host.OptionWord() & RGLOW_OPTION_MODELS)
    {
        SetVisible(m_Body, false);
        ball.m_Flags |= RBOD_ACTIVE;
    }
    else
    {
        SetVisible(m_Body, true);
        SetSize(m_Body, appear * size * RGLOW_BODY_SCALE * pictures.m_BodyFactor);
        // At rest, with pulse 1 and hopSpeed 0, s is 0 and nothing is stretched. With hopSpeed
        // 0.1, s is (1 - 1.3) / 3 = -0.1, giving -0.1 across and 0.1 upwards: narrower and taller.
        float s = (1.0f - (2.0f - pulse) * (hopSpeed * 3.0f + 1.0f)) / 3.0f;
        float w = s, v = -s;
        if (kind == RGLOW_BUMPY)
        {
            // Here the beat and the hop are weighted differently. The same hopSpeed of 0.1 at
            // pulse 1 gives d = 0, so -0.1 across but 0.2 upwards. At rest with pulse 0.9 the
            // width stays at 0 and only the height changes, by 0.033.
            float d = (1.0f - pulse) / 3.0f;
            w = s + d;
            v = -2.0f * s - d;
        }
        // Halo and body get the same stretch, so they squash as one shape.
        for (cRSprite* sprite : {m_Halo, m_Body})
            if (sprite)
            {
                sprite->m_Flags |= RSPRITE_STRETCH;
                sprite->m_StretchX = w;
                sprite->m_StretchY = v;
            }
        ball.m_Flags &= ~RBOD_ACTIVE;
        if (known)
            SetPicture(m_Body, pictures.m_Body);
        else
            RShellLog("Ball glow on non ball\n");
    }

    UpdateEyes(at, hopX, hopZ, appear, size, 0.4f * bounce);
    if (m_HasFeet)
        UpdateFeet(at, size, bounce);

    if (m_Shadow && m_ShadowSprite && m_Body)
    {
        cRVector look = host.CameraDirection();
        // The small step along the camera's direction puts the shadow just behind the body, so the
        // two do not lie at the same depth. Its size follows the body sprite's, which is why this
        // comes after the body has been sized.
        m_ShadowSprite->m_Position = {body.x + look.x * RGLOW_SHADOW_OFFSET, body.y + look.y * RGLOW_SHADOW_OFFSET,
                                      body.z + look.z * RGLOW_SHADOW_OFFSET};
        SetSize(m_ShadowSprite, m_Body->m_Size * RGLOW_SHADOW_SIZE);
        m_ShadowSprite->m_Colour.a = 1.0f;
    }

    // This has to come last, because the steps above make the sprites visible again on each call.
    if (m_Hidden)
        for (cRSprite* sprite : {m_Halo, m_Body, m_Eyes.m_Sprites[0], m_Eyes.m_Sprites[1]})
            SetVisible(sprite, false);
}

void cRBallGlow::UpdateEyes(const cRVector& at, float hopX, float hopZ, float appear, float size, float bounce)
{
    cRBallEyes& eyes = m_Eyes;
    cRBall& ball = *m_Owner;
    cRLevel& level = ball.Level();
    cRLevelHost& host = *level.m_Host;
    bool shown = (host.OptionWord() & RGLOW_OPTION_EYES) != 0;
    SetVisible(eyes.m_Sprites[0], shown);
    SetVisible(eyes.m_Sprites[1], shown);
    if (!eyes.m_Active || !shown)
        return;
    int tick = host.TickCounter();
    // The eyes advance at most once per tick, however often Process is called; otherwise the
    // timers would run fast and a second call would measure no movement.
    if (eyes.m_LastTick == tick)
        return;
    eyes.m_LastTick = tick;
    const cRPlayScreen* play = level.m_PlayScreen;
    float divisor = host.SpeedDivisor();

    eyes.m_Open += (eyes.m_TargetOpen - eyes.m_Open) * RGLOW_EASE / divisor;

    // The sideways part of a hop is taken off, so a Glimmet that is only knocked about on its
    // square does not look as if it were travelling.
    cRVector here = {at.x - hopX, at.y, at.z - hopZ};
    cRVector moved = {here.x - eyes.m_Previous.x, here.y - eyes.m_Previous.y, here.z - eyes.m_Previous.z};
    eyes.m_Previous = here;
    float distance = moved.Length();
    cRVector dir;
    // The square under the pointer, as the screen picked it.
    const cRSquare* hovered = play && play->m_Screen ? play->m_Screen->m_Picked : nullptr;
    // Order of preference: a moving Glimmet looks at its target or else along its path; a still
    // one that is selected looks at the square under the pointer, then at its target, and failing
    // both towards the viewer.
    if (distance >= RGLOW_MOVED)
    {
        if (eyes.m_LookTarget)
        {
            cRVector t = Translation(*eyes.m_LookTarget);
            dir = {t.x - at.x, t.y - at.y, t.z - at.z};
        }
        else
            dir = moved;
    }
    else if (play && play->m_SelectedSquare == ball.m_Square && hovered && hovered != ball.m_Square)
    {
        cRVector t = hovered->Position();
        // Aims above the middle of the hovered square, half its height plus 0.3 up.
        t.y += hovered->m_Height * 0.5f + 0.3f;
        dir = {t.x - at.x, t.y - at.y, t.z - at.z};
    }
    else if (eyes.m_LookTarget)
    {
        cRVector t = Translation(*eyes.m_LookTarget);
        dir = {t.x - at.x, t.y - at.y, t.z - at.z};
    }
    else
    {
        cRVector look = host.CameraDirection();
        dir = {-look.x, -look.y, -look.z};
    }
    // The faster it moves, the quicker the eyes turn: a step of 0.1 blends by 0.15, and steps of
    // 0.3 or more by 0.35.
    float blend = std::fmin(distance, RGLOW_BLEND_MAX) + RGLOW_BLEND_BASE;
    TurnTowards(eyes.m_Matrix, dir, blend, eyes.m_Mode != 1 || eyes.m_Snap);
    // m_Snap asks for one immediate turn, so it is used up here.
    eyes.m_Snap = 0;
    CheckLookMatrix(eyes.m_Matrix);

    float swell = 1.0f;
    if (eyes.m_PopT > 0.0f)
    {
        eyes.m_PopT += eyes.m_PopRate;
        // One smooth swell and back: 1 at the start, 1.25 when m_PopT is 0.5, and 1 again at the
        // end, so there is no jump when the timer is cleared.
        swell = 1.0f + 0.25f * (0.5f - 0.5f * Rcos(RGLOW_TWO_PI * eyes.m_PopT));
        if (eyes.m_PopT > 1.0f)
            eyes.m_PopT = 0.0f;
    }

    const float pulse[2] = {play ? play->m_Bob.BeatPulse(0) : 1.0f, play ? play->m_Bob.BeatPulse(1) : 1.0f};
    float t = appear * size * swell;
    cRVector x = Axis(eyes.m_Matrix, 0), y = Axis(eyes.m_Matrix, 1), z = Axis(eyes.m_Matrix, 2);
    // Fully open eyes sit 0.2 above the centre, and at m_Open 0 they sink to 0.2 below it, scaled
    // by t.
    float up = (0.2f - (1.0f - eyes.m_Open) * 0.4f) * t;
    float raise = (pulse[0] - 1.0f) * 0.333f + bounce;
    // The same shift goes to both eyes, so the second beat pulse slides the pair sideways without
    // changing the gap between them.
    float shift = size * (pulse[1] - 1.0f) * 0.4f;
    for (int i = 0; i < 2; i++)
    {
        cRSprite* sprite = eyes.m_Sprites[i];
        if (!sprite)
            continue;
        float side = (i == 0 ? -0.25f : 0.25f) * t + shift;
        cRVector p = {at.x + x.x * side + y.x * up + z.x * 0.5f * t,
                      at.y + x.y * side + y.y * up + z.y * 0.5f * t + raise,
                      at.z + x.z * side + y.z * up + z.z * 0.5f * t};
        if (std::fabs(p.z) > RGLOW_DEPTH_LIMIT)
            RShellLog("Eye error\n");
        Place(sprite, p);
        SetSize(sprite, RGLOW_EYE_SIZE * t);
    }

    if (eyes.m_Dizzy > 0)
    {
        // m_Dizzy counts the turns still to go. The eyes spin in opposite directions, and while
        // the host is frozen they hold their angle.
        float angle = RGLOW_TWO_PI * eyes.m_SpinT;
        if (eyes.m_Sprites[0])
            eyes.m_Sprites[0]->m_Angle = angle;
        if (eyes.m_Sprites[1])
            eyes.m_Sprites[1]->m_Angle = -angle;
        if (!host.Frozen())
        {
            eyes.m_SpinT += eyes.m_SpinRate;
            if (eyes.m_SpinT > 1.0f)
            {
                // Subtracting 1 instead of clearing keeps the overshoot, so successive turns join
                // smoothly.
                eyes.m_SpinT -= 1.0f;
                eyes.m_Dizzy--;
            }
        }
    }

    // The timer climbs slowly while the eyes are open. Past 1 they shut and the rate turns
    // negative; below 0 they open and a new wait is drawn. With m_Closed set the cycle goes on,
    // but the shut picture is used at both ends.
    eyes.m_BlinkT += eyes.m_BlinkRate / divisor;
    if (eyes.m_BlinkT > 1.0f)
    {
        eyes.m_BlinkT = 1.0f;
        eyes.m_BlinkRate = RGLOW_BLINK_SHUT;
        SetPicture(eyes.m_Sprites[0], RGLOW_SHUT_EYE_SLOT);
        SetPicture(eyes.m_Sprites[1], RGLOW_SHUT_EYE_SLOT);
    }
    else if (eyes.m_BlinkT < 0.0f)
    {
        eyes.m_BlinkT = 0.0f;
        eyes.m_BlinkRate = NewBlinkRate();
        SetPicture(eyes.m_Sprites[0], eyes.m_Closed ? RGLOW_SHUT_EYE_SLOT : RGLOW_LEFT_EYE_SLOT);
        SetPicture(eyes.m_Sprites[1], eyes.m_Closed ? RGLOW_SHUT_EYE_SLOT : RGLOW_RIGHT_EYE_SLOT);
    }
}

void cRBallGlow::UpdateFeet(const cRVector& at, float size, float bounce)
{
    cRBallFeet& feet = m_Feet;
    cRLevelHost& host = *m_Owner->Level().m_Host;
    int tick = host.TickCounter();
    if (feet.m_LastTick == tick)
        return;
    feet.m_LastTick = tick;
    // Height is left out so that a bounce does not tip the feet; they turn only with movement
    // across the board.
    cRVector moved = {at.x - feet.m_Previous.x, 0.0f, at.z - feet.m_Previous.z};
    feet.m_Previous = at;
    // A Glimmet standing still keeps its last facing, as there is no direction to turn to.
    if (moved.Length() > 0.0f)
        TurnTowards(feet.m_Matrix, moved, RGLOW_FEET_BLEND, false);
    CheckLookMatrix(feet.m_Matrix);
    // Two feet ahead and two behind, one pair each side, round the Glimmet's base.
    static const float kAround[RGLOW_FEET][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    cRVector x = Axis(feet.m_Matrix, 0), z = Axis(feet.m_Matrix, 2);
    float apart = 0.2f * size;
    float lift = bounce * 0.7f;
    for (int i = 0; i < RGLOW_FEET; i++)
    {
        cRSprite* sprite = feet.m_Sprites[i];
        if (!sprite)
            continue;
        float a = kAround[i][0] * apart, b = kAround[i][1] * apart;
        // The offsets run along the feet's own axes, so the four keep their pattern as it turns.
        // At size 1 the first foot is 0.2 to one side and 0.2 ahead, and half a unit below the
        // centre before the lift.
        cRVector p = {at.x + x.x * a + z.x * b, at.y - 0.5f * size + lift, at.z + x.z * a + z.z * b};
        if (std::fabs(p.z) > RGLOW_DEPTH_LIMIT)
            RShellLog("Foot error\n");
        Place(sprite, p);
        SetSize(sprite, RGLOW_FOOT_SIZE * size);
    }
}
