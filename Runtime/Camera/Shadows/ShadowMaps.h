#pragma once

// A light's shadow map for one camera: its size and format, the light's views (six cube faces for
// a point light, one perspective for a spot light, up to four cascades in one atlas for a
// directional light), its casters gathered from the caster culling, sorted and drawn into a
// temporary render texture by a job the graphics device runs. PrepareShadowmap starts the work
// and RenderShadowmap hands the drawing to the device; the header then holds what shading with
// the map needs.

#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>

class RenderTexture;
class Shader;
struct ActiveLight;
namespace Tolva { class Material; }

struct ShadowCascade
{
    bool valid = false;
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    Vector3f sphereCentre = Vector3f::zero;
    float sphereRadius = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
    float texelWidth = 0.0f, texelHeight = 0.0f;
};

struct ShadowCasterRecord
{
    AABB bounds;
    float lodFade;
    uint32_t nodeIndex;                 // in the header's node queue
    uint32_t cascadeMask;
    int firstPass, passCount;
};

struct ShadowCasterPass
{
    int materialIndex;
    int subShader;
    Shader* shader;
    Tolva::Material* material;
};

// What a light's shading reads of its map, and what the persistent cache keeps of it.
struct ShadowMapShading
{
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    float splitDistances[5];
    Vector4f splitSpheres[kMaxShadowCascades];          // centre, squared radius
    int cascadeCount = 1;
};

struct ShadowMapJobHeader
{
    ShadowMapJobHeader();
    virtual ~ShadowMapJobHeader();

    const ActiveLight* activeLight = nullptr;
    ShadowCasterCulling* culling = nullptr;             // one reference, dropped with the header
    ShadowCameraCullData cullData;
    MinMaxAABB receiverBounds;
    int width = 0, height = 0;
    int format = 3;
    bool cube = false;
    int shift = 0;
    MinMaxAABB casterBoundsInRegion;
    dynamic_array<ShadowCasterRecord> casters;
    dynamic_array<ShadowCasterPass> passes;
    // the light's values, copied by the preparation job
    Vector3f lightPosition = Vector3f::zero, lightDirection = Vector3f::zero;
    float range = 0.0f;
    int shadowType = 0;
    float bias = 0.0f, normalBias = 0.0f;
    int lightType = 0;
    float shadowNearPlane = 0.0f;
    float spotCotangent = 1.0f;
    Matrix4x4f lightToWorld = Matrix4x4f::identity;     // without scale
    Matrix4x4f worldToLight = Matrix4x4f::identity;
    RenderNodeQueue nodes;
    dynamic_array<float> nodeFades;                     // each node's LOD cross-fade, by node index
    ShadowMapShading shading;
    ShadowCascade cascades[kMaxShadowCascades];
    Matrix4x4f faceView[6], faceProjection[6];
    Vector3f faceDirection[6];
    Matrix4x4f spotView = Matrix4x4f::identity, spotProjection = Matrix4x4f::identity;
    float splitFractions[5] = {};
    int columns = 1, rows = 1, tileWidth = 0, tileHeight = 0;
    float fieldOfView = 60.0f, aspect = 1.0f;
    RenderTexture* texture = nullptr;
    JobFence fence = kNullJobGroupID;
    std::atomic<int> references{1};     // the render loop's, and the device's drawing job while queued
};

// Starts the light's shadow map: null when the receivers are empty, nothing casts, the device
// cannot hold the map or the light's kind takes none. Main thread.
ShadowMapJobHeader* PrepareShadowmap(const ActiveLight& light, ShadowCasterCulling* culling, const ShadowCameraCullData& data,
                                     const MinMaxAABB& receiverBounds);
// The map, its drawing queued on the device (which keeps the header until it has drawn); null
// when no texture could be had. Main thread.
RenderTexture* RenderShadowmap(ShadowMapJobHeader& header, const ShaderPassContext& context);
// Drops the render loop's reference; the header goes when the device's job is done with it.
void DestroyShadowMapJobHeader(ShadowMapJobHeader* header);

// the side of a light's map before the memory budget (a power of two within the kind's limits)
int CalculateShadowMapSize(const ActiveLight& light, const ShadowCameraCullData& data, int shift);
// fractions f[0..count] and distances d[0..count] of the cascades between near and far
void CalculateCascadeSplits(float* fractions, int cascadeCount, float near, float far, float* distances);
// the cascade's view, projection and sphere; false (cascade invalid) when nothing shadows it
bool CalculateCascadeMatrices(const ShadowMapJobHeader& header, int cascadeIndex, int tileWidth, int tileHeight, ShadowCascade& out);
