/*
 * Builds the editor's widgets and runs the brush palette, the help pages and the design tips.
 * CreatePanel makes the widgets, hides the panels and ends with LayoutPalette, which arranges the
 * brush buttons from one of two tables by a flag in the level. ProcessBrushButtons and ProcessHelp
 * then poll the click flags, clear them and act. While a panel is open the other widgets are
 * inactive and painting is off, so an opening must be matched by its close, which calls
 * ReactivateAll. The tip number and the tips switch live in the player record.
 */
#include "editor/REditor.h"

#include "core/RBorderManager.h"
#include "level/level.h"
#include "play/RPlayWorld.h"
#include "shell/RInput.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <algorithm>
#include <cstdio>

#define REDITOR_STYLE 3
#define REDITOR_STYLE_TEMPLATE 5
#define REDITOR_STYLE_PANEL 7
#define REDITOR_PICTURE_BLEND 17
#define REDITOR_PANEL_SCALE 0.4f
#define REDITOR_ARROW_SCALE 0.25f
#define REDITOR_BUTTON_SCALE 0.33f
#define REDITOR_SCRIPT_SCALE 0.3102f
#define REDITOR_PATTERN_SCALE 0.198f
#define REDITOR_THUMBNAIL_SCALE 0.6f
#define REDITOR_SOUND_CLOSE 3

// Widget flags.
#define REDITOR_BUTTON (RBORDER_CLICKABLE | RBORDER_HOVER)
// Each flag set adds to the one above it: a button takes the left click, BOTH adds the right
// click, NOW adds RBORDER_INSTANT and PICTURE adds the sprite.
#define REDITOR_BOTH (REDITOR_BUTTON | RBORDER_RIGHT_CLICKABLE)
#define REDITOR_NOW (REDITOR_BOTH | RBORDER_INSTANT)
#define REDITOR_PICTURE (REDITOR_NOW | RBORDER_SPRITE)

