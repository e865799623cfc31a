// The editor's controls for what a level holds besides its squares: the name, the type,
// the control mode, petals, rainbow, the shop item, world and difficulty, the stored
// solution, the seven messages, the script slots and the Starry pattern.

#include "editor/REditor.h"

#include "core/RBorderManager.h"
#include "level/level.h"
#include "play/RPlayWorld.h"
#include "scenery/ROrbInfo.h"
#include "shell/RInput.h"
#include "shell/RPointer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

#define REDITOR_SOUND_SOLUTION 4
#define REDITOR_SOUND_STEP 8
#define REDITOR_SOUND_SCRIPTS 9
#define REDITOR_WORLD_MAX 12           // the last world with its own textures
#define REDITOR_DIFFICULTY_MAX 9       // the most a level record keeps
#define REDITOR_NAME_LENGTH 31
#define REDITOR_NAME_WIDTH 240.0f
#define REDITOR_MESSAGE_LENGTH 1024
#define REDITOR_MESSAGE_WIDTH 588.0f
#define REDITOR_MESSAGE_LINES 20
#define REDITOR_MESSAGE_START 5
#define REDITOR_MESSAGE_END 6
#define REDITOR_MESSAGE_NUMBERED 5     // messages 0 to 4 stand at their own places
#define REDITOR_MESSAGE_RISE 14.0f     // the pointer stands this far below the message's anchor
#define REDITOR_STYLE_MESSAGE 5
#define REDITOR_STYLE_HELP 5
#define REDITOR_HELP_SCALE 0.3f
#define REDITOR_SCREEN_EDGE 12.0f   // the glowing frame's band round the screen
#define REDITOR_PATTERN_SET_SLOT 208
#define REDITOR_PATTERN_CLEAR_SLOT 176
// The three mode bits of m_LevelFlags, 0x02 | 0x04 | 0x08. With none of them set the level is
// Normal.
#define REDITOR_MODE_MASK 0x0E
#define REDITOR_MODE_SHOOT 0x02
#define REDITOR_MODE_MOVE 0x04
#define REDITOR_MODE_TIPPLE 0x08
#define REDITOR_BONUS 0x80
// Held in m_Flags2, so it does not clash with REDITOR_MODE_TIPPLE, which has the same value but
// lives in m_LevelFlags.
#define REDITOR_MOVIE 0x08
#define REDITOR_RAINBOW 0x10
#define REDITOR_MESSAGE_TIP                                                                                   \
    "lmb to cycle through Messages>>rmb to edit current message>>START is displayed centre screen at>the start " \
    "of the level>>END is a short message seen on>the completion screen>>Current Message:>"
#define REDITOR_MESSAGE_HELP \
    "ENTER finish message>CTRL + ENTER start new line>CTRL + DELETE clear all text>ESCAPE cancel"

namespace
{
    const cRColour kFlash(0.8f, 0.8f, 0.8f, 0.2f);
    const cRColour kEndButton(0.89f, 0.89f, 0.1412f, 1.0f);
    const cRColour kEndText(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour kScriptUsed(1.0f, 1.0f, 1.0f, 1.0f);
    const cRColour kScriptFree(0.5f, 0.5f, 0.5f, 1.0f);

    bool Clicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
    bool RightClicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_RIGHT_CLICKED); }
    bool AnyClick(cRBorder* border) { return Clicked(border) || RightClicked(border); }
    // A click stays set until it is taken here, and both buttons' bits go together: a caller that
    // cares which button it was must read that first.
    void ClearClicks(cRBorder* border)
    {
        if (border)
            border->m_BorderFlags &= ~(RBORDER_CLICKED | RBORDER_RIGHT_CLICKED);
    }
    bool Typing(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_TEXT_ENTRY); }
    // A finished entry's event, taken.
    bool TakeFinished(cRBorder* border)
    {
        if (!border || !(border->m_BorderFlags & RBORDER_TEXT_FINISHED))
            return false;
        border->m_BorderFlags &= ~RBORDER_TEXT_FINISHED;
        return true;
    }

    // A label that follows the level every tick is laid out again only when it changes.
    void FollowLabel(cRBorder* border, const char* text)
    {
        // A border being typed in is left alone, or the player's half-finished text would be
        // overwritten by the label.
        if (!border || Typing(border) || strcmp(border->m_Text, text) == 0)
            return;
        Rstrlcpy(border->m_Text, sizeof(border->m_Text), text);
        border->Layout();
    }

    // Movie is tested before Script because CycleLevelType sets both bits for a movie; the other
    // way round a movie would read "Script".
    const char* LevelTypeLabel(const cRLevel& level)
    {
        if (level.m_Flags2 & REDITOR_MOVIE)
            return "Movie";
        if (level.m_Flags2 & RLEVELFILE_HAS_SCRIPTS)
            return "Script";
        if (level.m_LevelFlags & REDITOR_BONUS)
            return "Bonus";
        return "Basic";
    }

    const char* PetalLabel(int type)
    {
        switch (type)
        {
        case 1: return "P W";
        case 2: return "P F";
        case 3: return "P WF";
        default: return "P Off";
        }
    }

    void MovePointer(float x, float y)
    {
        cRPointer& pointer = gPlayWorld->m_Screen.m_Pointer;
        pointer.m_X = x;
        pointer.m_Y = y;
        RShellSetPointerPos(0, x, y);
    }

    void PointerAlpha(float alpha) { gPlayWorld->m_Screen.m_Pointer.m_AlphaTarget = alpha; }
}

