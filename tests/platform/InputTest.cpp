/*
 * Checks the input layer twice over: against a fake whose fields the tests change between calls,
 * and against SDL itself with events pushed into its queue. A device goes through a fixed life:
 * created after InputStart, given a cooperative level or an axis range if it needs one, acquired,
 * read, and released before InputStop. Joysticks are also polled before a read. The fake is shared
 * with the layer by pointer, so a changed field takes effect at the next call. Errors matter as
 * much as values here, since they tell a caller whether to acquire again or to give up.
 */
#include "platform/input/Input.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Runs a test on a fresh fake that has the focus, with the layer already started.
    class InputLayerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Fake = cInputFake{};
            m_Fake.m_Focused = true;
            // The fake goes in before the start, because InputStart itself asks it whether to
            // fail. The layer keeps the pointer, so the fake is a member that lives as long as the
            // test.
            InputUseFake(&m_Fake);
            ASSERT_EQ(InputStart(), INPUT_OK);
        }
        void TearDown() override
        {
            // Stop comes first, while the fake is still in place. Null then gives the layer back
            // to the system's input, which the later InputSystemTest cases use.
            InputStop();
            InputUseFake(nullptr);
        }

        cInputFake m_Fake;
    };
}

TEST_F(InputLayerTest, ForegroundDeviceFollowsTheFocus)
{
    cInputDevice* keyboard = nullptr;
    ASSERT_EQ(InputCreateKeyboard(&keyboard), INPUT_OK);
    ASSERT_EQ(InputSetCooperativeLevel(keyboard, nullptr, INPUT_COOP_EXCLUSIVE | INPUT_COOP_FOREGROUND), INPUT_OK);
    uint8_t keys[INPUT_KEY_COUNT] = {};
    m_Fake.m_Keys[INPUT_KEY_A] = INPUT_HELD;

    // A key is already down in the fake, but a device that was never acquired gives an error and
    // not the key.
    EXPECT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_ERR_NOTACQUIRED);
    m_Fake.m_Focused = false;
    // A foreground device cannot be acquired while another program has the focus. The refusal is
    // not final: the same call works once the focus is back.
    EXPECT_EQ(InputAcquire(keyboard), INPUT_ERR_OTHERAPPHASPRIO);
    m_Fake.m_Focused = true;
    ASSERT_EQ(InputAcquire(keyboard), INPUT_OK);
    ASSERT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_OK);
    EXPECT_EQ(keys[INPUT_KEY_A], INPUT_HELD);

    // The focus goes: the next read reports the loss once, later ones that the device is not ours.
    m_Fake.m_Focused = false;
    // A marker that no key state uses here, to show whether the failed read wrote to the array.
    keys[INPUT_KEY_A] = 0x55;
    EXPECT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_ERR_INPUTLOST);
    EXPECT_EQ(keys[INPUT_KEY_A], 0x55) << "a failed read leaves the output alone";
    EXPECT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_ERR_NOTACQUIRED);
    EXPECT_EQ(InputAcquire(keyboard), INPUT_ERR_OTHERAPPHASPRIO);

    m_Fake.m_Focused = true;
    // The focus coming back is not enough: the loss took the device away, and it must be acquired
    // again before it reads.
    EXPECT_EQ(InputAcquire(keyboard), INPUT_OK);
    EXPECT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_OK);
    InputReleaseDevice(keyboard);
}

TEST_F(InputLayerTest, DeviceWithoutALevelReadsInTheBackground)
{
    cInputDevice* mouse = nullptr;
    ASSERT_EQ(InputCreateMouse(&mouse), INPUT_OK);
    // Foreground alone names no sharing mode and is refused; the mouse keeps its default.
    EXPECT_EQ(InputSetCooperativeLevel(mouse, nullptr, INPUT_COOP_FOREGROUND), INPUT_ERR_INVALIDPARAM);
    m_Fake.m_Focused = false;
    // Works without the focus because the refused call above changed nothing.
    ASSERT_EQ(InputAcquire(mouse), INPUT_OK);
    // Set after the acquire, since motion from before it would be thrown away.
    m_Fake.m_Mouse.m_X = 7;
    cInputMouseState state = {};
    EXPECT_EQ(InputGetMouseState(mouse, &state), INPUT_OK);
    EXPECT_EQ(state.m_X, 7);
    InputReleaseDevice(mouse);
}

