#include "level/level.h"

#include <cstring>

cRSquare::cRSquare()
{
    m_Tile = RTILE_EMPTY;
    m_Glimmet = 0;
    m_Edge = 0;
    m_Height = 0.0f;
    m_Home = 0;
    m_Outside = -1;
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
    m_CameraMatrix.SetIdentity();
    m_GroundHeight = -0.01f;
    m_SecondFlags = 0;
    m_ShopOrb = 0;
    m_HasShopHome = 0;
    m_CustomGround = 0;
    memset(m_CustomGroundPath, 0, sizeof(m_CustomGroundPath));
}

cRSquare* cRLevel::CellAtPosition(const cRVector& point)
{
    cRVector origin = m_Squares[0].Position();
    // Cut towards zero: a point less than a square beyond the lower edges reads as
    // column or row 0.
    int column = (int)(point.x - (origin.x - 0.5f));
    int row = (int)(point.z - (origin.z - 0.5f));
    if (column < 0 || column >= m_Width || row < 0 || row >= m_Depth)
        return nullptr;
    return Square(column, row);
}

void cRLevel::FloodFromBorder()
{
    const int width = m_Width < RLEVEL_SIZE_MAX ? m_Width : RLEVEL_SIZE_MAX;
    const int depth = m_Depth < RLEVEL_SIZE_MAX ? m_Depth : RLEVEL_SIZE_MAX;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < depth; y++)
        {
            cRSquare* square = Square(x, y);
            bool border = x == 0 || y == 0 || x == width - 1 || y == depth - 1;
            square->m_Outside = border && square->IsEmpty() ? 0 : -1;
        }

    const int dx[4] = {-1, 1, 0, 0};
    const int dy[4] = {0, 0, -1, 1};
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (int x = 0; x < width; x++)
            for (int y = 0; y < depth; y++)
            {
                cRSquare* square = Square(x, y);
                if (!square->IsEmpty() || square->m_Outside != -1)
                    continue;
                for (int n = 0; n < 4; n++)
                {
                    int nx = x + dx[n], ny = y + dy[n];
                    if (nx >= 0 && nx < width && ny >= 0 && ny < depth && Square(nx, ny)->m_Outside == 0)
                    {
                        square->m_Outside = 0;
                        changed = true;
                        break;
                    }
                }
            }
    }

    // A one-square rim round the playfield stays clear as well.
    for (int x = 0; x < width; x++)
        for (int y = 0; y < depth; y++)
            for (int n = 0; n < 4; n++)
            {
                int nx = x + dx[n], ny = y + dy[n];
                if (nx < 0 || nx >= width || ny < 0 || ny >= depth)
                    continue;
                const cRSquare* next = Square(nx, ny);
                if (!next->IsEmpty() && !next->IsWall())
                {
                    Square(x, y)->m_Outside = -1;
                    break;
                }
            }
}
