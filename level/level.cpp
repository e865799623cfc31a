/*
 * Sets up the fixed array of squares, empties it between levels, and converts between grid and
 * world places. The level's constructor wires each square once to its level, script slot and
 * linked-cell list; Reset relies on that wiring and on m_Host, which starts null and must be set
 * first. The anchors fix the order of the node list, and parts are later linked behind them.
 * FloodFromBorder is separate: it derives the m_Outside marks from the tiles alone.
 */
#include "level/level.h"

#include "shell/RBod.h"

#include <cstdio>
#include <cstring>

cRSquare::cRSquare()
{
    m_X = 0;
    m_Y = 0;
    m_Tile = RTILE_EMPTY;
    m_Glimmet = RGLIMMET_NONE;
    m_Edge = RSQUARE_EDGE_NONE;
    m_Home = 0;
    m_Marker = RMARKER_NONE;
    m_Sprite = nullptr;
    // Script and linked-cell storage belong to the level, whose constructor hands each square its
    // slot; until then both pointers are null.
    m_Script = nullptr;
    m_MarkerNode.m_Square = this;
    m_Height = 0.0f;
    m_Outside = -1;
    for (int side = 0; side < RSQUARE_SIDES; side++)
    {
        m_SideHeights[side] = 0.0f;
        m_Links[side] = nullptr;
        m_PathSegments[side] = nullptr;
        m_Fences[side] = 0;
    }
    m_PathCentre = {0.0f, RSQUARE_PATH_CENTRE_Y, 0.0f};
    m_Network = -1;
    m_Distance = 0;
    m_Visited = 0;
    m_RouteStep = RROUTE_UNREACHED;
    m_ErrorMark = 0.0f;
    m_ErrorStep = 0.0f;
    memset(m_Appear, 0, sizeof m_Appear);
    memset(m_AppearSaved, 0, sizeof m_AppearSaved);
    m_FirstPipePoint = 0;
    m_EndPipePoint = 0;
    m_LinkedCount = 0;
    m_LinkedCells = nullptr;
    m_Dissolve = 0;
    m_Ball.m_Square = this;
    m_Node.m_Square = this;
    m_HomeNode.m_Square = this;
}

cRLevel::cRLevel()
{
    m_World = 0;
    m_Difficulty = 0;
    m_WorldStale = 0;
    memset(m_StarryPattern, 0, sizeof m_StarryPattern);
    m_StarryStepCount = -1;
    memset(m_StarrySteps, 0, sizeof m_StarrySteps);
    m_CurrentLevel = 0;
    m_Width = 0;
    m_Depth = 0;
    m_TenticleType = 1;
    m_CameraYaw = 0.0f;
    m_HasStary = 0;
    m_HasShopHome = 0;
    m_HasFinalHome = 0;
    // All 676 squares are wired, not just those of the current size, so a level can change its
    // width or depth without any rewiring.
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
        {
            cRSquare* square = Square(x, y);
            square->m_X = x;
            square->m_Y = y;
            square->m_Node.m_Level = this;
            square->m_HomeNode.m_Level = this;
            // Both side arrays use the same index as Square(): (2, 3) takes slot 2 × 26 + 3 = 55.
            square->m_Script = &m_SquareScripts[x * RLEVEL_SIZE_MAX + y];
            square->m_LinkedCells = m_SquareLinkedCells[x * RLEVEL_SIZE_MAX + y];
        }
    m_Scratch.m_Node.m_Level = this;
    m_Scratch.m_HomeNode.m_Level = this;
    // The lists have one row more than there are squares; the last, index 676, is the scratch
    // square's.
    m_Scratch.m_LinkedCells = m_SquareLinkedCells[RLEVEL_SQUARES];
    memset(m_Name, 0, sizeof m_Name);
    memset(m_Author, 0, sizeof m_Author);
    m_Camera.SetIdentity();
    m_View.SetIdentity();
    m_MineCount = 0;
    m_RedCount = 0;
    m_StaryCount = 0;
    m_EnergyCount = 0;
    m_AppearActive = 0;
    m_AppearSoundPlayed = 0;
    m_AppearProgress = 0.0f;
    m_AppearRate = RAPPEAR_RATE;
    m_AppearType = RAPPEAR_PLAY;
    m_NetworkCount = 0;
    m_CurbCount = 0;
    // The curb pool sits in a union, so its slots are not constructed with the level; this count
    // says how many have been.
    m_CurbsBuilt = 0;
    m_PlayFlag = 0;
    m_SwingValue = 0.0f;
    m_SwingStep = 0.0f;
    m_SwingDepth = 0.0f;
    m_GroundHeight = -0.01f;

    m_ErrorCount = 0;
    m_LevelFlags = 0;
    m_Flags2 = 0;
    m_ShopOrb = 0;
    memset(m_PictureBuffers, 0, sizeof m_PictureBuffers);
    // The pictures are views onto raw byte buffers, which are all zero until Reset writes their
    // headers.
    for (int i = 0; i < RLEVEL_PICTURES; i++)
        m_Pictures[i] = (cRTga*)m_PictureBuffers[i];
    for (cRLevelMessageNode& message : m_Messages)
    {
        message.m_Type = 0;
        message.m_Values[0] = message.m_Values[1] = 0;
        message.m_X = message.m_Y = 0;
        memset(message.m_Text, 0, sizeof message.m_Text);
    }
    m_UndoCount = 0;
    m_UndoFlag = 0;
    m_UndoTop = 0;
    m_GradeResult = 0;
    m_GradeSaving = 0;
    m_CustomGround = 0;
    memset(m_CustomGroundPath, 0, sizeof m_CustomGroundPath);
    m_Placement.SetIdentity();
    m_NetworkStackCount = 0;
    m_Host = nullptr;
    m_PathSet = nullptr;
    m_PlayScreen = nullptr;
    m_Overlay = nullptr;
    m_OutlineNode.m_Level = this;
    memset(&m_Meshes, 0, sizeof m_Meshes);
    m_Route.Attach(this);
}

