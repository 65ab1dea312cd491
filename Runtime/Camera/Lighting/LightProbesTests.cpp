// Light probes: the walk through the tetrahedra with its hint, inner and outer cell weights, the
// interpolated probe, the root finders, the probe-set lookups and the stored layout. The fixtures'
// tetrahedra and their matrices are worked out by hand in the comments.

#include "Runtime/Camera/Lighting/LightProbes.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Probe i's coefficients: coefficient k of the whole array is (i + 1) * 100 + k.
SphericalHarmonicsL2 Probe(int i)
{
    SphericalHarmonicsL2 sh;
    for (int k = 0; k < SphericalHarmonicsL2::kFloats; ++k)
        sh.sh[k] = float((i + 1) * 100 + k);
    return sh;
}

Tetrahedron Cell(int i0, int i1, int i2, int i3, int n0, int n1, int n2, int n3, const float rows[3][4])
{
    Tetrahedron cell;
    const int indices[4] = {i0, i1, i2, i3};
    const int neighbors[4] = {n0, n1, n2, n3};
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = indices[k];
        cell.neighbors[k] = neighbors[k];
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            cell.matrix.m[r][c] = rows[r][c];
    return cell;
}

// Probes 0 (1,0,0), 1 (0,1,0), 2 (0,0,1), 3 (0,0,0), 4 (1,1,1). Tetrahedron 0 is (0, 1, 2, 3):
// relative to probe 3 the weights are x, y, z (the identity). Tetrahedron 1 is (0, 1, 2, 4),
// across the face opposite probe 3: its columns (V0 - V4, V1 - V4, V2 - V4) are
// ((0,-1,-1), (-1,0,-1), (-1,-1,0)), whose inverse is (2I - J) / 2. Neighbours outside are -1.
LightProbeData TwoTetrahedra()
{
    LightProbeData data;
    const Vector3f positions[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    for (const Vector3f& p : positions)
        data.m_Positions.push_back(p);
    data.m_Tetrahedralization.m_HullRays.resize_initialized(5, Vector3f(0, 0, 0));
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const float inverse[3][4] = {{0.5f, -0.5f, -0.5f, 0}, {-0.5f, 0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0.5f, 0}};
    data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, 3, -1, -1, -1, 1, identity));
    data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, 4, -1, -1, -1, 0, inverse));
    return data;
}

// One quadratic outer cell beyond the hull triangle (0,0,0), (1,0,0), (0,1,0), its rays (0,0,-1):
// the triangle at t lies at z = -t, so t solves t + z = 0: a = 0, b = 1, c = z.
LightProbeData OuterCell()
{
    LightProbeData data;
    data.m_Positions.push_back(Vector3f(0, 0, 0));
    data.m_Positions.push_back(Vector3f(1, 0, 0));
    data.m_Positions.push_back(Vector3f(0, 1, 0));
    data.m_Tetrahedralization.m_HullRays.resize_initialized(3, Vector3f(0, 0, -1));
    const float rows[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, -2, -1, -1, -1, -1, rows));
    return data;
}

// Tetrahedron 0 is (0, 1, 2, 3) of probes (1,0,0), (0,1,0), (0,0,1), (0,0,0) (identity matrix);
// cell 1 is the quadratic outer cell beyond its face opposite probe 3, the hull triangle taken as
// (0, 2, 1) so that (V2 - V0) x (V1 - V0) = (1, 1, 1) points outwards. Every hull ray is
// (1, 1, 1): the triangle at t lies in the plane x + y + z = 1 + 3t, so t solves
// 1 t + (1 - x - y - z) / 3 = 0: a = 0, b = 1, c = (1 - x - y - z) / 3.
LightProbeData TetrahedronWithOuterCell()
{
    LightProbeData data;
    for (const Vector3f& p : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)})
        data.m_Positions.push_back(p);
    data.m_Tetrahedralization.m_HullRays.resize_initialized(4, Vector3f(1, 1, 1));
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const float third = 1.0f / 3.0f;
    const float plane[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {-third, -third, -third, third}};
    data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, 3, -1, -1, -1, 1, identity));
    data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 2, 1, -2, -1, -1, -1, 0, plane));
    return data;
}

Hash128 HashWithByte(int index, uint8_t value)
{
    Hash128 hash;
    hash.bytes[index] = value;
    return hash;
}

class LightProbesTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        LightProbes::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        probes = Produce<LightProbes>();
    }
    void TearDown() override
    {
        DestroySingleObject(probes);
        ObjectTest::TearDown();
    }
    void SetProbes(const LightProbeData& data)
    {
        probes->SetData(data);
        dynamic_array<SphericalHarmonicsL2> coefficients(kMemTempAlloc);
        for (int i = 0; i < data.GetProbeCount(); ++i)
            coefficients.push_back(Probe(i));
        probes->SetBakedProbes(coefficients.data(), int(coefficients.size()));
    }
    static void ExpectWeights(const float expected[4], const float got[4], const char* what)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[k], got[k], 1e-5f) << what << " weight " << k;
    }
    // The probes' weighted sum, coefficient by coefficient.
    static void ExpectBlend(const SphericalHarmonicsL2& got, const int (&probeIndices)[4], const float (&weights)[4], const char* what)
    {
        for (int k = 0; k < SphericalHarmonicsL2::kFloats; ++k)
        {
            float expected = 0.0f;
            for (int i = 0; i < 4; ++i)
                expected += probeIndices[i] >= 0 ? weights[i] * float((probeIndices[i] + 1) * 100 + k) : 0.0f;
            EXPECT_NEAR(expected, got.sh[k], 1e-3f) << what << " coefficient " << k;
        }
    }

    LightProbes* probes = nullptr;
};

TEST_F(LightProbesTest, APositionAtAProbeTakesThatProbeAlone)
{
    SetProbes(TwoTetrahedra());
    int hint = 0;
    float weights[4], t = 0;
    SphericalHarmonicsL2 result;
    probes->GetInterpolatedLightProbe(Vector3f(0, 1, 0), 1.0f, hint, weights, t, result);
    const float expected[4] = {0, 1, 0, 0};
    ExpectWeights(expected, weights, "at probe 1");
    EXPECT_EQ(0, hint);
    for (int k = 0; k < SphericalHarmonicsL2::kFloats; ++k)
        EXPECT_FLOAT_EQ(Probe(1).sh[k], result.sh[k]);
}

