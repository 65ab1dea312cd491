#pragma once

#include <cstdint>

// What the object model needs of the scripting runtime, which sits above it: garbage-collector
// handles and the two native fields of a managed wrapper. The runtime installs its implementation
// at start-up; without one no object can hold a wrapper.

typedef struct _MonoObject MonoObject;
class Object;

class ObjectScriptingInterface
{
public:
    virtual ~ObjectScriptingInterface() {}

    virtual uint32_t GCHandleNew(MonoObject* object) = 0;          // a strong handle
    virtual uint32_t GCHandleWeakNew(MonoObject* object) = 0;      // a weak handle
    virtual MonoObject* GCHandleGetTarget(uint32_t handle) = 0;    // null when a weak target was collected
    virtual void GCHandleFree(uint32_t handle) = 0;
    virtual void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, Object* object) = 0;  // null once detached
    virtual void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID) = 0; // 0 once destroyed
};

// Installs the runtime's implementation (null removes it). Set before any loading thread starts.
void SetObjectScriptingInterface(ObjectScriptingInterface* scripting);
// The installed implementation, or null; read inline on every object's deletion.
extern ObjectScriptingInterface* gInstalledObjectScripting; // written by SetObjectScriptingInterface only
inline ObjectScriptingInterface* GetObjectScriptingInterface() { return __atomic_load_n(&gInstalledObjectScripting, __ATOMIC_ACQUIRE); }
