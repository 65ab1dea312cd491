#pragma once

// A script's HTTP request: URL, method, headers, an optional upload handler for the body and an
// optional download handler for the answer. Set up on the main thread, sent once (Begin), run on
// a worker of the web-request job queue, which follows redirects itself (one transfer a hop) and
// keeps every answer's status and headers. Reference counted (any thread): the script holds the
// first reference, a running job and the asynchronous operation one each.
//
// Redirects go only to http and https URLs, a relative Location is resolved against the URL it
// answered, a 303 is followed with GET (without the body and its "Content-Type"), and a hop to another origin (scheme, host or port) no
// longer carries the "Authorization" and "Cookie" headers.

#include "Runtime/Preload/AsyncOperation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/WebRequestTransport.h"
#include "Runtime/WebRequest/WebResponse.h"

#include <atomic>
#include <cstdint>
#include <vector>

class DownloadHandler;
class UploadHandler;
class WebRequestAsyncOperation;

class TolvaWebRequest
{
public:
    enum State
    {
        kStateCreated = 1,      // may be changed
        kStateInProgress = 2,
        kStateDone = 3,
        kStateError = 4,
    };

    TolvaWebRequest();
    TolvaWebRequest(const TolvaWebRequest&) = delete;
    TolvaWebRequest& operator=(const TolvaWebRequest&) = delete;

    void Retain()                                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();                                     // the last one aborts and deletes

    // Setters answer 31 unless the request is still modifiable.
    WebRequestError SetUrl(const TolvaStr& url);
    WebRequestError SetMethod(int method);              // 0 to 4; empties the custom method
    WebRequestError SetCustomMethod(const TolvaStr& method);
    WebRequestError SetRedirectLimit(uint32_t limit);
    WebRequestError SetChunkedTransfer(bool chunked);
    WebRequestError SetUseHttpContinue(bool use);
    // The script object that stands for the handler (may be null) is kept alive while the
    // request holds the handler.
    WebRequestError SetUploadHandler(UploadHandler* handler, ScriptingObjectPtr scriptObject = nullptr);
    WebRequestError SetDownloadHandler(DownloadHandler* handler, ScriptingObjectPtr scriptObject = nullptr);
    WebRequestError SetRequestHeader(const TolvaStr& name, const TolvaStr& value);
    // The field exists for the transport; no script sets it.
    void SetTimeout(uint32_t milliseconds)              { m_TimeoutMilliseconds = milliseconds; }

    TolvaStr GetUrl() const;
    int      GetMethod() const                          { return m_Method; }
    const TolvaStr& GetCustomMethod() const             { return m_CustomMethod; }
    uint32_t GetRedirectLimit() const                   { return m_Redirects.GetLimit(); }
    bool     GetChunkedTransfer() const                 { return m_ChunkedTransfer; }
    bool     GetUseHttpContinue() const                 { return m_UseHttpContinue; }
    UploadHandler*   GetUploadHandler() const           { return m_Upload; }
    DownloadHandler* GetDownloadHandler() const         { return m_Download; }

    // The values are copies: the worker may change the maps while the request runs.
    bool GetRequestHeader(const TolvaStr& name, TolvaStr& value) const;
    bool GetResponseHeader(const TolvaStr& name, TolvaStr& value) const;
    // The last answer's names in map order, once done and when it has any.
    std::vector<TolvaStr> GetResponseHeaderKeys() const;
    // -1 until done, 0 when no answer was recorded, else the last answer's status.
    int64_t  GetResponseCode() const;
    size_t   GetResponseCount() const;

    State GetState() const                              { return State(m_State.load(std::memory_order_acquire)); }
    bool  IsModifiable() const                          { return GetState() == kStateCreated; }
    bool  IsDone() const                                { return GetState() >= kStateDone; }
    bool  IsError() const                               { return GetState() == kStateError; }
    WebRequestError GetError() const                    { return IsError() ? m_Error : kWebErrorOK; }
    const char* GetErrorString() const                  { return IsError() ? GetWebRequestErrorString(m_Error) : nullptr; }
    float GetUploadProgress() const;
    float GetDownloadProgress() const;
    uint64_t GetUploadedBytes() const;
    uint64_t GetDownloadedBytes() const;

    // Sends the request: the job takes its reference and the operation (returned with one
    // reference for the caller) another. Null when the request was already sent.
    WebRequestAsyncOperation* Begin();
    void Abort()                                        { m_Transport.Abort(); }
    // The script lets the request go: aborts it and drops the script's reference.
    void Destroy();

    // The job's body, on a worker.
    void Run();
    // Main thread, after the job has ended: resumes a coroutine that waits on the operation.
    void CompleteOnMainThread();

    // The operation's own record of itself (it clears it as it goes).
    void SetAsyncOperation(WebRequestAsyncOperation* operation);

    ~TolvaWebRequest();                                 // through Release only

private:
    // The headers a transfer sends: the request's own (read in place: nothing changes them once
    // the request is sent) until a redirect drops some, then a copy of what is left.
    struct HopHeaders
    {
        const HeaderMap* sent;
        HeaderMap        trimmed;

        explicit HopHeaders(const HeaderMap& own) : sent(&own) {}
        // Removes the header from what the next transfers send.
        void Drop(const TolvaStr& name);
    };

    WebRequestError Prepare();
    WebRequestError Perform(WebTransferOptions& options, HopHeaders& headers, int& method);
    void Finish();
    // The next URL of a redirect answer, checked; 0 and the URL, or the failure.
    WebRequestError FollowRedirect(const WebResponse& response, const WebTransferOptions& options, HopHeaders& headers, int& method);

    mutable Mutex            m_Mutex;               // the answers, the headers, the URL, the operation's record
    std::vector<WebResponse> m_Responses;
    DownloadHandler*         m_Download = nullptr;
    UploadHandler*           m_Upload = nullptr;
    ScriptingGCHandle        m_DownloadObject = 0;
    ScriptingGCHandle        m_UploadObject = 0;
    TolvaStr                 m_Url;
    int                      m_Method = kWebRequestGET;
    TolvaStr                 m_CustomMethod;
    WebRequestError          m_Error = kWebErrorOK;
    std::atomic<int>         m_State{kStateCreated};
    WebRequestAsyncOperation* m_AsyncOperation = nullptr;
    uint32_t                 m_TimeoutMilliseconds = 0;
    bool                     m_ChunkedTransfer = true;
    bool                     m_UseHttpContinue = true;
    bool                     m_Registered = false;   // holds a hold on the transfer library
    WebRequestTransport      m_Transport;
    std::atomic<int>         m_RefCount{1};
    RedirectCounter          m_Redirects;
    HeaderMap                m_Headers;
};

// What a script yields or polls after sending.
class WebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit WebRequestAsyncOperation(TolvaWebRequest& request);
    ~WebRequestAsyncOperation() override;

    bool  IsDone() override                             { return m_Request->IsDone(); }
    float GetProgress() override;
    TolvaWebRequest& GetRequest() const                 { return *m_Request; }

private:
    TolvaWebRequest* m_Request;
};

// Resolves a redirect's Location against the URL that answered: the absolute URL, or empty when
// the two do not make one.
TolvaStr ResolveRedirectUrl(const TolvaStr& base, const TolvaStr& location);
// The scheme, host and port of a URL (the default port made explicit), lower-cased; empty when
// the URL has none.
TolvaStr UrlOrigin(const TolvaStr& url);
