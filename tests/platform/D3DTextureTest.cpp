// Textures, surfaces, pictures, matrices and the shader assembler of the device layer,
// against the recording fake.

#include "gdx/GPictures.h"
#include "platform/d3d/D3D.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPictureReaders.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

using fixtures::Bytes;

namespace
{
    // Gives a test a 64 × 48 windowed device on the fake back end. TearDown counts what is left
    // alive on it, so a test must release the textures and depth surfaces it made, or it fails
    // there even when its own checks passed.
    class D3DTextureTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            DXResetFakeSetup();
            // The back end is picked before DXCreate, because the cast to cD3DFakeDevice below
            // holds only for a device that the fake made.
            DXSelectBackEnd(DXBACKEND_FAKE);
            m_D3D = DXCreate(DX_SDK_VERSION);
            cDXPresentParameters p = {};
            p.m_BackBufferWidth = 64;
            p.m_BackBufferHeight = 48;
            p.m_Windowed = 1;
            cD3DDevice* device = nullptr;
            ASSERT_EQ(m_D3D->CreateDevice(0, DXDEVTYPE_HAL, nullptr, 0, &p, &device), DX_OK);
            m_Device = static_cast<cD3DFakeDevice*>(device);
        }
        void TearDown() override
        {
            // Null when SetUp stopped at its ASSERT, since gtest still runs TearDown after a fatal
            // failure there.
            if (m_Device)
            {
                // Read before the Release below: the counters live in the device itself and may be
                // gone with it.
                EXPECT_EQ(m_Device->m_LiveTextures, 0);
                EXPECT_EQ(m_Device->m_LiveDepthSurfaces, 0);
                m_Device->Release();
            }
            m_D3D->Release();
            // The choice outlives this fixture, so it goes back to GL for whatever runs next in
            // the same process.
            DXSelectBackEnd(DXBACKEND_GL);
        }
        // Texel (x, y) of level 0, y from the top, as 0xAARRGGBB.
        static uint32_t Texel(cD3DTexture* t, int x, int y, int level = 0)
        {
            uint32_t v;
            // Rows lie close together at 4 bytes a texel, with no pitch to consult: in a level 5
            // wide, texel (2, 1) starts at (1 * 5 + 2) * 4 = 28. The width comes from the same
            // level as the pixels, as lower levels are narrower.
            memcpy(&v, t->m_Pixels[level] + (size_t(y) * t->m_Surfaces[level].m_Desc.m_Width + x) * 4, 4);
            return v;
        }
        // Loads a whole file image into a managed 32-bit texture. A key of 0 turns keying off, and
        // levels = 0 asks for the full chain down to 1 × 1. On success the caller owns *t and must
        // release it.
        DXRESULT FromBytes(const Bytes& b, uint32_t key, cD3DTexture** t, cDXImageInfo* info = nullptr,
                           uint32_t levels = 1)
        {
            return DXCreateTextureFromFileInMemoryEx(m_Device, b.data(), uint32_t(b.size()), levels, 0, DXFMT_A8R8G8B8,
                                                     DXPOOL_MANAGED, key, info, t);
        }

        cD3D* m_D3D = nullptr;
        cD3DFakeDevice* m_Device = nullptr;
    };

    // A TGA file's bytes: stored rows from the file's first, pixel(x, row) B, G, R, A.
    Bytes MakeTgaFile(int width, int height, int bits, bool topOrigin, const std::function<uint32_t(int, int)>& pixel)
    {
        // An 18-byte header, then pixels without row padding: 2 × 2 at 24 bits takes 18 + 12 = 30
        // bytes. The cast comes first so that the product is worked out in size_t.
        Bytes b(18 + size_t(width) * height * bits / 8, 0);
        // Type 2 is uncompressed true colour. Sizes follow as 16-bit numbers, low byte first.
        b[2] = 2;
        b[12] = width & 0xFF;
        b[13] = width >> 8;
        b[14] = height & 0xFF;
        b[15] = height >> 8;
        b[16] = uint8_t(bits);
        // The low bits give the number of alpha bits; 0x20 says that the first stored row is the
        // top one. Without it the first row is the bottom, so a caller drawing the right way up
        // must flip y itself.
        b[17] = uint8_t((bits == 32 ? 8 : 0) | (topOrigin ? 0x20 : 0));
        // Bytes leave the pixel word from its low end: 0xFFFF0000 is stored as 00 00 FF at 24
        // bits, with a further FF at 32.
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                for (int c = 0; c < bits / 8; c++)
                    b[18 + (size_t(y) * width + x) * (bits / 8) + c] = uint8_t(pixel(x, y) >> (8 * c));
        return b;
    }

    // Red at the picture's top-left, green at its top-right, blue bottom-left, white bottom-right
    // (B, G, R, A words), for a 2 × 2 picture seen the right way up.
    uint32_t Corner(int x, int topRow)
    {
        static const uint32_t top[2] = {0xFFFF0000, 0xFF00FF00};
        static const uint32_t bottom[2] = {0xFF0000FF, 0xFFFFFFFF};
        // Rows count from the top, and x must be 0 or 1. Four different colours make a flip in
        // either direction, or a swap of red and blue, show up.
        return topRow == 0 ? top[x] : bottom[x];
    }
}

