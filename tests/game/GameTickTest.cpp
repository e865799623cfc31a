// The game object's tick on a freshly built game: the world updates and their order, the
// exit result, the mouse poll nodes, the screen tint, the camera's field of view, the
// pointer sprite and the debug statistics line.

#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "platform/input/Input.h"
#include "shell/RInput.h"

#include "shell/RSound.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/support/BuiltinSetsFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The running test's event list, reached through a global because the recorders below hold no
    // link to the fixture. It is null outside a GameTickTest, and notes are then dropped.
    std::vector<std::string>* gEvents = nullptr;

    void Note(const std::string& event)
    {
        if (gEvents)
            gEvents->push_back(event);
    }

    // A linked node that writes down each Process and runs what a test hangs on it.
    class RecordingNode : public cRBod
    {
    public:
        void Process() override
        {
            Note("node");
            m_Calls++;
            if (m_Then)
                m_Then();
        }

        int m_Calls = 0;
        // Runs after the call is noted and counted. A plain function pointer takes only lambdas
        // without captures, so the hooks reach the game and its input through globals.
        void (*m_Then)() = nullptr;
    };

    // A main menu that writes down its run.
    class MainMenuScreen : public cRScreenHandler
    {
    public:
        void Start(int /*argument*/) override {}
        void Process() override { Note("screen"); }
    };

    // On the fake device, so loading builds and uploads the models as the game does.
    class GameTickTest : public GdxFixture
    {
    public:
        // The game's tracked blocks go when the test ends.
        TrackedMemory m_Memory;

        // The device is started before the game is created, and the shared flags are cleared after
        // it, so each test begins from the same state whatever creation did to them. The input
        // slots are saved because tests write to them directly.
        void SetUp() override
        {
            GdxFixture::SetUp();
            StartDevice();
            gSoundSlotCount = 0;
            ASSERT_TRUE(CreateGame());
            m_Game = gGame;
            gEvents = &m_Events;
            RShellSetTickCounter(&m_Game->m_TickCounter);
            ResetShared();
            m_SavedInput[0] = gInputSlots[0];
            m_SavedInput[1] = gInputSlots[1];
        }

        void TearDown() override
        {
            // The replaced references point at textures this fixture owns, so the old ones go back
            // before those textures are destroyed.
            for (auto& [slot, saved] : m_SavedSlots)
                gSpriteManager.m_References[slot] = saved;
            gInputSlots[0] = m_SavedInput[0];
            gInputSlots[1] = m_SavedInput[1];
            // Only tests that called PressKeys have a keyboard to release, and it is released
            // while the fake input is still in place.
            if (m_Keyboard)
            {
                RShellReleaseKeyboard();
                InputUseFake(nullptr);
            }
            ResetShared();
            gEvents = nullptr;
            // The shell holds a pointer to the game's own counter, so it is detached before the
            // game is deleted.
            RShellSetTickCounter(nullptr);
            DeleteGame();
            GdxFixture::TearDown();
        }

        // The keys, the print queue and the loop and settings flags the tick reads are
        // shared with other tests: each test starts and ends with them clear.
        static void ResetShared()
        {
            ClearKeys();
            RShellGetKey(true);
            gPrintEnabled = 0;
            cRFont::ResetQueue();
            gMainLoop.m_Debug = false;
            gMainLoop.m_FrameDue = false;
            gMainLoop.m_StopCatchingUp = false;
            gConfig.m_MotionBlur = 0;
        }

        static void ClearKeys()
        {
            memset(gKeyCurrent, 0, sizeof gKeyCurrent);
            memset(gKeyPrevious, 0, sizeof gKeyPrevious);
        }

        // Keys pressed as a keyboard presses them, on a fake keyboard polled as the loop polls
        // it: this tick's key code is the character they type.
        void PressKeys(std::initializer_list<int> keys)
        {
            // The fake keyboard is set up on the first call and kept for later ones. TearDown goes
            // by m_Keyboard, which is set only once the start has succeeded.
            if (!m_Keyboard)
            {
                m_Fake = cInputFake{};
                m_Fake.m_Focused = true;
                InputUseFake(&m_Fake);
                ASSERT_EQ(RShellInitKeyboard(nullptr), INPUT_OK);
                m_Keyboard = true;
            }
            // A poll with every key up comes first, so the keys count as newly pressed even if the
            // last call left them held. The debug line test relies on this when it presses Shift+D
            // twice.
            memset(m_Fake.m_Keys, 0, sizeof m_Fake.m_Keys);
            RShellPollKeyboard();
            for (int key : keys)
                m_Fake.m_Keys[key] = INPUT_HELD;
            RShellPollKeyboard();
            RShellGetKey(true);
        }

        cInputFake m_Fake;
        bool m_Keyboard = false;

        // The game as start-up leaves it, from a game that had run before: tick 0,
        // nothing accumulated, the first two frames held off.
        void AfterLoading()
        {
            // Leftovers of an earlier run, there to show that start-up resets them instead of
            // relying on a new game's zeros.
            m_Game->m_TickCounter = 57;
            m_Game->m_TickAccumulator = 0.7f;
            BuiltinSetsFolder sets;
            ASSERT_TRUE(m_Game->Load());
            GDX.LoadAllTextures();
            m_Game->AfterLoad();
            EXPECT_EQ(m_Game->m_TickCounter, 0);
            EXPECT_EQ(m_Game->m_RenderHoldOff, RGAME_RENDER_HOLD_OFF);
        }

        // Runs the recording main menu in place of the game's.
        void RecordScreens()
        {
            // Call this after AfterLoading in a test that loads, or loading replaces the recorder.
            // The state is written directly instead of going through SetState.
            m_Game->m_Screen.SetScreen(SCREEN_MAIN_MENU_RUN, &m_Screens);
            m_Game->m_Screen.m_State = SCREEN_MAIN_MENU_RUN;
        }

        // Gives a sprite slot a 64 x 64 texture without loading a file. The textures are held by
        // pointer, so the address stored in the reference stays good when the vector grows.
        void SetSlot(int slot)
        {
            m_SavedSlots.emplace_back(slot, gSpriteManager.m_References[slot]);
            m_Textures.push_back(std::make_unique<cRTexture>());
            m_Textures.back()->m_Width = 64;
            m_Textures.back()->m_Height = 64;
            gSpriteManager.m_References[slot] = {m_Textures.back().get(), 0.0f, 0.0f, 1.0f, 1.0f};
        }

        // The queue mixes sprites and texts; this picks the texts in queue order and copies them,
        // so a later ResetQueue does not affect the result.
        std::vector<std::string> Texts() const
        {
            std::vector<std::string> texts;
            for (int i = 0; i < cRFont::QueueCount(); i++)
                if ((cRFont::Entry(i).m_Kind & RFONT_KIND_TEXT) && cRFont::Entry(i).m_Text)
                    texts.push_back(cRFont::Entry(i).m_Text);
            return texts;
        }

        // The pointer's quads of the queue; the tick also queues the screen's edge.
        std::vector<cRPrintEntry> PointerQuads() const
        {
            std::vector<cRPrintEntry> quads;
            for (int i = 0; i < cRFont::QueueCount(); i++)
                if (cRFont::Entry(i).m_SpriteSlot >= RGAME_POINTER_SLOT &&
                    cRFont::Entry(i).m_SpriteSlot <= RGAME_POINTER_MIDDLE_SLOT)
                    quads.push_back(cRFont::Entry(i));
            return quads;
        }

        LogCapture m_Log;
        cRGame* m_Game = nullptr;
        std::vector<std::string> m_Events;
        MainMenuScreen m_Screens;
        cRInputSlot m_SavedInput[2];
        std::vector<std::pair<int, cRSpriteRef>> m_SavedSlots;
        std::vector<std::unique_ptr<cRTexture>> m_Textures;
    };
}

