#include "Runtime/Scripting/ScriptingNativeRecord.h"

#include "Runtime/Scripting/ScriptingExceptionRaising.h"

#include <cstring>

namespace
{
const char kRecordFieldName[] = "m_Ptr";

char* RecordFieldAddress(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(wrapper), kRecordFieldName);
    return field != nullptr ? reinterpret_cast<char*>(wrapper) + scripting_field_get_offset(field) : nullptr;
}
}

namespace Scripting
{
void* GetNativeRecordPointer(ScriptingObjectPtr wrapper)
{
    void* record = nullptr;
    if (const char* address = RecordFieldAddress(wrapper))
        std::memcpy(&record, address, sizeof(record));
    return record;
}

void SetNativeRecordPointer(ScriptingObjectPtr wrapper, void* record)
{
    if (char* address = RecordFieldAddress(wrapper))
        std::memcpy(address, &record, sizeof(record));
}

void* GetNativeRecordOrRaise(ScriptingObjectPtr wrapper)
{
    void* record = GetNativeRecordPointer(wrapper);
    if (record == nullptr)
        RaiseNullException("GetRef");
    return record;
}
}
