#pragma once

// A mesh's collision data: its vertex positions welded (equal positions merged), its triangles
// as 16-bit indices into them (strips made lists, degenerate triangles left out) and, for each
// vertex of the mesh, its welded index. A sub-mesh of quads, lines or points, or without indices,
// makes no collision data (logged with the mesh's description); a mesh without vertices neither
// (silently).

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Mesh;

bool ExtractDataFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& triangles, dynamic_array<uint16_t>& remap);

// "Scene hierarchy path \"…\", Mesh asset path \"\" Mesh name \"…\"" (the path part left out when
// the mesh's owner has none).
TolvaStr DescribeCollisionMesh(const Mesh& mesh);
