#pragma once

// One HTTP transfer of a web request over the transfer library's easy interface: the request's
// options on the handle, the body read from the upload handler, the answer's body written into
// the download handler and its header lines into the response. Redirects are not followed here
// (the request follows them, one transfer each); only http and https are spoken. Runs on the
// worker that runs the request; Abort alone comes from the main thread.

#include "Runtime/WebRequest/WebRequestError.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class DownloadHandler;
class HeaderMap;
class UploadHandler;
struct WebResponse;

enum WebRequestMethod
{
    kWebRequestGET = 0,
    kWebRequestPOST = 1,
    kWebRequestPUT = 2,
    kWebRequestHEAD = 3,
    kWebRequestCustom = 4,
};

// The request's own URL and method text are read in place: nothing else changes them while its
// transfers run.
struct WebTransferOptions
{
    const TolvaStr*  url = nullptr;
    uint32_t         timeoutMilliseconds = 0;       // 0: none
    int              method = kWebRequestGET;
    const TolvaStr*  customMethod = nullptr;
    bool             chunkedTransfer = true;
    bool             useHttpContinue = true;
};

class WebRequestTransport
{
public:
    // Takes a hold on the transfer library. The first transfer takes an easy handle, one that an
    // earlier request gave back (with its open connections) when there is one.
    WebRequestTransport();
    ~WebRequestTransport();
    WebRequestTransport(const WebRequestTransport&) = delete;
    WebRequestTransport& operator=(const WebRequestTransport&) = delete;

    void Abort()                                    { m_Aborted.store(true); }
    WebRequestError IsAborted() const               { return m_Aborted.load() ? kWebErrorAborted : kWebErrorOK; }

    // Blocks until the transfer has ended; the handlers may be null.
    WebRequestError Perform(const WebTransferOptions& options, const HeaderMap& headers, UploadHandler* upload,
                            DownloadHandler* download, WebResponse& response);
    // The status code of the last transfer; 0 before any answer.
    long GetResponseCode() const;
    // The worker, once the request's transfers are over (else the destructor): the handle goes
    // back for the next request, its connections left open and nothing of this request left on it.
    void ReturnHandle();

    // The whole seconds the library is given for a time-out: none for 0, at least 1.
    static long TimeoutSeconds(uint32_t milliseconds);
    // The request's code for a result of the library.
    static WebRequestError MapResult(int curlResult);

private:
    static size_t OnWrite(char* bytes, size_t size, size_t count, void* transport);
    static size_t OnRead(char* buffer, size_t size, size_t count, void* transport);
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* transport);
    static int    OnProgress(void* transport, int64_t downTotal, int64_t downNow, int64_t upTotal, int64_t upNow);
    bool TakeHandle();
    // The options every transfer shares (callbacks, protocols, agent, buffer), set once a handle.
    static void SetSharedOptions(void* handle);
    void ResetHeaders();
    // Before the first bytes of a transfer and from the progress function: the first known total
    // of the transfer goes to the download handler when it is above what the handler knows.
    void AnnounceContentLength(int64_t total);

    std::atomic<bool> m_Aborted{false};
    void*             m_Handle = nullptr;           // the easy handle
    bool              m_HoldsLibrary;
    bool              m_LengthAnnounced = false;    // the current transfer's length went to the handler
    struct curl_slist* m_HeaderList = nullptr;
    TolvaStr          m_HeaderLine;                 // one header's line, built before the list copies it
    WebResponse*      m_Response = nullptr;
    UploadHandler*    m_Upload = nullptr;
    DownloadHandler*  m_Download = nullptr;
};

// The transfer library's process-wide set-up, held by every transport and the manager: set up on
// the first hold, released after the last. False (logged "Unable to initialize curl") when it
// cannot be set up; the count is then unchanged.
bool AcquireCurl();
void ReleaseCurl();
int  GetCurlAcquisitionCount();

// The user agent of web requests.
const char* GetWebRequestUserAgent();
