// The Star Shop, play state 19.

#include "play/RStarShop.h"

#include "level/level.h"
#include "play/RLevelEnd.h"
#include "play/RPlayScreen.h"
#include "play/RPlayWorld.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdio>

// Given to the offers and "Leave Shop"; the title and the total get 0 instead and so cannot be
// clicked.
#define RSHOP_BUTTON (RBORDER_HOVER | RBORDER_CLICKABLE)

namespace
{
    const char* const kNoPoints = "You don't have enough Star Points>Complete Levels to earn more points";
    const cRColour kHighlight(1.0f, 1.0f, 0.1835f, 1.0f);
    // A tooltip needs a place to show at all; beside its offer it stays on the screen, and
    // an inactive offer's says why it cannot be bought.
    const uint32_t kTipPlace = RTOOLTIP_NEAR;

    // Reads the pending click and clears it, so one press is acted on once. In ProcessStarShop
    // this starts the fade and the price preview, while Clicked, which reads a different flag
    // word, completes the action.
    bool Pressed(cRBorder* border)
    {
        if (!border || !(border->m_BorderFlags2 & RBORDER2_CLICK_PENDING))
            return false;
        border->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        return true;
    }

    bool Clicked(cRBorder* border)
    {
        if (!border || !(border->m_BorderFlags & RBORDER_CLICKED))
            return false;
        border->m_BorderFlags &= ~RBORDER_CLICKED;
        return true;
    }

    // The border is stored in the owner's slot, and the same slot is handed to the manager. A
    // button that is not shown is still created and placed, because the next one is positioned
    // below it.
    cRBorder* Button(cRBorder** owner, const char* text, const cRBorder* above, bool shown)
    {
        cRBorder* border = *owner = gPlayWorld->m_BorderManager.NewBorder(owner);
        border->InitText(RSHOP_BUTTON, 0, text, RSHOP_STYLE_BUTTON, 0.0f, 24.0f, RBORDER_ALIGN_CENTRE, 0.0f);
        border->PlaceBelow(above);
        if (!shown)
            border->Hide();
        return border;
    }
}

// Sets before RLEVELEND_USER_FIRST share one wording and ignore setName; from there on the name is
// printed and must be valid.
void ShopTotalText(char* text, size_t size, int set, const char* setName, int starPoints)
{
    if (set < RLEVELEND_USER_FIRST)
        snprintf(text, size, "Total Star Points {%i[", starPoints);
    else
        snprintf(text, size, "'%s' Star Points {%i[", setName, starPoints);
}

// Decides texts and availability from its input alone, without touching the screen or the player.
// Offered and inactive are separate answers: an offer the player cannot afford is still shown, but
// marked inactive.
cRShopOffers PickShopOffers(const cRShopInput& in)
{
    cRShopOffers offers = {};
    bool bonusSet = in.m_Set >= RLEVELEND_BONUS_FIRST && in.m_Set <= RLEVELEND_BONUS_LAST;
    const int points = in.m_StarPoints;

    // Any one of these withholds the hint: a bonus set, a level flagged against hints, a cut
    // scene, or a hint already recorded in the progress.
    offers.m_HintOffered = !bonusSet && !(in.m_LevelFlags & RSHOP_LEVEL_FLAG_NO_HINT) &&
                           !(in.m_Flags2 & RLEVEL_FLAG2_CUT_SCENE) && !(in.m_Progress & RPROGRESS_HINT);
    if (offers.m_HintOffered)
        snprintf(offers.m_Hint, sizeof offers.m_Hint,
                 points > 0 ? "Purchase Hint>for {1] Star Point" : "Purchase Hint>for 1 Star Point");
    else
        snprintf(offers.m_Hint, sizeof offers.m_Hint, "Purchase Solution");

    // The 3 in the text and the 2 in the test are written out, so a change of RSHOP_SOLUTION_PRICE
    // has to be made here as well. The hint's text above has its price written out too.
    snprintf(offers.m_Solution, sizeof offers.m_Solution,
             points > 2 ? "Purchase Solution>for {3] Star Points" : "Purchase Solution>for 3 Star Points");

    // A level already solved or perfect has nothing left to pass, and bonus sets and the finale do
    // not offer it. The solution has no such condition and is offered on every level.
    offers.m_PassOffered = !(in.m_Progress & (RPROGRESS_SOLVED | RPROGRESS_PERFECT)) && !bonusSet &&
                           in.m_Set != RLEVELEND_FINALE;
    if (offers.m_PassOffered)
        snprintf(offers.m_Pass, sizeof offers.m_Pass,
                 points > 4 ? "Purchase Solution and Pass>for {%i] Star Points"
                            : "Purchase Solution and Pass>for %i Star Points",
                 RSHOP_PASS_PRICE);
    else
        snprintf(offers.m_Pass, sizeof offers.m_Pass, "Purchase Solution");

    ShopTotalText(offers.m_Total, sizeof offers.m_Total, in.m_Set, in.m_SetName, points);
    offers.m_TotalToolTip =
        in.m_Set < RLEVELEND_USER_FIRST ? "Your Star Points Total" : "Your Star Points Total for this Level Set";

    // Having exactly the price is enough.
    offers.m_HintInactive = points < RSHOP_HINT_PRICE;
    offers.m_SolutionInactive = points < RSHOP_SOLUTION_PRICE;
    offers.m_PassInactive = points < RSHOP_PASS_PRICE;
    return offers;
}

