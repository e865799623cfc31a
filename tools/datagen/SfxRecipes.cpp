/*
 * Maps file names to the ingredients of their sounds: synthesised voices for effects, a text to
 * speak for letters and words, a style and tempo for music. The effects table is written with
 * small helpers that each fill in one or more cVoice values, and SfxRecipe copies a row's voices
 * out for SynthVoices to mix. The speech and music lookups return pointers into constant tables,
 * whose texts suit Speak and whose styles must be ones SynthMusic knows. No sound is made here.
 * Each table is built at its first use and is not changed after that.
 */
#include "Recipes.h"

#include <cstring>

namespace
{
    // One effect. The voices sound together, each from its own start time, so their order in the
    // list does not set when they are heard.
    struct cSfxRow
    {
        const char* m_Name;
        std::vector<cVoice> m_Voices;
    };

    // Shorthands for the usual voices.
    cVoice Blip(float hz, float start, float length, float gain = 1.0f)
    {
        // The same frequency at both ends keeps the pitch steady. The 3 ms attack rises from zero
        // to avoid a click, and the length includes it: a Blip of 0.03 s rises for 3 ms and fades
        // for 27 ms.
        return {WAVE_SINE, hz, hz, start, 0.003f, length, gain};
    }
    // Slides from one frequency to the other over the whole length. Both must be above zero,
    // because SynthVoices works with their ratio. The vibrato is a fraction of the pitch, so 0.05
    // sways it by 5 percent either way.
    cVoice Glide(eWave wave, float from, float to, float start, float length, float gain = 1.0f, float vibrato = 0.0f)
    {
        return {wave, from, to, start, 0.01f, length, gain, vibrato};
    }
    cVoice Noise(float hz, float start, float length, float gain = 1.0f, float toHz = 0.0f)
    {
        // A toHz of zero stands for "no sweep" and is replaced by hz. Passed on as it is, it would
        // make the frequency ratio zero and take the noise's frequency to zero right after the
        // first sample. With an end given the noise sweeps: explo.wav goes from 1800 to 150 and is
        // near 520 halfway, as the slide is by ratio.
        return {WAVE_NOISE, hz, toHz > 0.0f ? toHz : hz, start, 0.002f, length, gain};
    }
    // A bell: a sine with two inharmonic partials.
    std::vector<cVoice> Chime(float hz, float start, float length, float gain = 1.0f)
    {
        // The higher partials are quieter and end sooner, so the ring grows purer as it fades.
        // Chime(880, 0, 0.6f) gives 880 Hz for 0.6 s, about 2429 Hz for 0.36 s and 4752 Hz for
        // 0.18 s.
        return {Blip(hz, start, length, gain), Blip(hz * 2.76f, start, length * 0.6f, gain * 0.35f),
                Blip(hz * 5.40f, start, length * 0.3f, gain * 0.15f)};
    }
    // Puts several voice lists into one without shifting any start time, so a tune comes from the
    // starts given to each Chime: editsave.wav starts its three at 0, 0.1 and 0.2 s and ends at
    // 0.7 s. A single voice needs braces of its own to count as a list, as the Noise in ice.wav
    // shows.
    std::vector<cVoice> Join(std::initializer_list<std::vector<cVoice>> lists)
    {
        std::vector<cVoice> all;
        for (const auto& l : lists)
            all.insert(all.end(), l.begin(), l.end());
        return all;
    }
    // A Glimmet's call: a little chirp in the kind's own voice.
    std::vector<cVoice> Call(eWave wave, float hz, float rise, float length, float vibrato)
    {
        // The second voice is a quieter sine an octave higher that makes the same slide without
        // vibrato. A rise above 1 goes up and one below 1 goes down: baby.wav slides from 950 to
        // 1235 Hz, verezu.wav from 700 to 490 Hz.
        return {Glide(wave, hz, hz * rise, 0.0f, length, 0.8f, vibrato), Glide(WAVE_SINE, hz * 2, hz * 2 * rise, 0.0f, length, 0.3f)};
    }

