// Script components over the running runtime: the order of their callbacks across frames as they
// are enabled, disabled, activated and destroyed, and their failures.

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Mono/ScriptModuleInterfaces.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/StringFormat.h"

#include <thread>

namespace
{
using Tolva::GameObject;

// Adds one helper to the suite, for tests that need a component whose enabled flag and script are
// settled before it is attached. The tests drive a component, then compare what TakeLog returns:
// the callbacks logged since the last take, joined by spaces. Taking empties the log, so a
// callback is seen by one expectation only.
class MonoBehaviourTest : public MonoBehaviourSuite
{
protected:
    // A script component made as loading makes it: produced, given its script and the enabled
    // flag, then attached (which awakes it).
    MonoBehaviour& LoadScript(GameObject& gameObject, const char* className, bool enabled)
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // The flag and the script go in before the attach, because attaching to an active game
        // object runs Awake at once and reads the flag to decide on OnEnable. With enabled false
        // the log after attaching is "Awake"; with true it is "Awake OnEnable".
        behaviour.SetEnabled(enabled);
        behaviour.SetScript(PPtr<MonoScript>(&ScriptOf(className)));
        gameObject.AddComponentInternal(&behaviour);
        return behaviour;
    }
};

// What Frames returns: one string for each frame run, empty when no callback ran in that frame.
// Expectations wrap a braced Logs in parentheses because the preprocessor would otherwise split
// the macro's arguments at the commas between the braces.
typedef std::vector<std::string> Logs;

// A GUI module that records its calls and runs OnGUI on the behaviour whose instance ID it is
// given. Its control-ID lists are addresses inside it, never dereferenced.
class RecordingGUI : public IScriptGUI
{
public:
    // The arguments are recorded before the script is invoked, so the record is there whatever the
    // script then does. A static method is marked in the text, and the list shows as its index,
    // which lets a test see whether two calls used the same list.
    bool DoBehaviourGUI(int displayIndex, ControlIDList& idList, int layoutMode, int skinMode, ScriptingMethodMono method,
                        bool isInstanceMethod, int instanceID) override
    {
        calls.push_back(Format("gui display %d layout %d skin %d %s%s list %d", displayIndex, layoutMode, skinMode,
                               scripting_method_get_name(method), isInstanceMethod ? "" : " static",
                               ListIndex(&idList)).c_str());
        // The module is handed an instance ID, not a pointer, so the behaviour has to be looked
        // up. An ID that finds nothing leaves the invocation without a target object instead of
        // reading through a null pointer.
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
        ScriptingInvocation invocation(method);
        invocation.object = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        invocation.Invoke();
        return true;
    }
    // Links the behaviour's own node into the list. The recorder has no matching call for leaving:
    // a behaviour that is disabled takes its node out itself, which is why the tests can check the
    // list for emptiness after SetEnabled(false).
    void RegisterGUIBehaviour(MonoBehaviourListNode& node) override { behaviours.push_back(node); }
    int GetGUITargetDisplayMask(ScriptingClassPtr klass) override
    {
        calls.push_back(std::string("mask ") + scripting_class_get_name(klass));
        // Differs from the 1 that a behaviour reports when there is no GUI module, so a test that
        // reads 6 knows the answer came from this call.
        return 6;
    }
    ControlIDList* CreateControlIDList() override
    {
        calls.push_back("create list");
        // Hands out the addresses of successive bytes, so the first four lists have indices 0 to
        // 3. The remainder keeps the address inside the array: a fifth list would get index 0
        // again and could not be told from the first.
        return reinterpret_cast<ControlIDList*>(&m_Storage[m_Made++ % sizeof(m_Storage)]);
    }
    void DestroyControlIDList(ControlIDList* idList) override { calls.push_back(Format("destroy list %d", ListIndex(idList)).c_str()); }
    // Joins the calls with ", " and empties the record, so each expectation covers only what
    // happened since the previous take. The separator is left out while the result is still empty,
    // which keeps it from leading the text.
    std::string TakeCalls()
    {
        std::string joined;
        for (const std::string& call : calls)
            joined += (joined.empty() ? "" : ", ") + call;
        calls.clear();
        return joined;
    }

    std::vector<std::string> calls;
    MonoBehaviourList behaviours;

private:
    // The distance in bytes from the start of the storage, which equals the index because each
    // element is one char. It has a meaning only for pointers that CreateControlIDList returned.
    int ListIndex(ControlIDList* idList) const { return int(reinterpret_cast<const char*>(idList) - m_Storage); }
    char m_Storage[4] = {};
    int m_Made = 0;
};

