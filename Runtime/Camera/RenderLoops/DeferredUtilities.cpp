/*
 * Holds the steps that the deferred shading and light pre-pass loops share. BuildStencilLayerTable
 * gives light-excluded layers stencil bits, and objects and lights must look them up in the same
 * table. The depth functions draw forward objects into the loop's textures and publish these as
 * shader globals and in the loop's temporary slots, where later steps find them.
 * BeginVolumeMarking sets the state for a volume that DrawLightShape draws, and EndVolumeMarking
 * turns colour writes back on. Materials and meshes are remembered by instance ID and resolved
 * again on each call.
 */
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/DeferredSection.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace DeferredUtilitiesDetail
{
enum
{
    kMeshClassID = 43,
};

// Indexed by DeferredLightMesh, so the names must stay in the order of that enumeration.
const char* const kLightMeshNames[kLightMeshCount] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};

// A loop's material of one built-in shader type, and whether its absence was logged; both belong
// to the graphics settings object they were made from.
struct BuiltinMaterialRecord
{
    // Zero stands for no settings object. When the ID changes, the whole record is started afresh.
    int settingsID = 0;
    int materialID = 0;                 // made again when destroyed
    bool logged = false;
};

BuiltinMaterialRecord gBuiltinMaterials[GraphicsSettings::kBuiltinShaderTypeCount];

// Indexed by the built-in shader type and inserted into the logged message.
const char* const kBuiltinShaderTypeNames[GraphicsSettings::kBuiltinShaderTypeCount] = {"deferred shading", "deferred reflections",
                                                                                        "legacy deferred lighting"};
}

// The first four layers of the mask get bits 3, 2, 1 and 0 in ascending layer order; the others
// keep -1. For the mask 0x16, layers 1, 2 and 4 get bits 3, 2 and 1.
void BuildStencilLayerTable(uint32_t mask, StencilLayerTable& table)
{
    table.mask = mask;
    table.count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        table.bit[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        if (table.count < 4)
            table.bit[layer] = static_cast<int8_t>(3 - table.count);
        // Counts on past four, so a count above four tells that some layers of the mask have no
        // bit.
        ++table.count;
    }
}

// A layer is excluded when at least one light leaves it out. Masks lacking layer 4 and layer 1
// have 0xFFFFFFED in common, and the result is 0x12. Without lights it is 0.
uint32_t GetLayersExcludedByLights()
{
    uint32_t common = 0xFFFFFFFFu;
    const LightManager::Lights& lights = GetLightManager().GetAllLights();
    for (const ListNode<Light>& node : lights)
    {
        const uint32_t mask = node.GetData()->GetCullingMask();
        // A light with an empty mask lights nothing; counting it would make each layer excluded
        // and use up the four bits.
        if (mask != 0)
            common &= mask;
    }
    return ~common;
}

// Returns the bits of the layers this light must not shade: a mask lacking only layer 4, whose
// table entry is 3, gives 8. Excluded layers without a bit add nothing.
int GetLightExcludedStencilBits(uint32_t cullingMask, const StencilLayerTable& table)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((cullingMask & (1u << layer)) == 0 && table.bit[layer] >= 0)
            bits |= 1 << table.bit[layer];
    }
    return bits;
}

// The object's side of the same table; a layer out of range or without a bit gives 0, which leaves
// the stencil reference unchanged.
int GetLayerStencilBit(int layer, const StencilLayerTable& table)
{
    if (layer < 0 || layer >= 32 || table.bit[layer] < 0)
        return 0;
    return 1 << table.bit[layer];
}

// Returns the material to draw with or null, which callers must handle. The consequence completes
// the logged sentence.
Tolva::Material* GetDeferredBuiltinMaterial(int builtinShaderType, int minimumPasses, const char* consequence)
{
    // Keeps the index inside the record and name arrays.
    if (builtinShaderType < 0 || builtinShaderType >= GraphicsSettings::kBuiltinShaderTypeCount)
        builtinShaderType = GraphicsSettings::kDeferredShading;
    DeferredUtilitiesDetail::BuiltinMaterialRecord& record = DeferredUtilitiesDetail::gBuiltinMaterials[builtinShaderType];
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const int settingsID = settings != nullptr ? settings->GetInstanceID() : 0;
    if (record.settingsID != settingsID)
        record = DeferredUtilitiesDetail::BuiltinMaterialRecord{settingsID, 0, false};
    // Going through the ID gives null once the material has been destroyed, where a kept pointer
    // would dangle.
    PPtr<Tolva::Material> held;
    held.SetInstanceID(record.materialID);
    Tolva::Material* made = held;
    // The held material goes in and the one to use comes back through the same variable, so made
    // must be read again after this call.
    if (settings != nullptr)
        settings->GetBuiltinShaderSettings(builtinShaderType).CreateMaterial(made, minimumPasses);
    const Shader* shader = settings != nullptr ? static_cast<Shader*>(settings->GetBuiltinShaderSettings(builtinShaderType).m_Shader) : nullptr;
    // A material left over from an earlier, usable shader is not drawn with.
    if (made == nullptr || shader == nullptr || made->GetShader() != shader)
    {
        if (!record.logged)
        {
            record.logged = true;
            ErrorString(Format("The graphics settings have no usable %s shader; %s.",
                               DeferredUtilitiesDetail::kBuiltinShaderTypeNames[builtinShaderType], consequence).c_str());
        }
        return nullptr;
    }
    record.materialID = made->GetInstanceID();
    // Success arms the message again: if the shader is lost later, that is logged once more.
    record.logged = false;
    return made;
}

