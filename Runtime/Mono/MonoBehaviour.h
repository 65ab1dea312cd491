#pragma once

// The script component: a behaviour bound to a MonoScript that owns one managed instance of the
// script's class and calls its callbacks. The instance is made when the script is set; Awake,
// OnEnable, Start, the update callbacks, OnDisable and OnDestroy run in the engine's order as the
// behaviour joins and leaves its managers; engine messages reach its script methods. The same
// class serves ScriptableObject scripts (script type 1), made without a game object. Main thread,
// except the transfers, which loading threads run too.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Mono/ScriptModuleInterfaces.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

class Coroutine;
class ScriptingArguments;
struct MessageData;
typedef List<Coroutine> CoroutineList;
typedef List<MonoBehaviourListNode> MonoBehaviourList;

class MonoBehaviour : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(MonoBehaviour, Tolva::Behaviour, 114, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);

    // Script and class.
    // Sets the script and rebuilds the instance for its class (adopting instance when given);
    // the same script only warns when it has no class.
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance = nullptr);
    // The runtime script of the class when one is registered, else the class itself with the
    // current script kept.
    void SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    // A clone's script: the other's script when it resolves, else its class.
    void TakeScriptFrom(const MonoBehaviour& other);
    // Before a file's read of the fields: the stored script reference and the cache and instance
    // of the script's class (script is the reference's object when the loader has it, else null).
    void PrepareForRead(const PPtr<MonoScript>& reference, MonoScript* script);
    // The registered runtime script of the class, with the reasons it cannot be used logged.
    static MonoScript* FindScriptForClass(ScriptingClassPtr klass);

    PPtr<MonoScript>  GetScript() const                    { return m_Script; }
    MonoScript*       GetScriptPtr() const;                // resolved under the lock, never loaded
    ScriptingClassPtr GetClass() const                     { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int               GetScriptType() const                { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : -1; }
    TolvaStr          GetScriptClassName() const;          // the script's, else the class's, else ""
    TolvaStr          GetScriptFullClassName() const;      // with the namespace
    const MonoScriptCache* GetScriptCache() const          { return m_ScriptCache; }

    // The managed instance (the cached scripting object), and whether it still belongs to this
    // behaviour (its wrapper's native pointer is set).
    ScriptingObjectPtr GetInstance() const                 { return GetCachedScriptingObject(); }
    static bool        IsInstanceAlive(ScriptingObjectPtr instance) { return Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr; }
    // The entry of the callback table; empty without instance.
    ScriptingMethodMono GetMethod(int index) const;

    bool ShouldRunCallbacks() const                        { return !IsStateMachineTemplate(); }
    bool IsStateMachineTemplate() const;                   // a persistent, unshared state-machine behaviour
    bool IsScriptableObjectLike() const;
    bool GetDidAwake() const                               { return m_DidAwake; }
    bool GetDidStart() const                               { return m_DidStart; }
    bool GetUseGUILayout() const                           { return m_UseGUILayout; }
    void SetUseGUILayout(bool use)                         { m_UseGUILayout = use; }

    // Calls Main and Start once (a Start returning IEnumerator runs as a coroutine).
    void CallStart();
    // The render loop's call of the members of GetRenderObjectBehaviours: Start when it is still
    // due, then OnRenderObject while the game object is active.
    void RenderObject();
    // The audio module's custom filter that runs OnAudioFilterRead: made for a class with that
    // method on an active game object; its mixing unit, or null without the module or filter.
    AudioDSP* GetOrCreateAudioFilter();
    // The existing filter's mixing unit; nothing is made.
    AudioDSP* GetAudioFilterDSP() const;
    // The GUI's call for one event: Start when it is still due, then OnGUI through the GUI module
    // with the behaviour's control-ID list; false without instance, OnGUI or module.
    virtual bool DoGUI(int layoutMode, int skinMode, int displayIndex);
    // The displays OnGUI draws on, as the GUI answered when the behaviour joined its list.
    int GetGUITargetDisplayMask() const                    { return m_GUITargetDisplayMask; }
    // The behaviour's control-ID list, made by the GUI module on first request; null without it.
    ControlIDList* GetOrCreateControlIDList();
    // Drops the instance, the method table and the cache before the assemblies reload.
    void ReleaseInstanceForReload();
    // After the assemblies loaded again: a fresh instance of the script's class, given back the
    // stored form written before the release. Nothing when the script has no class any more.
    void RestoreInstanceAfterReload(const dynamic_array<uint8_t>& backup);
    // OnDisable and OnDisableINTERNAL of a ScriptableObject-like behaviour; false when its
    // instance was destroyed by them.
    bool DisableScriptableObject();
    // Calls the managed AttributeHelperEngine.GetRequiredComponents for the class; null without.
    static ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);

    // Script method calls.
    // The instance method of that name in the class or a base; empty without instance.
    ScriptingMethodMono FindMethod(const char* name) const;
    // Calls the parameterless method of that name (static or instance); false when there is none.
    bool CallMethodByName(const char* name);
    // Calls the method on the instance, logging an exception; true when none was thrown.
    bool CallMethodDirect(ScriptingMethodMono method);
    // Calls the table's method when there is one and the game object is active.
    void CallMethodIfActive(int index);
    // Calls the method with the optional argument, logging an exception; a result of a method
    // returning IEnumerator starts a coroutine, which is returned.
    Coroutine* InvokeMethodOrCoroutineChecked(ScriptingMethodMono method, ScriptingObjectPtr argument);
    // Calls the method with the argument converted to its one parameter (or none); the exception
    // is handed back, not logged.
    ScriptingObjectPtr InvokeWithOptionalArgument(ScriptingMethodMono method, ScriptingObjectPtr argument,
                                                  ScriptingExceptionPtr* exception);
    // The handler of every engine message to script components, and its test.
    static void HandleMessage(void* behaviour, int messageIndex, MessageData& data);
    static bool CanHandleMessage(void* behaviour, int messageIndex, MessageData& data);

    // Coroutines.
    Coroutine*         CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodMono method);
    ScriptingObjectPtr StartCoroutineManaged(ScriptingObjectPtr enumerator);
    Coroutine*         StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr argument);
    void               StopCoroutineByName(const char* name);
    void               StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void               StopCoroutine(Coroutine* coroutine);
    void               StopAllCoroutines();
    CoroutineList&     GetActiveCoroutines()               { return m_ActiveCoroutines; }

    // Object and component operations.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;                     // leaves every list, releases the cache
    void SmartReset() override;                            // the script's "Reset" outside play mode
    const char* GetName() const override;                  // the game object's, else m_Name
    void SetName(const char* name) override;
    bool GetNeedsPerObjectTypeTree() const override        { return true; }
    uint32_t CalculateSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(Tolva::DeactivateOperation operation) override; // stops the coroutines first
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void SetCachedScriptingObject(MonoObject* wrapper) override; // the pass's direct calls are dropped first

    // Registers the all-messages handler and the old field names.
    static void InitializeClass();

    // "m_Script" and "m_Name" after the behaviour's fields, then the script's serialized fields.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~MonoBehaviour() override;

