/*
 * Keeps the list of registered terrains and drives their drawing for each camera, and serves the
 * rest of the engine's questions about terrains. Setup publishes one manager and installs hooks
 * that the camera's culling calls: first CullAllTerrains picks and queues heightmap patches, trees
 * and details, then the tree nodes are collected into a per-camera array, and after culling the
 * visible ones are prepared. The later steps depend on the renderer sets obtained in the first.
 * Cameras and tree owners are remembered by instance ID and looked up again, so that objects
 * destroyed in between are noticed.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace
{
// Lightmap indices from here up are special values rather than lightmap numbers, so shifting and
// offsetting leave them alone.
constexpr uint16_t kFirstReservedIndex = 0xFFFE;

const ProfilerInformation gFlushDirtyMarker("Terrain.FlushDirty", kProfilerRender);
const ProfilerInformation gRenderStep1Marker("Terrain.Heightmap.RenderStep1", kProfilerRender);
const ProfilerInformation gRenderStep2Marker("Terrain.Heightmap.RenderStep2", kProfilerRender);
const ProfilerInformation gRenderStep3Marker("Terrain.Heightmap.RenderStep3", kProfilerRender);
const ProfilerInformation gTreesRenderMarker("Terrain.Trees.Render", kProfilerRender);
const ProfilerInformation gDetailsRenderMarker("Terrain.Details.Render", kProfilerRender);

// With start 3 and offset 2, index 5 becomes 7, while 2 and 0xFFFF stay as they are. The mask
// wraps the sum to 16 bits.
uint16_t Shifted(uint16_t index, int start, int offset)
{
    if (int(index) >= start && index < kFirstReservedIndex)
        return uint16_t((int(index) + offset) & 0xFFFF);
    return index;
}

uint16_t Offset(uint16_t index, int offset)
{
    return index < kFirstReservedIndex ? uint16_t((int(index) + offset) & 0xFFFF) : index;
}

// Every heightmap pass of CullAllTerrains and the neighbour lookup use this one test, so they
// agree on which terrains take part.
bool DrawsHeightmap(const Terrain& terrain)
{
    return (terrain.m_EditorRenderFlags & Terrain::kRenderHeightmap) != 0 && terrain.m_DrawHeightmap;
}

bool DrawsTrees(const Terrain& terrain)
{
    return (terrain.m_EditorRenderFlags & Terrain::kRenderTrees) != 0 && terrain.m_DrawTreesAndFoliage && terrain.m_TreeDistance > 0.001f;
}

// Holds terrains by plain pointer without owning them; a terrain has to be removed before it is
// destroyed.
class TerrainManager : public ITerrainManager
{
public:
    TerrainManager() : m_Terrains(kMemTerrain) {}

    KitMesh* GetHeightmapHeightField(Heightmap& heightmap) override
    {
        return heightmap.GetPhysicsHeightField();
    }

    Vector3f GetHeightmapSize(const Heightmap& heightmap) const override
    {
        return heightmap.GetSize();
    }

    bool SampleHeightAtPosition(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition, float& height) const override
    {
        // The cast also gives null for a null object, so that case returns false as well.
        TerrainData* data = dynamic_cast<TerrainData*>(object);
        if (data == nullptr)
            return false;
        const Heightmap& heightmap = data->GetHeightmap();
        const Vector3f size = heightmap.GetSize();
        // The offset from the terrain's corner as a fraction of its size: a terrain at x = 100
        // with size 1000 gives u = 0.25 for world x = 350.
        const float u = (worldPosition.x - terrainPosition.x) * (1.0f / size.x);
        // Written as a negated range test so that NaN fails too, as when a size of zero makes this
        // 0 times infinity. Both borders, 0 and 1, count as on the terrain.
        if (!(u >= 0.0f && u <= 1.0f))
            return false;
        const float v = (worldPosition.z - terrainPosition.z) * (1.0f / size.z);
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
        height = heightmap.GetInterpolatedHeight(u, v) + terrainPosition.y;
        return true;
    }

    // Each pass finishes for all terrains before the next begins, because joining and splitting
    // across a border need both sides to have picked their patches. Queuing comes last, since a
    // split made for one terrain may concern its neighbour.
    void CullAllTerrains(Camera& camera, const CullingParameters& parameters) override
    {
        std::vector<Terrain*> culled;
        culled.reserve(m_Terrains.size());
        // Pass 1: every terrain the camera sees picks its patches.
        dynamic_array<Terrain*> terrains(m_Terrains, kMemTempAlloc);
        // The loop runs over a copy, so a terrain registered or removed during the pass does not
        // disturb the iteration.
        for (Terrain* terrain : terrains)
        {
            if ((parameters.cullingMask & terrain->GetGameObject().GetLayerMask()) == 0)
                continue;
            const Vector3f position = terrain->GetPosition();
            if (!(position == terrain->GetCachedPosition()))
            {
                // The position is stored before the flush and belongs to the terrain rather than
                // to a camera, so one move leads to one flush however many cameras cull
                // afterwards.
                terrain->SetCachedPosition(position);
                terrain->Flush();
            }
            terrain->GarbageCollectRenderers();
            {
                ProfilerAutoSample sample(&gFlushDirtyMarker);
                terrain->FlushDirty();
            }
            // The only request made with true. The neighbour lookup, tree collection and tree
            // preparation pass false and skip a terrain that yields null, so they rely on this
            // pass having run for the camera. The set is fetched after collection and flushing, so
            // no pointer to it is held across them.
            Terrain::RendererSet* set = terrain->GetRenderer(camera, true);
            if (set == nullptr)
                continue;
            culled.push_back(terrain);
            // Done before any patch is queued, and also when the heightmap itself is not drawn.
            terrain->GetTerrainData()->GetSplatDatabase().RecalculateBasemapIfDirty();
            if (DrawsHeightmap(*terrain))
            {
                ProfilerAutoSample sample(&gRenderStep1Marker);
                // An equality, not a bit test: only when the heightmap is the sole thing rendered
                // does the distance become FLT_MAX. With the tree flag set as well,
                // m_SplatMapDistance applies.
                const float basemapDistance = terrain->m_EditorRenderFlags == Terrain::kRenderHeightmap ? FLT_MAX : terrain->m_SplatMapDistance;
                set->terrain->RenderStep1(camera, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError, basemapDistance);
            }
        }
        // Pass 2: the neighbours drawn for this camera join their borders.
        for (Terrain* terrain : culled)
        {
            if (!DrawsHeightmap(*terrain))
                continue;
            TerrainRenderer* neighbours[4];
            // The order has to match the arguments of SetNeighbors below: left, top, right,
            // bottom.
            const int sides[4] = {Terrain::kLeft, Terrain::kTop, Terrain::kRight, Terrain::kBottom};
            for (int i = 0; i < 4; ++i)
                neighbours[i] = NeighbourRenderer(camera, terrain->GetNeighbor(sides[i]));
            // Links are set anew in each cull, nulls included, so a neighbour that has stopped
            // drawing does not stay joined from an earlier one.
            terrain->GetRenderer(camera, false)->terrain->SetNeighbors(neighbours[0], neighbours[1], neighbours[2], neighbours[3]);
        }
        // Pass 3: splits across borders.
        for (Terrain* terrain : culled)
        {
            if (!DrawsHeightmap(*terrain))
                continue;
            ProfilerAutoSample sample(&gRenderStep2Marker);
            // Runs only after every terrain has its neighbours set, since the splits follow those
            // links.
            terrain->GetRenderer(camera, false)->terrain->RenderStep2();
        }
        // Pass 4: the drawn patches, then the trees, are queued with the camera.
        for (Terrain* terrain : culled)
        {
            Terrain::RendererSet* set = terrain->GetRenderer(camera, false);
            // A terrain without a set for this camera has nothing to queue.
            if (set == nullptr)
                continue;
            if (DrawsHeightmap(*terrain))
                QueuePatches(camera, *terrain, *set);
            if (DrawsTrees(*terrain))
            {
                ProfilerAutoSample sample(&gTreesRenderMarker);
                const int layer = terrain->GetGameObject().GetLayer();
                set->trees->Render(camera, GetLightManager().GetLights(kLightDirectional, layer), terrain->m_TreeDistance,
                                   terrain->m_TreeBillboardDistance, terrain->m_TreeCrossFadeLength, layer);
            }
            // As with trees, a distance of 0.001 or less turns details off before their renderer
            // is called.
            if (terrain->m_DrawTreesAndFoliage && terrain->m_DetailObjectDistance > 0.001f)
            {
                ProfilerAutoSample sample(&gDetailsRenderMarker);
                set->details->Render(camera, terrain->m_DetailObjectDistance, terrain->GetGameObject().GetLayer(), terrain->m_DetailObjectDensity,
                                     terrain->m_CollectDetailPatches);
            }
        }
    }

    // Searches all Terrain objects instead of the registered list, so inactive terrains are reset
    // too.
    void ResetLightmapsOfAllTerrains() override
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Terrain::GetClassIDStatic(), objects);
        for (Object* object : objects)
        {
            // Persistent objects are the ones stored in assets, which a reset of the scene's
            // lightmaps must not change.
            if (object->IsPersistent())
                continue;
            Terrain& terrain = static_cast<Terrain&>(*object);
            // Sets both 16-bit halves, static and realtime, to 0xFFFF. The scale of 1 and offset
            // of 0 that follow are the identity for each of the two slots.
            terrain.SetLightmapIndices(0xFFFFFFFFu);
            terrain.SetLightmapScaleOffset(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);
            terrain.SetLightmapScaleOffset(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 1);
        }
    }

    // Adding a terrain twice keeps its first place. The order matters, because the first entry is
    // the active terrain.
    void AddTerrain(Terrain& terrain) override
    {
        if (std::find(m_Terrains.begin(), m_Terrains.end(), &terrain) == m_Terrains.end())
            m_Terrains.push_back(&terrain);
    }

    // Removing a terrain that is not registered does nothing. When the first one goes, the next in
    // order becomes the active terrain.
    void RemoveTerrain(Terrain& terrain) override
    {
        Terrain** at = std::find(m_Terrains.begin(), m_Terrains.end(), &terrain);
        if (at != m_Terrains.end())
            m_Terrains.erase(at);
    }

    Terrain* GetActiveTerrain() const override
    {
        return m_Terrains.empty() ? nullptr : m_Terrains[0];
    }

    // This is the live array and not a copy, so a caller that registers or removes terrains while
    // looping over it needs its own copy.
    const dynamic_array<Terrain*>& GetActiveTerrains() const override
    {
        return m_Terrains;
    }

    void ReleaseRendererBuffers() override
    {
        // A terrain can hold several renderer sets, so all of them are visited, not just one
        // camera's.
        for (Terrain* terrain : m_Terrains)
            for (size_t i = 0; i < terrain->GetRendererSetCount(); ++i)
                terrain->GetRendererSet(i).terrain->ReleaseDeviceBuffers();
    }

    void RecreateRendererBuffers() override
    {
        // Released buffers are made again by the next draws.
    }

    Tolva::Material* GetBaseMapMaterial(const Terrain& terrain) const override
    {
        return terrain.GetBasemapMaterial();
    }

    Tintforge::FastPropertyName GetBaseMapTextureProperty() const override
    {
        return SplatMaterials::GetMainTexProperty();
    }

    AABB GetTerrainBounds(const Terrain& terrain) const override
    {
        return terrain.GetWorldBounds();
    }

    AABB GetTerrainBoundsForGI(const Terrain& terrain) const override
    {
        return terrain.GetWorldBounds();
    }

    Mesh* GetGIQuadMesh(Terrain& terrain) override
    {
        return terrain.GetQuadMesh();
    }

    // Records for each terrain which stretch of the node array it filled, so that
    // PrepareTreeNodesForRender can hand visible nodes back to the right tree renderer.
    void CollectTreeRenderers(Camera& camera, const CullingParameters& parameters, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds,
                              LODDataArray* sets, size_t setCount) override
    {
        CameraTreeNodes& collected = TreeNodesOf(camera.GetInstanceID());
        // Forgets the previous collection's ranges, which would point into an array that has since
        // been refilled.
        collected.owners.clear();
        for (Terrain* terrain : m_Terrains)
        {
            if ((parameters.cullingMask & terrain->GetGameObject().GetLayerMask()) == 0 || !DrawsTrees(*terrain))
                continue;
            Terrain::RendererSet* set = terrain->GetRenderer(camera, false);
            if (set == nullptr)
                continue;
            // No baked probe ranges for trees: the trees' nodes blend the scene's probes.
            set->trees->SetTreeLightProbes(-1, 0);
            // Ranges are half-open: if the first terrain appends 3 nodes to an empty array and the
            // second 5, they are recorded as 0 to 3 and 3 to 8. A terrain that appends none gets
            // no entry.
            const size_t first = nodes.size();
            set->trees->CollectTreeRenderers(parameters, &camera, terrain->GetGameObject().GetLayer(), nodes, bounds, sets, setCount);
            if (nodes.size() != first)
                collected.owners.push_back(TreeNodeOwner{terrain->GetInstanceID(), first, nodes.size()});
        }
    }

    // Turns indices into the whole node array into indices local to each terrain. For an owner
    // with range 3 to 8, visible nodes 1, 4 and 7 become 1 and 4, and node 1 goes to another
    // owner.
    void PrepareTreeNodesForRender(Camera& camera, const int32_t* visible, size_t count) override
    {
        CameraTreeNodes& collected = TreeNodesOf(camera.GetInstanceID());
        dynamic_array<int32_t> local(kMemTempAlloc);
        for (const TreeNodeOwner& owner : collected.owners)
        {
            // The terrain may have been destroyed since the collection; the lookup by ID then
            // gives null and its nodes are skipped.
            Terrain* terrain = dynamic_cast<Terrain*>(Object::IDToPointer(owner.terrain));
            Terrain::RendererSet* set = terrain != nullptr ? terrain->GetRenderer(camera, false) : nullptr;
            if (set == nullptr)
                continue;
            local.clear();
            // The cast to size_t makes a negative index huge, so it falls in no range.
            for (size_t k = 0; k < count; ++k)
                if (size_t(visible[k]) >= owner.first && size_t(visible[k]) < owner.end)
                    local.push_back(int32_t(size_t(visible[k]) - owner.first));
            set->trees->PrepareNodesForRender(local.data(), local.size());
        }
    }

    // The static index sits in the low 16 bits and the realtime one in the high 16, and each has
    // its own start. With both starts 3 and a static offset of 2, the pair 0x00020005 becomes
    // 0x00020007.
    void ShiftLightmapIndices(int staticStart, int staticOffset, int realtimeStart, int realtimeOffset) override
    {
        for (Terrain* terrain : m_Terrains)
        {
            const uint32_t pair = terrain->GetLightmapIndices();
            const uint16_t staticIndex = Shifted(uint16_t(pair & 0xFFFFu), staticStart, staticOffset);
            const uint16_t realtimeIndex = Shifted(uint16_t(pair >> 16), realtimeStart, realtimeOffset);
            terrain->SetLightmapIndices(uint32_t(staticIndex) | uint32_t(realtimeIndex) << 16);
        }
    }

    void OffsetSceneLightmapIndices(const int32_t* records, size_t count, int staticOffset, int realtimeOffset) override
    {
        for (size_t i = 0; i < count; ++i)
        {
            // The ID is the middle word of each record, so record 2 has it at index 7. Records of
            // other objects are skipped, and a terrain listed twice is offset twice.
            Terrain* terrain = dynamic_cast<Terrain*>(Object::IDToPointer(records[3 * i + 1]));
            if (terrain == nullptr)
                continue;
            const uint32_t pair = terrain->GetLightmapIndices();
            terrain->SetLightmapIndices(uint32_t(Offset(uint16_t(pair & 0xFFFFu), staticOffset)) |
                                        uint32_t(Offset(uint16_t(pair >> 16), realtimeOffset)) << 16);
        }
    }

    Tolva::GameObject* CreateTerrainGameObject(TerrainData* data) override
    {
        // The null ends the variable-length list of component names.
        Tolva::GameObject& gameObject = CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
        if (Terrain* terrain = gameObject.QueryComponent<Terrain>())
            terrain->SetTerrainData(PPtr<TerrainData>(data));
        // The collider is optional: without the physics module, or when it refuses, the game
        // object is still returned.
        if (ITerrainPhysics* physics = GetITerrainPhysics())
            physics->CreateTerrainCollider(gameObject, data);
        return &gameObject;
    }

    void ReattachTerrainDataUsers() override
    {
        // Taking terrains out and adding them back can change the registered list, so the loop
        // works on a copy.
        dynamic_array<Terrain*> terrains(m_Terrains, kMemTempAlloc);
        for (Terrain* terrain : terrains)
        {
            if (terrain->GetTerrainDataReference().IsNull())
                continue;
            TerrainData* data = terrain->GetTerrainData();
            // Terrains whose data already lists their game object as a user are left alone; only
            // the others go through the remove and add below.
            if (data == nullptr || data->HasUser(&terrain->GetGameObject()))
                continue;
            terrain->RemoveFromManager();
            terrain->AddToManager();
        }
    }

private:
    // Runs for every terrain that draws its heightmap, even one without splat materials, which
    // passes no pass materials and a null base map.
    static void QueuePatches(Camera& camera, Terrain& terrain, Terrain::RendererSet& set)
    {
        ProfilerAutoSample sample(&gRenderStep3Marker);
        PPtr<Tolva::Material> passes[SplatMaterials::kMaxPasses];
        int passCount = 0;
        PPtr<Tolva::Material> basemap;
        if (const SplatMaterials* materials = terrain.GetSplatMaterials())
        {
            // Passes are taken up to the first null, so a gap ends the list and passCount counts
            // only usable entries.
            for (; passCount < SplatMaterials::kMaxPasses && materials->GetPassMaterial(passCount) != nullptr; ++passCount)
                passes[passCount] = materials->GetPassMaterial(passCount);
            basemap = materials->GetBasemapMaterial();
        }
        // The transform is only looked up when reflection probes are in use; otherwise the anchor
        // stays null.
        Transform* anchor = terrain.m_ReflectionProbeUsage >= 1 ? terrain.GetGameObject().QueryComponent<Transform>() : nullptr;
        set.terrain->RenderStep3(camera.GetIntermediateRenderers(), terrain.GetGameObject().GetLayer(), terrain.m_CastShadows,
                                 terrain.m_ReflectionProbeUsage, anchor, passes, passCount, basemap);
    }

    // The neighbour's renderer of this camera when it draws its heightmap for it; else null.
    static TerrainRenderer* NeighbourRenderer(Camera& camera, int neighbourID)
    {
        Terrain* neighbour = dynamic_cast<Terrain*>(static_cast<Object*>(PPtr<Object>(neighbourID)));
        // A neighbour can exist as an object without being registered, and such a terrain must not
        // be joined.
        if (neighbour == nullptr || !neighbour->IsRegistered() || !DrawsHeightmap(*neighbour))
            return nullptr;
        Terrain::RendererSet* set = neighbour->GetRenderer(camera, false);
        return set != nullptr ? set->terrain.get() : nullptr;
    }

    // The nodes collected for one camera's culling, by the terrain they came from.
    struct TreeNodeOwner
    {
        // An instance ID rather than a pointer, as the terrain can be destroyed before its nodes
        // are prepared.
        int terrain;
        size_t first, end;
    };
    struct CameraTreeNodes
    {
        int camera;
        std::vector<TreeNodeOwner> owners;
    };
    // Looks for an exact match in all slots before reusing a dead one; a single combined scan
    // could take a dead slot ahead of the camera's own and leave it with two. The reference holds
    // only until the next call, which may grow the vector and move its elements.
    CameraTreeNodes& TreeNodesOf(int camera)
    {
        for (CameraTreeNodes& collected : m_TreeNodes)
            if (collected.camera == camera)
                return collected;
        // Cameras that are gone leave their slot to the new one.
        for (CameraTreeNodes& collected : m_TreeNodes)
            if (dynamic_cast<Camera*>(Object::IDToPointer(collected.camera)) == nullptr)
            {
                collected = CameraTreeNodes{camera, {}};
                return collected;
            }
        m_TreeNodes.push_back(CameraTreeNodes{camera, {}});
        return m_TreeNodes.back();
    }

    dynamic_array<Terrain*> m_Terrains;
    std::vector<CameraTreeNodes> m_TreeNodes;
};

// Owned here: made by GetTerrainManager on first use and deleted by CleanupTerrain.
TerrainManager* gManager = nullptr;

void CullTerrainsBeforeScene(Camera& camera, const CullingParameters& parameters)
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->CullAllTerrains(camera, parameters);
}

// The camera's culling array of tree nodes: kept from one cull of the camera to its next, so the
// drawn lists may point into it.
struct CameraTreeArray
{
    int camera;
    // The two arrays run in parallel: bounds[k] belongs to nodes[k].
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
};
// Held by pointer so that growing the vector does not move an array that the culling parameters or
// drawn lists still point into.
std::vector<std::unique_ptr<CameraTreeArray>> gTreeArrays;

// A slot taken over from a dead camera still holds that camera's nodes; CollectTreeSceneNodes
// clears them before refilling.
CameraTreeArray& TreeArrayOf(int camera)
{
    for (std::unique_ptr<CameraTreeArray>& array : gTreeArrays)
        if (array->camera == camera)
            return *array;
    for (std::unique_ptr<CameraTreeArray>& array : gTreeArrays)
        if (dynamic_cast<Camera*>(Object::IDToPointer(array->camera)) == nullptr)
        {
            array->camera = camera;
            return *array;
        }
    gTreeArrays.push_back(std::unique_ptr<CameraTreeArray>(new CameraTreeArray{camera, dynamic_array<SceneNode>(kMemTerrain), dynamic_array<AABB>(kMemTerrain)}));
    return *gTreeArrays.back();
}

void CollectTreeSceneNodes(Camera& camera, SceneCullingParameters& parameters, dynamic_array<LODDataArray>& lodSets)
{
    ITerrainManager* manager = GetITerrainManager();
    if (manager == nullptr)
        return;
    CameraTreeArray& array = TreeArrayOf(camera.GetInstanceID());
    array.nodes.clear();
    array.bounds.clear();
    manager->CollectTreeRenderers(camera, parameters, array.nodes, array.bounds, lodSets.data(), lodSets.size());
    // The pointers are taken only after collection, since appending can reallocate both arrays.
    // With no manager this entry is left untouched.
    parameters.renderers[kTerrainRenderers] = RendererCullData{array.bounds.data(), array.nodes.data(), int32_t(array.nodes.size())};
}

void PrepareVisibleTreeNodes(Camera& camera, const IndexList& visible)
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->PrepareTreeNodesForRender(camera, visible.indices, size_t(visible.size));
}

// The manager is published before the hooks are installed, as the hooks look it up through the
// interface.
void SetupTerrain()
{
    SetITerrainManager(&GetTerrainManager());
    SetBeforeSceneCullHook(&CullTerrainsBeforeScene);
    SetModuleSceneNodeHooks(&CollectTreeSceneNodes, &PrepareVisibleTreeNodes);
}

// Undoes the setup with the hooks first, so that culling can no longer reach the manager or the
// tree arrays when they are freed.
void CleanupTerrain()
{
    SetModuleSceneNodeHooks(nullptr, nullptr);
    gTreeArrays.clear();
    SetBeforeSceneCullHook(nullptr);
    if (gManager == nullptr)
        return;
    // Withdraws the published pointer only while it is still this manager, leaving any other one
    // in place.
    if (GetITerrainManager() == gManager)
        SetITerrainManager(nullptr);
    TOLVA_DELETE(gManager, kMemTerrain);
    gManager = nullptr;
}
}

// Creates the manager on demand but does not publish it; that is left to SetupTerrain.
ITerrainManager& GetTerrainManager()
{
    if (gManager == nullptr)
        gManager = TOLVA_NEW(TerrainManager, kMemTerrain)();
    return *gManager;
}

// C linkage gives the function a plain symbol name. It only registers callbacks, and the manager
// is made when setup runs.
extern "C" void RegisterModule_Terrain()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupTerrain);
    modules.AddCleanupAllModulesCallback(&CleanupTerrain);
}