TEST_F(InputLayerTest, CooperativeLevelNeedsOneOfEachPair)
{
    struct Case
    {
        int flags, result;
    };
    // A valid level has exactly one of exclusive and nonexclusive, and exactly one of foreground
    // and background. The refused rows lack a flag of a pair, or carry both.
    const Case cases[] = {
        {INPUT_COOP_EXCLUSIVE | INPUT_COOP_FOREGROUND, INPUT_OK},
        {INPUT_COOP_NONEXCLUSIVE | INPUT_COOP_BACKGROUND, INPUT_OK},
        {INPUT_COOP_NONEXCLUSIVE | INPUT_COOP_FOREGROUND, INPUT_OK},
        {INPUT_COOP_FOREGROUND, INPUT_ERR_INVALIDPARAM},
        {INPUT_COOP_EXCLUSIVE, INPUT_ERR_INVALIDPARAM},
        {INPUT_COOP_EXCLUSIVE | INPUT_COOP_NONEXCLUSIVE | INPUT_COOP_FOREGROUND, INPUT_ERR_INVALIDPARAM},
        {INPUT_COOP_EXCLUSIVE | INPUT_COOP_FOREGROUND | INPUT_COOP_BACKGROUND, INPUT_ERR_INVALIDPARAM},
        {0, INPUT_ERR_INVALIDPARAM},
    };
    cInputDevice* keyboard = nullptr;
    ASSERT_EQ(InputCreateKeyboard(&keyboard), INPUT_OK);
    // One device takes the whole table in turn, so a level set or refused earlier must not affect
    // the next call.
    for (const Case& c : cases)
        EXPECT_EQ(InputSetCooperativeLevel(keyboard, nullptr, c.flags), c.result) << "flags " << c.flags;
    InputReleaseDevice(keyboard);
}

TEST_F(InputLayerTest, MouseMotionBeforeTheAcquireIsDropped)
{
    cInputDevice* mouse = nullptr;
    ASSERT_EQ(InputCreateMouse(&mouse), INPUT_OK);
    // Movement and wheel steps that gather before the acquire. Delivered later, they would make
    // the view jump by 500 at the first read.
    m_Fake.m_Mouse.m_X = 500;
    m_Fake.m_Mouse.m_Wheel = 2;
    ASSERT_EQ(InputAcquire(mouse), INPUT_OK);
    // Moves after the acquire, so this one must arrive: the acquire clears what was waiting and
    // does not stop the mouse.
    m_Fake.m_Mouse.m_Y = -3;
    cInputMouseState state = {};
    ASSERT_EQ(InputGetMouseState(mouse, &state), INPUT_OK);
    EXPECT_EQ(state.m_X, 0);
    EXPECT_EQ(state.m_Y, -3);
    EXPECT_EQ(state.m_Wheel, 0);
    InputReleaseDevice(mouse);
}

TEST_F(InputLayerTest, OneKeyboardAndOneMouseAtATime)
{
    cInputDevice* first = nullptr;
    cInputDevice* second = nullptr;
    ASSERT_EQ(InputCreateKeyboard(&first), INPUT_OK);
    // The layer has room for one keyboard, and a second request fails as out of memory, leaving
    // the pointer null.
    EXPECT_EQ(InputCreateKeyboard(&second), INPUT_ERR_OUTOFMEMORY);
    EXPECT_EQ(second, nullptr);
    InputReleaseDevice(first);
    // Releasing the first one frees its place, so the limit is on keyboards open at once.
    EXPECT_EQ(InputCreateKeyboard(&second), INPUT_OK);
    InputReleaseDevice(second);
}

