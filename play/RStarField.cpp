/*
 * Runs a ring of stars that move outwards from one spawn point, driven by a four-state machine in
 * Process. While the player's amount is 0 and the state is off, no sprites are held; a change of
 * the amount makes Process build the stars or start the countdown to Kill. In the other states
 * Update runs each tick, moving every active star and setting its sprite's alpha from the distance
 * travelled, the amount and m_Fade. The star array is allocated once in Init and reused by each
 * Build.
 */
#include "play/RStarField.h"

#include "core/RMainLoop.h"
#include "gdx/RSprite.h"
#include "gdx/RThumbnail.h"
#include "scenery/REarth.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"

#include <cmath>
#include <cstring>

#define RSTARFIELD_LAYER 2
#define RSTARFIELD_GOLD_SLOT 68
#define RSTARFIELD_SILVER_SLOT 69
#define RSTARFIELD_SPRITE_FLAGS (RSPRITE_LIT | RSPRITE_NO_DEPTH_TEST | RSPRITE_NO_DEPTH_WRITE)
#define RSTARFIELD_GAME_THUMBNAIL 7   // the screen state that captures the game's thumbnail
#define RSTARFIELD_PI 3.1415927f

// SetLinks comes first, since Build may run from here and takes its spawn point from the links.
// The array is zeroed because Build kills any sprite pointer it finds set. If the allocation
// fails, a count of 0 keeps every loop off the null array. An amount already above 0 starts the
// field fully on, without a fade.
void cRStarField::Init(int count)
{
    m_Count = count;
    m_Stars = static_cast<cRStar*>(RShellAlloc(uint32_t(count) * sizeof(cRStar), "StarField"));
    if (m_Stars)
        memset(m_Stars, 0, size_t(count) * sizeof(cRStar));
    else
        m_Count = 0;
    m_Fade = 0.0f;
    m_FadeStep = RSTARFIELD_FADE_STEP;
    m_State = RSTARFIELD_OFF;
    if (Amount() != 0.0f)
    {
        m_State = RSTARFIELD_ON;
        Build();
    }
}

float cRStarField::Amount()
{
    return gPlayerManager ? gPlayerManager->GetCurrentPlayer()->m_StarField : 0.0f;
}

cRVector cRStarField::SpawnPoint() const
{
    if (!m_Links.m_Overlay)
        return {0.0f, 0.0f, RSTARFIELD_DEPTH};
    const cRMatrix& m = m_Links.m_Overlay->m_Matrix;
    // Elements 8 to 10 are the forward axis and 12 to 14 the position: an unrotated overlay at (1,
    // 2, 3) gives (1, 2, 63).
    return {m.m[8] * RSTARFIELD_DEPTH + m.m[12], m.m[9] * RSTARFIELD_DEPTH + m.m[13],
            m.m[10] * RSTARFIELD_DEPTH + m.m[14]};
}

void cRStarField::Build()
{
    const cRVector spawn = SpawnPoint();
    for (int i = 0; i < m_Count; i++)
    {
        cRStar& star = m_Stars[i];
        if (star.m_Sprite)
            star.m_Sprite->Kill(&star.m_Sprite);
        star.m_Active = 1;
        int slot = RShellRandomInt(2) ? RSTARFIELD_GOLD_SLOT : RSTARFIELD_SILVER_SLOT;
        cRSprite* sprite = gSpriteManager.NewSprite(RSTARFIELD_LAYER, slot, &star.m_Sprite);
        star.m_Sprite = sprite;
        // A draw of 16384 gives 0.7 and a draw of 0 gives 0.4.
        star.m_Brightness = 0.7f + float(RShellRand() - 16384) * 0.000018310548f;
        sprite->m_Flags = (sprite->m_Flags & ~RSPRITE_LAYER_BIT(1)) | RSPRITE_LAYER_BIT(2) | RSTARFIELD_SPRITE_FLAGS;
        sprite->m_Colour.a = 0.2f;
        star.m_Size = 0.9f + RShellRandomFloat(2.2f);
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = star.m_Size;
        // The spin is negative for every star, so all turn the same way; a draw of 0 gives -1/48.
        sprite->m_Spin = -1.0f / ((0.8f + float(RShellRand()) * 0.000012207031f) * 60.0f);
        // The stars are placed by the field, never by their own motion.
        sprite->m_Velocity = {0.0f, 0.0f, 0.0f};
        sprite->m_Gravity = 0.0f;

        // Spaces the directions evenly round a circle in the world's x-y plane. With 4 stars, the
        // first goes along (0, 1, 0) and the second along (1, 0, 0).
        float theta = float(i) * 2.0f * RSTARFIELD_PI / float(m_Count);
        cRVector direction = {Rsin(theta), Rcos(theta), 0.0f};
        direction.Normalise();
        star.m_Direction = direction.Vector3Scale(0.03f + float(RShellRand()) * 0.0000018310546f);
        star.m_Speed = star.m_Direction.Length();
        // Scatters the stars along their paths, so a new field is not one ring leaving the centre
        // together. A draw of 16384 puts a star at 17.5, half way.
        star.m_Travelled = float(RShellRand()) * 0.0010681152f;
        star.m_Position = spawn.Vector3Add(direction.Vector3Scale(star.m_Travelled));
        sprite->m_Position = sprite->m_PreviousPosition = star.m_Position;
        // The quarter turn makes the angle 0 for a star that moves straight up.
        sprite->m_Angle = atan2f(star.m_Direction.y, star.m_Direction.x) - RSTARFIELD_PI * 0.5f;
    }
}

