#include "frontend/RTitleLogo.h"
#include "core/RBorderManager.h"
#include "gdx/font.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RTga.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A 32-bit picture from a pattern: '.' transparent, a letter an opaque colour of its own.
    struct Picture
    {
        Picture(int width, int height, const char* pattern)
        {
            m_Tga = RShellNewTga(width, height, 32);
            uint8_t* p = m_Tga->Pixels();
            for (int n = 0; n < width * height; n++, p += 4)
            {
                const char c = pattern ? pattern[n] : 'a';
                p[0] = uint8_t(c * 3);
                p[1] = uint8_t(c * 5);
                p[2] = uint8_t(c);
                p[3] = c == '.' ? 0 : 255;
            }
        }
        ~Picture() { RShellFree(m_Tga); }
        cRTga* m_Tga;
    };

    class TitleLogoTest : public ::testing::Test
    {
    protected:
        // The index sized as the loader sizes it, plus guard entries that must stay.
        std::vector<int16_t> Index(const cRTga* picture)
        {
            const size_t entries = size_t(picture->Width()) * picture->Height() + 1;
            m_Index.assign(entries + 4, 0x5555);
            m_Colours.assign(RTITLE_LOGO_COLOURS, {});
            m_Logo.m_Index = m_Index.data();
            m_Logo.m_Colours = m_Colours.data();
            EXPECT_TRUE(m_Logo.BuildIndex(picture));
            for (size_t n = entries; n < m_Index.size(); n++)
                EXPECT_EQ(m_Index[n], 0x5555) << "past the index at " << n;
            std::vector<int16_t> used;
            for (size_t n = 0; n < entries; n++)
            {
                used.push_back(m_Index[n]);
                if (m_Index[n] == RSHELL_HSV_INDEX_END)
                    break;
            }
            return used;
        }

        cRTitleLogo m_Logo{};
        std::vector<int16_t> m_Index;
        std::vector<cRTitleLogoColour> m_Colours;
    };

    const int16_t END = RSHELL_HSV_INDEX_END;

    // Runs count across rows and are written before the next opaque pixel; a run at the end
    // is dropped; colours are numbered as first met.
    TEST_F(TitleLogoTest, IndexOfSmallPictures)
    {
        const struct
        {
            const char* name;
            int width, height;
            const char* pattern;
            std::vector<int16_t> index;
            int colours;
        } cases[] = {
            {"one colour, no transparent pixel", 2, 2, "aaaa", {0, 0, 0, 0, END}, 1},
            {"run across a row end", 3, 2, "a.." ".ba", {0, -3, 1, 0, END}, 2},
            {"leading and trailing runs", 4, 1, "..b.", {-2, 0, END}, 1},
            {"all transparent", 2, 2, "....", {END}, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            Picture picture(c.width, c.height, c.pattern);
            EXPECT_EQ(Index(picture.m_Tga), c.index);
            EXPECT_EQ(m_Logo.m_ColourCount, c.colours);
        }
    }

    // A run of 32,768 or more would read as the end mark: it is written as several.
    TEST_F(TitleLogoTest, LongRunIsSplit)
    {
        const struct
        {
            int transparent;
            std::vector<int16_t> index;
        } cases[] = {
            {32767, {-32767, 0, END}},
            {32768, {-32767, -1, 0, END}},
            {65535, {-32767, -32767, -1, 0, END}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.transparent);
            // Two rows, the run crossing from one to the other; the trailing padding is a
            // run at the end, which is not written.
            std::string pattern(c.transparent, '.');
            pattern += 'a';
            pattern.resize((pattern.size() + 1) / 2 * 2, '.');
            Picture picture(int(pattern.size() / 2), 2, pattern.c_str());
            EXPECT_EQ(Index(picture.m_Tga), c.index);
        }
    }

    // Past 4,000 colours a new colour takes the nearest row, with one warning.
    TEST_F(TitleLogoTest, TooManyColoursTakeTheNearest)
    {
        const int width = 64, height = 63;   // 4,032 pixels, each its own colour
        cRTga* tga = RShellNewTga(width, height, 32);
        uint8_t* p = tga->Pixels();
        for (int n = 0; n < width * height; n++, p += 4)
        {
            p[0] = uint8_t(n);
            p[1] = uint8_t(n >> 8);
            p[2] = 0;
            p[3] = 255;
        }
        LogCapture log;
        const std::vector<int16_t> index = Index(tga);
        RShellFree(tga);
        EXPECT_EQ(m_Logo.m_ColourCount, RTITLE_LOGO_COLOURS);
        ASSERT_EQ(index.size(), size_t(width * height + 1));
        EXPECT_EQ(index[3999], 3999);
        // Colour 4,000 is (blue 160, green 15): rows 3,744 (green 14) and 3,999 (blue 159)
        // are one step away, and the first of them is taken.
        EXPECT_EQ(index[4000], 3744);
        EXPECT_EQ(index.back(), END);
        const std::string text = log.Text();
        size_t warnings = 0;
        for (size_t at = text.find("more than 4000 colours"); at != std::string::npos;
             at = text.find("more than 4000 colours", at + 1))
            warnings++;
        EXPECT_EQ(warnings, 1u);
    }

    // The drop: falling, the first impact turns the speed up by -0.75, the top of the
    // rebound raises the floor by 4 and lands it.
    TEST_F(TitleLogoTest, DropFallsReboundsAndLands)
    {
        m_Logo.ResetDrop();
        m_Logo.StartDrop();
        ASSERT_EQ(m_Logo.m_DropState, RTITLE_DROP_FALLING);
        int ticks = 0;
        float before = 0.0f;
        while (m_Logo.m_DropState == RTITLE_DROP_FALLING && ticks++ < 1000)
        {
            before = m_Logo.m_DropSpeed;
            m_Logo.ProcessDrop();
        }
        ASSERT_EQ(m_Logo.m_DropState, RTITLE_DROP_REBOUND);
        EXPECT_FLOAT_EQ(m_Logo.m_DropHeight, 220.0f);
        EXPECT_NEAR(m_Logo.m_DropSpeed, (before + 0.052f) * -0.75f, 1e-3);
        EXPECT_LT(m_Logo.m_DropSpeed, 0.0f);
        while (m_Logo.m_DropState == RTITLE_DROP_REBOUND && ticks++ < 2000)
            m_Logo.ProcessDrop();
        ASSERT_EQ(m_Logo.m_DropState, RTITLE_DROP_LANDED);
        EXPECT_FLOAT_EQ(m_Logo.m_Floor, m_Logo.m_DropHeight + 4.0f);
        EXPECT_LT(m_Logo.m_Floor, 220.0f);
        for (int n = 0; n < 2000; n++)
        {
            m_Logo.ProcessDrop();
            ASSERT_LE(m_Logo.m_DropHeight, m_Logo.m_Floor);
        }
        EXPECT_EQ(m_Logo.m_DropState, RTITLE_DROP_LANDED);
    }

    // The arch: the middle column's middle row stands at the centre top; columns run down.
    TEST_F(TitleLogoTest, ArchBendsAroundItsCentre)
    {
        m_Logo.ResetDrop();
        m_Logo.m_DropHeight = 0.0f;
        float x[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1];
        float y[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1];
        m_Logo.ArchVertices(600.0f, x, y);
        EXPECT_FLOAT_EQ(x[20][6], 320.0f);
        EXPECT_FLOAT_EQ(y[20][6], 72.0f);
        EXPECT_NEAR(y[20][0], 72.0f - 85.0909f, 1e-3);
        EXPECT_NEAR(y[20][12], 72.0f + 85.0909f, 1e-3);
        EXPECT_NEAR(x[0][6] + x[40][6], 640.0f, 1e-3);
        EXPECT_GT(y[0][6], y[20][6]);   // the ends bend down
    }

    // All 480 quads of the arch take the owner border's alpha: a border kept at full
    // opacity draws it whole whatever the global border fade, any other fades with the rest.
    TEST_F(TitleLogoTest, TheArchTakesItsOwnerBordersAlpha)
    {
        auto borders = std::make_unique<cRBorderManager>();
        cRBorder* owner = borders->m_Borders.BuildNext();
        m_Logo.m_Links = {&owner, nullptr, borders.get(), nullptr};
        m_Logo.ResetDrop();
        const struct
        {
            const char* name;
            uint32_t flags, flags2;
            float ownFade, globalFade, alpha;
        } cases[] = {
            {"full opacity during a fade-in", 0, RBORDER2_NO_FADE, 1.0f, 0.001f, 1.0f},
            {"permanent during a fade-out", RBORDER_PERMANENT, 0, 1.0f, 0.25f, 1.0f},
            {"with the global fade", 0, 0, 1.0f, 0.001f, 0.001f},
            {"with its own fade", 0, 0, 0.5f, 1.0f, 0.5f},
        };
        const uint8_t printing = gPrintEnabled;
        gPrintEnabled = 1;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            owner->m_BorderFlags = RBORDER_IN_USE | RBORDER_SPRITE | c.flags;
            owner->m_BorderFlags2 = c.flags2;
            owner->m_Alpha = 1.0f;
            owner->m_OwnFade = c.ownFade;
            borders->m_FadeAlpha = c.globalFade;
            cRFont::ResetQueue();
            m_Logo.Process();
            ASSERT_EQ(cRFont::QueueCount(), RTITLE_LOGO_ROWS * RTITLE_LOGO_COLUMNS);
            for (int n = 0; n < cRFont::QueueCount(); n++)
                ASSERT_FLOAT_EQ(cRFont::Entry(n).m_Colour1.a, c.alpha) << "quad " << n;
        }
        owner->m_BorderFlags |= RBORDER_HIDDEN;
        cRFont::ResetQueue();
        m_Logo.Process();
        EXPECT_EQ(cRFont::QueueCount(), 0) << "a hidden owner shows no logo";
        gPrintEnabled = printing;
        cRFont::ResetQueue();
    }
}

