/*
 * Renders one level of a set file without play and saves the frame as a picture. RunView brings up
 * the shell, window and game, looks the level up, has BuildViewedLevel make its geometry and
 * StartLooks run some ticks, then hides every node IsLevelNode rejects and draws once. All steps
 * share the global gGame and GDX, so the callbacks from ViewImports must be installed before the
 * window is created. Failures after start-up fall through to the common teardown at the end.
 */
#include "LevelView.h"
#include "gdx/GPictures.h"

#include "LevelSetTool.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "game/RRecordedRun.h"
#include "game/RRenderPort.h"
#include "gdx/G0.h"
#include "gdx/RLoadingScreen.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RShell.h"
#include "shell/RSound.h"
#include "shell/RUnpack.h"

#include <cstdio>
#include <cstdint>

#define RLEVELVIEW_TICKS 30   // ticks run before the frame

namespace
{
    // Each step reads gGame at the moment it is called, so CreateGame must have succeeded before
    // LoadGameObject gets this object.
    class cRViewLoadSteps : public cRGameLoadSteps
    {
    public:
        bool Load() override { return gGame->Load(); }
        void LoadAllTextures() override { GDX.LoadAllTextures(); }
        void AfterLoad() override { gGame->AfterLoad(); }
    };

    void ViewImports()
    {
        cGDXImports imports = {};
        imports.FatalStartError = [] { FatalStartError(); };
        imports.MeasureDesktop = ProgramMeasureDesktop;
        imports.InitInput = ProgramInitInput;
        imports.ReleaseInput = ProgramReleaseInput;
        imports.OnePass = [] { return true; };
        imports.LoadingScreenShown = [] { return gLoadingScreen.m_Active != 0; };
        imports.RenderGame = RenderGameThroughGdx;
        imports.RepaintLoadingScreen = [] { gLoadingScreen.Repaint(); };
        // The callbacks are installed before CreateGame runs, so the fog ones test gGame first;
        // without a game, SceneFog leaves the caller's struct untouched.
        imports.FogOn = [] { return gGame && gGame->m_Fog.m_On != 0; };
        imports.SceneFog = [](cGDXFog* fog) {
            if (gGame)
                *fog = gGame->m_Fog;
        };
        GDX.SetImports(imports);
    }

    // The node belongs to the level: its squares, curbs, anchors, world meshes, outline
    // and skirt.
    bool IsLevelNode(const cRGame& game, const cRBod* node)
    {
        // Parts stored by value inside cRLevel are recognised by address alone: with start 1000
        // and a size of 500, a node at 1499 belongs and one at 1500 does not. The overlay and its
        // ground lie outside that range, so they are compared by name.
        const uintptr_t at = (uintptr_t)node, start = (uintptr_t)&game.m_Level;
        return (at >= start && at < start + sizeof(cRLevel)) || node == &game.m_LevelOverlay ||
               node == &game.m_LevelOverlay.m_Ground;
    }

    // The level as the play screen's level start builds it, with the per-square parts
    // merged, and the curbs, the outline and the skirt shown at once, as the editor shows
    // them.
    void BuildViewedLevel(cRGame& game)
    {
        cRLevel& level = game.m_Level;
        level.LinkCellNodes();
        level.LoadLevel();
        level.PlaceCellModels(0);
        level.PaintOccupancyMask(level.m_OutlineNode.m_Object);
        level.BuildConnectivity();
        level.BuildCurbs();
        level.HideEmptyCellParts();
        level.ConstructWorld(0);
        cRLevelOverlay& skirt = game.m_LevelOverlay;
        skirt.Link();
        level.BuildSkirt();
        // The skirt's alpha is zero while ConstructWorld(1) runs and is raised to full only
        // afterwards.
        skirt.SetAlpha(0.0f);
        level.ConstructWorld(1);
        cROutlineNode& outline = level.m_OutlineNode;
        outline.m_State = ROUTLINE_SHOWN;
        // Value and target are set equal, so the outline stands at its end value with no
        // difference left to fade.
        outline.m_Value = outline.m_Target = outline.m_Colour.a = 1.0f;
        outline.m_Flags &= ~RBOD_HIDDEN;
        skirt.m_Flags &= ~RBOD_HIDDEN;
        skirt.SetAlpha(1.0f);
        for (int n = 0; n < level.m_CurbCount; n++)
        {
            cRCurb& curb = level.m_Curbs[n];
            curb.m_State = RCURB_SHOWN;
            curb.m_Scale = 1.0f;
            curb.m_Flags |= RBOD_ACTIVE;
        }
    }
}

bool SaveToolFrame(const char* path)
{
    return SaveRenderedFrame(path);
}

