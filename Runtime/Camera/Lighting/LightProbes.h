#pragma once

// The scene's light probes: baked positions, one order-2 spherical-harmonics probe each, and the
// tetrahedralisation baked with them (inner tetrahedra between four probes, outer cells on the
// hull reaching to infinity along per-probe hull rays). A position is found by walking from a
// tetrahedron to its neighbours, starting where the caller's previous query ended; the probe
// there is the weighted sum of the cell's probes. The asset also indexes its probe sets by hash.
// Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Camera/Lighting/StoredSphericalHarmonics.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

class BaseRenderer;

// Three rows of four floats, stored row by row as "e00" .. "e23".
struct Matrix3x4f
{
    float m[3][4] = {};

    static const char* GetTypeString()      { return "Matrix3x4f"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};      // probes; indices[3] < 0 marks an outer cell (-1 cubic, else quadratic)
    int32_t neighbors[4] = {0, 0, 0, 0};    // neighbour k lies across the face opposite vertex k
    // Inner: the left 3x3 maps a position relative to vertex 3 to the first three weights.
    // Outer: the rows give the coefficients a, b, c of the cell's polynomial in t.
    Matrix3x4f matrix;

    static const char* GetTypeString()      { return "Tetrahedron"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    dynamic_array<Vector3f> m_HullRays{kMemDynamicArray};    // per probe, like the positions

    static const char* GetTypeString()      { return "ProbeSetTetrahedralization"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;                   // first position of the set
    int32_t m_Size = 0;

    static const char* GetTypeString()      { return "ProbeSetIndex"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Pairs of hash and index into the probe sets, kept in ascending key order; stored as a "map" and
// read back in stored order.
struct ProbeSetIndexMap : std::vector<std::pair<Hash128, int32_t>>
{
};

template<>
struct SerializeTraits<ProbeSetIndexMap> : SerializeContainerTraits<ProbeSetIndexMap, std::pair<Hash128, int32_t>>
{
    static const char*  GetTypeString()     { return "map"; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(ProbeSetIndexMap& data, size_t count, MemLabelId, bool) { data.assign(count, std::pair<Hash128, int32_t>()); }
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{kMemGI};
    dynamic_array<Vector3f> m_Positions{kMemGI};
    ProbeSetIndexMap m_NonTetrahedralizedProbeSetIndexMap;

    int GetProbeCount() const               { return static_cast<int>(m_Positions.size()); }
    int GetTetrahedronCount() const         { return static_cast<int>(m_Tetrahedralization.m_Tetrahedra.size()); }
    // Walks from tetrahedron index (0 when outside the list) towards position; index becomes
    // where the walk stopped, weights and t those of the last cell evaluated.
    void FindTetrahedron(const Vector3f& position, int& index, float weights[4], float& t, int& steps) const;
    // An outer cell's weights (three, the fourth 0) and t; (0, 0, 0, -1) on the hull's inner side.
    void GetOuterCellWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& t) const;

    static const char* GetTypeString()      { return "LightProbeData"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(LightProbes, NamedObject, 258, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    LightProbes(MemLabelId label, ObjectCreationMode mode);

    const LightProbeData& GetData() const   { return m_Data; }
    int  GetProbeCount() const              { return m_Data.GetProbeCount(); }
    int  GetTetrahedronCount() const        { return m_Data.GetTetrahedronCount(); }
    int  GetBakedCoefficientCount() const   { return static_cast<int>(m_BakedCoefficients.size()); }
    const SphericalHarmonicsL2& GetBakedCoefficient(int probe) const { return m_BakedCoefficients[static_cast<size_t>(probe)].probe; }

    // Copies the data; every probe's coefficients become 0.
    void SetData(const LightProbeData& data);
    // The coefficients become a copy of exactly count entries.
    void SetBakedProbes(const SphericalHarmonicsL2* coefficients, int count);
    void SetBakedCoefficientsFromL1(const SphericalHarmonicsL1* probes, int count);
    void ClearBakedCoefficients();
    // Taken only with one entry per probe; null clears. The array stays its owner's.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients);

    // The probe at position: hint is the tetrahedron to start from and becomes where the walk
    // ended; weights of the cell's probes. Zero, index -1, without tetrahedra or positions.
    void GetInterpolatedLightProbe(const Vector3f& position, float realtimeScale, int& hint, float weights[4], float& t,
                                   SphericalHarmonicsL2& result) const;
    // The same starting from the renderer's last tetrahedron (none: -1), scaled by the active
    // lightmap settings' indirect output scale; the renderer's hint is left as it was.
    void GetInterpolatedProbe(const Vector3f& position, const BaseRenderer* renderer, SphericalHarmonicsL2& result) const;
    // A probe's baked coefficients (0 past their count) plus its scaled real-time ones.
    bool GetProbeCoefficients(int probeIndex, float realtimeScale, SphericalHarmonicsL2& result) const;

    void RebuildProbeSetMap();
    int  GetProbeSetOffset(const Hash128& hash) const;                      // -1 when absent
    // (offset, size) of the probe set the stored map names for hash; (-1, 0) when absent.
    std::pair<int, int> GetNonTetrahedralizedProbeSetRange(const Hash128& hash) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~LightProbes() override;

private:
    LightProbeData m_Data;
    std::vector<std::pair<Hash128, ProbeSetIndex>> m_ProbeSetMap;          // sorted by key
    dynamic_array<StoredSphericalHarmonics> m_BakedCoefficients;
    const dynamic_array<SphericalHarmonicsL1>* m_RealtimeCoefficients;
};

// The light probes of the active lightmap settings, or null.
LightProbes* GetCurrentLightProbes();
// Whether the active light probes hold a probe (HasLightProbes) or a tetrahedron.
bool HasLightProbes();
bool HasLightProbeTetrahedra();

// A real root of t^3 + a t^2 + b t + c = 0, in double precision.
float SolveCubic(float a, float b, float c);
