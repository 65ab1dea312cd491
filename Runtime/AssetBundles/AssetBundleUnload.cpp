/*
 * Takes a loaded bundle apart in a fixed order. The bundle leaves the manager, the loaded objects
 * of its serialized files are destroyed or detached, and then the bundle object itself goes. After
 * that its files are closed, the archive is unmounted and released, and the data folder is deleted
 * or handed to the installed release callback. Later steps work on values moved out of the bundle
 * beforehand.
 */
#include "Runtime/AssetBundles/AssetBundleUnload.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <set>
#include <vector>

namespace
{
CachedDataFolderRelease gCachedDataFolderRelease = nullptr;
}

void SetCachedDataFolderRelease(CachedDataFolderRelease release)
{
    gCachedDataFolderRelease = release;
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    if (AssetBundleManager* manager = GetAssetBundleManagerPtr())
        manager->UnregisterAssetBundle(bundle);
    // This check comes after unregistering, so a bundle without an archive still leaves the
    // manager but is otherwise untouched and stays alive.
    if (bundle.m_ArchiveStorage == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    // What outlives the bundle object is taken out of it before it is destroyed.
    ArchiveStorageReader* archive = bundle.m_ArchiveStorage;
    bundle.m_ArchiveStorage = nullptr;
    TolvaStr dataFolder;
    dataFolder.swap(bundle.m_DataFolder);
    const bool dataFolderIsCached = bundle.m_DataFolderIsCached;

    PersistentManager* persistent = GetPersistentManagerPtr();
    const int bundleID = bundle.GetInstanceID();
    std::vector<TolvaStr> files;
    for (const ArchiveStorageNode& node : archive->GetNodes())
    {
        if ((node.flags & kNodeSerializedFile) == 0)
            continue;
        // With the mount prefix "CAB-prefabs/" and the node "CAB-prefabs" this gives
        // "archive:/CAB-prefabs/CAB-prefabs". The path is collected even without a persistent
        // manager.
        files.push_back("archive:/" + archive->GetMountPrefix() + node.path);
        if (persistent == nullptr)
            continue;
        // The IDs are gathered into a separate set first, so destroying objects does not disturb
        // the loop.
        std::set<int> loaded;
        persistent->CollectLoadedObjectsOfFile(files.back(), loaded);
        for (int instanceID : loaded)
        {
            // The bundle object is stored in one of these files too; it is still in use here and
            // is destroyed after the loop.
            if (instanceID == bundleID)
                continue;
            if (unloadAllLoadedObjects)
                DestroySingleObject(Object::IDToPointer(instanceID));
            else
                persistent->MakeObjectUnpersistent(instanceID, kUnpersistOnly);
        }
    }
    DestroySingleObject(&bundle);
    // From here on the bundle reference is dangling, so only the locals are used. The files lie
    // inside the archive and are closed before it is unmounted.
    UnloadStreams(files);
    GetAssetBundleFileSystem().UnmountArchive(archive);
    archive->Release();
    if (dataFolder.empty())
        return;
    if (!dataFolderIsCached)
        DeleteFileOrDirectory(dataFolder);
    else if (gCachedDataFolderRelease != nullptr)
        gCachedDataFolderRelease(dataFolder.c_str());
}
