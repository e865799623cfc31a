// The editor's capture of its level's two ground pictures, six drawn ticks long.

#include "game/RGameThumbnail.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"

#include <algorithm>

namespace
{
    // The drawn frame shrunk into the level's picture; a frame that cannot be grabbed leaves
    // the picture as it was.
    void TakePicture(cRTga* picture)
    {
        cRTga* frame = GDX.GrabPicture();
        if (!frame)
            return;
        RShellMakeThumbnail(picture, frame);
        RShellFree(frame);
    }
}

void cRGameThumbnail::PlaceCamera(int width, int depth)
{
    const int n = std::max(width + 1, depth + 1);
    m_Matrix.SetIdentity();
    m_Matrix.m[12] = 0.0f;
    m_Matrix.m[13] = 0.5f * float(n) * RGAMETHUMB_HEIGHT;
    m_Matrix.m[14] = -0.01f;
    m_Matrix.LookAt(cRVector{0.0f, 1.0f, 0.0f});
    if (width % 2 == 0)
        m_Matrix.m[12] -= 0.5f;
    if (depth % 2 == 0)
        m_Matrix.m[14] -= 0.5f;
}

void cRGameThumbnail::Start()
{
    cRGame& game = *m_Game;
    game.m_Screen.SetState(SCREEN_GAME_THUMBNAIL);
    m_Timer = 0.0f;
    m_TimerStep = RGAMETHUMB_TIMER_STEP;
    m_SavedPose = game.m_Screen.m_Matrix;
    m_Step = RGAMETHUMB_FIRST_STEP;
    m_Running = 1;
    cREditor& editor = game.m_Editor;
    editor.m_RememberedBrush = editor.m_Brush;
    editor.m_Brush = -1;
    editor.ShowBrush();
    game.m_Screen.m_Area.m_Flags &= ~RBOD_ACTIVE;
    game.m_BorderManager.Freeze();
    editor.m_Capture = 1;
    // The pictures are grabbed from the render texture, which motion blur draws into.
    editor.m_RememberedMotionBlur = gConfig.m_MotionBlur;
    // Motion blur some other part holds on draws into it already.
    if (!editor.m_OwnMotionBlur && !GDX.m_MotionBlurLock)
        GDX.SetMotionBlur(true, RGAMETHUMB_BLUR_OWNER);
    GDX.m_SuppressPresent = 1;
}

void cRGameThumbnail::Process()
{
    if (!gPrintEnabled || !m_Running || !m_Game)
        return;
    cRGame& game = *m_Game;
    cRLevel& level = game.m_Level;
    cREditor& editor = game.m_Editor;
    PlaceCamera(level.m_Width, level.m_Depth);
    game.m_LevelHost.SetGameCameras(m_Matrix);

    if (m_Step == RGAMETHUMB_PICTURE_A)
    {
        TakePicture(level.m_Pictures[0]);
        editor.m_CellModelLook = 1;
        level.PlaceCellModels(1);
    }
    else if (m_Step == RGAMETHUMB_PICTURE_B)
    {
        TakePicture(level.m_Pictures[1]);
        level.MaskSecondImage();
        editor.m_CellModelLook = 0;
    }
    m_Step++;
    // The frame of this tick is drawn before another tick runs.
    gMainLoop.m_StopCatchingUp = true;
    m_Timer += m_TimerStep;
    if (m_Step != RGAMETHUMB_LAST_STEP)
        return;

    cRScreen& screen = game.m_Screen;
    game.m_BorderManager.PopModal();
    screen.SetState(SCREEN_EDITOR_RUN);
    game.m_Backdrop.m_State = (game.m_OptionCopy & ROPTION_BACKDROP) ? RBACKDROP_ON : RBACKDROP_OFF;
    if (!editor.m_OwnMotionBlur)
    {
        GDX.SetMotionBlur(false, RGAMETHUMB_BLUR_OWNER);
        if (editor.m_RememberedMotionBlur)
        {
            gConfig.m_MotionBlur = 1;
            gConfig.m_Options |= ROPTION_MOTIONBLUR;
        }
        gConfig.m_MotionBlurOpacity = 1;
    }
    screen.m_Pointer.Show(true, true);
    screen.m_Picking = true;
    m_Running = 0;
    editor.m_Brush = editor.m_RememberedBrush;
    editor.ShowBrush();
    game.m_LevelHost.SetGameCameras(m_SavedPose);
    level.ApplyGroundImages();
    level.ShowEmptyCellParts();
    level.m_OutlineNode.m_Flags |= RBOD_ACTIVE;
    game.m_RenderHoldOff = 1;
    GDX.m_SuppressPresent = 0;
    game.m_BorderManager.Unfreeze();
    editor.m_Capture = 0;
    editor.m_StateWord = REDITOR_STATE_CAPTURED;
}
