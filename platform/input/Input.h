#pragma once
// The input devices: the keyboard as a state array of 256 key codes, the mouse as relative
// motion, and up to four joysticks, each device created, given a cooperative level,
// acquired, read and released. Everything the game knows of input devices crosses here.
//
// Acquire rules: a foreground device follows the focus of the window it was given. It can
// be acquired only while that window has the focus (else INPUT_ERR_OTHERAPPHASPRIO); an acquired
// device that loses the focus answers its next read or poll with INPUT_ERR_INPUTLOST and
// is no longer acquired; reads of a device that is not acquired answer
// INPUT_ERR_NOTACQUIRED. No call waits; every failure is a result.
//
// The state comes from SDL (the window layer pumps its events and tells the focus) or, for tests, from a
// cInputFake that InputUseFake installs.

#include <cstdint>

// Results: 0 is success, failures are negative.
#define INPUT_OK 0
#define INPUT_ERR_GENERIC (-1)            // the system's input could not be started
#define INPUT_ERR_INPUTLOST (-2)          // the focus went away since the last read
#define INPUT_ERR_NOTACQUIRED (-3)
#define INPUT_ERR_OTHERAPPHASPRIO (-4)    // another window has the focus
#define INPUT_ERR_DEVICENOTREG (-5)       // no such device attached, or it would not open
#define INPUT_ERR_UNPLUGGED (-6)          // the joystick was pulled out
#define INPUT_ERR_INVALIDPARAM (-7)
#define INPUT_ERR_OUTOFMEMORY (-8)        // every device slot of that kind is taken

#define INPUT_JOYSTICK_MAX 4
#define INPUT_JOYSTICK_AXES 6             // X, Y, Z and the three rotations
#define INPUT_JOYSTICK_SLIDERS 2
#define INPUT_JOYSTICK_HATS 4
#define INPUT_JOYSTICK_BUTTONS 128
#define INPUT_POV_CENTRED 0xFFFFFFFFu     // hat value at rest; else hundredths of a degree, 0 up, 9000 right

// Joystick buttons the first hat also presses, so a pad's cross works as its direction buttons.
#define INPUT_HAT_BUTTON_UP 12
#define INPUT_HAT_BUTTON_RIGHT 13
#define INPUT_HAT_BUTTON_DOWN 14
#define INPUT_HAT_BUTTON_LEFT 15

// Cooperative levels, as flags: exactly one of exclusive and non-exclusive and one of
// foreground and background, else INPUT_ERR_INVALIDPARAM. A device never given a level
// reads as non-exclusive background: it does not follow the focus.
#define INPUT_COOP_EXCLUSIVE 0x1
#define INPUT_COOP_NONEXCLUSIVE 0x2
#define INPUT_COOP_FOREGROUND 0x4
#define INPUT_COOP_BACKGROUND 0x8

#define INPUT_HELD 0x80                   // a held key's byte in the state array
#define INPUT_KEY_COUNT 256

