#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/GIBake/GIBake.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
const char kSystemA[] = "3f000000000000000000000000000001";
const char kSystemB[] = "00aa0000000000000000000000000002";
const char kGuidA[] = "a1000000000000000000000000000000";
const char kGuidB[] = "b2000000000000000000000000000000";
const char kProbeSet[] = "7700000000000000000000000000000c";
const char kAlbedoError[] = "Error: Global Illumination requires a graphics device to render albedo.";

Hash128 Hash(const char* text)
{
    return HexStringToHash128(text, 32);
}

// Two systems, A (2 x 2 texels) at (0, 0) and B (4 x 2, bounce weight 0.5) at (4, 4) of one
// 8 x 8 atlas, and a probe set of three probes, baked into the test's temporary folder. The
// scene's flat ambient (0.5, 0.25, 1.0) is linear (0.214, 0.051, 1.0): bytes (55, 13, 255) for A
// and (27, 6, 128) for B (python3: ((c + 0.055) / 1.055) ** 2.4, int(x * 255 + 0.5)); without a
// graphics device the albedo cannot be rendered and stays white.
class EnlightenRuntimeManagerTest : public RenderLoopTests::RenderLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderLoopTests::RenderLoopTest::SetUpTestSuite();
        LightmapSettings::RegisterClassA();
        LightProbes::RegisterClassA();
        Texture2D::RegisterClassA();
        RenderSettings::RegisterClassA();
        Object::InitializeAllClasses();
        RenderSettings::InitializeClass();
    }
    static void TearDownTestSuite() { RenderSettings::CleanupClass(); }

    void SetUp() override
    {
        RenderLoopTests::RenderLoopTest::SetUp();
        SetCachedActiveColorSpace(0);
        render = RendererTests::ProduceObject<RenderSettings>();
        render->Reset();
        render->SetAmbientMode(RenderSettings::kAmbientFlat);
        render->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        render->SetAmbientIntensity(1.0f);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
        settings = RendererTests::ProduceObject<LightmapSettings>();
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        folder = ::testing::TempDir() + "tolva_gi_runtime_" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "'").c_str());
        const std::string description =
            std::string(R"({"systems": [{"hash": ")") + kSystemA + R"(", "guid": ")" + kGuidA + R"(", "size": [2, 2]},)" +
            R"({"hash": ")" + kSystemB + R"(", "guid": ")" + kGuidB + R"(", "size": [4, 2], "bounce": 0.5}],)" +
            R"("probeSets": [{"hash": ")" + kProbeSet + R"(", "guid": "c3000000000000000000000000000000",)" +
            R"( "positions": [[0, 0, 0], [1, 2, 3], [-4, 5, 6]]}]})";
        std::map<std::string, std::vector<uint8_t>> files;
        std::string error;
        ASSERT_TRUE(GIBake::Bake(description, files, error)) << error;
        ASSERT_TRUE(GIBake::WriteFiles(folder, files, error)) << error;
    }

    void TearDown() override
    {
        manager.reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        if (probes != nullptr)
            DestroySingleObject(probes);
        DestroySingleObject(settings);
        DestroySingleObject(render);
        SetCachedActiveColorSpace(-1);
        std::system(("rm -rf '" + folder + "'").c_str());
        RenderLoopTests::RenderLoopTest::TearDown();
    }

    void MapBothSystems()
    {
        dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
        systems.resize_initialized(2);
        systems[0].inputSystemHash = Hash(kGuidA);
        systems[0].radiositySystemHash = Hash(kSystemA);
        systems[1].inputSystemHash = Hash(kGuidB);
        systems[1].radiositySystemHash = Hash(kSystemB);
        systems[1].atlasOffsetX = systems[1].atlasOffsetY = 4;
        dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTempAlloc);
        atlases.resize_initialized(1);
        atlases[0].atlasSize = 8;
        atlases[0].atlasHash.bytes[0] = 1;
        settings->GetEnlightenSceneMapping().SetRecords(dynamic_array<EnlightenRendererInformation>(kMemTempAlloc), systems, atlases,
                                                        dynamic_array<EnlightenTerrainChunksInformation>(kMemTempAlloc));
    }

    void ClearMapping()
    {
        settings->GetEnlightenSceneMapping().SetRecords(
            dynamic_array<EnlightenRendererInformation>(kMemTempAlloc), dynamic_array<EnlightenSystemInformation>(kMemTempAlloc),
            dynamic_array<EnlightenSystemAtlasInformation>(kMemTempAlloc), dynamic_array<EnlightenTerrainChunksInformation>(kMemTempAlloc));
    }

    // Light probes of `count` positions whose baked probe set covers three of them from offset.
    void MakeProbes(int count, int offset)
    {
        if (probes == nullptr)
        {
            probes = RendererTests::ProduceObject<LightProbes>();
            probes->Reset();
            settings->SetLightProbesInstanceID(probes->GetInstanceID());
        }
        LightProbeData data;
        data.m_Positions.resize_initialized(size_t(count), Vector3f(0, 0, 0));
        ProbeSetIndex set;
        set.m_Hash = Hash(kProbeSet);
        set.m_Offset = offset;
        set.m_Size = 3;
        data.m_ProbeSets.push_back(set);
        probes->SetData(data);
    }

    EnlightenRuntimeManager& Make(int processors)
    {
        manager.reset(new EnlightenRuntimeManager(processors));
        return *manager;
    }

    Light& MakeGILight(LightType type, const Vector3f& position, float bounce = 1.0f)
    {
        Light& light = MakeLight(type, ColorRGBAf(1, 1, 1, 1), 1.0f, position);
        light.SetLightmapping(4);
        light.SetBounceIntensity(bounce);
        return light;
    }

    static void ExpectTexel(const Texture2D& atlas, int x, int y, const uint8_t expected[4])
    {
        const uint8_t* texel = atlas.GetImageData() + 4 * (y * 8 + x);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(expected[c], texel[c]) << "texel (" << x << ", " << y << ") channel " << c;
    }

    RenderSettings* render = nullptr;
    LightmapSettings* settings = nullptr;
    LightProbes* probes = nullptr;
    std::string folder;
    std::unique_ptr<EnlightenRuntimeManager> manager;
};
}

