/*
 * Computes the light at a point by blending the probes at the corners of the mesh cell that holds
 * it. A lookup starts from a hinted cell, walks across neighbours in FindTetrahedron and weighs
 * each corner's baked coefficients plus the scaled realtime ones. Outside the hull the cells
 * extend along the hull rays, and GetOuterCellWeights solves for the distance along them. Probe
 * sets are found by hash in sorted maps; the one behind GetProbeSetOffset is a copy that
 * RebuildProbeSetMap must renew after the data changes.
 */
#include "Runtime/Camera/Lighting/LightProbes.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gInterpolateMarker("GetInterpolatedLightProbe", kProfilerRender);

void AddLightProbesRegistration(void*)
{
    AddCoreClassRegistration(&LightProbes::RegisterClassCallbacks);
}

InitCleanupRegistration gLightProbesRegistration(AddLightProbesRegistration, nullptr);

// A leading coefficient smaller than this counts as zero and the quadratic as linear, since
// dividing by it would blow up.
const float kQuadraticEpsilon = 0.00001f;

// Keys in order as two unsigned 64-bit numbers, bytes 0..7 (little-endian) first.
bool HashLess(const Hash128& a, const Hash128& b)
{
    // Byte 7 is the most significant of its half: a lone 1 in byte 0 makes 1, in byte 1 it makes
    // 256, so the first sorts lower, the reverse of memcmp. Both binary searches below depend on
    // this order.
    for (int half = 0; half < 2; ++half)
    {
        uint64_t x = 0, y = 0;
        for (int i = 7; i >= 0; --i)
        {
            x = (x << 8) | a.bytes[half * 8 + i];
            y = (y << 8) | b.bytes[half * 8 + i];
        }
        if (x != y)
            return x < y;
    }
    return false;
}

// An index outside the list gives the zero vector instead of reading past it. Serves the hull rays
// as well as the positions.
Vector3f PositionAt(const dynamic_array<Vector3f>& positions, int index)
{
    return index >= 0 && static_cast<size_t>(index) < positions.size() ? positions[static_cast<size_t>(index)] : Vector3f(0.0f, 0.0f, 0.0f);
}

float Component(const Vector3f& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}
}

template<class TransferFunction>
void Matrix3x4f::Transfer(TransferFunction& transfer)
{
    // Names and order are the stored format: a streamed read has to meet the values in the order
    // they were written, row by row.
    static const char* const kNames[3][4] = {
        {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            transfer.Transfer(m[row][column], kNames[row][column]);
}

template<class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    // All four indices are stored before the first neighbour; merging the two loops would change
    // the stream.
    static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndices[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighbors[i]);
    transfer.Transfer(matrix, "matrix");
}

template<class TransferFunction>
void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
    transfer.Transfer(m_HullRays, "m_HullRays");
}

template<class TransferFunction>
void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}

template<class TransferFunction>
void LightProbeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
    transfer.Transfer(m_ProbeSets, "m_ProbeSets");
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
}

