/*
 * Two front-end screens, the credits and the bank, are built here from lists of timed steps that
 * cRStepScreen runs. Each Start picks a list, and each Process advances the steps and the
 * particles and ticks the title scene behind them. A click on the menu border swaps in a leave
 * list, and Finish releases the picture, leaves the screen and returns to the main menu. The bank
 * adds an account text and a shower of star sprites, whose alpha its Process rewrites each tick.
 */
#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "gdx/RSprite.h"
#include "level/RLevelSet.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"

#include <cstdio>

#define RBANK_GOLD_SLOT 77
#define RBANK_SILVER_SLOT 86
#define RBANK_ACCOUNT_STYLE 53
#define RBANK_STAR_FLAGS (RSPRITE_BOUNCE | RSPRITE_LEVEL | RSPRITE_NO_DEPTH_WRITE | RSPRITE_ORBIT)
#define RBANK_PI 3.1415927f

namespace
{
    // Holds each picture that the step list loads by name, plus the two that Start chooses
    // between. A picture added to the list belongs here too, or it is not preloaded.
    const char* const kCreditsPictures[] = {
        "Sprites/CreditsTitle.tga", "Sprites/Credits0.tga", "Sprites/Credits4.tga",  "Sprites/Credits5.tga",
        "Sprites/Credits6.tga",     "Sprites/Credits1.tga", "Sprites/Credits3.tga",  "Sprites/Credits8.tga",
        "Sprites/Credits9.tga",     "Sprites/Credits10.tga", "Sprites/Credits2.tga", "Sprites/Credits7.tga",
        "",
    };
    const char* const kBankPictures[] = {"Sprites/CreditsStar.tga", "Sprites/CreditsStarSilver.tga", ""};

    constexpr cRStep Wait(float seconds) { return {STEP_WAIT, seconds, nullptr, 0, 0}; }
    constexpr cRStep Text(const char* text) { return {STEP_TEXT_IN, 0.0f, text, 0, 0}; }
    constexpr cRStep Load(const char* name) { return {STEP_LOAD_PICTURE, 0.0f, name, 0, 0}; }
    constexpr cRStep Do(int kind) { return {kind, 0.0f, nullptr, 0, 0}; }

    // A picture's particles are sent out before the next Load, so two pictures do not share the
    // particles. A heading can outlast its pictures: "Testing" stays through three of them before
    // its STEP_TEXT_OUT.
    const cRStep kCreditsList[] = {
        Do(STEP_LOOP_MARK), Wait(2), Text("Programming, Graphics>Music and Levels"), Wait(2), Do(STEP_CUSTOM_A),
        Load("Sprites/Credits0.tga"), Do(STEP_PARTICLES_IN), Wait(5), Do(STEP_TEXT_OUT), Do(STEP_PARTICLES_OUT),
        Wait(2), Text("Testing"), Wait(2), Load("Sprites/Credits4.tga"), Do(STEP_PARTICLES_IN), Wait(3),
        Do(STEP_PARTICLES_OUT), Wait(0.5f), Load("Sprites/Credits5.tga"), Do(STEP_PARTICLES_IN), Wait(3),
        Do(STEP_PARTICLES_OUT), Wait(0.5f), Load("Sprites/Credits6.tga"), Do(STEP_PARTICLES_IN), Wait(3),
        Do(STEP_PARTICLES_OUT), Do(STEP_TEXT_OUT), Wait(2), Do(STEP_CUSTOM_B), Text("Published by"),
        Load("Sprites/Credits1.tga"), Do(STEP_PARTICLES_IN), Wait(5), Do(STEP_PARTICLES_OUT), Wait(2),
        Load("Sprites/Credits3.tga"), Do(STEP_PARTICLES_IN), Wait(5), Do(STEP_PARTICLES_OUT), Do(STEP_TEXT_OUT),
        Wait(2), Do(STEP_CUSTOM_A), Text("Special Thanks"), Wait(2), Load("Sprites/Credits8.tga"),
        Do(STEP_PARTICLES_IN), Wait(3), Do(STEP_PARTICLES_OUT), Wait(0.5f), Load("Sprites/Credits9.tga"),
        Do(STEP_PARTICLES_IN), Wait(3), Do(STEP_PARTICLES_OUT), Wait(0.5f), Load("Sprites/Credits10.tga"),
        Do(STEP_PARTICLES_IN), Wait(3), Do(STEP_PARTICLES_OUT), Do(STEP_TEXT_OUT), Wait(2), Do(STEP_CUSTOM_B),
        Load(nullptr), Do(STEP_PARTICLES_IN), Wait(2), Text("And Me!"), Wait(2), Do(STEP_TEXT_OUT), Wait(2),
        Do(STEP_PARTICLES_OUT), Do(STEP_LOOP), Do(STEP_END),
    };
    const cRStep kCreditsLongLeave[] = {Do(STEP_TEXT_OUT), Do(STEP_PARTICLES_OUT), Do(STEP_WAIT_TEXT),
                                        Do(STEP_FINISH)};
    const cRStep kCreditsShortLeave[] = {Do(STEP_TEXT_OUT), Do(STEP_PARTICLES_OUT), Do(STEP_FINISH)};