    const std::vector<cSfxRow>& Table()
    {
        // Gains weigh the voices of one row against each other and do not set its loudness, since
        // SynthVoices scales the finished mix to a fixed peak. Changing the gain of a row's lone
        // voice therefore changes nothing that is heard. Reordering the noise voices in a row does
        // change its samples, because they draw in turn from one noise source.
        static const std::vector<cSfxRow> rows = {
            {"sfx/click.wav", {Noise(6000, 0, 0.012f, 0.6f), Blip(2200, 0, 0.03f)}},
            {"sfx/edit00.wav", {Blip(660, 0, 0.07f), Noise(3000, 0, 0.01f, 0.3f)}},
            {"sfx/edit01.wav", {Blip(740, 0, 0.07f), Noise(3000, 0, 0.01f, 0.3f)}},
            {"sfx/edit02.wav", {Blip(830, 0, 0.07f), Noise(3000, 0, 0.01f, 0.3f)}},
            {"sfx/edit03.wav", {Glide(WAVE_TRIANGLE, 500, 900, 0, 0.08f)}},
            {"sfx/edit04.wav", {Glide(WAVE_TRIANGLE, 900, 500, 0, 0.08f)}},
            {"sfx/edit05.wav", {Noise(1500, 0, 0.05f, 1.0f), Blip(300, 0, 0.06f, 0.6f)}},
            {"sfx/editsave.wav", Join({Chime(660, 0, 0.3f), Chime(880, 0.1f, 0.3f), Chime(1320, 0.2f, 0.5f)})},
            {"sfx/editload.wav", Join({Chime(880, 0, 0.3f), Chime(1320, 0.12f, 0.45f)})},
            {"sfx/editloadfail.wav", {Glide(WAVE_SQUARE, 220, 200, 0, 0.18f), Glide(WAVE_SQUARE, 165, 150, 0.2f, 0.3f)}},
            {"sfx/clang.wav", {Blip(410, 0, 0.9f), Blip(1090, 0, 0.6f, 0.6f), Blip(1730, 0, 0.4f, 0.4f), Noise(5000, 0, 0.02f, 0.5f)}},
            {"sfx/eeek0.wav", {Glide(WAVE_SINE, 1200, 2200, 0, 0.28f, 1.0f, 0.05f)}},
            {"sfx/eeek1.wav", {Glide(WAVE_SINE, 1400, 2600, 0, 0.22f, 1.0f, 0.07f)}},
            {"sfx/home0.wav", Join({Chime(880, 0, 0.6f), Chime(1320, 0.05f, 0.6f, 0.6f)})},
            {"sfx/complete.wav", Join({Chime(523, 0, 0.5f), Chime(659, 0.12f, 0.5f), Chime(784, 0.24f, 0.5f), Chime(1047, 0.36f, 1.0f)})},
            {"sfx/meldin.wav", {Glide(WAVE_SINE, 300, 900, 0, 0.45f, 1.0f, 0.02f), Glide(WAVE_TRIANGLE, 450, 1350, 0, 0.45f, 0.3f)}},
            {"sfx/meldoutorig.wav", {Glide(WAVE_SINE, 900, 300, 0, 0.45f, 1.0f, 0.02f), Glide(WAVE_TRIANGLE, 1350, 450, 0, 0.45f, 0.3f)}},
            {"sfx/thud.wav", {Glide(WAVE_SINE, 110, 40, 0, 0.25f), Noise(400, 0, 0.08f, 0.6f)}},
            {"sfx/hit.wav", {Noise(2500, 0, 0.06f), Glide(WAVE_SINE, 260, 90, 0, 0.12f, 0.8f)}},
            {"sfx/fall.wav", {Glide(WAVE_SINE, 1400, 180, 0, 0.8f, 1.0f, 0.01f)}},
            {"sfx/cutup.wav", {Glide(WAVE_SQUARE, 180, 1200, 0, 0.25f, 0.7f), Noise(4000, 0, 0.25f, 0.3f, 8000)}},
            {"sfx/nodo.wav", {Glide(WAVE_SQUARE, 150, 150, 0, 0.14f), Glide(WAVE_SQUARE, 112, 112, 0.17f, 0.22f)}},
            {"sfx/bonus.wav", Join({Chime(1047, 0, 0.2f), Chime(1319, 0.06f, 0.2f), Chime(1568, 0.12f, 0.2f), Chime(2093, 0.18f, 0.5f)})},
            {"sfx/creak.wav", {Glide(WAVE_SAW, 70, 95, 0, 0.6f, 0.7f, 0.2f), Noise(900, 0, 0.6f, 0.3f)}},
            {"sfx/yup.wav", {Glide(WAVE_SINE, 480, 820, 0, 0.14f)}},
            {"sfx/tipple.wav", {Blip(900, 0, 0.05f), Blip(1200, 0.06f, 0.05f), Blip(1500, 0.12f, 0.08f)}},
            {"sfx/bouncy.wav", {Glide(WAVE_SINE, 180, 420, 0, 0.35f, 1.0f, 0.15f)}},
            {"sfx/trundle.wav", {Glide(WAVE_SAW, 55, 60, 0, 0.8f, 0.5f, 0.3f), Noise(300, 0, 0.8f, 0.8f)}},
            {"sfx/explo.wav", {Noise(1800, 0, 0.9f, 1.0f, 150), Glide(WAVE_SINE, 80, 30, 0, 0.7f, 0.8f)}},
            {"sfx/exploded.wav", {Noise(1200, 0, 1.4f, 1.0f, 80), Glide(WAVE_SINE, 60, 25, 0, 1.2f, 0.9f), Noise(5000, 0.05f, 0.3f, 0.3f)}},
            {"sfx/purple.wav", Call(WAVE_TRIANGLE, 520, 1.4f, 0.22f, 0.04f)},
            {"sfx/mine.wav", {Blip(1800, 0, 0.05f), Blip(1800, 0.12f, 0.05f), Glide(WAVE_SQUARE, 300, 300, 0, 0.2f, 0.3f)}},
            {"sfx/minette.wav", {Blip(2400, 0, 0.04f), Blip(2400, 0.08f, 0.04f)}},
            {"sfx/jumping.wav", {Glide(WAVE_SINE, 300, 900, 0, 0.18f, 1.0f, 0.03f)}},
            {"sfx/snakey.wav", {Noise(5000, 0, 0.4f, 0.6f, 7000), Glide(WAVE_SAW, 200, 180, 0, 0.35f, 0.4f, 0.1f)}},
            {"sfx/snakey2.wav", {Noise(6000, 0, 0.3f, 0.6f, 4000), Glide(WAVE_SAW, 240, 200, 0, 0.25f, 0.4f, 0.1f)}},
            {"sfx/fungus.wav", {Noise(700, 0, 0.5f, 0.8f, 300), Glide(WAVE_SINE, 160, 120, 0, 0.5f, 0.5f, 0.1f)}},
            {"sfx/antifungus.wav", {Noise(3000, 0, 0.4f, 0.5f, 6000), Glide(WAVE_SINE, 600, 1200, 0, 0.4f, 0.6f)}},
            {"sfx/magnet.wav", {Glide(WAVE_SQUARE, 120, 240, 0, 0.5f, 0.4f, 0.25f), Blip(960, 0, 0.5f, 0.3f)}},
            {"sfx/babysmall.wav", Call(WAVE_SINE, 1300, 1.3f, 0.15f, 0.06f)},
            {"sfx/baby.wav", Call(WAVE_SINE, 950, 1.3f, 0.2f, 0.06f)},
            {"sfx/babybig.wav", Call(WAVE_TRIANGLE, 500, 1.2f, 0.3f, 0.05f)},
            {"sfx/stary.wav", Join({Chime(1568, 0, 0.35f), Chime(2093, 0.07f, 0.4f)})},
            {"sfx/ghost.wav", {Glide(WAVE_SINE, 400, 250, 0, 0.8f, 1.0f, 0.08f), Glide(WAVE_SINE, 603, 377, 0, 0.8f, 0.4f, 0.08f)}},
            {"sfx/flob.wav", {Glide(WAVE_SINE, 220, 90, 0, 0.2f), Noise(600, 0, 0.08f, 0.5f)}},
            {"sfx/energy.wav", {Glide(WAVE_SAW, 200, 1600, 0, 0.35f, 0.5f, 0.1f), Blip(3200, 0.1f, 0.25f, 0.3f)}},
            {"sfx/ice.wav", Join({Chime(2400, 0, 0.5f), Chime(3100, 0.03f, 0.4f, 0.5f), {Noise(7000, 0, 0.05f, 0.4f)}})},
            {"sfx/iceclick.wav", {Blip(3600, 0, 0.04f), Noise(8000, 0, 0.01f, 0.5f)}},
            {"sfx/red.wav", Call(WAVE_SQUARE, 330, 1.5f, 0.2f, 0.03f)},
            {"sfx/verezu.wav", Call(WAVE_TRIANGLE, 700, 0.7f, 0.3f, 0.09f)},
            {"sfx/oldy.wav", Call(WAVE_SAW, 160, 0.85f, 0.35f, 0.05f)},
            {"sfx/oldette.wav", Call(WAVE_SAW, 260, 0.85f, 0.35f, 0.06f)},
            {"sfx/flopsy.wav", Call(WAVE_SINE, 620, 1.8f, 0.18f, 0.1f)},
            {"sfx/hup.wav", {Glide(WAVE_TRIANGLE, 350, 600, 0, 0.1f)}},
            {"sfx/ping.wav", Chime(1760, 0, 0.5f)},
            {"sfx/finish.wav", Join({Chime(784, 0, 0.25f), Chime(784, 0.15f, 0.25f), Chime(784, 0.3f, 0.25f), Chime(1047, 0.45f, 0.9f)})},
            {"sfx/warp.wav", {Glide(WAVE_SINE, 200, 2000, 0, 0.6f, 1.0f, 0.12f), Glide(WAVE_TRIANGLE, 2000, 200, 0, 0.6f, 0.4f, 0.12f)}},
            {"sfx/pop.wav", {Glide(WAVE_SINE, 350, 1400, 0, 0.045f), Noise(3000, 0, 0.015f, 0.4f)}},
            {"sfx/powerstar.wav", Join({Chime(1319, 0, 0.3f), Chime(1760, 0.05f, 0.3f), Chime(2637, 0.1f, 0.6f), {Glide(WAVE_SINE, 600, 2400, 0, 0.3f, 0.3f)}})},
            {"sfx/powerstarlose.wav", {Glide(WAVE_SINE, 1600, 300, 0, 0.7f, 1.0f, 0.03f), Glide(WAVE_TRIANGLE, 2400, 450, 0, 0.7f, 0.3f)}},
            {"sfx/flopsydie.wav", {Glide(WAVE_SINE, 1200, 250, 0, 0.5f, 1.0f, 0.1f)}},
            {"sfx/babybigdie.wav", {Glide(WAVE_TRIANGLE, 700, 120, 0, 0.7f, 1.0f, 0.08f)}},
            {"sfx/babybighit.wav", {Glide(WAVE_SINE, 180, 60, 0, 0.2f), Noise(800, 0, 0.06f, 0.6f), Blip(600, 0, 0.1f, 0.3f)}},
            {"sfx/story.wav", Join({Chime(660, 0, 0.8f, 0.7f), Chime(990, 0.2f, 0.9f, 0.5f)})},
            {"sfx/titlebump.wav", {Glide(WAVE_SINE, 120, 45, 0, 0.3f), Noise(500, 0, 0.1f, 0.6f), Blip(880, 0, 0.3f, 0.2f)}},
        };
        return rows;
    }
}

