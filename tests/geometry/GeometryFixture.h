#pragma once
// The headless bench for the mesh builders: the renderer on the recording fake device (so
// strip meshes get real pooled buffers with their CPU copies), a fresh texture table, every
// tracked block swept at the end, the log captured, and rand scripted so a test can hand
// the builders known values and count how many they drew.

#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "shell/RMaths.h"
#include "shell/RRandom.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/gdx/ObjectTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define GEOMETRY_TEST_OBJECTS 8

// The first world's two wall pictures, which the wall and tile builders are tried on.
const char* const WALL_A = "Objects/World00/WallA.tga";
const char* const WALL_B = "Objects/World00/WallB.tga";

// What rand hands out while scripted: the values in turn, then the last one again (or
// 16,384, the middle, when none were given). Every draw is counted.
struct cScriptedRand
{
    std::vector<int> m_Values;
    size_t m_Next = 0;
    int m_Draws = 0;
};
inline cScriptedRand gScriptedRand;

inline int ScriptedRandSource()
{
    gScriptedRand.m_Draws++;
    if (gScriptedRand.m_Values.empty())
        return 16384;
    if (gScriptedRand.m_Next < gScriptedRand.m_Values.size())
        return gScriptedRand.m_Values[gScriptedRand.m_Next++];
    return gScriptedRand.m_Values.back();
}

class GeometryFixture : public GdxFixture
{
protected:
    static void SetUpTestSuite() { RShellInitMaths(); }
    void SetUp() override
    {
        GdxFixture::SetUp();
        m_Memory = std::make_unique<TrackedMemory>();
        StartDevice();
        TextureList.Init(GDX_TEXTURE_MAX);
        for (cRObject& o : m_Objects)
            o.Clear();
        gScriptedRand = {};
        RShellSetRandSource(ScriptedRandSource);
    }
    void TearDown() override
    {
        RShellSetRandSource(nullptr);
        GdxFixture::TearDown();
        m_Memory.reset();
    }

    // Object k of the bench, cleared as ObjectList hands objects out.
    cRObject* Object(int k = 0) { return &m_Objects[k]; }

    void ScriptRand(std::vector<int> values)
    {
        gScriptedRand.m_Values = std::move(values);
        gScriptedRand.m_Next = 0;
        gScriptedRand.m_Draws = 0;
    }
    static int RandDraws() { return gScriptedRand.m_Draws; }

    // The CPU copies the graphics layer keeps of a strip mesh's buffers.
    static const cGDXVertex* BufferVertices(const cRObject* o)
    {
        return reinterpret_cast<const cGDXVertex*>(o->m_VertexBuffer->m_Buffer->m_Data);
    }
    static const uint16_t* BufferIndices(const cDXIndexBuffer* b)
    {
        return reinterpret_cast<const uint16_t*>(b->m_Buffer->m_Data);
    }
    static const cGDXVertex* Vertices(const cRObject& o) { return BufferVertices(&o); }
    static const uint16_t* Indices(const cRObject& o) { return BufferIndices(o.m_StripBuffer); }
    static cRVector BufferPosition(const cRObject* o, int i)
    {
        const cGDXVertex& v = BufferVertices(o)[i];
        return {v.x, v.y, v.z};
    }

    // The texture entry a builder registered for a file name (registered now when not).
    static cRTexture* Entry(const char* fileName) { return TextureList.Add(fileName, nullptr, 0); }

    // Whether the log holds a text, and how often.
    int LogCount(const std::string& text)
    {
        std::string log = m_Log.Text();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            n++;
        return n;
    }

    std::unique_ptr<TrackedMemory> m_Memory;
    cRObject m_Objects[GEOMETRY_TEST_OBJECTS];
    LogCapture m_Log;
};

inline void ExpectUV(const FaceQuad& f, int corner, float u, float v, float tolerance = 1e-5f)
{
    EXPECT_NEAR(f.m_UV[corner][0], u, tolerance) << "corner " << corner;
    EXPECT_NEAR(f.m_UV[corner][1], v, tolerance) << "corner " << corner;
}

inline void ExpectCorners(const FaceQuad& f, int a, int b, int c, int d)
{
    EXPECT_EQ(f.m_Index[0], a);
    EXPECT_EQ(f.m_Index[1], b);
    EXPECT_EQ(f.m_Index[2], c);
    EXPECT_EQ(f.m_Index[3], d);
}