// An audio module that records what the behaviours ask of it. Its filters and mixing units are
// addresses inside it, never dereferenced.
class RecordingAudioFilters : public IScriptAudioFilters
{
public:
    // Makes no record, unlike creating, destroying and bypassing, so lookups of the unit do not
    // show up in the expected call texts.
    AudioDSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        return filter == Filter() ? reinterpret_cast<AudioDSP*>(&m_DSP) : nullptr;
    }
    // Every behaviour gets the same filter address, so the record tells which script asked for a
    // filter but not which of several filters a later call is about.
    AudioCustomFilter* CreateScriptFilter(MonoBehaviour& behaviour) override
    {
        calls.push_back(std::string("create ") + behaviour.GetScriptClassName().c_str());
        return Filter();
    }
    void DestroyScriptFilter(AudioCustomFilter* filter) override { calls.push_back(filter == Filter() ? "destroy" : "destroy other"); }
    AudioDSP* GetFilterDSP(AudioCustomFilter* filter) override { return filter == Filter() ? reinterpret_cast<AudioDSP*>(&m_DSP) : nullptr; }
    // Marks a unit that is not the recorder's own: bypassing an unknown one would read "other
    // bypass" and fail the comparison, where the right one reads "bypass".
    void SetDSPBypass(AudioDSP* dsp, bool bypass) override
    {
        calls.push_back(std::string(dsp == reinterpret_cast<AudioDSP*>(&m_DSP) ? "" : "other ") + (bypass ? "bypass" : "play"));
    }
    std::string TakeCalls()
    {
        std::string joined;
        for (const std::string& call : calls)
            joined += (joined.empty() ? "" : ", ") + call;
        calls.clear();
        return joined;
    }

    std::vector<std::string> calls;

private:
    // The filter and its unit are the addresses of two separate members, so one can never compare
    // equal to the other.
    AudioCustomFilter* Filter() { return reinterpret_cast<AudioCustomFilter*>(&m_Filter); }
    int m_Filter = 0;
    int m_DSP = 0;
};
}

// Attaching runs Awake and OnEnable at once, while Start waits for the first frame and comes ahead
// of that frame's FixedUpdate. Start belongs to the behaviour's life and not to its enabling, so
// the frame after switching off and on again has no second Start.
TEST_F(MonoBehaviourTest, AnEnabledScriptAwakesEnablesStartsAndUpdatesInThePassOrder)
{
    GameObject& gameObject = NewGameObject("player");
    MonoBehaviour* behaviour = AddScript(gameObject, "LifecycleScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("Awake OnEnable", TakeLog());
    EXPECT_EQ((Logs{"Start FixedUpdate Update LateUpdate", "FixedUpdate Update LateUpdate"}), Frames(2));

    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable", TakeLog());
    // The frame still yields an entry, an empty one, since a disabled behaviour is in none of the
    // passes.
    EXPECT_EQ((Logs{""}), Frames(1));
    behaviour->SetEnabled(true);
    EXPECT_EQ("OnEnable", TakeLog());
    EXPECT_EQ((Logs{"FixedUpdate Update LateUpdate"}), Frames(1));

    // The game object's switch gives the same callbacks as the behaviour's own. OnEnable comes
    // back without a call to SetEnabled, so the behaviour's flag outlasts the deactivation.
    gameObject.SetSelfActive(false);
    EXPECT_EQ("OnDisable", TakeLog());
    gameObject.SetSelfActive(true);
    EXPECT_EQ("OnEnable", TakeLog());

    // Destroying a behaviour that is still enabled disables it first, hence OnDisable before
    // OnDestroy.
    EXPECT_TRUE(DestroyAttachedComponent(*behaviour));
    EXPECT_EQ("OnDisable OnDestroy", TakeLog());
    EXPECT_EQ((Logs{""}), Frames(1));
}

// Activation and cloning queue script components for their awake calls: once the scripting
// runtime has started, the queue wakes them in their scripts' execution order, whatever their
// order on the game object.
TEST_F(MonoBehaviourTest, ActivationAwakesScriptsInTheirExecutionOrder)
{
    struct Case
    {
        int lifecycleOrder;     // added first; logs "Awake", then "OnEnable"
        int linkOrder;          // added second; logs "Awake 0"
        const char* expected;
    };
    // The lower number awakes first. With 10 and -10 the script added second leads; with 7 and 6 a
    // difference of one is enough to overturn the order of adding. Rows two and three have the
    // lower number on the script added first, so there both orders agree.
    const Case kCases[] = {
        {10, -10, "Awake 0 Awake OnEnable"},
        {-10, 10, "Awake OnEnable Awake 0"},
        {-3000, 40, "Awake OnEnable Awake 0"},
        {7, 6, "Awake 0 Awake OnEnable"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.lifecycleOrder) + " " + std::to_string(c.linkOrder));
        // Made inactive, so attaching the two scripts awakes neither and both are still waiting
        // when the activation queues them together. The empty log checked before the activation
        // confirms it.
        GameObject& gameObject = NewGameObject("ordered", false);
        MonoBehaviour& lifecycle = LoadScript(gameObject, "LifecycleScript", true);
        // The order is set on the script, after the component is attached. That is early enough
        // because the queue looks it up at activation, through the behaviour's instance ID.
        lifecycle.GetScriptPtr()->SetExecutionOrder(c.lifecycleOrder);
        MonoBehaviour& link = LoadScript(gameObject, "CloneLinkScript", true);
        link.GetScriptPtr()->SetExecutionOrder(c.linkOrder);
        EXPECT_EQ(c.lifecycleOrder, AwakeFromLoadQueue::GetScriptExecutionOrder(lifecycle.GetInstanceID()));
        EXPECT_EQ("", TakeLog());
        // Behaviours of earlier rows are still there, but no frame is run in this test, so the log
        // holds only the awake calls of the current pair.
        gameObject.SetSelfActive(true);
        EXPECT_EQ(c.expected, TakeLog());
    }
}

