/*
 * Checks how GDX turns quads and sprites into vertices, device states and draws, using a fake
 * device that records calls and keeps buffer contents. 2D quads go through Begin2DBatch and
 * DrawQuad and end with a quad that carries a command. Sprites either go through BeginSpriteBatch,
 * BatchSprite and FlushSpriteBatch, or are drawn singly by DrawSprite inside a sprite pass. Both
 * batches hold 16 quads and draw early when the texture or blend mode changes. GDX, TextureList,
 * gSpriteManager and gFrameStats are globals, so the fixture prepares them again for each test.
 */
#include "gdx/GView.h"
#include "gdx/RSprite.h"
#include "tests/gdx/GdxFixture.h"

#include <cmath>
#include <vector>

namespace
{

// Quads hold pointers to their colours, so this one has to outlive the quads that Quad() returns.
const cRColour WHITE = {1.0f, 1.0f, 1.0f, 1.0f};

class QuadBatchTest : public GdxFixture
{
protected:
    static void SetUpTestSuite() { RShellInitMaths(); }

    void SetUp() override
    {
        GdxFixture::SetUp();
        StartDevice();
        // Cleared after the device has started, so that the counts checked later come from the
        // test's own drawing.
        gFrameStats = {};
        TextureList.Init(GDX_TEXTURE_MAX);
        m_A = TextureList.Add("Sprites/A.tga", nullptr, 0);
        m_B = TextureList.Add("Sprites/B.tga", nullptr, 0);
        gSpriteManager.Init();
        // With both matrices at identity the camera's axes are the world's, so the expected
        // corners of batched sprites can be written down directly.
        GDX.m_CameraMatrix.SetIdentity();
        GDX.m_ViewMatrix.SetIdentity();
    }

    // An axis-aligned 10 × 10 quad at (x, 0).
    cGDXQuad Quad(cRTexture* texture, int blend = 17, float x = 0.0f)
    {
        // The zeroed fields matter: angle 0 gives an axis-aligned quad, command 0 makes DrawQuad
        // add it, and no flags means that the first colour serves all four corners.
        cGDXQuad q = {};
        q.m_Texture = texture;
        q.m_Corners[0] = {x, 0.0f};
        q.m_Width = q.m_Height = 10.0f;
        q.m_U1 = q.m_V1 = 1.0f;
        q.m_Colours[0] = &WHITE;
        q.m_BlendMode = blend;
        return q;
    }

    // Ends the 2D pass: the flush command draws what is pending, unlocks the vertex buffer and
    // leaves the batch closed. Draws() misses the last quads until this has run.
    void Close2D()
    {
        cGDXQuad end = {};
        end.m_Command = GDX_BATCH_FLUSH;
        GDX.DrawQuad(end);
    }

    // The triangles of every indexed draw so far, in order.
    std::vector<uint32_t> Draws() const
    {
        std::vector<uint32_t> draws;
        // The count is checked against the size of the history as well, so that a count beyond it
        // cannot lead to a read past the array. A batched quad shows up as two triangles.
        for (int i = 0; i < m_Fake->m_HistoryCount && i < DX_FAKE_HISTORY; i++)
            if (m_Fake->m_History[i].m_Call == DXCALL_DRAWINDEXEDPRIMITIVE)
                draws.push_back(m_Fake->m_History[i].m_C);
        return draws;
    }

    // Points straight into the fake buffer's memory, which can still be read after the unlock. The
    // next batch writes from the start again, so anything needed for longer must be copied first.
    const cGDXVertex* Vertices(int batch) const
    {
        return reinterpret_cast<const cGDXVertex*>(GDX.m_BatchVertices[batch]->m_Buffer->m_Data);
    }

    // One quad through the 2D batch; its four vertices.
    std::vector<cGDXVertex> DrawOne(const cGDXQuad& quad)
    {
        // Runs a whole pass for one quad and returns a copy, because the next pass overwrites the
        // buffer.
        GDX.Begin2DBatch();
        GDX.DrawQuad(quad);
        Close2D();
        return std::vector<cGDXVertex>(Vertices(GDX_BATCH_2D), Vertices(GDX_BATCH_2D) + 4);
    }

