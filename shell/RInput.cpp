/*
 * Turns keyboard, mouse and joystick readings into per-tick state that the game can query. The
 * keyboard poll comes first, because it overwrites slot 0 and clears slot 1's buttons; the
 * joystick poll then merges into what it left. Key presses are found by comparing two tables, the
 * state just read and the state of the poll before, and auto-repeat works by altering the older
 * one. Each kind of device has its own start and stop of the input layer, so an init function
 * releases its old devices before it starts again.
 */
#include "shell/RInput.h"

#include "shell/RLog.h"
#include "shell/RPointer.h"

#include <cstring>

cRInputSlot gInputSlots[RINPUT_SLOTS];
uint8_t gKeyCurrent[INPUT_KEY_COUNT];
uint8_t gKeyPrevious[INPUT_KEY_COUNT];
// Positive while counting polls without a change; negative after a made-up release, when it holds
// the count to resume from.
int32_t gKeyRepeat[INPUT_KEY_COUNT];
float gMouseDx = 0;
float gMouseDy = 0;
int gJoystickCount = 0;

namespace
{
    // A non-null keyboard or mouse pointer also means that its InputStart still needs an
    // InputStop.
    cInputDevice* gKeyboard = nullptr;
    cInputDevice* gMouse = nullptr;
    cInputDevice* gJoysticks[RINPUT_JOYSTICK_MAX];
    bool gJoystickStarted = false;

    const int32_t* gTickCounter = nullptr;
    bool gKeyCached = false;
    int32_t gKeyCachedTick = 0;
    uint8_t gKeyCachedCode = RKEY_NONE;

    // A repeat is a press made up: the key reads as up for one poll.
    constexpr int32_t kFirstRepeat = 40;
    constexpr int32_t kRepeatFrom = 45;
    constexpr int32_t kRepeatEvery = 5;

    // A failing read is retried while the device only reports the focus change.
    constexpr int kAcquireTries = 4;

    struct cPadKey
    {
        uint32_t m_Bit;
        uint8_t m_Key;
    };

    // A bit may be listed for two keys (either Ctrl sets RPAD_CTRL) and a key under two bits (X
    // sets both RPAD_X and RPAD_KEY_X), so the whole table is walked without stopping at a match.
    const cPadKey kPadKeys[] = {
        {RPAD_UP, INPUT_KEY_UP},
        {RPAD_DOWN, INPUT_KEY_DOWN},
        {RPAD_LEFT, INPUT_KEY_LEFT},
        {RPAD_RIGHT, INPUT_KEY_RIGHT},
        {RPAD_CTRL, INPUT_KEY_LCONTROL},
        {RPAD_CTRL, INPUT_KEY_RCONTROL},
        {RPAD_ALT, INPUT_KEY_LALT},
        {RPAD_X, INPUT_KEY_X},
        {RPAD_S, INPUT_KEY_S},
        {RPAD_Z, INPUT_KEY_Z},
        {RPAD_C, INPUT_KEY_C},
        {RPAD_F2, INPUT_KEY_F2},
        {RPAD_SPACE, INPUT_KEY_SPACE},
        {RPAD_KEY_CTRL, INPUT_KEY_LCONTROL},
        {RPAD_KEY_CTRL, INPUT_KEY_RCONTROL},
        {RPAD_KEY_Z, INPUT_KEY_Z},
        {RPAD_KEY_X, INPUT_KEY_X},
        {RPAD_KEY_SPACE, INPUT_KEY_SPACE},
        {RPAD_KEY_S, INPUT_KEY_S},
        {RPAD_KEY_W, INPUT_KEY_W},
        {RPAD_KEY_E, INPUT_KEY_E},
        {RPAD_KEY_C, INPUT_KEY_C},
        {RPAD_KEY_SHIFT, INPUT_KEY_LSHIFT},
        {RPAD_KEY_SHIFT, INPUT_KEY_RSHIFT},
        {RPAD_KEY_ALT, INPUT_KEY_LALT},
        {RPAD_KEY_A, INPUT_KEY_A},
        {RPAD_KEY_D, INPUT_KEY_D},
    };

    // Pairs a pad bit with an index into the joystick state's m_Buttons.
    struct cPadButton
    {
        uint32_t m_Bit;
        uint8_t m_Button;
    };

