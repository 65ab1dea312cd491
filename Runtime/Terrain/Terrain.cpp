/*
 * Connects a terrain component to its data, its materials and its per-camera renderers.
 * Registration builds the splat materials and enters the game object as a user of the data;
 * removal undoes both. Setters store a value and pass it on to whatever exists at that moment,
 * while anything created later picks it up from the fields. Data changes collect as flags through
 * SetDirty, and FlushDirty turns them into reloads. Renderer sets leave in two steps: Flush parks
 * them in a second list, and a later frame destroys them.
 */
#include "Runtime/Terrain/Terrain.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Marks "no lightmap" in either 16-bit half of the index pair.
constexpr uint16_t kNoLightmapIndex = 0xFFFF;
const Vector4f kIdentityScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);

void AddTerrainRegistration(void*)
{
    AddCoreClassRegistration(&Terrain::RegisterClassCallbacks);
}

InitCleanupRegistration gTerrainRegistration(AddTerrainRegistration, nullptr);

// The clock for renderer set ages and flushes. Without a time manager it stays at 0, so no set
// grows old.
uint32_t RenderedFrameCount()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? uint32_t(time->GetRenderFrameCount()) : 0u;
}

int IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The template a material type hands to the splat materials: the custom one for type 3 only.
PPtr<Tolva::Material> TemplateFor(int type, PPtr<Tolva::Material> materialTemplate)
{
    // Other types get a null template even when one is stored, so the stored template survives a
    // switch away from type 3 and back.
    return type == 3 ? materialTemplate : PPtr<Tolva::Material>();
}
}

// Many fields have no initialiser in the class and get their first value from Reset. The quad mesh
// pointer does have one, which lets Reset call DestroyQuadMesh here.
Terrain::Terrain(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    Reset();
}

// The quad mesh is held by a raw pointer and is not destroyed here; MainThreadCleanup has to have
// run before.
Terrain::~Terrain()
{
}

void Terrain::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTerrainChanged, OnTerrainChanged, kIntParameter);
}

void Terrain::OnTerrainChanged(void* receiver, int, MessageData& data)
{
    // The receiver arrives as a void pointer to the component base, so it is cast back to that
    // type first and only then down to Terrain. The message's integer holds the change flags.
    static_cast<Terrain*>(static_cast<Tolva::Component*>(receiver))->SetDirty(data.GetInt());
}

// Restores the drawing settings, lightmap state and neighbours. The terrain data, the material
// template, the renderer sets and the pending flags keep their values.
void Terrain::Reset()
{
    Super::Reset();
    m_HeightmapPixelError = 5.0f;
    m_HeightmapMaximumLOD = 0;
    m_SplatMapDistance = 1000.0f;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = 0;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    m_LightmapTilingOffset = kIdentityScaleOffset;
    m_LightmapTilingOffsetDynamic = kIdentityScaleOffset;
    m_LightmapIndex = kNoLightmapIndex;
    m_LightmapIndexDynamic = kNoLightmapIndex;
    m_DynamicUVST = kIdentityScaleOffset;
    m_ChunkDynamicUVST = kIdentityScaleOffset;
    m_BakeLightProbesForTrees = true;
    std::fill(m_Neighbors, m_Neighbors + 4, 0);
    m_EditorRenderFlags = kRenderAll;
    DestroyQuadMesh();
}

void Terrain::MainThreadCleanup()
{
    // The renderers destroy objects of their own: they go here, not where the component's memory
    // is freed, which may be another thread.
    m_RendererSets.clear();
    // Flushed sets still own renderers, so both lists have to be emptied here.
    m_FlushedSets.clear();
    DestroyQuadMesh();
    Super::MainThreadCleanup();
}

void Terrain::DestroyQuadMesh()
{
    if (m_QuadMesh != nullptr)
        DestroySingleObject(m_QuadMesh);
    // Cleared so that a second call does nothing and the next GetQuadMesh builds a new mesh.
    m_QuadMesh = nullptr;
}

TerrainData* Terrain::GetTerrainData() const
{
    return m_TerrainData;
}

// Falls back to the origin when there is no game object or it has no transform.
Vector3f Terrain::GetPosition() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// The manager is optional: without one the terrain still counts as registered and gets its
// materials. RemoveFromManager is the counterpart and must see the same terrain data, which
// SetTerrainData ensures by moving the user entry when the data changes in between.
void Terrain::AddToManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->AddTerrain(*this);
    m_Registered = true;
    m_SplatMaterials.reset(new SplatMaterials(m_TerrainData, TemplateFor(m_MaterialType, m_MaterialTemplate),
                                              SplatMaterials::GetShaderNames(m_MaterialType), m_LegacySpecular, m_LegacyShininess));
    if (TerrainData* data = m_TerrainData)
        data->AddUser(&GetGameObject());
}

