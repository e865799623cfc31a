// The level choice: the current set's level pictures in three rows of eight, locked or
// open, badged for what the player solved and bought. It shares the set object and its
// building with the level-set manager, whose own widgets come with the manager.

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "level/RLevelSet.h"
#include "shell/Config.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Sprite slots.
#define RLEVELCHOICE_SLOT_PICTURE 39     // + the level index
#define RLEVELCHOICE_SLOT_PREVIOUS 64
#define RLEVELCHOICE_SLOT_NEXT 65
#define RLEVELCHOICE_SLOT_OPTIMUM 77
#define RLEVELCHOICE_SLOT_SOLVED 86
#define RLEVELCHOICE_SLOT_SOLUTION 171
#define RLEVELCHOICE_SLOT_PASS 172
#define RLEVELCHOICE_SLOT_HINT 173
#define RLEVELCHOICE_SLOT_FACE 290       // eyes open; 291 shut, 292 without eyes
#define RLEVELCHOICE_SLOT_FACE_VEREZU 288   // 287 shut, 289 without eyes

// Border styles.
#define RLEVELCHOICE_STYLE_CAPTION 51
#define RLEVELCHOICE_STYLE_INFO 52
#define RLEVELCHOICE_STYLE_TOGGLE 54
#define RLEVELCHOICE_STYLE_BUTTON 16
#define RLEVELCHOICE_STYLE_EDIT 46

#define RLEVELCHOICE_KEY_ESC 11
#define RLEVELCHOICE_SPRITE_BLEND 17
// StartLevel counts this down, one per tick, and only while the transition is in state 4 or at
// rest in state 0; other states hold the count.
#define RLEVELCHOICE_START_CAPTURES 2    // transition ticks in its state 4 before the level starts
#define RLEVELCHOICE_TRANSITION_RUNNING 4
#define RLEVELCHOICE_SCREEN_CENTRE 320.0f

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    // The finale ignores unlock counts: a level here opens by a complete unlock row or by its own
    // marked bit.
    const int kFinale = 31;
    // Sets 11 to 15 share one bonus allowance, each set taking kBonusLevels of it before the next
    // set gets any.
    const int kFirstBonus = 11;
    const int kLastBonus = 15;
    const int kFirstStory = 32;
    const int kLastStory = 34;
    const int kScenery = 35;
    const int kBonusLevels = 24;
    // Either bit makes a level count as solved for the yellow picture, but a level that is only
    // passed gets no badge from BadgeSlot.
    const uint8_t kSolvedBits = RPROGRESS_SOLVED | RPROGRESS_PASSED;
    const cRColour kYellow(0.89f, 0.89f, 0.14f, 1.0f);

    // A null border reads as not clicked, so the tick can test widgets that the current mode or
    // set never built.
    bool Clicked(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }

    bool IsStorySet(int set) { return set >= kFirstStory && set <= kLastStory; }

    // A Scenery level's opened and random bytes are those of the orb row after it; levels
    // without a row stay locked.
    bool HasSceneryRow(int level) { return level >= 0 && level + 1 < RPLAYER_ORB_ROWS; }

    // Gives null without a player manager, so callers that can run without one must test the
    // result.
    cRPlayer* Player() { return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr; }

    // The text must already be terminated: its length decides where the addition starts and how
    // much room Rstrlcpy is told is left.
    void Append(char* text, size_t size, const char* more)
    {
        const size_t length = strlen(text);
        Rstrlcpy(text + length, size - length, more);
    }
}

// --- the rules -------------------------------------------------------------------------

