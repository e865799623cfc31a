#pragma once
// The one game object. It owns every piece of game state as a fixed member, is allocated
// once at start-up, and is reached through gGame (play code reaches its parts through
// gPlayWorld). The main loop runs its Tick (one fixed step of 1/60 s) and, inside the
// renderer's frame, its Render (every active view).

#include "core/RBorderManager.h"
#include "core/RFixedSlots.h"
#include "core/RMousePoll.h"
#include "editor/REditor.h"
#include "editor/REditorOptions.h"
#include "frontend/RFrontEnd.h"
#include "frontend/RLevelSetsScreen.h"
#include "frontend/RLogoScreen.h"
#include "frontend/ROptionsScreen.h"
#include "frontend/RTitleLogo.h"
#include "game/RExitDialog.h"
#include "game/RGameHosts.h"
#include "game/RGameScreens.h"
#include "game/RGameThumbnail.h"
#include "game/RRenderPort.h"
#include "gdx/G0.h"
#include "gdx/GView.h"
#include "gdx/REffect.h"
#include "gdx/RThumbnail.h"
#include "level/RLevelSet.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RFinale.h"
#include "play/RPauseScreens.h"
#include "play/RPlayScreen.h"
#include "play/RPlayWorld.h"
#include "play/RPowerStar.h"
#include "play/RScriptEngine.h"
#include "play/RSpeech.h"
#include "scenery/RAmbientSprites.h"
#include "scenery/REarth.h"
#include "scenery/RScenery.h"
#include "screen/RBackdrop.h"
#include "screen/RMoonscape.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/RBod.h"
#include "shell/RMaths.h"
#include "shell/RMusic.h"
#include "shell/RPlayer.h"

#include <cstdint>

class cRSprite;

#define RGAME_VIEWS 8
#define RGAME_RENDER_HOLD_OFF 2       // frames not drawn after loading
#define RGAME_DEPTH_BUCKETS 512
#define RGAME_DEPTH_SCALE 5.12f
#define RGAME_LATE_NODES 4096         // late nodes of one view
#define RGAME_KEY_ALT 56
#define RGAME_KEY_F4 62

// The pointer sprite: the slot by the mouse button held, and its draw.
#define RGAME_POINTER_SLOT 11
#define RGAME_POINTER_LEFT_SLOT 12
#define RGAME_POINTER_RIGHT_SLOT 13
#define RGAME_POINTER_MIDDLE_SLOT 14
#define RGAME_POINTER_SIZE 48.0f
#define RGAME_POINTER_OFFSET 6.0f       // the tip sits this far into the picture
#define RGAME_POINTER_LAYER 0x80000000u
#define RGAME_POINTER_BLEND 17

// The debug statistics line.
#define RGAME_STATS_AFTER_TICK 10
#define RGAME_STATS_KEY 'D'
#define RGAME_STATS_LAYER 0x01000000u

// The music player's view of the settings, the players and the game.
class cRGameMusicHost : public cRMusicHost
{
public:
    int32_t* PlayerTrack() override;
    bool PlayerInUse() override;
    float PlayerGameSpeed() override;
    uint8_t MusicOn() override;
    float MusicVolume() override;
    bool PrintEnabled() override;
    bool WorldPaused() override;
    bool EditorOptionsShown() override;
};

// One entry of a sprite depth bucket.
struct cRDepthEntry
{
    cRSprite* m_Sprite;
    float m_Key;
    cRVector m_At;    // the position handed to the draw
    int32_t m_Next;   // -1 ends the bucket
};

class cRGame : public cRBod
{
public:
    cRGame();

    // Start-up's filling of the game, after the loading screen is up: every part gets its
    // first state, every picture is registered and every model of the whole run is built
    // and uploaded. False, after "Error Loading Level Sets", when the level sets cannot be
    // listed; nothing after the listing has run then. Time starts again at tick 0 and the
    // first two frames after it are not drawn.
    bool Load();
    // The long-lived stores of the level sets: the set image and the level work store.
    void AllocStores();
    // The reset after the textures are loaded, before the first tick: the level grid, the
    // backdrop, the player's progress and the mirrored views.
    void AfterLoad();
    // The settings' option word into the game's copy.
    void CopyOptions();
    // The developer batch of the batch command letters.
    void ConvertLevelThumbnails();
    // The batch over built-in sets first to last only.
    void ConvertLevelThumbnails(int first, int last);

    // One game tick; 1 asks the main loop to end.
    int32_t Tick();
    // The sprite slot of the pointer for the mouse buttons held.
    static int PointerSlot(uint32_t held);
    // The effect to play for a sound the game asks for, or -1 for none: every effect with
    // ROPTION_EYES in the option copy, else a reduced set.
    int PickSound(int effect) const;
    // Draws every active view through the port; false when nothing was drawn.
    bool Render(cRRenderPort& port);

