#pragma once
// The moonscape between levels: a lit moon whose phase marks the way to the next story
// level, the player's stars scattered over it, the owned orbs round it, the warp column
// dropping in and four captions, shown for two seconds before the next level. Each start
// first renders the moon's surface picture from a small level of the player's scenery.
// Here too are the rules it shows by: the phase marks, the captions' texts and fills, and
// where its stars may stand on the moon.

#include "gdx/GView.h"
#include "scenery/RMoonscapeState.h"
#include "shell/RCamera.h"

#include <cstdint>

class cRAmbientSprites;
class cRBodList;
class cRBorder;
class cRBorderManager;
class cREarth;
class cREffect;
class cRLevel;
class cRLevelOverlay;
class cRLevelSet;
class cROverlay;
class cRPlayerManager;
class cRScenery;
class cRScreen;
class cRSprite;
class cRTexture;
class cRTga;

#define RMOON_STORY_STEPS 8        // levels from one story level to the next
#define RMOON_BONUS_STEPS 8        // star points from one bonus level to the next
#define RMOON_CAPTION_MAX 96
#define RMOON_STAR_TRIES 100       // draws of a star's place before it is dropped
#define RMOON_SCREEN_WIDTH 640.0f
#define RMOON_SCREEN_HEIGHT 480.0f

#define RMOON_TEXTURE_FILE "Data/Moon.bmp"   // the grabbed frame, and the entry the moon shows
#define RMOON_PICTURE_FILE "Data/Moon.tga"   // the moon's picture as the texture loads it
#define RMOON_MASK_FILE "Sprites/MoonMask.tga"
#define RMOON_BLUR_OWNER "Moonscape"
#define RMOON_VIEW 6
#define RMOON_HALOS 2
#define RMOON_MARKERS 8
#define RMOON_STARS_MAX 864        // a star for each level of the 36 built-in sets
#define RMOON_STEP (1.0f / 120.0f)
#define RMOON_STORY_SOUND 118
#define RMOON_BUILTIN_SETS 36
#define RMOON_BONUS_FIRST 11       // the Bonus sets
#define RMOON_BONUS_LAST 15
#define RMOON_STORY_FIRST 32       // the Story sets
#define RMOON_STORY_LAST 34
#define RMOON_BONUS_LEVEL 0x80     // LevelFlags: a bonus level
#define RMOON_DROP_NORMAL 0
#define RMOON_DROP_BONUS 1

// Steps of the moon picture's rebuild, one a tick; 0 while none is made.
#define RMOON_REBUILD_NONE 0
#define RMOON_REBUILD_WAIT 1       // for the screen transition's capture
#define RMOON_REBUILD_SCENE 2      // the small level and its scenery
#define RMOON_REBUILD_CAMERA 3
#define RMOON_REBUILD_GRAB 4
#define RMOON_REBUILD_STORE 5
#define RMOON_REBUILD_END 6

// The moon's phase from and to, in story steps 0 to 8: a catch shows (-1, 0); with every
// story step taken (counter at least 8 × unlocked) (7, 8); a counter past the shown mark
// moves one step and becomes the mark; otherwise the phase stands.
void MoonscapeStoryMarks(bool catchActive, int storyCounter, int storyUnlocked, int32_t* shownMark, int* from,
                         int* to);

// One caption's text, bar fill (0 to 1) and whether it stands out.
struct cRMoonCaption
{
    char m_Text[RMOON_CAPTION_MAX];
    float m_Fill;
    bool m_Highlighted;
};

// The bonus caption for a player's gold and silver stars, the bonus sets' levels and the
// play screen's bonus-unlocked flag.
void MoonscapeBonusCaption(int gold, int silver, int bonusLevels, bool bonusUnlocked, cRMoonCaption* caption);
// The story caption of a built-in set; true when it announces a newly unlocked story
// level (the story is reached).
bool MoonscapeStoryCaption(int storyCounter, int storyUnlocked, int storyLevels, cRMoonCaption* caption);
// The star-points caption of a built-in set: its maximum once the progress sum reaches
// twice the built-in levels.
void MoonscapeStarPointsCaption(int starPoints, int progressSum, int builtinLevels, cRMoonCaption* caption);
// The same of a user set: its maximum is two points for each level that is no cut-scene.
void MoonscapeUserStarPointsCaption(const char* setName, int starPoints, int playableLevels, cRMoonCaption* caption);

// A moon star may stand on a point of the 640 × 480 screen where the moon mask, scaled to
// the screen, is red 255.
bool MoonStarMayStand(const cRTga* mask, float x, float y);
// Draws places with draw(context, &x, &y) until one may stand, at most RMOON_STAR_TRIES
// times; false when none could (a missing or blank mask), the star then dropped.
bool FindMoonStarPlace(const cRTga* mask, void (*draw)(void* context, float* x, float* y), void* context, float* x,
                       float* y);

