// Script methods called by name with converted arguments, engine messages delivered to scripts,
// delayed invocation, components found by managed type, objects found by type, and destruction
// from scripts.

#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptArgumentConversion.h"
#include "Runtime/Mono/ScriptModuleInterfaces.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cmath>
#include <limits>

namespace
{
using Tolva::GameObject;
// One string per frame, as Frames returns them. Entries logged within the same frame are joined by
// a space, and a quiet frame gives an empty string.
typedef std::vector<std::string> Logs;

// Tests work on native pointers, while the functions under test take and return managed objects.
// The helpers here cross that border in both directions, so that results can be compared by
// identity.
class ScriptMessagingTest : public MonoBehaviourSuite
{
protected:
    // mono_value_box copies as many bytes as klass says a value has, starting at the address of
    // the parameter, so T must have exactly that size. This is why the 64-bit case below writes
    // int64_t(7): a plain 7 would deduce a four-byte int and the box would read past it.
    template<class T>
    static ScriptingObjectPtr Boxed(MonoClass* klass, T value)
    {
        return mono_value_box(mono_domain_get(), klass, &value);
    }

    // The search functions take the managed type object, not the MonoClass, so each class passes
    // through here first.
    static ScriptingObjectPtr TypeOf(MonoClass* klass) { return scripting_class_get_object(klass); }

    // The objects of a managed array of wrappers.
    static std::vector<Object*> Natives(ScriptingObjectPtr array)
    {
        // The order of the managed array is kept, so comparing the result with a vector also
        // checks the order in which the search found things.
        std::vector<Object*> natives;
        ScriptingArrayPtr elements = reinterpret_cast<ScriptingArrayPtr>(array);
        for (size_t i = 0; i < scripting_array_length_safe(elements); ++i)
            natives.push_back(Scripting::GetCachedPtrFromScriptingWrapper(Scripting::GetScriptingArrayElement(elements, i)));
        return natives;
    }

    // With recursive set, direction 0 searches from the object down through its children and 1
    // searches up through its parents. The tests that look at one object only pass recursive as
    // false and direction 0.
    std::vector<Object*> FindAll(MonoClass* klass, bool recursive, bool includeInactive, int direction, GameObject& from)
    {
        ComponentSearchRequest request;
        request.gameObject = &from;
        request.type = TypeOf(klass);
        request.recursive = recursive;
        request.includeInactive = includeInactive;
        request.direction = direction;
        request.useSearchTypeAsArrayType = true;
        return Natives(GetComponentsImplementation(request));
    }

    // The result is dereferenced unchecked, so the object must have a transform.
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponentTransform(); }
};

// A physics module whose collision records are C strings, answered as managed strings after its
// prefix.
class TextCollisions : public IScriptCollisions
{
public:
    explicit TextCollisions(const char* prefix) : m_Prefix(prefix) {}
    // The pointer arrives untyped and is read as a zero-terminated string, so a message sent while
    // this module is installed must carry one. The prefix in the answer shows which of two
    // installed modules did the conversion.
    ScriptingObjectPtr ConvertCollisionToScripting(const void* collision) override
    {
        const std::string text = m_Prefix + static_cast<const char*>(collision);
        return reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str()));
    }

private:
    std::string m_Prefix;
};
}

