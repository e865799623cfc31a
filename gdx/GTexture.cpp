/*
 * Registers textures by file name and turns their picture files into Direct3D textures, which are
 * then bound for drawing. TextureList holds the entries and m_TextureSlots the device objects; one
 * index serves both, so an entry needs a slot before it can load. LoadAllTextures makes the slots
 * once the list is filled, and LoadTextureEntry then reads, treats and uploads one picture,
 * skipping work when nothing it depends on has changed. Around a device reset, ReleaseAllTextures
 * must run before and ReloadAllTextures after. Code that replaces a slot's texture also clears
 * m_CurrentTexture if it names that entry, or SetTexture would take the old binding as current.
 */
#include "gdx/GTexture.h"

#include "gdx/G0.h"
#include "gdx/GPictures.h"

#include "gdx/RSprite.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RPictureReaders.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

cRTextureList TextureList;

// Adds up the characters as a quick first test for equal names. Order does not count, "ab" and
// "ba" both give 195, so an equal sum still needs the string comparison. The cast gives the same
// sum whether plain char is signed or not.
static int32_t NameSum(const char* name)
{
    int32_t sum = 0;
    for (const char* c = name; *c; c++)
        sum += static_cast<signed char>(*c);
    return sum;
}

// Empties the list by resetting the count; old entries are not wiped here, as Add clears each one
// when it hands it out. The limit is forced into 0 to GDX_TEXTURE_MAX, so -5 becomes 0.
void cRTextureList::Init(int limit)
{
    m_Count = 0;
    m_Limit = limit < 0 ? 0 : limit > GDX_TEXTURE_MAX ? GDX_TEXTURE_MAX : limit;
}

// Returns the entry for a file name, shared with earlier callers unless RTEXTURE_OWN asks for a
// separate one. The result is null when the list is full, so callers must check it.
cRTexture* cRTextureList::Add(const char* fileName, cRTga* picture, uint32_t flags)
{
    int32_t sum = NameSum(fileName);
    if (!(flags & RTEXTURE_OWN))
    {
        for (int i = 0; i < m_Count; i++)
        {
            cRTexture& entry = m_Entries[i];
            // The integer comparison comes first so that the string comparison runs only for
            // entries with an equal sum.
            if (entry.m_NameSum == sum && RShellStartsWithNoCase(entry.m_FileName, fileName))
            {
                // A shared entry collects the flags of its callers; the picture passed in is not
                // used on this path.
                entry.m_Flags |= flags;
                return &entry;
            }
        }
    }
    if (m_Count >= m_Limit)
    {
        RShellError("Too many Texture References - Increase TextureList.Init(MAX) in g0 (GDX_TEXTURE_MAX %i)",
                    GDX_TEXTURE_MAX);
        return nullptr;
    }
    cRTexture& entry = m_Entries[m_Count];
    memset(&entry, 0, sizeof entry);
    Rstrlcpy(entry.m_FileName, sizeof entry.m_FileName, fileName);
    entry.m_NameSum = sum;
    // The position doubles as the index into m_TextureSlots, so entries must not be moved within
    // the list.
    entry.m_Index = m_Count;
    entry.m_Flags = flags | RTEXTURE_REGISTERED;
    entry.m_Image = picture;
    entry.m_MipLevels = 1;
    // Together with the zeroed m_Loaded, these start values keep the first load from being skipped
    // as unchanged.
    entry.m_LastAmount = -1.0f;
    for (double& hue : entry.m_LastHue)
        hue = -1.0;
    m_Count++;
    return &entry;
}

