#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class Sprite;

// A 2D shape of one or more closed paths (the last point connects to the first). A path of fewer
// than three points is incomplete. Serialized as "Polygon2D" with the one field "m_Paths".
class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> TPath;
    typedef std::vector<TPath, stl_allocator<TPath, MemLabelIdentifier_Physics> > TPaths;

    Polygon2D();                                    // one path: the square of half size 1

    void         Reset();                           // one path of (-1, -1), (-1, 1), (1, 1), (1, -1), storage renewed
    void         Clear();                           // no path at all
    bool         IsEmpty() const;                   // no path, or the first path has fewer than 3 points

    int          GetPathCount() const               { return int(m_Paths.size()); }
    void         SetPathCount(int count);           // drops paths from the end or adds empty ones
    const TPath& GetPath(int index) const           { return m_Paths[index]; }   // index below the path count
    // copies the points into path index; index 0 of a path-less polygon adds the path; other
    // indices out of range log "Failed setting path. Index is out of bounds." and change nothing
    void         SetPath(int index, const TPath& path);

    const Vector2f* GetPoints() const;              // the first path's points, null without paths
    int          GetPointCount() const;             // the first path's size, 0 without paths
    void         SetPoints(const Vector2f* points, int count);   // one path holding exactly these points
    int          GetTotalPointCount() const;        // points of all paths

    void         CopyFrom(const Polygon2D& other);  // the other's paths, point for point
    // one path of count points on the ellipse of radii scale around offset, from the positive
    // y axis clockwise
    void         GenerateCircle(int count, const Vector2f& scale, const Vector2f& offset);
    // the sprite's physics outline (its pixels traced, or the outline it holds), moved by offset
    void         GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance, bool holeDetection);

    TPaths&      GetPaths()                         { return m_Paths; }

    static const char* GetTypeString()              { return "Polygon2D"; }
    template<class TransferFunction>
    void         Transfer(TransferFunction& transfer)   { transfer.Transfer(m_Paths, "m_Paths"); }

private:
    TPaths m_Paths;
};

// Distance from point to the closest point of the segment from start to end.
float DistancePointSegment2D(const Vector2f& point, const Vector2f& start, const Vector2f& end);
