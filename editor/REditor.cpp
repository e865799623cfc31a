/*
 * Runs the level editor on the shared play world: entering and leaving it, one step a tick, and
 * loading, saving and testing levels. Process fills m_Input, then Step goes through the panel's
 * click flags in a fixed order, with an open script editor or view mode ending the step early.
 * Handlers ask for a redraw through m_Refresh, which PaintWithMouse passes to RefreshLabels near
 * the end of the same tick; that brings level, labels and cell models into line and may push an
 * undo step. A save takes two steps, joined by m_SavePending. gPlayWorld and m_Level must be set
 * before Start.
 */
#include "editor/REditor.h"

#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "platform/win/Win.h"
#include "play/RPlayWorld.h"
#include "play/RScriptEngine.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RPlayer.h"
#include "shell/RSfx.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#define REDITOR_SOUND_SAVE_START 1
#define REDITOR_SOUND_PAINT 2
#define REDITOR_SOUND_PICK 3
#define REDITOR_SOUND_SAVED 7
#define REDITOR_SOUND_LOADED 8
#define REDITOR_SOUND_FAILED 9
#define REDITOR_LEADER_SLOT 77
#define REDITOR_LEADER_RISE 0.9f
#define REDITOR_LEADER_SIZE 0.3f
#define REDITOR_SOLUTION_SLOT 160
#define REDITOR_NO_SOLUTION_SLOT 161
#define REDITOR_FENCE_ACROSS 0.87f
#define REDITOR_USER_PATH "Levels/User.qzt"
#define REDITOR_SAVE_FAILED "The level could not be saved"
#define REDITOR_NAME_TIP "lmb to edit level name>>Level Set - %s>Level Name - %s"

namespace
{
    const cRColour kFlash(0.8f, 0.8f, 0.8f, 0.2f);

    // Null counts as not clicked, so Step can test a button the panel does not have.
    bool Clicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
    bool RightClicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_RIGHT_CLICKED); }
    void ClearClicks(cRBorder* border)
    {
        // Both kinds go together, so a handled button leaves no second click behind for the next
        // tick.
        if (border)
            border->m_BorderFlags &= ~(RBORDER_CLICKED | RBORDER_RIGHT_CLICKED);
    }
    bool Typing(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_TEXT_ENTRY); }

    void SetLabel(cRBorder* border, const char* text)
    {
        if (!border)
            return;
        Rstrlcpy(border->m_Text, sizeof(border->m_Text), text);
        border->Layout();
    }

    // The label's own text with its digits replaced by n.
    void SetLabelNumber(cRBorder* border, int n)
    {
        if (!border)
            return;
        cREditor::SetNumberInText(border->m_Text, n);
        border->Layout();
    }

    cRPlayer* CurrentPlayer() { return gPlayWorld ? gPlayWorld->m_PlayerManager.GetCurrentPlayer() : nullptr; }

    // An empty own set: its header alone.
    bool WriteEmptySet(const char* path, const char* name)
    {
        // All but the name and the kind stays zero.
        uint8_t header[RLEVELSET_HEADER_SIZE] = {};
        Rstrlcpy(reinterpret_cast<char*>(header + RLEVELSET_HEADER_NAME), RLEVELSET_HEADER_NAME_SIZE, name);
        header[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_OWN;
        return RShellSaveFile(path, header, sizeof(header), false, false);
    }
}

// Takes one pixel for each button, from the row of the player's palette number. The picture is
// kept by pointer because Start reads it again for the current player, so it must outlive the
// editor's use of it.
void cREditor::LoadGuiPalette(const cRTga* palette)
{
    m_Palette = palette;
    const cRPlayer* player = CurrentPlayer();
    int number = player ? player->m_EditorOption16976 : 0;
    // A number out of range in the player record falls back to palette 0.
    if (number < 0 || number >= REDITOR_PALETTES)
        number = 0;
    const int row = REDITOR_PALETTE_ROW_STEP * number;
    bool outside = false;
    for (int slot = 0; slot < REDITOR_BUTTON_COLOURS; slot++)
    {
        const int column = REDITOR_PALETTE_COLUMN_STEP * slot;
        cRColour& colour = m_ButtonColours[slot];
        // White is set first, so a button without a picture or a pixel still has a colour.
        colour = cRColour(1.0f, 1.0f, 1.0f, 1.0f);
        if (!palette)
            continue;
        if (column >= palette->Width() || row >= palette->Height())
        {
            // Only noted here, so that the loop ends in one warning and not one for each button.
            outside = true;
            continue;
        }
        const uint32_t argb = palette->GetPixel(column, row);
        colour.SetFromARGB(&argb);
    }
    if (outside)
        RShellWarning("The editor palette picture has no colours for palette %i: its buttons stay white", number);
}

