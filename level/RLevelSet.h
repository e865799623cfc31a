#pragma once
// The level sets: one ".qzt" file per set in "Levels/", the 36 built-in sets "_0" to "_35"
// first, then the player's own sets (among them "User.qzt") and the downloaded ones
// ("_W..."). One set is loaded at a time, as the raw file image in gLevelSet with its
// levels decoded into 24 record slots; edits change the image, and only SaveSet writes it.
//
// The file, little-endian:
//     0  set name (32)          32 web version (16)     34 kind (16): 0 built-in, 1 own, 2 downloaded
//    36  level count (16)       38 unlocked count (16)  40 info text (220)
//   260  backdrop (16)         262 scenery ground (16) 264 author (32)
//   296  24 record offsets from byte 488 (32 each)     392 24 record lengths (32 each)
//   488  the level streams, in level order without gaps.
// Older files lack bytes 40 to 295; a non-zero int at 296 marks them.

#include "level/RLevelFile.h"
#include "level/RLevelSetHost.h"
#include "shell/RBod.h"
#include "shell/RFile.h"
#include "shell/RPlayer.h"

#include <cstdint>
#include <initializer_list>

#define RLEVELSET_BUILTIN_SETS 36    // sets 0 to 35; 36 and above are other sets
static_assert(RLEVELSET_BUILTIN_SETS == RPLAYER_BUILTIN_SETS);
#define RLEVELSET_LEVELS_MAX 24      // levels in one set
#define RLEVELSET_FILES_MAX 1024     // set files known at once, built-in sets included
#define RLEVELSET_NAME_MAX 128       // a set file name with its terminator
#define RLEVELSET_INFO_MAX 512
#define RLEVELSET_AUTHOR_MAX 64
#define RLEVELSET_SIZE_MAX 0x100000  // the set image, gLevelSet
#define RLEVELSET_SCRATCH_HEADER 492
#define RLEVELSET_CATCHES_MAX 64
#define RLEVELSET_UNLOCK_ROWS 24
#define RLEVELSET_UNLOCK_ROW_SETS 5
#define RLEVELSET_CLIPBOARD_BYTES RLEVELFILE_STORE_SIZE   // the longest stream a level has
#define RLEVELSET_SCENERY_TOGGLES 10 // the Scenery set's levels at most
#define RLEVELSET_GROUNDS 12         // the ground pictures a set can choose
#define RLEVELSET_BACKDROPS 15       // backdrops 0 to 14

// Header fields.
#define RLEVELSET_HEADER_NAME 0
#define RLEVELSET_HEADER_NAME_SIZE 32
#define RLEVELSET_HEADER_WEB_VERSION 32
#define RLEVELSET_HEADER_KIND 34
#define RLEVELSET_HEADER_LEVEL_COUNT 36
#define RLEVELSET_HEADER_UNLOCKED 38
#define RLEVELSET_HEADER_INFO 40
#define RLEVELSET_HEADER_INFO_SIZE 220
#define RLEVELSET_HEADER_BACKDROP 260
#define RLEVELSET_HEADER_GROUND 262
#define RLEVELSET_HEADER_AUTHOR 264
#define RLEVELSET_HEADER_AUTHOR_SIZE 32
#define RLEVELSET_HEADER_OFFSETS 296
#define RLEVELSET_HEADER_LENGTHS 392
#define RLEVELSET_HEADER_SIZE 488
#define RLEVELSET_OLD_LAYOUT_GAP 256 // bytes 40 to 295, missing from older files

// Set kinds.
#define RLEVELSET_KIND_BUILTIN 0
#define RLEVELSET_KIND_OWN 1
#define RLEVELSET_KIND_DOWNLOADED 2

// The raw image of the loaded set (allocated at start-up).
extern uint8_t* gLevelSet;

class cRBorder;
class cRLevelSet;
class cRLevelTextReader;
class cRLevelTextWriter;
// The game's level-set object, which the level records store into.
extern cRLevelSet* gLevelSets;

// A detour a level script asks for (filled by the script commands).
struct cRCatch
{
    int32_t m_Type;              // 0 level catch, 1 star catch
    int32_t m_StarThreshold;
    char m_SourceSet[36];
    int32_t m_SourceLevel;
    char m_TargetSet[36];        // file stem
    int32_t m_TargetLevel;
};
static_assert(sizeof(cRCatch) == 88);

// Where a story or star detour goes back to.
struct cRCatchReturn
{
    uint8_t m_Active;
    int32_t m_Set;
    int32_t m_Level;
};

