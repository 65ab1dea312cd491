#pragma once

// A small HTTP request of the online services over the engine's download object: a GET, or a
// POST of bytes the caller keeps alive while it runs. Its listener hears the body and then
// success (a final status from 200 to 204) or failure (any other status, or no answer). The
// status is the final response's: after redirects, the status line of the last response counts.
// Sent from any one thread at a time; Update, which parses the answer and tells the listener,
// under the same discipline as the sender (the dispatcher holds its lock around both).

#include "Runtime/Network/WebDownload.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <map>

class CloudServiceRequestListener
{
public:
    virtual ~CloudServiceRequestListener() {}
    virtual int  OnData(const uint8_t* bytes, size_t length) = 0;
    virtual void OnSuccess() = 0;
    virtual void OnFailure() = 0;
    bool IsDone() const                                 { return m_Done; }
    bool HasFailed() const                              { return m_Failed; }
    void ClearDone()                                    { m_Done = m_Failed = false; }

protected:
    bool m_Done = false;
    bool m_Failed = false;
};

class CloudServiceRequest
{
public:
    enum Result { kNotParsed = 0, kSucceeded = 1, kFailed = 2 };
    typedef std::map<TolvaStr, TolvaStr> HeaderMap;

    CloudServiceRequest() = default;
    virtual ~CloudServiceRequest();
    CloudServiceRequest(const CloudServiceRequest&) = delete;
    CloudServiceRequest& operator=(const CloudServiceRequest&) = delete;

    virtual void SetUrl(const TolvaStr& url)            { m_Url = url; }
    const TolvaStr& GetUrl() const                      { return m_Url; }
    // Not copied; null or 0 bytes make the next request a GET.
    virtual void SetPostData(const void* bytes, size_t length) { m_PostData = bytes; m_PostLength = length; }
    // Forgets the answer, lets the transfer go and clears the listener's done state.
    virtual void Reset();
    // Both send the request: a POST with post data, else a GET. True when a transfer was made.
    virtual bool Get()                                  { return Send(); }
    virtual bool Post()                                 { return Send(); }
    virtual bool IsDone() const;
    virtual void Cancel() {}
    virtual bool NeedsUpdate() const                    { return true; }
    // With a listener and a transfer that ended: parses the answer once, hands the listener the
    // body on success, lets the transfer go and tells the listener the outcome.
    virtual void Update();
    virtual int GetResponseCode();
    virtual void SetListener(CloudServiceRequestListener* listener) { m_Listener = listener; }
    virtual void SetRequestHeader(const TolvaStr& name, const TolvaStr& value) { m_RequestHeaders[name] = value; }
    // Null when absent.
    virtual const TolvaStr* GetRequestHeader(const TolvaStr& name) const;
    // By the name as given, then upper-cased; null when absent.
    virtual const TolvaStr* GetResponseHeader(const TolvaStr& name);
    HeaderMap& GetRequestHeaders()                      { return m_RequestHeaders; }
    const HeaderMap& GetResponseHeaders();
    Result GetResult() const                            { return m_Result; }

private:
    bool Send();
    void ParseResponse();

    TolvaStr m_Url;
    const void* m_PostData = nullptr;
    size_t m_PostLength = 0;
    CloudServiceRequestListener* m_Listener = nullptr;
    WebDownload* m_Transfer = nullptr;
    int m_ResponseCode = 0;
    Result m_Result = kNotParsed;
    HeaderMap m_RequestHeaders;
    HeaderMap m_ResponseHeaders;            // names upper-cased
};
