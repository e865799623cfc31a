#pragma once
// The level editor: screen state 4 builds it and state 3 runs it every tick. It edits the
// live level grid in place: the brushes paint squares, the panel's buttons load, save and
// test the level, and a test play enters the play screen, which comes back here. Nothing
// reaches the set file until the level is saved or tested.
//
// The capture of the ground pictures (states 8 and 7) reads and writes its mode and picture
// bytes, its capture byte and the two brush fields; the rest of the game reads its test-mode
// word.

#include "editor/RScriptEditor.h"
#include "editor/REditorView.h"
#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRBorder;
class cRLevel;
class cRSquare;
class cRTga;

#define REDITOR_START_MODE 2
#define REDITOR_STATE_CAPTURED 4   // the state word once the ground capture handed the level back
#define REDITOR_SET_NAME 64
// The panel's tooltips stand below their widgets, the panel being at the top of the screen.
#define REDITOR_TOOLTIP RTOOLTIP_BELOW

#define REDITOR_BRUSHES 74              // brushes 0 to 73
#define REDITOR_BRUSH_NONE -1           // nothing: the caption "Empty>'SPACE'" without models
#define REDITOR_BRUSH_EMPTY 0
#define REDITOR_BRUSH_WALL 1
#define REDITOR_BRUSH_FLOOR 2
#define REDITOR_BRUSH_FLOOR_CORNER 3
#define REDITOR_BRUSH_SLIDE 4
#define REDITOR_BRUSH_SLIDE_CORNER 5
#define REDITOR_BRUSH_RAMP 6
#define REDITOR_BRUSH_FENCE 7
#define REDITOR_BRUSH_GOLD 8
#define REDITOR_BRUSH_FAMILY 26         // 26, 27, 28 the families of one, two and three
#define REDITOR_BRUSH_FAMILY_HOME 29
#define REDITOR_BRUSH_COVER 31
#define REDITOR_BRUSH_STONE 35
#define REDITOR_BRUSH_SCENERY 41
#define REDITOR_BRUSH_SCRIPT 49         // the general script button's; paints nothing
#define REDITOR_BRUSH_MARKER_FIRST 50   // 50 to 73: markers 1 to 24
#define REDITOR_BRUSH_LAST 73

#define REDITOR_BRUSH_BUTTONS 46
#define REDITOR_BRUSH_NAME_WRAP 263.0f   // the brush name's lines, in pixels
#define REDITOR_SCRIPT_BUTTONS 25
#define REDITOR_PATTERN_BUTTONS 36
#define REDITOR_MESSAGE_PREVIEWS 7
#define REDITOR_PREVIEW_MODELS 8
#define REDITOR_TIPS 16
#define REDITOR_MESSAGE_BACKUP 2048
#define REDITOR_USER_SET "User"         // the set the editor falls back on
#define REDITOR_PANEL_HORIZONTAL 0x40   // in the level's flags: the brush buttons run along the bottom

// The button colours and the palette picture they come from.
#define REDITOR_BUTTON_COLOURS 5
#define REDITOR_PALETTES 5
#define REDITOR_PALETTE_ROW_STEP 4
#define REDITOR_PALETTE_COLUMN_STEP 8

// Refresh codes: bit 1 clears the marked area, bit 4 skips the undo snapshot.
#define REDITOR_REFRESH_PICK 1
#define REDITOR_REFRESH_KEEP_AREA 2
#define REDITOR_REFRESH_EDIT 3
#define REDITOR_REFRESH_UNDO 7
#define REDITOR_REFRESH_CLEAR_AREA 0x1
#define REDITOR_REFRESH_NO_UNDO 0x4

// The preview's model nodes.
#define REDITOR_MODEL_GLIMMET 0
#define REDITOR_MODEL_TOP 1
#define REDITOR_MODEL_SIDE 2
#define REDITOR_MODEL_HOME 3
#define REDITOR_MODEL_MARKER 4
#define REDITOR_MODEL_FENCE 5
#define REDITOR_MODEL_COVER 6           // cover or stone
#define REDITOR_MODEL_RAMP_PIECE 7

