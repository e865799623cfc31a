/*
 * Keeps a fixed pool of billboard records in use without moving them: a record is linked into one
 * layer's doubly linked list while it lives and into a singly linked free list once it has died.
 * NewSprite takes a record, links it and copies the texture and rectangle of its reference slot;
 * the manager's Process then steps the sprites layer by layer, and a sprite that ends its life or
 * meets its floor unlinks itself through Kill. Both lists use m_Next, so a walk that may kill must
 * read the next sprite first. Slots should be registered before sprites use them, because the
 * values are copied at creation.
 */
#include "gdx/RSprite.h"

#include "gdx/G0.h"
#include "shell/RLog.h"

#include <cstring>

// Static storage starts zeroed, so m_Fresh already reads 0 when Init first runs and no record is
// touched there.
cSpriteManager gSpriteManager;

// --- the sprite ---------------------------------------------------------------------------

void cRSprite::Init()
{
    m_OwnerSlot = nullptr;
    m_OwnerId = -1;
    m_Flags = RSPRITE_DEFAULT_FLAGS;
    m_BlendMode = RSPRITE_DEFAULT_BLEND;
    m_Colour.SetWhite();
    m_Velocity = {0.0f, 0.0f, 0.0f};
    m_StartSize = m_EndSize = m_Size = 0.0f;
    m_Bounced = 0;
    m_Life = m_LifeStep = 0.0f;
    m_Delay = m_DelayStep = 0.0f;
    m_Gravity = -0.013f;
    m_Angle = m_Spin = 0.0f;
    m_Floor = -1000.0f;
    m_DepthOffset = 0.0f;
    m_ScrollU = m_ScrollV = 0.0f;
    m_StretchX = m_StretchY = 0.0f;
    m_Frame = 0;
    m_FrameStep = 1;
    m_FrameTimer = 0.0f;
    m_FrameRate = 0.0f;
}

void cRSprite::Kill(cRSprite** p)
{
    // A mismatch is only reported: the pointers are still cleared and the sprite still dies. The
    // owner's slot is dereferenced here, so its storage must outlive the sprite.
    if (p && *p != this)
        RShellError("Sprite Kill Orig Sprite Wrong");
    if (m_OwnerSlot && *m_OwnerSlot != this)
        RShellError("Sprite Kill Owner Sprite Wrong");
    if (m_OwnerSlot)
        *m_OwnerSlot = nullptr;
    if (p)
        *p = nullptr;
    // A dead sprite has no owner: a stray kill of the free record must not clear the
    // pointer of whatever its old owner holds now.
    m_OwnerSlot = nullptr;

    cSpriteManager& pool = gSpriteManager;
    // This check makes a second kill harmless to the lists; linking a free record in again would
    // make the free list loop.
    if (!(m_Flags & RSPRITE_IN_USE) || this == &pool.m_Dummy)
        return;
    m_Flags &= ~RSPRITE_IN_USE;
    // A sprite without a predecessor is the head of its layer, so the layer's head pointer moves
    // on instead.
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else
        pool.m_LayerHeads[m_Layer] = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    // From here m_Next leads into the free list and no longer to the layer neighbour.
    m_Next = pool.m_FreeHead;
    pool.m_FreeHead = this;
}

void cRSprite::SetOrbitMatrix(float angle)
{
    // With pivot (1, 0, 0), c = 0 and s = 1 the last row becomes (1, 0, 1); the pivot itself turns
    // to (0, 0, -1) and lands on (1, 0, 0) again, as it must. Heights do not change, so the
    // pivot's y has no effect.
    float c = Rcos(angle), s = Rsin(angle);
    const cRVector& p = m_Pivot;
    // (v − p) × RotY + p: RotY's rows are (c, 0, −s), (0, 1, 0), (s, 0, c).
    m_OrbitMatrix.SetValues(c, 0.0f, -s, 0.0f,
                            0.0f, 1.0f, 0.0f, 0.0f,
                            s, 0.0f, c, 0.0f,
                            p.x - (p.x * c + p.z * s), 0.0f, p.z - (p.z * c - p.x * s), 1.0f);
}

