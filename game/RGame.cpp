/*
 * Builds the single game object, steps it once per tick, draws its views and frees it. The
 * constructor wires the parts together by address, so that each reaches the others without
 * searching for them. CreateGame publishes the object through global pointers and DeleteGame
 * withdraws them. Tick draws the overlay, effect and pointer, then runs the game's logic in a
 * catch-up loop, and returns non-zero when the program should end. Render goes through the views
 * in drawing order: meshes, depth-sorted sprites, the late meshes and last the 2D text. The depth
 * and late lists are static and shared by the views, so each view has to start them empty.
 */
#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "level/RLevelFile.h"
#include "shell/Config.h"
#include "shell/RShell.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// Assigned only once the constructor has returned. The hooks that test it for null therefore do
// nothing, or give 0, when called during construction.
cRGame* gGame = nullptr;

// The play screen opens the exit dialog in these modes by its own names.
static_assert(RPLAY_EXIT_LEAVE_LEVEL == REXIT_LEAVE_LEVEL && RPLAY_EXIT_SKIP_CUTSCENE == REXIT_SKIP_CUTSCENE);

// --- the music player's host -----------------------------------------------------------

int32_t* cRGameMusicHost::PlayerTrack()
{
    // Gives the address, not the number, so the caller can change the track. It belongs to whoever
    // is the current player at the call, so it should be fetched afresh and not kept.
    return gPlayerManager ? &gPlayerManager->GetCurrentPlayer()->m_MusicTrack : nullptr;
}

bool cRGameMusicHost::PlayerInUse()
{
    return gPlayerManager && gPlayerManager->GetCurrentPlayer()->m_InUse != 0;
}

float cRGameMusicHost::PlayerGameSpeed()
{
    return gPlayerManager ? gPlayerManager->GetCurrentPlayer()->m_GameSpeed : 0.0f;
}

uint8_t cRGameMusicHost::MusicOn() { return gConfig.m_MusicOn; }
float cRGameMusicHost::MusicVolume() { return gConfig.m_MusicVolume; }
bool cRGameMusicHost::PrintEnabled() { return gPrintEnabled != 0; }
bool cRGameMusicHost::WorldPaused() { return gGame && gGame->m_WorldPaused; }
bool cRGameMusicHost::EditorOptionsShown() { return gGame && gGame->m_Screen.GetState() == SCREEN_EDITOR_OPTIONS_RUN; }

// --- construction ----------------------------------------------------------------------