// The level choice's widgets of one level slot; null when not built.
struct cRLevelSlotWidgets
{
    cRBorder* m_Button;
    cRBorder* m_Badge;
    cRBorder* m_Purchase;
    cRBorder* m_Hint;
};

// Level choice modes.
#define RLEVELCHOICE_MANAGER 0
#define RLEVELCHOICE_LEVELS 1
#define RLEVELCHOICE_NO_SCENERY 2    // without the Scenery toggles

// The screen states the level choice goes to (the screen machine's numbers).
#define RLEVELCHOICE_SCREEN_MAIN_MENU 1
#define RLEVELCHOICE_SCREEN_EDITOR 4
#define RLEVELCHOICE_SCREEN_PLAY 6
#define RLEVELCHOICE_SCREEN_MANAGER 9
#define RLEVELCHOICE_SCREEN_LEVEL_CHOICE 11
#define RLEVELCHOICE_SCREEN_OPTIONS 17
#define RLEVELCHOICE_SCREEN_LEVEL_SETS 25
#define RLEVELCHOICE_SCREEN_LEVEL_SETS_FROM_MANAGER 33
#define RLEVELCHOICE_SCREEN_EDITOR_OPTIONS 48

// The clipboard's commands.
#define RCLIPBOARD_COPY 0
#define RCLIPBOARD_DELETE 1
#define RCLIPBOARD_INSERT 2
#define RCLIPBOARD_INSERT_LAST 3
#define RCLIPBOARD_SWAP 4

// The level clipboard: one level copied out of a set, as decoded and as stored.
struct cRLevelClipboard
{
    int32_t m_Command;           // RCLIPBOARD_..., what a right click on a level does
    uint8_t m_Full;              // a level was copied in; nothing empties it again
    cRLevelFile m_Level;
    int32_t m_EncodedLength;
    uint8_t m_Encoded[RLEVELSET_CLIPBOARD_BYTES];
};

// The set a player last played, as the player record keeps it: listing keeps the
// index pointing at the same set when the order changes.
struct cRRememberedSet
{
    uint8_t* m_Flag;
    int32_t* m_Index;
    const char* m_Name;          // the set's display name
};

// A node of its own: the set screens run through it.
class cRLevelSet : public cRBod, public cRPlayerSets
{
public:
    cRLevelSet();

    // Lists the set files with the built-in sets first and reads each header; false after
    // "Missing Level Sets" when a built-in set is missing.
    bool FindSets();
    // Loads the set as the current set; unless headerOnly every level is decoded into its
    // slot. False when the file could not be loaded (the set is then empty and cannot be saved).
    bool LoadSet(int setIndex, bool headerOnly);
    // LoadSet of the file at path standing as that set (a tool's set from anywhere).
    bool LoadSetFile(int setIndex, const char* path, bool headerOnly);
    // Writes the set image to the file it was loaded from (m_SetPath), an own set backed up
    // first; the file layer's result. The stored name is what the set is called, never
    // where it goes: a renamed copy of another set's file never writes over that set.
    bool SaveSet();
    // Deletes "Levels/<stem>.qzt", lists the sets again and loads "User" (set 0 without it).
    bool DeleteSet(const char* stem);
    // Replaces (level below the count) or appends (level equal to it) one level's stream
    // and decodes it into its slot; the decoder's result. Refused, the image unchanged,
    // for a 25th level or when the set would outgrow RLEVELSET_SIZE_MAX.
    bool StoreLevelImage(int level, const uint8_t* stream, uint32_t length);
    // Index of "<stem>.qzt" (letter case ignored) in the list; -1 when absent.
    int FindLevelSet(const char* stem) const;

    // Names share one buffer, valid until the next call.
    const char* GetDisplayName(int setIndex);
    // "_0" to "_35" for a built-in set, else the set file's name without its extension;
    // the key of the player's progress rows. An index with no set gives "".
    const char* GetFileStem(int setIndex) override;
    const char* GetInfoText(int setIndex) const;
    const char* GetAuthor(int setIndex) const;

