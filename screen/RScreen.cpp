/*
 * Runs the game's screens as a state machine and finds the board square under the mouse. Process
 * runs the current state's code and repeats while a screen asks for another state, then moves the
 * pointer, picks a square, ticks the board tip and places the cameras. Start states set a screen
 * up and run states tick it, both through the handler registered for that state number. Pick casts
 * a ray through the camera, leaves its result in m_Picked and the picked row and column, and feeds
 * the area dragged out in the editor. The host must be set before the first Process.
 */
#include "screen/RScreen.h"

#include "core/RMousePoll.h"
#include "geometry/ObjectProc.h"
#include "level/level.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"

static_assert(SCREEN_STATE_MAX < 64, "the missing-screen mask holds one bit a state");

namespace
{
    // The pointer ray's depth: the virtual screen's half width over the tangent of half the
    // screen camera's field of view.
    const float SCREEN_RAY_DEPTH = 686.2535f;
    // Used for Glimmets; the floor pick does not use it. The fraction t in PickGlimmet runs from 0
    // to 1 over these 200 units.
    const float SCREEN_RAY_LENGTH = 200.0f;
    const float SCREEN_GLIMMET_RADIUS = 0.3234f;

    // Tiles whose marker sits half a unit lower: empty, floor, slide and their corners.
    bool IsLowMarkerTile(int tile)
    {
        return tile == RTILE_EMPTY || tile == RTILE_FLOOR || tile == RTILE_SLIDE ||
               (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST);
    }
}

cRScreen::cRScreen()
{
    m_State = SCREEN_NONE;
    m_StateWatch = nullptr;
    m_StateWatchContext = nullptr;
    m_Mouse = nullptr;
    m_Pointer.m_X = 320.0f;
    m_Pointer.m_Y = 240.0f;
    m_Pointer.m_AlphaTarget = 0.0f;
    m_Pointer.m_Alpha = 0.0f;
    m_Pointer.m_Colour = 0xFFFFFFFF;
    m_Pointer.m_Switched = 0;
    m_Pointer.m_SwitchX = 320.0f;
    m_Pointer.m_SwitchY = 240.0f;
    m_Pointer.m_Visible = 0;
    m_Picking = false;
    m_PickedRow = 0;
    m_PickedColumn = 0;
    m_Picked = nullptr;
    m_AreaState = SCREEN_AREA_OFF;
    m_AreaStartRow = 0;
    m_AreaStartColumn = 0;
    m_AreaEndRow = 0;
    m_AreaEndColumn = 0;
    m_Tint.Clear();
    m_ReRun = false;
    m_Demo = false;
    m_DemoRan = 0;
    m_DemoSavedSet = -1;
    for (int i = 0; i < RLEVELSET_LEVELS_MAX; i++)
        m_DemoLevels[i] = i;
    m_DemoPosition = 0;
    m_DemoLevel = 0;
    m_DemoTimer = 0.0f;
    m_DemoStep = 0.0f;
    m_CurrentLevel = 0;
    m_LevelCamera.SetIdentity();
    m_LevelView = 0;
    m_EditorTest = 0;
    for (int i = 0; i < SCREEN_MARKER_MESHES; i++)
        m_MarkerMeshes[i] = nullptr;
    m_Host = nullptr;
    for (int i = 0; i <= SCREEN_STATE_MAX; i++)
        m_Screens[i] = nullptr;
    m_Reported = 0;
    m_ReportedOther = SCREEN_NONE;
}

void cRScreen::SetHost(cRScreenHost* host)
{
    m_Host = host;
}

// A state outside the table is ignored; a second call for a state replaces its screen, and null
// takes it away.
void cRScreen::SetScreen(int state, cRScreenHandler* screen)
{
    if (state >= 0 && state <= SCREEN_STATE_MAX)
        m_Screens[state] = screen;
}

cRScreenHandler* cRScreen::ScreenOf(int state) const
{
    return state >= 0 && state <= SCREEN_STATE_MAX ? m_Screens[state] : nullptr;
}

cRScreenHandler* cRScreen::ScreenFor(int state)
{
    cRScreenHandler* screen = ScreenOf(state);
    if (!screen)
        NoScreen(state);
    return screen;
}

