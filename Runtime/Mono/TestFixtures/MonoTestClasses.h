#pragma once

// A small engine class registry for the tests that map engine classes to managed ones: the
// object model's own classes and a few registered by ID, once per process.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

struct MonoTestEngineClass
{
    int         classID;
    int         superClassID;
    const char* name;
    bool        isAbstract;
    bool        isSealed;
};

inline const MonoTestEngineClass kMonoTestEngineClasses[] = {
    {1, 18, "GameObject", false, true},    {2, 18, "Component", false, false},
    {4, 2, "Transform", false, true},      {8, 2, "Behaviour", true, false},
    {114, 8, "MonoBehaviour", false, false}, {241, 130, "AudioMixer", false, false},
    {320, 8, "BehaviourWithoutManagedClass", false, false},
};

inline void RegisterMonoTestEngineClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    for (const MonoTestEngineClass& c : kMonoTestEngineClasses)
        Object::RegisterClassA(c.classID, c.superClassID, c.name, 64, nullptr, c.isAbstract, c.isSealed);
    Object::InitializeAllClasses();
}
