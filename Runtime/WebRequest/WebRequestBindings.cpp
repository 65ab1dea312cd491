// The internal calls of TolvaWebRequest and its handlers. Each managed object's first field,
// m_Ptr, holds its native object and the script's reference on it; the create calls fill it and
// the destroy calls (the finalizers', on any thread) clear it. Every other call is main thread
// only and raises a NullReferenceException once the object is destroyed.

#include "Runtime/WebRequest/WebRequestBindings.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/DownloadHandlerAssetBundle.h"
#include "Runtime/WebRequest/DownloadHandlerScript.h"
#include "Runtime/WebRequest/TolvaWebRequest.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <cstring>

namespace
{
typedef uint8_t ManagedBool;

const char kRequestDestroyed[] = "TolvaWebRequest has already been destroyed";
const char kUploadDestroyed[] = "UploadHandler has already been destroyed";
const char kDownloadDestroyed[] = "DownloadHandler has already been destroyed";
const char kScriptDestroyed[] = "DownloadHandlerScript has already been destroyed";
const char kTextureDestroyed[] = "DownloadHandlerTexture has already been destroyed";
const char kAssetBundleDestroyed[] = "DownloadHandlerAssetBundle has already been destroyed";
const uint32_t kMaxRedirectLimit = 128;

template <typename T>
T* NativeOf(ScriptingObjectPtr self, const char* destroyed)
{
    T* native = static_cast<T*>(Scripting::GetNativeRecordPointer(self));
    if (native == nullptr)
        Scripting::RaiseNullException("%s", destroyed);
    return native;
}

TolvaWebRequest* RequestOf(ScriptingObjectPtr self)
{
    return NativeOf<TolvaWebRequest>(self, kRequestDestroyed);
}

// The request, unless it was already sent: then the exception with the text.
TolvaWebRequest* ModifiableRequestOf(ScriptingObjectPtr self, const char* refusal)
{
    TolvaWebRequest* request = RequestOf(self);
    if (request != nullptr && !request->IsModifiable())
    {
        Scripting::RaiseInvalidOperationException("%s", refusal);
        return nullptr;
    }
    return request;
}

ScriptingArrayPtr NewByteArray(const uint8_t* bytes, size_t size)
{
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().byteClass, 1, size);
    if (array != nullptr && size != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes, size);
    return array;
}

ScriptingStringPtr OptionalString(bool present, const TolvaStr& text)
{
    return present ? scripting_string_new(text.c_str(), unsigned(text.size())) : nullptr;
}

// The script object of a request's handler: null without one, the exception when it was destroyed.
template <typename Handler>
ScriptingObjectPtr HandlerScriptObject(Handler* handler, const char* destroyed)
{
    if (handler == nullptr)
        return nullptr;
    ScriptingObjectPtr object = handler->GetScriptObject();
    if (object == nullptr)
        Scripting::RaiseNullException("%s", destroyed);
    return object;
}

// Binding: the native object in the script object, which it stands for from now on.
void BindDownloadHandler(ScriptingObjectPtr self, DownloadHandler* handler)
{
    Scripting::SetNativeRecordPointer(self, handler);
    handler->BindScriptObject(self);
}

// Upload handlers.

void UploadHandler_InternalCreateRaw(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreateRaw");
    const size_t length = scripting_array_length_safe(data);
    if (data != nullptr && length == 0)
    {
        Scripting::RaiseArgumentException("Cannot create a data handler without payload data");
        return;
    }
    if (length > UINT32_MAX)
    {
        Scripting::RaiseArgumentException("Cannot create a data handler of more than 4 GB of payload data");
        return;
    }
    UploadHandlerRaw* handler =
        TOLVA_NEW(UploadHandlerRaw, kMemWebRequest)(data != nullptr ? scripting_array_element_ptr(data, 0, 1) : nullptr, uint32_t(length));
    if (length != 0 && handler->GetBytesToSend() != length)
    {
        handler->Release();
        Scripting::RaiseArgumentException("Out of memory for the upload handler's %zu bytes of payload data", length);
        return;
    }
    Scripting::SetNativeRecordPointer(self, handler);
    handler->BindScriptObject(self);
}

