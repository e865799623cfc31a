// The play screen's entry, its tick and the play states of a level's start, its waiting for
// actions and its settling; the states of the other areas are dispatched from here.

#include "play/RPlayScreen.h"

#include "core/RBorder.h"
#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "level/RBall.h"
#include "level/level.h"
#include "play/RPlayWorld.h"
#include "scenery/ROrbInfo.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

// Runs a level from screen entry to its completion fade as a state machine. Enter resets the
// shared play state and leaves RPLAY_START; StartLevel then loads and builds the board, and the
// handlers move on through intro, HUD and waiting by writing m_PlayState, which the next Process
// hands to RunPlayState. ProcessWait is the hub that chooses between completion, playback and
// input. A pending backdrop request overrides m_PlayState, so ProcessStart first copies it to
// m_SavedPlayState.
#define RPLAY_SFX_COMPLETE 14
#define RPLAY_POINTER_DIM 0.32f
#define RPLAY_PIPE_BUILD 3
#define RPLAY_PIPE_SHOWN 4
#define RPLAY_BONUS_SET_FIRST 11
#define RPLAY_BONUS_SET_LAST 15
#define RPLAY_FLAG_STAR_FRAME 0x80
#define RPLAY_RESULT_SILVER 1
#define RPLAY_RESULT_GOLD 2

// Copies at most size - 1 characters and turns path separators, colons and runs of dots into
// underscores, so the result cannot climb or switch directories: "a..b/c" becomes "a__b_c", while
// the single dot in "1.5" stays. With size 0 nothing is written at all.
void RPlayPlainNamePart(const char* name, char* out, size_t size)
{
    size_t n = 0;
    for (const char* c = name; *c && n + 1 < size; c++)
    {
        char ch = *c;
        // The neighbours are read from name, not from out, so both dots of a pair are replaced
        // even though the first has already become an underscore in the output. c[1] is at worst
        // the terminator, and c > name guards the look back.
        if (ch == '/' || ch == '\\' || ch == ':' || (ch == '.' && (c[1] == '.' || (c > name && c[-1] == '.'))))
            ch = '_';
        out[n++] = ch;
    }
    if (size > 0)
        out[n] = 0;
}

void cRPlayScreen::UpgradeApplied()
{
    m_SavedPlayState = m_PlayState;
    m_UpgradeCounter++;
}

bool cRPlayScreen::ProgressionHeld() const { return m_Game->m_EditorTestPlay || m_End.m_ReplayRequest || m_RestartRequest; }

void cRPlayScreen::Enter()
{
    cRPlayWorld& game = *m_Game;
    m_HudSuspended = 0;
    m_Playback.m_HintHover = 0;
    m_Playback.m_HintFlashes = 0;
    m_Playback.m_HintValue = 0.7f;
    m_Playback.m_HintRate = 1.0f / 12.0f;
    m_Spare = 0;
    m_Hud.m_LevelTitle[0] = 0;
    m_TipPanelOpen = 0;
    m_LoopingSound = 0;
    m_Playback.m_On = 0;
    // Cleared on entry but not in StartLevel, so a request made after entry survives a level start
    // and keeps m_Attempt there.
    m_Playback.m_WatchRequest = 0;
    m_Playback.m_StepNow = 0;

    m_Level = &game.m_Level;
    m_Screen = &game.m_Screen;
    if (game.m_OptionCopy & ROPTION_BACKDROP3D)
        game.m_Earth.m_Flags &= ~RBOD_HIDDEN;
    else
        game.m_Earth.m_Flags |= RBOD_HIDDEN;

    // The attract demo's HUD is blank and cannot be clicked.
    BuildHud();
    if (!m_Screen->m_Demo)
        game.m_Moonscape.Start();

    cRBodList& list = game.m_BodList;
    cRBod& world = m_Level->m_Anchors[RANCHOR_WORLD];
    // Entry can find these nodes still in the body list; the RBOD_LINKED test keeps a node from
    // being inserted a second time.
    if (!(m_Screen->m_Marker.m_Flags & RBOD_LINKED))
        list.AddAfter(&m_Screen->m_Marker, &world);
    if (m_Screen->m_Demo)
        m_Screen->m_Picking = false;
    if (!(m_PipeOverlay.m_Flags & RBOD_LINKED))
        list.AddAfter(&m_PipeOverlay, &world);
    m_UndoRing.Clear();
    // Reported when the route is linked already; it stays as it is.
    list.Add(&m_Level->m_Route.m_Header);
    m_Bob.Init();

    m_PlayState = RPLAY_START;
    m_RestartRequest = 0;
    m_SelectedSquare = nullptr;
    m_Level->m_Attempt.Clear();
    // A count left above 0 would make the first Process replace RPLAY_START with
    // RPLAY_BACKDROP_BEGIN before the level is loaded.
    m_BackdropRequests = 0;
    NoteEntryModalDepth();
}

