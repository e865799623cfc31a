/*
 * Lets the player fly the level's camera with keys, mouse and wheel, then keep the view or go
 * back. StartCameraPlacement puts up a modal and the play HUD and calls Begin, which copies
 * m_SecondCamera into m_Working and m_Entry. While m_Mode is set, Process takes a snapshot of the
 * input and Step turns it into motion of m_Working, which goes to the level host. ENTER or ESCAPE
 * leads to Leave, which gives the level m_Working or m_Entry and takes the setup down. Matrix rows
 * 0 to 2 are the camera's axes, elements 12 to 14 its place.
 */
#include "editor/REditorView.h"

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "editor/REditor.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "level/level.h"
#include "platform/input/Input.h"
#include "play/RPlayWorld.h"
#include "shell/RInput.h"

#define REDITOR_VIEW_SOUND 1
#define REDITOR_VIEW_FRAME_ALPHA 0.3f
#define REDITOR_VIEW_POINTER_ALPHA 0.1f
#define REDITOR_VIEW_MOVE 0.01f
#define REDITOR_VIEW_TURN 0.001f
#define REDITOR_VIEW_WHEEL 0.6f
#define REDITOR_VIEW_DAMPING 0.95f
#define REDITOR_VIEW_DRAG_TURN 0.00349f   // radians per pixel
#define REDITOR_VIEW_PAN 0.002f
#define REDITOR_VIEW_FINE_MOVE 0.03f
#define REDITOR_VIEW_FINE_TURN 0.2f
#define REDITOR_VIEW_FINE_DAMPING 0.98f
#define REDITOR_VIEW_KEY_SPACE 32
#define REDITOR_VIEW_HELP_STYLE 3
#define REDITOR_VIEW_HELP                                                                                       \
    "S,Z,X,C or hold mlb - Move>Left,Right,Up,Down or>        hold mouse middle button - Rotate>A,D - Spin "    \
    "Camera>CTRL,ALT or mouse wheel - Zoom>SPACE - Reset>+ SHIFT - fine control>ENTER - Save Camera Position " \
    "and quit>ESCAPE - Quit no Save"

namespace
{
    cRVector Row(const cRMatrix& m, int row) { return {m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]}; }

    void AddScaled(float* v, const cRVector& axis, float s)
    {
        v[0] += axis.x * s;
        v[1] += axis.y * s;
        v[2] += axis.z * s;
    }

    // A turn of the camera about an axis through the world origin: its axes and its place.
    void TurnAbout(cRMatrix& camera, const cRVector& axis, float angle)
    {
        if (angle == 0.0f)
            return;
        cRQuaternion turn;
        turn.SetFromAxisAngle(cRQuaternion{axis.x, axis.y, axis.z, angle});
        cRMatrix rotation;
        rotation.SetFromQuaternion(turn);
        camera.Multiply(rotation);
    }

    // Turns about the world's vertical, not the camera's own up, so sideways turns do not tilt the
    // horizon. The place swings round the origin with it.
    void TurnAboutVertical(cRMatrix& camera, float angle)
    {
        if (angle == 0.0f)
            return;
        cRMatrix rotation;
        rotation.SetIdentity();
        rotation.RotateY(angle);
        rotation.Orthonormalise();
        camera.Multiply(rotation);
    }

    float Distance(const cRMatrix& camera) { return cRVector{camera.m[12], camera.m[13], camera.m[14]}.Length(); }
}

// Queues the frame for one drawing, so Step and ProcessMessageEdit each call it on every run.
void cREditorView::DrawFrame(int32_t flags2)
{
    if (!gPrintEnabled)
        return;
    const int slot = (flags2 & (RLEVELFILE_HAS_SCRIPTS | RLEVEL_FLAG2_CUT_SCENE)) ? REDITOR_VIEW_SCRIPT_FRAME_SLOT
                                                                                  : REDITOR_VIEW_FRAME_SLOT;
    const cRColour white(1.0f, 1.0f, 1.0f, REDITOR_VIEW_FRAME_ALPHA);
    cRFont::QueueSprite(slot, 0.0f, 0.0f, RSHELL_SCREEN_WIDTH, RSHELL_SCREEN_HEIGHT, RBORDER_LAYER, white, 0.0f, 0.0f,
                        1.0f, 1.0f, RSPRITE_DEFAULT_BLEND, 0.0f, 0);
}