// What the moonscape asks of the screens above it.
class cRMoonscapeHost
{
public:
    virtual bool EditorTestPlay() = 0;
    // The play screen's flag: the level just finished unlocked a bonus level.
    virtual bool BonusUnlocked() = 0;
    // The warp column, RMOON_DROP_NORMAL or RMOON_DROP_BONUS.
    virtual void StartDropIn(int model) = 0;
    virtual void StopDropIn() = 0;
    // The play screen's HUD buttons; shown again, the pattern button only for a level with
    // a Starry pattern.
    virtual void ShowHudButtons(bool shown) = 0;

protected:
    ~cRMoonscapeHost() = default;
};

// What the moonscape reaches of the game; the game fills it in.
struct cRMoonscapeLinks
{
    cRBodList* m_List;
    cRBod* m_Anchor;               // the node it is linked after
    cRLevel* m_Level;
    cRLevelSet* m_LevelSet;
    cRLevelOverlay* m_LevelOverlay;
    cRScenery* m_Scenery;
    cREarth* m_Earth;
    cRAmbientSprites* m_AmbientSprites;
    cRScreen* m_Screen;            // its camera is the game camera the moon picture is taken from
    cROverlay* m_Overlay;          // the star frame
    cREffect* m_Effect;            // the screen transition
    cRView* m_Views;               // the game's RVIEW_MAX
    cRBorderManager* m_Borders;
    cRPlayerManager* m_Players;
    const uint32_t* m_OptionCopy;
    cRMoonscapeHost* m_Host;
};

struct cRMoonMarker
{
    uint8_t m_State;               // 1 while shown
    float m_Angle, m_Step;         // the rocking
    cRSprite* m_Sprite;
};

struct cRMoonStar
{
    uint8_t m_State;               // 1 while shown
    cRSprite* m_Sprite;
};

// The moon's phase turns by the player's progress toward the next story level, the
// captions' texts follow the rules above; stars, markers and captions are made at the start
// and killed at the stop, so nothing is allocated per tick.
class cRMoonscape : public cRMoonscapeState
{
public:
    // Start-up: the moon mesh on the moon picture, its mask, the level name "Level Name".
    void Init();
    // Starts the moonscape; nothing while the editor test-plays its level.
    void Start();
    // One tick, run by the play screen: a step of the moon picture while it is made, else
    // the turn of the moon and the leave through the screen transition.
    void Process();
    // Ends the moonscape and everything it showed; nothing while it is not active.
    void Stop();
    // Restarts the warp column and names the next level; refreshes the name and story
    // captions of a moonscape that was started.
    void SetLevelName(const char* name);
    // From the start until the moon has turned and the leaving transition has its picture.
    bool IsActive() const { return m_Visible != 0; }

    // The scenery of the moon picture, and the request to render it.
    void PrepareUpgrades();
    // One step of the moon picture (RMOON_REBUILD_... in m_MoonPictureStep).
    void RenderMoonTexture();

    int32_t m_Active;
    uint8_t m_Visible;
    float m_Leave, m_LeaveStep;
    uint8_t m_LeaveStarted;
    float m_Turn, m_TurnStep;
    uint8_t m_StoryReached;        // a newly unlocked story: the moon stays full
    float m_AngleFrom, m_AngleTo;  // the light's turn from and to
    float m_HaloFrom, m_HaloTo;    // the halos' sizes from and to
    cRBodMatrix m_Node;            // the moon mesh, drawn by view 6
    cRTexture* m_Texture;          // the moon picture's entry
    cRTga* m_Mask;                 // where stars may stand; null without one
    cRColour m_Colour;
    cRCamera m_Camera;
    cRView m_SavedView;            // the game's view 6 while the moonscape has it
    cRSprite* m_Halos[RMOON_HALOS];
    cRMoonMarker m_Markers[RMOON_MARKERS];
    cRMoonStar m_Stars[RMOON_STARS_MAX];
    int32_t m_StarCount;
    uint8_t m_SavedMotionBlur;     // the player's setting while the picture is made
    uint8_t m_OwnsMotionBlur;
    cRTga* m_Grab;                 // the frame grabbed for the picture until it is stored
    char m_LevelName[RMOON_CAPTION_MAX];
    cRBorder* m_NameCaption;
    cRBorder* m_BonusCaption;
    cRBorder* m_StoryCaption;
    cRBorder* m_PointsCaption;
    cRMoonscapeLinks m_Links;

private:
    bool BuiltinSet() const;
    int DropModel();
    void MakeStars();
    void MakeCaptions();
    // The story caption of a built-in set; at the start also its count and the story's sound.
    void RefreshStoryCaption(bool started);
    void FitLevelName();
    void LightMoon(float angle);
    void ShowMoon(bool shown);
    void ShowMarkers(bool shown);
    void PlaceRenderCamera(float height);
    void EndMotionBlur();
    void StorePicture();
};
