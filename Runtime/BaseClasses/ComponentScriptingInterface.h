#pragma once

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
class Object;
class RectTransform;
namespace Tolva { class Component; }

// What adding and removing components, cloning, the game-object queries and laying out rect
// transforms need of the scripting runtime, which sits above the object model: script assets and
// their classes, the managed attribute helpers, and the set-up of a new script component. The
// runtime installs its implementation at start-up; without one no script component can be added,
// and script classes play no part in the rules.
class ComponentScriptingInterface
{
public:
    virtual ~ComponentScriptingInterface() {}

    // Script assets (MonoScript objects).
    virtual Object* FindScriptForClass(MonoClass* klass) = 0;           // null when none
    virtual MonoClass* FindScriptClassByName(const char* name) = 0;     // the class of a runtime script of that name, or null
    virtual int GetScriptType(Object& script) = 0;                      // 0 attachable, -1 not compiled, -3..-6, other
    virtual bool IsEditorScript(Object& script) = 0;
    virtual TolvaStr GetScriptName(Object& script) = 0;
    virtual TolvaStr GetScriptClassName(Object& script) = 0;
    virtual Object* CreateRuntimeScriptForClass(MonoClass* klass) = 0;  // a new script asset for the class

    // Managed classes.
    virtual MonoClass* ClassIDToScriptingClass(int classID) = 0;        // the managed class of an engine class, or null
    virtual MonoClass* ClassFromTypeObject(MonoObject* type) = 0;       // null for null
    virtual bool IsSubclassOf(MonoClass* klass, MonoClass* base) = 0;   // the class itself included
    virtual bool IsMonoBehaviourClass(MonoClass* klass) = 0;            // derives from the managed MonoBehaviour
    virtual TolvaStr GetClassName(MonoClass* klass) = 0;
    virtual TolvaStr GetClassNamespace(MonoClass* klass) = 0;

    // The managed attribute helpers: the class of the ancestry that allows one instance per game
    // object (or null), and the required component classes (an element may be null).
    virtual MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass) = 0;
    virtual void GetRequiredComponents(MonoClass* klass, dynamic_array<MonoClass*>& required) = 0;

    // Script components.
    virtual MonoClass* GetScriptClassOfComponent(Tolva::Component& component) = 0; // null for engine components
    // Gives a new script component its script (or class); may run script code, which may destroy it.
    virtual void SetupScriptComponent(Tolva::Component& component, Object* script, MonoClass* klass) = 0;
    virtual MonoObject* ScriptingWrapperFor(Object* object) = 0;
    // Whether a script component's own destruction is under way (its OnDisable or OnDestroy runs).
    virtual bool IsScriptComponentDestroying(Tolva::Component&) { return false; }
    // A new, still empty script component takes over its source's script (or its script class
    // when the script cannot be found) before the source's data is copied into it.
    virtual void PrepareScriptClone(Tolva::Component&, Tolva::Component&) {}
    // A script component just produced for a file's read, before its fields are read: it takes
    // the script reference and builds its script cache for the script's class (none without a
    // script object), so that its script fields can be read.
    virtual void PrepareScriptComponentForRead(Tolva::Component&, int /*scriptInstanceID*/, Object* /*script*/) {}
    // The namespace-qualified class name of a script component's script, or "".
    virtual TolvaStr GetScriptFullClassName(Tolva::Component&) { return ""; }
    // The class of a script asset, or null when it has none.
    virtual MonoClass* GetClassOfScript(Object&)       { return nullptr; }
    // The class of a script component's live managed instance, or null without one.
    virtual MonoClass* GetScriptInstanceClass(Tolva::Component&) { return nullptr; }

    // Rect transforms: the managed "SendReapplyDrivenProperties" of "RectTransform".
    virtual void SendReapplyDrivenProperties(RectTransform& rectTransform) = 0;
};

// Installs the runtime's implementation (null removes it).
void SetComponentScriptingInterface(ComponentScriptingInterface* scripting);
// The installed implementation, or null.
ComponentScriptingInterface* GetComponentScriptingInterface();