// One tick. The order matters: the moonscape can hold back everything below it, then the script
// and HUD run, and the play state comes last so that it sees this tick's picking and requests.
// Either early return skips the play state, which then stays as it was.
void cRPlayScreen::Process()
{
    cRPlayWorld& game = *m_Game;
    m_TickCounter++;
    // StartLevel sets m_TickCounter back to 0 and the test is for equality, so each level start
    // gives at most one picture.
    if (game.m_AutoPlay && m_TickCounter == RPLAY_AUTOPLAY_SHOT_TICK)
    {
        // Set and level names may come from downloads: each is kept one plain name part.
        char set[RLEVELSET_NAME_MAX], level[RLEVEL_NAME], name[RLEVELSET_NAME_MAX + RLEVEL_NAME + 32];
        const char* setName = game.m_LevelSet.m_CurrentSet >= 0 ? game.m_LevelSet.m_FileNames[game.m_LevelSet.m_CurrentSet] : "";
        RPlayPlainNamePart(setName, set, sizeof set);
        RPlayPlainNamePart(m_Level->m_Name, level, sizeof level);
        snprintf(name, sizeof name, "ScreenLevel/%s_%i_%s.bmp", set, m_Level->m_CurrentLevel, level);
        GDX.GrabBackBuffer(name);
    }

    // Runs before the moonscape return, so the board's appearing goes on while the moonscape is
    // active.
    m_Level->UpdateAppearEffect();
    game.m_Moonscape.Process();
    if (game.m_Moonscape.IsActive())
        return;

    cRScriptEngine& script = game.m_ScriptEngine;
    script.Step();
    // A background script runs without the letterbox; only a foreground one brings it up.
    if (script.m_Running && !script.m_Background)
        game.m_Overlay[0].StartLetterbox();
    else
        game.m_Overlay[0].StopLetterbox();

    if (TipPanelConfirmed())
        CloseTipPanel();
    UpdateCompletion(false);
    if (ProcessHud())
        return;

    ProcessHint();
    HandleUndoAndRestart();
    m_ProcessCounter++;
    // Dropping the picked square keeps a click on a HUD button from also acting on the board
    // beneath it.
    if (PointerOverHudButton())
        m_Screen->m_Picked = nullptr;
    FillActionsWork();

    // Tested each tick, so the override repeats for as long as requests remain and m_CaptureBusy
    // is clear. Whatever m_PlayState held is lost unless it was saved beforehand.
    if (m_BackdropRequests > 0 && !m_CaptureBusy)
        m_PlayState = RPLAY_BACKDROP_BEGIN;
    RunPlayState(m_PlayState);
}