// The wanted type is given as a number. As the read-back below shows, 8 yields an int32, 12 a
// float and 13 a double; 14 stands for a target that numbers are not converted to.
TEST_F(ScriptMessagingTest, NumericArgumentsConvertBetweenIntFloatAndDouble)
{
    const double kHuge = 1e300;
    struct Case
    {
        ScriptingObjectPtr value;
        int wanted;
        double expected;   // NaN: no conversion
    };
    // NaN can mark "no conversion" because no case expects it as a result: even the NaN input
    // converts to 0. It never equals itself, so the loop has to test for it with isnan.
    const double kNone = std::numeric_limits<double>::quiet_NaN();
    // Fractions are cut towards zero, so -2.75 gives -2 where rounding down would give -3. A
    // double too large for an int stops at 2147483647. Narrowing 0.1 to float loses digits, so the
    // expected value is 0.1f widened again and not 0.1. Sources of 64-bit integer or string type
    // are refused.
    const Case cases[] = {
        {Boxed(mono_get_single_class(), 2.75f), 8, 2.0},
        {Boxed(mono_get_double_class(), -2.75), 8, -2.0},
        {Boxed(mono_get_int32_class(), 7), 12, 7.0},
        {Boxed(mono_get_int32_class(), 7), 13, 7.0},
        {Boxed(mono_get_double_class(), 0.1), 12, static_cast<double>(0.1f)},
        {Boxed(mono_get_double_class(), kHuge), 8, 2147483647.0},
        {Boxed(mono_get_single_class(), std::nanf("")), 8, 0.0},
        {Boxed(mono_get_int32_class(), 7), 14, kNone},
        {Boxed(mono_get_int64_class(), int64_t(7)), 8, kNone},
        {reinterpret_cast<ScriptingObjectPtr>(scripting_string_new("7")), 8, kNone},
    };
    for (const Case& c : cases)
    {
        ScriptingObjectPtr converted = ConvertNumericArgument(c.value, c.wanted);
        if (std::isnan(c.expected))
        {
            EXPECT_EQ(nullptr, converted) << c.wanted;
            continue;
        }
        // The assertion ends the test here, since unboxing a null object would crash.
        ASSERT_NE(nullptr, converted);
        const void* data = mono_object_unbox(converted);
        // The box must be read as the type that was asked for. Every int32 and float fits a double
        // exactly, so the comparison can be exact as well.
        const double got = c.wanted == 8 ? *static_cast<const int32_t*>(data)
                           : c.wanted == 12 ? *static_cast<const float*>(data) : *static_cast<const double*>(data);
        EXPECT_EQ(c.expected, got) << c.wanted;
    }
    // A value that already has the wanted type comes back as the same object, not as a new box
    // with an equal value.
    ScriptingObjectPtr same = Boxed(mono_get_int32_class(), 3);
    EXPECT_EQ(same, ConvertNumericArgument(same, 8));
}

// The return value tells whether a method of that name was found, not whether it ran. TakeInt
// without an argument returns true although its body logs nothing and an error is reported; only
// NoSuchMethod returns false.
TEST_F(ScriptMessagingTest, SendMessageCallsTheNamedMethodWithTheArgumentItsParameterTakes)
{
    GameObject& gameObject = NewGameObject("target");
    ASSERT_NE(nullptr, AddScript(gameObject, "MessageTargetScript"));
    // Taking the log also empties it, so whatever the script wrote while it was being added cannot
    // mix with the entries checked below.
    TakeLog();
    struct Case
    {
        const char* method;
        ScriptingObjectPtr argument;
        bool called;
        const char* log;
    };
    // Ping takes no parameter, and an argument sent to it is dropped without an error. Numbers are
    // converted to the parameter's type: 2.5 arrives as the int 2, and the int 3 arrives as 3.0,
    // logged as 30 tenths.
    const Case cases[] = {
        {"Ping", nullptr, true, "Ping"},
        {"Ping", Boxed(mono_get_int32_class(), 1), true, "Ping"},
        {"TakeInt", Boxed(mono_get_single_class(), 2.5f), true, "int 2"},
        {"TakeFloat", Boxed(mono_get_int32_class(), 3), true, "float tenths 30"},
        {"TakeString", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new("hi")), true, "string hi"},
        {"TakeInt", nullptr, true, ""},
        {"TakeTwo", Boxed(mono_get_int32_class(), 1), true, ""},
        {"NoSuchMethod", nullptr, false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.called, SendMessageToGameObject(gameObject, c.method, c.argument)) << c.method;
        EXPECT_EQ(c.log, TakeLog()) << c.method << ::testing::PrintToString(ErrorMessages());
    }
    const std::vector<std::string> errors = ErrorMessages();
    // The two errors come from the TakeInt and TakeTwo rows, in table order. The size is asserted
    // first because the elements are indexed next.
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("Failed to call function TakeInt of class MessageTargetScript\nCalling function TakeInt with no parameters but the "
              "function requires 1.", errors[0]);
    EXPECT_EQ("Failed to call function TakeTwo of class MessageTargetScript\nCalling function TakeTwo with 1 parameter but the "
              "function requires 2.", errors[1]);

    // An inactive object does not receive the message, so the answer is false even for Ping, which
    // succeeded above.
    gameObject.SetSelfActive(false);
    EXPECT_FALSE(SendMessageToGameObject(gameObject, "Ping", nullptr));
}