TEST_F(MonoBehaviourTest, TheCallbacksFollowEnablingActivationAndLoading)
{
    struct Case
    {
        const char* name;
        bool gameObjectActive;
        bool enabled;
        const char* onLoad;
        const char* firstFrame;
        const char* afterSwitchingOn;   // enabling the behaviour and activating the game object
        const char* secondFrame;
    };
    // Awake depends on the game object being active, OnEnable on the flag as well, and Start on
    // the first frame after both. In the second row Awake runs on loading although the behaviour
    // is disabled, and Start is held back until the second frame, after OnEnable.
    const Case cases[] = {
        {"enabled, active", true, true, "Awake OnEnable", "Start FixedUpdate Update LateUpdate", "", "FixedUpdate Update LateUpdate"},
        {"disabled, active", true, false, "Awake", "", "OnEnable", "Start FixedUpdate Update LateUpdate"},
        {"enabled, inactive", false, true, "", "", "Awake OnEnable", "Start FixedUpdate Update LateUpdate"},
        {"disabled, inactive", false, false, "", "", "Awake OnEnable", "Start FixedUpdate Update LateUpdate"},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = NewGameObject(c.name, c.gameObjectActive);
        MonoBehaviour& behaviour = LoadScript(gameObject, "LifecycleScript", c.enabled);
        EXPECT_EQ(c.onLoad, TakeLog()) << c.name;
        EXPECT_EQ((Logs{c.firstFrame}), Frames(1)) << c.name;
        // Both switches are thrown in every row, and one already on adds nothing to the log: the
        // first row expects "". In the last row enabling logs nothing while the game object is
        // inactive, and activation then gives "Awake OnEnable" in one go.
        behaviour.SetEnabled(true);
        gameObject.SetSelfActive(true);
        EXPECT_EQ(c.afterSwitchingOn, TakeLog()) << c.name;
        EXPECT_EQ((Logs{c.secondFrame}), Frames(1)) << c.name;
        EXPECT_TRUE(behaviour.GetDidAwake()) << c.name;
        // A behaviour left alive would go on updating and put its callbacks into the next row's
        // frames. The take that follows drops the callbacks of the destruction itself.
        EXPECT_TRUE(DestroyAttachedComponent(behaviour));
        TakeLog();
    }
}

