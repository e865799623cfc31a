#pragma once
// The moonscape between level sets, on the record of it the scenery reads, and the rules
// it shows by: the moon's phase marks on the way to the next story level, the texts and
// fills of its captions, and where its stars may stand on the moon. The screen itself,
// and the moon picture it renders, are not built yet: it never shows, so a level starts
// at once.

#include "scenery/RMoonscapeState.h"

#include <cstdint>

class cRTga;

#define RMOON_STORY_STEPS 8        // levels from one story level to the next
#define RMOON_BONUS_STEPS 8        // star points from one bonus level to the next
#define RMOON_CAPTION_MAX 96
#define RMOON_STAR_TRIES 100       // draws of a star's place before it is dropped
#define RMOON_SCREEN_WIDTH 640.0f
#define RMOON_SCREEN_HEIGHT 480.0f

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

class cRMoonscape : public cRMoonscapeState
{
public:
    // The moon mesh comes with the moonscape itself.
    void Init() {}
    // The moonscape itself comes with the front end: it never shows, so a level starts at
    // once.
    void Start() {}
    void Process() {}
    void SetLevelName(const char* /*name*/) {}
    bool IsActive() const { return false; }
};
