#include "frontend/RFrontEnd.h"

#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RSound.h"

namespace
{
    // The four scene nodes: the curb ring first.
    template <typename F> void ForSceneNodes(cRTitleScene& scene, F f)
    {
        f(scene.m_Arena);
        f(scene.m_Domes[0]);
        f(scene.m_Domes[1]);
        f(scene.m_FloorRing);
    }
}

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
    m_CurbFade = 0.0f;
}

void cRMainMenu::BeginLeave()
{
    if (m_ExitCode)
        *m_ExitCode = 1;
}

void cRTitleScene::Start()
{
    if (m_Running || !m_Links.m_Screen)
        return;
    cRScreen& screen = *m_Links.m_Screen;
    screen.m_CameraControl.StartOrbit({0.0f, 0.0f, 0.0f});
    ForSceneNodes(*this, [&](cRBodMatrix& node) {
        if (!(node.m_Flags & RBOD_LINKED))
            m_Links.m_List->Add(&node);
        else
            RShellError("List ADD");
    });
    screen.m_Matrix.SetIdentity();
    screen.m_Matrix.m[12] = 0.0f;
    screen.m_Matrix.m[13] = 2.9f;
    screen.m_Matrix.m[14] = 12.0f;
    screen.m_Matrix.LookAt({0.2f, 2.0f, 0.0f});
    screen.m_Camera.SetFieldOfView(38.55f);
    const int mode = RShellRandomInt(4) + 1;
    SetMode(mode);
    RequestMode(mode);
    m_Running = 1;
    screen.m_CameraControl.Process();
}

void cRTitleScene::Stop()
{
    if (!m_Running || !m_Links.m_List)
        return;
    ForSceneNodes(*this, [&](cRBodMatrix& node) {
        if (node.m_Flags & RBOD_LINKED)
            m_Links.m_List->Remove(&node);
    });
    m_Running = 0;
}

void cRTitleScene::Process()
{
    const bool curbs = m_Links.m_OptionCopy && (*m_Links.m_OptionCopy & ROPTION_CURBS);
    m_CurbFade += curbs ? 1.0f / 60.0f : -1.0f / 60.0f;
    m_CurbFade = m_CurbFade < 0.0f ? 0.0f : (m_CurbFade > 1.0f ? 1.0f : m_CurbFade);
    if (m_CurbFade > 0.0f)
        m_Arena.m_Flags |= RBOD_ACTIVE;
    else
        m_Arena.m_Flags &= ~RBOD_ACTIVE;
}

void ApplySoundAndDisplayOptions(uint32_t* optionCopy)
{
    gSound.SetSampleVolume(gConfig.m_SoundVolume);
    gSound.SetMusicVolume(gConfig.m_MusicVolume);
    *optionCopy = gConfig.m_Options;
}
