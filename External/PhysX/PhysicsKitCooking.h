#pragma once

// Cooking: positions and triangles (or points for a convex hull) made into the bytes of a kit mesh
// in a stream, and kit meshes made again from such bytes. The bytes are the kit's own format: a
// four-byte kind ("TMSH" triangle mesh, "CVXH" convex hull), an endianness tag ('L' or 'B', as
// the cooking parameters' target platform asks) and three zero bytes, then in that byte order
// the version (1), the point count, the triangle count (0 for a hull), the points (three floats
// each) and the triangles (three 16-bit indices each). A hull keeps at most the descriptor's
// vertex limit of its corners (the farthest from its centre). Reading checks every field; bytes
// that make no mesh are logged and give null. The parameters are the process's; a bake changes
// them for its own duration only, so no other cooking may run meanwhile.

#include "Runtime/Math/Vector3.h"

#include <cstdint>

class PhysicsKit;
struct KitMesh;

class KitOutputStream
{
public:
    virtual ~KitOutputStream() {}
    virtual uint32_t Write(const void* data, uint32_t count) = 0;     // the count written
};

class KitInputStream
{
public:
    virtual ~KitInputStream() {}
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;          // the count read, fewer at the end
};

enum KitCookingPlatform
{
    kKitCookingLittleEndian = 0,
    kKitCookingBigEndian = 1,
};

struct KitCookingParams
{
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    float meshSizePerformanceTradeOff = 0.55f;
    bool  buildTriangleAdjacencies = false;
    int   targetPlatform = kKitCookingLittleEndian;
};

enum KitMeshDescFlag
{
    kKitMeshFlipNormals = 1,
    kKitMesh16BitIndices = 2,
    kKitConvexComputeHull = 4,
};

struct KitTriangleMeshDesc
{
    const Vector3f* points = nullptr;
    int pointCount = 0;
    const uint16_t* triangles = nullptr;    // three indices each
    int triangleCount = 0;
    uint32_t flags = kKitMesh16BitIndices;
};

struct KitConvexMeshDesc
{
    const Vector3f* points = nullptr;
    int pointCount = 0;
    uint32_t flags = kKitConvexComputeHull;
    int vertexLimit = 256;
};

const KitCookingParams& GetKitCookingParams();
void SetKitCookingParams(const KitCookingParams& params);

// False (nothing or part written) for a descriptor that makes no mesh.
bool CookKitTriangleMesh(const KitTriangleMeshDesc& desc, KitOutputStream& stream);
bool CookKitConvexMesh(const KitConvexMeshDesc& desc, KitOutputStream& stream);

// The kit's mesh of the stream's bytes from where it stands; null (logged) for bytes of another
// kind, version or shape.
KitMesh* CreateKitTriangleMesh(PhysicsKit& kit, KitInputStream& stream);
KitMesh* CreateKitConvexMesh(PhysicsKit& kit, KitInputStream& stream);
