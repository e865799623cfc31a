#pragma once
// Power stars: a star carrying a scenery orb's picture flies from one Glimmet to another and
// brings the orb, or tours every shop home of the level, lighting each, and comes back. The
// Glimmets that watch it look at its matrix. Eight stars, a fixed pool of the game.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRLevel;
class cRSprite;
class cRSquare;

#define RPOWERSTAR_COUNT 8
#define RPOWERSTAR_WAYPOINTS 32

// Star states.
#define RPOWERSTAR_FREE 0
#define RPOWERSTAR_SHOOTING 1
#define RPOWERSTAR_TOURING 2

struct cRStarWaypoint
{
    cRSquare* m_Square;
    float m_Key;      // the tour's order
};

class cRPowerStars;

class cRPowerStar : public cRBodMatrix
{
public:
    cRPowerStar();

    void Process() override;
    // Back to the pool: its sprite goes and it leaves the node list.
    void Free();

    int32_t m_State;          // RPOWERSTAR_...
    cRSprite* m_Sprite;
    int32_t m_Orb;
    cRSquare* m_Start;        // the leg flown now
    cRSquare* m_End;
    cRVector m_Step;          // unit direction
    float m_StepLength;       // per tick
    float m_T, m_Rate;
    cRStarWaypoint m_Waypoints[RPOWERSTAR_WAYPOINTS];
    int32_t m_WaypointCount;
    int32_t m_Index;          // the waypoint flown to
    cRSquare* m_Watchers[2];
    cRPowerStars* m_Pool;

private:
    void NextLeg();
    void Trail(int pairs, float size, float rise);
    void StopWatching();
};

class cRPowerStars
{
public:
    cRPowerStars();

    // Every star free, the links left alone (the level reset).
    void ResetAll();
    // Every star in flight freed.
    void KillAll();
    bool AnyActive() const;
    // The first free star; null after "Run out of Power Stars." when all fly.
    cRPowerStar* FindFree();
    // A star carries the orb (1 to 8) from the Glimmet on start to the one on end, over
    // three seconds, and brings it.
    void PowerShoot(cRSquare& start, cRSquare& end, int orb);
    // Marks the orb activated for the player; with a square given, a star leaves from, round
    // every shop home in the order of their angle about the level's centre and back, while
    // the Glimmets on from and other watch it.
    void ActivateOrb(cRSquare* from, cRSquare* other, int orb);

    cRPowerStar m_Stars[RPOWERSTAR_COUNT];
    cRLevel* m_Level;         // the grid the stars fly over
};
