// One frame of 10,000 terrain trees seen from the middle of a 1000 × 1000 terrain: the billboard
// tree culled for the camera (far leaves kept as batches, their vertices written when first seen
// and their indices when the side they are seen from changes; the loose billboards near the
// camera sorted far to near and written anew) as the tree renderer does before it hands the
// meshes on, against what a user would write instead: one plain loop writing every tree's
// billboard quad (four vertices of the same layout, six indices) each frame. The two are checked
// to write the same quads before timing.

#include "Benchmarks/Common/Against.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/BillboardBatch.h"
#include "Runtime/Terrain/BillboardTree.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// Builds one fixed forest and times two ways of producing its billboard quads for the same still
// camera. EngineFrame culls the tree, keeps vertices and indices per far leaf between runs and
// rewrites the loose list each time; PlainFrame writes a quad per tree into two reused arrays.
// Both read the shared Forest that GetForest builds on first use. SameQuads runs one frame of each
// and compares their vertices, and CulledAndBatched calls it before its timed loop, stopping with
// an error if they disagree.
constexpr int kTrees = 10000;
// The eye stands at 500, 500 in x and z and the terrain spans 0 to 1000, so the farthest tree is
// about 707 away. The plain loop's distance test therefore rejects nothing here, and it writes all
// 10,000 quads.
constexpr float kTreeDistance = 2000.0f;
constexpr float kMeshEnd = 55.0f;

struct Forest
{
    std::vector<TreeInstance> instances;
    std::vector<TreeDatabase::Prototype> prototypes;
    std::vector<Rectf> pictures;
    TreeSpace space{Vector3f(0, 0, 0), Vector3f(1000, 100, 1000)};
    Vector3f eye = Vector3f(500, 20, 500);
    Plane planes[6];
    std::unique_ptr<BillboardTreeNode> root;

    Forest()
    {
        InitializeMemory();
        ExecuteInitializations();
        TreeDatabase::Prototype oak;
        oak.type = TreeDatabase::Prototype::kMeshTree;
        oak.bounds = AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 1));
        oak.treeHeight = 10.0f;
        oak.treeVisibleHeight = 10.0f;
        oak.treeWidth = 3.8f;
        oak.treeAspectRatio = 0.38f;
        prototypes.push_back(oak);
        pictures.push_back(Rectf(0.0f, 0.0f, 0.375f, 1.0f));
        uint32_t state = 12345;
        // The fixed seed gives the same sequence in each run. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, so dividing by 2^24 gives a value from 0 up to but not
        // including 1.
        const auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kTrees; ++i)
        {
            TreeInstance tree;
            tree.position = Vector3f(next(), 0.0f, next());
            tree.widthScale = 0.8f + 0.4f * next();
            tree.heightScale = 0.8f + 0.4f * next();
            // Red runs from 200 to 255 and blue from 100 to 199, so neither sum overflows its
            // byte.
            tree.color = ColorRGBA32(uint8_t(200 + i % 56), 255, uint8_t(100 + i % 100), 255);
            instances.push_back(tree);
        }
        // A 90-degree view along +z from the eye, 2000 deep.
        Matrix4x4f projection, view, toClip;
        projection.SetPerspective(90.0f, 1.0f, 0.3f, 2000.0f);
        // The camera looks along its own negative z, hence the flip: with the move below, a tree
        // at z = 600 lands at -100, in front of the eye.
        view.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(1, 1, -1));
        Matrix4x4f move;
        move.SetTranslate(-eye);
        Matrix4x4f worldToCamera;
        MultiplyMatrices4x4(&view, &move, &worldToCamera);
        MultiplyMatrices4x4(&projection, &worldToCamera, &toClip);
        ExtractProjectionPlanes(toClip, planes);
        // Built last, because it reads the finished instances and prototypes. Its leaves refer to
        // trees by index into instances, so that vector must not be reordered afterwards.
        root = BuildBillboardTree(instances, prototypes, space, kTreeLeafCapacity);
    }
};

Forest& GetForest()
{
    static Forest forest;
    return forest;
}

// What the tree renderer keeps of a far leaf between frames.
struct KeptBatch
{
    std::vector<BillboardVertex> vertices;
    std::vector<uint32_t> indices;
    // No region has been written yet; the mismatch makes the first frame that sees the leaf write
    // its indices.
    int region = -1;
};

struct EngineFrame
{
    BillboardTreeCulling culling;
    // Keyed by the leaf's address, which stays valid because the forest's tree is built once and
    // not changed afterwards.
    std::unordered_map<const BillboardTreeNode*, KeptBatch> batches;
    std::vector<BillboardVertex> looseVertices;
    std::vector<uint32_t> looseIndices;