// --- labels --------------------------------------------------------------------------------

void cREditor::FollowSettingLabels()
{
    const cRLevel& level = *m_Level;
    FollowLabel(m_ShopItem, cOrbInfo::Row(level.m_ShopOrb).m_Name);
    FollowLabel(m_Petals, PetalLabel(level.m_TenticleType));
    FollowLabel(m_Rainbow, (level.m_Flags2 & REDITOR_RAINBOW) ? "R On" : "R Off");
    FollowLabel(m_LevelType, LevelTypeLabel(level));
}

void cREditor::RefreshSettingLabels()
{
    const cRLevel& level = *m_Level;
    const char* mode = nullptr;
    switch (level.m_LevelFlags & REDITOR_MODE_MASK)
    {
    case 0: mode = "Normal"; break;
    case REDITOR_MODE_SHOOT: mode = "Shoot"; break;
    case REDITOR_MODE_MOVE: mode = "Move"; break;
    case REDITOR_MODE_TIPPLE: mode = "Tipple"; break;
    default: break;   // a mixed mode from a file keeps the label it had
    }
    if (mode)
        FollowLabel(m_ModeButton, mode);
    // The board's arrows belong to Tipple alone, so any other mode, mixed ones included, hides
    // them.
    cRBoardTip& tip = gPlayWorld->m_PlayScreen.m_BoardTip;
    if ((level.m_LevelFlags & REDITOR_MODE_MASK) == REDITOR_MODE_TIPPLE)
        tip.ShowArrows();
    else
        tip.HideArrows();
}

// The message button's label and tooltip for the current message.
static void ShowMessageLabel(cRBorder* button, const cRLevel& level, int index)
{
    if (!button)
        return;
    // "M Start" with its terminator fills the eight bytes exactly; a longer label would be cut.
    char label[8];
    if (index == REDITOR_MESSAGE_START)
        Rstrlcpy(label, sizeof(label), "M Start");
    else if (index == REDITOR_MESSAGE_END)
        Rstrlcpy(label, sizeof(label), "M End");
    else
        snprintf(label, sizeof(label), "M %d", index);
    FollowLabel(button, label);

    const char* text = level.m_Messages[index].m_Text;
    char tip[RBORDER_TOOLTIP_TEXT_SIZE + RLEVEL_MESSAGE_TEXT];   // the tooltip keeps what fits
    if (text[0])
        snprintf(tip, sizeof(tip), "%s>%s", REDITOR_MESSAGE_TIP, text);
    else
        snprintf(tip, sizeof(tip), "%s NONE", REDITOR_MESSAGE_TIP);
    // Only as much is compared as the tooltip can hold. A message too long for it is stored cut,
    // so a full compare would differ on each run and reopen a shown tooltip each time.
    if (strncmp(tip, button->m_ToolTip.m_Text, sizeof(button->m_ToolTip.m_Text) - 1) == 0)
        return;
    Rstrlcpy(button->m_ToolTip.m_Text, sizeof(button->m_ToolTip.m_Text), tip);
    // A tooltip on screen shows the new text at once.
    if (button->m_ToolTip.m_Border)
    {
        button->CloseToolTip();
        button->ShowToolTipNow();
    }
}

