// The finale after the last level: the volleys of Glimmets, the two variants, the click
// that ends it and what it puts back.

#include "play/RFinale.h"

#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
    // A game started on the fake device from the shipped data, so the fonts measure.
    class FinaleTest : public GameFixture
    {
    protected:
        // ASSERT macros return only from the function they stand in, so a failed base set-up would
        // run on into this body; HasFatalFailure stops it before anything touches a game that
        // isn't there.
        void SetUp() override
        {
            GameFixture::SetUp();
            if (HasFatalFailure())
                return;
            ASSERT_NO_FATAL_FAILURE(LoadShipped());
            // The print switch is a global that outlives the fixture, which is why TearDown turns
            // it off again and empties the queue before the base class takes the game down.
            gPrintEnabled = 1;
        }
        void TearDown() override
        {
            gPrintEnabled = 0;
            cRFont::ResetQueue();
            GameFixture::TearDown();
        }

        cRFinale& Finale() { return m_Game->m_Finale; }
        cRMouseState& Mouse() { return m_Game->m_MousePoll[0].m_State; }

        // One tick of the finale with the borders' own fade; a left press this tick when asked.
        void Tick(bool press = false)
        {
            // The press lasts for this one tick: it is set before Process reads it and cleared at
            // the end, so a later Tick() without an argument never sees an old click.
            Mouse().m_Pressed = press ? RMOUSE_LEFT : 0;
            // Emptying the queue first leaves it holding just what this tick prints, which is what
            // ClickLineShown searches afterwards.
            cRFont::ResetQueue();
            Finale().Process();
            m_Game->m_BorderManager.Process();
            Mouse().m_Pressed = 0;
        }

        // Ticks until the text has scrolled so far that the click line is up.
        void ScrollToTheClickLine()
        {
            m_Game->m_BorderManager.m_FadeValue = 1.0f;
            // The text rises half a unit a tick, so 4000 ticks allow for 2000 units of scrolling;
            // the bound keeps a line that never appears from hanging the test.
            for (int i = 0; i < 4000 && !ClickLineShown(); i++)
                Tick();
            ASSERT_TRUE(ClickLineShown());
        }

        // Looks through the text queued by the last Tick. It says nothing useful before the first
        // Tick or after the queue is reset.
        bool ClickLineShown() const
        {
            for (int i = 0; i < cRFont::QueueCount(); i++)
            {
                const cRPrintEntry& entry = cRFont::Entry(i);
                // The kind is a set of bits, so it is masked rather than compared, and the
                // std::string makes this a comparison of characters, not of pointers.
                if ((entry.m_Kind & RFONT_KIND_TEXT) && std::string(entry.m_Text) == RFINALE_CLICK_TEXT)
                    return true;
            }
            return false;
        }
    };
}

TEST_F(FinaleTest, TheScreenTableBuildsTheFinaleAndFillsTheSkyFirst)
{
    cRScreenHandler* screen = m_Game->m_Screen.ScreenOf(SCREEN_GAME_COMPLETE);
    ASSERT_NE(screen, nullptr);
    // Start runs the sky ahead: volleys fall on steps 61, 121 and so on to 481, which makes 8
    // within 500 steps; the next would be step 541.
    screen->Start(0);
    const cRFinale& f = Finale();
    EXPECT_EQ(f.m_Running, 1);
    // 500 volley steps: a volley on the 61st and every 60th after, none gone yet.
    EXPECT_EQ(f.ActiveCount(), 8 * RFINALE_VOLLEY_SIZE);
    EXPECT_EQ(f.m_TextY, 480.0f);
    EXPECT_EQ(m_Game->m_Screen.m_Camera.m_FieldOfView, 70.0f);
    ASSERT_NE(f.m_Backdrop, nullptr);
    EXPECT_EQ(f.m_Backdrop->m_ReferenceSlot, 271);
    EXPECT_EQ(f.m_Backdrop->m_Position.z, 30.0f);
    EXPECT_NE(f.m_Node.m_Flags & RBOD_LINKED, 0u);
    EXPECT_FALSE(m_Game->m_Screen.m_Pointer.IsVisible());
    screen->Process();
    EXPECT_EQ(f.m_TextY, 479.5f);
}

