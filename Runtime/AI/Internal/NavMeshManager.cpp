/*
 * Loads baked navigation data into one shared mesh and takes it out again. Each loaded data
 * becomes a surface with its own ID, whose tile coordinates and off-mesh references are recorded
 * for removal. Scene references decide how long a data stays: the first one loads it and releasing
 * the last unloads it. The first data also creates the queries, crowd and carving, and later data
 * must match its bake parameters. Baked blocks are used in place and stay with their data, while
 * replacement tiles belong to the mesh. When the last surface goes, Cleanup tears the mesh down.
 */
#include "Runtime/AI/Internal/NavMeshManager.h"

#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const int kCrowdCapacity = 4;
const float kCrowdRadiusScale = 10.0f;          // the largest agent radius, in bake radii
const float kHeightOffsetScale = 1.05f;         // the height query's offset, in walkable climbs

NavMeshManager* gNavMeshManager = nullptr;

// The crowd's four avoidance qualities: slot 0's weights with fewer divisions, rings and levels.
void SetAvoidanceQualities(CrowdManager& crowd)
{
    static const uint8_t kSampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int slot = 1; slot <= 4; ++slot)
    {
        // Slot 0 is only read; copying it afresh for each slot keeps everything but the three
        // sampling values.
        ObstacleAvoidanceParams params = crowd.GetObstacleAvoidanceParams(0);
        params.adaptiveDivs = kSampling[slot - 1][0];
        params.adaptiveRings = kSampling[slot - 1][1];
        params.adaptiveDepth = kSampling[slot - 1][2];
        crowd.SetObstacleAvoidanceParams(slot, params);
    }
}

// The mesh reads the baked blocks in place, so the surfaces must be gone before the data frees
// them.
void UnloadDataBeforeItGoes(NavMeshData& data)
{
    if (gNavMeshManager != nullptr)
        gNavMeshManager->UnloadNavMeshData(data);
}
}

NavMeshManager::NavMeshManager()
    : m_NavMeshParams{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}
    , m_QueryExtents(0.0f, 0.0f, 0.0f)
    , m_AvoidancePredictionTime(kDefaultPredictionTime)
    , m_PathfindingIterationsPerFrame(kDefaultIterationsPerFrame)
    , m_CrowdManager(nullptr)
    , m_Carving(nullptr)
    , m_NavMesh(nullptr)
    , m_NavMeshQuery(nullptr)
    , m_HeightMeshQuery(nullptr)
    , m_NextSurfaceID(0)
{
}

NavMeshManager::~NavMeshManager()
{
    // Its jobs read the baked tiles: they end before any surface goes.
    TOLVA_DELETE(m_Carving, kMemAI);
    m_Carving = nullptr;
    Cleanup();
    ForgetComponents();
    // Deleted after Cleanup, which still calls ClearNavMesh on it.
    TOLVA_DELETE(m_CrowdManager, kMemAI);
}

// Returns to the state without a mesh, and may run on a half-built one. The crowd and carving
// objects are kept for the next mesh, and the scene references stay as they are.
void NavMeshManager::Cleanup()
{
    CleanupComponents();
    // The crowd was given the mesh and the height query, so it lets go of them before they are
    // freed.
    if (m_CrowdManager != nullptr)
        m_CrowdManager->ClearNavMesh();
    FreeNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    TOLVA_DELETE(m_NavMeshQuery, kMemAI);
    m_NavMeshQuery = nullptr;
    TOLVA_DELETE(m_HeightMeshQuery, kMemAI);
    m_HeightMeshQuery = nullptr;
    // Numbering starts at 1 again for the next mesh, so a surface ID must not be kept across a
    // cleanup.
    m_NextSurfaceID = 0;
    m_Surfaces.clear();
    m_PathfindingIterationsPerFrame = kDefaultIterationsPerFrame;
    m_AvoidancePredictionTime = kDefaultPredictionTime;
}

