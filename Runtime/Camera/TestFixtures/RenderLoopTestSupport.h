#pragma once

// The render loops' tests' world: the camera world, a renderer scene of box renderers, shaders
// made from text with programs that read positions, materials, lights, and a record of every
// draw with the light values and world matrix in force when it was made. Tests only.

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <string>
#include <vector>

namespace RenderLoopTests
{
// "PROGRAMS" in a test shader's text becomes this pair of programs.
const char* const kTestPrograms = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

// A light's record as the cull makes it: its kind, world position and range. It holds no count of
// the light's shared record: ActiveLights::Add takes one for a list.
inline ActiveLight ActiveLightOf(Light& light)
{
    ActiveLight active;
    active.sharedData = &light.GetSharedLightData();
    active.type = light.GetType();
    active.position = light.GetWorldPosition();
    active.range = light.GetRange();
    return active;
}

// The light whose shared record the active-light record holds, null without one.
inline Light* LightOf(const ActiveLight& active)
{
    return active.sharedData != nullptr ? static_cast<Light*>(PPtr<Light>(active.sharedData->m_LightInstanceID)) : nullptr;
}

class PositionProgram : public GpuProgram
{
public:
    PositionProgram() { m_ImplType = 6; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// A recording device whose programs read the vertex position (into input 0).
class PositionReadingDevice : public RecordingGfxDevice
{
public:
    GpuProgram* CreateGpuProgram(int, const uint8_t*, size_t, CreateGpuProgramOutput& output) override
    {
        output.CreateChannelAssigns().Bind(0, 0);
        return new PositionProgram();
    }

    // While set, asynchronous work waits for RunDeferredWork, as on a device that runs it later.
    bool deferAsyncWork = false;
    void ExecuteAsync(void (*callback)(void*), void* data, JobFence dependsOn) override
    {
        if (!deferAsyncWork)
        {
            RecordingGfxDevice::ExecuteAsync(callback, data, dependsOn);
            return;
        }
        m_Deferred.push_back(DeferredWork{callback, data, dependsOn});
    }
    // Runs the waiting work in order; the count run.
    size_t RunDeferredWork()
    {
        std::vector<DeferredWork> work;
        work.swap(m_Deferred);
        for (DeferredWork& item : work)
            RecordingGfxDevice::ExecuteAsync(item.callback, item.data, item.dependsOn);
        return work.size();
    }

private:
    struct DeferredWork
    {
        void (*callback)(void*);
        void* data;
        JobFence dependsOn;
    };
    std::vector<DeferredWork> m_Deferred;
};

struct Draw
{
    RendererTests::BoxRenderer* renderer;
    int subset;
    Vector4f lightPosition;         // "_WorldSpaceLightPos0"
    Vector4f lightColor;            // "_LightColor0"
};

// Every draw of the current test, in order.
inline std::vector<Draw>& RenderLoopTestDraws()
{
    static std::vector<Draw> draws;
    return draws;
}

class RenderLoopTest : public RendererTests::RendererSceneTest
{
protected:
    static std::vector<Draw>& Draws() { return RenderLoopTestDraws(); }
    static void RecordDraw(RendererTests::BoxRenderer& renderer, int subset, const ChannelAssigns&)
    {
        GfxDevice& device = GetGfxDevice();
        int position = -1, color = -1;
        IsBuiltinVectorParam("_WorldSpaceLightPos0", &position);
        IsBuiltinVectorParam("_LightColor0", &color);
        Draws().push_back(Draw{&renderer, subset, device.GetBuiltinParamValues().GetVectorParam(position),
                               device.GetBuiltinParamValues().GetVectorParam(color)});
    }

    static void SetUpTestSuite()
    {
        CameraWorld::RegisterClasses();
        RendererTests::StartRendererClasses();
        InitializeShaderTags();
    }
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        screen = new SizedScreen();
        SetScreenManager(screen);
        SetGfxDevice(&device);
        world.reset(new CameraWorld());
        Draws().clear();
    }
    void TearDown() override
    {
        for (Light* light : m_Lights)
            GetLightManager().RemoveLight(*light);
        for (Tolva::GameObject* go : m_LightObjects)
            objects.push_back(go);
        world.reset();
        RendererSceneTest::TearDown();
        for (Object* object : m_Assets)
            DestroySingleObject(object);
        SetGfxDevice(nullptr);
        DestroyScreenManager();
    }

    Shader& ShaderOf(std::string text)
    {
        for (size_t at = text.find("PROGRAMS"); at != std::string::npos; at = text.find("PROGRAMS"))
            text.replace(at, 8, kTestPrograms);
        Shader& shader = *RendererTests::ProduceObject<Shader>();
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(text.c_str()))) << text;
        m_Assets.push_back(&shader);
        return shader;
    }
    Tolva::Material& MaterialOf(Shader& shader, int queue = -1)
    {
        Tolva::Material& material = *Tolva::Material::CreateMaterial(shader, 0);
        material.SetCustomRenderQueue(queue);
        m_Assets.push_back(&material);
        return material;
    }
    // A unit box at the position in the scene, drawn with the materials, recording its draws.
    RendererTests::BoxRenderer& Drawn(const Vector3f& position, std::initializer_list<Tolva::Material*> materials, int layer = 0)
    {
        RendererTests::BoxRenderer& renderer = AddRenderer(position, layer);
        renderer.SetMaterialCount(static_cast<int>(materials.size()));
        int slot = 0;
        for (Tolva::Material* material : materials)
            renderer.SetMaterial(PPtr<Tolva::Material>(material), slot++);
        renderer.onRender = RecordDraw;
        return renderer;
    }
    Light& MakeLight(LightType type, const ColorRGBAf& color, float intensity, const Vector3f& position,
                     const Quaternionf& rotation = Quaternionf::identity())
    {
        Tolva::GameObject* go = RendererTests::ProduceObject<Tolva::GameObject>();
        go->Reset();
        go->SetActiveBitInternal(true);
        Transform* transform = RendererTests::ProduceObject<Transform>();
        transform->Reset();
        transform->SetLocalTRS(position, rotation, Vector3f(1, 1, 1));
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        Light* light = RendererTests::ProduceObject<Light>();
        light->Reset();
        light->SetType(type);
        light->SetColor(color);
        light->SetIntensity(intensity);
        Tolva::GameObject::AddComponentInternal(*go, *light);
        go->SetSupportedMessagesDirty();
        light->AddToManager();
        m_Lights.push_back(light);
        m_LightObjects.push_back(go);
        return *light;
    }
    // An RGBA32 texture of this size, destroyed with the test.
    Texture2D& MakeTexture(int width, int height)
    {
        Texture2D* texture = RendererTests::ProduceObject<Texture2D>();
        m_Assets.push_back(texture);
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *texture;
    }
    // A camera at the origin looking along +z.
    Camera& MakeCamera() { return world->MakeCamera(); }
    std::vector<RendererTests::BoxRenderer*> DrawOrder() const
    {
        std::vector<RendererTests::BoxRenderer*> order;
        for (const Draw& draw : Draws())
            order.push_back(draw.renderer);
        return order;
    }

    SizedScreen* screen = nullptr;
    PositionReadingDevice device;
    std::unique_ptr<CameraWorld> world;
    std::vector<Object*> m_Assets;
    std::vector<Light*> m_Lights;
    std::vector<Tolva::GameObject*> m_LightObjects;
};

// A render loop test on a device with the OpenGL core capabilities, for what takes temporary
// render textures; the pool is emptied after each test.
class RenderTextureLoopTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        device.ApplyCapsProfile("glcore45");
    }
    void TearDown() override
    {
        GetRenderBufferManager().Cleanup();
        RenderLoopTest::TearDown();
    }

    GraphicsCapsRestorer caps;
};
}
