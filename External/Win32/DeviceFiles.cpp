/*
 * Implements file, overlapped-read and event handles over HID device nodes. A handle is the
 * address of a heap KernelObject in the live set; calls look it up there under gMutex before
 * touching it, so a closed or foreign handle is refused. No thread works in the background:
 * ReadFile tries the node once and, if nothing has arrived, notes the buffer and record in the
 * DeviceFile, and a later GetOverlappedResult tries again and fills that buffer. CloseHandle takes
 * the object out of the set before deleting it, which for a device file closes the node.
 */
#include "External/Win32/DeviceFiles.h"

#include "External/Win32/HidDeviceNodes.h"
#include "External/Win32/Win32Errors.h"

#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace
{
// The virtual destructor lets CloseHandle delete either kind of object through the base, and makes
// the dynamic_cast in Lookup possible.
struct KernelObject
{
    virtual ~KernelObject() {}
};

struct DeviceFile : KernelObject
{
    // Balances the Open in CreateFileW, so node must be set before the object can be destroyed.
    ~DeviceFile() override { node->Close(); }

    // Shared ownership keeps the node alive while the file is open, even if the device list drops
    // it.
    std::shared_ptr<HidDeviceNode> node;
    bool            overlapped = false;
    // The read that waits for a report.
    bool            pending = false;
    // These three have a meaning only while pending is true; the buffer and the record belong to
    // the caller.
    void*           buffer = nullptr;
    DWORD           bytes = 0;
    OVERLAPPED*     record = nullptr;
};

struct EventObject : KernelObject
{
    bool manualReset = false;
    bool signalled = false;
};

std::mutex gMutex;
// Access needs gMutex. The set is never destroyed, so it stays usable during static destruction.
std::unordered_set<KernelObject*>& Live()
{
    static std::unordered_set<KernelObject*>* live = new std::unordered_set<KernelObject*>();
    return *live;
}

// The caller must hold gMutex. Membership is checked before the object is dereferenced, so a stale
// address is merely compared; a live object of another type gives null through the dynamic_cast.
template <typename T>
T* Lookup(HANDLE handle)
{
    KernelObject* object = static_cast<KernelObject*>(handle);
    if (Live().count(object) == 0)
        return nullptr;
    return dynamic_cast<T*>(object);
}

HANDLE Register(KernelObject* object)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Live().insert(object);
    // The handle is the KernelObject address, since Lookup casts it back to exactly that type.
    return object;
}

// Reads one report into the file's waiting read; false with the error when none arrived.
bool TryRead(DeviceFile& file, void* buffer, DWORD bytes, DWORD& transferred, DWORD& error)
{
    std::vector<uint8_t> report;
    switch (file.node->ReadReport(report))
    {
        case HidDeviceNode::kReadReport:
            // The shorter length counts: a 12-byte report read into an 8-byte buffer copies 8
            // bytes and reports 8.
            transferred = static_cast<DWORD>(report.size() < bytes ? report.size() : bytes);
            std::memcpy(buffer, report.data(), transferred);
            return true;
        case HidDeviceNode::kReadNothing:
            error = ERROR_IO_PENDING;
            return false;
        case HidDeviceNode::kReadGone:
        default:
            error = ERROR_DEVICE_NOT_CONNECTED;
            return false;
    }
}
} // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD, DWORD, void*, DWORD, DWORD flags, HANDLE)
{
    if (path == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<HidDeviceNode> node = FindHidDeviceNode(path);
    if (node == nullptr)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Opened before the DeviceFile exists, because a failed Open must not be followed by the
    // destructor's Close.
    const DWORD error = node->Open();
    if (error != ERROR_SUCCESS)
    {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    DeviceFile* file = new DeviceFile();
    file->node = node;
    file->overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
    return Register(file);
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceFile* file = Lookup<DeviceFile>(handle);
    // One read can wait per file, as there is one set of fields for it; a second would overwrite
    // the first.
    if (file == nullptr || buffer == nullptr || file->pending)
    {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD transferred = 0;
    DWORD error = ERROR_SUCCESS;
    const bool read = TryRead(*file, buffer, bytes, transferred, error);
    if (bytesRead != nullptr)
        *bytesRead = read ? transferred : 0;
    // Filled in for reads that finish at once too, so GetOverlappedResult can answer them from the
    // record alone.
    if (overlapped != nullptr)
    {
        overlapped->Internal = read ? ERROR_SUCCESS : error;
        overlapped->InternalHigh = read ? transferred : 0;
    }
    if (read)
        return TRUE;
    // Only a read with a record can wait. Without one nothing could complete it later, so the
    // error becomes ERROR_INVALID_PARAMETER.
    if (error == ERROR_IO_PENDING && overlapped != nullptr)
    {
        file->pending = true;
        file->buffer = buffer;
        file->bytes = bytes;
        file->record = overlapped;
    }
    else if (error == ERROR_IO_PENDING)
        error = ERROR_INVALID_PARAMETER;
    SetLastError(error);
    return FALSE;
}

BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytes, BOOL)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceFile* file = Lookup<DeviceFile>(handle);
    if (file == nullptr || overlapped == nullptr)
    {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A record other than the waiting one skips the retry and answers from its stored status.
    if (file->pending && file->record == overlapped)
    {
        DWORD transferred = 0;
        DWORD error = ERROR_SUCCESS;
        if (!TryRead(*file, file->buffer, file->bytes, transferred, error))
        {
            // While no report has come the read goes on waiting. A lost device ends it, and later
            // calls return the error stored in the record.
            if (error == ERROR_IO_PENDING)
                error = ERROR_IO_INCOMPLETE;
            else
                file->pending = false;
            overlapped->Internal = error;
            SetLastError(error);
            return FALSE;
        }
        file->pending = false;
        overlapped->Internal = ERROR_SUCCESS;
        overlapped->InternalHigh = transferred;
    }
    if (overlapped->Internal != ERROR_SUCCESS)
    {
        SetLastError(static_cast<DWORD>(overlapped->Internal));
        return FALSE;
    }
    if (bytes != nullptr)
        *bytes = static_cast<DWORD>(overlapped->InternalHigh);
    return TRUE;
}

BOOL CancelIo(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceFile* file = Lookup<DeviceFile>(handle);
    if (file == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The stored pointers are used only while pending is set, so clearing it is enough to stop
    // later writes to the caller's buffer.
    file->pending = false;
    return TRUE;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    EventObject* event = new EventObject();
    event->manualReset = manualReset != 0;
    event->signalled = initialState != 0;
    return Register(event);
}

BOOL SetEvent(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    EventObject* event = Lookup<EventObject>(handle);
    if (event == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->signalled = true;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    KernelObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        object = Lookup<KernelObject>(handle);
        if (object != nullptr)
            Live().erase(object);
    }
    if (object == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Deleted outside the lock, since the destructor calls into the node. Erasing under the lock
    // means that just one of two closing threads gets the object.
    delete object;
    return TRUE;
}

// The result owns nothing. The file's shared_ptr keeps the node alive, so a caller must not use it
// after CloseHandle unless it holds the node in another way.
HidDeviceNode* GetDeviceFileNode(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceFile* file = Lookup<DeviceFile>(handle);
    return file != nullptr ? file->node.get() : nullptr;
}
