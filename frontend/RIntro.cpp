/*
 * Runs the intro in two modes: mode 0 is the opening, which shows a short text and goes to the
 * logo or main menu, and mode 1 a replay with a Menu button, which scrolls the story. Start saves
 * the view, builds the borders, picks a step list and links the pattern's nodes. The pattern's
 * Process draws the story, runs the steps and moves textures and light, while the intro's Process
 * moves the shared m_ScreenFade and reads input. BeginLeave reverses that fade, and Finish waits
 * until it is 0 before restoring the view and changing screen.
 */
#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/font.h"
#include "geometry/ObjectProcGrids.h"
#include "play/RPlayScreen.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RLog.h"

#include <cmath>

#define RINTRO_PI 3.1415927f
#define RINTRO_TWO_PI 6.2831855f
#define RINTRO_FADE_IN (1.0f / 120.0f)
#define RINTRO_FADE_OUT (-1.0f / 90.0f)
#define RINTRO_LOGO_SLOT 153
#define RINTRO_SHADE_SLOT 174        // the shine picture, drawn black over the whole screen
#define RINTRO_BUTTON_STYLE 16
#define RINTRO_PATTERN "Objects/Kelvaro/Pattern.tga"
#define RINTRO_STORY_TOP 155.0f
#define RINTRO_STORY_BOTTOM 340.0f

namespace
{
    constexpr cRStep Wait(float seconds) { return {STEP_WAIT, seconds, nullptr, 0, 0}; }
    constexpr cRStep Do(int kind) { return {kind, 0.0f, nullptr, 0, 0}; }

    const cRStep kListA[] = {Wait(0.3f), {STEP_TEXT_IN, 50.0f, "Kel{varo] Games>Presents", 0, 0}, Wait(1.4f),
                             Do(STEP_TEXT_OUT), Do(STEP_WAIT_TEXT), Do(STEP_FINISH)};
    const cRStep kListB[] = {Wait(2), Wait(30), Do(STEP_LOOP_MARK), Wait(30), Do(STEP_LOOP), Do(STEP_END)};
    const cRStep kLeave[] = {Do(STEP_FINISH)};

    // The story, a blank line being one space; the empty line ends it.
    const char* const kStory[] = {
        " ", " ", " ", " ", " ", " ", " ", "Quandrelix 2", "by", "Kel{varo] Games", " ",
        "The Glimmets are a race of", "quantum particles that just", "love playing games.", " ",
        "Complete over 700 levels by", "manipulating the Glimmets", "onto the correct Circles by",
        "using simple physics.", " ", "Unlock 120 single action Bonus", "Levels and help Deraz and",
        "Verezu restore Paradise", "through 72 movie cut-scenes.", " ", "Then create and share your own",
        "levels with the built in", "editor and download new levels", "created by fellow Quandrelixers.", " ",
        "Disclaimer", "Glimmets are Quantum Particles", "and therefore don't obey the", "Laws of Physics precisely!",
        " ", "Have fun!", " ", " ", " ", " ", " ", " ", " ", "",
    };