// Without a player, or with the option at anything but 1, effect 0 is asked for instead of the
// wanted one. A negative pick plays nothing.
void cREditor::PlaySound(int effect)
{
    const cRPlayer* player = CurrentPlayer();
    if (!player || player->m_EditorOption16972 != 1)
        effect = 0;
    const int picked = gPlayWorld ? gPlayWorld->PickSound(effect) : effect;
    if (picked >= 0)
        gSfx.Play(picked);
}

// Overwrites the first run of digits in place and keeps its length, so the text never grows.
// "Level 00" with 7 becomes "Level 07", and with 123 it becomes "Level 23" because the higher
// digits have no room. A text without digits stays as it is.
void cREditor::SetNumberInText(char* text, int n)
{
    char* start = text;
    while (*start && !isdigit((unsigned char)*start))
        start++;
    if (!*start)
        return;
    char* end = start;
    while (isdigit((unsigned char)*end))
        end++;
    // A negative number is shown as 0.
    unsigned value = n < 0 ? 0u : (unsigned)n;
    // Filled from the last digit backwards; places left over get zeros.
    for (char* p = end - 1; p >= start; p--)
    {
        *p = char('0' + value % 10);
        value /= 10;
    }
}

// PaintWithMouse asks this with the tile before and after painting, to stay quiet when only the
// variant changed. 1 and 22 are the same family, 1 and 16 are not, and 5 matches only itself. A
// tile above 23 is not even the same as itself, so painting it counts as a change.
bool cREditor::IsSameTileFamily(int a, int b)
{
    if (a > 23)
        return false;
    if (a == b)
        return true;
    auto floorFamily = [](int t) { return t == 1 || (t >= 20 && t <= 23); };
    auto wallFamily = [](int t) { return t == 3 || (t >= 16 && t <= 19); };
    if (floorFamily(a))
        return floorFamily(b);
    if (wallFamily(a))
        return wallFamily(b);
    return false;
}

// --- start and stop ----------------------------------------------------------------------

// The player's editor set, when it is an own set the player still knows by its name; else
// "User", made empty when it is missing. A set index from the player record that names no
// set counts as unknown.
void cREditor::FindEditorSet()
{
    cRPlayWorld& game = *gPlayWorld;
    cRLevelSet& sets = game.m_LevelSet;
    cRPlayer* player = CurrentPlayer();
    int set = player ? player->m_EditorSet : -1;
    // The index range is tested before any name is looked up with it. Without a player the index
    // is -1 and the first test fails, so player is not read through null further on.
    const bool known = set >= RLEVELSET_BUILTIN_SETS && set < sets.m_FileCount &&
                       sets.GetFileStem(set)[0] != '_' && Rstriequal(player->m_CurrentSet, sets.GetDisplayName(set));
    if (!known)
    {
        set = sets.FindLevelSet(REDITOR_USER_SET);
        if (set < 0)
        {
            RShellLog("Editor: creating %s\n", REDITOR_USER_PATH);
            if (WriteEmptySet(REDITOR_USER_PATH, REDITOR_USER_SET))
                sets.FindSets();
            set = sets.FindLevelSet(REDITOR_USER_SET);
            if (set < 0)
                RShellError("The level set %s could not be made", REDITOR_USER_PATH);
        }
        if (player)
        {
            player->m_EditorPosition = 1;
            player->m_EditorLevel = 0;
            player->m_EditorSet = set;
            Rstrlcpy(player->m_CurrentSet, sizeof(player->m_CurrentSet), REDITOR_USER_SET);
        }
    }
    sets.LoadSet(set, false);
    int level = player ? player->m_EditorLevel : 0;
    // The order of the two limits matters: a set without levels gives -1 here, and the next test
    // raises it to 0.
    if (level > sets.LoadedLevelCount() - 1)
        level = sets.LoadedLevelCount() - 1;
    if (level < 0)
        level = 0;
    m_Level->m_CurrentLevel = level;
}

// Hands the set name over once: the pending mark is cleared, so a second call returns false and
// leaves stem alone.
bool cREditor::TakeReturn(char* stem, int size)
{
    if (!m_ReturnPending)
        return false;
    m_ReturnPending = 0;
    Rstrlcpy(stem, size, m_ReturnSet);
    return true;
}