void cRSprite::SetRotation(float pivotX, float pivotY, float pivotZ, float step, float extra)
{
    m_Pivot = {pivotX, pivotY, pivotZ};
    m_OrbitStep = step;
    // The first turn acts on the position at once, so the position must be set before this call.
    // Process later rebuilds the matrix from the step alone, which drops extra.
    SetOrbitMatrix(step + extra);
    m_Flags |= RSPRITE_ORBIT;
    m_Position.Transform(m_OrbitMatrix);
}

void cRSprite::SetReference(int slot, int frame)
{
    const cRSpriteRef* reference = gSpriteManager.Reference(slot);
    if (!reference)
        return;
    m_ReferenceSlot = slot;
    m_Texture = reference->m_Texture;
    if (m_Texture)
    {
        // Frames are the entries after the slot's; a frame past the table keeps the first.
        int index = m_Texture->m_Index + frame;
        // The index is bounded by the whole table, not by the slot's own frame count, so a frame
        // too high but inside the table shows an unrelated entry.
        if (index >= 0 && index < TextureList.m_Count)
            m_Texture = &TextureList.m_Entries[index];
    }
    m_UOffset = reference->m_UOffset;
    m_VOffset = reference->m_VOffset;
    m_UScale = reference->m_UScale;
    m_VScale = reference->m_VScale;
}

void cRSprite::Process()
{
    cSpriteManager& pool = gSpriteManager;
    // A paused level sprite skips the whole tick, life included, and keeps RSPRITE_NEW for its
    // first running tick.
    if ((m_Flags & RSPRITE_LEVEL) && pool.WorldPaused())
        return;
    float factor = pool.SpeedFactor();

    if (!(m_Flags & RSPRITE_NEW))
    {
        m_Life += m_LifeStep;
        // An immortal sprite with a positive life step is held at 1 and leaves here on later ticks
        // too, so it stops moving, spinning and animating. With a step of 0 the life never ends
        // and the motion goes on.
        if (m_Life > 1.0f || m_Life < 0.0f)
        {
            m_Life = 1.0f;
            if (!(m_Flags & RSPRITE_IMMORTAL))
                Kill(nullptr);
            return;
        }
        if (m_DelayStep != 0.0f)
        {
            m_Delay += m_DelayStep / factor;
            if (m_Delay > 1.0f)
                m_DelayStep = 0.0f;
        }
    }
    m_Flags &= ~RSPRITE_NEW;
    m_PreviousPosition = m_Position;

    // The move uses the velocity from before this tick's gravity, which the bounce below relies
    // on. The factor divides the move: a velocity of 0.4 at factor 2 moves 0.2. Gravity is added
    // undivided.
    m_Position = m_Position.Vector3Add(m_Velocity.Divided(factor));
    m_Velocity.y += m_Gravity;
    m_Angle += m_Spin / factor;

    if (m_Flags & RSPRITE_ORBIT)
    {
        SetOrbitMatrix(m_OrbitStep / factor);
        m_Position.Transform(m_OrbitMatrix);
    }

    // A delay that ran out above has set its step to 0, so the sprite shows from this same tick.
    // Waiting hides a sprite but does not stop its motion or life.
    if (m_DelayStep > 0.0f)
        m_Flags |= RSPRITE_WAITING;
    else
        m_Flags &= ~RSPRITE_WAITING;

    if (m_Flags & RSPRITE_ANIMATED)
    {
        m_FrameTimer += m_FrameRate;
        // At most one frame passes in a tick, and the remainder is kept. At a rate of 0.25 the
        // timer reaches 1.0 on the fourth tick, which is not enough, and changes frame on the
        // fifth, leaving 0.25.
        if (m_FrameTimer > 1.0f)
        {
            m_Frame += m_FrameStep;
            m_FrameTimer -= 1.0f;
        }
        // With 4 frames, 4 wraps to 0 and -1 wraps to 3. A count of 0 stays on frame 0.
        if (m_Frame >= m_FrameCount)
            m_Frame = 0;
        else if (m_Frame < 0)
            m_Frame = m_FrameCount > 0 ? m_FrameCount - 1 : 0;
        SetReference(m_AnimationSlot, m_Frame);
    }

    bool reacts = (m_Flags & RSPRITE_CEILING) ? m_Position.y > m_Floor : m_Position.y < m_Floor;
    if (reacts)
    {
        if (!(m_Flags & RSPRITE_BOUNCE))
        {
            Kill(nullptr);
            return;
        }
        // Subtracting gravity gives back the velocity used for this tick's move. At factor 1 a
        // fall of -0.2 is undone and the sprite leaves at +0.2. Later bounces reuse that first
        // speed, so they do not die down.
        float move = m_Velocity.y - m_Gravity;
        m_Position.y -= move;
        if (!m_Bounced)
        {
            m_Velocity.y = -move;
            m_BounceVelocity = -move;
            m_Bounced = 1;
        }
        else
            m_Velocity.y = m_BounceVelocity;
    }

    m_Size = (1.0f - m_Life) * m_StartSize + m_Life * m_EndSize;
}

