#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Utilities/StringFormat.h"

using Tolva::Component;
using Tolva::GameObject;

namespace
{
enum
{
    kComponentClassID = 2,
    kMonoBehaviourClassID = 114,
    kAssetBundleClassID = 142,
    kRectTransformClassID = 224,
};

const ProfilerInformation gDestroyMarker("Destroy", kProfilerOther);

const char kDestroyingTwice[] = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kGameObjectActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

bool IsActivating(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActivating();
}

bool IsScriptComponentDestroying(Component& component)
{
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    return scripting != nullptr && component.IsDerivedFrom(kMonoBehaviourClassID) && scripting->IsScriptComponentDestroying(component);
}

// Out of line: its error text would weigh on the game object's path beside it.
__attribute__((noinline)) void DestroyComponentHighLevel(Component& component, bool forceDestroy)
{
    if (IsScriptComponentDestroying(component))
    {
        ErrorString(kDestroyingTwice);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DestroySingleObject(&component);
        return;
    }
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or "
                          "OnValidate. You must use Destroy instead.",
                          component.GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kDestroyingTwice);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return;
    }
    TolvaStr error;
    if (!forceDestroy && !CanRemoveComponent(&component, -1, &error))
    {
        ErrorStringObject(error.c_str(), component.GetInstanceID());
        return;
    }
    if (component.GetClassID() == kRectTransformClassID)
    {
        ErrorStringObject(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call 'Destroy' on "
                                 "the game object instead. Destroying the RectTransform component is not allowed.",
                                 gameObject->GetName())
                              .c_str(),
                          component.GetInstanceID());
        return;
    }
    DestroyAttachedComponent(component);
}

// Each object of a game object leaves the instance-ID map at the commit: its slot is fetched
// meanwhile, once for the components made with the game object, whose slots share its line.
void PrefetchMapSlots(const GameObject& gameObject)
{
    const int instanceID = gameObject.GetInstanceID();
    PrefetchMapSlotOfDestroyedObject(instanceID);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && !InstanceIdHash::ShareFirstLine(component->GetInstanceID(), instanceID))
            PrefetchMapSlotOfDestroyedObject(component->GetInstanceID());
    }
}

// Tells every game object of the hierarchy and its components that they go, and counts them.
// Script code runs here, so the children are read afresh at every step. The root's map slots were
// asked for before its deactivation; each descendant's are asked for here. Returns the game
// object's transform: once it is being destroyed no component joins or leaves it, so the rest of
// the destruction keeps that answer.
Transform* PrepareHierarchyForDestruction(GameObject& gameObject, uint32_t& count, bool isRoot)
{
    if (gameObject.IsActivating())
        return gameObject.QueryComponentTransform();
    GameObject::InvokeDestroyedCallback(&gameObject);
    gameObject.WillDestroyGameObject();
    count += static_cast<uint32_t>(gameObject.GetComponentCount()) + 1;
    if (!isRoot)
        PrefetchMapSlots(gameObject);
    Transform* transform = gameObject.QueryComponentTransform();
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            PrepareHierarchyForDestruction(*child, count, false);
    }
    return transform;
}

// A game object being activated is left alive with its descendants. Its parent goes with the
// hierarchy, so it must not keep pointing at it: it becomes a root of the active scene.
void KeepActivatingGameObject(GameObject& gameObject)
{
    ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
    Transform* transform = gameObject.QueryComponentTransform();
    if (transform == nullptr)
        return;
    transform->RemoveFromParent(true);
    transform->GetParentPtrInternal() = nullptr;
    if (TolvaScene* scene = GetActiveScene())
        AddRootTransformToScene(*scene, *transform);
}

// A persistent object leaves its file, marked destroyed, before it joins a batch.
inline void LeaveFileBeforeDeletion(Object& object)
{
    if (object.IsPersistent())
    {
        if (PersistentObjectSource* source = GetPersistentObjectSource())
            source->MakeObjectUnpersistent(object.GetInstanceID(), kUnpersistAndMarkDestroyed);
    }
}

inline void AddToBatch(BatchDelete& batch, Object& object)
{
    LeaveFileBeforeDeletion(object);
    AddToBatchDelete(batch, &object);
}

void CollectHierarchy(GameObject& gameObject, Transform* transform, BatchDelete& batch);

