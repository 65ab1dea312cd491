#pragma once

// Components of a game object found by managed type: the first or all components of an engine
// component class, a script class or an interface, on the game object alone, with its children or
// with its parents. The type is classified once by its class-ID word; engine classes then match by
// class ID, script classes and interfaces by managed class. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

namespace Tolva { class GameObject; }

struct ComponentSearchRequest
{
    Tolva::GameObject* gameObject = nullptr;   // where the search starts
    ScriptingObjectPtr type = nullptr;         // the managed System.Type searched for
    ScriptingObjectPtr resultList = nullptr;   // a managed List to fill, or null to answer an array
    bool recursive = false;                    // also the children, or the parents (direction 1)
    bool onlyFirst = false;                    // one component, not all
    bool includeInactive = false;              // visit inactive children or parents too
    int  direction = 0;                        // 0 children, 1 parents
    bool useSearchTypeAsArrayType = false;     // the array's element class is the searched one, else Component
};

// The first component's wrapper (only first), a new array of all of them, or null after filling
// the result list. A null type raises a managed ArgumentException.
ScriptingObjectPtr GetComponentsImplementation(const ComponentSearchRequest& request);
// The first component of the type on the game object alone.
ScriptingObjectPtr GetComponentFastPathImplementation(Tolva::GameObject& gameObject, ScriptingObjectPtr type);
