/*
 * Turns mesh descriptors into a byte stream and such streams back into kit meshes. The cooking
 * functions check the descriptor first, take the byte order from the shared gParams, and then send
 * header, points and triangles through a Writer. The creating functions run the same path
 * backwards: ReadMeshData lets ReadHeader settle the byte order and the counts, fills plain
 * vectors and hands them to the kit. Writer and Reader remember their first failure, so the code
 * between can run on and ask Good() at the end.
 */
#include "External/PhysX/PhysicsKitCooking.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/Logging/LogAssert.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kVersion = 1;
// Four characters without a closing zero, so kinds are compared with memcmp. The first letter
// alone, T or C, tells the two apart further down.
const char kTriangleKind[4] = {'T', 'M', 'S', 'H'};
const char kHullKind[4] = {'C', 'V', 'X', 'H'};
// What the bytes may claim at most: more cannot be a mesh of 16-bit indices.
const uint32_t kMaxPoints = 65536;
// Together with kMaxPoints this bounds what a reader allocates before it has seen the data: at
// most 65,536 points and 3 * 16,777,216 indices.
const uint32_t kMaxTriangles = 1u << 24;

KitCookingParams gParams;

bool HostIsBigEndian()
{
    // The value 1 is stored as the bytes 1, 0 on a little-endian host and 0, 1 on a big-endian
    // one, so the first byte decides.
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

// Writes values in the stream's byte order.
class Writer
{
public:
    Writer(KitOutputStream& stream, bool bigEndian) : m_Stream(stream), m_Swap(bigEndian != HostIsBigEndian()) {}
    template<class T>
    void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_Swap)
            std::reverse(bytes, bytes + sizeof(T));
        Raw(bytes, sizeof(T));
    }
    // Once a write falls short, the && keeps later ones from reaching the stream, so no bytes
    // follow a gap.
    void Raw(const void* data, uint32_t count) { m_Good = m_Good && m_Stream.Write(data, count) == count; }
    bool Good() const { return m_Good; }

private:
    KitOutputStream& m_Stream;
    bool m_Swap;
    bool m_Good = true;
};

class Reader
{
public:
    explicit Reader(KitInputStream& stream) : m_Stream(stream) {}
    // Call this before the first Get: until then values are taken in the host's order. Raw bytes
    // are not affected, which is why the kind and the tag can be read beforehand.
    void SetBigEndian(bool bigEndian) { m_Swap = bigEndian != HostIsBigEndian(); }
    template<class T>
    T Get()
    {
        // Zeroed because Raw leaves the buffer alone after an earlier failure; Get then returns 0
        // instead of an indeterminate value.
        uint8_t bytes[sizeof(T)] = {};
        Raw(bytes, sizeof(T));
        if (m_Swap)
            std::reverse(bytes, bytes + sizeof(T));
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    void Raw(void* data, uint32_t count) { m_Good = m_Good && m_Stream.Read(data, count) == count; }
    bool Good() const { return m_Good; }

private:
    KitInputStream& m_Stream;
    bool m_Swap = false;
    bool m_Good = true;
};

void WriteHeader(Writer& writer, const char (&kind)[4], bool bigEndian, uint32_t points, uint32_t triangles)
{
    const char tag[4] = {bigEndian ? 'B' : 'L', 0, 0, 0};
    // Kind and tag go out raw, since a reader must understand them before it knows the byte order.
    // From the version on, Put applies that order.
    writer.Raw(kind, 4);
    writer.Raw(tag, 4);
    writer.Put(kVersion);
    writer.Put(points);
    writer.Put(triangles);
}

void WritePoints(Writer& writer, const Vector3f* points, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Written float by float, because the swap has to reverse the bytes of each number and not
        // those of a whole vector.
        writer.Put(points[i].x);
        writer.Put(points[i].y);
        writer.Put(points[i].z);
    }
}