    // Returns the number of quads the frame draws.
    size_t Run(Forest& f)
    {
        // The lists are emptied but keep their storage, so later frames can refill them without
        // allocating.
        culling.meshTrees.clear();
        culling.looseBillboards.clear();
        culling.leafBatches.clear();
        CullBillboardTree(*f.root, f.planes, f.eye, kMeshEnd * kMeshEnd, kTreeDistance * kTreeDistance, f.instances, f.prototypes, f.space, culling);
        size_t quads = 0;
        for (const BillboardTreeNode* leaf : culling.leafBatches)
        {
            // A leaf seen for the first time gets a new entry here, with empty vertices and region
            // -1, so both writes below run for it.
            KeptBatch& batch = batches[leaf];
            if (batch.vertices.empty())
                WriteBillboardVertices(leaf->instances, f.instances, f.prototypes, f.pictures, f.space, false, batch.vertices);
            const int region = GetRegionIndex3x3(leaf->bounds, f.eye);
            // Only the index order depends on the side the leaf is seen from. The vertices stay as
            // they are, which is what makes a kept batch cheap.
            if (region != batch.region)
            {
                batch.region = region;
                WriteBillboardIndices(leaf->instances, f.instances, region, batch.indices);
            }
            quads += leaf->instances.size();
        }
        std::vector<int>& loose = culling.looseBillboards;
        // The stable sort leaves trees at equal distance in the order the cull listed them, so a
        // still camera gives the same order each frame. It must come before the two writes below,
        // which follow the list.
        std::stable_sort(loose.begin(), loose.end(), [&f](int a, int b) {
            return f.instances[size_t(a)].temporaryDistance > f.instances[size_t(b)].temporaryDistance;
        });
        WriteBillboardVertices(loose, f.instances, f.prototypes, f.pictures, f.space, false, looseVertices);
        WriteBillboardIndices(loose, f.instances, 4, looseIndices);
        return quads + loose.size();
    }
};

// The plain loop: every tree within the tree distance, its quad written from scratch.
size_t PlainFrame(const Forest& f, std::vector<BillboardVertex>& vertices, std::vector<uint32_t>& indices)
{
    // Sized for the case where no tree is rejected, then cut to the quads written at the end. With
    // nothing rejected the size does not change between frames, so nothing is cleared again.
    vertices.resize(f.instances.size() * 4);
    indices.resize(f.instances.size() * 6);
    const TreeDatabase::Prototype& r = f.prototypes[0];
    const Rectf& a = f.pictures[0];
    const float larger = std::max(r.treeHeight, r.treeWidth);
    // A tree wider than it is tall is padded equally above and below until its quad is as high as
    // it is wide: height 4 and width 10 give a pad of 3. The oak is 10 by 3.8, so its pad is 0.
    const float pad = (larger - r.treeHeight) * 0.5f;
    uint32_t quads = 0;
    for (const TreeInstance& tree : f.instances)
    {
        const Vector3f at(f.space.position.x + tree.position.x * f.space.size.x, f.space.position.y + tree.position.y * f.space.size.y,
                          f.space.position.z + tree.position.z * f.space.size.z);
        const float dx = at.x - f.eye.x, dz = at.z - f.eye.z;
        // The distance is horizontal and compared squared; height plays no part.
        if (dx * dx + dz * dz >= kTreeDistance * kTreeDistance)
            continue;
        const float ws = r.scale.x * tree.widthScale, hs = r.scale.y * tree.heightScale;
        // The second value scales with the width, not the height, and has to stay so, as SameQuads
        // compares it byte for byte. With all scales 1 the oak gives w = 1.9, v = 5, bottom 0 and
        // top 10.
        const float w = r.treeWidth * ws * 0.5f, v = larger * ws * 0.5f;
        const float bottom = -(r.treeHeight - r.treeVisibleHeight + pad) * hs, top = (r.treeVisibleHeight + pad) * hs;
        // Integer division cuts off the fraction, for example 200 * 128 / 255 = 100. This is where
        // the difference of one allowed by SameQuads comes from.
        const ColorRGBA32 c(uint8_t(int(tree.color.r) * tree.lightmapColor.r / 255), uint8_t(int(tree.color.g) * tree.lightmapColor.g / 255),
                            uint8_t(int(tree.color.b) * tree.lightmapColor.b / 255), uint8_t(int(tree.color.a) * tree.lightmapColor.a / 255));
        BillboardVertex* out = &vertices[size_t(quads) * 4];
        // The four corners share the tree's position and differ only in their two Vector2f:
        // picture coordinate with v, then the corner's offset. The order is bottom left, bottom
        // right, top left, top right.
        out[0] = BillboardVertex{at, c, Vector2f(a.x, -v), Vector2f(-w, bottom)};
        out[1] = BillboardVertex{at, c, Vector2f(a.x + a.width, -v), Vector2f(w, bottom)};
        out[2] = BillboardVertex{at, c, Vector2f(a.x, v), Vector2f(-w, top)};
        out[3] = BillboardVertex{at, c, Vector2f(a.x + a.width, v), Vector2f(w, top)};
        // Counts quads written, not trees visited, so a rejected tree leaves no gap in the arrays.
        const uint32_t first = quads * 4;
        uint32_t* corners = &indices[size_t(quads) * 6];
        // Two triangles share the edge between corners 1 and 2. The third quad (quads = 2) gets 8,
        // 9, 10 and 10, 9, 11.
        corners[0] = first;
        corners[1] = corners[4] = first + 1;
        corners[2] = corners[3] = first + 2;
        corners[5] = first + 3;
        ++quads;
    }
    vertices.resize(size_t(quads) * 4);
    indices.resize(size_t(quads) * 6);
    return quads;
}

