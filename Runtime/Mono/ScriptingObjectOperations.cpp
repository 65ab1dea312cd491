/*
 * Carries out the object operations scripts ask for: making scriptable objects, destroying,
 * searching, and calling script methods by name. Managed types and names are first turned into a
 * class or a class ID, then engine objects are searched or made, and their managed instances go
 * back to the caller. Message sending runs script code that may destroy the very objects being
 * walked, so those functions keep instance IDs and look them up again after the calls. Delayed
 * invokes are handed to the DelayedCallManager, where the callback's address together with the
 * behaviour identifies them for cancelling and querying.
 */
#include "Runtime/Mono/ScriptingObjectOperations.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdlib>
#include <cstring>

using Tolva::GameObject;

namespace
{
const int kComponentClassID = 2;
const int kBehaviourClassID = 8;
const int kMonoBehaviourClassID = 114;
const int kDontSaveHideFlag = 4;
const int kInvokeModes = kDelayedCallFixedStep | kDelayedCallPerFrame;

// Yields a bare object with an instance ID but no class; each caller must follow with SetClass or
// SetScript before using its managed instance.
MonoBehaviour* NewScriptableObject()
{
    return static_cast<MonoBehaviour*>(
        Object::AllocateAndAssignInstanceID(MonoBehaviour::PRODUCE(kMemBaseObject, kObjectCreateDefault)));
}

ScriptingObjectPtr ManagedInstanceOf(Object* object)
{
    return object != nullptr ? object->GetCachedScriptingObject() : nullptr;
}

MonoBehaviour* AsScriptComponent(Tolva::Component* component)
{
    return component != nullptr && component->IsDerivedFrom(kMonoBehaviourClassID) ? static_cast<MonoBehaviour*>(component) : nullptr;
}

// Whether an object counts as part of an active scene.
bool PassesSceneTest(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom(GameObject::GetClassIDStatic()))
        return static_cast<GameObject&>(object).IsActive();
    if (!object.IsDerivedFrom(kComponentClassID))
        return true;
    if (object.IsDerivedFrom(kMonoBehaviourClassID) && static_cast<MonoBehaviour&>(object).GetScriptType() == kScriptTypeScriptableObject)
        return true;
    const GameObject* gameObject = static_cast<Tolva::Component&>(object).GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void DisableBehavioursOf(GameObject& gameObject)
{
    // The count is read anew on each pass, so the index stays in range if disabling a behaviour
    // changes the component list.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(kBehaviourClassID))
            static_cast<Tolva::Behaviour*>(component)->SetEnabled(false);
    }
}

// Sends to the script components of one game object; stops when one of them destroyed the game
// object (gone is set then).
bool SendToScripts(GameObject& gameObject, const char* name, ScriptingObjectPtr argument, bool& gone)
{
    // Taken before any script runs: once the object is destroyed the reference may no longer be
    // read, while the ID can still be looked up.
    const int gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    gone = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Only this exact class ID goes on, which is what makes the static_cast below valid.
        if (gameObject.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        // Scripts without a managed instance have nothing to call and are passed over, as are
        // scripts that lack the method; neither makes the result true.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        const ScriptingMethodMono method = behaviour->FindMethod(name);
        if (scripting_method_is_empty(method))
            continue;
        behaviour->InvokeMethodOrCoroutineChecked(method, argument);
        called = true;
        // Compares addresses only and does not read the game object, so the test also works after
        // its destruction.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
        {
            gone = true;
            // True even though the object is gone, because a call was made.
            return true;
        }
    }
    return called;
}

// Object must be a MonoBehaviour, which holds because InvokeDelayed registers nothing else. The
// instance is tested when the call falls due, since it may have gone during the delay.
void InvokeCallback(Object* object, void* name)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(name));
}

// Pairs with the strdup in InvokeDelayed, so the name has to be released with free and not with an
// engine allocator.
void FreeInvokeName(void* name)
{
    std::free(name);
}

// Compares text and not pointers, as each pending call owns its own copy of the name.
bool HasInvokeName(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}
}

