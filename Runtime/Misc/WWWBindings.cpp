// The internal calls of the managed WWW: a script's handle on a download. The handle's first
// field holds the native download and one reference on it; every call but DestroyWWW raises
// "WWW class has already been disposed." once the handle has let it go. Main thread only, except
// DestroyWWW (the finaliser's).

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Graphics/Images/ImageConversion.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Network/WebDownload.h"
#include "Runtime/Network/WebDownloadCached.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/Hash128.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
// A managed bool crosses this boundary as one byte: parameters are tested against zero, and
// results are given as 0 or 1.
typedef uint8_t ManagedBool;

const char kCachedDataError[] = "WWWCached data can only be accessed using the assetBundle property!";

// The handle's download; raises the disposed-handle exception and answers null when it is gone.
WebDownload* DownloadOf(ScriptingObjectPtr self)
{
    // Callers test the answer again and leave with null, zero or nothing done, so no code after
    // that test touches a missing download.
    WebDownload* download = static_cast<WebDownload*>(Scripting::GetNativeRecordPointer(self));
    if (download == nullptr)
        Scripting::RaiseNullException("WWW class has already been disposed.");
    return download;
}

// A cached download's data are reached only through its bundle: logs and answers true for one.
bool RefuseCachedData(WebDownload& download)
{
    // GetWWW_bytes aside, the two image loaders ask this too; the audio and movie calls test the
    // type themselves and answer null without logging.
    if (download.GetType() != WWW::kWWWCached)
        return false;
    ErrorString(kCachedDataError);
    return true;
}

ScriptingArrayPtr NewByteArray(const uint8_t* bytes, size_t size)
{
    // The script gets a managed copy, so it can keep or change the array without touching the
    // download. The copy is skipped for size 0, where bytes may be null and the array has no
    // element 0 to point at.
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().byteClass, 1, size);
    if (size != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes, size);
    return array;
}

// Name and value pairs: an odd last element is ignored, a later pair replaces an earlier one.
WebRequestHeaders HeadersFromPairs(ScriptingArrayPtr pairs)
{
    WebRequestHeaders headers;
    const size_t count = scripting_array_length_safe(pairs);
    // With 5 elements the pairs are (0, 1) and (2, 3); at i = 4 the test 5 < 5 fails and the last
    // name is dropped. Adding to i rather than subtracting from count matters because count is
    // unsigned: 0 - 1 would wrap to a huge number.
    for (size_t i = 0; i + 1 < count; i += 2)
    {
        const TolvaStr name = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(pairs, i)));
        headers[name] = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(pairs, i + 1)));
    }
    return headers;
}

