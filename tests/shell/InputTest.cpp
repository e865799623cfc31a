/*
 * The tests drive the shell's keyboard, joystick and mouse code through a fake device layer
 * instead of real hardware. A test changes the fake's keys, joysticks, mouse motion, typed text or
 * focus, lets the shell poll, and then reads back key states, key codes, typed text or the slots
 * in gInputSlots. Slot 0 is where keyboard and joystick meet, while slot 1 shows the joystick side
 * alone apart from its pointer. The slots and the mouse values are globals that outlive a test, so
 * the fixture resets the slots before each one.
 */
#include "shell/RShell.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
    // The fixture owns both the fake and the game tick counter, and the shell is given pointers to
    // them. Both pointers have to be taken back in TearDown, since the fixture object is destroyed
    // after its test.
    class ShellInputTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The order matters: the fake needs the focus and has to be in place before
            // RShellInitKeyboard, which reports an error when it can't acquire the keyboard.
            // Assigning a fresh cInputFake also lets a test call SetUp again in its middle and
            // start from nothing held.
            m_Fake = cInputFake{};
            m_Fake.m_Focused = true;
            InputUseFake(&m_Fake);
            RShellResetInputSlots();
            m_Tick = 0;
            RShellSetTickCounter(&m_Tick);
            ASSERT_EQ(RShellInitKeyboard(nullptr), INPUT_OK);
        }
        void TearDown() override
        {
            // The devices are released while the fake is still in place. Most tests never open a
            // mouse or a joystick and some release the keyboard themselves, so each release has to
            // cope with a device that isn't open.
            RShellReleaseJoysticks();
            RShellReleaseKeyboard();
            RShellReleaseMouse();
            RShellSetTickCounter(nullptr);
            InputUseFake(nullptr);
        }

        // Adds to the keys already down. They stay down over later ticks until ReleaseAll or the
        // test itself clears them, which is what lets the tests tell a new press from a held key.
        void Hold(const std::vector<int>& keys)
        {
            for (int key : keys)
                m_Fake.m_Keys[key] = INPUT_HELD;
        }
        void ReleaseAll()
        {
            for (uint8_t& key : m_Fake.m_Keys)
                key = 0;
        }
        // One game tick: the counter moves on first, so that what is kept per tick counts as old,
        // then the keyboard is polled before the joysticks. The mouse is not read here; its tests
        // call RShellReadMouse themselves.
        void Tick()
        {
            m_Tick++;
            RShellPollKeyboard();
            RShellPollJoysticks();
        }
        // The attached count must be set before the init call, which looks for joysticks then. A
        // failed ASSERT leaves only this helper, and the calling test runs on.
        void OpenJoysticks(int attached)
        {
            m_Fake.m_JoystickCount = attached;
            int count = -1;
            ASSERT_EQ(RShellInitJoysticks(nullptr, &count), INPUT_OK);
        }
        // Raw joystick axis for a wanted value of -1..1.
        static int32_t Raw(float value) { return (int32_t)(value * 32767.0f); }

        cInputFake m_Fake;
        int32_t m_Tick;
    };
}

TEST_F(ShellInputTest, HeldKeyRepeatsAfter41TicksThenEvery5)
{
    std::vector<int> pressed;
    Hold({INPUT_KEY_A});
    // The press itself counts at tick 0, the first repeat comes at 41, and from there one comes
    // every 5 ticks: 46, 51 and so on up to 96, the last one below 100.
    for (int t = 0; t < 100; t++)
    {
        Tick();
        EXPECT_TRUE(RShellKeyDown(INPUT_KEY_A)) << "tick " << t;
        if (RShellKeyPressed(INPUT_KEY_A))
            pressed.push_back(t);
    }
    const std::vector<int> expected = {0, 41, 46, 51, 56, 61, 66, 71, 76, 81, 86, 91, 96};
    EXPECT_EQ(pressed, expected);
}