    // Every set of that unlock row complete for the current player.
    bool IsUnlockRowComplete(int row) const;
    // The chooser tab of the current set: 0 Classic, 1 New, 2 My Levels, 3 Extra, 4 Bonus,
    // 5 Story, 6 Scenery.
    int GetSetTab() const;
    void ClearCatches() { m_CatchCount = 0; }
    // Levels of the built-in sets 0 to 31 (the stories and the scenery set left out).
    int CountBuiltinLevels() const;
    // Progression between levels: how far into the set the levels follow one another
    // before the level choice comes instead (RLevelProgression.cpp).
    static int LevelThreshold(int setIndex);
    // After a level ends, may move the current set and the host's current level to a story,
    // star or script detour and back (RLevelProgression.cpp).
    void PickNextLevel();
    // The story and star returns dropped: the detour is over or was left.
    void ClearStoryReturns()
    {
        m_StoryReturn.m_Active = 0;
        m_StarReturn.m_Active = 0;
    }

    // The level choice (RLevelChoice.cpp): a page of the set's level pictures, locked or
    // open, badged for what was solved and bought. Modes RLEVELCHOICE_...; the manager's
    // own widgets come with the manager.
    void StartManager(int mode);
    void ProcessLevelChoice();
    // Stores the level as the one last played and puts the marker at its picture.
    void ShowLastPlayedMarker(int level);
    // Whether a level of the set stands open to the player (the lock rule). unlockCount is
    // the set's, bonusAllowance the player's ProgressScore(0), progress the set's 24 bytes;
    // sceneryOpened and finaleRowComplete are asked only of the Scenery and Finale sets.
    static bool IsLevelOpen(int set, int level, int unlockCount, int bonusAllowance, const uint8_t* progress,
                            bool sceneryOpened, bool finaleRowComplete);
    // The badge a level's picture gets: 0 none, else the sprite slot.
    static int BadgeSlot(int set, uint8_t progress, bool cutScene);
    // The tab of the Level Sets chooser that shows the set.
    int ChooserTab(int setIndex) const;
    // The loaded set's count of levels open before any is solved; 0 without a loaded set.
    int UnlockCount() const
    {
        return m_SetImage ? (int16_t)(m_SetImage[RLEVELSET_HEADER_UNLOCKED] |
                                      (m_SetImage[RLEVELSET_HEADER_UNLOCKED + 1] << 8))
                          : 0;
    }

    // Levels of the loaded set: the header's count, at most 24; 0 without a loaded set.
    int LoadedLevelCount() const override;
    // The stored stream of a level of the loaded set; null when there is no such level.
    const uint8_t* LevelStream(int level, uint32_t* length) const;
    // Flags2 of a level of the loaded set (bit 0x8: in a user set the level counts
    // towards no stars, gold, silver or solved); 0 outside the loaded levels.
    uint8_t GetLevelSecondFlags(int level) const override;
    // The player progress's view of the current set and the built-in level counts.
    int CurrentSetIndex() const override { return m_CurrentSet; }
    int BuiltinLevelCount(int setIndex) const override { return m_BuiltinLevelCounts[setIndex]; }
    // The bytes SaveSet writes: the header and the records.
    uint32_t ImageLength() const;

    // The ground variant the loaded set's header asks for; 0 without a loaded set.
    int SceneryGround() const
    {
        return m_SetImage ? (int16_t)(m_SetImage[RLEVELSET_HEADER_GROUND] |
                                      (m_SetImage[RLEVELSET_HEADER_GROUND + 1] << 8))
                          : 0;
    }

    // Publishing and importing the published text.
    // Publishes the current set: its text to the clipboard, to "<name>.txt" and to the
    // maker's mail. False when nothing was published or no mail worker was started.
    bool Publish();
    bool PublishText();
    // Writes the loaded set's text into the buffer; its length, 0 when it does not fit or
    // a script holds a "CodeEnd:" line (a text is never published cut).
    uint32_t WriteSetText(char* buffer, uint32_t capacity);
    // Imports a downloaded text into a new set "Levels/_W<name>.qzt", which becomes the
    // current set. A text at "Levels/_WX.txt" makes "_WX" whatever name it holds. False,
    // after a warning, when the text was refused or something in it could not be read.
    bool ImportLevelSetText(const char* path);
    // The authoring path: the text as a built-in set (kind 0, the levels not marked as
    // downloaded) named after the text file's stem, in the set image and nowhere else.
    // False when any of it could not be read.
    bool BuildBuiltinSet(const char* path);
    // Orders the current set's levels by difficulty, those of difficulty 0 left in place.
    void SortByDifficulty();
    // Kills every live border (the manager screens clear the screen with it).
    void KillAllBorders() { m_Host->KillAllBorders(); }

