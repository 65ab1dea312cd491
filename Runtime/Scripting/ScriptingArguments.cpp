/*
 * Builds the argument list of a managed call in three parallel arrays: value slots, argument
 * pointers and type codes, filled up to one shared count. A value argument is stored in its own
 * slot and its pointer aims at that slot, while strings, objects, arrays and structs store the
 * given pointer directly. The pointer array is what the runtime receives, so copying a list has to
 * re-aim the pointers of value arguments. Before a call, the list can be trimmed to the method's
 * parameter count and then checked against its parameters.
 */
#include "Runtime/Scripting/ScriptingArguments.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
// Names the types whose pointer aims into m_Values; it must list exactly the types passed to
// NextValueSlot. kStruct is left out because its pointer leads to the caller's data.
bool IsValueType(int type)
{
    return type == ScriptingArguments::kBoolean || type == ScriptingArguments::kInt || type == ScriptingArguments::kFloat ||
           type == ScriptingArguments::kEnum || type == ScriptingArguments::kInt64 || type == ScriptingArguments::kIntPtr;
}
}

ScriptingArguments::ScriptingArguments()
{
    std::memset(m_Values, 0, sizeof(m_Values));
    std::memset(m_Arguments, 0, sizeof(m_Arguments));
    std::memset(m_Types, 0, sizeof(m_Types));
    m_Count = 0;
}

ScriptingArguments::ScriptingArguments(const ScriptingArguments& other)
{
    *this = other;
}

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    std::memcpy(m_Values, other.m_Values, sizeof(m_Values));
    std::memcpy(m_Arguments, other.m_Arguments, sizeof(m_Arguments));
    std::memcpy(m_Types, other.m_Types, sizeof(m_Types));
    m_Count = other.m_Count;
    for (int i = 0; i < m_Count; ++i)
    {
        // The copied pointers of value arguments still aim at the slots of other and would dangle
        // once it is gone. With an int at 0 and an object at 1, only entry 0 is re-aimed; the
        // object pointer is shared.
        if (IsValueType(m_Types[i]))
            m_Arguments[i] = &m_Values[i];
    }
    return *this;
}

void* ScriptingArguments::NextValueSlot(int type)
{
    if (m_Count >= kMaxArguments)
    {
        AssertString("Too many arguments for a scripting invocation (at most 10)");
        return nullptr;
    }
    const int index = m_Count++;
    m_Types[index] = type;
    // Clears the full 64 bits before a narrower value is written, so no bytes of an earlier
    // argument remain beside it.
    m_Values[index].int64 = 0;
    m_Arguments[index] = &m_Values[index];
    return &m_Values[index];
}

void ScriptingArguments::AddPointer(void* pointer, int type)
{
    if (m_Count >= kMaxArguments)
    {
        AssertString("Too many arguments for a scripting invocation (at most 10)");
        return;
    }
    m_Types[m_Count] = type;
    // The slot in m_Values is not written, so the value getters tell nothing about an argument
    // added this way.
    m_Arguments[m_Count] = pointer;
    ++m_Count;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (void* slot = NextValueSlot(kBoolean))
        static_cast<Slot*>(slot)->boolean = value;
}

void ScriptingArguments::AddInt(int value)
{
    if (void* slot = NextValueSlot(kInt))
        static_cast<Slot*>(slot)->int32 = value;
}

void ScriptingArguments::AddInt64(int64_t value)
{
    if (void* slot = NextValueSlot(kInt64))
        static_cast<Slot*>(slot)->int64 = value;
}

void ScriptingArguments::AddFloat(float value)
{
    if (void* slot = NextValueSlot(kFloat))
        static_cast<Slot*>(slot)->single = value;
}

void ScriptingArguments::AddIntPtr(void* value)
{
    if (void* slot = NextValueSlot(kIntPtr))
        static_cast<Slot*>(slot)->pointer = value;
}

void ScriptingArguments::AddEnum(int value)
{
    if (void* slot = NextValueSlot(kEnum))
        static_cast<Slot*>(slot)->int32 = value;
}

void ScriptingArguments::AddString(const char* utf8)
{
    AddPointer(scripting_string_new(utf8), kString);
}

void ScriptingArguments::AddString(const TolvaStr& utf8)
{
    AddPointer(scripting_string_new(utf8.c_str(), static_cast<unsigned>(utf8.size())), kString);
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object) { AddPointer(object, kObject); }
// Only the address is kept, so the struct must stay alive until the call is over, also for copies
// of this list.
void ScriptingArguments::AddStruct(void* value)               { AddPointer(value, kStruct); }
void ScriptingArguments::AddArray(ScriptingArrayPtr array)    { AddPointer(array, kArray); }

// Reads the raw byte and compares it with 1, so any other byte counts as false. Like the getters
// below, it does not check the index.
bool ScriptingArguments::GetBooleanAt(int index) const   { return *reinterpret_cast<const uint8_t*>(&m_Values[index]) == 1; }
int ScriptingArguments::GetIntAt(int index) const        { return m_Values[index].int32; }
int ScriptingArguments::GetIntPtrAt(int index) const     { return m_Values[index].int32; }
int64_t ScriptingArguments::GetInt64At(int index) const  { return m_Values[index].int64; }
float ScriptingArguments::GetFloatAt(int index) const    { return m_Values[index].single; }
int ScriptingArguments::GetTypeAt(int index) const       { return m_Types[index]; }

ScriptingObjectPtr ScriptingArguments::GetObjectAt(int index) const
{
    // Meant for object arguments: for a value argument the entry is the address of its slot, not a
    // managed object.
    return static_cast<ScriptingObjectPtr>(m_Arguments[index]);
}

ScriptingStringPtr ScriptingArguments::GetStringAt(int index) const
{
    return static_cast<ScriptingStringPtr>(m_Arguments[index]);
}

void ScriptingArguments::AdjustArgumentsToMatchMethod(ScriptingMethodMono method)
{
    const int parameters = scripting_method_get_argument_count(method);
    // With three arguments and a method taking one, the count drops to 1 and the later entries are
    // simply ignored. Too few arguments stay as they are, and CheckArgumentsAgainstMethod then
    // refuses them.
    if (parameters < m_Count)
        m_Count = parameters;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(ScriptingMethodMono method) const
{
    if (scripting_method_get_argument_count(method) != m_Count)
        return false;
    for (int i = 0; i < m_Count; ++i)
    {
        // Strings, arrays, structs and plain values pass on the count alone; only non-null objects
        // have a class to compare.
        if (m_Types[i] != kObject || m_Arguments[i] == nullptr)
            continue;
        ScriptingClassPtr parameterClass = scripting_class_from_type(scripting_method_get_nth_argumenttype(method, i));
        ScriptingClassPtr argumentClass = scripting_object_get_class(static_cast<ScriptingObjectPtr>(m_Arguments[i]));
        // A parameter without a class fails the whole check, as does the first object that does
        // not fit.
        if (parameterClass == nullptr || !scripting_class_has_parent(argumentClass, parameterClass))
            return false;
    }
    return true;
}