void cRScreen::StartScreen(int state, int argument)
{
    if (cRScreenHandler* screen = ScreenFor(state))
        screen->Start(argument);
}

void cRScreen::RunScreen(int state)
{
    if (cRScreenHandler* screen = ScreenFor(state))
        screen->Process();
}

// A state that shows nothing stays, as it always did; it is said once, not every tick.
void cRScreen::NoScreen(int state)
{
    if (state >= 0 && state <= SCREEN_STATE_MAX)
    {
        // The 1 is widened before the shift, as a plain int could not hold the bit of a state
        // above 30.
        const uint64_t bit = (uint64_t)1 << state;
        if (m_Reported & bit)
            return;
        m_Reported |= bit;
    }
    else
    {
        // There is no bit for a state outside the table, so just the last one is remembered; two
        // taking turns would be reported each time.
        if (state == m_ReportedOther)
            return;
        m_ReportedOther = state;
    }
    RShellError("Screen state %d has no screen", state);
}

void cRScreen::ShufflePlayOrder(int count)
{
    if (count < 0)
        count = 0;
    if (count > RLEVELSET_LEVELS_MAX)
        count = RLEVELSET_LEVELS_MAX;
    for (int i = 0; i < count; i++)
        m_DemoLevels[i] = i;
    // With fewer than two levels every swap takes position 0 with itself.
    for (int swap = 0; swap < SCREEN_SHUFFLE_SWAPS; swap++)
    {
        // The cast drops the fraction, so a draw below count gives a position from 0 to count - 1.
        // Swapping only exchanges entries, so each level stays in the order exactly once.
        const int a = (int)RShellRandomFloat((float)count);
        const int b = (int)RShellRandomFloat((float)count);
        const int32_t kept = m_DemoLevels[a];
        m_DemoLevels[a] = m_DemoLevels[b];
        m_DemoLevels[b] = kept;
    }
}

// m_Matrix has to be set along with the camera, for PlaceCamera copies it over m_Camera at the end
// of each tick and would undo a change of the camera alone.
void cRScreen::SetCameras(const cRMatrix& camera)
{
    m_Matrix = camera;
    m_Camera.m_Matrix = camera;
    m_Camera.m_View.SetRigidInverse(camera);
}

// Leaves the outputs untouched when it returns false. x is the column and y the row. The corners
// come as they stand; PlaceArea sorts them when the left button is let go.
bool cRScreen::MarkedArea(int* x1, int* y1, int* x2, int* y2) const
{
    if (m_AreaState != SCREEN_AREA_FINISHED)
        return false;
    *x1 = m_AreaStartColumn;
    *y1 = m_AreaStartRow;
    *x2 = m_AreaEndColumn;
    *y2 = m_AreaEndRow;
    return true;
}

// Called from a running screen, this makes Process run the new state in the same tick. Called
// between ticks, the flag is cleared before it is read and the state simply runs at the next one.
// Writing m_State alone waits for the next tick too, save in the main menu's run.
void cRScreen::SetState(int state)
{
    m_State = state;
    m_ReRun = true;
}

void cRScreen::Process()
{
    do
    {
        // Cleared before the run, so that a request made during it survives to the loop's test.
        // Two states that kept calling SetState on each other would never leave this loop.
        m_ReRun = false;
        // The watch hears of each pass of the loop. A run state called straight from its start
        // state is not announced until a later pass.
        if (m_StateWatch)
            m_StateWatch(m_StateWatchContext, m_State);
        RunState(m_State);
    } while (m_ReRun);

    if (m_Mouse && m_Pointer.IsVisible())
    {
        m_Pointer.m_X = m_Mouse->m_X;
        m_Pointer.m_Y = m_Mouse->m_Y;
    }

    if (m_Picking)
        Pick();
    else
        ShowMarker(false);

    m_Host->BoardTipProcess();
    // Comes after the picking, so a move of m_Matrix made by a screen in this tick reaches the
    // camera only here; the ray was cast through the camera as it stood before.
    PlaceCamera();
}