// Finds the last match of the pattern in each name, where '*' stands for exactly one character,
// and loads the texture under the changed name. With pattern "a*.tga" and replacement "b2.tga",
// "skin_a1.tga" matches at 5 and becomes "skin_b2.tga". Entries without a match are left alone, as
// are all entries when the pattern is empty.
void cRTextureList::ReplaceInNames(const char* pattern, const char* replacement)
{
    int patternLength = static_cast<int>(strlen(pattern));
    int replacementLength = static_cast<int>(strlen(replacement));
    for (int i = 0; i < m_Count; i++)
    {
        char* name = m_Entries[i].m_FileName;
        int length = static_cast<int>(strnlen(name, GDX_TEXTURE_NAME - 1));
        if (length == 0 || patternLength == 0 || patternLength > length)
            continue;
        int at = -1;
        // Searching from the end makes the last match win, so a folder name earlier in the path
        // that also matches is left untouched.
        for (int p = length - patternLength; p >= 0 && at < 0; p--)
        {
            int k = 0;
            while (k < patternLength && (pattern[k] == '*' || pattern[k] == name[p + k]))
                k++;
            if (k == patternLength)
                at = p;
        }
        if (at < 0)
            continue;
        // Written over the name in place, never past its buffer; a longer name ends anew.
        int end = at + replacementLength;
        if (end > GDX_TEXTURE_NAME - 1)
            end = GDX_TEXTURE_NAME - 1;
        memcpy(name + at, replacement, end - at);
        // The text is overwritten, not inserted: when the replacement ends inside the old name,
        // the rest of that name and its terminator stay. Only a replacement that runs past the old
        // end needs a new terminator.
        if (end > length)
            name[end] = 0;
        name[GDX_TEXTURE_NAME - 1] = 0;
        // The name passed is the entry's own buffer, which LoadTexture recognises and does not
        // copy onto itself.
        GDX.LoadTexture(i, name, false);
    }
}

// --- loading ------------------------------------------------------------------------------

namespace
{
    enum eKind { KIND_TGA, KIND_JPEG, KIND_PNG, KIND_BMP };

    // Judges by the last three characters, ignoring case and without asking for a dot. Anything
    // unrecognised counts as TGA, so its contents must still pass RShellCheckTga before use.
    eKind KindOf(const char* name)
    {
        size_t length = strlen(name);
        const char* ending = length >= 3 ? name + length - 3 : name;
        if (strcasecmp(ending, "jpg") == 0)
            return KIND_JPEG;
        if (strcasecmp(ending, "png") == 0)
            return KIND_PNG;
        if (strcasecmp(ending, "bmp") == 0)
            return KIND_BMP;
        return KIND_TGA;
    }

    // The colour amount the current player's settings give the entry's colour row.
    float ColourAmount(const cRTexture& entry)
    {
        cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
        if (!player)
            return 1.0f;
        // Row 0 or below scales by the upgrade level. The bound on the row is tested before the
        // array is read, so a row above RPLAYER_UPGRADES falls through to the plain type factor.
        int row = entry.m_ColourRow;
        if (row <= 0)
            return player->m_TypeFactor * player->m_UpgradeLevel;
        // Colour rows 1 to 8 are the player's upgrade values 0 to 7.
        if (row <= RPLAYER_UPGRADES && player->m_UpgradeValues[row - 1] == 0.5f)
            return player->m_TypeFactor * player->m_ProgressFactor;
        return player->m_TypeFactor;
    }

    // Picks the three level values for a picture. Without RTEXTURE_LEVELS the defaults 0.1, 1.3
    // and 0 apply; with it, RTEXTURE_FAINT wins over RTEXTURE_NOISY, and neither gives 0, 1, 0, a
    // case in which the loader leaves out the levels step.
    void LevelValues(uint32_t flags, float levels[3])
    {
        levels[0] = 0.1f, levels[1] = 1.3f, levels[2] = 0.0f;
        if (!(flags & RTEXTURE_LEVELS))
            return;
        if (flags & RTEXTURE_FAINT)
            levels[0] = 1.0f / 255.0f, levels[1] = 1.0f, levels[2] = 0.0f;
        else if (flags & RTEXTURE_NOISY)
            levels[0] = 0.0f, levels[1] = 1.2f, levels[2] = 0.2f;
        else
            levels[0] = 0.0f, levels[1] = 1.0f, levels[2] = 0.0f;
    }

    // A JPEG decoded into a 32-bit picture stored bottom row first, as TGA pictures are.
    cRTga* JpegToTga(const void* data, uint32_t length, const char* name)
    {
        int width, height;
        unsigned char* rows = RShellDecodeJpeg(data, length, name, &width, &height);
        if (!rows)
            return nullptr;
        cRTga* picture = RShellNewTga(width, height, 32);
        if (picture)
            for (int y = 0; y < height; y++)
            {
                // The decoder's rows run top first with red, green, blue, while the picture wants
                // bottom first with blue, green, red, alpha. In a picture 4 rows high, row 0 is
                // written to row 3.
                const unsigned char* in = rows + size_t(y) * width * 3;
                uint8_t* out = picture->Pixels() + size_t(height - 1 - y) * width * 4;
                for (int x = 0; x < width; x++, in += 3, out += 4)
                {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = 255;
                }
            }
        free(rows);
        return picture;
    }

