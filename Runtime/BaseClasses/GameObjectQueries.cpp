/*
 * Answers questions about game objects by walking three structures: the transform hierarchy, a
 * game object's own component list and the global list of active tagged game objects. Downward
 * searches share one depth-first walk and differ only in the visitor they pass; upward searches
 * climb the transform parents. The descriptions build on each other, from object to game object to
 * path to sentence. Result arrays are appended to and not cleared, so a caller may gather several
 * searches in one array.
 */
#include "Runtime/BaseClasses/GameObjectQueries.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

using Tolva::Component;
using Tolva::GameObject;

namespace
{
const int kCameraClassID = 20;
const int kMonoBehaviourClassID = 114;

// Visits the game object before its children. Without a transform the walk ends at the game object
// itself, and a child transform that has no game object is passed over with everything below it.
template<class Visit>
void VisitHierarchy(GameObject& gameObject, Visit& visit)
{
    visit(gameObject);
    Transform* transform = gameObject.QueryComponentTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            VisitHierarchy(*child, visit);
    }
}
}

// A component that is not attached gives null too, so callers must test the result even for
// components.
GameObject* GetGameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->GetClassID() == GameObject::GetClassIDStatic())
        return static_cast<GameObject*>(object);
    if (object->IsDerivedFrom(Component::GetClassIDStatic()))
        return static_cast<Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

Component* FindComponentInParents(GameObject& gameObject, int classID)
{
    // The climb begins at the transform, so a game object without one finds nothing, not even a
    // component of its own.
    for (Transform* transform = gameObject.QueryComponentTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        // A transform without a game object does not end the search; the loop goes on to its
        // parent.
        if (owner == nullptr)
            continue;
        if (Component* found = owner->QueryComponentExactTypeImplementation(classID))
            return found;
    }
    return nullptr;
}

void GetComponentsOfClass(GameObject& gameObject, int classID, dynamic_array<Component*>& result)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The test needs only the class ID stored in the list; the component pointer is fetched
        // for matches alone.
        if (Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), classID))
            result.push_back(gameObject.GetComponentPtrAtIndex(i));
    }
}

void GetComponentsOfClassInChildren(GameObject& gameObject, int classID, dynamic_array<Component*>& result)
{
    auto visit = [&](GameObject& node) { GetComponentsOfClass(node, classID, result); };
    VisitHierarchy(gameObject, visit);
}

void GetComponentsInChildrenRecursive(GameObject& gameObject, bool includeInactive, int classID, dynamic_array<Component*>& result)
{
    // Children are visited even below an inactive game object; being inactive too, they are
    // skipped by their own test.
    auto visit = [&](GameObject& node) {
        if (includeInactive || node.IsActive())
            GetComponentsOfClass(node, classID, result);
    };
    VisitHierarchy(gameObject, visit);
}

Component* FindComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script)
{
    // The script matters only for class 114; other classes ignore it.
    if (classID != kMonoBehaviourClassID)
        return gameObject.QueryComponentImplementation(classID);
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    if (script == nullptr || scripting == nullptr)
        return nullptr;
    MonoClass* scriptClass = scripting->GetClassOfScript(*script);
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), kMonoBehaviourClassID))
            continue;
        Component& component = gameObject.GetComponentAtIndex(i);
        // A component without a live instance has no class to compare and is skipped, so a later
        // one can still match.
        MonoClass* instanceClass = scripting->GetScriptInstanceClass(component);
        if (instanceClass != nullptr && scripting->IsSubclassOf(instanceClass, scriptClass))
            return &component;
    }
    return nullptr;
}

GameObject* FindActiveGameObjectWithTag(uint32_t tag)
{
    // Only the tagged list is walked; untagged game objects are linked in another list, which is
    // why tag 0 finds nothing.
    for (ListNode<GameObject>& node : GameObject::GetActiveGameObjectLists().tagged)
    {
        if (node.GetData()->GetTag() == tag)
            return node.GetData();
    }
    return nullptr;
}

void FindActiveGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result)
{
    for (ListNode<GameObject>& node : GameObject::GetActiveGameObjectLists().tagged)
    {
        if (node.GetData()->GetTag() == tag)
            result.push_back(node.GetData());
    }
}

Component* FindMainCamera()
{
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindActiveGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        // Only the first camera of a game object is looked at; if it is disabled the search moves
        // to the next game object. The cast relies on class 20 being a behaviour.
        Component* camera = gameObject->QueryComponentExactTypeImplementation(kCameraClassID);
        if (camera != nullptr && static_cast<Tolva::Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

TolvaStr GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    TolvaStr type;
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    // The class must be exactly 114 for the cast to Component to hold; without the scripting
    // interface a script component falls back to its engine class name.
    if (object->GetClassID() == kMonoBehaviourClassID && scripting != nullptr)
        type = scripting->GetScriptFullClassName(*static_cast<Component*>(object));
    else
        type = TolvaStr("TolvaEngine.") + object->GetClassNameA();
    return TolvaStr(object->GetName()) + " (" + type + ")";
}

TolvaStr GetGameObjectPath(Object* object)
{
    GameObject* gameObject = GetGameObjectOf(object);
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? CalculateTransformPath(*transform, nullptr) : TolvaStr();
}

TolvaStr GetSceneHierarchyPathDescription(Object* object)
{
    const TolvaStr path = GetGameObjectPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}

void SmartResetObject(Object& object)
{
    // The awake comes last so that it works on the values both resets have left.
    object.Reset();
    object.SmartReset();
    object.AwakeFromLoad(kDefaultAwakeFromLoad);
}
