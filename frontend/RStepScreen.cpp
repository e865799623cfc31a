/*
 * Walks a list of steps once per tick and draws pictures as clouds of sparks. StartScreen sets up
 * the camera, the borders and the resting values, SetSteps chooses the list, and then RunSteps and
 * ProcessParticles do the work of each tick. RunSteps changes the line, the picture map and the
 * fade steps. ProcessParticles takes random points from that map and scales them by the particle
 * level. LeaveScreen puts back the view that StartScreen saved, so it must run after it.
 */
#include "frontend/RStepScreen.h"

#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "screen/RScreen.h"
#include "shell/RFile.h"
#include "shell/RHsv.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RRandom.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <cmath>

// Fades move by a fixed amount per tick: about 120 ticks for a line of text, 60 for the particle
// level.
#define RSTEP_TEXT_FADE (1.0f / 120.0f)
#define RSTEP_LEVEL_FADE (1.0f / 60.0f)
// Half a degree in radians, so one full swing takes 720 ticks; the turn below peaks at about two
// degrees.
#define RSTEP_ROCK_STEP 0.008726646f
#define RSTEP_ROCK_TURN 0.0349f
#define RSTEP_TWO_PI 6.2831855f
#define RSTEP_BUTTON_STYLE 16
#define RSTEP_TITLE_STYLE 34
#define RSTEP_SPARK_FLAGS (RSPRITE_LIT | RSPRITE_LEVEL | RSPRITE_FADE)

namespace
{
    // Fades must land exactly on 0 or 1, because the code tests for those values with == to tell
    // whether a fade is still running.
    float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    // The camera of view 6 for each step screen: the picture at the frame's depth fills the
    // middle half of the screen (a 128-pixel picture is 10.7 units wide at 1/12 a pixel).
    struct cRStepPose
    {
        cRVector m_From, m_To;
        float m_FieldOfView;   // degrees
    };
    // Indexed by m_Which, so the order must match RSTEP_INTRO, RSTEP_BANK and RSTEP_CREDITS.
    const cRStepPose kPoses[] = {
        {{0.0f, 2.0f, 16.0f}, {0.0f, 2.0f, 0.0f}, 38.0f},    // the intro
        {{0.0f, 3.5f, 16.0f}, {0.0f, 3.5f, 0.0f}, 43.6f},    // the bank
        {{0.0f, 3.0f, 16.0f}, {0.0f, 3.0f, 0.0f}, 43.6f},    // the credits
    };
}

void cRStepScreen::SetSteps(const cRStep* list)
{
    // The list is walked in place, not copied, so it must outlive its use. Null is allowed and
    // makes RunSteps do nothing.
    m_Step = list;
    m_WaitTimer = 0.0f;
}

void cRStepScreen::PlaceCamera()
{
    const cRStepPose& pose = kPoses[m_Which];
    m_Camera.m_Matrix.SetIdentity();
    m_Camera.m_Matrix.m[12] = pose.m_From.x;
    m_Camera.m_Matrix.m[13] = pose.m_From.y;
    m_Camera.m_Matrix.m[14] = pose.m_From.z;
    m_Camera.m_Matrix.LookAt(pose.m_To);
    m_Camera.SetFieldOfView(pose.m_FieldOfView);
    // The sprites are placed through the inverse: without it no spark of a picture is seen.
    m_Camera.m_View.SetRigidInverse(m_Camera.m_Matrix);
    // Copied only after LookAt, so the picture is laid out along the camera's own axes, starting
    // from its position.
    m_Frame = m_Camera.m_Matrix;
    m_RockedFrame = m_Frame;
}

void cRStepScreen::PreloadTable(const char* const* names)
{
    m_PreloadCount = 0;
    for (int n = 0; names[n][0] && m_PreloadCount < RSTEP_PRELOAD_MAX; n++)
    {
        cRStepPicture& picture = m_Preload[m_PreloadCount++];
        // Only the pointer is kept, so the table's strings must stay valid for later lookups.
        picture.m_Name = names[n];
        picture.m_Data = RShellLoadFileAlloc(names[n], &picture.m_Length);
    }
}

