/*
 * Loads the sound effects from a fixed table and starts, re-pitches or stops them through the
 * RShell sound functions. An effect's number is its row in gSfxTable and is handed on unchanged as
 * the sample slot, so LoadTable has to run before anything else has taken a slot. Playing goes to
 * RShellPlaySound, which applies the repeat limit and the frequency range. The class itself holds
 * no state: what it changes lives in the table and in the sound slots.
 */
#include "shell/RSfx.h"

#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RSound.h"

cRSfx gSfx;

// Row order is the effect numbering: a row inserted in the middle shifts the number of every
// effect after it. The last column is added to RSFX_FIRST_VOICES when the row is loaded, so 8
// allows 11 playbacks at once and 1 allows 4. The empty name must stay last, because LoadTable
// stops there.
cRSfxEntry gSfxTable[RSFX_EFFECTS + 1] = {
    {"sfx/click.wav", -1, 8},
    {"sfx/edit00.wav", -1, 8},
    {"sfx/edit01.wav", -1, 8},
    {"sfx/edit02.wav", -1, 8},
    {"sfx/edit03.wav", -1, 8},
    {"sfx/edit04.wav", -1, 8},
    {"sfx/edit05.wav", -1, 8},
    {"sfx/editsave.wav", -1, 3},
    {"sfx/editload.wav", -1, 3},
    {"sfx/editloadfail.wav", -1, 3},
    {"sfx/clang.wav", -1, 8},
    {"sfx/eeek0.wav", -1, 2},
    {"sfx/eeek1.wav", -1, 2},
    {"sfx/home0.wav", -1, 3},
    {"sfx/complete.wav", -1, 3},
    {"sfx/meldin.wav", -1, 1},
    {"sfx/meldoutorig.wav", -1, 1},
    {"sfx/thud.wav", -1, 3},
    {"sfx/hit.wav", -1, 3},
    {"sfx/fall.wav", -1, 3},
    {"sfx/cutup.wav", -1, 3},
    {"sfx/nodo.wav", -1, 1},
    {"sfx/bonus.wav", -1, 1},
    {"sfx/creak.wav", -1, 1},
    {"sfx/yup.wav", -1, 1},
    {"sfx/tipple.wav", -1, 1},
    {"sfx/bouncy.wav", -1, 1},
    {"sfx/perfect.wav", -1, 1},
    {"sfx/okay.wav", -1, 1},
    {"sfx/excellent.wav", -1, 1},
    {"sfx/brilliant.wav", -1, 1},
    {"sfx/editor.wav", -1, 1},
    {"sfx/trundle.wav", -1, 1},
    {"sfx/explo.wav", -1, 1},
    {"sfx/exploded.wav", -1, 1},
    {"sfx/purple.wav", -1, 1},
    {"sfx/mine.wav", -1, 1},
    {"sfx/minette.wav", -1, 1},
    {"sfx/jumping.wav", -1, 1},
    {"sfx/snakey.wav", -1, 1},
    {"sfx/snakey2.wav", -1, 1},
    {"sfx/fungus.wav", -1, 1},
    {"sfx/antifungus.wav", -1, 1},
    {"sfx/magnet.wav", -1, 1},
    {"sfx/babysmall.wav", -1, 1},
    {"sfx/baby.wav", -1, 1},
    {"sfx/babybig.wav", -1, 1},
    {"sfx/stary.wav", -1, 1},
    {"sfx/ghost.wav", -1, 1},
    {"sfx/flob.wav", -1, 1},
    {"sfx/energy.wav", -1, 1},
    {"sfx/ice.wav", -1, 3},
    {"sfx/iceclick.wav", -1, 1},
    {"sfx/red.wav", -1, 1},
    {"sfx/verezu.wav", -1, 1},
    {"sfx/oldy.wav", -1, 1},
    {"sfx/oldette.wav", -1, 1},
    {"sfx/flopsy.wav", -1, 1},
    {"sfx/hup.wav", -1, 1},
    {"sfx/ping.wav", -1, 1},
    {"sfx/finish.wav", -1, 1},
    {"sfx/a.wav", -1, 1},
    {"sfx/b.wav", -1, 1},
    {"sfx/c.wav", -1, 1},
    {"sfx/d.wav", -1, 1},
    {"sfx/e.wav", -1, 1},
    {"sfx/f.wav", -1, 1},
    {"sfx/g.wav", -1, 1},
    {"sfx/h.wav", -1, 1},
    {"sfx/i.wav", -1, 1},
    {"sfx/j.wav", -1, 1},
    {"sfx/k.wav", -1, 1},
    {"sfx/l.wav", -1, 1},
    {"sfx/m.wav", -1, 1},
    {"sfx/n.wav", -1, 1},
    {"sfx/o.wav", -1, 1},
    {"sfx/p.wav", -1, 1},
    {"sfx/q.wav", -1, 1},
    {"sfx/r.wav", -1, 1},
    {"sfx/s.wav", -1, 1},
    {"sfx/t.wav", -1, 1},
    {"sfx/u.wav", -1, 1},
    {"sfx/v.wav", -1, 1},
    {"sfx/w.wav", -1, 1},
    {"sfx/x.wav", -1, 1},
    {"sfx/y.wav", -1, 1},
    {"sfx/z.wav", -1, 1},
    {"sfx/ee.wav", -1, 1},
    {"sfx/oo.wav", -1, 1},
    {"sfx/tr.wav", -1, 1},
    {"sfx/th.wav", -1, 1},
    {"sfx/sh.wav", -1, 1},
    {"sfx/ch.wav", -1, 1},
    {"sfx/ing.wav", -1, 1},
    {"sfx/0.wav", -1, 1},
    {"sfx/1.wav", -1, 1},
    {"sfx/2.wav", -1, 1},
    {"sfx/3.wav", -1, 1},
    {"sfx/4.wav", -1, 1},
    {"sfx/5.wav", -1, 1},
    {"sfx/6.wav", -1, 1},
    {"sfx/7.wav", -1, 1},
    {"sfx/8.wav", -1, 1},
    {"sfx/9.wav", -1, 1},
    {"sfx/10.wav", -1, 1},
    {"sfx/eh.wav", -1, 1},
    {"sfx/a_.wav", -1, 1},
    {"sfx/e_.wav", -1, 1},
    {"sfx/i_.wav", -1, 1},
    {"sfx/o_.wav", -1, 1},
    {"sfx/u_.wav", -1, 1},
    {"sfx/warp.wav", -1, 1},
    {"sfx/pop.wav", -1, 1},
    {"sfx/powerstar.wav", -1, 1},
    {"sfx/powerstarlose.wav", -1, 1},
    {"sfx/flopsydie.wav", -1, 1},
    {"sfx/babybigdie.wav", -1, 1},
    {"sfx/babybighit.wav", -1, 1},
    {"sfx/story.wav", -1, 1},
    {"sfx/titlebump.wav", -1, 1},
    {"", -1, 0},
};

