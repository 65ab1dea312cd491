/*
 * Checks the order in which property look-ups try their sources and the origin they report for
 * each result. The tests fill a local and a global sheet and a set of built-in values, join them
 * in a scope, and compare both the value and its source. Buffers and textures get tests of their
 * own, since an entry that is present can still be skipped. The last test also installs a
 * process-wide default texture function and removes it before it ends.
 */
#include "Runtime/Shaders/ShaderPropertyValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderImpl/DefaultTextureAccess.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
// The top two bits of a built-in id select its kind and the low bits its index: 0x40000000 with 38
// is vector 38, 0x80000000 with 0 is matrix 0, and 0xC0000000 with 8 is texture 8.
const int kProjectionParamsID = static_cast<int>(0x40000000u | 38);
const int kViewMatrixID = static_cast<int>(0x80000000u | 0);
const int kBlackCubeID = static_cast<int>(0xC0000000u | 8);

TEST(ShaderPropertyValuesTest, ValuesComeFromBuiltinsThenLocalThenGlobal)
{
    BuiltinShaderParamValues builtins;
    builtins.SetVectorParam(38, Vector4f(-1, 0.3f, 1000, 0.001f));
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    local.SetFloat(1, 0.25f);
    // Name 1 is in both sheets with different values, so the result shows which sheet won; name 2
    // is only in the global one.
    global.SetFloat(1, 0.75f);
    global.SetFloat(2, 2.0f);
    global.SetVector(3, Vector4f(1, 2, 3, 4), false);
    const ShaderPropertyValueScope scope = {&local, &global, builtins};

    struct Case
    {
        int nameID;
        float value;
        int origin;
    };
    const Case floats[] = {
        {1, 0.25f, kShaderValueFromLocal},
        {2, 2.0f, kShaderValueFromGlobal},
        {9, 0.0f, kShaderValueNotFound},
        {-1, 0.0f, kShaderValueNoName},
        {kProjectionParamsID, -1.0f, kShaderValueFromBuiltin},
    };
    for (const Case& test : floats)
    {
        // Starts from values no look-up reports, so a path that failed to write source would show
        // up in the origin check.
        ShaderPropertyValueSource source = {-5, -5};
        EXPECT_EQ(GetFloatValue(scope, test.nameID, source), test.value) << test.nameID;
        EXPECT_EQ(source.origin, test.origin) << test.nameID;
    }
    ShaderPropertyValueSource source;
    EXPECT_EQ(GetVectorValue(scope, 3, source), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(source.origin, kShaderValueFromGlobal);
    EXPECT_EQ(GetVectorValue(scope, kProjectionParamsID, source), Vector4f(-1, 0.3f, 1000, 0.001f));
    EXPECT_EQ(source.index, 38);
    EXPECT_EQ(GetVectorValue(scope, 1, source), Vector4f(0, 0, 0, 0));  // a float is not a vector
    EXPECT_EQ(source.origin, kShaderValueNotFound);

    EXPECT_TRUE(GetMatrixValue(scope, 4, source).IsIdentity(0.0f));
    EXPECT_EQ(source.origin, kShaderValueNotFound);
    EXPECT_EQ(GetMatrixValue(scope, kViewMatrixID, source).m_Data[0], 0.0f);  // the device's zero matrix
    EXPECT_EQ(source.origin, kShaderValueFromBuiltin);

    // With both sheets null the search passes over them and ends as not found, even for name 1,
    // which the sheets above do hold.
    const ShaderPropertyValueScope noSheets = {nullptr, nullptr, builtins};
    EXPECT_EQ(GetFloatValue(noSheets, 1, source), 0.0f);
    EXPECT_EQ(source.origin, kShaderValueNotFound);
}

TEST(ShaderPropertyValuesTest, ZeroBufferHandlesCountAsAbsent)
{
    BuiltinShaderParamValues builtins;
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    // The local entry exists but holds 0, so the look-up has to move on to the global 31; once the
    // local handle is 12, it hides the global one.
    local.SetBuffer(5, 0);
    global.SetBuffer(5, 31);
    const ShaderPropertyValueScope scope = {&local, &global, builtins};
    ShaderPropertyValueSource source;
    EXPECT_EQ(GetBufferValue(scope, 5, source), 31);
    EXPECT_EQ(source.origin, kShaderValueFromGlobal);
    local.SetBuffer(5, 12);
    EXPECT_EQ(GetBufferValue(scope, 5, source), 12);
    EXPECT_EQ(source.origin, kShaderValueFromLocal);
    EXPECT_EQ(GetBufferValue(scope, 6, source), 0);
    EXPECT_EQ(source.origin, kShaderValueNotFound);
}

TEST(ShaderPropertyValuesTest, TexturesOfAnotherDimensionFallBackInOrder)
{
    const int cube = 4;
    const int flat = 2;
    BuiltinShaderParamValues builtins;
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    // Sets up both fallbacks for property 7: its own texture is 2D, so a cube request must go to
    // the default, built-in 8, which has no texture yet.
    local.AddTextureWithDefault(7, cube, kBlackCubeID);
    local.SetTextureValue(7, 90, flat);     // a 2D texture assigned to a cube property
    const ShaderPropertyValueScope scope = {&local, &global, builtins};
    ShaderPropertyValueSource source;

    // Nothing usable anywhere, and no default textures yet: none.
    EXPECT_EQ(GetTextureValue(scope, 7, cube, source), 0);
    EXPECT_EQ(source.origin, kShaderValueNotFound);

    // The global sheet's cube map.
    global.SetTextureValue(7, 55, cube);
    // The local default is still unset at this point, so the search gets as far as the global
    // sheet.
    EXPECT_EQ(GetTextureValue(scope, 7, cube, source), 55);
    EXPECT_EQ(source.origin, kShaderValueFromGlobal);

    // The property's default texture, once the device has a cube map there.
    builtins.SetTexEnvParam(8, {77, cube, 5, -1});
    // The global cube 55 is still there, but the local property's default is tried before the
    // global sheet, so 77 now wins.
    EXPECT_EQ(GetTextureValue(scope, 7, cube, source), 77);
    EXPECT_EQ(source.origin, kShaderValueFromBuiltin);
    EXPECT_EQ(source.index, 8);

    // Asked for any dimension, the assigned texture itself is usable.
    EXPECT_EQ(GetTextureValue(scope, 7, 5, source), 90);
    EXPECT_EQ(source.origin, kShaderValueFromLocal);
    EXPECT_EQ(GetTextureValue(scope, kBlackCubeID, cube, source), 77);
    // Built-in 8 is a cube, so a 2D request rejects it; no sheet has a property under that id, and
    // the result is the default texture, 0 here.
    EXPECT_EQ(GetTextureValue(scope, kBlackCubeID, flat, source), 0);
    EXPECT_EQ(source.origin, kShaderValueNotFound);
}

// Stands for the built-in textures: default texture 100 + dimension.
TextureID DefaultTextureForTest(int dimension)
{
    // Putting the dimension in the handle shows which one was passed on: a cube request, dimension
    // 4, gives 104.
    return 100 + dimension;
}

TEST(ShaderPropertyValuesTest, ATextureFoundNowhereIsTheDefaultTextureOfTheDimensionAskedFor)
{
    BuiltinShaderParamValues builtins;
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    local.SetTextureValue(7, 90, 2);
    // A default of -1 must not be taken for a built-in texture id, although all its tag bits are
    // set.
    local.AddTextureWithDefault(8, 2, -1);      // declared, no texture, no default name
    const ShaderPropertyValueScope scope = {&local, &global, builtins};
    // This setting outlives the scope and the sheets, so it is cleared again below; otherwise
    // later tests that expect 0 for a texture found nowhere would get 100 plus the dimension.
    SetDefaultTextureSource(DefaultTextureForTest);
    const struct { int name, dimension; TextureID texture; ShaderPropertyValueOrigin origin; } cases[] = {
        {7, 2, 90, kShaderValueFromLocal},      // a bound texture wins
        {7, 4, 104, kShaderValueNotFound},      // a 2D texture for a cube property
        {8, 2, 102, kShaderValueNotFound},
        {9, 3, 103, kShaderValueNotFound},      // not in any sheet
        {9, 5, 105, kShaderValueNotFound},
        {-1, 2, 102, kShaderValueNoName},
    };
    for (const auto& c : cases)
    {
        ShaderPropertyValueSource source;
        // EXPECT_EQ does not leave the test when it fails, so the remaining cases still run and
        // the reset after the loop is reached.
        EXPECT_EQ(GetTextureValue(scope, c.name, c.dimension, source), c.texture) << c.name << " " << c.dimension;
        EXPECT_EQ(source.origin, c.origin) << c.name << " " << c.dimension;
    }
    SetDefaultTextureSource(nullptr);
    ShaderPropertyValueSource source;
    // The same look-up gave 102 in the table; with the source cleared it gives 0.
    EXPECT_EQ(GetTextureValue(scope, 8, 2, source), 0);
}
}
