#pragma once
// The front end's pieces that start-up sets up once: the title scene with its 23 creatures
// and its arena, the intro's stone patterns, the moonscape's drop-in warp, the moonscape,
// the credits and the bank, the main menu's start-up words, and the applying of the sound
// and display options. For now their records and start-up operations; the screens
// themselves come with the front end. The game links the title scene and the main menu to
// its parts at start-up.

#include "shell/RBod.h"
#include "shell/RCamera.h"

#include <cstdint>

class cRScreen;
class cRTexture;

#define RTITLE_CREATURES 23
#define RTITLE_ARENA_DOMES 2

// One ball record of a title creature.
class cRTitleGlimmet : public cRBodMatrix
{
public:
    int32_t m_Kind;
};

// What the title scene reaches of the game: the screen whose camera it turns, the node list
// its nodes join and the option word as the screens last applied it. Null before the game
// links them.
struct cRTitleSceneLinks
{
    cRScreen* m_Screen;
    cRBodList* m_List;
    const uint32_t* m_OptionCopy;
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
    // Links the arena, its domes and floor ring and starts the camera's orbit of the
    // origin from the title pose, unless the scene already runs.
    void Start();
    // Unlinks the scene's nodes.
    void Stop();
    // Per tick, from every front-end screen: the curb ring fades with the Curbs option.
    void Process();

    cRTitleGlimmet m_Creatures[RTITLE_CREATURES][2];   // both records of a creature alike
    cRBodMatrix m_Arena;                               // the curb ring
    cRBodMatrix m_Domes[RTITLE_ARENA_DOMES];
    cRBodMatrix m_FloorRing;
    cRBodMatrix m_Outline;    // takes the level outline's fade while the scene runs; its model comes with the scene
    int32_t m_Running;        // 1 while the scene is built and linked
    int32_t m_Mode;
    int32_t m_RequestedMode;
    uint8_t m_Pause;          // stops the camera controller
    float m_Rise;             // lifts the camera's look-at point
    uint8_t m_Shown;
    uint8_t m_SpinOn;
    float m_SpinAngle, m_SpinStep;
    float m_CurbFade;         // 0 to 1, the curb ring shown while above 0
    cRTitleSceneLinks m_Links;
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
    // The menu's own tick comes with the main menu.
    void Process() {}
    // The player button shows the current player; it comes with the menu's buttons.
    void RefreshPlayerButton() {}
    // The leaving fade comes with the menu; until then the game ends at once.
    void BeginLeave();

    int32_t m_FirstWord;      // not 0 keeps the camera orbit running while the world is paused
    uint8_t m_Greeting;       // set when a player is greeted
    int32_t* m_ExitCode;      // the game's; 1 ends the main loop
};

// A level played from another level set than the one chosen (the catch of the level
// progression): the set and level to go back to afterwards.
class cRLevelCatch
{
public:
    uint8_t m_Active;
    int32_t m_SavedSet;
    int32_t m_SavedLevel;
};

// The volumes of the settings applied to the sound, and the settings' option word copied
// into the game's copy.
void ApplySoundAndDisplayOptions(uint32_t* optionCopy);
