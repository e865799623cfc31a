#pragma once
// The live level grid: up to 26 × 26 squares that play, the editor, the thumbnails and the
// level-set manager all work on. Square (x, y) is element x × 26 + y of the whole array,
// whatever the level's size, and stands in the world at x − ⌊width / 2⌋, y − ⌊depth / 2⌋
// with its floor top at height × 0.5. The four sides of a square are 0 = +y, 1 = +x,
// 2 = −x, 3 = −y everywhere; the opposite of side s is 3 − s.
//
// The grid is a fixed member of the game, made once and never freed; a level is brought
// into it from a level record, edited or played in place and written back.

#include "level/RBall.h"
#include "level/RCellActor.h"
#include "level/RCellModels.h"
#include "level/RCellNodes.h"
#include "level/RCurb.h"
#include "level/RLevelFile.h"
#include "level/RLevelHost.h"
#include "level/RLevelOverlay.h"
#include "level/RRoute.h"
#include "level/RSolution.h"
#include "shell/RBod.h"
#include "shell/RTga.h"

#include <cstdint>

class cRObject;
class cRPathSet;
class cRPlayScreen;
class cRPathTemplate;
class cRSprite;

#define RLEVEL_SIZE_MAX 26
#define RLEVEL_SQUARES (RLEVEL_SIZE_MAX * RLEVEL_SIZE_MAX)
#define RLEVEL_NAME 256
#define RLEVEL_AUTHOR 32
#define RLEVEL_ANCHORS 20
#define RLEVEL_MESSAGES 7
#define RLEVEL_MESSAGE_TEXT RLEVELFILE_MESSAGE_TEXT   // as much as a record holds
#define RLEVEL_PICTURES 4
#define RLEVEL_PICTURE_SIZE 64
#define RLEVEL_PICTURE_BYTES (RTGA_HEADER_SIZE + RLEVEL_PICTURE_SIZE * RLEVEL_PICTURE_SIZE * 4)
#define RLEVEL_CUSTOM_GROUND 256
#define RLEVEL_WORLDS 15
#define RLEVEL_SKIRT_VERTICES (105 * 105)   // the template grid's vertices
#define RLEVEL_WORLD_PATTERN "World**"
#define RLEVEL_DEFAULT_NAME "Level Name"
#define RLEVEL_ERROR_MARK (1.0f / 600.0f)   // the error marker shows for 600 ticks
#define RLEVEL_PATH_MEET 0.1f               // facing path ends closer than this meet

#define RLEVEL_FLAG_BOARD_TIP 0x8   // in the level's flags: the play screen's board tip is in use

// Anchors: a square's part is linked right after the anchor of its group.
#define RANCHOR_CELLS 0     // cell nodes, tops, sides, Glimmets
#define RANCHOR_HOMES 1
#define RANCHOR_MARKERS 2
#define RANCHOR_FENCES 3    // fences and covers
#define RANCHOR_ROUTE 4
#define RANCHOR_SHADOWS 5
#define RANCHOR_STONES 7
#define RANCHOR_WORLD 8     // world meshes, column blocks, curbs
#define RANCHOR_SKIRT 11
#define RLEVEL_FLAG2_ORB_RING 0x08  // in the second flag word: the orb ring may be shown
#define RLEVEL_FLAG2_CUT_SCENE 0x08 // the same bit read by the play screen: a cut-scene level
#define RLEVEL_FLAG2_RAINBOW 0x10   // in the second flag word: the level shows a rainbow
#define RLEVEL_GROUND_PATH RLEVEL_CUSTOM_GROUND   // the custom ground picture's path, terminator included
#define RLEVEL_SHOP_ORB_MAX 8       // shop orbs are orb rows 1 to 8, 0 none

