// The internal calls of the engine assembly's Object (with Instantiate), ScriptableObject,
// Component, GameObject (with the finds by tag and path), MonoBehaviour, Coroutine and Debug
// classes. Each refuses other threads than the main one
// (raising a managed exception) unless said otherwise, and raises a NullReferenceException for a
// wrapper whose engine object is gone.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptTagLookup.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

using Tolva::GameObject;

namespace
{
// Mono passes a managed bool to an internal call as one byte. Flags that are used are compared
// with 0 before they become a C++ bool, and results go back as 1 or 0.
typedef uint8_t ManagedBool;

using Scripting::NativeOf;
using Scripting::SelfOf;

// Object and ScriptableObject.

void Object_Destroy(ScriptingObjectPtr object, float delay)
{
    // A function with a result gives the thread check a second argument, the value to return when
    // the thread is refused; a void function leaves it out. The lookup below does not raise as
    // SelfOf does, so a null or destroyed object goes on to DestroyObjectFromScripting as a null
    // pointer.
    SCRIPTINGAPI_THREAD_CHECK("Destroy");
    Scripting::DestroyObjectFromScripting(Scripting::GetCachedPtrFromScriptingWrapper(object), delay);
}

// Any thread: the instance-ID map is read under the object-creation lock. An object that is not
// in memory exists when a file can still provide it.
ManagedBool Object_DoesObjectWithInstanceIDExist(int instanceID)
{
    // ID 0 stands for no object, so it is answered before the map or a file is asked.
    if (instanceID == 0)
        return 0;
    // There is no main-thread check in this call, so the lookup must be the thread-safe one; plain
    // IDToPointer would read the map without the lock.
    if (Object::IDToPointerThreadSafe(instanceID) != nullptr)
        return 1;
    // Reached only for an ID that is not in memory. Without a source nothing can be loaded and the
    // answer is 0; with one, an object that is still unloaded counts as existing, and this call
    // does not load it.
    PersistentObjectSource* source = GetPersistentObjectSource();
    return source != nullptr && source->IsObjectAvailable(instanceID) ? 1 : 0;
}

// The mode goes on unchanged. The fixed calls below show its two known values: 1 for
// FindObjectsOfType and FindSceneObjectsOfType, 0 for the search that includes assets.
ScriptingArrayPtr Object_FindObjectsOfTypeWithMode(ScriptingObjectPtr type, int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("FindObjectsOfTypeWithMode", nullptr);
    return FindAllObjectsOfType(type, mode);
}

// The copy of original (the whole game object for a game object or a component); the managed
// side refuses a null original before calling.
ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObjectPtr original)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CloneSingle", nullptr);
    // SelfOf raises for a destroyed original and gives null. The code here still runs on after the
    // raise, so the null must be tested before the dereference in the next line.
    Object* source = SelfOf<Object>(original);
    return source != nullptr ? Scripting::ScriptingWrapperFor(CloneObject(*source)) : nullptr;
}

// As Internal_CloneSingle, with a place for the copy. Position and rotation arrive by address and
// are dereferenced without a test, so the managed side must pass both; they are read only once the
// original is known to be alive.
ScriptingObjectPtr Object_Internal_InstantiateSingle(ScriptingObjectPtr original, const Vector3f* position, const Quaternionf* rotation)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_InstantiateSingle", nullptr);
    Object* source = SelfOf<Object>(original);
    return source != nullptr ? Scripting::ScriptingWrapperFor(CloneObject(*source, *position, *rotation)) : nullptr;
}

// Destruction now; the object's own refusals are logged by the destruction and leave it alive.
// Assets are not told apart: the flag that would allow destroying them has no effect.
void Object_DestroyImmediate(ScriptingObjectPtr object, ManagedBool)
{
    // A null or destroyed object is ignored without an exception, because the lookup is the one
    // that does not raise. The destruction runs within this call, so native pointers to the object
    // must not be used after it.
    SCRIPTINGAPI_THREAD_CHECK("DestroyImmediate");
    if (Object* native = Scripting::GetCachedPtrFromScriptingWrapper(object))
        DestroyObjectHighLevel(native, false);
}

// The same path as Object_Destroy under a second managed name; a change to one belongs in the
// other too.
void Object_DestroyObject(ScriptingObjectPtr object, float delay)
{
    SCRIPTINGAPI_THREAD_CHECK("DestroyObject");
    Scripting::DestroyObjectFromScripting(Scripting::GetCachedPtrFromScriptingWrapper(object), delay);
}

// Mode 1 leaves out what mode 0 adds for FindObjectsOfTypeIncludingAssets; the result is the same
// as that of FindSceneObjectsOfType.
ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("FindObjectsOfType", nullptr);
    return FindAllObjectsOfType(type, 1);
}

// A second managed name for the same mode 1 search as FindObjectsOfType.
ScriptingArrayPtr Object_FindSceneObjectsOfType(ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("FindSceneObjectsOfType", nullptr);
    return FindAllObjectsOfType(type, 1);
}

// The only one of the fixed calls that searches with mode 0.
ScriptingArrayPtr Object_FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("FindObjectsOfTypeIncludingAssets", nullptr);
    return FindAllObjectsOfType(type, 0);
}

// Null comes back only together with the exception that SelfOf raised, or after a refused thread;
// an object with an empty name gives an empty string object.
ScriptingStringPtr Object_get_name(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_name", nullptr);
    Object* object = SelfOf<Object>(self);
    return object != nullptr ? scripting_string_new(object->GetName()) : nullptr;
}

void Object_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("set_name");
    // The converted name is a temporary that lives to the end of the SetName statement, so its
    // characters may be used during the call but the pointer must not be kept.
    if (Object* object = SelfOf<Object>(self))
        object->SetName(scripting_cpp_string_for(name).c_str());
}

void Object_DontDestroyOnLoad(ScriptingObjectPtr object)
{
    SCRIPTINGAPI_THREAD_CHECK("DontDestroyOnLoad");
    // Nothing is raised for a null or destroyed object: the call simply does nothing, unlike the
    // setters around it, which use SelfOf.
    if (Object* native = Scripting::GetCachedPtrFromScriptingWrapper(object))
        GetRuntimeSceneManager().DontDestroyOnLoad(native);
}

// The 0 returned for a destroyed object is also what an object without flags gives; the raised
// exception is what tells the two apart.
int Object_get_hideFlags(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_hideFlags", 0);
    Object* object = SelfOf<Object>(self);
    return object != nullptr ? object->GetHideFlags() : 0;
}