TEST_F(D3DTextureTest, LevelsHalveToOnePixelAndOnlyMemoryLevelsLock)
{
    cD3DTexture* t = nullptr;
    // Zero levels asks for the full chain. Each side halves and stops at 1, so 8 × 2 gives 4 × 1,
    // 2 × 1 and 1 × 1.
    ASSERT_EQ(m_Device->CreateTexture(8, 2, 0, 0, DXFMT_A8R8G8B8, DXPOOL_MANAGED, &t), DX_OK);
    ASSERT_EQ(t->GetLevelCount(), 4u);
    const uint32_t sizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (uint32_t l = 0; l < 4; l++)
    {
        cDXSurfaceDesc d;
        ASSERT_EQ(t->GetLevelDesc(l, &d), DX_OK);
        EXPECT_EQ(d.m_Width, sizes[l][0]);
        EXPECT_EQ(d.m_Height, sizes[l][1]);
    }
    cDXSurfaceDesc d;
    // Levels count from 0, so 4 is the first index past the chain.
    EXPECT_EQ(t->GetLevelDesc(4, &d), DXERR_INVALIDCALL);
    cDXLockedRect r;
    ASSERT_EQ(t->LockRect(1, &r, 0), DX_OK);
    // Level 1 is 4 texels wide at 4 bytes each.
    EXPECT_EQ(r.m_Pitch, 16);
    EXPECT_EQ(t->LockRect(1, &r, 0), DXERR_INVALIDCALL) << "already locked";
    // Cleared while the level is locked, so the one upload counted below must come from the
    // unlock.
    m_Device->ClearCounts();
    EXPECT_EQ(t->UnlockRect(1), DX_OK);
    EXPECT_EQ(m_Device->m_Calls[DXCALL_UPLOADTEXTURE], 1);
    EXPECT_EQ(t->UnlockRect(1), DXERR_INVALIDCALL);
    // Release returns the references left; 0 means that the failed lock and unlock kept none
    // behind.
    EXPECT_EQ(t->Release(), 0u);

    // A render target must sit in the default pool and have one level. The second and third rows
    // each break one of those two rules, and the last two break the size limits.
    struct
    {
        uint32_t w, h, levels, usage;
        int32_t pool;
        DXRESULT result;
    } cases[] = {
        {512, 512, 1, DXUSAGE_RENDERTARGET, DXPOOL_DEFAULT, DX_OK},
        {512, 512, 2, DXUSAGE_RENDERTARGET, DXPOOL_DEFAULT, DXERR_INVALIDCALL},
        {512, 512, 1, DXUSAGE_RENDERTARGET, DXPOOL_MANAGED, DXERR_INVALIDCALL},
        {4096, 16, 1, 0, DXPOOL_MANAGED, DXERR_INVALIDCALL},   // past the fake's 2048
        {0, 16, 1, 0, DXPOOL_MANAGED, DXERR_INVALIDCALL},
    };
    for (const auto& c : cases)
    {
        cD3DTexture* made = nullptr;
        EXPECT_EQ(m_Device->CreateTexture(c.w, c.h, c.levels, c.usage, DXFMT_A8R8G8B8, c.pool, &made), c.result)
            << c.w << "x" << c.h << " levels " << c.levels;
        // Of the cases above, the first alone is expected to make a texture.
        if (made)
        {
            EXPECT_EQ(made->LockRect(0, &r, 0), DXERR_INVALIDCALL) << "a render target stays on the card";
            made->Release();
        }
    }
}

