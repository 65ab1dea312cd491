/*
 * Checks the update manager, the falloff lookup and the material functions on tiny scenes whose
 * results can be worked out by hand. A fixture supplies points in a row, TestManager builds a
 * TestSystem from it, and that system's output writes straight into a byte array owned by the
 * test, so the checks read plain memory. Tests with a manager add their systems or probes, set the
 * state, environment or lights, then call Update twice, because the first call solves and the next
 * one publishes. Fixtures, texels and buffers are declared ahead of the manager, so they are
 * destroyed after it.
 */
#include "External/Enlighten/EnlightenMaterials.h"
#include "External/Enlighten/EnlightenUpdateManager.h"
#include "External/Enlighten/GeoMemory.h"
#include "External/Enlighten/TestFixtures/SampleSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace
{
// Clamps before the cast so the result stays within 0 to 255, and adds 0.5 so the cut rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128, and 0.25 gives 63.75 + 0.5 = 64.25, cut to 64.
uint8_t Byte(float value)
{
    return uint8_t(std::min(1.0f, std::max(0.0f, value)) * 255.0f + 0.5f);
}

// An output over caller memory.
class MemoryUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    // Keeps the caller's pointer without owning it, so the texels must outlive the output. The
    // pitch is the number of bytes from one row to the next.
    MemoryUpdater(uint8_t* texels, int32_t pitch) : m_Texels(texels), m_Pitch(pitch) {}
    // Nothing to free here: the updater is a member of its MemoryTexture and goes with it, while
    // the texels belong to the test.
    void Release() override {}
    // The argument is ignored, so every request gets the same start address.
    void* GetTexelAddress(int32_t) override { return m_Texels; }
    int32_t GetRowPitch() const override { return m_Pitch; }
    bool IsHalfPrecision() const override { return false; }
    bool IsWritable() const override { return true; }
    void BeginUpdate(int32_t) override { ++begun; }
    void EndUpdate() override {}
    void BeginCommit(int32_t) override {}
    void EndCommit() override {}
    bool IsOwnedBy(uintptr_t) const override { return true; }
    int begun = 0;

private:
    uint8_t* m_Texels;
    int32_t m_Pitch;
};

// Released by the system that holds it, as the kit releases every output.
class MemoryTexture : public Enlighten::IGpuTexture
{
public:
    MemoryTexture(uint8_t* texels, int32_t pitch) : updater(texels, pitch) {}
    // Works only for a texture made with plain new, as CreateOutput does. The updater handed out
    // by GetUpdater dies with it and must not be used afterwards.
    void Release() override { delete this; }
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return &updater; }
    MemoryUpdater updater;
};

// A system of points in a row (x = 0, 1, ...), facing +Z, one output texel each.
std::vector<Enlighten::InputPoint> PointsInARow(uint32_t count)
{
    std::vector<Enlighten::InputPoint> points;
    for (uint32_t i = 0; i < count; ++i)
        points.push_back(Enlighten::InputPoint{{float(i), 0, 0}, {0, 0, 1}, 0, 0});
    return points;
}

// The GUID byte keeps systems apart within one manager, which refuses a GUID it already holds. The
// weight of 1 leaves the light unscaled unless a test asks otherwise.
struct SystemFixture : SampleSystem
{
    SystemFixture(uint8_t guidByte, uint32_t count, float weight = 1.0f) : SampleSystem(guidByte, PointsInARow(count), count, weight) {}
};

// The kit system of a test: its irradiance goes to the test's texels; records notifications.
class TestSystem : public Enlighten::CpuSystem
{
public:
    TestSystem(const SystemFixture& fixture, uint8_t* texels, int32_t pitch)
        : CpuSystem(fixture.core, fixture.input, nullptr), m_Texels(texels), m_Pitch(pitch) {}
    // Only kind 0 gets an output; the null for other kinds leaves them without one. That is why a
    // publish is expected to report mask 1, bit 0 alone.
    Enlighten::IGpuTexture* CreateOutput(int kind, uintptr_t) override { return kind == 0 ? new MemoryTexture(m_Texels, m_Pitch) : nullptr; }
    // Keeps one entry per notification, so a test can tell "not published yet" (empty) from
    // "published once", and see which outputs were covered.
    void OnOutputsWritten(uint32_t mask) override { written.push_back(mask); }
    std::vector<uint32_t> written;

private:
    uint8_t* m_Texels;
    int32_t m_Pitch;
};

