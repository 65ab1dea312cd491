/*
 * Calls the managed half of the GUI from native code. Classes() looks up the methods once and
 * keeps them until the engine image or the generation of the runtime's entry points changes, and
 * the calls below fetch their method through it. The three calls made around OnGUI go through raw
 * thunks, OnGUI itself through a thunk when it has one, and the rest through ScriptingInvocation.
 * Exceptions are never logged here: they are dropped, returned to the caller or turned into a
 * fallback result.
 */
#include "Runtime/IMGUI/GUIManagedCalls.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const char* const kNamespace = "TolvaEngine";
const char* const kAssembly = "TolvaEngine.dll";

// The unmanaged thunks of the static calls made around every OnGUI: the runtime's fastest call,
// made once per look-up instead of asking the runtime for the method's signature on every call.
typedef void (*IntThunk)(int, MonoObject**);
typedef void (*ThreeIntThunk)(int, int, int, MonoObject**);

// The cached look-ups, valid for one pair of image and generation. A null class, method or thunk
// means that it was not found, and callers test for that before using it.
struct GUIScriptingClasses
{
    MonoImage*          image = nullptr;
    unsigned            generation = 0;     // of the entry points the thunks were made with
    ScriptingClassPtr   guiStyle = nullptr;
    ScriptingMethodMono makeMasterEventCurrent = {nullptr};
    ScriptingMethodMono beginGUI = {nullptr};
    ScriptingMethodMono endGUI = {nullptr};
    ScriptingMethodMono endGUIFromException = {nullptr};
    ScriptingMethodMono getGUITargetAttrValue = {nullptr};
    ScriptingMethodMono setMouseMoved = {nullptr};
    ScriptingMethodMono callWindowDelegate = {nullptr};
    IntThunk            makeMasterEventCurrentThunk = nullptr;
    ThreeIntThunk       beginGUIThunk = nullptr;
    IntThunk            endGUIThunk = nullptr;
};
GUIScriptingClasses gClasses;

ScriptingClassPtr RequireClass(MonoImage* image, const char* name)
{
    ScriptingClassPtr klass = scripting_class_from_name(image, kNamespace, name);
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", kAssembly, kNamespace, name).c_str());
    return klass;
}

// A missing class is reported by RequireClass alone, so one cause does not give two errors. The
// parameter count is part of the look-up: an overload with another count is not a match.
ScriptingMethodMono RequireMethod(MonoImage* image, const char* className, const char* methodName, int parameterCount)
{
    ScriptingClassPtr klass = RequireClass(image, className);
    ScriptingMethodMono method = klass != nullptr ? scripting_class_get_method_from_name(klass, methodName, parameterCount)
                                                  : ScriptingMethodMono{nullptr};
    if (klass != nullptr && scripting_method_is_empty(method))
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, kAssembly, kNamespace, className).c_str());
    return method;
}

// The cast is unchecked, so Thunk must match the managed method's parameters, followed by the
// exception pointer. An empty method gives a null thunk.
template<class Thunk>
Thunk MakeThunk(ScriptingMethodMono method)
{
    return scripting_method_is_empty(method) ? nullptr : reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(method.monoMethod));
}

// Gives the cache, refilled first if it is stale. Failed look-ups are kept as well, so a missing
// method is reported once per refill and not on each GUI call.
const GUIScriptingClasses& Classes()
{
    const MonoManager* mono = GetMonoManagerPtr();
    MonoImage* image = mono != nullptr ? mono->GetEngineImage() : nullptr;
    if (image == gClasses.image && gClasses.generation == GetMonoFunctionsGeneration())
        return gClasses;
    // Cleared as a whole before refilling, so that no class, method or thunk of the previous image
    // survives, even when there is no image now.
    gClasses = GUIScriptingClasses();
    gClasses.image = image;
    gClasses.generation = GetMonoFunctionsGeneration();
    if (image == nullptr)
        return gClasses;
    gClasses.guiStyle = RequireClass(image, "GUIStyle");
    gClasses.makeMasterEventCurrent = RequireMethod(image, "Event", "Internal_MakeMasterEventCurrent", 1);
    gClasses.beginGUI = RequireMethod(image, "GUIUtility", "BeginGUI", 3);
    gClasses.endGUI = RequireMethod(image, "GUIUtility", "EndGUI", 1);
    gClasses.endGUIFromException = RequireMethod(image, "GUIUtility", "EndGUIFromException", 1);
    gClasses.getGUITargetAttrValue = RequireMethod(image, "GUITargetAttribute", "GetGUITargetAttrValue", 2);
    gClasses.callWindowDelegate = RequireMethod(image, "GUI", "CallWindowDelegate", 7);
    // Looked up without the Require functions: a missing class or method is not reported here, and
    // InvokeSetMouseMoved then does nothing.
    ScriptingClassPtr sendMouseEvents = scripting_class_from_name(image, kNamespace, "SendMouseEvents");
    if (sendMouseEvents != nullptr)
        gClasses.setMouseMoved = scripting_class_get_method_from_name(sendMouseEvents, "SetMouseMoved", 0);
    // The thunks are made from the methods found above, so they have to come after them.
    gClasses.makeMasterEventCurrentThunk = MakeThunk<IntThunk>(gClasses.makeMasterEventCurrent);
    gClasses.beginGUIThunk = MakeThunk<ThreeIntThunk>(gClasses.beginGUI);
    gClasses.endGUIThunk = MakeThunk<IntThunk>(gClasses.endGUI);
    return gClasses;
}

