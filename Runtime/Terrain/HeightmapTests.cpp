// The heightmap against values worked out outside it: grid sizes and levels by hand, sample
// rounding, the two-triangle height rule (expected heights from a short script), Sobel normals of
// a plane, patch errors and height ranges of a single spike, delayed edits, and the physics kit's
// height field through a recording physics module.

#include "Runtime/Terrain/Heightmap.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/Allocator/TestFixtures/MemoryTestSupport.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A physics module that records the height fields asked of it.
class RecordingPhysics : public IPhysics
{
public:
    void* CreateHeightField(const void* description) override
    {
        const KitHeightFieldDesc& desc = *static_cast<const KitHeightFieldDesc*>(description);
        calls.push_back(Format("create %d x %d tess %d thickness %g edge %g", desc.rows, desc.columns, int(desc.tessellationFlag),
                               desc.thickness, desc.convexEdgeThreshold).c_str());
        samples.assign(desc.samples, desc.samples + size_t(desc.rows) * size_t(desc.columns));
        return &fields[created++ % 4];
    }
    bool ModifyHeightField(void* field, int startColumn, int startRow, const void* block, bool shrinkBounds) override
    {
        const KitHeightFieldDesc& desc = *static_cast<const KitHeightFieldDesc*>(block);
        std::string call = Format("modify #%d column %d row %d %d x %d shrink %d:", int(static_cast<char*>(field) - fields), startColumn,
                                  startRow, desc.rows, desc.columns, int(shrinkBounds)).c_str();
        for (int i = 0; i < desc.rows * desc.columns; ++i)
            call += Format(" %d", int(desc.samples[i])).c_str();
        calls.push_back(call);
        return true;
    }
    void ReleaseKitObject(void* object) override
    {
        calls.push_back(Format("release #%d", int(static_cast<char*>(object) - fields)).c_str());
    }

