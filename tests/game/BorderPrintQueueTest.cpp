// A screen of borders on a host that queues into the real print queue.

#include "core/RBorderManager.h"
#include "gdx/font.h"

#include "tests/game/BorderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Passes what a border queues on to cRFont's static print queue, with the arguments unchanged,
    // so a test reads back the entries the real queue built instead of the fake host's recording.
    class PrintQueueHost : public FakeBorderHost
    {
    public:
        void Print(const char* text, int font, float size, float x, float y, float* xOut, float* yOut, float* widthOut,
                   float* heightOut, bool shadow, int alignment, float alignX, uint32_t layer, const cRColour& colour,
                   bool measureOnly, bool fadeByHeight) override
        {
            // The fake is called with measureOnly forced to true, whatever the caller asked, so it
            // takes the call purely as a measurement, with the caller's own output pointers.
            FakeBorderHost::Print(text, font, size, x, y, xOut, yOut, widthOut, heightOut, shadow, alignment, alignX,
                                  layer, colour, true, fadeByHeight);
            // The caller's own measureOnly decides here. A call that only measures must leave the
            // queue alone, or the counts of the test below would include texts nobody drew.
            if (!measureOnly)
                cRFont::QueueText(text, font, size, x, y, alignment, alignX, layer, colour, shadow);
        }
        void QueueQuad(int slot, float x, float y, float width, float height, uint32_t layer, const cRColour& colour,
                       int blend, int frame) override
        {
            cRFont::QueueQuad(slot, x, y, width, height, layer, colour, blend, frame);
        }
        void QueueSprite(int slot, float x, float y, float width, float height, uint32_t layer, const cRColour& colour,
                         float u0, float v0, float u1, float v1, int blend, float angle, int frame) override
        {
            cRFont::QueueSprite(slot, x, y, width, height, layer, colour, u0, v0, u1, v1, blend, angle, frame);
        }
        void QueueGradientQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                               const cRColour& colour1, const cRColour& colour2, const cRColour& colour3,
                               const cRColour& colour4, float u0, float v0, float u1, float v1, int blend, float angle,
                               int frame) override
        {
            cRFont::QueueGradientQuad(slot, x, y, width, height, layer, colour1, colour2, colour3, colour4, u0, v0, u1,
                                      v1, blend, angle, frame);
        }
        void QueueTurn(float cx, float cy, float ax, float ay, uint32_t layer) override
        {
            cRFont::QueueTurn(cx, cy, ax, ay, layer);
        }
        void QueueTurnOff(uint32_t layer) override { cRFont::QueueTurnOff(layer); }
    };

    // Runs the fixture's manager on m_Queue in place of m_Host. Tests here must set input on
    // m_Queue and advance with QueueTick.
    class BorderPrintQueueTest : public BorderFixture
    {
    public:
        void SetUp() override
        {
            BorderFixture::SetUp();
            m_Queue.Attach(*m_Manager);
            // The manager leaves m_Host's list before it joins m_Queue's, so from here on
            // m_Queue's ProcessAll is what ticks it.
            m_Host.m_List.Remove(m_Manager.get());
            m_Queue.m_List.Add(m_Manager.get());
            m_Manager->Init();
            for (int slot : {RBORDER_SLOT_FRAME, RBORDER_SLOT_HOLLOW, RBORDER_SLOT_SLIDER, RBORDER_SLOT_GLARE,
                             RBORDER_SLOT_GLOW})
                SetSlot(slot, 64, 64);
            gPrintEnabled = 1;
            // The pointer rests at (5, 470), clear of the borders the test makes from x 100 and y
            // 100 to 300, so no hover state changes what they queue.
            m_Queue.m_Input.m_PointerX = 5.0f;
            m_Queue.m_Input.m_PointerY = 470.0f;
            for (int i = 0; i < 40; i++)
                QueueTick();
        }

        // The queue and gPrintEnabled outlive the fixture object, so both are put back here, or
        // the next test would start with old entries and printing switched on.
        void TearDown() override
        {
            cRFont::ResetQueue();
            gPrintEnabled = 0;
            BorderFixture::TearDown();
        }

        // Emptying the queue first means it holds the entries of a single tick afterwards, which
        // is what lets the test compare exact counts.
        void QueueTick()
        {
            cRFont::ResetQueue();
            m_Queue.m_Tick++;
            m_Queue.m_List.ProcessAll();
        }

        // The low byte of m_Kind must equal kind exactly, so asking for a plain quad leaves out
        // quads that also carry corner colours. A negative slot matches any slot.
        int Count(uint32_t kind, int slot) const
        {
            int count = 0;
            for (int i = 0; i < cRFont::QueueCount(); i++)
            {
                const cRPrintEntry& e = cRFont::Entry(i);
                count += (e.m_Kind & 0xff) == kind && (slot < 0 || e.m_SpriteSlot == slot);
            }
            return count;
        }

        PrintQueueHost m_Queue;
    };

    TEST_F(BorderPrintQueueTest, AButtonASliderAndATextBoxFillOneFrameOfTheQueue)
    {
        cRBorder* button = nullptr;
        cRBorder* slider = nullptr;
        cRBorder* box = nullptr;
        button = m_Manager->NewBorder(&button);
        button->InitText(RBORDER_HOVER | RBORDER_CLICKABLE, 0, "Play", 1, 100, 100, RBORDER_ALIGN_NONE, 0);
        slider = m_Manager->NewBorder(&slider);
        slider->InitText(RBORDER_SLIDER, 0, "Volume", 1, 100, 200, RBORDER_ALIGN_NONE, 0);
        slider->m_SliderValue = 0.5f;
        box = m_Manager->NewBorder(&box);
        box->InitText(RBORDER_CLICKABLE | RBORDER_TEXT_ENTRY, 0, "ab", 1, 100, 300, RBORDER_ALIGN_NONE, 0);
        box->StartEdit(20, "Player", 0, 0, 0.0f, -1);
        QueueTick();
        QueueTick();

        // Three borders of nine pieces each make 27, for the glare and again for the frame. The
        // slider's fill adds nine more, and it needs a value above 0 to be drawn.
        EXPECT_EQ(Count(RFONT_KIND_QUAD | RFONT_KIND_CORNER_COLOURS, RBORDER_SLOT_GLARE), 27);
        EXPECT_EQ(Count(RFONT_KIND_QUAD, RBORDER_SLOT_FRAME), 27);
        EXPECT_EQ(Count(RFONT_KIND_QUAD, RBORDER_SLOT_SLIDER), 9);
        std::vector<std::string> texts;
        for (int i = 0; i < cRFont::QueueCount(); i++)
        {
            const cRPrintEntry& e = cRFont::Entry(i);
            // The top byte of m_Kind holds the layer, apart from the kind in the low byte, so the
            // mask compares the layer alone.
            EXPECT_EQ(e.m_Kind & 0xff000000u, RBORDER_LAYER) << i;
            if ((e.m_Kind & 0xff) == RFONT_KIND_TEXT)
                texts.push_back(e.m_Text);
        }
        // One text per border. The box is being edited, so its text has one character more than
        // "ab", and the check accepts either a bar or a space there.
        ASSERT_EQ(texts.size(), 3u);
        // The newest border ticks first.
        EXPECT_TRUE(texts[0] == "ab|" || texts[0] == "ab ");
        EXPECT_EQ(texts[1], "Volume");
        EXPECT_EQ(texts[2], "Play");
        // The limit is 54 + 9 + 20 = 83. Glare and frames take 54 and the slider fill 9, which
        // leaves fewer than 20 for the texts and anything else.
        EXPECT_LT(cRFont::QueueCount(), 2 * 9 * 3 + 9 + 20);
    }
}