TEST_F(ScriptMessagingTest, AnArgumentTheParameterCannotTakeDirectlyGoesThroughReflection)
{
    GameObject& gameObject = NewGameObject("target");
    ASSERT_NE(nullptr, AddScript(gameObject, "MessageTargetScript"));
    TakeLog();
    // A string for an int parameter: reflection is asked, and refuses with an exception.
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "TakeInt", reinterpret_cast<ScriptingObjectPtr>(scripting_string_new("5"))));
    // The empty log shows that the method's body was never entered. The failure is logged as an
    // exception, while the send still returns true because the method exists.
    EXPECT_EQ("", TakeLog());
    ASSERT_EQ(1u, Logged(LogType_Exception).size());
}

TEST_F(ScriptMessagingTest, AMessageMethodReturningAnEnumeratorRunsAsACoroutine)
{
    GameObject& gameObject = NewGameObject("target");
    ASSERT_NE(nullptr, AddScript(gameObject, "MessageTargetScript"));
    TakeLog();
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Routine", nullptr));
    // The routine runs up to its first yield inside the send itself, so r0 is logged before any
    // frame has passed. The next frame logs r1, and the frame after that is empty because the
    // routine has ended.
    EXPECT_EQ("r0", TakeLog());
    EXPECT_EQ((Logs{"r1", ""}), Frames(2));
}

// The objects form a chain of root, child and grandchild, each with one script, so the number of
// Ping entries tells how many levels a message reached.
TEST_F(ScriptMessagingTest, BroadcastReachesTheChildrenAndUpwardsTheParents)
{
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child");
    GameObject& grandchild = NewGameObject("grandchild");
    TransformOf(child).SetParent(&TransformOf(root));
    TransformOf(grandchild).SetParent(&TransformOf(child));
    for (GameObject* gameObject : {&root, &child, &grandchild})
        AddScript(*gameObject, "MessageTargetScript");
    TakeLog();
    // A broadcast includes the object it starts from, which makes three entries here.
    EXPECT_TRUE(BroadcastMessageToHierarchy(root, "Ping", nullptr));
    EXPECT_EQ("Ping Ping Ping", TakeLog());
    // Going upwards also starts with the object itself: child and root answer, grandchild does
    // not, hence two entries.
    EXPECT_TRUE(SendMessageUpwardsToParents(child, "Ping", nullptr));
    EXPECT_EQ("Ping Ping", TakeLog());
    // With no receiver in the whole hierarchy the result is false.
    EXPECT_FALSE(BroadcastMessageToHierarchy(root, "NoSuchMethod", nullptr));
}

TEST_F(ScriptMessagingTest, EngineMessagesReachTheScriptsThatDefineThem)
{
    GameObject& gameObject = NewGameObject("target");
    ASSERT_NE(nullptr, AddScript(gameObject, "MessageTargetScript"));
    AddScript(gameObject, "UntaggedScript");
    TakeLog();
    // The object can be asked beforehand whether anything on it handles a message. The single
    // entry logged after sending shows that the second script adds nothing.
    EXPECT_TRUE(gameObject.WillHandleMessage(kTransformParentChanged));
    MessageData none;
    gameObject.SendMessageAny(kTransformParentChanged, none);
    EXPECT_EQ("ParentChanged", TakeLog());
}

TEST_F(ScriptMessagingTest, InvokedMethodsRunAfterTheirDelayAndRepeatUntilCancelled)
{
    GameObject& gameObject = NewGameObject("target");
    MonoBehaviour* behaviour = AddScript(gameObject, "MessageTargetScript");
    TakeLog();
    // The calls fall due at 0.03, 0.05 and 0.07 seconds. The first frame ends before 0.03 and logs
    // nothing; the three frames after it each run one call.
    InvokeDelayed(behaviour, "Repeat", 0.03f, 0.02f);
    EXPECT_TRUE(IsInvoking(*behaviour, "Repeat"));
    // A null name asks whether any method at all is pending.
    EXPECT_TRUE(IsInvoking(*behaviour, nullptr));
    EXPECT_FALSE(IsInvoking(*behaviour, "Ping"));
    EXPECT_EQ((Logs{"", "Repeat", "Repeat", "Repeat"}), Frames(4));
    // Cancelling goes by method name, so cancelling Ping leaves the pending Repeat in place.
    CancelInvoke(*behaviour, "Ping");
    EXPECT_TRUE(IsInvoking(*behaviour, nullptr));
    CancelInvoke(*behaviour, "Repeat");
    EXPECT_FALSE(IsInvoking(*behaviour, nullptr));
    EXPECT_EQ((Logs{"", ""}), Frames(2));

    // A repeat rate of zero means a single run: the first frame logs Ping and the second stays
    // empty.
    InvokeDelayed(behaviour, "Ping", 0.0f, 0.0f);
    EXPECT_EQ((Logs{"Ping", ""}), Frames(2));
}

