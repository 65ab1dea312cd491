/*
 * Turns one or two blend parameters into a weight for each child, by thresholds on a line, by
 * enclosing directions or by gradient bands. The two freeform routines share one path: check the
 * arrays, measure the input from each child into points, take the smallest band value over a
 * child's listed neighbours, then normalise. The simple directional routine solves the input as a
 * mix of two children and hands the remainder to the centre child or to all. Nothing is kept
 * between calls; results go straight into the caller's weights.
 */
#include "Runtime/kinetra/BlendTreeWeights.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
const float kInvPi = 0.31830987f;
// Start value for a search of the highest score. A score is at least minus the input's length, so
// a first candidate beats this for inputs shorter than 100000.
const float kFirstScore = -100000.0f;

inline bool  IsZero(const Vector2f& v)                     { return v.x == 0.0f && v.y == 0.0f; }

// Whether the 2D data hold every array the freeform blends read for n children.
bool CoversFreeform(const Blend2dDataConstant& data)
{
    // Held in 64 bits so that n * n cannot wrap: 70000 children need 4.9e9 pairs, more than 32
    // bits can count.
    const uint64_t n = data.m_ChildCount;
    return data.m_ChildMagnitudeCount >= n && data.m_ChildPairVectorCount >= n * n && data.m_ChildPairAvgMagInvCount >= n * n &&
           data.m_ChildNeighborListCount >= n;
}

// h for the pair (i, j) of the polar gradient band; the input's polar offset from child i is
// (angle, k * magnitude difference), the pair's vector (angle, scaled magnitude difference).
float PairWeightDirectional(const Blend2dDataConstant& data, const Vector2f* points, uint32_t i, uint32_t j, bool inputAtCentre)
{
    const uint32_t n = data.m_ChildCount;
    const Vector2f pair = data.m_ChildPairVectorArray[i + size_t(j) * n];
    const float k = data.m_ChildPairAvgMagInvArray[i + size_t(j) * n];
    float alpha = points[i].x;
    const float mu = points[i].y;
    float g = pair.x;
    const float b = pair.y;
    // A child at (0, 0) has no direction, so the stored pair angle is replaced. With i there,
    // alpha is 0 and the input's angle to j only adds to length; with j there, g equals alpha.
    // Otherwise an input at the centre takes the pair's whole angle, and a pair without angle
    // ignores the input's angle.
    if (IsZero(data.m_ChildPositionArray[i]))
        g = points[j].x;
    else if (IsZero(data.m_ChildPositionArray[j]))
        g = alpha;
    else if (pair.x == 0.0f || inputAtCentre)
        alpha = pair.x;
    const float length = g * g + b * b;
    if (length == 0.0f)
        return 1.0f;                                // two children at one place: the pair sets no band
    // For a pair vector (1.5, 0) and an input turned 0.75 from child i this is 1 - 1.5 * 0.75 /
    // 2.25 = 0.5, halfway between the two.
    return 1.0f - (b * (k * mu) + g * alpha) / length;
}

// Whether data hold what a freeform blend reads; when not, every weight is 0.
bool PrepareFreeform(const Blend2dDataConstant& data, float* weights)
{
    if (data.m_ChildCount != 0 && !data.m_ChildPositionArray.IsNull() && CoversFreeform(data))
        return true;
    std::fill(weights, weights + data.m_ChildCount, 0.0f);
    return false;
}

// w limited by the band of each neighbour j of child i (pairWeight(j)); 0 as soon as one band
// is below 0 (or at 0, when zeroAtZero). Neighbours outside the children are ignored.
template<class PairWeight>
float LimitByNeighbours(const Blend2dDataConstant& data, uint32_t i, float w, bool skipSelf, bool zeroAtZero, PairWeight pairWeight)
{
    const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
    for (uint32_t k = 0; k < list.m_NeighborCount; ++k)
    {
        const uint32_t j = list.m_NeighborArray[k];
        // The index is tested before pairWeight runs, because j selects an entry in the n * n pair
        // arrays and in points.
        if (j >= data.m_ChildCount || (skipSelf && j == i))
            continue;
        const float h = pairWeight(j);
        if (h < 0.0f || (zeroAtZero && h == 0.0f))
            return 0.0f;
        w = std::min(w, h);
    }
    return w;
}

