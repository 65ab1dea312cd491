/*
 * Tests the packing of coefficients into vectors and the way they reach a batch renderer. A
 * recording renderer stands in for the real one and logs each changing call in order, so the tests
 * can check both the values stored and the sequence of flush, reserve and set. Packing is tested
 * directly, without a renderer.
 */
#include "Runtime/Math/SHShaderVectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A batch renderer that records what the vectors do to it, in order.
class RecordingBatchRenderer : public SHBatchRenderer
{
public:
    int pendingNodes = 0;
    // One entry per call, with the count included for a reserve; the two read-only getters leave
    // no trace.
    std::vector<std::string> calls;
    std::vector<std::pair<int, Vector4f>> sheet;
    // Large enough to hold slots 63 to 69 with untouched neighbours on both sides.
    Vector4f builtins[80];

    RecordingBatchRenderer()
    {
        // A value the tests never send, so a slot that was not written can be told apart from one
        // set to zero.
        for (Vector4f& v : builtins)
            v = Vector4f(-9, -9, -9, -9);
    }
    int GetPendingNodeCount() const override { return pendingNodes; }
    void Flush() override
    {
        calls.push_back("Flush");
        pendingNodes = 0;
    }
    void ReserveProperties(int count) override { calls.push_back("Reserve " + std::to_string(count)); }
    void SetVectorProperty(int nameID, const Vector4f& value, bool isColor) override
    {
        calls.push_back(isColor ? "SetColor" : "SetVector");
        sheet.push_back({nameID, value});
    }
    Vector4f* GetBuiltinVectors() override { return builtins; }
};

SphericalHarmonicsL2 Cleared()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}

TEST(SHShaderVectors, TableOfTheSevenVectors)
{
    SphericalHarmonicsL2 sh;
    // Each coefficient holds its position plus one, so a wrong index shows up as a wrong number:
    // red runs from 1 to 9, green from 10 to 18, blue from 19 to 27.
    for (int i = 0; i < 27; ++i)
        sh.sh[i] = float(i + 1);
    Vector4f v[kSHShaderVectorCount];
    SHToShaderVectors(sh, v);
    EXPECT_EQ(Vector4f(4, 2, 3, 1 - 7), v[0]);
    EXPECT_EQ(Vector4f(13, 11, 12, 10 - 16), v[1]);
    EXPECT_EQ(Vector4f(22, 20, 21, 19 - 25), v[2]);
    EXPECT_EQ(Vector4f(5, 6, 21, 8), v[3]);
    EXPECT_EQ(Vector4f(14, 15, 48, 17), v[4]);
    EXPECT_EQ(Vector4f(23, 24, 75, 26), v[5]);
    EXPECT_EQ(Vector4f(9, 18, 27, 1), v[6]);
}

TEST(SHShaderVectors, EdgeSets)
{
    Vector4f v[kSHShaderVectorCount];
    SHToShaderVectors(Cleared(), v);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Vector4f(0, 0, 0, 0), v[i]) << i;
    EXPECT_EQ(Vector4f(0, 0, 0, 1), v[6]);

    SphericalHarmonicsL2 red = Cleared();
    // A lone red constant must reach red's w and leave the green and blue ones at 0.
    red.GetCoefficient(0, 0) = 1.0f;
    SHToShaderVectors(red, v);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), v[0]);
    EXPECT_EQ(0.0f, v[1].w);
    EXPECT_EQ(0.0f, v[2].w);

    SphericalHarmonicsL2 red6 = Cleared();
    // Coefficient 6 lands in two vectors: 0 - 1 = -1 in the first and 3 * 1 = 3 in the fourth.
    red6.GetCoefficient(0, 6) = 1.0f;
    SHToShaderVectors(red6, v);
    EXPECT_EQ(-1.0f, v[0].w);
    EXPECT_EQ(3.0f, v[3].z);

}

TEST(SHShaderVectors, SetStoresBuiltinsAndSheetByIdentifier)
{
    RecordingBatchRenderer renderer;
    renderer.pendingNodes = 3;
    SphericalHarmonicsL2 sh = Cleared();
    sh.GetCoefficient(2, 8) = 0.5f;
    SetSHShaderVectors(renderer, sh);
    // One reserve and seven sets; a flush would make it nine.
    ASSERT_EQ(8u, renderer.calls.size());
    EXPECT_EQ("Reserve 7", renderer.calls[0]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ("SetVector", renderer.calls[i]);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(0x4000003F + i, renderer.sheet[i].first);
    EXPECT_EQ(Vector4f(0, 0, 0.5f, 1), renderer.sheet[6].second);
    EXPECT_EQ(Vector4f(0, 0, 0.5f, 1), renderer.builtins[69]);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), renderer.builtins[63]);
    // Slots 62 and 70 border the range, so an index off by one would overwrite one of them.
    EXPECT_EQ(Vector4f(-9, -9, -9, -9), renderer.builtins[62]);
    EXPECT_EQ(Vector4f(-9, -9, -9, -9), renderer.builtins[70]);
    EXPECT_EQ(3, renderer.pendingNodes);   // no flush without being asked
}

TEST(SHShaderVectors, FlushesPendingDrawsBeforeChanging)
{
    RecordingBatchRenderer renderer;
    SetSHShaderVectorsFlushing(renderer, Cleared());
    EXPECT_EQ("Reserve 7", renderer.calls[0]);   // nothing pending: no flush

    RecordingBatchRenderer pending;
    pending.pendingNodes = 2;
    SetSHShaderVectorsFlushing(pending, Cleared());
    // The flush has to come before the first change, or the waiting nodes would be drawn with the
    // new vectors.
    EXPECT_EQ("Flush", pending.calls[0]);
    EXPECT_EQ("Reserve 7", pending.calls[1]);
}

TEST(SHShaderVectors, InitClearsTheOwnerAndSetsFromTheClearedSet)
{
    RecordingBatchRenderer renderer;
    renderer.pendingNodes = 1;
    SHShaderVectorOwner owner;
    owner.batchRenderer = nullptr;
    // Filled with non-zero values so that the clearing of both sets is visible.
    for (SphericalHarmonicsL2& sh : owner.sh)
        for (float& c : sh.sh)
            c = 5.0f;
    InitSHShaderVectors(renderer, owner);
    EXPECT_EQ(&renderer, owner.batchRenderer);
    for (const SphericalHarmonicsL2& sh : owner.sh)
        for (float c : sh.sh)
            EXPECT_EQ(0.0f, c);
    EXPECT_EQ("Flush", renderer.calls[0]);
    // Even a cleared set gives w = 1 here, as that component is a constant.
    EXPECT_EQ(Vector4f(0, 0, 0, 1), renderer.builtins[69]);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), renderer.builtins[63]);
}
}
