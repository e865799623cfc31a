#include "game/RGame.h"

#include "game/Config.h"
#include "game/RMainLoop.h"
#include "gdx/RSprite.h"
#include "shell/RShell.h"

#include <cstdlib>
#include <new>

cRGame* gGame = nullptr;

// --- the music player's host -----------------------------------------------------------

int32_t* cRGameMusicHost::PlayerTrack()
{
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
// The editor options screen comes with the editor.
bool cRGameMusicHost::EditorOptionsShown() { return false; }

// --- construction ----------------------------------------------------------------------

cRGame::cRGame()
    : m_ExitCode(0), m_TickCounter(0), m_TickAccumulator(0.0f), m_FirstPass(0), m_RenderHoldOff(0),
      m_TicksThisPass(0), m_Vfps(0), m_UpdateRate(0), m_RenderRate(0), m_PointerTrail{}, m_WorldPaused(0)
{
    m_PlayerManager.m_Links.m_LevelSet = &m_LevelSet;
    // The start-up loader's Init preloads the playlist; until then the player only needs its host.
    m_MusicPlayer.m_Host = &m_MusicHost;
    m_MusicPlayer.m_Beat = &m_MusicBeat;
}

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
    RShellLog("BodCount=%i  Memory=%i\n", BodCount, BodCount * (int)sizeof(cRBod));
    return true;
}

void DeleteGame()
{
    if (!gGame)
        return;
    gGame->~cRGame();
    free(gGame);
    gGame = nullptr;
}

// --- the tick --------------------------------------------------------------------------

int32_t cRGame::Tick()
{
    m_TicksThisPass = 1;
    RShellRandomFloat(1.0f);
    m_TickAccumulator += 1.0f;
    m_TickCounter++;
    m_ExitCode = 0;
    m_MusicBeat.Update(m_MusicPlayer);
    m_MusicPlayer.Update();
    m_FirstPass = 1;

    while (m_TickAccumulator > 1.0f)
    {
        m_TickAccumulator -= 1.0f;
        m_BodList.ProcessAll();
        gSpriteManager.Process();
        m_FirstPass = 0;
    }

    if (RShellKeyDown(RGAME_KEY_ALT) && RShellKeyDown(RGAME_KEY_F4))
        return 1;
    return m_ExitCode;
}

// --- the render ------------------------------------------------------------------------

static cRDepthEntry gDepthEntries[RSPRITE_MAX];
static int32_t gDepthBuckets[RGAME_DEPTH_BUCKETS];
static cRBod* gLateNodes[RGAME_LATE_NODES];
static int gLateCount;

