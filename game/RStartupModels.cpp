/*
 * Answers by number which picture, size or builder each start-up model gets, from constant tables
 * and small lookups that share no changing state and need no order of calls. The picture lookups
 * check their number and give null or false outside the range, while the three exported tables are
 * indexed directly, so their readers must keep the indices in range. Two lookups feed others:
 * HomeDecalOfKind gives the index HomePicture takes, and gRouteArrowTable the number
 * RouteArrowPicture takes.
 */
#include "game/RStartupModels.h"

#include "level/level.h"

#include <cstdio>

namespace
{
    const char* const SPARE_BALL_PICTURES[RSTARTUP_SPARE_BALLS] = {
        "Objects/Universe/Gold.tga",    "Objects/Universe/Silver.tga",     "Objects/Universe/Green.tga",
        "Objects/Universe/Red.tga",     "Objects/Universe/Purple.tga",     "Objects/Universe/Blue.tga",
        "Objects/Universe/Cyan.tga",    "Objects/Universe/Bronze.tga",     "Objects/Universe/Mine.tga",
        "Objects/Universe/Mine.tga",    "Objects/Universe/Fungus.tga",     "Objects/Universe/AntiFungus.tga",
        "Objects/Universe/Magnet.tga",  "Objects/Universe/Baby.tga",       "Objects/Universe/Baby.tga",
        "Objects/Universe/Baby.tga",    "Objects/Universe/Stary.tga",      "Objects/Universe/Ghost.tga",
        "Objects/Universe/Energy.tga",  "Objects/Universe/Flob.tga",       "Objects/Universe/Verezu.tga",
        "Objects/Universe/Oldy.tga",    "Objects/Universe/Oldette.tga",    "Objects/Universe/Flopsy.tga"};

    // Home index 1 is gold and 2 green, the order of the home codes.
    const char* const HOME_PICTURES[RSTARTUP_HOMES] = {
        "Objects/Universe/Home.tga",          "Objects/Universe/HomeGold.tga",
        "Objects/Universe/HomeGreen.tga",     "Objects/Universe/HomeBlue.tga",
        "Objects/Universe/HomeCyan.tga",      "Objects/Universe/HomeBronze.tga",
        "Objects/Universe/HomeFungus.tga",    "Objects/Universe/HomeAntiFungus.tga",
        "Objects/Universe/HomeMagnate.tga",   "Objects/Universe/HomeBaby.tga",
        "Objects/Universe/HomeFinal.tga",     "Objects/Universe/HomeGhost.tga",
        "Objects/Universe/HomeFlob.tga",      "Objects/Universe/HomeShopOn.tga",
        "Objects/Universe/HomeShopOffGreen.tga", "Objects/Universe/HomeShopDead.tga",
        "Objects/Universe/HomeVerezu.tga",    "Objects/Universe/HomeOldy.tga",
        "Objects/Universe/HomeOldette.tga"};

    // Creatures 5 to 22 in turn; 0 to 3 are kind 1 and 4 is the gold one.
    const int LATER_CREATURE_KINDS[RSTARTUP_TITLE_CREATURES - 5] = {4,  5, 6,  7, 8,  10, 12, 14, 21,
                                                                    17, 19, 20, 9, 13, 16, 15, 18, 18};

    // Pieces 4 to 7 have no builder. The position in the list is the piece number, so an entry put
    // in the middle would shift the ones after it.
    const int CURB_PIECE_BUILDERS[RSTARTUP_CURB_PIECES] = {
        RCURB_STRAIGHT, RCURB_STRAIGHT, RCURB_ARC22, RCURB_ARC45,     RCURB_NONE,    RCURB_NONE,
        RCURB_NONE,     RCURB_NONE,     RCURB_RAMP_DOWN, RCURB_RAMP_UP, RCURB_SWEEP_A, RCURB_SWEEP_B};
}

// Numbers 1 to 56 each stand here once, in blocks that RouteArrowPicture tells apart by range, so
// the two must change together. Second side 4 gives 1 to 12, first side 4 gives 13 to 24 and first
// side 5 gives 45 to 56. Among sides 0 to 3, pairs that add up to 3 give 25 to 36 with three
// slopes, and the other unequal pairs give 37 to 44 at slope 0 only. For example [0][3][1] is 27,
// a Path.tga arrow.
const uint8_t gRouteArrowTable[6][5][3] = {
    {{0, 0, 0}, {37, 0, 0}, {38, 0, 0}, {25, 27, 29}, {1, 5, 9}},
    {{39, 0, 0}, {0, 0, 0}, {26, 28, 36}, {40, 0, 0}, {2, 6, 10}},
    {{41, 0, 0}, {31, 32, 33}, {0, 0, 0}, {42, 0, 0}, {3, 7, 11}},
    {{30, 34, 35}, {43, 0, 0}, {44, 0, 0}, {0, 0, 0}, {4, 8, 12}},
    {{13, 17, 21}, {14, 18, 22}, {15, 19, 23}, {16, 20, 24}, {0, 0, 0}},
    {{45, 46, 47}, {48, 49, 50}, {51, 52, 53}, {54, 55, 56}, {0, 0, 0}},
};

