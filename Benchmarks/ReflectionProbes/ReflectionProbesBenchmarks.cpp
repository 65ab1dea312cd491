// One real-time reflection probe (128 pixels a face) among 200 lit cubes, refreshed every frame,
// on the OpenGL core device on Mesa. Each iteration is one frame of the probe manager's update:
// time-sliced face by face (one of its eight requests: a face, or a filtering step) against what
// a game picks without time slicing, the complete render of all six faces and both filtering
// steps every frame. The GPU's work is waited for outside the timing; the CPU column is the main
// thread's own cost of a frame (llvmpipe draws on its own thread); compare the medians (sliced /
// complete).

#include "Benchmarks/Common/OffscreenEngine.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tools/PlayerDataFolder/Builder/PrimitiveMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using offscreenengine::MakeObject;
using offscreenengine::Produce;

namespace
{
const int kCubeCount = 200;
// The built-in shaders the capture and its filtering find by name, as the player's script mapper lists them.
const char* const kBuiltinShaders[] = {"Internal-BlitCopy.shader", "Internal-CubeBlur.shader", "Internal-CubeCopy.shader",
                                       "Internal-CubeBlend.shader"};

struct ProbeWorld
{
    std::string failure;
    ReflectionProbe* probe = nullptr;

    ProbeWorld()
    {
        setenv("LP_NUM_THREADS", "1", 0);
        failure = offscreenengine::StartEngine(64, 64, false, TOLVA_PLAYER_DATA_FOLDER);
        if (!failure.empty())
            return;
        Shader* lit = offscreenengine::LoadShader(TOLVA_SAMPLE_LIT_SHADER);
        Mesh* cube = Produce<Mesh>();
        if (lit == nullptr || !GameBuilder::GeneratePrimitiveMesh(GameBuilder::kPrimitiveShapeCube, *cube))
        {
            failure = "the lit shader or the cube mesh was not made";
            return;
        }
        ScriptMapper* mapper = Produce<ScriptMapper>();
        for (const char* name : kBuiltinShaders)
        {
            Shader* shader = offscreenengine::LoadShader((std::string(TOLVA_BUILTIN_SHADERS_DIR) + "/" + name).c_str());
            if (shader == nullptr)
            {
                failure = std::string(name) + " did not load";
                return;
            }
            mapper->AddShader(*shader);
        }
        SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
        RenderSettings* settings = Produce<RenderSettings>();
        settings->SetUseFog(false);
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
        QualitySettings* quality = Produce<QualitySettings>();
        quality->SetRealtimeReflectionProbes(true);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        offscreenengine::MakeSun(Quaternionf(0.3826834f, 0, 0, 0.9238795f), ColorRGBAf(1, 0.96f, 0.88f, 1));

        // The cubes on a ring of rings around the probe, 3 to 9 away.
        Tolva::Material* material = Tolva::Material::CreateMaterial(*lit, 0);
        for (int i = 0; i < kCubeCount; ++i)
        {
            const float angle = float(i) * 0.61803399f * 6.2831853f;
            const float radius = 3.0f + float(i % 7);
            const float height = float(i % 5) - 2.0f;
            MeshFilter* filter = Produce<MeshFilter>();
            MeshRenderer* renderer = Produce<MeshRenderer>();
            MakeObject(Vector3f(radius * std::cos(angle), height, radius * std::sin(angle)), Quaternionf(0, 0, 0, 1), Vector3f(0.8f, 0.8f, 0.8f),
                       {filter, renderer});
            filter->SetSharedMesh(cube);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
        }
        probe = Produce<ReflectionProbe>();
        probe->SetMode(kReflectionProbeRealtime);
        probe->SetRefreshMode(kRefreshViaScripting);
        probe->SetHDR(false);
        MakeObject(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1), {probe});
    }
};

ProbeWorld& World()
{
    static ProbeWorld world;
    return world;
}

void Frame(ReflectionProbes& manager, GfxDevice& device)
{
    device.BeginFrame();
    manager.Update();
    device.EndFrame();
}

// Frames of the manager's update with the probe refreshed every frame in the time-slicing mode,
// after the requests of an earlier mode have run out (untimed).
void RunFrames(benchmark::State& state, int timeSlicing)
{
    ProbeWorld& world = World();
    if (!world.failure.empty())
    {
        state.SkipWithError(world.failure.c_str());
        return;
    }
    ReflectionProbes& manager = GetReflectionProbes();
    GfxDevice& device = GetGfxDevice();
    world.probe->SetRefreshMode(kRefreshViaScripting);
    while (manager.GetQueuedRequestCount() > 0 || manager.GetImmediateRequestCount() > 0)
        Frame(manager, device);
    world.probe->SetTimeSlicingMode(timeSlicing);
    world.probe->SetRefreshMode(kRefreshEveryFrame);            // asks for one complete render: run it untimed
    Frame(manager, device);
    device.FinishRendering();
    for (auto _ : state)
    {
        Frame(manager, device);
        state.PauseTiming();
        device.FinishRendering();                                // the GPU's share is not the main thread's
        state.ResumeTiming();
    }
}

void BM_TimeSlicedFaceByFace(benchmark::State& state)
{
    RunFrames(state, kTimeSliceIndividualFaces);
}
BENCHMARK(BM_TimeSlicedFaceByFace)->Unit(benchmark::kMicrosecond);

void BM_CompleteRenderEveryFrame(benchmark::State& state)
{
    RunFrames(state, kTimeSliceNone);
}
BENCHMARK(BM_CompleteRenderEveryFrame)->Unit(benchmark::kMicrosecond);
}
