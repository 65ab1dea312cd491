#pragma once

// The cameras' tests' world: a screen of a settable size, the recording graphics device and
// camera game objects (a game object, its transform and its camera) destroyed with the test.
// Tests only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <vector>

class SizedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void RequestResolution(int w, int h, bool fullscreen, int refreshRate) override
    {
        ++requests;
        ScreenManager::RequestResolution(w, h, fullscreen, refreshRate);
    }
    int width = 1000;
    int height = 500;
    int requests = 0;
};

class CameraTest : public LogCapture
{
protected:
    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }

    SizedScreen* screen = nullptr;
    PlayerSettings* settings = nullptr;     // names the preferences' product
    RecordingGfxDevice device;
    std::vector<Tolva::GameObject*> gameObjects;

    static void SetUpTestSuite()
    {
        Camera::RegisterClassA();
        PlayerSettings::RegisterClassA();
        Object::InitializeAllClasses();
        Tolva::GameObject::InitializeMessageIdentifiers();
        Camera::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        LogCapture::SetUp();
        screen = new SizedScreen();
        SetScreenManager(screen);
        SetGfxDevice(&device);
        settings = Produce<PlayerSettings>();
        settings->Reset();
        settings->companyName = "Tolva Tests";
        settings->productName = "Cameras";
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    }
    void TearDown() override
    {
        for (Tolva::GameObject* go : gameObjects)
        {
            while (go->GetComponentCount() > 0)
            {
                Tolva::Component* component = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
                if (component->IsDerivedFrom(Tolva::Behaviour::GetClassIDStatic()))
                    static_cast<Tolva::Behaviour*>(component)->Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
            DestroySingleObject(go);
        }
        gameObjects.clear();
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        DestroySingleObject(settings);
        SetGfxDevice(nullptr);
        DestroyScreenManager();
        LogCapture::TearDown();
    }
    // A camera at the position, looking along +z, not in the render manager.
    Camera& MakeCamera(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        gameObjects.push_back(go);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        transform->SetPosition(position);
        Camera* camera = Produce<Camera>();
        camera->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *camera);
        go->SetSupportedMessagesDirty();
        camera->ResetAspect();
        return *camera;
    }
    Transform& TransformOf(Camera& camera) { return *camera.GetGameObject().QueryComponentTransform(); }
};
