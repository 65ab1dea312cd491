// The internal calls of the engine assembly's Object (with Instantiate), ScriptableObject,
// Component, GameObject (with the finds by tag and path), MonoBehaviour, Coroutine and Debug
// classes. Each refuses other threads than the main one
// (raising a managed exception) unless said otherwise, and raises a NullReferenceException for a
// wrapper whose engine object is gone.

#include "Runtime/Mono/ScriptComponentBindings.h"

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

struct Binding
{
    const char* name;
    const void* function;
};

const Binding kBindings[] = {
    {"TolvaEngine.Object::Destroy", reinterpret_cast<const void*>(&Object_Destroy)},
    {"TolvaEngine.Object::FindObjectsOfTypeWithMode", reinterpret_cast<const void*>(&Object_FindObjectsOfTypeWithMode)},
    {"TolvaEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&Object_Internal_CloneSingle)},
    {"TolvaEngine.Object::Internal_InstantiateSingle", reinterpret_cast<const void*>(&Object_Internal_InstantiateSingle)},
    {"TolvaEngine.ScriptableObject::CreateScriptableObject", reinterpret_cast<const void*>(&ScriptableObject_CreateScriptableObject)},
    {"TolvaEngine.ScriptableObject::CreateInstance", reinterpret_cast<const void*>(&ScriptableObject_CreateInstance)},
    {"TolvaEngine.ScriptableObject::CreateInstanceFromType", reinterpret_cast<const void*>(&ScriptableObject_CreateInstanceFromType)},
    {"TolvaEngine.Component::InternalGetGameObject", reinterpret_cast<const void*>(&Component_InternalGetGameObject)},
    {"TolvaEngine.GameObject::GetComponent", reinterpret_cast<const void*>(&GameObject_GetComponent)},
    {"TolvaEngine.GameObject::GetComponentInChildren", reinterpret_cast<const void*>(&GameObject_GetComponentInChildren)},
    {"TolvaEngine.GameObject::GetComponentInParent", reinterpret_cast<const void*>(&GameObject_GetComponentInParent)},
    {"TolvaEngine.GameObject::GetComponentsInternal", reinterpret_cast<const void*>(&GameObject_GetComponentsInternal)},
    {"TolvaEngine.GameObject::FindGameObjectWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectWithTag)},
    {"TolvaEngine.GameObject::FindGameObjectsWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectsWithTag)},
    {"TolvaEngine.GameObject::Find", reinterpret_cast<const void*>(&GameObject_Find)},
    {"TolvaEngine.GameObject::SendMessage", reinterpret_cast<const void*>(&GameObject_SendMessage)},
    {"TolvaEngine.GameObject::SendMessageUpwards", reinterpret_cast<const void*>(&GameObject_SendMessageUpwards)},
    {"TolvaEngine.GameObject::BroadcastMessage", reinterpret_cast<const void*>(&GameObject_BroadcastMessage)},
    {"TolvaEngine.MonoBehaviour::InvokeDelayed", reinterpret_cast<const void*>(&MonoBehaviour_InvokeDelayed)},
    {"TolvaEngine.MonoBehaviour::CancelInvokeNamed", reinterpret_cast<const void*>(&MonoBehaviour_CancelInvokeNamed)},
    {"TolvaEngine.MonoBehaviour::IsInvokingNamed", reinterpret_cast<const void*>(&MonoBehaviour_IsInvokingNamed)},
    {"TolvaEngine.MonoBehaviour::StartCoroutineManaged", reinterpret_cast<const void*>(&MonoBehaviour_StartCoroutineManaged)},
    {"TolvaEngine.MonoBehaviour::StartCoroutineManaged2", reinterpret_cast<const void*>(&MonoBehaviour_StartCoroutineManaged2)},
    {"TolvaEngine.MonoBehaviour::StopCoroutineByName", reinterpret_cast<const void*>(&MonoBehaviour_StopCoroutineByName)},
    {"TolvaEngine.MonoBehaviour::StopCoroutineViaEnumerator", reinterpret_cast<const void*>(&MonoBehaviour_StopCoroutineViaEnumerator)},
    {"TolvaEngine.MonoBehaviour::StopCoroutineByCoroutine", reinterpret_cast<const void*>(&MonoBehaviour_StopCoroutineByCoroutine)},
    {"TolvaEngine.MonoBehaviour::StopAllCoroutines", reinterpret_cast<const void*>(&MonoBehaviour_StopAllCoroutines)},
    {"TolvaEngine.MonoBehaviour::GetUseGUILayout", reinterpret_cast<const void*>(&MonoBehaviour_GetUseGUILayout)},
    {"TolvaEngine.MonoBehaviour::SetUseGUILayout", reinterpret_cast<const void*>(&MonoBehaviour_SetUseGUILayout)},
    {"TolvaEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&Coroutine_ReleaseCoroutine)},
    {"TolvaEngine.AsyncOperation::InternalDestroy", reinterpret_cast<const void*>(&AsyncOperation_InternalDestroy)},
    {"TolvaEngine.Debug::Internal_Log", reinterpret_cast<const void*>(&Debug_Internal_Log)},
};
}

void RegisterScriptComponentBindings()
{
    for (const Binding& binding : kBindings)
        scripting_add_internal_call(binding.name, binding.function);
}
