#pragma once

// What a camera's culling reads and writes: the renderer arrays, the lists of visible indices into
// them, the culling planes, masks and distances, and the LOD culling data.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct SceneNode;

enum { kRendererArrayCount = 5, kMaxCullingPlanes = 10, kOptimizedPlaneFloats = 48 };

// Renderer arrays of a camera's culling, in order.
enum RendererArrayIndex
{
    kStaticRenderers = 0,           // the occlusion data's static renderers
    kDynamicRenderers = 1,          // every other renderer of the renderer scene
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTerrainRenderers = 4,
};

// One renderer array: bounds and nodes side by side.
struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int32_t rendererCount = 0;
};

// Visible indices into one renderer array; its capacity is the array's size, so it never grows.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t reservedSize = 0;
};

// capacity indices, 16-byte aligned, under the culling label
void AllocateIndexList(IndexList& list, int capacity);
void DeallocateIndexList(IndexList& list);

struct CullingOutput
{
    IndexList visible[kRendererArrayCount];
    bool useUmbraOcclusionCulling = false;
};

// Five lists with the capacities of the five arrays' counts.
void CreateCullingOutput(const RendererCullData* arrays, CullingOutput& output);
void DestroyCullingOutput(CullingOutput& output);

// One LOD culling data set: per LOD group the active level mask (entry 0, the disabled group,
// is always 0) and its fade.
struct LODDataArray
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    int32_t count = 0;
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,      // each distance is the constant of a plane with the far plane's normal
    kLayerCullSpherical = 2,   // each distance is a radius around the camera position; 0 no limit
};

struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition = Vector3f::zero;
    float lodFieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int32_t cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes] = {};  // left, right, bottom, top, near, far, then custom
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerFarCullDistances[32] = {};
    int32_t layerCull = kLayerCullNone;
    // the planes four at a time (x, y, z, distance vectors per group); a partial group repeats the last plane
    alignas(16) float optimizedPlanes[kOptimizedPlaneFloats] = {};
    int32_t optimizedPlaneCount = 0;              // cullingPlaneCount rounded up to 4
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f::zero;

    // copies count planes (at most 10) and rebuilds the four-wide layout
    void SetCullingPlanes(const Plane* planes, int count);
};

struct IndexList;
// Called after the built-in tests of every range; may drop indices from the list.
typedef void (*CustomCullCallback)(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

struct SceneCullingParameters : public CullingParameters
{
    float umbraThreshold = 0.0f;
    RendererCullData renderers[kRendererArrayCount];
    const LODDataArray* lodDataArray = nullptr;   // indexed by a node's lodGroupSetIndex
    int32_t lodDataArrayCount = 0;
    bool isForwardPath = false;
    bool cullLights = false;
    int32_t renderPath = 1;
    int32_t cameraType = 1;
    CullingOutput* cullingOutput = nullptr;
    CustomCullCallback customCullCallback = nullptr;
    void* customCullUserData = nullptr;
};