// Loading leaves nothing accumulated, so tick 1 runs no world update though it still counts. Ticks
// 2 to 5 run one each, which makes four node calls in all.
TEST_F(GameTickTest, NoWorldUpdateInTheFirstTickAfterLoadingAndOneInEachLater)
{
    // Loading starts the node list and the screens afresh.
    AfterLoading();
    RecordingNode node;
    m_Game->m_BodList.Add(&node);
    RecordScreens();

    EXPECT_EQ(m_Game->Tick(), 0);
    EXPECT_TRUE(m_Events.empty());
    EXPECT_EQ(m_Game->m_TickCounter, 1);

    for (int tick = 2; tick <= 5; tick++)
    {
        m_Events.clear();
        EXPECT_EQ(m_Game->Tick(), 0);
        // The screens run after the node walk, so they see this tick's poll and camera.
        EXPECT_EQ(m_Events, (std::vector<std::string>{"node", "screen"})) << "tick " << tick;
    }
    EXPECT_EQ(node.m_Calls, 4);
    // The list keeps a pointer to a node on this test's stack, so the node must leave the list
    // before the function ends.
    m_Game->m_BodList.Remove(&node);
}

// Alt and F4 must both be held to end the game, and either alone gives 0. An exit asked for during
// the world update gives 1 by itself, and together with the keys it is still 1.
TEST_F(GameTickTest, AltF4EndsTheGameWhateverTheExitCode)
{
    struct Case
    {
        bool m_Alt, m_F4, m_ExitAsked;
        int32_t m_Result;
    };
    const Case cases[] = {
        {false, false, false, 0}, {false, false, true, 1}, {true, false, false, 0}, {false, true, false, 0},
        {true, true, false, 1},   {true, true, true, 1},
    };
    RecordingNode node;
    m_Game->m_BodList.Add(&node);
    for (const Case& c : cases)
    {
        // The plus turns the lambda into a function pointer, which gives both branches of the
        // conditional a common type.
        node.m_Then = c.m_ExitAsked ? +[] { gGame->m_ExitCode = 1; } : nullptr;
        gKeyCurrent[RGAME_KEY_ALT] = c.m_Alt ? INPUT_HELD : 0;
        gKeyCurrent[RGAME_KEY_F4] = c.m_F4 ? INPUT_HELD : 0;
        // Set before every Tick, since each one leaves its own remainder, and the node can only
        // ask for the exit if an update runs.
        m_Game->m_TickAccumulator = 0.5f;   // one world update
        EXPECT_EQ(m_Game->Tick(), c.m_Result) << c.m_Alt << c.m_F4 << c.m_ExitAsked;
    }
    m_Game->m_BodList.Remove(&node);
}

