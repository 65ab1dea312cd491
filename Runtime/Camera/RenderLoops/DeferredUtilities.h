#pragma once

// Helpers of the deferred render loops: the stencil bits they reserve, the table that gives the
// first four light-excluded layers a stencil bit each, the loops' materials from the graphics
// settings, the light-volume meshes, the deferred quad and a light's shape, volume marking, and
// the forward objects added to a loop's depth when the camera asks for a depth texture.
//
// Stencil (8 bits): 0x80 deferred geometry, 0x40 neither lightmapped nor probe-lit, 0x20 beyond
// the shadow distance, 0x10 light and probe volume marking, 0x08..0x01 the excluded layers.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include <cstdint>

class Camera;
class ChannelAssigns;
class Mesh;
class RenderTexture;
class ProfilerInformation;
struct ActiveLight;
struct ShaderPassContext;
namespace Tolva { class Material; }

enum DeferredStencilBits
{
    kStencilGeometry = 0x80,
    kStencilFullyDynamic = 0x40,
    kStencilBeyondShadowDistance = 0x20,
    kStencilVolumeMark = 0x10,
    kStencilLayerBits = 0x0F,
    kStencilGBufferWriteMask = 0xEF,    // all but the marking bit
    kStencilLightReference = 0xC0,
    kStencilProbeReference = 0x80,
};

// Device state numbers the deferred loops use.
enum DeferredStateValues
{
    kDeferredCompareEqual = 3,
    kDeferredCompareLessEqual = 4,
    kDeferredCompareGreater = 5,
    kDeferredCompareNotEqual = 6,
    kDeferredCompareAlways = 8,
    kDeferredStencilKeep = 0,
    kDeferredStencilZero = 1,
    kDeferredStencilReplace = 2,
    kDeferredStencilInvert = 5,
    kDeferredCullOff = 0,
    kDeferredCullFront = 1,
    kDeferredCullBack = 2,
};

struct StencilLayerTable
{
    uint32_t mask = 0;                  // the layers some light excludes
    int8_t bit[32];                     // the layer's stencil bit number, or -1
    int count = 0;                      // layers in the mask (counts past four)
};

// Layers in mask order from layer 0: the first gets bit 3, the second 2, the third 1, the fourth 0.
void BuildStencilLayerTable(uint32_t mask, StencilLayerTable& table);
// The layers at least one light of the light manager excludes (lights with mask 0 skipped).
uint32_t GetLayersExcludedByLights();
// The stencil bits of the layers a light of this culling mask excludes (0 for all ones).
int GetLightExcludedStencilBits(uint32_t cullingMask, const StencilLayerTable& table);
// The stencil bit of a renderer on the layer, or 0.
int GetLayerStencilBit(int layer, const StencilLayerTable& table);

// A loop's material of the graphics settings' built-in shader of that type (GraphicsSettings::
// kDeferredShading ...), made with hide flags 61 once the setting's shader has at least
// minimumPasses passes in its active sub-shader and re-pointed when the setting changes shader;
// null while there is no usable shader. The absence is logged once until a material is made again,
// ending with what the loop does without it ("the camera's rendering path draws forward").
Tolva::Material* GetDeferredBuiltinMaterial(int builtinShaderType, int minimumPasses, const char* consequence);

// On the device kinds whose command buffers read the deferred depth from a copy (legacy OpenGL,
// D3D11, OpenGL ES 3, OpenGL core, D3D12, and 14): a copy of the bound targets' depth (of that
// depth format) into "Deferred Depth", the loop's slot 5 (built-in type ResolvedDepth); else none.
RenderTexture* CreateDeferredDepthCopy(RenderLoop& loop, DepthBufferFormat depthFormat);

// When the camera asks for depth-normals: its depth-normals texture ("Camera DepthNormals", the
// loop's slot 4 and the two depth-normals globals) drawn from the loop's depth texture and its
// world normals ("_CameraNormalsTexture") by "Hidden/Internal-CombineDepthNormals"; none without
// that shader or a texture. The camera target is left unbound. The drawing is a section of the
// marker's name.
RenderTexture* CombineDepthNormals(RenderLoop& loop, const ProfilerInformation& marker);

