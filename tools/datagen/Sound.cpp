/*
 * Turns recipes into samples and samples into files. SynthVoices mixes effects from voices,
 * SynthMusic builds a stereo loop by collecting notes into parts and rendering them with AddNote,
 * and Speak gathers espeak-ng's output and writes it as WAV files itself. Samples are floats
 * around -1 to 1 until ToShorts makes them 16-bit for libsndfile. Noise comes from a generator
 * that starts afresh in each call, so a result does not depend on what was made before it.
 * Functions that can fail return false and put the reason in *error, which must then point to a
 * string.
 */
#include "Sound.h"

#include <espeak-ng/speak_lib.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
    const float kPi = 3.14159265358979f;

    // A repeatable noise source, so every build makes the same bytes.
    struct cNoise
    {
        // The fixed start value makes each new cNoise give the same sequence.
        uint32_t m_State = 0x1234567u;
        float Next()
        {
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on.
            m_State = m_State * 1664525u + 1013904223u;
            // Drops the low 8 bits, the least random ones in a generator of this kind. The other
            // 24 fit a float exactly and, divided by 2^23 less 1, lie from -1 up to just below 1.
            return float(m_State >> 8) / float(1u << 23) - 1.0f;
        }
    };

    // The phase counts whole cycles, so just its fraction matters: 3.25 is a quarter of the way
    // through a wave. Noise ignores the phase and takes a new value at each call. Square and saw
    // peak at 0.6 and 0.7 while sine and triangle reach 1, so equal gains do not mean equal peaks.
    float WaveAt(eWave wave, float phase, cNoise& noise)
    {
        float f = phase - std::floor(phase);
        switch (wave)
        {
        case WAVE_SINE: return std::sin(2.0f * kPi * f);
        case WAVE_SQUARE: return f < 0.5f ? 0.6f : -0.6f;
        case WAVE_SAW: return (2.0f * f - 1.0f) * 0.7f;
        // Runs from -1 at 0 through 0 at a quarter to 1 at a half, then back down.
        case WAVE_TRIANGLE: return 1.0f - 4.0f * std::fabs(f - 0.5f);
        case WAVE_NOISE: return noise.Next();
        }
        return 0.0f;
    }

    // Scales so that the loudest sample just reaches the peak, which raises quiet sounds as well
    // as lowering loud ones: with a largest value of 2 and a peak of 0.9 each sample is multiplied
    // by 0.45.
    void Normalise(std::vector<float>& samples, float peak)
    {
        float most = 0.0f;
        for (float s : samples)
            most = std::max(most, std::fabs(s));
        // Pure silence is left alone, as it would mean dividing by zero.
        if (most > 0.0f)
            for (float& s : samples)
                s *= peak / most;
    }

    std::vector<short> ToShorts(const std::vector<float>& samples)
    {
        std::vector<short> out(samples.size());
        // Clamps first, because a value beyond the range of a short would not survive the
        // conversion: 1.2 becomes 32767.
        for (size_t i = 0; i < samples.size(); i++)
            out[i] = short(std::lround(std::max(-1.0f, std::min(1.0f, samples[i])) * 32767.0f));
        return out;
    }

    // Linear resampling; speech comes from espeak-ng at its own rate.
    std::vector<float> Resample(const std::vector<float>& in, int from, int to)
    {
        if (from == to || in.empty())
            return in;
        // Keeps the duration: 1000 samples at 22050 become 2000 at 44100. Output sample 3 then
        // reads position 1.5, halfway between inputs 1 and 2.
        size_t count = size_t(double(in.size()) * to / from);
        std::vector<float> out(count);
        for (size_t i = 0; i < count; i++)
        {
            double at = double(i) * from / to;
            size_t k = size_t(at);
            float t = float(at - double(k));
            // Both indexes stop at the last sample, since the final positions can lie past it with
            // no right-hand neighbour to blend with.
            float a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
            out[i] = a + (b - a) * t;
        }
        return out;
    }

    // Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz.
    float NoteHz(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }
}

