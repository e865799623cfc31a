/*
 * Runs the renderer's vertex and index buffer pools against a fake device whose calls, live
 * buffers and uploads can be read back. Start-up takes records of its own, so the fixture notes
 * both used counts first and the tests compare against those. A test acquires records, locks,
 * fills and releases them, then looks at the pool's lists, the bytes in the buffer and the
 * captured log. The later tests go to the edges: a full pool, a failed creation, a lock past the
 * end, and the release and rebuilding of dynamic buffers. The last one checks what start-up itself
 * writes into its quad buffers.
 */
#include "tests/gdx/GdxFixture.h"

#include <string>
#include <vector>

namespace
{
    class BufferPoolTest : public GdxFixture
    {
    protected:
        // The counts are taken after StartDevice, because start-up already holds records. A test
        // that adds one record therefore expects m_UsedAtStart + 1, not 1.
        void SetUp() override
        {
            GdxFixture::SetUp();
            StartDevice();
            m_UsedAtStart = GDX.m_VertexBuffers.UsedCount();
            m_IndexUsedAtStart = GDX.m_IndexBuffers.UsedCount();
        }
        // Stops at the first byte that is not zero. A length of zero gives true without reading
        // the pointer, which the case with no vertices below depends on.
        static bool AllZero(const void* data, size_t bytes)
        {
            const uint8_t* b = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < bytes; i++)
                if (b[i])
                    return false;
            return true;
        }
        static size_t Count(const std::string& text, const std::string& what)
        {
            size_t n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                n++;
            return n;
        }
        int m_UsedAtStart = 0;
        int m_IndexUsedAtStart = 0;
    };
}

TEST_F(BufferPoolTest, VertexBuffersAreSizedByFormatAndStartZeroFilled)
{
    // The stride follows from the format: 0x002 gives 12 bytes, 0x102 gives 20 and 0x142 gives 24,
    // so ten vertices of 0x142 need 240 bytes. A count of zero must still give a device buffer,
    // with length 0.
    struct
    {
        int m_Format, m_Count, m_Stride;
    } cases[] = {{0x002, 10, 12}, {0x102, 10, 20}, {0x142, 10, 24}, {0x142, 1, 24}, {0x102, 0, 20}};
    for (const auto& c : cases)
    {
        cDXVertexBuffer* r = GDX.m_VertexBuffers.Acquire(c.m_Count, c.m_Format, false);
        ASSERT_NE(r->m_Buffer, nullptr);
        EXPECT_EQ(r->m_Stride, c.m_Stride) << "format " << c.m_Format;
        EXPECT_EQ(r->m_Count, c.m_Count);
        EXPECT_EQ(r->m_Buffer->m_Length, static_cast<uint32_t>(c.m_Count * c.m_Stride));
        EXPECT_EQ(r->m_Buffer->m_Pool, DXPOOL_MANAGED);
        EXPECT_TRUE(AllZero(r->m_Buffer->m_Data, r->m_Buffer->m_Length));
        EXPECT_EQ(r->m_Flags, 0);
        r->Release();
    }
    // The zero fill is written through a lock, so a card's copy starts zero too.
    m_Fake->ClearCounts();
    cDXVertexBuffer* r = GDX.m_VertexBuffers.Acquire(10, 0x102, true);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_UPLOAD], 1);
    // The upload's size is the whole buffer: 10 vertices of 20 bytes are 200.
    EXPECT_EQ(m_Fake->m_History[m_Fake->m_HistoryCount - 1].m_B, 200u);
    EXPECT_EQ(r->m_Buffer->m_Pool, DXPOOL_DEFAULT);
    EXPECT_EQ(r->m_Flags, DXBUFFER_DYNAMIC);
}

