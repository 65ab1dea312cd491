/*
 * Draws a list of renderers into a temporary render texture laid out in lightmap space, reads the
 * pixels back and reduces them into the caller's image. RenderAlbedo and RenderEmissive both go
 * through Render, which runs RenderObjects into a full-size scratch image and then
 * DilateAndDownsample. RenderObjects changes matrices, wireframe mode and the active target of the
 * shared device and sets them again before it returns. A failure in either stage comes back as
 * false.
 */
#include "Runtime/GI/Enlighten/AlbedoRenderer.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Camera/SavedCameraRenderState.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/GI/InputHelpers/GIInputHelpers.h"
#include "Runtime/GI/TextureOperations/TextureOperations.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <cstring>
#include <vector>

namespace
{
const ProfilerInformation gRenderAlbedo("AlbedoRenderer.RenderAlbedo", kProfilerGI);
const ProfilerInformation gRenderEmissive("AlbedoRenderer.RenderEmissive", kProfilerGI);
const ProfilerInformation gRenderObjects("AlbedoRenderer.RenderObjects", kProfilerGI);
const ProfilerInformation gDilateAndDownsample("AlbedoRenderer.DilateAndDownsample", kProfilerGI);

// One material slot and the part of the mesh it is drawn on. The material pointer is borrowed and
// used only while its entry is drawn.
struct CollectedMaterial
{
    Tolva::Material*    material;
    int                 subMesh;
};

// Fills the inputs of the meta pass, which stay the same for the whole list. The fragment control
// alone separates the two uses, with 1 in x for albedo and 1 in y for emission. The boost is
// passed as its reciprocal, so a boost of 2 arrives as 0.5.
void SetMetaValues(ShaderPassContext& context, bool emissive)
{
    const GISettings& gi = GetGISettings();
    context.properties.SetVector(GetFastPropertyNameID("tolva_MetaVertexControl"), Vector4f(0, 1, 0, 0), false);
    context.properties.SetVector(GetFastPropertyNameID("tolva_MetaFragmentControl"), emissive ? Vector4f(0, 1, 0, 0) : Vector4f(1, 0, 0, 0), false);
    context.properties.SetFloat(GetFastPropertyNameID("tolva_OneOverOutputBoost"), 1.0f / gi.m_AlbedoBoost);
    context.properties.SetFloat(GetFastPropertyNameID("tolva_MaxOutputValue"), 0.97f);
    context.properties.SetFloat(GetFastPropertyNameID("tolva_UseLinearSpace"), GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
}

// Writes the same scale and offset to both lightmap parameters, so a shader gets the entry's
// placement whichever of them it reads.
void SetLightmapST(GfxDevice& device, const Vector4f& st)
{
    int lightmapST = -1, dynamicLightmapST = -1;
    IsBuiltinVectorParam("tolva_LightmapST", &lightmapST);
    IsBuiltinVectorParam("tolva_DynamicLightmapST", &dynamicLightmapST);
    device.GetBuiltinParamValues().SetVectorParam(lightmapST, st);
    device.GetBuiltinParamValues().SetVectorParam(dynamicLightmapST, st);
}

// Draws each entry's mesh once per material slot with the meta pass. Entries whose object is gone,
// is not a mesh renderer, or has no mesh or materials are skipped without a message. RenderObjects
// calls this twice, so the console message below can appear twice for one material.
void DrawObjects(GfxDevice& device, ShaderPassContext& context, bool emissive, const AlbedoRendererList& list)
{
    SetMetaValues(context, emissive);
    Tolva::Material* fallback = Tolva::Material::GetDefaultDiffuseMaterial();
    const int fallbackPass = GetMetaPassIndex(fallback);
    std::vector<CollectedMaterial> materials;
    for (const AlbedoRendererEntry& entry : list)
    {
        Renderer* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(entry.instanceID));
        MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
        if (renderer == nullptr)
            continue;
        materials.clear();
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            materials.push_back(CollectedMaterial{renderer->GetMaterial(slot), renderer->GetSubsetIndex(slot)});
        Mesh* mesh = meshRenderer != nullptr ? meshRenderer->GetCachedMesh() : nullptr;
        if (materials.empty() || mesh == nullptr)
            continue;
        SetLightmapST(device, entry.lightmapST);
        // The position comes from the lightmap coordinates and the matrices set by RenderObjects,
        // so the object's own transform must not take part.
        device.SetWorldMatrix(Matrix4x4f::identity);
        for (const CollectedMaterial& collected : materials)
        {
            Tolva::Material* material = collected.material;
            int pass = GetMetaPassIndex(material);
            // A material without a meta pass is drawn as the default diffuse material, so the
            // object still contributes to the result instead of leaving a hole.
            if (pass < 0)
            {
                material = fallback;
                pass = fallbackPass;
            }
            if (material == nullptr || pass < 0)
            {
                printf_console("GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n");
                continue;
            }
            // Tests the material actually drawn, which may be the fallback. Skipped surfaces keep
            // the black of the clear and so emit nothing.
            if (emissive && !IsRealtimeEmissive(material))
                continue;
            const Shader* shader = material->GetShader();
            const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
            // No channels means the pass could not be set, and the draw is left out. meshRenderer
            // cannot be null here, because the mesh came from it.
            if (const ChannelAssigns* channels = material->SetPassSlow(pass, context, subShader, true))
                DrawUtil::DrawMeshRaw(*channels, *mesh, collected.subMesh, entry.instanceID, meshRenderer->GetAdditionalVertexStreams());
        }
    }
}
}