    // The picture an entry holds in memory, read from its file: TGA and BMP files only,
    // checked, so the picture's header can be trusted.
    cRTga* LoadHeldPicture(const char* name, eKind kind)
    {
        if (kind == KIND_TGA)
            return RShellLoadTga(name);
        if (kind == KIND_BMP)
            return RShellLoadBmp(name);
        RShellWarning("Texture %s cannot be held in memory: only TGA and BMP pictures are", name);
        return nullptr;
    }
}

// Gives an entry a file name and loads it. Without force, an unchanged entry keeps its present
// texture; force empties the remembered name so that the comparison in LoadTextureEntry fails.
bool cGDX::LoadTexture(int index, const char* fileName, bool force)
{
    if (!fileName || !fileName[0] || index < 0 || index >= TextureList.m_Count)
        return false;
    cRTexture& entry = TextureList.m_Entries[index];
    // Callers may pass the entry's own name buffer, and copying a string onto itself must be
    // avoided.
    if (fileName != entry.m_FileName)
        Rstrlcpy(entry.m_FileName, sizeof entry.m_FileName, fileName);
    if (force)
        entry.m_LastName[0] = 0;
    return LoadTextureEntry(index);
}

// Loads one entry in stages: skip test, release of the old texture, reading, treatment in memory,
// creation on the device, then stage states and recorded size. A true result does not prove that
// the file was usable, because a failed creation falls back to the debug texture and still returns
// true.
bool cGDX::LoadTextureEntry(int index)
{
    cRTexture& entry = TextureList.m_Entries[index];
    if (entry.m_Flags & RTEXTURE_NO_LOAD)
        return false;
    // Slots are counted when LoadAllTextures runs, so an entry added later has none until it runs
    // again.
    if (!m_TextureSlots || index >= m_TextureSlotCount)
    {
        RShellError("Texture %s was registered after the textures were loaded", entry.m_FileName);
        return false;
    }
    const char* name = entry.m_FileName;
    eKind kind = KindOf(name);

    float amount = 1.0f;
    double hue[3] = {0.0, 0.0, 0.0};
    if (kind == KIND_TGA && (entry.m_Flags & RTEXTURE_COLOUR))
        amount = ColourAmount(entry);
    if (kind == KIND_TGA && (entry.m_Flags & RTEXTURE_HUE))
        memcpy(hue, entry.m_Hue, sizeof hue);
    float levels[3];
    LevelValues(entry.m_Flags, levels);

    // Everything that shapes the pixels is compared with the last load: name, colour amount, hue
    // and levels. Dynamic entries are left out of the test and load every time.
    if (!(entry.m_Flags & RTEXTURE_DYNAMIC) && strcasecmp(name, entry.m_LastName) == 0 && amount == entry.m_LastAmount &&
        memcmp(hue, entry.m_LastHue, sizeof hue) == 0 && memcmp(levels, entry.m_LastLevels, sizeof levels) == 0 &&
        entry.m_Loaded == 255)
    {
        RShellLog("Texture Load Skipped due to no changes %s\n", name);
        return true;
    }

    cD3DTexture*& slot = m_TextureSlots[index];
    if (slot)
    {
        if (slot->Release() != 0)
            RShellLog("Texture Relase failed %s", name);
        slot = nullptr;
        // The next texture may be bound under the same entry, and SetTexture would skip it if this
        // entry still counted as current.
        if (m_CurrentTexture == &entry)
            m_CurrentTexture = nullptr;
    }

    // A missing file leaves the debug texture in the slot, so drawing with the entry still has
    // something to bind, while false tells the caller.
    if (!RShellFileExists(name, (entry.m_Flags & RTEXTURE_DISK) != 0))
    {
        RShellWarning("Texture File Missing using Debug.tga (%s)", name);
        DXCreateTextureFromFile(m_Device, GDX_DEBUG_TEXTURE, &slot);
        return false;
    }

    // Only held entries keep a picture in memory. One that is already there is used in place of
    // reading the file.
    if (!(entry.m_Flags & RTEXTURE_HELD))
        entry.m_Image = nullptr;
    else if (!entry.m_Image)
        entry.m_Image = LoadHeldPicture(name, kind);

    uint32_t length = 0;
    // A disk entry is the working folder's file: an archive entry of the name never
    // stands in for it.
    void* file = entry.m_Image                       ? nullptr
                 : (entry.m_Flags & RTEXTURE_DISK) ? RShellLoadDiskFileAlloc(name, &length)
                                                     : RShellLoadFileAlloc(name, &length);
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    if (!entry.m_Image && !file)
    {
        RShellWarning("Texture File Missing using Debug.tga (%s)", name);
        DXCreateTextureFromFile(m_Device, GDX_DEBUG_TEXTURE, &slot);
        return false;
    }

    // The picture's depth and the colour key: opaque black for pictures without alpha,
    // transparent white for 32-bit ones.
    int depth = 32;
    // The depth comes from the raw header: byte 28 of a BMP, byte 16 of a TGA. A file too short
    // for its header gives 0, and a PNG keeps the preset 32 and so counts as having alpha.
    if (entry.m_Image)
        depth = entry.m_Image->Bits();
    else if (kind == KIND_JPEG)
        depth = 24;
    else if (kind == KIND_BMP)
        depth = length >= 30 ? bytes[28] : 0;
    else if (kind == KIND_TGA)
        depth = length >= 18 ? bytes[16] : 0;
    uint32_t key = kind == KIND_JPEG ? 0xFF000000u : depth == 32 ? 0x00FFFFFFu : 0xFF000000u;

    uint32_t usage = 0;
    int32_t pool = DXPOOL_MANAGED;
    if (entry.m_Flags & RTEXTURE_DYNAMIC)
    {
        // A key of 0 means no colour keying in D3DX.
        key = 0;
        if (m_DynamicTextures)
        {
            // Direct3D does not allow dynamic usage in the managed pool. Textures in the default
            // pool must be released before a device reset, which ReleaseAllTextures does.
            usage = DXUSAGE_DYNAMIC;
            pool = DXPOOL_DEFAULT;
        }
    }

    // The picture as a TGA in memory where the treatments can reach it; PNG and JPEG files
    // (without the hue treatment) go to the device as they are.
    cRTga* picture = nullptr;
    if (entry.m_Image)
    {
        // The treatments change pixels in place, so they work on a copy. The held picture stays as
        // loaded, and a later reload does not treat it twice.
        picture = static_cast<cRTga*>(RShellAlloc(entry.m_Image->Size(), "GDX TGA"));
        if (picture)
            memcpy(picture, entry.m_Image, entry.m_Image->Size());
    }
    else if (kind == KIND_BMP)
        picture = RShellReadBmp(file, length, name);
    else if (kind == KIND_JPEG && (entry.m_Flags & RTEXTURE_HUE))
        picture = JpegToTga(file, length, name);
    else if (kind == KIND_TGA && RShellCheckTga(file, length, name))
    {
        // The file buffer itself becomes the picture; clearing file keeps it from being freed
        // twice below.
        picture = static_cast<cRTga*>(file);
        file = nullptr;
    }
    // Tells which route the data takes, not whether it worked. When a conversion fails, asTga
    // stays true with a null picture, so the raw file is not handed to the device in its place.
    bool asTga = entry.m_Image || kind == KIND_BMP || kind == KIND_TGA || (kind == KIND_JPEG && (entry.m_Flags & RTEXTURE_HUE));
    bool degraded = false;
    if (asTga && picture)
    {
        if (entry.m_Flags & RTEXTURE_COLOUR)
            RShellSaturateImage(picture, amount);
        if (entry.m_Flags & RTEXTURE_HUE)
            RShellHueShiftImage(picture, entry.m_Hue[0]);
        // Runs for the default levels and for faint or noisy ones; RTEXTURE_LEVELS alone means the
        // picture keeps its levels.
        if (!(entry.m_Flags & RTEXTURE_LEVELS) || (entry.m_Flags & (RTEXTURE_FAINT | RTEXTURE_NOISY)))
            RShellImageLevels(picture, levels[0], levels[1], levels[2], 255);
    }

    // Remembers what this load used, for the skip test of the next one.
    Rstrlcpy(entry.m_LastName, sizeof entry.m_LastName, name);
    entry.m_LastAmount = amount;
    memcpy(entry.m_LastHue, hue, sizeof hue);
    memcpy(entry.m_LastLevels, levels, sizeof levels);
    entry.m_Loaded = 255;

    // On low texture memory both sides are halved if both exceed 64: 256 x 128 becomes 128 x 64,
    // while 256 x 64 stays.
    if (asTga && picture && m_LowTextureMemory && !(entry.m_Flags & RTEXTURE_FULL_SIZE) && picture->Width() > 64 &&
        picture->Height() > 64)
    {
        RShellLog("Degrading Texture %s\n", name);
        int w = picture->Width() / 2, h = picture->Height() / 2;
        picture = RShellResizeImage(picture, w, h);
        // Set only if the returned picture really has the halved width, because it decides whether
        // the recorded size is doubled below.
        degraded = picture->Width() == w;
    }

    // Starts as a failure so that a picture that could not be read or converted ends in the debug
    // texture fallback.
    DXRESULT made = DXERR_INVALIDDATA;
    if (asTga && picture)
    {
        RShellLog("TGA->Size(): %i\n", static_cast<int>(picture->Size()));
        made = DXCreateTextureFromFileInMemoryEx(m_Device, picture, picture->Size(), entry.m_MipLevels, usage,
                                                 DXFMT_A8R8G8B8, pool, key, nullptr, &slot);
    }
    else if (!asTga)
        made = DXCreateTextureFromFileInMemoryEx(m_Device, file, length, entry.m_MipLevels, usage, DXFMT_A8R8G8B8,
                                                 pool, key, nullptr, &slot);
    // At most two buffers are left here, the treated picture and the raw file. Neither is the held
    // picture, which stays with the entry.
    if (picture)
        RShellFree(picture);
    if (file)
        RShellFree(file);
    if (DX_FAILED(made))
    {
        RShellError("Failed to Create DirectX Texture %s", name);
        DXCreateTextureFromFile(m_Device, GDX_DEBUG_TEXTURE, &slot);
    }

    // The entry has to be bound first, as the filter and blend states that follow are set on stage
    // 0 for it.
    SetTexture(&entry, false);
    uint32_t filter = (entry.m_Flags & RTEXTURE_POINT) ? DXTEXF_POINT : DXTEXF_ANISOTROPIC;
    SetTextureStageState(0, DXTSS_MINFILTER, filter);
    SetTextureStageState(0, DXTSS_MAGFILTER, filter);
    if (depth == 32)
    {
        // The flag is kept for later users such as ReloadAllTextures. It is cleared in the other
        // case because a renamed entry may go from a 32-bit picture to a 24-bit one.
        entry.m_Flags |= RTEXTURE_ALPHA;
        SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
        SetTextureStageState(0, DXTSS_COLORARG1, DXTA_TEXTURE);
        SetTextureStageState(0, DXTSS_COLORARG2, DXTA_DIFFUSE);
        SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
        SetTextureStageState(0, DXTSS_ALPHAARG1, DXTA_TEXTURE);
        SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
    }
    else
        entry.m_Flags &= ~RTEXTURE_ALPHA;

    if (slot)
    {
        cDXSurfaceDesc desc;
        slot->GetLevelDesc(0, &desc);
        // Records the size before halving, so a texture degraded to 128 x 64 still reports 256 x
        // 128 to code that works with the entry's size.
        entry.m_Width = static_cast<int32_t>(desc.m_Width) * (degraded ? 2 : 1);
        entry.m_Height = static_cast<int32_t>(desc.m_Height) * (degraded ? 2 : 1);
    }

    if (entry.m_Flags & RTEXTURE_HELD)
    {
        if (!entry.m_Image)
            entry.m_Image = LoadHeldPicture(name, kind);
        // The upload sends the held picture itself, so the colour, hue and level treatments do not
        // show in it.
        if (entry.m_Flags & RTEXTURE_UPLOAD)
            UploadTextureImage(index);
    }
    else
        entry.m_Image = nullptr;
    return true;
}