// --- the settings ----------------------------------------------------------------------------

void cREditor::CycleLevelType()
{
    cRLevel& level = *m_Level;
    const int scripts = RLEVELFILE_HAS_SCRIPTS, movie = REDITOR_MOVIE;
    // The cycle is Basic, Bonus, Script, Movie, Basic. The branches test the bits in the same
    // order as LevelTypeLabel, so the step starts from the type the label shows. From Script, for
    // instance, the movie bit joins the script bit; from Movie both go, which gives Basic.
    if (level.m_Flags2 & movie)
    {
        level.m_Flags2 &= ~(movie | scripts);
        level.m_LevelFlags &= ~REDITOR_BONUS;
    }
    else if (level.m_Flags2 & scripts)
    {
        level.m_Flags2 |= movie | scripts;
        level.m_LevelFlags &= ~REDITOR_BONUS;
    }
    else if (level.m_LevelFlags & REDITOR_BONUS)
    {
        level.m_Flags2 = (level.m_Flags2 | scripts) & ~movie;
        level.m_LevelFlags &= ~REDITOR_BONUS;
    }
    else
    {
        level.m_Flags2 &= ~(movie | scripts);
        level.m_LevelFlags |= REDITOR_BONUS;
    }
    FollowLabel(m_LevelType, LevelTypeLabel(level));
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
}

// Only the four plain modes cycle; a level whose flags mix them keeps its mode.
void cREditor::CycleMode()
{
    cRLevel& level = *m_Level;
    int next;
    switch (level.m_LevelFlags & REDITOR_MODE_MASK)
    {
    case 0: next = REDITOR_MODE_SHOOT; break;
    case REDITOR_MODE_SHOOT: next = REDITOR_MODE_MOVE; break;
    case REDITOR_MODE_MOVE: next = REDITOR_MODE_TIPPLE; break;
    case REDITOR_MODE_TIPPLE: next = 0; break;
    default: next = level.m_LevelFlags & REDITOR_MODE_MASK; break;
    }
    // Only the mode bits are replaced. Flags of 0x84, a bonus level in Move, become 0x88: the
    // bonus bit stays and the mode is Tipple.
    level.m_LevelFlags = (level.m_LevelFlags & ~REDITOR_MODE_MASK) | next;
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
}

// Runs round in both directions, where world and difficulty stop at their ends. Both 0 and
// RLEVEL_SHOP_ORB_MAX are valid, so a step of -1 from 0 gives the maximum and +1 from the maximum
// gives 0.
void cREditor::StepShopItem(int step)
{
    cRLevel& level = *m_Level;
    int orb = level.m_ShopOrb + step;
    if (orb > RLEVEL_SHOP_ORB_MAX)
        orb = 0;
    if (orb < 0)
        orb = RLEVEL_SHOP_ORB_MAX;
    level.m_ShopOrb = orb;
    level.m_Host->LoadShopHomeTexture(orb);
}

// Worlds above 12 have no textures of their own: a level read with one only steps down.
void cREditor::StepWorld(int step)
{
    cRLevel& level = *m_Level;
    if (step > 0 && level.m_World < REDITOR_WORLD_MAX)
        level.SelectWorld(level.m_World + 1, false);
    else if (step < 0 && level.m_World > 0)
        level.SelectWorld(level.m_World - 1, false);
    gPlayWorld->m_Screen.m_Tint.Flash(kFlash);
    PlaySound(REDITOR_SOUND_STEP);
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
}

// The record keeps 0 to 9: a level saved at 10 would come back at 9.
void cREditor::StepDifficulty(int step)
{
    cRLevel& level = *m_Level;
    if (step > 0 && level.m_Difficulty < REDITOR_DIFFICULTY_MAX)
        level.SetDifficulty(level.m_Difficulty + 1);
    else if (step < 0 && level.m_Difficulty > 0)
        level.SetDifficulty(level.m_Difficulty - 1);
    gPlayWorld->m_Screen.m_Tint.Flash(kFlash);
    PlaySound(REDITOR_SOUND_STEP);
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
}