void Terrain::RemoveFromManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(*this);
    m_Registered = false;
    if (TerrainData* data = m_TerrainData)
        data->RemoveUser(&GetGameObject());
    // Cleanup runs while the object still exists; the reset then frees it. From here on
    // GetBasemapMaterial returns null and the material setters only store their values.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->Cleanup();
    m_SplatMaterials.reset();
    Flush();
}

void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    // An unregistered terrain is no user of its data, so only the field changes; AddToManager
    // enters it later with whatever data is set by then.
    if (m_Registered)
    {
        // The old data is read from the member, so this has to come before the assignment below.
        if (TerrainData* old = m_TerrainData)
            old->RemoveUser(&GetGameObject());
        if (TerrainData* added = data)
            added->AddUser(&GetGameObject());
        if (m_SplatMaterials != nullptr)
            m_SplatMaterials->SetTerrainData(data);
    }
    m_TerrainData = data;
    // The renderers were built on the old data, so every set goes and is made again on a camera's
    // next request.
    Flush();
}

void Terrain::SetMaterialTemplate(PPtr<Tolva::Material> materialTemplate)
{
    if (materialTemplate == m_MaterialTemplate)
        return;
    m_MaterialTemplate = materialTemplate;
    ApplyMaterialChoice();
}

void Terrain::SetMaterialType(int type)
{
    if (type == m_MaterialType)
        return;
    m_MaterialType = type;
    ApplyMaterialChoice();
}

// Does nothing while unregistered, since AddToManager builds the splat materials from the current
// type and template.
void Terrain::ApplyMaterialChoice()
{
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetMaterialTemplate(TemplateFor(m_MaterialType, m_MaterialTemplate), SplatMaterials::GetShaderNames(m_MaterialType));
}

void Terrain::SetLegacySpecular(ColorRGBA32 color)
{
    if (color == m_LegacySpecular)
        return;
    m_LegacySpecular = color;
    // Colour and shininess travel together, so each of the two setters sends the other's stored
    // value along.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetLegacySpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::SetLegacyShininess(float shininess)
{
    if (shininess == m_LegacyShininess)
        return;
    m_LegacyShininess = shininess;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetLegacySpecular(m_LegacySpecular, m_LegacyShininess);
}

// Edits a copy of both halves and hands the result to SetLightmapIndices, which compares it with
// the members and informs the renderers. Setting static 3 while the realtime index is none gives
// the pair 0xFFFF0003.
void Terrain::SetLightmapIndex(int value, int which)
{
    uint16_t halves[2] = {m_LightmapIndex, m_LightmapIndexDynamic};
    uint16_t& half = halves[which == 0 ? 0 : 1];
    // Tested before the range check, because -1 as an unsigned number would also exceed 65535 and
    // be logged as an error. A value of -2 does take that path.
    if (value == -1)
        half = kNoLightmapIndex;
    else if (uint32_t(value) > 65535u)
    {
        ErrorString(Format("Lightmap index must be less than %d", 65535).c_str());
        half = kNoLightmapIndex;
    }
    else
        half = uint16_t(value);
    SetLightmapIndices(uint32_t(halves[0]) | uint32_t(halves[1]) << 16);
}

// The tree renderer takes no lightmap index.
void Terrain::SetRendererLightmapIndices(RendererSet& set) const
{
    set.terrain->SetLightmapIndex(kStaticLightmap, m_LightmapIndex);
    set.terrain->SetLightmapIndex(kDynamicLightmap, m_LightmapIndexDynamic);
    set.details->SetLightmapIndex(kStaticLightmap, m_LightmapIndex);
    set.details->SetLightmapIndex(kDynamicLightmap, m_LightmapIndexDynamic);
}

// Both halves are compared at once, so an unchanged pair costs no renderer calls.
void Terrain::SetLightmapIndices(uint32_t pair)
{
    if (pair == GetLightmapIndices())
        return;
    m_LightmapIndex = uint16_t(pair & 0xFFFFu);
    m_LightmapIndexDynamic = uint16_t(pair >> 16);
    for (RendererSet& set : m_RendererSets)
        SetRendererLightmapIndices(set);
}

// Applies m_DynamicUVST first and the stored scale-offset to its result, so the inner offset is
// scaled too. With u = (0.5, 0.5, 0.25, 0) and s = (2, 2, 0.1, 0), x scales by 0.5 * 2 = 1 and
// shifts by 0.25 * 2 + 0.1 = 0.6.
Vector4f Terrain::GetEffectiveRealtimeScaleOffset() const
{
    const Vector4f& s = m_LightmapTilingOffsetDynamic;
    const Vector4f& u = m_DynamicUVST;
    return Vector4f(u.x * s.x, u.y * s.y, u.z * s.x + s.z, u.w * s.y + s.w);
}

void Terrain::SetLightmapScaleOffset(const Vector4f& value, int which)
{
    Vector4f& stored = which == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (stored.x == value.x && stored.y == value.y && stored.z == value.z && stored.w == value.w)
        return;
    stored = value;
    UpdateLightmapScaleOffset(which);
}

// The static value goes out as stored, the realtime one only after it is combined with
// m_DynamicUVST.
void Terrain::UpdateLightmapScaleOffset(int which)
{
    const Vector4f st = which == 0 ? m_LightmapTilingOffset : GetEffectiveRealtimeScaleOffset();
    const LightmapType kind = which == 0 ? kStaticLightmap : kDynamicLightmap;
    for (RendererSet& set : m_RendererSets)
    {
        set.terrain->SetLightmapST(kind, st);
        set.details->SetLightmapST(kind, st);
    }
}

// Sets this terrain's side only; the neighbours' own links are left alone. Null clears a side.
void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    m_Neighbors[kLeft] = IDOf(left);
    m_Neighbors[kTop] = IDOf(top);
    m_Neighbors[kRight] = IDOf(right);
    m_Neighbors[kBottom] = IDOf(bottom);
}

