/*
 * Checks the halo overlay at three levels: the vertices, fade and colours of a single halo, the
 * handles and order of the manager's records, and the strip built from many halos for one camera.
 * Record and drawing tests use a manager of their own, so their handles start at 1. The drawing
 * tests run on a storage device held by their fixture, read the vertices back from its buffer
 * bytes, and are repeated for each worker count. The last test takes the process's shared manager
 * and looks for it in the render manager's list.
 */
#include "Runtime/Camera/Overlays/HaloManager.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/Strips/StripGeometry.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(HaloGeometry, TheNearFadeScalesTheColourBytes)
{
    // View space looks along -z, so the depths are negative. With size 5 the fade starts at -10
    // and ends at -5; -12 shows that the factor stays at 256 further out, and -7.5 is the halfway
    // point.
    const struct
    {
        float depth;
        int factor;
    } cases[] = {{-12.0f, 256}, {-10.0f, 256}, {-7.5f, 129}, {-5.0f, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.factor, GetHaloFadeFactor(c.depth, 5.0f)) << c.depth;
        StripVertex v[kHaloVertexCount];
        WriteHaloGeometry(v, Vector3f(0, 0, c.depth), 5.0f, ColorRGBA32(200, 100, 255, 255));
        // The integer division rounds down: at factor 129 a red of 200 becomes 100, and at factor
        // 1 even 255 becomes 0. Alpha is scaled like the colours.
        const ColorRGBA32 expected(uint8_t(200 * c.factor / 256), uint8_t(100 * c.factor / 256), uint8_t(255 * c.factor / 256),
                                   uint8_t(255 * c.factor / 256));
        for (const StripVertex& vertex : v)
            EXPECT_EQ(expected, vertex.color) << c.depth;
    }
}

TEST(HaloGeometry, TwentyOneVerticesFanAroundARaisedCentre)
{
    GraphicsCapsRestorer restore;
    StripVertex v[kHaloVertexCount];
    // Depth 30 is more than twice the size of 3, so the colour must come through unfaded.
    WriteHaloGeometry(v, Vector3f(1, 2, -30), 3.0f, ColorRGBA32(1, 2, 3, 4));
    // The centre is lifted towards the camera by 0.333 of the size, here from -30 to -29.001,
    // while the ring stays at the halo's own depth.
    const Vector3f centre(1, 2, -30 + 0.333f * 3);
    // The ring starts left of the centre and runs counter-clockwise with y up. Its corners lie a
    // full size away on both axes, so the outline is a square of side 6; the round look has to
    // come from the texture.
    const Vector3f ring[8] = {Vector3f(-2, 2, -30), Vector3f(-2, -1, -30), Vector3f(1, -1, -30), Vector3f(4, -1, -30),
                              Vector3f(4, 2, -30),  Vector3f(4, 5, -30),   Vector3f(1, 5, -30),  Vector3f(-2, 5, -30)};
    const Vector2f ringUV[8] = {Vector2f(0, 0.5f), Vector2f(0, 0), Vector2f(0.5f, 0), Vector2f(1, 0),
                                Vector2f(1, 0.5f), Vector2f(1, 1), Vector2f(0.5f, 1), Vector2f(0, 1)};
    // centre, centre, P0, centre, P1, ..., P7, centre, P0, centre, centre
    const int order[kHaloVertexCount] = {-1, -1, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 0, -1, -1};
    // Each ring point sits between two centres, so P0, centre, P1 fills a triangle while centre,
    // P1, centre has no area: eight filled triangles in all. The doubled centres at both ends also
    // collapse the triangles that join one halo to the next, which lets many halos share a strip.
    for (int i = 0; i < kHaloVertexCount; ++i)
    {
        const Vector3f expected = order[i] < 0 ? centre : ring[order[i]];
        const Vector2f uv = order[i] < 0 ? Vector2f(0.5f, 0.5f) : ringUV[order[i]];
        EXPECT_FLOAT_EQ(expected.x, v[i].position.x) << i;
        EXPECT_FLOAT_EQ(expected.y, v[i].position.y) << i;
        EXPECT_FLOAT_EQ(expected.z, v[i].position.z) << i;
        EXPECT_EQ(uv, v[i].uv) << i;
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), v[i].color) << i;
    }
    // With the swizzle on, red and blue change places while green and alpha stay: 1, 2, 3, 4 is
    // stored as 3, 2, 1, 4.
    GetGraphicsCaps().needsToSwizzleVertexColors = true;
    WriteHaloGeometry(v, Vector3f(1, 2, -30), 3.0f, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(ColorRGBA32(3, 2, 1, 4), v[0].color);
}

