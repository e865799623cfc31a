// The level thumbnail capture's steps over a game of sets that only counts what is done to
// it: which sets and levels are loaded, pictured, stored and saved, tick by tick, and what
// is put back when the capture ends.

#include "gdx/RThumbnail.h"

#include "gdx/G0.h"
#include "shell/Config.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RTga.h"
#include "tests/shell/PictureFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace fixtures;

namespace
{
    // The screen state before a capture. It differs from 51, the state during one, so the last
    // test can see that it was put back.
    constexpr int kMenuState = 17;
    constexpr int kSide = 64;

    // Takes the place of the game during a capture. Calls whose order matters add a line to m_Log,
    // while switches such as the pointer or the title scene only keep their latest value for the
    // tests to read.
    class FakeSets : public cRThumbnailHost
    {
    public:
        FakeSets()
        {
            for (auto& picture : m_Pictures)
            {
                // The buffer needs its full size before InitHeader writes into it: the header and
                // 64 * 64 * 4 = 16384 bytes of pixels, all zero at first.
                picture.assign(RTGA_HEADER_SIZE + kSide * kSide * 4, 0);
                Picture(int(&picture - m_Pictures))->InitHeader(kSide, kSide, 32);
            }
        }
        // Looks the address up on each call. Assigning a new FakeSets, as two tests do, makes
        // older pointers useless but not later calls.
        cRTga* Picture(int k) { return reinterpret_cast<cRTga*>(m_Pictures[k].data()); }

        void HideTitleScene() override { m_TitleHidden = true; }
        void ShowTitleScene() override { m_TitleHidden = false; }
        bool LoadSet(int set) override
        {
            m_Set = set;
            m_Log.push_back("load " + std::to_string(set));
            return true;
        }
        void SaveSet() override { m_Log.push_back("save " + std::to_string(m_Set)); }
        // A set that a test didn't list counts as having no levels, because the map adds a zero
        // for it.
        int LoadedLevelCount() override { return m_Counts[m_Set]; }
        int ScreenState() override { return m_State; }
        void SetScreenState(int state) override { m_State = state; }
        // No test expects level -5, so a capture that forgot to choose a level after the reset
        // would show it in the log.
        void ResetLevel() override { m_Level = -5; }
        int CurrentLevel() override { return m_Level; }
        void SetCurrentLevel(int level) override { m_Level = level; }
        void SetCaptureLook(bool on) override { m_Look = on; }
        void SetPicturePass(int pass) override { m_Pass = pass; }
        void LoadLevelForPicture() override
        {
            m_Log.push_back("level " + std::to_string(m_Set) + " " + std::to_string(m_Level) + " pass " +
                            std::to_string(m_Pass));
        }
        cRTga* LevelPicture(int picture) override
        {
            m_Log.push_back("picture " + std::to_string(picture));
            return Picture(picture);
        }
        void MaskSecondPicture() override { m_Log.push_back("mask"); }
        void StoreLevel() override
        {
            m_Log.push_back("store " + std::to_string(m_Set) + " " + std::to_string(m_Level));
        }
        void ShowPointer(bool shown) override { m_Pointer = shown; }
        // A count and not a flag, so a push without its pop, or a second pop, leaves something
        // other than zero.
        void PushModal() override { m_Modal++; }
        void PopModal() override { m_Modal--; }
        cRTga* GrabFrame() override
        {
            // Failed and black grabs are counted too, so m_Grabs is the number of attempts and not
            // of usable frames.
            m_Grabs++;
            if (m_FailGrabs)
                return nullptr;
            // A black frame shows nothing of the level.
            if (m_BlackGrabs > 0)
            {
                m_BlackGrabs--;
                return MakeTga(128, 128, 32, [](int, int) { return Pack(0, 0, 0, 255); });
            }
            // Each grab has its own grey, 41 for the first and 42 for the second, so a finished
            // thumbnail tells which grab it came from.
            const unsigned shade = 40 + m_Grabs;
            return MakeTga(128, 128, 32, [shade](int, int) { return Pack(shade, shade, shade, 255); });
        }

