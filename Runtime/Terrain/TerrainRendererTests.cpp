// The terrain renderer's quad tree on a recording device: level selection against the pixel-error
// rule worked out by hand, splits forced across a terrain border until touching patches differ by
// at most one level (checked on every drawn patch, with its edge mask), unjoined terrains of other
// level counts, patch vertices and border normals from a neighbour's heights, and the buffers a
// patch keeps, recycles and makes again.

#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Keeps the bytes of every buffer update.
class BufferDevice : public RecordingGfxDevice
{
public:
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override
    {
        RecordingGfxDevice::UpdateBuffer(buffer, mode, usage, size, data, flags);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        contents[buffer].assign(bytes, bytes + size);
        ++updates;
    }
    VertexBuffer* CreateVertexBuffer() override
    {
        ++vertexBuffersMade;
        return RecordingGfxDevice::CreateVertexBuffer();
    }
    std::map<GfxBuffer*, std::vector<uint8_t>> contents;
    int updates = 0;
    size_t vertexBuffersMade = 0;
};

constexpr float kFar = 1e6f;

class TerrainRendererTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(TerrainData::GetClassIDStatic()) == nullptr)
        {
            TerrainData::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        m_List.ClearAll();
        m_Renderers.clear();
        for (TerrainData* data : m_Data)
            DestroySingleObject(data);
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }
    // A terrain of the resolution, 1 m between samples and 100 m full height, its samples from
    // the function.
    template<class Function>
    TerrainData& NewData(int resolution, Function sample)
    {
        TerrainData* data = Produce<TerrainData>();
        m_Data.push_back(data);
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetResolution(resolution);
        const int w = heightmap.GetWidth();
        heightmap.SetSize(Vector3f(float(w - 1), 100.0f, float(w - 1)));
        std::vector<float> values(size_t(w) * size_t(w));
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
                values[size_t(y) * size_t(w) + size_t(x)] = float(sample(x, y)) / 32766.0f;
        heightmap.SetHeights(0, 0, w, w, values.data(), values.size(), false);
        return *data;
    }
    TerrainData& FlatData(int resolution) { return NewData(resolution, [](int, int) { return 1000; }); }
    // Heights that no coarse level draws exactly: every patch of every level above 0 has an error.
    TerrainData& BumpyData(int resolution) { return NewData(resolution, [](int x, int y) { return ((x * 7 + y * 13) % 5) * 1000; }); }
    TerrainRenderer& NewRenderer(TerrainData& data, const Vector3f& position = Vector3f(0, 0, 0))
    {
        m_Renderers.emplace_back(new TerrainRenderer(&data, position));
        return *m_Renderers.back();
    }
    // Step 1 for a camera of 60° and near plane 0.3 on a screen 600 pixels high.
    static void Select(TerrainRenderer& renderer, const Vector3f& camera, float pixelError, int maximumLevel = 0,
                       float baseMapDistance = 1000.0f)
    {
        renderer.RenderStep1(camera, 60.0f, 0.3f, 600.0f, maximumLevel, pixelError, baseMapDistance);
    }
    static std::vector<QuadTreeNode*> Drawn(TerrainRenderer& renderer)
    {
        std::vector<QuadTreeNode*> drawn;
        for (int level = 0; level <= renderer.GetLevels(); ++level)
        {
            const int side = 1 << (renderer.GetLevels() - level);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (renderer.GetNode(x, y, level)->state == QuadTreeNode::kDrawn)
                        drawn.push_back(renderer.GetNode(x, y, level));
        }
        return drawn;
    }
    // The level of the drawn patch that covers the level-0 patch (x, y) of the renderer; -1 when none.
    static int CoveringLevel(TerrainRenderer& renderer, int x, int y)
    {
        for (int level = 0; level <= renderer.GetLevels(); ++level)
        {
            const QuadTreeNode* node = renderer.GetNode(x >> level, y >> level, level);
            if (node != nullptr && node->state == QuadTreeNode::kDrawn)
                return level;
        }
        return -1;
    }
    // Every drawn patch of the renderers: each level-0 cell along each of its edges is covered,
    // across the edge, by a drawn patch at most one level coarser (neighbouring renderers
    // included), and the edge mask is clear exactly towards the patches one level coarser.
    struct Joined
    {
        TerrainRenderer* renderer;
        int offsetX, offsetY;       // in level-0 patches
    };
    static void ExpectSeamless(const std::vector<Joined>& world)
    {
        const auto coveringAt = [&](int gx, int gy) {
            for (const Joined& j : world)
            {
                const int side = 1 << j.renderer->GetLevels();
                if (gx >= j.offsetX && gy >= j.offsetY && gx < j.offsetX + side && gy < j.offsetY + side)
                    return CoveringLevel(*j.renderer, gx - j.offsetX, gy - j.offsetY);
            }
            return -2;
        };
        for (const Joined& j : world)
            for (QuadTreeNode* node : Drawn(*j.renderer))
            {
                const int span = 1 << node->level;
                const int gx = j.offsetX + node->x * span, gy = j.offsetY + node->y * span;
                // sides 0..3: -x, +x, +z, -z; the level-0 cells just across each
                for (int side = 0; side < 4; ++side)
                {
                    int coarser = 0;
                    for (int k = 0; k < span; ++k)
                    {
                        const int cx = side == 0 ? gx - 1 : side == 1 ? gx + span : gx + k;
                        const int cy = side == 2 ? gy + span : side == 3 ? gy - 1 : gy + k;
                        const int level = coveringAt(cx, cy);
                        if (level == -2)
                            continue;
                        ASSERT_GE(level, 0);
                        EXPECT_LE(std::abs(level - node->level), 1) << "patch " << gx << ", " << gy << " level " << node->level << " side " << side;
                        if (level == node->level + 1)
                            coarser = 1;
                    }
                    EXPECT_EQ(coarser == 0, (node->edgeMask & (1 << side)) != 0)
                        << "patch " << gx << ", " << gy << " level " << node->level << " side " << side << " mask " << node->edgeMask;
                }
            }
    }
    void Step3(TerrainRenderer& renderer, int splatPasses = 1)
    {
        std::vector<PPtr<Tolva::Material>> splats;
        for (int i = 0; i < splatPasses; ++i)
            splats.push_back(PPtr<Tolva::Material>(100 + i));
        renderer.RenderStep3(m_List, 3, true, 0, nullptr, splats.data(), splatPasses, PPtr<Tolva::Material>(200));
    }
    // Draws every queued patch renderer as the camera would, then ends the frame.
    void DrawAndEndFrame()
    {
        ChannelAssigns channels;
        for (size_t i = 0; i < m_List.GetCount(); ++i)
            m_List.GetRenderer(i)->Render(0, channels);
        m_List.ClearAll();
    }
    size_t CountCalls(const char* prefix) const
    {
        size_t count = 0;
        for (const std::string& call : m_Device.calls)
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    BufferDevice m_Device;
    IntermediateRenderers m_List;
    std::vector<TerrainData*> m_Data;
    std::vector<std::unique_ptr<TerrainRenderer>> m_Renderers;
};