// Unlike the other calls this one has no thread check and is silent on an empty handle, so a
// second call finds the cleared field and does nothing. The field is cleared before the reference
// goes, so the handle does not keep a pointer it no longer has a claim to. Cancel has to come
// before Release, since the download may not outlive its last reference. Without cancel only the
// reference is dropped.
void WWW_DestroyWWW(ScriptingObjectPtr self, ManagedBool cancel)
{
    WebDownload* download = static_cast<WebDownload*>(Scripting::GetNativeRecordPointer(self));
    if (download == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    if (cancel)
        download->Cancel();
    download->Release();
}

// The handle takes over the reference that comes with the new download, and DestroyWWW gives it
// back. The pointer is stored over whatever the field held, with no release, so the handle must be
// an empty one.
void WWW_InitWWW(ScriptingObjectPtr self, ICallString url, ScriptingArrayPtr postData, ScriptingArrayPtr headers)
{
    SCRIPTINGAPI_THREAD_CHECK("InitWWW");
    // A null array means no body and is passed as null with length -1; an empty array is passed
    // with length 0, so the two stay distinct.
    const void* post = postData != nullptr ? scripting_array_element_ptr(postData, 0, 1) : nullptr;
    const int postLength = postData != nullptr ? int(scripting_array_length_safe(postData)) : -1;
    Scripting::SetNativeRecordPointer(self, WebDownload::Create(url.AsUTF8(), post, postLength, HeadersFromPairs(headers)));
}

// Fills an empty handle as InitWWW does, but with a download made from a version hash and a
// checksum. The hash comes by address and is read without a null test, so the caller must pass a
// real one.
void WWW_INTERNAL_CALL_WWW(ScriptingObjectPtr self, ICallString url, const Hash128* version, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_WWW");
    Scripting::SetNativeRecordPointer(self, WebDownloadCached::Create(url.AsUTF8(), *version, crc));
}

// A constant answer: it takes no handle and reads no state.
ManagedBool WWW_enforceWebSecurityRestrictions()
{
    SCRIPTINGAPI_THREAD_CHECK("enforceWebSecurityRestrictions", 0);
    return 0;
}

// Completion is not tested: the script gets the headers as the download has them at this moment,
// in a single string.
ScriptingStringPtr WWW_get_responseHeadersString(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_responseHeadersString", nullptr);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? scripting_string_new(download->GetResponseHeaders().c_str()) : nullptr;
}

ScriptingArrayPtr WWW_get_bytes(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_bytes", nullptr);
    WebDownload* download = DownloadOf(self);
    if (download == nullptr || RefuseCachedData(*download))
        return nullptr;
    // An error is tested first, so a failed download hands out the bytes it has without being
    // asked whether it has finished. With neither an error nor a finished download the script gets
    // an empty array; null is left for a disposed handle or a cached download.
    if (!download->GetError().empty() || download->HasDownloadedOrMayBlock())
    {
        // GetData has a statement of its own so that it runs before GetSize: as two arguments of
        // one call, their order would be unspecified. GetTexture, LoadImageIntoTexture and GetURL
        // keep the same order.
        const uint8_t* data = download->GetData();
        return NewByteArray(data, download->GetSize());
    }
    return NewByteArray(nullptr, 0);
}

// Differs from get_bytes in two ways: an error alone does not make the size available, and a
// cached download is not refused.
int WWW_get_size(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_size", 0);
    WebDownload* download = DownloadOf(self);
    return download != nullptr && download->HasDownloadedOrMayBlock() ? int(download->GetSize()) : 0;
}

// No error is reported as null, not as an empty string, so a script can test the result against
// null.
ScriptingStringPtr WWW_get_error(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_error", nullptr);
    WebDownload* download = DownloadOf(self);
    if (download == nullptr)
        return nullptr;
    const TolvaStr error = download->GetError();
    return error.empty() ? nullptr : scripting_string_new(error.c_str());
}

ScriptingObjectPtr WWW_GetTexture(ScriptingObjectPtr self, ManagedBool markNonReadable)
{
    SCRIPTINGAPI_THREAD_CHECK("GetTexture", nullptr);
    WebDownload* download = DownloadOf(self);
    if (download == nullptr || RefuseCachedData(*download))
        return nullptr;
    // An unfinished download does not end the call: it goes on with null data and size 0, and the
    // script still gets a texture.
    const bool ready = download->HasDownloadedOrMayBlock();
    const uint8_t* data = ready ? download->GetData() : nullptr;
    const size_t size = ready ? download->GetSize() : 0;
    // Data that do not decode leave the texture the question-mark image, which is handed out too.
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The order matters: Reset gives the new object its defaults, the image then goes in, and
    // AwakeFromLoad runs last so that the texture wakes with its content in place.
    texture->Reset();
    LoadImageIntoTexture(*texture, data, size, kImageKeepUncompressed, markNonReadable != 0);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(texture);
}

ScriptingObjectPtr WWW_GetAudioClipInternal(ScriptingObjectPtr self, ManagedBool threeD, ManagedBool stream, int audioType)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAudioClipInternal", nullptr);
    // The audio module is asked for before the handle is looked at, so without the module even a
    // disposed handle gives null and raises nothing.
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    WebDownload* download = DownloadOf(self);
    if (download == nullptr || download->GetType() == WWW::kWWWCached)
        return nullptr;
    // The module gets the download itself rather than its bytes, and no completion test is made
    // here, streamed or not.
    return Scripting::ScriptingWrapperFor(audio->GetAudioClipFromWWW(*download, threeD != 0, stream != 0, audioType));
}

