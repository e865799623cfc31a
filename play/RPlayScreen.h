#pragma once
// The play screen. For now the fields the rest of the game reads and sets, and the
// whole-grid tests and resets around the Glimmets' motion: the settle test, the Red-group
// rule, the celebration hop, the freeze at completion and the Glimmet reset. The screen
// itself comes with gameplay.

#include "play/RBoardTip.h"
#include "play/RPlayNodes.h"

#include <cstdint>

class cRBall;
class cRLevel;
class cRScreen;
class cRSquare;
class cRStoneBreaks;

// Play states.
#define RPLAY_START 1
#define RPLAY_INPUT 2
#define RPLAY_ACTION 5
#define RPLAY_WAIT 6
#define RPLAY_INTRO 7
#define RPLAY_SOLVED 10
#define RPLAY_DEMO_STEP 13
#define RPLAY_INTRO_MESSAGE 14

#define RPLAY_SETTLE_TICKS 5   // the board must be still this many ticks in a row
#define RPLAY_RED_GROUP 3      // touching Reds that pop
#define RPLAY_POOL_BALLS 676   // records of each of the effect and flying pools

class cRPlayScreen
{
public:
    cRPlayScreen();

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

    // The completion test; it comes with the completion counts.
    bool IsLevelComplete() { return false; }
    // The effect pool: popped Glimmets' rising copies. Releasing it also clears every
    // explode mark.
    void SpawnEffectBall(cRBall& source);
    void ReleaseEffectBalls();
    void ResetEffectBalls();
    // No copy is in its first four ticks.
    bool EffectBallsDone() const;
    // The flying pool: Glimmets in the air between two squares.
    // False when no record is free (or the flight would take no time).
    bool SpawnFlyingBall(cRBall& source, cRSquare& target, int mode);
    void ReleaseFlyingBalls();
    void ResetFlyingBalls();
    bool NoBallInFlight() const;
    // The Glimmet effect of a moving or appearing Glimmet: its trail sprite.
    int GlimmetEffect(cRBall& ball, int kind, float value);
    // The final-home effect's t; the board is not still while it runs.
    float FinalHomeT() const { return m_FinalHome.m_T; }
    // A gold Glimmet on a lit shop home takes the level's shop orb; it comes with the orbs.
    void ClaimShopOrb() {}
    // Tears the level down after the player left it; the play screen's own state comes
    // with the play screen, so for now the play state goes back to none.
    void LeaveLevel() { m_PlayState = 0; }
    // The Glimmet the player plays as, 0 or 1.
    void SetPlayerCharacter(int character) { m_PlayerCharacter = character; }

    uint8_t m_NextStep;         // a progress step would be reached by the stars just won
    uint8_t m_LevelDone;        // the level is complete
    uint8_t m_CaptureBusy;      // a backdrop capture runs
    int32_t m_ProcessCounter;   // the Glimmets' tick stamps are compared with it
    int32_t m_PlayState;
    int32_t m_SavedPlayState;   // the play state when the scenery last applied an upgrade
    int32_t m_UpgradeCounter;   // upgrades applied since start-up
    cRLevel* m_Level;
    cRSquare* m_SelectedSquare;
    int32_t m_SettleCounter;
    int32_t m_GroupSize;
    int32_t m_LoopingSound;     // channel of a sound a Glimmet started, 0 none
    uint8_t m_PatternMatched;
    cRBoardTip m_BoardTip;
    int32_t m_PlayerCharacter;  // the current player's chosen Glimmet
    cRBall m_EffectBalls[RPLAY_POOL_BALLS];
    cRBall m_FlyingBalls[RPLAY_POOL_BALLS];
    cRStoneBreaks* m_StoneBreaks;   // the game's; null breaks no stone

    // What start-up gives the play screen.
    cRScreen* m_Screen;
    int32_t m_FirstEntry;       // 1 until the play screen is first entered
    uint8_t m_Thumbnail;        // a level thumbnail is being captured
    int32_t m_ChosenCharacter = 0;   // the current player's character, 0 the first
    cRSpareBall m_SpareBalls[RPLAY_SPARE_BALLS];   // by Glimmet kind
    cRBodMatrix m_MineExplosion;
    cRFinalHomeEffect m_FinalHome;
    cRBob m_Bob;
    cRPipeOverlay m_PipeOverlay;
    cRStarField m_StarField;
    cRTenticles m_Tenticles;
};
