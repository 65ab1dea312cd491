#include "Runtime/WebRequest/WebRequestTransport.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebResponse.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace
{
Mutex gCurlMutex;
// The holds on the library; it leaves 0 and comes back to it only under gCurlMutex.
std::atomic<int> gCurlCount{0};
// Easy handles of requests whose transfers are over, reset, for the next requests (under
// gCurlMutex): a handle keeps its connections and looked-up names, so the next request to the
// same server need not connect again. Emptied when the library's last hold goes.
const size_t kMaxIdleHandles = 16;
std::vector<CURL*>* gIdleHandles = nullptr;

CURL* HandleOf(void* handle)
{
    return static_cast<CURL*>(handle);
}

// Room for what one read from the connection brings: a body of some tens of kilobytes arrives in
// a few writes rather than in many of the library's default 16 KB.
const long kReceiveBufferSize = 64 * 1024;

// The library's built-in certificate file, read from the first handle made (under gCurlMutex);
// empty when it has none.
TolvaStr* gBuiltInCertificates = nullptr;

// The certificates the server's is checked against: those OpenSSL's own variable names, else the
// library's built-in store.
void SetCertificateStore(CURL* curl)
{
    const char* file = std::getenv("SSL_CERT_FILE");
    if (file == nullptr)
    {
        Mutex::AutoLock lock(gCurlMutex);
        if (gBuiltInCertificates != nullptr && !gBuiltInCertificates->empty())
            file = gBuiltInCertificates->c_str();
    }
    curl_easy_setopt(curl, CURLOPT_CAINFO, file);
}

bool IsHttpsUrl(const TolvaStr& url)
{
    const char kScheme[] = "https:";
    if (url.size() < sizeof(kScheme) - 1)
        return false;
    for (size_t i = 0; i + 1 < sizeof(kScheme); ++i)
    {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i])
            return false;
    }
    return true;
}
}

bool AcquireCurl()
{
    // Another hold on a library that is set up (every request takes two) takes no lock: only
    // the first hold and the last release set the library up and tear it down, under the lock.
    int count = gCurlCount.load(std::memory_order_relaxed);
    while (count > 0)
        if (gCurlCount.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    Mutex::AutoLock lock(gCurlMutex);
    if (gCurlCount.load(std::memory_order_relaxed) == 0 && curl_global_init(CURL_GLOBAL_SSL) != CURLE_OK)
    {
        ErrorString("Unable to initialize curl");
        return false;
    }
    gCurlCount.fetch_add(1, std::memory_order_release);
    return true;
}

void ReleaseCurl()
{
    int count = gCurlCount.load(std::memory_order_relaxed);
    while (count > 1)
        if (gCurlCount.compare_exchange_weak(count, count - 1, std::memory_order_release, std::memory_order_relaxed))
            return;
    Mutex::AutoLock lock(gCurlMutex);
    if (gCurlCount.load(std::memory_order_relaxed) == 0)
        return;
    // A hold taken since the look above keeps the library up.
    if (gCurlCount.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;
    if (gIdleHandles != nullptr)
    {
        for (CURL* handle : *gIdleHandles)
            curl_easy_cleanup(handle);
        TOLVA_DELETE(gIdleHandles, kMemWebRequest);
        gIdleHandles = nullptr;
    }
    if (gBuiltInCertificates != nullptr)
    {
        TOLVA_DELETE(gBuiltInCertificates, kMemWebRequest);
        gBuiltInCertificates = nullptr;
    }
    curl_global_cleanup();
}

int GetCurlAcquisitionCount()
{
    return gCurlCount.load(std::memory_order_acquire);
}

const char* GetWebRequestUserAgent()
{
    return "TolvaPlayer/" TOLVA_ENGINE_VERSION " (TolvaWebRequest/1.0, libcurl/7.38.0-DEV)";
}

WebRequestTransport::WebRequestTransport() : m_HoldsLibrary(AcquireCurl())
{
}

WebRequestTransport::~WebRequestTransport()
{
    ReturnHandle();
    if (m_HoldsLibrary)
        ReleaseCurl();
}

bool WebRequestTransport::TakeHandle()
{
    if (!m_HoldsLibrary)
        return false;
    {
        Mutex::AutoLock lock(gCurlMutex);
        if (gIdleHandles != nullptr && !gIdleHandles->empty())
        {
            m_Handle = gIdleHandles->back();
            gIdleHandles->pop_back();
            return true;
        }
    }
    m_Handle = curl_easy_init();
    if (m_Handle == nullptr)
        return false;
    {
        Mutex::AutoLock lock(gCurlMutex);
        if (gBuiltInCertificates == nullptr)
        {
            char* file = nullptr;
            curl_easy_getinfo(HandleOf(m_Handle), CURLINFO_CAINFO, &file);
            gBuiltInCertificates = TOLVA_NEW(TolvaStr, kMemWebRequest)(file != nullptr ? file : "");
        }
    }
    SetSharedOptions(m_Handle);
    return true;
}

void WebRequestTransport::SetSharedOptions(void* handle)
{
    CURL* curl = HandleOf(handle);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnRead);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, GetWebRequestUserAgent());
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
}

