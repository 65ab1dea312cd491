#pragma once

// A fixture for tests of the shader area's object classes: the class registry ready, the log
// captured, and stored fields written by the data-folder writer turned into the bytes a transfer
// reads.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <initializer_list>

class ShaderObjectTest : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
    }
    // Destroys every object left of the classes.
    static void DestroyObjectsOfClasses(std::initializer_list<int> classIDs)
    {
        dynamic_array<int> left(kMemTempAlloc);
        for (int classID : classIDs)
            Object::FindInstanceIDsOfType(classID, left);
        for (int instanceID : left)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
    }
    static dynamic_array<uint8_t> Bytes(const PlayerDataFolder::ObjectData& data)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        for (uint8_t byte : data.Bytes())
            bytes.push_back(byte);
        return bytes;
    }
};