// factor = screen height / (2 × pixel error × tan(30°)) = 600 / (2 × 5 × 0.57735) = 103.92: a
// patch of error e is drawn whole when the camera is farther than 103.92 e from its box.
TEST_F(TerrainRendererTest, APatchIsDrawnWholeBeyondItsErrorTimesTheFactor)
{
    TerrainData& data = NewData(65, [](int x, int y) { return x == 3 && y == 3 ? 32766 : 0; });
    TerrainRenderer& renderer = NewRenderer(data);
    ASSERT_EQ(2, renderer.GetLevels());
    ASSERT_EQ(21u, renderer.GetNodeCount());
    const float rootError = data.GetHeightmap().GetPrecomputedError(0, 0, 2);
    ASSERT_GT(rootError, 0.0f);
    // The root's box spans x, z 0..64 and y 0..100; a camera on its +x side at distance d.
    const float limit = rootError * 103.92305f;
    Select(renderer, Vector3f(64.0f + limit * 1.01f, 50.0f, 32.0f), 5.0f);
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNode(0, 0, 2)->state);
    EXPECT_EQ(1u, Drawn(renderer).size());
    Select(renderer, Vector3f(64.0f + limit * 0.99f, 50.0f, 32.0f), 5.0f);
    EXPECT_EQ(QuadTreeNode::kSplit, renderer.GetNode(0, 0, 2)->state);
    // the spike's level-1 patch (0, 0) has the error; its siblings are flat and drawn whole
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNode(1, 0, 1)->state);
    EXPECT_EQ(QuadTreeNode::kNotDrawn, renderer.GetNode(2, 0, 0)->state);
}

