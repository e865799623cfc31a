#pragma once
// The editor's photograph of its level from straight above, taken over a few ticks of the
// game-thumbnail screen: the two ground pictures every level record carries, then the
// editor handed its level back as it was.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

#define RGAMETHUMB_FIRST_STEP -2   // the pictures are taken at steps 1 and 3, the end at 4
#define RGAMETHUMB_TIMER_STEP 0.25f
#define RGAMETHUMB_PICTURE_A 1
#define RGAMETHUMB_PICTURE_B 3
#define RGAMETHUMB_LAST_STEP 4
#define RGAMETHUMB_HEIGHT 2.9086678f    // camera height per square of the level's larger side, halved
#define RGAMETHUMB_BLUR_OWNER "Game Thumbnail"

class cRGame;

class cRGameThumbnail : public cRBodMatrix
{
public:
    cRGameThumbnail() : m_Game(nullptr), m_Step(0), m_Running(0), m_Timer(0.0f), m_TimerStep(RGAMETHUMB_TIMER_STEP)
    {
        m_SavedPose.SetIdentity();
    }

    // A capture from the screen camera's pose, which the capture's end puts back: the
    // game-thumbnail screen, the editor's brush put away, the screen's area layer hidden, the
    // borders frozen and the editor told the capture runs.
    void Start();
    // One step on a tick after which a frame is drawn, while a capture runs.
    void Process() override;
    // Straight down on the middle of a level of that size.
    void PlaceCamera(int width, int depth);

    cRGame* m_Game;

    int32_t m_Step;
    cRMatrix m_SavedPose;
    int32_t m_Running;   // 1 while a capture runs
    float m_Timer;
    float m_TimerStep;
};
