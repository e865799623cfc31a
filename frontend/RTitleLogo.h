#pragma once
// The title logo: the game's name picture drawn as an arch bending with the music at the top
// of the front-end screens, its hues turning all the time. It drops in with a bounce when
// the main menu first opens. The colours turn without decoding the picture again: a
// run-length index of colour numbers and a table of their hue, saturation and value let
// each tick repaint a quarter of the pixels, uploaded every fourth tick.

#include <cstdint>

class cRBorder;
class cRBorderManager;
class cRMusicBeat;
class cRTga;

#define RTITLE_LOGO_PICTURE "Sprites/QuandrelixTitle.tga"
#define RTITLE_LOGO_SLOT 141
#define RTITLE_LOGO_COLOURS 4000
#define RTITLE_LOGO_RUN_MAX 32767   // the longest run of transparent pixels one entry holds
#define RTITLE_LOGO_ROWS 40         // the arch's quads along it
#define RTITLE_LOGO_COLUMNS 12      // and across it
#define RTITLE_LOGO_LAYER 0x01000000u
#define RTITLE_LOGO_BLEND 17

#define RTITLE_DROP_WAITING 0
#define RTITLE_DROP_FALLING 1
#define RTITLE_DROP_REBOUND 2
#define RTITLE_DROP_LANDED 4

// One colour of the logo: the 32-bit colour with alpha 0, then hue, saturation and value,
// the rows RShellApplyHsvTgaIndex reads.
struct cRTitleLogoColour
{
    uint32_t m_Rgb;
    uint32_t m_Pad;
    double m_Hue, m_Saturation, m_Value;
};
static_assert(sizeof(cRTitleLogoColour) == 32);

// What the logo reaches of the game: the border whose presence and alpha show it (the main
// menu's, or the intro's when the menu has none), the borders whose buttons appear when it
// lands, and the music's beat that bends it. Set by the game at start-up.
struct cRTitleLogoLinks
{
    cRBorder* const* m_MenuBorder;
    cRBorder* const* m_IntroBorder;
    cRBorderManager* m_Borders;
    const cRMusicBeat* m_Beat;
};

class cRTitleLogo
{
public:
    // At start-up, between the two halves of the fixed slots: builds the index of the
    // title picture.
    void Load();
    // Builds the index of a picture (32 bits: alpha 0 is transparent). False, with a
    // warning, when the picture cannot be indexed.
    bool BuildIndex(const cRTga* picture);
    void StartDrop();
    // At the end of every tick: the drop, the hues and the arch.
    void Process();
    // The drop's tick alone.
    void ProcessDrop();
    void ResetDrop();
    // The arch's corners at bend D: row i along it, column k across it.
    void ArchVertices(float d, float x[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1],
                      float y[RTITLE_LOGO_ROWS + 1][RTITLE_LOGO_COLUMNS + 1]) const;
    // The alpha the arch is drawn with: its owner border's, which a border kept at full
    // opacity (flags2 RBORDER2_NO_FADE, or permanent) has whatever the global border fade.
    float OwnerAlpha(const cRBorder& owner) const;

    cRTga* m_Picture;             // only while loading
    int16_t* m_Index;             // width × height + 1 entries
    cRTitleLogoColour* m_Colours; // RTITLE_LOGO_COLOURS rows
    int32_t m_ColourCount;
    int32_t m_RepaintPhase;       // 0 to 3
    float m_HueOffset;            // degrees
    float m_HueStep;
    int32_t m_DropState;          // RTITLE_DROP_...
    float m_DropHeight, m_DropSpeed, m_DropGravity, m_Floor, m_SmoothSpeed;
    cRTitleLogoLinks m_Links;

private:
    const cRBorder* OwnerBorder() const;
    int NearestColour(uint32_t rgb) const;
};