TEST_F(ShellInputTest, RepeatTimingAcrossReleases)
{
    struct Case
    {
        const char* name;
        // The end tick is not held: {0, 40} means down on ticks 0 to 39, so the key is already up
        // on tick 40.
        std::vector<std::pair<int, int>> held;   // [from, to) ticks with the key down
        std::vector<int> pressed;
    };
    const Case cases[] = {
        {"tap", {{0, 1}}, {0}},
        {"released before the first repeat", {{0, 40}, {42, 44}}, {0, 42}},
        // Let go on the repeat tick: the counter stands negative and climbs back while the
        // key is up, so a quick second press repeats after only 4 ticks.
        {"pressed again soon after a repeat", {{0, 41}, {45, 60}}, {0, 45, 49, 54, 59}},
        {"pressed again long after a repeat", {{0, 41}, {100, 150}}, {0, 100, 141, 146}},
    };
    for (const Case& c : cases)
    {
        // The repeat counter must not carry over from one row to the next. The pair is called in
        // this order because the test framework has already run SetUp once and will run TearDown
        // once more at the end.
        TearDown();
        SetUp();
        std::vector<int> pressed;
        for (int t = 0; t < 160; t++)
        {
            bool down = false;
            // The key is down if the tick lies in any of the row's spans.
            for (auto [from, to] : c.held)
                down = down || (t >= from && t < to);
            m_Fake.m_Keys[INPUT_KEY_Q] = down ? INPUT_HELD : 0;
            Tick();
            if (RShellKeyPressed(INPUT_KEY_Q))
                pressed.push_back(t);
        }
        EXPECT_EQ(pressed, c.pressed) << c.name;
    }
}

