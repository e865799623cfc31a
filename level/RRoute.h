#pragma once
// The route from the selected square to the square under the pointer: the shortest way
// over the grid's links laid out in arrow pieces with drop shadows (the move range) and,
// over the straight stretch that leaves the start, a second chain (the shoot range). The
// play screen builds it every tick while a Glimmet is selected and starts moves and shots
// from its ranges.

#include "shell/RBod.h"
#include "shell/RNodePool.h"

#include <cstdint>

class cRLevel;
class cRObject;
class cRRoute;
class cRSquare;

#define RROUTE_NODES 1200
#define RROUTE_LENGTH_MAX 600       // a target exactly this many steps away is reported
#define RROUTE_UNREACHED 99999
#define RROUTE_ALPHA 0.4f
#define RROUTE_EASE 0.15f
#define RROUTE_MESHES 57            // pieces 1 to 56; 0 is none
#define RROUTE_DIRECTION_EVERY 7    // straight nodes between the direction arrows
#define RROUTE_SIDE_END 4           // out side: the route ends here; in side: it starts here

#define RROUTE_LEVEL_NO_MOVES 0x02  // level flags
#define RROUTE_LEVEL_NO_SHOTS 0x04

// The route's alpha, eased towards its target each tick.
class cRSmoothedValue : public cRBodMatrix
{
public:
    cRSmoothedValue() : m_Route(nullptr) {}
    void Process() override;

    cRRoute* m_Route;
};

// An arrow piece: it follows the route's alpha, and unlinks itself once faded out.
class cRRouteMarker : public cRBodMatrix
{
public:
    cRRouteMarker() : m_Route(nullptr), m_Shadow(nullptr) {}
    void Process() override;

    cRRoute* m_Route;
    cRBodMatrix* m_Shadow;
};

struct cRRouteNode
{
    cRRouteMarker m_Arrow;
    int32_t m_OutSide;      // 0 to 3, RROUTE_SIDE_END on the target
    int32_t m_Slope;        // 0 level, 1 climbing one unit, 2 descending
    int32_t m_Direction;    // the out side where the square is crossed straight and level, else 4
    cRBodMatrix m_Shadow;
    cRSquare* m_Square;     // the target for shoot-range nodes
};

class cRRoute
{
public:
    cRRoute();
    // Ties the nodes to the route and the level; once, when the level is made.
    void Attach(cRLevel* level);

    // Builds and shows the route from start to target, or hides it.
    void Build(cRSquare* start, cRSquare* target);

    void HideFrom(int first);           // unlinks and hides nodes first to the last
    void UnlinkNode(int index);
    void UnlinkRange();                 // the shoot range
    void UnlinkSecondRange();           // the move range
    void HideSecondRange();             // the move range stays linked, unseen
    void ShowSecondRange();

    int ShootCount() const { return m_ShootLast - m_ShootFirst + 1; }

    cRSmoothedValue m_Header;
    float m_Alpha;
    float m_AlphaTarget;
    int32_t m_Length;                   // squares of the move range; 0 for none
    int32_t m_ShootFirst, m_ShootLast;
    int32_t m_MoveFirst, m_MoveLast;
    // Built as far as the longest route yet needs, so a game that shows none holds none;
    // walking the pool walks the built ones, in order.
    cRNodePool<cRRouteNode, RROUTE_NODES> m_Nodes;
    int32_t m_LastIndex;
    cRSquare* m_Target;
    uint8_t m_SuppressShot;             // set by the caller before each build

    cRLevel* m_Level;
    // The pair the last build was asked for: a report about a route is made once while
    // the same route is asked for tick after tick.
    cRSquare* m_AskedStart;
    cRSquare* m_AskedTarget;

private:
    // Builds the nodes up to count, each hidden, unlinked, going nowhere.
    void BuildNodes(int count);
    void Hide();
    void Unlink(cRRouteNode& node);
    void SetVisible(cRRouteNode& node, bool visible);
    void LinkNode(cRRouteNode& node, cRBod* arrowAnchor, cRBod* shadowAnchor);
    void SetMeshes(cRRouteNode& node, cRObject* arrow, cRObject* shadow);
};
