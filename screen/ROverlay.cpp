/*
 * Advances and draws the 2D pictures laid over the scene. The star frame and the letterbox are
 * each an amount from 0 to 1 with a signed speed: a start or stop sets the speed, Process moves
 * and clamps the amount, and the draw calls turn it into places and alpha. An amount of exactly 0
 * is idle, so a start has to lift it off 0 itself. The dimmer and the popup carry a state number
 * as well and queue their pictures from their own Process. gSceneHost may be null and is tested
 * before use.
 */
#include "screen/ROverlay.h"

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "screen/RMoonscape.h"
#include "screen/RSceneHost.h"
#include "shell/Config.h"

#define ROVERLAY_FIELD_OF_VIEW 38.0f
#define ROVERLAY_TURN_STEP 0.00036547f   // 0.02094 degrees a tick

// The camera at the node's place, looking down its own z axis.
static void ResetCamera(cRCamera& camera)
{
    camera.SetFieldOfView(ROVERLAY_FIELD_OF_VIEW);
    camera.m_Matrix.SetIdentity();
    camera.m_View.SetRigidInverse(camera.m_Matrix);
}

// The star frame and letterbox speeds set here move nothing yet, since their amounts are 0; a
// start writes its own speed. The phase does run at once, one round in 720 ticks before pacing.
void cROverlay::Reset()
{
    m_Angle = 0.0f;
    m_AngleStep = ROVERLAY_TURN_STEP;
    m_Phase = 0.0f;
    m_PhaseStep = 1.0f / 720.0f;
    m_StarFrame = 0.0f;
    m_StarFrameSpeed = 1.0f / 120.0f;
    m_Letterbox = 0.0f;
    m_LetterboxSpeed = 1.0f / 240.0f;
    m_Matrix.SetIdentity();
    ResetCamera(m_Camera);
    m_FadeIn = 0.0f;
    m_FadeInStep = 1.0f / 60.0f;
}

void cRSpinLayer::Reset()
{
    m_Angle = 0.0f;
    m_AngleStep = 0.0f;
    m_Matrix.SetIdentity();
    ResetCamera(m_Camera);
}

void cRDimmer::Reset()
{
    m_Step = 1.0f / 36.0f;
    m_Amount = 0.0f;
    m_State = 0;
    m_Strength = 1.0f;
}

// --- per tick --------------------------------------------------------------------------

namespace
{
    const float TWO_PI = 6.2831855f;
    const uint32_t LAYER = 0x1000000u;   // view 0's layer bit
    const int BLEND = 17;

    const int SLOT_STAR_GOLD = 71;
    const int SLOT_STAR_SILVER = 72;
    const int SLOT_STAR_OTHER = 77;
    const int SLOT_STAR = 86;
    const int SLOT_SCORE_FADE = 166;
    const int SLOT_STAR_SHINE = 167;
    const int SLOT_SCREEN_GLOW = 168;
    const int SLOT_SCRIPT_OVERLAY = 286;
    const int SLOT_LOADING = 298;

    const float STAR_SIZE = 75.41333f;
    const float STAR_HALF = 37.70667f;

    // A divisor of 2 halves the step, so an effect takes twice as many ticks. The loading fade,
    // the dimmer and the popup add their steps unpaced.
    float Paced(float step) { return step / GameSpeedDivisor(); }