// The stale 1 is set before loading. The first tick after loading runs no world update, so no node
// can ask for an exit and the result must be 0.
TEST_F(GameTickTest, ExitCodeIsClearedAtTheStartOfEveryTick)
{
    m_Game->m_ExitCode = 1;
    AfterLoading();
    EXPECT_EQ(m_Game->Tick(), 0);
}

// The first update reads the left button as pressed, then the lift node clears the slot. A second
// read in the same tick would turn that press into a release, and whatever looks at the record
// after the updates would miss the click.
TEST_F(GameTickTest, MousePollReadsItsSlotOnlyInTheFirstWorldUpdate)
{
    RecordingNode lift;   // lets the button go between the two updates of one tick
    lift.m_Then = [] { gInputSlots[0].m_Buttons = 0; };
    m_Game->m_BodList.Add(&lift);
    cRMousePoll& poll = m_Game->m_MousePoll[0];
    m_Game->m_BodList.Add(&poll);   // at the head: polled before the button lifts

    gInputSlots[0].m_Buttons = RMOUSE_LEFT;
    m_Game->m_TickAccumulator = 1.5f;   // two world updates in this tick
    m_Game->Tick();

    EXPECT_EQ(lift.m_Calls, 2);
    EXPECT_EQ(poll.m_State.m_Pressed, RMOUSE_LEFT);
    EXPECT_EQ(poll.m_State.m_Held, RMOUSE_LEFT);
    EXPECT_EQ(poll.m_State.m_Released, 0u);
    // The flag the poll looks at is down again once the first update is over, which is what stops
    // the second read.
    EXPECT_EQ(m_Game->m_FirstPass, 0);

    // The next tick sees the lift once.
    m_Game->Tick();
    EXPECT_EQ(poll.m_State.m_Released, RMOUSE_LEFT);
    EXPECT_EQ(poll.m_State.m_Held, 0u);
    m_Game->m_BodList.Remove(&poll);
    m_Game->m_BodList.Remove(&lift);
}

