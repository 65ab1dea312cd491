#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <map>
#include <utility>
#include <vector>

class CrowdManager;
class HeightMeshQuery;
class NavMesh;
class NavMeshData;
class NavMeshQuery;
struct NavMeshTileData;
struct GarbageCollectorThreadState;

// The navigation state of the process: the tile store with every loaded navigation data as one
// surface of it, the query for scripts, the height query and the crowd. Scenes hand it the data
// their settings name; a data shared by several scenes loads once and stays until the last of
// them unloads. Every further data must be baked with the first one's parameters. Once the last
// surface goes the manager is back without data (the crowd object stays, re-initialised by the
// next data). Main thread; the crowd runs its stages as jobs inside the navigation update.
class NavMeshManager
{
public:
    static constexpr int kQueryNodes = 4096;
    static constexpr float kDefaultPredictionTime = 2.0f;
    static constexpr int kDefaultIterationsPerFrame = 100;

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Records that the scene uses the data and loads it unless a scene already does; null does nothing.
    void AddNavMeshData(int sceneHandle, NavMeshData* data);
    // Loads the data as a new surface: its tiles, height data and automatic links. The surface ID,
    // or 0 (logged) when a tile is refused; the tiles added before it are removed again.
    int LoadNavMeshData(NavMeshData& data);
    // Forgets the scene's uses; a data no other scene uses is unloaded.
    void UnloadScene(int sceneHandle);
    // Removes every surface loaded from the data and every scene's use of it.
    void UnloadNavMeshData(const NavMeshData& data);
    void RemoveSurface(int surfaceID);

    int GetLoadedNavMeshDataCount() const       { return int(m_Surfaces.size()); }
    int GetLoadedNavMeshData(int index) const;  // the instance ID of the index-th surface's data, in surface order
    // Marks every loaded data as reachable while unused assets are collected.
    void MarkLoadedDataAsRoots(GarbageCollectorThreadState& state) const;

    // Stored not below 0, and passed to the crowd; both return to their defaults without data.
    void SetAvoidancePredictionTime(float seconds);
    float GetAvoidancePredictionTime() const    { return m_AvoidancePredictionTime; }
    void SetPathfindingIterationsPerFrame(int iterations);
    int GetPathfindingIterationsPerFrame() const { return m_PathfindingIterationsPerFrame; }
    // A new cost of the area table, passed to the crowd when there is one.
    void SetAreaCost(int area, float cost);

    NavMesh* GetNavMesh() const                 { return m_NavMesh; }           // null without data
    NavMeshQuery* GetNavMeshQuery() const       { return m_NavMeshQuery; }      // null without data
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }   // null without data
    CrowdManager* GetCrowdManager() const       { return m_CrowdManager; }      // null until the first data
    const NavMeshParams& GetNavMeshParams() const { return m_NavMeshParams; }
    const Vector3f& GetQueryExtents() const     { return m_QueryExtents; }

    // What carving does to the tiles of a surface, each named by its surface ID and coordinates.
    struct BakedTile
    {
        MinMaxAABB bounds;                      // from the tile's header
        int x, y;
        int surfaceID;
    };
    // Puts the carved block (from the navigation allocator) in place of the tile there; the store
    // owns it from then on. A block the store refuses is freed, the baked tile is put back and
    // the refusal logged (false).
    bool ReplaceTile(int surfaceID, int x, int y, unsigned char* data, int dataSize);
    void RemoveTile(int surfaceID, int x, int y);
    // Puts the surface's baked block back at (x, y) unless it is already the one there.
    void RestoreTile(int surfaceID, int x, int y);
    // Every baked tile of every loaded surface, in surface and tile order.
    void GetBakedTiles(std::vector<BakedTile>& tiles) const;

    // The navigation update before the scripts' Update: the crowd moves by the frame's delta time
    // (nothing without data or in a frame of no time).
    void UpdateNavigation(float deltaTime);

private:
    struct LoadedSurface
    {
        NavMeshData* data;
        std::vector<std::pair<int, int>> tiles;             // tile x and y of every tile added, in tile order
        std::vector<NavMeshPolyRef> offMeshLinks;           // the automatic links added
    };

    // The state of the first data: tile store, queries and crowd; logged and cleaned up on failure.
    void CreateNavMesh(const NavMeshData& data);
    bool IsReferenced(const NavMeshData* data) const;
    NavMeshTileData* FindBakedTile(int surfaceID, int x, int y) const;     // null when the surface has none there
    void RemoveTiles(int surfaceID, const std::vector<std::pair<int, int>>& tiles);
    void Cleanup();                                         // back to the state without data

    NavMeshParams m_NavMeshParams;
    Vector3f m_QueryExtents;
    float m_AvoidancePredictionTime;
    int m_PathfindingIterationsPerFrame;
    CrowdManager* m_CrowdManager;
    NavMesh* m_NavMesh;
    NavMeshQuery* m_NavMeshQuery;
    HeightMeshQuery* m_HeightMeshQuery;
    int m_NextSurfaceID;
    std::map<int, LoadedSurface> m_Surfaces;
    std::vector<std::pair<int, NavMeshData*>> m_SceneReferences;   // scene handle and the data it names
};

// The one manager, null before the navigation settings class is initialised and after its clean-up.
NavMeshManager* GetNavMeshManagerPtr();
void CreateNavMeshManager();
void DestroyNavMeshManager();