bool cRLevelSet::IsLevelOpen(int set, int level, int unlockCount, int bonusAllowance, const uint8_t* progress,
                             bool sceneryOpened, bool finaleRowComplete)
{
    // Keeps the index inside the progress array, which is read before any of the set rules apply.
    if (level < 0 || level >= RLEVELSET_LEVELS_MAX)
        return false;
    const uint8_t byte = progress[level];
    // The special sets are decided first and return at once, so neither the unlock count nor the
    // bonus allowance affects them.
    if (set == kScenery)
        return sceneryOpened;
    if (IsStorySet(set))
        return (byte & (RPROGRESS_SOLVED | RPROGRESS_MARKED)) != 0;
    if (set == kFinale)
        return finaleRowComplete || (byte & RPROGRESS_MARKED);
    // Tested before the bonus allowance, so a marked bonus level is open even beyond it.
    if (byte & RPROGRESS_MARKED)
        return true;
    const bool userSet = set >= RLEVELSET_BUILTIN_SETS;
    if (userSet && level == 0)
        return true;
    // With an allowance of 30, set 11 passes all 24 levels, set 12 has 30 - 24 = 6 left and passes
    // levels 0 to 5, and set 13 gets -18 and refuses every one. Passing does not open a level yet;
    // the unlock count below still decides.
    if (set >= kFirstBonus && set <= kLastBonus && level >= bonusAllowance - kBonusLevels * (set - kFirstBonus))
        return false;
    if (level < unlockCount)
        return true;
    // At most unlockCount unsolved levels stand open at a time.
    int unsolved = 0;
    // The level itself is part of the count. With unlockCount 3 and only levels 0 and 1 solved,
    // level 4 counts 2, 3 and 4 and opens, while level 5 counts four and stays locked.
    for (int i = 0; i <= level; i++)
    {
        if (progress[i] & (RPROGRESS_SOLVED | RPROGRESS_PERFECT | RPROGRESS_PASSED))
            continue;
        // Only in set 0 and in user sets does a marked level give its place free; elsewhere a
        // marked but unsolved level still uses up one of the unlockCount places.
        if ((progress[i] & RPROGRESS_MARKED) && (set == 0 || userSet))
            continue;
        unsolved++;
    }
    return unsolved <= unlockCount;
}

// Returns a sprite slot, or 0 for no badge, which BuildLevelButton takes as a sign to create no
// badge border. The optimum badge wins over the solved one when both bits are set.
int cRLevelSet::BadgeSlot(int set, uint8_t progress, bool cutScene)
{
    if (!(progress & kSolvedBits) || cutScene || IsStorySet(set) || set == kScenery)
        return 0;
    if (progress & RPROGRESS_PERFECT)
        return RLEVELCHOICE_SLOT_OPTIMUM;
    if (progress & RPROGRESS_SOLVED)
        return RLEVELCHOICE_SLOT_SOLVED;
    return 0;
}

int cRLevelSet::ChooserTab(int setIndex) const
{
    // The story and Scenery numbers lie above the bonus sets, so they are picked out before the
    // range test further down, which would otherwise take those below RLEVELSET_BUILTIN_SETS.
    if (IsStorySet(setIndex))
        return 5;
    if (setIndex == kScenery)
        return 6;
    if (setIndex >= 0 && setIndex < kFirstBonus)
        return 0;
    if (setIndex >= kFirstBonus && setIndex <= kLastBonus)
        return 4;
    if (setIndex > kLastBonus && setIndex < RLEVELSET_BUILTIN_SETS)
        return 1;
    // The range is checked before the name is read. An index outside the file list falls to tab 2,
    // like a file whose name does not start with an underscore.
    const bool downloaded = setIndex >= 0 && setIndex < m_FileCount && m_FileNames[setIndex][0] == '_';
    return downloaded ? 3 : 2;
}

// --- building --------------------------------------------------------------------------