// One state's code. A start state writes its run state itself, without the re-run flag; a
// run that follows in the same tick is called from here. Start states that set their run
// state first run it even when their start set another state, which then runs through the
// re-run flag; the others overwrite whatever their start set.
void cRScreen::RunState(int state)
{
    switch (state)
    {
    case SCREEN_MAIN_MENU_RUN:
        RunScreen(SCREEN_MAIN_MENU_RUN);
        // The menu may also write the state directly.
        if (m_State != SCREEN_MAIN_MENU_RUN)
            m_ReRun = true;
        break;
    case SCREEN_MAIN_MENU:
        StopPicking();
        StartScreen(SCREEN_MAIN_MENU, 0);
        m_State = SCREEN_MAIN_MENU_RUN;
        RunState(SCREEN_MAIN_MENU_RUN);
        break;

    case SCREEN_EDITOR_RUN:
        RunScreen(SCREEN_EDITOR_RUN);
        break;
    case SCREEN_EDITOR:
        // Written before the start, so a state chosen by the start stands. The READY area below
        // lets DragArea begin a drag; the play state switches it off.
        m_State = SCREEN_EDITOR_RUN;
        m_Pointer.Show(true, false);
        m_Picking = true;
        ShowMarker(true);
        m_AreaState = SCREEN_AREA_READY;
        StartScreen(SCREEN_EDITOR, 0);
        RunState(SCREEN_EDITOR_RUN);
        break;

    case SCREEN_PLAY_RUN:
        RunScreen(SCREEN_PLAY_RUN);
        break;
    case SCREEN_PLAY:
        m_State = SCREEN_PLAY_RUN;
        m_Pointer.Show(true, false);
        m_Picking = false;
        m_AreaState = SCREEN_AREA_OFF;
        ShowMarker(false);
        StartScreen(SCREEN_PLAY, 0);
        RunState(SCREEN_PLAY_RUN);
        break;

    case SCREEN_GAME_THUMBNAIL_RUN:
        m_Pointer.Show(false, true);
        RunScreen(SCREEN_GAME_THUMBNAIL_RUN);
        break;
    case SCREEN_GAME_THUMBNAIL:
        m_Host->BorderManagerPushModal();
        m_Tint.Clear();
        m_Pointer.Show(false, true);
        StopPicking();
        m_Host->BackdropSetState(2);
        if (cRBod* outline = m_Host->OutlineNode())
            outline->m_Flags &= ~RBOD_ACTIVE;
        m_State = SCREEN_GAME_THUMBNAIL_RUN;
        RunState(SCREEN_GAME_THUMBNAIL_RUN);
        break;

    case SCREEN_LEVELSET_MANAGER:
        StartScreen(SCREEN_LEVELSET_MANAGER, 0);
        m_State = SCREEN_LEVELSET_MANAGER_RUN;
        RunState(SCREEN_LEVELSET_MANAGER_RUN);
        break;
    case SCREEN_LEVELSET_MANAGER_RUN:
        RunScreen(SCREEN_LEVELSET_MANAGER_RUN);
        break;
    case SCREEN_LEVEL_CHOICE:
        StartScreen(SCREEN_LEVEL_CHOICE, 1);
        m_State = SCREEN_LEVEL_CHOICE_RUN;
        RunState(SCREEN_LEVEL_CHOICE_RUN);
        break;
    case SCREEN_LEVEL_CHOICE_RUN:
        RunScreen(SCREEN_LEVEL_CHOICE_RUN);
        break;
    case SCREEN_LEVEL_CHOICE_ALT:
        StartScreen(SCREEN_LEVEL_CHOICE_ALT, 2);
        m_State = SCREEN_LEVEL_CHOICE_ALT_RUN;
        RunState(SCREEN_LEVEL_CHOICE_ALT_RUN);
        break;
    case SCREEN_LEVEL_CHOICE_ALT_RUN:
        RunScreen(SCREEN_LEVEL_CHOICE_ALT_RUN);
        break;
    case SCREEN_FADE_TO_LEVEL_CHOICE:
        m_Host->BorderManagerFadeIn();
        m_State = SCREEN_LEVEL_CHOICE;   // next tick
        break;
    case 14:
        m_State = SCREEN_LEVEL_CHOICE;   // next tick
        break;

    case SCREEN_PLAYER_SELECT:
        m_State = SCREEN_PLAYER_SELECT_RUN;
        m_Pointer.Show(true, false);
        StopPicking();
        StartScreen(SCREEN_PLAYER_SELECT, 0);
        RunState(SCREEN_PLAYER_SELECT_RUN);
        break;
    case SCREEN_PLAYER_SELECT_RUN:
        RunScreen(SCREEN_PLAYER_SELECT_RUN);
        break;

    case SCREEN_OPTIONS:
        m_State = SCREEN_OPTIONS_RUN;
        StartScreen(SCREEN_OPTIONS, 0);
        RunState(SCREEN_OPTIONS_RUN);
        break;
    case SCREEN_OPTIONS_RUN:
        RunScreen(SCREEN_OPTIONS_RUN);
        break;

    case SCREEN_EXIT_DIALOG:
        StartScreen(SCREEN_EXIT_DIALOG, 0);
        m_State = SCREEN_EXIT_DIALOG_RUN;
        RunState(SCREEN_EXIT_DIALOG_RUN);
        break;
    case SCREEN_EXIT_DIALOG_RUN:
        RunScreen(SCREEN_EXIT_DIALOG_RUN);
        break;

    case SCREEN_LOGO:
        StartScreen(SCREEN_LOGO, 0);
        // Without this test the write of SCREEN_LOGO_RUN below would undo the state the splash has
        // chosen.
        if (m_ReRun || m_State != SCREEN_LOGO)
        {
            // The splash moved on by itself: that state starts next tick.
            m_ReRun = false;
            break;
        }
        m_State = SCREEN_LOGO_RUN;
        RunState(SCREEN_LOGO_RUN);
        break;
    case SCREEN_LOGO_RUN:
        RunScreen(SCREEN_LOGO_RUN);
        break;

    case SCREEN_LEVEL_SETS:
        StartScreen(SCREEN_LEVEL_SETS, 0);
        m_State = SCREEN_LEVEL_SETS_RUN;
        RunState(SCREEN_LEVEL_SETS_RUN);
        break;
    case SCREEN_LEVEL_SETS_FROM_MANAGER:
        StartScreen(SCREEN_LEVEL_SETS_FROM_MANAGER, 1);
        m_State = SCREEN_LEVEL_SETS_RUN;
        RunState(SCREEN_LEVEL_SETS_RUN);
        break;
    case SCREEN_LEVEL_SETS_RUN:
        RunScreen(SCREEN_LEVEL_SETS_RUN);
        break;

    case SCREEN_PAUSE:
        StartScreen(SCREEN_PAUSE, 0);
        m_State = SCREEN_PAUSE_RUN;   // next tick
        break;
    case SCREEN_PAUSE_RUN:
        RunScreen(SCREEN_PAUSE_RUN);
        break;

    case SCREEN_RESTART_LEVEL:
        StartScreen(SCREEN_RESTART_LEVEL, 0);
        m_State = SCREEN_RESTART_LEVEL_RUN;
        RunState(SCREEN_RESTART_LEVEL_RUN);
        break;
    case SCREEN_RESTART_LEVEL_RUN:
        RunScreen(SCREEN_RESTART_LEVEL_RUN);
        break;

    case SCREEN_GAME_COMPLETE:
        StartScreen(SCREEN_GAME_COMPLETE, 0);
        m_State = SCREEN_GAME_COMPLETE_RUN;
        RunState(SCREEN_GAME_COMPLETE_RUN);
        break;
    case SCREEN_GAME_COMPLETE_RUN:
        RunScreen(SCREEN_GAME_COMPLETE_RUN);
        break;

    case SCREEN_CREDITS:
        StartScreen(SCREEN_CREDITS, 0);
        m_State = SCREEN_CREDITS_RUN;
        RunState(SCREEN_CREDITS_RUN);
        break;
    case SCREEN_CREDITS_RUN:
        RunScreen(SCREEN_CREDITS_RUN);
        break;

    case SCREEN_BANK:
        StartScreen(SCREEN_BANK, 0);
        m_State = SCREEN_BANK_RUN;
        RunState(SCREEN_BANK_RUN);
        break;
    case SCREEN_BANK_RUN:
        RunScreen(SCREEN_BANK_RUN);
        break;

    case SCREEN_INTRO:
        StartScreen(SCREEN_INTRO, 0);
        // Goes through the re-run flag, not a nested call, so the intro's first run is a new pass
        // of the loop and the watch hears of it.
        SetState(SCREEN_INTRO_RUN);
        break;
    case SCREEN_INTRO_REPLAY:
        // The replay's first tick runs the intro twice: once here and once again.
        StartScreen(SCREEN_INTRO_REPLAY, 1);
        SetState(SCREEN_INTRO_RUN);
        RunState(SCREEN_INTRO_RUN);
        break;
    case SCREEN_INTRO_RUN:
        RunScreen(SCREEN_INTRO_RUN);
        break;

    case SCREEN_EDITOR_OPTIONS:
        m_State = SCREEN_EDITOR_OPTIONS_RUN;
        StartScreen(SCREEN_EDITOR_OPTIONS, 0);
        RunState(SCREEN_EDITOR_OPTIONS_RUN);
        break;
    case SCREEN_EDITOR_OPTIONS_RUN:
        RunScreen(SCREEN_EDITOR_OPTIONS_RUN);
        break;

    case SCREEN_LEVEL_THUMBNAIL:
        // The capture returns to the state it was started from: the main menu's.
        m_State = SCREEN_MAIN_MENU;
        // Runs after the write, so the start can still set a state of its own; if it sets none,
        // the main menu starts next tick.
        StartScreen(SCREEN_LEVEL_THUMBNAIL, 0);
        break;
    case SCREEN_LEVEL_THUMBNAIL_RUN:
        RunScreen(SCREEN_LEVEL_THUMBNAIL_RUN);
        break;

    case SCREEN_NEW_PLAYER:
        m_State = SCREEN_NEW_PLAYER_RUN;
        m_Pointer.Show(true, false);
        StopPicking();
        StartScreen(SCREEN_NEW_PLAYER, 0);   // into slot 0
        RunState(SCREEN_NEW_PLAYER_RUN);
        break;
    case SCREEN_NEW_PLAYER_RUN:
        RunScreen(SCREEN_NEW_PLAYER_RUN);
        break;

    case SCREEN_NONE:
        break;
    default:
        // The unused numbers and anything outside the table.
        NoScreen(state);
        break;
    }
}

