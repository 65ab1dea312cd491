/*
 * Checks the vertex stream of the fullscreen quad and the vectors used to decode textures, both
 * driven by tables of cases. For the quad, a device turns the immediate-mode calls into text in
 * the order they arrive, and the whole list is compared with the row, so a missing, extra or
 * reordered call fails. For decoding, a row gives usage, colour space and intensity together with
 * the expected x, y and z. A new case needs only a new row, since the suites are instantiated from
 * the tables.
 */
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The recording device with its immediate-mode calls written down as well.
class ImmediateRecordingDevice : public RecordingGfxDevice
{
public:
    // Channels are compared by address, so "pass" is written only when the caller's own object
    // reaches the device. A copy with equal contents would be logged as "other".
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override
    {
        calls.push_back(Format("Begin(%d, %s)", int(type), channels == &expectedChannels ? "pass" : "other").c_str());
        RecordingGfxDevice::ImmediateBegin(type, channels);
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        calls.push_back(Format("Color(%g, %g, %g, %g)", r, g, b, a).c_str());
        RecordingGfxDevice::ImmediateColor(r, g, b, a);
    }
    void ImmediateTexCoordAll(float x, float y, float z) override
    {
        calls.push_back(Format("TexCoordAll(%g, %g, %g)", x, y, z).c_str());
        RecordingGfxDevice::ImmediateTexCoordAll(x, y, z);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        // %g prints six significant digits, so the float 0.1f appears as 0.1, which is how the
        // tables spell it.
        calls.push_back(Format("Vertex(%g, %g, %g)", x, y, z).c_str());
        RecordingGfxDevice::ImmediateVertex(x, y, z);
    }
    void ImmediateEnd() override
    {
        calls.push_back("End()");
        RecordingGfxDevice::ImmediateEnd();
    }

    ChannelAssigns expectedChannels;
    // Hides the list of the same name inherited from the recording device, so device.calls in the
    // test holds just what the overrides above push.
    std::vector<std::string> calls;
};

struct QuadCase
{
    bool flipV;
    // The texture coordinates reached at the far edges of the quad, below 1 when only part of the
    // texture is shown.
    float uMax, vMax;
    std::vector<std::string> calls;
};

class FullscreenQuad : public testing::TestWithParam<QuadCase>
{
};

TEST_P(FullscreenQuad, IsOneWhiteQuadOverTheUnitSquare)
{
    // Declared before the device, so it outlives it.
    GraphicsCapsRestorer restoreCaps;
    ImmediateRecordingDevice device;
    DrawFullscreenQuad(device, device.expectedChannels, GetParam().flipV, GetParam().uMax, GetParam().vMax);
    EXPECT_EQ(GetParam().calls, device.calls);
}

// The corners come in the order (0, 0), (0, 1), (1, 1), (1, 0), with each texture coordinate ahead
// of its vertex. The second row uses different values for uMax and vMax, so exchanging them would
// be noticed.
const QuadCase kQuadCases[] = {
    {false, 1, 1,
     {"Begin(2, pass)", "Color(1, 1, 1, 1)", "TexCoordAll(0, 0, 0)", "Vertex(0, 0, 0.1)", "TexCoordAll(0, 1, 0)",
      "Vertex(0, 1, 0.1)", "TexCoordAll(1, 1, 0)", "Vertex(1, 1, 0.1)", "TexCoordAll(1, 0, 0)", "Vertex(1, 0, 0.1)",
      "End()"}},
    // Flipped, the bottom edge samples the top of the texture.
    {true, 0.5f, 0.75f,
     {"Begin(2, pass)", "Color(1, 1, 1, 1)", "TexCoordAll(0, 0.75, 0)", "Vertex(0, 0, 0.1)", "TexCoordAll(0, 0, 0)",
      "Vertex(0, 1, 0.1)", "TexCoordAll(0.5, 0, 0)", "Vertex(1, 1, 0.1)", "TexCoordAll(0.5, 0.75, 0)",
      "Vertex(1, 0, 0.1)", "End()"}},
};

INSTANTIATE_TEST_SUITE_P(Placements, FullscreenQuad, testing::ValuesIn(kQuadCases));

struct DecodeCase
{
    // A plain int, so that rows can pass 8 and -1. Both expect the same result as kTexUsageNone at
    // intensity 1.
    int usage;
    int colorSpace;
    float intensity;
    float x, y, z;
    // Zero demands an exact x. The sRGB rows that go through a power function allow a small error.
    float tolerance;    // of x
};