    // Shell state.
    int32_t m_ExitCode;
    int32_t m_TickCounter;
    float m_TickAccumulator;
    uint8_t m_FirstPass;
    int32_t m_RenderHoldOff;
    int32_t m_TicksThisPass;
    int64_t m_Vfps;
    int64_t m_UpdateRate;
    int64_t m_RenderRate;
    float m_PointerTrail[2][2];   // [older, newer][x, y]
    uint8_t m_WorldPaused;
    uint8_t m_ShowStats;          // debug mode: 'D' toggles the statistics line
    int32_t m_CellSparkles;       // cell sparkles started this tick
    uint8_t m_EditorTestPlay;     // the editor test-plays its level
    uint8_t m_EditorActive;       // the editor is the screen in use (set by the editor)
    uint32_t m_OptionCopy;        // the settings' option word as the screens last applied it
    uint8_t m_AutoPlay;           // the debug mode that plays the levels by itself; 0 until the menu has it
    int32_t m_AutoStart;          // Play by a player new to the Tutorial: its first set and level open by themselves
    int32_t m_OptionsReturnState; // the screen the options screen goes back to
    uint8_t m_FinaleGold;         // the final home was reached by a Gold Glimmet
    cGDXFog m_Fog;                // the scene fog

    cRMousePoll m_MousePoll[2];   // input slots 0 and 1
    cRScreen m_Screen;
    cRGameHosts m_Hosts;          // in gSceneHost while the game exists
    // The same host under the interfaces the play world and the game's checks reach it by.
    cRScreenHost& m_ScreenHost = m_Hosts;
    cRBorderHost& m_BorderHost = m_Hosts;
    cRLevelHost& m_LevelHost = m_Hosts;
    cRGameScreens m_ScreenTable;   // the screen machine's screens
    cRBodList m_BodList;
    cRView m_Views[RGAME_VIEWS];
    cRPlayerManager m_PlayerManager;
    cROverlay m_Overlay[2];       // the letterbox overlay; the second only lends view 3 its camera
    cRDimmer m_Dimmer;
    cREffect m_Effect;
    cRThumbnail m_Thumbnail;
    cRGameThumbnailHost m_ThumbnailHost;
    cRTitleLogo m_TitleLogo;
    cRBorderManager m_BorderManager;
    cRStarPopup m_StarPopup;
    cRLevelSet m_LevelSet;
    cRGameLevelSetHost m_LevelSetHost;
    cRLevel m_Level;
    cRPathSet m_PathSet;
    cRPlayScreen m_PlayScreen;
    cRScriptEngine m_ScriptEngine;   // about 66 MB of parsed instructions
    cRGameScriptHost m_ScriptHost;
    cRScenery m_Scenery;
    cREarth m_Earth;
    cRAmbientSprites m_AmbientSprites;
    cRStoneBreaks m_StoneBreaks;
    cRSquareMarkers m_SquareMarkers;
    cRMoonscape m_Moonscape;
    cRTexture* m_ShopHomeTexture;   // the shop homes' "off" picture, coloured by the shop orb
    cRSpeech m_Speech;
    cRGameMusicHost m_MusicHost;
    cRMusicPlayer m_MusicPlayer;
    cRMusicBeat m_MusicBeat;
    // The Glimmets' looks.
    cRPowerStars m_PowerStars;

    // Start-up's parts and the models it keeps.
    int32_t m_ScreenCount;        // screens in use; only the first is set up
    uint8_t m_RestartQuestion;
    cRFixedTextures m_FixedTextures;
    cRSpinLayer m_SpinLayer;
    cRBackdrop m_Backdrop;
    cRLevelOverlay m_LevelOverlay;   // the skirt round the level and its template grid
    cRGameThumbnail m_GameThumbnail; // the editor's capture of the ground pictures
    int32_t* m_GroundVertexList;  // the skirt's work lists
    int32_t* m_GroundVertexRemap;
    int32_t* m_GroundFaceList;
    cRTga* m_EditorPalette;       // "Sprites/EditorPalette.tga", held for the whole run
    cREditor m_Editor;
    cREditorOptions m_EditorOptions;
    cRTitleScene m_TitleScene;
    cRIntroPattern m_IntroPattern;
    cRIntro m_Intro;
    cRLogoScreen m_LogoScreen;
    cRDropIn m_DropIn;
    cRCredits m_Credits;
    cRBank m_Bank;
    cRMainMenu m_MainMenu;
    cROptionsScreen m_OptionsScreen;
    cRTitleGlimmet m_NewPlayerPreviews[2];   // the new-player screen's two characters
    cRLevelSetsScreen m_LevelSetsScreen;
    cRExitDialog m_ExitDialog;
    // The pause and restart screens over a level.
    cRPauseScreen m_PauseScreen;
    cRRestartScreen m_RestartScreen;
    cRFinale m_Finale;             // the game-complete screen
    // What the play screen, the pause screens, the finale and gPlayWorld reach of the members
    // above; last, so that every part it names is built when it is bound.
    cRPlayWorld m_PlayWorld;

private:
    void SetView(int view, cRCamera* camera, int priority, uint32_t flags, int spriteLayer);
    // The start-up models by their row numbers, first to last.
    void BuildStartupModels(int first, int last);
    void BuildStartupModel(int row);
    void BuildFences();
    void AllocGroundLists();
    // The first screen's camera, cursors, pointer, first state and play order.
    void StartScreen();

    void DrawStatistics();
    void DrawPointer();
    int PrepareViews(cRView** order);
    void DrawMeshes(cRRenderPort& port, cRView* view, bool renderTexture);
    void DrawSprites(cRRenderPort& port, cRView* view);
    void DrawLate(cRRenderPort& port, cRView* view);
};

extern cRGame* gGame;

// Allocates the game object once, zero-filled, builds every member in place and sets
// gGame and gSceneHost. False (after an error) when it cannot be allocated.
bool CreateGame();
// Deletes the game object and clears gGame and gSceneHost.
void DeleteGame();