// Tile kinds.
#define RTILE_EMPTY 0
#define RTILE_FLOOR 1
#define RTILE_SLIDE 2
#define RTILE_WALL 3
#define RTILE_FLOOR_CORNER_FIRST 4   // 4 to 7
#define RTILE_FLOOR_CORNER_LAST 7
#define RTILE_SLIDE_CORNER_FIRST 8   // 8 to 11
#define RTILE_SLIDE_CORNER_LAST 11
#define RTILE_RAMP_FIRST 12          // 12 +y, 13 +x, 14 −x, 15 −y: the side it rises towards
#define RTILE_RAMP_LAST 15
#define RTILE_WALL_CORNER_FIRST 16   // 16 to 19, placed by the model placement only
#define RTILE_WALL_CORNER_LAST 19
#define RTILE_OPEN_CORNER_FIRST 20   // 20 to 23, corner tops without their wall piece
#define RTILE_OPEN_CORNER_LAST 23
#define RTILE_KINDS 24

// Glimmet kinds the grid itself looks at.
#define RGLIMMET_NONE 0
#define RGLIMMET_SILVER 1
#define RGLIMMET_GOLD 2
#define RGLIMMET_LEADER 3
#define RGLIMMET_RED 6
#define RGLIMMET_MINE 10
#define RGLIMMET_NAMELESS 11         // has a model, but holds no network alive
#define RGLIMMET_STARY 18
#define RGLIMMET_ENERGY 20
#define RGLIMMET_KINDS 26

// Homes.
#define RHOME_FINAL 11
#define RHOME_SHOP 14
#define RHOME_KINDS 18

// Edges.
#define RSQUARE_EDGE_NONE 0
#define RSQUARE_EDGE_FENCE_FIRST 2   // 2 to 5: a fence on side 0 to 3
#define RSQUARE_EDGE_FENCE_LAST 5
#define RSQUARE_EDGE_COVER 6
#define RSQUARE_EDGE_STONE 7
#define RSQUARE_EDGE_BREAKING 8      // a stone breaking during play

#define RMARKER_NONE 246
#define RMARKER_LAST 24

#define RSQUARE_SIDES 4
#define RSQUARE_COLUMNS 6
#define RSQUARE_LINKED_CELLS (RLEVEL_SQUARES + 1)
#define RSQUARE_PATH_CENTRE_Y 0.49f
#define RSQUARE_HOME_TURN 0.01309f   // radians per tick

#define RSTARRY_SIZE 6
#define RSTARRY_CELLS (RSTARRY_SIZE * RSTARRY_SIZE)
#define RSTARRY_PICTURE_SLOT 30
#define RSTARRY_STAR_SLOT 31
#define RSTARRY_EMPTY_SLOT 32

#define RLEVEL_GLIMMET_LOOKS 24
#define RLEVEL_LOOK_GOLD 0
#define RLEVEL_LOOK_VEREZU 20

// Column pieces: the block under a raised square, by what it holds up.
#define RCOLUMN_PLAIN 0
#define RCOLUMN_FLAT_TOP 1
#define RCOLUMN_CORNER_TOP 2        // 2 to 5 under corners 4/8 to 7/11
#define RCOLUMN_RAMP_TOP 6          // 6 to 9 under ramps 12 to 15
#define RCOLUMN_WALL_CORNER 10      // 10 to 13 under wall corners 16 to 19
#define RCOLUMN_PIECES 14

#define RLEVEL_WORLD_A 0            // the static parts
#define RLEVEL_WORLD_B 1            // the level slides, again, for the reflections