void cRLevelSet::StartManager(int mode)
{
    cRLevelSetHost& host = *m_Host;
    cRBorderManager* manager = host.Borders();
    cRPlayer* player = Player();
    // A countdown left above zero would make the next StartLevel skip its first step, which starts
    // the transition and sets the count.
    m_StartCountdown = 0;
    m_LevelChoiceMode = mode;
    // The mode and countdown are already set at this point, but no widget is built without a
    // border manager and a player.
    if (!manager || !player)
        return;
    cRBorderManager& borders = *manager;
    player->m_ChooserTab = GetSetTab();
    const bool choice = mode != RLEVELCHOICE_MANAGER;
    if (choice)
    {
        // Asked before StartTitleScene, so the answer tells whether the scene was already running
        // on entry; if it was, the screen is rebuilt without another fade.
        if (!host.TitleSceneRunning())
            borders.FadeIn();
        host.StartTitleScene();
    }
    else if (m_CurrentSet < RLEVELSET_BUILTIN_SETS)
    {
        // The manager does not open on a built-in set: it moves to the set called "User", or to
        // the first index after the built-in ones when the search gives a negative result. This
        // comes before the progress, caption and buttons, which all go by the current set.
        const int user = FindLevelSet("User");
        LoadSet(user >= 0 ? user : RLEVELSET_BUILTIN_SETS, false);
    }
    player->CountProgress(m_CurrentSet);
    // Progress has to be loaded before the buttons are built, because BuildLevelButton reads it
    // for the lock, the badge and the purchase marks.
    player->LoadSetProgress(GetFileStem(m_CurrentSet));
    const float left = choice ? 45.0f : 19.0f;

    char name[RLEVELSET_NAME_MAX];
    Rstrlcpy(name, sizeof(name), GetDisplayName(m_CurrentSet));
    m_Caption = borders.NewBorder(&m_Caption);
    m_Caption->InitText(BUTTON, 0, name, RLEVELCHOICE_STYLE_CAPTION, 0.0f, 30.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    host.SetButtonCaption(0, 0, m_Caption, m_CurrentSet);
    const float widest = choice ? 400.0f : 345.0f;
    // Shrinks a long name by one percent a pass until it fits. A caption 500 wide needs about 23
    // passes to get under 400; the limit of 200 passes ends the loop even if the width never gets
    // there.
    for (int i = 0; i < 200 && m_Caption && m_Caption->m_Width > widest; i++)
    {
        m_Caption->ScaleSize(0.99f);
        m_Caption->Layout();
    }
    if (m_Caption)
        m_Caption->SetToolTip("Change Level Set", RTOOLTIP_NEAR, nullptr);

    // The arrows stand beside the widest caption, so that they stay where the pointer left
    // them whatever the next set's name is.
    const float margin = m_Caption ? m_Caption->m_Margin : 0.0f;
    for (cRBorder** arrow : {&m_PreviousArrow, &m_NextArrow})
    {
        const bool next = arrow == &m_NextArrow;
        *arrow = borders.NewBorder(arrow);
        // Worked from the widest allowed width, not the actual one: at 400, the next arrow stands
        // at 524 plus the margin and the previous one at 84 minus it.
        const float x = next ? RLEVELCHOICE_SCREEN_CENTRE + widest / 2.0f + margin + 4.0f
                             : RLEVELCHOICE_SCREEN_CENTRE - widest / 2.0f - margin - 36.0f;
        (*arrow)->InitSprite(BUTTON, 0, next ? RLEVELCHOICE_SLOT_NEXT : RLEVELCHOICE_SLOT_PREVIOUS, x, 21.0f, 0.0f,
                             RLEVELCHOICE_SPRITE_BLEND);
        (*arrow)->ScaleSize(0.2f);
        (*arrow)->SetToolTip(next ? "Next Level Set" : "Previous Level Set", RTOOLTIP_NEAR, nullptr);
        (*arrow)->Hide();
    }

    m_Back = borders.NewBorder(&m_Back);
    m_Back->InitText(BUTTON, 0, choice ? "Menu" : "Editor", RLEVELCHOICE_STYLE_BUTTON, 0.0f, 438.0f,
                     RBORDER_ALIGN_CENTRE, choice ? 260.0f : 160.0f);
    m_Back->SetShortcut(RLEVELCHOICE_KEY_ESC);
    // The button goes to the main menu whatever the player has played.
    if (choice)
        m_Back->SetToolTip("Back to>Main Menu", RTOOLTIP_NEAR, nullptr);

    m_Options = borders.NewBorder(&m_Options);
    m_Options->InitText(BUTTON, 0, "Options", RLEVELCHOICE_STYLE_BUTTON, 0.0f, 438.0f, RBORDER_ALIGN_CENTRE, -240.0f);
    m_Options->SetToolTip("Change Game Settings", RTOOLTIP_NEAR, nullptr);

    for (int i = 0; i < LoadedLevelCount(); i++)
        BuildLevelButton(i, left);

    // The toggles belong to the player's own level choice of the Scenery set; the other modes
    // leave the pointers alone and the tick does not look at them there.
    if (mode == RLEVELCHOICE_LEVELS && m_CurrentSet == kScenery)
        for (int j = 0; j < LoadedLevelCount() && j < RLEVELSET_SCENERY_TOGGLES; j++)
        {
            // A level without an orb row gets no toggle, which also keeps the j + 1 indices below
            // and in the tick inside the player's arrays.
            if (!HasSceneryRow(j))
                continue;
            m_SceneryToggles[j] = borders.NewBorder(&m_SceneryToggles[j]);
            m_SceneryToggles[j]->InitText(BUTTON, 0, "Random", RLEVELCHOICE_STYLE_TOGGLE, 0.0f, 200.0f,
                                          RBORDER_ALIGN_CENTRE, 72.0f * j - 248.0f);
            m_SceneryToggles[j]->SetToolTip("Toggle between randomly choosing the scenery>or using your chosen "
                                            "scenery>for each level played",
                                            RTOOLTIP_NEAR, nullptr);
            // The text given to InitText is only a start value; this puts in the wording and
            // colour for the stored flag.
            ShowSceneryToggle(j);
            RBorderSetShown(m_SceneryToggles[j], player->m_Owned[j + 1] != 0);
        }

    if (choice)
    {
        m_Info = borders.NewBorder(&m_Info);
        m_Info->InitText(0, 0, GetInfoText(m_CurrentSet), RLEVELCHOICE_STYLE_INFO, 0.0f, 302.0f,
                         RBORDER_ALIGN_CENTRE, 0.0f);
        // Pale words over the title scene: a filled frame keeps them readable.
        m_Info->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    }

    m_LastPlayedMarker = borders.NewBorder(&m_LastPlayedMarker);
    m_LastPlayedMarker->InitSprite(RBORDER_NO_FRAME, 0, RLEVELCHOICE_SLOT_FACE, 0.0f, 0.0f, 0.0f, RLEVELCHOICE_SPRITE_BLEND);
    m_LastPlayedMarker->ScaleSize(0.4f);
    m_LastPlayedMarker->SetToolTip("Last Level Played", RTOOLTIP_NEAR, nullptr);
    m_LastPlayedMarker->Hide();
    // The index and the name must both agree, so a stored index that now belongs to a differently
    // named set shows no marker.
    if (player->m_LastPlayed && player->m_LastPlayedSet == m_CurrentSet &&
        Rstriequal(player->m_LastPlayedName, GetDisplayName(m_CurrentSet)))
        ShowLastPlayedMarker(player->m_LastPlayedLevel);
    // The blink starts with the eyes open and takes about 120 ticks to reach the first one.
    m_BlinkValue = 0.0f;
    m_BlinkStep = 1.0f / 120.0f;

    m_EditLevels = borders.NewBorder(&m_EditLevels);
    m_EditLevels->InitText(BUTTON, 0, "Edit Levels", RLEVELCHOICE_STYLE_EDIT, 0.0f, 340.0f, RBORDER_ALIGN_CENTRE,
                           0.0f);
    // Only the level choice builds the info text; without it the button keeps the fixed height
    // given above.
    if (m_Info)
        m_EditLevels->PlaceBelow(m_Info);
    // Shown above: the locked button's hint says what opens the editor.
    m_EditLevels->SetToolTip("Edit and Create Levels", RTOOLTIP_ABOVE,
                             "The Editor will unlock once you have>played through the Tutorial levels");
    // Sets the button's state now, so that it is right before the first tick, which refreshes it
    // again.
    RefreshEditLevels();
    if (!choice)
        BuildManager();

    // An automatic start gets the same modal push and stack clearing as a start by click, here
    // already before the first tick. The request itself stays set until ProcessLevelChoice uses it
    // up.
    if (host.AutoStart())
    {
        borders.PushModal();
        borders.m_Stack.Clear();
    }
}

void cRLevelSet::BuildLevelButton(int level, float left)
{
    // The border manager and the player are used without a test: StartManager has returned early
    // if either is missing.
    cRBorderManager& borders = *m_Host->Borders();
    const cRPlayer& player = *Player();
    const bool choice = m_LevelChoiceMode != RLEVELCHOICE_MANAGER;
    const cRLevelFile& file = m_Slots[level];
    // Eight columns 72 apart, drawn closer in the manager. Level 10 is column 2 of row 1: x is 45
    // + 144 = 189 and y is 162 in the level choice, but x is 19 + 129.6 = 148.6 in the manager.
    const float step = 72.0f * (level % 8) * (choice ? 1.0f : 0.9f);
    const float x = left + step;
    const float y = 90.0f + 72.0f * (level / 8);
    cRLevelSlotWidgets& widgets = m_SlotWidgets[level];
    widgets.m_Button = borders.NewBorder(&widgets.m_Button);
    cRBorder* button = widgets.m_Button;
    button->InitSprite(BUTTON, 0, RLEVELCHOICE_SLOT_PICTURE + level, x, y, 0.0f, RLEVELCHOICE_SPRITE_BLEND);
    const bool bonus = (file.m_LevelFlags & 0x80) != 0;
    const bool cutScene = (file.m_Flags2 & 0x08) != 0;
    const uint8_t progress = player.m_Progress[level];

    // Stays true in the manager, where every level can be edited whatever the player has solved.
    bool open = true;
    if (choice)
    {
        // The row test comes first, so the owned array is not read past its end for levels without
        // a row.
        const bool scenery = HasSceneryRow(level) && player.m_Owned[level + 1] == 1;
        const bool finale = m_CurrentSet == kFinale && IsUnlockRowComplete(level);
        open = IsLevelOpen(m_CurrentSet, level, UnlockCount(), player.ProgressScore(0), player.m_Progress, scenery,
                           finale);
        RBorderSetActive(button, open);
        // An opened Scenery level counts as solved for the yellow colour, though BadgeSlot gives
        // that set no badge.
        const bool solved = (progress & kSolvedBits) || (m_CurrentSet == kScenery && scenery);
        if (open && solved)
        {
            button->m_TextColour = kYellow;
            if (int badge = BadgeSlot(m_CurrentSet, progress, cutScene))
            {
                widgets.m_Badge = borders.NewBorder(&widgets.m_Badge);
                widgets.m_Badge->InitSprite(RBORDER_NO_FRAME, 0, badge, x + 40.0f - 2.0f, y - 6.0f - 8.0f, 0.0f,
                                            RLEVELCHOICE_SPRITE_BLEND);
                widgets.m_Badge->ScaleSize(0.4f);
                widgets.m_Badge->m_TextColour = badge == RLEVELCHOICE_SLOT_OPTIMUM
                                                    ? kYellow
                                                    : cRColour(0.21f, 0.62f, 0.59f, 1.0f);
                // Random start angles keep the badges from wobbling in step; the speed is one
                // degree in radians.
                widgets.m_Badge->m_WobbleAngle = RShellRandomSigned(3.14159265f);
                widgets.m_Badge->m_WobbleSpeed = 0.01745f;
            }
        }
    }
    else
    {
        // Multiplies with the 0.8 applied to every button further down, so the manager's pictures
        // end at 0.72.
        button->ScaleSize(0.9f);
        button->m_BorderFlags |= RBORDER_RIGHT_CLICKABLE;
    }

    // Created for every level and merely hidden when nothing was bought. The pass picture takes
    // precedence, so one mark covers both purchases.
    widgets.m_Purchase = borders.NewBorder(&widgets.m_Purchase);
    const bool passed = (progress & RPROGRESS_PASSED) != 0;
    widgets.m_Purchase->InitSprite(RBORDER_NO_FRAME, 0, passed ? RLEVELCHOICE_SLOT_PASS : RLEVELCHOICE_SLOT_SOLUTION, x - 8.0f,
                                   y + 45.0f, 0.0f, RLEVELCHOICE_SPRITE_BLEND);
    widgets.m_Purchase->m_TextColour.SetRGBA(1.0f, 1.0f, 1.0f, 0.8f);
    widgets.m_Purchase->ScaleSize(0.25f);
    widgets.m_Purchase->SetToolTip(passed ? "Solution and Pass Purchased" : "Solution Purchased", RTOOLTIP_NEAR,
                                   nullptr);
    RBorderSetShown(widgets.m_Purchase, (progress & (RPROGRESS_PASSED | RPROGRESS_SOLUTION)) != 0);

    widgets.m_Hint = borders.NewBorder(&widgets.m_Hint);
    widgets.m_Hint->InitSprite(RBORDER_NO_FRAME, 0, RLEVELCHOICE_SLOT_HINT, x + 43.0f, y + 45.0f, 0.0f, RLEVELCHOICE_SPRITE_BLEND);
    widgets.m_Hint->m_TextColour.SetRGBA(1.0f, 1.0f, 1.0f, 0.8f);
    widgets.m_Hint->ScaleSize(0.25f);
    widgets.m_Hint->SetToolTip("Hint Purchased", RTOOLTIP_NEAR, nullptr);
    RBorderSetShown(widgets.m_Hint, (progress & RPROGRESS_HINT) != 0);

    button->ScaleSize(0.8f);
    const cRTga* pictureA = reinterpret_cast<const cRTga*>(file.m_PictureA);
    const cRTga* pictureB = reinterpret_cast<const cRTga*>(file.m_PictureB);
    // Character 1 sees picture B, with A handed over as the second image. The manager shows
    // picture A for either character. The last argument carries the locked state, so it must
    // follow the IsLevelOpen result.
    if (choice && player.m_Character == 1)
        gSpriteManager.SetReferenceImage(RLEVELCHOICE_SLOT_PICTURE + level, pictureB, pictureA, !open);
    else
        gSpriteManager.SetReferenceImage(RLEVELCHOICE_SLOT_PICTURE + level, pictureA, nullptr, !open);

    char tip[RBORDER_TOOLTIP_TEXT_SIZE];
    Rstrlcpy(tip, sizeof(tip), file.m_Name);
    // Runs on the bare name, before the fixed endings are added, so those are not touched by the
    // word swap.
    if (m_CurrentSet == 5 || m_CurrentSet == 6)
        m_Host->SwapGenderedWords(tip, sizeof(tip));
    // A level with both flags is announced as a cut scene only.
    if (cutScene)
        Append(tip, sizeof(tip), ">Cut Scene Level");
    else if (bonus)
        Append(tip, sizeof(tip), ">Bonus Level");
    if (!choice)
        Append(tip, sizeof(tip), ">lmb to edit level>rmb to execute clipboard command");
    // The level choice passes the same text as the locked hint, so a locked level still shows its
    // name.
    button->SetToolTip(tip, RTOOLTIP_NEAR, choice ? tip : nullptr);
    button->m_ToolTip.m_Rate = 1.0f / 60.0f;
}

void cRLevelSet::ShowSceneryToggle(int level)
{
    cRBorder* toggle = m_SceneryToggles[level];
    const cRPlayer* player = Player();
    if (!toggle || !player)
        return;
    // The toggle test above comes first because a level without an orb row has no toggle, and its
    // flag must not be read. Only the value 1 means random.
    const bool random = player->m_RandomFlags[level + 1] == 1;
    Rstrlcpy(toggle->m_Text, sizeof(toggle->m_Text), random ? "Random" : "Fixed");
    toggle->m_TextColour = random ? kYellow : cRColour(0.63f, 0.91f, 0.87f, 1.0f);
    // The two words differ in width, so the border is laid out again after the text changes.
    toggle->Layout();
}

void cRLevelSet::RefreshEditLevels()
{
    const cRPlayer* player = Player();
    if (!m_EditLevels || !player)
        return;
    // Tab 2 holds the user's own sets; on the other tabs and in the manager the button is hidden
    // as well as inactive.
    const bool onMyLevels = m_LevelChoiceMode != RLEVELCHOICE_MANAGER && GetSetTab() == 2;
    RBorderSetShown(m_EditLevels, onMyLevels);
    RBorderSetActive(m_EditLevels, onMyLevels && player->m_EditorUnlocked == 1);
}

void cRLevelSet::ShowLastPlayedMarker(int level)
{
    cRPlayer* player = Player();
    if (!player)
        return;
    // The level given is the one tested: a stored index from a longer set must not keep
    // a click from being stored.
    if (level < 0 || level >= LoadedLevelCount())
    {
        // Clears only the flag; the stored level, set and name stay as they were.
        player->m_LastPlayed = 0;
        return;
    }
    player->m_LastPlayed = 1;
    player->m_LastPlayedLevel = level;
    player->m_LastPlayedSet = m_CurrentSet;
    Rstrlcpy(player->m_LastPlayedName, sizeof(player->m_LastPlayedName), GetDisplayName(m_CurrentSet));
    // The record is written before this test, so the last level is remembered even when there is
    // no button or marker to place.
    const cRBorder* button = m_SlotWidgets[level].m_Button;
    if (!m_LastPlayedMarker || !button)
        return;
    m_LastPlayedMarker->m_X = button->m_X - 3.0f;
    m_LastPlayedMarker->m_Y = button->m_Y - 5.0f;
    m_LastPlayedMarker->Layout();
    m_LastPlayedMarker->Show();
}

// --- the tick --------------------------------------------------------------------------

void cRLevelSet::BlinkMarker()
{
    m_BlinkValue += m_BlinkStep;
    if (m_BlinkValue > 1.0f)
    {
        m_BlinkValue = -0.04f;
        // The step is drawn anew for each blink. With Rrand() at 0 it is 1/420: the eyes stay shut
        // for about 17 ticks while the value climbs from -0.04 to 0, then open for some 420.
        // Larger numbers shorten both. The divisor stays positive only while Rrand() is below
        // about 34750.
        m_BlinkStep = 1.0f / ((7.0f - Rrand() * 0.000201416f) * 60.0f);
    }
    const cRPlayer* player = Player();
    if (!m_LastPlayedMarker || !player)
        return;
    // The two characters' faces lie in a different order: Deraz open, shut, without eyes;
    // Verezu shut, open, without eyes.
    const bool verezu = player->m_Character == 1;
    const int open = verezu ? RLEVELCHOICE_SLOT_FACE_VEREZU : RLEVELCHOICE_SLOT_FACE;
    // Without the eyes option the face has no eyes at all, and the blink value, though still
    // running, has no effect.
    int slot = verezu ? open + 1 : open + 2;
    if (m_Host->OptionCopy() & ROPTION_EYES)
        slot = m_BlinkValue < 0.0f ? (verezu ? open - 1 : open + 1) : open;
    m_LastPlayedMarker->m_SpriteSlot = slot;
}

void cRLevelSet::ChangeSet(int step)
{
    int set = m_CurrentSet + step;
    // Stepping past either end reloads the set at that end.
    if (set < 0)
        set = 0;
    if (set > m_FileCount - 1)
        set = m_FileCount - 1;
    // The old widgets go before LoadSet replaces the levels they were built from, and StartManager
    // then builds new ones.
    KillAllBorders();
    LoadSet(set, false);
    StartManager(RLEVELCHOICE_LEVELS);
}

void cRLevelSet::StartLevel(int level)
{
    cRLevelSetHost& host = *m_Host;
    cRBorderManager& borders = *host.Borders();
    // Starting a level takes several ticks. The first call sets the count to 2 and starts the
    // transition; the button's clicked flag stays set, so ProcessLevelChoice calls again each
    // tick. The third call is the earliest that can reach the actual start.
    if (m_StartCountdown == 0)
    {
        // A transition still busy delays the start: nothing is changed, and the flag left on the
        // button brings the next attempt.
        if (host.TransitionState() != 0)
            return;
        m_StartCountdown = RLEVELCHOICE_START_CAPTURES;
        borders.PushModal();
        borders.m_Stack.Clear();
        host.StartTransition();
        return;
    }
    // A grab that failed leaves the transition at rest: the level starts without its picture.
    const int transition = host.TransitionState();
    if (transition == RLEVELCHOICE_TRANSITION_RUNNING || transition == 0)
        m_StartCountdown--;
    if (m_StartCountdown > 0)
        return;

    // The flag has kept the calls coming until now. It is cleared before the borders are killed,
    // while the button can still be reached.
    if (cRBorder* button = m_SlotWidgets[level].m_Button)
        button->m_BorderFlags &= ~RBORDER_CLICKED;
    KillAllBorders();
    host.StopTitleScene();
    host.SetScreenState(RLEVELCHOICE_SCREEN_PLAY);
    int32_t& current = host.CurrentLevel();
    // This is a reference to the host's own value, so the range test after PickNextLevel sees
    // whatever that call left there.
    current = level;
    PickNextLevel();
    if (current >= 0 && current < LoadedLevelCount())
        host.SetLevelName(m_Slots[current].m_Name);
    if (cRPlayer* player = Player())
    {
        player->m_EditorPosition = 1;
        player->m_EditorSet = m_CurrentSet;
        // The editor remembers the level that was chosen, not the one PickNextLevel may have
        // settled on.
        player->m_EditorLevel = level;
        Rstrlcpy(player->m_CurrentSet, sizeof(player->m_CurrentSet), GetDisplayName(m_CurrentSet));
    }
}

void cRLevelSet::ProcessLevelChoice()
{
    cRLevelSetHost& host = *m_Host;
    cRBorderManager* manager = host.Borders();
    cRPlayer* player = Player();
    if (!manager || !player)
        return;
    cRBorderManager& borders = *manager;
    RefreshEditLevels();
    host.ProcessTitleScene();
    BlinkMarker();

    // Without a solved level in set 0 the player can neither step forward nor open the set list,
    // but can still step back.
    const bool played = player->m_SolvedPerSet[0] != 0;
    RBorderSetShown(m_NextArrow, m_CurrentSet < m_FileCount - 1 && played);
    RBorderSetShown(m_PreviousArrow, m_CurrentSet != 0);

    // Each branch that kills the borders returns at once, because the code after it works on those
    // same widgets.
    if (Clicked(m_Back))
    {
        KillAllBorders();
        host.SetScreenState(RLEVELCHOICE_SCREEN_MAIN_MENU);
        return;
    }
    if (Clicked(m_Options))
    {
        // The borders stay alive under the options screen, so a flag left set would open it again
        // on the next tick here.
        m_Options->m_BorderFlags &= ~RBORDER_CLICKED;
        host.SetOptionsReturn(host.ScreenState());
        host.SetScreenState(RLEVELCHOICE_SCREEN_OPTIONS);
        return;
    }
    if (m_LevelChoiceMode == RLEVELCHOICE_LEVELS && m_CurrentSet == kScenery)
        for (int j = 0; j < RLEVELSET_SCENERY_TOGGLES; j++)
            if (Clicked(m_SceneryToggles[j]))
            {
                m_SceneryToggles[j]->m_BorderFlags &= ~RBORDER_CLICKED;
                // Flips the flag; a value other than 1 counts as fixed and becomes 1.
                player->m_RandomFlags[j + 1] = player->m_RandomFlags[j + 1] == 1 ? 0 : 1;
                ShowSceneryToggle(j);
            }
    if (Clicked(m_EditLevels))
    {
        KillAllBorders();
        host.SetScreenState(RLEVELCHOICE_SCREEN_EDITOR);
        host.SetChooserNextState(RLEVELCHOICE_SCREEN_LEVEL_CHOICE);
        host.SetEditorReturn(RLEVELCHOICE_SCREEN_LEVEL_CHOICE);
        const char* name = GetDisplayName(m_CurrentSet);
        // The editor reopens at the remembered level only if index and name both match this set;
        // otherwise it starts at level 0.
        const bool kept = player->m_EditorPosition && player->m_EditorSet == m_CurrentSet &&
                          Rstriequal(player->m_CurrentSet, name);
        if (!kept)
        {
            player->m_EditorPosition = 1;
            player->m_EditorSet = m_CurrentSet;
            player->m_EditorLevel = 0;
            Rstrlcpy(player->m_CurrentSet, sizeof(player->m_CurrentSet), name);
        }
        return;
    }
    // Auto play skips the bonus, story and Scenery sets by stepping on one set per tick, and stops
    // stepping at the last set.
    const bool passOver = host.AutoPlay() && ((m_CurrentSet >= kFirstBonus && m_CurrentSet <= kLastBonus) ||
                                              (m_CurrentSet >= kFirstStory && m_CurrentSet <= kScenery));
    if (Clicked(m_PreviousArrow))
    {
        ChangeSet(-1);
        return;
    }
    if (Clicked(m_NextArrow) || (passOver && m_CurrentSet < m_FileCount - 1))
    {
        ChangeSet(1);
        return;
    }
    if (Clicked(m_Caption))
    {
        // Cleared before the test, so a click that is not allowed yet is dropped instead of
        // waiting until the player has solved something.
        m_Caption->m_BorderFlags &= ~RBORDER_CLICKED;
        if (played)
        {
            player->m_ChooserTab = ChooserTab(m_CurrentSet);
            KillAllBorders();
            host.SetScreenState(RLEVELCHOICE_SCREEN_LEVEL_SETS);
            host.SetChooserNextState(RLEVELCHOICE_SCREEN_LEVEL_CHOICE);
            return;
        }
    }

    int32_t& autoStart = host.AutoStart();
    for (int i = 0; i < LoadedLevelCount(); i++)
    {
        cRBorder* button = m_SlotWidgets[i].m_Button;
        if (!button)
            continue;
        // The marker moves while the click is still pending, before the button itself reports it.
        if (borders.ClickPending() && borders.m_ClickBorder == button)
            ShowLastPlayedMarker(i);
        // The first level with a button takes the request, and zeroing the host's value through
        // the reference keeps the later ones from taking it too.
        if (autoStart)
        {
            button->m_BorderFlags |= RBORDER_CLICKED;
            ShowLastPlayedMarker(i);
            autoStart = 0;
        }
        bool start = Clicked(button);
        // Auto play waits until both the button and the screen have fully faded in. It then takes
        // the first unsolved level in the finale, and level 0 in other sets.
        if (!start && host.AutoPlay() && button->m_Alpha >= 1.0f && borders.m_FadeValue >= 1.0f)
            start = m_CurrentSet == kFinale ? !(player->m_Progress[i] & RPROGRESS_SOLVED) : i == 0;
        if (start)
        {
            // Needed when auto play chose the level: the flag makes the following ticks return to
            // this same button until StartLevel has finished.
            button->m_BorderFlags |= RBORDER_CLICKED;
            StartLevel(i);
            return;
        }
    }
}
