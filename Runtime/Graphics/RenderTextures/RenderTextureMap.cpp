/*
 * Finds a render texture from the address of one of its surfaces, using one hash map allocated on
 * first need. Update makes the map if necessary, while Remove and Query treat a missing map as an
 * empty one. The map stores plain pointers and owns neither surfaces nor textures, so an owner has
 * to remove its entries before it goes away.
 */
#include "Runtime/Graphics/RenderTextures/RenderTextureMap.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/DenseHashMap.h"

#include <cstdint>

namespace
{
// The surface address multiplied by 0x5497FDB5 (modulo 2^32), its high half folded in first.
struct SurfaceHash
{
    uint32_t operator()(uintptr_t key) const
    {
        const uint64_t wide = uint64_t(key);
        return uint32_t(wide ^ (wide >> 32)) * 0x5497FDB5u;
    }
};

typedef DenseHashMap<uintptr_t, RenderTexture*, SurfaceHash> SurfaceMap;

// These two values mark empty and erased slots, so neither may be used as a surface key.
const uintptr_t kEmptyKey = ~uintptr_t(0);
const uintptr_t kDeletedKey = ~uintptr_t(1);

SurfaceMap* gMap = nullptr;

uintptr_t KeyOf(RenderSurfaceHandle surface)
{
    return reinterpret_cast<uintptr_t>(surface.object);
}
}

namespace RenderTextureMap
{
void Initialize()
{
    if (gMap != nullptr)
        return;
    gMap = TOLVA_NEW(SurfaceMap, kMemRenderer)(kMemRenderer);
    // Both marker keys are set before the map is used.
    gMap->set_empty_key(kEmptyKey);
    gMap->set_deleted_key(kDeletedKey);
}

void Cleanup()
{
    TOLVA_DELETE(gMap, kMemRenderer);
    // Resetting the pointer lets a later Update start a new map.
    gMap = nullptr;
}

void Update(RenderSurfaceHandle surface, RenderTexture* texture)
{
    if (!surface.IsValid())
        return;
    Initialize();
    (*gMap)[KeyOf(surface)] = texture;
}

void Remove(RenderSurfaceHandle surface)
{
    if (gMap != nullptr && surface.IsValid())
        gMap->erase(KeyOf(surface));
}

RenderTexture* Query(RenderSurfaceHandle surface)
{
    if (gMap == nullptr || !surface.IsValid())
        return nullptr;
    SurfaceMap::iterator found = gMap->find(KeyOf(surface));
    return found != gMap->end() ? found->second : nullptr;
}

uint32_t GetBucketCount()
{
    return gMap != nullptr ? gMap->bucket_count() : 0;
}
}
