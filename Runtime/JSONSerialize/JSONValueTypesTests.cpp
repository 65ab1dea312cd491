/*
 * Checks the JSON text of the engine's value types and what is read back from it. Most tests write
 * a value under the member "v" with WriteJSONValue, compare the exact text, and give that text or
 * a hand-written variant to ReadJSONValue. The variants cover missing members, null, arrays, older
 * versions and renamed keys. The last two tests turn to file references, first as plain instance
 * IDs and then remapped through a resolver installed for the length of the test.
 */
#include "Runtime/JSONSerialize/JSONSerializeTraits.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/JSONSerialize/JSONFileReference.h"
#include "Runtime/JSONSerialize/TestFixtures/JSONTestUtility.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// The JSON layouts of the engine's value types are a file format: each is written with fixed
// keys in a fixed order, and a value read from them writes the same text again.
template<class T>
void ExpectLayout(T value, const char* members)
{
    // The root object's braces and the "v" key are added here, so members is just the value's own
    // JSON.
    const TolvaStr text = WriteJSONValue(value, "v");
    EXPECT_EQ(TolvaStr("{\"v\":") + members + "}", text);
    T read = T();
    EXPECT_TRUE(ReadJSONValue(text.c_str(), "v", read));
    // Text is compared instead of values, so T needs no equality operator. A member lost in
    // reading shows up when its default differs from what was written.
    EXPECT_EQ(text, WriteJSONValue(read, "v"));
}

TEST(JSONValueTypes, LayoutsWriteTheirKeysInOrderAndReadBack)
{
    ExpectLayout(Vector2f(1, -2), "{\"x\":1.0,\"y\":-2.0}");
    ExpectLayout(Vector3f(1, 2, 0.5f), "{\"x\":1.0,\"y\":2.0,\"z\":0.5}");
    ExpectLayout(Vector4f(1, 2, 3, 4), "{\"x\":1.0,\"y\":2.0,\"z\":3.0,\"w\":4.0}");
    ExpectLayout(Quaternionf(0, 0, 0, 1), "{\"x\":0.0,\"y\":0.0,\"z\":0.0,\"w\":1.0}");
    ExpectLayout(ColorRGBAf(1, 0.5f, 0.25f, 0), "{\"r\":1.0,\"g\":0.5,\"b\":0.25,\"a\":0.0}");
    // The byte colour shares the four keys of the float colour but writes whole numbers from 0 to
    // 255.
    ExpectLayout(ColorRGBA32(255, 128, 0, 7), "{\"r\":255,\"g\":128,\"b\":0,\"a\":7}");
    ExpectLayout(Rectf(1, 2, 3, 4), "{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}");
    ExpectLayout(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)),
                 "{\"m_Center\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},\"m_Extent\":{\"x\":4.0,\"y\":5.0,\"z\":6.0}}");
    // The version member matters here: without it the same 32 would be read as the older form and
    // come back as 0xFFFF0020.
    ExpectLayout(BitField(32), "{\"serializedVersion\":\"2\",\"m_Bits\":32}");
    ExpectLayout(PPtr<Object>(-10002), "{\"instanceID\":-10002}");
}

TEST(JSONValueTypes, MatrixKeysNameRowThenColumnOfTheColumnMajorStorage)
{
    Matrix4x4f matrix;
    // Each element holds its own storage index, so the text shows where a key reads from: e01 is
    // row 0, column 1, at index 0 + 1 * 4 = 4.
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    const TolvaStr text = WriteJSONValue(matrix, "v");
    EXPECT_EQ("{\"v\":{\"e00\":0.0,\"e01\":4.0,\"e02\":8.0,\"e03\":12.0,\"e10\":1.0,\"e11\":5.0,\"e12\":9.0,\"e13\":13.0,"
              "\"e20\":2.0,\"e21\":6.0,\"e22\":10.0,\"e23\":14.0,\"e30\":3.0,\"e31\":7.0,\"e32\":11.0,\"e33\":15.0}}",
              text);
    Matrix4x4f read;
    // -1 occurs nowhere in the text, so an element the reader passed over would be noticed.
    for (int i = 0; i < 16; ++i)
        read[i] = -1;
    ReadJSONValue(text.c_str(), "v", read);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(float(i), read[i]) << i;
}