// Scriptable objects.

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr type, bool reset)
{
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptableObject();
    behaviour->SetClass(klass);
    // Without reset the caller receives an object that has its class but has not been awoken here.
    if (reset)
        ResetAndAwakeFromLoad(*behaviour, true);
    return behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // With no scripting manager the lookup counts as a script that was not found, and the first
    // error below is logged.
    MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScriptByName(className) : nullptr;
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", className).c_str());
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", className).c_str());
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", className).c_str());
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptableObject();
    behaviour->SetScript(PPtr<MonoScript>(script));
    ResetAndAwakeFromLoad(*behaviour, true);
    return behaviour->GetInstance();
}

void CreateScriptableObjectForWrapper(ScriptingObjectPtr wrapper)
{
    // A nonzero ID means the wrapper already belongs to an engine object; making a second one
    // would rebind it.
    if (wrapper == nullptr || Scripting::GetInstanceIDFromScriptingWrapper(wrapper) != 0)
        return;
    if (!Thread::CurrentThreadIsMainThread())
    {
        const char message[] =
            "ScriptableObject.ctor can only be called from the main thread.\nConstructors and field initializers will be executed "
            "from the loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
            "instead move initialization code to the Awake or Start function.";
        ErrorString(message);
        // The text is passed as an argument to "%s" so that it is not itself read as a format
        // string.
        Scripting::RaiseArgumentException("%s", message);
        return;
    }
    ScriptingClassPtr klass = scripting_object_get_class(wrapper);
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    // The dot is written only for a class inside a namespace: "Game" and "Item" give "Game.Item",
    // an empty namespace gives just "Item".
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.", nameSpace,
                         nameSpace[0] != '\0' ? "." : "", name, name).c_str());
    MonoBehaviour* behaviour = NewScriptableObject();
    // Binds the new engine object to the wrapper that is being constructed, so the script's own
    // reference becomes the managed instance.
    behaviour->SetClass(klass, wrapper);
    ResetAndAwakeFromLoad(*behaviour, true);
}

// Objects.

void Scripting::DestroyObjectFromScripting(Object* object, float delay)
{
    // Tested before the null check, so outside play even a null object logs the error.
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to "
                    "destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    if (object == nullptr)
        return;
    // A negative delay counts as none. With a delay of 0.5 nothing is disabled here, and the
    // object keeps running until it is destroyed.
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom(kBehaviourClassID))
        {
            static_cast<Tolva::Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        {
            GameObject& gameObject = static_cast<GameObject&>(*object);
            DisableBehavioursOf(gameObject);
            if (Transform* transform = gameObject.QueryComponentTransform())
            {
                // Goes one level down only; behaviours on grandchildren are not disabled by this
                // loop.
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        DisableBehavioursOf(*child);
                }
            }
        }
    }
    DestroyObjectDelayed(object, delay);
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr type, int mode)
{
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    if (classID < 0)
    {
        ErrorString((TolvaStr("FindAllObjectsOfType: The type has to be derived from TolvaEngine.Object. Type is ") +
                     scripting_class_get_name(klass) + ".").c_str());
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(classID, objects, true);
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    for (Object* object : objects)
    {
        // Modes 0 and 1 both leave out objects with this flag; mode 2 keeps them.
        if (object->TestHideFlagAny(kDontSaveHideFlag) && mode != 2)
            continue;
        if (mode == 1 && !PassesSceneTest(*object))
            continue;
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object);
        // The search above goes by engine class ID. This managed test narrows its result to the
        // requested class and those derived from it, so each element fits the array's element
        // type.
        if (wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            wrappers.push_back(wrapper);
    }
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), klass);
}

ScriptingObjectPtr GetScriptingComponentByName(GameObject& gameObject, const char* name)
{
    // Engine classes take precedence: if the name is a component class, the answer comes from this
    // query alone and scripts are not searched, even when the object has no such component.
    const int classID = Object::StringToClassID(name);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, kComponentClassID))
        return Scripting::ScriptingWrapperFor(gameObject.QueryComponentImplementation(classID));

    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScriptByName(name) : nullptr;
    ScriptingClassPtr klass = script != nullptr ? script->GetClass() : nullptr;
    // Falls back to the full class names of the scripts attached to this object. An empty name is
    // kept out, as it would match a script whose full name is empty.
    if (klass == nullptr && name[0] != '\0')
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            MonoBehaviour* behaviour = AsScriptComponent(gameObject.GetComponentPtrAtIndex(i));
            if (behaviour != nullptr && behaviour->GetScriptFullClassName() == name)
                klass = behaviour->GetClass();
        }
    }
    if (klass == nullptr)
        return nullptr;
    // Matches by inheritance, so the name of a base script class also finds a derived script; the
    // first in component order wins.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        ScriptingObjectPtr instance = ManagedInstanceOf(AsScriptComponent(gameObject.GetComponentPtrAtIndex(i)));
        if (instance != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(instance), klass))
            return instance;
    }
    return nullptr;
}

