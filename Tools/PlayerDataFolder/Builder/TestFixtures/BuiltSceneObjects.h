#pragma once

// Objects of a built data folder's first scene, loaded through a persistent manager over it.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <string>

// The object of that local identifier in "level0", loaded with what it refers to; null when the
// scene has none of that class.
template<class T>
T* LoadFirstSceneObject(PathNamePersistentManager& manager, const std::string& dataFolder, int64_t localIdentifier)
{
    PPtr<T> object;
    object.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((dataFolder + "/level0").c_str(), localIdentifier));
    return object;
}
