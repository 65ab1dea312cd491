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
    // keeps a copy; a light that already has an entry keeps its first one, and the dropped
    // map's texture (unless the same) is returned to the temporary pool
    void Insert(const PersistentShadowMap& map, int lightInstanceID);
    // returns every map to the temporary pool and empties the cache
    void Clear();
    // At the start of a render in frame: maps kept from an earlier frame (a stereo render keeps
    // its maps for the second eye) are cleared.
    void BeginRender(int frame);
    bool IsEmpty() const                        { return m_Maps.empty(); }
    bool Owns(const RenderTexture* texture) const;

private:
    std::map<int, PersistentShadowMap> m_Maps;
    int m_Frame = -1;                           // of the render that stored the maps
};

PersistentShadowMaps* CreatePersistentShadowMaps();
// frees the cache; its textures are not returned to the pool (Clear first)
void DestroyPersistentShadowMaps(PersistentShadowMaps* cache);