// --- the pool -----------------------------------------------------------------------------

void cSpriteManager::Init()
{
    // References and imports are kept. Owners' pointers are not cleared by this reset, so sprites
    // still held would leave them pointing at free records.
    m_Status = 0;
    for (cRSprite*& head : m_LayerHeads)
        head = nullptr;
    // Every record is fresh again; those handed out before are made free records now, the
    // rest were never written.
    for (int i = 0; i < m_Fresh; i++)
        MakeFree(m_Sprites[i]);
    m_FreeHead = nullptr;
    m_Fresh = 0;
    m_Dummy.m_OwnerSlot = nullptr;
    m_Dummy.m_Flags &= ~RSPRITE_IN_USE;
    m_Dummy.m_Next = m_Dummy.m_Previous = nullptr;
}

void cSpriteManager::MakeFree(cRSprite& sprite)
{
    sprite.Init();
    // Free records are not in use, whatever the defaults say; a new sprite gets the
    // defaults again. Sprites that never meet a creator who sets the fourth corner draw
    // whole quads.
    sprite.m_Flags &= ~RSPRITE_IN_USE;
    sprite.m_FourthCorner = 1.0f;
    sprite.m_Previous = sprite.m_Next = nullptr;
}

int cSpriteManager::FreeCount() const
{
    // With 100 records handed out and 30 of them dead this gives 11,900 + 30 = 11,930. The dead
    // are counted by walking their list.
    int count = RSPRITE_MAX - m_Fresh;
    for (const cRSprite* sprite = m_FreeHead; sprite; sprite = sprite->m_Next)
        count++;
    return count;
}

void cSpriteManager::SetImports(const cSpriteImports& imports)
{
    m_Imports = imports;
}

float cSpriteManager::SpeedFactor() const
{
    // Callers divide by this result, so an import must not return 0.
    return m_Imports.GameSpeedFactor ? m_Imports.GameSpeedFactor() : 1.0f;
}

bool cSpriteManager::WorldPaused() const
{
    return m_Imports.WorldPaused && m_Imports.WorldPaused();
}

const cRSpriteRef* cSpriteManager::Reference(int slot) const
{
    if (slot < 0 || slot >= RSPRITE_REFERENCE_MAX)
        return nullptr;
    return &m_References[slot];
}

void cSpriteManager::AddReferenceEx(const char* fileName, int slot, uint32_t textureFlags, float uOffset,
                                    float vOffset, float uScale, float vScale)
{
    if (slot < 0 || slot >= RSPRITE_REFERENCE_MAX)
    {
        RShellError("Too many Sprite References - Increase RSPRITE_REFERENCE_MAX(%i) in RSprite",
                    RSPRITE_REFERENCE_MAX);
        return;
    }
    cRSpriteRef& reference = m_References[slot];
    // Registering a slot again does not reach plain sprites already made from it, while animated
    // ones read the slot anew each time they are processed.
    reference.m_Texture = TextureList.Add(fileName, nullptr, textureFlags);
    if (reference.m_Texture)
        reference.m_Texture->m_FrameCount = 0;
    reference.m_UOffset = uOffset;
    reference.m_VOffset = vOffset;
    reference.m_UScale = uScale;
    reference.m_VScale = vScale;
}

