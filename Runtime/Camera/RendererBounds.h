#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Tolva { class GameObject; }

// Bounds of a game object from its renderer, the first component derived from Renderer (class
// 25). The zero box means nothing to bound.

// the renderer's world box; false and the zero box without a renderer or when the box's
// extent is exactly zero (a NaN extent counts as non-zero)
bool CalculateWorldAABB(Tolva::GameObject& gameObject, AABB* result);
// the same box, the flag dropped (the scripting bounds property of renderers)
AABB CalculateWorldAABB(Tolva::GameObject& gameObject);
// the renderer's local box brought into the game object's local space through its transform's
// world-to-local matrix; false and the zero box without a renderer or for a zero local box
bool CalculateLocalAABB(Tolva::GameObject& gameObject, AABB* result);
