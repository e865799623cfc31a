// The GL back end against the device rules, drawing for real (Mesa under the test display).

#include "gdx/GPictures.h"
#include "platform/d3d/D3D.h"
#include "platform/win/Win.h"
#include "tests/support/ExitLeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    struct cVertex
    {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };

    const int W = 64, H = 48;
    const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    class D3DGLTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SkipExitLeakCheck();
            if (!WinInit())
                GTEST_SKIP() << "no display";
            m_Window = WinCreateWindow("device", 0, 0, W, H, false, nullptr);
            ASSERT_NE(m_Window, nullptr);
            DXSelectBackEnd(DXBACKEND_GL);
            m_D3D = DXCreate(DX_SDK_VERSION);
            ASSERT_NE(m_D3D, nullptr);
            cDXPresentParameters p = Parameters();
            ASSERT_EQ(m_D3D->CreateDevice(0, DXDEVTYPE_HAL, m_Window, DXCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_Device),
                      DX_OK);
            PlainStates();
            ASSERT_EQ(m_Device->CreateVertexBuffer(sizeof(cVertex) * 3, DXUSAGE_WRITEONLY,
                                                   DXFVF_XYZ | DXFVF_DIFFUSE | DXFVF_TEX1, DXPOOL_MANAGED, &m_Buffer),
                      DX_OK);
            m_Device->SetStreamSource(0, m_Buffer, sizeof(cVertex));
        }
        void TearDown() override
        {
            if (m_Buffer)
                m_Buffer->Release();
            if (m_Device)
                m_Device->Release();
            if (m_D3D)
                m_D3D->Release();
            // SDL video stays up: closing the display would unload the GL driver, whose
            // own leftovers could then no longer be told apart from ours.
            WinDestroyWindow(m_Window);
        }
        // The window's W x H back buffer with a depth buffer.
        cDXPresentParameters Parameters() const
        {
            cDXPresentParameters p = {};
            p.m_BackBufferWidth = W;
            p.m_BackBufferHeight = H;
            p.m_Windowed = 1;
            p.m_SwapEffect = DXSWAPEFFECT_COPY;
            p.m_DeviceWindow = m_Window;
            p.m_EnableAutoDepthStencil = 1;
            p.m_AutoDepthStencilFormat = DXFMT_D16;
            return p;
        }
        // Untransformed positions, no lighting, the vertex colour as it is: the states the
        // tests start from, and that a reset takes back.
        void PlainStates()
        {
            for (int t = DXTS_WORLD; t <= DXTS_PROJECTION; t++)
                m_Device->SetTransform(t, IDENTITY);
            m_Device->SetRenderState(DXRS_LIGHTING, 0);
            m_Device->SetTextureStageState(0, DXTSS_COLOROP, DXTOP_SELECTARG2);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_SELECTARG2);
            m_Device->SetTextureStageState(0, DXTSS_COLORARG2, DXTA_DIFFUSE);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
            m_Device->SetVertexShader(DXFVF_XYZ | DXFVF_DIFFUSE | DXFVF_TEX1);
        }
        // A triangle in device coordinates (x right, y up, z 0..1) of one colour.
        void Triangle(const float (&p)[3][3], uint32_t colour)
        {
            uint8_t* data;
            ASSERT_EQ(m_Buffer->Lock(0, 0, &data, 0), DX_OK);
            cVertex* v = reinterpret_cast<cVertex*>(data);
            for (int i = 0; i < 3; i++)
                v[i] = {p[i][0], p[i][1], p[i][2], colour, 0, 0};
            ASSERT_EQ(m_Buffer->Unlock(), DX_OK);
            ASSERT_EQ(m_Device->DrawPrimitive(DXPT_TRIANGLELIST, 0, 1), DX_OK);
        }
        // A frame that writes nothing after this one: what waits for its first draw is
        // packed at its end.
        void LeaveAlone()
        {
            for (int i = 0; i < 2; i++)
                ASSERT_EQ(m_Device->Present(), DX_OK);
        }
        uint32_t Pixel(int x, int y)
        {
            uint8_t bgra[4];
            EXPECT_EQ(m_Device->ReadBackBuffer(x, y, 1, 1, bgra), DX_OK);
            uint32_t argb;
            memcpy(&argb, bgra, 4);
            return argb;
        }

        cWinWindow* m_Window = nullptr;
        cD3D* m_D3D = nullptr;
        cD3DDevice* m_Device = nullptr;
        cD3DVertexBuffer* m_Buffer = nullptr;
    };

    // Top-left quarter of the screen; clockwise as the player sees it.
    const float TOP_LEFT[3][3] = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, 0, 0.5f}};
    // The same corner, wound the other way.
    const float TOP_LEFT_CCW[3][3] = {{-1, 1, 0.5f}, {-1, 0, 0.5f}, {0, 1, 0.5f}};
}

TEST_F(D3DGLTest, RowZeroIsTheTopAndColoursAreBgraBytes)
{
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    Triangle(TOP_LEFT, 0xFFC08040);
    EXPECT_EQ(Pixel(2, 2), 0xFFC08040u);
    EXPECT_EQ(Pixel(W - 3, H - 3), 0xFF102030u);
    EXPECT_EQ(Pixel(2, H - 3), 0xFF102030u);
    uint8_t bgra[4];
    m_Device->ReadBackBuffer(2, 2, 1, 1, bgra);
    EXPECT_EQ(bgra[0], 0x40);
    EXPECT_EQ(bgra[1], 0x80);
    EXPECT_EQ(bgra[2], 0xC0);
    EXPECT_EQ(bgra[3], 0xFF);
}

TEST_F(D3DGLTest, CullModesFollowTheWindingOnScreen)
{
    struct
    {
        uint32_t m_Cull;
        const float (*m_Triangle)[3];
        bool m_Drawn;
    } cases[] = {
        {DXCULL_NONE, TOP_LEFT, true},     {DXCULL_NONE, TOP_LEFT_CCW, true},
        {DXCULL_CCW, TOP_LEFT, true},      {DXCULL_CCW, TOP_LEFT_CCW, false},
        {DXCULL_CW, TOP_LEFT, false},      {DXCULL_CW, TOP_LEFT_CCW, true},
    };
    for (const auto& c : cases)
    {
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_Device->SetRenderState(DXRS_CULLMODE, c.m_Cull);
        Triangle(*reinterpret_cast<const float(*)[3][3]>(c.m_Triangle), 0xFFFFFFFF);
        EXPECT_EQ(Pixel(2, 2) == 0xFFFFFFFFu, c.m_Drawn) << "cull " << c.m_Cull;
    }
}

TEST_F(D3DGLTest, NearerDepthWinsAndDepthRunsZeroToOne)
{
    const float nearer[3][3] = {{-1, 1, 0.1f}, {0, 1, 0.1f}, {-1, 0, 0.1f}};
    const float farther[3][3] = {{-1, 1, 0.9f}, {0, 1, 0.9f}, {-1, 0, 0.9f}};
    const float beyond[3][3] = {{-1, 1, 1.5f}, {0, 1, 1.5f}, {-1, 0, 1.5f}};
    m_Device->SetRenderState(DXRS_ZFUNC, DXCMP_LESSEQUAL);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Triangle(nearer, 0xFFFF0000);
    Triangle(farther, 0xFF00FF00);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);

    // A depth of 0.9 still lies in front of a buffer cleared to 1; 1.5 is clipped away.
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Triangle(beyond, 0xFF0000FF);
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
    Triangle(farther, 0xFF00FF00);
    EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
}

