#pragma once
// The Level Sets chooser: the sets sorted into seven tabs with the player's progress on
// each, a page of up to 16 set buttons, and the Update panel that downloads new sets from
// the maker's server. Opened from the main menu (mode 0) or from the level-set manager
// (mode 1, My Levels only); a chosen set goes on to the chooser's next state.

#include "level/RLevelSet.h"

#include <cstddef>
#include <cstdint>

class cRBorder;
class cRBorderManager;
class cRDimmer;
class cRPlayer;
class cRScreen;
class cRTitleScene;

#define RLEVELSETS_TABS 7
#define RLEVELSETS_BUTTONS 16          // set buttons on a page
#define RLEVELSETS_ROWS 4              // rows of a packed page
#define RLEVELSETS_ROW_STEP 52.0f      // from one row of sets to the next
#define RLEVELSETS_ROW_BUTTONS 4
#define RLEVELSETS_ROW_WIDTH 540.0f    // name widths a packed row holds
#define RLEVELSETS_LOG_LINES 8
#define RLEVELSETS_LOG_LINE 128
#define RLEVELSETS_PANEL_TEXT (RLEVELSETS_LOG_LINES * (RLEVELSETS_LOG_LINE + 1) + 16)
#define RLEVELSETS_CAPTION 1024
#define RLEVELSETS_IMPORT_CALL 5       // the import's call that takes a name off the list

// Tabs.
#define RLEVELSETS_CLASSIC 0
#define RLEVELSETS_NEW 1
#define RLEVELSETS_MY_LEVELS 2
#define RLEVELSETS_EXTRA 3
#define RLEVELSETS_BONUS 4
#define RLEVELSETS_STORY 5
#define RLEVELSETS_SCENERY 6

// What the chooser needs of the game that the links do not hold: the level pictures of a
// downloaded set. Its sounds go through the borders' host, the editor's way back through
// the level sets'.
class cRLevelSetsHost
{
public:
    virtual ~cRLevelSetsHost() = default;
    // Starts the capture of the level pictures of one set.
    virtual void CaptureThumbnails(int set) = 0;
};

// Set by the game at start-up.
struct cRLevelSetsLinks
{
    cRScreen* m_Screen;
    cRBorderManager* m_Borders;
    cRLevelSet* m_LevelSet;
    cRTitleScene* m_TitleScene;
    cRDimmer* m_Dimmer;
    int32_t* m_AutoStart;          // the main menu's: the first set opens by itself
    int32_t* m_OptionsReturn;      // where the options screen goes back to
    const int32_t* m_Tick;
    cRLevelSetsHost* m_Host;
};

// One set of the current tab: where its button stands.
struct cRLevelSetsEntry
{
    int32_t m_Set;
    int32_t m_Row;
    int32_t m_Page;
    float m_Width;
};

// What a set's button says of the player's progress.
struct cRSetProgress
{
    int32_t m_Levels;
    int32_t m_Solved;
    int32_t m_Perfect;
    int32_t m_Perfectable;
    int32_t m_StarPoints;

    int CompleteShare() const { return m_Levels > 0 ? m_Solved * 100 / m_Levels : 0; }
    int PerfectShare() const { return m_Perfectable > 0 ? m_Perfect * 100 / m_Perfectable : 0; }
};

class cRLevelSetsScreen
{
public:
    cRLevelSetsScreen();

    void Start(int mode);
    void Process();
    // Opened from the main menu: a chosen set leads on to the level choice, and with
    // autoStart its first set and level are pressed by themselves.
    void OpenFromMenu(bool autoStart);
    // Fills the set buttons for the tab; nothing when it is the current tab and force is off.
    void FillTab(int tab, bool force);
    // The caption and colours of a set button; variant 1 adds the set's info text.
    void SetButtonCaption(int mode, int variant, cRBorder* button, int set);
    void Release();
    // Adds the text to the panel's log, on a line of its own when newLine is set.
    void DLPrint(const char* text, bool newLine);
    void ProcessDownload();
    // The marker of the last set played, at a set button.
    void ShowMarker(const cRBorder* button);

    // The tab's sets in order with their rows and pages (packed for My Levels and Extra);
    // the count.
    int ListTab(int tab, cRLevelSetsEntry* entries, int capacity);
    // The progress figures of an own or downloaded set from its progress bytes and its
    // levels' Flags2.
    static cRSetProgress CountOwnSet(const uint8_t* progress, const uint8_t* secondFlags, int levels);
    // The second text of a set button.
    static void FormatCaption(char* text, size_t size, int set, int variant, const char* name, const char* author,
                              const char* info, const cRSetProgress& progress);

    int32_t m_Mode;                // 0 from the main menu, 1 from the level-set manager
    int32_t m_NextState;           // where a chosen set goes; the callers write it
    int32_t m_ReturnState;         // where Back goes in mode 1
    int32_t m_Tab;
    int32_t m_Page;
    int32_t m_StartSet;            // the set current when the chooser started
    int32_t m_EntryCount;
    cRLevelSetsEntry m_Entries[RLEVELSET_FILES_MAX];
    cRBorder* m_Title;
    cRBorder* m_Tabs[RLEVELSETS_TABS];
    cRBorder* m_Description;
    float m_FirstRowY;             // the first row of set buttons, below the tab's line
    cRBorder* m_Next;
    cRBorder* m_Previous;
    cRBorder* m_Update;
    cRBorder* m_EditLevels;
    cRBorder* m_Back;
    cRBorder* m_Options;
    cRBorder* m_Buttons[RLEVELSETS_BUTTONS];
    int32_t m_ButtonSets[RLEVELSETS_BUTTONS];   // -1 for a hidden button
    cRBorder* m_Marker;
    float m_MarkerPulse, m_MarkerRate;

    // The Update panel.
    uint8_t m_PanelActive;
    char m_Lines[RLEVELSETS_LOG_LINES][RLEVELSETS_LOG_LINE];
    int32_t m_LineCount;
    cRBorder* m_PanelText;
    cRBorder* m_PanelButton;
    int32_t m_ImportCount;
    int32_t m_ImportedSets;        // fetched sets imported whole in this Update
    int32_t m_SeenState;           // the download state last answered
    uint8_t m_ResultShown;
    char m_PanelBuffer[RLEVELSETS_PANEL_TEXT];

    cRLevelSetsLinks m_Links;

private:
    void RebuildPanelText();
    void PrintStopped();
    void ImportStep();
    cRPlayer* Player() const;
};
