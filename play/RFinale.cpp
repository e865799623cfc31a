/*
 * Runs the ending screen from set-up to the return to the main menu. Build prepares the scene and
 * steps the volleys ahead; Process then scrolls the text, takes the closing click and calls
 * LaunchVolley, which launches Glimmets from the pool and moves them. The text's position decides
 * when the last Glimmet and the click line appear. After the click m_EndFade and m_EndFadeRate
 * lead through the text's fade and the borders' fade to Close. Build has to come first, since it
 * saves the fog that Close puts back.
 */
#include "play/RFinale.h"

#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "play/RPlayWorld.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"

#include <cstring>

#define RFINALE_VOLLEY_RATE (1.0f / 60.0f)
#define RFINALE_VOLLEY_SPREAD 0.5235988f    // 30 degrees between the Glimmets of a volley
#define RFINALE_VOLLEY_TURN 0.2094f         // each volley starts this much further round
#define RFINALE_PICTURE_RATE 0.0011635529f  // one turn in 5,400 ticks
#define RFINALE_NODE_FADE_RATE (1.0f / 240.0f)
#define RFINALE_END_FADE_RATE (1.0f / 120.0f)
#define RFINALE_TEXT_START 480.0f
#define RFINALE_TEXT_SPEED 0.5f
#define RFINALE_LAST_LINE 490.0f            // the text's bottom above this: the last Glimmet
#define RFINALE_CLICK_LINE 400.0f           // the text's bottom above this: the click line
#define RFINALE_PREFILL 500                 // volley steps before the first frame
#define RFINALE_BACKDROP_SLOT 271
#define RFINALE_PICTURE_SLOT 270
#define RFINALE_PICTURE_SIZE 800.0f
#define RFINALE_PICTURE_LAYER 0x08000000u   // the background view's print layer
#define RFINALE_TEXT_LAYER 0x01000000u
#define RFINALE_SPRITE_LAYER 1
#define RFINALE_FIELD_OF_VIEW 70.0f
#define RFINALE_START_DEPTH 50.0f
#define RFINALE_LAST_FLOOR 18.0f            // the last Glimmet stays this far out
#define RFINALE_FALL 0.012f
#define RFINALE_SFX_CLICK 60
#define RFINALE_TWO_PI 6.2831855f

static const char RFINALE_NORMAL_TEXT[] =
    "Well Done!>>The Glimmets>>are very happy and>>want to Thank You for>>playing their game.>>>Credits>>"
    "Quandrelix 2>>2026"
    ">>>For more Glimmet>adventures try>>Pellatorium 2";
static const char RFINALE_GOLD_TEXT[] =
    "Extremely>>Well Done!>>All the Glimmets>>are very impressed>>and want to>>Thank You for>>playing their game.>>>"
    "Credits>>"
    "Quandrelix 2>>2026"
    ">>>For more Glimmet>adventures try>>Pellatorium 2";

const char* cRFinale::Text() const { return m_Gold ? RFINALE_GOLD_TEXT : RFINALE_NORMAL_TEXT; }

void cRFinale::ResetGlimmets()
{
    for (cRFinaleGlimmet& g : m_Glimmets)
    {
        // The state has to be tested before it is overwritten, as it tells whether this record has
        // a glow to stop.
        if (g.m_State != RFINALE_FREE)
            g.m_Ball.m_Glow.Stop();
        g.m_State = RFINALE_FREE;
        g.m_Ball.m_Flags &= ~RBOD_ACTIVE;
    }
}

int cRFinale::ActiveCount() const
{
    int n = 0;
    for (const cRFinaleGlimmet& g : m_Glimmets)
        n += g.m_State != RFINALE_FREE;
    return n;
}