ScriptingObjectPtr WWW_GetMovieInternal(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetMovieInternal", nullptr);
    // Here the handle is read first, so a disposed one raises its exception even without an audio
    // module, unlike in GetAudioClipInternal.
    WebDownload* download = DownloadOf(self);
    IAudio* audio = GetIAudio();
    if (download == nullptr || download->GetType() == WWW::kWWWCached || audio == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(audio->GetMovieTextureFromWWW(*download));
}

// Formats 10, 11 and 12 (the DXT kinds) load compressed; the texture stays readable.
void WWW_LoadImageIntoTexture(ScriptingObjectPtr self, ScriptingObjectPtr textureWrapper)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadImageIntoTexture");
    WebDownload* download = DownloadOf(self);
    // An unfinished download leaves the target texture untouched, whereas GetTexture would still
    // produce one.
    if (download == nullptr || RefuseCachedData(*download) || !download->HasDownloadedOrMayBlock())
        return;
    Texture2D* texture = Scripting::SelfOf<Texture2D>(textureWrapper);
    if (texture == nullptr)
        return;
    // The format is read before the load, while the texture still has the one its owner chose.
    // Format 12 selects compression, for example, and format 5 does not.
    const int format = texture->GetTextureFormat();
    const int compress = format == 10 || format == 11 || format == 12 ? kImageCompressDXT5HighQuality : kImageKeepUncompressed;
    const uint8_t* data = download->GetData();
    LoadImageIntoTextureAndUpload(*texture, data, download->GetSize(), compress, false);
}

// Polling goes through IsDone, because HasDownloadedOrMayBlock, which the data readers use, logs
// when the download has not ended.
ManagedBool WWW_get_isDone(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDone", 0);
    WebDownload* download = DownloadOf(self);
    return download != nullptr && download->IsDone() ? 1 : 0;
}

// The text of a URL read at once: in practice of a "file://" URL, for a network download has not
// ended yet (which is logged) and gives the empty text.
ScriptingStringPtr WWW_GetURL(ICallString url)
{
    SCRIPTINGAPI_THREAD_CHECK("GetURL", nullptr);
    // No handle is involved: this function owns the reference and releases it on both paths. Null
    // and -1 mean no body, as in InitWWW.
    WebDownload* download = WebDownload::Create(url.AsUTF8(), nullptr, -1, WebRequestHeaders());
    ScriptingStringPtr text;
    if (download->HasDownloadedOrMayBlock())
    {
        // The length is passed along, so the bytes need no terminating zero. The string is built
        // before Release, while the download's buffer is still held.
        const char* data = reinterpret_cast<const char*>(download->GetData());
        text = scripting_string_new(data, unsigned(download->GetSize()));
    }
    else
        text = scripting_string_new("");
    download->Release();
    return text;
}

float WWW_get_progress(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_progress", 0.0f);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? download->GetProgress() : 0.0f;
}

float WWW_get_uploadProgress(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_uploadProgress", 0.0f);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? download->GetUploadProgress() : 0.0f;
}

int WWW_get_bytesDownloaded(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_bytesDownloaded", 0);
    WebDownload* download = DownloadOf(self);
    // The count is capped before it is narrowed: 3000000000 bytes are reported as 2147483647,
    // where a bare cast would usually give -1294967296. The template argument is spelled out
    // because size_t and the limit's type differ.
    return download != nullptr ? int(std::min<size_t>(download->GetPartialSize(), INT32_MAX)) : 0;
}

double WWW_get_eta(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_eta", 0.0);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? download->GetETA() : 0.0;
}

ScriptingStringPtr WWW_get_url(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_url", nullptr);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? scripting_string_new(download->GetUrl().c_str()) : nullptr;
}

