#pragma once

// A camera's render loop: per render, the visible renderers become render nodes and two lists of
// render objects (one entry per renderer and material; queues up to 2500 opaque, the rest
// transparent), which the forward loop sorts and draws; on the deferred shading and light
// pre-pass paths the opaque list goes through their loop first.

#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
class RenderTexture;
class Shader;
struct CullResults;
struct VisibleNode;
namespace Tolva { class Material; }

enum
{
    kNoReplacementSubShader = 0x7FFF,
    kSubShaderIndexMask = 0x7FFF,
    kMirrorTransformBit = 0x8000,
    kLastOpaqueQueue = 2500,
    kRenderLoopTextureSlotCount = 15,   // indexed by built-in render-texture type
};

// The textures command buffers name by role; 3 to 14 are slots of the camera's render loop.
enum BuiltinRenderTextureType
{
    kBuiltinCurrentActive = 1,          // the render texture bound as colour target 0
    kBuiltinCameraTarget = 2,           // the camera's target texture (none: the back buffer)
    kBuiltinDepth = 3,
    kBuiltinDepthNormals = 4,
    kBuiltinDeferredDepthCopy = 5,
    kBuiltinBasePassDepth = 6,
    kBuiltinPrePassNormalsSpecular = 7,
    kBuiltinPrePassLightBuffer = 8,
    kBuiltinGBuffer0 = 10,              // to 13: G-buffer 0 to 3
    kBuiltinDeferredReflections = 14,
};

struct RenderObjectEntry
{
    Tolva::Material* material;
    int16_t queueIndex;
    int16_t subsetIndex;
    uint16_t subShaderIndex;            // low 15 bits: chosen by replacement (0x7FFF none); top: mirrored
    uint16_t materialIndex;
    uint32_t lightmapIndices;           // static in the low half, realtime in the high half
    int32_t staticBatchIndex;
    float sortDistance;                 // larger is nearer
    float viewDepth;                    // minus the camera-space z of the bounds centre
    uint32_t nodeIndex;                 // the visible node, and its render node of the loop's queue
    Shader* shader;
    uint16_t distanceSortPriority;
    uint32_t globalLayeringData;
};

typedef dynamic_array<RenderObjectEntry> RenderObjectList;

// What the loop's state cache did in the last forward queue it drew.
struct ForwardQueueStats
{
    int setPassCalls = 0;               // fast set-passes
    int reusedPassStates = 0;           // entries drawn under the pass state already in force
    int drawnEntries = 0;
};

struct RenderLoop
{
    Camera* camera;
    CullResults* cullResults = nullptr; // during ExecuteRenderLoop only
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Rectf cameraRect;
    Vector3f cameraPosition = Vector3f::zero;
    bool orthographicSort = false;
    int queueLower = 0;
    int queueUpper = 0;
    bool afterDeferred = false;         // the forward queue draws what a deferred loop handed back
    RenderLoop* loop;
    RenderObjectList opaque;
    RenderObjectList transparent;
    RenderNodeQueue nodes;              // one per visible node, in visible-node order
    ForwardQueueStats opaqueStats;
    ForwardQueueStats transparentStats;

    explicit RenderLoop(Camera& owner);
    ~RenderLoop();                      // what the slots still hold back to the pool
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;
    // Matrix, position, rectangle and sort flag from the camera; both lists emptied, the slots
    // cleared (what a render left in them back to the pool).
    void Prepare();

    // The slot of a built-in render-texture type (2..14) takes a temporary texture of this
    // render; one it held before goes back to the pool unless another slot holds it too. Other
    // types are refused (false).
    bool SetTemporaryTexture(int type, RenderTexture* texture);
    // The slot's texture, or null; slot 1 always answers the active render texture.
    RenderTexture* GetTemporaryTexture(int type) const;
    // After the camera has rendered: every filled slot back to the pool, emptied.
    void ReleaseTemporaryTextures();

private:
    bool HeldInAnotherSlot(int type, const RenderTexture* texture) const;

    RenderTexture* m_TemporaryTextures[kRenderLoopTextureSlotCount] = {};
};

RenderLoop* AllocateRenderLoop(Camera& camera);
void ReleaseRenderLoop(RenderLoop* loop);

// Fills the render nodes and both lists from the cull results' visible nodes (renderers that only
// cast shadows are left out). With a replacement shader, objects whose shader has no matching
// sub-shader for the tag are left out too.
void BuildRenderObjectLists(RenderLoop& loop, CullResults& results, const Shader* replacement, int replacementTag);

// One camera render: the lists, the opaque queue (clearing first), the skybox, the transparent
// queue. Paths 3 and 2 draw their opaque list through the deferred shading and the light
// pre-pass loop (what has no sub-shader for the path forward; on path 3 all of it without the
// deferred shading material).
void ExecuteRenderLoop(RenderLoop& loop, int renderingPath, CullResults& results);

// The opaque objects a deferred loop that drew handed back, through the forward loop (no clear);
// on the deferred shading path with the scene's fog off around them.
void RenderForwardQueueAfterDeferred(RenderLoop& loop, RenderObjectList& forward, int renderingPath);
