#pragma once
// The front end's pieces that start-up sets up once: the title scene with its 23 creatures
// and its arena, the intro's stone patterns, the moonscape's drop-in warp, the moonscape,
// the credits and the bank, the main menu's start-up words, and the applying of the sound
// and display options. For now their records and start-up operations; the screens
// themselves come with the front end. The game links the title scene and the main menu to
// its parts at start-up.

#include "frontend/RStepScreen.h"
#include "level/RBall.h"
#include "level/RBallHop.h"
#include "level/level.h"
#include "shell/RBod.h"
#include "shell/RCamera.h"

#include <cstdint>

class cRBorder;
class cRScreen;
class cRDimmer;
class cRLevelSet;
class cRObject;
class cRPlayer;
class cRSprite;
class cRTexture;
class cROverlay;

#define RTITLE_CREATURES 23
#define RTITLE_FRONT_ROW 5          // creatures 0 to 4 dance; the others stand on the ring
#define RTITLE_ARENA_DOMES 2
#define RTITLE_SPARKLES 24          // a tick, once every creature is lit
#define RTITLE_SPARKLE_OWNER 1      // owner id of the scene's sprites, killed by Stop

// Title creature modes.
#define RTITLE_STILL 0
#define RTITLE_DANCING 2
#define RTITLE_RING 5
#define RTITLE_MIRRORED 6           // looks at the pointer mirrored; not used by the scene itself

class cRTitleScene;

// One title creature, or the reflection of one (which has a partner). It is a Glimmet record
// for its glow and hop; its square is the scene's stage, which holds no Glimmet.
class cRTitleGlimmet : public cRBall
{
public:
    void Process() override;
    // Moves the node to where its mode puts it (the tick's placement step).
    void Place();

    int32_t m_Kind;
    int32_t m_Mode;               // RTITLE_...
    const cRVector* m_LookTarget;
    cRVector m_MirrorPoint;       // mode 6's look target, under the mirrored pointer
    cRMatrix m_Look;              // the eyes look at its translation: the look target's
    float m_DanceWeight[2];       // for each beat half
    cRVector m_Pivot;
    float m_Length;               // of the pendulum
    float m_Swing;                // radians
    cRTitleGlimmet* m_Partner;    // the creature a reflection mirrors
    uint8_t m_Standing;
    uint8_t m_Lit;
    cRTitleScene* m_Scene;
};

class cRMainMenu;
class cRPlayScreen;
class cRBorderManager;
class cRMusicBeat;

// What the title scene reaches of the game: the screen whose camera it turns, the node list
// its nodes join, the option word as the screens last applied it, the play screen whose
// timing the hops keep and whose tentacles make the ring, the main menu's gold flag, the
// borders the pointer may be over, the music's beat and view 6, which the front-end screens
// show their 3D through. Null before the game links them.
struct cRTitleSceneLinks
{
    cRScreen* m_Screen;
    cRBodList* m_List;
    const uint32_t* m_OptionCopy;
    cRPlayScreen* m_PlayScreen;
    const cRMainMenu* m_MainMenu;
    const cRBorderManager* m_Borders;
    const cRMusicBeat* m_Beat;
    cRView* m_View;
};

class cRTitleScene
{
public:
    // Nothing placed, not shown, not turning, mode 0.
    void Clear();
    // Places the creatures for the mode.
    void Init(int mode);
    // Takes effect on the next beat.
    void RequestMode(int mode) { m_RequestedMode = mode; }
    // At once: the front row's dance weights for modes 0 to 5.
    void SetMode(int mode);
    // Links the arena, its domes and floor ring and the creatures and starts the camera's
    // orbit of the origin from the title pose, unless the scene already runs; the
    // tentacles' ring starts in any case.
    void Start();
    // Unlinks the scene's nodes.
    void Stop();
    // Per tick, from every front-end screen: the curb ring fades with the Curbs option, the
    // beat, the requested mode, the clicks and the sparkles.
    void Process();
    // Around a capture of the level's picture.
    void Hide();
    void Show();
    // Behind the level: the outline node takes the level outline's fade, shown from ROUTLINE_SNAP.
    void ShowOutline(float alpha);
    // A creature's place, its first record's.
    cRVector CreaturePlace(int creature) const;
    // The beat step of the tick: the angle follows the music's four-beat phase.
    void FollowBeat(float fourBeatPhase);
    // The creature under the pointer's ray from the camera, nearest the camera; -1 for none.
    int PickCreature(const cRVector& from, const cRVector& to) const;
    // A creature clicked: lit, hopping unless it already does, and its voice.
    void ClickCreature(int creature);
    // The fountain once every creature is lit: 24 sparkles round the ring.
    void MakeSparkles();

