#pragma once

// Whether Box2D can build a convex polygon from points: 3 to 8 points that stay more than two
// after welding, whose hull has at most 8 vertices, no degenerate edge and a positive area.

#include "Runtime/Math/Vector2.h"

bool IsValidPolygon(const Vector2f* points, int count);
