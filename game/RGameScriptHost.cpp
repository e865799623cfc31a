// The level scripts' view of the game: the play screen, the letterbox, the borders, the
// loaded set, the player's progress and the error box.

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RGameHosts.h"
#include "platform/win/Win.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RSfx.h"

cRLevel* cRGameScriptHost::Level() { return &m_Game->m_Level; }
bool cRGameScriptHost::BoardBuilt() { return m_Game->m_PlayScreen.IsBoardBuilt(); }
int32_t cRGameScriptHost::PlayState() { return m_Game->m_PlayScreen.m_PlayState; }
void cRGameScriptHost::SetPlayState(int32_t state) { m_Game->m_PlayScreen.m_PlayState = state; }
bool cRGameScriptHost::IntroMessage() { return m_Game->m_PlayScreen.m_Hud.m_IntroUp != 0; }
void cRGameScriptHost::HideHudButtons() { m_Game->m_PlayScreen.HideHudButtons(); }
void cRGameScriptHost::ShowHudButtons() { m_Game->m_PlayScreen.ShowHudButtons(); }
bool cRGameScriptHost::AutoPlay() { return m_Game->m_AutoPlay != 0; }
bool cRGameScriptHost::AttractDemo() { return m_Game->m_Screen.m_Demo; }
// Starting, stopping and reading the letterbox all go to overlay 0. They have to stay on the same
// overlay, or LetterboxFade would report a fade that these calls do not drive.
void cRGameScriptHost::StartLetterbox() { m_Game->m_Overlay[0].StartLetterbox(); }
void cRGameScriptHost::StopLetterbox() { m_Game->m_Overlay[0].StopLetterbox(); }
float cRGameScriptHost::LetterboxFade() { return m_Game->m_Overlay[0].m_Letterbox; }
cRBorderManager* cRGameScriptHost::Borders() { return &m_Game->m_BorderManager; }

// True on a left click, a space or a return, unless the pointer is over the HUD's exit or options
// button, so that a click meant for a button does not also end the speech.
bool cRGameScriptHost::SpeechEndPressed()
{
    const cRPlayHud& hud = m_Game->m_PlayScreen.m_Hud;
    // Either button may be null and is then skipped. A hovered button returns before the key is
    // fetched, so it holds back the keyboard as well as the mouse.
    for (const cRBorder* button : {hud.m_Exit, hud.m_Options})
        if (button && (button->m_BorderFlags & RBORDER_POINTER_OVER))
            return false;
    // The key is fetched once and kept, so both comparisons below test the same key press.
    const uint8_t key = RShellGetKey(false);
    return (m_Game->m_MousePoll[0].m_State.m_Pressed & RPAD_MOUSE_LEFT) || key == ' ' || key == RKEY_RETURN;
}

// The slot is not used: the play screen gets only the two squares, and its answer goes back to the
// script unchanged.
bool cRGameScriptHost::ScriptMove(cRSquare* object, cRSquare* target, int /*slot*/)
{
    return m_Game->m_PlayScreen.ScriptMove(object, target);
}

void cRGameScriptHost::ScriptShoot(cRSquare* object, cRSquare* target, float strength, int /*slot*/)
{
    m_Game->m_PlayScreen.ScriptShoot(object, target, strength);
}

// --- the Glimmets' looks ----------------------------------------------------------------------

// The eyes close, or open, as the openness eases there.
void cRGameScriptHost::Sleep(cRSquare& object, bool closed)
{
    // Closing sets openness 0 and Shut(true); opening sets openness 1 and Shut(false). Both calls
    // are needed to keep the two settings in step.
    cRBallGlow& glow = object.m_Ball.m_Glow;
    glow.SetOpenness(closed ? 0.0f : 1.0f);
    glow.Shut(closed);
}

void cRGameScriptHost::LookAt(cRSquare& object, cRSquare* target)
{
    // The glow gets the address of the target ball's matrix, not a position. A null target becomes
    // a null matrix, which is the same call LookOff makes.
    object.m_Ball.m_Glow.LookAt(target ? &target->m_Ball.m_Matrix : nullptr);
}