        std::map<int, int> m_Counts;
        std::vector<std::string> m_Log;
        Bytes m_Pictures[2];
        int m_Set = -1, m_Level = 0, m_Pass = -1, m_State = kMenuState, m_Modal = 0, m_Grabs = 0, m_BlackGrabs = 0;
        bool m_TitleHidden = false, m_Look = false, m_Pointer = true, m_FailGrabs = false;
    };

    class ThumbnailCaptureTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A capture switches motion blur in the global settings, so they are saved whole and
            // given back in TearDown.
            m_SavedConfig = gConfig;
            // Must exist before the mask is written, since the capture looks for the mask file in
            // this folder.
            m_Folder = std::make_unique<WorkingFolder>();
            // A mask that keeps every pixel, half opaque.
            cRTga* mask = MakeTga(kSide, kSide, 32, [](int, int) { return Pack(0, 0, 0, 128); });
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mask);
            m_Folder->Write(RSHELL_THUMB_MASK, Bytes(bytes, bytes + mask->Size()));
            RShellFree(mask);
            m_Capture = {};
        }
        void TearDown() override
        {
            m_Folder.reset();
            gConfig = m_SavedConfig;
            // Cleared here as well as by the capture, so a test that stops halfway doesn't leave
            // the next one without presents or with the small render texture.
            GDX.m_SuppressPresent = 0;
            GDX.m_SmallRenderTexture = 0;
            GDX.SetMotionBlur(false, RTHUMBNAIL_BLUR_OWNER);
        }
        // Ticks until the capture is idle; their count.
        int RunToIdle()
        {
            int ticks = 0;
            // The limit keeps a capture that never ends from hanging the tests. It then returns
            // 10000, which no check on the ticks accepts.
            while (m_Capture.IsRunning() && ticks < 10000)
            {
                m_Capture.Process();
                ticks++;
            }
            return ticks;
        }
        std::vector<std::string> Lines(const char* start)
        {
            std::vector<std::string> lines;
            for (const std::string& line : m_Sets.m_Log)
                if (line.rfind(start, 0) == 0)
                    lines.push_back(line);
            return lines;
        }

        cConfig m_SavedConfig;
        std::unique_ptr<WorkingFolder> m_Folder;
        FakeSets m_Sets;
        cRThumbnail m_Capture;
    };
}

TEST_F(ThumbnailCaptureTest, OneSetIsCapturedLevelByLevelTwiceAndSavedOnce)
{
    // Sets 6 and 8 have levels as well, so running on into a neighbour would show in the log. A
    // last set of -1 means that only the first is captured.
    m_Sets.m_Counts = {{6, 5}, {7, 3}, {8, 4}};
    m_Capture.Start(&m_Sets, 7, -1);
    EXPECT_EQ(m_Sets.m_State, 51);
    EXPECT_EQ(m_Sets.m_Level, 0);
    RunToIdle();
    EXPECT_EQ(Lines("load"), (std::vector<std::string>{"load 7"}));
    EXPECT_EQ(Lines("save"), (std::vector<std::string>{"save 7"}));
    EXPECT_EQ(Lines("level"), (std::vector<std::string>{"level 7 0 pass 0", "level 7 0 pass 1", "level 7 1 pass 0",
                                                        "level 7 1 pass 1", "level 7 2 pass 0", "level 7 2 pass 1"}));
    // Three levels with two pictures each, stored after every picture.
    EXPECT_EQ(Lines("store").size(), 6u);
    EXPECT_EQ(m_Sets.m_Log.back(), "save 7");
}

