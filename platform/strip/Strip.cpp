/*
 * Turns triangle lists into strips with meshoptimizer and renumbers strip vertices in order of
 * use. GenerateStrips reorders the list, builds the strips, cuts them into groups and, if asked,
 * proves them against the input by unrolling both into sorted triangles. RemapIndices makes a
 * second set of groups from the first. Both hand over arrays that the caller gives back to
 * FreeStripGroups with the same count.
 */
#include "platform/strip/Strip.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
    // True joins everything into one group; false gives each strip its own. Read at each
    // GenerateStrips call.
    bool gStitchStrips = true;

    typedef std::array<uint32_t, 3> tTriangle;

    // The same triangle whichever corner it is listed from; the winding stays.
    tTriangle Canonical(uint32_t a, uint32_t b, uint32_t c)
    {
        // Turning the corners until the smallest comes first keeps their cyclic order: (5, 2, 7)
        // becomes (2, 7, 5), while the mirrored (2, 5, 7) stays and so compares as different.
        if (b < a && b < c)
            return {b, c, a};
        if (c < a && c < b)
            return {c, a, b};
        return {a, b, c};
    }

    // A triangle with a repeated corner covers no area. Stitching puts such triangles between
    // strips, so both unrolling functions leave them out.
    bool Degenerate(uint32_t a, uint32_t b, uint32_t c) { return a == b || b == c || a == c; }

    void AddListTriangles(const uint16_t* indices, uint32_t count, std::vector<tTriangle>& out)
    {
        for (uint32_t i = 0; i + 2 < count; i += 3)
            if (!Degenerate(indices[i], indices[i + 1], indices[i + 2]))
                out.push_back(Canonical(indices[i], indices[i + 1], indices[i + 2]));
    }

    // Every second triangle of a strip runs the other way round, so its first two corners are
    // swapped. The strip 0 1 2 3 gives (0, 1, 2) and (2, 1, 3). Skipped triangles still advance p,
    // because they count towards this alternation.
    void AddStripTriangles(const uint16_t* s, uint32_t count, std::vector<tTriangle>& out)
    {
        for (uint32_t p = 0; p + 2 < count; p++)
        {
            if (Degenerate(s[p], s[p + 1], s[p + 2]))
                continue;
            if (p & 1)
                out.push_back(Canonical(s[p + 1], s[p], s[p + 2]));
            else
                out.push_back(Canonical(s[p], s[p + 1], s[p + 2]));
        }
    }

    // Groups start empty with null pointers, so FreeStripGroups can take them before they are
    // filled.
    cStripGroup* MakeGroups(uint16_t count)
    {
        cStripGroup* groups = new cStripGroup[count];
        for (uint16_t g = 0; g < count; g++)
            groups[g] = {0, nullptr};
        return groups;
    }

    // The narrowing loses nothing: the values came from 16-bit indices and the restart marks have
    // been cut out.
    void FillGroup(cStripGroup& group, const uint32_t* indices, uint32_t count)
    {
        group.m_IndexCount = count;
        group.m_Indices = new uint16_t[count];
        for (uint32_t i = 0; i < count; i++)
            group.m_Indices[i] = static_cast<uint16_t>(indices[i]);
    }
}

void SetStitchStrips(bool stitch)
{
    gStitchStrips = stitch;
}

