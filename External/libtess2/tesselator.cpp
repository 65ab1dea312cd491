#include "External/libtess2/tesselator.h"

#include <GL/glu.h>

#include <cstddef>
#include <deque>
#include <new>
#include <vector>

namespace
{
struct TessVertex
{
    GLdouble coords[3];
    int      output;    // index among the output vertices, -1 until a triangle uses it
};
}

struct TESStesselator
{
    GLUtesselator*          glu = nullptr;
    std::deque<TessVertex>  vertices;      // stable addresses for the GLU callbacks
    std::vector<size_t>     contourStarts;
    std::vector<TESSreal>   outVertices;
    std::vector<TESSindex>  outElements;
    int                     vertexSize = 2;
    bool                    failed = false;
};

namespace
{
#ifndef CALLBACK
#define CALLBACK
#endif
typedef void (CALLBACK* GluCallback)();

void CALLBACK OnBegin(GLenum, void*)
{
}

// Having an edge-flag callback makes GLU emit independent triangles only.
void CALLBACK OnEdgeFlag(GLboolean, void*)
{
}

void CALLBACK OnVertex(void* vertexData, void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    TessVertex* vertex = static_cast<TessVertex*>(vertexData);
    if (vertex->output < 0)
    {
        vertex->output = int(tess->outVertices.size() / size_t(tess->vertexSize));
        for (int c = 0; c < tess->vertexSize; ++c)
            tess->outVertices.push_back(TESSreal(vertex->coords[c]));
    }
    tess->outElements.push_back(vertex->output);
}

void CALLBACK OnEnd(void*)
{
}

// A new vertex where edges cross or merge.
void CALLBACK OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    tess->vertices.push_back(TessVertex{ { coords[0], coords[1], coords[2] }, -1 });
    *outData = &tess->vertices.back();
}

void CALLBACK OnError(GLenum, void* polygonData)
{
    static_cast<TESStesselator*>(polygonData)->failed = true;
}

GLdouble GluWindingRule(int rule)
{
    switch (rule)
    {
        case TESS_WINDING_ODD:         return GLU_TESS_WINDING_ODD;
        case TESS_WINDING_POSITIVE:    return GLU_TESS_WINDING_POSITIVE;
        case TESS_WINDING_NEGATIVE:    return GLU_TESS_WINDING_NEGATIVE;
        case TESS_WINDING_ABS_GEQ_TWO: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        default:                       return GLU_TESS_WINDING_NONZERO;
    }
}
}

TESStesselator* tessNewTess(TESSalloc* alloc)
{
    if (alloc != nullptr)
        return nullptr;
    TESStesselator* tess = new (std::nothrow) TESStesselator;
    if (tess == nullptr)
        return nullptr;
    tess->glu = gluNewTess();
    if (tess->glu == nullptr)
    {
        delete tess;
        return nullptr;
    }
    gluTessCallback(tess->glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<GluCallback>(OnBegin));
    gluTessCallback(tess->glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(OnEdgeFlag));
    gluTessCallback(tess->glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(OnVertex));
    gluTessCallback(tess->glu, GLU_TESS_END_DATA, reinterpret_cast<GluCallback>(OnEnd));
    gluTessCallback(tess->glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(OnCombine));
    gluTessCallback(tess->glu, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(OnError));
    return tess;
}

void tessDeleteTess(TESStesselator* tess)
{
    if (tess == nullptr)
        return;
    gluDeleteTess(tess->glu);
    delete tess;
}

void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || pointer == nullptr || count <= 0 || size < 2 || size > 3)
        return;
    tess->contourStarts.push_back(tess->vertices.size());
    const unsigned char* bytes = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i)
    {
        const TESSreal* v = reinterpret_cast<const TESSreal*>(bytes + size_t(i) * size_t(stride));
        tess->vertices.push_back(TessVertex{ { v[0], v[1], size == 3 ? v[2] : 0.0 }, -1 });
    }
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal)
{
    if (tess == nullptr || elementType != TESS_POLYGONS || polySize != 3 || vertexSize < 2 || vertexSize > 3)
        return 0;
    tess->outVertices.clear();
    tess->outElements.clear();
    tess->vertexSize = vertexSize;
    tess->failed = false;

    gluTessProperty(tess->glu, GLU_TESS_WINDING_RULE, GluWindingRule(windingRule));
    if (normal != nullptr)
        gluTessNormal(tess->glu, normal[0], normal[1], normal[2]);
    else
        gluTessNormal(tess->glu, 0.0, 0.0, 1.0);

    // Contours are fed from the vertex store; combine callbacks append behind them.
    const size_t inputCount = tess->vertices.size();
    gluTessBeginPolygon(tess->glu, tess);
    for (size_t c = 0; c < tess->contourStarts.size(); ++c)
    {
        const size_t end = c + 1 < tess->contourStarts.size() ? tess->contourStarts[c + 1] : inputCount;
        gluTessBeginContour(tess->glu);
        for (size_t v = tess->contourStarts[c]; v < end; ++v)
            gluTessVertex(tess->glu, tess->vertices[v].coords, &tess->vertices[v]);
        gluTessEndContour(tess->glu);
    }
    gluTessEndPolygon(tess->glu);
    tess->contourStarts.clear();

    if (tess->failed || tess->outElements.size() % 3 != 0)
    {
        tess->outVertices.clear();
        tess->outElements.clear();
        tess->vertices.clear();
        return 0;
    }
    tess->vertices.clear();
    return 1;
}

int tessGetVertexCount(TESStesselator* tess)
{
    return int(tess->outVertices.size() / size_t(tess->vertexSize));
}

const TESSreal* tessGetVertices(TESStesselator* tess)
{
    return tess->outVertices.data();
}

int tessGetElementCount(TESStesselator* tess)
{
    return int(tess->outElements.size() / 3);
}

const TESSindex* tessGetElements(TESStesselator* tess)
{
    return tess->outElements.data();
}