// Brings an entry's held picture to its texture. With dynamic textures the pixels are copied into
// the existing texture; otherwise the texture is released and made anew from the picture. Entries
// without a held picture are left as they are.
void cGDX::UploadTextureImage(int index)
{
    if (!m_TextureSlots || index < 0 || index >= m_TextureSlotCount)
        return;
    cRTexture& entry = TextureList.m_Entries[index];
    cRTga* picture = entry.m_Image;
    cD3DTexture*& slot = m_TextureSlots[index];
    if (!picture)
        return;
    if (!m_DynamicTextures)
    {
        if (slot)
            slot->Release();
        slot = nullptr;
        // The old object is gone, so the next SetTexture for this entry must bind the new one.
        if (m_CurrentTexture == &entry)
            m_CurrentTexture = nullptr;
        if (DX_FAILED(DXCreateTextureFromFileInMemoryEx(m_Device, picture, picture->Size(), entry.m_MipLevels, 0,
                                                         DXFMT_A8R8G8B8, DXPOOL_DEFAULT, 0, nullptr, &slot)))
        {
            RShellError("Failed to Create DirectX Texture %s", entry.m_FileName);
            DXCreateTextureFromFile(m_Device, GDX_DEBUG_TEXTURE, &slot);
        }
        return;
    }
    if (!slot)
        return;
    // Only a picture of the texture's own size and layout is copied: anything else would
    // write past one or the other.
    cDXSurfaceDesc desc;
    slot->GetLevelDesc(0, &desc);
    if (picture->Bits() != 32 || static_cast<uint32_t>(picture->Width()) != desc.m_Width ||
        static_cast<uint32_t>(picture->Height()) != desc.m_Height)
    {
        RShellWarning("Texture %s: the picture in memory (%i x %i, %i bits) does not fit its texture (%u x %u)",
                      entry.m_FileName, picture->Width(), picture->Height(), picture->Bits(), desc.m_Width,
                      desc.m_Height);
        return;
    }
    cDXLockedRect locked;
    // Discarding drops the old contents, so every row has to be written again, as the loop below
    // does.
    if (DX_FAILED(slot->LockRect(0, &locked, DXLOCK_DISCARD)))
    {
        ReportFailure();
        return;
    }
    int rowBytes = picture->Width() * 4;
    for (int y = 0; y < picture->Height(); y++)
        memcpy(locked.m_Bits + size_t(picture->Height() - 1 - y) * locked.m_Pitch, picture->Pixels() + size_t(y) * rowBytes,
               rowBytes);
    slot->UnlockRect(0);
}

