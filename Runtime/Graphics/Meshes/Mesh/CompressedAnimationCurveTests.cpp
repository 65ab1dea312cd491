/*
 * Packs rotation curves into compressed records, unpacks them and checks both the packed numbers
 * and the rebuilt keys. MakeCurve gives most tests a curve whose values and slopes are known
 * exactly; the tests then call PackKeyTimes and UnpackKeyTimes for times alone, or Compress and
 * Decompress for the whole record. One test damages the stored vectors and counts the log lines,
 * and another writes a record through the binary streams and checks its byte layout. The slope
 * tolerances are one quantisation step, so a change of bit size or rounding shows up here.
 */
#include "Runtime/Graphics/Meshes/Mesh/CompressedAnimationCurve.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
QuaternionCurve MakeCurve(std::initializer_list<float> times)
{
    QuaternionCurve curve;
    curve.path = "Root/Arm";
    int i = 0;
    for (float t : times)
    {
        const float angle = 0.3f * float(i++);
        AnimationCurveQuat::Keyframe key(t, Quaternionf(0, std::sin(angle), 0, std::cos(angle)));
        key.inSlope = Quaternionf(0.5f, -0.25f, 0, 1);
        // Equal in-slopes and out-slopes let the record store four floats per key instead of
        // eight.
        key.outSlope = key.inSlope;
        curve.curve.AddKeyBackFast(key);
    }
    return curve;
}
}

TEST(CompressedAnimationCurve, TimesAreDeltasOfHundredths)
{
    const QuaternionCurve curve = MakeCurve({0.0f, 0.5f, 1.0f});
    CompressedAnimationCurve compressed;
    compressed.PackKeyTimes(curve.curve);
    // One bit size serves all items and the largest delta sets it: 50 lies between 32 and 63, so
    // it needs 6 bits.
    EXPECT_EQ(6, compressed.m_Times.m_BitSize);
    uint32_t deltas[3];
    ASSERT_TRUE(compressed.m_Times.UnpackInts(deltas));
    EXPECT_EQ(0u, deltas[0]);
    EXPECT_EQ(50u, deltas[1]);
    EXPECT_EQ(50u, deltas[2]);
    AnimationCurveQuat decoded;
    compressed.UnpackKeyTimes(decoded);
    ASSERT_EQ(3, decoded.GetKeyCount());
    // The deltas add up again: 0 + 50 hundredths give 0.5 s, and another 50 give 1 s.
    EXPECT_EQ(0.5f, decoded.GetKey(1).time);
    EXPECT_EQ(1.0f, decoded.GetKey(2).time);
}

TEST(CompressedAnimationCurve, TimesTruncateAndNegativeStartsShift)
{
    CompressedAnimationCurve compressed;
    AnimationCurveQuat decoded;
    // 0.257 s is 25.7 hundredths; the fraction is cut off, so 0.25 comes back and not the nearer
    // 0.26.
    compressed.PackKeyTimes(MakeCurve({0.257f}).curve);
    compressed.UnpackKeyTimes(decoded);
    EXPECT_EQ(0.25f, decoded.GetKey(0).time);

    // The earliest key is below 0, so every key moves by 0.5 s and is stored at 0, 50 and 75
    // hundredths. Unpacking does not undo the shift.
    compressed.PackKeyTimes(MakeCurve({-0.5f, 0.0f, 0.25f}).curve);
    compressed.UnpackKeyTimes(decoded);
    // decoded still held the key of the first half, so a count of 3 also shows that unpacking
    // replaces old keys.
    ASSERT_EQ(3, decoded.GetKeyCount());
    EXPECT_EQ(0.0f, decoded.GetKey(0).time);
    EXPECT_EQ(0.5f, decoded.GetKey(1).time);
    EXPECT_EQ(0.75f, decoded.GetKey(2).time);
}

