/*
 * Indexes the title picture once, then every tick moves a bouncing drop, turns the hues and queues
 * the picture as a bent grid of quads. Load builds the run-length index and the colour table and
 * frees the picture; the hues are afterwards worked out from those two and painted into the sprite
 * manager's image. Process does nothing while no visible border owns the logo; otherwise it steps
 * the drop first, then, in ticks that draw, the hues and the arch. ResetDrop and StartDrop only
 * set the drop up, and ProcessDrop moves it and brings the borders back on landing.
 */
#include "frontend/RTitleLogo.h"

#include "core/RBorderManager.h"
#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/RHsv.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RMusic.h"
#include "shell/RPictureFilters.h"
#include "shell/RSfx.h"
#include "shell/RTga.h"

#include <cmath>

#define RTITLE_DROP_SOUND 119
#define RTITLE_DROP_PITCH 44000
#define RTITLE_LOGO_HALF_WIDTH 374.4f   // the arch's half length at D, in pixels
#define RTITLE_LOGO_HALF_HEIGHT 85.0909f

void cRTitleLogo::ResetDrop()
{
    m_DropState = RTITLE_DROP_WAITING;
    m_DropHeight = -160.0f;
    m_DropSpeed = 0.0f;
    // Negative and subtracted from the speed, so each tick adds 0.052 downwards. From rest at -160
    // the logo passes the floor at 220 on about the 122nd falling tick, at a speed near 6.3.
    m_DropGravity = -0.052f;
    m_Floor = 220.0f;
    m_SmoothSpeed = 0.0f;
}

// Takes the smallest sum of squared byte differences, the lower number winning a tie. The sum is
// at most 3 × 255² = 195,075, so it cannot overflow.
int cRTitleLogo::NearestColour(uint32_t rgb) const
{
    int best = 0;
    int bestDistance = 0x7fffffff;
    for (int n = 0; n < m_ColourCount; n++)
    {
        const uint32_t other = m_Colours[n].m_Rgb;
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int d = int((rgb >> shift) & 0xff) - int((other >> shift) & 0xff);
            distance += d * d;
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = n;
        }
    }
    return best;
}

// Writes a colour number per opaque pixel and a negative count per transparent run: two clear
// pixels and two of the first colour give -2, 0, 0 and the end mark. Each entry stands for at
// least one pixel, so width × height + 1 entries are enough.
bool cRTitleLogo::BuildIndex(const cRTga* picture)
{
    const int bits = picture->Bits();
    if (bits != 24 && bits != 32)
    {
        RShellWarning("Title logo is not a 24 or 32 bit picture");
        return false;
    }
    const size_t count = size_t(picture->Width()) * picture->Height();
    const uint8_t* pixel = picture->Pixels();
    const int bytes = bits / 8;
    size_t out = 0;
    int32_t pending = 0;
    bool warned = false;
    m_ColourCount = 0;
    for (size_t p = 0; p < count; p++, pixel += bytes)
    {
        // The depth is tested first because a 24-bit pixel has no fourth byte; reading one at the
        // last pixel would run past the picture.
        if (bits == 32 && pixel[3] == 0)
        {
            // A long run is written as several entries: one entry of 32,768 or more would
            // read as the end mark.
            if (++pending == RTITLE_LOGO_RUN_MAX)
            {
                m_Index[out++] = int16_t(-pending);
                pending = 0;
            }
            continue;
        }
        if (pending)
        {
            m_Index[out++] = int16_t(-pending);
            pending = 0;
        }
        const uint32_t rgb = pixel[0] | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
        int n = 0;
        while (n < m_ColourCount && m_Colours[n].m_Rgb != rgb)
            n++;
        if (n == m_ColourCount)
        {
            if (m_ColourCount == RTITLE_LOGO_COLOURS)
            {
                if (!warned)
                    RShellWarning("Title logo has more than %i colours", RTITLE_LOGO_COLOURS);
                warned = true;
                n = NearestColour(rgb);
            }
            else
            {
                cRTitleLogoColour& colour = m_Colours[m_ColourCount++];
                colour.m_Rgb = rgb;
                colour.m_Pad = 0;
                RShellRgbToHsv(pixel[2] / 255.0, pixel[1] / 255.0, pixel[0] / 255.0, colour.m_Hue,
                               colour.m_Saturation, colour.m_Value);
            }
        }
        m_Index[out++] = int16_t(n);
    }
    // A transparent run reaching the end of the picture is left out, since no pixel follows it.
    m_Index[out] = RSHELL_HSV_INDEX_END;
    return true;
}