void cRStepScreen::BuildPictureMap(const void* data, uint32_t length, const char* name)
{
    m_MapCount = 0;
    m_PictureWidth = m_PictureHeight = 0;
    // The check comes before any header field is read; a failed load or bad file leaves the map
    // empty and the size zero.
    if (!data || !RShellCheckTga(data, length, name))
    {
        RShellLog("%s TGA MapNumber %i\n", m_Name, m_MapCount);
        return;
    }
    const cRTga* picture = static_cast<const cRTga*>(data);
    const int width = picture->Width(), height = picture->Height();
    const int bytes = picture->Bits() / 8;
    const uint8_t* pixels = picture->Pixels();
    m_PictureWidth = width;
    m_PictureHeight = height;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height && m_MapCount < RSTEP_MAP_MAX; y++)
        {
            // Pixels are stored blue, green, red and then alpha: bytes 10 20 30 FF (hex) become
            // the colour 0xFF302010. The map holds 512 x 512 points; once it is full, the
            // remaining columns are left out.
            const uint8_t* p = pixels + (size_t(y) * width + x) * bytes;
            const uint8_t alpha = bytes == 4 ? p[3] : 255;
            if (alpha <= 32)
                continue;
            cRStepPoint& point = m_Map[m_MapCount++];
            point.m_X = float(x);
            point.m_Y = float(y);
            point.m_Colour = uint32_t(alpha) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    RShellLog("%s TGA MapNumber %i\n", m_Name, m_MapCount);
}

void cRStepScreen::LoadPicture(const char* name)
{
    UnloadPicture();
    for (int n = 0; n < m_PreloadCount; n++)
        if (Rstriequal(m_Preload[n].m_Name, name))
        {
            BuildPictureMap(m_Preload[n].m_Data, m_Preload[n].m_Length, name);
            m_HasPicture = 1;
            // The credits' flight toward the camera starts again with each picture.
            m_Zoom = 0.0f;
            return;
        }
    RShellWarning("Missing %s TGA %s", m_Name, name);
}

void cRStepScreen::LoadPictureFile(const char* name)
{
    UnloadPicture();
    uint32_t length = 0;
    void* data = RShellLoadFileAlloc(name, &length);
    BuildPictureMap(data, length, name);
    // The map holds its own copy of the points, so the file's bytes are no longer needed.
    if (data)
        RShellFree(data);
    m_HasPicture = 1;
}

void cRStepScreen::UnloadPicture()
{
    // Preloaded file bytes stay in memory, so the same picture can be mapped again later.
    m_HasPicture = 0;
    m_MapCount = 0;
}

