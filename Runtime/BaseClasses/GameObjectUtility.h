#pragma once

#include "Runtime/Utilities/TolvaString.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
class Object;
namespace Tolva { class Component; class GameObject; }

// Adding and removing components with every engine rule, and creating game objects from code.
// A refusal changes nothing, answers null or false and, when the caller passes an error text,
// leaves exactly one message in it; every check finishes before the first component is made.
// Script classes (class ID 114) come with a managed class and need the scripting runtime.

// The component of classID (created last, after what it requires), or null.
Tolva::Component* AddComponent(Tolva::GameObject& gameObject, int classID, MonoClass* scriptClass, TolvaStr* error);
// By class name ("TolvaEngine." prefix allowed) or runtime script name.
Tolva::Component* AddComponentByName(Tolva::GameObject& gameObject, const char* className, TolvaStr* error);
// Each name in order until a null one; every failure is logged.
void AddComponents(Tolva::GameObject& gameObject, const char* firstName, ...);
// One component without the requirement, conflict and script checks.
Tolva::Component* AddComponentUnchecked(Tolva::GameObject& gameObject, int classID, MonoClass* scriptClass, TolvaStr* error);
// The creation step shared by the two above.
Tolva::Component* CreateAndAddComponent(int classID, Tolva::GameObject& gameObject, MonoClass* scriptClass, Object* script, TolvaStr* error);
// False when the game object already has a component of the class (and it may not repeat) or a
// conflicting one.
bool CanComponentBeAdded(Tolva::GameObject& gameObject, int classID);

// Whether the component can go without breaking what the others require; replacementClassID
// (-1 for none) is a class about to take its place.
bool CanRemoveComponent(Tolva::Component* component, TolvaStr* error);
bool CanRemoveComponent(Tolva::Component* component, int replacementClassID, TolvaStr* error);
// Deactivates, tells, unlinks and destroys one attached component that may be removed; false
// (nothing destroyed) when script code destroyed it on the way.
bool DestroyAttachedComponent(Tolva::Component& component);
// Destroys an object at once with every engine rule: a component after the removal checks (skipped
// when forceDestroy, which a RectTransform still refuses), a game object with its whole hierarchy
// through a batch deletion, any other object directly; asset bundles are refused. A refusal
// changes nothing and logs one error. Null does nothing.
void DestroyObjectHighLevel(Object* object, bool forceDestroy = false);
// The game-object branch of the above, without its refusals: deactivates the hierarchy, tells every
// game object and component, detaches it from its parent and deletes it bottom-up in a batch. A
// game object below it that is being activated stays alive with its descendants, as a root of the
// active scene.
void DestroyGameObjectHierarchy(Tolva::GameObject& gameObject);
// A script component's script class name with " (Script)", else the class name.
TolvaStr GetComponentTypeName(Object* object);

// A new active game object with the named components.
Tolva::GameObject& CreateGameObject(const char* name, const char* firstComponentName, ...);
Tolva::GameObject& CreateGameObjectWithHideFlags(const char* name, bool active, int hideFlags, const char* firstComponentName, ...);

// The native side of the scripts' AddComponent and game-object constructor.
MonoObject* ScriptingAddComponentByName(Tolva::GameObject* gameObject, const char* name);
MonoObject* ScriptingAddComponentByType(Tolva::GameObject* gameObject, MonoObject* type);
Tolva::GameObject& ScriptingCreateGameObject(const char* name);
