#include "level/level.h"

cRSquare::cRSquare()
{
    m_Tile = RTILE_EMPTY;
    m_Glimmet = 0;
    m_Edge = 0;
    m_Height = 0.0f;
}

cRLevel::cRLevel()
{
    m_Width = 0;
    m_Depth = 0;
    m_Placement.SetIdentity();
    m_Flags = 0;
    m_SwingValue = 0.0f;
    m_SwingStep = 0.0f;
    m_SwingDepth = 0.0f;
}
