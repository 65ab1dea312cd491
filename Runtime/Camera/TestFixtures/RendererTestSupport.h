#pragma once

// The renderer tests' world: the renderer classes and the message handler started as the player
// starts them, a renderer with bounds the test sets that counts its visibility callbacks, and a
// fixture that owns a renderer scene and the game objects it makes. Tests only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Quaternion.h"

#include <vector>

namespace RendererTests
{
// A renderer whose local box is what the test says; counts became-visible and became-invisible.
class BoxRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(BoxRenderer, Renderer, 322, kObjectClassNoFlags)
    BoxRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}

    AABB localBox = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    int becameVisible = 0;
    int becameInvisible = 0;
    int willRenderObject = 0;
    bool wantsWillRenderObject = false;                 // as a game object with an OnWillRenderObject script
    void (*onBecameVisible)(BoxRenderer&) = nullptr;
    void (*onWillRenderObject)(BoxRenderer&) = nullptr;

    void (*onRender)(BoxRenderer&, int subsetIndex, const ChannelAssigns&) = nullptr;  // a render loop drew it
    bool makesNoNode = false;       // as a renderer with nothing to draw (a skinned one that cannot be skinned)

    void Render(int subsetIndex, const ChannelAssigns& channels) override
    {
        if (onRender != nullptr)
            onRender(*this, subsetIndex, channels);
    }
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override
    {
        return makesNoNode ? static_cast<uint32_t>(-1) : Renderer::AddAsRenderNode(queue, listIndex, listItemIndex, overrideTag);
    }
    void RendererBecameVisible() override
    {
        ++becameVisible;
        Renderer::RendererBecameVisible();
        if (onBecameVisible != nullptr)
            onBecameVisible(*this);
    }
    void RendererBecameInvisible() override
    {
        ++becameInvisible;
        Renderer::RendererBecameInvisible();
    }
    uint32_t CalculateSupportedMessages() override
    {
        return Renderer::CalculateSupportedMessages() | (wantsWillRenderObject ? 0x10u : 0u);
    }
    static void OnWillRenderObject(void* receiver, int, MessageData&)
    {
        BoxRenderer& self = *static_cast<BoxRenderer*>(static_cast<Tolva::Component*>(receiver));
        ++self.willRenderObject;
        if (self.onWillRenderObject != nullptr)
            self.onWillRenderObject(self);
    }
    void SetBox(const AABB& box)
    {
        localBox = box;
        BoundsChanged();
    }

protected:
    ~BoxRenderer() override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = localBox; }
};

// Disables the renderer from within its became-visible notification, as a script may.
inline void DisableOnSight(BoxRenderer& renderer)
{
    renderer.SetEnabled(false);
}

// Registers the renderer classes once and their message handlers.
inline void StartRendererClasses()
{
    // Another fixture of the same process may have started the handler without these classes, or
    // registered classes since: the handlers are registered again every time.
    if (Object::ClassIDToRTTI(BoxRenderer::GetClassIDStatic()) == nullptr)
    {
        Renderer::RegisterClassA();
        MeshRenderer::RegisterClassA();
        BoxRenderer::RegisterClassA();
        Object::InitializeAllClasses();
    }
    if (!Tolva::GameObject::HasMessageHandler())
        Tolva::GameObject::InitializeMessageIdentifiers();
    Tolva::GameObject::InitializeClass();
    Renderer::InitializeClass();
    Tolva::GameObject::RegisterMessageHandler(BoxRenderer::GetClassIDStatic(), kOnWillRenderObject, BoxRenderer::OnWillRenderObject,
                                              kNoParameter);
    Tolva::GameObject::InitializeMessageHandlers();
}

template<class T>
T* ProduceObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

// A renderer scene of its own and game objects with a transform and a box renderer each, all
// gone after the test.
class RendererSceneTest : public LogCapture
{
protected:
    RendererScene* scene = nullptr;
    std::vector<Tolva::GameObject*> objects;

    static void SetUpTestSuite() { StartRendererClasses(); }
    void SetUp() override
    {
        LogCapture::SetUp();
        scene = new RendererScene();
    }
    void TearDown() override
    {
        for (Tolva::GameObject* go : objects)
        {
            while (go->GetComponentCount() > 0)
            {
                Tolva::Component& component = go->GetComponentAtIndex(go->GetComponentCount() - 1);
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(component);
                DestroySingleObject(&component);
            }
            DestroySingleObject(go);
        }
        objects.clear();
        delete scene;
        scene = nullptr;
        LogCapture::TearDown();
    }

    // A renderer at the position, queued as loading queues it; not yet in the scene.
    BoxRenderer& MakeRenderer(const Vector3f& position, int layer = 0, bool active = true, bool wantsWillRenderObject = false)
    {
        Tolva::GameObject* go = ProduceObject<Tolva::GameObject>();
        go->Reset();
        go->SetLayer(layer);
        go->SetActiveBitInternal(active);
        Transform* transform = ProduceObject<Transform>();
        transform->Reset();
        transform->SetLocalTRS(position, Quaternionf::identity(), Vector3f(1, 1, 1));
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        BoxRenderer* renderer = ProduceObject<BoxRenderer>();
        renderer->wantsWillRenderObject = wantsWillRenderObject;
        Tolva::GameObject::AddComponentInternal(*go, *renderer);
        go->SetSupportedMessagesDirty();
        objects.push_back(go);
        renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *renderer;
    }
    // MakeRenderer, then brought into the scene
    BoxRenderer& AddRenderer(const Vector3f& position, int layer = 0)
    {
        BoxRenderer& renderer = MakeRenderer(position, layer);
        Renderer::UpdateAllRenderersInternal(true);
        return renderer;
    }
};
}
