#pragma once

// The record one managed script class resolves to, shared by the script asset and all behaviours
// of that class: the class, its kind, and the table of its callback methods, validated once when
// the record is built. Records are reference counted (atomically: loading threads build them) and
// registered with the scripting manager under the hash of the class key, so that every user of a
// class shares one.

#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunkSlot.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

class Object;
struct CachedSerializationData;

// Frees a class's cached serialization data; installed by the script serializer when it first
// attaches data to a record.
typedef void (*CachedSerializationDataDeleter)(CachedSerializationData* data);
void SetCachedSerializationDataDeleter(CachedSerializationDataDeleter deleter);

// The kind of a script class; negative values say why it cannot be used.
enum ScriptType
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2,   // valid, treated as a scriptable object; never built here
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7
};

inline bool IsValidScriptType(int type) { return type >= 0 && type <= 2; }

// The message that reports a script type ("" for the valid ones and unknown values); "%s" in it is
// the full class name, "Unknown" when that is empty.
TolvaStr FormatScriptTypeError(int scriptType, const TolvaStr& fullClassName);

// Entries of the method table; entry kScriptMethodMessageBase + i belongs to message i.
enum ScriptMethodIndex
{
    kUpdate = 0, kLateUpdate, kFixedUpdate, kAwake, kStart, kMain, kRenderObject, kAddToManager,
    kRemoveFromManager, kRemoveFromManagerInternal, kCoroutineStart, kCoroutineMain, kRenderImageFilter,
    kDrawGizmos, kGUI, kValidateProperties, kSerializeNetView, kNetworkInstantiate, kOnDestroy,
    kAudioFilterRead, kOnDidApplyAnimationProperties, kOnStateEnter, kOnStateExit, kOnStateUpdate,
    kOnStateMove, kOnStateIK, kOnStateMachineEnter, kOnStateMachineExit,
    kScriptMethodMessageBase = 28
};

struct MonoScriptCache
{
    MonoScriptCache();                               // one reference; freed only by Release
    ~MonoScriptCache();                              // frees the cached serialization data
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    // Adds a reference, then registers the record with the scripting manager (which keeps the
    // record's first reference and adds none of its own).
    void Retain();
    // Drops a reference through the scripting manager, which also lets go of a record only it
    // still holds; frees the record when no reference is left.
    void Release();
    int  GetReferenceCount() const                   { return m_ReferenceCount.load(std::memory_order_acquire); }
    // Drops one reference and returns those left; the registry's part of Release.
    int  DropReference()                             { return m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

    // The method of an entry; empty when the entry is empty or beyond the table.
    ScriptingMethodMono GetMethod(int index) const
    {
        return static_cast<size_t>(index) < methods.size() ? methods[index] : ScriptingMethodMono{nullptr};
    }

    ScriptingClassPtr                   klass;                   // null when the class was not found
    dynamic_array<ScriptingMethodMono>  methods;
    int                                 scriptType;
    uint32_t                            hash;                    // of the class key
    bool                                isStateMachineBehaviour;
    bool                                sharedBetweenAnimators;
    // The class's prebuilt serialization command lists: built on first use by any thread, published
    // once with a compare-and-swap against null and never changed afterwards.
    std::atomic<CachedSerializationData*> cachedSerializationData;
    // The unmanaged thunks of Update, LateUpdate and FixedUpdate (entries 0 to 2) for instances
    // of the class, resolved by the first update callback; touched on the main thread only.
    VoidInstanceThunkSlot               updateThunks[kFixedUpdate + 1];

private:
    std::atomic<int>                    m_ReferenceCount;
};

// "<image name>:<namespace>:<class name>", a nested class named by its enclosing classes joined
// by "+" (outermost first); "ClassNotFound" for null.
TolvaStr GetScriptClassKey(ScriptingClassPtr klass);
// MurmurHash2A of the key's bytes, seed 0xd00dd00d.
uint32_t HashScriptClassKey(const char* key);

// The registered cache of the class, else a new one. Adds no reference: the caller retains, while
// holding the scripting manager's script-cache lock when it looks up and retains on another
// thread than the main one (GetAndRetainMonoScriptCache does both).
MonoScriptCache* GetOrCreateMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, const Object* script);
// GetOrCreateMonoScriptCache and Retain in one step under the registry's lock.
MonoScriptCache* GetAndRetainMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, const Object* script);
// Builds a new cache (one reference) for the class; script is only the context of log messages.
MonoScriptCache* CreateMonoScriptCache(const TolvaStr& classKey, ScriptingClassPtr klass, const Object* script);

// Decides what a callback entry holds: the method to store, or an empty one to reject it.
typedef ScriptingMethodMono (*ScriptCallbackValidator)(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script);
// Stores a name and a validator in a fixed entry (modules fill entries 21 to 27 at start-up).
void RegisterScriptCallback(int index, ScriptCallbackValidator validator, const char* name);
// Whether the method takes exactly the expected classes (a parameter may be System.Object, or a
// base class or interface of the expected class); logs why not.
bool CheckMethodParameters(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script,
                           std::initializer_list<ScriptingClassPtr> expected);

// Receives each RPC method name of a script class when its cache is built.
typedef void (*RPCRegistrationCallback)(const char* methodName);
void SetRPCRegistrationCallback(RPCRegistrationCallback callback);
