/*
 * Carries a request from setup to its result. The setters work until Begin moves the state on by
 * one atomic exchange; from then on the job owns the URL, method and headers it sends. Run
 * prepares the handlers, then performs one transfer per pass, recording each answer and following
 * redirects, until a final status or an error. Finish closes the download handler and publishes
 * the state, after which the completion is queued for the main thread. The mutex guards what other
 * threads may read meanwhile, and the reference count keeps the request alive for the script, the
 * job and the operation.
 */
#include "Runtime/WebRequest/TolvaWebRequest.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <curl/curl.h>

namespace
{
const char kContentType[] = "Content-Type";

// Replaces a strong handle on a script object.
void HoldScriptObject(ScriptingGCHandle& handle, ScriptingObjectPtr object)
{
    if (handle != 0)
        scripting_gchandle_free(handle);
    handle = object != nullptr ? scripting_gchandle_new(object) : 0;
}

// Holds the new handler (and its script object) in place of the old.
template <typename Handler>
void ReplaceHandler(Handler*& held, ScriptingGCHandle& heldObject, Handler* handler, ScriptingObjectPtr scriptObject)
{
    // Retained before the old one is released, so setting the same handler again is harmless: a
    // count of 1 goes to 2 and back to 1, instead of reaching 0 and deleting it.
    if (handler != nullptr)
        handler->Retain();
    if (held != nullptr)
        held->Release();
    held = handler;
    HoldScriptObject(heldObject, handler != nullptr ? scriptObject : nullptr);
}

void RunRequestJob(void* request)
{
    static_cast<TolvaWebRequest*>(request)->Run();
}

// A URL part through the library's parser; empty when it has none.
TolvaStr UrlPart(CURLU* url, CURLUPart part, unsigned flags)
{
    // The library allocates the text, so it is copied and then given back through curl_free.
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return TolvaStr();
    TolvaStr value(text);
    curl_free(text);
    return value;
}

bool IsWebScheme(const TolvaStr& url)
{
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return false;
    // The flag lets the parser accept schemes the library itself does not support, so that the
    // comparison with http and https decides, not a parse error.
    const bool web = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
                     (UrlPart(parsed, CURLUPART_SCHEME, 0) == "http" || UrlPart(parsed, CURLUPART_SCHEME, 0) == "https");
    curl_url_cleanup(parsed);
    return web;
}
}

TolvaStr ResolveRedirectUrl(const TolvaStr& base, const TolvaStr& location)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return TolvaStr();
    TolvaStr resolved;
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
        resolved = UrlPart(url, CURLUPART_URL, 0);
    curl_url_cleanup(url);
    return resolved;
}

TolvaStr UrlOrigin(const TolvaStr& url)
{
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return TolvaStr();
    TolvaStr origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        origin = UrlPart(parsed, CURLUPART_SCHEME, 0) + "://" + UrlPart(parsed, CURLUPART_HOST, 0) + ":" +
                 UrlPart(parsed, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        for (char& c : origin)
            c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    curl_url_cleanup(parsed);
    return origin;
}

TolvaWebRequest::TolvaWebRequest()
{
    // Remembered so that the destructor gives back only a hold that was really taken.
    m_Registered = AcquireCurl();
    GetWebRequestManager().RegisterLiveRequest(this);
}

TolvaWebRequest::~TolvaWebRequest()
{
    GetWebRequestManager().UnregisterLiveRequest(this);
    if (m_Registered)
        ReleaseCurl();
    // The handler type is spelled out because it cannot be deduced from a nullptr argument.
    ReplaceHandler<UploadHandler>(m_Upload, m_UploadObject, nullptr, nullptr);
    ReplaceHandler<DownloadHandler>(m_Download, m_DownloadObject, nullptr, nullptr);
}

void TolvaWebRequest::Release()
{
    // fetch_sub gives the count before the subtraction, so 1 marks the last holder: with two
    // holders the first sees 2 and returns, the second sees 1 and deletes. The acquire and release
    // order makes the other holders' writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    m_Transport.Abort();
    TOLVA_DELETE(this, kMemWebRequest);
}

WebRequestError TolvaWebRequest::SetUrl(const TolvaStr& url)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    Mutex::AutoLock lock(m_Mutex);
    m_Url = url;
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetMethod(int method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // Both ends are allowed: 0 and 4 pass, -1 and 5 are refused and leave the method as it was.
    if (method < kWebRequestGET || method > kWebRequestCustom)
        return kWebErrorInvalidMethod;
    m_Method = method;
    m_CustomMethod.clear();
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetCustomMethod(const TolvaStr& method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_CustomMethod = method;
    m_Method = kWebRequestCustom;
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetRedirectLimit(uint32_t limit)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    return m_Redirects.SetLimit(limit);
}

WebRequestError TolvaWebRequest::SetChunkedTransfer(bool chunked)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_ChunkedTransfer = chunked;
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetUseHttpContinue(bool use)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_UseHttpContinue = use;
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetUploadHandler(UploadHandler* handler, ScriptingObjectPtr scriptObject)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    ReplaceHandler(m_Upload, m_UploadObject, handler, scriptObject);
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetDownloadHandler(DownloadHandler* handler, ScriptingObjectPtr scriptObject)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    ReplaceHandler(m_Download, m_DownloadObject, handler, scriptObject);
    return kWebErrorOK;
}

WebRequestError TolvaWebRequest::SetRequestHeader(const TolvaStr& name, const TolvaStr& value)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    Mutex::AutoLock lock(m_Mutex);
    return m_Headers.SetValidated(name, value);
}