TEST_F(BufferPoolTest, RecordsMoveBetweenTheListsNewestFirst)
{
    // Acquire takes the head of the free list, so the head has to be remembered before the first
    // call to compare it with the record handed out.
    cDXVertexBuffer* freeHead = GDX.m_VertexBuffers.m_Free;
    cDXVertexBuffer* a = GDX.m_VertexBuffers.Acquire(4, 0x142, false);
    cDXVertexBuffer* b = GDX.m_VertexBuffers.Acquire(4, 0x142, false);
    EXPECT_EQ(a, freeHead);
    EXPECT_EQ(GDX.m_VertexBuffers.m_Used, b);
    EXPECT_EQ(b->m_Next, a);
    EXPECT_EQ(a->m_Previous, b);
    a->Release();
    EXPECT_EQ(GDX.m_VertexBuffers.m_Free, a);
    // Release clears the buffer and format but keeps the record itself, which goes to the front of
    // the free list while b stays the head of the used one.
    EXPECT_EQ(a->m_Buffer, nullptr);
    EXPECT_EQ(a->m_Format, 0);
    EXPECT_EQ(GDX.m_VertexBuffers.m_Used, b);
    EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), m_UsedAtStart + 1);
    // The record handed back first is the next one taken.
    EXPECT_EQ(GDX.m_VertexBuffers.Acquire(2, 0x002, false), a);
}

TEST_F(BufferPoolTest, DoubleLocksAndUnlocksAreReportedForBothPools)
{
    LogCapture log;
    cDXVertexBuffer* v = GDX.m_VertexBuffers.Acquire(10, 0x142, false);
    cDXIndexBuffer* i = GDX.m_IndexBuffers.Acquire(12, false);
    void* data;
    ASSERT_EQ(v->Lock(&data), DX_OK);
    ASSERT_EQ(v->Lock(&data), DX_OK);   // reported, and locked again
    EXPECT_NE(data, nullptr);
    EXPECT_TRUE(v->m_Flags & DXBUFFER_LOCKED);
    // The lock is a flag and not a depth: the first Unlock clears it although Lock ran twice, so
    // the second Unlock is the one reported. That gives one report for the locks and one for the
    // unlocks.
    v->Unlock();
    v->Unlock();
    ASSERT_EQ(i->Lock(&data), DX_OK);
    ASSERT_EQ(i->Lock(&data), DX_OK);
    i->Unlock();
    i->Unlock();
    std::string text = log.Text();
    EXPECT_EQ(Count(text, "***** ERROR ***** Lock Locked Vertex Buffer\n"), 1u);
    EXPECT_EQ(Count(text, "***** ERROR ***** UnLock UnLocked Vertex Buffer\n"), 1u);
    EXPECT_EQ(Count(text, "***** ERROR ***** Lock Locked Index Buffer\n"), 1u);
    EXPECT_EQ(Count(text, "***** ERROR ***** UnLock UnLocked Index Buffer\n"), 1u);
    EXPECT_EQ(Count(text, "Draw Primitive Error"), 0u);
}

TEST_F(BufferPoolTest, VertexOverflowIsReportedAndKeepsOnlyWhatFits)
{
    cDXVertexBuffer* v = GDX.m_VertexBuffers.Acquire(10, 0x142, false);
    LogCapture log;
    void* data;
    // Starting at vertex 2 and asking for 10 ends at 12 in a buffer of 10, hence "12 (10)" in the
    // log. The lock still succeeds and must hand out room for all 240 bytes asked for, since the
    // caller does not know that it asked too much.
    ASSERT_EQ(v->LockRange(2, 10, &data, 0), DX_OK);
    // The caller writes all ten vertices; nothing may land past the buffer.
    memset(data, 0x5A, 10 * 24);
    v->Unlock();
    EXPECT_NE(log.Text().find("***** ERROR ***** Vertex Buffer overflow 12 (10)\n"), std::string::npos);
    // The bytes are looked at after Unlock. Vertices 0 and 1, bytes 0 to 47, keep their zeros;
    // vertices 2 to 9, bytes 48 to 239, hold what was written; the last two vertices written are
    // dropped.
    const uint8_t* bytes = v->m_Buffer->m_Data;
    EXPECT_TRUE(AllZero(bytes, 2 * 24));
    for (int b = 2 * 24; b < 10 * 24; b++)
        ASSERT_EQ(bytes[b], 0x5A) << "byte " << b;

    // A lock that fits writes straight into the buffer.
    ASSERT_EQ(v->LockRange(0, 1, &data, 0), DX_OK);
    EXPECT_EQ(data, v->m_Buffer->m_Data);
    v->Unlock();
}

