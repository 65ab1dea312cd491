/*
 * Checks what a texture hands to shaders: identifiers and sizes with and without device scaling,
 * decode values per colour space, and the binder installed at start-up. Each test sets the cached
 * active colour space itself before it creates a device and texture, and the fixture clears that
 * shared state afterwards.
 */
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderTextureBinder.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

namespace
{
class TextureShaderBinding : public TextureLogTest
{
protected:
    static bool RunningNativeTests() { return true; }
    static bool NoSettings(int&) { return false; }

    void SetUp() override
    {
        LogCapture::SetUp();
        // Static because only its address is handed over, and the queries must outlive SetUp.
        static const ActiveColorSpaceQueries queries = {RunningNativeTests, NoSettings};
        SetActiveColorSpaceQueries(&queries);
    }
    void TearDown() override
    {
        // The queries and the cached colour space are process-wide, so both are reset to keep
        // later tests from inheriting them.
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
        LogCapture::TearDown();
    }
};

TEST_F(TextureShaderBinding, ScaledTexturesBindTheirDeviceOrTheirDataSize)
{
    SetCachedActiveColorSpace(0);
    // This device setup makes the upload scale the texture: 300x200 becomes 512x256, the next
    // powers of two.
    UploadKeepingDevice device("restricted-npot-no-compressed");
    Texture2DPtr texture = NewTexture2D("scaled");
    ASSERT_TRUE(texture->InitTexture(300, 200, kTexFormatDXT1, Texture2D::kMipmapFlag));
    texture->UploadTexture(false);
    // Two distinct identifiers are needed here, or the checks below could not tell the scaled
    // binding from the unscaled one.
    ASSERT_NE(texture->GetTextureID(), texture->GetUnscaledTextureID());

    const ShaderTextureObject scaled = GetShaderTextureObject(*texture, true);
    EXPECT_EQ(texture->GetTextureID(), scaled.textureID);
    EXPECT_EQ(2, scaled.dimension);
    EXPECT_EQ(512, scaled.width);
    EXPECT_EQ(256, scaled.height);
    EXPECT_FLOAT_EQ(1.0f / 512, scaled.texelWidth);

    const ShaderTextureObject unscaled = GetShaderTextureObject(*texture, false);
    EXPECT_EQ(texture->GetUnscaledTextureID(), unscaled.textureID);
    EXPECT_EQ(300, unscaled.width);
    EXPECT_EQ(200, unscaled.height);

    // Through a sheet: the texel-size companion carries the bound size.
    InitializeFastPropertyNames();
    ShaderPropertySheet sheet;
    const int property = GetFastPropertyNameID("_BindingTex");
    // Binding the unscaled object must carry 300 and 200 into z and w of the companion vector, not
    // the device's 512 and 256.
    sheet.SetTexture(property, &unscaled);
    Vector4f texelSize;
    ASSERT_TRUE(sheet.GetVector(GetFastPropertyNameID("_BindingTex_TexelSize"), texelSize));
    EXPECT_EQ(300, texelSize.z);
    EXPECT_EQ(200, texelSize.w);
    EXPECT_EQ(texture->GetUnscaledTextureID(), sheet.GetOrAddTexture(property).texture);
}

// The active colour space is 0 for gamma and 1 for linear. A tolerance of 0 demands an exact
// multiplier; only the computed power is given some slack.
struct DecodeBindingCase
{
    int activeColorSpace;
    TextureColorSpace stored;
    float multiplier, exponent;
    float tolerance;
};

class TextureShaderBindingDecode : public TextureShaderBinding, public testing::WithParamInterface<DecodeBindingCase>
{
};

// An RGBM texture: uncorrected while the player renders in gamma space or the texture is
// linear; 5^2.2 = 34.493 with exponent 2.2 for an sRGB texture in linear space.
TEST_P(TextureShaderBindingDecode, DecodeValuesFollowTheActiveAndStoredColorSpace)
{
    SetCachedActiveColorSpace(GetParam().activeColorSpace);
    UploadKeepingDevice device("glcore45");
    Texture2DPtr texture = NewTexture2D("rgbm");
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0));
    // Both setters run before the binding is built, because the decode values are worked out from
    // the usage mode and colour space at that moment.
    texture->SetUsageModeNoDirtyNoApply(kTexUsageRGBMEncoded);
    texture->SetStoredColorSpaceNoDirtyNoApply(GetParam().stored);
    const ShaderTextureObject bound = GetShaderTextureObject(*texture, true);
    EXPECT_NEAR(GetParam().multiplier, bound.hdrDecode.x, GetParam().tolerance);
    EXPECT_FLOAT_EQ(GetParam().exponent, bound.hdrDecode.y);
}

const DecodeBindingCase kDecodeBindingCases[] = {
    {0, kTexColorSpaceSRGB, 5, 1, 0},
    {1, kTexColorSpaceLinear, 5, 1, 0},
    {1, kTexColorSpaceSRGB, 34.49324f, 2.2f, 1e-3f},
};

INSTANTIATE_TEST_SUITE_P(ColorSpaces, TextureShaderBindingDecode, testing::ValuesIn(kDecodeBindingCases));

TEST_F(TextureShaderBinding, AfterStartUpSheetsBindTexturesAsTheDeviceSeesThem)
{
    // Runs the registered installers, which is what puts the binder in place for the
    // BindShaderTexture calls below.
    ExecuteInitializations();
    SetCachedActiveColorSpace(0);
    UploadKeepingDevice device("restricted-npot-no-compressed");
    Texture2DPtr texture = NewTexture2D("scaled");
    ASSERT_TRUE(texture->InitTexture(300, 200, kTexFormatDXT1, Texture2D::kMipmapFlag));
    texture->UploadTexture(false);
    ShaderTextureObject bound;
    ASSERT_TRUE(BindShaderTexture(texture.get(), bound));
    EXPECT_EQ(static_cast<int32_t>(texture->GetTextureID()), bound.textureID);
    EXPECT_EQ(texture->GetGLWidth(), bound.width);
    // The installed binder takes a reference, so a null texture has to be turned away before it is
    // reached.
    EXPECT_FALSE(BindShaderTexture(nullptr, bound));
}
}
