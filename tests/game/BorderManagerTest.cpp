/*
 * Checks how borders are handed out, killed, switched off, clicked and faded as ticks go by.
 * NewBorder takes a slot and remembers the address of the owner's variable. KillBorder nulls that
 * variable at once, while a border that was filled in keeps its slot until a later tick, so the
 * tests hold a second pointer to look at it afterwards. DelayClick parks one click in the manager,
 * and a tick delivers it once its wait is over and no fade is running. Tests that time a click
 * call SettleFade first, because a running fade would hold the click back.
 */
#include "core/RBorderManager.h"

#include "tests/game/BorderTestSupport.h"
#include "shell/RRandom.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
    using BorderPoolTest = BorderFixture;

    TEST_F(BorderPoolTest, TheBorderAfterThe300thIsRefusedAndEverythingDoneWithItIsHarmless)
    {
        LogCapture log;
        // Sized up front, because the borders keep the addresses of these elements and growing the
        // vector would move them.
        std::vector<cRBorder*> owners(RGAME_BORDER_NUMBER, nullptr);
        for (int i = 0; i < RGAME_BORDER_NUMBER; i++)
        {
            owners[i] = m_Manager->NewBorder(&owners[i]);
            ASSERT_EQ(m_Manager->SlotIndex(owners[i]), i);
            // Until InitText or InitSprite runs, the in-use bit is the single flag set.
            EXPECT_EQ(owners[i]->m_BorderFlags, (uint32_t)RBORDER_IN_USE);
            EXPECT_EQ(owners[i]->m_OwnerSlot, &owners[i]);
        }
        EXPECT_EQ(log.Text().find("Run out of Borders"), std::string::npos);

        // The exit dialog builds three in a row without looking at what it got.
        cRBorder* a = nullptr;
        cRBorder* b = nullptr;
        cRBorder* c = nullptr;
        a = m_Manager->NewBorder(&a);
        b = m_Manager->NewBorder(&b);
        c = m_Manager->NewBorder(&c);
        EXPECT_NE(log.Text().find("***** ERROR ***** Run out of Borders - Increase RGAME_BORDER_NUMBER\n"),
                  std::string::npos);
        for (cRBorder* none : {a, b, c})
        {
            ASSERT_NE(none, nullptr);
            EXPECT_TRUE(none->IsNone());
            EXPECT_EQ(m_Manager->SlotIndex(none), -1);
        }
        a->InitText(RBORDER_CLICKABLE, 0, "Yes", 1, 100, 100, 0, 0);
        b->InitSprite(0, 0, 5, 10, 10, 0, 4);
        c->InitText(RBORDER_CLICKABLE, 0, "No", 1, 100, 100, 0, 0);
        b->PlaceBelow(a);
        c->PlaceRightOf(a);
        c->PlaceLeftOf(a);
        a->SetText("Cancel");
        a->AppendNumber(12);
        a->CopyStyle(c);
        m_Manager->CentreRow(a);
        m_Manager->LinkGroup({a, b, c});
        EXPECT_FALSE(Linked(a));
        EXPECT_EQ(a->m_BorderFlags, 0u);
        EXPECT_EQ(a->m_BorderFlags2, 0u);
        EXPECT_STREQ(a->m_Text, "");

        // From the next tick on the owners see no border.
        Tick();
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(c, nullptr);

        // A killed border's slot comes back only after its tick.
        cRBorder* last = owners[RGAME_BORDER_NUMBER - 1];
        // InitText matters here: a border that was never filled in is freed at the kill, and the
        // NewBorder below would then succeed at once.
        last->InitText(0, 0, "Last", 1, 10, 10, 0, 0);
        m_Manager->KillBorder(&owners[RGAME_BORDER_NUMBER - 1]);
        cRBorder* again = nullptr;
        again = m_Manager->NewBorder(&again);
        EXPECT_TRUE(again->IsNone());
        Tick();
        again = m_Manager->NewBorder(&again);
        // The other slots are still in use, so the freed one is the single slot NewBorder can
        // return.
        EXPECT_EQ(again, last);
    }

    // Init draws every slot's background offset, first to last, then the stand-in's; a slot
    // first handed out long after keeps the one drawn for it, and nothing else is drawn.
    TEST_F(BorderPoolTest, EverySlotHasTheBackgroundOffsetInitDrewForItWheneverItIsFirstTaken)
    {
        // The generator is reset twice: once to record its numbers here, and once more so that
        // Init draws the same ones.
        RShellResetRand();
        std::vector<float> drawn;
        for (int i = 0; i <= RGAME_BORDER_NUMBER + 1; i++)
            drawn.push_back((float)RShellRandomInt(17));

        RShellResetRand();
        m_Manager->Init();
        EXPECT_EQ(m_Manager->m_None.m_BackgroundOffset, drawn[RGAME_BORDER_NUMBER]);
        EXPECT_EQ((float)RShellRandomInt(17), drawn[RGAME_BORDER_NUMBER + 1]);
        std::vector<cRBorder*> owners(RGAME_BORDER_NUMBER, nullptr);
        for (int i = 0; i < RGAME_BORDER_NUMBER; i++)
        {
            owners[i] = m_Manager->NewBorder(&owners[i]);
            ASSERT_EQ(m_Manager->SlotIndex(owners[i]), i);
            ASSERT_EQ(owners[i]->m_BackgroundOffset, drawn[i]) << i;
            // A slot taken and freed again is handed out before another is first taken.
            if (i == 10)
            {
                // Slot 4 is freed while the slots from 11 up have not been used yet. NewBorder has
                // to give out 4 again, which leaves slot 11 for the next turn of the loop.
                m_Manager->KillBorder(&owners[4]);
                Tick();
                EXPECT_EQ(m_Manager->NewBorder(&owners[4]), m_Manager->m_Borders.begin() + 4);
            }
        }
    }

    // Killing has two stages: the owner's variable and the interactive flags go at once, the slot
    // follows on the tick. In between the border is neither live nor free.
    TEST_F(BorderPoolTest, KillingNullsTheOwnerAtOnceAndFreesTheSlotOnItsNextTick)
    {
        LogCapture log;
        cRBorder* first = nullptr;
        cRBorder* second = nullptr;
        // Starts with interactive bits set, so that the kill can be seen to clear them.
        Text(&first, "First", 1, 100, 100, RBORDER_CLICKABLE | RBORDER_HOVER | RBORDER_LIT);
        Text(&second, "Second", 1, 100, 200);
        cRBorder* slot = first;
        ASSERT_TRUE(Linked(slot));

        m_Manager->KillBorder(&first);
        EXPECT_EQ(first, nullptr);
        EXPECT_TRUE(slot->m_BorderFlags & RBORDER_DYING);
        EXPECT_EQ(slot->m_BorderFlags & (RBORDER_CLICKABLE | RBORDER_HOVER | RBORDER_LIT), 0u);
        // This bit stays through the kill and keeps the slot from being handed out again within
        // the same tick.
        EXPECT_TRUE(slot->m_BorderFlags & RBORDER_IN_USE);
        EXPECT_FALSE(slot->IsLive());

        // Still taken in the same tick: a new border gets another slot.
        cRBorder* third = nullptr;
        third = m_Manager->NewBorder(&third);
        EXPECT_NE(third, slot);
        EXPECT_NE(third, second);

        Tick();
        EXPECT_TRUE(slot->IsFree());
        EXPECT_FALSE(Linked(slot));
        EXPECT_TRUE(Linked(second));
        cRBorder* fourth = nullptr;
        fourth = m_Manager->NewBorder(&fourth);
        // The freed slot is chosen before one that has not been used yet.
        EXPECT_EQ(fourth, slot);

        // Killing through a null variable does nothing; killing a border already dying
        // only clears the variable.
        m_Manager->KillBorder(&first);
        cRBorder* secondSlot = second;
        // This is not the variable the border was made for, yet KillBorder clears whichever
        // variable it is given.
        cRBorder* copy = second;
        m_Manager->KillBorder(&second);
        // The whole word is compared after the second kill, so killing twice may not set or clear
        // a single bit.
        uint32_t dying = secondSlot->m_BorderFlags;
        m_Manager->KillBorder(&copy);
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(secondSlot->m_BorderFlags, dying);
        Tick();
        EXPECT_TRUE(secondSlot->IsFree());
        EXPECT_EQ(log.Text().find("ERROR"), std::string::npos);
    }

    // With neither InitText nor InitSprite called there is no tick to wait for: the slot is free
    // straight after the kill, and NewBorder returns it with no Tick in between.
    TEST_F(BorderPoolTest, ABorderTakenButNeverFilledInIsFreedAtTheKill)
    {
        cRBorder* taken = nullptr;
        taken = m_Manager->NewBorder(&taken);
        cRBorder* slot = taken;
        m_Manager->KillBorder(&taken);
        EXPECT_EQ(taken, nullptr);
        EXPECT_TRUE(slot->IsFree());
        cRBorder* next = nullptr;
        next = m_Manager->NewBorder(&next);
        EXPECT_EQ(next, slot);
    }

    TEST_F(BorderPoolTest, KillAllSparesPermanentBordersAndOnlyNullsOwnersStillPointingAtTheirBorder)
    {
        cRBorder* keep = nullptr;
        cRBorder* gone = nullptr;
        cRBorder* moved = nullptr;
        Text(&keep, "Keep", 1, 10, 10, RBORDER_PERMANENT);
        Text(&gone, "Gone", 1, 10, 60);
        Text(&moved, "Old", 1, 10, 110);
        // Once moved is overwritten below, this is the one pointer left to the first border.
        cRBorder* old = moved;
        // The owner moves on to a new border without killing the old one.
        Text(&moved, "New", 1, 10, 160);
        cRBorder* newer = moved;

        // KillAll goes by the borders and not by the owners' variables, so old is caught although
        // moved no longer points at it.
        m_Manager->KillAll();
        EXPECT_EQ(keep->m_BorderFlags & RBORDER_DYING, 0u);
        EXPECT_EQ(gone, nullptr);
        EXPECT_TRUE(old->m_BorderFlags & RBORDER_DYING);
        EXPECT_TRUE(newer->m_BorderFlags & RBORDER_DYING);
        // Nulled on behalf of newer. The old border was made for the same variable but may not
        // touch it, as it no longer holds old's address.
        EXPECT_EQ(moved, nullptr);
        EXPECT_EQ(old->m_OwnerSlot, nullptr);
        Tick();
        EXPECT_TRUE(old->IsFree());
        EXPECT_TRUE(Linked(keep));
    }

    // A border that sits on the modal stack can still be killed. The manager logs it and takes the
    // entry out, so the stack does not keep pointing at a dead border.
    TEST_F(BorderPoolTest, AKilledBorderLeavesTheModalStack)
    {
        LogCapture log;
        cRBorder* a = nullptr;
        cRBorder* b = nullptr;
        cRBorder* c = nullptr;
        Text(&a, "A", 1, 10, 10);
        Text(&b, "B", 1, 10, 60);
        Text(&c, "C", 1, 10, 110);
        cRBorder* bSlot = b;
        cRBorderStack& stack = m_Manager->m_Stack;
        // Filled in by hand: a and b share level 0, and c sits on level 1.
        stack.m_Entries[0] = {0, a};
        stack.m_Entries[1] = {0, b};
        stack.m_Entries[2] = {1, c};
        stack.m_EntryCount = 3;
        stack.m_LevelCount = 2;

        m_Manager->KillBorder(&b);
        EXPECT_NE(log.Text().find("*** BorderManager Error Can't Kill Border on Stack!\n"), std::string::npos);
        EXPECT_EQ(b, nullptr);
        EXPECT_FALSE(stack.Contains(bSlot));
        // The gap is closed: c moves from index 2 to index 1 and keeps its level 1.
        ASSERT_EQ(stack.m_EntryCount, 2);
        EXPECT_EQ(stack.m_Entries[0].m_Border, a);
        EXPECT_EQ(stack.m_Entries[1].m_Border, c);
        EXPECT_EQ(stack.m_Entries[1].m_Level, 1);

        m_Manager->KillAll();
        EXPECT_EQ(stack.m_EntryCount, 0);
    }

    // The manager heads the list and a new border goes in right behind it. The order here is
    // manager, b, a, so the newest border runs before the older one.
    TEST_F(BorderPoolTest, NewBordersAreLinkedNextToTheManagerAndRunFirst)
    {
        cRBorder* a = nullptr;
        cRBorder* b = nullptr;
        Text(&a, "A", 1, 10, 10);
        Text(&b, "B", 1, 10, 60);
        ASSERT_EQ(m_Host.m_List.m_Head, m_Manager.get());
        EXPECT_EQ(m_Manager->m_Next, b);
        EXPECT_EQ(b->m_Next, a);
    }

    // Freezing stops the freeing, not the killing: KillBorder still marks the border, and the slot
    // is released on the first tick after Unfreeze.
    TEST_F(BorderPoolTest, AFrozenManagerLeavesDyingBordersAlone)
    {
        cRBorder* a = nullptr;
        Text(&a, "A", 1, 10, 10);
        cRBorder* slot = a;
        m_Manager->Freeze();
        m_Manager->KillBorder(&a);
        Tick();
        EXPECT_TRUE(slot->m_BorderFlags & RBORDER_DYING);
        m_Manager->Unfreeze();
        Tick();
        EXPECT_TRUE(slot->IsFree());
    }

    using BorderActivationTest = BorderFixture;

    // Deactivating marks a border that was already inactive with RBORDER_WAS_INACTIVE.
    // ReactivateAll leaves marked borders switched off, brings the others back and removes the
    // mark.
    TEST_F(BorderActivationTest, ReactivateKeepsTheBordersThatWereInactiveBefore)
    {
        struct Case
        {
            bool m_InactiveBefore;
            bool m_Kept;   // passed to DeactivateAllBut3
        };
        const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
        // The owners' pointers outlive their borders, as the screens' members do.
        std::vector<cRBorder*> borders(std::size(cases), nullptr);
        for (bool allBut : {false, true})
        {
            SCOPED_TRACE(allBut ? "DeactivateAllBut3" : "DeactivateAll");
            // Ends the borders of the first round and frees their slots before the same variables
            // are filled again.
            m_Manager->KillAll();
            Tick();
            std::vector<cRBorder*> kept;
            for (size_t i = 0; i < std::size(cases); i++)
            {
                Text(&borders[i], "Button", 1, 10, 10 + 50.0f * i, cases[i].m_InactiveBefore ? RBORDER_INACTIVE : 0);
                if (cases[i].m_Kept)
                    kept.push_back(borders[i]);
            }
            // Two rows are kept, so null goes in as the third argument, which DeactivateAllBut3
            // has to accept.
            kept.push_back(nullptr);
            if (allBut)
                m_Manager->DeactivateAllBut3(kept[0], kept[1], kept[2]);
            else
                m_Manager->DeactivateAll();
            for (size_t i = 0; i < std::size(cases); i++)
            {
                bool untouched = allBut && cases[i].m_Kept;
                EXPECT_EQ((borders[i]->m_BorderFlags & RBORDER_INACTIVE) != 0,
                          untouched ? cases[i].m_InactiveBefore : true)
                    << i;
            }
            m_Manager->ReactivateAll();
            for (size_t i = 0; i < std::size(cases); i++)
            {
                // A kept border was never marked, so it comes back active whatever it was.
                bool inactive = allBut && cases[i].m_Kept ? false : cases[i].m_InactiveBefore;
                // In both rounds row 0 was active and comes back, while row 1 was inactive, got
                // the mark and stays off. Row 3 shows the exception: inactive before but kept in
                // the second round, it ends up active.
                EXPECT_EQ((borders[i]->m_BorderFlags & RBORDER_INACTIVE) != 0, inactive) << i;
                EXPECT_EQ(borders[i]->m_BorderFlags & RBORDER_WAS_INACTIVE, 0u) << i;
            }
        }
    }

    TEST_F(BorderActivationTest, DeactivateAllCancelsAPendingClickButTheOthersLeaveIt)
    {
        LogCapture log;
        SettleFade();
        cRBorder* a = nullptr;
        cRBorder* b = nullptr;
        Text(&a, "A", 1, 10, 10);
        Text(&b, "B", 1, 10, 60);

        m_Manager->DelayClick(a, RBORDER_CLICKED, 0);
        // The click waits although a is among the borders this call switches off.
        m_Manager->DeactivateAllBut1(b);
        EXPECT_TRUE(m_Manager->m_ClickPending);
        // Brings a back, so that DeactivateAll starts from active borders with the click still
        // waiting.
        m_Manager->ReactivateAll();

        m_Manager->DeactivateAll();
        EXPECT_FALSE(m_Manager->m_ClickPending);
        EXPECT_EQ(a->m_BorderFlags2 & RBORDER2_CLICK_PENDING, 0u);
        // The message is matched letter by letter, so the spelling here has to follow the logged
        // text.
        EXPECT_NE(log.Text().find("Deactibvate Delay border click\n"), std::string::npos);
        // Twenty ticks are more than the 14 a click needs at divisor 1, so a click that had
        // survived would have arrived.
        for (int i = 0; i < 20; i++)
            Tick();
        EXPECT_EQ(a->m_BorderFlags & RBORDER_CLICKED, 0u);
    }

    TEST_F(BorderActivationTest, PointerAndDragQueriesLookOnlyAtLiveBorders)
    {
        cRBorder* a = nullptr;
        Text(&a, "A", 1, 10, 10);
        EXPECT_FALSE(m_Manager->IsMouseOverAny());
        EXPECT_FALSE(m_Manager->IsDragging());
        a->m_BorderFlags |= RBORDER_POINTER_OVER;
        EXPECT_TRUE(m_Manager->IsMouseOverAny());
        a->m_BorderFlags2 |= RBORDER2_RIGHT_DRAGGING;
        EXPECT_TRUE(m_Manager->IsDragging());
        // The pointer and drag bits stay set; the fading out bit is enough to make both queries
        // pass the border over.
        a->m_BorderFlags |= RBORDER_FADING_OUT;
        EXPECT_FALSE(m_Manager->IsMouseOverAny());
        EXPECT_FALSE(m_Manager->IsDragging());
    }

    using DelayedClickTest = BorderFixture;

    // Ticks until the border shows the bit, at most limit; 0 when it never came.
    int TicksUntil(BorderFixture& fixture, const cRBorder* border, uint32_t bit, int limit)
    {
        // Ticks before it looks and counts from 1, so a bit that was set beforehand is reported as
        // 1 and 0 is left to mean never.
        for (int tick = 1; tick <= limit; tick++)
        {
            fixture.Tick();
            if (border->m_BorderFlags & bit)
                return tick;
        }
        return 0;
    }

    // Follows one click from the call to its delivery. The wait is stretched with the divisor,
    // while the flags, the single waiting place and the cooldown behave the same at each speed.
    TEST_F(DelayedClickTest, TheClickArrivesOnItsTickWhateverTheGameSpeed)
    {
        struct Case
        {
            float m_Divisor;
            int m_Ticks;
        };
        // The rows fit 13 ticks times the divisor, plus 1: 13 + 1, 26 + 1 and 39 + 1.
        const Case cases[] = {{1.0f, 14}, {2.0f, 27}, {3.0f, 40}};
        SettleFade();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Divisor);
            m_Host.m_Divisor = c.m_Divisor;
            cRBorder* button = nullptr;
            Text(&button, "Go", 1, 100, 100, RBORDER_CLICKABLE);
            cRBorder* other = nullptr;
            Text(&other, "Other", 1, 100, 200, RBORDER_CLICKABLE);

            // The last argument is for the second flag word; its bit has to be there on the tick
            // that brings RBORDER_CLICKED.
            m_Manager->DelayClick(button, RBORDER_CLICKED, RBORDER2_WHEEL_UP);
            EXPECT_TRUE(button->m_BorderFlags2 & RBORDER2_CLICK_PENDING);
            // The press movement begins with the call, already one step in, and does not wait for
            // the next tick.
            EXPECT_FLOAT_EQ(button->m_PressValue, button->m_PressStep);
            // A second click while one waits is ignored.
            m_Manager->DelayClick(other, RBORDER_CLICKED, 0);
            EXPECT_EQ(other->m_BorderFlags2 & RBORDER2_CLICK_PENDING, 0u);

            EXPECT_EQ(TicksUntil(*this, button, RBORDER_CLICKED, 100), c.m_Ticks);
            EXPECT_TRUE(button->m_BorderFlags2 & RBORDER2_WHEEL_UP);
            EXPECT_EQ(button->m_BorderFlags2 & RBORDER2_CLICK_PENDING, 0u);
            EXPECT_FALSE(m_Manager->m_ClickPending);
            // The cooldown is set on the delivery tick and drops by one from the next tick on,
            // whatever the divisor is.
            EXPECT_EQ(m_Manager->m_ClickCooldown, RBORDER_CLICK_COOLDOWN);
            Tick();
            EXPECT_EQ(m_Manager->m_ClickCooldown, RBORDER_CLICK_COOLDOWN - 1);
            EXPECT_EQ(other->m_BorderFlags & RBORDER_CLICKED, 0u);
            m_Manager->KillAll();
            Tick();
        }
    }

    // A click needs two things: its own wait must be over, and the borders must be visible with no
    // fade running. The fades chosen last longer than the wait, so the fade decides.
    TEST_F(DelayedClickTest, TheClickWaitsForAFadeToEnd)
    {
        using FadeStart = void (cRBorderManager::*)();
        // After a fade out the borders are gone (alpha 0): the click waits for the next
        // fade in.
        const std::vector<FadeStart> fades[] = {
            {&cRBorderManager::FadeIn},
            {&cRBorderManager::FadeInWithScreen},
            {&cRBorderManager::FadeOut, &cRBorderManager::FadeIn},
        };
        for (const std::vector<FadeStart>& sequence : fades)
        {
            // Puts the fade back to its start-up state for each sequence.
            m_Manager->Init();
            SettleFade();
            cRBorder* button = nullptr;
            Text(&button, "Go", 1, 100, 100, RBORDER_CLICKABLE);
            // Runs each fade except the last to its end. Sequences with one entry skip this loop.
            // With FadeOut in front it shows that an idle fade is not enough, because the borders'
            // alpha is still 0.
            for (size_t i = 0; i + 1 < sequence.size(); i++)
            {
                (m_Manager.get()->*sequence[i])();
                if (i == 0)
                    m_Manager->DelayClick(button, RBORDER_CLICKED, 0);
                for (int tick = 0; tick < 60; tick++)
                    Tick();
                EXPECT_EQ(m_Manager->m_FadeState, RBORDER_FADE_IDLE);
                EXPECT_EQ(button->m_BorderFlags & RBORDER_CLICKED, 0u);
                EXPECT_TRUE(m_Manager->m_ClickPending);
            }
            FadeStart fade = sequence.back();
            (m_Manager.get()->*fade)();
            // In the FadeOut sequence the first click is still waiting and this one is ignored; in
            // the other two it places the click.
            m_Manager->DelayClick(button, RBORDER_CLICKED, 0);
            int fadeEnd = 0;
            int clicked = 0;
            for (int tick = 1; tick <= 100 && !clicked; tick++)
            {
                Tick();
                if (!fadeEnd && m_Manager->m_FadeState == RBORDER_FADE_IDLE)
                    fadeEnd = tick;
                if (button->m_BorderFlags & RBORDER_CLICKED)
                    clicked = tick;
                if (!fadeEnd)
                {
                    EXPECT_EQ(button->m_BorderFlags & RBORDER_CLICKED, 0u);
                }
            }
            // With a fade of 14 ticks or less, the click's own wait would decide and the check
            // below would prove nothing.
            ASSERT_GT(fadeEnd, 14);
            // The fade ends after the click's own wait, so it comes the tick after.
            EXPECT_EQ(clicked, fadeEnd + 1);
            m_Manager->KillAll();
            Tick();
        }
    }

    // A waiting click is dropped with a log line if its border is killed or can no longer be
    // hovered when the click is due.
    TEST_F(DelayedClickTest, AClickOnADeadOrUnhoverableBorderIsDropped)
    {
        LogCapture log;
        SettleFade();
        cRBorder* dead = nullptr;
        Text(&dead, "Dead", 1, 100, 100);
        cRBorder* slot = dead;
        m_Manager->DelayClick(dead, RBORDER_CLICKED, 0);
        m_Manager->KillBorder(&dead);
        for (int i = 0; i < 14; i++)
            Tick();
        EXPECT_TRUE(slot->IsFree());
        // This has to be cleared, since the manager holds one click at a time and would ignore the
        // one for shy below.
        EXPECT_FALSE(m_Manager->m_ClickPending);
        EXPECT_NE(log.Text().find("Dead Border Delay Click cancled!!!\n"), std::string::npos);

        cRBorder* shy = nullptr;
        Text(&shy, "Shy", 1, 100, 100);
        m_Manager->DelayClick(shy, RBORDER_CLICKED, 0);
        // Set after the click was accepted, so it is the check at delivery that drops it.
        shy->m_BorderFlags2 |= RBORDER2_UNHOVERABLE;
        // The 14th tick is the one on which the click would arrive.
        for (int i = 0; i < 14; i++)
            Tick();
        EXPECT_EQ(shy->m_BorderFlags & RBORDER_CLICKED, 0u);
        EXPECT_NE(log.Text().find("Inactive Border Delay Click cancled!!!\n"), std::string::npos);
    }

    TEST_F(DelayedClickTest, AClickOnAKilledBorderNeverReachesTheBorderThatTakesItsSlot)
    {
        SettleFade();
        cRBorder* first = nullptr;
        Text(&first, "First", 1, 100, 100, RBORDER_CLICKABLE);
        cRBorder* slot = first;
        m_Manager->DelayClick(first, RBORDER_CLICKED, RBORDER2_WHEEL_UP);
        LogCapture log;
        m_Manager->KillBorder(&first);
        // The kill itself cancels the click. Waiting for the delivery tick would be too late, as
        // the slot may belong to another border by then.
        EXPECT_FALSE(m_Manager->m_ClickPending);
        EXPECT_NE(log.Text().find("Dead Border Delay Click cancled!!!\n"), std::string::npos);
        Tick();
        ASSERT_TRUE(slot->IsFree());

        cRBorder* second = nullptr;
        Text(&second, "Second", 1, 100, 100, RBORDER_CLICKABLE);
        ASSERT_EQ(second, slot) << "the new border must take the freed slot for the test to show anything";
        EXPECT_EQ(second->m_BorderFlags2 & RBORDER2_CLICK_PENDING, 0u);
        // Thirty ticks are about twice the usual wait of 14, and the new border still gets no
        // click.
        EXPECT_EQ(TicksUntil(*this, second, RBORDER_CLICKED, 30), 0);
        EXPECT_EQ(second->m_BorderFlags2 & RBORDER2_WHEEL_UP, 0u);
    }

    TEST_F(DelayedClickTest, ARippleButtonStartsTheTransitionAndANoFadeButtonDoesNotTurn)
    {
        SettleFade();
        cRBorder* button = nullptr;
        Text(&button, "Go", 1, 100, 100, 0, RBORDER2_RIPPLE | RBORDER2_NO_FADE);
        m_Manager->DelayClick(button, RBORDER_CLICKED, 0);
        // The ripple starts within the DelayClick call, as no tick has run yet.
        EXPECT_EQ(m_Host.m_Ripples, 1);
        // With RBORDER2_NO_FADE the press value stays at 0, where other buttons start one step in.
        EXPECT_EQ(button->m_PressValue, 0.0f);
    }

    using BorderFadeTest = BorderFixture;

    // The click first fades the borders out, lands on the tick their alpha reaches 0, and in that
    // same tick turns the fade round to bring them back.
    TEST_F(BorderFadeTest, AClickFadeTakesEveryBorderOutAppliesTheClickAndBringsThemBack)
    {
        struct Case
        {
            bool m_ExplicitFade;   // a FadeIn ran before: its speed 1/27, else the start-up 1/16.8
            bool m_Black;          // flags2 0x2 instead of flags 0x10000
        };
        const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.m_ExplicitFade << c.m_Black);
            m_Manager->Init();
            if (c.m_ExplicitFade)
                m_Manager->FadeIn();
            SettleFade();
            // The speed is the alpha change per tick, so its inverse is the length of the fade:
            // about 17 ticks at the start-up speed, 27 after a FadeIn.
            float speed = c.m_ExplicitFade ? 1.0f / 27.0f : 1.0f / 16.8f;
            cRBorder* button = nullptr;
            Text(&button, "Go", 1, 100, 100, c.m_Black ? 0 : RBORDER_CLICK_FADE,
                 c.m_Black ? RBORDER2_CLICK_BLACK : 0);
            // Drops quads recorded so far, so that the count at the end covers this click's fade
            // alone.
            m_Host.m_Quads.clear();
            m_Manager->DelayClick(button, RBORDER_CLICKED, 0);
            // The click keeps the size of the current speed and turns its sign, which is why an
            // earlier FadeIn changes how long it takes.
            EXPECT_FLOAT_EQ(m_Manager->m_FadeSpeed, -speed);

            int clicked = 0;
            float previousAlpha = 1.0f;
            for (int tick = 1; tick <= 100 && !clicked; tick++)
            {
                Tick();
                if (button->m_BorderFlags & RBORDER_CLICKED)
                    clicked = tick;
                else
                {
                    EXPECT_LT(m_Manager->m_FadeAlpha, previousAlpha);
                    // After 5 ticks at 1/27, alpha is 1 - 5/27, about 0.815. The delivery tick is
                    // left out, because alpha stops at 0 there while the formula goes below it: 1
                    // - 17/16.8 is negative.
                    EXPECT_NEAR(m_Manager->m_FadeAlpha, 1.0f - tick * speed, 1e-4);
                    previousAlpha = m_Manager->m_FadeAlpha;
                }
            }
            // The click lands in the tick the borders are gone.
            EXPECT_EQ(m_Manager->m_FadeAlpha, 0.0f);
            // One tick of slack, since adding up 27 float steps of 1/27 may end just short of 1.
            EXPECT_NEAR(clicked, 1.0f / speed, 1.0f);
            EXPECT_GE(clicked, 14);
            EXPECT_FLOAT_EQ(m_Manager->m_FadeSpeed, speed);
            EXPECT_EQ(m_Manager->m_FadeState, RBORDER_FADE_IN);

            int back = 0;
            for (int tick = 1; tick <= 100 && !back; tick++)
            {
                Tick();
                if (m_Manager->m_FadeState == RBORDER_FADE_IDLE)
                    back = tick;
            }
            EXPECT_NEAR(back, 1.0f / speed, 1.0f);
            EXPECT_EQ(m_Manager->m_FadeAlpha, 1.0f);

            // Only the black variant darkens the screen: one quad a tick, out and back in.
            if (!c.m_Black)
                EXPECT_TRUE(m_Host.m_Quads.empty());
            else
            {
                // Ticks out plus ticks back. A quad missing or doubled on the turning tick would
                // show up in this count.
                EXPECT_EQ((int)m_Host.m_Quads.size(), clicked + back);
                float darkest = 0.0f;
                for (const RecordedQuad& q : m_Host.m_Quads)
                    darkest = std::fmax(darkest, q.m_Colour.a);
                EXPECT_GT(darkest, 0.99f);
            }
        }
    }

    // The borders fade out while a black quad over the screen grows more opaque, one quad for each
    // tick of the fade.
    TEST_F(BorderFadeTest, FadeOutWithScreenTurnsTheScreenBlackStepByStep)
    {
        SettleFade();
        m_Host.m_Quads.clear();
        m_Manager->FadeOutWithScreen();
        // The call leaves alpha at 1; the first step comes with the first tick.
        EXPECT_EQ(m_Manager->m_FadeAlpha, 1.0f);
        std::vector<float> alphas;
        // Capped at 40 ticks, so that a fade that does not end fails the checks below and does not
        // hang the test.
        for (int tick = 0; tick < 40 && m_Manager->m_FadeState != RBORDER_FADE_IDLE; tick++)
        {
            Tick();
            alphas.push_back(m_Manager->m_FadeAlpha);
        }
        ASSERT_EQ(m_Host.m_Quads.size(), alphas.size());
        EXPECT_NEAR(alphas.size(), 27.0, 1.0);
        EXPECT_EQ(m_Manager->m_FadeAlpha, 0.0f);
        EXPECT_EQ(m_Manager->m_FadeState, RBORDER_FADE_IDLE);
        // The quad's opacity is what the borders have lost: after one tick their alpha is 26/27
        // and the quad's is 1/27, about 0.037.
        EXPECT_NEAR(m_Host.m_Quads.front().m_Colour.a, 1.0f / 27.0f, 1e-4);
        EXPECT_GT(m_Host.m_Quads.back().m_Colour.a, 0.99f);
        for (size_t i = 0; i < m_Host.m_Quads.size(); i++)
        {
            const RecordedQuad& q = m_Host.m_Quads[i];
            EXPECT_EQ(q.m_Slot, 1);
            // The quad reaches one pixel past each side: from -1 to 641 across and from -1 to 481
            // down.
            EXPECT_EQ(q.m_X, -1.0f);
            EXPECT_EQ(q.m_Y, -1.0f);
            EXPECT_EQ(q.m_Width, 642.0f);
            EXPECT_EQ(q.m_Height, 482.0f);
            EXPECT_EQ(q.m_Blend, 17);
            EXPECT_EQ(q.m_Layer, RBORDER_LAYER);
            if (i > 0)
            {
                EXPECT_GT(q.m_Colour.a, m_Host.m_Quads[i - 1].m_Colour.a);
                EXPECT_LT(alphas[i], alphas[i - 1]);
            }
        }
        // Done: no more quads.
        Tick();
        EXPECT_EQ(m_Host.m_Quads.size(), alphas.size());
    }

    TEST_F(BorderFadeTest, FadeInStartsNearlyInvisibleAndTheDriftWraps)
    {
        m_Manager->FadeIn();
        // FadeIn sets the alpha at once, to a value just above 0.
        EXPECT_NEAR(m_Manager->m_FadeAlpha, 0.001f, 1e-6);
        Tick();
        // The first tick lands on two full steps, about 0.074, and not on 0.001 plus one step,
        // which would be about 0.038.
        EXPECT_NEAR(m_Manager->m_FadeAlpha, 2.0f / 27.0f, 1e-5);
        EXPECT_TRUE(m_Host.m_Quads.empty());

        // Half a step short of the wrap at 8. One step leads to 8 plus half a step, and that half
        // step is kept, so the drift goes on without a jump instead of restarting at 0.
        m_Manager->m_Drift = 8.0f - m_Manager->m_DriftStep / 2.0f;
        Tick();
        EXPECT_NEAR(m_Manager->m_Drift, m_Manager->m_DriftStep / 2.0f, 1e-5);
    }
}