    std::vector<std::string> calls;
    std::vector<int16_t> samples;
    char fields[4] = {};
    int created = 0;
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

class HeightmapTest : public ObjectTests::ObjectTest
{
protected:
    void TearDown() override
    {
        SetIPhysics(nullptr);
        ObjectTest::TearDown();
    }
    // Every sample from the function of its grid point, through SetHeights.
    template<class Function>
    static void Fill(Heightmap& heightmap, Function sample)
    {
        const int w = heightmap.GetWidth(), h = heightmap.GetHeight();
        std::vector<float> values(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                values[size_t(y) * size_t(w) + size_t(x)] = float(sample(x, y)) / 32766.0f;
        ASSERT_TRUE(heightmap.SetHeights(0, 0, w, h, values.data(), values.size(), false));
    }
    static bool SetOne(Heightmap& heightmap, int x, int y, float value, bool delay = false)
    {
        return heightmap.SetHeights(x, y, 1, 1, &value, 1, delay);
    }
};

TEST_F(HeightmapTest, ANewHeightmapIsEmptyWithUnitScale)
{
    Heightmap heightmap;
    EXPECT_EQ(0, heightmap.GetWidth());
    EXPECT_EQ(0, heightmap.GetLevels());
    EXPECT_EQ(1.0f, heightmap.GetThickness());
    EXPECT_EQ(Vector3f(1, 1, 1), heightmap.GetScale());
    EXPECT_EQ(0.0f, heightmap.GetHeight(3, 4)) << "an empty grid reads 0";
    EXPECT_EQ(0.0f, heightmap.GetInterpolatedHeight(0.5f, 0.5f));
}

// levels = ceil(log2(resolution / 17)), at least 1; width 2^levels × 16 + 1.
TEST_F(HeightmapTest, ResolutionsBecomeWholePatchTrees)
{
    struct Case { int resolution, width, levels; };
    const Case cases[] = {{0, 33, 1}, {1, 33, 1}, {-5, 33, 1}, {33, 33, 1}, {34, 33, 1}, {50, 33, 1}, {51, 65, 2},
                          {65, 65, 2}, {100, 129, 3}, {513, 513, 5}};
    for (const Case& c : cases)
    {
        Heightmap heightmap;
        heightmap.SetResolution(c.resolution);
        EXPECT_EQ(c.width, heightmap.GetWidth()) << c.resolution;
        EXPECT_EQ(c.width, heightmap.GetHeight()) << c.resolution;
        EXPECT_EQ(c.levels, heightmap.GetLevels()) << c.resolution;
        // patches: the sum over the levels of 4^(levels - level)
        int patches = 0;
        for (int level = 0; level <= c.levels; ++level)
            patches += 1 << (2 * (c.levels - level));
        EXPECT_EQ(size_t(patches), heightmap.GetPrecomputedErrors().size()) << c.resolution;
        EXPECT_EQ(size_t(2 * patches), heightmap.GetMinMaxPatchHeights().size()) << c.resolution;
    }
    // The widest grids, without making them: 34816 / 17 = 2048 gives 11 levels; 40000 / 17 = 2352
    // rounds up to 4096, 12 levels, which only the input clamp of SetResolution keeps out.
    EXPECT_EQ(4097, Heightmap::GetAdjustedSize(4097));
    EXPECT_EQ(32769, Heightmap::GetAdjustedSize(34816));
    EXPECT_EQ(65537, Heightmap::GetAdjustedSize(40000));
    EXPECT_EQ(32769, Heightmap::GetAdjustedSize(Heightmap::kMaxResolution));
    EXPECT_EQ(5592405 - 1, Heightmap::GetPatchIndex(0, 0, 11, 11)) << "(4^12 - 1) / 3 patches";
}

TEST_F(HeightmapTest, PatchIndicesRunLevelByLevelRowByRow)
{
    // Two levels: 16 patches at level 0, 4 at level 1, 1 at level 2.
    EXPECT_EQ(0, Heightmap::GetPatchIndex(0, 0, 0, 2));
    EXPECT_EQ(1, Heightmap::GetPatchIndex(1, 0, 0, 2));
    EXPECT_EQ(4, Heightmap::GetPatchIndex(0, 1, 0, 2));
    EXPECT_EQ(15, Heightmap::GetPatchIndex(3, 3, 0, 2));
    EXPECT_EQ(16, Heightmap::GetPatchIndex(0, 0, 1, 2));
    EXPECT_EQ(19, Heightmap::GetPatchIndex(1, 1, 1, 2));
    EXPECT_EQ(20, Heightmap::GetPatchIndex(0, 0, 2, 2));
}

TEST_F(HeightmapTest, HeightsAreRoundedAndClampedToTheSampleRange)
{
    Heightmap heightmap;
    heightmap.SetResolution(33);
    struct Case { float value; int sample; };
    const Case cases[] = {{0.5f, 16383}, {1.0f, 32766}, {1.5f, 32766}, {-0.5f, 0}, {0.0f, 0},
                          {1.0f / 32766.0f, 1}, {0.49f / 32766.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SetOne(heightmap, 3, 5, c.value));
        EXPECT_EQ(c.sample, heightmap.GetSample(3, 5)) << c.value;
    }
}

// Grid point (x, y) sits at x × height + y: a 2 × 3 rectangle written row by row (source
// [j × width + i]) reads back in the same order, the physics block lists it x-major, and the
// samples land where the x-major layout puts them.
TEST_F(HeightmapTest, RectanglesAreRowsOfXAndTheStoreIsXMajor)
{
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Heightmap heightmap;
    heightmap.SetResolution(33);
    heightmap.GetPhysicsHeightField();
    const float values[6] = {1 / 32766.0f, 2 / 32766.0f, 3 / 32766.0f, 4 / 32766.0f, 5 / 32766.0f, 6 / 32766.0f};
    physics.calls.clear();
    ASSERT_TRUE(heightmap.SetHeights(4, 7, 2, 3, values, 6, false));
    EXPECT_EQ(1, heightmap.GetSample(4, 7));
    EXPECT_EQ(2, heightmap.GetSample(5, 7));
    EXPECT_EQ(3, heightmap.GetSample(4, 8));
    EXPECT_EQ(6, heightmap.GetSample(5, 9));
    ASSERT_EQ(1u, physics.calls.size());
    EXPECT_EQ("modify #0 column 7 row 4 2 x 3 shrink 0: 1 3 5 2 4 6", physics.calls[0]);
    float out[6] = {};
    ASSERT_TRUE(heightmap.GetHeights(4, 7, 2, 3, out));
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(float(i + 1) / 32766.0f, out[i]);
    // the kit's samples of a new field: rows along x, each its column of y
    heightmap.SetThickness(2.0f);
    EXPECT_EQ("create 33 x 33 tess 1 thickness -2 edge 4", physics.calls.back());
    EXPECT_EQ(1, physics.samples[4 * 33 + 7]);
    EXPECT_EQ(3, physics.samples[4 * 33 + 8]);
    EXPECT_EQ(2, physics.samples[5 * 33 + 7]);
}

// The safe form: a rectangle must lie in the grid and the values must cover it.
TEST_F(HeightmapTest, RectanglesOutsideTheGridAreRefused)
{
    Heightmap heightmap;
    heightmap.SetResolution(33);
    SetOne(heightmap, 32, 0, 0.25f);
    struct Case { int x, y, w, h; size_t count; };
    const Case cases[] = {{-1, 0, 1, 1, 1}, {0, -1, 1, 1, 1}, {32, 0, 2, 1, 2}, {0, 32, 1, 2, 2}, {0, 0, 34, 1, 34},
                          {33, 0, 1, 1, 1}, {0, 0, -1, 1, 1}, {0, 0, 2, 2, 3}, {2147483647, 0, 1, 1, 1}};
    const std::vector<float> values(64, 1.0f);
    size_t reads = 0;
    for (const Case& c : cases)
    {
        EXPECT_FALSE(heightmap.SetHeights(c.x, c.y, c.w, c.h, values.data(), c.count, false)) << c.x << " " << c.y << " " << c.w << " " << c.h;
        if (c.w < 0 || c.count != size_t(c.w) * size_t(c.h))
            continue;
        std::vector<float> out(64, -1.0f);
        EXPECT_FALSE(heightmap.GetHeights(c.x, c.y, c.w, c.h, out.data()));
        EXPECT_EQ(-1.0f, out[0]);
        ++reads;
    }
    EXPECT_EQ(8192, heightmap.GetSample(32, 0)) << "nothing wrapped into the next column";
    EXPECT_EQ(0, heightmap.GetSample(0, 1));
    EXPECT_EQ(0, heightmap.GetSample(1, 0));
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), ConsoleLinesContaining("do not fit the 33 x 33 heightmap"));
    EXPECT_EQ(reads, ConsoleLinesContaining("lie outside the 33 x 33 heightmap"));
    // an empty rectangle inside the grid is no error
    EXPECT_TRUE(heightmap.SetHeights(5, 5, 0, 0, values.data(), 0, false));
}