// The meshes the grid puts on its squares' nodes, made at start-up; any may be null, as
// in the level tool and the tests.
struct cRLevelMeshes
{
    cRObject* m_TileTops[RTILE_KINDS];
    cRObject* m_TileSides[RTILE_KINDS];
    cRObject* m_ColumnBlock;                  // the plain column block
    cRObject* m_Markers[RMARKER_LAST];        // code N at N − 1
    cRObject* m_Home;                         // a home node's default mesh
    cRObject* m_ShopHomeClosed;               // the shop home's three looks
    cRObject* m_ShopHomeChosen;
    cRObject* m_ShopHomeOpen;
    cRObject* m_RouteArrows[RROUTE_MESHES];   // piece N at N
    cRObject* m_RouteShadows[RROUTE_MESHES];
    cRObject* m_DirectionArrows[RSQUARE_SIDES];
    cRObject* m_Glimmets[RLEVEL_GLIMMET_LOOKS];   // the template Glimmets' meshes, by look
    cRObject* m_Fences[RSQUARE_SIDES];            // a fence on side N at N
    cRObject* m_Cover;
    cRObject* m_Stone;
    cRObject* m_Homes[RHOME_KINDS];               // the decal of home kind N at N
    cRObject* m_Columns[RCOLUMN_PIECES];          // RCOLUMN_...
    cRObject* m_Curbs[RCURBMESH_COUNT];           // RCURBMESH_...
};

#define RLEVEL_UNDO_MAX 1999              // the editor's grid snapshots
#define RSQUARE_HEIGHT_MAX 5.0f
#define RLEVEL_SWING_STEP (1.0f / 192.0f)
#define RLEVEL_SWING_DEPTH 4.0f
#define RLEVEL_TITLE_PULL_BACK 10.0f      // behind the title the camera stands this far back
#define RLEVEL_FINAL_LEVELS 24            // the final-level rule's lists stand for these levels
#define RLEVEL_DISTANCE_PASSES 255
#define RLEVEL_PROGRESS_SOLVED 0x1        // a player's progress byte of a level
#define RLEVEL_PROGRESS_PERFECT 0x2
#define RLEVEL_CUSTOM_FOLDER "Levels\\Custom\\"

// A square of the final-level rule's lists with its distance from the Gold Leader.
struct cRDistanceEntry
{
    cRSquare* m_Square;
    int32_t m_Key;
};
// Smaller key first.
int CompareDistance(const cRDistanceEntry& a, const cRDistanceEntry& b);

struct cRLevelMessageNode
{
    cRBodMatrix m_Node;
    int32_t m_Type;
    int32_t m_Values[2];
    int32_t m_X, m_Y;
    char m_Text[RLEVEL_MESSAGE_TEXT];
};
#define RSQUARE_HOME_SHOP RHOME_SHOP

class cRSquare
{
public:
    cRSquare();

    bool IsWall() const { return m_Tile == RTILE_WALL || (m_Tile >= RTILE_WALL_CORNER_FIRST && m_Tile <= RTILE_WALL_CORNER_LAST); }
    bool IsFlat() const
    {
        return m_Tile == RTILE_FLOOR || m_Tile == RTILE_SLIDE ||
               (m_Tile >= RTILE_OPEN_CORNER_FIRST && m_Tile <= RTILE_OPEN_CORNER_LAST);
    }
    bool IsFloor() const
    {
        return m_Tile == RTILE_FLOOR || (m_Tile >= RTILE_FLOOR_CORNER_FIRST && m_Tile <= RTILE_FLOOR_CORNER_LAST) ||
               (m_Tile >= RTILE_OPEN_CORNER_FIRST && m_Tile <= RTILE_OPEN_CORNER_LAST);
    }
    bool IsRamp() const { return m_Tile >= RTILE_RAMP_FIRST && m_Tile <= RTILE_RAMP_LAST; }
    // The sight quad type that lies on the tile: 0 level, or a ramp's low edge lowered
    // (1 +z for ramp 15, 2 -z for 12, 3 +x for 14, 4 -x for 13).
    int SightType() const
    {
        switch (m_Tile)
        {
        case 15: return 1;
        case 12: return 2;
        case 14: return 3;
        case 13: return 4;
        default: return 0;
        }
    }
    bool IsEmpty() const { return m_Tile == RTILE_EMPTY; }
    // A wall square's kind by its open sides (on the border or beside an empty square):
    // a wall corner when exactly two neighbouring sides are open, else a plain wall.
    void FitEdgeType(cRLevel& level);
    // The side a Glimmet entering by entry would leave by, by the tile and its links
    // alone; 4 when it would stop.
    int ExitSide(int entry) const;