// Drops m_Picked as well, so no screen acts on a square from before. The area's state is left as
// it is.
void cRScreen::StopPicking()
{
    m_Picking = false;
    m_Picked = nullptr;
    ShowMarker(false);
}

// The marker's own process follows its switch byte, so both say the same.
void cRScreen::ShowMarker(bool shown)
{
    m_Marker.m_Switch = shown ? 1 : 0;
    if (shown)
        m_Marker.m_Flags |= RBOD_ACTIVE;
    else
        m_Marker.m_Flags &= ~RBOD_ACTIVE;
}

// Works in order: show or hide the marker, cast the ray, try the Glimmets, then the floor, then
// place the marker and feed the drag. A marker hidden for the board tip does not stop the picking,
// so m_Picked stays current meanwhile.
void cRScreen::Pick()
{
    cRLevel* level = m_Host->Level();
    if (!level || !m_Mouse)
    {
        m_Picked = nullptr;
        ShowMarker(false);
        return;
    }

    // While the board is tipping, or a click is about to land, the marker would only be
    // in the way.
    int tip = m_Host->BoardTipState();
    // Applies only to levels with the board-tip flag. In tip state 1 the marker goes while the
    // pointer is over the tip, in state 2 wherever the pointer is.
    bool hide = (level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) &&
                ((tip == 1 && m_Host->PointerOverBoardTip()) || tip == 2 || m_Host->BorderManagerClickPending());
    ShowMarker(!hide);

    uint32_t options = m_Host->OptionCopy();
    if (options & ROPTION_3DBALLS)
        m_Marker.m_Flags &= ~RBOD_LATE;

    // In the camera's space x runs to the left of the screen and y up. The mouse at (320, 240)
    // gives a ray straight along z; at (640, 240) it gives x = -320 before normalising. The
    // rotation turns the ray into world space, and elements 12 to 14 of the matrix are the
    // camera's place.
    cRVector direction = {320.0f - m_Mouse->m_X, 240.0f - m_Mouse->m_Y, SCREEN_RAY_DEPTH};
    direction.Normalise();
    direction.Rotate(m_Camera.m_Matrix);
    cRVector origin = {m_Camera.m_Matrix.m[12], m_Camera.m_Matrix.m[13], m_Camera.m_Matrix.m[14]};

    // A Glimmet near the ray wins over any floor, however near.
    cRVector point;
    if (PickGlimmet(*level, origin, direction))
    {
        cRVector at = m_Picked->Position();
        point = {at.x, m_Picked->m_Height * 0.5f + 0.05f, at.z};
    }
    else if (!PickFloor(*level, origin, direction, &point))
        m_Picked = nullptr;

    if (!m_Picked)
        ShowMarker(false);
    else
    {
        // The corrections add up. A floor tile of height 1 starts at 0.55 and drops to 0.05;
        // without high detail it rises to 0.15, and with a stone edge as well to 0.55.
        if (IsLowMarkerTile(m_Picked->m_Tile))
            point.y -= 0.5f;
        if (!(options & ROPTION_HIGHDETAIL))
            point.y += 0.1f;
        if (m_Picked->m_Edge == RSQUARE_EDGE_STONE)
            point.y += 0.4f;
        PlaceMarker(point);
        if (m_AreaState != SCREEN_AREA_OFF)
            DragArea();
    }

    // Outside the test of m_Picked, so a button let go with the pointer off the board still
    // finishes the area.
    if (m_AreaState == SCREEN_AREA_DRAGGING || m_AreaState == SCREEN_AREA_FINISHED)
        PlaceArea(*level);
}

