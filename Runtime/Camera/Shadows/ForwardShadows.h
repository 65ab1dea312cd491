#pragma once

// The shadows of one forward queue: the main light's shadow map (from the camera's shadow cache,
// or culled, prepared and drawn now), collected into a screen-space texture for a directional
// light when the graphics settings ask for screen-space shadows, and the values and keywords each
// receiving object's passes are applied with.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class RenderTexture;
struct ActiveLight;
struct CullResults;
struct ShaderPassContext;
struct ShadowMapJobHeader;

class ForwardShadows
{
public:
    ForwardShadows() = default;
    ForwardShadows(const ForwardShadows&) = delete;
    ForwardShadows& operator=(const ForwardShadows&) = delete;
    ~ForwardShadows();                          // the screen-space texture back to the pool

    // Draws the main light's map when shadows are possible and the light casts them; the
    // camera's target and viewport are bound again afterwards.
    void Prepare(Camera& camera, CullResults& results, const RenderObjectList& list);
    bool IsDrawingShadows() const               { return m_Light != nullptr; }
    // Before an object's pass: its main light's shadow values and keywords when it receives the
    // shadowed light's shadow, else "SHADOWS_OFF".
    void SetupReceiver(const ActiveLight* mainLight, bool receives, ShaderPassContext& context) const;

private:
    const ActiveLight* m_Light = nullptr;
    RenderTexture* m_Texture = nullptr;         // the map, or its screen-space collection
    RenderTexture* m_ScreenTexture = nullptr;   // owned: returned to the pool at the end
    Matrix4x4f m_WorldToShadow = Matrix4x4f::identity;
    Vector4f m_ShadowData = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);   // "_LightShadowData"
    bool m_ScreenSpace = false;
};
