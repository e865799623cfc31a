/*
 * Turns a text into paced, pitched sounds, one letter group at a time. Say rewrites the text into
 * m_Sentence, marking long vowels with '_' and adding a closing blank, and sets the timer to 1 so
 * that the first group is due at the next Process. Process moves the timer up to 1, searches
 * gSpeechTable for the next group from m_Position on, hands its sound to the sink and restarts the
 * timer at that group's rate. The rates come from Init, which the constructor runs.
 */
#include "play/RSpeech.h"

#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"

#include <cstring>

#define RSPEECH_TICKS_PER_TENTH 6.0f   // a tenth of a second at 60 ticks
#define RSPEECH_RISE 800               // the pitch climbs this much over a sentence

// "10" stands before "1" and "0", and "!?" before "!", since a shorter group placed first would
// take the match. "y " gives a word's last y the slot of "ee" and uses up the blank, so no pause
// follows it. The table must fill all RSPEECH_GROUPS entries: a spare one would have a null text,
// which Matches would read.
const cRSpeechGroup gSpeechTable[RSPEECH_GROUPS] = {
    {"a_", 106, 1.0f}, {"e_", 107, 1.0f}, {"i_", 108, 1.0f}, {"o_", 109, 1.0f}, {"u_", 110, 1.0f},
    {"ing", 93, 2.0f}, {"y ", 87, 1.0f},  {"ce", 79, 1.0f},  {"gn", 74, 1.0f},  {"kn", 74, 1.0f},
    {"ff", 82, 1.0f},  {"ll", 72, 1.0f},  {"le", 72, 1.0f},  {"ee", 87, 3.0f},  {"ey", 87, 2.0f},
    {"ph", 66, 2.0f},  {"ck", 71, 2.0f},  {"ch", 92, 1.0f},  {"ea", 87, 3.0f},  {"tt", 80, 1.0f},
    {"th", 90, 1.0f},  {"sh", 91, 1.0f},  {"ss", 79, 1.0f},  {"tr", 89, 0.8f},  {"oo", 88, 2.0f},
    {"qu", 77, 1.0f},  {"10", 104, 2.0f}, {"0", 94, 3.0f},   {"1", 95, 3.0f},   {"2", 96, 3.0f},
    {"3", 97, 3.0f},   {"4", 98, 3.0f},   {"5", 99, 3.0f},   {"6", 100, 3.0f},  {"7", 101, 3.0f},
    {"8", 102, 3.0f},  {"9", 103, 3.0f},  {"a", 61, 1.0f},   {"b", 62, 1.0f},   {"c", 63, 1.0f},
    {"d", 64, 1.0f},   {"e", 65, 1.0f},   {"f", 66, 1.0f},   {"g", 67, 1.0f},   {"h", 68, 1.0f},
    {"i", 69, 1.0f},   {"j", 70, 1.0f},   {"k", 71, 1.0f},   {"l", 72, 1.0f},   {"m", 73, 1.0f},
    {"n", 74, 1.0f},   {"o", 75, 1.0f},   {"p", 76, 1.0f},   {"q", 77, 1.0f},   {"r", 78, 1.0f},
    {"s", 79, 1.0f},   {"t", 80, 1.0f},   {"u", 81, 1.0f},   {"v", 82, 1.0f},   {"w", 83, 1.0f},
    {"x", 84, 1.0f},   {"y", 85, 1.0f},   {"z", 86, 1.0f},   {"!?", 105, 1.0f}, {" ", RSPEECH_NO_SOUND, 2.0f},
    {",", RSPEECH_NO_SOUND, 2.0f}, {".", RSPEECH_NO_SOUND, 4.0f}, {"!", RSPEECH_NO_SOUND, 2.0f},
};

namespace
{

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool IsVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The consonants that lengthen the vowel before them when an 'e' follows.
bool Lengthens(char c)
{
    // strchr also finds the terminating zero, so without the test of c the end of a text would
    // count as a consonant and Say would read at[2] beyond it.
    return c && strchr("bcdfgklmnprstvw", c) != nullptr;
}

// The group's text stands in the sentence at the place, upper-case letters as lower-case.
bool Matches(const char* at, const char* group)
{
    for (; *group; group++, at++)
        if (!*at || Lower(*at) != *group)
            return false;
    return true;
}

}   // namespace

