/*
 * Each new point is pushed at the head of a bucket chain threaded through m_Links, whose indices
 * run parallel to m_Points. FindOrAdd walks the chains of the cells within r of a point and falls
 * back to Add.
 */
#include "Runtime/AI/Internal/Obstacles/PointWelder.h"

int WeldCell(float value, float cellSize)
{
    const float kLargestCell = 1073741824.0f;
    if (!(cellSize > 0.0f))
        return 0;
    const float q = value / cellSize;
    // The negated tests send NaN here too; converting it or an out-of-range quotient to int would
    // be undefined.
    if (!(q > -kLargestCell))
        return -int(kLargestCell);
    if (!(q < kLargestCell))
        return int(kLargestCell);
    return int(q);
}

PointWelder::PointWelder(dynamic_array<Vector3f>& points, float tolerance) : m_Points(points), m_Links(kMemTempAlloc)
{
    Reset(tolerance);
}

void PointWelder::Reset()
{
    for (int32_t& head : m_Buckets)
        head = -1;
    m_Links.clear();
}

void PointWelder::Reset(float tolerance)
{
    m_Tolerance = tolerance;
    m_CellSize = tolerance * 10.0f;
    Reset();
}

int PointWelder::Cell(float value) const
{
    return WeldCell(value, m_CellSize);
}

int PointWelder::Bucket(int ix, int iy, int iz) const
{
    // Unsigned arithmetic lets negative cells wrap: cell (-1, 0, 0) gives bucket 61. The mask
    // needs a power-of-two bucket count.
    return int((31u * uint32_t(iz) + 3u * uint32_t(ix) + uint32_t(iy)) & uint32_t(kBucketCount - 1));
}

int PointWelder::FindOrAdd(const Vector3f& p)
{
    const float r = m_Tolerance;
    const float r2 = r * r;
    for (int iz = Cell(p.z - r); iz <= Cell(p.z + r); ++iz)
        for (int iy = Cell(p.y - r); iy <= Cell(p.y + r); ++iy)
            for (int ix = Cell(p.x - r); ix <= Cell(p.x + r); ++ix)
                for (int32_t i = m_Buckets[Bucket(ix, iy, iz)]; i != -1; i = m_Links[size_t(i)])
                {
                    if (SqrMagnitude(m_Points[size_t(i)] - p) < r2)
                        return i;
                }
    return Add(p);
}

int PointWelder::Add(const Vector3f& p)
{
    const int bucket = Bucket(Cell(p.x), Cell(p.y), Cell(p.z));
    // The links follow the points this welder added since its reset; a caller's array that
    // already held points keeps them out of the hash.
    const int index = int(m_Points.size());
    m_Points.push_back(p);
    // Points not added through here get -1, and no bucket leads to them.
    m_Links.resize_initialized(size_t(index) + 1, -1);
    // The old head must be saved before the bucket is overwritten.
    m_Links[size_t(index)] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    return index;
}
