// The developer batch's conversion of one level picture to 256 colours.

#include "game/RThumbnailBatch.h"

#include "platform/quantize/Quantize.h"
#include "shell/RFile.h"
#include "shell/RLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#define RBATCH_TGA_COLOUR_MAPPED 1   // the TGA image type of an uncompressed colour-mapped picture
#define RBATCH_PALETTE_BITS 24

namespace
{
    // Squared distance over the three channels. The bytes widen to int before the subtraction, so
    // negative differences are fine, and the largest sum, 3 * 255 * 255 = 195075, fits easily.
    // Without a square root the order of distances stays the same, which is all the callers
    // compare.
    int Distance(const uint8_t* a, const uint8_t* b)
    {
        int sum = 0;
        for (int c = 0; c < 3; c++)
            sum += (a[c] - b[c]) * (a[c] - b[c]);
        return sum;
    }

    void InitMappedHeader(cRMappedPicture* picture)
    {
        uint8_t* h = picture->m_Header;
        memset(h, 0, RTGA_HEADER_SIZE);
        h[1] = 1;   // a colour map
        h[2] = RBATCH_TGA_COLOUR_MAPPED;
        // The palette length is stored low byte first: 256 colours give 0 here and 1 in the next
        // byte.
        h[5] = RBATCH_COLOURS & 0xFF;
        h[6] = RBATCH_COLOURS >> 8;
        h[7] = RBATCH_PALETTE_BITS;
        // Only the low bytes of width and height are written, so the side has to stay below 256.
        h[12] = RLEVELFILE_PICTURE_SIDE;
        h[14] = RLEVELFILE_PICTURE_SIDE;
        h[16] = 8;
    }

    // False as well when the name cannot be resolved to a disk path or when it names something
    // other than a folder.
    bool FolderExists(const char* folder)
    {
        char path[RSHELL_PATH_MAX];
        struct stat info;
        return RShellResolveDiskPath(folder, path, sizeof path) && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    }

    void SaveDeveloperCopy(const char* stem, int level, int picture, const char* suffix, const void* data,
                           uint32_t length)
    {
        char name[RSHELL_PATH_MAX];
        snprintf(name, sizeof name, RBATCH_FOLDER "/LT%s_%i_%i%s.tga", stem, level, picture, suffix);
        RShellSaveFile(name, data, length, false, false);
    }
}

// Gives the pixels of one entry to the closest entry below it, then blackens the freed entry. Only
// lower entries are searched, and on a tie the lowest index wins.
void MergeNearestPaletteColour(int colour, cRMappedPicture* picture)
{
    uint8_t(*palette)[3] = picture->m_Palette;
    int nearest = 0, best = -1;
    for (int i = 0; i < colour; i++)
    {
        int d = Distance(palette[i], palette[colour]);
        if (best < 0 || d < best)
        {
            best = d;
            nearest = i;
        }
    }
    memset(palette[colour], 0, 3);
    for (uint8_t& pixel : picture->m_Pixels)
        if (pixel == colour)
            pixel = uint8_t(nearest);
}

// Makes the darkest of the first count entries exactly black. Pixels keep their index, so those
// using that entry turn black with it. With a count of 0 nothing changes.
void BlackenNearestToBlack(int count, cRMappedPicture* picture)
{
    static const uint8_t black[3] = {0, 0, 0};
    int darkest = -1, best = -1;
    for (int i = 0; i < count; i++)
    {
        int d = Distance(picture->m_Palette[i], black);
        if (best < 0 || d < best)
        {
            best = d;
            darkest = i;
        }
    }
    if (darkest >= 0)
        memset(picture->m_Palette[darkest], 0, 3);
}

