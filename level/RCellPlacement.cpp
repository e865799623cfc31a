// World construction: every square's models chosen from its codes and placed, the column
// blocks under raised squares, and for play the static parts merged into the two world
// meshes that draw in a few batches.

#include "level/level.h"

#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "geometry/ObjectProc.h"
#include "geometry/WorldBuffer.h"
#include "shell/RBod.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"

#include <cstring>

// Turns each square's codes into meshes, matrices and flags, and switches play between separate
// parts and two merged world meshes. PlaceCellModels does the choosing, then has the column blocks
// placed and the build-up records filled, in that order. ConstructWorld works in two calls: with
// show 0 it fills the world meshes from the parts, and with show set it links those meshes and
// unlinks the parts they replace. ShowCellModels goes back to separate tops, sides and fences.
// Being active and being linked are two separate states of a node throughout, and the functions
// here often change just one of them.
#define RMARKER_SPRITE_STAR 248     // trigger kind 1
#define RMARKER_SPRITE_BOX 249      // trigger kind 2
#define RMARKER_ORB_FIRST 4         // trigger kinds 4 to 11 float their orb
#define RMARKER_ORB_LAST 11
#define RMARKER_ORB_TURN 0.01745f   // radians per tick
#define RMARKER_TURN 0.02618f
#define RGLIMMET_RISE 0.49f
#define RGLIMMET_ON_STONE 0.4f
#define RBALL_FROZEN 6
#define ROPTION_SIMPLIFY_WORLD 0x2000

namespace
{
    // Template look by Glimmet kind; -1 leaves the Glimmet as it was.
    const int8_t kLooks[RGLIMMET_KINDS] = {-1, 1, 0, 0, 2, 4, 3, 6, 5, 7, 8, 9, 10, 11, 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23};

    // Takes in the floor corners, the slide corners and any code between them, so the two groups
    // must stay next to each other in the tile numbering.
    bool IsCorner(int tile) { return tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST; }
    bool IsRampTile(int tile) { return tile >= RTILE_RAMP_FIRST && tile <= RTILE_RAMP_LAST; }
    bool IsWallTile(int tile)
    {
        return tile == RTILE_WALL || (tile >= RTILE_WALL_CORNER_FIRST && tile <= RTILE_WALL_CORNER_LAST);
    }
    bool IsFlatTile(int tile)
    {
        return tile == RTILE_FLOOR || tile == RTILE_SLIDE ||
               (tile >= RTILE_OPEN_CORNER_FIRST && tile <= RTILE_OPEN_CORNER_LAST);
    }

    // Show and Hide change only the active flag. A hidden node keeps its place in the list, and
    // showing an unlinked one does not put it back.
    void Show(cRBod& node) { node.m_Flags |= RBOD_ACTIVE; }
    void Hide(cRBod& node) { node.m_Flags &= ~RBOD_ACTIVE; }
    // A missing mesh leaves the node with the object it had before.
    void SetMesh(cRBod& node, cRObject* mesh)
    {
        if (mesh)
            node.SetObject(mesh);
    }
    // Replaces the whole matrix, so a turn or scale left by the build-up is dropped along with the
    // old position.
    void PlaceAt(cRBodMatrix& node, const cRVector& at)
    {
        node.m_Matrix.SetIdentity();
        node.m_Matrix.m[12] = at.x;
        node.m_Matrix.m[13] = at.y;
        node.m_Matrix.m[14] = at.z;
    }
    void DrawValues(cRBod& node, float u, float v, float su, float sv)
    {
        node.m_TextureUOffset = u;
        node.m_TextureVOffset = v;
        node.m_TextureUDivisor = su;
        node.m_TextureVDivisor = sv;
    }
    // Meshes that are absent, without faces or without vertices are passed over, so the callers
    // can hand in table entries unchecked.
    void Planar(cRObject* mesh, int width, int depth)
    {
        if (mesh && mesh->m_FaceCount > 0 && mesh->m_Vertices)
            ObjectProcPlanarUV(mesh, width, depth, true);
    }
    bool Linked(const cRBod& node) { return (node.m_Flags & RBOD_LINKED) != 0; }