// Key codes: the PC keyboard's scan codes, extended keys + 0x80.
#define INPUT_KEY_ESCAPE 1
#define INPUT_KEY_1 2
#define INPUT_KEY_2 3
#define INPUT_KEY_3 4
#define INPUT_KEY_4 5
#define INPUT_KEY_5 6
#define INPUT_KEY_6 7
#define INPUT_KEY_7 8
#define INPUT_KEY_8 9
#define INPUT_KEY_9 10
#define INPUT_KEY_0 11
#define INPUT_KEY_MINUS 12
#define INPUT_KEY_EQUALS 13
#define INPUT_KEY_BACKSPACE 14
#define INPUT_KEY_TAB 15
#define INPUT_KEY_Q 16
#define INPUT_KEY_W 17
#define INPUT_KEY_E 18
#define INPUT_KEY_R 19
#define INPUT_KEY_T 20
#define INPUT_KEY_Y 21
#define INPUT_KEY_U 22
#define INPUT_KEY_I 23
#define INPUT_KEY_O 24
#define INPUT_KEY_P 25
#define INPUT_KEY_LEFTBRACKET 26
#define INPUT_KEY_RIGHTBRACKET 27
#define INPUT_KEY_RETURN 28
#define INPUT_KEY_LCONTROL 29
#define INPUT_KEY_A 30
#define INPUT_KEY_S 31
#define INPUT_KEY_D 32
#define INPUT_KEY_F 33
#define INPUT_KEY_G 34
#define INPUT_KEY_H 35
#define INPUT_KEY_J 36
#define INPUT_KEY_K 37
#define INPUT_KEY_L 38
#define INPUT_KEY_SEMICOLON 39
#define INPUT_KEY_APOSTROPHE 40
#define INPUT_KEY_GRAVE 41
#define INPUT_KEY_LSHIFT 42
#define INPUT_KEY_BACKSLASH 43
#define INPUT_KEY_Z 44
#define INPUT_KEY_X 45
#define INPUT_KEY_C 46
#define INPUT_KEY_V 47
#define INPUT_KEY_B 48
#define INPUT_KEY_N 49
#define INPUT_KEY_M 50
#define INPUT_KEY_COMMA 51
#define INPUT_KEY_PERIOD 52
#define INPUT_KEY_SLASH 53
#define INPUT_KEY_RSHIFT 54
#define INPUT_KEY_MULTIPLY 55             // keypad *
#define INPUT_KEY_LALT 56
#define INPUT_KEY_SPACE 57
#define INPUT_KEY_CAPSLOCK 58
#define INPUT_KEY_F1 59
#define INPUT_KEY_F2 60
#define INPUT_KEY_F3 61
#define INPUT_KEY_F4 62
#define INPUT_KEY_F5 63
#define INPUT_KEY_F6 64
#define INPUT_KEY_F7 65
#define INPUT_KEY_F8 66
#define INPUT_KEY_F9 67
#define INPUT_KEY_F10 68
#define INPUT_KEY_NUMLOCK 69
#define INPUT_KEY_SCROLLLOCK 70
#define INPUT_KEY_NUMPAD7 71
#define INPUT_KEY_NUMPAD8 72
#define INPUT_KEY_NUMPAD9 73
#define INPUT_KEY_SUBTRACT 74             // keypad -
#define INPUT_KEY_NUMPAD4 75
#define INPUT_KEY_NUMPAD5 76
#define INPUT_KEY_NUMPAD6 77
#define INPUT_KEY_ADD 78                  // keypad +
#define INPUT_KEY_NUMPAD1 79
#define INPUT_KEY_NUMPAD2 80
#define INPUT_KEY_NUMPAD3 81
#define INPUT_KEY_NUMPAD0 82
#define INPUT_KEY_DECIMAL 83              // keypad .
#define INPUT_KEY_OEM_102 86              // the extra key beside left Shift on 102-key boards
#define INPUT_KEY_F11 87
#define INPUT_KEY_F12 88
#define INPUT_KEY_F13 100
#define INPUT_KEY_F14 101
#define INPUT_KEY_F15 102
#define INPUT_KEY_KANA 112
#define INPUT_KEY_ABNT_C1 115             // Brazilian / and ?, the Japanese Ro key
#define INPUT_KEY_CONVERT 121
#define INPUT_KEY_NOCONVERT 123
#define INPUT_KEY_YEN 125
#define INPUT_KEY_ABNT_C2 126             // Brazilian keypad .
#define INPUT_KEY_NUMPADEQUALS 141
#define INPUT_KEY_PREVTRACK 144
#define INPUT_KEY_KANJI 148
#define INPUT_KEY_NEXTTRACK 153
#define INPUT_KEY_NUMPADENTER 156
#define INPUT_KEY_RCONTROL 157
#define INPUT_KEY_MUTE 160
#define INPUT_KEY_CALCULATOR 161
#define INPUT_KEY_PLAYPAUSE 162
#define INPUT_KEY_MEDIASTOP 164
#define INPUT_KEY_VOLUMEDOWN 174
#define INPUT_KEY_VOLUMEUP 176
#define INPUT_KEY_WEBHOME 178
#define INPUT_KEY_NUMPADCOMMA 179
#define INPUT_KEY_DIVIDE 181              // keypad /
#define INPUT_KEY_SYSRQ 183               // Print Screen
#define INPUT_KEY_RALT 184
#define INPUT_KEY_PAUSE 197
#define INPUT_KEY_HOME 199
#define INPUT_KEY_UP 200
#define INPUT_KEY_PRIOR 201               // Page Up
#define INPUT_KEY_LEFT 203
#define INPUT_KEY_RIGHT 205
#define INPUT_KEY_END 207
#define INPUT_KEY_DOWN 208
#define INPUT_KEY_NEXT 209                // Page Down
#define INPUT_KEY_INSERT 210
#define INPUT_KEY_DELETE 211
#define INPUT_KEY_LWIN 219
#define INPUT_KEY_RWIN 220
#define INPUT_KEY_APPS 221
#define INPUT_KEY_POWER 222
#define INPUT_KEY_SLEEP 223
#define INPUT_KEY_WEBSEARCH 229
#define INPUT_KEY_WEBFAVORITES 230
#define INPUT_KEY_WEBREFRESH 231
#define INPUT_KEY_WEBSTOP 232
#define INPUT_KEY_WEBFORWARD 233
#define INPUT_KEY_WEBBACK 234
#define INPUT_KEY_MYCOMPUTER 235
#define INPUT_KEY_MAIL 236
#define INPUT_KEY_MEDIASELECT 237

// Relative motion since the last read; the wheel in notches, forwards positive.
struct cInputMouseState
{
    int32_t m_X;
    int32_t m_Y;
    int32_t m_Wheel;
    uint8_t m_Buttons[4];        // left, right, middle, fourth; INPUT_HELD when held
};

