#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

// The process-wide map from a colour or depth surface to the render texture that owns it.
// Render textures record their surfaces when created and remove them when destroyed; back-buffer
// and resolved surfaces are never recorded. Keys are the whole surface address, so two surfaces
// never share an entry. Main thread only.
namespace RenderTextureMap
{
void            Initialize();           // makes the map; Update makes it too when needed
void            Cleanup();              // frees it
// Records the owner of a surface, replacing an earlier owner; a null surface is ignored.
void            Update(RenderSurfaceHandle surface, RenderTexture* texture);
void            Remove(RenderSurfaceHandle surface);         // absent surfaces are ignored
RenderTexture*  Query(RenderSurfaceHandle surface);          // null when not recorded
uint32_t        GetBucketCount();                            // 0 without a map
}
