/*
 * Keeps the flare sources in a vector indexed by handle and, for each added camera, a parallel
 * vector of visibility values. Rendering first steps the current camera's values by a screen test
 * and an optional ray, then turns each visible record's elements into view-space quads and draws
 * them in runs that share a texture. A camera must have been added before it shows flares, and a
 * record needs an asset with a texture. Handles stay valid as the vector grows because they are
 * indices, and freed ones are handed out again.
 */
#include "Runtime/Camera/Overlays/FlareManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Overlays/Flare.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gFlareRenderMarker("Flare.Render", kProfilerRender);
const ProfilerInformation gFlareUpdateMarker("Flare.Update", kProfilerRender);
const float kDirectionalRayLength = 10000.0f;

FlareManager* gFlareManager = nullptr;
FlareRaycastFunction gFlareRaycast = nullptr;

void DestroyFlareManager(void*)
{
    delete gFlareManager;
    gFlareManager = nullptr;
}

// There is no startup function, since GetFlareManager makes the manager on demand; the cleanup
// resets the pointer to null so that it never refers to the deleted object.
InitCleanupRegistration gFlareManagerCleanup(nullptr, DestroyFlareManager);

uint8_t ChannelByte(float value)
{
    return static_cast<uint8_t>(NormalizedToByte(value));
}

uint8_t LinearByte(uint8_t gamma)
{
    return ChannelByte(GammaToLinearSpace(gamma / 255.0f));
}

// A run of quads that share one texture.
struct FlareBatch
{
    Texture* texture;
    // Four vertices per quad, in the corner order WriteFlareElementQuad gives them; the draw
    // derives its quad count from this.
    std::vector<GUIVertex> vertices;
};

void DrawFlareBatch(const FlareBatch& batch, Tolva::Material& material)
{
    const int quads = static_cast<int>(batch.vertices.size() / 4);
    if (quads == 0)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // Without room in the dynamic buffer this batch is skipped, and the caller goes on to the next
    // one.
    if (!vbo.GetChunk(sizeof(GUIVertex), quads * 4, quads * 6, kPrimitiveTriangles, chunk) || chunk.vertexData == nullptr ||
        chunk.indexData == nullptr)
        return;
    std::copy(batch.vertices.begin(), batch.vertices.end(), static_cast<GUIVertex*>(chunk.vertexData));
    for (int q = 0; q < quads; ++q)
    {
        // Each quad becomes two triangles sharing the diagonal from its first to its third corner:
        // quad 1 gives 4, 5, 6 and 4, 6, 7.
        const uint16_t base = static_cast<uint16_t>(4 * q);
        const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)};
        std::copy(quad, quad + 6, chunk.indexData + 6 * q);
    }
    vbo.ReleaseChunk(chunk, quads * 4, quads * 6);
    // The texture goes into the material before the pass is set, because all batches share this
    // one material and each needs its own texture bound for its draw.
    material.SetTexture(Tintforge::FastPropertyName("_FlareTexture"), batch.texture);
    if (const ChannelAssigns* channels = material.SetPassSlow(0, GetDefaultPassContext(), 0, true))
    {
        VertexDeclaration* declaration = GetDefaultMeshVertexFormat(kGUIVertexChannels)->GetVertexDeclaration(channels->GetSourceMap(), nullptr);
        vbo.DrawChunk(chunk, *channels, kGUIVertexChannels, declaration);
    }
}
}

void SetFlareRaycast(FlareRaycastFunction raycast)
{
    gFlareRaycast = raycast;
}

FlareRaycastFunction GetFlareRaycast()
{
    return gFlareRaycast;
}

// The clamps are the ends of the range, not the target, so the function suits targets of 0 and 1,
// which are what UpdateVisibility passes. With step 0.3, 0.9 rises to 1 rather than 1.2, and 1
// falls to 0.85.
float StepFlareVisibility(float current, float target, float step)
{
    if (target > current)
        return std::min(1.0f, current + step);
    if (target < current)
        return std::max(0.0f, current - 0.5f * step);
    return current;
}

