#pragma once
// The editor's photograph of its level from straight above, taken over a few ticks of the
// game-thumbnail screen: the two ground pictures every level record carries. For now its
// records and its start; the capture's ticks come with the game-thumbnail screen.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

#define RGAMETHUMB_FIRST_STEP -2   // the pictures are taken at steps 1 and 3, the end at 4
#define RGAMETHUMB_TIMER_STEP 0.25f

class cRGameThumbnail : public cRBodMatrix
{
public:
    cRGameThumbnail() : m_Step(0), m_Running(0), m_Timer(0.0f), m_TimerStep(RGAMETHUMB_TIMER_STEP)
    {
        m_SavedPose.SetIdentity();
    }

    // A capture from the screen camera's pose, which the capture's end puts back.
    void Start(const cRMatrix& camera)
    {
        m_Timer = 0.0f;
        m_TimerStep = RGAMETHUMB_TIMER_STEP;
        m_SavedPose = camera;
        m_Step = RGAMETHUMB_FIRST_STEP;
        m_Running = 1;
    }

    int32_t m_Step;
    cRMatrix m_SavedPose;
    int32_t m_Running;   // 1 while a capture runs
    float m_Timer;
    float m_TimerStep;
};
