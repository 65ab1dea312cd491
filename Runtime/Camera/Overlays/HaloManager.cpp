/*
 * Keeps the halo records and turns those a camera sees into one triangle strip of view-space
 * geometry. RenderRenderable picks the camera, DrawHalos checks the material and calls
 * BuildGeometry, which culls the records and copies the rest into jobs that write the vertices;
 * DrawHalos then draws the finished chunk. Records stay sorted by handle, so lookups are binary
 * searches, and deleted ones are only marked until a sweep. The manager is created on first use
 * and registers itself for rendering.
 */
#include "Runtime/Camera/Overlays/HaloManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Strips/StripGeometry.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gHaloRenderMarker("Halo.Render", kProfilerRender);
const ProfilerInformation gHaloJobMarker("Halo.GeometryJob", kProfilerRender);

// A copy of what the geometry needs, so that a job never reads m_Records, which may change
// meanwhile.
struct HaloJobHalo
{
    Vector3f    viewPosition;
    float       size;
    ColorRGBA32 color;
};

// One job's halos: the device's output first (the job's data pointer).
struct HaloJob
{
    GeometryJobData output;
    int count;
    HaloJobHalo halos[kHalosPerJob];
};

void HaloGeometryJob(void* userData)
{
    HaloJob* job = static_cast<HaloJob*>(userData);
    {
        ProfilerAutoSample sample(&gHaloJobMarker);
        StripVertex* out = static_cast<StripVertex*>(job->output.vertexData);
        // Without output memory nothing is written, but the job is still freed below.
        for (int i = 0; out != nullptr && i < job->count; ++i, out += kHaloVertexCount)
            WriteHaloGeometry(out, job->halos[i].viewPosition, job->halos[i].size, job->halos[i].color);
    }
    // BuildGeometry allocates the job and gives up ownership when scheduling it; this is its one
    // release.
    TOLVA_FREE(kMemTempJobAlloc, job);
}

uint8_t HaloLinearByte(uint8_t gamma)
{
    const float v = GammaToLinearSpace(gamma / 255.0f);
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v * 255.0f + 0.5f)));
}

HaloManager* gHaloManager = nullptr;

void DestroyHaloManager(void*)
{
    if (gHaloManager == nullptr)
        return;
    // Unregistering comes first, or the render manager would keep a pointer to a deleted object.
    GetRenderManager().RemoveCameraRenderable(gHaloManager);
    delete gHaloManager;
    gHaloManager = nullptr;
}

InitCleanupRegistration gHaloManagerCleanup(nullptr, DestroyHaloManager);
}

// Fades a halo out as the camera nears it; view depth is negative in front of the camera. For size
// 5, depth -10 or farther gives 256 (full), -7.5 gives floor(128) + 1 = 129 and -5 gives 1. Nearer
// depths can go below 0, which the caller clamps. Size 0 at a depth of 0 or less returns before
// the division.
int GetHaloFadeFactor(float viewDepth, float size)
{
    if (viewDepth <= -2.0f * size)
        return 256;
    return static_cast<int>(std::floor(255.0f * (-viewDepth / size) - 255.0f + 0.5f)) + 1;
}