void WebRequestTransport::ReturnHandle()
{
    ResetHeaders();
    if (m_Handle == nullptr)
        return;
    CURL* curl = HandleOf(m_Handle);
    m_Handle = nullptr;
    // Nothing of this request is left for the next: its header list is gone, and every transfer
    // sets its URL, method, body, time-out, certificate store and callback data anew.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    {
        Mutex::AutoLock lock(gCurlMutex);
        if (gIdleHandles == nullptr)
            gIdleHandles = TOLVA_NEW(std::vector<CURL*>, kMemWebRequest)();
        if (gIdleHandles->size() < kMaxIdleHandles)
        {
            gIdleHandles->push_back(curl);
            return;
        }
    }
    curl_easy_cleanup(curl);
}

void WebRequestTransport::ResetHeaders()
{
    curl_slist_free_all(m_HeaderList);
    m_HeaderList = nullptr;
}

long WebRequestTransport::TimeoutSeconds(uint32_t milliseconds)
{
    if (milliseconds == 0)
        return 0;
    return milliseconds < 1000 ? 1 : long(milliseconds / 1000);
}

WebRequestError WebRequestTransport::MapResult(int curlResult)
{
    switch (curlResult)
    {
        case CURLE_OK: return kWebErrorOK;
        case CURLE_UNSUPPORTED_PROTOCOL: return kWebErrorUnsupportedProtocol;
        case CURLE_FAILED_INIT: return kWebErrorSDKError;
        case CURLE_URL_MALFORMAT: return kWebErrorMalformattedUrl;
        case CURLE_COULDNT_RESOLVE_PROXY: return kWebErrorCannotResolveProxy;
        case CURLE_COULDNT_RESOLVE_HOST: return kWebErrorCannotResolveHost;
        case CURLE_COULDNT_CONNECT: return kWebErrorCannotConnectToHost;
        case CURLE_REMOTE_ACCESS_DENIED: return kWebErrorAccessDenied;
        case CURLE_HTTP_RETURNED_ERROR: return kWebErrorGenericHTTPError;
        case CURLE_WRITE_ERROR: return kWebErrorWriteError;
        case CURLE_READ_ERROR: return kWebErrorReadError;
        case CURLE_OUT_OF_MEMORY: return kWebErrorOutOfMemory;
        case CURLE_OPERATION_TIMEDOUT: return kWebErrorTimeout;
        case CURLE_HTTP_POST_ERROR: return kWebErrorHTTPPostError;
        case CURLE_SSL_CONNECT_ERROR: return kWebErrorSSLCannotConnect;
        case CURLE_ABORTED_BY_CALLBACK: return kWebErrorAborted;
        case CURLE_TOO_MANY_REDIRECTS: return kWebErrorTooManyRedirects;
        case CURLE_GOT_NOTHING: return kWebErrorReceivedNoData;
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED: return kWebErrorSSLNotSupported;
        case CURLE_SEND_ERROR: return kWebErrorFailedToSendData;
        case CURLE_RECV_ERROR: return kWebErrorFailedToReceiveData;
        case CURLE_SSL_CERTPROBLEM: return kWebErrorSSLCertificateError;
        case CURLE_SSL_CIPHER: return kWebErrorSSLCipherNotAvailable;
        case CURLE_PEER_FAILED_VERIFICATION: return kWebErrorSSLCACertError;
        case CURLE_BAD_CONTENT_ENCODING: return kWebErrorUnrecognizedContentEncoding;
        case CURLE_LOGIN_DENIED: return kWebErrorLoginFailed;
        case CURLE_SSL_SHUTDOWN_FAILED: return kWebErrorSSLShutdownFailed;
        default: return kWebErrorUnknown;
    }
}

