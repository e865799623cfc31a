#pragma once
// The node classes of a square's parts that work per tick: the square's own cell node
// (error marker and build-up sparkles), the turning home decal and the fade over it, and
// the build-up record that flies a square's parts in or out when a level starts, ends or
// opens in the editor.

#include "shell/RBod.h"

#include <cstdint>

class cRLevel;
class cRLevelHost;
class cRSquare;

#define RAPPEAR_RECORDS 7           // the whole square, then its six column blocks
#define RAPPEAR_SAVED 12            // top, side, cell node, home, marker, fence, then the six column blocks
#define RAPPEAR_SAVED_BLOCK 6       // column block k's placement is saved at RAPPEAR_SAVED_BLOCK + k
#define RAPPEAR_WHOLE (-1)
#define RAPPEAR_PLAY 0              // effect types
#define RAPPEAR_LEAVE 8
#define RAPPEAR_EDITOR 9
#define RAPPEAR_RATE (1.0f / 180.0f)
#define RAPPEAR_TEST_RATE 1.6667f   // the editor's test play: over in the first tick
#define RAPPEAR_SOUND 15            // the build-up's closing sound, two seconds before the end
#define RAPPEAR_SOUND_SECONDS 2.0f

#define RCELL_ERROR_SLOT 16
#define RCELL_SPARKLE_SLOT 86
#define RCELL_BURST_SLOT 279
#define RCELL_BURST_SPRITES 80
#define RCELL_SPRITE_LAYER 1        // the 3D scene's sprites
#define RCELL_SPARKLE_TURN 0.01745f // a shop sparkle's circling, radians a tick

class cRAppearRecord
{
public:
    // Takes the square's placement as it stands and the start of the effect of that type.
    void Init(cRLevel& level, cRSquare* square, int type, int part);
    void Step();
    // Places the parts for the progress and moves the progress on by the rate.
    void Apply();

    cRSquare* m_Square;               // its placements to start from are saved in the square
    int32_t m_Part;                   // RAPPEAR_WHOLE or column block 0 to 5
    float m_Progress;
    float m_Rate;
    float m_Angles[3];
    cRVector m_Offset;
};

// The square's own node: its error marker and, while the build-up runs, its sparkles and
// the placement of its parts.
class cRCellSparkle : public cRBodMatrix
{
public:
    cRCellSparkle() : m_Level(nullptr), m_Square(nullptr) {}
    void Process() override;

    cRLevel* m_Level;
    cRSquare* m_Square;
};

// A home decal: it sways round the game's heading, and a shop home offering an orb
// sends up sparkles of that orb.
class cRSkyNode : public cRBodMatrix
{
public:
    cRSkyNode() : m_Angle(0.0f), m_AngleStep(0.0f), m_ShopIndex(0), m_Orb(0), m_State(0), m_Level(nullptr), m_Square(nullptr) {}
    void Process() override;

    float m_Angle;
    float m_AngleStep;
    int32_t m_ShopIndex;
    int32_t m_Orb;
    uint8_t m_State;      // 1 while the shop home is open
    cRLevel* m_Level;
    cRSquare* m_Square;
};

// The fade over a square's home: the alpha goes 1 − t while fading.
class cRFadeNode : public cRBodMatrix
{
public:
    cRFadeNode() : m_Value(0.0f), m_State(0), m_T(0.0f), m_Rate(0.0f), m_List(nullptr), m_Host(nullptr) {}

    void Process() override;

    float m_Value;      // the alpha
    int32_t m_State;    // 0 idle, 1 fading
    float m_T, m_Rate;
    cRBodList* m_List;  // the list it leaves when done
    cRLevelHost* m_Host;   // the fade stands still while it says the game is frozen; null never
};