bool GenerateStrips(const uint16_t* indices, uint32_t indexCount, cStripGroup** groups, uint16_t* groupCount,
                    bool validate)
{
    *groups = nullptr;
    *groupCount = 0;
    if (indexCount < 3 || indexCount % 3 != 0)
        return false;

    std::vector<uint32_t> list(indices, indices + indexCount);
    // One past the highest index used, as the library sizes its tables by vertex count. The length
    // check above ensures the list isn't empty.
    uint32_t vertexCount = *std::max_element(list.begin(), list.end()) + 1;
    // The stripifier finds longer strips in a cache-ordered list; the reordering moves
    // whole triangles and keeps each one's winding.
    meshopt_optimizeVertexCache(list.data(), list.data(), indexCount, vertexCount);

    // To the library 0 means no restart mark, so it joins strips with degenerate triangles. The
    // other value can't clash with an index, since those are at most 0xFFFF.
    const uint32_t restart = gStitchStrips ? 0 : ~0u;
    std::vector<uint32_t> strip(meshopt_stripifyBound(indexCount));
    size_t stripCount = meshopt_stripify(strip.data(), list.data(), indexCount, vertexCount, restart);
    if (stripCount == 0)
        return false;

    // Split at the restart marks when every strip is a group of its own.
    std::vector<std::pair<size_t, size_t>> runs;
    if (gStitchStrips)
        runs.push_back({0, stripCount});
    else
    {
        size_t start = 0;
        // Runs one step past the end so that the last strip is closed without a mark. For 0 1 2 3
        // R 4 5 6, R being the mark, the runs are (0, 4) and (5, 3).
        for (size_t i = 0; i <= stripCount; i++)
            if (i == stripCount || strip[i] == restart)
            {
                if (i > start)
                    runs.push_back({start, i - start});
                start = i + 1;
            }
    }
    if (runs.empty() || runs.size() > 0xFFFF)
        return false;

    cStripGroup* made = MakeGroups(static_cast<uint16_t>(runs.size()));
    for (size_t g = 0; g < runs.size(); g++)
        FillGroup(made[g], strip.data() + runs[g].first, static_cast<uint32_t>(runs[g].second));
    uint16_t madeCount = static_cast<uint16_t>(runs.size());

    // Sorting makes the order of triangles irrelevant, but a triangle listed twice must also come
    // out twice.
    if (validate)
    {
        std::vector<tTriangle> wanted, got;
        AddListTriangles(indices, indexCount, wanted);
        for (uint16_t g = 0; g < madeCount; g++)
            AddStripTriangles(made[g].m_Indices, made[g].m_IndexCount, got);
        std::sort(wanted.begin(), wanted.end());
        std::sort(got.begin(), got.end());
        if (wanted != got)
        {
            FreeStripGroups(made, madeCount);
            return false;
        }
    }
    *groups = made;
    *groupCount = madeCount;
    return true;
}

// Vertices are numbered by first use across all groups: 7 3 7 5 becomes 0 1 0 2. The input groups
// are left alone.
bool RemapIndices(const cStripGroup* groups, uint16_t groupCount, uint32_t vertexCount, cStripGroup** remapped)
{
    *remapped = nullptr;
    std::vector<uint32_t> number(vertexCount, ~0u);
    uint32_t next = 0;
    for (uint16_t g = 0; g < groupCount; g++)
        for (uint32_t i = 0; i < groups[g].m_IndexCount; i++)
        {
            uint32_t v = groups[g].m_Indices[i];
            // Checked in the first pass, before anything is allocated, so a failure has nothing to
            // free.
            if (v >= vertexCount)
                return false;
            if (number[v] == ~0u)
                number[v] = next++;
        }

    cStripGroup* made = MakeGroups(groupCount);
    for (uint16_t g = 0; g < groupCount; g++)
    {
        made[g].m_IndexCount = groups[g].m_IndexCount;
        made[g].m_Indices = new uint16_t[groups[g].m_IndexCount];
        // At most 65536 different indices can occur, so the new numbers fit in 16 bits too.
        for (uint32_t i = 0; i < groups[g].m_IndexCount; i++)
            made[g].m_Indices[i] = static_cast<uint16_t>(number[groups[g].m_Indices[i]]);
    }
    *remapped = made;
    return true;
}

void FreeStripGroups(cStripGroup* groups, uint16_t groupCount)
{
    if (!groups)
        return;
    for (uint16_t g = 0; g < groupCount; g++)
        delete[] groups[g].m_Indices;
    delete[] groups;
}