void Object_set_hideFlags(ScriptingObjectPtr self, int flags)
{
    SCRIPTINGAPI_THREAD_CHECK("set_hideFlags");
    // The flags are passed on as the script gave them, with no mask or range test here.
    if (Object* object = SelfOf<Object>(self))
        object->SetHideFlags(flags);
}

// "name (type)"; "null" for a null or destroyed object. A script behaviour's type is its script
// class, any other object's its engine class in the engine namespace.
ScriptingStringPtr Object_ToString(ScriptingObjectPtr object)
{
    SCRIPTINGAPI_THREAD_CHECK("ToString", nullptr);
    // Has to use the lookup that does not raise: with SelfOf, printing a destroyed object would
    // raise instead of giving "null".
    Object* native = Scripting::GetCachedPtrFromScriptingWrapper(object);
    if (native == nullptr)
        return scripting_string_new("null");
    // The class test is what makes the static_cast valid. A behaviour named player whose script
    // class is LifecycleScript reads "player (LifecycleScript)", with no engine prefix; an object
    // named player of engine class GameObject reads "player (TolvaEngine.GameObject)".
    const MonoBehaviour* behaviour = native->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()) ? static_cast<MonoBehaviour*>(native) : nullptr;
    const TolvaStr type = behaviour != nullptr ? behaviour->GetScriptClassName() : TolvaStr("TolvaEngine.") + native->GetClassNameA();
    // The type is held in a local so that its characters outlive the formatting. The finished text
    // is copied into a managed string before the temporary from Format goes away.
    return scripting_string_new(Format("%s (%s)", native->GetName(), type.c_str()).c_str());
}

void ScriptableObject_CreateScriptableObject(ScriptingObjectPtr self)
{
    // The managed object is handed on as it is. A SelfOf test here would raise, since an object
    // under construction has no engine object behind it yet.
    CreateScriptableObjectForWrapper(self);
}

// Only the null check: the player keeps no dirty state.
void ScriptableObject_INTERNAL_CALL_SetDirty(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetDirty");
    // The result is dropped on purpose: the call is made for the exception it raises on a
    // destroyed object. The engine side of a ScriptableObject is looked up as a MonoBehaviour.
    SelfOf<MonoBehaviour>(self);
}

// Looks the class up by its name, where CreateInstanceFromType gets the type object. Both hand
// back whatever the creation function returns, null included.
ScriptingObjectPtr ScriptableObject_CreateInstance(ScriptingStringPtr className)
{
    SCRIPTINGAPI_THREAD_CHECK("CreateInstance", nullptr);
    return CreateScriptableObjectByName(scripting_cpp_string_for(className).c_str());
}

ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("CreateInstanceFromType", nullptr);
    // The type object goes on unchecked, so a null or unsuitable type is for
    // CreateScriptableObjectFromType to deal with.
    return CreateScriptableObjectFromType(type, true);
}

// Component and GameObject.

ScriptingObjectPtr Component_InternalGetGameObject(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalGetGameObject", nullptr);
    Tolva::Component* component = SelfOf<Tolva::Component>(self);
    // A component without a game object passes null to ScriptingWrapperFor, so this call relies on
    // that function to accept null. No exception is raised here for a detached component, unlike
    // in get_transform.
    return component != nullptr ? Scripting::ScriptingWrapperFor(component->GetGameObjectPtr()) : nullptr;
}

// Whether the game object bears the tag of the name; a null or undefined name raises.
ManagedBool HasTag(const GameObject* gameObject, ScriptingStringPtr tag)
{
    // The tag is looked up before the game object is tested, so a wrong tag name raises even when
    // there is no game object. The -1 of a failed lookup must be ruled out before the cast, which
    // would turn it into 4294967295 and compare it as if it were a tag number.
    const int number = TagFromScriptString(tag);
    return number != -1 && gameObject != nullptr && gameObject->GetTag() == static_cast<uint32_t>(number) ? 1 : 0;
}

// The wrapper of the game object's first component, which is always its transform.
ScriptingObjectPtr TransformWrapperOf(const GameObject& gameObject)
{
    // Relies on the transform keeping index 0. The count test covers a game object that has no
    // components at all, for which the answer is null without an exception.
    return gameObject.GetComponentCount() != 0 ? Scripting::ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0)) : nullptr;
}

ScriptingObjectPtr Component_get_transform(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_transform", nullptr);
    // Two failures are kept apart: a destroyed component raises the NullReferenceException in
    // SelfOf, while a live one that belongs to no game object gets its own message further down.
    Tolva::Component* component = SelfOf<Tolva::Component>(self);
    if (component == nullptr)
        return nullptr;
    GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        // The raise is followed by an explicit return, because gameObject is null here and the
        // code below dereferences it.
        Scripting::RaiseTolvaException("The component is not attached to any game object!");
        return nullptr;
    }
    return TransformWrapperOf(*gameObject);
}

ManagedBool Component_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("CompareTag", 0);
    Tolva::Component* component = SelfOf<Tolva::Component>(self);
    // For a detached component HasTag gets null: a defined tag then gives 0, and an undefined one
    // still raises.
    return component != nullptr ? HasTag(component->GetGameObjectPtr(), tag) : 0;
}

// The fast component query writes its answer into the pointer-sized field that lies just before
// the address the script passes (the result field of its cast slot).
void WriteComponentCastSlot(void* oneFurtherThanResult, ScriptingObjectPtr component)
{
    // With 8-byte pointers, a passed address of 0x1008 means that bytes 0x1000 to 0x1007 are
    // written and nothing at 0x1008 itself is touched. The offset depends on the script side
    // keeping its result field directly before the field whose address it passes.
    std::memcpy(static_cast<char*>(oneFurtherThanResult) - sizeof(ScriptingObjectPtr), &component, sizeof(component));
}

// The first component of the type on the game object; null (written before raising) for a
// destroyed self.
void ComponentFastPathFrom(GameObject* gameObject, ScriptingObjectPtr self, ScriptingObjectPtr type, void* oneFurtherThanResult)
{
    // The slot is the only way the answer gets back, as the function returns nothing. Clearing it
    // first means that script code never finds an older value there when the search below is not
    // reached.
    WriteComponentCastSlot(oneFurtherThanResult, nullptr);
    if (gameObject == nullptr)
    {
        // The caller looked up the game object without raising, so the exception is raised here,
        // after the slot has been cleared. A null game object lands here both for a destroyed self
        // and for a live component that is not attached.
        Scripting::RaiseNullExceptionObject(self);
        return;
    }
    // Overwrites the null with the component found; when the type is absent the implementation's
    // own answer is stored.
    WriteComponentCastSlot(oneFurtherThanResult, GetComponentFastPathImplementation(*gameObject, type));
}

