// The moonscape between levels, its moon picture, and its rules: phase marks, caption texts
// and the places of its stars.

#include "screen/RMoonscape.h"

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/REffect.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "geometry/ObjectProcGrids.h"
#include "geometry/SceneryMeshes.h"
#include "level/RLevelOverlay.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "scenery/RAmbientSprites.h"
#include "scenery/REarth.h"
#include "scenery/ROrbInfo.h"
#include "scenery/RScenery.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RPlayer.h"
#include "shell/RPointer.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Picks the two story steps the moon's light moves between. A counter above the shown mark gives
// one step of movement and stores the mark, so the same step does not move again. With 4 steps,
// counter 6, mark 5 and 2 unlocked, the first call gives 1 to 2 and the next gives 2 to 2. A
// counter of 0 gives 0 to 0 if something is unlocked, since -1 % 4 is -1 in C++. The catch case
// starts one step below zero.
void MoonscapeStoryMarks(bool catchActive, int storyCounter, int storyUnlocked, int32_t* shownMark, int* from,
                         int* to)
{
    if (catchActive)
    {
        *from = -1;
        *to = 0;
    }
    else if (storyCounter >= RMOON_STORY_STEPS * storyUnlocked)
    {
        *from = RMOON_STORY_STEPS - 1;
        *to = RMOON_STORY_STEPS;
    }
    else if (storyCounter > *shownMark)
    {
        *from = (storyCounter - 1) % RMOON_STORY_STEPS;
        *to = *from + 1;
        *shownMark = storyCounter;
    }
    else
        *from = *to = (storyCounter - 1) % RMOON_STORY_STEPS + 1;
}

namespace
{
    void Highlight(cRMoonCaption* caption, const char* text)
    {
        snprintf(caption->m_Text, sizeof caption->m_Text, "%s", text);
        caption->m_Fill = 1.0f;
        caption->m_Highlighted = true;
    }
}

// Gold counts two points and silver one. With 10 steps, 3 gold and 2 silver make 8 points, which
// leaves 2 and fills the bar to 0.8. On an exact multiple the count starts over: 10 points leave
// 10 and an empty bar, unless the bonus levels are used up. The unlocked text wins over the
// completed one.
void MoonscapeBonusCaption(int gold, int silver, int bonusLevels, bool bonusUnlocked, cRMoonCaption* caption)
{
    // Cleared first because callers reuse one caption for several texts. Only Highlight sets it
    // again.
    caption->m_Highlighted = false;
    if (bonusUnlocked)
    {
        Highlight(caption, "Bonus Level>Unlocked!");
        return;
    }
    const int points = silver + 2 * gold;
    if (points / RMOON_BONUS_STEPS >= bonusLevels)
    {
        Highlight(caption, "Bonus Completed!");
        return;
    }
    const int left = RMOON_BONUS_STEPS - points % RMOON_BONUS_STEPS;
    snprintf(caption->m_Text, sizeof caption->m_Text, left == 1 ? "Bonus in>%i Star Point" : "Bonus in>%i Star Points",
             left);
    caption->m_Fill = 1.0f - float(left) / RMOON_BONUS_STEPS;
}

// Returns true only for the newly unlocked text, which the caller uses to light the full moon.
// Completion is tested first, since a counter past the last threshold would otherwise read as
// another unlock. With 4 steps and counter 6 below the threshold, step is 2, left is 2 and the
// fill is 0.5.
bool MoonscapeStoryCaption(int storyCounter, int storyUnlocked, int storyLevels, cRMoonCaption* caption)
{
    caption->m_Highlighted = false;
    if (storyUnlocked >= storyLevels)
    {
        Highlight(caption, "Story Completed!");
        return false;
    }
    if (storyCounter >= RMOON_STORY_STEPS * storyUnlocked)
    {
        Highlight(caption, "Story Level>Unlocked!");
        return true;
    }
    const int step = storyCounter % RMOON_STORY_STEPS;
    const int left = RMOON_STORY_STEPS - step;
    snprintf(caption->m_Text, sizeof caption->m_Text, step == RMOON_STORY_STEPS - 1 ? "Story in>%i Level" : "Story in>%i Levels",
             left);
    // The clamp keeps the fill from going below 0 if a negative counter makes left larger than the
    // number of steps.
    caption->m_Fill = 1.0f - float(std::clamp(left, 1, RMOON_STORY_STEPS)) / RMOON_STORY_STEPS;
    return false;
}

void MoonscapeStarPointsCaption(int starPoints, int progressSum, int builtinLevels, cRMoonCaption* caption)
{
    // Two points for each built-in level make the maximum. The sum is compared here, while the
    // text shows the separate star point count.
    const bool maximum = progressSum >= 2 * builtinLevels;
    snprintf(caption->m_Text, sizeof caption->m_Text, maximum ? "Star Points %i>Maximum!" : "Star Points %i", starPoints);
    caption->m_Fill = 1.0f;
    caption->m_Highlighted = maximum;
}

void MoonscapeUserStarPointsCaption(const char* setName, int starPoints, int playableLevels, cRMoonCaption* caption)
{
    const bool maximum = 2 * playableLevels == starPoints;
    snprintf(caption->m_Text, sizeof caption->m_Text, maximum ? "'%s' Star Points %i>Maximum!" : "'%s' Star Points %i",
             setName, starPoints);
    caption->m_Fill = 1.0f;
    caption->m_Highlighted = maximum;
}