    // Where the square lies in the world: its cell node's translation.
    cRVector Position() const { return Translation(m_Node); }
    cRVector GlimmetPosition() const { return Translation(m_Ball); }

    // Linked cells: the squares a stuck-together group of Glimmets holds.
    void ClearLinkedCells() { m_LinkedCount = 0; }
    void AddLinkedCell(int x, int y);
    bool HasLinkedCell(int x, int y) const;
    // Takes in other's list and gives other a copy of the result; with this square's
    // dissolve flag set the whole group other belongs to is then emptied.
    void MergeLinkedCells(cRSquare& other, cRLevel& level);
    // Adds this square's list to gather and empties it, then does the same for every
    // square it named, depth first.
    void GatherLinkedGroup(cRSquare& gather, cRLevel& level);

    // Floods the network from here over links no fence closes.
    void MarkNetwork(cRLevel& level);
    // Writes n as the route step here and n + 1 onward over open, empty neighbours, where
    // that is shorter than the step already written.
    void FillRouteSteps(int n);
    // The burst of sparkles a level script sets off on the square.
    void BurstParticles();

    cRCellSparkle m_Node;           // the square's cell node
    int32_t m_X, m_Y;
    int32_t m_Tile;                 // RTILE_...
    int32_t m_Glimmet;              // Glimmet kind, 0 none
    int32_t m_Edge;                 // RSQUARE_EDGE_...
    int32_t m_Home;                 // home kind, 0 none
    int32_t m_Marker;               // 1 to 24, RMARKER_NONE
    cRBodMatrix m_Top;
    cRBodMatrix m_Side;
    cRBall m_Ball;                  // the square's Glimmet
    cRBodMatrix m_Fence;            // fence, cover or stone
    cRSkyNode m_HomeNode;
    cRFadeNode m_HomeFade;
    cRBodMatrix m_Columns[RSQUARE_COLUMNS];
    cRCellActor m_MarkerNode;
    cRSprite* m_Sprite;             // the floating marker sprite, or null
    cRScript* m_Script;             // the marker's copy of its script slot, kept by the level
    float m_Height;                 // 0 to 5 height units; the top lies at half of it
    float m_SideHeights[RSQUARE_SIDES];
    cRSquare* m_Links[RSQUARE_SIDES];
    cRPathTemplate* m_PathSegments[RSQUARE_SIDES];
    uint8_t m_Fences[RSQUARE_SIDES];
    cRVector m_PathCentre;          // a resting Glimmet's centre, relative to the square
    int32_t m_Network;              // -1 for none
    int32_t m_Outside;              // 0: empty ground reachable from outside (FloodFromBorder), else -1
    int32_t m_Distance;             // the final-level rule's distance; the outside mark
    uint8_t m_Visited;
    int32_t m_RouteStep;
    float m_ErrorMark;              // counts up while the error marker shows
    float m_ErrorStep;
    cRAppearRecord m_Appear[RAPPEAR_RECORDS];
    cRMatrix m_AppearSaved[RAPPEAR_SAVED];   // where the build-up's parts stand when it starts
    int32_t m_FirstPipePoint;
    int32_t m_EndPipePoint;
    int32_t m_LinkedCount;
    uint8_t (*m_LinkedCells)[2];    // RSQUARE_LINKED_CELLS entries, kept by the level
    uint8_t m_Dissolve;             // the mover flag: merging this list into another dissolves the group

private:
    static cRVector Translation(const cRBodMatrix& node)
    {
        return {node.m_Matrix.m[12], node.m_Matrix.m[13], node.m_Matrix.m[14]};
    }
};

class cRLevel
{
public:
    cRLevel();

    cRSquare* Square(int x, int y) { return &m_Squares[x * RLEVEL_SIZE_MAX + y]; }
    bool IsInside(int x, int y) const { return x >= 0 && x < m_Width && y >= 0 && y < m_Depth; }
    // The square on side s of (x, y), or null outside the grid.
    cRSquare* Neighbour(const cRSquare& square, int side);
    // Where square (x, y) stands in the world, at floor height 0.
    cRVector GridToWorld(int x, int y) const;
    // (0.5 or 0, 0, 0.5 or 0): half a square on each axis of even size.
    cRVector GetCentreOffset() const;

