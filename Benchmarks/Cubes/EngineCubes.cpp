/*
 * Draws the cube scenes with engine objects: Start brings up the engine and makes what the scenes
 * share, ShowScene selects one, and DrawFrame and ReadFrame pass on to the offscreen engine. Start
 * must succeed before the others are called; it returns an empty string on success and a message
 * otherwise. Scenes are built on first request and kept, and switching between them only activates
 * and deactivates their objects.
 */
#include "Benchmarks/Cubes/EngineCubes.h"

#include "Benchmarks/Cubes/CubesLayout.h"
#include "Benchmarks/Common/OffscreenEngine.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/PlayerDataFolder/Builder/PrimitiveMeshes.h"

using namespace cubes;
using offscreenengine::MakeObject;
using offscreenengine::Produce;

std::string EngineCubes::Start()
{
    // Set before the engine starts, so that llvmpipe finds it when it is initialized. The final 0
    // keeps a value already present in the environment.
    setenv("LP_NUM_THREADS", "1", 0);
    const std::string started = offscreenengine::StartEngine(kScreenWidth, kScreenHeight, TOLVA_CUBES_RENDER_THREAD != 0, TOLVA_PLAYER_DATA_FOLDER);
    if (!started.empty())
        return started;
    m_Lit = offscreenengine::LoadShader(TOLVA_SAMPLE_LIT_SHADER);
    if (m_Lit == nullptr)
        return "the lit shader did not load";
    m_Cube = Produce<Mesh>();
    if (!GameBuilder::GeneratePrimitiveMesh(GameBuilder::kPrimitiveShapeCube, *m_Cube))
        return "the cube mesh was not made";
    m_White = Produce<Texture2D>();
    m_White->SetWrapMode(kTexWrapClamp);
    m_White->InitTexture(4, 4, kTexFormatRGBA32, 0);
    // 16 pixels, one for each texel of the 4 x 4 texture.
    const std::vector<ColorRGBA32> white(16, ColorRGBA32(255, 255, 255, 255));
    m_White->SetPixels32(0, white.data(), 16);
    m_White->Apply(false, false);

    RenderSettings* settings = Produce<RenderSettings>();
    settings->SetUseFog(false);
    settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    settings->SetAmbientSkyColor(kAmbientColor);
    settings->SetAmbientIntensity(1.0f);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);

    offscreenengine::MakeSun(kSunRotation, kSunColor);

    m_Camera = Produce<Camera>();
    m_Camera->SetClearFlags(Camera::kSolidColor);
    m_Camera->SetBackgroundColor(kBackground);
    m_Camera->SetFov(kFieldOfView);
    m_Camera->SetNear(kNearClip);
    m_Camera->SetFar(kFarClip);
    MakeObject(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1), {m_Camera});
    m_Camera->ResetAspect();
    // m_Shown points into m_Scenes, so the elements must not move. The benchmark shows six
    // combinations of count and material, which fit in the 8 reserved; raise this before adding
    // scenes beyond that.
    m_Scenes.reserve(8);
    return std::string();
}

void EngineCubes::ShowScene(int count, bool materialPerCube)
{
    if (m_Shown != nullptr && m_Shown->count == count && m_Shown->materialPerCube == materialPerCube)
        return;
    // The old scene is deactivated before another is activated or built, so the camera never sees
    // two scenes at once.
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
        // shared stays null until the first cube has made a material, and for good when
        // materialPerCube is set. 1,000 cubes thus get either one material or 1,000.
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
    // Set only after the last push_back of this call, so the pointer refers to the stored scene.
    m_Shown = &scene;
}

void EngineCubes::DrawFrame()
{
    offscreenengine::DrawFrame(*m_Camera);
}

std::vector<uint8_t> EngineCubes::ReadFrame()
{
    return offscreenengine::ReadFrame(kScreenWidth, kScreenHeight);
}
