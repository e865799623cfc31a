#pragma once
// The Star Shop: star points spent on the current level's hint, its solution, or its
// solution with a pass. A purchase sets bits of the level's progress byte and the points
// are counted again from the bytes, so the bits pay the price.

#include <cstddef>
#include <cstdint>

class cRBorder;

#define RSHOP_HINT_PRICE 1
#define RSHOP_SOLUTION_PRICE 3
#define RSHOP_PASS_PRICE 5          // the solution and the pass together
#define RSHOP_TEXT 128
#define RSHOP_DIMMER 0.94f
#define RSHOP_STYLE_TITLE 34
#define RSHOP_STYLE_BUTTON 16
#define RSHOP_KEY_ESCAPE 11
#define RSHOP_SFX_HINT 59
#define RSHOP_HINT_PITCH 44000
#define RSHOP_HINT_FLASHES 4
#define RSHOP_HINT_PHASE 0.99f
#define RSHOP_LEVEL_FLAG_NO_HINT 0x80   // in the level's flags: a level that offers no hint

// What the shop offers for the level, and its texts.
struct cRShopOffers
{
    uint8_t m_HintOffered;        // else its slot holds a hidden button
    uint8_t m_PassOffered;        // the same for the solution and the pass
    uint8_t m_HintInactive, m_SolutionInactive, m_PassInactive;
    char m_Hint[RSHOP_TEXT];
    char m_Solution[RSHOP_TEXT];
    char m_Pass[RSHOP_TEXT];
    char m_Total[RSHOP_TEXT];
    const char* m_TotalToolTip;
};

struct cRShopInput
{
    int32_t m_Set;
    const char* m_SetName;
    int32_t m_LevelFlags;
    int32_t m_Flags2;
    uint8_t m_Progress;           // the player's progress byte of the level
    int32_t m_StarPoints;
};
cRShopOffers PickShopOffers(const cRShopInput& in);
// The total as it reads while a purchase is pressed: the points less the price.
void ShopTotalText(char* text, size_t size, int set, const char* setName, int starPoints);

// The shop's borders and what it keeps while open.
struct cRStarShop
{
    cRBorder* m_Title;
    cRBorder* m_Solution;
    cRBorder* m_SolutionAndPass;
    cRBorder* m_Leave;
    cRBorder* m_Total;
    cRBorder* m_Hint;
    int32_t m_SavedPlayState;
    int32_t m_StarPoints;         // as the shop opened
};