// Takes the play world over for editing. The set and level are chosen before the panel is made and
// the labels are refreshed, since both names and numbers come from them. Stop undoes the links
// made here.
void cREditor::Start()
{
    cRPlayWorld& game = *gPlayWorld;
    cRScreen& screen = game.m_Screen;
    cRLevel& level = *m_Level;
    cRPlayer* player = CurrentPlayer();

    SaveConfig();
    // Read again because the player, and so the palette number, may have changed since the picture
    // was set.
    LoadGuiPalette(m_Palette);
    if (player && player->m_EditorOption16988 == 0)
        m_Host->FadeMusicOut();

    game.m_StarPopup.Close();
    m_Capture = 0;
    game.m_Overlay[0].ClearStarFrame();
    game.m_Overlay[0].ClearLetterbox();
    m_Active = 1;
    m_Host->SetEditorActive(true);
    game.m_LevelOverlay.Link();
    game.m_Dimmer.Hide();
    m_Host->StopTitleScene();
    // Undo steps from an earlier stay must not be brought back into this one.
    level.m_UndoCount = 0;
    game.m_PlayScreen.m_BoardTip.HideArrows();

    FindEditorSet();

    screen.m_AreaState = SCREEN_AREA_READY;
    screen.m_Area.m_Flags &= ~RBOD_ACTIVE;
    screen.m_SecondLayer.m_Flags &= ~RBOD_ACTIVE;

    game.m_PlayScreen.m_StarField.Hide();
    screen.m_CameraControl.Reset();
    m_Host->SetTestPlay(false);
    m_View.m_Mode = 0;
    m_View.m_Editor = this;
    m_EditingMessage = 0;
    level.LinkCellNodes();

    m_Preview.m_Editor = this;
    m_Preview.LinkNodes();
    m_Preview.m_PaintingEnabled = 1;
    m_DragArmed = 0;
    m_SavePending = 0;

    cRBodList& list = game.m_BodList;
    for (cRBod* node : {static_cast<cRBod*>(&screen.m_Area), static_cast<cRBod*>(&screen.m_SecondLayer)})
    {
        node->m_Flags &= ~RBOD_ACTIVE;
        // A node that is already linked must not be added to the list a second time.
        if (!(node->m_Flags & RBOD_LINKED))
            list.Add(node);
    }
    if (!(screen.m_Marker.m_Flags & RBOD_LINKED))
        list.Add(&screen.m_Marker);
    screen.m_Marker.m_Switch = 1;

    CreatePanel();
    game.m_BorderManager.FadeIn();

    m_Preview.m_PickCounter = 0;
    m_Preview.m_LastPicked = nullptr;
    ShowBrush();
    level.m_OutlineNode.m_State = ROUTLINE_START;
    // The backdrop comes from the set's header, or is 0 while no set image is loaded.
    game.m_Backdrop.SelectForLevelSet(game.m_LevelSet.m_SetImage ? game.m_LevelSet.m_SetImage[RLEVELSET_HEADER_BACKDROP] : 0);
    game.m_LevelHost.SetGameCameras(level.m_Camera);

    if (player && player->m_Editor16886 == 0)
    {
        m_Brush = REDITOR_BRUSH_FLOOR;
        m_Preview.m_Variant = 2;
        ShowBrush();
        RefreshLabels(REDITOR_REFRESH_EDIT);
        ShowBrush();
    }
}

// Takes the editor out of the play world but does not store the level or choose the next screen;
// callers set the state afterwards. Step returns right after calling it, because the panel's
// borders have been killed.
void cREditor::Stop()
{
    cRPlayWorld& game = *gPlayWorld;
    cRScreen& screen = game.m_Screen;
    m_ScriptEditor.Close();
    m_Active = 0;
    m_Host->SetEditorActive(false);
    game.m_LevelOverlay.Unlink();
    m_Level->UnlinkCellNodes();
    m_Preview.UnlinkNodes();
    game.m_BorderManager.KillAll();
    cRBodList& list = game.m_BodList;
    for (cRBod* node : {static_cast<cRBod*>(&screen.m_Marker), static_cast<cRBod*>(&screen.m_Area),
                        static_cast<cRBod*>(&screen.m_SecondLayer)})
        if (node->m_Flags & RBOD_LINKED)
            list.Remove(node);
    game.m_PlayScreen.m_StarField.Show();
    game.m_PlayScreen.m_BoardTip.HideArrows();
}

// --- one tick ------------------------------------------------------------------------------

void cREditor::ReadInput()
{
    // Takes the tick's mouse and key state into m_Input once, so that the handlers in Step judge
    // the same moment.
    cRPlayWorld& game = *gPlayWorld;
    const cRMouseState& mouse = game.m_MousePoll[0].m_State;
    m_Input.m_Ctrl = (mouse.m_Held & RPAD_CTRL) != 0;
    m_Input.m_Shift = (mouse.m_Held & RPAD_KEY_SHIFT) != 0;
    m_Input.m_Alt = (mouse.m_Held & RPAD_KEY_ALT) != 0;
    m_Input.m_Pressed = (mouse.m_Pressed & RMOUSE_LEFT) != 0;
    m_Input.m_RightPressed = (mouse.m_Pressed & RMOUSE_RIGHT) != 0;
    m_Input.m_Held = (mouse.m_Held & RMOUSE_LEFT) != 0;
    m_Input.m_OverWidget = game.m_BorderManager.IsMouseOverAny();
    m_Input.m_ClickPending = game.m_BorderManager.ClickPending();
    m_Input.m_Key = RShellGetKey(false);
    // The script editor and the view read input of their own only while they are in use.
    if (m_ScriptEditor.IsOpen())
        m_ScriptEditor.ReadInput();
    m_Input.m_Wheel = mouse.m_Wheel;
    if (m_View.m_Mode)
        m_View.ReadInput();
}