TEST_F(InputLayerTest, AxesAreScaledToTheRange)
{
    struct Case
    {
        int32_t raw, minimum, maximum, expected;
    };
    // The raw span of 65535 steps from -32768 to 32767 is laid over the range set. Raw -16384 lies
    // 16384 steps up, about 500 of the 2000 in -1000 to 1000, which gives -500. Both ends must be
    // met exactly.
    const Case cases[] = {
        {-32768, -1000, 1000, -1000},
        {32767, -1000, 1000, 1000},
        {0, -1000, 1000, 0},
        {16384, -1000, 1000, 500},
        {-16384, -1000, 1000, -500},
        {-32768, 0, 65535, 0},
        {32767, 0, 65535, 65535},
    };
    m_Fake.m_JoystickCount = 1;
    for (const Case& c : cases)
    {
        // A new joystick for each row, so a range cannot carry over from the row before.
        cInputDevice* joystick = nullptr;
        ASSERT_EQ(InputCreateJoystick(0, &joystick), INPUT_OK);
        ASSERT_EQ(InputSetAxisRange(joystick, c.minimum, c.maximum), INPUT_OK);
        ASSERT_EQ(InputAcquire(joystick), INPUT_OK);
        // The raw axes all get the same value, so the check does not depend on which of them feeds
        // which axis or slider.
        for (int i = 0; i < INPUT_RAW_AXES; i++)
            m_Fake.m_Joysticks[0].m_Axes[i] = c.raw;
        cInputJoystickState state = {};
        // The poll fetches the new raw values and comes before the state is read.
        ASSERT_EQ(InputPoll(joystick), INPUT_OK);
        ASSERT_EQ(InputGetJoystickState(joystick, &state), INPUT_OK);
        for (int i = 0; i < INPUT_JOYSTICK_AXES; i++)
            EXPECT_EQ(state.m_Axes[i], c.expected) << "raw " << c.raw << " axis " << i;
        for (int i = 0; i < INPUT_JOYSTICK_SLIDERS; i++)
            EXPECT_EQ(state.m_Sliders[i], c.expected) << "raw " << c.raw << " slider " << i;
        InputReleaseDevice(joystick);
    }
}

TEST_F(InputLayerTest, FirstHatPressesTheDirectionButtons)
{
    struct Case
    {
        uint8_t hat;
        uint32_t angle;
        bool up, right, down, left;
    };
    // Angles are in hundredths of a degree, clockwise from up: up and right together give 4500. A
    // diagonal presses both of its buttons, and a hat at rest reports INPUT_POV_CENTRED, since 0
    // already means up.
    const Case cases[] = {
        {0, INPUT_POV_CENTRED, false, false, false, false},
        {INPUT_HAT_UP, 0, true, false, false, false},
        {INPUT_HAT_UP | INPUT_HAT_RIGHT, 4500, true, true, false, false},
        {INPUT_HAT_RIGHT, 9000, false, true, false, false},
        {INPUT_HAT_DOWN | INPUT_HAT_RIGHT, 13500, false, true, true, false},
        {INPUT_HAT_DOWN, 18000, false, false, true, false},
        {INPUT_HAT_DOWN | INPUT_HAT_LEFT, 22500, false, false, true, true},
        {INPUT_HAT_LEFT, 27000, false, false, false, true},
        {INPUT_HAT_UP | INPUT_HAT_LEFT, 31500, true, false, false, true},
    };
    m_Fake.m_JoystickCount = 1;
    cInputDevice* joystick = nullptr;
    ASSERT_EQ(InputCreateJoystick(0, &joystick), INPUT_OK);
    ASSERT_EQ(InputAcquire(joystick), INPUT_OK);
    // The joystick stays open from row to row, so a direction button must also come up again when
    // the hat leaves it.
    for (const Case& c : cases)
    {
        m_Fake.m_Joysticks[0].m_Hats[0] = c.hat;
        cInputJoystickState state = {};
        ASSERT_EQ(InputPoll(joystick), INPUT_OK);
        ASSERT_EQ(InputGetJoystickState(joystick, &state), INPUT_OK);
        EXPECT_EQ(state.m_Hats[0], c.angle);
        EXPECT_EQ(state.m_Buttons[INPUT_HAT_BUTTON_UP] != 0, c.up) << "hat " << (int)c.hat;
        EXPECT_EQ(state.m_Buttons[INPUT_HAT_BUTTON_RIGHT] != 0, c.right) << "hat " << (int)c.hat;
        EXPECT_EQ(state.m_Buttons[INPUT_HAT_BUTTON_DOWN] != 0, c.down) << "hat " << (int)c.hat;
        EXPECT_EQ(state.m_Buttons[INPUT_HAT_BUTTON_LEFT] != 0, c.left) << "hat " << (int)c.hat;
    }
    // A real button 13 still counts with the hat at rest; the second hat presses nothing.
    m_Fake.m_Joysticks[0].m_Hats[0] = 0;
    m_Fake.m_Joysticks[0].m_Hats[1] = INPUT_HAT_UP;
    m_Fake.m_Joysticks[0].m_Buttons[13] = true;
    m_Fake.m_Joysticks[0].m_Buttons[127] = true;
    cInputJoystickState state = {};
    ASSERT_EQ(InputPoll(joystick), INPUT_OK);
    ASSERT_EQ(InputGetJoystickState(joystick, &state), INPUT_OK);
    EXPECT_EQ(state.m_Buttons[13], INPUT_HELD);
    EXPECT_EQ(state.m_Buttons[127], INPUT_HELD);
    EXPECT_EQ(state.m_Buttons[INPUT_HAT_BUTTON_UP], 0);
    // The second hat still reports its own angle: 0 is up, not centred. It just has no buttons
    // tied to it.
    EXPECT_EQ(state.m_Hats[1], 0u);
    InputReleaseDevice(joystick);
}

