/*
 * Keeps one global pointer per optional module, which the module's setter overwrites and the rest
 * of the engine reads through the getter. The setters for the GUI, audio and both physics modules
 * also pass the object on to the script components, so these never have to ask this registry.
 * Beside the registry stand the box tests shared by ray cast implementations, and the two headset
 * functions that decide the pause state and forward a quit request.
 */
#include "Runtime/Misc/ModuleInterfaces.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/RaycastHit.h"
#include "Runtime/Mono/Serialization/GUIStyleScriptingClass.h"

namespace
{
// None of these pointers owns its object: a setter overwrites without deleting, so the object must
// live until another pointer or null is stored.
IAnimation* gAnimation = nullptr;
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
IApplication* gApplication = nullptr;
IEnlighten* gEnlighten = nullptr;
IIMGUI* gIMGUI = nullptr;
IPhysics2D* gPhysics2D = nullptr;
IPhysics* gPhysics = nullptr;
ITextRendering* gTextRendering = nullptr;
IRaycast* gRaycast = nullptr;
ITerrainManager* gTerrainManager = nullptr;
ITerrainPhysics* gTerrainPhysics = nullptr;
IAudio* gAudio = nullptr;
IUmbra* gUmbra = nullptr;
IClusterRenderer* gClusterRenderer = nullptr;
INetwork* gNetwork = nullptr;
IParticleSystem* gParticleSystem = nullptr;

// The last pause requested while the headset lacked focus. It outlives the call, and regaining
// focus sets it back to running.
PlayerPause gVRPauseState = kPlayerRunning;

// The script serializer asks the GUI module for its style class through this.
MonoClass* QueryGUIStyleClass()
{
    // Reads the pointer at the time of the call, so the installed query follows a replaced module.
    return gIMGUI != nullptr ? gIMGUI->GetGUIStyleClass() : nullptr;
}

// Stops at the first box that touches; shared faces count. A count of 0 gives false without
// reading the array.
bool AnyBoxTouches(const AABB& probe, const AABB* boxes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IntersectAABBAABBInclusive(probe, boxes[i]))
            return true;
    }
    return false;
}
}

IAnimation* GetIAnimation() { return gAnimation; }
void SetIAnimation(IAnimation* animation) { gAnimation = animation; }
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return gAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { gAnimationStateNetworkProvider = provider; }
IApplication* GetIApplication() { return gApplication; }
void SetIApplication(IApplication* application) { gApplication = application; }
IEnlighten* GetIEnlighten() { return gEnlighten; }
void SetIEnlighten(IEnlighten* enlighten) { gEnlighten = enlighten; }
IIMGUI* GetIIMGUI() { return gIMGUI; }
void SetIIMGUI(IIMGUI* imgui)
{
    // Stored before the query is installed, because QueryGUIStyleClass looks at this pointer as
    // soon as it is called.
    gIMGUI = imgui;
    SetGUIStyleClassQuery(imgui != nullptr ? &QueryGUIStyleClass : nullptr);
    SetScriptGUI(imgui);
}
IPhysics2D* GetIPhysics2D() { return gPhysics2D; }
void SetIPhysics2D(IPhysics2D* physics)
{
    gPhysics2D = physics;
    SetScriptCollisions2D(physics);
}
IPhysics* GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics* physics)
{
    gPhysics = physics;
    SetScriptCollisions(physics);
}
ITextRendering* GetITextRendering() { return gTextRendering; }
void SetITextRendering(ITextRendering* textRendering) { gTextRendering = textRendering; }
IRaycast* GetRaycastInterface() { return gRaycast; }
void SetRaycastInterface(IRaycast* raycast) { gRaycast = raycast; }
ITerrainManager* GetITerrainManager() { return gTerrainManager; }
void SetITerrainManager(ITerrainManager* manager) { gTerrainManager = manager; }
ITerrainPhysics* GetITerrainPhysics() { return gTerrainPhysics; }
void SetITerrainPhysics(ITerrainPhysics* physics) { gTerrainPhysics = physics; }
IAudio* GetIAudio() { return gAudio; }
void SetIAudio(IAudio* audio)
{
    gAudio = audio;
    SetScriptAudioFilters(audio);
}
IUmbra* GetIUmbra() { return gUmbra; }
void SetIUmbra(IUmbra* umbra) { gUmbra = umbra; }
IClusterRenderer* GetIClusterRenderer() { return gClusterRenderer; }
void SetIClusterRenderer(IClusterRenderer* renderer) { gClusterRenderer = renderer; }
INetwork* GetINetwork() { return gNetwork; }
void SetINetwork(INetwork* network) { gNetwork = network; }
IParticleSystem* GetIParticleSystem() { return gParticleSystem; }
void SetIParticleSystem(IParticleSystem* particles) { gParticleSystem = particles; }

void IRaycast::RaycastAll(const Ray&, float, uint32_t, int, std::vector<RaycastHit>& hits)
{
    // Emptied so that a vector reused by the caller does not keep the hits of an earlier cast.
    hits.clear();
}

bool IRaycast::IntersectAny(const Ray& ray, float distance, const AABB* boxes, int count)
{
    // Half the segment gives both the centre offset and, made positive by Abs, the extent. From
    // (0, 10, 0) along (0, -1, 0) for 6 it is (0, -3, 0): centre y 7, extent 3, so y 4 to 10. A
    // slanted ray's box is larger than the segment, so true means only that a hit is possible.
    const Vector3f halfSegment = ray.GetDirection() * (distance * 0.5f);
    return AnyBoxTouches(AABB(ray.GetOrigin() + halfSegment, Abs(halfSegment)), boxes, count);
}

bool IRaycast::IntersectAny(const BatchedRaycast& ray, const AABB* boxes, int count)
{
    // The box covers the two end points only; the ray's radius does not enter into it.
    const Vector3f halfSegment = (ray.end - ray.start) * 0.5f;
    return AnyBoxTouches(AABB(ray.start + halfSegment, Abs(halfSegment)), boxes, count);
}

MinMaxAABB IRaycast::ComputeBatchAABB(const dynamic_array<BatchedRaycast>& batch)
{
    // Starts inverted, so the first point sets both corners and the origin is not drawn into the
    // box.
    MinMaxAABB box;
    for (const BatchedRaycast& ray : batch)
    {
        box.Encapsulate(ray.start);
        box.Encapsulate(ray.end);
    }
    return box;
}

PlayerPause GetVRPlayerPauseState(PlayerPause requested)
{
    IVRDevice* device = GetIVRDevice();
    // Leaves the remembered pause untouched, so it applies again once the headset takes part.
    if (device == nullptr || !device->IsActive() || !device->TakesPartInPausing())
        return requested;
    if (device->HasFocus())
    {
        gVRPauseState = kPlayerRunning;
        return kPlayerRunning;
    }
    // A running request does not erase the remembered pause: after kPlayerPaused without focus, a
    // request for kPlayerRunning still returns kPlayerPaused.
    if (requested != kPlayerRunning)
        gVRPauseState = requested;
    // Reached on every call without focus. Focus is not asked again afterwards, so regaining it
    // during the wait counts from the next call.
    device->WaitForFocus();
    return gVRPauseState;
}

void VRMainLoopProcess()
{
    IVRDevice* device = GetIVRDevice();
    // Only ever raises the request; a headset that does not ask leaves an existing one standing.
    if (device != nullptr && device->IsActive() && device->ShouldQuit())
        SetShouldQuit(true);
}
