#pragma once
// The Glimmet record every square holds, whether or not a Glimmet stands there. A Glimmet
// owns no memory: moving on, its record is copied into the next square's and the old one
// emptied. Each record is a process node; its Process moves the Glimmet along the path
// templates, applies its square's resting rules, hands it over to the next square and
// decides at every centre whether it goes on, stops, pushes, converts or merges.
//
// The record lives with the grid that holds it; its motion is gameplay's, on the play
// screen: play/RBall.cpp, RArrival.cpp, RTrain.cpp, RFlight.cpp, RMineBlast.cpp and
// RBallBursts.cpp.

#include "level/RBallGlow.h"
#include "level/RBallHop.h"
#include "shell/RBod.h"

#include <cstdint>

class cRLevel;
class cRPathTemplate;
class cRPlayScreen;
class cRRoute;
class cRSquare;

// Glimmet kinds the motion names (the rest are in level/level.h).
#define RGLIMMET_GREEN 4
#define RGLIMMET_PURPLE 5
#define RGLIMMET_CYAN 7
#define RGLIMMET_BLUE 8
#define RGLIMMET_BRONZE 9
#define RGLIMMET_FAMILY_TWO 15
#define RGLIMMET_FAMILY_ONE 16
#define RGLIMMET_FAMILY_THREE 17

// Glimmet states.
#define RBALL_NONE 0
#define RBALL_RESTING 1
#define RBALL_LEAVING 2
#define RBALL_ENTERING 3
#define RBALL_RESERVED 4
#define RBALL_FROZEN 6
#define RBALL_HELD 7
#define RBALL_EFFECT 8
#define RBALL_FLYING 9
#define RBALL_CARRIED 10

#define RBALL_NO_SIDE 4
#define RBALL_ACTION_NONE 0
#define RBALL_ACTION_MOVE 1
#define RBALL_ACTION_SHOOT 2

// Explode marks of the Red-group rule.
#define RBALL_MARK_NONE 0
#define RBALL_MARK_POP 1
#define RBALL_MARK_COUNTED 2
#define RBALL_POP_TICKS 4

#define RBALL_SPEED_PER_STRENGTH 0.016f  // speed a unit of target speed eases towards
#define RBALL_SPEED_MIN 0.006f
#define RBALL_SPEED_MAX 0.3f
#define RBALL_STONE_LIFT 0.4f
#define RBALL_LIFT_RISE 0.03f
#define RBALL_LIFT_FALL 0.001625f
#define RBALL_CHARGE_RATE (1.0f / 6.0f)
#define RBALL_GLOW_ON 0.6f
#define RBALL_EFFECT_SPEED 0.05f         // faster than this on a template, the Glimmet effect runs

// Sound effects of the Glimmets.
#define RBALL_SFX_SLIDE_PUSH 10
#define RBALL_SFX_HOME 13
#define RBALL_SFX_THUD 17
#define RBALL_SFX_HIT 18
#define RBALL_SFX_FALL 19
#define RBALL_SFX_CUTUP 20
#define RBALL_SFX_POP 34
#define RBALL_SFX_BLAST 36
#define RBALL_SFX_GHOST 48
#define RBALL_SFX_HUP 58

// Landing modes of a flight.
#define RFLIGHT_FREE 0       // on the free target square
#define RFLIGHT_BLOCKER 1    // on top of the Glimmet there
#define RFLIGHT_STONE 2      // on a stone
#define RFLIGHT_GRAVITY -0.003f
#define RFLIGHT_SECONDS_PER_STRENGTH 0.2f
#define RFLIGHT_WALKS_MAX 200   // the arc planner gives up steepening after this many walks

class cRBall;

// The Glimmet's explosion ring: the blast of a Mine stopped hard, a ring that swells and
// fades over 48 ticks over the Mine's square. It stays linked with its square's nodes and
// idles while it is not active.
class cRBallRing : public cRBodMatrix
{
public:
    cRBallRing() : m_Value(0.0f), m_State(0), m_T(0.0f), m_Rate(0.0f), m_Mine(nullptr), m_Strength(0.0f), m_Piece(0) {}