// Help pages: the two pages of "Help" and the welcome text.
#define REDITOR_HELP_FIRST 0
#define REDITOR_HELP_SECOND 1
#define REDITOR_HELP_WELCOME 2

// What the editor asks of the game beyond the grid and the parts the play screen reaches.
class cREditorHost
{
public:
    virtual ~cREditorHost() = default;

    virtual void SetEditorActive(bool active) = 0;
    // The game's and the screen's test-play bytes, which the level end and the exit dialog read.
    virtual void SetTestPlay(bool on) = 0;
    virtual void StopTitleScene() = 0;
    virtual void FadeMusicOut() = 0;
    virtual void FadeMusicIn() = 0;
};

// What the editor read of the input this tick; the painting works from it alone.
struct cREditorInput
{
    bool m_Ctrl;
    bool m_Shift;
    bool m_Alt;
    bool m_Pressed;          // the left button went down this tick
    bool m_RightPressed;
    bool m_Held;             // the left button is down
    bool m_OverWidget;       // the pointer is over a border
    bool m_ClickPending;     // a delayed border click waits
    int32_t m_Key;           // this tick's key code
    float m_Wheel;           // this tick's wheel step: above 0 forwards
};

class cREditor;

// The brush shown in the top right corner of the view: its models follow the camera.
class cRBrushPreview : public cRBodMatrix
{
public:
    // The models placed in front of the screen camera; hidden while painting is disabled.
    void Process() override;
    void LinkNodes();
    void UnlinkNodes();

    int32_t m_Variant;                 // the tile a corner or ramp brush paints on another family
    cRBodMatrix m_Models[REDITOR_PREVIEW_MODELS];
    int32_t m_PickCounter;             // 0 to 3: which item the next right click picks
    cRSquare* m_LastPicked;
    uint8_t m_PaintingEnabled;         // clicks on the level paint
    cREditor* m_Editor;
};

// One row of the brush buttons' tables.
struct cREditorBrushButton
{
    int32_t m_Brush;
    int32_t m_Variant;
    const char* m_ToolTip;
    int32_t m_Sprite;
};

class cREditor : public cRBodMatrix
{
public:
    // No brush chosen and no palette state.
    void ClearBrush()
    {
        m_Brush = 0;
        m_RememberedBrush = 0;
        m_PaletteShown = 0;
    }
    // Keeps the palette picture start-up read and takes the five button colours of the
    // player's palette from it: palette n is stored row 4 × n, its colours the pixels of
    // columns 0, 8, 16, 24 and 32. A palette number outside 0 to 4 reads palette 0; a pixel
    // outside the picture (or no picture) leaves its colour white.
    void LoadGuiPalette(const cRTga* palette);

    // The screen (states 4 and 3) and its teardown before every state change out of it.
    void Start();
    // The set the editor asked to be taken back to, once; false when none waits.
    bool TakeReturn(char* stem, int size);
    // This tick's input read, then Step.
    void Process();
    // One tick on the input in m_Input.
    void Step();
    void Stop();
    // Labels, models and the undo stack brought in line with the grid after an edit.
    void RefreshLabels(int code);
    // Sound n, or sound 0 when the player turned the editor's sounds off.
    void PlaySound(int effect);

    // The run of digits of text, overwritten from its end with the digits of n.
    static void SetNumberInText(char* text, int n);
    // Whether tile b looks like tile a (floors with their halves, walls with their corners).
    static bool IsSameTileFamily(int a, int b);

    // --- brushes ---
    void NextBrush();
    void PreviousBrush();
    void ShowBrush();
    // One square painted with the current brush, from this tick's input.
    void PaintCell(cRSquare& square);
    // The brush made from one item of the square; repeated right clicks cycle its items.
    void PickFromSquare(cRSquare& square);
    // Walls round everything that is neither empty nor a wall.
    void AutoWalls();
    // A brush button clicked: its row's brush, the Family button cycling its sizes.
    void ChooseButtonBrush(const cREditorBrushButton& row);
    // This tick's key as a brush shortcut.
    void KeyBrush(int key);
    static const char* BrushCaption(int brush);

