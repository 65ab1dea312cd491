#include "Benchmarks/SampleFrame/EngineScene.h"

#include "Benchmarks/SampleFrame/SampleSceneLayout.h"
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
using namespace samplescene;

class SampleScreen : public ScreenManager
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

std::string ReadText(const char* path)
{
    std::ifstream input(path, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

Shader* LoadShader(const char* path)
{
    const std::string text = ReadText(path);
    if (text.empty())
        return nullptr;
    Shader* shader = Produce<Shader>();
    return shader->SetScriptText(TolvaStr(text.c_str())) ? shader : nullptr;
}

// As the sample's images are imported: bilinear, the sky's clamped and without mips.
Texture2D* MakeTexture(SceneImage image, bool mipmaps)
{
    Texture2D* texture = Produce<Texture2D>();
    if (!mipmaps)
        texture->SetWrapMode(kTexWrapClamp);
    texture->InitTexture(kTextureSize, kTextureSize, kTexFormatRGBA32, mipmaps ? Texture2D::kMipmapFlag : 0);
    const std::vector<uint8_t> pixels = MakeImage(image);
    texture->SetPixels32(0, reinterpret_cast<const ColorRGBA32*>(pixels.data()), kTextureSize * kTextureSize);
    texture->Apply(mipmaps, false);
    return texture;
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

std::string EngineScene::Build()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
#if TOLVA_SAMPLE_FRAME_RENDER_THREAD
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
    // The built-in resources file of the player's data folder, as the player registers it.
    InitPathNamePersistentManager(TOLVA_PLAYER_DATA_FOLDER);
    RegisterBuiltinResourceFiles(TOLVA_PLAYER_DATA_FOLDER);
    if (!InitializeEngineNoGraphics())
        return "the engine did not start";
    SetScreenManager(new SampleScreen());
    if (!InitializeEngineGraphics(0) || GetGfxDevice().GetRenderer() != kGfxRendererOpenGLCore)
        return "no OpenGL core device";
    // The player's window: the device draws into its context's default framebuffer.
    SDL_Window* window = CreateHiddenGLWindow(kScreenWidth, kScreenHeight);
    if (window == nullptr || SetupGLContextForWindow(window, 0) == nullptr)
        return "no context for a 320 x 240 window";

    Shader* lit = LoadShader(TOLVA_SAMPLE_LIT_SHADER);
    Shader* sky = LoadShader(TOLVA_SKYBOX_SHADER);
    if (lit == nullptr || sky == nullptr)
        return "the lit or the sky shader did not load";

    Texture2D* images[kImageCount];
    for (int image = 0; image < kImageCount; ++image)
        images[image] = MakeTexture(SceneImage(image), image < kSkySideImage);
    const GameBuilder::PrimitiveShape kShapes[] = {GameBuilder::kPrimitiveShapeCube, GameBuilder::kPrimitiveShapeSphere,
                                                   GameBuilder::kPrimitiveShapePlane};
    const Tintforge::FastPropertyName mainTex("_MainTex");
    for (const Placed& placed : kObjects)
    {
        Mesh* mesh = Produce<Mesh>();
        if (!GameBuilder::GeneratePrimitiveMesh(kShapes[placed.shape], *mesh))
            return "a primitive mesh was not made";
        m_Meshes.push_back(mesh);
        Tolva::Material* material = Tolva::Material::CreateMaterial(*lit, 0);
        material->SetTexture(mainTex, images[placed.image]);
        material->SetTextureScaleAndOffset(mainTex, Vector2f(placed.textureScale, placed.textureScale), Vector2f(0, 0));
        MeshFilter* filter = Produce<MeshFilter>();
        MeshRenderer* renderer = Produce<MeshRenderer>();
        MakeObject(placed.position, placed.rotation, placed.scale, {filter, renderer});
        filter->SetSharedMesh(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
    }

    Tolva::Material* skyMaterial = Tolva::Material::CreateMaterial(*sky, 0);
    const char* const kFaces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    for (int face = 0; face < 6; ++face)
        skyMaterial->SetTexture(Tintforge::FastPropertyName(kFaces[face]), images[kSkyFaceImages[face]]);
    RenderSettings* settings = Produce<RenderSettings>();
    settings->SetUseFog(true);
    settings->SetFogMode(3);
    settings->SetFogColor(kFogColor);
    settings->SetFogDensity(kFogDensity);
    settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    settings->SetAmbientSkyColor(kAmbientColor);
    settings->SetAmbientIntensity(1.0f);
    settings->SetSkyboxMaterial(skyMaterial);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);

    Light* sun = Produce<Light>();
    sun->SetType(kLightDirectional);
    sun->SetColor(kSunColor);
    sun->SetIntensity(1.0f);
    MakeObject(Vector3f(0, 0, 0), kSunRotation, Vector3f(1, 1, 1), {sun});

    m_Camera = Produce<Camera>();
    m_Camera->SetClearFlags(Camera::kSkybox);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.45f, 0.62f, 0.85f, 1));
    m_Camera->SetFov(kFieldOfView);
    m_Camera->SetNear(kNearClip);
    m_Camera->SetFar(kFarClip);
    MakeObject(kCameraPosition, kCameraRotation, Vector3f(1, 1, 1), {m_Camera});
    m_Camera->ResetAspect();
    return std::string();
}

void EngineScene::DrawFrame()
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
}

std::vector<uint8_t> EngineScene::ReadFrame()
{
    std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4);
    if (!GetGfxDevice().CaptureScreenshot(0, 0, kScreenWidth, kScreenHeight, pixels.data()))
        pixels.clear();
    return pixels;
}