// The script's handler stops standing for the script object before the script's reference goes,
// so that a handler the manager still pumps always has that reference. Any thread.
template <typename Handler>
void DestroyHandler(ScriptingObjectPtr self)
{
    Handler* handler = static_cast<Handler*>(Scripting::GetNativeRecordPointer(self));
    if (handler == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    handler->UnbindScriptObject();
    handler->Release();
}

void UploadHandler_InternalDestroy(ScriptingObjectPtr self)
{
    DestroyHandler<UploadHandler>(self);
}

ScriptingStringPtr UploadHandlerRaw_InternalGetContentType(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetContentType", nullptr);
    UploadHandler* handler = NativeOf<UploadHandler>(self, kUploadDestroyed);
    return handler != nullptr ? scripting_string_new(handler->GetContentType().c_str()) : nullptr;
}

void UploadHandlerRaw_InternalSetContentType(ScriptingObjectPtr self, ICallString type)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSetContentType");
    if (UploadHandler* handler = NativeOf<UploadHandler>(self, kUploadDestroyed))
        handler->SetContentType(type.IsNull() ? TolvaStr() : type.AsUTF8());
}

ScriptingArrayPtr UploadHandlerRaw_InternalGetData(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetData", nullptr);
    UploadHandler* handler = NativeOf<UploadHandler>(self, kUploadDestroyed);
    if (handler == nullptr)
        return nullptr;
    return NewByteArray(handler->GetData(), handler->GetData() != nullptr ? handler->GetBytesToSend() : 0);
}

float UploadHandlerRaw_InternalGetProgress(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetProgress", 0.0f);
    UploadHandler* handler = NativeOf<UploadHandler>(self, kUploadDestroyed);
    return handler != nullptr ? handler->GetProgress() : 0.0f;
}

// Download handlers.

void DownloadHandler_InternalCreateString(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreateString");
    BindDownloadHandler(self, TOLVA_NEW(DownloadHandlerBuffer, kMemWebRequest)());
}

void DownloadHandler_InternalCreateScript(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreateScript");
    BindDownloadHandler(self, TOLVA_NEW(DownloadHandlerScript, kMemWebRequest)());
}

void DownloadHandler_InternalCreateTexture(ScriptingObjectPtr self, ManagedBool readable)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreateTexture");
    BindDownloadHandler(self, TOLVA_NEW(DownloadHandlerTexture, kMemWebRequest)(readable != 0));
}

void DownloadHandler_InternalCreateWebStream(ScriptingObjectPtr self, ICallString url, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreateWebStream");
    BindDownloadHandler(self, TOLVA_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url.AsUTF8(), crc));
}

void DownloadHandler_INTERNAL_CALL_InternalCreateWebStream(ScriptingObjectPtr self, ICallString url, const Hash128* version, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_InternalCreateWebStream");
    BindDownloadHandler(self, TOLVA_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url.AsUTF8(), *version, crc));
}

void DownloadHandler_InternalDestroy(ScriptingObjectPtr self)
{
    DestroyHandler<DownloadHandler>(self);
}

ManagedBool DownloadHandler_get_isDone(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDone", 0);
    DownloadHandler* handler = NativeOf<DownloadHandler>(self, kDownloadDestroyed);
    return handler != nullptr && handler->IsDone();
}

DownloadHandlerBuffer* BufferOf(ScriptingObjectPtr self, const char* destroyed)
{
    return dynamic_cast<DownloadHandlerBuffer*>(NativeOf<DownloadHandler>(self, destroyed));
}

ScriptingArrayPtr BufferData(ScriptingObjectPtr self, const char* destroyed)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetData", nullptr);
    DownloadHandlerBuffer* handler = BufferOf(self, destroyed);
    if (handler == nullptr)
        return nullptr;
    const std::vector<uint8_t> data = handler->CopyData();
    return NewByteArray(data.data(), data.size());
}

