/*
 * Builds the sample scene from engine objects and draws it through the engine, as one side of a
 * comparison with a plain GL program. Build starts the engine, then turns the shared layout into
 * textures, meshes and materials, and ends with render settings, sun and camera; a failure on the
 * way returns its message at once. It keeps the meshes and the camera in members, which drawing
 * and the header's accessors read, so a Build that returned an empty string has to come before
 * them.
 */
#include "Benchmarks/SampleFrame/EngineScene.h"

#include "Benchmarks/SampleFrame/SampleSceneLayout.h"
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

namespace
{
using namespace samplescene;
using offscreenengine::MakeObject;
using offscreenengine::Produce;

// As the sample's images are imported: bilinear, the sky's clamped and without mips.
Texture2D* MakeTexture(SceneImage image, bool mipmaps)
{
    Texture2D* texture = Produce<Texture2D>();
    if (!mipmaps)
        texture->SetWrapMode(kTexWrapClamp);
    texture->InitTexture(kTextureSize, kTextureSize, kTexFormatRGBA32, mipmaps ? Texture2D::kMipmapFlag : 0);
    const std::vector<uint8_t> pixels = MakeImage(image);
    // The bytes are read as 64 x 64 = 4096 four-byte colours, so MakeImage has to return exactly
    // 16384 bytes in RGBA order.
    texture->SetPixels32(0, reinterpret_cast<const ColorRGBA32*>(pixels.data()), kTextureSize * kTextureSize);
    texture->Apply(mipmaps, false);
    return texture;
}
}

std::string EngineScene::Build()
{
    // One rasteriser thread, as the frame is measured against the plain program (an environment
    // setting of its own wins).
    setenv("LP_NUM_THREADS", "1", 0);
    // The thread count is set before this call because llvmpipe reads it while the driver starts;
    // set later, it would have no effect.
    const std::string started = offscreenengine::StartEngine(kScreenWidth, kScreenHeight, TOLVA_SAMPLE_FRAME_RENDER_THREAD != 0,
                                                             TOLVA_PLAYER_DATA_FOLDER);
    if (!started.empty())
        return started;
    Shader* lit = offscreenengine::LoadShader(TOLVA_SAMPLE_LIT_SHADER);
    Shader* sky = offscreenengine::LoadShader(TOLVA_SKYBOX_SHADER);
    if (lit == nullptr || sky == nullptr)
        return "the lit or the sky shader did not load";

    Texture2D* images[kImageCount];
    // The enum's order decides the kind: ground, crate and marble (0 to 2) get mips and wrap, the
    // sky images (3 to 5) are clamped without mips. A new image has to go on the right side of
    // kSkySideImage.
    for (int image = 0; image < kImageCount; ++image)
        images[image] = MakeTexture(SceneImage(image), image < kSkySideImage);
    // Indexed by Shape, so the entries stand in that enum's order: cube, sphere, plane.
    const GameBuilder::PrimitiveShape kShapes[] = {GameBuilder::kPrimitiveShapeCube, GameBuilder::kPrimitiveShapeSphere,
                                                   GameBuilder::kPrimitiveShapePlane};
    const Tintforge::FastPropertyName mainTex("_MainTex");
    for (const Placed& placed : kObjects)
    {
        Mesh* mesh = Produce<Mesh>();
        if (!GameBuilder::GeneratePrimitiveMesh(kShapes[placed.shape], *mesh))
            return "a primitive mesh was not made";
        // One mesh is pushed per object, in layout order, so that MeshOf(i) matches kObjects[i].
        m_Meshes.push_back(mesh);
        // A material per object, since the image and the texture scale differ between them: 25 for
        // the ground, 1 for the crate and the ball.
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
    // In the order of kSkyFaceImages: index 4, for instance, pairs _UpTex with kSkyUpImage.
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

    offscreenengine::MakeSun(kSunRotation, kSunColor);

    m_Camera = Produce<Camera>();
    m_Camera->SetClearFlags(Camera::kSkybox);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.45f, 0.62f, 0.85f, 1));
    m_Camera->SetFov(kFieldOfView);
    m_Camera->SetNear(kNearClip);
    m_Camera->SetFar(kFarClip);
    MakeObject(kCameraPosition, kCameraRotation, Vector3f(1, 1, 1), {m_Camera});
    // The plain program projects with 320 / 240 = 1.33; the camera's aspect has to agree or the
    // two frames would not line up.
    m_Camera->ResetAspect();
    return std::string();
}

void EngineScene::DrawFrame()
{
    // m_Camera is null until the last steps of Build.
    offscreenengine::DrawFrame(*m_Camera);
}

std::vector<uint8_t> EngineScene::ReadFrame()
{
    return offscreenengine::ReadFrame(kScreenWidth, kScreenHeight);
}