void cGDX::LoadAllTextures()
{
    if (m_TextureSlots)
    {
        // Must come before the count changes, since the release walks the old slots by the old
        // count.
        ReleaseAllTextures();
        free(m_TextureSlots);
    }
    // The slots outlive the shell's memory (shutdown kills the window after the shell
    // has swept its blocks), so they come from the system's allocator.
    m_TextureSlotCount = TextureList.m_Count;
    // At least one element is requested because calloc may return null for zero, which would look
    // like a lack of memory. The zeroed slots matter too: SetTexture may read the slot for stage 1
    // before that entry has loaded.
    m_TextureSlots = static_cast<cD3DTexture**>(
        calloc(m_TextureSlotCount > 0 ? (size_t)m_TextureSlotCount : 1, sizeof(cD3DTexture*)));
    if (!m_TextureSlots)
    {
        RShellError("Not enough memory for the DirectX Texture name list (%i entries)", m_TextureSlotCount);
        m_TextureSlotCount = 0;
        return;
    }
    for (int i = 0; i < m_TextureSlotCount; i++)
    {
        m_TextureSlots[i] = nullptr;
        LoadTextureEntry(i);
    }
}

// Frees the device textures but keeps entries and slots, so ReloadAllTextures can fill them again.
// Needed before a device reset.
void cGDX::ReleaseAllTextures()
{
    // Unbinding first makes the device let go of the texture on stage 0 before it is released.
    if (m_Device)
        m_Device->SetTexture(0, nullptr);
    m_CurrentTexture = nullptr;
    for (int i = 0; i < m_TextureSlotCount; i++)
    {
        cRTexture& entry = TextureList.m_Entries[i];
        if (m_TextureSlots[i])
            m_TextureSlots[i]->Release();
        m_TextureSlots[i] = nullptr;
        // Pictures of upload entries survive so that a reload can send the same pixels again.
        // Other held pictures are freed here and read from their files next time, so they must
        // come from the shell's allocator.
        if (entry.m_Image && !(entry.m_Flags & RTEXTURE_UPLOAD))
        {
            RShellFree(entry.m_Image);
            entry.m_Image = nullptr;
        }
        // With the remembered values reset, the next load is not mistaken for an unchanged one.
        entry.m_LastName[0] = 0;
        entry.m_LastAmount = -1.0f;
        for (double& h : entry.m_LastHue)
            h = -1.0;
    }
}