    bool Clicked(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
}

// --- the story scroller ----------------------------------------------------------------------

void cRStoryScroller::Init(int mode)
{
    m_Mode = mode;
    m_Top = 0;
    m_Scroll = 0.0f;
}

void cRStoryScroller::Draw(float screenFade)
{
    // Mode 1 alone scrolls: a line climbs one place in about 84 calls, then m_Top moves on and
    // m_Scroll keeps the remainder so the motion has no jump.
    if (m_Mode == 1)
    {
        m_Scroll += 1.0f / 84.0f;
        if (m_Scroll > 1.0f)
        {
            m_Scroll -= 1.0f;
            m_Top++;
            // The window shows m_Top to m_Top + RINTRO_STORY_LINES - 1. Going back to 0 as soon as
            // its last line would be the empty end mark keeps the reads inside kStory.
            if (!kStory[m_Top + RINTRO_STORY_LINES - 1][0])
                m_Top = 0;
        }
    }
    const float spacing = (RINTRO_STORY_BOTTOM - RINTRO_STORY_TOP) / RINTRO_STORY_LINES;
    for (int k = 0; k < RINTRO_STORY_LINES; k++)
    {
        const char* line = m_Mode == 1 ? kStory[m_Top + k] : " ";
        // The top line fades out while the bottom one fades in: with m_Scroll at 0.25 they have
        // alpha 0.75 and 0.25, and the lines between stay at 1.
        float alpha = k == 0 ? 1.0f - m_Scroll : (k == RINTRO_STORY_LINES - 1 ? m_Scroll : 1.0f);
        alpha *= screenFade;
        // Line k at m_Scroll 1 stands where line k - 1 stands at m_Scroll 0, so the step of m_Top
        // is not seen.
        const float y = (k + 1 - m_Scroll) * spacing + RINTRO_STORY_TOP;
        cRFont::Print(line, 0, 0.7f, 0.0f, y, nullptr, nullptr, nullptr, nullptr, true, RFONT_ALIGN_CENTRE, 0.0f,
                      RBORDER_LAYER, cRColour(1.0f, 1.0f, 1.0f, alpha), false, false);
    }
}

// --- the pattern -------------------------------------------------------------------------------

void cRIntroPattern::Start()
{
    cRIntro& intro = *m_Intro;
    intro.m_Scroller.Init(intro.m_Mode);
    if (!intro.m_SceneStarted && intro.m_Links.m_TitleScene)
    {
        intro.m_SceneStarted = 1;
        intro.m_Links.m_TitleScene->Start();
        if (intro.m_Mode == 0 && intro.m_PlayScreen)
            for (cRTenticle& tentacle : intro.m_PlayScreen->m_Tenticles.m_Tenticles)
                tentacle.m_Fade = 1.0f;
    }
    if (m_Pattern)
        GDX.LoadTexture(m_Pattern->m_Index, RINTRO_PATTERN, false);
    // The matrix is taken on the first start only, and Process puts it back on each call, so later
    // changes to node 0 do not add up.
    if (!m_Placed)
    {
        m_Fixed = m_Nodes[0].m_Matrix;
        m_Placed = 1;
    }
    m_Angles[0] = m_Angles[1] = m_Angles[2] = 0.0f;
    cRBodList* list = intro.m_List;
    if (!list)
        return;
    for (cRBod* node : {static_cast<cRBod*>(this), static_cast<cRBod*>(&m_Nodes[0]), static_cast<cRBod*>(&m_Nodes[1])})
    {
        if (node->m_Flags & RBOD_LINKED)
            RShellError("List ADD");
        else
            list->Add(node);
    }
    if (intro.m_Links.m_Screen)
        intro.m_Links.m_Screen->m_CameraControl.StartOrbit({0.0f, 0.0f, 0.0f});
}

// Undoes the linking done by Start for the same three nodes. A node under RBOD_NEXT_LOCK is
// reported and stays linked; one that is not linked is passed over.
void cRIntroPattern::Stop()
{
    cRBodList* list = m_Intro ? m_Intro->m_List : nullptr;
    if (!list)
        return;
    for (cRBod* node : {static_cast<cRBod*>(this), static_cast<cRBod*>(&m_Nodes[0]), static_cast<cRBod*>(&m_Nodes[1])})
    {
        if (node->m_Flags & RBOD_NEXT_LOCK)
            RShellError("List remove NEXTBOD");
        else if (node->m_Flags & RBOD_LINKED)
            list->Remove(node);
    }
}

void cRIntroPattern::Process()
{
    cRIntro& intro = *m_Intro;
    intro.m_Scroller.Draw(intro.m_ScreenFade);
    intro.RunSteps();
    // Turn per call: the light's angle comes round every 512 calls, the first texture's every
    // 24000, and the second's runs backwards over 20000.
    const float steps[3] = {RINTRO_TWO_PI / 512.0f, RINTRO_PI / 12000.0f, -RINTRO_PI / 10000.0f};
    for (int n = 0; n < 3; n++)
    {
        m_Angles[n] += steps[n];
        // Brings the angle back into the range 0 to two pi, also from below: at -0.1 floor gives
        // -1, so one full turn is added.
        m_Angles[n] -= RINTRO_TWO_PI * std::floor(m_Angles[n] / RINTRO_TWO_PI);
    }
    m_Nodes[0].m_Matrix = m_Fixed;
    m_Nodes[0].m_TextureUOffset = std::sin(m_Angles[1]);
    m_Nodes[0].m_TextureVOffset = std::cos(m_Angles[1]);
    m_Nodes[1].m_TextureUOffset = std::cos(m_Angles[2]);
    m_Nodes[1].m_TextureVOffset = std::sin(m_Angles[2]);
    // b swings a quarter turn to either side of pi, so before it is normalised the light passes
    // from x -40 through z -40 to x 40, and z stays at or below 0.
    const float b = std::sin(m_Angles[0]) * RINTRO_PI / 2.0f + RINTRO_PI;
    cRVector light = {-40.0f * std::sin(b), -20.0f, 40.0f * std::cos(b)};
    light.Normalise();
    for (cRBodMatrix& node : m_Nodes)
    {
        node.m_Scale = 2.3f;
        if (node.m_Object)
            ObjectProcLightVertices(node.m_Object, light, 0.4f, 1.0f, cRColour(1.0f, 1.0f, 1.0f, 1.0f), false);
    }
    if (intro.m_Mode == 0)
        intro.QueueVeil(1.0f);
}

// --- the intro ---------------------------------------------------------------------------------

bool cRIntro::TakeJump()
{
    // A request is used up by the call that sees it: 1 gives true once and is cleared; another
    // value gives false and is left as it is.
    if (m_Jump != 1)
        return false;
    m_Jump = 0;
    return true;
}

void cRIntro::Start(int mode)
{
    m_Which = RSTEP_INTRO;
    m_Name = "Kelvaro";
    m_Mode = mode;
    if (m_MainMenu)
        m_MainMenu->m_FromIntro = 1;
    cRScreen* screen = m_Links.m_Screen;
    if (screen)
        screen->m_Pointer.Show(mode == 1, true);
    if (m_Links.m_View)
    {
        // The whole view is copied before its camera and flags are changed; Stop writes this copy
        // back.
        m_SavedView = *m_Links.m_View;
        m_Links.m_View->SetCamera(&m_Camera);
        m_Links.m_View->m_Flags &= ~RVIEW_NO_MESHES;
    }
    PlaceCamera();
    cRBorderManager& borders = *m_Links.m_Borders;
    // The opening's Stop keeps both borders, so the replay can find them here and build nothing.
    if (!m_Menu)
    {
        m_Menu = borders.NewBorder(&m_Menu);
        m_Menu->InitText(RBORDER_HOVER | RBORDER_CLICKABLE, 0, "Menu", RINTRO_BUTTON_STYLE, 0.0f, 438.0f,
                         RBORDER_ALIGN_CENTRE, 260.0f);
        m_Menu->m_TextColour = cRColour(1.0f, 1.0f, 0.1835f, 1.0f);
        m_Menu->m_FrameColour = cRColour(0.2118f, 0.6196f, 0.5922f, 1.0f);
        m_Menu->SetShortcut(RKEY_ESCAPE);
        m_Menu->SetToolTip("Back to>Main Menu", RTOOLTIP_NEAR, nullptr);
    }
    if (!m_LogoBorder)
    {
        m_LogoBorder = borders.NewBorder(&m_LogoBorder);
        // Only the title logo shows where it stands: neither its picture nor its frame is drawn.
        m_LogoBorder->InitSprite(0, 0, RINTRO_LOGO_SLOT, 0.0f, 0.0f, 0.0f, 17);
        m_LogoBorder->m_Alignment = RBORDER_ALIGN_CENTRE;
        m_LogoBorder->m_TextColour = cRColour(0.0f, 0.0f, 0.0f, 0.0f);
        m_LogoBorder->m_FrameColour = cRColour(0.0f, 0.0f, 0.0f, 0.0f);
        m_LogoBorder->m_Margin = -24.0f;
        m_LogoBorder->ScaleSize(0.5f);
        m_LogoBorder->Layout();
    }
    UnloadPicture();
    m_RockPhase = 0.0f;
    m_RockStep = 0.008726646f;
    m_Spread = 6.0f;
    m_Level = 0.0f;
    m_LevelStep = 1.0f / 120.0f;
    m_LineAlpha = 0.0f;
    m_LineStep = 0.0f;
    m_Line = nullptr;
    m_Leaving = 0;
    // In the opening m_ScreenFade already starts at 1 and the clamp in Process holds it there; in
    // the replay it climbs from 0 over 120 calls.
    m_FadeStep = RINTRO_FADE_IN;
    if (mode == 0)
    {
        SetSteps(kListA);
        if (m_Menu)
            m_Menu->Hide();
        m_ScreenFade = 1.0f;
    }
    else
    {
        // The opening intro left its Menu button hidden and faded out by its leave.
        if (m_Menu)
        {
            m_Menu->Show();
            m_Menu->FadeIn();
        }
        borders.FadeIn();
        SetSteps(kListB);
        m_ScreenFade = 0.0f;
    }
    if (m_PatternNode)
        m_PatternNode->Start();
}

// Turns the fade round once. Later calls change nothing while m_Leaving is set, and a call made
// before the overlay has faded in is refused, so the caller has to try again.
void cRIntro::BeginLeave()
{
    if (m_Leaving || (m_FadeOverlay && m_FadeOverlay->m_FadeIn < 1.0f))
        return;
    m_Leaving = 1;
    m_FadeStep = RINTRO_FADE_OUT;
    SetSteps(kLeave);
    if (m_Menu)
    {
        m_Menu->m_PulseStep = 0.0f;
        m_Menu->FadeOut();
    }
}

void cRIntro::Process()
{
    m_ScreenFade += m_FadeStep;
    m_ScreenFade = m_ScreenFade < 0.0f ? 0.0f : (m_ScreenFade > 1.0f ? 1.0f : m_ScreenFade);
    ProcessParticles();
    if (m_Links.m_TitleScene)
        m_Links.m_TitleScene->Process();
    // Once leaving, only the fade, the particles and the title scene go on; input is no longer
    // read.
    if (m_Leaving)
        return;
    if (Clicked(m_Menu))
    {
        BeginLeave();
        m_Links.m_Borders->FadeOut();
    }
    else if (m_Mode == 0 && m_ScreenFade >= 1.0f &&
             ((gInputSlots[0].m_Buttons & (RPAD_MOUSE_LEFT | RPAD_MOUSE_RIGHT | RPAD_MOUSE_MIDDLE)) ||
              RShellGetKey(false) == RKEY_ESCAPE))
        BeginLeave();
}

// The veil is the shine picture without see-through parts. The opening queues it where its
// pattern turns, after its words and before every border, so nothing else shows, the title
// logo waiting above the screen neither. The opening stays dark while its line fades out:
// lifted with the fade, the veil would show the pattern's close-up and the title scene for a
// moment before the splash.
void cRIntro::QueueVeil(float alpha)
{
    cRFont::QueueQuad(RINTRO_SHADE_SLOT, -2.0f, 0.0f, 642.0f, 480.0f, RBORDER_LAYER, cRColour(0.0f, 0.0f, 0.0f, alpha),
                      17, 0);
}

// The replay queues its veil last of the tick, so its Menu button and the title logo, queued
// after every screen, lie over it, and only the pattern and the title scene under it.
void cRIntro::DrawVeil()
{
    // The alpha is the fade itself: the veil darkens as the story comes in and lifts as it leaves.
    // An unlinked pattern gets no veil.
    if (m_Mode == 1 && m_PatternNode && (m_PatternNode->m_Flags & RBOD_LINKED))
        QueueVeil(m_ScreenFade);
}

void cRIntro::Stop()
{
    if (m_Links.m_View)
        *m_Links.m_View = m_SavedView;
    if (m_PatternNode)
        m_PatternNode->Stop();
    if (m_Mode == 1 && m_Links.m_Borders)
    {
        m_Links.m_Borders->KillBorder(&m_Menu);
        m_Links.m_Borders->KillBorder(&m_LogoBorder);
    }
}

// Has to be called again until it gets through: the first call starts the leave, and later ones
// return until the fade has reached 0, 90 Process calls from full.
void cRIntro::Finish()
{
    BeginLeave();
    if (m_ScreenFade > 0.0f)
        return;
    m_Step = nullptr;
    UnloadPicture();
    Stop();
    int next = SCREEN_MAIN_MENU;
    // The logo screen follows only the opening, and only when its picture file is larger than 5000
    // bytes; the replay goes to the main menu.
    if (m_Mode == 0 && RShellFileSize(SCREEN_LOGO_PICTURE) > 5000)
        next = SCREEN_LOGO;
    m_Links.m_Screen->SetState(next);
}
