// The real-time GI environment cube from the render settings' flat and trilight colours, and the
// conversion of read-back sky faces, against values of the sRGB curve worked out apart (python3:
// s2l(x) = x / 12.92 up to 0.04045, ((x + 0.055) / 1.055) ** 2.4 below 1, x ** 2.2 above;
// l2s its inverse; bytes are int(clamp(v) * 255 + 0.5)).

#include "Runtime/Camera/Lighting/GIEnvironmentFill.h"

#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"

#include <gtest/gtest.h>

#include <vector>

namespace GIEnvironmentFillTests
{
namespace
{
// The two answers of kForcedColorSpace, which SetUp installs so that the tests choose the colour
// space themselves.
bool RunningNativeTests() { return true; }
bool NoSettings(int&) { return false; }
const ActiveColorSpaceQueries kForcedColorSpace = {RunningNativeTests, NoSettings};

// Small, but with more than one row and column, so that errors in texel indexing show. A face is 9
// texels or 36 floats, and the cube 216 floats.
const int kResolution = 3;
const int kFaceFloats = kResolution * kResolution * 4;

// Runs the fill without a graphics device: the settings have no sky material, and read-back faces
// are replaced by images built in memory. Each test starts from reset settings in gamma space.
class GIEnvironmentFillTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        RenderSettings::RegisterClassA();
        // Comes after the registration so that RenderSettings is among the classes initialised.
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        SetActiveColorSpaceQueries(&kForcedColorSpace);
        // 0 is gamma space; the conversion treats only 1 as linear.
        SetCachedActiveColorSpace(0);
        settings = Produce<RenderSettings>();
        settings->Reset();
        // Makes these settings the ones that GetRenderSettingsPtr finds inside the fill.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    }
    void TearDown() override
    {
        // Taken out of the slot before being destroyed, so that no dangling pointer stays behind.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(settings);
        // Removes the forced queries and the cached value, so that later tests do not inherit this
        // colour space.
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
        CameraTest::TearDown();
    }
    // Every texel of every face filled; -1 marks what the fill did not write.
    std::vector<float> Fill()
    {
        std::vector<float> buffer(size_t(kFaceFloats) * 6, -1.0f);
        EXPECT_TRUE(FillGIEnvironment(kResolution, buffer.data()));
        return buffer;
    }
    static void ExpectFace(const std::vector<float>& buffer, int face, const float rgba[4], const char* what)
    {
        // Checks the full face, not a sample. Face 2, texel 4, channel 1 is float 2 * 36 + 4 * 4 +
        // 1 = 89.
        for (int texel = 0; texel < kResolution * kResolution; ++texel)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(rgba[c], buffer[size_t(face * kFaceFloats + texel * 4 + c)], 1e-5f)
                    << what << " face " << face << " texel " << texel << " channel " << c;
    }

    RenderSettings* settings = nullptr;
};

TEST_F(GIEnvironmentFillTest, TheTrilightFillGivesTheSkyAboveTheGroundBelowAndTheEquatorAround)
{
    // One trilight setting with the texels expected on the top face, the four side faces and the
    // bottom face.
    struct Case
    {
        const char* what;
        ColorRGBAf sky, equator, ground;
        float intensity;
        float up[4], sides[4], down[4];
    };
    // The first case uses only 0 and 1, which rounding and the curve leave alone, so it tests the
    // placement of the colours. The second gives the inputs alphas of 0.3, 0 and 0.9 to show that
    // they are ignored.
    const Case cases[] = {
        {"red sky, green equator, blue ground", ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), 1.0f,
         {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},
        // 0.5 -> byte 128 -> s2l(128 / 255) = 0.2158605; 0.25 -> 64 -> 0.0512695; 0.02 -> 5 -> 0.0015176.
        {"bytes between", ColorRGBAf(0.5f, 0.25f, 0.02f, 0.3f), ColorRGBAf(0.25f, 0.5f, 0.5f, 0), ColorRGBAf(0.02f, 0.02f, 0.25f, 0.9f), 1.0f,
         {0.2158605f, 0.0512695f, 0.0015176f, 1}, {0.0512695f, 0.2158605f, 0.2158605f, 1}, {0.0015176f, 0.0015176f, 0.0512695f, 1}},
        // Intensity 2: 0.3 -> 0.6 -> byte 153 -> 0.3185468; 0.8 -> 1.6 clamped to 255 -> 1.
        {"intensity 2", ColorRGBAf(0.3f, 0.8f, 0, 1), ColorRGBAf(0.8f, 0.3f, 0.3f, 1), ColorRGBAf(0, 0, 0.8f, 1), 2.0f,
         {0.3185468f, 1, 0, 1}, {1, 0.3185468f, 0.3185468f, 1}, {0, 0, 1, 1}},
    };
    settings->SetAmbientMode(RenderSettings::kAmbientTrilight);
    for (const Case& c : cases)
    {
        settings->SetAmbientSkyColor(c.sky);
        settings->SetAmbientEquatorColor(c.equator);
        settings->SetAmbientGroundColor(c.ground);
        settings->SetAmbientIntensity(c.intensity);
        const std::vector<float> buffer = Fill();
        ExpectFace(buffer, 2, c.up, c.what);                       // +Y
        ExpectFace(buffer, 3, c.down, c.what);                     // -Y
        // +X, -X, +Z and -Z: the horizontal faces share the equator colour.
        for (int face : {0, 1, 4, 5})
            ExpectFace(buffer, face, c.sides, c.what);
    }
}

TEST_F(GIEnvironmentFillTest, TheFlatFillLinearisesTheScaledSkyColourAndScalesItsAlpha)
{
    // At intensity 2 the halves reach exactly 1, and 0.3 becomes 0.6.
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.3f, 1));
    // A green that must not appear in the result, since the flat fill reads the sky colour alone.
    settings->SetAmbientEquatorColor(ColorRGBAf(0, 1, 0, 1));
    settings->SetAmbientIntensity(2.0f);
    // s2l(1.0) = 1, s2l(0.6) = 0.3185468; alpha 1 * 2.
    const float expected[4] = {1, 1, 0.3185468f, 2};
    // Three modes with one expected result: flat itself and the two that fall back to it.
    for (int mode : {int(RenderSettings::kAmbientFlat), int(RenderSettings::kAmbientCustom), int(RenderSettings::kAmbientSkybox)})
    {
        settings->SetAmbientMode(mode);                            // the skybox mode has no sky material here
        const std::vector<float> buffer = Fill();
        for (int face = 0; face < 6; ++face)
            ExpectFace(buffer, face, expected, "flat");
    }
    // Above 1 the curve is a 2.2 power: 0.8 * 2 = 1.6 -> 2.8123150.
    settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    // The intensity is still 2 from above, so red becomes 1.6 and the alpha of 0.5 becomes 1.
    settings->SetAmbientSkyColor(ColorRGBAf(0.8f, 0, 0, 0.5f));
    const float bright[4] = {2.812315f, 0, 0, 1};
    // One face is enough here, as the loop above has shown that the flat fill treats the six
    // alike.
    ExpectFace(Fill(), 4, bright, "above 1");
}