void cRStepScreen::RunSteps()
{
    // At the end of a list the line is neither faded nor drawn any more, whatever its alpha.
    if (!m_Step || m_Step->m_Kind == STEP_END)
        return;
    if (m_LineAlpha != 0.0f && m_LineAlpha != 1.0f)
        m_LineAlpha = Clamp01(m_LineAlpha + m_LineStep);
    if (m_LineAlpha > 0.0f && m_Line)
    {
        const bool intro = m_Which == RSTEP_INTRO;
        cRFont::Print(m_Line, intro ? 0 : 1, intro ? 1.0f : 0.8f, 0.0f, intro ? m_LineY : 400.0f, nullptr, nullptr,
                      nullptr, nullptr, true, RFONT_ALIGN_CENTRE, 0.0f, RBORDER_LAYER,
                      cRColour(1.0f, 1.0f, 1.0f, m_LineAlpha * (intro ? m_ScreenFade : 1.0f)), false, false);
    }

    // A timer above zero also means that a wait is in progress. When it ends, the next step runs
    // in the same tick; other steps take one tick each.
    if (m_WaitTimer > 0.0f)
    {
        bool ended;
        const bool fading = m_LineAlpha != 0.0f && m_LineAlpha != 1.0f;
        if (m_Which == RSTEP_INTRO)
        {
            // A wait does not count while the line still fades.
            if (fading && m_Step->m_Kind == STEP_WAIT)
                m_WaitTimer = m_WaitStep = 1.0f / (m_Step->m_Value * 60.0f);
            if (m_Step->m_Kind == STEP_WAIT_TEXT)
                ended = !fading;
            else if (fading)
                ended = false;
            else
            {
                m_WaitTimer += m_WaitStep;
                ended = m_WaitTimer > 1.0f;
            }
        }
        else if (m_Which == RSTEP_BANK)
        {
            // With no line on screen there is nothing to wait for.
            ended = m_LineAlpha == 0.0f;
            if (!ended)
            {
                m_WaitTimer += m_WaitStep;
                ended = m_WaitTimer > 1.0f;
            }
        }
        else if (m_Step->m_Kind == STEP_WAIT_TEXT)
            ended = m_LineAlpha == 0.0f;
        else
        {
            m_WaitTimer += m_WaitStep;
            ended = m_WaitTimer > 1.0f;
        }
        if (!ended)
            return;
        m_WaitTimer = 0.0f;
        m_Step++;
    }

    const cRStep& step = *m_Step;
    switch (step.m_Kind)
    {
    case STEP_END:
        return;
    case STEP_WAIT:
        // The timer climbs from one step to just past 1: a wait of 2 seconds adds 1/120 per tick,
        // about 120 ticks.
        m_WaitTimer = m_WaitStep = 1.0f / (step.m_Value * 60.0f);
        return;
    case STEP_WAIT_TEXT:
        // The 0.9 only marks a wait as active; with a step of zero it never runs out, and the
        // line's alpha alone ends it.
        m_WaitStep = 0.0f;
        m_WaitTimer = 0.9f;
        return;
    case STEP_TEXT_IN:
        m_Line = step.m_Text;
        m_LineY = step.m_Value;
        m_LineStep = RSTEP_TEXT_FADE;
        // The fade code moves only values strictly between 0 and 1, so a resting line needs this
        // first nudge. A line caught halfway just changes direction.
        if (m_LineAlpha == 0.0f)
            m_LineAlpha = RSTEP_TEXT_FADE;
        break;
    case STEP_TEXT_OUT:
        m_LineStep = -RSTEP_TEXT_FADE;
        // One text step below 1, to get a fully shown line moving; the particle level below is
        // treated the same way.
        if (m_LineAlpha == 1.0f)
            m_LineAlpha = 0.9916667f;
        break;
    case STEP_LOAD_PICTURE:
        if (m_Which == RSTEP_INTRO)
            LoadPictureFile(step.m_Text);
        else
            LoadPicture(step.m_Text ? step.m_Text : m_ChosenPicture);
        break;
    case STEP_PARTICLES_IN:
        m_LevelStep = RSTEP_LEVEL_FADE;
        if (m_Level == 0.0f)
            m_Level = RSTEP_LEVEL_FADE;
        break;
    case STEP_PARTICLES_OUT:
        m_LevelStep = -RSTEP_LEVEL_FADE;
        if (m_Level == 1.0f)
            m_Level = 0.98333335f;
        break;
    case STEP_LOOP_MARK:
        // There is a single loop start, so loops cannot nest, and a list must pass a mark before
        // its STEP_LOOP.
        m_LoopStart = m_Step + 1;
        m_Step = m_LoopStart;
        return;
    case STEP_LOOP:
        m_Step = m_LoopStart;
        return;
    case STEP_FINISH:
        // m_Step is not touched after this call, so Finish may change the current list.
        Finish();
        return;
    case STEP_CUSTOM_A:
        if (m_Which == RSTEP_CREDITS)
            m_HueCycle = 1;
        else if (m_Which == RSTEP_INTRO)
        {
            // The intro shows this line at full strength at once, so a wait that follows starts
            // counting without a fade.
            m_Line = step.m_Text;
            m_LineAlpha = 1.0f;
            m_LineY = step.m_Value;
        }
        break;
    case STEP_CUSTOM_B:
        if (m_Which == RSTEP_CREDITS)
            m_HueCycle = 0;
        break;
    default:
        break;
    }
    m_Step++;
}

