// CPU skinning of 100,000 vertices (50 renderers of 2,000 vertices: position, normal, tangent;
// four bones per vertex) as the per-frame pass runs it: one description per renderer, one
// geometry job each writing into its mapped vertex buffer, all fences put at the end. With 8
// job workers against none (the main thread runs every job when it waits).

#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexWeld.h"
#include "Runtime/Graphics/SkinningJob.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"

#include <benchmark/benchmark.h>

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

    explicit Scene(StorageGfxDevice& device)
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
            device.UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, kStride * kVerticesPerRenderer, nullptr, 0);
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
}
