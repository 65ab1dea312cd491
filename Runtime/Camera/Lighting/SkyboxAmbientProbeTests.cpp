// The projection of sky faces into an ambient probe, against the sphere integrals of a uniform
// sky (its constant term only) worked out by hand.

#include "Runtime/Camera/Lighting/SkyboxAmbientProbe.h"

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstring>

namespace SkyboxAmbientProbeTests
{
namespace
{
bool RunningNativeTests() { return true; }
bool NoSettings(int&) { return false; }
const ActiveColorSpaceQueries kForcedColorSpace = {RunningNativeTests, NoSettings};

// The faces' right, down and centre vectors, +X to -Z.
const Vector3f kA[6] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(-1, 0, 0)};
const Vector3f kB[6] = {Vector3f(0, -1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(0, -1, 0)};
const Vector3f kC[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};

// A uniform sky: its constant term is Y0 times the output constant times 4 pi times the light,
// 0.282095 * 0.28209478 * 4 pi = 0.99999..., and every other term cancels over the six faces.
const float kUniformConstantTerm = 0.282095f * 0.28209478f * 4.0f * 3.14159265f;

class SkyboxAmbientProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetActiveColorSpaceQueries(&kForcedColorSpace);
        SetCachedActiveColorSpace(0);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
    }
    // A face of float texels all 1.
    static void FillWhite(Image& face)
    {
        float* texels = reinterpret_cast<float*>(face.GetImageData());
        for (int i = 0; i < face.GetWidth() * face.GetHeight() * 4; ++i)
            texels[i] = 1.0f;
    }
    static SphericalHarmonicsL2 ProjectUniform(const Image& face, float intensity)
    {
        SphericalHarmonicsL2 probe;
        probe.SetZero();
        for (int f = 0; f < 6; ++f)
            AccumulateFaceSH(probe, intensity, face, kA[f], kB[f], kC[f]);
        return probe;
    }
    static void ExpectUniform(const SphericalHarmonicsL2& probe, float light, const char* what)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(kUniformConstantTerm * light, probe.GetCoefficient(c, 0), 1e-4f) << what << " channel " << c;
            for (int k = 1; k < 9; ++k)
                EXPECT_NEAR(0.0f, probe.GetCoefficient(c, k), 1e-4f) << what << " channel " << c << " term " << k;
        }
    }
};

TEST_F(SkyboxAmbientProbeTest, AUniformWhiteSkyGivesOnlyTheConstantTerm)
{
    Image floats(16, 16, kTexFormatARGBFloat);
    FillWhite(floats);
    ExpectUniform(ProjectUniform(floats, 1.0f), 1.0f, "float faces");

    Image bytes(16, 16, kTexFormatARGB32);
    std::memset(bytes.GetImageData(), 255, 16 * 16 * 4);
    ExpectUniform(ProjectUniform(bytes, 1.0f), 1.0f, "byte faces");
}

TEST_F(SkyboxAmbientProbeTest, TheIntensityActsBeforeLinearisation)
{
    Image floats(8, 8, kTexFormatARGBFloat);
    FillWhite(floats);
    // The sRGB curve at 0.5: ((0.5 + 0.055) / 1.055)^2.4 = 0.21404.
    ExpectUniform(ProjectUniform(floats, 0.5f), 0.21404f, "gamma space");
    // In linear space the float faces are taken back to gamma, scaled and linearised again:
    // light 1 at intensity 0.5 is the same 0.21404.
    SetCachedActiveColorSpace(1);
    ExpectUniform(ProjectUniform(floats, 0.5f), 0.21404f, "linear space");
}

TEST_F(SkyboxAmbientProbeTest, FacesOfOtherFormatsAreIgnored)
{
    Image rgb(4, 4, kTexFormatRGB24);
    std::memset(rgb.GetImageData(), 255, 4 * 4 * 3);
    const SphericalHarmonicsL2 probe = ProjectUniform(rgb, 1.0f);
    for (float value : probe.sh)
        EXPECT_EQ(0.0f, value);
}

TEST(SkyboxAmbientProbe, WithoutAMaterialTheProbeIsClearedAndNothingIsDrawn)
{
    SphericalHarmonicsL2 probe;
    for (float& value : probe.sh)
        value = 3.0f;
    EXPECT_FALSE(ComputeAmbientProbeFromSkybox(nullptr, probe, 1.0f));
    for (float value : probe.sh)
        EXPECT_EQ(0.0f, value);
}
}
}