// Usage factor and intensity are multiplied first and the product is then converted for sRGB.
// Double LDR at 0.5 gives 2 * 0.5 = 1, which stays 1, and RGBM at 2 gives 5 * 2 = 10, so 10^2.2.
// Below 1 the sRGB curve applies instead of the power: 0.5 becomes 0.214041, where 0.5^2.2 would
// be about 0.2176. The plain normal map and always-padded rows ignore the intensity.
class TextureDecodeValues : public testing::TestWithParam<DecodeCase>
{
};

// 2^2.2 = 4.59479, 5^2.2 = 34.49324.
const DecodeCase kDecodeCases[] = {
    {kTexUsageNone, kTexColorSpaceLinear, 1, 1, 0.01f, 0, 0},
    {kTexUsageNone, kTexColorSpaceSRGB, 1, 1, 0.01f, 0, 1e-6f},
    {kTexUsageLightmapDoubleLDR, kTexColorSpaceLinear, 1, 2, 0.01f, 0, 0},
    {kTexUsageLightmapDoubleLDR, kTexColorSpaceSRGB, 1, 4.59479f, 0.01f, 0, 1e-4f},
    {kTexUsageLightmapRGBM, kTexColorSpaceLinear, 1, 5, 1, 0, 0},
    {kTexUsageLightmapRGBM, kTexColorSpaceSRGB, 1, 34.49324f, 2.2f, 0, 1e-3f},
    {kTexUsageNormalmapDXT5nm, kTexColorSpaceSRGB, 1, 1, 0.01f, 0, 0},
    {kTexUsageNormalmapPlain, kTexColorSpaceLinear, 1, 2, 0.01f, -1, 0},
    {kTexUsageNormalmapPlain, kTexColorSpaceSRGB, 1, 2, 0.01f, -1, 0},
    {kTexUsageRGBMEncoded, kTexColorSpaceLinear, 1, 5, 1, 0, 0},
    {kTexUsageRGBMEncoded, kTexColorSpaceSRGB, 1, 34.49324f, 2.2f, 0, 1e-3f},
    {kTexUsageAlwaysPadded, kTexColorSpaceSRGB, 1, 1, 0.01f, 0, 0},
    {kTexUsageDoubleLDR, kTexColorSpaceLinear, 1, 2, 0.01f, 0, 0},
    {kTexUsageDoubleLDR, kTexColorSpaceSRGB, 1, 4.59479f, 0.01f, 0, 1e-4f},
    {8, kTexColorSpaceLinear, 1, 1, 0.01f, 0, 0},
    {-1, kTexColorSpaceSRGB, 1, 1, 0.01f, 0, 0},
    // With an intensity.
    {kTexUsageNone, kTexColorSpaceLinear, 0.5f, 0.5f, 0.01f, 0, 0},
    {kTexUsageNone, kTexColorSpaceSRGB, 0.5f, 0.214041f, 0.01f, 0, 1e-5f},
    {kTexUsageLightmapDoubleLDR, kTexColorSpaceLinear, 3, 6, 0.01f, 0, 0},
    {kTexUsageDoubleLDR, kTexColorSpaceSRGB, 0.5f, 1, 0.01f, 0, 1e-6f},
    {kTexUsageRGBMEncoded, kTexColorSpaceLinear, 2, 10, 1, 0, 0},
    {kTexUsageRGBMEncoded, kTexColorSpaceSRGB, 2, 4.59479f * 34.49324f, 2.2f, 0, 2e-2f},
    {kTexUsageNormalmapPlain, kTexColorSpaceLinear, 3, 2, 0.01f, -1, 0},
    {kTexUsageAlwaysPadded, kTexColorSpaceLinear, 3, 1, 0.01f, 0, 0},
};

TEST_P(TextureDecodeValues, FollowTheUsageModeAndColorSpace)
{
    const DecodeCase& c = GetParam();
    const Vector4f values = GetTextureDecodeValuesWithIntensity(c.usage, c.colorSpace, c.intensity);
    EXPECT_NEAR(c.x, values.x, c.tolerance);
    EXPECT_FLOAT_EQ(c.y, values.y);
    EXPECT_EQ(c.z, values.z);
    EXPECT_EQ(0.0f, values.w);
    // The function without an intensity must agree exactly with an intensity of 1. Comparing the
    // float with == works because the table holds the literal 1.
    if (c.intensity == 1)
    {
        const Vector4f plain = GetTextureDecodeValues(c.usage, c.colorSpace);
        EXPECT_EQ(values.x, plain.x);
        EXPECT_EQ(values.y, plain.y);
        EXPECT_EQ(values.z, plain.z);
    }
}

INSTANTIATE_TEST_SUITE_P(UsageModes, TextureDecodeValues, testing::ValuesIn(kDecodeCases));
}
