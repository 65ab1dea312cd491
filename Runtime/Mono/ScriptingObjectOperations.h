#pragma once

// The engine operations that scripts reach through the core bindings and that need script
// components: creating scriptable objects, destroying objects, finding all objects of a type,
// getting a component by name, sending messages to scripts by method name, and invoking script
// methods by name after a delay. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

class MonoBehaviour;
class Object;
namespace Tolva { class GameObject; }

// Scriptable objects: script components without a game object.
// A new one of the type's class, reset and awoken when reset is set; its managed instance.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr type, bool reset);
// A new one of the runtime script of that class name; null (logged) when none can be made.
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
// The managed constructor of a scriptable object made with "new": gives it its engine object.
// Refuses (logged and raised) off the main thread.
void CreateScriptableObjectForWrapper(ScriptingObjectPtr wrapper);

namespace Scripting
{
// Destroys the object after the delay; with no delay a behaviour, or the behaviours of a game
// object and of its direct children, are disabled at once.
void DestroyObjectFromScripting(Object* object, float delay);
}

// Every live object of the type's class: mode 0 all, 1 scene objects only (not hidden, in active
// game objects), 2 hidden ones too. A managed array of the searched class; null (logged) for a
// type that is no engine object class.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr type, int mode);
// The first component of the game object of the engine class or script class of that name.
ScriptingObjectPtr GetScriptingComponentByName(Tolva::GameObject& gameObject, const char* name);

// Calls the method of that name with the argument on every script of the game object (and, for
// the broadcast, of its children depth first; upwards, of its parents); true when any was called.
bool SendMessageToGameObject(Tolva::GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
bool BroadcastMessageToHierarchy(Tolva::GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
bool SendMessageUpwardsToParents(Tolva::GameObject& gameObject, const char* name, ScriptingObjectPtr argument);

// Delayed calls of a behaviour's methods by name. A repeat rate that is neither 0 nor above
// 0.00001 raises a managed exception.
void InvokeDelayed(MonoBehaviour* behaviour, const char* name, float delay, float repeatRate);
void CancelInvoke(MonoBehaviour& behaviour, const char* name);      // every pending invoke when name is null
bool IsInvoking(MonoBehaviour& behaviour, const char* name);        // any pending invoke when name is null