// Makes TestSystems over one atlas of texels.
class TestManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    explicit TestManager(const Enlighten::UpdateManagerProperties& properties) : MultithreadCpuUpdateManager(properties) {}
    TestSystem* Make(const SystemFixture& fixture, uint8_t* texels, int32_t pitch)
    {
        // The system is built in memory from the Geo allocator rather than with plain new, so it
        // has to be destroyed and freed by matching steps, not by a delete expression.
        void* memory = Geo::AlignedMalloc(sizeof(TestSystem), 8, "CpuSystem");
        TestSystem* system = new (memory) TestSystem(fixture, texels, pitch);
        // Has to follow the constructor: until TestSystem is fully built, a virtual call would not
        // reach its CreateOutput override, nor would its texel pointer be set.
        RequestOutputs(*system);
        return system;
    }
};

// Runs each entry on a thread of its own; counts what it was asked.
class CountingGroup : public Enlighten::IThreadGroup
{
public:
    explicit CountingGroup(int threads) : m_Threads(threads) {}
    void Release() override {}
    void Start() override { ++started; }
    void Stop() override { ++stopped; }
    int GetNumThreads() const override { return m_Threads; }
    // Expects one entry per thread in tasks. The threads read the caller's array through the
    // copied pointer, so Run returns only after all of them are joined.
    void Run(Enlighten::TaskStep step, const Enlighten::TaskEntry* tasks) override
    {
        ++runs;
        std::vector<std::thread> threads;
        for (int i = 0; i < m_Threads; ++i)
            threads.emplace_back([step, tasks, i] { Enlighten::ExecuteTask(step, tasks[i]); });
        for (std::thread& thread : threads)
            thread.join();
    }
    // Atomic because the group may be called from a worker thread while the test reads the counts
    // from its own.
    std::atomic<int> started{0}, stopped{0}, runs{0};

private:
    int m_Threads;
};

// Gives each face four equal texels of four floats, 6 x 4 x 4 = 96 floats in all. Four texels are
// a 2 x 2 face, which is why the tests pass 2 along with this data.
std::vector<float> FlatEnvironment(const float faces[6][3])
{
    std::vector<float> texels;
    for (int face = 0; face < 6; ++face)
        for (int t = 0; t < 4; ++t)
            texels.insert(texels.end(), {faces[face][0], faces[face][1], faces[face][2], 1.0f});
    return texels;
}

Enlighten::UpdateManagerProperties Properties(bool workerThread, Enlighten::IThreadGroup* group)
{
    Enlighten::UpdateManagerProperties properties;
    properties.m_UseWorkerThread = workerThread ? 1 : 0;
    properties.m_ThreadGroup = group;
    return properties;
}

Enlighten::GlobalState State(float indirect, float bounce)
{
    Enlighten::GlobalState state;
    state.m_IndirectOutputScale = indirect;
    state.m_BounceScale = bounce;
    return state;
}
}

TEST(EnlightenFalloff, TheTableIsInterpolatedBetweenItsDistances)
{
    // Each entry holds its own index, so a result reads as a position in the table: 2.5 means
    // halfway between entries 2 and 3.
    float table[Enlighten::kFalloffTableSize];
    for (int i = 0; i < Enlighten::kFalloffTableSize; ++i)
        table[i] = float(i);
    EXPECT_FLOAT_EQ(0.0f, Enlighten::EvaluateFalloff(table, 1.0f)) << "at the range: nothing";
    EXPECT_FLOAT_EQ(0.0f, Enlighten::EvaluateFalloff(table, 3.0f));
    // The entries run from the range inwards: entry 0 belongs to s = 1 and entry 15, the last one,
    // to s = 0.
    EXPECT_FLOAT_EQ(15.0f, Enlighten::EvaluateFalloff(table, 0.0f));
    EXPECT_FLOAT_EQ(8.0f, Enlighten::EvaluateFalloff(table, 0.25f)) << "entry 8 lies at 0.25";
    // halfway between entry 2 (0.68138516) and entry 3 (0.53452247)
    EXPECT_NEAR(2.5f, Enlighten::EvaluateFalloff(table, 0.5f * (0.68138516f + 0.53452247f)), 1e-5f);
    const Enlighten::LightRecord light = Enlighten::MakeDefaultLight(Enlighten::kPointLight);
    EXPECT_NEAR(0.6f, Enlighten::EvaluateFalloff(light.m_Falloff, 0.4f), 1e-6f) << "the default table is 1 - s";
}