// The square whose Glimmet lies nearest along the ray, within the Glimmet's radius of it.
bool cRScreen::PickGlimmet(cRLevel& level, const cRVector& origin, const cRVector& direction)
{
    m_Picked = nullptr;
    float best = 1000.0f;
    cRVector end = origin.Vector3Add(direction.Vector3Scale(SCREEN_RAY_LENGTH));
    for (int column = 0; column < level.m_Width; column++)
        for (int row = 0; row < level.m_Depth; row++)
        {
            cRSquare* square = level.Square(column, row);
            if (square->m_Glimmet == 0)
                continue;
            float t;
            float distance = square->GlimmetPosition().DistanceToSegment(origin, end, t);
            // Depth decides, not closeness to the ray: a Glimmet at t = 0.10 and 0.3 off the ray
            // beats one at t = 0.12 right on it. The start value of 1000 is above any t let
            // through.
            if (t >= 0.0f && t <= 1.0f && distance < SCREEN_GLIMMET_RADIUS && t < best)
            {
                best = t;
                m_Picked = square;
                m_PickedColumn = column;
                m_PickedRow = row;
            }
        }
    return m_Picked != nullptr;
}

// The nearest square whose top, or a level of its side every half unit below the top, the
// ray meets inside the square. Every square counts in the editor, where empty ones are
// built on.
bool cRScreen::PickFloor(cRLevel& level, const cRVector& origin, const cRVector& direction, cRVector* point)
{
    bool all = m_State == SCREEN_EDITOR_RUN;
    bool found = false;
    float best = 1000000.0f;
    for (int column = 0; column < level.m_Width; column++)
        for (int row = 0; row < level.m_Depth; row++)
        {
            cRSquare* square = level.Square(column, row);
            if (square->IsEmpty() && !all)
                continue;
            cRVector at = square->Position();
            float half = square->m_Height * 0.5f;
            // Counts planes up from y = 0 to half the height: a square of height 2 is tested at 0,
            // 0.5 and 1. The lower planes let a tall square catch a ray that comes in below its
            // top.
            for (int step = 0; step * 0.5f <= half; step++)
            {
                // A level ray divides by zero; the result is infinite or not a number, and the
                // test below turns away both. As direction has length 1, t is a distance, and the
                // smallest t over all squares is the nearest hit.
                float t = (step * 0.5f - origin.y) / direction.y;
                // A plane behind the camera is not under the pointer.
                if (!(t > 0.0f) || t >= best)
                    continue;
                float x = origin.x + t * direction.x;
                float z = origin.z + t * direction.z;
                // One side is open and the other closed, so a hit on the line between two squares
                // one unit apart belongs to just one of them.
                if (x > at.x - 0.5f && x <= at.x + 0.5f && z > at.z - 0.5f && z <= at.z + 0.5f)
                {
                    best = t;
                    found = true;
                    m_Picked = square;
                    m_PickedColumn = column;
                    m_PickedRow = row;
                    *point = {at.x, half + 0.05f, at.z};
                }
            }
        }
    return found;
}

