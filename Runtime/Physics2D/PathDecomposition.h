#pragma once

// Closed paths (possibly concave, overlapping, with holes by the odd winding rule) mapped into
// body space and cut into convex Box2D polygons of at most 8 vertices: the tessellator's
// triangles, merged across shared edges while the result stays convex and small enough.

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Math/Matrix4x4.h"

#include <box2d/b2_polygon_shape.h>

#include <vector>

struct DecomposedPaths
{
    std::vector<b2PolygonShape> shapes;
    bool droppedPieces = false;     // a piece was degenerate or not a valid convex polygon
};

// Paths of fewer than three points, with a non-finite point or one farther than about 1000000
// from the origin are left out; each point is offset, then mapped through matrix.
DecomposedPaths DecomposePaths(const Polygon2D& polygon, const Vector2f& offset, const Matrix4x4f& matrix, float radius);

// The merge step alone: triangles (CCW index triples into points) merged into convex pieces of
// at most maxVertices indices, each CCW.
std::vector<std::vector<int>> MergeConvexPieces(const std::vector<Vector2f>& points, const std::vector<int>& triangles,
                                                int maxVertices);
