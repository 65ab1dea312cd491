#pragma once

#include <cstdint>

class Mesh;

// The built-in primitive meshes of the player's built-in resources file, generated here. Every
// shape is centred on the origin, Y up, one triangle sub-mesh with positions, normals, texture
// coordinates (set 0) and tangents (w -1: texture u runs to the right, v up, seen from outside);
// front faces are clockwise seen from outside, as the engine draws them.
//   Cube       1 x 1 x 1, four vertices per face                        24 vertices,  12 triangles
//   Sphere     radius 0.5, 24 segments around, 16 from pole to pole      425 vertices, 720 triangles
//   Plane      10 x 10 in XZ facing +Y, 10 x 10 cells                    121 vertices, 200 triangles
//   Capsule    radius 0.5, 2 high, 24 around, 8 rings per half sphere    450 vertices, 768 triangles
//   Cylinder   radius 0.5, 2 high, 24 around, flat caps                  100 vertices,  96 triangles
//   Quad       1 x 1 in XY facing -Z                                       4 vertices,   2 triangles
// and the light volumes of the deferred render paths (no texture: coordinates 0), each enclosing
// what a light's range scales, its faces seen from outside:
//   icosahedron  the 20 faces, nearest face 1 from the centre              12 vertices,  20 triangles
//   icosphere    the icosahedron split twice, nearest face 1              162 vertices, 320 triangles
//   pyramid      apex at the centre, square base of corners (+-1, +-1, 1)  16 vertices,   6 triangles
namespace GameBuilder
{
enum PrimitiveShape
{
    kPrimitiveShapeCube,
    kPrimitiveShapeSphere,
    kPrimitiveShapePlane,
    kPrimitiveShapeCapsule,
    kPrimitiveShapeCylinder,
    kPrimitiveShapeQuad,
    kPrimitiveShapeCoarseLightSphere,
    kPrimitiveShapeFineLightSphere,
    kPrimitiveShapeSpotLightPyramid,
};

struct BuiltinMeshSource
{
    const char*    resourceName;    // the name the player asks for ("Cube.fbx")
    const char*    meshName;        // the mesh's own name
    long long      localIdentifier;
    PrimitiveShape shape;
};

extern const BuiltinMeshSource kBuiltinMeshSources[9];

// Replaces the mesh's geometry by the shape's, bounds recalculated; false with the engine's
// logged refusal when the mesh takes none of it.
bool GeneratePrimitiveMesh(PrimitiveShape shape, Mesh& mesh);
}
