#pragma once
// The keyboard, the mouse device and up to four joysticks, read once per game tick: key
// states with the game's own auto-repeat, one typed key code per tick, and the two input
// slots with the pad word the game reads instead of single keys. Key codes are the input
// layer's INPUT_KEY_ codes. Main thread only.
//
// Order of a tick: RShellPollKeyboard, RShellPollJoysticks, RShellUpdateMouse (RPointer.h),
// then the game reads slot 0 with RShellGetPointer and single keys with RShellKeyDown,
// RShellKeyPressed and RShellGetKey.

#include "platform/input/Input.h"

#include <cstdint>

#define RINPUT_SLOTS 2              // 0 keyboard and mouse, the slot the game reads; 1 joystick
#define RINPUT_JOYSTICK_MAX 4

// Pad word bits. The low ones are pressed by a key or a joystick button alike, the
// RPAD_KEY_ ones by keys only.
#define RPAD_UP 0x1                 // Up arrow, joystick button 12
#define RPAD_DOWN 0x2               // Down arrow, button 14
#define RPAD_LEFT 0x4               // Left arrow, button 15
#define RPAD_RIGHT 0x8              // Right arrow, button 13
#define RPAD_CTRL 0x10              // either Ctrl, button 2
#define RPAD_ALT 0x20               // left Alt, button 3
#define RPAD_X 0x40                 // X, button 1
#define RPAD_S 0x80                 // S, button 0
#define RPAD_Z 0x100                // Z, button 6
#define RPAD_C 0x200                // C, button 7
#define RPAD_F2 0x400               // F2, button 11
#define RPAD_BUTTON_8 0x800         // button 8
#define RPAD_BUTTON_4 0x1000        // button 4
#define RPAD_SPACE 0x2000           // Space, button 5
#define RPAD_MOUSE_LEFT 0x4000      // left mouse button; in slot 1 any of buttons 0 to 3
#define RPAD_MOUSE_RIGHT 0x8000
#define RPAD_KEY_CTRL 0x10000
#define RPAD_KEY_Z 0x20000
#define RPAD_KEY_X 0x40000
#define RPAD_KEY_SPACE 0x80000
#define RPAD_MOUSE_MIDDLE 0x100000
#define RPAD_KEY_S 0x200000
#define RPAD_KEY_W 0x400000
#define RPAD_KEY_E 0x800000
#define RPAD_KEY_C 0x1000000
#define RPAD_KEY_SHIFT 0x2000000    // either Shift
#define RPAD_KEY_ALT 0x4000000
#define RPAD_KEY_A 0x8000000
#define RPAD_KEY_D 0x10000000

// Key codes of RShellReadKey besides the printable characters.
#define RKEY_NONE 0
#define RKEY_BACKSPACE 1
#define RKEY_DELETE 2
#define RKEY_LEFT 3
#define RKEY_RIGHT 4
#define RKEY_RETURN 5
#define RKEY_CTRL_RETURN 6
#define RKEY_UP 7
#define RKEY_DOWN 8
#define RKEY_END 9
#define RKEY_HOME 10
#define RKEY_ESCAPE 11
#define RKEY_F1 12
#define RKEY_PAGE_DOWN 13
#define RKEY_PAGE_UP 14

struct cRInputSlot
{
    float m_X;                  // -1 left .. 1 right
    float m_Y;                  // -1 up .. 1 down
    uint32_t m_Buttons;         // the pad word
    float m_Spare[2];           // always 0
    float m_PointerX;           // on the 640 × 480 virtual screen
    float m_PointerY;
    float m_Wheel;              // this tick's wheel step
};

extern cRInputSlot gInputSlots[RINPUT_SLOTS];

// The key tables, by key code: the state byte now (INPUT_HELD when down), as the last
// poll left it, and the auto-repeat counter.
extern uint8_t gKeyCurrent[INPUT_KEY_COUNT];
extern uint8_t gKeyPrevious[INPUT_KEY_COUNT];
extern int32_t gKeyRepeat[INPUT_KEY_COUNT];

// The mouse motion of the last RShellReadMouse, in the device's counts.
extern float gMouseDx;
extern float gMouseDy;

extern int gJoystickCount;

// Both slots to axes 0, buttons 0, pointer (320, 240), wheel 0. Part of RShellInit.
void RShellResetInputSlots();

// The game's tick counter, on which RShellGetKey (and the pointer's test mode) key; the game
// object hands over its counter when it is built. Without one the tick is always 0.
void RShellSetTickCounter(const int32_t* counter);
int32_t RShellTickCount();

// Releases the joysticks, then creates the keyboard (exclusive, foreground, following the
// window's focus), acquires it and clears the key tables. Returns the first failing input
// result or 0; a keyboard that was created stays even when it could not be acquired yet.
int RShellInitKeyboard(cWinWindow* window);

// Once per tick: auto-repeat, then the keys are read and the pad word and the arrow axes
// built into slot 0. While the keys cannot be read every key is up.
void RShellPollKeyboard();

bool RShellKeyDown(int code);
// Newly pressed this tick, or repeated: 41 ticks after the press, then every 5 ticks.
bool RShellKeyPressed(int code);

// The key code of this tick: an RKEY_ code of a newly pressed (or repeated) editing key,
// else the next character typed (RShellTypedText), as the player's keyboard layout makes
// it; characters typed faster than one a tick wait for the next calls.
uint8_t RShellReadKey();
// RShellReadKey once per game tick; later calls in the same tick get the same code
// unless force is true.
uint8_t RShellGetKey(bool force);

// The characters typed since the last poll as the player's keyboard layout makes them:
// printable ASCII only, at most INPUT_TEXT_MAX - 1; empty while the keys cannot be read.
// Text boxes take their characters from here and their editing keys from the key states.
const char* RShellTypedText();

void RShellReleaseKeyboard();

// Opens up to four attached joysticks (those that will not open are skipped), each
// exclusive, foreground, axes -1,000 to 1,000. *count = joysticks opened. Returns the
// first failing input result of the set-up, or 0.
int RShellInitJoysticks(cWinWindow* window, int* count);

// Once per tick after the keyboard: merges the first joystick into slot 0 and each one
// in turn into slot 1. A joystick that cannot be read is re-acquired and skipped this tick.
void RShellPollJoysticks();

void RShellReleaseJoysticks();

// Slot 0's pointer accumulator to (320, 240), the cursor-inside flag set; gives the error
// printer the pointer's show and clip release; creates and acquires the mouse device.
// Failures leave the mouse absent (no motion).
void RShellInitMouse(cWinWindow* window);

// Reads the mouse motion into gMouseDx, gMouseDy; 0 while the mouse cannot be read.
void RShellReadMouse();

void RShellReleaseMouse();

// Slot 0's buttons and axes; slot 1's buttons cleared.
void RShellSetPadState(uint32_t buttons, float x, float y);

// Slot 0: buttons OR-ed in, each axis taken only where slot 0's is exactly 0. Slot 1:
// buttons and axes replaced, its pointer x follows slot 0's x axis past a dead zone, and
// RPAD_MOUSE_LEFT stands for any of the joystick's first four buttons.
void RShellMergePadState(int slot, uint32_t buttons, float x, float y);

// Copies one slot out; any output may be null.
void RShellGetPointer(int slot, uint32_t* buttons, float* x, float* y, float* pointerX, float* pointerY,
                      float* wheel, float* spare0, float* spare1);
