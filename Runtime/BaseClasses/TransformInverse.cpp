#include "Runtime/BaseClasses/TransformInverse.h"

#include "Runtime/Math/Matrix3x3.h"

#include <cmath>
#include <utility>

// Matrix3x3f::Invert eliminates the matrix widened to 4x4 with partial pivoting. Its fourth row
// (0, 0, 0, 1 | 0, 0, 0, 1) is never chosen as a pivot, and while every value stays finite each
// step it takes against that row or column subtracts a zero product, which changes nothing:
// what is left is the 3x3 elimination below, the same operations in the same order.
namespace
{
typedef float Row[6];   // the matrix row, then the identity row it turns into the inverse row

bool RowFinite(const float* row)
{
    for (int j = 0; j < 6; ++j)
    {
        if (!std::isfinite(row[j]))
            return false;
    }
    return true;
}

// row -= k * pivot from column `from` on; in the right half only where the pivot is not zero.
void Eliminate(float* row, const float* pivot, float k, int from)
{
    for (int j = from; j < 3; ++j)
        row[j] -= k * pivot[j];
    for (int j = 3; j < 6; ++j)
    {
        if (pivot[j] != 0.0f)
            row[j] -= k * pivot[j];
    }
}

bool Fail(Matrix3x3f& matrix)
{
    for (float& value : matrix.m_Data)
        value = 0.0f;
    return false;
}
}

bool InvertRotationAndScale(Matrix3x3f& matrix)
{
    Row rows[3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            rows[i][j] = matrix.Get(i, j);
            rows[i][3 + j] = i == j ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    if (!RowFinite(r0) || !RowFinite(r1) || !RowFinite(r2))
        return matrix.Invert();

    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    if (r0[0] == 0.0f)
        return Fail(matrix);
    // A pivot row is not changed again once chosen, so its reciprocal is taken at once.
    const float s0 = 1.0f / r0[0];
    Eliminate(r1, r0, r1[0] / r0[0], 1);
    Eliminate(r2, r0, r2[0] / r0[0], 1);
    if (!RowFinite(r1) || !RowFinite(r2))
        return matrix.Invert();

    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return Fail(matrix);
    const float s1 = 1.0f / r1[1];
    Eliminate(r2, r1, r2[1] / r1[1], 2);
    if (!RowFinite(r2))
        return matrix.Invert();
    if (r2[2] == 0.0f)
        return Fail(matrix);

    const float s2 = 1.0f / r2[2];
    for (int j = 3; j < 6; ++j)
        r2[j] *= s2;
    for (int j = 3; j < 6; ++j)
        r1[j] = (r1[j] - r2[j] * r1[2]) * s1;
    for (int j = 3; j < 6; ++j)
        r0[j] -= r2[j] * r0[2];
    for (int j = 3; j < 6; ++j)
        r0[j] = (r0[j] - r1[j] * r0[1]) * s0;

    const float* result[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            matrix.Get(i, j) = result[i][3 + j];
    }
    return true;
}