// A failed Awake clears the enabled flag, so OnEnable is skipped and the behaviour joins no pass.
// OnDisable is called all the same, although no OnEnable came before it.
TEST_F(MonoBehaviourTest, AnAwakeThatThrowsDisablesTheBehaviourAndIsLogged)
{
    GameObject& gameObject = NewGameObject("thrower");
    MonoBehaviour* behaviour = AddScript(gameObject, "ThrowingAwakeScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("Awake OnDisable", TakeLog());
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ((Logs{"", ""}), Frames(2));
    // Read after the two empty frames, so the count of one also shows that nothing was called, and
    // nothing threw, in either of them.
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_NE(std::string::npos, std::string(exceptions[0].message.c_str()).find("Awake failed"));
}

// Unlike a failed Awake, a failed Update leaves the behaviour enabled and in the pass. The number
// in the log is a count kept by the script, so 1, 2, 3 shows the same instance being called again.
TEST_F(MonoBehaviourTest, AnUpdateThatThrowsIsLoggedOnEveryFrameAndRunsAgain)
{
    GameObject& gameObject = NewGameObject("thrower");
    ASSERT_NE(nullptr, AddScript(gameObject, "ThrowingUpdateScript"));
    EXPECT_EQ((Logs{"Update 1", "Update 2", "Update 3"}), Frames(3));
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(3u, exceptions.size());
    // Pairs each exception with its frame: the one at index 0 must contain "Update failed 1", the
    // one at index 2 "Update failed 3".
    for (size_t i = 0; i < exceptions.size(); ++i)
        EXPECT_NE(std::string::npos, std::string(exceptions[i].message.c_str()).find("Update failed " + std::to_string(i + 1)))
            << exceptions[i].message.c_str();
}

// An update that destroys its own component at once and then throws: its exception is logged,
// and the pass reads nothing of the freed component after the call.
TEST_F(MonoBehaviourTest, AnUpdateThatDestroysItsComponentAndThenThrowsIsLogged)
{
    GameObject& gameObject = NewGameObject("self");
    MonoBehaviour* behaviour = AddScript(gameObject, "SelfDestroyingThrowingUpdateScript");
    ASSERT_NE(nullptr, behaviour);
    // Taken before the frames run, because the second update frees the component and the pointer
    // must not be read after that. The ID can still be looked up, and finding nothing proves the
    // component is gone.
    const int instanceID = behaviour->GetInstanceID();
    EXPECT_EQ((Logs{"Update 1", "Update 2", ""}), Frames(3));
    EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_NE(std::string::npos, std::string(exceptions[0].message.c_str()).find("Update failed after destroying its component"));
}

// The pass keeps each script's route between frames; a behaviour that gets a new instance or
// leaves and joins again is called on what it has now.
TEST_F(MonoBehaviourTest, UpdatesFollowTheBehavioursInstanceAndItsPlaceInThePass)
{
    GameObject& gameObject = NewGameObject("counter");
    MonoBehaviour* behaviour = AddScript(gameObject, "CountingUpdateScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ((Logs{"Update 1", "Update 2"}), Frames(2));
    MonoBehaviour* second = AddScript(gameObject, "CountingUpdateScript");
    ASSERT_NE(nullptr, second);
    // Each instance counts for itself, and the pass calls them in the order they joined: the first
    // goes on with 3 while the second starts at 1.
    EXPECT_EQ((Logs{"Update 3 Update 1", "Update 4 Update 2"}), Frames(2));

    // Leaving and joining again moves the behaviour to the end of the pass but keeps its instance.
    // The second one therefore runs first with its 3, and the first follows with 5, carrying on
    // from 4.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ((Logs{"Update 3 Update 5"}), Frames(1));

    MonoObject* fresh = scripting_object_new(TestClass("CountingUpdateScript"));
    ASSERT_NE(nullptr, fresh);
    // The old instance is let go before the new one is connected. From then on calls land on the
    // fresh object, whose count begins again: the next frame reads "Update 4 Update 1", with the
    // behaviour's place in the pass unchanged.
    behaviour->SetCachedScriptingObject(nullptr);
    Scripting::ConnectScriptingWrapperToObject(fresh, behaviour);
    EXPECT_EQ((Logs{"Update 4 Update 1"}), Frames(1));

    gameObject.SetSelfActive(false);
    EXPECT_EQ((Logs{""}), Frames(1));
}

// Once the main thread records, each update is a managed-call sample again, though the pass kept
// the script's route from the frames before.
TEST_F(MonoBehaviourTest, UpdatesAreSampledOnceTheMainThreadRecords)
{
    GameObject& gameObject = NewGameObject("sampled");
    ASSERT_NE(nullptr, AddScript(gameObject, "CountingUpdateScript"));
    // These frames run with nothing recording, so the pass already holds a route for the script by
    // the time sampling is switched on.
    EXPECT_EQ((Logs{"Update 1", "Update 2"}), Frames(2));
    profiler_initialize();
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    ASSERT_NE(nullptr, recorder);
    profiler_begin_thread_frame(kProfilerGame);
    profiler_set_thread_active(true);
    // The frames' logs are kept in a local and compared after the profiler is shut down, so
    // recording covers little besides the two frames.
    const std::vector<std::string> recorded = Frames(2);
    int updateSamples = 0;
    for (int i = 0; i < recorder->GetUsedSampleCount(); ++i)
    {
        // A sample may carry no information, so the pointer is tested before its name is read.
        // Samples of other work are in the same buffer, and the name picks out the updates: one
        // behaviour over two frames gives two.
        const ProfilerInformation* information = recorder->GetSamples()[size_t(i)].information;
        if (information != nullptr && std::string(information->name) == "CountingUpdateScript.Update()")
            ++updateSamples;
    }
    // The samples have been counted by now; after the cleanup only the plain count and the copied
    // logs are used, not the recorder.
    profiler_set_thread_active(false);
    profiler_cleanup();
    EXPECT_EQ((Logs{"Update 3", "Update 4"}), recorded);
    EXPECT_EQ(2, updateSamples);
}

// The log matches that of an Awake that throws: OnEnable is skipped and OnDisable follows Awake.
// The component can still be read after AddScript returns, which is how its flag is checked.
TEST_F(MonoBehaviourTest, ABehaviourThatDestroysItselfInAwakeIsNotEnabled)
{
    GameObject& gameObject = NewGameObject("self");
    MonoBehaviour* behaviour = AddScript(gameObject, "SelfDestroyingScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("Awake OnDisable", TakeLog());
    EXPECT_FALSE(behaviour->GetEnabled());
}

// The routine's first part takes the place of Start and runs ahead of the first Update. It is
// resumed in the second frame after that frame's Update, and by the third it has ended, leaving
// Update alone.
TEST_F(MonoBehaviourTest, AStartReturningAnEnumeratorRunsAsACoroutineBeforeTheFirstUpdate)
{
    GameObject& gameObject = NewGameObject("routine");
    ASSERT_NE(nullptr, AddScript(gameObject, "CoroutineStartScript"));
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ((Logs{"Start0 Update", "Update Start1", "Update"}), Frames(3));
}

TEST_F(MonoBehaviourTest, StartRunsFromTheFirstUpdateWhenNoDelayedPassCameFirst)
{
    GameObject& gameObject = NewGameObject("early");
    MonoBehaviour* behaviour = AddScript(gameObject, "LifecycleScript");
    TakeLog();
    // Calling Update directly stands for an update that arrives before any frame has run the due
    // Start. Start is then run on the way and marked as done, so the full frame that follows has
    // no second one.
    behaviour->Update();
    EXPECT_EQ("Start Update", TakeLog());
    EXPECT_TRUE(behaviour->GetDidStart());
    EXPECT_EQ((Logs{"FixedUpdate Update LateUpdate"}), Frames(1));
}

// One entry in the frame shows that the derived method replaces the base one and that the base
// version is not called as well.
TEST_F(MonoBehaviourTest, AnOverriddenCallbackRunsTheDerivedMethod)
{
    GameObject& gameObject = NewGameObject("derived");
    ASSERT_NE(nullptr, AddScript(gameObject, "DerivedCallbackScript"));
    EXPECT_EQ((Logs{"DerivedUpdate"}), Frames(1));
}

TEST_F(MonoBehaviourTest, AMissingScriptLeavesAnEmptyBehaviourAndWarns)
{
    GameObject& gameObject = NewGameObject("missing");
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Attached before the script is set, the other way round from LoadScript, because the warning
    // quotes the game object's name and needs the behaviour to be on it.
    gameObject.AddComponentInternal(&behaviour);
    behaviour.SetScript(PPtr<MonoScript>());
    EXPECT_EQ(nullptr, behaviour.GetInstance());
    // With no script there are no callbacks to support, so the behaviour joins no pass and the
    // frame at the end is empty.
    EXPECT_EQ(0u, behaviour.CalculateSupportedMessages());
    const std::vector<Callback> warnings = Logged(LogType_Warning);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ("The referenced script on this Behaviour (Game Object 'missing') is missing!", std::string(warnings[0].message.c_str()));
    EXPECT_EQ((Logs{""}), Frames(1));
}

TEST_F(MonoBehaviourTest, AStoredBehaviourReadsBackWithItsScriptNameAndANewInstance)
{
    MonoScript& script = ScriptOf("LifecycleScript");
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The behaviour is never attached to a game object. Setting the script is enough to give it an
    // instance, and nothing here runs its callbacks.
    behaviour.SetScript(PPtr<MonoScript>(&script));
    behaviour.SetName("loose");
    EXPECT_STREQ("loose", behaviour.GetName());
    EXPECT_EQ("TolvaTests.LifecycleScript", behaviour.GetScriptFullClassName());

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(behaviour, bytes, kNoTransferInstructionFlags);
    MonoBehaviour& copy = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ReadObjectFromBytes(copy, bytes, kNoTransferInstructionFlags);
    // The copy was never given a script by hand, so its reference, and the instance made from it,
    // come from the bytes alone.
    EXPECT_EQ(script.GetInstanceID(), copy.GetScript().GetInstanceID());
    EXPECT_STREQ("loose", copy.GetName());
    ASSERT_NE(nullptr, copy.GetInstance());
    // The script instance is not shared: the copy has one of its own, of the same class, and that
    // instance's native pointer leads back to the copy and not to the source.
    EXPECT_NE(behaviour.GetInstance(), copy.GetInstance());
    EXPECT_EQ(TestClass("LifecycleScript"), scripting_object_get_class(copy.GetInstance()));
    EXPECT_EQ(&copy, Scripting::GetCachedPtrFromScriptingWrapper(copy.GetInstance()));

    TypeTree tree;
    BuildTypeTreeForObject(behaviour, tree, kNoTransferInstructionFlags, sizeof(MonoBehaviour));
    std::vector<std::string> fields;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        fields.push_back(child.Name());
    // The type tree lists the fields in the order of the transfer. A change of order here is a
    // change of the stored layout.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}), fields);
    EXPECT_STREQ("MonoBehaviour", tree.Root().Type());
    // No game object owns these two, so the test destroys them itself.
    DestroySingleObject(&copy);
    DestroySingleObject(&behaviour);
}

TEST_F(MonoBehaviourTest, ScriptableObjectsAreMadeByTypeAndByNameWithoutAGameObject)
{
    // Called for its effect: the class needs a MonoScript before an object can be made from it, by
    // type or by name.
    ScriptOf("ScriptableScript");
    ScriptingObjectPtr byType = CreateScriptableObjectFromType(scripting_class_get_object(TestClass("ScriptableScript")), true);
    ASSERT_NE(nullptr, byType);
    MonoBehaviour* native = static_cast<MonoBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(byType));
    ASSERT_NE(nullptr, native);
    // There is no game object to activate it, yet it has already awoken when the creating call
    // returns.
    EXPECT_EQ(nullptr, native->GetGameObjectPtr());
    EXPECT_EQ(kScriptTypeScriptableObject, native->GetScriptType());
    EXPECT_TRUE(native->IsScriptableObjectLike());
    EXPECT_TRUE(native->GetDidAwake());

    ScriptingObjectPtr byName = CreateScriptableObjectByName("ScriptableScript");
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(TestClass("ScriptableScript"), scripting_object_get_class(byName));

    // Makes this name known, so that its refusal comes from the base class check. "NoSuchScript"
    // is not made known and fails earlier, at the lookup, which is why the two messages differ.
    ScriptOf("LifecycleScript");
    EXPECT_EQ(nullptr, CreateScriptableObjectByName("NoSuchScript"));
    EXPECT_EQ(nullptr, CreateScriptableObjectByName("LifecycleScript"));
    EXPECT_EQ((std::vector<std::string>{
                  "Instance of NoSuchScript couldn't be created because there is no script with that name.",
                  "Instance of LifecycleScript couldn't be created. The the script class needs to derive from ScriptableObject."}),
              ErrorMessages());
    // Destruction goes through the native object. For the one made by name, only the managed side
    // is at hand, so the native one is fetched from its wrapper.
    DestroySingleObject(native);
    DestroySingleObject(Scripting::GetCachedPtrFromScriptingWrapper(byName));
}

TEST_F(MonoBehaviourTest, AStateMachineBehaviourMadeAtRunTimeAwakesAndEnablesLikeAScriptableObject)
{
    for (const char* className : {"StateScript", "SharedStateScript"})
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        behaviour.SetScript(PPtr<MonoScript>(&ScriptOf(className)));
        EXPECT_FALSE(behaviour.IsStateMachineTemplate()) << className;
        EXPECT_TRUE(behaviour.IsScriptableObjectLike()) << className;
        // Nothing attaches this behaviour, so the test makes the awake call that loading would
        // make. Being no template, it gets Awake and OnEnable like any scriptable object.
        behaviour.AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        EXPECT_EQ("Awake OnEnable", TakeLog()) << className;
        DestroySingleObject(&behaviour);
    }
}

// The notice is sent directly, without the disabling that a full destruction does first, so the
// log has OnDestroy without OnDisable. The behaviour remembers having been told, and a repeat only
// logs an error.
TEST_F(MonoBehaviourTest, ASecondDestructionNoticeIsRefusedWithoutCallingTheScript)
{
    GameObject& gameObject = NewGameObject("twice");
    MonoBehaviour* behaviour = AddScript(gameObject, "LifecycleScript");
    TakeLog();
    behaviour->WillDestroyComponent();
    EXPECT_EQ("OnDestroy", TakeLog());
    behaviour->WillDestroyComponent();
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ((std::vector<std::string>{"DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"}),
              ErrorMessages());
}

TEST_F(MonoBehaviourTest, TheScriptsSerializedFieldsFollowTheBehavioursOwn)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    behaviour.SetScript(PPtr<MonoScript>(&ScriptOf("FieldScript")));
    MonoClass* klass = TestClass("FieldScript");
    int32_t count = 42;
    // Mono takes the address of the value for a value type such as this int, but the object
    // pointer itself for a reference type such as the string on the next line.
    mono_field_set_value(behaviour.GetInstance(), mono_class_get_field_from_name(klass, "count"), &count);
    mono_field_set_value(behaviour.GetInstance(), mono_class_get_field_from_name(klass, "label"), scripting_string_new("seven"));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(behaviour, bytes, kNoTransferInstructionFlags);
    MonoBehaviour& copy = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ReadObjectFromBytes(copy, bytes, kNoTransferInstructionFlags);
    // Both start at values other than the expected ones, so a read that did nothing would show.
    // Reading takes the address of the variable in both cases, also for the string reference.
    int32_t readCount = 0;
    MonoString* readLabel = nullptr;
    mono_field_get_value(copy.GetInstance(), mono_class_get_field_from_name(klass, "count"), &readCount);
    mono_field_get_value(copy.GetInstance(), mono_class_get_field_from_name(klass, "label"), &readLabel);
    EXPECT_EQ(42, readCount);
    EXPECT_EQ("seven", std::string(scripting_cpp_string_for(readLabel).c_str()));

    TypeTree tree;
    BuildTypeTreeForObject(behaviour, tree, kNoTransferInstructionFlags, sizeof(MonoBehaviour));
    std::vector<std::string> fields;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        fields.push_back(child.Name());
    // The script's fields come after the four native ones. That puts m_Script ahead of them, so a
    // reader knows the class before it reaches the data laid out by it.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "count", "label"}), fields);
    DestroySingleObject(&copy);
    DestroySingleObject(&behaviour);
}