void cSpriteManager::AddReference(const char* fileName, int slot, float uOffset, float vOffset, float uScale,
                                  float vScale)
{
    AddReferenceEx(fileName, slot, 0, uOffset, vOffset, uScale, vScale);
}

void cSpriteManager::ReleaseDummy()
{
    // The owner may have stored another sprite in its pointer since, and that one must not be
    // cleared.
    if (m_Dummy.m_OwnerSlot && *m_Dummy.m_OwnerSlot == &m_Dummy)
        *m_Dummy.m_OwnerSlot = nullptr;
    m_Dummy.m_OwnerSlot = nullptr;
}

cRSprite* cSpriteManager::NewSprite(int layer, int slot, cRSprite** ownerSlot)
{
    bool room = m_FreeHead || m_Fresh < RSPRITE_MAX;
    if (!room || layer < 0 || layer >= RSPRITE_LAYERS)
    {
        if (room)
            RShellError("Sprite layer %i does not exist", layer);
        // The dummy has one owner at a time: the one it served before sees its sprite die.
        ReleaseDummy();
        m_Dummy.m_OwnerSlot = ownerSlot;
        return &m_Dummy;
    }
    // The dead first, newest first, then the fresh records in order: the order a free list
    // of every record from sprite 0 on gives.
    cRSprite* sprite = m_FreeHead;
    if (sprite)
        m_FreeHead = sprite->m_Next;
    else
    {
        sprite = &m_Sprites[m_Fresh++];
        MakeFree(*sprite);
    }
    cRSprite*& head = m_LayerHeads[layer];
    if (!head)
    {
        sprite->m_Previous = sprite->m_Next = nullptr;
        head = sprite;
    }
    else
    {
        // The head stays in place and the newcomer goes right behind it: A, B becomes A, C, B and
        // then A, D, C, B.
        sprite->m_Previous = head;
        sprite->m_Next = head->m_Next;
        if (head->m_Next)
            head->m_Next->m_Previous = sprite;
        head->m_Next = sprite;
    }

    sprite->m_Layer = layer;
    // Init leaves links, layer and texture fields alone, so it can follow the linking. It does
    // overwrite the flags and the owner's slot, so those are set after it.
    sprite->Init();
    sprite->m_Flags |= RSPRITE_LAYER_BIT(layer);
    const cRSpriteRef* reference = Reference(slot);
    sprite->m_ReferenceSlot = slot;
    sprite->m_AnimationSlot = slot;
    // An unknown slot still yields a live sprite, with no texture and an empty rectangle.
    sprite->m_Texture = reference ? reference->m_Texture : nullptr;
    sprite->m_UOffset = reference ? reference->m_UOffset : 0.0f;
    sprite->m_VOffset = reference ? reference->m_VOffset : 0.0f;
    sprite->m_UScale = reference ? reference->m_UScale : 0.0f;
    sprite->m_VScale = reference ? reference->m_VScale : 0.0f;
    // The count is copied now; a later change to the texture entry does not reach this sprite.
    sprite->m_FrameCount = sprite->m_Texture ? sprite->m_Texture->m_FrameCount : 0;
    if (sprite->m_Texture && (sprite->m_Texture->m_Flags & RTEXTURE_ANIMATED))
    {
        sprite->m_Flags |= RSPRITE_ANIMATED;
        sprite->m_FrameRate = sprite->m_Texture->m_FrameRate;
        if (sprite->m_Texture->m_Flags & RTEXTURE_BACKWARDS)
        {
            sprite->m_Flags |= RSPRITE_BACKWARDS;
            sprite->m_FrameStep = -1;
        }
    }
    sprite->m_OwnerSlot = ownerSlot;
    return sprite;
}

