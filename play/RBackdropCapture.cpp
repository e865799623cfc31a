// The capture of the level's backdrop. For now no picture is taken: the capture's first
// state drops the requests and returns to the play state it interrupted.

#include "play/RPlayScreen.h"

void cRPlayScreen::ProcessBackdropPrepare() {}
void cRPlayScreen::ProcessBackdropCamera() {}
void cRPlayScreen::ProcessBackdropGrab() {}
void cRPlayScreen::ProcessBackdropRestore() {}
void cRPlayScreen::ProcessBackdropCount() {}
void cRPlayScreen::ProcessBackdropEnd() {}

void cRPlayScreen::ProcessBackdropBegin()
{
    m_BackdropRequests = 0;
    m_PlayState = m_SavedPlayState;
}