// Pressed is what is down now and was not before; released is the reverse. Going from left and
// middle to right and middle presses right, releases left and reports nothing for middle. The last
// row shows that all 32 bits take part, not just the mouse buttons.
TEST(MousePollTest, EdgesFromTheBitsHeldBeforeAndNow)
{
    struct Case
    {
        uint32_t m_Before, m_Now, m_Pressed, m_Released;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, RMOUSE_LEFT, RMOUSE_LEFT, 0},
        {RMOUSE_LEFT, RMOUSE_LEFT, 0, 0},
        {RMOUSE_LEFT, 0, 0, RMOUSE_LEFT},
        {RMOUSE_LEFT | RMOUSE_MIDDLE, RMOUSE_RIGHT | RMOUSE_MIDDLE, RMOUSE_RIGHT, RMOUSE_LEFT},
        {0xFFFFFFFFu, 0x1u, 0, 0xFFFFFFFEu},
    };
    const cRInputSlot saved = gInputSlots[1];
    uint8_t firstPass = 1;
    for (const Case& c : cases)
    {
        cRMousePoll poll;
        poll.m_State.m_Slot = 1;
        poll.m_FirstPass = &firstPass;
        poll.Reset();
        // Set after Reset, which clears the held bits; Process then takes these as the state of
        // the tick before.
        poll.m_State.m_Held = c.m_Before;
        gInputSlots[1].m_Buttons = c.m_Now;
        gInputSlots[1].m_PointerX = 17.0f;
        gInputSlots[1].m_PointerY = 460.0f;
        gInputSlots[1].m_Wheel = -1.0f;
        poll.Process();
        EXPECT_EQ(poll.m_State.m_Pressed, c.m_Pressed) << c.m_Before << " " << c.m_Now;
        EXPECT_EQ(poll.m_State.m_Released, c.m_Released) << c.m_Before << " " << c.m_Now;
        EXPECT_EQ(poll.m_State.m_Held, c.m_Now);
        EXPECT_EQ(poll.m_State.m_NotHeld, ~c.m_Now);
        EXPECT_EQ(poll.m_State.m_New, 0u);
        EXPECT_EQ(poll.m_State.m_X, 17.0f);
        EXPECT_EQ(poll.m_State.m_Y, 460.0f);
        EXPECT_EQ(poll.m_State.m_Wheel, -1.0f);
    }
    // The slot is a global shared with other tests, so it goes back as it was found.
    gInputSlots[1] = saved;
}

// Reset keeps the slot number but clears the buttons and puts the pointer at 320, 240. Afterwards
// the slot holds a left press that must not arrive, either with the flag at 0 or with no flag at
// all.
TEST(MousePollTest, ResetAndNoReadOutsideTheFirstPass)
{
    cRMousePoll poll;
    poll.m_State.m_Slot = 0;
    poll.m_State.m_Held = RMOUSE_RIGHT;
    poll.m_State.m_X = 5.0f;
    poll.Reset();
    EXPECT_EQ(poll.m_State.m_Slot, 0);
    EXPECT_EQ(poll.m_State.m_Held, 0u);
    EXPECT_EQ(poll.m_State.m_NotHeld, 0xFFFFFFFFu);
    EXPECT_EQ(poll.m_State.m_X, 320.0f);
    EXPECT_EQ(poll.m_State.m_Y, 240.0f);

    const cRInputSlot saved = gInputSlots[0];
    gInputSlots[0].m_Buttons = RMOUSE_LEFT;
    uint8_t firstPass = 0;
    poll.m_FirstPass = &firstPass;
    poll.Process();
    poll.m_FirstPass = nullptr;
    poll.Process();
    EXPECT_EQ(poll.m_State.m_Held, 0u);
    EXPECT_EQ(poll.m_State.m_Pressed, 0u);
    gInputSlots[0] = saved;
}

