// The moonscape's rules: phase marks, caption texts and the places of its stars.

#include "screen/RMoonscape.h"

#include "shell/RTga.h"

#include <algorithm>
#include <cstdio>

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

void MoonscapeBonusCaption(int gold, int silver, int bonusLevels, bool bonusUnlocked, cRMoonCaption* caption)
{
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
    caption->m_Fill = 1.0f - float(std::clamp(left, 1, RMOON_STORY_STEPS)) / RMOON_STORY_STEPS;
    return false;
}

void MoonscapeStarPointsCaption(int starPoints, int progressSum, int builtinLevels, cRMoonCaption* caption)
{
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
