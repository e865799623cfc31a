// The level-set manager: mode 0 of the level choice. It shows the current own set as level
// pictures, moves levels through the one-level clipboard, and creates, renames, reloads,
// saves, deletes, sorts and publishes whole sets. Every edit changes the set in memory;
// only "Save", creating, renaming and sorting write the file.

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "level/RLevelMail.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "level/level.h"
#include "platform/mail/Mail.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <cstdio>
#include <cstring>

// Sprite slots.
#define RMANAGER_SLOT_PICTURE 39         // + the level index
// Level pictures use slots 39 to 62 for the 24 levels of a full set, so the clipboard picture at
// 66 never shares a slot with one of them.
#define RMANAGER_SLOT_CLIPBOARD 66
// With 12 ground pictures this covers slots 299 to 310.
#define RMANAGER_SLOT_GROUND 299         // + the ground index

// Border styles.
#define RMANAGER_STYLE_BUTTON 3
#define RMANAGER_STYLE_LABEL 5
#define RMANAGER_STYLE_OK 7
#define RMANAGER_STYLE_COMMAND 13
#define RMANAGER_STYLE_WIDE 16
#define RMANAGER_STYLE_INFO 52

#define RMANAGER_SAVE_SHOWN 120          // ticks "Saved" or "Failed" stands on the Save button

#define RMANAGER_SPRITE_BLEND 17
// The button column, the clipboard picture and its command button all share this left edge.
#define RMANAGER_COLUMN_X 557.0f
#define RMANAGER_SHIFT 43.0f             // the arrows and the caption make room for the column
#define RMANAGER_COLUMN_GAP -3.0f
#define RMANAGER_CLIPBOARD_SCALE 0.8f
// One less than the 32-byte name field of the header, so a typed name always keeps its terminator
// there.
#define RMANAGER_NAME_LENGTH 31
// Equal to RLEVELSET_LEVELS_MAX; raise one without the other and the header could unlock levels a
// set cannot hold.
#define RMANAGER_UNLOCK_MAX 24
#define RMANAGER_SHORTCUT_SOUND 24

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    const uint32_t BOTH_BUTTONS = BUTTON | RBORDER_RIGHT_CLICKABLE;
    const cRColour kYellow(0.89f, 0.89f, 0.14f, 1.0f);
    const cRColour kTeal(0.21f, 0.62f, 0.59f, 1.0f);
    const cRColour kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    const cRColour kPale(0.632f, 0.907f, 0.872f, 1.0f);
    const cRColour kDim(0.212f, 0.620f, 0.592f, 1.0f);

    // The first index after the built-in sets, 36. The arrows never step below it, and deleting or
    // publishing needs an index above it.
    const int kUserSet = RLEVELSET_BUILTIN_SETS;
    const char kUser[] = "User";
    // Stands in for an empty info text. ProcessManager compares the caption with this same
    // constant to know when to clear it before typing, so both uses must keep the one string.
    const char kInfoPrompt[] = "Information about this Level Set";
    const char kTakenName[] = "A Level Set with that name already exists";
    const char kRefusedName[] = "A Level Set name can't start with . or _>or hold / \\ : or \"";

    const int kClickSound = 3;
    const int kCommandSound = 7;
    const int kLoadSound = 8;
    const int kRefusedSound = 9;

    const char kHelpText[] =
        "Help.>>lmb - Left Mouse Button Click.>rmb - Right Mouse Button Click.>Tooltips are available on all "
        "buttons by holding the mouse>pointer stationary over the button for 2 seconds or Clicking>the Middle "
        "Mouse button>>Lmb on a Level to Edit it>>On the far right is the clipboard, this can store one "
        "Level.>Lmb on the clipboard to change the command, then rmb on one>of the Levels to execute the "
        "command.>>To swap two levels, set clipboard command to SWAP then>rmb Level A then rmb on Level B then "
        "rmb on Level A again.>>\t\t*** Important ***>Changes are only saved when you SAVE the level set. "
        "Navigating>away from this page will lose changes.>>More advanced help is available in the manual.";

    // One row per clipboard command; m_Clipboard.m_Command is the row's index.
    struct cRClipboardCommand
    {
        const char* m_Caption;
        const char* m_ToolTip;
        // The upper-case letter of the shortcut; ProcessManager accepts the lower-case one as
        // well.
        int m_Key;
    };

    // The rows must stay in the order of RCLIPBOARD_COPY (0) to RCLIPBOARD_SWAP (4):
    // RunClipboardCommand switches on those numbers, while caption, tool tip and key are looked up
    // here by the same number.
    const cRClipboardCommand kCommands[] = {
        {"COPY", "lmb to change command>rmb on a level to>copy to clipboard", 'C'},
        {"DELETE", "lmb to change command>rmb on a level to>delete it", 'D'},
        {"INSERT", "lmb to change command>rmb on a level to>insert clipboard before level", 'I'},
        {"INSERT>LAST", "lmb to change command>rmb on any level to>insert clipboard after>last level", 'L'},
        {"SWAP", "lmb to change command>rmb on a level to>swap level with clipboard", 'S'},
    };
    const int kCommandCount = int(sizeof(kCommands) / sizeof(kCommands[0]));

    // Tests an event flag and clears it in one go, so each click or finished entry is acted on
    // once and not again on the next tick. A null border answers false, which lets callers ask
    // about widgets that were not built.
    bool Take(cRBorder* border, uint32_t event)
    {
        if (!border || !(border->m_BorderFlags & event))
            return false;
        border->m_BorderFlags &= ~event;
        return true;
    }

    bool Clicked(cRBorder* border) { return Take(border, RBORDER_CLICKED); }
    bool RightClicked(cRBorder* border) { return Take(border, RBORDER_RIGHT_CLICKED); }
    // Only looks at the flag and leaves it set: an entry lasts over many ticks.
    bool Typing(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_TEXT_ENTRY); }

    cRPlayer* Player() { return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr; }

    // Changes the text and lays the border out again, since the new text may need another size. A
    // null border is ignored.
    void SetCaption(cRBorder* border, const char* text)
    {
        if (!border)
            return;
        Rstrlcpy(border->m_Text, sizeof(border->m_Text), text);
        border->Layout();
    }

    // Reads a 16-bit little-endian field as unsigned, 0 to 65535, and gives 0 without an image.
    // UnlockCount and SceneryGround read their fields as signed instead.
    int HeaderField(const uint8_t* image, int at) { return image ? image[at] | (image[at + 1] << 8) : 0; }

    // Stores the low byte first: 300 becomes 44 and 1. Unlike HeaderField it needs an image, which
    // ProcessManager checks before any call.
    void SetHeaderField(uint8_t* image, int at, int value)
    {
        image[at] = uint8_t(value);
        image[at + 1] = uint8_t(value >> 8);
    }
}

// --- names -----------------------------------------------------------------------------

bool cRLevelSet::TakeSetName(const char* typed, char* name, size_t size)
{
    while (*typed == ' ')
        typed++;
    // A text of spaces alone was used up by the loop above, so the length is 0 here and the empty
    // name goes on to the name check.
    size_t length = strlen(typed);
    while (length > 0 && typed[length - 1] == ' ')
        length--;
    char trimmed[RLEVELSET_NAME_MAX];
    // Cut to 127 characters so that the copy and its terminator fit the buffer.
    if (length >= sizeof(trimmed))
        length = sizeof(trimmed) - 1;
    memcpy(trimmed, typed, length);
    trimmed[length] = 0;
    // The checks run on the trimmed copy. On a refusal the caller's buffer is left unwritten and
    // must not be read.
    if (!RLevelTextPlainName(trimmed) || trimmed[0] == '.' || trimmed[0] == '_' || length >= size)
        return false;
    Rstrlcpy(name, size, trimmed);
    return true;
}