void cRScreen::PlaceMarker(const cRVector& point)
{
    // Needs a picked square. A sight type without a mesh keeps the mesh shown before.
    cRObject* mesh = m_MarkerMeshes[m_Picked->SightType()];
    if (mesh)
        m_Marker.SetObject(mesh);
    m_Marker.m_Matrix.m[12] = point.x;
    m_Marker.m_Matrix.m[13] = point.y;
    m_Marker.m_Matrix.m[14] = point.z;
}

// Shift and a new left press start an area on the picked square, Shift and the held
// button drag its far corner, anything else ends a drag.
void cRScreen::DragArea()
{
    // A press starts with both corners on one square. A drag ends as soon as Shift is let go, even
    // with the button still down.
    uint32_t held = m_Mouse->m_Held;
    bool shift = (held & RPAD_KEY_SHIFT) != 0;
    if (shift && (m_Mouse->m_Pressed & RPAD_MOUSE_LEFT))
    {
        m_AreaState = SCREEN_AREA_DRAGGING;
        m_Area.m_Flags |= RBOD_ACTIVE;
        m_AreaStartRow = m_AreaEndRow = m_PickedRow;
        m_AreaStartColumn = m_AreaEndColumn = m_PickedColumn;
    }
    else if (shift && (held & RPAD_MOUSE_LEFT))
    {
        m_AreaEndRow = m_PickedRow;
        m_AreaEndColumn = m_PickedColumn;
    }
    else if (m_AreaState == SCREEN_AREA_DRAGGING)
        m_AreaState = SCREEN_AREA_FINISHED;
}