    // The column piece of block k of a square whose top block is top.
    int ColumnPiece(int tile, float height, int k, int top)
    {
        // A wall corner has the same piece at every height, so it is settled before the top block
        // is looked at.
        if (tile >= RTILE_WALL_CORNER_FIRST && tile <= RTILE_WALL_CORNER_LAST)
            return RCOLUMN_WALL_CORNER + tile - RTILE_WALL_CORNER_FIRST;
        if (k == top)
        {
            // The remainder gives slide corners the same four pieces as floor corners: offset 5
            // from the first floor corner gives piece 1. This holds while each corner group has
            // four codes in the same order.
            if (IsCorner(tile))
                return RCOLUMN_CORNER_TOP + (tile - RTILE_FLOOR_CORNER_FIRST) % 4;
            if (IsRampTile(tile))
                return RCOLUMN_RAMP_TOP + tile - RTILE_RAMP_FIRST;
        }
        // Only a whole height ends in a flat top. At height 2 block 2 gets it; at height 2.5 the
        // top block is also 2, but 2 is not 2.5, so it stays plain.
        if ((float)k == height && IsFlatTile(tile))
            return RCOLUMN_FLAT_TOP;
        return RCOLUMN_PLAIN;
    }
}

// Chooses the wall's shape from its four neighbours and overwrites m_Tile with it. A corner needs
// exactly two open sides that meet; one, three, four or two opposite open sides give the plain
// wall.
void cRSquare::FitEdgeType(cRLevel& level)
{
    // Sides 0 +y, 1 +x, 2 −x, 3 −y.
    bool open[RSQUARE_SIDES];
    for (int side = 0; side < RSQUARE_SIDES; side++)
    {
        const cRSquare* next = level.Neighbour(*this, side);
        // The level's border counts as open, just like an empty square.
        open[side] = !next || next->IsEmpty();
    }
    // One bit for each open side: +y and +x open give 1 + 2 = 3, the first wall corner.
    const int pattern = (open[0] ? 1 : 0) | (open[1] ? 2 : 0) | (open[2] ? 4 : 0) | (open[3] ? 8 : 0);
    switch (pattern)
    {
    case 1 | 2:
        m_Tile = RTILE_WALL_CORNER_FIRST;
        break;
    case 1 | 4:
        m_Tile = RTILE_WALL_CORNER_FIRST + 1;
        break;
    case 4 | 8:
        m_Tile = RTILE_WALL_CORNER_FIRST + 2;
        break;
    case 2 | 8:
        m_Tile = RTILE_WALL_CORNER_FIRST + 3;
        break;
    default:
        m_Tile = RTILE_WALL;
        break;
    }
}

// Kinds outside the table, and the empty kind, give −1, which callers must not use as an index.
// Two kinds may share a look: kinds 2 and 3 both give 0.
int cRLevel::GlimmetLook(int kind) { return kind > RGLIMMET_NONE && kind < RGLIMMET_KINDS ? kLooks[kind] : -1; }

// Renews only the mesh and the active flag after a change of kind. The ball's position, its state
// and the level's counts stay as they are, and the thumbnail's exchange of looks is not applied.
void cRLevel::ShowGlimmetModel(cRSquare& square)
{
    cRBall& ball = square.m_Ball;
    // The range is tested before the table is read, because the entry of the empty kind is −1 and
    // would index in front of the meshes.
    if (square.m_Glimmet <= RGLIMMET_NONE || square.m_Glimmet >= RGLIMMET_KINDS)
    {
        Hide(ball);
        return;
    }
    SetMesh(ball, m_Meshes.m_Glimmets[kLooks[square.m_Glimmet]]);
    Show(ball);
}

