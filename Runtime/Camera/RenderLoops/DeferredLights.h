#pragma once

// The deferred loops' light pass: per visible light its values for the light shader ("_LightPos",
// "_LightDir", "_LightColor", "_LightMatrix0", "_LightAsQuad"), stencil marking of its volume
// where it has one, and the draw of its shape tested against the geometry bit and the layers the
// light excludes. Shadowed lights draw their maps first and pass their shadow to the light shader.

struct ActiveLight;
struct ActiveLights;
struct RenderLoop;
struct StencilLayerTable;
class MinMaxAABB;
class ProfilerInformation;
class RenderTexture;
namespace Tolva { class Material; }

struct DeferredLightPass
{
    Tolva::Material* material;
    int passIndex;                      // of the material's active sub-shader
    bool multiplyBlend;                 // sets "_SrcBlend" and "_DstBlend" on the material to destination colour and zero
    const ProfilerInformation* marker;  // one section per light, with the light's instance ID
    const char* markerName;
    RenderTexture* target;              // drawn into, with the depth and stencil of depthSource; null: the bound one
    const RenderTexture* depthSource;
    const MinMaxAABB* receivers = nullptr;  // the shadows' receivers; null: every visible receiving renderer
};

// Between the camera's BeforeLighting and AfterLighting events, binds the pass's target and draws
// every light but the main one in order, then the main light, with the world matrix identity; the
// device's matrices, wireframe flag and stencil (off) are set back.
void DrawDeferredLights(const RenderLoop& loop, const ActiveLights& lights, const DeferredLightPass& pass, const StencilLayerTable& layers);