    // The sprite belongs to gSpriteManager, so initialising the manager again ends its use. Size
    // and texture scales of 1 give tests plain starting values to change.
    cRSprite* Sprite(cRTexture* texture)
    {
        cRSprite* s = gSpriteManager.NewSprite(0, 0, nullptr);
        s->m_Texture = texture;
        s->m_Size = 1.0f;
        s->m_Position = {0, 0, 0};
        s->m_UScale = s->m_VScale = 1.0f;
        return s;
    }

public:
    // Public because the lambdas in the flush test read them through a QuadBatchTest pointer. A
    // test's class derives from the fixture, and C++ does not let it reach protected members
    // through a pointer to the base.
    cRTexture* m_A = nullptr;
    cRTexture* m_B = nullptr;
};

TEST_F(QuadBatchTest, TheSeventeenthQuadFlushesTheFirstSixteen)
{
    GDX.Begin2DBatch();
    for (int i = 0; i < 17; i++)
        GDX.DrawQuad(Quad(m_A, 17, static_cast<float>(i)));
    // Sixteen quads of two triangles make 32; the seventeenth is still waiting in the buffer.
    EXPECT_EQ(Draws(), std::vector<uint32_t>{32});
    EXPECT_EQ(GDX.m_Batches[GDX_BATCH_2D].m_Count, 1);
    EXPECT_EQ(Vertices(GDX_BATCH_2D)[0].x, 16.0f) << "the new batch starts with the 17th quad";
    Close2D();
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{32, 2}));
    // The statistics count differently from the device: 34 primitives are 32 + 2 triangles,
    // m_DrawCalls goes up once per quad to 17, and the two real draws appear as flushes.
    EXPECT_EQ(gFrameStats.m_Primitives, 34);
    EXPECT_EQ(gFrameStats.m_DrawCalls, 17);
    EXPECT_EQ(gFrameStats.m_BatchFlushes, 2);
    EXPECT_EQ(GDX.m_Batches[GDX_BATCH_2D].m_Write, nullptr) << "closed";
    EXPECT_FALSE(GDX.m_BatchVertices[GDX_BATCH_2D]->m_Flags & DXBUFFER_LOCKED);
    EXPECT_EQ(GDX.m_CurrentTexture, m_A);
}

