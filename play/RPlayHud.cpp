// The play screen's head-up display. For now the least the play screen's tick needs: no
// borders are built, the Exit, Undo right-click and Options rules still run, and the
// result comment is empty.

#include "play/RPlayScreen.h"

void cRPlayScreen::BuildHud() {}
void cRPlayScreen::ReleaseHud() {}
void cRPlayScreen::HideHudButtons() {}
void cRPlayScreen::ShowHudButtons() {}
void cRPlayScreen::StartHud() {}
bool cRPlayScreen::ProcessHud() { return !m_HudSuspended && HandleExitAndOptions(); }
bool cRPlayScreen::PointerOverHud() { return false; }
void cRPlayScreen::FillActionsWork() {}
void cRPlayScreen::CloseIntroMessage() { m_IntroMessage = 0; }
bool cRPlayScreen::IntroMessageConfirmed() { return true; }
const char* cRPlayScreen::PickResultComment(int /*kind*/) { return ""; }
const char* cRPlayScreen::PickResultComment(const char* const* /*table*/) { return ""; }