// The header's counts; false (logged) for bytes of another kind, version or size.
bool ReadHeader(Reader& reader, const char (&kind)[4], uint32_t& points, uint32_t& triangles)
{
    char found[4] = {};
    char tag[4] = {};
    reader.Raw(found, 4);
    reader.Raw(tag, 4);
    bool good = reader.Good() && std::memcmp(found, kind, 4) == 0 && (tag[0] == 'L' || tag[0] == 'B');
    if (good)
    {
        // The counts below depend on this. With the wrong order, version 1 would be read as
        // 16,777,216 and refused.
        reader.SetBigEndian(tag[0] == 'B');
        const uint32_t version = reader.Get<uint32_t>();
        points = reader.Get<uint32_t>();
        triangles = reader.Get<uint32_t>();
        good = reader.Good() && version == kVersion && points <= kMaxPoints && triangles <= kMaxTriangles;
    }
    if (!good)
        ErrorString(kind[0] == 'T' ? "Collision mesh data could not be read: it is not triangle mesh data of version 1."
                                   : "Collision mesh data could not be read: it is not convex mesh data of version 1.");
    return good;
}

// The points and triangles of the stream's mesh of that kind (a hull has no triangles); false
// (logged) for bytes that make none.
bool ReadMeshData(KitInputStream& stream, const char (&kind)[4], std::vector<Vector3f>& points, std::vector<uint32_t>& indices)
{
    Reader reader(stream);
    uint32_t pointCount = 0, triangleCount = 0;
    // Must succeed before the resizing below, as it is what holds the two counts within their
    // limits.
    if (!ReadHeader(reader, kind, pointCount, triangleCount))
        return false;
    points.resize(pointCount);
    for (Vector3f& point : points)
    {
        // Failures are not looked at per point; a stream that ends here leaves zeros behind and is
        // caught by the Good() check after the loop.
        point.x = reader.Get<float>();
        point.y = reader.Get<float>();
        point.z = reader.Get<float>();
    }
    indices.resize(size_t(triangleCount) * 3);
    bool good = reader.Good() && (kind[0] == 'T' || triangleCount == 0);
    for (size_t i = 0; good && i < indices.size(); ++i)
    {
        // Stored as 16 bits but widened to 32, the index type that the kit's CreateTriangleMesh is
        // given. An index equal to the point count is already out of range: with 3 points, 0 to 2
        // pass and 3 fails.
        indices[i] = reader.Get<uint16_t>();
        good = reader.Good() && indices[i] < pointCount;
    }
    if (!good)
        ErrorString("Collision mesh data could not be read: its points or triangles are cut short or out of range.");
    return good;
}

// The hull's corners of the points, at most limit of them.
std::vector<Vector3f> HullCorners(const Vector3f* points, int count, int limit)
{
    std::vector<Vector3f> corners;
    btConvexHullComputer hull;
    // The stride is in bytes and steps from one Vector3f to the next; the two zeros ask for a hull
    // that is not shrunk. A negative result gives an empty list, which the caller refuses.
    if (hull.compute(&points[0].x, int(sizeof(Vector3f)), count, 0.0f, 0.0f) < 0.0f)
        return corners;
    for (int i = 0; i < hull.vertices.size(); ++i)
        corners.push_back(Vector3f(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()));
    // A limit of zero or less means no limit.
    if (limit <= 0 || int(corners.size()) <= limit)
        return corners;
    Vector3f centre(0.0f, 0.0f, 0.0f);
    for (const Vector3f& corner : corners)
        centre += corner;
    centre = centre / float(corners.size());
    // Farthest corners first, so the resize below drops the nearest ones: of 300 corners with a
    // limit of 256, the 44 closest to the centre go. Squared distances give the same order without
    // square roots.
    std::sort(corners.begin(), corners.end(),
              [&centre](const Vector3f& a, const Vector3f& b) { return SqrMagnitude(a - centre) > SqrMagnitude(b - centre); });
    corners.resize(size_t(limit));
    // Runs the hull once more over the corners that were kept. The limit of 0 makes that call
    // return before it could trim again, so the recursion is one level deep.
    return HullCorners(corners.data(), limit, 0);
}
}