TEST_F(QuadBatchTest, ATextureOrBlendChangeFlushes)
{
    struct Case
    {
        const char* name;
        // Plain function pointers cannot capture, so the test is passed in to give access to m_A
        // and m_B.
        cRTexture* (*texture)(QuadBatchTest* t, int i);
        int (*blend)(int i);
        std::vector<uint32_t> draws;
    };
    // Five quads are drawn per case, and the expected list holds the triangles of the resulting
    // draws. When the state alternates, each quad is a batch of its own. Having no texture counts
    // as a state too: three quads without one make 6 triangles, then two with m_A make 4.
    const Case cases[] = {
        {"one texture and blend", [](QuadBatchTest* t, int) { return t->m_A; }, [](int) { return 17; }, {10}},
        {"alternating textures", [](QuadBatchTest* t, int i) { return i % 2 ? t->m_B : t->m_A; },
         [](int) { return 17; }, {2, 2, 2, 2, 2}},
        {"alternating blend modes", [](QuadBatchTest* t, int) { return t->m_A; }, [](int i) { return i % 2 ? 17 : 7; },
         {2, 2, 2, 2, 2}},
        {"none, then a texture", [](QuadBatchTest* t, int i) { return i < 3 ? nullptr : t->m_A; },
         [](int) { return 17; }, {6, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Draws() reads the whole history, so the previous case has to be cleared out first.
        m_Fake->ClearCounts();
        GDX.Begin2DBatch();
        for (int i = 0; i < 5; i++)
            GDX.DrawQuad(Quad(c.texture(this, i), c.blend(i)));
        Close2D();
        EXPECT_EQ(Draws(), c.draws);
    }
}

TEST_F(QuadBatchTest, CloseAndEmptyFlushDrawNothing)
{
    // Beginning a pass locks the buffer even if no quad follows, so closing an empty pass still
    // has to unlock it.
    GDX.Begin2DBatch();
    Close2D();
    EXPECT_TRUE(Draws().empty());
    EXPECT_FALSE(GDX.m_BatchVertices[GDX_BATCH_2D]->m_Flags & DXBUFFER_LOCKED);

    GDX.Begin2DBatch();
    GDX.DrawQuad(Quad(m_A));
    cGDXQuad close = {};
    close.m_Command = GDX_BATCH_CLOSE;
    GDX.DrawQuad(close);
    EXPECT_TRUE(Draws().empty()) << "any other command closes without drawing";
    EXPECT_FALSE(GDX.m_BatchVertices[GDX_BATCH_2D]->m_Flags & DXBUFFER_LOCKED);

    // The pass is already closed here, so neither the quad nor the second close may touch the
    // buffer; a lock or unlock out of turn would show up in the log.
    LogCapture log;
    GDX.DrawQuad(Quad(m_A));
    Close2D();
    EXPECT_TRUE(Draws().empty()) << "a quad outside the 2D pass is dropped";
    EXPECT_EQ(log.Text(), "") << "no lock or unlock of a closed buffer";
}

TEST_F(QuadBatchTest, QuadShapes)
{
    struct Case
    {
        const char* name;
        float angle, width;
        bool turn, shift;
        float expected[4][2];
    };
    const float d = 111.80340f / 2.0f;   // half the diagonal of 100 × 50
    // The shift adds 5 to x. The quarter turn folds x onto 40, since 40 + (110 - 40) × cos 90° =
    // 40, and leaves y alone because the second angle is 0. A rotated quad is placed around its
    // centre, (10 + 50, 20 + 25) = (60, 45), with all four corners at the same distance d, so it
    // is not the 100 × 50 rectangle turned.
    const Case cases[] = {
        {"axis-aligned", 0.0f, 100.0f, false, false, {{10, 20}, {110, 20}, {110, 70}, {10, 70}}},
        {"axis-aligned, shifted", 0.0f, 100.0f, false, true, {{15, 20}, {115, 20}, {115, 70}, {15, 70}}},
        {"axis-aligned, turned a quarter about x = 40", 0.0f, 100.0f, true, false,
         {{40, 20}, {40, 20}, {40, 70}, {40, 70}}},
        {"rotated stands on a corner and ignores the shift", 0.0001f, 100.0f, false, true,
         {{60, 45 + d}, {60 - d, 45}, {60, 45 - d}, {60 + d, 45}}},
        {"free ignores turn and shift", 0.0f, 0.0f, true, true, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set for every case, on or off, because GDX keeps the previous case's values.
        GDX.m_Turn = {c.turn, 40.0f, 300.0f, 1.5707964f, 0.0f};
        GDX.m_Shift = {c.shift, 5.0f};
        cGDXQuad q = Quad(m_A);
        q.m_Corners[0] = {10.0f, 20.0f};
        // Width 0 selects the free shape, where all four corners are used as given; the other
        // shapes start from the first corner and the size.
        if (c.width == 0.0f)
            q.m_Corners[0] = {1, 2}, q.m_Corners[1] = {3, 4}, q.m_Corners[2] = {5, 6}, q.m_Corners[3] = {7, 8};
        q.m_Width = c.width;
        q.m_Height = 50.0f;
        q.m_Angle = c.angle;
        q.m_U0 = 0.25f;
        q.m_V0 = 0.5f;
        q.m_U1 = 0.75f;
        q.m_V1 = 1.0f;
        std::vector<cGDXVertex> v = DrawOne(q);
        for (int i = 0; i < 4; i++)
        {
            // The tolerance also covers the tiny angle that selects the rotated shape: it moves a
            // corner by about 55.9 × 0.0001 = 0.006.
            EXPECT_NEAR(v[i].x, c.expected[i][0], 0.02f) << "corner " << i + 1;
            EXPECT_NEAR(v[i].y, c.expected[i][1], 0.02f) << "corner " << i + 1;
            EXPECT_EQ(v[i].z, 0.0f);
        }
        // Texture coordinates stay with the corner number whatever the shape: corners 1 and 2 take
        // V0, corners 3 and 4 take V1, and corner 4 returns to U0.
        EXPECT_EQ(v[0].u, 0.25f);
        EXPECT_EQ(v[1].u, 0.75f);
        EXPECT_EQ(v[2].v, 1.0f);
        EXPECT_EQ(v[3].u, 0.25f);
        EXPECT_EQ(v[3].v, 1.0f);
        EXPECT_EQ(v[1].v, 0.5f);
    }
}

TEST_F(QuadBatchTest, QuadColours)
{
    const cRColour red = {1, 0, 0, 1}, green = {0, 1, 0, 1}, blue = {0, 0, 1, 0.5f};
    const cRColour halfWhite = {1, 1, 1, 0.5f};
    struct Case
    {
        const char* name;
        int blend;
        uint32_t flags;
        float width, angle;
        const cRColour* colour;
        uint32_t expected[4];
    };
    // Colours are packed as alpha, red, green, blue, and half alpha becomes 0x80. Blend mode 1
    // brings 255 down to 0x44 on corners 3 and 4 but leaves their alpha alone. With an angle set,
    // the corner colour flag has no effect and that darkening still applies.
    const Case cases[] = {
        {"one colour", 17, 0, 10, 0, &WHITE, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"blend 1 darkens the bottom edge", 1, 0, 10, 0, &WHITE, {0xFFFFFFFF, 0xFFFFFFFF, 0xFF444444, 0xFF444444}},
        {"and keeps its alpha", 1, 0, 10, 0, &halfWhite, {0x80FFFFFF, 0x80FFFFFF, 0x80444444, 0x80444444}},
        {"four corner colours", 17, GDX_QUAD_CORNER_COLOURS, 10, 0, &WHITE,
         {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0x800000FF}},
        {"a rotated quad takes only the top and bottom", 1, GDX_QUAD_CORNER_COLOURS, 10, 0.5f, &WHITE,
         {0xFFFFFFFF, 0xFFFFFFFF, 0xFF444444, 0xFF444444}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGDXQuad q = Quad(m_A, c.blend);
        q.m_Flags = c.flags;
        q.m_Angle = c.angle;
        q.m_Colours[0] = c.colour;
        // Filled in for the single-colour cases too, so that a corner colour used without its flag
        // would show up as red, green or blue.
        q.m_Colours[1] = &red;
        q.m_Colours[2] = &green;
        q.m_Colours[3] = &blue;
        std::vector<cGDXVertex> v = DrawOne(q);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(v[i].m_Colour, c.expected[i]) << "corner " << i + 1 << std::hex << " " << v[i].m_Colour;
    }
}

TEST_F(QuadBatchTest, TheTintChoosesTheAlphaQuad)
{
    struct Case
    {
        float alpha;
        int quad;
    };
    // The index is alpha × 255 rounded to the nearest: 0.5 gives 127.5 and so 128, 0.2 gives 51,
    // and 0.999 gives 254.7 and so 255.
    const Case cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {0.999f, 255}};
    // The alpha quads are chosen on the path without pixel shaders, so that path is forced here.
    GDX.m_PixelShaders = 0;
    for (const Case& c : cases)
    {
        GDX.SetTint({0.3f, 0.4f, 0.5f, c.alpha}, false);
        EXPECT_EQ(GDX.m_CurrentAlphaQuad, GDX.m_AlphaQuads[c.quad]) << "alpha " << c.alpha;
        EXPECT_EQ(GDX.m_Tint.a, c.alpha);
    }
    GDX.SetMaterialTint({0.25f, 0.5f, 0.75f, 0.5f});
    // The material takes the tint's colour but keeps an alpha of 1; the 0.5 is carried by the
    // alpha quad instead.
    EXPECT_EQ(m_Fake->m_Material.m_Emissive.r, 0.25f);
    EXPECT_EQ(m_Fake->m_Material.m_Emissive.b, 0.75f);
    EXPECT_EQ(m_Fake->m_Material.m_Emissive.a, 1.0f);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_LIGHTING], 1u);
    EXPECT_EQ(GDX.m_CurrentAlphaQuad, GDX.m_AlphaQuads[128]) << "the alpha quad follows the alpha";
}

TEST_F(QuadBatchTest, DrawSpriteSetsItsMatricesTintAndStates)
{
    GDX.m_PixelShaders = 0;
    cRView view;
    view.m_Flags = RVIEW_ACTIVE;
    GDX.BeginSpritePass(&view);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZFUNC], static_cast<uint32_t>(DXCMP_LESSEQUAL));
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_CULLMODE], static_cast<uint32_t>(DXCULL_NONE));

    cRSprite* s = Sprite(m_A);
    s->m_Size = 2.0f;
    s->m_Flags |= RSPRITE_STRETCH | RSPRITE_FADE | RSPRITE_NO_DEPTH_WRITE;
    s->m_StretchX = 1.0f;
    s->m_StretchY = 0.5f;
    s->m_Life = 0.75f;
    s->m_Colour = {1, 1, 1, 0.8f};
    s->m_UOffset = 0.5f;
    s->m_VOffset = 0.25f;
    s->m_UScale = 0.125f;
    s->m_VScale = 0.0625f;
    // Leaves just the coming sprite in the history, so the single draw of two triangles checked
    // below is its own.
    m_Fake->ClearCounts();
    GDX.DrawSprite({4, 5, -6}, s);
    const float* world = m_Fake->m_Transforms[DXTS_WORLD];
    EXPECT_EQ(world[0], 4.0f) << "size 2 × (1 + stretch x)";
    EXPECT_EQ(world[5], 3.0f) << "size 2 × (1 + stretch y)";
    EXPECT_EQ(world[10], 2.0f);
    EXPECT_EQ(world[12], 4.0f);
    EXPECT_EQ(world[13], 5.0f);
    EXPECT_EQ(world[14], -6.0f);
    // The offset sits in the third row, elements 8 and 9, and not in the fourth where the world
    // matrix keeps its position, because the transform works on two-component coordinates.
    const float* texture = m_Fake->m_Transforms[DXTS_TEXTURE0];
    EXPECT_EQ(texture[0], 0.125f);
    EXPECT_EQ(texture[5], 0.0625f);
    EXPECT_EQ(texture[8], 0.5f);
    EXPECT_EQ(texture[9], 0.25f);
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_TEXTURETRANSFORMFLAGS], static_cast<uint32_t>(DXTTFF_COUNT2));
    EXPECT_EQ(GDX.m_CurrentAlphaQuad, GDX.m_AlphaQuads[51]) << "0.8 × (1 - 0.75) of alpha";
    EXPECT_EQ(m_Fake->m_Stream, GDX.m_CurrentAlphaQuad->m_Buffer);
    EXPECT_EQ(s->m_Colour.a, 0.8f) << "the sprite keeps its own alpha";
    // The flag turns off depth writing alone; testing stays on. The lit sprite further down checks
    // the opposite pair.
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZWRITEENABLE], 0u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZENABLE], 1u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_LIGHTING], 0u);
    EXPECT_EQ(GDX.m_CurrentTexture, m_A);
    EXPECT_EQ(Draws(), std::vector<uint32_t>{2});
    EXPECT_EQ(m_Fake->m_Indices, GDX.m_BatchIndices[GDX_BATCH_SPRITES]->m_Buffer);

    // A lit sprite's colour goes through the material; the next plain one is unlit again.
    cRSprite* lit = Sprite(m_B);
    lit->m_Flags |= RSPRITE_LIT | RSPRITE_NO_DEPTH_TEST;
    lit->m_Colour = {0.5f, 0.25f, 1.0f, 1.0f};
    GDX.DrawSprite({0, 0, 0}, lit);
    EXPECT_EQ(m_Fake->m_Material.m_Emissive.g, 0.25f);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_LIGHTING], 1u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZENABLE], 0u);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZWRITEENABLE], 1u);
    // Drawing the plain sprite after the lit one shows that DrawSprite switches lighting back off
    // itself and does not rely on the state it finds.
    GDX.DrawSprite({0, 0, 0}, s);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_LIGHTING], 0u);

    // The 9 marks the matrix, so finding it on the device shows that EndSpritePass loads
    // m_ViewMatrix as it is at that moment.
    GDX.m_ViewMatrix.m[12] = 9.0f;
    GDX.EndSpritePass();
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_VIEW][12], 9.0f) << "the view's own transform again";
}