void cREditor::StartCameraPlacement()
{
    cRPlayWorld& game = *gPlayWorld;
    game.m_BorderManager.PushModal();
    BuildPlayHud();
    m_Level->SetCamera(game.m_Screen.m_Matrix);
    PlaySound(REDITOR_VIEW_SOUND);
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
    SetPainting(false);
    m_View.Begin();
}

void cREditorView::Begin()
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    cREditor& editor = *m_Editor;
    m_Working = m_SecondCamera;
    m_Mode = 1;
    m_Velocity[0] = m_Velocity[1] = m_Velocity[2] = 0.0f;
    m_Pitch = m_Yaw = m_Spin = 0.0f;
    // No message has index -1, so none of the used numbered ones is left out.
    editor.ShowMessagePreviews(-1);
    editor.m_ViewHelp = borders.NewBorder(&editor.m_ViewHelp);
    editor.m_ViewHelp->InitText(RBORDER_LIT, 0, REDITOR_VIEW_HELP, REDITOR_VIEW_HELP_STYLE, 180.0f, 10.0f,
                                RBORDER_ALIGN_NONE, 0.0f);
    editor.m_ViewHelp->m_FrameColour = editor.m_ButtonColours[0];
    m_Entry = m_Working;
    m_Speed = 1.0f;
    m_Step = 1.0f / 60.0f;
    m_Input = {};
}

void cREditorView::ReadInput()
{
    const cRMouseState& mouse = gPlayWorld->m_MousePoll[0].m_State;
    cREditorViewInput& in = m_Input;
    in.m_Shift = (mouse.m_Held & RPAD_KEY_SHIFT) != 0;
    in.m_ShiftChanged = ((mouse.m_Pressed | mouse.m_Released) & RPAD_KEY_SHIFT) != 0;
    in.m_Ctrl = (mouse.m_Held & RPAD_KEY_CTRL) != 0;
    in.m_Alt = (mouse.m_Held & RPAD_KEY_ALT) != 0;
    in.m_Z = RShellKeyDown(INPUT_KEY_Z);
    in.m_C = RShellKeyDown(INPUT_KEY_C);
    in.m_S = RShellKeyDown(INPUT_KEY_S);
    in.m_X = RShellKeyDown(INPUT_KEY_X);
    in.m_Up = RShellKeyDown(INPUT_KEY_UP);
    in.m_Down = RShellKeyDown(INPUT_KEY_DOWN);
    in.m_Left = RShellKeyDown(INPUT_KEY_LEFT);
    in.m_Right = RShellKeyDown(INPUT_KEY_RIGHT);
    in.m_A = RShellKeyDown(INPUT_KEY_A);
    in.m_D = RShellKeyDown(INPUT_KEY_D);
    in.m_MiddlePressed = (mouse.m_Pressed & RMOUSE_MIDDLE) != 0;
    in.m_MiddleHeld = (mouse.m_Held & RMOUSE_MIDDLE) != 0;
    in.m_LeftPressed = (mouse.m_Pressed & RMOUSE_LEFT) != 0;
    in.m_LeftHeld = (mouse.m_Held & RMOUSE_LEFT) != 0;
    in.m_Wheel = mouse.m_Wheel;
    in.m_PointerX = gPlayWorld->m_Screen.m_Pointer.m_X;
    in.m_PointerY = gPlayWorld->m_Screen.m_Pointer.m_Y;
    in.m_Key = RShellGetKey(false);
}

void cREditorView::Process()
{
    if (!m_Mode)
        return;
    ReadInput();
    Step();
}

