// The level thumbnail capture: three ticks a picture (load, render, grab), two pictures a
// level, each set saved once after its last level.

#include "gdx/RThumbnail.h"

#include "gdx/G0.h"
#include "shell/Config.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RTga.h"

#include <cstring>

#define RTHUMBNAIL_SCREEN_STATE 51

void cRThumbnail::Start(cRThumbnailHost* host, int first, int last)
{
    m_Host = host;
    host->HideTitleScene();
    m_FirstSet = first;
    m_LastSet = last < 0 ? first : last;
    m_CurrentSet = first;
    host->LoadSet(first);
    m_State = RTHUMBNAIL_FIRST_TICK;
    // The screen state and the blur setting are read before they are changed, since Finish and the
    // last tick put these values back.
    m_SavedScreenState = host->ScreenState();
    host->SetScreenState(RTHUMBNAIL_SCREEN_STATE);
    m_SavedMotionBlur = gConfig.m_MotionBlur;
    host->ResetLevel();
    host->SetCurrentLevel(0);
    GDX.SetMotionBlur(true, RTHUMBNAIL_BLUR_OWNER);
    GDX.m_SmallRenderTexture = 1;
    GDX.ReleaseRenderTargets();
    host->SetCaptureLook(true);
    host->ShowPointer(false);
    m_Pass = 0;
    m_Retries = 0;
    GDX.m_SuppressPresent = 1;
    host->PushModal();
}

void cRThumbnail::Process()
{
    if (!m_Host)
        return;
    cRThumbnailHost& host = *m_Host;
    switch (m_State)
    {
    case RTHUMBNAIL_FIRST_TICK:
        m_State = RTHUMBNAIL_LOAD;
        break;
    case RTHUMBNAIL_LOAD:
        host.SetPicturePass(m_Pass);
        host.LoadLevelForPicture();
        m_State = RTHUMBNAIL_WAIT;
        break;
    case RTHUMBNAIL_WAIT:
        // One frame is rendered with this level and camera.
        m_State = RTHUMBNAIL_GRAB;
        break;
    case RTHUMBNAIL_GRAB:
        // The counter rises only on a failed grab. Failures one to three go back for another
        // frame; the fourth makes it 4 and the capture moves on, so a picture gets four grabs at
        // most.
        if (!Grab() && ++m_Retries <= RTHUMBNAIL_RETRIES)
        {
            // Another frame for this picture.
            m_State = RTHUMBNAIL_WAIT;
            break;
        }
        m_Retries = 0;
        // Runs after either pass, also when the grabs failed, and before the next level or set is
        // loaded over the grid.
        host.StoreLevel();
        if (m_Pass == 0)
        {
            m_Pass = 1;
            m_State = RTHUMBNAIL_LOAD;
        }
        else if (host.CurrentLevel() >= host.LoadedLevelCount() - 1)
        {
            host.SaveSet();
            m_Pass = 0;
            if (m_CurrentSet < m_LastSet)
            {
                host.LoadSet(++m_CurrentSet);
                host.SetCurrentLevel(0);
                m_State = RTHUMBNAIL_LOAD;
            }
            else
                Finish();
        }
        else
        {
            m_Pass = 0;
            host.SetCurrentLevel(host.CurrentLevel() + 1);
            m_State = RTHUMBNAIL_LOAD;
        }
        break;
    // Reached one tick after Finish, so the render targets are released with the small-texture
    // flag already back at 0. IsRunning stays true until this step is done.
    case RTHUMBNAIL_FINISHING:
        GDX.ReleaseRenderTargets();
        GDX.m_SuppressPresent = 0;
        host.SetScreenState(m_SavedScreenState);
        m_State = RTHUMBNAIL_IDLE;
        break;
    default:
        break;
    }
}

// A frame that could not be grabbed, or shows nothing where the level stands, leaves the
// level's picture as it was.
bool cRThumbnail::Grab()
{
    cRThumbnailHost& host = *m_Host;
    cRTga* frame = host.GrabFrame();
    if (!frame)
        return false;
    cRTga* made = reinterpret_cast<cRTga*>(m_Made);
    RShellInitTga(made, RTHUMBNAIL_SIDE, RTHUMBNAIL_SIDE);
    RShellMakeThumbnail(made, frame);
    // Freed as soon as the thumbnail exists, so the return below has nothing left to release.
    RShellFree(frame);
    bool shown = false;
    const uint8_t* pixels = made->Pixels();
    // Looks at the alpha byte of each pixel and stops at the first that is not 0.
    for (int i = 0; i < RTHUMBNAIL_SIDE * RTHUMBNAIL_SIDE && !shown; i++)
        shown = pixels[i * 4 + 3] != 0;
    if (!shown)
        return false;
    // The size is the 18-byte header plus 64 × 64 × 4 pixel bytes, 16,402 in all, and the level's
    // picture must have room for it.
    memcpy(host.LevelPicture(m_Pass), m_Made, sizeof m_Made);
    if (m_Pass == 1)
        host.MaskSecondPicture();
    return true;
}

void cRThumbnail::Finish()
{
    cRThumbnailHost& host = *m_Host;
    GDX.SetMotionBlur(false, RTHUMBNAIL_BLUR_OWNER);
    m_State = RTHUMBNAIL_FINISHING;
    host.ShowTitleScene();
    host.SetCaptureLook(false);
    gConfig.m_MotionBlur = m_SavedMotionBlur;
    // The option bit is kept in step with the restored setting.
    if (m_SavedMotionBlur)
        gConfig.m_Options |= ROPTION_MOTIONBLUR;
    else
        gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
    gConfig.m_MotionBlurOpacity = 1;
    GDX.m_SmallRenderTexture = 0;
    host.ShowPointer(true);
    host.PopModal();
}
