#pragma once
// The company-logo splash after the intro: the maker's picture full screen, wiped in from
// the centre, held, and wiped out from the centre, then the main menu. A missing or small
// picture skips it. A mouse button or Esc cuts the hold short; in developer mode the hold
// waits for an "OK" button instead.

#include <cstdint>

class cRBorder;
class cRBorderManager;
class cRScreen;
class cRTitleScene;
class cRTitleLogo;

#define RLOGO_MIN_FILE_SIZE 5000        // a picture smaller than this is skipped
#define RLOGO_SLOT 280                  // the sprite slot the picture is loaded into
#define RLOGO_STEP 0.0119f              // about 84 ticks a phase
#define RLOGO_GRID 16                   // 16 × 16 quads of 40 × 30 pixels
#define RLOGO_LAYER 0x01000000u         // the print layer of view 0
#define RLOGO_BLEND 17
#define RLOGO_BLACK_SLOT 1              // "Sprites/Black.tga"

#define RLOGO_DONE 0
#define RLOGO_FADE_IN 1
#define RLOGO_HOLD 2
#define RLOGO_FADE_OUT 3

// What the splash reaches of the game: the state machine it hands over to, the scene that
// lives behind it, the title logo that drops when it ends, the borders, and whether the
// game runs in developer mode. Set by the game at start-up.
struct cRLogoScreenLinks
{
    cRScreen* m_Screen;
    cRTitleScene* m_TitleScene;
    cRTitleLogo* m_TitleLogo;
    cRBorderManager* m_Borders;
    const bool* m_Developer;
};

class cRLogoScreen
{
public:
    void Start(const char* fileName);
    void Process();
    // Queues the picture as a grid whose corner alphas make the circular wipe; the quads
    // still wholly clear are not queued.
    void Draw();
    void KillButton();
    // The wipe's alpha at grid point (i, j), 0 to 16 each way.
    float GridAlpha(int i, int j) const;

    int32_t m_Phase;          // RLOGO_...
    float m_Timer;            // 0 to 1 within the phase
    float m_Step;
    float m_Alpha;            // the picture's
    int32_t m_Slot;
    cRBorder* m_OkButton;     // developer mode only
    cRLogoScreenLinks m_Links;
};