// The device sets again only the states that changed since its last draw: what a clear, a
// Present or a change of target sets behind its back must not pass for what it set itself.
TEST_F(D3DGLTest, StatesSetBehindTheDrawsStillDrawAsAskedFor)
{
    const float nearer[3][3] = {{-1, 1, 0.1f}, {0, 1, 0.1f}, {-1, 0, 0.1f}};
    const float farther[3][3] = {{-1, 1, 0.9f}, {0, 1, 0.9f}, {-1, 0, 0.9f}};
    struct
    {
        const char* m_Between;   // what comes between the first draw and the two that count
        int m_Step;
    } cases[] = {{"nothing", 0}, {"a clear of the depth", 1}, {"a Present", 2}, {"a texture made and lost", 3}};
    m_Device->SetRenderState(DXRS_ZFUNC, DXCMP_LESSEQUAL);
    for (const auto& c : cases)
    {
        // Without depth writes the farther triangle drawn after the nearer one still shows.
        m_Device->SetRenderState(DXRS_ZWRITEENABLE, 0);
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        Triangle(nearer, 0xFF0000FF);
        if (c.m_Step == 1)
            m_Device->Clear(DXCLEAR_ZBUFFER, 0, 1.0f, 0);
        if (c.m_Step == 2)
            m_Device->Present();
        if (c.m_Step == 3)
        {
            cD3DTexture* t = nullptr;
            ASSERT_EQ(m_Device->CreateTexture(2, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
            t->Release();
        }
        Triangle(nearer, 0xFFFF0000);
        Triangle(farther, 0xFF00FF00);
        EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u) << "after " << c.m_Between;
        // With them the nearer one hides it again.
        m_Device->SetRenderState(DXRS_ZWRITEENABLE, 1);
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        Triangle(nearer, 0xFFFF0000);
        Triangle(farther, 0xFF00FF00);
        EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u) << "after " << c.m_Between;
    }
}

// Once the frames have settled the compiler gives back what it built for the first program;
// a program first needed after that is made all the same.
TEST_F(D3DGLTest, AProgramFirstNeededLongAfterTheFirstOnesStillDraws)
{
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Triangle(TOP_LEFT, 0xFF0000FF);
    EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);
    for (uint32_t i = 0; i <= DX_SETTLE_FRAMES; i++)
        ASSERT_EQ(m_Device->Present(), DX_OK);
    // The texture factor (white) as the colour: a state no draw has used before.
    m_Device->SetTextureStageState(0, DXTSS_COLOROP, DXTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, DXTSS_COLORARG1, DXTA_TFACTOR);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Triangle(TOP_LEFT, 0xFF0000FF);
    EXPECT_EQ(Pixel(2, 2), 0xFFFFFFFFu);
    // And the first program still draws after it.
    PlainStates();
    Triangle(TOP_LEFT, 0xFFFF0000);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
}

TEST_F(D3DGLTest, ClearCoversOnlyTheViewportAndThePictureSurvivesPresent)
{
    cDXViewport whole = {0, 0, W, H, 0, 1};
    cDXViewport left = {0, 0, W / 2, H, 0, 1};
    m_Device->SetViewport(whole);
    m_Device->Clear(DXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    m_Device->SetViewport(left);
    m_Device->Clear(DXCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(W - 2, 1), 0xFF0000FFu);
    EXPECT_EQ(m_Device->Present(), DX_OK);
    EXPECT_EQ(Pixel(1, H - 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(W - 2, H - 2), 0xFF0000FFu);
    cDXViewport outside = {W / 2, 0, W, H, 0, 1};
    EXPECT_EQ(m_Device->SetViewport(outside), DXERR_INVALIDCALL);
}

TEST_F(D3DGLTest, BuffersKeepWhatWasWrittenAndLocksStayInside)
{
    uint8_t* data;
    ASSERT_EQ(m_Buffer->Lock(4, 8, &data, 0), DX_OK);
    memset(data, 0xAB, 8);
    EXPECT_EQ(m_Buffer->Lock(0, 0, &data, 0), DXERR_INVALIDCALL);   // already locked
    ASSERT_EQ(m_Buffer->Unlock(), DX_OK);
    EXPECT_EQ(m_Buffer->Unlock(), DXERR_INVALIDCALL);
    ASSERT_EQ(m_Buffer->Lock(0, 0, &data, DXLOCK_READONLY), DX_OK);
    EXPECT_EQ(data[3], 0);
    EXPECT_EQ(data[4], 0xAB);
    EXPECT_EQ(data[11], 0xAB);
    EXPECT_EQ(data[12], 0);
    m_Buffer->Unlock();
    EXPECT_EQ(m_Buffer->Lock(m_Buffer->m_Length - 4, 8, &data, 0), DXERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
}

namespace
{
    const uint32_t FVF = DXFVF_XYZ | DXFVF_DIFFUSE | DXFVF_TEX1;

    // The whole screen in one colour, as two triangles.
    void WriteScreenQuad(cVertex* v, uint32_t colour)
    {
        const float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 6; i++)
            v[i] = {corners[i][0], corners[i][1], 0.5f, colour, 0, 0};
    }

    // The lock of a screen quad reads back the bytes it was written with.
    void ExpectQuadReadsBack(cD3DVertexBuffer* b, uint32_t colour)
    {
        uint8_t* data;
        ASSERT_EQ(b->Lock(0, 0, &data, DXLOCK_READONLY), DX_OK);
        cVertex expected[6];
        WriteScreenQuad(expected, colour);
        EXPECT_EQ(memcmp(data, expected, sizeof expected), 0);
        ASSERT_EQ(b->Unlock(), DX_OK);
    }

    class D3DGLBufferTest : public D3DGLTest
    {
    protected:
        cD3DVertexBuffer* ScreenQuad(uint32_t usage, uint32_t colour)
        {
            cD3DVertexBuffer* b = nullptr;
            EXPECT_EQ(m_Device->CreateVertexBuffer(sizeof(cVertex) * 6, usage, FVF, DXPOOL_MANAGED, &b), DX_OK);
            if (!b)
                return nullptr;
            uint8_t* data;
            EXPECT_EQ(b->Lock(0, 0, &data, 0), DX_OK);
            WriteScreenQuad(reinterpret_cast<cVertex*>(data), colour);
            EXPECT_EQ(b->Unlock(), DX_OK);
            return b;
        }
        // The colour the buffer's quad draws at the middle of a cleared screen.
        uint32_t Drawn(cD3DVertexBuffer* b)
        {
            m_Device->SetVertexShader(FVF);
            m_Device->SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
            m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            m_Device->SetStreamSource(0, b, sizeof(cVertex));
            EXPECT_EQ(m_Device->DrawPrimitive(DXPT_TRIANGLELIST, 0, 2), DX_OK);
            m_Device->SetStreamSource(0, m_Buffer, sizeof(cVertex));
            return Pixel(W / 2, H / 2);
        }
    };

    const uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00;

    // The three kinds of lock a texture level or a buffer takes.
    struct cLockCase
    {
        const char* m_What;
        uint32_t m_Flags;
        bool m_Writes;
        bool m_ShowsOld;   // the lock's memory holds what the card holds
    };
    const cLockCase LOCK_CASES[] = {
        {"read", DXLOCK_READONLY, false, true},
        {"write over", 0, true, true},
        {"discard", DXLOCK_DISCARD, true, false},
    };

    // Locks a red screen quad as the case says: what the lock shows, and green written over.
    void LockRedQuad(cD3DVertexBuffer* b, const cLockCase& c)
    {
        uint8_t* data;
        ASSERT_EQ(b->Lock(0, 0, &data, c.m_Flags), DX_OK);
        ASSERT_NE(data, nullptr);
        cVertex* v = reinterpret_cast<cVertex*>(data);
        if (c.m_ShowsOld)
        {
            for (int i = 0; i < 6; i++)
                EXPECT_EQ(v[i].colour, RED) << c.m_What << " vertex " << i;
        }
        if (c.m_Writes)
            WriteScreenQuad(v, GREEN);
        ASSERT_EQ(b->Unlock(), DX_OK);
    }
}

// A buffer written once and drawn lives on the card only once a frame has left it alone:
// draws still show it, a lock finds the card's bytes unless it discards them, and a buffer
// written again soon keeps its copy from then on, so a buffer written all the time costs no
// fetch a frame.
TEST_F(D3DGLBufferTest, ABufferLeftAloneForAFrameLivesOnTheCardAndALockFindsItsBytes)
{
    for (const cLockCase& c : LOCK_CASES)
    {
        cD3DVertexBuffer* b = ScreenQuad(DXUSAGE_WRITEONLY, RED);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Drawn(b), RED) << c.m_What;
        ASSERT_EQ(m_Device->Present(), DX_OK);
        EXPECT_NE(b->m_Data, nullptr) << c.m_What << ": the frame it was written in keeps the copy";
        ASSERT_EQ(m_Device->Present(), DX_OK);
        EXPECT_EQ(b->m_Data, nullptr) << c.m_What << ": a frame that left it alone drops the copy";
        EXPECT_EQ(Drawn(b), RED) << c.m_What;

        LockRedQuad(b, c);
        EXPECT_EQ(Drawn(b), c.m_Writes ? GREEN : RED) << c.m_What;

        ASSERT_EQ(m_Device->Present(), DX_OK);
        ASSERT_EQ(m_Device->Present(), DX_OK);
        EXPECT_NE(b->m_Data, nullptr) << c.m_What << ": locked again, it keeps its copy";
        EXPECT_EQ(Drawn(b), c.m_Writes ? GREEN : RED) << c.m_What;
        b->Release();
    }

    // Locked again only long after: written now and then (a level's world at the next
    // level), it lets its copy go again once a frame leaves it alone.
    cD3DVertexBuffer* rare = ScreenQuad(DXUSAGE_WRITEONLY, RED);
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(Drawn(rare), RED);
    for (uint32_t i = 0; i <= DX_REWRITE_FRAMES + 1; i++)
        ASSERT_EQ(m_Device->Present(), DX_OK);
    ASSERT_EQ(rare->m_Data, nullptr);
    LockRedQuad(rare, LOCK_CASES[1]);
    EXPECT_EQ(Drawn(rare), GREEN);
    ASSERT_EQ(m_Device->Present(), DX_OK);
    ASSERT_EQ(m_Device->Present(), DX_OK);
    EXPECT_FALSE(rare->m_KeepCopy);
    EXPECT_EQ(rare->m_Data, nullptr) << "locked long after: no copy kept";
    ExpectQuadReadsBack(rare, GREEN);
    rare->Release();

    cD3DVertexBuffer* dynamic = ScreenQuad(DXUSAGE_DYNAMIC | DXUSAGE_WRITEONLY, GREEN);
    ASSERT_NE(dynamic, nullptr);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(m_Device->Present(), DX_OK);
    EXPECT_NE(dynamic->m_Data, nullptr) << "a dynamic buffer keeps its copy";
    dynamic->Release();
    // A buffer released while its copy waits to be dropped leaves nothing behind to drop.
    cD3DVertexBuffer* brief = ScreenQuad(DXUSAGE_WRITEONLY, RED);
    ASSERT_NE(brief, nullptr);
    brief->Release();
    ASSERT_EQ(m_Device->Present(), DX_OK);
    ASSERT_EQ(m_Device->Present(), DX_OK);
}

// A reset keeps the managed buffers: one whose bytes live on the card only reads them back
// after it and still draws.
TEST_F(D3DGLBufferTest, ALockAfterAResetFindsTheBytesOnTheCard)
{
    cD3DVertexBuffer* b = ScreenQuad(DXUSAGE_WRITEONLY, GREEN);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Drawn(b), GREEN);
    ASSERT_EQ(m_Device->Present(), DX_OK);
    ASSERT_EQ(m_Device->Present(), DX_OK);
    ASSERT_EQ(b->m_Data, nullptr);
    ASSERT_EQ(m_Device->Reset(Parameters()), DX_OK);
    ExpectQuadReadsBack(b, GREEN);
    // The reset put every state back: the fixture's states again.
    PlainStates();
    EXPECT_EQ(Drawn(b), GREEN);
    b->Release();
}

