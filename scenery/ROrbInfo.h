#pragma once
// The orb table: the scenery upgrades a player can own. Row 0 stands for no orb; rows 1 to
// 8 each name up to three item types, the orb's icons, the number level scripts know it
// by, the picture its shop homes show and its name.

#include <cstdint>

class cRTexture;

#define RORB_ROWS 9
#define RORB_TYPES 3           // item types per row
#define RORB_VARIANTS 6        // looks 0 to 5 of every orb's items
#define RORB_ERROR_SLOT 16     // "Sprites/ERROR.tga"

// Scenery item types.
#define RITEM_FLOWER 1
#define RITEM_ROCK 2
#define RITEM_BUSH_PATCH 3
#define RITEM_WHEAT 4
#define RITEM_SHRUB 5
#define RITEM_VEIN 6
#define RITEM_MOSS 7
#define RITEM_MUSHROOM 8
#define RITEM_RIPPLE 9
#define RITEM_GROUND 10
#define RITEM_RIVER 11
#define RITEM_TREE 12
#define RITEM_REEDS 13
#define RITEM_BUSH 14
#define RITEM_TREE_TOP 15
#define RITEM_RAINBOW 16
#define RITEM_SHOOT 17
#define RITEM_TYPES 18         // 0 to 17

struct cOrbInfo
{
    int32_t m_Types[RORB_TYPES];   // first, second, third; 0 none
    int32_t m_Icon;                // fixed sprite slot
    int32_t m_InverseIcon;
    int32_t m_ScriptRef;
    const char* m_ShopTexture;
    const char* m_Name;

    // The row whose item types hold the type; 0 after "Unknown Item to Orb".
    static int ConvertItemToOrb(int itemType);
    // The same without a message: -1 when no row holds the type.
    static int FindItemOrb(int itemType);
    // The row of a script number; 1 after "Unknown Orb Info Script Ref".
    static int ConvertScriptRefToOrb(int scriptRef);
    // That row's icon slot; row 0's after "Unknown Orb Info Script Ref".
    static int ConvertScriptRefToSprite(int scriptRef);
    // Row 0 to 8 of the table; any other number reads row 0.
    static const cOrbInfo& Row(int row);
};

extern const cOrbInfo gOrbInfo[RORB_ROWS];

// Reloads the shop homes' "off" picture, the texture entry, with the row's colour; false
// without the entry or when it did not load.
bool LoadOrbShopTexture(const cRTexture* entry, int row);