TEST_F(InputLayerTest, JoystickCreateFailures)
{
    // Indices 0 to 5 exist, and 1 cannot be opened. That failure, an index past the end and a
    // negative one give the same error.
    m_Fake.m_JoystickCount = 6;
    m_Fake.m_JoystickFails[1] = true;
    cInputDevice* joystick = nullptr;
    EXPECT_EQ(InputCreateJoystick(1, &joystick), INPUT_ERR_DEVICENOTREG);
    EXPECT_EQ(joystick, nullptr);
    EXPECT_EQ(InputCreateJoystick(6, &joystick), INPUT_ERR_DEVICENOTREG);
    EXPECT_EQ(InputCreateJoystick(-1, &joystick), INPUT_ERR_DEVICENOTREG);

    cInputDevice* open[INPUT_JOYSTICK_MAX] = {};
    // Leaves out 1, which fails to open, and 5, which is kept for the request that is one too
    // many.
    const int indices[INPUT_JOYSTICK_MAX] = {0, 2, 3, 4};
    for (int i = 0; i < INPUT_JOYSTICK_MAX; i++)
        ASSERT_EQ(InputCreateJoystick(indices[i], &open[i]), INPUT_OK);
    // Joystick 5 exists and would open, so the error can only come from the limit on open
    // joysticks.
    EXPECT_EQ(InputCreateJoystick(5, &joystick), INPUT_ERR_OUTOFMEMORY);
    for (cInputDevice* device : open)
        InputReleaseDevice(device);
}

TEST_F(InputLayerTest, UnpluggedJoystickCannotBeAcquiredAgain)
{
    m_Fake.m_JoystickCount = 1;
    cInputDevice* joystick = nullptr;
    ASSERT_EQ(InputCreateJoystick(0, &joystick), INPUT_OK);
    ASSERT_EQ(InputAcquire(joystick), INPUT_OK);
    ASSERT_EQ(InputPoll(joystick), INPUT_OK);
    m_Fake.m_JoystickUnplugged[0] = true;
    // The poll notices the missing joystick and takes the device away. The next acquire then gives
    // an error of its own, so a caller can tell unplugged from lost and stop trying.
    EXPECT_EQ(InputPoll(joystick), INPUT_ERR_INPUTLOST);
    EXPECT_EQ(InputAcquire(joystick), INPUT_ERR_UNPLUGGED);
    // Left unset on purpose, as the read is expected to fail.
    cInputJoystickState state;
    EXPECT_EQ(InputGetJoystickState(joystick, &state), INPUT_ERR_NOTACQUIRED);
    // An unplugged joystick still has to be released.
    InputReleaseDevice(joystick);
}