void cREditorView::Step()
{
    cRPlayWorld& game = *gPlayWorld;
    cREditor& editor = *m_Editor;
    const cREditorViewInput& in = m_Input;

    game.m_Screen.m_Pointer.m_AlphaTarget = REDITOR_VIEW_POINTER_ALPHA;
    DrawFrame(editor.m_Level->m_Flags2);

    float move = 1.0f, turn = 1.0f, damping = 1.0f;
    if (in.m_Shift)
    {
        move = REDITOR_VIEW_FINE_MOVE;
        turn = REDITOR_VIEW_FINE_TURN;
        damping = REDITOR_VIEW_FINE_DAMPING;
        m_Speed = 0.0f;
    }
    auto startDrag = [this, &in]() {
        m_DragCamera = m_Working;
        m_DragX = in.m_PointerX;
        m_DragY = in.m_PointerY;
    };
    // An open drag is measured from its start, so changing the scale midway would rescale all of
    // it: a turn of 100 pixels would drop from 0.349 to 0.07 radians at once. Starting the drag
    // afresh keeps what has been turned so far.
    if (in.m_ShiftChanged)
        startDrag();

    const cRVector right = Row(m_Working, 0), up = Row(m_Working, 1), forward = Row(m_Working, 2);
    if (in.m_Ctrl)
        AddScaled(m_Velocity, forward, REDITOR_VIEW_MOVE * move);
    if (in.m_Alt)
        AddScaled(m_Velocity, forward, -REDITOR_VIEW_MOVE * move);
    // With a wheel value of 1 at distance 50 the push is 0.01 * 1 * 0.6 * 50 = 0.3; with SHIFT it
    // is 0.009.
    if (in.m_Wheel != 0.0f)
    {
        // Faster far out.
        const float zoom = REDITOR_VIEW_MOVE * in.m_Wheel * REDITOR_VIEW_WHEEL * Distance(m_Working) * move;
        AddScaled(m_Velocity, forward, zoom);
    }
    if (in.m_Z)
        AddScaled(m_Velocity, right, -REDITOR_VIEW_MOVE * move);
    if (in.m_C)
        AddScaled(m_Velocity, right, REDITOR_VIEW_MOVE * move);
    if (in.m_S)
        AddScaled(m_Velocity, up, -REDITOR_VIEW_MOVE * move);
    if (in.m_X)
        AddScaled(m_Velocity, up, REDITOR_VIEW_MOVE * move);

    // These add to turning rates, not angles, so a tap goes on turning the view until the damping
    // below wears it down.
    if (in.m_Down)
        m_Pitch -= REDITOR_VIEW_TURN * turn;
    if (in.m_Up)
        m_Pitch += REDITOR_VIEW_TURN * turn;
    if (in.m_Left)
        m_Yaw -= REDITOR_VIEW_TURN * turn;
    if (in.m_Right)
        m_Yaw += REDITOR_VIEW_TURN * turn;
    if (in.m_A)
        m_Spin += REDITOR_VIEW_TURN * turn;
    if (in.m_D)
        m_Spin -= REDITOR_VIEW_TURN * turn;

    auto stop = [this]() {
        m_Velocity[0] = m_Velocity[1] = m_Velocity[2] = 0.0f;
        m_Pitch = m_Yaw = m_Spin = 0.0f;
    };
    if (in.m_MiddlePressed)
    {
        startDrag();
        stop();
    }
    else if (in.m_MiddleHeld)
    {
        // Each tick starts again from the camera at the press and applies the whole pointer
        // offset, so errors do not add up and bringing the pointer back brings the view back. At
        // 0.00349 radians a pixel, 100 pixels turn about 20 degrees.
        m_Working = m_DragCamera;
        TurnAbout(m_Working, Row(m_DragCamera, 0), (in.m_PointerY - m_DragY) * REDITOR_VIEW_DRAG_TURN * turn);
        TurnAboutVertical(m_Working, (in.m_PointerX - m_DragX) * REDITOR_VIEW_DRAG_TURN * turn);
    }
    // With both buttons held the pan wins, since it too starts from m_DragCamera and so discards
    // the turn made just above.
    if (in.m_LeftPressed)
    {
        startDrag();
        stop();
    }
    else if (in.m_LeftHeld)
    {
        // A pan that grows with the distance from the middle of the level.
        m_Working = m_DragCamera;
        // At distance 50 a pixel moves the camera by 50 * 0.002 = 0.1.
        const float scale = Distance(m_DragCamera) * turn * REDITOR_VIEW_PAN;
        float* t = &m_Working.m[12];
        AddScaled(t, Row(m_DragCamera, 0), -(m_DragX - in.m_PointerX) * scale);
        AddScaled(t, Row(m_DragCamera, 1), -(m_DragY - in.m_PointerY) * scale);
    }
    if (in.m_Key == REDITOR_VIEW_KEY_SPACE)
    {
        // The reset view is written to the level's own camera and read back from there; Leave
        // later overwrites it with the view kept or the entry view.
        editor.m_Level->ResetCamera();
        m_Working = editor.m_Level->m_Camera;
        stop();
        m_Speed = 0.0f;
    }

    // Damping sets the top speed too: with CTRL held, the velocity settles at 0.01 * 0.95 / 0.05 =
    // 0.19 a tick. SHIFT pushes less and also damps harder, by 0.98 * 0.95 = 0.931.
    const float keep = damping * REDITOR_VIEW_DAMPING;
    for (float& v : m_Velocity)
        v *= keep;
    m_Pitch *= keep;
    m_Yaw *= keep;
    m_Spin *= keep;
    AddScaled(&m_Working.m[12], {m_Velocity[0], m_Velocity[1], m_Velocity[2]}, 1.0f);
    // Beyond the limit the place is scaled back onto the sphere of that radius; at twice the limit
    // each coordinate is halved. The direction from the origin stays the same.
    const float distance = Distance(m_Working);
    if (distance > REDITOR_VIEW_DISTANCE_MAX)
        for (int k = 12; k < 15; k++)
            m_Working.m[k] *= REDITOR_VIEW_DISTANCE_MAX / distance;

    TurnAbout(m_Working, Row(m_Working, 0), m_Pitch);
    TurnAboutVertical(m_Working, m_Yaw);
    if (m_Spin != 0.0f)
        m_Working.RotateZ(m_Spin);
    // Rounding in many small turns would slowly skew the axes, so they are squared up before the
    // camera is handed on.
    m_Working.Orthonormalise();
    game.m_LevelHost.SetGameCameras(m_Working);

    if (cRBorder* help = editor.m_ViewHelp)
    {
        help->m_RequestX = in.m_PointerX - help->m_Width * 0.5f + 20.0f;
        help->m_RequestY = in.m_PointerY - help->m_Height * 0.5f;
        help->Layout();
    }

    // Comes last, so that Leave can replace the camera passed to the host above.
    if (in.m_Key == RKEY_RETURN)
        Leave(true);
    else if (in.m_Key == RKEY_ESCAPE)
        Leave(false);
}

