// Speech: the sentence's rewrites, the letter groups in table order, their pace, pitch
// and loudness, with a recording sound sink and a known random source.

#include "play/RSpeech.h"
#include "shell/RRandom.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One call to the sink, stamped with the tick on which it came so that pace can be checked as well
// as sound.
struct cPlayed
{
    int m_Slot;
    int m_Frequency;
    float m_Volume;
    int m_Tick;
};

// Keeps what would have been heard. m_On is what the speech is told when it asks whether sound is
// wanted.
class RecordingSpeechSink : public cRSpeechSink
{
public:
    void Play(int slot, int frequency, float volume) override { m_Played.push_back({slot, frequency, volume, m_Tick}); }
    bool SpeechOn() override { return m_On; }

    std::vector<cPlayed> m_Played;
    bool m_On = true;
    int m_Tick = 0;
};

// A constant source takes chance out of the pitch, so frequencies can be compared exactly.
int NoRandom() { return 0; }

class SpeechTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        RShellSetRandSource(NoRandom);
        m_Speech.SetSink(&m_Sink);
        m_Speech.Init();
    }
    // The random source is global, so the test's function is taken out again before other tests
    // run.
    void TearDown() override { RShellSetRandSource(nullptr); }

    // Speaks the whole sentence; the groups as logged.
    std::string Speak(const char* text, int pitch = 0, int ticks = 2000)
    {
        // The capture is open before Say, so the log holds the groups from the first one on.
        LogCapture log;
        m_Speech.Say(text, pitch);
        // The tick rises after Process, so a group played by the first call is stamped 0. When the
        // loop ends, m_Tick holds the number of calls made.
        for (m_Sink.m_Tick = 0; m_Sink.m_Tick < ticks && m_Speech.IsSpeaking(); m_Sink.m_Tick++)
            m_Speech.Process();
        return log.Text();
    }

    RecordingSpeechSink m_Sink;
    cRSpeech m_Speech;
};

TEST_F(SpeechTest, SentenceIsPreparedWithItsRewrites)
{
    struct cCase
    {
        const char* m_Text;
        const char* m_Sentence;
    };
    const cCase cases[] = {
        {"Make", "Ma_ke "},      {"Tom & Ann", "Tom and Ann "}, {"I said", "i_ said "}, {"I'm", "i_'m "},
        {"Inside", "Insi_de "},  {"ice", "i_ce "}, {"ace!", "a_ce! "}, {"I", "I "},                {"tune", "tu_ne "},   {"", " "},
    };
    for (const cCase& c : cases)
    {
        m_Speech.Say(c.m_Text, 0);
        EXPECT_STREQ(m_Speech.m_Sentence, c.m_Sentence) << c.m_Text;
    }
}

TEST_F(SpeechTest, MakeIsSpokenInItsGroupsTheCapitalLouder)
{
    std::string log = Speak("Make", 1000);
    EXPECT_EQ(log, "-m-a_-k-e- ");
    ASSERT_EQ(m_Sink.m_Played.size(), 4u) << "the blank is silent";
    const int slots[] = {73, 106, 71, 65};
    // Where each group ends in "Ma_ke ", which is 6 characters long: m at 1, a_ at 3, k at 4, e at
    // 5. Integer division then adds 133, 400, 533 and 666 to the pitch.
    const int positions[] = {1, 3, 4, 5};
    for (size_t i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Sink.m_Played[i].m_Slot, slots[i]);
        EXPECT_EQ(m_Sink.m_Played[i].m_Frequency, 1000 + 30000 + positions[i] * 800 / 6) << "rising through the sentence";
        EXPECT_FLOAT_EQ(m_Sink.m_Played[i].m_Volume, i == 0 ? 0.8f : 0.5f);
    }
    // A group of a tenth of a second: its timer starts at its rate and reaches 1 five ticks on.
    EXPECT_EQ(m_Sink.m_Played[1].m_Tick - m_Sink.m_Played[0].m_Tick, 5);
}

TEST_F(SpeechTest, GroupsAndDigits)
{
    struct cCase
    {
        const char* m_Text;
        const char* m_Groups;
        std::vector<int> m_Slots;
    };
    // Longer groups win over their first letters: "10" is one group while "11" is two, and "ing",
    // "th" and "ee" stay whole. A character without a group, such as #, is passed over without a
    // sound.
    const cCase cases[] = {
        {"10", "-10- ", {104}},
        {"11", "-1-1- ", {95, 95}},
        {"A & B", "-a- -a-n-d- -b- ", {61, 61, 74, 64, 62}},
        {"a#b", "-a-b- ", {61, 62}},
        {"sing!?", "-s-ing-!?- ", {79, 93, 105}},
        {"thee", "-th-ee- ", {90, 87}},
        {"###", "- ", {}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Text);
        m_Sink.m_Played.clear();
        EXPECT_EQ(Speak(c.m_Text), c.m_Groups);
        std::vector<int> slots;
        for (const cPlayed& played : m_Sink.m_Played)
            slots.push_back(played.m_Slot);
        EXPECT_EQ(slots, c.m_Slots);
    }
    m_Sink.m_Played.clear();
    Speak("7", 200);
    ASSERT_EQ(m_Sink.m_Played.size(), 1u);
    // A digit starts from 25000 instead of 30000. "7 " is 2 long and the group ends at 1, so 400
    // is added: 25600 in all.
    EXPECT_EQ(m_Sink.m_Played[0].m_Frequency, 200 + 25000 + 1 * 800 / 2);
    EXPECT_FLOAT_EQ(m_Sink.m_Played[0].m_Volume, 0.7f);
}

TEST_F(SpeechTest, WithSpeechOffTheSentenceKeepsItsPace)
{
    Speak("Hello there");
    std::vector<cPlayed> on = m_Sink.m_Played;
    // Speak leaves its tick count in the sink, and the next call starts it again from 0, so it is
    // saved here.
    const int ticksOn = m_Sink.m_Tick;
    m_Sink.m_Played.clear();
    m_Sink.m_On = false;
    std::string groups = Speak("Hello there");
    EXPECT_TRUE(m_Sink.m_Played.empty());
    EXPECT_EQ(m_Sink.m_Tick, ticksOn);
    EXPECT_EQ(groups, "-h-e-ll-o- -th-e_-r-e- ");
    EXPECT_FALSE(on.empty());
}

TEST_F(SpeechTest, LongTextIsCutAtTheSentence)
{
    // Each & grows to "and", so the rewritten text is about three times as long as the input. The
    // cut must therefore be made on the result, and still leave room for the closing blank and the
    // terminator.
    std::string text(4999, '&');
    m_Speech.Say(text.c_str(), 0);
    EXPECT_EQ(m_Speech.m_Length, RSPEECH_TEXT_SIZE - 1);
    EXPECT_EQ(m_Speech.m_Sentence[RSPEECH_TEXT_SIZE - 2], ' ');
    EXPECT_EQ(m_Speech.m_Sentence[RSPEECH_TEXT_SIZE - 1], 0);
    m_Speech.Clear();
    EXPECT_FALSE(m_Speech.IsSpeaking());
    // Process was not called before Clear, so a sound here could only come from text that Clear
    // left behind.
    m_Speech.Process();
    EXPECT_TRUE(m_Sink.m_Played.empty());
}

}   // namespace