    const cPadButton kPadButtons[] = {
        {RPAD_UP, 12},
        {RPAD_DOWN, 14},
        {RPAD_LEFT, 15},
        {RPAD_RIGHT, 13},
        {RPAD_CTRL, 2},
        {RPAD_ALT, 3},
        {RPAD_X, 1},
        {RPAD_S, 0},
        {RPAD_Z, 6},
        {RPAD_C, 7},
        {RPAD_F2, 11},
        {RPAD_BUTTON_8, 8},
        {RPAD_BUTTON_4, 4},
        {RPAD_SPACE, 5},
    };

    struct cKeyCode
    {
        uint8_t m_Key;
        uint8_t m_Code;
    };

    // In rising precedence; Return comes last of all.
    const cKeyCode kEditKeys[] = {
        {INPUT_KEY_BACKSPACE, RKEY_BACKSPACE},
        {INPUT_KEY_DELETE, RKEY_DELETE},
        {INPUT_KEY_LEFT, RKEY_LEFT},
        {INPUT_KEY_RIGHT, RKEY_RIGHT},
        {INPUT_KEY_UP, RKEY_UP},
        {INPUT_KEY_DOWN, RKEY_DOWN},
        {INPUT_KEY_END, RKEY_END},
        {INPUT_KEY_HOME, RKEY_HOME},
        {INPUT_KEY_PRIOR, RKEY_PAGE_UP},
        {INPUT_KEY_NEXT, RKEY_PAGE_DOWN},
        {INPUT_KEY_ESCAPE, RKEY_ESCAPE},
        {INPUT_KEY_F1, RKEY_F1},
    };

    bool CtrlHeld()
    {
        return RShellKeyDown(INPUT_KEY_LCONTROL) || RShellKeyDown(INPUT_KEY_RCONTROL);
    }

    // After a failed read: acquires again while the device reports only the lost focus.
    int Reacquire(cInputDevice* device)
    {
        // Starting from the lost-focus result makes the loop run at least once. Any other result,
        // success included, ends it; the caller gets the last one and waits for its next poll to
        // read again.
        int result = INPUT_ERR_INPUTLOST;
        for (int tries = 0; tries < kAcquireTries && result == INPUT_ERR_INPUTLOST; tries++)
            result = InputAcquire(device);
        return result;
    }

    // Works on the last poll's state, before the new one is read. A press resets the counter to 0,
    // and each further poll with the key held adds 1. At 40 the key is recorded as up and the
    // counter becomes -41, so the coming read looks like a new press, 41 polls after the real one.
    // The next step sees a change and turns -41 into 41; counting on, 45 gives the next repeat 5
    // polls later, then 50, 55 and so on.
    void StepRepeat(int key)
    {
        uint8_t current = gKeyCurrent[key];
        int32_t counter = gKeyRepeat[key];
        // A key at rest goes to 0 and then to 1 on each poll, so it never counts up to a repeat.
        if (current == 0 && counter >= 0)
            counter = 0;
        if (current == gKeyPrevious[key])
            counter++;
        else
            counter = counter > 0 ? 0 : -counter;
        if (counter == kFirstRepeat || (counter >= kRepeatFrom && counter % kRepeatEvery == 0))
        {
            // The read that follows overwrites this 0; it matters only because it is copied into
            // gKeyPrevious below.
            gKeyCurrent[key] = 0;
            counter = -counter - 1;
        }
        gKeyRepeat[key] = counter;
        gKeyPrevious[key] = gKeyCurrent[key];
    }

    void BuildKeyboardPad()
    {
        uint32_t buttons = 0;
        for (const cPadKey& pad : kPadKeys)
            if (RShellKeyDown(pad.m_Key))
                buttons |= pad.m_Bit;
        // With both arrows of an axis held, right beats left and down beats up, although the pad
        // word carries both bits.
        float x = RShellKeyDown(INPUT_KEY_RIGHT) ? 1.0f : RShellKeyDown(INPUT_KEY_LEFT) ? -1.0f : 0.0f;
        float y = RShellKeyDown(INPUT_KEY_DOWN) ? 1.0f : RShellKeyDown(INPUT_KEY_UP) ? -1.0f : 0.0f;
        RShellSetPadState(buttons, x, y);
    }

