#pragma once
// Sounds made by code: effects from a few voices each, speech through espeak-ng, and the
// music loops. Samples are floats -1..1, mono.

#include <string>
#include <vector>

#define DATAGEN_SFX_RATE 32000     // the effects play at absolute rates around 32,000 Hz
#define DATAGEN_MUSIC_RATE 22050

enum eWave
{
    WAVE_SINE,
    WAVE_SQUARE,
    WAVE_SAW,
    WAVE_TRIANGLE,
    WAVE_NOISE,
};

// One voice of an effect: a wave gliding from one frequency to another (exponentially),
// starting at a time, rising over the attack and falling away over the decay.
struct cVoice
{
    eWave m_Wave;
    float m_From, m_To;        // Hz
    float m_Start;             // seconds
    float m_Attack, m_Length;  // seconds; the decay takes the rest of the length
    float m_Gain;
    float m_Vibrato = 0.0f;    // depth as a fraction of the frequency, at 7 Hz
};

// The voices mixed at the rate and scaled so the loudest sample is at the peak.
std::vector<float> SynthVoices(const std::vector<cVoice>& voices, int rate, float peak);

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string* error);
bool WriteMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate,
              std::string* error);

// Speaks each text with espeak-ng and writes it as a WAV file at the rate, the silence
// around it trimmed; texts in [[ ]] are phonemes.
bool Speak(const std::vector<std::string>& texts, const std::vector<std::string>& paths, int rate, std::string* error);

// A music loop of whole bars at the tempo in one of the styles ("guitars", "minimalist",
// "slow", "legacy", "modern", "bach", "silence"); left and right channels.
bool SynthMusic(const std::string& style, float bpm, std::vector<float>* left, std::vector<float>* right,
                std::string* error);