// Null means that no copy was made, either because the device kind is not listed or because the
// pool gave no buffer.
RenderTexture* CreateDeferredDepthCopy(RenderLoop& loop, DepthBufferFormat depthFormat)
{
    GfxDevice& device = GetGfxDevice();
    // By kind number: kind 14 has no enumerator.
    switch (int(device.GetRenderer()))
    {
        case kGfxRendererOpenGL: case kGfxRendererD3D11: case kGfxRendererOpenGLES3x: case 14: case kGfxRendererOpenGLCore:
        case kGfxRendererD3D12:
            break;
        default:
            return nullptr;
    }
    // An empty camera rectangle still asks for a texture of at least one pixel.
    const int width = std::max(1, int(loop.cameraRect.width));
    const int height = std::max(1, int(loop.cameraRect.height));
    RenderTexture* copy = GetRenderBufferManager().GetTempBuffer(width, height, depthFormat, kRTFormatDepth, 0, RenderBufferManager::kRWLinear, 1);
    if (copy == nullptr)
        return nullptr;
    copy->SetName("Deferred Depth");
    copy->SetFilterMode(kTexFilterNearest);
    loop.SetTemporaryTexture(kBuiltinDeferredDepthCopy, copy);
    device.ResolveDepthIntoTexture(copy->GetColorSurfaceHandle(), copy->GetDepthSurfaceHandle());
    return copy;
}

RenderTexture* CombineDepthNormals(RenderLoop& loop, const ProfilerInformation& marker)
{
    // Made once from the built-in shader, with the hide flags of the engine's own materials.
    const int kBuiltinMaterialHideFlags = 61;
    static int materialID = 0;
    PPtr<Tolva::Material> held;
    held.SetInstanceID(materialID);
    Tolva::Material* material = held;
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        material = shader != nullptr ? Tolva::Material::CreateMaterial(*shader, kBuiltinMaterialHideFlags) : nullptr;
        // After a failure the ID stays 0, so the shader is looked up again on the next call.
        materialID = material != nullptr ? material->GetInstanceID() : 0;
        if (material == nullptr)
            return nullptr;
    }
    DeferredSection section(marker, marker.name);
    const int width = std::max(1, int(loop.cameraRect.width));
    const int height = std::max(1, int(loop.cameraRect.height));
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBuffer(width, height, kDepthFormatNone, kRTFormatARGB32, 0, RenderBufferManager::kRWLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Camera DepthNormals");
    texture->SetFilterMode(kTexFilterNearest);
    loop.SetTemporaryTexture(kBuiltinDepthNormals, texture);
    ShaderPassContext& context = GetDefaultPassContext();
    RenderTexture::SetActive(texture);
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, context);
    // The blit gets no source texture, so the textures that the material reads must have been set
    // before this function is called.
    ImageFiltersBlit::Blit(nullptr, texture, material, 0, true, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    for (const char* name : {"_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture"})
        SetDeferredGlobalTexture(context, Tintforge::FastPropertyName(name).index, *texture, texture->GetTextureID());
    return texture;
}

// Returns true only when something was drawn. The render target has then been changed and the
// caller must bind its own again; on false the binding is untouched.
bool RenderForwardObjectsToDepth(RenderLoop& loop, const RenderObjectList& forward, RenderTexture& color, const RenderTexture& depthSource,
                                 bool depthRequested, const ProfilerInformation& marker)
{
    // For the lights' shadows alone only the objects that receive them matter.
    RenderObjectList receivers(kMemTempAlloc);
    const RenderObjectList* drawn = &forward;
    if (!depthRequested)
    {
        const CullResults& results = *loop.cullResults;
        for (const RenderObjectEntry& entry : forward)
        {
            // Entries whose node has no renderer are left out of the receivers.
            const BaseRenderer* renderer = results.visibleNodes[entry.nodeIndex].renderer;
            if (renderer != nullptr && renderer->GetReceiveShadows())
                receivers.push_back(entry);
        }
        drawn = &receivers;
    }
    if (drawn->empty())
        return false;
    DeferredSection section(marker, marker.name);
    BindDeferredTarget(color, depthSource);
    RenderDepthPassForList(loop, *drawn, GetDefaultPassContext());
    return true;
}