// Samples (x × 977 + y × 613 + x × y × 31) mod 32767 of a 33 × 33 grid, full height 50; the
// expected heights come from a short script that applies the two-triangle rule in single
// precision (the point's cell split along its diagonal, tx = ty on the second triangle).
TEST_F(HeightmapTest, InterpolatedHeightsFollowTheCellsTwoTriangles)
{
    Heightmap heightmap;
    heightmap.SetResolution(33);
    heightmap.SetSize(Vector3f(64.0f, 50.0f, 64.0f));
    Fill(heightmap, [](int x, int y) { return std::min((x * 977 + y * 613 + x * y * 31) % 32767, 32766); });
    struct Case { float u, v, height; };
    const Case cases[] = {{0.1f, 0.2f, 11.731978f}, {0.2f, 0.1f, 13.509431f}, {0.5f, 0.5f, 0.929317f},
                          {0.5390625f, 0.4140625f, 36.432582f}, {1.0f, 1.0f, 26.078862f}, {1.0f, 0.3f, 21.218642f},
                          {0.77f, 1.0f, 3.964718f}, {0.0f, 0.0f, 0.0f}, {0.999f, 0.001f, 46.138607f}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.height, heightmap.GetInterpolatedHeight(c.u, c.v), 2e-3f) << c.u << ", " << c.v;
    EXPECT_FLOAT_EQ(float(977 * 3 + 613 * 4 + 31 * 12) * (50.0f / 32766.0f), heightmap.GetHeight(3, 4));
    EXPECT_EQ(heightmap.GetHeight(32, 32), heightmap.GetHeight(40, 99)) << "reads clamp to the grid";
    // points far off the terrain read its border samples; a point that is no number has no height
    EXPECT_EQ(heightmap.GetHeight(32, 0), heightmap.GetInterpolatedHeight(1e30f, 0.0f));
    EXPECT_TRUE(std::isnan(heightmap.GetInterpolatedHeight(std::numeric_limits<float>::quiet_NaN(), 0.0f)));
    EXPECT_TRUE(std::isfinite(heightmap.GetInterpolatedNormal(-1e30f, 0.5f).y));
}

