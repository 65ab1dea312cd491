#pragma once

// Canvases, canvas renderers and groups on game objects, drawn on a device that keeps its
// buffers' bytes. The classes and message handlers are set up once per process; every suite has
// its own canvas manager and every test's game objects, meshes and materials are destroyed after
// it. Tests only.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <vector>

class UITest : public DrawTest
{
protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        static bool initialized = false;
        if (!initialized)
        {
            initialized = true;
            Tolva::GameObject::RegisterClassA();
            Transform::RegisterClassA();
            RectTransform::RegisterClassA();
            Tolva::Material::RegisterClassA();
            CanvasRenderer::RegisterClassA();
            CanvasGroup::RegisterClassA();
            Canvas::RegisterClassA();
            Object::InitializeAllClasses();
            if (!BehaviourManagersExist())
                CreateBehaviourManagers();
            if (!Tolva::GameObject::HasMessageHandler())
                Tolva::GameObject::InitializeMessageIdentifiers();
            RectTransform::InitializeClass();
            CanvasRenderer::InitializeClass();
            CanvasGroup::InitializeClass();
            Canvas::InitializeClass();
            Tolva::GameObject::InitializeMessageHandlers();
        }
        CreateCanvasManager();
    }
    static void TearDownTestSuite() { DestroyCanvasManager(); }

    void TearDown() override
    {
        for (auto at = m_GameObjects.rbegin(); at != m_GameObjects.rend(); ++at)
        {
            if (Object* gameObject = Object::IDToPointer(*at))
                DestroyObjectHighLevel(gameObject, true);
        }
        m_GameObjects.clear();
        for (Tolva::Material* material : m_Materials)
            DestroySingleObject(material);
        m_Materials.clear();
        DrawTest::TearDown();
    }

    // A game object with a rect transform, under parent when one is given.
    Tolva::GameObject& NewUIObject(const char* name, Tolva::GameObject* parent = nullptr)
    {
        Tolva::GameObject& gameObject = CreateGameObject(name, "RectTransform", static_cast<const char*>(nullptr));
        m_GameObjects.push_back(gameObject.GetInstanceID());
        if (parent != nullptr)
            gameObject.QueryComponentTransform()->SetParent(parent->QueryComponentTransform());
        return gameObject;
    }
    template<class T>
    T& Add(Tolva::GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::GetClassIDStatic(), nullptr, nullptr));
    }
    Tolva::Material& NewMaterial()
    {
        Tolva::Material* material =
            static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Materials.push_back(material);
        return *material;
    }
    // A quad from (x, y) to (x + w, y + h) in the z = 0 plane, vertex colours white.
    Mesh& NewRectMesh(float x, float y, float w, float h)
    {
        Mesh& mesh = NewMesh();
        const Vector3f positions[4] = {Vector3f(x, y, 0), Vector3f(x + w, y, 0), Vector3f(x + w, y + h, 0), Vector3f(x, y + h, 0)};
        EXPECT_TRUE(mesh.SetVertices(positions, 4));
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }
    // A renderer on a new game object under parent, showing mesh with one material.
    CanvasRenderer& NewElement(const char* name, Tolva::GameObject& parent, Mesh* mesh, Tolva::Material* material)
    {
        Tolva::GameObject& gameObject = NewUIObject(name, &parent);
        CanvasRenderer& renderer = Add<CanvasRenderer>(gameObject);
        renderer.SetMesh(mesh);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        return renderer;
    }
    // What the canvas manager does for a canvas before batching it: the order, then the syncs.
    static void PrepareCanvas(Canvas& canvas)
    {
        canvas.UpdateBatchOrder();
        GetCanvasManagerPtr()->SyncDirtyRenderers(&canvas);
        for (Canvas* nested : canvas.GetNestedCanvases())
            PrepareCanvas(*nested);
    }

    // Log messages of the type with exactly the text, from any thread.
    static size_t CallbacksOf(LogType type, const char* text)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            count += callback.type == type && callback.message == text ? 1 : 0;
        return count;
    }

    std::vector<int> m_GameObjects;
    std::vector<Tolva::Material*> m_Materials;
};