// The key codes of the keys pressed in one tick, read one a tick: an editing key first, then
// the characters typed, in the order they were typed (the fake types a US keyboard's in key
// code order), Shift giving every shifted sign.
TEST_F(ShellInputTest, KeyCodeOfTheNewlyPressedKeys)
{
    struct Case
    {
        std::vector<int> pressed;
        std::vector<int> heldBefore;   // down already in the tick before
        std::vector<int> codes;
    };
    // Of several editing keys pressed in one tick only one is reported and the others are lost:
    // Left with Right gives just RKEY_RIGHT. Typed characters wait instead, so Return, F1 and A
    // give RKEY_RETURN, then 'a' a tick later, and no RKEY_F1. With Ctrl held, A and Z type
    // nothing, so RKEY_CTRL_RETURN is followed by RKEY_NONE.
    const Case cases[] = {
        {{}, {}, {RKEY_NONE}},
        {{INPUT_KEY_LSHIFT}, {}, {RKEY_NONE}},
        {{INPUT_KEY_A}, {}, {'a'}},
        {{INPUT_KEY_A, INPUT_KEY_Z}, {}, {'a', 'z'}},
        {{INPUT_KEY_A}, {INPUT_KEY_LSHIFT}, {'A'}},
        {{INPUT_KEY_M}, {INPUT_KEY_RSHIFT}, {'M'}},
        {{INPUT_KEY_A}, {INPUT_KEY_Z}, {'a'}},
        {{INPUT_KEY_A, INPUT_KEY_SPACE}, {}, {'a', ' '}},
        {{INPUT_KEY_SPACE, INPUT_KEY_0}, {}, {'0', ' '}},
        {{INPUT_KEY_1}, {INPUT_KEY_LSHIFT}, {'!'}},
        {{INPUT_KEY_0}, {INPUT_KEY_LSHIFT}, {')'}},
        {{INPUT_KEY_9}, {INPUT_KEY_RSHIFT}, {'('}},
        {{INPUT_KEY_MINUS}, {}, {'-'}},
        {{INPUT_KEY_MINUS}, {INPUT_KEY_LSHIFT}, {'_'}},
        {{INPUT_KEY_APOSTROPHE}, {}, {'\''}},
        {{INPUT_KEY_APOSTROPHE}, {INPUT_KEY_RSHIFT}, {'"'}},
        {{INPUT_KEY_PERIOD}, {INPUT_KEY_LSHIFT}, {'>'}},
        {{INPUT_KEY_BACKSLASH}, {INPUT_KEY_LSHIFT}, {'|'}},
        {{INPUT_KEY_SLASH}, {INPUT_KEY_LSHIFT}, {'?'}},
        {{INPUT_KEY_SEMICOLON}, {INPUT_KEY_LSHIFT}, {':'}},
        {{INPUT_KEY_COMMA, INPUT_KEY_PERIOD}, {}, {',', '.'}},
        {{INPUT_KEY_EQUALS}, {}, {'='}},
        {{INPUT_KEY_EQUALS}, {INPUT_KEY_LSHIFT}, {'+'}},
        {{INPUT_KEY_A, INPUT_KEY_BACKSPACE}, {}, {RKEY_BACKSPACE, 'a'}},
        {{INPUT_KEY_DELETE, INPUT_KEY_EQUALS}, {}, {RKEY_DELETE, '='}},
        {{INPUT_KEY_LEFT, INPUT_KEY_RIGHT}, {}, {RKEY_RIGHT}},
        {{INPUT_KEY_UP}, {}, {RKEY_UP}},
        {{INPUT_KEY_DOWN, INPUT_KEY_UP}, {}, {RKEY_DOWN}},
        {{INPUT_KEY_END}, {}, {RKEY_END}},
        {{INPUT_KEY_HOME, INPUT_KEY_END}, {}, {RKEY_HOME}},
        {{INPUT_KEY_PRIOR}, {}, {RKEY_PAGE_UP}},
        {{INPUT_KEY_NEXT, INPUT_KEY_PRIOR}, {}, {RKEY_PAGE_DOWN}},
        {{INPUT_KEY_ESCAPE, INPUT_KEY_NEXT}, {}, {RKEY_ESCAPE}},
        {{INPUT_KEY_F1, INPUT_KEY_ESCAPE}, {}, {RKEY_F1}},
        {{INPUT_KEY_RETURN}, {}, {RKEY_RETURN}},
        {{INPUT_KEY_RETURN, INPUT_KEY_F1, INPUT_KEY_A}, {}, {RKEY_RETURN, 'a'}},
        {{INPUT_KEY_RETURN, INPUT_KEY_A, INPUT_KEY_Z}, {INPUT_KEY_LCONTROL}, {RKEY_CTRL_RETURN, RKEY_NONE}},
        {{INPUT_KEY_RETURN}, {INPUT_KEY_RCONTROL}, {RKEY_CTRL_RETURN}},
        {{INPUT_KEY_NUMPAD1, INPUT_KEY_F2}, {}, {RKEY_NONE}},
    };
    for (const Case& c : cases)
    {
        ReleaseAll();
        for (int key : c.heldBefore)
            m_Fake.m_Keys[key] = INPUT_HELD;
        // This tick does two things: the shell sees the last row's keys come up, so that they can
        // count as new again, and it sees the keys of heldBefore go down, so that they no longer
        // will.
        Tick();
        // What the keys down before typed is not this case's.
        for (int i = 0; i < 4; i++)
            RShellReadKey();
        for (int key : c.pressed)
            m_Fake.m_Keys[key] = INPUT_HELD;
        std::string keys;
        for (int key : c.pressed)
            keys += std::to_string(key) + " ";
        // The keys stay down throughout, but only the first of these ticks sees them as new; the
        // later ones just hand out what is still waiting. The few ticks stay far below the 41
        // after which a held key repeats.
        for (int code : c.codes)
        {
            Tick();
            EXPECT_EQ(RShellReadKey(), code) << "pressed " << keys;
        }
        // One tick more than the row has codes shows that nothing is left over, such as the second
        // of two arrows.
        Tick();
        EXPECT_EQ(RShellReadKey(), RKEY_NONE) << "pressed " << keys << "then nothing more";
    }
}

// Whatever the keyboard's layout, the characters are the ones it typed, not the keys' US
// ones; a burst typed within one tick comes out one a tick, none lost; without the focus
// what waited is gone.
TEST_F(ShellInputTest, KeyCodesAreTheTypedCharacters)
{
    // No key is down here, so the characters can come only from the text. The two bytes \xc3\xa4
    // are not ASCII and are dropped, so '~' comes right after 'z'.
    snprintf(m_Fake.m_Text, sizeof m_Fake.m_Text, "%s", "_\"z\xc3\xa4~");
    Tick();
    for (int code : {(int)'_', (int)'"', (int)'z', (int)'~', RKEY_NONE})
    {
        EXPECT_EQ(RShellReadKey(), code);
        Tick();
    }
    snprintf(m_Fake.m_Text, sizeof m_Fake.m_Text, "%s", "ab");
    Tick();
    EXPECT_EQ(RShellReadKey(), 'a');
    // The 'b' is still waiting at this point. The tick without the focus has to throw it away, not
    // just hold it back, which the read after the focus returns checks.
    m_Fake.m_Focused = false;
    Tick();
    EXPECT_EQ(RShellReadKey(), RKEY_NONE);
    m_Fake.m_Focused = true;
    Tick();
    EXPECT_EQ(RShellReadKey(), RKEY_NONE) << "the b waited through the lost focus";
}

