/*
 * Keeps one heap-allocated hash map behind a file-local pointer that every function tests first,
 * so a call before Initialize or after Uninitialize finds nothing and stores nothing. No lock
 * guards the pointer or the map, so all calls must come from one thread.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
typedef DenseHashMap<TextureID, intptr_t> NativeTextureMap;

// The table marks its free and erased buckets with these two keys, so neither can name a texture.
const TextureID kEmptyKey = -1;
const TextureID kDeletedKey = -2;

NativeTextureMap* gMap = nullptr;
}

namespace TextureIdMap
{
void Initialize()
{
    // A repeated call keeps the existing map and its entries.
    if (gMap != nullptr)
        return;
    gMap = TOLVA_NEW(NativeTextureMap, kMemRenderer)(kMemRenderer);
    gMap->set_empty_key(kEmptyKey);
    gMap->set_deleted_key(kDeletedKey);
}

void Uninitialize()
{
    if (gMap == nullptr)
        return;
    TOLVA_DELETE(gMap, kMemRenderer);
    gMap = nullptr;
}

void UpdateTexture(TextureID textureID, intptr_t nativeTexture)
{
    if (gMap == nullptr || textureID == kEmptyKey || textureID == kDeletedKey)
    {
        ErrorString(Format("Texture %d cannot be recorded in the texture map", textureID).c_str());
        return;
    }
    (*gMap)[textureID] = nativeTexture;
}

void RemoveTexture(TextureID textureID)
{
    if (gMap == nullptr || textureID == kEmptyKey || textureID == kDeletedKey)
        return;
    gMap->erase(textureID);
}

intptr_t QueryNativeTexture(TextureID textureID)
{
    if (gMap == nullptr || textureID == kEmptyKey || textureID == kDeletedKey)
        return 0;
    NativeTextureMap::iterator found = gMap->find(textureID);
    // A texture recorded with the value 0 reads the same as an unknown one.
    return found != gMap->end() ? found->second : 0;
}

uint32_t GetBucketCount()
{
    return gMap != nullptr ? gMap->bucket_count() : 0;
}

uint32_t GetTextureCount()
{
    return gMap != nullptr ? gMap->size() : 0;
}
}