TEST_F(D3DTextureTest, ReleasingWhatTheDeviceUsesTakesItOffFirst)
{
    cD3DTexture* target = nullptr;
    cD3DSurface* depth = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(128, 128, 1, DXUSAGE_RENDERTARGET, DXFMT_A8R8G8B8, DXPOOL_DEFAULT, &target), DX_OK);
    ASSERT_EQ(m_Device->CreateDepthStencilSurface(128, 128, DXFMT_D16, DXMULTISAMPLE_NONE, &depth), DX_OK);
    cD3DSurface* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), DX_OK);
    // A level's surface holds its texture: taking it raised the texture's own count from 1 to 2,
    // so the texture cannot go while the surface is in use.
    EXPECT_EQ(target->m_References, 2u);

    // The getters hand out counted references, as a renderer takes them to put the old target back
    // later. They need releasing, which happens near the end of this test.
    cD3DSurface* savedColour = nullptr;
    cD3DSurface* savedDepth = nullptr;
    m_Device->GetRenderTarget(&savedColour);
    m_Device->GetDepthStencilSurface(&savedDepth);
    EXPECT_EQ(savedColour->m_Kind, DXSURFACE_BACKBUFFER);
    EXPECT_EQ(savedDepth->m_Kind, DXSURFACE_BACKDEPTH);

    cD3DSurface* small = nullptr;
    ASSERT_EQ(m_Device->CreateDepthStencilSurface(64, 64, DXFMT_D16, DXMULTISAMPLE_NONE, &small), DX_OK);
    // 64 × 64 cannot cover a 128 × 128 colour target. The refused surface is released at once, and
    // TearDown would notice if the device had kept it alive.
    EXPECT_EQ(m_Device->SetRenderTarget(level, small), DXERR_INVALIDCALL) << "depth smaller than the target";
    small->Release();

    ASSERT_EQ(m_Device->SetRenderTarget(level, depth), DX_OK);
    // Setting a target also sets the viewport to its size, so drawing covers the new target and
    // not the 64 × 48 of the back buffer.
    EXPECT_EQ(m_Device->m_Viewport.m_Width, 128u);
    m_Device->SetTexture(0, target);
    // A copy of the device's present parameters, so the refusal cannot come from a bad size or
    // format. The same values succeed at the end.
    cDXPresentParameters p = m_Device->m_Parameters;
    EXPECT_EQ(m_Device->Reset(p), DXERR_INVALIDCALL) << "default-pool textures still live";

    // Released in the order the renderer releases them: still the target and bound.
    level->Release();
    depth->Release();
    // With the level and the depth surface released, the device must point at its own buffers
    // again and not keep pointers to surfaces about to go.
    EXPECT_EQ(m_Device->m_Target, &m_Device->m_BackBuffer);
    EXPECT_EQ(m_Device->m_Depth, &m_Device->m_BackDepth);
    // Drops the references still held, however many there are. The loop ends on the call that
    // returns 0 and does not touch target after that.
    while (target->Release() > 0)
    {
    }
    // Freeing the texture must also empty the stage it was bound to, or the next draw would use a
    // dead pointer.
    EXPECT_EQ(m_Device->m_Textures[0], nullptr);
    savedColour->Release();
    savedDepth->Release();
    // Reading the surface after its Release is valid because it belongs to the device, whose own
    // reference is the 1 left.
    EXPECT_EQ(savedColour->m_References, 1u) << "the device keeps its own reference";
    EXPECT_EQ(m_Device->Reset(p), DX_OK);
}