// The game object of self's component; null for a destroyed self or one that is not attached,
// after raising the frame's NullReferenceException when raise is set and self is destroyed.
GameObject* GameObjectOfComponent(ScriptingObjectPtr self, bool raise)
{
    // SelfOf raises on a destroyed self, NativeOf only gives null. The fast path passes false,
    // because its slot has to be written before the exception; the other callers pass true.
    Tolva::Component* component = raise ? SelfOf<Tolva::Component>(self) : Scripting::NativeOf<Tolva::Component>(self);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void Component_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* oneFurtherThanResult)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentFastPath");
    // A detached component raises a NullReferenceException on this path, through
    // ComponentFastPathFrom, whereas the lookup by name below returns null for it without raising.
    ComponentFastPathFrom(GameObjectOfComponent(self, false), self, type, oneFurtherThanResult);
}

// The name is converted before self is tested.
ScriptingObjectPtr Component_GetComponent(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponent", nullptr);
    // Kept in a local so that the characters passed to the search stay valid until it is over.
    const TolvaStr name = scripting_cpp_string_for(type);
    GameObject* gameObject = GameObjectOfComponent(self, true);
    return gameObject != nullptr ? GetScriptingComponentByName(*gameObject, name.c_str()) : nullptr;
}

// Every component of the type on the component's game object alone, into the list.
void Component_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr resultList)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentsForListInternal");
    GameObject* gameObject = GameObjectOfComponent(self, true);
    // The values after the list mean: not recursive, not limited to a single result, inactive ones
    // included, no reversed order, no array of the searched type. Their places can be read off
    // GetComponentsInternal, which fills the same request from named arguments. The return value
    // is dropped, since the results go into resultList.
    if (gameObject != nullptr)
        GetComponentsImplementation({gameObject, type, resultList, false, false, true, 0, false});
}

// The constructor's half: no null check, the managed object has no engine object yet.
ScriptingObjectPtr GameObject_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateGameObject", nullptr);
    // The null test in the next line looks at the managed string, not at the converted text: a
    // missing name is passed on as null, while an empty one is passed on as "", so
    // ScriptingCreateGameObject can tell them apart. The local keeps the text alive during that
    // call.
    const TolvaStr utf8 = scripting_cpp_string_for(name);
    GameObject& gameObject = ScriptingCreateGameObject(name != nullptr ? utf8.c_str() : nullptr);
    // Ties the object under construction to the new game object. Until this line has run, SelfOf
    // on the same managed object would raise, so nothing may look it up earlier.
    return Scripting::ConnectScriptingWrapperToObject(self, &gameObject);
}

ScriptingObjectPtr GameObject_AddComponentInternal(ScriptingObjectPtr self, ScriptingStringPtr className)
{
    SCRIPTINGAPI_THREAD_CHECK("AddComponentInternal", nullptr);
    // The name is converted before self is tested, as in the lookups by name.
    const TolvaStr name = scripting_cpp_string_for(className);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr ? ScriptingAddComponentByName(gameObject, name.c_str()) : nullptr;
}

// Adds by type object instead of by name. The type is not tested here; ScriptingAddComponentByType
// gets it as the script passed it.
ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_AddComponentWithType", nullptr);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr ? ScriptingAddComponentByType(gameObject, type) : nullptr;
}

// Needs no "not attached" case as Component_get_transform does, since self is the game object
// itself.
ScriptingObjectPtr GameObject_get_transform(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_transform", nullptr);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr ? TransformWrapperOf(*gameObject) : nullptr;
}

// The 0 for a destroyed self is also a real layer number; only the raised exception tells a caller
// that it is not an answer.
int GameObject_get_layer(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_layer", 0);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// Outside 0 to 31 the game object logs and keeps its layer.
void GameObject_set_layer(ScriptingObjectPtr self, int layer)
{
    SCRIPTINGAPI_THREAD_CHECK("set_layer");
    if (GameObject* gameObject = SelfOf<GameObject>(self))
        gameObject->SetLayer(layer);
}

void GameObject_SetActive(ScriptingObjectPtr self, ManagedBool active)
{
    SCRIPTINGAPI_THREAD_CHECK("SetActive");
    // Writes the game object's own flag, the one that activeSelf reads. Whether activeInHierarchy
    // then becomes true also depends on the parents.
    if (GameObject* gameObject = SelfOf<GameObject>(self))
        gameObject->SetSelfActive(active != 0);
}

// The older spelling of activeInHierarchy (reading) and SetActive (setting).
ManagedBool GameObject_get_active(ScriptingObjectPtr self)
{
    // Not the counterpart of the setter below: reading answers for the whole hierarchy, writing
    // changes only the own flag. Setting true under an inactive parent and reading back therefore
    // gives 0.
    SCRIPTINGAPI_THREAD_CHECK("get_active", 0);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr && gameObject->IsActive() ? 1 : 0;
}

void GameObject_set_active(ScriptingObjectPtr self, ManagedBool active)
{
    SCRIPTINGAPI_THREAD_CHECK("set_active");
    // Does the same as GameObject_SetActive, so the two have to be changed together.
    if (GameObject* gameObject = SelfOf<GameObject>(self))
        gameObject->SetSelfActive(active != 0);
}

void GameObject_SetActiveRecursively(ScriptingObjectPtr self, ManagedBool active)
{
    SCRIPTINGAPI_THREAD_CHECK("SetActiveRecursively");
    // Hands the flag to the game object's own recursive call, where SetActive and set_active set
    // the flag of the one object only.
    if (GameObject* gameObject = SelfOf<GameObject>(self))
        gameObject->SetActiveRecursivelyDeprecated(active != 0);
}

// Static batching is decided when a game is made: the player reads false and keeps nothing.
ManagedBool GameObject_get_isStatic(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isStatic", 0);
    // Called only for its exception: a destroyed game object must raise here as it does in the
    // other properties, though the answer does not depend on it.
    SelfOf<GameObject>(self);
    return 0;
}

void GameObject_set_isStatic(ScriptingObjectPtr self, ManagedBool)
{
    SCRIPTINGAPI_THREAD_CHECK("set_isStatic");
    // The new value is an unnamed parameter because it is not kept; the parameter has to stay, as
    // the managed method passes it.
    SelfOf<GameObject>(self);
}

ManagedBool GameObject_get_isStaticBatchable(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isStaticBatchable", 0);
    // As for isStatic, self is looked up only so that a destroyed game object raises.
    SelfOf<GameObject>(self);
    return 0;
}

// The handle of the scene whose roots hold the game object's root; 0 when none.
void GameObject_INTERNAL_get_scene(ScriptingObjectPtr self, int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_scene");
    // The handle goes back through the pointer, because the function returns nothing. For a
    // destroyed self it is left as the caller set it, and the exception is the answer.
    GameObject* gameObject = SelfOf<GameObject>(self);
    if (gameObject == nullptr)
        return;
    // Both steps can come up empty: a game object without a transform, and a transform that is in
    // no scene. Either one gives handle 0.
    Transform* transform = gameObject->QueryComponentTransform();
    const TolvaScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    *handle = scene != nullptr ? scene->m_Handle : 0;
}

// The own flag only. A game object that is switched on under an inactive parent gives 1 here and 0
// in activeInHierarchy.
ManagedBool GameObject_get_activeSelf(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_activeSelf", 0);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr && gameObject->IsSelfActive() ? 1 : 0;
}

// The same test as the older get_active; it takes the parents into account where activeSelf does
// not.
ManagedBool GameObject_get_activeInHierarchy(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_activeInHierarchy", 0);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr && gameObject->IsActive() ? 1 : 0;
}

// A number the tag manager does not name raises.
ScriptingStringPtr GameObject_get_tag(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_tag", nullptr);
    GameObject* gameObject = SelfOf<GameObject>(self);
    if (gameObject == nullptr)
        return nullptr;
    const TagManager* tags = GetTagManager();
    // Without a tag manager the name stays empty, so that case ends in the same "undefined tag"
    // exception as a number with no name.
    const TolvaStr name = tags != nullptr ? tags->TagToName(static_cast<int>(gameObject->GetTag())) : TolvaStr();
    if (name.empty())
    {
        Scripting::RaiseTolvaException("GameObject has undefined tag!");
        return nullptr;
    }
    // The length is passed along, so the string does not have to be measured again up to its
    // terminator.
    return scripting_string_new(name.c_str(), static_cast<unsigned>(name.size()));
}

void GameObject_set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("set_tag");
    GameObject* gameObject = SelfOf<GameObject>(self);
    if (gameObject == nullptr)
        return;
    // A null or undefined name raises inside TagFromScriptString and gives -1. The old tag is then
    // kept; without the test, -1 would be stored as tag 4294967295.
    const int number = TagFromScriptString(tag);
    if (number != -1)
        gameObject->SetTag(static_cast<uint32_t>(number));
}