// Asks the listed display names first, then the disk. With exceptIndex -1 no set is left out, as
// for a new set; a rename passes its own index so that a set does not block itself.
bool cRLevelSet::IsSetNameFree(const char* text, int exceptIndex)
{
    for (int set = 0; set < m_FileCount; set++)
        if (set != exceptIndex && Rstriequal(GetDisplayName(set), text))
            return false;
    // A file the listing left out still holds the name: the disk matches names in any case.
    char path[RSHELL_PATH_MAX];
    char disk[RSHELL_PATH_MAX];
    // A path that is too long or cannot be resolved counts as taken, so no caller goes on to write
    // there.
    if (snprintf(path, sizeof(path), "Levels/%s.qzt", text) >= (int)sizeof(path) ||
        !RShellResolveDiskPath(path, disk, sizeof(disk)))
        return false;
    if (!RShellDiskFileExists(path))
        return true;
    // The file exists, so the name is free only if that file is the excepted set's own. Both paths
    // are compared as resolved on the disk: renaming "Bob" to "bob" can lead to the same file and
    // is then allowed.
    char own[RSHELL_PATH_MAX];
    char ownDisk[RSHELL_PATH_MAX];
    return exceptIndex >= 0 && exceptIndex < m_FileCount &&
           snprintf(own, sizeof(own), "Levels/%s", m_FileNames[exceptIndex]) < (int)sizeof(own) &&
           RShellResolveDiskPath(own, ownDisk, sizeof(ownDisk)) && strcmp(disk, ownDisk) == 0;
}

// --- whole sets ------------------------------------------------------------------------

bool cRLevelSet::CreateSet(const char* name)
{
    // The name becomes a path: one the name rule would change is no set's name.
    char checked[RLEVELSET_NAME_MAX];
    // TakeSetName trims, so comparing its result with the input also refuses a name with outer
    // spaces: " Bob" gives "Bob", which differs. Callers must pass the name already trimmed.
    if (!TakeSetName(name, checked, sizeof(checked)) || strcmp(checked, name) != 0)
    {
        RShellError("No level set is made under the name %s", name);
        // True means that no set was made, here and in the other returns.
        return true;
    }
    // When a set already has the name, that set is opened instead of a new one being made.
    // Built-in sets are matched by their table names because their stems are only "_0" to "_35".
    for (int set = 0; set < m_FileCount; set++)
    {
        const bool builtin = set < RLEVELSET_BUILTIN_SETS;
        if (Rstriequal(builtin ? gBuiltinSetNames[set] : GetFileStem(set), name) && (builtin || m_FileNames[set][0] != '_'))
        {
            m_CurrentSet = set;
            KillAllBorders();
            LoadSet(m_CurrentSet, false);
            m_Host->RebuildManager();
            return true;
        }
    }

    // Kept for the failure case below, where the screen goes back to the set shown before.
    const int previous = m_CurrentSet;
    // The new set is built in the same buffer that holds the loaded set, so unsaved edits of the
    // previous set are gone from here on.
    m_SetImage = gLevelSet;
    // Zeroing the header also sets the level count, the record offsets and the record lengths to
    // 0, so level 0 is the next one to be added.
    memset(m_SetImage, 0, RLEVELSET_HEADER_SIZE);
    Rstrlcpy(reinterpret_cast<char*>(m_SetImage + RLEVELSET_HEADER_NAME), RLEVELSET_HEADER_NAME_SIZE, name);
    Write16(m_SetImage + RLEVELSET_HEADER_KIND, RLEVELSET_KIND_OWN);
    Write16(m_SetImage + RLEVELSET_HEADER_UNLOCKED, 6);
    // Only the header exists so far; the first level's stream comes after it.
    m_SetSize = RLEVELSET_HEADER_SIZE;
    // A failed load may have left this set, and a broken image is never saved.
    m_ImageBroken = 0;
    // SaveSet writes to m_SetPath and not to the name in the header, so the path has to change
    // before the save or the previous set's file would be overwritten.
    snprintf(m_SetPath, sizeof(m_SetPath), "Levels/%s.qzt", name);
    // One past the last listed set, as the new one is not in the list yet. FindLevelSet gives its
    // real index after the save.
    m_CurrentSet = m_FileCount;
    // The set is written once, whole, with its first level and the player as its author: a
    // save of the header alone that ends there would leave a set of no level.
    StoreFreshLevel(0);
    if (const cRPlayer* player = Player())
        Rstrlcpy(reinterpret_cast<char*>(m_SetImage + RLEVELSET_HEADER_AUTHOR), RLEVELSET_HEADER_AUTHOR_SIZE,
                 player->m_Name);
    const bool saved = SaveSet();
    // Listing again can change the order of the sets, so the index is looked up by name and not
    // assumed to be the last.
    FindSets();
    const int created = FindLevelSet(name);
    if (!saved || created < 0)
    {
        RShellError("The level set %s could not be made", name);
        m_CurrentSet = previous;
    }
    else
        m_CurrentSet = created;
    // Success and failure share these steps: the chosen set is read from its file, which replaces
    // the image built above, and the screen is built on it.
    KillAllBorders();
    LoadSet(m_CurrentSet, false);
    m_Host->RebuildManager();
    return !saved || created < 0;
}