void WriteFlareElementQuad(const FlareElement& element, int textureLayout, const Vector2f& halfTexel, const Vector3f& p, float b,
                           const ColorRGBAf& light, GUIVertex out[4])
{
    float dx = p.x, dy = p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A source at the view centre has no direction to turn towards; the x axis stands in and the
    // division by a length near zero is avoided.
    if (length > 0.00001f)
    {
        dx /= length;
        dy /= length;
    }
    else
    {
        dx = 1.0f;
        dy = 0.0f;
    }
    FlareCell cell = GetFlareLayoutCell(textureLayout, element.m_ImageIndex, halfTexel);
    cell.vA = 1.0f - cell.vA;
    cell.vB = 1.0f - cell.vB;
    // The size grows with depth, so under perspective an element looks equally large at any
    // distance. View space looks down negative z, so h is negative for a source ahead: size 2 at z
    // = -10 gives -0.2. The corner signs below count on that, and out[0] ends up at the upper
    // right when unrotated.
    float h = element.m_Size * p.z * 0.01f;
    if (element.m_Zoom)
        h *= b;
    // Unrotated, the corners lie h away on both axes. Rotated, the corner offsets are the
    // direction scaled by 1.4 h and its perpendicular, so a corner points along the line to the
    // view centre; 1.4 is near the square root of 2, which keeps the quad about as large.
    // Direction (0.6, 0.8) with h = -0.05 gives a1 = -0.042 and a2 = -0.056.
    const float a1 = element.m_Rotate ? dx * 1.4f * h : h;
    const float a2 = element.m_Rotate ? dy * 1.4f * h : h;
    // x and y shrink towards the view axis while the depth stays: a source at (3, 4) puts an
    // element with position 2 at (-3, -4).
    const Vector3f centre((1.0f - element.m_Position) * p.x, (1.0f - element.m_Position) * p.y, p.z);

    const float g = LinearToGammaSpace(b);
    ColorRGBAf c = element.m_Color;
    // With the light colour, the intensity reaches the colour when m_Fade is set. Without the
    // light colour it is applied whatever m_Fade says.
    if (element.m_UseLightColor)
    {
        c = ColorRGBAf(c.r * light.r, c.g * light.g, c.b * light.b, c.a * light.a);
        if (element.m_Fade)
            c = ColorRGBAf(c.r * g, c.g * g, c.b * g, c.a * g);
    }
    else
        c = ColorRGBAf(c.r * g, c.g * g, c.b * g, c.a * g);
    ColorRGBA32 color(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
    // The bytes so far are gamma values; for a colour space above 0 red, green and blue are
    // converted to linear, while alpha is coverage and stays as it is.
    if (GetCachedActiveColorSpace() > 0)
        color = ColorRGBA32(LinearByte(color.r), LinearByte(color.g), LinearByte(color.b), color.a);
    if (GetGraphicsCaps().needsToSwizzleVertexColors)
        color = ColorRGBA32(color.b, color.g, color.r, color.a);

    out[0] = GUIVertex{centre + Vector3f(-a1, -a2, 0), color, Vector2f(cell.uB, cell.vA)};
    out[1] = GUIVertex{centre + Vector3f(a2, -a1, 0), color, Vector2f(cell.uA, cell.vA)};
    out[2] = GUIVertex{centre + Vector3f(a1, a2, 0), color, Vector2f(cell.uA, cell.vB)};
    out[3] = GUIVertex{centre + Vector3f(-a2, a1, 0), color, Vector2f(cell.uB, cell.vB)};
}

int FlareManager::AddFlare()
{
    // A fresh record has no asset and no brightness, so it draws nothing until UpdateFlare fills
    // it. It is marked used at once so that the next AddFlare can't return the same index.
    const Record fresh{ColorRGBAf(0, 0, 0, 0), Vector3f::zero, 0, ~0u, ~0u, 0.0f, 3.0f, false, true};
    // The lowest unused record: freed indices wait in a min-heap; one used again since (an update
    // through a stale handle) or listed twice is dropped when it comes up.
    while (!m_FreeRecords.empty())
    {
        const size_t i = m_FreeRecords.top();
        m_FreeRecords.pop();
        if (m_Records[i].used)
            continue;
        m_Records[i] = fresh;
        // The previous owner's visibility is cleared in each camera; otherwise the new source
        // would appear at once instead of fading in.
        for (auto& camera : m_Visibility)
            camera.second[i] = 0.0f;
        return static_cast<int>(i);
    }
    m_Records.push_back(fresh);
    // Each camera's vector grows along with the records, which keeps one index valid for both.
    for (auto& camera : m_Visibility)
        camera.second.push_back(0.0f);
    return static_cast<int>(m_Records.size() - 1);
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t layerBit, uint32_t ignoreLayers)
{
    if (handle < 0 || handle >= static_cast<int>(m_Records.size()))
        return;
    // The whole record is replaced, including the used flag, so an update through a freed handle
    // takes that record into use again. The visibility values are left alone, so a moving source
    // doesn't restart its fade.
    m_Records[handle] = Record{color, position, flare != nullptr ? flare->GetInstanceID() : 0, layerBit, ignoreLayers, brightness, fadeSpeed,
                               directional, true};
}

void FlareManager::DeleteFlare(int handle)
{
    // The used test stops a second delete from listing the index twice. Delete, update, delete can
    // still list it twice; AddFlare then reuses the first entry and drops the second.
    if (handle >= 0 && handle < static_cast<int>(m_Records.size()) && m_Records[handle].used)
    {
        m_Records[handle].used = false;
        m_FreeRecords.push(size_t(handle));
    }
}

void FlareManager::AddCamera(Camera& camera)
{
    // Adding a camera that is already present sets its values back to 0 as well.
    m_Visibility[&camera].assign(m_Records.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Visibility.erase(&camera);
}

const std::vector<float>* FlareManager::GetVisibility(const Camera& camera) const
{
    const auto found = m_Visibility.find(&camera);
    return found != m_Visibility.end() ? &found->second : nullptr;
}

void FlareManager::UpdateVisibility(Camera& camera, float deltaTime)
{
    const auto found = m_Visibility.find(&camera);
    if (found == m_Visibility.end())
        return;
    ProfilerAutoSample sample(&gFlareUpdateMarker);
    std::vector<float>& visibility = found->second;
    const Vector3f origin = camera.GetPosition();
    const float farPlane = camera.GetFar();
    for (size_t i = 0; i < m_Records.size() && i < visibility.size(); ++i)
    {
        const Record& record = m_Records[i];
        if (!record.used)
            continue;
        // A directional record holds a direction in position, so the point to project is the
        // camera position stepped back against it. For a light shining along (0, 0, -1) and a
        // camera at the origin that is (0, 0, 1).
        const Vector3f towards = record.directional ? origin - record.position : record.position;
        const Vector3f viewport = camera.WorldToViewportPoint(towards);
        // The comparisons are strict, so a source exactly on the viewport border counts as off
        // screen.
        const bool onScreen = viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f &&
                              (record.directional || (viewport.z > 0.0f && viewport.z < farPlane));
        float target = onScreen ? 1.0f : 0.0f;
        // Sources off screen already have target 0, so no ray is spent on them.
        if (onScreen && gFlareRaycast != nullptr)
        {
            Vector3f direction = record.directional ? -record.position : record.position - origin;
            const float length = Magnitude(direction);
            const float distance = record.directional ? kDirectionalRayLength : length;
            // A source at the camera's own position has length 0, and dividing by it must be
            // avoided.
            if (length > 0.0f)
                direction = direction / length;
            // The record names the layers to ignore while the query takes the layers to test,
            // hence the complement: 6 ignores layers 1 and 2.
            if (gFlareRaycast(Ray(origin, direction), distance, ~record.ignoreLayers))
                target = 0.0f;
        }
        visibility[i] = StepFlareVisibility(visibility[i], target, record.fadeSpeed * deltaTime);
    }
}

Tolva::Material* FlareManager::GetFlareMaterial()
{
    // A missing or unsupported shader leaves the member null, so the lookup is tried again on the
    // next call.
    if (m_Material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr;
        if (shader != nullptr && shader->IsSupported())
            m_Material = Tolva::Material::CreateMaterial(*shader, 61);
    }
    return m_Material;
}

void FlareManager::RenderFlares()
{
    Tolva::Material* material = GetFlareMaterial();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (material == nullptr || camera == nullptr)
        return;
    ProfilerAutoSample sample(&gFlareRenderMarker, camera->GetInstanceID());
    const TimeManager* time = GetTimeManager();
    // The update comes before the values are read, so a source that has just come into view shows
    // in this same frame. With the default fade speed of 3, a delta of 1 completes a fade in
    // either direction in one step.
    UpdateVisibility(*camera, time != nullptr && IsWorldPlaying() ? time->GetDeltaTime() : 1.0f);
    const std::vector<float>* visibility = GetVisibility(*camera);
    if (visibility == nullptr)
        return;

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettingsPtr();
    std::vector<FlareBatch> batches;
    for (size_t i = 0; i < m_Records.size() && i < visibility->size(); ++i)
    {
        const Record& record = m_Records[i];
        const float seen = (*visibility)[i];
        if (!record.used || seen <= 0.0f)
            continue;
        // The record stores an instance ID and not a pointer, so the asset is looked up anew here
        // and one that can't be found is skipped.
        const Flare* flare = PPtr<Flare>(record.flareID);
        Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        // A directional source is placed two near-plane distances from the camera, against its
        // direction. It is transformed as a vector, so the camera's position has no effect; with
        // near 0.3 it lies 0.6 away. Element sizes scale with depth, so this short distance
        // doesn't shrink them under perspective.
        const Vector3f viewPosition = record.directional ? worldToCamera.MultiplyVector3(-record.position * (2.0f * camera->GetNear()))
                                                         : worldToCamera.MultiplyPoint3(record.position);
        float intensity = record.brightness * seen;
        if (flare->GetUseFog() && settings != nullptr)
            intensity *= 1.0f - settings->CalcFogFactor(viewPosition.z);
        // Half a texel is 0.5 over the size, about 0.00098 for 512 texels; the minimum of 1
        // prevents a division by zero.
        const Vector2f halfTexel(0.5f / std::max(texture->GetDataWidth(), 1), 0.5f / std::max(texture->GetDataHeight(), 1));
        // Just neighbouring records are merged, which keeps the drawing in record order: textures
        // A, A, B, A make three batches.
        if (batches.empty() || batches.back().texture != texture)
            batches.push_back(FlareBatch{texture, {}});
        for (const FlareElement& element : flare->GetElements())
        {
            GUIVertex quad[4];
            WriteFlareElementQuad(element, flare->GetTextureLayout(), halfTexel, viewPosition, intensity, record.color, quad);
            batches.back().vertices.insert(batches.back().vertices.end(), quad, quad + 4);
        }
    }
    if (batches.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // The vertices are already in view space, so view and world must be identity while they are
    // drawn. Both matrices are put back afterwards for whatever the device draws next.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    for (const FlareBatch& batch : batches)
        DrawFlareBatch(batch, *material);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

FlareManager& GetFlareManager()
{
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}