void cRStarField::Kill()
{
    for (int i = 0; i < m_Count; i++)
    {
        cRStar& star = m_Stars[i];
        star.m_Active = 0;
        if (star.m_Sprite)
            star.m_Sprite->Kill(&star.m_Sprite);
    }
    m_State = RSTARFIELD_OFF;
}

// Clears just the visible flag. Update still moves hidden stars, so they are in the right place
// when Show brings them back.
void cRStarField::Hide()
{
    if (m_State == RSTARFIELD_OFF)
        return;
    for (int i = 0; i < m_Count; i++)
        if (m_Stars[i].m_Sprite)
            m_Stars[i].m_Sprite->m_Flags &= ~RSPRITE_VISIBLE;
}

void cRStarField::Show()
{
    if (m_State == RSTARFIELD_OFF)
        return;
    for (int i = 0; i < m_Count; i++)
        if (m_Stars[i].m_Sprite)
            m_Stars[i].m_Sprite->m_Flags |= RSPRITE_VISIBLE;
}

// Links that are null are skipped, and none of them hides the field by its absence.
bool cRStarField::IsHiddenNow() const
{
    if (m_Links.m_EditorState && *m_Links.m_EditorState == 1)
        return true;
    if (m_Links.m_Thumbnail && m_Links.m_Thumbnail->IsRunning())
        return true;
    // Nor over the captured backdrop, which stands in for the hidden terrain.
    const uint32_t shownAndLinked = RBOD_ACTIVE | RBOD_LINKED;
    const cREarth* earth = m_Links.m_Earth;
    if (earth && earth->m_Hidden && (earth->m_FirstHalfNode.m_Flags & shownAndLinked) == shownAndLinked)
        return true;
    return m_Links.m_ScreenState && *m_Links.m_ScreenState == RSTARFIELD_GAME_THUMBNAIL;
}

void cRStarField::Update(float alphaScale)
{
    if (IsHiddenNow())
        Hide();
    else
        Show();
    const float amount = Amount();
    // An amount of 50 gives 1.35 and 100 gives 1.7, before the game speed divides it. The distance
    // and the position below use the same factor and so stay in step.
    const float factor = (amount * 0.01f * 0.7f + 1.0f) / GameSpeedDivisor();
    const cRVector spawn = SpawnPoint();
    for (int i = 0; i < m_Count; i++)
    {
        cRStar& star = m_Stars[i];
        if (!star.m_Active)
            continue;
        star.m_Travelled += factor * star.m_Speed;
        star.m_Position = star.m_Position.Vector3Add(star.m_Direction.Vector3Scale(factor));
        if (star.m_Travelled > RSTARFIELD_TRAVEL)
        {
            // The spawn point is this tick's, so a star takes up a camera move when it starts
            // again. At distance 0 its alpha comes out at 0, which hides the jump back.
            star.m_Position = spawn;
            star.m_Travelled = 0.0f;
        }
        cRSprite* sprite = star.m_Sprite;
        if (!sprite)
            continue;
        sprite->m_Position = star.m_Position;
        // The last factor is 1/87.5. At distance 35, brightness 0.7 and full scale this gives 33 *
        // 0.7 / 87.5 = 0.264, which an amount of 50 leaves as it is and 100 doubles. Below
        // distance 2 the result is negative and is cut to 0.
        float alpha = alphaScale * (star.m_Travelled - RSTARFIELD_DARK_TRAVEL) * star.m_Brightness * 0.011428571f;
        alpha *= amount * 0.02f;
        sprite->m_Colour.a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    }
}

void cRStarField::Process()
{
    const float amount = Amount();
    switch (m_State)
    {
    case RSTARFIELD_OFF:
        if (amount != 0.0f)
        {
            Build();
            m_Fade = 0.0f;
            m_FadeStep = RSTARFIELD_FADE_STEP;
            // Replaces the alpha of 0.2 that Build gives the sprites, so the fade begins from
            // dark.
            Update(0.0f);
            m_State = RSTARFIELD_FADING_IN;
        }
        break;
    case RSTARFIELD_ON:
        Update(1.0f);
        if (amount == 0.0f)
        {
            m_Fade = 1.0f;
            m_FadeStep = RSTARFIELD_FADE_STEP;
            m_State = RSTARFIELD_FADING_OUT;
        }
        break;
    case RSTARFIELD_FADING_IN:
        Update(m_Fade);
        // A change of mind midway leaves m_Fade where it stands, and the other state carries on
        // from there.
        if (amount == 0.0f)
            m_State = RSTARFIELD_FADING_OUT;
        else
        {
            m_Fade += m_FadeStep;
            if (m_Fade > 1.0f)
                m_State = RSTARFIELD_ON;
        }
        break;
    case RSTARFIELD_FADING_OUT:
        Update(m_Fade);
        if (amount != 0.0f)
            m_State = RSTARFIELD_FADING_IN;
        else
        {
            m_Fade -= m_FadeStep;
            // Kill also sets the state to off, from where a new amount builds the field again.
            if (m_Fade < 0.0f)
                Kill();
        }
        break;
    }
}