// The forward list's objects drawn with their shadow-caster passes into color bound with the
// depth of depthSource; unless the camera asked for a depth texture (depthRequested), only those
// that receive shadows. False, with nothing bound, when there is none to draw. The drawing is a
// section of the marker's name; the caller binds the camera target again.
bool RenderForwardObjectsToDepth(RenderLoop& loop, const RenderObjectList& forward, RenderTexture& color, const RenderTexture& depthSource,
                                 bool depthRequested, const ProfilerInformation& marker);
// The texture ID a loop's buffer is sampled for its depth by: its own for a depth texture, else
// its secondary one.
int GetDeferredDepthTextureID(const RenderTexture& texture);
// The loop's buffer becomes the camera's depth texture for the rest of its render: the two depth
// globals and the loop's depth slot. The buffer must be in one of the loop's slots already.
void SetDeferredCameraDepthTexture(RenderLoop& loop, RenderTexture& depthHolder);
// When the camera asks for a depth texture, or the sun's shadows are collected on the screen
// from it (sunCollected; then only the objects that receive shadows): the forward list's objects
// drawn into the loop's buffer holding the depth (its colour bound with it), which then becomes
// the camera's depth texture; the camera target is bound again.
void AddForwardObjectsToDeferredDepth(RenderLoop& loop, const RenderObjectList& forward, RenderTexture& depthHolder,
                                      bool sunCollected, const ProfilerInformation& marker);

// When the camera asks for depth-normals and the loop made the texture (slot 4): the objects of the
// list drawn into it by "Hidden/Camera-DepthNormalTexture" (tag "RenderType"), depth-tested against
// the loop's depth buffer (G-buffer 0 on the shading path, the normals buffer on the light
// pre-pass), and the camera target bound again. Nothing without that shader.
void AddForwardObjectsToDeferredDepthNormals(RenderLoop& loop, const RenderObjectList& objects, int renderingPath);

// Binds the colour of one buffer with the depth and stencil of another (or the same).
void BindDeferredTarget(RenderTexture& color, const RenderTexture& depthSource);
// Binds a loop's buffer (or its depth: textureID its secondary ID) to the global texture name, with
// the buffer's size and texel size.
void SetDeferredGlobalTexture(ShaderPassContext& context, int name, const RenderTexture& texture, int textureID);

enum DeferredLightMesh
{
    kLightMeshCoarseSphere,             // "icosahedron.fbx"
    kLightMeshFineSphere,               // "icosphere.fbx"
    kLightMeshSpotCone,                 // "pyramid.fbx"
    kLightMeshCount,
};
// The built-in mesh, looked up again while its held instance ID does not resolve; null when the
// built-in resources do not have it.
Mesh* GetDeferredLightMesh(DeferredLightMesh which);
// Point lights taller on screen than a quarter of the viewport use the fine sphere.
DeferredLightMesh ChoosePointLightMesh(float screenHeightFraction);

// Whether a light volume of that view depth and radius reaches the near plane, and the far one.
struct VolumePlanes
{
    bool crossesNear;
    bool crossesFar;
};
VolumePlanes GetVolumePlanes(float viewDepth, float radius, float nearPlane, float farPlane);

// One quad over the viewport rectangle (0..1 units) at camera-space depth: each vertex carries
// (x, y, 0) as its position under a 0..1 orthographic projection and its camera-space point on
// the quad's plane as its normal, so a shader can rebuild view rays. Matrices are put back.
void DrawDeferredQuad(const Camera& camera, const ChannelAssigns& channels, float x0, float x1, float y0, float y1, float depth);

// A spot light's cone scale and a point light's sphere scale in the volume matrix.
Matrix4x4f GetLightVolumeMatrix(const ActiveLight& light);
// Draws the light's shape with the pass just applied: a quad over the viewport for directional
// and area lights, for asQuad, and where the light's built-in mesh is missing; else its mesh.
// Returns whether a volume mesh was drawn.
bool DrawLightShape(const Camera& camera, const ActiveLight& light, float screenHeightFraction, bool asQuad,
                    const ChannelAssigns& channels);

// Sets the marking states after the caller applied its pass: no colour writes, no culling, depth
// test LessEqual without writes, stencil write mask 0x10 that inverts on depth failure, compared
// NotEqual against excluded OR reference when excluded is set (else Always). The caller draws the
// volume, then calls EndVolumeMarking to re-enable colour writes.
void BeginVolumeMarking(int excludedBits, int referenceBits);
void EndVolumeMarking();
