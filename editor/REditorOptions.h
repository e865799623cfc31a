#pragma once
// The Editor Options screen over the level-set manager (state 48 builds it, 49 runs it):
// the editor's sounds, its music, the terrain skirt, the design tip at start and which of
// the five button palettes it uses. Each change goes into the player record at once; the
// settings file is written when the screen is left and the opener's state comes back.

#include <cstdint>

class cRBorder;
class cREditor;

class cREditorOptions
{
public:
    void Start();
    void Process();
    void Leave();

    // The palette number after a left (+1) or right (-1) click: 0 to 4, round and round.
    static int StepPalette(int palette, int step);

    int32_t m_ReturnState;        // the opener writes it before it goes to state 48
    uint8_t m_SavedPicking;
    cRBorder* m_Title;
    cRBorder* m_Sounds;
    cRBorder* m_Palette;
    cRBorder* m_Tips;
    cRBorder* m_Music;
    cRBorder* m_Skirting;
    cRBorder* m_Ok;
    cREditor* m_Editor;           // whose colours, tip and music the screen changes
};
