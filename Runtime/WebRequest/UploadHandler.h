#pragma once

// Where a web request's body comes from. Reference counted (any thread); the worker that runs
// the request reads it, scripts on the main thread set it up before the request is sent.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/WebRequest/WeakScriptObject.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class UploadHandler
{
public:
    UploadHandler() = default;
    virtual ~UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void Retain()                                   { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();                                 // the last one deletes

    // The script object that stands for the handler (held weakly); null once it is gone.
    void BindScriptObject(ScriptingObjectPtr object)    { m_ScriptObject.Bind(object); }
    void UnbindScriptObject()                           { m_ScriptObject.Unbind(); }
    ScriptingObjectPtr GetScriptObject() const          { return m_ScriptObject.Get(); }

    const TolvaStr& GetContentType() const          { return m_ContentType; }
    void SetContentType(const TolvaStr& type)       { m_ContentType = type; }

    virtual void     Rewind() = 0;
    // Copies up to size times count bytes; 0 at the end of the data, -1 when there is none.
    virtual long     Read(void* buffer, size_t size, size_t count) = 0;
    virtual uint32_t GetBytesToSend() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint32_t GetBytesSent() const = 0;
    virtual float    GetProgress() const = 0;

private:
    std::atomic<int>  m_RefCount{1};
    WeakScriptObject  m_ScriptObject;
    TolvaStr          m_ContentType;
};

// A copy of a byte array, sent whole.
class UploadHandlerRaw : public UploadHandler
{
public:
    // Without bytes (null or length 0) the handler has no payload.
    UploadHandlerRaw(const void* data, uint32_t length);
    ~UploadHandlerRaw() override;

    void     Rewind() override                      { m_Position.store(0); }
    long     Read(void* buffer, size_t size, size_t count) override;
    uint32_t GetBytesToSend() const override;
    const uint8_t* GetData() const override         { return m_Data; }
    uint32_t GetBytesSent() const override          { return m_Position.load(); }
    float    GetProgress() const override;

private:
    uint8_t*              m_Data = nullptr;
    uint32_t              m_Size = 0;
    std::atomic<uint32_t> m_Position{0};    // read by the main thread's progress queries
};