// A texture with a depth format is itself the depth; one with a colour format carries its depth
// under the secondary ID.
int GetDeferredDepthTextureID(const RenderTexture& texture)
{
    return IsDepthRTFormat(texture.GetColorFormat()) ? int(texture.GetTextureID()) : int(texture.GetSecondaryTextureID());
}

void SetDeferredCameraDepthTexture(RenderLoop& loop, RenderTexture& depthHolder)
{
    ShaderPassContext& context = GetDefaultPassContext();
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        SetDeferredGlobalTexture(context, Tintforge::FastPropertyName(name).index, depthHolder, GetDeferredDepthTextureID(depthHolder));
    loop.SetTemporaryTexture(kBuiltinDepth, &depthHolder);
}

// Does nothing unless the camera wants a depth texture or the sun's shadows were collected. The
// texture is published even if no forward object was drawn, because the loop's own depth is
// already in it.
void AddForwardObjectsToDeferredDepth(RenderLoop& loop, const RenderObjectList& forward, RenderTexture& depthHolder,
                                      bool sunCollected, const ProfilerInformation& marker)
{
    Camera& camera = *loop.camera;
    const bool depthRequested = (camera.GetDepthTextureMode() & Camera::kDepthTextureDepth) != 0;
    if (!depthRequested && !sunCollected)
        return;
    if (RenderForwardObjectsToDepth(loop, forward, depthHolder, depthHolder, depthRequested, marker))
        camera.SetupRender(Camera::kRenderFlagSetTarget);
    SetDeferredCameraDepthTexture(loop, depthHolder);
}

void AddForwardObjectsToDeferredDepthNormals(RenderLoop& loop, const RenderObjectList& objects, int renderingPath)
{
    static const ProfilerInformation marker("RenderDeferred.ForwardObjectsIntoDepthNormals", kProfilerRender);
    Camera& camera = *loop.camera;
    RenderTexture* depthNormals = loop.GetTemporaryTexture(kBuiltinDepthNormals);
    // The two paths keep their depth with different textures, so the slot depends on the path that
    // filled it.
    const int depthSlot = renderingPath == Camera::kRenderPathDeferred ? kBuiltinGBuffer0 : kBuiltinPrePassNormalsSpecular;
    RenderTexture* depthHolder = loop.GetTemporaryTexture(depthSlot);
    if (objects.empty() || depthNormals == nullptr || depthHolder == nullptr ||
        (camera.GetDepthTextureMode() & Camera::kDepthTextureDepthNormals) == 0)
        return;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    if (shader == nullptr || !shader->IsSupported())
        return;
    DeferredSection section(marker, marker.name);
    BindDeferredTarget(*depthNormals, *depthHolder);
    RenderReplacementPassForList(loop, objects, *shader, "RenderType", GetDefaultPassContext());
    // The replacement pass left the depth-normals texture bound; later draws expect the camera's
    // target.
    camera.SetupRender(Camera::kRenderFlagSetTarget);
}

// Colour and depth may come from different textures, which lets a pass write its own colour while
// testing against the loop's depth.
void BindDeferredTarget(RenderTexture& color, const RenderTexture& depthSource)
{
    RenderSurfaceHandle surface = color.GetColorSurfaceHandle();
    RenderTexture* texture = &color;
    RenderTexture::SetActive(1, &surface, depthSource.GetDepthSurfaceHandle(), &texture);
}

// The ID is passed separately so that a texture's depth can be set under the size of the texture
// that holds it.
void SetDeferredGlobalTexture(ShaderPassContext& context, int name, const RenderTexture& texture, int textureID)
{
    context.properties.SetTextureByID(name, textureID, texture.GetWidth(), texture.GetHeight(), texture.GetTexelSizeX(),
                                      texture.GetTexelSizeY());
}

Mesh* GetDeferredLightMesh(DeferredLightMesh which)
{
    static int held[kLightMeshCount] = {};
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(held[which]);
    if (Mesh* found = mesh)
        return found;
    // Reached on the first use and again if the mesh has been unloaded since.
    held[which] = GetBuiltinResources().FindResource(DeferredUtilitiesDetail::kMeshClassID, DeferredUtilitiesDetail::kLightMeshNames[which]);
    mesh.SetInstanceID(held[which]);
    return mesh;
}

DeferredLightMesh ChoosePointLightMesh(float screenHeightFraction)
{
    return screenHeightFraction > 0.25f ? kLightMeshFineSphere : kLightMeshCoarseSphere;
}

