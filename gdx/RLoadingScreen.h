#pragma once
// The loading screen shown while the game starts: "Sprites/Loading.tga" appears pixel by
// pixel over a grey copy of itself, in a twisted eight-petalled pattern that closes in
// from the edges towards the centre. Progress is counted in loads: every file load (and
// the mesh building and upload) pumps it once, and each pump reveals the share of the
// pixels that the loads so far make of the expected number.
//
// The redraws alternate between two back buffers, each counting the points it has been
// given, which rations the redraws and presents. The device's back buffer is one picture
// kept across Present, so the two hold the same points: each point is drawn once, and a
// redraw waits for enough points new to the picture. Main thread only; the pump dispatches
// the window's messages from inside the loaders.

#include <cstdint>

class cD3DTexture;
class cDXVertexBuffer;
struct cGDXVertex;

#define RLOADING_WIDTH 640
#define RLOADING_HEIGHT 480
#define RLOADING_POINTS (RLOADING_WIDTH * RLOADING_HEIGHT)
#define RLOADING_PETALS 8
#define RLOADING_EXPECTED_LOADS 3820
#define RLOADING_VERTICES 2100
#define RLOADING_FLUSH_VERTICES 2000    // the buffer is drawn once it holds more than this
#define RLOADING_STEP_FULL_SCREEN (RLOADING_POINTS / 50)
#define RLOADING_STEP_WINDOWED (RLOADING_POINTS / 100)
#define RLOADING_PICTURE "Sprites/Loading.tga"
#define RLOADING_CLEAR_COLOUR 0xFF000100
#define RLOADING_COLOUR_KEY 0xFF00FF00  // opaque green shows through

// One pixel of the screen in reveal order.
struct cRRevealPoint
{
    int32_t m_Index;      // y × 640 + x
    float m_X, m_Y;       // the pixel's place about the centre, twisted
    float m_Angle;
    float m_Distance;     // the petal-shaped distance from the centre; larger comes first
};

class cRLoadingScreen
{
public:
    int32_t m_Active;          // 1 while the loading screen is shown
    int32_t m_SignalledQuit;   // 1 once a signal asked the game to end while it loaded
    int32_t m_LoadCount;       // loads counted since it was shown
    int32_t m_ExpectedLoads;   // 0 counts as 1
    int32_t m_PointCount;
    int32_t m_Petals;
    int32_t m_Drawn[2];        // points already drawn into each back buffer
    int64_t m_LastRedraw[2];   // whole seconds of the runtime clock
    int32_t m_NextBuffer;      // the back buffer drawn next, 0 or 1
    cD3DTexture* m_Colour;
    cD3DTexture* m_Grey;
    cDXVertexBuffer* m_Vertices;
    cGDXVertex* m_Write;       // the locked buffer while a redraw fills it
    int32_t m_Pending;         // vertices written and not drawn yet
    cRRevealPoint m_Reveal[RLOADING_POINTS];
    uint8_t m_Fresh[RLOADING_POINTS];   // by pixel: 1 while a redraw has the point still to draw

    // Builds and sorts the reveal table, makes the two textures, prepares the device
    // (2D pass on the 640 × 480 screen, clamped colour texture), clears and presents both
    // buffers and shows the screen. Needs the renderer's device.
    void Init();
    // One load: keeps the window answering and, when enough new points are due (or a
    // second has passed), draws them. Nothing while inactive. The window's quit waits for
    // the menu; a signal's is kept in m_SignalledQuit for the end of loading.
    void Pump();
    // Releases the textures and the vertex buffer, ends the 2D pass and hands the reveal
    // table's pages back to the system; inactive from then on.
    void Release();
    // The window was minimised: the next redraws of both buffers paint everything again.
    void Repaint();

    // The reveal table alone, sorted: the outer pixels first, the centre last.
    void BuildRevealTable();
    // How many points the loads so far reveal (0 to RLOADING_POINTS).
    int Target() const;
    // Adds a white rectangle showing texture (whole) to the locked buffer and draws what the
    // buffer holds; the colour texture is bound again afterwards.
    void DrawQuad(float x, float y, float width, float height, cD3DTexture* texture);

private:
    void Redraw(int buffer, int target, int64_t now);
    void DrawPending();
};

extern cRLoadingScreen gLoadingScreen;
