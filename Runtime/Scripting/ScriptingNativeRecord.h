#pragma once

// Native-record wrappers: managed objects that stand for an engine record that is not an engine
// object (a gradient, an animation curve, a coroutine). Their first field, "m_Ptr", holds the
// record's address; the wrapper owns the record. The field's offset is asked of the runtime.

#include "Runtime/Scripting/ScriptingApi.h"

namespace Scripting
{
// The record's address; null for a null wrapper or a class without the field.
void* GetNativeRecordPointer(ScriptingObjectPtr wrapper);
// Stores the address; nothing for a null wrapper or a class without the field.
void SetNativeRecordPointer(ScriptingObjectPtr wrapper, void* record);
// The record's address; a null wrapper or a null address raises a NullReferenceException
// "GetRef" and answers null.
void* GetNativeRecordOrRaise(ScriptingObjectPtr wrapper);
}
