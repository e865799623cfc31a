#pragma once
// The options screen over whatever screen opened it: full screen or a window and its size,
// the sound and music volumes, the Solutions button and twelve display and play options.
// Every change takes effect at once; the settings are saved when it closes and the caller's
// screen state comes back.

#include <cstdint>

class cRBorder;
class cRBorderManager;
class cRDimmer;
class cREarth;
class cRMainMenu;
class cRMusicBeat;
class cRMusicPlayer;
class cRPlayScreen;
class cRScreen;
class cRSpeech;
class cRTitleScene;
class cRView;

#define ROPTIONS_ROWS 12        // one per option bit 0x1 to 0x800
#define ROPTIONS_SIZES 3

// What the screen reaches of the game; set at start-up.
struct cROptionsLinks
{
    cRScreen* m_Screen;
    cRTitleScene* m_TitleScene;
    cRBorderManager* m_Borders;
    cRDimmer* m_Dimmer;
    uint8_t* m_WorldPaused;       // processes that honour it stand still
    bool* m_GameSpeedFlag;        // the main loop's
    int32_t* m_ReturnState;       // the caller writes its state there before opening the screen
    uint32_t* m_OptionCopy;
    cRView* m_Views;              // the game's eight; 4 and 5 draw the reflections
    cRPlayScreen* m_PlayScreen;
    cRSpeech* m_Speech;
    cREarth* m_Earth;
    cRMusicPlayer* m_Music;
    cRMusicBeat* m_Beat;
    cRMainMenu* m_MainMenu;
};

class cROptionsScreen
{
public:
    void Start();
    void Process();
    void Leave();

    // The row of an option bit's click: the Petals and backdrop-kind rows step through
    // their three states, any other bit flips.
    static void ClickRow(uint32_t bit, uint32_t* options, uint8_t* petalsAnimating);
    // "Game Speed %i%%" of a game speed 0 to 1.
    static int GameSpeedPercent(float gameSpeed);
    // The display switched to full screen or a window at the size its index now asks; the
    // settings keep what the renderer shows afterwards, the index of a refused size going
    // back to the one before.
    static void SwitchDisplay(bool fullScreen, int32_t previousIndex);
    // The size button marked as in use: the window's size, or the chosen full-screen mode;
    // with no mode of the list chosen, the button naming the size shown; -1 for none.
    static int MarkedSize(bool fullScreen);

    uint8_t m_SavedGameSpeedFlag;
    uint8_t m_SavedPicking;
    cRBorder* m_Title;
    cRBorder* m_Ok;
    cRBorder* m_FullScreen;
    cRBorder* m_Sizes[ROPTIONS_SIZES];
    cRBorder* m_Solutions;
    cRBorder* m_SoundSlider;
    cRBorder* m_MusicSlider;
    cRBorder* m_Rows[ROPTIONS_ROWS];
    cROptionsLinks m_Links;

private:
    void UpdateVolumes();
    void UpdateRows();
    void UpdateDisplay();
    void RowClicked(int row);
    // Each line of option rows placed left to right and centred, under the volume sliders.
    void LayOutLines();
};