// Places every square again from its codes, so it can run on a level that has been placed before:
// counts start from 0, old marker sprites are ended and the column blocks are set afresh. It also
// writes to the squares, since walls are refitted, bad marker codes are cleared and squares
// outside the level are emptied.
void cRLevel::PlaceCellModels(int editor)
{
    m_AppearType = editor ? RAPPEAR_EDITOR : RAPPEAR_PLAY;
    m_CellVariant = m_AppearType;
    cRLevelHost& host = *m_Host;
    const bool thumbnailLook = host.ThumbnailLook();
    // Home kinds 2 and 15 change places for the thumbnail look, and for any character other than 0
    // outside the editor.
    const bool swapHomes = thumbnailLook || (host.PlayerCharacter() != 0 && !host.EditorActive());

    // The texture coordinates depend on the level's width and depth, so they are computed again on
    // each placement. Ramp tops are left out; they are drawn below with offset 0 and divisor 1
    // instead of the level's values.
    for (int tile = 1; tile < RTILE_KINDS; tile++)
    {
        if (!IsRampTile(tile))
            Planar(m_Meshes.m_TileTops[tile], m_Width, m_Depth);
        Planar(m_Meshes.m_TileSides[tile], m_Width, m_Depth);
    }
    for (cRObject* fence : m_Meshes.m_Fences)
        Planar(fence, m_Width, m_Depth);

    m_MineCount = m_RedCount = m_StaryCount = m_EnergyCount = 0;
    int shopIndex = 0;

    // Covers the largest grid, not just this level's, so squares left over from a larger level are
    // emptied as well.
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
        {
            cRSquare& s = *Square(x, y);
            // The halves are whole numbers: a width of 5 puts x at −2 to 2, a width of 4 at −2 to
            // 1.
            const cRVector cell = {float(x - m_Width / 2), 0.0f, float(y - m_Depth / 2)};
            PlaceAt(s.m_Node, cell);
            PlaceAt(s.m_Ball, {cell.x, RGLIMMET_RISE, cell.z});
            // The fence keeps its position here but loses any rotation. Squares that have an edge
            // get their real position further down.
            const cRVector fenceAt = {s.m_Fence.m_Matrix.m[12], s.m_Fence.m_Matrix.m[13], s.m_Fence.m_Matrix.m[14]};
            PlaceAt(s.m_Fence, fenceAt);
            memset(s.m_Fences, 0, sizeof s.m_Fences);

            if (!IsInside(x, y))
            {
                s.m_Tile = RTILE_EMPTY;
                s.m_Glimmet = RGLIMMET_NONE;
                s.m_Edge = RSQUARE_EDGE_NONE;
                s.m_Height = 0.0f;
                cRBod* parts[] = {&s.m_Top, &s.m_Side, &s.m_Ball, &s.m_Fence, &s.m_HomeNode, &s.m_MarkerNode};
                for (cRBod* part : parts)
                    Hide(*part);
                continue;
            }

            // Must come before the tile is checked and its meshes are chosen, because it changes
            // m_Tile.
            if (s.IsWall())
                s.FitEdgeType(*this);
            // An unknown tile costs the square only its top and side. The code itself stays, and
            // the other parts are still placed.
            const bool known = s.m_Tile >= 0 && s.m_Tile < RTILE_KINDS;
            if (!known)
                RShellWarning("Square %i %i has unknown tile %i\n", x, y, s.m_Tile);
            // Heights count in half units, so height 3 puts the top at y = 1.5.
            const cRVector top = {cell.x, s.m_Height * 0.5f, cell.z};
            // U runs against x and V runs with y. On a level 10 wide and deep, x = 0 gives 0.9 and
            // x = 9 gives 0, while y = 0 gives 0.1 and y = 9 gives 1.
            const float levelU = float(m_Width - x - 1) / float(m_Width);
            const float levelV = float(y + 1) / float(m_Depth);
            const float width = float(m_Width), depth = float(m_Depth);

            // The top and the side.
            cRBodMatrix* faces[2] = {&s.m_Top, &s.m_Side};
            for (int k = 0; k < 2; k++)
            {
                cRBodMatrix& node = *faces[k];
                if (!known)
                {
                    Hide(node);
                    continue;
                }
                Show(node);
                node.m_Colour = cRColour(1.0f, 1.0f, 1.0f, 1.0f);
                SetMesh(node, k == 0 ? m_Meshes.m_TileTops[s.m_Tile] : m_Meshes.m_TileSides[s.m_Tile]);
                PlaceAt(node, top);
                // An empty or ramp top uses its texture coordinates unshifted; the others take
                // their share of a picture spread over the level.
                if (k == 0 && (s.m_Tile == RTILE_EMPTY || IsRampTile(s.m_Tile)))
                    DrawValues(node, 0.0f, 0.0f, 1.0f, 1.0f);
                else
                    DrawValues(node, levelU, levelV, width, depth);
            }

            // The Glimmet.
            cRBall& ball = s.m_Ball;
            if (s.m_Glimmet == RGLIMMET_NONE)
                Hide(ball);
            else if (s.m_Glimmet > 0 && s.m_Glimmet < RGLIMMET_KINDS)
            {
                // The thumbnail exchanges the gold and the Verezu look. Only the mesh changes: the
                // counts below still go by the square's own kind.
                int look = kLooks[s.m_Glimmet];
                if (thumbnailLook && look == RLEVEL_LOOK_GOLD)
                    look = RLEVEL_LOOK_VEREZU;
                else if (thumbnailLook && look == RLEVEL_LOOK_VEREZU)
                    look = RLEVEL_LOOK_GOLD;
                Show(ball);
                SetMesh(ball, m_Meshes.m_Glimmets[look]);
                float rise = RGLIMMET_RISE;
                // In the editor the Glimmet is lifted clear of the stone: at height 2 it stands at
                // 1 + 0.49 + 0.4 = 1.89 instead of 1.49.
                if (editor && s.m_Edge == RSQUARE_EDGE_STONE)
                    rise += RGLIMMET_ON_STONE;
                PlaceAt(ball, {top.x, top.y + rise, top.z});
                switch (s.m_Glimmet)
                {
                case RGLIMMET_MINE:
                    m_MineCount++;
                    break;
                case RGLIMMET_RED:
                    m_RedCount++;
                    break;
                case RGLIMMET_STARY:
                    m_StaryCount++;
                    break;
                case RGLIMMET_ENERGY:
                    m_EnergyCount++;
                    break;
                }
                if (editor)
                    ball.m_State = RBALL_FROZEN;
                ball.m_Hop.Reset();
            }
            else if (s.m_Glimmet < 0)
            {
                RShellWarning("Square %i %i has unknown Glimmet %i\n", x, y, s.m_Glimmet);
                Hide(ball);
            }

            // The fence, cover or stone.
            cRBodMatrix& fence = s.m_Fence;
            // Cleared for every square first, since the node may have carried a cover before and
            // only a cover is to be drawn late.
            fence.m_Flags &= ~RBOD_LATE;
            if (s.m_Edge >= RSQUARE_EDGE_FENCE_FIRST && s.m_Edge <= RSQUARE_EDGE_FENCE_LAST)
            {
                Show(fence);
                fence.m_Colour = cRColour(1.0f, 1.0f, 1.0f, 1.0f);
                SetMesh(fence, m_Meshes.m_Fences[s.m_Edge - RSQUARE_EDGE_FENCE_FIRST]);
                PlaceAt(fence, top);
                DrawValues(fence, levelU, levelV, width, depth);
            }
            else if (s.m_Edge == RSQUARE_EDGE_COVER)
            {
                Show(fence);
                fence.m_Flags |= RBOD_LATE;
                SetMesh(fence, m_Meshes.m_Cover);
                PlaceAt(fence, top);
            }
            else if (s.m_Edge == RSQUARE_EDGE_STONE)
            {
                Show(fence);
                SetMesh(fence, m_Meshes.m_Stone);
                PlaceAt(fence, top);
            }
            else
            {
                if (s.m_Edge != RSQUARE_EDGE_NONE)
                    RShellWarning("Square %i %i has unknown edge %i\n", x, y, s.m_Edge);
                Hide(fence);
            }

            // The home decal.
            cRSkyNode& home = s.m_HomeNode;
            // Reset before the home code is looked at, so a square that was a shop home keeps
            // neither orb nor open state.
            home.m_Angle = 0.0f;
            home.m_AngleStep = RSQUARE_HOME_TURN;
            home.m_Orb = 0;
            home.m_State = 0;
            if (s.m_Home <= 0 || s.m_Home >= RHOME_KINDS)
            {
                if (s.m_Home != 0)
                    RShellWarning("Square %i %i has unknown home %i\n", x, y, s.m_Home);
                Hide(home);
            }
            else
            {
                // The exchange works on a copy. The square keeps its own code, and the shop test
                // below reads that one.
                int kind = s.m_Home;
                if (swapHomes && kind == 2)
                    kind = 15;
                else if (swapHomes && kind == 15)
                    kind = 2;
                Show(home);
                SetMesh(home, m_Meshes.m_Homes[kind]);
                PlaceAt(home, top);
                if (s.m_Home == RHOME_SHOP)
                {
                    // Shop homes are numbered from 0 in scan order, x first and then y, so the
                    // count after the loop is also the next free number.
                    home.m_ShopIndex = shopIndex++;
                    home.m_Orb = ShopOrb();
                }
            }

            // The script marker.
            if (s.m_Sprite)
                s.m_Sprite->Kill(&s.m_Sprite);
            // Reset whether or not the square has a marker, so nothing is left of an earlier one.
            s.m_MarkerNode.m_Angle = 0.0f;
            s.m_MarkerNode.m_AngleStep = RMARKER_TURN;
            // Only the values and the text up to its end are read: clearing those leaves the
            // text's pages of the many squares without a script unbacked.
            memset(s.m_Script->m_Values, 0, sizeof s.m_Script->m_Values);
            s.m_Script->m_Text[0] = 0;
            // Marker codes start at 1: marker n uses mesh n − 1 but script n, since 0 stands for
            // no marker.
            if (s.m_Marker >= 1 && s.m_Marker <= RMARKER_LAST)
            {
                Show(s.m_MarkerNode);
                SetMesh(s.m_MarkerNode, m_Meshes.m_Markers[s.m_Marker - 1]);
                PlaceAt(s.m_MarkerNode, {top.x, top.y + 0.5f, top.z});
                s.m_MarkerNode.m_ScriptSlot = s.m_Marker;
                *s.m_Script = m_File.m_Scripts[s.m_Marker];
                // The floating sprite belongs to play only. Its look comes from the script's first
                // value, and a kind without a look, such as 3, keeps the slot at −1 and gets no
                // sprite.
                if (!editor)
                {
                    Hide(s.m_Node);
                    const int kind = s.m_Script->m_Values[0];
                    int slot = -1;
                    float size = 0.4f;
                    cRVector at = s.Position();
                    if (kind == 1)
                        slot = RMARKER_SPRITE_STAR;
                    else if (kind == 2)
                        slot = RMARKER_SPRITE_BOX;
                    else if (kind >= RMARKER_ORB_FIRST && kind <= RMARKER_ORB_LAST)
                    {
                        slot = host.MarkerOrbSlot(kind);
                        size = 0.8f;
                        at.y += 0.6f;
                    }
                    if (slot >= 0)
                    {
                        // The address of m_Sprite is handed over here and again to Kill, so the
                        // sprite is tied to this field of the square.
                        cRSprite* sprite = gSpriteManager.NewSprite(RCELL_SPRITE_LAYER, slot, &s.m_Sprite);
                        s.m_Sprite = sprite;
                        sprite->m_Position = at;
                        sprite->m_PreviousPosition = at;
                        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = size;
                        // With a step of 0 its life does not run down; Kill ends it when the
                        // square is placed again or unlinked.
                        sprite->m_LifeStep = 0.0f;
                        sprite->m_Gravity = 0.0f;
                        // The size doubles as the sign of an orb, as only the orb branch sets 0.8.
                        // Both numbers must be changed together, or the orbs stop turning.
                        if (size == 0.8f)
                        {
                            sprite->m_Angle = RShellRandomFloat(6.2831853f);
                            sprite->m_Spin = RMARKER_ORB_TURN;
                        }
                    }
                }
                if (host.CapturingThumbnail())
                    Hide(s.m_MarkerNode);
            }
            else
            {
                // A code out of range is wiped in the square itself, so later tests only need to
                // compare with RMARKER_NONE.
                s.m_Marker = RMARKER_NONE;
                s.m_MarkerNode.m_ScriptSlot = 0;
                Hide(s.m_MarkerNode);
            }
        }

    m_ShopHomeCount = shopIndex;
    // The order matters: the build-up records save the column blocks' matrices, so the blocks have
    // to stand in place first.
    PlaceCellColumns();
    InitAppearEffects();
    if (shopIndex > 0)
        host.LoadShopHomeTexture(ShopOrb());
}

