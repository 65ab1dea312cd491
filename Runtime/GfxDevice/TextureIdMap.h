#pragma once

// The process-wide map from engine texture identifiers to the back end's native textures (an API
// object pointer or name). The back ends record every texture they create or are handed, and look
// textures up by identifier when they bind them. Made when the device is created, freed when it
// is destroyed; used by the thread that owns the real device.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

namespace TextureIdMap
{
void     Initialize();       // an empty map of 32 buckets
void     Uninitialize();     // frees the map; nothing when there is none

// Inserts the pair or replaces the value of a known identifier. An identifier of -1 or -2 (the
// map's reserved keys) or a call without a map is refused with an error.
void     UpdateTexture(TextureID textureID, intptr_t nativeTexture);
// Forgets the identifier; unknown ones are ignored.
void     RemoveTexture(TextureID textureID);
// The native texture, or 0 when the identifier is unknown.
intptr_t QueryNativeTexture(TextureID textureID);

uint32_t GetBucketCount();   // 0 without a map
uint32_t GetTextureCount();
}
