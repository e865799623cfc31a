#include "gdx/RLoadingScreen.h"

#include "gdx/G0.h"
#include "gdx/GPictures.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMathsTables.h"
#include "shell/RMemory.h"
#include "shell/RPictureFilters.h"
#include "shell/RPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

cRLoadingScreen gLoadingScreen;

namespace
{
    const uint32_t WHITE = 0xFFFFFFFF;

    // The petal shape: the distance is squeezed most where sin(8 × angle) is 1, so the
    // reveal closes in from the edges in eight twisted petals.
    float PetalDistance(float x, float y, float angle)
    {
        float wave = (Rsin(RLOADING_PETALS * angle) + 1.0f) * 0.5f;
        float s = 1.0f - 0.8f * wave * wave;
        return (s * x) * (s * x) + (s * y) * (s * y);
    }

    // Larger distances first; equal ones by pixel, so the order is the same on every run.
    // A type of its own rather than a function pointer, so the sort inlines it.
    struct cRevealsEarlier
    {
        bool operator()(const cRRevealPoint& a, const cRRevealPoint& b) const
        {
            if (a.m_Distance != b.m_Distance)
                return a.m_Distance > b.m_Distance;
            return a.m_Index < b.m_Index;
        }
    };

    // The reveal order's sort key: distances are never negative, so their bits order as
    // they do, and turned over the larger come first.
    uint32_t RevealKey(const cRRevealPoint& point)
    {
        uint32_t bits;
        memcpy(&bits, &point.m_Distance, sizeof bits);
        return ~bits;
    }

    // Sorts the points by the key a byte at a time, lowest byte first. Each pass keeps the
    // order of equal bytes, so equal distances stay in the pixel order they were built in:
    // the order cRevealsEarlier gives, in four passes over the table instead of a
    // comparison sort's twenty. False, with the points unsorted, when there is no memory
    // for the passes.
    bool SortByKey(cRRevealPoint* points, int count)
    {
        cRRevealPoint* other = static_cast<cRRevealPoint*>(malloc(sizeof(cRRevealPoint) * size_t(count)));
        if (!other)
            return false;
        uint32_t counts[4][256] = {};
        for (int i = 0; i < count; i++)
        {
            uint32_t key = RevealKey(points[i]);
            for (int b = 0; b < 4; b++)
                counts[b][(key >> (8 * b)) & 0xFF]++;
        }
        cRRevealPoint* from = points;
        cRRevealPoint* to = other;
        for (int b = 0; b < 4; b++)
        {
            uint32_t start = 0;
            for (uint32_t& c : counts[b])
            {
                uint32_t n = c;
                c = start;
                start += n;
            }
            for (int i = 0; i < count; i++)
                to[counts[b][(RevealKey(from[i]) >> (8 * b)) & 0xFF]++] = from[i];
            std::swap(from, to);
        }
        // An even number of passes ends where it began.
        free(other);
        return true;
    }

    void PutVertex(cGDXVertex* v, float x, float y, float u, float tv)
    {
        *v = {x, y, 0.0f, WHITE, u, tv};
    }

