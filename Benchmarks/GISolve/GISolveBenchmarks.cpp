// A solve of a synthetic room (six walls of 96 x 96 sample points, four point lights and a
// directional light under a flat environment) by the GI kit on 1 and on 4 "EnlightenWorker"
// threads: what the player's runtime CPU usage setting trades.

#include "External/Enlighten/EnlightenUpdateManager.h"
#include "External/Enlighten/TestFixtures/SampleSystem.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
const uint32_t kSide = 96;

// Wall w of the room (10 units a side), its points facing inwards.
std::vector<Enlighten::InputPoint> WallPoints(int w)
{
    std::vector<Enlighten::InputPoint> points;
    const int axis = w / 2;
    const float side = (w % 2 == 0) ? 0.0f : 10.0f;
    for (uint32_t i = 0; i < kSide * kSide; ++i)
    {
        float position[3], normal[3] = {0, 0, 0};
        position[axis] = side;
        position[(axis + 1) % 3] = 10.0f * float(i % kSide) / kSide;
        position[(axis + 2) % 3] = 10.0f * float(i / kSide) / kSide;
        normal[axis] = side == 0.0f ? 1.0f : -1.0f;
        points.push_back(Enlighten::InputPoint{{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}, 0, 0});
    }
    return points;
}

void SolveRoom(benchmark::State& state)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(int(state.range(0)));
    Enlighten::UpdateManagerProperties properties;
    properties.m_UseWorkerThread = 0;
    properties.m_ThreadGroup = group;
    std::vector<std::unique_ptr<SampleSystem>> walls;
    for (int w = 0; w < 6; ++w)
        walls.emplace_back(new SampleSystem(uint8_t(w + 1), WallPoints(w), kSide, 0.8f));
    {
        Enlighten::MultithreadCpuUpdateManager manager(properties);
        for (const auto& wall : walls)
            manager.AddSystem(manager.CreateSystem(&wall->core, &wall->input, nullptr, 1));
        std::vector<float> environment(8 * 8 * 6 * 4, 0.2f);
        manager.SetEnvironment(Hash128(), 8, environment.data());
        for (int l = 0; l < 5; ++l)
        {
            Enlighten::LightRecord light = Enlighten::MakeDefaultLight(l < 4 ? Enlighten::kPointLight : Enlighten::kDirectionalLight);
            light.m_Position[0] = 2.0f + 2.0f * float(l);
            light.m_Position[1] = light.m_Position[2] = 5.0f;
            light.m_Range = 8.0f;
            Hash128 guid;
            guid.bytes[0] = uint8_t(l);
            manager.EnqueueAddLight(guid, light, l == 4, true, 0, 1);
        }
        for (auto _ : state)
            manager.Update();
        state.SetItemsProcessed(int64_t(state.iterations()) * 6 * kSide * kSide);
    }
    group->Release();
}
}

BENCHMARK(SolveRoom)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
