/*
 * Checks how a curve manages its keys, modes, rotation order, searches and equality, and how it is
 * stored and read back. The transfer tests record the fields a curve declares, or feed it a list
 * of plain numbers as a stream, so the field order is part of what they fix. The last tests use a
 * fixture that captures log output, because a refused key count must be reported as well as
 * rejected. Evaluation appears here only to fill the caches or to show that they were reset.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveTransfer.h"
#include "Runtime/Math/TestFixtures/RecordingTransfer.h"
#include "Runtime/Math/TestFixtures/CurveTestUtility.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

typedef KeyframeTpl<float> Key;

TEST(AnimationCurve, NewCurveIsEmptyClampedWithTheDefaultRotationOrder)
{
    AnimationCurve curve;
    EXPECT_FALSE(curve.IsValid());
    EXPECT_EQ(0, curve.GetKeyCount());
    // The reversed infinities describe a range that contains no time.
    EXPECT_EQ(std::make_pair(kInf, -kInf), curve.GetRange());
    EXPECT_EQ(kInfinityClamp, curve.GetPreInfinityInternal());
    EXPECT_EQ(kInfinityClamp, curve.GetPostInfinityInternal());
    EXPECT_EQ(math::kOrderZXY, curve.GetRotationOrder());
    for (float t : {-1.0f, 0.0f, 1.0f})
        EXPECT_EQ(-1, curve.FindIndex(t));
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesATimeInUse)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(Key(1, 10)));
    EXPECT_EQ(1, curve.AddKey(Key(3, 30)));
    // Goes between times 1 and 3 and takes index 1, moving the later key up. Indices returned by
    // earlier calls are therefore no longer reliable after an insertion.
    EXPECT_EQ(1, curve.AddKey(Key(2, 20)));
    EXPECT_EQ(0, curve.AddKey(Key(0, 0)));
    EXPECT_EQ(-1, curve.AddKey(Key(2, 99)));
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), KeyTimes(curve));
    // The refused key must not overwrite the one already at time 2.
    EXPECT_EQ(20, curve.GetKey(2).value);
    EXPECT_EQ(std::make_pair(0.0f, 3.0f), curve.GetRange());
    EXPECT_EQ(0, curve.GetKey(2).inSlope);
    EXPECT_EQ(0, curve.GetKey(2).outSlope);
}

TEST(AnimationCurve, RemoveKeysAndSort)
{
    AnimationCurve curve;
    // Appending leaves the keys in the given order, so Sort has to run before anything that
    // searches by time.
    for (float t : {3.0f, 0.0f, 2.0f, 1.0f})
        curve.AddKeyBackFast(Key(t, t));
    curve.Sort();
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), KeyTimes(curve));
    // The end is exclusive: keys 1 and 2 go, key 3 stays.
    curve.RemoveKeys(curve.begin() + 1, curve.begin() + 3);
    EXPECT_EQ((std::vector<float>{0, 3}), KeyTimes(curve));
}

TEST(AnimationCurve, AssignAndStripDropKeysWithInfiniteOrNaNTimeOrValue)
{
    AnimationCurve curve = MakeCurve({Key(0, 1), Key(kNaN, 2), Key(2, kInf)});
    EXPECT_EQ((std::vector<float>{0}), KeyTimes(curve));

    AnimationCurve kept = MakeCurve({Key(0, 1), Key(1, 2), Key(2, 3)});
    // An infinite slope is a legitimate step, so only the key with the infinite value may be
    // dropped.
    kept.GetKey(1).outSlope = kInf;     // slopes are not examined
    kept.GetKey(2).value = -kInf;
    kept.StripInvalidKeys();
    EXPECT_EQ((std::vector<float>{0, 1}), KeyTimes(kept));

    AnimationCurveVec3 vectors;
    // A single NaN component drops the whole key.
    const KeyframeTpl<Vector3f> keys[] = {
        KeyframeTpl<Vector3f>(0, Vector3f(1, kNaN, 1)), KeyframeTpl<Vector3f>(1, Vector3f(1, 2, 3))};
    vectors.Assign(keys, keys + 2);
    ASSERT_EQ(1, vectors.GetKeyCount());
    EXPECT_EQ(1, vectors.GetKey(0).time);
}

TEST(AnimationCurve, WrapCodesTranslateToModesAndBack)
{
    // The translation loses information: codes 1, 5 and 8 all become clamp and read back as 8, so
    // only 0, 2, 4 and 8 survive a round trip.
    const struct { int code; int mode; int readBack; } cases[] = {
        {0, kInfinityDefault, 0}, {1, kInfinityClamp, 8}, {2, kInfinityRepeat, 2},
        {4, kInfinityPingPong, 4}, {5, kInfinityClamp, 8}, {8, kInfinityClamp, 8},
    };
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.code);
        curve.SetPostInfinity(c.code);
        EXPECT_EQ(c.mode, curve.GetPreInfinityInternal()) << c.code;
        EXPECT_EQ(c.mode, curve.GetPostInfinityInternal()) << c.code;
        EXPECT_EQ(c.readBack, curve.GetPreInfinity()) << c.code;
        EXPECT_EQ(c.readBack, curve.GetPostInfinity()) << c.code;
    }
    AnimationCurve curve;
    // The internal setter stores the number untouched, and only the wrap code getter maps an
    // unknown mode to 8.
    curve.SetPostInfinityInternal(7);
    EXPECT_EQ(7, curve.GetPostInfinityInternal());
    EXPECT_EQ(8, curve.GetPostInfinity());
}

TEST(AnimationCurve, FindIndexGivesTheSegmentStrictlyInsideTheKeys)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 0), Key(2, 0), Key(3, 0)});
    // The first and last key times count as outside. An inner key time belongs to the segment that
    // ends there, so 1 gives 0 and 2 gives 1.
    const struct { float time; int index; } cases[] = {
        {-1, -1}, {0, -1}, {0.5f, 0}, {1, 0}, {1.5f, 1}, {2, 1}, {2.9f, 2}, {3, -1}, {4, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, curve.FindIndex(c.time)) << c.time;
}

TEST(AnimationCurve, HintedFindIndexAgreesWithTheSearchBetweenKeys)
{
    AnimationCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.AddKey(Key(float(i), 0));
    AnimationCurve::Cache hint;
    for (int h = -1; h < 12; ++h)   // including hints outside the keys
    {
        hint.index = h;
        for (float t = -0.5f; t < 10.0f; t += 0.25f)
        {
            // Whole numbers are key times, where the two searches answer differently; they are
            // checked separately below.
            if (t == std::floor(t))
                continue;
            // The hinted search clamps instead of returning -1: -0.5 gives segment 0 and 9.75
            // gives 8, the last of the nine segments.
            const int expected = std::clamp(int(std::ceil(t)) - 1, 0, 8);
            EXPECT_EQ(expected, curve.FindIndex(hint, t)) << h << " " << t;
        }
    }
    // At an inner key time the forward scan answers with the segment starting there.
    hint.index = 0;
    EXPECT_EQ(2, curve.FindIndex(hint, 2.0f));
    EXPECT_EQ(1, curve.FindIndex(2.0f));
}

TEST(AnimationCurve, EqualityComparesKeysModesAndOrderButNotCaches)
{
    const AnimationCurve a = MakeCurve({Key(0, 0), Key(1, 1)});
    AnimationCurve b = a;
    // Fills a cache in b alone, which must not affect the comparison.
    b.Evaluate(0.5f);
    EXPECT_TRUE(a == b);

    // Negative zero equals zero as a float though its bytes differ, so comparing the key arrays as
    // raw memory would fail here.
    AnimationCurve negativeZero = MakeCurve({Key(0, -0.0f), Key(1, 1)});
    EXPECT_TRUE(a == negativeZero);

    AnimationCurve modes = a;
    modes.SetPostInfinity(2);
    EXPECT_TRUE(a != modes);
    AnimationCurve order = a;
    ASSERT_TRUE(order.SetRotationOrder(math::kOrderXYZ));
    EXPECT_TRUE(a != order);
    AnimationCurve slope = a;
    slope.GetKey(1).inSlope = 2;
    EXPECT_TRUE(a != slope);

    AnimationCurve nan = a;
    nan.GetKey(0).value = kNaN;
    // NaN differs from itself, so even the same object compares unequal; a shortcut on equal
    // addresses would break this.
    EXPECT_FALSE(nan == nan);
}

TEST(AnimationCurve, CopiesAreIndependent)
{
    AnimationCurve source = MakeCurve({Key(0, 0), Key(1, 1)});
    source.SetPreInfinity(2);
    AnimationCurve copy(source);
    AnimationCurve assigned;
    assigned = source;
    EXPECT_TRUE(copy == source);
    EXPECT_TRUE(assigned == source);
    // Changing a value in one copy and adding a key to the other shows that neither shares key
    // storage with the source.
    copy.GetKey(0).value = 5;
    assigned.AddKey(Key(2, 2));
    EXPECT_EQ(0, source.GetKey(0).value);
    EXPECT_EQ(2, source.GetKeyCount());
    // Self-assignment must not lose the keys it copies from.
    assigned = assigned;
    EXPECT_EQ(3, assigned.GetKeyCount());
}

TEST(AnimationCurve, RotationOrderSetterRefusesValuesOutsideTheSixOrders)
{
    AnimationCurve curve;
    // Takes in both neighbours of the valid range 0 to 5; a refused value leaves the order as it
    // was.
    for (int order : {-1, 6, 100})
    {
        EXPECT_FALSE(curve.SetRotationOrder(order)) << order;
        EXPECT_EQ(math::kOrderZXY, curve.GetRotationOrder());
    }
    for (int order = 0; order < 6; ++order)
    {
        EXPECT_TRUE(curve.SetRotationOrder(order));
        EXPECT_EQ(order, curve.GetRotationOrder());
    }
}

TEST(AnimationCurveTransfer, DeclaresVersion2WithHiddenFieldsAndKeyframeRecords)
{
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(2, 3, 4)));
    const auto fields = Record(curve);
    EXPECT_EQ("AnimationCurve", fields[0].type);
    EXPECT_EQ(2, fields[0].version);
    const struct { const char* path; const char* type; int flags; } expected[] = {
        {"v.m_Curve", "vector", 1},
        {"v.m_Curve.Array", "Array", 1},
        {"v.m_Curve.Array.size", "int", 1},
        {"v.m_Curve.Array.data", "Keyframe", 1},
        {"v.m_Curve.Array.data.time", "float", 1},
        {"v.m_Curve.Array.data.value", "Vector3f", 0x200001},
    };
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
    {
        // Entry 0 is the curve itself, so the expected rows start at entry 1.
        EXPECT_EQ(expected[i].path, fields[i + 1].path);
        EXPECT_EQ(expected[i].type, fields[i + 1].type);
        EXPECT_EQ(expected[i].flags, fields[i + 1].flags) << expected[i].path;
    }
    // Counted from the end, because the number of entries recorded for the keys in between depends
    // on the value type.
    const size_t n = fields.size();
    EXPECT_EQ("v.m_PreInfinity", fields[n - 3].path);
    EXPECT_EQ(double(kInfinityClamp), fields[n - 3].value);   // the stored mode, not the wrap code
    EXPECT_EQ("v.m_PostInfinity", fields[n - 2].path);
    EXPECT_EQ("v.m_RotationOrder", fields[n - 1].path);
    EXPECT_EQ(1, fields[n - 1].flags);
    EXPECT_EQ(4.0, fields[n - 1].value);
}

// The leaf values a curve writes, in stream order: what a reader reads back.
template<class Curve>
std::vector<double> StreamValues(Curve& curve)
{
    std::vector<double> values;
    // Only leaves carry stream data. The array size is an int, so the key count comes out ahead of
    // the keys.
    for (const RecordingTransfer::Field& field : Record(curve))
        if (field.type == "float" || field.type == "int")
            values.push_back(field.value);
    return values;
}

TEST(AnimationCurveTransfer, ReadingBackGivesAnEqualCurveWithFreshCaches)
{
    AnimationCurve written = MakeCurve({Key(0, 1), Key(0.5f, 4), Key(2, -3)});
    written.GetKey(1).inSlope = 0.25f;
    written.GetKey(1).outSlope = kInf;
    written.SetPreInfinity(4);
    written.SetPostInfinity(2);
    ASSERT_TRUE(written.SetRotationOrder(math::kOrderYXZ));
    const std::vector<double> stream = StreamValues(written);
    // One key count, three keys of four floats and three trailing integers: 16 values.
    EXPECT_EQ(1u + 3 * 4 + 3, stream.size());

    // Both caches are filled from the old keys over 0 to 10. Without a reset on reading, time 1
    // would still give 100.
    AnimationCurve read = MakeCurve({Key(0, 100), Key(10, 100)});
    EXPECT_EQ(100, read.Evaluate(1));
    EXPECT_EQ(100, read.EvaluateClamp(1));
    Record(read, stream);
    EXPECT_TRUE(written == read);
    // Time 1 lies in the stepped segment from 0.5 to 2, so a correct read gives 4 here.
    EXPECT_EQ(written.Evaluate(1), read.Evaluate(1));   // the cache of the old keys is gone
    EXPECT_EQ(written.EvaluateClamp(1), read.EvaluateClamp(1));
}

TEST(AnimationCurveTransfer, ADamagedRotationOrderReadsAsTheDefault)
{
    // 6 is the first value past the valid orders, and 5 and 0 are the ends that must be kept.
    const struct { double stored; int order; } cases[] = {{9, 4}, {-3, 4}, {6, 4}, {5, 5}, {0, 0}};
    for (const auto& c : cases)
    {
        AnimationCurveQuat curve;
        // No keys, then the two modes, then the rotation order.
        Record(curve, {0, 2, 2, c.stored});
        EXPECT_EQ(c.order, curve.GetRotationOrder()) << c.stored;
    }
}

class AnimationCurveRead : public LogCapture
{
protected:
    // Looks for an error whose text contains the word, so the exact wording may change but the
    // word has to stay. Callers clear the captured messages first, or an earlier case would count.
    bool LoggedCorruption() const
    {
        for (const Callback& c : s_Callbacks)
            if (c.type == LogType_Error && c.message.find("corrupted") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(AnimationCurveRead, StoredKeyCountsBeyondTheBytesLeftAreRefusedBeforeResizing)
{
    // Counts that are negative, huge, or one record more than the stream holds.
    for (double count : {-1.0, double(INT_MIN), double(INT_MAX), 2.0})
    {
        s_Callbacks.clear();
        AnimationCurve curve = MakeCurve({Key(0, 1), Key(1, 2)});
        // After the count, 28 bytes remain. Two keys need 32, so even a count of 2 is refused
        // although some of those bytes belong to the integers.
        Record(curve, {count, 0, 1, 0, 0, 2, 2, 4});   // one 16-byte key and the three integers
        // A refused count leaves the curve empty; it does not keep the two keys it had.
        EXPECT_EQ(0, curve.GetKeyCount()) << count;
        EXPECT_TRUE(LoggedCorruption()) << count;
        EXPECT_EQ(0, curve.Evaluate(0.5f));
    }
    s_Callbacks.clear();
    AnimationCurve curve;
    // The same bytes with the true count of 1 must read without an error.
    Record(curve, {1, 0, 1, 0, 0, 2, 2, 4});
    EXPECT_EQ(1, curve.GetKeyCount());
    EXPECT_FALSE(LoggedCorruption());
}

TEST_F(AnimationCurveRead, CheckStoredArrayCountAcceptsOnlyCountsThatFit)
{
    // 16 and 52 bytes are the key sizes for float and quaternion values. Three keys of 52 fill 156
    // bytes exactly and fit. INT_MAX times 52 does not fit in 32 bits: a wrapped signed product
    // would be -52 and seem to fit.
    const struct { int32_t count; size_t record; size_t left; bool ok; } cases[] = {
        {0, 16, 0, true}, {1, 16, 16, true}, {1, 16, 15, false}, {3, 52, 156, true},
        {-1, 16, 1000, false}, {INT_MAX, 52, 1 << 20, false},
    };
    for (const auto& c : cases)
    {
        s_Callbacks.clear();
        EXPECT_EQ(c.ok, CheckStoredArrayCount(c.count, c.record, c.left)) << c.count << " " << c.left;
        // The error appears exactly when the count is refused, so accepted counts must stay
        // silent.
        EXPECT_EQ(!c.ok, LoggedCorruption());
    }
}
}