void cRFinale::Build()
{
    cRPlayWorld& game = *gPlayWorld;
    // Copied before anything else because the star frame, the text and the kinds picked in Launch
    // depend on it, and the prefill below already launches.
    m_Gold = game.m_FinaleGold;
    game.m_BorderManager.FadeInWithScreen();
    game.m_Overlay[0].StartStarFrame(m_Gold ? 1 : 0);
    game.m_Screen.m_Matrix.SetIdentity();
    game.m_Screen.m_Camera.SetFieldOfView(RFINALE_FIELD_OF_VIEW);

    m_LastLaunched = 0;
    ResetGlimmets();
    m_Running = 1;

    m_VolleyTimer = 0.0f;
    m_VolleyRate = RFINALE_VOLLEY_RATE;
    m_VolleyAngle = 0.0f;
    m_PictureAngle = 0.0f;
    m_PictureRate = RFINALE_PICTURE_RATE;

    cRSprite* backdrop = gSpriteManager.NewSprite(RFINALE_SPRITE_LAYER, RFINALE_BACKDROP_SLOT, &m_Backdrop);
    m_Backdrop = backdrop;
    backdrop->m_Position = backdrop->m_PreviousPosition = {0.0f, 0.0f, 30.0f};
    backdrop->m_StartSize = backdrop->m_EndSize = backdrop->m_Size = 4.0f;
    backdrop->m_Velocity = {0.0f, 0.0f, 0.0f};
    backdrop->m_Gravity = 0.0f;
    backdrop->m_Colour.SetWhite();
    m_Node.m_Matrix.SetIdentity();
    // The node may still be linked, and must not be added to the list a second time.
    if (!(m_Node.m_Flags & RBOD_LINKED))
        game.m_BodList.Add(&m_Node);
    m_NodeFade = 0.0f;
    m_NodeFadeRate = RFINALE_NODE_FADE_RATE;

    m_TextY = RFINALE_TEXT_START;
    // The fog is saved before the lines below replace it; Close restores it from here.
    m_SavedFog = game.m_Fog;
    game.m_Fog.m_Colour.SetRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    game.m_Fog.m_Density = 1.0f;
    game.m_Fog.m_Start = 20.0f;
    game.m_Fog.m_End = 40.0f;
    game.m_Fog.m_On = 0;

    // LaunchVolley flips the direction before using it, so the first volley turns with -1.
    m_NextDirection = 1.0f;
    m_Clicked = 0;
    m_EndFade = 0.0f;
    m_EndFadeRate = RFINALE_END_FADE_RATE;
    game.m_Screen.m_Pointer.Show(false, true);

    // The sky is full when the screen first shows.
    for (int i = 0; i < RFINALE_PREFILL; i++)
        LaunchVolley();
}

