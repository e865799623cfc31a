/*
 * Feeds the game's input layer from SDL, through the table of functions at the end. Two kinds of
 * source meet here: state SDL keeps itself (held keys, mouse movement and buttons, joysticks),
 * asked for at the moment of a read, and things that exist only as events (wheel notches, typed
 * text, short key taps), which WatchEvents gathers into file-level variables. A read empties what
 * it takes, so there is room for one reader of each kind. None of the readers pumps events: keys,
 * mouse and text move on only when the program pumps SDL's queue. The gathered state has no lock.
 */
#include "platform/input/InputBackend.h"

#include "platform/win/Win.h"

#include <SDL.h>

#include <cstring>

namespace
{
    // Joins one SDL scan code to one key number of the input layer. Scan codes name a place on the
    // keyboard, not the letter printed there, so the layout the player has chosen doesn't change
    // the result.
    struct cKeyPair
    {
        // Used unchecked as an index into gPressedSince, so it must stay below SDL_NUM_SCANCODES.
        SDL_Scancode m_Scancode;
        // Used unchecked as an index into the caller's key array, so it must stay below
        // INPUT_KEY_COUNT. Several scan codes may share one key number.
        uint8_t m_Key;
    };

    // Every key the system names that a PC keyboard's scan codes have a place for.
    const cKeyPair kKeyTable[] = {
        {SDL_SCANCODE_ESCAPE, INPUT_KEY_ESCAPE},
        {SDL_SCANCODE_1, INPUT_KEY_1},
        {SDL_SCANCODE_2, INPUT_KEY_2},
        {SDL_SCANCODE_3, INPUT_KEY_3},
        {SDL_SCANCODE_4, INPUT_KEY_4},
        {SDL_SCANCODE_5, INPUT_KEY_5},
        {SDL_SCANCODE_6, INPUT_KEY_6},
        {SDL_SCANCODE_7, INPUT_KEY_7},
        {SDL_SCANCODE_8, INPUT_KEY_8},
        {SDL_SCANCODE_9, INPUT_KEY_9},
        {SDL_SCANCODE_0, INPUT_KEY_0},
        {SDL_SCANCODE_MINUS, INPUT_KEY_MINUS},
        {SDL_SCANCODE_EQUALS, INPUT_KEY_EQUALS},
        {SDL_SCANCODE_BACKSPACE, INPUT_KEY_BACKSPACE},
        {SDL_SCANCODE_TAB, INPUT_KEY_TAB},
        {SDL_SCANCODE_Q, INPUT_KEY_Q},
        {SDL_SCANCODE_W, INPUT_KEY_W},
        {SDL_SCANCODE_E, INPUT_KEY_E},
        {SDL_SCANCODE_R, INPUT_KEY_R},
        {SDL_SCANCODE_T, INPUT_KEY_T},
        {SDL_SCANCODE_Y, INPUT_KEY_Y},
        {SDL_SCANCODE_U, INPUT_KEY_U},
        {SDL_SCANCODE_I, INPUT_KEY_I},
        {SDL_SCANCODE_O, INPUT_KEY_O},
        {SDL_SCANCODE_P, INPUT_KEY_P},
        {SDL_SCANCODE_LEFTBRACKET, INPUT_KEY_LEFTBRACKET},
        {SDL_SCANCODE_RIGHTBRACKET, INPUT_KEY_RIGHTBRACKET},
        {SDL_SCANCODE_RETURN, INPUT_KEY_RETURN},
        {SDL_SCANCODE_LCTRL, INPUT_KEY_LCONTROL},
        {SDL_SCANCODE_A, INPUT_KEY_A},
        {SDL_SCANCODE_S, INPUT_KEY_S},
        {SDL_SCANCODE_D, INPUT_KEY_D},
        {SDL_SCANCODE_F, INPUT_KEY_F},
        {SDL_SCANCODE_G, INPUT_KEY_G},
        {SDL_SCANCODE_H, INPUT_KEY_H},
        {SDL_SCANCODE_J, INPUT_KEY_J},
        {SDL_SCANCODE_K, INPUT_KEY_K},
        {SDL_SCANCODE_L, INPUT_KEY_L},
        {SDL_SCANCODE_SEMICOLON, INPUT_KEY_SEMICOLON},
        {SDL_SCANCODE_APOSTROPHE, INPUT_KEY_APOSTROPHE},
        {SDL_SCANCODE_GRAVE, INPUT_KEY_GRAVE},
        {SDL_SCANCODE_LSHIFT, INPUT_KEY_LSHIFT},
        {SDL_SCANCODE_BACKSLASH, INPUT_KEY_BACKSLASH},
        {SDL_SCANCODE_NONUSHASH, INPUT_KEY_BACKSLASH},   // the same place on ISO boards
        {SDL_SCANCODE_Z, INPUT_KEY_Z},
        {SDL_SCANCODE_X, INPUT_KEY_X},
        {SDL_SCANCODE_C, INPUT_KEY_C},
        {SDL_SCANCODE_V, INPUT_KEY_V},
        {SDL_SCANCODE_B, INPUT_KEY_B},
        {SDL_SCANCODE_N, INPUT_KEY_N},
        {SDL_SCANCODE_M, INPUT_KEY_M},
        {SDL_SCANCODE_COMMA, INPUT_KEY_COMMA},
        {SDL_SCANCODE_PERIOD, INPUT_KEY_PERIOD},
        {SDL_SCANCODE_SLASH, INPUT_KEY_SLASH},
        {SDL_SCANCODE_RSHIFT, INPUT_KEY_RSHIFT},
        {SDL_SCANCODE_KP_MULTIPLY, INPUT_KEY_MULTIPLY},
        {SDL_SCANCODE_LALT, INPUT_KEY_LALT},
        {SDL_SCANCODE_SPACE, INPUT_KEY_SPACE},
        {SDL_SCANCODE_CAPSLOCK, INPUT_KEY_CAPSLOCK},
        {SDL_SCANCODE_F1, INPUT_KEY_F1},
        {SDL_SCANCODE_F2, INPUT_KEY_F2},
        {SDL_SCANCODE_F3, INPUT_KEY_F3},
        {SDL_SCANCODE_F4, INPUT_KEY_F4},
        {SDL_SCANCODE_F5, INPUT_KEY_F5},
        {SDL_SCANCODE_F6, INPUT_KEY_F6},
        {SDL_SCANCODE_F7, INPUT_KEY_F7},
        {SDL_SCANCODE_F8, INPUT_KEY_F8},
        {SDL_SCANCODE_F9, INPUT_KEY_F9},
        {SDL_SCANCODE_F10, INPUT_KEY_F10},
        {SDL_SCANCODE_NUMLOCKCLEAR, INPUT_KEY_NUMLOCK},
        {SDL_SCANCODE_SCROLLLOCK, INPUT_KEY_SCROLLLOCK},
        {SDL_SCANCODE_KP_7, INPUT_KEY_NUMPAD7},
        {SDL_SCANCODE_KP_8, INPUT_KEY_NUMPAD8},
        {SDL_SCANCODE_KP_9, INPUT_KEY_NUMPAD9},
        {SDL_SCANCODE_KP_MINUS, INPUT_KEY_SUBTRACT},
        {SDL_SCANCODE_KP_4, INPUT_KEY_NUMPAD4},
        {SDL_SCANCODE_KP_5, INPUT_KEY_NUMPAD5},
        {SDL_SCANCODE_KP_6, INPUT_KEY_NUMPAD6},
        {SDL_SCANCODE_KP_PLUS, INPUT_KEY_ADD},
        {SDL_SCANCODE_KP_1, INPUT_KEY_NUMPAD1},
        {SDL_SCANCODE_KP_2, INPUT_KEY_NUMPAD2},
        {SDL_SCANCODE_KP_3, INPUT_KEY_NUMPAD3},
        {SDL_SCANCODE_KP_0, INPUT_KEY_NUMPAD0},
        {SDL_SCANCODE_KP_PERIOD, INPUT_KEY_DECIMAL},
        {SDL_SCANCODE_NONUSBACKSLASH, INPUT_KEY_OEM_102},
        {SDL_SCANCODE_F11, INPUT_KEY_F11},
        {SDL_SCANCODE_F12, INPUT_KEY_F12},
        {SDL_SCANCODE_F13, INPUT_KEY_F13},
        {SDL_SCANCODE_F14, INPUT_KEY_F14},
        {SDL_SCANCODE_F15, INPUT_KEY_F15},
        {SDL_SCANCODE_INTERNATIONAL2, INPUT_KEY_KANA},
        {SDL_SCANCODE_LANG3, INPUT_KEY_KANA},
        {SDL_SCANCODE_INTERNATIONAL1, INPUT_KEY_ABNT_C1},
        {SDL_SCANCODE_INTERNATIONAL4, INPUT_KEY_CONVERT},
        {SDL_SCANCODE_INTERNATIONAL5, INPUT_KEY_NOCONVERT},
        {SDL_SCANCODE_INTERNATIONAL3, INPUT_KEY_YEN},
        {SDL_SCANCODE_KP_COMMA, INPUT_KEY_ABNT_C2},
        {SDL_SCANCODE_KP_EQUALS, INPUT_KEY_NUMPADEQUALS},
        {SDL_SCANCODE_AUDIOPREV, INPUT_KEY_PREVTRACK},
        {SDL_SCANCODE_LANG5, INPUT_KEY_KANJI},
        {SDL_SCANCODE_AUDIONEXT, INPUT_KEY_NEXTTRACK},
        {SDL_SCANCODE_KP_ENTER, INPUT_KEY_NUMPADENTER},
        {SDL_SCANCODE_RCTRL, INPUT_KEY_RCONTROL},
        {SDL_SCANCODE_AUDIOMUTE, INPUT_KEY_MUTE},
        {SDL_SCANCODE_MUTE, INPUT_KEY_MUTE},
        {SDL_SCANCODE_CALCULATOR, INPUT_KEY_CALCULATOR},
        {SDL_SCANCODE_AUDIOPLAY, INPUT_KEY_PLAYPAUSE},
        {SDL_SCANCODE_AUDIOSTOP, INPUT_KEY_MEDIASTOP},
        {SDL_SCANCODE_VOLUMEDOWN, INPUT_KEY_VOLUMEDOWN},
        {SDL_SCANCODE_VOLUMEUP, INPUT_KEY_VOLUMEUP},
        {SDL_SCANCODE_AC_HOME, INPUT_KEY_WEBHOME},
        {SDL_SCANCODE_KP_DIVIDE, INPUT_KEY_DIVIDE},
        {SDL_SCANCODE_PRINTSCREEN, INPUT_KEY_SYSRQ},
        {SDL_SCANCODE_SYSREQ, INPUT_KEY_SYSRQ},
        {SDL_SCANCODE_RALT, INPUT_KEY_RALT},
        {SDL_SCANCODE_PAUSE, INPUT_KEY_PAUSE},
        {SDL_SCANCODE_HOME, INPUT_KEY_HOME},
        {SDL_SCANCODE_UP, INPUT_KEY_UP},
        {SDL_SCANCODE_PAGEUP, INPUT_KEY_PRIOR},
        {SDL_SCANCODE_LEFT, INPUT_KEY_LEFT},
        {SDL_SCANCODE_RIGHT, INPUT_KEY_RIGHT},
        {SDL_SCANCODE_END, INPUT_KEY_END},
        {SDL_SCANCODE_DOWN, INPUT_KEY_DOWN},
        {SDL_SCANCODE_PAGEDOWN, INPUT_KEY_NEXT},
        {SDL_SCANCODE_INSERT, INPUT_KEY_INSERT},
        {SDL_SCANCODE_DELETE, INPUT_KEY_DELETE},
        {SDL_SCANCODE_LGUI, INPUT_KEY_LWIN},
        {SDL_SCANCODE_RGUI, INPUT_KEY_RWIN},
        {SDL_SCANCODE_APPLICATION, INPUT_KEY_APPS},
        {SDL_SCANCODE_POWER, INPUT_KEY_POWER},
        {SDL_SCANCODE_SLEEP, INPUT_KEY_SLEEP},
        {SDL_SCANCODE_AC_SEARCH, INPUT_KEY_WEBSEARCH},
        {SDL_SCANCODE_AC_BOOKMARKS, INPUT_KEY_WEBFAVORITES},
        {SDL_SCANCODE_AC_REFRESH, INPUT_KEY_WEBREFRESH},
        {SDL_SCANCODE_AC_STOP, INPUT_KEY_WEBSTOP},
        {SDL_SCANCODE_AC_FORWARD, INPUT_KEY_WEBFORWARD},
        {SDL_SCANCODE_AC_BACK, INPUT_KEY_WEBBACK},
        {SDL_SCANCODE_COMPUTER, INPUT_KEY_MYCOMPUTER},
        {SDL_SCANCODE_MAIL, INPUT_KEY_MAIL},
        {SDL_SCANCODE_MEDIASELECT, INPUT_KEY_MEDIASELECT},
    };

