#pragma once
// The editor's camera placement: the player flies the view with keys and the mouse over the
// level, framed as in play, and keeps the new view (ENTER) or goes back to the old one
// (ESCAPE). Only the editor runs it, from its own tick; the level camera takes the view
// when the level is saved or tested.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cREditor;

#define REDITOR_VIEW_FRAME_SLOT 276          // the frame over a plain level
#define REDITOR_VIEW_SCRIPT_FRAME_SLOT 277   // over a script or movie level
#define REDITOR_VIEW_DISTANCE_MAX 60.0f      // from the middle of the level

// What one tick of the mode reads: the held keys, the wheel and the buttons of input slot 0.
struct cREditorViewInput
{
    bool m_Shift, m_ShiftChanged;    // held; pressed or released this tick
    bool m_Ctrl, m_Alt;
    bool m_Z, m_C, m_S, m_X;         // move
    bool m_Up, m_Down, m_Left, m_Right, m_A, m_D;   // turn and spin
    bool m_MiddlePressed, m_MiddleHeld;
    bool m_LeftPressed, m_LeftHeld;
    float m_Wheel;
    float m_PointerX, m_PointerY;    // on the 640 x 480 screen
    int32_t m_Key;                   // this tick's key code
};

class cREditorView : public cRBodMatrix
{
public:
    // The mode from the second camera: the previews of the used messages and the key help.
    void Begin();
    // This tick's input into m_Input.
    void ReadInput();
    // This tick's input read, then Step.
    void Process() override;
    // One tick on the input in m_Input.
    void Step();
    // Back to the editor's own controls.
    void End();

    // The frame drawn over the whole screen while the view is placed or a message edited.
    static void DrawFrame(int32_t flags2);

    int32_t m_Mode;                  // 1 while the camera is placed
    cRMatrix m_Working;
    cRMatrix m_Entry;                // the camera the mode began with
    float m_Velocity[3];
    float m_Pitch, m_Yaw, m_Spin;    // turn velocities
    float m_Speed;                   // 1 on entry, 0 after any input
    float m_Step;
    cRMatrix m_DragCamera;           // the camera and pointer when a drag began
    float m_DragX, m_DragY;

    // The camera the level was loaded with, from which every entry starts.
    cRMatrix m_SecondCamera;
    cREditorViewInput m_Input;
    cREditor* m_Editor;

private:
    void Leave(bool keep);
};
