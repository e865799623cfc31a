#pragma once
// The texture table: every picture the renderer draws is an entry of TextureList, found by
// its file name. Entries are registered during start-up and never removed, so an entry's
// index never changes and pointers to entries stay good for the whole run.

#include "shell/RTga.h"

#include <cstdint>

#define GDX_TEXTURE_MAX 1000
#define GDX_TEXTURE_NAME 128

#define GDX_DEBUG_TEXTURE "Sprites/Debug.tga"   // shown in place of a missing or damaged picture

// Entry flags. With none of the four address bits an entry clamps in U and V; of several,
// the first in the order WRAP_U, WRAP_V, WRAP, MIRROR wins.
#define RTEXTURE_WRAP_U 0x1           // address U wrap, V clamp
#define RTEXTURE_WRAP_V 0x2           // address U clamp, V wrap
#define RTEXTURE_HELD 0x20            // the file's picture is held in memory
#define RTEXTURE_REGISTERED 0x400     // set by every registration
#define RTEXTURE_OWN 0x800            // never share: always a new entry
#define RTEXTURE_WRAP 0x1000          // address wrap in U and V
#define RTEXTURE_ANIMATED 0x2000      // sprites step through the entries that follow it
#define RTEXTURE_NO_LOAD 0x8000       // the entry only holds a name
#define RTEXTURE_ALPHA 0x10000        // the loaded picture has an alpha channel
#define RTEXTURE_DYNAMIC 0x20000      // no colour key, never skipped, dynamic when the card can
#define RTEXTURE_MIRROR 0x40000       // address mirror in U and V
#define RTEXTURE_BACKWARDS 0x80000    // with RTEXTURE_ANIMATED: the frames run backwards
#define RTEXTURE_POINT 0x100000       // point filtering
#define RTEXTURE_DISK 0x200000        // the file is looked for on the disk only
#define RTEXTURE_FULL_SIZE 0x800000   // never halved on cards short of texture memory
#define RTEXTURE_UPLOAD 0x2000000     // the held picture is copied in after loading and survives a release
#define RTEXTURE_COLOUR 0x4000000     // colour amount from the current player
#define RTEXTURE_LEVELS 0x8000000     // level preset by FAINT or NOISY; neither: no levels
#define RTEXTURE_FAINT 0x10000000
#define RTEXTURE_HUE 0x20000000       // hue turned by the entry's hue shift
#define RTEXTURE_NOISY 0x40000000

class cRTexture
{
public:
    uint32_t m_Flags;
    int32_t m_Width, m_Height;
    char m_FileName[GDX_TEXTURE_NAME];
    int32_t m_Index;              // its own place in the table
    int32_t m_FrameCount;         // the animation of sprites that show it; the table never
    float m_FrameRate;            // reads these (frames per tick)
    cRTga* m_Image;               // the held picture, or null
    int32_t m_MipLevels;
    int32_t m_NameSum;            // the name's characters summed as signed bytes
    int32_t m_ColourRow;
    double m_Hue[3];
    char m_LastName[GDX_TEXTURE_NAME];   // what the device texture was last made from
    float m_LastAmount;
    double m_LastHue[3];
    float m_LastLevels[3];
    uint8_t m_Loaded;
};

class cRTextureList
{
public:
    int32_t m_Count;
    int32_t m_Limit;
    cRTexture m_Entries[GDX_TEXTURE_MAX];

    // No entries; at most limit (up to GDX_TEXTURE_MAX) may be registered.
    void Init(int limit);
    // The entry of that file name, with flags added to it, or a new one. An entry matches
    // when its name sum is the same and its name begins with the given one, letter case
    // ignored; flags RTEXTURE_OWN always makes a new entry. A full table is reported and
    // gives null.
    cRTexture* Add(const char* fileName, cRTga* picture, uint32_t flags);
    // For every named entry: where pattern last matches in its name ('*' any one character,
    // letter case counts), the replacement is written over the name from there (the rest
    // stays; the name never grows past GDX_TEXTURE_NAME - 1 characters) and the entry is
    // loaded again (GDX.LoadTexture, not forced).
    void ReplaceInNames(const char* pattern, const char* replacement);
};

extern cRTextureList TextureList;