TEST(JSONValueTypes, MissingMembersKeepTheirValues)
{
    Vector3f vector(1, 2, 3);
    // Just x is supplied; y and z must stay 2 and 3.
    ReadJSONValue("{\"v\":{\"x\":5}}", "v", vector);
    EXPECT_EQ(Vector3f(5, 2, 3), vector);
    // A null or a number in place of the object names no member.
    ReadJSONValue("{\"v\":null}", "v", vector);
    ReadJSONValue("{\"v\":7}", "v", vector);
    // Still the result of the first read, which shows that neither null nor 7 reset the vector.
    EXPECT_EQ(Vector3f(5, 2, 3), vector);
    // An array supplies the members in order.
    ReadJSONValue("{\"v\":[1,2,3]}", "v", vector);
    EXPECT_EQ(Vector3f(1, 2, 3), vector);
}

TEST(JSONValueTypes, LayerMaskOfVersionOneWithBitFiveGainsTheUpperLayers)
{
    BitField mask;
    // No serializedVersion means version one. 32 is bit 5, so the upper 16 bits are added: 0x20 |
    // 0xFFFF0000 = 0xFFFF0020.
    ReadJSONValue("{\"v\":{\"m_Bits\":32}}", "v", mask);
    EXPECT_EQ(0xFFFF0020u, mask.m_Bits);
    // A fresh mask, so that bits left by the previous read cannot affect the next result.
    mask = BitField();
    ReadJSONValue("{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", "v", mask);
    EXPECT_EQ(32u, mask.m_Bits);
    mask = BitField();
    // Also version one, but 16 is bit 4, so nothing is added.
    ReadJSONValue("{\"v\":{\"m_Bits\":16}}", "v", mask);
    EXPECT_EQ(16u, mask.m_Bits);
}

TEST(JSONValueTypes, GradientWritesEveryKeySlotAndRepairsTooFewKeys)
{
    Gradient gradient;
    // A default gradient uses two colour and two alpha keys, yet the slots up to key7 are written
    // as well.
    const TolvaStr text = WriteJSONValue(gradient, "v");
    for (const char* key : {"\"key0\":{\"r\":", "\"key7\":{\"r\":", "\"ctime0\":", "\"ctime7\":", "\"atime0\":",
                            "\"atime7\":", "\"m_NumColorKeys\":2", "\"m_NumAlphaKeys\":2"})
        EXPECT_NE(TolvaStr::npos, text.find(key)) << key;
    // Position 0 means that key0 is the first member, with no serializedVersion ahead of it.
    EXPECT_EQ(0u, text.find("{\"v\":{\"key0\":"));

    Gradient read;
    // One colour key and no alpha key are both raised to two. The single colour is repeated in
    // slot 1, and the two times become 0 and 65535.
    ReadJSONValue("{\"v\":{\"key0\":{\"r\":10,\"g\":20,\"b\":30,\"a\":40},\"m_NumColorKeys\":1,\"m_NumAlphaKeys\":0}}", "v", read);
    ASSERT_EQ(2, read.GetNumColorKeys());
    ASSERT_EQ(2, read.GetNumAlphaKeys());
    EXPECT_EQ(0, read.GetColorTime(0));
    EXPECT_EQ(65535, read.GetColorTime(1));
    EXPECT_EQ(0, read.GetAlphaTime(0));
    EXPECT_EQ(65535, read.GetAlphaTime(1));
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), read.GetKey(1));
}

TEST(JSONValueTypes, AnimationCurveKeysAreAnArrayOfFourMembers)
{
    AnimationCurve curve;
    curve.AddKey(AnimationCurve::Keyframe(1, 2));
    curve.AddKey(AnimationCurve::Keyframe(3, -4));
    const TolvaStr text = WriteJSONValue(curve, "v");
    EXPECT_EQ("{\"v\":{\"serializedVersion\":\"2\",\"m_Curve\":["
              "{\"time\":1.0,\"value\":2.0,\"inSlope\":0.0,\"outSlope\":0.0},"
              "{\"time\":3.0,\"value\":-4.0,\"inSlope\":0.0,\"outSlope\":0.0}],"
              "\"m_PreInfinity\":2,\"m_PostInfinity\":2,\"m_RotationOrder\":4}}",
              text);
    AnimationCurve read;
    ReadJSONValue(text.c_str(), "v", read);
    EXPECT_TRUE(read == curve);
    // Both slopes are 0, so the curve at the midpoint of times 1 and 3 is the average of the
    // values: (2 + -4) / 2 = -1.
    EXPECT_FLOAT_EQ(-1.0f, read.Evaluate(2));

    // The curve still holds two keys from the read above. A null key array empties it, while the
    // absent m_PostInfinity keeps its 2.
    ReadJSONValue("{\"v\":{\"m_Curve\":null,\"m_PreInfinity\":0}}", "v", read);
    EXPECT_EQ(0, read.GetKeyCount());
    EXPECT_EQ(0, read.GetPreInfinityInternal());
    EXPECT_EQ(2, read.GetPostInfinityInternal());
}