std::vector<float> SynthVoices(const std::vector<cVoice>& voices, int rate, float peak)
{
    float end = 0.0f;
    for (const cVoice& v : voices)
        end = std::max(end, v.m_Start + v.m_Length);
    // The latest end of any voice sets the length. The extra sample keeps the buffer from being
    // empty, even with no voices.
    std::vector<float> out(size_t(end * float(rate)) + 1, 0.0f);
    cNoise noise;
    for (const cVoice& v : voices)
    {
        size_t first = size_t(v.m_Start * float(rate));
        size_t count = size_t(v.m_Length * float(rate));
        // The phase is summed sample by sample because the frequency changes along the way;
        // multiplying the current frequency by the time would bend the pitch wrongly.
        double phase = 0.0;
        float low = 0.0f;   // noise is smoothed towards the voice's frequency
        for (size_t i = 0; i < count && first + i < out.size(); i++)
        {
            float t = float(i) / float(rate);
            float u = t / v.m_Length;
            // Slides by equal ratios in equal times, which the ear hears as even: 300 to 900 Hz is
            // at about 520 halfway. This is why m_From must not be zero.
            float hz = v.m_From * std::pow(v.m_To / v.m_From, u);
            // The vibrato sways the pitch seven times a second.
            hz *= 1.0f + v.m_Vibrato * std::sin(2.0f * kPi * 7.0f * t);
            phase += double(hz) / double(rate);
            // Rises in a straight line during the attack, then falls along a square curve to zero:
            // halfway through the fall the level is 0.25. The small lower bound keeps the divisor
            // above zero when the attack is as long as the voice.
            float envelope = t < v.m_Attack ? t / v.m_Attack
                                            : std::pow(1.0f - (t - v.m_Attack) / std::max(1e-4f, v.m_Length - v.m_Attack), 2.0f);
            float s = WaveAt(v.m_Wave, float(phase), noise);
            if (v.m_Wave == WAVE_NOISE)
            {
                // The share of each new noise value let through; at 1 nothing is smoothed. At
                // 44100 samples a second, 6000 Hz gives about 0.85 and 400 Hz about 0.057.
                float k = std::min(1.0f, 2.0f * kPi * hz / float(rate));
                low += (s - low) * k;
                // Smoothing makes noise quieter, so it is raised again by up to four times. For
                // 400 Hz at that rate the factor would be about 4.19 and is held at 4.
                s = low * std::min(4.0f, 1.0f / std::sqrt(k));
            }
            out[first + i] += s * envelope * v.m_Gain;
        }
    }
    Normalise(out, peak);
    return out;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string* error)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // There is no handle to ask yet, so sf_strerror gets null and reports why the open failed.
    if (!file)
    {
        *error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<short> shorts = ToShorts(samples);
    sf_count_t written = sf_write_short(file, shorts.data(), sf_count_t(shorts.size()));
    sf_close(file);
    // Fewer samples taken than offered counts as a failure. The file is already closed by now, so
    // both outcomes release it.
    if (written != sf_count_t(shorts.size()))
    {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Both channels must have the same length, as the left one's size drives the loop that reads both.
// Samples beyond -1 to 1 are clamped and not scaled; SynthMusic has already brought its loop to a
// peak of 0.8.
bool WriteMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate,
              std::string* error)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        *error = "cannot write " + path + " (libsndfile without MP3?): " + sf_strerror(nullptr);
        return false;
    }
    // The encoder settings have to be made after opening and before the first samples are written.
    int mode = SF_BITRATE_MODE_VARIABLE;
    sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
    double level = 0.7;   // a low bit rate: small files that still sound clean enough
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
    // Stereo is stored in turn, left then right: frame 5 sits at indexes 10 and 11.
    std::vector<float> both(left.size() * 2);
    for (size_t i = 0; i < left.size(); i++)
    {
        both[i * 2] = left[i];
        both[i * 2 + 1] = right[i];
    }
    std::vector<short> shorts = ToShorts(both);
    // sf_writef_short counts frames, a left and right pair each, so the count is left.size() and
    // not the size of shorts.
    sf_count_t written = sf_writef_short(file, shorts.data(), sf_count_t(left.size()));
    sf_close(file);
    if (written != sf_count_t(left.size()))
    {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace
{
    // espeak-ng calls this with one chunk after another. The user data is the pointer Speak gave
    // to espeak_Synth, so the chunks pile up in that call's vector. The last call brings a null
    // samples pointer, which the loop condition skips, and returning 0 asks for synthesis to go
    // on.
    int TakeSpeech(short* samples, int count, espeak_EVENT* events)
    {
        std::vector<float>* out = (std::vector<float>*)events->user_data;
        for (int i = 0; samples && i < count; i++)
            out->push_back(float(samples[i]) / 32768.0f);
        return 0;
    }
}

// Speaks texts[i] into paths[i], so paths needs at least as many entries as texts. The engine is
// started once for the whole list. The first failure ends the run, and files written before it
// stay.
bool Speak(const std::vector<std::string>& texts, const std::vector<std::string>& paths, int rate, std::string* error)
{
    if (texts.empty())
        return true;
    // Returns the engine's own sample rate, needed for Resample below. The last flag makes missing
    // data come back as an error instead of ending the program, and synchronous output means
    // espeak_Synth returns after the callback has had all the sound.
    int speechRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (speechRate <= 0)
    {
        *error = "cannot start espeak-ng (is its data installed?)";
        return false;
    }
    espeak_SetSynthCallback(TakeSpeech);
    // A missing voice does not return here: ok keeps the loop from running, and control still
    // reaches espeak_Terminate.
    bool ok = espeak_SetVoiceByName("en") == EE_OK;
    espeak_SetParameter(espeakRATE, 140, 0);
    espeak_SetParameter(espeakPITCH, 60, 0);
    if (!ok)
        *error = "espeak-ng has no English voice";
    for (size_t i = 0; ok && i < texts.size(); i++)
    {
        std::vector<float> samples;
        // The size counts the terminating zero. espeakPHONEMES is what makes text in [[ ]] be read
        // as phonemes.
        if (espeak_Synth(texts[i].c_str(), texts[i].size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO | espeakPHONEMES,
                         nullptr, &samples) != EE_OK)
        {
            *error = "espeak-ng cannot speak \"" + texts[i] + "\"";
            ok = false;
            break;
        }
        // Trim the silence around the word so it plays the moment it is asked for.
        size_t first = 0, last = samples.size();
        while (first < last && std::fabs(samples[first]) < 0.01f)
            first++;
        while (last > first && std::fabs(samples[last - 1]) < 0.01f)
            last--;
        // Nothing above the threshold of a hundredth of full scale is an error, so a silent file
        // is not written.
        if (first == last)
        {
            *error = "espeak-ng gave silence for \"" + texts[i] + "\"";
            ok = false;
            break;
        }
        std::vector<float> word(samples.begin() + long(first), samples.begin() + long(last));
        // Scaling comes after resampling, which can miss the highest sample, so the written word
        // does reach 0.9.
        word = Resample(word, speechRate, rate);
        Normalise(word, 0.9f);
        ok = WriteWav(paths[i], word, rate, error);
    }
    espeak_Terminate();
    return ok;
}

namespace
{
    // One note of the music: a midi pitch from a beat for some beats.
    struct cNote
    {
        float m_Beat, m_Beats;
        // Kick and hat sound the same whatever the pitch, so the numbers given to them have no
        // effect.
        int m_Midi;
        float m_Gain;
    };

    enum eInstrument
    {
        INSTRUMENT_PLUCK,    // a plucked string (Karplus-Strong)
        INSTRUMENT_BELL,     // sine with a quiet fifth partial, long decay
        INSTRUMENT_PAD,      // soft saw chords with slow attack
        INSTRUMENT_CHIP,     // square lead
        INSTRUMENT_BASS,     // triangle bass
        INSTRUMENT_HARPSI,   // bright saw with quick decay
        INSTRUMENT_KICK,
        INSTRUMENT_HAT,
    };

    // Adds one note to what out already holds. The buffer must not be empty, as positions are
    // taken modulo its length.
    void AddNote(std::vector<float>& out, eInstrument instrument, const cNote& note, float secondsPerBeat,
                 cNoise& noise)
    {
        int rate = DATAGEN_MUSIC_RATE;
        size_t total = out.size();
        size_t first = size_t(note.m_Beat * secondsPerBeat * float(rate));
        size_t count = size_t(note.m_Beats * secondsPerBeat * float(rate));
        float hz = NoteHz(note.m_Midi);
        std::vector<float> string;
        if (instrument == INSTRUMENT_PLUCK)
        {
            // The string is one period of noise, so its length sets the pitch: 220 Hz at 44100
            // samples a second takes 200 samples. At least two are kept so that a sample has a
            // neighbour to average with.
            string.resize(std::max<size_t>(2, size_t(float(rate) / hz)));
            for (float& s : string)
                s = noise.Next();
        }
        double phase = 0.0;
        for (size_t i = 0; i < count; i++)
        {
            float t = float(i) / float(rate);
            float u = float(i) / float(count);
            // Full until the last twentieth of the note, then straight down: at 97.5 percent of
            // the length it is 0.5.
            float release = std::min(1.0f, (1.0f - u) * 20.0f);   // no click at the note's end
            float s = 0.0f;
            phase += double(hz) / double(rate);
            float f = float(phase - std::floor(phase));
            switch (instrument)
            {
            case INSTRUMENT_PLUCK:
            {
                // Goes round the string again and again. Each sample is played, then replaced by a
                // slightly weakened average with the next one, so the harsh overtones die first
                // and the noise settles into a tone.
                size_t k = i % string.size();
                float next = string[(k + 1) % string.size()];
                s = string[k];
                string[k] = 0.5f * (string[k] + next) * 0.996f;
                break;
            }
            case INSTRUMENT_BELL:
                // The quiet second sine runs at three times the pitch, an octave and a fifth above
                // the note. After one second about 5 percent of the level is left.
                s = (std::sin(2 * kPi * f) + 0.25f * std::sin(2 * kPi * float(std::fmod(phase * 3.0, 1.0)))) *
                    std::exp(-3.0f * t);
                break;
            case INSTRUMENT_PAD:
                // Swells to full level over the first third of a second.
                s = ((2 * f - 1) * 0.5f + std::sin(2 * kPi * f) * 0.5f) * std::min(1.0f, t * 3.0f);
                break;
            case INSTRUMENT_CHIP: s = (f < 0.5f ? 0.5f : -0.5f) * std::exp(-2.0f * t); break;
            case INSTRUMENT_BASS: s = (1 - 4 * std::fabs(f - 0.5f)) * std::exp(-1.5f * t); break;
            case INSTRUMENT_HARPSI: s = (2 * f - 1) * 0.6f * std::exp(-6.0f * t); break;
            case INSTRUMENT_KICK:
                // The pitch starts near 165 Hz, three times 55, and quickly settles at 55, which
                // gives the drum its thump.
                s = std::sin(2 * kPi * 55.0f * t * (1.0f + 2.0f * std::exp(-30.0f * t))) * std::exp(-8.0f * t);
                break;
            case INSTRUMENT_HAT: s = noise.Next() * std::exp(-40.0f * t) * 0.5f; break;
            }
            // The third strum note on the last beat of the guitars starts at beat 31.04 and lasts
            // one beat, so its final 0.04 beat lands at the start of the loop.
            out[(first + i) % total] += s * note.m_Gain * release;
        }
    }

    struct cPart
    {
        eInstrument m_Instrument;
        float m_Pan;   // -1 left .. 1 right
        std::vector<cNote> m_Notes;
    };

    // Four chords of four beats each, as the roots and chord tones of each bar.
    const int kProgressions[][4][3] = {
        {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}},   // Am F C G
        {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}},   // Dm Bb C A
        {{48, 52, 55}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},   // C Am F G
    };
}

