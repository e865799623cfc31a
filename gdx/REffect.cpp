#include "gdx/REffect.h"

#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RMathsTables.h"

namespace
{
    const uint32_t EFFECT_SLOT_FLAGS = 0x800000;       // never degraded
    const uint32_t EFFECT_TEXTURE_FLAGS = 0x18A00000;  // from the disk, full size, faint levels
    const float FADE_SPEED = 1.0f / 54.0f;             // about 0.9 s at 60 ticks a second
    const float ARRIVED_SHARE = 1.0f / REFFECT_POINTS;

    float Clamp01(float v)
    {
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    }
}

void cREffect::SetImports(const cEffectImports& imports)
{
    m_Imports = imports;
}

void cREffect::Init()
{
    gSpriteManager.AddReferenceEx(REFFECT_FILE, REFFECT_SLOT, EFFECT_SLOT_FLAGS, 0.0f, 0.0f, 1.0f, 1.0f);
    m_Texture = TextureList.Add(REFFECT_FILE, nullptr, EFFECT_TEXTURE_FLAGS);
    m_State = REFFECT_IDLE;
    m_OwnsMotionBlur = 0;
}

void cREffect::Start()
{
    if (m_State != REFFECT_IDLE)
        return;
    m_State = REFFECT_CAPTURE_REQUESTED;
    m_Progress = 0.0f;
    m_Speed = FADE_SPEED;
    m_Ripple = 0;
    GDX.m_SuppressPresent = 1;
}

// A ripple asked for while a transition runs would rebuild the grid under it: ignored
// like a second fade.
void cREffect::StartRipple()
{
    if (m_State != REFFECT_IDLE)
        return;
    Start();
    BuildGrid();
    m_Ripple = 1;
}

void cREffect::BuildGrid()
{
    for (int a = 0; a < REFFECT_GRID; a++)
        for (int b = 0; b < REFFECT_GRID; b++)
        {
            cREffectPoint& p = m_Grid[a * REFFECT_GRID + b];
            p.m_Position = {a * 20.0f - 320.0f, b * 15.0f - 240.0f, 0.0f};
            float r = p.m_Position.Length() + 0.01f;
            p.m_Radius = r;
            // Measured from +y, so (r sin θ, r cos θ) is the point itself.
            p.m_StartAngle = p.m_Angle = Ratan2(p.m_Position.x, p.m_Position.y);
            p.m_Progress = 0.0f;
            p.m_StartTime = 0.0f;
            // Points near the centre turn faster and set off sooner.
            p.m_AngularSpeed = 3.141f / ((r * 0.005f + 1.0f) * 60.0f);
            p.m_ProgressSpeed = 4.0f / ((r * 0.015f + 2.0f) * 60.0f);
            p.m_U = a / 32.0f;
            p.m_V = b / 32.0f;
            p.m_StartRate = 1.0f / (r * 0.0025f * 60.0f);
        }
    m_FadeAmount = 0.0f;
    m_Time = 0.0f;
}

bool cREffectPoint::Step(float t)
{
    if (t * m_StartRate + m_StartTime > 1.0f)
    {
        float s = t - 1.0f / m_StartRate;   // ticks since this point set off
        m_Angle = s * m_AngularSpeed + m_StartAngle;
        float reach = m_Radius * (1.0f - m_Progress);
        m_Position = {reach * Rsin(m_Angle), reach * Rcos(m_Angle), 0.0f};
        m_Progress = s * m_ProgressSpeed;
        if (m_Progress > 1.0f)
        {
            m_Progress = 1.0f;
            return true;
        }
        return false;
    }
    m_Position = {m_Radius * Rsin(m_StartAngle), m_Radius * Rcos(m_StartAngle), 0.0f};
    return false;
}

void cREffect::ShowPointer(bool visible)
{
    if (m_Imports.ShowPointer)
        m_Imports.ShowPointer(visible);
}

// The next drawn frame goes into the render texture, whole and opaque.
void cREffect::BeginCapture()
{
    m_SavedMotionBlur = gConfig.m_MotionBlur;
    // Another owner's motion blur refuses the request; the frame is still rendered to the
    // texture, and its settings are that owner's to keep.
    bool locked = GDX.m_MotionBlurLock != 0;
    GDX.SetMotionBlur(true, REFFECT_OWNER);
    m_OwnsMotionBlur = !locked;
    if (m_OwnsMotionBlur)
    {
        gConfig.m_MotionBlur = 1;
        gConfig.m_Options |= ROPTION_MOTIONBLUR;
        gConfig.m_MotionBlurOpacity = 0;
    }
    if (!m_Ripple)
        ShowPointer(false);
    m_State = REFFECT_CAPTURING;
}

