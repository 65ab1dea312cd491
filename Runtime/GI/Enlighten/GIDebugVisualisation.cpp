/*
 * Draws a debug view of one selected renderer while the world is playing: a box around it, its GI
 * system's debug texture in a frame, and the mesh's UV layout on top. A single instance is created
 * and destroyed through the init/cleanup registration and drawn from the camera's post-render
 * overlay, which calls Render. Render advances the selection when cycling, lets UpdateTexture
 * refresh the cached texture, then hands over to DrawForRenderer. The cycling methods rebuild
 * their entry list from the scene mapping on each call and share the cycle index and the selected
 * renderer and system.
 */
#include "Runtime/GI/Enlighten/GIDebugVisualisation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <cmath>

namespace
{
const int kMeshRendererClassID = 23;
const int kTerrainObjectClassID = 218;
const int kDebugHideFlags = 61;
const ColorRGBAf kLineColour(125 / 255.0f, 176 / 255.0f, 250 / 255.0f, 95 / 255.0f);
// The frame colour tells the two sizing modes apart: white for a texture scaled to the screen,
// orange for one shown at its own size.
const ColorRGBAf kScaledFrameColour(1, 1, 1, 1);
const ColorRGBAf kOwnSizeFrameColour(242 / 255.0f, 184 / 255.0f, 68 / 255.0f, 1);

GIDebugVisualisation* gVisualisation = nullptr;

// The made flag records that creation was tried, not that it worked, so a shader that wasn't found
// isn't looked up again until DestroyMaterials resets the struct. Each pointer can therefore be
// null, and the code using it checks.
struct DebugMaterials
{
    Tolva::Material* texture = nullptr;
    Tolva::Material* colour = nullptr;
    Tolva::Material* uvLayout = nullptr;
    bool made = false;
};
DebugMaterials gMaterials;

Tolva::Material* MakeMaterial(const char* shaderName)
{
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    return shader != nullptr ? Tolva::Material::CreateMaterial(*shader, kDebugHideFlags) : nullptr;
}

DebugMaterials& GetMaterials()
{
    if (!gMaterials.made)
    {
        gMaterials.made = true;
        gMaterials.texture = MakeMaterial("Hidden/GIDebug/TextureUV");
        gMaterials.colour = MakeMaterial("Unlit/Color");
        gMaterials.uvLayout = MakeMaterial("Hidden/GIDebug/UV1sAsPositions");
    }
    return gMaterials;
}

void DestroyMaterials()
{
    for (Tolva::Material* material : {gMaterials.texture, gMaterials.colour, gMaterials.uvLayout})
        if (material != nullptr)
            DestroySingleObject(material);
    gMaterials = DebugMaterials();
}

// Material properties are set before this call so that the applied pass picks them up. The
// returned channel assignments belong to the draw that follows; on null the callers skip that
// draw.
const ChannelAssigns* ApplyPass(Tolva::Material& material)
{
    const Shader* shader = material.GetShader();
    return material.SetPassSlow(0, GetDefaultPassContext(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0, true);
}

// Both built-ins get the same value, so the scale-offset applies whichever of the two a shader
// reads.
void SetLightmapSTBuiltins(const Vector4f& st)
{
    int lightmapST = -1, dynamicLightmapST = -1;
    IsBuiltinVectorParam("tolva_LightmapST", &lightmapST);
    IsBuiltinVectorParam("tolva_DynamicLightmapST", &dynamicLightmapST);
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(lightmapST, st);
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(dynamicLightmapST, st);
}

const ChannelAssigns* SetupColorMaterial(const ColorRGBAf& colour)
{
    Tolva::Material* material = GetMaterials().colour;
    if (material == nullptr)
        return nullptr;
    material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
    return ApplyPass(*material);
}

// Picks shader settings by texture type. With type 2 outside colour space 1, the decode factor is
// 97, _StaticUV1 is 0 and _ConvertToLinearSpace is 1; type 5 gets 5, 1 and 0. Types without a
// factor of their own get -1.
const ChannelAssigns* SetupTextureUVMaterialForType(Texture2D& texture, int type, const Vector4f& st)
{
    Tolva::Material* material = GetMaterials().texture;
    if (material == nullptr)
        return nullptr;
    const bool gamma = GetActiveColorSpace() != 1;
    const float decode = type == 2 ? 97.0f : (type == 3 || type == 5) ? 5.0f : -1.0f;
    material->SetTexture(Tintforge::FastPropertyName("_MainTex"), &texture);
    material->SetFloat(Tintforge::FastPropertyName("_StaticUV1"), type == 5 || type == 6 ? 1.0f : 0.0f);
    material->SetColor(Tintforge::FastPropertyName("_Decode_HDR"), ColorRGBAf(decode, 1, 0, 0));
    material->SetFloat(Tintforge::FastPropertyName("_ConvertToLinearSpace"), (type == 2 || type == 3) && gamma ? 1.0f : 0.0f);
    SetLightmapSTBuiltins(st);
    return ApplyPass(*material);
}

// Corners run from 0 to 1 and double as texture coordinates, so the caller's matrices and viewport
// decide where the quad lands.
void DrawUnitQuad(const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners)
    {
        // The texture coordinate is set first because emitting a vertex takes the current
        // attributes with it.
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void DrawAABBWireframe(const AABB& bounds)
{
    const ChannelAssigns* channels = SetupColorMaterial(kLineColour);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    // The bounds are already in world space, so the world matrix is identity during the draw and
    // is put back afterwards.
    device.SetWorldMatrix(Matrix4x4f::identity);
    // Grows the box by one percent about its centre, which places the lines just outside the
    // bounds.
    const Vector3f extent = bounds.GetExtent() * 1.01f;
    const Vector3f low = bounds.GetCenter() - extent, high = bounds.GetCenter() + extent;
    // Bits 1, 2 and 4 of the corner number choose the high side in x, y and z; corner 5 is high x,
    // low y, high z.
    auto corner = [&](int i) { return Vector3f(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z); };
    device.ImmediateBegin(kPrimitiveLines, channels);
    // Each edge is drawn once, from the corner whose bit for that axis is clear. Corner 1 joins 3
    // and 5, corner 7 starts none, and the total is twelve edges.
    for (int i = 0; i < 8; ++i)
        for (int axis = 1; axis < 8; axis <<= 1)
            if ((i & axis) == 0)
            {
                const Vector3f a = corner(i), b = corner(i | axis);
                device.ImmediateVertex(a.x, a.y, a.z);
                device.ImmediateVertex(b.x, b.y, b.z);
            }
    device.ImmediateEnd();
    device.SetWorldMatrix(world);
}

// Returns with its own viewport and matrices still set: DrawRendererUVLayout draws into that inner
// rectangle, and DrawForRenderer restores the earlier state. True means both the frame and the
// image were drawn.
bool DrawFramedTexture(Texture2D& texture, float scale, int type)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return false;
    RectInt inner, outer;
    ComputeDebugTextureRects(texture.GetDataWidth(), texture.GetDataHeight(), screen->GetWidth(), screen->GetHeight(), scale, inner, outer);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f ortho;
    // Maps the 0 to 1 range onto the whole viewport, so the unit quad fills whichever rectangle is
    // set as viewport.
    ortho.SetOrtho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const ChannelAssigns* frame = SetupColorMaterial(scale > 0.0f ? kScaledFrameColour : kOwnSizeFrameColour);
    if (frame == nullptr)
        return false;
    // The frame is a filled quad that the image then covers except for a one-pixel border. It has
    // to be drawn before the image's setup, which applies a different pass.
    device.SetViewport(outer);
    DrawUnitQuad(*frame);
    const ChannelAssigns* image = SetupTextureUVMaterialForType(texture, type, Vector4f(1, 1, 0, 0));
    if (image == nullptr)
        return false;
    device.SetViewport(inner);
    DrawUnitQuad(*image);
    return true;
}

// Relies on the matrices and inner viewport left by DrawFramedTexture, so that the layout lines up
// with the texture.
void DrawRendererUVLayout(MeshRenderer& renderer)
{
    Tolva::Material* material = GetMaterials().uvLayout;
    Mesh* mesh = renderer.GetCachedMesh();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const EnlightenRendererInformation* record =
        settings != nullptr ? settings->GetEnlightenSceneMapping().GetRendererInformation(renderer.GetInstanceID()) : nullptr;
    if (material == nullptr || mesh == nullptr)
        return;
    // A renderer without a mapping record gets scale 1 and offset 0.
    const Vector4f st = record != nullptr ? EnlightenSceneMapping::GetRendererUVScaleOffset(*record, &renderer) : Vector4f(1, 1, 0, 0);
    material->SetColor(Tintforge::FastPropertyName("_Color"), kLineColour);
    material->SetFloat(Tintforge::FastPropertyName("_StaticUV1"), 0.0f);
    SetLightmapSTBuiltins(st);
    const ChannelAssigns* channels = ApplyPass(*material);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Wireframe is device-wide state and has to be switched off again, or later draws would
    // inherit it.
    device.SetWireframe(true);
    for (int subMesh = 0; subMesh < int(mesh->GetSubMeshCount()); ++subMesh)
        DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh, renderer.GetInstanceID(), renderer.GetAdditionalVertexStreams());
    device.SetWireframe(false);
}

void RenderVisualisation()
{
    if (GIDebugVisualisation::Exists())
        GIDebugVisualisation::Get().Render();
}

void CreateVisualisation(void*)
{
    GIDebugVisualisation::Create();
    SetCameraPostRenderOverlay(&RenderVisualisation);
}

void DestroyVisualisation(void*)
{
    // The overlay is unhooked before the instance goes, so the camera no longer calls into it.
    SetCameraPostRenderOverlay(nullptr);
    GIDebugVisualisation::Destroy();
}

InitCleanupRegistration gVisualisationRegistration(&CreateVisualisation, &DestroyVisualisation);
}

