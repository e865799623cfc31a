#pragma once
// A fixed pool of nodes whose records are free while their state word is 0. A record is
// built when the pool first hands it out, so the records no use has reached take no memory:
// the first m_Built are built, and every one after them is free as it stands. Walking the
// pool walks the built records, in order. A pool whose records say otherwise whether they
// are free finds its own and builds the next with BuildNext.

#include <cstdint>
#include <new>

template <class T, int N>
struct cRNodePool
{
    cRNodePool() : m_Built(0) {}

    // The first free record after the given one (from the first with null), built when no
    // built one is free; null when every record after it is busy.
    T* NextFree(const T* after = nullptr)
    {
        int i = after ? int(after - m_Nodes) + 1 : 0;
        for (; i < m_Built; i++)
            if (m_Nodes[i].m_State == 0)
                return &m_Nodes[i];
        return BuildNext();
    }

    // Builds the record after the last built one; null when all N are built.
    T* BuildNext()
    {
        if (m_Built == N)
            return nullptr;
        return new (&m_Nodes[m_Built++]) T();
    }

    T& operator[](int i) { return m_Nodes[i]; }
    T* begin() { return m_Nodes; }
    T* end() { return m_Nodes + m_Built; }
    const T* begin() const { return m_Nodes; }
    const T* end() const { return m_Nodes + m_Built; }

    union
    {
        T m_Nodes[N];
    };
    int32_t m_Built;
};
