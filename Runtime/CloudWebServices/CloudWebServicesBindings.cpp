// The internal calls of TolvaEngine.Cloud.Service.CloudService. The managed object's first field,
// m_Ptr, holds its handler and the object's reference on it; InternalCreate fills it and
// InternalDestroy (also the finalizer's, on any thread) clears it. Every other call is main
// thread only and raises a NullReferenceException once the handler is gone.

#include "Runtime/CloudWebServices/CloudWebServicesBindings.h"

#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <iterator>

namespace
{
typedef uint8_t ManagedBool;

const char kHandlerDestroyed[] = "CloudServiceHandler has already been destroyed";

CloudServiceHandler* HandlerOf(ScriptingObjectPtr self)
{
    CloudServiceHandler* handler = static_cast<CloudServiceHandler*>(Scripting::GetNativeRecordPointer(self));
    if (handler == nullptr)
        Scripting::RaiseNullException("%s", kHandlerDestroyed);
    return handler;
}

// The handler, unless the argument is null: then the exception with the text.
CloudServiceHandler* HandlerWith(ScriptingObjectPtr self, const void* argument, const char* refusal)
{
    CloudServiceHandler* handler = HandlerOf(self);
    if (handler != nullptr && argument == nullptr)
    {
        Scripting::RaiseNullException("%s", refusal);
        return nullptr;
    }
    return handler;
}

std::vector<TolvaStr> StringsOf(ScriptingArrayPtr array)
{
    std::vector<TolvaStr> strings;
    const size_t count = scripting_array_length_safe(array);
    for (size_t i = 0; i < count; ++i)
        strings.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(array, i))));
    return strings;
}

// A field of the managed configuration by its name; null (logged) when the class lacks it.
template <typename T>
const T* ConfigField(ScriptingObjectPtr config, const char* name)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(config), name);
    if (field == nullptr)
    {
        ErrorString((TolvaStr("CloudService: the service configuration has no field ") + name + "; its default is kept.").c_str());
        return nullptr;
    }
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(config) + scripting_field_get_offset(field));
}

void ReadInt(ScriptingObjectPtr config, const char* name, int& value)
{
    if (const int32_t* field = ConfigField<int32_t>(config, name))
        value = *field;
}

void ReadString(ScriptingObjectPtr config, const char* name, TolvaStr& value)
{
    if (const ScriptingStringPtr* field = ConfigField<ScriptingStringPtr>(config, name))
        value = scripting_cpp_string_for(*field);
}

CloudServiceConfig ConfigOf(ScriptingObjectPtr object)
{
    CloudServiceConfig config;
    ReadInt(object, "maxNumberOfEventInGroup", config.maxNumberOfEventInGroup);
    ReadInt(object, "archivedSessionExpiryTimeInSec", config.archivedSessionExpiryTimeInSec);
    ReadInt(object, "maxContinuousRequest", config.maxContinuousRequest);
    ReadInt(object, "maxContinuousRequestTimeoutInSec", config.maxContinuousRequestTimeoutInSec);
    ReadString(object, "sessionHeaderName", config.sessionHeaderName);
    ReadString(object, "eventsHeaderName", config.eventsHeaderName);
    ReadString(object, "eventsEndPoint", config.eventsEndPoint);
    config.networkFailureRetryTimeoutInSec.clear();
    if (const ScriptingArrayPtr* delays = ConfigField<ScriptingArrayPtr>(object, "networkFailureRetryTimeoutInSec"))
    {
        const size_t count = scripting_array_length_safe(*delays);
        for (size_t i = 0; i < count; ++i)
            config.networkFailureRetryTimeoutInSec.push_back(*static_cast<const int32_t*>(scripting_array_element_ptr(*delays, i, sizeof(int32_t))));
    }
    return config;
}

