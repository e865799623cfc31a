/*
 * Checks the defaults of cRBod and cRBodMatrix nodes and how cRBodList links, unlinks and walks
 * them. The list tests share a fixture: Build links nodes by letter, Walk runs ProcessAll and
 * returns the letters visited, and Order reads the links back as a string while checking back
 * links and flags. The walk tests hang a callback on a node that changes the list from inside its
 * own Process, then compare what that walk visited with what stayed linked. Two flags carry the
 * rules: RBOD_LINKED marks a node in a list, and RBOD_NEXT_LOCK guards the node a walk goes to
 * next.
 */
#include "shell/RBod.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    // A node that records its visits and does whatever the test asks in its Process.
    class TestNode : public cRBod
    {
    public:
        void Process() override
        {
            // The visit is recorded before the callback runs, so a node that unlinks itself still
            // shows up in the walk.
            m_Visits->push_back(m_Id);
            if (m_OnProcess)
                m_OnProcess();
        }

        char m_Id = '?';
        std::vector<char>* m_Visits = nullptr;
        std::function<void()> m_OnProcess;
    };

    class BodListTest : public ::testing::Test
    {
    public:
        void SetUp() override
        {
            for (int i = 0; i < kNodes; i++)
            {
                m_Nodes[i].m_Id = (char)('a' + i);
                m_Nodes[i].m_Visits = &m_Visits;
            }
        }

        // The letter is the index, 'a' for 0 to 'h' for 7; nothing checks it, so a test must stay
        // within these eight.
        TestNode& N(char id) { return m_Nodes[id - 'a']; }

        // The list from the head as node letters; also checks that every back link
        // mirrors its forward link and that exactly the listed nodes carry RBOD_LINKED.
        std::string Order()
        {
            std::string order;
            cRBod* prev = nullptr;
            for (cRBod* node = m_List.m_Head; node; node = node->m_Next)
            {
                // The casts to TestNode hold because the fixture's tests link only nodes of
                // m_Nodes.
                EXPECT_EQ(node->m_Prev, prev) << "back link of " << ((TestNode*)node)->m_Id;
                order += ((TestNode*)node)->m_Id;
                prev = node;
            }
            // Goes over the whole pool, not just the list, so a flag left on a removed node fails
            // too: for "cba" the nodes d to h must have RBOD_LINKED clear.
            for (int i = 0; i < kNodes; i++)
            {
                bool listed = order.find(m_Nodes[i].m_Id) != std::string::npos;
                EXPECT_EQ((m_Nodes[i].m_Flags & RBOD_LINKED) != 0, listed) << m_Nodes[i].m_Id;
            }
            return order;
        }

        std::string Walk()
        {
            m_Visits.clear();
            m_List.ProcessAll();
            return std::string(m_Visits.begin(), m_Visits.end());
        }

        // Links the letters so that the list reads them in the given order.
        void Build(const std::string& order)
        {
            // AddEnd refuses a node that is still linked, so the letters must be unlinked before
            // the call.
            for (char id : order)
                m_List.AddEnd(&N(id));
            ASSERT_EQ(Order(), order);
        }

        static const int kNodes = 8;
        TestNode m_Nodes[kNodes];
        std::vector<char> m_Visits;
        cRBodList m_List;
    };
}