TEST_F(ShellInputTest, GetKeyReadsOncePerGameTick)
{
    Hold({INPUT_KEY_K});
    Tick();
    // The first call in a tick reads the key and keeps it for that tick, so several callers can
    // ask and get the same answer.
    EXPECT_EQ(RShellGetKey(false), 'k');
    // A second poll in the same game tick finds no new key, but the tick keeps its code.
    RShellPollKeyboard();
    EXPECT_EQ(RShellReadKey(), RKEY_NONE);
    EXPECT_EQ(RShellGetKey(false), 'k');
    // With true the same tick gives RKEY_NONE, although false still gave the kept 'k' just before.
    EXPECT_EQ(RShellGetKey(true), RKEY_NONE);
    // Only the keyboard is needed, so the counter is moved by hand. The new tick ends the life of
    // the kept 'k', and of the two keys now down only J is new.
    m_Tick++;
    Hold({INPUT_KEY_J});
    RShellPollKeyboard();
    EXPECT_EQ(RShellGetKey(false), 'j');
}

TEST_F(ShellInputTest, PadWordOfEachKey)
{
    struct Case
    {
        int key;
        uint32_t bits;
        float x, y;
    };
    // Many keys set two bits: a low one that a joystick button can set too, and a high one of the
    // key's own. Space gives 0x2000 | 0x80000, while joystick button 5 gives only RPAD_SPACE. Both
    // Ctrl keys and both Shift keys count alike, but of the Alt keys only the left one does. Up is
    // negative y.
    const Case cases[] = {
        {INPUT_KEY_UP, RPAD_UP, 0, -1},
        {INPUT_KEY_DOWN, RPAD_DOWN, 0, 1},
        {INPUT_KEY_LEFT, RPAD_LEFT, -1, 0},
        {INPUT_KEY_RIGHT, RPAD_RIGHT, 1, 0},
        {INPUT_KEY_LCONTROL, 0x10 | 0x10000, 0, 0},
        {INPUT_KEY_RCONTROL, 0x10 | 0x10000, 0, 0},
        {INPUT_KEY_LALT, 0x20 | 0x4000000, 0, 0},
        {INPUT_KEY_RALT, 0, 0, 0},
        {INPUT_KEY_X, 0x40 | 0x40000, 0, 0},
        {INPUT_KEY_S, 0x80 | 0x200000, 0, 0},
        {INPUT_KEY_Z, 0x100 | 0x20000, 0, 0},
        {INPUT_KEY_C, 0x200 | 0x1000000, 0, 0},
        {INPUT_KEY_F2, 0x400, 0, 0},
        {INPUT_KEY_SPACE, 0x2000 | 0x80000, 0, 0},
        {INPUT_KEY_W, 0x400000, 0, 0},
        {INPUT_KEY_E, 0x800000, 0, 0},
        {INPUT_KEY_LSHIFT, 0x2000000, 0, 0},
        {INPUT_KEY_RSHIFT, 0x2000000, 0, 0},
        {INPUT_KEY_A, 0x8000000, 0, 0},
        {INPUT_KEY_D, 0x10000000, 0, 0},
        {INPUT_KEY_Q, 0, 0, 0},
        {INPUT_KEY_RETURN, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ReleaseAll();
        Hold({c.key});
        Tick();
        // These starting values match no row, so an output that RShellGetPointer leaves alone
        // shows up. The outputs not wanted are passed as null.
        uint32_t buttons = 0xDEAD;
        float x = 9, y = 9;
        RShellGetPointer(0, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(buttons, c.bits) << "key " << c.key;
        EXPECT_EQ(x, c.x) << "key " << c.key;
        EXPECT_EQ(y, c.y) << "key " << c.key;
    }
}

TEST_F(ShellInputTest, OppositeArrowsTogether)
{
    Hold({INPUT_KEY_LEFT, INPUT_KEY_RIGHT, INPUT_KEY_UP, INPUT_KEY_DOWN});
    Tick();
    // The word keeps all four direction bits, but the axes don't cancel out to 0: Right wins over
    // Left and Down over Up.
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)(RPAD_UP | RPAD_DOWN | RPAD_LEFT | RPAD_RIGHT));
    EXPECT_EQ(gInputSlots[0].m_X, 1.0f);
    EXPECT_EQ(gInputSlots[0].m_Y, 1.0f);
}

