#pragma once
// The fixed sprite slots and the fixed texture entries. Every 2D picture the game draws is
// named by a small fixed slot number, never by its file; the start-up loader registers all
// of them once, before any screen runs. Only the screen effect adds a slot later (295).
//
// The list runs in two halves because the title logo reads its picture between them; the
// loader calls RegisterFirst, loads the logo, then RegisterRest. Both need an initialised
// texture table and sprite pool.

#include "gdx/GTexture.h"

#define RFIXED_WORLD_TEXTURES 8
#define RFIXED_SLOT_END 311          // the fixed list stays below this slot
#define RFIXED_ORB_COLOURS 8

// The texture entries the game object keeps for swapping and tinting pictures at run time.
class cRFixedTextures
{
public:
    cRTexture* m_World[RFIXED_WORLD_TEXTURES];   // the world atlas writer's eight pictures
    cRTexture* m_BackdropBuffer[2];              // the backdrop cross-fade (slots 9 and 10)
    cRTexture* m_SightNot;                       // the play screen's square cursor
    cRTexture* m_Sight;
    cRTexture* m_RenderedBackdrop;               // the play screen's backdrop capture
    cRTexture* m_ArtisticBackdrop;

    // The kept entries that come first, then slots 0 to 141.
    void RegisterFirst();
    // Slots 142 to 310 with the backdrop capture entries, then the orb pictures' colour rows.
    void RegisterRest();
    // The world pictures again once the tile models name them, the hole and the common
    // ramp wrapped.
    void RegisterWorld();
};