TEST(HaloGeometry, LinearColourSpaceLinearisesRedGreenAndBlue)
{
    // The active colour space is shared by the whole process, so the old value goes back as soon
    // as the vertices are written.
    const int saved = GetCachedActiveColorSpace();
    SetCachedActiveColorSpace(1);
    StripVertex v[kHaloVertexCount];
    WriteHaloGeometry(v, Vector3f(0, 0, -30), 1.0f, ColorRGBA32(255, 128, 0, 128));
    SetCachedActiveColorSpace(saved);
    // 128/255 in gamma is about 0.2158 linear: 55 as a byte
    EXPECT_EQ(255, v[0].color.r);
    // Only the middle value needs a tolerance for rounding, since 0 and 255 map to themselves.
    // Alpha is not a colour and keeps its 128.
    EXPECT_NEAR(55, v[0].color.g, 1);
    EXPECT_EQ(0, v[0].color.b);
    EXPECT_EQ(128, v[0].color.a);
}

TEST(HaloManagerRecords, HandlesFollowTheLastRecord)
{
    HaloManager manager;
    EXPECT_EQ(1, manager.AddHalo());
    EXPECT_EQ(2, manager.AddHalo());
    EXPECT_EQ(3, manager.AddHalo());
    manager.DeleteHalo(3);
    EXPECT_EQ(3, manager.AddHalo());            // the last one's number comes back
    manager.DeleteHalo(1);
    EXPECT_EQ(4, manager.AddHalo());            // an earlier one's does not
    manager.UpdateHalo(99, Vector3f(1, 1, 1), ColorRGBA32(1, 1, 1, 1), 7, 2);
    manager.UpdateHalo(2, Vector3f(1, 2, 3), ColorRGBA32(9, 9, 9, 9), 7, 4);
    // Handles 2, 3 and 4 are left. The update of 99 found no record and must not have added one;
    // index 2 is handle 4, which was never updated and so still shows the defaults.
    ASSERT_EQ(3u, manager.GetRecords().size());
    EXPECT_EQ(2, manager.GetRecords()[0].handle);
    EXPECT_EQ(Vector3f(1, 2, 3), manager.GetRecords()[0].position);
    EXPECT_EQ(7.0f, manager.GetRecords()[0].size);
    EXPECT_EQ(1.0f, manager.GetRecords()[2].size);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), manager.GetRecords()[2].color);
}