void cREditor::Process()
{
    ReadInput();
    Step();
}

// Works through one tick. The order counts: tools that replace the whole editor come first,
// buttons next, and painting last, when m_Refresh holds what the buttons asked for.
void cREditor::Step()
{
    cRPlayWorld& game = *gPlayWorld;
    // A request lasts for this tick only. A path that returns before PaintWithMouse has to refresh
    // by itself or the request is lost.
    m_Refresh = 0;
    FollowSettingLabels();

    // The script editor is modal: the editor's buttons, painting and keys rest under it.
    if (m_ScriptEditor.IsOpen())
    {
        m_ScriptEditor.Step();
        // Its own step may have closed it, and painting then has to be switched on again.
        if (!m_ScriptEditor.IsOpen())
            CloseScriptEditor();
        return;
    }

    if (Clicked(m_PaletteSwitch) || RightClicked(m_PaletteSwitch))
    {
        ClearClicks(m_PaletteSwitch);
        m_Level->m_LevelFlags ^= REDITOR_PANEL_HORIZONTAL;
    }
    LayoutPalette();

    // While a view mode is on, the rest of the panel and the board get no handling.
    if (m_View.m_Mode)
    {
        m_View.Step();
        return;
    }
    ProcessAreaTools();

    // Standing above the Save button's test, this finishes a save begun in an earlier step, which
    // leaves time for the capture to be drawn in between.
    if (m_SavePending)
        FinishSave();

    if (Clicked(m_Save))
    {
        ClearClicks(m_Save);
        BeginSave();
    }
    if (Clicked(m_Load))
    {
        ClearClicks(m_Load);
        // Undo steps and error marks belong to the edited state that the load is about to replace.
        m_Level->ClearUndo();
        m_Level->ClearErrorMarks();
        LoadCurrentLevel();
        m_Refresh = REDITOR_REFRESH_EDIT;
    }
    if (Clicked(m_Camera))
    {
        ClearClicks(m_Camera);
        StartCameraPlacement();
    }
    if (m_Undo)
    {
        // The button is greyed by the level's flag before its click is looked at.
        if (m_Level->m_UndoFlag)
            m_Undo->m_BorderFlags |= RBORDER_INACTIVE;
        else
            m_Undo->m_BorderFlags &= ~RBORDER_INACTIVE;
        if (Clicked(m_Undo))
        {
            ClearClicks(m_Undo);
            m_Level->PopUndo();
            // RefreshLabels copies the label into the level's name, so without this the name just
            // undone would be overwritten by the old label.
            NameIntoLabel();
            m_Refresh = REDITOR_REFRESH_UNDO;
        }
    }

    ProcessHelp();
    ProcessLevelSettings();

    if (Clicked(m_Thumbnail))
    {
        ClearClicks(m_Thumbnail);
        Stop();
        game.m_Screen.SetState(SCREEN_LEVELSET_MANAGER);
        return;
    }

    ProcessWorldAndDifficulty();
    if (Clicked(m_LevelNumber))
    {
        // A left click goes to the next level and a right click to the one before.
        ClearClicks(m_LevelNumber);
        StepLevel(true);
    }
    else if (RightClicked(m_LevelNumber))
    {
        ClearClicks(m_LevelNumber);
        StepLevel(false);
    }
    if (Clicked(m_Fill))
    {
        ClearClicks(m_Fill);
        Fill();
    }

    ProcessBrushButtons();
    ProcessScriptButtons();
    ProcessPatternButtons();
    // While a name or message is typed, letters belong to that text and must not change the brush.
    if (!Typing(m_LevelName) && !Typing(m_Message))
        KeyBrush(m_Input.m_Key);

    if (Clicked(m_Exit))
    {
        ClearClicks(m_Exit);
        Stop();
        game.m_Screen.SetState(m_ReturnState);
        game.m_Screen.m_Tint.Flash(kFlash);
        m_Host->FadeMusicIn();
        return;
    }
    if (Clicked(m_Test))
    {
        // Step ends here even when the test is refused: if it did start, the editor has been
        // stopped. TestLevel has already refreshed the labels itself.
        TestLevel();
        return;
    }

    // A copy or turn of the marked area uses up the mouse, so nothing is painted in that tick.
    if (!CopyOrTurnArea())
        PaintWithMouse();
    MarkGoldLeaders();

    // Only a script marker opens its script; other codes of a damaged level open nothing.
    const cRSquare* square = game.m_Screen.m_Picked;
    if (square && square->m_Marker >= 1 && square->m_Marker <= RMARKER_LAST && m_Input.m_Key == RKEY_RETURN)
        OpenScriptEditor(square->m_Marker);
}