namespace
{
    const cRColour kNameButton(0.89f, 0.89f, 0.1412f, 1.0f);
    const cRColour kNameText(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour kTipsOn(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour kTipsOff(0.6322f, 0.9075f, 0.8718f, 1.0f);

    // In widget text '>' ends a line, so '>>' leaves a blank one. The list of keys is plain text
    // and has to be kept in step with KeyBrush by hand.
    const char* const kBrushHelp =
        "lmb/rmb cycle through brushes>on level lmb paste or rotate>on level rmb copy to brush>    repeatedly rmb to "
        "cycle>    through brushes at mouse>>Keyboard Shortcuts:>SPACE Empty>W  Wall>F  Floor (toggle Corner)>S  "
        "Slide (toggle Corner)>R  Ramp>T  Fence>G  Gold (toggle Home)>V  Silver (toggle Home)>E  Green (toggle "
        "Home)>B  Blue (toggle Home)>C  Cyan (toggle Home)>Z  Bronze (toggle Home)>U  Green Fungate (toggle Home)>A  "
        "Red Fungate (toggle Home)>N  Magnate (toggle Home)>Y  Family (toggle size and Home)>D  Match>X  Cover>P  "
        "Purple>M  Mine>8  Starry";
    const char* const kLevelTypeTip =
        "lmb cycle level type>>Basic - Standard level>Bonus - Bonus level (triggers Bonus Stars)>        Bonus Levels "
        "must need 1 or 0 Actions>        to complete>Script - Level has scripts>Movie - Level is a cut-scene with "
        "scripts";
    const char* const kDifficultyTip =
        "lmb increase Difficulty Rating>rmb decrease Difficulty Rating>Rating is only used in Level Set Manager>to "
        "'Sort' Levels>'Lock' Level will not be moved>1 - Easy to 10 - Hard";
    const char* const kModeTip =
        "lmb to cycle Modes>Normal - Move & Shoot>Shoot - Move disabled>Move - Shoot disabled>Tipple - Tipple controls";
    const char* const kPetalTip =
        "lmb cycle Petal Effect for this level>P Off - No petals>P W - Petals are generated radially from walls>P WF - "
        "Petals are generated radially all tiles>P F - Petals are generated radially from non-wall tiles";
    const char* const kStarryTip =
        "lmb to toggle pattern for>Starry Glimmets>Pattern can be anywhere on this Grid>and will match with Starry "
        "Glimmets>anywhere on the Level";

    // ShowNothingToSolve picks this one when its caller reports the level as saved and
    // kNothingOnIt otherwise, so the last sentence of each must stay true to what the caller did.
    const char* const kNothingToSolve =
        "Nothing to Test.>>\t\tThis level has no Glimmets, so it would be complete before its first action.>\t\tPaint "
        "a Glimmet and its home, then Test again.>>\t\tThe level has been saved.";
    const char* const kNothingOnIt =
        "Nothing to Test.>>\t\tThis level is empty.>\t\tPaint a Glimmet and its home, then Test again.>>\t\tAn "
        "empty level is not saved.";

    // Clicked and AnyClick just read the flags. The handlers below call ClearClicks before they
    // act, so that one press is used once.
    bool Clicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
    bool AnyClick(cRBorder* border)
    {
        return border && (border->m_BorderFlags & (RBORDER_CLICKED | RBORDER_RIGHT_CLICKED));
    }
    void ClearClicks(cRBorder* border)
    {
        if (border)
            border->m_BorderFlags &= ~(RBORDER_CLICKED | RBORDER_RIGHT_CLICKED);
    }
    void Hide(cRBorder* border)
    {
        if (border)
            border->Hide();
    }
    void Show(cRBorder* border, bool active)
    {
        if (!border)
            return;
        border->Show();
        RBorderSetActive(border, active);
    }
    void PlaceAt(cRBorder* border, float x, float y)
    {
        if (!border)
            return;
        // The current and the requested position are written together, so no difference is left
        // between them. The layout code uses this as a start point for PlaceBelow and
        // PlaceRightOf.
        border->m_X = border->m_RequestX = x;
        border->m_Y = border->m_RequestY = y;
        border->Layout();
    }
    void MoveDown(cRBorder* border, float dy)
    {
        if (!border)
            return;
        // A negative dy lifts the widget. Both positions shift by the same amount.
        border->m_RequestY += dy;
        border->m_Y += dy;
        border->Layout();
    }
    void MoveRight(cRBorder* border, float dx)
    {
        if (!border)
            return;
        border->m_RequestX += dx;
        border->m_X += dx;
        border->Layout();
    }
    // A panel button drawn at the scale of the panel's own text: its caption, frame and
    // spacing shrink together, so the box fits the smaller caption.
    void ScalePanelButton(cRBorder* border)
    {
        border->m_Size *= REDITOR_PANEL_SCALE;
        border->m_FrameSize *= REDITOR_PANEL_SCALE;
        border->m_Margin *= REDITOR_PANEL_SCALE;
        border->m_Gap *= REDITOR_PANEL_SCALE;
        // The insets take the frame size after the scaling, so this has to follow the lines above;
        // the frame then starts at its target.
        border->m_TargetInset = border->m_FrameInset = border->m_FrameSize;
        border->Layout();
    }
    // The border moved so that its box is centred on the given x.
    void CentreOn(cRBorder* border, float x)
    {
        // Uses the laid-out width, so the caption must be final first: a box 200 wide centred on
        // 320 starts at 220. The requested y is kept.
        if (border)
            PlaceAt(border, x - border->m_Width / 2.0f, border->m_RequestY);
    }
    // A picture widget's layout fields: its frame (the frame's corner size, and the inset
    // it eases from), the gap the placing leaves after it, and its margin.
    void Space(cRBorder* border, float frame, float inset, float gap, float margin)
    {
        border->m_FrameSize = frame;
        border->m_TargetInset = border->m_FrameInset = inset;
        border->m_Gap = gap;
        border->m_Margin = margin;
    }

    // The OK under the middle of its panel.
    void PlaceUnder(cRBorder* ok, const cRBorder* panel)
    {
        // PlaceBelow settles the row, and CentreOn then keeps that y and changes the x. The
        // panel's text must already be laid out, since its width gives the middle.
        ok->PlaceBelow(panel);
        CentreOn(ok, panel->m_X + panel->m_Width / 2.0f);
    }
    // The number of tips before the empty text that ends them.
    int TipCount()
    {
        // Stops at the empty string that closes gEditorTips. With the sixteen tips there the
        // result is 16, and the valid indices are 0 to 15.
        int count = 0;
        while (gEditorTips[count][0])
            count++;
        return count;
    }
}

// --- the tables ----------------------------------------------------------------------------

#define ROW(brush, variant, sprite, tip) {brush, variant, tip, sprite}
// Two orders of the same 46 brushes: the first reads in threes for the vertical palette, the
// second in pairs for the horizontal one. A row's index is a place on the screen, not a brush:
// index 1 is Gold in the first table and Wall in the second. Brushes 27, 28 and 41 and the scripts
// have no row; ChooseButtonBrush reaches 27 and 28 through repeated presses of Family. ROW takes
// the sprite before the tip and swaps them into the order of the struct's fields.
const cREditorBrushButton gEditorBrushButtons[2][REDITOR_BRUSH_BUTTONS] = {
    {ROW(0, 0, 176, "Empty - SPACE"), ROW(8, 0, 184, "Gold - G"), ROW(9, 0, 185, "Gold - GG"),
     ROW(2, 0, 178, "Floor - F"), ROW(10, 0, 186, "Silver - V"), ROW(11, 0, 187, "Silver - VV"),
     ROW(3, 7, 179, "Floor Corner - FF"), ROW(12, 0, 188, "Green - E"), ROW(13, 0, 189, "Green Home - EE"),
     ROW(4, 0, 180, "Slide - S"), ROW(14, 0, 190, "Blue - B"), ROW(15, 0, 191, "Blue Home - BB"),
     ROW(5, 11, 181, "Slide Corner - SS"), ROW(16, 0, 192, "Cyan - C"), ROW(17, 0, 193, "Cyan Home - CC"),
     ROW(1, 0, 177, "Wall - W> CTRL+lmb to auto-generate walls"), ROW(18, 0, 194, "Bronze - Z"),
     ROW(19, 0, 195, "Bronze Home - ZZ"), ROW(6, 12, 182, "Ramp - R"), ROW(20, 0, 196, "Green Fungate - U"),
     ROW(21, 0, 197, "Green Fungate Home - UU"), ROW(7, 0, 183, "Fence - T"), ROW(22, 0, 198, "Red Fungate - A"),
     ROW(23, 0, 199, "Red Fungate Home - AA"), ROW(31, 0, 205, "Cover - X"), ROW(24, 0, 200, "Magnate - N"),
     ROW(25, 0, 201, "Magnate Home - NN"), ROW(30, 0, 204, "Match - D"), ROW(26, 0, 202, "Family - Y"),
     ROW(29, 0, 203, "Family Home - YYYY"), ROW(32, 0, 206, "Purple - P"), ROW(36, 0, 209, "Ghost - H"),
     ROW(37, 0, 210, "Ghost Home- HH"), ROW(33, 0, 207, "Mine - M"), ROW(39, 0, 211, "Flob - O"),
     ROW(40, 0, 212, "Flob Home - OO"), ROW(34, 0, 208, "Stary - 8"), ROW(35, 0, 214, "Stone - I"),
     ROW(38, 0, 213, "Energy - J"), ROW(48, 0, 222, "Flopsy - 1"), ROW(42, 0, 216, "Verezu - L"),
     ROW(43, 0, 217, "Verezu Home - LL"), ROW(44, 0, 218, "Oldie - Q"), ROW(45, 0, 219, "Oldie Home - QQ"),
     ROW(46, 0, 220, "Oldette - K"), ROW(47, 0, 221, "Oldette Home - KK")},
    {ROW(0, 0, 176, "Empty - SPACE"), ROW(1, 0, 177, "Wall - W> CTRL+lmb to auto-generate walls"),
     ROW(2, 0, 178, "Floor - F"), ROW(4, 0, 180, "Slide - S"), ROW(3, 7, 179, "Floor Corner - FF"),
     ROW(5, 11, 181, "Slide Corner - SS"), ROW(6, 12, 182, "Ramp - R"), ROW(7, 0, 183, "Fence - T"),
     ROW(8, 0, 184, "Gold - G"), ROW(9, 0, 185, "Gold - GG"), ROW(10, 0, 186, "Silver - V"),
     ROW(11, 0, 187, "Silver - VV"), ROW(12, 0, 188, "Green - E"), ROW(13, 0, 189, "Green Home - EE"),
     ROW(14, 0, 190, "Blue - B"), ROW(15, 0, 191, "Blue Home - BB"), ROW(16, 0, 192, "Cyan - C"),
     ROW(17, 0, 193, "Cyan Home - CC"), ROW(18, 0, 194, "Bronze - Z"), ROW(19, 0, 195, "Bronze Home - ZZ"),
     ROW(20, 0, 196, "Green Fungate - U"), ROW(21, 0, 197, "Green Fungate Home - UU"),
     ROW(22, 0, 198, "Red Fungate - A"), ROW(23, 0, 199, "Red Fungate Home - AA"), ROW(24, 0, 200, "Magnate - N"),
     ROW(25, 0, 201, "Magnate Home - NN"), ROW(36, 0, 209, "Ghost - H"), ROW(37, 0, 210, "Ghost Home- HH"),
     ROW(39, 0, 211, "Flob - O"), ROW(40, 0, 212, "Flob Home- OO"), ROW(42, 0, 216, "Verezu - L"),
     ROW(43, 0, 217, "Verezu Home - LL"), ROW(44, 0, 218, "Oldie - Q"), ROW(45, 0, 219, "Oldie Home - QQ"),
     ROW(46, 0, 220, "Oldette - K"), ROW(47, 0, 221, "Oldette Home - KK"), ROW(30, 0, 204, "Match - D"),
     ROW(33, 0, 207, "Mine - M"), ROW(26, 0, 202, "Family - Y"), ROW(29, 0, 203, "Family Home - YYYY"),
     ROW(32, 0, 206, "Purple - P"), ROW(34, 0, 208, "Stary - 8"), ROW(31, 0, 205, "Cover - X"),
     ROW(35, 0, 214, "Stone - I"), ROW(38, 0, 213, "Energy - J"), ROW(48, 0, 222, "Flopsy - 1")}};
#undef ROW

// Indexed by the REDITOR_HELP_ page constants: two help pages that Next and Previous swap, then
// the welcome, shown while the player's m_Editor16886 is still 0.
const char* const gEditorHelpPages[3] = {
    "Help.>>\t\tlmb - Left Mouse Button Click.>rmb - Right Mouse Button Click.>\t\tTooltips are available on all "
    "buttons by holding the mouse>\t\tpointer stationary over the button for 2 seconds or Clicking>\t\tthe Middle "
    "Mouse button>>\t\tIn the top right corner is the current brush.>\t\tYou can paste this on to the level with the "
    "lmb.>\t\tKeep pasting to rotate corners, ramps and fences.>\t\tUse the rmb to select a brush from the level.>>"
    "\t\tTo select an area, hold down SHIFT and drag a rectangle.>\t\tTo move an area, lmb the arrow buttons.>\t\tTo "
    "flip an area, rmb the arrow buttons.>\t\tTo raise an area, lmb the raise or lower buttons, or use the mouse "
    "wheel.>\t\tTo copy an area, hold down CTRL, position copy, and lmb to copy.>\t\tTo rotate an area, hold down "
    "ALT, position rotation, and lmb to copy and rotate.>>\t\t*** Important ***>\t\tChanges are only saved when you "
    "TEST or SAVE the level. If you navigate>\t\taway from this level your changes will be lost.>>\t\tClick the "
    "thumbnail picture in the bottom left corner to edit the>\t\tLevel Set and possibly publish your levels.",
    "Help.>>\t\tTo Paste the brush to the level and retain other items on the grid>\t\thold down CTRL as you paste>"
    "\t\tTo select different items from the same location on the grid,>\t\trepeatedly press rmb.>>\t\tTo set one Gold "
    "Glimmet as the one the player has control over when>\t\tthe level starts. Hold down CTRL as you paste the Gold "
    "Glimmet.",
    "Welcome.>>\t\tWith the Editor you can build, test and even publish your own levels.>>\t\tClick the 'Help' button "
    "(top left) for more information on how to use the Editor.>>\t\tHelp is available on every button by clicking "
    "the middle mouse button."};

// The player record stores an index into this table, so a new order changes which tip a player
// sees next. The last entry must stay empty, because TipCount has no other end mark.
const char* const gEditorTips[REDITOR_TIPS + 1] = {
    "Tip #1>Starting Out.>Begin with a small level and one idea.>Build the solution first, then the walls round it.",
    "Tip #2>Theme.>Give every level one theme: a Glimmet kind,>a tile or a trick the player learns there.",
    "Tip #3>Avoid Repetition.>A move the player has made ten times already>is work, not a puzzle. Make each step count.",
    "Tip #4>Camera.>Place the camera so that every square that matters>can be seen and clicked from the start.",
    "Tip #5>Succinctness.>Take away every square, wall and Glimmet>the solution does not need.",
    "Tip #6>Self Building Levels.>Let the Glimmets build the way as they move:>pushes and slides can open a new path.",
    "Tip #7>Minimalism.>Fewer pieces make a clearer puzzle.>The player should see the goal at a glance.",
    "Tip #8>Style.>Choose a world and a shape that suit the idea;>a tidy level is a pleasure to solve.",
    "Tip #9>Bonus.>A bonus level must be solved in one action or none.>Keep it short and surprising.",
    "Tip #10>Avoid Cooks.>Play your level looking for a shorter way.>A solution you did not plan spoils the puzzle.",
    "Tip #11>Start all Over Again.>When a level will not come right, save it>and begin a fresh one from the idea.",
    "Tip #12>Level Name.>A good name hints at the idea>without giving the solution away.",
    "Tip #13>Creativity.>Combine two Glimmet kinds that have never met>and see what puzzles they make together.",
    "Tip #14>Graphics.>Save the level to make its thumbnail picture,>so the level choice shows what it looks like.",
    "Tip #15>Solution.>Test the level and solve it: your solution>becomes the optimum the players are graded against.",
    "Tip #16>Break the Rules.>Once you know these tips, ignore them>when a level is better for it.",
    ""};

// --- building ------------------------------------------------------------------------------

void cREditor::CreatePanel()
{
    // Positions are built by chaining: a widget is made at a rough x and y, then PlaceBelow picks
    // its row and PlaceRightOf its place along the row, relative to widgets that already exist.
    // The order of the blocks therefore matters, and a button added in the middle of a row means
    // relinking the one after it.
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    cRLevel& level = *m_Level;
    // Passes the member's address as the owner and also stores the new border in it, so the member
    // can be used as soon as the call returns. A null tip leaves the widget without a tooltip.
    auto text = [&borders](cRBorder** owner, uint32_t flags, const char* caption, int style, float x, float y,
                           const char* tip) {
        *owner = borders.NewBorder(owner);
        cRBorder* border = *owner;
        border->InitText(flags, 0, caption, style, x, y, RBORDER_ALIGN_NONE, 0.0f);
        if (tip)
            border->SetToolTip(tip, REDITOR_TOOLTIP, nullptr);
        return border;
    };
    // Copies the colour into the frame, so m_ButtonColours must be filled before the panel is
    // built, and a later change of palette has to visit the widgets again.
    auto colour = [this](cRBorder* border, int slot) { border->m_FrameColour = m_ButtonColours[slot]; };
    auto picture = [&borders](cRBorder** owner, uint32_t flags, int slot, float x, float y, float scale,
                              const char* tip, uint32_t tipOptions) {
        *owner = borders.NewBorder(owner);
        cRBorder* border = *owner;
        border->InitSprite(flags, 0, slot, x, y, 0.0f, REDITOR_PICTURE_BLEND);
        // A scale of 0 keeps the sprite's own size, as the brush button asks for.
        if (scale > 0.0f)
            border->ScaleSize(scale);
        if (tip)
            border->SetToolTip(tip, tipOptions, nullptr);
        return border;
    };

    colour(text(&m_Exit, REDITOR_BUTTON, "Exit", REDITOR_STYLE, 20, 10, "Main Menu>no save>changes will be lost"), 1);
    text(&m_LevelNumber, REDITOR_NOW, "L 24", REDITOR_STYLE, 20, 10,
         "change level>lmb next level>rmb previous level>no save>changes will be lost");
    m_LevelNumber->SetText("L 23");
    m_LevelNumber->PlaceRightOf(m_Exit);
    colour(m_LevelNumber, 1);
    // Load starts with its click flag already set, so the code that polls it finds a press before
    // the user has touched anything.
    text(&m_Load, REDITOR_BUTTON | RBORDER_CLICKED, "Load", REDITOR_STYLE, 20, 10, "lmb reload level");
    m_Load->PlaceRightOf(m_LevelNumber);
    colour(m_Load, 2);
    text(&m_Save, REDITOR_BUTTON, "Save", REDITOR_STYLE, 20, 10, "lmb save level and generate thumbnail picture");
    m_Save->PlaceRightOf(m_Load);
    colour(m_Save, 2);
    text(&m_LevelName, REDITOR_BUTTON, level.m_Name, REDITOR_STYLE, 20, 10, "lmb to edit level name");
    m_LevelName->m_BorderFlags2 |= RBORDER2_HOLLOW;
    m_LevelName->PlaceRightOf(m_Save);
    m_LevelName->m_FrameColour = kNameButton;
    m_LevelName->m_TextColour = kNameText;

    colour(text(&m_Help, REDITOR_BUTTON, "Help", REDITOR_STYLE, 20, 10, "lmb for basic help"), 2);
    m_Help->PlaceBelow(m_Exit);
    text(&m_Width, REDITOR_NOW, "W 24", REDITOR_STYLE, 20, 10, "lmb increase level width>rmb decrease level width");
    // The second row hangs below Exit rather than below its left neighbour: PlaceBelow fixes the
    // row and PlaceRightOf then moves along it. The third row does the same with Help.
    m_Width->PlaceBelow(m_Exit);
    m_Width->PlaceRightOf(m_Help);
    colour(m_Width, 1);
    text(&m_Depth, REDITOR_NOW, "D 24", REDITOR_STYLE, 20, 10, "lmb increase level depth>rmb decrease level depth");
    m_Depth->PlaceBelow(m_Exit);
    m_Depth->PlaceRightOf(m_Width);
    colour(m_Depth, 1);
    text(&m_LevelType, REDITOR_BUTTON, "Bonus", REDITOR_STYLE, 20, 10, kLevelTypeTip);
    m_LevelType->SetText("Movie");
    m_LevelType->PlaceBelow(m_Exit);
    m_LevelType->PlaceRightOf(m_Depth);
    colour(m_LevelType, 0);
    text(&m_World, REDITOR_NOW, "World 10", REDITOR_STYLE, 20, 10, "lmb cycle through texture sets>rmb cycle backwards");
    m_World->PlaceBelow(m_Exit);
    m_World->PlaceRightOf(m_LevelType);
    colour(m_World, 1);
    text(&m_Difficulty, REDITOR_NOW, "Diff 0", REDITOR_STYLE, 600, 100, kDifficultyTip);
    m_Difficulty->SetText("Diff Lock");
    m_Difficulty->PlaceBelow(m_Exit);
    m_Difficulty->PlaceRightOf(m_World);
    colour(m_Difficulty, 1);
    text(&m_Fill, REDITOR_BUTTON, "Fill", REDITOR_STYLE, 600, 100,
         "lmb fill selected area with current brush>hold down shift and drag to select an area");
    m_Fill->PlaceBelow(m_Exit);
    m_Fill->PlaceRightOf(m_Difficulty);
    colour(m_Fill, 1);

    colour(text(&m_Test, REDITOR_BOTH, "Test", REDITOR_STYLE, 20, 10, "lmb quick save and play test level"), 2);
    m_Test->PlaceBelow(m_Help);
    text(&m_MessageTemplate, REDITOR_BOTH, "M 0", REDITOR_STYLE_TEMPLATE, 20, 20, nullptr);
    m_MessageTemplate->Hide();
    text(&m_Camera, REDITOR_BUTTON, "Camera", REDITOR_STYLE, 20, 10, "lmb set camera position");
    m_Camera->PlaceBelow(m_Help);
    m_Camera->PlaceRightOf(m_Test);
    colour(m_Camera, 1);
    text(&m_Undo, REDITOR_BUTTON | RBORDER_INSTANT | RBORDER_INACTIVE, "Undo", REDITOR_STYLE, 20, 10, "Undo");
    m_Undo->PlaceBelow(m_Help);
    m_Undo->PlaceRightOf(m_Camera);
    colour(m_Undo, 1);
    // Its tooltip's text follows the message it shows.
    text(&m_Message, REDITOR_NOW, "M Start", REDITOR_STYLE, 20, 10, "");
    m_Message->PlaceBelow(m_Help);
    m_Message->PlaceRightOf(m_Undo);
    // Copied from Exit rather than taken from a colour slot, so Exit must have its colours by now.
    m_Message->m_FrameColour = m_Exit->m_FrameColour;
    m_Message->m_TextColour = m_Exit->m_TextColour;
    text(&m_ModeButton, REDITOR_BUTTON, "Normal", REDITOR_STYLE, 20, 10, kModeTip);
    m_ModeButton->PlaceBelow(m_Help);
    m_ModeButton->PlaceRightOf(m_Message);
    colour(m_ModeButton, 0);
    text(&m_Petals, REDITOR_BUTTON, "P Off", REDITOR_STYLE, 20, 10, kPetalTip);
    m_Petals->PlaceBelow(m_Help);
    m_Petals->PlaceRightOf(m_ModeButton);
    colour(m_Petals, 0);
    text(&m_Rainbow, REDITOR_BUTTON, "R Off", REDITOR_STYLE, 20, 10, "lmb toggle Rainbow");
    m_Rainbow->PlaceBelow(m_Help);
    m_Rainbow->PlaceRightOf(m_Petals);
    colour(m_Rainbow, 0);

    // Slots, keys and tips are parallel arrays in the order left, right, up, down, and m_Arrows
    // keeps that order.
    static const int kArrowSlots[4] = {156, 157, 154, 155};
    static const int kArrowKeys[4] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN};
    static const char* const kArrowTips[4] = {
        "lmb shift level left>rmb flip level horizontally>>Hold down SHIFT and drag an area, then>lmb shift Area "
        "left>rmb flip Area horizontally",
        "lmb shift level right>rmb flip level horizontally>>Hold down SHIFT and drag an area, then>lmb shift Area "
        "right>rmb flip Area horizontally",
        "lmb shift level up>rmb flip level vertically>>Hold down SHIFT and drag an area, then>lmb shift Area up>rmb "
        "flip Area vertically",
        "lmb shift level down>rmb flip level vertically>>Hold down SHIFT and drag an area, then>lmb shift Area "
        "down>rmb flip Area vertically"};
    for (int i = 0; i < 4; i++)
    {
        cRBorder* arrow = picture(&m_Arrows[i], REDITOR_PICTURE | RBORDER_FREE_POSITION, kArrowSlots[i], 484,
                                  i == 1 ? 2 : 8, REDITOR_ARROW_SCALE, kArrowTips[i], REDITOR_TOOLTIP);
        arrow->SetShortcut(kArrowKeys[i]);
        Space(arrow, 4.0f, 4.0f, 8.0f, 12.0f);
    }
    // The arrows form a block of two by two: left and right on top, up and down beneath. Raise and
    // lower add a third row, hung on the up arrow.
    m_Arrows[1]->PlaceRightOf(m_Arrows[0]);
    m_Arrows[2]->PlaceBelow(m_Arrows[0]);
    m_Arrows[3]->PlaceBelow(m_Arrows[0]);
    m_Arrows[3]->PlaceRightOf(m_Arrows[2]);
    picture(&m_Raise, REDITOR_PICTURE | RBORDER_FREE_POSITION, 158, 484, 8, REDITOR_ARROW_SCALE,
            "lmb raise selected area>hold down shift and drag to select an area>mouse wheel forwards raises "
            "selected area>  or mouse position",
            REDITOR_TOOLTIP);
    Space(m_Raise, 4.0f, 4.0f, 8.0f, 12.0f);
    m_Raise->PlaceBelow(m_Arrows[2]);
    m_Raise->SetShortcut(RKEY_PAGE_UP);
    picture(&m_Lower, REDITOR_PICTURE | RBORDER_FREE_POSITION, 159, 484, 8, REDITOR_ARROW_SCALE,
            "lmb lower selected area>hold down shift and drag to select an area>mouse wheel backwards lowers "
            "selected area>  or mouse position",
            REDITOR_TOOLTIP);
    Space(m_Lower, 4.0f, 4.0f, 8.0f, 12.0f);
    m_Lower->PlaceBelow(m_Arrows[2]);
    m_Lower->PlaceRightOf(m_Raise);
    m_Lower->SetShortcut(RKEY_PAGE_DOWN);
    picture(&m_Solution, REDITOR_BUTTON | RBORDER_SPRITE | RBORDER_FREE_POSITION, 160, 552, 2, REDITOR_ARROW_SCALE,
            "Tick shows level has a solution>Cross shows level has no solution>Use CTRL+lmb to remove solution",
            REDITOR_TOOLTIP);
    Space(m_Solution, 4.0f, 4.0f, 8.0f, 12.0f);
    m_Solution->PlaceLeftOf(m_Arrows[0]);
    MoveRight(m_Solution, -59.0f);
    for (cRBorder* border : {m_Arrows[0], m_Arrows[1], m_Arrows[2], m_Arrows[3], m_Raise, m_Lower, m_Solution})
        colour(border, 1);
    // Has to follow the loop, which gives m_Solution slot 1 along with the arrows; this replaces
    // it with slot 3.
    colour(m_Solution, 3);

    picture(&m_BrushButton, REDITOR_NOW | RBORDER_SPRITE, 153, 552, 2, 0.0f, kBrushHelp, RTOOLTIP_BELOW_LEFT);
    m_BrushButton->m_BorderFlags2 |= RBORDER2_HOLLOW;
    colour(m_BrushButton, 4);
    picture(&m_Thumbnail, REDITOR_BUTTON | RBORDER_SPRITE, 37, 20, 422, REDITOR_THUMBNAIL_SCALE,
            "Thumbnail picture of level>lmb to enter level manager>use SAVE button to generate thumbnails",
            RTOOLTIP_ABOVE_LEFT);
    colour(m_Thumbnail, 1);

    // These rows give just a first picture and tip. LayoutPalette at the end writes both again and
    // sets the real positions, so 690, 80 is not where the buttons end up.
    const cREditorBrushButton* rows = gEditorBrushButtons[(level.m_LevelFlags & REDITOR_PANEL_HORIZONTAL) ? 1 : 0];
    for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
    {
        cRBorder* button = picture(&m_BrushButtons[i], REDITOR_PICTURE | RBORDER_NO_FRAME, rows[i].m_Sprite, 690, 80,
                                   REDITOR_BUTTON_SCALE, rows[i].m_ToolTip, RTOOLTIP_ABOVE);
        // REDITOR_PICTURE includes RBORDER_INSTANT; the brush and script buttons use its other
        // flags but drop this one.
        button->m_BorderFlags &= ~RBORDER_INSTANT;
        Space(button, 5.0f, 3.3f, 5.3f, 2.0f);
    }
    picture(&m_PaletteSwitch, REDITOR_BUTTON | RBORDER_SPRITE | RBORDER_NO_FRAME, 176, 730, 80, REDITOR_BUTTON_SCALE,
            "Change the pallete position", RTOOLTIP_ABOVE);
    Space(m_PaletteSwitch, 5.0f, 3.3f, 5.3f, 2.0f);

    // Button 0 stands for the scripts as a whole and gets its own tip. Button k from 1 on belongs
    // to script k and shows sprite 223 + k, so script 5 uses 228.
    for (int k = 0; k < REDITOR_SCRIPT_BUTTONS; k++)
    {
        char tip[128];
        if (k == 0)
            Rstrlcpy(tip, sizeof(tip), "Script>lmb or rmb edit script>CTRL + lmb to delete ALL scripts");
        else
            snprintf(tip, sizeof(tip), "Script %i>lmb set brush to script %i marker>rmb edit script", k, k);
        cRBorder* button = picture(&m_ScriptButtons[k], REDITOR_PICTURE | RBORDER_FREE_POSITION | RBORDER_NO_FRAME,
                                   223 + k, 8, 100, REDITOR_SCRIPT_SCALE, tip, RTOOLTIP_ABOVE);
        button->m_BorderFlags &= ~RBORDER_INSTANT;
        Space(button, 5.0f, 3.3f, 5.3f, 1.5f);
        if (k > 0)
            button->PlaceRightOf(m_ScriptButtons[k - 1]);
    }
    for (int i = 0; i < REDITOR_PATTERN_BUTTONS; i++)
    {
        cRBorder* button = picture(&m_PatternButtons[i], REDITOR_BUTTON | RBORDER_SPRITE | RBORDER_INSTANT | RBORDER_NO_FRAME,
                                   176, 10, 330, REDITOR_PATTERN_SCALE, kStarryTip, RTOOLTIP_ABOVE);
        Space(button, 5.0f, 3.3f, 6.3f, 0.0f);
        // A grid with six buttons to a row: 7 goes right of 6, 6 goes below 0, and 0 keeps the
        // start point 10, 330.
        if (i % 6)
            button->PlaceRightOf(m_PatternButtons[i - 1]);
        else if (i > 0)
            button->PlaceBelow(m_PatternButtons[i - 6]);
    }

    text(&m_BrushName, RBORDER_LIT | RBORDER_NO_FRAME, BrushCaption(m_Brush), REDITOR_STYLE, 552, 2, nullptr);
    m_BrushName->m_WrapWidth = REDITOR_BRUSH_NAME_WRAP;
    m_BrushName->PlaceBelow(m_BrushButton);
    MoveDown(m_BrushName, -53.0f);
    // The caption's two lines ("Floor>'F'") stand inside the brush's box: its frame runs
    // round the box and would cut through a line that reached past it.
    if (m_BrushButton)
    {
        // The limits make each move one-way: right if the caption begins left of the box, up if it
        // ends below it. A caption ending at 110 in a box ending at 100 moves by -10; one ending
        // at 95 would give 5 and stays.
        MoveRight(m_BrushName, std::max(0.0f, m_BrushButton->m_ScreenX - m_BrushName->m_ScreenX));
        MoveDown(m_BrushName, std::min(0.0f, m_BrushButton->m_ScreenY + m_BrushButton->m_Height -
                                                  (m_BrushName->m_ScreenY + m_BrushName->m_Height)));
    }
    text(&m_ShopItem, REDITOR_BOTH, "Scenery - River", REDITOR_STYLE, 8, 100, "lmb cycle Shop Item>rmb cycble backwards");
    m_ShopItem->SetText("Scenery - Shrubs & Plants");
    m_ShopItem->PlaceBelow(m_ScriptButtons[0]);
    MoveDown(m_ShopItem, -6.0f);
    colour(m_ShopItem, 0);
    m_ShopItem->Hide();

    text(&m_HelpPanel, RBORDER_LIT, gEditorHelpPages[REDITOR_HELP_FIRST], REDITOR_STYLE, 0, 100, nullptr);
    m_HelpPanel->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    m_HelpPanel->m_FrameColour = cRColour(0.2f, 0.2f, 0.2f, 1.0f);
    text(&m_HelpOk, REDITOR_BUTTON, "OK", REDITOR_STYLE_PANEL, 0, 20, nullptr);
    // Scaled before it is placed, because the placing of this button and of its neighbours depends
    // on its size.
    ScalePanelButton(m_HelpOk);
    m_HelpOk->PlaceBelow(m_HelpPanel);
    text(&m_HelpPrevious, REDITOR_BUTTON, "Previous", REDITOR_STYLE_PANEL, 0, 20, nullptr);
    ScalePanelButton(m_HelpPrevious);
    m_HelpPrevious->PlaceLeftOf(m_HelpOk);
    text(&m_HelpNext, REDITOR_BUTTON, "Next", REDITOR_STYLE_PANEL, 0, 20, nullptr);
    ScalePanelButton(m_HelpNext);
    m_HelpNext->PlaceRightOf(m_HelpOk);

    text(&m_TipText, RBORDER_LIT, "", REDITOR_STYLE, 0, 120, nullptr);
    m_TipText->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    m_TipText->m_FrameColour = cRColour(0.445f, 0.445f, 0.0706f, 1.0f);
    text(&m_PreviousTip, REDITOR_BUTTON, "Previous Tip", REDITOR_STYLE_PANEL, 0, 220, nullptr);
    ScalePanelButton(m_PreviousTip);
    text(&m_TipsToggle, REDITOR_BUTTON, "Tips Off", REDITOR_STYLE_PANEL, 0, 220, nullptr);
    ScalePanelButton(m_TipsToggle);
    // Writes straight through m_TipsToggle, so the button must exist by now. It replaces the
    // provisional caption with the player's setting.
    ShowTipsToggle();
    text(&m_NextTip, REDITOR_BUTTON, "Next Tip", REDITOR_STYLE_PANEL, 0, 220, nullptr);
    ScalePanelButton(m_NextTip);
    text(&m_TipOk, REDITOR_BUTTON, "OK", REDITOR_STYLE_PANEL, 0, 220, nullptr);
    ScalePanelButton(m_TipOk);
    // The help and tip widgets wait hidden between uses. The opening methods show them again and
    // fill in the text, so nothing is rebuilt.
    for (cRBorder* border :
         {m_HelpPanel, m_HelpPrevious, m_HelpOk, m_HelpNext, m_TipText, m_TipsToggle, m_PreviousTip, m_NextTip, m_TipOk})
        border->Hide();

    // Comes last, because the layout starts from m_BrushButton and needs the palette buttons and
    // the switch to exist.
    LayoutPalette();
}

// --- the palette ---------------------------------------------------------------------------

void cREditor::LayoutPalette()
{
    // The choice is a flag in the level, not in the player record, so it belongs to the level
    // being edited. After the flag changes this must run again, or the pictures no longer match
    // the rows that ProcessBrushButtons reads.
    if (m_Level->m_LevelFlags & REDITOR_PANEL_HORIZONTAL)
        LayoutPaletteHorizontal();
    else
        LayoutPaletteVertical();
}

void cREditor::LayoutPaletteVertical()
{
    const cREditorBrushButton* rows = gEditorBrushButtons[0];
    for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
    {
        cRBorder* button = m_BrushButtons[i];
        if (!button)
            continue;
        // Sprite and tip are rewritten because the same button can stand for another brush in the
        // other table.
        button->m_SpriteSlot = rows[i].m_Sprite;
        Rstrlcpy(button->m_ToolTip.m_Text, sizeof(button->m_ToolTip.m_Text), rows[i].m_ToolTip);
        PlaceAt(button, 555, 80);
        if (i == 0)
        {
            button->PlaceBelow(m_BrushButton);
            MoveDown(button, 24.0f);
        }
        else if (i % 3)
        {
            // The second and third columns copy the row of the button on their left and then move
            // right of it; the first column hangs below the button three back. Button 4 stands
            // right of 3, and 3 stands below 0.
            PlaceAt(button, 555, m_BrushButtons[i - 1]->m_RequestY);
            button->PlaceRightOf(m_BrushButtons[i - 1]);
        }
        else
            button->PlaceBelow(m_BrushButtons[i - 3]);
    }
    if (m_PaletteSwitch)
    {
        m_PaletteSwitch->m_SpriteSlot = 268;
        Rstrlcpy(m_PaletteSwitch->m_ToolTip.m_Text, sizeof(m_PaletteSwitch->m_ToolTip.m_Text),
                 "Switch to Horizontal Panel");
        PlaceAt(m_PaletteSwitch, 555, 80);
        // With 46 buttons the last row holds button 45 alone, in the first column. Placing below
        // 43 gives that row, and two button steps to the right put the switch in the third column.
        m_PaletteSwitch->PlaceBelow(m_BrushButtons[43]);
        const float step = m_PaletteSwitch->m_Width + m_PaletteSwitch->m_Margin;
        MoveRight(m_PaletteSwitch, 2.0f * step);
    }
}

void cREditor::LayoutPaletteHorizontal()
{
    const cREditorBrushButton* rows = gEditorBrushButtons[1];
    for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
    {
        cRBorder* button = m_BrushButtons[i];
        if (!button)
            continue;
        button->m_SpriteSlot = rows[i].m_Sprite;
        Rstrlcpy(button->m_ToolTip.m_Text, sizeof(button->m_ToolTip.m_Text), rows[i].m_ToolTip);
        // Two rows, filled column by column: an even button goes right of the one two back, an odd
        // one below the one before it. Button 0 starts the top row at 70, 417; button 2 stands
        // right of it and button 3 below 2. The 579, 79 set here is replaced in all three
        // branches.
        PlaceAt(button, 579, 79);
        if (i == 0)
            PlaceAt(button, 70, 417);
        else if (i % 2 == 0)
        {
            PlaceAt(button, m_BrushButtons[i - 2]->m_RequestX, m_BrushButtons[i - 2]->m_RequestY);
            button->PlaceRightOf(m_BrushButtons[i - 2]);
        }
        else
        {
            PlaceAt(button, m_BrushButtons[i - 1]->m_RequestX, 79);
            button->PlaceBelow(m_BrushButtons[i - 1]);
        }
    }
    if (m_PaletteSwitch)
    {
        m_PaletteSwitch->m_SpriteSlot = 269;
        Rstrlcpy(m_PaletteSwitch->m_ToolTip.m_Text, sizeof(m_PaletteSwitch->m_ToolTip.m_Text),
                 "Switch to Vertical Panel");
        // Button 44 is the last of the top row, so the switch ends that row.
        PlaceAt(m_PaletteSwitch, m_BrushButtons[44]->m_RequestX, m_BrushButtons[44]->m_RequestY);
        m_PaletteSwitch->PlaceRightOf(m_BrushButtons[44]);
    }
}

void cREditor::ProcessBrushButtons()
{
    // The table must be chosen by the same flag as in LayoutPalette: the index says which place
    // was pressed, and the row says which brush that place shows.
    const cREditorBrushButton* rows = gEditorBrushButtons[(m_Level->m_LevelFlags & REDITOR_PANEL_HORIZONTAL) ? 1 : 0];
    for (int i = 0; i < REDITOR_BRUSH_BUTTONS; i++)
        if (AnyClick(m_BrushButtons[i]))
        {
            // Either mouse button chooses the brush. A repeated press has a meaning of its own, as
            // ChooseButtonBrush steps through the Family sizes, so the flags are cleared before
            // the call.
            ClearClicks(m_BrushButtons[i]);
            ChooseButtonBrush(rows[i]);
        }
    // Left goes forward through the brushes and right goes back. Left is tested first and
    // ClearClicks drops both flags, so two presses in one pass count as a single step forward.
    if (Clicked(m_BrushButton))
    {
        ClearClicks(m_BrushButton);
        NextBrush();
        PlaySound(6);
    }
    else if (AnyClick(m_BrushButton))
    {
        ClearClicks(m_BrushButton);
        PreviousBrush();
        PlaySound(REDITOR_SOUND_CLOSE);
    }
}

// --- help, welcome and tips ----------------------------------------------------------------

void cREditor::OpenPanel(cRBorder* text, const char* caption)
{
    // For use when no panel is open. A panel that is already up changes its text through
    // ShowPanelText or ShowTip instead.
    gPlayWorld->m_BorderManager.DeactivateAll();
    ShowPanelText(text, caption);
}

// A panel's text shown over widgets already made inactive: a second DeactivateAll would
// remember them as inactive, and closing the panel would leave every button dead.
void cREditor::ShowPanelText(cRBorder* text, const char* caption)
{
    Rstrlcpy(text->m_Text, sizeof(text->m_Text), caption);
    text->Show();
    text->Layout();
    // DeactivateAll ran before this, so the panel's text and buttons are made active again one by
    // one.
    RBorderSetActive(text, true);
    SetPainting(false);
}

// Kept apart from ShowHelpPage so that Next and Previous can redraw the page without a second
// DeactivateAll.
void cREditor::OpenHelp()
{
    gPlayWorld->m_BorderManager.DeactivateAll();
    ShowHelpPage();
}

void cREditor::ShowHelpPage()
{
    ShowPanelText(m_HelpPanel, gEditorHelpPages[m_HelpPage]);
    Show(m_HelpOk, true);
    // OK is placed first: its position follows the size of the new page, and Previous and Next are
    // then placed against it.
    PlaceUnder(m_HelpOk, m_HelpPanel);
    const bool first = m_HelpPage == REDITOR_HELP_FIRST;
    // Both buttons are shown, but the second argument lets just one of them take clicks: Next on
    // the first page, Previous on any other.
    Show(m_HelpNext, first);
    Show(m_HelpPrevious, !first);
    m_HelpPrevious->PlaceLeftOf(m_HelpOk);
    m_HelpNext->PlaceRightOf(m_HelpOk);
}

void cREditor::ShowNothingToSolve(bool saved)
{
    if (!m_HelpPanel)
        return;
    // Borrows the help panel, so OK and CloseHelp end it as usual. m_HelpPage is not changed, and
    // the next click on Help goes by its old value.
    OpenPanel(m_HelpPanel, saved ? kNothingToSolve : kNothingOnIt);
    Hide(m_HelpNext);
    Hide(m_HelpPrevious);
    Show(m_HelpOk, true);
    PlaceUnder(m_HelpOk, m_HelpPanel);
}

void cREditor::CloseHelp()
{
    for (cRBorder* border : {m_HelpPanel, m_HelpOk, m_HelpNext, m_HelpPrevious})
        Hide(border);
    // Must be set before ShowBrush, which returns at once while this is 0 and would leave the
    // preview and caption as they were.
    m_Preview.m_PaintingEnabled = 1;
    ShowBrush();
    m_Refresh = REDITOR_REFRESH_EDIT;
    SetPainting(true);
    PlaySound(REDITOR_SOUND_CLOSE);
    // Ends the state that DeactivateAll began when the panel opened; the panel's own widgets are
    // hidden by then.
    gPlayWorld->m_BorderManager.ReactivateAll();
}

void cREditor::ShowTipsToggle()
{
    // No current player counts as tips off, and so does any stored value but 1.
    const cRPlayer* player = gPlayWorld->m_PlayerManager.GetCurrentPlayer();
    const bool on = player && player->m_EditorOption16980 == 1;
    Rstrlcpy(m_TipsToggle->m_Text, sizeof(m_TipsToggle->m_Text), on ? "Tips On" : "Tips Off");
    m_TipsToggle->m_TextColour = on ? kTipsOn : kTipsOff;
    m_TipsToggle->Layout();
}

void cREditor::ShowTip()
{
    cRPlayer* player = gPlayWorld->m_PlayerManager.GetCurrentPlayer();
    if (!player)
        return;
    // A tip index from the player record that names no tip shows the first.
    if (player->m_EditorOption16984 < 0 || player->m_EditorOption16984 >= TipCount())
        player->m_EditorOption16984 = 0;
    Rstrlcpy(m_TipText->m_Text, sizeof(m_TipText->m_Text), gEditorTips[player->m_EditorOption16984]);
    // The box must be laid out before it is centred, since its width changes with the tip.
    m_TipText->Layout();
    CentreOn(m_TipText, 320.0f);
    m_TipsToggle->PlaceBelow(m_TipText);
    m_PreviousTip->PlaceBelow(m_TipText);
    m_NextTip->PlaceBelow(m_TipText);
    m_TipsToggle->PlaceRightOf(m_PreviousTip);
    m_NextTip->PlaceRightOf(m_TipsToggle);
    m_TipOk->PlaceBelow(m_TipsToggle);
    // Previous, the toggle and Next are chained from left to right, then handed to CentreRow. OK
    // is aligned after that, because it takes its middle from where the toggle ended up.
    gPlayWorld->m_BorderManager.CentreRow(m_TipsToggle);
    CentreOn(m_TipOk, m_TipsToggle->m_X + m_TipsToggle->m_Width / 2.0f);
}

void cREditor::ShowTips()
{
    // The panel opens empty and ShowTip fills it, so a step to another tip can call ShowTip alone
    // and leave DeactivateAll out.
    OpenPanel(m_TipText, "");
    for (cRBorder* border : {m_TipOk, m_NextTip, m_PreviousTip, m_TipsToggle})
        Show(border, true);
    ShowTip();
}

void cREditor::CloseTips()
{
    for (cRBorder* border : {m_TipText, m_TipOk, m_NextTip, m_PreviousTip, m_TipsToggle})
        Hide(border);
    m_Preview.m_PaintingEnabled = 1;
    ShowBrush();
    m_Refresh = REDITOR_REFRESH_EDIT;
    SetPainting(true);
    PlaySound(REDITOR_SOUND_CLOSE);
    gPlayWorld->m_BorderManager.ReactivateAll();
    // Moves on at once, so the next opening starts with the tip after the one just shown; from
    // index 15 it returns to 0.
    StepTip(1);
}

void cREditor::StepTip(int step)
{
    cRPlayer* player = gPlayWorld->m_PlayerManager.GetCurrentPlayer();
    if (!player)
        return;
    const int count = TipCount();
    int index = player->m_EditorOption16984 + step;
    // Wraps by direction: -1 from 0 gives 15, and +1 from 15 gives 0. A stored index far outside,
    // say 40, also lands on one end of the table.
    if (index < 0 || index >= count)
        index = step < 0 ? count - 1 : 0;
    player->m_EditorOption16984 = index;
}

void cREditor::ProcessHelp()
{
    if (!m_HelpPanel || !m_TipText)
        return;
    cRPlayer* player = gPlayWorld->m_PlayerManager.GetCurrentPlayer();

    if (Clicked(m_Help))
    {
        ClearClicks(m_Help);
        // After the welcome, Help starts at its first page; otherwise it reopens the page last
        // shown.
        if (m_HelpPage == REDITOR_HELP_WELCOME)
            m_HelpPage = REDITOR_HELP_FIRST;
        OpenHelp();
    }
    if (Clicked(m_HelpNext) || Clicked(m_HelpPrevious))
    {
        ClearClicks(m_HelpNext);
        ClearClicks(m_HelpPrevious);
        // With two pages either button means the other page, so it does not matter which was
        // pressed. ShowHelpPage is called directly because the panel is already up.
        m_HelpPage = m_HelpPage == REDITOR_HELP_FIRST ? REDITOR_HELP_SECOND : REDITOR_HELP_FIRST;
        ShowHelpPage();
    }
    if (Clicked(m_HelpOk))
    {
        ClearClicks(m_HelpOk);
        CloseHelp();
    }

    // A player whose m_Editor16886 is 0 gets the welcome once, as the field is set at the same
    // time. m_ShowTip is dropped too, so that the next pass does not open a tip over the welcome
    // and call DeactivateAll a second time.
    if (player && player->m_Editor16886 == 0)
    {
        m_ShowTip = 0;
        player->m_Editor16886 = 1;
        m_HelpPage = REDITOR_HELP_WELCOME;
        OpenPanel(m_HelpPanel, gEditorHelpPages[REDITOR_HELP_WELCOME]);
        Hide(m_HelpNext);
        Hide(m_HelpPrevious);
        Show(m_HelpOk, true);
        PlaceUnder(m_HelpOk, m_HelpPanel);
    }
    else if (m_ShowTip && player && player->m_EditorOption16980 == 1)
    {
        // Cleared first so that the tips open once; turning tips on in the options screen sets it
        // again.
        m_ShowTip = 0;
        ShowTips();
    }

    if (Clicked(m_TipOk))
    {
        ClearClicks(m_TipOk);
        CloseTips();
    }
    if (Clicked(m_PreviousTip) || Clicked(m_NextTip))
    {
        // Read before the flags are cleared. If both buttons were pressed, Previous wins.
        const int step = Clicked(m_PreviousTip) ? -1 : 1;
        ClearClicks(m_PreviousTip);
        ClearClicks(m_NextTip);
        StepTip(step);
        ShowTip();
    }
    if (Clicked(m_TipsToggle))
    {
        ClearClicks(m_TipsToggle);
        // Switching tips off leaves the current panel open; the setting counts the next time
        // m_ShowTip is set.
        if (player)
            player->m_EditorOption16980 = player->m_EditorOption16980 == 1 ? 0 : 1;
        ShowTipsToggle();
    }
}