void cRSpeechSink::Play(int slot, int frequency, float volume)
{
    gSfx.PlayPitchVolume(slot, frequency, volume);
}

bool cRSpeechSink::SpeechOn()
{
    return (gConfig.m_Options & ROPTION_SPEECH) != 0;
}

cRSpeech::cRSpeech() : m_Sink(&m_GameSink)
{
    Init();
    Clear();
    m_Pitch = 0;
}

void cRSpeech::Init()
{
    // A length of 1 gives 1/6 a tick, the full stop's 4 gives 1/24.
    for (int i = 0; i < RSPEECH_GROUPS; i++)
        m_Rates[i] = 1.0f / (gSpeechTable[i].m_Length * RSPEECH_TICKS_PER_TENTH);
    m_Timer = 0.0f;
    m_Rate = 0.0f;
}

void cRSpeech::Clear()
{
    m_Position = 0;
    m_Length = 0;
    m_Sentence[0] = 0;
    m_Timer = 0.0f;
}

void cRSpeech::Say(const char* text, int pitch)
{
    // Room for the closing blank; a longer text is cut there.
    const int room = RSPEECH_TEXT_SIZE - 2;
    int length = 0;
    auto put = [&](char c) {
        if (length < room)
            m_Sentence[length++] = c;
    };
    for (const char* at = text ? text : ""; *at; at++)
    {
        char c = *at;
        if (c == '&')
        {
            put('a'), put('n'), put('d');
            continue;
        }
        // "make" becomes "ma_ke", which matches as m, a_, k, e; the 'e' itself is left for the
        // next round.
        if (IsVowel(c) && Lengthens(at[1]) && at[2] == 'e')
        {
            put(c), put('_'), put(at[1]);
            at++;
            continue;
        }
        if (c == 'I' && (at[1] == ' ' || at[1] == '\''))
        {
            put('i'), put('_');
            continue;
        }
        put(c);
    }
    // Even a null or empty text becomes one blank, so m_Length is at least 1. The blank also lets
    // "y " match at the very end.
    m_Sentence[length++] = ' ';
    m_Sentence[length] = 0;
    m_Length = length;
    m_Position = 0;
    m_Timer = 1.0f;
    m_Rate = 0.0f;
    m_Pitch = pitch;
}

void cRSpeech::Process()
{
    if (m_Timer > 0.0f)
    {
        m_Timer += m_Rate;
        // A group is due when the timer equals 1 exactly, so an overshoot has to be cut back.
        if (m_Timer > 1.0f)
            m_Timer = 1.0f;
    }
    if (m_Timer != 1.0f || m_Position >= m_Length)
        return;

    int found = -1;
    // Characters that start no group, such as an apostrophe, are passed over within the tick and
    // cost no time.
    int start = m_Position;
    while (start < m_Length && found < 0)
    {
        for (int i = 0; i < RSPEECH_GROUPS; i++)
            if (Matches(m_Sentence + start, gSpeechTable[i].m_Text))
            {
                found = i;
                break;
            }
        if (found < 0)
            start++;
    }
    if (found < 0)
    {
        m_Position = m_Length;
        return;
    }
    const cRSpeechGroup& group = gSpeechTable[found];
    m_Position = start + (int)strlen(group.m_Text);
    RShellLog("-%s", group.m_Text);

    if (m_Sink->SpeechOn() && group.m_Slot != RSPEECH_NO_SOUND)
    {
        int frequency;
        float volume;
        if (group.m_Text[0] >= '0' && group.m_Text[0] <= '9')
        {
            frequency = m_Pitch + 25000 + RShellRandomInt(10000);
            volume = 0.7f;
        }
        else
        {
            frequency = m_Pitch + 30000 + RShellRandomInt(20000);
            // The table's texts are lower-case, so a capital can be told only from the sentence.
            char first = m_Sentence[start];
            volume = first >= 'A' && first <= 'Z' ? 0.8f : 0.5f;
        }
        // Multiplying first keeps the integer division from giving 0. In "ma_ke ", 6 long, the
        // position after "a_" is 3, which adds 3 * 800 / 6 = 400.
        frequency += m_Position * RSPEECH_RISE / m_Length;
        m_Sink->Play(group.m_Slot, frequency, volume);
    }
    // The timer starts one step in, because Process does not advance a timer that stands at 0.
    m_Timer = m_Rates[found];
    m_Rate = m_Rates[found];
}