// Needs n above 0, which PrepareFreeform has established for both callers. A sum of 0 means that
// every band shut its child out, and equal shares then keep the total at 1.
void Normalise(float* weights, uint32_t n)
{
    double sum = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    if (sum > 0.0)
    {
        const double scale = 1.0 / sum;
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = float(weights[i] * scale);
        return;
    }
    std::fill(weights, weights + n, 1.0f / float(n));
}
}

void Weights1D(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildCount;
    const float* t = data.m_ChildThresholdArray.Get();
    if (n == 0 || t == nullptr)
        return;
    // Relies on thresholds in ascending order: t[0] and t[n - 1] are taken as the smallest and the
    // largest.
    const float v = std::min(std::max(x, t[0]), t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (t[i] <= v)
        {
            if (i + 1 == n)
                weights[i] = 1.0f;
            else
            {
                const float u = t[i + 1];
                // Thresholds 0, 1, 3 with x = 2: child 0 gets 0 because its next threshold is
                // below 2, child 1 gets (2 - 3) / (1 - 3) = 0.5, and child 2 gets 0.5 in the
                // branch below. The equality test avoids a division by 0.
                weights[i] = u >= v ? (t[i] == u ? 1.0f : (v - u) / (t[i] - u)) : 0.0f;
            }
        }
        else if (i == 0)
            weights[i] = 1.0f;
        else
        {
            const float u = t[i - 1];
            weights[i] = u <= v ? (t[i] == u ? 1.0f : (v - u) / (t[i] - u)) : 0.0f;
        }
    }
}

void WeightsSimpleDirectional2D(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    std::fill(weights, weights + n, 0.0f);
    if (n == 0 || p == nullptr)
        return;
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const Vector2f input(x, y);
    // An input at the centre has no direction to compare, so the first child at (0, 0) takes
    // everything, or all children share equally.
    if (IsZero(input))
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (IsZero(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        std::fill(weights, weights + n, 1.0f / float(n));
        return;
    }
    int32_t centre = -1, left = -1, right = -1;
    float leftScore = kFirstScore, rightScore = kFirstScore;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsZero(p[i]))
        {
            // Away from the centre, a second child at (0, 0) ends the blend with every weight at
            // 0.
            if (centre >= 0)
            {
                std::fill(weights, weights + n, 0.0f);
                return;
            }
            centre = int32_t(i);
            continue;
        }
        // Scoring by unit direction makes the choice depend on angle alone; a far child has no
        // advantage over a near one.
        const Vector2f d = p[i] / Magnitude(p[i]);
        const float score = Dot(d, input);
        // Above 0 when the input lies counter-clockwise from the child. A child exactly on the
        // input's line counts as right.
        const float side = d.x * y - d.y * x;
        if (side > 0.0f)
        {
            if (score > leftScore)
            {
                leftScore = score;
                left = int32_t(i);
            }
        }
        else if (score > rightScore)
        {
            rightScore = score;
            right = int32_t(i);
        }
    }
    float rest = 1.0f;
    // With candidates on one side only, rest stays 1 and the centre child, or all children
    // equally, get the whole weight.
    if (left >= 0 && right >= 0)
    {
        const Vector2f pL = p[left], pR = p[right];
        const float det = pL.x * pR.y - pL.y * pR.x;
        // det grows with both lengths, so the limit is scaled by them and tests the angle between
        // the children, whatever their distance.
        if (std::fabs(det) <= 1e-6f * Magnitude(pL) * Magnitude(pR))
        {
            // Opposite (or one-line) candidates enclose nothing: the nearer one takes the input's
            // share along its own direction.
            const int32_t nearer = leftScore >= rightScore ? left : right;
            // Projection of the input on the child's line, as a fraction of the child's distance:
            // child (2, 0) and input (0.5, 0.2) give 1 / 4 = 0.25.
            const float w = std::clamp(Dot(p[nearer], input) / Dot(p[nearer], p[nearer]), 0.0f, 1.0f);
            weights[nearer] = w;
            rest = 1.0f - w;
        }
        else
        {
            // Solves input = wL * pL + wR * pR. With pL (1, 0), pR (0, 1) and input (0.25, 0.5),
            // wL is 0.25, wR 0.5 and rest 0.25.
            float wL = (pR.y * x - pR.x * y) / det;
            float wR = (pL.x * y - pL.y * x) / det;
            rest = 1.0f - wL - wR;
            // The input is beyond the line through both children: (1, 1) in the same example gives
            // 1 and 1, scaled back to 0.5 each.
            if (rest < 0.0f)
            {
                const float sum = wL + wR;
                wL /= sum;
                wR /= sum;
                rest = 0.0f;
            }
            else if (rest > 1.0f)
            {
                wL = wR = 0.0f;
                rest = 1.0f;
            }
            weights[left] = wL;
            weights[right] = wR;
        }
    }
    if (centre >= 0)
        weights[centre] = rest;
    else
    {
        // Left and right receive a share too, added to what they have, so the total stays 1.
        const float share = rest / float(n);
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += share;
    }
}

