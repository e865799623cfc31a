// A level's start and leave on the game loaded from the shipped data: every node the start
// links finds its anchor in the node list, and the leave unlinks only what is linked.

#include "play/RPlayScreen.h"

#include "game/RGame.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    class LevelStartTest : public GameFixture
    {
    };
}

TEST_F(LevelStartTest, TheTerrainLinksAfterItsAnchorAndTheLeaveUnlinksItWithoutAListError)
{
    ASSERT_NO_FATAL_FAILURE(LoadShipped());
    GDX.LoadAllTextures();
    m_Game->AfterLoad();
    cRGame& game = *m_Game;
    ASSERT_TRUE(game.m_LevelSet.LoadSet(0, false));
    cRBod& anchor = game.m_Level.m_TerrainAnchor;
    EXPECT_TRUE(anchor.m_Flags & RBOD_LINKED);
    cREarth& earth = game.m_Earth;
    LogCapture log;
    size_t seen = 0;
    // Twice: the second start finds the terrain taken down by the first leave.
    for (int round = 0; round < 2; round++)
    {
        SCOPED_TRACE(round);
        game.m_Screen.m_CurrentLevel = round;
        game.m_PlayScreen.StartLevel();
        std::string text = log.Text().substr(seen);
        seen += text.size();
        EXPECT_EQ(text.find("***** ERROR *****"), std::string::npos) << text;
        EXPECT_EQ(anchor.m_Next, &earth);
        EXPECT_EQ(earth.m_Next, &earth.m_FirstHalfNode);
        EXPECT_EQ(earth.m_FirstHalfNode.m_Next, &earth.m_SecondHalfNode);

        game.m_PlayScreen.LeaveLevel();
        text = log.Text().substr(seen);
        seen += text.size();
        EXPECT_EQ(text.find("***** ERROR *****"), std::string::npos) << text;
        EXPECT_FALSE(earth.m_Flags & RBOD_LINKED);
        EXPECT_FALSE(earth.m_FirstHalfNode.m_Flags & RBOD_LINKED);
        EXPECT_FALSE(earth.m_SecondHalfNode.m_Flags & RBOD_LINKED);
    }
}

// The route's node is linked when the play screen is entered: a level left (by Esc, or at
// an attract demo's end) takes it out again, so the next entry links it without an error,
// while an entry over a route still linked is still reported.
TEST_F(LevelStartTest, TheRouteIsUnlinkedWhenTheLevelIsLeftAndADoubleLinkIsStillReported)
{
    ASSERT_NO_FATAL_FAILURE(LoadShipped());
    GDX.LoadAllTextures();
    m_Game->AfterLoad();
    cRGame& game = *m_Game;
    ASSERT_TRUE(game.m_LevelSet.LoadSet(0, false));
    cRBod& route = game.m_Level.m_Route.m_Header;
    LogCapture log;
    for (bool demo : {false, false, true, true})
    {
        SCOPED_TRACE(demo ? "attract demo" : "level left by Esc");
        game.m_Screen.m_Demo = demo;
        game.m_PlayScreen.Enter();
        EXPECT_TRUE(route.m_Flags & RBOD_LINKED);
        game.m_PlayScreen.LeaveLevel();
        EXPECT_FALSE(route.m_Flags & RBOD_LINKED);
    }
    game.m_Screen.m_Demo = false;
    EXPECT_EQ(log.Count("List "), 0) << log.Text();

    game.m_PlayScreen.Enter();
    game.m_PlayScreen.Enter();
    EXPECT_EQ(log.Count("***** ERROR ***** List ADD\n"), 1) << log.Text();
    game.m_PlayScreen.LeaveLevel();
}