TEST(ScreenTintTest, StepEasesTowardsTheTargetAndFlashFadesOut)
{
    cRColour pair[2];
    cRScreenTint tint;
    tint.Init(pair);
    EXPECT_EQ(tint.m_Pair, pair);
    EXPECT_EQ(tint.m_Current.r, 1.0f);
    EXPECT_EQ(tint.m_Target.a, 0.0f);

    tint.Clear();
    tint.m_Target.SetRGBA(1.0f, 0.5f, 0.0f, 1.0f);
    tint.Step();
    EXPECT_FLOAT_EQ(tint.m_Current.r, 0.145f);
    EXPECT_FLOAT_EQ(tint.m_Current.g, 0.0725f);
    EXPECT_FLOAT_EQ(tint.m_Current.b, 0.0f);
    EXPECT_FLOAT_EQ(tint.m_Current.a, 0.145f);
    tint.Step();
    EXPECT_FLOAT_EQ(tint.m_Current.r, 0.145f + 0.855f * 0.145f);

    tint.Flash(cRColour(0.8f, 0.8f, 0.8f, 0.2f));
    EXPECT_EQ(tint.m_Current.r, 0.8f);
    EXPECT_EQ(tint.m_Current.a, 0.2f);
    EXPECT_EQ(tint.m_Target.r, 1.0f);
    EXPECT_EQ(tint.m_Target.a, 0.0f);
    tint.Step();
    EXPECT_FLOAT_EQ(tint.m_Current.r, 0.8f + 0.2f * 0.145f);
    EXPECT_FLOAT_EQ(tint.m_Current.a, 0.2f - 0.2f * 0.145f);
}

// The first tick after loading has no world update and leaves the tint at 0; the second has one
// and gives a single step of 0.145. The tint is cleared after loading so that these numbers start
// from 0.
TEST_F(GameTickTest, ScreenTintStepsOncePerWorldUpdate)
{
    cRScreenTint& tint = m_Game->m_Screen.m_Tint;
    AfterLoading();
    tint.Clear();
    tint.m_Target.SetRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    m_Game->Tick();
    EXPECT_EQ(tint.m_Current.r, 0.0f);
    m_Game->Tick();
    EXPECT_FLOAT_EQ(tint.m_Current.r, 0.145f);
}

// The factor is 0.01745 where π/180 is about 0.0174533. At 90 degrees the tangent is then about
// 0.9997 instead of 1, so the two can be told apart well above float error.
TEST(CameraTest, FieldOfViewUsesTheGamesDegreeFactor)
{
    for (float degrees : {38.0f, 50.0f, 90.0f, 120.0f})
    {
        cRCamera camera;
        camera.SetFieldOfView(degrees);
        EXPECT_EQ(camera.m_FieldOfView, degrees);
        EXPECT_FLOAT_EQ(camera.m_TanHalfFov, std::tan(degrees * 0.5f * 0.01745f)) << degrees;
        // Exactly π/180 would give a measurably wider view.
        EXPECT_GT(std::tan(degrees * 0.5f * 3.14159265f / 180.0f) - camera.m_TanHalfFov, 1e-5f) << degrees;
    }
}