namespace
{
    // Every Glimmet at rest with its glow started, as the level start leaves them, and the walk and the
    // sprite pool run for a while so that the Glimmets settle into their looks.
    void StartLooks(cRGame& game)
    {
        cRLevel& level = game.m_Level;
        game.m_PlayScreen.ResetGlimmets();
        for (int x = 0; x < level.m_Width; x++)
            for (int y = 0; y < level.m_Depth; y++)
                if (cRSquare& square = *level.Square(x, y); square.m_Glimmet)
                    square.m_Ball.m_Glow.Start(square.m_Glimmet);
        // Both counters advance by 30 in total, one step per pass, with the node list processed
        // before the sprites each time.
        for (int tick = 0; tick < RLEVELVIEW_TICKS; tick++)
        {
            game.m_TickCounter++;
            game.m_BodList.ProcessAll();
            game.m_PlayScreen.m_ProcessCounter++;
            gSpriteManager.Process();
        }
    }

    int LiveSprites()
    {
        // Follows the linked list of each layer from its head; an empty layer has a null head and
        // adds nothing.
        int count = 0;
        for (cRSprite* head : gSpriteManager.m_LayerHeads)
            for (cRSprite* sprite = head; sprite; sprite = sprite->m_Next)
                count++;
        return count;
    }
}

// Reads arguments[0] to arguments[2] without checking the size, so the caller must pass at least
// three.
int RunView(const std::vector<std::string>& arguments)
{
    RShellOpenDebugWindow(40, 40, 0, 0, "DebugLog.txt");
    if (!WinInit())
        return 1;
    if (const char* failure = UnpackArchive())
    {
        fprintf(stderr, "%s\n", failure);
        return 1;
    }
    RShellInitMaths();
    RShellInit();
    LoadConfig();
    // Set after LoadConfig so that these values win over loaded ones, and before FindDisplayModes
    // receives the config.
    gConfig.m_FullScreen = 0;
    gConfig.m_MotionBlur = 0;
    gConfig.m_RenderTexture = 0;
    FindDisplayModes(&gConfig);
    CreateSoundWindow();
    ViewImports();
    // Stays 1 until the picture has been saved, so any failure on the way is reported by the exit
    // value.
    int status = 1;
    if (GDX.CreateDXWindow(RLOOP_TITLE))
    {
        RShellSetLoadPump([] { gLoadingScreen.Pump(); });
        gLoadingScreen.Init();
        if (CreateGame())
        {
            RShellSetTickCounter(&gGame->m_TickCounter);
            cRViewLoadSteps steps;
            const bool loaded = LoadGameObject(steps);
            gLoadingScreen.Release();
            cRGame& game = *gGame;
            // Stays -1 when the game or the set fails to load, because the level is then never
            // looked up.
            int index = -1;
            if (loaded && LoadSetFromPath(game.m_LevelSet, arguments[0], false))
                index = FindSetLevel(game.m_LevelSet, arguments[1]);
            if (index >= 0)
            {
                game.m_Level.m_CurrentLevel = index;
                BuildViewedLevel(game);
                StartLooks(game);
                // The level alone: every other node is left out of the frame.
                for (cRBod* node = game.m_BodList.m_Head; node; node = node->m_Next)
                    if (!IsLevelNode(game, node))
                        node->m_Flags |= RBOD_HIDDEN;
                game.m_RenderHoldOff = 0;
                GDX.RenderFrame();
                if (SaveToolFrame(arguments[2].c_str()))
                {
                    const cRCellModels& cells = game.m_Level.m_CellModels;
                    printf("world A faces %d\n", cells.m_WorldNodes[RLEVEL_WORLD_A].m_Object->m_FaceCount);
                    printf("world B faces %d\n", cells.m_WorldNodes[RLEVEL_WORLD_B].m_Object->m_FaceCount);
                    printf("curbs %d\n", game.m_Level.m_CurbCount);
                    printf("skirt faces %d\n", game.m_LevelOverlay.m_Object->m_FaceCount);
                    printf("sprites %d\n", LiveSprites());
                    status = 0;
                }
            }
            // The counter lives inside the game, so the shell must let go of it before DeleteGame
            // below.
            RShellSetTickCounter(nullptr);
        }
        gSound.Stop();
        DestroySoundWindow();
        GDX.ReleaseAllTextures();
        RShellUnInit();
        GDX.KillDXWindow();
        if (GDX.m_Window)
        {
            WinDestroyWindow(GDX.m_Window);
            GDX.m_Window = nullptr;
        }
    }
    RestoreDisplayMode();
    WinUnInit();
    // Also reached when the window or the game could not be created.
    DeleteGame();
    RShellOpenDebugWindow(40, 40, 0, 0, nullptr);
    return status;
}