cRGame::cRGame()
    : m_ExitCode(0), m_TickCounter(0), m_TickAccumulator(0.0f), m_FirstPass(0), m_RenderHoldOff(0),
      m_TicksThisPass(0), m_Vfps(0), m_UpdateRate(0), m_RenderRate(0), m_PointerTrail{}, m_WorldPaused(0),
      m_ShowStats(0), m_CellSparkles(0), m_EditorTestPlay(0), m_EditorActive(0), m_OptionCopy(0), m_AutoPlay(0), m_AutoStart(0), m_OptionsReturnState(0), m_FinaleGold(0),
      m_Fog{},
      m_PlayWorld{.m_WorldPaused = m_WorldPaused,
                  .m_EditorTestPlay = m_EditorTestPlay,
                  .m_EditorActive = m_EditorActive,
                  .m_OptionCopy = m_OptionCopy,
                  .m_AutoPlay = m_AutoPlay,
                  .m_OptionsReturnState = m_OptionsReturnState,
                  .m_FinaleGold = m_FinaleGold,
                  .m_Fog = m_Fog,
                  .m_MousePoll = m_MousePoll,
                  .m_Screen = m_Screen,
                  .m_BodList = m_BodList,
                  .m_Views = m_Views,
                  .m_PlayerManager = m_PlayerManager,
                  .m_Overlay = m_Overlay,
                  .m_Dimmer = m_Dimmer,
                  .m_Effect = m_Effect,
                  .m_BorderManager = m_BorderManager,
                  .m_BorderHost = m_BorderHost,
                  .m_StarPopup = m_StarPopup,
                  .m_LevelSet = m_LevelSet,
                  .m_Level = m_Level,
                  .m_LevelHost = m_LevelHost,
                  .m_PlayScreen = m_PlayScreen,
                  .m_ScriptEngine = m_ScriptEngine,
                  .m_Scenery = m_Scenery,
                  .m_Earth = m_Earth,
                  .m_AmbientSprites = m_AmbientSprites,
                  .m_StoneBreaks = m_StoneBreaks,
                  .m_SquareMarkers = m_SquareMarkers,
                  .m_Moonscape = m_Moonscape,
                  .m_Speech = m_Speech,
                  .m_MusicBeat = m_MusicBeat,
                  .m_PowerStars = m_PowerStars,
                  .m_FixedTextures = m_FixedTextures,
                  .m_Backdrop = m_Backdrop,
                  .m_LevelOverlay = m_LevelOverlay,
                  .m_ExitDialog = {.m_Mode = m_ExitDialog.m_Mode, .m_ReturnState = m_ExitDialog.m_ReturnState},
                  .m_RestartScreen = m_RestartScreen}
{
    // From here on the parts are handed each other's addresses. They all point into this one
    // object, so it has to stay in the block it was built in and must not be copied or moved.
    m_PlayerManager.m_Links.m_LevelSet = &m_LevelSet;
    m_PlayerManager.m_Links.m_NextStepFlag = &m_PlayScreen.m_NextStep;
    m_PlayerManager.m_Links.m_TestPlayFlag = &m_EditorTestPlay;
    m_PlayerManager.m_Links.m_RequestBrightnessReload = [] { GDX.RequestBrightnessReload(); };
    // The start-up loader's Init preloads the playlist; until then the player only needs its host.
    m_MusicPlayer.m_Host = &m_MusicHost;
    m_MusicPlayer.m_Beat = &m_MusicBeat;
    m_PowerStars.m_Level = &m_Level;

    // Both mouse slots watch the same first-pass flag, which Tick raises and its loop lowers after
    // one pass.
    for (int slot = 0; slot < 2; slot++)
    {
        m_MousePoll[slot].m_State.m_Slot = slot;
        m_MousePoll[slot].m_FirstPass = &m_FirstPass;
        m_MousePoll[slot].Reset();
    }
    m_Hosts.m_Game = this;
    m_ThumbnailHost.m_Game = this;
    m_GameThumbnail.m_Game = this;
    m_DropIn.m_List = &m_BodList;
    m_DropIn.m_Anchor = &m_Level.m_Anchors[RANCHOR_WORLD];
    m_DropIn.m_Paused = &m_WorldPaused;
    // The hook is a lambda without a capture, so it reaches the game through gGame; a sound asked
    // for while that is null is dropped.
    m_DropIn.m_PlaySound = [](int effect) {
        if (gGame)
            gGame->m_LevelHost.PlaySound(effect);
    };
    m_Screen.SetHost(&m_Hosts);
    m_ScreenTable.Register(*this);
    m_Hosts.m_Links = {&m_Screen, &m_Overlay[0],     &m_Moonscape,  &m_LevelSet,
                           &m_Earth,  &m_BorderManager, &m_OptionCopy, &m_WorldPaused};
    m_Screen.m_Mouse = &m_MousePoll[0].m_State;
    m_BorderManager.SetHost(&m_Hosts);
    m_Level.m_Host = &m_Hosts;
    m_LevelSetHost.m_Game = this;
    m_Editor.m_Host = &m_Hosts;
    m_Editor.m_Level = &m_Level;
    m_Editor.m_ReturnState = SCREEN_MAIN_MENU;
    m_EditorOptions.m_Editor = &m_Editor;
    m_EditorOptions.m_ReturnState = SCREEN_LEVELSET_MANAGER;
    m_ScriptHost.m_Game = this;
    m_ScriptEngine.SetHost(&m_ScriptHost);
    m_LevelSet.m_Host = &m_LevelSetHost;
    m_Level.m_PathSet = &m_PathSet;
    m_Level.m_PlayScreen = &m_PlayScreen;
    m_Level.m_Overlay = &m_LevelOverlay;
    m_LevelOverlay.m_Level = &m_Level;
    m_PlayScreen.m_Level = &m_Level;
    m_PlayScreen.m_StoneBreaks = &m_StoneBreaks;
    m_PlayScreen.m_Game = &m_PlayWorld;
    m_PlayScreen.m_Screen = &m_Screen;

    // Zeroed first, so that an import not set below is null and not a stray address.
    cEffectImports effect = {};
    effect.ShowPointer = [](bool visible) {
        if (gGame)
            gGame->m_Screen.m_Pointer.Show(visible, true);
    };
    effect.MoonPictureStep = [] { return gGame ? (int)gGame->m_Moonscape.m_MoonPictureStep : 0; };
    m_Effect.SetImports(effect);

    m_ShopHomeTexture = nullptr;
    m_ScreenCount = 0;
    m_RestartQuestion = 0;
    m_GroundVertexList = m_GroundVertexRemap = m_GroundFaceList = nullptr;
    m_EditorPalette = nullptr;
    m_Backdrop.m_Level = &m_Level;
    m_ExitDialog.m_Game = this;
    m_PauseScreen.m_Game = &m_PlayWorld;
    m_RestartScreen.m_Game = &m_PlayWorld;
    m_TitleScene.m_Stage.m_Node.m_Level = &m_Level;
    m_TitleScene.m_Links = {&m_Screen, &m_BodList, &m_OptionCopy, &m_PlayScreen, &m_MainMenu, &m_BorderManager,
                            &m_MusicBeat,  &m_Views[6]};
    // Tick clears the exit code at its start and returns it at its end. A value written through
    // this pointer therefore counts only in the tick in which it is written.
    m_MainMenu.m_ExitCode = &m_ExitCode;
    m_MainMenu.m_Links = {&m_Screen,   &m_TitleScene, &m_TitleLogo,   &m_BorderManager, &m_LevelSet, &m_Effect,
                          &m_Scenery,  &m_MusicPlayer, &m_Overlay[0], &m_AutoPlay,      &m_Hosts};
    m_OptionsScreen.m_Links = {&m_Screen,     &m_TitleScene,  &m_BorderManager,       &m_Dimmer,
                               &m_WorldPaused, &gMainLoop.m_GameSpeedFlag, &m_OptionsReturnState, &m_OptionCopy,
                               m_Views,        &m_PlayScreen, &m_Speech,              &m_Earth,
                               &m_MusicPlayer, &m_MusicBeat,  &m_MainMenu};
    // These links must be complete before the bank and the intro copy them below; a link changed
    // later here would not reach the copies.
    m_Credits.m_Links = {&m_Screen, &m_TitleScene, &m_BorderManager, &m_Views[6], &m_TickCounter};
    m_Credits.m_Character = &m_PlayScreen.m_Character;
    m_Bank.m_Links = m_Credits.m_Links;
    m_Bank.m_Dimmer = &m_Dimmer;
    m_Bank.m_LevelSet = &m_LevelSet;
    m_Intro.m_Links = m_Credits.m_Links;
    m_Intro.m_PatternNode = &m_IntroPattern;
    m_Intro.m_MainMenu = &m_MainMenu;
    m_Intro.m_List = &m_BodList;
    m_Intro.m_PlayScreen = &m_PlayScreen;
    m_Intro.m_FadeOverlay = &m_Overlay[0];
    m_IntroPattern.m_Intro = &m_Intro;
    m_LogoScreen.m_Links = {&m_Screen, &m_TitleScene, &m_TitleLogo, &m_BorderManager, &gMainLoop.m_Developer};
    // The first two are the addresses of the menu's and the intro's border pointers, so the logo
    // follows borders that are created long after this line.
    m_TitleLogo.m_Links = {&m_MainMenu.m_LogoBorder, &m_Intro.m_LogoBorder, &m_BorderManager, &m_MusicBeat};
    m_LevelSetsScreen.m_Links = {&m_Screen, &m_BorderManager, &m_LevelSet, &m_TitleScene, &m_Dimmer, &m_AutoStart,
                                 &m_OptionsReturnState, &m_TickCounter, &m_ThumbnailHost};
    m_Moonscape.m_Links = {&m_BodList,       &m_Level.m_Anchors[RANCHOR_WORLD], &m_Level,          &m_LevelSet,
                           &m_LevelOverlay,  &m_Scenery,                        &m_Earth,          &m_AmbientSprites,
                           &m_Screen,        &m_Overlay[0],                     &m_Effect,         m_Views,
                           &m_BorderManager, &m_PlayerManager,                  &m_OptionCopy,     &m_Hosts};
    m_Scenery.m_Links = {&m_BodList, &m_Level,      &m_Earth,     &m_PlayScreen,
                         &m_LevelSet, &m_Screen.m_Camera, &m_MusicBeat, &m_Moonscape,
                         &m_AmbientSprites};
    m_Earth.m_Links = {&m_BodList,          &m_Level, &m_Scenery, &m_Screen.m_Camera, &m_Screen.m_State,
                       &m_PlayScreen.m_BoardTip.m_State};
}