TEST_F(TerrainRendererTest, MaximumLevelsAreClampedToTheTree)
{
    TerrainData& data = BumpyData(65);
    TerrainRenderer& renderer = NewRenderer(data);
    struct Case { int maximumLevel; size_t drawn; int level; };
    const Case cases[] = {{-3, 16, 0}, {0, 16, 0}, {1, 4, 1}, {2, 1, 2}, {9, 1, 2}};
    for (const Case& c : cases)
    {
        // pixel error 0: every patch splits as far as it may
        Select(renderer, Vector3f(32.0f, 50.0f, 32.0f), 0.0f, c.maximumLevel);
        const std::vector<QuadTreeNode*> drawn = Drawn(renderer);
        EXPECT_EQ(c.drawn, drawn.size()) << c.maximumLevel;
        for (const QuadTreeNode* node : drawn)
            EXPECT_EQ(c.level, node->level) << c.maximumLevel;
    }
    // a flat terrain far away has no error: only the root, and far from every base-map distance
    TerrainData& flat = FlatData(65);
    TerrainRenderer& far = NewRenderer(flat);
    Select(far, Vector3f(kFar, 0, 0), 5.0f);
    ASSERT_EQ(1u, Drawn(far).size());
    EXPECT_EQ(0, Drawn(far)[0]->flags & QuadTreeNode::kNear);
    Select(far, Vector3f(kFar, 0, 0), 5.0f, 0, std::numeric_limits<float>::max());
    EXPECT_NE(0, Drawn(far)[0]->flags & QuadTreeNode::kNear) << "the largest base-map distance makes every patch near";
}

// A camera inside a patch's box (distance 0) splits it even without error, down to the maximum
// level; patches away from it stay whole.
TEST_F(TerrainRendererTest, ACameraInsideAPatchSplitsIt)
{
    TerrainData& data = FlatData(65);
    TerrainRenderer& renderer = NewRenderer(data);
    Select(renderer, Vector3f(5.0f, data.GetHeightmap().GetHeight(0, 0), 5.0f), 5.0f);
    EXPECT_EQ(QuadTreeNode::kSplit, renderer.GetNode(0, 0, 2)->state);
    EXPECT_EQ(QuadTreeNode::kSplit, renderer.GetNode(0, 0, 1)->state);
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNode(0, 0, 0)->state);
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNode(1, 1, 1)->state);
    EXPECT_EQ(7u, Drawn(renderer).size());
}