    float Clamped(float value)
    {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

    void Picture(int slot, float x, float y, float width, float height, float alpha, float u0 = 0.0f,
                 float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f, int blend = BLEND, float angle = 0.0f)
    {
        cRFont::QueueSprite(slot, x, y, width, height, LAYER, cRColour(1.0f, 1.0f, 1.0f, alpha), u0, v0, u1, v1,
                            blend, angle, 0);
    }

    void TurnCamera(cRBodMatrix& node, cRCamera& camera, float angle)
    {
        node.m_Matrix.SetIdentity();
        node.m_Matrix.RotateZ(angle);
        camera.m_Matrix = node.m_Matrix;
        camera.m_View.SetRigidInverse(camera.m_Matrix);
    }
}

void cROverlay::Process()
{
    m_Phase += Paced(m_PhaseStep);
    if (m_Phase > 1.0f)
        m_Phase -= 1.0f;
    // An amount of exactly 0 waits for a start.
    if (m_StarFrame > 0.0f)
        m_StarFrame = Clamped(m_StarFrame + Paced(m_StarFrameSpeed));
    if (m_Letterbox > 0.0f)
        m_Letterbox = Clamped(m_Letterbox + Paced(m_LetterboxSpeed));
    m_Angle = RWrapTurn(m_Angle + Paced(m_AngleStep));
    TurnCamera(*this, m_Camera, m_Angle);
}

// From 0 the amount gets its first 1/240 here, without which Process would never grow it. In a
// running frame only style and direction change, so the stars turn back from where they are.
void cROverlay::StartStarFrame(int style)
{
    m_StarFrameStyle = (uint8_t)style;
    m_StarFrameSpeed = 1.0f / 240.0f;
    if (m_StarFrame == 0.0f)
        m_StarFrame = 1.0f / 240.0f;
}

void cROverlay::StopStarFrame() { m_StarFrameSpeed = -1.0f / 240.0f; }

void cROverlay::ClearStarFrame()
{
    m_StarFrameSpeed = 0.0f;
    m_StarFrame = 0.0f;
}

void cROverlay::StartLetterbox()
{
    m_LetterboxSpeed = 1.0f / 72.0f;
    if (m_Letterbox == 0.0f)
        m_Letterbox = 1.0f / 72.0f;
}

void cROverlay::StopLetterbox() { m_LetterboxSpeed = -1.0f / 72.0f; }

void cROverlay::ClearLetterbox()
{
    m_LetterboxSpeed = 0.0f;
    m_Letterbox = 0.0f;
}

void cROverlay::Draw()
{
    // The first second after start fades the loading picture away.
    if (m_FadeIn < 1.0f)
    {
        m_FadeIn += m_FadeInStep;
        if (m_FadeIn > 1.0f)
            m_FadeIn = 1.0f;
        Picture(SLOT_LOADING, 0.0f, 0.0f, 640.0f, 480.0f, 1.0f - m_FadeIn);
    }

    // The edge glow is a frame 12 units wide cut from one full-screen picture, so each texture
    // range matches its strip: 12 / 480 is 0.025 down and 12 / 640 is 0.01875 across. The side
    // strips stop short of the corners, so none is blended twice.
    Picture(SLOT_SCREEN_GLOW, 0.0f, 0.0f, 640.0f, 12.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.025f);
    Picture(SLOT_SCREEN_GLOW, 0.0f, 468.0f, 640.0f, 12.0f, 1.0f, 0.0f, 0.975f, 1.0f, 1.0f);
    Picture(SLOT_SCREEN_GLOW, 0.0f, 12.0f, 12.0f, 456.0f, 1.0f, 0.0f, 0.025f, 0.01875f, 0.975f);
    Picture(SLOT_SCREEN_GLOW, 628.0f, 12.0f, 12.0f, 456.0f, 1.0f, 0.98125f, 0.025f, 1.0f, 0.975f);

    // The star frame is left out while the moon's picture is being made, as that picture is
    // grabbed from the frame.
    const bool moonPicture = gSceneHost && gSceneHost->m_Links.m_Moonscape->m_MoonPictureStep != 0;
    if (m_StarFrame <= 0.0f || moonPicture)
        return;
    // The stars slide in from outside the screen as the amount grows and run clockwise
    // round it as the phase grows.
    const int slot = m_StarFrameStyle == 0 ? SLOT_STAR : SLOT_STAR_OTHER;
    const float a = m_StarFrame, t = m_Phase;
    const float alpha = 0.7f * a;
    const float out = (1.0f - a) * STAR_SIZE;
    const float turn = -TWO_PI * t;
    // Twelve stars a side stand 640 / 12 = 53.33 and 480 / 12 = 40 apart. As t nears 1, star i
    // reaches the place star i + 1 had at 0, and the last one reaches the corner where the next
    // side begins; with one whole turn a round the wrap cannot be seen.
    for (int i = 0; i < 12; i++)
    {
        const float across = 53.33333f * (i + t);
        const float down = 40.0f * (i + t);
        Picture(slot, across - STAR_HALF, -out - STAR_HALF, STAR_SIZE, STAR_SIZE, alpha, 0, 0, 1, 1, BLEND, turn);
        Picture(slot, 640.0f + out - STAR_HALF, down - STAR_HALF, STAR_SIZE, STAR_SIZE, alpha, 0, 0, 1, 1, BLEND,
                turn);
        Picture(slot, 640.0f - across - STAR_HALF, 480.0f + out - STAR_HALF, STAR_SIZE, STAR_SIZE, alpha, 0, 0, 1, 1,
                BLEND, turn);
        Picture(slot, -out - STAR_HALF, 480.0f - down - STAR_HALF, STAR_SIZE, STAR_SIZE, alpha, 0, 0, 1, 1, BLEND,
                turn);
    }
}

void cROverlay::DrawLetterbox()
{
    const float l = m_Letterbox;
    if (gSceneHost && (l > 0.0f || gSceneHost->OrbRingLocked()))
        gSceneHost->DrawOrbRing();
    if (l <= 0.0f)
        return;
    // Each 12-high edge strip is centred on its bar's inner edge, the upper one flipped. With l =
    // 0.5 the upper bar is 36 high and its strip runs from 30 to 42; the lower bar starts at
    // 442.5.
    Picture(SLOT_SCRIPT_OVERLAY, 0.0f, 72.0f * l - 6.0f, 640.0f, 12.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    Picture(SLOT_SCRIPT_OVERLAY, 0.0f, 480.0f - 75.0f * l - 6.0f, 640.0f, 12.0f, 1.0f);
    // One line of the picture stretched over each bar.
    Picture(SLOT_SCRIPT_OVERLAY, 0.0f, 0.0f, 640.0f, 72.0f * l, 1.0f, 0.0f, 0.9f, 1.0f, 0.9f, 0);
    Picture(SLOT_SCRIPT_OVERLAY, 0.0f, 480.0f - 75.0f * l, 640.0f, 75.0f * l, 1.0f, 0.0f, 0.9f, 1.0f, 0.9f, 0);
}

void cRSpinLayer::Process()
{
    m_Angle = RWrapTurn(m_Angle + Paced(m_AngleStep));
    TurnCamera(*this, m_Camera, m_Angle);
}

// --- the dimmer ------------------------------------------------------------------------

void cRDimmer::Show(float strength)
{
    // A dimmer already rising or full just takes the new strength; a falling one turns round and
    // keeps its amount, so the darkness does not jump.
    m_Strength = strength;
    if (m_State == 0)
    {
        m_State = 1;
        m_Amount = 0.0f;
    }
    else if (m_State == 3)
        m_State = 1;
}

void cRDimmer::Hide()
{
    if (m_State == 1)
        m_State = 3;
    else if (m_State == 2)
    {
        m_State = 3;
        m_Amount = 1.0f;
    }
}

void cRDimmer::Process()
{
    // Under motion blur the dark quad would build up; it is drawn half as strong.
    const float h = gConfig.m_MotionBlur ? 0.5f : 1.0f;
    float alpha;
    switch (m_State)
    {
    case 1:
        m_Amount += m_Step;
        if (m_Amount > 1.0f)
        {
            m_Amount = 1.0f;
            m_State = 2;
        }
        alpha = h * m_Strength * m_Amount;
        break;
    case 2:
        alpha = h * m_Strength;
        break;
    case 3:
        m_Amount -= m_Step;
        if (m_Amount < 0.0f)
        {
            m_Amount = 0.0f;
            m_State = 0;
            return;
        }
        alpha = h * m_Strength * m_Amount;
        break;
    default:
        return;
    }
    cRFont::QueueQuad(SLOT_SCORE_FADE, -1.0f, -1.0f, 642.0f, 642.0f, LAYER, cRColour(1.0f, 1.0f, 1.0f, alpha), BLEND,
                      0);
}

// --- the star popup --------------------------------------------------------------------

void cRStarPopup::Start(int kind)
{
    m_State = 1;
    m_Target = nullptr;
    m_Kind = kind;
    m_Progress = 0.0f;
    m_Step = 1.0f / 60.0f;
    m_Angle = 0.0f;
    m_AngleStep = 0.0043633f;   // a quarter degree a tick
    m_Colour.SetWhite();
    m_Size = m_SmoothedSize = 40.0f;
    m_Slot = kind == 0 ? SLOT_STAR_GOLD : SLOT_STAR_SILVER;
}

void cRStarPopup::SetTarget(cRBorder* border)
{
    m_Target = border;
    if (m_State == 1)
        m_State = 2;
}

// A popup still waiting goes off at once. A running one gets a negative step and fades over up to
// 120 ticks, ending in state 0 inside Process.
void cRStarPopup::Close()
{
    if (m_State == 1)
        m_State = 0;
    m_Step = -1.0f / 120.0f;
}

void cRStarPopup::Process()
{
    if (m_State != 2)
        return;
    m_Progress += m_Step;
    if (m_Progress > 1.0f)
        m_Progress = 1.0f;
    if (m_Progress < 0.0f)
    {
        m_Progress = 0.0f;
        m_State = 0;
    }
    const bool shrinking = !(m_Step > 0.0f);
    // Before the factor 1.414 the size grows from 40 to 120 on the way up and, despite the
    // variable's name, on from 120 to 360 on the way out. Both formulas give 120 at progress 1, so
    // a full popup closes without a jump; for one closed earlier the smoothing covers a twentieth
    // of the gap each tick.
    m_Size = (shrinking ? 240.0f * (1.0f - m_Progress) + 120.0f : 80.0f * m_Progress + 40.0f) * 1.414f;
    m_SmoothedSize += (m_Size - m_SmoothedSize) * 0.05f;

    float alpha = m_Progress;
    // While opening, the popup also fades with the borders, unless its target has the no-fade
    // flag; on closing it goes by its own progress alone.
    if (!shrinking && !(m_Target && (m_Target->m_BorderFlags2 & RBORDER2_NO_FADE)) && gSceneHost)
        alpha *= gSceneHost->m_Links.m_Borders->m_FadeAlpha;
    m_Angle += m_AngleStep;
    if (m_Angle > TWO_PI)
        m_Angle -= TWO_PI;

    // A picture capture must not show the popup.
    if (GDX.m_SuppressPresent)
        return;
    const float m = m_SmoothedSize, a = m_Angle;
    const cRColour colour(m_Colour.r, m_Colour.g, m_Colour.b, m_Colour.a * alpha);
    auto star = [&](int slot, float x, float y, float size, float angle) {
        cRFont::QueueSprite(slot, x, y, size, size, LAYER, colour, 0.0f, 0.0f, 1.0f, 1.0f, BLEND, angle, 0);
    };
    // The corner stars are centred on the screen's corners, so a quarter of each shows. Doubling
    // the angle does no harm at the wrap, as a whole turn of m_Angle is two of theirs.
    star(m_Slot, -m, -m, 2.0f * m, 2.0f * a);
    star(m_Slot, 640.0f - m, -m, 2.0f * m, -2.0f * a);
    star(m_Slot, 640.0f - m, 480.0f - m, 2.0f * m, -2.0f * a);
    star(m_Slot, -m, 480.0f - m, 2.0f * m, 2.0f * a);
    star(m_Slot, 320.0f - m * 0.5f, 240.0f - m * 0.5f, m, a);
    star(SLOT_STAR_SHINE, 320.0f - 0.7f * m, 240.0f - 0.7f * m, 1.4f * m, -2.0f * a);
}
