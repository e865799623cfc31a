#pragma once
// The capture of the level's backdrop: once per level start the scenery is rendered from
// the level's camera into a still picture, embossed into the artistic one when that is
// chosen, to stand behind the level when the 3D world is not shown. The play screen runs
// it as play states 27 and 21 to 26 (RBackdropCapture.cpp); frames are drawn but not
// presented meanwhile, and nothing else of the level runs.

#include "gdx/GView.h"

#include <cstdint>

#define RBACKDROP_CAPTURE_FILE "Data/RenderBackdrop.bmp"
#define RBACKDROP_ARTISTIC_FILE "Data/RenderBackdropArtistic.tga"
#define RBACKDROP_CAPTURE_OWNER "Render Backdrop"
#define RBACKDROP_KIND_ARTISTIC 1
#define RBACKDROP_KIND_RENDERED 2
#define RBACKDROP_VIEWS 8
#define RBACKDROP_VIEW_SWAP 0x42000000u   // views 1 and 6 of a node's view bits

struct cRBackdropCapture
{
    int32_t m_Kind;                         // RBACKDROP_KIND_..., 0 before the first capture
    uint8_t m_SavedMotionBlur;              // the motion-blur setting before the capture
    uint8_t m_OwnsMotionBlur;               // the capture holds the motion-blur lock
    uint8_t m_SavedTerrainHidden;
    uint8_t m_ViewsSwapped;
    cRView m_SavedViews[RBACKDROP_VIEWS];
    int32_t m_EntryModalDepth;              // the border stack's depth when the play screen was entered
};
