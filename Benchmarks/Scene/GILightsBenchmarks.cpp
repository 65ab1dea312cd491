/*
 * Four benchmarks time one update per iteration over a fixed set of lights. The engine pair fills
 * a GIWorld and calls PostUpdate on its runtime manager; the plain pair fills a PlainLights and
 * calls Update. Each runs one untimed update first, so the timed ones start from a set already
 * recorded. The engine rows name their plain rows by string, so a renamed plain function needs its
 * string changed too.
 */
#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// A frame's real-time GI light update beside 1,000 or 8,000 lights that do not change (each
// light's key worked out and the set compared with the kit's), and the frame after half of them
// left. Against what a programmer would write without the engine: each light's state in a plain
// record, hashed whole, the keys sorted and compared with the last frame's.
namespace
{
struct GIWorld
{
    GIWorld()
    {
        StartSceneWorld();
        // The comma drops the call's result and yields true, so the static runs the builder's
        // start-up once per program, however many worlds are built.
        static const bool builder = (GameBuilder::InitializeBuilderEngine(), true);
        (void)builder;
        settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        settings->Reset();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        runtime = new EnlightenRuntimeManager(4);
        runtime->SetSynchronousMode(true);
        runtime->UpdateSceneSystems(TolvaStr());
    }
    // Takes down in reverse: the lights go while the runtime and settings still exist, and the
    // context's pointer is cleared before the settings it refers to are destroyed. The last wait
    // keeps this world's frees out of the next benchmark's timing.
    ~GIWorld()
    {
        for (Tolva::GameObject* go : lights)
            DestroyObjectHighLevel(go);
        delete runtime;
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroySingleObject(settings);
        WaitForBatchDeletes();
    }
    // The world destroys what its raw pointers refer to, so a copy would destroy the same objects
    // twice.
    GIWorld(const GIWorld&) = delete;
    GIWorld& operator=(const GIWorld&) = delete;

    void AddLights(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // Placed before the light joins, as a loaded light is.
            Tolva::GameObject& go = CreateGameObject("Light", "Transform", static_cast<const char*>(nullptr));
            // A grid 100 lights wide with 10 units between neighbours: light 250 stands at (500,
            // 3, 20). The integer division happens before the cast to float.
            go.QueryComponentTransform()->SetPosition(Vector3f(float(i % 100) * 10.0f, 3.0f, float(i / 100) * 10.0f));
            AddComponents(go, "Light", static_cast<const char*>(nullptr));
            lights.push_back(&go);
        }
    }

    LightmapSettings* settings = nullptr;
    EnlightenRuntimeManager* runtime = nullptr;
    std::vector<Tolva::GameObject*> lights;
};

void BM_RealtimeGILightsUnchanged(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainLightKeysUnchanged");
    GIWorld world;
    world.AddLights(size_t(state.range(0)));
    world.runtime->PostUpdate();
    // With the error set before the loop, the loop runs no iterations, so a run without its full
    // set of lights gives no timing.
    if (world.runtime->GetLightsInKit().size() != size_t(state.range(0)))
        state.SkipWithError(("the lights did not reach the kit: " + std::to_string(world.runtime->GetLightsInKit().size())).c_str());
    for (auto _ : state)
        world.runtime->PostUpdate();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RealtimeGILightsUnchanged)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Half the lights are disabled before each timed frame and enabled again after it.
void BM_RealtimeGILightsHalfLeave(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainLightKeysHalfLeave");
    GIWorld world;
    world.AddLights(size_t(state.range(0)));
    world.runtime->PostUpdate();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Even indices only: of 1,000 lights, 500 leave.
        for (size_t i = 0; i < world.lights.size(); i += 2)
            world.lights[i]->QueryComponent<Light>()->SetEnabled(false);
        state.ResumeTiming();
        world.runtime->PostUpdate();
        state.PauseTiming();
        for (size_t i = 0; i < world.lights.size(); i += 2)
            world.lights[i]->QueryComponent<Light>()->SetEnabled(true);
        // Takes the lights back untimed. Without it the next timed update would find the same
        // half-set as the last one, and so no change.
        world.runtime->PostUpdate();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RealtimeGILightsHalfLeave)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The state a light's key covers: its world-to-local matrix, range, spot angle, colour,