// The rectangle mesh covers both corner squares and everything between, at the higher
// corner's top.
void cRScreen::PlaceArea(cRLevel& level)
{
    cRSquare* start = level.Square(m_AreaStartColumn, m_AreaStartRow);
    cRSquare* end = level.Square(m_AreaEndColumn, m_AreaEndRow);
    cRVector a = start->Position();
    cRVector b = end->Position();
    float highest = start->m_Height > end->m_Height ? start->m_Height : end->m_Height;
    m_Area.m_Matrix.m[12] = a.x < b.x ? a.x : b.x;
    m_Area.m_Matrix.m[13] = highest * 0.5f;
    m_Area.m_Matrix.m[14] = a.z < b.z ? a.z : b.z;
    if (m_Area.m_Object)
    {
        cRVector size = {a.x < b.x ? b.x - a.x : a.x - b.x, 0.0f, a.z < b.z ? b.z - a.z : a.z - b.z};
        ObjectProcStretchToSize(m_Area.m_Object, size);
    }

    if (m_Mouse->m_Released & RPAD_MOUSE_LEFT)
    {
        m_AreaState = SCREEN_AREA_FINISHED;
        // Rows and columns are sorted apart, so a drag from row 7, column 2 to row 3, column 5
        // becomes rows 3 to 7 and columns 2 to 5. Done only on release, since the start corner
        // must stay put while the drag goes on.
        if (m_AreaStartRow > m_AreaEndRow)
        {
            int row = m_AreaStartRow;
            m_AreaStartRow = m_AreaEndRow;
            m_AreaEndRow = row;
        }
        if (m_AreaStartColumn > m_AreaEndColumn)
        {
            int column = m_AreaStartColumn;
            m_AreaStartColumn = m_AreaEndColumn;
            m_AreaEndColumn = column;
        }
    }
}

void cRScreen::PlaceCamera()
{
    m_Camera.m_Matrix = m_Matrix;
    m_Camera.m_View.SetRigidInverse(m_Camera.m_Matrix);
    if (cRLevel* level = m_Host->Level())
    {
        // The inverse of the level's placement, multiplied by the camera, gives the camera in the
        // level's own space; without a level the last result stays.
        m_LevelCamera.SetRigidInverse(level->m_Placement);
        m_LevelCamera.Multiply(m_Camera.m_Matrix);
    }
}
