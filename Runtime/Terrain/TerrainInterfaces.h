#pragma once

// The two interfaces between the terrain module and the rest of the engine: the terrain manager
// (this module's, published by its setup) through which cameras cull and draw terrains, the
// terrain collider builds and sizes a heightmap's kit height field, navigation samples heights,
// global illumination and probes read bounds and materials, and lightmap settings shift indices;
// and the terrain physics (published by the terrain-physics module), which gives a terrain game
// object its collider. Reached through GetITerrainManager and GetITerrainPhysics
// (Runtime/Misc/ModuleInterfaces.h); either may be absent. Main thread only.

#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Camera;
class Collider;
class Heightmap;
class Mesh;
class Object;
class Terrain;
class TerrainData;
struct CullingParameters;
struct LODDataArray;
struct KitMesh;
namespace Tolva { class GameObject; class Material; }

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
    // The heightmap's kit height field, built on first use; null without the physics module or
    // memory for the samples.
    virtual KitMesh*  GetHeightmapHeightField(Heightmap& heightmap) = 0;
    // ((width - 1) × scale.x, scale.y, (height - 1) × scale.z).
    virtual Vector3f  GetHeightmapSize(const Heightmap& heightmap) const = 0;
    // The height of the terrain data at the world position, the terrain placed at its position;
    // false (the output untouched) for an object that is not terrain data or a point off it.
    virtual bool      SampleHeightAtPosition(Object* data, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                             float& height) const = 0;
    // Once per culled camera, before the scene is culled: every active terrain the camera's mask
    // sees queues its patches with the camera.
    virtual void      CullAllTerrains(Camera& camera, const CullingParameters& parameters) = 0;
    virtual void      ResetLightmapsOfAllTerrains() = 0;
    virtual void      AddTerrain(Terrain& terrain) = 0;
    virtual void      RemoveTerrain(Terrain& terrain) = 0;
    // The earliest registered active terrain, or null.
    virtual Terrain*  GetActiveTerrain() const = 0;
    // The active terrains in registration order.
    virtual const dynamic_array<Terrain*>& GetActiveTerrains() const = 0;
    virtual void      ReleaseRendererBuffers() = 0;
    virtual void      RecreateRendererBuffers() = 0;
    virtual Tolva::Material* GetBaseMapMaterial(const Terrain& terrain) const = 0;
    virtual Tintforge::FastPropertyName GetBaseMapTextureProperty() const = 0;
    virtual AABB      GetTerrainBounds(const Terrain& terrain) const = 0;
    virtual AABB      GetTerrainBoundsForGI(const Terrain& terrain) const = 0;
    virtual Mesh*     GetGIQuadMesh(Terrain& terrain) = 0;
    // The tree scene nodes of the terrains the camera drew this cull, appended with their world
    // bounds, and each terrain's LOD levels for the camera in its LOD set (sets[slot] for the
    // tree renderer's LOD group manager slot below setCount). They live until the camera's next
    // collection.
    virtual void      CollectTreeRenderers(Camera& camera, const CullingParameters& parameters, dynamic_array<SceneNode>& nodes,
                                           dynamic_array<AABB>& bounds, LODDataArray* sets, size_t setCount) = 0;
    // After culling: the visible ones of the nodes last collected for the camera (indices into
    // them) are prepared for drawing, each once per collection.
    virtual void      PrepareTreeNodesForRender(Camera& camera, const int32_t* visible, size_t count) = 0;
    // Static indices from staticStart below 0xFFFE move by staticOffset (modulo 65536), realtime
    // ones likewise.
    virtual void      ShiftLightmapIndices(int staticStart, int staticOffset, int realtimeStart, int realtimeOffset) = 0;
    // records: count records of three 32-bit words, the second an instance ID; the terrains among
    // them get the offsets added to their indices below 0xFFFE.
    virtual void      OffsetSceneLightmapIndices(const int32_t* records, size_t count, int staticOffset, int realtimeOffset) = 0;
    // An active game object "Terrain" with a Transform and a Terrain over the data (may be null),
    // and its collider when terrain physics is there.
    virtual Tolva::GameObject* CreateTerrainGameObject(TerrainData* data) = 0;
    virtual void      ReattachTerrainDataUsers() = 0;
};

class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() {}
    // Adds a "TerrainCollider" to the game object over the data (may be null); null when refused.
    virtual Collider* CreateTerrainCollider(Tolva::GameObject& gameObject, TerrainData* data) = 0;
};
