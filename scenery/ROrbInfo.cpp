/*
 * Holds the fixed orb table and the searches that turn an item type or a level script's number
 * into one of its rows. The searches walk from row 0 and stop at the first match, so the order of
 * rows and types decides the answer. What comes back is a row number, or that row's icon slot,
 * with a fallback when nothing matches. LoadOrbShopTexture uses a row to choose the picture put
 * into an existing texture entry.
 */
#include "scenery/ROrbInfo.h"

#include "gdx/G0.h"
#include "shell/RLog.h"

// A row's position is its orb number, so moving a row changes what the conversions return.
const cOrbInfo gOrbInfo[RORB_ROWS] = {
    {{0, 0, 0}, RORB_ERROR_SLOT, RORB_ERROR_SLOT, 0, "Objects/Universe/HomeShopOffGreen.tga", "Scenery - None"},
    {{RITEM_MOSS, RITEM_WHEAT, 0}, 251, 259, 4, "Objects/Universe/HomeShopOffGreen.tga", "Scenery - Moss & Weeds"},
    {{RITEM_SHRUB, 0, 0}, 252, 260, 5, "Objects/Universe/HomeShopOffPurple.tga", "Scenery - Shrubs"},
    {{RITEM_VEIN, RITEM_SHOOT, 0}, 253, 261, 6, "Objects/Universe/HomeShopOffBlue.tga", "Scenery - Roots"},
    {{RITEM_FLOWER, 0, 0}, 254, 262, 7, "Objects/Universe/HomeShopOffRed.tga", "Scenery - Flowers"},
    {{RITEM_RIVER, RITEM_REEDS, 0}, 255, 263, 8, "Objects/Universe/HomeShopOffYellow.tga", "Scenery - River & Reeds"},
    {{RITEM_MUSHROOM, 0, 0}, 256, 264, 9, "Objects/Universe/HomeShopOffPink.tga", "Scenery - Mushrooms"},
    {{RITEM_ROCK, 0, 0}, 257, 265, 10, "Objects/Universe/HomeShopOffStone.tga", "Scenery - Rocks"},
    {{RITEM_TREE, RITEM_BUSH, RITEM_TREE_TOP}, 258, 266, 11, "Objects/Universe/HomeShopOffSnake.tga",
     "Scenery - Trees & Grass"},
};

// Type 0 gives row 0, whose first place holds 0, before the zeros that pad later rows are reached.
// RITEM_SHOOT gives 3, from that row's second place; RITEM_RAINBOW is in no row and gives -1.
int cOrbInfo::FindItemOrb(int itemType)
{
    for (int row = 0; row < RORB_ROWS; row++)
        for (int k = 0; k < RORB_TYPES; k++)
            if (gOrbInfo[row].m_Types[k] == itemType)
                return row;
    return -1;
}

int cOrbInfo::ConvertItemToOrb(int itemType)
{
    int row = FindItemOrb(itemType);
    if (row >= 0)
        return row;
    RShellError("Unknown Item to Orb");
    return 0;
}

// Script numbers 4 to 11 give rows 1 to 8, and 0 gives row 0. An unknown number falls back to a
// real orb, not to row 0 as an unknown item type does.
int cOrbInfo::ConvertScriptRefToOrb(int scriptRef)
{
    for (int row = 0; row < RORB_ROWS; row++)
        if (gOrbInfo[row].m_ScriptRef == scriptRef)
            return row;
    RShellError("Unknown Orb Info Script Ref");
    return 1;
}

int cOrbInfo::ConvertScriptRefToSprite(int scriptRef)
{
    for (int row = 0; row < RORB_ROWS; row++)
        if (gOrbInfo[row].m_ScriptRef == scriptRef)
            return gOrbInfo[row].m_Icon;
    RShellError("Unknown Orb Info Script Ref");
    return gOrbInfo[0].m_Icon;
}

const cOrbInfo& cOrbInfo::Row(int row)
{
    return gOrbInfo[row >= 0 && row < RORB_ROWS ? row : 0];
}

bool LoadOrbShopTexture(const cRTexture* entry, int row)
{
    if (!entry)
        return false;
    return GDX.LoadTexture(entry->m_Index, cOrbInfo::Row(row).m_ShopTexture, false);
}