    int GetWorld() const { return m_World; }
    void SetWorldNumber(int n) { m_World = n; }
    // With force only stores n and marks the textures stale; otherwise renames the
    // world textures and snaps the backdrop when n or the staleness asks for it.
    void SelectWorld(int n, bool force);
    int GetDifficulty() const { return m_Difficulty; }
    void SetDifficulty(int n) { m_Difficulty = n; }
    uint8_t GetStarryCell(int row, int column) const { return m_StarryPattern[row * RSTARRY_SIZE + column]; }
    void SetStarryCell(int row, int column, uint8_t value) { m_StarryPattern[row * RSTARRY_SIZE + column] = value; }
    void ClearStarryPattern();
    // Rebuilds the Starry steps and picture from the pattern.
    void BuildStarryPattern();
    void ClearAllLinkedCells();

    // An empty 8 × 8 level in every one of the 676 squares.
    void Reset();
    void ResetCamera();
    void SetCamera(const cRMatrix& camera);   // and the view matrix, its inverse

    // Links the 20 anchors into the node list, group 10 first.
    void LinkAnchors();
    void LinkCellNodes();
    void UnlinkCellNodes();
    void InitAppearEffects();
    void StartAppearEffect();
    void UpdateAppearEffect();

    // Connectivity: links, networks, path segments, fences.
    void BuildConnectivity();
    void CountLinkError(int x, int y);
    void ClearErrorMarks();
    void ClearLinks();
    void SetLinks();
    void JoinLinks();
    void CutLinks();
    void FindNetworks();
    void TestNetworks();
    void TestPaths();
    void TestPathEnds();
    void BuildFences();

    // The square under a world point, or null outside the grid.
    cRSquare* CellAtPosition(const cRVector& point);
    // Marks with 0 every empty square reachable from the grid's border through empty
    // squares that touch no solid tile; every other square gets -1.
    void FloodFromBorder();
    // Load and store through the working record.
    // The current level of the current set into the grid; false, leaving an empty 8 × 8
    // level, when it does not decode.
    bool LoadLevel();
    // The current level loaded for a picture of it: error marks cleared, its models placed
    // for the picture pass, linked, its empty parts hidden and the game cameras on its own.
    void LoadForPicture();
    // The grid into the working record, encoded as the current level of the current set;
    // false when the set refused it (too long, a 25th level, a damaged set).
    bool StoreLevel();
    // The ground picture a start script asks for, "Levels\Custom\<name>", into path: the
    // last "CustomGround" before the first "Stop", a name that would leave that folder
    // refused with a warning. False, path "", when there is none; logged, each command is
    // logged as the level load logs it.
    static bool ScanCustomGround(cRLevelScriptEngine* engine, const char* script, char* path, size_t size, bool logged);
    // The final level keeps a Gold (Silver) Glimmet for each level of the set won perfectly
    // (at all), the nearest to the Gold Leader standing for the first level.
    void AlterFinalBalls();
    // Every square's distance from the leader over solid tiles; -1 where it cannot reach.
    void FillDistances(cRSquare* leader);
    // Gives every shop home its closed, chosen (shop index key) or open look.
    void RefreshShopHomes(int key);
    void StartCameraSwing();
    // Grades the attempt against the stored optimum; a first or better solution becomes the
    // stored one and is saved with the level in its start position.
    void GradeResult();
    // The cell-model placement and the ground pictures come with world construction and
    // the ground pictures themselves.
    // Ground pictures: picture B cleared where it equals picture A; the pictures laid into
    // the ground texture (only at 64 x 64 and 32 bits, else a warning); the playfield's
    // outline painted into the mesh's texture and the outline node moved under it.
    // The editor's capture of the two pictures starts from the current view.
    void StartGroundCapture();
    void MaskSecondImage();
    void ApplyGroundImages();
    void PaintOccupancyMask(cRObject* mesh);