void cREditor::PaintWithMouse()
{
    cRPlayWorld& game = *gPlayWorld;
    // A refresh asked for by a button comes before the brush: this tick redraws and does not
    // paint.
    if (m_Refresh)
    {
        RefreshLabels(m_Refresh);
        return;
    }
    // Each press disarms the drag, and only a press on a square clear of the widgets arms it
    // again. A drag that begins on a button therefore paints nothing when it slides onto the
    // board.
    if (m_Input.m_Pressed)
        m_DragArmed = 0;
    cRSquare* square = game.m_Screen.m_Picked;
    if (!square || m_Input.m_OverWidget || m_Input.m_ClickPending)
        return;
    if (m_Preview.m_PaintingEnabled && m_Input.m_Held && !m_Input.m_Shift)
    {
        if (m_Input.m_Pressed)
            m_DragArmed = 1;
        if (m_DragArmed)
        {
            // Copied before PaintCell changes the square, so that the two states can be compared
            // and the sound is left out while the mouse rests on a finished square.
            const int tile = square->m_Tile, glimmet = square->m_Glimmet, edge = square->m_Edge,
                      home = square->m_Home, marker = square->m_Marker;
            PaintCell(*square);
            const bool same = IsSameTileFamily(tile, square->m_Tile) && glimmet == square->m_Glimmet &&
                              edge == square->m_Edge && home == square->m_Home && marker == square->m_Marker;
            if (!same)
                PlaySound(REDITOR_SOUND_PAINT);
            m_Refresh = REDITOR_REFRESH_EDIT;
        }
    }
    if (m_Input.m_RightPressed)
    {
        PickFromSquare(*square);
        PlaySound(REDITOR_SOUND_PICK);
        // If the square was painted in the same tick, this one refresh stands in for the
        // painting's own.
        RefreshLabels(REDITOR_REFRESH_PICK);
    }
    else if (m_Refresh)
        RefreshLabels(m_Refresh);
}

// The Gold Glimmet the player controls first wears a star for one tick.
void cREditor::MarkGoldLeaders()
{
    cRLevel& level = *m_Level;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            if (square.m_Glimmet != RGLIMMET_LEADER)
                continue;
            cRSprite* sprite = gSpriteManager.NewSprite(1, REDITOR_LEADER_SLOT, nullptr);
            cRVector at = square.GlimmetPosition();
            at.y += REDITOR_LEADER_RISE;
            sprite->m_Position = at;
            sprite->m_PreviousPosition = at;
            sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = REDITOR_LEADER_SIZE;
            // One step of 1.0 uses up the whole life, so Step has to make the stars anew every
            // tick; a leader moved by painting leaves no star behind.
            sprite->m_Life = 0.0f;
            sprite->m_LifeStep = 1.0f;
        }
}

// --- refresh -----------------------------------------------------------------------------