TEST_F(QuadBatchTest, WithPixelShadersSpritesDrawThePlainQuadUnlit)
{
    ASSERT_TRUE(GDX.m_PixelShaders) << "the fake card has pixel shaders";
    GDX.BeginSpritePass(nullptr);
    cRSprite* s = Sprite(m_A);
    s->m_Flags |= RSPRITE_LIT | RSPRITE_FADE;
    s->m_Life = 0.5f;
    s->m_Colour = {0.5f, 0.25f, 1.0f, 1.0f};
    // Remembered because on this path the alpha quad must stay as it was. The fade goes into the
    // tint, 1 × (1 - 0.5) = 0.5, and the lit flag does not switch lighting on.
    cDXVertexBuffer* before = GDX.m_CurrentAlphaQuad;
    GDX.DrawSprite({0, 0, 0}, s);
    EXPECT_EQ(m_Fake->m_Stream, GDX.m_PlainQuad->m_Buffer);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_LIGHTING], 0u);
    EXPECT_EQ(GDX.m_CurrentAlphaQuad, before);
    EXPECT_EQ(GDX.m_Tint.a, 0.5f) << "the tint carries the faded alpha";
    EXPECT_EQ(GDX.m_Tint.g, 0.25f);
}

TEST_F(QuadBatchTest, AMirroredViewFlipsTheSpriteAndTheDepthTest)
{
    cRView view;
    view.m_Flags = RVIEW_ACTIVE | RVIEW_MIRRORED;
    GDX.BeginSpritePass(&view);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZFUNC], static_cast<uint32_t>(DXCMP_GREATER));
    cRSprite* s = Sprite(m_A);
    s->m_Size = 2.0f;
    s->m_Angle = 1.5707964f;
    GDX.DrawSprite({0, 0, 0}, s);
    const float* world = m_Fake->m_Transforms[DXTS_WORLD];
    // Turned a quarter about z (x axis onto y), then the second column negated.
    EXPECT_NEAR(world[0], 0.0f, 1e-3f);
    // The turn alone gives 2 in element 1 and -2 in element 4. Negating the second column changes
    // elements 1 and 5, so both end up at -2 and 0 stays 0.
    EXPECT_NEAR(world[1], -2.0f, 1e-3f);
    EXPECT_NEAR(world[4], -2.0f, 1e-3f);
    EXPECT_NEAR(world[5], 0.0f, 1e-3f);
    EXPECT_EQ(world[10], 2.0f);
}