// Takes the block with calloc and constructs the game in place. The object must therefore be ended
// by an explicit destructor call and free, as DeleteGame does, never by delete. When memory runs
// out it returns false and leaves the global pointers as they were.
bool CreateGame()
{
    void* block = calloc(1, sizeof(cRGame));
    if (!block)
    {
        RShellError("Not enough memory for the game (%u bytes)", (unsigned)sizeof(cRGame));
        return false;
    }
    RShellLog("Size of cRGame %i\n", (int)sizeof(cRGame));
    gGame = new (block) cRGame();
    gSceneHost = &gGame->m_Hosts;
    gPlayWorld = &gGame->m_PlayWorld;
    RShellLog("BodCount=%i  Memory=%i\n", BodCount, BodCount * (int)sizeof(cRBod));
    return true;
}

// Does nothing without a game, so a second call is harmless. The destructor runs while gGame still
// points at the object; the pointer is cleared only after the block is freed.
void DeleteGame()
{
    if (!gGame)
        return;
    // Cleared only when it points at this game's own level set; a pointer to another set is left
    // alone.
    if (gLevelSets == &gGame->m_LevelSet)
        gLevelSets = nullptr;
    gGame->~cRGame();
    free(gGame);
    gGame = nullptr;
    gSceneHost = nullptr;
    gPlayWorld = nullptr;
    // The stores start-up took for the whole run are forgotten with the game; the tracked
    // allocator's sweep (shutdown, or a test's) takes the blocks back. A later game in the
    // same process must not free them again once they belong to others.
    gLevelSet = nullptr;
    gLevelFileStore = nullptr;
    // The playlist ends at the entry whose tempo is 0, so an entry with that tempo in the middle
    // would hide those after it.
    for (int i = 0; gMusicPlaylist[i].m_Bpm != 0.0f; i++)
        gMusicPlaylist[i].m_Data = nullptr;
}