void CloudService_InternalCreate(ScriptingObjectPtr self, int serviceType)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCreate");
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    CloudServiceHandler* handler = manager != nullptr ? manager->GetOrCreateHandler(serviceType) : nullptr;
    if (handler == nullptr)
    {
        ErrorString("Unable to initialize CloudServiceHandler");
        return;
    }
    handler->Retain();
    Scripting::SetNativeRecordPointer(self, handler);
}

void CloudService_InternalDestroy(ScriptingObjectPtr self)
{
    CloudServiceHandler* handler = static_cast<CloudServiceHandler*>(Scripting::GetNativeRecordPointer(self));
    if (handler == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    handler->Release();
}

ManagedBool CloudService_Initialize(ScriptingObjectPtr self, ICallString projectId)
{
    SCRIPTINGAPI_THREAD_CHECK("Initialize", 0);
    CloudServiceHandler* handler = HandlerWith(self, projectId.str, "ProjectId is null");
    return handler != nullptr && handler->Initialize(projectId.AsUTF8());
}

ManagedBool CloudService_StartEventHandler(ScriptingObjectPtr self, ICallString sessionInfo, int maxEventsPerContainer, int timeoutSeconds)
{
    SCRIPTINGAPI_THREAD_CHECK("StartEventHandler", 0);
    CloudServiceHandler* handler = HandlerWith(self, sessionInfo.str, "sessionInfo is null");
    return handler != nullptr && handler->StartEventHandler(sessionInfo.AsUTF8(), maxEventsPerContainer, timeoutSeconds);
}

ManagedBool CloudService_PauseEventHandler(ScriptingObjectPtr self, ManagedBool flush)
{
    SCRIPTINGAPI_THREAD_CHECK("PauseEventHandler", 0);
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->PauseEventHandler(flush != 0);
}

ManagedBool CloudService_StopEventHandler(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("StopEventHandler", 0);
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->StopEventHandler();
}

ManagedBool CloudService_InternalStartEventDispatcher(ScriptingObjectPtr self, ScriptingObjectPtr serviceConfig, ScriptingArrayPtr headers)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalStartEventDispatcher", 0);
    CloudServiceHandler* handler = HandlerWith(self, serviceConfig, "serviceConfig is null");
    if (handler == nullptr)
        return 0;
    const std::vector<TolvaStr> pairs = StringsOf(headers);
    CloudServiceHandler::HeaderMap map;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        map[pairs[i]] = pairs[i + 1];
    return handler->StartEventDispatcher(ConfigOf(serviceConfig), map);
}

ManagedBool CloudService_PauseEventDispatcher(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("PauseEventDispatcher", 0);
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->PauseEventDispatcher();
}

ManagedBool CloudService_StopEventDispatcher(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("StopEventDispatcher", 0);
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->StopEventDispatcher();
}

void CloudService_ResetNetworkRetryIndex(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("ResetNetworkRetryIndex");
    if (CloudServiceHandler* handler = HandlerOf(self))
        handler->ResetNetworkRetryIndex();
}

ManagedBool CloudService_QueueEvent(ScriptingObjectPtr self, ICallString eventData, int flags)
{
    SCRIPTINGAPI_THREAD_CHECK("QueueEvent", 0);
    CloudServiceHandler* handler = HandlerWith(self, eventData.str, "eventData is null");
    if (handler == nullptr)
        return 0;
    const auto text = eventData.AsUTF8();
    return handler->QueueEvent(CloudEventInfo{text, uint32_t(flags)});
}

ManagedBool CloudService_InternalSaveFileFromServer(ScriptingObjectPtr self, ICallString fileName, ICallString url, ScriptingArrayPtr headers,
                                                    ScriptingObjectPtr target, ICallString methodName)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalSaveFileFromServer", 0);
    CloudServiceHandler* handler = HandlerWith(self, fileName.str, "fileName is null");
    if (handler != nullptr && url.IsNull())
    {
        Scripting::RaiseNullException("url is null");
        return 0;
    }
    return handler != nullptr && handler->SaveFileFromServer(fileName.AsUTF8(), url.AsUTF8(), StringsOf(headers), target, methodName.AsUTF8());
}