// Takes all blocks out before linking the needed ones, so a second run neither links a block twice
// nor leaves one behind from a taller square.
void cRLevel::PlaceCellColumns()
{
    for (cRSquare& s : m_Squares)
        for (cRBodMatrix& column : s.m_Columns)
        {
            Unlink(column);
            Hide(column);
        }

    for (int x = 0; x < m_Width && x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < m_Depth && y < RLEVEL_SIZE_MAX; y++)
        {
            cRSquare& s = *Square(x, y);
            if (s.m_Tile <= RTILE_EMPTY || s.m_Tile >= RTILE_KINDS)
                continue;
            // Written as a negated range so that a height that is not a number fails it too.
            if (!(s.m_Height >= 0.0f && s.m_Height <= RSQUARE_HEIGHT_MAX))
            {
                RShellWarning("Square %i %i has unknown height %g\n", x, y, (double)s.m_Height);
                continue;
            }
            // Walls also fill block 0, other tiles start at block 1. A floor at height 3 gets
            // blocks 1 to 3 at y = 0, 0.5 and 1, right below its top at 1.5; a floor at height 0
            // gets none.
            const int first = (s.m_Tile >= RTILE_WALL && s.m_Tile <= RTILE_WALL_CORNER_LAST) ? 0 : 1;
            const int top = (int)s.m_Height;
            for (int k = first; k <= top && k < RSQUARE_COLUMNS; k++)
            {
                cRBodMatrix& column = s.m_Columns[k];
                LinkAfter(column, RANCHOR_WORLD);
                Show(column);
                column.m_Colour = cRColour(1.0f, 1.0f, 1.0f, 1.0f);
                SetMesh(column, m_Meshes.m_Columns[ColumnPiece(s.m_Tile, s.m_Height, k, top)]);
                // The cell node supplies x and z, and y is set on the next line. The node must
                // therefore have been placed already.
                column.m_Matrix = s.m_Node.m_Matrix;
                column.m_Matrix.m[13] = float(k - first) * 0.5f;
                // Each block starts an eighth lower in the texture than the one below it, in step
                // with the divisor of 8: the first has 1, the second 0.875, the third 0.75.
                column.m_TextureVOffset = 1.0f - 0.25f * float(k - first) * 0.5f;
                column.m_TextureVDivisor = 8.0f;
            }
        }
}

