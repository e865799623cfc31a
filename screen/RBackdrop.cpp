/*
 * Queues the pictures behind the scene and moves their fades, turns and tints on by one step per
 * tick. Process first advances the cross-fade and draws, then updates the visibility state, and
 * last the angles and tints, so those changes show in the next tick's drawing. SelectForLevelSet
 * starts a change of picture by swapping the roles of two texture buffers, and Snap starts a drift
 * of the tints. Sprites queued earlier end up on top, so the order of the calls sets the layering.
 * Reset with 0 has to run first, because the constructor leaves the turn and tint steps at zero.
 */
#include "screen/RBackdrop.h"

#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "scenery/REarth.h"
#include "screen/ROverlay.h"
#include "screen/RSceneHost.h"
#include "screen/RScreen.h"
#include "shell/Config.h"

#include <cstdio>
#include <cstring>

// Indexed by world number. Drift falls back to the first entry for a world outside the table, and
// Reset takes its starting tints from that entry.
const cRColour gWorldLightColours[RBACKDROP_WORLDS] = {
    {0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f},
    {0.9f, 0.9f, 0.2f, 1.0f},
    {0.1f, 0.7f, 0.7f, 1.0f},
    {0.1f, 0.7f, 0.7f, 1.0f},
    {0.2f, 0.4f, 0.0f, 1.0f},
    {0.968627f, 0.694118f, 0.141176f, 1.0f},
    {0.968627f, 0.694118f, 0.141176f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
};

// A cross-fade of 1 means a finished change, with the newest buffer shown in full.
cRBackdrop::cRBackdrop()
    : m_State(RBACKDROP_OFF), m_Disabled(0), m_Visibility(0.0f), m_VisibilityStep(0.0f), m_AngleA(0.0f),
      m_StepA(0.0f), m_AngleB(0.0f), m_StepB(0.0f), m_AngleC(0.0f), m_StepC(0.0f), m_Colour1{}, m_Blend1(0.0f),
      m_Blend1Step(0.0f), m_Colour1Start{}, m_World1(0), m_Colour2{}, m_Blend2(0.0f), m_Blend2Step(0.0f),
      m_Colour2Start{}, m_World2(0), m_Picture(RBACKDROP_START_PICTURE), m_Buffer(0), m_CrossFade(1.0f),
      m_CrossFadeStep(0.0f), m_Level(nullptr)
{
}

void cRBackdrop::Reset(int full)
{
    m_State = (gConfig.m_Options & ROPTION_BACKDROP) ? RBACKDROP_ON : RBACKDROP_OFF;
    m_Disabled = 0;
    m_Picture = RBACKDROP_START_PICTURE;
    m_Visibility = 1.0f;
    if (!full)
    {
        m_AngleA = 0.0f;
        m_StepA = 0.00034561f;   // a turn in 18,180 ticks
        m_AngleB = 0.0f;
        m_StepB = 0.00058178f;   // a turn in three minutes
        m_World1 = m_World2 = 0;
        m_Blend1 = m_Blend2 = 1.0f;
        // Steps are per tick: the first tint takes 5,400 ticks to reach its world's colour and the
        // second 32,400, so the two layers differ in colour for a long while after a change of
        // world.
        m_Blend1Step = 1.0f / 5400.0f;
        m_Blend2Step = 1.0f / 32400.0f;
        m_Colour1 = gWorldLightColours[0].ScaledRGB(RBACKDROP_TINT);
        m_Colour1.a = 0.5f;
        m_Colour1Start = m_Colour1;
        m_Colour2 = gWorldLightColours[0].ScaledRGB(RBACKDROP_TINT);
        m_Buffer = 0;
        m_CrossFade = 1.0f;
        m_CrossFadeStep = 1.0f / 120.0f;
        m_AngleC = 0.0f;
        m_StepC = 6.2831855f / 86400.0f;
    }
    // Has to come last: it takes the colours set above as the start of the drift and puts the
    // blends back to 0. Without a level the tints head for world 0.
    Snap(m_Level ? m_Level->GetWorld() : 0);
}

void cRBackdrop::Snap(int world)
{
    // Starting from the present colours, not from the old target, lets the world change in
    // mid-drift without a jump.
    m_Colour1Start = m_Colour1;
    m_Colour2Start = m_Colour2;
    m_Blend1 = m_Blend2 = 0.0f;
    m_World1 = m_World2 = world;
}

namespace
{
    const uint32_t LAYER = 0x8000000u;
    const int SLOT_BLACK = 1;
    const int SLOT_BUFFER0 = 9;
    const int SLOT_BUFFER1 = 10;
    const int SLOT_GALAXY = 152;
    const int SLOT_EDITOR_MENU = 169;
    const int SLOT_EDITOR_MENU_SET = 170;
    const int SLOT_CAPTURE = 293;
    const int SLOT_CAPTURE_ARTISTIC = 294;
    // Half of 800 is 400, the distance from the middle of a 640 by 480 screen to its corners (320
    // and 240 across and down), so the turning square still reaches them.
    const float QUAD = 800.0f;   // twice √160,000: covers the screen however it turns
    // Centres the square on the screen: (640 - 800) / 2 is -80, and (480 - 800) / 2 gives the -160
    // below.
    const float QUAD_X = -80.0f;
    const float QUAD_Y = -160.0f;

    // Level sets 0 to 35 by their picture.
    const int8_t gSetPictures[RLEVELSET_BUILTIN_SETS] = {
        8, 1, 0, 1, 7, 4, 4, 5, 5, 6, 6, 2, 2, 2, 2, 2, 3, 9,
        8, 8, 10, 10, 10, 11, 12, 12, 13, 7, 8, 12, 4, 14, 2, 3, 4, 2,
    };

    void Whole(int slot, const cRColour& colour, int blend, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
               float v1 = 1.0f)
    {
        cRFont::QueueSprite(slot, 0.0f, 0.0f, 640.0f, 480.0f, LAYER, colour, u0, v0, u1, v1, blend, 0.0f, 0);
    }

    void Turning(int slot, const cRColour& colour, float u0, float v0, float u1, float v1, int blend, float angle)
    {
        cRFont::QueueSprite(slot, QUAD_X, QUAD_Y, QUAD, QUAD, LAYER, colour, u0, v0, u1, v1, blend, angle, 0);
    }

    // The drift of a tint from its start to the world's light colour.
    void Drift(cRColour* colour, const cRColour& start, float blend, int world, float alpha)
    {
        // Each call mixes from the fixed start, not from the last result, so the drift is even. A
        // start of 0.36 and a target of 1 at blend 0.25 give 0.52. Alpha is not mixed; the caller
        // sets it.
        const cRColour& target = gWorldLightColours[world >= 0 && world < RBACKDROP_WORLDS ? world : 0];
        colour->r = target.r * blend + start.r * (1.0f - blend);
        colour->g = target.g * blend + start.g * (1.0f - blend);
        colour->b = target.b * blend + start.b * (1.0f - blend);
        colour->a = alpha;
    }
}

// Negative sets, and sets above the table that have no image, give the fallback.
int cRBackdrop::PictureForSet(int set, const uint8_t* setImage, int fallback)
{
    if (set < 0)
        return fallback;
    if (set < RLEVELSET_BUILTIN_SETS)
        return gSetPictures[set];
    if (!setImage)
        return fallback;
    int16_t number;
    // Copied byte by byte because the number need not be aligned within the image. Its range is
    // not checked here; SelectForLevelSet does that before it builds a file name.
    memcpy(&number, setImage + RLEVELSET_HEADER_BACKDROP, sizeof number);
    return number;
}

void cRBackdrop::SelectForLevelSet(int fallback)
{
    const cRLevelSet* sets = gSceneHost ? gSceneHost->m_Links.m_LevelSet : nullptr;
    const int number = sets ? PictureForSet(sets->m_CurrentSet, sets->m_SetImage, fallback) : fallback;
    if (number == m_Picture)
        return;
    m_Picture = number;
    // The buffer that held the older picture becomes the newest and takes the new one, while the
    // picture shown until now stays loaded for the fade out.
    m_Buffer ^= 1;
    // Mirrored, the fade goes on from the same look with the buffers' roles swapped.
    m_CrossFade = 1.0f - m_CrossFade;
    // Only numbers 0 to 14 are turned into a file name. Others are still remembered in m_Picture,
    // so the same number does not swap the buffers again.
    if (number < 0 || number > 14)
        return;
    const int index = gSpriteManager.GetTextureIndex(m_Buffer == 0 ? SLOT_BUFFER0 : SLOT_BUFFER1);
    if (index < 0)
        return;
    char name[32];
    snprintf(name, sizeof name, "Sprites/Backdrop%02i.tga", number);
    GDX.LoadTexture(index, name, false);
}

void cRBackdrop::Process()
{
    if (m_Disabled || !gSceneHost)
        return;
    cRSceneHost& game = *gSceneHost;
    const int state = game.m_Links.m_Screen->GetState();
    // A change of picture takes 6 ticks in the level set manager and 120 elsewhere. The steps are
    // set anew each tick, so the quick ones end with that screen.
    if (state == SCREEN_LEVELSET_MANAGER_RUN)
        m_VisibilityStep = m_CrossFadeStep = 1.0f / 6.0f;
    else
    {
        m_VisibilityStep = 1.0f / 48.0f;
        m_CrossFadeStep = 1.0f / 120.0f;
    }

    // Queued first, so drawn over the backdrop's own quads.
    const cRColour white(1.0f, 1.0f, 1.0f, 1.0f);
    if (state == SCREEN_EDITOR_RUN && game.EditorTestMode() == 0)
        Whole(SLOT_EDITOR_MENU, white, 17);
    else if (state == SCREEN_LEVELSET_MANAGER_RUN)
        Whole(SLOT_EDITOR_MENU_SET, white, 17);

    m_CrossFade += m_CrossFadeStep;
    if (m_CrossFade > 1.0f)
        m_CrossFade = 1.0f;
    // Drawn before the switch below, so it uses the visibility left by the previous tick.
    Draw();

    const bool on = (*game.m_Links.m_OptionCopy & ROPTION_BACKDROP) != 0;
    switch (m_State)
    {
    case RBACKDROP_OFF:
        m_Visibility = 0.0f;
        if (on)
        {
            m_State = RBACKDROP_FADING_IN;
            m_VisibilityStep = 1.0f / 48.0f;
        }
        break;
    case RBACKDROP_ON:
        if (!on)
        {
            m_State = RBACKDROP_FADING_OUT;
            m_Visibility = 1.0f;
            m_VisibilityStep = 1.0f / 48.0f;
        }
        break;
    case RBACKDROP_FADING_IN:
        // Turning the option off in mid-fade changes just the direction. The visibility stays
        // where it is and falls from there on the next tick, so there is no jump; the fade out
        // reverses in the same way.
        if (!on)
            m_State = RBACKDROP_FADING_OUT;
        else if ((m_Visibility += m_VisibilityStep) > 1.0f)
        {
            // Has to be exactly 1, not merely close, because Draw compares with 1 to leave out the
            // galaxy. The exact 0 at the end of the fade out likewise stops the pictures.
            m_Visibility = 1.0f;
            m_State = RBACKDROP_ON;
        }
        break;
    case RBACKDROP_FADING_OUT:
        if (on)
            m_State = RBACKDROP_FADING_IN;
        else if ((m_Visibility -= m_VisibilityStep) < 0.0f)
        {
            m_Visibility = 0.0f;
            m_State = RBACKDROP_OFF;
        }
        break;
    default:
        break;   // black: the captures set and clear it
    }

    // The editor's backdrop stands still.
    if (state == SCREEN_EDITOR_RUN)
        return;
    // The turns follow the game speed, while the tint blends below add their full step each tick.
    const float divisor = GameSpeedDivisor();
    m_AngleC = RWrapTurn(m_AngleC + m_StepC / divisor);
    m_AngleA = RWrapTurn(m_AngleA + m_StepA / divisor);
    m_AngleB = RWrapTurn(m_AngleB + m_StepB / divisor);
    m_Blend1 += m_Blend1Step;
    if (m_Blend1 > 1.0f)
        m_Blend1 = 1.0f;
    Drift(&m_Colour1, m_Colour1Start, m_Blend1, m_World1, 0.5f);
    m_Blend2 += m_Blend2Step;
    if (m_Blend2 > 1.0f)
        m_Blend2 = 1.0f;
    Drift(&m_Colour2, m_Colour2Start, m_Blend2, m_World2, 1.0f);
}

void cRBackdrop::Draw()
{
    // Black replaces the whole backdrop: neither the captured picture nor the turning ones are
    // queued.
    if (m_State == RBACKDROP_BLACK)
    {
        Whole(SLOT_BLACK, cRColour(0.0f, 0.0f, 0.0f, 1.0f), 0);
        return;
    }
    // The terrain stands in the scene behind a captured picture of the surroundings, which
    // zooms in by up to 5 percent while the letterbox is open; the galaxy is not drawn then.
    bool captured = false;
    if (gSceneHost)
    {
        const cREarth& earth = *gSceneHost->m_Links.m_Earth;
        captured = earth.m_Hidden && earth.m_Allocated && (earth.m_FirstHalfNode.m_Flags & RBOD_ACTIVE) &&
                   (earth.m_FirstHalfNode.m_Flags & RBOD_LINKED);
        if (captured)
        {
            // With the letterbox value at 1, d is 0.05 and the screen shows the picture from 0.05
            // to 0.95 both ways; at 0 it shows the whole picture.
            const float d = 0.05f * gSceneHost->m_Links.m_Letterbox->m_Letterbox;
            const int slot =
                (*gSceneHost->m_Links.m_OptionCopy & ROPTION_BACKDROPARTISTIC) ? SLOT_CAPTURE_ARTISTIC : SLOT_CAPTURE;
            Whole(slot, cRColour(1.0f, 1.0f, 1.0f, 1.0f), 0, d, d, 1.0f - d, 1.0f - d);
        }
    }
    if (m_Visibility != 0.0f)
        DrawPictures();
    // Queued last, so drawn first, under the pictures.
    if (!captured && m_Visibility != 1.0f)
        Turning(SLOT_GALAXY, cRColour(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 1.0f, 1.0f, 0, m_AngleC);
}

void cRBackdrop::DrawPictures()
{
    const float v = m_Visibility;
    // Visibility dims both colour and alpha. The first layer has half the alpha of the second.
    cRColour a = m_Colour1.ScaledRGB(v * RBACKDROP_TINT);
    a.a = 0.5f * v;
    cRColour b = m_Colour2.ScaledRGB(v * RBACKDROP_TINT);
    b.a = v;
    const int newest = m_Buffer == 0 ? SLOT_BUFFER0 : SLOT_BUFFER1;
    const int older = m_Buffer == 0 ? SLOT_BUFFER1 : SLOT_BUFFER0;
    const float f = m_CrossFade;
    int slot = newest;
    // The older picture dims to black over the first half and the newest brightens over the
    // second: 0.25 and 0.75 both give half brightness. At 0.5 the factor is 0, so the change of
    // texture falls on black.
    if (f < 0.5f)
    {
        slot = older;
        a = a.ScaledRGB(1.0f - 2.0f * f);
        b = b.ScaledRGB(1.0f - 2.0f * f);
    }
    else if (f < 1.0f)
    {
        a = a.ScaledRGB(2.0f * f - 1.0f);
        b = b.ScaledRGB(2.0f * f - 1.0f);
    }
    // The inner part mirrored left to right, turning the other way.
    Turning(slot, a, 0.9f, 0.1f, 0.1f, 0.9f, 7, -m_AngleA);
    // Queued after the mirrored layer and so drawn beneath it. Both layers use the same slot, so
    // they change picture together.
    Turning(slot, b, 0.0f, 0.0f, 1.0f, 1.0f, 17, m_AngleB);
}
