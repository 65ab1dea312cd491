/*
 * Gives paths their stream indices, with a map from lower-cased path to index and a vector from
 * index back to path, both used under the main lock. Two free functions create and tear down the
 * global manager.
 */
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/Persistence/PersistentGlobalManagerFiles.h"
#include "Runtime/Utilities/StringCompare.h"

namespace
{
TolvaStr LowerCaseASCII(const TolvaStr& path)
{
    TolvaStr lowered(path);
    for (char& c : lowered)
        c = ToLower(c);
    return lowered;
}
}

PathNamePersistentManager::PathNamePersistentManager(const TolvaStr& dataFolder)
    : PersistentManager(dataFolder)
{
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int PathNamePersistentManager::FileIdentifierToStreamIndex(ExternalFileReference reference, bool create)
{
    return PathToStreamIndex(reference.path, create);
}

int PathNamePersistentManager::PathToStreamIndex(const TolvaStr& path, bool create)
{
    MainLockScope lock(*this);
    const TolvaStr lowered = LowerCaseASCII(path);
    std::map<TolvaStr, int>::const_iterator found = m_PathToIndex.find(lowered);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The next index is the current path count, so the path and its stream slot must be added
    // together, or later indices would select the wrong slot. If "Level0" gets index 0, "LEVEL0"
    // finds 0 too, and index 0 still reads back as "Level0".
    const int index = int(m_Paths.size());
    m_PathToIndex.emplace(lowered, index);
    m_Paths.push_back(path);
    AppendStreamSlot();
    return index;
}

TolvaStr PathNamePersistentManager::StreamIndexToPath(int streamIndex)
{
    MainLockScope lock(*this);
    return streamIndex >= 0 && size_t(streamIndex) < m_Paths.size() ? m_Paths[streamIndex] : TolvaStr();
}

ExternalFileReference PathNamePersistentManager::StreamIndexToFileIdentifier(int streamIndex)
{
    ExternalFileReference reference;
    reference.path = StreamIndexToPath(streamIndex);
    return reference;
}

void InitPathNamePersistentManager(const TolvaStr& dataFolder)
{
    if (GetPersistentManagerPtr() != nullptr)
        return;
    // The pointer is not kept here because the base constructor stores it as the global one.
    TOLVA_NEW(PathNamePersistentManager, kMemManager)(dataFolder);
}

void CleanupPersistentManager()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return;
    // The loaders are detached while the manager still exists, and its streams are released before
    // the asynchronous read manager goes.
    UninstallPersistentGlobalManagerFiles();
    TOLVA_DELETE(manager, kMemManager);
    DestroyAsyncReadManager();
}
