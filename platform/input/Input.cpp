/*
 * Keeps a fixed table of input devices and decides when each may be read, while the installed
 * backend supplies the actual state. A caller starts the input, creates a device, acquires it,
 * then reads it; a joystick also needs a poll, which converts the raw report into a stored state
 * that later reads copy. Keyboard and mouse reads go straight to the backend once the acquire and
 * focus check passes. The table, the start count and the backend pointer are shared without
 * locking.
 */
#include "platform/input/InputBackend.h"

#include <cstring>

namespace
{
    enum eDeviceKind
    {
        // Has to stay first, with value 0: a zeroed slot counts as free, both at program start and
        // after a release.
        DEVICE_FREE,
        DEVICE_KEYBOARD,
        DEVICE_MOUSE,
        DEVICE_JOYSTICK,
    };

    // Slot 0 the keyboard, 1 the mouse, 2 on the joysticks.
    constexpr int kJoystickSlot = 2;
    constexpr int kDeviceSlots = kJoystickSlot + INPUT_JOYSTICK_MAX;

    constexpr int32_t kRawMinimum = -32768;
    // The distance from raw -32768 to raw 32767, and also the default upper end of a device's
    // range.
    constexpr int32_t kRawSpan = 65535;

    const cInputBackend* gBackend = &kInputSdlBackend;
    int gStarts = 0;
}

// One slot of the device table. Callers hold its address, so a slot never moves, and a released
// one is recognised by its kind.
struct cInputDevice
{
    int m_Kind;
    cWinWindow* m_Window;
    // Zero until a level is set, which makes the device ignore the focus.
    int m_Flags;
    bool m_Acquired;
    // Set when a poll fails to read the joystick; it stays set until the slot is released, so the
    // joystick must be created anew.
    bool m_Unplugged;
    void* m_Joystick;
    int32_t m_Minimum;
    int32_t m_Maximum;
    // Already scaled and converted by the last successful poll.
    cInputJoystickState m_Polled;
};

namespace
{
    cInputDevice gDevices[kDeviceSlots];

    // A device left at its default level reads in the background.
    bool FollowsFocus(const cInputDevice* device)
    {
        return (device->m_Flags & INPUT_COOP_FOREGROUND) != 0;
    }

    // Maps a raw axis onto the device's range, rounding to nearest. With a range of -1000 to 1000,
    // raw 0 gives offset 32768 and span 2000; (65536000 + 32767) / 65535 is 1000, so the result is
    // 0. The 64-bit types matter because offset times span can exceed 32 bits.
    int32_t ScaleAxis(const cInputDevice* device, int32_t raw)
    {
        int64_t span = (int64_t)device->m_Maximum - device->m_Minimum;
        int64_t offset = (int64_t)raw - kRawMinimum;
        return (int32_t)(device->m_Minimum + (offset * span + kRawSpan / 2) / kRawSpan);
    }

    // Turns direction bits into hundredths of a degree, clockwise from up. No bits, or opposite
    // ones such as up with down, match no case and read as centred.
    uint32_t HatAngle(uint8_t bits)
    {
        switch (bits & (INPUT_HAT_UP | INPUT_HAT_RIGHT | INPUT_HAT_DOWN | INPUT_HAT_LEFT))
        {
        case INPUT_HAT_UP: return 0;
        case INPUT_HAT_UP | INPUT_HAT_RIGHT: return 4500;
        case INPUT_HAT_RIGHT: return 9000;
        case INPUT_HAT_DOWN | INPUT_HAT_RIGHT: return 13500;
        case INPUT_HAT_DOWN: return 18000;
        case INPUT_HAT_DOWN | INPUT_HAT_LEFT: return 22500;
        case INPUT_HAT_LEFT: return 27000;
        case INPUT_HAT_UP | INPUT_HAT_LEFT: return 31500;
        default: return INPUT_POV_CENTRED;
        }
    }

    void ConvertJoystick(const cInputDevice* device, const cInputJoystickRaw& raw, cInputJoystickState* state)
    {
        for (int i = 0; i < INPUT_JOYSTICK_AXES; i++)
            state->m_Axes[i] = ScaleAxis(device, raw.m_Axes[i]);
        // The sliders follow the axes in the raw array, at indices 6 and 7.
        for (int i = 0; i < INPUT_JOYSTICK_SLIDERS; i++)
            state->m_Sliders[i] = ScaleAxis(device, raw.m_Axes[INPUT_JOYSTICK_AXES + i]);
        for (int i = 0; i < INPUT_JOYSTICK_HATS; i++)
            state->m_Hats[i] = HatAngle(raw.m_Hats[i]);
        for (int i = 0; i < INPUT_JOYSTICK_BUTTONS; i++)
            state->m_Buttons[i] = raw.m_Buttons[i] ? INPUT_HELD : 0;
        // Pads whose cross is a hat here report it as buttons elsewhere; the game reads buttons.
        uint8_t hat = raw.m_Hats[0];
        // These run after the button loop, which would otherwise clear them, and only ever set a
        // button, so one held on the pad itself stays held.
        if (hat & INPUT_HAT_UP)
            state->m_Buttons[INPUT_HAT_BUTTON_UP] = INPUT_HELD;
        if (hat & INPUT_HAT_RIGHT)
            state->m_Buttons[INPUT_HAT_BUTTON_RIGHT] = INPUT_HELD;
        if (hat & INPUT_HAT_DOWN)
            state->m_Buttons[INPUT_HAT_BUTTON_DOWN] = INPUT_HELD;
        if (hat & INPUT_HAT_LEFT)
            state->m_Buttons[INPUT_HAT_BUTTON_LEFT] = INPUT_HELD;
    }

