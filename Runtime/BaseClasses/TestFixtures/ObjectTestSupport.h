#pragma once

// The object-model tests' world: memory, the start-up registry, a small set of classes registered
// under their engine class IDs, and recording fakes of the three services above the object model
// (scripting, the persistent manager, the memory statistics). Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The tests stand in for the persistent manager, the one writer of the persistence bit.
class PersistentManager
{
public:
    static void SetPersistent(Object& object, bool persistent) { object.SetIsPersistent(persistent); }
};

namespace ObjectTests
{
class Texture : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, kObjectClassAbstract)
    Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

protected:
    ~Texture() override {}
};

class Texture2D : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(Texture2D, Texture, 28, kObjectClassNoFlags)
    Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void InitializeClass()       { ++initializeCount; }
    static void PostInitializeClass()   { ++postInitializeCount; }
    inline static int initializeCount = 0;
    inline static int postInitializeCount = 0;

protected:
    ~Texture2D() override {}
};

// Stands in for the engine's render texture in programs that do not link it.
class RenderTexture : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84, kObjectClassNoFlags)
    RenderTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

protected:
    ~RenderTexture() override {}
};

// Records what the destruction path does to it, in order, into a shared log.
class TrackedObject : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(TrackedObject, EditorExtension, 10, kObjectClassNoFlags)
    TrackedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    void MainThreadCleanup() override
    {
        steps().push_back("MainThreadCleanup in map=" + std::to_string(Object::IDToPointer(GetInstanceID()) != nullptr));
    }
    static std::vector<std::string>& steps()
    {
        static std::vector<std::string> log;
        return log;
    }

protected:
    ~TrackedObject() override { steps().push_back("destructor"); }
};

// Classes of the class table that the tests need only as registry entries.
struct RegistryEntry
{
    int classID;
    int superClassID;
    const char* name;
    bool isAbstract;
    bool isSealed;
};
inline const RegistryEntry kRegistryOnlyClasses[] = {
    {9, 0, "GameManager", true, false},       {20, 8, "Camera", false, true},
    {89, 28, "Cubemap", false, false},        {117, 27, "Texture3D", false, false},
    {237, 27, "BaseVideoTexture", true, false}, {152, 237, "MovieTexture", false, false},
    {158, 27, "WebCamTexture", false, false}, {171, 27, "SparseTexture", false, false},
    {186, 27, "ProceduralTexture", false, false}, {148, 8, "NetworkView", false, false},
};

// Every process of the object tests starts from this world.
class ObjectEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeMemory();
        ExecuteInitializations();
        AddCoreClassRegistration(TrackedObject::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        // A program that links the engine's own Texture2D and RenderTexture keeps them; the others
        // get these.
        if (Object::ClassIDToRTTI(Texture2D::GetClassIDStatic()) == nullptr)
        {
            Texture2D::RegisterClassCallbacks();
            Texture2D::RegisterClassA();
        }
        if (Object::ClassIDToRTTI(RenderTexture::GetClassIDStatic()) == nullptr)
        {
            RenderTexture::RegisterClassCallbacks();
            RenderTexture::RegisterClassA();
        }
        // Entries whose bases the first pass registered; the second pass adds them to the map.
        for (const RegistryEntry& entry : kRegistryOnlyClasses)
            Object::RegisterClassA(entry.classID, entry.superClassID, entry.name, 64, nullptr, entry.isAbstract, entry.isSealed);
        Object::InitializeAllClasses();
        // As at start-up: the message identifiers are numbered before any class initialises.
        Tolva::GameObject::InitializeMessageIdentifiers();
    }
};
inline testing::Environment* const gObjectEnvironment = testing::AddGlobalTestEnvironment(new ObjectEnvironment);

// Managed wrappers are plain tokens; handles remember their target and strength, and Collect
// drops the targets of weak handles as a collection would.
class FakeScripting : public ObjectScriptingInterface
{
public:
    struct Handle
    {
        MonoObject* target;
        bool weak;
    };
    std::map<uint32_t, Handle> handles;
    std::map<MonoObject*, Object*> cachedPointers;
    std::map<MonoObject*, int> instanceIDs;
    uint32_t nextHandle = 1;
    int freed = 0;