// The world update hands the level's camera to the screen every tick, so the view kept is
// the level's camera in the grid; the set file still only takes it when the level is saved
// or tested.
void cREditorView::Leave(bool keep)
{
    cRPlayWorld& game = *gPlayWorld;
    // On ESCAPE the level must be given the entry view too, as SPACE may have changed its camera.
    if (!keep)
        m_Working = m_Entry;
    m_Editor->m_Level->SetCamera(m_Working);
    m_Editor->ReleasePlayHud();
    game.m_BorderManager.PopModal();
    m_Mode = 0;
    End();
    // Step has already given the host the moved camera on this tick, so the old view must be
    // handed over again.
    if (!keep)
        game.m_LevelHost.SetGameCameras(m_Entry);
}

void cREditorView::End()
{
    cRPlayWorld& game = *gPlayWorld;
    cREditor& editor = *m_Editor;
    game.m_Screen.m_Pointer.m_AlphaTarget = 1.0f;
    editor.KillMessagePreviews();
    if (editor.m_ViewHelp)
        game.m_BorderManager.KillBorder(&editor.m_ViewHelp);
    // Gives back what StartCameraPlacement switched off; the brush is shown last, once painting is
    // on again.
    editor.m_Preview.m_PaintingEnabled = 1;
    game.m_Screen.m_Picking = true;
    editor.ShowBrush();
}