TEST_F(FinaleTest, AVolleyOfTwelveEverySixtyTicksCappedAt256)
{
    Finale().Build();
    std::vector<int> rises;
    int before = Finale().ActiveCount();
    // Volleys 60 ticks apart fall at least three times in any 200 ticks, whatever step Build
    // stopped at, so at least two gaps can be measured.
    for (int tick = 0; tick < 200; tick++)
    {
        Tick();
        int now = Finale().ActiveCount();
        if (now > before)
        {
            EXPECT_EQ(now - before, RFINALE_VOLLEY_SIZE) << tick;
            rises.push_back(tick);
        }
        // Updated every tick, so Glimmets that go out between volleys lower the base and the next
        // rise still measures one whole volley.
        before = now;
    }
    // Without this the loop below would pass with no gap checked when fewer than two volleys came.
    ASSERT_GE(rises.size(), 3u);
    for (size_t i = 1; i < rises.size(); i++)
        EXPECT_EQ(rises[i] - rises[i - 1], 60);

    // Every record taken: a launch finds none free and changes nothing.
    for (int i = 0; i < 2 * RFINALE_GLIMMETS; i++)
        Finale().Launch(0.5f, 1.0f);
    EXPECT_EQ(Finale().ActiveCount(), RFINALE_GLIMMETS);
}

TEST_F(FinaleTest, TheVariantsTextsAndKinds)
{
    struct Case
    {
        uint8_t m_Gold;
        const char* m_Opening;
        int m_LastKind;
    };
    const Case cases[] = {{0, "Well Done!>>The Glimmets>>are very happy", RGLIMMET_SILVER},
                          {1, "Extremely>>Well Done!>>All the Glimmets", RGLIMMET_GOLD}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.m_Gold));
        // The variant is chosen on the game before Build, which takes it over into the finale's
        // own m_Gold.
        m_Game->m_FinaleGold = c.m_Gold;
        Finale().Build();
        EXPECT_EQ(Finale().m_Gold, c.m_Gold);
        std::string text = Finale().Text();
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with the opening.
        EXPECT_EQ(text.rfind(c.m_Opening, 0), 0u);
        EXPECT_NE(text.find(">>>Credits>>Quandrelix 2"), std::string::npos);
        EXPECT_NE(text.find(">>>For more Glimmet>adventures try>>Pellatorium 2"), std::string::npos);

        std::set<int> kinds;
        for (const cRFinaleGlimmet& g : Finale().m_Glimmets)
            if (g.m_State == RFINALE_VOLLEY)
                kinds.insert(g.m_Kind);
        if (c.m_Gold)
        {
            // The gold variant mixes its kinds, so the test asks for variety and a range, not for
            // exact kinds. The set is sorted: its first and last elements are the lowest and
            // highest kind.
            EXPECT_GT(kinds.size(), 10u);
            EXPECT_GE(*kinds.begin(), 1);
            EXPECT_LE(*kinds.rbegin(), 25);
        }
        else
            EXPECT_EQ(kinds, (std::set<int>{RGLIMMET_SILVER, RGLIMMET_GOLD}));
        for (int i = 0; i < Finale().m_Glimmets.m_Built; i++)
        {
            // In the silver variant the kind follows the record's index: record 0 is silver, 1
            // gold, 2 silver and so on.
            if (!c.m_Gold && Finale().m_Glimmets[i].m_State == RFINALE_VOLLEY)
            {
                EXPECT_EQ(Finale().m_Glimmets[i].m_Kind, i % 2 ? RGLIMMET_GOLD : RGLIMMET_SILVER) << i;
            }
        }

        // The last Glimmet comes once the text's foot has risen above 490.
        m_Game->m_BorderManager.m_FadeValue = 1.0f;
        for (int i = 0; i < 4000 && !Finale().m_LastLaunched; i++)
            Tick();
        ASSERT_EQ(Finale().m_LastLaunched, 1);
        int last = 0;
        for (const cRFinaleGlimmet& g : Finale().m_Glimmets)
            if (g.m_State == RFINALE_LAST)
            {
                last++;
                EXPECT_EQ(g.m_Kind, c.m_LastKind);
            }
        // Counted over all records, so a last Glimmet launched twice would fail here even with the
        // right kind.
        EXPECT_EQ(last, 1);
        // Close puts back what Build replaced, such as the fog, so the next case builds from the
        // game's own state.
        Finale().Close();
    }
}