TEST_F(ThumbnailCaptureTest, EachSetOfARangeIsSavedAfterItsLastLevel)
{
    struct Case
    {
        const char* name;
        std::map<int, int> counts;
        int first, last;
        std::vector<std::string> loadsAndSaves;
        int levels;
    };
    const Case cases[] = {
        {"a set of one level", {{0, 1}}, 0, -1, {"load 0", "save 0"}, 1},
        {"three sets", {{3, 2}, {4, 1}, {5, 3}}, 3, 5, {"load 3", "save 3", "load 4", "save 4", "load 5", "save 5"}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh game for each case, but the same capture object, so the second case also shows
        // that Start works again after a finished run.
        m_Sets = FakeSets();
        m_Sets.m_Counts = c.counts;
        m_Capture.Start(&m_Sets, c.first, c.last);
        RunToIdle();
        std::vector<std::string> loadsAndSaves;
        for (const std::string& line : m_Sets.m_Log)
            if (line.rfind("load", 0) == 0 || line.rfind("save", 0) == 0)
                loadsAndSaves.push_back(line);
        EXPECT_EQ(loadsAndSaves, c.loadsAndSaves);
        // Each level is loaded once for each of its two passes, so the 6 levels of the second case
        // give 12 lines.
        EXPECT_EQ(Lines("level").size(), size_t(2 * c.levels));
        EXPECT_EQ(Lines("level").front(), "level " + std::to_string(c.first) + " 0 pass 0");
    }
}

TEST_F(ThumbnailCaptureTest, ThreeTicksAPictureSoASetOf24LevelsTakes144)
{
    m_Sets.m_Counts = {{2, 24}};
    m_Capture.Start(&m_Sets, 2, -1);
    // The first tick only hands over; the last puts the screen back.
    int savedOn = 0;
    int ticks = 0;
    // Written out and not left to RunToIdle, because the tick on which the save happens is needed
    // as well.
    while (m_Capture.IsRunning() && ticks < 1000)
    {
        m_Capture.Process();
        ticks++;
        if (!savedOn && !Lines("save").empty())
            savedOn = ticks;
    }
    // 24 levels with two pictures of three ticks each make 144, and the first tick comes on top.
    // The save is therefore seen on tick 145 and the capture is idle after 146.
    EXPECT_EQ(savedOn, 1 + 144);
    EXPECT_EQ(ticks, 1 + 144 + 1);
    EXPECT_EQ(m_Sets.m_Grabs, 48);
}

TEST_F(ThumbnailCaptureTest, TheFirstPictureGoesToAAndTheSecondToBWhichLosesWhatItSharesWithA)
{
    m_Sets.m_Counts = {{1, 1}};
    m_Capture.Start(&m_Sets, 1, -1);
    RunToIdle();
    std::vector<std::string> order;
    for (const std::string& line : m_Sets.m_Log)
        if (line.rfind("picture", 0) == 0 || line == "mask" || line.rfind("store", 0) == 0)
            order.push_back(line);
    // The level is stored after the first picture and again after the second. The mask step has to
    // come before the second store, or the stored picture would still hold what it shares with the
    // first.
    EXPECT_EQ(order, (std::vector<std::string>{"picture 0", "store 1 0", "picture 1", "mask", "store 1 0"}));
    // Each picture is its own grab, shrunk and shaped by the mask.
    EXPECT_EQ(Bgra(m_Sets.Picture(0), 32, 32), Pack(41, 41, 41, 128));
    // 42 is the grey of the second grab, and the alpha of 128 comes from the mask written in
    // SetUp.
    EXPECT_EQ(Bgra(m_Sets.Picture(1), 32, 32), Pack(42, 42, 42, 128));
}

TEST_F(ThumbnailCaptureTest, AFrameThatShowsNothingIsTakenAgainOnTheNextFrame)
{
    m_Sets.m_Counts = {{4, 1}};
    m_Sets.m_BlackGrabs = 2;
    m_Capture.Start(&m_Sets, 4, -1);
    const int ticks = RunToIdle();
    // Two frames more for the first picture, each a wait and a grab.
    EXPECT_EQ(ticks, 1 + 6 + 2 * 2 + 1);
    EXPECT_EQ(m_Sets.m_Grabs, 4);
    EXPECT_EQ(Lines("store").size(), 2u);
    // Grabs 1 and 2 were black, so the first picture is made from grab 3, whose grey is 40 + 3.
    EXPECT_EQ(Bgra(m_Sets.Picture(0), 32, 32), Pack(43, 43, 43, 128));
}

TEST_F(ThumbnailCaptureTest, AFailedGrabLeavesThePictureAsItWasAndTheCaptureGoesOn)
{
    m_Sets.m_Counts = {{4, 2}};
    uint8_t* a = m_Sets.Picture(0)->Pixels();
    // A marker in every pixel byte. The first and last bytes are checked afterwards to show that
    // nothing was written.
    memset(a, 77, kSide * kSide * 4);
    m_Sets.m_FailGrabs = true;
    m_Capture.Start(&m_Sets, 4, -1);
    RunToIdle();
    // Each of the four pictures is tried on RTHUMBNAIL_RETRIES more frames.
    EXPECT_EQ(m_Sets.m_Grabs, 4 * (1 + RTHUMBNAIL_RETRIES));
    EXPECT_EQ(a[0], 77);
    EXPECT_EQ(a[kSide * kSide * 4 - 1], 77);
    EXPECT_TRUE(Lines("picture").empty());
    EXPECT_TRUE(Lines("mask").empty());
    // The levels are stored and the set is saved all the same, with the pictures they had before.
    EXPECT_EQ(Lines("store").size(), 4u);
    EXPECT_EQ(Lines("save"), (std::vector<std::string>{"save 4"}));
}

TEST_F(ThumbnailCaptureTest, EverythingStartChangedIsPutBack)
{
    // Runs with motion blur off and on beforehand, as putting it back could otherwise pass just by
    // leaving it in one fixed state.
    for (bool blur : {false, true})
    {
        SCOPED_TRACE(blur);
        m_Sets = FakeSets();
        m_Sets.m_Counts = {{9, 2}};
        gConfig.m_MotionBlur = blur;
        gConfig.m_Options = blur ? ROPTION_MOTIONBLUR : 0;
        gConfig.m_MotionBlurOpacity = 3;
        m_Capture.Start(&m_Sets, 9, -1);
        EXPECT_TRUE(m_Sets.m_TitleHidden);
        EXPECT_TRUE(m_Sets.m_Look);
        EXPECT_FALSE(m_Sets.m_Pointer);
        EXPECT_EQ(m_Sets.m_Modal, 1);
        EXPECT_EQ(GDX.m_SuppressPresent, 1);
        EXPECT_EQ(GDX.m_SmallRenderTexture, 1);
        // Blur is on during the capture in both rounds, whatever the player had chosen.
        EXPECT_EQ(gConfig.m_MotionBlur, 1);
        m_Capture.Process();
        EXPECT_EQ(m_Sets.m_State, 51);

        RunToIdle();
        EXPECT_EQ(m_Sets.m_State, kMenuState);
        EXPECT_FALSE(m_Sets.m_TitleHidden);
        EXPECT_FALSE(m_Sets.m_Look);
        EXPECT_TRUE(m_Sets.m_Pointer);
        EXPECT_EQ(m_Sets.m_Modal, 0);
        EXPECT_EQ(GDX.m_SuppressPresent, 0);
        EXPECT_EQ(GDX.m_SmallRenderTexture, 0);
        // The setting and its option bit are two separate values, and both have to return to what
        // they were.
        EXPECT_EQ(gConfig.m_MotionBlur, blur ? 1 : 0);
        EXPECT_EQ((gConfig.m_Options & ROPTION_MOTIONBLUR) != 0, blur);
        EXPECT_EQ(gConfig.m_MotionBlurOpacity, 1);
        EXPECT_EQ(GDX.m_MotionBlurLock, 0);
    }
}