const KitCookingParams& GetKitCookingParams()
{
    // This is a reference to the live parameters, not a snapshot. A caller that wants to restore
    // them later must copy them before calling SetKitCookingParams.
    return gParams;
}

void SetKitCookingParams(const KitCookingParams& params)
{
    gParams = params;
}

bool CookKitTriangleMesh(const KitTriangleMeshDesc& desc, KitOutputStream& stream)
{
    // The count is tested for being positive before the cast, which would turn a negative one into
    // a huge number. Zero triangles are accepted, with or without a triangle pointer. The 16-bit
    // flag is required because the format has no wider indices.
    if (desc.points == nullptr || desc.pointCount <= 0 || uint32_t(desc.pointCount) > kMaxPoints || desc.triangleCount < 0 ||
        (desc.triangleCount > 0 && desc.triangles == nullptr) || (desc.flags & kKitMesh16BitIndices) == 0)
        return false;
    // All indices are checked before the Writer exists, so a bad one leaves the stream untouched.
    for (int i = 0; i < desc.triangleCount * 3; ++i)
    {
        if (desc.triangles[i] >= desc.pointCount)
            return false;
    }
    const bool bigEndian = gParams.targetPlatform == kKitCookingBigEndian;
    Writer writer(stream, bigEndian);
    WriteHeader(writer, kTriangleKind, bigEndian, uint32_t(desc.pointCount), uint32_t(desc.triangleCount));
    WritePoints(writer, desc.points, desc.pointCount);
    const bool flip = (desc.flags & kKitMeshFlipNormals) != 0;
    for (int i = 0; i < desc.triangleCount; ++i)
    {
        const uint16_t* triangle = desc.triangles + 3 * i;
        writer.Put(triangle[0]);
        // Exchanging the last two corners reverses the winding and with it the side the triangle
        // faces: 0, 1, 2 becomes 0, 2, 1.
        writer.Put(flip ? triangle[2] : triangle[1]);
        writer.Put(flip ? triangle[1] : triangle[2]);
    }
    return writer.Good();
}

bool CookKitConvexMesh(const KitConvexMeshDesc& desc, KitOutputStream& stream)
{
    // Fewer than four points cannot enclose a volume.
    if (desc.points == nullptr || desc.pointCount < 4)
        return false;
    // Without the hull flag the points are stored as given, in their order, and vertexLimit plays
    // no part.
    const std::vector<Vector3f> corners = (desc.flags & kKitConvexComputeHull) != 0
                                              ? HullCorners(desc.points, desc.pointCount, desc.vertexLimit)
                                              : std::vector<Vector3f>(desc.points, desc.points + desc.pointCount);
    // Checked again because computing the hull can leave fewer points than came in; a vertexLimit
    // of 3, for example, leaves at most three.
    if (corners.size() < 4)
        return false;
    const bool bigEndian = gParams.targetPlatform == kKitCookingBigEndian;
    Writer writer(stream, bigEndian);
    WriteHeader(writer, kHullKind, bigEndian, uint32_t(corners.size()), 0);
    WritePoints(writer, corners.data(), int(corners.size()));
    return writer.Good();
}

KitMesh* CreateKitTriangleMesh(PhysicsKit& kit, KitInputStream& stream)
{
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
    if (!ReadMeshData(stream, kTriangleKind, points, indices))
        return nullptr;
    return kit.CreateTriangleMesh(points.data(), int(points.size()), indices.data(), int(indices.size() / 3));
}

KitMesh* CreateKitConvexMesh(PhysicsKit& kit, KitInputStream& stream)
{
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
    // For a hull, ReadMeshData refuses a triangle count other than 0, so indices is empty here and
    // is not passed on.
    if (!ReadMeshData(stream, kHullKind, points, indices))
        return nullptr;
    return kit.CreateConvexMesh(points.data(), int(points.size()));
}
