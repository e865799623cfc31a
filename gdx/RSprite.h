#pragma once
// The sprite pool. Every sparkle, glow, eye, foot, star, petal and flat decoration in the
// 3D scene is a cRSprite: a textured quad with its own motion, life, start delay, spin,
// animation and bounce. The pool holds 12,000 of them on eight layers (each view draws
// one layer) and is never allocated from the heap. What a sprite shows is named by a
// reference slot: a texture table entry and a rectangle of it.
//
// Owners: the creator of a sprite passes the address of its own pointer to it; when the
// sprite dies the pool sets that pointer to null, so owners test their pointer instead of
// being called back. When the pool is full NewSprite hands out the dummy sprite, which is
// never drawn; its owner's pointer is cleared at the end of the tick's update, so that
// owner too sees its sprite die. Main thread only.

#include "gdx/GTexture.h"
#include "shell/RMaths.h"

#include <cstdint>

#define RSPRITE_MAX 12000
#define RSPRITE_LAYERS 8
#define RSPRITE_REFERENCE_MAX 500

// Sprite flags.
#define RSPRITE_IN_USE 0x1
#define RSPRITE_BOUNCE 0x4            // bounces at the floor instead of dying there
#define RSPRITE_NEW 0x8               // the next tick leaves life and delay alone
#define RSPRITE_PARENT 0x20           // the position is relative to the parent matrix
#define RSPRITE_VISIBLE 0x40
#define RSPRITE_IMMORTAL 0x100        // does not die when its life ends
#define RSPRITE_WAITING 0x200         // its delay has not passed yet: not drawn
#define RSPRITE_LIT 0x400             // its colour goes through the material
#define RSPRITE_LEVEL 0x800           // belongs to the level being played
#define RSPRITE_FADE 0x1000           // alpha × (1 − life)
#define RSPRITE_ANIMATED 0x2000
#define RSPRITE_NO_DEPTH_TEST 0x4000
#define RSPRITE_CEILING 0x8000        // the floor is a ceiling
#define RSPRITE_BACKWARDS 0x40000
#define RSPRITE_STRETCH 0x80000
#define RSPRITE_SCROLL 0x100000
#define RSPRITE_NO_DEPTH_WRITE 0x200000
#define RSPRITE_FARTHEST 0x400000     // sorted behind everything else
#define RSPRITE_ORBIT 0x800000        // turns about its pivot each tick
#define RSPRITE_LAYER_BIT(layer) (1u << (24 + (layer)))
#define RSPRITE_DEFAULT_FLAGS (RSPRITE_IN_USE | RSPRITE_NEW | RSPRITE_VISIBLE)
#define RSPRITE_DEFAULT_BLEND 17

// One reference slot: a texture and the rectangle of it that sprites and quads show.
class cRSpriteRef
{
public:
    cRTexture* m_Texture;
    float m_UOffset, m_VOffset, m_UScale, m_VScale;
};

class cRSprite
{
public:
    cRSprite** m_OwnerSlot;       // the owner's pointer to this sprite, or null
    int32_t m_OwnerId;            // a tag for KillByOwnerId
    uint32_t m_Flags;
    int32_t m_Layer;
    cRSprite* m_Next;
    cRSprite* m_Previous;
    int32_t m_DepthBucket;        // written by the render pass when it sorts the sprite
    float m_DepthKey;
    int32_t m_ReferenceSlot;
    cRTexture* m_Texture;
    int32_t m_BlendMode;
    cRColour m_Colour;
    cRVector m_PreviousPosition;
    cRVector m_Position;
    cRMatrix m_OrbitMatrix;
    float m_OrbitStep;            // radians per tick about the vertical line through the pivot
    cRVector m_Pivot;
    cRVector m_Velocity;          // units per tick
    float m_StartSize, m_EndSize, m_Size;
    uint8_t m_Bounced;
    float m_BounceVelocity;       // the vertical velocity after the first bounce
    float m_Life, m_LifeStep;     // 0 to 1
    float m_Delay, m_DelayStep;   // not drawn while the delay step is above 0
    float m_Gravity;              // added to the vertical velocity each tick
    float m_Angle, m_Spin;        // the quad's turn in the view plane
    float m_FourthCorner;         // the batch's fourth corner at this fraction of its offset;
                                  // the defaults leave it as the last user wrote it
    float m_Floor;
    float m_DepthOffset;
    float m_ScrollU, m_ScrollV;
    float m_StretchX, m_StretchY;
    float m_UOffset, m_VOffset, m_UScale, m_VScale;
    int32_t m_AnimationSlot;      // the slot the frames count from
    int32_t m_FrameCount;
    int32_t m_Frame;
    int32_t m_FrameStep;          // +1, or −1 backwards
    float m_FrameTimer;
    float m_FrameRate;            // frames per tick
    cRMatrix* m_ParentMatrix;     // someone else's; used with RSPRITE_PARENT