TEST(JSONValueTypes, Color32ArrayReadsBackEveryElement)
{
    dynamic_array<ColorRGBA32> colors;
    // The channels run at different rates, so swapped channels or elements would show: element 1
    // is 1, 2, 3, 254.
    for (int i = 0; i < 5; ++i)
        colors.push_back(ColorRGBA32(uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(255 - i)));
    const TolvaStr text = WriteJSONValue(colors, "v");
    EXPECT_EQ(0u, text.find("{\"v\":[{\"r\":0,\"g\":0,\"b\":0,\"a\":255},{\"r\":1,\"g\":2,\"b\":3,\"a\":254},"));
    dynamic_array<ColorRGBA32> read;
    ReadJSONValue(text.c_str(), "v", read);
    // An assertion, because the loop below indexes read by the size of colors.
    ASSERT_EQ(colors.size(), read.size());
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(colors[i], read[i]) << i;
}

TEST(JSONValueTypes, ColourMembersAreRenamedUnderTheColourTypeName)
{
    // One registration under "ColorRGBA" serves both the float and the byte colour read below.
    RegisterAllowNameConversion("ColorRGBA", "red", "r");
    ColorRGBAf color(0, 0, 0, 0);
    ReadJSONValue("{\"v\":{\"red\":0.5}}", "v", color);
    EXPECT_EQ(0.5f, color.r);
    ColorRGBA32 bytes(0, 0, 0, 0);
    ReadJSONValue("{\"v\":{\"red\":9}}", "v", bytes);
    EXPECT_EQ(9, bytes.r);
}

namespace
{
// Stores instance ID n as (file 1, local identifier 100 + n).
class OffsetResolver : public SerializedReferenceResolver
{
public:
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID) override
    {
        LocalSerializedObjectIdentifier stored;
        stored.localSerializedFileIndex = 1;
        stored.localIdentifierInFile = 100 + instanceID;
        return stored;
    }
    int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        // Undoes the mapping above, so 108 in file 1 gives 8 again; another file index gives 0.
        return identifier.localSerializedFileIndex == 1 ? int32_t(identifier.localIdentifierInFile - 100) : 0;
    }
};
}

TEST(JSONValueTypes, FileReferenceHoldsTheInstanceIDWithoutRemapping)
{
    JSONFileReference reference;
    reference.instanceID = 4242;
    const TolvaStr text = WriteJSONValue(reference, "v");
    EXPECT_EQ("{\"v\":{\"m_FileID\":4242,\"m_PathID\":0}}", text);
    JSONFileReference read;
    // The 99 has no effect: without remapping, the ID comes from m_FileID alone.
    ReadJSONValue("{\"v\":{\"m_FileID\":4242,\"m_PathID\":99}}", "v", read);
    EXPECT_EQ(4242, read.instanceID);
    // A nonzero start proves that an empty object resets the reference to 0, unlike a vector,
    // which keeps its missing members.
    read.instanceID = 5;
    ReadJSONValue("{\"v\":{}}", "v", read);
    EXPECT_EQ(0, read.instanceID);
}

TEST(JSONValueTypes, FileReferenceIsRemappedWithTheFlag)
{
    OffsetResolver resolver;
    SetSerializedReferenceResolver(&resolver);
    JSONFileReference reference;
    reference.instanceID = 8;
    // The flag goes to the writer and the reader alike; otherwise one side would take the stored
    // pair for a plain instance ID.
    JSONWrite writer(kCopyTransfer | kNeedsInstanceIDRemapping);
    writer.Transfer(reference, "v");
    TolvaStr text;
    writer.OutputToString(text, false);
    EXPECT_EQ("{\"v\":{\"m_FileID\":1,\"m_PathID\":108}}", text);
    JSONRead reader(text.c_str(), kCopyTransfer | kNeedsInstanceIDRemapping, kMemDefault);
    JSONFileReference read;
    reader.TransferWithTypeString(read, "v", "PPtr<$Script>");
    EXPECT_EQ(8, read.instanceID);
    // The resolver is a local, so the pointer is cleared before it goes out of scope. EXPECT does
    // not leave the function, so this line is reached even after a failed comparison.
    SetSerializedReferenceResolver(nullptr);
}
