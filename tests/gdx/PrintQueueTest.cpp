/*
 * Checks what cRFont's print queue stores, in which order, and what happens when its entries or
 * text buffers run out. Entries go in through the Queue calls or Print and are read back with
 * QueueCount and Entry. The queue is static state, so a test that needs it empty part way through
 * calls ResetQueue, which stands for the start of a new tick.
 */
#include "gdx/font.h"
#include "tests/gdx/FontTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fontfixtures;

namespace
{
    using PrintQueueTest = FontTest;

    const char* const kOverflow = "Font print buffer overflow Increase RFONT_PRINT_MAX in font";

    // The search resumes one character after the last hit, so overlapping hits count too: "aa"
    // occurs twice in "aaa".
    int Occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

    // Callers may pass a pointer into a temporary string, because the queue copies the characters.
    void QueueLine(const char* text) { cRFont::QueueText(text, 0, 1.0f, 0, 0, 0, 0, 0x01000000, kWhite, false); }

    // Every queue operation that reports a full queue.
    struct Operation
    {
        const char* name;
        std::function<void()> queue;
    };
    // The full-queue test derives the number of messages it expects from an operation's place in
    // this array, so adding one here also changes the final count of 4 there.
    const Operation kReporting[] = {
        {"turn", [] { cRFont::QueueTurn(1, 2, 3, 4, 0x01000000); }},
        {"turn off", [] { cRFont::QueueTurnOff(0x01000000); }},
        {"shift", [] { cRFont::QueueShiftX(5, 0x01000000); }},
        {"shift off", [] { cRFont::QueueShiftOff(0x01000000); }},
    };

    TEST_F(PrintQueueTest, EntriesKeepTheOrderTheyWereQueuedIn)
    {
        cRFont::QueueTurnOff(0x01000000);
        QueueLine("first");
        cRFont::QueueTurn(320, 240, 1.5f, 0.25f, 0x03000000);
        cRFont::QueueShiftX(-12.5f, 0x02000000);
        QueueLine("second");
        cRFont::QueueShiftOff(0x80000000);
        ASSERT_EQ(cRFont::QueueCount(), 6);
        // The caller's value and the entry's kind are or-ed into one word. The differing high
        // bytes also show that entries are not sorted by them: 0x03000000 stays ahead of
        // 0x02000000.
        const uint32_t kinds[] = {0x01000000 | RFONT_KIND_TURN_OFF, 0x01000000 | RFONT_KIND_TEXT,
                                  0x03000000 | RFONT_KIND_TURN_ON,  0x02000000 | RFONT_KIND_SHIFT_ON,
                                  0x01000000 | RFONT_KIND_TEXT,     0x80000000 | RFONT_KIND_SHIFT_OFF};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(cRFont::Entry(i).m_Kind, kinds[i]) << i;
        EXPECT_STREQ(cRFont::Entry(1).m_Text, "first");
        EXPECT_STREQ(cRFont::Entry(4).m_Text, "second");
        const cRPrintEntry& turn = cRFont::Entry(2);
        EXPECT_FLOAT_EQ(turn.m_Corner1.x, 320.0f);
        EXPECT_FLOAT_EQ(turn.m_Corner1.y, 240.0f);
        EXPECT_FLOAT_EQ(turn.m_Corner2.x, 1.5f);
        EXPECT_FLOAT_EQ(turn.m_Corner2.y, 0.25f);
        EXPECT_FLOAT_EQ(cRFont::Entry(3).m_Corner1.x, -12.5f);

        cRFont::ResetQueue();
        EXPECT_EQ(cRFont::QueueCount(), 0);
        QueueLine("again");
        EXPECT_STREQ(cRFont::Entry(0).m_Text, "again");
    }

    TEST_F(PrintQueueTest, NothingIsQueuedWhilePrintingIsOff)
    {
        // With a font loaded, an empty queue after Print is down to gPrintEnabled and not to a
        // missing font.
        ASSERT_EQ(LoadFullFont(), 0);
        gPrintEnabled = 0;
        LogCapture log;
        for (const Operation& op : kReporting)
            op.queue();
        QueueLine("text");
        cRFont::Print("a>b", 0, 1.0f, 0, 0, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0x01000000, kWhite, false,
                      false);
        EXPECT_EQ(cRFont::QueueCount(), 0);
        EXPECT_EQ(log.Text().find(kOverflow), std::string::npos);
        // Measuring still measures.
        float width = 0;
        cRFont::Print("ab", 0, 1.0f, 0, 0, nullptr, nullptr, &width, nullptr, false, 0, 0, 0, kWhite, true, false);
        EXPECT_GT(width, 0.0f);
    }