ManagedBool GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("CompareTag", 0);
    GameObject* gameObject = SelfOf<GameObject>(self);
    // A destroyed self ends the call before the tag is looked at, so only the
    // NullReferenceException is raised even when the tag is undefined as well.
    return gameObject != nullptr ? HasTag(gameObject, tag) : 0;
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponent", nullptr);
    GameObject* gameObject = SelfOf<GameObject>(self);
    // The same search as the fast path, but the component comes back as the return value and
    // SelfOf may raise at once, because there is no slot to clear first.
    return gameObject != nullptr ? GetComponentFastPathImplementation(*gameObject, type) : nullptr;
}

void GameObject_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* oneFurtherThanResult)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentFastPath");
    // NativeOf, not SelfOf: the exception for a destroyed self is left to ComponentFastPathFrom,
    // which clears the slot before raising it.
    ComponentFastPathFrom(Scripting::NativeOf<GameObject>(self), self, type, oneFurtherThanResult);
}

// The name is converted before self is tested.
ScriptingObjectPtr GameObject_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentByName", nullptr);
    // Held in a local, since the search below uses its characters after the lookup of self.
    const TolvaStr name = scripting_cpp_string_for(type);
    GameObject* gameObject = SelfOf<GameObject>(self);
    return gameObject != nullptr ? GetScriptingComponentByName(*gameObject, name.c_str()) : nullptr;
}

// The search from self's game object (filled in) with the rest of the request.
ScriptingObjectPtr SearchFrom(ScriptingObjectPtr self, ComponentSearchRequest request)
{
    // The request is this function's own copy, so filling in the game object leaves the caller's
    // untouched. The callers put null in that first field, and it must be set before the search
    // runs.
    request.gameObject = SelfOf<GameObject>(self);
    return request.gameObject != nullptr ? GetComponentsImplementation(request) : nullptr;
}

ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, ManagedBool includeInactive)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentInChildren", nullptr);
    // In order: game object (filled in by SearchFrom), type, no result list, recursive, one result
    // only, whether inactive ones count, not reversed, and the array type flag. The fields are
    // given by position, so a change in the struct's order has to be followed in each of these
    // lists.
    return SearchFrom(self, {nullptr, type, nullptr, true, true, includeInactive != 0, 0, true});
}

ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentInParent", nullptr);
    // Differs from GetComponentInChildren in two fields: the 1 sits where GetComponentsInternal
    // puts reverse, and inactive ones are fixed to false, as the script has no argument for them.
    return SearchFrom(self, {nullptr, type, nullptr, true, true, false, 1, true});
}

ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ManagedBool useSearchTypeAsArrayType,
                                                    ManagedBool recursive, ManagedBool includeInactive, ManagedBool reverse,
                                                    ScriptingObjectPtr resultList)
{
    SCRIPTINGAPI_THREAD_CHECK("GetComponentsInternal", nullptr);
    // The fixed false marks a search for all matches; the searches for a single component have
    // true in that place. Reverse is turned from any non-zero byte into exactly 1, so a 255 from
    // the managed side would still count as 1.
    return SearchFrom(self, {nullptr, type, resultList, recursive != 0, false, includeInactive != 0, reverse != 0 ? 1 : 0,
                             useSearchTypeAsArrayType != 0});
}

ScriptingObjectPtr GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("FindGameObjectWithTag", nullptr);
    // A null or undefined tag raises in the lookup and ends in null. A defined tag that no active
    // game object bears also leads to null but raises nothing, which relies on ScriptingWrapperFor
    // accepting a null pointer.
    const int number = TagFromScriptString(tag);
    return number != -1 ? Scripting::ScriptingWrapperFor(FindActiveGameObjectWithTag(static_cast<uint32_t>(number))) : nullptr;
}