    void Process() override;
    // The blast: splits the families round the Mine, knocks its neighbours away, throws
    // shards into empty squares beside it and takes the Mine away. Nothing while active.
    void Explode(cRBall& mine, float strength);
    // A family beside centre on side loses a member; the first split names the piece.
    void SplitFamily(int side, cRSquare& centre);
    void BlastNeighbour(int side);

    float m_Value;
    int32_t m_State;       // 0 idle, 1 active
    float m_T, m_Rate;
    cRBall* m_Mine;
    float m_Strength;
    int32_t m_Piece;       // the family kind the blast split off, 0 none
};

class cRBall : public cRBodMatrix
{
public:
    cRBall();
    void Process() override;

    // Empty and unseen, belonging to the square.
    void Reset(cRSquare* square);

    // Eases the speed towards the target speed and clamps it.
    void EaseSpeed();
    // The world position for the state; the play screen's Glimmet effect's result.
    int PlaceOnPath();
    // Along the template while leaving: true once past its last node.
    bool AdvanceForward();
    // Back along the template while entering: true once at node 0.
    bool AdvanceBackward();
    // The exit side at a centre from the entry side in m_Side; 4 stops.
    void NextSide();
    // The friction at a side (the tile entered) or at a centre (this square's tile).
    void SpendSpeed(bool crossing);
    // The centre's friction spent, the target speed kept from going below 0 and a train
    // carried along: the arrival ends with RARRIVE_ON.
    int RollOn();
    // Brings the Glimmet to rest; false when it does not rest (reserved, or exploding).
    bool Settle(bool inChain);
    void UpdateSize(bool snap);

    // The arrival rules at a centre reached with target speed left; the entry side is
    // the side the Glimmet came in through.
    int Arrive(int entry);
    // This Glimmet pushes the resting Glimmet of square other on side. False when the
    // tick ends here; wentOn is set when this Glimmet rolls on itself.
    bool Push(cRSquare& other, int side, bool& wentOn);
    void MagnetPull();
    void GhostEscape();

    // A Blue Glimmet at a centre, or a flight ended on a blocker: finds its landing square
    // and takes off, or rests.
    void Jump();
    // This record flies from its square to target in place (a flight going on).
    bool Launch(cRSquare& target, int mode);
    // Fixes the flight's arc so that it clears every square it passes.
    void PlanFlight(bool inPlace);
    // Removes an exploded Mine with its sound and debris.
    void KillWithSound();

    // Trains of Cyan and Bronze Glimmets behind a leader.
    void MarkTrain();
    void CarryChain();
    void ReleaseTrain();
    void ShiftTrain();
    bool LeadsTrain() const;
    // A hop of the kind, with this Glimmet's voice.
    void Hop(int hopKind, int rebound = 0);
    // The bursts of sprites that show what happens to a Glimmet. The home arrival burst
    // on its square, with the home's glow decal.
    void CreateHomeMarkers();
    // Sparks where this Glimmet strikes struck, more and larger the harder it strikes; only
    // while this one is arriving.
    void PushBurst(const cRBall& struck, float strength);
    // An Energy Glimmet used up; the stone under it breaks.
    void EnergyBurst();
    void FlopsyBurst();
    void BigFamilyBurst();
    // A Fungate that changed colour; on its own home it greets it.
    void FungateBurst(bool green);
    void Sparkle();
    void SpawnBurst();
    // The magnet's pull: a line of sparks from one square to the other.
    void MagnetLine(const cRSquare& from, const cRSquare& to);
    // A Mine shard come to rest pops and is gone.
    void PopShard();
    // The pop's sound and debris where the record is, as a shard or a popped Glimmet leaves it.
    void PopDebris();
    // A Glimmet of the script's object code (or of the kind; one no Glimmet has is Gold)
    // appears on this empty square, resting from the next tick; an occupied square is left
    // alone.
    void Birth(int objectCode);
    void BirthOfKind(int kind);
    // The Glimmet here is removed, a Family of three and a Flopsy with a burst.
    void Kill();
    // Every eye looking at this record looks at to instead.
    void RetargetLookers(cRBall& to);
    // The square's script trigger for resting (false) or arriving (true), through the
    // level's script engine.
    void FireSquareTrigger(bool arriving);
    // One trail sprite behind a moving Glimmet.
    void EmitTrailSprite(int kind, float scale);