// intensity, bounce intensity, shadows and type.
struct PlainLight
{
    float worldToLocal[16];
    float range, spotAngle, colour[4], intensity, bounce;
    int shadows, type;
    // Must stay last: the hash stops at this field's offset, so a field placed after it would not
    // affect the key.
    bool enabled;
};

struct PlainKey
{
    uint64_t words[2];
    bool operator<(const PlainKey& other) const
    {
        // The second word decides only when the first words tie: {1, 9} comes before {2, 0}.
        return words[0] != other.words[0] ? words[0] < other.words[0] : words[1] < other.words[1];
    }
    bool operator==(const PlainKey& other) const { return words[0] == other.words[0] && words[1] == other.words[1]; }
};

struct PlainLights
{
    explicit PlainLights(size_t count) : lights(count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            PlainLight& light = lights[i];
            // The hash reads raw bytes, so each one needs a known value. Fields not set below,
            // such as shadows, stay 0.
            std::memset(&light, 0, sizeof(light));
            // Steps of 5 reach elements 0, 5, 10 and 15, the diagonal of the 4x4 matrix.
            for (int d = 0; d < 4; ++d)
                light.worldToLocal[5 * d] = 1.0f;
            // The inverse of an unrotated light's position is its negation, on the same grid as
            // GIWorld::AddLights: light 250 gets (-500, -3, -20). This also makes each light's key
            // input distinct.
            light.worldToLocal[12] = -float(i % 100) * 10.0f;
            light.worldToLocal[13] = -3.0f;
            light.worldToLocal[14] = -float(i / 100) * 10.0f;
            light.range = 10.0f;
            light.spotAngle = 30.0f;
            std::fill(light.colour, light.colour + 4, 1.0f);
            light.intensity = light.bounce = 1.0f;
            light.type = 2;
            light.enabled = true;
        }
    }

    // The frame's keys, sorted; true when they differ from the last frame's.
    bool Update()
    {
        keys.clear();
        for (const PlainLight& light : lights)
        {
            if (!light.enabled)
                continue;
            // The words go in as the hash's seed and come out as its result, so they start equal
            // for each light.
            PlainKey key = {{0, 0}};
            SpookyHash::Hash128(&light, offsetof(PlainLight, enabled), &key.words[0], &key.words[1]);
            keys.push_back(key);
        }
        // Sorting makes the comparison independent of the order of the lights; lists of different
        // lengths also count as changed.
        std::sort(keys.begin(), keys.end());
        const bool changed = keys != lastKeys;
        // The swap records the new keys without copying and leaves the old list's storage for the
        // next call to clear and refill.
        if (changed)
            lastKeys.swap(keys);
        return changed;
    }

    std::vector<PlainLight> lights;
    std::vector<PlainKey> keys, lastKeys;
};

void BM_PlainLightKeysUnchanged(benchmark::State& state)
{
    PlainLights plain(size_t(state.range(0)));
    // Fills lastKeys, so each timed update compares equal lists and returns false.
    plain.Update();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.Update());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLightKeysUnchanged)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_PlainLightKeysHalfLeave(benchmark::State& state)
{
    PlainLights plain(size_t(state.range(0)));
    plain.Update();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < plain.lights.size(); i += 2)
            plain.lights[i].enabled = false;
        state.ResumeTiming();
        benchmark::DoNotOptimize(plain.Update());
        state.PauseTiming();
        for (size_t i = 0; i < plain.lights.size(); i += 2)
            plain.lights[i].enabled = true;
        // Puts the full set back in lastKeys, so the next timed update again compares 500 keys
        // with 1,000 in the smaller run.
        plain.Update();
        state.ResumeTiming();
    }
    // Counts disabled lights too, as the engine row does, so the two rates stay comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLightKeysHalfLeave)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);
}