// Needs CTRL held, so a plain click does not throw the solution away. The result is true only when
// there was a solution and it was removed.
bool cREditor::RemoveSolution()
{
    cRSolution& solution = m_Level->m_Solution;
    if (!m_Input.m_Ctrl || !solution.m_HasSolution)
        return false;
    solution.m_HasSolution = 0;
    solution.m_Actions = 0;
    solution.m_Work = 0;
    solution.m_Spare = 0;
    PlaySound(REDITOR_SOUND_SOLUTION);
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
    return true;
}

void cREditor::ProcessLevelSettings()
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    cRLevel& level = *m_Level;

    if (m_LevelName)
    {
        // A click on the name while it is already being typed must not start the entry again over
        // the text typed so far.
        if (Clicked(m_LevelName) && !Typing(m_LevelName))
        {
            ClearClicks(m_LevelName);
            // A new level's placeholder name is not kept: what the player types replaces it,
            // and an empty entry gives it back.
            if (strcmp(level.m_Name, RLEVEL_DEFAULT_NAME) == 0)
                m_LevelName->m_Text[0] = 0;
            m_LevelName->m_BorderFlags |= RBORDER_TEXT_ENTRY;
            m_LevelName->StartEdit(REDITOR_NAME_LENGTH, level.m_Name, REDIT_PLAIN | REDIT_SINGLE_LINE, 0,
                                   REDITOR_NAME_WIDTH, 0);
            // From here to the finished entry the other borders are inactive and painting is off,
            // so typing reaches nothing else. The finished branch below must undo both, or the
            // editor stays locked.
            borders.DeactivateAllBut1(m_LevelName);
            SetPainting(false);
        }
        if (Typing(m_LevelName))
            m_LevelName->CloseToolTip();
        if (TakeFinished(m_LevelName))
        {
            // The name is the level's at once, so the play title and the tooltip show it.
            Rstrlcpy(level.m_Name, sizeof(level.m_Name), m_LevelName->m_Text);
            NameIntoLabel();
            SetPainting(true);
            ShowBrush();
            borders.ReactivateAll();
        }
    }

    if (Clicked(m_Petals))
    {
        ClearClicks(m_Petals);
        static const int kNext[4] = {1, 3, 0, 2};   // off, walls, all tiles, non-wall tiles
        // The table steps 0, 1, 3, 2 and back to 0, which reads P Off, P W, P WF, P F. A value
        // outside 0 to 3 would index past it and is left as it is.
        if (level.m_TenticleType >= 0 && level.m_TenticleType <= 3)
            level.m_TenticleType = kNext[level.m_TenticleType];
    }
    if (Clicked(m_Rainbow))
    {
        ClearClicks(m_Rainbow);
        level.m_Flags2 ^= REDITOR_RAINBOW;
    }
    if (AnyClick(m_ShopItem))
    {
        // Read before ClearClicks wipes both bits. If both buttons were clicked at once, the left
        // one wins and the step is 1.
        const int step = Clicked(m_ShopItem) ? 1 : -1;
        ClearClicks(m_ShopItem);
        StepShopItem(step);
    }
    if (Clicked(m_LevelType))
    {
        ClearClicks(m_LevelType);
        CycleLevelType();
    }
    if (Clicked(m_ModeButton))
    {
        ClearClicks(m_ModeButton);
        CycleMode();
    }

    if (m_EditingMessage)
        ProcessMessageEdit();
    else if (m_Message)
    {
        // A finished entry that ESCAPE already ended has nothing left to deliver.
        TakeFinished(m_Message);
        if (Clicked(m_Message))
        {
            ClearClicks(m_Message);
            // Goes through the numbered messages, then Start and End: from 6 the next is 7 % 7,
            // message 0.
            m_MessageIndex = (m_MessageIndex + 1) % RLEVEL_MESSAGES;
        }
        if (m_MessageIndex < 0 || m_MessageIndex >= RLEVEL_MESSAGES)
            m_MessageIndex = 0;
        ShowMessageLabel(m_Message, level, m_MessageIndex);
        // A left click on the same run has already cleared this bit as well, so cycling wins over
        // editing.
        if (RightClicked(m_Message))
        {
            ClearClicks(m_Message);
            StartMessageEdit();
        }
    }

    if (Clicked(m_Solution))
    {
        ClearClicks(m_Solution);
        RemoveSolution();
    }
}