// Works in the order check, write under the new name, delete the old file, list again. Every early
// return rebuilds the manager, because the caption still shows the typed name and not the set's.
void cRLevelSet::RenameSet(const char* name)
{
    char current[RLEVELSET_NAME_MAX];
    // Copied because GetDisplayName shares one buffer that later calls overwrite.
    Rstrlcpy(current, sizeof(current), GetDisplayName(m_CurrentSet));
    bool builtinName = false;
    for (const char* builtin : gBuiltinSetNames)
        builtinName = builtinName || strcmp(builtin, name) == 0;
    char oldPath[RSHELL_PATH_MAX];
    char newPath[RSHELL_PATH_MAX];
    char oldDisk[RSHELL_PATH_MAX];
    char newDisk[RSHELL_PATH_MAX];
    // m_SetPath is overwritten before the save; this copy serves for the rollback and for deleting
    // the old file.
    Rstrlcpy(oldPath, sizeof(oldPath), m_SetPath);
    char checked[RLEVELSET_NAME_MAX];
    // The chain stops at its first failure, which can leave newPath, oldDisk and newDisk unfilled.
    // They are read only after the check below has returned for an unnamed case.
    const bool named = TakeSetName(name, checked, sizeof(checked)) && strcmp(checked, name) == 0 &&
                       snprintf(newPath, sizeof(newPath), "Levels/%s.qzt", name) < (int)sizeof(newPath) &&
                       RShellResolveDiskPath(oldPath, oldDisk, sizeof(oldDisk)) &&
                       RShellResolveDiskPath(newPath, newDisk, sizeof(newDisk));
    // Nothing is renamed without an image, to the same name, to a built-in set's name, to a
    // refused name, or when the current set is built-in.
    if (!m_SetImage || strcmp(name, current) == 0 || builtinName || !named || m_CurrentSet < RLEVELSET_BUILTIN_SETS)
    {
        m_Host->RebuildManager();
        return;
    }
    // The new name finds the old file when only the letter case changes: the file takes the
    // new name first, so that the save below is the only copy and nothing is deleted.
    const bool sameFile = strcmp(oldDisk, newDisk) == 0;
    if (!sameFile && RShellDiskFileExists(newPath))
    {
        RShellError("Level set %s is not renamed: %s belongs to another set", current, newPath);
        m_Host->RebuildManager();
        return;
    }
    if (sameFile && !RShellRenameFile(oldPath, newPath))
    {
        m_Host->RebuildManager();
        return;
    }

    // The whole field is kept, not just the text, so that a failed save can put the image back
    // byte for byte.
    uint8_t oldName[RLEVELSET_HEADER_NAME_SIZE];
    memcpy(oldName, m_SetImage + RLEVELSET_HEADER_NAME, sizeof(oldName));
    // Cleared first so that a shorter name leaves no bytes of the longer one behind it in the
    // file.
    memset(m_SetImage + RLEVELSET_HEADER_NAME, 0, RLEVELSET_HEADER_NAME_SIZE);
    Rstrlcpy(reinterpret_cast<char*>(m_SetImage + RLEVELSET_HEADER_NAME), RLEVELSET_HEADER_NAME_SIZE, name);
    Rstrlcpy(m_SetPath, sizeof(m_SetPath), newPath);
    // A failed save undoes the steps above: the name in the image, the file's name if only its
    // letter case had changed, and the path for later saves.
    if (!SaveSet())
    {
        RShellError("Level set %s could not be saved as %s: it keeps its name", current, newPath);
        memcpy(m_SetImage + RLEVELSET_HEADER_NAME, oldName, sizeof(oldName));
        if (sameFile)
            RShellRenameFile(newPath, oldPath);
        Rstrlcpy(m_SetPath, sizeof(m_SetPath), oldPath);
        m_Host->RebuildManager();
        return;
    }
    // The old file goes only once the new one is whole on the disk: a rename ended between
    // the two leaves the set under both names, each whole, and never under none.
    if (!sameFile)
        RShellDeleteFile(oldPath);
    // The new name may sort elsewhere, so the set's index is looked up again; if it is not found,
    // "User" is shown instead.
    FindSets();
    const int renamed = FindLevelSet(name);
    m_CurrentSet = renamed >= 0 ? renamed : FindLevelSet(kUser);
    KillAllBorders();
    LoadSet(m_CurrentSet, false);
    m_Host->RebuildManager();
}

// Brings the stored name in line with the file before saving. A file copied by hand to "Copy.qzt"
// may still hold the name "Bob"; saving it here stores "Copy".
bool cRLevelSet::SaveManagedSet()
{
    if (!m_SetImage)
        return false;
    char stem[RLEVELSET_NAME_MAX];
    Rstrlcpy(stem, sizeof(stem), GetFileStem(m_CurrentSet));
    char* stored = reinterpret_cast<char*>(m_SetImage + RLEVELSET_HEADER_NAME);
    // A stem of 32 characters or more does not fit the field with its terminator, so the stored
    // name is then left as it is.
    if (strncmp(stored, stem, RLEVELSET_HEADER_NAME_SIZE) != 0 && strlen(stem) < RLEVELSET_HEADER_NAME_SIZE)
    {
        memset(stored, 0, RLEVELSET_HEADER_NAME_SIZE);
        Rstrlcpy(stored, RLEVELSET_HEADER_NAME_SIZE, stem);
    }
    return SaveSet();
}

// Makes the level through the game's grid when there is one, else from a bare record. With a grid,
// what it held is reset and it is left standing on this level.
void cRLevelSet::StoreFreshLevel(int level)
{
    cRLevel* grid = m_Host->Grid();
    if (!grid)
    {
        m_WorkLevel.Reset();
        m_WorkLevel.m_LevelFlags |= RLEVELFILE_OWN_GROUND;
        // Encode takes no argument, so the record has to carry the level number itself.
        m_WorkLevel.m_LevelID = level;
        m_WorkLevel.Encode();
        return;
    }
    grid->Reset();
    grid->PlaceCellModels(1);
    // StoreLevel takes no level number either; the grid's current level is set before it is
    // called.
    grid->m_CurrentLevel = level;
    grid->m_File.Reset();
    grid->m_LevelFlags |= RLEVELFILE_OWN_GROUND;
    for (int picture = 0; picture < 2; picture++)
        RShellInitTga(grid->m_Pictures[picture], RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE);
    grid->ApplyGroundImages();
    grid->StoreLevel();
}

// --- building --------------------------------------------------------------------------

void cRLevelSet::CreateClipboardWidgets()
{
    cRBorderManager& borders = *m_Host->Borders();
    m_ClipboardPicture = borders.NewBorder(&m_ClipboardPicture);
    m_ClipboardPicture->InitSprite(BOTH_BUTTONS, 0, RMANAGER_SLOT_CLIPBOARD, RMANAGER_COLUMN_X, 28.0f, 0.0f,
                                   RMANAGER_SPRITE_BLEND);
    m_ClipboardPicture->SetToolTip("Clipboard>lmb to change command>rmb on a level to execute>>Keyboard "
                                   "Shortcuts>'C' - Copy>'S' - Swap>'D' Delete>'I' - Insert Before>'L' - Insert Last",
                                   RTOOLTIP_NEAR, nullptr);
    m_ClipboardPicture->ScaleSize(RMANAGER_CLIPBOARD_SCALE);
    m_ClipboardPicture->m_TextColour = kTeal;
    // An empty clipboard has no picture to hand over. Once a level was copied its picture is set
    // again each time the screen is built, as the clipboard outlives the widgets.
    if (m_Clipboard.m_Full)
        gSpriteManager.SetReferenceImage(RMANAGER_SLOT_CLIPBOARD,
                                         reinterpret_cast<const cRTga*>(m_Clipboard.m_Level.m_PictureA), nullptr,
                                         false);

    m_ClipboardButton = borders.NewBorder(&m_ClipboardButton);
    // The caption, tool tip and colour given here are replaced at the end by ShowClipboardCommand,
    // which puts in those of the command now chosen.
    m_ClipboardButton->InitText(BOTH_BUTTONS, 0, "INSERT>LAST", RMANAGER_STYLE_COMMAND, RMANAGER_COLUMN_X, 298.0f,
                                RBORDER_ALIGN_NONE, 0.0f);
    m_ClipboardButton->SetToolTip(kCommands[RCLIPBOARD_COPY].m_ToolTip, RTOOLTIP_NEAR,
                                  "This command is available when the>clipboard is empty.");
    ShowClipboardCommand();
}

// Shows the chosen command on the button: its caption, tool tip and colour. It must be called
// after every change of m_Command and works without a button.
void cRLevelSet::ShowClipboardCommand()
{
    // The number is used as an index into kCommands, so one out of range goes back to COPY, even
    // when there is no button to show it on.
    if (m_Clipboard.m_Command < 0 || m_Clipboard.m_Command >= kCommandCount)
        m_Clipboard.m_Command = RCLIPBOARD_COPY;
    cRBorder* button = m_ClipboardButton;
    if (!button)
        return;
    const cRClipboardCommand& command = kCommands[m_Clipboard.m_Command];
    Rstrlcpy(button->m_ToolTip.m_Text, sizeof(button->m_ToolTip.m_Text), command.m_ToolTip);
    // COPY and DELETE take nothing from the clipboard, so they look usable when it is empty. The
    // dim colour is only a hint: RunClipboardCommand does not ask for it, and SWAP on an empty
    // clipboard copies.
    const bool usable = m_Clipboard.m_Full || m_Clipboard.m_Command == RCLIPBOARD_COPY ||
                        m_Clipboard.m_Command == RCLIPBOARD_DELETE;
    button->m_TextColour = usable ? kPale : kDim;
    SetCaption(button, command.m_Caption);
}

