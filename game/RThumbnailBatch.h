#pragma once
// The developer batch's work on one level picture: a true-colour 64 × 64 picture becomes a
// colour-mapped one of 8 bits a pixel with a tidied palette, its alpha kept apart after it
// in the same slot, as the level decoder rebuilds it. No palette entry, pixel or alpha byte
// of the result is 254 or 255, which a stored level may not hold.

#include "level/RLevelFile.h"
#include "shell/RTga.h"

#include <cstdint>

#define RBATCH_COLOURS 256
#define RBATCH_PIXELS (RLEVELFILE_PICTURE_SIDE * RLEVELFILE_PICTURE_SIDE)
#define RBATCH_CHANNEL_MAX 253
#define RBATCH_MERGE_ABOVE 252   // more used colours than this lose entries 255 and 254
// The developer's copies of the pictures before and after, when this folder of the working
// folder exists.
#define RBATCH_FOLDER "Batch/LevelsTga"

// A colour-mapped TGA of one level picture, exactly as the slot holds it.
struct cRMappedPicture
{
    uint8_t m_Header[RTGA_HEADER_SIZE];
    uint8_t m_Palette[RBATCH_COLOURS][3];   // blue, green, red
    uint8_t m_Pixels[RBATCH_PIXELS];        // palette entry numbers, rows as the picture's
};
static_assert(sizeof(cRMappedPicture) == 4882);

// Entry colour becomes black, and its pixels take the nearest of entries 0 to colour - 1
// (the smallest sum of squared channel differences; the lower entry of a tie).
void MergeNearestPaletteColour(int colour, cRMappedPicture* picture);
// The darkest of entries 0 to count - 1 (the lower entry of a tie) becomes exactly black.
void BlackenNearestToBlack(int count, cRMappedPicture* picture);
// The used entries moved to the front in their order, their channels at most 253, the rest
// black, and every pixel renumbered; the count of used entries.
int CompactPalette(cRMappedPicture* picture);
// What the batch does to the palette the converter made: compaction; above 252 used entries
// entries 255 and 254 merged into their nearest (logged "Removing Colours 255 & 254"); the
// darkest used entry black. The count of used entries.
int TidyPalette(cRMappedPicture* picture);

// Converts a level record's picture slot (RLEVELFILE_PICTURE_SIZE bytes). A picture that is
// colour-mapped already is left as it is; one that is not 64 × 64 at 32 bits is left with a
// warning naming it. The developer copies go to RBATCH_FOLDER as "LT<stem>_<level>_<k>.tga"
// and "..._256.tga" when it exists. True when the slot was converted.
bool ConvertLevelPicture(uint8_t* slot, const char* stem, int level, int picture);
