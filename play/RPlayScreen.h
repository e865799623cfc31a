#pragma once
// The play screen: one member of the game, built once at start-up and never freed. The
// screen machine enters it when a level is to be played and runs it once a tick; inside, it
// runs its own machine of play states: it waits for the moonscape, builds the level, lets
// it appear, takes the player's actions (or plays back a solution), waits for the Glimmets
// to settle, tests for completion and hands the completed level to the level end.
//
// Several areas of the game share this class; each keeps its declarations in its own block
// below and its state in one member of a struct of its own header.

#include "play/RBackdropCapture.h"
#include "play/RBoardTip.h"
#include "play/RHints.h"
#include "play/RLevelEnd.h"
#include "play/RPlayHud.h"
#include "play/RPlayNodes.h"
#include "play/RUndoRing.h"
#include "scenery/RScenery.h"
#include "shell/RNodePool.h"

#include <cstddef>
#include <cstdint>

class cRBall;
class cRLevel;
struct cRPlayWorld;
class cRScreen;
class cRSquare;
class cRStoneBreaks;

// Play states; 3, 4, 17 and 20 are not used.
#define RPLAY_START 1
#define RPLAY_INPUT 2
#define RPLAY_ACTION 5
#define RPLAY_WAIT 6
#define RPLAY_INTRO 7
#define RPLAY_LEAVE 8
#define RPLAY_NEXT 9
#define RPLAY_SOLVED 10
#define RPLAY_RESULT 11
#define RPLAY_DEMO_START 12
#define RPLAY_DEMO_STEP 13
#define RPLAY_INTRO_MESSAGE 14
#define RPLAY_SHOW_HUD 15
#define RPLAY_COMPLETE_FADE 16
#define RPLAY_TUTORIAL_DONE 18
#define RPLAY_STAR_SHOP 19
#define RPLAY_BACKDROP_PREPARE 21
#define RPLAY_BACKDROP_CAMERA 22
#define RPLAY_BACKDROP_GRAB 23
#define RPLAY_BACKDROP_RESTORE 24
#define RPLAY_BACKDROP_COUNT 25
#define RPLAY_BACKDROP_END 26
#define RPLAY_BACKDROP_BEGIN 27
#define RPLAY_STATE_MAX 27

#define RPLAY_SETTLE_TICKS 5   // the board must be still this many ticks in a row
#define RPLAY_RED_GROUP 3      // touching Reds that pop
#define RPLAY_POOL_BALLS 676   // records of each of the effect and flying pools
#define RPLAY_COMPLETION_TEXT 2048   // the completion text: the title and a line for every kind of goal
#define RPLAY_AUTOPLAY_SHOT_TICK 360

// A name from a level set (a downloaded one too) as one plain part of a file name: '/',
// '\\', ':' and ".." become '_', so the name cannot leave its folder.
void RPlayPlainNamePart(const char* name, char* out, size_t size);

// The effect and flying pools' records.
using cRBallPool = cRNodePool<cRBall, RPLAY_POOL_BALLS>;

class cRPlayScreen final : public cRSceneryHost
{
public:
    cRPlayScreen();
    // Keeps the play state to return to and counts the upgrade.
    void UpgradeApplied() override;
    // The level that ended was an editor test, or is to be replayed or restarted.
    bool ProgressionHeld() const;

    // --- the screen, its tick and the level start ----------------------------------------
    // Once when the screen state becomes the play screen's start state.
    void Enter();
    // Once a tick while the play screen runs.
    void Process();
    // Builds and starts the current level; play state 1 calls it once the moonscape is over.
    void StartLevel();
    // The Glimmet the player plays as, 0 or 1.
    void SetPlayerCharacter(int character) { m_Character = character; }
    // Play states 1, 2, 5, 6, 7, 14, 15 and 16.
    void ProcessStart();
    void ProcessInput();
    void ProcessAction();
    void ProcessWait();
    // The level is complete: the fade of play state 16 begins, with the hop on the long fade.
    void StartCompletionFade();
    void ProcessIntro();
    void ProcessIntroMessage();
    void ProcessShowHud();
    void ProcessCompleteFade();
    // The work of play state 2: selection, route, the action start and the tips; the
    // playback's step runs it too.
    void InputStep();
    // The play state for the number; states outside 1 to 27 run nothing.
    void RunPlayState(int state);
    // The light flash of a grid put back (an undo or a restart).
    void FlashTint();

