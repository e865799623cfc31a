#pragma once
// The background star field: stars stream out of the depth in front of the overlay's
// camera, brightening as they travel, and start again once they are far enough out. Its
// strength follows the current player's star-field amount: at 0 the field fades out and
// is released, above 0 it is built and fades in.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cREarth;
class cRSprite;
class cRThumbnail;

#define RSTARFIELD_OFF 0
#define RSTARFIELD_ON 1
#define RSTARFIELD_FADING_IN 2
#define RSTARFIELD_FADING_OUT 3
#define RSTARFIELD_FADE_STEP (1.0f / 48.0f)
#define RSTARFIELD_DEPTH 60.0f        // the spawn point along the overlay's forward axis
#define RSTARFIELD_TRAVEL 35.0f       // a star starts again past this distance
#define RSTARFIELD_DARK_TRAVEL 2.0f   // no light until a star has come this far

// What the star field looks at; start-up fills it in.
struct cRStarFieldLinks
{
    const cRBodMatrix* m_Overlay;     // the overlay node follows the camera
    const cREarth* m_Earth;
    const uint8_t* m_EditorState;     // 1 while the editor captures a level thumbnail
    const cRThumbnail* m_Thumbnail;
    const int32_t* m_ScreenState;
};

struct cRStar
{
    int32_t m_Active;
    cRVector m_Position;
    cRVector m_Direction;   // the step per tick
    cRSprite* m_Sprite;
    float m_Speed;          // the direction's length
    float m_Travelled;      // 0 to 35
    float m_Brightness;     // 0.7 ± 0.3
    float m_Size;           // 0.9 to 3.1
};

class cRStarField : public cRBod
{
public:
    void SetLinks(const cRStarFieldLinks& links) { m_Links = links; }
    // Start-up: room for count stars, built when the player's amount is not 0.
    void Init(int count);
    void Build();
    void Kill();
    void Hide();
    void Show();
    void Process() override;
    // Moves and shades the stars, their alpha scaled by alphaScale.
    void Update(float alphaScale);
    // The current player's star-field amount, 0 to 100.
    static float Amount();
    // Where stars are born: in front of the overlay's camera.
    cRVector SpawnPoint() const;
    // Whether the stars must not be seen this tick.
    bool IsHiddenNow() const;

    int32_t m_State;        // RSTARFIELD_...
    cRStar* m_Stars;        // "StarField"
    int32_t m_Count;
    float m_Fade, m_FadeStep;
    cRStarFieldLinks m_Links;
};