TEST_F(QuadBatchTest, BatchedSpritesFaceTheCamera)
{
    struct Case
    {
        const char* name;
        float fourth, depthOffset, stretchX;
        float expected[4][3];
    };
    // The corners are the position plus or minus the size along the camera's x and y, starting at
    // plus/plus: 1 ± 2 and 2 ± 2. So a size of 2 gives a quad 4 wide. A stretch of 1 doubles the
    // reach in x to 4, giving 5 and -3. The depth offset is added as it is, without the size: 3 +
    // 0.5.
    const Case cases[] = {
        {"a whole quad", 1.0f, 0.0f, 0.0f, {{3, 4, 3}, {-1, 4, 3}, {-1, 0, 3}, {3, 0, 3}}},
        {"fourth corner 0 folds onto the centre: a triangle", 0.0f, 0.0f, 0.0f,
         {{3, 4, 3}, {-1, 4, 3}, {-1, 0, 3}, {1, 2, 3}}},
        {"depth offset moves along the view axis", 1.0f, 0.5f, 0.0f,
         {{3, 4, 3.5f}, {-1, 4, 3.5f}, {-1, 0, 3.5f}, {3, 0, 3.5f}}},
        {"stretched", 1.0f, 0.0f, 1.0f, {{5, 4, 3}, {-3, 4, 3}, {-3, 0, 3}, {5, 0, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gSpriteManager.Init();
        cRSprite* s = Sprite(m_A);
        s->m_Position = {1, 2, 3};
        s->m_Size = 2.0f;
        s->m_FourthCorner = c.fourth;
        s->m_DepthOffset = c.depthOffset;
        // Set in all cases, since a stretch of 0 leaves the size unchanged.
        s->m_Flags |= RSPRITE_STRETCH;
        s->m_StretchX = c.stretchX;
        s->m_UOffset = 0.5f;
        s->m_VOffset = 0.25f;
        s->m_UScale = 0.25f;
        s->m_VScale = 0.5f;
        GDX.BeginSpriteBatch();
        GDX.BatchSprite(s->m_Position, s, GDX_BATCH_ADD);
        GDX.FlushSpriteBatch();
        const cGDXVertex* v = Vertices(GDX_BATCH_SPRITES);
        for (int i = 0; i < 4; i++)
        {
            EXPECT_FLOAT_EQ(v[i].x, c.expected[i][0]) << "corner " << i;
            EXPECT_FLOAT_EQ(v[i].y, c.expected[i][1]) << "corner " << i;
            EXPECT_FLOAT_EQ(v[i].z, c.expected[i][2]) << "corner " << i;
        }
        // Coordinates run from the offset to offset + scale: 0.5 to 0.75 for u and 0.25 to 0.75
        // for v. The lower u lies on the side of the larger x.
        const float u[4] = {0.5f, 0.75f, 0.75f, 0.5f}, vv[4] = {0.25f, 0.25f, 0.75f, 0.75f};
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(v[i].u, u[i]);
            EXPECT_EQ(v[i].v, vv[i]);
        }
    }
}

TEST_F(QuadBatchTest, ATurnedCameraAndATurnedSprite)
{
    // A camera turned a quarter about y: its x axis points along −z.
    GDX.m_CameraMatrix.RotateY(1.5707964f);
    cRSprite* s = Sprite(m_A);
    s->m_Angle = 1.5707964f;
    GDX.BeginSpriteBatch();
    GDX.BatchSprite(s->m_Position, s, GDX_BATCH_ADD);
    GDX.FlushSpriteBatch();
    const cGDXVertex* v = Vertices(GDX_BATCH_SPRITES);
    // Turned by −angle about the camera's z: R becomes the camera's −y, U its x (−z).
    EXPECT_NEAR(v[0].x, 0.0f, 1e-3f);
    // With position 0 and size 1, corner 0 is simply R + U = (0, -1, 0) + (0, 0, -1).
    EXPECT_NEAR(v[0].y, -1.0f, 1e-3f);
    EXPECT_NEAR(v[0].z, -1.0f, 1e-3f);
}

TEST_F(QuadBatchTest, BatchedSpriteColours)
{
    cRTexture* alpha = TextureList.Add("Sprites/Alpha.tga", nullptr, RTEXTURE_ALPHA);
    struct Case
    {
        const char* name;
        cRTexture* texture;
        uint32_t flags;
        uint32_t expected;
    };
    // Fading scales alpha by 1 - 0.75, so 0.8 becomes 0.2, or 0x33. Without the texture's alpha
    // flag the colour is scaled by that 0.2 as well: 0x80 gives 25.6, stored as 0x19, and 0x40
    // gives 12.8, stored as 0x0C.
    const Case cases[] = {
        {"plain", m_A, 0, 0xCC804000},
        {"fading over a picture with alpha", alpha, RSPRITE_FADE, 0x33804000},
        {"fading over a picture without alpha darkens", m_A, RSPRITE_FADE, 0x33190C00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gSpriteManager.Init();
        cRSprite* s = Sprite(c.texture);
        s->m_Flags |= c.flags;
        s->m_Colour = {0.5f, 0.25f, 0.0f, 0.8f};
        s->m_Life = 0.75f;
        GDX.BeginSpriteBatch();
        GDX.BatchSprite(s->m_Position, s, GDX_BATCH_ADD);
        GDX.FlushSpriteBatch();
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(Vertices(GDX_BATCH_SPRITES)[i].m_Colour, c.expected) << std::hex
                                                                          << Vertices(GDX_BATCH_SPRITES)[i].m_Colour;
    }
}

TEST_F(QuadBatchTest, TheSpriteBatchFlushesLikeThe2DBatch)
{
    GDX.BeginSpriteBatch();
    for (int i = 0; i < 17; i++)
        GDX.BatchSprite({}, Sprite(m_A), GDX_BATCH_ADD);
    EXPECT_EQ(Draws(), std::vector<uint32_t>{32});
    // A new texture or blend mode draws what was waiting, and the new sprite itself waits. That is
    // why the list grows by the previous sprite's 2 triangles at each step and the last one needs
    // the explicit flush.
    GDX.BatchSprite({}, Sprite(m_B), GDX_BATCH_ADD);
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{32, 2}));
    cRSprite* other = Sprite(m_B);
    other->m_BlendMode = 7;
    GDX.BatchSprite({}, other, GDX_BATCH_ADD);
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{32, 2, 2}));
    GDX.FlushSpriteBatch();
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{32, 2, 2, 2}));
    EXPECT_EQ(gFrameStats.m_BatchFlushes, 0) << "only 2D flushes are counted";
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_DESTBLEND], static_cast<uint32_t>(DXBLEND_ONE));
    EXPECT_FALSE(GDX.m_BatchVertices[GDX_BATCH_SPRITES]->m_Flags & DXBUFFER_LOCKED);
    // The flush above closed the batch, so a second one must leave the history as it is.
    GDX.FlushSpriteBatch();
    EXPECT_EQ(Draws().size(), 4u) << "a closed batch has nothing to draw";
}