// One sprite stands for any mix of buttons: left wins over right, and right over middle.
TEST(PointerSpriteTest, SlotByTheButtonsHeld)
{
    struct Case
    {
        uint32_t m_Held;
        int m_Slot;
    };
    const Case cases[] = {
        {0, 11},
        {RMOUSE_LEFT, 12},
        {RMOUSE_RIGHT, 13},
        {RMOUSE_MIDDLE, 14},
        {RMOUSE_LEFT | RMOUSE_RIGHT | RMOUSE_MIDDLE, 12},
        {RMOUSE_RIGHT | RMOUSE_MIDDLE, 13},
        {0x1u | 0x80000000u, 11},   // keys and other pad bits do not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(cRGame::PointerSlot(c.m_Held), c.m_Slot) << std::hex << c.m_Held;
}

// A fade moves a tenth of the way to the target: 0 towards 1 gives 0.1. With 0.5 and a target of
// 0.01 the step still uses 0.01 and gives 0.451, and only then does the target drop to 0.
TEST(PointerSpriteTest, FadeMovesATenthAndDropsATinyTarget)
{
    cRPointer pointer = {};
    pointer.m_AlphaTarget = 1.0f;
    pointer.Fade();
    EXPECT_FLOAT_EQ(pointer.m_Alpha, 0.1f);
    EXPECT_EQ(pointer.m_AlphaTarget, 1.0f);

    pointer.m_Alpha = 0.5f;
    pointer.m_AlphaTarget = 0.01f;
    pointer.Fade();
    EXPECT_FLOAT_EQ(pointer.m_Alpha, 0.5f + (0.01f - 0.5f) * 0.1f);
    EXPECT_EQ(pointer.m_AlphaTarget, 0.0f);
}

// The quad's corner lies 6 units left of and above the pointer, so 100, 200 becomes 94, 194. The
// held right button picks slot 13.
TEST_F(GameTickTest, PointerSpriteIsQueuedAtThePointerWithTheHeldSlot)
{
    for (int slot : {11, 12, 13, 14})
        SetSlot(slot);
    cRPointer& pointer = m_Game->m_Screen.m_Pointer;
    pointer.Show(true, true);
    pointer.m_X = 100.0f;
    pointer.m_Y = 200.0f;
    m_Game->m_MousePoll[0].m_State.m_Held = RMOUSE_RIGHT;
    // Without the draw flag the tick would queue no pointer and leave the trail alone.
    gPrintEnabled = 1;
    m_Game->Tick();

    const std::vector<cRPrintEntry> quads = PointerQuads();
    // A fatal check, because the next line takes the first element.
    ASSERT_EQ(quads.size(), 1u);
    const cRPrintEntry& quad = quads[0];
    EXPECT_EQ(quad.m_SpriteSlot, 13);
    EXPECT_EQ(quad.m_Corner1.x, 94.0f);
    EXPECT_EQ(quad.m_Corner1.y, 194.0f);
    EXPECT_EQ(quad.m_Width, 48.0f);
    EXPECT_EQ(quad.m_Height, 48.0f);
    EXPECT_EQ(quad.m_Kind & 0xFF000000u, RGAME_POINTER_LAYER);
    EXPECT_EQ(quad.m_Blend, 17);
    EXPECT_EQ(quad.m_Colour1.a, 1.0f);
    EXPECT_EQ(m_Game->m_PointerTrail[1][0], 100.0f);
    EXPECT_EQ(m_Game->m_PointerTrail[1][1], 200.0f);
}

TEST_F(GameTickTest, PointerSpriteAlphaUnderMotionBlurAndWhenNotDrawn)
{
    SetSlot(11);
    cRPointer& pointer = m_Game->m_Screen.m_Pointer;
    pointer.Show(true, true);
    // Alpha and target are set alike so that the fade leaves 0.5 in place, and the 0.75 below
    // comes from the motion blur alone.
    pointer.m_Alpha = pointer.m_AlphaTarget = 0.5f;
    gConfig.m_MotionBlur = 1;
    gPrintEnabled = 1;
    m_Game->Tick();
    ASSERT_EQ(PointerQuads().size(), 1u);
    EXPECT_FLOAT_EQ(PointerQuads()[0].m_Colour1.a, 0.75f);

    // The idle demo and a hidden pointer draw nothing.
    cRFont::ResetQueue();
    m_Game->m_Screen.m_Demo = true;
    m_Game->Tick();
    EXPECT_TRUE(PointerQuads().empty());
    m_Game->m_Screen.m_Demo = false;
    // Nor does a pointer while the system cursor is outside the window; it comes back with it.
    gCursorInside = 0;
    cRFont::ResetQueue();
    m_Game->Tick();
    EXPECT_TRUE(PointerQuads().empty());
    // This flag is not among those ResetShared clears, so the test puts it back itself.
    gCursorInside = 1;
    cRFont::ResetQueue();
    m_Game->Tick();
    EXPECT_EQ(PointerQuads().size(), 1u);
    pointer.Show(false, true);
    cRFont::ResetQueue();
    m_Game->Tick();
    EXPECT_TRUE(PointerQuads().empty());
}

// Entry 1 of the trail is the latest drawn position and entry 0 the one before. The undrawn tick
// at 30, 40 changes nothing; the drawn one after it moves 10, 20 to entry 0 and stores 30, 40 in
// entry 1.
TEST_F(GameTickTest, PointerTrailMovesOnlyOnDrawnTicks)
{
    cRPointer& pointer = m_Game->m_Screen.m_Pointer;
    pointer.m_X = 10.0f;
    pointer.m_Y = 20.0f;
    gPrintEnabled = 1;
    m_Game->Tick();
    pointer.m_X = 30.0f;
    pointer.m_Y = 40.0f;
    gPrintEnabled = 0;
    m_Game->Tick();
    EXPECT_EQ(m_Game->m_PointerTrail[1][0], 10.0f);
    gPrintEnabled = 1;
    m_Game->Tick();
    EXPECT_EQ(m_Game->m_PointerTrail[0][0], 10.0f);
    EXPECT_EQ(m_Game->m_PointerTrail[0][1], 20.0f);
    EXPECT_EQ(m_Game->m_PointerTrail[1][0], 30.0f);
    EXPECT_EQ(m_Game->m_PointerTrail[1][1], 40.0f);
}

// The line needs debug mode and a counter past 10 when the tick begins: 10 shows nothing, 11 shows
// it. The number in brackets after AI is the count of ticks in this pass.
TEST_F(GameTickTest, DebugLineOnlyInDebugModeAfterTheTenthTick)
{
    struct Case
    {
        bool m_Debug;
        int32_t m_TicksBefore;
        bool m_Shown;
    };
    const Case cases[] = {
        {false, 50, false},
        {true, 10, false},
        {true, 11, true},
    };
    for (const Case& c : cases)
    {
        gMainLoop.m_Debug = c.m_Debug;
        m_Game->m_ShowStats = 1;
        // Set again for each case because Tick itself advances the counter.
        m_Game->m_TickCounter = c.m_TicksBefore;
        m_Game->m_TicksThisPass = 3;   // as the main loop counted this pass
        m_Game->m_Vfps = 58;
        m_Game->m_UpdateRate = 60;
        m_Game->m_RenderRate = 59;
        gFrameStats.m_Primitives = 1234;
        gFrameStats.m_VertexLocks = 7;
        gPrintEnabled = 1;
        cRFont::ResetQueue();
        m_Game->Tick();
        if (!c.m_Shown)
        {
            EXPECT_TRUE(Texts().empty()) << c.m_Debug << " " << c.m_TicksBefore;
            // The lock count is cleared only when the line is shown, so a tick that shows nothing
            // must leave it at 7.
            EXPECT_EQ(gFrameStats.m_VertexLocks, 7);
            continue;
        }
        // The line breaks at each '>'.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Triangles:1234", "VFPS:58", "AI(3):60", "RENDER:59",
                                                      "Vertex Lock 7"}));
        const cRPrintEntry& first = cRFont::Entry(0);
        EXPECT_EQ(first.m_Font, 0);
        EXPECT_FLOAT_EQ(first.m_Size, 0.3f);
        EXPECT_EQ(first.m_Corner1.x, 0.0f);
        EXPECT_EQ(first.m_Kind & 0xFF000000u, RGAME_STATS_LAYER);
        EXPECT_EQ(first.m_Colour1.r, 1.0f);
        EXPECT_EQ(first.m_Colour1.a, 1.0f);
        EXPECT_EQ(gFrameStats.m_VertexLocks, 0);
    }
}

