#pragma once

// A camera's cull through the scene's occlusion data: when the camera asks for occlusion culling
// and the scene has data, the occlusion module's portal query (split over jobs whose
// visibilities are combined) decides which static renderers the camera may see, and culling drops
// the others; the camera's lights are then culled against the same visibility. A failed query
// leaves the cull to the planes.

#include "External/Umbra/UmbraModuleInterface.h"
#include "Runtime/Camera/Culling/CullingTypes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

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
    const Umbra::OcclusionBuffer* GetOcclusionBuffer() const;
    // Keeps, of the lights indices[0 .. size) (spheres and shadow flags by index), those the
    // camera may see or be lit by (the occlusion module's light test); unchanged when unused.
    void CullLights(const Sphere* spheres, const uint8_t* castsShadows, int32_t* indices, int32_t& size) const;

private:
    static void Filter(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

    SceneCullingParameters& m_Parameters;
    CustomCullCallback m_PreviousCallback;
    void* m_PreviousUserData;
    bool m_Used;
    IUmbra* m_Umbra;
    const Umbra::Tome* m_Tome;
    std::vector<uint32_t> m_GateState;                  // the portals' state when the camera culled
    Umbra::Visibility* m_Visibility;                    // the query's, combined over its jobs
    std::unordered_map<const BaseRenderer*, bool> m_StaticVisible;  // static renderer -> query says visible
};