// Maps a screen point to a mask pixel and accepts it only where the red byte is full; TGA pixels
// are stored blue, green, red. A missing mask, one below 24 bits or a point off the screen refuses
// the star. The range test comes first, so the scaled column and row cannot be negative, and
// std::min holds them inside the picture. For a mask 256 rows high, y = 0 reads row 255.
bool MoonStarMayStand(const cRTga* mask, float x, float y)
{
    if (!mask || mask->Bits() < 24 || x < 0.0f || y < 0.0f || x >= RMOON_SCREEN_WIDTH || y >= RMOON_SCREEN_HEIGHT)
        return false;
    const int w = mask->Width(), h = mask->Height();
    const int column = std::min(int(x * float(w) / RMOON_SCREEN_WIDTH), w - 1);
    // The screen counts rows from the top, the picture from the bottom.
    const int row = h - 1 - std::min(int(y * float(h) / RMOON_SCREEN_HEIGHT), h - 1);
    const uint8_t* pixel = mask->Pixels() + (size_t(row) * w + column) * (mask->Bits() / 8);
    return pixel[2] == 255;
}

// Draws places until the mask accepts one. The tries are bounded, so a mask without a free spot
// cannot hang the game. On failure x, y and the context still hold the last refused draw, so
// callers must check the result before using them.
bool FindMoonStarPlace(const cRTga* mask, void (*draw)(void* context, float* x, float* y), void* context, float* x,
                       float* y)
{
    for (int tries = 0; tries < RMOON_STAR_TRIES; tries++)
    {
        draw(context, x, y);
        if (MoonStarMayStand(mask, *x, *y))
            return true;
    }
    return false;
}

// --- the moonscape --------------------------------------------------------------------------

namespace
{
    const float PI = 3.1415927f;
    const float TWO_PI = 6.2831855f;
    const float MOON_DISTANCE = 42.0f;      // the moon's centre straight ahead of its camera
    const float FIELD_OF_VIEW = 38.0f;
    const float FULL_TURN = 2.094f;         // the light's turn at story step 0; 0 is a full moon
    const float LIGHT_LENGTH = 40.0f;
    const float AMBIENT = 0.2f;
    const float HALO_SIZE = 19.0f;
    const float HALO_GROWTH = 2.0f;
    const float HALO_ALPHA = 0.4f;
    const float HALO_ALPHA_GROWTH = 0.6f;
    const float MARKER_RADIUS = 16.0f;
    const float MARKER_SIZE = 3.0f;
    // One rocking cycle takes about 480 ticks (2 pi / 0.01309), and MARKER_ROCK limits the swing
    // to 16 degrees either way.
    const float MARKER_STEP = 0.01309f;
    const float MARKER_ROCK = 0.2792f;
    const float STAR_SPREAD = 24.0f;
    const float STAR_RISE = 8.0f;           // toward the camera, over the moon's face
    const float STAR_ALPHA = 0.125f;
    const float STAR_LIFE_STEP = 1.0f / 144.0f;
    const float NAME_WIDTH = 400.0f;
    const float NAME_SCALE_STEP = 0.05f;
    const int SLOT_HALO = 25;
    const int SLOT_BACKGROUND = 26;
    const int SLOT_GOLD_STAR = 68;
    const int SLOT_SILVER_STAR = 69;
    const int SLOT_NO_ORB = 267;
    const int CAPTION_STYLE = 16;
    const int NAME_STYLE = 0;
    const float NAME_Y = 24.0f;
    const float BONUS_Y = 160.0f;
    const float STORY_Y = 200.0f;
    const float POINTS_Y = 220.0f;
    // The captions carry their fill as a locked slider's bar, which no click moves.
    const uint32_t CAPTION_FLAGS = RBORDER_SLIDER | RBORDER_LOCKED_PLAIN;
    const uint32_t CAPTION_FLAGS2 = RBORDER2_SLIDER_LOCKED;
    const uint32_t BACKGROUND_LAYER = 0x8000000u;   // view 3's print layer, under the 3D world
    const int BACKGROUND_BLEND = 17;
    const int RENDER_SIZE = 13;             // the small level the moon picture is taken of
    const float RENDER_HEIGHT = 56.0f;
    const float RENDER_HEIGHT_LATER = 66.0f;
    const float LEVELS_CONTRAST = 1.1f;
    const float LEVELS_NOISE = 0.1f;
    const cRColour TEAL(0.2118f, 0.6196f, 0.5922f, 1.0f);
    const cRColour YELLOW(1.0f, 1.0f, 0.18f, 1.0f);
    const cRColour PALE(1.0f, 1.0f, 0.88f, 1.0f);

    cRVector MoonCentre() { return {0.0f, 0.0f, MOON_DISTANCE}; }

    void ApplyCaption(cRBorder* border, const cRMoonCaption& caption)
    {
        // Layout comes last so that the border is measured with its new text. The colours are only
        // ever set here, never put back, which works because each start makes new borders.
        if (!border)
            return;
        Rstrlcpy(border->m_Text, sizeof border->m_Text, caption.m_Text);
        border->m_SliderValue = caption.m_Fill;
        if (caption.m_Highlighted)
        {
            border->m_FrameColour = YELLOW;
            border->m_TextColour = PALE;
        }
        border->Layout();
    }

    void KillSprite(cRSprite** sprite)
    {
        if (*sprite)
            (*sprite)->Kill(sprite);
    }

    // A sprite of the moonscape's layer that stays until it is killed and does not fall.
    cRSprite* NewMoonSprite(int slot, cRSprite** owner, const cRVector& at, float size)
    {
        // The sprite keeps the address of the owner's pointer, so that pointer must not move while
        // the sprite lives. The callers pass members of the moonscape's own arrays.
        cRSprite* sprite = gSpriteManager.NewSprite(RMOON_VIEW, slot, owner);
        *owner = sprite;
        sprite->m_OwnerSlot = owner;
        sprite->m_Flags |= RSPRITE_IMMORTAL;
        sprite->m_Gravity = 0.0f;
        sprite->m_Position = at;
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = size;
        return sprite;
    }

