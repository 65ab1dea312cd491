/*
 * Keeps running totals in two ways. The render texture and skinned mesh figures are plain integers
 * changed with relaxed atomics, while the uploaded bytes sit in a map by texture identifier under
 * a mutex, with their sum kept beside it. The render texture count and bytes are loaded
 * separately, so a reader may see one updated before the other.
 */
#include "Runtime/Graphics/RenderingStatistics.h"

#include <mutex>
#include <unordered_map>

namespace
{
int gRenderTextureCount = 0;
int64_t gRenderTextureBytes = 0;
int gVisibleSkinnedMeshes = 0;

std::mutex gUploadedLock;
std::unordered_map<int, int64_t>* gUploadedByTexture = nullptr;   // made on the first upload, kept to the end
int64_t gUploadedTextureBytes = 0;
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

void SetUploadedTextureBytes(int textureID, int64_t bytes)
{
    // Identifier 0 is not recorded, so it never adds to the sum.
    if (textureID == 0)
        return;
    std::lock_guard<std::mutex> lock(gUploadedLock);
    if (gUploadedByTexture == nullptr)
    {
        if (bytes <= 0)
            return;
        gUploadedByTexture = new std::unordered_map<int, int64_t>();
    }
    const auto found = gUploadedByTexture->find(textureID);
    const int64_t previous = found != gUploadedByTexture->end() ? found->second : 0;
    if (bytes > 0)
        (*gUploadedByTexture)[textureID] = bytes;
    else if (found != gUploadedByTexture->end())
        gUploadedByTexture->erase(found);
    // Adding just the change keeps the sum equal to the map's contents without walking it: going
    // from 100 to 250 bytes adds 150, and a later 0 takes off 250.
    gUploadedTextureBytes += (bytes > 0 ? bytes : 0) - previous;
}

int64_t GetUploadedTextureBytes()
{
    std::lock_guard<std::mutex> lock(gUploadedLock);
    return gUploadedTextureBytes;
}

void SetVisibleSkinnedMeshRendererCount(int count)
{
    __atomic_store_n(&gVisibleSkinnedMeshes, count, __ATOMIC_RELAXED);
}

int GetVisibleSkinnedMeshRendererCount()
{
    return __atomic_load_n(&gVisibleSkinnedMeshes, __ATOMIC_RELAXED);
}
