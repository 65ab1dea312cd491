// A 256 x 256 render target for one use each iteration: from the temporary pool (get, then
// release; the same texture comes back) against what a script does without the pool, making a
// render texture, creating its surfaces and destroying it. Both run on the null device with
// render textures allowed, so only the engine's own work is measured. Compare the rates.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

namespace
{
struct RenderTextureWorld
{
    RenderTextureWorld()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        SetGfxDevice(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    }
    NullGfxDevice device;
};

void EnsureWorld()
{
    static RenderTextureWorld world;
}

void BM_PooledTemporary(benchmark::State& state)
{
    EnsureWorld();
    RenderBufferManager pool;
    for (auto _ : state)
    {
        RenderTexture* texture = pool.GetTempBuffer(256, 256, kDepthFormat24, kRTFormatARGB32, 0, RenderBufferManager::kRWLinear, 1);
        benchmark::DoNotOptimize(texture);
        pool.ReleaseTempBuffer(texture);
    }
    pool.Cleanup();
}
BENCHMARK(BM_PooledTemporary);

void BM_NewRenderTextureEachUse(benchmark::State& state)
{
    EnsureWorld();
    for (auto _ : state)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        texture->Reset();
        texture->SetWidth(256);
        texture->SetHeight(256);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->Create();
        benchmark::DoNotOptimize(texture);
        DestroySingleObject(texture);
    }
}
BENCHMARK(BM_NewRenderTextureEachUse);
}