TEST_F(D3DTextureTest, EveryPictureKindComesOutTheRightWayUp)
{
    // Bottom-origin files are built with 1 - y, top-origin ones with y, so the same four corners
    // must come out whatever order the file stores its rows in.
    struct
    {
        const char* m_What;
        Bytes m_File;
        uint32_t m_Depth;
        int32_t m_Format;
        bool m_Exact;   // JPEG is lossy
    } cases[] = {
        {"24-bit TGA from the bottom", MakeTgaFile(2, 2, 24, false, [](int x, int y) { return Corner(x, 1 - y); }), 24,
         DXIFF_TGA, true},
        {"32-bit TGA from the top", MakeTgaFile(2, 2, 32, true, [](int x, int y) { return Corner(x, y); }), 32, DXIFF_TGA,
         true},
        {"24-bit BMP", fixtures::MakeBmp(2, 2, 24, [](int x, int y) { return Corner(x, 1 - y); }), 24, DXIFF_BMP, true},
        {"PNG", fixtures::MakePng(2, 2, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, false, {}, 0},
                                  [](int x, int y, int c) { return (c == 3 ? 0xFFu : (Corner(x, y) >> (8 * (2 - c))) & 0xFF); }),
         32, DXIFF_PNG, true},
        {"JPEG", fixtures::MakeJpeg(16, 16, 3, [](int x, int y) {
             // Each colour fills an 8 × 8 quarter: x from 0 to 7 gives corner 0, and 8 to 15 gives
             // corner 1. Flat areas keep the loss of JPEG small.
             uint32_t bgra = Corner(x / 8, y / 8);
             // Swaps red and blue and drops alpha: 0xFFFF0000 becomes 0x000000FF, with red in the
             // low byte.
             return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
         }), 24, DXIFF_JPG, false},
    };
    for (const auto& c : cases)
    {
        cD3DTexture* t = nullptr;
        cDXImageInfo info = {};
        ASSERT_EQ(FromBytes(c.m_File, 0, &t, &info), DX_OK) << c.m_What;
        EXPECT_EQ(info.m_Depth, c.m_Depth) << c.m_What;
        EXPECT_EQ(info.m_FileFormat, c.m_Format) << c.m_What;
        EXPECT_EQ(t->m_Width, info.m_Width) << c.m_What;
        // Samples the middle of a quarter, away from the blurred edges of a JPEG: 16 wide gives a
        // scale of 8 and samples at 4 and 12. A 2-wide picture gives a scale of 1 and samples at 0
        // and 1.
        int scale = int(info.m_Width) / 2;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++)
            {
                uint32_t got = Texel(t, x * scale + scale / 2, y * scale + scale / 2), want = Corner(x, y);
                // Channels are compared one by one, so a small JPEG error in one cannot carry into
                // another. Alpha is among them: formats without it must load as 0xFF.
                for (int ch = 0; ch < 32; ch += 8)
                {
                    int d = int((got >> ch) & 0xFF) - int((want >> ch) & 0xFF);
                    EXPECT_LE(std::abs(d), c.m_Exact ? 0 : 12) << c.m_What << " at " << x << "," << y;
                }
            }
        t->Release();
    }
}

TEST_F(D3DTextureTest, TheColourKeyTurnsOnlyItsOwnColourTransparentBlack)
{
    // The key is compared with the whole 32-bit texel, alpha included, after a 24-bit pixel has
    // been given alpha 0xFF. So 24-bit 0x000000 becomes 0xFF000000 and meets the key 0xFF000000,
    // while opaque white does not meet 0x00FFFFFF.
    struct
    {
        int m_Bits;
        uint32_t m_Pixel, m_Key, m_Result;
    } cases[] = {
        {24, 0x000000, 0xFF000000, 0x00000000},     // opaque black keyed
        {24, 0x000100, 0xFF000000, 0xFF000100},     // the clear colour survives
        {24, 0x000000, 0, 0xFF000000},              // no key
        {32, 0x00FFFFFF, 0x00FFFFFF, 0x00000000},   // transparent white keyed
        {32, 0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF},   // opaque white stays
        {32, 0x00FFFFFF, 0xFF000000, 0x00FFFFFF},
    };
    for (const auto& c : cases)
    {
        cD3DTexture* t = nullptr;
        ASSERT_EQ(FromBytes(MakeTgaFile(1, 1, c.m_Bits, false, [&](int, int) { return c.m_Pixel; }), c.m_Key, &t), DX_OK);
        EXPECT_EQ(Texel(t, 0, 0), c.m_Result) << std::hex << c.m_Pixel << " key " << c.m_Key;
        t->Release();
    }
}