// Each child's subtree in turn. Out of line: a game object without children does not carry its
// copy of the list.
__attribute__((noinline)) void CollectChildren(const Transform& transform, BatchDelete& batch)
{
    // A kept child leaves the list, so the walk goes over a copy.
    dynamic_array<Transform*> children(kMemTempAlloc);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        children.push_back(&transform.GetChild(i));
    for (Transform* child : children)
    {
        if (GameObject* childObject = child->GetGameObjectPtr())
            CollectHierarchy(*childObject, childObject->QueryComponentTransform(), batch);
    }
}

// Bottom-up: every subtree before its game object, each game object after its own components.
// The transform is the game object's.
void CollectHierarchy(GameObject& gameObject, Transform* transform, BatchDelete& batch)
{
    if (gameObject.IsActivating())
    {
        KeepActivatingGameObject(gameObject);
        return;
    }
    if (transform != nullptr && transform->GetChildrenCount() != 0)
        CollectChildren(*transform, batch);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            AddToBatch(batch, *component);
    }
    AddToBatch(batch, gameObject);
}

// A game object whose only component is a transform (not a rect transform) without children:
// neither its deactivation nor the news of its end runs any code, and nothing can join it once it
// is being destroyed, so it goes in one pass over its two objects, with the general form's steps
// in the general form's order. A destroyed callback may change the object before it is told, so
// while one is installed the general form runs.
bool IsBareLeaf(const GameObject& gameObject, const Transform* transform)
{
    return transform != nullptr && gameObject.GetComponentCount() == 1 && transform->GetClassID() == Transform::GetClassIDStatic() &&
           transform->GetChildrenCount() == 0 && !gameObject.IsActivating() && !GameObject::HasDestroyedCallback();
}

void DestroyBareLeaf(GameObject& gameObject, Transform& transform)
{
    // The two map slots, as PrefetchMapSlots asks for them.
    const int gameObjectID = gameObject.GetInstanceID();
    const int transformID = transform.GetInstanceID();
    PrefetchMapSlotOfDestroyedObject(gameObjectID);
    if (!InstanceIdHash::ShareFirstLine(transformID, gameObjectID))
        PrefetchMapSlotOfDestroyedObject(transformID);
    gameObject.DeactivateAndMarkDestroyingBareLeaf();
    if (transform.GetParent() != nullptr)
        transform.RemoveFromParent(true);
    LeaveFileBeforeDeletion(transform);
    LeaveFileBeforeDeletion(gameObject);
    Object* const objects[] = {&transform, &gameObject};
    DeleteObjectsInOneBatch(objects, 2);
}

// transform: the game object's, as QueryComponentTransform gives it now.
void DestroyHierarchy(GameObject& gameObject, Transform* transform)
{
    if (IsBareLeaf(gameObject, transform))
    {
        DestroyBareLeaf(gameObject, *transform);
        return;
    }
    // The root's slots are asked for before its deactivation, the longest step before the commit.
    PrefetchMapSlots(gameObject);
    gameObject.Deactivate(Tolva::kWillDestroyGameObjectDeactivate, transform);
    uint32_t count = 0;
    // The deactivation ran scripts: the transform is asked for again.
    Transform* destroyed = PrepareHierarchyForDestruction(gameObject, count, true);
    // A root has no parent to leave.
    if (destroyed != nullptr && destroyed->GetParent() != nullptr)
        destroyed->RemoveFromParent(true);
    if (count == 0)
        return;
    BatchDelete batch;
    CreateBatchDelete(batch, count);
    CollectHierarchy(gameObject, destroyed, batch);
    CommitBatchDelete(batch);
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or "
                          "OnValidate. You must use Destroy instead.",
                          gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsDestroying())
    {
        ErrorString(kDestroyingTwice);
        return;
    }
    Transform* transform = gameObject.QueryComponentTransform();
    if (gameObject.IsActivating() || (transform != nullptr && IsActivating(transform->GetParent())))
    {
        ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    DestroyHierarchy(gameObject, transform);
}
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    DestroyHierarchy(gameObject, gameObject.QueryComponentTransform());
}

void DestroyObjectHighLevel(Object* object, bool forceDestroy)
{
    if (object == nullptr)
        return;
    ProfilerAutoSample sample(&gDestroyMarker, object->GetInstanceID());
    // The game object first: its test is one compare of the cached class ID, and an object of
    // class 1 is never a component.
    if (object->GetClassID() == GameObject::GetClassIDStatic())
        DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
    else if (object->IsDerivedFrom(kComponentClassID))
        DestroyComponentHighLevel(*static_cast<Component*>(object), forceDestroy);
    else if (object->IsDerivedFrom(kAssetBundleClassID))
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
                          object->GetInstanceID());
    else
        DestroySingleObject(object);
}
