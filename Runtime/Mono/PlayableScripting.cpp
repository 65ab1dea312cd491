/*
 * Carries the director's calls on script playables into Mono and holds the script objects by
 * garbage collector handles. A class is first searched for its four callbacks; later calls pass a
 * found method and a handle back in, and all go through one invoke helper that logs exceptions. A
 * single static object implements the interface, and is put in place and taken out by the two
 * functions at the end.
 */
#include "Runtime/Mono/PlayableScripting.h"

#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/PlayableScripting.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InvokeManagedMethod.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
// The order must follow the callback indices of ScriptPlayableMethods, since name i fills method
// i.
const char* const kCallbackNames[ScriptPlayableMethods::kCallbackCount] = {
    "PrepareFrame", "ProcessFrame", "OnSetTime", "OnSetPlayState",
};

void Invoke(ScriptingMethodMono method, uint32_t handle, void** arguments)
{
    ScriptingObjectPtr object = scripting_gchandle_get_target(handle);
    // A collected object or a callback that the class lacks is skipped silently.
    if (object == nullptr || scripting_method_is_empty(method))
        return;
    ScriptingExceptionPtr exception = nullptr;
    // The exception is caught here and logged, so a throwing script does not interrupt the
    // director.
    InvokeManagedMethodProfiled(method, object, arguments, &exception, scripting_object_get_class(object));
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
}

class MonoPlayableScripting : public PlayableScripting
{
public:
    void* GetObjectClass(uint32_t handle) override
    {
        ScriptingObjectPtr object = handle != 0 ? scripting_gchandle_get_target(handle) : nullptr;
        return object != nullptr ? scripting_object_get_class(object) : nullptr;
    }
    void* GetCallbackClass(void* klass) override
    {
        return scripting_class_skip_generic_bases(static_cast<ScriptingClassPtr>(klass), GetCoreScriptingClasses().playable);
    }
    void FindCallbacks(void* klass, ScriptPlayableMethods& methods) override
    {
        // The search stops below the managed Playable, so its own methods do not count as
        // callbacks.
        for (int i = 0; i < ScriptPlayableMethods::kCallbackCount; ++i)
            methods.methods[i] = scripting_class_find_method_below(kCallbackNames[i], static_cast<ScriptingClassPtr>(klass),
                                                                   GetCoreScriptingClasses().playable);
    }
    void PrepareFrame(ScriptingMethodMono method, uint32_t handle, const ScriptFrameData& frame) override
    {
        // Mono takes value types by address; the copy keeps script writes away from the caller's
        // frame.
        ScriptFrameData copy = frame;
        void* arguments[] = { &copy };
        Invoke(method, handle, arguments);
    }
    void ProcessFrame(ScriptingMethodMono method, uint32_t handle, const ScriptFrameData& frame, void* playerData) override
    {
        ScriptFrameData copy = frame;
        // The player data is an object reference, so it is passed itself and not by address.
        void* arguments[] = { &copy, playerData };
        Invoke(method, handle, arguments);
    }
    void OnSetTime(ScriptingMethodMono method, uint32_t handle, float time) override
    {
        void* arguments[] = { &time };
        Invoke(method, handle, arguments);
    }
    void OnSetPlayState(ScriptingMethodMono method, uint32_t handle, int state) override
    {
        int32_t value = state;
        void* arguments[] = { &value };
        Invoke(method, handle, arguments);
    }
    void DetachScriptObject(uint32_t handle) override
    {
        // Later calls on the object then raise instead of reaching a destroyed node.
        Scripting::SetNativeRecordPointer(scripting_gchandle_get_target(handle), nullptr);
    }
    uint32_t NewStrongHandle(void* object) override
    {
        return scripting_gchandle_new(static_cast<ScriptingObjectPtr>(object));
    }
    void* GetHandleTarget(uint32_t handle) override { return scripting_gchandle_get_target(handle); }
    void FreeHandle(uint32_t handle) override { scripting_gchandle_free(handle); }
};

MonoPlayableScripting gScripting;
} // namespace

void InstallPlayableScripting()
{
    SetPlayableScripting(&gScripting);
}

void RemovePlayableScripting()
{
    // Leaves another installed implementation alone.
    if (GetPlayableScripting() == &gScripting)
        SetPlayableScripting(nullptr);
}
