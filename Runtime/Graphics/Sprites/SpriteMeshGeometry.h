#pragma once

#include "Runtime/Graphics/Sprites/SpriteMeshGenerator.h"

// Geometry helpers shared by the stages of the sprite mesh generator.

// (b.y - a.y, a.x - b.x) normalised: the outward normal of the edge a -> b; zero when shorter than 1e-5
Vector2f SpriteEdgeNormal(const SpriteMeshGenerator::Vertex& a, const SpriteMeshGenerator::Vertex& b);
// the normalised sum of the normals of the edges into and out of point i
Vector2f SpriteVertexNormal(const SpriteMeshGenerator::Vertices& points, size_t i);
// floor(v + 0.5), the sum rounded to float first
float    SpriteRoundToPixel(float v);
// erases points that lie within 1e-4 of the segment between their neighbours
void     RemoveCollinearPoints(SpriteMeshGenerator::Vertices& points);
// simplifies a path to the detail (0 keeps most, 1 least) with the mode (1: area costs and
// clipping to the bounds; others: farthest points)
void     SimplifySpritePath(SpriteMeshGenerator::Path& path, float detail, int mode);