TEST_F(HeightmapTest, AFlatHeightmapFacesUpWithoutErrors)
{
    Heightmap heightmap;
    heightmap.SetResolution(65);
    heightmap.SetSize(Vector3f(100.0f, 30.0f, 100.0f));
    Fill(heightmap, [](int, int) { return 12000; });
    for (float u : {0.0f, 0.37f, 1.0f})
        for (float v : {0.0f, 0.61f, 1.0f})
        {
            const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
            EXPECT_FLOAT_EQ(0.0f, normal.x);
            EXPECT_FLOAT_EQ(1.0f, normal.y);
            EXPECT_FLOAT_EQ(0.0f, normal.z);
            EXPECT_FLOAT_EQ(0.0f, heightmap.GetSteepness(u, v));
        }
    for (float error : heightmap.GetPrecomputedErrors())
        EXPECT_EQ(0.0f, error);
    // every patch spans just the one height: half height 0.0001
    const AABB bounds = heightmap.GetPatchBounds(1, 2, 0);
    EXPECT_FLOAT_EQ(12000.0f / 32766.0f * 30.0f, bounds.GetCenter().y);
    EXPECT_FLOAT_EQ(0.0001f, bounds.GetExtent().y);
}

// A plane rising 1 m a sample along x (sample 1000 x, full height 32.766, spacing 2 along x and
// 3 along z): the Sobel sums give gx = 4 × 2 / 2 = 4 and gz = 0, so the normal is (-4, 8, 0) /
// sqrt(80) and the steepness atan(1/2) = 26.565°. On the x = 0 border the clamped neighbour
// halves the slope: gx = 4 × 1 / 2 = 2, normal (-2, 8, 0) / sqrt(68).
TEST_F(HeightmapTest, NormalsOfASlopeComeFromTheSobelFilter)
{
    Heightmap heightmap;
    heightmap.SetResolution(33);
    heightmap.SetSize(Vector3f(64.0f, 32.766f, 96.0f));
    Fill(heightmap, [](int x, int) { return 1000 * x; });
    const Vector3f inner = heightmap.CalculateNormalSobel(10, 7);
    EXPECT_NEAR(-4.0f / std::sqrt(80.0f), inner.x, 1e-5f);
    EXPECT_NEAR(8.0f / std::sqrt(80.0f), inner.y, 1e-5f);
    EXPECT_NEAR(0.0f, inner.z, 1e-5f);
    const Vector3f border = heightmap.CalculateNormalSobel(0, 7);
    EXPECT_NEAR(-2.0f / std::sqrt(68.0f), border.x, 1e-5f);
    EXPECT_NEAR(26.565051f, heightmap.GetSteepness(0.5f, 0.5f), 1e-3f);
    // a plane is what the coarse levels draw too: no error anywhere
    for (float error : heightmap.GetPrecomputedErrors())
        EXPECT_NEAR(0.0f, error, 1e-5f);
}

// One spike of full height 10 at grid point (1, 1) of a 33 × 33 grid of spacing 2 and 3: level 0
// draws it exactly (error 0); the level-1 patch skips odd samples and draws 0 there (error 10),
// and its height range, read from its own samples only, stays 0..0.
TEST_F(HeightmapTest, ASpikeIsTheErrorOfTheLevelThatSkipsIt)
{
    Heightmap heightmap;
    heightmap.SetResolution(33);
    heightmap.SetSize(Vector3f(64.0f, 10.0f, 96.0f));
    ASSERT_TRUE(SetOne(heightmap, 1, 1, 1.0f));
    EXPECT_EQ(0.0f, heightmap.GetPrecomputedError(0, 0, 0));
    EXPECT_FLOAT_EQ(10.0f, heightmap.GetPrecomputedError(0, 0, 1));
    ExpectNear(Vector3f(16.0f, 5.0f, 24.0f), heightmap.GetPatchBounds(0, 0, 0).GetCenter());
    ExpectNear(Vector3f(16.0f, 5.0f, 24.0f), heightmap.GetPatchBounds(0, 0, 0).GetExtent());
    ExpectNear(Vector3f(48.0f, 0.0f, 24.0f), heightmap.GetPatchBounds(1, 0, 0).GetCenter());
    ExpectNear(Vector3f(32.0f, 0.0f, 48.0f), heightmap.GetBounds().GetCenter());
    ExpectNear(Vector3f(32.0f, 0.0001f, 48.0f), heightmap.GetBounds().GetExtent());
    ExpectNear(Vector3f(64.0f, 10.0f, 96.0f), heightmap.GetSize());
    // A spike at (2, 2) is a sample of the coarse patch too: its height range takes it in, and the
    // coarse cell spreads it over the fine points it skips, at most half of it at (1, 2), (2, 1),
    // (3, 2) and (2, 3), which lie half way to a coarse neighbour of height 0.
    ASSERT_TRUE(SetOne(heightmap, 1, 1, 0.0f));
    ASSERT_TRUE(SetOne(heightmap, 2, 2, 1.0f));
    EXPECT_FLOAT_EQ(5.0f, heightmap.GetPrecomputedError(0, 0, 1));
    EXPECT_FLOAT_EQ(1.0f, heightmap.GetMinMaxPatchHeights()[2 * 4 + 1]);
}