void cREditor::ProcessWorldAndDifficulty()
{
    if (AnyClick(m_World))
    {
        const int step = Clicked(m_World) ? 1 : -1;
        ClearClicks(m_World);
        StepWorld(step);
    }
    if (AnyClick(m_Difficulty))
    {
        const int step = Clicked(m_Difficulty) ? 1 : -1;
        ClearClicks(m_Difficulty);
        StepDifficulty(step);
    }
}

// --- scripts and the Starry pattern ------------------------------------------------------

bool cREditor::ScriptInUse(int k)
{
    // A slot counts as used when a square carries its marker or when its text is not empty, so a
    // marker painted before its script is written already lights the button.
    return m_Level->LookupMarkerCell(k) || m_Level->m_File.m_Scripts[k].m_Text[0];
}

void cREditor::ClearScripts()
{
    cRLevel& level = *m_Level;
    // Both things ScriptInUse looks at are wiped. Each whole script record is zeroed, not only its
    // text, and every square loses its marker.
    for (cRScript& script : level.m_File.m_Scripts)
        memset(&script, 0, sizeof(script));
    for (cRSquare& square : level.m_Squares)
        square.m_Marker = RMARKER_NONE;
}

void cREditor::ProcessScriptButtons()
{
    for (int k = 0; k < REDITOR_SCRIPT_BUTTONS; k++)
    {
        cRBorder* button = m_ScriptButtons[k];
        if (!button || (button->m_BorderFlags & RBORDER_HIDDEN))
            continue;
        button->m_TextColour = ScriptInUse(k) ? kScriptUsed : kScriptFree;
        if (!AnyClick(button))
            continue;
        const bool right = RightClicked(button);
        ClearClicks(button);
        // Slot 0 never becomes a brush: a click opens its script, and with CTRL held it clears all
        // scripts and markers instead.
        if (k == 0)
        {
            if (m_Input.m_Ctrl)
            {
                ClearScripts();
                PlaySound(REDITOR_SOUND_SCRIPTS);
                RefreshLabels(REDITOR_REFRESH_EDIT);
            }
            else
                OpenScriptEditor(0);
            continue;
        }
        // Either click picks the slot's marker as the brush, so k = 3 gives REDITOR_BRUSH_SCRIPT +
        // 3; a right click opens its script as well.
        m_Brush = REDITOR_BRUSH_SCRIPT + k;
        m_Preview.m_Variant = 0;
        ShowBrush();
        if (right)
            OpenScriptEditor(k);
    }
}

void cREditor::ProcessPatternButtons()
{
    cRLevel& level = *m_Level;
    for (int i = 0; i < REDITOR_PATTERN_BUTTONS; i++)
    {
        if (!AnyClick(m_PatternButtons[i]))
            continue;
        ClearClicks(m_PatternButtons[i]);
        // The buttons run down the columns: with a size of 5, button 7 would be row 2 of column 1.
        // Swapping the two would flip the pattern about its diagonal.
        const int row = i % RSTARRY_SIZE, column = i / RSTARRY_SIZE;
        level.SetStarryCell(row, column, level.GetStarryCell(row, column) ? 0 : 1);
        RefreshLabels(REDITOR_REFRESH_KEEP_AREA);
    }
}

// --- messages --------------------------------------------------------------------------------

void cREditor::BuildPlayHud()
{
    // Whoever calls this must call ReleasePlayHud at the end; message editing and camera placement
    // both do, before they pop their modal.
    cRPlayScreen& play = gPlayWorld->m_PlayScreen;
    play.BuildHud();
    // The HUD only shows: its buttons neither click nor answer their keys.
    cRPlayHud& hud = play.m_Hud;
    for (cRBorder* button : {hud.m_Exit, hud.m_Undo, hud.m_Solution, hud.m_Options})
        if (button)
        {
            button->m_BorderFlags &= ~(RBORDER_CLICKABLE | RBORDER_RIGHT_CLICKABLE | RBORDER_HOVER |
                                       RBORDER_HAS_SHORTCUT | RBORDER_CLICK_FADE);
            button->m_ShortcutKey = 0;
        }
    if (hud.m_Title)
        hud.m_Title->Show();
}