void WriteHaloGeometry(StripVertex* out, const Vector3f& c, float s, ColorRGBA32 color)
{
    const int fade = GetHaloFadeFactor(c.z, s);
    if (fade < 256)
    {
        const int e = std::max(fade, 0);
        // Alpha fades along with the colour: 128 at factor 129 becomes 128 * 129 / 256 = 64.
        color = ColorRGBA32(uint8_t(color.r * e / 256), uint8_t(color.g * e / 256), uint8_t(color.b * e / 256), uint8_t(color.a * e / 256));
    }
    // The conversion follows the fade, so fading works on the stored gamma values. Alpha is not
    // converted.
    if (GetCachedActiveColorSpace() > 0)
        color = ColorRGBA32(HaloLinearByte(color.r), HaloLinearByte(color.g), HaloLinearByte(color.b), color.a);
    if (GetGraphicsCaps().needsToSwizzleVertexColors)
        color = ColorRGBA32(color.b, color.g, color.r, color.a);

    // The centre is raised towards the viewer by a third of the size, which makes the disc a
    // shallow cone.
    const StripVertex centre{Vector3f(c.x, c.y, c.z + 0.333f * s), color, Vector2f(0.5f, 0.5f)};
    const StripVertex ring[8] = {
        {Vector3f(c.x - s, c.y, c.z), color, Vector2f(0, 0.5f)},   {Vector3f(c.x - s, c.y - s, c.z), color, Vector2f(0, 0)},
        {Vector3f(c.x, c.y - s, c.z), color, Vector2f(0.5f, 0)},   {Vector3f(c.x + s, c.y - s, c.z), color, Vector2f(1, 0)},
        {Vector3f(c.x + s, c.y, c.z), color, Vector2f(1, 0.5f)},   {Vector3f(c.x + s, c.y + s, c.z), color, Vector2f(1, 1)},
        {Vector3f(c.x, c.y + s, c.z), color, Vector2f(0.5f, 1)},   {Vector3f(c.x - s, c.y + s, c.z), color, Vector2f(0, 1)},
    };
    // centre, centre, then each ring point followed by the centre, closing on P0; the doubled
    // centres at both ends join successive halos with degenerate triangles
    *out++ = centre;
    *out++ = centre;
    // Nine rounds, so that i = 8 wraps to ring[0] and closes the fan. With two centres before and
    // one after, that is 2 + 18 + 1 = 21 vertices; kHaloVertexCount has to match, because jobs
    // step through the output by it.
    for (int i = 0; i <= 8; ++i)
    {
        *out++ = ring[i % 8];
        *out++ = centre;
    }
    *out = centre;
}

// One more than the last handle keeps the records sorted without a sort, and starting at 1 leaves
// 0 to mean no halo. After the last record is popped its number is given out again, so owners must
// forget a deleted handle.
int HaloManager::AddHalo()
{
    const int handle = m_Records.empty() ? 1 : m_Records.back().handle + 1;
    m_Records.push_back(Record{Vector3f::zero, Vector3f::zero, ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u, false});
    return handle;
}

// Records marked as deleted count as missing. The pointer holds only until records are next added
// or removed.
HaloManager::Record* HaloManager::Find(int handle)
{
    const std::vector<Record>::iterator found =
        std::lower_bound(m_Records.begin(), m_Records.end(), handle, [](const Record& r, int h) { return r.handle < h; });
    return found != m_Records.end() && found->handle == handle && !found->deleted ? &*found : nullptr;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerBit)
{
    Record* record = Find(handle);
    if (record == nullptr)
        return;
    record->position = position;
    record->color = color;
    record->size = size;
    record->layerBit = layerBit;
}

void HaloManager::DeleteHalo(int handle)
{
    Record* record = Find(handle);
    if (record == nullptr)
        return;
    record->deleted = true;
    ++m_Deleted;
    // Popping marked records off the end keeps the last one live, so a list that is not empty has
    // at least one halo to draw.
    while (!m_Records.empty() && m_Records.back().deleted)
    {
        m_Records.pop_back();
        --m_Deleted;
    }
    // Sweeps once more than half are marked: of handles 1 to 5, deleting 1 and 2 only marks them
    // (4 > 5 fails), and deleting 3 sweeps (6 > 5).
    if (m_Deleted * 2 > m_Records.size())
        SweepDeleted();
}

void HaloManager::SweepDeleted() const
{
    if (m_Deleted == 0)
        return;
    // remove_if keeps the order of the survivors, which the binary search in Find relies on.
    m_Records.erase(std::remove_if(m_Records.begin(), m_Records.end(), [](const Record& r) { return r.deleted; }), m_Records.end());
    m_Deleted = 0;
}

const std::vector<HaloManager::Record>& HaloManager::GetRecords() const
{
    SweepDeleted();
    return m_Records;
}