// Environment faces (+X ... -Z); a point facing +Z sees the +Z face only. Bounce weight 0.5,
// bounce scale 1, indirect scale 2: (0.5, 0.25, 1.0) x 0.5 x 2 = (0.5, 0.25, 1.0).
TEST(EnlightenUpdateManager, APointSeesTheEnvironmentAlongItsNormalTimesItsWeights)
{
    // The other five faces hold colours of their own, so light leaking in from one of them would
    // shift the expected result.
    const float faces[6][3] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0.5f, 0.25f, 1.0f}, {0, 0, 1}};
    const std::vector<float> environment = FlatEnvironment(faces);
    SystemFixture fixture(1, 2, 0.5f);
    // Room for four texels, prefilled with 7 so that untouched bytes can be told from written
    // ones, black included.
    uint8_t atlas[4 * 4];
    std::memset(atlas, 7, sizeof(atlas));
    TestManager manager(Properties(false, nullptr));
    // The system's two texels start at byte 8, which leaves the first 8 bytes as a guard that must
    // still read 7 at the end.
    TestSystem* system = manager.Make(fixture, atlas + 8, 8);
    ASSERT_TRUE(manager.AddSystem(system));
    EXPECT_FALSE(manager.AddSystem(system)) << "a GUID is added once";
    manager.SetGlobalState(State(2.0f, 1.0f));
    manager.SetEnvironment(Hash128(), 2, environment.data());
    manager.Update();
    EXPECT_EQ(std::vector<uint8_t>(16, 7), std::vector<uint8_t>(atlas, atlas + 16)) << "a solve shows at the next update";
    EXPECT_TRUE(system->written.empty());
    manager.Update();
    // The bytes are 128, 64, 255 and a full alpha of 255; both points get the same colour because
    // they share a normal.
    const uint8_t lit[4] = {Byte(0.5f), Byte(0.25f), Byte(1.0f), 255};
    const uint8_t expected[16] = {7, 7, 7, 7, 7, 7, 7, 7, lit[0], lit[1], lit[2], lit[3], lit[0], lit[1], lit[2], lit[3]};
    EXPECT_EQ(0, std::memcmp(expected, atlas, sizeof(atlas)));
    ASSERT_EQ(1u, system->written.size());
    EXPECT_EQ(1u, system->written[0]) << "the irradiance output only";
}