TEST_F(QuadBatchTest, AScrollingSpriteWrapsItsTexture)
{
    cRSprite* s = Sprite(nullptr);
    s->m_Flags |= RSPRITE_SCROLL;
    s->m_ScrollU = 0.25f;
    s->m_ScrollV = 0.125f;
    GDX.BeginSpriteBatch();
    GDX.BatchSprite({}, s, GDX_BATCH_ADD);
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_TEXTURE0][8], 0.25f);
    // Vertical scrolling is stored reversed and wrapped: 1 - 0.125 = 0.875.
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_TEXTURE0][9], 0.875f);
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_TEXTURETRANSFORMFLAGS], static_cast<uint32_t>(DXTTFF_COUNT2));
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSU], static_cast<uint32_t>(DXTADDRESS_WRAP));
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSV], static_cast<uint32_t>(DXTADDRESS_WRAP));
    // Both sprites have no texture, so it is the missing scroll flag, not a texture change, that
    // turns off the transform and brings back clamping.
    GDX.BatchSprite({}, Sprite(nullptr), GDX_BATCH_ADD);
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_TEXTURETRANSFORMFLAGS], static_cast<uint32_t>(DXTTFF_DISABLE));
    EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSU], static_cast<uint32_t>(DXTADDRESS_CLAMP));
    GDX.FlushSpriteBatch();
}

