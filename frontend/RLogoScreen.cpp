/*
 * Moves a full-screen picture through fade-in, hold and fade-out, one step a tick, and then hands
 * the screen to the main menu. Start loads the picture and sets phase, timer and alpha; Process
 * then has to run once a tick, drawing with the alpha the tick before left and only afterwards
 * moving the timer on. Draw takes the opacity of each grid corner from GridAlpha, so phase and
 * alpha are all that the timing passes to the drawing. The title scene behind is processed on
 * every tick as well, even once the phase is done.
 */
#include "frontend/RLogoScreen.h"

#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "frontend/RTitleLogo.h"
#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "screen/RScreen.h"
#include "shell/RFile.h"
#include "shell/RInput.h"

#include <cmath>

#define RLOGO_BUTTON_STYLE 16
#define RLOGO_BUTTON_Y 430.0f
// r runs from 0 at the centre to √2 at the corners; this brings the corners to 1.
#define RLOGO_RADIUS_SCALE 0.7072136f

namespace
{
    bool MouseButtonDown()
    {
        return (gInputSlots[0].m_Buttons & (RPAD_MOUSE_LEFT | RPAD_MOUSE_RIGHT | RPAD_MOUSE_MIDDLE)) != 0;
    }
}

void cRLogoScreen::Start(const char* fileName)
{
    cRScreen& screen = *m_Links.m_Screen;
    // The skipped splash hands over right here and returns with phase, timer and slot untouched
    // and no button made.
    if (RShellFileSize(fileName) < RLOGO_MIN_FILE_SIZE)
    {
        screen.SetState(SCREEN_MAIN_MENU);
        m_Links.m_TitleLogo->StartDrop();
        return;
    }
    m_Phase = RLOGO_FADE_IN;
    m_Timer = 0.0f;
    m_Step = RLOGO_STEP;
    m_Alpha = 0.0f;
    m_Slot = RLOGO_SLOT;
    GDX.LoadTexture(gSpriteManager.GetTextureIndex(m_Slot), fileName, false);
    m_OkButton = nullptr;
    if (m_Links.m_Developer && *m_Links.m_Developer)
    {
        cRBorderManager& borders = *m_Links.m_Borders;
        m_OkButton = borders.NewBorder(&m_OkButton);
        m_OkButton->InitText(RBORDER_HOVER | RBORDER_CLICKABLE, 0, "OK", RLOGO_BUTTON_STYLE, 0.0f, RLOGO_BUTTON_Y,
                             RBORDER_ALIGN_CENTRE, 0.0f);
        m_OkButton->m_TextColour = cRColour(1.0f, 1.0f, 0.1835f, 1.0f);
        m_OkButton->SetShortcut(RKEY_ESCAPE);
        screen.m_Pointer.Show(true, false);
    }
    m_Links.m_Borders->FadeIn();
}

void cRLogoScreen::KillButton()
{
    if (m_OkButton)
        m_Links.m_Borders->KillBorder(&m_OkButton);
}

void cRLogoScreen::Process()
{
    m_Links.m_TitleScene->Process();
    if (m_Phase == RLOGO_DONE)
        return;
    Draw();
    // Tested before the switch, so the tick that takes the click already runs the first step of
    // the fade-out.
    if (m_Phase == RLOGO_HOLD && m_OkButton && (m_OkButton->m_BorderFlags & RBORDER_CLICKED))
    {
        KillButton();
        m_Links.m_Screen->m_Pointer.Show(false, false);
        m_Phase = RLOGO_FADE_OUT;
    }
    switch (m_Phase)
    {
    case RLOGO_FADE_IN:
        m_Alpha = m_Timer;
        m_Timer += m_Step;
        if (m_Timer > 1.0f)
        {
            m_Timer = 0.0f;
            m_Phase = RLOGO_HOLD;
        }
        break;
    case RLOGO_HOLD:
        // The timer stays at the 0 it had on entering the hold, so the click on OK starts the wipe
        // from the whole picture.
        if (m_Links.m_Developer && *m_Links.m_Developer)
            break;
        // Never lowered: a button held down would hold the timer just short of the end.
        if ((MouseButtonDown() || RShellGetKey(false) == RKEY_ESCAPE) && m_Timer < 1.0f - m_Step)
            m_Timer = 1.0f - m_Step;
        m_Alpha = 1.0f;
        // After a skip the timer stands at 0.9881, so this step brings it to about 1 and the hold
        // ends on this tick or the next.
        m_Timer += m_Step;
        if (m_Timer > 1.0f)
        {
            m_Timer = 0.0f;
            m_Phase = RLOGO_FADE_OUT;
        }
        break;
    case RLOGO_FADE_OUT:
        m_Alpha = 1.0f - m_Timer;
        m_Timer += m_Step;
        if (m_Timer > 1.0f)
        {
            m_Timer = 0.0f;
            m_Phase = RLOGO_DONE;
            // The developer flag is read afresh each tick. Should it go off during the hold, the
            // timer ends the phase with the button still up, and it is removed here.
            KillButton();
            m_Links.m_Screen->SetState(SCREEN_MAIN_MENU);
        }
        break;
    default:
        break;
    }
}