TEST_F(ShellInputTest, LostFocusReleasesEveryKeyAndTheWholePad)
{
    Hold({INPUT_KEY_LEFT, INPUT_KEY_SPACE});
    Tick();
    // The bit is put in by hand to show that losing the focus clears the whole word, not only the
    // bits that come from keys.
    gInputSlots[0].m_Buttons |= RPAD_MOUSE_LEFT;   // what the mouse update adds on top
    m_Fake.m_Focused = false;
    Tick();
    EXPECT_FALSE(RShellKeyDown(INPUT_KEY_LEFT));
    EXPECT_FALSE(RShellKeyDown(INPUT_KEY_SPACE));
    EXPECT_EQ(gInputSlots[0].m_Buttons, 0u);
    EXPECT_EQ(gInputSlots[0].m_X, 0.0f);
    Tick();
    EXPECT_FALSE(RShellKeyDown(INPUT_KEY_LEFT));

    // Back in front, the next poll acquires again and the one after reads the keys.
    m_Fake.m_Focused = true;
    Tick();
    Tick();
    EXPECT_TRUE(RShellKeyDown(INPUT_KEY_LEFT));
    // The key was down in the fake all the time, but the shell had let it go with the focus, so it
    // counts as pressed anew.
    EXPECT_TRUE(RShellKeyPressed(INPUT_KEY_LEFT));
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)(RPAD_LEFT | RPAD_SPACE | RPAD_KEY_SPACE));
}

TEST_F(ShellInputTest, WithoutAKeyboardThePadWordStillClears)
{
    RShellReleaseKeyboard();
    // Polling with no keyboard must still empty slot 0, or a bit added by the mouse would stay set
    // for good.
    gInputSlots[0].m_Buttons = RPAD_MOUSE_RIGHT;
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, 0u);
    EXPECT_FALSE(RShellKeyDown(INPUT_KEY_A));
}

TEST_F(ShellInputTest, KeyboardInitReportsAFailedAcquireAndRecovers)
{
    RShellReleaseKeyboard();
    m_Fake.m_Focused = false;
    // The failed acquire is reported, yet the keyboard stays set up: once the focus is back the
    // polls acquire it, with no second init call.
    EXPECT_EQ(RShellInitKeyboard(nullptr), INPUT_ERR_OTHERAPPHASPRIO);
    m_Fake.m_Focused = true;
    Hold({INPUT_KEY_W});
    Tick();
    Tick();
    EXPECT_TRUE(RShellKeyDown(INPUT_KEY_W));
}

TEST_F(ShellInputTest, WithoutJoysticksTheSlotsStayAsTheKeyboardLeftThem)
{
    // Finding no joystick is not an error: init returns INPUT_OK with a count of 0. Slot 1 then
    // keeps its reset state, with the pointer x at 320.
    OpenJoysticks(0);
    EXPECT_EQ(gJoystickCount, 0);
    Hold({INPUT_KEY_RIGHT, INPUT_KEY_Z});
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)(RPAD_RIGHT | RPAD_Z | RPAD_KEY_Z));
    EXPECT_EQ(gInputSlots[0].m_X, 1.0f);
    EXPECT_EQ(gInputSlots[1].m_Buttons, 0u);
    EXPECT_EQ(gInputSlots[1].m_X, 0.0f);
    EXPECT_EQ(gInputSlots[1].m_PointerX, 320.0f);
}

