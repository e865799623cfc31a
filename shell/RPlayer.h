#pragma once
// Player profiles and their progress. Eight cRPlayer records live in the settings record
// and are also saved alone as "Players.cfg"; the progress per level set lives in the
// progress table, "Players.dat", one 96-byte row per (player, level set). Both records are
// file formats: every field sits at a fixed little-endian offset, checked below.

#include "shell/RCamera.h"
#include "shell/RHsv.h"

#include <bit>
#include <cstddef>
#include <cstdint>

class cRBorder;

#define RPLAYER_SLOTS 8
#define RPLAYER_NAME_SIZE 32
#define RPLAYER_LEVELS 24            // progress bytes, one per level of a set
#define RPLAYER_SET_SLOTS 1024       // per-set counters, by level-set index
#define RPLAYER_BUILTIN_SETS 36      // sets 0 to 35 ship with the game; the player's own come after
#define RPLAYER_STEM_SIZE 33
#define RPLAYER_ORB_ROWS 9
#define RPLAYER_UPGRADES 8
#define RPLAYER_CHOOSER_TABS 7       // the Level Sets chooser's tabs
#define RPLAYER_MUSIC_TRACKS 12      // playlist entries before its end marker
#define RPLAYER_DEVELOPER_NAME "R23" // the default of the developer name setting

// Progress byte bits.
#define RPROGRESS_SOLVED 0x1
#define RPROGRESS_PERFECT 0x2
#define RPROGRESS_MARKED 0x4         // the play screen's result kind 6
#define RPROGRESS_SOLUTION 0x10      // solution bought
#define RPROGRESS_PASSED 0x20        // level passed (bought)
#define RPROGRESS_HINT 0x40          // hint bought

#define RPROGRESS_ROWS 8000
#define RPROGRESS_ROW_SIZE 96
#define RPROGRESS_FILE "Players.dat"

static_assert(std::endian::native == std::endian::little, "the player files are little-endian");

// One player profile, 17,232 bytes, the same in memory and in both files. Fields marked
// "kept" are left alone by Reset.
// The once-only tips of the play screen, by their byte.
#define RPLAYER_TIP_UNDO 0
#define RPLAYER_TIP_HINT 1

class cRPlayer
{
public:
    void Reset(int slot);

    // Makes the named set current for the 24 progress bytes.
    void LoadSetProgress(const char* stem);
    // Recounts stars, gold, silver, purchases and star points over the built-in sets
    // (an index below 36) or over that one set.
    void CountProgress(int setIndex);
    // (silver + 2 × gold + extra) / 8, toward zero.
    int ProgressScore(int extra) const;
    // Every level of the Tutorial (built-in set 0) solved; never while it holds no level.
    bool IsTutorialComplete() const;
    // Awards a level result; only in a built-in set.
    void AddStars(int points, int kind);
    void UpdateUpgradeLevel();
    void SetUpgradeType(int type);
    // The nine variants of the current upgrade type; null, with an error, for another type.
    const int32_t* GetUpgrades() const;
    // The progress byte of a level of the current set; 0 outside it.
    uint8_t LevelProgress(int level) const;
    // The orb row's upgrade becomes the player's; nothing outside the rows.
    void MarkOwned(int orb);
    int GetUpgradeType() const { return m_UpgradeType; }

    // Brings every value that steers the game into its range after the record was read
    // from a file: a damaged record must not crash or stall the game.
    void BringIntoRange();
    // Whether the record could be one the game wrote for that slot (its own key, an in-use
    // flag of 0 or 1, a printable name that ends inside its field): a file of garbage
    // must not become the players.
    bool IsPlausible(int slot) const;