int HaloManager::BuildGeometry(const Matrix4x4f& worldToCamera, uint32_t cullingMask, DynamicVBOChunkHandle& chunk)
{
    chunk = DynamicVBOChunkHandle();
    GfxDevice& device = GetGfxDevice();
    std::vector<GeometryJobInstruction> instructions;
    HaloJob* job = nullptr;
    int visible = 0;
    SweepDeleted();
    for (Record& record : m_Records)
    {
        record.viewPosition = worldToCamera.MultiplyPoint3(record.position);
        // Culls halos nearer than their own size, where the fade would reach zero: size 5 is
        // dropped at z = -4 and kept at z = -5.
        if (record.viewPosition.z > -record.size || (record.layerBit & cullingMask) == 0)
            continue;
        if (job == nullptr || job->count == kHalosPerJob)
        {
            job = static_cast<HaloJob*>(TOLVA_MALLOC(kMemTempJobAlloc, sizeof(HaloJob)));
            // The memory is raw, so the count must be set before it is used as an index.
            job->count = 0;
            GeometryJobInstruction instruction;
            // Only the first instruction gets a real fence; it stands for the whole batch and is
            // put back once below.
            instruction.fence = instructions.empty() ? device.CreateGeometryJobFence() : GeometryJobFence{0};
            instruction.output = &job->output;
            instruction.vertexStride = sizeof(StripVertex);
            instructions.push_back(instruction);
        }
        job->halos[job->count++] = HaloJobHalo{record.viewPosition, record.size, record.color};
        instructions.back().vertexCount += kHaloVertexCount;
        ++visible;
    }
    if (instructions.empty())
        return 0;
    // From here on the jobs belong to HaloGeometryJob and may already be freed, so they must not
    // be touched again.
    device.ScheduleDynamicVBOGeometryJobs(HaloGeometryJob, instructions.data(), static_cast<int>(instructions.size()),
                                          kPrimitiveTriangleStrip, &chunk);
    device.PutGeometryJobFence(instructions[0].fence);
    return device.GetDynamicVBO().IsHandleValid(chunk) ? visible * kHaloVertexCount : 0;
}

Tolva::Material* HaloManager::GetHaloMaterial()
{
    // A missing shader is not remembered as a failure; the next call looks for it again.
    if (m_Material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
        if (shader != nullptr)
            m_Material = Tolva::Material::CreateMaterial(*shader, 61);
    }
    return m_Material;
}

void HaloManager::DrawHalos(const Matrix4x4f& worldToCamera, uint32_t cullingMask, ShaderPassContext& context)
{
    if (m_Records.empty())
        return;
    // Checked before any geometry is built, so no jobs run for halos that could not be drawn.
    Tolva::Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;
    ProfilerAutoSample sample(&gHaloRenderMarker);
    DynamicVBOChunkHandle chunk;
    if (BuildGeometry(worldToCamera, cullingMask, chunk) == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The vertices are already in view space; leaving the camera's matrices set would transform
    // them twice. Both are restored even when the pass yields no channels.
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (const ChannelAssigns* channels = material->SetPassSlow(0, context, 0, true))
    {
        VertexDeclaration* declaration = GetDefaultMeshVertexFormat(kStripVertexChannels)->GetVertexDeclaration(channels->GetSourceMap(), nullptr);
        device.GetDynamicVBO().DrawChunk(chunk, *channels, kStripVertexChannels, declaration);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void HaloManager::RenderRenderable(Camera& camera, const CullResults&)
{
    Camera* current = GetRenderManager().GetCurrentCamera();
    // The render manager's current camera takes precedence over the one passed in.
    Camera& source = current != nullptr ? *current : camera;
    DrawHalos(source.GetWorldToCameraMatrix(), source.GetCullingMask(), GetDefaultPassContext());
}

HaloManager& GetHaloManager()
{
    if (gHaloManager == nullptr)
    {
        gHaloManager = new HaloManager();
        GetRenderManager().AddCameraRenderable(gHaloManager, kHaloRenderQueue);
    }
    return *gHaloManager;
}
