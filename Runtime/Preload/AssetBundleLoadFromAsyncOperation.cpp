/*
 * Turns an archive on disk into a registered AssetBundle. OpenArchive opens and checks the
 * storage. Integration then mounts it, opens its serialized files and reads or makes the bundle
 * object, either through the preload queue or at once with IntegrateNow. The operation owns the
 * archive and the data folder until CreateAssetBundleObject moves them to the bundle; a failure
 * before that gives them up here. m_Result keeps the first failure, and integration refuses to
 * start once one is recorded.
 */
#include "Runtime/Preload/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

namespace
{
const uint64_t kCrcChunkSize = 32768;
const int kAssetBundleClassID = 142;
// GetResultMessage has no case for this code, so it gets the default internal error text.
const int kLoadInternalError = 10;

// Drops one slash when both sides have one: "root/" and "/file" give "root/file". It adds none
// when both lack it. The empty checks guard back() and the first index.
TolvaStr JoinMountPath(const TolvaStr& root, const TolvaStr& nodePath)
{
    if (!root.empty() && root.back() == '/' && !nodePath.empty() && nodePath[0] == '/')
        return root + nodePath.substr(1);
    return root + nodePath;
}
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const TolvaStr& path)
    : m_DataFolderIsCached(false), m_DataFolderIsTemporary(false), m_ArchiveStorage(nullptr), m_ExpectedCRC(0),
      m_AssetBundleInstanceID(0), m_Result(kLoadSucceeded), m_Path(path), m_EnableCompatibilityChecks(true)
{
    // This second reference is given up by QueueForIntegration or IntegrateNow, so a load goes
    // through exactly one of them, once. The creation reference stays with the caller.
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    // The archive is let go before the folder is deleted. The qualified call below names this
    // class's version, since the derived parts are already destroyed.
    DeleteArchive();
    AssetBundleLoadFromAsyncOperation::ReleaseDataFolder();
}

void AssetBundleLoadFromAsyncOperation::ReleaseDataFolder()
{
    if (m_DataFolder.empty())
        return;
    if (m_DataFolderIsCached)
        ReleaseCachedAssetBundleFile(m_DataFolder.c_str());
    // An uncached folder is deleted, a cached one is only released, and one both cached and
    // temporary is released first and then deleted.
    if (!m_DataFolderIsCached || m_DataFolderIsTemporary)
        DeleteFileIfExists(m_DataFolder.c_str(), true);
    // The empty name turns a later call, such as the destructor's, into a no-op.
    m_DataFolder.clear();
}

void AssetBundleLoadFromAsyncOperation::DeleteArchive()
{
    if (m_ArchiveStorage == nullptr)
        return;
    m_ArchiveStorage->Release();
    // Null marks the archive as given up or handed over, so repeated calls do not release it
    // twice.
    m_ArchiveStorage = nullptr;
}

TolvaStr AssetBundleLoadFromAsyncOperation::GetResultMessage(int code) const
{
    const char* path = m_Path.c_str();
    switch (code)
    {
        case kLoadSucceeded: return TolvaStr();
        case kLoadCancelled: return Format("Cancelled loading AssetBundle '%s'.", path);
        case kLoadInvalidCRC: return Format("AssetBundle '%s' has invalid crc!", path);
        case kLoadCacheFailure: return Format("Failed to initialize cache for the AssetBundle '%s'.", path);
        case kLoadNotAnAssetBundle: return Format("The '%s' file is not a valid AssetBundle.", path);
        case kLoadNoSerializedData:
            return Format("The AssetBundle '%s' can't be loaded because it doesn't have serialized data.", path);
        case kLoadIncompatible:
            return Format("The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.", path);
        case kLoadAlreadyLoaded:
            return Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.", path);
        case kLoadReadFailure: return Format("Failed to read data for the AssetBundle '%s'.", path);
        case kLoadDecompressFailure: return Format("Failed to decompress data for the AssetBundle '%s'.", path);
        default: return Format("The AssetBundle '%s' can't be loaded because of internal error.", path);
    }
}

// Records a failure and returns the code that holds afterwards. Success never overwrites anything,
// so passing it just reads the current result.
int AssetBundleLoadFromAsyncOperation::SetResult(int code, const TolvaStr& text)
{
    if (code == kLoadSucceeded)
        return m_Result.load();
    int held = kLoadSucceeded;
    // Only the first failure gets in. If a read failure is held and a cancel follows, the exchange
    // fails, held becomes the read failure, and nothing more is logged.
    if (!m_Result.compare_exchange_strong(held, code))
        return held;
    TolvaStr message = text.empty() ? GetResultMessage(code) : text;
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        m_ErrorMessage = message;
    }
    // Cancelling was asked for, so its message is stored but not logged as an error.
    if (code != kLoadCancelled)
        ErrorString(message.c_str());
    return code;
}

TolvaStr AssetBundleLoadFromAsyncOperation::GetErrorMessage() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_ErrorMessage;
}