TEST(EnlightenRuntime, WorkerThreadsFollowTheCPUUsageAndTheProcessors)
{
    struct Row { int usage, processors, workers; };
    const Row rows[] = {{25, 16, 4}, {25, 4, 1}, {0, 16, 1}, {-20, 16, 1}, {100, 16, 16}, {250, 16, 16},
                        {50, 1, 1}, {33, 12, 3}, {99, 8, 7}, {10, 15, 1}};
    for (const Row& row : rows)
        EXPECT_EQ(row.workers, CalculateGIWorkerThreadCount(row.usage, row.processors)) << row.usage << "% of " << row.processors;
}

// Attenuation 1 / (1 + 25 x) of the squared sample distances (python3): 0.6813852^2 gives
// 0.0793201, 0.0714286^2 gives 0.8868778; entries 0 and 1 are zero and 15 the kit's 1.
TEST(EnlightenRuntime, TheFalloffTableSamplesTheEngineAttenuation)
{
    const float* table = GetLightFalloffTable();
    EXPECT_EQ(0.0f, table[0]);
    EXPECT_EQ(0.0f, table[1]);
    EXPECT_NEAR(0.0793201f, table[2], 1e-6f);
    EXPECT_NEAR(0.8868778f, table[14], 1e-6f);
    EXPECT_EQ(1.0f, table[15]);
    EXPECT_NEAR(1.0f / (1.0f + 25.0f * 0.8f) * (1.0f - (0.8f - 0.64f) / 0.36f), GIAttenuation(0.8f), 1e-7f) << "tapered above 0.64";
    EXPECT_EQ(0.0f, GIAttenuation(1.5f));
}

