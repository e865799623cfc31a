// The level's pictures laid into the ground texture, the playfield outline, and the marker
// and flood queries.

#include "GridTestSupport.h"
#include "gdx/GTexture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace
{
    // Adds texture uploads to the call log, which the base host does not record.
    class GroundHost : public RecordingLevelHost
    {
    public:
        // The m_Character below hides the base's member of the same name, so this override is
        // needed for the value a test sets to be the one the level reads.
        int PlayerCharacter() override { return m_Character; }
        void UploadTexture(cRTexture*) override { m_Calls.push_back("upload texture"); }
        int m_Character = 0;
    };

    // Sets up a level without the path set that LevelTest supplies. Sprite slot 37 holds the
    // ground picture, filled with a known value so that an untouched pixel can be recognised.
    class GroundPictureTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Level = std::make_unique<cRLevel>();
            m_Level->m_Host = &m_Host;
            // The host must be set before this, because the reset calls it.
            m_Level->Reset();
            m_Host.SetPicture(37, 64, 64, 32, 0x11223344);
            m_Host.m_Calls.clear();
        }
        // Looked up afresh on each call, since SetPicture may move the block and leave an older
        // pointer dangling.
        cRTga* Ground() { return m_Host.SpriteImage(37); }
        // Takes 32-bit pictures only. The lowest byte of the value is blue and the highest alpha,
        // so 0xFF0000FF is opaque blue.
        static void Fill(cRTga* picture, uint32_t bgra)
        {
            for (int i = 0; i < picture->Width() * picture->Height(); i++)
                for (int b = 0; b < 4; b++)
                    picture->Pixels()[i * 4 + b] = uint8_t(bgra >> (8 * b));
        }
        // The inverse of Fill for one pixel, counted from the start of the pixel data. The index
        // is not checked.
        static uint32_t Pixel(cRTga* picture, int i)
        {
            const uint8_t* p = picture->Pixels() + i * 4;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }

        GroundHost m_Host;
        std::unique_ptr<cRLevel> m_Level;
    };
}

TEST_F(GroundPictureTest, WithoutItsFlagTheLevelLeavesTheGroundAlone)
{
    // Picture A differs from the ground, so a copy made despite the missing flag would show.
    Fill(m_Level->m_Pictures[0], 0xFF0000FF);
    m_Level->m_LevelFlags = 0;
    m_Level->ApplyGroundImages();
    EXPECT_EQ(Pixel(Ground(), 0), 0x11223344u);
    EXPECT_TRUE(m_Host.m_Calls.empty());
}

TEST_F(GroundPictureTest, PictureAAloneInTheEditorAndBsOpaquePixelsOverItWithTheLook)
{
    Fill(m_Level->m_Pictures[0], 0xFF0000FF);
    Fill(m_Level->m_Pictures[1], 0x00000000);
    uint8_t* b = m_Level->m_Pictures[1]->Pixels();
    b[0] = 0x10, b[1] = 0x20, b[2] = 0x30, b[3] = 0x80;   // pixel 0 opaque enough to show
    m_Level->m_LevelFlags = RLEVELFILE_OWN_GROUND;

    m_Host.m_Character = 1;
    // Pixel 0 of picture B is already visible at this point, so reading A's colour there proves
    // that the editor ignores B.
    m_Host.m_Editor = true;
    m_Level->ApplyGroundImages();
    EXPECT_EQ(Pixel(Ground(), 0), 0xFF0000FFu);
    EXPECT_EQ(m_Host.m_Calls.back(), "upload 37");

    m_Host.m_Editor = false;
    m_Level->ApplyGroundImages();
    EXPECT_EQ(Pixel(Ground(), 0), 0x80302010u);
    EXPECT_EQ(Pixel(Ground(), 1), 0xFF0000FFu);   // transparent in B

    // Without the look only picture A shows.
    m_Host.m_Character = 0;
    m_Level->ApplyGroundImages();
    EXPECT_EQ(Pixel(Ground(), 0), 0xFF0000FFu);
}

TEST_F(GroundPictureTest, AGroundPictureOfAnotherSizeIsWarnedAboutAndLeftAlone)
{
    LogCapture log;
    // At 32 by 32 the block holds a quarter of the pixels, so copying a 64 by 64 picture into it
    // would write past its end.
    m_Host.SetPicture(37, 32, 32, 32, 0x11223344);
    m_Level->m_LevelFlags = RLEVELFILE_OWN_GROUND;
    m_Level->ApplyGroundImages();
    EXPECT_EQ(Pixel(Ground(), 0), 0x11223344u);
    EXPECT_NE(log.Text().find("Ground picture is not 64 x 64"), std::string::npos);
    // With the entry gone the host returns null for the slot. The empty log afterwards covers both
    // calls: neither uploaded anything.
    m_Host.m_Pictures.erase(37);
    m_Level->ApplyGroundImages();   // no picture at all
    EXPECT_TRUE(m_Host.m_Calls.empty());
}

TEST_F(GroundPictureTest, TheSecondPictureKeepsOnlyWhatDiffersFromTheFirst)
{
    Fill(m_Level->m_Pictures[0], 0xFF112233);
    Fill(m_Level->m_Pictures[1], 0xFF112233);
    uint8_t* b = m_Level->m_Pictures[1]->Pixels();
    // Byte 40 divided by 4 bytes a pixel is pixel 10, and its first byte is blue. That one
    // differing channel keeps the whole pixel, 0xFF112299, while equal pixels become 0, alpha
    // included.
    b[40] = 0x99;   // pixel 10's blue
    m_Level->MaskSecondImage();
    for (int i = 0; i < 64 * 64; i++)
        EXPECT_EQ(Pixel(m_Level->m_Pictures[1], i), i == 10 ? 0xFF112299u : 0u) << i;
}

