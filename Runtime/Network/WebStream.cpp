/*
 * Blocks enter through Feed on the transfer thread, which digests them, passes them to the bundle
 * load and settles the outcome on the last call. A frame step or a blocking wait then turns
 * finished into ready under the list lock, and TakeOperation hands the load over. The outcome
 * flags and error text are stored before m_Finished, so a reader must see m_Finished set before
 * relying on them.
 */
#include "Runtime/Network/WebStream.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/FileEntryAdapter.h"

#include <algorithm>
#include <climits>

namespace
{
Mutex& StreamListLock()
{
    static Mutex s_Lock;
    return s_Lock;
}

WebStream*& StreamListHead()
{
    static WebStream* s_Head = nullptr;
    return s_Head;
}
}

bool BeginsWithArchiveSignature(const void* bytes, size_t size)
{
    // Viewed as a read-only memory file, as any archive file is tested.
    FileSystemEntry entry;
    CreateMemoryFileEntry(entry, kMemTempAlloc, kReadPermission, const_cast<void*>(bytes), size, false);
    FileAccessor accessor;
    return accessor.Open(entry, kReadPermission) && IsArchiveFile(accessor);
}

WebStream::WebStream(const TolvaStr& url, const Hash128& version, uint32_t crc)
    : m_URL(url), m_Version(version), m_CheckVersion(url.compare(0, 7, "file://") != 0 || version.IsValid())
{
    MD5Init(&m_Digest);
    m_Operation = TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)(url, true);
    m_Operation->SetExpectedCRC(crc);
    m_Operation->SetCacheFolderName(GetCachingManager().GetCurrentCache().GetCacheFolderName(url, version));
    Mutex::AutoLock lock(StreamListLock());
    WebStream*& head = StreamListHead();
    m_Next = head;
    if (head != nullptr)
        head->m_Previous = this;
    head = this;
    m_Linked = true;
}

WebStream::~WebStream()
{
    // A load never handed out still holds both of its first references: its maker's and the
    // one its integration would have taken.
    if (m_Operation != nullptr)
    {
        m_Operation->Release();
        m_Operation->Release();
    }
}

void WebStream::Retain()
{
    Mutex::AutoLock lock(StreamListLock());
    ++m_RefCount;
}

void WebStream::Release()
{
    {
        // The count drops to zero and the stream leaves the list under one hold of the lock, so
        // UpdateWebStreams cannot meet a stream about to be deleted.
        Mutex::AutoLock lock(StreamListLock());
        if (--m_RefCount > 0)
            return;
        Unlink();
    }
    TOLVA_DELETE(this, kMemFile);
}

void WebStream::Unlink()
{
    // A stream can come here twice: when it turns ready and on its last Release. By then
    // m_Previous is null, so a second pass would set the head to null and drop the other streams
    // from the list.
    if (!m_Linked)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        StreamListHead() = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

void WebStream::Feed(const void* bytes, size_t length, bool last)
{
    if (IsFinished())
        return;
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    for (size_t left = length; left > 0 && !HasFailed();)
    {
        // MD5Update takes an int length, so a block of 3221225472 bytes goes as 2147483647 and
        // then 1073741825.
        const size_t chunk = std::min<size_t>(left, INT_MAX);
        if (m_CheckVersion)
            MD5Update(&m_Digest, at, int(chunk));
        m_FedBytes.fetch_add(chunk, std::memory_order_relaxed);
        if (!m_Operation->Feed(at, uint32_t(chunk)))
        {
            m_Error = m_Operation->GetErrorMessage();
            m_Failed.store(true, std::memory_order_release);
        }
        at += chunk;
        left -= chunk;
    }
    if (!last)
        return;
    // A failed block skips both this check and Finish, so its own message is kept.
    if (!HasFailed() && m_CheckVersion)
    {
        uint8_t digest[16];
        MD5Final(&m_Digest, digest);
        const Hash128 hash = Hash128FromBytes(digest, sizeof(digest));
        if (hash != m_Version)
        {
            m_Error = Format("The AssetBundle downloaded from '%s' is not loaded: its hash %s is not the version hash %s.",
                             m_URL.c_str(), Hash128ToString(hash).c_str(), Hash128ToString(m_Version).c_str());
            m_Failed.store(true, std::memory_order_release);
        }
    }
    if (!HasFailed())
    {
        if (m_Operation->Finish())
            m_Cached.store(!m_Operation->GetCacheFolderName().empty(), std::memory_order_release);
        else
        {
            m_Error = m_Operation->GetErrorMessage();
            m_Failed.store(true, std::memory_order_release);
        }
    }
    m_Finished.store(true, std::memory_order_release);
}

void WebStream::Fail(const TolvaStr& error)
{
    if (IsFinished())
        return;
    m_Error = error;
    m_Failed.store(true, std::memory_order_release);
    m_Finished.store(true, std::memory_order_release);
}

TolvaStr WebStream::GetError() const
{
    return IsFinished() ? m_Error : TolvaStr();
}

void WebStream::SetPriority(int priority)
{
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

void WebStream::MarkReadyIfFinished()
{
    // m_Finished is read first: m_Failed is settled before it, so the second test cannot miss a
    // failure. A failed stream stays listed until its last Release.
    if (IsFinished() && !HasFailed())
    {
        m_Ready.store(true, std::memory_order_release);
        Unlink();
    }
}

void WebStream::WaitUntilFinished()
{
    // Sleeps without the lock, which Retain, Release and the frame step need meanwhile.
    while (!IsFinished())
        Thread::Sleep(0.001);
    Mutex::AutoLock lock(StreamListLock());
    MarkReadyIfFinished();
}

AssetBundleLoadFromStreamAsyncOperation* WebStream::TakeOperation()
{
    if (!IsFinished() || HasFailed())
        return nullptr;
    AssetBundleLoadFromStreamAsyncOperation* operation = m_Operation;
    // Cleared so that the destructor leaves both references to the caller.
    m_Operation = nullptr;
    return operation;
}

void UpdateWebStreams()
{
    Mutex::AutoLock lock(StreamListLock());
    for (WebStream* stream = StreamListHead(); stream != nullptr;)
    {
        // Read before marking, which may unlink the stream and null its m_Next; the walk would
        // otherwise stop there.
        WebStream* next = stream->m_Next;
        stream->MarkReadyIfFinished();
        stream = next;
    }
}