// On kOpenReady the storage stays in m_ArchiveStorage for integration; on any other answer it is
// dropped. Only kOpenFailed comes with a recorded failure.
int AssetBundleLoadFromAsyncOperation::OpenArchive(const TolvaStr& path)
{
    DeleteArchive();
    m_ArchiveStorage = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    const int initialized = m_ArchiveStorage->Initialize(path.c_str());
    if (initialized != kArchiveInitializeOk)
    {
        // The reader logged why; the operation reports it too, so no load ends without a code.
        DeleteArchive();
        // An existing file that is no archive is told apart from one that is missing or cannot be
        // read.
        SetResult(initialized == kArchiveInitializeInvalid && FileExists(path) ? kLoadNotAnAssetBundle : kLoadReadFailure);
        return kOpenFailed;
    }
    // Such an archive cannot be mounted as it stands. No failure is recorded, because the caller
    // can still convert it and carry on.
    if (!m_ArchiveStorage->IsDirectoryRead() || m_ArchiveStorage->HasStreamedCompressedBlocks())
    {
        DeleteArchive();
        return kOpenNeedsConversion;
    }
    if (!CheckCRC())
    {
        DeleteArchive();
        return kOpenFailed;
    }
    m_ArchiveStorage->MakeStorageUnused();
    return kOpenReady;
}

// An expected value of 0 means no check was requested. Otherwise the blocks' uncompressed data is
// read in order and a mismatch is recorded here, so callers need not set a result.
bool AssetBundleLoadFromAsyncOperation::CheckCRC()
{
    if (m_ArchiveStorage == nullptr)
        return false;
    if (m_ExpectedCRC == 0)
        return true;
    uint64_t total = 0;
    for (const StorageBlock& block : m_ArchiveStorage->GetBlocksInfo().storageBlocks)
        total += block.uncompressedSize;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(kCrcChunkSize);
    uint32_t crc = CRC32Finish(0);
    // Reads at most one chunk at a time: 70000 bytes take 32768, 32768 and 4464. Advancing by the
    // count actually read lets a short read continue where it stopped.
    for (uint64_t position = 0; position < total;)
    {
        uint64_t actual = 0;
        // A failed or empty read ends the loop, which would otherwise never advance. The CRC of
        // the part read so far is then compared as usual.
        if (!m_ArchiveStorage->Read(position, std::min(kCrcChunkSize, total - position), buffer.data(), &actual) || actual == 0)
            break;
        crc = CRC32Update(crc, buffer.data(), static_cast<size_t>(actual));
        position += actual;
    }
    crc = CRC32Finish(crc);
    if (crc == m_ExpectedCRC)
        return true;
    SetResult(kLoadInvalidCRC, Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_ExpectedCRC,
                                      crc, m_Path.c_str()));
    return false;
}

bool AssetBundleLoadFromAsyncOperation::IntegrateOnMainThread()
{
    const bool integrated = Integrate();
    // Integrate has let go of the archive by now. If the bundle already took the folder, the name
    // is empty and this does nothing.
    if (!integrated)
        ReleaseDataFolder();
    return integrated;
}

bool AssetBundleLoadFromAsyncOperation::Integrate()
{
    // A failure or cancel recorded before this step ends the load before anything is mounted.
    if (GetResult() != kLoadSucceeded)
    {
        DeleteArchive();
        return false;
    }
    if (m_ArchiveStorage == nullptr)
    {
        SetResult(kLoadReadFailure);
        return false;
    }
    const ArchiveNodeList& nodes = m_ArchiveStorage->GetNodes();
    const TolvaStr firstNode = nodes.empty() ? TolvaStr() : nodes.front().path;
    // The prefix must be set before mounting. It and the root below both come from the first node,
    // so the mounted files appear under the paths built here.
    m_ArchiveStorage->SetMountPrefix(GetArchiveFolderName(firstNode));
    const TolvaStr mountRoot = GetArchiveMountPath(firstNode);
    std::vector<TolvaStr> paths;
    for (const ArchiveStorageNode& node : nodes)
    {
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(JoinMountPath(mountRoot, node.path));
    }
    // Also covers an archive without nodes, whose first node name was taken as empty above.
    if (paths.empty())
    {
        SetResult(kLoadNoSerializedData);
        DeleteArchive();
        return false;
    }
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        SetResult(kLoadInternalError);
        DeleteArchive();
        return false;
    }

    // Held from the duplicate check until the files are open, so no other load can register the
    // same paths in between. Each early return has to unlock.
    persistent->Lock();
    // All paths are checked before mounting, so a duplicate leaves nothing to unmount.
    for (const TolvaStr& path : paths)
    {
        if (persistent->HasLoadedFile(path))
        {
            persistent->Unlock();
            SetResult(kLoadAlreadyLoaded);
            DeleteArchive();
            return false;
        }
    }
    if (!GetAssetBundleFileSystem().MountArchive(m_ArchiveStorage))
    {
        persistent->Unlock();
        SetResult(kLoadInternalError);
        DeleteArchive();
        return false;
    }
    for (const TolvaStr& path : paths)
    {
        TolvaStr error;
        // The file opens under its mounted path, which is why mounting comes first.
        const bool opened = persistent->OpenExternalStream(path, path, SerializedFile::kOpenedOption, 0, -1);
        if (!opened || (m_EnableCompatibilityChecks && !TestAssetBundleTypeCompatibility(path, m_Path, error)))
        {
            persistent->Unlock();
            // If the file did not open, error is still empty and SetResult uses its standard text
            // instead.
            SetResult(kLoadIncompatible, error);
            GiveUpMounted(paths);
            return false;
        }
    }
    persistent->Unlock();
    return CreateAssetBundleObject(paths);
}