// Call it with show 0 first and with show set afterwards. The show pass unlinks the column blocks,
// and only linked blocks are merged, so a later merge needs PlaceCellColumns to link them again.
// Returns true for the show pass and false for the merge.
bool cRLevel::ConstructWorld(int show)
{
    cRBodMatrix* worlds[2] = {&m_CellModels.m_WorldNodes[RLEVEL_WORLD_A], &m_CellModels.m_WorldNodes[RLEVEL_WORLD_B]};
    cRObject* meshes[2] = {worlds[0]->m_Object, worlds[1]->m_Object};
    if (show)
    {
        for (cRBodMatrix* world : worlds)
            if (!Linked(*world))
                LinkAfter(*world, RANCHOR_WORLD);
    }
    else
        for (cRObject* mesh : meshes)
            if (mesh)
                ClearWorldBuffer(mesh);

    // A part goes into world A (and B), or with show its own node leaves the list.
    auto take = [&](cRBodMatrix& node, bool alsoB) {
        // Both passes go through this one choice of parts, so exactly the parts that were merged
        // are the ones taken out of the list.
        if (show)
        {
            Unlink(node);
            return;
        }
        if (meshes[0] && node.m_Object)
            AppendObjectToWorld(0, meshes[0], &node);
        if (alsoB && meshes[1] && node.m_Object)
            AppendObjectToWorld(0, meshes[1], &node);
    };

    for (cRSquare& s : m_Squares)
    {
        const int tile = s.m_Tile;
        // Slides at height 0 go into world B as well as world A; a raised slide goes into A alone.
        if (tile == RTILE_FLOOR || tile == RTILE_SLIDE)
            take(s.m_Top, tile == RTILE_SLIDE && s.m_Height == 0.0f);
        else if (IsCorner(tile))
            take(s.m_Top, tile >= RTILE_SLIDE_CORNER_FIRST && s.m_Height == 0.0f);
        else if (IsRampTile(tile))
            take(s.m_Top, false);
        // Only corners and walls have a side to merge, the same rule by which HideEmptyCellParts
        // keeps sides linked.
        if (IsCorner(tile) || IsWallTile(tile))
            take(s.m_Side, false);
        if (s.m_Edge >= RSQUARE_EDGE_FENCE_FIRST && s.m_Edge <= RSQUARE_EDGE_FENCE_LAST)
            take(s.m_Fence, false);
        for (cRBodMatrix& column : s.m_Columns)
            if (Linked(column))
                take(column, false);
    }

    if (show)
    {
        for (int x = 0; x < m_Width && x < RLEVEL_SIZE_MAX; x++)
            for (int y = 0; y < m_Depth && y < RLEVEL_SIZE_MAX; y++)
                if (!Square(x, y)->IsEmpty())
                    Unlink(Square(x, y)->m_Node);
        // A world mesh without faces stays linked but is not drawn, as happens to world B on a
        // level with no slide at ground height.
        for (int n = 0; n < 2; n++)
        {
            if (meshes[n] && meshes[n]->m_FaceCount > 0)
                worlds[n]->m_Flags |= RBOD_DRAWABLE;
            else
                worlds[n]->m_Flags &= ~RBOD_DRAWABLE;
        }
        return true;
    }

    RShellLog("Construct World Start\n");
    // Both meshes must exist for this stage; with one missing, the parts stay merged but unsorted.
    if (meshes[0] && meshes[1])
    {
        // Simplifying changes the vertices and faces, so it has to be done before the faces are
        // sorted and grouped. World B has only its vertices simplified.
        if (m_Host->OptionWord() & ROPTION_SIMPLIFY_WORLD)
        {
            SimplifyWorldVertices(meshes[0]);
            SimplifyWorldFaces(meshes[0]);
            SimplifyWorldVertices(meshes[1]);
        }
        for (cRObject* mesh : meshes)
        {
            // Sorting brings the faces of one texture together, which the grouping after it builds
            // on.
            SortWorldFacesByTexture(mesh);
            mesh->GroupFacesByTexture();
            if (const cRFixedTextures* fixed = m_Host->FixedTextures())
                WriteWorldAtlasQuads(mesh, float(m_Depth), *fixed);
        }
    }
    RShellLog("Construct World End\n");
    return false;
}