    // The wheel is no state the system keeps; count the notches as the events pass.
    int32_t gWheel = 0;

    // Typed text waits here between reads; a burst longer than the ring loses its end.
    char gTyped[4 * INPUT_TEXT_MAX];
    // gTypedFirst is the place of the oldest character and gTypedCount how many wait. The next
    // free place is worked out from the two, so a full ring and an empty one can't be confused.
    int gTypedFirst = 0, gTypedCount = 0;

    // Adds the characters of one text event to the end of the ring. When the ring is full the new
    // ones are dropped and those already waiting stay, so the reader still gets the start of the
    // text in order.
    void KeepTyped(const char* text)
    {
        // SDL hands over UTF-8. Each byte of a character outside ASCII has its top bit set, so it
        // fails the range test below whether char is signed (negative, under 32) or unsigned (over
        // 126).
        for (const char* c = text; *c; c++)
        {
            // Only printable ASCII: the bytes of other characters are dropped whole.
            if (*c < 32 || *c > 126 || gTypedCount == (int)sizeof gTyped)
                continue;
            // The sum wraps round the end. In a ring of 8 with the first at 6 and 3 waiting,
            // places 6, 7 and 0 are taken and the next character goes to (6 + 3) % 8 = 1.
            gTyped[(gTypedFirst + gTypedCount) % (int)sizeof gTyped] = *c;
            gTypedCount++;
        }
    }

