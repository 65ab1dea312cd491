#pragma once

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Loading of the global game managers from the global managers file ("globalgamemanagers"), in
// two stages: the settings the player needs before graphics start, then the rest with the global
// assets file's preload data. The manager of global slot i is the object with local identifier
// i + 1 of the file. Every manager is class-tested against its slot before it enters the context,
// so that the typed getters never see an object of another class.

class Object;

// What the loaders need of the persistent manager and of the preload data, which sit above the
// object model: the player's engine start-up installs the implementation once the persistent
// manager exists. Without one, no file offers any object.
class GlobalManagerFiles
{
public:
    virtual ~GlobalManagerFiles() {}

    // The instance ID of the object with this local identifier in the file at path; 0 for none.
    virtual int GetInstanceIDFromPathAndFileID(const char* path, int64_t localIdentifier) = 0;
    // Appends the instance IDs of the preload data's asset list.
    virtual void GetPreloadDataAssets(Object& preloadData, dynamic_array<int>& instanceIDs) = 0;
    // Loads the objects on the loading path, with a fresh, empty progress record.
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count) = 0;
    // Loads the whole file; 0 on success.
    virtual int LoadFileCompletely(const char* path) = 0;
    // The managers are loaded: file objects loaded from now on take IDs above the managers' range.
    virtual void DoneLoadingManagers() = 0;
};

void SetGlobalManagerFiles(GlobalManagerFiles* files);  // null removes it
GlobalManagerFiles* GetGlobalManagerFiles();

enum { kPreloadDataClassID = 150 };

// Stage one: PlayerSettings, InputManager, BuildSettings, GraphicsSettings, QualitySettings and
// RuntimeInitializeOnLoadManager, in this order. An empty message on success; otherwise
// "Could..... not preload global game manager #<slot>   i=<position>" for the first one missing or
// of the wrong class (its slot stays empty, later ones are not loaded). A slot whose class is not
// registered in this build is passed over.
TolvaStr LoadGlobalSettingsManagers(const char* managersPath);

// Stage two: every global slot whose bit (1 << slot) is set in slotMask and whose class is
// registered (the settings managers are found in memory); a missing manager leaves its slot
// empty, one of the wrong class is logged and left out. Then the preload data (object 1 of the
// assets file) and its assets, the whole assets file, and the end of the managers' loading. An
// empty message on success.
TolvaStr LoadGlobalGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask);