// Paints the frames of the column buttons in three groups, from the first three of the editor's
// colours. Buttons not built are passed over, and without colours all turn white.
void cRLevelSet::RecolourManagerButtons()
{
    const cRColour* colours = m_Host->ButtonColours();
    const cRColour white(1.0f, 1.0f, 1.0f, 1.0f);
    auto paint = [&](cRBorder* border, int slot)
    {
        if (border)
            border->m_FrameColour = colours ? colours[slot] : white;
    };
    for (cRBorder* border : {m_Rename, m_Create, m_Sort})
        paint(border, 0);
    for (cRBorder* border : {m_BackdropButton, m_Unlock, m_Publish})
        paint(border, 1);
    for (cRBorder* border : {m_Help, m_Load, m_Save, m_Delete})
        paint(border, 2);
}

// Adds the manager's own widgets to a screen whose caption and arrows were built before, and moves
// those to make room. The dialogs are built here too, but stay hidden until OpenDialog shows them.
void cRLevelSet::BuildManager()
{
    cRLevelSetHost& host = *m_Host;
    cRBorderManager& borders = *host.Borders();
    // The User set is known by its index or by its name in any letter case, so it stays protected
    // even when it is listed elsewhere. Rename, Delete and Publish depend on this.
    const bool user = m_CurrentSet == kUserSet || Rstriequal(GetDisplayName(m_CurrentSet), kUser);

    CreateClipboardWidgets();
    if (m_Back)
        m_Back->SetToolTip("Back to Editor>no save>changes will be lost", RTOOLTIP_NEAR, nullptr);
    if (m_NextArrow)
        m_NextArrow->SetToolTip("Next Level Set>no save>changes will be lost", RTOOLTIP_NEAR, nullptr);
    if (m_PreviousArrow)
        m_PreviousArrow->SetToolTip("Previous Level Set>no save>changes will be lost", RTOOLTIP_NEAR, nullptr);
    if (m_Caption)
    {
        m_Caption->SetToolTip("Change Level Set>no save>changes will be lost", RTOOLTIP_NEAR, nullptr);
        // The caption is placed through its alignment offset and the arrows through their own x,
        // so the same shift goes into different fields.
        m_Caption->m_AlignX -= RMANAGER_SHIFT;
        m_Caption->Layout();
    }
    for (cRBorder* arrow : {m_PreviousArrow, m_NextArrow})
        if (arrow)
        {
            arrow->m_X -= RMANAGER_SHIFT;
            arrow->Layout();
        }
    host.HideStarField();

    // One row of the button column. The table's order is the order on the screen from top to
    // bottom.
    struct cRColumnButton
    {
        // The address of the member, so that the loop can store the new border in it.
        cRBorder** m_Border;
        const char* m_Caption;
        const char* m_ToolTip;
        bool m_Active;
        const char* m_InactiveTip;
    };
    // The table rows only point to these three texts, so the buffers have to last until the loop
    // has used them. Each snprintf uses up GetDisplayName's shared buffer before the next call
    // refills it.
    char saveTip[RBORDER_TOOLTIP_TEXT_SIZE];
    snprintf(saveTip, sizeof(saveTip), "lmb Save level set>Levels\\%s.qzt", GetDisplayName(m_CurrentSet));
    char deleteTip[RBORDER_TOOLTIP_TEXT_SIZE];
    snprintf(deleteTip, sizeof(deleteTip), "lmb Delete level set>Levels\\%s.qzt", GetDisplayName(m_CurrentSet));
    char publishTip[RBORDER_TOOLTIP_TEXT_SIZE];
    snprintf(publishTip, sizeof(publishTip), "lmb Publish level set>Levels\\%s.qzt", GetDisplayName(m_CurrentSet));
    const cRColumnButton column[] = {
        {&m_BackdropButton, "B 00", "lmb Cycle through backdrops>rmb Cycle backwards",
         m_CurrentSet >= RLEVELSET_BUILTIN_SETS, nullptr},
        {&m_Rename, "Rename", "lmb Rename level set", !user,
         "The 'User' Level Set can't be renamed.>Use 'Create' to start a new level set."},
        {&m_Create, "Create", "lmb Create new level set", true, nullptr},
        {&m_Unlock, "Unlock 00",
         "Number of unlocked Levels>>lmb increase>rmb decrease>>Note: If you set this to 0,> only the 1st Level "
         "will be unlocked initialy> You must then use Scripts to> manually unlock the other Levels> using "
         "ToLevel(n);",
         true, nullptr},
        {&m_Help, "Help", "lmb for basic help", true, nullptr},
        {&m_Load, "Load", "lmb Reload level set", true, nullptr},
        {&m_Save, "Save", saveTip, true, nullptr},
        {&m_Delete, "Delete", deleteTip, !user,
         "The 'User' level set can't be deleted.>Use 'Create' to make a new level set."},
        {&m_Sort, "Sort",
         "lmb Sort Levels using>each Levels Difficulty>Rating>Levels with 'Diff Lock' will>not be moved", true,
         nullptr},
        {&m_Publish, "Publish", publishTip, m_CurrentSet > kUserSet && !user,
         "The 'User' level set can't be published.>Use 'Create' to make a new level set."},
    };
    // The button before this one. The first button stays at 90, the following ones are placed
    // below their neighbour, and Publish alone stands apart at 450.
    const cRBorder* above = nullptr;
    for (const cRColumnButton& row : column)
    {
        cRBorder*& border = *row.m_Border;
        border = borders.NewBorder(row.m_Border);
        const bool apart = row.m_Border == &m_Publish;
        border->InitText(BOTH_BUTTONS, 0, row.m_Caption, RMANAGER_STYLE_BUTTON, RMANAGER_COLUMN_X,
                         apart ? 450.0f : 90.0f, RBORDER_ALIGN_NONE, 0.0f);
        border->SetText("Rename");
        // Packed a little closer than placing leaves them, so that the column ends above
        // the clipboard's command button.
        border->m_Gap = RMANAGER_COLUMN_GAP;
        border->SetToolTip(row.m_ToolTip, RTOOLTIP_NEAR, row.m_InactiveTip);
        if (above && !apart)
            border->PlaceBelow(above);
        RBorderSetActive(border, row.m_Active);
        above = border;
    }
    // These two calls need the column's buttons, so they come after the loop. The second replaces
    // "B 00" and "Unlock 00" by the header's values.
    RecolourManagerButtons();
    ShowHeaderCaptions();
    host.SelectBackdrop();

    m_GroundLabel = borders.NewBorder(&m_GroundLabel);
    m_GroundLabel->InitText(0, 0, "Ground Texture:", RMANAGER_STYLE_LABEL, 19.0f, 352.0f, RBORDER_ALIGN_NONE, 0.0f);
    for (int ground = 0; ground < RLEVELSET_GROUNDS; ground++)
    {
        cRBorder*& picture = m_Grounds[ground];
        picture = borders.NewBorder(&m_Grounds[ground]);
        // The pictures stand 26 apart, from x 19 for ground 0 to x 305 for ground 11.
        picture->InitSprite(BUTTON, 0, RMANAGER_SLOT_GROUND + ground, 19.0f + 26.0f * ground, 382.0f, 0.0f,
                            RMANAGER_SPRITE_BLEND);
        picture->ScaleSize(0.375f);
        picture->SetToolTip("Use this texture for the ground.", RTOOLTIP_NEAR, nullptr);
    }
    MarkChosenGround();

    // The 220-byte field may be filled to its last byte without a terminator, hence the copy with
    // one byte more.
    char info[RLEVELSET_HEADER_INFO_SIZE + 1];
    memcpy(info, m_SetImage + RLEVELSET_HEADER_INFO, RLEVELSET_HEADER_INFO_SIZE);
    info[RLEVELSET_HEADER_INFO_SIZE] = 0;
    m_Info = borders.NewBorder(&m_Info);
    m_Info->InitText(BUTTON, 0, info[0] ? info : kInfoPrompt, RMANAGER_STYLE_INFO, 0.0f, 302.0f,
                     RBORDER_ALIGN_CENTRE, -40.0f);
    m_Info->SetToolTip("lmb Change Level Set Information>Use CTRL+ENTER to start a new line>Use CTRL+DELETE to "
                       "clear all text",
                       RTOOLTIP_NEAR, nullptr);

    // Builds one centred dialog part and hides it at once. The OK buttons of the help and error
    // panels get y 0, as they are placed below their panel when it opens.
    auto hidden = [&](cRBorder** border, uint32_t flags, const char* text, int style, float y, const char* tip)
    {
        *border = borders.NewBorder(border);
        (*border)->InitText(flags, 0, text, style, 0.0f, y, RBORDER_ALIGN_CENTRE, 0.0f);
        if (tip)
            (*border)->SetToolTip(tip, RTOOLTIP_NEAR, nullptr);
        (*border)->Hide();
    };
    hidden(&m_DeleteQuestion, 0, "Do you want to delete this level set?", RMANAGER_STYLE_BUTTON, 150.0f, nullptr);
    hidden(&m_DeleteYes, BUTTON, "Yes", RMANAGER_STYLE_BUTTON, 220.0f, "Confirm Delete");
    hidden(&m_DeleteNo, BUTTON, "No", RMANAGER_STYLE_BUTTON, 220.0f, "Cancel");
    hidden(&m_PublishQuestion, 0, "Are you sure you want>to Publish this level set?", RMANAGER_STYLE_BUTTON, 150.0f,
           nullptr);
    hidden(&m_PublishYes, BUTTON, "Yes", RMANAGER_STYLE_BUTTON, 220.0f, "Confirm Publish");
    hidden(&m_PublishNo, BUTTON, "No", RMANAGER_STYLE_BUTTON, 220.0f, "Cancel");
    hidden(&m_MailThanks, 0,
           "Thank you for publishing your levels.>We look forward to playing them and adding them>for download.",
           RMANAGER_STYLE_BUTTON, 150.0f, nullptr);
    hidden(&m_MailFailed, 0, "Your level set was not sent.", RMANAGER_STYLE_BUTTON, 150.0f, nullptr);
    hidden(&m_MailOk, BUTTON, "OK", RMANAGER_STYLE_OK, 250.0f, nullptr);
    hidden(&m_MailWaiting, 0, "Waiting for email to be sent.", RMANAGER_STYLE_BUTTON, 150.0f, nullptr);
    hidden(&m_HelpPanel, 0, kHelpText, RMANAGER_STYLE_BUTTON, 100.0f, nullptr);
    if (m_HelpPanel)
        m_HelpPanel->m_FrameColour.SetGrey(0.2f);
    hidden(&m_HelpOk, BUTTON, "OK", RMANAGER_STYLE_OK, 0.0f, nullptr);
    hidden(&m_ErrorPanel, 0, "Error:", RMANAGER_STYLE_BUTTON, 100.0f, nullptr);
    hidden(&m_ErrorOk, BUTTON, "OK", RMANAGER_STYLE_OK, 0.0f, nullptr);
    // The dialogs' texts stand on filled frames over the moving backdrop.
    for (cRBorder* text : {m_DeleteQuestion, m_PublishQuestion, m_MailThanks, m_MailFailed, m_MailWaiting,
                           m_HelpPanel, m_ErrorPanel})
        if (text)
            text->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    // The new screen starts with no dialog open and no "Saved" caption counting down.
    m_DialogOpen = 0;
    m_SaveShown = 0;

    m_EditorOptions = borders.NewBorder(&m_EditorOptions);
    m_EditorOptions->InitText(BUTTON, 0, "Editor Options", RMANAGER_STYLE_WIDE, 0.0f, 438.0f, RBORDER_ALIGN_CENTRE,
                              -20.0f);
    m_EditorOptions->SetToolTip("Change Editor Settings", RTOOLTIP_NEAR, nullptr);
    // A name entry begun before the screen was built again is dropped.
    m_CreatePending = 0;
    m_RenamePending = 0;
}