void cRGameScriptHost::LookOff(cRSquare& object) { object.m_Ball.m_Glow.LookAt(nullptr); }
void cRGameScriptHost::LookCamera(cRSquare& object) { object.m_Ball.m_Glow.LookAt(&m_Game->m_Screen.m_Matrix); }
void cRGameScriptHost::Bulge(cRSquare& object) { object.m_Ball.m_Glow.Pop(); }
void cRGameScriptHost::Spin(cRSquare& object) { object.m_Ball.m_Glow.SetDizzy(1); }
// Happiness goes into the same openness that Sleep sets, so the later of the two calls decides it.
// Unlike Sleep, this leaves the Shut setting alone.
void cRGameScriptHost::Happy(cRSquare& object, float happiness) { object.m_Ball.m_Glow.SetOpenness(happiness); }
void cRGameScriptHost::Kill(cRSquare& object) { object.m_Ball.Kill(); }
void cRGameScriptHost::Birth(cRSquare& target, int kind) { target.m_Ball.BirthOfKind(kind); }
// The voice depends on both the square's Glimmet and the play screen's current character, and it
// goes through PlaySound so that PickSound still has its say.
void cRGameScriptHost::Eek(cRSquare& object) { PlaySound(RBallVoice(object.m_Glimmet, m_Game->m_PlayScreen.m_Character)); }

void cRGameScriptHost::PowerShoot(cRSquare& from, cRSquare& to, int orb) { m_Game->m_PowerStars.PowerShoot(from, to, orb); }

void cRGameScriptHost::ActivateOrb(cRSquare* from, cRSquare* other, int orb)
{
    m_Game->m_PowerStars.ActivateOrb(from, other, orb);
}

// Neither this nor EndPowerStars takes an orb, so a script can wait for or end the power stars
// only as a group.
bool cRGameScriptHost::PowerStarFlying() { return m_Game->m_PowerStars.AnyActive(); }
void cRGameScriptHost::EndPowerStars() { m_Game->m_PowerStars.KillAll(); }

void cRGameScriptHost::PlaySound(int effect)
{
    // PickSound turns the requested effect into the one to play. A negative result means silence,
    // while 0 is a real effect: 0 plays, -1 does not.
    const int picked = m_Game->PickSound(effect);
    if (picked >= 0)
        gSfx.Play(picked);
}

int32_t cRGameScriptHost::LevelCount() { return m_Game->m_LevelSet.LoadedLevelCount(); }
const char* cRGameScriptHost::SetStem() { return m_Game->m_PlayerManager.CurrentStem(); }
int32_t cRGameScriptHost::CurrentLevel() { return m_Game->m_Level.m_CurrentLevel; }

void cRGameScriptHost::StoreProgress()
{
    // The progress is stored under the current set's stem, the same one SetStem reports. This
    // comes before SaveConfig so that the save cannot run ahead of the update.
    m_Game->m_PlayerManager.m_ProgressTable.StoreCurrent(m_Game->m_PlayerManager.CurrentStem());
    SaveConfig();
}

void cRGameScriptHost::ReloadBrightness()
{
    // The reload is an optional callback. When none is linked, the request is quietly dropped.
    if (m_Game->m_PlayerManager.m_Links.m_RequestBrightnessReload)
        m_Game->m_PlayerManager.m_Links.m_RequestBrightnessReload();
}

// Ground pictures are the player's own files: the disk is asked, never the archive.
bool cRGameScriptHost::FileExists(const char* path) { return RShellFileExists(path, true); }

// The text goes before the caption here, the reverse of this method's own order. Both are plain
// strings, so the compiler would not notice a swap.
void cRGameScriptHost::ErrorBox(const char* caption, const char* text) { WinMessageBox(nullptr, text, caption, WINBOX_ERROR); }

cRSpeech* cRGameScriptHost::Speech() { return &m_Game->m_Speech; }