TEST_F(D3DTextureTest, DamagedPicturesAreRefusedWithAWarning)
{
    Bytes tga = MakeTgaFile(4, 4, 32, false, [](int, int) { return 0xFF102030u; });
    // 81 bytes where the header calls for 18 + 4 * 4 * 4 = 82.
    Bytes shortTga(tga.begin(), tga.end() - 1);
    Bytes hugeTga = tga;
    // The high byte of the width: 0x7F00 + 4. The data stays at 82 bytes, so trusting the header
    // would read far past it.
    hugeTga[13] = 0x7F;   // claims 32,516 pixels across
    Bytes rle = tga;
    // Type 10 is run-length coded true colour, a valid kind of TGA that this loader refuses.
    rle[2] = 10;
    Bytes png = fixtures::MakePng(8, 8, {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, false, {}, 0},
                                  [](int x, int, int) { return unsigned(x * 30); });
    // The signature and header survive the cut, so the kind is still recognised and the failure
    // comes later, inside the decoder.
    Bytes shortPng(png.begin(), png.begin() + png.size() / 2);
    Bytes jpeg = fixtures::MakeJpeg(16, 16, 3, [](int x, int) { return uint32_t(x * 15); });
    Bytes shortJpeg(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    Bytes bmp = fixtures::MakeBmp(4, 4, 24, [](int, int) { return 0x808080u; });
    // Takes 20 of the 48 pixel bytes, 4 rows of 12.
    Bytes shortBmp(bmp.begin(), bmp.end() - 20);
    Bytes tiny = {'B'};
    struct
    {
        const char* m_What;
        const Bytes* m_File;
    } cases[] = {
        {"TGA one byte short", &shortTga}, {"TGA claiming a huge size", &hugeTga}, {"compressed TGA", &rle},
        {"PNG cut in half", &shortPng},    {"JPEG cut in half", &shortJpeg},        {"BMP cut short", &shortBmp},
        {"one byte", &tiny},
    };
    for (const auto& c : cases)
    {
        // A new capture for each file, so that one file's warning cannot pass for the next one's.
        LogCapture log;
        int blocks = fixtures::TrackedBlocks();
        // A copy of exactly the file's length, so a read past it shows under the sanitizer.
        cD3DTexture* t = nullptr;
        EXPECT_EQ(FromBytes(*c.m_File, 0, &t), DXERR_INVALIDDATA) << c.m_What;
        EXPECT_EQ(t, nullptr);
        EXPECT_NE(log.Text().find("WARNING"), std::string::npos) << c.m_What;
        // The refusal must also free what the reader had allocated by then, including when a
        // decoder gives up halfway.
        EXPECT_EQ(fixtures::TrackedBlocks(), blocks) << c.m_What;
    }
}

TEST_F(D3DTextureTest, LowerLevelsAverageTheLevelAbove)
{
    // For these four texels alpha gives (765 + 2) / 4 = 191, or 0xBF; red (255 + 2) / 4 = 64, or
    // 0x40; green and blue (510 + 2) / 4 = 128, or 0x80. Without the 2 for rounding, red would be
    // 63 and the others 127.
    const uint32_t picture[2][2] = {{0xFF000000, 0xFF0000FF}, {0xFF00FF00, 0x00FFFFFF}};
    cD3DTexture* t = nullptr;
    ASSERT_EQ(FromBytes(MakeTgaFile(2, 2, 32, true, [&](int x, int y) { return picture[y][x]; }), 0, &t, nullptr, 0),
              DX_OK);
    ASSERT_EQ(t->m_Levels, 2u);
    // Each channel: (sum + 2) / 4.
    EXPECT_EQ(Texel(t, 0, 0, 1), 0xBF408080u);
    t->Release();
}

TEST_F(D3DTextureTest, ASavedSurfaceReadsBackAsTheSamePicture)
{
    fixtures::WorkingFolder folder;
    cD3DTexture* t = nullptr;
    const int W = 5, H = 3;   // odd widths need row padding
    // No two pixels are alike: red steps with x and green with y, so (4, 2) is 0xFFA0A007. A
    // shifted row, a mirrored picture or swapped channels would all differ.
    auto pixel = [](int x, int y) { return 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 80) << 8 | 7u; };
    ASSERT_EQ(FromBytes(MakeTgaFile(W, H, 32, true, pixel), 0, &t), DX_OK);
    cD3DSurface* s = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(0, &s), DX_OK);
    ASSERT_EQ(DXSaveSurfaceToFile("Data/Grab.bmp", DXIFF_BMP, s), DX_OK);
    cRTga* back = RShellLoadBmp("Data/Grab.bmp");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Width(), W);
    ASSERT_EQ(back->Height(), H);
    // The loaded picture counts its rows from the bottom and the texture from the top, hence H - 1
    // - y.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            EXPECT_EQ(back->GetPixel(x, H - 1 - y), pixel(x, y)) << x << "," << y;
    RShellFree(back);
    // The save takes BMP and refuses PNG.
    EXPECT_EQ(DXSaveSurfaceToFile("Data/Grab.png", DXIFF_PNG, s), DXERR_INVALIDCALL);
    s->Release();
    t->Release();
}

