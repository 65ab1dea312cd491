#include "Runtime/Math/SolveQuadratic.h"

#include <gtest/gtest.h>

namespace
{
struct QuadraticCase
{
    float a, b, c;
    int count;
    float root0, root1;   // root1 untouched (kept at 99) unless two roots
};

const QuadraticCase kCases[] = {
    { 1, -3, 2, 2, 2, 1 },          // (x - 1)(x - 2), the larger root first for a > 0
    { -1, 3, -2, 2, 1, 2 },         // negative a swaps the order
    { 1, 2, 1, 2, -1, -1 },         // double root
    { 1, 0, 1, 0, 99, 99 },         // negative discriminant
    { 0, 2, -4, 1, 2, 99 },         // linear
    { 5e-6f, 2, -4, 1, 2, 99 },     // |a| below 1e-5 counts as linear
    { 0, 5e-6f, 1, 0, 99, 99 },     // neither quadratic nor linear
};

TEST(SolveQuadratic, RootsAndCountsForEachKindOfEquation)
{
    for (const QuadraticCase& test : kCases)
    {
        float root0 = 99, root1 = 99;
        EXPECT_EQ(test.count, SolveQuadratic(test.a, test.b, test.c, root0, root1)) << test.a << " " << test.b << " " << test.c;
        EXPECT_FLOAT_EQ(test.root0, root0);
        EXPECT_FLOAT_EQ(test.root1, root1);
    }
}
}