TEST_F(ShellInputTest, JoystickButtonsMapOntoThePadWord)
{
    struct Case
    {
        int button;
        uint32_t slot0, slot1;
    };
    // A single joystick is both the first and the last one open, so it fills both slots. Buttons 0
    // to 3 also act as the left mouse button, but only in slot 1. The rows with 0 are buttons that
    // must set nothing, up to the high number 127.
    const Case cases[] = {
        {0, RPAD_S, RPAD_S | RPAD_MOUSE_LEFT},
        {1, RPAD_X, RPAD_X | RPAD_MOUSE_LEFT},
        {2, RPAD_CTRL, RPAD_CTRL | RPAD_MOUSE_LEFT},
        {3, RPAD_ALT, RPAD_ALT | RPAD_MOUSE_LEFT},
        {4, RPAD_BUTTON_4, RPAD_BUTTON_4},
        {5, RPAD_SPACE, RPAD_SPACE},
        {6, RPAD_Z, RPAD_Z},
        {7, RPAD_C, RPAD_C},
        {8, RPAD_BUTTON_8, RPAD_BUTTON_8},
        {9, 0, 0},
        {10, 0, 0},
        {11, RPAD_F2, RPAD_F2},
        {12, RPAD_UP, RPAD_UP},
        {13, RPAD_RIGHT, RPAD_RIGHT},
        {14, RPAD_DOWN, RPAD_DOWN},
        {15, RPAD_LEFT, RPAD_LEFT},
        {16, 0, 0},
        {127, 0, 0},
    };
    OpenJoysticks(1);
    for (const Case& c : cases)
    {
        m_Fake.m_Joysticks[0] = cInputJoystickRaw{};
        m_Fake.m_Joysticks[0].m_Buttons[c.button] = true;
        // Two ticks are run before the check, so the test doesn't demand that the state shows
        // after the first poll.
        Tick();
        Tick();
        EXPECT_EQ(gInputSlots[0].m_Buttons, c.slot0) << "button " << c.button;
        EXPECT_EQ(gInputSlots[1].m_Buttons, c.slot1) << "button " << c.button;
    }
    m_Fake.m_Joysticks[0] = cInputJoystickRaw{};
    // The hat gives the same direction bit as button 15.
    m_Fake.m_Joysticks[0].m_Hats[0] = INPUT_HAT_LEFT;
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_LEFT);
}

TEST_F(ShellInputTest, KeyboardAndJoystickMerge)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        float stickX, stickY;
        uint32_t slot0;
        float x, y, slot1PointerX;
    };
    // The pointer x of slot 1 follows the merged x of slot 0, not its own stick: with Right held
    // it is 640 although the stick is at -0.5. Beyond a dead zone of 0.15 the rest is stretched by
    // 1.1764706, which is 1 / 0.85, so 0.75 gives 320 * (1 + 0.6 * 1.1764706), about 545.9, and a
    // full 1 gives 640. The dead zone holds for the pointer only; m_X still reads 0.15.
    const Case cases[] = {
        {"stick alone", {}, -0.5f, 0.25f, RPAD_S, -0.5f, 0.25f, 320.0f * (1 + (-0.5f + 0.15f) * 1.1764706f)},
        {"arrows win their own axis", {INPUT_KEY_RIGHT}, -0.5f, 0.25f, RPAD_RIGHT | RPAD_S, 1.0f, 0.25f, 640.0f},
        {"Up wins y only", {INPUT_KEY_UP, INPUT_KEY_W}, 0.75f, 0.5f, RPAD_UP | RPAD_S | RPAD_KEY_W, 0.75f, -1.0f,
         320.0f * (1 + (0.75f - 0.15f) * 1.1764706f)},
        {"inside the dead zone", {}, 0.15f, 0.0f, RPAD_S, 0.15f, 0.0f, 320.0f},
    };
    OpenJoysticks(1);
    for (const Case& c : cases)
    {
        ReleaseAll();
        Hold(c.keys);
        m_Fake.m_Joysticks[0] = cInputJoystickRaw{};
        // Raw cuts the fraction off, so the value read back can differ slightly from the wanted
        // one; the tolerance of 0.001 below covers that.
        m_Fake.m_Joysticks[0].m_Axes[0] = Raw(c.stickX);
        m_Fake.m_Joysticks[0].m_Axes[1] = Raw(c.stickY);
        m_Fake.m_Joysticks[0].m_Buttons[0] = true;
        Tick();
        Tick();
        const cRInputSlot& slot0 = gInputSlots[0];
        const cRInputSlot& slot1 = gInputSlots[1];
        EXPECT_EQ(slot0.m_Buttons, c.slot0) << c.name;
        EXPECT_NEAR(slot0.m_X, c.x, 0.001f) << c.name;
        EXPECT_NEAR(slot0.m_Y, c.y, 0.001f) << c.name;
        // Slot 1 keeps the bare stick values even where an arrow key has taken over the axis in
        // slot 0.
        EXPECT_NEAR(slot1.m_X, c.stickX, 0.001f) << c.name;
        EXPECT_NEAR(slot1.m_Y, c.stickY, 0.001f) << c.name;
        EXPECT_EQ(slot1.m_Buttons, (uint32_t)(RPAD_S | RPAD_MOUSE_LEFT)) << c.name;
        EXPECT_NEAR(slot1.m_PointerX, c.slot1PointerX, 0.5f) << c.name;
    }
}