TEST_F(BufferPoolTest, IndexLocksWarnOnDifferingSizesAndOverflowSafely)
{
    cDXIndexBuffer* i = GDX.m_IndexBuffers.Acquire(12, false);
    ASSERT_NE(i->m_Buffer, nullptr);
    // Indices are 16 bits wide, so 12 of them take 24 bytes.
    EXPECT_EQ(i->m_Buffer->m_Length, 24u);
    EXPECT_TRUE(AllZero(i->m_Buffer->m_Data, 24));
    LogCapture log;
    void* data;
    // Locking 6 of 12 indices fits, so it is worth a warning but no error, and the pointer still
    // leads straight into the buffer.
    ASSERT_EQ(i->LockRange(0, 6, &data, 0), DX_OK);
    EXPECT_EQ(data, i->m_Buffer->m_Data);
    static_cast<uint16_t*>(data)[5] = 77;
    i->Unlock();
    std::string text = log.Text();
    EXPECT_NE(text.find("* WARNING * Lock Differing Size to Alloc\n"), std::string::npos);
    EXPECT_EQ(text.find("Index Buffer overflow"), std::string::npos);

    // Twenty indices need 40 bytes where the buffer has 24. The caller may write all twenty; the
    // first twelve are kept, so the last one kept is 100 + 11 = 111.
    ASSERT_EQ(i->LockRange(0, 20, &data, 0), DX_OK);
    uint16_t* n = static_cast<uint16_t*>(data);
    for (int k = 0; k < 20; k++)
        n[k] = static_cast<uint16_t>(100 + k);
    i->Unlock();
    EXPECT_NE(log.Text().find("***** ERROR ***** Index Buffer overflow\n"), std::string::npos);
    const uint16_t* kept = reinterpret_cast<const uint16_t*>(i->m_Buffer->m_Data);
    EXPECT_EQ(kept[0], 100);
    EXPECT_EQ(kept[11], 111);
}

TEST_F(BufferPoolTest, DynamicBuffersComeBackAfterAResetZeroFilled)
{
    // One buffer of each kind, filled with different bytes, shows which contents survive. A
    // Direct3D device cannot be reset while default pool buffers exist, so those are released and
    // made again, while managed ones stay.
    cDXVertexBuffer* dynamic = GDX.m_VertexBuffers.Acquire(10, 0x102, true);
    cDXVertexBuffer* managed = GDX.m_VertexBuffers.Acquire(10, 0x102, false);
    void* data;
    dynamic->Lock(&data);
    memset(data, 0xFF, 200);
    dynamic->Unlock();
    managed->Lock(&data);
    memset(data, 0xEE, 200);
    managed->Unlock();
    cD3DVertexBuffer* managedBuffer = managed->m_Buffer;

    GDX.m_VertexBuffers.ReleaseDynamic();
    EXPECT_EQ(dynamic->m_Buffer, nullptr);
    // The fake counts default pool buffers for the whole device, so the dynamic batch buffers of
    // start-up have to be gone as well as the one made here.
    EXPECT_EQ(m_Fake->m_DefaultPoolBuffers, 0);
    GDX.m_VertexBuffers.RecreateDynamic();

    ASSERT_NE(dynamic->m_Buffer, nullptr);
    // The record keeps its count and format while it has no buffer, which is what the rebuilding
    // works from: 10 vertices of 20 bytes give 200 again. The 0xFF bytes are lost, so whoever owns
    // a dynamic buffer must refill it.
    EXPECT_EQ(dynamic->m_Count, 10);
    EXPECT_EQ(dynamic->m_Format, 0x102);
    EXPECT_EQ(dynamic->m_Buffer->m_Length, 200u);
    EXPECT_TRUE(AllZero(dynamic->m_Buffer->m_Data, 200));
    EXPECT_EQ(managed->m_Buffer, managedBuffer);
    EXPECT_EQ(managed->m_Buffer->m_Data[0], 0xEE);
    EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), m_UsedAtStart + 2);
}