    TEST_F(PrintQueueTest, AFullQueueDropsEveryNewEntry)
    {
        // An empty text takes just its terminator, so the entries run out before the text buffer
        // does.
        for (int i = 0; i < RFONT_PRINT_MAX; i++)
            QueueLine("");
        ASSERT_EQ(cRFont::QueueCount(), RFONT_PRINT_MAX);
        LogCapture log;
        // op has to be a reference, since its address gives its position in kReporting. The log
        // keeps growing through the loop, so the expected count goes 1, 2, 3, 4.
        for (const Operation& op : kReporting)
        {
            op.queue();
            EXPECT_EQ(Occurrences(log.Text(), kOverflow), int(&op - kReporting) + 1) << op.name;
        }
        QueueLine("dropped silently");
        EXPECT_EQ(Occurrences(log.Text(), kOverflow), 4);
        EXPECT_EQ(cRFont::QueueCount(), RFONT_PRINT_MAX);
        EXPECT_STREQ(cRFont::Entry(RFONT_PRINT_MAX - 1).m_Text, "");
    }

    TEST_F(PrintQueueTest, TextsThatDoNotFitTheTextBufferCloseItForTheTick)
    {
        struct Case
        {
            const char* what;
            std::vector<int> lengths;   // texts queued in turn, of this many characters
            int queued;                 // how many of them made it
        };
        // The buffer holds 2048 bytes and a text needs its length plus one. Two texts of 1000 take
        // 2002 and leave 46, so a third of 1000 or 100 is refused. The last text would need 2
        // bytes and still stays out, because the first refusal closes the buffer until the reset.
        // A text of 2047 fills it to the last byte, leaving no room even for an empty one.
        const Case cases[] = {
            {"two fit, the third does not", {1000, 1000, 1000, 1}, 2},
            {"a later short text stays out", {1000, 1000, 100, 1}, 2},
            {"exactly full", {2047, 0}, 1},
            {"one byte too long", {2048, 1}, 0},
            {"many small", {9, 9, 9}, 3},
        };
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            for (int length : c.lengths)
                QueueLine(std::string(size_t(length), 'x').c_str());
            ASSERT_EQ(cRFont::QueueCount(), c.queued) << c.what;
            for (int i = 0; i < c.queued; i++)
                EXPECT_EQ(std::string(cRFont::Entry(i).m_Text), std::string(size_t(c.lengths[size_t(i)]), 'x'))
                    << c.what;
        }
        // The next tick starts with the whole buffer again.
        cRFont::ResetQueue();
        QueueLine(std::string(2047, 'y').c_str());
        EXPECT_EQ(cRFont::QueueCount(), 1);
    }

    // The text boxes' pages keep their characters apart: a full page leaves the queue's text
    // buffer whole for the rest of the screen, and a page that no longer fits closes only its
    // own buffer for the tick.
    TEST_F(PrintQueueTest, PageTextsHaveABufferOfTheirOwn)
    {
        cRFont::ResetQueue();
        const std::string line(200, 'p');
        int pages = 0;
        for (int i = 0; i < 100; i++)
        {
            cRFont::QueuePageText(line.c_str(), 0, 1.0f, 0, 0, 0x01000000, kWhite);
            pages = cRFont::QueueCount();
        }
        // A line takes 201 bytes with its terminator. The loop offers more lines than fit, and the
        // count stops rising at the first refusal.
        EXPECT_EQ(pages, RFONT_PAGE_BUFFER / 201);
        // This text needs the whole of the queue's own buffer, so a single byte taken from it by
        // the pages would keep it out.
        QueueLine(std::string(2047, 't').c_str());
        ASSERT_EQ(cRFont::QueueCount(), pages + 1);
        EXPECT_EQ(std::string(cRFont::Entry(pages).m_Text), std::string(2047, 't'));
        EXPECT_EQ(std::string(cRFont::Entry(0).m_Text), line);
        EXPECT_EQ(cRFont::Entry(0).m_Kind, 0x01000000u | RFONT_KIND_TEXT);
        // A new tick has the whole page buffer again.
        cRFont::ResetQueue();
        cRFont::QueuePageText(std::string(RFONT_PAGE_BUFFER - 1, 'q').c_str(), 0, 1.0f, 0, 0, 0x01000000, kWhite);
        EXPECT_EQ(cRFont::QueueCount(), 1);
    }

    TEST_F(PrintQueueTest, QueuedTextIsACopy)
    {
        char text[] = "before";
        QueueLine(text);
        text[0] = 'X';
        EXPECT_STREQ(cRFont::Entry(0).m_Text, "before");
    }
}
