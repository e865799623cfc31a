// The node pool: records are built one by one in order as first handed out, a free built
// record is handed out before a new one is built, and a full pool hands out none.

#include "shell/RNodePool.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    struct Node
    {
        Node() : m_State(0), m_Mark(-1) { s_Built++; }

        int32_t m_State;
        int32_t m_Mark;   // a record built a second time loses what its user wrote here
        static int s_Built;
    };
    int Node::s_Built = 0;

    using Pool = cRNodePool<Node, 4>;

    Node* Take(Pool& pool, int mark, const Node* after = nullptr)
    {
        Node* node = pool.NextFree(after);
        if (node)
        {
            node->m_State = 1;
            node->m_Mark = mark;
        }
        return node;
    }
}

TEST(NodePoolTest, BuildsEachRecordOnceInOrderAndHandsBackFreedOnesFirst)
{
    Node::s_Built = 0;
    auto pool = std::make_unique<Pool>();
    EXPECT_EQ(pool->begin(), pool->end()) << "nothing is built before it is handed out";

    Node* first = Take(*pool, 10);
    Node* second = Take(*pool, 11);
    EXPECT_EQ(first, &(*pool)[0]);
    EXPECT_EQ(second, &(*pool)[1]);
    EXPECT_EQ(Node::s_Built, 2);
    EXPECT_EQ(pool->end() - pool->begin(), 2);

    // A freed record comes back as its user left it, before any new one is built.
    first->m_State = 0;
    EXPECT_EQ(pool->NextFree(), first);
    EXPECT_EQ(first->m_Mark, 10);
    EXPECT_EQ(Node::s_Built, 2);

    // After a given record, a free one before it is passed over and the next one built.
    EXPECT_EQ(Take(*pool, 12, second), &(*pool)[2]);
    EXPECT_EQ(Node::s_Built, 3);
    EXPECT_EQ(Take(*pool, 13), first) << "with none given, the search starts at the first";

    EXPECT_EQ(Take(*pool, 14), &(*pool)[3]);
    EXPECT_EQ(Take(*pool, 15), nullptr) << "a full pool hands out none";
    EXPECT_EQ(Node::s_Built, 4);
    int marks = 0;
    for (const Node& node : *pool)
        marks += node.m_Mark;
    EXPECT_EQ(marks, 13 + 11 + 12 + 14) << "no record was built over";
}