    uint8_t m_InUse;                  // 1 once the slot has a player
    uint8_t m_Pad1[3];
    int32_t m_Key;                    // with the name, identifies the progress rows
    char m_Name[RPLAYER_NAME_SIZE];
    int32_t m_Character;              // the chosen Glimmet, 0 or 1; kept
    uint8_t m_Progress[RPLAYER_LEVELS];   // of the current level set
    int32_t m_Stars;                  // 2 per perfect level, 1 per other solved level
    int32_t m_StarBalance;            // stars less 3 per solution and 2 per pass bought
    int32_t m_Silver;
    int32_t m_Gold;
    int32_t m_Solutions;
    int32_t m_Passes;
    int32_t m_StarPoints;             // what the star shop can spend; kept
    int32_t m_Hints;                  // kept
    int32_t m_Solved;
    int32_t m_MoonscapeValue;         // read by the moonscape
    int32_t m_SolvedPerSet[RPLAYER_SET_SLOTS];
    int32_t m_PerfectPerSet[RPLAYER_SET_SLOTS];
    float m_PointerSpeed;             // mouse speed factor
    uint8_t m_Reserved8304[8];
    int32_t m_MusicTrack;             // playlist position
    uint8_t m_Reserved8316;
    uint8_t m_Reserved8317[4999];     // kept
    int32_t m_Reserved13316;          // also cleared by CountProgress
    uint8_t m_Reserved13320[3456];
    int32_t m_ShownTooltips;
    uint8_t m_Reserved16780[8];       // kept
    float m_GameSpeed;                // 0 to 1; ticks come (speed × 2 + 1) times as often
    float m_StarField;                // 0 to 100, amount of the background star field
    // The level last played, which the level choice and the chooser mark: the set is
    // known by its index and its display name together, so a renamed set loses the mark.
    uint8_t m_LastPlayed;             // the fields below hold a level
    uint8_t m_Pad16797[3];
    int32_t m_LastPlayedLevel;
    int32_t m_LastPlayedSet;
    char m_LastPlayedName[RPLAYER_STEM_SIZE];   // kept
    // Where the editor opens: the level last started or edited, the set known as above.
    uint8_t m_EditorPosition;         // the fields below hold a level
    uint8_t m_Pad16842[2];
    int32_t m_EditorLevel;
    int32_t m_EditorSet;
    char m_CurrentSet[RPLAYER_STEM_SIZE];   // the editor's set by its display name
    uint8_t m_EditorUnlocked;         // 1 once the Tutorial is done, or for the developer name
    uint8_t m_Editor16886;
    uint8_t m_Pad16887;
    int32_t m_ChooserTab;             // the Level Sets chooser's tab, 0 to 6
    int32_t m_ChooserPages[2];        // its pages of My Levels and Extra
    uint8_t m_TipsShown[2];          // the once-only tips, RPLAYER_TIP_...
    uint8_t m_Pad16902[2];
    float m_UpgradeLevel;
    float m_UpgradeValues[RPLAYER_UPGRADES];
    int32_t m_UpgradeType;            // 0 or 1
    uint8_t m_Owned[RPLAYER_ORB_ROWS];     // scenery upgrades owned, by orb row
    uint8_t m_Pad16953[3];
    int32_t m_StoryCount;             // levels solved in the story sets 32 to 34
    int32_t m_UpgradeBase;            // solved count where the progress factor starts; -1 none
    float m_ProgressFactor;
    float m_TypeFactor;               // kept
    uint8_t m_EditorOption16972;
    uint8_t m_Pad16973[3];
    int32_t m_EditorOption16976;
    uint8_t m_EditorOption16980;
    uint8_t m_Pad16981[3];
    int32_t m_EditorOption16984;
    uint8_t m_EditorOption16988;
    uint8_t m_EditorOption16989;
    uint8_t m_RandomFlags[RPLAYER_ORB_ROWS];  // the orb's variant may change between levels
    uint8_t m_SolutionsButton;
    uint8_t m_ActionsAndWork;
    uint8_t m_Pad17001[7];
    cRHsv m_GroundHue;                // stepped by the scenery upgrades
    uint8_t m_Reserved17032[128];
    int32_t m_VariantSet0[RPLAYER_ORB_ROWS];  // variant 0 to 5 of each orb row, type 0
    int32_t m_VariantSet1[RPLAYER_ORB_ROWS];  // the same for type 1
};