TEST_F(ScriptMessagingTest, ARepeatRateTooSmallRaisesInTheScript)
{
    GameObject& gameObject = NewGameObject("target");
    MonoBehaviour* behaviour = AddScript(gameObject, "MessageTargetScript");
    TakeLog();
    // The call is made from a script method so that the exception has managed code to land in; the
    // script logs "raised" when it gets there. Nothing may be left scheduled afterwards.
    behaviour->CallMethodByName("BadRepeat");
    EXPECT_EQ("raised", TakeLog());
    EXPECT_FALSE(IsInvoking(*behaviour, nullptr));
}

// Results come in the order in which the components sit on the object. The derived script also
// matches its base class and the interface, while searching for the derived class leaves the base
// script out.
TEST_F(ScriptMessagingTest, ComponentsAreFoundByEngineClassScriptClassAndInterface)
{
    GameObject& gameObject = NewGameObject("holder");
    MonoBehaviour* tagged = AddScript(gameObject, "TaggedScript");
    MonoBehaviour* derived = AddScript(gameObject, "DerivedTaggedScript");
    MonoBehaviour* untagged = AddScript(gameObject, "UntaggedScript");
    Object* transform = gameObject.QueryComponentTransform();
    EXPECT_EQ((std::vector<Object*>{tagged, derived}), FindAll(TestClass("ITagged"), false, false, 0, gameObject));
    EXPECT_EQ((std::vector<Object*>{tagged, derived}), FindAll(TestClass("TaggedScript"), false, false, 0, gameObject));
    EXPECT_EQ((std::vector<Object*>{derived}), FindAll(TestClass("DerivedTaggedScript"), false, false, 0, gameObject));
    // The transform is there before any script is added, so it comes first.
    EXPECT_EQ((std::vector<Object*>{transform, tagged, derived, untagged}), FindAll(EngineClass("Component"), false, false, 0, gameObject));
    EXPECT_EQ((std::vector<Object*>{tagged, derived, untagged}), FindAll(EngineClass("MonoBehaviour"), false, false, 0, gameObject));

    EXPECT_EQ(transform, Scripting::GetCachedPtrFromScriptingWrapper(
                             GetComponentFastPathImplementation(gameObject, TypeOf(EngineClass("Transform")))));
    // Two scripts match the interface; the single-result search returns the first of them.
    EXPECT_EQ(tagged, Scripting::GetCachedPtrFromScriptingWrapper(
                          GetComponentFastPathImplementation(gameObject, TypeOf(TestClass("ITagged")))));
    // GameObject is not a component class, so the search gives null even though a game object is
    // what is being searched.
    EXPECT_EQ(nullptr, GetComponentFastPathImplementation(gameObject, TypeOf(EngineClass("GameObject"))));
}

