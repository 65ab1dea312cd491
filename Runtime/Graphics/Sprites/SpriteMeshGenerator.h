#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

// Turns the alpha of a rectangle of pixels into closed outlines (outer outlines and holes),
// simplifies them to a level of detail and triangulates them. Everything is in pixel units of the
// rectangle with corner coordinates: pixel (j, i) spans (j, i) to (j + 1, i + 1); row 0 is the
// first row of the pixels. Outer outlines have a positive shoelace area, holes a negative one.
// A generator lives on its caller's stack and serves one shape on one thread.
class SpriteMeshGenerator
{
public:
    enum { kMaxMeshVertices = 65535 };   // 16-bit indices
    enum { kOuterSign = '+', kHoleSign = '-' };

    struct Vertex
    {
        float x, y;             // position
        float nx, ny;           // outward normal (computed before use)
        int   convexity;        // +1 or -1
        float accumulatedCost;  // area added here by removals of the neighbours
        float removalCost;      // area removing this vertex adds; -1 when it cannot be removed
        float pushDistance;     // how far the neighbours move along their normals on removal

        static Vertex At(float px, float py) { Vertex v = { px, py, 0, 0, 0, 0, 0, 0 }; return v; }
    };
    typedef std::vector<Vertex, stl_allocator<Vertex, MemLabelIdentifier_Sprites> > Vertices;

    // One bit per corner, bit x + y * width; a set bit belongs to the opaque region.
    class Mask
    {
    public:
        Mask() : m_Width(0), m_Height(0), m_Bits(kMemDefault) {}

        // corners of pixels whose alpha exceeds the tolerance, grown by extrude pixels (city-block)
        void Build(const ColorRGBA32* pixels, int width, int height, uint8_t alphaTolerance, int extrude);
        int  GetWidth() const               { return m_Width; }    // pixel width + 1
        int  GetHeight() const              { return m_Height; }   // pixel height + 1
        bool Contains(int x, int y) const   { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
        bool Get(int x, int y) const        { const uint32_t i = uint32_t(x + y * m_Width); return (m_Bits[i >> 5] >> (i & 31)) & 1; }
        void Toggle(int x, int y)           { const uint32_t i = uint32_t(x + y * m_Width); m_Bits[i >> 5] ^= 1u << (i & 31); }
        void Clear(int x, int y)            { const uint32_t i = uint32_t(x + y * m_Width); m_Bits[i >> 5] &= ~(1u << (i & 31)); }
        // the first set corner in bit order; false when none is set
        bool FindFirst(int& x, int& y) const;

    private:
        int m_Width, m_Height;
        dynamic_array<uint32_t> m_Bits;
    };

    // One outline with the rectangle size it was traced in.
    class Path
    {
    public:
        Path() : m_Width(0), m_Height(0), m_Sign(kOuterSign), m_Area(0), m_MinX(0), m_MinY(0), m_MaxX(0), m_MaxY(0) {}

        // stores the pixel size and recomputes the bounds (for outlines a caller supplies)
        void SetSize(int width, int height);
        // bounds of the points clamped to the rectangle
        void ComputeBounds();

        Vertices          m_Points;       // the current outline
        int               m_Width, m_Height;
        int               m_Sign;         // kOuterSign or kHoleSign
        float             m_Area;         // traced area in square pixels, never negative
        float             m_MinX, m_MinY, m_MaxX, m_MaxY;
        Vertices          m_BasePoints;   // traced and fitted outline every simplification starts from
        std::vector<int, stl_allocator<int, MemLabelIdentifier_Sprites> > m_WorkList;   // vertices to recompute
    };
    typedef std::vector<Path, stl_allocator<Path, MemLabelIdentifier_Sprites> > Paths;

    // Traces the pixels' alpha into paths (appended) and simplifies them: detail 0..1 (negative for
    // the automatic level), alpha above the tolerance is opaque, holes kept when asked, the
    // opaque region grown by extrude pixels, outlines pushed outwards by outlineOffset; mode 1
    // removes vertices by area cost and clips outer outlines to their bounds, other modes keep
    // the farthest points. Every point ends on whole pixels.
    void MakeShape(const ColorRGBA32* pixels, int width, int height, float detail, uint8_t alphaTolerance,
                   bool holeDetection, int extrude, float outlineOffset, int simplifyMode);
    // Triangulates the paths (non-zero winding) into vertices merged within 1e-5 and 16-bit
    // indices, on whole pixels when asked. Without paths the outputs are untouched and the result
    // is true; a mesh of more than 65,535 vertices is refused with an error and empty outputs.
    bool Decompose(dynamic_array<Vector2f>* vertices, dynamic_array<uint16_t>* indices, bool snapToPixels);
    // the rectangle around all paths; false without paths
    bool FindBounds(Rectf& bounds) const;
    // a copy of path index without the points lying on the segment between their neighbours
    Path GetPath(int index) const;
    int  GetPathCount() const                   { return int(m_Paths.size()); }
    Paths& GetPaths()                           { return m_Paths; }

private:
    Paths m_Paths;
    Mask  m_ReferenceMask;
    Mask  m_WorkingMask;
};