TEST_F(LightProbesTest, TheWalkCrossesToTheNeighbourHoldingThePosition)
{
    SetProbes(TwoTetrahedra());
    const struct
    {
        int hint;
        Vector3f position;
        int expectedIndex;
        int steps;
        float weights[4];
        int probes[4];
    } cases[] = {
        // Inside tetrahedron 0: weights x, y, z, 1 - x - y - z.
        {0, Vector3f(0.1f, 0.2f, 0.3f), 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
        // A hint outside the list starts at 0.
        {-5, Vector3f(0.1f, 0.2f, 0.3f), 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
        {2, Vector3f(0.1f, 0.2f, 0.3f), 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
        // (0.5, 0.5, 0.5) gives (0.5, 0.5, 0.5, -0.5) in tetrahedron 0, then the centre of 1.
        {0, Vector3f(0.5f, 0.5f, 0.5f), 1, 1, {0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 4}},
        // Started in 1, it stays.
        {1, Vector3f(0.5f, 0.5f, 0.5f), 1, 0, {0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 4}},
    };
    for (const auto& c : cases)
    {
        int index = c.hint, steps = -1;
        float weights[4], t = 0;
        probes->GetData().FindTetrahedron(c.position, index, weights, t, steps);
        EXPECT_EQ(c.expectedIndex, index) << "hint " << c.hint;
        EXPECT_EQ(c.steps, steps) << "hint " << c.hint;
        ExpectWeights(c.weights, weights, "walk");

        int hint = c.hint;
        SphericalHarmonicsL2 result;
        probes->GetInterpolatedLightProbe(c.position, 1.0f, hint, weights, t, result);
        EXPECT_EQ(c.expectedIndex, hint);
        ExpectBlend(result, c.probes, c.weights, "blend");
    }
}

TEST_F(LightProbesTest, TheWalkFindsInnerAndOuterCellsFromAnyHint)
{
    SetProbes(TetrahedronWithOuterCell());
    // (1.2, 0.9, 0.9): x + y + z = 3, t = 2/3; the triangle at t is W0 (5/3, 2/3, 2/3),
    // W1 (2/3, 2/3, 5/3), W2 (2/3, 5/3, 2/3), and P = a W0 + b W1 + c W2 with a + b + c = 1 gives
    // x: 2/3 + a = 1.2, z: 2/3 + b = 0.9, y: 2/3 + c = 0.9, so (a, b, c) = (8/15, 7/30, 7/30).
    const Vector3f outside(1.2f, 0.9f, 0.9f);
    const float outerWeights[4] = {8.0f / 15.0f, 7.0f / 30.0f, 7.0f / 30.0f, 0.0f};
    const struct
    {
        const char* what;
        int hint;
        Vector3f position;
        int expectedIndex;
        int steps;
        float weights[4];
        int probes[4];          // the cell's probes in weight order (-1: none)
    } cases[] = {
        {"inside, hint -5", -5, Vector3f(0.1f, 0.2f, 0.3f), 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
        {"inside, hint = count", 2, Vector3f(0.1f, 0.2f, 0.3f), 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
        {"at probe 2", 0, Vector3f(0, 0, 1), 0, 0, {0, 0, 1, 0}, {0, 1, 2, 3}},
        // In tetrahedron 0 the weights are (1.2, 0.9, 0.9, -2): w3 is the smallest, neighbour 3.
        {"outside, from the inner one", 0, outside, 1, 1, {outerWeights[0], outerWeights[1], outerWeights[2], 0}, {0, 2, 1, -1}},
        {"outside, hint -5", -5, outside, 1, 1, {outerWeights[0], outerWeights[1], outerWeights[2], 0}, {0, 2, 1, -1}},
        {"outside, from the outer cell", 1, outside, 1, 0, {outerWeights[0], outerWeights[1], outerWeights[2], 0}, {0, 2, 1, -1}},
        // From the outer cell an inner position is on the triangle's inner side: (0, 0, 0, -1),
        // then neighbour 3, tetrahedron 0.
        {"inside, from the outer cell", 1, Vector3f(0.1f, 0.2f, 0.3f), 0, 1, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        int index = c.hint, steps = -1;
        float weights[4], t = 0;
        probes->GetData().FindTetrahedron(c.position, index, weights, t, steps);
        EXPECT_EQ(c.expectedIndex, index) << c.what;
        EXPECT_EQ(c.steps, steps) << c.what;
        ExpectWeights(c.weights, weights, c.what);
        if (c.expectedIndex == 1)
        {
            EXPECT_NEAR(2.0f / 3.0f, t, 1e-6f) << c.what;
        }

        int hint = c.hint;
        SphericalHarmonicsL2 result;
        probes->GetInterpolatedLightProbe(c.position, 1.0f, hint, weights, t, result);
        EXPECT_EQ(c.expectedIndex, hint) << c.what;
        ExpectBlend(result, c.probes, c.weights, c.what);
    }

    float weights[4], t = 0;
    probes->GetData().GetOuterCellWeights(probes->GetData().m_Tetrahedralization.m_Tetrahedra[1], Vector3f(0.1f, 0.2f, 0.3f), weights, t);
    const float innerSide[4] = {0, 0, 0, -1};
    ExpectWeights(innerSide, weights, "the inner side");
    EXPECT_NEAR(-0.4f, t, 1e-6f) << "t is the signed volume (x + y + z - 1)";
}

TEST_F(LightProbesTest, ACollapsedHullTriangleGivesNoLightInsteadOfNaN)
{
    // The outer cell's three probes coincide, or lie on one line: the triangle at any t has no
    // area (q = 0), so its barycentric coordinates do not exist.
    const struct
    {
        const char* what;
        Vector3f positions[3];
    } cases[] = {
        {"coincident", {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}},
        {"collinear", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)}},
    };
    for (const auto& c : cases)
    {
        LightProbeData data = OuterCell();
        for (int k = 0; k < 3; ++k)
            data.m_Positions[size_t(k)] = c.positions[k];
        SetProbes(data);
        int hint = 0;
        float weights[4], t = 0;
        SphericalHarmonicsL2 result;
        probes->GetInterpolatedLightProbe(Vector3f(0.2f, 0.3f, -2.0f), 1.0f, hint, weights, t, result);
        const float zero[4] = {0, 0, 0, 0};
        ExpectWeights(zero, weights, c.what);
        EXPECT_EQ(0, hint) << c.what;
        for (float value : result.sh)
            EXPECT_EQ(0.0f, value) << c.what;
    }
}

TEST_F(LightProbesTest, AWalkOffTheStoredNeighboursEndsWithNothingRead)
{
    SetProbes(TwoTetrahedra());
    // In tetrahedron 0, (-1, 0.2, 0.2) has w0 = -1, the smallest: neighbour 0 is -1.
    int hint = 0;
    float weights[4], t = 0;
    SphericalHarmonicsL2 result;
    probes->GetInterpolatedLightProbe(Vector3f(-1, 0.2f, 0.2f), 1.0f, hint, weights, t, result);
    EXPECT_EQ(-1, hint);
    for (float value : result.sh)
        EXPECT_EQ(0.0f, value);
}

TEST_F(LightProbesTest, BeyondTheHullAnOuterCellBlendsThreeProbes)
{
    SetProbes(OuterCell());
    int index = 0, steps = 0;
    float weights[4], t = 0;
    // (0.2, 0.3, -2): t = 2, the triangle at z = -2; in (x, y) the weights are 0.5, 0.2, 0.3.
    probes->GetData().FindTetrahedron(Vector3f(0.2f, 0.3f, -2.0f), index, weights, t, steps);
    const float outside[4] = {0.5f, 0.2f, 0.3f, 0.0f};
    ExpectWeights(outside, weights, "outside");
    EXPECT_NEAR(2.0f, t, 1e-6f);
    int hint = 0;
    SphericalHarmonicsL2 result;
    probes->GetInterpolatedLightProbe(Vector3f(0.2f, 0.3f, -2.0f), 1.0f, hint, weights, t, result);
    const int corners[4] = {0, 1, 2, -1};
    ExpectBlend(result, corners, outside, "outer blend");

    // On the inner side: (0, 0, 0, -1) and t the signed volume, -1 for z = 1.
    probes->GetData().GetOuterCellWeights(probes->GetData().m_Tetrahedralization.m_Tetrahedra[0], Vector3f(0.2f, 0.3f, 1.0f), weights, t);
    const float inside[4] = {0, 0, 0, -1};
    ExpectWeights(inside, weights, "inside");
    EXPECT_FLOAT_EQ(-1.0f, t);
}

TEST_F(LightProbesTest, AQuadraticCellWithoutASolutionTakesTZero)
{
    // a = b = 0, and a negative discriminant (a = 1, b = 0, c = 1): t = 0, the hull triangle itself.
    const float flat[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 5}};
    const float negative[3][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    for (const auto* rows : {flat, negative})
    {
        LightProbeData data = OuterCell();
        data.m_Tetrahedralization.m_Tetrahedra[0] = Cell(0, 1, 2, -2, -1, -1, -1, -1, rows);
        float weights[4], t = 7;
        data.GetOuterCellWeights(data.m_Tetrahedralization.m_Tetrahedra[0], Vector3f(0.25f, 0.25f, -1.0f), weights, t);
        EXPECT_EQ(0.0f, t);
        const float expected[4] = {0.5f, 0.25f, 0.25f, 0.0f};
        ExpectWeights(expected, weights, "t = 0");
    }
}

TEST_F(LightProbesTest, AnEmptyAssetGivesZeroAndIndexMinusOne)
{
    int hint = 3;
    float weights[4] = {1, 1, 1, 1}, t = 0;
    SphericalHarmonicsL2 result;
    result.sh[0] = 5;
    probes->GetInterpolatedLightProbe(Vector3f(0, 0, 0), 1.0f, hint, weights, t, result);
    EXPECT_EQ(-1, hint);
    const float zero[4] = {0, 0, 0, 0};
    ExpectWeights(zero, weights, "empty");
    EXPECT_EQ(0.0f, result.sh[0]);
}

TEST_F(LightProbesTest, TheCubicRootSolvesItsPolynomial)
{
    const struct
    {
        float a, b, c;
        float root;     // NAN: any real root (checked by its residual)
    } cubics[] = {
        {-6, 11, -6, 3.0f},     // roots 1, 2, 3: the trigonometric branch gives 3
        {0, 0, -1, 1.0f},
        {3, 3, -7, 1.0f},       // (t + 1)^3 = 8
        {3, 3, 9, -3.0f},       // (t + 1)^3 = -8: the first Cardano term is 0
        {0, 0, 1, -1.0f},
        {0, -3, 4, NAN},        // one real root near -2.196
    };
    for (const auto& c : cubics)
    {
        const float t = SolveCubic(c.a, c.b, c.c);
        const double residual = double(t) * t * t + double(c.a) * t * t + double(c.b) * t + c.c;
        EXPECT_NEAR(0.0, residual, 1e-4) << c.a << " " << c.b << " " << c.c << ": " << t;
        if (!std::isnan(c.root))
        {
            EXPECT_NEAR(c.root, t, 1e-5f);
        }
    }
}

TEST_F(LightProbesTest, RealtimeCoefficientsAddScaledAndNeedOnePerProbe)
{
    SetProbes(OuterCell());
    dynamic_array<SphericalHarmonicsL1> realtime(kMemTempAlloc);
    realtime.resize_initialized(3);
    for (SphericalHarmonicsL1& probe : realtime)
        probe.SetZero();
    // Probe 1, red: constant 1, x 0.5, y 0.25, z 0.125.
    realtime[1].sh[0] = 1.0f;
    realtime[1].sh[1] = 0.5f;
    realtime[1].sh[2] = 0.25f;
    realtime[1].sh[3] = 0.125f;
    probes->SetRealtimeCoefficients(&realtime);

    SphericalHarmonicsL2 result;
    probes->GetProbeCoefficients(1, 2.0f, result);
    // Baked plus scale x (l0, 2 ly, 2 lz, 2 lx) on the red constant, y, z, x terms.
    EXPECT_FLOAT_EQ(200 + 2.0f, result.sh[0]);
    EXPECT_FLOAT_EQ(201 + 1.0f, result.sh[1]);
    EXPECT_FLOAT_EQ(202 + 0.5f, result.sh[2]);
    EXPECT_FLOAT_EQ(203 + 2.0f, result.sh[3]);
    EXPECT_FLOAT_EQ(204, result.sh[4]);

    dynamic_array<SphericalHarmonicsL1> tooShort(kMemTempAlloc);
    tooShort.resize_initialized(2);
    probes->SetRealtimeCoefficients(&tooShort);
    probes->GetProbeCoefficients(1, 2.0f, result);
    EXPECT_FLOAT_EQ(202.0f, result.sh[0]) << "the previous array stays";

    probes->SetRealtimeCoefficients(nullptr);
    probes->GetProbeCoefficients(1, 2.0f, result);
    EXPECT_FLOAT_EQ(200.0f, result.sh[0]);
    // Past the baked coefficients: zero.
    probes->GetProbeCoefficients(7, 2.0f, result);
    EXPECT_EQ(0.0f, result.sh[0]);
}

TEST_F(LightProbesTest, ProbeSetsAreFoundByTheirHashInLittleEndianOrder)
{
    LightProbeData data = OuterCell();
    // As two little-endian 64-bit numbers, a (byte 0 = 2) is below b (byte 7 = 1); byte by byte
    // it would be the other way round.
    const Hash128 a = HashWithByte(0, 2), b = HashWithByte(7, 1), missing = HashWithByte(3, 9);
    ProbeSetIndex first, second;
    first.m_Hash = b;
    first.m_Offset = 1;
    first.m_Size = 2;
    second.m_Hash = a;
    second.m_Offset = 0;
    second.m_Size = 1;
    data.m_ProbeSets.push_back(first);
    data.m_ProbeSets.push_back(second);
    data.m_NonTetrahedralizedProbeSetIndexMap.emplace_back(a, 1);
    data.m_NonTetrahedralizedProbeSetIndexMap.emplace_back(b, 0);
    probes->SetData(data);

    EXPECT_EQ(-1, probes->GetProbeSetOffset(b)) << "the map is empty until rebuilt";
    probes->RebuildProbeSetMap();
    EXPECT_EQ(1, probes->GetProbeSetOffset(b));
    EXPECT_EQ(0, probes->GetProbeSetOffset(a));
    EXPECT_EQ(-1, probes->GetProbeSetOffset(missing));
    EXPECT_EQ(std::make_pair(1, 2), probes->GetNonTetrahedralizedProbeSetRange(b));
    EXPECT_EQ(std::make_pair(0, 1), probes->GetNonTetrahedralizedProbeSetRange(a));
    EXPECT_EQ(std::make_pair(-1, 0), probes->GetNonTetrahedralizedProbeSetRange(missing));
}

TEST_F(LightProbesTest, SettingDataClearsTheCoefficientsAndTheStoredFormRoundTrips)
{
    SetProbes(TwoTetrahedra());
    ASSERT_EQ(5, probes->GetBakedCoefficientCount());
    EXPECT_EQ(300.0f, probes->GetBakedCoefficient(2).sh[0]);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*probes, bytes, kNoTransferInstructionFlags);
    LightProbes* copy = Produce<LightProbes>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    ASSERT_EQ(5, copy->GetProbeCount());
    ASSERT_EQ(2, copy->GetTetrahedronCount());
    EXPECT_EQ(0.5f, copy->GetData().m_Tetrahedralization.m_Tetrahedra[1].matrix.m[0][0]);
    EXPECT_EQ(1, copy->GetData().m_Tetrahedralization.m_Tetrahedra[0].neighbors[3]);
    EXPECT_EQ(526.0f, copy->GetBakedCoefficient(4).sh[26]);
    DestroySingleObject(copy);

    probes->SetData(OuterCell());
    ASSERT_EQ(3, probes->GetBakedCoefficientCount());
    EXPECT_EQ(0.0f, probes->GetBakedCoefficient(0).sh[0]);

    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    probes->VirtualRedirectTransfer(proxy);
    std::string names;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        names += std::string(it.Name()) + ":" + it.Type() + " ";
    EXPECT_NE(std::string::npos, names.find("m_Data:LightProbeData m_BakedCoefficients:vector ")) << names;
}
}