// Builds in steps: the first failure sets a message that skips the later steps, and the end
// reports it and cleans up. Callers recognise failure by m_NavMesh being null, which is also the
// outcome for data without tiles.
void NavMeshManager::CreateNavMesh(const NavMeshData& data)
{
    Cleanup();
    if (data.GetNavMeshTiles().empty())
        return;
    m_NavMeshParams = data.GetNavMeshParams();
    m_QueryExtents = Vector3f(m_NavMeshParams.walkableRadius, m_NavMeshParams.walkableHeight, m_NavMeshParams.walkableRadius);
    const char* failure = nullptr;
    m_NavMesh = AllocNavMesh();
    if (m_NavMesh == nullptr)
        failure = "Out of memory";
    else if (NavMeshStatusFailed(m_NavMesh->Init(m_NavMeshParams)))
        failure = "Initialization";
    if (failure == nullptr)
    {
        m_NavMeshQuery = TOLVA_NEW(NavMeshQuery, kMemAI)();
        if (NavMeshStatusFailed(m_NavMeshQuery->Init(m_NavMesh, kQueryNodes)))
            failure = "Query allocation";
    }
    if (failure == nullptr)
    {
        m_HeightMeshQuery = TOLVA_NEW(HeightMeshQuery, kMemAI)();
        m_HeightMeshQuery->Init(m_NavMeshParams.walkableClimb * kHeightOffsetScale, m_NavMeshParams.cellSize);
        // The crowd outlives Cleanup, so it is made only when there is none. One whose Init fails
        // is deleted at once, which lets the next mesh try again.
        if (m_CrowdManager == nullptr)
        {
            m_CrowdManager = TOLVA_NEW(CrowdManager, kMemAI)();
            if (!m_CrowdManager->Init(kCrowdCapacity))
            {
                TOLVA_DELETE(m_CrowdManager, kMemAI);
                m_CrowdManager = nullptr;
            }
        }
        if (m_CrowdManager != nullptr)
        {
            SetAvoidanceQualities(*m_CrowdManager);
            // Cleanup has just reset both stored values, so a crowd kept from an earlier mesh gets
            // the defaults back here.
            m_CrowdManager->SetPredictionTime(m_AvoidancePredictionTime);
            m_CrowdManager->SetIterationsPerFrame(m_PathfindingIterationsPerFrame);
        }
        if (m_CrowdManager == nullptr ||
            !m_CrowdManager->SetNavMesh(m_NavMesh, m_HeightMeshQuery, m_NavMeshParams.walkableRadius * kCrowdRadiusScale, kQueryNodes))
            failure = "Crowd initialization";
    }
    // Also outlives Cleanup, so one carving object serves successive meshes.
    if (failure == nullptr && m_Carving == nullptr)
        m_Carving = TOLVA_NEW(NavMeshCarving, kMemAI)(*this);
    if (failure != nullptr)
    {
        ErrorString(Format("Creating NavMesh failed: '%s'", failure).c_str());
        Cleanup();
    }
}

bool NavMeshManager::IsReferenced(const NavMeshData* data) const
{
    return std::any_of(m_SceneReferences.begin(), m_SceneReferences.end(), [&](const auto& pair) { return pair.second == data; });
}

void NavMeshManager::AddNavMeshData(int sceneHandle, NavMeshData* data)
{
    if (data == nullptr)
        return;
    // Asked before the new pair is added, which would otherwise make the answer true every time.
    // Data that already has a reference only gains another one and is not loaded twice.
    const bool loaded = IsReferenced(data);
    m_SceneReferences.emplace_back(sceneHandle, data);
    if (loaded)
        return;
    if (m_NavMesh == nullptr)
    {
        CreateNavMesh(*data);
        if (m_NavMesh == nullptr)
            return;
    }
    else if (!ParamsApproximatelyEqual(data->GetNavMeshParams(), m_NavMeshParams))
    {
        ErrorString("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.");
        return;
    }
    // If nothing was loaded and no other surface exists, the mesh just built is taken down, so
    // that the next data can bring its own bake parameters.
    if (LoadNavMeshData(*data) != 0)
        AnnounceNavMeshAdded();
    else if (m_Surfaces.empty())
        Cleanup();
}