float Terrain::SampleHeight(const Vector3f& worldPosition) const
{
    const TerrainData* data = GetTerrainData();
    if (data == nullptr)
    {
        ErrorStringObject("Terrain has no valid TerrainData!", GetInstanceID());
        return 0.0f;
    }
    const Vector3f position = GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    // Maps the world position to 0..1 across the terrain: at x = 150, with the terrain at 100 and
    // 200 wide, u is 0.25. A zero size gives 0 instead of a division by zero.
    const float u = size.x != 0.0f ? (worldPosition.x - position.x) / size.x : 0.0f;
    const float v = size.z != 0.0f ? (worldPosition.z - position.z) / size.z : 0.0f;
    return data->GetHeightmap().GetInterpolatedHeight(u, v);
}

AABB Terrain::GetWorldBounds() const
{
    const TerrainData* data = GetTerrainData();
    AABB bounds = data != nullptr ? data->GetHeightmap().GetBounds() : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Only the centre moves; the extents stay, as rotation and scale play no part.
    bounds.m_Center += GetPosition();
    return bounds;
}

// The terrain owns the mesh and returns the same one until Reset or MainThreadCleanup destroys it,
// so callers must not keep the pointer beyond that.
Mesh* Terrain::GetQuadMesh()
{
    if (m_QuadMesh != nullptr)
        return m_QuadMesh;
    m_QuadMesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    m_QuadMesh->Reset();
    m_QuadMesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_QuadMesh->SetHideFlags(kTerrainHideFlags);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
    // Two triangles share the edge between corners 1 and 2 and wind the same way.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    m_QuadMesh->SetVertices(positions, 4);
    m_QuadMesh->SetUv(0, uvs, 4);
    m_QuadMesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    return m_QuadMesh;
}

Tolva::Material* Terrain::GetBasemapMaterial() const
{
    return m_SplatMaterials != nullptr ? m_SplatMaterials->GetBasemapMaterial() : nullptr;
}

// The patch list serves only to tell whether any recompute was waiting. Trees are repositioned
// once in the shared database, then each camera's terrain renderer reloads its errors and bounds.
void Terrain::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    dynamic_array<int> patches(kMemTempAlloc);
    data->GetHeightmap().ApplyDelayedLODRecompute(patches);
    if (patches.empty())
        return;
    data->GetTreeDatabase().RecalculateTreePositions();
    for (RendererSet& set : m_RendererSets)
    {
        set.terrain->ReloadPrecomputedError();
        set.terrain->ReloadBounds();
    }
}

// Flags add up over several calls until FlushDirty takes them. For 17, bit 1 waits and bit 16 is
// handled at once.
void Terrain::SetDirty(int flags)
{
    // A wholesale rebuild waits for the next FlushDirty as the other flags do: the renderers may
    // have patches queued with the camera that is drawing when the data changes.
    m_PendingChangeFlags |= flags & ~TerrainData::kChangedDetailPatches;
    // The changed detail patches are marked only until the notification ends.
    if ((flags & TerrainData::kChangedDetailPatches) != 0)
        for (RendererSet& set : m_RendererSets)
            set.details->RemoveDirtyPatches();
}

