// The level grid's host on the game: the homes of a level in play sway with the music
// beat, and an open shop home sends up sparkles of its orb's own picture.

#include "game/RGame.h"
#include "gdx/RSprite.h"
#include "scenery/ROrbInfo.h"
#include "shell/RRandom.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{
    // Puts one shop home into a running level: SetUp wires the first square's node to its level
    // and square by hand, and the tests drive the node by calling Process themselves. The sprite
    // manager is shared, so it is emptied both before and after each test.
    class GameLevelHostTest : public GameFixture
    {
    protected:
        void SetUp() override
        {
            GameFixture::SetUp();
            // A skip or a fatal failure in the base SetUp only returns from that function, so this
            // one must stop too before it uses m_Game.
            if (IsSkipped() || HasFatalFailure())
                return;
            gSpriteManager.Init();
            m_Game->m_Screen.SetState(SCREEN_PLAY_RUN);
            m_Game->m_WorldPaused = 0;
            cRSquare& square = m_Game->m_Level.m_Squares[0];
            square.m_Home = RHOME_SHOP;
            m_Home = &square.m_HomeNode;
            m_Home->m_Level = &m_Game->m_Level;
            m_Home->m_Square = &square;
            m_Home->m_AngleStep = RSQUARE_HOME_TURN;
            m_Home->m_Matrix.SetIdentity();
            // A place away from the origin lets the beat test see that turning the home does not
            // move it.
            m_Home->m_Matrix.m[12] = 3.0f;
            m_Home->m_Matrix.m[13] = 1.5f;
            m_Home->m_Matrix.m[14] = -2.0f;
        }
        void TearDown() override
        {
            // The fixed source a test installs is global and would otherwise go on serving later
            // tests.
            RShellSetRandSource(nullptr);
            gSpriteManager.Init();
            GameFixture::TearDown();
        }

        cRSkyNode* m_Home = nullptr;
    };
}

TEST_F(GameLevelHostTest, AHomeInPlayTurnsWithTheBeatOfTheMusic)
{
    struct Case
    {
        float phase;
        float turn;    // radians about y on the tick after the phase was taken
    };
    const Case cases[] = {
        {0.25f, 0.26175f},
        {-0.25f, -0.26175f},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phase);
        m_Game->m_MusicBeat.m_Phase = c.phase;
        m_Home->Process();
        EXPECT_NEAR(m_Home->m_Angle, c.phase * 2.0f * 3.14159265f, 1e-5f);
        // The first Process stores the angle, 1.5708 for phase 0.25, and this one turns the matrix
        // by it. The expected matrix starts from identity in each case, so turns must not add up
        // from one case to the next.
        m_Home->Process();
        cRMatrix turned;
        turned.SetIdentity();
        turned.RotateY(c.turn);
        for (int k = 0; k < 11; k++)
            EXPECT_NEAR(m_Home->m_Matrix.m[k], turned.m[k], 1e-6f) << k;
        EXPECT_EQ(m_Home->m_Matrix.m[12], 3.0f);
        EXPECT_EQ(m_Home->m_Matrix.m[13], 1.5f);
    }
}

TEST_F(GameLevelHostTest, AnOpenShopHomeSparklesWithItsOrbsPicture)
{
    m_Game->m_MusicBeat.m_Phase = 0.25f;
    m_Home->Process();
    ASSERT_EQ(gSpriteManager.m_LayerHeads[RCELL_SPRITE_LAYER], nullptr);
    m_Home->m_State = 1;
    RShellSetRandSource([] { return 0; });
    for (int orb = 1; orb < RORB_ROWS; orb++)
    {
        SCOPED_TRACE(orb);
        m_Home->m_Orb = orb;
        m_Home->Process();
        const cRSprite* sparkle = gSpriteManager.m_LayerHeads[RCELL_SPRITE_LAYER];
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->m_ReferenceSlot, cOrbInfo::Row(orb).m_Icon);
        // Emptied so that the head found for the next orb is that orb's own sparkle.
        gSpriteManager.Init();
    }
    // A literal value pins the table itself, since the loop compares the sprite only with what the
    // table says.
    EXPECT_EQ(cOrbInfo::Row(3).m_Icon, 253);
}