void cRTitleLogo::Load()
{
    m_HueOffset = 0.0f;
    m_HueStep = 0.5f;
    m_ColourCount = 0;
    m_RepaintPhase = 0;
    ResetDrop();
    m_Index = nullptr;
    m_Colours = nullptr;
    m_Picture = RShellLoadTga(RTITLE_LOGO_PICTURE);
    if (m_Picture)
    {
        const uint32_t entries = uint32_t(m_Picture->Width()) * m_Picture->Height() + 1;
        m_Index = static_cast<int16_t*>(RShellAlloc(entries * sizeof(int16_t), "HSV Tga Index"));
        m_Colours = static_cast<cRTitleLogoColour*>(
            RShellAlloc(RTITLE_LOGO_COLOURS * sizeof(cRTitleLogoColour), "NOT GIVEN"));
        // A refused picture gets an index holding just the end mark, so the repaint finds no unset
        // entries.
        if (m_Index && m_Colours && !BuildIndex(m_Picture))
            m_Index[0] = RSHELL_HSV_INDEX_END;
        RShellFree(m_Picture);
        m_Picture = nullptr;
    }
    RShellLog("Found %i Colours\n", m_ColourCount);
}

void cRTitleLogo::StartDrop()
{
    m_DropState = RTITLE_DROP_FALLING;
    gSfx.PlayPitch(RTITLE_DROP_SOUND, RTITLE_DROP_PITCH);
}

// The links point at the owners' border pointers, not at the borders, so a border made or killed
// later is noticed here at the next call.
const cRBorder* cRTitleLogo::OwnerBorder() const
{
    if (m_Links.m_MenuBorder && *m_Links.m_MenuBorder)
        return *m_Links.m_MenuBorder;
    if (m_Links.m_IntroBorder && *m_Links.m_IntroBorder)
        return *m_Links.m_IntroBorder;
    return nullptr;
}

float cRTitleLogo::OwnerAlpha(const cRBorder& owner) const
{
    const float alpha = owner.m_Alpha * owner.m_OwnFade;
    const bool fullOpacity = (owner.m_BorderFlags2 & RBORDER2_NO_FADE) || (owner.m_BorderFlags & RBORDER_PERMANENT);
    if (fullOpacity || !m_Links.m_Borders)
        return alpha;
    return alpha * m_Links.m_Borders->m_FadeAlpha;
}

void cRTitleLogo::ProcessDrop()
{
    if (m_DropState == RTITLE_DROP_WAITING)
        return;
    // Closes a tenth of the gap per tick, so the arch bends gradually although a bounce flips the
    // speed at once.
    m_SmoothSpeed += (m_DropSpeed - m_SmoothSpeed) * 0.1f;
    m_DropHeight += m_DropSpeed;
    m_DropSpeed -= m_DropGravity;
    switch (m_DropState)
    {
    case RTITLE_DROP_FALLING:
        if (m_DropHeight > m_Floor)
        {
            m_DropState = RTITLE_DROP_REBOUND;
            m_DropHeight = m_Floor;
            m_DropSpeed *= -0.75f;
        }
        break;
    case RTITLE_DROP_REBOUND:
        // A positive speed means the top of the rebound, about 220 above the first floor. The
        // height is then near 0 and the new floor near 4. The state changes here, so the modal
        // level is popped once per drop.
        if (m_DropSpeed > 0.0f)
        {
            m_DropState = RTITLE_DROP_LANDED;
            m_Floor = m_DropHeight + 4.0f;
            if (m_Links.m_Borders)
            {
                m_Links.m_Borders->PopModal();
                m_Links.m_Borders->FadeIn();
            }
        }
        break;
    case RTITLE_DROP_LANDED:
        if (m_DropHeight > m_Floor)
        {
            m_DropHeight = m_Floor;
            m_DropSpeed *= -0.5f;
        }
        break;
    default:
        break;
    }
}