// A bumpy terrain A with a flat one B on its +x side, the camera at A's +x edge: A draws level 0
// there, B alone would draw its root (no error). Step 2 splits B's root, so that its patches
// along the border are one level coarser; C above B (+z) keeps its root, one level coarser than
// B's new patches, and touches A only at a corner.
TEST_F(TerrainRendererTest, SplitsSpreadAcrossTerrainBorders)
{
    TerrainData& bumpy = BumpyData(65);
    TerrainData& flat = FlatData(65);
    TerrainRenderer& a = NewRenderer(bumpy);
    TerrainRenderer& b = NewRenderer(flat, Vector3f(64, 0, 0));
    TerrainRenderer& c = NewRenderer(flat, Vector3f(64, 0, 64));
    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    b.SetNeighbors(&a, &c, nullptr, nullptr);
    c.SetNeighbors(nullptr, nullptr, nullptr, &b);
    const Vector3f camera(63.0f, 5.0f, 62.0f);
    for (TerrainRenderer* r : {&a, &b, &c})
        Select(*r, camera, 1.0f);
    ASSERT_EQ(QuadTreeNode::kDrawn, a.GetNode(3, 3, 0)->state);
    ASSERT_EQ(QuadTreeNode::kDrawn, b.GetNode(0, 0, 2)->state);
    ASSERT_EQ(QuadTreeNode::kDrawn, c.GetNode(0, 0, 2)->state);
    for (TerrainRenderer* r : {&a, &b, &c})
        r->RenderStep2();
    EXPECT_EQ(QuadTreeNode::kSplit, b.GetNode(0, 0, 2)->state);
    EXPECT_EQ(QuadTreeNode::kDrawn, b.GetNode(0, 1, 1)->state);
    EXPECT_EQ(QuadTreeNode::kDrawn, c.GetNode(0, 0, 2)->state);
    for (TerrainRenderer* r : {&a, &b, &c})
        Step3(*r);
    ExpectSeamless({{&a, 0, 0}, {&b, 4, 0}, {&c, 4, 4}});
    EXPECT_EQ(0, a.GetNode(3, 3, 0)->edgeMask & 2) << "towards B's level-1 patch";
    EXPECT_EQ(0, b.GetNode(0, 1, 1)->edgeMask & 4) << "towards C's root";
}

// Pixel error 0 splits every patch to the maximum level; the seams stay closed.
TEST_F(TerrainRendererTest, PixelErrorZeroSplitsEverywhere)
{
    TerrainData& data = BumpyData(129);
    TerrainRenderer& renderer = NewRenderer(data);
    Select(renderer, Vector3f(kFar, 0, kFar), 0.0f, 1);
    EXPECT_EQ(16u, Drawn(renderer).size());
    renderer.RenderStep2();
    Step3(renderer);
    for (const QuadTreeNode* node : Drawn(renderer))
    {
        EXPECT_EQ(1, node->level);
        EXPECT_EQ(15, node->edgeMask);
    }
}

TEST_F(TerrainRendererTest, TerrainsOfOtherLevelCountsAreNotJoined)
{
    TerrainData& bumpy = BumpyData(65);
    TerrainData& small = FlatData(33);
    TerrainRenderer& a = NewRenderer(bumpy);
    TerrainRenderer& b = NewRenderer(small, Vector3f(64, 0, 0));
    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    b.SetNeighbors(&a, nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, a.FindNode(4, 0, 0));
    for (TerrainRenderer* r : {&a, &b})
        Select(*r, Vector3f(63.0f, 5.0f, 2.0f), 1.0f);
    for (TerrainRenderer* r : {&a, &b})
        r->RenderStep2();
    EXPECT_EQ(QuadTreeNode::kDrawn, b.GetNode(0, 0, 1)->state) << "no split spreads into it";
    Step3(a);
    EXPECT_NE(0, a.GetNode(3, 0, 0)->edgeMask & 2) << "its edge stays full";
}

