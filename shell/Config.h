#pragma once
// The saved settings: one record of 139,640 bytes in static memory, filled with defaults
// before start-up, replaced by "Quandrelix2.cfg" when that file is whole, and written
// back whenever a screen changes a setting or a player's progress, and at exit. The file
// is the record byte for byte, little-endian, at the offsets checked below.

#include "shell/RPlayer.h"

#include <cstddef>
#include <cstdint>

#define RCONFIG_FILE "Quandrelix2.cfg"
#define RCONFIG_PLAYERS_FILE "Players.cfg"
#define RCONFIG_MODE_LIST_MAX 50
#define RCONFIG_SIZE_COUNTERS 5       // 640 × 480, 800 × 600, 1024 × 768, 1280 × 1024, 1600 × 1200
#define RCONFIG_WINDOW_SIZES 3        // Small, Medium, Large
#define RCONFIG_MOON_VALUES 9
#define RCONFIG_PLAYERS_SIZE (RPLAYER_SLOTS * sizeof(cRPlayer))

// Option bits.
#define ROPTION_BACKDROP 0x1
#define ROPTION_STARFIELD 0x2
#define ROPTION_MOTIONBLUR 0x4
#define ROPTION_REFLECTIONS 0x8
#define ROPTION_SKIRTING 0x10
#define ROPTION_CURBS 0x20
#define ROPTION_PETALS 0x40
#define ROPTION_EYES 0x80
#define ROPTION_SPEECH 0x100
#define ROPTION_ACTIONSWORK 0x200
#define ROPTION_GAMESPEED 0x400
#define ROPTION_BACKDROP3D 0x800
#define ROPTION_TEXTSHADOWS 0x1000
#define ROPTION_HIGHDETAIL 0x2000
#define ROPTION_32BIT 0x4000
#define ROPTION_BALLPATHS 0x10000
#define ROPTION_3DBALLS 0x20000
#define ROPTION_BALLTRAILS 0x40000
#define ROPTION_TRANSPARENTBORDERS 0x80000
#define ROPTION_BACKDROPARTISTIC 0x100000
#define ROPTION_DEFAULT 0xC75FB

// One entry of a display-mode list.
struct cRDisplayModeEntry
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Count;   // how many enumerated modes had this size
};

class cConfig
{
public:
    // Brings every value that steers the game into its range after the record was read
    // from the files: list choices, the current player, the players' own values.
    void BringIntoRange();