// Runs one handler for the state passed in. A handler that writes m_PlayState normally takes
// effect on the next tick; those that must not lose a tick call the next handler directly, as
// ProcessShowHud does.
void cRPlayScreen::RunPlayState(int state)
{
    switch (state)
    {
    case RPLAY_START: ProcessStart(); break;
    case RPLAY_INPUT: ProcessInput(); break;
    case RPLAY_ACTION: ProcessAction(); break;
    case RPLAY_WAIT: ProcessWait(); break;
    case RPLAY_INTRO: ProcessIntro(); break;
    case RPLAY_LEAVE: ProcessLeave(); break;
    case RPLAY_NEXT: ProcessNext(); break;
    case RPLAY_SOLVED: ProcessSolved(); break;
    case RPLAY_RESULT: ProcessResult(); break;
    case RPLAY_DEMO_START: ProcessDemoStart(); break;
    case RPLAY_DEMO_STEP: ProcessDemoStep(); break;
    case RPLAY_INTRO_MESSAGE: ProcessIntroMessage(); break;
    case RPLAY_SHOW_HUD: ProcessShowHud(); break;
    case RPLAY_COMPLETE_FADE: ProcessCompleteFade(); break;
    case RPLAY_TUTORIAL_DONE: ProcessTutorialDone(); break;
    case RPLAY_STAR_SHOP: ProcessStarShop(); break;
    case RPLAY_BACKDROP_PREPARE: ProcessBackdropPrepare(); break;
    case RPLAY_BACKDROP_CAMERA: ProcessBackdropCamera(); break;
    case RPLAY_BACKDROP_GRAB: ProcessBackdropGrab(); break;
    case RPLAY_BACKDROP_RESTORE: ProcessBackdropRestore(); break;
    case RPLAY_BACKDROP_COUNT: ProcessBackdropCount(); break;
    case RPLAY_BACKDROP_END: ProcessBackdropEnd(); break;
    case RPLAY_BACKDROP_BEGIN: ProcessBackdropBegin(); break;
    default: break;   // 3, 4, 17, 20 and anything outside 1 to 27 run nothing
    }
}

void cRPlayScreen::FlashTint()
{
    if (m_Screen)
        m_Screen->m_Tint.Flash(cRColour(0.8f, 0.8f, 0.8f, 0.2f));
}

void cRPlayScreen::ClaimShopOrb(const cRSquare& home)
{
    if (!m_Game)
        return;
    cRPlayWorld& game = *m_Game;
    const int orb = m_Level->ShopOrb();
    if (cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer())
        player->m_Owned[orb] = 0;
    // The third and second kinds follow the first, which alone stores the player's variant,
    // so the row switches whole.
    const cOrbInfo& row = cOrbInfo::Row(orb);
    const int variant = home.m_HomeNode.m_ShopIndex;
    // Runs downwards so that the first kind is applied last, the one call whose final argument is
    // false. Null entries are kinds this orb's row does not have.
    for (int k = RORB_TYPES - 1; k >= 0; k--)
        if (row.m_Types[k])
            game.m_Scenery.ApplyUpgrade(row.m_Types[k], variant, true, false, k != 0);
    SaveConfig();
}

void cRPlayScreen::ProcessStart()
{
    cRPlayWorld& game = *m_Game;
    if (game.m_Moonscape.IsActive())
        return;
    StartLevel();
    // StartLevel has just set RPLAY_INTRO. It is saved because the request on the next line lets
    // the following tick overwrite m_PlayState.
    m_SavedPlayState = m_PlayState;
    m_BackdropRequests = 1;
    m_Screen->m_CameraControl.Reset();
}