    // The level clipboard and the set edits built on it (the set image and its slots).
    // The copy is false, after an error, when the level's stream could not be taken.
    bool CopyLevelToClipboard(int level);
    void InsertClipboardLevel(int level);
    void AppendClipboardLevel();
    void DeleteLevel(int level);
    // SWAP: the clipboard's level takes level i's place and level i goes into the clipboard.
    // False, the set and the clipboard as they were, when level i could not be copied.
    bool SwapClipboardLevel(int level);

    // The level-set manager (RLevelSetManager.cpp), mode 0 of the level choice.
    void ProcessManager();
    void ShowError(const char* text);
    // No found set but the one at exceptIndex has that display name, in any letter case,
    // and no file of the folder has that stem.
    bool IsSetNameFree(const char* text, int exceptIndex);
    void RecolourManagerButtons();
    // True when the name was taken (nothing created); false when the set was made with one
    // fresh level and the player as its author, saved and loaded.
    bool CreateSet(const char* name);
    // Saves the set under the new name and deletes the old file only once that worked and
    // only when it is another file.
    void RenameSet(const char* name);
    // A typed name as a set name: the outer spaces gone, then 1 to 31 printable characters
    // without '/', '\', ':' or '"', not starting with '.' or '_' (it becomes
    // "Levels/<name>.qzt", a "_5" would be built-in set 5, and the published text quotes it).
    // False when refused.
    static bool TakeSetName(const char* typed, char* name, size_t size);
    // The manager's "Save": a header name that is not the file's stem becomes the stem.
    bool SaveManagedSet();
    // Level i of the loaded set becomes a fresh 8 × 8 level.
    void StoreFreshLevel(int level);

    int m_CurrentSet;                                    // negative when none
    uint8_t* m_SetImage;                                 // the loaded set file, or null
    uint32_t m_SetSize;                                  // bytes of the image as loaded
    uint8_t m_SetChanged;                                // a decode rebuilt a picture: save the set
    uint8_t m_ImageBroken;                               // the image is not the file: never save it
    int m_MissingBuiltin;                                // the first built-in set FindSets lacked, -1 none
    int m_ClaimedCount;                                  // the level count the loaded file claims
    uint32_t m_BlankLevels;                              // bit per level whose record could not be read
    char m_SetPath[RSHELL_PATH_MAX];                     // where SaveSet writes; "" for none
    int m_BuiltinLevelCounts[RLEVELSET_BUILTIN_SETS];    // filled by FindSets
    int m_FileCount;                                     // names in m_FileNames
    char m_FileNames[RLEVELSET_FILES_MAX][RLEVELSET_NAME_MAX];   // by set index
    char m_InfoTexts[RLEVELSET_FILES_MAX][RLEVELSET_INFO_MAX];
    char m_Authors[RLEVELSET_FILES_MAX][RLEVELSET_AUTHOR_MAX];
    cRLevelFile m_Slots[RLEVELSET_LEVELS_MAX];
    uint8_t m_ScratchHeader[RLEVELSET_SCRATCH_HEADER];
    int m_CatchCount;
    cRCatch m_Catches[RLEVELSET_CATCHES_MAX];
    cRCatchReturn m_StoryReturn;
    cRCatchReturn m_StarReturn;
    cRRememberedSet m_Remembered;                        // none when its flag is null
    cRLevelClipboard m_Clipboard;
    cRLevelClipboard m_SpareClipboards[2];               // swaps and the sort
    cRLevelFile m_WorkLevel;                             // the level an import is reading
    cRLevelSetHost* m_Host;                              // set before the sets are used

    // The level choice.
    int32_t m_LevelChoiceMode;                           // RLEVELCHOICE_...
    int32_t m_StartCountdown;                            // transition captures before the level starts
    float m_BlinkValue, m_BlinkStep;                     // the marker's face
    cRLevelSlotWidgets m_SlotWidgets[RLEVELSET_LEVELS_MAX];
    cRBorder* m_Caption;
    cRBorder* m_PreviousArrow;
    cRBorder* m_NextArrow;
    cRBorder* m_Back;
    cRBorder* m_Options;
    cRBorder* m_Info;
    cRBorder* m_EditLevels;
    cRBorder* m_LastPlayedMarker;
    cRBorder* m_SceneryToggles[RLEVELSET_SCENERY_TOGGLES];