// Tells whether the sphere around a light reaches the near or far plane. At depth 10 with radius 3
// and planes 0.3 and 12, 7 is beyond the near plane but 13 passes the far one: false, true.
VolumePlanes GetVolumePlanes(float viewDepth, float radius, float nearPlane, float farPlane)
{
    return VolumePlanes{viewDepth - radius <= nearPlane, viewDepth + radius >= farPlane};
}

// Each vertex carries its camera-space position in the normal, which the rasteriser interpolates
// across the quad. The corners and the xs and ys arrays must therefore list the same corners in
// the same order.
void DrawDeferredQuad(const Camera& camera, const ChannelAssigns& channels, float x0, float x1, float y0, float y1, float depth)
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f corners[4] = {camera.ViewportToCameraPoint(Vector3f(x0, y0, depth)), camera.ViewportToCameraPoint(Vector3f(x0, y1, depth)),
                                 camera.ViewportToCameraPoint(Vector3f(x1, y1, depth)), camera.ViewportToCameraPoint(Vector3f(x1, y0, depth))};
    const float xs[4] = {x0, x0, x1, x1};
    const float ys[4] = {y0, y1, y1, y0};
    const DeviceMatricesState savedMatrices(device);
    LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetProjectionFar());
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    for (int i = 0; i < 4; ++i)
    {
        // In immediate mode the normal has to precede the vertex it belongs to.
        device.ImmediateNormal(corners[i].x, corners[i].y, corners[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

// Scales a unit mesh to the light. For a spot of 60 degrees and range 5 the side scale is 5 x tan
// 30 degrees = 2.887 and the length 5; a point light scales evenly by its range.
Matrix4x4f GetLightVolumeMatrix(const ActiveLight& light)
{
    const float range = light.range;
    Matrix4x4f matrix;
    if (light.type == kLightSpot)
    {
        const float cotangent = 1.0f / std::tan(light.sharedData->m_SpotAngle * 0.5f * 3.14159265358979f / 180.0f);
        matrix = light.sharedData->m_LocalToWorld;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(range / cotangent, range / cotangent, range));
        matrix *= scale;
        return matrix;
    }
    matrix.SetTranslate(light.position);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(range, range, range));
    matrix *= scale;
    return matrix;
}

// Returns true if a volume was drawn and false for the quad, which also stands in for lights of
// other types and for a mesh that could not be found.
bool DrawLightShape(const Camera& camera, const ActiveLight& light, float screenHeightFraction, bool asQuad,
                    const ChannelAssigns& channels)
{
    Mesh* mesh = nullptr;
    if (!asQuad && light.type == kLightSpot)
        mesh = GetDeferredLightMesh(kLightMeshSpotCone);
    else if (!asQuad && light.type == kLightPoint)
        mesh = GetDeferredLightMesh(ChoosePointLightMesh(screenHeightFraction));
    if (mesh == nullptr)
    {
        // Slightly beyond the near plane, 0.3003 for 0.3, so that rounding does not clip the quad.
        DrawDeferredQuad(camera, channels, 0.0f, 1.0f, 0.0f, 1.0f, camera.GetProjectionNear() * 1.001f);
        return false;
    }
    DrawUtil::DrawMesh(channels, *mesh, GetLightVolumeMatrix(light), -1);
    return true;
}

// Marks the pixels whose surface lies inside a closed convex volume. Both faces are drawn, and
// each one hidden behind the scene inverts the marking bit. Inside, only the back face is hidden
// and the bit flips once; in front of the volume both are hidden and it flips back; behind it
// neither is.
void BeginVolumeMarking(int excludedBits, int referenceBits)
{
    GfxDevice& device = GetGfxDevice();
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxRasterState raster;
    raster.cullMode = kDeferredCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kDeferredCompareLessEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.readMask = 0xFF;
    // Restricting writes to the marking bit keeps the geometry and layer bits that the G-buffer
    // stored.
    stencil.writeMask = kStencilVolumeMark;
    stencil.stencilFuncFront = stencil.stencilFuncBack = uint8_t(excludedBits != 0 ? kDeferredCompareNotEqual : kDeferredCompareAlways);
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = kDeferredStencilKeep;
    stencil.stencilFailOpFront = stencil.stencilFailOpBack = kDeferredStencilKeep;
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kDeferredStencilInvert;
    device.SetStencilState(device.CreateStencilState(stencil), excludedBits | referenceBits);
}

// Only the blend state goes back to its default, which enables colour writes. The raster, depth
// and stencil states remain as the marking set them, so the draw that follows must set its own.
void EndVolumeMarking()
{
    GfxDevice& device = GetGfxDevice();
    GfxBlendState blend;
    device.SetBlendState(device.CreateBlendState(blend));
}