// Weights for a cell beyond the hull, bounded by three hull probes and their rays. Finds t so that
// the triangle with corners v + t * ray passes through the position, then takes barycentric
// coordinates in that triangle.
void LightProbeData::GetOuterCellWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& t) const
{
    const dynamic_array<Vector3f>& rays = m_Tetrahedralization.m_HullRays;
    const Vector3f v0 = PositionAt(m_Positions, cell.indices[0]);
    const Vector3f v1 = PositionAt(m_Positions, cell.indices[1]);
    const Vector3f v2 = PositionAt(m_Positions, cell.indices[2]);
    // Positive outside the hull face. With v0 = (0,0,0), v1 = (1,0,0), v2 = (0,1,0) the cross
    // product is (0,0,-1), so a point at z = -2 gives 2 and one at z = 1 gives -1.
    const float side = Dot(position - v0, Cross(v2 - v0, v1 - v0));
    if (side < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The sole negative weight, so the walk leaves through neighbors[3]. t then holds the side
        // value, not a distance along the rays.
        weights[3] = -1.0f;
        t = side;
        return;
    }
    // The matrix turns the position into the coefficients of the polynomial in t solved below.
    const float (&e)[3][4] = cell.matrix.m;
    const float a = e[0][0] * position.x + e[0][1] * position.y + e[0][2] * position.z + e[0][3];
    const float b = e[1][0] * position.x + e[1][1] * position.y + e[1][2] * position.z + e[1][3];
    const float c = e[2][0] * position.x + e[2][1] * position.y + e[2][2] * position.z + e[2][3];
    // -1 marks a cubic with leading coefficient 1; with another negative marker a, b and c form a
    // quadratic.
    if (cell.indices[3] == -1)
        t = SolveCubic(a, b, c);
    else if (std::fabs(a) >= kQuadraticEpsilon)
    {
        // For a = 1, b = 1, c = -6 the discriminant is 25 and t = (5 - 1) * 0.5 = 2. Without a
        // real root t is 0, the hull face itself.
        const float discriminant = b * b - 4.0f * a * c;
        t = discriminant >= 0.0f ? (std::sqrt(discriminant) - b) * (0.5f / a) : 0.0f;
    }
    else
        t = std::fabs(b) > kQuadraticEpsilon ? -c / b : 0.0f;

    const Vector3f w0 = v0 + t * PositionAt(rays, cell.indices[0]);
    const Vector3f w1 = v1 + t * PositionAt(rays, cell.indices[1]);
    const Vector3f w2 = v2 + t * PositionAt(rays, cell.indices[2]);
    const Vector3f normal = Cross(w1 - w0, w2 - w0);
    const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    // The projection to 2D drops the axis where the normal is largest, which keeps the triangle
    // from collapsing to a line: a normal of (0,0,-1) keeps x and y.
    int u = 0, v = 1;
    if (nx >= ny && nx >= nz)
        u = 1, v = 2;
    else if (ny >= nz)
        u = 0, v = 2;
    const float u0 = Component(w0, u), v0c = Component(w0, v);
    const float u1 = Component(w1, u), v1c = Component(w1, v);
    const float u2 = Component(w2, u), v2c = Component(w2, v);
    const float pu = Component(position, u), pv = Component(position, v);
    // Twice the signed area of the projected triangle; its sign cancels in the weights, so winding
    // does not matter. Corners (0,0), (1,0), (0,1) and the point (0.25, 0.25) give q = 1 and
    // weights 0.5, 0.25 and 0.25.
    const float q = (u1 - u0) * (v2c - v0c) - (v1c - v0c) * (u2 - u0);
    const float r = 1.0f / q;
    const float weight0 = r * ((pu - u1) * (v1c - v2c) - (pv - v1c) * (u1 - u2));
    const float weight1 = r * ((pu - u2) * (v2c - v0c) - (pv - v2c) * (u2 - u0));
    weights[3] = 0.0f;
    // A hull triangle collapsed at t (coincident or collinear probes, q = 0 or nearly) has no
    // barycentric coordinates: the cell then gives no light instead of infinite or NaN weights.
    if (!std::isfinite(weight0) || !std::isfinite(weight1))
    {
        // Zeros are not negative, so the walk accepts this cell and stops.
        weights[0] = weights[1] = weights[2] = 0.0f;
        return;
    }
    weights[0] = weight0;
    weights[1] = weight1;
    weights[2] = 1.0f - weight0 - weight1;
}

// index is both the starting hint and the result, so a hint near the position saves steps. Each
// round computes the weights of one cell and, if one is negative, moves on through the neighbour
// that belongs to the smallest weight.
void LightProbeData::FindTetrahedron(const Vector3f& position, int& index, float weights[4], float& t, int& steps) const
{
    const dynamic_array<Tetrahedron>& tetrahedra = m_Tetrahedralization.m_Tetrahedra;
    const int count = GetTetrahedronCount();
    // A hint of -1, or one too large for this data, starts the walk at cell 0.
    if (!InRange(index, count))
        index = 0;
    steps = 0;
    int previous = -1;
    int beforePrevious = -1;
    // Weights and t are left unset here, so the caller has to check for an empty mesh first, as
    // GetInterpolatedLightProbe does.
    if (count == 0)
        return;
    for (;;)
    {
        const Tetrahedron& cell = tetrahedra[static_cast<size_t>(index)];
        if (cell.indices[3] < 0)
            GetOuterCellWeights(cell, position, weights, t);
        else
        {
            // An inner cell measures from its fourth corner: the three rows give the first three
            // weights and the fourth is what they lack to 1. The matrix's last column is not used
            // here.
            const Vector3f d = position - PositionAt(m_Positions, cell.indices[3]);
            const float (&m)[3][4] = cell.matrix.m;
            for (int row = 0; row < 3; ++row)
                weights[row] = m[row][0] * d.x + m[row][1] * d.y + m[row][2] * d.z;
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        }
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Ends a bounce between two cells, which rounding can cause near a shared face. Going from
        // A to B and back to A, beforePrevious holds A on the third round and the walk stops
        // there.
        if (index == beforePrevious)
            return;
        beforePrevious = previous;
        int next;
        // The comparisons are strict, so a tie goes to the higher index: weights of -0.2, -0.2,
        // 0.7 and 0.7 lead to neighbors[1].
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            next = cell.neighbors[0];
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            next = cell.neighbors[1];
        else if (weights[2] < weights[3])
            next = cell.neighbors[2];
        else
            next = cell.neighbors[3];
        ++steps;
        previous = index;
        index = next;
        // A stored neighbour outside the list ends the walk there (nothing to read).
        if (steps >= count || !InRange(index, count))
            return;
    }
}

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BakedCoefficients(kMemDynamicArray), m_RealtimeCoefficients(nullptr)
{
}