    // The bank has nothing more to tell after its opening, so its three lists idle on a two-second
    // wait in a loop until Process replaces them with a leave list.
    const cRStep kBankPlain[] = {Wait(2), Do(STEP_LOOP_MARK), Wait(2), Do(STEP_LOOP)};
    const cRStep kBankGold[] = {Wait(2), Load("Sprites/CreditsStar.tga"), Do(STEP_PARTICLES_IN),
                                Do(STEP_LOOP_MARK), Wait(2), Do(STEP_LOOP)};
    const cRStep kBankSilver[] = {Wait(2), Load("Sprites/CreditsStarSilver.tga"), Do(STEP_PARTICLES_IN),
                                  Do(STEP_LOOP_MARK), Wait(2), Do(STEP_LOOP)};
    const cRStep kBankLongLeave[] = {Do(STEP_TEXT_OUT), Do(STEP_PARTICLES_OUT), Do(STEP_WAIT_TEXT),
                                     Do(STEP_FINISH)};
    // There is no STEP_PARTICLES_OUT because this list is chosen only when m_Level is already 0.
    const cRStep kBankShortLeave[] = {Do(STEP_TEXT_OUT), Do(STEP_FINISH)};
}

// --- the credits ---------------------------------------------------------------------------

void cRCredits::PreloadTgas()
{
    m_Which = RSTEP_CREDITS;
    m_Name = "Credits";
    PreloadTable(kCreditsPictures);
}

void cRCredits::Start()
{
    StartScreen("Credits");
    // A null m_Character counts like character 0; the value 1 alone selects Credits7.
    m_ChosenPicture = m_Character && *m_Character == 1 ? "Sprites/Credits7.tga" : "Sprites/Credits2.tga";
    SetSteps(kCreditsList);
}

void cRCredits::Process()
{
    RunSteps();
    ProcessParticles();
    if (m_Links.m_TitleScene)
        m_Links.m_TitleScene->Process();
    if (!m_Leaving && m_Menu && (m_Menu->m_BorderFlags & RBORDER_CLICKED))
    {
        m_Links.m_Borders->KillBorder(&m_Menu);
        m_Links.m_Borders->KillBorder(&m_Title);
        m_Leaving = 1;
        // With no line and no particles showing there is nothing to wait for. If either is above
        // 0, say m_LineAlpha 0.4 and m_Level 0, the long list adds STEP_WAIT_TEXT before the
        // finish.
        SetSteps(m_LineAlpha == 0.0f && m_Level == 0.0f ? kCreditsShortLeave : kCreditsLongLeave);
    }
}

void cRCredits::Leave() { LeaveScreen(); }

// The state changes last, once the picture is unloaded and the screen has been left.
void cRCredits::Finish()
{
    m_Step = nullptr;
    UnloadPicture();
    Leave();
    m_Links.m_Screen->SetState(SCREEN_MAIN_MENU);
}

// --- the bank ------------------------------------------------------------------------------

