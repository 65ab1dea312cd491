/*
 * Builds complete renderer objects by hand for parameterised tests. SetUpTestSuite prepares the
 * classes and message tables, SetUp starts the job queue, MakeRenderer assembles a game object,
 * and DrawnVertices reads back what a recorded draw used. Teardown goes the other way: objects
 * first, then the job system, then the base fixture. A renderer from MakeRenderer is therefore
 * valid only until the test ends.
 */
#pragma once

// Line and trail renderers on game objects of their own, drawn on a device that keeps its
// buffers' bytes and every draw, with the job queue at the parameter's worker count. Everything
// made is destroyed after the test.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Strips/LineRenderer.h"
#include "Runtime/Graphics/Strips/TrailRenderer.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>
#include <vector>

class StripRendererTest : public DrawTest, public testing::WithParamInterface<unsigned>
{
protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        Tolva::GameObject::RegisterClassA();
        Transform::RegisterClassA();
        Renderer::RegisterClassA();
        LineRenderer::RegisterClassA();
        TrailRenderer::RegisterClassA();
        Tolva::Material::RegisterClassA();
        Object::InitializeAllClasses();
        // The identifiers outlive a suite, so an earlier one in the same run may have set them up
        // already.
        if (!Tolva::GameObject::HasMessageHandler())
            Tolva::GameObject::InitializeMessageIdentifiers();
        Tolva::GameObject::InitializeClass();
        Renderer::InitializeClass();
        LineRenderer::InitializeClass();
        TrailRenderer::InitializeClass();
        // The handlers are built last, once the InitializeClass calls above have run.
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
        m_Channels.Bind(kShaderChannelColor, 2);
        m_Channels.Bind(kShaderChannelTexCoord0, 3);
    }
    void TearDown() override
    {
        for (Tolva::GameObject* go : m_Objects)
        {
            while (go->GetComponentCount() > 0)
            {
                // Taken from the end, so the renderer goes before the transform that was added
                // first, and the count shrinks until the loop stops.
                Tolva::Component& component = go->GetComponentAtIndex(go->GetComponentCount() - 1);
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(component);
                DestroySingleObject(&component);
            }
            DestroySingleObject(go);
        }
        m_Objects.clear();
        DestroyJobSystem();
        DrawTest::TearDown();
    }

    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    // A reset renderer of the kind on an active game object at the position.
    template<class T>
    T& MakeRenderer(const Vector3f& position = Vector3f::zero)
    {
        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        go->Reset();
        go->SetActiveBitInternal(true);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        transform->SetLocalTRS(position, Quaternionf::identity(), Vector3f(1, 1, 1));
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        T* renderer = Produce<T>();
        renderer->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *renderer);
        go->SetSupportedMessagesDirty();
        m_Objects.push_back(go);
        // Awake comes only once the renderer sits on an active game object with a positioned
        // transform.
        renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *renderer;
    }

    // The vertices of a draw: its range of its first stream.
    static std::vector<StripVertex> DrawnVertices(const StorageGfxDevice::Draw& draw)
    {
        const DrawBuffersRange& range = draw.ranges[0];
        std::vector<StripVertex> vertices(range.vertexCount);
        // With baseVertex 4 and firstVertex 2 the copy starts at vertex index 6 of the stream.
        const size_t first = (range.baseVertex + range.firstVertex) * sizeof(StripVertex);
        // A range that runs past the captured bytes is not copied, and the returned vertices keep
        // their initial values.
        if (first + vertices.size() * sizeof(StripVertex) <= draw.vertexBytes.size())
            std::memcpy(vertices.data(), draw.vertexBytes.data() + first, vertices.size() * sizeof(StripVertex));
        return vertices;
    }

    std::vector<Tolva::GameObject*> m_Objects;
};