// The tree is root with the children off and on, in that order, and below under off. Each object
// carries one matching script, so a result list spells out the path the search took.
TEST_F(ScriptMessagingTest, ChildAndParentSearchesFollowTheActiveFlags)
{
    GameObject& root = NewGameObject("root");
    GameObject& off = NewGameObject("off");
    GameObject& below = NewGameObject("below");
    GameObject& on = NewGameObject("on");
    TransformOf(off).SetParent(&TransformOf(root));
    TransformOf(below).SetParent(&TransformOf(off));
    TransformOf(on).SetParent(&TransformOf(root));
    MonoBehaviour* rootScript = AddScript(root, "TaggedScript");
    MonoBehaviour* offScript = AddScript(off, "TaggedScript");
    MonoBehaviour* belowScript = AddScript(below, "TaggedScript");
    MonoBehaviour* onScript = AddScript(on, "TaggedScript");
    // Only this object's own flag is cleared. The flag of below stays set, which is what separates
    // the searches that follow.
    off.SetSelfActive(false);
    MonoClass* tagged = TestClass("TaggedScript");

    // An inactive child is left out together with everything under it, so below is missing
    // although its own flag is set.
    EXPECT_EQ((std::vector<Object*>{rootScript, onScript}), FindAll(tagged, true, false, 0, root));
    // The order is depth first: below, under off, comes before on, the next child of root.
    EXPECT_EQ((std::vector<Object*>{rootScript, offScript, belowScript, onScript}), FindAll(tagged, true, true, 0, root));
    // The starting object is searched even when it is inactive, and so are its children whose
    // own flag is set.
    EXPECT_EQ((std::vector<Object*>{offScript, belowScript}), FindAll(tagged, true, false, 0, off));
    // Upwards, inactive levels are skipped and their parents still searched.
    EXPECT_EQ((std::vector<Object*>{rootScript}), FindAll(tagged, true, false, 1, below));
    // Going upwards, the results run from the starting object to the root.
    EXPECT_EQ((std::vector<Object*>{belowScript, offScript, rootScript}), FindAll(tagged, true, true, 1, below));
}

TEST_F(ScriptMessagingTest, AResultListKeepsALongerArrayWithNullsAfterTheFound)
{
    GameObject& gameObject = NewGameObject("holder");
    MonoBehaviour* tagged = AddScript(gameObject, "TaggedScript");
    // A list of components made by the test assembly with room for four.
    ScriptingInvocation make(TestMethod("ComponentLists", "WithCapacity"));
    // Room for four with only one match to find leaves spare slots, so the test can tell whether
    // the list's array is kept.
    make.arguments.AddInt(4);
    ScriptingObjectPtr list = make.Invoke();
    ASSERT_NE(nullptr, list);
    ComponentSearchRequest request;
    request.gameObject = &gameObject;
    request.type = TypeOf(TestClass("TaggedScript"));
    // With a list given, the matches are written into it and the function returns null instead of
    // an array.
    request.resultList = list;
    request.useSearchTypeAsArrayType = true;
    EXPECT_EQ(nullptr, GetComponentsImplementation(request));
    ScriptingInvocation describe(TestMethod("ComponentLists", "Describe"));
    describe.arguments.AddObject(list);
    // One component was found, and the 4 is the length requested above. The first slot holds the
    // script and the next one is null.
    EXPECT_EQ("1 4 TaggedScript null", std::string(scripting_cpp_string_for(reinterpret_cast<MonoString*>(describe.Invoke())).c_str()));
    EXPECT_EQ(tagged, Scripting::GetCachedPtrFromScriptingWrapper(
                          GetComponentFastPathImplementation(gameObject, TypeOf(TestClass("TaggedScript")))));
}

TEST_F(ScriptMessagingTest, FindingObjectsOfATypeLeavesOutInactiveSceneObjectsUnlessAllAreAsked)
{
    GameObject& on = NewGameObject("on");
    GameObject& off = NewGameObject("off", false);
    MonoBehaviour* onScript = AddScript(on, "TaggedScript");
    AddScript(off, "TaggedScript");
    // Index 0 is the transform, so the script is at index 1. The cast is unchecked and relies on
    // that position.
    MonoBehaviour* offScript = static_cast<MonoBehaviour*>(off.GetComponentPtrAtIndex(1));
    ScriptingObjectPtr type = TypeOf(TestClass("TaggedScript"));
    // Mode 1 leaves out the script on the inactive object and mode 2 includes it.
    EXPECT_EQ((std::vector<Object*>{onScript}), Natives(reinterpret_cast<ScriptingObjectPtr>(FindAllObjectsOfType(type, 1))));
    std::vector<Object*> all = Natives(reinterpret_cast<ScriptingObjectPtr>(FindAllObjectsOfType(type, 2)));
    EXPECT_EQ(2u, all.size());
    // The order of the mode 2 result is not fixed by this test, so the script is looked up by
    // value.
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), offScript));
    // A type that scripts cannot be found by gives null, not an empty array, and logs one error.
    EXPECT_EQ(nullptr, FindAllObjectsOfType(TypeOf(TestClass("NotAScript")), 1));
    EXPECT_EQ(1u, ErrorMessages().size());
}