// In each row the first two arguments add up to 3.
const int gPathMarkerArguments[RSTARTUP_PATH_MARKERS][3] = {{3, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 3, 0}};

// Multiples of RSTARTUP_TURN in radians: none, three, one and two quarter turns.
const float gTipArrowTurns[RSTARTUP_TIP_ARROWS] = {0.0f, 4.7115f, 1.5705f, 3.141f};

const char* SpareBallPicture(int kind)
{
    return kind >= 0 && kind < RSTARTUP_SPARE_BALLS ? SPARE_BALL_PICTURES[kind] : nullptr;
}

float SpareBallRadius(int kind)
{
    // The three babies share one picture and tell their sizes apart.
    if (kind == 13)
        return 0.294f;
    // Kind 14, the middle baby, falls through to the common 0.49; the other two are 0.6 and 1.4
    // times that. A kind out of range gets 0.49 as well.
    if (kind == 15)
        return 0.686f;
    return 0.49f;
}

bool FloorTopPicture(int index, char* out, size_t size)
{
    // The table size counts index -1 too, so the last valid index is 25 - 2 = 23. On false, out is
    // left unwritten.
    if (index < 0 || index >= RSTARTUP_FLOOR_TOPS - 1)
        return false;
    snprintf(out, size, "Sprites/PaletteS%i.tga", index + 1);
    return true;
}

const char* HomePicture(int index)
{
    return index >= 0 && index < RSTARTUP_HOMES ? HOME_PICTURES[index] : nullptr;
}

float HomeSize(int index) { return index == RSTARTUP_HOME_FINAL ? 2.0f : 1.0f; }

int HomeDecalOfKind(int kind)
{
    // Kind 1 gives index 0 and kind 13 gives 12. A kind of 0 would give -1, for which HomePicture
    // returns null.
    if (kind < RHOME_SHOP)
        return kind - 1;
    // Kinds after the shop skip its decals 13 to 15: kind 15 gives 16 and kind 17 gives 18, the
    // last home.
    return kind == RHOME_SHOP ? RSTARTUP_HOME_SHOP_OFF : kind + 1;
}

int TitleCreatureKind(int creature)
{
    if (creature == RSTARTUP_TITLE_GOLD_CREATURE)
        return 2;
    if (creature >= 0 && creature < RSTARTUP_TITLE_GOLD_CREATURE)
        return 1;
    // The later table starts just after the gold creature: creature 5 reads entry 0, kind 4, and
    // creature 22 reads entry 17, kind 18.
    if (creature > RSTARTUP_TITLE_GOLD_CREATURE && creature < RSTARTUP_TITLE_CREATURES)
        return LATER_CREATURE_KINDS[creature - RSTARTUP_TITLE_GOLD_CREATURE - 1];
    return 0;
}

int CurbPieceBuilder(int piece)
{
    // A piece out of range looks the same to the caller as a piece that has no curb.
    return piece >= 0 && piece < RSTARTUP_CURB_PIECES ? CURB_PIECE_BUILDERS[piece] : RCURB_NONE;
}

int ColumnBlockVariant(int piece)
{
    // Plain, flat top; corners 4/8 to 7/11; ramps 12 to 15; wall corners 16 to 19.
    static const int8_t VARIANTS[RCOLUMN_PIECES] = {0, 9, 5, 6, 8, 7, 1, 2, 3, 4, 10, 11, 13, 12};
    return piece >= 0 && piece < RCOLUMN_PIECES ? VARIANTS[piece] : 0;
}

const char* RouteArrowPicture(int number)
{
    if (number >= 1 && number <= 12)
        return "Objects/Path/Arrow.tga";
    if (number >= 13 && number <= 24)
        return "Objects/Path/Start.tga";
    if (number >= 25 && number <= 36)
        return "Objects/Path/Path.tga";
    if (number >= 37 && number <= 44)
        return "Objects/Path/Corner.tga";
    if (number >= 45 && number <= 56)
        return "Objects/Path/Stop.tga";
    // Reached by 0 too, the table's mark for a pair of sides without a model.
    return nullptr;
}
