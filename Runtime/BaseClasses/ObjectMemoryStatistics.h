#pragma once

// What the object model tells the memory profiler's object statistics, which sit above it: an
// object entered the instance-ID map, is about to leave it, or changes persistence. The profiler
// installs its implementation at start-up; without one nothing is told.

class Object;

class ObjectMemoryStatistics
{
public:
    virtual ~ObjectMemoryStatistics() {}

    virtual void RegisterObject(Object& object) = 0;   // after every insertion into the map
    virtual void UnregisterObject(Object& object) = 0; // first step of every deletion
    virtual void ChangePersistence(Object& object, bool oldValue, bool newValue) = 0; // before the bit changes
};

// Installs the profiler's implementation (null removes it).
void SetObjectMemoryStatistics(ObjectMemoryStatistics* statistics);
// The installed implementation, or null; read inline on every object's creation and deletion.
extern ObjectMemoryStatistics* gInstalledObjectMemoryStatistics; // written by SetObjectMemoryStatistics only
inline ObjectMemoryStatistics* GetObjectMemoryStatistics() { return __atomic_load_n(&gInstalledObjectMemoryStatistics, __ATOMIC_ACQUIRE); }
