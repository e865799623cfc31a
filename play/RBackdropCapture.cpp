// The backdrop capture, play states 27 and 21 to 26: the scenery drawn from the level's
// camera into view 6, grabbed from the render texture and loaded into the backdrop's
// textures, while the player sees the last presented frame.

#include "play/RPlayScreen.h"

#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/font.h"
#include "play/RPlayWorld.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RPictureReaders.h"
#include "shell/RTga.h"

// Takes a picture of the level's scenery over several ticks and loads it into the backdrop
// textures. ProcessBackdropBegin suppresses presenting, swaps the views and runs the prepare step
// at once. After that each step sets m_PlayState to the next, and from the camera step on none
// moves ahead until gPrintEnabled is set. The restore and end steps put the views, borders,
// pointer and motion blur back from what m_Capture holds, so the steps have to run in order and to
// the end.
#define RBACKDROP_LEVELS_BRIGHTNESS 0.0f
#define RBACKDROP_LEVELS_CONTRAST 1.2f
#define RBACKDROP_LEVELS_NOISE 0.1f
#define RBACKDROP_LEVELS_CHANNELS 255

// Must be called before the play screen pushes a level of its own. With a depth of 1 noted here, a
// count of 2 makes ProcessBackdropRestore pop one, and a count of 1 makes it pop nothing.
void cRPlayScreen::NoteEntryModalDepth()
{
    m_Capture.m_EntryModalDepth = m_Game->m_BorderManager.m_Stack.m_LevelCount;
}

// The level's camera into the screen's camera and its view.
void cRPlayScreen::TakeLevelCamera()
{
    cRScreen& screen = *m_Screen;
    screen.m_Matrix = m_Level->m_Camera;
    screen.m_Camera.m_Matrix = m_Level->m_Camera;
    screen.m_Camera.m_View.SetRigidInverse(screen.m_Camera.m_Matrix);
}

void cRPlayScreen::ProcessBackdropBegin()
{
    GDX.m_SuppressPresent = 1;
    m_HudSuspended = 1;
    SwapViews(true);
    m_PlayState = RPLAY_BACKDROP_PREPARE;
    ProcessBackdropPrepare();
}

void cRPlayScreen::ProcessBackdropPrepare()
{
    cRPlayWorld& game = *m_Game;
    m_CaptureBusy = 1;
    m_Capture.m_SavedTerrainHidden = game.m_Earth.m_Hidden;
    game.m_Earth.SetHidden(false);
    m_PlayState = RPLAY_BACKDROP_CAMERA;
    game.m_BorderManager.Freeze();
    m_Capture.m_SavedMotionBlur = gConfig.m_MotionBlur;
    // Another owner's motion blur refuses the switch; the capture goes on with the frames
    // that owner draws, and its settings stay that owner's.
    m_Capture.m_OwnsMotionBlur = GDX.m_MotionBlurLock == 0;
    // The lock is read just before this call, so it tells of an owner from before the capture.
    GDX.SetMotionBlur(true, RBACKDROP_CAPTURE_OWNER);
    m_Screen->m_Pointer.Show(false, true);
    TakeLevelCamera();
}

void cRPlayScreen::ProcessBackdropCamera()
{
    m_Screen->m_Pointer.Show(false, true);
    // Taken again on every tick spent waiting, so the picture follows a level camera that still
    // moves.
    TakeLevelCamera();
    if (gPrintEnabled)
        m_PlayState = RPLAY_BACKDROP_GRAB;
}

void cRPlayScreen::ProcessBackdropGrab()
{
    if (!gPrintEnabled)
        return;
    cRPlayWorld& game = *m_Game;
    // The file has to be written first: both the rendered texture and the artistic picture are
    // made from it.
    GDX.GrabBackBuffer(RBACKDROP_CAPTURE_FILE);
    if (cRTexture* rendered = game.m_FixedTextures.m_RenderedBackdrop)
        GDX.LoadTexture(rendered->m_Index, RBACKDROP_CAPTURE_FILE, true);
    if (game.m_OptionCopy & ROPTION_BACKDROPARTISTIC)
        MakeArtisticBackdrop();
    else
        m_Capture.m_Kind = RBACKDROP_KIND_RENDERED;
    m_PlayState = RPLAY_BACKDROP_RESTORE;
    GDX.ReleaseRenderTargets();
}

void cRPlayScreen::ProcessBackdropRestore()
{
    if (!gPrintEnabled)
        return;
    cRPlayWorld& game = *m_Game;
    game.m_Earth.SetHidden(!(game.m_OptionCopy & ROPTION_BACKDROP3D));
    // Only a level the play screen itself pushed is taken back: the level below belongs to
    // the screen the level came from (the level choice, the editor, the demo).
    cRBorderManager& borders = game.m_BorderManager;
    if (borders.m_Stack.m_LevelCount > m_Capture.m_EntryModalDepth)
        borders.PopModal();
    borders.Unfreeze();
    m_Screen->m_Pointer.Show(true, true);
    // Presenting stays suppressed until ProcessBackdropEnd, so the change back is not seen.
    SwapViews(false);
    m_PlayState = RPLAY_BACKDROP_COUNT;
}

