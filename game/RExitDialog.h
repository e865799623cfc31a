#pragma once
// The exit dialog: one yes-or-no question over the current screen. Leaving the game from
// the main menu, leaving the level being played, or skipping the cut-scene being played.
// The opener fills in the mode, the return state and the button height and sets the
// dialog's start state; "No" goes back to the return state.

#include <cstdint>

class cRBorder;
class cRGame;

#define REXIT_LEAVE_LEVEL 0
#define REXIT_LEAVE_GAME 1
#define REXIT_SKIP_CUTSCENE 2

class cRExitDialog
{
public:
    // Every other border inactive, the question and its two buttons built.
    void Start();
    // Per tick: the buttons' clicks, and a "Yes" of modes 0 and 2 once the fade
    // transition's picture is up.
    void Process();
    // The three borders killed, the others active again and the return state set.
    void Release();

    int32_t m_Mode;          // REXIT_...
    uint8_t m_Quit;          // the main loop ends at the next tick
    int32_t m_ReturnState;
    float m_ButtonHeight;    // the y of the buttons
    cRBorder* m_Question;
    cRBorder* m_Yes;
    cRBorder* m_No;
    uint8_t m_YesWaiting;    // a "Yes" waits for the fade transition's picture
    uint8_t m_Hiding;        // the borders under the question wait hidden behind it
    cRGame* m_Game;

private:
    void LeaveLevel();
};
