// The internal calls of the managed SortingLayer class: the sorting layers of the tag manager by
// unique ID, name and value. Main thread only; without a tag manager only the default layer is
// known.

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <cstring>

namespace
{
typedef uint8_t ManagedBool;

const char kSortingLayerDefaultName[] = "Default";

ScriptingArrayPtr SortingLayer_GetSortingLayerIDsInternal()
{
    SCRIPTINGAPI_THREAD_CHECK("GetSortingLayerIDsInternal", nullptr);
    const TagManager* tags = GetTagManager();
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return nullptr;
    const int count = tags != nullptr ? tags->GetSortingLayerCount() : 0;
    ScriptingArrayPtr ids = scripting_array_new(scripting->GetCommonClasses().int32, sizeof(int32_t), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const uint32_t id = tags->GetSortingLayerUniqueIDFromIndex(i);
        std::memcpy(scripting_array_element_ptr(ids, static_cast<size_t>(i), sizeof(int32_t)), &id, sizeof(id));
    }
    return ids;
}

int SortingLayer_GetLayerValueFromID(int id)
{
    SCRIPTINGAPI_THREAD_CHECK("GetLayerValueFromID", 0);
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)) : 0;
}

int SortingLayer_GetLayerValueFromName(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetLayerValueFromName", 0);
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromName(name.ToUTF8()) : 0;
}

int SortingLayer_NameToID(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("NameToID", 0);
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? static_cast<int>(tags->GetSortingLayerUniqueIDFromName(name.ToUTF8())) : 0;
}

ScriptingStringPtr SortingLayer_IDToName(int id)
{
    SCRIPTINGAPI_THREAD_CHECK("IDToName", nullptr);
    const TagManager* tags = GetTagManager();
    if (tags == nullptr)
        return scripting_string_new(id == 0 ? kSortingLayerDefaultName : "<unknown layer>");
    const TolvaStr name = tags->GetSortingLayerNameFromUniqueID(static_cast<uint32_t>(id));
    return scripting_string_new(name.c_str(), static_cast<unsigned>(name.size()));
}

ManagedBool SortingLayer_IsValid(int id)
{
    SCRIPTINGAPI_THREAD_CHECK("IsValid", false);
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(id)) : id == 0;
}

const char* const kSortingLayerNames[] = {
    "TolvaEngine.SortingLayer::GetSortingLayerIDsInternal",
    "TolvaEngine.SortingLayer::GetLayerValueFromID",
    "TolvaEngine.SortingLayer::GetLayerValueFromName",
    "TolvaEngine.SortingLayer::NameToID",
    "TolvaEngine.SortingLayer::IDToName",
    "TolvaEngine.SortingLayer::IsValid",
    nullptr,
};

const void* const kSortingLayerFunctions[] = {
    SCRIPTING_ICALL(SortingLayer_GetSortingLayerIDsInternal),
    SCRIPTING_ICALL(SortingLayer_GetLayerValueFromID),
    SCRIPTING_ICALL(SortingLayer_GetLayerValueFromName),
    SCRIPTING_ICALL(SortingLayer_NameToID),
    SCRIPTING_ICALL(SortingLayer_IDToName),
    SCRIPTING_ICALL(SortingLayer_IsValid),
};

SCRIPTING_BINDINGS_TABLE(kSortingLayerBindings, RegisterSortingLayerBindings, kSortingLayerNames, kSortingLayerFunctions);
}
