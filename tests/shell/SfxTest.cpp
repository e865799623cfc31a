/*
 * Checks the table of effects and the player gSfx on a fake audio library that records its calls.
 * Loading walks the table in order and writes slot numbers back into it, so the fixture saves the
 * table and restores it after the test. Playing is judged by the attributes last set on a channel.
 * The tests control time through m_Tick and the random pitch through gRandomTable.
 */
#include "platform/audio/AudioFake.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"
#include "shell/RSound.h"
#include "tests/shell/SoundTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    class SfxTest : public FakeSoundTest
    {
    protected:
        void SetUp() override
        {
            FakeSoundTest::SetUp();
            memcpy(m_Table, gSfxTable, sizeof m_Table);
        }
        void TearDown() override
        {
            memcpy(gSfxTable, m_Table, sizeof m_Table);
            FakeSoundTest::TearDown();
        }

        // The frequency of the newest playback.
        static int64_t LastFrequency()
        {
            const cAudioFakeCall* call = AudioFakeLast(AUDIO_FAKE_SET_ATTRIBUTES);
            // With no playback recorded, -1 makes the comparison fail instead of reading through
            // null.
            return call ? call->m_A : -1;
        }

        cRSfxEntry m_Table[RSFX_EFFECTS + 1];
    };
}

TEST_F(SfxTest, TheTableNamesEveryEffectInTheSfxFolder)
{
    const struct
    {
        int m_Row;
        const char* m_Name;
        int m_ExtraVoices;
    } rows[] = {
        {0, "sfx/click.wav", 8},       {6, "sfx/edit05.wav", 8},    {7, "sfx/editsave.wav", 3},
        {10, "sfx/clang.wav", 8},      {11, "sfx/eeek0.wav", 2},    {12, "sfx/eeek1.wav", 2},
        {13, "sfx/home0.wav", 3},      {16, "sfx/meldoutorig.wav", 1}, {20, "sfx/cutup.wav", 3},
        {23, "sfx/creak.wav", 1},      {51, "sfx/ice.wav", 3},      {60, "sfx/finish.wav", 1},
        {61, "sfx/a.wav", 1},          {86, "sfx/z.wav", 1},        {87, "sfx/ee.wav", 1},
        {93, "sfx/ing.wav", 1},        {94, "sfx/0.wav", 1},        {104, "sfx/10.wav", 1},
        {105, "sfx/eh.wav", 1},        {110, "sfx/u_.wav", 1},      {111, "sfx/warp.wav", 1},
        {119, "sfx/titlebump.wav", 1},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(gSfxTable[row.m_Row].m_Name, row.m_Name) << row.m_Row;
        EXPECT_EQ(gSfxTable[row.m_Row].m_ExtraVoices, row.m_ExtraVoices) << row.m_Row;
        // A row has slot -1 until it is loaded. Without the restore in TearDown() a load in an
        // earlier test would leave its numbers here.
        EXPECT_EQ(gSfxTable[row.m_Row].m_Slot, -1) << row.m_Row;
    }
    EXPECT_STREQ(gSfxTable[RSFX_EFFECTS].m_Name, "");
    for (int i = 0; i < RSFX_EFFECTS; i++)
        EXPECT_EQ(strncmp(gSfxTable[i].m_Name, "sfx/", 4), 0) << i;
}

TEST_F(SfxTest, AfterLoadingRowKIsSlotKEvenWithTheFilesMissing)
{
    LogCapture log;
    gSfx.LoadTable(gSfxTable);
    for (int i = 0; i < RSFX_EFFECTS; i++)
        EXPECT_EQ(gSfxTable[i].m_Slot, i);
    EXPECT_EQ(gSoundSlotCount, RSFX_EFFECTS);
    // Searching backwards from position 0 can match only at the very start, so row 0 has to be the
    // first line logged.
    EXPECT_EQ(log.Text().rfind("Loading SFX: sfx/click.wav\n", 0), 0u);
    EXPECT_NE(log.Text().find("Loading SFX: sfx/titlebump.wav\n"), std::string::npos);
    // Each sample's cap on playbacks is its extra voices + 3.
    int seen = 0;
    // The loads come in row order, so the first is held against row 0: 8 extra voices make a cap
    // of 11.
    for (int i = 0; i < gAudioFake.m_CallCount; i++)
        if (gAudioFake.m_Calls[i].m_Call == AUDIO_FAKE_SAMPLE_LOAD)
        {
            EXPECT_EQ(gAudioFake.m_Calls[i].m_B, gSfxTable[seen].m_ExtraVoices + 3) << seen;
            seen++;
        }
    EXPECT_EQ(seen, RSFX_EFFECTS);
}

TEST_F(SfxTest, ThePitchStaysFrom27000UpTo37000)
{
    Fill(23);
    // The pitch is 27000 + drawn * 10000 / 32768, cut to a whole number: 20000 adds 6103.5 and
    // gives 33103. The largest draw adds 9999.7, so 37000 itself is not reached.
    const struct
    {
        int32_t m_Drawn;
        int m_Frequency;
    } cases[] = {{0, 27000}, {32767, 36999}, {16384, 32000}, {1, 27000}, {16383, 31999}, {20000, 33103}};
    int32_t tick = 0;
    for (const auto& c : cases)
    {
        // Rrand() steps the index before it reads, so entry 1 is the next draw.
        gRandomIndex = 0;
        gRandomTable[1] = c.m_Drawn;
        // Eight ticks further on, or the play would be dropped as a repeat of the one before.
        m_Tick = tick += 8;
        gSfx.Play(23);
        EXPECT_EQ(LastFrequency(), c.m_Frequency) << c.m_Drawn;
        const cAudioFakeCall* play = AudioFakeLast(AUDIO_FAKE_SET_ATTRIBUTES);
        EXPECT_EQ(play->m_B, 100);
        EXPECT_EQ(play->m_C, 0);
    }
}

TEST_F(SfxTest, TwoPlaysWithinEightTicksMakeOneSound)
{
    Fill(5);
    m_Tick = 100;
    gSfx.Play(5);
    // Seven ticks after the start still counts as a repeat, and PlayPitch() is held to the same
    // limit as Play().
    m_Tick = 107;
    gSfx.Play(5);
    gSfx.PlayPitch(5, 30000);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 1);
}

TEST_F(SfxTest, PitchAndVolumeArePassedOn)
{
    Fill(8);
    m_Tick = 10;
    gSfx.PlayPitch(8, 41000);
    EXPECT_EQ(LastFrequency(), 41000);
    m_Tick = 20;
    gSfx.PlayPitchVolume(8, 15000, 0.4f);
    EXPECT_EQ(LastFrequency(), 15000);
    EXPECT_EQ(AudioFakeLast(AUDIO_FAKE_SET_ATTRIBUTES)->m_B, 40);
    // Stop() hands on the handle of a channel; 77 is not a row of the table here.
    gSfx.Stop(77);
    EXPECT_EQ(AudioFakeLast(AUDIO_FAKE_CHANNEL_STOP)->m_Handle, 77u);
}
