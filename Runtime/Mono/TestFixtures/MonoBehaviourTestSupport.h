#pragma once

// The script-component tests' world over the test scripting manager: the object model's start-up
// as the player runs it (message identifiers, class initialisation, message handlers), a delayed
// call manager in its slot, game objects with script components made through the component rules,
// frames driven in the player's pass order, and the managed call log of the test scripts.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <string>
#include <vector>

class MonoBehaviourSuite : public MonoManagerSuite
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartMonoTestRuntime());
        RegisterMonoTestEngineClasses();
        if (!Tolva::GameObject::HasMessageHandler())
        {
            Tolva::GameObject::InitializeMessageIdentifiers();
            GetManagerContext().InitializeClassIDs();
            Object::CallInitializeClass();
            Tolva::GameObject::InitializeMessageHandlers();
        }
        MonoManagerSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        MonoManagerSuite::SetUp();
        m_DelayedCalls = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_DelayedCalls);
        GameClock& clock = GetGameClock();
        clock.BeginFrame(m_Time, m_Frame);
        clock.BeginFixedStep(m_Time);
        clock.EndFixedStep();
        TakeLog();
    }

    void TearDown() override
    {
        for (size_t i = m_GameObjects.size(); i-- > 0;)
        {
            if (Object::IDToPointer(m_GameObjectIDs[i]) == m_GameObjects[i])
                DestroyGameObject(*m_GameObjects[i]);
        }
        m_DelayedCalls->ClearAllCalls();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
        DestroySingleObject(m_DelayedCalls);
        for (MonoScript* script : m_Scripts)
            DestroySingleObject(script);
        MonoManagerSuite::TearDown();
    }

    // Destroys the game object's components as removing them does (the scripts get OnDisable and
    // OnDestroy), then its detached transform and itself.
    static void DestroyGameObject(Tolva::GameObject& gameObject)
    {
        for (int i = gameObject.GetComponentCount(); i-- > 0;)
        {
            Tolva::Component& component = gameObject.GetComponentAtIndex(i);
            if (!component.IsDerivedFrom(Transform::GetClassIDStatic()))
                DestroyAttachedComponent(component);
        }
        if (Transform* transform = gameObject.QueryComponentTransform())
        {
            transform->ClearChildrenParentPointer();
            transform->GetChildrenInternal().clear();
            if (Transform* parent = transform->GetParent())
                parent->ClearChild(transform);
            transform->GetParentPtrInternal() = nullptr;
            gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(transform));
            DestroySingleObject(transform);
        }
        DestroySingleObject(&gameObject);
    }

    // An active game object with a transform.
    Tolva::GameObject& NewGameObject(const char* name, bool active = true)
    {
        Tolva::GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
        m_GameObjects.push_back(&gameObject);
        m_GameObjectIDs.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // The test assembly's script of the class, made once per test.
    MonoScript& ScriptOf(const char* className)
    {
        MonoScript* script = CreateMonoScriptFromScriptingClass(TestClass(className));
        m_Scripts.push_back(script);
        return *script;
    }

    // Adds a script component of the class through the component rules (which find its script).
    MonoBehaviour* AddScript(Tolva::GameObject& gameObject, const char* className)
    {
        ScriptOf(className);
        TolvaStr error;
        Tolva::Component* component = AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), TestClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return static_cast<MonoBehaviour*>(component);
    }

    // One frame in the player's pass order: frame start, one fixed step, the updates, the late
    // updates, the end of the frame; each frame 0.02 seconds on.
    void Frame()
    {
        ++m_Frame;
        m_Time += 0.02;
        GameClock& clock = GetGameClock();
        clock.BeginFrame(m_Time, m_Frame);
        m_DelayedCalls->Update(kDelayedCallFrameStart);
        clock.BeginFixedStep(m_Time);
        GetFixedBehaviourManager().Update();
        m_DelayedCalls->Update(kDelayedCallFixedStep);
        clock.EndFixedStep();
        GetBehaviourManager().Update();
        m_DelayedCalls->Update(kDelayedCallPerFrame);
        GetLateBehaviourManager().Update();
        m_DelayedCalls->Update(kDelayedCallEndOfFrame);
    }

    // The frames' logs, one entry per frame.
    std::vector<std::string> Frames(int count)
    {
        std::vector<std::string> logs;
        for (int i = 0; i < count; ++i)
        {
            Frame();
            logs.push_back(TakeLog());
        }
        return logs;
    }

    // What the scripts logged since the last take.
    static std::string TakeLog()
    {
        ScriptingInvocation invocation(TestMethod("CallLog", "Take"));
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.Invoke())).c_str();
    }

    std::vector<std::string> ErrorMessages() const
    {
        std::vector<std::string> found;
        for (const Callback& entry : s_Callbacks)
        {
            if (entry.type == LogType_Error || entry.type == LogType_Exception)
                found.push_back(entry.message.c_str());
        }
        return found;
    }

    DelayedCallManager* m_DelayedCalls = nullptr;
    std::vector<Tolva::GameObject*> m_GameObjects;
    std::vector<int> m_GameObjectIDs;
    std::vector<MonoScript*> m_Scripts;
    double m_Time = 1.0;
    int m_Frame = 0;
};