    // The script editor panel on one of the level's script slots (0 to 31).
    void OpenScriptEditor(int slot);
    // The panel closed without writing, and the editor's painting back.
    void CloseScriptEditor();

    // --- area tools and level size (REditorArea.cpp) ---
    // Width and depth, the four shifts and their flips, raise and lower (and the wheel).
    void ProcessAreaTools();
    // One edge grown (left click) or shrunk (right click), the contents kept centred.
    void ResizeLevel(bool depth, bool grow);
    void Fill();
    // The target box of a copy (CTRL) or turn (ALT) and its click; true when the click
    // took the tick's painting.
    bool CopyOrTurnArea();

    // --- level settings, messages and scripts (REditorSettings.cpp) ---
    // The labels that follow the level every tick: shop item, petals, rainbow, level type.
    void FollowSettingLabels();
    // The labels the refresh sets: mode (with the board tip's arrows) and message.
    void RefreshSettingLabels();
    // The level name's entry, petals, rainbow, shop item, level type, mode, the messages and
    // the solution tick.
    void ProcessLevelSettings();
    void ProcessWorldAndDifficulty();
    void ProcessScriptButtons();
    void ProcessPatternButtons();
    void CycleLevelType();
    void CycleMode();
    void StepShopItem(int step);
    void StepWorld(int step);
    void StepDifficulty(int step);
    // With CTRL, the stored solution removed; false when there was none to remove.
    bool RemoveSolution();
    // Every script slot emptied and every marker of the level removed.
    void ClearScripts();
    // Script slot k is in use: a square carries its marker or its text is not empty.
    bool ScriptInUse(int k);
    void StartMessageEdit();
    void ProcessMessageEdit();
    // Editing ends: with keep the entry's text becomes the message, else the backup returns.
    void EndMessageEdit(bool keep);
    void ShowMessagePreviews(int skipped);
    void KillMessagePreviews();
    // "Camera": the view is placed over the play HUD until ENTER or ESCAPE (REditorView.cpp).
    void StartCameraPlacement();
    // The HUD of the play screen, for placing against the play layout.
    void BuildPlayHud();
    void ReleasePlayHud();

    uint8_t m_Mode;           // 1 while a level thumbnail is captured
    uint8_t m_Picture;        // the capture's pass
    uint8_t m_Active;
    int32_t m_TestMode;
    int32_t m_ModeWord;
    int32_t m_Brush;          // REDITOR_BRUSH_NONE or 0 to 73
    int32_t m_RememberedBrush;
    uint8_t m_PaletteShown;
    uint8_t m_Capture;        // the ground pictures of a save are being captured
    const cRTga* m_Palette;   // "Sprites/EditorPalette.tga", held for the whole run

    // What the game's ground capture reads and sets.
    uint8_t m_CellModelLook;         // the second picture is taken: the models' other look
    uint8_t m_RememberedMotionBlur;  // the player's motion blur, put back after the capture
    uint8_t m_OwnMotionBlur;         // the editor holds motion blur itself: the capture leaves it
    int32_t m_StateWord;

    int32_t m_ReturnState;    // the state "Exit" sets
    cRBrushPreview m_Preview;
    uint8_t m_DragArmed;      // a held left button paints every square it passes
    uint8_t m_SavePending;    // between the two phases of a save
    uint8_t m_ShowTip;        // the first tick shows the tips panel
    // Set by the editor to be taken back to a set from the main menu.
    uint8_t m_ReturnPending;
    char m_ReturnSet[REDITOR_SET_NAME];
    int32_t m_HelpPage;       // REDITOR_HELP_...
    int32_t m_MessageIndex;   // 0 to 6
    cRColour m_ButtonColours[5];
    char m_MessageBackup[REDITOR_MESSAGE_BACKUP];
    cREditorInput m_Input;
    int32_t m_Refresh;        // this tick's refresh code
    int32_t m_Saves;          // saves written since start-up
    int32_t m_ScriptSlot;     // the script slot last asked for