// The side must be 0 to 3, as it indexes the table unchecked. The limit is the level's own size,
// not the array's: in an 8 × 8 level side 1 of (7, 2) would be x = 8, so the result is null.
cRSquare* cRLevel::Neighbour(const cRSquare& square, int side)
{
    static const int kStep[RSQUARE_SIDES][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    int x = square.m_X + kStep[side][0];
    int y = square.m_Y + kStep[side][1];
    return IsInside(x, y) ? Square(x, y) : nullptr;
}

cRVector cRLevel::GridToWorld(int x, int y) const
{
    // The halving is done in integers, so the squares stay on whole coordinates: width 8 runs from
    // −4 to 3, width 7 from −3 to 3.
    return {float(x - m_Width / 2), 0.0f, float(y - m_Depth / 2)};
}

cRVector cRLevel::GetCentreOffset() const
{
    // With width 8 the square centres run from −4 to 3 and their middle is −0.5; half a square
    // brings it to 0. An odd size is already centred.
    return {m_Width % 2 == 0 ? 0.5f : 0.0f, 0.0f, m_Depth % 2 == 0 ? 0.5f : 0.0f};
}

void cRLevel::SelectWorld(int n, bool force)
{
    // A forced change leaves the textures alone; the next real one must rename them
    // whatever the number.
    if (force)
    {
        m_World = n;
        m_WorldStale = 1;
        return;
    }
    // The stale mark lets an unchanged number through: after Reset has forced world 0, an unforced
    // call for 0 still renames the textures.
    if (n == m_World && !m_WorldStale)
        return;
    m_WorldStale = 0;
    m_World = n;
    char name[sizeof RLEVEL_WORLD_PATTERN];
    // Two digits take the place of the pattern's two stars, so the name fills the buffer exactly:
    // 3 gives World03 and 12 gives World12. Hundreds are dropped.
    snprintf(name, sizeof name, "World%c%c", '0' + (n / 10) % 10, '0' + n % 10);
    m_Host->ReplaceTextureNames(RLEVEL_WORLD_PATTERN, name);
    m_Host->SnapBackdrop(n);
}

void cRLevel::ClearStarryPattern()
{
    memset(m_StarryPattern, 0, sizeof m_StarryPattern);
}

// Meshes may be null, and then the node keeps the object it has.
static void SetMesh(cRBod& node, cRObject* mesh)
{
    if (mesh)
        node.SetObject(mesh);
}

// Clears only the active bit; a linked node stays in the node list and keeps its other flags.
static void Hide(cRBod& node)
{
    node.m_Flags &= ~RBOD_ACTIVE;
}

void cRLevel::Reset()
{
    m_PlayFlag = 0;
    m_CustomGround = 0;
    m_Host->ClearBallPools();
    m_AppearActive = 0;
    m_AppearSoundPlayed = 0;
    m_AppearProgress = 0.0f;
    m_HasStary = 0;
    m_HasShopHome = 0;
    m_HasFinalHome = 0;

    // Every square of the array is emptied, whatever the old size, so nothing of the last level
    // turns up when a later one is larger.
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
        {
            cRSquare& s = *Square(x, y);
            s.m_X = x;
            s.m_Y = y;
            s.m_Height = 0.0f;
            s.m_ErrorMark = 0.0f;
            s.m_Tile = RTILE_EMPTY;
            s.m_Glimmet = RGLIMMET_NONE;
            s.m_Edge = RSQUARE_EDGE_NONE;
            s.m_Home = 0;
            s.m_Marker = RMARKER_NONE;
            Hide(s.m_Node);
            SetMesh(s.m_Top, m_Meshes.m_TileTops[RTILE_EMPTY]);
            SetMesh(s.m_Side, m_Meshes.m_TileSides[RTILE_EMPTY]);
            s.m_Top.m_Matrix.SetIdentity();
            s.m_Side.m_Matrix.SetIdentity();
            s.m_Ball.Reset(&s);

            cRVector at = GridToWorld(x, y);
            at.y = s.m_Height * 0.5f;
            SetMesh(s.m_HomeNode, m_Meshes.m_Home);
            SetMesh(s.m_MarkerNode, m_Meshes.m_Markers[0]);
            cRBodMatrix* turning[2] = {&s.m_HomeNode, &s.m_MarkerNode};
            for (cRBodMatrix* node : turning)
            {
                node->m_Colour.a = 1.0f;
                node->m_Matrix.SetIdentity();
                // Elements 12 to 14 of the matrix are the translation.
                node->m_Matrix.m[12] = at.x;
                node->m_Matrix.m[13] = at.y;
                node->m_Matrix.m[14] = at.z;
                Hide(*node);
            }
            s.m_HomeNode.m_Angle = 0.0f;
            s.m_HomeNode.m_AngleStep = RSQUARE_HOME_TURN;
            s.m_MarkerNode.m_Angle = 0.0f;
            s.m_MarkerNode.m_AngleStep = RSQUARE_HOME_TURN;
            s.m_Sprite = nullptr;
            Hide(s.m_Fence);
            s.m_Fence.m_Matrix.SetIdentity();
            for (cRBodMatrix& column : s.m_Columns)
            {
                Hide(column);
                column.m_Matrix.SetIdentity();
                SetMesh(column, m_Meshes.m_ColumnBlock);
            }
            for (int side = 0; side < RSQUARE_SIDES; side++)
            {
                s.m_Links[side] = nullptr;
                s.m_SideHeights[side] = 0.0f;
                s.m_PathSegments[side] = nullptr;
                s.m_Fences[side] = 0;
            }
            s.m_Distance = 0;
        }

    InitAppearEffects();

    // The size must be set before ResetCamera, which shifts the camera by whether the width is
    // even.
    m_Width = 8;
    m_Depth = 8;
    ResetCamera();
    snprintf(m_Name, sizeof m_Name, "%s", RLEVEL_DEFAULT_NAME);
    snprintf(m_Author, sizeof m_Author, "%s", m_Host->PlayerName());
    m_Difficulty = 0;
    m_TenticleType = 1;
    ClearStarryPattern();
    // The pattern has to be cleared first, since the steps and the picture are rebuilt from it.
    BuildStarryPattern();

    // Forced, so no texture is renamed here; the next unforced SelectWorld does that.
    SelectWorld(0, true);
    m_LevelFlags = 0;
    m_Flags2 = 0;
    m_ShopOrb = 0;

    for (int i = 0; i < RLEVEL_PICTURES; i++)
    {
        // The pointers go back to the level's own buffers before a header is written through them.
        // 64 × 64 pixels of 32 bits are the 16,384 bytes each buffer holds behind its header.
        m_Pictures[i] = (cRTga*)m_PictureBuffers[i];
        m_Pictures[i]->InitHeader(RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE, 32);
    }

    for (cRLevelMessageNode& message : m_Messages)
    {
        message.m_Type = 0;
        message.m_Text[0] = 0;
        message.m_Values[1] = 0;
    }

    // Only the stored optimum is emptied; m_Attempt keeps its actions.
    m_Solution.Clear();
    m_Route.m_Length = 0;
    m_Route.m_Target = nullptr;
    m_File.Reset();
}

void cRLevel::ResetCamera()
{
    cRMatrix camera;
    // A turn of about 62 degrees about the x axis, then the camera's place in the last row. The
    // rotation carries no scale, which the rigid inverse in SetCamera depends on.
    camera.SetValues(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.466559f, 0.884489f, 0.0f, 0.0f, -0.884489f, 0.466559f, 0.0f,
                     0.0f, 12.794702f, -6.883884f, 1.0f);
    // The columns of an even width are centred on −0.5, so the camera moves there too.
    if (m_Width % 2 == 0)
        camera.m[12] = -0.5f;
    SetCamera(camera);
}

// Camera and view must change together; writing m_Camera alone would leave the old view in use.
void cRLevel::SetCamera(const cRMatrix& camera)
{
    m_Camera = camera;
    m_View.SetRigidInverse(m_Camera);
}

// --- the node list -----------------------------------------------------------------------

void cRLevel::LinkAnchors()
{
    // Holds each group from 0 to 19 once. Because of the head insertion it reads backwards: 10
    // runs first and 17 last, and the world meshes of group 8 run before the cells of group 0.
    static const int kOrder[RLEVEL_ANCHORS] = {17, 6, 4, 5, 2, 1, 7, 0, 3, 8, 19, 9, 14, 15, 16, 11, 13, 12, 18, 10};
    cRBodList* list = m_Host->NodeList();
    if (!list)
        return;
    // Each goes in at the head, so the last of the order runs first.
    for (int group : kOrder)
        list->Add(&m_Anchors[group]);
    m_Anchors[9].m_Flags |= RBOD_CLEAR_DEPTH;
}

// The anchor has to be in the list already, so LinkAnchors comes before any call of this.
void cRLevel::LinkAfter(cRBod& node, int anchor)
{
    if (cRBodList* list = m_Host->NodeList())
        list->AddAfter(&node, &m_Anchors[anchor]);
}

void cRLevel::Unlink(cRBod& node)
{
    cRBodList* list = m_Host->NodeList();
    // The linked flag is tested so that a node in no list can be passed without harm to the list.
    if (list && (node.m_Flags & RBOD_LINKED))
        list->Remove(&node);
}

cRSquare* cRLevel::CellAtPosition(const cRVector& point)
{
    // Measured from where square 0's node really stands, so the nodes must have been placed. With
    // square 0 at x = −4, a point at 0.3 gives 0.3 + 4.5 = 4.8, column 4, whose centre is at 0.
    cRVector origin = m_Squares[0].Position();
    // Cut towards zero: a point less than a square beyond the lower edges reads as
    // column or row 0.
    int column = (int)(point.x - (origin.x - 0.5f));
    int row = (int)(point.z - (origin.z - 0.5f));
    if (column < 0 || column >= m_Width || row < 0 || row >= m_Depth)
        return nullptr;
    return Square(column, row);
}

void cRLevel::FloodFromBorder()
{
    // Square() checks no bounds, so a size beyond 26 is cut to the array's.
    const int width = m_Width < RLEVEL_SIZE_MAX ? m_Width : RLEVEL_SIZE_MAX;
    const int depth = m_Depth < RLEVEL_SIZE_MAX ? m_Depth : RLEVEL_SIZE_MAX;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < depth; y++)
        {
            cRSquare* square = Square(x, y);
            bool border = x == 0 || y == 0 || x == width - 1 || y == depth - 1;
            // The empty border squares are the seeds of the flood, marked 0; all others start at
            // −1.
            square->m_Outside = border && square->IsEmpty() ? 0 : -1;
        }

    const int dx[4] = {-1, 1, 0, 0};
    const int dy[4] = {0, 0, -1, 1};
    bool changed = true;
    // Sweeps until a pass changes nothing. A mark spreads far in one pass towards higher x and y
    // but only a step at a time the other way, hence the repeats. It ends because a mark only goes
    // from −1 to 0 here.
    while (changed)
    {
        changed = false;
        for (int x = 0; x < width; x++)
            for (int y = 0; y < depth; y++)
            {
                cRSquare* square = Square(x, y);
                if (!square->IsEmpty() || square->m_Outside != -1)
                    continue;
                // Only the four sides count, so the flood does not slip through a diagonal gap
                // between two solid squares.
                for (int n = 0; n < 4; n++)
                {
                    int nx = x + dx[n], ny = y + dy[n];
                    if (nx >= 0 && nx < width && ny >= 0 && ny < depth && Square(nx, ny)->m_Outside == 0)
                    {
                        square->m_Outside = 0;
                        changed = true;
                        break;
                    }
                }
            }
    }

    // A one-square rim round the playfield stays clear as well.
    for (int x = 0; x < width; x++)
        for (int y = 0; y < depth; y++)
            for (int n = 0; n < 4; n++)
            {
                int nx = x + dx[n], ny = y + dy[n];
                if (nx < 0 || nx >= width || ny < 0 || ny >= depth)
                    continue;
                const cRSquare* next = Square(nx, ny);
                // This reads tiles, not marks, so the visiting order does not matter, but it must
                // follow the flood: taking marks back earlier would stop the spread. An empty (0,
                // 3) beside a floor at (1, 3) returns to −1; with only walls or empty squares
                // around it, it stays 0.
                if (!next->IsEmpty() && !next->IsWall())
                {
                    Square(x, y)->m_Outside = -1;
                    break;
                }
            }
}