void cREffect::FinishCapture()
{
    // The old picture goes first, so a grab that fails cannot leave a stale one to show.
    RShellDeleteFile(REFFECT_FILE);
    GDX.GrabBackBuffer(REFFECT_FILE);
    bool captured = m_Texture && RShellDiskFileExists(REFFECT_FILE) &&
                    GDX.LoadTexture(m_Texture->m_Index, REFFECT_FILE, true);
    m_State = captured ? REFFECT_RUNNING : REFFECT_IDLE;

    if (m_OwnsMotionBlur)
    {
        GDX.SetMotionBlur(false, REFFECT_OWNER);
        gConfig.m_MotionBlur = m_SavedMotionBlur;
        if (m_SavedMotionBlur)
            gConfig.m_Options |= ROPTION_MOTIONBLUR;
        else
            gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
        gConfig.m_MotionBlurOpacity = 1;
        m_OwnsMotionBlur = 0;
    }
    GDX.m_SuppressPresent = 0;
    if (!m_Ripple)
        ShowPointer(true);
}

void cREffect::Process()
{
    switch (m_State)
    {
    case REFFECT_CAPTURE_REQUESTED:
        // Only a tick whose output is drawn leaves a frame to capture.
        if (gPrintEnabled)
            BeginCapture();
        return;
    case REFFECT_CAPTURING:
        FinishCapture();
        return;
    case REFFECT_RUNNING:
        break;
    default:
        return;
    }
    if (GDX.m_SuppressPresent)
        return;
    if (!m_Ripple)
    {
        m_Progress += m_Speed;
        if (m_Progress > 1.0f)
        {
            m_Progress = 1.0f;
            m_State = REFFECT_IDLE;
        }
        return;
    }
    m_Time += 1.0f;
    int arrived = 0;
    for (cREffectPoint& p : m_Grid)
        arrived += p.Step(m_Time);
    if (arrived == REFFECT_POINTS)
        m_State = REFFECT_IDLE;
    m_FadeAmount = arrived * ARRIVED_SHARE;
}

void cREffect::Draw()
{
    if (m_State != REFFECT_RUNNING)
        return;
    if (!m_Ripple)
    {
        int moonStep = m_Imports.MoonPictureStep ? m_Imports.MoonPictureStep() : 0;
        if (moonStep == 3 || moonStep == 4)
            return;
        // Fully opaque for the first twelfth, fully gone at eleven twelfths.
        float a = Clamp01(m_Progress * 1.2f - 0.1f);
        cRFont::QueueQuad(REFFECT_SLOT, -0.5f, -0.5f, 640.0f, 480.0f, REFFECT_LAYER, cRColour(1, 1, 1, 1 - a),
                          REFFECT_BLEND, 0);
        return;
    }
    cRColour colour(1, 1, 1, 1 - m_FadeAmount);
    for (int a = 1; a < REFFECT_GRID; a++)
        for (int b = 1; b < REFFECT_GRID; b++)
        {
            const cREffectPoint& p1 = m_Grid[(a - 1) * REFFECT_GRID + b - 1];
            const cREffectPoint& p2 = m_Grid[a * REFFECT_GRID + b - 1];
            const cREffectPoint& p3 = m_Grid[a * REFFECT_GRID + b];
            const cREffectPoint& p4 = m_Grid[(a - 1) * REFFECT_GRID + b];
            cRFont::QueueQuadCorners(REFFECT_SLOT, p1.m_Position.x + 320.0f, p1.m_Position.y + 240.0f,
                                     p2.m_Position.x + 320.0f, p2.m_Position.y + 240.0f, p3.m_Position.x + 320.0f,
                                     p3.m_Position.y + 240.0f, p4.m_Position.x + 320.0f, p4.m_Position.y + 240.0f,
                                     0.0f, 0.0f, REFFECT_LAYER, colour, p1.m_U, p1.m_V, p3.m_U, p3.m_V, REFFECT_BLEND,
                                     0.0f, 0);
        }
    // Drawn before the cells (the queue runs backwards): the old screen spirals in over black.
    cRFont::QueueQuad(REFFECT_BLACK_SLOT, 0.0f, 0.0f, 640.0f, 480.0f, REFFECT_LAYER, cRColour(0, 0, 0, 1), 0, 0);
}