// Vertex (i, j) of patch (1, 0) of level 0 of a 33 × 33 terrain of spacing 1 and full height
// 100: position (16 + i, sample × 100 / 32766, j), texture coordinate ((16 + i) / 32, j / 32).
// Samples 100 x: a slope s = 100 × 100 / 32766 = 0.30519 m a metre along x; the Sobel sum across
// a point is 4 × 2 s, normal (-8 s, 8, 0) normalised. On the terrain's +x border the clamped
// sample halves the sum to 4 s; with a neighbour whose samples go on rising, the border reads the
// neighbour's.
TEST_F(TerrainRendererTest, PatchVerticesAndBorderNormals)
{
    TerrainData& data = NewData(33, [](int x, int) { return 100 * x; });
    TerrainData& next = NewData(33, [](int x, int) { return 3200 + 100 * x; });
    TerrainRenderer& renderer = NewRenderer(data);
    int stride = 0;
    GfxBuffer* buffer = renderer.GenerateNodeVertexBuffer(1, 0, 0, stride);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(32, stride);
    const std::vector<uint8_t>& bytes = m_Device.contents[buffer];
    ASSERT_EQ(9248u, bytes.size());
    EXPECT_EQ(1u, CountCalls("UpdateBuffer(1, 0, 9248, 0"));
    const auto vertex = [&](int i, int j, int field) {
        float value;
        std::memcpy(&value, bytes.data() + size_t(17 * i + j) * 32 + size_t(field) * 4, 4);
        return value;
    };
    const float slope = 100.0f * 100.0f / 32766.0f;
    EXPECT_FLOAT_EQ(21.0f, vertex(5, 7, 0));
    EXPECT_NEAR(21.0f * slope, vertex(5, 7, 1), 1e-4f);
    EXPECT_FLOAT_EQ(7.0f, vertex(5, 7, 2));
    const float inner = std::sqrt(64.0f * slope * slope + 64.0f);
    EXPECT_NEAR(-8.0f * slope / inner, vertex(5, 7, 3), 1e-5f);
    EXPECT_NEAR(8.0f / inner, vertex(5, 7, 4), 1e-5f);
    EXPECT_NEAR(0.0f, vertex(5, 7, 5), 1e-6f);
    EXPECT_FLOAT_EQ(21.0f / 32.0f, vertex(5, 7, 6));
    EXPECT_FLOAT_EQ(7.0f / 32.0f, vertex(5, 7, 7));
    const float border = std::sqrt(16.0f * slope * slope + 64.0f);
    EXPECT_NEAR(-4.0f * slope / border, vertex(16, 3, 3), 1e-5f) << "no neighbour: the clamped sample";
    TerrainRenderer& beside = NewRenderer(next, Vector3f(32, 0, 0));
    renderer.SetNeighbors(nullptr, nullptr, &beside, nullptr);
    buffer = renderer.GenerateNodeVertexBuffer(1, 0, 0, stride);
    const std::vector<uint8_t>& joined = m_Device.contents[buffer];
    float nx;
    std::memcpy(&nx, joined.data() + size_t(17 * 16 + 3) * 32 + 12, 4);
    EXPECT_NEAR(-8.0f * slope / inner, nx, 1e-5f) << "the neighbour's column 1 continues the slope";
}

// Frame by frame: drawn patches get a vertex buffer each and share one index buffer per mask; a
// patch drawn again keeps its buffer unless its error was reloaded; released buffers are made
// again; near patches draw once per splat pass, the others once with the base map.
TEST_F(TerrainRendererTest, PatchesKeepRecycleAndRemakeTheirBuffers)
{
    TerrainData& data = FlatData(65);
    TerrainRenderer& renderer = NewRenderer(data);
    const auto frame = [&](const Vector3f& camera, int passes) {
        Select(renderer, camera, 5.0f, 0, 20.0f);
        renderer.RenderStep2();
        Step3(renderer, passes);
        const size_t queued = m_List.GetCount();
        DrawAndEndFrame();
        return queued;
    };
    // The camera inside the patch boxes of the corner: the root and its level-1 patch (0, 0)
    // split, 4 level-0 and 3 level-1 patches are drawn; the level-0 ones lie within the base-map
    // distance (20) and draw once per pass.
    const Vector3f corner(5.0f, data.GetHeightmap().GetHeight(0, 0), 5.0f);
    EXPECT_EQ(11u, frame(corner, 2));
    EXPECT_EQ(7u, m_Device.vertexBuffersMade);
    const size_t updates = size_t(m_Device.updates);
    EXPECT_EQ(11u, frame(corner, 2));
    EXPECT_EQ(updates, size_t(m_Device.updates)) << "nothing is written again";
    renderer.ReloadPrecomputedError();
    frame(corner, 2);
    EXPECT_EQ(updates + 7, size_t(m_Device.updates)) << "every drawn patch writes its vertices again, once";
    EXPECT_EQ(7u, m_Device.vertexBuffersMade) << "into its own buffer";
    // far away: only the root; it takes one of the seven buffers that went to the free list
    EXPECT_EQ(1u, frame(Vector3f(kFar, 0, kFar), 2));
    EXPECT_EQ(6u, renderer.GetFreeVertexBufferCount());
    EXPECT_EQ(7u, m_Device.vertexBuffersMade);
    renderer.ReleaseDeviceBuffers();
    EXPECT_EQ(0u, renderer.GetFreeVertexBufferCount());
    EXPECT_EQ(nullptr, renderer.GetCachedIndexBuffer(15));
    EXPECT_EQ(7u + 4u, CountCalls("DeleteBuffer()")) << "seven vertex buffers and the index buffers of masks 15, 7, 11 and 3";
    m_Device.calls.clear();
    frame(Vector3f(kFar, 0, kFar), 2);
    EXPECT_EQ(8u, m_Device.vertexBuffersMade);
    EXPECT_NE(nullptr, renderer.GetCachedIndexBuffer(15));
    EXPECT_EQ(1u, CountCalls("DrawBuffers(3072, 9248/32, [0 0 1536 0 0 289 0]")) << "the root: 512 triangles of 289 vertices";
}

