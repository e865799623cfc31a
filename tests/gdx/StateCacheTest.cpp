/*
 * Checks the cache between the GDX calls that set device states and the device itself, using a
 * fake device that counts calls and keeps the last value of each state. The fixture starts the
 * device before each of its tests, and the counts then begin at zero. A test sets a state, often
 * twice, and compares the number of calls that got through with the values the fake holds. Blend
 * modes, cull modes and plain render states share one cache, while texture stage states have their
 * own.
 */
#include "tests/gdx/GdxFixture.h"

#include <string>

namespace
{
    class StateCacheTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            StartDevice();
        }
        // Counts the SetRenderState calls that reached the fake since its last ClearCounts. A call
        // the cache answered by itself doesn't show up here.
        int RenderStateCalls() const { return m_Fake->m_Calls[DXCALL_SETRENDERSTATE]; }
    };

    struct cBlendCase
    {
        int m_Mode;
        uint32_t m_Source, m_Destination;   // 0: blending off
    };
    // One row for each mode from 0 to 33. Several modes share a pair of factors, such as 1 and 17,
    // and the repeat test below relies on that.
    const cBlendCase BLENDS[] = {
        {0, 0, 0},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {2, DXBLEND_ZERO, DXBLEND_INVSRCALPHA},
        {3, DXBLEND_ONE, DXBLEND_INVDESTCOLOR},
        {4, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {5, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {6, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {7, DXBLEND_ONE, DXBLEND_ONE},
        {8, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {9, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {10, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {11, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {12, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {13, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {14, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {15, DXBLEND_INVDESTCOLOR, DXBLEND_INVSRCALPHA},
        {16, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {17, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {18, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {19, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {20, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {21, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {22, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {23, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {24, DXBLEND_SRCCOLOR, DXBLEND_INVSRCCOLOR},
        {25, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {26, DXBLEND_ONE, DXBLEND_ONE},
        {27, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {28, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {29, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {30, DXBLEND_SRCCOLOR, DXBLEND_ONE},
        {31, DXBLEND_SRCCOLOR, DXBLEND_INVSRCCOLOR},
        {32, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {33, DXBLEND_SRCCOLOR, DXBLEND_ONE},
    };
}

TEST_F(StateCacheTest, EveryBlendModeReachesTheDeviceAsItsFactors)
{
    // Compilation stops here when a mode is added without a row, so no mode can go untested.
    static_assert(sizeof BLENDS / sizeof BLENDS[0] == GDX_BLEND_MODES);
    for (const cBlendCase& c : BLENDS)
    {
        // From a known other state, so every mode's own states must be sent.
        GDX.ClearRenderStateCache();
        // No row has mode -1, so a check against the current mode can't cut the call short.
        GDX.m_BlendMode = -1;
        // 99 is written straight into the fake, past the cache. A state that SetBlendMode fails to
        // send keeps 99 and fails its check.
        m_Fake->m_RenderStates[DXRS_ALPHABLENDENABLE] = 99;
        m_Fake->m_RenderStates[DXRS_SRCBLEND] = 99;
        m_Fake->m_RenderStates[DXRS_DESTBLEND] = 99;
        m_Fake->ClearCounts();
        GDX.SetBlendMode(c.m_Mode);
        if (c.m_Source == 0)
        {
            EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHABLENDENABLE], 0u) << "mode " << c.m_Mode;
            // Switching blending off costs one call, which means the two factors aren't sent along
            // with it.
            EXPECT_EQ(RenderStateCalls(), 1) << "mode " << c.m_Mode;
            continue;
        }
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHABLENDENABLE], 1u) << "mode " << c.m_Mode;
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_SRCBLEND], c.m_Source) << "mode " << c.m_Mode;
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_DESTBLEND], c.m_Destination) << "mode " << c.m_Mode;
        // Blending on first, then source, then destination.
        ASSERT_EQ(m_Fake->m_HistoryCount, 3);
        EXPECT_EQ(m_Fake->m_History[0].m_A, static_cast<uint32_t>(DXRS_ALPHABLENDENABLE));
        EXPECT_EQ(m_Fake->m_History[1].m_A, static_cast<uint32_t>(DXRS_SRCBLEND));
        EXPECT_EQ(m_Fake->m_History[2].m_A, static_cast<uint32_t>(DXRS_DESTBLEND));
    }
}

TEST_F(StateCacheTest, RepeatedAndEquivalentBlendModesCostNoDeviceCall)
{
    // The first use costs three calls: blending on, source factor and destination factor.
    GDX.SetBlendMode(17);
    EXPECT_EQ(RenderStateCalls(), 3);
    GDX.SetBlendMode(17);
    EXPECT_EQ(RenderStateCalls(), 3);
    // 1 is the same blend as 17: the cache sees the same three values.
    GDX.SetBlendMode(1);
    // The current mode changes to 1 even though nothing had to be sent for it.
    EXPECT_EQ(GDX.m_BlendMode, 1);
    EXPECT_EQ(RenderStateCalls(), 3);
    // Mode 7 is ONE and ONE, and both differ from the factors of mode 1, so the count goes from 3
    // to 5.
    GDX.SetBlendMode(7);
    EXPECT_EQ(RenderStateCalls(), 5);   // blending stays on: only the two factors
    GDX.SetBlendMode(0);
    EXPECT_EQ(RenderStateCalls(), 6);
}

TEST_F(StateCacheTest, UnknownBlendModesAreReportedOnceAndSetNothing)
{
    GDX.SetBlendMode(17);
    m_Fake->ClearCounts();
    // 34 is the first number after the last mode, 33. The other two lie below and far above the
    // range.
    for (int mode : {34, -2, 1000})
    {
        LogCapture log;
        GDX.SetBlendMode(mode);
        // The unknown number is kept as the current mode, so asking for it again adds no second
        // message.
        GDX.SetBlendMode(mode);
        std::string text = log.Text();
        size_t first = text.find("***** ERROR ***** Unknown Blend Mode\n");
        EXPECT_NE(first, std::string::npos) << "mode " << mode;
        // The stars and the word ERROR take 18 characters, so starting 20 past the match lands
        // inside "Unknown" and skips the first message. Only a second one could be found.
        EXPECT_EQ(text.find("Unknown Blend Mode", first + 20), std::string::npos) << "mode " << mode;
        EXPECT_EQ(GDX.m_BlendMode, mode);
    }
    EXPECT_EQ(RenderStateCalls(), 0);
    // The source factor is still the one that mode 17 set before the loop.
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_SRCBLEND], static_cast<uint32_t>(DXBLEND_SRCALPHA));
}

TEST_F(StateCacheTest, RenderStatesRepeatForFree)
{
    EXPECT_EQ(GDX.SetRenderState(DXRS_ZWRITEENABLE, 0), DX_OK);
    // A skipped call also returns DX_OK, so a caller can't tell it from one that was sent.
    EXPECT_EQ(GDX.SetRenderState(DXRS_ZWRITEENABLE, 0), DX_OK);
    EXPECT_EQ(RenderStateCalls(), 1);
    GDX.SetRenderState(DXRS_ZWRITEENABLE, 1);
    GDX.SetRenderState(DXRS_ZFUNC, DXCMP_LESSEQUAL);
    EXPECT_EQ(RenderStateCalls(), 3);
    // Cull modes go through the same cache.
    GDX.SetCullMode(2);
    GDX.SetCullMode(2);
    EXPECT_EQ(RenderStateCalls(), 4);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_CULLMODE], static_cast<uint32_t>(DXCULL_CCW));
    const struct
    {
        int m_Kind;
        uint32_t m_Cull;
    } kinds[] = {{1, DXCULL_CW}, {2, DXCULL_CCW}, {0, DXCULL_NONE}, {3, DXCULL_NONE}, {-1, DXCULL_NONE}};
    // Only kinds 1 and 2 choose a side to cull. The others, 3 and -1 included, end at DXCULL_NONE.
    for (const auto& k : kinds)
    {
        GDX.SetCullMode(k.m_Kind);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_CULLMODE], k.m_Cull) << "kind " << k.m_Kind;
    }
}

TEST_F(StateCacheTest, StageStatesSkipOnlyAnExactRepeatOnTheStage)
{
    // A reference, so each check below reads the count as it stands at that moment.
    int64_t& calls = m_Fake->m_Calls[DXCALL_SETTEXTURESTAGESTATE];
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    EXPECT_EQ(calls, 1);
    // The stage keeps one entry: another type in between makes the repeat reach the device.
    GDX.SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    EXPECT_EQ(calls, 3);
    // Stage 1 keeps its own entry, so the same type and value already sent to stage 0 still go
    // out.
    GDX.SetTextureStageState(1, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    EXPECT_EQ(calls, 4);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_WRAP);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSU], static_cast<uint32_t>(DXTADDRESS_WRAP));
}

TEST_F(StateCacheTest, AfterAResetEveryStateReachesTheDeviceAgain)
{
    GDX.SetBlendMode(17);
    GDX.SetRenderState(DXRS_ZWRITEENABLE, 0);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    GDX.m_MainLoopRunning = 1;
    GDX.SetDisplayMode(false, false);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 1);
    // Cleared after the reset, so calls made during the mode change don't mix with the ones
    // measured below.
    m_Fake->ClearCounts();

    GDX.SetRenderState(DXRS_ZWRITEENABLE, 0);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    GDX.SetBlendMode(17);
    // One call for the depth write state and three for the blend mode.
    EXPECT_EQ(RenderStateCalls(), 4);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_SETTEXTURESTAGESTATE], 1);
}

TEST_F(StateCacheTest, InitialStatesGoToTheDeviceAndTheCache)
{
    // The fixed states and two clears with presents.
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_AMBIENT], 0x00FFFFFFu);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_LIGHTING], 0u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZENABLE], 1u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHATESTENABLE], 1u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHAREF], 1u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHAFUNC], static_cast<uint32_t>(DXCMP_GREATEREQUAL));
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_MULTISAMPLEANTIALIAS], 0u);
    EXPECT_EQ(m_Fake->m_ClearColour, 0x00000100u);
    // Repeating a value the device already holds shows whether the cache knows it: no call if it
    // does, one call if it doesn't.
    GDX.SetRenderState(DXRS_ALPHAREF, 1);
    EXPECT_EQ(RenderStateCalls(), 0);   // the alpha test went through the cache
    GDX.SetRenderState(DXRS_LIGHTING, 0);
    EXPECT_EQ(RenderStateCalls(), 1);   // lighting was set on the device directly
}

TEST_F(GdxFixture, ADeviceWithoutGreaterOrEqualGetsNoAlphaTest)
{
    // The caps have to change before StartDevice, so this test uses GdxFixture itself and not the
    // class above, whose SetUp has already started the device.
    gDXFakeSetup.m_Caps.m_AlphaCmpCaps = 0;
    StartDevice();
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHATESTENABLE], 0u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ALPHAFUNC], 0u);
    // The cache entry is unset too, so a later request for the alpha test isn't taken for a
    // repeat.
    EXPECT_FALSE(GDX.m_RenderStates[DXRS_ALPHATESTENABLE].m_Valid);
}
