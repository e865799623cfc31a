/*
 * Drives a fixed pool of floating sprites from one per-tick pass. Add claims a free slot, takes a
 * sprite from gSpriteManager and sets it up; Process then moves the hovering kind by two turning
 * angles, while a rising sprite is left to the velocity and life it was given. Slot and sprite
 * pool share the slot's m_Sprite pointer, and its turning null is how a rising slot learns that
 * its sprite is gone. Release ends slots together with their sprites, Reset the slots alone.
 */
#include "scenery/RAmbientSprites.h"

#include "gdx/RSprite.h"
#include "shell/RRandom.h"

#include <cmath>
#include <cstring>

#define RAMBIENT_PI 3.1415927f
#define RAMBIENT_TWO_PI 6.2831855f

cRAmbientSprites::cRAmbientSprites()
{
    memset(m_Slots, 0, sizeof(m_Slots));
    m_TerrainDraw = nullptr;
    m_ViewReference = nullptr;
}

void cRAmbientSprites::Process()
{
    for (cRAmbientSlot& slot : m_Slots)
        UpdateSlot(slot);
}

void cRAmbientSprites::UpdateSlot(cRAmbientSlot& slot)
{
    if (slot.m_Active != 1)
        return;
    if (slot.m_Kind == RAMBIENT_RISE)
    {
        // Nothing is steered here for a rising sparkle; the slot just waits for its pointer to go
        // null and then becomes free for Add.
        if (!slot.m_Sprite)
        {
            slot.m_Active = 0;
            return;
        }
    }
    else if (slot.m_Kind == RAMBIENT_HOVER)
    {
        // The game-speed setting slows the loops with everything else.
        const float factor = gSpriteManager.SpeedFactor();
        // A factor of 2 halves the steps. One subtraction is enough to wrap because a step is a
        // tiny part of a turn, and wrapping keeps the angles small, where floats are precise.
        slot.m_PulsePhase += slot.m_PulseStep / factor;
        slot.m_FirstOrbit += slot.m_FirstOrbitStep / factor;
        slot.m_SecondOrbit += slot.m_SecondOrbitStep / factor;
        if (slot.m_PulsePhase > 1.0f)
            slot.m_PulsePhase -= 1.0f;
        if (slot.m_FirstOrbit > RAMBIENT_TWO_PI)
            slot.m_FirstOrbit -= RAMBIENT_TWO_PI;
        if (slot.m_SecondOrbit > RAMBIENT_TWO_PI)
            slot.m_SecondOrbit -= RAMBIENT_TWO_PI;
        if (cRSprite* sprite = slot.m_Sprite)
        {
            // The absolute sine swells twice per round of the phase: 0 gives size 0.1, 0.25 gives
            // 0.2, 0.5 gives 0.1 again.
            const float size = std::fabs(std::sin(slot.m_PulsePhase * RAMBIENT_TWO_PI)) * 0.1f + 0.1f;
            sprite->m_StartSize = sprite->m_EndSize = size;
            // Two circles of radius 0.3 turn in opposite senses, so the mote strays at most 0.6
            // from its base: both angles at 0 give offsets of 0 in x and 0.6 in z.
            sprite->m_Position.x = (std::sin(slot.m_FirstOrbit) - std::sin(slot.m_SecondOrbit)) * 0.3f + slot.m_Base.x;
            sprite->m_Position.y = slot.m_Base.y;
            sprite->m_Position.z = (std::cos(slot.m_SecondOrbit) + std::cos(slot.m_FirstOrbit)) * 0.3f + slot.m_Base.z;
        }
    }
    if (cRSprite* sprite = slot.m_Sprite)
    {
        // Decided afresh each tick, so once the byte is cleared the next update detaches the
        // sprite again.
        if (m_TerrainDraw && *m_TerrainDraw)
        {
            sprite->m_Flags |= RSPRITE_PARENT;
            sprite->m_ParentMatrix = m_ViewReference;
        }
        else
            sprite->m_Flags &= ~RSPRITE_PARENT;
    }
}

