#pragma once
// The level editor, as far as start-up and the rest of the game set and read it: its mode
// and picture bytes, its active byte, test mode and brush, the ground capture's byte and
// its palette picture. The editor screen itself comes with the editor.

#include "shell/RBod.h"

#include <cstdint>

class cRTga;

#define REDITOR_START_MODE 2
#define REDITOR_STATE_CAPTURED 4   // the state word once the ground capture handed the level back
#define REDITOR_SET_NAME 64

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
    // Keeps the palette picture start-up read; the button colours come with the editor's
    // buttons.
    void LoadGuiPalette(const cRTga* palette) { m_Palette = palette; }
    // The brush and its preview models shown again; they come with the editor's brushes.
    void ShowBrush() {}

    uint8_t m_Mode;           // 1 while a level thumbnail is captured
    uint8_t m_Picture;        // the capture's pass
    uint8_t m_Active;
    int32_t m_TestMode;
    int32_t m_ModeWord;
    int32_t m_Brush;
    int32_t m_RememberedBrush;
    uint8_t m_PaletteShown;
    uint8_t m_Capture;        // the ground pictures of a save are being captured
    const cRTga* m_Palette;   // "Sprites/EditorPalette.tga", held for the whole run

    // What the game's ground capture reads and sets.
    uint8_t m_CellModelLook;         // the second picture is taken: the models' other look
    uint8_t m_RememberedMotionBlur;  // the player's motion blur, put back after the capture
    uint8_t m_OwnMotionBlur;         // the editor holds motion blur itself: the capture leaves it
    int32_t m_StateWord;

    int32_t m_ReturnState;    // the screen "Exit" goes back to; the opener writes it
    uint8_t m_ShowTip;        // the first tick shows the tips panel
    // Set by the editor to be taken back to a set from the main menu.
    uint8_t m_ReturnPending;
    char m_ReturnSet[REDITOR_SET_NAME];
};