TEST_F(D3DTextureTest, TheMatrixBuildersFollowTheRightHandedDefinitions)
{
    // Multiplies a row vector (x, y, z, 1) by a matrix stored row by row, so the translation sits
    // in m[12] to m[14]. out[3] is w, and the perspective checks below divide by it.
    auto apply = [](const float* m, float x, float y, float z, float out[4]) {
        for (int c = 0; c < 4; c++)
            out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
    };
    float m[16], v[4];
    DXMatrixPerspectiveFovRH(m, 0.8725f, 4.0f / 3.0f, 2.0f, 120.0f);
    // A right-handed view looks along -z, so points in front of the camera have negative z.
    apply(m, 0, 0, -2.0f, v);
    EXPECT_NEAR(v[2] / v[3], 0.0f, 1e-5f) << "near plane at depth 0";
    apply(m, 0, 0, -120.0f, v);
    EXPECT_NEAR(v[2] / v[3], 1.0f, 1e-5f) << "far plane at depth 1";
    // Half the field of view at distance 10: tan(0.43625) * 10, about 4.66, must land on the top
    // edge. Sideways the edge lies 4/3 as far out, about 6.22.
    float top = tanf(0.8725f / 2) * 10.0f;
    apply(m, 0, top, -10.0f, v);
    EXPECT_NEAR(v[1] / v[3], 1.0f, 1e-5f) << "the field of view spans the height";
    apply(m, top * 4.0f / 3.0f, 0, -10.0f, v);
    EXPECT_NEAR(v[0] / v[3], 1.0f, 1e-5f) << "the aspect widens it";

    DXMatrixLookAtRH(m, {1, 2, 3}, {1, 2, 0}, {0, 1, 0});
    // The eye itself must land on the origin of view space; the point it looks at, 3 units away,
    // then lands at z = -3.
    apply(m, 1, 2, 3, v);
    EXPECT_NEAR(v[0], 0, 1e-6f);
    EXPECT_NEAR(v[1], 0, 1e-6f);
    EXPECT_NEAR(v[2], 0, 1e-6f);
    apply(m, 1, 2, 0, v);
    EXPECT_NEAR(v[2], -3.0f, 1e-6f) << "the camera looks down its -z";
    apply(m, 1, 3, 3, v);
    EXPECT_NEAR(v[1], 1.0f, 1e-6f);

    // The 2D set-up: (0, 0) top-left, (640, 480) bottom-right, (320, 240) the centre.
    float ortho[16], move[16];
    // The negative height turns y over, as screen rows grow downwards. After the move (0, 0) is
    // (-320, -240), and scaling by 2 / 640 and 2 / -480 gives (-1, 1).
    DXMatrixOrthoRH(ortho, 640, -480, 0, 1);
    DXMatrixTranslation(move, -320, -240, 0);
    const float points[3][4] = {{0, 0, -1, 1}, {640, 480, 1, -1}, {320, 240, 0, 0}};
    for (const auto& p : points)
    {
        float moved[4], out[4];
        // The move must come first: it is in pixels, and the projection has already scaled those
        // away.
        apply(move, p[0], p[1], 0, moved);
        apply(ortho, moved[0], moved[1], moved[2], out);
        EXPECT_NEAR(out[0], p[2], 1e-6f);
        EXPECT_NEAR(out[1], p[3], 1e-6f);
        EXPECT_NEAR(out[2], 0.0f, 1e-6f);
    }
}