// Places the texture five pixels from the viewport origin, with an outer rectangle one pixel
// larger on each side. A 512 by 256 texture on a 1280 by 720 screen at scale 1 has limits of 1270
// and 710; height is min(635, 710) = 635 and width 1270, giving an inner rectangle of (5, 5, 1270,
// 635) and an outer one of (4, 4, 1272, 637).
void ComputeDebugTextureRects(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale, RectInt& inner,
                              RectInt& outer)
{
    const int gap = 5;
    int width = textureWidth, height = textureHeight;
    // A scale of zero or less keeps the texture's own size, as does an empty texture, which would
    // otherwise cause a division by zero.
    if (scale > 0.0f && textureWidth > 0 && textureHeight > 0)
    {
        const int heightLimit = int((screenHeight - 2 * gap + 0.5f) * scale);
        const int widthLimit = int((screenWidth - 2 * gap + 0.5f) * scale);
        // The height that fits both limits is found first and the width follows from it, which
        // keeps the aspect ratio up to truncation. The products are 64-bit so that large sizes
        // don't overflow an int.
        height = std::min(int(int64_t(widthLimit) * textureHeight / textureWidth), heightLimit);
        width = int(int64_t(height) * textureWidth / textureHeight);
    }
    inner = RectInt(gap, gap, width, height);
    outer = RectInt(gap - 1, gap - 1, width + 2, height + 2);
}