ScriptingArrayPtr DownloadHandlerBuffer_InternalGetData(ScriptingObjectPtr self)
{
    return BufferData(self, kDownloadDestroyed);
}

ScriptingStringPtr DownloadHandlerBuffer_InternalGetText(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetText", nullptr);
    DownloadHandlerBuffer* handler = BufferOf(self, kDownloadDestroyed);
    if (handler == nullptr)
        return nullptr;
    const std::vector<uint8_t> data = handler->CopyData();
    if (data.empty())
        return scripting_string_new("");
    return scripting_string_new(reinterpret_cast<const char*>(data.data()), unsigned(data.size()));
}

void DownloadHandlerScript_InternalSetPreallocatedBuffer(ScriptingObjectPtr self, ScriptingArrayPtr buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSetPreallocatedBuffer");
    if (DownloadHandlerScript* handler = dynamic_cast<DownloadHandlerScript*>(NativeOf<DownloadHandler>(self, kScriptDestroyed)))
        handler->SetPreallocatedBuffer(buffer);
}

ScriptingObjectPtr DownloadHandlerTexture_InternalGetTexture(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetTexture", nullptr);
    DownloadHandlerTexture* handler = dynamic_cast<DownloadHandlerTexture*>(NativeOf<DownloadHandler>(self, kTextureDestroyed));
    if (handler == nullptr)
        return nullptr;
    if (!handler->IsDone())
    {
        Scripting::RaiseInvalidOperationException("Texture has not yet finished downloading");
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(static_cast<Object*>(handler->GetTexture()));
}

ScriptingArrayPtr DownloadHandlerTexture_InternalGetData(ScriptingObjectPtr self)
{
    return BufferData(self, kTextureDestroyed);
}

ScriptingObjectPtr DownloadHandlerAssetBundle_get_assetBundle(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_assetBundle", nullptr);
    DownloadHandlerAssetBundle* handler = dynamic_cast<DownloadHandlerAssetBundle*>(NativeOf<DownloadHandler>(self, kAssetBundleDestroyed));
    return handler != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Object*>(handler->GetAssetBundle())) : nullptr;
}

// The request.

void TolvaWebRequest_InternalCreate(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreate");
    TolvaWebRequest* request = GetWebRequestManager().CreateWebRequest();
    if (request == nullptr)
    {
        ErrorString("Unable to initialize TolvaWebRequest");
        return;
    }
    Scripting::SetNativeRecordPointer(self, request);
}

void TolvaWebRequest_InternalDestroy(ScriptingObjectPtr self)
{
    TolvaWebRequest* request = static_cast<TolvaWebRequest*>(Scripting::GetNativeRecordPointer(self));
    if (request == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    request->Destroy();
}

ScriptingObjectPtr TolvaWebRequest_InternalBegin(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalBegin", nullptr);
    TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent; cannot begin sending the request again");
    if (request == nullptr)
        return nullptr;
    WebRequestAsyncOperation* operation = request->Begin();
    return operation != nullptr ? Scripting::NewAsyncOperationWrapper(operation) : nullptr;
}

void TolvaWebRequest_InternalAbort(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalAbort");
    if (TolvaWebRequest* request = RequestOf(self))
        request->Abort();
}

const char kMethodRefusal[] = "TolvaWebRequest has already been sent and its request method can no longer be altered";

void TolvaWebRequest_InternalSetMethod(ScriptingObjectPtr self, int method)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSetMethod");
    TolvaWebRequest* request = ModifiableRequestOf(self, kMethodRefusal);
    if (request != nullptr && request->SetMethod(method) == kWebErrorInvalidMethod)
        Scripting::RaiseArgumentException("Cannot set a request method of %d: it is 0 (GET) to 4 (custom)", method);
}

