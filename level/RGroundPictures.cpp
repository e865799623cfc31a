// The level's two pictures of itself laid into the ground texture, the soft outline of the
// playfield painted into the ground node's texture, and the small marker queries of the
// scripts and the editor.

#include "level/level.h"

#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "level/RLevelScriptEngine.h"
#include "shell/RLog.h"

#include <cstring>

#define RGROUND_SLOT 37
#define ROUTLINE_REACH 2            // pixels a mark fades over
#define ROUTLINE_SQUARE_X 14        // the outline node stands on this square
#define ROUTLINE_SQUARE_Y 14

namespace
{
    bool IsLevelPicture(const cRTga* picture)
    {
        // ApplyGroundImages copies a fixed number of bytes, so size and depth have to match
        // exactly; null is turned down too.
        return picture && picture->Width() == RLEVEL_PICTURE_SIZE && picture->Height() == RLEVEL_PICTURE_SIZE &&
               picture->Bits() == 32;
    }
}

void cRLevel::StartGroundCapture()
{
    // The parts of empty squares are hidden before the host starts the capture, and the flag set
    // last is what lets ApplyGroundImages act.
    HideEmptyCellParts();
    m_Host->StartGroundCapture();
    m_LevelFlags |= RLEVELFILE_OWN_GROUND;
}

// Leaves in the second picture just the pixels that differ from the first; equal ones become zero.
// At 32 bits that includes alpha, which ApplyGroundImages takes as a sign to keep the first
// picture there. Both pictures must exist, and a pair of different size or depth is left alone.
void cRLevel::MaskSecondImage()
{
    cRTga* a = m_Pictures[0];
    cRTga* b = m_Pictures[1];
    if (a->Width() != b->Width() || a->Height() != b->Height() || a->Bits() != b->Bits() ||
        (b->Bits() != 24 && b->Bits() != 32))
        return;
    const int step = b->Bits() / 8;
    const int count = b->Width() * b->Height();
    const uint8_t* from = a->Pixels();
    uint8_t* to = b->Pixels();
    for (int i = 0; i < count; i++)
        if (memcmp(from + i * step, to + i * step, step) == 0)
            memset(to + i * step, 0, step);
}

void cRLevel::ApplyGroundImages()
{
    if (!(m_LevelFlags & RLEVELFILE_OWN_GROUND))
        return;
    cRTga* ground = m_Host->SpriteImage(RGROUND_SLOT);
    if (!IsLevelPicture(ground) || !IsLevelPicture(m_Pictures[0]))
    {
        RShellWarning("Ground picture is not %i x %i at 32 bits\n", RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE);
        return;
    }
    // The copy starts at the picture object, not at Pixels(), so it relies on both pictures having
    // passed the check above.
    memcpy(ground, m_Pictures[0], RLEVEL_PICTURE_BYTES);
    const cRTga* second = m_Pictures[1];
    const bool look = m_Host->ThumbnailLook() || (m_Host->PlayerCharacter() != 0 && !m_Host->EditorActive());
    if (look && second->Width() == RLEVEL_PICTURE_SIZE && second->Height() == RLEVEL_PICTURE_SIZE &&
        (second->Bits() == 24 || second->Bits() == 32))
    {
        const int step = second->Bits() / 8;
        const uint8_t* from = second->Pixels();
        uint8_t* to = ground->Pixels();
        for (int i = 0; i < RLEVEL_PICTURE_SIZE * RLEVEL_PICTURE_SIZE; i++)
        {
            const uint8_t* p = from + i * step;
            // Zero alpha lets the first picture show through. A 24-bit second picture has no
            // alpha, so it replaces the colour everywhere and keeps the first picture's alpha.
            if (step == 4 && p[3] == 0)
                continue;
            memcpy(to + i * 4, p, 3);
            if (step == 4)
                to[i * 4 + 3] = p[3];
        }
    }
    m_Host->UploadSpriteImage(RGROUND_SLOT);
}