// --- the tick --------------------------------------------------------------------------

int cRGame::PointerSlot(uint32_t held)
{
    // The order of the tests is the priority: with left and right held together the left button's
    // picture is used, and the middle one shows only when neither of the others is down.
    if (held & RMOUSE_LEFT)
        return RGAME_POINTER_LEFT_SLOT;
    if (held & RMOUSE_RIGHT)
        return RGAME_POINTER_RIGHT_SLOT;
    if (held & RMOUSE_MIDDLE)
        return RGAME_POINTER_MIDDLE_SLOT;
    return RGAME_POINTER_SLOT;
}

// The key is read before the drawing test, so the display can be switched in a tick that draws
// nothing. The vertex lock count is zeroed after printing and so covers the time since the last
// printed line; while the display is off it keeps adding up.
void cRGame::DrawStatistics()
{
    if (!gMainLoop.m_Debug || m_TickCounter <= RGAME_STATS_AFTER_TICK)
        return;
    if (RShellGetKey(false) == RGAME_STATS_KEY)
        m_ShowStats = !m_ShowStats;
    if (!m_ShowStats || !gPrintEnabled)
        return;
    char line[192];
    snprintf(line, sizeof line, "Triangles:%i>VFPS:%i>AI(%i):%i>RENDER:%i>Vertex Lock %i",
             (int)gFrameStats.m_Primitives, (int)m_Vfps, (int)m_TicksThisPass, (int)m_UpdateRate, (int)m_RenderRate,
             (int)gFrameStats.m_VertexLocks);
    cRFont::Print(line, 0, 0.3f, 0.0f, 410.0f, nullptr, nullptr, nullptr, nullptr, false, RFONT_ALIGN_NONE, 0.0f,
                  RGAME_STATS_LAYER, cRColour(1.0f, 1.0f, 1.0f, 1.0f), false, false);
    gFrameStats.m_VertexLocks = 0;
}

