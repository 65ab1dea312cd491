// The internal calls of the engine assembly's Object (with Instantiate), ScriptableObject,
// Component, GameObject (with the finds by tag and path), MonoBehaviour, Coroutine and Debug
// classes. Each refuses other threads than the main one
// (raising a managed exception) unless said otherwise, and raises a NullReferenceException for a
// wrapper whose engine object is gone.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptTagLookup.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Scripting/AwaitableOperation.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

using Tolva::GameObject;

namespace
{
typedef uint8_t ManagedBool;

// The engine object of a wrapper when it is of the class; null otherwise.
template<class T>
T* NativeOf(ScriptingObjectPtr wrapper)
{
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(wrapper);
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
}

// The engine object of self; raises and answers null when it is gone.
template<class T>
T* SelfOf(ScriptingObjectPtr self)
{
    T* native = NativeOf<T>(self);
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(self);
    return native;
}

// Object and ScriptableObject.

void Object_Destroy(ScriptingObjectPtr object, float delay)
{
    SCRIPTINGAPI_THREAD_CHECK("Destroy");
    Scripting::DestroyObjectFromScripting(Scripting::GetCachedPtrFromScriptingWrapper(object), delay);
}

ScriptingArrayPtr Object_FindObjectsOfTypeWithMode(ScriptingObjectPtr type, int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("FindObjectsOfType", nullptr);
    return FindAllObjectsOfType(type, mode);
}

// The copy of original (the whole game object for a game object or a component); the managed
// side refuses a null original before calling.
ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObjectPtr original)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CloneSingle", nullptr);
    Object* source = SelfOf<Object>(original);
    return source != nullptr ? Scripting::ScriptingWrapperFor(CloneObject(*source)) : nullptr;
}

ScriptingObjectPtr Object_Internal_InstantiateSingle(ScriptingObjectPtr original, const Vector3f* position, const Quaternionf* rotation)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_InstantiateSingle", nullptr);
    Object* source = SelfOf<Object>(original);
    return source != nullptr ? Scripting::ScriptingWrapperFor(CloneObject(*source, *position, *rotation)) : nullptr;
}

void ScriptableObject_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObjectForWrapper(self);
}

// Only the null check: the player keeps no dirty state.
void ScriptableObject_INTERNAL_CALL_SetDirty(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetDirty");
    SelfOf<MonoBehaviour>(self);
}

ScriptingObjectPtr ScriptableObject_CreateInstance(ScriptingStringPtr className)
{
    SCRIPTINGAPI_THREAD_CHECK("CreateInstance", nullptr);
    return CreateScriptableObjectByName(scripting_cpp_string_for(className).c_str());
}

ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("CreateInstanceFromType", nullptr);
    return CreateScriptableObjectFromType(type, true);
}

// Component and GameObject.

ScriptingObjectPtr Component_InternalGetGameObject(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_gameObject", nullptr);
    Tolva::Component* component = SelfOf<Tolva::Component>(self);
    return component != nullptr ? Scripting::ScriptingWrapperFor(component->GetGameObjectPtr()) : nullptr;
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponent", nullptr);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr ? GetComponentFastPathImplementation(*gameObject, type) : nullptr;
}

// The search from self's game object (filled in) with the rest of the request.
ScriptingObjectPtr SearchFrom(ScriptingObjectPtr self, ComponentSearchRequest request)
{
    request.gameObject = SelfOf<GameObject>(self);
    return request.gameObject != nullptr ? GetComponentsImplementation(request) : nullptr;
}

ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, ManagedBool includeInactive)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentInChildren", nullptr);
    return SearchFrom(self, {nullptr, type, nullptr, true, true, includeInactive != 0, 0, true});
}

ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentInParent", nullptr);
    return SearchFrom(self, {nullptr, type, nullptr, true, true, false, 1, true});
}

ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ManagedBool useSearchTypeAsArrayType,
                                                    ManagedBool recursive, ManagedBool includeInactive, ManagedBool reverse,
                                                    ScriptingObjectPtr resultList)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentsInternal", nullptr);
    return SearchFrom(self, {nullptr, type, resultList, recursive != 0, false, includeInactive != 0, reverse != 0 ? 1 : 0,
                             useSearchTypeAsArrayType != 0});
}

