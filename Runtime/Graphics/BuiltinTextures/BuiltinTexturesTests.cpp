/*
 * Checks the generated textures from the outside: their shapes and settings, their texel values,
 * their binding to device properties, and the fallbacks on a device with fewer capabilities. The
 * texture tests first set up a device that keeps uploaded data, then call
 * InitializeBuiltinTextures and look textures up by name. Because the textures sit in one
 * process-wide set, the fixture cleans them up after each test, so the next one creates its own.
 * The attenuation curve is tested separately as a plain function, without a device.
 */
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextureTexels.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class BuiltinTextures : public TextureLogTest
{
protected:
    // The textures are destroyed first, while the log capture is still in place.
    void TearDown() override
    {
        CleanupBuiltinTextures();
        LogCapture::TearDown();
    }
    // Gives null for a missing texture and also for one that is not a Texture2D, so the 3D
    // textures are read through their own class in the tests.
    static const uint8_t* Texels(const char* name)
    {
        Texture2D* texture = dynamic_cast<Texture2D*>(FindBuiltinTexture(name));
        return texture != nullptr ? texture->GetImageData(0) : nullptr;
    }
    // The index counts texels, not bytes: row times width plus column. Copying with memcpy avoids
    // reading a 16-bit value through a byte pointer.
    static uint16_t Texel16(const char* name, int index)
    {
        uint16_t value = 0;
        std::memcpy(&value, Texels(name) + index * 2, 2);
        return value;
    }
    // Counts all live textures, including any that existed before the test, so callers compare
    // against a count taken earlier.
    static int CountTextures()
    {
        dynamic_array<int> ids(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Texture::GetClassIDStatic(), ids);
        return static_cast<int>(ids.size());
    }
    // An unknown property name is reported as a failure that shows the name.
    static const BuiltinTexEnv& DeviceProperty(const char* property)
    {
        int index = -1;
        EXPECT_TRUE(IsBuiltinTexEnvParam(property, &index)) << property;
        return GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(index);
    }
};

struct BuiltinShape
{
    const char* name;
    // The rows below use 28 for the 2D textures, 89 for the cube maps and 117 for the 3D textures.
    int classID;
    int width, height;
    int format;
    int colorSpace;     // -1: left as a new texture has it
    // 1 in the rows whose texture is explicitly set to clamp, 0 where the wrap mode is left alone.
    int wrapMode;
};

// One row per built-in texture. The two lookup tables are listed as R16, which holds only while
// the device reports support for that format.
const BuiltinShape kBuiltinShapes[] = {
    {"TolvaNormalMap", 28, 4, 4, kTexFormatRGBA32, kTexColorSpaceLinear, 0},
    {"TolvaWhite", 28, 4, 4, kTexFormatRGBA32, kTexColorSpaceSRGB, 0},
    {"TolvaBlack", 28, 4, 4, kTexFormatRGBA32, kTexColorSpaceSRGB, 0},
    {"TolvaRandomRotation", 28, 16, 16, kTexFormatRGBA32, kTexColorSpaceLinear, 0},
    {"TolvaRed", 28, 4, 4, kTexFormatRGBA32, kTexColorSpaceSRGB, 0},
    {"TolvaGrey", 28, 4, 4, kTexFormatRGBA32, kTexColorSpaceSRGB, 0},
    {"TolvaGrayscaleRamp", 28, 256, 2, kTexFormatRGBA32, kTexColorSpaceLinear, 1},
    {"TolvaHalo", 28, 64, 64, kTexFormatAlpha8, kTexColorSpaceLinear, 1},
    {"TolvaAttenuation", 28, 1024, 1, kTexFormatR16, kTexColorSpaceLinear, 1},
    {"TolvaBlackCube", 89, 1, 1, kTexFormatRGBA32, kTexColorSpaceSRGB, 1},
    {"TolvaDefault2D", 28, 16, 16, kTexFormatRGBA32, kTexColorSpaceSRGB, 0},
    {"TolvaDefault3D", 117, 1, 1, kTexFormatRGBA32, kTexColorSpaceSRGB, 0},
    {"TolvaDefaultCube", 89, 1, 1, kTexFormatRGBA32, kTexColorSpaceSRGB, 1},
    {"TolvaDitherMask2D", 28, 4, 64, kTexFormatAlpha8, -1, 0},
    {"TolvaDitherMask3D", 117, 4, 4, kTexFormatAlpha8, -1, 0},
    {"TolvaNHxRoughness", 28, 256, 64, kTexFormatR16, kTexColorSpaceLinear, 1},
};