    // --- the player's actions ------------------------------------------------------------
    // The selection rule, every tick of play state 2 and of the playback.
    void HandleSelection();
    // Chooses one of the player's Glimmets when none is selected.
    void AutoSelectBall();
    // A side of the square a Glimmet can leave by.
    bool IsSideFree(cRSquare& square, int side);
    bool HasFreeSide(cRSquare& square);
    // Starts a move or a shot along the route when this tick asks for one.
    void StartAction();
    // The board tip's buttons and its midpoint on tip levels.
    void HandleTips();
    // Exit, Undo right-click and Options; true when the tick's processing ends there.
    bool HandleExitAndOptions();
    // Undo clicks and the restart request.
    void HandleUndoAndRestart();
    // Back to the level's start position, as the restart screen and the playback ask.
    void RestartAttempt();
    // The first Undo click of a player shows the restart tip once.
    void ShowUndoTip();
    bool ScriptRunning() const;
    void PlaySound(int effect);
    // This tick's mouse presses (RPAD_MOUSE_...) and the square under the pointer.
    uint32_t PressedThisTick() const;
    cRSquare* HoveredSquare() const;
    // The playback's current solution word; 0 past its list.
    uint32_t PlaybackWord() const;

    // --- the completion test and counts --------------------------------------------------
    bool IsLevelComplete();
    // The completion fraction and text of the title border; snap jumps the shown value.
    void UpdateCompletion(bool snap);
    // The Stary formation step of the completion test: 1 matched, 0 not, -1 no Stary Glimmet.
    int TestStaryFormation();

    // --- settle, groups and reset --------------------------------------------------------
    // The board has been still for five ticks in a row; called once a tick while waiting.
    bool IsSettled();
    bool AnyGlimmetLeft();
    bool IsBoardBuilt() const;
    // Marks every group of three or more touching resting Reds to pop.
    void FindRedGroups();
    // Counts the marked Reds down and pops those whose count ran out.
    void PopMarkedGlimmets();
    void ClearGroupMarks();
    void MarkGroupForPop();
    void FloodGroup(cRSquare& square, int kind);
    void CelebrateHop();
    void FreezeGlimmets();
    void ClearRouteMarks();
    // Every Glimmet at rest, as after a level start, an undo or a restart.
    void ResetGlimmets();

    // --- the pools -----------------------------------------------------------------------
    // The effect pool: popped Glimmets' rising copies. Releasing it also clears every
    // explode mark.
    void SpawnEffectBall(cRBall& source);
    void ReleaseEffectBalls();
    void ResetEffectBalls();
    // No copy is in its first four ticks.
    bool EffectBallsDone() const;
    // No record of the effect pool is active.
    bool EffectBallsIdle() const;
    // The flying pool: Glimmets in the air between two squares.
    // False when no record is free (or the flight would take no time).
    bool SpawnFlyingBall(cRBall& source, cRSquare& target, int mode);
    void ReleaseFlyingBalls();
    void ResetFlyingBalls();
    // The effect and flying pools and the stone breaks emptied, as a level is left.
    void ClearBallPools();
    bool NoBallInFlight() const;
    // The Glimmet effect of a moving or appearing Glimmet: its trail sprite.
    int GlimmetEffect(cRBall& ball, int kind, float value);
    // The final-home effect's t; the board is not still while it runs.
    float FinalHomeT() const { return m_FinalHome.m_T; }
    // A gold Glimmet on a lit shop home takes the level's shop orb: the player's byte of the
    // orb is cleared, the orb's scenery switches to the variant the home offers, and the
    // player is saved.
    void ClaimShopOrb(const cRSquare& home);
    // Level scripts: a Glimmet moved along the route to the target as the player's move
    // starts it, entered on the move list (false when no route leads there), and a shot
    // towards the target, not entered.
    bool ScriptMove(cRSquare* object, cRSquare* target);
    void ScriptShoot(cRSquare* object, cRSquare* target, float strength);

