#pragma once

// The manager context: the one fixed table through which all code finds the engine's managers,
// slot by slot, each slot holding the manager object or null. Global slots fill when the global
// game managers load (GlobalGameManagerLoading.h); the scene manager fills the level slots for
// the active scene. The table does not own the managers: a manager clears its own slots when it
// goes away. Built and read on the main thread.

class Object;

struct ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kGraphicsSettings,
        kTimeManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        kNavMeshAreas,
        kPhysics2DSettings,
        kTolvaAdsSettings,
        kClusterInputManager,
        kRuntimeInitializeOnLoadManager,
        kCloudWebServicesManager,
        kTolvaAnalyticsManager,
        kTolvaConnectSettings,
        kGlobalManagerCount,                // the global slots come first
        kSceneSettings = kGlobalManagerCount,
        kRenderSettings,
        kLightmapSettings,
        kNavMeshSettings,
        kManagerCount,
    };

    Object* m_Managers[kManagerCount];      // null for an empty slot
    int m_ManagerClassIDs[kManagerCount];   // the class each slot's manager has; -1 when not registered

    // Looks every slot's class up by its exact name; an unregistered class leaves -1. At start-up,
    // after the classes are initialised and before the modules are set up.
    void InitializeClassIDs();
};

ManagerContext& GetManagerContext();
Object* GetManagerFromContext(int slot);            // null for an empty slot or an index outside the table
inline Object* GetManagerPtrFromContext(int slot)   { return GetManagerFromContext(slot); }
bool IsManagerContextAvailable(int slot);           // the slot holds a manager
void SetManagerPtrInContext(int slot, Object* manager); // null empties the slot; an index outside the table is ignored
// In the player the world is always playing.
inline bool IsWorldPlaying()                        { return true; }
