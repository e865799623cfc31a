#pragma once
// A level's move list: one 32-bit solution word and one cost per action (a move, a shot
// or a tip). The grid keeps two, the stored optimum of the level and the current attempt;
// grading compares them by Actions (the count) and Work (the sum of the costs).

#include <cstdint>

#define RSOLUTION_MOVES_MAX 5000
#define RSOLUTION_SOLVER 32
#define RSOLUTION_STORED_WORK_MAX 16383   // the most Work whose spread form fits a record's 16 bits

// The solution word.
#define RSOLUTION_FROM_X_SHIFT 0
#define RSOLUTION_FROM_Y_SHIFT 7
#define RSOLUTION_TO_X_SHIFT 14
#define RSOLUTION_TO_Y_SHIFT 21
#define RSOLUTION_COORDINATE_MASK 0x7Fu
#define RSOLUTION_SHOT 0x10000000u          // bit 28: a shot, not a move
#define RSOLUTION_TIP_SHIFT 29              // bits 29-30: the tip direction
#define RSOLUTION_TIP_MASK 0x3u
#define RSOLUTION_MOVE_BITS 0x1FFFFFFFu     // what counts outside a tip level
#define RSOLUTION_UNUSED_BIT 0x80000000u    // bit 31, always clear

// Grading results.
#define RGRADE_WORSE 1
#define RGRADE_FIRST 2
#define RGRADE_FEWER_ACTIONS 3
#define RGRADE_LESS_WORK 4
#define RGRADE_EQUAL 5

class cRSolution
{
public:
    cRSolution();

    // Empties the list; the words and costs stay as they are.
    void Clear();
    // Appends a move or a shot and adds its cost to the work total; "Solution too long"
    // when 5,000 are held.
    void PushMove(int fromX, int fromY, int toX, int toY, int shoot, int cost);
    // Appends a tip in that direction; a tip level has no work.
    void PushMarker(int direction);
    // Removes the newest action and gives back its cost; 0 on an empty list.
    int PopMove();

    // Compares an attempt with the stored optimum: RGRADE_... and, for a first or better
    // attempt, the saving (0 for a first, else the actions or the work saved); a worse or
    // equal attempt leaves the saving as it was.
    static int Grade(const cRSolution& stored, const cRSolution& attempt, int* saving);

    uint8_t m_HasSolution;
    int32_t m_Actions;                          // the count of actions pushed
    int32_t m_Work;                             // the sum of their costs
    char m_Solver[RSOLUTION_SOLVER];            // who found the stored solution
    uint32_t m_Words[RSOLUTION_MOVES_MAX];      // oldest first
    int16_t m_Costs[RSOLUTION_MOVES_MAX];
    int32_t m_Spare;
};
