/*
 * Checks the building of triangle strips by reading the strips back into triangles and comparing
 * them with the list they were made from. ListTriangles and StripTriangles both turn each triangle
 * to a common starting corner and sort the result, so two sets are equal when they hold the same
 * triangles with the same winding, whatever their order. One table of lists feeds the tests of
 * GenerateStrips and of RemapIndices, and the others cover separate strips and refused input.
 * Stitching is a global switch, which the fixture sets around each test. Groups made by either
 * call are given back through FreeStripGroups.
 */
#include "platform/strip/Strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace
{
    typedef std::array<int, 3> tTriangle;

    // A triangle read from any of its corners, winding kept.
    tTriangle Canonical(int a, int b, int c)
    {
        // Turning the corners keeps the winding, while swapping two would reverse it. So (5, 1, 3)
        // becomes (1, 3, 5), but (5, 3, 1) becomes (1, 5, 3) and stays a different triangle.
        if (b < a && b < c)
            return {b, c, a};
        if (c < a && c < b)
            return {c, a, b};
        return {a, b, c};
    }

    std::vector<tTriangle> ListTriangles(const std::vector<uint16_t>& list)
    {
        std::vector<tTriangle> out;
        for (size_t i = 0; i + 2 < list.size(); i += 3)
            out.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Reads a stitched strip the way the device draws it, dropping the joins.
    std::vector<tTriangle> StripTriangles(const uint16_t* s, uint32_t count, const std::vector<int>& rename)
    {
        std::vector<tTriangle> out;
        // Adding 2 to p instead of taking 2 from count keeps the unsigned sum from wrapping round
        // when the strip has fewer than two indices.
        for (uint32_t p = 0; p + 2 < count; p++)
        {
            // The rename table turns strip numbers into the list's own numbers. It is the identity
            // for strips as generated, and the table from new to old numbers for remapped ones.
            int a = rename[s[p]], b = rename[s[p + 1]], c = rename[s[p + 2]];
            // A triangle with a repeated corner has no area and draws nothing; such triangles are
            // what joins two strips.
            if (a == b || b == c || a == c)
                continue;
            // In a strip every second triangle runs the other way round, so at odd places the
            // first two corners are swapped back. The strip 0 1 2 3 gives (0, 1, 2) and then (2,
            // 1, 3), which is stored as (1, 3, 2). The place p also counts the dropped joins,
            // since they shift the winding of what follows.
            out.push_back(p & 1 ? Canonical(b, a, c) : Canonical(a, b, c));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // A w × h grid of quads, two triangles each, both wound the same way.
    std::vector<uint16_t> Grid(int w, int h)
    {
        std::vector<uint16_t> list;
        for (int z = 0; z < h; z++)
            for (int x = 0; x < w; x++)
            {
                // A row of w quads has w + 1 vertices. With w = 5 the first quad has a = 0, b = 1,
                // c = 7 and d = 6.
                uint16_t a = z * (w + 1) + x, b = a + 1, c = a + w + 2, d = a + w + 1;
                list.insert(list.end(), {a, b, c, a, c, d});
            }
        return list;
    }

    // A closed box whose faces share corners: 8 vertices, 12 triangles.
    std::vector<uint16_t> Box()
    {
        return {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    }

    // Islands of unconnected triangles and quads, which need many joins of both parities.
    std::vector<uint16_t> Scattered(int pieces, unsigned seed)
    {
        std::vector<uint16_t> list;
        uint16_t next = 0;
        // A fixed seed makes a case repeat from run to run. Another C library may draw other
        // pieces, which does no harm, as the tests compare with the list itself and not with
        // stored results.
        std::srand(seed);
        for (int i = 0; i < pieces; i++)
        {
            int kind = std::rand() % 3;
            // Each piece takes new vertices, so no two pieces share an edge and only a join can
            // bring them into one strip.
            uint16_t a = next, b = next + 1, c = next + 2, d = next + 3;
            if (kind == 0)
            {
                list.insert(list.end(), {a, b, c});
                next += 3;
            }
            else if (kind == 1)
            {
                list.insert(list.end(), {a, b, c, a, c, d});
                next += 4;
            }
            else
            {
                // Here the first triangle runs a, c, b, the other way round from the two kinds
                // above. The edge between b and c is crossed in opposite directions by its two
                // triangles, so the quad is wound consistently.
                list.insert(list.end(), {a, c, b, b, c, d});
                next += 4;
            }
        }
        return list;
    }

    struct StripCase
    {
        const char* m_Name;
        std::vector<uint16_t> m_List;
    };

    std::vector<StripCase> Cases()
    {
        return {{"one triangle", {0, 1, 2}},
                {"one quad", {0, 1, 2, 0, 2, 3}},
                {"quad wound the other way", {0, 2, 1, 0, 3, 2}},
                {"strip of 5 quads", Grid(5, 1)},
                {"8 by 8 grid", Grid(8, 8)},
                {"box", Box()},
                {"scattered islands", Scattered(40, 7)},
                {"more scattered islands", Scattered(120, 99)}};
    }

    std::vector<int> Identity(int n)
    {
        std::vector<int> v(n);
        for (int i = 0; i < n; i++)
            v[i] = i;
        return v;
    }

    // One more than the highest index. The list must not be empty, as there would be no highest
    // element to read.
    int VertexCount(const std::vector<uint16_t>& list) { return *std::max_element(list.begin(), list.end()) + 1; }
}

class StripTest : public ::testing::Test
{
protected:
    // The switch outlives a test, so it is set before and after each one; otherwise the test that
    // turns stitching off would change those that follow.
    void SetUp() override { SetStitchStrips(true); }
    void TearDown() override { SetStitchStrips(true); }
};

TEST_F(StripTest, StitchedStripGivesBackEveryTriangleWithItsWinding)
{
    for (const StripCase& c : Cases())
    {
        SCOPED_TRACE(c.m_Name);
        cStripGroup* groups = nullptr;
        uint16_t count = 0;
        ASSERT_TRUE(GenerateStrips(c.m_List.data(), c.m_List.size(), &groups, &count, false));
        // With stitching on, all pieces must land in a single group, so groups[0] stands for the
        // whole list below.
        ASSERT_EQ(count, 1);
        EXPECT_EQ(StripTriangles(groups[0].m_Indices, groups[0].m_IndexCount, Identity(VertexCount(c.m_List))),
                  ListTriangles(c.m_List));
        FreeStripGroups(groups, count);
    }
}

TEST_F(StripTest, RemapNumbersVerticesInFirstUseOrderAndKeepsTriangles)
{
    for (const StripCase& c : Cases())
    {
        SCOPED_TRACE(c.m_Name);
        int vertices = VertexCount(c.m_List);
        cStripGroup* groups = nullptr;
        uint16_t count = 0;
        ASSERT_TRUE(GenerateStrips(c.m_List.data(), c.m_List.size(), &groups, &count, false));
        cStripGroup* remapped = nullptr;
        ASSERT_TRUE(RemapIndices(groups, count, vertices, &remapped));
        ASSERT_EQ(remapped[0].m_IndexCount, groups[0].m_IndexCount);

        // First use order: each index is at most one above the highest seen before it.
        int highest = -1;
        // Goes from new number to old, with -1 for a number not met yet. If the old strip 4 7 4 2
        // becomes 0 1 0 2, the table ends as 4, 7, 2; a second old vertex under the same new
        // number fails the check.
        std::vector<int> back(vertices, -1);
        for (uint32_t i = 0; i < remapped[0].m_IndexCount; i++)
        {
            int n = remapped[0].m_Indices[i];
            ASSERT_LE(n, highest + 1) << "at " << i;
            highest = std::max(highest, n);
            // One old vertex per new number, the same at every place.
            if (back[n] < 0)
                back[n] = groups[0].m_Indices[i];
            ASSERT_EQ(back[n], groups[0].m_Indices[i]);
        }
        // The lists here use each number from 0 up to their highest, so the new numbering must use
        // as many and leave no gap.
        EXPECT_EQ(highest + 1, vertices);
        EXPECT_EQ(StripTriangles(remapped[0].m_Indices, remapped[0].m_IndexCount, back), ListTriangles(c.m_List));
        // RemapIndices makes groups of its own and leaves the old ones readable, so both sets are
        // freed, each with the same count.
        FreeStripGroups(remapped, count);
        FreeStripGroups(groups, count);
    }
}

TEST_F(StripTest, ValidationPassesOnGoodStrips)
{
    std::vector<uint16_t> list = Scattered(60, 3);
    cStripGroup* groups = nullptr;
    uint16_t count = 0;
    ASSERT_TRUE(GenerateStrips(list.data(), list.size(), &groups, &count, true));
    EXPECT_EQ(count, 1);
    FreeStripGroups(groups, count);
}

TEST_F(StripTest, UnstitchedStripsAreGroupsOfTheirOwn)
{
    // Has to come before GenerateStrips, which takes no argument for stitching.
    SetStitchStrips(false);
    std::vector<uint16_t> list = Scattered(30, 11);
    cStripGroup* groups = nullptr;
    uint16_t count = 0;
    ASSERT_TRUE(GenerateStrips(list.data(), list.size(), &groups, &count, true));
    EXPECT_GT(count, 1);
    std::vector<tTriangle> all;
    for (uint16_t g = 0; g < count; g++)
    {
        // Winding starts afresh in each group, so each is read on its own. The parts come back
        // sorted one by one, which is why the collected list is sorted again before the
        // comparison.
        std::vector<tTriangle> part = StripTriangles(groups[g].m_Indices, groups[g].m_IndexCount,
                                                     Identity(VertexCount(list)));
        all.insert(all.end(), part.begin(), part.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, ListTriangles(list));
    FreeStripGroups(groups, count);
}

TEST_F(StripTest, RefusesListsThatAreNotTriangles)
{
    const uint16_t list[] = {0, 1, 2, 3};
    struct
    {
        const char* m_Name;
        uint32_t m_Count;
    } cases[] = {{"empty", 0}, {"two indices", 2}, {"four indices", 4}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // Starting values that a refusal must overwrite: a pointer that is not null and a count
        // that is not 0. The pointer is only compared, not followed.
        cStripGroup* groups = reinterpret_cast<cStripGroup*>(1);
        uint16_t count = 9;
        EXPECT_FALSE(GenerateStrips(list, c.m_Count, &groups, &count, false));
        EXPECT_EQ(groups, nullptr);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(StripTest, RemapRefusesIndicesPastTheVertexCount)
{
    // With a vertex count of 5 the valid indices are 0 to 4, so 5 is the first one that must be
    // refused.
    uint16_t indices[] = {0, 1, 5};
    cStripGroup group = {3, indices};
    cStripGroup* remapped = reinterpret_cast<cStripGroup*>(1);
    EXPECT_FALSE(RemapIndices(&group, 1, 5, &remapped));
    EXPECT_EQ(remapped, nullptr);
}
