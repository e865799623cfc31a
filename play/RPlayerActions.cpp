// What the player does on the play screen while it waits for an action.

#include "play/RPlayScreen.h"

void cRPlayScreen::InputStep() {}
void cRPlayScreen::HandleSelection() {}
void cRPlayScreen::AutoSelectBall() {}
bool cRPlayScreen::IsSideFree(cRSquare& /*square*/, int /*side*/) { return false; }
bool cRPlayScreen::HasFreeSide(cRSquare& /*square*/) { return false; }
void cRPlayScreen::StartAction() {}
void cRPlayScreen::HandleTips() {}
bool cRPlayScreen::HandleExitAndOptions() { return false; }
void cRPlayScreen::HandleUndoAndRestart() {}
void cRPlayScreen::RestartAttempt() {}