    // The panel.
    cRBorder* m_Exit;
    cRBorder* m_LevelNumber;
    cRBorder* m_Load;
    cRBorder* m_Save;
    cRBorder* m_LevelName;
    cRBorder* m_Help;
    cRBorder* m_Width;
    cRBorder* m_Depth;
    cRBorder* m_LevelType;
    cRBorder* m_World;
    cRBorder* m_Difficulty;
    cRBorder* m_Fill;
    cRBorder* m_Test;
    cRBorder* m_MessageTemplate;
    cRBorder* m_Camera;
    cRBorder* m_Undo;
    cRBorder* m_Message;
    cRBorder* m_ModeButton;
    cRBorder* m_Petals;
    cRBorder* m_Rainbow;
    cRBorder* m_BrushName;
    cRBorder* m_ShopItem;
    cRBorder* m_Arrows[4];    // left, right, up, down
    cRBorder* m_Raise;
    cRBorder* m_Lower;
    cRBorder* m_Solution;
    cRBorder* m_BrushButton;
    cRBorder* m_Thumbnail;
    cRBorder* m_BrushButtons[REDITOR_BRUSH_BUTTONS];
    cRBorder* m_PaletteSwitch;
    cRBorder* m_ScriptButtons[REDITOR_SCRIPT_BUTTONS];
    cRBorder* m_PatternButtons[REDITOR_PATTERN_BUTTONS];
    cRBorder* m_MessagePreviews[REDITOR_MESSAGE_PREVIEWS];
    cRBorder* m_HelpPanel;
    cRBorder* m_HelpPrevious;
    cRBorder* m_HelpOk;
    cRBorder* m_HelpNext;
    cRBorder* m_TipText;
    cRBorder* m_TipsToggle;
    cRBorder* m_PreviousTip;
    cRBorder* m_NextTip;
    cRBorder* m_TipOk;

    cRLevel* m_Level;         // the live grid
    cREditorHost* m_Host;     // never null once the game is built

    // The script editor and the scripting help, open over the editor.
    cRScriptEditor m_ScriptEditor;
    // Camera placement, messages and the area tools.
    cREditorView m_View;
    uint8_t m_EditingMessage; // the message button holds a text entry
    uint8_t m_MessageFirstTick;   // the start and end messages are centred on the first tick
    cRBorder* m_MessageHelp;
    cRBorder* m_ViewHelp;     // the camera mode's key help

private:
    // Start's steps and Process's handlers.
    void FindEditorSet();
    void ReadInput();
    void LoadCurrentLevel();
    void StepLevel(bool next);
    // The grid stored into the set and the set written; false, with sound 9 and a box,
    // when either was refused.
    bool StoreAndSave();
    void BeginSave();
    void FinishSave();
    void TestLevel();
    bool NothingToSolve() const;
    bool NothingOnIt() const;
    void PaintWithMouse();
    void MarkGoldLeaders();
    void NameIntoLabel();
    void SetPainting(bool on);

    // The panel (REditorPanel.cpp).
    void CreatePanel();
    void LayoutPalette();
    void LayoutPaletteVertical();
    void LayoutPaletteHorizontal();
    void ProcessBrushButtons();
    void ProcessHelp();
    void OpenHelp();
    void ShowHelpPage();
    void OpenPanel(cRBorder* text, const char* caption);
    void ShowPanelText(cRBorder* text, const char* caption);
    // The help panel saying why a level with nothing to solve was not tested, and whether
    // it was saved.
    void ShowNothingToSolve(bool saved);
    void CloseHelp();
    void ShowTips();
    void ShowTip();
    void CloseTips();
    void StepTip(int step);
    void ShowTipsToggle();
};

// The two orders of the brush buttons, by panel orientation (vertical, horizontal).
extern const cREditorBrushButton gEditorBrushButtons[2][REDITOR_BRUSH_BUTTONS];
// The design tips, ended by an empty text.
extern const char* const gEditorTips[REDITOR_TIPS + 1];
// The help pages and the welcome text, by help page.
extern const char* const gEditorHelpPages[3];
