/*
 * Implements the backend functions over a cInputFake that a test fills in, so the device rules can
 * run without real hardware. The test's own structure is read at each call, so changes to it show
 * at the next read. Mouse motion and typed text are consumed by reading, which writes back into
 * that structure.
 */
#include "platform/input/InputBackend.h"

#include <cstring>

namespace
{
    // Not owned: the caller's structure must outlive its installation.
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
        // Motion and wheel are amounts since the last read and are used up; buttons are current
        // state and stay.
        gFake->m_Mouse.m_X = 0;
        gFake->m_Mouse.m_Y = 0;
        gFake->m_Mouse.m_Wheel = 0;
    }

    // What a US keyboard types for a key, unshifted and shifted; 0 for none.
    char UsCharacter(int key, bool shift)
    {
        static const struct
        {
            int m_First;
            const char* m_Plain;
            const char* m_Shifted;
        } kRows[] = {
            {INPUT_KEY_1, "1234567890-=", "!@#$%^&*()_+"},
            {INPUT_KEY_Q, "qwertyuiop[]", "QWERTYUIOP{}"},
            {INPUT_KEY_A, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
            {INPUT_KEY_BACKSLASH, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
            {INPUT_KEY_SPACE, " ", " "},
        };
        for (const auto& row : kRows)
        {
            const int index = key - row.m_First;
            if (index >= 0 && index < (int)strlen(row.m_Plain))
                return shift ? row.m_Shifted[index] : row.m_Plain[index];
        }
        return 0;
    }

    int FakeReadText(char* text, int size)
    {
        int length = 0;
        // The bounded length allows for an array filled to the end without a terminator.
        int given = (int)strnlen(gFake->m_Text, INPUT_TEXT_MAX);
        for (int i = 0; i < given && length < size - 1; i++)
            if (gFake->m_Text[i] >= 32 && gFake->m_Text[i] <= 126)
                text[length++] = gFake->m_Text[i];
        memset(gFake->m_Text, 0, sizeof gFake->m_Text);

        const uint8_t* keys = gFake->m_Keys;
        const bool shift = keys[INPUT_KEY_LSHIFT] || keys[INPUT_KEY_RSHIFT];
        const bool command = keys[INPUT_KEY_LCONTROL] || keys[INPUT_KEY_RCONTROL] || keys[INPUT_KEY_LALT] ||
                             keys[INPUT_KEY_RALT];
        // Keys pressed between two reads come out in key code order, not in the order they were
        // pressed.
        for (int key = 0; key < INPUT_KEY_COUNT; key++)
        {
            const bool pressed = keys[key] && !gFake->m_TextKeys[key];
            const char c = pressed && !command ? UsCharacter(key, shift) : 0;
            if (c && length < size - 1)
                text[length++] = c;
        }
        // Recorded even while Ctrl or Alt is held, so a key pressed with Ctrl types nothing if
        // Ctrl is let go first.
        memcpy(gFake->m_TextKeys, keys, INPUT_KEY_COUNT);
        return length;
    }

    int FakeCountJoysticks()
    {
        // The cap keeps any index accepted by InputCreateJoystick inside the fake's arrays.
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

// Filled by position, so the order must match the members of cInputBackend.
const cInputBackend kInputFakeBackend = {
    FakeStart, FakeStop, FakeHasFocus, FakeReadKeys, FakeReadMouse,
    FakeCountJoysticks, FakeOpenJoystick, FakeCloseJoystick, FakeReadJoystick, FakeReadText,
};

void InputUseFake(cInputFake* fake)
{
    // Set before the switch, which may still call the outgoing fake's stop and close functions;
    // those must not touch gFake, as it can already be null.
    gFake = fake;
    InputSetBackend(fake ? &kInputFakeBackend : &kInputSdlBackend);
}