private:
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void ReleaseScriptCache();
    void WarnIfScriptMissing() const;
    void CallUpdateMethod(int index);
    // The method at the index, through the script cache's thunk for the update callbacks; with a
    // pass's node, the route taken is also left on the node's entry for the pass to call directly.
    void CallMethodIfActive(int index, BehaviourListNode* pass);
    BehaviourListNode& PassNode(int index);                // the node of the update callback's manager
    void ForgetDirectCalls();                              // after any change of instance or script cache
    void CancelPendingStart();
    // Awake, once; an exception disables the behaviour. False when the instance is gone after it.
    bool CallAwake(ScriptingObjectPtr instance);
    bool HasStartMethod() const;                           // Start or Main
    void LeaveManagers();                                  // the update, fixed-update, late-update, render and GUI lists
    void DestroyAudioFilter();
    void DestroyControlIDList();                           // given back to the GUI module
    // The instance's serialized fields, through the script serializer's command list of the class.
    template<class TransferFunction>
    void TransferScriptFields(TransferFunction& transfer);

    // What the update callbacks read comes first, next to the base classes' fields, so that a
    // pass over many behaviours touches few cache lines of each.
    MonoScriptCache*   m_ScriptCache;                      // retained; null without script
    const dynamic_array<ScriptingMethodMono>* m_Methods;  // the cache's table; null when the class is invalid
    bool               m_DidAwake;
    bool               m_DidStart;
    bool               m_UseGUILayout;
    bool               m_IsDestroying;
    BehaviourListNode  m_UpdateNode;
    BehaviourListNode  m_FixedUpdateNode;
    BehaviourListNode  m_LateUpdateNode;
    PPtr<MonoScript>   m_Script;
    TolvaStr           m_Name;
    CoroutineList      m_ActiveCoroutines;                 // in start order
    MonoBehaviourListNode m_RenderObjectNode;              // in GetRenderObjectBehaviours while OnRenderObject runs
    MonoBehaviourListNode m_GUINode;                       // in the GUI's list while OnGUI runs
    ControlIDList*     m_ControlIDList;                    // the GUI module's; null until first asked
    int32_t            m_GUITargetDisplayMask;
    AudioCustomFilter* m_AudioFilter;                      // the audio module's; null when none
};

// The script components with OnRenderObject, most recently enabled first, which the render loop
// calls through MonoBehaviour::RenderObject while it renders.
MonoBehaviourList& GetRenderObjectBehaviours();

// Non-zero while a behaviour's managed constructor runs on the calling thread.
int GetMonoBehaviourInConstructor();

// The object when it is a MonoScript (or derived), else null.
MonoScript* CastToMonoScript(Object* object);

// Reset, SmartReset, and AwakeFromLoad as created from code when awake is set.
void ResetAndAwakeFromLoad(Object& object, bool awake);
