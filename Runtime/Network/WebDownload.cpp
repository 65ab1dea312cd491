/*
 * Downloads one URL with libcurl on a thread of its own while other threads ask for progress,
 * errors and bytes. Create checks the request and either refuses it, leaving a finished download
 * with an error, or starts the thread, on which libcurl calls OnHeader, OnBytes and OnProgress.
 * The buffer's growth, the header text and the error are guarded by m_Mutex, and the progress
 * figures are atomics. A bundle being streamed is also fed to a WebStream, whose state then
 * decides whether the download is done. Started downloads are kept in one list so that they can
 * all be stopped at quit.
 */
#include "Runtime/Network/WebDownload.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/DownloadProxy.h"
#include "Runtime/Network/HttpHeaderText.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Utilities/StringFormat.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <strings.h>
#include <mutex>

namespace
{
const char kCancelledError[] = "WWW request was cancelled";
const char kZeroSizedPostError[] = "Error when creating request. POST request with a zero-sized post buffer is not supported.";
const char kNullPostError[] = "Internal error when creating request. Post data is NULL but length is larger than 0";

bool BeginsWith(const TolvaStr& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsLocalURL(const TolvaStr& url)
{
    return BeginsWith(url, "file://");
}

// The scheme before "://", lower-cased; empty when there is none.
TolvaStr SchemeOf(const TolvaStr& url)
{
    const size_t end = url.find("://");
    TolvaStr scheme = end == TolvaStr::npos ? TolvaStr() : url.substr(0, end);
    for (char& c : scheme)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme;
}

bool HasLineBreak(const TolvaStr& text)
{
    return text.find_first_of("\r\n") != TolvaStr::npos;
}

// "Content-Length: <digits>" in any letter case; false for other lines and for a number of more
// than 64 bits.
bool ParseContentLength(const TolvaStr& line, uint64_t& length)
{
    const char kName[] = "content-length:";
    if (line.size() < sizeof(kName) - 1 || strncasecmp(line.c_str(), kName, sizeof(kName) - 1) != 0)
        return false;
    // sizeof counts the closing null, so the name is 15 characters long and the value is looked
    // for from index 15.
    size_t at = sizeof(kName) - 1;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    if (at >= line.size() || line[at] < '0' || line[at] > '9')
        return false;
    uint64_t value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
    {
        const unsigned digit = unsigned(line[at] - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently. After
        // 1844674407370955161 a digit of 5 still fits, giving exactly UINT64_MAX, while a 6 is
        // refused.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    length = value;
    return true;
}

// A script's priority, which is kept as given, as one the thread can run at.
ThreadPriority ThreadPriorityNearest(int priority)
{
    // Numbers outside the range go to its ends. Those between that are not exactly below-normal
    // run as normal.
    if (priority <= kLowPriority)
        return kLowPriority;
    if (priority >= kHighPriority)
        return kHighPriority;
    return priority == kBelowNormalPriority ? kBelowNormalPriority : kNormalPriority;
}

void InitializeTransferLibrary()
{
    // libcurl's global setup has to be complete before a handle is made. Downloads started at the
    // same time on several threads wait here for the first one.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The downloads whose transfer thread started and that were neither destroyed nor stopped at
// quit: first the latest.
Mutex& StartedListLock()
{
    // Built on first use, so it does not depend on the order in which other files' statics are set
    // up.
    static Mutex s_Lock;
    return s_Lock;
}

List<ListNode<WebDownload>>& StartedList()
{
    static List<ListNode<WebDownload>> s_List;
    return s_List;
}
}

// Uses the average rate since the start: 250 of 1000 bytes in 5 s is 50 bytes a second, so the
// other 750 take 15 s. With no bytes yet the answer is infinity. Elapsed time counts as at least
// 0.1 s, which avoids a division by zero, and a total below what has come gives 0.
double EstimateSecondsLeft(int64_t downloaded, int64_t total, double elapsedSeconds)
{
    if (downloaded <= 0)
        return std::numeric_limits<double>::infinity();
    const double remaining = double(std::max<int64_t>(total - downloaded, 0));
    const double rate = double(downloaded) / std::max(elapsedSeconds, 0.1);
    return remaining / rate;
}

// A bad request does not give null: the caller gets a download that is already done and carries
// the error.
WebDownload* WebDownload::Create(const TolvaStr& url, const void* postData, int postLength, const WebRequestHeaders& headers)
{
    WebDownload* download = TOLVA_NEW(WebDownload, kMemDefault)(url, headers);
    for (const auto& header : headers)
    {
        // A line break would end the header and send the rest as another one. This comes before
        // the general check so that the error names the actual cause.
        if (HasLineBreak(header.first) || HasLineBreak(header.second))
        {
            download->Refuse(Format("The request header '%s' is refused: header names and values may not hold a line break.",
                                    header.first.c_str()));
            return download;
        }
        if (!IsHeaderToken(header.first) || header.first.empty() || !IsValidHeaderValue(header.second, true))
        {
            download->Refuse(Format("The request header '%s' is refused: a name is a token and a value printable ASCII text.",
                                    header.first.c_str()));
            return download;
        }
    }
    const TolvaStr scheme = SchemeOf(url);
    // A URL without "://" has an empty scheme and is refused here too.
    if (scheme != "http" && scheme != "https" && scheme != "file")
    {
        download->Refuse(Format("The URL '%s' is refused: only http, https and file URLs are downloaded.", url.c_str()));
        return download;
    }
    // Null data with length 0 is neither error: it reaches Start and becomes a request without a
    // post body.
    if (postData != nullptr && postLength == 0)
        download->Refuse(kZeroSizedPostError);
    else if (postData == nullptr && postLength > 0)
        download->Refuse(kNullPostError);
    else
        download->Start(postData, postLength);
    return download;
}

WebDownload::WebDownload(const TolvaStr& url, const WebRequestHeaders& headers)
    : m_URL(url), m_Headers(headers)
{
}

// The last reference may go from the finaliser while the transfer runs: it is stopped rather
// than waited for.
WebDownload::~WebDownload()
{
    // Taken off the list before the join, so StopAllTransfers cannot pick a download that is being
    // destroyed. If it is already running, this waits for its lock.
    if (m_ThreadStarted)
    {
        Mutex::AutoLock lock(StartedListLock());
        m_StartedNode.RemoveFromList();
    }
    // The transfer thread uses the members and feeds the stream, so it must have ended before
    // anything is released.
    JoinTransfer(true);
    if (m_BundleRequest != nullptr)
        m_BundleRequest->Release();
    if (WebStream* stream = GetWebStream())
        stream->Release();
}

void WebDownload::Retain()
{
    // Relaxed is enough, as the caller already holds a reference and nothing is published by
    // taking another.
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void WebDownload::Release()
{
    // fetch_sub gives the count before the subtraction, so 1 marks the last holder. The
    // acquire-release order lets the deleting thread see what the other holders wrote before they
    // let go.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemDefault);
}

// Puts the download in the same finished state as an ended transfer, so callers that poll need no
// special case. m_Done is stored last, with release, so whoever sees it set in IsDone also sees
// the error.
void WebDownload::Refuse(const TolvaStr& error)
{
    m_Headers.clear();
    SetError(error);
    m_Progress.store(1.0f);
    m_UploadProgress.store(1.0f);
    m_ETA.store(0.0);
    m_Done.store(true, std::memory_order_release);
}

void WebDownload::Start(const void* postData, int postLength)
{
    if (BeginsWith(m_URL, "http"))
        m_Headers["X-Tolva-Version"] = TOLVA_ENGINE_VERSION;
    m_Post = postData != nullptr;
    // The bytes are copied because the transfer outlives this call, and the caller's buffer need
    // not.
    if (m_Post)
        m_PostData.assign(static_cast<const uint8_t*>(postData), static_cast<const uint8_t*>(postData) + postLength);
    InitializeTransferLibrary();
    m_Thread.SetName("WWWCurl");
    m_Thread.SetPriority(ThreadPriorityNearest(m_ThreadPriority.load()));
    // Set before the thread runs, since OnProgress reads it there.
    m_StartTime = std::chrono::steady_clock::now();
    m_ThreadStarted = m_Thread.Run(TransferThread, this);
    if (!m_ThreadStarted)
    {
        Refuse("The download's transfer thread could not be started.");
        return;
    }
    Mutex::AutoLock lock(StartedListLock());
    StartedList().push_front(m_StartedNode);
}

void WebDownload::StopAllTransfers()
{
    // The lock is held until the list is empty, joins included. A download being destroyed
    // meanwhile waits in its destructor, so the one being joined here stays alive.
    Mutex::AutoLock lock(StartedListLock());
    List<ListNode<WebDownload>>& started = StartedList();
    while (!started.empty())
    {
        WebDownload* download = started.front().GetData();
        download->m_StartedNode.RemoveFromList();
        download->JoinTransfer(true);
    }
}

// With stop, the flag makes the callbacks abort the transfer; without it, the transfer runs to its
// natural end.
void WebDownload::JoinTransfer(bool stop)
{
    if (stop)
        m_Cancelled.store(true);
    // A refused download has no thread to wait for.
    if (!m_ThreadStarted)
        return;
    // Several threads may wait for the same download, and the thread's exit is waited for by one
    // at a time.
    Mutex::AutoLock lock(m_JoinMutex);
    m_Thread.WaitForExit(stop);
}

void WebDownload::StreamBundle(const Hash128& version, uint32_t crc)
{
    m_StreamBundle = true;
    m_StreamVersion = version;
    m_StreamCRC = crc;
}

void* WebDownload::TransferThread(void* download)
{
    static_cast<WebDownload*>(download)->Transfer();
    return nullptr;
}

void WebDownload::Transfer()
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        SetError("The transfer could not be set up.");
        m_Done.store(true, std::memory_order_release);
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    // libcurl does not copy this list, so it is freed only after the transfer.
    for (const auto& header : m_Headers)
        headerList = curl_slist_append(headerList, (header.first + ": " + header.second).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, m_URL.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A file URL is accepted only as the address first asked for. A server cannot redirect the
    // download to a local file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // not just this thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Progress calls are off by default. Without them neither the figures nor a cancel during a
    // silent connection would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Limits connecting only; the transfer itself may take as long as it needs.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    const TolvaStr proxy = GetDownloadProxy();
    if (!proxy.empty())
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    if (m_Post)
    {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps the pointer without copying, so m_PostData must stay unchanged until the
        // transfer ends. The size is given separately because the bytes may contain zeros.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_PostData.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_PostData.size()));
    }

    const CURLcode result = curl_easy_perform(curl);
    // Stays 0 for a file URL, which therefore never counts as an HTTP error below.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);

    // The order matters: a cancel and a full buffer both reach libcurl as a failed callback, so
    // its own result is looked at only after them. A buffer failure has already set its message.
    if (m_Cancelled.load())
        SetError(kCancelledError);
    else if (m_BufferFailed)
        ;
    else if (result != CURLE_OK)
        SetError(errorText[0] != '\0' ? TolvaStr(errorText) : TolvaStr(curl_easy_strerror(result)));
    else if (status >= 400)
    {
        // The last response's status line after its version: "404 Not Found\r", the reason
        // with the carriage return that ended it.
        Mutex::AutoLock lock(m_Mutex);
        const size_t code = m_StatusLine.find(' ');
        m_Error = code != TolvaStr::npos ? m_StatusLine.substr(code + 1) : Format("%ld", status);
    }
    // The stream must learn of either ending. Otherwise one that has part of a bundle would go on
    // expecting bytes.
    const TolvaStr error = GetError();
    if (error.empty())
        FeedWebStream(true);
    else if (WebStream* stream = GetWebStream())
        stream->Fail(error);
    m_Progress.store(1.0f);
    m_UploadProgress.store(1.0f);
    m_ETA.store(0.0);
    // Stored after the error and the figures, so that a thread that sees it set finds them final.
    m_Done.store(true, std::memory_order_release);
}

size_t WebDownload::OnBytes(char* bytes, size_t size, size_t count, void* download)
{
    WebDownload& self = *static_cast<WebDownload*>(download);
    // Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
    if (self.m_Cancelled.load())
        return 0;
    {
        Mutex::AutoLock lock(self.m_Mutex);
        if (!self.m_Data.Append(bytes, size * count, self.m_ContentLength))
        {
            self.FailBuffer(size * count);
            return 0;
        }
    }
    // Called without the lock, so callers asking for size or error are not held up by the stream.
    // Reading m_Data is possible here because only this thread changes it.
    self.FeedWebStream(false);
    return size * count;
}

void WebDownload::FeedWebStream(bool last)
{
    if (!m_StreamBundle)
        return;
    if (!m_StreamTested)
    {
        // The first block decides, also when it is shorter than a signature.
        m_StreamTested = true;
        if (BeginsWithArchiveSignature(m_Data.GetData(), m_Data.GetSize()))
        {
            WebStream* stream = TOLVA_NEW(WebStream, kMemFile)(m_URL, m_StreamVersion, m_StreamCRC);
            stream->SetPriority(m_ThreadPriority.load());
            // Published only when its priority is set, because other threads pick the pointer up
            // through GetWebStream.
            m_WebStream.store(stream, std::memory_order_release);
        }
    }
    WebStream* stream = GetWebStream();
    if (stream == nullptr)
        return;
    // Only the bytes not yet passed on are fed: with 4096 fed and 10000 held, it gets 5904 from
    // offset 4096. At the end that may be none, and the call then just carries the last flag.
    stream->Feed(m_Data.GetData() + m_StreamFed, m_Data.GetSize() - m_StreamFed, last);
    m_StreamFed = m_Data.GetSize();
}

// Under m_Mutex.
void WebDownload::FailBuffer(uint64_t bytes)
{
    if (m_BufferFailed)
        return;
    m_BufferFailed = true;
    // Compares with the room left instead of adding, which could overflow, and the min keeps the
    // room from dropping below zero. With a limit of 100 and 90 held, 20 more bytes exceed it,
    // while a failure on 5 is reported as lack of memory.
    if (bytes > DownloadBuffer::kDefaultLimit - std::min<uint64_t>(m_Data.GetSize(), DownloadBuffer::kDefaultLimit))
        m_Error = Format("WWW: the download is larger than the %zu bytes a download may hold", size_t(DownloadBuffer::kDefaultLimit));
    else
        m_Error = "WWW: out of memory";
    ErrorString(m_Error.c_str());
}

size_t WebDownload::OnHeader(char* bytes, size_t size, size_t count, void* download)
{
    WebDownload& self = *static_cast<WebDownload*>(download);
    Mutex::AutoLock lock(self.m_Mutex);
    const TolvaStr line(bytes, size * count);
    // A status line starts the headers of each response (a redirect's included).
    if (BeginsWith(line, "HTTP/"))
    {
        // After redirects only the final response's headers remain.
        self.m_ResponseHeaders.clear();
        self.m_StatusLine = line.substr(0, line.find('\n'));
    }
    else
    {
        uint64_t length = 0;
        if (ParseContentLength(line, length))
        {
            // Without the room now, the block grows as the bytes come; a length past the limit
            // fails the download when they pass it.
            self.m_ContentLength = length;
            self.m_Data.Reserve(length);
        }
    }
    self.m_ResponseHeaders += line;
    return size * count;
}

int WebDownload::OnProgress(void* download, int64_t downTotal, int64_t downNow, int64_t upTotal, int64_t upNow)
{
    WebDownload& self = *static_cast<WebDownload*>(download);
    // The total is 0 while the size is unknown; the figures then keep their last values.
    if (downTotal > 0)
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - self.m_StartTime;
        self.m_ETA.store(EstimateSecondsLeft(downNow, downTotal, elapsed.count()));
        self.m_Progress.store(float(double(downNow) / double(downTotal)));
    }
    if (upTotal > 0)
        self.m_UploadProgress.store(float(double(upNow) / double(upTotal)));
    // A value other than 0 aborts the transfer. This is what ends a cancelled download when no
    // bytes are arriving.
    return self.m_Cancelled.load() ? 1 : 0;
}

void WebDownload::SetError(const TolvaStr& error)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Error = error;
}

void WebDownload::BlockUntilDone()
{
    // The join comes first because the transfer thread is what creates the stream. The stream may
    // still be working after the last byte came, so it is waited for as well.
    JoinTransfer(false);
    if (WebStream* stream = GetWebStream())
        stream->WaitUntilFinished();
}

void WebDownload::SetPriority(int priority)
{
    // Kept even when there is no stream yet: FeedWebStream gives this value to one it creates
    // later.
    m_ThreadPriority.store(priority);
    if (m_ThreadStarted)
        m_Thread.SetPriority(ThreadPriorityNearest(priority));
    if (WebStream* stream = GetWebStream())
        stream->SetPriority(priority);
}

bool WebDownload::IsDone() const
{
    // Once a stream exists its result counts, not the end of the transfer.
    if (WebStream* stream = GetWebStream())
        return stream->HasFailed() || stream->IsReady();
    return m_Done.load(std::memory_order_acquire);
}

const uint8_t* WebDownload::GetData()
{
    // After the wait nothing appends any more, so the block is read without the lock and its
    // address stays put. The download still owns it.
    BlockUntilDone();
    return m_Data.GetData();
}

size_t WebDownload::GetSize()
{
    BlockUntilDone();
    return m_Data.GetSize();
}

size_t WebDownload::GetPartialSize() const
{
    // Does not wait: while the transfer runs, this is what has come so far.
    Mutex::AutoLock lock(m_Mutex);
    return m_Data.GetSize();
}

double WebDownload::GetETA() const
{
    return IsDownloadingDone() ? 0.0 : m_ETA.load();
}

bool WebDownload::IsCached() const
{
    const WebStream* stream = GetWebStream();
    return stream != nullptr ? stream->IsCached() : m_StreamBundle;
}

float WebDownload::GetProgress() const
{
    return m_Progress.load();
}

float WebDownload::GetUploadProgress() const
{
    return m_UploadProgress.load();
}

TolvaStr WebDownload::GetError() const
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // The transfer's own error comes first. The lock ends with this block, before the stream
        // is asked for its error.
        if (!m_Error.empty())
            return m_Error;
    }
    WebStream* stream = GetWebStream();
    return stream != nullptr && stream->HasFailed() ? stream->GetError() + " URL: " + m_URL : TolvaStr();
}

TolvaStr WebDownload::GetResponseHeaders() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ResponseHeaders;
}