    // --- the HUD, the level messages and the result comments (play/RPlayHud.cpp) --------
    void BuildHud();
    void ReleaseHud();
    void HideHudButtons();
    void ShowHudButtons();
    // The HUD's buttons shown or hidden at once; the pattern button only on a level with
    // starry steps.
    void ShowButtons(bool shown);
    // Level start, in this order: the title's text scale from the given one down until it
    // fits; the buttons set out for the level (the pattern, Undo, the solution button with
    // its picture and tooltip, the counts and their tooltip, Exit and Options); the level's
    // messages (the intro among them); the title itself: the level's name, its colours by
    // the player's progress, fitted again, and its tooltip of set, level and author.
    void FitTitle(float scale);
    void SetSolutionToolTip();
    void BuildLevelMessages();
    void SetTitleToolTip();
    // The HUD's rules of the tick: fades, the attract demo's exit, the title's speech, which
    // buttons show and whether Undo may be used. True when the tick ends here.
    bool ProcessHud();
    // The board does not react under the Exit, Undo, Solution and Options buttons.
    bool PointerOverHudButton() const;
    // The Actions/Work text from the attempt and the stored solution.
    void FillActionsWork();
    // No action has settled since the level start, or every one was undone again.
    bool IsAtStart() const;
    // The HUD stays visible through a fade of every border (the intro message, the level end).
    void HoldHudThroughFade();
    // The intro message's OK was clicked; closing it (play state 14).
    bool IntroMessageConfirmed();
    void CloseIntroMessage();
    // The solution button shows its picture again after a playback was stopped.
    void RestoreSolutionPicture();
    // The level-complete panel's line of praise for a result kind (0 to 6), or from a table
    // of texts that ends with an empty one; a level's own praise wins.
    const char* PickResultComment(int kind);
    const char* PickResultComment(const char* const* table);
    // Undo right-clicked: the restart screen asks whether to restart (play/RPauseScreens.cpp).
    void OpenRestartScreen();

    // --- the level end, the level-complete panel and the tips panel (play/RLevelEnd.cpp,
    // play/RLevelComplete.cpp) ---------------------------------------------------------
    // Takes the running level down and resets the play screen to state 0.
    void LeaveLevel();
    void DismantleLevel();
    // Play states 8, 9, 10, 11 and 18.
    void ProcessLeave();
    void ProcessNext();
    // Play state 9's script level jump; false when there was none to take.
    bool JumpToScriptLevel();
    void ProcessSolved();
    void ProcessResult();
    void ProcessTutorialDone();
    void OpenTipPanel(const char* title, const char* text);
    void CloseTipPanel();
    // The tips panel's OK was clicked this tick.
    bool TipPanelConfirmed();
    // The level-complete panel: built on play state 11, its pulse, its star-point total
    // (less what a press is about to spend), and its teardown.
    void BuildLevelComplete();
    void AnimateLevelComplete();
    void SetStarTotal(int spent);
    void KillLevelComplete();
    void KillLevelMessages();
    void ShowTutorialComplete();
    void KillTutorialComplete();
    // The attract demo's stored solution must end on its stored counts.
    void CheckPlayedSolution();
    // The end of a level: the camera orbits, and Undo, the pattern and the counts go.
    void HideLevelHud();
    // The title border's colours for the level's progress byte.
    void ColourTitle(uint8_t progress);

    // --- hints and solution playback (play/RHints.cpp) -----------------------------------
    // The hint display, every tick.
    void ProcessHint();
    // The hint stops (hover 0, flashes 1, value 1).
    void StopHint();
    // Play states 12 and 13: the playback starts; its timer, then the work of state 2.
    void ProcessDemoStart();
    void ProcessDemoStep();
    // Play state 2's way into a playback: the shop's purchase, the solution button, the
    // automatic play mode, the attract demo and Replay.
    void AskForPlayback();
    // Play state 2's part during a playback: the selection and the target of the current
    // word, or on tip levels its direction; false when the playback turned out invalid.
    bool FeedPlayback();
    void FlashHint(uint32_t word);
    void Hover(cRSquare* square);
    bool PlaybackInvalid();
    // The automatic play mode's completion of a level with a shop orb.
    void CompleteAtOnce();