// Loads the entries again after a reset and sets their stage states. The device must exist and be
// usable by then.
void cGDX::ReloadAllTextures()
{
    for (int i = 0; i < m_TextureSlotCount; i++)
    {
        cRTexture& entry = TextureList.m_Entries[i];
        LoadTextureEntry(i);
        m_Device->SetTexture(0, m_TextureSlots[i]);
        uint32_t filter = (entry.m_Flags & RTEXTURE_POINT) ? DXTEXF_POINT : DXTEXF_ANISOTROPIC;
        SetTextureStageState(0, DXTSS_MINFILTER, filter);
        SetTextureStageState(0, DXTSS_MAGFILTER, filter);
        if (entry.m_Flags & RTEXTURE_ALPHA)
        {
            SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
            SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
        }
        SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
    }
    // The loop binds on the device directly, past SetTexture's bookkeeping, so no entry may count
    // as current afterwards.
    m_CurrentTexture = nullptr;
}

void cGDX::RequestBrightnessReload()
{
    // Only marks the work; ReloadBrightnessTextures clears the mark, so several requests before it
    // runs cost one reload.
    m_BrightnessReload = 1;
    // The flowers' tints follow the same upgrade values as the brightness textures.
    if (m_Imports.TintFlowers)
        m_Imports.TintFlowers();
}