TEST_F(MonoBehaviourTest, ABehaviourReadOnAThreadTheRuntimeDoesNotKnowGetsItsInstance)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    behaviour.SetScript(PPtr<MonoScript>(&ScriptOf("FieldScript")));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(behaviour, bytes, kNoTransferInstructionFlags);
    // The copy is produced on the main thread; only the reading, which makes the script instance,
    // happens on the other one.
    MonoBehaviour& copy = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Starts as true so that the expectation at the end holds only if the thread really ran its
    // check. mono_domain_get gives null on a thread that is not attached to the runtime.
    bool attachedAfter = true;
    std::thread loader([&] {
        ReadObjectFromBytes(copy, bytes, kNoTransferInstructionFlags);
        attachedAfter = mono_domain_get() != nullptr;
    });
    // The thread writes to the copy and the flag through references to this function's locals, so
    // neither may be read, nor the function left, before the join.
    loader.join();
    ASSERT_NE(nullptr, copy.GetInstance());
    EXPECT_EQ(TestClass("FieldScript"), scripting_object_get_class(copy.GetInstance()));
    EXPECT_FALSE(attachedAfter);   // the thread left the runtime again
    DestroySingleObject(&copy);
    DestroySingleObject(&behaviour);
}

TEST_F(MonoBehaviourTest, AnAudioFilterScriptGetsItsFilterWhileEnabledAndLosesItWithTheBehaviour)
{
    RecordingAudioFilters audio;
    SetScriptAudioFilters(&audio);
    GameObject& gameObject = NewGameObject("speaker");
    MonoBehaviour* behaviour = AddScript(gameObject, "ModuleCallbackScript");
    ASSERT_NE(nullptr, behaviour);
    // The filter is made when the behaviour is enabled, and its unit is then taken out of bypass.
    EXPECT_EQ("create ModuleCallbackScript, play", audio.TakeCalls());
    EXPECT_NE(nullptr, behaviour->GetAudioFilterDSP());
    // Disabling bypasses the unit but keeps the filter, so enabling again logs "play" with no
    // second "create".
    behaviour->SetEnabled(false);
    EXPECT_EQ("bypass", audio.TakeCalls());
    behaviour->SetEnabled(true);
    EXPECT_EQ("play", audio.TakeCalls());

    // A script without OnAudioFilterRead gets no filter.
    MonoBehaviour* plain = AddScript(gameObject, "LifecycleScript");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, plain->GetOrCreateAudioFilter());
    EXPECT_EQ(nullptr, plain->GetAudioFilterDSP());
    EXPECT_EQ("", audio.TakeCalls());

    // The behaviour is disabled on its way out, so the unit is bypassed before the filter goes.
    EXPECT_TRUE(DestroyAttachedComponent(*behaviour));
    EXPECT_EQ("bypass, destroy", audio.TakeCalls());
    // The module's address is that of a local, so it is withdrawn before the function ends. This
    // also sets up the case below.
    SetScriptAudioFilters(nullptr);

    // Without the audio module nothing is made.
    MonoBehaviour* silent = AddScript(gameObject, "ModuleCallbackScript");
    ASSERT_NE(nullptr, silent);
    EXPECT_EQ(nullptr, silent->GetOrCreateAudioFilter());
    EXPECT_EQ("", audio.TakeCalls());
}

