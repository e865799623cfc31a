// The pipe overlay: the pipe points cut from the side templates of the squares in a
// network, the fences that shorten them, the cap and the fade.

#include "tests/play/BoardTestSupport.h"
#include "tests/support/LogCapture.h"

#include "play/RPipeOverlay.h"

#include <memory>

namespace
{
    class PipeOverlayTest : public BoardTest
    {
    public:
        void SetUp() override
        {
            BoardTest::SetUp();
            m_Pipes = std::make_unique<cRPipeOverlay>();
            m_Pipes->m_Options = &m_Options;
        }

        int PointsOf(int x, int y)
        {
            const cRSquare* s = At(x, y);
            return s->m_EndPipePoint - s->m_FirstPipePoint;
        }

        float Distance(const cRVector& a, const cRVector& b)
        {
            return cRVector{a.x - b.x, a.y - b.y, a.z - b.z}.Length();
        }

        std::unique_ptr<cRPipeOverlay> m_Pipes;
        uint32_t m_Options = 0;
    };
}

TEST_F(PipeOverlayTest, EverySideTemplateIsCutIntoThreeEqualPieces)
{
    ASSERT_TRUE(Board({"Fg2 F2 F2 F2 F2"}));
    Build();
    m_Pipes->Build(*m_Level);
    EXPECT_EQ(m_Pipes->m_Count, 24);
    const int sides[] = {1, 2, 2, 2, 1};
    int at = 0;
    for (int x = 0; x < 5; x++)
    {
        const cRSquare& square = *At(x, 0);
        EXPECT_EQ(square.m_FirstPipePoint, at) << x;
        EXPECT_EQ(PointsOf(x, 0), sides[x] * 3) << x;
        for (int n = square.m_FirstPipePoint; n < square.m_EndPipePoint; n += 3)
        {
            const cRPipePoint* p = &m_Pipes->m_Points[n];
            const cRPathTemplate& path = *square.m_PathSegments[p[0].m_Side];
            cRVector origin = square.Position();
            origin.y += square.m_Height * 0.5f;
            EXPECT_EQ(p[0].m_Type, RPIPE_FIRST);
            EXPECT_EQ(p[1].m_Type, RPIPE_MIDDLE);
            EXPECT_EQ(p[2].m_Type, RPIPE_LAST);
            EXPECT_LT(Distance(p[0].m_Start, origin.Vector3Add(path.First())), 1e-5f);
            EXPECT_LT(Distance(p[2].m_End, origin.Vector3Add(path.Last())), 1e-4f);
            for (int k = 0; k < 3; k++)
            {
                EXPECT_EQ(p[k].m_Square, &square);
                EXPECT_EQ(p[k].m_Side, p[0].m_Side);
                if (k > 0)
                {
                    EXPECT_EQ(p[k].m_Start.x, p[k - 1].m_End.x);
                }
            }
        }
        at = square.m_EndPipePoint;
    }
    // The pieces lie on the floors, two height units up.
    EXPECT_NEAR(m_Pipes->m_Points[At(1, 0)->m_FirstPipePoint].m_Start.y, 1.0f + RSQUARE_PATH_CENTRE_Y, 1e-5f);
}

TEST_F(PipeOverlayTest, AFencedSideEndsShortAndAFenceOppositeTakesItAway)
{
    // The middle square's fence is on side 1 (+x), with a template on side 2 opposite.
    ASSERT_TRUE(Board({"Fg F> F"}));
    Build();
    cRSquare& middle = *At(1, 0);
    ASSERT_TRUE(middle.m_Fences[1]);
    ASSERT_NE(middle.m_PathSegments[1], nullptr);
    m_Pipes->Build(*m_Level);
    int fenced = 0;
    for (int n = middle.m_FirstPipePoint; n < middle.m_EndPipePoint; n++)
        fenced += m_Pipes->m_Points[n].m_Side == 1;
    EXPECT_EQ(fenced, 2);
    EXPECT_EQ(PointsOf(1, 0), 3 + 2);

    // Fenced on both of two opposite sides: neither shows.
    middle.m_Fences[2] = 1;
    m_Pipes->Build(*m_Level);
    EXPECT_EQ(PointsOf(1, 0), 0);

    // Fenced with no template opposite: nothing either.
    middle.m_Fences[2] = 0;
    middle.m_PathSegments[2] = nullptr;
    m_Pipes->Build(*m_Level);
    EXPECT_EQ(PointsOf(1, 0), 0);
}