    // Keys pressed since the last read: a key tapped between two reads (the game reads once
    // a tick) still reads as down once.
    uint8_t gPressedSince[SDL_NUM_SCANCODES];

    // SDL calls this for each event as it is added to the queue. Watching takes nothing out, so
    // the program's own event loop still sees the same events.
    int WatchEvents(void*, SDL_Event* event)
    {
        if (event->type == SDL_KEYDOWN)
        {
            // The key's release isn't handled: SDL's own key state covers that, and the mark left
            // here lasts until SdlReadKeys clears it.
            SDL_Scancode code = event->key.keysym.scancode;
            // Auto-repeat is left out because it is no new press. Were it counted, a key held for
            // long and let go just after a repeat would read as down once more.
            if (!event->key.repeat && code >= 0 && code < SDL_NUM_SCANCODES)
                gPressedSince[code] = 1;
        }
        else if (event->type == SDL_MOUSEWHEEL)
        {
            // Added up with their sign, so two notches one way and one back between reads leave 1.
            int32_t notches = event->wheel.y;
            // With "natural" scrolling SDL reports the values reversed and says so in the
            // direction field. Turning them back gives the same sign for the same wheel movement
            // under either setting.
            if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            gWheel += notches;
        }
        else if (event->type == SDL_TEXTINPUT)
            KeepTyped(event->text.text);
        // SDL ignores what a watch returns; the value matters only to event filters, which share
        // this signature.
        return 1;
    }

