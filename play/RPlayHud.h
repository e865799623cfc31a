#pragma once
// The play screen's head-up display: the level title with its completion bar, the Exit,
// Undo, Solution and Options buttons, the Actions/Work counts and the Stary formation
// picture, and the level's own messages placed on screen at level start. The borders are
// slots of the border pool; the play screen builds them once when it is entered (and the
// editor's test play builds and releases them) and its tick shows, hides, enables and
// fills them (RPlayHud.cpp).

#include <cstdint>

class cRBorder;

#define RPLAY_MESSAGES 7             // the level's message slots
#define RPLAY_BUTTON_MESSAGES 5      // slots 0 to 4 come and go with the HUD buttons
#define RPLAY_INTRO_MESSAGE_SLOT 5   // the message that waits for OK before play
#define RPLAY_PRAISE_MESSAGE_SLOT 6  // type 1: the level's own line of praise
#define RPLAY_PRAISE_TYPE 1
#define RHUD_COUNTS_TEXT 96

#define RHUD_TITLE_WIDTH 400.0f      // the title shrinks until it is no wider
#define RHUD_TITLE_SCALE 0.7f        // its text scale at level start
#define RHUD_TITLE_SCALE_STEP 0.05f

// The fixed sprite slots of the buttons.
#define RHUD_SLOT_UNDO 29            // "Sprites/Undo2.tga"
#define RHUD_SLOT_PATTERN 30         // "Sprites/StaryPattern.tga"
#define RHUD_SLOT_PLAY 33            // "Sprites/Play2.tga"
#define RHUD_SLOT_EXIT 34            // "Sprites/Exit2.tga"
#define RHUD_SLOT_PURCHASE 35        // "Sprites/Play2Purchase.tga": the solution costs stars
#define RHUD_SLOT_STOP 36            // "Sprites/Stop2.tga": a playback runs
#define RHUD_SLOT_OPTIONS 38         // "Sprites/Options2.tga"

// Level-set numbers the HUD treats apart.
#define RHUD_SET_TUTORIAL 0
#define RHUD_SET_STORY_FIRST 5       // 5 and 6 speak of the player's character
#define RHUD_SET_STORY_LAST 6
#define RHUD_SET_FINALE 31

// Progress bits of a level the HUD reads.
#define RHUD_PROGRESS_SOLVED 0x01
#define RHUD_PROGRESS_PERFECT 0x02
#define RHUD_PROGRESS_BOUGHT 0x10    // the solution was bought

struct cRPlayHud
{
    cRBorder* m_Title = nullptr;
    cRBorder* m_Exit = nullptr;
    cRBorder* m_Undo = nullptr;
    cRBorder* m_Solution = nullptr;
    cRBorder* m_Pattern = nullptr;
    cRBorder* m_ActionsWork = nullptr;
    cRBorder* m_Options = nullptr;
    cRBorder* m_Messages[RPLAY_MESSAGES] = {};   // by message slot; the intro has its own two
    cRBorder* m_IntroOk = nullptr;
    cRBorder* m_IntroText = nullptr;
    int32_t m_PendingWork = 0;               // the route's Work not yet counted; 0 once an action starts
    char m_Counts[RHUD_COUNTS_TEXT] = {};    // the Actions/Work text as last filled
};
