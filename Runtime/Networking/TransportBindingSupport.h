#pragma once

// What the transport's binding files share: the scripts' manager (or the managed exception
// saying Init was not called), a wrapper's native record, and a script's byte array checked
// against the size the script gives with it.

#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Transport/QNETManager.h"

#include <cstdint>

namespace TransportBinding
{
typedef uint8_t ManagedBool;

// The process-wide manager; null, with the managed exception raised, before Init.
QNETManager* ManagerOrRaise();

// The wrapper's record; null, with the managed exception raised, when it has none.
template <typename T>
T* RecordOf(ScriptingObjectPtr self)
{
    return static_cast<T*>(Scripting::GetNativeRecordOrRaise(self));
}

// The array's bytes when size fits it (null for an empty array); null with an error logged and
// error 7 when it does not.
uint8_t* ArrayBytes(ScriptingArrayPtr array, int size, const char* binding, uint8_t* error);
}
