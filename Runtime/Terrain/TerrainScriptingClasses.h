#pragma once

// The managed records of the terrain's script calls (DetailPrototype, SplatPrototype and the
// like): a class of the engine assembly and where its named fields lie, looked up on every use
// so that a reloaded assembly is always the one read.

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstddef>
#include <cstring>

struct ManagedRecordLayout
{
    static const size_t kMaxFields = 16;
    ScriptingClassPtr klass = nullptr;
    size_t offsets[kMaxFields] = {};
};

// False, with an error naming the class, when the engine assembly lacks the class or a field.
bool GetManagedRecordLayout(const char* className, const char* const* fieldNames, size_t fieldCount, ManagedRecordLayout& layout);

// A plain value field of a managed object.
template<class T>
T ReadManagedField(ScriptingObjectPtr object, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof(T));
    return value;
}
template<class T>
void WriteManagedField(ScriptingObjectPtr object, size_t offset, const T& value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(T));
}
// A reference field, stored through the collector's write barrier.
void WriteManagedReference(ScriptingObjectPtr object, size_t offset, ScriptingObjectPtr value);
