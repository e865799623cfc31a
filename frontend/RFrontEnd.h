#pragma once
// The front end's pieces that start-up sets up once: the title scene with its 23 creatures
// and its arena, the intro's stone patterns, the moonscape's drop-in warp, the moonscape,
// the credits and the bank, the main menu's start-up words, and the applying of the sound
// and display options. For now their records and start-up operations; the screens
// themselves come with the front end.

#include "game/RBod.h"
#include "game/RCamera.h"

#include <cstdint>

class cRTexture;

#define RTITLE_CREATURES 23
#define RTITLE_ARENA_DOMES 2

// One ball record of a title creature.
class cRTitleGlimmet : public cRBodMatrix
{
public:
    int32_t m_Kind;
};

class cRTitleScene
{
public:
    // Nothing placed, not shown, not turning, mode 0.
    void Clear();
    // Places the creatures for the mode.
    void Init(int mode) { m_Mode = mode; }
    void RequestMode(int mode) { m_RequestedMode = mode; }
    void SetMode(int mode) { m_Mode = mode; }

    cRTitleGlimmet m_Creatures[RTITLE_CREATURES][2];   // both records of a creature alike
    cRBodMatrix m_Arena;                               // the curb ring
    cRBodMatrix m_Domes[RTITLE_ARENA_DOMES];
    cRBodMatrix m_FloorRing;
    int32_t m_Running;        // 1 while the scene is built and linked
    int32_t m_Mode;
    int32_t m_RequestedMode;
    uint8_t m_Pause;          // stops the camera controller
    float m_Rise;             // lifts the camera's look-at point
    uint8_t m_Shown;
    uint8_t m_SpinOn;
    float m_SpinAngle, m_SpinStep;
};

// The intro's two stone patterns.
class cRIntroPattern : public cRBod
{
public:
    cRBodMatrix m_Nodes[2];   // stone top, stone base
    cRTexture* m_Pattern;     // the pattern picture both show
};

class cRIntro
{
public:
    uint8_t m_Jump;           // the camera jumps to the intro pose once
};

// The moonscape's warp column.
class cRDropIn : public cRBodMatrix
{
public:
    cRTexture* m_Warp;
    cRTexture* m_WarpBonus;
};

class cRCredits
{
public:
    // The credits' pictures come with the credits screen.
    void PreloadTgas() {}

    cRCamera m_Camera;        // the camera of view 6
};

class cRBank
{
public:
    void PreloadTgas() {}
};

class cRMainMenu
{
public:
    int32_t m_FirstWord;      // not 0 keeps the camera orbit running while the world is paused
    uint8_t m_Greeting;       // set when a player is greeted
};

// The volumes of the settings applied to the sound, and the settings' option word copied
// into the game's copy.
void ApplySoundAndDisplayOptions(uint32_t* optionCopy);
