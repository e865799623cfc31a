// Trains: a Cyan or Bronze Glimmet that starts to move drags the resting Cyan and Bronze
// Glimmets lined up behind it. The leader keeps one list of its members, rebuilt every
// tick by walking back from its square, and places each member on its own square's
// template at the fraction of the way the leader has gone.

#include "level/RBall.h"

#include "level/RPathSet.h"
#include "level/level.h"

namespace
{
    struct cRTrainCar
    {
        cRSquare* m_Square;
        int m_Front;   // the side that faces the leader
        int m_Back;    // the side the train goes on behind by, 4 at its end
    };

    cRTrainCar gTrain[RLEVEL_SIZE_MAX * RLEVEL_SIZE_MAX];
    int gTrainCount = 0;
    cRBall* gTrainLeader = nullptr;

    bool IsTrainKind(int kind) { return kind == RGLIMMET_CYAN || kind == RGLIMMET_BRONZE; }

    // Walks back from the leader's square; marking takes resting Glimmets into the train,
    // otherwise only the members already in it at their place.
    void WalkTrain(cRBall& leader, bool mark)
    {
        gTrainCount = 0;
        cRSquare* here = leader.m_Square;
        int back = leader.m_State == RBALL_LEAVING ? here->ExitSide(leader.m_Side) : leader.m_Side;
        for (int index = 1; back >= 0 && back < RSQUARE_SIDES; index++)
        {
            cRSquare* next = here->m_Links[back];
            if (!next || next == leader.m_Square || here->m_Fences[back] == 1)
                break;
            cRBall& ball = next->m_Ball;
            if (!IsTrainKind(next->m_Glimmet) || next->m_Edge == RSQUARE_EDGE_STONE ||
                next->m_Edge == RSQUARE_EDGE_BREAKING)
                break;
            if (mark ? ball.m_State != RBALL_RESTING || ball.m_TrainIndex != -1
                     : ball.m_State != RBALL_CARRIED || ball.m_TrainIndex != index)
                break;
            int front = back ^ 3;
            if (mark)
            {
                ball.m_State = RBALL_CARRIED;
                ball.m_TrainIndex = index;
            }
            int further = next->ExitSide(front);
            gTrain[gTrainCount++] = {next, front, further};
            here = next;
            back = further;
        }
    }
}

void RBallEmptyTrain()
{
    gTrainCount = 0;
    gTrainLeader = nullptr;
}

bool cRBall::LeadsTrain() const { return gTrainLeader == this && gTrainCount >= 2; }

void cRBall::MarkTrain()
{
    gTrainLeader = this;
    WalkTrain(*this, true);
}

void cRBall::CarryChain()
{
    if (gTrainLeader != this || !IsTrainKind(Kind()))
        return;
    WalkTrain(*this, false);
    if (!gTrainCount || !m_Template || (m_State != RBALL_LEAVING && m_State != RBALL_ENTERING))
        return;
    bool entering = m_State == RBALL_ENTERING;
    float done = m_Template->FractionDone(m_Distance, m_Node, entering);
    for (int i = 0; i < gTrainCount; i++)
    {
        cRTrainCar& car = gTrain[i];
        cRBall& ball = car.m_Square->m_Ball;
        int side = entering ? car.m_Back : car.m_Front;
        cRPathTemplate* path = side >= 0 && side < RSQUARE_SIDES ? car.m_Square->m_PathSegments[side] : nullptr;
        if (!path || path->m_Count < 2)
            continue;
        float remainder = 0.0f;
        int node = 0;
        path->NodeAtDistance(done, &remainder, &node, entering);
        ball.m_State = entering ? RBALL_ENTERING : RBALL_LEAVING;
        ball.m_Template = path;
        ball.m_Node = node;
        ball.m_Distance = remainder;
        ball.PlaceOnPath();
        ball.m_State = RBALL_CARRIED;
    }
}

void cRBall::ShiftTrain()
{
    // The list is the one of the record this leader was a square ago.
    cRSquare* behind = m_Side >= 0 && m_Side < RSQUARE_SIDES ? m_Square->m_Links[m_Side] : nullptr;
    if (!behind || gTrainLeader != &behind->m_Ball)
    {
        if (gTrainLeader == nullptr)
            gTrainLeader = this;
        return;
    }
    cRSquare* ahead = behind;
    for (int i = 0; i < gTrainCount; i++)
    {
        cRSquare& from = *gTrain[i].m_Square;
        cRBall& car = from.m_Ball;
        cRBall& to = ahead->m_Ball;
        to.m_State = RBALL_CARRIED;
        to.m_Speed = car.m_Speed;
        to.m_TargetSpeed = car.m_TargetSpeed;
        to.m_Action = car.m_Action;
        to.m_Glow.Start(from.m_Glimmet);
        to.m_Glow.TakeOver(car.m_Glow);
        for (int k = 0; k < 3; k++)
            to.m_Looks[k] = car.m_Looks[k];
        to.m_Hop = car.m_Hop;
        to.m_Size = car.m_Size;
        to.m_TrainIndex = car.m_TrainIndex;
        to.m_Rolling = 0;
        to.m_Arriving = 1;
        to.m_TriggerFired = 0;
        to.m_Flags |= car.m_Flags & RBOD_ACTIVE;
        ahead->m_Glimmet = from.m_Glimmet;
        ahead = &from;
    }
    if (gTrainCount)
    {
        cRBall& last = ahead->m_Ball;
        last.m_Glow.Stop();
        last.m_State = RBALL_NONE;
        last.m_Flags &= ~RBOD_ACTIVE;
        last.m_TrainIndex = -1;
        ahead->m_Glimmet = RGLIMMET_NONE;
        ahead->m_Dissolve = 0;
        last.m_Rolling = 0;
    }
    gTrainLeader = this;
    WalkTrain(*this, false);
}

void cRBall::ReleaseTrain()
{
    if (gTrainLeader != this)
        return;
    WalkTrain(*this, false);
    for (int i = 0; i < gTrainCount; i++)
    {
        cRBall& ball = gTrain[i].m_Square->m_Ball;
        ball.m_State = RBALL_RESTING;
        ball.m_TrainIndex = -1;
        ball.Settle(true);
    }
    RBallEmptyTrain();
}