TEST_F(TerrainRendererTest, EachDrawnPatchIsOneRendererPerPass)
{
    TerrainData& data = FlatData(33);
    TerrainRenderer& renderer = NewRenderer(data, Vector3f(10, 0, 20));
    renderer.SetLightmapIndex(kStaticLightmap, 4);
    renderer.SetLightmapST(kStaticLightmap, Vector4f(2, 3, 4, 5));
    Select(renderer, Vector3f(kFar, 0, 0), 5.0f, 0, 2.0f * kFar);
    Step3(renderer, 2);
    ASSERT_EQ(2u, m_List.GetCount());
    for (size_t i = 0; i < 2; ++i)
    {
        QuadTreeNodeRenderer& patch = *static_cast<QuadTreeNodeRenderer*>(m_List.GetRenderer(i));
        EXPECT_EQ(renderer.GetNode(0, 0, 1), patch.GetNode());
        EXPECT_EQ(100 + int(i), patch.GetMaterial(0).GetInstanceID());
        EXPECT_EQ(3, patch.GetLayer());
        EXPECT_EQ(4, patch.GetLightmapIndex(kStaticLightmap));
        EXPECT_EQ(Vector4f(2, 3, 4, 5), patch.GetLightmapST(kStaticLightmap));
        AABB world;
        patch.GetWorldAABB(world);
        EXPECT_FLOAT_EQ(26.0f, world.GetCenter().x) << "the patch's local box moved by the terrain position";
        EXPECT_FLOAT_EQ(36.0f, world.GetCenter().z);
    }
    m_List.ClearAll();
    Select(renderer, Vector3f(kFar, 0, 0), 5.0f, 0, 10.0f);
    Step3(renderer, 2);
    ASSERT_EQ(1u, m_List.GetCount());
    EXPECT_EQ(200, m_List.GetRenderer(0)->GetMaterial(0).GetInstanceID());
}

