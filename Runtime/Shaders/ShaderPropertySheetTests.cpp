#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ShaderPropertySheetTest : public LogCapture
{
};

TEST_F(ShaderPropertySheetTest, FlatFormRoundTripsAndViewsTheBytes)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(0x4000003F, Vector4f(1, 2, 3, 4), false);
    sheet.SetFloat(7, 0.25f);
    sheet.SetMatrix(8, Matrix4x4f::identity);
    sheet.SetFloat(7, 0.5f);
    EXPECT_EQ(sheet.GetPropertyCount(), 3);
    EXPECT_EQ(sheet.GetMemoryUsage(), 28u + 4 * 6 + 4 + 4 + 16 + 64);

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
    view.SetFloat(9, 1.0f);
    EXPECT_EQ(flat, before);
    EXPECT_EQ(view.GetPropertyCount(), 4);
}

TEST_F(ShaderPropertySheetTest, BadFlatFormsAreRefused)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(3, Vector4f(1, 2, 3, 4), true);
    std::vector<uint32_t> flat(sheet.GetMemoryUsage() / 4);
    sheet.WriteToBuffer(flat.data());

    ShaderPropertySheet view;
    EXPECT_FALSE(view.InitFromBuffer(flat.data(), 20));
    std::vector<uint32_t> huge = flat;
    huge[5] = 0x10000000;
    EXPECT_FALSE(view.InitFromBuffer(huge.data(), sheet.GetMemoryUsage()));
    std::vector<uint32_t> offset = flat;
    offset[7] = 100;  // the vector's value offset
    EXPECT_FALSE(view.InitFromBuffer(offset.data(), sheet.GetMemoryUsage()));
    EXPECT_EQ(view.GetPropertyCount(), 0);
    EXPECT_EQ(s_Console.size(), 3u);
}
}