ScriptingArrayPtr GameObject_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    SCRIPTINGAPI_THREAD_CHECK("FindGameObjectsWithTag", nullptr);
    const int number = TagFromScriptString(tag);
    // Null is returned only along with the exception for a bad tag. A good tag without any match
    // goes on and gives an array of length 0, so scripts can loop over it without a test.
    if (number == -1)
        return nullptr;
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindActiveGameObjectsWithTag(static_cast<uint32_t>(number), found);
    // FillScriptingArrayWithObjects takes a list of Object pointers, and an array of GameObject
    // pointers does not convert to one, so the pointers are copied one by one, in the order found.
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (GameObject* gameObject : found)
        objects.push_back(gameObject);
    const ScriptingManager* manager = GetScriptingManagerPtr();
    // The table is indexed by class ID, so its size must be greater than the ID, not equal to it:
    // a table of size 1 holds ID 0 alone. The test comes before the lookup, so a missing manager
    // or a short table gives null instead of a read past the end.
    ScriptingClassPtr elementClass = manager != nullptr && manager->GetClassIDTableSize() > GameObject::GetClassIDStatic()
        ? manager->ClassIDToScriptingClass(GameObject::GetClassIDStatic()) : nullptr;
    // Also covers a table entry that is itself null. The array then has the more general element
    // class, but its elements are the same objects.
    if (elementClass == nullptr)
        elementClass = GetCoreScriptingClasses().object;
    // Allocated with the exact count, so the fill below has one place for each object and leaves
    // no null ones at the end.
    ScriptingArrayPtr array = scripting_array_new(elementClass, sizeof(ScriptingObjectPtr), objects.size());
    Scripting::FillScriptingArrayWithObjects(array, objects);
    return array;
}

// The active game object at the path ("/" first for roots only), or null.
ScriptingObjectPtr GameObject_Find(ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("Find", nullptr);
    // The converted path is a temporary that lives until the search returns; the transform found
    // does not depend on it.
    Transform* transform = FindActiveTransformWithPath(scripting_cpp_string_for(name).c_str());
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform->GetGameObjectPtr()) : nullptr;
}

// The shared signature of the three ways to send a message, so that SendMessageBy can do the
// lookup of self and the name conversion once for all of them.
typedef bool (*MessageSender)(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);

// The messages also take whether a receiver is required, and report neither case.
void SendMessageBy(MessageSender sender, ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    // A destroyed self raises here, and then neither the name is converted nor a message sent.
    GameObject* gameObject = SelfOf<GameObject>(self);
    if (gameObject != nullptr)
        sender(*gameObject, scripting_cpp_string_for(name).c_str(), value);
}

// The unnamed int is the receiver option. It is not used but has to stay in the signature, because
// the managed method passes it; the same holds for the two variants below.
void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    SCRIPTINGAPI_THREAD_CHECK("SendMessage");
    // To the components of this game object.
    SendMessageBy(&SendMessageToGameObject, self, name, value);
}

void GameObject_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    SCRIPTINGAPI_THREAD_CHECK("SendMessageUpwards");
    // Differs from SendMessage only in the sender, which also goes to the parents.
    SendMessageBy(&SendMessageUpwardsToParents, self, name, value);
}

void GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    SCRIPTINGAPI_THREAD_CHECK("BroadcastMessage");
    // Differs from SendMessage only in the sender, which goes down the hierarchy.
    SendMessageBy(&BroadcastMessageToHierarchy, self, name, value);
}

// Behaviour.

ManagedBool Behaviour_get_enabled(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_enabled", 0);
    Tolva::Behaviour* behaviour = SelfOf<Tolva::Behaviour>(self);
    // The behaviour's own switch, whatever the state of its game object; isActiveAndEnabled is the
    // one that takes both into account.
    return behaviour != nullptr && behaviour->GetEnabled() ? 1 : 0;
}

void Behaviour_set_enabled(ScriptingObjectPtr self, ManagedBool enabled)
{
    SCRIPTINGAPI_THREAD_CHECK("set_enabled");
    // Any non-zero byte switches the behaviour on, and a destroyed one raises and is left alone.
    if (Tolva::Behaviour* behaviour = SelfOf<Tolva::Behaviour>(self))
        behaviour->SetEnabled(enabled != 0);
}

// Enabled on an active game object: the behaviour takes part in its updates.
ManagedBool Behaviour_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isActiveAndEnabled", 0);
    Tolva::Behaviour* behaviour = SelfOf<Tolva::Behaviour>(self);
    // Read from whether the behaviour is registered for updates, not worked out from the two
    // flags. An enabled behaviour on an inactive game object therefore gives 0.
    return behaviour != nullptr && behaviour->IsAddedToManager() ? 1 : 0;
}

// MonoBehaviour.

// Bound so that constructing a script component runs no managed code of its own.
void MonoBehaviour_CONSTRUCTOR(ScriptingObjectPtr)
{
}

void MonoBehaviour_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CancelInvokeAll");
    // A null name means every delayed call of this behaviour; CancelInvoke with a name uses the
    // same function.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        CancelInvoke(*behaviour, nullptr);
}

ManagedBool MonoBehaviour_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_IsInvokingAll", 0);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    // Null asks about any delayed call at all. The C++ bool turns into exactly 1 or 0 in the
    // returned byte.
    return behaviour != nullptr && IsInvoking(*behaviour, nullptr);
}

void MonoBehaviour_Invoke(ScriptingObjectPtr self, ScriptingStringPtr name, float delay)
{
    SCRIPTINGAPI_THREAD_CHECK("Invoke");
    // A repeat rate of 0 makes it a single call: Invoke("Fire", 2) is passed on as delay 2, rate
    // 0.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        InvokeDelayed(behaviour, scripting_cpp_string_for(name).c_str(), delay, 0.0f);
}

void MonoBehaviour_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr name, float delay, float repeatRate)
{
    SCRIPTINGAPI_THREAD_CHECK("InvokeRepeating");
    // Shares InvokeDelayed with Invoke. The rate is not tested here, so a rate of 0 gives exactly
    // the arguments of a plain Invoke.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        InvokeDelayed(behaviour, scripting_cpp_string_for(name).c_str(), delay, repeatRate);
}

void MonoBehaviour_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("CancelInvoke");
    // The pointer from c_str is not null even for an empty text, so this call cannot turn into the
    // "cancel all" that a null pointer asks for.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        CancelInvoke(*behaviour, scripting_cpp_string_for(name).c_str());
}

