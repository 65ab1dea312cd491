/*
 * Turns the detail patches of a terrain into mesh renderers queued with a camera. A Render call
 * counts a frame, brings the prototypes and their atlas up to date, fetches a mesh per patch and
 * render mode, marks which of them the camera can see, and queues the marked ones with one
 * property sheet per mode. The caches own the meshes, and the frame number stamped on a fetched
 * record decides what a collecting call drops at its end. Render does not rebuild a cached mesh,
 * so changed details have to be dropped first through RemoveDirtyPatches or ReloadAllDetails.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"

#include <algorithm>
#include <cmath>

namespace
{
using Tintforge::FastPropertyName;

// The material of each render mode, and whether it waves.
const char* const kDetailShaders[kDetailModeCount] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                      "Hidden/TerrainEngine/Details/Vertexlit",
                                                      "Hidden/TerrainEngine/Details/WavingDoublePass"};
// Same order as kDetailShaders; Render sends a wave amount of zero to a mode marked false.
const bool kWaves[kDetailModeCount] = {true, false, true};

struct DetailProperties
{
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    FastPropertyName cameraPosition{"_CameraPosition"};
    FastPropertyName waveAndDistance{"_WaveAndDistance"};
    FastPropertyName wavingTint{"_WavingTint"};
    FastPropertyName cameraRight{"_CameraRight"};
    FastPropertyName cameraUp{"_CameraUp"};
};

// The names are made on the first call and shared from then on, so none is made during static
// initialisation.
const DetailProperties& GetDetailProperties()
{
    static const DetailProperties kProperties;
    return kProperties;
}

Vector4f Direction(const Vector3f& v)
{
    return Vector4f(v.x, v.y, v.z, 0.0f);
}

// Patch (x, y) of a grid of count patches.
uint32_t PatchKey(int x, int y, int count)
{
    // Patch (3, 2) of a 16-patch grid gets 3 + 2 × 16 = 35. The key depends on the count, so a
    // record also carries its own x and y.
    return uint32_t(x) + uint32_t(y) * uint32_t(count);
}
}

// Makes one material per render mode. A mode whose own shader is not found falls back to Diffuse,
// and its slot stays null when that fails too, so users of m_Materials have to test for null.
DetailRenderer::DetailRenderer(PPtr<TerrainData> data, const Vector3f& terrainPosition) : m_TerrainData(data), m_Position(terrainPosition)
{
    ScriptMapper* mapper = GetScriptMapper();
    bool missing = false;
    for (int mode = 0; mode < kDetailModeCount; ++mode)
    {
        Shader* shader = mapper != nullptr ? mapper->FindShader(TolvaStr(kDetailShaders[mode])) : nullptr;
        if (shader == nullptr)
        {
            missing = true;
            shader = mapper != nullptr ? mapper->FindShader(TolvaStr("Diffuse")) : nullptr;
        }
        if (shader == nullptr)
            continue;
        m_Materials[mode] = Tolva::Material::CreateMaterial(*shader, kTerrainHideFlags);
        m_Materials[mode]->SetFloat(GetDetailProperties().cutoff, 0.375f);
    }
    // Reported once after the loop, however many modes lack their shader, and also when the
    // fallback was found.
    if (missing)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
}

DetailRenderer::~DetailRenderer()
{
    for (Tolva::Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroySingleObject(material);
        material = nullptr;
    }
    ClearCaches();
}

// Clearing built as well means a record that stays in its cache is built afresh by the next
// GetPatch.
void DetailRenderer::Destroy(PatchRecord& record)
{
    if (record.mesh != nullptr)
        DestroySingleObject(record.mesh);
    record.mesh = nullptr;
    record.built = false;
}

void DetailRenderer::ClearCaches()
{
    for (PatchCache& cache : m_Caches)
    {
        for (auto& entry : cache)
            Destroy(entry.second);
        cache.clear();
    }
}

void DetailRenderer::ReloadAllDetails()
{
    ClearCaches();
}

void DetailRenderer::RemoveDirtyPatches()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    for (PatchCache& cache : m_Caches)
        for (auto it = cache.begin(); it != cache.end();)
        {
            const PatchRecord& record = it->second;
            // The grid test comes first: once the patch count has shrunk, a record can name a
            // patch that no longer exists, and PatchIsDirty is then not asked about it.
            const bool inGrid = record.x < details.GetPatchCount() && record.y < details.GetPatchCount();
            if (!inGrid || details.PatchIsDirty(record.x, record.y))
            {
                Destroy(it->second);
                it = cache.erase(it);
            }
            else
                ++it;
        }
}

// Builds the patch's mesh on first use and stamps the record as used this frame. The density
// counts only for that build; a later call with another density gets the mesh already made until
// the record is dropped. The reference survives further insertions, since a std::map does not move
// its entries.
DetailRenderer::PatchRecord& DetailRenderer::GetPatch(DetailDatabase& details, int x, int y, int mode, float density)
{
    PatchRecord& record = m_Caches[mode][PatchKey(x, y, details.GetPatchCount())];
    if (!record.built)
    {
        record.mesh = details.BuildPatchMesh(x, y, m_TerrainSize, mode, density);
        // A null mesh is remembered as empty with built set, so a patch with nothing of this mode
        // is not built again every frame.
        record.empty = record.mesh == nullptr;
        record.x = x;
        record.y = y;
        record.built = true;
    }
    record.lastUsedFrame = m_Frame;
    return record;
}

void DetailRenderer::Render(Camera& camera, float distance, int layer, float density, bool collect)
{
    density = std::clamp(density, 0.0f, 1.0f);
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    const TimeManager* time = GetTimeManager();
    // The waving time moves only while the world plays. A strength of 0.5 over a 0.02 s frame adds
    // 0.5 × 0.02 × 0.05 = 0.0005.
    if (IsWorldPlaying() && time != nullptr)
        m_WavingTime += details.GetWavingGrassStrength() * time->GetDeltaTime() * 0.05f;
    // Raised before the first GetPatch, so the records fetched in this call carry a higher number
    // than those left from earlier calls.
    ++m_Frame;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int n = details.GetPatchCount();
    if (n == 0)
        return;
    // Has to come before GetAtlasTexture and GetPatch: the refresh may create the atlas, and it
    // rewrites the prototypes' geometry and UVs.
    details.RefreshPrototypesIfDirty();
    const DetailProperties& names = GetDetailProperties();
    for (Tolva::Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(names.mainTex))
            material->SetTexture(names.mainTex, details.GetAtlasTexture());

    // The window of patches around the camera.
    const Vector3f c = camera.GetPosition() - m_Position;
    // The centre is the patch border nearest the camera, hence the extra patch in the radius. With
    // 16 patches over 160 units, c.x = 44 and distance 25, px is floor(4.9) = 4 and rx is
    // ceil(2.5) + 1 = 4, so x runs from 0 to 8.
    const int px = int(std::floor(float(n) * c.x / m_TerrainSize.x + 0.5f)), pz = int(std::floor(float(n) * c.z / m_TerrainSize.z + 0.5f));
    const int rx = int(std::ceil(float(n) * distance / m_TerrainSize.x)) + 1, rz = int(std::ceil(float(n) * distance / m_TerrainSize.z)) + 1;
    // A camera far off the terrain clamps both ends to the same border patch, which the distance
    // test below can still reject.
    const int minX = std::clamp(px - rx, 0, n - 1), maxX = std::clamp(px + rx, 0, n - 1);
    const int minZ = std::clamp(pz - rz, 0, n - 1), maxZ = std::clamp(pz + rz, 0, n - 1);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    const Shader* billboardShader = m_Materials[kDetailModeBillboard] != nullptr ? m_Materials[kDetailModeBillboard]->GetShader() : nullptr;
    // Without a supported billboard shader the modes start at 1, so no billboard mesh is fetched.
    const int firstMode = billboardShader != nullptr && billboardShader->IsSupported() ? 0 : 1;
    const float distanceSq = distance * distance;
    // Without collect the whole grid is walked so that each patch with details gets its meshes;
    // the window then only limits which are visible.
    for (int z = collect ? minZ : 0; z <= (collect ? maxZ : n - 1); ++z)
        for (int x = collect ? minX : 0; x <= (collect ? maxX : n - 1); ++x)
        {
            if (details.PatchIsEmpty(x, z))
                continue;
            const bool inWindow = x >= minX && x <= maxX && z >= minZ && z <= maxZ;
            for (int mode = firstMode; mode < kDetailModeCount; ++mode)
            {
                PatchRecord& record = GetPatch(details, x, z, mode, density);
                record.visible = !record.empty && inWindow;
                if (!record.visible)
                    continue;
                const AABB& local = record.mesh->GetLocalAABB();
                // c and the mesh bounds are both relative to the terrain, so the distance is taken
                // there. The frustum planes are in world space, so the box is moved by the
                // terrain's position for that test.
                if (CalculateSqrDistance(c, local) > distanceSq || !IntersectAABBFrustum(AABB(local.m_Center + m_Position, local.m_Extent), planes))
                    record.visible = false;
            }
        }

    // The billboards' axes: the world's up flattened onto the camera's view plane, and right
    // across it.
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Vector3f upInCamera = worldToCamera.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    upInCamera.z = 0.0f;
    const Vector3f up = NormalizeSafe(cameraToWorld.MultiplyVector3(upInCamera));
    const Vector3f back = cameraToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    // The operand order gives the sign: in camera space (0, 0, -1) × (0, 1, 0) is (1, 0, 0), the
    // camera's right. Swapped, the billboards would be mirrored.
    const Vector3f right = NormalizeSafe(Cross(back, up));

    Matrix4x4f placement;
    placement.SetTranslate(m_Position);
    ShaderPropertySheet sheet(kMemTempAlloc);
    for (int mode = 0; mode < kDetailModeCount; ++mode)
    {
        // One sheet serves all modes in turn, so it is emptied first, and its hash is taken only
        // after the last of the six values is set.
        sheet.Clear(true);
        sheet.Reserve(6);
        sheet.SetFloat(names.maxDistanceSqr.index, distanceSq);
        // The position is relative to the terrain, like the mesh vertices. A squared distance
        // times w reaches 1 at the draw distance; for 100 units w is 0.0001.
        sheet.SetVector(names.cameraPosition.index, Vector4f(c.x, c.y, c.z, 1.0f / distanceSq), false);
        const float amount = kWaves[mode] ? details.GetWavingGrassAmount() * 6.0f : 0.0f;
        // Packed as time, speed, amount and squared draw distance. An amount setting of 0.5 gives
        // 3 for a waving mode and 0 for the other.
        sheet.SetVector(names.waveAndDistance.index, Vector4f(m_WavingTime, details.GetWavingGrassSpeed() * 0.4f, amount, distanceSq), false);
        const ColorRGBAf& tint = details.GetWavingGrassTint();
        sheet.SetVector(names.wavingTint.index, Vector4f(tint.r, tint.g, tint.b, tint.a), true);
        sheet.SetVector(names.cameraRight.index, Direction(right), false);
        sheet.SetVector(names.cameraUp.index, Direction(up), false);
        sheet.ComputeHash();
        if (m_Materials[mode] == nullptr)
            continue;
        for (auto& entry : m_Caches[mode])
        {
            PatchRecord& record = entry.second;
            if (!record.visible || record.mesh == nullptr)
                continue;
            // Made anew for each queued mesh in each call and handed to the camera's list; it is
            // not kept or deleted here.
            MeshIntermediateRenderer* renderer = TOLVA_NEW(MeshIntermediateRenderer, kMemRenderer)();
            renderer->Initialize(placement, record.mesh, record.mesh->GetLocalAABB(), m_Materials[mode], layer, kShadowCastingOff, true, 0);
            renderer->CopyCustomPropertiesFrom(sheet);
            for (int kind = 0; kind < kLightmapTypeCount; ++kind)
            {
                const uint16_t index = m_LightmapIndices[kind];
                // Merely widened, 0xFFFF would name lightmap 65535, so the value for none is
                // turned into -1.
                renderer->SetLightmapIndexIntNoDirty(index == 0xFFFF ? -1 : int(index), LightmapType(kind));
                renderer->SetLightmapSTNoDirty(m_LightmapST[kind], LightmapType(kind));
            }
            camera.GetIntermediateRenderers().Add(renderer);
        }
    }

    if (!collect)
        return;
    for (PatchCache& cache : m_Caches)
        for (auto it = cache.begin(); it != cache.end();)
        {
            // A lower number means GetPatch did not fetch the record in this call, for instance
            // because its patch left the window or became empty. Records of empty meshes are
            // dropped by the same rule.
            if (it->second.lastUsedFrame < m_Frame)
            {
                Destroy(it->second);
                it = cache.erase(it);
            }
            else
                ++it;
        }
}