void cRFinale::Process()
{
    cRPlayWorld& game = *gPlayWorld;
    const bool drawn = gPrintEnabled != 0;
    const cRColour white = {1.0f, 1.0f, 1.0f, 1.0f};
    if (drawn)
        cRFont::QueueSprite(RFINALE_PICTURE_SLOT, 320.0f - RFINALE_PICTURE_SIZE * 0.5f, 240.0f - RFINALE_PICTURE_SIZE * 0.5f,
                            RFINALE_PICTURE_SIZE, RFINALE_PICTURE_SIZE, RFINALE_PICTURE_LAYER, white, 0.0f, 0.0f, 1.0f,
                            1.0f, RSPRITE_DEFAULT_BLEND, m_PictureAngle, 0);
    m_PictureAngle += m_PictureRate;
    if (m_PictureAngle > RFINALE_TWO_PI)
        m_PictureAngle -= RFINALE_TWO_PI;
    // A sawtooth: the node's alpha falls from 1 to 0 over 240 ticks and then jumps back to 1.
    m_NodeFade += m_NodeFadeRate;
    if (m_NodeFade > 1.0f)
        m_NodeFade -= 1.0f;
    m_Node.m_Colour.a = 1.0f - m_NodeFade;

    m_TextY -= RFINALE_TEXT_SPEED;
    float top = 0.0f, height = 0.0f;
    cRColour text = {1.0f, 1.0f, 1.0f, 1.0f - m_EndFade};
    // This call also measures the text. It is made even when printing is off, because the top and
    // height it returns decide when the last Glimmet and the click line come.
    cRFont::Print(Text(), 1, 1.0f, 0.0f, m_TextY, nullptr, &top, nullptr, &height, false, RFONT_ALIGN_CENTRE, 0.0f,
                  RFINALE_TEXT_LAYER, text, !drawn, false);
    const float bottom = top + height;

    // Tried once, and not after a click, when the sky is already emptying.
    if (bottom < RFINALE_LAST_LINE && !m_LastLaunched && !m_Clicked)
    {
        m_LastLaunched = 1;
        Launch(RFINALE_LAST_ANGLE, 1.0f);
    }

    cRBorderManager& borders = game.m_BorderManager;
    if (bottom < RFINALE_CLICK_LINE)
    {
        // Rises from 0 at a text position of -300 to 1 at -400, so -350 gives 0.5. At half a unit
        // a tick the fade takes 200 ticks.
        float alpha = (-m_TextY - 300.0f) * 0.01f;
        alpha = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
        if (!m_Clicked && drawn)
            cRFont::Print(RFINALE_CLICK_TEXT, 0, 0.5f, 0.0f, 440.0f, nullptr, nullptr, nullptr, nullptr, false,
                          RFONT_ALIGN_CENTRE, 0.0f, RFINALE_TEXT_LAYER, {1.0f, 1.0f, 1.0f, alpha}, false, false);
        const cRMouseState& mouse = game.m_MousePoll[0].m_State;
        // The click counts once, and not before the borders have fully faded in. It does not wait
        // for the click line's own fade.
        if ((mouse.m_Pressed & RMOUSE_LEFT) && borders.m_FadeValue >= 1.0f && !m_Clicked)
        {
            gSfx.Play(game.PickSound(RFINALE_SFX_CLICK));
            m_Clicked = 1;
            // A value above zero is what starts the fade further down; until the click m_EndFade
            // stays 0.
            m_EndFade = m_EndFadeRate;
            // A draw for every record of the pool, built or not, keeps the draws after it.
            for (int i = 0; i < RFINALE_GLIMMETS; i++)
            {
                const float up = RShellRandomFloat(0.3f);
                if (i < m_Glimmets.m_Built)
                    m_Glimmets[i].m_Velocity.y = up;
            }
        }
    }
    if (m_EndFade > 0.0f && m_EndFadeRate > 0.0f)
    {
        // Held just short of gone while the borders fade the rest out.
        if (m_EndFade + m_EndFadeRate >= 1.0f)
        {
            // The zero rate doubles as the sign that the borders were told to fade. It keeps this
            // block from calling FadeOut again and lets the test below wait for the borders to
            // finish.
            m_EndFadeRate = 0.0f;
            borders.FadeOut();
        }
        else
            m_EndFade += m_EndFadeRate;
    }
    // Still called after the click: no new volley leaves then, but the Glimmets in the air have to
    // go on moving.
    LaunchVolley();
    if (m_Clicked && m_EndFadeRate == 0.0f && borders.m_FadeValue <= 0.0f)
    {
        game.m_Screen.m_EditorTest = 0;
        game.m_Screen.SetState(SCREEN_MAIN_MENU);
        Close();
    }
}

void cRFinale::LaunchVolley()
{
    m_VolleyTimer += m_VolleyRate;
    if (m_VolleyTimer > 1.0f && !m_Clicked)
    {
        m_NextDirection = -m_NextDirection;
        // Taking off 1 instead of setting 0 keeps the remainder, so the volleys do not drift
        // later.
        m_VolleyTimer -= 1.0f;
        // Twelve Glimmets 30 degrees apart make a full circle. Each volley is turned 12 degrees
        // against the one before, so the spokes line up again after five volleys.
        for (int i = 0; i < RFINALE_VOLLEY_SIZE; i++)
            Launch(m_VolleyAngle + float(i) * RFINALE_VOLLEY_SPREAD, m_NextDirection);
        m_VolleyAngle -= RFINALE_VOLLEY_TURN;
    }
    MoveGlimmets();
}

