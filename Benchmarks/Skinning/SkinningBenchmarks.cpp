// Skinning of 100,000 vertices (50 renderers of 2,000 vertices: position, normal, tangent; four
// bones per vertex) as the per-frame pass runs it. On the CPU: one description per renderer, one
// geometry job each writing into its mapped vertex buffer, all fences put at the end; with 8 job
// workers against none (the main thread runs every job when it waits). On the GPU (the unified
// GL device on Mesa llvmpipe, transform feedback): each renderer's bones uploaded and its
// skinning queued, the last running the queue, then waiting for GL to finish.

#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"
#include "Runtime/Graphics/Skinning/SkinningJob.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kRenderers = 50;
const int kVerticesPerRenderer = 2000;
const int kBones = 32;
const int kStride = 40;

struct Scene
{
    std::vector<float> vertices;            // one source stream shared by all renderers
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones;
    std::vector<GfxBuffer*> buffers;

    explicit Scene(GfxDevice& device, GfxBufferMode outputMode = kGfxBufferModeDynamic)
    {
        uint32_t state = 1;
        auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / float(1u << 24);
        };
        vertices.resize(size_t(kVerticesPerRenderer) * 10 + 4);
        for (float& value : vertices)
            value = next() * 2 - 1;
        influences.resize(kVerticesPerRenderer);
        for (BoneInfluence& influence : influences)
            for (int k = 0; k < 4; ++k)
            {
                influence.weight[k] = 0.25f;
                influence.boneIndex[k] = int(next() * kBones) % kBones;
            }
        bones.resize(kBones);
        for (Matrix4x4f& bone : bones)
        {
            bone.SetIdentity();
            bone.Get(0, 3) = next();
            bone.Get(1, 1) = 1 + next();
        }
        for (int r = 0; r < kRenderers; ++r)
        {
            GfxBuffer* buffer = device.CreateVertexBuffer();
            device.UpdateBuffer(buffer, outputMode, 0, kStride * kVerticesPerRenderer, nullptr, 0);
            buffers.push_back(buffer);
        }
    }
};

void SkinAllRenderers(StorageGfxDevice& device, Scene& scene)
{
    GeometryJobInstruction instructions[kRenderers];
    for (int r = 0; r < kRenderers; ++r)
    {
        SkinMeshJobInfo* info = AllocateSkinMeshJobInfo(kBones, 0);
        std::memcpy(info->matrices, scene.bones.data(), sizeof(Matrix4x4f) * kBones);
        info->boneCount = kBones;
        info->bonesPerVertex = 4;
        info->influences = scene.influences.data();
        info->inVertices = reinterpret_cast<const uint8_t*>(scene.vertices.data());
        info->inStride = info->outStride = kStride;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->hasNormals = info->hasTangents = true;
        info->vertexCount = kVerticesPerRenderer;
        instructions[r] = GeometryJobInstruction();
        instructions[r].fence = device.CreateGeometryJobFence();
        instructions[r].output = &info->mapped;
        instructions[r].vertexBuffer = scene.buffers[size_t(r)];
        instructions[r].vertexSize = uint32_t(kStride * kVerticesPerRenderer);
    }
    device.ScheduleGeometryJobs(SkinMeshJob, instructions, kRenderers);
    device.PutAllGeometryJobFence();
}

void BM_SkinHundredThousandVertices(benchmark::State& state)
{
    CreateJobQueue("Tolva Job System", "Worker Thread", int(state.range(0)));
    {
        StorageGfxDevice device;
        Scene scene(device);
        for (auto _ : state)
        {
            SkinAllRenderers(device, scene);
            benchmark::ClobberMemory();
        }
        for (GfxBuffer* buffer : scene.buffers)
            device.DeleteBuffer(buffer);
    }
    DestroyJobSystem();
    state.SetItemsProcessed(state.iterations() * int64_t(kRenderers) * kVerticesPerRenderer);
}
BENCHMARK(BM_SkinHundredThousandVertices)->ArgName("workers")->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The unified GL device on llvmpipe, made once for the process, with the scene's source stream
// and 4-bone influences in device buffers and a skinning instance per renderer.
struct GPUScene
{
    GfxDeviceGLES* device = nullptr;
    Scene* scene = nullptr;
    GfxBuffer* source = nullptr;
    GfxBuffer* skin = nullptr;
    std::vector<GPUSkinningInstance*> instances;

    GPUScene()
    {
        setenv("LP_NUM_THREADS", "8", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        static const char* const kArguments[] = { "player" };
        SetupArgv(1, kArguments);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
        if (device == nullptr)
            return;
        // the target of GPU skinning
        scene = new Scene(*device, GfxBufferMode(3));
        source = device->CreateVertexBuffer();
        device->UpdateBuffer(source, kGfxBufferModeImmutable, 0, kStride * kVerticesPerRenderer, scene->vertices.data(), 0);
        skin = device->CreateVertexBuffer();
        device->UpdateBuffer(skin, kGfxBufferModeImmutable, 0, int(sizeof(BoneInfluence)) * kVerticesPerRenderer, scene->influences.data(), 0);
        for (int r = 0; r < kRenderers; ++r)
            if (GPUSkinningInstance* instance = device->CreateGPUSkinningInstance())
                instances.push_back(instance);
    }
};

GPUScene& GetGPUScene()
{
    static GPUScene scene;
    return scene;
}

void BM_SkinHundredThousandVerticesOnGPU(benchmark::State& state)
{
    GPUScene& gpu = GetGPUScene();
    if (gpu.device == nullptr || gpu.instances.size() != size_t(kRenderers))
    {
        state.SkipWithError("no GPU skinning");
        return;
    }
    const uint32_t channels = kGPUSkinningPosition | kGPUSkinningNormal | kGPUSkinningTangent;
    for (auto _ : state)
    {
        for (int r = 0; r < kRenderers; ++r)
        {
            gpu.device->UpdateSkinSourceData(gpu.instances[size_t(r)], gpu.scene->bones.data(), kBones);
            gpu.device->SkinOnGPU(gpu.source, 0, gpu.skin, gpu.instances[size_t(r)], kVerticesPerRenderer, gpu.scene->buffers[size_t(r)], 4,
                                  channels, r == kRenderers - 1);
        }
        gpu.device->GetApi().gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRenderers) * kVerticesPerRenderer);
}
BENCHMARK(BM_SkinHundredThousandVerticesOnGPU)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
