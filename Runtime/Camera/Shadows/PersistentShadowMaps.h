#pragma once

// A camera's shadow maps kept for the rest of its render, by light instance ID, so a light's map
// drawn once is used again instead of being drawn a second time (by a later queue, or the second
// eye of a stereo render). The maps are temporary render textures the cache owns until Clear.

#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include <map>

class RenderTexture;

struct PersistentShadowMap
{
    RenderTexture* texture = nullptr;
    ShadowMapShading shading;
    int shadowMapWidth = 0, shadowMapHeight = 0;
};

class PersistentShadowMaps
{
public:
    // the light's map, or null
    const PersistentShadowMap* Find(int lightInstanceID) const;
    // keeps a copy; a light that already has an entry keeps its first one
    void Insert(const PersistentShadowMap& map, int lightInstanceID);
    // returns every map to the temporary pool and empties the cache
    void Clear();
    bool IsEmpty() const                        { return m_Maps.empty(); }
    bool Owns(const RenderTexture* texture) const;

private:
    std::map<int, PersistentShadowMap> m_Maps;
};

PersistentShadowMaps* CreatePersistentShadowMaps();
// frees the cache; its textures are not returned to the pool (Clear first)
void DestroyPersistentShadowMaps(PersistentShadowMaps* cache);