TEST_F(D3DTextureTest, TheAssemblerTakesPixelShaderTextAndTheDeviceItsVersion)
{
    // m_Created matters only in rows that assemble. The assembler takes ps.1.4 as a version though
    // the device refuses it, so the two results are kept apart.
    struct
    {
        const char* m_Text;
        DXRESULT m_Assembled;
        DXRESULT m_Created;
        uint32_t m_Length = 0;   // 0: up to the zero byte
    } cases[] = {
        {"ps.1.1\ntex t0\ntex t1\nmul r0, t0, v0\nmul r0, r0, c0\n", DX_OK, DX_OK},
        {"; the tint shader\n\n  ps.1.1 // version\r\n  tex t0\r\n  mul r0, t0, v0\r\n", DX_OK, DX_OK},
        {"ps.1.1\ntex t0\nmul r0, t0, v0\n+mov r0.a, t0\n", DX_OK, DX_OK},
        {"ps.1.4\ntexld r0, t0\n", DXERR_INVALIDDATA, DX_OK},
        {"ps.1.4\nmov r0, v0\n", DX_OK, DXERR_INVALIDCALL},   // newer than the card's 1.1
        {"tex t0\n", DXERR_INVALIDDATA, DX_OK},
        {"ps.2.0\nmov r0, v0\n", DXERR_INVALIDDATA, DX_OK},
        {"", DXERR_INVALIDDATA, DX_OK},
        {"ps.1.1\nmov r0, v0\n\0garbage after the end", DX_OK, DX_OK, 40},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        cDXShaderCode code;
        // The last text has 18 characters, a zero byte and 21 more, 40 in all. The assembler must
        // stop at the zero byte even though the length it is given runs past it; strlen would have
        // hidden that.
        uint32_t length = c.m_Length ? c.m_Length : uint32_t(strlen(c.m_Text));
        EXPECT_EQ(DXAssembleShader(c.m_Text, length, &code), c.m_Assembled) << c.m_Text;
        if (c.m_Assembled != DX_OK)
        {
            EXPECT_NE(log.Text().find("Pixel shader"), std::string::npos);
            // Nothing was assembled, so code must not reach CreatePixelShader.
            continue;
        }
        uint32_t handle = 0;
        EXPECT_EQ(m_Device->CreatePixelShader(code, &handle), c.m_Created) << c.m_Text;
        // A refused shader leaves the handle at 0.
        EXPECT_EQ(handle != 0, c.m_Created == DX_OK);
    }
}

// A long headless run (a solver's search) makes more than 2^31 calls: the record goes on
// counting and the history ring keeps its place, instead of writing before its start over
// the device's own fields.
TEST_F(D3DTextureTest, TheFakeKeepsItsRecordPastTwoToTheThirtyOneCalls)
{
    // Setting the counters by hand saves making two billion calls; the fourth call from here
    // passes INT32_MAX.
    const int64_t start = INT32_MAX - 3;
    m_Device->ClearCounts();
    m_Device->m_HistoryCount = start;
    m_Device->m_Calls[DXCALL_SETTEXTURE] = start;
    // Two full turns of the ring, so its old entries are overwritten and the writes go on past the
    // wrap.
    const int calls = 2 * DX_FAKE_HISTORY;
    for (int i = 0; i < calls; i++)
        m_Device->SetTexture(0, nullptr);
    EXPECT_EQ(m_Device->m_HistoryCount, start + calls);
    EXPECT_EQ(m_Device->CountInHistory(DXCALL_SETTEXTURE), DX_FAKE_HISTORY);
    // The other counters must still be 0: a ring index gone negative could have written over them.
    for (int call = 0; call < DXCALL_COUNT; call++)
        EXPECT_EQ(m_Device->m_Calls[call], call == DXCALL_SETTEXTURE ? start + calls : 0) << "call " << call;
    EXPECT_FALSE(m_Device->m_Lost);
    EXPECT_FALSE(m_Device->m_NotReset);
    EXPECT_EQ(m_Device->m_FailResets, 0);
    cDXPresentParameters p = m_Device->m_Parameters;
    EXPECT_EQ(m_Device->Reset(p), DX_OK);
}
