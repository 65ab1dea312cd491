#pragma once

// The scene-graph tests' world on top of the object tests' one: the message handler and the
// scene classes' start-up (as the player runs it), stand-in engine components under their class
// IDs that record their awakening, a component that records the messages it receives, and a
// behaviour that records its passes. Tests only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/BaseClasses/Transform.h"

#include <string>
#include <vector>

namespace SceneTests
{
// What the recording classes saw, in order.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

#define SCENE_TEST_CLASS(Name, BaseName, ID, Flags)                                                  \
    class Name : public BaseName                                                                   \
    {                                                                                              \
        TOLVA_DECLARE_OBJECT_CLASS(Name, BaseName, ID, Flags)                                      \
        Name(MemLabelId label, ObjectCreationMode mode) : BaseName(label, mode) {}                 \
        void AwakeFromLoad(AwakeFromLoadMode mode) override                                        \
        {                                                                                          \
            Log().push_back("awake " + std::to_string(GetInstanceID()) + " " + std::to_string(int(mode))); \
        }                                                                                          \
        void CheckConsistency() override { Log().push_back("check " + std::to_string(GetInstanceID())); } \
                                                                                                   \
    protected:                                                                                     \
        ~Name() override {}                                                                        \
    };

// Engine classes that live in other areas, as far as the rules of this one know them.
SCENE_TEST_CLASS(GameManager, EditorExtension, 9, kObjectClassAbstract)
// A game manager under a name no manager slot looks up, so that the manager tests of the same
// process still find the audio manager's class unregistered.
SCENE_TEST_CLASS(SceneGameManager, GameManager, 11, kObjectClassNoFlags)
SCENE_TEST_CLASS(Material, NamedObject, 21, kObjectClassNoFlags)
SCENE_TEST_CLASS(Renderer, Tolva::Component, 25, kObjectClassAbstract)
SCENE_TEST_CLASS(MeshRenderer, Renderer, 23, kObjectClassNoFlags)
SCENE_TEST_CLASS(MeshFilter, Tolva::Component, 33, kObjectClassNoFlags)
SCENE_TEST_CLASS(TextAsset, NamedObject, 49, kObjectClassNoFlags)
SCENE_TEST_CLASS(Rigidbody2D, Tolva::Component, 50, kObjectClassNoFlags)
SCENE_TEST_CLASS(Collider2D, Tolva::Component, 53, kObjectClassAbstract)
SCENE_TEST_CLASS(BoxCollider2D, Collider2D, 61, kObjectClassNoFlags)
SCENE_TEST_CLASS(Rigidbody, Tolva::Component, 54, kObjectClassNoFlags)
SCENE_TEST_CLASS(Collider, Tolva::Component, 56, kObjectClassAbstract)
SCENE_TEST_CLASS(BoxCollider, Collider, 65, kObjectClassNoFlags)
SCENE_TEST_CLASS(Joint, Tolva::Component, 57, kObjectClassAbstract)
SCENE_TEST_CLASS(HingeJoint, Joint, 59, kObjectClassNoFlags)
SCENE_TEST_CLASS(AudioBehaviour, Tolva::Component, 180, kObjectClassAbstract)
SCENE_TEST_CLASS(AudioListener, AudioBehaviour, 81, kObjectClassNoFlags)
SCENE_TEST_CLASS(AudioSource, AudioBehaviour, 82, kObjectClassNoFlags)
SCENE_TEST_CLASS(Animator, Tolva::Component, 95, kObjectClassNoFlags)
SCENE_TEST_CLASS(TextMesh, Tolva::Component, 102, kObjectClassNoFlags)
SCENE_TEST_CLASS(MonoBehaviour, Tolva::Component, 114, kObjectClassNoFlags)
SCENE_TEST_CLASS(TerrainData, NamedObject, 156, kObjectClassNoFlags)
SCENE_TEST_CLASS(AudioReverbFilter, Tolva::Component, 164, kObjectClassNoFlags)
SCENE_TEST_CLASS(Canvas, Tolva::Component, 223, kObjectClassNoFlags)
SCENE_TEST_CLASS(Joint2D, Tolva::Component, 230, kObjectClassAbstract)
SCENE_TEST_CLASS(HingeJoint2D, Joint2D, 233, kObjectClassNoFlags)
#undef SCENE_TEST_CLASS

// Records every message it handles as "<game object name> <message> <integer data>".
class MessageRecorder : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(MessageRecorder, Tolva::Component, 310, kObjectClassNoFlags)
    MessageRecorder(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    static void Record(void* receiver, int messageID, MessageData& data)
    {
        Tolva::Component& self = *static_cast<Tolva::Component*>(receiver);
        std::string entry = std::string(self.GetName()) + " " + Tolva::GameObject::GetMessageHandler().MessageIDToName(messageID);
        if (data.parameterType == kIntParameter)
            entry += " " + std::to_string(data.GetInt());
        else if (data.parameterType == Tolva::Component::GetClassIDStatic())
            entry += data.GetPointer<Tolva::Component>()->GetGameObjectPtr() != nullptr ? " attached" : " detached";
        Log().push_back(entry);
        if (onMessage != nullptr)
            onMessage(self, messageID);
    }
    // Runs after each recorded message, when set (reset by the fixture).
    inline static void (*onMessage)(Tolva::Component& receiver, int messageID) = nullptr;
    // Runs after each recorded deactivation, when set (reset by the fixture).
    inline static void (*onDeactivate)(MessageRecorder& receiver) = nullptr;

    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Log().push_back(std::string(GetName()) + " awake " + std::to_string(int(mode)));
    }
    void Deactivate(Tolva::DeactivateOperation operation) override
    {
        Log().push_back(std::string(GetName()) + " deactivate " + std::to_string(int(operation)));
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }

protected:
    ~MessageRecorder() override {}
};