ScriptingObjectPtr GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("FindGameObjectWithTag", nullptr);
    const int number = TagFromScriptString(tag);
    return number != -1 ? Scripting::ScriptingWrapperFor(FindActiveGameObjectWithTag(static_cast<uint32_t>(number))) : nullptr;
}

ScriptingArrayPtr GameObject_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("FindGameObjectsWithTag", nullptr);
    const int number = TagFromScriptString(tag);
    if (number == -1)
        return nullptr;
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindActiveGameObjectsWithTag(static_cast<uint32_t>(number), found);
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (GameObject* gameObject : found)
        objects.push_back(gameObject);
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr elementClass = manager != nullptr && manager->GetClassIDTableSize() > GameObject::GetClassIDStatic()
        ? manager->ClassIDToScriptingClass(GameObject::GetClassIDStatic()) : nullptr;
    if (elementClass == nullptr)
        elementClass = GetCoreScriptingClasses().object;
    ScriptingArrayPtr array = scripting_array_new(elementClass, sizeof(ScriptingObjectPtr), objects.size());
    Scripting::FillScriptingArrayWithObjects(array, objects);
    return array;
}

// The active game object at the path ("/" first for roots only), or null.
ScriptingObjectPtr GameObject_Find(ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("Find", nullptr);
    Transform* transform = FindActiveTransformWithPath(scripting_cpp_string_for(name).c_str());
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform->GetGameObjectPtr()) : nullptr;
}

typedef bool (*MessageSender)(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);

void SendMessageBy(MessageSender sender, ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    GameObject* gameObject = SelfOf<GameObject>(self);
    if (gameObject != nullptr)
        sender(*gameObject, scripting_cpp_string_for(name).c_str(), value);
}

void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    SCRIPTINGAPI_THREAD_CHECK("SendMessage");
    SendMessageBy(&SendMessageToGameObject, self, name, value);
}

void GameObject_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    SCRIPTINGAPI_THREAD_CHECK("SendMessageUpwards");
    SendMessageBy(&SendMessageUpwardsToParents, self, name, value);
}

void GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    SCRIPTINGAPI_THREAD_CHECK("BroadcastMessage");
    SendMessageBy(&BroadcastMessageToHierarchy, self, name, value);
}

// MonoBehaviour.

void MonoBehaviour_InvokeDelayed(ScriptingObjectPtr self, ScriptingStringPtr name, float delay, float repeatRate)
{
    SCRIPTINGAPI_THREAD_CHECK("InvokeDelayed");
    InvokeDelayed(NativeOf<MonoBehaviour>(self), scripting_cpp_string_for(name).c_str(), delay, repeatRate);
}

void MonoBehaviour_CancelInvokeNamed(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("CancelInvoke");
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        CancelInvoke(*behaviour, name != nullptr ? scripting_cpp_string_for(name).c_str() : nullptr);
}

ManagedBool MonoBehaviour_IsInvokingNamed(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("IsInvoking", 0);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    return behaviour != nullptr && IsInvoking(*behaviour, name != nullptr ? scripting_cpp_string_for(name).c_str() : nullptr);
}

ScriptingObjectPtr MonoBehaviour_StartCoroutineManaged(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    SCRIPTINGAPI_THREAD_CHECK("StartCoroutine", nullptr);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    return behaviour != nullptr ? behaviour->StartCoroutineByNameManaged(scripting_cpp_string_for(name).c_str(), value) : nullptr;
}

ScriptingObjectPtr MonoBehaviour_StartCoroutineManaged2(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    SCRIPTINGAPI_THREAD_CHECK("StartCoroutine", nullptr);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    return behaviour != nullptr ? behaviour->StartCoroutineManaged(enumerator) : nullptr;
}

void MonoBehaviour_StopCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("StopCoroutine");
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->StopCoroutineByName(scripting_cpp_string_for(name).c_str());
}

void MonoBehaviour_StopCoroutineViaEnumerator(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    SCRIPTINGAPI_THREAD_CHECK("StopCoroutine");
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->StopCoroutineByEnumerator(enumerator);
}

void MonoBehaviour_StopCoroutineByCoroutine(ScriptingObjectPtr self, ScriptingObjectPtr coroutine)
{
    SCRIPTINGAPI_THREAD_CHECK("StopCoroutine");
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    if (behaviour == nullptr || coroutine == nullptr)
        return;
    ScriptingFieldPtr pointer = scripting_class_get_field_from_name(scripting_object_get_class(coroutine), "m_Ptr");
    Coroutine* record = nullptr;
    if (pointer != nullptr)
        std::memcpy(&record, reinterpret_cast<const char*>(coroutine) + scripting_field_get_offset(pointer), sizeof(record));
    behaviour->StopCoroutine(record);
}

void MonoBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("StopAllCoroutines");
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->StopAllCoroutines();
}

ManagedBool MonoBehaviour_GetUseGUILayout(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_useGUILayout", 0);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    return behaviour != nullptr && behaviour->GetUseGUILayout();
}

void MonoBehaviour_SetUseGUILayout(ScriptingObjectPtr self, ManagedBool use)
{
    SCRIPTINGAPI_THREAD_CHECK("set_useGUILayout");
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->SetUseGUILayout(use != 0);
}

// Coroutine: from the runtime's finaliser thread.

void Coroutine_ReleaseCoroutine(void* record)
{
    Coroutine::ReleaseFromManaged(static_cast<Coroutine*>(record));
}

// AsyncOperation: from the runtime's finaliser thread; the operation's count is atomic.

void AsyncOperation_InternalDestroy(void* operation)
{
    if (operation != nullptr)
        static_cast<AwaitableOperation*>(operation)->Release();
}

// Debug: any thread; the log is thread-safe.

void Debug_Internal_Log(int level, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    static const int kModes[] = {kLogModeScriptingLog, kLogModeWarning, kLogModeScriptingError};
    const int mode = level >= 0 && level <= 2 ? kModes[level] : kLogModeScriptingLog;
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(context);
    DebugStringToFile(scripting_cpp_string_for(message).c_str(), 0, "", 0, mode, object != nullptr ? object->GetInstanceID() : 0);
}

// The name and function tables, one pair for each bindings file these calls belong to.
const char* const kObjectNames[] = {
    "TolvaEngine.Object::Destroy",
    "TolvaEngine.Object::FindObjectsOfTypeWithMode",
    "TolvaEngine.Object::Internal_CloneSingle",
    "TolvaEngine.Object::Internal_InstantiateSingle",
    nullptr};
const void* const kObjectFunctions[] = {
    SCRIPTING_ICALL(Object_Destroy),
    SCRIPTING_ICALL(Object_FindObjectsOfTypeWithMode),
    SCRIPTING_ICALL(Object_Internal_CloneSingle),
    SCRIPTING_ICALL(Object_Internal_InstantiateSingle),
};
SCRIPTING_BINDINGS_TABLE(kObjectBindings, RegisterObjectBindings, kObjectNames, kObjectFunctions);

const char* const kBaseClassNames[] = {
    "TolvaEngine.ScriptableObject::Internal_CreateScriptableObject",
    "TolvaEngine.ScriptableObject::INTERNAL_CALL_SetDirty",
    "TolvaEngine.ScriptableObject::CreateInstance",
    "TolvaEngine.ScriptableObject::CreateInstanceFromType",
    "TolvaEngine.Coroutine::ReleaseCoroutine",
    nullptr};
const void* const kBaseClassFunctions[] = {
    SCRIPTING_ICALL(ScriptableObject_CreateScriptableObject),
    SCRIPTING_ICALL(ScriptableObject_INTERNAL_CALL_SetDirty),
    SCRIPTING_ICALL(ScriptableObject_CreateInstance),
    SCRIPTING_ICALL(ScriptableObject_CreateInstanceFromType),
    SCRIPTING_ICALL(Coroutine_ReleaseCoroutine),
};
SCRIPTING_BINDINGS_TABLE(kBaseClassBindings, RegisterBaseClassBindingsOfScripts, kBaseClassNames, kBaseClassFunctions);

const char* const kComponentNames[] = {
    "TolvaEngine.Component::InternalGetGameObject",
    nullptr};
const void* const kComponentFunctions[] = {
    SCRIPTING_ICALL(Component_InternalGetGameObject),
};
SCRIPTING_BINDINGS_TABLE(kComponentBindings, RegisterComponentBindings, kComponentNames, kComponentFunctions);

