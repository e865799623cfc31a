/*
 * Keeps drawable nodes in doubly linked lists whose links live inside the nodes, so a list
 * allocates nothing and does not own its members. RBOD_LINKED marks membership: adding refuses a
 * node that has it and removing refuses one without it, so a node can be in one list at a time.
 * ProcessAll locks the following node while the current one runs, and Remove honours that lock.
 */
#include "shell/RBod.h"

#include "shell/RLog.h"

int BodCount = 0;

// A new node belongs to no list and has no object; RBOD_DRAWABLE comes with SetObject.
cRBod::cRBod()
{
    m_Flags = RBOD_VIEW(1) | RBOD_ACTIVE;
    m_Prev = nullptr;
    m_Next = nullptr;
    m_Position = {0.0f, 0.0f, 0.0f};
    m_TextureUOffset = 0.0f;
    m_TextureVOffset = 0.0f;
    m_TextureUDivisor = 1.0f;
    m_TextureVDivisor = 1.0f;
    m_Object = nullptr;
    m_SecondObject = nullptr;
    m_Colour.SetWhite();
    BodCount++;
}

void cRBod::Process()
{
}

void cRBod::SetObject(cRObject* object)
{
    m_Object = object;
    m_Flags |= RBOD_DRAWABLE;
}

void cRBod::SetSecondObject(cRObject* object)
{
    m_SecondObject = object;
    m_Flags |= RBOD_SECOND_OBJECT;
}

// The base constructor has already set the flags, so this one adds its bit to them.
cRBodMatrix::cRBodMatrix()
{
    m_Flags |= RBOD_OWN_MATRIX;
    m_Matrix.SetIdentity();
    m_Scale = 1.0f;
    m_Texture = nullptr;
}

void cRBodList::Add(cRBod* node)
{
    if (node->m_Flags & RBOD_LINKED)
    {
        RShellError("List ADD");
        return;
    }
    node->m_Prev = nullptr;
    node->m_Next = m_Head;
    if (m_Head)
        m_Head->m_Prev = node;
    m_Head = node;
    node->m_Flags |= RBOD_LINKED;
}

void cRBodList::AddAfter(cRBod* node, cRBod* anchor)
{
    if (node->m_Flags & RBOD_LINKED)
    {
        RShellError("List ADDafter");
        return;
    }
    if (!(anchor->m_Flags & RBOD_LINKED))
    {
        RShellError("List ADDafter non active");
        return;
    }
    node->m_Prev = anchor;
    node->m_Next = anchor->m_Next;
    anchor->m_Next = node;
    if (node->m_Next)
        node->m_Next->m_Prev = node;
    node->m_Flags |= RBOD_LINKED;
}

void cRBodList::AddBefore(cRBod* node, cRBod* anchor)
{
    if (node->m_Flags & RBOD_LINKED)
    {
        RShellError("List ADDbefore");
        return;
    }
    if (!(anchor->m_Flags & RBOD_LINKED))
    {
        RShellError("List ADDbefore non active");
        return;
    }
    node->m_Next = anchor;
    if (anchor == m_Head)
    {
        anchor->m_Prev = node;
        m_Head = node;
        node->m_Prev = nullptr;
    }
    else
    {
        // The anchor's old neighbour must be taken before the anchor's link is overwritten, or the
        // way back to it is lost.
        node->m_Prev = anchor->m_Prev;
        anchor->m_Prev = node;
        node->m_Prev->m_Next = node;
    }
    node->m_Flags |= RBOD_LINKED;
}

void cRBodList::AddEnd(cRBod* node)
{
    if (node->m_Flags & RBOD_LINKED)
    {
        RShellError("List ADDend");
        return;
    }
    node->m_Next = nullptr;
    if (!m_Head)
    {
        node->m_Prev = nullptr;
        m_Head = node;
    }
    else
    {
        // No tail is kept, so each call walks the whole list.
        cRBod* last = m_Head;
        while (last->m_Next)
            last = last->m_Next;
        last->m_Next = node;
        node->m_Prev = last;
    }
    node->m_Flags |= RBOD_LINKED;
}

void cRBodList::Remove(cRBod* node)
{
    if (!(node->m_Flags & RBOD_LINKED))
    {
        RShellError("List remove");
        return;
    }
    // The walk holds this node as its next one; unlinking it would strand the walk.
    if (node->m_Flags & RBOD_NEXT_LOCK)
    {
        RShellError("List remove NEXTBOD");
        return;
    }
    if (node->m_Next)
        node->m_Next->m_Prev = node->m_Prev;
    if (node->m_Prev)
        node->m_Prev->m_Next = node->m_Next;
    else
        m_Head = node->m_Next;
    // The node's own links keep their old values; only the flag tells that it is out.
    node->m_Flags &= ~RBOD_LINKED;
}

// The next node is fetched before Process runs, so a node may remove itself. One added directly
// after the current node, or behind the last, waits for the next pass.
void cRBodList::ProcessAll()
{
    cRBod* node = m_Head;
    while (node)
    {
        cRBod* next = node->m_Next;
        if (next)
            next->m_Flags |= RBOD_NEXT_LOCK;
        node->Process();
        if (!next)
            break;
        // The lock comes off before this node's own turn, so that it can remove itself.
        next->m_Flags &= ~RBOD_NEXT_LOCK;
        node = next;
    }
}