// Writes the slots into the table it is given. Loading the same table again takes further slots,
// since the slot counter carries on, and the rows would no longer match their slot numbers.
void cRSfx::LoadTable(cRSfxEntry* table)
{
    for (cRSfxEntry* row = table; row->m_Name[0]; row++)
    {
        RShellLog("Loading SFX: %s\n", row->m_Name);
        row->m_Slot = RShellLoadSound(row->m_Name, row->m_ExtraVoices + RSFX_FIRST_VOICES);
    }
}

// Rrand reads the prepared table, so playing an effect does not advance the RShellRand sequence.
// An entry of 0 gives 27,000 Hz and 16,384 gives exactly 32,000. The table must have been filled
// first, or every play comes out at 27,000.
void cRSfx::Play(int effect)
{
    // Rrand is 0..32,767: the pitch moves up to 5,000 Hz either way of 32,000.
    float frequency = 32000.0f + (float)(Rrand() - 16384) * 0.30517578125f;
    RShellPlaySound(effect, 1.0f, (int)frequency, 0);
}

// A frequency of -1 selects the sample's own rate.
void cRSfx::PlayPitch(int effect, int frequency)
{
    RShellPlaySound(effect, 1.0f, frequency, 0);
}

void cRSfx::PlayPitchVolume(int effect, int frequency, float volume)
{
    RShellPlaySound(effect, volume, frequency, 0);
}

// Takes the handle of one playback, not an effect number.
void cRSfx::Stop(AudioHandle channel)
{
    RShellStopSound(channel);
}