// Joins the behaviour manager under its own order and records each pass.
class TestBehaviour : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(TestBehaviour, Tolva::Behaviour, 311, kObjectClassNoFlags)
    TestBehaviour(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode), node(this) {}

    void AddToManager() override        { Log().push_back("add " + label); GetBehaviourManager().AddBehaviour(node, order); }
    void RemoveFromManager() override   { Log().push_back("remove " + label); GetBehaviourManager().RemoveBehaviour(node); }
    void Update() override
    {
        Log().push_back("update " + label);
        if (onUpdate)
            onUpdate(*this);
    }

    BehaviourListNode node;
    int order = 0;
    std::string label;
    void (*onUpdate)(TestBehaviour&) = nullptr;
    void* user = nullptr;

protected:
    ~TestBehaviour() override {}
};

// Registers the stand-ins and runs the scene classes' start-up once per process (again when a
// test cleaned the classes up).
inline void StartSceneClasses()
{
    if (Tolva::GameObject::HasMessageHandler() && Tolva::GameObject::GetMessageHandler().GetClassCount() > 0)
        return;
    for (ClassCallbackFunction registration :
         {SceneGameManager::RegisterClassA, Material::RegisterClassA, MeshRenderer::RegisterClassA, MeshFilter::RegisterClassA,
          TextAsset::RegisterClassA, Rigidbody2D::RegisterClassA, BoxCollider2D::RegisterClassA, Rigidbody::RegisterClassA,
          BoxCollider::RegisterClassA, HingeJoint::RegisterClassA, AudioListener::RegisterClassA, AudioSource::RegisterClassA,
          Animator::RegisterClassA, TextMesh::RegisterClassA, MonoBehaviour::RegisterClassA, TerrainData::RegisterClassA,
          AudioReverbFilter::RegisterClassA, Canvas::RegisterClassA, HingeJoint2D::RegisterClassA, MessageRecorder::RegisterClassA,
          TestBehaviour::RegisterClassA})
        registration();
    Object::InitializeAllClasses();
    if (!Tolva::GameObject::HasMessageHandler())
        Tolva::GameObject::InitializeMessageIdentifiers();
    Tolva::GameObject::InitializeClass();
    Tolva::Behaviour::InitializeClass();
    RectTransform::InitializeClass();
    for (const MessageIdentifier* message : {&kTransformChanged, &kDidAddComponent, &kDidRemoveComponent, &kLayerChanged,
                                             &kTransformParentChanged, &kTransformChildrenChanged, &kBeforeTransformParentChanged,
                                             &kOnRectTransformDimensionsChange, &kOnRectTransformRemoved})
        Tolva::GameObject::RegisterMessageHandler(MessageRecorder::GetClassIDStatic(), *message, MessageRecorder::Record,
                                                  message->parameterType);
    Tolva::GameObject::InitializeMessageHandlers();
}

