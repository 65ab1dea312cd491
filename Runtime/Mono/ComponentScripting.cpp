/*
 * Answers the object model's questions about script assets, managed classes and script components
 * by passing them on to the Mono manager's scripts, the class-ID table, MonoBehaviour and two
 * managed helper methods. A single object without state does this: installing hands its address to
 * the object model, removing replaces it with null. Lookups of classes and scripts answer null
 * when a manager, class or script is absent. Methods given a Tolva::Component test for
 * MonoBehaviour before they cast, except the set-up of a new script component, which relies on its
 * caller.
 */
#include "Runtime/Mono/ComponentScripting.h"

#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
const char kEngineAssembly[] = "TolvaEngine.dll";
const char kEngineNamespace[] = "TolvaEngine";

// The runtime scripts of the Mono manager. Naming the manager here also links its class (and the
// registration that lets the global game managers produce it) into every program that installs
// these services, which is every program that starts the runtime.
MonoScriptManager* RuntimeScripts()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetMonoScriptManager() : nullptr;
}

// The cast is unchecked, so the caller must pass a MonoScript. GetClassOfScript is the method that
// accepts other objects, as it goes through CastToMonoScript.
MonoScript& AsScript(Object& script)
{
    return static_cast<MonoScript&>(script);
}

class MonoComponentScripting : public ComponentScriptingInterface
{
public:
    Object* FindScriptForClass(MonoClass* klass) override
    {
        MonoScriptManager* scripts = RuntimeScripts();
        return scripts != nullptr && klass != nullptr ? scripts->FindRuntimeScript(klass) : nullptr;
    }

    MonoClass* FindScriptClassByName(const char* name) override
    {
        MonoScriptManager* scripts = RuntimeScripts();
        // Two lookups can fail here, the script by its name and then its class; the caller gets
        // null for both and cannot tell them apart.
        MonoScript* script = scripts != nullptr ? scripts->FindRuntimeScriptByName(name) : nullptr;
        return script != nullptr ? script->GetClass() : nullptr;
    }

    int GetScriptType(Object& script) override          { return AsScript(script).GetScriptType(); }
    bool IsEditorScript(Object& script) override        { return AsScript(script).IsEditorScript(); }
    TolvaStr GetScriptName(Object& script) override     { return script.GetName(); }
    TolvaStr GetScriptClassName(Object& script) override { return AsScript(script).GetScriptClassName(); }
    Object* CreateRuntimeScriptForClass(MonoClass* klass) override { return CreateMonoScriptFromScriptingClass(klass); }

    MonoClass* ClassIDToScriptingClass(int classID) override
    {
        const ScriptingManager* manager = GetScriptingManagerPtr();
        // Valid IDs run from 0 to the table size less one: with a table of 300 entries, 299 is
        // looked up while 300 and -1 answer null.
        if (manager == nullptr || classID < 0 || classID >= manager->GetClassIDTableSize())
            return nullptr;
        return manager->ClassIDToScriptingClass(classID);
    }

    MonoClass* ClassFromTypeObject(MonoObject* type) override { return scripting_class_from_systemtypeinstance(type); }

    bool IsSubclassOf(MonoClass* klass, MonoClass* base) override
    {
        // A class counts as a subclass of itself here, which the comparison settles before the
        // runtime is asked.
        return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
    }

    bool IsMonoBehaviourClass(MonoClass* klass) override
    {
        // While the core class table is empty this entry is null, and the answer is false whatever
        // the class.
        ScriptingClassPtr monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
        return klass != nullptr && monoBehaviour != nullptr && scripting_class_has_parent(klass, monoBehaviour);
    }

    TolvaStr GetClassName(MonoClass* klass) override      { return klass != nullptr ? scripting_class_get_name(klass) : ""; }
    TolvaStr GetClassNamespace(MonoClass* klass) override { return klass != nullptr ? scripting_class_get_namespace(klass) : ""; }

    MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass) override
    {
        // The helper is looked up as optional, so its method can be empty. The invocation may be
        // built around an empty method, but it must not be invoked before the test below.
        ScriptingInvocation invocation(
            GetOptionalScriptingMethod(kEngineAssembly, kEngineNamespace, "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"));
        if (klass == nullptr || scripting_method_is_empty(invocation.method))
            return nullptr;
        invocation.arguments.AddObject(scripting_class_get_object(klass));
        return scripting_class_from_systemtypeinstance(invocation.Invoke());
    }

    void GetRequiredComponents(MonoClass* klass, dynamic_array<MonoClass*>& required) override
    {
        ScriptingArrayPtr types = MonoBehaviour::GetRequiredComponents(klass);
        for (size_t i = 0; i < scripting_array_length_safe(types); ++i)
            required.push_back(scripting_class_from_systemtypeinstance(Scripting::GetScriptingArrayElement(types, i)));
    }

    MonoClass* GetScriptClassOfComponent(Tolva::Component& component) override
    {
        return component.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()) ? static_cast<MonoBehaviour&>(component).GetClass() : nullptr;
    }

    void SetupScriptComponent(Tolva::Component& component, Object* script, MonoClass* klass) override
    {
        // The component must already be a MonoBehaviour, since nothing checks the cast. A real
        // MonoScript decides the class; klass counts only when script is null or some other kind
        // of object.
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        if (MonoScript* monoScript = CastToMonoScript(script))
            behaviour.SetScript(PPtr<MonoScript>(monoScript));
        else
            behaviour.SetClass(klass);
    }

    // The Scripting:: qualifier is needed: without it the name would find this member function
    // first and the call would recurse without end.
    MonoObject* ScriptingWrapperFor(Object* object) override  { return Scripting::ScriptingWrapperFor(object); }

    void PrepareScriptClone(Tolva::Component& clone, Tolva::Component& source) override
    {
        if (clone.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()) && source.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
            static_cast<MonoBehaviour&>(clone).TakeScriptFrom(static_cast<MonoBehaviour&>(source));
    }

    void PrepareScriptComponentForRead(Tolva::Component& component, int scriptInstanceID, Object* script) override
    {
        // The script is passed on both as a reference made from its instance ID and as the object
        // itself, which is null when script is not a MonoScript; the ID is thus still known
        // without the object.
        if (component.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
            static_cast<MonoBehaviour&>(component).PrepareForRead(PPtr<MonoScript>(scriptInstanceID), CastToMonoScript(script));
    }

    TolvaStr GetScriptFullClassName(Tolva::Component& component) override
    {
        return component.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()) ? static_cast<MonoBehaviour&>(component).GetScriptFullClassName()
                                                                            : TolvaStr();
    }

    MonoClass* GetClassOfScript(Object& script) override
    {
        MonoScript* monoScript = CastToMonoScript(&script);
        return monoScript != nullptr ? monoScript->GetClass() : nullptr;
    }

    MonoClass* GetScriptInstanceClass(Tolva::Component& component) override
    {
        if (!component.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
            return nullptr;
        // This is the class of the live managed object, so a script component without an instance
        // gives null even when GetScriptClassOfComponent knows its class.
        ScriptingObjectPtr instance = static_cast<MonoBehaviour&>(component).GetInstance();
        return instance != nullptr ? scripting_object_get_class(instance) : nullptr;
    }

    void SendReapplyDrivenProperties(RectTransform& rectTransform) override
    {
        ScriptingInvocation invocation(
            GetOptionalScriptingMethod(kEngineAssembly, kEngineNamespace, "RectTransform", "SendReapplyDrivenProperties"));
        // An engine assembly without the method makes this a silent no-op. Otherwise the
        // transform's wrapper travels as the argument, with no target object set.
        if (scripting_method_is_empty(invocation.method))
            return;
        invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(&rectTransform));
        invocation.Invoke();
    }
};

MonoComponentScripting gComponentScripting;
}

void InstallComponentScriptingInterface()
{
    SetComponentScriptingInterface(&gComponentScripting);
}

void RemoveComponentScriptingInterface()
{
    SetComponentScriptingInterface(nullptr);
}