TEST_F(FinaleTest, AClickBeforeTheClickLineIsIgnoredAndAfterItEndsTheFinale)
{
    Finale().Build();
    m_Game->m_BorderManager.m_FadeValue = 1.0f;
    // The text has only just begun to rise here, so the click line is not up and the press must
    // leave no trace.
    Tick(true);
    EXPECT_EQ(Finale().m_Clicked, 0);

    ScrollToTheClickLine();
    // While the borders have not faded in fully, the click waits.
    m_Game->m_BorderManager.m_FadeValue = 0.9f;
    // Tick runs the finale before the borders, so the finale meets exactly the 0.9 set above, just
    // short of fully faded in.
    m_Game->m_BorderManager.m_FadeState = RBORDER_FADE_IDLE;
    Tick(true);
    EXPECT_EQ(Finale().m_Clicked, 0);
    m_Game->m_BorderManager.m_FadeValue = 1.0f;
    Tick(true);
    ASSERT_EQ(Finale().m_Clicked, 1);
    // The end fade starts in the same tick that accepts the click, not one later.
    EXPECT_GT(Finale().m_EndFade, 0.0f);
    Tick();
    EXPECT_FALSE(ClickLineShown());

    // No volley after the click, and the Glimmets fall.
    int before = Finale().ActiveCount();
    // Keeps the last volley record found. The pointer stays on the same record, which may go out
    // during the ticks below, hence the state check before its speed is compared.
    const cRFinaleGlimmet* watched = nullptr;
    for (const cRFinaleGlimmet& g : Finale().m_Glimmets)
        if (g.m_State == RFINALE_VOLLEY)
            watched = &g;
    ASSERT_NE(watched, nullptr);
    float speed = watched->m_Velocity.y;
    for (int i = 0; i < 100; i++)
    {
        Tick();
        // The bound moves down with the count each tick, so even one Glimmet launched after the
        // click shows up as a rise.
        EXPECT_LE(Finale().ActiveCount(), before);
        before = Finale().ActiveCount();
    }
    if (watched->m_State == RFINALE_VOLLEY)
    {
        EXPECT_LT(watched->m_Velocity.y, speed);
    }

    // The end fade, then the borders' fade out, then the main menu.
    for (int i = 0; i < 400 && Finale().m_Running; i++)
        Tick();
    EXPECT_EQ(Finale().m_Running, 0);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU);
    EXPECT_EQ(Finale().ActiveCount(), 0);
    EXPECT_EQ(Finale().m_Backdrop, nullptr);
    EXPECT_EQ(Finale().m_Node.m_Flags & RBOD_LINKED, 0u);
}

TEST_F(FinaleTest, TheFogIsSwappedForTheFinaleAndPutBackOnClose)
{
    cGDXFog& fog = m_Game->m_Fog;
    fog.m_On = 1;
    fog.m_Start = 3.0f;
    fog.m_End = 77.0f;
    fog.m_Density = 0.25f;
    fog.m_Colour.SetRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    // A copy, not a reference: fog refers to the game's own settings, which Build is about to
    // overwrite. The odd values above differ from the finale's, so a field left unrestored is
    // noticed.
    const cGDXFog saved = fog;
    Finale().Build();
    EXPECT_EQ(fog.m_On, 0);
    EXPECT_EQ(fog.m_Start, 20.0f);
    EXPECT_EQ(fog.m_End, 40.0f);
    EXPECT_EQ(fog.m_Density, 1.0f);
    EXPECT_EQ(fog.m_Colour.a, 0.0f);
    Finale().Close();
    EXPECT_EQ(fog.m_On, saved.m_On);
    EXPECT_EQ(fog.m_Start, saved.m_Start);
    EXPECT_EQ(fog.m_End, saved.m_End);
    EXPECT_EQ(fog.m_Density, saved.m_Density);
    EXPECT_EQ(fog.m_Colour.b, saved.m_Colour.b);
    EXPECT_EQ(fog.m_Colour.a, saved.m_Colour.a);
    EXPECT_EQ(Finale().m_Running, 0);
}
