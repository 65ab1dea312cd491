/*
 * Checks the property sheet from the outside: how values are laid out and hashed, the flat form
 * and its refusals, texture companions, and blending. Most tests set values by name id, then
 * compare the public lookups, or the raw value bytes where the stored form matters. Log output is
 * captured, so a test can also count the errors a call reports. Tests of gamma conversion use a
 * derived fixture that makes the active colour space linear and resets it afterwards. Tests that
 * need companions initialise the property names first, because a companion is found by its
 * texture's name plus a suffix.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class ShaderPropertySheetTest : public LogCapture
{
};

// The vector is added before the float, yet the float comes first in the index arrays because
// kinds are kept in PropertyKind order. The second write to name 7 replaces the value in place, so
// three properties remain.
TEST_F(ShaderPropertySheetTest, FlatFormRoundTripsAndViewsTheBytes)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(0x4000003F, Vector4f(1, 2, 3, 4), false);
    sheet.SetFloat(7, 0.25f);
    sheet.SetMatrix(8, Matrix4x4f::identity);
    sheet.SetFloat(7, 0.5f);
    EXPECT_EQ(sheet.GetPropertyCount(), 3);
    // In order: range words and hash (28), three names and three offsets (24), three flags padded
    // to 4, then the float, the vector and the matrix: 140 bytes.
    EXPECT_EQ(sheet.GetMemoryUsage(), 28u + 4 * 6 + 4 + 4 + 16 + 64);

    // A vector of 32-bit words gives the 4-byte alignment that InitFromBuffer requires, and it
    // must outlive the view.
    std::vector<uint32_t> flat(sheet.GetMemoryUsage() / 4);
    sheet.WriteToBuffer(flat.data());
    EXPECT_EQ(flat[0], 0u);  // floats begin at 0
    EXPECT_EQ(flat[1], 1u);  // vectors after the one float
    EXPECT_EQ(flat[5], 3u);  // property count
    EXPECT_EQ(flat.back(), sheet.GetHash());

    ShaderPropertySheet view;
    ASSERT_TRUE(view.InitFromBuffer(flat.data(), sheet.GetMemoryUsage()));
    float value = 0;
    Vector4f vector;
    EXPECT_TRUE(view.GetFloat(7, value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(view.GetVector(0x4000003F, vector));
    EXPECT_EQ(vector.z, 3.0f);
    EXPECT_FALSE(view.GetFloat(0x4000003F, value));
    EXPECT_EQ(view.GetHash(), sheet.GetHash());

    // A change to a viewing sheet copies first and leaves the bytes alone.
    const std::vector<uint32_t> before = flat;
    // The view's arrays point straight into flat, so without the copy this write would change the
    // recorded bytes.
    view.SetFloat(9, 1.0f);
    EXPECT_EQ(flat, before);
    EXPECT_EQ(view.GetPropertyCount(), 4);
}

// Each case fails at a different check, and each refusal logs one line, which gives the three
// console lines at the end. The sheet has one vector, so its flat form is 24 + 8 + 4 + 16 + 4 = 56
// bytes.
TEST_F(ShaderPropertySheetTest, BadFlatFormsAreRefused)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(3, Vector4f(1, 2, 3, 4), true);
    std::vector<uint32_t> flat(sheet.GetMemoryUsage() / 4);
    sheet.WriteToBuffer(flat.data());

    ShaderPropertySheet view;
    // 20 bytes is less than the 28 of an empty flat form.
    EXPECT_FALSE(view.InitFromBuffer(flat.data(), 20));
    std::vector<uint32_t> huge = flat;
    // Word 5 is the property count; this many names and offsets cannot fit in 56 bytes.
    huge[5] = 0x10000000;
    EXPECT_FALSE(view.InitFromBuffer(huge.data(), sheet.GetMemoryUsage()));
    std::vector<uint32_t> offset = flat;
    // Words 0 to 5 are the ranges and word 6 the name. The offset 100 lies beyond the 16 value
    // bytes.
    offset[7] = 100;  // the vector's value offset
    EXPECT_FALSE(view.InitFromBuffer(offset.data(), sheet.GetMemoryUsage()));
    EXPECT_EQ(view.GetPropertyCount(), 0);
    EXPECT_EQ(s_Console.size(), 3u);
}

// Indices and byte offsets behave differently when a property is added. The second float goes in
// at index 1 and moves the vector from index 1 to 2, but its value is appended at 4 + 16 = 20 and
// the vector's value stays at 4. An index is therefore good only until the next addition, while an
// offset can be kept, as texture values do for their companions.
TEST_F(ShaderPropertySheetTest, PropertiesOfOneKindStayTogetherWhileValuesAppend)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(100, 1.0f);                       // _A
    sheet.SetVector(101, Vector4f(1, 2, 3, 4), false);  // _B
    sheet.SetFloat(102, 2.0f);                       // _C
    EXPECT_EQ(sheet.GetKindBegin(ShaderPropertySheet::kKindFloat), 0);
    EXPECT_EQ(sheet.GetKindEnd(ShaderPropertySheet::kKindFloat), 2);
    EXPECT_EQ(sheet.GetName(0), 100);
    EXPECT_EQ(sheet.GetName(1), 102);
    EXPECT_EQ(sheet.GetOffset(0), 0);
    EXPECT_EQ(sheet.GetOffset(1), 20);
    EXPECT_EQ(sheet.GetKindBegin(ShaderPropertySheet::kKindVector), 2);
    EXPECT_EQ(sheet.GetKindEnd(ShaderPropertySheet::kKindVector), 3);
    EXPECT_EQ(sheet.GetOffset(2), 4);
    EXPECT_EQ(sheet.FindVectorOffset(101), 4);
    EXPECT_EQ(sheet.FindFloatOffset(101), -1);
    EXPECT_EQ(sheet.FindMatrixOffset(100), -1);
}

// Pins the hash to fixed numbers, so a change to the array order, the offsets, the flags or the
// stored bytes shows up here.
TEST_F(ShaderPropertySheetTest, HashesMatchIndependentlyComputedValues)
{
    ShaderPropertySheet empty;
    EXPECT_EQ(empty.ComputeHash(), 0u);

    // Reference values: MurmurHash2A chained over names, offsets, flags and values.
    ShaderPropertySheet two;
    two.SetFloat(5, 1.5f);
    two.SetVector(6, Vector4f(1, 2, 3, 4), true);
    // Hashed here are names {5, 6}, offsets {0, 4}, flags {0, 1} and 20 value bytes.
    EXPECT_EQ(two.ComputeHash(), 0x943C796Fu);

    ShaderPropertySheet mixed;
    mixed.SetFloat(10, 0.25f);
    mixed.SetMatrix(11, Matrix4x4f::identity);
    mixed.SetFloat(12, -2.0f);
    mixed.SetBuffer(13, 7);
    // Index order is 10, 12, 11, 13 with offsets {0, 68, 4, 72}: the second float's value follows
    // the 64-byte matrix.
    EXPECT_EQ(mixed.ComputeHash(), 0x155E4FDCu);

    // The same properties in another order lay out differently.
    ShaderPropertySheet reordered;
    reordered.SetFloat(12, -2.0f);
    reordered.SetBuffer(13, 7);
    reordered.SetMatrix(11, Matrix4x4f::identity);
    reordered.SetFloat(10, 0.25f);
    // Here the matrix value sits at 8 instead of 4, after one float and the buffer, so equal
    // contents do not imply equal hashes. The right side calls GetHash alone, which needs no
    // earlier ComputeHash.
    EXPECT_NE(reordered.ComputeHash(), mixed.GetHash());

    ShaderPropertySheet copy(kMemShader, mixed);
    EXPECT_EQ(copy.GetHash(), 0x155E4FDCu);
    // Keeping the storage does not affect the hash: a sheet without names gives 0, and the copy
    // that follows hashes like its source.
    copy.Clear(true);
    EXPECT_EQ(copy.GetHash(), 0u);
    copy.CopyFrom(two);
    EXPECT_EQ(copy.GetHash(), 0x943C796Fu);
}

TEST_F(ShaderPropertySheetTest, FlatFormPadsFlagsWithZerosAndKeepsEveryKind)
{
    struct Case
    {
        int floats;     // properties 1..floats, then one texture and one buffer
        int padding;
    };
    // With floats + 2 flag bytes, the counts 2, 3, 4 and 5 cover every remainder modulo 4,
    // including the one that needs no padding.
    const Case cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 3}};
    for (const Case& test : cases)
    {
        ShaderPropertySheet sheet;
        // The gamma argument gives these properties a non-zero flag, so flag bytes and padding
        // bytes differ.
        for (int i = 0; i < test.floats; i++)
            sheet.SetFloat(1 + i, 0.5f * i, true);
        // This setter makes no companion vectors, which keeps the count at floats + 2.
        sheet.SetTextureValue(50, 9, 2);
        sheet.SetBuffer(60, 33);
        const int count = test.floats + 2;
        // The non-zero fill exposes a padding byte that WriteToBuffer fails to write.
        std::vector<uint8_t> flat(sheet.GetMemoryUsage(), 0xAB);
        // For three floats: 24 + 40 + 5 + 3 + 12 + 28 + 4 + 4 = 120 bytes.
        EXPECT_EQ(flat.size(), 24u + 8 * count + count + test.padding + 4 * test.floats + 28 + 4 + 4);
        sheet.WriteToBuffer(flat.data());
        const size_t flagsAt = 24 + 8 * count;
        for (int i = 0; i < test.padding; i++)
            EXPECT_EQ(flat[flagsAt + count + i], 0) << test.floats;

        ShaderPropertySheet view;
        ASSERT_TRUE(view.InitFromBuffer(flat.data(), static_cast<uint32_t>(flat.size())));
        EXPECT_EQ(view.GetHash(), sheet.GetHash());
        // The texture was added after the floats, so its value starts right behind their 4 bytes
        // each.
        EXPECT_EQ(view.FindPropertyOffset(50, ShaderPropertySheet::kKindTexture), 4 * test.floats);
        int32_t buffer = 0;
        std::memcpy(&buffer, view.GetValueData() + view.FindBufferOffset(60), 4);
        EXPECT_EQ(buffer, 33);
        int32_t texture[7];
        std::memcpy(texture, view.GetValueData() + view.FindPropertyOffset(50, ShaderPropertySheet::kKindTexture), 28);
        // The fields in struct order: texture 9, dimension 2, declared dimension 5 (any), then no
        // default texture and no companions.
        const int32_t expected[7] = {9, 2, 5, -1, -1, -1, -1};
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(texture[i], expected[i]);
    }
}

// Runs its tests with a linear active colour space, so that gamma values are converted when
// stored. The setting is global, hence the reset after each test.
class ShaderPropertySheetLinearTest : public ShaderPropertySheetTest
{
protected:
    static bool RunningNativeTests() { return true; }
    static bool NoSettings(int&) { return false; }

    void SetUp() override
    {
        // Static because only its address is handed over, and it has to stay valid after SetUp
        // returns.
        static const ActiveColorSpaceQueries queries = {RunningNativeTests, NoSettings};
        SetActiveColorSpaceQueries(&queries);
        SetCachedActiveColorSpace(1);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
    }
};

// Compares the raw bytes with what the getters return. A gamma 0.5 is stored as about 0.21404 and
// comes back as 0.5, so only the bytes behind GetValueData show the conversion. Alpha and the
// float set without gamma are compared exactly, since neither is converted.
TEST_F(ShaderPropertySheetLinearTest, GammaValuesAreStoredLinearAndReadBackInGamma)
{
    ASSERT_EQ(GetActiveColorSpace(), 1);
    ShaderPropertySheet sheet;
    sheet.SetVector(20, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), true);
    sheet.SetFloat(21, 0.5f, true);
    sheet.SetFloat(22, 0.5f, false);
    Vector4f stored;
    std::memcpy(&stored, sheet.GetValueData() + sheet.FindVectorOffset(20), sizeof(stored));
    // ((0.5 + 0.055) / 1.055) ^ 2.4
    EXPECT_NEAR(stored.x, 0.21404f, 1e-4f);
    EXPECT_NEAR(stored.z, 0.21404f, 1e-4f);
    EXPECT_EQ(stored.w, 0.5f);
    float storedFloat = 0;
    std::memcpy(&storedFloat, sheet.GetValueData() + sheet.FindFloatOffset(21), 4);
    EXPECT_NEAR(storedFloat, 0.21404f, 1e-4f);
    std::memcpy(&storedFloat, sheet.GetValueData() + sheet.FindFloatOffset(22), 4);
    EXPECT_EQ(storedFloat, 0.5f);

    Vector4f back;
    ASSERT_TRUE(sheet.GetVector(20, back));
    EXPECT_NEAR(back.x, 0.5f, 1e-5f);
    EXPECT_EQ(back.w, 0.5f);
    float value = 0;
    ASSERT_TRUE(sheet.GetFloat(21, value));
    EXPECT_NEAR(value, 0.5f, 1e-5f);

    // One component of a gamma vector is converted, its alpha never.
    sheet.SetVectorComponent(20, 1, 1.0f, Vector4f(0, 0, 0, 0), false);
    // The property exists, so the default vector is not used, and its stored gamma flag stays
    // although this call passes false.
    sheet.SetVectorComponent(20, 3, 0.25f, Vector4f(0, 0, 0, 0), false);
    ASSERT_TRUE(sheet.GetVector(20, back));
    EXPECT_NEAR(back.y, 1.0f, 1e-5f);
    EXPECT_EQ(back.w, 0.25f);
    // A new property takes its other components from the default, which is converted too: x comes
    // back as 0.5 beside the written z of 0.75.
    sheet.SetVectorComponent(23, 2, 0.75f, Vector4f(0.5f, 0.5f, 0.5f, 1), true);
    ASSERT_TRUE(sheet.GetVector(23, back));
    EXPECT_NEAR(back.x, 0.5f, 1e-5f);
    EXPECT_NEAR(back.z, 0.75f, 1e-5f);
}

// Follows one texture property from its creation with all three companions through placement and
// rebinding. The count of 4 is the texture and its companions, and it does not grow when any of
// them is written again.
TEST_F(ShaderPropertySheetTest, TexturesGetCompanionsAndSnappedPlacement)
{
    InitializeFastPropertyNames();
    const int mainTex = GetFastPropertyNameID("_SheetMainTex");
    const int bump = GetFastPropertyNameID("bump");
    ShaderPropertySheet sheet;
    // The reference points into the sheet's value bytes, so it is read only before anything else
    // is added, as an addition may move them.
    const ShaderTextureProperty& texture = sheet.AddTextureWithDefault(mainTex, 2, bump);
    EXPECT_EQ(texture.texture, 0);
    EXPECT_EQ(texture.declaredDimension, 2);
    EXPECT_EQ(texture.defaultTexture, bump);
    const int st = GetFastPropertyNameID("_SheetMainTex_ST");
    const int texelSize = GetFastPropertyNameID("_SheetMainTex_TexelSize");
    // The recorded companion offsets must equal what a lookup by the companion's own name finds,
    // as both lead to the same vector.
    EXPECT_EQ(texture.scaleOffsetOffset, sheet.FindVectorOffset(st));
    EXPECT_EQ(texture.texelSizeOffset, sheet.FindVectorOffset(texelSize));
    Vector4f value;
    ASSERT_TRUE(sheet.GetVector(st, value));
    EXPECT_EQ(value, Vector4f(1, 1, 0, 0));
    ASSERT_TRUE(sheet.GetVector(texelSize, value));
    EXPECT_EQ(value, Vector4f(1, 1, 1, 1));
    const int hdr = GetFastPropertyNameID("_SheetMainTex_HDR");
    EXPECT_EQ(texture.hdrDecodeOffset, sheet.FindVectorOffset(hdr));
    ASSERT_TRUE(sheet.GetVector(hdr, value));
    EXPECT_EQ(value, Vector4f(1, 0.01f, 0, 0));
    // Flag 2 is kPropertyTextureCompanion; the sheet holds no other vectors, so the three
    // companions fill the whole kind.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(sheet.GetFlags(sheet.GetKindBegin(ShaderPropertySheet::kKindVector) + i), 2) << i;

    // Both differences, about 5e-7 and 4e-7, are below 1e-6, so scale and offset become exact.
    sheet.SetTextureScaleAndOffset(mainTex, Vector4f(1.0000005f, 1, 0, 0.0000004f));
    ASSERT_TRUE(sheet.GetVector(st, value));
    EXPECT_EQ(value, Vector4f(1, 1, 0, 0));
    // Scale and offset snap independently: a scale of (2, 1) is kept as it is while the tiny
    // offset still becomes 0.
    sheet.SetTextureScaleAndOffset(mainTex, Vector4f(2, 1, 0, 0.0000004f));
    ASSERT_TRUE(sheet.GetVector(st, value));
    EXPECT_EQ(value, Vector4f(2, 1, 0, 0));
    EXPECT_EQ(sheet.GetPropertyCount(), 4);

    EXPECT_EQ(&sheet.GetOrAddTextureValue(mainTex), &sheet.GetOrAddTexture(mainTex));
    // Only texture and dimension are replaced; the default texture recorded at creation survives.
    sheet.SetTextureValue(mainTex, 12, 2);
    EXPECT_EQ(sheet.GetOrAddTexture(mainTex).texture, 12);
    EXPECT_EQ(sheet.GetOrAddTexture(mainTex).defaultTexture, bump);
}

// Starts from a texture value without companions and watches the property count to see which call
// creates what: 1 after SetTextureValue, 3 once a texture object is bound, and 4 when placement
// adds "_ST".
TEST_F(ShaderPropertySheetTest, TextureObjectsWriteTexelSizeAndDecodeCompanions)
{
    InitializeFastPropertyNames();
    const int detail = GetFastPropertyNameID("_SheetDetail");
    const int st = GetFastPropertyNameID("_SheetDetail_ST");
    const int texelSize = GetFastPropertyNameID("_SheetDetail_TexelSize");
    const int hdr = GetFastPropertyNameID("_SheetDetail_HDR");
    ShaderPropertySheet sheet;
    // A texture value made without companions gains the two a texture object writes, not "_ST".
    sheet.SetTextureValue(detail, 5, 2);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    const ShaderTextureObject texture = {31, 2, 1.0f / 256, 1.0f / 64, 256, 64, Vector4f(2, 2.2f, 0, 0)};
    sheet.SetTexture(detail, &texture);
    EXPECT_EQ(sheet.GetPropertyCount(), 3);
    EXPECT_EQ(sheet.FindVectorOffset(st), -1);
    Vector4f value;
    ASSERT_TRUE(sheet.GetVector(texelSize, value));
    EXPECT_EQ(value, Vector4f(1.0f / 256, 1.0f / 64, 256, 64));
    ASSERT_TRUE(sheet.GetVector(hdr, value));
    EXPECT_EQ(value, Vector4f(2, 2.2f, 0, 0));
    const ShaderTextureProperty& bound = sheet.GetOrAddTexture(detail);
    EXPECT_EQ(bound.texture, 31);
    EXPECT_EQ(bound.dimension, 2);
    EXPECT_EQ(bound.texelSizeOffset, sheet.FindVectorOffset(texelSize));
    EXPECT_EQ(bound.hdrDecodeOffset, sheet.FindVectorOffset(hdr));
    EXPECT_EQ(bound.scaleOffsetOffset, -1);

    // No texture: nothing bound, the companions of no texture.
    sheet.SetTexture(detail, nullptr);
    EXPECT_EQ(sheet.GetOrAddTexture(detail).texture, 0);
    EXPECT_EQ(sheet.GetOrAddTexture(detail).dimension, 0);
    ASSERT_TRUE(sheet.GetVector(texelSize, value));
    EXPECT_EQ(value, Vector4f(1, 1, 1, 1));
    ASSERT_TRUE(sheet.GetVector(hdr, value));
    EXPECT_EQ(value, Vector4f(1, 0.01f, 0, 0));

    // Placement makes "_ST" and snaps near-identity values; a component starts from the rest.
    sheet.SetTextureWithPlacement(detail, &texture, Vector2f(1.0000005f, 0.9999995f), Vector2f(0.0000005f, -0.0000005f));
    ASSERT_TRUE(sheet.GetVector(st, value));
    EXPECT_EQ(value, Vector4f(1, 1, 0, 0));
    EXPECT_EQ(sheet.GetOrAddTexture(detail).scaleOffsetOffset, sheet.FindVectorOffset(st));
    EXPECT_EQ(sheet.GetOrAddTexture(detail).texture, 31);
    // The stored vector is read, one component replaced and the whole written back, so the other
    // three stay.
    sheet.SetTextureScaleAndOffsetComponent(detail, 3, 0.5f);
    ASSERT_TRUE(sheet.GetVector(st, value));
    EXPECT_EQ(value, Vector4f(1, 1, 0, 0.5f));
    // The scale snaps back to 1, while the offset (0, 0.5) is not near zero in both components and
    // is left alone.
    sheet.SetTextureScaleAndOffsetComponent(detail, 0, 1.0000001f);
    ASSERT_TRUE(sheet.GetVector(st, value));
    EXPECT_EQ(value, Vector4f(1, 1, 0, 0.5f));
    EXPECT_EQ(sheet.GetPropertyCount(), 4);

    // A component of a texture the sheet lacks starts from (1, 1, 0, 0) on a new texture value.
    const int other = GetFastPropertyNameID("_SheetOther");
    sheet.SetTextureScaleAndOffsetComponent(other, 1, 3);
    ASSERT_TRUE(sheet.GetVector(GetFastPropertyNameID("_SheetOther_ST"), value));
    EXPECT_EQ(value, Vector4f(1, 3, 0, 0));
    // Nothing is logged because the texture value of detail was made with declared dimension 5,
    // which accepts a 2D texture.
    EXPECT_EQ(ConsoleLinesContaining("Dimensions must match"), 0u);
}

// The same companions as for a texture object, but with size and texel size passed by the caller.
TEST_F(ShaderPropertySheetTest, DeviceBuffersBindByIDWithTheirTexelSize)
{
    InitializeFastPropertyNames();
    const int depth = GetFastPropertyNameID("_SheetDepthBuffer");
    const int texelSize = GetFastPropertyNameID("_SheetDepthBuffer_TexelSize");
    const int hdr = GetFastPropertyNameID("_SheetDepthBuffer_HDR");
    ShaderPropertySheet sheet;
    sheet.SetTextureByID(depth, 41, 640, 480, 1.0f / 640, 1.0f / 480);
    const ShaderTextureProperty& bound = sheet.GetOrAddTexture(depth);
    EXPECT_EQ(bound.texture, 41);
    EXPECT_EQ(bound.dimension, 2);
    Vector4f value;
    ASSERT_TRUE(sheet.GetVector(texelSize, value));
    EXPECT_EQ(value, Vector4f(1.0f / 640, 1.0f / 480, 640, 480));
    ASSERT_TRUE(sheet.GetVector(hdr, value));
    EXPECT_EQ(value, Vector4f(1, 0.01f, 0, 0));
    EXPECT_EQ(bound.texelSizeOffset, sheet.FindVectorOffset(texelSize));

    // No buffer: nothing bound, the unit texel size.
    sheet.SetTextureByID(depth, 0, 640, 480, 1.0f / 640, 1.0f / 480);
    EXPECT_EQ(sheet.GetOrAddTexture(depth).texture, 0);
    EXPECT_EQ(sheet.GetOrAddTexture(depth).dimension, 0);
    ASSERT_TRUE(sheet.GetVector(texelSize, value));
    EXPECT_EQ(value, Vector4f(1, 1, 1, 1));

    // On a value made without companions, only the texel size and decode values are made.
    const int gbuffer = GetFastPropertyNameID("_SheetGBuffer");
    // Creating the value this way first matters: binding to an absent name would add "_ST" as
    // well, and the count would grow by more than two.
    sheet.SetTextureValue(gbuffer, 0, 0);
    const int before = sheet.GetPropertyCount();
    sheet.SetTextureByID(gbuffer, 7, 16, 8, 0.0625f, 0.125f);
    EXPECT_EQ(sheet.GetPropertyCount(), before + 2);
    EXPECT_EQ(sheet.FindVectorOffset(GetFastPropertyNameID("_SheetGBuffer_ST")), -1);
    ASSERT_TRUE(sheet.GetVector(GetFastPropertyNameID("_SheetGBuffer_TexelSize"), value));
    EXPECT_EQ(value, Vector4f(0.0625f, 0.125f, 16, 8));
}

// A saved record can be put back because companion offsets are byte offsets, which later additions
// do not shift.
TEST_F(ShaderPropertySheetTest, SavedTextureValuesComeBackWholeAndNamesAreFoundInEveryKind)
{
    InitializeFastPropertyNames();
    const int mainTex = GetFastPropertyNameID("_SheetSavedTex");
    const int scale = GetFastPropertyNameID("_SheetScale");
    ShaderPropertySheet sheet;
    sheet.AddTextureWithDefault(mainTex, 2, -1);
    sheet.SetTextureValue(mainTex, 17, 2);
    // Copied by value, since a reference would follow the next write and there would be nothing
    // left to restore.
    const ShaderTextureProperty saved = sheet.GetOrAddTexture(mainTex);
    // Dimension 3 does not match the declared 2, which is logged but still stored, so the restore
    // has both fields to undo.
    sheet.SetTextureValue(mainTex, 99, 3);
    sheet.SetTextureRecord(mainTex, saved);
    const ShaderTextureProperty& restored = sheet.GetOrAddTexture(mainTex);
    // A byte comparison is valid here because the struct is seven 32-bit fields without padding.
    EXPECT_EQ(0, std::memcmp(&saved, &restored, sizeof(saved)));
    EXPECT_EQ(restored.texture, 17);

    sheet.SetFloat(scale, 2);
    EXPECT_TRUE(sheet.HasProperty(scale));
    EXPECT_TRUE(sheet.HasProperty(mainTex));
    EXPECT_TRUE(sheet.HasProperty(GetFastPropertyNameID("_SheetSavedTex_HDR")));
    EXPECT_FALSE(sheet.HasProperty(GetFastPropertyNameID("_SheetAbsent")));
    // Lookups by kind do not see a property of the same name in another kind.
    EXPECT_EQ(sheet.FindVectorOffset(scale), -1);
    EXPECT_EQ(sheet.FindFloatOffset(mainTex), -1);
}

// Three assignments that must stay silent or be reported: any dimension to a property declaring 5,
// no texture to a cube property, and a 2D texture to that cube property. Only the last one logs.
TEST_F(ShaderPropertySheetTest, TexturesOfAnotherDimensionAreReportedAndStillBound)
{
    InitializeFastPropertyNames();
    const int cube = GetFastPropertyNameID("_SheetCube");
    const int anyTex = GetFastPropertyNameID("_SheetAny");
    ShaderPropertySheet sheet;
    sheet.AddTextureWithDefault(cube, 4, -1);
    sheet.AddTextureWithDefault(anyTex, 5, -1);
    sheet.SetTextureValue(anyTex, 8, 3);
    // Dimension 0 differs from the declared 4, but clearing a texture is not a mismatch.
    sheet.SetTextureValue(cube, 0, 0);
    EXPECT_EQ(ConsoleLinesContaining("Dimensions must match"), 0u);
    sheet.SetTextureValue(cube, 9, 2);
    EXPECT_EQ(ConsoleLinesContaining("Error assigning 2D texture to cubemap texture property '_SheetCube': "
                                     "Dimensions must match"), 1u);
    EXPECT_EQ(sheet.GetOrAddTexture(cube).texture, 9);
    EXPECT_EQ(sheet.GetOrAddTexture(anyTex).texture, 8);
}

// With t = 0.25 the first float gives 2 * 0.75 + 6 * 0.25 = 3 and the second, absent from to, 4 *
// 0.75 + 0 = 3. The inputs are exactly representable, so exact comparison works.
TEST_F(ShaderPropertySheetTest, LerpBlendsFloatsAndVectorsOfTheFirstSheet)
{
    ShaderPropertySheet from;
    ShaderPropertySheet to;
    from.SetFloat(1, 2.0f);
    from.SetFloat(2, 4.0f);                             // to lacks it: blends towards 0
    from.SetVector(3, Vector4f(0, 1, 2, 3), false);
    from.SetMatrix(4, Matrix4x4f::identity);
    to.SetFloat(1, 6.0f);
    to.SetVector(3, Vector4f(4, 5, 6, 7), false);
    to.SetFloat(5, 9.0f);                               // only to has it: left alone

    ShaderPropertySheet result;
    result.LerpProperties(from, to, 0.25f);
    float value = 0;
    ASSERT_TRUE(result.GetFloat(1, value));
    EXPECT_EQ(value, 3.0f);
    ASSERT_TRUE(result.GetFloat(2, value));
    EXPECT_EQ(value, 3.0f);
    Vector4f vector;
    ASSERT_TRUE(result.GetVector(3, vector));
    EXPECT_EQ(vector, Vector4f(1, 2, 3, 4));
    EXPECT_FALSE(result.GetFloat(5, value));
    EXPECT_EQ(result.FindMatrixOffset(4), -1);
    // Two floats and one vector: the matrix of from and the float only to has are not carried
    // over.
    EXPECT_EQ(result.GetPropertyCount(), 3);

    ShaderPropertySheet start;
    // At t = 0 the result equals from, even for the name that to lacks.
    start.LerpProperties(from, to, 0);
    ASSERT_TRUE(start.GetFloat(2, value));
    EXPECT_EQ(value, 4.0f);
    ASSERT_TRUE(start.GetVector(3, vector));
    EXPECT_EQ(vector, Vector4f(0, 1, 2, 3));
}

// Blending must happen on the stored values. For x, 0.2 and 0.8 are stored as about 0.0331 and
// 0.6038, whose mean is 0.3185; blending the gamma values first would give 0.5 and store about
// 0.214.
TEST_F(ShaderPropertySheetLinearTest, LerpOfGammaValuesBlendsTheStoredLinearValues)
{
    ASSERT_EQ(GetActiveColorSpace(), 1);
    ShaderPropertySheet from;
    ShaderPropertySheet to;
    from.SetVector(1, Vector4f(0.2f, 0.4f, 0.6f, 0.1f), true);
    to.SetVector(1, Vector4f(0.8f, 0.6f, 0.3f, 0.9f), true);
    from.SetFloat(2, 0.3f, true);
    to.SetFloat(2, 0.7f, true);
    ShaderPropertySheet result;
    result.LerpProperties(from, to, 0.5f);

    const int index = result.GetKindBegin(ShaderPropertySheet::kKindVector);
    ASSERT_EQ(result.GetName(index), 1);
    EXPECT_EQ(result.GetFlags(index) & ShaderPropertySheet::kPropertyGamma, ShaderPropertySheet::kPropertyGamma);
    // Read from the raw bytes, because GetVector would convert the result back to gamma.
    const float* stored = reinterpret_cast<const float*>(result.GetValueData() + result.GetOffset(index));
    // The sRGB curve above its linear toe.
    const auto linear = [](float c) { return std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const float a[4] = {0.2f, 0.4f, 0.6f, 0.1f};
    const float b[4] = {0.8f, 0.6f, 0.3f, 0.9f};
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(stored[c], (linear(a[c]) + linear(b[c])) / 2, 1e-5f) << c;
    // Alpha is blended without conversion: (0.1 + 0.9) / 2.
    EXPECT_NEAR(stored[3], 0.5f, 1e-6f);
    const int floatIndex = result.GetKindBegin(ShaderPropertySheet::kKindFloat);
    const float* storedFloat = reinterpret_cast<const float*>(result.GetValueData() + result.GetOffset(floatIndex));
    EXPECT_NEAR(*storedFloat, (linear(0.3f) + linear(0.7f)) / 2, 1e-5f);
}
}