// Moves the used entries to the front in their old order, caps their channels at
// RBATCH_CHANNEL_MAX, and returns how many there are. Entries that become equal through the cap
// are not joined.
int CompactPalette(cRMappedPicture* picture)
{
    bool used[RBATCH_COLOURS] = {};
    for (uint8_t pixel : picture->m_Pixels)
        used[pixel] = true;
    // below[e]: the unused entries under entry e, which a pixel of e moves down by.
    int below[RBATCH_COLOURS];
    int count = 0;
    for (int e = 0; e < RBATCH_COLOURS; e++)
    {
        // Taken before count grows, so it counts unused entries only. With entries 0, 2 and 5
        // used, below[5] is 5 - 2 = 3 and pixels of 5 become 2.
        below[e] = e - count;
        if (!used[e])
            continue;
        // Copying within the same palette works because count never passes e: an entry is
        // overwritten only after it was read.
        for (int c = 0; c < 3; c++)
            picture->m_Palette[count][c] = uint8_t(std::min<int>(picture->m_Palette[e][c], RBATCH_CHANNEL_MAX));
        count++;
    }
    memset(picture->m_Palette[count], 0, size_t(RBATCH_COLOURS - count) * 3);
    for (uint8_t& pixel : picture->m_Pixels)
        pixel = uint8_t(pixel - below[pixel]);
    return count;
}

int TidyPalette(cRMappedPicture* picture)
{
    // Has to run first: the merge names entries 255 and 254 by number, which are the last used
    // ones only once the palette has no gaps.
    const int used = CompactPalette(picture);
    if (used > RBATCH_MERGE_ABOVE)
    {
        RShellLog("Removing Colours 255 & 254\n");
        // 255 goes before 254 because its pixels may land on 254, and the second merge then
        // carries them further down. The other way round, pixels could return to the entry just
        // emptied.
        MergeNearestPaletteColour(255, picture);
        MergeNearestPaletteColour(254, picture);
    }
    BlackenNearestToBlack(used, picture);
    return used;
}

// Rewrites the slot in place as a colour-mapped picture followed by one alpha byte per pixel. True
// means the slot was changed; each false return comes before the first write to it.
bool ConvertLevelPicture(uint8_t* slot, const char* stem, int level, int picture)
{
    const cRTga* source = reinterpret_cast<const cRTga*>(slot);
    // A colour-mapped picture was converted by an earlier run.
    if (source->m_Header[1] != 0)
        return false;
    // Type 2 is an uncompressed true-colour TGA; the alpha loop below relies on its four bytes per
    // pixel.
    if (source->m_Header[2] != 2 || source->Width() != RLEVELFILE_PICTURE_SIDE ||
        source->Height() != RLEVELFILE_PICTURE_SIDE || source->Bits() != 32)
    {
        RShellWarning("Level picture %s %i %i is not %i x %i at 32 bits: not converted", stem, level, picture,
                      RLEVELFILE_PICTURE_SIDE, RLEVELFILE_PICTURE_SIDE);
        return false;
    }
    const bool copies = FolderExists(RBATCH_FOLDER);
    if (copies)
        SaveDeveloperCopy(stem, level, picture, "", slot, source->Size());

    const uint8_t* pixels = source->Pixels();
    // Alpha is kept aside because the mapped picture holds only palette indices and three-channel
    // colours.
    uint8_t alpha[RBATCH_PIXELS];
    for (int i = 0; i < RBATCH_PIXELS; i++)
        alpha[i] = uint8_t(std::min<int>(pixels[i * 4 + 3], RBATCH_CHANNEL_MAX));

    cRMappedPicture mapped;
    InitMappedHeader(&mapped);
    if (QuantizePicture(pixels, RLEVELFILE_PICTURE_SIDE, RLEVELFILE_PICTURE_SIDE, &mapped.m_Palette[0][0],
                        mapped.m_Pixels) == 0)
    {
        RShellWarning("Level picture %s %i %i could not be reduced to %i colours", stem, level, picture,
                      RBATCH_COLOURS);
        return false;
    }
    TidyPalette(&mapped);
    if (copies)
        SaveDeveloperCopy(stem, level, picture, "_256", &mapped, sizeof mapped);

    // source and pixels point into the slot, so it may be cleared only after their last use. The
    // clearing leaves zeros after the shorter new contents.
    memset(slot, 0, RLEVELFILE_PICTURE_SIZE);
    memcpy(slot, &mapped, sizeof mapped);
    memcpy(slot + sizeof mapped, alpha, sizeof alpha);
    return true;
}
