#pragma once

// The cameras' tests' world: a screen of a settable size, the recording graphics device and
// camera game objects (a game object, its transform and its camera) destroyed with the test.
// Tests only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <memory>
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
    // The displays after display 0 (the screen), as a platform's display list gives them.
    struct Display
    {
        int width, height;
        bool active;
    };
    int GetDisplayCount() const override { return 1 + int(displays.size()); }
    bool IsDisplayActive(int index) const override
    {
        return index == 0 || (index > 0 && index <= int(displays.size()) && displays[size_t(index - 1)].active);
    }
    bool GetDisplaySize(int index, int& w, int& h) const override
    {
        if (index < 1 || index > int(displays.size()))
            return ScreenManager::GetDisplaySize(index, w, h);
        w = displays[size_t(index - 1)].width;
        h = displays[size_t(index - 1)].height;
        return true;
    }
    int width = 1000;
    int height = 500;
    int requests = 0;
    std::vector<Display> displays;
};

// Camera game objects (a game object, its transform and its camera) and the player settings
// that name the preferences' product; everything goes when the world does.
class CameraWorld
{
public:
    static void RegisterClasses()
    {
        Camera::RegisterClassA();
        Light::RegisterClassA();
        PlayerSettings::RegisterClassA();
        Object::InitializeAllClasses();
        // Other fixtures of the same process keep the handlers they registered.
        if (!Tolva::GameObject::HasMessageHandler())
            Tolva::GameObject::InitializeMessageIdentifiers();
        Camera::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }

    CameraWorld()
    {
        m_Settings = Produce<PlayerSettings>();
        m_Settings->Reset();
        m_Settings->companyName = "Tolva Tests";
        m_Settings->productName = "Cameras";
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }
    ~CameraWorld()
    {
        for (Tolva::GameObject* go : m_GameObjects)
        {
            GetRenderManager().RemoveCamera(go->QueryComponent<Camera>());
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
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        DestroySingleObject(m_Settings);
    }
    // A camera at the position, looking along +z, on an active game object (so that it culls)
    // but not in the render manager.
    Camera& MakeCamera(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        go->SetActiveBitInternal(true);
        m_GameObjects.push_back(go);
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
    const std::vector<Tolva::GameObject*>& GameObjects() const { return m_GameObjects; }

private:
    PlayerSettings* m_Settings = nullptr;
    std::vector<Tolva::GameObject*> m_GameObjects;
};

// The world with a 1000 x 500 screen and the recording device.
class CameraTest : public LogCapture
{
protected:
    SizedScreen* screen = nullptr;
    RecordingGfxDevice device;
    std::unique_ptr<CameraWorld> world;

    static void SetUpTestSuite() { CameraWorld::RegisterClasses(); }
    template<class T>
    static T* Produce() { return CameraWorld::Produce<T>(); }

    void SetUp() override
    {
        LogCapture::SetUp();
        screen = new SizedScreen();
        SetScreenManager(screen);
        SetGfxDevice(&device);
        world.reset(new CameraWorld());
    }
    void TearDown() override
    {
        world.reset();
        SetGfxDevice(nullptr);
        DestroyScreenManager();
        LogCapture::TearDown();
    }
    Camera& MakeCamera(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f)) { return world->MakeCamera(position); }
    Transform& TransformOf(Camera& camera) { return *camera.GetGameObject().QueryComponentTransform(); }
};