TEST_F(ScriptMessagingTest, DestroyingAGameObjectDisablesItsAndItsChildrensBehavioursAtOnce)
{
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child");
    GameObject& grandchild = NewGameObject("grandchild");
    TransformOf(child).SetParent(&TransformOf(root));
    TransformOf(grandchild).SetParent(&TransformOf(child));
    MonoBehaviour* rootScript = AddScript(root, "LifecycleScript");
    MonoBehaviour* childScript = AddScript(child, "LifecycleScript");
    MonoBehaviour* grandchildScript = AddScript(grandchild, "LifecycleScript");
    TakeLog();
    Scripting::DestroyObjectFromScripting(&root, 0.0f);
    // No frame is run between the destruction and these checks, so the disabling must happen
    // inside the call. It reaches the object and its direct children, which makes two entries; the
    // grandchild's script is still enabled at this point.
    EXPECT_EQ("OnDisable OnDisable", TakeLog());
    EXPECT_FALSE(rootScript->GetEnabled());
    EXPECT_FALSE(childScript->GetEnabled());
    EXPECT_TRUE(grandchildScript->GetEnabled());
}

TEST_F(ScriptMessagingTest, ComponentsAreFoundByEngineOrScriptClassName)
{
    GameObject& gameObject = NewGameObject("holder");
    // This script is added first so that the lookup by name has to pass over a script of another
    // class.
    AddScript(gameObject, "UntaggedScript");
    MonoBehaviour* tagged = AddScript(gameObject, "DerivedTaggedScript");
    EXPECT_EQ(gameObject.QueryComponentTransform(),
              Scripting::GetCachedPtrFromScriptingWrapper(GetScriptingComponentByName(gameObject, "Transform")));
    EXPECT_EQ(tagged, Scripting::GetCachedPtrFromScriptingWrapper(GetScriptingComponentByName(gameObject, "DerivedTaggedScript")));
    // A script class is found by its bare name as well as by its name with the namespace in front.
    EXPECT_EQ(tagged, Scripting::GetCachedPtrFromScriptingWrapper(GetScriptingComponentByName(gameObject, "TolvaTests.DerivedTaggedScript")));
    EXPECT_EQ(nullptr, GetScriptingComponentByName(gameObject, "NoSuchClass"));
}

TEST_F(ScriptMessagingTest, CollisionMessagesCarryTheObjectTheirPhysicsModuleMakes)
{
    GameObject& gameObject = NewGameObject("body");
    ASSERT_NE(nullptr, AddScript(gameObject, "ModuleCallbackScript"));
    // The modules are installed as plain pointers to these locals, so they must be uninstalled
    // before the test returns.
    TextCollisions physics("3D:");
    TextCollisions physics2D("2D:");
    struct Case
    {
        const char*        name;
        IScriptCollisions* collisions;
        IScriptCollisions* collisions2D;
        const char*        expected;
    };
    // The two modules are independent. Where one is absent, the script method still runs and
    // receives null, as the "3D only" row shows for the stay message.
    const Case cases[] = {
        {"both modules", &physics, &physics2D, "enter 3D:hit stay2D 2D:hit"},
        {"3D only", &physics, nullptr, "enter 3D:hit stay2D null"},
        {"no module", nullptr, nullptr, "enter null stay2D null"},
    };
    static const char kRecord[] = "hit";
    for (const Case& c : cases)
    {
        SetScriptCollisions(c.collisions);
        SetScriptCollisions2D(c.collisions2D);
        MessageData contact;
        // The record travels as an untyped pointer with a parameter kind beside it. This kind goes
        // to the first module and the 2D kind to the second, which the prefixes in the log
        // confirm.
        contact.SetPointer(kRecord, kCollisionParameter);
        gameObject.SendMessageAny(kEnterContact, contact);
        MessageData contact2D;
        contact2D.SetPointer(kRecord, kCollision2DParameter);
        gameObject.SendMessageAny(kCollisionStay2D, contact2D);
        // Both messages are sent before the log is taken, so one string covers the pair in sending
        // order.
        EXPECT_EQ(c.expected, TakeLog()) << c.name;
    }
    // The loop has no assertion that leaves the test early, so these resets are reached even when
    // a case fails. Without them the next test would find pointers to destroyed objects.
    SetScriptCollisions(nullptr);
    SetScriptCollisions2D(nullptr);
    // Running without a module counts as a normal state and must not log an error.
    EXPECT_TRUE(ErrorMessages().empty()) << ::testing::PrintToString(ErrorMessages());
}