    // Each start needs its own SdlStop. A second start in between would register the watch again,
    // and every wheel notch and typed character would then count twice.
    bool SdlStart()
    {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0)
            return false;
        // Whatever was left from an earlier run is cleared before the watch goes in, so the first
        // read doesn't report old input and no new event is wiped.
        gWheel = 0;
        gTypedFirst = gTypedCount = 0;
        memset(gPressedSince, 0, sizeof gPressedSince);
        SDL_AddEventWatch(WatchEvents, nullptr);
        // Text input belongs to SDL's video part, so it is asked for only if that is already up.
        // Video has to be started before this call for the request to be made.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_StartTextInput();
        return true;
    }

    // The watch goes first, so that no event reaches it while the subsystems close. SDL counts the
    // starts of each subsystem, so this gives back SdlStart's share and leaves those held by
    // others running.
    void SdlStop()
    {
        SDL_DelEventWatch(WatchEvents, nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
    }

    // Without a window to ask about, focus on any window of this program counts.
    bool SdlHasFocus(cWinWindow* window)
    {
        return window ? WinIsForeground(window) : SDL_GetKeyboardFocus() != nullptr;
    }

    // A key reads as held when it is down now or was pressed since the last read. A key pressed
    // and released between reads 1 and 2 is up in SDL's state but marked, so read 2 reports it
    // held and read 3 reports it up.
    void SdlReadKeys(uint8_t keys[INPUT_KEY_COUNT])
    {
        // SDL fills in the length of its state array; scan codes at or past it are judged by the
        // press mark alone.
        int count = 0;
        const Uint8* held = SDL_GetKeyboardState(&count);
        // The array is cleared once here, and the loop only sets entries. Writing 0 for a key that
        // is up would undo the other scan code of a shared key, such as the two that give
        // INPUT_KEY_MUTE.
        memset(keys, 0, INPUT_KEY_COUNT);
        for (const cKeyPair& pair : kKeyTable)
            if ((pair.m_Scancode < count && held[pair.m_Scancode]) || gPressedSince[pair.m_Scancode])
                keys[pair.m_Key] = INPUT_HELD;
        // Clears the marks of scan codes that are not in the table as well.
        memset(gPressedSince, 0, sizeof gPressedSince);
    }

    // Movement is what SDL has summed since it was last asked. Another call to
    // SDL_GetRelativeMouseState elsewhere would take part of it away from this reader.
    void SdlReadMouse(cInputMouseState* state)
    {
        int dx = 0, dy = 0;
        Uint32 buttons = SDL_GetRelativeMouseState(&dx, &dy);
        state->m_X = dx;
        state->m_Y = dy;
        // Handed over and set back to 0, so each notch is reported in one read.
        state->m_Wheel = gWheel;
        gWheel = 0;
        // The order here is left, right, middle, first extra button. SDL numbers the middle button
        // before the right one, so its bits can't be copied across as they are.
        state->m_Buttons[0] = (buttons & SDL_BUTTON_LMASK) ? INPUT_HELD : 0;
        state->m_Buttons[1] = (buttons & SDL_BUTTON_RMASK) ? INPUT_HELD : 0;
        state->m_Buttons[2] = (buttons & SDL_BUTTON_MMASK) ? INPUT_HELD : 0;
        state->m_Buttons[3] = (buttons & SDL_BUTTON_X1MASK) ? INPUT_HELD : 0;
    }

    // Moves up to size - 1 characters out of the ring and returns how many. No closing zero is
    // written; the place left over is room for one. With 10 waiting and a size of 4, 3 come out
    // and 7 stay for the next call. A size of 1 or less takes nothing.
    int SdlReadText(char* text, int size)
    {
        int length = 0;
        while (length < size - 1 && gTypedCount > 0)
        {
            text[length++] = gTyped[gTypedFirst];
            gTypedFirst = (gTypedFirst + 1) % (int)sizeof gTyped;
            gTypedCount--;
        }
        return length;
    }

    // SDL gives a negative number on failure, which becomes 0 so that callers can use the result
    // as a loop limit.
    int SdlCountJoysticks()
    {
        int count = SDL_NumJoysticks();
        return count > 0 ? count : 0;
    }

    // The index is a place in SDL's current device list, from 0 to SdlCountJoysticks() - 1, and
    // may mean another device after one is plugged in or out. The handle returned stays with its
    // device; it is null when opening fails and otherwise goes back through SdlCloseJoystick.
    void* SdlOpenJoystick(int index)
    {
        return SDL_JoystickOpen(index);
    }

    void SdlCloseJoystick(void* joystick)
    {
        SDL_JoystickClose((SDL_Joystick*)joystick);
    }

    // False means the device is gone, and raw is then left as it was.
    bool SdlReadJoystick(void* handle, cInputJoystickRaw* raw)
    {
        SDL_Joystick* joystick = (SDL_Joystick*)handle;
        // Refreshes the joysticks without waiting for the event queue to be pumped; the attached
        // test and the values below rely on it.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(joystick))
            return false;
        *raw = cInputJoystickRaw{};
        // A device with fewer axes than the structure leaves the rest at 0 from the reset above,
        // and axes beyond it are ignored. Hats and buttons follow the same rule. SDL's negative
        // count on an error skips the loop.
        int axes = SDL_JoystickNumAxes(joystick);
        for (int i = 0; i < INPUT_RAW_AXES && i < axes; i++)
            raw->m_Axes[i] = SDL_JoystickGetAxis(joystick, i);
        int hats = SDL_JoystickNumHats(joystick);
        for (int i = 0; i < INPUT_JOYSTICK_HATS && i < hats; i++)
            raw->m_Hats[i] = SDL_JoystickGetHat(joystick, i);
        int buttons = SDL_JoystickNumButtons(joystick);
        for (int i = 0; i < INPUT_JOYSTICK_BUTTONS && i < buttons; i++)
            raw->m_Buttons[i] = SDL_JoystickGetButton(joystick, i) != 0;
        return true;
    }
}

// The hat bits are the system's own.
static_assert(INPUT_HAT_UP == SDL_HAT_UP && INPUT_HAT_RIGHT == SDL_HAT_RIGHT);
// SdlReadJoystick stores SDL's hat value untranslated, so these must hold for the diagonals too,
// which are two bits together: up and right is 1 | 2 = 3.
static_assert(INPUT_HAT_DOWN == SDL_HAT_DOWN && INPUT_HAT_LEFT == SDL_HAT_LEFT);

// Filled by position, so the order must follow the members of cInputBackend.
const cInputBackend kInputSdlBackend = {
    SdlStart, SdlStop, SdlHasFocus, SdlReadKeys, SdlReadMouse,
    SdlCountJoysticks, SdlOpenJoystick, SdlCloseJoystick, SdlReadJoystick, SdlReadText,
};