LightProbes::~LightProbes()
{
}

// Leaves one zeroed coefficient set per position, as the old values belonged to the old probes.
// The sorted map for GetProbeSetOffset is not touched; RebuildProbeSetMap renews it.
void LightProbes::SetData(const LightProbeData& data)
{
    m_Data = data;
    m_BakedCoefficients.resize_initialized(m_Data.m_Positions.size());
    ClearBakedCoefficients();
}

// The count becomes the new size even when it differs from the number of positions; a probe beyond
// it has no baked part in GetProbeCoefficients. A zero or negative count empties the list and
// skips the loop.
void LightProbes::SetBakedProbes(const SphericalHarmonicsL2* coefficients, int count)
{
    m_BakedCoefficients.resize_initialized(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        m_BakedCoefficients[static_cast<size_t>(i)].probe = coefficients[i];
}

void LightProbes::SetBakedCoefficientsFromL1(const SphericalHarmonicsL1* probes, int count)
{
    m_BakedCoefficients.resize_initialized(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        m_BakedCoefficients[static_cast<size_t>(i)].probe.SetFromL1(probes[i]);
}

void LightProbes::ClearBakedCoefficients()
{
    for (StoredSphericalHarmonics& coefficients : m_BakedCoefficients)
        coefficients.probe.SetZero();
}

// The array is borrowed, not copied, so it must outlive its use here. Null switches the realtime
// part off; an array whose size is not the probe count is ignored and the former pointer stays.
void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients)
{
    if (coefficients == nullptr)
        m_RealtimeCoefficients = nullptr;
    else if (static_cast<int>(coefficients->size()) == GetProbeCount())
        m_RealtimeCoefficients = coefficients;
}

// A probe missing from one list just lacks that part. The return value is true in all cases, so an
// index outside both lists yields zero coefficients, not a failure.
bool LightProbes::GetProbeCoefficients(int probeIndex, float realtimeScale, SphericalHarmonicsL2& result) const
{
    if (InRange(probeIndex, GetBakedCoefficientCount()))
        result = GetBakedCoefficient(probeIndex);
    else
        result.SetZero();
    // Checked against the current size, because the borrowed array can change after it was set.
    if (m_RealtimeCoefficients != nullptr && InRange(probeIndex, static_cast<int>(m_RealtimeCoefficients->size())))
        result.AddWeightedL1((*m_RealtimeCoefficients)[static_cast<size_t>(probeIndex)], realtimeScale);
    return true;
}

// hint goes in as the starting cell and comes out as the cell reached, ready for the next call
// with a nearby position. result is zeroed before the early returns.
void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, float realtimeScale, int& hint, float weights[4], float& t,
                                            SphericalHarmonicsL2& result) const
{
    ProfilerAutoSample sample(&gInterpolateMarker, GetInstanceID());
    result.SetZero();
    if (GetTetrahedronCount() == 0 || GetProbeCount() == 0)
    {
        hint = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    int steps = 0;
    m_Data.FindTetrahedron(position, hint, weights, t, steps);
    // A neighbour index outside the list leaves hint outside too; the result then stays zero.
    if (!InRange(hint, GetTetrahedronCount()))
        return;
    const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[static_cast<size_t>(hint)];
    // The fourth index of an outer cell is a marker, not a probe.
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    for (int k = 0; k < corners; ++k)
    {
        SphericalHarmonicsL2 probe;
        GetProbeCoefficients(cell.indices[k], realtimeScale, probe);
        result.AddWeighted(probe, weights[k]);
    }
}

// Starts from the renderer's last cell, but the cell found stays in the local hint and is not
// written back. The scale affects the realtime part alone and is 1 without lightmap settings.
void LightProbes::GetInterpolatedProbe(const Vector3f& position, const BaseRenderer* renderer, SphericalHarmonicsL2& result) const
{
    int hint = renderer != nullptr ? renderer->GetLastLightProbeTetIndex() : -1;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const float scale = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    float weights[4];
    float t = 0.0f;
    GetInterpolatedLightProbe(position, scale, hint, weights, t, result);
}

void LightProbes::RebuildProbeSetMap()
{
    m_ProbeSetMap.clear();
    for (const ProbeSetIndex& entry : m_Data.m_ProbeSets)
        m_ProbeSetMap.emplace_back(entry.m_Hash, entry);
    // Stable, so sets with equal hashes keep their order from m_ProbeSets and the search finds the
    // first of them.
    std::stable_sort(m_ProbeSetMap.begin(), m_ProbeSetMap.end(),
                     [](const std::pair<Hash128, ProbeSetIndex>& a, const std::pair<Hash128, ProbeSetIndex>& b) { return HashLess(a.first, b.first); });
}

int LightProbes::GetProbeSetOffset(const Hash128& hash) const
{
    const auto found = std::lower_bound(m_ProbeSetMap.begin(), m_ProbeSetMap.end(), hash,
                                        [](const std::pair<Hash128, ProbeSetIndex>& entry, const Hash128& key) { return HashLess(entry.first, key); });
    // lower_bound stops at the first key not below hash, which may be a larger one, hence the
    // comparison.
    return found != m_ProbeSetMap.end() && found->first == hash ? found->second.m_Offset : -1;
}

// Returns offset and size, or (-1, 0) if the hash is unknown or its index lies outside
// m_ProbeSets. The map is searched as stored, so its entries must already be in HashLess order.
std::pair<int, int> LightProbes::GetNonTetrahedralizedProbeSetRange(const Hash128& hash) const
{
    const ProbeSetIndexMap& map = m_Data.m_NonTetrahedralizedProbeSetIndexMap;
    const auto found = std::lower_bound(map.begin(), map.end(), hash,
                                        [](const std::pair<Hash128, int32_t>& entry, const Hash128& key) { return HashLess(entry.first, key); });
    if (found == map.end() || found->first != hash || !InRange(found->second, static_cast<int>(m_Data.m_ProbeSets.size())))
        return std::make_pair(-1, 0);
    const ProbeSetIndex& set = m_Data.m_ProbeSets[static_cast<size_t>(found->second)];
    return std::make_pair(set.m_Offset, set.m_Size);
}

// The realtime pointer and the sorted map are not stored; after a read the map has to be rebuilt
// from m_ProbeSets.
template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
}

