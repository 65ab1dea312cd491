#pragma once

// The registry of the optional modules' interfaces. The core never links a module: each module's
// setup callback stores the object that implements its interface with the setter, and its cleanup
// callback stores null. Every user calls the getter and handles null (the module is stripped or
// not set up yet). Main thread only, during module set-up and clean-up; no locking.

#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/TextMeshSettings.h"
#include "Runtime/Mono/ScriptModuleInterfaces.h"
#include "Runtime/Profiler/ProfilerStatistics.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

typedef struct _MonoClass MonoClass;

class Font;
class Matrix4x4f;
class Mesh;
class TextMeshGenerator;
class UTF16String;
struct BatchedRaycast;
struct BatchedRaycastResult;
struct Ray;
struct RaycastHit;
namespace Tolva
{
class Component;
}
class Object;
class WWW;

// The audio module; its custom filters for script components are those of IScriptAudioFilters.
class IAudio : public IScriptAudioFilters
{
public:
    static constexpr int kStatisticsWords = 43;
    virtual ~IAudio() {}
    // Fills the 43 statistics words.
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;
    // Fills the DSP records and the name table (zero-padded to a multiple of 4, beginning with
    // "" and "UNKNOWN").
    virtual void GetProfilerData(dynamic_array<AudioProfilerRecord>& records, dynamic_array<uint8_t>& names) = 0;

    // The player's per-frame and life-cycle calls; a module without work there keeps the default.
    virtual void SetPause(bool /*paused*/) {}      // the pause state of the player
    virtual void StopAllSources() {}                // the player quits
    virtual void FixedUpdate() {}                   // each fixed step
    virtual void Update() {}                        // once a frame, after the late scripts
    // A script's clip or movie made from a download (WWW.GetAudioClip, WWW.movie); null when the
    // module makes none.
    virtual Object* GetAudioClipFromWWW(WWW& /*download*/, bool /*threeD*/, bool /*stream*/, int /*audioType*/) { return nullptr; }
    virtual Object* GetMovieTextureFromWWW(WWW& /*download*/) { return nullptr; }
    virtual void LateUpdate() {}                    // once a frame, after the skinned meshes
};

// A rigid body's state as IPhysics exchanges it.
struct RigidbodyState
{
    Vector3f    position;
    Quaternionf rotation;
    Vector3f    velocity;
    Vector3f    angularVelocity;
};

// The profiler's counts of the 3D physics scene.
struct PhysicsStats
{
    int32_t activeBodies;
    int32_t sleepingBodies;
    int32_t shapePairs;
    int32_t staticBodies;
    int32_t dynamicBodies;
};

// The 3D physics module, in its eighteen slots; its collision records reach script messages
// through IScriptCollisions. The defaults are a module's that does none of it: nothing changes,
// zeros and nulls come back.
class IPhysics : public IScriptCollisions
{
public:
    virtual ~IPhysics() {}
    virtual void SetRigidbodyState(Tolva::Component& /*body*/, const RigidbodyState& /*state*/) {}
    virtual void GetRigidbodyState(Tolva::Component& /*body*/, RigidbodyState& /*state*/) {}
    virtual void GetRigidbodyVelocity(Vector3f& velocity, Tolva::Component& /*body*/) { velocity = Vector3f(0.0f, 0.0f, 0.0f); }
    virtual void GetGravity(Vector3f& gravity) { gravity = Vector3f(0.0f, -9.81f, 0.0f); }
    // Sets a capsule collider's "m_Height" and rebuilds its physics shape when it has one.
    virtual void CapsuleColliderSetHeight(Tolva::Component& /*capsule*/, float /*height*/) {}
    // The managed collision object of a collision message's record.
    virtual ScriptingObjectPtr CreateScriptCollision(const void* /*collision*/) { return nullptr; }
    virtual int  GetMeshFilterSharedMeshID(Tolva::Component& /*meshFilter*/) { return 0; }
    virtual int  GetMeshColliderSharedMeshID(Tolva::Component& /*meshCollider*/) { return 0; }
    // A kit mesh of the mesh under the matrix; null when none is made.
    virtual void* CreateCollisionMesh(Mesh& /*mesh*/, bool /*convex*/, const Matrix4x4f& /*transform*/, int /*transformFlags*/) { return nullptr; }
    // The mesh's cooked data for a target (0 little-, 1 big-endian); false when none is made.
    virtual bool BakeCollisionMeshData(Mesh& /*mesh*/, bool /*convex*/, int /*target*/, dynamic_array<uint8_t>& /*bytes*/) { return false; }
    virtual void ClothSetUpSkinnedBuffers(Tolva::Component& /*cloth*/, const void* /*vertices*/, const void* /*normals*/,
                                          const void* /*tangents*/, int /*stride*/, bool /*readBack*/) {}
    virtual void GetPhysicsStats(PhysicsStats& stats) { stats = PhysicsStats(); }
    virtual void ReleaseKitObject(void* /*object*/) {}
    virtual void* CreateHeightField(const void* /*description*/) { return nullptr; }
    // Writes a KitHeightFieldDesc's block of samples into the height field from the row and
    // column on; false when the field takes none.
    virtual bool ModifyHeightField(void* /*field*/, int /*startColumn*/, int /*startRow*/, const void* /*block*/, bool /*shrinkBounds*/) { return false; }
    virtual void ReleaseTriangleMesh(void* /*mesh*/) {}
    virtual void ReleaseConvexMesh(void* /*mesh*/) {}
    virtual void* CreateCollisionMeshFromData(bool /*convex*/, const uint8_t* /*bytes*/, size_t /*size*/) { return nullptr; }
    virtual void FreeMemory(void* pointer) { free(pointer); }