// A cosine ramp over the radius delays part of the picture by up to half the fade. Fading in at
// m_Alpha 0.5, the centre (8, 8) gives 2 * 0.5 - 0 = 1 and a corner gives 1 - 1 = 0, so the
// corners only start once the centre is solid. Fading out swaps the two ends. At m_Alpha 1 both
// ramps clamp to 1 everywhere, so the change of phase does not show.
float cRLogoScreen::GridAlpha(int i, int j) const
{
    const float a = i / float(RLOGO_GRID) - 0.5f;
    const float b = j / float(RLOGO_GRID) - 0.5f;
    const float r = std::sqrt(4.0f * a * a + 4.0f * b * b) * RLOGO_RADIUS_SCALE;
    const float angle = (m_Phase == RLOGO_FADE_OUT ? r : 1.0f - r) * float(M_PI);
    const float alpha = 2.0f * m_Alpha - (std::cos(angle) + 1.0f) * 0.5f;
    return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

void cRLogoScreen::Draw()
{
    // One more point than quads each way: neighbouring quads share their corner values, which
    // keeps seams from showing.
    float grid[RLOGO_GRID + 1][RLOGO_GRID + 1];
    for (int i = 0; i <= RLOGO_GRID; i++)
        for (int j = 0; j <= RLOGO_GRID; j++)
            grid[i][j] = GridAlpha(i, j);
    const float width = 640.0f / RLOGO_GRID, height = 480.0f / RLOGO_GRID;
    for (int i = 0; i < RLOGO_GRID; i++)
        for (int j = 0; j < RLOGO_GRID; j++)
        {
            // A quad whose corners are all clear adds nothing to the picture behind it:
            // the wipe's still hidden part is left out of the frame.
            if (grid[i][j] == 0.0f && grid[i + 1][j] == 0.0f && grid[i + 1][j + 1] == 0.0f && grid[i][j + 1] == 0.0f)
                continue;
            const float u0 = i / float(RLOGO_GRID), v0 = j / float(RLOGO_GRID);
            const float u1 = (i + 1) / float(RLOGO_GRID), v1 = (j + 1) / float(RLOGO_GRID);
            // The four colours go round the quad: (i, j), (i+1, j), (i+1, j+1), (i, j+1).
            cRFont::QueueGradientQuad(m_Slot, i * width, j * height, width, height, RLOGO_LAYER,
                                      cRColour(1, 1, 1, grid[i][j]), cRColour(1, 1, 1, grid[i + 1][j]),
                                      cRColour(1, 1, 1, grid[i + 1][j + 1]), cRColour(1, 1, 1, grid[i][j + 1]), u0,
                                      v0, u1, v1, RLOGO_BLEND, 0.0f, 0);
        }
    // The picture comes out of the dark the opening intro ends in; only its leaving wipe
    // uncovers the scene behind, where the main menu opens. Queued last, it lies under the
    // picture.
    if (m_Phase != RLOGO_FADE_OUT)
        cRFont::QueueQuad(RLOGO_BLACK_SLOT, -1.0f, -1.0f, 642.0f, 482.0f, RLOGO_LAYER, cRColour(1.0f, 1.0f, 1.0f, 1.0f),
                          RLOGO_BLEND, 0);
}
