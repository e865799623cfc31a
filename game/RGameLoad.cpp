// Start-up: the loader that gives every part of the game its first state in one fixed
// order, the models that exist for the whole run, the reset after the textures are
// loaded, and the sound choice that reads the game's copy of the option word.

#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "game/RStartupModels.h"
#include "game/RThumbnailBatch.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "geometry/ObjectProc.h"
#include "geometry/ObjectProcBalls.h"
#include "geometry/ObjectProcGrids.h"
#include "geometry/ObjectProcMarkers.h"
#include "geometry/ObjectProcTiles.h"
#include "geometry/ObjectProcWalls.h"
#include "geometry/ObjectScan.h"
#include "geometry/WorldAtlas.h"
#include "geometry/WorldBuffer.h"
#include "platform/win/Win.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RSfx.h"
#include "shell/RShell.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

// StartScreen gives this angle to the screen camera. Views 1, 4 and 5 share that camera, so a
// change here alters the level view and both mirrored views together.
#define RGAME_SCREEN_FIELD_OF_VIEW 50.0f
// Starting alpha of the two area nodes. It is written to the nodes' own colours and not to the
// model they share.
#define RGAME_CURSOR_ALPHA 0.4f
#define RGAME_SKIRT_TEXTURE_FLAGS 0x24001000u
// Used when row 23 adds Skirt.tga a second time. The entry that comes back replaces the texture on
// the outline plane's faces.
#define RGAME_OUTLINE_TEXTURE_FLAGS 0x2800C20u
#define RGAME_EDITOR_PALETTE "Sprites/EditorPalette.tga"

namespace
{
    // The object flags the model table sets that have no name of their own.
    const uint32_t FLAG_10 = 0x10;
    const uint32_t FLAG_400000 = 0x400000;
    const uint32_t FLAG_800000 = 0x800000;

    // Adds an unnamed model to the list and hangs it on the node, so ObjectList.Init must have run
    // first. The blend mode is set before the builder runs. Where the builder picks a mode of its
    // own, the caller has to assign OBJECTPROC_BLEND again afterwards, as row 8 does for its
    // spheres.
    cRObject* NewModel(cRBod& node)
    {
        cRObject* model = ObjectList.Add("");
        node.SetObject(model);
        model->m_BlendMode = OBJECTPROC_BLEND;
        return model;
    }

    // A model whose builder chooses its blend mode.
    cRObject* NewPlainModel(cRBod& node)
    {
        cRObject* model = ObjectList.Add("");
        node.SetObject(model);
        return model;
    }