void TolvaWebRequest_InternalSetCustomMethod(ScriptingObjectPtr self, ICallString method)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSetCustomMethod");
    if (TolvaWebRequest* request = ModifiableRequestOf(self, kMethodRefusal))
        request->SetCustomMethod(method.IsNull() ? TolvaStr() : method.AsUTF8());
}

int TolvaWebRequest_InternalGetMethod(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetMethod", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? request->GetMethod() : 0;
}

ScriptingStringPtr TolvaWebRequest_InternalGetCustomMethod(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetCustomMethod", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? scripting_string_new(request->GetCustomMethod().c_str()) : nullptr;
}

int TolvaWebRequest_InternalGetError(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetError", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? int(request->GetError()) : 0;
}

ScriptingStringPtr TolvaWebRequest_get_error(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_error", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    const char* error = request != nullptr ? request->GetErrorString() : nullptr;
    return error != nullptr ? scripting_string_new(error) : nullptr;
}

ManagedBool TolvaWebRequest_get_useHttpContinue(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_useHttpContinue", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetUseHttpContinue();
}

void TolvaWebRequest_set_useHttpContinue(ScriptingObjectPtr self, ManagedBool use)
{
    SCRIPTINGAPI_THREAD_CHECK("set_useHttpContinue");
    if (TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent and its 100-Continue setting cannot be altered"))
        request->SetUseHttpContinue(use != 0);
}

ScriptingStringPtr TolvaWebRequest_InternalGetUrl(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetUrl", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? scripting_string_new(request->GetUrl().c_str()) : nullptr;
}

void TolvaWebRequest_InternalSetUrl(ScriptingObjectPtr self, ICallString url)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSetUrl");
    if (TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent and its URL cannot be altered"))
        request->SetUrl(url.IsNull() ? TolvaStr() : url.AsUTF8());
}

int64_t TolvaWebRequest_get_responseCode(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_responseCode", -1);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? request->GetResponseCode() : -1;
}

float TolvaWebRequest_get_uploadProgress(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_uploadProgress", -1.0f);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? request->GetUploadProgress() : -1.0f;
}

ManagedBool TolvaWebRequest_get_isModifiable(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isModifiable", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr && request->IsModifiable();
}

ManagedBool TolvaWebRequest_get_isDone(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDone", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr && request->IsDone();
}

ManagedBool TolvaWebRequest_get_isError(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isError", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr && request->IsError();
}

float TolvaWebRequest_get_downloadProgress(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_downloadProgress", -1.0f);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? request->GetDownloadProgress() : -1.0f;
}

uint64_t TolvaWebRequest_get_uploadedBytes(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_uploadedBytes", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? request->GetUploadedBytes() : 0;
}

uint64_t TolvaWebRequest_get_downloadedBytes(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_downloadedBytes", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? request->GetDownloadedBytes() : 0;
}

int TolvaWebRequest_get_redirectLimit(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_redirectLimit", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? int(request->GetRedirectLimit()) : 0;
}

// A negative limit passes the check and is kept as the unsigned number it reads as.
void TolvaWebRequest_set_redirectLimit(ScriptingObjectPtr self, int limit)
{
    SCRIPTINGAPI_THREAD_CHECK("set_redirectLimit");
    TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent and its redirect limit cannot be altered");
    if (request == nullptr)
        return;
    if (limit > int(kMaxRedirectLimit))
    {
        Scripting::RaiseArgumentException("Cannot set a redirect limit higher than 128 redirects");
        return;
    }
    const WebRequestError result = request->SetRedirectLimit(uint32_t(limit));
    if (result != kWebErrorOK)
        Scripting::RaiseInvalidOperationException("%s", GetWebRequestErrorString(result));
}

ManagedBool TolvaWebRequest_get_chunkedTransfer(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_chunkedTransfer", 0);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetChunkedTransfer();
}

void TolvaWebRequest_set_chunkedTransfer(ScriptingObjectPtr self, ManagedBool chunked)
{
    SCRIPTINGAPI_THREAD_CHECK("set_chunkedTransfer");
    if (TolvaWebRequest* request =
            ModifiableRequestOf(self, "TolvaWebRequest has already been sent and its chunked transfer encoding setting cannot be altered"))
        request->SetChunkedTransfer(chunked != 0);
}

ScriptingStringPtr TolvaWebRequest_GetRequestHeader(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRequestHeader", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    TolvaStr value;
    return OptionalString(request != nullptr && !name.IsNull() && request->GetRequestHeader(name.AsUTF8(), value), value);
}

void TolvaWebRequest_InternalSetRequestHeader(ScriptingObjectPtr self, ICallString name, ICallString value)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSetRequestHeader");
    TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent and its request headers cannot be altered");
    if (request == nullptr)
        return;
    const WebRequestError result = request->SetRequestHeader(name.IsNull() ? TolvaStr() : name.AsUTF8(), value.IsNull() ? TolvaStr() : value.AsUTF8());
    if (result != kWebErrorOK)
        Scripting::RaiseInvalidOperationException("%s", GetWebRequestErrorString(result));
}