// Loads the tiles all or none, but skips refused off-mesh links one by one. Answers the new
// surface ID, or 0 on failure, which is why 0 is never given to a surface.
int NavMeshManager::LoadNavMeshData(NavMeshData& data)
{
    if (m_NavMesh == nullptr)
        return 0;
    if (m_NextSurfaceID == 0)
        m_NextSurfaceID = 1;
    const int surfaceID = m_NextSurfaceID++;
    // Stays local until every tile is in; a failed load therefore leaves no entry in m_Surfaces.
    LoadedSurface surface{&data, {}, {}};
    std::vector<NavMeshTileData>& tiles = data.GetNavMeshTiles();
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        NavMeshTileBlob& blob = tiles[i].m_MeshData;
        if (blob.empty())
            continue;
        NavMeshTileRef ref = 0;
        // Flags of 0 leave the block with the data, so the mesh never frees it.
        const NavMeshStatus status = m_NavMesh->AddTile(blob.data(), int(blob.size()), 0, uint32_t(surfaceID), &ref);
        if (NavMeshStatusFailed(status))
        {
            if ((status & (kNavMeshWrongMagic | kNavMeshWrongVersion)) != 0)
                ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            else if ((status & kNavMeshOutOfMemory) != 0)
                ErrorString("Loading NavMesh failed - out of memory.");
            else
                ErrorString(Format("Loading NavMesh tile #%i failed. Error code: %x", int(i), status).c_str());
            // The store does not own the blocks: no tile of a surface that is not recorded may stay.
            RemoveTiles(surfaceID, surface.tiles);
            return 0;
        }
        const NavMeshTileHeader* header = m_NavMesh->GetTileByRef(ref)->header;
        // Coordinates are recorded instead of the reference, because replacing or restoring a tile
        // changes the slot's salt and makes the old reference stale.
        surface.tiles.emplace_back(header->tileX, header->tileY);
    }
    // Added after the last tile, so the failure path above has no height data to undo.
    m_HeightMeshQuery->AddHeightData(uint32_t(surfaceID), data.GetHeightMeshes(), data.GetHeightmaps());
    const dynamic_array<AutoOffMeshLinkData>& links = data.GetOffMeshLinks();
    for (size_t i = 0; i < links.size(); ++i)
    {
        const AutoOffMeshLinkData& link = links[i];
        // Its flag is 1 shifted by its area and its cost one of the 32: other areas are refused.
        if (link.m_Area >= kNavMeshAreaCount)
        {
            ErrorString(Format("Loading NavMesh off-mesh link #%i failed: area %i is not one of the %i areas.", int(i), int(link.m_Area),
                               kNavMeshAreaCount).c_str());
            continue;
        }
        // Area 3 gives the flag 1 << 3 = 8. The -1 selects the area's own cost and the closing 0
        // is the user ID.
        const OffMeshConnectionParams params = {link.m_Start, link.m_End, link.m_Radius, -1.0f, link.m_LinkDirection,
                                                1u << link.m_Area, link.m_Area, link.m_LinkType, 0};
        if (const NavMeshPolyRef ref = m_NavMesh->AddOffMeshConnection(params))
            surface.offMeshLinks.push_back(ref);
    }
    m_Surfaces.emplace(surfaceID, std::move(surface));
    // Told once the surface is recorded, since the baked tiles are looked up through m_Surfaces.
    if (m_Carving != nullptr)
        m_Carving->AddSurface(surfaceID);
    return surfaceID;
}

// Looks each place up anew, so it removes whatever tile stands there now, baked or replaced. The
// store frees the blocks it owns; baked ones stay with their data. The list is passed in because a
// failed load has no recorded surface yet.
void NavMeshManager::RemoveTiles(int surfaceID, const std::vector<std::pair<int, int>>& tiles)
{
    for (const auto& tile : tiles)
        m_NavMesh->RemoveTile(m_NavMesh->GetTileRefAt(uint32_t(surfaceID), tile.first, tile.second), nullptr, nullptr);
}

// Strips all references of the scene first and unloads afterwards, so data that another scene
// still holds is recognised and kept.
void NavMeshManager::UnloadScene(int sceneHandle)
{
    std::vector<NavMeshData*> released;
    for (size_t i = 0; i < m_SceneReferences.size();)
    {
        if (m_SceneReferences[i].first != sceneHandle)
        {
            ++i;
            continue;
        }
        released.push_back(m_SceneReferences[i].second);
        // The last pair moves into the gap and i stays, so that pair is examined too. Unloading
        // scene 1 from (1, A), (2, B), (1, C) takes A, then the moved C, then passes over B.
        m_SceneReferences[i] = m_SceneReferences.back();
        m_SceneReferences.pop_back();
    }
    for (NavMeshData* data : released)
    {
        if (!IsReferenced(data))
            UnloadNavMeshData(*data);
    }
}