// The key is read on undrawn ticks as well, so the toggle takes effect at once while the text
// waits for the next drawn tick. The counter starts at 20 to be past the limit of the first ten
// ticks.
TEST_F(GameTickTest, DebugLineTogglesWithShiftDAndWaitsForADrawnTick)
{
    gMainLoop.m_Debug = true;
    m_Game->m_TickCounter = 20;
    PressKeys({INPUT_KEY_LSHIFT, INPUT_KEY_D});
    gPrintEnabled = 0;
    gFrameStats.m_VertexLocks = 7;
    m_Game->Tick();
    EXPECT_EQ(m_Game->m_ShowStats, 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(gFrameStats.m_VertexLocks, 7);   // counted on until a line is shown

    // The key press is cleared before the next tick, which would otherwise see Shift+D again and
    // could switch the line back off.
    ClearKeys();
    RShellGetKey(true);
    gPrintEnabled = 1;
    m_Game->Tick();
    EXPECT_FALSE(Texts().empty());

    PressKeys({INPUT_KEY_LSHIFT, INPUT_KEY_D});
    // Drops the line queued by the last tick, so that an empty queue proves this one added none.
    cRFont::ResetQueue();
    m_Game->Tick();
    EXPECT_EQ(m_Game->m_ShowStats, 0);
    EXPECT_TRUE(Texts().empty());
}

// The plain tick first shows that both loop flags stay down without a capture, so the second
// tick's result is due to the thumbnail state alone.
TEST_F(GameTickTest, ThumbnailCaptureForcesAFrameAfterEveryTick)
{
    m_Game->Tick();
    EXPECT_FALSE(gMainLoop.m_FrameDue);
    EXPECT_FALSE(gMainLoop.m_StopCatchingUp);

    m_Game->m_Thumbnail.m_State = 1;
    m_Game->Tick();
    EXPECT_TRUE(gMainLoop.m_FrameDue);
    EXPECT_TRUE(gMainLoop.m_StopCatchingUp);
    // The loop makes the frame due from the draw flag, so this tick's 2D output is kept.
    EXPECT_EQ(gPrintEnabled, 1);
}

// Checks the wiring between the game's members without running a tick: values are written at one
// end and read at the other, and links are compared by address.
TEST_F(GameTickTest, MembersReachEachOtherThroughTheGame)
{
    // The borders read this tick's mouse record, key and the game's pointer.
    cRMouseState& mouse = m_Game->m_MousePoll[0].m_State;
    // Each button field gets a different value, so a host that mixed up two of them would fail.
    mouse.m_Pressed = RMOUSE_LEFT;
    mouse.m_Released = RMOUSE_RIGHT;
    mouse.m_Held = RMOUSE_LEFT | RMOUSE_MIDDLE;
    mouse.m_Wheel = 1.0f;
    cRPointer& pointer = m_Game->m_Screen.m_Pointer;
    pointer.m_X = 123.0f;
    pointer.m_Y = 45.0f;
    PressKeys({INPUT_KEY_D});
    cRBorderInput input = {};
    m_Game->m_BorderHost.ReadInput(&input);
    EXPECT_EQ(input.m_Pressed, RMOUSE_LEFT);
    EXPECT_EQ(input.m_Released, RMOUSE_RIGHT);
    EXPECT_EQ(input.m_Held, RMOUSE_LEFT | RMOUSE_MIDDLE);
    EXPECT_EQ(input.m_Wheel, 1.0f);
    // Shift is not held, so the D key types a small letter.
    EXPECT_EQ(input.m_Key, 'd');
    EXPECT_EQ(input.m_PointerVisible, 0);
    EXPECT_EQ(input.m_PointerX, 123.0f);
    EXPECT_EQ(input.m_PointerY, 45.0f);
    EXPECT_EQ(m_Game->m_BorderHost.NodeList(), &m_Game->m_BodList);

    // The screen reads slot 0's record; the transition shows the game's pointer at once.
    EXPECT_EQ(m_Game->m_Screen.m_Mouse, &mouse);
    EXPECT_EQ(m_Game->m_MousePoll[1].m_State.m_Slot, 1);
    ASSERT_NE(m_Game->m_Effect.m_Imports.ShowPointer, nullptr);
    m_Game->m_Effect.m_Imports.ShowPointer(true);
    EXPECT_TRUE(pointer.IsVisible());
    // Full alpha straight after the call, where a fade would have reached only a tenth of the way
    // on its first step.
    EXPECT_EQ(pointer.m_Alpha, 1.0f);

    // A delayed click of the borders holds the screen's picking back.
    EXPECT_FALSE(m_Game->m_ScreenHost.BorderManagerClickPending());
    m_Game->m_BorderManager.m_ClickPending = 1;
    EXPECT_TRUE(m_Game->m_ScreenHost.BorderManagerClickPending());
    EXPECT_EQ(m_Game->m_ScreenHost.Level(), &m_Game->m_Level);

    // The player progress raises the play screen's flag and reads the editor's.
    EXPECT_EQ(m_Game->m_PlayerManager.m_Links.m_NextStepFlag, &m_Game->m_PlayScreen.m_NextStep);
    EXPECT_EQ(m_Game->m_PlayerManager.m_Links.m_TestPlayFlag, &m_Game->m_EditorTestPlay);
    EXPECT_NE(m_Game->m_PlayerManager.m_Links.m_RequestBrightnessReload, nullptr);
}