    // Past the dead zone of 0.15 the rest of the range is stretched back to 0..1.
    float DeadZoned(float value)
    {
        // The factor is 1 / 0.85, so the output starts from 0 at the edge without a jump: 0.575
        // gives 0.425 × 1.1764706 = 0.5, and 1 gives 1.
        if (value > 0.15f)
            return (value - 0.15f) * 1.1764706f;
        if (value < -0.15f)
            return (value + 0.15f) * 1.1764706f;
        return 0.0f;
    }
}

void RShellResetInputSlots()
{
    for (cRInputSlot& slot : gInputSlots)
    {
        slot = cRInputSlot{};
        slot.m_PointerX = 320.0f;
        slot.m_PointerY = 240.0f;
    }
}

void RShellSetTickCounter(const int32_t* counter)
{
    // The pointer is kept and read on each call, so the counter must outlive its use here.
    // Dropping the cached key stops a new counter that happens to show the same tick from
    // returning the old code.
    gTickCounter = counter;
    gKeyCached = false;
}

int32_t RShellTickCount()
{
    return gTickCounter ? *gTickCounter : 0;
}

namespace
{
    char gTypedText[INPUT_TEXT_MAX];
    // Typed characters RShellReadKey has not handed out yet: one a tick, so that a burst
    // typed within one tick loses none.
    char gPendingText[INPUT_TEXT_MAX];
    int gPendingCount = 0;

    // The queue is counted, not null-terminated, so it can fill the whole array; characters that
    // find it full are dropped.
    void KeepPending(const char* text)
    {
        for (const char* c = text; *c && gPendingCount < (int)sizeof gPendingText; c++)
            gPendingText[gPendingCount++] = *c;
    }

    uint8_t TakePending()
    {
        if (gPendingCount == 0)
            return RKEY_NONE;
        uint8_t code = (uint8_t)gPendingText[0];
        gPendingCount--;
        memmove(gPendingText, gPendingText + 1, (size_t)gPendingCount);
        return code;
    }
}

int RShellInitKeyboard(cWinWindow* window)
{
    RShellReleaseJoysticks();
    RShellReleaseKeyboard();
    int result = InputStart();
    if (result != INPUT_OK)
        return result;
    result = InputCreateKeyboard(&gKeyboard);
    // RShellReleaseKeyboard does nothing without a device, so InputStart has to be balanced here.
    // The later failures keep the device, and its release does the stopping.
    if (result != INPUT_OK)
    {
        InputStop();
        return result;
    }
    result = InputSetCooperativeLevel(gKeyboard, window, INPUT_COOP_EXCLUSIVE | INPUT_COOP_FOREGROUND);
    if (result != INPUT_OK)
        return result;
    // A failure here is not final: gKeyboard stays set, and a failed read in RShellPollKeyboard
    // tries to acquire it again.
    result = InputAcquire(gKeyboard);
    if (result != INPUT_OK)
        return result;
    memset(gKeyCurrent, 0, sizeof gKeyCurrent);
    memset(gKeyPrevious, 0, sizeof gKeyPrevious);
    memset(gKeyRepeat, 0, sizeof gKeyRepeat);
    gPendingCount = 0;
    return INPUT_OK;
}

const char* RShellTypedText()
{
    return gTypedText;
}

void RShellPollKeyboard()
{
    gTypedText[0] = 0;
    if (!gKeyboard)
    {
        // Nothing to read; the pad word must not keep last tick's bits all the same.
        RShellSetPadState(0, 0.0f, 0.0f);
        return;
    }
    // Must run before the read: gKeyCurrent still holds the last poll's keys, which this moves
    // into gKeyPrevious.
    for (int key = 0; key < INPUT_KEY_COUNT; key++)
        StepRepeat(key);

    memset(gKeyCurrent, 0, sizeof gKeyCurrent);
    if (InputGetKeyboardState(gKeyboard, gKeyCurrent) != INPUT_OK)
    {
        // Cleared again because the failed read may have left something in the table.
        memset(gKeyCurrent, 0, sizeof gKeyCurrent);
        int result = Reacquire(gKeyboard);
        if (result == INPUT_ERR_OTHERAPPHASPRIO || result == INPUT_ERR_NOTACQUIRED)
            memset(gKeyPrevious, 0, sizeof gKeyPrevious);
        // Characters still waiting are dropped, so they do not turn up after the focus comes back.
        gPendingCount = 0;
    }
    else
    {
        // The same characters go to RShellTypedText and into the queue of RShellReadKey; taking
        // them from one does not remove them from the other.
        InputGetText(gKeyboard, gTypedText, sizeof gTypedText, nullptr);
        KeepPending(gTypedText);
    }
    BuildKeyboardPad();
}