// Solved synchronously and over 1 and 4 workers: each texel of a system holds what the kit
// computes for it, the rest of the atlas stays clear, and the lightmap settings get the atlas.
TEST_F(EnlightenRuntimeManagerTest, TheAtlasHoldsEachSystemsSolve)
{
    struct Row { int processors; bool synchronous; int workers; };
    const Row rows[] = {{4, true, 1}, {4, false, 1}, {16, true, 4}, {16, false, 4}};
    for (const Row& row : rows)
    {
        MapBothSystems();
        EnlightenRuntimeManager& runtime = Make(row.processors);
        runtime.SetSynchronousMode(row.synchronous);
        runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
        EXPECT_EQ(row.workers, runtime.GetWorkerThreadCount());
        EXPECT_EQ(2u, runtime.GetSystemCountInKit());
        runtime.PostUpdate();
        if (!row.synchronous)
        {
            // a frame finds the kit busy until its solve is done; then it publishes that solve
            runtime.GetUpdateManager()->Flush();
            runtime.PostUpdate();
        }
        Texture2D* atlas = runtime.GetSystemOutputTexture(Hash(kSystemA), 0);
        ASSERT_NE(nullptr, atlas);
        EXPECT_EQ(atlas, runtime.GetSystemOutputTexture(Hash(kSystemB), 0)) << "one atlas for both";
        const uint8_t a[4] = {55, 13, 255, 255}, b[4] = {27, 6, 128, 255}, none[4] = {0, 0, 0, 0};
        ExpectTexel(*atlas, 0, 0, a);
        ExpectTexel(*atlas, 1, 1, a);
        ExpectTexel(*atlas, 4, 4, b);
        ExpectTexel(*atlas, 7, 5, b);
        ExpectTexel(*atlas, 2, 0, none);
        ExpectTexel(*atlas, 4, 6, none);
        EXPECT_EQ(atlas->GetTextureID(), settings->GetRealtimeLightmapTexture(0));
        const std::vector<std::string> errors = Errors();
        EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), kAlbedoError));
        manager.reset();
    }
}

TEST_F(EnlightenRuntimeManagerTest, LoadingTheSameSceneTwiceAddsAndRemovesNothing)
{
    MapBothSystems();
    EnlightenRuntimeManager& runtime = Make(4);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    const int invalidations = runtime.GetUpdateManager()->GetInvalidationCount();
    const auto systems = runtime.GetUpdateManager()->GetSystems();
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    EXPECT_EQ(invalidations, runtime.GetUpdateManager()->GetInvalidationCount()) << "no change set reached the kit";
    EXPECT_EQ(systems, runtime.GetUpdateManager()->GetSystems()) << "the same kit systems";
    EXPECT_EQ(2u, runtime.GetScheduledMaterialUpdates().size()) << "only the materials are scheduled again";
    ClearMapping();
    runtime.UpdateSceneSystems(TolvaStr());
    EXPECT_EQ(0u, runtime.GetSystemCountInKit());
    EXPECT_EQ(0, settings->GetRealtimeLightmapTexture(0));
    EXPECT_EQ(1u, runtime.GetAtlasRecords().size()) << "released at the end of the next update";
    runtime.PostUpdate();
    EXPECT_EQ(0u, runtime.GetAtlasRecords().size());
}

// A moved and a rotated light change their keys and are sent again; a light of bounce
// intensity 0 is kept among the lights in the kit but never sent; an area light (mode 2, outside
// the real-time mask 4) is not taken at all.
TEST_F(EnlightenRuntimeManagerTest, LightsAreSentOnceForEachKey)
{
    MapBothSystems();
    EnlightenRuntimeManager& runtime = Make(4);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    runtime.SetSynchronousMode(true);
    Light& point = MakeGILight(kLightPoint, Vector3f(1, 2, 3));
    Light& spot = MakeGILight(kLightSpot, Vector3f(0, 0, 0));
    MakeGILight(kLightPoint, Vector3f(5, 5, 5), 0.0f);
    MakeGILight(kLightArea, Vector3f(0, 1, 0));
    runtime.PostUpdate();
    EXPECT_EQ(3u, runtime.GetLightsInKit().size());
    EXPECT_EQ(2, runtime.GetLightQueueCount());
    runtime.PostUpdate();
    EXPECT_EQ(2, runtime.GetLightQueueCount()) << "unchanged keys send nothing";

    Transform* transform = point.GetGameObjectPtr()->QueryComponentTransform();
    point.RemoveFromManager();
    transform->SetLocalTRS(Vector3f(1, 2, 4), Quaternionf::identity(), Vector3f(1, 1, 1));
    point.AddToManager();
    runtime.PostUpdate();
    EXPECT_EQ(3, runtime.GetLightQueueCount()) << "a moved light";
    Transform* spotTransform = spot.GetGameObjectPtr()->QueryComponentTransform();
    spot.RemoveFromManager();
    spotTransform->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f), Vector3f(1, 1, 1));
    spot.AddToManager();
    runtime.PostUpdate();
    EXPECT_EQ(4, runtime.GetLightQueueCount()) << "a rotated light";
    EXPECT_EQ(3u, runtime.GetLightsInKit().size());
}