void cRBank::PreloadTgas()
{
    m_Which = RSTEP_BANK;
    m_Name = "Bank";
    PreloadTable(kBankPictures);
}

// Each row gives a count and the points it stands for: 3 gold gives "3 Gold Stars (+6)", 1 gives
// "1 Gold Star (+2)", and 2 solutions give "2 Solutions Purchased (-6)". Zero takes the plural.
// The total is m_StarPoints as the player record holds it, not a sum of the rows.
void cRBank::Summary(const cRPlayer& player, char* text, int size)
{
    char lines[5][64];
    const struct
    {
        int count, points;
        char sign;
        const char *one, *many;
    } rows[5] = {
        {player.m_Gold, player.m_Gold * 2, '+', "Gold Star", "Gold Stars"},
        {player.m_Silver, player.m_Silver, '+', "Silver Star", "Silver Stars"},
        {player.m_Solutions, player.m_Solutions * 3, '-', "Solution Purchased", "Solutions Purchased"},
        {player.m_Passes, player.m_Passes * 2, '-', "Pass Purchased", "Passes Purchased"},
        {player.m_Hints, player.m_Hints, '-', "Hint Purchased", "Hints Purchased"},
    };
    for (int n = 0; n < 5; n++)
        snprintf(lines[n], sizeof lines[n], "%i %s (%c%i)", rows[n].count,
                 rows[n].count == 1 ? rows[n].one : rows[n].many, rows[n].sign, rows[n].points);
    char total[64];
    snprintf(total, sizeof total, ">Total Star Points %i", player.m_StarPoints);
    // Six pieces of at most 63 characters and five separators of two come to 388 characters, so
    // the 512 bytes in Start always hold the text.
    snprintf(text, size, "%s>>%s>>%s>>%s>>%s>>%s", lines[0], lines[1], lines[2], lines[3], lines[4], total);
}

void cRBankStar::Start(bool silver)
{
    cRSprite* sprite = gSpriteManager.NewSprite(1, silver ? RBANK_SILVER_SLOT : RBANK_GOLD_SLOT, &m_Sprite);
    m_Sprite = sprite;
    sprite->m_Flags |= RBANK_STAR_FLAGS;
    m_Alpha = 0.5f + RShellRandomFloat(0.5f);
    // The star starts invisible. cRBank::Process brings it up towards m_Alpha, which lies between
    // 0.5 and 1 so that the stars differ in brightness.
    sprite->m_Colour = cRColour(1.0f, 1.0f, 1.0f, 0.0f);
    sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 0.4f;
    sprite->m_Gravity = -0.00065f;
    const float x = RShellRandomSigned(6.0f);
    const float y = 2.0f + RShellRandomFloat(4.0f);
    const float z = RShellRandomSigned(6.0f);
    sprite->m_Position = {x, y, z};
    sprite->m_Velocity = {0.0f, RShellRandomFloat(0.1f), 0.0f};
    sprite->m_BlendMode = 17;
    sprite->m_Floor = 0.3f;
    sprite->m_Spin = RShellRandomSigned(RBANK_PI / 64.0f);
    sprite->m_Pivot = {0.0f, 0.0f, 0.0f};
    // The 0.3 shifts the range to about -0.012 to 0.023 a step, which favours one direction. The
    // coin toss below flips half of the stars, so both directions are equally likely.
    const float turn = (RShellRandomSigned(1.0f) + 0.3f) * 0.01745f;
    sprite->m_OrbitStep = RShellRandomInt(2) ? turn : -turn;
}

