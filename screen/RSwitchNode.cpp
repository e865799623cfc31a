/*
 * Sets or clears RBOD_ACTIVE from the switch byte, leaving other flags alone.
 */
#include "screen/RSwitchNode.h"

void cRSwitchNode::Process()
{
    if (m_Switch)
        m_Flags |= RBOD_ACTIVE;
    else
        m_Flags &= ~RBOD_ACTIVE;
}
