#include "Runtime/Mono/Serialization/WrapperValueCommands.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

ScriptingObjectPtr GetOrCreateWrapperObject(const SerializationCommandArgs& args, const CommandContext& context)
{
    uint8_t* address = FieldAddressOrNull(args, context);
    ScriptingObjectPtr object = address != nullptr ? LoadManagedReference(address) : nullptr;
    return object != nullptr ? object : CreateDefaultConstructedObject(args.elementClass);
}

namespace
{
std::atomic<GUIStyleClassQuery> gGUIStyleClassQuery{nullptr};
}

void SetGUIStyleClassQuery(GUIStyleClassQuery query)
{
    gGUIStyleClassQuery.store(query);
}

ScriptingClassPtr GetGUIStyleScriptingClass()
{
    const GUIStyleClassQuery query = gGUIStyleClassQuery.load();
    return query != nullptr ? query() : nullptr;
}

void InvokeGUIStyleAfterDeserialize(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    for (ScriptingClassPtr klass = GetGUIStyleScriptingClass(); klass != nullptr; klass = scripting_class_get_parent(klass))
    {
        const ScriptingMethodMono method = scripting_class_get_method_from_name(klass, "InternalOnAfterDeserialize", -1);
        if (scripting_method_is_empty(method))
            continue;
        ScriptingInvocationNoArgs invocation(method);
        invocation.object = object;
        invocation.Invoke();
        return;
    }
}

namespace
{
template<class Reference>
void KeepIfLoaded(Reference& reference, const char* className)
{
    if (reference.instanceID == 0)
        return;
    const int id = reference.instanceID;
    Object* object = Thread::CurrentThreadIsMainThread() ? Object::IDToPointer(id) : Object::IDToPointerThreadSafe(id);
    const int classID = Object::StringToClassID(className);
    if (object == nullptr || classID < 0 || !object->IsDerivedFrom(classID))
        reference.instanceID = 0;
}
}

void KeepOnlyLoadedStyleReferences(GUIStyle& style)
{
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        KeepIfLoaded(style.GetState(i).background, "Texture2D");
    KeepIfLoaded(style.m_Font, "Font");
}

// The managed wrapper classes create their native value in their constructor and free it in their
// finalizer, through these internal calls.
namespace
{
template<class Native>
void* CreateNativeValue()
{
    return TOLVA_NEW(Native, kMemScriptingNativeRuntime)();
}

template<class Native>
void DestroyNativeValue(void* value)
{
    if (value != nullptr)
        TOLVA_DELETE(static_cast<Native*>(value), kMemScriptingNativeRuntime);
}

// The styles scripts made: finalizers free them on the collector's thread.
std::mutex gScriptStylesMutex;
std::unordered_set<const void*> gScriptStyles;
// How many styles have gone, so that a thread knows when the style it last found live may be gone.
std::atomic<uint64_t> gScriptStyleRemovals{0};

void* AddScriptStyle(GUIStyle* style)
{
    std::lock_guard<std::mutex> lock(gScriptStylesMutex);
    gScriptStyles.insert(style);
    return style;
}

void* CreateScriptStyle()
{
    return AddScriptStyle(TOLVA_NEW(GUIStyle, kMemScriptingNativeRuntime)());
}

void DestroyScriptStyle(void* style)
{
    if (style == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(gScriptStylesMutex);
        if (gScriptStyles.erase(style) == 0)
            return;
        gScriptStyleRemovals.fetch_add(1, std::memory_order_release);
    }
    DestroyNativeValue<GUIStyle>(style);
}

const char* const kRectOffsetNames[] = {"TolvaEngine.RectOffset::Init", "TolvaEngine.RectOffset::Cleanup", nullptr};
const void* const kRectOffsetFunctions[] = {SCRIPTING_ICALL(CreateNativeValue<RectOffset>), SCRIPTING_ICALL(DestroyNativeValue<RectOffset>)};
SCRIPTING_BINDINGS_TABLE(kGUIElementBindings, RegisterRectOffsetLifetimeBindings, kRectOffsetNames, kRectOffsetFunctions);

// The immediate-mode GUI's style is a module's class: its calls come after the core files.
const ScriptingInternalCallRegistrar gGUIStyleRegistrars[] = {
    {"TolvaEngine.GUIStyle::Init", SCRIPTING_ICALL(CreateScriptStyle)},
    {"TolvaEngine.GUIStyle::Cleanup", SCRIPTING_ICALL(DestroyScriptStyle)},
};
}

void* CreateScriptGUIStyleCopy(const GUIStyle& source)
{
    return AddScriptStyle(TOLVA_NEW(GUIStyle, kMemScriptingNativeRuntime)(source));
}

bool IsLiveScriptGUIStyle(const void* style)
{
    if (style == nullptr)
        return false;
    // A GUI draws control after control with one style: the last style this thread found live
    // stays live until some style goes, and is answered without the lock.
    thread_local const void* tLastLive = nullptr;
    thread_local uint64_t tRemovalsSeen = 0;
    const uint64_t removals = gScriptStyleRemovals.load(std::memory_order_acquire);
    if (style == tLastLive && removals == tRemovalsSeen)
        return true;
    std::lock_guard<std::mutex> lock(gScriptStylesMutex);
    const bool live = gScriptStyles.count(style) != 0;
    if (live)
    {
        tLastLive = style;
        tRemovalsSeen = removals;
    }
    return live;
}