TEST_F(BuiltinTextures, EveryTextureIsMadeOnceHiddenWithItsShape)
{
    UploadKeepingDevice device("glcore45");
    const int before = CountTextures();
    InitializeBuiltinTextures();
    // One new texture for each of the 16 slots, which requires 3D support; without it two slots
    // stay empty.
    EXPECT_EQ(before + 16, CountTextures());
    for (const BuiltinShape& shape : kBuiltinShapes)
    {
        SCOPED_TRACE(shape.name);
        Texture* texture = FindBuiltinTexture(shape.name);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(shape.classID, texture->GetClassID());
        EXPECT_EQ(61, texture->GetHideFlags());
        EXPECT_EQ(shape.width, texture->GetDataWidth());
        EXPECT_EQ(shape.height, texture->GetDataHeight());
        EXPECT_EQ(0, texture->GetAnisoLevel());
        EXPECT_EQ(shape.wrapMode, texture->GetSettings().m_WrapMode);
        if (shape.colorSpace >= 0)
        {
            EXPECT_EQ(shape.colorSpace, texture->GetStoredColorSpace());
        }
        // The else branch casts without a check, so it relies on the 3D textures being the only
        // ones that fail the Texture2D cast.
        if (Texture2D* flat = dynamic_cast<Texture2D*>(texture))
            EXPECT_EQ(shape.format, flat->GetTextureFormat());
        else
            EXPECT_EQ(shape.format, static_cast<Texture3D*>(texture)->GetTextureFormat());
        EXPECT_NE(0, texture->GetTextureID());
        // The device identifier must also lead back to the same object.
        EXPECT_EQ(texture, Texture::FindTextureByID(texture->GetTextureID()));
    }
    EXPECT_EQ(0, FindBuiltinTexture("TolvaDitherMask2D")->GetSettings().m_FilterMode);
    EXPECT_EQ(0, FindBuiltinTexture("TolvaDitherMask3D")->GetSettings().m_FilterMode);
    // A 4 x 4 texture with a full chain has the levels 4, 2 and 1.
    EXPECT_EQ(3, static_cast<Texture2D*>(FindBuiltinTexture("TolvaRed"))->CountDataMipmaps());
    EXPECT_EQ(16, static_cast<Texture3D*>(FindBuiltinTexture("TolvaDitherMask3D"))->GetDepth());

    // A second call makes nothing.
    InitializeBuiltinTextures();
    EXPECT_EQ(before + 16, CountTextures());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinTextures, TexelsHoldTheirTablesAndPatterns)
{
    UploadKeepingDevice device("glcore45");
    InitializeBuiltinTextures();
    const uint8_t normal[4] = {127, 127, 255, 127};
    // Texel 15 is the last of the 4 x 4, so this also shows that the fill reached the end.
    EXPECT_EQ(0, std::memcmp(normal, Texels("TolvaNormalMap") + 15 * 4, 4));
    const uint8_t red[4] = {255, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(red, Texels("TolvaRed") + 5 * 4, 4));
    const uint8_t grey[4] = {127, 127, 127, 127};
    EXPECT_EQ(0, std::memcmp(grey, Texels("TolvaGrey"), 4));
    const uint8_t defaultGrey[4] = {128, 128, 128, 128};
    EXPECT_EQ(0, std::memcmp(defaultGrey, Texels("TolvaDefault2D") + 255 * 4, 4));
    EXPECT_EQ(0, std::memcmp(defaultGrey, static_cast<Texture3D*>(FindBuiltinTexture("TolvaDefault3D"))->GetImageData(), 4));
    const uint8_t cubeFace[4] = {0, 0, 0, 0};
    // Face 5 is the last of the six, so the fill must have gone past the first face.
    EXPECT_EQ(0, std::memcmp(cubeFace, GetBlackCubeTexture()->GetImageData(5), 4));
    const uint8_t ramp[4] = {200, 200, 200, 200};
    // Row 1, column 200: the ramp depends on x alone, so the second row repeats the first.
    EXPECT_EQ(0, std::memcmp(ramp, Texels("TolvaGrayscaleRamp") + (256 + 200) * 4, 4));

    EXPECT_EQ(0, Texels("TolvaHalo")[0]);
    // Texel (31, 31) touches the centre of the 64 x 64 halo, where it is at full strength, while
    // the corner above is empty.
    EXPECT_EQ(255, Texels("TolvaHalo")[31 * 64 + 31]);
    EXPECT_EQ(65535, Texel16("TolvaAttenuation", 0));
    // Near the end the curve is small but not yet zero. At t = 1023/1024 it is 1/25.98 times a
    // fade of 0.0027, about 0.000104, and 65535 times that is 6.8, which rounds to 7.
    EXPECT_EQ(7, Texel16("TolvaAttenuation", 1023));

    // The rotation noise of a generator started from seed 0: (cos, -sin, sin, cos) mapped to bytes.
    const uint8_t* rotation = Texels("TolvaRandomRotation");
    // Expected bytes of texels 0 and 2. The first and last byte agree because both hold the
    // cosine; the second and third mirror each other around the middle, being -sin and sin. A
    // tolerance of 1 absorbs rounding.
    const int expectedRotation[2][4] = {{17, 192, 63, 17}, {69, 241, 14, 69}};
    for (int c = 0; c < 4; c++)
    {
        EXPECT_NEAR(expectedRotation[0][c], rotation[c], 1) << c;
        EXPECT_NEAR(expectedRotation[1][c], rotation[2 * 4 + c], 1) << c;
    }

    // NdotH x roughness at the smoothest row's end fades with the roughness, elsewhere a lobe.
    EXPECT_NEAR(61923, Texel16("TolvaNHxRoughness", 3 * 256 + 255), 2);
    // Row 63, column 255 is the last texel of the 256 x 64 table.
    EXPECT_NEAR(942, Texel16("TolvaNHxRoughness", 63 * 256 + 255), 2);
    EXPECT_NEAR(89, Texel16("TolvaNHxRoughness", 32 * 256 + 128), 2);
    EXPECT_EQ(0, Texel16("TolvaNHxRoughness", 255));

    // Dither patterns: 0 empty, 15 full, 1 a single texel; 15 - i is the inverse of i.
    const uint8_t* dither = Texels("TolvaDitherMask2D");
    // A pattern takes 16 bytes, so pattern 1 starts at byte 16 and pattern 15 at byte 240.
    for (int i = 0; i < 16; i++)
    {
        EXPECT_EQ(0, dither[i]);
        EXPECT_EQ(255, dither[240 + i]);
        EXPECT_EQ(i == 0 ? 255 : 0, dither[16 + i]) << i;
    }
    // Eight rounds cover all 16 patterns, since each pairs a pattern from the lower half with one
    // from the upper: byte 5 of pattern 3 (byte 53) is checked against byte 5 of pattern 12 (byte
    // 197).
    for (int pattern = 0; pattern < 8; pattern++)
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(255, dither[pattern * 16 + i] + dither[(15 - pattern) * 16 + i]) << pattern << " " << i;
    const uint8_t* dither3D = static_cast<Texture3D*>(FindBuiltinTexture("TolvaDitherMask3D"))->GetImageData();
    // Both masks hold 256 bytes, 4 x 64 and 4 x 4 x 16, and must agree byte for byte.
    EXPECT_EQ(0, std::memcmp(dither, dither3D, 256));
}

