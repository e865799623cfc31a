/*
 * Stretches a unit quad to a series of sizes and checks that each corner lands on -0.5 or size +
 * 0.5 in x and z while y stays put. The fixture builds one quad per test. One test reads the
 * corners from the object's own vertex array, the other uploads the quad first and reads them from
 * the vertex buffer.
 */
#include "geometry/ObjectProc.h"

#include "tests/gdx/GdxFixture.h"
#include "tests/gdx/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    class StretchTest : public GdxFixture
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            GdxFixture::SetUp();
            StartDevice();
            // A unit quad from -0.5 to 0.5, as the area mesh is built.
            BuildGrid(m_Quad, 1, 1, &m_Texture);
            for (int i = 0; i < m_Quad.m_VertexCount; i++)
            {
                m_Quad.m_Vertices[i].x -= 0.5f;
                // A height other than 0 shows up any write to y.
                m_Quad.m_Vertices[i].y = 0.4f;
                m_Quad.m_Vertices[i].z -= 0.5f;
            }
        }
        void TearDown() override
        {
            GdxFixture::TearDown();
            m_Memory.reset();
        }

        // Members are built in declaration order, so this exists before the quad and the texture.
        std::unique_ptr<TrackedMemory> m_Memory = std::make_unique<TrackedMemory>();
        cRObject m_Quad;
        cRTexture m_Texture = MakeTexture("Area.tga");
        LogCapture m_Log;
    };

    // Every corner reaches -0.5 or size + 0.5 on x and z, y untouched.
    void ExpectStretched(const cRVector* corners, int count, int stride, const cRVector& size)
    {
        for (int i = 0; i < count; i++)
        {
            // The stride is in bytes, so one loop walks both plain vectors and full vertices.
            const cRVector& c = *reinterpret_cast<const cRVector*>(reinterpret_cast<const char*>(corners) + i * stride);
            EXPECT_TRUE(c.x == -0.5f || c.x == size.x + 0.5f) << i << " x " << c.x;
            EXPECT_TRUE(c.z == -0.5f || c.z == size.z + 0.5f) << i << " z " << c.z;
            EXPECT_EQ(c.y, 0.4f) << i;
        }
    }
}

TEST_F(StretchTest, AQuadIsStretchedAgainAndAgainFromItsOwnCorner)
{
    // Sizes shrink as well as grow: after {0, 0, 0} the far corner is at 0.5, and {3, 0, 2} must
    // still bring it to 3.5 and 2.5.
    const cRVector sizes[] = {{4, 0, 2}, {0, 0, 0}, {3, 0, 2}, {1, 0, 5}, {25, 0, 25}};
    for (const cRVector& size : sizes)
    {
        SCOPED_TRACE(size.x);
        ObjectProcStretchToSize(&m_Quad, size);
        ExpectStretched(m_Quad.m_Vertices, 4, sizeof(cRVector), size);
    }
}

TEST_F(StretchTest, AnUploadedQuadIsStretchedInItsVertexBuffer)
{
    m_Quad.GroupFacesByTexture();
    GDX.UploadObject(&m_Quad);
    ASSERT_TRUE(m_Quad.IsUploaded());
    ASSERT_EQ(m_Quad.m_BufferVertexCount, 4);
    const cRVector sizes[] = {{3, 0, 1}, {0, 0, 6}};
    for (const cRVector& size : sizes)
    {
        SCOPED_TRACE(size.x);
        ObjectProcStretchToSize(&m_Quad, size);
        const cGDXVertex* vertices = reinterpret_cast<const cGDXVertex*>(m_Quad.m_VertexBuffer->m_Buffer->m_Data);
        ExpectStretched(reinterpret_cast<const cRVector*>(vertices), 4, sizeof(cGDXVertex), size);
    }
}
