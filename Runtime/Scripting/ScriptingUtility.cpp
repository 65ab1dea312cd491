#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/Scripting/AwaitableOperation.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <cstdint>

namespace Scripting
{
ScriptingObjectPtr* SetScriptingArrayElement(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value)
{
    ScriptingObjectPtr* element = GetScriptingArrayElementRef(array, index);
    mono_gc_wbarrier_generic_store(element, value);
    return element;
}

ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<TolvaStr>& texts)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(manager->GetCommonClasses().stringClass, sizeof(ScriptingObjectPtr), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const TolvaStr& text = texts[i];
        SetScriptingArrayElement(array, i, reinterpret_cast<ScriptingObjectPtr>(
            scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()))));
    }
    return array;
}

ScriptingObjectPtr NewAsyncOperationWrapper(AwaitableOperation* operation, ScriptingClassPtr klass)
{
    ScriptingObjectPtr handle = scripting_object_new(klass != nullptr ? klass : GetCoreScriptingClasses().asyncOperation);
    if (handle == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    SetNativeRecordPointer(handle, operation);
    return handle;
}

bool SetScriptingReferenceField(ScriptingObjectPtr object, const char* fieldName, ScriptingObjectPtr value)
{
    for (ScriptingClassPtr klass = scripting_object_get_class(object); klass != nullptr; klass = scripting_class_get_parent(klass))
    {
        if (ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, fieldName))
        {
            mono_gc_wbarrier_generic_store(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), value);
            return true;
        }
    }
    return false;
}

size_t FillScriptingArrayWithObjects(ScriptingArrayPtr array, const dynamic_array<Object*>& objects, size_t start)
{
    const size_t length = scripting_array_length_safe(array);
    size_t index = start;
    for (size_t i = 0; i < objects.size() && index < length; ++i, ++index)
        SetScriptingArrayElement(array, index, ScriptingWrapperFor(objects[i]));
    for (; index < length; ++index)
        SetScriptingArrayElement(array, index, nullptr);
    return objects.size();
}

ScriptingArrayPtr SetScriptingListContents(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const ScriptingObjectPtr* objects,
                                           size_t count)
{
    ScriptingListFields fields;
    if (!GetScriptingListFields(list, fields))
        return nullptr;
    ScriptingArrayPtr* items = fields.items;
    if (scripting_array_length_safe(*items) < count)
    {
        ScriptingArrayPtr grown = scripting_array_new(elementClass, sizeof(ScriptingObjectPtr), count);
        mono_gc_wbarrier_generic_store(items, reinterpret_cast<MonoObject*>(grown));
    }
    for (size_t i = 0; i < count; ++i)
        SetScriptingArrayElement(*items, i, objects[i]);
    ++*fields.version;
    *fields.size = static_cast<int32_t>(count);
    return *items;
}

void FillScriptingListWithObjects(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const dynamic_array<Object*>& objects)
{
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    wrappers.reserve(objects.size());
    for (Object* object : objects)
        wrappers.push_back(ScriptingWrapperFor(object));
    ScriptingArrayPtr items = SetScriptingListContents(list, elementClass, wrappers.data(), wrappers.size());
    for (size_t i = objects.size(); i < scripting_array_length_safe(items); ++i)
        SetScriptingArrayElement(items, i, nullptr);
}

bool GetValueFieldOffset(ScriptingClassPtr klass, const char* fieldName, size_t& offset)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, fieldName);
    if (field == nullptr)
        return false;
    // Field offsets count the object header of a boxed value.
    offset = size_t(scripting_field_get_offset(field)) - scripting_layout().boxedValueOffset;
    return true;
}

ScriptingObjectPtr NewObjectForClassID(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->CreateObjectForClassID(classID) : nullptr;
}

void RunDefaultConstructorLogged(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    if (exception != nullptr)
        LogException(exception, 0, "");
}
}