    // A star's place: a point before the moon and where it falls on the screen.
    struct cStarDraw
    {
        const cRCamera* m_Camera;
        cRVector m_Point;
    };
    void DrawStarPlace(void* context, float* x, float* y)
    {
        cStarDraw& draw = *static_cast<cStarDraw*>(context);
        const cRVector centre = MoonCentre();
        // The accepted point has to survive the search, so it stays in the context: the mask
        // judges the projected x and y, while MakeStars places the sprite at this 3D point. Its
        // depth is 42 - 8 = 34, in front of the moon's centre.
        draw.m_Point = {centre.x + RShellRandomSigned(STAR_SPREAD), centre.y + RShellRandomSigned(STAR_SPREAD),
                        centre.z - STAR_RISE};
        RShellWorldToScreen(draw.m_Point, x, y, draw.m_Camera);
    }
}

void cRMoonscape::Init()
{
    // Everything that Start, Stop and Process test before use gets its empty value here. Without
    // that, the first Start would run Stop on garbage flags and pointers.
    m_Active = 0;
    m_Visible = 0;
    m_Running = 0;
    m_MoonPictureStep = RMOON_REBUILD_NONE;
    m_OwnsMotionBlur = 0;
    m_Grab = nullptr;
    m_StarCount = 0;
    m_Colour.SetWhite();
    cRObject* moon = ObjectList.Add("Moon");
    m_Node.SetObject(moon);
    ObjectProcMoon(moon, RMOON_TEXTURE_FILE);
    // The picture is the game's own render in the working folder: an archived file of the
    // name never stands in for it.
    m_Texture = TextureList.Add(RMOON_TEXTURE_FILE, nullptr, RTEXTURE_DISK);
    m_Mask = RShellLoadTga(RMOON_MASK_FILE);
    Rstrlcpy(m_LevelName, sizeof m_LevelName, "Level Name");
    m_NameCaption = m_BonusCaption = m_StoryCaption = m_PointsCaption = nullptr;
    for (cRSprite*& halo : m_Halos)
        halo = nullptr;
    for (cRMoonMarker& marker : m_Markers)
        marker = {};
    for (cRMoonStar& star : m_Stars)
        star = {};
}

bool cRMoonscape::BuiltinSet() const
{
    const int set = m_Links.m_LevelSet->m_CurrentSet;
    return set >= 0 && set < RMOON_BUILTIN_SETS;
}

// Either a freshly unlocked bonus or the bonus flag of the loaded level selects the bonus model.
// The answer can therefore change with each level load.
int cRMoonscape::DropModel()
{
    const bool bonus = m_Links.m_Host->BonusUnlocked() || (m_Links.m_Level->m_LevelFlags & RMOON_BONUS_LEVEL);
    return bonus ? RMOON_DROP_BONUS : RMOON_DROP_NORMAL;
}

