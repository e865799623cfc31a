#pragma once
// The board tip of tip levels: four buttons tilt the view towards one side of the board,
// and when the tilt passes its middle every Glimmet free to roll that way starts to slide.
// The controller owns the buttons, four arrows drawn on the board and the tilt itself; a
// tip counts as one action without work.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRBorder;
class cRLevel;
class cRPlayScreen;
class cRSquare;

#define RPLAY_TIP_ARROWS 4

// States.
#define RBOARDTIP_OFF 0
#define RBOARDTIP_IDLE 1
#define RBOARDTIP_TILTING 2

// Directions, the sides of a square they tip towards.
#define RBOARDTIP_UP 0              // +y
#define RBOARDTIP_LEFT 1            // +x
#define RBOARDTIP_RIGHT 2           // −x
#define RBOARDTIP_DOWN 3            // −y
#define RBOARDTIP_DIRECTIONS 4

#define RBOARDTIP_STEP (1.0f / 60.0f)
#define RBOARDTIP_MIDPOINT 0.4f
#define RBOARDTIP_ANGLE 0.349f      // the tilt at its middle, about 20 degrees
#define RBOARDTIP_PI 3.1415927f
#define RBOARDTIP_ARROW_DROP -0.22f
#define RBOARDTIP_ARROW_EASE 0.03f
#define RBOARDTIP_ARROW_SHOWN 0.4f  // the arrows grow in from this fade
#define RBOARDTIP_ARROW_GROWTH 1.6666666f
#define RBOARDTIP_SFX_START 23
#define RBOARDTIP_BUTTON_FLAGS 0x814  // a sprite that lights on hover and takes clicks
#define RBOARDTIP_BLEND 17

// One tip button: which slot shows it, where, and what it tips.
struct cRTipButton
{
    int32_t m_Slot;
    float m_X, m_Y;
    const char* m_ToolTip;
    int32_t m_Shortcut;      // edit code of the key that clicks it
    int32_t m_Direction;
};
// Left, right, up, down: the order of cRBoardTip::m_Buttons.
extern const cRTipButton gTipButtons[RBOARDTIP_DIRECTIONS];

class cRBoardTip
{
public:
    // At level start: idle, the arrows linked and placed, growing in; the four buttons made.
    void Init();
    // Links the arrows when they are not linked, shows them and puts them on the board's
    // centre (the corner between the middle squares on an even side).
    void ShowArrows();
    void HideArrows();
    void FadeArrowsOut() { m_FadeTarget = 0.0f; }
    // Off: the arrows unlinked and the buttons killed.
    void Kill();
    // The tilt towards the side; the Glimmets roll at its middle.
    void StartTip(int direction);
    // Per tick, from the screen's process: the tilt, the camera and the arrows. Nothing
    // while the game is paused.
    void Process();

    // The Glimmet on (x, y) slides out by side when it rests on corner tile a or b and the
    // side is open; true when it started.
    bool DeflectAtCorner(int x, int y, int side, int tileA, int tileB);

    // The board's centre on the level: half a square back on an even side, a little low.
    static cRVector BoardCentre(const cRLevel& level);
    // The camera turned round the board's centre for the tilt at t in the direction.
    static cRMatrix TiltCamera(const cRMatrix& saved, const cRVector& centre, int direction, float t);
    // The pointer is over one of the four buttons.
    bool PointerOverButtons() const;

    int32_t m_State;              // RBOARDTIP_...
    int32_t m_Direction;          // RBOARDTIP_UP ... RBOARDTIP_DOWN
    int32_t m_Midpoint;           // set once a tilt when t passes RBOARDTIP_MIDPOINT; the play screen clears it
    cRBorder* m_Buttons[RBOARDTIP_DIRECTIONS];
    float m_T, m_Step;
    cRBodMatrix m_Arrows[RPLAY_TIP_ARROWS];
    float m_Fade, m_FadeTarget;
    cRPlayScreen* m_Play;         // whose level tips and whose state the slides set

private:
    bool Slide(cRSquare& square, int side);
    void PlaceArrows();
};