// Lights leaving the kit among many, in several orders (the first record, the last, one in the
// middle, three at once, one taken back and left again, all but one): after each frame the
// records are the ones before less those that left, in the order they had, with a light that
// came back at the end; the kit holds as many lights.
TEST_F(EnlightenRuntimeManagerTest, LightsLeavingAmongManyLeaveTheOthersInTheirOrder)
{
    MapBothSystems();
    EnlightenRuntimeManager& runtime = Make(4);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    runtime.SetSynchronousMode(true);
    std::map<int, Light*> byID;
    for (int i = 0; i < 12; ++i)
    {
        Light& light = MakeGILight(kLightPoint, Vector3f(float(i), 0.0f, 0.0f));
        byID[light.GetInstanceID()] = &light;
    }
    runtime.PostUpdate();
    std::vector<int> expected;
    for (const EnlightenRuntimeManager::LightEntry& entry : runtime.GetLightsInKit())
        expected.push_back(entry.instanceID);
    ASSERT_EQ(12u, expected.size());
    ASSERT_EQ(12u, std::set<int>(expected.begin(), expected.end()).size());

    struct Step
    {
        const char* what;
        std::vector<size_t> leaving;    // places among the records before the frame
        bool takeBackFirstLeft;         // the step's first leaving light comes back in the next step
    };
    const Step steps[] = {
        {"the first record", {0}, false},
        {"the last record", {10}, false},
        {"one in the middle", {4}, true},
        {"three at once", {1, 3, 6}, false},
        {"all but one", {0, 1, 2, 3, 4, 5}, false},
    };
    Light* comingBack = nullptr;
    for (const Step& step : steps)
    {
        std::vector<int> left;
        for (size_t place : step.leaving)
            left.push_back(expected[place]);
        for (int id : left)
            byID[id]->RemoveFromManager();
        if (comingBack != nullptr)
        {
            comingBack->AddToManager();
            expected.push_back(comingBack->GetInstanceID());
            comingBack = nullptr;
        }
        for (int id : left)
            expected.erase(std::find(expected.begin(), expected.end(), id));
        if (step.takeBackFirstLeft)
            comingBack = byID[left.front()];
        runtime.PostUpdate();
        std::vector<int> records;
        for (const EnlightenRuntimeManager::LightEntry& entry : runtime.GetLightsInKit())
            records.push_back(entry.instanceID);
        EXPECT_EQ(expected, records) << step.what;
        runtime.GetUpdateManager()->Flush();
        EXPECT_EQ(expected.size(), runtime.GetUpdateManager()->GetWorker().GetLightCount()) << step.what;
    }
    EXPECT_EQ(1u, expected.size()) << "the table leaves one light";
}

// A scene's lighting settings asking for another share of the processors rebuild the kit with
// as many workers (25 % of 4 is 1, 100 % is 4); the new kit starts without lights, so every light
// is sent to it again, in the order the records had, and unchanged keys still send nothing after.
TEST_F(EnlightenRuntimeManagerTest, LightsAreSentAgainToAKitRebuiltForOtherWorkers)
{
    MapBothSystems();
    EnlightenRuntimeManager& runtime = Make(4);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    runtime.SetSynchronousMode(true);
    for (int i = 0; i < 3; ++i)
        MakeGILight(kLightPoint, Vector3f(float(i), 1.0f, 0.0f));
    runtime.PostUpdate();
    ASSERT_EQ(1, runtime.GetWorkerThreadCount());
    ASSERT_EQ(3, runtime.GetLightQueueCount());
    std::vector<int> before;
    for (const EnlightenRuntimeManager::LightEntry& entry : runtime.GetLightsInKit())
        before.push_back(entry.instanceID);

    // The CPU usage is the settings' last stored field, an int: the scene's settings as stored,
    // with that field changed, read back.
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    WriteObjectToBytes(*settings, stored, kNoTransferInstructionFlags);
    const int32_t usage = 100;
    std::memcpy(stored.data() + stored.size() - sizeof(usage), &usage, sizeof(usage));
    ReadObjectFromBytes(*settings, stored, kNoTransferInstructionFlags);
    ASSERT_EQ(100, settings->GetRuntimeCPUUsage());
    runtime.PostUpdate();
    EXPECT_EQ(4, runtime.GetWorkerThreadCount());
    EXPECT_EQ(6, runtime.GetLightQueueCount()) << "each light sent once more";
    std::vector<int> after;
    for (const EnlightenRuntimeManager::LightEntry& entry : runtime.GetLightsInKit())
        after.push_back(entry.instanceID);
    EXPECT_EQ(before, after);
    runtime.GetUpdateManager()->Flush();
    EXPECT_EQ(3u, runtime.GetUpdateManager()->GetWorker().GetLightCount());
    runtime.PostUpdate();
    EXPECT_EQ(6, runtime.GetLightQueueCount()) << "unchanged keys send nothing";
}

