#include "Runtime/Graphics/RenderingStatistics.h"

namespace
{
int gRenderTextureCount = 0;
int64_t gRenderTextureBytes = 0;
int gVisibleSkinnedMeshes = 0;
}

void AddCreatedRenderTexture(int64_t bytes)
{
    __atomic_add_fetch(&gRenderTextureCount, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&gRenderTextureBytes, bytes, __ATOMIC_RELAXED);
}

void RemoveCreatedRenderTexture(int64_t bytes)
{
    __atomic_sub_fetch(&gRenderTextureCount, 1, __ATOMIC_RELAXED);
    __atomic_sub_fetch(&gRenderTextureBytes, bytes, __ATOMIC_RELAXED);
}

int GetCreatedRenderTextureCount()
{
    return __atomic_load_n(&gRenderTextureCount, __ATOMIC_RELAXED);
}

int64_t GetCreatedRenderTextureBytes()
{
    return __atomic_load_n(&gRenderTextureBytes, __ATOMIC_RELAXED);
}

void SetVisibleSkinnedMeshRendererCount(int count)
{
    __atomic_store_n(&gVisibleSkinnedMeshes, count, __ATOMIC_RELAXED);
}

int GetVisibleSkinnedMeshRendererCount()
{
    return __atomic_load_n(&gVisibleSkinnedMeshes, __ATOMIC_RELAXED);
}