void Terrain::SetDetailObjectDensity(float density)
{
    // Clamped before the comparison, so 1.5 on a terrain already at 1 reloads nothing.
    density = std::clamp(density, 0.0f, 1.0f);
    if (density == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = density;
    for (RendererSet& set : m_RendererSets)
        set.details->ReloadAllDetails();
}

// The result points into m_RendererSets, so it holds only until a set is added, collected or
// flushed.
Terrain::RendererSet* Terrain::GetRenderer(Camera& camera, bool create)
{
    // Comes before the lookup, so a camera that stops seeing the layer no longer renews its set,
    // which then ages out.
    if (GetGameObjectPtr() == nullptr || (camera.GetCullingMask() & GetGameObjectPtr()->GetLayerMask()) == 0)
        return nullptr;
    const int cameraID = camera.GetInstanceID();
    for (RendererSet& set : m_RendererSets)
    {
        if (set.camera == cameraID)
        {
            set.lastUsed = RenderedFrameCount();
            return &set;
        }
    }
    TerrainData* data = GetTerrainData();
    if (!create || data == nullptr)
        return nullptr;
    RendererSet set;
    set.camera = cameraID;
    set.terrain.reset(new TerrainRenderer(data, GetPosition()));
    set.trees.reset(new TreeRenderer(data->GetTreeDatabase(), GetPosition()));
    set.details.reset(new DetailRenderer(PPtr<TerrainData>(data), GetPosition()));
    // The lightmap setters reach existing sets only, so a new one must be given the current
    // indices and scale-offsets here.
    SetRendererLightmapIndices(set);
    const Vector4f realtime = GetEffectiveRealtimeScaleOffset();
    set.terrain->SetLightmapST(kStaticLightmap, m_LightmapTilingOffset);
    set.terrain->SetLightmapST(kDynamicLightmap, realtime);
    set.details->SetLightmapST(kStaticLightmap, m_LightmapTilingOffset);
    set.details->SetLightmapST(kDynamicLightmap, realtime);
    set.lastUsed = RenderedFrameCount();
    m_RendererSets.push_back(std::move(set));
    return &m_RendererSets.back();
}

void Terrain::GarbageCollectRenderers()
{
    GarbageCollectRenderers(RenderedFrameCount());
}

void Terrain::GarbageCollectRenderers(uint32_t now)
{
    if (now != m_FlushedAt)
        m_FlushedSets.clear();
    for (size_t i = 0; i < m_RendererSets.size();)
    {
        const RendererSet& set = m_RendererSets[i];
        // The ID may resolve to nothing or to an object that is no camera; the cast gives null for
        // both. A set last used at frame 20 survives frame 120 and goes at 121. The unsigned
        // difference stays right when the counter wraps.
        if (dynamic_cast<Camera*>(Object::IDToPointer(set.camera)) == nullptr || now - set.lastUsed > uint32_t(kRendererSetLifetime))
            m_RendererSets.erase(m_RendererSets.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

void Terrain::Flush()
{
    const uint32_t now = RenderedFrameCount();
    // Sets parked in an earlier frame are freed now, while several flushes within one frame add to
    // the same list.
    if (now != m_FlushedAt)
        m_FlushedSets.clear();
    m_FlushedAt = now;
    // Moving a set hands over its unique pointers, so the renderers keep their addresses and
    // pointers to them stay valid.
    for (RendererSet& set : m_RendererSets)
        m_FlushedSets.push_back(std::move(set));
    m_RendererSets.clear();
    m_RendererSets.shrink_to_fit();
}

void Terrain::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Read before the tree is added, as the list is not empty afterwards.
    const bool hadTrees = !trees.GetTreeInstances().empty();
    if (!trees.AddTree(tree))
        return;
    for (RendererSet& set : m_RendererSets)
    {
        if (hadTrees)
            set.trees->InjectTree();
        else
            set.trees.reset(new TreeRenderer(trees, GetPosition()));
    }
}

void Terrain::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    // A removal count of 0 leaves the billboard trees as they are.
    if (data == nullptr || data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) == 0)
        return;
    for (RendererSet& set : m_RendererSets)
        set.trees->RebuildBillboardTree();
}

void Terrain::UpdateTreeInstance(int index)
{
    for (RendererSet& set : m_RendererSets)
        set.trees->UpdateTreeInstance(index);
}

void Terrain::FlushDirty()
{
    const int pending = m_PendingChangeFlags;
    // Taken and cleared before the work, so a flag raised during it waits for the next call.
    m_PendingChangeFlags = 0;
    // Runs first: once the sets are flushed, the loops below find none, and renderers made later
    // start from the current data.
    if (GetTerrainData() == nullptr || (pending & TerrainData::kChangedRebuildAll) != 0)
        Flush();
    if ((pending & TerrainData::kChangedHeightsDelayed) != 0)
        for (RendererSet& set : m_RendererSets)
            set.terrain->ReloadPrecomputedError();
    if ((pending & TerrainData::kChangedHeights) != 0)
        for (RendererSet& set : m_RendererSets)
        {
            set.terrain->ReloadAll();
            set.details->ReloadAllDetails();
        }
    if ((pending & TerrainData::kChangedTrees) != 0)
        for (RendererSet& set : m_RendererSets)
            set.trees->RebuildBillboardTree();
    // Happens on every call, whatever flags were pending.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->UpdateMaterials();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Terrain)