long WebRequestTransport::GetResponseCode() const
{
    long code = 0;
    if (m_Handle != nullptr)
        curl_easy_getinfo(HandleOf(m_Handle), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

WebRequestError WebRequestTransport::Perform(const WebTransferOptions& options, const HeaderMap& headers, UploadHandler* upload,
                                             DownloadHandler* download, WebResponse& response)
{
    if (m_Aborted.load())
        return kWebErrorAborted;
    if (options.url == nullptr)
        return kWebErrorMalformattedUrl;
    if (m_Handle == nullptr && !TakeHandle())
        return kWebErrorSDKError;
    m_Upload = upload;
    m_Download = download;
    CURL* curl = HandleOf(m_Handle);
    // The options of the handle itself were set when it was made; everything of this transfer
    // is set here, so that neither an earlier request's nor an earlier hop's method, body or
    // time-out carries over.
    curl_easy_setopt(curl, CURLOPT_URL, options.url->c_str());
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TimeoutSeconds(options.timeoutMilliseconds));
    // Only a TLS connection reads the store: a plain transfer leaves it as it is.
    if (IsHttpsUrl(*options.url))
        SetCertificateStore(curl);
    ResetHeaders();

    // Back to a GET of no body and no method of its own, whatever the handle did before.
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(-1));
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    const curl_off_t bodySize = upload != nullptr ? curl_off_t(upload->GetBytesToSend()) : 0;
    bool hasBody = false;
    switch (options.method)
    {
        case kWebRequestGET:
            break;
        case kWebRequestPOST:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
            m_HeaderList = curl_slist_append(m_HeaderList, options.chunkedTransfer ? "Transfer-Encoding: chunked" : "Transfer-Encoding: identity");
            // An empty chunked body is still read, to its end: the last chunk, the one that ends
            // the body, then goes out, where a size of 0 would send none and leave the server
            // waiting for it.
            if (!options.chunkedTransfer || bodySize > 0)
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, bodySize);
            hasBody = bodySize > 0;
            break;
        case kWebRequestHEAD:
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            break;
        case kWebRequestCustom:
        case kWebRequestPUT:
            if (options.method == kWebRequestCustom)
            {
                if (options.customMethod == nullptr || options.customMethod->empty())
                    return kWebErrorInvalidMethod;
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, options.customMethod->c_str());
            }
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, bodySize);
            hasBody = bodySize > 0;
            break;
        default:
            return kWebErrorInvalidMethod;
    }
    if (!options.useHttpContinue || !hasBody)
        m_HeaderList = curl_slist_append(m_HeaderList, "Expect:");
    for (const auto& header : headers)
    {
        m_HeaderLine.assign(header.first).append(": ").append(header.second);
        m_HeaderList = curl_slist_append(m_HeaderList, m_HeaderLine.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_HeaderList);
    if (m_Aborted.load())
        return kWebErrorAborted;

    m_Response = &response;
    m_LengthAnnounced = false;
    const CURLcode result = curl_easy_perform(curl);
    m_Response = nullptr;
    return MapResult(result);
}

size_t WebRequestTransport::OnWrite(char* bytes, size_t size, size_t count, void* transport)
{
    WebRequestTransport& self = *static_cast<WebRequestTransport*>(transport);
    if (self.m_Aborted.load())
        return 0;
    const size_t length = size * count;
    // A redirect's body is not the content.
    if (IsRedirectStatus(self.GetResponseCode()) || self.m_Download == nullptr)
        return length;
    // The length the progress function would announce after these bytes goes first, so that a
    // buffer takes the whole body in the room it reserves instead of growing into it.
    if (!self.m_LengthAnnounced)
    {
        curl_off_t total = -1;
        curl_easy_getinfo(HandleOf(self.m_Handle), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        self.AnnounceContentLength(total);
    }
    return self.m_Download->ReceiveData(bytes, length);
}

size_t WebRequestTransport::OnRead(char* buffer, size_t size, size_t count, void* transport)
{
    WebRequestTransport& self = *static_cast<WebRequestTransport*>(transport);
    if (self.m_Aborted.load())
        return CURL_READFUNC_ABORT;
    // A request without an upload handler sends an empty body.
    if (self.m_Upload == nullptr)
        return 0;
    const long copied = self.m_Upload->Read(buffer, size, count);
    return copied < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(copied);
}

size_t WebRequestTransport::OnHeader(char* bytes, size_t size, size_t count, void* transport)
{
    WebRequestTransport& self = *static_cast<WebRequestTransport*>(transport);
    const size_t length = size * count;
    if (length == 0)
        return 0;
    if (self.m_Response != nullptr)
        ParseHeaderLines(bytes, length, self.m_Response->headers);
    return length;
}

int WebRequestTransport::OnProgress(void* transport, int64_t downTotal, int64_t, int64_t, int64_t)
{
    WebRequestTransport& self = *static_cast<WebRequestTransport*>(transport);
    if (self.m_Aborted.load())
        return 1;
    self.AnnounceContentLength(downTotal);
    return 0;
}

void WebRequestTransport::AnnounceContentLength(int64_t total)
{
    // The library knows a transfer's length once its header has arrived, and it no longer
    // changes: the handler hears it once, not at every call of the progress function.
    if (m_LengthAnnounced || total <= 0)
        return;
    m_LengthAnnounced = true;
    if (m_Download != nullptr && total > int64_t(m_Download->GetContentLength()) && total <= int64_t(UINT32_MAX))
        m_Download->OnContentLength(uint32_t(total));
}