// One texel per point at x = 0, 1, 2; a red point light at (0, 0, 1) with range 4 and the
// default falloff 1 - s. Point x: distance d = sqrt(x^2 + 1), s = d / 4, cosine = 1 / d:
// light = (1 - d/4) / d; spot and directional worked the same way.
TEST(EnlightenUpdateManager, DirectLightsFallOffAndFaceThePoints)
{
    struct Row { Enlighten::LightKind kind; float spotAngle; float expected[3]; };
    // With x = 0, d = 1 and the light is 0.75 (byte 191); with x = 1, d = 1.414 and it is 0.457
    // (byte 117); with x = 2, d = 2.236 and it is 0.197 (byte 50).
    auto point = [](float x) { const float d = std::sqrt(x * x + 1.0f); return (1.0f - d / 4.0f) / d; };
    // The full angle, twice a half angle of about 56.3 degrees. The point at x = 1 lies at 45
    // degrees, inside the cone, and the one at x = 2 at about 63.4 degrees, outside it.
    const float cone = 2.0f * std::atan(1.5f);          // reaches x = 1.5 at height 1
    const Row rows[] = {
        {Enlighten::kPointLight, 0.0f, {point(0), point(1), point(2)}},
        {Enlighten::kSpotLight, cone, {point(0), point(1), 0.0f}},
        {Enlighten::kDirectionalLight, 0.0f, {1.0f, 1.0f, 1.0f}},
    };
    for (const Row& row : rows)
    {
        // Each row gets its own fixture, texels and manager, so no light or result carries over
        // from the row before.
        SystemFixture fixture(2, 3);
        uint8_t atlas[3 * 4] = {};
        TestManager manager(Properties(false, nullptr));
        TestSystem* system = manager.Make(fixture, atlas, 12);
        ASSERT_TRUE(manager.AddSystem(system));
        manager.SetGlobalState(State(1.0f, 1.0f));
        Enlighten::LightRecord light = Enlighten::MakeDefaultLight(row.kind);
        light.m_Colour[0] = 1.0f;
        // Only red is lit, so the green byte checked below must stay 0.
        light.m_Colour[1] = light.m_Colour[2] = 0.0f;
        light.m_Position[2] = 1.0f;
        // Points the light down at the row, against the points' +Z normals. For the directional
        // row this makes the cosine 1 at every point, hence the three expected values of 1.
        light.m_Direction[2] = -1.0f;
        light.m_Range = 4.0f;
        light.m_SpotAngle = row.spotAngle;
        Hash128 guid;
        // A recognisable GUID, because RemoveLight finds the light by it later.
        guid.bytes[0] = 9;
        manager.EnqueueAddLight(guid, light, row.kind == Enlighten::kDirectionalLight, true, 0, 1);
        manager.Update();
        manager.Update();
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ(Byte(row.expected[x]), atlas[4 * x]) << "kind " << row.kind << " point " << x;
            EXPECT_EQ(0, atlas[4 * x + 1]);
        }
        manager.RemoveLight(guid);
        // Two updates again: the solve without the light comes first, and its black result reaches
        // the texels with the next call.
        manager.Update();
        manager.Update();
        EXPECT_EQ(0, atlas[0]) << "a removed light gives nothing";
    }
}