TEST_F(MonoBehaviourTest, ScriptsWithOnRenderObjectJoinTheRenderListFirstWhileEnabled)
{
    GameObject& gameObject = NewGameObject("drawn");
    MonoBehaviour* first = AddScript(gameObject, "ModuleCallbackScript");
    MonoBehaviour* second = AddScript(gameObject, "ModuleCallbackScript");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Has no OnRenderObject, so it must not turn up among the members; its own callbacks are
    // dropped by the take that follows.
    AddScript(gameObject, "LifecycleScript");
    TakeLog();
    auto members = [] {
        std::vector<MonoBehaviour*> found;
        for (MonoBehaviourListNode& node : GetRenderObjectBehaviours())
            found.push_back(node.GetData());
        return found;
    };
    // A behaviour joins at the front, so the one added last comes first.
    EXPECT_EQ((std::vector<MonoBehaviour*>{second, first}), members());

    // The render loop's call starts a behaviour whose Start is still due.
    for (MonoBehaviourListNode& node : GetRenderObjectBehaviours())
        node.GetData()->RenderObject();
    EXPECT_EQ("Start RenderObject Start RenderObject", TakeLog());
    first->RenderObject();
    EXPECT_EQ("RenderObject", TakeLog());

    second->SetEnabled(false);
    EXPECT_EQ((std::vector<MonoBehaviour*>{first}), members());
    // Joining again also goes to the front, so the order is second, first as before. In the update
    // pass a behaviour that rejoins goes to the end instead.
    second->SetEnabled(true);
    EXPECT_EQ((std::vector<MonoBehaviour*>{second, first}), members());
    EXPECT_TRUE(DestroyAttachedComponent(*first));
    EXPECT_TRUE(DestroyAttachedComponent(*second));
    EXPECT_TRUE(members().empty());
}