ScriptingStringPtr TolvaWebRequest_GetResponseHeader(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetResponseHeader", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    TolvaStr value;
    return OptionalString(request != nullptr && !name.IsNull() && request->GetResponseHeader(name.AsUTF8(), value), value);
}

ScriptingArrayPtr TolvaWebRequest_InternalGetResponseHeaderKeys(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetResponseHeaderKeys", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    if (request == nullptr)
        return nullptr;
    const std::vector<TolvaStr> names = request->GetResponseHeaderKeys();
    return names.empty() ? nullptr : Scripting::StringVectorToScriptingArray(names);
}

ScriptingObjectPtr TolvaWebRequest_get_uploadHandler(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_uploadHandler", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? HandlerScriptObject(request->GetUploadHandler(), kUploadDestroyed) : nullptr;
}

void TolvaWebRequest_set_uploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    SCRIPTINGAPI_THREAD_CHECK("set_uploadHandler");
    if (TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent; cannot modify the upload handler"))
        request->SetUploadHandler(static_cast<UploadHandler*>(Scripting::GetNativeRecordPointer(handler)), handler);
}

ScriptingObjectPtr TolvaWebRequest_get_downloadHandler(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_downloadHandler", nullptr);
    TolvaWebRequest* request = RequestOf(self);
    return request != nullptr ? HandlerScriptObject(request->GetDownloadHandler(), kDownloadDestroyed) : nullptr;
}

void TolvaWebRequest_set_downloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    SCRIPTINGAPI_THREAD_CHECK("set_downloadHandler");
    if (TolvaWebRequest* request = ModifiableRequestOf(self, "TolvaWebRequest has already been sent; cannot modify the download handler"))
        request->SetDownloadHandler(static_cast<DownloadHandler*>(Scripting::GetNativeRecordPointer(handler)), handler);
}

