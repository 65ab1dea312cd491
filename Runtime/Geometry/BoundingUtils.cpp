#include "Runtime/Geometry/BoundingUtils.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
const Vector3f kFrustumClipCorners[8] = {
    Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
    Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
};

// The frustum's faces over the corner order, each a quadrilateral.
const int kFrustumFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

// Sutherland-Hodgman over the polygon's edges: hands each kept vertex to sink.Vertex and each
// edge crossing to sink.Crossing, in output order.
template<class Sink>
void ClipPolygonEdges(int count, const Vector3f* vertices, const Plane& plane, Sink& sink)
{
    if (count < 3)
        return;
    const bool firstOutside = plane.GetDistanceToPoint(vertices[0]) < 0.0f;
    bool fromOutside = firstOutside;
    for (int i = 0; i < count; ++i)
    {
        const int next = i + 1 < count ? i + 1 : 0;
        const Vector3f& from = vertices[i];
        const Vector3f& to = vertices[next];
        const bool toOutside = next == 0 ? firstOutside : plane.GetDistanceToPoint(to) < 0.0f;
        Vector3f hit;
        if (fromOutside != toOutside && IntersectSegmentPlane(from, to, plane, &hit))
            sink.Crossing(hit);
        if (!toOutside)
            sink.Vertex(to);
        fromOutside = toOutside;
    }
}

// Clipping into point lists: crossings go to the polygon and, when collected, the new points.
struct ListSink
{
    ClipPointList& out;
    ClipPointList* newPoints;

    void Vertex(const Vector3f& p) { out.Add(p); }
    void Crossing(const Vector3f& p)
    {
        out.Add(p);
        if (newPoints != nullptr)
            newPoints->Add(p);
    }
};

// Clipping straight into projected bounds.
struct ProjectingSink
{
    const Matrix4x4f& projection;
    MinMaxAABB& bounds;

    void Vertex(const Vector3f& p)
    {
        Vector3f projected;
        projection.PerspectiveMultiplyPoint3(p, projected);
        bounds.Encapsulate(projected);
    }
    void Crossing(const Vector3f& p) { Vertex(p); }
};
}

void ClipPointList::Add(const Vector3f& p)
{
    if (count >= capacity || count == 255)
    {
        overflowed = true;
        return;
    }
    points[count++] = p;
}

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        clipToWorld.PerspectiveMultiplyPoint3(kFrustumClipCorners[i], out[i]);
}

void GetFrustumSlicePoints(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        out[i] = corners[i + 4] * nearFraction + corners[i] * (1.0f - nearFraction);
        out[i + 4] = corners[i + 4] * farFraction + corners[i] * (1.0f - farFraction);
    }
}

void GetSpotLightPyramidPoints(float distance, float ratio, const Matrix4x4f& lightMatrix, Vector3f out[5])
{
    const float t = distance / ratio;
    out[0] = lightMatrix.GetPosition();
    out[1] = lightMatrix.MultiplyPoint3(Vector3f(-t, -t, distance));
    out[2] = lightMatrix.MultiplyPoint3(Vector3f(t, -t, distance));
    out[3] = lightMatrix.MultiplyPoint3(Vector3f(t, t, distance));
    out[4] = lightMatrix.MultiplyPoint3(Vector3f(-t, t, distance));
}

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& center, float& radius)
{
    // x * u + y * v + z * w + k = x^2 + y^2 + z^2 for each point; the centre is (u, v, w) / 2 and
    // the squared radius |centre|^2 + k. Each unknown by Cramer's rule: its column replaced by the sums.
    Matrix4x4f system;
    float sums[4];
    for (int i = 0; i < 4; ++i)
    {
        system.SetRow(i, Vector4f(points[i], 1.0f));
        sums[i] = SqrMagnitude(points[i]);
    }
    const float determinant = system.GetDeterminant();
    float unknowns[4];
    for (int column = 0; column < 4; ++column)
    {
        Matrix4x4f replaced = system;
        replaced.SetColumn(column, Vector4f(sums));
        unknowns[column] = replaced.GetDeterminant();
    }
    center = Vector3f(unknowns[0] * 0.5f / determinant, unknowns[1] * 0.5f / determinant, unknowns[2] * 0.5f / determinant);
    radius = std::sqrt(SqrMagnitude(center) + unknowns[3] / determinant);
}