void cSpriteManager::KillMarked()
{
    for (cRSprite* head : m_LayerHeads)
        for (cRSprite* sprite = head; sprite;)
        {
            // Kill reuses m_Next, so reading it afterwards would carry the walk into the free
            // list.
            cRSprite* next = sprite->m_Next;
            if (sprite->m_Flags & RSPRITE_LEVEL)
                sprite->Kill(nullptr);
            sprite = next;
        }
    if (m_Dummy.m_Flags & RSPRITE_LEVEL)
        ReleaseDummy();
}

void cSpriteManager::KillByOwnerId(int id)
{
    // Init gives sprites the tag -1, so an id of -1 matches those that were never tagged.
    for (cRSprite* head : m_LayerHeads)
        for (cRSprite* sprite = head; sprite;)
        {
            cRSprite* next = sprite->m_Next;
            if (sprite->m_OwnerId == id)
                sprite->Kill(nullptr);
            sprite = next;
        }
    if (m_Dummy.m_OwnerId == id)
        ReleaseDummy();
}

void cSpriteManager::Process()
{
    for (int layer = 0; layer < RSPRITE_LAYERS; layer++)
        for (cRSprite* sprite = m_LayerHeads[layer]; sprite;)
        {
            cRSprite* next = sprite->m_Next;
            sprite->Process();
            sprite = next;
        }
    // Done after the layers, so an owner handed the dummy during the tick can write to it until
    // here.
    ReleaseDummy();
}

cRTexture* cSpriteManager::GetTexture(int slot)
{
    const cRSpriteRef* reference = Reference(slot);
    return reference ? reference->m_Texture : nullptr;
}

int cSpriteManager::GetTextureIndex(int slot)
{
    cRTexture* texture = GetTexture(slot);
    return texture ? texture->m_Index : -1;
}

cRTga* cSpriteManager::GetImage(int slot)
{
    cRTexture* texture = GetTexture(slot);
    return texture ? texture->m_Image : nullptr;
}

void cSpriteManager::UploadImage(int slot)
{
    const int index = GetTextureIndex(slot);
    if (index >= 0)
        GDX.UploadTextureImage(index);
}

void cSpriteManager::SetReferenceImage(int slot, const cRTga* picture, const cRTga* background, bool grey)
{
    cRTexture* entry = GetTexture(slot);
    cRTga* held = entry ? entry->m_Image : nullptr;
    if (!held)
    {
        RShellWarning("Sprite reference %i holds no picture", slot);
        return;
    }
    // The held block is only as large as its own picture.
    if (picture->Size() > held->Size())
    {
        RShellWarning("Picture of %u bytes does not fit sprite reference %i (%u bytes)", picture->Size(), slot,
                      held->Size());
        return;
    }
    // The copy brings the header along, so the size and depth read below are those of the new
    // picture. Later edits work on the held copy and leave the caller's picture alone.
    memcpy(held, picture, picture->Size());

    int width = held->Width(), height = held->Height();
    int bytes = held->Bits() / 8;
    uint8_t* pixels = held->Pixels();
    if (background && held->Bits() == 32 && background->Bits() == 32)
    {
        // Pixel positions both pictures have.
        int w = background->Width() < width ? background->Width() : width;
        int h = background->Height() < height ? background->Height() : height;
        const uint8_t* under = background->Pixels();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                // Each picture is indexed by its own width. In a picture 64 wide, x = 5 and y = 2
                // starts at byte (128 + 5) × 4 = 532.
                uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                if (p[3] == 0)
                    memcpy(p, under + (static_cast<size_t>(y) * background->Width() + x) * 4, 4);
            }
    }
    // Runs after the background is filled in, so those pixels turn grey too. A pixel of 40, 200,
    // 90 becomes 200 in all three; a fourth byte keeps its alpha.
    if (grey)
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; i++)
        {
            uint8_t* p = pixels + i * bytes;
            uint8_t m = p[0] > p[1] ? p[0] : p[1];
            m = p[2] > m ? p[2] : m;
            p[0] = p[1] = p[2] = m;
        }
    GDX.UploadTextureImage(entry->m_Index);
}
