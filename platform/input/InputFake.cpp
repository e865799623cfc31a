#include "platform/input/InputBackend.h"

#include <cstring>

namespace
{
    cInputFake* gFake = nullptr;

    bool FakeStart() { return !gFake->m_StartFails; }
    void FakeStop() {}
    bool FakeHasFocus(cWinWindow*) { return gFake->m_Focused; }

    void FakeReadKeys(uint8_t keys[INPUT_KEY_COUNT])
    {
        memcpy(keys, gFake->m_Keys, INPUT_KEY_COUNT);
    }

    void FakeReadMouse(cInputMouseState* state)
    {
        *state = gFake->m_Mouse;
        gFake->m_Mouse.m_X = 0;
        gFake->m_Mouse.m_Y = 0;
        gFake->m_Mouse.m_Wheel = 0;
    }

    int FakeCountJoysticks()
    {
        return gFake->m_JoystickCount < INPUT_FAKE_JOYSTICK_MAX ? gFake->m_JoystickCount : INPUT_FAKE_JOYSTICK_MAX;
    }

    // The handle is the joystick's index + 1, so that joystick 0 is not null.
    void* FakeOpenJoystick(int index)
    {
        if (gFake->m_JoystickFails[index])
            return nullptr;
        return (void*)(intptr_t)(index + 1);
    }

    void FakeCloseJoystick(void*) {}

    bool FakeReadJoystick(void* joystick, cInputJoystickRaw* raw)
    {
        int index = (int)(intptr_t)joystick - 1;
        if (gFake->m_JoystickUnplugged[index])
            return false;
        *raw = gFake->m_Joysticks[index];
        return true;
    }
}

const cInputBackend kInputFakeBackend = {
    FakeStart, FakeStop, FakeHasFocus, FakeReadKeys, FakeReadMouse,
    FakeCountJoysticks, FakeOpenJoystick, FakeCloseJoystick, FakeReadJoystick,
};

void InputUseFake(cInputFake* fake)
{
    gFake = fake;
    InputSetBackend(fake ? &kInputFakeBackend : &kInputSdlBackend);
}
