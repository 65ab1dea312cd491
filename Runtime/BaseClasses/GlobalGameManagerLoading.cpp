/*
 * Fills the manager context from a file and then loads the global assets. Both stages go through
 * LoadManagerIntoSlot, which finds an object by local identifier, tests its class and stores
 * either it or null. SetGlobalManagerFiles has to come first, since without it every lookup yields
 * null. Stage one stops at its first failure, while stage two tolerates empty manager slots but
 * not missing preload data.
 */
#include "Runtime/BaseClasses/GlobalGameManagerLoading.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
GlobalManagerFiles* gGlobalManagerFiles = nullptr;

// The object with this local identifier of the file: from memory, else read; null for none.
Object* LoadFileObject(const char* path, int64_t localIdentifier)
{
    if (gGlobalManagerFiles == nullptr)
        return nullptr;
    const int instanceID = gGlobalManagerFiles->GetInstanceIDFromPathAndFileID(path, localIdentifier);
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    // Memory comes first, so a settings manager loaded in stage one is found here by stage two and
    // not read again.
    return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
}

bool IsOfSlotClass(const Object& manager, int slot)
{
    // A subclass passes too. The slot's class ID must be registered; both loaders skip slots
    // holding -1 before they get here.
    return manager.IsDerivedFrom(GetManagerContext().m_ManagerClassIDs[slot]);
}

// Loads the slot's manager and stores it when it is of the slot's class; answers what it stored.
Object* LoadManagerIntoSlot(const char* managersPath, int slot, bool logWrongClass)
{
    Object* manager = LoadFileObject(managersPath, slot + 1);
    if (manager != nullptr && !IsOfSlotClass(*manager, slot))
    {
        if (logWrongClass)
            ErrorStringObject(Format("Global game manager #%i is a %s, not a %s; its slot stays empty", slot, manager->GetClassNameA(),
                                     Object::ClassIDToString(GetManagerContext().m_ManagerClassIDs[slot]))
                                  .c_str(),
                              manager->GetInstanceID());
        manager = nullptr;
    }
    // Runs on failure too, handing over null rather than leaving the slot untouched.
    SetManagerPtrInContext(slot, manager);
    return manager;
}
}

void SetGlobalManagerFiles(GlobalManagerFiles* files)
{
    gGlobalManagerFiles = files;
}

GlobalManagerFiles* GetGlobalManagerFiles()
{
    return gGlobalManagerFiles;
}

TolvaStr LoadGlobalSettingsManagers(const char* managersPath)
{
    static const int kSettingsSlots[] = {
        ManagerContext::kPlayerSettings,   ManagerContext::kInputManager,    ManagerContext::kBuildSettings,
        ManagerContext::kGraphicsSettings, ManagerContext::kQualitySettings, ManagerContext::kRuntimeInitializeOnLoadManager,
    };
    for (int i = 0; i < static_cast<int>(sizeof(kSettingsSlots) / sizeof(kSettingsSlots[0])); ++i)
    {
        const int slot = kSettingsSlots[i];
        // A settings class this build does not have cannot be loaded; its slot stays empty.
        if (GetManagerContext().m_ManagerClassIDs[slot] == -1)
            continue;
        // A wrong class is not logged here, because the returned message already names the slot.
        if (LoadManagerIntoSlot(managersPath, slot, false) == nullptr)
            return Format("Could..... not preload global game manager #%i   i=%i", slot, i);
    }
    return TolvaStr();
}

TolvaStr LoadGlobalGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask)
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        // A mask of 5 (binary 101) selects slots 0 and 2. The result is ignored, so one bad
        // manager does not stop the others.
        if ((slotMask & (1u << slot)) != 0 && GetManagerContext().m_ManagerClassIDs[slot] != -1)
            LoadManagerIntoSlot(managersPath, slot, true);
    }

    Object* preloadData = LoadFileObject(assetsPath, 1);
    if (preloadData == nullptr || !preloadData->IsDerivedFrom(kPreloadDataClassID))
        return TolvaStr("PreloadData is missing. It should always be there.");

    dynamic_array<int> assets(kMemTempJobAlloc);
    // No null test is needed: LoadFileObject returns null without an installed implementation, so
    // a non-null preloadData proves there is one.
    gGlobalManagerFiles->GetPreloadDataAssets(*preloadData, assets);
    gGlobalManagerFiles->LoadObjectsThreaded(assets.data(), static_cast<int>(assets.size()));

    if (gGlobalManagerFiles->LoadFileCompletely(assetsPath) != 0)
        return TolvaStr("PlayerInitEngineGraphics: Loading game manager assets failed");

    // Has to follow the loads above, since file objects loaded after this call take IDs outside
    // the managers' range.
    gGlobalManagerFiles->DoneLoadingManagers();
    Object::DoneLoadingManagers();
    return TolvaStr();
}