bool GIDebugVisualisation::Exists()
{
    return gVisualisation != nullptr;
}

// Create must have run first, since the pointer is dereferenced unchecked; Exists tells whether it
// has.
GIDebugVisualisation& GIDebugVisualisation::Get()
{
    return *gVisualisation;
}

// A second call keeps the existing instance. The clock is set here because SetCycleMode and Render
// call it.
void GIDebugVisualisation::Create()
{
    if (gVisualisation == nullptr)
    {
        gVisualisation = TOLVA_NEW(GIDebugVisualisation, kMemGI)();
        gVisualisation->m_Clock = &ElapsedRealtimeSeconds;
    }
}

void GIDebugVisualisation::Destroy()
{
    // Deleting the instance also destroys its displayed texture. The shared materials live outside
    // it and are released separately.
    TOLVA_DELETE(gVisualisation, kMemGI);
    gVisualisation = nullptr;
    DestroyMaterials();
}

GIDebugVisualisation::~GIDebugVisualisation()
{
    DestroyTexture();
}

// The visualisation owns the displayed texture. Clearing the pointer lets UpdateTexture see that a
// new one is needed and turns a repeated call into a no-op.
void GIDebugVisualisation::DestroyTexture()
{
    if (m_DisplayedTexture != nullptr)
        DestroySingleObject(m_DisplayedTexture);
    m_DisplayedTexture = nullptr;
}