// Each style fills parts with notes timed in beats, four to a bar; the shared code at the end
// renders, pans and scales them. An unknown style fails before left or right is touched.
bool SynthMusic(const std::string& style, float bpm, std::vector<float>* left, std::vector<float>* right,
                std::string* error)
{
    float secondsPerBeat = 60.0f / bpm;
    // Eight bars play the four-chord progression twice.
    int bars = 8;
    if (style == "silence")
    {
        // A short quiet gap between tracks.
        size_t count = size_t(4.0f * float(DATAGEN_MUSIC_RATE));
        left->assign(count, 0.0f);
        right->assign(count, 0.0f);
        return true;
    }
    std::vector<cPart> parts;
    int progression = 0;
    // Captures progression by reference, so a style that sets it afterwards gets its own chords.
    // The result points at the three notes of the bar's chord.
    auto chord = [&](int bar) { return kProgressions[progression][bar % 4]; };
    if (style == "guitars")
    {
        cPart strum{INSTRUMENT_PLUCK, -0.4f, {}}, bass{INSTRUMENT_BASS, 0.0f, {}}, lead{INSTRUMENT_PLUCK, 0.5f, {}};
        for (int bar = 0; bar < bars; bar++)
            for (int beat = 0; beat < 4; beat++)
            {
                // Each string follows the last by 0.02 beat, 12 ms at a tempo of 100, like a hand
                // crossing the strings.
                for (int k = 0; k < 3; k++)
                    strum.m_Notes.push_back({float(bar * 4 + beat) + 0.02f * float(k), 1.0f, chord(bar)[k] + 12, 0.35f});
                bass.m_Notes.push_back({float(bar * 4 + beat), 1.0f, chord(bar)[0] - 12, beat == 0 ? 0.8f : 0.5f});
                // Plays on the half beats, and adding the bar shifts the order: bar 0 takes tones
                // 0, 1, 2, 0 and bar 1 takes 1, 2, 0, 1.
                lead.m_Notes.push_back({float(bar * 4 + beat) + 0.5f, 0.5f, chord(bar)[(beat + bar) % 3] + 24, 0.25f});
            }
        parts = {strum, bass, lead};
    }
    else if (style == "minimalist")
    {
        progression = 2;
        cPart arp{INSTRUMENT_BELL, 0.3f, {}}, low{INSTRUMENT_BELL, -0.3f, {}};
        // Indexes into the three chord tones, one for each half beat, so values must stay within 0
        // to 2.
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int bar = 0; bar < bars; bar++)
        {
            for (int step = 0; step < 8; step++)
                arp.m_Notes.push_back({float(bar * 4) + float(step) * 0.5f, 0.5f, chord(bar)[pattern[step]] + 12, 0.3f});
            low.m_Notes.push_back({float(bar * 4), 4.0f, chord(bar)[0], 0.4f});
        }
        parts = {arp, low};
    }
    else if (style == "slow")
    {
        progression = 1;
        cPart pad{INSTRUMENT_PAD, -0.2f, {}}, bell{INSTRUMENT_BELL, 0.4f, {}};
        for (int bar = 0; bar < bars; bar++)
        {
            for (int k = 0; k < 3; k++)
                pad.m_Notes.push_back({float(bar * 4), 4.0f, chord(bar)[k], 0.18f});
            // Counting bars by three against four chords makes the second round differ: the first
            // chord gets tone 0 in bar 0 and tone 1 in bar 4.
            bell.m_Notes.push_back({float(bar * 4) + 2.0f, 2.0f, chord(bar)[bar % 3] + 24, 0.2f});
        }
        parts = {pad, bell};
    }
    else if (style == "legacy")
    {
        cPart lead{INSTRUMENT_CHIP, 0.2f, {}}, bass{INSTRUMENT_BASS, -0.2f, {}}, hat{INSTRUMENT_HAT, 0.0f, {}};
        const int melody[8] = {2, 1, 0, 1, 2, 2, 1, 0};
        for (int bar = 0; bar < bars; bar++)
        {
            for (int step = 0; step < 8; step++)
            {
                // Lasts 0.45 of the 0.5 beat to the next note, which leaves a short gap between
                // them.
                lead.m_Notes.push_back({float(bar * 4) + float(step) * 0.5f, 0.45f, chord(bar)[melody[step]] + 12, 0.2f});
                hat.m_Notes.push_back({float(bar * 4) + float(step) * 0.5f, 0.25f, 60, 0.3f});
            }
            for (int beat = 0; beat < 4; beat += 2)
                bass.m_Notes.push_back({float(bar * 4 + beat), 2.0f, chord(bar)[0] - 12, 0.6f});
        }
        parts = {lead, bass, hat};
    }
    else if (style == "modern")
    {
        progression = 1;
        cPart kick{INSTRUMENT_KICK, 0.0f, {}}, hat{INSTRUMENT_HAT, 0.3f, {}}, bass{INSTRUMENT_BASS, 0.0f, {}},
            pad{INSTRUMENT_PAD, -0.3f, {}};
        for (int bar = 0; bar < bars; bar++)
        {
            for (int beat = 0; beat < 4; beat++)
            {
                // The kick falls on the beat while hat and bass answer half a beat later.
                kick.m_Notes.push_back({float(bar * 4 + beat), 1.0f, 36, 0.9f});
                hat.m_Notes.push_back({float(bar * 4 + beat) + 0.5f, 0.5f, 60, 0.5f});
                bass.m_Notes.push_back({float(bar * 4 + beat) + 0.5f, 0.5f, chord(bar)[0] - 12, 0.6f});
            }
            for (int k = 0; k < 3; k++)
                pad.m_Notes.push_back({float(bar * 4), 4.0f, chord(bar)[k] + 12, 0.1f});
        }
        parts = {kick, hat, bass, pad};
    }
    else if (style == "bach")
    {
        progression = 2;
        cPart upper{INSTRUMENT_HARPSI, 0.3f, {}}, lower{INSTRUMENT_HARPSI, -0.3f, {}};
        const int run[8] = {0, 1, 2, 3, 2, 1, 2, 0};   // chord tones, 3 the octave
        for (int bar = 0; bar < bars; bar++)
        {
            for (int step = 0; step < 8; step++)
            {
                int tone = run[step];
                // A chord has just three entries, so 3 must be turned into the root an octave up
                // before indexing. Over the C chord the run, with the further octave added below,
                // is 60, 64, 67, 72, 67, 64, 67, 60.
                int midi = tone == 3 ? chord(bar)[0] + 12 : chord(bar)[tone];
                upper.m_Notes.push_back({float(bar * 4) + float(step) * 0.5f, 0.5f, midi + 12, 0.3f});
            }
            for (int beat = 0; beat < 4; beat++)
                lower.m_Notes.push_back({float(bar * 4 + beat), 1.0f, chord(bar)[beat % 2 ? 2 : 0] - 12, 0.35f});
        }
        parts = {upper, lower};
    }
    else
    {
        *error = "no music style \"" + style + "\"";
        return false;
    }
    size_t count = size_t(float(bars * 4) * secondsPerBeat * float(DATAGEN_MUSIC_RATE));
    left->assign(count, 0.0f);
    right->assign(count, 0.0f);
    // One source serves all parts in turn, so changing the order of parts or noisy notes changes
    // the samples.
    cNoise noise;
    for (const cPart& part : parts)
    {
        // Notes that run past the loop's end wrap round to its start, so it loops cleanly.
        std::vector<float> mono(count, 0.0f);
        for (const cNote& note : part.m_Notes)
            AddNote(mono, part.m_Instrument, note, secondsPerBeat, noise);
        // Keeps the power steady wherever a part sits, as the squares of l and r add up to 1. The
        // centre gives about 0.71 each, and -0.4 gives 0.84 left and 0.55 right.
        float l = std::sqrt(0.5f * (1.0f - part.m_Pan)), r = std::sqrt(0.5f * (1.0f + part.m_Pan));
        for (size_t i = 0; i < count; i++)
        {
            (*left)[i] += mono[i] * l;
            (*right)[i] += mono[i] * r;
        }
    }
    // One peak is taken over both channels, because scaling each by its own would undo the
    // panning.
    float most = 0.0f;
    for (size_t i = 0; i < count; i++)
        most = std::max({most, std::fabs((*left)[i]), std::fabs((*right)[i])});
    if (most > 0.0f)
        for (size_t i = 0; i < count; i++)
        {
            (*left)[i] *= 0.8f / most;
            (*right)[i] *= 0.8f / most;
        }
    return true;
}
