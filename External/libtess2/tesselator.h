#pragma once

// Polygon tessellation: contours in, triangles out. This machine's layer runs over the system's
// GLU tessellator and offers only what the engine calls.

typedef float TESSreal;
typedef int   TESSindex;
typedef struct TESStesselator TESStesselator;
typedef struct TESSalloc TESSalloc;   // custom allocators are not supported; pass null

enum TessWindingRule
{
    TESS_WINDING_ODD,
    TESS_WINDING_NONZERO,
    TESS_WINDING_POSITIVE,
    TESS_WINDING_NEGATIVE,
    TESS_WINDING_ABS_GEQ_TWO,
};

enum TessElementType
{
    TESS_POLYGONS,   // polygons of at most polySize vertices; this layer makes triangles only
};

// A new tessellator with the default allocator; null when out of memory or given an allocator.
TESStesselator* tessNewTess(TESSalloc* alloc);
// Frees the tessellator and its results.
void tessDeleteTess(TESStesselator* tess);
// Adds one closed contour of count vertices of size (2 or 3) coordinates, stride bytes apart.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);
// Tessellates the contours under the winding rule into triangles (polySize 3, TESS_POLYGONS)
// with vertexSize (2 or 3) coordinates per output vertex, facing the normal (null: +z); the
// contours are consumed. Returns 1 on success, 0 on failure or an unsupported request.
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal);

int              tessGetVertexCount(TESStesselator* tess);    // output vertices
const TESSreal*  tessGetVertices(TESStesselator* tess);       // vertexSize coordinates each
int              tessGetElementCount(TESStesselator* tess);   // output triangles
const TESSindex* tessGetElements(TESStesselator* tess);       // polySize vertex indices each
