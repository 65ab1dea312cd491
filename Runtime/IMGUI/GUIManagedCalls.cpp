#include "Runtime/IMGUI/GUIManagedCalls.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const char* const kNamespace = "TolvaEngine";
const char* const kAssembly = "TolvaEngine.dll";

struct GUIScriptingClasses
{
    MonoImage*          image = nullptr;
    ScriptingClassPtr   guiStyle = nullptr;
    ScriptingMethodMono makeMasterEventCurrent = {nullptr};
    ScriptingMethodMono beginGUI = {nullptr};
    ScriptingMethodMono endGUI = {nullptr};
    ScriptingMethodMono endGUIFromException = {nullptr};
    ScriptingMethodMono getGUITargetAttrValue = {nullptr};
    ScriptingMethodMono setMouseMoved = {nullptr};
    ScriptingMethodMono callWindowDelegate = {nullptr};
};
GUIScriptingClasses gClasses;

ScriptingClassPtr RequireClass(MonoImage* image, const char* name)
{
    ScriptingClassPtr klass = scripting_class_from_name(image, kNamespace, name);
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", kAssembly, kNamespace, name).c_str());
    return klass;
}

ScriptingMethodMono RequireMethod(MonoImage* image, const char* className, const char* methodName, int parameterCount)
{
    ScriptingClassPtr klass = RequireClass(image, className);
    ScriptingMethodMono method = klass != nullptr ? scripting_class_get_method_from_name(klass, methodName, parameterCount)
                                                  : ScriptingMethodMono{nullptr};
    if (klass != nullptr && scripting_method_is_empty(method))
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, kAssembly, kNamespace, className).c_str());
    return method;
}

const GUIScriptingClasses& Classes()
{
    const MonoManager* mono = GetMonoManagerPtr();
    MonoImage* image = mono != nullptr ? mono->GetEngineImage() : nullptr;
    if (image == gClasses.image)
        return gClasses;
    gClasses = GUIScriptingClasses();
    gClasses.image = image;
    if (image == nullptr)
        return gClasses;
    gClasses.guiStyle = RequireClass(image, "GUIStyle");
    gClasses.makeMasterEventCurrent = RequireMethod(image, "Event", "Internal_MakeMasterEventCurrent", 1);
    gClasses.beginGUI = RequireMethod(image, "GUIUtility", "BeginGUI", 3);
    gClasses.endGUI = RequireMethod(image, "GUIUtility", "EndGUI", 1);
    gClasses.endGUIFromException = RequireMethod(image, "GUIUtility", "EndGUIFromException", 1);
    gClasses.getGUITargetAttrValue = RequireMethod(image, "GUITargetAttribute", "GetGUITargetAttrValue", 2);
    gClasses.callWindowDelegate = RequireMethod(image, "GUI", "CallWindowDelegate", 7);
    ScriptingClassPtr sendMouseEvents = scripting_class_from_name(image, kNamespace, "SendMouseEvents");
    if (sendMouseEvents != nullptr)
        gClasses.setMouseMoved = scripting_class_get_method_from_name(sendMouseEvents, "SetMouseMoved", 0);
    return gClasses;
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
    if (Prepare(method, invocation))
        invocation.Invoke(exception);
}
} // namespace

void InvokeMakeMasterEventCurrent(int displayIndex)
{
    ScriptingInvocation invocation;
    invocation.arguments.AddInt(displayIndex);
    ScriptingExceptionPtr exception;
    InvokeStatic(Classes().makeMasterEventCurrent, invocation, &exception);
}

void InvokeBeginGUI(int skinMode, int instanceID, int layoutMode)
{
    ScriptingInvocation invocation;
    invocation.arguments.AddInt(skinMode);
    invocation.arguments.AddInt(instanceID);
    invocation.arguments.AddInt(layoutMode);
    ScriptingExceptionPtr exception;
    InvokeStatic(Classes().beginGUI, invocation, &exception);
}

void InvokeEndGUI(int layoutMode)
{
    ScriptingInvocation invocation;
    invocation.arguments.AddInt(layoutMode);
    ScriptingExceptionPtr exception;
    InvokeStatic(Classes().endGUI, invocation, &exception);
}

bool InvokeEndGUIFromException(ScriptingExceptionPtr thrown)
{
    ScriptingInvocation invocation;
    invocation.arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(thrown));
    if (!Prepare(Classes().endGUIFromException, invocation))
        return false;
    const bool handled = invocation.InvokeBoolean();
    return invocation.lastException == nullptr && handled;
}

int InvokeGetGUITargetDisplayMask(ScriptingClassPtr klass)
{
    const ScriptingMethodMono method = Classes().getGUITargetAttrValue;
    ScriptingObjectPtr type = klass != nullptr ? scripting_class_get_object(klass) : nullptr;
    if (scripting_method_is_empty(method) || type == nullptr)
        return 1;
    ScriptingInvocation invocation;
    invocation.arguments.AddObject(type);
    invocation.arguments.AddString("OnGUI");
    Prepare(method, invocation);
    const int mask = invocation.InvokeInt();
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
    invocation.arguments.AddObject(function);
    invocation.arguments.AddInt(id);
    invocation.arguments.AddObject(skin);
    invocation.arguments.AddInt(forceRect ? 1 : 0);
    invocation.arguments.AddFloat(width);
    invocation.arguments.AddFloat(height);
    invocation.arguments.AddObject(style);
    ScriptingExceptionPtr exception;
    InvokeStatic(Classes().callWindowDelegate, invocation, &exception);
    return exception;
}

ScriptingClassPtr GetManagedGUIStyleClass()
{
    return Classes().guiStyle;
}
