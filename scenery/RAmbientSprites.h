#pragma once
// The motes that hang over the scenery: hovering motes (kind 0) placed beside the plants
// when a level's scenery is made, each circling a point just above its plant for ever, and
// rising sparkles (kind 1) thrown up in bursts when the scenery changes, each rising
// slowly and fading out over three seconds. Each mote is a sprite of the sprite pool; the
// pool here keeps one slot per mote with what its per-tick update needs. One fixed member
// of the game, linked into the node list at start-up. Main thread only.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRSprite;

#define RAMBIENT_SLOTS 1000
#define RAMBIENT_RANGE 20.0f          // motes farther from the centre are not made unless forced
#define RAMBIENT_LAYER 1
#define RAMBIENT_FIRST_SLOT 281       // five sprite slots from here show motes
#define RAMBIENT_SLOT_CHOICES 5
#define RAMBIENT_BLEND 10             // added onto the picture by their alpha
#define RAMBIENT_HOVER_FLAGS 0x200800u   // no depth write, belongs to the level
#define RAMBIENT_RISE_FLAGS 0x201800u    // the same, fading out over its life
#define RAMBIENT_RISE_TICKS 180

#define RAMBIENT_HOVER 0
#define RAMBIENT_RISE 1

struct cRAmbientSlot
{
    int32_t m_Active;
    int32_t m_Kind;              // RAMBIENT_HOVER or RAMBIENT_RISE
    cRSprite* m_Sprite;          // the owner slot of the sprite: null once it died
    cRVector m_Base;             // the point a hovering mote circles
    float m_PulsePhase, m_PulseStep;
    float m_FirstOrbit, m_FirstOrbitStep;
    float m_SecondOrbit, m_SecondOrbitStep;
};

class cRAmbientSprites : public cRBod
{
public:
    cRAmbientSprites();

    // Every slot's update, in order.
    void Process() override;
    // One slot's tick: a hovering mote circles its base point and pulses; a rising one's
    // slot is freed once its sprite died.
    void UpdateSlot(cRAmbientSlot& slot);

    // One mote of the kind at the point, in the first free slot; nothing when the pool is
    // full or, unless forced, the point lies more than RAMBIENT_RANGE from the centre.
    void Add(int kind, const cRVector& point, bool force);
    // Frees every slot in use and kills the sprites still alive.
    void Release();
    // Frees every slot; the sprites are left alone.
    void Reset();

    cRAmbientSlot m_Slots[RAMBIENT_SLOTS];
    // While the byte is set the motes are drawn relative to the view reference; no part of
    // the game sets it yet, and null reads as clear.
    const uint8_t* m_TerrainDraw;
    cRMatrix* m_ViewReference;
};
