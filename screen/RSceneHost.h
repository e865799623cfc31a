#pragma once
// What the scene round every screen (the letterbox overlay, the star popup, the backdrop
// and the screen camera's controller) reads of the game: the game's own records of this
// layer and the layers below, linked at start-up, and the few values the screens above
// keep. The game installs its host in gSceneHost while it exists; with none installed each
// of them does what it does without a game.

#include "shell/RMaths.h"

#include <cstdint>

class cRBorderManager;
class cREarth;
class cRLevelSet;
class cRMoonscape;
class cROverlay;
class cRScreen;

struct cRSceneLinks
{
    cRScreen* m_Screen;
    const cROverlay* m_Letterbox;      // the first overlay, the one with the letterbox
    const cRMoonscape* m_Moonscape;
    const cRLevelSet* m_LevelSet;
    const cREarth* m_Earth;
    const cRBorderManager* m_Borders;
    const uint32_t* m_OptionCopy;      // the option word as the screens last applied it
    const uint8_t* m_WorldPaused;
};

class cRSceneHost
{
public:
    cRSceneLinks m_Links;

    virtual int32_t PlayState() = 0;                   // the play screen's
    virtual int32_t EditorTestMode() = 0;              // the editor's test-mode word
    // The level scripts' orb ring: shown under an open letterbox or while it is locked.
    virtual bool OrbRingLocked() = 0;
    virtual void DrawOrbRing() = 0;
    // The title scene: its pause stops the camera controller, its rise lifts the look-at
    // point; a creature's place is its first record's.
    virtual bool TitlePaused() = 0;
    virtual int32_t TitleMode() = 0;
    virtual float TitleRise() = 0;
    virtual cRVector TitleCreature(int creature) = 0;
    // True once after the intro asked for the camera to jump to its pose; the ask is used up.
    virtual bool TakeIntroJump() = 0;
    virtual int32_t MainMenuWord() = 0;                // not 0 keeps the orbit running while paused

protected:
    ~cRSceneHost() = default;
};

extern cRSceneHost* gSceneHost;   // null while there is no game