ManagedBool MonoBehaviour_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("IsInvoking", 0);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    // As with CancelInvoke, the name is passed as a real pointer, so an empty name does not ask
    // about all delayed calls.
    return behaviour != nullptr && IsInvoking(*behaviour, scripting_cpp_string_for(name).c_str());
}

// Coroutines start and stop (by enumerator or handle) only on a live script component; the
// message says which of the two was asked.
MonoBehaviour* ScriptComponentForCoroutines(ScriptingObjectPtr self, const char* refusal)
{
    // Looked up as a plain Object, not as a MonoBehaviour, because the class is still in question:
    // the test below decides it, with a message of its own.
    Object* native = Scripting::GetCachedPtrFromScriptingWrapper(self);
    if (native == nullptr)
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    // An instance ID of 0 is refused like a wrong class. The class test must come before the cast
    // at the end, which checks nothing itself.
    if (native->GetInstanceID() == 0 || !native->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
    {
        // The message goes through "%s", so a percent sign in it would be printed and not read as
        // a format.
        Scripting::RaiseArgumentException("%s", refusal);
        return nullptr;
    }
    return static_cast<MonoBehaviour*>(native);
}

// Used by both ways to start, by enumerator and by name.
const char kCoroutineStartRefusal[] = "Coroutines can only be started from a MonoBehaviour";
// Used when stopping by enumerator or by handle. Stopping by name or all at once goes through
// SelfOf and does not use it.
const char kCoroutineStopRefusal[] = "Coroutines can only be stopped on a MonoBehaviour";

ScriptingObjectPtr MonoBehaviour_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    SCRIPTINGAPI_THREAD_CHECK("StartCoroutine_Auto", nullptr);
    // The argument is tested before self, so a null enumerator on a destroyed component raises for
    // the enumerator. Each path returns after its first raise, so a second exception does not
    // replace it.
    if (Scripting::RaiseIfNull(enumerator))
        return nullptr;
    MonoBehaviour* behaviour = ScriptComponentForCoroutines(self, kCoroutineStartRefusal);
    // Returns the managed object that StartCoroutineManaged gives, which a script can later pass
    // to StopCoroutine_Auto.
    return behaviour != nullptr ? behaviour->StartCoroutineManaged(enumerator) : nullptr;
}

ScriptingObjectPtr MonoBehaviour_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value)
{
    SCRIPTINGAPI_THREAD_CHECK("StartCoroutine", nullptr);
    // Tested on the managed string, before the conversion, after which a missing name could no
    // longer be told from an empty one by its pointer. The value is passed on untested, so it may
    // be null.
    if (Scripting::RaiseIfNull(name))
        return nullptr;
    MonoBehaviour* behaviour = ScriptComponentForCoroutines(self, kCoroutineStartRefusal);
    return behaviour != nullptr ? behaviour->StartCoroutineByNameManaged(scripting_cpp_string_for(name).c_str(), value) : nullptr;
}

void MonoBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SCRIPTINGAPI_THREAD_CHECK("StopCoroutine");
    // Goes through SelfOf and not the helper with the refusal text, so a destroyed component
    // raises the NullReferenceException and the ArgumentException does not arise here.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->StopCoroutineByName(scripting_cpp_string_for(name).c_str());
}

void MonoBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    SCRIPTINGAPI_THREAD_CHECK("StopCoroutineViaEnumerator_Auto");
    // The same order as when starting: first the enumerator, then the component, with a return
    // after the first raise.
    if (Scripting::RaiseIfNull(enumerator))
        return;
    if (MonoBehaviour* behaviour = ScriptComponentForCoroutines(self, kCoroutineStopRefusal))
        behaviour->StopCoroutineByEnumerator(enumerator);
}

void MonoBehaviour_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr coroutine)
{
    SCRIPTINGAPI_THREAD_CHECK("StopCoroutine_Auto");
    // The script holds a managed handle that only points to the native record. The test below is
    // made on that record pointer, so a handle without a record raises instead of reaching
    // StopCoroutine as null.
    Coroutine* record = static_cast<Coroutine*>(Scripting::GetNativeRecordPointer(coroutine));
    if (Scripting::RaiseIfNull(record))
        return;
    // The record goes to the component that the script named as self. Stopping does not give up
    // the managed handle's hold on it; that is released by ReleaseCoroutine.
    if (MonoBehaviour* behaviour = ScriptComponentForCoroutines(self, kCoroutineStopRefusal))
        behaviour->StopCoroutine(record);
}

void MonoBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("StopAllCoroutines");
    // Needs neither a name nor a handle, so a live component is the only condition.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->StopAllCoroutines();
}

ManagedBool MonoBehaviour_get_useGUILayout(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_useGUILayout", 0);
    MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self);
    // For a destroyed component the 0 goes with the raised exception and says nothing about its
    // layout setting.
    return behaviour != nullptr && behaviour->GetUseGUILayout();
}

void MonoBehaviour_set_useGUILayout(ScriptingObjectPtr self, ManagedBool use)
{
    SCRIPTINGAPI_THREAD_CHECK("set_useGUILayout");
    // The byte is reduced to a C++ bool first, so any non-zero value means on.
    if (MonoBehaviour* behaviour = SelfOf<MonoBehaviour>(self))
        behaviour->SetUseGUILayout(use != 0);
}

// Coroutine: from the runtime's finaliser thread.

void Coroutine_ReleaseCoroutine(void* record)
{
    // A main-thread check here would refuse the finaliser thread, and the record would not be
    // released. Whatever ReleaseFromManaged does has to allow for the main thread running at the
    // same time.
    Coroutine::ReleaseFromManaged(static_cast<Coroutine*>(record));
}

// The name and function tables, one pair for each bindings file these calls belong to.
const char* const kObjectNames[] = {
    "TolvaEngine.Object::DoesObjectWithInstanceIDExist",
    "TolvaEngine.Object::Destroy",
    "TolvaEngine.Object::DestroyImmediate",
    "TolvaEngine.Object::FindObjectsOfType",
    "TolvaEngine.Object::get_name",
    "TolvaEngine.Object::set_name",
    "TolvaEngine.Object::DontDestroyOnLoad",
    "TolvaEngine.Object::get_hideFlags",
    "TolvaEngine.Object::set_hideFlags",
    "TolvaEngine.Object::DestroyObject",
    "TolvaEngine.Object::FindSceneObjectsOfType",
    "TolvaEngine.Object::FindObjectsOfTypeIncludingAssets",
    "TolvaEngine.Object::ToString",
    "TolvaEngine.Object::FindObjectsOfTypeWithMode",
    "TolvaEngine.Object::Internal_CloneSingle",
    "TolvaEngine.Object::Internal_InstantiateSingle",
    nullptr};