#define WEB_CALL(klass, name) "TolvaEngine.Experimental.Networking." #klass "::" #name
const char* const kWebRequestNames[] = {
    WEB_CALL(UploadHandler, InternalCreateRaw),
    WEB_CALL(UploadHandler, InternalDestroy),
    WEB_CALL(UploadHandlerRaw, InternalGetContentType),
    WEB_CALL(UploadHandlerRaw, InternalSetContentType),
    WEB_CALL(UploadHandlerRaw, InternalGetData),
    WEB_CALL(UploadHandlerRaw, InternalGetProgress),
    WEB_CALL(DownloadHandler, InternalCreateString),
    WEB_CALL(DownloadHandler, InternalCreateScript),
    WEB_CALL(DownloadHandler, InternalCreateTexture),
    WEB_CALL(DownloadHandler, InternalCreateWebStream),
    WEB_CALL(DownloadHandler, INTERNAL_CALL_InternalCreateWebStream),
    WEB_CALL(DownloadHandler, InternalDestroy),
    WEB_CALL(DownloadHandler, get_isDone),
    WEB_CALL(DownloadHandlerBuffer, InternalGetData),
    WEB_CALL(DownloadHandlerBuffer, InternalGetText),
    WEB_CALL(DownloadHandlerScript, InternalSetPreallocatedBuffer),
    WEB_CALL(DownloadHandlerTexture, InternalGetTexture),
    WEB_CALL(DownloadHandlerTexture, InternalGetData),
    WEB_CALL(DownloadHandlerAssetBundle, get_assetBundle),
    WEB_CALL(TolvaWebRequest, InternalCreate),
    WEB_CALL(TolvaWebRequest, InternalDestroy),
    WEB_CALL(TolvaWebRequest, InternalBegin),
    WEB_CALL(TolvaWebRequest, InternalAbort),
    WEB_CALL(TolvaWebRequest, InternalSetMethod),
    WEB_CALL(TolvaWebRequest, InternalSetCustomMethod),
    WEB_CALL(TolvaWebRequest, InternalGetMethod),
    WEB_CALL(TolvaWebRequest, InternalGetCustomMethod),
    WEB_CALL(TolvaWebRequest, InternalGetError),
    WEB_CALL(TolvaWebRequest, get_error),
    WEB_CALL(TolvaWebRequest, get_useHttpContinue),
    WEB_CALL(TolvaWebRequest, set_useHttpContinue),
    WEB_CALL(TolvaWebRequest, InternalGetUrl),
    WEB_CALL(TolvaWebRequest, InternalSetUrl),
    WEB_CALL(TolvaWebRequest, get_responseCode),
    WEB_CALL(TolvaWebRequest, get_uploadProgress),
    WEB_CALL(TolvaWebRequest, get_isModifiable),
    WEB_CALL(TolvaWebRequest, get_isDone),
    WEB_CALL(TolvaWebRequest, get_isError),
    WEB_CALL(TolvaWebRequest, get_downloadProgress),
    WEB_CALL(TolvaWebRequest, get_uploadedBytes),
    WEB_CALL(TolvaWebRequest, get_downloadedBytes),
    WEB_CALL(TolvaWebRequest, get_redirectLimit),
    WEB_CALL(TolvaWebRequest, set_redirectLimit),
    WEB_CALL(TolvaWebRequest, get_chunkedTransfer),
    WEB_CALL(TolvaWebRequest, set_chunkedTransfer),
    WEB_CALL(TolvaWebRequest, GetRequestHeader),
    WEB_CALL(TolvaWebRequest, InternalSetRequestHeader),
    WEB_CALL(TolvaWebRequest, GetResponseHeader),
    WEB_CALL(TolvaWebRequest, InternalGetResponseHeaderKeys),
    WEB_CALL(TolvaWebRequest, get_uploadHandler),
    WEB_CALL(TolvaWebRequest, set_uploadHandler),
    WEB_CALL(TolvaWebRequest, get_downloadHandler),
    WEB_CALL(TolvaWebRequest, set_downloadHandler),
    nullptr};
#undef WEB_CALL