// Halos deleted among eight in several orders: the records left, in handle order, each still
// found by its handle, and the handle the next halo gets (one more than the last record's).
TEST(HaloManagerRecords, DeletingAmongManyKeepsTheOthersInOrderAndFindable)
{
    struct Case
    {
        const char* name;
        std::vector<int> deletes;       // a 0 adds a halo instead
        std::vector<int> left;
        int next;
    };
    // In the out-of-order tail, deleting 7 leaves 6, already deleted, at the end. It has to go
    // too, or the next handle would be 7 instead of 6. In the re-add case 8 is given out twice,
    // because 7 is the last record both times.
    const Case cases[] = {
        {"first", {1}, {2, 3, 4, 5, 6, 7, 8}, 9},
        {"middle", {4}, {1, 2, 3, 5, 6, 7, 8}, 9},
        {"last", {8}, {1, 2, 3, 4, 5, 6, 7}, 8},
        {"twice", {4, 4}, {1, 2, 3, 5, 6, 7, 8}, 9},
        {"the tail, out of order", {6, 8, 7}, {1, 2, 3, 4, 5}, 6},
        {"most of them, from the front", {1, 2, 3, 4, 5}, {6, 7, 8}, 9},
        {"every other, from the back", {7, 5, 3, 1, 2}, {4, 6, 8}, 9},
        {"the last again after a re-add", {8, 0, 3, 8, 0}, {1, 2, 4, 5, 6, 7, 8}, 9},
        {"all, then one added", {2, 4, 6, 8, 1, 3, 5, 7, 0}, {1}, 2},
    };
    for (const Case& c : cases)
    {
        HaloManager manager;
        for (int i = 0; i < 8; ++i)
            manager.AddHalo();
        for (int handle : c.deletes)
        {
            if (handle == 0)
                manager.AddHalo();
            else
                manager.DeleteHalo(handle);
            // The records are not read until all the deletes are done, so these lookups also run
            // while deleted records may still be waiting in place.
            manager.UpdateHalo(3, Vector3f(0, 0, 0), ColorRGBA32(0, 0, 0, 255), 99.0f, 1);   // 99 only while 3 is live
            manager.UpdateHalo(3, Vector3f(0, 0, 0), ColorRGBA32(0, 0, 0, 255), 1.0f, 1);
        }
        // Size and position are set from the handle, so an update that reached the wrong record
        // shows up below. The loop also passes deleted handles and 9, which no record has at this
        // point; both must change nothing.
        for (int handle = 1; handle <= 9; ++handle)
            manager.UpdateHalo(handle, Vector3f(float(handle), 0, 0), ColorRGBA32(0, 0, 0, 255), float(handle), 1);
        std::vector<int> left;
        for (const HaloManager::Record& record : manager.GetRecords())
        {
            left.push_back(record.handle);
            EXPECT_EQ(float(record.handle), record.size) << c.name << " " << record.handle;
            EXPECT_EQ(Vector3f(float(record.handle), 0, 0), record.position) << c.name;
        }
        EXPECT_EQ(c.left, left) << c.name;
        EXPECT_EQ(c.next, manager.AddHalo()) << c.name;
    }
}

// The parameter is the number of worker threads, so each test checks that the result does not
// depend on how the jobs are spread.
class HaloDrawTest : public testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        // The job system goes first, so that no worker is left using the device. The device
        // pointer is then cleared because m_Device dies with the fixture.
        DestroyJobSystem();
        SetGfxDevice(nullptr);
    }
    // Copies the chunk's vertices out of the stored buffer. An unknown chunk gives an empty
    // vector, and a buffer too short for the count leaves the vertices uncopied rather than
    // reading past its end.
    std::vector<StripVertex> ChunkVertices(const DynamicVBOChunkHandle& chunk, int count)
    {
        std::vector<StripVertex> vertices(static_cast<size_t>(count));
        const DynamicVBOChunk* record = m_Device.GetDynamicVBO().FindChunk(chunk);
        if (record == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = m_Device.Bytes(record->vertexBuffer);
        const size_t size = vertices.size() * sizeof(StripVertex);
        if (record->vertexByteOffset + size <= bytes.size())
            std::memcpy(vertices.data(), bytes.data() + record->vertexByteOffset, size);
        return vertices;
    }
    GraphicsCapsRestorer m_Caps;
    StorageGfxDevice m_Device;
};

