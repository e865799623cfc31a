#pragma once
// Inside the input layer only: what a source of input state offers. The devices and their
// acquire rules (Input.cpp) sit on top of whichever source is installed.

#include "platform/input/Input.h"

struct cInputBackend
{
    bool (*Start)();                                   // counted by the caller: once per first start
    void (*Stop)();
    bool (*HasFocus)(cWinWindow* window);              // null: any window of the game
    void (*ReadKeys)(uint8_t keys[INPUT_KEY_COUNT]);   // INPUT_HELD or 0 per key code
    void (*ReadMouse)(cInputMouseState* state);        // motion and wheel since the last read
    int (*CountJoysticks)();
    void* (*OpenJoystick)(int index);                  // null when it will not open
    void (*CloseJoystick)(void* joystick);
    bool (*ReadJoystick)(void* joystick, cInputJoystickRaw* raw);   // false once pulled out
    int (*ReadText)(char* text, int size);             // typed since the last read; its length
};

extern const cInputBackend kInputSdlBackend;
extern const cInputBackend kInputFakeBackend;

void InputSetBackend(const cInputBackend* backend);
