/*
 * Giving a view a camera makes it active, and active views are insertion-sorted as pointers,
 * leaving the array itself untouched.
 */
#include "gdx/GView.h"

void cRView::SetCamera(cRCamera* camera)
{
    m_Camera = camera;
    m_Flags |= RVIEW_ACTIVE;
}

int RViewDrawingOrder(cRView* views, int count, cRView** order)
{
    int n = 0;
    // Inactive views don't count towards the limit; order needs room for RVIEW_MAX pointers at
    // most.
    for (int i = 0; i < count && n < RVIEW_MAX; i++)
    {
        cRView* view = &views[i];
        if (!(view->m_Flags & RVIEW_ACTIVE))
            continue;
        // Inserted after every view of the same or a higher priority.
        int at = n;
        // Priorities 1, 5, 5 give views 1, 2, 0: the strict comparison stops at an equal.
        while (at > 0 && order[at - 1]->m_Priority < view->m_Priority)
        {
            order[at] = order[at - 1];
            at--;
        }
        order[at] = view;
        n++;
    }
    return n;
}