namespace AlbedoRenderer
{
// The meta flags are accepted but not used; emissive alone selects what is drawn. pixels must hold
// width * height * 4 bytes. The early returns come before any device state is changed.
bool RenderObjects(bool emissive, const AlbedoRendererList& list, int, int width, int height, uint8_t* pixels)
{
    ProfilerAutoSample sample(&gRenderObjects);
    DeviceFrameScope frame;
    if (!frame.IsValid())
        return false;
    // Has no depth buffer, so the solid and the wireframe draws cannot reject each other by depth.
    // Emission is kept in a linear target, while albedo uses the default read-write mode.
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(width, height, kDepthFormatNone, kRTFormatARGB32, 0,
                                                                   emissive ? RenderBufferManager::kRWLinear : RenderBufferManager::kRWDefault, 1);
    if (target == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    RenderTexture::SetActive(target);
    const float black[4] = {0, 0, 0, 0};
    // Texels that no chart covers remain zero in all four channels.
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    // Saved before the changes below, because the device is shared and later rendering relies on
    // these values.
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    const bool inverted = device.GetInvertProjectionMatrix();
    device.SetInvertProjectionMatrix(false);
    Matrix4x4f ortho;
    // Maps the unit square of texture space onto the whole target: u = 0 is the left edge and u =
    // 1 the right, whatever the size in pixels.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    DrawObjects(device, context, emissive, list);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawObjects(device, context, emissive, list);
    device.SetWireframe(wireframe);
    // GL reads rows bottom first: row 0 is v = 0 of the system's texture space, as the kit's rows go.
    ImageReference image(width, height, 4 * width, kTexFormatARGB32, pixels);
    // Must come before the temporary buffer is released, while it is still the active target. The
    // result is kept in a variable so that the state is restored after a failed read as well.
    const bool read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    device.SetInvertProjectionMatrix(inverted);
    GetRenderBufferManager().ReleaseTempBuffer(target);
    // Reorders the channels in place even if the read failed, so pixels has meaning only when the
    // function returns true.
    ARGBToRGBAInPlace(pixels, width, height);
    RenderTexture::SetActive(nullptr);
    return read;
}

// The size needed for destination depends on dilate. For a 64 x 64 image with one halving,
// dilation yields 32 x 32 texels or 4096 bytes, while the plain copy ignores halvings and writes
// 16384 bytes.
bool DilateAndDownsample(const uint8_t* image, int width, int height, uint8_t* destination, int halvings, int dilationPasses, bool dilate,
                         const ChartMask* chartMask)
{
    if (!dilate)
    {
        std::memcpy(destination, image, size_t(width) * size_t(height) * 4);
        return true;
    }
    ProfilerAutoSample sample(&gDilateAndDownsample);
    // The system's chart mask has the system's size, the image is rendered 2^halvings times
    // finer: each mask index then covers its block of the image.
    ChartMask* scaled = nullptr;
    // Only a mask that is coarser by exactly the halvings is enlarged: 32 x 32 with two halvings
    // fits an image of 128 x 128. A mask of the image's size, or of some other size, is passed on
    // as it is.
    if (chartMask != nullptr && !chartMask->IsEmpty() && (chartMask->width != width || chartMask->height != height) &&
        chartMask->width << halvings == width && chartMask->height << halvings == height)
    {
        scaled = ChartMask::New(width, height);
        if (scaled == nullptr || scaled->IsEmpty())
        {
            ChartMask::Delete(scaled);
            return false;
        }
        // Repeats each mask index over its block. With two halvings, x = 5 reads column 1, as do x
        // = 4, 6 and 7.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                scaled->data[size_t(y) * size_t(width) + size_t(x)] =
                    chartMask->data[size_t(y >> halvings) * size_t(chartMask->width) + size_t(x >> halvings)];
        // Redirects only the local pointer. The caller's mask is neither changed nor freed, and
        // scaled still holds the copy for deletion.
        chartMask = scaled;
    }
    // The leading :: reaches the global texture operation; without it the name would mean this
    // function in the namespace. The order of the arguments differs between the two.
    const bool done = ::DilateAndDownsample(image, width, height, halvings, dilationPasses, destination, chartMask);
    ChartMask::Delete(scaled);
    return done;
}

namespace
{
// Renders into a scratch image of full size, since destination may be smaller. If the rendering
// fails, the second step does not run and destination stays untouched.
bool Render(bool emissive, int width, int height, const AlbedoRendererList& list, uint8_t* destination, int halvings, int dilationPasses,
            int metaFlags, bool dilate, const ChartMask* chartMask)
{
    std::vector<uint8_t> image(size_t(width) * size_t(height) * 4);
    return RenderObjects(emissive, list, metaFlags, width, height, image.data()) &&
           DilateAndDownsample(image.data(), width, height, destination, halvings, dilationPasses, dilate, chartMask);
}
}

bool RenderAlbedo(int width, int height, const AlbedoRendererList& list, uint8_t* destination, int halvings, int dilationPasses, int metaFlags,
                  bool dilate, const ChartMask* chartMask)
{
    ProfilerAutoSample sample(&gRenderAlbedo);
    // The order matters: the device may be asked for its renderer only once it is known to exist.
    if (!IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return Render(false, width, height, list, destination, halvings, dilationPasses, metaFlags, dilate, chartMask);
}

// Has no message of its own for a missing device; a failure shows only through the frame or render
// texture checks in RenderObjects.
bool RenderEmissive(int width, int height, const AlbedoRendererList& list, uint8_t* destination, int halvings, int dilationPasses, int metaFlags,
                    bool dilate, const ChartMask* chartMask)
{
    ProfilerAutoSample sample(&gRenderEmissive);
    return Render(true, width, height, list, destination, halvings, dilationPasses, metaFlags, dilate, chartMask);
}
}