void cRGame::DrawPointer()
{
    const cRPointer& pointer = m_Screen.m_Pointer;
    // With the system cursor over another window the desktop's arrow shows there: a pointer
    // of the game's own at the window's edge would be a second one.
    if (pointer.IsVisible() && pointer.m_Alpha != 0.0f && !m_Screen.m_Demo && gCursorInside)
    {
        // The colour is packed with alpha in the top byte, then red, green and blue. 0x80FF0000
        // gives full red at 128 / 255, about 0.5, times the pointer's own fade. Under motion blur
        // an alpha of 0.2 becomes 0.6, while exactly 0 stays 0.
        cRColour colour(((pointer.m_Colour >> 16) & 0xFF) / 255.0f, ((pointer.m_Colour >> 8) & 0xFF) / 255.0f,
                        (pointer.m_Colour & 0xFF) / 255.0f, (pointer.m_Colour >> 24) / 255.0f * pointer.m_Alpha);
        // Under motion blur a faint pointer would smear away; it is drawn at least half strong.
        if (gConfig.m_MotionBlur && colour.a != 0.0f)
            colour.a = (colour.a + 1.0f) * 0.5f;
        cRFont::QueueSprite(PointerSlot(m_MousePoll[0].m_State.m_Held), pointer.m_X - RGAME_POINTER_OFFSET,
                            pointer.m_Y - RGAME_POINTER_OFFSET, RGAME_POINTER_SIZE, RGAME_POINTER_SIZE,
                            RGAME_POINTER_LAYER, colour, 0.0f, 0.0f, 1.0f, 1.0f, RGAME_POINTER_BLEND, 0.0f, 0);
    }
    // Row 1 holds the newest position and row 0 the one before it. They move on only in ticks that
    // draw, so the pair spans two drawn ticks and not two ticks of logic.
    if (gPrintEnabled)
    {
        m_PointerTrail[0][0] = m_PointerTrail[1][0];
        m_PointerTrail[0][1] = m_PointerTrail[1][1];
        m_PointerTrail[1][0] = pointer.m_X;
        m_PointerTrail[1][1] = pointer.m_Y;
    }
}

int32_t cRGame::Tick()
{
    // A thumbnail capture needs every tick drawn.
    if (m_Thumbnail.IsRunning())
    {
        // Set before anything below runs, because the statistics, the pointer trail and the title
        // logo all test gPrintEnabled during this tick.
        gMainLoop.m_FrameDue = true;
        gMainLoop.m_StopCatchingUp = true;
        gPrintEnabled = 1;
    }
    DrawStatistics();

    m_TicksThisPass = 1;
    m_CellSparkles = 0;
    // The number is thrown away; the call is made for its own sake, once in every tick.
    RShellRandomFloat(1.0f);
    // Starting from 0, the first tick brings this to 1, which is not above 1, so the loop below is
    // skipped. The second brings it to 2: one pass runs and leaves 1, and so on in each later
    // tick.
    m_TickAccumulator += 1.0f;
    m_TickCounter++;
    m_ExitCode = 0;
    // The beat reads the music player before the player's own update, so it works from the state
    // the last tick left. Swapping the two calls would shift it by one update.
    m_MusicBeat.Update(m_MusicPlayer);
    m_MusicPlayer.Update();
    // Stays 1 through the whole first tick, since the loop that lowers it does not run then.
    m_FirstPass = 1;

    m_Overlay[0].Draw();
    m_Effect.Process();
    m_Effect.Draw();
    m_Screen.m_Pointer.Fade();
    DrawPointer();

    // None in the first tick after loading, one in every later tick.
    while (m_TickAccumulator > 1.0f)
    {
        m_Level.UpdateCameraSwing();
        m_TickAccumulator -= 1.0f;
        m_Speech.Process();
        m_Screen.m_Tint.Step();
        m_BodList.ProcessAll();
        m_Screen.Process();
        gSpriteManager.Process();
        m_FirstPass = 0;
        m_StarPopup.Process();
        m_Dimmer.Process();
    }

    // Called after the loop, so the logo takes its owner's alpha and the beat as this tick has
    // left them. The letterbox and the intro's veil come after it.
    m_TitleLogo.Process();
    m_Overlay[0].DrawLetterbox();
    m_Intro.DrawVeil();

    // Ends the program whatever exit code the screens have set, without going through the exit
    // dialog.
    if (RShellKeyDown(RGAME_KEY_ALT) && RShellKeyDown(RGAME_KEY_F4))
        return 1;
    return m_ExitCode;
}