void cRTitleLogo::Process()
{
    const cRBorder* owner = OwnerBorder();
    if (!owner || (owner->m_BorderFlags & RBORDER_HIDDEN))
        return;
    ProcessDrop();
    // The drop has already moved, so its timing does not depend on drawing; the hues wait for
    // ticks that draw.
    if (!gPrintEnabled)
        return;
    if (m_Index)
    {
        m_HueOffset -= m_HueStep;
        // Wraps from below as well: -0.5 / 360 has the floor -1, which gives 359.5.
        m_HueOffset -= 360.0f * std::floor(m_HueOffset / 360.0f);
        cRTga* picture = gSpriteManager.GetImage(RTITLE_LOGO_SLOT);
        if (picture)
            RShellApplyHsvTgaIndex(m_RepaintPhase, m_Index, reinterpret_cast<const double*>(m_Colours), picture, m_HueOffset, 360.0);
        if (++m_RepaintPhase > 3)
        {
            m_RepaintPhase = 0;
            GDX.UploadTextureImage(gSpriteManager.GetTextureIndex(RTITLE_LOGO_SLOT));
        }
    }
    const float quarter = m_Links.m_Beat ? m_Links.m_Beat->m_QuarterPhase : 0.0f;
    // Leaving the drop's speed aside, a quarter phase of 0.25 gives 500 and one of 0.75 gives 700.
    // The smaller D is, the tighter the arch.
    const float d = 600.0f + 100.0f * std::sin(-2.0f * float(M_PI) * quarter) + 50.0f * m_SmoothSpeed;
    const cRColour colour(1.0f, 1.0f, 1.0f, OwnerAlpha(*owner));
    float x[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1];
    float y[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1];
    ArchVertices(d, x, y);
    for (int i = 0; i < RTITLE_LOGO_ROWS; i++)
        for (int k = 0; k < RTITLE_LOGO_COLUMNS; k++)
            cRFont::QueueQuadCorners(RTITLE_LOGO_SLOT, x[i][k], y[i][k], x[i + 1][k], y[i + 1][k], x[i + 1][k + 1],
                                     y[i + 1][k + 1], x[i][k + 1], y[i][k + 1], 0.0f, 0.0f, RTITLE_LOGO_LAYER, colour,
                                     i * 0.025f, k / float(RTITLE_LOGO_COLUMNS), (i + 1) * 0.025f,
                                     (k + 1) / float(RTITLE_LOGO_COLUMNS), RTITLE_LOGO_BLEND, 0.0f, 0);
}

// Bends the grid round a centre D below the arch's middle line. At D = 600 the end row i = 40
// stands at 374.4 / 600 = 0.624 radians, and k runs from radius D + 85 to D - 85. The point i =
// 20, k = 6 is at y = 72 + m_DropHeight whatever D is, so bending does not shift the logo.
void cRTitleLogo::ArchVertices(float d, float x[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1],
                               float y[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1]) const
{
    for (int i = 0; i <= RTITLE_LOGO_ROWS; i++)
    {
        const float theta = (i - 20) * 0.05f * RTITLE_LOGO_HALF_WIDTH / d;
        for (int k = 0; k <= RTITLE_LOGO_COLUMNS; k++)
        {
            const float rho = d - (k - 6) / 6.0f * RTITLE_LOGO_HALF_HEIGHT;
            x[i][k] = 320.0f + rho * std::sin(theta);
            y[i][k] = 72.0f + m_DropHeight + d - rho * std::cos(theta);
        }
    }
}
