// The time to generate 64 outputs of 512 x 512 RGBA pixels (8 materials of 8 outputs) as a game
// asks for them: each material's RebuildTextures, then the wait until the procedural-texture
// system has nothing left, the outputs generated on its worker thread and their pixels kept as
// each raw output's readable copy on the main thread. The alternative is the generator called
// bare on the main thread for the same 64 outputs into one reused buffer. Compare the two rows
// (bare / worker is the share of the generator's own speed that a game gets; the goal is 0.9).
// The worker's rows differ by processor usage, which sets the worker's priority.

#include "External/Substance/SubstanceGraph.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/TestFixtures/GeneratedMaterialForms.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kMaterialCount = 8;
const int kOutputsPerMaterial = 8;
const int kSideLog2 = 9;
const int kSide = 1 << kSideLog2;

struct World
{
    World()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        for (int m = 0; m < kMaterialCount; ++m)
        {
            Object* material = Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
            StoredGeneratedMaterial stored;
            stored.name = ("Material" + std::to_string(m)).c_str();
            stored.width = kSideLog2;
            stored.height = kSideLog2;
            SubstanceInput size;
            size.name = "Size";
            size.internalIdentifier = 11;
            size.value.scalar[0] = 0.25f * float(m);
            stored.inputs.push_back(size);
            for (int o = 0; o < kOutputsPerMaterial; ++o)
            {
                StoredOutput output;
                output.name = (stored.name + "_" + std::to_string(o).c_str());
                output.material = static_cast<ProceduralMaterial*>(material);
                output.uid = uint64_t(o + 1) << 32;
                Object* texture = Object::Produce(ProceduralTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
                ReadThroughStoredTypeTree(output, *static_cast<ProceduralTexture*>(texture));
                texture->AwakeFromLoad(kDefaultAwakeFromLoad);
                stored.textures.push_back(static_cast<ProceduralTexture*>(texture));
            }
            ReadThroughStoredTypeTree(stored, *static_cast<ProceduralMaterial*>(material));
            material->AwakeFromLoad(kDefaultAwakeFromLoad);
            materials.push_back(static_cast<ProceduralMaterial*>(material));
        }
    }

    std::vector<ProceduralMaterial*> materials;
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_WorkerGeneration(benchmark::State& state)
{
    World& world = GetWorld();
    SubstanceSystem* system = GetSubstanceSystem();
    system->SetProcessorUsage(int(state.range(0)));
    for (auto _ : state)
    {
        for (ProceduralMaterial* material : world.materials)
            material->RebuildTextures();
        system->WaitForPendingWork();
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount * kOutputsPerMaterial);
    system->SetProcessorUsage(1);
}
// Processor usage 1 (the default: the worker at the lowest priority) and 3 (normal priority).
BENCHMARK(BM_WorkerGeneration)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareGenerator(benchmark::State& state)
{
    std::vector<uint8_t> pixels(SubstanceOutputByteCount(kSide, kSide, 1));
    for (auto _ : state)
    {
        for (int m = 0; m < kMaterialCount; ++m)
            for (int o = 0; o < kOutputsPerMaterial; ++o)
            {
                GenerateSubstanceOutput(SubstanceGeneratorSeed(0.25 * m), uint32_t(o + 1), kSide, kSide, 1, pixels.data());
                benchmark::DoNotOptimize(pixels.data());
            }
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount * kOutputsPerMaterial);
}
BENCHMARK(BM_BareGenerator)->Unit(benchmark::kMillisecond)->UseRealTime();
}
