// The loading screen: the reveal order, the share of points each load count reveals, how
// redraws are rationed and what each redraw paints, on the recording device; and one frame
// read back from the GL device.

#include "gdx/RLoadingScreen.h"
#include "shell/RMathsTables.h"
#include "shell/RTga.h"
#include "tests/gdx/GdxFixture.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    const int CENTRE = 240 * 640 + 320;

    void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A 640 × 480 32-bit picture of one colour, as a TGA file.
    std::string SolidTga(uint8_t r, uint8_t g, uint8_t b)
    {
        std::string file(RTGA_HEADER_SIZE + 640 * 480 * 4, '\0');
        reinterpret_cast<cRTga*>(file.data())->InitHeader(640, 480, 32);
        for (size_t p = RTGA_HEADER_SIZE; p < file.size(); p += 4)
        {
            file[p] = static_cast<char>(b);
            file[p + 1] = static_cast<char>(g);
            file[p + 2] = static_cast<char>(r);
            file[p + 3] = static_cast<char>(255);
        }
        return file;
    }

    // A 640 × 480 32-bit picture whose colour changes along every row, as a TGA file.
    uint32_t StripeColour(int x)
    {
        return 0xFF000000u | (100u + x % 128) << 16 | 40u << 8 | (40u + x / 5 % 64);
    }
    std::string StripesTga()
    {
        std::string file(RTGA_HEADER_SIZE + 640 * 480 * 4, '\0');
        reinterpret_cast<cRTga*>(file.data())->InitHeader(640, 480, 32);
        for (int p = 0; p < 640 * 480; p++)
        {
            uint32_t c = StripeColour(p % 640);
            memcpy(&file[RTGA_HEADER_SIZE + p * 4], &c, 4);
        }
        return file;
    }

    TEST(RevealTableTest, OuterPixelsFirstAndTheCentreLast)
    {
        RShellInitMaths();
        static cRLoadingScreen screen;
        screen.BuildRevealTable();
        const cRRevealPoint* r = screen.m_Reveal;
        EXPECT_EQ(r[RLOADING_POINTS - 1].m_Index, CENTRE);
        EXPECT_EQ(r[RLOADING_POINTS - 1].m_Distance, 0.0f);

        // Every pixel once; never nearer before farther; equal distances in pixel order.
        std::vector<bool> seen(RLOADING_POINTS, false);
        int outside = 0, twice = 0, misordered = 0;
        for (int v = 0; v < RLOADING_POINTS; v++)
        {
            int index = r[v].m_Index;
            if (index < 0 || index >= RLOADING_POINTS)
            {
                outside++;
                continue;
            }
            twice += seen[index];
            seen[index] = true;
            if (v > 0)
                misordered += r[v - 1].m_Distance < r[v].m_Distance ||
                              (r[v - 1].m_Distance == r[v].m_Distance && r[v - 1].m_Index >= index);
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(misordered, 0);

        // The pixels next to the centre come among the last hundred; the corners in the
        // first tenth.
        std::vector<int> place(RLOADING_POINTS);
        for (int v = 0; v < RLOADING_POINTS; v++)
            place[r[v].m_Index] = v;
        for (int pixel : {CENTRE - 1, CENTRE + 1, CENTRE - 640, CENTRE + 640})
            EXPECT_GT(place[pixel], RLOADING_POINTS - 100) << pixel;
        for (int pixel : {0, 639, 479 * 640, 479 * 640 + 639})
            EXPECT_LT(place[pixel], RLOADING_POINTS / 10) << pixel;
    }

    // A record's twist and angle follow from its pixel.
    TEST(RevealTableTest, RecordsHoldTheTwistedPlace)
    {
        RShellInitMaths();
        static cRLoadingScreen screen;
        screen.BuildRevealTable();
        for (int v = 0; v < RLOADING_POINTS; v += 997)
        {
            const cRRevealPoint& p = screen.m_Reveal[v];
            float x = static_cast<float>(p.m_Index % 640 - 320);
            float y = static_cast<float>(p.m_Index / 640 - 240) * 1.3333334f;
            // The twist turns the point: its length stays.
            EXPECT_NEAR(p.m_X * p.m_X + p.m_Y * p.m_Y, x * x + y * y, 1e-2f * (x * x + y * y) + 1e-3f) << v;
            EXPECT_FLOAT_EQ(p.m_Angle, Ratan2(p.m_X, p.m_Y)) << v;
        }
    }

    TEST(LoadingTargetTest, ShareOfPointsForTheLoadsSoFar)
    {
        struct
        {
            int m_Loads, m_Expected, m_Target;
        } const cases[] = {
            {0, 3820, 0},
            {1, 3820, 80},            // 307,200 / 3,820 = 80.4
            {1910, 3820, 153600},     // half the loads, half the points
            {3820, 3820, 307200},
            {9000, 3820, 307200},     // loads past the expected count stay at all points
            {1, 0, 307200},           // no expected count counts as one
            {3, 4, 230400},
        };
        static cRLoadingScreen screen;
        for (const auto& c : cases)
        {
            screen.m_LoadCount = c.m_Loads;
            screen.m_ExpectedLoads = c.m_Expected;
            EXPECT_EQ(screen.Target(), c.m_Target) << c.m_Loads << " of " << c.m_Expected;
        }
    }

    class LoadingScreenTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            RShellInitMaths();
            StartDevice();
        }
        void TearDown() override
        {
            if (gLoadingScreen.m_Active)
                gLoadingScreen.Release();
            GdxFixture::TearDown();
        }
        void Show()
        {
            WriteFile("Sprites/Loading.tga", SolidTga(200, 40, 40));
            gLoadingScreen.Init();
            FreezeClock();
            m_Fake->ClearCounts();
        }
        // The once-a-second redraw stays away unless a test moves the time back.
        static void FreezeClock()
        {
            gLoadingScreen.m_LastRedraw[0] = gLoadingScreen.m_LastRedraw[1] = INT64_MAX / 2;
        }
        void Pump(int loads)
        {
            for (int i = 0; i < loads; i++)
                gLoadingScreen.Pump();
        }
        // Primitive counts of the draws in the recorded history, in order.
        std::vector<uint32_t> Draws() const
        {
            std::vector<uint32_t> draws;
            int kept = int(std::min<int64_t>(m_Fake->m_HistoryCount, DX_FAKE_HISTORY));
            for (int i = 0; i < kept; i++)
                if (m_Fake->m_History[i].m_Call == DXCALL_DRAWPRIMITIVE)
                    draws.push_back(m_Fake->m_History[i].m_C);
            return draws;
        }
        // Two triangles for each run of neighbouring pixels in a row among points from..to - 1.
        static uint32_t RunTriangles(int from, int to)
        {
            std::vector<bool> fresh(RLOADING_POINTS, false);
            for (int v = from; v < to; v++)
                fresh[gLoadingScreen.m_Reveal[v].m_Index] = true;
            uint32_t runs = 0;
            for (int i = 0; i < RLOADING_POINTS; i++)
                runs += fresh[i] && (i % RLOADING_WIDTH == 0 || !fresh[i - 1]);
            return 2 * runs;
        }
        static uint32_t Sum(const std::vector<uint32_t>& draws, size_t from)
        {
            uint32_t sum = 0;
            for (size_t i = from; i < draws.size(); i++)
                sum += draws[i];
            return sum;
        }
    };

    TEST_F(LoadingScreenTest, InitClearsAndPresentsBothBuffers)
    {
        WriteFile("Sprites/Loading.tga", SolidTga(200, 40, 40));
        LogCapture log;
        gLoadingScreen.Init();
        EXPECT_EQ(gLoadingScreen.m_Active, 1);
        EXPECT_EQ(gLoadingScreen.m_LoadCount, 0);
        EXPECT_EQ(gLoadingScreen.m_ExpectedLoads, 3820);
        EXPECT_EQ(gLoadingScreen.m_Drawn[0], 0);
        EXPECT_EQ(gLoadingScreen.m_Drawn[1], 0);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_CLEAR], 2);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 2);
        EXPECT_EQ(m_Fake->m_ClearColour, 0xFF000100u);
        EXPECT_NE(gLoadingScreen.m_Colour, nullptr);
        EXPECT_NE(gLoadingScreen.m_Grey, nullptr);
        EXPECT_NE(log.Text().find("12"), std::string::npos);
        EXPECT_EQ(log.Text().find("Failed to Create"), std::string::npos);
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSU], static_cast<uint32_t>(DXTADDRESS_CLAMP));
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSV], static_cast<uint32_t>(DXTADDRESS_CLAMP));
    }

    // Windowed a redraw waits for more than 3,072 new points, full screen for more than 6,144.
    TEST_F(LoadingScreenTest, RedrawsWaitForEnoughNewPoints)
    {
        struct
        {
            bool m_FullScreen;
            int m_LastQuiet;   // the last load count that draws nothing
        } const cases[] = {
            {false, 38},   // 38 loads reveal 3,055 points, 39 reveal 3,136
            {true, 76},    // 76 reveal 6,111, 77 reveal 6,192
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_FullScreen ? "full screen" : "windowed");
            Show();
            GDX.m_FullScreen = c.m_FullScreen;
            Pump(c.m_LastQuiet);
            EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 0);
            EXPECT_EQ(m_Fake->m_Calls[DXCALL_BEGINSCENE], 0);
            Pump(1);
            EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 1);
            // The one picture the device keeps is both buffers'.
            EXPECT_EQ(gLoadingScreen.m_Drawn[0], gLoadingScreen.Target());
            EXPECT_EQ(gLoadingScreen.m_Drawn[1], gLoadingScreen.Target());
            EXPECT_EQ(gLoadingScreen.m_NextBuffer, 1);
            gLoadingScreen.Release();
        }
    }

    TEST_F(LoadingScreenTest, ASecondSinceTheLastRedrawDrawsWhatIsNew)
    {
        Show();
        gLoadingScreen.m_LastRedraw[0] = static_cast<int64_t>(time(nullptr)) - 1;
        Pump(1);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 1);
        EXPECT_EQ(gLoadingScreen.m_Drawn[0], 80);
        EXPECT_EQ(gLoadingScreen.m_NextBuffer, 1);

        // Time alone with no new point for the buffer: a scene, nothing shown, same buffer.
        m_Fake->ClearCounts();
        gLoadingScreen.m_LoadCount = -1;   // the next pump counts 0 loads: target 0
        gLoadingScreen.m_LastRedraw[1] = static_cast<int64_t>(time(nullptr)) - 1;
        Pump(1);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_BEGINSCENE], 1);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 0);
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_DRAWPRIMITIVE], 0);
        EXPECT_EQ(gLoadingScreen.m_NextBuffer, 1);
    }

    // The first redraw paints the grey picture (two triangles) and then the new points, two
    // triangles for each run of neighbours in a row, in draws of at most 2,004 vertices. The
    // device keeps one picture across Present, so the next redraw, of the other buffer, waits
    // for enough points new to that picture and paints only those.
    TEST_F(LoadingScreenTest, RedrawsPaintGreyFirstThenOnlyNewPoints)
    {
        Show();
        Pump(39);   // buffer 0: 3,136 points
        std::vector<uint32_t> draws = Draws();
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0], 2u);
        EXPECT_EQ(Sum(draws, 1), RunTriangles(0, 3136));
        EXPECT_LT(Sum(draws, 1), 2u * 3136);   // the outer rows come in long runs
        for (size_t i = 1; i < draws.size(); i++)
            EXPECT_LE(draws[i], 668u);   // 2,004 vertices, the first count past 2,000

        m_Fake->ClearCounts();
        Pump(38);   // 77 loads: 6,192 - 3,136 = 3,056 new points, not enough
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 0);
        Pump(1);    // 78 loads: 6,272, and only the points the picture has not had
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_PRESENT], 1);
        draws = Draws();
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(Sum(draws, 0), RunTriangles(3136, 6272));
        EXPECT_EQ(gLoadingScreen.m_Drawn[0], 6272);
        EXPECT_EQ(gLoadingScreen.m_Drawn[1], 6272);
        EXPECT_EQ(gLoadingScreen.m_NextBuffer, 0);
    }

    TEST_F(LoadingScreenTest, RepaintStartsBothBuffersAgainFromGrey)
    {
        Show();
        Pump(78);   // two redraws
        ASSERT_GT(gLoadingScreen.m_Drawn[0], 0);
        ASSERT_GT(gLoadingScreen.m_Drawn[1], 0);
        gLoadingScreen.Repaint();
        EXPECT_EQ(gLoadingScreen.m_Drawn[0], 0);
        EXPECT_EQ(gLoadingScreen.m_Drawn[1], 0);
        m_Fake->ClearCounts();
        Pump(1);   // 79 loads, every point from 0 is new
        std::vector<uint32_t> draws = Draws();
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0], 2u);
        EXPECT_EQ(Sum(draws, 1), RunTriangles(0, gLoadingScreen.Target()));
    }

    TEST_F(LoadingScreenTest, PumpCountsNothingWhenNotShown)
    {
        Show();
        Pump(5);
        EXPECT_EQ(gLoadingScreen.m_LoadCount, 5);
        gLoadingScreen.Release();
        EXPECT_EQ(gLoadingScreen.m_Active, 0);
        EXPECT_EQ(gLoadingScreen.m_Colour, nullptr);
        EXPECT_EQ(gLoadingScreen.m_Grey, nullptr);
        m_Fake->ClearCounts();
        Pump(100);
        EXPECT_EQ(gLoadingScreen.m_LoadCount, 5);
        EXPECT_EQ(m_Fake->m_HistoryCount, 0);
    }

    TEST_F(LoadingScreenTest, MissingOrDamagedPictureShowsTheDebugPicture)
    {
        struct
        {
            const char* m_What;
            std::string m_Loading;   // empty: no file
        } const cases[] = {
            {"missing", ""},
            {"damaged", std::string("not a picture at all, just some words")},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_What);
            std::filesystem::remove_all("Sprites");
            if (!c.m_Loading.empty())
                WriteFile("Sprites/Loading.tga", c.m_Loading);
            WriteFile("Sprites/Debug.tga", SolidTga(255, 0, 255));
            LogCapture log;
            gLoadingScreen.Init();
            EXPECT_NE(log.Text().find("Failed to Create DirectX Texture Sprites/Loading.tga"), std::string::npos);
            EXPECT_EQ(gLoadingScreen.m_Grey, nullptr);
            ASSERT_NE(gLoadingScreen.m_Colour, nullptr);
            EXPECT_EQ(gLoadingScreen.m_Colour->m_Width, 640u);
            EXPECT_EQ(gLoadingScreen.m_Active, 1);
            // It still reveals the debug picture as loads come in.
            FreezeClock();
            Pump(39);
            EXPECT_EQ(gLoadingScreen.m_Drawn[0], 3136);
            gLoadingScreen.Release();
        }
    }

    TEST_F(LoadingScreenTest, MessagesAreDispatchedAndQuitIsDropped)
    {
        Show();
        WinPostQuitMessage();
        Pump(1);
        cWinMessage message;
        EXPECT_FALSE(WinPeekMessage(&message));
    }

    // The real device: the picture shows where the points have reached and its grey copy
    // everywhere else, the centre last.
    class LoadingScreenGLTest : public LoadingScreenTest
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            OpenGLWindow();
            if (IsSkipped() || HasFatalFailure())
                return;
            RShellInitMaths();
        }
        void TearDown() override
        {
            LoadingScreenTest::TearDown();
            WinDestroyWindow(GDX.m_Window);
        }
        void ExpectPixel(int x, int y, int r, int g, int b)
        {
            uint8_t got[4];
            ASSERT_EQ(GDX.m_Device->ReadBackBuffer(x, y, 1, 1, got), DX_OK);
            EXPECT_NEAR(got[0], b, 2) << x << ", " << y;
            EXPECT_NEAR(got[1], g, 2) << x << ", " << y;
            EXPECT_NEAR(got[2], r, 2) << x << ", " << y;
        }
        // Every pixel shows the picture (colour of x) or its grey copy, by its place in the
        // order.
        template <class Colour> void ExpectRevealed(int drawn, Colour colour)
        {
            std::vector<uint8_t> frame(640 * 480 * 4);
            ASSERT_EQ(GDX.m_Device->ReadBackBuffer(0, 0, 640, 480, frame.data()), DX_OK);
            auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
            int wrong = 0;
            for (int v = 0; v < RLOADING_POINTS; v++)
            {
                int index = gLoadingScreen.m_Reveal[v].m_Index;
                const uint8_t* got = &frame[index * 4];
                uint32_t c = colour(index % 640);
                bool shown = near(got[0], c & 0xFF) && near(got[1], c >> 8 & 0xFF) && near(got[2], c >> 16 & 0xFF);
                bool grey = near(got[0], got[1]) && near(got[1], got[2]);
                wrong += !(v < drawn ? shown : grey);
            }
            EXPECT_EQ(wrong, 0);
        }
    };

    TEST_F(LoadingScreenGLTest, PartlyLoadedFrameReadBack)
    {
        WriteFile("Sprites/Loading.tga", SolidTga(200, 40, 40));
        gLoadingScreen.Init();
        FreezeClock();
        ExpectPixel(320, 240, 0, 1, 0);   // the start clear
        Pump(500);   // an eighth of the loads
        ASSERT_EQ(gLoadingScreen.Target(), 40209);
        // The back buffer holds what the last redraw drew.
        int drawn = gLoadingScreen.m_Drawn[1 - gLoadingScreen.m_NextBuffer];
        ASSERT_GT(drawn, 40209 - 3072);
        // The corners are out already; the centre is still grey.
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
            ExpectPixel(x, y, 200, 40, 40);
        ExpectPixel(320, 240, 200, 200, 200);
        ExpectPixel(321, 240, 200, 200, 200);
        ExpectRevealed(drawn, [](int) { return 0xFFC82828u; });
    }

    // Redraws of the two buffers take turns on the one kept picture; after a repaint (the
    // window was minimised and its picture may be gone) the whole picture comes back.
    TEST_F(LoadingScreenGLTest, TurnsAndARepaintKeepTheWholePicture)
    {
        WriteFile("Sprites/Loading.tga", StripesTga());
        gLoadingScreen.Init();
        FreezeClock();
        Pump(200);
        ASSERT_GT(gLoadingScreen.m_Drawn[0], 0);
        ASSERT_GT(gLoadingScreen.m_Drawn[1], 0);
        ExpectRevealed(gLoadingScreen.m_Drawn[0], StripeColour);

        GDX.m_Device->Clear(DXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        gLoadingScreen.Repaint();
        Pump(1);
        ASSERT_EQ(gLoadingScreen.m_Drawn[0], gLoadingScreen.Target());
        ExpectRevealed(gLoadingScreen.m_Drawn[0], StripeColour);
    }
}