void cREditor::RefreshLabels(int code)
{
    cRPlayWorld& game = *gPlayWorld;
    cRScreen& screen = game.m_Screen;
    cRLevelSet& sets = game.m_LevelSet;
    cRLevel& level = *m_Level;
    cRPlayer* player = CurrentPlayer();

    // Keeps the player's record on the set and level being edited, which is where FindEditorSet
    // looks at the next Start. Built-in sets are not recorded.
    if (sets.m_CurrentSet >= RLEVELSET_BUILTIN_SETS && player)
    {
        player->m_EditorPosition = 1;
        player->m_EditorLevel = level.m_CurrentLevel;
        player->m_EditorSet = sets.m_CurrentSet;
        Rstrlcpy(player->m_CurrentSet, sizeof(player->m_CurrentSet), sets.GetDisplayName(sets.m_CurrentSet));
    }

    // One pass over the level finds what decides which panel items show: a shop home for the shop
    // item, a stary Glimmet for the pattern buttons.
    bool shopHome = false, stary = false;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            const cRSquare& square = *level.Square(x, y);
            shopHome |= square.m_Home == RHOME_SHOP;
            stary |= square.m_Glimmet == RGLIMMET_STARY;
        }
    if (m_ShopItem)
    {
        if (shopHome)
            m_ShopItem->Show();
        else
            m_ShopItem->Hide();
    }
    level.m_HasShopHome = shopHome ? 1 : 0;
    level.m_HasStary = stary ? 1 : 0;
    for (int i = 0; i < REDITOR_PATTERN_BUTTONS; i++)
    {
        cRBorder* button = m_PatternButtons[i];
        if (!button)
            continue;
        if (stary && !m_View.m_Mode)
        {
            // Button i stands for column i % RSTARRY_SIZE and row i / RSTARRY_SIZE of the pattern.
            button->m_SpriteSlot = level.GetStarryCell(i % RSTARRY_SIZE, i / RSTARRY_SIZE) ? 208 : 176;
            button->Show();
        }
        else
            button->Hide();
    }
    for (cRBorder* button : m_ScriptButtons)
        if (button)
        {
            if ((level.m_Flags2 & RLEVELFILE_HAS_SCRIPTS) && !m_View.m_Mode)
                button->Show();
            else
                button->Hide();
        }

    // The counter belongs to repeated picks on one square and starts over on another. This must
    // come before m_Picked is cleared further down.
    if (screen.m_Picked != m_Preview.m_LastPicked)
        m_Preview.m_PickCounter = 0;

    // Levels count from 0 inside and from 1 on the panel, as worlds do.
    SetLabelNumber(m_LevelNumber, level.m_CurrentLevel + 1);
    SetLabelNumber(m_Width, level.m_Width);
    SetLabelNumber(m_Depth, level.m_Depth);
    char text[64];
    snprintf(text, sizeof(text), "World %i", level.m_World + 1);
    SetLabel(m_World, text);
    if (level.m_Difficulty == 0)
        Rstrlcpy(text, sizeof(text), "Diff Lock");
    else
        snprintf(text, sizeof(text), "Diff %i", level.m_Difficulty);
    SetLabel(m_Difficulty, text);
    // A name still being typed holds its caret: it reaches the level once it is finished.
    if (m_LevelName && !Typing(m_LevelName))
        Rstrlcpy(level.m_Name, sizeof(level.m_Name), m_LevelName->m_Text);
    if (m_Solution)
        m_Solution->m_SpriteSlot = level.m_Solution.m_HasSolution ? REDITOR_SOLUTION_SLOT : REDITOR_NO_SOLUTION_SLOT;
    RefreshSettingLabels();

    // Squares beyond the width and depth are blanked, so a level made smaller and then larger
    // again shows empty squares there. This runs before the cell models are placed.
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
        {
            if (level.IsInside(x, y))
                continue;
            cRSquare& square = *level.Square(x, y);
            square.m_Tile = RTILE_EMPTY;
            square.m_Glimmet = RGLIMMET_NONE;
            square.m_Edge = RSQUARE_EDGE_NONE;
            square.m_Height = 0.0f;
            square.m_Home = 0;
            square.m_Marker = RMARKER_NONE;
        }

    level.SelectWorld(level.m_World, false);
    level.PlaceCellModels(1);
    if (player && player->m_EditorOption16989 == 1)
        level.PaintOccupancyMask(level.m_OutlineNode.m_Object);
    // Code that runs later in this tick must expect null here.
    screen.m_Picked = nullptr;

    // code is a set of bits: this one drops the marked area, and another further down leaves out
    // the undo step.
    if (code & REDITOR_REFRESH_CLEAR_AREA)
    {
        screen.m_AreaState = SCREEN_AREA_READY;
        screen.m_Area.m_Flags &= ~RBOD_ACTIVE;
        screen.m_SecondLayer.m_Flags &= ~RBOD_ACTIVE;
    }

    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            for (cRBodMatrix* node : {&square.m_Top, &square.m_Side, &square.m_Fence,
                                      static_cast<cRBodMatrix*>(&square.m_HomeNode)})
                node->m_Scale = 1.0f;
            if (square.m_Edge >= RSQUARE_EDGE_FENCE_FIRST && square.m_Edge <= RSQUARE_EDGE_FENCE_LAST)
                for (int k : {0, 1, 2, 8, 9, 10})
                    square.m_Fence.m_Matrix.m[k] *= REDITOR_FENCE_ACROSS;
        }

    // Pushed after the name was taken over and the outer squares were blanked, so the undo step
    // holds the level as it now shows.
    if (!(code & REDITOR_REFRESH_NO_UNDO))
        level.PushUndo();
    if (player && player->m_EditorOption16989 == 1)
        level.BuildSkirt();
}

// --- levels --------------------------------------------------------------------------------

void cREditor::NameIntoLabel()
{
    // The label is where RefreshLabels takes the name from, so this must run whenever the level's
    // name changes by other means, such as a load or an undo.
    if (!m_LevelName)
        return;
    cRLevelSet& sets = gPlayWorld->m_LevelSet;
    SetLabel(m_LevelName, m_Level->m_Name);
    char tip[RBORDER_TOOLTIP_TEXT_SIZE];
    snprintf(tip, sizeof(tip), REDITOR_NAME_TIP, sets.GetDisplayName(sets.m_CurrentSet), m_Level->m_Name);
    m_LevelName->SetToolTip(tip, REDITOR_TOOLTIP, nullptr);
}

// Loads the level m_CurrentLevel names, so set that first. The view's camera and the name label
// follow the level whether or not the load succeeded.
void cREditor::LoadCurrentLevel()
{
    cRLevel& level = *m_Level;
    // An open script belongs to the level that is being replaced.
    m_ScriptEditor.Close();
    if (level.LoadLevel())
    {
        gPlayWorld->m_Screen.m_Tint.Flash(kFlash);
        PlaySound(REDITOR_SOUND_LOADED);
    }
    else
        PlaySound(REDITOR_SOUND_FAILED);
    m_View.m_SecondCamera = level.m_Camera;
    NameIntoLabel();
}