// --- the shop on the play screen ---------------------------------------------------------

void cRPlayScreen::BuildStarShop()
{
    // Opens the shop over the running game; CloseStarShop undoes each step. It must not run while
    // the shop is open, since the saved play state would then be the shop's own and closing would
    // lead back into it.
    cRPlayWorld& game = *m_Game;
    cRStarShop& shop = m_End.m_Shop;
    cRLevelSet& sets = game.m_LevelSet;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    cRBorderManager& borders = game.m_BorderManager;
    // Comes before the shop's own borders are made, so that it switches off just those already
    // there.
    borders.DeactivateAll();
    game.m_Dimmer.Show(RSHOP_DIMMER);

    cRShopInput in = {};
    in.m_Set = sets.m_CurrentSet;
    in.m_SetName = sets.GetDisplayName(sets.m_CurrentSet);
    in.m_LevelFlags = m_Level->m_LevelFlags;
    in.m_Flags2 = m_Level->m_Flags2;
    in.m_Progress = CurrentProgress(game);
    in.m_StarPoints = player ? player->m_StarPoints : 0;
    // Kept as the total at opening, from which ShowShopPrice works out its previews.
    shop.m_StarPoints = in.m_StarPoints;
    cRShopOffers offers = PickShopOffers(in);

    cRBorder* title = shop.m_Title = borders.NewBorder(&shop.m_Title);
    title->InitText(0, 0, "Star Shop", RSHOP_STYLE_TITLE, 0.0f, 80.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    title->SetToolTip("Use your stars to purchase Solutions or>Level Passes", kTipPlace, nullptr);

    // Each button hangs below the one before it, so this order of creation is also the order on
    // the screen.
    cRBorder* hint = Button(&shop.m_Hint, offers.m_Hint, title, offers.m_HintOffered);
    if (offers.m_HintOffered)
        hint->SetToolTip("You will be shown the first>action in the optimum solution.", kTipPlace, kNoPoints);
    cRBorder* solution = Button(&shop.m_Solution, offers.m_Solution, hint, true);
    solution->SetToolTip("You will be able to watch the optimum>solution for this level", kTipPlace, kNoPoints);
    cRBorder* pass = Button(&shop.m_SolutionAndPass, offers.m_Pass, solution, offers.m_PassOffered);
    if (offers.m_PassOffered)
        pass->SetToolTip("You will be able to complete this>level by watching the solution", kTipPlace, kNoPoints);
    cRBorder* leave = Button(&shop.m_Leave, "Leave Shop", pass, true);
    leave->m_TextColour = kHighlight;
    leave->SetShortcut(RSHOP_KEY_ESCAPE);
    leave->SetToolTip("Go back to playing the game", kTipPlace, nullptr);

    cRBorder* total = shop.m_Total = borders.NewBorder(&shop.m_Total);
    total->InitText(0, 0, offers.m_Total, RSHOP_STYLE_BUTTON, 0.0f, 24.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    total->SetToolTip(offers.m_TotalToolTip, kTipPlace, nullptr);
    // Under "Leave Shop": one place further down than the slot above it.
    total->PlaceBelow(pass);
    total->PlaceBelow(total);

    // ProcessStarShop does not compare points with prices, so these flags are what marks an offer
    // as too dear.
    if (offers.m_HintInactive)
        hint->m_BorderFlags |= RBORDER_INACTIVE;
    if (offers.m_SolutionInactive)
        solution->m_BorderFlags |= RBORDER_INACTIVE;
    if (offers.m_PassInactive)
        pass->m_BorderFlags |= RBORDER_INACTIVE;

    // Has to be read before the next line overwrites it.
    shop.m_SavedPlayState = m_PlayState;
    m_PlayState = RPLAY_STAR_SHOP;
    game.m_Screen.m_Picking = false;
    for (cRBorder* border : {title, hint, solution, pass, leave, total})
        border->FadeIn();
}

// Runs the shop for one tick. Each button is handled in two stages: the press fades the shop and
// previews the total, and the click buys and closes. Nothing is recorded at the press. After a
// click the function returns where more buttons would follow, as the shop's borders are gone by
// then.
void cRPlayScreen::ProcessStarShop()
{
    cRPlayWorld& game = *m_Game;
    cRStarShop& shop = m_End.m_Shop;
    game.m_Screen.m_Pointer.m_AlphaTarget = 1.0f;

    if (Pressed(shop.m_Leave))
        FadeStarShop();
    if (Clicked(shop.m_Leave))
    {
        CloseStarShop();
        return;
    }

    if (Pressed(shop.m_Solution))
    {
        FadeStarShop();
        ShowShopPrice(RSHOP_SOLUTION_PRICE);
    }
    if (Clicked(shop.m_Solution))
    {
        // The purchase is recorded while the shop is still open; playback is requested after
        // CloseStarShop has put the former play state back.
        BuyFromShop(RPROGRESS_SOLUTION);
        CloseStarShop();
        m_Playback.m_StartRequest = 1;
        return;
    }

    if (Pressed(shop.m_Hint))
    {
        FadeStarShop();
        ShowShopPrice(RSHOP_HINT_PRICE);
    }
    if (Clicked(shop.m_Hint))
    {
        BuyFromShop(RPROGRESS_HINT);
        // The price of 0 asks for the player's current total, so this has to follow BuyFromShop.
        ShowShopPrice(0);
        game.m_BorderHost.PlaySound(RSHOP_SFX_HINT, RSHOP_HINT_PITCH);
        // A hint sets up its flashes and makes no start request, unlike the two purchases that
        // play the solution.
        m_Playback.m_HintFlashes = RSHOP_HINT_FLASHES;
        m_Playback.m_HintValue = RSHOP_HINT_PHASE;
        CloseStarShop();
        return;
    }

    if (Pressed(shop.m_SolutionAndPass))
    {
        FadeStarShop();
        ShowShopPrice(RSHOP_PASS_PRICE);
    }
    if (Clicked(shop.m_SolutionAndPass))
    {
        // Both bits go in with one call, so the solution and the pass are stored together.
        BuyFromShop(RPROGRESS_SOLUTION | RPROGRESS_PASSED);
        CloseStarShop();
        m_Playback.m_StartRequest = 1;
    }
}

// The total as it will read once the price is paid; after a purchase, as it reads now.
void cRPlayScreen::ShowShopPrice(int price)
{
    cRPlayWorld& game = *m_Game;
    cRStarShop& shop = m_End.m_Shop;
    if (!shop.m_Total)
        return;
    cRLevelSet& sets = game.m_LevelSet;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    // Previews start from the total at opening and do not add up: with 8 points, a price of 3
    // shows 5 however often it is pressed. Without a player the current total counts as 0.
    int points = price ? shop.m_StarPoints - price : (player ? player->m_StarPoints : 0);
    char text[RSHOP_TEXT];
    ShopTotalText(text, sizeof text, sets.m_CurrentSet, sets.GetDisplayName(sets.m_CurrentSet), points);
    // The copy is bounded by the border's own text buffer, and Layout follows because the new text
    // may have a different width.
    Rstrlcpy(shop.m_Total->m_Text, sizeof shop.m_Total->m_Text, text);
    shop.m_Total->Layout();
}

// Adds the bits to the level's progress, keeping those already set, and stores the table under the
// set's file stem. No points are subtracted here; the player's CountProgress runs last, once the
// new bits are in place.
void cRPlayScreen::BuyFromShop(uint8_t bits)
{
    cRPlayWorld& game = *m_Game;
    cRLevelSet& sets = game.m_LevelSet;
    CurrentProgress(game) |= bits;
    game.m_PlayerManager.m_ProgressTable.StoreCurrent(sets.GetFileStem(sets.m_CurrentSet));
    if (cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer())
        player->CountProgress(sets.m_CurrentSet);
}

// Starts the fade and leaves the borders and the play state alone, so ProcessStarShop can still
// receive the click that follows.
void cRPlayScreen::FadeStarShop()
{
    cRStarShop& shop = m_End.m_Shop;
    for (cRBorder* border : {shop.m_Title, shop.m_Solution, shop.m_SolutionAndPass, shop.m_Leave, shop.m_Total,
                             shop.m_Hint})
        if (border)
            border->FadeOut();
}

// Kills the shop's borders before waking the others, then gives back picking, the saved play state
// and the undimmed screen. Empty slots are skipped.
void cRPlayScreen::CloseStarShop()
{
    cRPlayWorld& game = *m_Game;
    cRStarShop& shop = m_End.m_Shop;
    for (cRBorder** border : {&shop.m_Title, &shop.m_Solution, &shop.m_SolutionAndPass, &shop.m_Leave,
                              &shop.m_Total, &shop.m_Hint})
        if (*border)
            game.m_BorderManager.KillBorder(border);
    game.m_BorderManager.ReactivateAll();
    game.m_Screen.m_Picking = true;
    m_PlayState = shop.m_SavedPlayState;
    game.m_Dimmer.Hide();
}