void cRGame::PrepareViews(int* order, int* count)
{
    m_Views[0].m_Flags |= RVIEW_2D;
    for (int k = 1; k < RGAME_VIEWS; k++)
        m_Views[k].m_Flags = (m_Views[k].m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(k);
    m_Views[3].m_Flags |= RVIEW_2D;
    m_Views[7].m_Flags |= RVIEW_2D;
    m_Views[1].m_Flags &= ~RVIEW_SPRITE_BATCH;

    // Highest priority first; equal priorities keep the lower view number first.
    *count = 0;
    for (int k = 0; k < RGAME_VIEWS; k++)
    {
        if (!(m_Views[k].m_Flags & RVIEW_ACTIVE))
            continue;
        int i = *count;
        while (i > 0 && m_Views[order[i - 1]].m_Priority < m_Views[k].m_Priority)
        {
            order[i] = order[i - 1];
            i--;
        }
        order[i] = k;
        (*count)++;
    }
}

static void DrawNode(cRRenderPort& port, cRBod* node, bool withMirror)
{
    if (node->m_Flags & RBOD_OWN_MATRIX)
    {
        cRBodMatrix* placed = static_cast<cRBodMatrix*>(node);
        if (withMirror && (node->m_Flags & RBOD_MIRROR))
        {
            cRMatrix kept = placed->m_Matrix;
            placed->m_Matrix.m[1] = -placed->m_Matrix.m[1];
            placed->m_Matrix.m[5] = -placed->m_Matrix.m[5];
            placed->m_Matrix.m[9] = -placed->m_Matrix.m[9];
            placed->m_Matrix.m[13] = -placed->m_Matrix.m[13] - 0.1f;
            port.DrawObject(node, placed->m_Matrix, placed->m_Scale, true);
            placed->m_Matrix = kept;
        }
        port.DrawObject(node, placed->m_Matrix, placed->m_Scale, false);
        return;
    }
    cRMatrix at;
    at.SetIdentity();
    at.m[12] = node->m_Position.x;
    at.m[13] = node->m_Position.y;
    at.m[14] = node->m_Position.z;
    port.DrawObject(node, at, 1.0f, false);
}

void cRGame::DrawMeshes(cRRenderPort& port, cRView* view, uint32_t viewBits)
{
    for (cRBod* node = m_BodList.m_Head; node; node = node->m_Next)
    {
        bool shares = (node->m_Flags & viewBits) != 0;
        if (!shares)
            continue;
        if ((node->m_Flags & RBOD_BLUR_SPLIT) && port.RenderTextureWanted())
        {
            port.ComposeRenderTexture();
            port.BeginView(view, false);
        }
        if (node->m_Flags & RBOD_CLEAR_DEPTH)
            port.ClearDepth();
        const uint32_t wanted = RBOD_DRAWABLE | RBOD_ACTIVE;
        if ((node->m_Flags & wanted) != wanted || (node->m_Flags & RBOD_HIDDEN))
            continue;
        if ((node->m_Flags & RBOD_LATE) && gLateCount < RGAME_LATE_NODES)
            gLateNodes[gLateCount++] = node;
        DrawNode(port, node, true);
    }
}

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
    int layer = view->m_SpriteLayer & (RSPRITE_LAYERS - 1);
    for (cRSprite* sprite = gSpriteManager.m_LayerHeads[layer]; sprite && used < RSPRITE_MAX;
         sprite = sprite->m_Next)
    {
        const uint32_t wanted = RSPRITE_IN_USE | RSPRITE_VISIBLE;
        if ((sprite->m_Flags & wanted) != wanted || (sprite->m_Flags & RSPRITE_WAITING))
            continue;
        cRVector at = sprite->m_Position;
        if ((sprite->m_Flags & RSPRITE_PARENT) && sprite->m_ParentMatrix)
            at.Transform(*sprite->m_ParentMatrix);
        at.Transform(camera);
        float key = RGAME_DEPTH_SCALE * at.z + sprite->m_DepthOffset;
        int bucket;
        if (sprite->m_Flags & RSPRITE_FARTHEST)
        {
            key = 511.0f;
            bucket = 511;
        }
        else
        {
            if (!(key >= 0.0f))
                continue;
            bucket = key >= (float)RGAME_DEPTH_BUCKETS ? RGAME_DEPTH_BUCKETS - 1 : (int)key;
        }
        sprite->m_DepthBucket = bucket;
        sprite->m_DepthKey = key;
        cRDepthEntry& entry = gDepthEntries[used];
        entry.m_Sprite = sprite;
        entry.m_Key = key;
        entry.m_At = {-at.x, at.y, -at.z};
        // Falling key order; a new entry goes before existing entries of equal key.
        int32_t* link = &gDepthBuckets[bucket];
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

void cRGame::DrawLate(cRRenderPort& port, cRView* view)
{
    if (gLateCount == 0)
        return;
    port.BeginView(view, true);
    for (int i = gLateCount - 1; i >= 0; i--)
        DrawNode(port, gLateNodes[i], false);
    gLateCount = 0;
}

bool cRGame::Render(cRRenderPort& port)
{
    if (m_RenderHoldOff > 0)
    {
        m_RenderHoldOff--;
        return false;
    }
    port.ClearFrame();
    int order[RGAME_VIEWS];
    int count = 0;
    PrepareViews(order, &count);

    const bool renderTexture = port.RenderTextureWanted();
    if (renderTexture)
        port.BeginRenderTexture();
    else
        port.DropRenderTexture();

    for (int i = 0; i < count; i++)
    {
        const int k = order[i];
        cRView* view = &m_Views[k];
        if (k != 0)
        {
            port.BeginView(view, false);
            gLateCount = 0;
            if (!(view->m_Flags & RVIEW_NO_MESHES))
                DrawMeshes(port, view, view->m_Flags & RBOD_VIEW_MASK);
            if (!(view->m_Flags & RVIEW_NO_SPRITES))
                DrawSprites(port, view);
            if (!(view->m_Flags & RVIEW_NO_MESHES))
                DrawLate(port, view);
            gLateCount = 0;
        }
        if (view->m_Flags & RVIEW_2D)
        {
            port.Begin2D();
            port.FlushPrint(view->m_Flags);
            port.End2D();
        }
    }

    if (renderTexture)
        port.ComposeOverBackBuffer();
    port.BeginView(&m_Views[0], false);
    return true;
}
