#pragma once
// The screen state machine. One number, the screen state, says what the game shows; each
// screen is a pair of states: its start state runs the screen's start once and hands over
// to its run state, which runs the screen every tick until the screen sets another state.
// After the screens the same object moves the game's pointer with the mouse, picks the
// square or Glimmet under the pointer, lets the editor drag out a rectangle of squares and
// places the screen camera.
//
// The game's tick runs Process once per world update, after the node walk, so that the
// mouse poll nodes and the camera controller have done this tick's work first. The screen
// node itself is never linked into the node list: it draws nothing, and the walk would run
// the machine a second time.

#include "level/RLevelSet.h"
#include "screen/RCameraControl.h"
#include "screen/RScreenTint.h"
#include "screen/RSwitchNode.h"
#include "shell/RBod.h"
#include "shell/RCamera.h"
#include "shell/RPointer.h"

#include <cstdint>

struct cRMouseState;
class cRLevel;
class cRSquare;
class cRObject;

// Screen states. 14 has no name; 21, 22, 27, 28, 36, 46 and 47 are not used (27 and 28 were
// kept for a full-screen confirmation that the game does not have).
#define SCREEN_MAIN_MENU_RUN 0
#define SCREEN_MAIN_MENU 1
#define SCREEN_NONE 2
#define SCREEN_EDITOR_RUN 3
#define SCREEN_EDITOR 4
#define SCREEN_PLAY_RUN 5
#define SCREEN_PLAY 6
#define SCREEN_GAME_THUMBNAIL_RUN 7
#define SCREEN_GAME_THUMBNAIL 8
#define SCREEN_LEVELSET_MANAGER 9
#define SCREEN_LEVELSET_MANAGER_RUN 10
#define SCREEN_LEVEL_CHOICE 11
#define SCREEN_LEVEL_CHOICE_RUN 12
#define SCREEN_FADE_TO_LEVEL_CHOICE 13
#define SCREEN_PLAYER_SELECT 15
#define SCREEN_PLAYER_SELECT_RUN 16
#define SCREEN_OPTIONS 17
#define SCREEN_OPTIONS_RUN 18
#define SCREEN_EXIT_DIALOG 19
#define SCREEN_EXIT_DIALOG_RUN 20
#define SCREEN_LOGO 23
#define SCREEN_LOGO_RUN 24
#define SCREEN_LEVEL_SETS 25
#define SCREEN_LEVEL_SETS_RUN 26
#define SCREEN_PAUSE 29
#define SCREEN_PAUSE_RUN 30
#define SCREEN_RESTART_LEVEL 31
#define SCREEN_RESTART_LEVEL_RUN 32
#define SCREEN_LEVEL_SETS_FROM_MANAGER 33
#define SCREEN_GAME_COMPLETE 37
#define SCREEN_GAME_COMPLETE_RUN 38
#define SCREEN_CREDITS 39
#define SCREEN_CREDITS_RUN 40
#define SCREEN_BANK 41
#define SCREEN_BANK_RUN 42
#define SCREEN_INTRO 43
#define SCREEN_INTRO_REPLAY 44
#define SCREEN_INTRO_RUN 45
#define SCREEN_EDITOR_OPTIONS 48
#define SCREEN_EDITOR_OPTIONS_RUN 49
#define SCREEN_LEVEL_THUMBNAIL 50
#define SCREEN_LEVEL_THUMBNAIL_RUN 51
#define SCREEN_NEW_PLAYER 52
#define SCREEN_NEW_PLAYER_RUN 53
#define SCREEN_LEVEL_CHOICE_ALT 34
#define SCREEN_LEVEL_CHOICE_ALT_RUN 35
#define SCREEN_STATE_MAX 53

static_assert(RLEVELCHOICE_SCREEN_MAIN_MENU == SCREEN_MAIN_MENU && RLEVELCHOICE_SCREEN_EDITOR == SCREEN_EDITOR &&
              RLEVELCHOICE_SCREEN_PLAY == SCREEN_PLAY && RLEVELCHOICE_SCREEN_LEVEL_CHOICE == SCREEN_LEVEL_CHOICE &&
              RLEVELCHOICE_SCREEN_OPTIONS == SCREEN_OPTIONS && RLEVELCHOICE_SCREEN_LEVEL_SETS == SCREEN_LEVEL_SETS);

#define SCREEN_LOGO_PICTURE "Logos/CompanyLogo.jpg"

// Area selection states.
#define SCREEN_AREA_OFF 0
#define SCREEN_AREA_READY 1
#define SCREEN_AREA_DRAGGING 2
#define SCREEN_AREA_FINISHED 3

// The picking marker's meshes: the standard one, then one for each ramp kind 15, 12, 14
// and 13.
#define SCREEN_MARKER_MESHES 5

#define SCREEN_SHUFFLE_SWAPS 100   // swaps of the idle demo's play order