const char* const kGameObjectNames[] = {
    "TolvaEngine.GameObject::GetComponent",
    "TolvaEngine.GameObject::GetComponentInChildren",
    "TolvaEngine.GameObject::GetComponentInParent",
    "TolvaEngine.GameObject::GetComponentsInternal",
    "TolvaEngine.GameObject::FindGameObjectWithTag",
    "TolvaEngine.GameObject::FindGameObjectsWithTag",
    "TolvaEngine.GameObject::Find",
    "TolvaEngine.GameObject::SendMessage",
    "TolvaEngine.GameObject::SendMessageUpwards",
    "TolvaEngine.GameObject::BroadcastMessage",
    nullptr};
const void* const kGameObjectFunctions[] = {
    SCRIPTING_ICALL(GameObject_GetComponent),
    SCRIPTING_ICALL(GameObject_GetComponentInChildren),
    SCRIPTING_ICALL(GameObject_GetComponentInParent),
    SCRIPTING_ICALL(GameObject_GetComponentsInternal),
    SCRIPTING_ICALL(GameObject_FindGameObjectWithTag),
    SCRIPTING_ICALL(GameObject_FindGameObjectsWithTag),
    SCRIPTING_ICALL(GameObject_Find),
    SCRIPTING_ICALL(GameObject_SendMessage),
    SCRIPTING_ICALL(GameObject_SendMessageUpwards),
    SCRIPTING_ICALL(GameObject_BroadcastMessage),
};
SCRIPTING_BINDINGS_TABLE(kGameObjectBindings, RegisterGameObjectBindings, kGameObjectNames, kGameObjectFunctions);

const char* const kMonoBehaviourNames[] = {
    "TolvaEngine.MonoBehaviour::InvokeDelayed",
    "TolvaEngine.MonoBehaviour::CancelInvokeNamed",
    "TolvaEngine.MonoBehaviour::IsInvokingNamed",
    "TolvaEngine.MonoBehaviour::StartCoroutineManaged",
    "TolvaEngine.MonoBehaviour::StartCoroutineManaged2",
    "TolvaEngine.MonoBehaviour::StopCoroutineByName",
    "TolvaEngine.MonoBehaviour::StopCoroutineViaEnumerator",
    "TolvaEngine.MonoBehaviour::StopCoroutineByCoroutine",
    "TolvaEngine.MonoBehaviour::StopAllCoroutines",
    "TolvaEngine.MonoBehaviour::GetUseGUILayout",
    "TolvaEngine.MonoBehaviour::SetUseGUILayout",
    nullptr};
const void* const kMonoBehaviourFunctions[] = {
    SCRIPTING_ICALL(MonoBehaviour_InvokeDelayed),
    SCRIPTING_ICALL(MonoBehaviour_CancelInvokeNamed),
    SCRIPTING_ICALL(MonoBehaviour_IsInvokingNamed),
    SCRIPTING_ICALL(MonoBehaviour_StartCoroutineManaged),
    SCRIPTING_ICALL(MonoBehaviour_StartCoroutineManaged2),
    SCRIPTING_ICALL(MonoBehaviour_StopCoroutineByName),
    SCRIPTING_ICALL(MonoBehaviour_StopCoroutineViaEnumerator),
    SCRIPTING_ICALL(MonoBehaviour_StopCoroutineByCoroutine),
    SCRIPTING_ICALL(MonoBehaviour_StopAllCoroutines),
    SCRIPTING_ICALL(MonoBehaviour_GetUseGUILayout),
    SCRIPTING_ICALL(MonoBehaviour_SetUseGUILayout),
};
SCRIPTING_BINDINGS_TABLE(kMonoBehaviourBindings, RegisterMonoBehaviourBindings, kMonoBehaviourNames, kMonoBehaviourFunctions);

const char* const kAsyncOperationNames[] = {
    "TolvaEngine.AsyncOperation::InternalDestroy",
    nullptr};
const void* const kAsyncOperationFunctions[] = {
    SCRIPTING_ICALL(AsyncOperation_InternalDestroy),
};
SCRIPTING_BINDINGS_TABLE(kAsyncOperationBindings, RegisterAsyncOperationBindings, kAsyncOperationNames, kAsyncOperationFunctions);

const char* const kDebugNames[] = {
    "TolvaEngine.Debug::Internal_Log",
    nullptr};
const void* const kDebugFunctions[] = {
    SCRIPTING_ICALL(Debug_Internal_Log),
};
SCRIPTING_BINDINGS_TABLE(kDebugBindings, RegisterDebugBindings, kDebugNames, kDebugFunctions);
}