// Drops the cached texture but keeps the selection, so the next Render that reaches UpdateTexture
// creates it again.
void GIDebugVisualisation::ResetRuntimeInputTextures()
{
    m_CachedKey = Hash128();
    DestroyTexture();
}

// Adds one entry per renderer record, in mapping order, except that a terrain split into chunks is
// listed once. Without lightmap settings the list stays empty.
void GIDebugVisualisation::CollectEntries(std::vector<CycleEntry>& entries)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const auto& renderers = mapping.GetRenderers();
    const auto& systems = mapping.GetSystems();
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        const int instanceID = renderers[i].renderer.GetInstanceID();
        const Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && object->IsDerivedFrom(kTerrainObjectClassID))
        {
            bool listedElsewhere = false;
            // A terrain record is skipped when a chunk group's first system starts at another
            // record of the same terrain. If that system's rendererIndex is 10 and records 10 to
            // 13 share the terrain, only 10 is kept. A negative firstSystemId turns into a huge
            // size_t and fails the bounds test.
            for (const EnlightenTerrainChunksInformation& chunks : mapping.GetTerrainChunks())
                if (size_t(chunks.firstSystemId) < systems.size() && renderers.size() > systems[size_t(chunks.firstSystemId)].rendererIndex &&
                    renderers[systems[size_t(chunks.firstSystemId)].rendererIndex].renderer.GetInstanceID() == instanceID &&
                    systems[size_t(chunks.firstSystemId)].rendererIndex != i)
                    listedElsewhere = true;
            if (listedElsewhere)
                continue;
        }
        const int systemId = renderers[i].systemId;
        // A record without a valid system gets the default hash and still takes part in cycling.
        const Hash128 system = systemId >= 0 && size_t(systemId) < systems.size() ? systems[size_t(systemId)].inputSystemHash : Hash128();
        entries.push_back(CycleEntry{instanceID, system});
    }
}

// The index must lie within the list. An entry with instance ID 0 moves the cycle position but
// leaves the previous renderer and system selected.
void GIDebugVisualisation::Select(const std::vector<CycleEntry>& entries, int index)
{
    m_CycleIndex = index;
    if (entries[size_t(index)].rendererInstanceID != 0)
    {
        m_SelectedRenderer = entries[size_t(index)].rendererInstanceID;
        m_SelectedSystem = entries[size_t(index)].systemHash;
    }
}

// Moves by count entries with wrap-around; a count of 0 selects the current entry again.
void GIDebugVisualisation::CycleSkipInstances(int count)
{
    std::vector<CycleEntry> entries;
    CollectEntries(entries);
    const int c = int(entries.size());
    if (c == 0)
        return;
    // The remainder keeps the sign of count, so one correction is enough for an index already in
    // range. With 5 entries, index 1 and count -8, -3 + 1 = -2 becomes 3.
    int index = count % c + m_CycleIndex;
    if (index < 0)
        index += c;
    else if (index >= c)
        index -= c;
    // The clamp covers an index left over from a longer list: index 9 with 3 entries and count 0
    // gives 6 after the correction, then 2.
    Select(entries, std::max(0, std::min(c - 1, index)));
}

// Each round walks to the nearest entry whose system differs from the selected one. For systems A
// A B B C, starting at index 0 with A selected, a count of 2 stops at index 2 and then at 4.
void GIDebugVisualisation::CycleSkipSystems(int count)
{
    std::vector<CycleEntry> entries;
    CollectEntries(entries);
    const int c = int(entries.size());
    if (c == 0 || count == 0)
        return;
    const int step = count > 0 ? 1 : -1;
    while (count != 0)
    {
        // The start is clamped because the list may have shrunk; the walk ends on returning to it,
        // so it must be an index the walk can reach.
        const int start = std::max(0, std::min(c - 1, m_CycleIndex));
        int index = start;
        bool found = false;
        do
        {
            index += step;
            if (index == c)
                index = 0;
            else if (index < 0)
                index = c - 1;
            if (entries[size_t(index)].systemHash != m_SelectedSystem)
            {
                found = true;
                break;
            }
        } while (index != start);
        // A full circle without another system ends the whole call, dropping the remaining steps.
        if (!found)
            return;
        Select(entries, index);
        count -= step;
    }
}

