#pragma once

// Where a web request's response body goes. Reference counted (any thread). The worker that runs
// the request feeds it (ReceiveData, OnContentLength, OnCompleteContent, Prepare, OnAbort, IsBusy);
// scripts read it on the main thread, while the request runs and after.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/WeakScriptObject.h"
#include "Runtime/WebRequest/WebRequestError.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class Texture2D;

class DownloadHandler
{
public:
    DownloadHandler() = default;
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Retain()                                   { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();                                 // the last one deletes

    // The script object that stands for the handler (held weakly); null once it is gone.
    virtual void BindScriptObject(ScriptingObjectPtr object)    { m_ScriptObject.Bind(object); }
    virtual void UnbindScriptObject()                           { m_ScriptObject.Unbind(); }
    ScriptingObjectPtr GetScriptObject() const                  { return m_ScriptObject.Get(); }

    bool     IsDone() const                         { return m_Done.load(std::memory_order_acquire); }
    uint32_t GetBytesReceived() const               { return m_BytesReceived.load(); }

    // The bytes it takes of what arrived; fewer stops the transfer.
    virtual size_t   ReceiveData(const void* bytes, size_t length) = 0;
    virtual void     OnContentLength(uint32_t total)            { (void)total; }
    // After the last byte of a request that succeeded.
    virtual void     OnCompleteContent()                         {}
    virtual uint32_t GetContentLength() const                   { return 0; }
    virtual float    GetProgress() const = 0;
    // Before the first transfer: 1 when the handler has the content already (nothing is sent).
    virtual WebRequestError Prepare()                            { return kWebErrorOK; }
    // When the request ends in an error.
    virtual void     OnAbort()                                   {}
    // The request's job waits while this answers true and the request is not being torn down.
    virtual bool     IsBusy() const                              { return false; }

protected:
    void AddBytesReceived(size_t length)            { m_BytesReceived.fetch_add(uint32_t(length)); }
    void SetDone()                                  { m_Done.store(true, std::memory_order_release); }

private:
    WeakScriptObject      m_ScriptObject;
    std::atomic<bool>     m_Done{false};
    std::atomic<int>      m_RefCount{1};
    std::atomic<uint32_t> m_BytesReceived{0};
};

// Collects the bytes. Scripts may read while the worker appends: both sides take the handler's
// lock, so a read sees a whole prefix of what arrived.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    size_t   ReceiveData(const void* bytes, size_t length) override;
    // Reserves room for the announced total (never shrinks).
    void     OnContentLength(uint32_t total) override;
    void     OnCompleteContent() override               { SetDone(); }
    uint32_t GetContentLength() const override;
    // 1 once done, 0.5 while no length is known, else the share that arrived.
    float    GetProgress() const override;

    std::vector<uint8_t> CopyData() const;
    size_t   GetDataSize() const;

private:
    mutable Mutex        m_Mutex;
    std::vector<uint8_t> m_Data;
    size_t               m_Reserved = 0;
};

// Collects the bytes of a PNG or JPEG file and makes a texture of them once asked after the
// request is done (on the main thread, where textures are made). The texture is then an object
// of the scripts like any other: it outlives the handler (whose last reference may go on the
// collector's thread, where no object may be destroyed).
class DownloadHandlerTexture : public DownloadHandlerBuffer
{
public:
    explicit DownloadHandlerTexture(bool readable) : m_NonReadable(!readable) {}

    // Main thread, once done: the texture, made at the first call; null when the bytes are no
    // image (logged) or none arrived.
    Texture2D* GetTexture();

private:
    Texture2D* m_Texture = nullptr;
    bool       m_NonReadable;
    bool       m_Decoded = false;
};