    cRTitleGlimmet m_Creatures[RTITLE_CREATURES][2];   // the creature, then its reflection
    // The square behind every creature: the glows find the game's level, its options and
    // its beat through it. The game sets its level.
    cRSquare m_Stage;
    cRBodMatrix m_Arena;                               // the curb ring
    cRBodMatrix m_Domes[RTITLE_ARENA_DOMES];
    cRBodMatrix m_FloorRing;
    cRBodMatrix m_Outline;    // takes the level outline's fade while the scene runs; its model comes with the scene
    int32_t m_Running;        // 1 while the scene is built and linked
    uint8_t m_Hidden;
    float m_StopTimer, m_StopStep;
    int32_t m_Phase;          // 2 while running, 0 after Stop
    int32_t m_Mode;
    int32_t m_RequestedMode;
    int32_t m_Beat;           // 1 in the tick after the beat crossed zero
    cRObject* m_Meshes[2];    // the creature of kind 2 (the player's own), of kind 1
    // What the ring looks at: the middle of the front row in one beat half, the camera's
    // starting place in the other.
    cRVector m_LookTargets[2];
    cRVector m_CameraPoint;   // the camera's place this tick, looked at by hopping ring creatures
    int32_t m_BeatHalf;       // 0 after rising through zero, 1 after wrapping from +π to −π
    float m_BeatAngle;        // the four-beat phase × 2π
    uint8_t m_AllLit;
    uint8_t m_ButtonWasDown;  // the left button last tick: a click is its press
    uint8_t m_Pause;          // stops the camera controller
    float m_Rise;             // lifts the camera's look-at point
    uint8_t m_Shown;
    uint8_t m_SpinOn;
    float m_SpinAngle, m_SpinStep;
    float m_CurbFade;         // 0 to 1, the curb ring shown while above 0
    cRTitleSceneLinks m_Links;
};

class cRIntro;

#define RINTRO_STORY_LINES 7

// The intro's story text, seven lines scrolling up between y 155 and 340.
class cRStoryScroller
{
public:
    void Init(int mode);
    // Per tick: the scroll and the lines, faded with the screen fade.
    void Draw(float screenFade);

    int32_t m_Mode;           // 0 blank lines only, 1 the story scrolls
    int32_t m_Top;            // the story's line at the top of the window
    float m_Scroll;           // 0 to 1
};

// The intro's two stone patterns, turning in view 6.
class cRIntroPattern : public cRBod
{
public:
    void Start();
    void Stop();
    void Process() override;

    cRBodMatrix m_Nodes[2];   // stone top, stone base
    cRTexture* m_Pattern;     // the pattern picture both show
    float m_Angles[3];
    cRMatrix m_Fixed;         // the top stone's place as start-up left it
    uint8_t m_Placed;
    cRIntro* m_Intro;
};

// The opening intro (mode 0: its title over black, once at start) and its replay from the
// menu (mode 1: the story scrolling until Menu or Esc).
class cRIntro : public cRStepScreen
{
public:
    void Start(int mode);
    void Process();
    void BeginLeave();
    void Stop();
    void QueueVeil(float alpha);
    // The replay's black veil between the 3D and the 2D: queued last of the tick, after the
    // title logo.
    void DrawVeil();
    // True once after the intro asked for the camera to jump to its pose; the ask is used up.
    bool TakeJump();

    uint8_t m_Jump;           // the camera jumps to the intro pose once
    cRBorder* m_LogoBorder;   // shows the title logo while the main menu has none
    int32_t m_Mode;
    float m_FadeStep;
    uint8_t m_SceneStarted;   // the title scene has been started once
    cRStoryScroller m_Scroller;
    cRIntroPattern* m_PatternNode;
    cRMainMenu* m_MainMenu;
    cRBodList* m_List;
    cRPlayScreen* m_PlayScreen;
    const cROverlay* m_FadeOverlay;   // the intro leaves only once the screen has faded in

protected:
    void Finish() override;
};

#define RDROPIN_NORMAL 0
#define RDROPIN_BONUS 1
#define RDROPIN_HEIGHT 20.0f          // where the column starts
#define RDROPIN_HEIGHT_STEP -0.15f    // per tick
#define RDROPIN_LANDING 2.0f          // the landing sound plays as it passes this height
#define RDROPIN_STEP (1.0f / 240.0f)  // it lands at two seconds and ends after four
#define RDROPIN_LANDING_SOUND 111
#define RDROPIN_VIEW 6

// The moonscape's warp column, falling into view 6 and landing with a sound.
class cRDropIn : public cRBodMatrix
{
public:
    // Linked after the anchor unless linked already; model RDROPIN_NORMAL or RDROPIN_BONUS.
    void Start(int model);
    // Nothing while the world is paused or the column is not active.
    void Process() override;
    // Unlinked when active.
    void Stop();

    cRTexture* m_Warp;
    cRTexture* m_WarpBonus;
    int32_t m_Active;
    int32_t m_Model;
    float m_Progress;
    float m_ProgressStep;
    float m_Height;
    float m_HeightStep;
    float m_Alpha;
    // What the game gives it: its list and the node it follows, the pause flag, the sound.
    cRBodList* m_List;
    cRBod* m_Anchor;
    const uint8_t* m_Paused;
    void (*m_PlaySound)(int effect);
};