TEST_F(InputLayerTest, NothingIsCreatedBeforeTheStart)
{
    // The fixture has already started the layer, so it is stopped first to make this start a new
    // one.
    InputStop();
    m_Fake.m_StartFails = true;
    EXPECT_EQ(InputStart(), INPUT_ERR_GENERIC);
    cInputDevice* device = nullptr;
    EXPECT_EQ(InputCreateKeyboard(&device), INPUT_ERR_GENERIC);
    EXPECT_EQ(InputCreateMouse(&device), INPUT_ERR_GENERIC);
    m_Fake.m_JoystickCount = 1;
    // One joystick is plugged into the fake, yet the count is 0 because the layer is not running.
    EXPECT_EQ(InputCountJoysticks(), 0);
    EXPECT_EQ(InputCreateJoystick(0, &device), INPUT_ERR_GENERIC);
    EXPECT_EQ(device, nullptr);
    m_Fake.m_StartFails = false;
    // A failed start must not block a later one. It also leaves the layer running, as TearDown
    // stops it.
    ASSERT_EQ(InputStart(), INPUT_OK);
}

// The system's own input, under the test display with no window of the game.
namespace
{
    // The input started and a keyboard read in the background, acquired.
    void StartBackgroundKeyboard(cInputDevice** keyboard)
    {
        // An ASSERT in a helper leaves just the helper, so callers wrap this in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The background level is needed because
        // no window here can have the focus.
        ASSERT_EQ(InputStart(), INPUT_OK);
        ASSERT_EQ(InputCreateKeyboard(keyboard), INPUT_OK);
        ASSERT_EQ(InputSetCooperativeLevel(*keyboard, nullptr, INPUT_COOP_NONEXCLUSIVE | INPUT_COOP_BACKGROUND),
                  INPUT_OK);
        ASSERT_EQ(InputAcquire(*keyboard), INPUT_OK);
    }
}

TEST(InputSystemTest, KeyboardWithoutAWindowHasNoFocus)
{
    ASSERT_EQ(InputStart(), INPUT_OK);
    EXPECT_GE(InputCountJoysticks(), 0);
    cInputDevice* keyboard = nullptr;
    ASSERT_EQ(InputCreateKeyboard(&keyboard), INPUT_OK);
    ASSERT_EQ(InputSetCooperativeLevel(keyboard, nullptr, INPUT_COOP_EXCLUSIVE | INPUT_COOP_FOREGROUND), INPUT_OK);
    // With no window there is no focus to have, so the foreground level is refused here as it is
    // in the fake. The background level set next on the same device does not depend on it.
    EXPECT_EQ(InputAcquire(keyboard), INPUT_ERR_OTHERAPPHASPRIO);
    ASSERT_EQ(InputSetCooperativeLevel(keyboard, nullptr, INPUT_COOP_NONEXCLUSIVE | INPUT_COOP_BACKGROUND), INPUT_OK);
    ASSERT_EQ(InputAcquire(keyboard), INPUT_OK);
    // Not cleared beforehand: the read has to fill in every key, including those that are up.
    uint8_t keys[INPUT_KEY_COUNT];
    ASSERT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_OK);
    for (int key = 0; key < INPUT_KEY_COUNT; key++)
        EXPECT_EQ(keys[key], 0) << "key " << key;
    InputReleaseDevice(keyboard);
    InputStop();
}

// A key pressed and released between two reads of the keyboard (inside one game tick) reads
// as down at the next read, once; a key still held stays down.
TEST(InputSystemTest, KeyTappedBetweenReadsIsSeenOnce)
{
    cInputDevice* keyboard = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartBackgroundKeyboard(&keyboard));
    // Puts a keyboard event into SDL's queue. Pushed events do not change the key state SDL keeps,
    // so the layer can see these taps only through the events themselves.
    auto send = [](Uint32 type, SDL_Scancode code, bool repeat) {
        SDL_Event event = {};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    };
    uint8_t keys[INPUT_KEY_COUNT];
    // Both taps are over before the first read. A layer that looked at the current state alone
    // would miss them.
    send(SDL_KEYDOWN, SDL_SCANCODE_A, false);
    send(SDL_KEYUP, SDL_SCANCODE_A, false);
    send(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false);
    send(SDL_KEYUP, SDL_SCANCODE_RETURN, false);
    ASSERT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_OK);
    EXPECT_EQ(keys[INPUT_KEY_A], INPUT_HELD);
    EXPECT_EQ(keys[INPUT_KEY_RETURN], INPUT_HELD);
    EXPECT_EQ(keys[INPUT_KEY_B], 0);
    ASSERT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_OK);
    EXPECT_EQ(keys[INPUT_KEY_A], 0) << "the tap counts once";
    EXPECT_EQ(keys[INPUT_KEY_RETURN], 0);
    // The system's own repeats of a held key are no new taps.
    send(SDL_KEYDOWN, SDL_SCANCODE_B, true);
    ASSERT_EQ(InputGetKeyboardState(keyboard, keys), INPUT_OK);
    EXPECT_EQ(keys[INPUT_KEY_B], 0);
    // Whatever is still queued would otherwise reach the next test in this process.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    InputReleaseDevice(keyboard);
    InputStop();
}

