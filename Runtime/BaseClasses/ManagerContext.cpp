/*
 * Keeps one process-wide table that pairs each slot with a manager pointer and a class ID.
 * InitializeClassIDs fills the IDs by looking classes up by name, while SetManagerPtrInContext
 * fills the pointers, and neither touches the other's array. The free functions that take a slot
 * share one range check; GetManagerContext hands out the table itself, so code indexing its arrays
 * must keep to the range. Nothing here locks.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
// Every slot empty and every class -1 until InitializeClassIDs (constant-initialised, so that it
// holds before any static constructor runs).
constexpr ManagerContext MakeEmptyContext()
{
    ManagerContext context{};
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        // The braces above already zero both arrays, but 0 would not read as "not registered" in
        // the ID array, hence the explicit -1.
        context.m_Managers[slot] = nullptr;
        context.m_ManagerClassIDs[slot] = -1;
    }
    return context;
}

ManagerContext gManagerContext = MakeEmptyContext();

// With 27 slots, 0 to 26 pass; -1 and 27 do not.
bool IsSlot(int slot) { return slot >= 0 && slot < ManagerContext::kManagerCount; }
}

void ManagerContext::InitializeClassIDs()
{
    // The lookups in the engine's order, each to its own slot.
    static const struct
    {
        // The slot is spelled out because list position and slot number differ: kSceneSettings is
        // entry 19 here but slot 23.
        Slot slot;
        const char* className;
    } kSlotClasses[] = {
        {kPlayerSettings, "PlayerSettings"},
        {kInputManager, "InputManager"},
        {kTagManager, "TagManager"},
        {kAudioManager, "AudioManager"},
        {kScriptMapper, "ScriptMapper"},
        {kMonoManager, "MonoManager"},
        {kGraphicsSettings, "GraphicsSettings"},
        {kTimeManager, "TimeManager"},
        {kDelayedCallManager, "DelayedCallManager"},
        {kPhysicsManager, "PhysicsManager"},
        {kBuildSettings, "BuildSettings"},
        {kQualitySettings, "QualitySettings"},
        {kResourceManager, "ResourceManager"},
        {kNetworkManager, "NetworkManager"},
        {kMasterServerInterface, "MasterServerInterface"},
        {kNavMeshAreas, "NavMeshAreas"},
        {kPhysics2DSettings, "Physics2DSettings"},
        {kTolvaAdsSettings, "TolvaAdsSettings"},
        {kClusterInputManager, "ClusterInputManager"},
        {kSceneSettings, "SceneSettings"},
        {kRenderSettings, "RenderSettings"},
        {kLightmapSettings, "LightmapSettings"},
        {kNavMeshSettings, "NavMeshSettings"},
        {kRuntimeInitializeOnLoadManager, "RuntimeInitializeOnLoadManager"},
        {kCloudWebServicesManager, "CloudWebServicesManager"},
        {kTolvaAnalyticsManager, "TolvaAnalyticsManager"},
        {kTolvaConnectSettings, "TolvaConnectSettings"},
    };
    // Compares counts only: a slot listed twice in place of another would still compile and leave
    // the other at -1.
    static_assert(sizeof(kSlotClasses) / sizeof(kSlotClasses[0]) == kManagerCount, "one lookup per slot");

    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = -1;
    for (const auto& entry : kSlotClasses)
        m_ManagerClassIDs[entry.slot] = Object::StringToClassID(entry.className);
}

ManagerContext& GetManagerContext()
{
    return gManagerContext;
}

Object* GetManagerFromContext(int slot)
{
    return IsSlot(slot) ? gManagerContext.m_Managers[slot] : nullptr;
}

bool IsManagerContextAvailable(int slot)
{
    return GetManagerFromContext(slot) != nullptr;
}

// Overwrites the pointer without destroying the manager that was there.
void SetManagerPtrInContext(int slot, Object* manager)
{
    if (IsSlot(slot))
        gManagerContext.m_Managers[slot] = manager;
}