void cRFinale::Launch(float angle, float direction)
{
    cRFinaleGlimmet* free = m_Glimmets.NextFree();
    if (!free)
        return;
    cRFinaleGlimmet& g = *free;
    // The record's place in the pool; its parity alternates gold and silver in the normal variant.
    const int index = int(free - m_Glimmets.begin());
    g.m_Position = {0.0f, 0.0f, RFINALE_START_DEPTH};
    if (angle == RFINALE_LAST_ANGLE)
    {
        g.m_State = RFINALE_LAST;
        // From depth 50 to its floor at 18 the last Glimmet takes about 800 ticks at this speed.
        g.m_Velocity = {0.0f, 0.0f, -0.04f};
        g.m_Kind = m_Gold ? RGLIMMET_GOLD : RGLIMMET_SILVER;
    }
    else
    {
        g.m_State = RFINALE_VOLLEY;
        g.m_Velocity = {0.0f, 0.0f, -0.1f};
        g.m_Angle = angle;
        if (m_Gold)
            g.m_Kind = 1 + RShellRandomInt(25);
        else
            g.m_Kind = index % 2 ? RGLIMMET_GOLD : RGLIMMET_SILVER;
    }
    g.m_Direction = direction;
    g.m_Ball.m_Glow.Start(g.m_Kind);
}

void cRFinale::MoveGlimmets()
{
    for (cRFinaleGlimmet& g : m_Glimmets)
    {
        float scale;
        if (g.m_State == RFINALE_LAST)
        {
            g.m_Position = g.m_Position.Vector3Add(g.m_Velocity);
            if (m_Clicked)
            {
                g.m_Velocity.y -= RFINALE_FALL;
                // Sends it slowly away again, so the floor below no longer holds it while it
                // falls.
                g.m_Velocity.z = 0.01f;
            }
            // It is put back on the floor each time it passes it and loses 3% of its speed, so it
            // comes to hover there.
            if (g.m_Position.z < RFINALE_LAST_FLOOR)
            {
                g.m_Position.z = RFINALE_LAST_FLOOR;
                g.m_Velocity.z *= 0.97f;
            }
            scale = 3.0f;
        }
        else if (g.m_State == RFINALE_VOLLEY)
        {
            g.m_Position = g.m_Position.Vector3Add(g.m_Velocity);
            // Before the click this has no visible effect, since the spiral sets y directly, but
            // the speed still builds up. The click replaces it with a small upward speed, or the
            // Glimmets would drop at once.
            g.m_Velocity.y -= RFINALE_FALL;
            if (!m_Clicked)
            {
                // The angle follows the depth: over the flight from 50 to 0 it turns by 50 / 15,
                // about 3.3 radians or just over half a turn, on an ellipse 4 wide and 3 high.
                float turn = g.m_Position.z * g.m_Direction * 0.06666667f + g.m_Angle;
                g.m_Position.x = -4.0f * Rsin(turn);
                g.m_Position.y = 3.0f * Rcos(turn);
            }
            // The Glimmet has reached the viewer. The record is freed, and the step to the next
            // one skips the glow update that would follow its Stop.
            if (g.m_Position.z < 0.0f)
            {
                g.m_Ball.m_Glow.Stop();
                g.m_State = RFINALE_FREE;
                continue;
            }
            scale = 1.3f;
        }
        else
            continue;
        g.m_Ball.m_Matrix.m[12] = g.m_Position.x;
        g.m_Ball.m_Matrix.m[13] = g.m_Position.y;
        g.m_Ball.m_Matrix.m[14] = g.m_Position.z;
        g.m_Ball.m_Glow.Process(g.m_Kind, 1.0f, 0.0f, 0.0f, scale, 0.0f, 0.0f);
    }
}

void cRFinale::Close()
{
    cRPlayWorld& game = *gPlayWorld;
    // Undoes what Build changed outside this class: the fog, the star frame, the backdrop sprite
    // and the node's link.
    game.m_Fog = m_SavedFog;
    game.m_Overlay[0].StopStarFrame();
    ResetGlimmets();
    m_Running = 0;
    if (m_Backdrop)
        m_Backdrop->Kill(&m_Backdrop);
    game.m_BodList.Remove(&m_Node);
}
