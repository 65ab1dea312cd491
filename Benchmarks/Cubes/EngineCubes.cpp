#include "Benchmarks/Cubes/EngineCubes.h"

#include "Benchmarks/Cubes/CubesLayout.h"
#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/PlayerDataFolder/Builder/PrimitiveMeshes.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
using namespace cubes;

class CubesScreen : public ScreenManager
{
public:
    int GetWidth() const override { return kScreenWidth; }
    int GetHeight() const override { return kScreenHeight; }
};

template <class T>
T* Produce()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    object->Reset();
    return object;
}

Shader* LoadShader(const char* path)
{
    std::ifstream input(path, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    if (text.str().empty())
        return nullptr;
    Shader* shader = Produce<Shader>();
    return shader->SetScriptText(TolvaStr(text.str().c_str())) ? shader : nullptr;
}

// A game object with a transform at the place given, and the components, activated.
Tolva::GameObject& MakeObject(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                              std::initializer_list<Tolva::Component*> components)
{
    Tolva::GameObject* go = Produce<Tolva::GameObject>();
    Transform* transform = Produce<Transform>();
    Tolva::GameObject::AddComponentInternal(*go, *transform);
    transform->SetLocalTRS(position, rotation, scale);
    for (Tolva::Component* component : components)
        Tolva::GameObject::AddComponentInternal(*go, *component);
    go->Activate();
    return *go;
}
}

std::string EngineCubes::Start()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "1", 0);
#if TOLVA_CUBES_RENDER_THREAD
    static const char* const kArguments[] = {"player", "-force-glcore45", "-force-gfx-mt"};
#else
    static const char* const kArguments[] = {"player", "-force-glcore45", "-force-gfx-direct"};
#endif
    SetupArgv(3, kArguments);
    InitializeMemory();
    ExecuteInitializations();
    ParseGfxDeviceCommandLine();
    SetUnifiedGLGfxDeviceCreator(CreateGfxDeviceGLES);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return "no SDL video";
    InitPathNamePersistentManager(TOLVA_PLAYER_DATA_FOLDER);
    RegisterBuiltinResourceFiles(TOLVA_PLAYER_DATA_FOLDER);
    if (!InitializeEngineNoGraphics())
        return "the engine did not start";
    SetScreenManager(new CubesScreen());
    if (!InitializeEngineGraphics(0) || GetGfxDevice().GetRenderer() != kGfxRendererOpenGLCore)
        return "no OpenGL core device";
    SDL_Window* window = CreateHiddenGLWindow(kScreenWidth, kScreenHeight);
    if (window == nullptr || SetupGLContextForWindow(window, 0) == nullptr)
        return "no context for a 640 x 480 window";

    m_Lit = LoadShader(TOLVA_SAMPLE_LIT_SHADER);
    if (m_Lit == nullptr)
        return "the lit shader did not load";
    m_Cube = Produce<Mesh>();
    if (!GameBuilder::GeneratePrimitiveMesh(GameBuilder::kPrimitiveShapeCube, *m_Cube))
        return "the cube mesh was not made";
    m_White = Produce<Texture2D>();
    m_White->SetWrapMode(kTexWrapClamp);
    m_White->InitTexture(4, 4, kTexFormatRGBA32, 0);
    const std::vector<ColorRGBA32> white(16, ColorRGBA32(255, 255, 255, 255));
    m_White->SetPixels32(0, white.data(), 16);
    m_White->Apply(false, false);

    RenderSettings* settings = Produce<RenderSettings>();
    settings->SetUseFog(false);
    settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    settings->SetAmbientSkyColor(kAmbientColor);
    settings->SetAmbientIntensity(1.0f);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);

    Light* sun = Produce<Light>();
    sun->SetType(kLightDirectional);
    sun->SetColor(kSunColor);
    sun->SetIntensity(1.0f);
    MakeObject(Vector3f(0, 0, 0), kSunRotation, Vector3f(1, 1, 1), {sun});

    m_Camera = Produce<Camera>();
    m_Camera->SetClearFlags(Camera::kSolidColor);
    m_Camera->SetBackgroundColor(kBackground);
    m_Camera->SetFov(kFieldOfView);
    m_Camera->SetNear(kNearClip);
    m_Camera->SetFar(kFarClip);
    MakeObject(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1), {m_Camera});
    m_Camera->ResetAspect();
    m_Scenes.reserve(8);
    return std::string();
}

void EngineCubes::ShowScene(int count, bool materialPerCube)
{
    if (m_Shown != nullptr && m_Shown->count == count && m_Shown->materialPerCube == materialPerCube)
        return;
    if (m_Shown != nullptr)
    {
        for (Tolva::GameObject* go : m_Shown->objects)
            go->Deactivate(Tolva::kNormalDeactivate);
    }
    for (Scene& scene : m_Scenes)
    {
        if (scene.count == count && scene.materialPerCube == materialPerCube)
        {
            m_Shown = &scene;
            for (Tolva::GameObject* go : scene.objects)
                go->Activate();
            return;
        }
    }
    m_Scenes.push_back(Scene{count, materialPerCube, {}});
    Scene& scene = m_Scenes.back();
    const Tintforge::FastPropertyName mainTex("_MainTex"), color("_Color");
    Tolva::Material* shared = nullptr;
    for (int i = 0; i < count; ++i)
    {
        Tolva::Material* material = shared;
        if (material == nullptr)
        {
            material = Tolva::Material::CreateMaterial(*m_Lit, 0);
            material->SetTexture(mainTex, m_White);
            material->SetColor(color, materialPerCube ? CubeColor(i) : kSharedColor);
            if (!materialPerCube)
                shared = material;
        }
        MeshFilter* filter = Produce<MeshFilter>();
        MeshRenderer* renderer = Produce<MeshRenderer>();
        const Placed placed = PlaceCube(i, count);
        scene.objects.push_back(&MakeObject(placed.position, placed.rotation, Vector3f(kCubeSize, kCubeSize, kCubeSize), {filter, renderer}));
        filter->SetSharedMesh(m_Cube);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
    }
    m_Shown = &scene;
}

void EngineCubes::DrawFrame()
{
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyInvisible();
    UpdateDirtyRenderers();
    m_Camera->Render(Camera::kRenderFlagSetTarget);
    device.EndRenderingPass();
    device.EndFrame();
    device.FinishRendering();
    // as the player loop ends a frame: the dynamic geometry of two frames ago may be reused
    device.ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
}

std::vector<uint8_t> EngineCubes::ReadFrame()
{
    std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4);
    if (!GetGfxDevice().CaptureScreenshot(0, 0, kScreenWidth, kScreenHeight, pixels.data()))
        pixels.clear();
    return pixels;
}