    // Clears the whole view mask before setting one bit, so the node leaves the views it was in.
    // Flags outside the mask keep their values.
    void OnlyInView(cRBod& node, int view) { node.m_Flags = (node.m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(view); }

    // Changes just the two named view bits, unlike OnlyInView: a node that is also in a third view
    // stays there.
    void MoveToView(cRBod& node, int from, int to)
    {
        node.m_Flags &= ~RBOD_VIEW(from);
        node.m_Flags |= RBOD_VIEW(to);
    }

    // The curb piece of a builder, numbered as the caller numbers it.
    void BuildCurb(cRObject* model, int builder, const char* texture, int piece)
    {
        // A builder number without a case leaves the model empty, which is why row 17 skips
        // RCURB_NONE before it calls this. Both ramp builders make the plain 45-degree arc here;
        // the caller adds the tilt through RampCurbTurn.
        switch (builder)
        {
        case RCURB_STRAIGHT:
            ObjectProcCurbStraight(model, texture, piece);
            break;
        case RCURB_ARC22:
            ObjectProcCurbArc22(model, texture, piece);
            break;
        case RCURB_ARC45:
        case RCURB_RAMP_DOWN:
        case RCURB_RAMP_UP:
            ObjectProcCurbArc45(model, texture, piece);
            break;
        case RCURB_SWEEP_A:
            ObjectProcCurbSweepA(model, texture, piece);
            break;
        case RCURB_SWEEP_B:
            ObjectProcCurbSweepB(model, texture, piece);
            break;
        }
    }

    // The 45-degree arc tilted to follow a ramp that rises 0.5 over one square, its x axis
    // stretched to the ramp's length.
    cRMatrix RampCurbTurn(bool rising)
    {
        // The angle is about 0.464 radians, or 26.6 degrees. The stretch below is the length of
        // the slope over one square: the root of 1 + 0.25, about 1.118.
        const float slope = std::atan2(0.5f, 1.0f);
        cRMatrix m;
        m.SetIdentity();
        m.RotateZ(rising ? slope : -slope);
        const float stretch = std::sqrt(1.25f);
        // Scales the x axis after the turn, so the stretch runs along the slope and not along the
        // ground. The turned axis has a ground part of 0.894; times 1.118 that is 1, exactly one
        // square, with a height change of 0.5.
        m.m[0] *= stretch;
        m.m[1] *= stretch;
        m.m[2] *= stretch;
        return m;
    }
}

// --- the sound choice ------------------------------------------------------------------------

int cRGame::PickSound(int effect) const
{
    // No effect has a negative number: asking for one plays nothing.
    if (effect < 0)
        return -1;
    // With this option set the caller's number passes through unchanged. Without it, the switch
    // below folds the effects onto a smaller group: 1 becomes 3, 9 becomes 7, and 14 becomes -1,
    // which plays nothing.
    if (m_OptionCopy & ROPTION_EYES)
        return effect;
    switch (effect)
    {
    case 0:
        return 0;
    case 1:
    case 3:
    case 23:
        return 3;
    case 2:
    case 4:
        return 4;
    case 5:
        return 5;
    case 7:
    case 9:
        return 7;
    case 8:
        return 8;
    case 10:
        return 10;
    case 13:
        return 13;
    case 15:
        return 15;
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        return -1;
    }
    // Numbers without a case end here: 6 itself, 11, 12 and anything from 24 up. A new effect
    // therefore sounds as 6 while the option is off, until it gets a case of its own.
    return 6;
}

// Takes a snapshot of the option word. PickSound, AfterLoad and the pipe overlay read the copy, so
// a change to gConfig.m_Options does not reach them until the word is copied again.
void cRGame::CopyOptions() { m_OptionCopy = gConfig.m_Options; }

// --- the views ---------------------------------------------------------------------------------

void cRGame::SetView(int view, cRCamera* camera, int priority, uint32_t flags, int spriteLayer)
{
    // The index is not checked, so it must be a valid slot of m_Views. The flags are replaced as a
    // whole, which drops a bit that was switched on or off after an earlier call.
    cRView& v = m_Views[view];
    v.SetCamera(camera);
    v.m_Priority = priority;
    v.m_Flags = flags;
    v.m_SpriteLayer = spriteLayer;
    v.m_X = 0.0f;
    v.m_Y = 0.0f;
    v.m_Width = 1.0f;
    v.m_Height = 1.0f;
    v.m_Fog = 0;
    // These four views get a fixed 4:3 shape. For the others m_Aspect is left as it was, so
    // calling this again does not reset it.
    if (view == 0 || view == 2 || view == 3 || view == 7)
        v.m_Aspect = 1.3333334f;
}

// --- the start-up models -----------------------------------------------------------------------

void cRGame::BuildStartupModels(int first, int last)
{
    // Both ends are included: (1, 4) builds four rows, and a first row above the last builds none.
    // Load calls it in several ranges so that it can link nodes and prepare other parts between
    // them.
    for (int row = first; row <= last; row++)
        BuildStartupModel(row);
}

// Builds the models of one row, or sets up the state that belongs with them; a number without a
// case does nothing. Some rows lean on earlier work: row 11 reads the model of row 10, and
// StartScreen needs the meshes of row 14. Keep the order in Load when rows are added or moved.
void cRGame::BuildStartupModel(int row)
{
    cRCellModels& cells = m_Level.m_CellModels;
    cRLevelMeshes& meshes = m_Level.m_Meshes;
    switch (row)
    {
    case 1:
        for (int kind = 0; kind < RSTARTUP_SPARE_BALLS; kind++)
        {
            cRSpareBall& ball = m_PlayScreen.m_SpareBalls[kind];
            ObjectProcSphere(NewPlainModel(ball), SpareBallRadius(kind), 4, SpareBallPicture(kind), nullptr, true);
            ball.m_Flags &= ~RBOD_ACTIVE;
            ball.m_Motion[0] = ball.m_Motion[1] = ball.m_Motion[2] = 0;
            ball.m_Hop.Reset();
            // The level's mesh table borrows the model that hangs on the spare ball. A change to
            // the model's colour or shape therefore shows in both places. Most rows below fill
            // m_Meshes in this way.
            meshes.m_Glimmets[kind] = ball.m_Object;
        }
        break;

    case 2:
    {
        cRMatrix place = cRMatrix::TurnX(-1.0472f);
        place.ScaleAxes(0.5f);
        // The position is written straight into the matrix after the tilt of -60 degrees and the
        // halving, so neither of them affects it.
        place.m[12] = -0.05f;
        place.m[13] = 0.5f;
        place.m[14] = -0.3f;
        // Nodes are shifted by one against pictures and markers: picture 0 goes to node 1 and
        // marker 0. The loop stops one short so that index + 1 stays inside the array, and node 0
        // gets no model here.
        for (int index = 0; index < RSTARTUP_FLOOR_TOPS - 1; index++)
        {
            char picture[64];
            FloorTopPicture(index, picture, sizeof picture);
            cRBodMatrix& node = cells.m_FloorTops[index + 1];
            ObjectProcFloorTop(NewPlainModel(node), picture, false);
            node.TransformObject(place);
            meshes.m_Markers[index] = node.m_Object;
        }
        break;
    }

    case 3:
    case 4:
    {
        const char* outline = row == 3 ? "Objects/Kelvaro/StoneTop.tga" : "Objects/Kelvaro/StoneBase.tga";
        const char* pattern = "Objects/Kelvaro/Pattern.tga";
        cRObject* front = ObjectList.Add("");
        cRObject* back = ObjectList.Add("");
        // The outline is scanned twice, with the last argument telling the two sides apart, and
        // the strips are then merged. One node can so carry both sides as a single model.
        ObjectProcTgaScan(front, outline, pattern, 8.0f, 16, 16, false);
        ObjectProcTgaScan(back, outline, pattern, 8.0f, 16, 16, true);
        // Row 3 fills node 0 with the stone top and row 4 fills node 1 with the stone base.
        cRBodMatrix& node = m_IntroPattern.m_Nodes[row - 3];
        cRObject* merged = NewModel(node);
        ObjectProcMergeStrips(merged, front, back);
        merged->m_Flags |= ROBJECT_NO_CULL | ROBJECT_SCROLLING;
        merged->m_BlendMode = OBJECTPROC_BLEND;
        OnlyInView(node, 6);
        m_IntroPattern.m_Pattern = TextureList.Add(pattern, nullptr, RTEXTURE_WRAP);
        break;
    }

    case 5:
    {
        cRBob& bob = m_PlayScreen.m_Bob;
        for (int home = 0; home < RSTARTUP_HOMES; home++)
            ObjectProcHomeDecal(NewModel(bob.m_Homes[home]), HomePicture(home), HomeSize(home));
        meshes.m_Home = bob.m_Homes[0].m_Object;
        // Starts at 1 because kind 0 is reached through m_Home, set just above. m_Homes[0] of the
        // mesh table is not filled here.
        for (int kind = 1; kind < RHOME_KINDS; kind++)
            meshes.m_Homes[kind] = bob.m_Homes[HomeDecalOfKind(kind)].m_Object;
        meshes.m_ShopHomeChosen = bob.m_Homes[RSTARTUP_HOME_SHOP_ON].m_Object;
        meshes.m_ShopHomeOpen = bob.m_Homes[RSTARTUP_HOME_SHOP_OFF].m_Object;
        meshes.m_ShopHomeClosed = bob.m_Homes[RSTARTUP_HOME_SHOP_DEAD].m_Object;
        bob.m_ShopOffTexture = TextureList.Add(HomePicture(RSTARTUP_HOME_SHOP_OFF), nullptr, 0);
        m_ShopHomeTexture = bob.m_ShopOffTexture;
        bob.Init();
        bob.m_Beat = &m_MusicBeat;
        cRObject* shine = NewModel(bob.m_Shine);
        ObjectProcHomeShine(shine, "Objects/Universe/HomeShine.tga");
        shine->m_Flags |= ROBJECT_NO_CULL | FLAG_10 | ROBJECT_NO_DEPTH_WRITE;
        TextureList.Add("Objects/Universe/HomeShine.tga", nullptr, RTEXTURE_WRAP);
        break;
    }

    case 6:
        ObjectProcMineExplosion(NewPlainModel(m_PlayScreen.m_MineExplosion), "Objects/Universe/MineExplo.tga");
        m_TitleScene.m_Shown = 1;
        break;

    case 7:
    {
        cRObject* gold = ObjectList.Add("");
        cRObject* silver = ObjectList.Add("");
        ObjectProcSphere(gold, 0.49f, 6, "Objects/Universe/Gold.tga", nullptr, true);
        ObjectProcSphere(silver, 0.49f, 6, "Objects/Universe/Silver.tga", nullptr, true);
        gold->m_BlendMode = silver->m_BlendMode = OBJECTPROC_BLEND;
        for (int creature = 0; creature < RSTARTUP_TITLE_CREATURES; creature++)
            for (cRTitleGlimmet& ball : m_TitleScene.m_Creatures[creature])
            {
                // All the title creatures share two meshes, so a kind is stored per ball while the
                // look comes from the gold or silver model. Recolouring one of these models
                // changes each creature that uses it.
                ball.m_Kind = TitleCreatureKind(creature);
                ball.SetObject(TitleCreatureGold(creature) ? gold : silver);
            }
        m_TitleScene.m_Meshes[0] = gold;
        m_TitleScene.m_Meshes[1] = silver;
        m_TitleScene.RequestMode(1);
        m_TitleScene.SetMode(1);
        break;
    }

    case 8:
    {
        cRObject* arena = NewModel(m_TitleScene.m_Arena);
        ObjectProcCurbArena(arena, "Objects/Universe/CurbArena.tga");
        arena->m_Flags |= ROBJECT_WHOLE;
        for (cRBodMatrix& dome : m_TitleScene.m_Domes)
        {
            cRObject* model = NewModel(dome);
            ObjectProcSphere(model, 10.0f, 24, "Objects/Universe/Marble.tga", nullptr, true);
            model->m_BlendMode = OBJECTPROC_BLEND;
            // Glass: it keeps no depth, so what lies behind it shows through its veins and
            // through the faint blur of its far mip levels, and is drawn over last.
            model->m_Flags |= ROBJECT_NO_DEPTH_WRITE;
            dome.m_Flags |= RBOD_LATE;
            // Turns the vertices of the model itself, so the node's own matrix stays free to place
            // the dome.
            dome.TransformObject(cRMatrix::TurnX(-RSTARTUP_TURN));
            model->SetColour(cRColour(1.0f, 1.0f, 1.0f, 0.95f));
        }
        cRBodMatrix& floor = m_TitleScene.m_FloorRing;
        cRObject* ring = NewModel(floor);
        ObjectProcFloorRing(ring, 48, 9.0f, 11.0f, "Objects/Universe/FloorS.tga");
        ring->m_Flags |= FLAG_800000 | FLAG_400000 | ROBJECT_WHOLE;
        // Copies the first dome's matrix and does not link to it: a dome moved later does not take
        // the ring along. The small lift on y keeps the ring from lying at exactly the dome's
        // height.
        floor.m_Matrix = m_TitleScene.m_Domes[0].m_Matrix;
        floor.m_Matrix.m[13] += 0.005f;
        // The second dome is for the mirrored side. It leaves the main view for view 5, which
        // AfterLoad switches on or off with the reflections option.
        MoveToView(m_TitleScene.m_Domes[1], 1, 5);
        m_TitleScene.m_SpinOn = 1;
        // In radians: the start angle is three quarters of a turn. The step below is 2 degrees, so
        // 180 steps make a full turn.
        m_TitleScene.m_SpinAngle = 4.71239f;
        m_TitleScene.m_SpinStep = 0.0349066f;
        m_TitleScene.Init(1);
        m_TitleScene.SetMode(1);
        break;
    }

    case 9:
        for (int shape = 0; shape < RSTARTUP_TILE_SHAPES; shape++)
        {
            cRObject* top = NewModel(cells.m_Tops[shape]);
            cRObject* side = NewPlainModel(cells.m_Sides[shape]);
            ObjectProcTile(top, side, shape, "Objects/Universe/Hole.tga", "Objects/World00/Floor.tga",
                           "Objects/World00/Slide.tga", "Objects/Universe/BasicsRamp.tga", "Objects/World00/Wall.tga",
                           "Objects/World00/WallA.tga", "Objects/World00/WallB.tga");
            // Shape 0 is the one top without the scrolling flag, while the sides of all shapes get
            // it.
            if (shape != 0)
                top->m_Flags |= ROBJECT_SCROLLING;
            side->m_Flags |= ROBJECT_SCROLLING;
            meshes.m_TileTops[shape] = top;
            meshes.m_TileSides[shape] = side;
        }
        m_FixedTextures.RegisterWorld();
        break;

    case 10:
    case 11:
    {
        // Row 10 builds the ground node and row 11 the overlay that holds it. The casts bring the
        // two node types to their common base so that the conditional can yield one reference.
        // Both rows pass the same grid arguments, which gives the two models equal vertex and face
        // counts.
        cRObject* skirt = NewModel(row == 10 ? (cRBod&)m_LevelOverlay.m_Ground : (cRBod&)m_LevelOverlay);
        ObjectProcHeightGrid(skirt, -4.0f, 0.0f, 26.0f, 26.0f, 104, 1.0f, "Objects/Item/Ground0.tga", nullptr, false);
        skirt->m_Flags |= FLAG_800000 | ROBJECT_SCROLLING | ROBJECT_WHOLE;
        if (row == 10)
        {
            cRTexture* ground = TextureList.Add("Objects/Item/Ground0.tga", nullptr, RGAME_SKIRT_TEXTURE_FLAGS);
            // If the table gives no entry, the hue setup is skipped and the scenery receives a
            // null pointer below.
            if (ground)
            {
                ground->m_ColourRow = 0;
                ground->m_Hue[0] = 80.0;
                ground->m_Hue[1] = 1.0;
                ground->m_Hue[2] = 1.0;
            }
            m_Scenery.m_HueGroundTexture = ground;
            break;
        }
        skirt->m_Flags |= ROBJECT_NO_DEPTH_WRITE | ROBJECT_NO_DEPTH_TEST | ROBJECT_ALPHA_ONLY;
        // Has to wait for row 11: the list sizes come from the ground model of row 10, and the
        // texture coordinates are added to the overlay model built just above.
        AllocGroundLists();
        break;
    }

    case 12:
    case 13:
        // The terrain builds its ground grid and both halves together.
        if (row == 12)
        {
            m_Earth.BuildGrids();
            m_Earth.Allocate();
        }
        break;

    case 14:
        // These meshes hang on no node yet. StartScreen later gives mesh 0 to the three cursors,
        // so this row must be built before it runs.
        for (int type = 0; type < SCREEN_MARKER_MESHES; type++)
        {
            cRObject* sight = ObjectList.Add("");
            ObjectProcSightQuad(sight, "Objects/Universe/Sight.tga", type);
            sight->m_BlendMode = OBJECTPROC_BLEND;
            m_Screen.m_MarkerMeshes[type] = sight;
        }
        m_FixedTextures.m_Sight = TextureList.Add("Objects/Universe/Sight.tga", nullptr, 0);
        m_FixedTextures.m_SightNot = TextureList.Add("Objects/Universe/SightNot.tga", nullptr, 0);
        break;

    case 15:
    {
        static const char* const PICTURES[RSTARTUP_HIGHLIGHT_GROUPS] = {"Objects/Universe/Highlight.tga",
                                                                        "Objects/Universe/HighlightHintLeft.tga",
                                                                        "Objects/Universe/HighlightHintRight.tga"};
        for (int group = 0; group < RSTARTUP_HIGHLIGHT_GROUPS; group++)
        {
            for (int type = 0; type < RSTARTUP_SIGHT_TYPES; type++)
            {
                cRObject* model = NewModel(cells.m_Highlights[group][type]);
                ObjectProcSightQuad(model, PICTURES[group], type);
                model->m_Flags |= ROBJECT_BOUNDS | ROBJECT_SCROLLING | OBJECTPROC_EFFECT_FLAGS;
                // Group 0 marks a click target, 1 a move hint and 2 a shoot hint.
                m_SquareMarkers.SetMesh(group, type, model);
            }
            // The result is not used. The call puts the group's picture into the table with the
            // wrap flag, once for all the sight types that share it.
            TextureList.Add(PICTURES[group], nullptr, RTEXTURE_WRAP);
        }
        break;
    }

    case 16:
    {
        cRObject* warp = NewModel(m_DropIn);
        ObjectProcCylinder(warp, 24, 100.0f, 4.0f, "Objects/Universe/Warp.tga");
        m_DropIn.TransformObject(cRMatrix::TurnX(RSTARTUP_TURN));
        // With neither depth test nor depth write, the column shows over what was drawn before it
        // and hides nothing that is drawn later.
        warp->m_Flags |= ROBJECT_NO_CULL | ROBJECT_NO_DEPTH_TEST | ROBJECT_NO_DEPTH_WRITE | OBJECTPROC_EFFECT_FLAGS |
                         ROBJECT_SCROLLING;
        m_DropIn.m_Warp = TextureList.Add("Objects/Universe/Warp.tga", nullptr, RTEXTURE_WRAP);
        m_DropIn.m_WarpBonus = TextureList.Add("Objects/Universe/WarpBonus.tga", nullptr, RTEXTURE_WRAP);
        break;
    }

    case 17:
        for (int piece = 0; piece < RSTARTUP_CURB_PIECES; piece++)
        {
            const int builder = CurbPieceBuilder(piece);
            // A piece without a builder leaves its node with no model. PIECES below must therefore
            // name built pieces only, or a curb role ends up without a mesh.
            if (builder == RCURB_NONE)
                continue;
            cRBodMatrix& node = cells.m_Curbs[piece];
            BuildCurb(NewModel(node), builder, "Objects/World00/Curb.tga", piece);
            if (builder == RCURB_RAMP_DOWN || builder == RCURB_RAMP_UP)
                node.TransformObject(RampCurbTurn(builder == RCURB_RAMP_UP));
        }
        {
            // The level's curbs by role: straight, ramp rail (tilted when placed), corner,
            // end cap, the ramp caps (already tilted: 8 bends down, 9 up), peak and valley.
            static const int PIECES[RCURBMESH_COUNT] = {0, 1, 2, 3, 8, 9, 10, 11};
            // The position in PIECES is the role and the value is the piece: role 4 takes piece 8
            // and role 7 takes piece 11. The roles share these models with the cell nodes.
            for (int role = 0; role < RCURBMESH_COUNT; role++)
                meshes.m_Curbs[role] = cells.m_Curbs[PIECES[role]].m_Object;
        }
        break;

    case 18:
        BuildFences();
        break;

    case 19:
    {
        cRObject* glass = NewModel(cells.m_Glass);
        ObjectProcGlassRoof(glass, "Objects/Universe/Glass.tga");
        glass->m_Flags |= ROBJECT_NO_DEPTH_WRITE;
        meshes.m_Cover = glass;
        break;
    }

    case 20:
        meshes.m_Stone = NewModel(cells.m_IceBlock);
        ObjectProcIceBlock(meshes.m_Stone, "Objects/Universe/Ice.tga");
        break;

    case 21:
    {
        // A device with vertex shaders shows the ice balls white.
        const bool white = GDX.m_Caps.m_VertexShaderVersion >= 0x100;
        for (int k = 0; k < RSTARTUP_ICE_BALLS; k++)
        {
            cRObject* ball = NewPlainModel(cells.m_IceBalls[k]);
            ObjectProcSphere(ball, 0.25f, 3, "Objects/Universe/IceBall.tga", "Objects/Universe/IceBall.tga", true);
            ObjectProcJitterVertices(ball, 0.04f);
            // Without vertex shaders the balls step from dark to light: ball 0 gets 0.6, ball 1
            // gets 0.675 and ball 5 would get 0.975. From index 6 on the sum passes 1, so the
            // formula needs a new step if more balls are added.
            const float grey = white ? 1.0f : 0.6f + 0.075f * (float)k;
            ball->SetColour(cRColour(grey, grey, grey, 1.0f));
            // The ice balls are the chunks a breaking stone throws off.
            m_StoneBreaks.m_ChunkMeshes[k] = ball;
        }
        break;
    }

    case 22:
        for (int variant = 0; variant < RSTARTUP_WALL_BLOCKS; variant++)
        {
            cRObject* wall = NewPlainModel(cells.m_WallBlocks[variant]);
            ObjectProcWallBlock(variant, wall, "Objects/World00/WallA.tga", "Objects/World00/WallB.tga");
            wall->m_Flags |= ROBJECT_SCROLLING;
            ObjectProcLowWallBlock(variant, NewPlainModel(cells.m_LowWallBlocks[variant]), "Objects/World00/WallA.tga",
                                   "Objects/World00/WallB.tga");
        }
        // Columns have no meshes of their own. They point at wall blocks picked by variant, so
        // this must follow the loop that builds those blocks.
        for (int piece = 0; piece < RCOLUMN_PIECES; piece++)
            meshes.m_Columns[piece] = cells.m_WallBlocks[ColumnBlockVariant(piece)].m_Object;
        meshes.m_ColumnBlock = meshes.m_Columns[RCOLUMN_PLAIN];
        break;

    case 23:
    {
        cRObject* plane = NewModel(m_Level.m_OutlineNode);
        ObjectProcSkirt(plane, "Objects/Universe/Skirt.tga");
        // The plane draws an entry of its own, whose held picture each level's outline is
        // painted into.
        if (cRTexture* outline = TextureList.Add("Objects/Universe/Skirt.tga", nullptr, RGAME_OUTLINE_TEXTURE_FLAGS))
            for (int f = 0; f < plane->m_FaceCount; f++)
                plane->m_Faces[f].m_Texture = outline;
        // The plane is faint by its alpha of 0.2 and keeps its full colour, so the picture painted
        // into its texture is not tinted.
        plane->SetColour(cRColour(1.0f, 1.0f, 1.0f, 0.2f));
        plane->m_Flags |= ROBJECT_NO_DEPTH_WRITE | ROBJECT_WHOLE | ROBJECT_NO_DEPTH_TEST;
        break;
    }

    case 24:
        // The model starts with no geometry; the row only gives the overlay something to fill.
        NewModel(m_PlayScreen.m_PipeOverlay);
        m_PlayScreen.m_PipeOverlay.Reset();
        // Points at the game's copy of the options and does not take its value, so a later
        // CopyOptions reaches the overlay without another call.
        m_PlayScreen.m_PipeOverlay.m_Options = &m_OptionCopy;
        break;

    case 25:
        for (int n = 0; n < RCELL_WORLD_NODES; n++)
        {
            cRBodMatrix& node = cells.m_WorldNodes[n];
            cRObject* world = NewModel(node);
            cRObject* second = ObjectList.Add("");
            second->m_BlendMode = OBJECTPROC_BLEND;
            node.SetSecondObject(second);
            // Both models are built at the full reserved size so that the upload in Load makes
            // device buffers for each. Load gives back the memory behind them once the upload is
            // done.
            for (cRObject* model : {world, second})
            {
                ObjectProcWorldBuffer(0, model);
                model->m_Flags |= ROBJECT_WHOLE;
                model->SetColour(cRColour(1.0f, 1.0f, 1.0f, 1.0f));
            }
            // Node 1 holds the mirrored world, so it is shown in view 5 in place of view 1.
            if (n == 1)
                MoveToView(node, 1, 5);
        }
        break;

    case 26:
        for (int set = 0; set < RSTARTUP_ROUTE_SETS; set++)
        {
            // Walks the 90 combinations of the arrow table. Several can carry the same number, and
            // the first one met builds the model for it.
            for (int a = 0; a < 6; a++)
                for (int b = 0; b < 5; b++)
                    for (int c = 0; c < 3; c++)
                    {
                        const int number = gRouteArrowTable[a][b][c];
                        cRBodMatrix& node = cells.m_RouteArrows[set][number];
                        // Number 0 means that the combination has no arrow. The second test skips
                        // a number that already has its model; without it a repeat would build the
                        // arrow again and replace the one on the node.
                        if (number == 0 || node.m_Object)
                            continue;
                        cRObject* arrow = NewModel(node);
                        ObjectProcPathArrow(arrow, a, b, c, RouteArrowPicture(number));
                        arrow->m_Flags |= FLAG_10;
                    }
            // The two sets are built alike, with the same shapes and pictures. They are separate
            // models, so the shadows can be changed without touching the arrows.
            cRObject** models = set == 0 ? meshes.m_RouteArrows : meshes.m_RouteShadows;
            for (int number = 0; number < RSTARTUP_ROUTE_ARROWS; number++)
                models[number] = cells.m_RouteArrows[set][number].m_Object;
        }
        break;

    case 27:
        for (int marker = 0; marker < RSTARTUP_PATH_MARKERS; marker++)
        {
            const int* args = gPathMarkerArguments[marker];
            cRObject* arrow = NewModel(cells.m_PathMarkers[marker]);
            ObjectProcPathArrow(arrow, args[0], args[1], args[2], "Objects/Path/PArrow.tga");
            arrow->m_Flags |= FLAG_10;
            meshes.m_DirectionArrows[marker] = arrow;
        }
        break;

    case 28:
        // Builds no model. It gives the editor its starting mode and leaves its node inactive.
        m_Editor.m_Matrix.SetIdentity();
        m_Editor.m_ModeWord = REDITOR_START_MODE;
        m_Editor.m_Flags &= ~RBOD_ACTIVE;
        break;

    case 29:
        for (int k = 0; k < RSTARTUP_TIP_ARROWS; k++)
        {
            cRBodMatrix& node = m_PlayScreen.m_BoardTip.m_Arrows[k];
            cRObject* arrow = NewModel(node);
            ObjectProcColumn(arrow, 6, 30.0f, 0.1f, "Objects/Universe/Tipple.tga");
            // The arrows share this first tilt, and each then takes its own turn from the table.
            // Both are worked into the vertices, so the node matrix is left for moving the arrow.
            cRMatrix turn = cRMatrix::TurnX(RSTARTUP_TURN);
            turn.RotateZ(gTipArrowTurns[k]);
            node.TransformObject(turn);
            arrow->m_Flags |= ROBJECT_NO_DEPTH_TEST | ROBJECT_NO_DEPTH_WRITE;
        }
        break;
    }
}

// Builds one fence out of curb pieces and copies it to the four sides of a square. The order
// matters: the pieces are fitted together, merged, raised and shaded once, and the finished mesh
// is then copied and turned.
void cRGame::BuildFences()
{
    // A straight piece between two end arcs, raised into a low wall and shaded by height.
    const char* wall = "Objects/World00/Wall.tga";
    // The scratch nodes are there for their TransformObject, which works on the model they hold.
    // They end with this function, while the models were made through ObjectList.
    cRBodMatrix scratch[5];
    cRObject* straight = NewPlainModel(scratch[0]);
    ObjectProcCurbStraight(straight, wall, 0);
    // This width and the shifts of the end arcs belong together. A piece one unit long shrinks to
    // 0.6 and reaches from -0.3 to 0.3, which is where the arcs are placed. Changing one number
    // alone opens a gap or an overlap.
    scratch[0].TransformObject(cRMatrix::Scaling(0.6f, 1.0f, 1.0f));
    cRObject* left = NewPlainModel(scratch[1]);
    ObjectProcCurbArc45(left, wall, 3);
    scratch[1].TransformObject(cRMatrix::Translation(0.3f, 0.0f, 0.0f));
    cRObject* right = NewPlainModel(scratch[2]);
    ObjectProcCurbArc45(right, wall, 3);
    // The right end is the same arc as the left, turned half way round. Its offset is written
    // after the turn, so it stays at -0.3 and does not change sign.
    cRMatrix turned = cRMatrix::TurnY(OBJECTPROC_PI);
    turned.m[12] = -0.3f;
    scratch[2].TransformObject(turned);
    cRObject* ends = NewPlainModel(scratch[3]);
    ObjectProcMergeMeshes(ends, left, right);
    cRObject* fence = NewPlainModel(scratch[4]);
    ObjectProcMergeMeshes(fence, ends, straight);
    cRMatrix raise = cRMatrix::Scaling(1.0f, 2.0f, 1.0f);
    // Moves the fence half a unit off the centre along z. That offset lets the turns about y below
    // carry the copies to the four edges of the square; without it they would all cross in the
    // middle.
    raise.m[14] = 0.5f;
    scratch[4].TransformObject(raise);
    // Shading the master mesh here gives all four copies the same shades.
    ObjectProcShadeByHeight(fence);

    static const float TURNS[RSTARTUP_FENCES] = {0.0f, OBJECTPROC_PI * 0.5f, -OBJECTPROC_PI * 0.5f, OBJECTPROC_PI};
    for (int side = 0; side < RSTARTUP_FENCES; side++)
    {
        cRBodMatrix& node = m_Level.m_CellModels.m_Fences[side];
        cRObject* model = NewModel(node);
        model->CopyFrom(*fence);
        model->m_BlendMode = OBJECTPROC_BLEND;
        node.TransformObject(cRMatrix::TurnY(TURNS[side]));
        // The texture coordinates are laid after the turn, from the vertices where they finally
        // stand. Done on the master before the turn, they would follow its first direction on
        // every side.
        ObjectProcPlanarUV(model, 1, 1, true);
        model->m_Flags |= ROBJECT_SCROLLING;
        m_Level.m_Meshes.m_Fences[side] = model;
    }
}

void cRGame::AllocGroundLists()
{
    // Sizes come from the ground model, so row 10 must have been built. The vertex lists hold one
    // 4-byte entry per vertex and the face list one per face: 1000 vertices take 4000 bytes in
    // each of the two vertex lists.
    const cRObject* skirt = m_LevelOverlay.m_Ground.m_Object;
    const uint32_t vertices = (uint32_t)skirt->m_VertexCount;
    const uint32_t faces = (uint32_t)skirt->m_FaceCount;
    m_GroundVertexList = static_cast<int32_t*>(RShellAlloc(vertices * 4, "Ground Vertex List"));
    m_GroundVertexRemap = static_cast<int32_t*>(RShellAlloc(vertices * 4, "Ground Vertex Remap List"));
    m_GroundFaceList = static_cast<int32_t*>(RShellAlloc(faces * 4, "Ground FaceQuads List"));
    m_LevelOverlay.m_Object->AllocUVs();
}

// --- the loader --------------------------------------------------------------------------------

void cRGame::AllocStores()
{
    // Start-up runs once; a second game in the same process (the tests) takes new stores.
    if (gLevelSet)
        RShellFree(gLevelSet);
    // Pointers still held into the old stores are dead after this, so nothing may keep one across
    // a second start-up.
    if (gLevelFileStore)
        RShellFree(gLevelFileStore);
    // Both stores have a fixed size, whatever set is loaded later. Load allocates them before it
    // looks for any level set.
    gLevelSet = static_cast<uint8_t*>(RShellAlloc(RLEVELSET_SIZE_MAX, "gLevelSet"));
    gLevelFileStore = static_cast<uint8_t*>(RShellAlloc(RLEVELFILE_STORE_SIZE, "gLevelFileStore"));
}

// Runs the whole start-up in one fixed order. It returns false at one place, when the level sets
// cannot be found; by then the tables and some parts are set up, but there are no views, fonts or
// models. The caller must not go on to AfterLoad in that case, since it works on what the later
// steps build.
bool cRGame::Load()
{
    // No view is fogged.
    m_Fog = {};
    m_Fog.m_Density = 0.5f;
    m_Fog.m_Start = 0.0f;
    m_Fog.m_End = 80.0f;
    m_ScreenCount = 1;

    // The players' progress, the start-up state of the screens and the stores.
    m_PlayerManager.m_ProgressTable.Init();
    m_StarPopup.m_State = 0;
    m_Thumbnail.m_State = RTHUMBNAIL_IDLE;
    m_TitleScene.Clear();
    m_Editor.ClearBrush();
    m_RestartQuestion = 0;
    m_WorldPaused = 0;
    AllocStores();
    if (m_EditorPalette)
        RShellFree(m_EditorPalette);
    m_EditorPalette = RShellLoadTga(RGAME_EDITOR_PALETTE);
    m_Editor.LoadGuiPalette(m_EditorPalette);
    ApplySoundAndDisplayOptions(&m_OptionCopy);
    // Replaces the whole word with the configured one, so a change that the call above made in the
    // copy alone does not last.
    CopyOptions();
    m_PlayScreen.m_Level = &m_Level;
    m_PlayScreen.m_Screen = &m_Screen;
    m_RenderHoldOff = RGAME_RENDER_HOLD_OFF;
    m_TicksThisPass = 1;

    // The tables every picture and mesh goes into, and an empty node list.
    TextureList.Init(GDX_TEXTURE_MAX);
    // Both tables must be ready before the first Add. The node list is emptied just below for the
    // same reason: the links made from here on start from a null head.
    ObjectList.Init(ROBJECT_LIST_MAX);
    m_TickCounter = 0;
    m_TickAccumulator = 0.0f;
    m_BodList.m_Head = nullptr;
    m_ScriptEngine.Init();
    // The links are addresses of the game's own members, so they hold for as long as the game
    // object stays where it is.
    m_PlayScreen.m_Tenticles.SetLinks({&m_BodList, &m_BorderManager, &m_Level, &m_Screen.m_Camera.m_Matrix});
    m_PlayScreen.m_Tenticles.Init();

    // Without the level sets there is no game.
    m_BodList.Add(&m_LevelSet);
    gLevelSets = &m_LevelSet;
    if (!m_LevelSet.FindSets())
    {
        RShellError("Error Loading Level Sets\n");
        // The log may be off: the player is told on the screen (or the console) which set
        // is lacking and how to put it back.
        int missing = m_LevelSet.m_MissingBuiltin;
        char text[RSHELL_FOLDER_TEXT_MAX + 256];
        char folder[RSHELL_FOLDER_TEXT_MAX] = "";
        // If the working folder cannot be read the text is left empty, and the message shows just
        // /Levels as the place.
        if (!getcwd(folder, sizeof(folder)))
            folder[0] = 0;
        // The buffer is 256 bytes longer than the folder text to leave room for the wording. A
        // longer message is cut at the end and does not run over.
        snprintf(text, sizeof(text),
                 "The built-in level set _%d.qzt (%s) is missing from %s/Levels or cannot be read, and "
                 "the game cannot start without it. Run ./play.sh to put the built-in level sets back.",
                 missing < 0 ? 0 : missing, gBuiltinSetNames[missing < 0 ? 0 : missing], folder);
        WinMessageBox(nullptr, text, "Quandrelix 2", WINBOX_ERROR);
        return false;
    }

    // The music, the first level set, the views and the overlays that lend them cameras.
    m_PlayerManager.LoadTable();
    m_MusicPlayer.Init(&m_MusicHost, &m_MusicBeat);
    m_MusicPlayer.RestartTrack();
    m_MusicPlayer.Update();
    // StartScreen shuffles the play order by the number of levels loaded, so a set has to be in
    // place before it is called.
    m_LevelSet.LoadSet(0, false);
    // The third argument is the priority, and no two views share one: view 7 has the lowest at -2
    // and view 3 the highest at 6. Views 0 and 7 look through the same overlay camera, so moving
    // it moves both.
    SetView(0, &m_Overlay[0].m_Camera, 0, 0x01000003, 0);
    SetView(7, &m_Overlay[0].m_Camera, -2, 0x80000003, 7);
    m_BodList.Add(&m_Overlay[0]);
    m_Overlay[0].Reset();
    m_Credits.PreloadTgas();
    m_Bank.PreloadTgas();
    SetView(1, &m_Screen.m_Camera, 2, 0x02000001, 1);
    SetView(6, &m_Credits.m_Camera, 1, 0x40000003, 6);
    SetView(4, &m_Screen.m_Camera, 3, 0x10000011, 1);
    SetView(5, &m_Screen.m_Camera, 4, 0x20000021, 0);
    SetView(3, &m_Overlay[1].m_Camera, 6, 0x08000003, 3);
    m_Overlay[1].Reset();
    SetView(2, &m_SpinLayer.m_Camera, 5, 0x04000003, 2);
    // Must be set apart, because SetView does not touch the far distance.
    m_Views[2].m_Far = 80.0f;
    m_BodList.Add(&m_SpinLayer);
    m_SpinLayer.Reset();

    // The fonts and the sound effects.
    cRFont::ZeroCount();
    static const struct
    {
        const char* m_File;
        int m_Shadow;
        float m_Advance;
    } FONTS[2] = {{"Objects/Font/Font00.tga", 0, 1.0f}, {"Objects/Font/Font01.tga", 3, 0.94f}};
    for (const auto& font : FONTS)
    {
        cRFont::Load(font.m_File, font.m_Shadow, 4, font.m_Advance);
        // The flag goes on the table's entry for the font's own file. If there is no entry, the
        // font is left as it was loaded.
        if (cRTexture* picture = TextureList.Add(font.m_File, nullptr, 0))
            picture->m_Flags |= RTEXTURE_FULL_SIZE;
    }
    gSfx.LoadTable(gSfxTable);

    // The fixed sprite slots with the title logo between their halves, and the screen effect.
    gSpriteManager.Init();
    m_FixedTextures.RegisterFirst();
    m_TitleLogo.Load();
    m_FixedTextures.RegisterRest();
    m_Effect.Init();

    // The models, with the nodes that hold them in between.
    BuildStartupModels(1, 4);
    m_Moonscape.Init();
    m_BodList.Add(&m_PlayScreen.m_Bob);
    BuildStartupModels(5, 8);
    // Comes before row 9, the first of the tile rows, which takes its floor and wall pictures from
    // Objects/World00.
    ObjectProcBuildWorldTgas();
    m_BodList.Add(&m_PlayScreen.m_FinalHome);
    m_Level.m_SwingValue = 0.0f;
    m_Level.m_SwingStep = 1.0f / 120.0f;
    m_Level.m_SwingDepth = 0.0f;
    m_BodList.Add(&m_AmbientSprites);
    // The anchors are the fixed places in the node list that the AddBefore and AddAfter calls
    // below refer to, so they must be linked first.
    m_Level.LinkAnchors();
    // The terrain links after this node at each level start. Ahead of every scene group it
    // is drawn before group 9 clears the depth, so the level and its scenery stand over it.
    m_BodList.AddBefore(&m_Level.m_TerrainAnchor, &m_Level.m_Anchors[10]);
    BuildStartupModel(9);
    m_Scenery.LoadModels();
    BuildStartupModels(10, 22);
    // The node takes its place in the list before row 23 gives it a model. The place decides its
    // turn among the nodes and does not depend on the model.
    m_BodList.AddAfter(&m_Level.m_OutlineNode, &m_Level.m_Anchors[19]);
    BuildStartupModels(23, 28);

    // The borders at the end of the list, the pointer polls and the fade marker.
    m_BodList.AddEnd(&m_BorderManager);
    m_BodList.AddAfter(&m_BorderManager.m_OrbitRing, &m_BorderManager);
    m_BorderManager.Init();
    m_Dimmer.Reset();
    m_BorderManager.m_OrbitRing.m_State = RORBIT_OFF;
    m_BorderManager.m_Stack.Clear();
    // Clears both flag words of all borders, so none is left in use from before the screens start.
    for (cRBorder& border : m_BorderManager.m_Borders)
        border.m_BorderFlags = border.m_BorderFlags2 = 0;
    m_PathSet.Build();
    for (int slot = 0; slot < 2; slot++)
    {
        m_BodList.Add(&m_MousePoll[slot]);
        // The slot number is set before Reset, so each poll already knows which of the two it is.
        m_MousePoll[slot].m_State.m_Slot = slot;
        m_MousePoll[slot].Reset();
    }
    m_BodList.Add(&m_Level.m_FadeMarker);
    m_Level.m_FadeMarker.Clear();
    m_MusicPlayer.SyncMusicOption();

    // The one screen in use.
    StartScreen();

    // The star field, the tip arrows, the backdrop, the upload of every mesh, and the
    // camera controller, which runs right before scene group 12.
    m_BodList.Add(&m_PlayScreen.m_StarField);
    m_PlayScreen.m_StarField.SetLinks({&m_Overlay[0], &m_Earth, &m_Editor.m_Mode, &m_Thumbnail, &m_Screen.m_State});
    m_PlayScreen.m_StarField.Init(RPLAY_STAR_FIELD_STARS);
    m_PlayScreen.m_Thumbnail = 0;
    m_PlayScreen.m_FirstEntry = 1;
    m_PlayScreen.m_BoardTip.m_State = 0;
    BuildStartupModel(29);
    m_BodList.Add(&m_Backdrop);
    // Models have to be in the list by now. One added later in Load would miss this upload, which
    // is why the tip arrows of row 29 and the area model of StartScreen come before it.
    ObjectList.BuildObjects();
    // The world buffers went up at full size from reserves that hold nothing yet. A world
    // mesh keeps its arrays, which world construction fills for every level; the second
    // models are never filled, drawn or read, so they keep only their device buffers.
    for (cRBodMatrix& node : m_Level.m_CellModels.m_WorldNodes)
    {
        ReleaseWorldBufferPages(node.m_Object);
        node.m_SecondObject->ReleaseArrays();
    }
    m_BodList.AddBefore(&m_Screen.m_CameraControl, &m_Level.m_Anchors[12]);
    return true;
}

// Gives the screen, its cursors and its pointer their first state. It needs the sight meshes of
// row 14 and a loaded level set, and it adds a model, so it belongs between those steps and the
// upload in Load.
void cRGame::StartScreen()
{
    cRScreen& screen = m_Screen;
    // Three axes and then the position, four numbers each. The axes are a turn about x of about 59
    // degrees, and the position is some 9.5 up and 5 back. The pose goes into the screen's matrix;
    // the camera's own matrices start as identity.
    static const float START_POSE[16] = {1.0f,      0.0f,      0.0f,     0.0f, 0.0f,    0.511386f, 0.859351f,  0.0f,
                                         0.0f,      -0.859351f, 0.511386f, 0.0f, -0.0093f, 9.47555f, -5.03221f, 1.0f};
    screen.m_Camera.m_Matrix.SetIdentity();
    screen.m_Camera.m_View.SetIdentity();
    screen.m_Camera.SetFieldOfView(RGAME_SCREEN_FIELD_OF_VIEW);
    for (int i = 0; i < 16; i++)
        screen.m_Matrix.m[i] = START_POSE[i];

    // The three square cursors share the standard sight; the first starts hidden.
    cRBodMatrix* cursors[3] = {&screen.m_Marker, &screen.m_Spare[0], &screen.m_Spare[1]};
    for (cRBodMatrix* cursor : cursors)
        cursor->SetObject(screen.m_MarkerMeshes[0]);
    screen.m_Marker.m_Flags &= ~RBOD_ACTIVE;
    cRObject* area = ObjectList.Add("");
    ObjectProcAreaQuad(area, "Objects/Universe/Area.tga");
    area->m_BlendMode = OBJECTPROC_BLEND;
    area->m_Flags |= FLAG_800000 | ROBJECT_WHOLE;
    // Both nodes carry the same model, and the casts give the list one pointer type. Alpha and
    // flags are per node, so one can be shown or faded without the other.
    for (cRBodMatrix* node : {static_cast<cRBodMatrix*>(&screen.m_Area), static_cast<cRBodMatrix*>(&screen.m_SecondLayer)})
    {
        node->SetObject(area);
        node->m_Colour.a = RGAME_CURSOR_ALPHA;
        node->m_Flags = (node->m_Flags & ~RBOD_ACTIVE) | RBOD_LATE;
    }
    screen.m_Tint.Init(nullptr);
    screen.m_Pointer.Show(false, false);
    screen.m_Pointer.m_Colour = 0xFFFFFFFF;
    screen.m_Pointer.m_AlphaTarget = 1.0f;
    screen.m_Pointer.m_Alpha = 1.0f;
    screen.SetState(SCREEN_INTRO);
    screen.m_DemoPosition = 0;
    screen.m_DemoLevel = 0;
    screen.m_LevelView = 0;
    screen.m_EditorTest = 0;
    // Uses the level count of the set loaded earlier in Load. A set loaded later with a different
    // count needs a new shuffle.
    screen.ShufflePlayOrder(m_LevelSet.LoadedLevelCount());
}

// Brings the level, the backdrop and the play state to their first values once Load has succeeded.
// The world and difficulty are chosen before the level is reset, and the cell models are placed
// after it.
void cRGame::AfterLoad()
{
    m_Level.SetWorldNumber(8);
    m_Level.SetDifficulty(0);
    m_Level.ClearStarryPattern();
    m_Level.m_FirstLoad = 1;
    m_Level.m_CellVariant = 9;
    m_Level.Reset();
    m_Level.PlaceCellModels(0);
    m_Backdrop.Reset(0);
    m_PlayScreen.m_PlayState = 0;
    // There may be no player manager, in which case the count of the player's progress is left
    // out.
    if (gPlayerManager)
        gPlayerManager->GetCurrentPlayer()->CountProgress(0);
    m_Speech.Init();
    // The conversion runs in batch mode only. It loads the sets one after another and can write
    // them back to the disk.
    if (gMainLoop.m_Batch)
        ConvertLevelThumbnails();
    m_Scenery.ApplyUpgrades(false);
    // The mirrored views follow the reflections option.
    for (int view : {4, 5})
    {
        // The choice is made once here, so a later change of the option needs the same step again.
        // A SetView call for view 4 or 5 after this would overwrite the flag word and lose it.
        if (m_OptionCopy & ROPTION_REFLECTIONS)
            m_Views[view].m_Flags |= RVIEW_ACTIVE;
        else
            m_Views[view].m_Flags &= ~RVIEW_ACTIVE;
    }
}

// Covers all the built-in sets, with both ends included.
void cRGame::ConvertLevelThumbnails() { ConvertLevelThumbnails(0, RLEVELSET_BUILTIN_SETS - 1); }

// Loads each set in the range and converts the pictures of its levels. It works in the level's own
// file buffer and in the loaded set, so both are overwritten, and the last set that loaded is
// still in place at the end. A set that does not load and a level that does not decode are passed
// over.
void cRGame::ConvertLevelThumbnails(int first, int last)
{
    cRLevelFile& work = m_Level.m_File;
    for (int set = first; set <= last; set++)
    {
        if (!m_LevelSet.LoadSet(set, false))
            continue;
        const char* stem = m_LevelSet.GetFileStem(set);
        bool changed = false;
        for (int level = 0; level < m_LevelSet.LoadedLevelCount(); level++)
        {
            if (!work.DecodeFromSet(level))
                continue;
            RShellLog("%s\n", work.m_Name);
            bool converted = ConvertLevelPicture(work.m_PictureA, stem, level, 0);
            // The second picture is converted whatever the first one gave, because |= evaluates
            // its right side. With || a converted first picture would leave the second one out.
            converted |= ConvertLevelPicture(work.m_PictureB, stem, level, 1);
            if (converted)
                changed |= work.Encode();
        }
        // A set whose pictures were all converted before stays as it is on the disk.
        if (changed)
            m_LevelSet.SaveSet();
    }
}
