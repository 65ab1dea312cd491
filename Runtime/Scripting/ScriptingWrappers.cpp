#include "Runtime/Scripting/ScriptingWrappers.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>

namespace
{
const int kMonoBehaviourClassID = 114;

// The engine class ID of the class's own name, when it is of the same script kind; else -1.
int OwnClassID(ScriptingClassPtr klass, const CoreScriptingClasses& core)
{
    const char* name = scripting_class_get_name(klass);
    if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(scripting_class_get_namespace(klass), "TolvaEngine") == 0)
        name = "MonoBehaviour";
    const int classID = Object::StringToClassID(name);
    if (classID < 0 || classID > Object::GetMaxClassID())
        return -1;
    const bool scriptClass = (core.monoBehaviour != nullptr && scripting_class_has_parent(klass, core.monoBehaviour)) ||
                             (core.scriptableObject != nullptr && scripting_class_has_parent(klass, core.scriptableObject));
    return scriptClass == Object::IsDerivedFromClassID(classID, kMonoBehaviourClassID) ? classID : -1;
}
}

namespace Scripting
{
ScriptingObjectPtr ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr cached = object->GetCachedScriptingObject())
        return cached;
    if (object->GetClassID() == kMonoBehaviourClassID)
        return nullptr;
    ScriptingObjectPtr wrapper = NewObjectForClassID(object->GetClassID());
    return wrapper != nullptr ? ConnectScriptingWrapperToObject(wrapper, object) : nullptr;
}

ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object)
{
    AcquireObjectCreationLock();
    ScriptingObjectPtr bound = object->GetCachedScriptingObject();
    if (bound == nullptr)
    {
        SetCachedPtrOnScriptingWrapper(wrapper, object);
        SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
        object->SetCachedScriptingObject(wrapper);
        bound = wrapper;
    }
    ReleaseObjectCreationLock();
    return bound;
}

ScriptingObjectPtr GetScriptingWrapperOfInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = ReadObjectFromPersistentManager(instanceID);
    return ScriptingWrapperFor(object);
}

int GetClassIDFromScriptingClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr || core.object == nullptr || !scripting_class_has_parent(klass, core.object))
        return -1;
    for (ScriptingClassPtr current = klass; current != nullptr; current = scripting_class_get_parent(current))
    {
        const int classID = OwnClassID(current, core);
        if (classID != -1)
            return classID;
    }
    return -1;
}

ScriptingObjectPtr GetOrCreateWrapperForHandle(uint32_t* record, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    if (*record != 0)
    {
        if (ScriptingObjectPtr target = scripting_gchandle_get_target(*record))
            return target;
        scripting_gchandle_free(*record);
        *record = 0;
    }
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    *record = scripting_gchandle_new(object);
    // The first field of the managed class, right after the object header, points back.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + scripting_layout().boxedValueOffset) = record;
    return object;
}

ScriptingArrayPtr CreateScriptingArrayFromPointers(ScriptingObjectPtr const* objects, size_t count, ScriptingClassPtr klass)
{
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptingObjectPtr), count);
    for (size_t i = 0; i < count; ++i)
        SetScriptingArrayElement(array, i, objects[i]);
    return array;
}

void UnloadAssetFromScripting(Object* object)
{
    if (object != nullptr)
        DeleteObjectLocked(object);
}
}