// A managed buffer takes room on the card only at its first draw: the first Present after a
// frame that leaves it alone packs its bytes (the Present of the frame that wrote them
// leaves its copy as it is), each kind of lock finds them as written and leaves it off the
// card, and its first draw shows them and puts it there, its packed bytes gone.
TEST_F(D3DGLBufferTest, AManagedBufferWaitsPackedForItsFirstDraw)
{
    for (const cLockCase& c : LOCK_CASES)
    {
        cD3DVertexBuffer* b = ScreenQuad(DXUSAGE_WRITEONLY, RED);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(m_Device->Present(), DX_OK);
        EXPECT_NE(b->m_Data, nullptr) << c.m_What << ": written in the frame just presented";
        ASSERT_EQ(m_Device->Present(), DX_OK);
        EXPECT_FALSE(b->m_OnCard) << c.m_What;
        EXPECT_EQ(b->m_Data, nullptr) << c.m_What;
        EXPECT_NE(b->m_Packed, nullptr) << c.m_What;

        LockRedQuad(b, c);
        LeaveAlone();
        EXPECT_FALSE(b->m_OnCard) << c.m_What << ": a lock leaves it off the card";
        EXPECT_EQ(b->m_Data, nullptr) << c.m_What << ": packed again";

        EXPECT_EQ(Drawn(b), c.m_Writes ? GREEN : RED) << c.m_What;
        EXPECT_TRUE(b->m_OnCard) << c.m_What;
        EXPECT_EQ(b->m_Packed, nullptr) << c.m_What;
        b->Release();
    }

    // Indices wait the same way, and an indexed draw puts them on the card.
    cD3DVertexBuffer* quad = ScreenQuad(DXUSAGE_WRITEONLY, GREEN);
    cD3DIndexBuffer* indices = nullptr;
    ASSERT_EQ(m_Device->CreateIndexBuffer(6 * 2, DXUSAGE_WRITEONLY, DXFMT_INDEX16, DXPOOL_MANAGED, &indices), DX_OK);
    uint8_t* data;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), DX_OK);
    const uint16_t order[6] = {5, 4, 3, 2, 1, 0};
    memcpy(data, order, sizeof order);
    ASSERT_EQ(indices->Unlock(), DX_OK);
    LeaveAlone();
    EXPECT_FALSE(indices->m_OnCard);
    EXPECT_NE(indices->m_Packed, nullptr);
    m_Device->SetVertexShader(FVF);
    m_Device->SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_Device->SetStreamSource(0, quad, sizeof(cVertex));
    m_Device->SetIndices(indices, 0);
    EXPECT_EQ(m_Device->DrawIndexedPrimitive(DXPT_TRIANGLELIST, 0, 6, 0, 2), DX_OK);
    m_Device->SetStreamSource(0, m_Buffer, sizeof(cVertex));
    m_Device->SetIndices(nullptr, 0);
    EXPECT_EQ(Pixel(W / 2, H / 2), GREEN);
    EXPECT_TRUE(indices->m_OnCard);
    indices->Release();
    quad->Release();

    // One the game rewrites all the time is on the card from the start.
    cD3DVertexBuffer* dynamic = ScreenQuad(DXUSAGE_DYNAMIC | DXUSAGE_WRITEONLY, GREEN);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_TRUE(dynamic->m_OnCard);
    dynamic->Release();
}

