/*
 * Drives the credits, bank and intro screens by hand, with a fixture in place of the running game.
 * A test either feeds a step list to the interpreter and reads which step it has reached, or calls
 * a screen's start and tick methods and reads the screen state, camera, borders and sprites they
 * leave behind. The three screens share one set of links, so a state or camera set by a screen
 * shows up in the fixture's own members. Step tests must call SetSteps before ticking, and screen
 * tests set the running state before Start. The picture, story and bank account tests build their
 * input in memory or write it under the working directory.
 */
#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "frontend/RStepScreen.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "level/RLevelSet.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RTga.h"
#include "tests/game/BorderTestSupport.h"
#include "tests/gdx/FontTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The search resumes one character past the last hit, so overlapping matches count too: "aa"
    // is found twice in "aaa". An empty log gives 0.
    int Occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

    // Builds new screens and managers for each test, so step positions, maps and fades do not
    // carry over from one test to the next. Within a test the cases of a table share the same
    // screens and have to reset what they depend on.
    class StepScreenTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            // The sprite manager is a global and outlives the fixture, so it is initialised again
            // here before a screen can add sprites to it.
            gSpriteManager.Init();
            m_Borders = std::make_unique<cRBorderManager>();
            // The host is attached before Init, and the border manager is ready before its pointer
            // goes into the screens' links.
            m_BorderHost.Attach(*m_Borders);
            m_Borders->Init();
            m_Scene = std::make_unique<cRTitleScene>();
            m_Scene->Clear();
            m_Credits = std::make_unique<cRCredits>();
            m_Bank = std::make_unique<cRBank>();
            m_Intro = std::make_unique<cRIntro>();
            // The links are plain pointers to fixture members. That is how a test sees a screen's
            // effects: leaving changes m_Screen.m_State, and starting puts the screen's own camera
            // into m_View.m_Camera.
            m_Intro->m_Links = {&m_Screen, m_Scene.get(), m_Borders.get(), &m_View, &m_Tick};
            m_Intro->m_Which = RSTEP_INTRO;
            m_Intro->m_Name = "Kelvaro";
            m_Credits->m_Links = {&m_Screen, m_Scene.get(), m_Borders.get(), &m_View, &m_Tick};
            m_Bank->m_Links = m_Credits->m_Links;
            // The credits keep a pointer to the character number, not a copy, so a test can change
            // m_Character between two starts and have the next start follow it.
            m_Credits->m_Character = &m_Character;
            m_Credits->m_Which = RSTEP_CREDITS;
            m_Credits->m_Name = "Credits";
            m_Bank->m_Which = RSTEP_BANK;
            m_Bank->m_Name = "Bank";
        }

        // Ticks of the interpreter; the index of the current step after them.
        static int Run(cRStepScreen& screen, const cRStep* list, int ticks)
        {
            for (int n = 0; n < ticks; n++)
                screen.RunSteps();
            // The pointer difference is an index only if list is the array last given to SetSteps.
            // Ticks add up over calls: a second Run goes on from the step where the first one
            // stopped.
            return int(screen.m_Step - list);
        }

        // A raw picture block: header, then pixels (B, G, R[, A]).
        static std::vector<uint8_t> Picture(int width, int height, int bits, const std::vector<uint8_t>& pixels)
        {
            // Header bytes left at zero matter as well: bit 5 of byte 17 stays clear, which in a
            // TGA means that rows are stored bottom first. Type 2 is uncompressed true colour,
            // sizes are stored low byte first (a width of 300 is 44, 1), and the low bits of byte
            // 17 give the alpha depth.
            std::vector<uint8_t> block(RTGA_HEADER_SIZE, 0);
            block[2] = 2;
            block[12] = uint8_t(width);
            block[13] = uint8_t(width >> 8);
            block[14] = uint8_t(height);
            block[15] = uint8_t(height >> 8);
            block[16] = uint8_t(bits);
            block[17] = bits == 32 ? 8 : 0;
            block.insert(block.end(), pixels.begin(), pixels.end());
            return block;
        }

        // Members are destroyed in reverse order, so the screens go first, then the scene and the
        // border manager, and last the host, view and screen that they point to.
        fontfixtures::FontState m_Fonts;
        cRScreen m_Screen;
        cRView m_View;
        int32_t m_Tick = 0;
        int32_t m_Character = 0;
        FakeBorderHost m_BorderHost;
        std::unique_ptr<cRBorderManager> m_Borders;
        std::unique_ptr<cRTitleScene> m_Scene;
        std::unique_ptr<cRCredits> m_Credits;
        std::unique_ptr<cRBank> m_Bank;
        std::unique_ptr<cRIntro> m_Intro;
    };

    // Index 0 means still waiting; index 2 means the wait ended and the text step ran too, each
    // taking a tick of its own.
    const cRStep kWaitThenText[] = {
        {STEP_WAIT, 1.0f, nullptr, 0, 0},
        {STEP_TEXT_IN, 0.0f, "Line", 0, 0},
        {STEP_END, 0.0f, nullptr, 0, 0},
    };
    // Index 1 means that the wait for the text is over.
    const cRStep kWaitText[] = {
        {STEP_WAIT_TEXT, 0.0f, nullptr, 0, 0},
        {STEP_END, 0.0f, nullptr, 0, 0},
    };

    // The wait rules of each screen: the bank does not wait while no line shows; the
    // credits count a second whatever the line; a wait for the text lasts until it is gone.
    TEST_F(StepScreenTest, WaitRulesPerScreen)
    {
        // The expected step is the list index after the given ticks. Pairs of cases bracket a
        // limit: at 59 ticks a one-second wait still holds, and at 62 both the wait and the text
        // step are done, which leaves a little room for the tick on which a step changes.
        const struct
        {
            const char* name;
            int which;
            // Alpha and alphaStep describe the line before the first tick. From 0.5 with a step of
            // -1/120 the line stands at about 0.25 after 30 ticks and reaches 0 after 60, so the
            // wait holds at 30 and is over at 62. Rising by 1/120 it reaches 1 after the same 60
            // ticks.
            const cRStep* list;
            float alpha, alphaStep;
            int ticks;
            int step;
        } cases[] = {
            {"bank, no line: the wait ends after one tick", RSTEP_BANK, kWaitThenText, 0.0f, 0.0f, 2, 2},
            {"credits, no line: the wait still counts", RSTEP_CREDITS, kWaitThenText, 0.0f, 0.0f, 2, 0},
            {"credits: a second is 60 ticks", RSTEP_CREDITS, kWaitThenText, 0.0f, 0.0f, 59, 0},
            {"credits: then the next step at once", RSTEP_CREDITS, kWaitThenText, 0.0f, 0.0f, 62, 2},
            {"bank, a line shown: a second is 60 ticks", RSTEP_BANK, kWaitThenText, 1.0f, 0.0f, 59, 0},
            {"bank, a line shown: then the next step", RSTEP_BANK, kWaitThenText, 1.0f, 0.0f, 62, 2},
            {"credits: waiting for a line that fades", RSTEP_CREDITS, kWaitText, 0.5f, -1.0f / 120.0f, 30, 0},
            {"credits: the faded line ends the wait", RSTEP_CREDITS, kWaitText, 0.5f, -1.0f / 120.0f, 62, 1},
            {"bank: waiting for the text lasts while it shows", RSTEP_BANK, kWaitText, 1.0f, 0.0f, 200, 0},
            {"bank: the text gone ends it", RSTEP_BANK, kWaitText, 0.0f, 0.0f, 2, 1},
            {"intro, no line: a second is 60 ticks", RSTEP_INTRO, kWaitThenText, 0.0f, 0.0f, 62, 2},
            // The line fades in for 60 more ticks; only then does the second count.
            {"intro: the wait restarts while the line fades", RSTEP_INTRO, kWaitThenText, 0.5f, 1.0f / 120.0f, 100,
             0},
            {"intro: and counts once the line is in", RSTEP_INTRO, kWaitThenText, 0.5f, 1.0f / 120.0f, 125, 2},
            {"intro: waiting for the text while it fades", RSTEP_INTRO, kWaitText, 0.5f, 1.0f / 120.0f, 30, 0},
            {"intro: the text at 1 ends the wait", RSTEP_INTRO, kWaitText, 0.5f, 1.0f / 120.0f, 62, 1},
            {"intro: a line at rest ends it at once", RSTEP_INTRO, kWaitText, 1.0f, 0.0f, 2, 1},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The casts give the conditional a common base type; without them its branches would
            // be unrelated classes and it would not compile.
            cRStepScreen& screen = c.which == RSTEP_BANK      ? static_cast<cRStepScreen&>(*m_Bank)
                                   : c.which == RSTEP_CREDITS ? static_cast<cRStepScreen&>(*m_Credits)
                                                              : *m_Intro;
            // The line's state is set afresh because earlier cases used the same screen. m_Line
            // stays null even in the cases with a line shown: the waits go by the alpha, not by
            // the text pointer.
            screen.m_LineAlpha = c.alpha;
            screen.m_LineStep = c.alphaStep;
            screen.m_Line = nullptr;
            screen.SetSteps(c.list);
            EXPECT_EQ(Run(screen, c.list, c.ticks), c.step);
        }
    }

    // The other steps: fades start off their ends, the loop goes back to its mark.
    TEST_F(StepScreenTest, StepsTheirEffects)
    {
        // The indices checked below are positions in this list: text 0, particles 1, loop mark 2,
        // custom 3, loop 4, end 5.
        const cRStep list[] = {
            {STEP_TEXT_IN, 0.0f, "A", 0, 0},     {STEP_PARTICLES_IN, 0.0f, nullptr, 0, 0},
            {STEP_LOOP_MARK, 0.0f, nullptr, 0, 0}, {STEP_CUSTOM_A, 0.0f, nullptr, 0, 0},
            {STEP_LOOP, 0.0f, nullptr, 0, 0},      {STEP_END, 0.0f, nullptr, 0, 0},
        };
        cRCredits& screen = *m_Credits;
        screen.m_LineAlpha = 0.0f;
        screen.m_Level = 0.0f;
        screen.SetSteps(list);
        EXPECT_EQ(Run(screen, list, 1), 1);
        // The fade moves on the very tick that runs its step, so the alpha has already left 0 when
        // the next step looks at it.
        EXPECT_FLOAT_EQ(screen.m_LineAlpha, 1.0f / 120.0f);
        EXPECT_STREQ(screen.m_Line, "A");
        EXPECT_EQ(Run(screen, list, 1), 2);
        EXPECT_FLOAT_EQ(screen.m_Level, 1.0f / 60.0f);
        EXPECT_EQ(Run(screen, list, 1), 3);
        EXPECT_EQ(Run(screen, list, 1), 4);
        EXPECT_EQ(screen.m_HueCycle, 1);
        // The loop at index 4 lands on index 3, the step after the mark, so the mark itself is not
        // run again.
        EXPECT_EQ(Run(screen, list, 1), 3);
        // The bank knows no hue cycling.
        m_Bank->SetSteps(list + 3);
        // The list is entered at its custom step, so a single tick is enough to run it on the
        // bank.
        m_Bank->RunSteps();
        EXPECT_EQ(m_Bank->m_HueCycle, 0);
    }

    // The map runs column by column; alpha above 32 counts, a 24-bit pixel always.
    TEST_F(StepScreenTest, PictureMapColumnByColumn)
    {
        // 2 × 2, stored rows bottom first: (0,0) alpha 33, (1,0) alpha 32, (0,1) 255, (1,1) 0.
        const std::vector<uint8_t> pixels = {1, 2, 3, 33, 4, 5, 6, 32, 7, 8, 9, 255, 10, 11, 12, 0};
        // Stored bytes are B, G, R, A and the map packs them as 0xAARRGGBB: 1, 2, 3, 33 becomes
        // 0x21030201. Alpha 32 is just at the limit and its pixel is left out, as is the one with
        // alpha 0, so two of the four remain.
        const std::vector<uint8_t> block = Picture(2, 2, 32, pixels);
        LogCapture log;
        m_Credits->BuildPictureMap(block.data(), uint32_t(block.size()), "a.tga");
        ASSERT_EQ(m_Credits->m_MapCount, 2);
        EXPECT_EQ(m_Credits->m_Map[0].m_X, 0.0f);
        EXPECT_EQ(m_Credits->m_Map[0].m_Y, 0.0f);
        EXPECT_EQ(m_Credits->m_Map[0].m_Colour, 0x21030201u);
        EXPECT_EQ(m_Credits->m_Map[1].m_X, 0.0f);
        EXPECT_EQ(m_Credits->m_Map[1].m_Y, 1.0f);
        EXPECT_EQ(m_Credits->m_Map[1].m_Colour, 0xFF090807u);
        EXPECT_EQ(Occurrences(log.Text(), "Credits TGA MapNumber 2"), 1);

        // Three bytes a pixel carry no alpha, so the map fills in 0xFF: 4, 5, 6 becomes
        // 0xFF060504. The count is 2 again and not 4, as a new build replaces the previous map.
        const std::vector<uint8_t> rgb = Picture(2, 1, 24, {1, 2, 3, 4, 5, 6});
        m_Credits->BuildPictureMap(rgb.data(), uint32_t(rgb.size()), "b.tga");
        ASSERT_EQ(m_Credits->m_MapCount, 2);
        EXPECT_EQ(m_Credits->m_Map[1].m_X, 1.0f);
        EXPECT_EQ(m_Credits->m_Map[1].m_Colour, 0xFF060504u);
    }

    // A damaged picture gives an empty map and one warning, and the list goes on.
    TEST_F(StepScreenTest, DamagedPictureGivesAnEmptyMap)
    {
        // Each block breaks one rule and is otherwise sound, so the warning has one cause. The 16
        // bytes here are right for 2 x 2 pixels of 4 bytes, and only type 10, run-length coding,
        // is refused. The first case of the table declares 64 x 64 x 4 = 16,384 bytes but holds
        // 16.
        std::vector<uint8_t> compressed = Picture(2, 2, 32, std::vector<uint8_t>(16, 200));
        compressed[2] = 10;
        std::vector<uint8_t> shallow = Picture(2, 2, 16, std::vector<uint8_t>(8, 200));
        const struct
        {
            const char* name;
            std::vector<uint8_t> block;
        } cases[] = {
            {"more pixels than data", Picture(64, 64, 32, std::vector<uint8_t>(16, 200))},
            {"compressed", compressed},
            {"16 bits", shallow},
            {"no header", {1, 2, 3}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            LogCapture log;
            // A count left over from an earlier picture: returning early without clearing it would
            // leave 5 and fail the check.
            m_Credits->m_MapCount = 5;
            m_Credits->BuildPictureMap(c.block.data(), uint32_t(c.block.size()), "bad.tga");
            EXPECT_EQ(m_Credits->m_MapCount, 0);
            const std::string text = log.Text();
            EXPECT_EQ(Occurrences(text, "WARNING"), 1) << text;
        }
        // A picture that cannot be found must not hold up the list: the first tick logs it and
        // moves on, the second runs the text step and reaches index 2.
        const cRStep list[] = {{STEP_LOAD_PICTURE, 0.0f, "Sprites/Nowhere.tga", 0, 0},
                               {STEP_TEXT_IN, 0.0f, "On", 0, 0},
                               {STEP_END, 0.0f, nullptr, 0, 0}};
        LogCapture log;
        m_Credits->SetSteps(list);
        EXPECT_EQ(Run(*m_Credits, list, 2), 2);
        EXPECT_EQ(m_Credits->m_HasPicture, 0);
        EXPECT_EQ(Occurrences(log.Text(), "Missing Credits TGA Sprites/Nowhere.tga"), 1);
    }

    // The last line shows the player's stored star points and is not summed from the lines above
    // it. In the first case those give 2 + 1 - 3 - 2 - 1 = -3, while the text says 3. A count of 1
    // takes the singular, and 0 takes the plural just as 2 does.
    TEST_F(StepScreenTest, BankSummaryLines)
    {
        cRPlayer player{};
        const struct
        {
            int gold, silver, solutions, passes, hints, points;
            const char* text;
        } cases[] = {
            {1, 1, 1, 1, 1, 3,
             "1 Gold Star (+2)>>1 Silver Star (+1)>>1 Solution Purchased (-3)>>1 Pass Purchased (-2)>>"
             "1 Hint Purchased (-1)>>>Total Star Points 3"},
            {0, 2, 0, 2, 0, 0,
             "0 Gold Stars (+0)>>2 Silver Stars (+2)>>0 Solutions Purchased (-0)>>2 Passes Purchased (-4)>>"
             "0 Hints Purchased (-0)>>>Total Star Points 0"},
        };
        for (const auto& c : cases)
        {
            player.m_Gold = c.gold;
            player.m_Silver = c.silver;
            player.m_Solutions = c.solutions;
            player.m_Passes = c.passes;
            player.m_Hints = c.hints;
            player.m_StarPoints = c.points;
            char text[512];
            cRBank::Summary(player, text, sizeof text);
            EXPECT_STREQ(text, c.text);
        }
    }

    // The credits end on the picture of the player's character; Esc (the Menu button)
    // leaves for the main menu.
    TEST_F(StepScreenTest, CreditsLastPictureAndLeave)
    {
        // Both characters run on the same credits object, so the second round also checks that
        // Start works again after a complete leave.
        for (int character : {0, 1})
        {
            SCOPED_TRACE(character);
            m_Character = character;
            m_Screen.m_State = SCREEN_CREDITS_RUN;
            m_Credits->Start();
            EXPECT_STREQ(m_Credits->m_ChosenPicture, character == 1 ? "Sprites/Credits7.tga" : "Sprites/Credits2.tga");
            EXPECT_EQ(m_View.m_Camera, &m_Credits->m_Camera);
            ASSERT_NE(m_Credits->m_Menu, nullptr);
            m_Credits->Process();
            // A click is simulated by setting the flag that Process looks for on the button.
            // Leaving takes many ticks, and the limit of 400 makes a screen that never leaves fail
            // the check instead of hanging the test.
            m_Credits->m_Menu->m_BorderFlags |= RBORDER_CLICKED;
            for (int n = 0; n < 400 && m_Screen.m_State != SCREEN_MAIN_MENU; n++)
                m_Credits->Process();
            EXPECT_EQ(m_Screen.m_State, SCREEN_MAIN_MENU);
            EXPECT_EQ(m_Credits->m_Menu, nullptr);
            EXPECT_EQ(m_View.m_Camera, nullptr);
        }
    }

    // Start creates the account border together with the button, and both pointers are checked
    // before use. The account pointer must be null again once the main menu's state is set.
    TEST_F(StepScreenTest, BankLeavesForTheMainMenu)
    {
        m_Screen.m_State = SCREEN_BANK_RUN;
        m_Bank->Start();
        ASSERT_NE(m_Bank->m_Menu, nullptr);
        EXPECT_NE(m_Bank->m_Account, nullptr);
        m_Bank->Process();
        m_Bank->m_Menu->m_BorderFlags |= RBORDER_CLICKED;
        for (int n = 0; n < 400 && m_Screen.m_State != SCREEN_MAIN_MENU; n++)
            m_Bank->Process();
        EXPECT_EQ(m_Screen.m_State, SCREEN_MAIN_MENU);
        EXPECT_EQ(m_Bank->m_Account, nullptr);
    }

    // The opening intro goes on to the logo splash only when the logo picture has more than
    // 5,000 bytes; the replay always goes back to the main menu.
    TEST_F(StepScreenTest, IntroHandsOverByTheLogoSize)
    {
        // The sizes 5,001 and 5,000 stand on either side of the limit. The replay case has a file
        // well above it, to show that the mode decides before the size does.
        const struct
        {
            int mode;
            int size;   // -1: no file
            int state;
        } cases[] = {
            {0, 5001, SCREEN_LOGO}, {0, 5000, SCREEN_MAIN_MENU}, {0, -1, SCREEN_MAIN_MENU}, {1, 36672, SCREEN_MAIN_MENU},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.size);
            // The folder of the previous case has to go first, or the case without a file would
            // still find the old picture.
            std::filesystem::remove_all("Logos");
            if (c.size >= 0)
            {
                std::filesystem::create_directories("Logos");
                // Only the length of the file matters here, not its content. The stream closes at
                // the end of this block, so the full size is on disk before the intro starts.
                std::ofstream out("Logos/CompanyLogo.jpg", std::ios::binary);
                out << std::string(size_t(c.size), 'x');
            }
            m_Screen.m_State = SCREEN_INTRO_RUN;
            m_Intro->Start(c.mode);
            EXPECT_FLOAT_EQ(m_Intro->m_ScreenFade, c.mode == 0 ? 1.0f : 0.0f);
            EXPECT_EQ(m_View.m_Camera, &m_Intro->m_Camera);
            // The leave is started directly, since the opening intro hides the button that could
            // be clicked.
            m_Intro->BeginLeave();
            for (int n = 0; n < 300 && m_Screen.m_State == SCREEN_INTRO_RUN; n++)
            {
                m_Intro->Process();
                m_Intro->RunSteps();
            }
            EXPECT_EQ(m_Screen.m_State, c.state);
            EXPECT_FLOAT_EQ(m_Intro->m_ScreenFade, 0.0f);
            EXPECT_EQ(m_View.m_Camera, nullptr);
            // The opening intro leaves its logo border to the title logo.
            EXPECT_EQ(m_Intro->m_LogoBorder != nullptr, c.mode == 0);
            // The next case starts the same intro object, so its leaving flag is cleared by hand.
            m_Intro->m_Leaving = 0;
        }
    }

    // The opening intro hides its Menu button; the replay from the menu shows it again.
    TEST_F(StepScreenTest, ReplayShowsTheMenuButton)
    {
        // The replay starts without a leave in between, so Start(1) itself has to undo the hidden
        // state that Start(0) set.
        m_Intro->Start(0);
        ASSERT_NE(m_Intro->m_Menu, nullptr);
        EXPECT_NE(m_Intro->m_Menu->m_BorderFlags & RBORDER_HIDDEN, 0u);
        m_Intro->Start(1);
        ASSERT_NE(m_Intro->m_Menu, nullptr);
        EXPECT_EQ(m_Intro->m_Menu->m_BorderFlags & RBORDER_HIDDEN, 0u);
    }

    // The replayed story moves on a line every 84 ticks; once the window's last line would
    // be the end of the text it starts again at the top, so the end is never shown and the
    // story runs round and round.
    TEST_F(StepScreenTest, StoryWrapsAtTheEmptyEndLine)
    {
        cRStoryScroller scroller;
        scroller.Init(1);
        int previous = 0, highest = 0, wraps = 0, wrapTick = 0;
        bool sawLast = false;
        // These 6,384 ticks are enough for two wraps and too few for a third, which the count
        // after the loop relies on.
        for (int tick = 1; tick <= 2 * 38 * 84; tick++)
        {
            // Emptying the queue before each draw makes its count and entries those of this tick
            // alone.
            cRFont::ResetQueue();
            scroller.Draw(1.0f);
            ASSERT_EQ(cRFont::QueueCount(), RINTRO_STORY_LINES);
            for (int k = 0; k < RINTRO_STORY_LINES; k++)
            {
                const char* line = cRFont::Entry(k).m_Text;
                // An empty string marks the end of the story. Blank lines within it hold at least
                // one character, so they pass this check.
                ASSERT_NE(line[0], 0) << "the end line shown at tick " << tick;
                sawLast |= strcmp(line, "Have fun!") == 0;
            }
            // A wrap shows as the top line going backwards. It must go from the highest top
            // straight to 0, and the last words must have been on show since the previous wrap.
            if (scroller.m_Top < previous)
            {
                wraps++;
                EXPECT_EQ(scroller.m_Top, 0);
                EXPECT_EQ(previous, highest);
                EXPECT_TRUE(sawLast) << "the story's last words came before the wrap";
                if (wraps == 1)
                    wrapTick = tick;
                else
                    EXPECT_EQ(tick - wrapTick, (highest + 1) * 84) << "every round is as long";
                sawLast = false;
            }
            previous = scroller.m_Top;
            highest = std::max(highest, scroller.m_Top);
        }
        EXPECT_EQ(wraps, 2);
        // The last window holds the story's trailing blank lines: its last line is the one
        // before the end, the 43rd of the 44.
        EXPECT_EQ(highest + RINTRO_STORY_LINES, 43);

        // The opening intro shows the blank window only, standing still.
        scroller.Init(0);
        // At 84 ticks a line, a moving story would have gone on by two lines in 200 ticks.
        for (int tick = 0; tick < 200; tick++)
        {
            cRFont::ResetQueue();
            scroller.Draw(1.0f);
        }
        EXPECT_EQ(scroller.m_Top, 0);
        EXPECT_EQ(scroller.m_Scroll, 0.0f);
        // The queue still holds the lines of the last draw.
        for (int k = 0; k < cRFont::QueueCount(); k++)
            EXPECT_STREQ(cRFont::Entry(k).m_Text, " ");
    }

    // The bank's picture follows the account: every built-in level gold gives the gold star,
    // every one gold or silver the silver star, anything less no picture; the picture starts
    // gathering at once, as no line is waited for. A star falls for every star won.
    TEST_F(StepScreenTest, BankPictureAndStarsFollowTheAccount)
    {
        // The two pictures, told apart by their opaque pixels: three gold, two silver.
        const std::vector<uint8_t> gold = Picture(3, 1, 24, std::vector<uint8_t>(9, 200));
        const std::vector<uint8_t> silver = Picture(2, 1, 24, std::vector<uint8_t>(6, 150));
        std::filesystem::create_directories("Sprites");
        // The streams are temporaries that close at the end of their statements, so both files are
        // complete before PreloadTgas is called.
        std::ofstream("Sprites/CreditsStar.tga", std::ios::binary).write((const char*)gold.data(), gold.size());
        std::ofstream("Sprites/CreditsStarSilver.tga", std::ios::binary)
            .write((const char*)silver.data(), silver.size());
        m_Bank->PreloadTgas();
        auto levels = std::make_unique<cRLevelSet>();
        // The other counts are zeroed so that the two set below give the total: 10 + 14 = 24
        // built-in levels. That is the number the gold and silver stars are measured against in
        // the table.
        std::fill(std::begin(levels->m_BuiltinLevelCounts), std::end(levels->m_BuiltinLevelCounts), 0);
        levels->m_BuiltinLevelCounts[0] = 10;
        levels->m_BuiltinLevelCounts[3] = 14;
        m_Bank->m_LevelSet = levels.get();
        // Player 0 is changed inside the global configuration, so all of it is copied here and put
        // back at the end for the tests that follow.
        const cConfig saved = gConfig;
        cRPlayerManager manager;
        gPlayerManager = &manager;
        gConfig.m_CurrentPlayer = 0;
        const struct
        {
            int gold, silver;
            // The number of points tells which picture was used: 3 for gold, 2 for silver. With 23
            // gold and 1 silver the sum is 24 but not all are gold, so silver shows; 23 and 0
            // falls one short and shows nothing.
            int map;   // the picture's points; 0 no picture
        } cases[] = {
            {24, 0, 3}, {23, 1, 2}, {5, 19, 2}, {0, 24, 2}, {23, 0, 0}, {5, 18, 0}, {0, 0, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.gold << " gold, " << c.silver << " silver");
            cRPlayer& player = gConfig.m_Players[0];
            player.m_Gold = c.gold;
            player.m_Silver = c.silver;
            m_Screen.m_State = SCREEN_BANK_RUN;
            m_Bank->Start();
            // Three ticks are enough because the bank does not hold its waits while no line is
            // shown.
            for (int n = 0; n < 3; n++)
                m_Bank->Process();
            EXPECT_EQ(m_Bank->m_HasPicture != 0, c.map != 0);
            EXPECT_EQ(m_Bank->m_MapCount, c.map);
            if (c.map)
            {
                EXPECT_GT(m_Bank->m_Level, 0.0f);
            }
            int stars[2] = {0, 0};
            // Falling stars are counted on sprite layer 1 by their reference slot, 77 for gold and
            // 86 for silver. The counts must match exactly, so stars of an earlier case have to be
            // off the layer by now.
            for (const cRSprite* sprite = gSpriteManager.m_LayerHeads[1]; sprite; sprite = sprite->m_Next)
            {
                stars[0] += sprite->m_ReferenceSlot == 77;
                stars[1] += sprite->m_ReferenceSlot == 86;
            }
            EXPECT_EQ(stars[0], c.gold);
            EXPECT_EQ(stars[1], c.silver);
            m_Bank->Leave();
        }
        // The manager is local to this test, so the global pointer is cleared before it goes out
        // of scope.
        gPlayerManager = nullptr;
        gConfig = saved;
    }
}