TolvaStr TolvaWebRequest::GetUrl() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Url;
}

bool TolvaWebRequest::GetRequestHeader(const TolvaStr& name, TolvaStr& value) const
{
    Mutex::AutoLock lock(m_Mutex);
    const TolvaStr* found = m_Headers.Get(name);
    if (found != nullptr)
        value = *found;
    return found != nullptr;
}

bool TolvaWebRequest::GetResponseHeader(const TolvaStr& name, TolvaStr& value) const
{
    Mutex::AutoLock lock(m_Mutex);
    // Unlike the keys and the status code, a single header can be read before the request is done;
    // it then comes from the latest answer so far, which may be a redirect. The value is left
    // untouched when nothing is found.
    if (m_Responses.empty())
        return false;
    const TolvaStr* found = m_Responses.back().headers.Get(name);
    if (found != nullptr)
        value = *found;
    return found != nullptr;
}

std::vector<TolvaStr> TolvaWebRequest::GetResponseHeaderKeys() const
{
    if (!IsDone())
        return std::vector<TolvaStr>();
    Mutex::AutoLock lock(m_Mutex);
    return m_Responses.empty() ? std::vector<TolvaStr>() : m_Responses.back().headers.GetNames();
}

int64_t TolvaWebRequest::GetResponseCode() const
{
    if (!IsDone())
        return -1;
    Mutex::AutoLock lock(m_Mutex);
    // After a 302 that led to a 200 this is 200, while GetResponseCount gives 2.
    return m_Responses.empty() ? 0 : int64_t(m_Responses.back().status);
}

size_t TolvaWebRequest::GetResponseCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Responses.size();
}

float TolvaWebRequest::GetUploadProgress() const
{
    const State state = GetState();
    // -1 means not sent yet. After that the handler's own figure counts; without a handler the
    // progress goes from 0 straight to 1 when the request ends, also when it ends in an error.
    if (state == kStateCreated)
        return -1.0f;
    if (m_Upload != nullptr)
        return m_Upload->GetProgress();
    return state == kStateInProgress ? 0.0f : 1.0f;
}

float TolvaWebRequest::GetDownloadProgress() const
{
    const State state = GetState();
    if (state == kStateCreated)
        return -1.0f;
    if (m_Download != nullptr)
        return m_Download->GetProgress();
    return state == kStateInProgress ? 0.0f : 1.0f;
}

uint64_t TolvaWebRequest::GetUploadedBytes() const
{
    return m_Upload != nullptr ? m_Upload->GetBytesSent() : 0;
}

uint64_t TolvaWebRequest::GetDownloadedBytes() const
{
    return m_Download != nullptr ? m_Download->GetBytesReceived() : 0;
}

void TolvaWebRequest::SetAsyncOperation(WebRequestAsyncOperation* operation)
{
    Mutex::AutoLock lock(m_Mutex);
    m_AsyncOperation = operation;
}