// An edit at (16, 3) touches the level-0 patches (0, 0) and (1, 0), which share sample column 16,
// and the root; delayed, their errors wait at +infinity while their height ranges are already
// new, and ApplyDelayedLODRecompute lists exactly them and gives the errors an edit without delay
// gives.
TEST_F(HeightmapTest, DelayedEditsWaitForTheRecompute)
{
    Heightmap delayed, direct;
    for (Heightmap* heightmap : {&delayed, &direct})
    {
        heightmap->SetResolution(33);
        heightmap->SetSize(Vector3f(32.0f, 8.0f, 32.0f));
    }
    ASSERT_TRUE(SetOne(delayed, 16, 3, 0.5f, true));
    ASSERT_TRUE(SetOne(direct, 16, 3, 0.5f, false));
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<float> errors(delayed.GetPrecomputedErrors().begin(), delayed.GetPrecomputedErrors().end());
    EXPECT_EQ((std::vector<float>{infinity, infinity, 0.0f, 0.0f, infinity}), errors);
    EXPECT_FLOAT_EQ(0.5f, delayed.GetMinMaxPatchHeights()[1]);
    EXPECT_FLOAT_EQ(0.5f, delayed.GetMinMaxPatchHeights()[3]);
    EXPECT_FLOAT_EQ(0.0f, delayed.GetMinMaxPatchHeights()[5]);
    dynamic_array<int> patches;
    patches.push_back(99);
    delayed.ApplyDelayedLODRecompute(patches);
    EXPECT_EQ((std::vector<int>{0, 1, 4}), std::vector<int>(patches.begin(), patches.end()));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(direct.GetPrecomputedErrors()[i], delayed.GetPrecomputedErrors()[i]) << i;
    EXPECT_FLOAT_EQ(4.0f, delayed.GetPrecomputedErrors()[4]) << "the root skips the odd row 3: 0.5 × 8";
    delayed.ApplyDelayedLODRecompute(patches);
    EXPECT_TRUE(patches.empty());
}

TEST_F(HeightmapTest, TheHeightFieldIsMadeOnRequestAndRemadeOnChanges)
{
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Heightmap heightmap;
    heightmap.SetResolution(33);
    EXPECT_TRUE(physics.calls.empty()) << "no field until someone asks";
    EXPECT_EQ(static_cast<void*>(&physics.fields[0]), static_cast<void*>(heightmap.GetPhysicsHeightField()));
    EXPECT_EQ(static_cast<void*>(&physics.fields[0]), static_cast<void*>(heightmap.GetPhysicsHeightField()));
    EXPECT_EQ((std::vector<std::string>{"create 33 x 33 tess 1 thickness -1 edge 4"}), physics.calls);
    physics.calls.clear();
    heightmap.SetThickness(1.0f);
    EXPECT_TRUE(physics.calls.empty()) << "the same thickness changes nothing";
    heightmap.SetThickness(3.0f);
    heightmap.SetSize(Vector3f(10.0f, 10.0f, 10.0f));
    heightmap.SetResolution(65);
    EXPECT_EQ((std::vector<std::string>{"release #0", "create 33 x 33 tess 1 thickness -3 edge 4", "release #1",
                                        "create 33 x 33 tess 1 thickness -3 edge 4", "release #2",
                                        "create 65 x 65 tess 1 thickness -3 edge 4"}),
              physics.calls);
    SetIPhysics(nullptr);
    Heightmap stripped;
    stripped.SetResolution(33);
    EXPECT_EQ(nullptr, stripped.GetPhysicsHeightField()) << "no physics module, no field";
    SetIPhysics(&physics);
}

// The kit's samples of a 4097 × 4097 grid take 33570818 bytes; when they cannot be had the
// heightmap says so and keeps no field, and edits still reach the heights.
TEST_F(HeightmapTest, NoMemoryForTheKitsSamplesLeavesNoField)
{
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Heightmap heightmap;
    heightmap.SetResolution(4097);
    {
        ScopedSystemAllocationFailure failure(16 * 1024 * 1024);
        EXPECT_EQ(nullptr, heightmap.GetPhysicsHeightField());
    }
    EXPECT_EQ(1u, ConsoleLinesContaining("Insufficient memory for allocating terrain physics data of 33570818 bytes"));
    EXPECT_TRUE(physics.calls.empty());
    EXPECT_TRUE(SetOne(heightmap, 4096, 4096, 1.0f));
    EXPECT_EQ(32766, heightmap.GetSample(4096, 4096));
}
}
