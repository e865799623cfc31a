// The level end: recording and grading a completed level, taking it down and choosing what
// follows. For now taking the level down only returns the play screen to state 0, and the
// end's states wait.

#include "play/RPlayScreen.h"

void cRPlayScreen::LeaveLevel() { m_PlayState = 0; }
void cRPlayScreen::DismantleLevel() {}
void cRPlayScreen::ProcessLeave() {}
void cRPlayScreen::ProcessNext() {}
void cRPlayScreen::ProcessSolved() {}
void cRPlayScreen::ProcessResult() {}
void cRPlayScreen::ProcessTutorialDone() {}