TEST_F(GIEnvironmentFillTest, ReadBackFacesAreScaledInSRGBTermsWithAlphaOne)
{
    // Texels are laid out alpha, red, green, blue, the order that the conversion reads.
    Image floats(kResolution, kResolution, kTexFormatARGBFloat);
    float* texels = reinterpret_cast<float*>(floats.GetImageData());
    for (int i = 0; i < kResolution * kResolution; ++i)
    {
        texels[i * 4 + 0] = 0.25f;                                 // alpha, dropped
        texels[i * 4 + 1] = 0.5f;
        texels[i * 4 + 2] = 1.0f;
        // Above 1, to show that float faces are not clamped.
        texels[i * 4 + 3] = 2.0f;
    }
    Image bytes(kResolution, kResolution, kTexFormatARGB32);
    uint8_t* pixels = bytes.GetImageData();
    for (int i = 0; i < kResolution * kResolution; ++i)
    {
        // An alpha far from 255, so that copying it instead of writing 1 would be noticed.
        pixels[i * 4 + 0] = 7;
        pixels[i * 4 + 1] = 128;
        pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = 0;
    }
    // One conversion: the source image, the active colour space (0 gamma, 1 linear), the intensity
    // and the texel expected throughout the face.
    struct Case
    {
        const char* what;
        const Image* image;
        int colorSpace;
        float intensity;
        float rgba[4];
    };
    // In linear space at intensity 1 the two curves cancel and the floats come back as they were:
    // 0.5, 1 and 2. Only another intensity shows that the scaling happens between them.
    const Case cases[] = {
        // Gamma space: s2l(0.5 * 0.5) = 0.0508761, s2l(0.5) = 0.2140411, s2l(1.0) = 1.
        {"floats, gamma", &floats, 0, 0.5f, {0.0508761f, 0.2140411f, 1, 1}},
        // Linear space: s2l(l2s(0.5) * 0.5) = 0.1113316; s2l(l2s(1) * 0.5) = 0.2140411; s2l(l2s(2) * 0.5) = s2l(0.6851) = 0.4271667
        {"floats, linear", &floats, 1, 0.5f, {0.1113316f, 0.2140411f, 0.4271667f, 1}},
        {"floats, linear, intensity 1", &floats, 1, 1.0f, {0.5f, 1, 2, 1}},
        // Bytes are gamma-space whatever the colour space: s2l(128 / 255) = 0.2158605.
        {"bytes, gamma", &bytes, 0, 1.0f, {0.2158605f, 1, 0, 1}},
        {"bytes, linear", &bytes, 1, 1.0f, {0.2158605f, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        // Set before the call because the conversion asks for the colour space each time it runs.
        // TearDown drops the last value.
        SetCachedActiveColorSpace(c.colorSpace);
        std::vector<float> face(size_t(kFaceFloats), -1.0f);
        ConvertGIEnvironmentFace(*c.image, c.intensity, face.data());
        // The allowed error grows with the value: 2e-5 at 0, and 6e-5 at 2.
        for (int texel = 0; texel < kResolution * kResolution; ++texel)
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(c.rgba[ch], face[size_t(texel * 4 + ch)], 2e-5f * (1.0f + c.rgba[ch])) << c.what << " channel " << ch;
    }
}

TEST_F(GIEnvironmentFillTest, NoBufferOrNoTexelsIsRefusedWithAnError)
{
    std::vector<float> buffer(size_t(kFaceFloats) * 6, -1.0f);
    // Both calls are refused before the settings are looked at, and the buffer keeps its -1.
    EXPECT_FALSE(FillGIEnvironment(0, buffer.data()));
    EXPECT_FALSE(FillGIEnvironment(kResolution, nullptr));
    EXPECT_EQ(-1.0f, buffer[0]);
    // One error for each refused argument. The count is taken before the next call, whose refusal
    // is silent in the fill.
    EXPECT_EQ(2u, Errors().size());
    // The fixture still holds the object, so TearDown can destroy it although the slot is already
    // empty.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    EXPECT_FALSE(FillGIEnvironment(kResolution, buffer.data()));  // no scene settings: nothing to fill from
    EXPECT_EQ(-1.0f, buffer[0]);
}
}
}
