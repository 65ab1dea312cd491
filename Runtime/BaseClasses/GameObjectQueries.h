#pragma once

// Engine-wide operations over game objects that modules and the script bindings use: components
// found upward or downward in a hierarchy, active game objects found by tag, the main camera, an
// object described by name, type and place in the hierarchy, and an object reset to its defaults.
// Main thread only.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;
namespace Tolva { class Component; class GameObject; }

enum { kMainCameraTag = 5 };

// The object itself when it is a game object, a component's game object, else null.
Tolva::GameObject* GetGameObjectOf(Object* object);

// Components.
// The first component of exactly the class on the game object or, upward, on its parents' game
// objects; null when the game object has no transform or nothing matches.
Tolva::Component* FindComponentInParents(Tolva::GameObject& gameObject, int classID);
// Appends, in list order, every component derived from the class.
void GetComponentsOfClass(Tolva::GameObject& gameObject, int classID, dynamic_array<Tolva::Component*>& result);
// The same on the game object, then on every descendant depth first in child order, active or not.
void GetComponentsOfClassInChildren(Tolva::GameObject& gameObject, int classID, dynamic_array<Tolva::Component*>& result);
// The same, skipping the components of game objects that are not active unless includeInactive.
void GetComponentsInChildrenRecursive(Tolva::GameObject& gameObject, bool includeInactive, int classID,
                                      dynamic_array<Tolva::Component*>& result);
// For script components (class 114), the first whose live managed instance is of the script's
// class or derived from it (null without a script or without its class); for any other class,
// the first component derived from it.
Tolva::Component* FindComponentOfClassOrScript(Tolva::GameObject& gameObject, int classID, Object* script);

// Active game objects by tag (untagged ones, tag 0, are never found), in activation order.
Tolva::GameObject* FindActiveGameObjectWithTag(uint32_t tag);
void FindActiveGameObjectsWithTag(uint32_t tag, dynamic_array<Tolva::GameObject*>& result);
// The enabled camera of the earliest active game object tagged "MainCamera" that has one, or null.
Tolva::Component* FindMainCamera();

// Descriptions.
// "null", or "<name> (<type>)" with the script's full class name for a script component and
// "TolvaEngine.<class name>" for anything else.
TolvaStr GetObjectDescription(Object* object);
// The names from the root down to a game object (or a component's game object), joined by "/";
// empty for null and for any other object.
TolvaStr GetGameObjectPath(Object* object);
// "Scene hierarchy path \"<path>\"", or empty when there is no path.
TolvaStr GetSceneHierarchyPathDescription(Object* object);

// Reset, SmartReset, then AwakeFromLoad as after a reset.
void SmartResetObject(Object& object);