TEST_F(BuiltinTextures, ShadersSeeThemUnderTheDevicePropertiesAndDefaults)
{
    UploadKeepingDevice device("glcore45");
    int specCube1 = -1;
    ASSERT_TRUE(IsBuiltinTexEnvParam("tolva_SpecCube1", &specCube1));
    // Copied before initialisation, as the later check needs the old value. This property has no
    // entry in the binding table, so its texture must stay the same.
    const BuiltinTexEnv untouched = GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(specCube1);
    InitializeBuiltinTextures();

    const struct { const char* property; const char* texture; int dimension; } kBound[] = {
        {"white", "TolvaWhite", 2}, {"black", "TolvaBlack", 2}, {"red", "TolvaRed", 2}, {"gray", "TolvaGrey", 2},
        {"grey", "TolvaGrey", 2}, {"greyscaleRamp", "TolvaGrayscaleRamp", 2}, {"bump", "TolvaNormalMap", 2},
        {"blackCube", "TolvaBlackCube", 4}, {"tolva_Lightmap", "TolvaBlack", 2},
        {"tolva_DynamicNormal", "TolvaBlack", 2}, {"_DitherMaskLOD", "TolvaDitherMask3D", 3},
        {"_DitherMaskLOD2D", "TolvaDitherMask2D", 2}, {"tolva_RandomRotation16", "TolvaRandomRotation", 2},
        {"tolva_NHxRoughness", "TolvaNHxRoughness", 2}, {"tolva_SpecCube0", "TolvaBlackCube", 4}};
    for (const auto& entry : kBound)
    {
        SCOPED_TRACE(entry.property);
        EXPECT_EQ(FindBuiltinTexture(entry.texture)->GetTextureID(), DeviceProperty(entry.property).texture);
        EXPECT_EQ(entry.dimension, DeviceProperty(entry.property).dimension);
    }
    EXPECT_EQ(untouched.texture, GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(specCube1).texture);

    EXPECT_EQ(FindBuiltinTexture("TolvaBlack")->GetTextureID(), GetBuiltinBlackTextureID());
    EXPECT_EQ(GetBlackCubeTexture()->GetTextureID(), GetBuiltinBlackCubeTextureID());
    EXPECT_EQ(FindBuiltinTexture("TolvaWhite"), GetBuiltinWhiteTexture());
    EXPECT_EQ(FindBuiltinTexture("TolvaBlack"), GetBuiltinBlackTexture());
    EXPECT_EQ(FindBuiltinTexture("TolvaHalo"), GetBuiltinHaloTexture());
    EXPECT_EQ(FindBuiltinTexture("TolvaAttenuation"), GetBuiltinAttenuationTexture());

    const TextureID default2D = FindBuiltinTexture("TolvaDefault2D")->GetTextureID();
    // Dimensions 0 and 1 have no default, and 5 (any) reuses the 2D texture.
    const TextureID expected[6] = {0, 0, default2D, FindBuiltinTexture("TolvaDefault3D")->GetTextureID(),
                                   FindBuiltinTexture("TolvaDefaultCube")->GetTextureID(), default2D};
    for (int dimension = 0; dimension < 6; dimension++)
    {
        EXPECT_EQ(expected[dimension], GetDefaultTextureIDForDimension(dimension)) << dimension;
        // The two tables differ for dimension 5: the identifier is that of the 2D default, but the
        // texture value carries none.
        EXPECT_EQ(dimension == 5 ? 0 : expected[dimension], GetDefaultTexEnvForDimension(dimension).texture) << dimension;
        EXPECT_EQ(dimension, GetDefaultTexEnvForDimension(dimension).dimension);
    }
    EXPECT_EQ(0, GetDefaultTextureIDForDimension(6));
    EXPECT_EQ(0, GetDefaultTextureIDForDimension(-1));
}