    uint32_t GCHandleNew(MonoObject* object) override       { handles[nextHandle] = {object, false}; return nextHandle++; }
    uint32_t GCHandleWeakNew(MonoObject* object) override   { handles[nextHandle] = {object, true}; return nextHandle++; }
    MonoObject* GCHandleGetTarget(uint32_t handle) override { return handles.count(handle) != 0 ? handles[handle].target : nullptr; }
    void GCHandleFree(uint32_t handle) override             { handles.erase(handle); ++freed; }
    void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, Object* object) override { cachedPointers[wrapper] = object; }
    void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID) override { instanceIDs[wrapper] = instanceID; }

    void Collect()
    {
        for (auto& entry : handles)
        {
            if (entry.second.weak)
                entry.second.target = nullptr;
        }
    }
    static MonoObject* Wrapper(int n) { return reinterpret_cast<MonoObject*>(static_cast<uintptr_t>(0x1000 * n)); }
};

class FakePersistentSource : public PersistentObjectSource
{
public:
    std::map<int, Object*> files;               // what ReadObject answers
    std::vector<int> reads;
    std::vector<std::pair<int, UnpersistMode>> unpersisted;

    Object* ReadObject(int instanceID) override
    {
        reads.push_back(instanceID);
        return files.count(instanceID) != 0 ? files[instanceID] : nullptr;
    }
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override { unpersisted.push_back({instanceID, mode}); }
    Object* FindCompletedInActivationQueue(int instanceID) override { return files.count(instanceID) != 0 ? files[instanceID] : nullptr; }
    Object* PreallocateObjectThreaded(int instanceID) override { return FindCompletedInActivationQueue(instanceID); }
    bool IsObjectAvailable(int instanceID) override { return files.count(instanceID) != 0; }
};

class FakeStatistics : public ObjectMemoryStatistics
{
public:
    std::vector<std::string> calls;

    void RegisterObject(Object& object) override   { calls.push_back("register " + std::to_string(object.GetInstanceID())); }
    void UnregisterObject(Object& object) override
    {
        calls.push_back("unregister " + std::to_string(object.GetInstanceID()) + " in map=" +
                        std::to_string(Object::IDToPointer(object.GetInstanceID()) != nullptr));
    }
    void ChangePersistence(Object& object, bool oldValue, bool newValue) override
    {
        calls.push_back("persistence " + std::to_string(oldValue) + "->" + std::to_string(newValue) + " bit=" +
                        std::to_string(object.IsPersistent()));
    }
};

// A log-capturing fixture with the three fakes installed for the test; the interfaces installed
// before (a scripting runtime that other suites of the process share) come back after it.
class ObjectTest : public LogCapture
{
protected:
    FakeScripting scripting;
    FakePersistentSource persistent;
    FakeStatistics statistics;

    void SetUp() override
    {
        LogCapture::SetUp();
        m_PreviousScripting = GetObjectScriptingInterface();
        m_PreviousPersistent = GetPersistentObjectSource();
        m_PreviousStatistics = GetObjectMemoryStatistics();
        SetObjectScriptingInterface(&scripting);
        SetPersistentObjectSource(&persistent);
        SetObjectMemoryStatistics(&statistics);
    }
    void TearDown() override
    {
        SetObjectMemoryStatistics(m_PreviousStatistics);
        SetPersistentObjectSource(m_PreviousPersistent);
        SetObjectScriptingInterface(m_PreviousScripting);
        LogCapture::TearDown();
    }

private:
    ObjectScriptingInterface* m_PreviousScripting = nullptr;
    PersistentObjectSource*   m_PreviousPersistent = nullptr;
    ObjectMemoryStatistics*   m_PreviousStatistics = nullptr;

protected:

    template<class T>
    static T* Produce(int instanceID = 0, ObjectCreationMode mode = kObjectCreateDefault)
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, kMemBaseObject, mode));
    }
};
}