void cRStepScreen::ProcessParticles()
{
    if (m_Level != 0.0f && m_Level != 1.0f)
        m_Level = Clamp01(m_Level + m_LevelStep);
    const float turn = std::sin(m_RockPhase) * RSTEP_ROCK_TURN;
    const float c = std::cos(turn), s = std::sin(turn);
    m_RockedFrame = m_Frame;
    for (int k = 0; k < 3; k++)
    {
        // Rolls the first two axes about the third; position and viewing direction stay fixed.
        m_RockedFrame.m[k] = c * m_Frame.m[k] + s * m_Frame.m[4 + k];
        m_RockedFrame.m[4 + k] = -s * m_Frame.m[k] + c * m_Frame.m[4 + k];
    }
    m_RockPhase += m_RockStep;
    if (m_RockPhase >= RSTEP_TWO_PI)
        m_RockPhase -= RSTEP_TWO_PI;
    if (m_Which == RSTEP_CREDITS)
        m_Zoom += m_ZoomStep;
    // A picture can be marked as loaded and still have no points, and a random index needs at
    // least one.
    if (!m_HasPicture || m_MapCount == 0)
        return;
    const float* f = m_RockedFrame.m;
    // Each tick adds 1/120 to the zoom, so after 120 ticks the depth has gone from 20 to 18.3.
    const float depth = m_Which == RSTEP_CREDITS ? RSTEP_DEPTH - m_Zoom * 1.7f : RSTEP_DEPTH;
    const int tick = m_Links.m_Tick ? *m_Links.m_Tick : 0;
    for (int n = 0; n < RSTEP_PARTICLES; n++)
    {
        const cRStepPoint& point = m_Map[RShellRandomInt(m_MapCount)];
        // A random offset inside the pixel keeps the sparks from lining up in a grid.
        const float x = point.m_X + RShellRandomFloat(1.0f);
        const float y = point.m_Y + RShellRandomFloat(1.0f);
        cRSprite* sprite = gSpriteManager.NewSprite(RSTEP_PARTICLE_LAYER, RSTEP_PARTICLE_SLOT, nullptr);
        sprite->m_Flags |= m_Which == RSTEP_INTRO ? RSTEP_SPARK_FLAGS & ~RSPRITE_LIT : RSTEP_SPARK_FLAGS;
        // A life of 0.3 to 1.1 seconds, or 18 to 66 ticks.
        sprite->m_LifeStep = 1.0f / ((RShellRandomFloat(0.8f) + 0.3f) * 60.0f);
        double r = ((point.m_Colour >> 16) & 0xff) / 255.0, g = ((point.m_Colour >> 8) & 0xff) / 255.0,
               b = (point.m_Colour & 0xff) / 255.0;
        if (m_Which == RSTEP_CREDITS && m_HueCycle)
        {
            double h, sat, v;
            RShellRgbToHsv(r, g, b, h, sat, v);
            // Hue runs across the picture, one full circle per 180 pixels, and shifts by a degree
            // per tick. The next line wraps it into 0 to 360: hue 10 at x 5 and tick 30 gives -10,
            // which becomes 350.
            h += 2.0 * x - tick % 360;
            h -= 360.0 * std::floor(h / 360.0);
            RShellHsvToRgb(r, g, b, h, sat, v);
        }
        sprite->m_Colour = cRColour(float(r), float(g), float(b), (point.m_Colour >> 24) / 255.0f * m_Level);
        sprite->m_StartSize = sprite->m_Size = 0.2f;
        sprite->m_EndSize = 0.23f;
        sprite->m_Gravity = -0.0018571f;
        sprite->m_BlendMode = 17;
        sprite->m_Velocity = {0.0f, 0.02f, 0.0f};
        sprite->m_Floor = 0.0f;
        if (m_Which == RSTEP_CREDITS)
            sprite->m_Spin = -RSTEP_TWO_PI / ((RShellRandomFloat(0.4f) + 1.2f) * 60.0f);
        // Twelve pixels make one unit: in a picture 128 wide, x 0 lands at +5.33 and x 128 at
        // -5.33 on the first axis.
        const float u = (m_PictureWidth * 0.5f - x) / 12.0f;
        const float v = (y - m_PictureHeight * 0.5f) / 12.0f - 1.0f;
        // At level 0 sparks stray up to 6 units on each axis, at 0.25 up to 4.5 and at 1 not at
        // all, so the picture gathers as it brightens.
        const float scatter = (1.0f - m_Level) * m_Spread;
        const float sx = RShellRandomSigned(1.0f), sy = RShellRandomSigned(1.0f), sz = RShellRandomSigned(1.0f);
        for (int k = 0; k < 3; k++)
        {
            const float scattered = scatter * (k == 0 ? sx : (k == 1 ? sy : sz));
            (&sprite->m_Position.x)[k] = f[12 + k] + u * f[k] + v * f[4 + k] + depth * f[8 + k] + scattered;
        }
    }
}