// Opens the call's profiler sample when something records (the token, else -1).
int BeginCallSample(ScriptingMethodMono method, ScriptingObjectPtr target)
{
    // The -1 lets EndCallSample skip the end call, so begin and end stay paired even if recording
    // starts while the method runs.
    return PerThreadProfiler::AnyRecorderActive() ? mono_profiler_begin(method, nullptr, target) : -1;
}

void EndCallSample(int sample)
{
    if (sample >= 0)
        mono_profiler_end(sample);
}

// A static call that does not log the exception it may throw; false without the method.
bool Prepare(ScriptingMethodMono method, ScriptingInvocation& invocation)
{
    invocation.method = method;
    invocation.logExceptions = false;
    return !scripting_method_is_empty(method);
}

// Calls a static method; its exception, when it threw one, is given back and not logged.
void InvokeStatic(ScriptingMethodMono method, ScriptingInvocation& invocation, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    // Without the method nothing runs and the exception stays null, which the caller can't tell
    // from a call that succeeded.
    if (Prepare(method, invocation))
        invocation.Invoke(exception);
}
} // namespace

void InvokeMakeMasterEventCurrent(int displayIndex)
{
    const GUIScriptingClasses& classes = Classes();
    if (classes.makeMasterEventCurrentThunk == nullptr)
        return;
    const int sample = BeginCallSample(classes.makeMasterEventCurrent, nullptr);
    // The thunk needs a place for the exception; what it leaves there is dropped. Since the
    // exception comes back this way, the sample below is still closed.
    MonoObject* exception = nullptr;
    classes.makeMasterEventCurrentThunk(displayIndex, &exception);
    EndCallSample(sample);
}

void InvokeBeginGUI(int skinMode, int instanceID, int layoutMode)
{
    const GUIScriptingClasses& classes = Classes();
    if (classes.beginGUIThunk == nullptr)
        return;
    const int sample = BeginCallSample(classes.beginGUI, nullptr);
    MonoObject* exception = nullptr;
    classes.beginGUIThunk(skinMode, instanceID, layoutMode, &exception);
    EndCallSample(sample);
}

void InvokeEndGUI(int layoutMode)
{
    const GUIScriptingClasses& classes = Classes();
    if (classes.endGUIThunk == nullptr)
        return;
    const int sample = BeginCallSample(classes.endGUI, nullptr);
    MonoObject* exception = nullptr;
    classes.endGUIThunk(layoutMode, &exception);
    EndCallSample(sample);
}

// Takes the thunk when there is a target and a thunk for its method, otherwise the general
// invocation, which also serves a static OnGUI. Both give the exception back; the instance ID is
// used only by the general path.
ScriptingExceptionPtr InvokeOnGUI(ScriptingMethodMono method, ScriptingObjectPtr target, int instanceID)
{
    if (target != nullptr)
    {
        if (MonoVoidInstanceThunk thunk = GetVoidInstanceThunk(method.monoMethod, target))
        {
            const int sample = BeginCallSample(method, target);
            const ScriptingExceptionPtr exception = CallThunk(thunk, target);
            EndCallSample(sample);
            return exception;
        }
    }
    ScriptingInvocation invocation(method);
    invocation.object = target;
    invocation.logExceptions = false;
    invocation.contextInstanceID = instanceID;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}

// Passes the exception on as the managed method's one argument. False tells the caller that the
// exception is still unhandled.
bool InvokeEndGUIFromException(ScriptingExceptionPtr thrown)
{
    ScriptingInvocation invocation;
    invocation.arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(thrown));
    if (!Prepare(Classes().endGUIFromException, invocation))
        return false;
    const bool handled = invocation.InvokeBoolean();
    // A handler that threw itself has not handled anything, whatever value came back.
    return invocation.lastException == nullptr && handled;
}

int InvokeGetGUITargetDisplayMask(ScriptingClassPtr klass)
{
    const ScriptingMethodMono method = Classes().getGUITargetAttrValue;
    ScriptingObjectPtr type = klass != nullptr ? scripting_class_get_object(klass) : nullptr;
    // Tested before the invocation is built, so the result of Prepare below needs no second look.
    if (scripting_method_is_empty(method) || type == nullptr)
        return 1;
    ScriptingInvocation invocation;
    invocation.arguments.AddObject(type);
    invocation.arguments.AddString("OnGUI");
    Prepare(method, invocation);
    const int mask = invocation.InvokeInt();
    // A failed call and the answer -1 both fall back to display 0. Other masks pass unchanged: 6,
    // for example, means displays 1 and 2.
    return invocation.lastException != nullptr || mask == -1 ? 1 : mask;
}

void InvokeSetMouseMoved()
{
    ScriptingInvocation invocation;
    ScriptingExceptionPtr exception;
    InvokeStatic(Classes().setMouseMoved, invocation, &exception);
}

ScriptingExceptionPtr InvokeCallWindowDelegate(ScriptingObjectPtr function, int id, ScriptingObjectPtr skin, bool forceRect, float width,
                                               float height, ScriptingObjectPtr style)
{
    ScriptingInvocation invocation;
    // The arguments are positional: their order and number must match the seven parameters looked
    // up in Classes(). The flag travels as an int, 1 or 0.
    invocation.arguments.AddObject(function);
    invocation.arguments.AddInt(id);
    invocation.arguments.AddObject(skin);
    invocation.arguments.AddInt(forceRect ? 1 : 0);
    invocation.arguments.AddFloat(width);
    invocation.arguments.AddFloat(height);
    invocation.arguments.AddObject(style);
    ScriptingExceptionPtr exception;
    // InvokeStatic sets the exception to null before anything else, so the return value is defined
    // even when the method is missing.
    InvokeStatic(Classes().callWindowDelegate, invocation, &exception);
    return exception;
}

ScriptingClassPtr GetManagedGUIStyleClass()
{
    return Classes().guiStyle;
}