// A real change of mode clears the selection and texture. Passing true while already cycling keeps
// the position but restarts the period.
void GIDebugVisualisation::SetCycleMode(bool on)
{
    if (on != m_CycleMode)
    {
        m_CycleIndex = 0;
        m_SelectedRenderer = 0;
        m_CachedKey = Hash128();
        DestroyTexture();
        m_SelectedSystem = Hash128();
    }
    m_CycleMode = on;
    if (on)
    {
        m_NextCycleTime = m_Clock() + m_CyclePeriod;
        // Selects the entry at the current index at once instead of waiting for the first period
        // to pass.
        CycleSkipInstances(0);
    }
}

// Expects a runtime manager, which Render checks beforehand. The texture is reused while the
// manager's hash for the selected system and type stays the same.
void GIDebugVisualisation::UpdateTexture()
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    const Hash128 key = manager->GetGIDebugTextureHash(m_SelectedSystem, m_TextureType);
    if (key == m_CachedKey && m_DisplayedTexture != nullptr)
        return;
    m_CachedKey = Hash128();
    DestroyTexture();
    m_DisplayedTexture = manager->CreateGIDebugTexture(m_SelectedSystem, m_TextureType);
    // The key is stored only on success, so a texture that couldn't be created is tried again on
    // the next call.
    if (m_DisplayedTexture != nullptr)
        m_CachedKey = key;
}

void GIDebugVisualisation::Render()
{
    if (!IsWorldPlaying() || GetEnlightenRuntimeManager() == nullptr)
        return;
    // The next time counts from now, so a long stall advances one entry rather than catching up.
    // Pausing doesn't move the deadline; if it passes meanwhile, the first Render after resuming
    // advances.
    if (m_CycleMode && !m_Paused && m_Clock() > m_NextCycleTime)
    {
        m_NextCycleTime = m_Clock() + m_CyclePeriod;
        CycleSkipInstances(1);
    }
    // The selection is kept as an instance ID and resolved on each call, so a renderer that no
    // longer exists draws nothing.
    Object* renderer = m_SelectedRenderer != 0 ? Object::IDToPointer(m_SelectedRenderer) : nullptr;
    if (renderer == nullptr)
        return;
    UpdateTexture();
    if (m_DisplayedTexture == nullptr || !IsGfxDevice())
        return;
    // The display filter applies just for this draw; the texture's own mode is put back after it.
    const int filterMode = m_DisplayedTexture->GetSettings().m_FilterMode;
    m_DisplayedTexture->SetFilterMode(m_DisplayFilterMode);
    DrawForRenderer(*renderer, *m_DisplayedTexture, 1.0f);
    m_DisplayedTexture->SetFilterMode(filterMode);
}

void GIDebugVisualisation::DrawForRenderer(Object& renderer, Texture2D& texture, float scale)
{
    MeshRenderer* meshRenderer = renderer.IsDerivedFrom(kMeshRendererClassID) ? static_cast<MeshRenderer*>(&renderer) : nullptr;
    // The box is drawn first, while the device still has the caller's view and projection;
    // DrawFramedTexture replaces both. Other kinds of object, such as terrains, get the framed
    // texture alone.
    if (meshRenderer != nullptr)
    {
        AABB bounds;
        meshRenderer->GetWorldAABB(bounds);
        DrawAABBWireframe(bounds);
    }
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    // The UV layout needs the viewport of a fully drawn image, and is left out when the texture is
    // shown at its own size.
    if (DrawFramedTexture(texture, scale, m_TextureType) && scale > 0.0f && meshRenderer != nullptr)
        DrawRendererUVLayout(*meshRenderer);
    // Restored whether or not the drawing succeeded, since DrawFramedTexture can fail after
    // changing the matrices.
    device.SetViewport(viewport);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
}