// Undoes the show pass for tops, sides, fences and cell nodes. The column blocks are not linked
// here; that takes PlaceCellColumns.
void cRLevel::ShowCellModels()
{
    for (cRBodMatrix& world : m_CellModels.m_WorldNodes)
        Unlink(world);
    auto link = [&](cRBod& node, int anchor) {
        // A node that is already in the list is left where it is, so calling this twice does no
        // harm to the list.
        if (!Linked(node))
            LinkAfter(node, anchor);
    };
    for (cRSquare& s : m_Squares)
    {
        const int tile = s.m_Tile;
        if (tile == RTILE_FLOOR || tile == RTILE_SLIDE || IsCorner(tile) || IsRampTile(tile))
            link(s.m_Top, RANCHOR_WORLD);
        if (IsCorner(tile) || IsWallTile(tile))
            link(s.m_Side, RANCHOR_WORLD);
        if (s.m_Edge >= RSQUARE_EDGE_FENCE_FIRST && s.m_Edge <= RSQUARE_EDGE_FENCE_LAST)
            link(s.m_Fence, RANCHOR_WORLD);
    }
    for (int x = 0; x < m_Width && x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < m_Depth && y < RLEVEL_SIZE_MAX; y++)
            if (!Square(x, y)->IsEmpty())
                link(Square(x, y)->m_Node, RANCHOR_CELLS);
}