void NavMeshManager::UnloadNavMeshData(const NavMeshData& data)
{
    // The IDs are gathered first because RemoveSurface erases from m_Surfaces, which would
    // invalidate the running iteration.
    std::vector<int> surfaces;
    for (const auto& surface : m_Surfaces)
    {
        if (surface.second.data == &data)
            surfaces.push_back(surface.first);
    }
    for (int surfaceID : surfaces)
        RemoveSurface(surfaceID);
    // Drops the references of every scene as well, so no pointer to departing data remains and
    // adding the data again loads it afresh.
    m_SceneReferences.erase(std::remove_if(m_SceneReferences.begin(), m_SceneReferences.end(),
                                           [&](const auto& pair) { return pair.second == &data; }),
                            m_SceneReferences.end());
}

void NavMeshManager::RemoveSurface(int surfaceID)
{
    // Comes before the lookup, while the surface is still recorded and its tiles are in place.
    if (m_Carving != nullptr)
        m_Carving->ApplyResults();
    const auto found = m_Surfaces.find(surfaceID);
    if (found == m_Surfaces.end())
        return;
    m_HeightMeshQuery->RemoveHeightData(uint32_t(surfaceID));
    RemoveTiles(surfaceID, found->second.tiles);
    // Connections live in a pool of their own, so their references still resolve after the tiles
    // have gone.
    for (NavMeshPolyRef link : found->second.offMeshLinks)
        m_NavMesh->RemoveOffMeshConnection(link);
    m_Surfaces.erase(found);
    // Freeing the mesh with its last surface allows the next data to use different bake
    // parameters.
    if (m_Surfaces.empty())
        Cleanup();
}

// Searches the data's own blocks, so it finds the baked tile even while a replacement stands in
// the mesh.
NavMeshTileData* NavMeshManager::FindBakedTile(int surfaceID, int x, int y) const
{
    const auto found = m_Surfaces.find(surfaceID);
    if (found == m_Surfaces.end())
        return nullptr;
    for (NavMeshTileData& tile : found->second.data->GetNavMeshTiles())
    {
        // Every non-empty block of a loaded surface passed the store's checks.
        if (tile.m_MeshData.empty())
            continue;
        const NavMeshTileHeader* header = reinterpret_cast<const NavMeshTileHeader*>(tile.m_MeshData.data());
        if (header->tileX == x && header->tileY == y)
            return &tile;
    }
    return nullptr;
}

// Hands out a pointer into the data's block, not a copy; it is valid only as long as the data
// keeps that block. Null and 0 when there is no such tile.
void NavMeshManager::GetBakedTileData(int surfaceID, int x, int y, const unsigned char*& data, int& size) const
{
    const NavMeshTileData* tile = FindBakedTile(surfaceID, x, y);
    data = tile != nullptr ? tile->m_MeshData.data() : nullptr;
    size = tile != nullptr ? int(tile->m_MeshData.size()) : 0;
}

// Takes over the block whatever the outcome: the mesh frees it after success, and this method
// frees it otherwise. It must therefore come from the navigation allocator, and the caller must
// not touch it after a false answer. On failure the baked tile returns, not an earlier
// replacement.
bool NavMeshManager::ReplaceTile(int surfaceID, int x, int y, unsigned char* data, int dataSize)
{
    if (m_NavMesh == nullptr)
    {
        GetNavMeshAllocator().free(data);
        return false;
    }
    RemoveTile(surfaceID, x, y);
    NavMeshTileRef ref = 0;
    const NavMeshStatus status = m_NavMesh->AddTile(data, dataSize, kTileFreeData, uint32_t(surfaceID), &ref);
    if (!NavMeshStatusFailed(status))
        return true;
    // A failed AddTile leaves the store unchanged, so the block is still ours to free.
    GetNavMeshAllocator().free(data);
    RestoreTile(surfaceID, x, y);
    ErrorString(Format("Replacing NavMesh tile (%i, %i) failed. Error code: %x", x, y, status).c_str());
    return false;
}

