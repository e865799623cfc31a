/*
 * Keeps a level's actions as a stack of packed words with a parallel array of costs, and ranks one
 * such list against another. The pushes write both arrays at index m_Actions and then raise it,
 * and PopMove lowers it, so the count is also the next free slot. Grade looks at the solution
 * flag, the counts and the work totals, not at the words.
 */
#include "level/RSolution.h"

#include "shell/RLog.h"

#include <cstring>

cRSolution::cRSolution()
{
    Clear();
    memset(m_Solver, 0, sizeof(m_Solver));
    memset(m_Words, 0, sizeof(m_Words));
    memset(m_Costs, 0, sizeof(m_Costs));
}

void cRSolution::Clear()
{
    m_HasSolution = 0;
    m_Actions = 0;
    m_Work = 0;
    m_Spare = 0;
}

// A move from (3, 4) to (3, 5) packs as 3 + (4 << 7) + (3 << 14) + (5 << 21) = 0xA0C203.
void cRSolution::PushMove(int fromX, int fromY, int toX, int toY, int shoot, int cost)
{
    if (m_Actions < 0 || m_Actions >= RSOLUTION_MOVES_MAX)
    {
        RShellError("Solution too long");
        return;
    }
    // The total takes the full cost but PopMove subtracts the 16-bit copy, so a cost must fit
    // int16_t for a pop to undo its push.
    m_Work += cost;
    m_Costs[m_Actions] = (int16_t)cost;
    // A move word's tip bits are written 0: only a tip level reads them.
    m_Words[m_Actions] = ((uint32_t)fromX & RSOLUTION_COORDINATE_MASK) << RSOLUTION_FROM_X_SHIFT |
                       ((uint32_t)fromY & RSOLUTION_COORDINATE_MASK) << RSOLUTION_FROM_Y_SHIFT |
                       ((uint32_t)toX & RSOLUTION_COORDINATE_MASK) << RSOLUTION_TO_X_SHIFT |
                       ((uint32_t)toY & RSOLUTION_COORDINATE_MASK) << RSOLUTION_TO_Y_SHIFT |
                       (shoot & 1 ? RSOLUTION_SHOT : 0u);
    m_Actions++;
}

void cRSolution::PushMarker(int direction)
{
    if (m_Actions < 0 || m_Actions >= RSOLUTION_MOVES_MAX)
    {
        RShellError("Solution too long");
        return;
    }
    m_Work = 0;
    // PopMove reads this slot whatever the action was, so a tip needs its 0 here.
    m_Costs[m_Actions] = 0;
    m_Words[m_Actions] = ((uint32_t)direction & RSOLUTION_TIP_MASK) << RSOLUTION_TIP_SHIFT;
    m_Actions++;
}

int cRSolution::PopMove()
{
    if (m_Actions <= 0 || m_Actions > RSOLUTION_MOVES_MAX)
        return 0;
    m_Actions--;
    int cost = m_Costs[m_Actions];
    m_Work -= cost;
    return cost;
}

// The count outranks the work: 9 actions with work 400 beat a stored 10 with work 50, for a saving
// of 1.
int cRSolution::Grade(const cRSolution& stored, const cRSolution& attempt, int* saving)
{
    if (stored.m_HasSolution == 0)
    {
        *saving = 0;
        return RGRADE_FIRST;
    }
    if (stored.m_HasSolution != 1)
        return RGRADE_WORSE;
    if (attempt.m_Actions < stored.m_Actions)
    {
        *saving = stored.m_Actions - attempt.m_Actions;
        return RGRADE_FEWER_ACTIONS;
    }
    if (attempt.m_Actions == stored.m_Actions && attempt.m_Work < stored.m_Work)
    {
        *saving = stored.m_Work - attempt.m_Work;
        return RGRADE_LESS_WORK;
    }
    if (attempt.m_Actions == stored.m_Actions && attempt.m_Work == stored.m_Work)
        return RGRADE_EQUAL;
    return RGRADE_WORSE;
}
