#pragma once

// The shadows of one forward queue or deferred light pass: the map of every shadowed light (from the camera's shadow
// cache, or culled, prepared and drawn now; the main light first), a directional light's map
// collected into a screen-space texture when the graphics settings ask for screen-space shadows,
// and the values and keywords each receiving object's passes are applied with.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class RenderTexture;
struct ActiveLight;
struct CullResults;
struct ShaderPassContext;
struct ShadowMapJobHeader;

// Receiver bounds grown by 0.01 on every side unless empty.
void GrowShadowReceiverBounds(MinMaxAABB& bounds);

class RenderLoopShadows
{
public:
    RenderLoopShadows() = default;
    RenderLoopShadows(const RenderLoopShadows&) = delete;
    RenderLoopShadows& operator=(const RenderLoopShadows&) = delete;
    ~RenderLoopShadows();                          // the screen-space textures back to the pool

    // Draws the maps when shadows are possible, for the list's receivers (every visible renderer
    // without a list); the camera's target and viewport are bound again afterwards.
    void Prepare(Camera& camera, CullResults& results, const RenderObjectList* list);
    // The same for receivers already bounded (an empty box: none).
    void Prepare(Camera& camera, CullResults& results, const MinMaxAABB& receivers);
    bool IsDrawingShadows() const               { return !m_Lights.empty(); }
    // Before an object's pass lit by light (null for none): the light's shadow values and
    // keywords when the object receives shadows and the light has a map, else "SHADOWS_OFF".
    void SetupReceiver(const ActiveLight* light, bool receives, ShaderPassContext& context) const;

private:
    struct ShadowedLight
    {
        const ActiveLight* light;
        RenderTexture* texture;                 // the map, or its screen-space collection
        RenderTexture* screenTexture;           // owned: returned to the pool at the end
        Matrix4x4f worldToShadow;
        Vector4f shadowData;                    // "_LightShadowData"
        bool screenSpace;
    };
    void PrepareLight(Camera& camera, CullResults& results, const ActiveLight& light, const MinMaxAABB& receivers);

    dynamic_array<ShadowedLight> m_Lights{kMemTempAlloc};
};