void cREditor::ReleasePlayHud() { gPlayWorld->m_PlayScreen.ReleaseHud(); }

// The used numbered messages but one, as text at their places.
void cREditor::ShowMessagePreviews(int skipped)
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    for (int k = 0; k < REDITOR_MESSAGE_NUMBERED; k++)
    {
        const cRLevelMessageNode& message = m_Level->m_Messages[k];
        // A skipped value of -1 matches no message, so all the used ones are shown. One that
        // already has a preview is passed over, so a second call does not build it twice.
        if (k == skipped || message.m_Type != RLEVELFILE_MESSAGE_USED || m_MessagePreviews[k])
            continue;
        m_MessagePreviews[k] = borders.NewBorder(&m_MessagePreviews[k]);
        m_MessagePreviews[k]->InitText(RBORDER_LIT, 0, message.m_Text, REDITOR_STYLE_MESSAGE, (float)message.m_X,
                                       (float)message.m_Y, RBORDER_ALIGN_NONE, 0.0f);
    }
}

void cREditor::KillMessagePreviews()
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    // Taken by reference, so that KillBorder gets the address of the array's own slot, the one
    // NewBorder was given, and not that of a loop copy.
    for (cRBorder*& preview : m_MessagePreviews)
        if (preview)
            borders.KillBorder(&preview);
}

// The message button itself becomes the text entry: it takes the template's style and the
// message's text and place, and is edited under a modal with the play HUD around it.
// EndMessageEdit takes down what is set up here.
void cREditor::StartMessageEdit()
{
    cRPlayWorld& game = *gPlayWorld;
    cRBorderManager& borders = game.m_BorderManager;
    const int index = m_MessageIndex;
    cRLevelMessageNode& message = m_Level->m_Messages[index];

    m_EditingMessage = 1;
    m_Message->CopyStyle(m_MessageTemplate);
    Rstrlcpy(m_MessageBackup, sizeof(m_MessageBackup), message.m_Text);
    SetPainting(false);
    borders.PushModal();
    BuildPlayHud();
    m_Message->Show();

    // Start and End open centred, and m_MessageFirstTick carries that alignment through the first
    // ProcessMessageEdit; the second one drops it. They show no previews of the numbered messages.
    const bool centred = index == REDITOR_MESSAGE_START || index == REDITOR_MESSAGE_END;
    m_MessageFirstTick = centred ? 1 : 0;
    if (!centred)
        ShowMessagePreviews(index);

    const bool used = message.m_Type == RLEVELFILE_MESSAGE_USED;
    const float x = used ? (float)message.m_X : 320.0f, y = used ? (float)message.m_Y : 240.0f;
    Rstrlcpy(m_Message->m_Text, sizeof(m_Message->m_Text), used ? message.m_Text : "");
    m_Message->m_SizingText[0] = 0;
    m_Message->m_SizingTextWidth = 0.0f;
    m_Message->m_X = m_Message->m_RequestX = x;
    m_Message->m_Y = m_Message->m_RequestY = y;
    if (centred)
    {
        m_Message->m_Alignment = RBORDER_ALIGN_CENTRE;
        m_Message->m_AlignX = 0.0f;
    }
    m_Message->Layout();
    // Matches ProcessMessageEdit, which puts the message 14 above the pointer. For y = 240 the
    // pointer goes to 254 and the next tick gives 240 again; without the offset the text would
    // jump up.
    MovePointer(x, y + REDITOR_MESSAGE_RISE);

    const bool end = index == REDITOR_MESSAGE_END;
    if (end)
    {
        m_Message->m_FrameColour = kEndButton;
        m_Message->m_TextColour = kEndText;
    }
    m_Message->m_BorderFlags |= RBORDER_TEXT_ENTRY;
    m_Message->StartEdit(REDITOR_MESSAGE_LENGTH, "", 0, 0, REDITOR_MESSAGE_WIDTH, end ? 0 : REDITOR_MESSAGE_LINES);

    m_MessageHelp = borders.NewBorder(&m_MessageHelp);
    m_MessageHelp->InitText(RBORDER_LIT, 0, REDITOR_MESSAGE_HELP, REDITOR_STYLE_HELP, 320.0f, 420.0f,
                            RBORDER_ALIGN_CENTRE, 0.0f);
    m_MessageHelp->ScaleSize(REDITOR_HELP_SCALE);
    m_MessageHelp->m_FrameColour = m_ButtonColours[0];
    // Its four lines are taller than the room below 420: the box rises until its frame ends
    // inside the screen's glowing edge, so the last line reads whole.
    m_MessageHelp->Layout();
    const float below = m_MessageHelp->m_ScreenY + m_MessageHelp->m_Height + m_MessageHelp->m_FrameSize -
                        (RSHELL_SCREEN_HEIGHT - REDITOR_SCREEN_EDGE);
    if (below > 0.0f)
    {
        m_MessageHelp->m_RequestY -= below;
        m_MessageHelp->Layout();
    }
}

