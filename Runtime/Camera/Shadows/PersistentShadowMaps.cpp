/*
 * Keeps shadow maps by light ID and hands their textures back to the temporary pool when an entry
 * is refused or the cache is cleared. BeginRender comes before the Find and Insert calls of a
 * render.
 */
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"

#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"

const PersistentShadowMap* PersistentShadowMaps::Find(int lightInstanceID) const
{
    const auto found = m_Maps.find(lightInstanceID);
    // The pointer leads into the std::map, so later Inserts leave it valid but Clear does not.
    return found != m_Maps.end() ? &found->second : nullptr;
}

void PersistentShadowMaps::Insert(const PersistentShadowMap& map, int lightInstanceID)
{
    const auto inserted = m_Maps.emplace(lightInstanceID, map);
    // The light keeps its first map: the texture of the one dropped goes back to the pool now,
    // as nothing else holds it.
    if (!inserted.second && map.texture != nullptr && map.texture != inserted.first->second.texture)
        GetRenderBufferManager().ReleaseTempBuffer(map.texture);
}

void PersistentShadowMaps::Clear()
{
    for (auto& entry : m_Maps)
        if (entry.second.texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(entry.second.texture);
    // Emptied after the releases, so a second Clear cannot return a texture twice.
    m_Maps.clear();
}

void PersistentShadowMaps::BeginRender(int frame)
{
    // Any different number clears, a lower one too.
    if (frame != m_Frame)
        Clear();
    m_Frame = frame;
}

bool PersistentShadowMaps::Owns(const RenderTexture* texture) const
{
    for (const auto& entry : m_Maps)
        if (entry.second.texture == texture)
            return true;
    return false;
}

PersistentShadowMaps* CreatePersistentShadowMaps()
{
    return new PersistentShadowMaps();
}

void DestroyPersistentShadowMaps(PersistentShadowMaps* cache)
{
    delete cache;
}