// "Back %i" and "Unlock %i" with the header's values.
void cRLevelSet::ShowHeaderCaptions()
{
    char caption[16];
    for (cRBorder* border : {m_BackdropButton, m_Unlock})
    {
        if (!border)
            continue;
        if (border == m_Unlock)
            snprintf(caption, sizeof(caption), "Unlock %i", UnlockCount());
        else
            snprintf(caption, sizeof(caption), "Back %i", HeaderField(m_SetImage, RLEVELSET_HEADER_BACKDROP));
        // This runs on the ticks of the screen, so a caption is copied and laid out only when its
        // value changed.
        if (strcmp(caption, border->m_Text) != 0)
            SetCaption(border, caption);
    }
}

// Plays the refusal sound even when there is no panel to show. Once the player clicks OK,
// ProcessManager builds the whole screen again.
void cRLevelSet::ShowError(const char* text)
{
    m_Host->PlaySound(kRefusedSound, 0);
    cRBorderManager* borders = m_Host->Borders();
    if (!borders || !m_ErrorPanel)
        return;
    snprintf(m_ErrorPanel->m_Text, sizeof(m_ErrorPanel->m_Text), "Error:>>%s", text);
    OpenDialog({m_ErrorPanel, m_ErrorOk});
    // The panel takes its new size first; its OK button is placed by that size.
    m_ErrorPanel->Layout();
    if (m_ErrorOk)
        m_ErrorOk->PlaceBelow(m_ErrorPanel);
}

void cRLevelSet::OpenDialog(std::initializer_list<cRBorder*> parts)
{
    cRBorderManager& borders = *m_Host->Borders();
    // A dialog that follows another (the mail's wait, then its answer) keeps the first's
    // level: deactivated twice, the screen would stay inactive when the dialog closes.
    if (!m_DialogOpen)
    {
        borders.DeactivateAll();
        borders.PushModal();
        m_DialogOpen = 1;
    }
    // The parts are activated after DeactivateAll, which would otherwise switch them off with
    // everything else.
    for (cRBorder* part : parts)
        if (part)
        {
            part->Show();
            RBorderSetActive(part, true);
        }
}

// The caller may name parts that are not showing, such as both mail answers. The modal level is
// popped only if OpenDialog pushed one, so the two stay balanced.
void cRLevelSet::CloseDialog(std::initializer_list<cRBorder*> parts)
{
    cRBorderManager& borders = *m_Host->Borders();
    for (cRBorder* part : parts)
        if (part)
            part->Hide();
    if (m_DialogOpen)
    {
        borders.PopModal();
        m_DialogOpen = 0;
    }
    borders.ReactivateAll();
}

// --- the tick --------------------------------------------------------------------------