// Moving past the last level opens the empty slot after it, which is how a level is
// added; 24 levels are the most. Neither direction saves.
void cREditor::StepLevel(bool next)
{
    cRLevel& level = *m_Level;
    m_ScriptEditor.Close();
    const int count = gPlayWorld->m_LevelSet.LoadedLevelCount();
    // With 3 levels, index 2 may go on to 3, the empty slot, but 3 may not go further. In a full
    // set the second test stops at the last index, 23.
    if (next && level.m_CurrentLevel < count && level.m_CurrentLevel < RLEVELSET_LEVELS_MAX - 1)
    {
        level.m_CurrentLevel++;
        level.ClearErrorMarks();
        // The message index of the level just left need not fit the new one.
        m_MessageIndex = 0;
        LoadCurrentLevel();
    }
    else if (!next && level.m_CurrentLevel > 0)
    {
        level.m_CurrentLevel--;
        m_MessageIndex = 0;
        LoadCurrentLevel();
    }
    // Set even when there was no level to move to; PaintWithMouse acts on it in the same tick.
    m_Refresh = REDITOR_REFRESH_EDIT;
}

// A set saves under its own file's name: a header naming another set (a renamed copy of a
// built-in set's file) is given the name of the file it was loaded from first.
bool cREditor::StoreAndSave()
{
    cRLevelSet& sets = gPlayWorld->m_LevelSet;
    bool saved = false;
    if (sets.m_SetImage && !sets.m_ImageBroken)
    {
        char stem[RLEVELSET_NAME_MAX];
        Rstrlcpy(stem, sizeof(stem), sets.GetDisplayName(sets.m_CurrentSet));
        char* name = reinterpret_cast<char*>(sets.m_SetImage + RLEVELSET_HEADER_NAME);
        // The name is replaced only when it fits with a closing zero. Clearing the whole field
        // first leaves nothing of a longer old name behind.
        if (stem[0] && strlen(stem) < RLEVELSET_HEADER_NAME_SIZE && strncmp(name, stem, RLEVELSET_HEADER_NAME_SIZE) != 0)
        {
            RShellLog("Level set %s named %.32s: saved as %s\n", stem, name, stem);
            memset(name, 0, RLEVELSET_HEADER_NAME_SIZE);
            memcpy(name, stem, strlen(stem));
        }
        // The file is written only after the level was stored into the set image, so a refused
        // store leaves the file alone.
        saved = m_Level->StoreLevel() && sets.SaveSet();
    }
    // The failure is sounded and shown here, so callers only need to stop on false.
    if (!saved)
    {
        PlaySound(REDITOR_SOUND_FAILED);
        WinMessageBox(nullptr, REDITOR_SAVE_FAILED, "Quandrelix 2", WINBOX_ERROR);
    }
    return saved;
}

// First half of a save: notes the author and the camera, starts the ground capture and hides the
// pointer. Nothing is stored until FinishSave runs in a later step.
void cREditor::BeginSave()
{
    cRPlayWorld& game = *gPlayWorld;
    cRScreen& screen = game.m_Screen;
    cRLevel& level = *m_Level;
    // The capture draws through motion blur and puts the player's own back afterwards.
    m_RememberedMotionBlur = gConfig.m_MotionBlur;
    m_Mode = 0;
    const cRPlayer* player = CurrentPlayer();
    Rstrlcpy(level.m_Author, sizeof(level.m_Author), player ? player->m_Name : "");
    // The level keeps the view the editor has at this moment.
    level.SetCamera(screen.m_Matrix);
    PlaySound(REDITOR_SOUND_SAVE_START);
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
    level.StartGroundCapture();
    m_SavePending = 1;
    screen.m_Pointer.Show(false, true);
}

// Second half of a save. The pointer comes back and the configuration is saved even when storing
// failed; only a success is counted in m_Saves.
void cREditor::FinishSave()
{
    cRPlayWorld& game = *gPlayWorld;
    m_SavePending = 0;
    // Must come before the store: it brings a finished name into the level and blanks the squares
    // outside its size.
    RefreshLabels(REDITOR_REFRESH_EDIT);
    if (StoreAndSave())
    {
        m_Saves++;
        game.m_Screen.m_Tint.Flash(kFlash);
        PlaySound(REDITOR_SOUND_SAVED);
    }
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
    game.m_Screen.m_Pointer.Show(true, true);
    SaveConfig();
}

// A level without a Glimmet and without scripts is complete before its first action: a
// test would call it solved and keep "no action" as its solution.
bool cREditor::NothingToSolve() const
{
    cRLevel& level = *m_Level;
    // Scripts alone are enough to give the level something to do, so the squares need not be
    // searched.
    if (level.m_Flags2 & RLEVELFILE_HAS_SCRIPTS)
        return false;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
            if (level.Square(x, y)->m_Glimmet != RGLIMMET_NONE)
                return false;
    return true;
}

