// The motes' per-tick update: a hovering mote circles its base point at its height and
// pulses; a rising sparkle's slot is given back once its sprite died.

#include "scenery/RAmbientSprites.h"

#include "gdx/RSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // Each test gets a newly initialised sprite manager, which is a global shared by all of them,
    // and its own set of motes.
    class AmbientUpdateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gSpriteManager.Init();
            m_Motes = std::make_unique<cRAmbientSprites>();
        }
        // Runs before the fixture is destroyed, so the motes are released while the unique_ptr
        // still owns them.
        void TearDown() override { m_Motes->Release(); }

        std::unique_ptr<cRAmbientSprites> m_Motes;
    };

    TEST_F(AmbientUpdateTest, HoveringMoteStaysInItsSquareAtItsHeight)
    {
        m_Motes->Add(RAMBIENT_HOVER, {2.0f, 1.0f, -3.0f}, true);
        cRAmbientSlot& slot = m_Motes->m_Slots[0];
        ASSERT_EQ(slot.m_Active, 1);
        // A copy, so every tick is measured against the starting base.
        const cRVector base = slot.m_Base;
        // Both start beyond the far end of the pulse, so the first sample replaces them: any size
        // from 0.1 to 0.2 is below 1 and above 0.
        float lowest = 1.0f, highest = 0.0f;
        // Over a full loop of both angles (at most 21 seconds a turn).
        for (int tick = 0; tick < 21 * 60 + 60; tick++)
        {
            // The loop makes 1,320 calls, 22 seconds at 60 ticks a second, so even the slowest
            // turn is completed.
            m_Motes->Process();
            const cRSprite& sprite = *slot.m_Sprite;
            EXPECT_LE(std::fabs(sprite.m_Position.x - base.x), 0.6f + 1e-5f);
            EXPECT_LE(std::fabs(sprite.m_Position.z - base.z), 0.6f + 1e-5f);
            EXPECT_EQ(sprite.m_Position.y, base.y);
            // The angle has to stay between -π and 2π however long the mote circles.
            EXPECT_GE(slot.m_FirstOrbit, -3.1415927f);
            EXPECT_LE(slot.m_FirstOrbit, 6.2831855f);
            EXPECT_LE(slot.m_PulsePhase, 1.0f);
            lowest = std::fmin(lowest, sprite.m_StartSize);
            highest = std::fmax(highest, sprite.m_StartSize);
            EXPECT_EQ(sprite.m_StartSize, sprite.m_EndSize);
        }
        // The pulse runs between 0.1 and 0.2.
        EXPECT_NEAR(lowest, 0.1f, 0.005f);
        EXPECT_NEAR(highest, 0.2f, 0.005f);
        EXPECT_EQ(slot.m_Sprite->m_Flags & RSPRITE_PARENT, 0u);
    }

    TEST_F(AmbientUpdateTest, DeadRisingSpriteFreesItsSlotForTheNext)
    {
        m_Motes->Add(RAMBIENT_RISE, {0.0f, 0.0f, 0.0f}, true);
        cRAmbientSlot& slot = m_Motes->m_Slots[0];
        // Kept apart from the slot, whose own pointer is null after the kill.
        cRSprite* sprite = slot.m_Sprite;
        m_Motes->Process();
        EXPECT_EQ(slot.m_Active, 1);
        // A rising sparkle is left where the sprite pool moves it.
        EXPECT_EQ(sprite->m_Position.y, 0.0f);
        // Kill clears the pointer it is handed, but the slot stays active until the next Process
        // finds it null.
        sprite->Kill(&slot.m_Sprite);
        ASSERT_EQ(slot.m_Sprite, nullptr);
        m_Motes->Process();
        EXPECT_EQ(slot.m_Active, 0);
        // The reference still names entry 0, so the checks below prove that this very slot is
        // reused.
        m_Motes->Add(RAMBIENT_HOVER, {0.0f, 0.0f, 0.0f}, true);
        EXPECT_EQ(slot.m_Active, 1);
        EXPECT_EQ(slot.m_Kind, RAMBIENT_HOVER);
    }

    TEST_F(AmbientUpdateTest, TerrainDrawByteHangsMotesOnTheViewReference)
    {
        uint8_t draw = 1;
        cRMatrix view;
        m_Motes->m_TerrainDraw = &draw;
        m_Motes->m_ViewReference = &view;
        m_Motes->Add(RAMBIENT_HOVER, {0.0f, 0.0f, 0.0f}, true);
        m_Motes->Process();
        cRSprite* sprite = m_Motes->m_Slots[0].m_Sprite;
        EXPECT_NE(sprite->m_Flags & RSPRITE_PARENT, 0u);
        EXPECT_EQ(sprite->m_ParentMatrix, &view);
        // Only the byte changes, not the pointer to it, so Process must read it again each tick to
        // drop the parent flag.
        draw = 0;
        m_Motes->Process();
        EXPECT_EQ(sprite->m_Flags & RSPRITE_PARENT, 0u);
    }
}
