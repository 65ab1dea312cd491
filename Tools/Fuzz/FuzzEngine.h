#pragma once

// The engine as the fuzz targets that make and read its objects need it: memory, the start-up
// steps, every class registered and initialised, and the null graphics device. Once per process.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

inline bool InitializeFuzzEngine()
{
    InitializeMemory();
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    SetGfxDevice(new NullGfxDevice());
    return true;
}
