/*
 * Ties a native behaviour to the managed instance of its script and carries the engine's events to
 * the script's methods. Choosing a script or class rebuilds the instance and takes a shared script
 * cache, whose method table decides which update, render and GUI lists the behaviour joins. Awake
 * comes before enabling, and Start runs at most once, from a delayed call or from the first
 * update, render or GUI pass. Script code may destroy the behaviour during a call, so the code
 * keeps the instance pointer and tests it with IsInstanceAlive before touching members again.
 * Serialization settles the script first, because the script determines the fields.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/Serialization/ScriptObjectTransfer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <type_traits>

namespace
{
const int kMonoScriptClassID = 115;
// The delayed start may run in whichever of these passes comes first.
const int kDelayedStartModes = kDelayedCallFixedStep | kDelayedCallPerFrame | kDelayedCallFrameStart;
// The time given for the delayed start; being negative, it adds no wait.
const float kAlreadyDue = -10.0f;

// Depth of script constructors running on this thread. It is a counter because a constructor may
// create another scripted object: 1, 2, back to 1, then 0. It is per thread because instances can
// also be built while loading on other threads.
thread_local int gInConstructor = 0;

void AddMonoBehaviourRegistration(void*)
{
    AddCoreClassRegistration(&MonoBehaviour::RegisterClassCallbacks);
}

InitCleanupRegistration gMonoBehaviourRegistration(AddMonoBehaviourRegistration, nullptr);

// The address of this function also identifies the call when CancelPendingStart withdraws it. The
// cast is unchecked, so it may be queued for behaviours only.
void DelayedCallStart(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
}

// The script a reference names: on a loading thread only what the loader has read already (a read
// from there would recurse into the loader); elsewhere loaded when needed.
MonoScript* ResolveScript(const PPtr<MonoScript>& script)
{
    if (script.IsNull())
        return nullptr;
    return CastToMonoScript(InstanceIDToObjectPartiallyLoadedThreadSafe(script.GetInstanceID(), !Thread::CurrentThreadIsMainThread()));
}

bool IsScriptableObjectType(int scriptType)
{
    return scriptType == kScriptTypeScriptableObject || scriptType == kScriptTypeEditorScriptableObject;
}
}

// A new behaviour has no instance, cache or method table, so GetMethod gives empty methods until a
// script or class is set. The list nodes point back to this object and join no list here.
MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ScriptCache(nullptr)
    , m_Methods(nullptr)
    , m_DidAwake(false)
    , m_DidStart(false)
    , m_UseGUILayout(true)
    , m_IsDestroying(false)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_RenderObjectNode(this)
    , m_GUINode(this)
    , m_ControlIDList(nullptr)
    , m_GUITargetDisplayMask(1)
    , m_AudioFilter(nullptr)
{
}

// A behaviour prepared for deletion gave its control-ID list back at its main-thread cleanup; the
// destructor may run on the deletion thread and gives one back only for a behaviour that never
// had that cleanup (deleted on the main thread).
MonoBehaviour::~MonoBehaviour()
{
    DestroyControlIDList();
    ReleaseScriptCache();
}

// May be called repeatedly; the pointer is cleared even when there is no GUI module to give the
// list back to.
void MonoBehaviour::DestroyControlIDList()
{
    if (IScriptGUI* gui = GetScriptGUI(); gui != nullptr && m_ControlIDList != nullptr)
        gui->DestroyControlIDList(m_ControlIDList);
    m_ControlIDList = nullptr;
}

void MonoBehaviour::InitializeClass()
{
    Tolva::GameObject::RegisterAllMessagesHandler(GetClassIDStatic(), &MonoBehaviour::HandleMessage, &MonoBehaviour::CanHandleMessage);
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowNameConversion("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
}

// Script and class.

MonoScript* MonoBehaviour::GetScriptPtr() const
{
    // Looks the object up by its ID without asking for it to be loaded, unlike ResolveScript, so a
    // script that is set may still give null here.
    return m_Script.IsNull() ? nullptr : CastToMonoScript(Object::IDToPointerThreadSafe(m_Script.GetInstanceID()));
}

// Replaces the script and builds a new instance, or adopts the one passed in. Setting the script
// already in use changes nothing and leaves the passed instance unconnected; it only warns if no
// class is present.
void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance)
{
    if (script == m_Script)
    {
        WarnIfScriptMissing();
        return;
    }
    m_Script = script;
    // List membership depends on the methods of the class. The behaviour therefore leaves with the
    // old instance and method table still in place, and joins again once the new ones are set.
    const bool added = IsAddedToManager();
    if (added)
        RemoveFromManager();
    MonoScript* resolved = ResolveScript(m_Script);
    RebuildMonoInstance(resolved != nullptr ? resolved->GetClass() : nullptr, instance, resolved);
    if (added)
        AddToManager();
}

// Prefers the script that represents the class, so that the reference can be serialized. Only when
// none is found is the instance built from the class alone, with m_Script left as it is.
void MonoBehaviour::SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        WarnIfScriptMissing();
        return;
    }
    if (MonoScript* script = FindScriptForClass(klass))
    {
        SetScript(PPtr<MonoScript>(script), instance);
        return;
    }
    const bool added = IsAddedToManager();
    if (added)
        RemoveFromManager();
    MonoScript* script = ResolveScript(m_Script);
    // If the script already referenced has a class, that class wins over the one passed in.
    RebuildMonoInstance(script != nullptr && script->GetClass() != nullptr ? script->GetClass() : klass, instance, script);
    if (added)
        AddToManager();
}

// The other behaviour may have been built from a bare class; its class is then taken instead of
// its script.
void MonoBehaviour::TakeScriptFrom(const MonoBehaviour& other)
{
    if (MonoScript* script = ResolveScript(other.m_Script))
        SetScript(PPtr<MonoScript>(script));
    else
        SetClass(other.GetClass());
}

// Builds the instance ahead of reading the data. As m_Script is already set, SetScript finds no
// change when Transfer reads the same reference, and the instance is kept. The manager lists are
// not touched, so this is for a behaviour that has not been added.
void MonoBehaviour::PrepareForRead(const PPtr<MonoScript>& reference, MonoScript* script)
{
    ObjectAllocationRootScope root(*this);
    ScriptingThreadAttachScope attached;
    m_Script = reference;
    RebuildMonoInstance(script != nullptr ? script->GetClass() : nullptr, nullptr, script);
}

// Returns null in silence when no script represents the class, which lets SetClass fall back to
// the class itself. A null class, an unsuitable script type or a script without a class is
// reported as an error.
MonoScript* MonoBehaviour::FindScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScript(klass) : nullptr;
    if (script == nullptr)
        return nullptr;
    if (!IsValidScriptType(script->GetScriptType()))
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                           scripting_class_get_name(klass)).c_str());
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!",
                           scripting_class_get_name(klass)).c_str());
        return nullptr;
    }
    return script;
}

// The script's own name comes first, then the class of the instance, and an empty string when
// there is neither.
TolvaStr MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = GetScriptPtr())
        return script->GetScriptClassName();
    return GetClass() != nullptr ? TolvaStr(scripting_class_get_name(GetClass())) : TolvaStr();
}

TolvaStr MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = GetScriptPtr())
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetClass();
    if (klass == nullptr)
        return TolvaStr();
    return TolvaStr(scripting_class_get_namespace(klass)) + "." + scripting_class_get_name(klass);
}

ScriptingMethodMono MonoBehaviour::GetMethod(int index) const
{
    // The cast turns a negative index into a huge number, so this one comparison rejects both ends
    // of the range. Callers get an empty method, never a read outside the table.
    if (m_Methods == nullptr || GetInstance() == nullptr || static_cast<size_t>(index) >= m_Methods->size())
        return ScriptingMethodMono{nullptr};
    return (*m_Methods)[static_cast<size_t>(index)];
}

// A template is only the stored original of a state machine behaviour. It receives no Awake and
// joins no lists.
bool MonoBehaviour::IsStateMachineTemplate() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour && !m_ScriptCache->sharedBetweenAnimators &&
           IsPersistent();
}

bool MonoBehaviour::IsScriptableObjectLike() const
{
    if (m_ScriptCache == nullptr)
        return false;
    // For a state machine behaviour this is the exact opposite of IsStateMachineTemplate: "not
    // shared and persistent" against "shared or not persistent". One of the two therefore always
    // holds.
    if (m_ScriptCache->isStateMachineBehaviour)
        return m_ScriptCache->sharedBetweenAnimators || !IsPersistent();
    return IsScriptableObjectType(m_ScriptCache->scriptType);
}

// m_Methods points into the cache, so it is cleared before the reference is released. A second
// call finds no cache and does nothing more, which the destructor relies on after
// MainThreadCleanup.
void MonoBehaviour::ReleaseScriptCache()
{
    ForgetDirectCalls();
    m_Methods = nullptr;
    if (m_ScriptCache == nullptr)
        return;
    m_ScriptCache->Release();
    m_ScriptCache = nullptr;
}

// Drops the old instance and cache, then retains the cache for the new class. An unsuitable script
// type leaves m_Methods null and the behaviour without an instance, with a warning only while the
// world is playing.
void MonoBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    SetCachedScriptingObject(nullptr);
    ReleaseScriptCache();
    m_ScriptCache = GetAndRetainMonoScriptCache(klass, script != nullptr && script->IsEditorScript(), this);
    if (!IsValidScriptType(m_ScriptCache->scriptType))
    {
        if (IsWorldPlaying())
            DebugStringToFile(FormatScriptTypeError(m_ScriptCache->scriptType, GetScriptFullClassName()).c_str(), 0, __FILE__,
                              __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_Methods = &m_ScriptCache->methods;
    // A supplied instance is only connected; no constructor is run on it here.
    if (instance != nullptr)
    {
        Scripting::ConnectScriptingWrapperToObject(instance, this);
        return;
    }

    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingObjectPtr created = manager != nullptr ? manager->CreateInstance(klass) : nullptr;
    if (created == nullptr)
    {
        if (IsWorldPlaying())
            DebugStringToFile(Format("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str()).c_str(),
                              0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Connected before the constructor runs, so script code in the constructor can already reach
    // the native object.
    Scripting::ConnectScriptingWrapperToObject(created, this);
    // Read before script code runs, so that logging an exception afterwards needs nothing from
    // this object.
    const int instanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ++gInConstructor;
    scripting_object_invoke_default_constructor(created, &exception);
    --gInConstructor;
    // An exception is logged, but the instance stays connected and in use.
    if (exception != nullptr)
        Scripting::LogException(exception, instanceID, "");
}

void MonoBehaviour::WarnIfScriptMissing() const
{
    if (!IsWorldPlaying() || GetClass() != nullptr)
        return;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    DebugStringToFile(Format("The referenced script on this Behaviour (Game Object '%s') is missing!",
                             gameObject != nullptr ? gameObject->GetName() : "<null>").c_str(),
                      0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

// First half of a script reload. It leaves m_Script alone, which RestoreInstanceAfterReload uses
// to find the class again.
void MonoBehaviour::ReleaseInstanceForReload()
{
    SetCachedScriptingObject(nullptr);
    ReleaseScriptCache();
}

void MonoBehaviour::RestoreInstanceAfterReload(const dynamic_array<uint8_t>& backup)
{
    MonoScript* script = ResolveScript(m_Script);
    // Without a class the behaviour stays without an instance, and the backup is not read.
    if (script == nullptr || script->GetClass() == nullptr)
        return;
    RebuildMonoInstance(script->GetClass(), nullptr, script);
    if (GetInstance() != nullptr)
        ReadObjectFromBytes(*this, backup, kNoTransferInstructionFlags);
}

// Returns false only when the instance did not survive its own script calls, after which the
// caller must not use this object. True also covers the cases where there was nothing to disable.
bool MonoBehaviour::DisableScriptableObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || GetScriptPtr() == nullptr || !IsScriptableObjectLike())
        return true;
    CallMethodDirect(GetMethod(kRemoveFromManager));
    if (!IsInstanceAlive(instance))
        return false;
    CallMethodDirect(GetMethod(kRemoveFromManagerInternal));
    return IsInstanceAlive(instance);
}

// Asks managed code, passing the class as its reflection type object. Null when there is no class
// or the managed method is absent.
ScriptingArrayPtr MonoBehaviour::GetRequiredComponents(ScriptingClassPtr klass)
{
    const ScriptingMethodMono method = GetCoreScriptingClasses().getRequiredComponents;
    if (klass == nullptr || scripting_method_is_empty(method))
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    return reinterpret_cast<ScriptingArrayPtr>(invocation.Invoke());
}

// The engine's calls.

void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    // Set before any script code runs, so a nested call made from Main or Start cannot start the
    // script a second time.
    m_DidStart = true;
    ScriptingObjectPtr instance = GetInstance();
    InvokeMethodOrCoroutineChecked(GetMethod(kCoroutineMain), nullptr);
    // Main may have destroyed the behaviour, and GetMethod would then read a dead object.
    if (IsInstanceAlive(instance))
        InvokeMethodOrCoroutineChecked(GetMethod(kCoroutineStart), nullptr);
}

// Must name the same function and object that AddToManager queued, or the pending call would not
// be found.
void MonoBehaviour::CancelPendingStart()
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(PPtr<Object>(this), &DelayedCallStart, nullptr, nullptr);
}

// Returns false only when the instance is gone, and the caller must then return without touching
// members. If the call reports failure on a living instance, the behaviour is disabled and the
// result is still true, so callers that need it enabled must check that separately.
bool MonoBehaviour::CallAwake(ScriptingObjectPtr instance)
{
    m_DidAwake = true;
    const bool awoken = CallMethodDirect(GetMethod(kAwake));
    if (!IsInstanceAlive(instance))
        return false;
    if (!awoken)
        SetEnabled(false);
    return true;
}

bool MonoBehaviour::HasStartMethod() const
{
    return !scripting_method_is_empty(GetMethod(kCoroutineStart)) || !scripting_method_is_empty(GetMethod(kCoroutineMain));
}

// Takes the nodes out without asking which lists were joined. It runs on each removal and again at
// cleanup, so it must tolerate nodes that are in no list.
void MonoBehaviour::LeaveManagers()
{
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
    m_RenderObjectNode.RemoveFromList();
    m_GUINode.RemoveFromList();
}

MonoBehaviourList& GetRenderObjectBehaviours()
{
    // Created on first use and shared by all behaviours.
    static MonoBehaviourList behaviours;
    return behaviours;
}

void MonoBehaviour::RenderObject()
{
    if (GetInstance() == nullptr)
        return;
    // Rendering can come before the first update, so the script is started here if it has not been
    // yet.
    CallStart();
    CallMethodIfActive(kRenderObject);
}

// Returns false when there is no instance, no GUI method or no GUI module; otherwise the result is
// that of the module.
bool MonoBehaviour::DoGUI(int layoutMode, int skinMode, int displayIndex)
{
    const ScriptingMethodMono onGUI = GetMethod(kGUI);
    IScriptGUI* gui = GetScriptGUI();
    if (GetInstance() == nullptr || scripting_method_is_empty(onGUI) || gui == nullptr)
        return false;
    CallStart();
    ControlIDList* idList = GetOrCreateControlIDList();
    return idList != nullptr &&
        gui->DoBehaviourGUI(displayIndex, *idList, layoutMode, skinMode, onGUI, scripting_method_is_instance(onGUI), GetInstanceID());
}

// Created on first need and then kept, so that successive GUI passes share one list. Null without
// a GUI module.
ControlIDList* MonoBehaviour::GetOrCreateControlIDList()
{
    IScriptGUI* gui = GetScriptGUI();
    if (m_ControlIDList == nullptr && gui != nullptr)
        m_ControlIDList = gui->CreateControlIDList();
    return m_ControlIDList;
}

// The conditions apply to creating the filter only. One that exists is returned even for an
// inactive behaviour, which lets RemoveFromManager reach it to set the bypass.
AudioDSP* MonoBehaviour::GetOrCreateAudioFilter()
{
    IScriptAudioFilters* audio = GetScriptAudioFilters();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioFilter == nullptr)
    {
        if (scripting_method_is_empty(GetMethod(kAudioFilterRead)) || !IsActive())
            return nullptr;
        m_AudioFilter = audio->CreateScriptFilter(*this);
        if (m_AudioFilter == nullptr)
            return nullptr;
    }
    return audio->GetOrCreateFilterDSP(m_AudioFilter);
}

// Unlike GetOrCreateAudioFilter, this creates nothing, so it suits callers that only want to look.
AudioDSP* MonoBehaviour::GetAudioFilterDSP() const
{
    IScriptAudioFilters* audio = GetScriptAudioFilters();
    return audio != nullptr && m_AudioFilter != nullptr ? audio->GetFilterDSP(m_AudioFilter) : nullptr;
}

void MonoBehaviour::DestroyAudioFilter()
{
    AudioCustomFilter* filter = m_AudioFilter;
    // Cleared before the filter is destroyed, so nothing reached from there can find the old
    // pointer.
    m_AudioFilter = nullptr;
    if (IScriptAudioFilters* audio = GetScriptAudioFilters(); audio != nullptr && filter != nullptr)
        audio->DestroyScriptFilter(filter);
}

// Settles whether Awake is run here or left to AddToManager. An enabled, active behaviour goes
// straight to the base class. A disabled one on an active object is awoken here, and so is a
// scriptable object, which also gets its enable call.
void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The messages an object supports depend on its scripts, so the stored answer is out of date
    // now.
    if (Tolva::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetSupportedMessagesDirty();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool active = IsActive();
    if ((mode & 0x10) != 0 && active && ShouldRunCallbacks())
    {
        CallMethodIfActive(kOnDidApplyAnimationProperties);
        if (!IsInstanceAlive(instance))
            return;
    }
    const bool isTemplate = IsStateMachineTemplate();
    if (!isTemplate && GetEnabled() && active)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    // Both are decided before CallAwake sets m_DidAwake. For a disabled component on an active
    // object the first load gives callAwake true and callEnable false; on a second load both are
    // false, so Awake is not repeated.
    const bool callAwake = !isTemplate && !m_DidAwake && active;
    const bool callEnable = !m_DidAwake && IsScriptableObjectLike();
    if (callAwake || callEnable)
    {
        // The instance is gone, so even the base class must not be called.
        if (!CallAwake(instance))
            return;
        if (callEnable)
        {
            CallMethodDirect(GetMethod(kAddToManager));
            if (!IsInstanceAlive(instance))
                return;
        }
    }
    Behaviour::AwakeFromLoad(mode);
}

// Queues Start, joins the lists for the methods the script has, then runs Awake if still due and
// the enable call. Script code runs only after the lists are joined. A behaviour that Awake
// destroys or disables gets no enable call.
void MonoBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsStateMachineTemplate())
        return;
    // Queued even when the script has started before; CallStart then returns at once.
    if (HasStartMethod())
    {
        if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
            delayedCalls->CallDelayed(&DelayedCallStart, PPtr<Object>(this), kAlreadyDue, nullptr, 0.0f, nullptr, kDelayedStartModes);
    }
    MonoScript* script = GetScriptPtr();
    const int executionOrder = script != nullptr ? script->GetExecutionOrder() : 0;
    // Only scripts that define the method join a pass, so the others cost nothing per frame.
    // Without a script in memory the execution order is 0.
    if (!scripting_method_is_empty(GetMethod(kUpdate)))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    if (!scripting_method_is_empty(GetMethod(kFixedUpdate)))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    if (!scripting_method_is_empty(GetMethod(kLateUpdate)))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    // This list ignores the execution order: the behaviour added last comes first.
    if (!scripting_method_is_empty(GetMethod(kRenderObject)))
        GetRenderObjectBehaviours().push_front(m_RenderObjectNode);
    if (!scripting_method_is_empty(GetMethod(kGUI)))
    {
        if (IScriptGUI* gui = GetScriptGUI())
        {
            m_GUITargetDisplayMask = gui->GetGUITargetDisplayMask(GetClass());
            gui->RegisterGUIBehaviour(m_GUINode);
        }
        else
            printf_console("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
    }

    // Skipped as a whole once awoken. On a first run CallAwake can return true for a behaviour it
    // has just disabled, hence the separate GetEnabled test.
    if (!m_DidAwake && (!CallAwake(instance) || !IsInstanceAlive(instance) || !GetEnabled()))
        return;
    CallMethodIfActive(kAddToManager);
    if (!IsInstanceAlive(instance) || !GetEnabled())
        return;
    // Comes last, so sound passes through the filter only after the enable call has finished.
    if (IScriptAudioFilters* audio = GetScriptAudioFilters())
    {
        if (AudioDSP* dsp = GetOrCreateAudioFilter())
            audio->SetDSPBypass(dsp, false);
    }
}

void MonoBehaviour::RemoveFromManager()
{
    // Done before the early return, so that a behaviour without an instance leaves the lists too.
    LeaveManagers();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsStateMachineTemplate())
        return;
    // The disable calls are for scripts that have been awoken; one that never was gets none.
    if (m_DidAwake)
    {
        CallMethodDirect(GetMethod(kRemoveFromManager));
        if (IsInstanceAlive(instance) && m_DidAwake)
            CallMethodDirect(GetMethod(kRemoveFromManagerInternal));
    }
    // A Start still waiting must not run while the behaviour is out of the managers; AddToManager
    // queues it again.
    if (IsInstanceAlive(instance) && HasStartMethod())
        CancelPendingStart();
    // The filter is bypassed, not destroyed, so that adding the behaviour again only has to lift
    // the bypass.
    if (IScriptAudioFilters* audio = GetScriptAudioFilters(); audio != nullptr && IsInstanceAlive(instance))
    {
        if (AudioDSP* dsp = GetOrCreateAudioFilter())
            audio->SetDSPBypass(dsp, true);
    }
}

// Common path of the three update passes. It runs Start first if that is still due, so no update
// reaches a script that has not started.
void MonoBehaviour::CallUpdateMethod(int index)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsStateMachineTemplate())
        return;
    if (!m_DidStart)
        CallStart();
    // Once started, what decides the route is the instance, the script cache and the entry points,
    // each of which drops the pass's direct call when it changes.
    if (IsInstanceAlive(instance))
        CallMethodIfActive(index, m_DidStart ? &PassNode(index) : nullptr);
}

// Any index other than the fixed or late update gives the node of the normal update.
BehaviourListNode& MonoBehaviour::PassNode(int index)
{
    if (index == kFixedUpdate)
        return m_FixedUpdateNode;
    return index == kLateUpdate ? m_LateUpdateNode : m_UpdateNode;
}

// A remembered direct call is bound to one instance and one method, so it must go whenever either
// is replaced.
void MonoBehaviour::ForgetDirectCalls()
{
    m_UpdateNode.ForgetDirectCall();
    m_FixedUpdateNode.ForgetDirectCall();
    m_LateUpdateNode.ForgetDirectCall();
}

// Drops the direct calls before the wrapper changes, so that no pass can call into the previous
// instance.
void MonoBehaviour::SetCachedScriptingObject(MonoObject* wrapper)
{
    ForgetDirectCalls();
    Super::SetCachedScriptingObject(wrapper);
}

void MonoBehaviour::Update()        { CallUpdateMethod(kUpdate); }
void MonoBehaviour::FixedUpdate()   { CallUpdateMethod(kFixedUpdate); }
void MonoBehaviour::LateUpdate()    { CallUpdateMethod(kLateUpdate); }

void MonoBehaviour::WillDestroyComponent()
{
    // Script code run below may try to destroy this behaviour again; the flag turns that into an
    // error instead of a second round of callbacks.
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    ScriptingObjectPtr instance = GetInstance();
    // A script that was never awoken gets no destroy call either.
    if (instance == nullptr || !m_DidAwake)
        return;
    // Scriptable objects receive their disable calls here, ahead of the destroy call.
    if (IsScriptableObjectType(GetScriptType()))
    {
        CallMethodDirect(GetMethod(kRemoveFromManager));
        if (IsInstanceAlive(instance))
            CallMethodDirect(GetMethod(kRemoveFromManagerInternal));
    }
    if (IsInstanceAlive(instance))
        CallMethodDirect(GetMethod(kOnDestroy));
}

void MonoBehaviour::Deactivate(Tolva::DeactivateOperation operation)
{
    StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

// Gives back what belongs to the main thread while still on it. The list and cache pointers are
// null afterwards, so the destructor has nothing left to release on whichever thread it runs.
void MonoBehaviour::MainThreadCleanup()
{
    LeaveManagers();
    DestroyAudioFilter();
    // The GUI module's lists are main-thread state.
    DestroyControlIDList();
    // No coroutine may keep a pointer to this behaviour past its life.
    StopAllCoroutines();
    ReleaseScriptCache();
    Behaviour::MainThreadCleanup();
}

void MonoBehaviour::SmartReset()
{
    Behaviour::SmartReset();
    // The script's "Reset" is an editing aid; the player always plays.
    if (IsWorldPlaying())
        return;
    CallMethodDirect(scripting_class_find_method_in_hierarchy(GetClass(), "Reset", kScriptingMethodNoParameters));
}

// A component goes by the name of its game object; m_Name counts only for an object without one.
const char* MonoBehaviour::GetName() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // This renames the whole game object and leaves m_Name unchanged.
    if (Tolva::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

// Serialization.

template<class TransferFunction>
void MonoBehaviour::TransferScriptFields(TransferFunction& transfer)
{
    ScriptingObjectPtr instance = GetInstance();
    // Without an instance the class's fields are unknown, so only the base data, the script
    // reference and the name are transferred.
    if (instance == nullptr)
        return;
    // The reader keeps the name's address: the runtime's class name outlives the transfer.
    if constexpr (std::is_same<TransferFunction, SafeBinaryRead>::value)
        transfer.OverrideRootTypeName(scripting_class_get_name(GetClass()));
    TransferScriptObjectByCommands(transfer, instance, GetClass(), m_ScriptCache);
}

// The reference must be read before the script's fields, because SetScript creates the instance
// into which those fields are read.
template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a copy, since SetScript compares with m_Script. Reading straight into the member
    // would make the two equal, and the instance would not be rebuilt.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kTransferHideInEditor);
    // Writing leaves the script alone, and so does a remap that only visits references. A remap
    // that replaces them can change the script, so it counts as a read.
    if (transfer.IsReading() || (transfer.IsRemapPPtrTransfer() && transfer.IsReadingPPtr()))
        SetScript(script);
    TransferScriptFields(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void MonoBehaviour::VirtualRedirectTransfer(ProxyTransfer& transfer)          { transfer.Transfer(*this, "Base"); }
void MonoBehaviour::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }

void MonoBehaviour::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    // Reading can create managed objects on a loading thread. The thread therefore has to be
    // attached to the runtime for the whole transfer; the other read transfers below do the same.
    ObjectAllocationRootScope root(*this);
    ScriptingThreadAttachScope attached;
    transfer.Transfer(*this, "Base");
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer)
{
    ObjectAllocationRootScope root(*this);
    ScriptingThreadAttachScope attached;
    transfer.Transfer(*this, "Base");
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer)
{
    ObjectAllocationRootScope root(*this);
    ScriptingThreadAttachScope attached;
    transfer.Transfer(*this, "Base");
}

// Nonzero while a script constructor started by RebuildMonoInstance is running on the calling
// thread.
int GetMonoBehaviourInConstructor()
{
    return gInConstructor;
}

// The class check guards the cast: null or an object of another class gives null.
MonoScript* CastToMonoScript(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kMonoScriptClassID) ? static_cast<MonoScript*>(object) : nullptr;
}

// Awakening comes last, so that script code sees the object with its default values already in
// place.
void ResetAndAwakeFromLoad(Object& object, bool awake)
{
    object.Reset();
    object.SmartReset();
    if (awake)
        object.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
