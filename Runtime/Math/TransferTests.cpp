/*
 * Checks what value types report when a serialization visitor walks them. Each test hands a value
 * to Record, which returns a flat list of fields with path, type, flags, version and value. Entry
 * 0 is the node of the value itself, under the path "v", and its members follow in visiting order.
 * Passing numbers to Record runs the walk as a read, so that the members are overwritten in that
 * same order. Names, order and leaf types are therefore pinned here together.
 */
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/TestFixtures/RecordingTransfer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(Transfer, Vector3fMarksItsNodeCompactAndVisitsXYZ)
{
    Vector3f v(1, 2, 3);
    const auto fields = Record(v);
    // One node for the vector and three for its components. The check is an ASSERT because the
    // lines below index up to fields[3].
    ASSERT_EQ(4u, fields.size());
    EXPECT_EQ("v", fields[0].path);
    EXPECT_EQ("Vector3f", fields[0].type);
    EXPECT_EQ(0x200000, fields[0].flags);
    const char* names[] = {"v.x", "v.y", "v.z"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], fields[i + 1].path);
        EXPECT_EQ("float", fields[i + 1].type);
        EXPECT_EQ(0x200000, fields[i + 1].flags);   // inherited from the vector's node
        EXPECT_EQ(i + 1, fields[i + 1].value);
    }
}

// Starting from zeros proves that the values come from the list, and distinct numbers would expose
// two swapped components.
TEST(Transfer, ReadsReplaceComponentsInOrder)
{
    Vector3f v(0, 0, 0);
    Record(v, {7, 8, 9});
    EXPECT_EQ(Vector3f(7, 8, 9), v);
    Quaternionf q(0, 0, 0, 0);
    Record(q, {1, 2, 3, 4});
    EXPECT_EQ(Quaternionf(1, 2, 3, 4), q);
}

// Components are set to 1, 2, 3, 4 in declaration order, so the expected value of member i is
// simply i + 1.
TEST(Transfer, ValueTypesDeclareTheirFields)
{
    struct Case
    {
        std::vector<RecordingTransfer::Field> fields;
        const char* type;
        std::vector<std::string> names;
        const char* leafType;
    };
    Vector2f v2(1, 2);
    Vector4f v4(1, 2, 3, 4);
    Quaternionf q(1, 2, 3, 4);
    ColorRGBAf cf(1, 2, 3, 4);
    Rectf rf(1, 2, 3, 4);
    RectInt ri(1, 2, 3, 4);
    const Case cases[] = {
        {Record(v2), "Vector2f", {"x", "y"}, "float"},
        {Record(v4), "Vector4f", {"x", "y", "z", "w"}, "float"},
        {Record(q), "Quaternionf", {"x", "y", "z", "w"}, "float"},
        {Record(cf), "ColorRGBAf", {"r", "g", "b", "a"}, "float"},
        {Record(rf), "Rectf", {"x", "y", "width", "height"}, "float"},
        {Record(ri), "RectInt", {"x", "y", "width", "height"}, "int"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(c.names.size() + 1, c.fields.size()) << c.type;
        EXPECT_EQ(c.type, c.fields[0].type);
        // No flags on these types: unlike Vector3f they do not mark their node.
        EXPECT_EQ(0, c.fields[0].flags) << c.type;
        for (size_t i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ("v." + c.names[i], c.fields[i + 1].path) << c.type;
            EXPECT_EQ(c.leafType, c.fields[i + 1].type) << c.type;
            EXPECT_EQ(double(i + 1), c.fields[i + 1].value) << c.type;
        }
    }
}

TEST(Transfer, ColorRGBA32IsOneWordOfBytesRGBAInEitherByteOrder)
{
    ColorRGBA32 c(1, 2, 3, 4);
    const auto fields = Record(c);
    ASSERT_EQ(2u, fields.size());
    EXPECT_EQ("ColorRGBA", fields[0].type);
    EXPECT_EQ(2, fields[0].version);
    EXPECT_EQ("v.rgba", fields[1].path);
    EXPECT_EQ("unsigned int", fields[1].type);
    // 4 << 24 | 3 << 16 | 2 << 8 | 1; a double holds each 32-bit integer exactly, so comparing for
    // equality is sound.
    EXPECT_EQ(double(0x04030201), fields[1].value);   // r in the lowest byte

    // The stream word of bytes 05 06 07 08 reads as r 5, g 6, b 7, a 8 in both byte orders.
    for (bool swapped : {false, true})
    {
        ColorRGBA32 read(0, 0, 0, 0);
        Record(read, {double(0x08070605)}, swapped);
        EXPECT_EQ(ColorRGBA32(5, 6, 7, 8), read) << swapped;
    }
}

TEST(Transfer, MatricesVisitElementsRowByRow)
{
    float data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = float(i);
    Matrix4x4f m(data);
    const auto fields = Record(m);
    ASSERT_EQ(17u, fields.size());
    EXPECT_EQ("Matrix4x4f", fields[0].type);
    EXPECT_EQ("v.e01", fields[2].path);
    // The element at row r, column c is entry 1 + 4r + c. The 4 shows that the array constructor
    // takes its data column by column: data[4] is the top of column 1, and data[1] is row 1 of
    // column 0.
    EXPECT_EQ(4.0, fields[2].value);   // row 0, column 1
    EXPECT_EQ("v.e10", fields[5].path);
    EXPECT_EQ(1.0, fields[5].value);

    // This constructor takes its arguments row by row, so the visited values come out as 1 to 9
    // unchanged.
    Matrix3x3f m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const auto fields3 = Record(m3);
    ASSERT_EQ(10u, fields3.size());
    EXPECT_EQ("Matrix3x3f", fields3[0].type);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(double(i + 1), fields3[i + 1].value);
    EXPECT_EQ("v.e22", fields3[9].path);
}
}