// A managed buffer left undrawn for a while leaves the card, packed, and its next draw shows
// it again; one drawn meanwhile, or one written all the time, stays. One that was written
// all the time (a level's models) and is then left alone, unwritten and undrawn, leaves
// too, its copy with it, and a later lock and draw find what it held.
TEST_F(D3DGLBufferTest, ABufferLeftUndrawnLeavesTheCardAndComesBackWhole)
{
    cD3DVertexBuffer* idle = ScreenQuad(DXUSAGE_WRITEONLY, RED);
    cD3DVertexBuffer* busy = ScreenQuad(DXUSAGE_WRITEONLY, GREEN);
    cD3DVertexBuffer* dynamic = ScreenQuad(DXUSAGE_DYNAMIC | DXUSAGE_WRITEONLY, GREEN);
    cD3DVertexBuffer* rewritten = ScreenQuad(DXUSAGE_WRITEONLY, RED);
    cD3DVertexBuffer* written = ScreenQuad(DXUSAGE_WRITEONLY, RED);
    ASSERT_TRUE(idle && busy && dynamic && rewritten && written);
    auto rewrite = [](cD3DVertexBuffer* b) {
        uint8_t* data;
        ASSERT_EQ(b->Lock(0, 0, &data, 0), DX_OK);
        WriteScreenQuad(reinterpret_cast<cVertex*>(data), RED);
        ASSERT_EQ(b->Unlock(), DX_OK);
    };
    for (cD3DVertexBuffer* b : {rewritten, written})
    {
        EXPECT_EQ(Drawn(b), RED);
        LeaveAlone();
        for (int i = 0; i < 2; i++)
        {
            rewrite(b);
            LeaveAlone();
        }
        ASSERT_TRUE(b->m_KeepCopy);
    }
    EXPECT_EQ(Drawn(idle), RED);
    for (uint32_t frame = 0; frame <= DX_IDLE_FRAMES; frame++)
    {
        Drawn(busy);
        Drawn(dynamic);
        rewrite(written);
        ASSERT_EQ(m_Device->Present(), DX_OK);
    }
    EXPECT_FALSE(idle->m_OnCard);
    EXPECT_NE(idle->m_Packed, nullptr);
    EXPECT_TRUE(busy->m_OnCard);
    EXPECT_TRUE(dynamic->m_OnCard);
    EXPECT_FALSE(rewritten->m_OnCard);
    EXPECT_EQ(rewritten->m_Data, nullptr);
    EXPECT_NE(rewritten->m_Packed, nullptr);
    EXPECT_FALSE(rewritten->m_KeepCopy);
    EXPECT_TRUE(written->m_OnCard) << "written every frame, undrawn: it keeps its copy where it is";
    EXPECT_NE(written->m_Data, nullptr);

    for (cD3DVertexBuffer* b : {idle, rewritten})
    {
        ExpectQuadReadsBack(b, RED);
        EXPECT_EQ(Drawn(b), RED);
        EXPECT_TRUE(b->m_OnCard);
    }
    for (cD3DVertexBuffer* b : {idle, busy, dynamic, rewritten, written})
        b->Release();
}

TEST_F(D3DGLTest, ResetNeedsTheDefaultPoolEmptyAndResizesTheBackBuffer)
{
    cD3DVertexBuffer* dynamic = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(240, DXUSAGE_DYNAMIC | DXUSAGE_WRITEONLY, DXFVF_XYZ, DXPOOL_DEFAULT, &dynamic),
              DX_OK);
    cDXPresentParameters p = {};
    p.m_BackBufferWidth = 32;
    p.m_BackBufferHeight = 16;
    p.m_Windowed = 1;
    p.m_SwapEffect = DXSWAPEFFECT_COPY;
    EXPECT_EQ(m_Device->Reset(p), DXERR_INVALIDCALL);
    dynamic->Release();
    ASSERT_EQ(m_Device->Reset(p), DX_OK);
    uint8_t pixel[4];
    EXPECT_EQ(m_Device->ReadBackBuffer(31, 15, 1, 1, pixel), DX_OK);
    EXPECT_EQ(m_Device->ReadBackBuffer(32, 15, 1, 1, pixel), DXERR_INVALIDCALL);
}

// A picture built over several frames, as the loading screen builds its own, stays the right
// way up through every Present, whether the back buffer has the window's size (and may be
// the window's own) or another that Present scales.
TEST_F(D3DGLTest, APictureBuiltOverSeveralPresentsStaysTheRightWayUp)
{
    struct
    {
        uint32_t m_Width, m_Height;
    } sizes[] = {{W, H}, {W * 2, H + 10}, {W, H}};
    const float TOP_RIGHT[3][3] = {{0, 1, 0.5f}, {1, 1, 0.5f}, {0, 0, 0.5f}};
    const float BOTTOM_LEFT[3][3] = {{-1, 0, 0.5f}, {0, 0, 0.5f}, {-1, -1, 0.5f}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.m_Width);
        cDXPresentParameters p = {};
        p.m_BackBufferWidth = size.m_Width;
        p.m_BackBufferHeight = size.m_Height;
        p.m_Windowed = 1;
        p.m_SwapEffect = DXSWAPEFFECT_COPY;
        p.m_EnableAutoDepthStencil = 1;
        p.m_AutoDepthStencilFormat = DXFMT_D16;
        ASSERT_EQ(m_Device->Reset(p), DX_OK);
        for (int t = DXTS_WORLD; t <= DXTS_PROJECTION; t++)
            m_Device->SetTransform(t, IDENTITY);
        m_Device->SetRenderState(DXRS_LIGHTING, 0);
        m_Device->SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
        m_Device->SetTextureStageState(0, DXTSS_COLOROP, DXTOP_SELECTARG2);
        m_Device->SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_SELECTARG2);
        m_Device->SetTextureStageState(0, DXTSS_COLORARG2, DXTA_DIFFUSE);
        m_Device->SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
        m_Device->SetVertexShader(DXFVF_XYZ | DXFVF_DIFFUSE | DXFVF_TEX1);
        m_Device->SetStreamSource(0, m_Buffer, sizeof(cVertex));

        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(m_Device->Present(), DX_OK);
        Triangle(TOP_LEFT, 0xFFFF0000);
        ASSERT_EQ(m_Device->Present(), DX_OK);
        Triangle(TOP_RIGHT, 0xFF00FF00);
        ASSERT_EQ(m_Device->Present(), DX_OK);
        Triangle(BOTTOM_LEFT, 0xFF0000FF);
        ASSERT_EQ(m_Device->Present(), DX_OK);
        const int w = size.m_Width, h = size.m_Height;
        EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
        EXPECT_EQ(Pixel(w / 2 + 1, 1), 0xFF00FF00u);
        EXPECT_EQ(Pixel(1, h - 2), 0xFF0000FFu);
        EXPECT_EQ(Pixel(w - 2, h - 2), 0xFF000000u);
        // A block read comes row by row from the top, as a single pixel does.
        std::vector<uint8_t> rows(size_t(w) * h * 4);
        ASSERT_EQ(m_Device->ReadBackBuffer(0, 0, w, h, rows.data()), DX_OK);
        uint32_t topLeft, bottomLeft;
        memcpy(&topLeft, &rows[(size_t(w) * 1 + 1) * 4], 4);
        memcpy(&bottomLeft, &rows[(size_t(w) * (h - 2) + 1) * 4], 4);
        EXPECT_EQ(topLeft, 0xFFFF0000u);
        EXPECT_EQ(bottomLeft, 0xFF0000FFu);
    }
}

namespace
{
    // Red top-left, green top-right, blue bottom-left, white bottom-right, as the player sees it.
    const uint32_t CORNERS[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};