static_assert(sizeof(cRPlayer) == 17232);
static_assert(offsetof(cRPlayer, m_InUse) == 0);
static_assert(offsetof(cRPlayer, m_Key) == 4);
static_assert(offsetof(cRPlayer, m_Name) == 8);
static_assert(offsetof(cRPlayer, m_Character) == 40);
static_assert(offsetof(cRPlayer, m_Progress) == 44);
static_assert(offsetof(cRPlayer, m_Stars) == 68);
static_assert(offsetof(cRPlayer, m_StarBalance) == 72);
static_assert(offsetof(cRPlayer, m_Silver) == 76);
static_assert(offsetof(cRPlayer, m_Gold) == 80);
static_assert(offsetof(cRPlayer, m_Solutions) == 84);
static_assert(offsetof(cRPlayer, m_Passes) == 88);
static_assert(offsetof(cRPlayer, m_StarPoints) == 92);
static_assert(offsetof(cRPlayer, m_Hints) == 96);
static_assert(offsetof(cRPlayer, m_Solved) == 100);
static_assert(offsetof(cRPlayer, m_MoonscapeValue) == 104);
static_assert(offsetof(cRPlayer, m_SolvedPerSet) == 108);
static_assert(offsetof(cRPlayer, m_PerfectPerSet) == 4204);
static_assert(offsetof(cRPlayer, m_PointerSpeed) == 8300);
static_assert(offsetof(cRPlayer, m_Reserved8304) == 8304);
static_assert(offsetof(cRPlayer, m_MusicTrack) == 8312);
static_assert(offsetof(cRPlayer, m_Reserved8316) == 8316);
static_assert(offsetof(cRPlayer, m_Reserved8317) == 8317);
static_assert(offsetof(cRPlayer, m_Reserved13316) == 13316);
static_assert(offsetof(cRPlayer, m_Reserved13320) == 13320);
static_assert(offsetof(cRPlayer, m_ShownTooltips) == 16776);
static_assert(offsetof(cRPlayer, m_Reserved16780) == 16780);
static_assert(offsetof(cRPlayer, m_GameSpeed) == 16788);
static_assert(offsetof(cRPlayer, m_StarField) == 16792);
static_assert(offsetof(cRPlayer, m_LastPlayed) == 16796);
static_assert(offsetof(cRPlayer, m_LastPlayedLevel) == 16800);
static_assert(offsetof(cRPlayer, m_LastPlayedSet) == 16804);
static_assert(offsetof(cRPlayer, m_LastPlayedName) == 16808);
static_assert(offsetof(cRPlayer, m_EditorPosition) == 16841);
static_assert(offsetof(cRPlayer, m_EditorLevel) == 16844);
static_assert(offsetof(cRPlayer, m_EditorSet) == 16848);
static_assert(offsetof(cRPlayer, m_CurrentSet) == 16852);
static_assert(offsetof(cRPlayer, m_EditorUnlocked) == 16885);
static_assert(offsetof(cRPlayer, m_Editor16886) == 16886);
static_assert(offsetof(cRPlayer, m_ChooserTab) == 16888);
static_assert(offsetof(cRPlayer, m_ChooserPages) == 16892);
static_assert(offsetof(cRPlayer, m_TipsShown) == 16900);
static_assert(offsetof(cRPlayer, m_UpgradeLevel) == 16904);
static_assert(offsetof(cRPlayer, m_UpgradeValues) == 16908);
static_assert(offsetof(cRPlayer, m_UpgradeType) == 16940);
static_assert(offsetof(cRPlayer, m_Owned) == 16944);
static_assert(offsetof(cRPlayer, m_StoryCount) == 16956);
static_assert(offsetof(cRPlayer, m_UpgradeBase) == 16960);
static_assert(offsetof(cRPlayer, m_ProgressFactor) == 16964);
static_assert(offsetof(cRPlayer, m_TypeFactor) == 16968);
static_assert(offsetof(cRPlayer, m_EditorOption16972) == 16972);
static_assert(offsetof(cRPlayer, m_EditorOption16976) == 16976);
static_assert(offsetof(cRPlayer, m_EditorOption16980) == 16980);
static_assert(offsetof(cRPlayer, m_EditorOption16984) == 16984);
static_assert(offsetof(cRPlayer, m_EditorOption16988) == 16988);
static_assert(offsetof(cRPlayer, m_EditorOption16989) == 16989);
static_assert(offsetof(cRPlayer, m_RandomFlags) == 16990);
static_assert(offsetof(cRPlayer, m_SolutionsButton) == 16999);
static_assert(offsetof(cRPlayer, m_ActionsAndWork) == 17000);
static_assert(offsetof(cRPlayer, m_GroundHue) == 17008 && sizeof(cRHsv) == 24);
static_assert(offsetof(cRPlayer, m_Reserved17032) == 17032);
static_assert(offsetof(cRPlayer, m_VariantSet0) == 17160);
static_assert(offsetof(cRPlayer, m_VariantSet1) == 17196);