TEST_F(BufferPoolTest, AFullVertexPoolHandsOutAHarmlessDummy)
{
    std::vector<cDXVertexBuffer*> taken;
    // A pool counts as full while one free record is left. The loop stops at the record without a
    // successor, which is why the used count ends at the maximum less one.
    while (GDX.m_VertexBuffers.m_Free->m_Next)
        taken.push_back(GDX.m_VertexBuffers.Acquire(1, 0x002, false));
    EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), DX_VERTEXBUFFER_MAX - 1);
    int live = m_Fake->m_LiveBuffers;

    LogCapture log;
    cDXVertexBuffer* extra = GDX.m_VertexBuffers.Acquire(8, 0x142, false);
    EXPECT_NE(log.Text().find("***** ERROR ***** DX_VERTEXBUFFER_MAX Overflow\n"), std::string::npos);
    ASSERT_EQ(extra, &GDX.m_VertexBuffers.m_Dummy);
    EXPECT_EQ(m_Fake->m_LiveBuffers, live);
    // The dummy has no device buffer behind it but must still lend memory for the size requested,
    // here 8 * 24 = 192 bytes, so callers need no check of their own.
    void* data;
    ASSERT_EQ(extra->Lock(&data), DX_OK);
    memset(data, 1, 8 * 24);
    extra->Unlock();
    // Releasing the dummy must not put it on the free list or lower the used count.
    extra->Release();
    EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), DX_VERTEXBUFFER_MAX - 1);
    std::string text = log.Text();
    // The search is case-sensitive: the pool's own message says "Overflow" with a capital, so this
    // looks for the lock overflow message alone.
    EXPECT_EQ(text.find("overflow"), std::string::npos);
    EXPECT_EQ(text.find("Draw Primitive Error"), std::string::npos);

    // Handing one back makes room again.
    taken.back()->Release();
    EXPECT_NE(GDX.m_VertexBuffers.Acquire(8, 0x142, false), &GDX.m_VertexBuffers.m_Dummy);
}

TEST_F(BufferPoolTest, AFullIndexPoolLeaksNoDeviceBuffer)
{
    while (GDX.m_IndexBuffers.m_Free->m_Next)
        GDX.m_IndexBuffers.Acquire(3, false);
    EXPECT_EQ(GDX.m_IndexBuffers.UsedCount(), DX_INDEXBUFFER_MAX - 1);
    int live = m_Fake->m_LiveBuffers;
    // The live count alone would miss a buffer that was made and released again, so the number of
    // creation calls is compared too.
    int made = m_Fake->m_Calls[DXCALL_CREATEINDEXBUFFER];

    LogCapture log;
    cDXIndexBuffer* extra = GDX.m_IndexBuffers.Acquire(30, true);
    EXPECT_NE(log.Text().find("***** ERROR ***** DX_INDEXBUFFER_MAX Overflow\n"), std::string::npos);
    EXPECT_EQ(extra, &GDX.m_IndexBuffers.m_Dummy);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_CREATEINDEXBUFFER], made);
    EXPECT_EQ(m_Fake->m_LiveBuffers, live);
    void* data;
    ASSERT_EQ(extra->Lock(&data), DX_OK);
    memset(data, 0xFF, 60);
    extra->Unlock();
    extra->Release();
    EXPECT_EQ(GDX.m_IndexBuffers.UsedCount(), DX_INDEXBUFFER_MAX - 1);
}

TEST_F(BufferPoolTest, FailedCreationsAreLoggedAndLeaveLockableRecords)
{
    // Set after the fixture has started the device, so start-up still gets its buffers and the
    // failure meets these two requests.
    m_Fake->m_FailBuffers = true;
    LogCapture log;
    cDXVertexBuffer* v = GDX.m_VertexBuffers.Acquire(10, 0x142, false);
    cDXIndexBuffer* i = GDX.m_IndexBuffers.Acquire(12, false);
    std::string text = log.Text();
    EXPECT_NE(text.find("\tOut of video memory\n"), std::string::npos);
    EXPECT_NE(text.find("***** ERROR ***** Index Buffer Request fail\n"), std::string::npos);
    EXPECT_EQ(v->m_Buffer, nullptr);
    EXPECT_EQ(i->m_Buffer, nullptr);
    void* data;
    // A record whose creation failed can be locked, written over its full 10 * 24 = 240 bytes,
    // unlocked and released like one that has a buffer.
    EXPECT_EQ(v->Lock(&data), DX_OK);
    memset(data, 0, 240);
    v->Unlock();
    EXPECT_EQ(i->Lock(&data), DX_OK);
    i->Unlock();
    v->Release();
    i->Release();
}