const void* const kWebRequestFunctions[] = {
    SCRIPTING_ICALL(UploadHandler_InternalCreateRaw),
    SCRIPTING_ICALL(UploadHandler_InternalDestroy),
    SCRIPTING_ICALL(UploadHandlerRaw_InternalGetContentType),
    SCRIPTING_ICALL(UploadHandlerRaw_InternalSetContentType),
    SCRIPTING_ICALL(UploadHandlerRaw_InternalGetData),
    SCRIPTING_ICALL(UploadHandlerRaw_InternalGetProgress),
    SCRIPTING_ICALL(DownloadHandler_InternalCreateString),
    SCRIPTING_ICALL(DownloadHandler_InternalCreateScript),
    SCRIPTING_ICALL(DownloadHandler_InternalCreateTexture),
    SCRIPTING_ICALL(DownloadHandler_InternalCreateWebStream),
    SCRIPTING_ICALL(DownloadHandler_INTERNAL_CALL_InternalCreateWebStream),
    SCRIPTING_ICALL(DownloadHandler_InternalDestroy),
    SCRIPTING_ICALL(DownloadHandler_get_isDone),
    SCRIPTING_ICALL(DownloadHandlerBuffer_InternalGetData),
    SCRIPTING_ICALL(DownloadHandlerBuffer_InternalGetText),
    SCRIPTING_ICALL(DownloadHandlerScript_InternalSetPreallocatedBuffer),
    SCRIPTING_ICALL(DownloadHandlerTexture_InternalGetTexture),
    SCRIPTING_ICALL(DownloadHandlerTexture_InternalGetData),
    SCRIPTING_ICALL(DownloadHandlerAssetBundle_get_assetBundle),
    SCRIPTING_ICALL(TolvaWebRequest_InternalCreate),
    SCRIPTING_ICALL(TolvaWebRequest_InternalDestroy),
    SCRIPTING_ICALL(TolvaWebRequest_InternalBegin),
    SCRIPTING_ICALL(TolvaWebRequest_InternalAbort),
    SCRIPTING_ICALL(TolvaWebRequest_InternalSetMethod),
    SCRIPTING_ICALL(TolvaWebRequest_InternalSetCustomMethod),
    SCRIPTING_ICALL(TolvaWebRequest_InternalGetMethod),
    SCRIPTING_ICALL(TolvaWebRequest_InternalGetCustomMethod),
    SCRIPTING_ICALL(TolvaWebRequest_InternalGetError),
    SCRIPTING_ICALL(TolvaWebRequest_get_error),
    SCRIPTING_ICALL(TolvaWebRequest_get_useHttpContinue),
    SCRIPTING_ICALL(TolvaWebRequest_set_useHttpContinue),
    SCRIPTING_ICALL(TolvaWebRequest_InternalGetUrl),
    SCRIPTING_ICALL(TolvaWebRequest_InternalSetUrl),
    SCRIPTING_ICALL(TolvaWebRequest_get_responseCode),
    SCRIPTING_ICALL(TolvaWebRequest_get_uploadProgress),
    SCRIPTING_ICALL(TolvaWebRequest_get_isModifiable),
    SCRIPTING_ICALL(TolvaWebRequest_get_isDone),
    SCRIPTING_ICALL(TolvaWebRequest_get_isError),
    SCRIPTING_ICALL(TolvaWebRequest_get_downloadProgress),
    SCRIPTING_ICALL(TolvaWebRequest_get_uploadedBytes),
    SCRIPTING_ICALL(TolvaWebRequest_get_downloadedBytes),
    SCRIPTING_ICALL(TolvaWebRequest_get_redirectLimit),
    SCRIPTING_ICALL(TolvaWebRequest_set_redirectLimit),
    SCRIPTING_ICALL(TolvaWebRequest_get_chunkedTransfer),
    SCRIPTING_ICALL(TolvaWebRequest_set_chunkedTransfer),
    SCRIPTING_ICALL(TolvaWebRequest_GetRequestHeader),
    SCRIPTING_ICALL(TolvaWebRequest_InternalSetRequestHeader),
    SCRIPTING_ICALL(TolvaWebRequest_GetResponseHeader),
    SCRIPTING_ICALL(TolvaWebRequest_InternalGetResponseHeaderKeys),
    SCRIPTING_ICALL(TolvaWebRequest_get_uploadHandler),
    SCRIPTING_ICALL(TolvaWebRequest_set_uploadHandler),
    SCRIPTING_ICALL(TolvaWebRequest_get_downloadHandler),
    SCRIPTING_ICALL(TolvaWebRequest_set_downloadHandler),
};
static_assert(std::size(kWebRequestNames) == std::size(kWebRequestFunctions) + 1, "one function for each name");

const ScriptingInternalCallSetRegistrar gWebRequestInternalCallSet(&RegisterWebRequestBindings);
}

void RegisterWebRequestBindings()
{
    RegisterNewInternalCalls(kWebRequestNames, kWebRequestFunctions);
}