    class D3DGLPictureTest : public D3DGLTest
    {
    protected:
        void SetUp() override
        {
            D3DGLTest::SetUp();
            if (!m_Device)
                return;
            ASSERT_EQ(m_Device->CreateVertexBuffer(sizeof(cVertex) * 6, DXUSAGE_WRITEONLY,
                                                   DXFVF_XYZ | DXFVF_DIFFUSE | DXFVF_TEX1, DXPOOL_MANAGED, &m_Quad),
                      DX_OK);
            uint8_t* data;
            ASSERT_EQ(m_Quad->Lock(0, 0, &data, 0), DX_OK);
            const cVertex corners[6] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},  {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                                        {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                                        {1, -1, 0.5f, 0xFFFFFFFF, 1, 1},  {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}};
            memcpy(data, corners, sizeof corners);
            m_Quad->Unlock();
            m_Device->SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
            m_Device->SetTextureStageState(0, DXTSS_MAGFILTER, DXTEXF_POINT);
            m_Device->SetTextureStageState(0, DXTSS_MINFILTER, DXTEXF_POINT);
            m_Device->SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
            m_Device->SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
        }
        void TearDown() override
        {
            if (m_Quad)
                m_Quad->Release();
            D3DGLTest::TearDown();
        }
        // The whole target covered by stage 0's picture (times the vertex colour).
        void DrawQuad()
        {
            m_Device->SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
            m_Device->SetTextureStageState(0, DXTSS_COLORARG1, DXTA_TEXTURE);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAARG1, DXTA_TEXTURE);
            m_Device->SetStreamSource(0, m_Quad, sizeof(cVertex));
            ASSERT_EQ(m_Device->DrawPrimitive(DXPT_TRIANGLELIST, 0, 2), DX_OK);
            m_Device->SetStreamSource(0, m_Buffer, sizeof(cVertex));
        }
        void ExpectCorners(const char* what)
        {
            for (int y = 0; y < 2; y++)
                for (int x = 0; x < 2; x++)
                    EXPECT_EQ(Pixel(x * (W - 4) + 2, y * (H - 4) + 2), CORNERS[y][x]) << what << " " << x << "," << y;
        }

        cD3DVertexBuffer* m_Quad = nullptr;
    };
}

TEST_F(D3DGLPictureTest, TexturesAreSampledWithTheirTopRowAtVZero)
{
    cD3DTexture* t = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(2, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
    cDXLockedRect r;
    ASSERT_EQ(t->LockRect(0, &r, 0), DX_OK);
    for (int y = 0; y < 2; y++)
        memcpy(r.m_Bits + y * r.m_Pitch, CORNERS[y], 8);
    ASSERT_EQ(t->UnlockRect(0), DX_OK);
    m_Device->SetTexture(0, t);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad();
    ExpectCorners("texture");

    // Released while bound: the stage is emptied and the next draw shows the vertex colour.
    t->Release();
    DrawQuad();
    EXPECT_EQ(Pixel(2, 2), 0xFFFFFFFFu);
}

TEST_F(D3DGLPictureTest, AFrameDrawnIntoATextureLaysOverTheBackBuffer)
{
    cD3DTexture* target = nullptr;
    cD3DSurface* depth = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(32, 32, 1, DXUSAGE_RENDERTARGET, DXFMT_A8R8G8B8, DXPOOL_DEFAULT, &target), DX_OK);
    ASSERT_EQ(m_Device->CreateDepthStencilSurface(32, 32, DXFMT_D16, DXMULTISAMPLE_NONE, &depth), DX_OK);
    cD3DSurface* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    cD3DSurface* backColour = nullptr;
    cD3DSurface* backDepth = nullptr;
    m_Device->GetRenderTarget(&backColour);
    m_Device->GetDepthStencilSurface(&backDepth);

    ASSERT_EQ(m_Device->SetRenderTarget(level, depth), DX_OK);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    Triangle(TOP_LEFT, 0xFFFF0000);   // the target's top-left quarter
    std::vector<uint8_t> grabbed(32 * 32 * 4);
    ASSERT_EQ(m_Device->ReadSurface(level, grabbed.data()), DX_OK);
    uint32_t topLeft, bottomRight;
    memcpy(&topLeft, &grabbed[(2 * 32 + 2) * 4], 4);
    memcpy(&bottomRight, &grabbed[(29 * 32 + 29) * 4], 4);
    EXPECT_EQ(topLeft, 0xFFFF0000u) << "the surface's rows run from the top";
    EXPECT_EQ(bottomRight, 0xFF0000FFu);

    ASSERT_EQ(m_Device->SetRenderTarget(backColour, backDepth), DX_OK);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_Device->SetTexture(0, target);
    DrawQuad();
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(W - 3, H - 3), 0xFF0000FFu);
    EXPECT_EQ(Pixel(W - 3, 2), 0xFF0000FFu);

    level->Release();
    depth->Release();
    backColour->Release();
    backDepth->Release();
    EXPECT_EQ(target->Release(), 0u);
    cDXPresentParameters p = {};
    p.m_BackBufferWidth = W;
    p.m_BackBufferHeight = H;
    p.m_Windowed = 1;
    p.m_DeviceWindow = m_Window;
    m_Buffer->Release();
    m_Buffer = nullptr;
    EXPECT_EQ(m_Device->Reset(p), DX_OK) << "nothing of the default pool is left";
}

TEST_F(D3DGLPictureTest, ThePixelShaderMultipliesByConstantZero)
{
    const char text[] = "ps.1.1\ntex t0\nmul r0, t0, v0\nmul r0, r0, c0\n";
    cDXShaderCode code;
    ASSERT_EQ(DXAssembleShader(text, sizeof text - 1, &code), DX_OK);
    uint32_t shader = 0;
    ASSERT_EQ(m_Device->CreatePixelShader(code, &shader), DX_OK);
    const float tint[4] = {0.5f, 1.0f, 0.0f, 1.0f};
    m_Device->SetPixelShaderConstant(0, tint, 1);

    struct
    {
        uint32_t m_Shader;
        uint32_t m_Expected;
    } cases[] = {{shader, 0xFF80FF00}, {0, 0xFFFFFFFF}};
    for (const auto& c : cases)
    {
        m_Device->SetPixelShader(c.m_Shader);
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        DrawQuad();
        uint32_t got = Pixel(2, 2);
        EXPECT_NEAR(int((got >> 16) & 0xFF), int((c.m_Expected >> 16) & 0xFF), 1) << std::hex << got;
        EXPECT_EQ(got & 0xFF00FFFF, c.m_Expected & 0xFF00FFFF) << std::hex << got;
    }
    EXPECT_EQ(m_Device->DeletePixelShader(shader), DX_OK);
}