    // --- the star shop (play/RStarShop.cpp) ----------------------------------------------
    void BuildStarShop();
    void ProcessStarShop();
    void FadeStarShop();
    void CloseStarShop();
    // The shop's total as it reads with the price paid (0: as it reads now).
    void ShowShopPrice(int price);
    // Sets the bits in the level's progress byte, stores the set's row and counts again.
    void BuyFromShop(uint8_t bits);

    // --- the backdrop capture (play/RBackdropCapture.cpp) --------------------------------
    // Play states 21 to 27.
    void ProcessBackdropPrepare();
    void ProcessBackdropCamera();
    void ProcessBackdropGrab();
    void ProcessBackdropRestore();
    void ProcessBackdropCount();
    void ProcessBackdropEnd();
    void ProcessBackdropBegin();
    // On entry: the border stack's depth, below which the capture pops no modal level.
    void NoteEntryModalDepth();
    // The scenery into view 6 (on) for the capture, and the views back (off).
    void SwapViews(bool on);
    // The grabbed picture embossed and levelled into the artistic backdrop; the options
    // screen runs it too when the backdrop option changes. Nothing changes when the grab
    // does not load.
    void MakeArtisticBackdrop();
    // The level's camera into the screen's camera, its view the camera's rigid inverse.
    void TakeLevelCamera();

    // --- the play screen's own state -----------------------------------------------------
    int32_t m_Spare;            // cleared by Enter
    uint8_t m_NextStep;         // a progress step would be reached by the stars just won
    uint8_t m_LevelDone;        // the level is complete: undo, restart and the solution button stop
    int32_t m_Character;        // the current player's chosen Glimmet, 0 or 1
    uint8_t m_CaptureBusy;      // a backdrop capture runs
    uint8_t m_HudSuspended;     // the HUD buttons are not handled (a backdrop capture)
    int32_t m_SavedPlayState;   // the play state to return to after a backdrop capture
    int32_t m_BackdropRequests; // backdrop captures still wanted; 1 after each level start
    int32_t m_UpgradeCounter;   // upgrades applied since start-up
    float m_FadeValue;          // the completion fade (play state 16)
    float m_FadeStep;
    cRUndoRing m_UndoRing;
    int32_t m_ProcessCounter;   // the Glimmets' tick stamps are compared with it
    int32_t m_PlayState;
    uint8_t m_UndoLock;         // from the level start to its first recorded settle
    uint8_t m_TitleSpoken;
    float m_CompletionFraction;
    float m_CompletionShown;    // the title's completion bar, easing towards the fraction
    char m_CompletionText[RPLAY_COMPLETION_TEXT];
    uint8_t m_RestartRequest;   // set by the restart screen
    uint8_t m_TipPanelOpen;
    cRLevel* m_Level;
    cRScreen* m_Screen;
    cRSquare* m_SelectedSquare;
    int32_t m_TickCounter;      // ticks since the level start
    int32_t m_SettleCounter;
    int32_t m_GroupSize;
    int32_t m_LoopingSound;     // channel of a sound a Glimmet started, 0 none
    uint8_t m_PatternMatched;
    cRBoardTip m_BoardTip;
    cRBallPool m_EffectBalls;
    cRBallPool m_FlyingBalls;
    cRStoneBreaks* m_StoneBreaks;   // the game's; null breaks no stone
    cRPlayWorld* m_Game;        // the game the screen plays in; null in tests of the grid alone

    // The areas' own state, one member each.
    cRPlayHud m_Hud;
    cRLevelEndState m_End;
    cRPlayback m_Playback;
    cRBackdropCapture m_Capture;

    // What start-up gives the play screen.
    int32_t m_FirstEntry;       // 1 until the play screen is first entered
    uint8_t m_Thumbnail;        // a level thumbnail is being captured
    cRSpareBall m_SpareBalls[RPLAY_SPARE_BALLS];   // by Glimmet kind
    cRBodMatrix m_MineExplosion;
    cRFinalHomeEffect m_FinalHome;
    cRBob m_Bob;
    cRPipeOverlay m_PipeOverlay;
    cRStarField m_StarField;
    cRTenticles m_Tenticles;
};
