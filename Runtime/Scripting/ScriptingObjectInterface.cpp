#include "Runtime/Scripting/ScriptingObjectInterface.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

namespace
{
using Scripting::gWrapperFieldOffsets;

uint32_t FieldOffset(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = klass != nullptr ? scripting_class_get_field_from_name(klass, name) : nullptr;
    return field != nullptr ? scripting_field_get_offset(field) : 0;
}

void FillWrapperFieldOffsets()
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    gWrapperFieldOffsets.cachedPtr = FieldOffset(engineObject, "m_CachedPtr");
    gWrapperFieldOffsets.instanceID = FieldOffset(engineObject, "m_InstanceID");
}

void ClearWrapperFieldOffsets()
{
    gWrapperFieldOffsets = Scripting::WrapperFieldOffsets{0, 0};
}

struct Registration
{
    Registration() { CommonScriptingClasses::RegisterCallbacks(FillWrapperFieldOffsets, ClearWrapperFieldOffsets); }
} gObjectInterfaceRegistration;

class MonoObjectScriptingInterface : public ObjectScriptingInterface
{
public:
    uint32_t GCHandleNew(MonoObject* object) override       { return scripting_gchandle_new(object); }
    uint32_t GCHandleWeakNew(MonoObject* object) override   { return scripting_gchandle_weak_new(object); }
    MonoObject* GCHandleGetTarget(uint32_t handle) override { return scripting_gchandle_get_target(handle); }
    void GCHandleFree(uint32_t handle) override             { scripting_gchandle_free(handle); }

    void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, Object* object) override
    {
        Scripting::SetCachedPtrOnScriptingWrapper(wrapper, object);
    }

    void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID) override
    {
        Scripting::SetInstanceIDOnScriptingWrapper(wrapper, instanceID);
    }
};

MonoObjectScriptingInterface gInterface;
}

namespace Scripting
{
WrapperFieldOffsets gWrapperFieldOffsets = {0, 0};

void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, Object* object)
{
    if (Object** field = WrapperField<Object*>(wrapper, gWrapperFieldOffsets.cachedPtr))
        *field = object;
}

void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID)
{
    if (int32_t* field = WrapperField<int32_t>(wrapper, gWrapperFieldOffsets.instanceID))
        *field = instanceID;
}
}

void InstallObjectScriptingInterface()
{
    SetObjectScriptingInterface(&gInterface);
}

void RemoveObjectScriptingInterface()
{
    if (GetObjectScriptingInterface() == &gInterface)
        SetObjectScriptingInterface(nullptr);
}