// Replaces whatever the caller's vector held with a copy of the row's voices, so the caller may
// change them freely. For an unknown name the vector is left as it was.
bool SfxRecipe(const std::string& name, std::vector<cVoice>* voices)
{
    for (const cSfxRow& row : Table())
        if (name == row.m_Name)
        {
            *voices = row.m_Voices;
            return true;
        }
    return false;
}

// The returned row lives in a static table and stays valid until the program ends. No name stands
// both here and in the effects table, though both use the sfx/ folder, so it does not matter which
// is asked first.
const cSpeechRecipe* FindSpeechRecipe(const std::string& name)
{
    // Letters as their names, the digraphs and long vowels as their sounds, the digits
    // and the praise as words.
    static const cSpeechRecipe rows[] = {
        {"sfx/a.wav", "a"}, {"sfx/b.wav", "b"}, {"sfx/c.wav", "c"}, {"sfx/d.wav", "d"}, {"sfx/e.wav", "e"},
        {"sfx/f.wav", "f"}, {"sfx/g.wav", "g"}, {"sfx/h.wav", "h"}, {"sfx/i.wav", "i"}, {"sfx/j.wav", "j"},
        {"sfx/k.wav", "k"}, {"sfx/l.wav", "l"}, {"sfx/m.wav", "m"}, {"sfx/n.wav", "n"}, {"sfx/o.wav", "o"},
        {"sfx/p.wav", "p"}, {"sfx/q.wav", "q"}, {"sfx/r.wav", "r"}, {"sfx/s.wav", "s"}, {"sfx/t.wav", "t"},
        {"sfx/u.wav", "u"}, {"sfx/v.wav", "v"}, {"sfx/w.wav", "w"}, {"sfx/x.wav", "x"}, {"sfx/y.wav", "y"},
        {"sfx/z.wav", "z"},
        {"sfx/ee.wav", "[[i:]]"}, {"sfx/oo.wav", "[[u:]]"}, {"sfx/tr.wav", "[[tr@]]"}, {"sfx/th.wav", "[[T@]]"},
        {"sfx/sh.wav", "[[S@]]"}, {"sfx/ch.wav", "[[tS@]]"}, {"sfx/ing.wav", "[[IN]]"}, {"sfx/eh.wav", "[[E]]"},
        {"sfx/a_.wav", "[[eI]]"}, {"sfx/e_.wav", "[[i:]]"}, {"sfx/i_.wav", "[[aI]]"}, {"sfx/o_.wav", "[[oU]]"},
        {"sfx/u_.wav", "[[ju:]]"},
        {"sfx/0.wav", "zero"}, {"sfx/1.wav", "one"}, {"sfx/2.wav", "two"}, {"sfx/3.wav", "three"},
        {"sfx/4.wav", "four"}, {"sfx/5.wav", "five"}, {"sfx/6.wav", "six"}, {"sfx/7.wav", "seven"},
        {"sfx/8.wav", "eight"}, {"sfx/9.wav", "nine"}, {"sfx/10.wav", "ten"},
        {"sfx/perfect.wav", "Perfect!"}, {"sfx/okay.wav", "Okay."}, {"sfx/excellent.wav", "Excellent!"},
        {"sfx/brilliant.wav", "Brilliant!"}, {"sfx/editor.wav", "Editor"},
    };
    for (const cSpeechRecipe& row : rows)
        if (name == row.m_Name)
            return &row;
    return nullptr;
}

const cMusicRecipe* FindMusicRecipe(const std::string& name)
{
    // The second column must match a style SynthMusic compares against, or the track fails with an
    // error. The tempo also sets the length, as a track is 32 beats long: 100 gives 19.2 s and 72
    // about 26.7 s. The silence style ignores its tempo and lasts 4 s.
    static const cMusicRecipe rows[] = {
        {"Music/Guitars.mp3", "guitars", 100.0f}, {"Music/Silence2.mp3", "silence", 100.0f},
        {"Music/Minimalist.mp3", "minimalist", 90.0f}, {"Music/Slow.mp3", "slow", 72.0f},
        {"Music/Legacy.mp3", "legacy", 85.0f}, {"Music/Modern.mp3", "modern", 100.0f},
        {"Music/Bach.mp3", "bach", 100.0f},
    };
    for (const cMusicRecipe& row : rows)
        if (name == row.m_Name)
            return &row;
    return nullptr;
}