// Unlinks the parts a square has no use for. Corners keep both top and side, flat tiles and ramps
// lose the side, and walls lose the top and the Glimmet. The build-up then passes over the
// unlinked parts, since it moves only linked and active ones.
void cRLevel::HideEmptyCellParts()
{
    for (cRSquare& s : m_Squares)
    {
        const int tile = s.m_Tile;
        if (tile == RTILE_EMPTY)
        {
            Hide(s.m_Top);
            Hide(s.m_Side);
            Unlink(s.m_Node);
            Unlink(s.m_Top);
            Unlink(s.m_Side);
            Unlink(s.m_Ball);
        }
        else if (tile == RTILE_FLOOR || tile == RTILE_SLIDE || IsRampTile(tile))
            Unlink(s.m_Side);
        else if (IsWallTile(tile))
        {
            Unlink(s.m_Top);
            Unlink(s.m_Ball);
        }
        if (s.m_Edge == RSQUARE_EDGE_NONE)
            Unlink(s.m_Fence);
        if (s.m_Home == 0)
            Unlink(s.m_HomeNode);
        else
            s.m_HomeNode.m_Colour.a = 1.0f;
        // A marker that exists is hidden but stays linked, so ShowEmptyCellParts can bring it back
        // by its flag alone.
        if (s.m_Marker == RMARKER_NONE)
            Unlink(s.m_MarkerNode);
        else
            Hide(s.m_MarkerNode);
    }
}

