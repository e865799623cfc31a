// Hints and the playback of a stored solution. For now no hint shows and a playback, once
// asked for, ends at once.

#include "play/RPlayScreen.h"

void cRPlayScreen::ProcessHint() {}

void cRPlayScreen::StopHint()
{
    m_Playback.m_HintHover = 0;
    m_Playback.m_HintFlashes = 1;
    m_Playback.m_HintValue = 1.0f;
}

void cRPlayScreen::ProcessDemoStart()
{
    m_Playback.m_On = 0;
    m_Playback.m_WatchRequest = 0;
    m_PlayState = RPLAY_INPUT;
}

void cRPlayScreen::ProcessDemoStep() { InputStep(); }
