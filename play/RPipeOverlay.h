#pragma once
// The pipe overlay: the paths a Glimmet can take through the level. Every side template of
// every square in a network is cut into three straight pieces, the pipe points, drawn as
// thin quads a little above the floor; the overlay fades in and out with the "Ball Paths"
// setting.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRLevel;
class cRSquare;

#define RPIPE_POINTS 8000
#define RPIPE_PIECES 3            // pieces a side template is cut into
#define RPIPE_THICKNESS 0.05f
#define RPIPE_HEIGHT -0.42f       // below the template points
#define RPIPE_OPTION 0x10000      // option word: "Ball Paths"

// Pipe point types.
#define RPIPE_FIRST 0
#define RPIPE_MIDDLE 1
#define RPIPE_LAST 2

// Overlay states.
#define RPIPE_HIDDEN 0
#define RPIPE_FADING_OUT 1
#define RPIPE_SHOWN 2
#define RPIPE_OFF 3               // the play screen's: while a level is built or left
#define RPIPE_REARM 4             // the play screen's: the level intro is over

struct cRPipePoint
{
    int32_t m_Type;      // RPIPE_FIRST, RPIPE_MIDDLE, RPIPE_LAST
    cRVector m_Start;
    cRVector m_End;
    cRSquare* m_Square;
    int32_t m_Side;
};

class cRPipeOverlay : public cRBodMatrix
{
public:
    cRPipeOverlay();

    // No points, nothing shown.
    void Reset();
    // The points of the level, every square's range of them and the mesh; "Pipe too long"
    // once when the level has more than RPIPE_POINTS.
    void Build(cRLevel& level);
    // The fade.
    void Process() override;
    void SetState(int state) { m_State = state; }

    int32_t m_Count;
    float m_Thickness;
    int32_t m_Pieces;
    cRPipePoint m_Points[RPIPE_POINTS];
    float m_HeightOffset;
    float m_Alpha, m_TargetAlpha;
    int32_t m_State;         // RPIPE_...
    uint32_t* m_Options;     // the game's copy of the option word; null reads as all clear

private:
    void BuildMesh(cRLevel& level);
    void Show(bool shown);
};