void cRBank::Start()
{
    if (m_Dimmer)
        m_Dimmer->Show(0.3f);
    const cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
    // Without a current player a zeroed record stands in, and the account then shows zeros.
    cRPlayer none{};
    const cRPlayer& account = player ? *player : none;
    char text[512];
    Summary(account, text, sizeof text);
    cRBorderManager& borders = *m_Links.m_Borders;
    m_Account = borders.NewBorder(&m_Account);
    m_Account->InitText(0, 0, text, RBANK_ACCOUNT_STYLE, 0.0f, 100.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_Account->m_TextColour = cRColour(1.0f, 1.0f, 1.0f, 1.0f);
    m_Account->m_FrameColour = cRColour(1.0f, 1.0f, 1.0f, 1.0f);
    // Pale lines over the moving title scene: a filled frame keeps them readable.
    m_Account->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    // The placing keeps only the top edge on the screen; the total is the last line and must
    // not run off the bottom. Raised, the account would run into the title: its words shrink
    // until they fit below it.
    while (m_Account->m_Y + m_Account->m_Height + m_Account->m_Margin > 480.0f && m_Account->m_Size > 0.05f)
    {
        // The 0.05 limit in the condition ends the loop even when the text cannot be made to fit.
        m_Account->m_Size -= 0.05f;
        // The loop tests the height that the layout yields, so the text must be laid out again
        // after each change of size.
        m_Account->Layout();
    }
    StartScreen("Bank");
    // Without a level set the count is -1, which no sum of stars matches, so the plain list runs.
    // With 100 levels, 100 gold picks the gold list, 60 gold and 40 silver the silver one, and 60
    // and 30 the plain one.
    const int levels = m_LevelSet ? m_LevelSet->CountBuiltinLevels() : -1;
    if (account.m_Gold == levels)
        SetSteps(kBankGold);
    else if (account.m_Gold + account.m_Silver == levels)
        SetSteps(kBankSilver);
    else
        SetSteps(kBankPlain);
    // Leave does not kill the stars, so some from the last visit may still be fading. They go
    // before their slots are filled again.
    for (cRBankStar& star : m_Stars)
    {
        if (star.m_Sprite)
            star.m_Sprite->Kill(&star.m_Sprite);
        star = {};
    }
    // Gold stars take the slots first and silver ones get what remains of the 864: 800 gold and
    // 100 silver show 64 silver stars.
    int next = 0;
    for (int n = 0; n < account.m_Gold && next < RBANK_STARS; n++)
        m_Stars[next++].Start(false);
    for (int n = 0; n < account.m_Silver && next < RBANK_STARS; n++)
        m_Stars[next++].Start(true);
    m_StarRamp = 0.0f;
}

void cRBank::Process()
{
    RunSteps();
    ProcessParticles();
    // The ramp is full after 240 ticks. A star with alpha 0.8 stands at 0.4 after 120.
    m_StarRamp += 1.0f / 240.0f;
    if (m_StarRamp > 1.0f)
        m_StarRamp = 1.0f;
    // This overwrites the colour in every tick, also while leaving, so the fade-out below is done
    // through m_LifeStep instead of the colour.
    for (cRBankStar& star : m_Stars)
        if (star.m_Sprite)
            star.m_Sprite->m_Colour = cRColour(1.0f, 1.0f, 1.0f, star.m_Alpha * m_StarRamp);
    if (m_Links.m_TitleScene)
        m_Links.m_TitleScene->Process();
    // Unlike in the credits the button is not killed here and may still report the click in later
    // ticks. m_Leaving keeps that from restarting the leave list.
    if (!m_Leaving && m_Menu && (m_Menu->m_BorderFlags & RBORDER_CLICKED))
    {
        m_Leaving = 1;
        SetSteps(m_LineAlpha == 0.0f && m_Level == 0.0f ? kBankShortLeave : kBankLongLeave);
        // The stars fade out over four seconds.
        for (cRBankStar& star : m_Stars)
            if (star.m_Sprite)
                star.m_Sprite->m_LifeStep = 1.0f / 240.0f;
    }
}

void cRBank::Leave()
{
    if (m_Dimmer)
        m_Dimmer->Hide();
    LeaveScreen();
    // Start made this border itself, apart from StartScreen, so it is killed apart from
    // LeaveScreen.
    if (m_Links.m_Borders)
        m_Links.m_Borders->KillBorder(&m_Account);
}

void cRBank::Finish()
{
    m_Step = nullptr;
    UnloadPicture();
    Leave();
    m_Links.m_Screen->SetState(SCREEN_MAIN_MENU);
}