void cRPlayScreen::ProcessBackdropCount()
{
    if (!gPrintEnabled)
        return;
    if (m_BackdropRequests > 0)
        m_BackdropRequests--;
    m_PlayState = RPLAY_BACKDROP_END;
}

void cRPlayScreen::ProcessBackdropEnd()
{
    if (!gPrintEnabled)
        return;
    cRPlayWorld& game = *m_Game;
    if (m_Capture.m_OwnsMotionBlur)
    {
        GDX.SetMotionBlur(false, RBACKDROP_CAPTURE_OWNER);
        // The option bit and m_MotionBlur say the same thing and have to change together, both on
        // or both off.
        if (m_Capture.m_SavedMotionBlur)
        {
            gConfig.m_Options |= ROPTION_MOTIONBLUR;
            gConfig.m_MotionBlur = 1;
            gConfig.m_MotionBlurOpacity = 1;
            GDX.ReleaseRenderTargets();
        }
        else
        {
            gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
            gConfig.m_MotionBlur = 0;
            gConfig.m_MotionBlurOpacity = 1;
        }
        m_Capture.m_OwnsMotionBlur = 0;
    }
    m_PlayState = m_SavedPlayState;
    GDX.m_SuppressPresent = 0;
    m_HudSuspended = 0;
    m_CaptureBusy = 0;
    m_BackdropRequests = 0;
    // Marked as spoken even when there is no title, so later captures stay silent too.
    if (!m_TitleSpoken)
    {
        m_TitleSpoken = 1;
        if (m_Hud.m_Title)
            game.m_Speech.Say(m_Hud.m_Title->m_Text);
    }
}

void cRPlayScreen::SwapViews(bool on)
{
    cRPlayWorld& game = *m_Game;
    cRBackdropCapture& capture = m_Capture;
    // A second call in the same direction must do nothing. It would save the swapped views over
    // the real ones, and the toggles below would undo themselves.
    if (on == (capture.m_ViewsSwapped != 0))
        return;
    capture.m_ViewsSwapped = on ? 1 : 0;
    if (on)
    {
        for (int k = 0; k < RBACKDROP_VIEWS; k++)
        {
            capture.m_SavedViews[k] = game.m_Views[k];
            game.m_Views[k].m_Flags &= ~RVIEW_ACTIVE;
        }
        // The scenery is drawn by view 6 with view 1's camera and placement.
        game.m_Views[6] = capture.m_SavedViews[1];
        // The copy takes view 1's flags, which may be inactive, so the active bit is set again.
        game.m_Views[6].m_Flags |= RVIEW_ACTIVE;
        game.m_Views[6].m_SpriteLayer = 6;
        game.m_Views[3].m_Flags |= RVIEW_ACTIVE;
        game.m_Views[2].m_Flags |= RVIEW_ACTIVE;
    }
    else
        for (int k = 0; k < RBACKDROP_VIEWS; k++)
            game.m_Views[k] = capture.m_SavedViews[k];
    cREarth& earth = game.m_Earth;
    // The same toggle serves both ways, so no copy of the flags is kept. It holds as long as these
    // bits are not changed while the views are swapped.
    for (cRBod* node : {static_cast<cRBod*>(&earth), static_cast<cRBod*>(&earth.m_FirstHalfNode),
                        static_cast<cRBod*>(&earth.m_SecondHalfNode)})
        node->m_Flags ^= RBACKDROP_VIEW_SWAP;
    for (cRSceneryItem& item : game.m_Scenery.m_Items)
        item.m_Flags ^= RBACKDROP_VIEW_SWAP;
}

void cRPlayScreen::MakeArtisticBackdrop()
{
    cRTga* picture = RShellLoadBmp(RBACKDROP_CAPTURE_FILE);
    // m_Kind then keeps its earlier value, as it is set only at the end.
    if (!picture)
        return;
    RShellEmbossImage(picture);
    RShellImageLevels(picture, RBACKDROP_LEVELS_BRIGHTNESS, RBACKDROP_LEVELS_CONTRAST, RBACKDROP_LEVELS_NOISE,
                      RBACKDROP_LEVELS_CHANNELS);
    RShellSaveFile(RBACKDROP_ARTISTIC_FILE, picture, picture->Size(), false, false);
    RShellFree(picture);
    if (cRTexture* artistic = m_Game->m_FixedTextures.m_ArtisticBackdrop)
        GDX.LoadTexture(artistic->m_Index, RBACKDROP_ARTISTIC_FILE, true);
    m_Capture.m_Kind = RBACKDROP_KIND_ARTISTIC;
}