// Every quad the engine's frame wrote (kept batches and loose billboards) is among the plain
// loop's, with the same bytes but for the colour, whose rounding differs by at most one.
bool SameQuads()
{
    Forest& f = GetForest();
    EngineFrame engine;
    engine.Run(f);
    std::vector<BillboardVertex> plain;
    std::vector<uint32_t> plainIndices;
    PlainFrame(f, plain, plainIndices);
    // A quad is found by the exact x and z of its tree, so both sides must compute positions with
    // the same rounding, and no two trees may stand on one spot.
    const auto key = [](const BillboardVertex& v) { return std::make_pair(v.position.x, v.position.z); };
    // Holds pointers into plain, which must not be resized while they are in use.
    std::vector<std::pair<std::pair<float, float>, const BillboardVertex*>> plainQuads;
    for (size_t i = 0; i < plain.size(); i += 4)
        plainQuads.emplace_back(key(plain[i]), &plain[i]);
    std::sort(plainQuads.begin(), plainQuads.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t checked = 0;
    const auto check = [&](const std::vector<BillboardVertex>& vertices) {
        for (size_t i = 0; i < vertices.size(); i += 4)
        {
            auto found = std::lower_bound(plainQuads.begin(), plainQuads.end(), key(vertices[i]),
                                          [](const auto& x, const std::pair<float, float>& k) { return x.first < k; });
            if (found == plainQuads.end() || found->first != key(vertices[i]))
                return false;
            for (int corner = 0; corner < 4; ++corner)
            {
                const BillboardVertex& mine = vertices[i + size_t(corner)];
                const BillboardVertex& theirs = found->second[corner];
                // The 16 bytes cover both Vector2f. Comparing bytes also tells -0.0 from 0.0, and
                // the oak's bottom offset is a negated zero.
                if (std::memcmp(&mine.position, &theirs.position, sizeof(Vector3f)) != 0 || std::memcmp(&mine.uv0, &theirs.uv0, 16) != 0)
                    return false;
                const uint8_t* a = &mine.color.r;
                const uint8_t* b = &theirs.color.r;
                for (int channel = 0; channel < 4; ++channel)
                    if (std::abs(int(a[channel]) - int(b[channel])) > 1)
                        return false;
            }
            ++checked;
        }
        return true;
    };
    for (const auto& batch : engine.batches)
        if (!check(batch.second.vertices))
            return false;
    if (!check(engine.looseVertices))
        return false;
    // At least one quad must have been compared, or an empty frame would pass. Trees outside the
    // view are in neither count, hence "at most" and not "equal".
    return checked > 0 && checked + engine.culling.meshTrees.size() <= plainQuads.size();
}

void CulledAndBatched(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "PlainQuadLoop");
    Forest& f = GetForest();
    if (!SameQuads())
    {
        state.SkipWithError("the billboard tree and the plain loop write different quads");
        return;
    }
    // A new frame state, so the first iteration fills the kept batches. The camera does not move,
    // so later iterations reuse them and pay for the cull, the sort and the loose quads.
    EngineFrame engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Run(f));
    // Both benchmarks count the whole forest as items, whatever number of quads was written, so
    // their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kTrees);
}

void PlainQuadLoop(benchmark::State& state)
{
    Forest& f = GetForest();
    std::vector<BillboardVertex> vertices;
    std::vector<uint32_t> indices;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainFrame(f, vertices, indices));
    state.SetItemsProcessed(state.iterations() * kTrees);
}
}

BENCHMARK(CulledAndBatched);
BENCHMARK(PlainQuadLoop);