// One screen the machine runs: its start state calls Start once, with the state's argument
// (0 unless the state table below gives another), and its run state calls Process every
// tick. The game fills the machine's table with one for each state at start-up.
class cRScreenHandler
{
public:
    virtual ~cRScreenHandler() = default;
    virtual void Start(int argument) = 0;
    virtual void Process() = 0;
};

// What the machine reads and does of the rest of the game besides the screens.
class cRScreenHost
{
public:
    virtual ~cRScreenHost() = default;

    // The live level grid (picking reads it) and the game's copy of the option word.
    virtual cRLevel* Level() = 0;
    virtual uint32_t OptionCopy() = 0;

    virtual void BorderManagerFadeIn() = 0;
    virtual void BorderManagerPushModal() = 0;
    virtual bool BorderManagerClickPending() = 0;   // a delayed click waits
    virtual void BackdropSetState(int state) = 0;   // the backdrop's visibility state
    virtual cRBod* OutlineNode() = 0;
    virtual int BoardTipState() = 0;                 // 0 off, 1 idle, 2 tilting
    virtual bool PointerOverBoardTip() = 0;          // over one of its four borders
    virtual void BoardTipProcess() = 0;
};

// A spare node of the screen that holds a mesh; no work of its own.
class cRScreenLayer : public cRBodMatrix
{
};

class cRScreen : public cRBodMatrix
{
public:
    cRScreen();

    void SetHost(cRScreenHost* host);
    // The screen a state runs; a start state and its run state name the same one. A state
    // left without a screen is an error, logged once, when it comes up.
    void SetScreen(int state, cRScreenHandler* screen);
    cRScreenHandler* ScreenOf(int state) const;   // null for none

    // The new state's code runs in this tick, after the code that set it.
    void SetState(int state);
    int GetState() const { return m_State; }
    // The level camera into the game camera, the camera node and its view.
    void SetCameras(const cRMatrix& camera);
    // The editor's marked area once finished, corners in any order; false when none is.
    bool MarkedArea(int* x1, int* y1, int* x2, int* y2) const;

    // Once per world update: the screens, the pointer, picking, the board tip, the camera.
    void Process() override;
    // The idle demo's play order: levels 0 to count - 1 (at most 24) after 100 random swaps.
    void ShufflePlayOrder(int count);

    int32_t m_State;
    // Told each state before it runs (the level tool reports every screen); null for none.
    void (*m_StateWatch)(void* context, int state);
    void* m_StateWatchContext;
    cRCamera m_Camera;             // follows this node's matrix
    cRMouseState* m_Mouse;         // input slot 0's poll record; null: no pointer, no picking
    cRPointer m_Pointer;
    cRSwitchNode m_Marker;         // the mesh on the picked square
    bool m_Picking;
    int32_t m_PickedRow;
    int32_t m_PickedColumn;
    cRSquare* m_Picked;            // null when nothing is picked
    cRBodMatrix m_Spare[2];
    cRScreenLayer m_Area;          // stretched over the selected squares
    int32_t m_AreaState;           // SCREEN_AREA_...
    int32_t m_AreaStartRow;
    int32_t m_AreaStartColumn;
    int32_t m_AreaEndRow;
    int32_t m_AreaEndColumn;
    cRScreenLayer m_SecondLayer;
    cRScreenTint m_Tint;
    cRCameraControl m_CameraControl;
    bool m_ReRun;                  // the machine runs again in this tick
    bool m_Demo;                   // the main menu's idle demo plays a level
    // The idle demo's own values, kept for the main menu.
    uint8_t m_DemoRan;             // the menu's next start loads the saved set again
    int32_t m_DemoSavedSet;        // the level set current before the demo
    int32_t m_DemoLevels[RLEVELSET_LEVELS_MAX];   // the shuffled play order
    int32_t m_DemoPosition;
    int32_t m_DemoLevel;
    float m_DemoTimer, m_DemoStep;
    int32_t m_CurrentLevel;        // within the current level set
    cRMatrix m_LevelCamera;        // the camera relative to the level's placement
    uint8_t m_LevelView;           // set while the level thumbnails are captured
    uint8_t m_EditorTest;          // set while the editor tests its level
    cRObject* m_MarkerMeshes[SCREEN_MARKER_MESHES];   // filled at start-up

private:
    void RunState(int state);
    void StartScreen(int state, int argument);
    void RunScreen(int state);
    cRScreenHandler* ScreenFor(int state);
    void NoScreen(int state);
    void StopPicking();            // picking off, nothing picked, marker hidden
    void ShowMarker(bool shown);
    void Pick();
    bool PickGlimmet(cRLevel& level, const cRVector& origin, const cRVector& direction);
    bool PickFloor(cRLevel& level, const cRVector& origin, const cRVector& direction, cRVector* point);
    void PlaceMarker(const cRVector& point);
    void DragArea();
    void PlaceArea(cRLevel& level);
    void PlaceCamera();

    cRScreenHost* m_Host;
    cRScreenHandler* m_Screens[SCREEN_STATE_MAX + 1];
    uint64_t m_Reported;           // states 0 to 63 whose missing screen was logged
    int32_t m_ReportedOther;       // the last state outside those that was
};
