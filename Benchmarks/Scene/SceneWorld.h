#pragma once

// The object model's start-up as the player runs it, once per benchmark program: memory, the
// start-up registry, the built-in classes, the message handlers and the deletion thread.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

inline void StartSceneWorld()
{
    static const bool started = [] {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Tolva::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
        InitializeBatchDelete();
        return true;
    }();
    (void)started;
}

// Waits until the deletion thread has freed every object destroyed so far, by stopping it (which
// drains its batches) and starting it again: a timed section after it does not share the machine
// with frees of an earlier round.
inline void WaitForBatchDeletes()
{
    CleanupBatchDelete();
    InitializeBatchDelete();
}