TEST_F(GroundPictureTest, ALoneSquareMarksTwoByTwoPixelsThatFadeOutWithinTwo)
{
    // Filled with 0x55 so that the zeros expected far from the square prove the old contents were
    // cleared.
    std::vector<uint8_t> block(RTGA_HEADER_SIZE + 64 * 64 * 4, 0x55);
    cRTga* picture = (cRTga*)block.data();
    picture->InitHeader(64, 64, 32);
    cRTexture texture = {};
    texture.m_Image = picture;
    cRObject mesh;
    mesh.Clear();
    mesh.AllocFaceQuads(1);
    // The painter finds its picture through the texture of the mesh's face, so the quad has to be
    // allocated first.
    mesh.m_Faces[0].m_Texture = &texture;

    m_Level->Square(5, 5)->m_Tile = RTILE_FLOOR;
    m_Level->PaintOccupancyMask(&mesh);
    auto at = [&](int u, int v) {
        const uint8_t* p = picture->Pixels() + (v * 64 + u) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    // A square covers two pixels each way, starting at 4, so square 5 begins at 4 + 2 * 5 = 14. By
    // the same sum square 14 begins at 32, the middle of the picture, which is why the outline
    // node is placed by that square below.
    for (int u = 14; u <= 15; u++)
        for (int v = 14; v <= 15; v++)
            EXPECT_EQ(at(u, v), 0x40C0FFFFu) << u << " " << v;
    // One pixel away the alpha halves from 0x40 to 0x20. Two away it is 0 but the colour remains,
    // and three away the whole pixel is 0.
    EXPECT_EQ(at(13, 14), 0x20C0FFFFu);
    EXPECT_EQ(at(17, 17), 0x00C0FFFFu);
    EXPECT_EQ(at(12, 15), 0x00C0FFFFu);
    EXPECT_EQ(at(11, 14), 0u);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(m_Host.m_Calls.back(), "upload texture");
    // The outline node stands half a square before square (14, 14).
    const cRVector square = m_Level->Square(14, 14)->Position();
    EXPECT_FLOAT_EQ(m_Level->m_OutlinePosition.x, square.x - 0.5f);
    EXPECT_FLOAT_EQ(m_Level->m_OutlinePosition.y, -0.01f);

    // A picture that is not 32 bits is left alone.
    LogCapture log;
    // The same block is reused, as three bytes a pixel need less room than the four it was made
    // for.
    picture->InitHeader(64, 64, 24);
    memset(picture->Pixels(), 0x55, 64 * 64 * 3);
    m_Level->PaintOccupancyMask(&mesh);
    EXPECT_EQ(picture->Pixels()[0], 0x55);
    EXPECT_NE(log.Text().find("Outline picture"), std::string::npos);
    // A null mesh has to be accepted; this passes by returning.
    m_Level->PaintOccupancyMask(nullptr);
}

TEST_F(GroundPictureTest, MarkerQueriesScanRowByRow)
{
    // Row 2 is scanned before row 3, and x 3 before x 6 within it, so (3, 2) is found first. A
    // scan by columns would return (1, 3).
    m_Level->Square(6, 2)->m_Marker = 5;
    m_Level->Square(1, 3)->m_Marker = 5;
    m_Level->Square(3, 2)->m_Marker = 5;
    EXPECT_EQ(m_Level->FindMarkerCell(5), m_Level->Square(3, 2));
    EXPECT_EQ(m_Level->LookupMarkerCell(5), m_Level->Square(3, 2));
    EXPECT_EQ(m_Level->FindMarkerCell(6), nullptr);
    m_Level->ClearMarker(5);
    EXPECT_EQ(m_Level->LookupMarkerCell(5), nullptr);
    EXPECT_EQ(m_Level->Square(1, 3)->m_Marker, RMARKER_NONE);
}

TEST_F(GroundPictureTest, AFullGridHasNoOpenGroundAndASquareUnderAPointCutsTowardsZero)
{
    // With every square filled the flood has nowhere to enter from the border, so each square
    // keeps -1.
    m_Level->m_Width = m_Level->m_Depth = RLEVEL_SIZE_MAX;
    for (cRSquare& s : m_Level->m_Squares)
        s.m_Tile = RTILE_FLOOR;
    m_Level->PlaceCellModels(0);
    m_Level->FloodFromBorder();
    for (const cRSquare& s : m_Level->m_Squares)
        EXPECT_EQ(s.m_Outside, -1);

    const cRVector at = m_Level->Square(2, 3)->Position();
    // The point lies 0.2 before the square's centre on both axes, still inside because a square
    // reaches half a unit each way.
    EXPECT_EQ(m_Level->CellAtPosition({at.x - 0.5f + 0.3f, 0.0f, at.z - 0.5f + 0.3f}), m_Level->Square(2, 3));
    const cRVector last = m_Level->Square(25, 25)->Position();
    // A point 0.7 past the last centre is 0.2 beyond the grid's edge, which gives null rather than
    // the nearest square.
    EXPECT_EQ(m_Level->CellAtPosition({last.x + 0.7f, 0.0f, last.z}), nullptr);
}