// The probe coefficients move when the light probes change; the probe set that stays in the kit
// is pointed at its new place before the next solve, so the kit never writes freed memory (the
// check build's address checks) and the values land at the set's offset. Each probe's L0 is the
// ambient's average colour: red 0.2140411.
TEST_F(EnlightenRuntimeManagerTest, ProbeSetsFollowTheirCoefficientsWhenTheArrayMoves)
{
    MapBothSystems();
    MakeProbes(3, 0);
    EnlightenRuntimeManager& runtime = Make(16);
    runtime.SetSynchronousMode(true);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    EXPECT_EQ(1u, runtime.GetProbeSetCountInKit());
    runtime.PostUpdate();
    ASSERT_EQ(3u, runtime.GetProbeCoefficients().size());
    EXPECT_NEAR(0.2140411f, runtime.GetProbeCoefficients()[0].sh[0], 1e-5f);

    MakeProbes(40, 37);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    EXPECT_EQ(1u, runtime.GetProbeSetCountInKit()) << "the same probe set stayed";
    runtime.PostUpdate();
    ASSERT_EQ(40u, runtime.GetProbeCoefficients().size());
    EXPECT_EQ(0.0f, runtime.GetProbeCoefficients()[0].sh[0]);
    EXPECT_EQ(0.0f, runtime.GetProbeCoefficients()[36].sh[0]);
    for (size_t i = 37; i < 40; ++i)
    {
        EXPECT_NEAR(0.2140411f, runtime.GetProbeCoefficients()[i].sh[0], 1e-5f) << i;
        EXPECT_NEAR(1.0f, runtime.GetProbeCoefficients()[i].sh[8], 1e-5f) << "blue L0";
    }
}

// Outside synchronous mode a frame has the kit solve only while it holds a system or a probe
// set; with neither, frames hand it no solve, and once the scene brings systems in, the first
// frame does again and its solve reaches the atlas.
TEST_F(EnlightenRuntimeManagerTest, FramesWithNothingInTheKitHandItNoSolve)
{
    EnlightenRuntimeManager& runtime = Make(4);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    ASSERT_NE(nullptr, runtime.GetUpdateManager());
    EXPECT_EQ(0u, runtime.GetSystemCountInKit());
    EXPECT_EQ(0u, runtime.GetProbeSetCountInKit());
    for (int frame = 0; frame < 3; ++frame)
        runtime.PostUpdate();
    EXPECT_EQ(0, runtime.GetUpdateManager()->GetSolveCount());
    EXPECT_EQ(0u, runtime.GetUpdateCount());

    MapBothSystems();
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    EXPECT_EQ(2u, runtime.GetSystemCountInKit());
    runtime.PostUpdate();
    EXPECT_EQ(1, runtime.GetUpdateManager()->GetSolveCount());
    runtime.GetUpdateManager()->Flush();
    runtime.PostUpdate();
    Texture2D* atlas = runtime.GetSystemOutputTexture(Hash(kSystemA), 0);
    ASSERT_NE(nullptr, atlas);
    const uint8_t a[4] = {55, 13, 255, 255};
    ExpectTexel(*atlas, 0, 0, a);
}

TEST_F(EnlightenRuntimeManagerTest, NothingHappensWithRealtimeLightmapsOff)
{
    MapBothSystems();
    EnlightenRuntimeManager& runtime = Make(4);
    runtime.UpdateSceneSystems(TolvaStr(folder.c_str()));
    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    runtime.PostUpdate();
    EXPECT_EQ(0u, runtime.GetUpdateCount());
    settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    ClearMapping();
    runtime.UpdateSceneSystems(TolvaStr());
    runtime.SetSynchronousMode(true);
    runtime.PostUpdate();
    EXPECT_EQ(1u, runtime.GetUpdateCount()) << "synchronous mode without systems updates once";
}