    int32_t m_CurrentPlayer;            // slot 0 to 7
    int32_t m_ProgressChecksumA;
    cRPlayer m_Players[RPLAYER_SLOTS];  // also "Players.cfg"
    int32_t m_WideChoice;               // index in list 1; -1 not chosen yet
    int32_t m_FullScreenChoice;         // index in list 2 (0, 1, 2 offered)
    int32_t m_WindowSize;               // 0 Small, 1 Medium, 2 Large
    int32_t m_RestoreRequest;           // 1 restore full screen, 2 the window
    uint8_t m_WideScreen;               // nothing sets it
    uint8_t m_Pad137881[3];
    int32_t m_WideRefused;
    int32_t m_SizeCounter;              // nothing counts into it
    int32_t m_SizeCounters[RCONFIG_SIZE_COUNTERS];
    uint8_t m_SoundOn;
    uint8_t m_MusicOn;
    uint8_t m_MotionBlur;
    uint8_t m_Pad137915;
    int32_t m_RenderTexture;            // render through the render texture as for motion blur
    int32_t m_RenderLayout137920;
    int32_t m_RenderLayout137924;
    int32_t m_RenderLayout137928;
    int32_t m_MotionBlurOpacity;        // 0 and 2 fully, 1 at 0.34, 3 at 0.03
    int32_t m_RenderLayout137936;
    int32_t m_RenderLayout137940;
    uint8_t m_Colour16Bit;
    uint8_t m_Pad137945[3];
    int32_t m_Multisampling;
    uint8_t m_PetalsAnimating;
    uint8_t m_ScriptEditorPlaced;
    uint8_t m_Pad137954[2];
    int32_t m_ScriptEditorPlacement[12];  // the panel's top-left in 0 and 1; 11 the list's snippet
    int32_t m_ProgressChecksumB;
    uint8_t m_ScriptHelpPlaced;
    uint8_t m_Pad138009[3];
    int32_t m_ScriptHelpPlacement[11];    // the panel's top-left in 0 and 1
    uint8_t m_Reserved138056[4];
    uint8_t m_Reserved138060;
    uint8_t m_Reserved138061[51];
    uint8_t m_ScriptEditorSelectionByte;  // the scripting help was open when the script editor closed
    uint8_t m_Pad138113[3];
    int32_t m_ScriptEditorSelection;      // the script editor's guest, 0 to 40
    int32_t m_MoonValuesA[RCONFIG_MOON_VALUES];
    int32_t m_MoonValuesB[RCONFIG_MOON_VALUES];
    int32_t m_Moonscape138192;
    int32_t m_ProgressChecksumC;
    int32_t m_GroundVariant;            // the ground variant last shown; -1 none
    uint8_t m_Loader138204;
    uint8_t m_Pad138205[3];
    int32_t m_Reserved138208[32];
    int32_t m_WideCount;
    cRDisplayModeEntry m_WideModes[RCONFIG_MODE_LIST_MAX];
    int32_t m_FullScreenCount;
    cRDisplayModeEntry m_FullScreenModes[RCONFIG_MODE_LIST_MAX];
    uint32_t m_ChecksumLow;
    uint32_t m_ChecksumHigh;
    int32_t m_Reserved139552;
    uint8_t m_Reserved139556[4];
    float m_SoundVolume;                // 0 to 1
    float m_MusicVolume;                // 0 to 1
    uint8_t m_FullScreen;
    uint8_t m_Pad139569[3];
    int32_t m_Reserved139572[4];
    float m_Reserved139588;
    uint8_t m_Reserved139592[4];
    uint32_t m_Options;                 // ROPTION_ bits
    uint8_t m_Reserved139600;
    uint8_t m_Reserved139601[16];
    uint8_t m_PlayScreen139617;
    uint8_t m_Pad139618[2];
    int32_t m_Reserved139620;
    uint8_t m_Reserved139624;
    uint8_t m_Pad139625[3];
    int32_t m_Reserved139628[2];
    uint8_t m_Reserved139636[4];
};

