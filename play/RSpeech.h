#pragma once
// The Glimmets' babble: a sentence is cut into letter groups, and each tick the next group
// whose time has come plays its sampled sound at a pitch that follows the speaker's voice,
// rises through the sentence and varies at random. Sound plays only with the Speech
// option on; the sentence keeps its pace without it.

#include <cstdint>

#define RSPEECH_TEXT_SIZE 1024
#define RSPEECH_GROUPS 68
#define RSPEECH_NO_SOUND -1

// One letter group: its text, the sound slot it plays and its length in tenths of a second.
struct cRSpeechGroup
{
    const char* m_Text;
    int32_t m_Slot;
    float m_Length;
};

// In search order: the first group that matches wins, so longer groups come first.
extern const cRSpeechGroup gSpeechTable[RSPEECH_GROUPS];

// Where the groups' sounds go; the game's plays them through the sound effects.
class cRSpeechSink
{
public:
    virtual ~cRSpeechSink() = default;
    virtual void Play(int slot, int frequency, float volume);
    // Whether the Speech option is on.
    virtual bool SpeechOn();
};

class cRSpeech
{
public:
    cRSpeech();

    // Every group's length as a rate per tick; the timer and its rate cleared. Once at start-up.
    void Init();
    // Prepares a sentence spoken at the voice's pitch offset.
    void Say(const char* text, int pitch = 0);
    // Once per tick from the game's tick: the next group whose time has come.
    void Process();
    bool IsSpeaking() const { return m_Position < m_Length; }
    void Clear();
    void SetSink(cRSpeechSink* sink) { m_Sink = sink ? sink : &m_GameSink; }

    char m_Sentence[RSPEECH_TEXT_SIZE];   // the prepared sentence
    int32_t m_Length;
    int32_t m_Position;                   // of the next group
    int32_t m_Pitch;
    float m_Timer, m_Rate;
    float m_Rates[RSPEECH_GROUPS];        // per tick, by group

private:
    cRSpeechSink* m_Sink;
    cRSpeechSink m_GameSink;
};
