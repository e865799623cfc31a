#pragma once
// What the intro, the bank and the credits share: a small interpreter that walks a static list of
// timed steps (waits, a line of text fading in and out, pictures, particle levels, a loop,
// the end), and the pictures shown as clouds of sparks. Every opaque pixel of a picture is
// a point of its map; each tick 80 short-lived sparks start at random points, coloured
// like the pixel, in front of a slowly rocking camera.

#include "gdx/GView.h"
#include "shell/RCamera.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRBorder;
class cRBorderManager;
class cRScreen;
class cRTitleScene;

#define STEP_END 0
#define STEP_WAIT 1
#define STEP_TEXT_IN 2
#define STEP_TEXT_OUT 3
#define STEP_LOAD_PICTURE 4
#define STEP_PARTICLES_IN 5
#define STEP_PARTICLES_OUT 6
#define STEP_LOOP_MARK 7
#define STEP_LOOP 8
#define STEP_FINISH 9
#define STEP_WAIT_TEXT 10
#define STEP_CUSTOM_A 11
#define STEP_CUSTOM_B 12

#define RSTEP_MAP_MAX 262144        // points of a picture map
#define RSTEP_PARTICLES 80          // sparks a tick
#define RSTEP_PARTICLE_SLOT 275
#define RSTEP_PARTICLE_LAYER 6
#define RSTEP_PRELOAD_MAX 12        // pictures of a preload table
#define RSTEP_DEPTH 20.0f           // the picture's distance in front of the frame

// The screens whose wait rules differ.
#define RSTEP_INTRO 0
#define RSTEP_BANK 1
#define RSTEP_CREDITS 2

struct cRStep
{
    int32_t m_Kind;       // STEP_...
    float m_Value;        // seconds for a wait
    const char* m_Text;   // text or file name; a picture step without one loads the screen's chosen picture
    int32_t m_A, m_B;     // 0 in every list
};

struct cRStepPoint
{
    float m_X, m_Y;
    uint32_t m_Colour;    // 0xAARRGGBB
};

// A picture preloaded at start-up: the file's bytes as read.
struct cRStepPicture
{
    const char* m_Name;
    void* m_Data;
    uint32_t m_Length;
};

// What a step screen reaches of the game: the state machine, the scene behind it, the
// borders, view 6 whose camera it takes, the game's tick counter. Set by the game.
struct cRStepScreenLinks
{
    cRScreen* m_Screen;
    cRTitleScene* m_TitleScene;
    cRBorderManager* m_Borders;
    cRView* m_View;
    const int32_t* m_Tick;
};

class cRStepScreen
{
public:
    // Makes a list current and clears the wait timer.
    void SetSteps(const cRStep* list);
    // One tick of the interpreter; the finish step calls Finish.
    void RunSteps();
    // Loads every picture of the table (names ending with an empty one) into memory.
    void PreloadTable(const char* const* names);
    // Looks the name up in the preload table and makes its map; a name not there is
    // reported and leaves no picture.
    void LoadPicture(const char* name);
    void UnloadPicture();
    // The picture's points, column by column: alpha above 32 counts, 24 bits as 255. A
    // block that is not a whole uncompressed 24- or 32-bit picture gives an empty map and
    // a warning.
    void BuildPictureMap(const void* data, uint32_t length, const char* name);
    // Per tick: the particle level, the rocking frame and the sparks.
    void ProcessParticles();
    // The screen's start: view 6 saved and given this screen's camera, no picture, the
    // particles at rest, the border fade-in, the pointer shown, a Menu button and a title.
    void StartScreen(const char* title);
    // View 6 given back and the borders killed.
    void LeaveScreen();

    int32_t m_Which;              // RSTEP_INTRO, RSTEP_BANK or RSTEP_CREDITS
    const char* m_Name;           // in the log: "Bank" or "Credits"
    const cRStep* m_Step;
    const cRStep* m_LoopStart;
    float m_WaitTimer, m_WaitStep;
    float m_LineAlpha, m_LineStep;
    const char* m_Line;
    float m_LineY;                // intro: the line's height
    float m_ScreenFade;           // intro: the black screen's alpha
    const char* m_ChosenPicture;  // what a picture step without a name loads
    uint8_t m_HasPicture;
    int32_t m_PictureWidth, m_PictureHeight;
    cRStepPoint m_Map[RSTEP_MAP_MAX];
    int32_t m_MapCount;
    float m_Level, m_LevelStep;   // the particle level, 0 to 1
    cRView m_SavedView;           // view 6's record as Start found it
    cRCamera m_Camera;
    cRMatrix m_Frame;             // the fixed frame the picture stands in
    cRMatrix m_RockedFrame;       // this tick's
    float m_RockPhase, m_RockStep;
    float m_Spread;
    uint8_t m_Leaving;
    uint8_t m_HueCycle;           // credits: the sparks' hues turn
    float m_Zoom, m_ZoomStep;     // credits: the picture flies toward the camera
    cRBorder* m_Menu;
    cRBorder* m_Title;
    cRStepPicture m_Preload[RSTEP_PRELOAD_MAX + 1];
    int32_t m_PreloadCount;
    cRStepScreenLinks m_Links;

protected:
    // Ends the screen: the list stops, the picture goes, the screen leaves.
    virtual void Finish() = 0;
    // Loads a picture file directly (the intro's) and makes its map.
    void LoadPictureFile(const char* name);
    // Places the camera and the frame from the screen's pose.
    void PlaceCamera();
};