TEST_F(ShellInputTest, JoysticksThatWillNotOpenHideNoOthers)
{
    // Joysticks 0 and 2 fail, which leaves 1 and 3. Each of those holds a different button, so the
    // bit found in a slot tells which joystick filled it.
    m_Fake.m_JoystickFails[0] = true;
    m_Fake.m_JoystickFails[2] = true;
    m_Fake.m_Joysticks[1].m_Buttons[5] = true;
    m_Fake.m_Joysticks[3].m_Buttons[7] = true;
    m_Fake.m_JoystickCount = 4;
    int count = -1;
    ASSERT_EQ(RShellInitJoysticks(nullptr, &count), INPUT_OK);
    EXPECT_EQ(count, 2);
    Tick();
    Tick();
    // The first that opened goes into slot 0, the last into slot 1.
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_SPACE);
    EXPECT_EQ(gInputSlots[1].m_Buttons, (uint32_t)RPAD_C);
}

TEST_F(ShellInputTest, AtMostFourJoysticks)
{
    // A joystick that fails takes up none of the four places: with 1 out, joysticks 0, 2, 3 and 4
    // are opened, and 5 and 6 are left. Each holds the button of its own number, so slot 1 showing
    // button 4 proves that joystick 4 was the last one opened.
    m_Fake.m_JoystickFails[1] = true;
    for (int j = 0; j < INPUT_FAKE_JOYSTICK_MAX; j++)
        m_Fake.m_Joysticks[j].m_Buttons[j] = true;
    m_Fake.m_JoystickCount = 7;
    int count = -1;
    ASSERT_EQ(RShellInitJoysticks(nullptr, &count), INPUT_OK);
    EXPECT_EQ(count, 4);
    Tick();
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_S);          // joystick 0, button 0
    EXPECT_EQ(gInputSlots[1].m_Buttons, (uint32_t)RPAD_BUTTON_4);   // joystick 4, button 4
}

TEST_F(ShellInputTest, UnpluggedJoystickHidesNoOthers)
{
    m_Fake.m_Joysticks[0].m_Buttons[6] = true;
    m_Fake.m_Joysticks[1].m_Buttons[7] = true;
    OpenJoysticks(2);
    Tick();
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_Z);
    m_Fake.m_JoystickUnplugged[0] = true;
    Tick();
    Tick();
    // Slot 0 goes empty and doesn't pass to the joystick that is left, which stays in slot 1.
    EXPECT_EQ(gInputSlots[0].m_Buttons, 0u);
    EXPECT_EQ(gInputSlots[1].m_Buttons, (uint32_t)RPAD_C);
}

TEST_F(ShellInputTest, JoysticksFollowTheFocus)
{
    m_Fake.m_Joysticks[0].m_Buttons[6] = true;
    OpenJoysticks(1);
    Tick();
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_Z);
    // The button stays down in the fake all along, so only the focus can make the bit go and come
    // back, without opening the joystick again.
    m_Fake.m_Focused = false;
    Tick();
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, 0u);
    m_Fake.m_Focused = true;
    Tick();
    Tick();
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_Z);
}

TEST_F(ShellInputTest, MouseMotionIsReadEachTick)
{
    RShellInitMouse(nullptr);
    // Opening the mouse puts the pointer at 320, 240 and marks the cursor as inside.
    EXPECT_EQ(gPointerSlots[0].m_AccumulatorX, 320.0f);
    EXPECT_EQ(gPointerSlots[0].m_AccumulatorY, 240.0f);
    EXPECT_EQ(gCursorInside, 1);
    m_Fake.m_Mouse.m_X = 12;
    m_Fake.m_Mouse.m_Y = -4;
    RShellReadMouse();
    EXPECT_EQ(gMouseDx, 12.0f);
    EXPECT_EQ(gMouseDy, -4.0f);
    // Motion is relative and used up by a read. With nothing new from the fake the second read
    // must give 0, or the pointer would drift on.
    RShellReadMouse();
    EXPECT_EQ(gMouseDx, 0.0f);
    EXPECT_EQ(gMouseDy, 0.0f);
}