bool RShellKeyDown(int code)
{
    // The byte must equal INPUT_HELD exactly; a code outside the table reads as up.
    return code >= 0 && code < INPUT_KEY_COUNT && gKeyCurrent[code] == INPUT_HELD;
}

bool RShellKeyPressed(int code)
{
    return RShellKeyDown(code) && gKeyPrevious[code] == 0;
}

uint8_t RShellReadKey()
{
    uint8_t code = RKEY_NONE;
    // No break at a match, so the last pressed entry wins: with Left and Home in one tick, Home is
    // returned. An editing key leaves the typed characters queued for later calls.
    for (const cKeyCode& key : kEditKeys)
        if (RShellKeyPressed(key.m_Key))
            code = key.m_Code;
    if (RShellKeyPressed(INPUT_KEY_RETURN))
        code = CtrlHeld() ? RKEY_CTRL_RETURN : RKEY_RETURN;
    if (code != RKEY_NONE)
        return code;
    // Characters as the player's keyboard layout types them, whatever keys made them.
    return TakePending();
}

uint8_t RShellGetKey(bool force)
{
    int32_t tick = RShellTickCount();
    // RShellReadKey takes a character out of the queue, so the cache lets several callers in one
    // tick see the same one. A forced call takes the next and replaces the cached code. While the
    // tick stands still, unforced calls keep returning the old code.
    if (force || !gKeyCached || tick != gKeyCachedTick)
    {
        gKeyCachedCode = RShellReadKey();
        gKeyCachedTick = tick;
        gKeyCached = true;
    }
    return gKeyCachedCode;
}

void RShellReleaseKeyboard()
{
    if (!gKeyboard)
        return;
    InputUnacquire(gKeyboard);
    InputReleaseDevice(gKeyboard);
    gKeyboard = nullptr;
    InputStop();
}

int RShellInitJoysticks(cWinWindow* window, int* count)
{
    RShellReleaseJoysticks();
    *count = 0;
    int result = InputStart();
    if (result != INPUT_OK)
        return result;
    // Kept apart from the joystick count, because the input layer must be stopped even when no
    // joystick opened.
    gJoystickStarted = true;
    int attached = InputCountJoysticks();
    // Only joysticks that opened count, so none of them hides behind an empty place.
    for (int index = 0; index < attached && gJoystickCount < RINPUT_JOYSTICK_MAX; index++)
        if (InputCreateJoystick(index, &gJoysticks[gJoystickCount]) == INPUT_OK)
            gJoystickCount++;
    *count = gJoystickCount;
    // A set-up failure returns with the opened joysticks still counted, so RShellReleaseJoysticks
    // can release them.
    for (int j = 0; j < gJoystickCount; j++)
    {
        result = InputSetCooperativeLevel(gJoysticks[j], window, INPUT_COOP_EXCLUSIVE | INPUT_COOP_FOREGROUND);
        if (result != INPUT_OK)
            return result;
        result = InputSetAxisRange(gJoysticks[j], -1000, 1000);
        if (result != INPUT_OK)
            return result;
    }
    return INPUT_OK;
}

void RShellPollJoysticks()
{
    for (int j = 0; j < gJoystickCount; j++)
    {
        cInputDevice* joystick = gJoysticks[j];
        if (InputPoll(joystick) != INPUT_OK)
        {
            Reacquire(joystick);
            continue;
        }
        cInputJoystickState state;
        if (InputGetJoystickState(joystick, &state) != INPUT_OK)
            continue;
        // The axis range set at init is -1000 to 1000, so this gives -1 to 1.
        float x = state.m_Axes[0] / 1000.0f;
        float y = state.m_Axes[1] / 1000.0f;
        uint32_t buttons = 0;
        for (const cPadButton& pad : kPadButtons)
            if (state.m_Buttons[pad.m_Button] & INPUT_HELD)
                buttons |= pad.m_Bit;
        // Slot 0 goes first, because the merge into slot 1 takes its pointer from slot 0's x axis.
        // Slot 1 is replaced each time, so with several joysticks the last one read stays in it.
        if (j == 0)
            RShellMergePadState(0, buttons, x, y);
        RShellMergePadState(1, buttons, x, y);
    }
}