void cREditor::ProcessMessageEdit()
{
    cRPlayWorld& game = *gPlayWorld;
    cREditorView::DrawFrame(m_Level->m_Flags2);
    const cRPointer& pointer = game.m_Screen.m_Pointer;
    m_Message->m_RequestX = pointer.m_X;
    m_Message->m_RequestY = pointer.m_Y - REDITOR_MESSAGE_RISE;
    if (m_MessageFirstTick)
        m_MessageFirstTick = 0;
    else
        m_Message->m_Alignment = RBORDER_ALIGN_NONE;
    m_Message->Layout();
    PointerAlpha(0.3f);
    m_Message->CloseToolTip();

    // ESCAPE is tested first: the entry may have ended on the same tick, and the other branch
    // would then keep the text the player cancelled.
    if (m_Input.m_Key == RKEY_ESCAPE)
        EndMessageEdit(false);
    else if (TakeFinished(m_Message) || !Typing(m_Message))
        EndMessageEdit(true);
}

void cREditor::EndMessageEdit(bool keep)
{
    cRPlayWorld& game = *gPlayWorld;
    cRBorderManager& borders = game.m_BorderManager;
    cRLevelMessageNode& message = m_Level->m_Messages[m_MessageIndex];
    // Dropping the edit needs only the old text back, since the message's position and type are
    // not written before this branch.
    if (keep)
    {
        const char* text = m_Message->EditedText();
        Rstrlcpy(message.m_Text, sizeof(message.m_Text), text);
        // Empty text frees the slot: with type 0 ShowMessagePreviews skips it, and the next edit
        // opens at 320, 240 whatever position the record still holds.
        if (text[0])
        {
            // The request already has the 14 taken off, so it is the message's own anchor. The
            // fraction is cut: 320.8 is stored as 320.
            message.m_X = (int)m_Message->m_RequestX;
            message.m_Y = (int)m_Message->m_RequestY;
            message.m_Type = RLEVELFILE_MESSAGE_USED;
        }
        else
            message.m_Type = 0;
    }
    else
        Rstrlcpy(message.m_Text, sizeof(message.m_Text), m_MessageBackup);

    // Cleared before ShowMessageLabel, because FollowLabel leaves a border alone while it is in
    // text entry.
    m_Message->m_BorderFlags &= ~(RBORDER_TEXT_ENTRY | RBORDER_TEXT_FINISHED);
    m_Message->CopyStyle(m_Exit);
    m_Message->m_Alignment = RBORDER_ALIGN_NONE;
    // Emptied so that FollowLabel sees a change even when the message typed happens to equal the
    // button's label.
    m_Message->m_Text[0] = 0;
    ShowMessageLabel(m_Message, *m_Level, m_MessageIndex);
    // This is the longest of the labels and is in place when the button is positioned; the next
    // idle run of ProcessLevelSettings writes the label for m_MessageIndex again.
    m_Message->SetText("M Start");
    m_Message->PlaceRightOf(m_Undo);
    m_EditingMessage = 0;
    KillMessagePreviews();
    if (m_MessageHelp)
        borders.KillBorder(&m_MessageHelp);
    SetPainting(true);
    // Comes after PlaceRightOf, so the pointer lands on the button's new place and not where the
    // message was.
    MovePointer(m_Message->m_X, m_Message->m_Y);
    ReleasePlayHud();
    borders.PopModal();
    PointerAlpha(1.0f);
}