// The way to the content of a cached download, so there is no refusal here; completion is left to
// GetAssetBundleFromDownload.
ScriptingObjectPtr WWW_get_assetBundle(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_assetBundle", nullptr);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? Scripting::ScriptingWrapperFor(GetAssetBundleFromDownload(*download)) : nullptr;
}

int WWW_get_threadPriority(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_threadPriority", 0);
    WebDownload* download = DownloadOf(self);
    return download != nullptr ? download->GetPriority() : 0;
}

// The priority is handed on without a range check. On a disposed handle the exception is raised
// and nothing is set.
void WWW_set_threadPriority(ScriptingObjectPtr self, int priority)
{
    SCRIPTINGAPI_THREAD_CHECK("set_threadPriority");
    WebDownload* download = DownloadOf(self);
    if (download != nullptr)
        download->SetPriority(priority);
}

// Joins the class prefix to the stringised name: WWW_CALL(get_size) becomes
// "TolvaEngine.WWW::get_size".
#define WWW_CALL(name) "TolvaEngine.WWW::" #name

// Matched by position with kWWWFunctions: index 5 is get_size here and WWW_get_size there. A new
// call goes at the same index in both, before the closing null.
const char* const kWWWNames[] = {
    WWW_CALL(DestroyWWW),
    WWW_CALL(InitWWW),
    WWW_CALL(enforceWebSecurityRestrictions),
    WWW_CALL(get_responseHeadersString),
    WWW_CALL(get_bytes),
    WWW_CALL(get_size),
    WWW_CALL(get_error),
    WWW_CALL(GetTexture),
    WWW_CALL(GetAudioClipInternal),
    WWW_CALL(GetMovieInternal),
    WWW_CALL(LoadImageIntoTexture),
    WWW_CALL(get_isDone),
    WWW_CALL(GetURL),
    WWW_CALL(get_progress),
    WWW_CALL(get_uploadProgress),
    WWW_CALL(get_bytesDownloaded),
    WWW_CALL(get_eta),
    WWW_CALL(get_url),
    WWW_CALL(get_assetBundle),
    WWW_CALL(get_threadPriority),
    WWW_CALL(set_threadPriority),
    WWW_CALL(INTERNAL_CALL_WWW),
    nullptr,
};

// One entry per name and no closing null. The entries are untyped addresses, so the compiler does
// not notice two swapped rows or a signature that differs from the managed declaration.
const void* const kWWWFunctions[] = {
    SCRIPTING_ICALL(WWW_DestroyWWW),
    SCRIPTING_ICALL(WWW_InitWWW),
    SCRIPTING_ICALL(WWW_enforceWebSecurityRestrictions),
    SCRIPTING_ICALL(WWW_get_responseHeadersString),
    SCRIPTING_ICALL(WWW_get_bytes),
    SCRIPTING_ICALL(WWW_get_size),
    SCRIPTING_ICALL(WWW_get_error),
    SCRIPTING_ICALL(WWW_GetTexture),
    SCRIPTING_ICALL(WWW_GetAudioClipInternal),
    SCRIPTING_ICALL(WWW_GetMovieInternal),
    SCRIPTING_ICALL(WWW_LoadImageIntoTexture),
    SCRIPTING_ICALL(WWW_get_isDone),
    SCRIPTING_ICALL(WWW_GetURL),
    SCRIPTING_ICALL(WWW_get_progress),
    SCRIPTING_ICALL(WWW_get_uploadProgress),
    SCRIPTING_ICALL(WWW_get_bytesDownloaded),
    SCRIPTING_ICALL(WWW_get_eta),
    SCRIPTING_ICALL(WWW_get_url),
    SCRIPTING_ICALL(WWW_get_assetBundle),
    SCRIPTING_ICALL(WWW_get_threadPriority),
    SCRIPTING_ICALL(WWW_set_threadPriority),
    SCRIPTING_ICALL(WWW_INTERNAL_CALL_WWW),
};

SCRIPTING_BINDINGS_TABLE(kUtilsBindings, RegisterWWWBindings, kWWWNames, kWWWFunctions);
}