// One row of "Players.dat": a player's progress in one level set.
struct cRProgressRow
{
    int32_t m_Key;                       // -1 in an empty row
    char m_Name[RPLAYER_STEM_SIZE];
    char m_Stem[RPLAYER_STEM_SIZE];
    uint8_t m_Progress[RPLAYER_LEVELS];
    uint8_t m_Pad[2];
};

static_assert(sizeof(cRProgressRow) == RPROGRESS_ROW_SIZE);
static_assert(offsetof(cRProgressRow, m_Key) == 0);
static_assert(offsetof(cRProgressRow, m_Name) == 4);
static_assert(offsetof(cRProgressRow, m_Stem) == 37);
static_assert(offsetof(cRProgressRow, m_Progress) == 70);
static_assert(offsetof(cRProgressRow, m_Pad) == 94);

// The progress rows of every player, 8,000 at most, in one tracked block.
class cRProgressTable
{
public:
    cRProgressTable();

    // Allocates the rows, then loads the file. Called once at start-up. A row is made clean
    // when it leaves use or AddRow hands it out, so the rows no player has reached stay
    // untouched and take no memory.
    void Init();
    // Reads "Players.dat" when it exists (at most 8,000 rows); otherwise starts empty and
    // writes the empty file at once.
    void Load();
    // Stores the three checksums in the settings record and writes count × 96 bytes.
    void Save();

    // The first row of (key, name, stem), names and stems without regard to case; or null.
    cRProgressRow* FindRow(int key, const char* name, const char* stem);
    // A new initialised row at the end; null with a warning when the table is full.
    cRProgressRow* AddRow();
    static void InitRow(cRProgressRow* row);
    // Rows first to end − 1, as far as the table goes.
    void CleanRows(int first, int end);
    // Finds or adds the current player's row of the set, copies the player's progress into
    // it and saves the settings.
    void StoreCurrent(const char* stem);
    // Removes every row of (key, name) and saves the settings.
    void DeleteRows(int key, const char* name);

    // The three sums of the rows in use (a byte sum, a count of changes between
    // neighbouring bytes, a sum of their products), each starting at 1.
    void ComputeChecksums(uint32_t checksums[3]) const;

    uint32_t m_Checksums[3];
    cRProgressRow* m_Rows;   // RPROGRESS_ROWS rows
    int m_Count;
};

// What the player progress reads of the level sets; the game's level-set object answers.
class cRPlayerSets
{
public:
    virtual int CurrentSetIndex() const = 0;                 // negative when none
    // The key of the player's progress rows for a set; "" for an index with no set.
    virtual const char* GetFileStem(int setIndex) = 0;
    virtual int BuiltinLevelCount(int setIndex) const = 0;   // set 0 to RPLAYER_BUILTIN_SETS - 1
    virtual int LoadedLevelCount() const = 0;                // of the loaded set
    // Flags2 of a level of the loaded set; bit 0x8 in a user set: it counts towards nothing.
    virtual uint8_t GetLevelSecondFlags(int level) const = 0;

protected:
    ~cRPlayerSets() = default;
};

// What the player progress reads and sets elsewhere in the game; cRGame fills it in.
struct cRPlayerLinks
{
    cRPlayerSets* m_LevelSet;          // current set, file stems and level counts
    uint8_t* m_NextStepFlag;           // the play screen's: a progress step is reached
    const uint8_t* m_TestPlayFlag;     // the editor's: a test play records nothing
    void (*m_RequestBrightnessReload)();   // the renderer re-tints its textures
};