void WeightsFreeformDirectional2D(const Blend2dDataConstant& data, float* weights, Vector2f* points, float x, float y)
{
    if (!PrepareFreeform(data, weights))
        return;
    const uint32_t n = data.m_ChildCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const Vector2f input(x, y);
    const float m = Magnitude(input);
    const bool inputAtCentre = IsZero(input);
    // All points are filled before any weight is computed, since a band can read the point of
    // child j as well as that of child i.
    for (uint32_t i = 0; i < n; ++i)
    {
        float angle = 0.0f;
        if (!inputAtCentre && !IsZero(p[i]))
        {
            // Rounding can carry the cosine slightly past 1, where acos gives NaN; hence the
            // clamp.
            angle = std::acos(std::clamp(Dot(p[i], input) / (Magnitude(p[i]) * m), -1.0f, 1.0f));
            if (input.y * p[i].x - input.x * p[i].y < 0.0f)
                angle = -angle;
        }
        points[i] = Vector2f(angle, m - data.m_ChildMagnitudeArray[i]);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        // The start value falls with the angle to the input: 1 straight ahead, about 0.5 at a
        // right angle, about 0 opposite.
        weights[i] = LimitByNeighbours(data, i, 1.0f - std::fabs(points[i].x) * kInvPi, false, true,
                                       [&](uint32_t j) { return PairWeightDirectional(data, points, i, j, inputAtCentre); });
    }
    Normalise(weights, n);
}

void WeightsFreeformCartesian2D(const Blend2dDataConstant& data, float* weights, Vector2f* points, float x, float y)
{
    if (!PrepareFreeform(data, weights))
        return;
    const uint32_t n = data.m_ChildCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const Vector2f input(x, y);
    for (uint32_t i = 0; i < n; ++i)
        points[i] = input - p[i];
    for (uint32_t i = 0; i < n; ++i)
    {
        weights[i] = LimitByNeighbours(data, i, 1.0f, true, false, [&](uint32_t j) {
            const size_t pair = i + size_t(j) * n;
            // With a pair vector (2, 0) and a factor of 0.25, an input 0.5 to the right of child i
            // gives 1 - 1 * 0.25 = 0.75.
            return 1.0f - Dot(data.m_ChildPairVectorArray[pair], points[i]) * data.m_ChildPairAvgMagInvArray[pair];
        });
    }
    Normalise(weights, n);
}

void WeightsDirect(const BlendDirectDataConstant& data, float* weights)
{
    std::fill(weights, weights + data.m_ChildCount, 0.0f);
}
}