    // Checks that a read may go ahead: the device is acquired and, when it follows the
    // focus, still has it. Losing the focus unacquires the device.
    int CheckAcquired(cInputDevice* device, int kind)
    {
        if (!device || device->m_Kind != kind)
            return INPUT_ERR_INVALIDPARAM;
        if (!device->m_Acquired)
            return INPUT_ERR_NOTACQUIRED;
        // The loss is reported once: clearing the flag makes the next read answer
        // INPUT_ERR_NOTACQUIRED until the device is acquired again.
        if (FollowsFocus(device) && !gBackend->HasFocus(device->m_Window))
        {
            device->m_Acquired = false;
            return INPUT_ERR_INPUTLOST;
        }
        return INPUT_OK;
    }

    int CreateDevice(int slot, int kind, cInputDevice** out)
    {
        cInputDevice* device = &gDevices[slot];
        *device = cInputDevice{};
        device->m_Kind = kind;
        device->m_Minimum = 0;
        device->m_Maximum = kRawSpan;
        // Zero would mean up, so an unpolled joystick needs its hats set to centred explicitly.
        for (int i = 0; i < INPUT_JOYSTICK_HATS; i++)
            device->m_Polled.m_Hats[i] = INPUT_POV_CENTRED;
        *out = device;
        return INPUT_OK;
    }
}

// Devices are released and the input stopped while the old backend is still installed, because its
// joystick handles mean nothing to the new one. The count drops to 0 however many starts were
// made, so callers must start again.
void InputSetBackend(const cInputBackend* backend)
{
    for (cInputDevice& device : gDevices)
        InputReleaseDevice(&device);
    if (gStarts > 0)
        gBackend->Stop();
    gStarts = 0;
    gBackend = backend;
}

int InputStart()
{
    // A refused start leaves the count at 0, so the next call tries the backend again.
    if (gStarts == 0 && !gBackend->Start())
        return INPUT_ERR_GENERIC;
    gStarts++;
    return INPUT_OK;
}

void InputStop()
{
    // Surplus stops are ignored, and the count never goes below 0.
    if (gStarts > 0 && --gStarts == 0)
        gBackend->Stop();
}

int InputCountJoysticks()
{
    return gStarts > 0 ? gBackend->CountJoysticks() : 0;
}

int InputCreateKeyboard(cInputDevice** device)
{
    *device = nullptr;
    if (gStarts == 0)
        return INPUT_ERR_GENERIC;
    if (gDevices[0].m_Kind != DEVICE_FREE)
        return INPUT_ERR_OUTOFMEMORY;
    return CreateDevice(0, DEVICE_KEYBOARD, device);
}

int InputCreateMouse(cInputDevice** device)
{
    *device = nullptr;
    if (gStarts == 0)
        return INPUT_ERR_GENERIC;
    if (gDevices[1].m_Kind != DEVICE_FREE)
        return INPUT_ERR_OUTOFMEMORY;
    return CreateDevice(1, DEVICE_MOUSE, device);
}

int InputCreateJoystick(int index, cInputDevice** device)
{
    *device = nullptr;
    if (gStarts == 0)
        return INPUT_ERR_GENERIC;
    if (index < 0 || index >= gBackend->CountJoysticks())
        return INPUT_ERR_DEVICENOTREG;
    // The slot is found before the joystick is opened, so a full table leaves no opened handle
    // behind. The slot number is independent of the joystick's index.
    int slot = kJoystickSlot;
    while (slot < kDeviceSlots && gDevices[slot].m_Kind != DEVICE_FREE)
        slot++;
    if (slot == kDeviceSlots)
        return INPUT_ERR_OUTOFMEMORY;
    void* joystick = gBackend->OpenJoystick(index);
    if (!joystick)
        return INPUT_ERR_DEVICENOTREG;
    CreateDevice(slot, DEVICE_JOYSTICK, device);
    (*device)->m_Joystick = joystick;
    return INPUT_OK;
}

