// The play screen's head-up display. For now the least the play screen's tick needs: no
// borders are built, the Exit, Undo right-click and Options rules still run, and the
// result comment is empty.

#include "play/RPlayScreen.h"

void cRPlayScreen::BuildHud() {}
void cRPlayScreen::ReleaseHud() {}
void cRPlayScreen::HideHudButtons() {}
void cRPlayScreen::ShowHudButtons() {}
void cRPlayScreen::FitTitle(float /*scale*/) {}
void cRPlayScreen::SetSolutionToolTip() {}
void cRPlayScreen::BuildLevelMessages() {}
void cRPlayScreen::SetTitleToolTip() {}
bool cRPlayScreen::IsAtStart() const
{
    const cRUndoPosition& ring = m_UndoRing.m_Position;
    return !ring.m_FirstAction || ring.m_Count <= ring.m_CountAtFirst;
}
void cRPlayScreen::HoldHudThroughFade() {}
bool cRPlayScreen::ProcessHud() { return !m_HudSuspended && HandleExitAndOptions(); }
bool cRPlayScreen::PointerOverHudButton() const { return false; }
void cRPlayScreen::FillActionsWork() {}
void cRPlayScreen::CloseIntroMessage() { m_Hud.m_IntroUp = 0; }
bool cRPlayScreen::IntroMessageConfirmed() { return true; }
void cRPlayScreen::RestoreSolutionPicture() {}
const char* cRPlayScreen::PickResultComment(int /*kind*/) { return ""; }
const char* cRPlayScreen::PickResultComment(const char* const* /*table*/) { return ""; }
