#pragma once

// The argument list of a managed call, built on the caller's stack: up to ten arguments, value
// arguments kept in fixed slots of the list itself, so that building a call allocates nothing
// natively (only managed strings for string arguments).

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

class ScriptingArguments
{
public:
    enum { kMaxArguments = 10 };

    // The type code of each argument.
    enum Type
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kStruct = 5,  // a pointer to a value type's data
        kArray = 6,
        kEnum = 7,    // kept as an int
        kInt64 = 8,
        kIntPtr = 9
    };

    ScriptingArguments();                                       // empty, every slot zero
    ScriptingArguments(const ScriptingArguments& other);
    ScriptingArguments& operator=(const ScriptingArguments& other); // value arguments point at the copy's own slots

    // Each adds one argument; an eleventh is a caller error (asserted, then ignored).
    void AddBoolean(bool value);
    void AddInt(int value);
    void AddInt64(int64_t value);
    void AddFloat(float value);
    void AddIntPtr(void* value);
    void AddEnum(int value);
    void AddString(const char* utf8);                          // a new managed string
    void AddString(const TolvaStr& utf8);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* value);
    void AddArray(ScriptingArrayPtr array);

    bool               GetBooleanAt(int index) const;          // the slot's byte is 1
    int                GetIntAt(int index) const;              // the slot's first 32-bit word
    int                GetIntPtrAt(int index) const;           // the slot's first 32-bit word
    int64_t            GetInt64At(int index) const;
    float              GetFloatAt(int index) const;
    ScriptingObjectPtr GetObjectAt(int index) const;           // the argument pointer
    ScriptingStringPtr GetStringAt(int index) const;           // the argument pointer
    int                GetTypeAt(int index) const;
    int                GetCount() const                        { return m_Count; }
    void**             InMonoFormat()                          { return m_Arguments; }

    // Drops arguments from the end until there are no more than the method takes.
    void AdjustArgumentsToMatchMethod(ScriptingMethodMono method);
    // Whether the count equals the method's parameter count and every object argument's class
    // derives from its parameter's class (interfaces are not considered; null objects pass).
    bool CheckArgumentsAgainstMethod(ScriptingMethodMono method) const;

private:
    // The next argument's slot; null when the list is full.
    void* NextValueSlot(int type);
    void  AddPointer(void* pointer, int type);

    union Slot
    {
        bool    boolean;
        int32_t int32;
        int64_t int64;
        float   single;
        void*   pointer;
    };

    Slot    m_Values[kMaxArguments];
    void*   m_Arguments[kMaxArguments];
    int32_t m_Types[kMaxArguments];
    int     m_Count;
};