    ScriptingObjectPtr ConvertCollisionToScripting(const void* collision) override { return CreateScriptCollision(collision); }
};

class IPhysics2D : public IScriptCollisions
{
public:
    static constexpr int kStatisticsWords = 28;
    virtual ~IPhysics2D() {}
    virtual void FixedUpdate() {}                   // one fixed step of the 2D world
    virtual void DynamicUpdate() {}                 // per frame: interpolated and extrapolated poses
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;  // fills 28 words
    // The object of the nearest hit of the camera's ray within the distance on the mask's layers
    // (what the hit reports); null for no hit, and from a module that casts no rays.
    virtual Object* RaycastCameraRay2D(const Ray& /*ray*/, float /*distance*/, uint32_t /*layerMask*/) { return nullptr; }
    // A circle of each ray's radius swept from its start to its end: its nearest hit into the
    // next result, up to and with the result at lastIndex; the number written.
    virtual int BatchCircleCast(const BatchedRaycast* /*rays*/, int /*rayCount*/, BatchedRaycastResult* /*results*/, int /*layerMask*/,
                                int /*lastIndex*/) { return 0; }
};

class INetwork
{
public:
    static constexpr int kStatisticsWords = 19;
    static constexpr int kOperationWords = 20;
    virtual ~INetwork() {}
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;  // fills 19 words
    virtual void GetOperationStatistics(uint32_t words[kOperationWords]) = 0;  // fills 20 words
};

// The host application around the player (set by nobody in the player itself).
class IApplication
{
public:
    virtual ~IApplication() {}
    virtual bool IsAudioPaused() = 0;               // audio stays paused while the player runs
};

// Cluster rendering: this player's node of a display cluster, made from the command line.
class IClusterRenderer
{
public:
    virtual ~IClusterRenderer() {}
    virtual void InitializeFromCommandLine() = 0;   // "-server" or "-client" makes the node
    virtual void Synchronize() = 0;                 // the frame's exchange; nothing without a node
    virtual bool IsMasterOfCluster() = 0;           // true without a node
    virtual bool IsDisconnected() = 0;              // true without a node; a slave that lost its master
    virtual void DestroyNode() = 0;
    virtual int  GetNodeIndex() = 0;                // -1 for the master and without a node
    virtual void SetNodeIndex(int index) = 0;
};

// The immediate-mode GUI; its part for script components is that of IScriptGUI.
class IIMGUI : public IScriptGUI
{
public:
    virtual ~IIMGUI() {}
    virtual void Repaint(int displayIndex) = 0;     // the GUI of one display, outside the player loop
    // The managed "GUIStyle" class of the engine's managed library: script fields of this class
    // are stored as native styles.
    virtual MonoClass* GetGUIStyleClass() = 0;
    // The development console: empties its panel, shows or hides it, and says whether it shows.
    virtual void ClearDevelopmentConsole() = 0;
    virtual void SetDevelopmentConsoleVisible(bool visible) = 0;
    virtual bool IsDevelopmentConsoleVisible() = 0;
};

// The particle module: finishes the frame's particle update jobs, so that nothing reads
// particles while a job still writes them.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    virtual void SyncJobs() = 0;
};

// The text module: cached text meshes for the immediate-mode GUI (a null font is the built-in
// "Arial.ttf"), the cursor queries over them, and how much of a text fits a width.
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
    // The cached layout of the text, made now when none matches; null only without any font.
    virtual TextMeshGenerator* GetTextMeshGenerator(const UTF16String& text, Font* font, const TextMeshSettings& settings) = 0;
    // The cursor before character index (clamped) placed in the rectangle.
    virtual Vector2f GetCursorPosition(TextMeshGenerator& generator, const Rectf& rect, int index) = 0;
    // The character index nearest to the position in the rectangle.
    virtual int      GetCursorIndex(TextMeshGenerator& generator, const Rectf& rect, const Vector2f& position) = 0;
    // Destroys every cached text mesh.
    virtual void     ClearTextMeshGeneratorCache() = 0;
    // The leading characters of the text whose advances fit in width; -1 when one has none.
    virtual int      GetNumCharactersThatFit(Font& font, const UTF16String& text, float width, int size, int style) = 0;
    virtual void     Cleanup() = 0;                 // drops the cached text meshes at shutdown
};