// A log-capturing fixture over the started scene classes; what a test makes is destroyed after it.
class SceneTest : public ObjectTests::ObjectTest
{
protected:
    std::vector<Object*> made;

    void SetUp() override
    {
        ObjectTest::SetUp();
        StartSceneClasses();
        Log().clear();
        MessageRecorder::onMessage = nullptr;
        MessageRecorder::onDeactivate = nullptr;
    }
    void TearDown() override
    {
        for (size_t i = made.size(); i-- > 0;)
        {
            if (Object::IDToPointer(instanceIDs[i]) == made[i])
                Forget(*made[i]);
        }
        made.clear();
        instanceIDs.clear();
        SetActiveScene(nullptr);
        ObjectTest::TearDown();
    }

    // A game object with the given components, each attached through the raw list.
    Tolva::GameObject& MakeGameObject(const char* name, bool active = true)
    {
        Tolva::GameObject* go = Keep(static_cast<Tolva::GameObject*>(
            Object::Produce(Tolva::GameObject::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
        go->Reset();
        go->SetName(name);
        go->SetActiveBitInternal(active);
        return *go;
    }
    template<class T>
    T& Add(Tolva::GameObject& go)
    {
        T* component = Keep(static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
        component->Reset();
        go.AddComponentInternal(component);
        return *component;
    }
    // A transform on its own game object (with a recorder when listening), under parent when
    // given, with no change pending and the log cleared.
    Transform& MakeTransform(const char* name, Transform* parent = nullptr, bool listening = true)
    {
        Tolva::GameObject& go = MakeGameObject(name);
        Transform& transform = Add<Transform>(go);
        if (listening)
            Add<MessageRecorder>(go);
        if (parent != nullptr)
            transform.SetParent(parent, Transform::kKeepLocalTransform);
        transform.SendTransformChanged(0);
        Log().clear();
        return transform;
    }
    // The log entries that contain the text.
    static std::vector<std::string> LogWith(const char* text)
    {
        std::vector<std::string> kept;
        for (const std::string& entry : Log())
        {
            if (entry.find(text) != std::string::npos)
                kept.push_back(entry);
        }
        return kept;
    }
    template<class T>
    T& Make()
    {
        return *Keep(static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
    }
    template<class T>
    T* Keep(T* object)
    {
        made.push_back(object);
        instanceIDs.push_back(object->GetInstanceID());
        return object;
    }

private:
    // Detaches an object from what still points at it, then destroys it.
    static void Forget(Object& object)
    {
        if (object.IsDerivedFrom(Transform::GetClassIDStatic()))
        {
            Transform& transform = static_cast<Transform&>(object);
            transform.ClearChildrenParentPointer();
            transform.GetChildrenInternal().clear();
            if (Transform* parent = transform.GetParent())
                parent->ClearChild(&transform);
            transform.GetParentPtrInternal() = nullptr;
        }
        if (object.IsDerivedFrom(Tolva::Behaviour::GetClassIDStatic()))
            static_cast<Tolva::Behaviour&>(object).Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
        if (object.IsDerivedFrom(Tolva::Component::GetClassIDStatic()))
            Tolva::GameObject::RemoveComponentFromGameObjectInternal(static_cast<Tolva::Component&>(object));
        if (object.GetClassID() == Tolva::GameObject::GetClassIDStatic())
        {
            Tolva::GameObject& go = static_cast<Tolva::GameObject&>(object);
            while (go.GetComponentCount() > 0)
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(go.GetComponentAtIndex(0));
        }
        DestroySingleObject(&object);
    }

    std::vector<int> instanceIDs;
};
}