// m_Which and the border link must be set before this call. The step list is not touched here.
void cRStepScreen::StartScreen(const char* title)
{
    cRBorderManager& borders = *m_Links.m_Borders;
    if (m_Links.m_View)
    {
        // Saved before the camera is replaced, or LeaveScreen would give back this screen's
        // camera.
        m_SavedView = *m_Links.m_View;
        m_Links.m_View->SetCamera(&m_Camera);
    }
    PlaceCamera();
    borders.FadeIn();
    m_Title = borders.NewBorder(&m_Title);
    m_Title->InitText(0, 0, title, RSTEP_TITLE_STYLE, 0.0f, 20.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_Title->m_FrameColour = cRColour(0.2118f, 0.6196f, 0.5922f, 1.0f);
    m_Menu = borders.NewBorder(&m_Menu);
    m_Menu->InitText(RBORDER_HOVER | RBORDER_CLICKABLE, 0, "Menu", RSTEP_BUTTON_STYLE, 0.0f, 438.0f,
                     RBORDER_ALIGN_CENTRE, 260.0f);
    m_Menu->m_TextColour = cRColour(1.0f, 1.0f, 0.1835f, 1.0f);
    m_Menu->m_FrameColour = cRColour(0.2118f, 0.6196f, 0.5922f, 1.0f);
    m_Menu->SetShortcut(RKEY_ESCAPE);
    m_Menu->SetToolTip("Back to>Main Menu", RTOOLTIP_NEAR, nullptr);
    UnloadPicture();
    m_RockPhase = 0.0f;
    m_RockStep = RSTEP_ROCK_STEP;
    m_Spread = 6.0f;
    // Level and line alpha rest at 0, where their steps have no effect until a list step nudges
    // them.
    m_Level = 0.0f;
    m_LevelStep = RSTEP_TEXT_FADE;
    m_LineAlpha = 0.0f;
    m_LineStep = 0.0f;
    m_Line = nullptr;
    m_Leaving = 0;
    m_HueCycle = 0;
    m_Zoom = 0.0f;
    m_ZoomStep = 1.0f / 120.0f;
    if (m_Links.m_Screen)
        m_Links.m_Screen->m_Pointer.Show(true, true);
}

void cRStepScreen::LeaveScreen()
{
    if (m_Links.m_View)
        *m_Links.m_View = m_SavedView;
    if (m_Links.m_Borders)
    {
        m_Links.m_Borders->KillBorder(&m_Menu);
        m_Links.m_Borders->KillBorder(&m_Title);
    }
}