// One ray of a batch: its index, start and end point and the radius a 2D batch sweeps along it.
struct BatchedRaycast
{
    int      index;
    Vector3f start;
    Vector3f end;
    float    radius;
};

// One hit of a batch: the ray's index, where and with which normal, the collider's instance ID
// and its rigid body's (the collider's own without one).
struct BatchedRaycastResult
{
    int      rayIndex;
    Vector3f point;
    Vector3f normal;
    int      colliderInstanceID;
    int      bodyInstanceID;
};

// The physics module's ray casts; the core keeps the box pre-tests that every implementation shares.
class IRaycast
{
public:
    virtual ~IRaycast() {}
    // The game object of the nearest hit of the ray (normalized direction) within the distance on
    // the mask's layers: that of the hit collider's rigidbody when it has one, else the collider's;
    // null for no hit, and from a module that casts no rays.
    virtual Object* RaycastCameraRay(const Ray& /*ray*/, float /*distance*/, uint32_t /*layerMask*/, int /*triggerInteraction*/)
    {
        return nullptr;
    }
    // The nearest hit of the ray within the distance, and every hit (unsorted); false and an
    // empty list from a module that casts no rays.
    virtual bool Raycast(const Ray& /*ray*/, float /*distance*/, uint32_t /*layerMask*/, int /*triggerInteraction*/, RaycastHit& /*hit*/)
    {
        return false;
    }
    virtual void RaycastAll(const Ray& ray, float distance, uint32_t layerMask, int triggerInteraction, std::vector<RaycastHit>& hits);
    // The collider a hit met, as the component whose game object hears of the hit; null for no
    // collider, and from a module that casts no rays.
    virtual Tolva::Component* GetHitCollider(const RaycastHit& /*hit*/) { return nullptr; }
    // Appends the nearest hit of each ray of the batch that meets a static collider (or a dynamic
    // one with includeDynamic) among at most maxCandidates in the batch's box; the count appended.
    virtual int BatchIntersect(const dynamic_array<BatchedRaycast>& /*rays*/, dynamic_array<BatchedRaycastResult>& /*results*/,
                               uint32_t /*layerMask*/, bool /*includeDynamic*/, int /*maxCandidates*/, int /*triggerInteraction*/,
                               bool /*acceptAnyDistance*/)
    {
        return 0;
    }
    // Whether the box around the segment from the origin along the direction for the distance
    // touches any of the boxes (inclusive), tested in order up to the first hit.
    static bool IntersectAny(const Ray& ray, float distance, const AABB* boxes, int count);
    // The same for the box around a batched ray's start and end.
    static bool IntersectAny(const BatchedRaycast& ray, const AABB* boxes, int count);
    // The box around every start and end point; the inverted infinite box for an empty batch.
    static MinMaxAABB ComputeBatchAABB(const dynamic_array<BatchedRaycast>& batch);
};

// Interfaces their modules define: the legacy animation's state provider, which network views
// observing an Animation call, and others whose operations the player does not call.
class IAnimation;
class IAnimationStateNetworkProvider;
class IEnlighten;
class ITerrainManager;
class ITerrainPhysics;
class IUmbra;

IAnimation*  GetIAnimation();
void         SetIAnimation(IAnimation* animation);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void         SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IApplication* GetIApplication();
void         SetIApplication(IApplication* application);
IEnlighten*  GetIEnlighten();
void         SetIEnlighten(IEnlighten* enlighten);
IIMGUI*      GetIIMGUI();
void         SetIIMGUI(IIMGUI* imgui);
IPhysics2D*  GetIPhysics2D();
void         SetIPhysics2D(IPhysics2D* physics);
IPhysics*    GetIPhysics();
void         SetIPhysics(IPhysics* physics);
ITextRendering* GetITextRendering();
void         SetITextRendering(ITextRendering* textRendering);
IRaycast*    GetRaycastInterface();
void         SetRaycastInterface(IRaycast* raycast);
ITerrainManager* GetITerrainManager();
void         SetITerrainManager(ITerrainManager* manager);
ITerrainPhysics* GetITerrainPhysics();
void         SetITerrainPhysics(ITerrainPhysics* physics);
IAudio*      GetIAudio();
void         SetIAudio(IAudio* audio);
IUmbra*      GetIUmbra();
void         SetIUmbra(IUmbra* umbra);
IClusterRenderer* GetIClusterRenderer();
void         SetIClusterRenderer(IClusterRenderer* renderer);
INetwork*    GetINetwork();
void         SetINetwork(INetwork* network);
IParticleSystem* GetIParticleSystem();
void         SetIParticleSystem(IParticleSystem* particles);

// The pause state to use for a requested one while a headset takes part in pausing: 0 while it
// has focus; without focus the last non-zero request, after the headset's idle wait. Unchanged
// without such a headset.
PlayerPause  GetVRPlayerPauseState(PlayerPause requested);
// Sets the quit request when an active headset asks the player to quit.
void         VRMainLoopProcess();