// The credits: who made the game, line by line, with their pictures in sparks.
class cRCredits : public cRStepScreen
{
public:
    // Every picture of the credits into memory, at start-up.
    void PreloadTgas();
    void Start();
    void Process();
    // View 6 given back.
    void Leave();

    const int32_t* m_Character;  // the current player's, 0 or 1

protected:
    void Finish() override;
};

#define RBANK_STARS 864

// One star of the bank's shower: its sprite and the alpha it keeps.
class cRBankStar
{
public:
    void Start(bool silver);

    cRSprite* m_Sprite;
    float m_Alpha;
};

// The bank: the current player's star-point account over a shower of stars, one for every
// gold or silver star won.
class cRBank : public cRStepScreen
{
public:
    void PreloadTgas();
    void Start();
    void Process();
    // The dimmer hidden, view 6 given back, the borders killed.
    void Leave();
    // The account's text: one line a count, in the singular for exactly 1.
    static void Summary(const cRPlayer& player, char* text, int size);

    cRBorder* m_Account;
    cRBankStar m_Stars[RBANK_STARS];
    float m_StarRamp;             // 0 to 1 after Start
    cRDimmer* m_Dimmer;
    const cRLevelSet* m_LevelSet;

protected:
    void Finish() override;
};

class cRTitleLogo;
class cREffect;
class cRScenery;
class cRMusicPlayer;

// What the main menu asks of screens above the front end: the exit question, the editor,
// the Level Sets chooser and the options screen, each given the menu's state to return to.
class cRMainMenuHost
{
public:
    // The exit question of leaving the game, its buttons at the given height.
    virtual void OpenExitDialog(int returnState, float buttonHeight) = 0;
    // The editor returns to the menu and shows its tips.
    virtual void OpenEditor() = 0;
    // The chooser leads on to the level choice; with autoStart its first set and level are
    // pressed by themselves.
    virtual void OpenLevelSets(bool autoStart) = 0;
    virtual void OpenOptions(int returnState) = 0;
    // The set the editor asked to be taken back to, once; false when none waits.
    virtual bool TakeEditorReturn(char* stem, int size) = 0;

protected:
    ~cRMainMenuHost() = default;
};

// What the main menu reaches of the game; set at start-up.
struct cRMainMenuLinks
{
    cRScreen* m_Screen;
    cRTitleScene* m_TitleScene;
    cRTitleLogo* m_TitleLogo;
    cRBorderManager* m_Borders;
    cRLevelSet* m_LevelSet;
    cREffect* m_Effect;
    cRScenery* m_Scenery;
    cRMusicPlayer* m_Music;
    const cROverlay* m_FadeOverlay;   // the screen's fade-in from the loading picture
    uint8_t* m_AutoPlay;              // the debug mode that plays the levels by itself
    cRMainMenuHost* m_Host;
};

#define RMENU_RUN_OFF 0
#define RMENU_RUN_ON 1
#define RMENU_RUN_OPTIONS 2

// The hub: Play, Options, Editor, the player button, Bank, Credits and Exit over the title
// scene, the title logo's border, the greeting, the attract demo when left alone and the
// fade out of the game.
class cRMainMenu
{
public:
    void Start();
    void Process();
    // The player button's caption and tooltip, placed below Play, and the Editor's lock.
    void RefreshPlayerButton();
    // The same caption and tooltip and the gold dressing, without the lock.
    void RefreshPlayerStatus();
    void Close();
    void BeginLeave();
    void LeaveStep();

    // The player button's caption and tooltip for a player, of a game whose built-in sets
    // hold that many levels.
    static void PlayerCaption(const cRPlayer& player, char* text, int size);
    static void PlayerToolTip(const cRPlayer& player, int builtinLevels, char* text, int size);
    // Every built-in level won gold; never for sets that hold no level.
    static bool AllGold(const cRPlayer& player, int builtinLevels);

    int32_t m_RunState;       // RMENU_RUN_...; not 0 keeps the camera orbit running while the world is paused
    float m_LeaveFade, m_LeaveStep;
    int32_t m_Leaving;
    uint8_t m_AllGold;        // every title creature is the player's own kind
    uint8_t m_Greeting;       // the current player has been greeted
    float m_IdleTimer, m_IdleStep;
    cRBorder* m_LogoBorder;   // shows the title logo; it lives across menu entries and demos
    cRBorder* m_Play;
    cRBorder* m_Editor;
    cRBorder* m_Options;
    cRBorder* m_PlayerButton;
    cRBorder* m_Exit;
    cRBorder* m_Credits;
    cRBorder* m_Bank;
    uint8_t m_FromIntro;      // the menu opens after the intro
    int32_t m_DemoUpgradeType;   // the player's upgrade type before the demo changed it
    int32_t* m_ExitCode;      // the game's; 1 ends the main loop
    cRMainMenuLinks m_Links;

private:
    void RepairPlayerSlot();
    void BuildButtons();
    void HideAllButLogo();
    void StartDemo();
    void SetEditorLock();
};

// The volumes of the settings applied to the sound, and the settings' option word copied
// into the game's copy.
void ApplySoundAndDisplayOptions(uint32_t* optionCopy);
