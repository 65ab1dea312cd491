#pragma once

// A camera's cull through the scene's occlusion data: when the camera asks for occlusion culling
// and the scene has data, the occlusion module's portal query decides which static renderers the
// camera may see, and culling drops the others. A failed query leaves the cull to the planes.

#include "External/Umbra/UmbraModuleInterface.h"
#include "Runtime/Camera/Culling/CullingTypes.h"

#include <cstdint>
#include <unordered_map>

class BaseRenderer;

class OcclusionCullScope
{
public:
    // Queries when asked and possible; on success the parameters' custom test filters the static
    // renderers (after any custom test already there) until the scope ends.
    OcclusionCullScope(bool occlusionCull, SceneCullingParameters& parameters);
    ~OcclusionCullScope();                              // puts the parameters' own test back
    OcclusionCullScope(const OcclusionCullScope&) = delete;
    OcclusionCullScope& operator=(const OcclusionCullScope&) = delete;

    bool IsUsed() const                                 { return m_Used; }
    // What the camera's other bounds (the scripts' culling groups) are tested against; null
    // when the cull does not go through the occlusion data.
    const Umbra::OcclusionBuffer* GetOcclusionBuffer() const { return m_Used ? &m_OcclusionBuffer : nullptr; }

private:
    static void Filter(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

    SceneCullingParameters& m_Parameters;
    CustomCullCallback m_PreviousCallback;
    void* m_PreviousUserData;
    bool m_Used;
    Umbra::OcclusionBuffer m_OcclusionBuffer;
    std::unordered_map<const BaseRenderer*, bool> m_StaticVisible;  // static renderer -> query says visible
};