// Undoes a mount in reverse: streams are closed, then the archive is unmounted, and only then is
// the reference dropped, since unmounting still needs the pointer. It gets all paths, including
// those not opened yet.
void AssetBundleLoadFromAsyncOperation::GiveUpMounted(const std::vector<TolvaStr>& paths)
{
    UnloadStreams(paths);
    GetAssetBundleFileSystem().UnmountArchive(m_ArchiveStorage);
    DeleteArchive();
}

bool AssetBundleLoadFromAsyncOperation::CreateAssetBundleObject(const std::vector<TolvaStr>& paths)
{
    PersistentManager& persistent = *GetPersistentManagerPtr();
    const TolvaStr& first = paths.front();
    AssetBundle* bundle = nullptr;
    // The bundle object is looked for under id 1, then 2, in the first serialized file. The first
    // id with the right class decides, even if reading it gives null.
    for (int64_t localIdentifier : {int64_t(1), int64_t(2)})
    {
        if (persistent.GetSerializedClassIDFromPath(first, localIdentifier) != kAssetBundleClassID)
            continue;
        const int instanceID = persistent.GetInstanceIDFromPathAndFileID(first, localIdentifier);
        bundle = dynamic_cast<AssetBundle*>(ReadObjectFromPersistentManager(instanceID));
        break;
    }
    // An archive without a readable bundle object still gets a default one, so its files have an
    // owner.
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(Object::Produce(kAssetBundleClassID, 0, kMemBaseObject, kObjectCreateDefault));
        bundle->Reset();
        bundle->AwakeFromLoad(kDefaultAwakeFromLoad);
        bundle->m_RuntimeCompatibility = 0;
    }
    // The reference moves to the bundle without a Retain. Clearing the member keeps the destructor
    // from releasing it again.
    bundle->m_ArchiveStorage = m_ArchiveStorage;
    m_ArchiveStorage = nullptr;
    bundle->m_DataFolder.swap(m_DataFolder);
    m_DataFolder.clear();
    bundle->m_DataFolderIsCached = m_DataFolderIsCached;

    TolvaStr error;
    if (m_EnableCompatibilityChecks && !TestAssetBundleRuntimeCompatibility(*bundle, m_Path, error))
    {
        SetResult(kLoadIncompatible, error);
        // The bundle owns the archive and the folder by now, so it is unloaded as a whole instead
        // of going through GiveUpMounted.
        UnloadAssetBundle(*bundle, true);
        return false;
    }
    GetAssetBundleManager().RegisterAssetBundle(*bundle);
    // Stored last, so GetAssetBundle finds the bundle only after it passed its checks and was
    // registered.
    m_AssetBundleInstanceID.store(bundle->GetInstanceID());
    return true;
}

AssetBundle* AssetBundleLoadFromAsyncOperation::GetAssetBundle() const
{
    // Looked up by id at each call, so a bundle destroyed since then gives null, not a dangling
    // pointer.
    return dynamic_cast<AssetBundle*>(Object::IDToPointer(m_AssetBundleInstanceID.load()));
}

AssetBundle* AssetBundleLoadFromAsyncOperation::CompleteAndGetAssetBundle()
{
    // Waits for the whole preload queue, not just this load, so other pending operations complete
    // as well.
    if (!IsDone())
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    AssetBundle* bundle = GetAssetBundle();
    // Demands the exact class, where the cast in GetAssetBundle would also accept a derived one.
    return bundle != nullptr && bundle->GetClassID() == kAssetBundleClassID ? bundle : nullptr;
}

void AssetBundleLoadFromAsyncOperation::QueueForIntegration()
{
    // Queued before the constructor's reference is dropped, so the operation stays alive during
    // the hand-over.
    GetPreloadManager().AddToQueue(this);
    Release();
}

AssetBundle* AssetBundleLoadFromAsyncOperation::IntegrateNow()
{
    // The outcome is not checked here: after a failure no id was stored and the lookup below gives
    // null.
    IntegrateOnMainThread();
    // The lookup still reads a member after this, so the caller must hold its creation reference
    // through the call.
    Release();
    return GetAssetBundle();
}
