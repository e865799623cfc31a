#pragma once
// Each world's atlas "Env.tga" holds all of its tile textures side by side. The merged
// world mesh draws with the atlas alone; the single tile meshes, curbs and tentacles use
// pictures cut out of it. The cut runs once and stores the pieces in the data archive, so
// later starts find them ready.

#include <cstdint>

class cRTga;

#define WORLDATLAS_WORLDS 13           // worlds 0 to 12 are cut
#define WORLDATLAS_ONE_TEXTURE_WORLD 8 // floor, slide and wall are one picture

// Makes target a new 32-bit picture holding the rectangle (u, v, w, h; fractions of the
// source from its top left) of source. Alpha comes with a 32-bit pixel, 255 with a 24-bit
// one; a pixel of alpha 0 turns black. capacity is the bytes target may take, header
// included: a piece that would not fit is refused with an error and target is untouched.
bool CopyTgaRect(const cRTga* source, cRTga* target, uint32_t capacity, float u, float v, float w, float h);

// Writes source into the rectangle of target (colour only; a 32-bit target's alpha becomes
// 255), with the same alpha-0-to-black rule. A source smaller than the rectangle fills
// only the part it reaches; the rest of the rectangle keeps what it held.
void PasteTgaRect(cRTga* target, const cRTga* source, float u, float v, float w, float h);

// Pastes the common ramp into the atlas of folder ("Objects/World00/") and saves the atlas
// and its cut pieces into the data archive ("Curb", "Tenticle", "WallA", "WallB", "Floor",
// "Slide", "Wall"). With oneTexture, Slide and Wall are the floor picture. A missing or
// damaged atlas or ramp is reported by the loader and nothing of that world is cut.
void ObjectProcBuildWorldTga(const char* folder, bool oneTexture);

// At start-up: cuts the atlases of every world when the archive does not hold the pieces
// yet (no "Objects/World00/Floor.Tga"). True when it cut them.
bool ObjectProcBuildWorldTgas();