// Widgets killed, the set read again from its file and the screen built again.
void cRLevelSet::ReloadManager()
{
    // Unsaved edits are lost here, as the set is read from its file. To keep them, the code uses
    // the host's RebuildManager, which builds on the set in memory.
    KillAllBorders();
    LoadSet(m_CurrentSet, false);
    StartManager(RLEVELCHOICE_MANAGER);
}

// Runs the chosen command on the level that was right-clicked. Commands that change which level
// stands where build the screen again; the button that was clicked may then be gone, so the caller
// must return at once.
void cRLevelSet::RunClipboardCommand(int level)
{
    switch (m_Clipboard.m_Command)
    {
    case RCLIPBOARD_DELETE:
        DeleteLevel(level);
        m_Host->RebuildManager();
        return;
    case RCLIPBOARD_INSERT:
        InsertClipboardLevel(level);
        m_Host->RebuildManager();
        return;
    case RCLIPBOARD_INSERT_LAST: AppendClipboardLevel(); return;
    // With X in the clipboard, a right click on A puts X there and takes A, one on B puts A there
    // and takes B, and one on A again puts B there and takes X back. A and B are then swapped.
    case RCLIPBOARD_SWAP:
        if (m_Clipboard.m_Full)
        {
            if (SwapClipboardLevel(level))
                m_Host->RebuildManager();
            return;
        }
        // With an empty clipboard the first click of a swap is a plain copy; clicks on B and on A
        // again finish it.
        [[fallthrough]];
    default:
        // The set is unchanged by a copy, so only the clipboard's picture is replaced, and only if
        // the copy worked.
        if (CopyLevelToClipboard(level))
            gSpriteManager.SetReferenceImage(RMANAGER_SLOT_CLIPBOARD,
                                             reinterpret_cast<const cRTga*>(m_Clipboard.m_Level.m_PictureA),
                                             nullptr, false);
        return;
    }
}

// Handles the name typed after "Create": an empty one reloads the screen, a refused or taken one
// opens the error panel, and a good one makes the set and opens it.
void cRLevelSet::CreateNamedSet(const char* typed)
{
    char name[RLEVELSET_NAME_MAX];
    if (!typed[0])
    {
        m_Host->PlaySound(kRefusedSound, 0);
        ReloadManager();
        return;
    }
    if (!TakeSetName(typed, name, sizeof(name)))
    {
        ShowError(kRefusedName);
        return;
    }
    // No set is excepted, since a new set may share its name with none.
    if (!IsSetNameFree(name, -1))
    {
        ShowError(kTakenName);
        return;
    }
    // True from CreateSet means that no set was made.
    if (CreateSet(name))
    {
        m_Host->PlaySound(kRefusedSound, 0);
        return;
    }
    // A new set holds one level, whose picture belongs to the first picture slot.
    if (LoadedLevelCount() > 0)
        gSpriteManager.SetReferenceImage(RMANAGER_SLOT_PICTURE, reinterpret_cast<const cRTga*>(m_Slots[0].m_PictureA),
                                         nullptr, false);
    FindSets();
    const int created = FindLevelSet(name);
    if (created >= 0)
        m_CurrentSet = created;
    ReloadManager();
}

// Ends the typing in the caption, which serves both "Create" and "Rename"; the pending flag tells
// which one was asked for. The caption must exist.
void cRLevelSet::EndCaptionEntry()
{
    cRBorderManager& borders = *m_Host->Borders();
    char typed[RBORDER_EDIT_AREA];
    // Copied before anything else, because the steps below can kill the caption that holds the
    // text.
    Rstrlcpy(typed, sizeof(typed), m_Caption->EditedText());
    // The entry made every other widget inactive; an error panel does so again by itself.
    borders.ReactivateAll();
    if (m_RenamePending)
    {
        // Cleared before the name is judged, so that a refused name leaves no rename waiting.
        m_RenamePending = 0;
        char name[RLEVELSET_NAME_MAX];
        if (!typed[0])
        {
            m_Host->PlaySound(kRefusedSound, 0);
            ReloadManager();
        }
        else if (!TakeSetName(typed, name, sizeof(name)))
            ShowError(kRefusedName);
        else if (!IsSetNameFree(name, m_CurrentSet))
            ShowError(kTakenName);
        else
            RenameSet(name);
        return;
    }
    m_CreatePending = 0;
    CreateNamedSet(typed);
}

// Turns the waiting panel into the answer. It is reached from the worker's flags, or straight from
// the "Yes" click when Publish fails and no flag would follow.
void cRLevelSet::ShowMailResult(bool sent, const char* reason)
{
    m_MailPending = 0;
    m_Host->PlaySound(sent ? kCommandSound : kRefusedSound, 0);
    if (m_MailWaiting)
        m_MailWaiting->Hide();
    if (!sent && m_MailFailed)
    {
        // Below the failure: why, and where the text went, so the player can send it himself.
        char where[RLEVELSET_HEADER_NAME_SIZE + 128] = "";
        // The place is named only when the text file was written. For a set "Bob" whose text the
        // clipboard took as well, it reads "as Bob.txt" followed by "and on the clipboard."
        if (m_PublishedName[0])
            snprintf(where, sizeof(where), ">Its text is in the working folder as %s.txt%s", m_PublishedName,
                     m_PublishedOnClipboard ? ">and on the clipboard." : ".");
        snprintf(m_MailFailed->m_Text, sizeof(m_MailFailed->m_Text), "Your level set was not sent.>%s%s",
                 reason ? reason : MailFailureText(MAIL_NOT_SENT), where);
        m_MailFailed->Layout();
    }
    cRBorder* answer = sent ? m_MailThanks : m_MailFailed;
    // The modal level of the waiting panel is still open, so OpenDialog adds none and a single OK
    // closes both.
    OpenDialog({answer, m_MailOk});
    if (m_MailOk)
        m_MailOk->PlaceBelow(answer);
}

// The modal panels: the questions, the mail's answer, help and the error.
void cRLevelSet::ProcessManagerDialogs()
{
    cRLevelSetHost& host = *m_Host;
    auto close = [this](std::initializer_list<cRBorder*> panels) { CloseDialog(panels); };
    if (Clicked(m_DeleteNo))
        close({m_DeleteQuestion, m_DeleteYes, m_DeleteNo});
    if (Clicked(m_DeleteYes))
    {
        close({m_DeleteQuestion, m_DeleteYes, m_DeleteNo});
        // Asked again although the button is inactive for the User set, because deleting cannot be
        // undone.
        if (m_CurrentSet > kUserSet && !Rstriequal(GetDisplayName(m_CurrentSet), kUser))
        {
            char stem[RLEVELSET_NAME_MAX];
            // DeleteSet lists the sets again, so the stem is copied out of the shared buffer
            // first.
            Rstrlcpy(stem, sizeof(stem), GetFileStem(m_CurrentSet));
            DeleteSet(stem);
        }
        // The deleted set's index now means another set or none; the screen goes on with "User",
        // looked up in the new list.
        const int user = FindLevelSet(kUser);
        m_CurrentSet = user >= 0 ? user : kUserSet;
        ReloadManager();
        return;
    }
    if (Clicked(m_PublishNo))
        close({m_PublishQuestion, m_PublishYes, m_PublishNo});
    if (Clicked(m_PublishYes))
    {
        // Hidden by hand and not through CloseDialog, which would bring the whole screen back to
        // life before the waiting panel opens.
        for (cRBorder* panel : {m_PublishQuestion, m_PublishYes, m_PublishNo})
            if (panel)
                panel->Hide();
        OpenDialog({m_MailWaiting});
        // Set before Publish, because ShowMailResult clears it again if nothing could be sent.
        m_MailPending = 1;
        // Nothing published, or no worker to send it: no flag will ever come.
        if (!Publish())
            ShowMailResult(false, m_PublishFailure);
    }
    // The mail worker reports through these flags. They are cleared as soon as they are seen, so
    // one answer opens one panel; if both were set, the set counts as sent.
    const bool sent = gMailSent.load() == 1;
    const bool failed = gMailFailed.load() == 1;
    if (sent || failed)
    {
        gMailSent = 0;
        gMailFailed = 0;
        ShowMailResult(sent, sent ? nullptr : MailFailureText(gMailFailure.load()));
    }
    if (Clicked(m_MailOk))
    {
        close({m_MailThanks, m_MailFailed, m_MailOk});
        host.PlaySound(kCommandSound, 0);
    }
    if (Clicked(m_HelpOk))
    {
        close({m_HelpPanel, m_HelpOk});
        host.PlaySound(kClickSound, 0);
    }
}

