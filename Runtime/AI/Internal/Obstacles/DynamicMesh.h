#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

// The editable form of one tile's polygons while obstacles are cut out of it: convex polygons of
// at most 6 welded vertices, each with its neighbour links and one value of the caller's (the
// source polygon's index when made from a tile). Lives on one job thread for one tile's carving;
// every array is temporary memory. Interiors lie on the right of every edge in the (x, z) plane;
// a point p is inside a hull plane (n, d) when n.p + d <= 0.
class DynamicMesh
{
public:
    enum
    {
        kMaxPolyVerts = 6,
        kMaxHullPlanes = 128,                   // plane indices travel in 7 bits of an edge label
        kMaxVertices = 65536,                   // vertex indices are 16 bits
        kBucketCount = 2048,
    };

    struct Poly
    {
        uint16_t m_Neighbours[kMaxPolyVerts];   // edge k (vertex k to k + 1): 0 none, else polygon index + 1
        uint16_t m_VertexIDs[kMaxPolyVerts];
        uint8_t  m_VertexCount;                 // 3 to 6 in a finished mesh
        uint8_t  m_Status;                      // 0 taken unchanged from the tile, 1 made by clipping or merging
    };

    // A cutting volume: the intersection of the insides of its planes, cutting only the polygons
    // whose values are listed (every polygon for the planes-only form of ClipPolys).
    struct Hull
    {
        Hull() : m_Planes(kMemTempAlloc), m_Polygons(kMemTempAlloc) {}
        dynamic_array<Plane> m_Planes;
        dynamic_array<int32_t> m_Polygons;
    };
    typedef std::vector<Hull, stl_allocator<Hull, MemLabelIdentifier_TempAlloc>> HullList;
    typedef std::vector<dynamic_array<Plane>, stl_allocator<dynamic_array<Plane>, MemLabelIdentifier_TempAlloc>> PlaneHullList;

    explicit DynamicMesh(float tolerance);      // tolerance: welding radius and on-plane distance

    void Reserve(int vertexCount, int polygonCount);
    int  AddVertex(const Vector3f& p);          // appends without welding; answers its index
    int  FindOrAddVertex(const Vector3f& p);    // a vertex closer than the tolerance, else a new one
    void AddPolygon(const uint16_t* vertexIDs, int count, int32_t value);                 // status 0, no neighbours
    void AddPolygon(const Vector3f* positions, int count, int32_t value, uint8_t status);  // welds each position

    bool ClipPolys(const HullList& hulls);      // true when a polygon was cut
    bool ClipPolys(const PlaneHullList& hulls); // the same, every polygon cut by every hull
    void FindNeighbors();                       // drops degenerate polygons and unused vertices, links neighbours
    void MergePolygons();                       // merges neighbouring convex polygons of equal value

    int             GetPolyCount() const        { return int(m_Polys.size()); }
    const Poly&     GetPoly(int i) const        { return m_Polys[size_t(i)]; }
    int             GetVertexCount() const      { return int(m_Vertices.size()); }
    const Vector3f& GetVertex(int i) const      { return m_Vertices[size_t(i)]; }
    void            SetVertex(int i, const Vector3f& p) { m_Vertices[size_t(i)] = p; }
    int32_t         GetData(int i) const        { return m_Data[size_t(i)]; }
    float           GetTolerance() const        { return m_Tolerance; }
    bool            HasOverflowed() const       { return m_Overflowed; }   // more than kMaxVertices were asked for

    // A polygon piece of at most 6 positions while a cut polygon is rebuilt.
    struct Shape
    {
        Vector3f m_Verts[kMaxPolyVerts];
        int m_Count;
    };

private:
    struct ClipScratch;

    bool ClipPolysByHull(const Plane* planes, int planeCount, const int32_t* values, int valueCount, ClipScratch& scratch);
    int  CellOf(float value) const;
    int  BucketOf(int ix, int iy, int iz) const;
    void RemovePolyBySwap(size_t i);
    void GetPositions(const Poly& poly, Shape& shape) const;

    dynamic_array<Poly> m_Polys;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int32_t> m_Data;
    dynamic_array<int32_t> m_Next;              // the next vertex of the same bucket, -1 at the end
    dynamic_array<int32_t> m_Buckets;
    float m_Tolerance;
    float m_CellSize;
    bool m_Overflowed;
};

// The carving polygon helpers over (x, z): area(a, b, c) = (b.z - a.z)(c.x - a.x) - (c.z - a.z)(b.x - a.x),
// positive where c lies on the right of a to b.
float CarveArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool  IsConvexCarvePolygon(const Vector3f* verts, int count);      // every corner's area above 0.01
// Merges two convex polygons across an edge they share with exactly equal end points; false when
// the result would have more than 6 vertices, a corner of area 0.01 or less, or no shared edge.
bool  MergeCarvePolygons(const DynamicMesh::Shape& a, const DynamicMesh::Shape& b, DynamicMesh::Shape& merged);