WebRequestAsyncOperation* TolvaWebRequest::Begin()
{
    int expected = kStateCreated;
    // Only one call can win this exchange, so a request is sent at most once. It also closes the
    // setters, and so has to come before the job is scheduled.
    if (!m_State.compare_exchange_strong(expected, kStateInProgress))
        return nullptr;
    // The job goes out first, so that a worker takes it while the operation is made: the job
    // never reads the operation, and its reference goes only in the per-frame step, after this.
    Retain();
    if (!GetWebRequestManager().ScheduleJob(&RunRequestJob, this))
    {
        // No queue to run on (the module is shut down): the request ends at once, aborted.
        m_Transport.Abort();
        // Runs on the caller's thread, so the request is already done when the operation below is
        // made.
        Run();
    }
    return TOLVA_NEW(WebRequestAsyncOperation, kMemWebRequest)(*this);
}

void TolvaWebRequest::Destroy()
{
    // Aborted first, because Release may delete the request. If a job still holds a reference, the
    // abort reaches it and the job's own reference keeps the object valid until it ends.
    m_Transport.Abort();
    Release();
}

WebRequestError TolvaWebRequest::Prepare()
{
    if (m_Upload != nullptr)
    {
        m_Upload->Rewind();
        Mutex::AutoLock lock(m_Mutex);
        // A type the script set itself wins; otherwise the handler's type is used, and a general
        // binary type when the handler has none.
        if (m_Headers.Get(kContentType) == nullptr)
            m_Headers.SetValidated(kContentType, m_Upload->GetContentType().empty() ? TolvaStr("application/octet-stream")
                                                                                     : m_Upload->GetContentType());
    }
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Headers.Set("X-Tolva-Version", TOLVA_ENGINE_VERSION);
    }
    if (m_Download != nullptr)
    {
        const WebRequestError prepared = m_Download->Prepare();
        if (prepared != kWebErrorOK)
            return prepared;
    }
    // This becomes Run's first result: with anything but kWebErrorOK the loop is never entered and
    // no transfer is made.
    return m_Transport.IsAborted();
}

void TolvaWebRequest::HopHeaders::Drop(const TolvaStr& name)
{
    if (sent->Get(name) == nullptr)
        return;
    // The first drop copies the request's headers and points the transfers at the copy; later
    // drops work on that same copy. The request's own map stays whole, so GetRequestHeader still
    // finds a dropped header.
    if (sent != &trimmed)
    {
        trimmed = *sent;
        sent = &trimmed;
    }
    trimmed.Remove(name);
}

void TolvaWebRequest::Run()
{
    WebRequestError result = Prepare();
    // Once sent, only this job changes the URL (the setters refuse), so it reads it without the
    // lock, and its transfers read it in place.
    WebTransferOptions options;
    options.url = &m_Url;
    HopHeaders headers(m_Headers);
    options.timeoutMilliseconds = m_TimeoutMilliseconds;
    options.customMethod = &m_CustomMethod;
    options.chunkedTransfer = m_ChunkedTransfer;
    options.useHttpContinue = m_UseHttpContinue;
    // A local copy, since a 303 may turn it into GET for later hops while GetMethod keeps giving
    // the script's choice.
    int method = m_Method;
    // A result of kWebErrorOK means go on, not finished: after a followed 302 the next pass sends
    // again, now to the new URL, and the loop ends once the last recorded status is final.
    while (result == kWebErrorOK)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            if (!m_Responses.empty() && IsFinalStatus(m_Responses.back().status))
                break;
        }
        result = Perform(options, headers, method);
    }
    // Written before Finish stores the state with release order, so a reader that sees kStateError
    // also sees this value.
    m_Error = result;
    Finish();
    // The handle goes back once the script may see the result: meanwhile a script that sends the
    // next request sets it up, and that request finds the handle, with its connection, ready.
    m_Transport.ReturnHandle();
    // Has to stay last: the per-frame step drops the job's reference, so the request may be gone
    // as soon as it is queued.
    GetWebRequestManager().QueueCompletion(this);
}