    cRLevel& Level() const;
    cRPlayScreen& Play() const;
    int Kind() const;

    int32_t m_State;
    int32_t m_TickStamp;      // the play screen's process counter when last processed
    cRSquare* m_Square;       // the square holding this record
    cRBallGlow m_Glow;
    int32_t m_Looks[3];       // appearance words that travel with the Glimmet
    cRBallHop m_Hop;
    float m_Size;
    float m_SizeRate;
    uint8_t m_MagnetPull;     // being pulled by a magnet
    float m_AppearScale;
    uint8_t m_Rolling;        // from a hand-over until it settles or pushes
    uint8_t m_Arriving;       // entering a square; Settle greets the home only then
    uint8_t m_TriggerFired;   // a persisting square trigger fired for this arrival
    int32_t m_Side;           // leaving: the exit side; entering: the side it came in by
    float m_Speed;
    float m_TargetSpeed;
    uint8_t m_SkipSpend;      // the next spending of target speed is skipped once
    float m_Distance;         // along the current segment
    int32_t m_Node;
    cRPathTemplate* m_Template;
    int32_t m_Action;         // RBALL_ACTION_...
    int32_t m_RouteIndex;
    int32_t m_RouteEnd;
    cRRoute* m_Route;
    int32_t m_ExplodeMark;    // RBALL_MARK_...
    int32_t m_ExplodeCountdown;
    float m_EffectT, m_EffectRate;
    cRVector m_EffectVelocity;
    float m_FlightT, m_FlightRate, m_FlightSeconds, m_FlightGravity, m_FlightSpeed;
    cRSquare* m_FlightTarget;
    int32_t m_LandingMode;
    int32_t m_TrainIndex;     // -1 not in a train
    cRBallRing m_Ring;
    float m_Lift;             // extra height on a stone
    float m_LiftSpeed;
    float m_Charge;           // an Energy Glimmet's charge on a ramp, 0 to 1
    float m_ChargeRate;
    uint8_t m_ChargeSkip;
    uint8_t m_Formation;      // a Stary Glimmet of a matched formation
    uint8_t m_RouteFilled;    // the squares' route steps were filled from this square

private:
    void Rise();
    void Fly();
    void Land();
    bool Rest();
    void Leave();
    int Enter();
    void HandOver(cRSquare& next);
    bool TrySlide();
    void StartFrom(cRSquare& square, int side);
};

// Arrival outcomes: the Glimmet goes on with the common tail, the tick ends, or the record
// empties at the end of the tick (a merge).
#define RARRIVE_ON 0
#define RARRIVE_END 1
#define RARRIVE_MERGED 2

// Empties the train list (the Glimmet reset).
void RBallEmptyTrain();

// The glow rule's pairs: the kind is at home on that home.
bool RBallIsHomeFor(int kind, int home);

// The Glimmets' bursts and births: the home arrival burst's picture for a kind and the
// player's character ("Unknown Home Type" and Gold's for a kind without one), the start of
// a square's home glow decal, and the kind a script's object code gives birth to.
int RBallHomeBurstSlot(int kind, int character);
void RStartHomeGlow(cRSquare& square);
int RBallBirthKind(int objectCode);

// Debris sprites the pops started since start-up; the level tool counts them.
extern int32_t gPopDebrisSprites;
