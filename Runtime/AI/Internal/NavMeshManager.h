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
class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class NavMeshData;
class NavMeshQuery;
class NavMeshQueryFilter;
class OffMeshLink;
class Transform;
struct NavMeshPath;
struct NavMeshQueryHit;
struct NavMeshTileData;
struct NavMeshTriangulation;
struct GarbageCollectorThreadState;
namespace Tolva
{
class Component;
}

// The navigation state of the process: the tile store with every loaded navigation data as one
// surface of it, the query for scripts, the height query, the crowd and the carving. Scenes hand it the data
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
    NavMeshCarving* GetCarving() const          { return m_Carving; }           // null until the first data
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
    // The surface's baked block at (x, y): null and 0 when it has none.
    void GetBakedTileData(int surfaceID, int x, int y, const unsigned char*& data, int& size) const;

    // Script and component queries of the loaded mesh; without data they fail (false, 0, the
    // empty hit) and log nothing.
    bool Raycast(NavMeshQueryHit& hit, const Vector3f& source, const Vector3f& target, const NavMeshQueryFilter& filter) const;
    bool DistanceToEdge(NavMeshQueryHit& hit, const Vector3f& position, const NavMeshQueryFilter& filter) const;
    bool SamplePosition(NavMeshQueryHit& hit, const Vector3f& position, const NavMeshQueryFilter& filter, float maxDistance) const;
    // The polygons from the source's to the target's (or the nearest reached); 0 and the path
    // untouched for a non-finite end point or one off the mesh.
    int CalculatePolygonPath(NavMeshPath& path, const Vector3f& source, const Vector3f& target, const NavMeshQueryFilter& filter) const;
    // The path's corners, at most maxCorners (at least 2) of them; 0 when it has none.
    int CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const;
    void Triangulate(NavMeshTriangulation& result) const;

    // Off-mesh connections of components and agents; without a mesh they do nothing or fail.
    NavMeshPolyRef AddOffMeshLink(const Vector3f& start, const Vector3f& end, int ownerInstanceID, bool bidirectional, unsigned char area);
    void RemoveOffMeshLink(NavMeshPolyRef ref);
    void SetOffMeshLinkCostModifier(NavMeshPolyRef ref, float cost);
    // Sets the flags of its area on an inactive link or clears an active one's; else nothing.
    void SetOffMeshLinkActivated(NavMeshPolyRef ref, bool activated);
    bool GetOffMeshLinkEndPoints(NavMeshPolyRef ref, Vector3f& start, Vector3f& end, float& radius) const;
    bool IsOffMeshLinkOccupied(NavMeshPolyRef ref) const;

    // The enabled components; each keeps its index, removal is swap-with-last.
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);
    // An obstacle leaving takes its carving record and its crowd obstacle with it.
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    int GetAgentCount() const                   { return int(m_Agents.size()); }
    int GetOffMeshLinkCount() const             { return int(m_OffMeshLinks.size()); }
    int GetObstacleCount() const                { return int(m_Obstacles.size()); }
    NavMeshAgent& GetAgent(int index) const     { return *m_Agents[size_t(index)]; }
    // The obstacle's carving record and crowd obstacle (-1 none).
    int GetObstacleCarveHandle(int index) const { return m_Obstacles[size_t(index)].carveHandle; }
    int GetObstacleCrowdHandle(int index) const { return m_Obstacles[size_t(index)].crowdHandle; }

    // The navigation update before the scripts' Update: the tiles carved last frame go in, links
    // follow their transforms, then, with agents registered and time passing, the crowd moves
    // and the agents' transforms follow.
    void UpdateNavigation(float deltaTime);
    // The obstacle update after the scripts' Update: each obstacle either carves (standing still)
    // or is a crowd obstacle, never both; the tiles to carve are picked and their jobs started,
    // their results applied by the next navigation update (at once outside play).
    void UpdateCarvingObstacles(float deltaTime);

private:
    struct ObstacleEntry
    {
        NavMeshObstacle* obstacle;
        int carveHandle;
        int crowdHandle;
    };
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
    void UpdateOffMeshLinks();
    void AnnounceNavMeshAdded();                            // agents off the mesh try to join it
    void CleanupComponents();                               // agents leave the crowd, links their connections
    void ForgetComponents();                                // no component stays registered with a manager that goes
    void UpdateAgentTransforms(float deltaTime);
    void UpdateObstacle(ObstacleEntry& entry, float deltaTime);
    // The warning when an agent and an obstacle of one game object are both registered.
    static void WarnOfAgentAndObstacle(const Tolva::Component& component, bool otherRegistered);

    NavMeshParams m_NavMeshParams;
    Vector3f m_QueryExtents;
    float m_AvoidancePredictionTime;
    int m_PathfindingIterationsPerFrame;
    CrowdManager* m_CrowdManager;
    NavMeshCarving* m_Carving;
    NavMesh* m_NavMesh;
    NavMeshQuery* m_NavMeshQuery;
    HeightMeshQuery* m_HeightMeshQuery;
    int m_NextSurfaceID;
    std::map<int, LoadedSurface> m_Surfaces;
    std::vector<std::pair<int, NavMeshData*>> m_SceneReferences;   // scene handle and the data it names
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<ObstacleEntry> m_Obstacles;
    std::vector<OffMeshLink*> m_OffMeshLinks;
};

// The one manager, null before the navigation settings class is initialised and after its clean-up.
NavMeshManager* GetNavMeshManagerPtr();
void CreateNavMeshManager();
void DestroyNavMeshManager();