// --- the render ------------------------------------------------------------------------

// One entry per sprite, so a layer list holding every sprite of the pool still fits.
static cRDepthEntry gDepthEntries[RSPRITE_MAX];
// Each bucket holds the index of its first entry in gDepthEntries, or -1 when empty; the entries
// are chained on through m_Next.
static int32_t gDepthBuckets[RGAME_DEPTH_BUCKETS];
// Late nodes of the view being drawn: DrawMeshes fills the list and DrawLate empties it.
static cRBod* gLateNodes[RGAME_LATE_NODES];
static int gLateCount;

// Gives each view from 1 up the bit of its own number, which DrawMeshes compares with the bits of
// the nodes. View 0 gets none, as Render draws no meshes for it. The flags are put right at every
// render, so a change made to these bits elsewhere does not last.
int cRGame::PrepareViews(cRView** order)
{
    m_Views[0].m_Flags |= RVIEW_2D;
    for (int k = 1; k < RGAME_VIEWS; k++)
        m_Views[k].m_Flags = (m_Views[k].m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(k);
    m_Views[3].m_Flags |= RVIEW_2D;
    m_Views[7].m_Flags |= RVIEW_2D;
    m_Views[1].m_Flags &= ~RVIEW_SPRITE_BATCH;
    return RViewDrawingOrder(m_Views, RGAME_VIEWS, order);
}

static void DrawPlaced(cRRenderPort& port, cRBod* node, const cRMatrix& matrix, float scale)
{
    port.DrawObject(node->m_Object, matrix, scale, node->m_TextureUOffset, node->m_TextureVOffset,
                    node->m_TextureUDivisor, node->m_TextureVDivisor, node->m_Colour, node->IsLatePass());
}

// The node's mesh with its own matrix and scale, or at its position; the mesh pass also
// draws the mirrored copy first.
static void DrawNode(cRRenderPort& port, cRBod* node, bool withMirror)
{
    if (!(node->m_Flags & RBOD_OWN_MATRIX))
    {
        // A node without its own matrix is only moved to its position: no turning, scale 1, and no
        // mirrored copy even if it carries the mirror flag.
        cRMatrix at;
        at.SetIdentity();
        at.m[12] = node->m_Position.x;
        at.m[13] = node->m_Position.y;
        at.m[14] = node->m_Position.z;
        DrawPlaced(port, node, at, 1.0f);
        return;
    }
    // The cast is unchecked and relies on the rule that RBOD_OWN_MATRIX is set only on nodes that
    // really are cRBodMatrix.
    cRBodMatrix* placed = static_cast<cRBodMatrix*>(node);
    if (withMirror && (node->m_Flags & RBOD_MIRROR))
    {
        // The reflection below the floor: the y parts flipped, a little lower, culled the
        // other way; the node keeps its own matrix bit for bit.
        cRObject* object = node->m_Object;
        // Flipping one axis reverses the winding of the triangles, so the copy needs the other
        // culling. The object's own bit is remembered because the object may already have it set.
        const uint32_t mark = object->m_Flags & ROBJECT_CULL_CW;
        cRMatrix mirrored = placed->m_Matrix;
        // Elements 1, 5, 9 and 13 are the y parts of the three axes and of the position. A node at
        // height 2 has its copy at -2.1.
        mirrored.m[1] = -mirrored.m[1];
        mirrored.m[5] = -mirrored.m[5];
        mirrored.m[9] = -mirrored.m[9];
        mirrored.m[13] = -mirrored.m[13] - 0.1f;
        object->m_Flags |= ROBJECT_CULL_CW;
        DrawPlaced(port, node, mirrored, placed->m_Scale);
        // Puts back the culling bit alone; other flags that changed during the draw keep their new
        // values.
        object->m_Flags = (object->m_Flags & ~ROBJECT_CULL_CW) | mark;
    }
    DrawPlaced(port, node, placed->m_Matrix, placed->m_Scale);
}

// Walks the body list once, so the order of the list is the order of drawing. Nodes flagged late
// are drawn here with the rest and also noted for DrawLate.
void cRGame::DrawMeshes(cRRenderPort& port, cRView* view, bool renderTexture)
{
    const uint32_t viewBits = view->m_Flags & RBOD_VIEW_MASK;
    bool full = false;
    for (cRBod* node = m_BodList.m_Head; node; node = node->m_Next)
    {
        if (!(node->m_Flags & viewBits))
            continue;
        // This test and the depth clearing below come before the visibility test, so a hidden node
        // or one without a mesh still works as a marker in the list.
        if ((node->m_Flags & RBOD_BLUR_SPLIT) && renderTexture)
        {
            // This node and those after it are drawn sharp over the blurred picture.
            port.ComposeRenderTexture();
            port.BeginView(view, false);
        }
        if (node->m_Flags & RBOD_CLEAR_DEPTH)
            port.ClearDepth();
        // Both bits are required, hence the comparison with the whole mask; testing for non-zero
        // would let through a node that has just one of them.
        const uint32_t wanted = RBOD_DRAWABLE | RBOD_ACTIVE;
        if ((node->m_Flags & wanted) != wanted || (node->m_Flags & RBOD_HIDDEN) || !node->m_Object)
            continue;
        if (node->m_Flags & RBOD_LATE)
        {
            if (gLateCount < RGAME_LATE_NODES)
                gLateNodes[gLateCount++] = node;
            else if (!full)
            {
                // Once per view: the rest are drawn without their late pass.
                RShellError("Run out of late nodes - Increase RGAME_LATE_NODES (%i)", RGAME_LATE_NODES);
                full = true;
            }
        }
        if (node->m_Flags & RBOD_TEXTURE_OVERRIDE)
        {
            // Only a placed node carries a texture of its own.
            cRBodMatrix* placed = dynamic_cast<cRBodMatrix*>(node);
            cRObject* object = node->m_Object;
            // A node that is not a cRBodMatrix gives null here and its override is ignored. The
            // other two tests make sure the mesh has a first group texture to replace.
            if (placed && object->m_GroupTextures && object->m_UploadGroupCapacity > 0)
                object->m_GroupTextures[0] = placed->m_Texture;
        }
        DrawNode(port, node, true);
    }
}

// Sorts one layer's sprites from far to near with a bucket per whole depth unit and an ordered
// chain inside each. Keys 7.9 and 7.2 both go to bucket 7, with 7.9 first. The buckets are then
// drawn from the highest down, so nearer sprites cover farther ones.
void cRGame::DrawSprites(cRRenderPort& port, cRView* view)
{
    const bool batch = (view->m_Flags & RVIEW_SPRITE_BATCH) != 0;
    if (batch)
        port.BeginSpriteBatch();
    else
        port.BeginSpritePass(view);

    for (int b = 0; b < RGAME_DEPTH_BUCKETS; b++)
        gDepthBuckets[b] = -1;
    int used = 0;
    const cRMatrix& camera = port.SpriteCamera();
    // The mask keeps the index inside the array of layers, which works only while RSPRITE_LAYERS
    // is a power of two.
    const int layer = view->m_SpriteLayer & (RSPRITE_LAYERS - 1);
    for (cRSprite* sprite = gSpriteManager.m_LayerHeads[layer]; sprite && used < RSPRITE_MAX;
         sprite = sprite->m_Next)
    {
        const uint32_t wanted = RSPRITE_IN_USE | RSPRITE_VISIBLE;
        if ((sprite->m_Flags & wanted) != wanted || (sprite->m_Flags & RSPRITE_WAITING))
            continue;
        // A copy, so the sprite's own position stays as it is. The parent's matrix is applied
        // first, to reach the world, and the camera's after it.
        cRVector at = sprite->m_Position;
        if ((sprite->m_Flags & RSPRITE_PARENT) && sprite->m_ParentMatrix)
            at.Transform(*sprite->m_ParentMatrix);
        at.Transform(camera);
        float key = RGAME_DEPTH_SCALE * at.z + sprite->m_DepthOffset;
        int bucket;
        if (sprite->m_Flags & RSPRITE_FARTHEST)
        {
            // Takes the last bucket whatever its distance, so such a sprite is drawn even when it
            // lies behind the camera.
            key = (float)(RGAME_DEPTH_BUCKETS - 1);
            bucket = RGAME_DEPTH_BUCKETS - 1;
        }
        else
        {
            // Skips what lies behind the camera. Written as a negated test, it also drops a key
            // that is not a number, which key < 0 would let through.
            if (!(key >= 0.0f))
                continue;
            // The range is checked before the conversion, as turning a float too large for an int
            // into one is undefined. Sprites beyond the range share the last bucket and are still
            // ordered there by their full key.
            bucket = key >= (float)RGAME_DEPTH_BUCKETS ? RGAME_DEPTH_BUCKETS - 1 : (int)key;
        }
        sprite->m_DepthBucket = bucket;
        sprite->m_DepthKey = key;
        cRDepthEntry& entry = gDepthEntries[used];
        entry.m_Sprite = sprite;
        entry.m_Key = key;
        // The signs change only for drawing; the key above was taken from the unchanged z.
        entry.m_At = {-at.x, at.y, -at.z};
        // Falling key order; a new entry goes before existing entries of equal key.
        int32_t* link = &gDepthBuckets[bucket];
        // The link points either at the bucket's head or at an entry's m_Next, so inserting at the
        // front, in the middle or at the end is the same two assignments.
        while (*link >= 0 && gDepthEntries[*link].m_Key > key)
            link = &gDepthEntries[*link].m_Next;
        entry.m_Next = *link;
        *link = used;
        used++;
    }

    for (int b = RGAME_DEPTH_BUCKETS - 1; b >= 0; b--)
    {
        for (int32_t e = gDepthBuckets[b]; e >= 0; e = gDepthEntries[e].m_Next)
        {
            cRSprite* sprite = gDepthEntries[e].m_Sprite;
            const cRVector& at = gDepthEntries[e].m_At;
            if (batch)
                port.BatchSprite(at, sprite);
            else
                port.DrawSprite(at, sprite);
        }
        gDepthBuckets[b] = -1;
    }

    if (batch)
        port.FlushSpriteBatch();
    else
        port.EndSpritePass();
}

// Goes through the noted nodes backwards, so the last in the body list is drawn first. The
// mirrored copies belong to the mesh pass and are not repeated here.
void cRGame::DrawLate(cRRenderPort& port, cRView* view)
{
    if (gLateCount == 0)
        return;
    port.BeginView(view, true);
    for (int i = gLateCount - 1; i >= 0; i--)
        DrawNode(port, gLateNodes[i], false);
    gLateCount = 0;
}

// Draws one frame and tells whether it did. A hold-off of 2 makes two calls return false without
// touching the port, and the third draws.
bool cRGame::Render(cRRenderPort& port)
{
    if (m_RenderHoldOff > 0)
    {
        m_RenderHoldOff--;
        return false;
    }
    port.ClearFrame();
    cRView* order[RGAME_VIEWS];
    const int count = PrepareViews(order);

    // Asked once per frame, so that beginning the render texture, the split in DrawMeshes and the
    // composing at the end all follow the same answer.
    const bool renderTexture = port.RenderTextureWanted();
    if (renderTexture)
        port.BeginRenderTexture();
    else
        port.DropRenderTexture();

    for (int i = 0; i < count; i++)
    {
        cRView* view = order[i];
        // View 0 is the screen's own 2D pass; a view without a camera has nothing to look from.
        if (view != &m_Views[0] && view->m_Camera)
        {
            port.BeginView(view, false);
            // The list belongs to one view; entries left from another would be drawn with the
            // wrong camera.
            gLateCount = 0;
            if (!(view->m_Flags & RVIEW_NO_MESHES))
                DrawMeshes(port, view, renderTexture);
            if (!(view->m_Flags & RVIEW_NO_SPRITES))
                DrawSprites(port, view);
            if (!(view->m_Flags & RVIEW_NO_MESHES))
                DrawLate(port, view);
        }
        // Outside the camera test, so view 0 and views without a camera still get their text, and
        // after the sprites, so the text lies on top of the view's own picture.
        if (view->m_Flags & RVIEW_2D)
        {
            port.Begin2D();
            port.FlushPrint(view->m_Flags);
            port.End2D();
        }
    }

    if (renderTexture)
        port.ComposeRenderTexture();
    // The start-up loader gives view 0 its camera; before that there is no view to reopen.
    if (m_Views[0].m_Camera)
        port.BeginView(&m_Views[0], false);
    return true;
}