TEST(CompressedAnimationCurve, RoundTripKeepsValuesSlopesModesAndPath)
{
    QuaternionCurve curve = MakeCurve({0.0f, 0.1f, 0.2f});
    curve.curve.SetPreInfinityInternal(kInfinityClamp);
    curve.curve.SetPostInfinityInternal(kInfinityPingPong);
    CompressedAnimationCurve compressed;
    compressed.Compress(curve);
    EXPECT_EQ(12u, compressed.m_Slopes.m_NumItems);        // out-slopes equal in-slopes
    QuaternionCurve decoded;
    ASSERT_TRUE(compressed.Decompress(decoded));
    EXPECT_EQ("Root/Arm", decoded.path);
    EXPECT_EQ(kInfinityClamp, decoded.curve.GetPreInfinityInternal());
    EXPECT_EQ(kInfinityPingPong, decoded.curve.GetPostInfinityInternal());
    ASSERT_EQ(3, decoded.curve.GetKeyCount());
    for (int i = 0; i < 3; ++i)
    {
        const AnimationCurveQuat::Keyframe& expected = curve.curve.GetKey(i);
        const AnimationCurveQuat::Keyframe& key = decoded.curve.GetKey(i);
        EXPECT_NEAR(expected.value.y, key.value.y, 0.004f) << i;
        EXPECT_NEAR(expected.value.w, key.value.w, 0.004f) << i;
        // 0.5 falls between two levels, (0.5 + 0.25) / 1.25 * 63 = 37.8, so it is only exact to
        // within a step.
        EXPECT_NEAR(0.5f, key.inSlope.x, 1.25f / 63) << i;
        EXPECT_EQ(-0.25f, key.inSlope.y) << i;          // the minimum unpacks exactly
        EXPECT_EQ(1.0f, key.outSlope.w) << i;           // and so does the maximum
        EXPECT_EQ(key.inSlope.x, key.outSlope.x) << i;
    }

    // One differing component in one key is enough to store out-slopes for all keys, 3 * 8 = 24
    // floats. 0.75 lies inside the old range, so the step stays 1.25 / 63.
    curve.curve.GetKey(1).outSlope.z = 0.75f;
    compressed.Compress(curve);
    EXPECT_EQ(24u, compressed.m_Slopes.m_NumItems);
    ASSERT_TRUE(compressed.Decompress(decoded));
    EXPECT_NEAR(0.75f, decoded.curve.GetKey(1).outSlope.z, 1.25f / 63);
    EXPECT_NEAR(0.0f, decoded.curve.GetKey(1).inSlope.z, 1.25f / 63);
}

TEST(CompressedAnimationCurve, EqualSlopesStoreNothing)
{
    QuaternionCurve curve = MakeCurve({0.0f, 1.0f});
    // With all slopes 0 the range is 0 and the start value alone describes every item, so no bits
    // are needed.
    for (int i = 0; i < 2; ++i)
        curve.curve.GetKey(i).inSlope = curve.curve.GetKey(i).outSlope = Quaternionf(0, 0, 0, 0);
    CompressedAnimationCurve compressed;
    compressed.Compress(curve);
    EXPECT_EQ(0, compressed.m_Slopes.m_BitSize);
    EXPECT_TRUE(compressed.m_Slopes.m_Data.empty());
    QuaternionCurve decoded;
    ASSERT_TRUE(compressed.Decompress(decoded));
    EXPECT_EQ(0.0f, decoded.curve.GetKey(1).outSlope.w);
}

// A fixture of its own, because only the test of dropped curves looks at the console lines.
class CompressedCurveLogTest : public LogCapture
{
};

TEST_F(CompressedCurveLogTest, StoredVectorsThatDoNotMatchTheKeysDropTheCurve)
{
    const Quaternionf one(0, 0, 0, 1);
    // The other 20 entries are 0, so the slopes differ in every case and take up real bytes; equal
    // slopes would pack to none, leaving nothing to shorten.
    const float slopes[24] = {1, 2, 3, 4};
    // Three keys: 3 values of 4 bytes, 12 or 24 slopes of 6 bits (python3: (12*6+7)//8 = 9 bytes,
    // (24*6+7)//8 = 18 bytes).
    const struct { const char* name; int values; int slopes; int extraSlopeBytes; int extraTimeBytes; bool kept; } cases[] = {
        {"as compressed", 3, 12, 0, 0, true},
        {"out-slopes of their own", 3, 24, 0, 0, true},
        {"values for one key of three", 1, 12, 0, 0, false},
        {"values for four keys", 4, 12, 0, 0, false},
        {"slopes for one key", 3, 4, 0, 0, false},
        {"slopes between 4n and 8n", 3, 16, 0, 0, false},
        {"slope bytes short", 3, 12, -1, 0, false},
        {"slope bytes long", 3, 12, 1, 0, false},
        {"time bytes long", 3, 12, 0, 1, false},
    };
    size_t dropped = 0;
    for (const auto& c : cases)
    {
        CompressedAnimationCurve compressed;
        compressed.Compress(MakeCurve({0.0f, 0.5f, 1.0f}));
        const Quaternionf values[4] = {one, one, one, one};
        compressed.m_Values.PackQuats(values, uint32_t(c.values));
        compressed.m_Slopes.PackFloats(slopes, 1, 4, c.slopes, 6, false);
        // The sum is formed as int because the extra count can be -1: 9 bytes become 8 or 10.
        compressed.m_Slopes.m_Data.resize_initialized(size_t(int(compressed.m_Slopes.m_Data.size()) + c.extraSlopeBytes), 0);
        // Three 6-bit deltas fill 18 bits, so 3 bytes; the last case makes them 4.
        compressed.m_Times.m_Data.resize_initialized(compressed.m_Times.m_Data.size() + size_t(c.extraTimeBytes), 0);
        QuaternionCurve decoded;
        // A key already in the destination must vanish either way: a kept curve ends with 3 keys
        // and not 4, a dropped one with 0.
        decoded.curve.AddKeyBackFast(AnimationCurveQuat::Keyframe(5.0f, one));
        EXPECT_EQ(c.kept, compressed.Decompress(decoded)) << c.name;
        EXPECT_EQ(c.kept ? 3 : 0, decoded.curve.GetKeyCount()) << c.name;
        EXPECT_EQ("Root/Arm", decoded.path) << c.name;
        dropped += c.kept ? 0 : 1;
    }
    // One log line is expected for each dropped curve and none for the two that are kept.
    EXPECT_EQ(dropped, ConsoleLinesContaining("compressed rotation curve 'Root/Arm' is dropped"));
}