WebRequestError TolvaWebRequest::Perform(WebTransferOptions& options, HopHeaders& headers, int& method)
{
    // GET and HEAD send no body, even when an upload handler is set.
    UploadHandler* upload = method == kWebRequestGET || method == kWebRequestHEAD ? nullptr : m_Upload;
    // An earlier hop may have read the body already; a redirect that keeps the method has to send
    // it from the start again.
    if (upload != nullptr)
        upload->Rewind();
    options.method = method;
    WebResponse response;
    const WebRequestError performed = m_Transport.Perform(options, *headers.sent, upload, m_Download, response);
    const bool transferred = performed == kWebErrorOK || performed == kWebErrorOKCached;
    if (transferred)
        response.status = m_Transport.GetResponseCode();
    {
        Mutex::AutoLock lock(m_Mutex);
        // A failed transfer is recorded too, so the count covers attempts, not just complete
        // answers. Only a completed one takes its status from the transport.
        m_Responses.push_back(std::move(response));
    }
    if (!transferred)
        return performed;
    // Only this worker adds answers, so the last one stays in place while it is read here.
    const WebResponse& answer = m_Responses.back();
    if (!IsRedirectStatus(answer.status))
        return kWebErrorOK;
    // The answer is recorded before the limit is checked, so when the limit ends the request,
    // GetResponseCode still gives the redirect's status.
    const WebRequestError counted = m_Redirects.OnResponse(answer.status);
    if (counted != kWebErrorOK)
        return counted;
    return FollowRedirect(answer, options, headers, method);
}

WebRequestError TolvaWebRequest::FollowRedirect(const WebResponse& response, const WebTransferOptions& options, HopHeaders& headers, int& method)
{
    const TolvaStr* location = response.headers.Get("Location");
    if (location == nullptr)
        return kWebErrorInvalidRedirect;
    const TolvaStr next = ResolveRedirectUrl(*options.url, *location);
    if (next.empty())
        return kWebErrorMalformattedUrl;
    if (!IsWebScheme(next))
        return kWebErrorUnsupportedProtocol;
    // Credentials were meant for the origin the script named.
    if (UrlOrigin(next) != UrlOrigin(*options.url))
    {
        headers.Drop("Authorization");
        headers.Drop("Cookie");
    }
    // See Other asks for the result with GET: no body, so no body's type either.
    if (response.status == 303 && method != kWebRequestHEAD && method != kWebRequestGET)
    {
        method = kWebRequestGET;
        headers.Drop(kContentType);
    }
    // The transfers read the request's URL in place: the next one goes to the new URL.
    Mutex::AutoLock lock(m_Mutex);
    m_Url = next;
    return kWebErrorOK;
}

void TolvaWebRequest::Finish()
{
    const bool succeeded = m_Error == kWebErrorOK || m_Error == kWebErrorOKCached;
    if (m_Download != nullptr)
    {
        // The main thread takes what a script handler still holds, unless it stopped or the
        // module is shutting down.
        while (m_Download->IsBusy() && !GetWebRequestManager().IsShuttingDown())
            Thread::Sleep(0.01);
        // The handler gets its last call before the state is stored, so whoever sees the request
        // done finds the handler finished as well.
        if (succeeded)
            m_Download->OnCompleteContent();
        else
            m_Download->OnAbort();
    }
    m_State.store(succeeded ? kStateDone : kStateError, std::memory_order_release);
}

void TolvaWebRequest::CompleteOnMainThread()
{
    // A waiting coroutine holds a reference on the operation, so the operation cannot be going
    // away on the collector's thread while it waits; one without a waiter has nothing to resume.
    WebRequestAsyncOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        operation = m_AsyncOperation;
        if (operation == nullptr || !operation->HasCoroutineCallback())
            return;
        // Taken under the lock, so the operation stays valid through the call even if the resumed
        // coroutine lets go of its own reference.
        operation->Retain();
    }
    // Called outside the lock: the resumed script may use getters that take the mutex, and the
    // Release below may run the operation's destructor, which takes it too.
    operation->InvokeCoroutine();
    operation->Release();
}

WebRequestAsyncOperation::WebRequestAsyncOperation(TolvaWebRequest& request) : m_Request(&request)
{
    // The operation may outlive the script's hold on the request, and this reference keeps its
    // pointer valid.
    request.Retain();
    request.SetAsyncOperation(this);
}

WebRequestAsyncOperation::~WebRequestAsyncOperation()
{
    // The record is cleared first, because the Release after it may delete the request.
    m_Request->SetAsyncOperation(nullptr);
    m_Request->Release();
}

float WebRequestAsyncOperation::GetProgress()
{
    // Follows the download alone; upload progress does not count here. Without a download handler
    // it jumps from 0 to 1 when the request ends.
    if (DownloadHandler* download = m_Request->GetDownloadHandler())
        return download->GetProgress();
    return IsDone() ? 1.0f : 0.0f;
}