void cGDX::RequestTintReload()
{
    m_TintReload = 1;
}

// Goes through the coloured entries without force, so those whose colour amount came out the same
// are skipped, apart from dynamic ones.
void cGDX::ReloadBrightnessTextures()
{
    m_BrightnessReload = 0;
    for (int i = 0; i < TextureList.m_Count; i++)
        if (TextureList.m_Entries[i].m_Flags & RTEXTURE_COLOUR)
            LoadTexture(i, TextureList.m_Entries[i].m_FileName, false);
}

void cGDX::ReloadTintTextures()
{
    m_TintReload = 0;
    // A TGA entry whose m_Hue has not changed since its last load is skipped in LoadTextureEntry,
    // unless it is dynamic.
    for (int i = 0; i < TextureList.m_Count; i++)
        if (TextureList.m_Entries[i].m_Flags & RTEXTURE_HUE)
            LoadTexture(i, TextureList.m_Entries[i].m_FileName, false);
}

// --- binding ------------------------------------------------------------------------------

void cGDX::SetTexture(cRTexture* entry, bool force)
{
    // The pixel shader reads the texture of sprite slot 71 on stage 1 whatever is drawn.
    int second = gSpriteManager.GetTextureIndex(71);
    // Set on every call, even when stage 0 stays the same, since the texture in that slot may have
    // been replaced since the last call.
    m_Device->SetTexture(1, second >= 0 && second < m_TextureSlotCount ? m_TextureSlots[second] : nullptr);
    if (entry == m_CurrentTexture && !force)
        return;
    m_CurrentTexture = entry;
    gFrameStats.m_TextureChanges++;
    // A null entry only clears the record of the current texture; what stage 0 holds is not
    // changed.
    if (!entry)
        return;
    // An entry registered after the slots were made has no slot, and null is bound for it.
    cD3DTexture* texture = entry->m_Index < m_TextureSlotCount ? m_TextureSlots[entry->m_Index] : nullptr;
    if (DX_FAILED(m_Device->SetTexture(0, texture)))
    {
        ReportFailure();
        RShellError("SetTexture Failed %s", entry->m_FileName);
        return;
    }
    // Clamping is the default and the first matching flag decides. RTEXTURE_WRAP_U together with
    // RTEXTURE_WRAP_V therefore wraps u only; wrapping both directions takes RTEXTURE_WRAP without
    // those two.
    uint32_t u = DXTADDRESS_CLAMP, v = DXTADDRESS_CLAMP;
    if (entry->m_Flags & RTEXTURE_WRAP_U)
        u = DXTADDRESS_WRAP;
    else if (entry->m_Flags & RTEXTURE_WRAP_V)
        v = DXTADDRESS_WRAP;
    else if (entry->m_Flags & RTEXTURE_WRAP)
        u = v = DXTADDRESS_WRAP;
    else if (entry->m_Flags & RTEXTURE_MIRROR)
        u = v = DXTADDRESS_MIRROR;
    SetTextureStageState(0, DXTSS_ADDRESSU, u);
    SetTextureStageState(0, DXTSS_ADDRESSV, v);
}