TEST_F(PipeOverlayTest, SquaresInNoNetworkHaveNoPipes)
{
    ASSERT_TRUE(Board({"F F F", "F F F"}));
    Build();
    m_Pipes->Build(*m_Level);
    EXPECT_EQ(m_Pipes->m_Count, 0);
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(PointsOf(x, 1), 0);
}

TEST_F(PipeOverlayTest, PointsPastTheCapAreDroppedWithOneReport)
{
    // Every side of every square of the largest level with a template: 8,112 pieces.
    std::vector<std::string> rows(RLEVEL_SIZE_MAX, "");
    for (std::string& row : rows)
        for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
            row += x ? " Fg" : "Fg";
    ASSERT_TRUE(Board(rows));
    Build();
    for (cRSquare& square : m_Level->m_Squares)
        for (int side = 0; side < RSQUARE_SIDES; side++)
        {
            square.m_PathSegments[side] = s_Paths->Get(RPATH_STRAIGHT, side);
            square.m_Fences[side] = 0;
        }
    LogCapture log;
    m_Pipes->Build(*m_Level);
    EXPECT_EQ(m_Pipes->m_Count, RPIPE_POINTS);
    std::string text = log.Text();
    size_t first = text.find("Pipe too long");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Pipe too long", first + 1), std::string::npos) << "reported once";
    const cRSquare& last = *At(RLEVEL_SIZE_MAX - 1, RLEVEL_SIZE_MAX - 1);
    EXPECT_EQ(last.m_FirstPipePoint, RPIPE_POINTS);
    EXPECT_EQ(last.m_EndPipePoint, RPIPE_POINTS);
}

TEST_F(PipeOverlayTest, ThePathsFadeInAfterTheIntroAndOutWithTheSetting)
{
    cRPipeOverlay& pipes = *m_Pipes;
    // Built at the level start: off while the level builds, whatever the setting.
    m_Options = RPIPE_OPTION;
    pipes.SetState(RPIPE_OFF);
    for (int i = 0; i < 10; i++)
        pipes.Process();
    EXPECT_FALSE(pipes.m_Flags & RBOD_ACTIVE);
    EXPECT_EQ(pipes.m_Alpha, 0.0f);

    // After the intro the paths show even with "Ball Paths" off, fading in to 0.5.
    m_Options = 0;
    pipes.SetState(RPIPE_REARM);
    pipes.Process();
    EXPECT_EQ(m_Options, uint32_t(RPIPE_OPTION));
    pipes.Process();
    EXPECT_EQ(pipes.m_State, RPIPE_SHOWN);
    EXPECT_EQ(pipes.m_TargetAlpha, 0.5f);
    EXPECT_TRUE(pipes.m_Flags & RBOD_ACTIVE);
    for (int i = 0; i < 400; i++)
        pipes.Process();
    EXPECT_NEAR(pipes.m_Alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(pipes.m_Colour.a, pipes.m_Alpha, 1e-6f);

    // Leaving the options screen puts the setting back: they fade out, and stay out.
    m_Options = 0;
    int ticks = 0;
    while (pipes.m_State != RPIPE_HIDDEN && ticks < 1000)
        pipes.Process(), ticks++;
    EXPECT_EQ(pipes.m_State, RPIPE_HIDDEN);
    EXPECT_EQ(pipes.m_Alpha, 0.0f);
    EXPECT_FALSE(pipes.m_Flags & RBOD_ACTIVE);
    for (int i = 0; i < 600; i++)
        pipes.Process();
    EXPECT_EQ(pipes.m_State, RPIPE_HIDDEN);
    EXPECT_FALSE(pipes.m_Flags & RBOD_ACTIVE);

    // Switched on, they come back; switched on again while fading out, to 0.7.
    m_Options = RPIPE_OPTION;
    pipes.Process();
    EXPECT_EQ(pipes.m_State, RPIPE_SHOWN);
    for (int i = 0; i < 100; i++)
        pipes.Process();
    m_Options = 0;
    pipes.Process();
    EXPECT_EQ(pipes.m_State, RPIPE_FADING_OUT);
    m_Options = RPIPE_OPTION;
    pipes.Process();
    EXPECT_EQ(pipes.m_State, RPIPE_SHOWN);
    EXPECT_EQ(pipes.m_TargetAlpha, 0.7f);
}