// Resets the per-level state, loads and builds the board, then fills the HUD and starts the level
// script. The steps depend on each other: the level number is set after Reset and before
// LoadLevel, the models and connectivity need the loaded cells, and the script starts last, on a
// finished board.
void cRPlayScreen::StartLevel()
{
    cRPlayWorld& game = *m_Game;
    cRLevel& level = *m_Level;
    game.m_Scenery.ApplyUpgrades(true);
    m_TitleSpoken = 0;
    if (cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer())
        SetPlayerCharacter(player->m_Character);
    m_TickCounter = 0;
    m_End.m_BonusUnlocked = 0;
    game.m_StoneBreaks.Clear();
    game.m_PowerStars.ResetAll();
    m_Hud.m_IntroUp = 0;
    m_Playback.m_HintHover = 0;
    m_Playback.m_HintFlashes = 0;
    m_Playback.m_HintValue = 1.0f;
    m_Playback.m_HintRate = 1.0f / 12.0f;
    game.m_SquareMarkers.Reset();
    m_CompletionFraction = 0.0f;
    game.m_ScriptEngine.Init();
    m_FinalHome.m_Active = 0;
    m_FinalHome.m_T = 0.0f;
    m_FinalHome.m_Done = 0;
    m_SelectedSquare = nullptr;
    m_PlayState = RPLAY_INTRO;
    m_Screen->m_ReRun = true;
    // Undo stays locked until ProcessWait first opens input.
    m_UndoLock = 1;
    m_Playback.m_StartRequest = 0;
    m_LevelDone = 0;

    level.Reset();
    level.m_CurrentLevel = m_Screen->m_Demo ? m_Screen->m_DemoLevel : m_Screen->m_CurrentLevel;

    game.m_Backdrop.SelectForLevelSet(0);
    m_ProcessCounter = 0;

    level.LinkCellNodes();
    level.LoadLevel();
    level.PlaceCellModels(m_Screen->m_EditorTest ? 1 : 0);
    level.PaintOccupancyMask(level.m_OutlineNode.m_Object);
    level.BuildConnectivity();
    level.BuildCurbs();
    level.HideEmptyCellParts();
    m_PipeOverlay.Reset();
    m_PipeOverlay.Build(level);
    m_PipeOverlay.SetState(RPIPE_OFF);
    // Merging the cells' parts reports false: that is no failure, and none stops the start.
    level.ConstructWorld(0);

    game.m_LevelOverlay.Link();
    level.BuildSkirt();
    game.m_LevelOverlay.SetAlpha(0.0f);
    game.m_Scenery.Clear();
    if (!game.m_EditorActive)
    {
        game.m_Earth.AddToScene();
        game.m_Earth.Build();
    }
    game.m_AmbientSprites.Reset();
    game.m_Scenery.Generate();
    level.StartAppearEffect();

    ResetGlimmets();
    // Emptied and pushed after ResetGlimmets, so the oldest entry is this level's starting
    // position and nothing from the previous level can be undone into.
    m_UndoRing.Clear();
    m_UndoRing.Push();
    m_Playback.m_On = 0;
    // A requested playback still needs the recorded attempt, so it is cleared only for ordinary
    // play.
    if (!m_Playback.m_WatchRequest)
        level.m_Attempt.Clear();
    m_Playback.m_StepNow = 0;
    m_Screen->m_Picking = false;
    m_Screen->m_Picked = nullptr;

    // The star frame marks the one-move bonus levels.
    cROverlay& overlay = game.m_Overlay[0];
    overlay.StopStarFrame();
    const int set = game.m_LevelSet.m_CurrentSet;
    // Both parts must hold: a one-action solution in set 12 gets the frame, a two-action one there
    // does not, and a one-action level in set 3 needs RPLAY_FLAG_STAR_FRAME.
    if (level.m_Solution.m_Actions <= 1 &&
        ((set >= RPLAY_BONUS_SET_FIRST && set <= RPLAY_BONUS_SET_LAST) || (level.m_LevelFlags & RPLAY_FLAG_STAR_FRAME)))
        overlay.StartStarFrame(1);

    FitTitle(RHUD_TITLE_SCALE);
    SetSolutionToolTip();
    BuildLevelMessages();
    SetTitleToolTip();
    const bool tipLevel = (level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) != 0;
    if (tipLevel)
        m_BoardTip.Init();
    for (cRBodMatrix& arrow : m_BoardTip.m_Arrows)
        if (tipLevel)
            arrow.m_Flags |= RBOD_ACTIVE;
        else
            arrow.m_Flags &= ~RBOD_ACTIVE;
    UpdateCompletion(true);
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            if (square.m_Glimmet != RGLIMMET_NONE)
                square.m_Ball.m_Glow.Start(square.m_Glimmet);
        }
    game.m_ScriptEngine.StartLevelScript();
}

