#pragma once
// The one game object. It owns every piece of game state as a fixed member, is allocated
// once at start-up, and is reached through gGame. The main loop runs its Tick (one fixed
// step of 1/60 s) and, inside the renderer's frame, its Render (every active view).

#include "game/RBod.h"
#include "game/RPlayer.h"
#include "game/RRenderPort.h"
#include "gdx/GView.h"
#include "level/RLevelSet.h"
#include "shell/RMaths.h"
#include "shell/RMusic.h"

#include <cstdint>

class cRSprite;

#define RGAME_VIEWS 8
#define RGAME_RENDER_HOLD_OFF 2       // frames not drawn after loading
#define RGAME_DEPTH_BUCKETS 512
#define RGAME_DEPTH_SCALE 5.12f
#define RGAME_LATE_NODES 4096         // late nodes of one view
#define RGAME_KEY_ALT 56
#define RGAME_KEY_F4 62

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

    // One game tick; 1 asks the main loop to end.
    int32_t Tick();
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

    cRBodList m_BodList;
    cRView m_Views[RGAME_VIEWS];
    cRPlayerManager m_PlayerManager;
    cRLevelSet m_LevelSet;
    cRGameMusicHost m_MusicHost;
    cRMusicPlayer m_MusicPlayer;
    cRMusicBeat m_MusicBeat;

private:
    int PrepareViews(cRView** order);
    void DrawMeshes(cRRenderPort& port, cRView* view, bool renderTexture);
    void DrawSprites(cRRenderPort& port, cRView* view);
    void DrawLate(cRRenderPort& port, cRView* view);
};

extern cRGame* gGame;

// Allocates the game object once, zero-filled, builds every member in place and sets
// gGame. False (after an error) when it cannot be allocated.
bool CreateGame();
// Deletes the game object and clears gGame.
void DeleteGame();