TEST(CompressedAnimationCurve, StoredFormIsPathVectorsAndModes)
{
    // Keys at 0 and 0.5 s: deltas 0 and 50 in 6 bits (python3: (2*6+7)//8 = 2 bytes); values 8
    // bytes; 8 equal slopes: bit size 0, no bytes.
    QuaternionCurve curve;
    curve.path = "Arm";
    curve.curve.AddKeyBackFast(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    curve.curve.AddKeyBackFast(AnimationCurveQuat::Keyframe(0.5f, Quaternionf(0, 0, 0, 1)));
    curve.curve.SetPreInfinityInternal(kInfinityClamp);
    curve.curve.SetPostInfinityInternal(kInfinityRepeat);
    CompressedAnimationCurve compressed;
    CompressQuaternionCurve(compressed, curve);
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<0> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    writer.Transfer(compressed, "Base");
    writer.GetCachedWriter().CompleteWriting();
    // path 4+3+1, times 4+4+2+2+1+3, values 4+4+8, slopes 4*3+4+0+1+3, modes 8: 68 bytes.
    ASSERT_EQ(68u, bytes.size());
    uint32_t word;
    // The path fills the first 8 bytes: length, three letters and one byte of padding.
    std::memcpy(&word, bytes.data() + 8, 4);
    EXPECT_EQ(2u, word);                                // key time count
    // Inside the times, 12 bytes come before the bit size: count, byte length, two data bytes and
    // two of padding.
    EXPECT_EQ(6, bytes[8 + 12]);                        // bit size of the largest delta, 50
    // The two modes are the last 8 of the 68 bytes, with the pre-infinity mode first.
    std::memcpy(&word, bytes.data() + 60, 4);
    EXPECT_EQ(uint32_t(kInfinityClamp), word);
    CompressedAnimationCurve read;
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<0> reader;
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(read, "Base");
    // Ending at the last byte shows that reading consumes exactly what writing produced.
    EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
    QuaternionCurve decoded;
    ASSERT_TRUE(DecompressQuaternionCurve(read, decoded));
    ASSERT_EQ(2, decoded.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.5f, decoded.curve.GetKey(1).time);
    EXPECT_EQ(kInfinityRepeat, decoded.curve.GetPostInfinityInternal());
    EXPECT_EQ("Arm", decoded.path);
}

TEST(CompressedAnimationCurve, CurveWithoutKeysStoresEmptyVectors)
{
    QuaternionCurve curve;
    curve.path = "Empty";
    CompressedAnimationCurve compressed;
    CompressQuaternionCurve(compressed, curve);
    EXPECT_EQ(0u, compressed.m_Times.m_NumItems);
    EXPECT_EQ(0u, compressed.m_Values.m_NumItems);
    EXPECT_EQ(0u, compressed.m_Slopes.m_NumItems);
    EXPECT_TRUE(compressed.m_Times.m_Data.empty() && compressed.m_Values.m_Data.empty() && compressed.m_Slopes.m_Data.empty());
    QuaternionCurve decoded;
    // No keys is a valid curve and not a dropped one: zero values and zero slopes match zero keys.
    EXPECT_TRUE(DecompressQuaternionCurve(compressed, decoded));
    EXPECT_EQ(0, decoded.curve.GetKeyCount());
    EXPECT_EQ("Empty", decoded.path);
}