void RShellReleaseJoysticks()
{
    for (int j = 0; j < gJoystickCount; j++)
    {
        InputUnacquire(gJoysticks[j]);
        InputReleaseDevice(gJoysticks[j]);
        gJoysticks[j] = nullptr;
    }
    gJoystickCount = 0;
    if (gJoystickStarted)
        InputStop();
    gJoystickStarted = false;
}

void RShellInitMouse(cWinWindow* window)
{
    gPointerSlots[0].m_AccumulatorX = 320.0f;
    gPointerSlots[0].m_AccumulatorY = 240.0f;
    gCursorInside = 1;
    // From now on an error frees the pointer, so a player in full screen can answer it.
    RShellSetErrorPointerHooks({RShellShowCursor, RShellReleaseClip});
    RShellReleaseMouse();
    if (InputStart() != INPUT_OK)
        return;
    if (InputCreateMouse(&gMouse) != INPUT_OK)
    {
        InputStop();
        return;
    }
    // Foreground alone names no sharing mode, so the mouse keeps its default level and
    // reads in the background too; that is how the game has always had it.
    InputSetCooperativeLevel(gMouse, window, INPUT_COOP_FOREGROUND);
    // The result is not needed: RShellReadMouse acquires again whenever a read fails.
    InputAcquire(gMouse);
}

void RShellReadMouse()
{
    cInputMouseState state;
    if (gMouse && InputGetMouseState(gMouse, &state) == INPUT_OK)
    {
        gMouseDx = (float)state.m_X;
        gMouseDy = (float)state.m_Y;
        return;
    }
    // Last tick's motion repeated would drift a hidden pointer on its own.
    gMouseDx = 0.0f;
    gMouseDy = 0.0f;
    if (gMouse)
        Reacquire(gMouse);
}

void RShellReleaseMouse()
{
    if (!gMouse)
        return;
    InputUnacquire(gMouse);
    InputReleaseDevice(gMouse);
    gMouse = nullptr;
    InputStop();
}

void RShellSetPadState(uint32_t buttons, float x, float y)
{
    gInputSlots[0].m_Buttons = buttons;
    gInputSlots[0].m_X = x;
    gInputSlots[0].m_Y = y;
    // Slot 1's axes and pointer stay as they were until a joystick is merged into it.
    gInputSlots[1].m_Buttons = 0;
}

void RShellMergePadState(int slot, uint32_t buttons, float x, float y)
{
    if (slot == 0)
    {
        cRInputSlot& pad = gInputSlots[0];
        pad.m_Buttons |= buttons;
        // An axis the keyboard already moved keeps its value; the joystick only fills one at rest.
        if (pad.m_X == 0.0f)
            pad.m_X = x;
        if (pad.m_Y == 0.0f)
            pad.m_Y = y;
        return;
    }
    cRInputSlot& pad = gInputSlots[1];
    pad.m_Buttons = buttons;
    pad.m_X = x;
    pad.m_Y = y;
    // Maps -1, 0 and 1 to 0, 320 and 640 across the virtual screen.
    pad.m_PointerX = (DeadZoned(gInputSlots[0].m_X) + 1.0f) * 320.0f;
    if (buttons & (RPAD_CTRL | RPAD_ALT | RPAD_X | RPAD_S))
        pad.m_Buttons |= RPAD_MOUSE_LEFT;
    else
        pad.m_Buttons &= ~RPAD_MOUSE_LEFT;
}

void RShellGetPointer(int slot, uint32_t* buttons, float* x, float* y, float* pointerX, float* pointerY,
                      float* wheel, float* spare0, float* spare1)
{
    // The slot is not checked, so it must be 0 or 1.
    const cRInputSlot& pad = gInputSlots[slot];
    if (buttons)
        *buttons = pad.m_Buttons;
    if (x)
        *x = pad.m_X;
    if (y)
        *y = pad.m_Y;
    if (pointerX)
        *pointerX = pad.m_PointerX;
    if (pointerY)
        *pointerY = pad.m_PointerY;
    if (wheel)
        *wheel = pad.m_Wheel;
    if (spare0)
        *spare0 = pad.m_Spare[0];
    if (spare1)
        *spare1 = pad.m_Spare[1];
}