// Builds the whole moonscape in dependency order: the upgrades and the request for a new moon
// picture, then the node, view and camera, the story angles, and last the sprites and captions.
// MakeStars projects through m_Camera, so the camera must be set up before it. The closing Process
// call does not animate yet, because PrepareUpgrades has left a picture step waiting.
void cRMoonscape::Start()
{
    cRMoonscapeLinks& links = m_Links;
    if (links.m_Host->EditorTestPlay())
        return;
    // A second start would strand the first one's stars, markers and captions.
    Stop();
    cRPlayer* player = links.m_Players->GetCurrentPlayer();
    links.m_Scenery->CycleGroundHue();
    links.m_Host->StartDropIn(DropModel());
    links.m_Overlay->StopStarFrame();
    m_LeaveStarted = 0;
    PrepareUpgrades();

    if (!(m_Node.m_Flags & RBOD_LINKED))
        links.m_List->AddAfter(&m_Node, links.m_Anchor);
    m_Node.m_Flags = (m_Node.m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(RMOON_VIEW) | RBOD_LATE;
    // The model is tipped a quarter turn and then spun by a random angle about the viewing axis.
    // The distance is written last, so neither turn acts on it.
    m_Node.m_Matrix.SetIdentity();
    m_Node.m_Matrix.RotateX(-PI / 2.0f);
    m_Node.m_Matrix.RotateWorldZ(RShellRandomSigned(PI));
    m_Node.m_Matrix.m[14] = MOON_DISTANCE;
    m_Node.m_Scale = 1.0f;

    cRView& view = links.m_Views[RMOON_VIEW];
    // Saved before the view is changed, for Stop to put back. The Stop above has already returned
    // any earlier loan, so this copy is not the moonscape's own view.
    m_SavedView = view;
    m_Camera.m_Matrix.SetIdentity();
    m_Camera.m_View.SetRigidInverse(m_Camera.m_Matrix);
    m_Camera.SetFieldOfView(FIELD_OF_VIEW);
    view.SetCamera(&m_Camera);
    view.m_Flags &= ~(RVIEW_NO_MESHES | RVIEW_NO_SPRITES);
    view.m_SpriteLayer = RMOON_VIEW;
    m_Visible = 1;

    const cRLevelSet& sets = *links.m_LevelSet;
    const bool catchActive = sets.m_StoryReturn.m_Active || sets.m_StarReturn.m_Active;
    int32_t shown = 0;
    // Without a player the mark goes to a local and is forgotten. The counters are then 0 and 0,
    // which counts as reached and ends on a full moon unless a catch is active.
    int32_t* shownMark = player ? &player->m_MoonscapeValue : &shown;
    int from = 0, to = 0;
    MoonscapeStoryMarks(catchActive, player ? player->m_Solved : 0, player ? player->m_StoryCount : 0, shownMark,
                        &from, &to);
    m_Turn = 0.0f;
    m_TurnStep = RMOON_STEP;
    m_Leave = 0.0f;
    m_LeaveStep = RMOON_STEP;
    m_StoryReached = 0;
    m_Active = 1;
    const float fromShare = float(from) / RMOON_STORY_STEPS, toShare = float(to) / RMOON_STORY_STEPS;
    // Share 1 gives angle 0, the full moon, and share 0 gives 2.094 radians, or 120 degrees. With
    // 4 steps, going from 1 to 2 turns the light from about 1.57 to 1.05. A from of -1 starts at
    // about 2.62, darker than step 0.
    m_AngleFrom = (1.0f - fromShare) * FULL_TURN;
    m_AngleTo = (1.0f - toShare) * FULL_TURN;

    m_HaloFrom = HALO_SIZE + HALO_GROWTH * fromShare;
    m_HaloTo = HALO_SIZE + HALO_GROWTH * toShare;
    for (int k = 0; k < RMOON_HALOS; k++)
    {
        cRSprite* halo = NewMoonSprite(SLOT_HALO, &m_Halos[k], MoonCentre(), m_HaloFrom);
        halo->m_Flags |= RSPRITE_NO_DEPTH_WRITE;
        halo->m_Colour.a = HALO_ALPHA + HALO_ALPHA_GROWTH * toShare;
        // A turn lasts at least 108 * 60 = 6480 ticks, or 128 * 60 = 7680 when the moon ends up
        // full, plus a random share of 20 * 60. The first halo spins against the others.
        const float turn = TWO_PI / ((RShellRandomFloat(20.0f) + (toShare >= 1.0f ? 128.0f : 108.0f)) * 60.0f);
        halo->m_Spin = k == 0 ? turn : -turn;
        halo->m_Angle = RShellRandomSigned(PI);
    }

    for (int k = 1; k <= RMOON_MARKERS; k++)
    {
        cRMoonMarker& marker = m_Markers[k - 1];
        // Places the markers in two arcs beside the moon, 22.5 degrees apart and measured from
        // straight up. Markers 1 to 4 stand at 56.25 to 123.75 degrees, on the positive x side.
        // Marker 5 jumps to 236.25 degrees and starts the arc on the other side.
        const float a = (float(k) + (k <= 4 ? 1.5f : 5.5f)) * PI / 8.0f;
        // The upgrade values and m_Markers count from 0, but gOrbInfo is read at k itself. Keep
        // the two offsets apart when changing the loop.
        const bool owned = player && player->m_UpgradeValues[k - 1] >= 0.5f;
        const cRVector centre = MoonCentre();
        const cRVector at = {centre.x + MARKER_RADIUS * std::sin(a), centre.y + MARKER_RADIUS * std::cos(a), centre.z};
        NewMoonSprite(owned ? gOrbInfo[k].m_InverseIcon : SLOT_NO_ORB, &marker.m_Sprite, at, MARKER_SIZE);
        marker.m_Angle = 0.0f;
        marker.m_Step = MARKER_STEP;
    }
    ShowMarkers(BuiltinSet());

    MakeStars();
    MakeCaptions();
    Process();
}

// Gives each gold or silver star a sprite at a random place the mask allows. The stars are made
// gold first, so when the total passes RMOON_STARS_MAX the silver ones are cut. Negative counts
// are treated as 0.
void cRMoonscape::MakeStars()
{
    const cRPlayer* player = m_Links.m_Players->GetCurrentPlayer();
    const int gold = player ? std::max(player->m_Gold, 0) : 0;
    const int silver = player ? std::max(player->m_Silver, 0) : 0;
    const int count = std::min(gold + silver, RMOON_STARS_MAX);
    RShellLog("MoonStarCount %i\n", count);
    m_StarCount = count;
    cStarDraw draw = {&m_Camera, {}};
    int dropped = 0;
    for (int i = 0; i < count; i++)
    {
        cRMoonStar& star = m_Stars[i];
        float x, y;
        if (!FindMoonStarPlace(m_Mask, DrawStarPlace, &draw, &x, &y))
        {
            dropped++;
            // The slot stays empty but still counts in m_StarCount, so code that walks the stars
            // must accept a null sprite.
            continue;
        }
        const float r = RShellRandomFloat(1.0f);
        cRSprite* sprite = NewMoonSprite(i < gold ? SLOT_GOLD_STAR : SLOT_SILVER_STAR, &star.m_Sprite, draw.m_Point, 0.0f);
        // Takes back the immortal flag that NewMoonSprite sets, because a star runs through a life
        // of its own.
        sprite->m_Flags = (sprite->m_Flags & ~RSPRITE_IMMORTAL) | RSPRITE_NO_DEPTH_TEST;
        sprite->m_Colour.a = STAR_ALPHA;
        sprite->m_LifeStep = STAR_LIFE_STEP;
        // The random r staggers the stars: 0.5 gives a step of 1/30. An r of 0 would divide by
        // zero, so it gets the full step of 1.
        sprite->m_DelayStep = r > 0.0f ? 1.0f / (r * 60.0f) : 1.0f;
        sprite->m_StartSize = 0.0f;
        // End sizes run from 0.4 * 1.2 = 0.48 up to about 1.44.
        sprite->m_EndSize = (RShellRandomFloat(0.8f) + 0.4f) * 1.2f;
        star.m_State = 1;
    }
    if (dropped > 0)
        RShellWarning("%i of the moon's %i stars found no place on %s", dropped, count, RMOON_MASK_FILE);
}

// Makes each border with a placeholder text and then fills in the real one. The order matters
// because the story caption is placed below the finished bonus caption, and the points below the
// story.
void cRMoonscape::MakeCaptions()
{
    cRMoonscapeLinks& links = m_Links;
    cRBorderManager& borders = *links.m_Borders;
    cRLevelSet& sets = *links.m_LevelSet;
    const cRPlayer* player = links.m_Players->GetCurrentPlayer();
    const int gold = player ? player->m_Gold : 0, silver = player ? player->m_Silver : 0;
    const int starPoints = player ? player->m_StarPoints : 0;
    cRMoonCaption caption;

    m_BonusCaption = borders.NewBorder(&m_BonusCaption);
    m_BonusCaption->InitText(CAPTION_FLAGS, CAPTION_FLAGS2, "Bonus in>8 Star Points", CAPTION_STYLE, 0.0f, BONUS_Y,
                             RBORDER_ALIGN_CENTRE, 0.0f);
    int bonusLevels = 0;
    for (int set = RMOON_BONUS_FIRST; set <= RMOON_BONUS_LAST; set++)
        bonusLevels += sets.m_BuiltinLevelCounts[set];
    MoonscapeBonusCaption(gold, silver, bonusLevels, links.m_Host->BonusUnlocked(), &caption);
    ApplyCaption(m_BonusCaption, caption);

    m_StoryCaption = borders.NewBorder(&m_StoryCaption);
    m_StoryCaption->InitText(CAPTION_FLAGS, CAPTION_FLAGS2, "Story in>4 Levels", CAPTION_STYLE, 0.0f, STORY_Y,
                             RBORDER_ALIGN_CENTRE, 0.0f);
    m_StoryCaption->PlaceBelow(m_BonusCaption);
    // For a user set the placeholder text stays, but nobody sees it: Process keeps the bonus and
    // story captions hidden there.
    if (BuiltinSet())
        RefreshStoryCaption(true);

    m_PointsCaption = borders.NewBorder(&m_PointsCaption);
    m_PointsCaption->InitText(CAPTION_FLAGS, CAPTION_FLAGS2, "Star Points", CAPTION_STYLE, 0.0f, POINTS_Y,
                              RBORDER_ALIGN_CENTRE, 0.0f);
    if (BuiltinSet())
    {
        // The star balance is the progress sum CountProgress keeps.
        MoonscapeStarPointsCaption(starPoints, player ? player->m_StarBalance : 0, sets.CountBuiltinLevels(),
                                   &caption);
        m_PointsCaption->PlaceBelow(m_StoryCaption);
    }
    else
    {
        // Cut scenes do not count towards the maximum, so a set of 10 levels with 2 cut scenes
        // reaches it at 16 points.
        int playable = 0;
        for (int level = 0; level < sets.LoadedLevelCount(); level++)
            if (!(sets.GetLevelSecondFlags(level) & RLEVEL_FLAG2_CUT_SCENE))
                playable++;
        MoonscapeUserStarPointsCaption(sets.GetDisplayName(sets.m_CurrentSet), starPoints, playable, &caption);
    }
    ApplyCaption(m_PointsCaption, caption);

    m_NameCaption = borders.NewBorder(&m_NameCaption);
    m_NameCaption->InitText(0, 0, m_LevelName, NAME_STYLE, 0.0f, NAME_Y, RBORDER_ALIGN_CENTRE, 0.0f);
    m_NameCaption->m_FrameColour = TEAL;
    m_NameCaption->m_TextColour = PALE;
    // Over the busy moonscape the name reads on a filled frame, as the other captions do.
    m_NameCaption->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    FitLevelName();

    // Shown by the first tick that is no step of the moon picture.
    for (cRBorder* border : {m_BonusCaption, m_StoryCaption, m_PointsCaption, m_NameCaption})
        border->Hide();
}

// Runs once from MakeCaptions with started true, and again from SetLevelName with it false. The
// second kind may announce an unlock or a completion, but it leaves a plain countdown as it was.
// Without a player the caption keeps its placeholder.
void cRMoonscape::RefreshStoryCaption(bool started)
{
    cRMoonscapeLinks& links = m_Links;
    const cRPlayer* player = links.m_Players->GetCurrentPlayer();
    if (!m_StoryCaption || !player)
        return;
    int storyLevels = 0;
    for (int set = RMOON_STORY_FIRST; set <= RMOON_STORY_LAST; set++)
        storyLevels += links.m_LevelSet->m_BuiltinLevelCounts[set];
    cRMoonCaption caption;
    const bool reached = MoonscapeStoryCaption(player->m_Solved, player->m_StoryCount, storyLevels, &caption);
    // A later name only ever turns the caption to its unlocked or completed text.
    if (!started && !reached && player->m_StoryCount < storyLevels)
        return;
    ApplyCaption(m_StoryCaption, caption);
    if (!reached)
        return;
    // From here on LightMoon gets angle 0, so the moon stands full whatever the story angles say.
    // The sound belongs to the start only and gives way to an unlocked bonus.
    m_StoryReached = 1;
    if (started && !links.m_Host->BonusUnlocked())
        gSfx.Play(RMOON_STORY_SOUND);
}

void cRMoonscape::FitLevelName()
{
    cRBorder* name = m_NameCaption;
    Rstrlcpy(name->m_Text, sizeof name->m_Text, m_LevelName);
    name->Layout();
    // Never down to nothing: a name still too wide at the smallest step keeps it.
    while (name->m_Width > NAME_WIDTH && name->m_Size > NAME_SCALE_STEP * 1.5f)
    {
        // Layout must follow each smaller size, since the loop tests the width it measures. The
        // size limit is 0.075, so a size of 0.1 still shrinks once, to 0.05, and then the loop
        // ends.
        name->m_Size -= NAME_SCALE_STEP;
        name->Layout();
    }
}

// May come before or after Start. The name is stored even when there is no caption yet, and
// MakeCaptions picks it up later. A null name becomes an empty one. The drop-in is started anew
// because DropModel depends on the level loaded now.
void cRMoonscape::SetLevelName(const char* name)
{
    m_Links.m_Host->StartDropIn(DropModel());
    Rstrlcpy(m_LevelName, sizeof m_LevelName, name ? name : "");
    if (!m_NameCaption)
        return;
    FitLevelName();
    if (BuiltinSet())
        RefreshStoryCaption(false);
}

// Hides the node and halos without destroying them, so that the moon is not in the frame its own
// picture is taken from.
void cRMoonscape::ShowMoon(bool shown)
{
    if (shown)
        m_Node.m_Flags &= ~RBOD_HIDDEN;
    else
        m_Node.m_Flags |= RBOD_HIDDEN;
    for (cRSprite* halo : m_Halos)
        if (halo)
        {
            if (shown)
                halo->m_Flags |= RSPRITE_VISIBLE;
            else
                halo->m_Flags &= ~RSPRITE_VISIBLE;
        }
}

void cRMoonscape::ShowMarkers(bool shown)
{
    for (cRMoonMarker& marker : m_Markers)
    {
        // Process rocks only markers in state 1, so hidden markers also stop moving. A marker
        // without a sprite never gets that state.
        marker.m_State = shown && marker.m_Sprite ? 1 : 0;
        if (!marker.m_Sprite)
            continue;
        if (shown)
            marker.m_Sprite->m_Flags |= RSPRITE_VISIBLE;
        else
            marker.m_Sprite->m_Flags &= ~RSPRITE_VISIBLE;
    }
}

void cRMoonscape::LightMoon(float angle)
{
    cRObject* moon = m_Node.m_Object;
    if (!moon)
        return;
    // A level light turned about the upright axis, in the moon's own frame: at angle 0 it
    // shines from the camera and the moon is full.
    const cRVector light = {LIGHT_LENGTH * std::sin(angle), 0.0f, LIGHT_LENGTH * std::cos(angle)};
    const float* m = m_Node.m_Matrix.m;
    // The dot products with the node's three axes undo its rotation, random spin included, so the
    // lit side does not depend on how the model happens to be turned. The translation is left out
    // because light is a direction here. Normalise then removes LIGHT_LENGTH, which therefore does
    // not change the brightness.
    cRVector local = {light.x * m[0] + light.y * m[1] + light.z * m[2],
                      light.x * m[4] + light.y * m[5] + light.z * m[6],
                      light.x * m[8] + light.y * m[9] + light.z * m[10]};
    local.Normalise();
    const cRColour colour(0.8f * m_Colour.r, 0.8f * m_Colour.g, 0.8f * m_Colour.b, 1.0f);
    ObjectProcLightVertices(moon, local, AMBIENT, 1.0f, colour, false);
}

// Runs once per tick in one of two roles. While a picture step is pending it only advances that
// work, so the turn and the leave timer stand still and the show keeps its full length. Otherwise
// it animates the moonscape, and once m_Leave passes 1 it starts the transition and waits for it
// before calling Stop.
void cRMoonscape::Process()
{
    if (m_MoonPictureStep != RMOON_REBUILD_NONE)
    {
        RenderMoonTexture();
        return;
    }
    if (!m_Active)
        return;
    cRMoonscapeLinks& links = m_Links;
    m_Node.m_Scale = 1.01f;
    cRFont::QueueQuad(SLOT_BACKGROUND, 0.0f, 0.0f, RMOON_SCREEN_WIDTH, RMOON_SCREEN_HEIGHT, BACKGROUND_LAYER,
                      cRColour(1.0f, 1.0f, 1.0f, 1.0f), BACKGROUND_BLEND, 0);
    const bool builtin = BuiltinSet();
    // The level titles stand where the name does: the name waits while the transition shows
    // the screen before it, and goes a tick before the leaving transition takes its picture,
    // which fades over the next level's title.
    const bool leavesNext = m_Leave + 2.0f * m_LeaveStep > 1.0f;
    RBorderSetShown(m_NameCaption, links.m_Effect->m_State == REFFECT_IDLE && !leavesNext);
    RBorderSetShown(m_PointsCaption, true);
    RBorderSetShown(m_BonusCaption, builtin);
    RBorderSetShown(m_StoryCaption, builtin);
    for (cRMoonMarker& marker : m_Markers)
    {
        if (!marker.m_State || !marker.m_Sprite)
            continue;
        marker.m_Angle += marker.m_Step;
        if (marker.m_Angle > TWO_PI)
            marker.m_Angle -= TWO_PI;
        marker.m_Sprite->m_Angle = MARKER_ROCK * std::sin(marker.m_Angle);
    }

    m_Leave += m_LeaveStep;
    const bool leaving = m_Leave > 1.0f;
    if (!leaving)
    {
        links.m_Screen->m_Pointer.Show(false, true);
        m_Turn = std::min(m_Turn + m_TurnStep, 1.0f);
    }
    else
    {
        // The moon stays up until the leaving transition has its picture: the next level
        // must not start under that capture, nor take the motion blur for its backdrop
        // while the capture holds it.
        m_Turn = 1.0f;
        cREffect& effect = *links.m_Effect;
        if (!m_LeaveStarted)
        {
            m_LeaveStarted = 1;
            effect.Start();
        }
        // A transition whose capture failed goes back to idle without running: the
        // moonscape ends all the same instead of waiting for it for ever.
        else if (effect.m_State == REFFECT_RUNNING || effect.m_State == REFFECT_IDLE)
        {
            Stop();
            links.m_Host->ShowHudButtons(true);
            links.m_Screen->m_Pointer.Show(true, true);
            // Stop has killed the halos and unlinked the node, so the animation below must not run
            // any more.
            return;
        }
    }

    // Blends linearly by m_Turn, in step with the light below. Start and end size are set along
    // with the current one so that the sprite has no growth of its own.
    const float size = m_HaloFrom + (m_HaloTo - m_HaloFrom) * m_Turn;
    for (cRSprite* halo : m_Halos)
        if (halo)
            halo->m_StartSize = halo->m_EndSize = halo->m_Size = size;
    LightMoon(m_StoryReached ? 0.0f : m_AngleFrom + (m_AngleTo - m_AngleFrom) * m_Turn);
    if (m_Visible)
        links.m_Host->ShowHudButtons(false);
}

// Undoes Start and may be called at any time; when inactive it does nothing, which is why Start
// can call it freely. It also ends a picture still in progress, giving back the motion blur and
// presenting and freeing a grabbed frame that was not stored.
void cRMoonscape::Stop()
{
    if (!m_Active)
        return;
    cRMoonscapeLinks& links = m_Links;
    links.m_Views[RMOON_VIEW] = m_SavedView;
    if (m_Node.m_Flags & RBOD_LINKED)
        links.m_List->Remove(&m_Node);
    m_Active = 0;
    for (cRSprite*& halo : m_Halos)
        KillSprite(&halo);
    m_Visible = 0;
    links.m_Host->StopDropIn();
    for (cRMoonMarker& marker : m_Markers)
    {
        KillSprite(&marker.m_Sprite);
        marker.m_State = 0;
    }
    // Goes by m_StarCount, so the count may only be cleared after the loop.
    for (int i = 0; i < m_StarCount; i++)
    {
        KillSprite(&m_Stars[i].m_Sprite);
        m_Stars[i].m_State = 0;
    }
    m_StarCount = 0;
    for (cRBorder** caption : {&m_NameCaption, &m_BonusCaption, &m_StoryCaption, &m_PointsCaption})
        if (*caption)
            links.m_Borders->KillBorder(caption);
    // Stopped before its picture was done, the rebuild gives back what it borrowed.
    if (m_MoonPictureStep != RMOON_REBUILD_NONE)
    {
        // The pending step is what tells that there is something to give back, so it is reset only
        // at the end of Stop.
        EndMotionBlur();
        GDX.m_SuppressPresent = 0;
    }
    m_Running = 0;
    if (m_Grab)
    {
        RShellFree(m_Grab);
        m_Grab = nullptr;
    }
    m_MoonPictureStep = RMOON_REBUILD_NONE;
}

// --- the moon picture ----------------------------------------------------------------------

void cRMoonscape::PrepareUpgrades()
{
    cRMoonscapeLinks& links = m_Links;
    cRLevel& level = *links.m_Level;
    cRScenery& scenery = *links.m_Scenery;
    cRPlayer* player = links.m_Players->GetCurrentPlayer();
    // Read before the level load below, because DropModel looks at the flags of the level that is
    // current now.
    const bool bonus = DropModel() == RMOON_DROP_BONUS;
    level.m_CurrentLevel = 0;
    level.LoadLevel();
    if (player)
    {
        if (bonus)
        {
            // Three cases set the scenery variants: a bonus randomises them, a built-in set whose
            // level 0 is a cut scene copies the fixed ones, and anything else keeps the fixed
            // ones. Rows the player has flagged are rerolled afterwards, so the reroll is not
            // overwritten.
            player->SetUpgradeType(1);
            scenery.RandomiseVariants();
        }
        else if (BuiltinSet() && (level.m_Flags2 & RLEVEL_FLAG2_CUT_SCENE))
        {
            player->SetUpgradeType(0);
            scenery.CopyFixedVariants();
        }
        else
        {
            player->SetUpgradeType(1);
            scenery.KeepFixedVariants();
        }
        for (int row = 0; row < RPLAYER_ORB_ROWS; row++)
            if (player->m_RandomFlags[row] == 1)
                scenery.RerollVariant(row);
        player->UpdateUpgradeLevel();
    }
    const int ground = links.m_LevelSet->SceneryGround();
    // The ground is applied again only if it differs from the configured one or the level brought
    // a custom ground. The store step of the picture later records the ground in the
    // configuration.
    if (gConfig.m_GroundVariant != ground || level.m_CustomGround)
        scenery.ApplyUpgrade(RITEM_GROUND, ground, false, false, false);
    scenery.ApplyUpgrades(true);
    GDX.RequestBrightnessReload();
    links.m_Earth->SetHidden(false);
    // Hands over to RenderMoonTexture: from the next Process call on, the picture steps run
    // instead of the animation.
    m_MoonPictureStep = RMOON_REBUILD_WAIT;
}

// The game camera high over the small level, looking straight down at it.
void cRMoonscape::PlaceRenderCamera(float height)
{
    cRScreen& screen = *m_Links.m_Screen;
    cRMatrix camera;
    camera.SetIdentity();
    camera.m[13] = height;
    camera.LookAt({0.0f, 0.0f, 0.0f});
    // The same pose goes to the screen, its camera and view, and the level, so that all of them
    // agree on the frame to be grabbed. The camera controller leaves the screen's matrix alone
    // while a picture step is pending.
    screen.m_Matrix = camera;
    screen.m_Camera.m_Matrix = camera;
    screen.m_Camera.m_View.SetRigidInverse(camera);
    m_Links.m_Level->SetCamera(camera);
}

void cRMoonscape::EndMotionBlur()
{
    // Only a blur this class switched on is given back, so a second call, or one after another
    // owner refused the switch, changes nothing.
    if (!m_OwnsMotionBlur)
        return;
    m_OwnsMotionBlur = 0;
    GDX.SetMotionBlur(false, RMOON_BLUR_OWNER);
    gConfig.m_MotionBlurOpacity = 1;
    if (m_SavedMotionBlur)
    {
        gConfig.m_Options |= ROPTION_MOTIONBLUR;
        gConfig.m_MotionBlur = 1;
        GDX.ReleaseRenderTargets();
    }
    else
    {
        gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
        gConfig.m_MotionBlur = 0;
    }
}

// The grabbed frame becomes the moon's picture, in the working folder; a frame that could
// not be grabbed leaves the moon the picture it had.
void cRMoonscape::StorePicture()
{
    // Ownership moves to the local pointer and the member is cleared at once, so Stop cannot free
    // the same picture again.
    cRTga* picture = m_Grab;
    m_Grab = nullptr;
    if (!picture)
    {
        RShellWarning("The moon picture could not be grabbed; the moon keeps its last one");
        return;
    }
    if (*m_Links.m_OptionCopy & ROPTION_BACKDROPARTISTIC)
    {
        RShellEmbossImage(picture);
        RShellImageLevels(picture, 0.0f, LEVELS_CONTRAST, LEVELS_NOISE, 255);
    }
    // The texture is reloaded from the saved file and not from memory. The buffer can therefore be
    // freed in between, and a failed save leaves the texture untouched.
    const bool saved = RShellSaveFile(RMOON_PICTURE_FILE, picture, picture->Size(), false, false);
    RShellFree(picture);
    if (saved && m_Texture)
        GDX.LoadTexture(m_Texture->m_Index, RMOON_PICTURE_FILE, true);
}

// Takes one step per call: wait, build the small scene, move the camera, grab, store, end. A step
// that returns, or leaves m_MoonPictureStep as it is, runs again on the next tick. From the scene
// step until the end step the frames are drawn but not presented, so the player does not see the
// borrowed level.
void cRMoonscape::RenderMoonTexture()
{
    cRMoonscapeLinks& links = m_Links;
    cRLevel& level = *links.m_Level;
    cRScenery& scenery = *links.m_Scenery;
    cREarth& earth = *links.m_Earth;
    links.m_Host->ShowHudButtons(false);
    links.m_Screen->m_Pointer.Show(false, true);
    switch (m_MoonPictureStep)
    {
    case RMOON_REBUILD_WAIT:
        // The transition's capture must not take the moon picture's frames.
        if (links.m_Effect->m_State == REFFECT_CAPTURE_REQUESTED || links.m_Effect->m_State == REFFECT_CAPTURING)
            return;
        m_MoonPictureStep = RMOON_REBUILD_SCENE;
        GDX.m_SuppressPresent = 1;
        break;
    case RMOON_REBUILD_SCENE:
        ShowMoon(false);
        m_SavedMotionBlur = gConfig.m_MotionBlur;
        // Another owner's motion blur refuses the switch; the picture is then taken from
        // the frames that owner draws.
        m_OwnsMotionBlur = GDX.m_MotionBlurLock == 0;
        if (m_OwnsMotionBlur)
            GDX.SetMotionBlur(true, RMOON_BLUR_OWNER);
        // The level is emptied and cut to 13 by 13 cells, and the old scenery is cleared, before
        // Generate fills it again. The other order would wipe out the new scenery.
        level.Reset();
        level.m_Width = level.m_Depth = RENDER_SIZE;
        links.m_LevelOverlay->Link();
        PlaceRenderCamera(RENDER_HEIGHT);
        scenery.Clear();
        m_Running = 1;
        earth.AddToScene();
        earth.Build();
        links.m_AmbientSprites->Reset();
        scenery.Generate();
        // The markers are hidden for the picture too. The store step shows them again, for
        // built-in sets only.
        ShowMarkers(false);
        m_MoonPictureStep = RMOON_REBUILD_CAMERA;
        break;
    case RMOON_REBUILD_CAMERA:
        PlaceRenderCamera(RENDER_HEIGHT_LATER);
        // Moves on only in a tick with gPrintEnabled set. Until then the camera is simply placed
        // at the same height again.
        if (gPrintEnabled)
            m_MoonPictureStep = RMOON_REBUILD_GRAB;
        break;
    case RMOON_REBUILD_GRAB:
        if (!gPrintEnabled)
            return;
        GDX.GrabBackBuffer(RMOON_TEXTURE_FILE);
        m_Grab = GDX.GrabPicture();
        // The render targets are released only after the grab has taken the frame from them.
        GDX.ReleaseRenderTargets();
        m_Running = 0;
        m_MoonPictureStep = RMOON_REBUILD_STORE;
        break;
    case RMOON_REBUILD_STORE:
    {
        if (!gPrintEnabled)
            return;
        earth.SetHidden(!(*links.m_OptionCopy & ROPTION_BACKDROP3D));
        // The borrowed scene is taken down before the moon returns, so the two are not shown
        // together.
        level.UnlinkCellNodes();
        scenery.RemoveAll();
        earth.RemoveFromScene();
        links.m_AmbientSprites->Release();
        StorePicture();
        ShowMoon(true);
        gConfig.m_GroundVariant = links.m_LevelSet->SceneryGround();
        if (const cRPlayer* player = links.m_Players->GetCurrentPlayer())
            if (const int32_t* variants = player->GetUpgrades())
                for (int row = 0; row < RCONFIG_MOON_VALUES; row++)
                    gConfig.m_MoonValuesA[row] = variants[row];
        ShowMarkers(BuiltinSet());
        m_MoonPictureStep = RMOON_REBUILD_END;
        break;
    }
    case RMOON_REBUILD_END:
        if (!gPrintEnabled)
            return;
        m_MoonPictureStep = RMOON_REBUILD_NONE;
        // Presenting resumes one step after the store, once the scene is gone. The blur is given
        // back here as well, and with the step at none the next Process call begins the animation.
        GDX.m_SuppressPresent = 0;
        EndMotionBlur();
        break;
    default:
        // An unknown step ends the rebuild, since any value other than none would keep Process
        // from ever reaching the animation.
        m_MoonPictureStep = RMOON_REBUILD_NONE;
        break;
    }
}