// Links every part again on the anchors LinkCellNodes uses, whatever the square holds. A Glimmet
// or fence that was hidden for lack of a code stays hidden, because only its link is restored.
void cRLevel::ShowEmptyCellParts()
{
    auto link = [&](cRBod& node, int anchor) {
        if (!Linked(node))
            LinkAfter(node, anchor);
    };
    for (cRSquare& s : m_Squares)
    {
        link(s.m_Node, RANCHOR_CELLS);
        link(s.m_Top, RANCHOR_CELLS);
        link(s.m_Side, RANCHOR_CELLS);
        link(s.m_Ball, RANCHOR_CELLS);
        link(s.m_Fence, s.m_Edge == RSQUARE_EDGE_STONE ? RANCHOR_STONES : RANCHOR_FENCES);
        link(s.m_HomeNode, RANCHOR_HOMES);
        link(s.m_MarkerNode, RANCHOR_MARKERS);
        // HideEmptyCellParts also cleared the active flag of an empty square's top and side, so
        // linking alone would not bring them back.
        if (s.IsEmpty())
        {
            Show(s.m_Top);
            Show(s.m_Side);
        }
        if (s.m_Marker != RMARKER_NONE)
            Show(s.m_MarkerNode);
        s.m_HomeNode.m_Colour.a = 1.0f;
    }
}