void WebDownload::Cancel()
{
    // A finished download keeps its result. Otherwise this blocks until the transfer thread has
    // ended, and any stream with it.
    if (!IsDone())
    {
        m_Cancelled.store(true);
        BlockUntilDone();
    }
}

bool WebDownload::HasDownloadedOrMayBlock()
{
    const TolvaStr error = GetError();
    if (!error.empty())
    {
        ErrorString(Format("You are trying to load data from a www stream which had the following error when downloading.\n%s", error.c_str()).c_str());
        return false;
    }
    // A local file passes even when unfinished, since GetData and GetSize wait for the rest.
    if (IsDone() || IsLocalURL(m_URL))
        return true;
    ErrorString("You are trying to load data from a www stream which has not completed the download yet.\n"
                "You need to yield the download or wait until isDone returns true.");
    return false;
}

AssetBundleLoadFromAsyncOperation* WebDownload::GetAssetBundleCreateRequest()
{
    if (!IsLocalURL(m_URL))
    {
        ErrorString(Format("The AssetBundle downloaded from '%s' is not loaded: a bundle from the network loads only through "
                           "WWW.LoadFromCacheOrDownload with the bundle's hash.", m_URL.c_str()).c_str());
        return nullptr;
    }
    // Callers on several threads get the same request, which is built once. The download holds the
    // reference and releases it in its destructor.
    Mutex::AutoLock lock(m_BundleMutex);
    if (m_BundleRequest == nullptr)
    {
        BlockUntilDone();
        m_BundleRequest = TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)(m_URL, true);
        if (m_BundleRequest->Feed(m_Data.GetData(), uint32_t(m_Data.GetSize())))
            m_BundleRequest->Finish();
        m_BundleRequest->QueueForIntegration();
    }
    return m_BundleRequest;
}