void NavMeshManager::RemoveTile(int surfaceID, int x, int y)
{
    if (m_NavMesh == nullptr)
        return;
    const NavMeshTileRef ref = m_NavMesh->GetTileRefAt(uint32_t(surfaceID), x, y);
    if (ref != 0)
        m_NavMesh->RemoveTile(ref, nullptr, nullptr);
}

void NavMeshManager::RestoreTile(int surfaceID, int x, int y)
{
    NavMeshTileData* tile = m_NavMesh != nullptr ? FindBakedTile(surfaceID, x, y) : nullptr;
    // Without a baked tile, whatever stands at this place is left alone.
    if (tile == nullptr)
        return;
    NavMeshTileBlob* baked = &tile->m_MeshData;
    const NavMeshTile* current = m_NavMesh->GetTileAt(uint32_t(surfaceID), x, y);
    // The same block address means the baked tile is already in place; adding it again would only
    // make references to its polygons stale.
    if (current != nullptr && current->data == baked->data())
        return;
    RemoveTile(surfaceID, x, y);
    NavMeshTileRef ref = 0;
    m_NavMesh->AddTile(baked->data(), int(baked->size()), 0, uint32_t(surfaceID), &ref);
}

void NavMeshManager::GetBakedTiles(std::vector<BakedTile>& tiles) const
{
    // Counts empty blocks too, so the reserve is an upper bound that spares the list from growing
    // in the loop below.
    size_t count = 0;
    for (const auto& surface : m_Surfaces)
        count += surface.second.data->GetNavMeshTiles().size();
    tiles.clear();
    tiles.reserve(count);
    for (const auto& surface : m_Surfaces)
    {
        for (const NavMeshTileData& tile : surface.second.data->GetNavMeshTiles())
        {
            if (tile.m_MeshData.empty())
                continue;
            const NavMeshTileHeader* header = reinterpret_cast<const NavMeshTileHeader*>(tile.m_MeshData.data());
            const MinMaxAABB bounds(Vector3f(header->bmin[0], header->bmin[1], header->bmin[2]),
                                    Vector3f(header->bmax[0], header->bmax[1], header->bmax[2]));
            tiles.push_back(BakedTile{bounds, header->tileX, header->tileY, surface.first});
        }
    }
}

// The index follows the iteration order of m_Surfaces and must lie from 0 to its size minus 1; it
// is not checked.
int NavMeshManager::GetLoadedNavMeshData(int index) const
{
    auto surface = m_Surfaces.begin();
    std::advance(surface, index);
    return surface->second.data->GetInstanceID();
}

// Marks the data of every surface as a root, because the mesh points into its blocks.
void NavMeshManager::MarkLoadedDataAsRoots(GarbageCollectorThreadState& state) const
{
    for (const auto& surface : m_Surfaces)
        MarkInstanceIDAsRoot(surface.second.data->GetInstanceID(), state);
}

void NavMeshManager::SetAvoidancePredictionTime(float seconds)
{
    // Negative times become 0. The value is stored even without a crowd.
    m_AvoidancePredictionTime = std::max(seconds, 0.0f);
    if (m_CrowdManager != nullptr)
        m_CrowdManager->SetPredictionTime(m_AvoidancePredictionTime);
}

void NavMeshManager::SetPathfindingIterationsPerFrame(int iterations)
{
    m_PathfindingIterationsPerFrame = std::max(iterations, 0);
    if (m_CrowdManager != nullptr)
        m_CrowdManager->SetIterationsPerFrame(m_PathfindingIterationsPerFrame);
}

void NavMeshManager::SetAreaCost(int area, float cost)
{
    // The cost is not stored here, so without a crowd the call has no effect.
    if (m_CrowdManager != nullptr)
        m_CrowdManager->SetAreaCost(area, cost);
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return gNavMeshManager;
}

void CreateNavMeshManager()
{
    // A second call keeps the existing manager and its surfaces.
    if (gNavMeshManager != nullptr)
        return;
    gNavMeshManager = TOLVA_NEW(NavMeshManager, kMemAI)();
    NavMeshData::SetUnloadCallback(UnloadDataBeforeItGoes);
}

void DestroyNavMeshManager()
{
    // The callback goes first, so data unloaded from here on no longer reaches a manager that is
    // being destroyed.
    NavMeshData::SetUnloadCallback(nullptr);
    TOLVA_DELETE(gNavMeshManager, kMemAI);
    gNavMeshManager = nullptr;
}