// Axes and sliders scaled to the range given by InputSetAxisRange.
struct cInputJoystickState
{
    int32_t m_Axes[INPUT_JOYSTICK_AXES];      // X, Y, Z, X rotation, Y rotation, Z rotation
    int32_t m_Sliders[INPUT_JOYSTICK_SLIDERS];
    uint32_t m_Hats[INPUT_JOYSTICK_HATS];
    uint8_t m_Buttons[INPUT_JOYSTICK_BUTTONS];  // INPUT_HELD when held
};

struct cWinWindow;     // the window layer's window
struct cInputDevice;   // one keyboard, mouse or joystick; the layer owns a fixed set of them

// Starts the system's input (joysticks included); every create needs it. Counted: each
// start wants a stop. INPUT_ERR_GENERIC when the system refuses.
int InputStart();
void InputStop();

// Joysticks attached now; the index of InputCreateJoystick counts among them.
int InputCountJoysticks();

// Create a device; *device is null on failure. There is one keyboard and one mouse; a
// joystick that will not open gives INPUT_ERR_DEVICENOTREG.
int InputCreateKeyboard(cInputDevice** device);
int InputCreateMouse(cInputDevice** device);
int InputCreateJoystick(int index, cInputDevice** device);

// The window whose focus a foreground device follows (null: any window of the game) and
// the INPUT_COOP_ flags; on failure the device keeps its level.
int InputSetCooperativeLevel(cInputDevice* device, cWinWindow* window, int flags);

// Sets the range every axis and slider of a joystick is scaled to.
int InputSetAxisRange(cInputDevice* device, int32_t minimum, int32_t maximum);

int InputAcquire(cInputDevice* device);
int InputUnacquire(cInputDevice* device);   // INPUT_OK also when it was not acquired

// Joysticks: fetches the device's newest state for the next read.
int InputPoll(cInputDevice* device);

// The state now. On failure the output is left as it was.
int InputGetKeyboardState(cInputDevice* device, uint8_t keys[INPUT_KEY_COUNT]);
int InputGetMouseState(cInputDevice* device, cInputMouseState* state);
int InputGetJoystickState(cInputDevice* device, cInputJoystickState* state);
// The characters typed on the keyboard since the last read, as the player's keyboard
// layout makes them: printable ASCII only (32 to 126), zero-terminated, at most size - 1 of
// them; the rest of a longer burst waits for the next read. *count (may be null) gets
// how many. On failure the text is empty.
#define INPUT_TEXT_MAX 64
int InputGetText(cInputDevice* device, char* text, int size, int* count);

// Unacquires and frees the device; null is allowed.
void InputReleaseDevice(cInputDevice* device);

// A joystick as the system reports it: axes -32768 to 32767 (the first six X, Y, Z and the
// three rotations, the next two the sliders), hats as INPUT_HAT_ bits, buttons held or not.
#define INPUT_RAW_AXES 8
#define INPUT_HAT_UP 0x1
#define INPUT_HAT_RIGHT 0x2
#define INPUT_HAT_DOWN 0x4
#define INPUT_HAT_LEFT 0x8
struct cInputJoystickRaw
{
    int32_t m_Axes[INPUT_RAW_AXES];
    uint8_t m_Hats[INPUT_JOYSTICK_HATS];
    bool m_Buttons[INPUT_JOYSTICK_BUTTONS];
};

// The state tests give the layer instead of the system's. While installed, every device
// reads it: keys by key code (INPUT_HELD when held), the mouse motion and wheel (a
// read takes them and leaves 0), joysticks 0 to m_JoystickCount - 1; those with
// m_JoystickFails set refuse to open, those with m_JoystickUnplugged set are pulled out.
// Typed text is what a US keyboard makes of the keys newly held since the last text read
// (none while Ctrl or Alt is held), after the characters put into m_Text, which a read
// takes and empties.
#define INPUT_FAKE_JOYSTICK_MAX 8
struct cInputFake
{
    bool m_Focused;                       // the game's window has the focus
    bool m_StartFails;
    uint8_t m_Keys[INPUT_KEY_COUNT];
    cInputMouseState m_Mouse;
    int m_JoystickCount;
    bool m_JoystickFails[INPUT_FAKE_JOYSTICK_MAX];
    bool m_JoystickUnplugged[INPUT_FAKE_JOYSTICK_MAX];
    cInputJoystickRaw m_Joysticks[INPUT_FAKE_JOYSTICK_MAX];
    char m_Text[INPUT_TEXT_MAX];
    uint8_t m_TextKeys[INPUT_KEY_COUNT];  // the keys as the last text read saw them
};

// Installs a fake (null: back to the system). Switching releases every device and stops
// the input started before.
void InputUseFake(cInputFake* fake);
