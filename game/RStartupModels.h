#pragma once
// The models that exist for the whole run, as data: what the start-up loader builds for the
// spare balls, the floor tops, the homes, the title creatures, the curb pieces, the route
// arrows, the path markers and the tip arrows. The loader (cRGame::BuildStartupModels)
// runs the rows; this table only says what each row is made of.

#include <cstddef>
#include <cstdint>

#define RSTARTUP_MODEL_ROWS 29

#define RSTARTUP_SPARE_BALLS 24        // one per Glimmet kind 0 to 23
#define RSTARTUP_FLOOR_TOPS 25         // index -1 to 23, stored at index + 1
#define RSTARTUP_HOMES 19
#define RSTARTUP_HOME_FINAL 10         // the final home, twice the size of the others
#define RSTARTUP_HOME_SHOP_ON 13
#define RSTARTUP_HOME_SHOP_OFF 14
#define RSTARTUP_HOME_SHOP_DEAD 15
#define RSTARTUP_TITLE_CREATURES 23
#define RSTARTUP_TITLE_GOLD_CREATURE 4
#define RSTARTUP_TILE_SHAPES 24
#define RSTARTUP_SIGHT_TYPES 5
#define RSTARTUP_HIGHLIGHT_GROUPS 3
#define RSTARTUP_CURB_PIECES 12
#define RSTARTUP_FENCES 4
#define RSTARTUP_ICE_BALLS 4
#define RSTARTUP_WALL_BLOCKS 14
#define RSTARTUP_ROUTE_SETS 2
#define RSTARTUP_ROUTE_ARROWS 57       // node 0 of a set has no model
#define RSTARTUP_PATH_MARKERS 4
#define RSTARTUP_TIP_ARROWS 4

#define RSTARTUP_TURN 1.5705f          // the quarter turn the models are tuned to

// The curb builder of each piece.
#define RCURB_NONE 0
#define RCURB_STRAIGHT 1
#define RCURB_ARC22 2
#define RCURB_ARC45 3
#define RCURB_RAMP_DOWN 4              // the 45-degree arc tilted to follow a ramp
#define RCURB_RAMP_UP 5
#define RCURB_SWEEP_A 6
#define RCURB_SWEEP_B 7

// The spare ball's picture and radius by Glimmet kind 0 to 23.
const char* SpareBallPicture(int kind);
float SpareBallRadius(int kind);

// The floor top's picture by index 0 to 23: "Sprites/PaletteS(index + 1).tga". Index -1
// has no mesh and gives false.
bool FloorTopPicture(int index, char* out, size_t size);

// The home decal's picture and side by home index 0 to 18.
const char* HomePicture(int index);
float HomeSize(int index);
// The home index whose decal home kind 1 to 17 shows: kinds 1 to 13 the one below their
// number (the silver home is index 0), the shop kind its open decal, the later kinds the
// one after the shop's three.
int HomeDecalOfKind(int kind);

// The title creature's Glimmet kind, and whether it shows the gold sphere.
int TitleCreatureKind(int creature);
inline bool TitleCreatureGold(int creature) { return creature == RSTARTUP_TITLE_GOLD_CREATURE; }

// The curb builder of piece 0 to 11 (RCURB_...).
int CurbPieceBuilder(int piece);

// The wall-block variant a column piece (RCOLUMN_...) is drawn with: plain 0, flat top 9,
// the corner tops cut at their open corner, the ramp tops lowered on their low side and
// the wall corners pulled in at theirs.
int ColumnBlockVariant(int piece);

// The route arrow number by first side a (0 to 5), second side b (0 to 4) and slope c
// (0 to 2); 0 builds no model.
extern const uint8_t gRouteArrowTable[6][5][3];
// The picture of arrow number 1 to 56; null for any other number.
const char* RouteArrowPicture(int number);

// The three arguments of each path marker.
extern const int gPathMarkerArguments[RSTARTUP_PATH_MARKERS][3];
// The turn about z of each tip arrow, after its quarter turn about x.
extern const float gTipArrowTurns[RSTARTUP_TIP_ARROWS];