int InputSetCooperativeLevel(cInputDevice* device, cWinWindow* window, int flags)
{
    if (!device || device->m_Kind == DEVICE_FREE)
        return INPUT_ERR_INVALIDPARAM;
    bool exclusive = flags & INPUT_COOP_EXCLUSIVE, shared = flags & INPUT_COOP_NONEXCLUSIVE;
    bool foreground = flags & INPUT_COOP_FOREGROUND, background = flags & INPUT_COOP_BACKGROUND;
    // Equal values mean both flags of a pair are set or neither is. For example 0x5, exclusive and
    // foreground, passes, while 0x7 fails for having both sharing flags.
    if (exclusive == shared || foreground == background)
        return INPUT_ERR_INVALIDPARAM;
    device->m_Window = window;
    device->m_Flags = flags;
    return INPUT_OK;
}

int InputSetAxisRange(cInputDevice* device, int32_t minimum, int32_t maximum)
{
    // Demanding minimum below maximum keeps the span in ScaleAxis positive. A new range shows from
    // the next poll on, as the stored state is already scaled.
    if (!device || device->m_Kind != DEVICE_JOYSTICK || minimum >= maximum)
        return INPUT_ERR_INVALIDPARAM;
    device->m_Minimum = minimum;
    device->m_Maximum = maximum;
    return INPUT_OK;
}

int InputAcquire(cInputDevice* device)
{
    if (!device || device->m_Kind == DEVICE_FREE)
        return INPUT_ERR_INVALIDPARAM;
    if (device->m_Unplugged)
        return INPUT_ERR_UNPLUGGED;
    if (FollowsFocus(device) && !gBackend->HasFocus(device->m_Window))
        return INPUT_ERR_OTHERAPPHASPRIO;
    // Done only on the change to acquired: acquiring a mouse again keeps its pending motion.
    if (!device->m_Acquired && device->m_Kind == DEVICE_MOUSE)
    {
        // Motion made while the mouse was not ours is not the game's.
        cInputMouseState discarded;
        gBackend->ReadMouse(&discarded);
    }
    device->m_Acquired = true;
    return INPUT_OK;
}

int InputUnacquire(cInputDevice* device)
{
    if (!device || device->m_Kind == DEVICE_FREE)
        return INPUT_ERR_INVALIDPARAM;
    device->m_Acquired = false;
    return INPUT_OK;
}

int InputPoll(cInputDevice* device)
{
    if (!device || device->m_Kind == DEVICE_FREE)
        return INPUT_ERR_INVALIDPARAM;
    // Keyboard and mouse have nothing to fetch ahead, so polling them succeeds even when they are
    // not acquired.
    if (device->m_Kind != DEVICE_JOYSTICK)
        return INPUT_OK;
    int result = CheckAcquired(device, DEVICE_JOYSTICK);
    if (result != INPUT_OK)
        return result;
    cInputJoystickRaw raw;
    // On failure the stored state keeps its last values, but the cleared flag stops them from
    // being read.
    if (!gBackend->ReadJoystick(device->m_Joystick, &raw))
    {
        device->m_Acquired = false;
        device->m_Unplugged = true;
        return INPUT_ERR_INPUTLOST;
    }
    ConvertJoystick(device, raw, &device->m_Polled);
    return INPUT_OK;
}

int InputGetKeyboardState(cInputDevice* device, uint8_t keys[INPUT_KEY_COUNT])
{
    int result = CheckAcquired(device, DEVICE_KEYBOARD);
    if (result == INPUT_OK)
        gBackend->ReadKeys(keys);
    return result;
}

int InputGetMouseState(cInputDevice* device, cInputMouseState* state)
{
    int result = CheckAcquired(device, DEVICE_MOUSE);
    if (result == INPUT_OK)
        gBackend->ReadMouse(state);
    return result;
}

int InputGetText(cInputDevice* device, char* text, int size, int* count)
{
    int length = 0;
    // The size is tested first, since with no room not even the terminator can be written.
    int result = size > 0 ? CheckAcquired(device, DEVICE_KEYBOARD) : INPUT_ERR_INVALIDPARAM;
    if (result == INPUT_OK)
        length = gBackend->ReadText(text, size);
    // Runs on failure too, with length 0, which gives the empty text. The backend must return at
    // most size - 1 for this to stay in bounds.
    if (size > 0)
        text[length] = 0;
    if (count)
        *count = length;
    return result;
}

// Copies what the last poll stored without asking the backend for newer state, so without polls
// the values never change.
int InputGetJoystickState(cInputDevice* device, cInputJoystickState* state)
{
    int result = CheckAcquired(device, DEVICE_JOYSTICK);
    if (result == INPUT_OK)
        *state = device->m_Polled;
    return result;
}

void InputReleaseDevice(cInputDevice* device)
{
    if (!device || device->m_Kind == DEVICE_FREE)
        return;
    // Only joysticks hold a handle; it is closed before the slot is wiped, which loses the
    // pointer.
    if (device->m_Joystick)
        gBackend->CloseJoystick(device->m_Joystick);
    *device = cInputDevice{};
}
