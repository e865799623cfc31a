#pragma once
// The game as the play screen sees it: references to the parts of the game object that the
// play screen, the pause and restart screens, the finale and the play areas read and write,
// each named as the game names its member. The game binds them once in its constructor and
// points the play screen, the pause screens and gPlayWorld at the record, so play code
// reaches the game's state without knowing the game object.

#include "core/RBorderManager.h"
#include "core/RFixedSlots.h"
#include "core/RMousePoll.h"
#include "gdx/G0.h"
#include "gdx/GView.h"
#include "gdx/REffect.h"
#include "level/RLevelHost.h"
#include "level/RLevelOverlay.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPauseScreens.h"
#include "play/RPlayScreen.h"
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
#include "shell/RMusic.h"
#include "shell/RPlayer.h"

#include <cstdint>

// The game's views; binding m_Views to the game's array checks that the counts agree.
#define RPLAY_VIEWS 8

// The exit dialog's modes the play screen opens it in.
#define RPLAY_EXIT_LEAVE_LEVEL 0
#define RPLAY_EXIT_SKIP_CUTSCENE 2

// The exit dialog's fields that its opener fills in before it sets the dialog's start state.
struct cRPlayExitDialog
{
    int32_t& m_Mode;          // RPLAY_EXIT_...
    int32_t& m_ReturnState;
};

struct cRPlayWorld
{
    // The effect to play for a sound the game asks for, or -1 for none: the game's choice
    // by its option copy.
    int PickSound(int effect) const { return m_LevelHost.PickSound(effect); }

    uint8_t& m_WorldPaused;
    const uint8_t& m_EditorTestPlay;
    const uint8_t& m_EditorActive;
    const uint32_t& m_OptionCopy;
    uint8_t& m_AutoPlay;
    int32_t& m_OptionsReturnState;
    uint8_t& m_FinaleGold;
    cGDXFog& m_Fog;
    cRMousePoll (&m_MousePoll)[2];
    cRScreen& m_Screen;
    cRBodList& m_BodList;
    cRView (&m_Views)[RPLAY_VIEWS];
    cRPlayerManager& m_PlayerManager;
    cROverlay (&m_Overlay)[2];
    cRDimmer& m_Dimmer;
    cREffect& m_Effect;
    cRBorderManager& m_BorderManager;
    cRBorderHost& m_BorderHost;
    cRStarPopup& m_StarPopup;
    cRLevelSet& m_LevelSet;
    cRLevel& m_Level;
    cRLevelHost& m_LevelHost;
    cRPlayScreen& m_PlayScreen;
    cRScriptEngine& m_ScriptEngine;
    cRScenery& m_Scenery;
    cREarth& m_Earth;
    cRAmbientSprites& m_AmbientSprites;
    cRStoneBreaks& m_StoneBreaks;
    cRSquareMarkers& m_SquareMarkers;
    cRMoonscape& m_Moonscape;
    cRSpeech& m_Speech;
    const cRMusicBeat& m_MusicBeat;
    cRPowerStars& m_PowerStars;
    const cRFixedTextures& m_FixedTextures;
    cRBackdrop& m_Backdrop;
    cRLevelOverlay& m_LevelOverlay;
    cRPlayExitDialog m_ExitDialog;
    cRRestartScreen& m_RestartScreen;
};

// The game's record; null while there is no game.
extern cRPlayWorld* gPlayWorld;