namespace
{
// The sphere on the diagonal a..b, when it holds p and q too.
bool DiagonalSphere(const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q, Vector3f& center, float& radius)
{
    const Vector3f middle = (a + b) * 0.5f;
    const float radius2 = SqrMagnitude(a - middle);
    if (!(radius2 >= SqrMagnitude(p - middle) && radius2 >= SqrMagnitude(q - middle)))
        return false;
    center = middle;
    radius = std::sqrt(radius2);
    return true;
}
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f corners[8], Vector3f& center, float& radius)
{
    // The far diagonal's sphere when it holds the near corners 0 and 3 (and so, by symmetry, 1
    // and 2), then the near diagonal's when it holds the far corners 5 and 7, else the sphere
    // through all four.
    if (DiagonalSphere(corners[5], corners[7], corners[0], corners[3], center, radius) ||
        DiagonalSphere(corners[0], corners[2], corners[5], corners[7], center, radius))
        return;
    const Vector3f points[4] = {corners[0], corners[3], corners[5], corners[7]};
    CalculateSphereFrom4Points(points, center, radius);
}

bool ClipPolygonAgainstPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, ClipPointList& out, ClipPointList* newPoints)
{
    out.count = 0;
    out.overflowed = false;
    ListSink sink{out, newPoints};
    ClipPolygonEdges(count, vertices, plane, sink);
    return out.count != 0 && !out.overflowed;
}

void CalculateClippedProjectedBounds(const Vector3f* vertices, const uint8_t* faceVertexCounts, uint8_t faceCount,
                                     const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds)
{
    ProjectingSink sink{projection, bounds};
    for (int face = 0; face < faceCount; ++face)
    {
        ClipPolygonEdges(faceVertexCounts[face], vertices, plane, sink);
        vertices += faceVertexCounts[face];
    }
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

bool IntersectRayBoxExitPoint(const Vector3f& origin, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exitPoint)
{
    float enter = 0.0f;
    float exit = 1e30f;
    // Faces minimum z, maximum z, minimum y, maximum y, minimum x, maximum x: p the direction along
    // the face's outward normal, q how far the origin lies inside the face.
    for (int axis = 2; axis >= 0; --axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            const float p = side == 0 ? -direction[axis] : direction[axis];
            const float q = side == 0 ? origin[axis] - box.m_Min[axis] : box.m_Max[axis] - origin[axis];
            if (std::fabs(p) <= 1e-10f)
            {
                if (!(q >= 0.0f))
                    return false;
                continue;
            }
            const float t = q / p;
            if (p < 0.0f)
            {
                if (t > exit)
                    return false;
                if (t > enter)
                    enter = t;
            }
            else
            {
                if (t < enter)
                    return false;
                if (t < exit)
                    exit = t;
            }
        }
    }
    exitPoint = origin + direction * exit;
    return true;
}

namespace
{
// A polyhedron as faces in a fixed working buffer.
struct FaceBuffer
{
    enum { kMaxVertices = 256, kMaxFaces = 128 };
    Vector3f vertices[kMaxVertices];
    uint8_t  faceCounts[kMaxFaces];
    int      vertexCount;
    int      faceCount;

    // room for the next face's vertices, at most 255
    ClipPointList NextFace()
    {
        return ClipPointList{vertices + vertexCount, std::min(kMaxVertices - vertexCount, 255), 0, false};
    }
    // makes the points of face the buffer's next face; false when the face table is full
    bool AddFace(const ClipPointList& face)
    {
        if (faceCount == kMaxFaces)
            return false;
        faceCounts[faceCount++] = face.count;
        vertexCount += face.count;
        return true;
    }
};

// Clips every face of source against the plane into destination, dropping faces clipped away,
// then adds the cap made of the crossing points unless told not to. False when a buffer overflowed.
bool ClipFaces(const FaceBuffer& source, const Plane& plane, bool addCap, FaceBuffer& destination)
{
    Vector3f capPoints[255];
    ClipPointList cap{capPoints, 255, 0, false};
    destination.vertexCount = 0;
    destination.faceCount = 0;
    const Vector3f* face = source.vertices;
    for (int i = 0; i < source.faceCount; ++i)
    {
        ClipPointList clipped = destination.NextFace();
        if (ClipPolygonAgainstPlane(source.faceCounts[i], face, plane, clipped, &cap) && !destination.AddFace(clipped))
            return false;
        if (clipped.overflowed)
            return false;
        face += source.faceCounts[i];
    }
    if (!addCap || cap.count == 0)
        return true;
    if (cap.overflowed)
        return false;
    ClipPointList capFace = destination.NextFace();
    for (int i = 0; i < cap.count; ++i)
        capFace.Add(capPoints[i]);
    return !capFace.overflowed && destination.AddFace(capFace);
}
}

void GetClippedFrustumHullPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& box,
                                 dynamic_array<Vector3f>& points)
{
    FaceBuffer buffers[2];
    FaceBuffer* current = &buffers[0];
    FaceBuffer* next = &buffers[1];
    current->vertexCount = 0;
    current->faceCount = 0;
    for (const int* face : kFrustumFaces)
    {
        ClipPointList quad = current->NextFace();
        for (int i = 0; i < 4; ++i)
            quad.Add(corners[face[i]]);
        current->AddFace(quad);
    }

    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    const Plane boxPlanes[6] = {
        Plane(Vector3f(0, 1, 0), -lo.y), Plane(Vector3f(0, -1, 0), hi.y),
        Plane(Vector3f(1, 0, 0), -lo.x), Plane(Vector3f(-1, 0, 0), hi.x),
        Plane(Vector3f(0, 0, 1), -lo.z), Plane(Vector3f(0, 0, -1), hi.z),
    };
    for (int i = 0; i < 6; ++i)
    {
        if (!ClipFaces(*current, boxPlanes[i], i != 5, *next))
        {
            // Too many faces or vertices for the working buffers: the box itself bounds every
            // point the clipped hull could have given.
            Vector3f boxCorners[8];
            box.GetCorners(boxCorners);
            points.insert(points.end(), boxCorners, boxCorners + 8);
            return;
        }
        std::swap(current, next);
    }
    if (current->faceCount == 0)
        return;

    const Vector3f towardLight = -lightDirection;
    points.reserve(points.size() + 2 * size_t(current->vertexCount));
    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f& vertex = current->vertices[i];
        points.push_back(vertex);
        Vector3f exitPoint;
        if (IntersectRayBoxExitPoint(vertex, towardLight, box, exitPoint))
            points.push_back(exitPoint);
    }
}

namespace
{
struct Point2
{
    float x, y;
};

float Cross(const Point2& o, const Point2& a, const Point2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise, without collinear points; count the vertices.
int ConvexHull(Point2 (&points)[8], Point2 (&hull)[16])
{
    std::sort(points, points + 8, [](const Point2& a, const Point2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int count = 0;
    for (int i = 0; i < 8; ++i)
    {
        while (count >= 2 && Cross(hull[count - 2], hull[count - 1], points[i]) <= 0.0f)
            --count;
        hull[count++] = points[i];
    }
    for (int i = 6, lower = count + 1; i >= 0; --i)
    {
        while (count >= lower && Cross(hull[count - 2], hull[count - 1], points[i]) <= 0.0f)
            --count;
        hull[count++] = points[i];
    }
    return count - 1;
}
}

bool ClipFrustumSliceAgainstExtrudedBox(const Vector3f corners[8], const MinMaxAABB& box, const Vector3f& direction,
                                        dynamic_array<Vector3f>& points)
{
    const float length = Magnitude(direction);
    if (!(length > 1e-12f))
        return false;
    const Vector3f d = direction / length;
    // Two axes across the direction; a point's place on them is where the sweep passes it.
    const Vector3f helper = std::fabs(d.x) < 0.9f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f);
    const Vector3f u = Normalize(Cross(d, helper));
    const Vector3f v = Cross(d, u);
    Vector3f boxCorners[8];
    box.GetCorners(boxCorners);
    Point2 outline[8];
    for (int i = 0; i < 8; ++i)
        outline[i] = Point2{Dot(boxCorners[i], u), Dot(boxCorners[i], v)};
    Point2 hull[16];
    const int sides = ConvexHull(outline, hull);
    if (sides < 3)
        return false;
    float area = 0.0f;
    for (int i = 1; i + 1 < sides; ++i)
        area += Cross(hull[0], hull[i], hull[i + 1]);
    if (!(area > 1e-12f))
        return false;
    // Each outline edge bounds the prism with a plane along the direction, facing in.
    Plane planes[8];
    for (int i = 0; i < sides; ++i)
    {
        const Point2& a = hull[i];
        const Point2& b = hull[(i + 1) % sides];
        const Vector3f normal = u * (a.y - b.y) + v * (b.x - a.x);
        planes[i] = Plane(normal, -Dot(normal, u * a.x + v * a.y));
    }
    static const uint8_t kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const uint8_t (&face)[4] : kFaces)
    {
        // A quad clipped by at most eight planes gains at most one vertex per plane.
        Vector3f first[12], second[12];
        ClipPointList current{first, 12, 0, false}, next{second, 12, 0, false};
        for (int k = 0; k < 4; ++k)
            current.Add(corners[face[k]]);
        for (int i = 0; i < sides && current.count != 0; ++i)
        {
            ClipPolygonAgainstPlane(current.count, current.points, planes[i], next, nullptr);
            std::swap(current, next);
        }
        for (int k = 0; k < current.count; ++k)
            points.push_back(current.points[k]);
    }
    return true;
}