// The GUI module's lists are main-thread state and a behaviour's destructor may run on the deletion
// thread: the list goes back at the main-thread cleanup, and the destructor then has none to give.
TEST_F(MonoBehaviourTest, TheMainThreadCleanupGivesTheControlIDListBack)
{
    RecordingGUI gui;
    SetScriptGUI(&gui);
    GameObject& gameObject = NewGameObject("hud");
    MonoBehaviour* behaviour = AddScript(gameObject, "ModuleCallbackScript");
    ASSERT_NE(nullptr, behaviour);
    // The list is made by the first GUI call, so without this one the cleanup would have nothing
    // to give back.
    ASSERT_TRUE(behaviour->DoGUI(0, 0, 0));
    TakeLog();
    gui.TakeCalls();

    behaviour->MainThreadCleanup();
    EXPECT_EQ("destroy list 0", gui.TakeCalls());
    // Destroying the behaviour afterwards must not give the same list back twice, hence the empty
    // record.
    EXPECT_TRUE(DestroyAttachedComponent(*behaviour));
    EXPECT_EQ("", gui.TakeCalls());
    SetScriptGUI(nullptr);
}

TEST_F(MonoBehaviourTest, OnGUIScriptsJoinTheGUIsListAndRunThroughItWithTheirOwnControlIDList)
{
    RecordingGUI gui;
    SetScriptGUI(&gui);
    GameObject& gameObject = NewGameObject("hud");
    MonoBehaviour* behaviour = AddScript(gameObject, "ModuleCallbackScript");
    ASSERT_NE(nullptr, behaviour);
    TakeLog();
    // The mask is asked for once, when the script is added, and kept: reading it on the next line
    // adds no "mask" entry to the calls taken later.
    EXPECT_EQ("mask ModuleCallbackScript", gui.TakeCalls());
    EXPECT_EQ(6, behaviour->GetGUITargetDisplayMask());
    ASSERT_FALSE(gui.behaviours.empty());
    EXPECT_EQ(behaviour, gui.behaviours.front().GetData());

    // The first call starts the behaviour and makes its list; later calls reuse it.
    EXPECT_TRUE(behaviour->DoGUI(1, 0, 2));
    EXPECT_EQ("Start OnGUI", TakeLog());
    EXPECT_TRUE(behaviour->DoGUI(0, 0, 0));
    EXPECT_EQ("OnGUI", TakeLog());
    EXPECT_EQ("create list, gui display 2 layout 1 skin 0 OnGUI list 0, gui display 0 layout 0 skin 0 OnGUI list 0", gui.TakeCalls());

    // Disabling leaves the list; a script without OnGUI never joins and does nothing.
    behaviour->SetEnabled(false);
    EXPECT_TRUE(gui.behaviours.empty());
    MonoBehaviour* plain = AddScript(gameObject, "LifecycleScript");
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(plain->DoGUI(1, 0, 0));
    EXPECT_TRUE(gui.behaviours.empty());
    // The behaviour is already disabled, so the list that goes back now has outlived the disabling
    // and lasted until the destruction.
    EXPECT_TRUE(DestroyAttachedComponent(*behaviour));
    EXPECT_EQ("destroy list 0", gui.TakeCalls());
    SetScriptGUI(nullptr);

    // Without the GUI module the script is told on the console and never called.
    s_Console.clear();
    MonoBehaviour* unseen = AddScript(gameObject, "ModuleCallbackScript");
    ASSERT_NE(nullptr, unseen);
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_STREQ("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n", s_Console[0].text.c_str());
    EXPECT_FALSE(unseen->DoGUI(1, 0, 0));
    // With no module to ask, the mask falls back to 1.
    EXPECT_EQ(1, unseen->GetGUITargetDisplayMask());
}