ManagedBool CloudService_SaveFile(ScriptingObjectPtr self, ICallString fileName, ICallString data)
{
    SCRIPTINGAPI_THREAD_CHECK("SaveFile", 0);
    CloudServiceHandler* handler = HandlerWith(self, fileName.str, "fileName is null");
    if (handler != nullptr && data.IsNull())
    {
        Scripting::RaiseNullException("data is null");
        return 0;
    }
    return handler != nullptr && handler->SaveFile(fileName.AsUTF8(), data.AsUTF8());
}

ScriptingStringPtr CloudService_RestoreFile(ScriptingObjectPtr self, ICallString fileName)
{
    SCRIPTINGAPI_THREAD_CHECK("RestoreFile", nullptr);
    CloudServiceHandler* handler = HandlerWith(self, fileName.str, "fileName is null");
    TolvaStr content;
    if (handler == nullptr || !handler->RestoreFile(fileName.AsUTF8(), content))
        return nullptr;
    return scripting_string_new(content.c_str(), unsigned(content.size()));
}

ScriptingStringPtr CloudService_get_serviceFolderName(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_serviceFolderName", nullptr);
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr ? scripting_string_new(handler->GetServiceFolder().c_str()) : nullptr;
}

#define CLOUD_CALL(name) "TolvaEngine.Cloud.Service.CloudService::" #name
const char* const kCloudServiceNames[] = {
    CLOUD_CALL(InternalCreate),
    CLOUD_CALL(InternalDestroy),
    CLOUD_CALL(Initialize),
    CLOUD_CALL(StartEventHandler),
    CLOUD_CALL(PauseEventHandler),
    CLOUD_CALL(StopEventHandler),
    CLOUD_CALL(InternalStartEventDispatcher),
    CLOUD_CALL(PauseEventDispatcher),
    CLOUD_CALL(StopEventDispatcher),
    CLOUD_CALL(ResetNetworkRetryIndex),
    CLOUD_CALL(QueueEvent),
    CLOUD_CALL(InternalSaveFileFromServer),
    CLOUD_CALL(SaveFile),
    CLOUD_CALL(RestoreFile),
    CLOUD_CALL(get_serviceFolderName),
    nullptr};
#undef CLOUD_CALL

const void* const kCloudServiceFunctions[] = {
    SCRIPTING_ICALL(CloudService_InternalCreate),
    SCRIPTING_ICALL(CloudService_InternalDestroy),
    SCRIPTING_ICALL(CloudService_Initialize),
    SCRIPTING_ICALL(CloudService_StartEventHandler),
    SCRIPTING_ICALL(CloudService_PauseEventHandler),
    SCRIPTING_ICALL(CloudService_StopEventHandler),
    SCRIPTING_ICALL(CloudService_InternalStartEventDispatcher),
    SCRIPTING_ICALL(CloudService_PauseEventDispatcher),
    SCRIPTING_ICALL(CloudService_StopEventDispatcher),
    SCRIPTING_ICALL(CloudService_ResetNetworkRetryIndex),
    SCRIPTING_ICALL(CloudService_QueueEvent),
    SCRIPTING_ICALL(CloudService_InternalSaveFileFromServer),
    SCRIPTING_ICALL(CloudService_SaveFile),
    SCRIPTING_ICALL(CloudService_RestoreFile),
    SCRIPTING_ICALL(CloudService_get_serviceFolderName),
};
static_assert(std::size(kCloudServiceNames) == std::size(kCloudServiceFunctions) + 1, "one function for each name");

const ScriptingInternalCallSetRegistrar gCloudServiceInternalCallSet(&RegisterCloudWebServicesBindings);
}

void RegisterCloudWebServicesBindings()
{
    RegisterNewInternalCalls(kCloudServiceNames, kCloudServiceFunctions);
}