namespace
{
    // The point of the arch at picture place (u, v), 0 to 1 each way, as the quads carry it.
    void ArchPoint(const cRTitleLogo& logo, float d, float u, float v, float* x, float* y)
    {
        float xs[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1];
        float ys[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1];
        logo.ArchVertices(d, xs, ys);
        const float fi = u * RTITLE_LOGO_ROWS, fk = v * RTITLE_LOGO_COLUMNS;
        const int i = std::min(int(fi), RTITLE_LOGO_ROWS - 1), k = std::min(int(fk), RTITLE_LOGO_COLUMNS - 1);
        const float a = fi - i, b = fk - k;
        auto mix = [&](float (&m)[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1]) {
            return (m[i][k] * (1 - a) + m[i + 1][k] * a) * (1 - b) + (m[i][k + 1] * (1 - a) + m[i + 1][k + 1] * a) * b;
        };
        *x = mix(xs);
        *y = mix(ys);
    }
}

// The shipped title picture, bent as the landed logo bends with the music (the bend runs
// from 500 to 700), shows every letter inside the 640 x 480 screen and clear of its
// glowing edge.
TEST(TitleLogoPicture, TheLandedLogoLiesInsideTheScreen)
{
    const std::filesystem::path before = std::filesystem::current_path();
    char pattern[] = "/tmp/qx-logo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::current_path(pattern);
    ASSERT_TRUE(OpenShippedArchive());
    cRTga* picture = RShellLoadTga(RTITLE_LOGO_PICTURE);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Bits(), 32);
    const int width = picture->Width(), height = picture->Height();
    const float edge = 8.0f;

    cRTitleLogo logo{};
    logo.ResetDrop();
    int opaque = 0;
    for (float landed : {7.0f, 11.0f})
        for (float d : {500.0f, 600.0f, 700.0f})
        {
            logo.m_DropHeight = landed;
            float left = 640.0f, right = 0.0f, top = 480.0f, bottom = 0.0f;
            for (int row = 0; row < height; row++)
                for (int column = 0; column < width; column++)
                {
                    if ((picture->GetPixel(column, row) >> 24) == 0)
                        continue;
                    opaque++;
                    float x, y;
                    ArchPoint(logo, d, (column + 0.5f) / width, 1.0f - (row + 0.5f) / height, &x, &y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            SCOPED_TRACE("bend " + std::to_string(d) + ", height " + std::to_string(landed));
            EXPECT_GE(left, edge);
            EXPECT_LE(right, 640.0f - edge);
            EXPECT_GE(top, edge);
            EXPECT_LE(bottom, 480.0f - edge);
            // Centred: the name stands as far from either side.
            EXPECT_NEAR(left, 640.0f - right, 12.0f);
        }
    EXPECT_GT(opaque, 0);
    RShellFree(picture);
    RShellCloseDat();
    std::filesystem::current_path(before);
    std::filesystem::remove_all(pattern);
}
