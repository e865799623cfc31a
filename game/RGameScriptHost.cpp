// The level scripts' view of the game: the play screen, the letterbox, the borders, the
// loaded set, the player's progress and the error box.

#include "game/RGame.h"
#include "game/RGameHosts.h"
#include "game/RMainLoop.h"
#include "platform/win/Win.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RSfx.h"

cRLevel* cRGameScriptHost::Level() { return &m_Game->m_Level; }
bool cRGameScriptHost::BoardBuilt() { return m_Game->m_PlayScreen.IsBoardBuilt(); }
int32_t cRGameScriptHost::PlayState() { return m_Game->m_PlayScreen.m_PlayState; }
void cRGameScriptHost::SetPlayState(int32_t state) { m_Game->m_PlayScreen.m_PlayState = state; }
void cRGameScriptHost::StartLetterbox() { m_Game->m_Overlay[0].StartLetterbox(); }
void cRGameScriptHost::StopLetterbox() { m_Game->m_Overlay[0].StopLetterbox(); }
float cRGameScriptHost::LetterboxFade() { return m_Game->m_Overlay[0].m_Letterbox; }
cRBorderManager* cRGameScriptHost::Borders() { return &m_Game->m_BorderManager; }

bool cRGameScriptHost::SpeechEndPressed()
{
    const uint8_t key = RShellGetKey(false);
    return (m_Game->m_MousePoll[0].m_State.m_Pressed & RPAD_MOUSE_LEFT) || key == ' ' || key == RKEY_RETURN;
}

bool cRGameScriptHost::ScriptMove(cRSquare* object, cRSquare* target, int /*slot*/)
{
    return m_Game->m_PlayScreen.ScriptMove(object, target);
}

void cRGameScriptHost::ScriptShoot(cRSquare* object, cRSquare* target, float strength, int /*slot*/)
{
    m_Game->m_PlayScreen.ScriptShoot(object, target, strength);
}

void cRGameScriptHost::Sleep(cRSquare& object, bool closed) { object.m_Ball.m_Glow.m_Closed = closed ? 1 : 0; }

// The power stars' flight comes with the stars themselves; until then the orb lands at once.
void cRGameScriptHost::PowerShoot(cRSquare& /*from*/, cRSquare& /*to*/, int orb) { m_Game->m_ScriptEngine.GivePowerOrb(orb); }

void cRGameScriptHost::PlaySound(int effect)
{
    const int picked = m_Game->PickSound(effect);
    if (picked >= 0)
        gSfx.Play(picked);
}

int32_t cRGameScriptHost::LevelCount() { return m_Game->m_LevelSet.LoadedLevelCount(); }
const char* cRGameScriptHost::SetStem() { return m_Game->m_PlayerManager.CurrentStem(); }
int32_t cRGameScriptHost::CurrentLevel() { return m_Game->m_Level.m_CurrentLevel; }

void cRGameScriptHost::StoreProgress()
{
    m_Game->m_PlayerManager.m_ProgressTable.StoreCurrent(m_Game->m_PlayerManager.CurrentStem());
    SaveConfig();
}

void cRGameScriptHost::ReloadBrightness()
{
    if (m_Game->m_PlayerManager.m_Links.m_RequestBrightnessReload)
        m_Game->m_PlayerManager.m_Links.m_RequestBrightnessReload();
}

bool cRGameScriptHost::FileExists(const char* path) { return RShellFileExists(path, false); }

void cRGameScriptHost::ErrorBox(const char* caption, const char* text) { WinMessageBox(nullptr, text, caption, WINBOX_ERROR); }

cRSpeech* cRGameScriptHost::Speech() { return &m_Game->m_Speech; }