TEST_F(QuadBatchTest, BindingATextureSetsItsAddressModes)
{
    struct Case
    {
        uint32_t flags;
        uint32_t u, v;
    };
    // The last two rows fix the precedence: a flag for one axis beats RTEXTURE_WRAP and leaves the
    // other axis clamped, and RTEXTURE_WRAP beats RTEXTURE_MIRROR.
    const Case cases[] = {
        {0, DXTADDRESS_CLAMP, DXTADDRESS_CLAMP},
        {RTEXTURE_WRAP_U, DXTADDRESS_WRAP, DXTADDRESS_CLAMP},
        {RTEXTURE_WRAP_V, DXTADDRESS_CLAMP, DXTADDRESS_WRAP},
        {RTEXTURE_WRAP, DXTADDRESS_WRAP, DXTADDRESS_WRAP},
        {RTEXTURE_MIRROR, DXTADDRESS_MIRROR, DXTADDRESS_MIRROR},
        {RTEXTURE_WRAP_V | RTEXTURE_WRAP | RTEXTURE_MIRROR, DXTADDRESS_CLAMP, DXTADDRESS_WRAP},
        {RTEXTURE_WRAP | RTEXTURE_MIRROR, DXTADDRESS_WRAP, DXTADDRESS_WRAP},
    };
    for (const Case& c : cases)
    {
        m_A->m_Flags = c.flags;
        // The true forces the bind. From the second case on m_A is already current, and without it
        // the changed flags would not reach the device.
        GDX.SetTexture(m_A, true);
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSU], c.u) << "flags " << c.flags;
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSV], c.v) << "flags " << c.flags;
    }
    int changes = gFrameStats.m_TextureChanges;
    GDX.SetTexture(m_A, false);
    EXPECT_EQ(gFrameStats.m_TextureChanges, changes) << "the current texture again is skipped";
    GDX.SetTexture(m_B, false);
    EXPECT_EQ(gFrameStats.m_TextureChanges, changes + 1);
}

}   // namespace
