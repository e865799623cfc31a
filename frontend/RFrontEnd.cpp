#include "frontend/RFrontEnd.h"

#include "game/Config.h"
#include "shell/RSound.h"

void cRTitleScene::Clear()
{
    m_Running = 0;
    m_Mode = 0;
    m_RequestedMode = 0;
    m_Pause = 0;
    m_Rise = 0.0f;
    m_Shown = 0;
    m_SpinOn = 0;
    m_SpinAngle = 0.0f;
    m_SpinStep = 0.0f;
}

void ApplySoundAndDisplayOptions(uint32_t* optionCopy)
{
    gSound.SetSampleVolume(gConfig.m_SoundVolume);
    gSound.SetMusicVolume(gConfig.m_MusicVolume);
    *optionCopy = gConfig.m_Options;
}
