#pragma once

// The two interfaces between the terrain module and the terrain-physics module: the terrain
// manager (this module's, published by its setup) builds and sizes a heightmap's kit height field
// and makes terrain game objects; the terrain physics (published by the terrain-physics module)
// gives a terrain game object its collider. Reached through GetITerrainManager and
// GetITerrainPhysics (Runtime/Misc/ModuleInterfaces.h). Main thread only.

#include "Runtime/Math/Vector3.h"

class Collider;
class Heightmap;
class TerrainData;
struct KitMesh;
namespace Tolva { class GameObject; }

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
    // The heightmap's kit height field, built on first use; null without the physics module or
    // memory for the samples.
    virtual KitMesh*  GetHeightmapHeightField(Heightmap& heightmap) = 0;
    // ((width - 1) × scale.x, scale.y, (height - 1) × scale.z).
    virtual Vector3f  GetHeightmapSize(const Heightmap& heightmap) const = 0;
    // A game object "Terrain" over the data, with its collider when terrain physics is there.
    virtual Tolva::GameObject* CreateTerrainGameObject(TerrainData& data) = 0;
};

class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() {}
    // Adds a "TerrainCollider" to the game object over the data (may be null); null when refused.
    virtual Collider* CreateTerrainCollider(Tolva::GameObject& gameObject, TerrainData* data) = 0;
};