    // Two triangles covering (x0, y0) to (x1, y1) with the picture's (u0, v0) to (u1, v1).
    void PutRectangle(cGDXVertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
    {
        PutVertex(v + 0, x0, y0, u0, v0);
        PutVertex(v + 1, x1, y0, u1, v0);
        PutVertex(v + 2, x1, y1, u1, v1);
        PutVertex(v + 3, x1, y1, u1, v1);
        PutVertex(v + 4, x0, y1, u0, v1);
        PutVertex(v + 5, x0, y0, u0, v0);
    }
}

void cRLoadingScreen::BuildRevealTable()
{
    for (int i = 0; i < RLOADING_POINTS; i++)
    {
        float x = static_cast<float>(i % RLOADING_WIDTH - RLOADING_WIDTH / 2);
        float y = static_cast<float>(i / RLOADING_WIDTH - RLOADING_HEIGHT / 2) * 1.3333334f;
        // Half a turn of twist for every 640 units of radius.
        float a = std::sqrt(x * x + y * y) * 0.0015625f * static_cast<float>(M_PI);
        float tx = Rsin(a) * x + Rcos(a) * y;
        float ty = Rcos(a) * x - Rsin(a) * y;
        float angle = Ratan2(tx, ty);
        m_Reveal[i] = {i, tx, ty, angle, PetalDistance(tx, ty, angle)};
    }
    if (!SortByKey(m_Reveal, RLOADING_POINTS))
        std::sort(m_Reveal, m_Reveal + RLOADING_POINTS, cRevealsEarlier());
}

void cRLoadingScreen::Init()
{
    BuildRevealTable();
    m_ExpectedLoads = RLOADING_EXPECTED_LOADS;
    m_PointCount = RLOADING_POINTS;
    m_Petals = RLOADING_PETALS;
    m_Colour = m_Grey = nullptr;
    m_Write = nullptr;
    m_Pending = 0;
    cD3DDevice* device = GDX.m_Device;

    uint32_t length = 0;
    void* picture = RShellLoadFileAlloc(RLOADING_PICTURE, &length);
    if (picture)
    {
        void* grey = RShellAlloc(length, "Loading Screen Grey");
        memcpy(grey, picture, length);
        RShellLog("1");
        if (RShellCheckTga(grey, length, RLOADING_PICTURE))
            RShellSaturateImage(static_cast<cRTga*>(grey), 0.0f);
        RShellLog("2");
        if (DX_FAILED(DXCreateTextureFromFileInMemoryEx(device, picture, length, 1, 0, DXFMT_A8R8G8B8,
                                                        DXPOOL_MANAGED, RLOADING_COLOUR_KEY, nullptr, &m_Colour)))
            m_Colour = nullptr;
        if (DX_FAILED(DXCreateTextureFromFileInMemoryEx(device, grey, length, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED,
                                                        RLOADING_COLOUR_KEY, nullptr, &m_Grey)))
            m_Grey = nullptr;
        RShellFree(grey);
        RShellFree(picture);
    }
    if (!m_Grey)
    {
        RShellError("Failed to Create DirectX Texture Sprites/Loading.tga");
        if (m_Colour)
            m_Colour->Release();
        if (DX_FAILED(DXCreateTextureFromFile(device, GDX_DEBUG_TEXTURE, &m_Colour)))
            m_Colour = nullptr;
    }

    // The loading screen binds its own two textures: the renderer's entry cache is forgotten.
    GDX.m_CurrentTexture = nullptr;
    device->SetTexture(0, m_Colour);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    GDX.SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
    GDX.SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
    GDX.SetTextureStageState(0, DXTSS_COLORARG1, DXTA_TEXTURE);
    GDX.SetTextureStageState(0, DXTSS_COLORARG2, DXTA_DIFFUSE);
    GDX.SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
    GDX.SetTextureStageState(0, DXTSS_ALPHAARG1, DXTA_TEXTURE);
    GDX.SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
    m_Vertices = GDX.m_VertexBuffers.Acquire(RLOADING_VERTICES, GDX_VERTEX_FORMAT, false);
    GDX.Begin2D();

    m_Active = 1;
    m_SignalledQuit = 0;
    m_LoadCount = 0;
    int64_t now = static_cast<int64_t>(time(nullptr));
    for (int b = 0; b < 2; b++)
    {
        device->Clear(DXCLEAR_TARGET, RLOADING_CLEAR_COLOUR, 1.0f, 0);
        device->Present();
        m_Drawn[b] = 0;
        m_LastRedraw[b] = now;
    }
    memset(m_Fresh, 0, sizeof m_Fresh);
    m_NextBuffer = 0;
}

int cRLoadingScreen::Target() const
{
    int expected = m_ExpectedLoads ? m_ExpectedLoads : 1;
    float share = static_cast<float>(m_LoadCount) / static_cast<float>(expected) * RLOADING_POINTS;
    if (!(share > 0.0f))
        return 0;
    if (share >= RLOADING_POINTS)
        return RLOADING_POINTS;
    return static_cast<int>(share);
}

void cRLoadingScreen::Pump()
{
    if (!m_Active)
        return;
    RShellUpdateMouse(GDX.m_Window);
    // Quitting is not possible half-way through loading: the window's quit is dropped, and
    // a signal's ends the game once the load is done.
    cWinMessage message;
    while (WinPeekMessage(&message))
    {
        if (message.m_Type != WINMSG_QUIT)
            WinDispatchMessage(message);
        else if (message.m_Value == WINQUIT_SIGNAL)
            m_SignalledQuit = 1;
    }

    m_LoadCount++;
    // Counting needs nothing more; drawing needs what Init made.
    if (!m_Vertices)
        return;
    int target = Target();
    int b = m_NextBuffer;
    int step = GDX.m_FullScreen ? RLOADING_STEP_FULL_SCREEN : RLOADING_STEP_WINDOWED;
    int64_t now = static_cast<int64_t>(time(nullptr));
    if (target - m_Drawn[b] > step || now - m_LastRedraw[b] >= 1)
        Redraw(b, target, now);
}

void cRLoadingScreen::Redraw(int b, int target, int64_t now)
{
    cD3DDevice* device = GDX.m_Device;
    m_LastRedraw[b] = now;
    device->BeginScene();
    device->SetTexture(0, m_Colour);
    GDX.SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
    cRColour white;
    white.SetWhite();
    GDX.SetTint(white, false);

    bool drew = false;
    if (target - m_Drawn[b] > 0)
    {
        void* data = nullptr;
        m_Vertices->Lock(&data);
        m_Write = static_cast<cGDXVertex*>(data);
        m_Pending = 0;
        // The new points are drawn as runs of neighbours in a row, one rectangle each: the
        // rectangle covers the pixels and picture coordinates its points would one by one.
        if (m_Drawn[b] == 0)
            DrawQuad(0.0f, 0.0f, RLOADING_WIDTH, RLOADING_HEIGHT, m_Grey);
        for (int v = m_Drawn[b]; v < target; v++)
            m_Fresh[m_Reveal[v].m_Index] = 1;
        for (int v = m_Drawn[b]; v < target; v++)
        {
            int index = m_Reveal[v].m_Index;
            if (!m_Fresh[index])
                continue;   // in a run drawn already
            int rowStart = index - index % RLOADING_WIDTH;
            int first = index, last = index;
            while (first > rowStart && m_Fresh[first - 1])
                first--;
            while (last + 1 < rowStart + RLOADING_WIDTH && m_Fresh[last + 1])
                last++;
            memset(m_Fresh + first, 0, static_cast<size_t>(last - first + 1));
            float x0 = static_cast<float>(first - rowStart);
            float x1 = static_cast<float>(last - rowStart + 1);
            float y = static_cast<float>(index / RLOADING_WIDTH);
            PutRectangle(m_Write + m_Pending, x0, y, x1, y + 1.0f, x0 / RLOADING_WIDTH, y / RLOADING_HEIGHT,
                         x1 / RLOADING_WIDTH, (y + 1.0f) / RLOADING_HEIGHT);
            m_Pending += 6;
            if (m_Pending > RLOADING_FLUSH_VERTICES)
                DrawPending();
        }
        DrawPending();
        m_Vertices->Unlock();
        m_Write = nullptr;
        // The device's back buffer is one picture kept across Present: both buffers hold
        // what was drawn, and the next redraw waits for enough points new to it.
        m_Drawn[0] = m_Drawn[1] = target;
        drew = true;
    }
    device->EndScene();
    if (drew)
    {
        device->Present();
        m_NextBuffer = 1 - b;
    }
}

// Draws what the locked buffer holds and locks it again, empty.
void cRLoadingScreen::DrawPending()
{
    if (m_Pending == 0)
        return;
    cD3DDevice* device = GDX.m_Device;
    m_Vertices->Unlock();
    device->SetVertexShader(GDX_VERTEX_FORMAT);
    device->SetStreamSource(0, m_Vertices->m_Buffer, m_Vertices->m_Stride);
    device->DrawPrimitive(DXPT_TRIANGLELIST, 0, static_cast<uint32_t>(m_Pending / 3));
    m_Pending = 0;
    void* data = nullptr;
    m_Vertices->Lock(&data);
    m_Write = static_cast<cGDXVertex*>(data);
}

void cRLoadingScreen::DrawQuad(float x, float y, float width, float height, cD3DTexture* texture)
{
    GDX.m_Device->SetTexture(0, texture);
    PutRectangle(m_Write + m_Pending, x, y, x + width, y + height, 0.0f, 0.0f, 1.0f, 1.0f);
    m_Pending += 6;
    DrawPending();
    GDX.m_Device->SetTexture(0, m_Colour);
}

void cRLoadingScreen::Repaint()
{
    m_Drawn[0] = m_Drawn[1] = 0;
}

void cRLoadingScreen::Release()
{
    if (m_Colour)
        m_Colour->Release();
    if (m_Grey)
        m_Grey->Release();
    m_Colour = m_Grey = nullptr;
    if (m_Vertices)
        m_Vertices->Release();
    m_Vertices = nullptr;
    GDX.m_CurrentTexture = nullptr;
    GDX.End2D();
    m_Active = 0;
    // The reveal table's megabytes are done with until the next Init builds it again.
    RShellReleasePages(m_Reveal, sizeof m_Reveal);
    RShellReleasePages(m_Fresh, sizeof m_Fresh);
}