TEST(BodTest, FreshNodes)
{
    // BodCount is shared by the whole program, so the test compares with the count at its start
    // instead of assuming zero.
    int before = BodCount;
    cRBod node;
    EXPECT_EQ(BodCount, before + 1);
    EXPECT_EQ(node.m_Flags, RBOD_VIEW(1) | RBOD_ACTIVE);
    // Pins the bit values themselves, so renumbering the flags fails here even though the line
    // above would still pass.
    EXPECT_EQ(node.m_Flags, 0x02000020u);
    EXPECT_EQ(node.m_Prev, nullptr);
    EXPECT_EQ(node.m_Next, nullptr);
    EXPECT_EQ(node.m_Position.x, 0.0f);
    EXPECT_EQ(node.m_Position.y, 0.0f);
    EXPECT_EQ(node.m_Position.z, 0.0f);
    EXPECT_EQ(node.m_TextureUOffset, 0.0f);
    EXPECT_EQ(node.m_TextureVOffset, 0.0f);
    EXPECT_EQ(node.m_TextureUDivisor, 1.0f);
    EXPECT_EQ(node.m_TextureVDivisor, 1.0f);
    EXPECT_EQ(node.m_Colour.r, 1.0f);
    EXPECT_EQ(node.m_Colour.g, 1.0f);
    EXPECT_EQ(node.m_Colour.b, 1.0f);
    EXPECT_EQ(node.m_Colour.a, 1.0f);
    EXPECT_FALSE(node.IsLatePass());

    cRBodMatrix placed;
    // A matrix node is one node.
    EXPECT_EQ(BodCount, before + 2);
    EXPECT_EQ(placed.m_Flags, RBOD_VIEW(1) | RBOD_ACTIVE | RBOD_OWN_MATRIX);
    // The identity matrix: the indices divisible by 5 (0, 5, 10 and 15) are the diagonal.
    for (int k = 0; k < 16; k++)
        EXPECT_EQ(placed.m_Matrix.m[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;
    EXPECT_EQ(placed.m_Scale, 1.0f);
    EXPECT_EQ(placed.m_Texture, nullptr);
}

TEST(BodTest, SettingObjectsRaisesTheirFlags)
{
    cRBod node;
    // Made-up addresses that are only stored and compared; the setters must not read through them.
    cRObject* mesh = (cRObject*)0x1000;
    cRObject* other = (cRObject*)0x2000;
    node.SetObject(mesh);
    EXPECT_EQ(node.m_Object, mesh);
    EXPECT_TRUE(node.m_Flags & RBOD_DRAWABLE);
    EXPECT_FALSE(node.m_Flags & RBOD_SECOND_OBJECT);
    node.SetSecondObject(other);
    EXPECT_EQ(node.m_SecondObject, other);
    EXPECT_TRUE(node.m_Flags & RBOD_SECOND_OBJECT);
    node.m_Flags |= RBOD_LATE;
    EXPECT_TRUE(node.IsLatePass());
}

TEST_F(BodListTest, LinkingOperationsPlaceTheNode)
{
    m_List.AddEnd(&N('a'));   // on an empty list: the head
    EXPECT_EQ(Order(), "a");
    m_List.Add(&N('b'));
    m_List.Add(&N('c'));
    EXPECT_EQ(Order(), "cba");
    m_List.AddEnd(&N('d'));
    EXPECT_EQ(Order(), "cbad");
    m_List.AddAfter(&N('e'), &N('b'));
    EXPECT_EQ(Order(), "cbead");
    m_List.AddAfter(&N('f'), &N('d'));   // after the tail
    EXPECT_EQ(Order(), "cbeadf");
    m_List.AddBefore(&N('g'), &N('c'));  // before the head: the new head
    EXPECT_EQ(Order(), "gcbeadf");
    m_List.AddBefore(&N('h'), &N('a'));
    EXPECT_EQ(Order(), "gcbehadf");
}

TEST_F(BodListTest, RemovingKeepsTheRestLinked)
{
    struct Case
    {
        const char* name;
        char removed;
        const char* after;
    };
    const Case cases[] = {
        {"head", 'a', "bcd"}, {"middle", 'c', "abd"}, {"tail", 'd', "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the list by hand. The flags must be cleared as well, or Build's AddEnd would
        // refuse the nodes. Their old links stay: after the "middle" case the list reads "cabd",
        // so a still points back to c, and Order fails in the next Build unless AddEnd sets the
        // links afresh.
        m_List.m_Head = nullptr;
        for (TestNode& node : m_Nodes)
            node.m_Flags &= ~RBOD_LINKED;
        Build("abcd");
        m_List.Remove(&N(c.removed));
        EXPECT_EQ(Order(), c.after);
        // Linked again later, wherever wanted.
        m_List.Add(&N(c.removed));
        // Add links at the head, so with c removed from "abcd" the list goes from "abd" to "cabd".
        EXPECT_EQ(Order(), std::string(1, c.removed) + c.after);
    }
    m_List.m_Head = nullptr;
    for (TestNode& node : m_Nodes)
        node.m_Flags &= ~RBOD_LINKED;
    Build("a");
    m_List.Remove(&N('a'));
    EXPECT_EQ(m_List.m_Head, nullptr);
}

TEST_F(BodListTest, MisuseIsRefusedWithItsMessageAndChangesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(BodListTest&)> misuse;
        const char* message;
    };
    const Case cases[] = {
        {"Add of a linked node", [](BodListTest& t) { t.m_List.Add(&t.N('b')); }, "List ADD\n"},
        {"AddAfter of a linked node", [](BodListTest& t) { t.m_List.AddAfter(&t.N('a'), &t.N('c')); }, "List ADDafter\n"},
        {"AddAfter an unlinked anchor", [](BodListTest& t) { t.m_List.AddAfter(&t.N('e'), &t.N('f')); },
            "List ADDafter non active\n"},
        {"AddBefore of a linked node", [](BodListTest& t) { t.m_List.AddBefore(&t.N('c'), &t.N('a')); },
            "List ADDbefore\n"},
        {"AddBefore an unlinked anchor", [](BodListTest& t) { t.m_List.AddBefore(&t.N('e'), &t.N('f')); },
            "List ADDbefore non active\n"},
        {"AddEnd of a linked node", [](BodListTest& t) { t.m_List.AddEnd(&t.N('a')); }, "List ADDend\n"},
        {"Remove of an unlinked node", [](BodListTest& t) { t.m_List.Remove(&t.N('e')); }, "List remove\n"},
        {"Remove of the walk's next node",
            [](BodListTest& t) {
                // Sets by hand the lock that a walk puts on its next node, so the refusal can be
                // tested without a walk, and clears it again afterwards.
                t.N('c').m_Flags |= RBOD_NEXT_LOCK;
                t.m_List.Remove(&t.N('c'));
                t.N('c').m_Flags &= ~RBOD_NEXT_LOCK;
            },
            "List remove NEXTBOD\n"},
    };
    Build("abcd");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the text compared holds that case's message alone.
        LogCapture log;
        c.misuse(*this);
        EXPECT_EQ(log.Text(), std::string("***** ERROR ***** ") + c.message);
        EXPECT_EQ(Order(), "abcd");
    }
}

TEST_F(BodListTest, WalkVisitsEveryLinkedNodeOnceWhateverItsActiveFlag)
{
    Build("abcd");
    N('b').m_Flags &= ~RBOD_ACTIVE;
    EXPECT_EQ(Walk(), "abcd");
    // A lock left behind after the walk would make a later Remove of that node be refused.
    for (TestNode& node : m_Nodes)
        EXPECT_FALSE(node.m_Flags & RBOD_NEXT_LOCK) << node.m_Id;
    m_List.m_Head = nullptr;
    EXPECT_EQ(Walk(), "");
}

TEST_F(BodListTest, NodeUnlinkingItselfDoesNotShortenTheWalk)
{
    Build("abcd");
    N('b').m_OnProcess = [this] { m_List.Remove(&N('b')); };
    EXPECT_EQ(Walk(), "abcd");
    EXPECT_EQ(Order(), "acd");
    // The tail and the head may go too.
    N('d').m_OnProcess = [this] { m_List.Remove(&N('d')); };
    // By now b is unlinked, so its callback does not run again. The walk sees a, c and d, and only
    // c stays.
    N('a').m_OnProcess = [this] { m_List.Remove(&N('a')); };
    EXPECT_EQ(Walk(), "acd");
    EXPECT_EQ(Order(), "c");
    EXPECT_EQ(Walk(), "c");
}

TEST_F(BodListTest, UnlinkingTheNextNodeIsRefusedAndItIsStillProcessed)
{
    Build("abc");
    // While a is processed, b is the walk's next node and is locked, so Remove logs its message
    // and leaves b linked.
    N('a').m_OnProcess = [this] { m_List.Remove(&N('b')); };
    LogCapture log;
    EXPECT_EQ(Walk(), "abc");
    EXPECT_EQ(log.Text(), "***** ERROR ***** List remove NEXTBOD\n");
    EXPECT_EQ(Order(), "abc");
    EXPECT_FALSE(N('b').m_Flags & RBOD_NEXT_LOCK);
}

TEST_F(BodListTest, UnlinkingANodeFurtherOnSkipsIt)
{
    Build("abcd");
    // The next node at this point is b, not c, so c carries no lock and can go; the walk then
    // passes from b to d.
    N('a').m_OnProcess = [this] { m_List.Remove(&N('c')); };
    EXPECT_EQ(Walk(), "abd");
    EXPECT_EQ(Order(), "abd");
}

TEST_F(BodListTest, NodesAddedDuringTheWalk)
{
    Build("abc");
    // Added at the head: first seen next tick. Added after a node not reached yet: this tick.
    N('b').m_OnProcess = [this] {
        // The head is already behind the walk, so e waits for the next one. Node f hangs behind c,
        // which the walk has yet to process, so it is reached in this one.
        m_List.Add(&N('e'));
        m_List.AddAfter(&N('f'), &N('c'));
        // Runs once only: in the second walk e and f are already linked, and adding them again
        // would be refused with an error.
        N('b').m_OnProcess = nullptr;
    };
    EXPECT_EQ(Walk(), "abcf");
    EXPECT_EQ(Order(), "eabcf");
    EXPECT_EQ(Walk(), "eabcf");
}

TEST_F(BodListTest, NodeMovingItselfToTheHeadIsSeenNextTick)
{
    Build("abc");
    // The walk has to settle on c before b's Process runs. Following b's link afterwards would
    // lead from the new head back to a, and the visits would read "abac".
    N('b').m_OnProcess = [this] {
        m_List.Remove(&N('b'));
        m_List.Add(&N('b'));
        N('b').m_OnProcess = nullptr;
    };
    EXPECT_EQ(Walk(), "abc");
    EXPECT_EQ(Order(), "bac");
    EXPECT_EQ(Walk(), "bac");
}
