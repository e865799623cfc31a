#pragma once
// How a Glimmet looks: a body and a halo sprite facing the camera, two eyes that look where
// it goes or at what interests it, and a Flopsy's four feet. The glow lights a Glimmet
// resting on its matching home. Every sprite comes from the sprite pool and may be taken
// back by it at any time (a full pool, a level's sprites killed): the pool then clears the
// pointer here, so each use tests its pointer.
//
// The glow is part of the Glimmet record the grid holds; its looks keep to the play
// screen's beat, in play/RBallGlow.cpp.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRBall;
class cRSprite;

#define RGLOW_LAYER 1            // the level's sprites
#define RGLOW_LAYER_A 4          // the title scene's
#define RGLOW_LAYER_B 6          // the new-player screen's
#define RGLOW_ON 0.6f
#define RGLOW_EYE_SIZE 0.3f
#define RGLOW_FOOT_SIZE 0.3f
#define RGLOW_FEET 4
#define RGLOW_OPTION_EYES 0x80   // option word: eyes on
#define RGLOW_OPTION_MODELS 0x20000   // option word: Glimmets drawn as 3D models
#define RGLOW_FLOPSY 25

// Sprite slots.
#define RGLOW_HALO_SLOT 17
#define RGLOW_SPARKLE_SLOT 20
#define RGLOW_LEFT_EYE_SLOT 118
#define RGLOW_RIGHT_EYE_SLOT 119
#define RGLOW_SHUT_EYE_SLOT 120
#define RGLOW_FOOT_SLOT 278

// The pictures of a kind for the player's character (0 Deraz, 1 Verezu): body and halo slots,
// the body's size factor and the halo's. False for a kind outside 1 to 25.
struct cRGlowPictures
{
    int32_t m_Body;
    int32_t m_Halo;
    float m_BodyFactor;
    float m_HaloFactor;
};
bool RBallGlowPictures(int kind, int character, cRGlowPictures& pictures);

class cRBallEyes
{
public:
    cRBallEyes();

    int32_t m_LastTick;          // the game tick last updated; -1 forces an update
    uint8_t m_Active;
    int32_t m_Mode;              // 1 blends towards the look; anything else sets it at once
    uint8_t m_Snap;              // the next update sets the look at once
    uint8_t m_Initialised;
    cRSprite* m_Sprites[2];      // left, right
    float m_BlinkT, m_BlinkRate;
    cRVector m_Previous;         // the Glimmet's position, less its hop offsets, last tick
    cRMatrix m_Matrix;           // Z looks, X runs from the left eye to the right
    const cRMatrix* m_LookTarget;   // its translation is looked at; null for none
    int32_t m_Dizzy;             // spins still to do
    float m_SpinT, m_SpinRate;
    float m_PopT, m_PopRate;     // the pop also swells the body
    float m_TargetOpen, m_Open;  // 1 open
    uint8_t m_Closed;
};

class cRBallFeet
{
public:
    cRBallFeet();

    int32_t m_LastTick;
    uint8_t m_Initialised;
    cRSprite* m_Sprites[RGLOW_FEET];
    cRMatrix m_Matrix;
    cRVector m_Previous;
};

// A node of its square's, as the grid's unlinking knows it; it is never linked itself.
class cRBallGlow : public cRBodMatrix
{
public:
    cRBallGlow();

    // Takes the sprites for a Glimmet of the kind (layer A and B: the title scene's and the
    // new-player screen's layers); an alive glow is left as it is, with an error logged.
    void Start(int kind, bool layerA = false, bool layerB = false);
    // Gives every sprite back; the glow value goes to 0.
    void Stop();
    // One tick of the look: glow, halo, body, squash to the beat, eyes, feet and shadow.
    void Process(int kind, float appear, float hopX, float hopZ, float size, float hopSpeed, float speed);
    // Hiding takes the body, halo and eyes off the screen at once, ticking or not.
    void SetHidden(bool hidden);
    void SetTarget(float value) { m_Target = value; }
    void StartSparkle() { m_SparkleT = m_SparkleRate; }

    // The eyes.
    void Pop()
    {
        if (m_Eyes.m_PopT == 0.0f)
            m_Eyes.m_PopT = m_Eyes.m_PopRate;
    }
    void SetDizzy(int count) { m_Eyes.m_Dizzy = count; }
    void SetOpenness(float open) { m_Eyes.m_TargetOpen = open; }
    // Shut (or open) the eyes until told otherwise; a blink shuts them for six ticks.
    void Shut(bool closed);
    void Blink();
    void LookAt(const cRMatrix* target) { m_Eyes.m_LookTarget = target; }
    // Takes over the sprites and the look of other, the glow of a Glimmet that moved here
    // from there; other is left not alive, with nothing to give back.
    void TakeOver(cRBallGlow& other);

    uint8_t m_Alive;
    cRSprite* m_Halo;
    cRSprite* m_Body;
    cRBall* m_Owner;             // the record this glow belongs to; set once by the record
    float m_Value;               // the glow's strength
    float m_Target;
    cRBallEyes m_Eyes;
    cRBallFeet m_Feet;
    uint8_t m_HasFeet;
    float m_SparkleT, m_SparkleRate;
    uint8_t m_Shadow;
    cRSprite* m_ShadowSprite;
    uint8_t m_Hidden;

private:
    void InitEyes(int layer);
    void InitFeet(int layer);
    void UpdateEyes(const cRVector& at, float hopX, float hopZ, float scale, float size, float bounce);
    void UpdateFeet(const cRVector& at, float size, float bounce);
    float CrossingBounce() const;
    void FreeSprites();
};