// Matched with the names by position: index 12 is "ToString" there and Object_ToString here. A new
// call must go to the same place in both arrays, or a script method would run another one's
// function. Only the name list ends with a null.
const void* const kObjectFunctions[] = {
    SCRIPTING_ICALL(Object_DoesObjectWithInstanceIDExist),
    SCRIPTING_ICALL(Object_Destroy),
    SCRIPTING_ICALL(Object_DestroyImmediate),
    SCRIPTING_ICALL(Object_FindObjectsOfType),
    SCRIPTING_ICALL(Object_get_name),
    SCRIPTING_ICALL(Object_set_name),
    SCRIPTING_ICALL(Object_DontDestroyOnLoad),
    SCRIPTING_ICALL(Object_get_hideFlags),
    SCRIPTING_ICALL(Object_set_hideFlags),
    SCRIPTING_ICALL(Object_DestroyObject),
    SCRIPTING_ICALL(Object_FindSceneObjectsOfType),
    SCRIPTING_ICALL(Object_FindObjectsOfTypeIncludingAssets),
    SCRIPTING_ICALL(Object_ToString),
    SCRIPTING_ICALL(Object_FindObjectsOfTypeWithMode),
    SCRIPTING_ICALL(Object_Internal_CloneSingle),
    SCRIPTING_ICALL(Object_Internal_InstantiateSingle),
};
// Binds the two arrays under one registration function, so it must stand after both of them.
SCRIPTING_BINDINGS_TABLE(kObjectBindings, RegisterObjectBindings, kObjectNames, kObjectFunctions);

// The one call here that is meant for another thread than the main one; it has its own table
// beside the ScriptableObject one.
const char* const kCoroutineNames[] = {
    "TolvaEngine.Coroutine::ReleaseCoroutine",
    nullptr};
const void* const kCoroutineFunctions[] = {
    SCRIPTING_ICALL(Coroutine_ReleaseCoroutine),
};
// Uses the same kBaseClassBindings as the ScriptableObject table; the registration function's name
// is what keeps the two tables apart.
SCRIPTING_BINDINGS_TABLE(kBaseClassBindings, RegisterCoroutineBindings, kCoroutineNames, kCoroutineFunctions);

// These strings must match the managed declarations, not the C++ names: the first one has
// "Internal_" in it, while its function is called ScriptableObject_CreateScriptableObject.
const char* const kScriptableObjectNames[] = {
    "TolvaEngine.ScriptableObject::Internal_CreateScriptableObject",
    "TolvaEngine.ScriptableObject::INTERNAL_CALL_SetDirty",
    "TolvaEngine.ScriptableObject::CreateInstance",
    "TolvaEngine.ScriptableObject::CreateInstanceFromType",
    nullptr};
// Same order as the names above; the compiler does not notice two swapped entries.
const void* const kScriptableObjectFunctions[] = {
    SCRIPTING_ICALL(ScriptableObject_CreateScriptableObject),
    SCRIPTING_ICALL(ScriptableObject_INTERNAL_CALL_SetDirty),
    SCRIPTING_ICALL(ScriptableObject_CreateInstance),
    SCRIPTING_ICALL(ScriptableObject_CreateInstanceFromType),
};
// The second table under kBaseClassBindings, after the coroutine one.
SCRIPTING_BINDINGS_TABLE(kBaseClassBindings, RegisterScriptableObjectBindings, kScriptableObjectNames, kScriptableObjectFunctions);

const char* const kComponentNames[] = {
    "TolvaEngine.Component::get_transform",
    "TolvaEngine.Component::InternalGetGameObject",
    "TolvaEngine.Component::CompareTag",
    "TolvaEngine.Component::GetComponentFastPath",
    "TolvaEngine.Component::GetComponent",
    "TolvaEngine.Component::GetComponentsForListInternal",
    nullptr};
// Component's GetComponent takes a name, whereas the GameObject method of that name takes a type
// object. The functions differ in signature though the managed names look alike, so the two must
// not be exchanged.
const void* const kComponentFunctions[] = {
    SCRIPTING_ICALL(Component_get_transform),
    SCRIPTING_ICALL(Component_InternalGetGameObject),
    SCRIPTING_ICALL(Component_CompareTag),
    SCRIPTING_ICALL(Component_GetComponentFastPath),
    SCRIPTING_ICALL(Component_GetComponent),
    SCRIPTING_ICALL(Component_GetComponentsForListInternal),
};
SCRIPTING_BINDINGS_TABLE(kComponentBindings, RegisterComponentBindings, kComponentNames, kComponentFunctions);

// The names are not sorted or grouped; only their position matters, as it picks the function in
// the next array.
const char* const kGameObjectNames[] = {
    "TolvaEngine.GameObject::GetComponent",
    "TolvaEngine.GameObject::AddComponentInternal",
    "TolvaEngine.GameObject::get_transform",
    "TolvaEngine.GameObject::get_layer",
    "TolvaEngine.GameObject::set_layer",
    "TolvaEngine.GameObject::SetActive",
    "TolvaEngine.GameObject::get_activeSelf",
    "TolvaEngine.GameObject::get_activeInHierarchy",
    "TolvaEngine.GameObject::get_tag",
    "TolvaEngine.GameObject::set_tag",
    "TolvaEngine.GameObject::CompareTag",
    "TolvaEngine.GameObject::Internal_AddComponentWithType",
    "TolvaEngine.GameObject::Internal_CreateGameObject",
    "TolvaEngine.GameObject::GetComponentInChildren",
    "TolvaEngine.GameObject::GetComponentInParent",
    "TolvaEngine.GameObject::GetComponentsInternal",
    "TolvaEngine.GameObject::FindGameObjectWithTag",
    "TolvaEngine.GameObject::FindGameObjectsWithTag",
    "TolvaEngine.GameObject::Find",
    "TolvaEngine.GameObject::SendMessage",
    "TolvaEngine.GameObject::SendMessageUpwards",
    "TolvaEngine.GameObject::BroadcastMessage",
    "TolvaEngine.GameObject::GetComponentFastPath",
    "TolvaEngine.GameObject::GetComponentByName",
    "TolvaEngine.GameObject::get_active",
    "TolvaEngine.GameObject::set_active",
    "TolvaEngine.GameObject::SetActiveRecursively",
    "TolvaEngine.GameObject::get_isStatic",
    "TolvaEngine.GameObject::set_isStatic",
    "TolvaEngine.GameObject::get_isStaticBatchable",
    "TolvaEngine.GameObject::INTERNAL_get_scene",
    nullptr};
