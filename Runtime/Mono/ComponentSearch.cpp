/*
 * Finds the components of a game object that match a managed type and returns them to managed code
 * as one wrapper, a new array or a filled list. The type is first sorted into one of four kinds; a
 * Search then tests the components it visits with Matches and collects the hits, on one object,
 * down through the children or up through the parents. The fast path asks the game object directly
 * when the type has an engine class ID and uses the general search otherwise.
 */
#include "Runtime/Mono/ComponentSearch.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

using Tolva::Component;
using Tolva::GameObject;

namespace
{
// Components with this class ID are cast to MonoBehaviour below, so it must stay the ID of that
// class.
const int kMonoBehaviourClassID = 114;

enum SearchKind
{
    kDerivedClassID = 0,
    kExactClassID = 1,
    kScriptClass = 2,
    kInterface = 3
};

struct SearchType
{
    SearchKind kind;
    int classID;
    ScriptingClassPtr klass;
};

SearchType Classify(ScriptingClassPtr klass)
{
    bool exact = false;
    // An answer of -1 means the class has no engine class ID, which leaves a script class or an
    // interface. With an ID, the exact flag decides whether derived engine classes match too.
    const int classID = scripting_class_get_class_id(klass, &exact);
    if (classID != -1)
        return SearchType{exact ? kExactClassID : kDerivedClassID, classID, klass};
    return SearchType{scripting_class_is_interface(klass) ? kInterface : kScriptClass, -1, klass};
}

bool Matches(const SearchType& type, int classID, Component& component)
{
    switch (type.kind)
    {
    case kDerivedClassID:
        return Object::IsDerivedFromClassID(classID, type.classID);
    case kExactClassID:
        return classID == type.classID;
    case kScriptClass:
    {
        if (classID != kMonoBehaviourClassID)
            return false;
        ScriptingClassPtr scriptClass = static_cast<MonoBehaviour&>(component).GetClass();
        // The class can be null, and such a component matches no script search.
        return scriptClass != nullptr && scripting_class_has_parent(scriptClass, type.klass);
    }
    case kInterface:
    {
        ScriptingClassPtr managed = nullptr;
        // Script components answer with their own class; engine components have one only through
        // the class-ID table, so an ID past its end matches no interface.
        if (classID == kMonoBehaviourClassID)
            managed = static_cast<MonoBehaviour&>(component).GetClass();
        else if (const ScriptingManager* manager = GetScriptingManagerPtr())
            managed = classID < manager->GetClassIDTableSize() ? manager->ClassIDToScriptingClass(classID) : nullptr;
        return managed != nullptr && scripting_class_is_subclass_of(managed, type.klass);
    }
    }
    return false;
}

class Search
{
public:
    Search(const SearchType& type, bool onlyFirst) : m_Type(type), m_OnlyFirst(onlyFirst), m_Found(kMemTempAlloc) {}

    // One game object; true when the search is over (only first, and found).
    bool Level(GameObject& gameObject, bool skipActiveTest)
    {
        if (!skipActiveTest && !gameObject.IsActive())
            return false;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component == nullptr || !Matches(m_Type, gameObject.GetComponentClassIDAtIndex(i), *component))
                continue;
            // Space is reserved at the first match, so a search that finds nothing reserves none.
            if (m_Found.empty())
                m_Found.reserve(10);
            m_Found.push_back(component);
            if (m_OnlyFirst)
                return true;
        }
        // False tells the walks to go on, which is also the answer after matches when all are
        // wanted.
        return false;
    }

    // The game object, then each child whose own flag is set (every child when inactive ones
    // count), depth first.
    bool Children(GameObject& gameObject, bool includeInactive, bool skipActiveTest)
    {
        if (Level(gameObject, skipActiveTest))
            return true;
        Transform* transform = gameObject.QueryComponentTransform();
        for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        {
            GameObject* child = transform->GetChild(i).GetGameObjectPtr();
            // A child that is inactive by its own flag hides its whole subtree unless inactive
            // ones count. The flag has been tested here, so the child's own level skips the active
            // test.
            if (child != nullptr && (includeInactive || child->IsSelfActive()) && Children(*child, includeInactive, true))
                return true;
        }
        return false;
    }

    void Parents(GameObject& gameObject, bool includeInactive)
    {
        for (GameObject* level = &gameObject; level != nullptr;)
        {
            // Unlike in the walk down, an inactive object is only passed over: its components are
            // skipped, and the walk still goes on to its parent. The start object is tested too.
            if (Level(*level, includeInactive))
                return;
            Transform* transform = level->QueryComponentTransform();
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            level = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    dynamic_array<Object*>& Found() { return m_Found; }

private:
    SearchType m_Type;
    bool m_OnlyFirst;
    dynamic_array<Object*> m_Found;
};
}

ScriptingObjectPtr GetComponentsImplementation(const ComponentSearchRequest& request)
{
    if (request.type == nullptr)
    {
        Scripting::RaiseArgumentException("Type cannot be null.");
        return nullptr;
    }
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(request.type);
    if (klass == nullptr || request.gameObject == nullptr)
        return nullptr;
    Search search(Classify(klass), request.onlyFirst);
    // The start object is searched even when inactive, here and in the walk to the children; only
    // the walk to the parents tests it.
    if (!request.recursive)
        search.Level(*request.gameObject, true);
    else if (request.direction == 0)
        search.Children(*request.gameObject, request.includeInactive, true);
    else
        search.Parents(*request.gameObject, request.includeInactive);

    dynamic_array<Object*>& found = search.Found();
    if (request.onlyFirst)
        return found.empty() ? nullptr : Scripting::ScriptingWrapperFor(found[0]);
    ScriptingClassPtr elementClass = request.useSearchTypeAsArrayType ? klass : GetCoreScriptingClasses().component;
    if (request.resultList != nullptr)
    {
        Scripting::FillScriptingListWithObjects(request.resultList, elementClass, found);
        return nullptr;
    }
    // Finding nothing gives an array of length 0, not null.
    ScriptingArrayPtr array = scripting_array_new(elementClass, sizeof(ScriptingObjectPtr), found.size());
    Scripting::FillScriptingArrayWithObjects(array, found);
    return reinterpret_cast<ScriptingObjectPtr>(array);
}

ScriptingObjectPtr GetComponentFastPathImplementation(GameObject& gameObject, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
    bool exact = false;
    const int classID = klass != nullptr ? scripting_class_get_class_id(klass, &exact) : -1;
    // A null type also ends up with -1 and goes on to the general search, which raises the
    // ArgumentException.
    if (classID != -1)
    {
        Component* component = exact ? gameObject.QueryComponentExactTypeImplementation(classID)
                                      : gameObject.QueryComponentImplementation(classID);
        return Scripting::ScriptingWrapperFor(component);
    }
    ComponentSearchRequest request;
    request.gameObject = &gameObject;
    request.type = type;
    request.onlyFirst = true;
    request.includeInactive = true;
    request.useSearchTypeAsArrayType = true;
    return GetComponentsImplementation(request);
}