void cRLevel::PaintOccupancyMask(cRObject* mesh)
{
    cRTexture* texture = mesh && mesh->m_FaceCount > 0 ? mesh->m_Faces[0].m_Texture : nullptr;
    cRTga* picture = texture ? texture->m_Image : nullptr;
    if (!picture || picture->Bits() != 32 || picture->Width() != picture->Height() || picture->Width() < 1)
    {
        RShellWarning("Outline picture is not a square 32-bit picture\n");
        return;
    }
    const int n = picture->Width();
    // Sizes 64 and 256 both spread 32 squares over the picture, at two and eight pixels each.
    // Other sizes use one pixel a square.
    const int shift = n == 64 ? 1 : n == 256 ? 3 : 0;
    uint8_t* pixels = picture->Pixels();
    // The distance to the nearest mark, 3 for none within reach; the work fits in the
    // picture's own alpha bytes, written last.
    for (int v = 0; v < n; v++)
        for (int u = 0; u < n; u++)
        {
            // The grid starts two squares in from the picture's edge: at size 64, pixel 4 gives 4
            // >> 1 = 2, minus 2, which is square 0.
            const int x = (u >> shift) - 2, y = (v >> shift) - 2;
            bool mark = false;
            if (x >= 0 && x < RLEVEL_SIZE_MAX && y >= 0 && y < RLEVEL_SIZE_MAX && !Square(x, y)->IsEmpty())
            {
                // Squares on the rim are marked at once, which also keeps the loop below from
                // asking for neighbours outside the grid.
                mark = x == 0 || y == 0 || x == RLEVEL_SIZE_MAX - 1 || y == RLEVEL_SIZE_MAX - 1;
                for (int dx = -1; dx <= 1 && !mark; dx++)
                    for (int dy = -1; dy <= 1 && !mark; dy++)
                        mark = (dx || dy) && Square(x + dx, y + dy)->IsEmpty();
            }
            uint8_t* p = pixels + (v * n + u) * 4;
            p[0] = 255;
            p[1] = 255;
            p[2] = 192;
            p[3] = mark ? 0 : ROUTLINE_REACH + 1;
        }
    for (int v = 0; v < n; v++)
        for (int u = 0; u < n; u++)
        {
            // Spreads from marks alone. Distances written to other pixels are 1 or 2, so working
            // in place creates no new marks.
            if (pixels[(v * n + u) * 4 + 3] != 0)
                continue;
            for (int dv = -ROUTLINE_REACH; dv <= ROUTLINE_REACH; dv++)
                for (int du = -ROUTLINE_REACH; du <= ROUTLINE_REACH; du++)
                {
                    const int pu = u + du, pv = v + dv;
                    if (pu < 0 || pv < 0 || pu >= n || pv >= n)
                        continue;
                    uint8_t& d = pixels[(pv * n + pu) * 4 + 3];
                    const int far = du < 0 ? -du : du, farV = dv < 0 ? -dv : dv;
                    // The larger of the two offsets counts, so marks spread as squares: 2 across
                    // and 1 up is distance 2.
                    const uint8_t distance = uint8_t(far > farV ? far : farV);
                    if (distance < d)
                        d = distance;
                }
        }
    for (int i = 0; i < n * n; i++)
    {
        uint8_t* p = pixels + i * 4;
        if (p[3] <= ROUTLINE_REACH)
        {
            p[0] = 255;
            // Distances 0, 1 and 2 become alpha 64, 32 and 0.
            p[3] = uint8_t(64 - 32 * p[3]);
        }
        else
            p[0] = p[1] = p[2] = p[3] = 0;
    }
    m_Host->UploadTexture(texture);
    const cRVector at = Square(ROUTLINE_SQUARE_X, ROUTLINE_SQUARE_Y)->Position();
    cRMatrix& place = m_OutlineNode.m_Matrix;
    place.m[12] = at.x - 0.5f;
    place.m[13] = (m_Host->OptionWord() & RSKIRT_HIGH_DETAIL) ? -0.03f : -0.01f;
    place.m[14] = at.z - 0.5f;
}

void cRLevel::ClearMarker(int code)
{
    for (int x = 0; x < m_Width && x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < m_Depth && y < RLEVEL_SIZE_MAX; y++)
            if (Square(x, y)->m_Marker == code)
                Square(x, y)->m_Marker = RMARKER_NONE;
}

cRSquare* cRLevel::LookupMarkerCell(int code)
{
    // With y outermost, the lowest y wins among several matches, then the lowest x: (5, 1) comes
    // before (0, 2).
    for (int y = 0; y < m_Depth && y < RLEVEL_SIZE_MAX; y++)
        for (int x = 0; x < m_Width && x < RLEVEL_SIZE_MAX; x++)
            if (Square(x, y)->m_Marker == code)
                return Square(x, y);
    return nullptr;
}

// The same search as LookupMarkerCell, but a miss is reported through the script engine when there
// is one. The caller still gets null then and must test for it.
cRSquare* cRLevel::FindMarkerCell(int code)
{
    cRSquare* square = LookupMarkerCell(code);
    if (!square)
        if (cRLevelScriptEngine* engine = m_Host->ScriptEngine())
            engine->ReportError(0, "marker");
    return square;
}
