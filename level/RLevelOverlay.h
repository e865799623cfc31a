#pragma once
// The two sheets laid round the playfield: the skirt, a coloured, slowly scrolling slope
// from the occupied squares down into the ground, and the outline node, the flat plane
// on the ground that carries the playfield's soft outline. The outline node's tick fades
// both in and out with the player's Skirting option (and, in the editor, with the
// player's own editor Skirting setting).

#include "shell/RBod.h"

#include <cstdint>

class cRLevel;

#define RSKIRT_OPTION 0x10             // option bit: Skirting
#define RSKIRT_HIGH_DETAIL 0x2000      // option bit: the outline rides a little below the ground
#define RSKIRT_SCROLL_U 0.00005f       // texture scroll per tick
#define RSKIRT_SCROLL_V 0.00004f
#define RSKIRT_RAISED -1.0f            // skirt vertices above this take the fade's alpha

// Outline states. Others set 0 (the exit dialog, the start-up loader, leaving the
// editor), 1 (the editor's start) and 7 (a level left).
#define ROUTLINE_OFF 0
#define ROUTLINE_START 1
#define ROUTLINE_FADE_IN 2
#define ROUTLINE_SHOWN 3
#define ROUTLINE_LEAVING 4
#define ROUTLINE_FADE_OUT 5
#define ROUTLINE_HIDDEN 6
#define ROUTLINE_LEVEL_LEFT 7
#define ROUTLINE_LEVEL_FADE 8
#define ROUTLINE_FADE_IN_RATE 0.03f
#define ROUTLINE_LEVEL_FADE_RATE 0.16f
#define ROUTLINE_SNAP 0.01f            // a fade this close to its end is over

// The skirt node itself, holding the ground node with the template grid the skirt is cut
// from. Its texture offsets are the scroll.
class cRLevelOverlay : public cRBodMatrix
{
public:
    cRLevelOverlay();

    // Both nodes after the level's skirt anchor, unless linked: with Skirting on both
    // start invisible, with it off the ground node shows; the skirt starts at alpha 0.
    void Link();
    // Out of the node list (leaving the editor, the level's end).
    void Unlink();
    // The raised part of the skirt white at alpha a; the slope's foot keeps its colour.
    void SetAlpha(float a);
    // Per tick, outside the editor: the texture scrolls, paced by the game speed; alpha 0
    // while a thumbnail is taken.
    void Process() override;

    cRBodMatrix m_Ground;   // the template grid
    cRLevel* m_Level;       // null links nothing
};

// The outline plane; its colour's alpha is the fade value, handed on to the skirt.
class cROutlineNode : public cRBodMatrix
{
public:
    cROutlineNode();

    // Per tick: the fade's state, then the skirt (or, behind the title, the title
    // scene's node) follows the value.
    void Process() override;
    // Skirting is on, and in the editor the player's editor Skirting setting too.
    bool Wanted() const;

    int32_t m_State;   // ROUTLINE_...
    float m_Value;     // 0 to 1
    float m_Target;
    cRLevel* m_Level;  // its level; set by the level
};