// Albedo (0.5, 1, 0.25) from a 2 x 1 image and emission (0.2, 0, 0) under a white environment.
TEST(EnlightenUpdateManager, AlbedoAndEmissionReachTheSolve)
{
    const float white[6][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const std::vector<float> environment = FlatEnvironment(white);
    SystemFixture fixture(3, 1);
    Enlighten::ClusterAlbedoWorkspaceMaterialData workspace = {};
    // One point in one cluster, and a source image of 2 x 1 texels. The images below must have
    // that size.
    const Enlighten::AlbedoWorkspaceHeader header = {1, 1, 2, 1};
    std::memcpy(workspace.m_Header, &header, sizeof(header));
    // Sends the point to the second texel. The first texel is black in both images, so a wrong
    // lookup would show up as missing light.
    const uint32_t texelOfPoint = 1;
    workspace.m_Blocks[0].m_DataStart = const_cast<uint32_t*>(&texelOfPoint);
    // The three objects are built in place in this memory, so it has to stay alive for as long as
    // the manager's system refers to them.
    alignas(16) uint8_t albedoMemory[64], emissiveMemory[64], materialMemory[64];
    Enlighten::AlbedoBuffer* albedo = Enlighten::CreateAlbedoBuffer(albedoMemory, fixture.input);
    Enlighten::EmissiveBuffer* emissive = Enlighten::CreateEmissiveBuffer(emissiveMemory, fixture.input);
    Enlighten::DynamicMaterialWorkspace* materials = Enlighten::CreateDynamicMaterialWorkspace(materialMemory, workspace);
    const uint8_t albedoImage[8] = {0, 0, 0, 0, 128, 255, 64, 255};
    const uint8_t emissiveImage[8] = {0, 0, 0, 0, 51, 0, 0, 255};
    ASSERT_TRUE(Enlighten::InitialiseAlbedoBufferFromTexture(materials, workspace, {albedoImage, 2, 1, 8}, Enlighten::kAlbedoRGBA8, albedo));
    ASSERT_TRUE(Enlighten::InitialiseEmissiveBufferFromTexture(materials, workspace, {emissiveImage, 2, 1, 8}, Enlighten::kEmissiveRGBA8,
                                                               Enlighten::kAlbedoRGBA8, emissive));
    // The final check of the texel also relies on this refused call, and the next one, leaving the
    // filled buffers as they were.
    EXPECT_FALSE(Enlighten::InitialiseEmissiveBufferFromTexture(materials, workspace, {emissiveImage, 2, 1, 8}, 3, Enlighten::kAlbedoRGBA8,
                                                                emissive)) << "another encoding";
    // Offers a 1 x 1 image where the header asks for 2 x 1.
    EXPECT_FALSE(Enlighten::InitialiseAlbedoBufferFromTexture(materials, workspace, {albedoImage, 1, 1, 4}, Enlighten::kAlbedoRGBA8, albedo))
        << "another size";
    uint8_t atlas[4] = {};
    TestManager manager(Properties(false, nullptr));
    TestSystem* system = manager.Make(fixture, atlas, 4);
    ASSERT_TRUE(manager.AddSystem(system));
    manager.SetGlobalState(State(1.0f, 1.0f));
    manager.SetEnvironment(Hash128(), 2, environment.data());
    // The command carries two 64-bit integers, so the buffer addresses travel as numbers and are
    // cast back to pointers inside the lambda, which captures nothing.
    manager.EnqueueCommand<Enlighten::CallOnSystemCommand>(
        system->GetGuid(),
        [](Enlighten::CpuSystem& target, uint64_t a, uint64_t e) {
            target.SetMaterialBuffers(reinterpret_cast<const Enlighten::AlbedoBuffer*>(a), reinterpret_cast<const Enlighten::EmissiveBuffer*>(e));
        },
        uint64_t(reinterpret_cast<uintptr_t>(albedo)), uint64_t(reinterpret_cast<uintptr_t>(emissive)));
    manager.Update();
    manager.Update();
    // Red is white light times albedo plus emission: 128/255 + 51/255 = 179/255, byte 179. Green
    // and blue have no emission and show the albedo alone, 255 and 64.
    EXPECT_EQ(Byte(128 / 255.0f + 51 / 255.0f), atlas[0]);
    EXPECT_EQ(255, atlas[1]);
    EXPECT_EQ(Byte(64 / 255.0f), atlas[2]);
}

// Probes see the environment's average colour and their lights without any cosine: faces
// average (1/6, 1/6, 1/6); a green point light at distance 2 of range 4 adds 0.5.
TEST(EnlightenUpdateManager, ProbesGetTheirLightInTheirDestination)
{
    const float faces[6][3] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    const std::vector<float> environment = FlatEnvironment(faces);
    Enlighten::RadProbeSetCore core = {};
    Enlighten::RadProbeSetCoreHeader header = {};
    header.guid[0] = 4;
    header.probes = 2;
    std::memcpy(core.m_Header, &header, sizeof(header));
    // Four floats per probe, the last one unused here: the probes sit at (0, 0, 0) and (0, 0, 2).
    const float positions[8] = {0, 0, 0, 0, 0, 0, 2, 0};
    // Room for three probes although the set has two. The third stays at -1 unless something
    // writes past the set's end.
    float coefficients[3 * Enlighten::kProbeFloats];
    std::fill(coefficients, coefficients + 3 * Enlighten::kProbeFloats, -1.0f);
    TestManager manager(Properties(false, nullptr));
    Enlighten::CpuProbeSet* probeSet = manager.CreateProbeSet(&core, 0, positions, 4, coefficients);
    ASSERT_TRUE(manager.AddProbeSet(probeSet));
    manager.SetGlobalState(State(3.0f, 1.0f));
    manager.SetEnvironment(Hash128(), 2, environment.data());
    Enlighten::LightRecord light = Enlighten::MakeDefaultLight(Enlighten::kPointLight);
    // Leaves only green, so the light's share can be told from the environment's, which is equal
    // in all three channels.
    light.m_Colour[0] = light.m_Colour[2] = 0.0f;
    light.m_Position[2] = 2.0f;
    light.m_Range = 4.0f;
    manager.EnqueueAddLight(Hash128(), light, false, true, 0, 1);
    manager.Update();
    manager.Update();
    // Four coefficients per colour, with only the first of each set. Red and blue are 3 x 1/6 =
    // 0.5; green adds the light's falloff 1 - 2/4 = 0.5, giving 3 x (1/6 + 0.5) = 2.
    const float expected0[12] = {0.5f, 0, 0, 0, 3 * (1 / 6.0f + 0.5f), 0, 0, 0, 0.5f, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(expected0[i], coefficients[i], 1e-5f) << i;
    // Distance 0 gives a falloff of 1, so green is 3 x (1/6 + 1) = 3.5. The index skips the first
    // probe's 12 floats, then red's 4.
    EXPECT_NEAR(3 * (1 / 6.0f + 1.0f), coefficients[12 + 4], 1e-5f) << "the second probe sits at the light";
    EXPECT_EQ(-1.0f, coefficients[24]) << "nothing past the probe set";
}

// With its own worker thread the kit solves off the calling thread, on the group's threads; a
// later Update publishes; synchronous counts fall once a solve is published.
TEST(EnlightenUpdateManager, TheWorkerThreadSolvesOnTheGroupAndPublishesOnTheCaller)
{
    // One thread and four must give the same texels, and the same number of runs, since a run is
    // counted once however many entries it has.
    for (int threads : {1, 4})
    {
        // Declared outside the inner block, so it outlives the manager and can still be asked for
        // its stop count.
        CountingGroup group(threads);
        const float faces[6][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.4f, 0.6f, 0.8f}, {0, 0, 0}};
        const std::vector<float> environment = FlatEnvironment(faces);
        // Held by pointer so that a fixture keeps its address while the vector grows.
        std::vector<std::unique_ptr<SystemFixture>> fixtures;
        for (uint8_t i = 0; i < 6; ++i)
            fixtures.emplace_back(new SystemFixture(uint8_t(10 + i), 2));
        // Sized once and never resized, because the systems keep pointers into it. Each system
        // owns 8 bytes, two texels of four.
        std::vector<uint8_t> atlas(6 * 8, 0);
        std::vector<TestSystem*> systems;
        {
            // The inner block ends the manager's life before the stop count is checked.
            TestManager manager(Properties(true, &group));
            for (size_t i = 0; i < fixtures.size(); ++i)
            {
                systems.push_back(manager.Make(*fixtures[i], &atlas[8 * i], 8));
                ASSERT_TRUE(manager.AddSystem(systems.back()));
                // Set by hand so that the fall to 0 checked below shows a published solve.
                systems.back()->SetSolvesOutstanding(1);
            }
            manager.SetGlobalState(State(1.0f, 1.0f));
            manager.SetEnvironment(Hash128(), 2, environment.data());
            manager.Update();
            manager.Update();
            // The solves run away from this thread, so the counts and texels are read only after
            // the flush.
            manager.Flush();
            EXPECT_EQ(1, group.started.load());
            // Two updates make two solves, and each takes two runs, however many systems there
            // are.
            EXPECT_EQ(4, group.runs.load()) << "two runs per solve: the points, then the texels";
            for (size_t i = 0; i < systems.size(); ++i)
            {
                EXPECT_EQ(Byte(0.4f), atlas[8 * i]) << threads << " threads, system " << i;
                // Byte 6 is the blue of the system's second texel (4 + 2), so both texels are
                // covered.
                EXPECT_EQ(Byte(0.8f), atlas[8 * i + 6]);
                EXPECT_EQ(0, systems[i]->GetSolvesOutstanding());
            }
            EXPECT_EQ(6u, manager.GetWorker().GetSystems().size());
            // A copy, not a reference, because the second call still needs the GUID when
            // systems[0] no longer points to a live system.
            const Hash128 removed = systems[0]->GetGuid();          // the system goes with its removal
            manager.RemoveSystem(removed, 0);
            manager.RemoveSystem(removed, 0);
            manager.Flush();
            EXPECT_EQ(5u, manager.GetWorker().GetSystems().size()) << "removed once; the second removal finds nothing";
        }
        EXPECT_EQ(1, group.stopped.load()) << "the group stops with the worker";
    }
}

// Three points in clusters 0, 1, 1; cluster 1 belongs to renderer R. R's materials made
// dynamically emissive in (0.25, 0.5, 1) give points 1 and 2 that emission; point 0 keeps its
// rendered one; another renderer covers nothing.
TEST(EnlightenMaterials, ARenderersClustersEmitItsDynamicColour)
{
    SystemFixture fixture(5, 3);
    Enlighten::ClusterAlbedoWorkspaceMaterialData workspace = {};
    // Three points, two clusters and a 3 x 1 image, so each point has a texel of its own.
    const Enlighten::AlbedoWorkspaceHeader header = {3, 2, 3, 1};
    std::memcpy(workspace.m_Header, &header, sizeof(header));
    const uint32_t texels[3] = {0, 1, 2};
    const uint32_t clusters[3] = {0, 1, 1};
    // Sixteen bytes per cluster, so byte 16 begins the owner of cluster 1 and matches the first
    // byte of renderer below.
    uint8_t owners[32] = {};
    owners[16] = 0xE1;
    workspace.m_Blocks[0] = {const_cast<uint32_t*>(texels), 0, 12, 0, 0};
    workspace.m_Blocks[1] = {const_cast<uint32_t*>(clusters), 0, 12, 0, 0};
    workspace.m_Blocks[2] = {owners, 0, 32, 0, 0};
    ASSERT_TRUE(Enlighten::FinishLoad(workspace));
    alignas(16) uint8_t emissiveMemory[80], materialMemory[48];
    Enlighten::EmissiveBuffer* emissive = Enlighten::CreateEmissiveBuffer(emissiveMemory, fixture.input);
    Enlighten::DynamicMaterialWorkspace* materials = Enlighten::CreateDynamicMaterialWorkspace(materialMemory, workspace);
    // Only point 0 has rendered emission, 51/255 = 0.2 in red. The other two are black, so any
    // colour they show later comes from the dynamic material.
    const uint8_t image[12] = {51, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    ASSERT_TRUE(Enlighten::InitialiseEmissiveBufferFromTexture(materials, workspace, {image, 3, 1, 12}, Enlighten::kEmissiveRGBA8,
                                                               Enlighten::kAlbedoRGBA8, emissive));
    // Scratch memory shared by the lookups below; its size depends on the workspace, so it is
    // asked for rather than fixed.
    std::vector<uint8_t> lookup(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(workspace));
    uint8_t renderer[16] = {0xE1}, other[16] = {0xE2}, all[16];
    std::memset(all, 0xFF, sizeof(all));
    const float colour[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    EXPECT_FALSE(Enlighten::InitialiseMaterialEmissiveAsDynamic(materials, workspace, other, all, all, lookup.data()));
    // Comes before the colour is set: the renderer's materials are first marked dynamic, then
    // given a colour, and UpdateEmissiveBuffer finally carries that colour into the buffer the
    // test reads.
    ASSERT_TRUE(Enlighten::InitialiseMaterialEmissiveAsDynamic(materials, workspace, renderer, all, all, lookup.data()));
    ASSERT_TRUE(Enlighten::SetMaterialEmissiveColour(materials, workspace, renderer, all, all, colour, lookup.data()));
    ASSERT_TRUE(Enlighten::UpdateEmissiveBuffer(materials, workspace, emissive));
    const float* colours = Enlighten::GetColours(emissive);
    // Still the value from the image: point 0 is in cluster 0, which the renderer does not own.
    EXPECT_FLOAT_EQ(0.2f, colours[0]);
    for (int p = 1; p < 3; ++p)
    {
        EXPECT_FLOAT_EQ(0.25f, colours[4 * p]);
        EXPECT_FLOAT_EQ(0.5f, colours[4 * p + 1]);
        EXPECT_FLOAT_EQ(1.0f, colours[4 * p + 2]);
    }
    // With two clusters the valid indices are 0 and 1, so the 2 must make the load fail.
    const uint32_t badClusters[3] = {0, 2, 1};
    workspace.m_Blocks[1].m_DataStart = const_cast<uint32_t*>(badClusters);
    EXPECT_FALSE(Enlighten::FinishLoad(workspace)) << "a cluster past the header's count";
}