    // The defaults of a new sprite (the fourth-corner factor is left alone).
    void Init();
    // Ends the sprite. p, when given, is a pointer that should point at it; it and the
    // owner's pointer are set to null, with an error when either pointed elsewhere. A
    // sprite in use goes back to the free list; the dummy and free sprites stay put.
    void Kill(cRSprite** p);
    // One tick: life, delay, motion, spin, orbit, animation, floor and size.
    void Process();
    // Shows frame number frame of slot: the entry that many places after the slot's.
    void SetReference(int slot, int frame);
    // Orbits the pivot by step a tick from now on, and turns once by step + extra now.
    void SetRotation(float pivotX, float pivotY, float pivotZ, float step, float extra);
    // Translate(−pivot) × RotY(angle) × Translate(pivot).
    void SetOrbitMatrix(float angle);
};

// What the pool reads of the game each tick; the game fills it in. A missing import reads
// as not paused and factor 1.
struct cSpriteImports
{
    bool (*WorldPaused)();         // the world-paused flag of the game object
    float (*GameSpeedFactor)();    // 1, or the current player's game speed × 2 + 1 while
                                   // the main loop's game-speed flag is set
};

class cSpriteManager
{
public:
    uint8_t m_Status;
    cRSprite m_Sprites[RSPRITE_MAX];
    cRSprite* m_LayerHeads[RSPRITE_LAYERS];
    cRSprite* m_FreeHead;         // singly linked through m_Next: the sprites that died
    // Records from here on were never handed out, so their pages stay unbacked; they are
    // taken in order once no dead sprite is left to take.
    int m_Fresh;
    cRSprite m_Dummy;             // handed out when the pool is full; in no list
    cRSpriteRef m_References[RSPRITE_REFERENCE_MAX];
    cSpriteImports m_Imports;

    // Empty layers and every sprite free, sprite 0 first. Once, before any sprite is made.
    void Init();
    // The sprites not in use: the dead and the never used.
    int FreeCount() const;
    void SetImports(const cSpriteImports& imports);

    // Registers a slot: the texture is found or added with those flags, its frame count is
    // set to 0 and the rectangle stored. Slots past RSPRITE_REFERENCE_MAX are reported and
    // nothing is written.
    void AddReferenceEx(const char* fileName, int slot, uint32_t textureFlags, float uOffset, float vOffset,
                        float uScale, float vScale);
    void AddReference(const char* fileName, int slot, float uOffset, float vOffset, float uScale, float vScale);

    // A sprite from the free list with the defaults, the slot's texture and rectangle, on
    // the layer (second in its list when the list is not empty). The caller stores the
    // result in *ownerSlot (when given) and fills in the rest. The dummy when full.
    cRSprite* NewSprite(int layer, int slot, cRSprite** ownerSlot);
    void KillMarked();            // every sprite of the level being played
    void KillByOwnerId(int id);
    // The tick's update: every sprite of layers 0 to 7 in list order, then the dummy's
    // owner is told that its sprite died.
    void Process();

    // Copies a picture over the held picture of the slot's texture entry and uploads it
    // again. Where a 32-bit picture has alpha 0 a 32-bit background takes over; grey makes
    // each pixel its largest channel. A slot without a held picture, or a picture larger
    // than the held one, is refused with a warning and nothing changes.
    void SetReferenceImage(int slot, const cRTga* picture, const cRTga* background, bool grey);
    cRTexture* GetTexture(int slot);      // null for an empty or unknown slot
    int GetTextureIndex(int slot);        // -1 for an empty or unknown slot
    cRTga* GetImage(int slot);            // the entry's held picture, or null
    void UploadImage(int slot);           // the held picture into the device texture again

    float SpeedFactor() const;
    bool WorldPaused() const;
    const cRSpriteRef* Reference(int slot) const;   // null outside 0 to 499
    // Tells the dummy's owner, if it still holds the dummy, that its sprite died.
    void ReleaseDummy();

private:
    // The record as the free list holds it: the defaults, not in use, in no list.
    static void MakeFree(cRSprite& sprite);
};

extern cSpriteManager gSpriteManager;
