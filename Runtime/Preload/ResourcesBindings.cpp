// The internal calls of the managed Resources class (assets of the game's resources table by
// path, every loaded object of a type, built-in resources, unloading) and of RuntimeUndo, which
// records nothing in the player. Main thread only.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Preload/GarbageCollectAssetsOperation.h"
#include "Runtime/Preload/LoadObjectsOperation.h"
#include "Runtime/Preload/LoadingProceduralWork.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringCompare.h"

#include <algorithm>

using Tolva::GameObject;

namespace
{
// Paths use "/" whichever separator the script wrote.
TolvaStr ResourcePath(ScriptingStringPtr path)
{
    TolvaStr text = ICallString{path}.ToUTF8();
    // Stored keys are matched by path, so a backslash left in place would miss them: a script's
    // "icons\a" has to arrive as "icons/a".
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// A subclass counts as a match, so a request for a base type accepts derived assets. A null
// wrapper is simply no match, which lets callers pass on a wrapper result unchecked.
bool IsOfClass(ScriptingObjectPtr wrapper, ScriptingClassPtr klass)
{
    return wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass);
}

// The asset itself when its wrapper is of the requested class, else the first component of the
// requested type when the asset is a game object; null when neither.
ScriptingObjectPtr MatchResource(Object& object, ScriptingObjectPtr type, ScriptingClassPtr klass)
{
    // The manager is used without a null test. Both callers reach this point only after they have
    // found one, and a new caller must do the same.
    GetResourceManagerPtr()->PreloadDependencies(object.GetInstanceID());
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&object);
    // The asset itself is tried before its components, so a game object asked for as a game object
    // comes back as itself and no component search runs.
    if (IsOfClass(wrapper, klass))
        return wrapper;
    // The component search takes the managed type object, not the class resolved from it, which is
    // why both are passed in.
    if (object.IsDerivedFrom(GameObject::GetClassIDStatic()))
        return GetComponentFastPathImplementation(static_cast<GameObject&>(object), type);
    return nullptr;
}

// Whether the table key names the path's resource or lies in the folder it names (the path
// compared without regard to ASCII case).
bool KeyIsUnderPath(const TolvaStr& key, const TolvaStr& path)
{
    // A key shorter than the path cannot lie under it. Only the first path.size() characters are
    // compared, so whatever follows them in the key is judged by the next statement.
    if (key.size() < path.size() || StrNICmp(key.c_str(), path.c_str(), path.size()) != 0)
        return false;
    // The path has to end at a folder border. "icons" takes "icons" and "icons/a" but not
    // "iconset/a", where the character after the match is 'e'. "icons/" takes "icons/a" through
    // the last test. An empty path takes every key, and it must be tested first because back()
    // needs a non-empty string. The equal-length test likewise comes before the character past the
    // match is read.
    return path.empty() || key.size() == path.size() || key[path.size()] == '/' || path.back() == '/';
}

ScriptingArrayPtr Resources_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("FindObjectsOfTypeAll", nullptr);
    return FindAllObjectsOfType(type, 2);
}

// Walks the entries stored under one path and returns the first that is of the type or carries a
// component of it. A null type raises an exception, while a path without a match just gives null.
ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("Load", nullptr);
    if (Scripting::RaiseIfNull(type))
        return nullptr;
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    const ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Separators are unified here and ASCII case inside GetPathRange, so "Icons\A" finds the entry
    // stored as "icons/a".
    const ResourceManager::Range range = manager->GetPathRange(ResourcePath(path));
    ScriptingObjectPtr found = nullptr;
    // Several assets may share a path. The walk stops at the first match, so stored order decides
    // between two assets that both fit the type.
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second && found == nullptr; ++it)
    {
        if (Object* object = it->second)
            found = MatchResource(*object, type, klass);
    }
    // Runs before the result goes back to the script, and also when the walk found nothing, since
    // MatchResource may have loaded dependencies for entries that did not match.
    WaitForLoadingProceduralWork();
    return found;
}

// A request that finds nothing is done when the script gets it; the others load on the preload
// thread with everything they depend on.
ScriptingObjectPtr Resources_LoadAsync(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAsync", nullptr);
    // The native request is given the path alone. The requested type does not narrow the load; it
    // travels only in the managed object's m_Type.
    ScriptingObjectPtr request = Scripting::NewAsyncOperationWrapper(LoadResourceAsync(ResourcePath(path)),
                                                                     GetCoreScriptingClasses().resourceRequest);
    if (request != nullptr)
    {
        // m_Path keeps the string as the script wrote it, with any backslashes. The cast is
        // possible because a managed string is itself a managed object.
        Scripting::SetScriptingReferenceField(request, "m_Path", reinterpret_cast<ScriptingObjectPtr>(path));
        Scripting::SetScriptingReferenceField(request, "m_Type", type);
    }
    return request;
}

