#pragma once

// What other bindings take from a script's TolvaEngine.ComputeBuffer.

#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/Scripting/ScriptingApi.h"

// The device identifier of the buffer a script object owns; 0 for a null object, or one never
// initialised or already released (its native pointer is cleared then).
ComputeBufferID GetScriptComputeBufferID(ScriptingObjectPtr buffer);