// A texture made after another was lost may get its name from GL: drawn with, it shows its
// own pixels; and each program keeps the values it was last given apart from the others'.
TEST_F(D3DGLPictureTest, ANewTextureAndEachProgramsValuesDrawAsSet)
{
    const uint32_t colours[2] = {0xFFFF0000, 0xFF00FF00};
    for (uint32_t colour : colours)
    {
        cD3DTexture* t = nullptr;
        ASSERT_EQ(m_Device->CreateTexture(2, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
        cDXLockedRect r;
        ASSERT_EQ(t->LockRect(0, &r, 0), DX_OK);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++)
                memcpy(r.m_Bits + y * r.m_Pitch + x * 4, &colour, 4);
        ASSERT_EQ(t->UnlockRect(0), DX_OK);
        m_Device->SetTexture(0, t);
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        DrawQuad();
        EXPECT_EQ(Pixel(2, 2), colour);
        t->Release();
    }

    const char text[] = "ps.1.1\ntex t0\nmul r0, t0, v0\nmul r0, r0, c0\n";
    cDXShaderCode code;
    ASSERT_EQ(DXAssembleShader(text, sizeof text - 1, &code), DX_OK);
    uint32_t shader = 0;
    ASSERT_EQ(m_Device->CreatePixelShader(code, &shader), DX_OK);
    // The tint changes while the program without it draws; its own comes back with the new one.
    struct
    {
        uint32_t m_Shader;
        float m_Green;
        uint32_t m_Expected;
    } cases[] = {{shader, 1.0f, 0xFF00FFFF}, {0, 0.0f, 0xFFFFFFFF}, {shader, 0.0f, 0xFF0000FF},
                 {shader, 1.0f, 0xFF00FFFF}};
    for (const auto& c : cases)
    {
        const float tint[4] = {0.0f, c.m_Green, 1.0f, 1.0f};
        m_Device->SetPixelShaderConstant(0, tint, 1);
        m_Device->SetPixelShader(c.m_Shader);
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        DrawQuad();
        EXPECT_EQ(Pixel(2, 2), c.m_Expected) << "shader " << c.m_Shader << " green " << c.m_Green;
    }
    EXPECT_EQ(m_Device->DeletePixelShader(shader), DX_OK);
}

namespace
{
    // A 4 x 2 level whose every pixel differs, shifted by seed so two fillings differ too.
    std::vector<uint32_t> Pattern(uint32_t seed)
    {
        std::vector<uint32_t> p(8);
        for (uint32_t i = 0; i < 8; i++)
            p[i] = 0xFF000000u | ((i * 0x1F + seed) << 16) | ((i * 0x2B + seed) << 8) | (i * 0x35 + seed);
        return p;
    }

    void Fill(cD3DTexture* t, uint32_t flags, const std::vector<uint32_t>& pattern)
    {
        cDXLockedRect r;
        ASSERT_EQ(t->LockRect(0, &r, flags), DX_OK);
        for (int y = 0; y < 2; y++)
            memcpy(r.m_Bits + y * r.m_Pitch, &pattern[size_t(y) * 4], 16);
        ASSERT_EQ(t->UnlockRect(0), DX_OK);
    }

    // The level as the card holds it, through a surface read.
    std::vector<uint32_t> CardPixels(cD3DDevice* device, cD3DTexture* t)
    {
        std::vector<uint32_t> p(8);
        cD3DSurface* s = nullptr;
        EXPECT_EQ(t->GetSurfaceLevel(0, &s), DX_OK);
        EXPECT_EQ(device->ReadSurface(s, reinterpret_cast<uint8_t*>(p.data())), DX_OK);
        s->Release();
        return p;
    }
}

// Each lock of a texture the game does not write every frame, one still waiting for its
// first draw (its pixels packed) and one on the card: what the lock shows, what the texture
// holds after it, and that no copy stays in memory once the level is unlocked.
TEST_F(D3DGLPictureTest, LocksShowAndLeaveTheCardsPixelsAndKeepNoCopy)
{
    const std::vector<uint32_t> before = Pattern(1), after = Pattern(7);
    for (bool drawn : {false, true})
    {
        for (const cLockCase& c : LOCK_CASES)
        {
            SCOPED_TRACE(drawn ? "on the card" : "waiting for its first draw");
            cD3DTexture* t = nullptr;
            ASSERT_EQ(m_Device->CreateTexture(4, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
            EXPECT_EQ(CardPixels(m_Device, t), std::vector<uint32_t>(8, 0)) << c.m_What << ": a new texture is clear";
            Fill(t, DXLOCK_DISCARD, before);
            EXPECT_EQ(t->m_Pixels[0], nullptr) << c.m_What << ": packed at its unlock";
            EXPECT_FALSE(t->m_OnCard) << c.m_What;
            EXPECT_NE(t->m_Packed[0], nullptr) << c.m_What;
            if (drawn)
            {
                m_Device->SetTexture(0, t);
                DrawQuad();
                m_Device->SetTexture(0, nullptr);
                EXPECT_TRUE(t->m_OnCard) << c.m_What;
                EXPECT_EQ(t->m_Packed[0], nullptr) << c.m_What;
            }

            cDXLockedRect r;
            ASSERT_EQ(t->LockRect(0, &r, c.m_Flags), DX_OK);
            ASSERT_NE(r.m_Bits, nullptr);
            EXPECT_EQ(r.m_Pitch, 16);
            if (c.m_ShowsOld)
            {
                for (int y = 0; y < 2; y++)
                    EXPECT_EQ(memcmp(r.m_Bits + y * r.m_Pitch, &before[size_t(y) * 4], 16), 0) << c.m_What << " row " << y;
            }
            cDXLockedRect again;
            EXPECT_EQ(t->LockRect(0, &again, c.m_Flags), DXERR_INVALIDCALL) << c.m_What << ": locked twice";
            if (c.m_Writes)
            {
                // Only the second row changes on a lock that keeps the old pixels.
                int first = c.m_ShowsOld ? 1 : 0;
                for (int y = first; y < 2; y++)
                    memcpy(r.m_Bits + y * r.m_Pitch, &after[size_t(y) * 4], 16);
            }
            ASSERT_EQ(t->UnlockRect(0), DX_OK);
            EXPECT_EQ(t->m_Pixels[0], nullptr) << c.m_What;

            std::vector<uint32_t> expected = before;
            if (c.m_Writes)
                for (int i = c.m_ShowsOld ? 4 : 0; i < 8; i++)
                    expected[i] = after[i];
            EXPECT_EQ(CardPixels(m_Device, t), expected) << c.m_What;
            EXPECT_EQ(t->m_OnCard, drawn) << c.m_What << ": a lock leaves it where it was";
            t->Release();
        }
    }
}

// A picture left undrawn for a while leaves the card, packed, and its next draw shows it
// whole; one drawn meanwhile, or one the game repaints all the time, stays.
TEST_F(D3DGLPictureTest, APictureLeftUndrawnLeavesTheCardAndComesBackWhole)
{
    cD3DTexture* made[3] = {};
    for (cD3DTexture*& t : made)
    {
        ASSERT_EQ(m_Device->CreateTexture(4, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
        Fill(t, DXLOCK_DISCARD, Pattern(3));
    }
    cD3DTexture *idle = made[0], *busy = made[1], *repainted = made[2];
    for (cD3DTexture* t : made)
    {
        m_Device->SetTexture(0, t);
        DrawQuad();
    }
    for (uint32_t frame = 0; frame <= DX_IDLE_FRAMES; frame++)
    {
        m_Device->SetTexture(0, busy);
        DrawQuad();
        // Written again at once, and then now and then.
        if (frame == 1 || frame % 100 == 0)
            Fill(repainted, 0, Pattern(frame));
        ASSERT_EQ(m_Device->Present(), DX_OK);
    }
    EXPECT_FALSE(idle->m_OnCard);
    EXPECT_NE(idle->m_Packed[0], nullptr);
    EXPECT_TRUE(busy->m_OnCard);
    EXPECT_TRUE(repainted->m_OnCard);

    m_Device->SetTexture(0, idle);
    DrawQuad();
    m_Device->SetTexture(0, nullptr);
    EXPECT_TRUE(idle->m_OnCard);
    EXPECT_EQ(CardPixels(m_Device, idle), Pattern(3));
    for (cD3DTexture* t : made)
        t->Release();
}

// A picture waiting for its first draw is packed to a fraction of its size, and that draw
// shows it whole.
TEST_F(D3DGLPictureTest, AWaitingPictureIsPackedSmallAndItsFirstDrawShowsIt)
{
    const uint32_t side = 256;
    cD3DTexture* t = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(side, side, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
    cDXLockedRect r;
    ASSERT_EQ(t->LockRect(0, &r, DXLOCK_DISCARD), DX_OK);
    for (uint32_t y = 0; y < side; y++)
        for (uint32_t x = 0; x < side; x++)
        {
            uint32_t corner = CORNERS[y * 2 / side][x * 2 / side];
            memcpy(r.m_Bits + y * r.m_Pitch + x * 4, &corner, 4);
        }
    ASSERT_EQ(t->UnlockRect(0), DX_OK);
    EXPECT_FALSE(t->m_OnCard);
    EXPECT_EQ(t->m_Pixels[0], nullptr);
    ASSERT_NE(t->m_Packed[0], nullptr);
    EXPECT_LT(t->m_PackedLength[0], side * side * 4 / 16);
    m_Device->SetTexture(0, t);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad();
    ExpectCorners("first draw");
    EXPECT_TRUE(t->m_OnCard);
    m_Device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3DGLPictureTest, ATextureWrittenEveryFrameKeepsItsCopy)
{
    cD3DTexture* t = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 2, 1, DXUSAGE_DYNAMIC, DXFMT_A8R8G8B8, DXPOOL_DEFAULT, &t), DX_OK);
    EXPECT_TRUE(t->m_OnCard);
    Fill(t, DXLOCK_DISCARD, Pattern(3));
    ASSERT_NE(t->m_Pixels[0], nullptr);
    EXPECT_EQ(CardPixels(m_Device, t), Pattern(3));
    t->Release();
}

// A managed texture written again in a later frame, and soon, is one the game repaints all
// the time: it keeps its copy from then on, so its locks allocate nothing. Written again
// only long after, or twice in one frame (loading fills a picture, then marks it), it
// lives on the card only, or packed while it waits for its first draw.
TEST_F(D3DGLPictureTest, ATextureRepaintedSoonAfterKeepsItsCopy)
{
    struct
    {
        const char* m_What;
        int m_Frames;   // Presents between the two writes
        bool m_Kept;
    } cases[] = {
        {"in the same frame", 0, false},
        {"at the next frame", 1, true},
        {"within the frames that count as soon", DX_REWRITE_FRAMES, true},
        {"long after", DX_REWRITE_FRAMES + 1, false},
    };
    for (bool drawn : {true, false})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(drawn ? "on the card" : "waiting for its first draw");
            cD3DTexture* t = nullptr;
            ASSERT_EQ(m_Device->CreateTexture(4, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
            if (drawn)
            {
                m_Device->SetTexture(0, t);
                DrawQuad();
                m_Device->SetTexture(0, nullptr);
            }
            Fill(t, DXLOCK_DISCARD, Pattern(1));
            for (int i = 0; i < c.m_Frames; i++)
                ASSERT_EQ(m_Device->Present(), DX_OK);
            Fill(t, DXLOCK_DISCARD, Pattern(5));
            EXPECT_EQ(t->m_Pixels[0] != nullptr, c.m_Kept) << c.m_What;
            EXPECT_EQ(CardPixels(m_Device, t), Pattern(5)) << c.m_What;
            Fill(t, 0, Pattern(6));
            EXPECT_EQ(t->m_Pixels[0] != nullptr, c.m_Kept) << c.m_What << ": the next lock";
            EXPECT_EQ(t->m_Packed[0] != nullptr, !drawn && !c.m_Kept) << c.m_What;
            EXPECT_EQ(CardPixels(m_Device, t), Pattern(6)) << c.m_What;
            EXPECT_EQ(t->m_OnCard, drawn) << c.m_What;
            t->Release();
        }
    }
}

// A reset keeps the managed textures: a lock after it reads what was written before, and
// the texture still draws.
TEST_F(D3DGLPictureTest, ALockAfterAResetFindsThePixelsWrittenBefore)
{
    cD3DTexture* t = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(2, 2, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
    cDXLockedRect r;
    ASSERT_EQ(t->LockRect(0, &r, DXLOCK_DISCARD), DX_OK);
    for (int y = 0; y < 2; y++)
        memcpy(r.m_Bits + y * r.m_Pitch, CORNERS[y], 8);
    ASSERT_EQ(t->UnlockRect(0), DX_OK);

    ASSERT_EQ(m_Device->Reset(Parameters()), DX_OK);

    ASSERT_EQ(t->LockRect(0, &r, DXLOCK_READONLY), DX_OK);
    for (int y = 0; y < 2; y++)
        EXPECT_EQ(memcmp(r.m_Bits + y * r.m_Pitch, CORNERS[y], 8), 0) << "row " << y;
    ASSERT_EQ(t->UnlockRect(0), DX_OK);

    // The reset put every state back: the picture's states again.
    PlainStates();
    m_Device->SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
    m_Device->SetTexture(0, t);
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad();
    ExpectCorners("after reset");
    t->Release();
}

// A mipmapped picture made from a file fills every level, each the halving of the one
// above, with no copy left in memory once left alone: packed until its first draw, on the
// card after it.
TEST_F(D3DGLPictureTest, APictureFromAFileFillsEveryLevel)
{
    // A 4 x 4 uncompressed 32-bit TGA, rows from the bottom: one colour for the whole picture.
    std::vector<uint8_t> tga(18 + 4 * 4 * 4, 0);
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 4;
    tga[16] = 32;
    tga[17] = 8;
    for (int i = 0; i < 16; i++)
    {
        uint8_t* px = &tga[18 + i * 4];
        px[0] = 0x40, px[1] = 0x80, px[2] = 0xC0, px[3] = 0xFF;
    }
    cD3DTexture* t = nullptr;
    ASSERT_EQ(DXCreateTextureFromFileInMemoryEx(m_Device, tga.data(), (uint32_t)tga.size(), 0, 0, DXFMT_A8R8G8B8,
                                                DXPOOL_MANAGED, 0, nullptr, &t),
              DX_OK);
    ASSERT_EQ(t->GetLevelCount(), 3u);
    LeaveAlone();
    for (bool drawn : {false, true})
    {
        for (uint32_t l = 0; l < 3; l++)
        {
            SCOPED_TRACE(drawn ? "on the card" : "waiting for its first draw");
            if (drawn && !t->m_OnCard)
            {
                m_Device->SetTexture(0, t);
                DrawQuad();
                m_Device->SetTexture(0, nullptr);
            }
            EXPECT_EQ(t->m_OnCard, drawn);
            EXPECT_EQ(t->m_Packed[l] != nullptr, !drawn) << "level " << l;
            EXPECT_EQ(t->m_Pixels[l], nullptr) << "level " << l;
            cD3DSurface* s = nullptr;
            ASSERT_EQ(t->GetSurfaceLevel(l, &s), DX_OK);
            uint32_t side = 4u >> l;
            std::vector<uint32_t> pixels(size_t(side) * side);
            ASSERT_EQ(m_Device->ReadSurface(s, reinterpret_cast<uint8_t*>(pixels.data())), DX_OK);
            s->Release();
            EXPECT_EQ(pixels, std::vector<uint32_t>(pixels.size(), 0xFFC08040u)) << "level " << l;
        }
    }
    t->Release();
}

namespace
{
    uint32_t BitsOf(float f)
    {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        return bits;
    }

    bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d < -1 || d > 1)
                return false;
        }
        return true;
    }
}

// Each way of combining the picture and the vertex colour, each alpha test and each fog the
// device offers, drawn over the whole target: a picture of one texel 0x80C04020 under vertex
// colour 0xC0FF8040 at depth 0.5, onto a target cleared to 0x11223344. The states are drawn in
// turn and then again the other way round, so a state met before draws as it did the first time.
TEST_F(D3DGLPictureTest, EveryStageOperationAlphaTestAndFogDrawsItsOwnPixels)
{
    const uint32_t TEXEL = 0x80C04020, DIFFUSE = 0xC0FF8040, CLEARED = 0x11223344;
    const uint32_t MODULATED = 0x60C02008;   // texel x colour; its alpha is 96
    const float LN2 = 0.693147f;
    struct
    {
        const char* m_What;
        uint32_t m_ColourOp, m_ColourArg1, m_ColourArg2, m_AlphaOp, m_AlphaArg1, m_AlphaArg2;
        bool m_Texture;
        uint32_t m_AlphaFunc;   // 0: no alpha test
        uint32_t m_AlphaRef;
        uint32_t m_FogVertexMode, m_FogTableMode;
        float m_FogDensity;
        bool m_Lighting;
        uint32_t m_Expected;
    } cases[] = {
        {"picture", DXTOP_SELECTARG1, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG1, DXTA_TEXTURE, DXTA_DIFFUSE, true, 0,
         0, DXFOG_NONE, DXFOG_NONE, 1, false, TEXEL},
        {"vertex colour", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE,
         true, 0, 0, DXFOG_NONE, DXFOG_NONE, 1, false, DIFFUSE},
        {"modulated", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true, 0, 0,
         DXFOG_NONE, DXFOG_NONE, 1, false, MODULATED},
        {"modulated colour, vertex alpha", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE,
         DXTA_DIFFUSE, true, 0, 0, DXFOG_NONE, DXFOG_NONE, 1, false, 0xC0C02008},
        {"vertex colour, picture alpha", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG1, DXTA_TEXTURE,
         DXTA_DIFFUSE, true, 0, 0, DXFOG_NONE, DXFOG_NONE, 1, false, 0x80FF8040},
        {"factor", DXTOP_SELECTARG1, DXTA_TFACTOR, DXTA_DIFFUSE, DXTOP_SELECTARG1, DXTA_TFACTOR, DXTA_DIFFUSE, true, 0, 0,
         DXFOG_NONE, DXFOG_NONE, 1, false, 0xFFFFFFFF},
        {"factor times picture", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_TFACTOR, DXTOP_MODULATE, DXTA_TFACTOR, DXTA_TEXTURE,
         true, 0, 0, DXFOG_NONE, DXFOG_NONE, 1, false, TEXEL},
        {"disabled stage", DXTOP_DISABLE, DXTA_TEXTURE, DXTA_TEXTURE, DXTOP_DISABLE, DXTA_TEXTURE, DXTA_TEXTURE, true, 0,
         0, DXFOG_NONE, DXFOG_NONE, 1, false, DIFFUSE},
        {"no picture bound", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG1, DXTA_TEXTURE, DXTA_DIFFUSE,
         false, 0, 0, DXFOG_NONE, DXFOG_NONE, 1, false, 0xFFFF8040},
        {">= 96 passes 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_GREATEREQUAL, 96, DXFOG_NONE, DXFOG_NONE, 1, false, MODULATED},
        {">= 97 stops 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_GREATEREQUAL, 97, DXFOG_NONE, DXFOG_NONE, 1, false, CLEARED},
        {"> 96 stops 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_GREATER, 96, DXFOG_NONE, DXFOG_NONE, 1, false, CLEARED},
        {"< 97 passes 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_LESS, 97, DXFOG_NONE, DXFOG_NONE, 1, false, MODULATED},
        {"<= 95 stops 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_LESSEQUAL, 95, DXFOG_NONE, DXFOG_NONE, 1, false, CLEARED},
        {"== 96 passes 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_EQUAL, 96, DXFOG_NONE, DXFOG_NONE, 1, false, MODULATED},
        {"!= 96 stops 96", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_NOTEQUAL, 96, DXFOG_NONE, DXFOG_NONE, 1, false, CLEARED},
        {"never", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_NEVER, 0, DXFOG_NONE, DXFOG_NONE, 1, false, CLEARED},
        {"always", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         DXCMP_ALWAYS, 255, DXFOG_NONE, DXFOG_NONE, 1, false, MODULATED},
        // Black fog halfway at depth 0.5 by each formula halves the colour and leaves alpha.
        {"linear fog", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, true,
         0, 0, DXFOG_LINEAR, DXFOG_NONE, 1, false, 0xC0804020},
        {"exponential fog", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE,
         true, 0, 0, DXFOG_EXP, DXFOG_NONE, 2 * LN2, false, 0xC0804020},
        {"squared exponential fog", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE,
         DXTA_DIFFUSE, true, 0, 0, DXFOG_EXP2, DXFOG_NONE, 2 * sqrtf(LN2), false, 0xC0804020},
        {"table fog over vertex fog", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE,
         DXTA_DIFFUSE, true, 0, 0, DXFOG_EXP, DXFOG_LINEAR, 100, false, 0xC0804020},
        {"fog and alpha test", DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_MODULATE, DXTA_TEXTURE, DXTA_DIFFUSE,
         true, DXCMP_GREATEREQUAL, 96, DXFOG_LINEAR, DXFOG_NONE, 1, false, 0x60601004},
        // Lit: the material's emissive colour (0.25, 0, 0.5) under black ambient light, with
        // the vertex's alpha.
        {"lit", DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, DXTOP_SELECTARG2, DXTA_TEXTURE, DXTA_DIFFUSE, true, 0, 0,
         DXFOG_NONE, DXFOG_NONE, 1, true, 0xC0400080},
    };

    cD3DTexture* t = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(1, 1, 1, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
    cDXLockedRect r;
    ASSERT_EQ(t->LockRect(0, &r, 0), DX_OK);
    memcpy(r.m_Bits, &TEXEL, 4);
    ASSERT_EQ(t->UnlockRect(0), DX_OK);
    uint8_t* data;
    ASSERT_EQ(m_Quad->Lock(0, 0, &data, 0), DX_OK);
    cVertex* v = reinterpret_cast<cVertex*>(data);
    for (int i = 0; i < 6; i++)
        v[i].colour = DIFFUSE;
    m_Quad->Unlock();
    cDXMaterial material = {};
    material.m_Emissive = {0.25f, 0.0f, 0.5f, 0.0f};
    m_Device->SetMaterial(material);
    m_Device->SetRenderState(DXRS_AMBIENT, 0);
    m_Device->SetRenderState(DXRS_FOGCOLOR, 0xFF000000);
    m_Device->SetRenderState(DXRS_FOGSTART, BitsOf(0.0f));
    m_Device->SetRenderState(DXRS_FOGEND, BitsOf(1.0f));
    m_Device->SetStreamSource(0, m_Quad, sizeof(cVertex));

    const int count = sizeof cases / sizeof cases[0];
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < count; i++)
        {
            const auto& c = cases[pass == 0 ? i : count - 1 - i];
            m_Device->SetTexture(0, c.m_Texture ? t : nullptr);
            m_Device->SetTextureStageState(0, DXTSS_COLOROP, c.m_ColourOp);
            m_Device->SetTextureStageState(0, DXTSS_COLORARG1, c.m_ColourArg1);
            m_Device->SetTextureStageState(0, DXTSS_COLORARG2, c.m_ColourArg2);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAOP, c.m_AlphaOp);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAARG1, c.m_AlphaArg1);
            m_Device->SetTextureStageState(0, DXTSS_ALPHAARG2, c.m_AlphaArg2);
            m_Device->SetRenderState(DXRS_ALPHATESTENABLE, c.m_AlphaFunc != 0);
            m_Device->SetRenderState(DXRS_ALPHAFUNC, c.m_AlphaFunc ? c.m_AlphaFunc : DXCMP_ALWAYS);
            m_Device->SetRenderState(DXRS_ALPHAREF, c.m_AlphaRef);
            bool fog = c.m_FogVertexMode != DXFOG_NONE || c.m_FogTableMode != DXFOG_NONE;
            m_Device->SetRenderState(DXRS_FOGENABLE, fog);
            m_Device->SetRenderState(DXRS_FOGVERTEXMODE, c.m_FogVertexMode);
            m_Device->SetRenderState(DXRS_FOGTABLEMODE, c.m_FogTableMode);
            m_Device->SetRenderState(DXRS_FOGDENSITY, BitsOf(c.m_FogDensity));
            m_Device->SetRenderState(DXRS_LIGHTING, c.m_Lighting);
            m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, CLEARED, 1.0f, 0);
            ASSERT_EQ(m_Device->DrawPrimitive(DXPT_TRIANGLELIST, 0, 2), DX_OK);
            uint32_t got = Pixel(W / 2, H / 2);
            EXPECT_TRUE(Near(got, c.m_Expected))
                << c.m_What << (pass ? " (again)" : "") << ": " << std::hex << got << " for " << c.m_Expected;
        }
    m_Device->SetStreamSource(0, m_Buffer, sizeof(cVertex));
    t->Release();
}