// The drawn triangles of three joined terrains (A bumpy, B and C flat beside and above B, all
// cut from one height function so that their border samples agree), read back from the vertex
// and index buffers the device was given, in world space: every edge inside the terrains' union
// belongs to two triangles, so no crack opens between patches of different levels or terrains;
// the edges of one triangle lie on the union's outline.
TEST_F(TerrainRendererTest, TheDrawnPatchesOfJoinedTerrainsLeaveNoCrack)
{
    const auto height = [](int gx, int gy) { return gx < 64 ? ((gx * 7 + gy * 13) % 5) * 1000 : 3000; };
    TerrainData& a = NewData(65, [&](int x, int y) { return height(x, y); });
    TerrainData& b = NewData(65, [&](int x, int y) { return height(x + 64, y); });
    TerrainData& c = NewData(65, [&](int x, int y) { return height(x + 64, y + 64); });
    TerrainRenderer& ra = NewRenderer(a);
    TerrainRenderer& rb = NewRenderer(b, Vector3f(64, 0, 0));
    TerrainRenderer& rc = NewRenderer(c, Vector3f(64, 0, 64));
    ra.SetNeighbors(nullptr, nullptr, &rb, nullptr);
    rb.SetNeighbors(&ra, &rc, nullptr, nullptr);
    rc.SetNeighbors(nullptr, nullptr, nullptr, &rb);
    const Vector3f camera(63.0f, 5.0f, 62.0f);
    for (TerrainRenderer* r : {&ra, &rb, &rc})
        Select(*r, camera, 1.0f);
    for (TerrainRenderer* r : {&ra, &rb, &rc})
        r->RenderStep2();
    for (TerrainRenderer* r : {&ra, &rb, &rc})
        Step3(*r);
    DrawAndEndFrame();
    ASSERT_GT(Drawn(ra).size(), 8u);
    ASSERT_GT(Drawn(rb).size(), 1u);

    // Edges by their two world end points (exact: shared samples give equal floats).
    struct Point
    {
        float x, y, z;
        bool operator<(const Point& o) const { return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z; }
    };
    std::map<std::pair<Point, Point>, int> edges;
    size_t triangles = 0;
    for (TerrainRenderer* r : {&ra, &rb, &rc})
        for (QuadTreeNode* node : Drawn(*r))
        {
            ASSERT_NE(nullptr, node->vertexBuffer);
            ASSERT_NE(nullptr, node->indexBuffer);
            const std::vector<uint8_t>& vertices = m_Device.contents[node->vertexBuffer];
            const std::vector<uint8_t>& indexBytes = m_Device.contents[node->indexBuffer];
            ASSERT_EQ(9248u, vertices.size());
            const auto point = [&](uint16_t index) {
                float p[3];
                std::memcpy(p, vertices.data() + size_t(index) * 32, sizeof(p));
                return Point{p[0] + r->GetPosition().x, p[1], p[2] + r->GetPosition().z};
            };
            std::vector<uint16_t> indices(indexBytes.size() / 2);
            std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
            ASSERT_EQ(size_t(node->drawRange.indexCount), indices.size());
            for (size_t t = 0; t + 2 < indices.size(); t += 3)
            {
                ++triangles;
                for (int k = 0; k < 3; ++k)
                {
                    Point p = point(indices[t + size_t(k)]), q = point(indices[t + size_t((k + 1) % 3)]);
                    if (q < p)
                        std::swap(p, q);
                    ++edges[std::make_pair(p, q)];
                }
            }
        }
    EXPECT_GT(triangles, 5000u);
    // The union: A [0, 64] × [0, 64], B [64, 128] × [0, 64], C [64, 128] × [64, 128].
    const auto onOutline = [](const Point& p, const Point& q) {
        const auto both = [&](auto test) { return test(p) && test(q); };
        return both([](const Point& v) { return v.x == 0.0f && v.z <= 64.0f; }) || both([](const Point& v) { return v.z == 0.0f; }) ||
               both([](const Point& v) { return v.x == 128.0f; }) || both([](const Point& v) { return v.z == 128.0f && v.x >= 64.0f; }) ||
               both([](const Point& v) { return v.x == 64.0f && v.z >= 64.0f; }) ||
               both([](const Point& v) { return v.z == 64.0f && v.x <= 64.0f; });
    };
    size_t outline = 0;
    for (const auto& edge : edges)
    {
        if (edge.second == 1)
        {
            ++outline;
            EXPECT_TRUE(onOutline(edge.first.first, edge.first.second))
                << "an edge of one triangle inside the terrains: (" << edge.first.first.x << ", " << edge.first.first.z << ") to ("
                << edge.first.second.x << ", " << edge.first.second.z << ")";
        }
        else
        {
            EXPECT_EQ(2, edge.second);
        }
    }
    EXPECT_GT(outline, 16u);
}
}
