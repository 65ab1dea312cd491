// Script components over the running runtime: the order of their callbacks across frames as they
// are enabled, disabled, activated and destroyed, and their failures.

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

namespace
{
using Tolva::GameObject;

class MonoBehaviourTest : public MonoBehaviourSuite
{
protected:
    // A script component made as loading makes it: produced, given its script and the enabled
    // flag, then attached (which awakes it).
    MonoBehaviour& LoadScript(GameObject& gameObject, const char* className, bool enabled)
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        behaviour.SetEnabled(enabled);
        behaviour.SetScript(PPtr<MonoScript>(&ScriptOf(className)));
        gameObject.AddComponentInternal(&behaviour);
        return behaviour;
    }
};

typedef std::vector<std::string> Logs;
}

TEST_F(MonoBehaviourTest, AnEnabledScriptAwakesEnablesStartsAndUpdatesInThePassOrder)
{
    GameObject& gameObject = NewGameObject("player");
    MonoBehaviour* behaviour = AddScript(gameObject, "LifecycleScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("Awake OnEnable", TakeLog());
    EXPECT_EQ((Logs{"Start FixedUpdate Update LateUpdate", "FixedUpdate Update LateUpdate"}), Frames(2));

    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable", TakeLog());
    EXPECT_EQ((Logs{""}), Frames(1));
    behaviour->SetEnabled(true);
    EXPECT_EQ("OnEnable", TakeLog());
    EXPECT_EQ((Logs{"FixedUpdate Update LateUpdate"}), Frames(1));

    gameObject.SetSelfActive(false);
    EXPECT_EQ("OnDisable", TakeLog());
    gameObject.SetSelfActive(true);
    EXPECT_EQ("OnEnable", TakeLog());

    EXPECT_TRUE(DestroyAttachedComponent(*behaviour));
    EXPECT_EQ("OnDisable OnDestroy", TakeLog());
    EXPECT_EQ((Logs{""}), Frames(1));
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
        behaviour.SetEnabled(true);
        gameObject.SetSelfActive(true);
        EXPECT_EQ(c.afterSwitchingOn, TakeLog()) << c.name;
        EXPECT_EQ((Logs{c.secondFrame}), Frames(1)) << c.name;
        EXPECT_TRUE(behaviour.GetDidAwake()) << c.name;
        EXPECT_TRUE(DestroyAttachedComponent(behaviour));
        TakeLog();
    }
}

TEST_F(MonoBehaviourTest, AnAwakeThatThrowsDisablesTheBehaviourAndIsLogged)
{
    GameObject& gameObject = NewGameObject("thrower");
    MonoBehaviour* behaviour = AddScript(gameObject, "ThrowingAwakeScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("Awake OnDisable", TakeLog());
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ((Logs{"", ""}), Frames(2));
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_NE(std::string::npos, std::string(exceptions[0].message.c_str()).find("Awake failed"));
}

TEST_F(MonoBehaviourTest, ABehaviourThatDestroysItselfInAwakeIsNotEnabled)
{
    GameObject& gameObject = NewGameObject("self");
    MonoBehaviour* behaviour = AddScript(gameObject, "SelfDestroyingScript");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("Awake OnDisable", TakeLog());
    EXPECT_FALSE(behaviour->GetEnabled());
}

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
    behaviour->Update();
    EXPECT_EQ("Start Update", TakeLog());
    EXPECT_TRUE(behaviour->GetDidStart());
    EXPECT_EQ((Logs{"FixedUpdate Update LateUpdate"}), Frames(1));
}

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
    gameObject.AddComponentInternal(&behaviour);
    behaviour.SetScript(PPtr<MonoScript>());
    EXPECT_EQ(nullptr, behaviour.GetInstance());
    EXPECT_EQ(0u, behaviour.CalculateSupportedMessages());
    const std::vector<Callback> warnings = Logged(LogType_Warning);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ("The referenced script on this Behaviour (Game Object 'missing') is missing!", std::string(warnings[0].message.c_str()));
    EXPECT_EQ((Logs{""}), Frames(1));
}

TEST_F(MonoBehaviourTest, TheScriptAndNameSurviveAWriteAndReadOfTheBehaviour)
{
    MonoScript& script = ScriptOf("LifecycleScript");
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    behaviour.SetScript(PPtr<MonoScript>(&script));
    behaviour.SetName("loose");
    EXPECT_STREQ("loose", behaviour.GetName());
    EXPECT_EQ("LifecycleScript", behaviour.GetScriptClassName());
    EXPECT_EQ("TolvaTests.LifecycleScript", behaviour.GetScriptFullClassName());
    ASSERT_NE(nullptr, behaviour.GetInstance());
    EXPECT_EQ(&behaviour, Scripting::GetCachedPtrFromScriptingWrapper(behaviour.GetInstance()));
    EXPECT_EQ(TestClass("LifecycleScript"), behaviour.GetClass());
    DestroySingleObject(&behaviour);
}