TEST_F(BuiltinTextures, WithoutThreeDOrSixteenBitTexturesThoseAreLeftOutOrNarrowed)
{
    UploadKeepingDevice device("glcore45");
    // The capabilities are changed before initialisation because they are read while the textures
    // are being created.
    GetGraphicsCaps().has3DTexture = false;
    GetGraphicsCaps().supportsTextureFormat[kTexFormatR16] = false;
    InitializeBuiltinTextures();
    EXPECT_EQ(nullptr, FindBuiltinTexture("TolvaDefault3D"));
    EXPECT_EQ(nullptr, FindBuiltinTexture("TolvaDitherMask3D"));
    EXPECT_EQ(0, GetDefaultTextureIDForDimension(3));
    // The property of a texture that was not made is bound to 0, while the 2D form of the mask
    // remains available.
    EXPECT_EQ(0, DeviceProperty("_DitherMaskLOD").texture);
    EXPECT_NE(0, DeviceProperty("_DitherMaskLOD2D").texture);

    EXPECT_EQ(kTexFormatAlpha8, GetBuiltinAttenuationTexture()->GetTextureFormat());
    EXPECT_EQ(255, Texels("TolvaAttenuation")[0]);
    // The 0.000104 at the end of the curve is only about 0.03 on a scale of 255, so the narrow
    // table reaches 0 there.
    EXPECT_EQ(0, Texels("TolvaAttenuation")[1023]);
    EXPECT_EQ(kTexFormatAlpha8, static_cast<Texture2D*>(FindBuiltinTexture("TolvaNHxRoughness"))->GetTextureFormat());
    // The same texel as in the 16-bit test: 61923 / 65535 x 255 is about 240.9.
    EXPECT_NEAR(241, Texels("TolvaNHxRoughness")[3 * 256 + 255], 1);
}

struct AttenuationCase
{
    float t;
    float value;
};

class LightAttenuation : public testing::TestWithParam<AttenuationCase>
{
};

TEST_P(LightAttenuation, FallsOffAndFadesToZero)
{
    // At t = 0.82 the base is 1 / 21.5 and the fade is 1 - 0.18 / 0.36 = 0.5. The case at 1.5
    // checks that the curve stays at 0 beyond its range.
    EXPECT_NEAR(GetParam().value, CalculateLightAttenuation(GetParam().t), 1e-6f);
}

// 1 / (1 + 25 t), times 1 - (t - 0.64) / 0.36 from t = 0.64 on.
const AttenuationCase kAttenuationCases[] = {
    {0, 1}, {0.2f, 1.0f / 6}, {0.6f, 1.0f / 16}, {0.82f, 1.0f / 21.5f * 0.5f}, {1, 0}, {1.5f, 0},
};

INSTANTIATE_TEST_SUITE_P(Curve, LightAttenuation, testing::ValuesIn(kAttenuationCases));
}
