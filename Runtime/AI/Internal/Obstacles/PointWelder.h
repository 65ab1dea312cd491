#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The cell of a coordinate in cells of cellSize, truncated toward zero (cell 0 spans -cellSize to
// +cellSize), clamped to +-2^30; 0 for a cell size that is not positive.
int WeldCell(float value, float cellSize);

// Merges points closer than a tolerance r: a hash of 64 buckets over cells 10 r wide, so a point
// is found again through at most two cells per axis. The points go into the caller's array.
class PointWelder
{
public:
    enum { kBucketCount = 64 };

    PointWelder(dynamic_array<Vector3f>& points, float tolerance);

    int  FindOrAdd(const Vector3f& p);      // the first point closer than r, else Add
    int  Add(const Vector3f& p);            // appends without looking; answers the new index
    void Reset();                           // empty buckets and links; the points are the caller's to clear
    void Reset(float tolerance);            // the same with another tolerance

    float GetTolerance() const              { return m_Tolerance; }

private:
    int Bucket(int ix, int iy, int iz) const;
    int Cell(float value) const;

    dynamic_array<Vector3f>& m_Points;
    dynamic_array<int32_t> m_Links;         // next point of the same bucket, -1 at the end
    int32_t m_Buckets[kBucketCount];
    float m_Tolerance;
    float m_CellSize;
};