// Repeats each tick until the board is built, then settles the Glimmets and moves on once. Until
// then, script 0 may run its four actor slots with picking off and the pointer dimmed.
void cRPlayScreen::ProcessIntro()
{
    cRPlayWorld& game = *m_Game;
    cRScriptEngine& script = game.m_ScriptEngine;
    if (m_Hud.m_IntroUp && game.m_BorderManager.m_FadeValue >= 1.0f)
        HoldHudThroughFade();
    if (script.m_Running && script.m_ScriptNumber == 0)
    {
        m_Screen->m_Pointer.m_AlphaTarget = RPLAY_POINTER_DIM;
        m_Screen->m_Picking = false;
        m_Screen->m_Picked = nullptr;
        for (int slot = 0; slot < 4; slot++)
            script.RunActorSlot(slot);
    }
    if (!IsBoardBuilt())
        return;
    m_PipeOverlay.SetState(RPIPE_REARM);
    // The second stage of the call StartLevel made with 0; it waits for IsBoardBuilt.
    m_Level->ConstructWorld(1);
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRSquare& square = *m_Level->Square(x, y);
            if (square.m_Glimmet == RGLIMMET_NONE)
                continue;
            // Marked before Settle, so that Settle already finds the ball arriving.
            square.m_Ball.m_Arriving = 1;
            square.m_Ball.Settle(false);
        }
    m_Tenticles.PlaceOnEdges();
    m_PlayState = m_Hud.m_IntroUp ? RPLAY_INTRO_MESSAGE : RPLAY_SHOW_HUD;
}

void cRPlayScreen::ProcessIntroMessage()
{
    if (!IntroMessageConfirmed())
        return;
    m_PlayState = RPLAY_SHOW_HUD;
    CloseIntroMessage();
}

// Passes straight into ProcessAction within the same tick, so this state lasts one run. If a
// script is running then, the buttons are not shown from here.
void cRPlayScreen::ProcessShowHud()
{
    if (!m_Game->m_ScriptEngine.m_Running)
        ShowHudButtons();
    ProcessAction();
}

void cRPlayScreen::ProcessAction()
{
    // Set before the call because ProcessWait may itself choose completion, playback or input;
    // setting it afterwards would undo that choice.
    m_PlayState = RPLAY_WAIT;
    m_Screen->m_Picking = false;
    m_Screen->m_Picked = nullptr;
    ProcessWait();
}

void cRPlayScreen::ProcessInput()
{
    InputStep();
}

// Starts the fade that ProcessCompleteFade advances from 0 to past 1: about 90 ticks with the Eyes
// option, about 12 without.
void cRPlayScreen::StartCompletionFade()
{
    cRPlayWorld& game = *m_Game;
    m_FadeValue = 0.0f;
    // The Eyes option also gives the long fade, with the hop.
    if (game.m_OptionCopy & ROPTION_EYES)
    {
        m_FadeStep = 1.0f / 90.0f;
        if (game.m_ScriptEngine.m_CompletionRequest != 2)
            CelebrateHop();
    }
    else
        m_FadeStep = 1.0f / 12.0f;
    gSfx.Play(game.PickSound(RPLAY_SFX_COMPLETE));
    m_PlayState = RPLAY_COMPLETE_FADE;
    m_LevelDone = 1;
}