TEST_F(BufferPoolTest, RequestsPastTheDevicesVertexIndexAreWarnedAbout)
{
    GDX.m_Caps.m_MaxVertexIndex = 1000;
    LogCapture log;
    // The limit itself is allowed: 1000 vertices pass without a word and 1001 bring the warning.
    GDX.m_VertexBuffers.Acquire(1000, 0x142, false);
    EXPECT_EQ(log.Text().find("32Mb GPU warning"), std::string::npos);
    GDX.m_VertexBuffers.Acquire(1001, 0x142, false);
    EXPECT_NE(log.Text().find("***** ERROR ***** Index Buffer Request >1000  32Mb GPU warning\n"), std::string::npos);
}

TEST_F(BufferPoolTest, ShutdownReleasesEveryDeviceBuffer)
{
    GDX.m_VertexBuffers.Acquire(10, 0x142, true);
    GDX.m_IndexBuffers.Acquire(10, false);
    EXPECT_GT(m_Fake->m_LiveBuffers, 0);
    GDX.m_VertexBuffers.ReleaseAll();
    GDX.m_IndexBuffers.ReleaseAll();
    EXPECT_EQ(m_Fake->m_LiveBuffers, 0);
    // ReleaseAll drops the device buffers but leaves the records on the used lists, so the two
    // acquired here are still counted.
    EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), m_UsedAtStart + 1);
    EXPECT_EQ(GDX.m_IndexBuffers.UsedCount(), m_IndexUsedAtStart + 1);
}

TEST_F(BufferPoolTest, InitMakesTheQuadBatchBuffers)
{
    EXPECT_EQ(m_UsedAtStart, 2 + 1 + GDX_ALPHA_QUADS);
    EXPECT_EQ(m_IndexUsedAtStart, 2);
    for (cDXIndexBuffer* indices : GDX.m_BatchIndices)
    {
        ASSERT_EQ(indices->m_Count, 96);
        const uint16_t* n = reinterpret_cast<const uint16_t*>(indices->m_Buffer->m_Data);
        // Each quad takes six indices over four vertices in the order 0, 1, 2, 2, 3, 0. The 96
        // indices make 16 quads; the last, quad 15, starts at index 90 and vertex 60, and so ends
        // exactly at the 64 vertices a batch holds.
        const uint16_t quad15[6] = {60, 61, 62, 62, 63, 60};
        for (int k = 0; k < 6; k++)
        {
            EXPECT_EQ(n[k], k == 3 ? 2 : k == 4 ? 3 : k == 5 ? 0 : k);
            EXPECT_EQ(n[90 + k], quad15[k]);
        }
    }
    for (cDXVertexBuffer* batch : GDX.m_BatchVertices)
    {
        EXPECT_EQ(batch->m_Count, 64);
        EXPECT_EQ(batch->m_Flags, DXBUFFER_DYNAMIC);
    }
    const cGDXVertex* plain = reinterpret_cast<const cGDXVertex*>(GDX.m_PlainQuad->m_Buffer->m_Data);
    EXPECT_EQ(plain[0].x, -1.0f);
    EXPECT_EQ(plain[0].y, 1.0f);
    EXPECT_EQ(plain[2].u, 1.0f);
    EXPECT_EQ(plain[2].v, 1.0f);
    EXPECT_EQ(plain[3].m_Colour, 0xFFFFFFFFu);
    // The quad's place in the array is its alpha: number 7 has 0x07 in the top byte over full
    // white. Number 255, fully opaque, is the current one at start, in step with a tint alpha of
    // 1.
    const cGDXVertex* faint = reinterpret_cast<const cGDXVertex*>(GDX.m_AlphaQuads[7]->m_Buffer->m_Data);
    EXPECT_EQ(faint[1].m_Colour, 0x07FFFFFFu);
    EXPECT_EQ(faint[1].x, 1.0f);
    EXPECT_EQ(GDX.m_CurrentAlphaQuad, GDX.m_AlphaQuads[255]);
    EXPECT_EQ(GDX.m_Tint.a, 1.0f);
}