static_assert(sizeof(cConfig) == 139640);
static_assert(RCONFIG_PLAYERS_SIZE == 137856);
static_assert(offsetof(cConfig, m_CurrentPlayer) == 0);
static_assert(offsetof(cConfig, m_ProgressChecksumA) == 4);
static_assert(offsetof(cConfig, m_Players) == 8);
static_assert(offsetof(cConfig, m_WideChoice) == 137864);
static_assert(offsetof(cConfig, m_FullScreenChoice) == 137868);
static_assert(offsetof(cConfig, m_WindowSize) == 137872);
static_assert(offsetof(cConfig, m_RestoreRequest) == 137876);
static_assert(offsetof(cConfig, m_WideScreen) == 137880);
static_assert(offsetof(cConfig, m_WideRefused) == 137884);
static_assert(offsetof(cConfig, m_SizeCounter) == 137888);
static_assert(offsetof(cConfig, m_SizeCounters) == 137892);
static_assert(offsetof(cConfig, m_SoundOn) == 137912);
static_assert(offsetof(cConfig, m_MusicOn) == 137913);
static_assert(offsetof(cConfig, m_MotionBlur) == 137914);
static_assert(offsetof(cConfig, m_RenderTexture) == 137916);
static_assert(offsetof(cConfig, m_RenderLayout137920) == 137920);
static_assert(offsetof(cConfig, m_RenderLayout137924) == 137924);
static_assert(offsetof(cConfig, m_RenderLayout137928) == 137928);
static_assert(offsetof(cConfig, m_MotionBlurOpacity) == 137932);
static_assert(offsetof(cConfig, m_RenderLayout137936) == 137936);
static_assert(offsetof(cConfig, m_RenderLayout137940) == 137940);
static_assert(offsetof(cConfig, m_Colour16Bit) == 137944);
static_assert(offsetof(cConfig, m_Multisampling) == 137948);
static_assert(offsetof(cConfig, m_PetalsAnimating) == 137952);
static_assert(offsetof(cConfig, m_ScriptEditorPlaced) == 137953);
static_assert(offsetof(cConfig, m_ScriptEditorPlacement) == 137956);
static_assert(offsetof(cConfig, m_ProgressChecksumB) == 138004);
static_assert(offsetof(cConfig, m_ScriptHelpPlaced) == 138008);
static_assert(offsetof(cConfig, m_ScriptHelpPlacement) == 138012);
static_assert(offsetof(cConfig, m_Reserved138056) == 138056);
static_assert(offsetof(cConfig, m_Reserved138060) == 138060);
static_assert(offsetof(cConfig, m_Reserved138061) == 138061);
static_assert(offsetof(cConfig, m_ScriptEditorSelectionByte) == 138112);
static_assert(offsetof(cConfig, m_ScriptEditorSelection) == 138116);
static_assert(offsetof(cConfig, m_MoonValuesA) == 138120);
static_assert(offsetof(cConfig, m_MoonValuesB) == 138156);
static_assert(offsetof(cConfig, m_Moonscape138192) == 138192);
static_assert(offsetof(cConfig, m_ProgressChecksumC) == 138196);
static_assert(offsetof(cConfig, m_GroundVariant) == 138200);
static_assert(offsetof(cConfig, m_Loader138204) == 138204);
static_assert(offsetof(cConfig, m_Reserved138208) == 138208);
static_assert(offsetof(cConfig, m_WideCount) == 138336);
static_assert(offsetof(cConfig, m_WideModes) == 138340);
static_assert(offsetof(cConfig, m_FullScreenCount) == 138940);
static_assert(offsetof(cConfig, m_FullScreenModes) == 138944);
static_assert(offsetof(cConfig, m_ChecksumLow) == 139544);
static_assert(offsetof(cConfig, m_ChecksumHigh) == 139548);
static_assert(offsetof(cConfig, m_Reserved139552) == 139552);
static_assert(offsetof(cConfig, m_Reserved139556) == 139556);
static_assert(offsetof(cConfig, m_SoundVolume) == 139560);
static_assert(offsetof(cConfig, m_MusicVolume) == 139564);
static_assert(offsetof(cConfig, m_FullScreen) == 139568);
static_assert(offsetof(cConfig, m_Reserved139572) == 139572);
static_assert(offsetof(cConfig, m_Reserved139588) == 139588);
static_assert(offsetof(cConfig, m_Reserved139592) == 139592);
static_assert(offsetof(cConfig, m_Options) == 139596);
static_assert(offsetof(cConfig, m_Reserved139600) == 139600);
static_assert(offsetof(cConfig, m_Reserved139601) == 139601);
static_assert(offsetof(cConfig, m_PlayScreen139617) == 139617);
static_assert(offsetof(cConfig, m_Reserved139620) == 139620);
static_assert(offsetof(cConfig, m_Reserved139624) == 139624);
static_assert(offsetof(cConfig, m_Reserved139628) == 139628);
static_assert(offsetof(cConfig, m_Reserved139636) == 139636);

extern cConfig gConfig;

// Fills a record with the defaults (before start-up for the settings record; also the
// scratch copy the start-up check reads the file into).
void SetConfigDefaults(cConfig* config);

// The record checksum: 64 bits over the record's 32-bit words, both checksum words
// counted as 0. Returns the low word; the high word goes to high.
uint32_t ConfigChecksum(const cConfig& config, uint32_t* high);

// Start-up: takes "Quandrelix2.cfg" only when it is exactly the record's size and its
// checksum matches (else the defaults stay, silently); then reads "Players.cfg" over the
// player records (4 bytes long: all eight players are reset); then brings every loaded
// value into its range.
void LoadConfig();

// Writes the progress table (which stores its checksums here), then the settings file
// and "Players.cfg". Each file is replaced whole or not at all.
void SaveConfig();