// Knows the current player and owns the progress table. The game's manager registers
// itself as gPlayerManager when it is built.
class cRPlayerManager
{
public:
    cRPlayerManager();
    ~cRPlayerManager();

    cRPlayer* GetCurrentPlayer();
    // Records a result of level 0 to 23 of the current set for the current player.
    void RecordLevelResult(int level, int kind);
    void SaveTable() { m_ProgressTable.Save(); }
    void LoadTable() { m_ProgressTable.Load(); }

    // The stem of the current level set: the level set's, else the player's own record.
    const char* CurrentStem();

    // --- the player-select screen (game/RPlayerSelect.cpp) ---
    // Builds "Player Profiles": a row per slot of name, two Glimmet pictures and Delete.
    void StartSelect();
    // Per tick: the clicks, the typed names, the blinking pictures and the delete question.
    void ProcessSelect();
    // Saves, kills the screen's borders, pops the modal level, upgrades and greets.
    void Leave();
    // What follows a choice of player: recounted, saved, and the main menu.
    void FinishChoice();
    void Greet();

    // --- the new-player screen (game/RNewPlayer.cpp) ---
    // Builds the screen for a slot: Deraz or Verezu and a name; with fade 1 the borders
    // fade in. It cannot be cancelled while no slot holds a player.
    void StartNewPlayer(int slot, int fade);
    // Per tick while it is open: the name test, the character buttons, Cancel and OK.
    void ProcessNewPlayer();
    // Kills its borders, reactivates the others, stops the previews; the slot keeps the
    // character chosen.
    void CloseNewPlayer();
    // Another slot's player has the name, in any letter case.
    static bool NameTaken(const char* name, int slot);
    // What a new player of the slot may be called: not empty, not space-led, not taken.
    static bool NameAcceptable(const char* name, int slot);

    cRProgressTable m_ProgressTable;
    cRPlayerLinks m_Links;
    // Debug mode or command letter 'd': the developer name marks every level done.
    bool m_DeveloperMode;
    // The developer name setting; $QUANDRELIX_DEVELOPER_NAME replaces its default.
    char m_DeveloperName[RPLAYER_NAME_SIZE];

    // The player-select screen's borders (nulled by the border manager when killed) and state.
    cRBorder* m_SelectTitle;
    cRBorder* m_SelectMenu;
    cRBorder* m_SelectHelp;
    cRBorder* m_SelectQuestion;
    cRBorder* m_SelectYes;
    cRBorder* m_SelectNo;
    cRBorder* m_SlotName[RPLAYER_SLOTS];
    cRBorder* m_SlotPicture[RPLAYER_SLOTS][2];
    cRBorder* m_SlotDelete[RPLAYER_SLOTS];
    float m_Blink[RPLAYER_SLOTS][2];
    float m_BlinkStep[RPLAYER_SLOTS][2];
    int32_t m_SelectDialog;       // 1 while the delete question shows
    int32_t m_DeleteSlot;
    int32_t m_PreviousSlot;
    int32_t m_NewPlayerSlot;      // the slot the new-player screen fills, or -1

    // The new-player screen's state and borders.
    int32_t m_NewPlayerRun;       // 1 while the screen is open
    int32_t m_NewCharacter;       // 0 Deraz, 1 Verezu
    cRCamera m_NewPlayerCamera;   // view 6 shows the previews through it
    int32_t m_SavedViewPriority;  // view 6's own, given back when the screen closes
    cRBorder* m_NewTitle;
    cRBorder* m_NewSecondLine;
    cRBorder* m_NameBox;
    cRBorder* m_NewOk;
    cRBorder* m_NewCancel;
    cRBorder* m_Deraz;
    cRBorder* m_Verezu;

private:
    // The new-player screen's slot becomes the named player and the current one.
    void CreatePlayer(const char* name);
    void MarkSlot(int slot);
    void ChooseCharacter(int slot, int character);
    void SelectNormal();
    void SelectConfirm();
};

extern cRPlayerManager* gPlayerManager;