LightProbes* GetCurrentLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    // The settings hold an instance ID, resolved anew at each call; the callers below test the
    // result for null.
    return PPtr<LightProbes>(settings->GetLightProbesInstanceID());
}

bool HasLightProbes()
{
    const LightProbes* probes = GetCurrentLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

// The condition under which GetInterpolatedLightProbe goes on to a walk: probes without cells are
// not enough.
bool HasLightProbeTetrahedra()
{
    const LightProbes* probes = GetCurrentLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0 && probes->GetTetrahedronCount() > 0;
}

// Finds one real root of t^3 + a t^2 + b t + c = 0. With t = x - a/3 it becomes x^3 + 3p x + 2q =
// 0. Doubles limit the loss where terms nearly cancel.
float SolveCubic(float a, float b, float c)
{
    const double third = double(a) / 3.0;
    const double p = double(b) / 3.0 - third * third;
    const double q = third * third * third - third * double(b) / 2.0 + double(c) / 2.0;
    const double discriminant = q * q + p * p * p;
    if (discriminant >= 0.0)
    {
        const double root = std::sqrt(discriminant);
        const double u = root - q;
        // u = 0 (p = 0, q >= 0) leaves the second term alone; dividing by its cube root gives NaN.
        if (u == 0.0)
            return static_cast<float>(-std::cbrt(root + q) - third);
        // Cardano's formula, a sum of two cube roots whose product is -p. For a = 0, b = 3, c =
        // -4: p = 1, q = -2, u = 4.236, g = 1.618 and t = 1.618 - 0.618 = 1.
        if (u > 0.0)
        {
            const double g = std::pow(u, 1.0 / 3.0);
            return static_cast<float>(g - p / g - third);
        }
        // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
        // first.
        const double g = std::pow(-u, 1.0 / 3.0);
        return static_cast<float>(-g + p / g - third);
    }
    // Three real roots. p is negative here, so s is real and -q / s lies between -1 and 1. theta /
    // 3 is at most 60 degrees, which selects the largest root: a = 0, b = -7, c = 6 has the roots
    // -3, 1 and 2, and gives 2.
    const double s = std::sqrt(-p * p * p);
    const double theta = std::acos(-q / s);
    const double l = std::pow(s, 1.0 / 3.0);
    return static_cast<float>(std::cos(theta / 3.0) * (l - p / l) - third);
}

// These overrides instantiate the Transfer templates above for their stream types, so a field
// added to a template reaches them all.
void LightProbes::VirtualRedirectTransfer(ProxyTransfer& transfer) { transfer.Transfer(*this, "Base"); }
void LightProbes::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(LightProbes)
void LightProbes::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void LightProbes::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void LightProbes::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