// One tick of the manager: each widget's click is taken in turn and acted on. A branch that kills
// the widgets or leaves the screen returns at once, because the code below it would go on with
// borders and a set that may have changed.
void cRLevelSet::ProcessManager()
{
    cRLevelSetHost& host = *m_Host;
    cRBorderManager* manager = host.Borders();
    cRPlayer* player = Player();
    if (!manager || !player || !m_SetImage)
        return;
    cRBorderManager& borders = *manager;

    RBorderSetShown(m_EditLevels, false);
    BlinkMarker();
    if (m_ClipboardPicture)
        m_ClipboardPicture->m_TextColour = m_Clipboard.m_Full ? kYellow : kTeal;

    if (Clicked(m_Back))
    {
        KillAllBorders();
        host.SetScreenState(RLEVELCHOICE_SCREEN_EDITOR);
        player->m_EditorPosition = 1;
        player->m_EditorSet = m_CurrentSet;
        Rstrlcpy(player->m_CurrentSet, sizeof(player->m_CurrentSet), GetDisplayName(m_CurrentSet));
        // The editor must not open on a level this set lacks: a grid on level 5 goes to 2 in a set
        // of three levels, and to 0 in an empty set.
        if (cRLevel* grid = host.Grid(); grid && grid->m_CurrentLevel >= LoadedLevelCount())
            grid->m_CurrentLevel = LoadedLevelCount() > 0 ? LoadedLevelCount() - 1 : 0;
        return;
    }

    // Files whose names begin with "_" are not the player's own, so the next arrow stops before
    // the first of them.
    const bool downloadedNext = m_CurrentSet + 1 < m_FileCount && m_FileNames[m_CurrentSet + 1][0] == '_';
    // Under a dialog the arrows wait hidden with the rest of the screen.
    if (!m_DialogOpen)
    {
        RBorderSetShown(m_PreviousArrow, m_CurrentSet > kUserSet);
        RBorderSetShown(m_NextArrow, m_CurrentSet + 1 < m_FileCount && !downloadedNext);
    }
    if (Clicked(m_PreviousArrow))
    {
        // The limits are tested again here, so a click on an arrow that should be hidden only
        // reloads the current set.
        if (m_CurrentSet > kUserSet)
            m_CurrentSet--;
        ReloadManager();
        return;
    }
    if (Clicked(m_NextArrow))
    {
        if (m_CurrentSet + 1 < m_FileCount && !downloadedNext)
            m_CurrentSet++;
        ReloadManager();
        return;
    }

    for (int i = 0; i < LoadedLevelCount(); i++)
    {
        cRBorder* button = m_SlotWidgets[i].m_Button;
        if (Clicked(button))
        {
            KillAllBorders();
            host.SetScreenState(RLEVELCHOICE_SCREEN_EDITOR);
            // The chosen level is told to the game, to the grid and to the player's record, so
            // that all three agree when the editor opens.
            host.CurrentLevel() = i;
            if (cRLevel* grid = host.Grid())
                grid->m_CurrentLevel = i;
            player->m_EditorPosition = 1;
            player->m_EditorSet = m_CurrentSet;
            player->m_EditorLevel = i;
            Rstrlcpy(player->m_CurrentSet, sizeof(player->m_CurrentSet), GetDisplayName(m_CurrentSet));
            return;
        }
        // A right click runs the clipboard's command and ends the tick, as the level buttons may
        // have been rebuilt.
        if (RightClicked(button))
        {
            host.PlaySound(kClickSound, 0);
            RunClipboardCommand(i);
            return;
        }
    }

    if (Clicked(m_Options))
    {
        // The present screen is stored before the change, so that the options lead back here.
        host.SetOptionsReturn(host.ScreenState());
        host.SetScreenState(RLEVELCHOICE_SCREEN_OPTIONS);
        return;
    }
    if (Clicked(m_EditorOptions))
    {
        host.SetEditorOptionsReturn(host.ScreenState());
        host.SetScreenState(RLEVELCHOICE_SCREEN_EDITOR_OPTIONS);
        return;
    }

    // The shortcuts rest while text is typed; otherwise a "d" in a name would switch the clipboard
    // to DELETE.
    if (!Typing(m_Info) && !Typing(m_Caption))
        for (int command = 0; command < kCommandCount; command++)
        {
            const int key = borders.m_Input.m_Key;
            // 'a' - 'A' is 32, so 'C' (67) also matches 'c' (99).
            if (key != kCommands[command].m_Key && key != kCommands[command].m_Key + ('a' - 'A'))
                continue;
            m_Clipboard.m_Command = command;
            ShowClipboardCommand();
            // Varies the pitch around 32000: a random value of 0 gives 27000, 16384 gives 32000
            // and 32767 gives 36999.
            host.PlaySound(RMANAGER_SHORTCUT_SOUND, int(32000 + (Rrand() - 16384) * 0.30517578125f));
        }
    for (cRBorder* control : {m_ClipboardButton, m_ClipboardPicture})
    {
        if (Clicked(control))
        {
            m_Clipboard.m_Command = (m_Clipboard.m_Command + 1) % kCommandCount;
            ShowClipboardCommand();
        }
        if (RightClicked(control))
        {
            // The count is added before the remainder is taken, so COPY (0) steps back to SWAP (4)
            // and not to -1.
            m_Clipboard.m_Command = (m_Clipboard.m_Command + kCommandCount - 1) % kCommandCount;
            ShowClipboardCommand();
        }
    }

    if (m_Info && !Typing(m_Info) && Clicked(m_Info))
    {
        // The prompt is no text of the set, so it is cleared before typing begins.
        if (strcmp(m_Info->m_Text, kInfoPrompt) == 0)
            SetCaption(m_Info, "");
        m_Info->m_BorderFlags |= RBORDER_TEXT_ENTRY;
        // At most 219 characters, which leaves the field's last byte for the terminator.
        m_Info->StartEdit(RLEVELSET_HEADER_INFO_SIZE - 1, kInfoPrompt, 0, 0, 0.0f, -1);
        borders.DeactivateAllBut1(m_Info);
    }
    if (Take(m_Info, RBORDER_TEXT_FINISHED))
    {
        // Cleared first, so that nothing of a longer old text stays behind the new one.
        memset(m_SetImage + RLEVELSET_HEADER_INFO, 0, RLEVELSET_HEADER_INFO_SIZE);
        Rstrlcpy(reinterpret_cast<char*>(m_SetImage + RLEVELSET_HEADER_INFO), RLEVELSET_HEADER_INFO_SIZE,
                 m_Info->EditedText());
        borders.ReactivateAll();
    }

    // The caption doubles as the entry line for the new name. The two pending flags are set
    // against each other, so EndCaptionEntry finds only one of them.
    if (Clicked(m_Create) && m_Caption && !Typing(m_Caption))
    {
        SetCaption(m_Caption, "");
        m_Caption->m_BorderFlags |= RBORDER_TEXT_ENTRY;
        m_Caption->StartEdit(RMANAGER_NAME_LENGTH, "", REDIT_SINGLE_LINE, 0, 0.0f, 1);
        borders.DeactivateAllBut1(m_Caption);
        m_CreatePending = 1;
        m_RenamePending = 0;
    }

    int unlock = UnlockCount();
    if (Clicked(m_Unlock) && unlock < RMANAGER_UNLOCK_MAX)
        unlock++;
    if (RightClicked(m_Unlock) && unlock > 0)
        unlock--;
    // Written back on each tick, changed or not. The clicks move the value within 0 to 24 and stop
    // at both ends.
    SetHeaderField(m_SetImage, RLEVELSET_HEADER_UNLOCKED, unlock);

    if (Clicked(m_Load))
    {
        host.PlaySound(kLoadSound, 0);
        ReloadManager();
        return;
    }
    if (Clicked(m_Save))
    {
        // The caption says for a moment whether the set reached its file.
        const bool saved = SaveManagedSet();
        host.PlaySound(saved ? kCommandSound : kRefusedSound, 0);
        SetCaption(m_Save, saved ? "Saved" : "Failed");
        // The countdown stands in the else branch, so it starts on the next tick, and a new click
        // starts the time over.
        m_SaveShown = RMANAGER_SAVE_SHOWN;
    }
    else if (m_SaveShown > 0 && --m_SaveShown == 0)
        SetCaption(m_Save, "Save");
    if (Clicked(m_Delete))
    {
        host.PlaySound(kCommandSound, 0);
        if (m_DeleteQuestion)
        {
            snprintf(m_DeleteQuestion->m_Text, sizeof(m_DeleteQuestion->m_Text),
                     "Are you sure you want to>permanently delete Level Set>'%s' ?", GetDisplayName(m_CurrentSet));
            m_DeleteQuestion->Layout();
        }
        OpenDialog({m_DeleteQuestion, m_DeleteYes, m_DeleteNo});
        if (m_DeleteYes && m_DeleteNo)
        {
            // The buttons are placed only now, as the question's size depends on the set's name.
            // "No" goes 20 further right and the pair is then centred as a row.
            m_DeleteYes->PlaceBelow(m_DeleteQuestion);
            m_DeleteNo->PlaceRightOf(m_DeleteYes);
            m_DeleteNo->m_RequestX += 20.0f;
            m_DeleteNo->Layout();
            borders.CentreRow(m_DeleteYes);
        }
    }
    if (Clicked(m_Sort))
    {
        host.PlaySound(kCommandSound, 0);
        SortByDifficulty();
        return;
    }

    int backdrop = HeaderField(m_SetImage, RLEVELSET_HEADER_BACKDROP);
    const int shown = backdrop;
    // The click is taken before the limit is tested, so one at backdrop 14 is used up and does
    // nothing; the choice does not wrap round to 0.
    if (Clicked(m_BackdropButton) && backdrop < RLEVELSET_BACKDROPS - 1)
        backdrop++;
    if (RightClicked(m_BackdropButton) && backdrop > 0)
        backdrop--;
    // The picture is selected and the sound played only when the number really changed.
    if (backdrop != shown)
    {
        SetHeaderField(m_SetImage, RLEVELSET_HEADER_BACKDROP, backdrop);
        host.SelectBackdrop();
        host.PlaySound(kCommandSound, 0);
    }

    if (Clicked(m_Publish))
    {
        host.PlaySound(kCommandSound, 0);
        OpenDialog({m_PublishQuestion, m_PublishYes, m_PublishNo});
        if (m_PublishYes && m_PublishNo)
        {
            m_PublishYes->PlaceBelow(m_PublishQuestion);
            m_PublishNo->PlaceRightOf(m_PublishYes);
            m_PublishNo->m_RequestX += 20.0f;
            m_PublishNo->Layout();
            borders.CentreRow(m_PublishYes);
        }
    }
    ProcessManagerDialogs();
    // The dialogs may have deleted a set and loaded another, and a failed load leaves no image, so
    // both are tested again.
    if (!m_SetImage || !m_Caption)
        return;

    ShowHeaderCaptions();

    if (Clicked(m_Rename) && m_CurrentSet >= RLEVELSET_BUILTIN_SETS && !Typing(m_Caption) &&
        !Rstriequal(GetDisplayName(m_CurrentSet), kUser))
    {
        // The entry starts with the present name, unlike "Create", which starts empty.
        SetCaption(m_Caption, GetDisplayName(m_CurrentSet));
        m_Caption->m_BorderFlags |= RBORDER_TEXT_ENTRY;
        m_Caption->StartEdit(RMANAGER_NAME_LENGTH, "", REDIT_SINGLE_LINE, 0, 0.0f, 1);
        borders.DeactivateAllBut1(m_Caption);
        m_RenamePending = 1;
        m_CreatePending = 0;
    }

    if (Take(m_Caption, RBORDER_TEXT_FINISHED) && (m_CreatePending || m_RenamePending))
    {
        EndCaptionEntry();
        return;
    }
    // Outside an entry, a click on the caption opens the chooser on tab 2, My Levels, with the
    // manager as the screen that follows.
    if (!Typing(m_Caption) && Clicked(m_Caption))
    {
        KillAllBorders();
        host.SetChooserNextState(RLEVELCHOICE_SCREEN_MANAGER);
        player->m_ChooserTab = 2;
        host.SetScreenState(RLEVELCHOICE_SCREEN_LEVEL_SETS_FROM_MANAGER);
        return;
    }

    if (Clicked(m_Help))
    {
        OpenDialog({m_HelpPanel, m_HelpOk});
        if (m_HelpOk)
            m_HelpOk->PlaceBelow(m_HelpPanel);
    }
    if (Clicked(m_ErrorOk))
    {
        CloseDialog({m_ErrorPanel, m_ErrorOk});
        host.PlaySound(kClickSound, 0);
        KillAllBorders();
        // The screen is built again without loading the set, so unsaved edits survive an error
        // message.
        StartManager(RLEVELCHOICE_MANAGER);
        return;
    }

    // The choice goes into the header in memory and reaches the file with the next save.
    for (int ground = 0; ground < RLEVELSET_GROUNDS; ground++)
        if (Clicked(m_Grounds[ground]))
            SetHeaderField(m_SetImage, RLEVELSET_HEADER_GROUND, ground);
    MarkChosenGround();
}

// The pictures stand closer than their frames are wide: only the chosen one keeps its
// frame, in yellow, and shows its picture as it is, for a yellow tint would cover a pale
// picture whole; the rest are tinted teal.
void cRLevelSet::MarkChosenGround()
{
    for (int ground = 0; ground < RLEVELSET_GROUNDS; ground++)
    {
        cRBorder* picture = m_Grounds[ground];
        if (!picture)
            continue;
        // A header value outside 0 to 11 matches no picture, and then none is marked.
        const bool chosen = ground == SceneryGround();
        picture->m_TextColour = chosen ? kWhite : kTeal;
        picture->m_FrameColour = kYellow;
        if (chosen)
            picture->m_BorderFlags &= ~RBORDER_NO_FRAME;
        else
            picture->m_BorderFlags |= RBORDER_NO_FRAME;
    }
}