// Messages by name.

bool SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    // Inactive objects receive nothing, which reads as false, just like an active object where no
    // script has the method.
    if (!gameObject.IsActive())
        return false;
    bool gone = false;
    return SendToScripts(gameObject, name, argument, gone);
}

// An inactive object is skipped but its children are still visited, each judged by its own active
// state. For A with children B and C, and D under B, the order is A, B, D, C.
bool BroadcastMessageToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool called = SendMessageToGameObject(gameObject, name, argument);
    if (Object::IDToPointer(gameObjectID) != &gameObject)
        return called;
    // The children are named first: the calls may change the hierarchy.
    dynamic_array<int> children(kMemTempAlloc);
    if (Transform* transform = gameObject.QueryComponentTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            children.push_back(transform->GetChild(i).GetGameObjectInstanceID());
    }
    for (int childID : children)
    {
        // Resolving the ID here gives null for a child that an earlier call destroyed. The loop
        // uses nothing of the parent, which may be gone by now too.
        GameObject* child = PPtr<GameObject>(childID);
        if (child != nullptr)
            called |= BroadcastMessageToHierarchy(*child, name, argument);
    }
    return called;
}

bool SendMessageUpwardsToParents(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool called = SendMessageToGameObject(gameObject, name, argument);
    if (Object::IDToPointer(gameObjectID) != &gameObject)
        return called;
    Transform* transform = gameObject.QueryComponentTransform();
    // Inactive parents are passed over without ending the walk. The next parent is read after the
    // calls, so a change of parent made by a script is followed.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;)
    {
        GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject == nullptr)
            break;
        const int parentID = parentObject->GetInstanceID();
        bool gone = false;
        if (parentObject->IsActive())
            called |= SendToScripts(*parentObject, name, argument, gone);
        // The transform goes with its game object, so GetParent below may run only while that
        // object still exists.
        if (gone || Object::IDToPointer(parentID) != parentObject)
            break;
        parent = parent->GetParent();
    }
    return called;
}

// Delayed invocation by name.

void InvokeDelayed(MonoBehaviour* behaviour, const char* name, float delay, float repeatRate)
{
    // Written as a negated comparison so that NaN is refused as well. 0 and 0.5 pass; 0.00001
    // itself and negative rates raise.
    if (repeatRate != 0.0f && !(repeatRate > 0.00001f))
    {
        Scripting::RaiseTolvaException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    DelayedCallManager* delayedCalls = GetDelayedCallManager();
    if (delayedCalls == nullptr)
        return;
    // The name is copied because the call outlives the caller's string; the copy is handed over
    // together with FreeInvokeName.
    delayedCalls->CallDelayed(&InvokeCallback, PPtr<Object>(behaviour), delay, strdup(name), repeatRate, &FreeInvokeName, kInvokeModes);
}

void CancelInvoke(MonoBehaviour& behaviour, const char* name)
{
    // A null name passes no matcher, leaving the behaviour and callback as the only criteria. The
    // const_cast merely fits the void pointer parameter; HasInvokeName does not write to it.
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(PPtr<Object>(&behaviour), &InvokeCallback, name != nullptr ? &HasInvokeName : nullptr,
                                        const_cast<char*>(name));
}

bool IsInvoking(MonoBehaviour& behaviour, const char* name)
{
    DelayedCallManager* delayedCalls = GetDelayedCallManager();
    return delayedCalls != nullptr && delayedCalls->IsCallPending(PPtr<Object>(&behaviour), &InvokeCallback,
                                                                  name != nullptr ? &HasInvokeName : nullptr, const_cast<char*>(name));
}