// Typed text as the system hands it over: only printable characters are kept, in the order
// they came, a character's bytes split between two events among them; a read takes what
// its buffer has room for and leaves the rest waiting; what comes while the waiting text is
// full is lost, and only that.
TEST(InputSystemTest, TypedTextKeepsPrintableCharactersInOrderWithinItsRoom)
{
    cInputDevice* keyboard = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartBackgroundKeyboard(&keyboard));
    auto type = [](const std::string& text) {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        // Strictly less, so the zeroed event keeps a zero byte after the text.
        ASSERT_LT(text.size(), sizeof event.text.text);
        memcpy(event.text.text, text.data(), text.size());
        // SDL returns 0 when a filter takes the event and below 0 on an error, so both 0 and 1 are
        // fine.
        ASSERT_GE(SDL_PushEvent(&event), 0);
        // The queue is emptied straight away, so text that a later read returns must have been
        // picked up during the push and not from the queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    };
    auto read = [&](int size) {
        // Eight marker bytes follow the size the layer is told about, and they must survive the
        // read.
        std::string buffer(size_t(size) + 8, '\x7f');
        int count = -1;
        EXPECT_EQ(InputGetText(keyboard, buffer.data(), size, &count), INPUT_OK);
        // The count leaves out the closing zero, which needs a place too, so it stays below size.
        // The starting -1 shows up if the layer never sets it.
        EXPECT_TRUE(count >= 0 && count < size);
        EXPECT_EQ(buffer[size_t(count)], 0);
        EXPECT_EQ(buffer.substr(size_t(size)), std::string(8, '\x7f')) << "written past the buffer";
        return buffer.substr(0, size_t(count));
    };
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Events;
        std::string m_Read;
    } cases[] = {
        {"plain letters", {"ab", "c D"}, "abc D"},
        {"controls and tabs dropped", {"a\tb\x01\x7f" "c\r\n"}, "abc"},
        {"a character split between two events", {"x\xc3", "\xa9y"}, "xy"},
        {"wide characters", {"\xe2\x82\xac" "1\xf0\x9f\x98\x80" "2"}, "12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        for (const std::string& event : c.m_Events)
            type(event);
        EXPECT_EQ(read(INPUT_TEXT_MAX), c.m_Read);
        // The first read took everything, so a second one finds nothing, not even the dropped
        // characters.
        EXPECT_EQ(read(INPUT_TEXT_MAX), "");
    }

    // A small buffer takes its room; the rest waits for the next read.
    type("abcdefg");
    // Room for 4 means three letters and the closing zero. Room for 1 holds just the zero, so that
    // read takes nothing and "defg" is still waiting.
    EXPECT_EQ(read(4), "abc");
    EXPECT_EQ(read(1), "");
    EXPECT_EQ(read(INPUT_TEXT_MAX), "defg");

    // Bursts beyond what can wait: the first of them wait whole, later ones are lost.
    std::string sent;
    for (int event = 0; event < 10; event++)
    {
        // Thirty bytes fit in one SDL text event. A different letter for each of the ten makes a
        // lost or misplaced piece visible.
        std::string text(30, char('A' + event));
        type(text);
        sent += text;
    }
    std::string got;
    // Reads until nothing is left, as a single read gives at most INPUT_TEXT_MAX - 1 characters.
    for (std::string part = read(INPUT_TEXT_MAX); !part.empty(); part = read(INPUT_TEXT_MAX))
        got += part;
    // The layer holds 4 * INPUT_TEXT_MAX characters. What arrives after that is dropped, and the
    // text already waiting is not pushed out to make room.
    EXPECT_EQ(got, sent.substr(0, 4 * INPUT_TEXT_MAX));
    InputReleaseDevice(keyboard);
    InputStop();
}
