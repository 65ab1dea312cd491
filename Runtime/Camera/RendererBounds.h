#pragma once

#include "Runtime/Geometry/AABB.h"

class BaseRenderer;
class Matrix4x4f;

// Bounds of a game object from its renderer: the caller passes the object's first component
// derived from Renderer (null when it has none). The zero box means nothing to bound.

// the renderer's world box; false and the zero box without a renderer or when the box's
// extent is exactly zero (a NaN extent counts as non-zero)
bool CalculateWorldAABB(BaseRenderer* renderer, AABB* result);
// the same box, the flag dropped (the scripting bounds property of renderers)
AABB CalculateWorldAABB(BaseRenderer* renderer);
// the renderer's local box brought into its game object's local space (worldToLocal is that
// object's world-to-local matrix); false and the zero box without a renderer or for a zero local box
bool CalculateLocalAABB(BaseRenderer* renderer, const Matrix4x4f& worldToLocal, AABB* result);