// Not a square painted, no message and no name of its own.
bool cREditor::NothingOnIt() const
{
    // Tells an untouched slot from a level that merely has no Glimmet. A changed name alone makes
    // it count as used.
    cRLevel& level = *m_Level;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            const cRSquare& square = *level.Square(x, y);
            if (square.m_Tile != RTILE_EMPTY || square.m_Glimmet != RGLIMMET_NONE || square.m_Home != 0 ||
                square.m_Edge != RSQUARE_EDGE_NONE || square.m_Marker != RMARKER_NONE)
                return false;
        }
    for (const cRLevelMessageNode& message : level.m_Messages)
        if (message.m_Type == RLEVELFILE_MESSAGE_USED)
            return false;
    return strcmp(level.m_Name, RLEVEL_DEFAULT_NAME) == 0;
}

// A refused store keeps the grid as it is and plays nothing: the set file would not hold
// the level the play screen loads. A level with nothing to solve is stored, and the panel
// says what it lacks instead of a test.
void cREditor::TestLevel()
{
    cRPlayWorld& game = *gPlayWorld;
    cRScreen& screen = game.m_Screen;
    cRLevel& level = *m_Level;
    ClearClicks(m_Test);
    // Brings the name label and the cells into the level before it is judged and stored.
    RefreshLabels(REDITOR_REFRESH_EDIT);
    level.SetCamera(screen.m_Matrix);
    // An empty slot stays empty: storing it would add a blank level to the set.
    if (NothingToSolve() && NothingOnIt())
    {
        PlaySound(REDITOR_SOUND_FAILED);
        // The argument says whether the level was stored before the message: not here, but below
        // it was.
        ShowNothingToSolve(false);
        return;
    }
    if (!StoreAndSave())
        return;
    if (NothingToSolve())
    {
        PlaySound(REDITOR_SOUND_FAILED);
        ShowNothingToSolve(true);
        return;
    }
    screen.m_Tint.Flash(kFlash);
    PlaySound(REDITOR_SOUND_SAVED);
    SaveConfig();
    game.m_Scenery.ApplyUpgrade(10, game.m_LevelSet.SceneryGround(), false, true, false);
    // Everything that can refuse the test is behind us, so from here on the level is made ready
    // for play and the editor is left.
    level.BuildConnectivity();
    ClearClicks(m_Exit);
    Stop();
    screen.SetState(SCREEN_PLAY);
    screen.m_CurrentLevel = level.m_CurrentLevel;
    // Start sets this back to false, so test play lasts until the editor is entered again.
    m_Host->SetTestPlay(true);
}

// Painting and the picking of squares are switched together, so the board under an open script
// editor neither reacts to the brush nor picks a square.
void cREditor::SetPainting(bool on)
{
    m_Preview.m_PaintingEnabled = on ? 1 : 0;
    gPlayWorld->m_Screen.m_Picking = on;
}

// --- the script editor ---------------------------------------------------------------------

void cREditor::OpenScriptEditor(int slot)
{
    // A slot outside the level's scripts is ignored, which protects the array access below.
    if (slot < 0 || slot >= RLEVELFILE_SCRIPTS)
        return;
    m_ScriptSlot = slot;
    const cRLevel& level = *m_Level;
    const cRScript& script = level.m_File.m_Scripts[slot];
    // Set, level, load count and slot together name the script, so the same slot after another
    // load is a different target.
    const cRScriptTarget target = {gPlayWorld->m_LevelSet.m_CurrentSet, level.m_CurrentLevel, level.m_LoadCount, slot};
    const cRScriptFields fields = {script.m_Values[RSCRIPT_VALUE_TRIGGER], script.m_Values[RSCRIPT_VALUE_PERSIST],
                                   script.m_Values[RSCRIPT_VALUE_ACTIVATOR], script.m_Values[RSCRIPT_VALUE_BACKGROUND],
                                   script.m_Values[RSCRIPT_VALUE_EVENT]};
    // The slot's text may lack its zero in a damaged record.
    char text[RSCRIPTEDIT_TEXT_MAX + 1];
    memcpy(text, script.m_Text, RSCRIPTEDIT_TEXT_MAX);
    text[RSCRIPTEDIT_TEXT_MAX] = 0;
    m_ScriptEditor.Open(target, text, fields);
    // Stays off until CloseScriptEditor switches it on again.
    SetPainting(false);
}

// Gives the board back after the script editor. It refreshes at once because Step returns right
// after it, and the next Step would clear m_Refresh before anything used it.
void cREditor::CloseScriptEditor()
{
    m_ScriptEditor.Close();
    SetPainting(true);
    ShowBrush();
    m_Refresh = REDITOR_REFRESH_EDIT;
    RefreshLabels(m_Refresh);
}
