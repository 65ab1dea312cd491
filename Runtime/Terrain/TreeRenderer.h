#pragma once

// The trees of one terrain for one camera, kept in the terrain's renderer set next to its heightmap
// renderer. Each frame the trees of mesh prototypes within the mesh range are queued as one-frame
// renderers of the camera, one per material of their prototype, with their per-tree shader values
// (bending in the wind, colour, scale, squash plane). Billboards are not drawn yet: the trees end
// at the billboard distance, as on a device without render textures. Main thread only.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class AABB;
class Camera;
class TreeDatabase;
struct TreeInstance;

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& trees, const Vector3f& terrainPosition);

    // False when no prototype could be set up: the renderer then never draws.
    bool IsActive() const                   { return m_Trees != nullptr; }

    // Queues the camera's mesh trees nearer than the billboard distance (horizontally), on the
    // terrain's layer, casting and receiving shadows; without billboards there is no cross-fade
    // band and no tree beyond it.
    void Render(Camera& camera, float billboardDistance, int layer);

    // A tree's tint: the instance colour lit by its lightmap colour, per channel in 0..1.
    static Vector4f TreeColor(const TreeInstance& tree);
    // The rotation that bends a tree of the box in the wind at the time, and the wind vector.
    static Matrix4x4f ComputeTreeBend(const AABB& box, float bendFactor, float time, Vector4f& wind);

private:
    TreeDatabase* m_Trees;
    Vector3f m_TerrainSize;
    Vector3f m_TerrainPosition;
};