TEST_P(HaloDrawTest, OnlyHalosInFrontBeyondTheirSizeAndInTheMaskAreBuilt)
{
    HaloManager manager;
    const struct
    {
        Vector3f position;
        uint32_t layerBit;
        bool built;
    } halos[] = {
        {Vector3f(0, 0, 12), 1, true},
        {Vector3f(1, 0, 5), 1, true},           // exactly its size away: faded to 1/256
        {Vector3f(2, 0, -8), 1, false},         // behind the camera
        {Vector3f(3, 0, 20), 4, false},         // a layer outside the mask
        {Vector3f(4, 0, 6), 2, true},
    };
    for (const auto& h : halos)
        manager.UpdateHalo(manager.AddHalo(), h.position, ColorRGBA32(255, 255, 255, 255), 5, h.layerBit);
    // a camera at the origin looking along +z: view space is z negated
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1, 1, -1));
    DynamicVBOChunkHandle chunk;
    // The mask 1 | 2 drops the halo on layer bit 4. The three that are built follow each other
    // without gaps, so the second starts at vertex 21 and the third at 42.
    ASSERT_EQ(3 * kHaloVertexCount, manager.BuildGeometry(worldToCamera, 1 | 2, chunk));
    const std::vector<StripVertex> v = ChunkVertices(chunk, 3 * kHaloVertexCount);
    EXPECT_FLOAT_EQ(-12 + 0.333f * 5, v[0].position.z);
    EXPECT_FLOAT_EQ(1.0f, v[kHaloVertexCount].position.x);
    // The halo at exactly its size still takes its 21 vertices, although its bytes have all faded
    // to 0.
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), v[kHaloVertexCount].color);
    EXPECT_FLOAT_EQ(4.0f, v[2 * kHaloVertexCount].position.x);
    EXPECT_EQ(ColorRGBA32(51, 51, 51, 51), v[2 * kHaloVertexCount].color);     // depth 6: factor 52 of 256
    // Building also writes the view position back into the manager's own record.
    EXPECT_EQ(-12.0f, manager.GetRecords()[0].viewPosition.z);
}

TEST_P(HaloDrawTest, SixtyFiveHalosMakeTwoJobsAndOneStrip)
{
    HaloManager manager;
    for (int i = 0; i < 65; ++i)
        manager.UpdateHalo(manager.AddHalo(), Vector3f(float(i), 0, -50), ColorRGBA32(255, 255, 255, 255), 1, 1);
    DynamicVBOChunkHandle chunk;
    // 65 halos of 21 vertices make 1365. The first job takes 64 halos and the second only the last
    // one, whose vertices must begin at 64 * 21 = 1344 in the same chunk.
    ASSERT_EQ(1365, manager.BuildGeometry(Matrix4x4f::identity, ~0u, chunk));
    const DynamicVBOChunk* record = m_Device.GetDynamicVBO().FindChunk(chunk);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1365, record->vertexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, record->renderMode);
    const std::vector<StripVertex> v = ChunkVertices(chunk, 1365);
    EXPECT_FLOAT_EQ(64.0f, v[64 * kHaloVertexCount].position.x);
}

TEST_P(HaloDrawTest, NothingIsDrawnWithoutTheHaloShader)
{
    HaloManager manager;
    manager.UpdateHalo(manager.AddHalo(), Vector3f(0, 0, -50), ColorRGBA32(255, 255, 255, 255), 1, 1);
    // The halo would pass the depth and layer tests, so only the missing material can keep the
    // draw list empty.
    manager.DrawHalos(Matrix4x4f::identity, ~0u, GetDefaultPassContext());
    EXPECT_TRUE(m_Device.draws.empty());
}

INSTANTIATE_TEST_SUITE_P(Workers, HaloDrawTest, testing::Values(0u, 4u));
}

namespace
{
// Asking for the manager twice must not register it twice: the list has to hold it exactly once.
// Each entry pairs a render queue with the object drawn there.
TEST(HaloManagerRenderable, TheProcesssManagerDrawsInEveryCameraAtQueue3000)
{
    HaloManager& manager = GetHaloManager();
    EXPECT_EQ(&manager, &GetHaloManager());
    int entries = 0;
    for (const auto& entry : GetRenderManager().GetRenderables())
    {
        if (entry.second != &manager)
            continue;
        ++entries;
        EXPECT_EQ(3000, entry.first);
    }
    EXPECT_EQ(1, entries);
}
}