    // The skirt mesh from the occupied squares, through the template grid of the ground
    // node; the colour of the level's world (world 6's, with an error, for an unknown one).
    void BuildSkirt();
    void SkirtColour(float* rgb);

    // Marker queries, scanning y outer: the first square with the marker, or null (the
    // find reports a script error).
    void ClearMarker(int code);
    cRSquare* FindMarkerCell(int code);
    cRSquare* LookupMarkerCell(int code);

    // World construction: the squares' models chosen and placed from their codes (editor 1
    // in the editor and thumbnails, 0 for play), then for play merged into the two world
    // meshes. Codes past their tables leave that part hidden with a warning.
    void PlaceCellModels(int editor);
    // The square's Glimmet drawn with the mesh of its kind, or not drawn for none (an undo).
    void ShowGlimmetModel(cRSquare& square);
    // The template look a Glimmet kind is drawn with; -1 for none.
    static int GlimmetLook(int kind);
    void PlaceCellColumns();
    // With show 0 merges the parts into the world meshes and returns false; with show 1
    // shows the merged world in place of the parts and returns true.
    bool ConstructWorld(int show);
    void ShowCellModels();
    void HideEmptyCellParts();
    void ShowEmptyCellParts();

    // Curbs along the open edges, after connectivity; vertices as in RCurb.h.
    void BuildCurbs();
    void AddCurb(int x1, int y1, int x2, int y2, int level);
    void AddRampCurb(int x1, int y1, int x2, int y2, int level, int rampTile);
    // A corner piece at vertex (a, b) where curbs to (c, d) and (e, f) meet; none when in line.
    void AddCornerCurb(int a, int b, int c, int d, int e, int f, int level);
    // An end cap or ramp joint at vertex (a, b) of a curb whose other end is (c, d).
    void AddSpecialCurb(int a, int b, int c, int d, int level, int type);

    // The editor's whole-grid edits, over its marked area or the whole grid, and its undo
    // stack of grid snapshots.
    void ShiftMinusX();
    void ShiftPlusX();
    void ShiftMinusY();
    void ShiftPlusY();
    void MirrorX();
    void MirrorY();
    void RotateRegion(int targetX, int targetY);
    void CopyRegionTo(int targetX, int targetY);
    void RaiseCells(int x1, int y1, int x2, int y2, float step);
    void PushUndo();
    void PopUndo();
    void ClearUndo();

    // The working level's shop orb brought into the orb rows (0 none).
    int ShopOrb() const { return m_ShopOrb >= 0 && m_ShopOrb <= RLEVEL_SHOP_ORB_MAX ? m_ShopOrb : 0; }
    // First in every world update: the camera's swoop into the level, from tilted and
    // held back to the level's own camera, while a level is played.
    void UpdateCameraSwing();

