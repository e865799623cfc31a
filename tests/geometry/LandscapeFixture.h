#pragma once
// A game on the recording fake device with a small level of floors in the middle of the
// world, its draw-order anchors and terrain anchor linked, and the object and texture
// lists started; everything tracked is swept when the test ends.

#include "game/RGame.h"
#include "gdx/RObject.h"
#include "shell/RMaths.h"
#include "shell/RRandom.h"

#include "tests/gdx/GdxFixture.h"
#include "tests/gdx/ObjectTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LandscapeFixture : public GdxFixture
{
protected:
    static void SetUpTestSuite() { RShellInitMaths(); }

    void SetUp() override
    {
        GdxFixture::SetUp();
        StartDevice();
        RShellResetRand();
        ObjectList.Init(200);
        TextureList.Init(GDX_TEXTURE_MAX);
        ASSERT_TRUE(CreateGame());
        m_Game = gGame;
        m_Level = &m_Game->m_Level;
        m_List = &m_Game->m_BodList;
        for (cRBod& anchor : m_Level->m_Anchors)
            m_List->Add(&anchor);
        m_List->Add(&m_Level->m_TerrainAnchor);
        MakeFloors(6, 6);
    }

    void TearDown() override
    {
        DeleteGame();
        GdxFixture::TearDown();
        m_Memory.reset();
    }

    // A width × depth level of floors centred on the origin, one unit a square.
    void MakeFloors(int width, int depth)
    {
        m_Level->m_Width = width;
        m_Level->m_Depth = depth;
        for (int a = 0; a < RLEVEL_SIZE_MAX; a++)
            for (int b = 0; b < RLEVEL_SIZE_MAX; b++)
            {
                cRSquare* square = m_Level->Square(a, b);
                square->m_Tile = a < width && b < depth ? RTILE_FLOOR : RTILE_EMPTY;
                square->m_Node.m_Matrix.SetIdentity();
                square->m_Node.m_Matrix.m[12] = (float)a - (float)(width - 1) * 0.5f;
                square->m_Node.m_Matrix.m[14] = (float)b - (float)(depth - 1) * 0.5f;
            }
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

    std::unique_ptr<TrackedMemory> m_Memory = std::make_unique<TrackedMemory>();
    cRGame* m_Game = nullptr;
    cRLevel* m_Level = nullptr;
    cRBodList* m_List = nullptr;
    LogCapture m_Log;
};
