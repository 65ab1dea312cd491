#pragma once

// Collecting a directional light's shadow map into a texture of the screen's size: a full-screen
// pass of the built-in collector shader reads the camera's depth texture, finds each pixel's
// place in the light's cascades and writes how lit it is. The light's command buffers run before
// and after the collection.

class Camera;
class RenderTexture;
struct ActiveLight;
struct ShadowMapShading;
struct ShaderPassContext;

// The "Screenspace ShadowMap" texture (returned to the temporary pool by the caller), or null
// when the collector shader or a texture is missing or the device compares no shadow maps
// itself. The shadow map goes back to the pool unless the camera renders in stereo or its shadow
// cache keeps it. Leaves the receivers' keywords set in context.
RenderTexture* CollectShadows(Camera& camera, const ActiveLight& light, const ShadowMapShading& shading, RenderTexture* shadowMap,
                              ShaderPassContext& context);

// The full-screen quad of the collection: each corner's camera-space ray to the far plane as
// its normal, its viewport position as texture coordinate and position.
void DrawScreenSpaceShadowQuad(const Camera& camera);