// Waits for the board to come to rest. Completion is tested before IsSettled, so a level can
// finish while something still moves; after that every gate must pass before playback or input
// gets its turn.
void cRPlayScreen::ProcessWait()
{
    cRPlayWorld& game = *m_Game;
    gMainLoop.m_GameSpeedFlag = true;
    FindRedGroups();
    PopMarkedGlimmets();
    m_Screen->m_Pointer.m_AlphaTarget = RPLAY_POINTER_DIM;

    if (IsLevelComplete())
    {
        if (m_LoopingSound)
        {
            gSfx.Stop(AudioHandle(m_LoopingSound));
            m_LoopingSound = 0;
        }
        StartCompletionFade();
        game.m_ScriptEngine.Stop();
        game.m_Scenery.ScatterGroundSprites();
        gMainLoop.m_GameSpeedFlag = false;
        if (m_FinalHome.m_Active)
        {
            // The last level of the game: straight on to the finale.
            const cRSquare* home = m_FinalHome.m_Square;
            // Read before LeaveLevel. A null home, or one holding anything but a gold Glimmet,
            // counts as silver.
            const int kind = home && home->m_Glimmet == RGLIMMET_GOLD ? RPLAY_RESULT_GOLD : RPLAY_RESULT_SILVER;
            LeaveLevel();
            game.m_FinaleGold = kind == RPLAY_RESULT_GOLD;
            game.m_PlayerManager.RecordLevelResult(m_Level->m_CurrentLevel, kind);
            m_Screen->SetState(SCREEN_GAME_COMPLETE);
        }
        return;
    }

    if (!IsSettled())
        return;
    if (m_LoopingSound)
    {
        gSfx.Stop(AudioHandle(m_LoopingSound));
        // Zero means no sound is looping; without it, each further waiting tick would stop the
        // same handle again.
        m_LoopingSound = 0;
    }
    ClearRouteMarks();
    // With no Glimmet left the state stays RPLAY_WAIT, so input never opens on an empty board.
    if (!EffectBallsDone() || !NoBallInFlight() || !AnyGlimmetLeft())
        return;
    if ((m_Playback.m_On || m_Playback.m_WatchRequest) && !game.m_ScriptEngine.m_Running)
    {
        m_Playback.m_Index++;
        // Only logs: with three actions, moving from index 2 to 3 writes the line, and
        // RPLAY_DEMO_STEP is entered all the same.
        if (m_Playback.m_List && m_Playback.m_Index >= m_Playback.m_List->m_Actions)
            RShellLog("Playback reached the end of its list\n");
        m_PlayState = RPLAY_DEMO_STEP;
        gMainLoop.m_GameSpeedFlag = false;
        return;
    }
    m_PlayState = RPLAY_INPUT;
    m_UndoLock = 0;
    // Reached only past all the gates, so the ring stores boards at rest, never one in mid-move.
    m_UndoRing.Push();
    if (m_Level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP)
    {
        bool buttons = false;
        for (cRBorder* button : m_BoardTip.m_Buttons)
            if (button)
            {
                buttons = true;
                // Drops clicks made while the board was moving, so they do not count once input
                // opens.
                button->m_BorderFlags &= ~RBORDER_CLICKED;
            }
        if (!buttons)
            m_BoardTip.m_State = RBOARDTIP_IDLE;
    }
}

void cRPlayScreen::ProcessCompleteFade()
{
    cRPlayWorld& game = *m_Game;
    PopMarkedGlimmets();
    // A paused world freezes the fade, so the level cannot reach RPLAY_SOLVED meanwhile.
    if (!game.m_WorldPaused)
        m_FadeValue += m_FadeStep;
    // Starts the borders' fade-out 60 ticks before the end. At 1/90 a tick that is once
    // m_FadeValue passes about 0.33; at 1/12 the sum exceeds 1 from the first tick. The second
    // test asks only while the borders are fully shown.
    if (m_FadeValue + 60.0f * m_FadeStep > 1.0f && game.m_BorderManager.m_FadeValue >= 1.0f)
    {
        HoldHudThroughFade();
        game.m_BorderManager.FadeOut();
    }
    if (m_FadeValue > 1.0f)
        m_PlayState = RPLAY_SOLVED;
}