    // The level-set manager.
    cRBorder* m_ClipboardPicture;
    cRBorder* m_ClipboardButton;
    cRBorder* m_BackdropButton;
    cRBorder* m_Rename;
    cRBorder* m_Create;
    cRBorder* m_Unlock;
    cRBorder* m_Help;
    cRBorder* m_Load;
    cRBorder* m_Save;
    cRBorder* m_Delete;
    cRBorder* m_Publish;
    cRBorder* m_Sort;
    cRBorder* m_EditorOptions;
    cRBorder* m_GroundLabel;
    cRBorder* m_Grounds[RLEVELSET_GROUNDS];
    cRBorder* m_DeleteQuestion;
    cRBorder* m_DeleteYes;
    cRBorder* m_DeleteNo;
    cRBorder* m_PublishQuestion;
    cRBorder* m_PublishYes;
    cRBorder* m_PublishNo;
    cRBorder* m_MailThanks;
    cRBorder* m_MailFailed;
    cRBorder* m_MailOk;
    cRBorder* m_MailWaiting;
    cRBorder* m_HelpPanel;
    cRBorder* m_HelpOk;
    cRBorder* m_ErrorPanel;
    cRBorder* m_ErrorOk;
    uint8_t m_CreatePending;
    uint8_t m_RenamePending;
    uint8_t m_MailPending;                               // waiting for the mail worker's flags
    uint8_t m_DialogOpen;                                // a dialog's modal level is pushed
    int32_t m_SaveShown;                                 // ticks "Save" still says how it went
    // What the last Publish left for the player: the set's name when "<name>.txt" was
    // written (else empty), whether the clipboard took the text, and why no mail went.
    char m_PublishedName[RLEVELSET_HEADER_NAME_SIZE + 1];
    uint8_t m_PublishedOnClipboard;
    const char* m_PublishFailure;

private:
    void MoveSlots(int from, int to, int count);
    // The stream in the image at the level's slot names that slot in its first byte.
    void NameSlotInStream(int level);
    bool ReadSetText(const char* path, const char* name, bool builtin);
    bool ReadLevelBlock(cRLevelTextReader& reader, int level, bool builtin);
    void WriteLevelBlock(cRLevelTextWriter& writer, int level);

    bool LayoutHolds() const;
    // The levels' records lie one after another inside the image; a damaged set is
    // reported and keeps its levels as they are.
    bool LevelsChangeable();
    void BuildLevelButton(int level, float left);
    void RefreshEditLevels();
    void BlinkMarker();
    void ShowSceneryToggle(int level);
    void ChangeSet(int step);
    void StartLevel(int level);
    // A catch's target loaded with its level unsolved; false (S loaded back) otherwise.
    bool EnterCatch(const char* stem, int level, int returnSet);
    bool EnterCatch(int set, int level, int returnSet);
    void DropName(int index);

    // The manager's building and its steps (RLevelSetManager.cpp).
    void BuildManager();
    void CreateClipboardWidgets();
    void ShowClipboardCommand();
    void ShowHeaderCaptions();
    void MarkChosenGround();
    void RunClipboardCommand(int level);
    void ReloadManager();
    void EndCaptionEntry();
    void CreateNamedSet(const char* typed);
    void ProcessManagerDialogs();
    // A dialog over the manager: every other widget inactive and hidden under a modal level,
    // so nothing of the screen shows through it, and its parts shown and answering. Closing
    // hides the parts and brings the screen back as it was.
    void OpenDialog(std::initializer_list<cRBorder*> parts);
    void CloseDialog(std::initializer_list<cRBorder*> parts);
    // The mail's answer; a failure says why (reason) and where the published text is.
    void ShowMailResult(bool sent, const char* reason = nullptr);
    void LastPlayedAfterDelete();

    // The image's little-endian fields, and its levels' stream offsets (from byte 488) and
    // lengths.
    static int Read16(const uint8_t* p);
    static int32_t Read32(const uint8_t* p);
    static void Write16(uint8_t* p, int value);
    static void Write32(uint8_t* p, int32_t value);
    static int32_t LevelOffset(const uint8_t* image, int level);
    static int32_t LevelLength(const uint8_t* image, int level);
    static void SetLevelOffset(uint8_t* image, int level, int32_t offset);
    static void SetLevelLength(uint8_t* image, int level, int32_t length);

    char m_Stem[RLEVELSET_NAME_MAX];
};

// The built-in sets' stems and display names, by index.
extern const char* const gBuiltinSetNames[RLEVELSET_BUILTIN_SETS];
// Rows of set indices, -1 ending a row early.
extern const int gUnlockTable[RLEVELSET_UNLOCK_ROWS][RLEVELSET_UNLOCK_ROW_SETS];
