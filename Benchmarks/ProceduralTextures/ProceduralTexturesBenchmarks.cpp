// The time to generate 64 outputs of 512 x 512 RGBA pixels (8 materials of 8 outputs) as a game
// asks for them: each material's RebuildTextures, then the wait until the procedural-texture
// system has nothing left, the outputs generated on its worker thread and their pixels kept as
// each raw output's readable copy on the main thread. The alternative is the generator called
// bare on the main thread for the same 64 outputs into one reused buffer. Compare the two rows
// (bare / worker is the share of the generator's own speed that a game gets; the goal is 0.9).
// The worker's rows differ by processor usage, which sets the worker's priority.
//
// A load from the output cache: a material of 16 outputs of 1024 x 1024 that loads with
// behaviour 4 takes them from its cache folder (LZ4 blocks, written by its first pass) instead of
// computing them; the alternative is the same material computing them, as one without the cache
// does. Both rows go through the worker and upload the same pixels (the goal: computing / cached
// of at least 5). The engine's job workers exist as in the player; the cache decodes its files on them.
// Where a cached load's time goes: the files' reads and LZ4 decoding alone, one after the other,
// and the generator alone for the same 16 outputs; the rest is the hand-over and the upload both
// loads share. The cache lives in a temporary folder removed at the end.

#include "External/Substance/SubstanceGraph.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Substance/SubstanceOutputCache.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/Graphics/Substance/TestFixtures/GeneratedMaterialForms.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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
        CreateJobSystem();                  // as the player does: the cache's reads use its workers
        for (int m = 0; m < kMaterialCount; ++m)
            materials.push_back(MakeMaterial(("Material" + std::to_string(m)).c_str(), kSideLog2, kOutputsPerMaterial, 0.25f * float(m),
                                             kLoadingManual));
    }

    // A readable material with one input and outputs of UIDs 1 to count, 2^sideLog2 pixels a side,
// bound to an archive whose package holds its prototype.
    static ProceduralMaterial* MakeMaterial(const TolvaStr& name, int sideLog2, int count, float value, int behavior)
    {
        Object* material = Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
        StoredGeneratedMaterial stored;
        stored.name = name;
        stored.width = sideLog2;
        stored.height = sideLog2;
        stored.loadingBehavior = behavior;
        stored.hash.bytes[0] = uint8_t(name.size());
        stored.hash.bytes[1] = uint8_t(value * 100.0f);
        SubstanceInput size;
        size.name = "Size";
        size.internalIdentifier = 1000;         // apart from the outputs' UIDs
        size.value.scalar[0] = value;
        stored.inputs.push_back(size);
        std::vector<uint32_t> uids;
        for (int o = 0; o < count; ++o)
            uids.push_back(uint32_t(o + 1));
        stored.package = NewArchiveFor(stored, uids);
        for (int o = 0; o < count; ++o)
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
        return static_cast<ProceduralMaterial*>(material);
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

const int kCachedOutputs = 16;
const int kCachedSideLog2 = 10;

// The user data folder (and with it the download cache) in a fresh temporary folder; the two
// materials of the cached-load rows, the cached one's folder written by a first pass.
struct CacheWorld
{
    CacheWorld()
    {
        GetWorld();
        std::string pattern = std::filesystem::temp_directory_path().string() + "/tolva_procedural_cache_XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            folder = pattern;
        WaitForCachingManagerIndex();
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        DestroyVirtualFileSystem();
        CreateVirtualFileSystem();
        cached = World::MakeMaterial("Cached", kCachedSideLog2, kCachedOutputs, 0.5f, kLoadingAtLoadCached);
        computed = World::MakeMaterial("Computed", kCachedSideLog2, kCachedOutputs, 0.5f, kLoadingAtLoad);
        GetSubstanceSystem()->WaitForPendingWork();
        valid = cached->IsCachedDataAvailable();
    }
    ~CacheWorld()
    {
        WaitForCachingManagerIndex();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    std::string folder;
    ProceduralMaterial* cached = nullptr;
    ProceduralMaterial* computed = nullptr;
    bool valid = false;
};

CacheWorld& GetCacheWorld()
{
    static CacheWorld world;
    return world;
}

void Load(benchmark::State& state, bool fromCache)
{
    CacheWorld& world = GetCacheWorld();
    if (!world.valid)
    {
        state.SkipWithError("the output cache was not written");
        return;
    }
    ProceduralMaterial* material = fromCache ? world.cached : world.computed;
    for (auto _ : state)
        material->RebuildTexturesImmediately();
    if (fromCache != material->IsCachedDataAvailable())
        state.SkipWithError("the material did not load as asked");
    state.SetItemsProcessed(state.iterations() * kCachedOutputs);
}

void BM_CachedLoad(benchmark::State& state)
{
    Load(state, true);
}
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputedLoad(benchmark::State& state)
{
    Load(state, false);
}
BENCHMARK(BM_ComputedLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheFilesAlone(benchmark::State& state)
{
    CacheWorld& world = GetCacheWorld();
    const TolvaStr folder = GetSubstanceCacheFolder(world.cached->GetHash());
    auto allocate = [](size_t size, size_t) { return std::malloc(size); };
    auto release = [](void* memory) { std::free(memory); };
    for (auto _ : state)
        for (int o = 0; o < kCachedOutputs; ++o)
        {
            SubstanceOutputImage image;
            if (!ReadSubstanceCacheFile(GetSubstanceCacheFilePath(folder, uint32_t(o + 1)), &image, allocate, release))
            {
                state.SkipWithError("a cache file could not be read");
                return;
            }
            benchmark::DoNotOptimize(image.pixels);
            release(image.pixels);
        }
    state.SetItemsProcessed(state.iterations() * kCachedOutputs);
}
BENCHMARK(BM_CacheFilesAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GeneratorAlone(benchmark::State& state)
{
    const int side = 1 << kCachedSideLog2;
    std::vector<uint8_t> pixels(SubstanceOutputByteCount(side, side, 1));
    for (auto _ : state)
        for (int o = 0; o < kCachedOutputs; ++o)
        {
            GenerateSubstanceOutput(SubstanceGeneratorSeed(0.5), uint32_t(o + 1), side, side, 1, pixels.data());
            benchmark::DoNotOptimize(pixels.data());
        }
    state.SetItemsProcessed(state.iterations() * kCachedOutputs);
}
BENCHMARK(BM_GeneratorAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
}