// GetComponent comes first and GetComponentByName much further down: the two take a type object
// and a string in the same argument place, so mixing up their positions would pass one kind of
// object as the other.
const void* const kGameObjectFunctions[] = {
    SCRIPTING_ICALL(GameObject_GetComponent),
    SCRIPTING_ICALL(GameObject_AddComponentInternal),
    SCRIPTING_ICALL(GameObject_get_transform),
    SCRIPTING_ICALL(GameObject_get_layer),
    SCRIPTING_ICALL(GameObject_set_layer),
    SCRIPTING_ICALL(GameObject_SetActive),
    SCRIPTING_ICALL(GameObject_get_activeSelf),
    SCRIPTING_ICALL(GameObject_get_activeInHierarchy),
    SCRIPTING_ICALL(GameObject_get_tag),
    SCRIPTING_ICALL(GameObject_set_tag),
    SCRIPTING_ICALL(GameObject_CompareTag),
    SCRIPTING_ICALL(GameObject_Internal_AddComponentWithType),
    SCRIPTING_ICALL(GameObject_Internal_CreateGameObject),
    SCRIPTING_ICALL(GameObject_GetComponentInChildren),
    SCRIPTING_ICALL(GameObject_GetComponentInParent),
    SCRIPTING_ICALL(GameObject_GetComponentsInternal),
    SCRIPTING_ICALL(GameObject_FindGameObjectWithTag),
    SCRIPTING_ICALL(GameObject_FindGameObjectsWithTag),
    SCRIPTING_ICALL(GameObject_Find),
    SCRIPTING_ICALL(GameObject_SendMessage),
    SCRIPTING_ICALL(GameObject_SendMessageUpwards),
    SCRIPTING_ICALL(GameObject_BroadcastMessage),
    SCRIPTING_ICALL(GameObject_GetComponentFastPath),
    SCRIPTING_ICALL(GameObject_GetComponentByName),
    SCRIPTING_ICALL(GameObject_get_active),
    SCRIPTING_ICALL(GameObject_set_active),
    SCRIPTING_ICALL(GameObject_SetActiveRecursively),
    SCRIPTING_ICALL(GameObject_get_isStatic),
    SCRIPTING_ICALL(GameObject_set_isStatic),
    SCRIPTING_ICALL(GameObject_get_isStaticBatchable),
    SCRIPTING_ICALL(GameObject_INTERNAL_get_scene),
};
SCRIPTING_BINDINGS_TABLE(kGameObjectBindings, RegisterGameObjectBindings, kGameObjectNames, kGameObjectFunctions);

const char* const kBehaviourNames[] = {
    "TolvaEngine.Behaviour::get_enabled",
    "TolvaEngine.Behaviour::set_enabled",
    "TolvaEngine.Behaviour::get_isActiveAndEnabled",
    nullptr};
// Behaviour has its own short table, so these properties are bound on the base class and
// MonoBehaviour's table does not repeat them.
const void* const kBehaviourFunctions[] = {
    SCRIPTING_ICALL(Behaviour_get_enabled),
    SCRIPTING_ICALL(Behaviour_set_enabled),
    SCRIPTING_ICALL(Behaviour_get_isActiveAndEnabled),
};
SCRIPTING_BINDINGS_TABLE(kBehaviourBindings, RegisterBehaviourBindings, kBehaviourNames, kBehaviourFunctions);

// ".ctor" is the runtime's name for a constructor, which binds the empty function to
// MonoBehaviour's construction.
const char* const kMonoBehaviourNames[] = {
    "TolvaEngine.MonoBehaviour::.ctor",
    "TolvaEngine.MonoBehaviour::Internal_CancelInvokeAll",
    "TolvaEngine.MonoBehaviour::Internal_IsInvokingAll",
    "TolvaEngine.MonoBehaviour::Invoke",
    "TolvaEngine.MonoBehaviour::InvokeRepeating",
    "TolvaEngine.MonoBehaviour::CancelInvoke",
    "TolvaEngine.MonoBehaviour::IsInvoking",
    "TolvaEngine.MonoBehaviour::StartCoroutine_Auto",
    "TolvaEngine.MonoBehaviour::StartCoroutine",
    "TolvaEngine.MonoBehaviour::StopCoroutine",
    "TolvaEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
    "TolvaEngine.MonoBehaviour::StopCoroutine_Auto",
    "TolvaEngine.MonoBehaviour::StopAllCoroutines",
    "TolvaEngine.MonoBehaviour::get_useGUILayout",
    "TolvaEngine.MonoBehaviour::set_useGUILayout",
    nullptr};
// Three of the stop calls look alike but take different things in the same place: StopCoroutine a
// name, the ViaEnumerator one an enumerator and StopCoroutine_Auto a handle. Their order must
// follow the names exactly.
const void* const kMonoBehaviourFunctions[] = {
    SCRIPTING_ICALL(MonoBehaviour_CONSTRUCTOR),
    SCRIPTING_ICALL(MonoBehaviour_Internal_CancelInvokeAll),
    SCRIPTING_ICALL(MonoBehaviour_Internal_IsInvokingAll),
    SCRIPTING_ICALL(MonoBehaviour_Invoke),
    SCRIPTING_ICALL(MonoBehaviour_InvokeRepeating),
    SCRIPTING_ICALL(MonoBehaviour_CancelInvoke),
    SCRIPTING_ICALL(MonoBehaviour_IsInvoking),
    SCRIPTING_ICALL(MonoBehaviour_StartCoroutine_Auto),
    SCRIPTING_ICALL(MonoBehaviour_StartCoroutine),
    SCRIPTING_ICALL(MonoBehaviour_StopCoroutine),
    SCRIPTING_ICALL(MonoBehaviour_StopCoroutineViaEnumerator_Auto),
    SCRIPTING_ICALL(MonoBehaviour_StopCoroutine_Auto),
    SCRIPTING_ICALL(MonoBehaviour_StopAllCoroutines),
    SCRIPTING_ICALL(MonoBehaviour_get_useGUILayout),
    SCRIPTING_ICALL(MonoBehaviour_set_useGUILayout),
};
SCRIPTING_BINDINGS_TABLE(kMonoBehaviourBindings, RegisterMonoBehaviourBindings, kMonoBehaviourNames, kMonoBehaviourFunctions);

}