// Works in two passes: the first walks the whole table and notes the instance IDs of the matches,
// the second turns those IDs into wrappers for the array.
ScriptingArrayPtr Resources_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAll", nullptr);
    // A null path is an error, but an empty one is a valid request: KeyIsUnderPath then accepts
    // the whole table.
    if (path == nullptr)
    {
        Scripting::RaiseArgumentException("Input path is null.");
        return nullptr;
    }
    if (Scripting::RaiseIfNull(type))
        return nullptr;
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    const TolvaStr folder = ResourcePath(path);
    // Holds IDs instead of pointers, so the list does not rely on an address staying valid while
    // the walk goes on loading other assets.
    dynamic_array<int> found(kMemTempAlloc);
    if (const ResourceManager* manager = GetResourceManagerPtr())
    {
        const ResourceManager::Range range = manager->GetAll();
        // The container is ordered by key, so results come in key order and, under one key, in
        // stored order. Nothing removes duplicates: an asset listed under two matching keys is
        // returned twice.
        for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
        {
            // The key is tested before the reference is turned into a pointer, so entries outside
            // the folder are not touched.
            if (!KeyIsUnderPath(it->first, folder))
                continue;
            Object* object = it->second;
            if (object == nullptr)
                continue;
            // The match may be a component of the asset, so the ID noted is the match's own and
            // not that of the table entry.
            if (Object* match = Scripting::GetCachedPtrFromScriptingWrapper(MatchResource(*object, type, klass)))
                found.push_back(match->GetInstanceID());
        }
    }
    WaitForLoadingProceduralWork();
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    for (int instanceID : found)
        wrappers.push_back(Scripting::ScriptingWrapperFor(PPtr<Object>(instanceID)));
    // The element class is the core object class whatever type was asked for; the filtering by
    // type has already happened in MatchResource.
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), GetCoreScriptingClasses().object);
}

ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBuiltinResource", nullptr);
    if (Scripting::RaiseIfNull(type))
        return nullptr;
    // The name is used as written, with no change of separators, because built-in entries are
    // found by exact name, case included.
    const TolvaStr name = ICallString{path}.ToUTF8();
    if (name.empty())
    {
        Scripting::RaiseArgumentException("Invalid path");
        return nullptr;
    }
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    // A negative ID means the managed class has no native class to look up, so the answer is null
    // without an exception.
    if (classID < 0)
        return nullptr;
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(GetBuiltinResources().GetResource(classID, name.c_str()));
    // The table was searched by native class ID. This last test is against the managed class, so a
    // resource whose wrapper is not of the requested class, or a subclass of it, gives null.
    return IsOfClass(wrapper, klass) ? wrapper : nullptr;
}

// The asset leaves memory at once (a later reference loads it again from its file). Game
// objects, components and bundles are refused: deleting one under the scene would leave its
// owners pointing at freed memory.
void Resources_UnloadAsset(ScriptingObjectPtr assetToUnload)
{
    SCRIPTINGAPI_THREAD_CHECK("UnloadAsset");
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(assetToUnload);
    // A wrapper with no native object behind it is ignored silently: there is nothing left to
    // unload.
    if (object == nullptr)
        return;
    // IsDerivedFrom also covers subclasses, so naming the component base class refuses every kind
    // of component.
    if (object->IsDerivedFrom(GameObject::GetClassIDStatic()) || object->IsDerivedFrom(Tolva::Component::GetClassIDStatic()) ||
        object->IsDerivedFrom(AssetBundle::GetClassIDStatic()))
    {
        ErrorString("UnloadAsset takes a single asset: game objects, components and asset bundles are refused");
        return;
    }
    DeleteObjectLocked(object);
}

ScriptingObjectPtr Resources_UnloadUnusedAssets()
{
    SCRIPTINGAPI_THREAD_CHECK("UnloadUnusedAssets", nullptr);
    // The collection is queued, not run inside this call. The script gets the operation to wait
    // on.
    return Scripting::NewAsyncOperationWrapper(QueueGarbageCollectAssetsOperation(true));
}

void RuntimeUndo_SetTransformParent(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingStringPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("SetTransformParent");
}

void RuntimeUndo_RecordObject(ScriptingObjectPtr, ScriptingStringPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("RecordObject");
}

void RuntimeUndo_RecordObjects(ScriptingArrayPtr, ScriptingStringPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("RecordObjects");
}

// Entry i here names entry i of kResourcesFunctions. A call added, removed or moved in one table
// needs the same change in the other, or managed methods bind to the wrong functions. The closing
// null has no partner in the function table.
const char* const kResourcesNames[] = {
    "TolvaEngine.Resources::FindObjectsOfTypeAll",
    "TolvaEngine.Resources::Load",
    "TolvaEngine.Resources::LoadAsync",
    "TolvaEngine.Resources::LoadAll",
    "TolvaEngine.Resources::GetBuiltinResource",
    "TolvaEngine.Resources::UnloadAsset",
    "TolvaEngine.Resources::UnloadUnusedAssets",
    nullptr,
};

const void* const kResourcesFunctions[] = {
    SCRIPTING_ICALL(Resources_FindObjectsOfTypeAll),
    SCRIPTING_ICALL(Resources_Load),
    SCRIPTING_ICALL(Resources_LoadAsync),
    SCRIPTING_ICALL(Resources_LoadAll),
    SCRIPTING_ICALL(Resources_GetBuiltinResource),
    SCRIPTING_ICALL(Resources_UnloadAsset),
    SCRIPTING_ICALL(Resources_UnloadUnusedAssets),
};

// Paired by position with kRuntimeUndoFunctions, under the same rule as the tables above.
const char* const kRuntimeUndoNames[] = {
    "TolvaEngine.RuntimeUndo::SetTransformParent",
    "TolvaEngine.RuntimeUndo::RecordObject",
    "TolvaEngine.RuntimeUndo::RecordObjects",
    nullptr,
};

const void* const kRuntimeUndoFunctions[] = {
    SCRIPTING_ICALL(RuntimeUndo_SetTransformParent),
    SCRIPTING_ICALL(RuntimeUndo_RecordObject),
    SCRIPTING_ICALL(RuntimeUndo_RecordObjects),
};

SCRIPTING_BINDINGS_TABLE(kResourcesBindings, RegisterResourcesBindings, kResourcesNames, kResourcesFunctions);
SCRIPTING_BINDINGS_TABLE(kRuntimeUndoBindings, RegisterRuntimeUndoBindings, kRuntimeUndoNames, kRuntimeUndoFunctions);
}