void cRAmbientSprites::Add(int kind, const cRVector& point, bool force)
{
    if (!force && point.Length() > RAMBIENT_RANGE)
        return;
    cRAmbientSlot* slot = nullptr;
    for (cRAmbientSlot& s : m_Slots)
        if (!s.m_Active)
        {
            slot = &s;
            break;
        }
    if (!slot)
        return;

    slot->m_Active = 1;
    slot->m_Kind = kind;
    cRSprite* sprite =
        gSpriteManager.NewSprite(RAMBIENT_LAYER, RAMBIENT_FIRST_SLOT + RShellRandomInt(RAMBIENT_SLOT_CHOICES),
                                 &slot->m_Sprite);
    slot->m_Sprite = sprite;

    // A hovering mote: still, small, a little above the point.
    sprite->m_Flags |= RAMBIENT_HOVER_FLAGS;
    sprite->m_Life = sprite->m_LifeStep = 0.0f;
    sprite->m_Delay = sprite->m_DelayStep = 0.0f;
    sprite->m_Colour.SetWhite();
    sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 0.2f;
    sprite->m_Velocity = {0.0f, 0.0f, 0.0f};
    sprite->m_Gravity = 0.0f;
    sprite->m_Position = {point.x, point.y + 0.4f + RShellRandomFloat(0.6f), point.z};
    sprite->m_PreviousPosition = sprite->m_Position;
    sprite->m_BlendMode = RAMBIENT_BLEND;

    // One pulse in 5.6 to 5.8 seconds and two loops of 18 to 21 seconds a turn.
    slot->m_Base = sprite->m_Position;
    // Random starting angles keep motes made together out of step. The steps count 60 ticks to the
    // second: a period of 5.6 seconds gives 1 / 336 a tick.
    slot->m_PulsePhase = RShellRandomFloat(1.0f);
    slot->m_PulseStep = 1.0f / ((5.6f + RShellRandomFloat(0.2f)) * 60.0f);
    slot->m_FirstOrbit = RShellRandomSigned(RAMBIENT_PI);
    slot->m_FirstOrbitStep = RAMBIENT_TWO_PI / ((18.0f + RShellRandomFloat(3.0f)) * 60.0f);
    slot->m_SecondOrbit = RShellRandomSigned(RAMBIENT_PI);
    slot->m_SecondOrbitStep = RAMBIENT_TWO_PI / ((18.0f + RShellRandomFloat(3.0f)) * 60.0f);

    // A rising sparkle has gone through the hover set-up too, random draws included; what follows
    // overwrites the parts that differ.
    if (kind != RAMBIENT_RISE)
        return;
    // A rising sparkle: shows after up to 12 ticks, drifts up and fades out over its life.
    sprite->m_Flags |= RAMBIENT_RISE_FLAGS;
    sprite->m_LifeStep = 1.0f / RAMBIENT_RISE_TICKS;
    const float wait = RShellRandomFloat(0.2f);
    // A wait of 0 shows it at once.
    sprite->m_DelayStep = wait > 0.0f ? 1.0f / (wait * 60.0f) : 0.0f;
    sprite->m_Colour.SetWhite();
    sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 0.4f;
    sprite->m_Velocity.z = RShellRandomSigned(0.01f);
    sprite->m_Velocity.y = 0.003f + RShellRandomFloat(0.003f);
    sprite->m_Velocity.x = RShellRandomSigned(0.01f);
    sprite->m_Gravity = 0.0f;
    sprite->m_Position = point;
    sprite->m_PreviousPosition = point;
}

void cRAmbientSprites::Release()
{
    for (cRAmbientSlot& slot : m_Slots)
    {
        if (!slot.m_Active)
            continue;
        slot.m_Active = 0;
        if (slot.m_Sprite)
            slot.m_Sprite->Kill(&slot.m_Sprite);
    }
}

void cRAmbientSprites::Reset()
{
    // m_Sprite keeps its old value, and since Release passes over inactive slots it will no longer
    // kill these sprites.
    for (cRAmbientSlot& slot : m_Slots)
        slot.m_Active = 0;
}
