/*
 * Packs 27 lighting coefficients into seven shader vectors and writes them to two places in a
 * batch renderer, the built-in slots and the property sheet, which have to hold the same values.
 * Initialising goes through the flushing setter, and that through the plain one.
 */
#include "Runtime/Math/SHShaderVectors.h"

namespace
{
// c0 - c6 and 3 * c6 in double, rounded once
float Difference(float a, float b) { return float(double(a) - double(b)); }
float Triple(float a) { return float(3.0 * double(a)); }
}

void SHToShaderVectors(const SphericalHarmonicsL2& sh, Vector4f out[kSHShaderVectorCount])
{
    for (int ch = 0; ch < SphericalHarmonicsL2::kChannels; ++ch)
    {
        auto c = [&sh, ch](int k) { return sh.GetCoefficient(ch, k); };
        // The order 3, 1, 2 puts the first band in x, y, z. Coefficient 6 multiplies 3z^2 - 1: its
        // -1 joins the constant in w and its 3 goes into the next vector's z, so c0 = 1 and c6 = 7
        // give w = -6 and z = 21.
        out[ch] = Vector4f(c(3), c(1), c(2), Difference(c(0), c(6)));
        out[3 + ch] = Vector4f(c(4), c(5), Triple(c(6)), c(7));
    }
    out[6] = Vector4f(sh.GetCoefficient(0, 8), sh.GetCoefficient(1, 8), sh.GetCoefficient(2, 8), 1.0f);
}

void SetSHShaderVectors(SHBatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh)
{
    Vector4f vectors[kSHShaderVectorCount];
    SHToShaderVectors(sh, vectors);
    batchRenderer.ReserveProperties(kSHShaderVectorCount);
    Vector4f* builtins = batchRenderer.GetBuiltinVectors();
    for (int i = 0; i < kSHShaderVectorCount; ++i)
    {
        const int index = kFirstSHBuiltinVector + i;
        builtins[index] = vectors[i];
        batchRenderer.SetVectorProperty(kBuiltinPropertyNameBase + index, vectors[i], false);
    }
}

void SetSHShaderVectorsFlushing(SHBatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh)
{
    if (batchRenderer.GetPendingNodeCount() != 0)
        batchRenderer.Flush();
    SetSHShaderVectors(batchRenderer, sh);
}

void InitSHShaderVectors(SHBatchRenderer& batchRenderer, SHShaderVectorOwner& owner)
{
    owner.batchRenderer = &batchRenderer;
    owner.sh[0].SetZero();
    owner.sh[1].SetZero();
    // The second set is cleared but not sent.
    SetSHShaderVectorsFlushing(batchRenderer, owner.sh[0]);
}