TEST_F(ShellInputTest, WithoutAMouseThereIsNoMotion)
{
    m_Fake.m_Mouse.m_X = 12;
    // A leftover value is planted because the variable is a global: the read must set it to 0 even
    // though no mouse was opened, and must not take the 12 from the fake.
    gMouseDx = 5;
    RShellReadMouse();
    EXPECT_EQ(gMouseDx, 0.0f);
}

TEST_F(ShellInputTest, ShellStartResetsBothSlots)
{
    // Fields in both slots are spoiled first, so the defaults found below must come from
    // RShellInit and not from the reset in SetUp.
    gInputSlots[0].m_Buttons = 0xFF;
    gInputSlots[1].m_PointerX = 17;
    gInputSlots[1].m_Wheel = 2;
    gInputSlots[0].m_Y = -1;
    ASSERT_TRUE(RShellInit());
    for (int s = 0; s < RINPUT_SLOTS; s++)
    {
        uint32_t buttons;
        float x, y, px, py, wheel, spare0, spare1;
        RShellGetPointer(s, &buttons, &x, &y, &px, &py, &wheel, &spare0, &spare1);
        EXPECT_EQ(buttons, 0u);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
        EXPECT_EQ(px, 320.0f);
        EXPECT_EQ(py, 240.0f);
        EXPECT_EQ(wheel, 0.0f);
        EXPECT_EQ(spare0, 0.0f);
        EXPECT_EQ(spare1, 0.0f);
    }
    RShellUnInit();
}

// The typed text of a tick: what a US keyboard makes of the keys newly down, Shift giving the
// shifted signs, nothing under Ctrl or Alt, after what the fake was handed as text, of
// which only printable ASCII counts; once read it is gone.
TEST_F(ShellInputTest, TypedTextIsWhatTheNewlyPressedKeysMake)
{
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        const char* given;
        const char* typed;
    };
    const std::vector<Case> cases = {
        {"a letter", {INPUT_KEY_A}, "", "a"},
        {"with Shift", {INPUT_KEY_LSHIFT, INPUT_KEY_A}, "", "A"},
        {"a shifted sign", {INPUT_KEY_RSHIFT, INPUT_KEY_9}, "", "("},
        {"two keys in key code order", {INPUT_KEY_W, INPUT_KEY_SEMICOLON}, "", "w;"},
        {"the space bar", {INPUT_KEY_SPACE}, "", " "},
        {"Ctrl types nothing", {INPUT_KEY_LCONTROL, INPUT_KEY_C}, "", ""},
        {"Alt types nothing", {INPUT_KEY_LALT, INPUT_KEY_X}, "", ""},
        {"editing keys type nothing", {INPUT_KEY_RETURN, INPUT_KEY_BACKSPACE, INPUT_KEY_LEFT}, "", ""},
        {"given text first, its other bytes dropped", {INPUT_KEY_Q}, "h\xc3\xa9!\t", "h!q"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReleaseAll();
        // With all keys up for one tick, a key that the last row also used counts as newly pressed
        // again.
        Tick();
        Hold(c.keys);
        // The text is written for each row, even when empty. In the last row the two bytes of
        // \xc3\xa9 and the tab drop out, leaving "h!", and the 'q' of the key follows.
        snprintf(m_Fake.m_Text, sizeof m_Fake.m_Text, "%s", c.given);
        Tick();
        EXPECT_STREQ(RShellTypedText(), c.typed);
        // Held on, nothing more is typed.
        Tick();
        EXPECT_STREQ(RShellTypedText(), "");
    }
    // Without the focus nothing is typed.
    ReleaseAll();
    // A is let go and seen as up first, so that it would type an 'a' if the focus were still
    // there.
    Tick();
    m_Fake.m_Focused = false;
    Hold({INPUT_KEY_A});
    Tick();
    EXPECT_STREQ(RShellTypedText(), "");
}