    int32_t m_World;
    int32_t m_Difficulty;
    uint8_t m_WorldStale;
    uint8_t m_StarryPattern[RSTARRY_CELLS];     // row × 6 + column, 1 a star
    int32_t m_StarryStepCount;                  // star cells − 1
    int32_t m_StarrySteps[RSTARRY_CELLS][2];    // step m in pair m − 1: row, column
    int32_t m_CurrentLevel;
    int32_t m_LoadCount;      // levels loaded into the grid so far: which load it holds
    int32_t m_Width;          // 1 to 26
    int32_t m_Depth;          // 1 to 26
    cRSolution m_Solution;    // the stored optimum
    cRSolution m_Attempt;     // the play screen's actions so far
    int32_t m_GradeResult;    // RGRADE_..., and what the last grading saved
    int32_t m_GradeSaving;
    int32_t m_TenticleType;
    float m_CameraYaw;
    uint8_t m_HasStary;
    uint8_t m_HasShopHome;
    uint8_t m_HasFinalHome;
    cRSquare m_Squares[RLEVEL_SQUARES];
    char m_Name[RLEVEL_NAME];
    char m_Author[RLEVEL_AUTHOR];
    cRMatrix m_Camera;
    cRMatrix m_View;          // the camera's rigid inverse
    int32_t m_MineCount;
    int32_t m_RedCount;
    int32_t m_StaryCount;
    int32_t m_EnergyCount;
    int32_t m_AppearActive;
    uint8_t m_AppearSoundPlayed;
    float m_AppearProgress;
    float m_AppearRate;
    int32_t m_AppearType;     // RAPPEAR_...
    int32_t m_NetworkCount;
    int32_t m_CurbCount;
    // Each slot is built when the pool first hands it out, so the slots no level has
    // needed yet take no memory.
    union
    {
        cRCurb m_Curbs[RCURB_POOL];
    };
    int32_t m_CurbsBuilt;     // slots built so far, the first ones
    cRLevelOverlay* m_Overlay;    // the skirt and its template grid; null for none
    int32_t m_SkirtRemap[RLEVEL_SKIRT_VERTICES];
    uint8_t m_PlayFlag;       // the play screen's
    float m_SwingValue;       // the camera swing: value, step per tick and depth
    float m_SwingStep;
    float m_SwingDepth;
    int32_t m_ErrorCount;
    cRRoute m_Route;
    cRLevelFile m_File;       // the working record load and store go through
    cRBod m_Anchors[RLEVEL_ANCHORS];
    int32_t m_LevelFlags;     // the record's level flags (RLEVEL_FLAG_..., RROUTE_LEVEL_...)
    int32_t m_Flags2;         // the record's second flag word (RLEVEL_FLAG2_...)
    int32_t m_ShopOrb;
    cRTga* m_Pictures[RLEVEL_PICTURES];
    uint8_t m_PictureBuffers[RLEVEL_PICTURES][RLEVEL_PICTURE_BYTES];
    cRLevelMessageNode m_Messages[RLEVEL_MESSAGES];
    int32_t m_UndoCount;
    uint8_t m_UndoFlag;       // at the base of the undo stack: nothing left to undo
    int32_t m_UndoTop;        // the count when the newest snapshot is the grid as it stands
    uint8_t m_CustomGround;
    char m_CustomGroundPath[RLEVEL_CUSTOM_GROUND];

    float m_GroundHeight;     // -0.03 or -0.01 by an option bit
    cRBod m_TerrainAnchor;    // the terrain links after this node
    cRMatrix m_Placement;     // where the level stands in the world
    cRSquare m_Scratch;       // gathers a linked group
    // What only some squares ever use, kept apart so that each square's own part spans few
    // pages and these stay unbacked until used: the markers' scripts by square, and the
    // linked-cell lists by square, then m_Scratch's.
    cRScript m_SquareScripts[RLEVEL_SQUARES];
    uint8_t m_SquareLinkedCells[RLEVEL_SQUARES + 1][RSQUARE_LINKED_CELLS][2];
    cRSquare* m_NetworkStack[RLEVEL_SQUARES];
    int32_t m_NetworkStackCount;
    cRLevelHost* m_Host;      // set before the grid is used
    cRPathSet* m_PathSet;     // the game's path templates; null leaves every path segment none
    cRPlayScreen* m_PlayScreen;   // drives the Glimmets; null where none move
    cRLevelMeshes m_Meshes;

    // The cell placement's models and the level's nodes, made at start-up.
    cRCellModels m_CellModels;
    cRFadeMarker m_FadeMarker;
    cROutlineNode m_OutlineNode;   // the outline plane, placed by the outline's painting
    int32_t m_CellVariant;    // the build-up type the last placement chose
    int32_t m_ShopHomeCount;  // shop homes the last placement numbered
    uint8_t m_FirstLoad;

private:
    void FindCustomGround();
    void EditArea(int* x1, int* y1, int* x2, int* y2, bool levelSize);
    void LinkAfter(cRBod& node, int anchor);
    void Unlink(cRBod& node);
};
