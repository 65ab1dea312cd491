/*
 * Pins down what the curve editing functions leave behind, on small curves whose slopes and times
 * can be worked out by hand. A test builds its own curve, calls one or two functions and reads the
 * keys back by index, so an expected index also states where an insertion or a move leaves a key.
 * Calls that must be refused run against a copy or a marker key, which shows that the curve was
 * not half changed. Results of interpolation are compared with the curve's own evaluation, so that
 * keys cut out of a curve keep its shape. The tests share only the constants and the builder
 * below.
 */
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Math/TestFixtures/CurveTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

typedef KeyframeTpl<float> Key;

// Squares as values give keys at different non-negative times different values, so a key that ends
// up at the wrong place shows in its value as well as its time.
AnimationCurve Steps(std::initializer_list<float> times)
{
    AnimationCurve curve;
    for (float t : times)
        curve.AddKey(Key(t, t * t));
    return curve;
}

TEST(CurveUtility, SmoothTangentsWeighsTheNeighbourSlopes)
{
    // The segments beside key 1 have slopes 1 and -1, so the weighted mean (1 + w) / 2 * 1 + (1 -
    // w) / 2 * -1 comes to w itself: weight 0.5 gives 0.75 - 0.25 = 0.5.
    const struct { float weight, slope; } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 0)});
        SmoothTangents(curve, 1, c.weight);
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).inSlope) << c.weight;
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).outSlope) << c.weight;
    }
    // The uneven spacing shows that slopes are divided by the time between the keys: the last
    // segment falls by 1 over 2 units, hence -0.5.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(3, 0)});
    SmoothTangents(curve, 0, 1);
    SmoothTangents(curve, 2, 1);
    EXPECT_EQ(1, curve.GetKey(0).outSlope);      // the ends take their one segment's slope
    EXPECT_EQ(-0.5f, curve.GetKey(2).inSlope);

    // A neighbour closer than the tolerance counts as flat inside, but not at the ends.
    AnimationCurve close;
    // Appending directly lets two keys share time 0, a time that an ordinary insertion could
    // refuse.
    close.AddKeyBackFast(Key(0, 0));
    close.AddKeyBackFast(Key(0, 1));
    close.AddKeyBackFast(Key(0.000005f, 2));
    SmoothTangents(close, 1, 1);
    EXPECT_EQ(0, close.GetKey(1).outSlope);
    SmoothTangents(close, 0, 0);
    // Key 0 has only the segment to key 1, a rise of 1 over no time, and that division is not
    // guarded.
    EXPECT_FALSE(std::isfinite(close.GetKey(0).outSlope));

    // A single key has no segment to take a slope from, so both variants must leave its slope at
    // 0.
    AnimationCurve one = MakeCurve({Key(0, 3)});
    SmoothTangents(one, 0, 0);
    SmoothTangentsLoop(one, 0, 0);
    EXPECT_EQ(0, one.GetKey(0).outSlope);
}

TEST(CurveUtility, SmoothingInvalidatesTheCache)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 0)});
    // Evaluating before the edit gives the curve something to cache. The write through GetKey then
    // changes a key behind the cache's back, and only the invalidation in SmoothTangents makes the
    // second evaluation see the 3.
    const float before = curve.Evaluate(0.5f);
    curve.GetKey(1).value = 3;
    SmoothTangents(curve, 1, 0);
    EXPECT_NE(before, curve.Evaluate(0.5f));
}

TEST(CurveUtility, SmoothedQuaternionKeysSmoothEveryComponent)
{
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    curve.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(1, 2, 3, 4)));
    curve.AddKey(KeyframeTpl<Quaternionf>(2, Quaternionf(0, 0, 0, 1)));
    SmoothTangents(curve, 1, 1);
    // Weight 1 takes the whole slope from the previous key: (1, 2, 3, 4) minus (0, 0, 0, 1) over
    // one unit of time. The slope is a plain difference by component and is not normalized.
    EXPECT_EQ(Quaternionf(1, 2, 3, 3), curve.GetKey(1).inSlope);
}

TEST(CurveUtility, AddSmoothedKeySmoothsItAndItsNeighbours)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(2, 0)});
    EXPECT_EQ(1, AddSmoothedKey(curve, 1, 1));
    // The new peak lies between slopes 1 and -1, which cancel at equal weights; its neighbours are
    // end keys and take the slope of their one segment.
    EXPECT_EQ(0, curve.GetKey(1).outSlope);
    EXPECT_EQ(1, curve.GetKey(0).outSlope);
    EXPECT_EQ(-1, curve.GetKey(2).inSlope);

    // Time 2 already has a key. The comparison of whole curves also shows that no neighbour was
    // smoothed on the refused call.
    const AnimationCurve before = curve;
    EXPECT_EQ(-1, AddSmoothedKey(curve, 2, 5));
    EXPECT_TRUE(before == curve);
}

TEST(CurveUtility, MoveKeyKeepsTheOldTimeNextToANeighbour)
{
    AnimationCurve curve = Steps({0, 1, 2, 3});
    // 2.000005 is within 0.00001 of the key at 2, so the key stays at time 1 and takes only the
    // new value.
    EXPECT_EQ(1, MoveKey(curve, 1, Key(2.000005f, 9)));
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), KeyTimes(curve));
    EXPECT_EQ(9, curve.GetKey(1).value);

    // The returned index counts the keys after the move: without the key at 0 the times are 1, 2,
    // 3, and 2.5 lands at index 2. The next move starts from this result, so its index 0 is the
    // key at time 1.
    EXPECT_EQ(2, MoveKey(curve, 0, Key(2.5f, 7)));
    EXPECT_EQ((std::vector<float>{1, 2, 2.5f, 3}), KeyTimes(curve));
    EXPECT_EQ(3, MoveKey(curve, 0, Key(10, 1)));
    EXPECT_EQ((std::vector<float>{2, 2.5f, 3, 10}), KeyTimes(curve));
}

TEST(CurveUtility, AMoveOntoAnEndKeyTimeIsRefusedAndKeepsTheKey)
{
    for (float target : {0.0f, 3.0f})
    {
        AnimationCurve curve = Steps({0, 1, 2, 3});
        // A slope set by hand gives the key more to preserve than the time and value that Steps
        // filled in.
        curve.GetKey(1).outSlope = 0.5f;
        const AnimationCurve before = curve;
        EXPECT_EQ(-1, MoveKey(curve, 1, Key(target, 42))) << target;
        EXPECT_TRUE(before == curve) << target;
    }
    // Index 2 is one past the last key; the move must neither write there nor add a key.
    AnimationCurve curve = Steps({0, 1});
    EXPECT_EQ(-1, MoveKey(curve, 2, Key(5, 5)));
    EXPECT_EQ(2, curve.GetKeyCount());
}

TEST(CurveUtility, AddLoopFrameClosesTheLoopWithKeyZero)
{
    AnimationCurve curve = MakeCurve({Key(0, 5), Key(1, 7)});
    AddLoopFrame(curve, 1.1f);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.1f, curve.GetKey(2).time);
    EXPECT_EQ(5, curve.GetKey(2).value);
    // Key 0's previous key is key 1 of the loop, and the last key's next is key 1.
    EXPECT_FLOAT_EQ(2, curve.GetKey(0).outSlope);
    // Key 1 is the neighbour on both sides of the last key, so the slope is (5 - 7) / (1.1 - 1) =
    // -20. The tolerance is needed because 1.1f - 1 is only close to 0.1.
    EXPECT_NEAR(-20, curve.GetKey(2).inSlope, 1e-3f);

    AnimationCurveVec3 empty;
    AddLoopFrame(empty, 1);
    EXPECT_EQ(0, empty.GetKeyCount());
}

TEST(CurveUtility, QuaternionHemispheres)
{
    AnimationCurveQuat continuity;
    continuity.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    continuity.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 0, 0, -1)));
    EnsureQuaternionContinuity(continuity);
    EXPECT_EQ(Quaternionf(0, 0, 0, -1), continuity.GetKey(0).value);   // the reference starts at the last key
    EXPECT_EQ(Quaternionf(0, 0, 0, -1), continuity.GetKey(1).value);

    AnimationCurveQuat loop;
    loop.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    loop.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 0.6f, 0, 0.8f)));
    loop.AddKey(KeyframeTpl<Quaternionf>(2, Quaternionf(0, 0, 0, -1)));
    FixLoopFrameHemisphere(loop);
    // The last value has dot product -0.8 with the one before it, so it is negated. Without that
    // the w slope in the next check would be -1.8 instead of 1 - 0.8 = 0.2.
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), loop.GetKey(2).value);
    EXPECT_FLOAT_EQ(0.2f, loop.GetKey(2).inSlope.w);   // smoothed over keys 1 (before) and 1 (after)
}

TEST(CurveUtility, LinearTangentsAndTimeScaling)
{
    // The nines mark the slopes that face away from the curve. They belong to no segment and must
    // survive, while the inner ones become 4 / 2 = 2 and (1 - 4) / 1 = -3.
    AnimationCurve curve = MakeCurve({MakeKey(0, 0, 9, 9), Key(2, 4), MakeKey(3, 1, 9, 9)});
    SetLinearTangents(curve);
    EXPECT_EQ(9, curve.GetKey(0).inSlope);
    EXPECT_EQ(2, curve.GetKey(0).outSlope);
    EXPECT_EQ(2, curve.GetKey(1).inSlope);
    EXPECT_EQ(-3, curve.GetKey(1).outSlope);
    EXPECT_EQ(9, curve.GetKey(2).outSlope);

    // Stretching time by 2 halves the slopes, so the shape is kept and the old value at 1 is found
    // at 2.
    const float before = curve.Evaluate(1);
    ScaleTime(curve, 2);
    EXPECT_EQ((std::vector<float>{0, 4, 6}), KeyTimes(curve));
    EXPECT_EQ(1, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(before, curve.Evaluate(2));
}

TEST(CurveUtility, InterpolateKeyframeBuildsAKeyOnTheSegment)
{
    const Key l = MakeKey(1, 2, 0, 3), r = MakeKey(3, 6, -1, 0);
    const Key atLeft = InterpolateKeyframe(l, r, 1);
    EXPECT_EQ(2, atLeft.value);
    // The left key's own in slope is 0, yet the new key gets 3 on both sides: slopes come from the
    // segment, not from a copied key.
    EXPECT_FLOAT_EQ(3, atLeft.inSlope);
    EXPECT_FLOAT_EQ(3, atLeft.outSlope);

    AnimationCurve curve = MakeCurve({l, r});
    const Key middle = InterpolateKeyframe(l, r, 2.2f);
    EXPECT_NEAR(curve.Evaluate(2.2f), middle.value, 1e-5f);
    // A central difference over 0.0002 stands for the true slope; the wide tolerance absorbs float
    // rounding, which the small divisor magnifies.
    EXPECT_NEAR((curve.Evaluate(2.2001f) - curve.Evaluate(2.1999f)) / 0.0002f, middle.outSlope, 1e-2f);

    // The segment is 2 long, so the tolerance reaches only 0.00002 past its end and 3.02 counts as
    // beyond it.
    const Key beyond = InterpolateKeyframe(l, r, 3.02f);
    EXPECT_EQ(6, beyond.value);
    EXPECT_EQ(3.02f, beyond.time);
    EXPECT_EQ(0, beyond.inSlope);
    const Key before = InterpolateKeyframe(l, r, 0.5f);
    EXPECT_EQ(2, before.value);
    EXPECT_EQ(0, before.outSlope);

    // An infinite slope makes a stepped segment: the left value holds until the right key, and the
    // new key must stay stepped too.
    const Key stepped = InterpolateKeyframe(MakeKey(0, 1, 0, kInf), Key(1, 5), 0.5f);
    EXPECT_EQ(1, stepped.value);
    EXPECT_EQ(kInf, stepped.inSlope);

    KeyframeTpl<Quaternionf> q0(0, Quaternionf(0, 0, 0, 1)), q1(1, Quaternionf(0, 0, 1, 0));
    // One infinite component holds the whole quaternion at the left value. Slopes are still set
    // per component: z runs from 0 to 1 with flat ends, which gives 1.5 at the middle.
    q0.outSlope.y = kInf;
    const KeyframeTpl<Quaternionf> q = InterpolateKeyframe(q0, q1, 0.5f);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), q.value);
    EXPECT_EQ(kInf, q.outSlope.y);
    EXPECT_FLOAT_EQ(1.5f, q.outSlope.z);
}

TEST(CurveUtility, FindClosestKeyIndexPrefersTheEarlierKeyOnATie)
{
    const AnimationCurve curve = Steps({0, 1, 2});
    // 0.5 and 1.5 are exact in float, so these are true ties and not near misses.
    const struct { float time; int index; } cases[] = {{-5, 0}, {0.4f, 0}, {0.5f, 0}, {0.6f, 1}, {1.5f, 1}, {2, 2}, {9, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, FindClosestKeyIndex(curve, c.time)) << c.time;
    EXPECT_EQ(-1, FindClosestKeyIndex(AnimationCurve(), 1));
}

TEST(CurveUtility, ExtractCurveRangeCutsAndShiftsKeys)
{
    const AnimationCurve source = Steps({0, 1, 2, 3});
    // In the third case the bounds lie within 0.001 of keys 1 and 3, so those keys are used
    // instead of new ones beside them; that is why the first time is slightly negative.
    const struct { float begin, end; std::vector<float> times; } cases[] = {
        {0.5f, 2.5f, {0, 0.5f, 1.5f, 2}},
        {1, 2, {0, 1}},
        {1.0005f, 2.9995f, {-0.0005f, 0.9995f, 1.9995f}},
        {-1, 1.5f, {1, 2, 2.5f}},        // shifted by the requested, not the clamped, begin
        {2.5f, 9, {0, 0.5f}},
    };
    for (const auto& c : cases)
    {
        AnimationCurve destination;
        ASSERT_TRUE(ExtractCurveRange(source, destination, c.begin, c.end)) << c.begin;
        ASSERT_EQ(c.times.size(), size_t(destination.GetKeyCount())) << c.begin;
        for (size_t i = 0; i < c.times.size(); ++i)
        {
            EXPECT_NEAR(c.times[i], destination.GetKey(int(i)).time, 1e-5f) << c.begin << " " << i;
            // Adding begin back undoes the shift, so each value is compared with the source at the
            // place it was cut from.
            EXPECT_NEAR(source.EvaluateClamp(destination.GetKey(int(i)).time + c.begin), destination.GetKey(int(i)).value, 1e-4f);
        }
    }
    // The key at 5 is a marker that every refused call must leave alone. The range 4 to 6 fails
    // because both bounds clamp to the last key at 3, which leaves no length.
    AnimationCurve destination = Steps({5});
    EXPECT_FALSE(ExtractCurveRange(source, destination, 1, 1.0005f));
    EXPECT_FALSE(ExtractCurveRange(source, destination, 4, 6));
    EXPECT_FALSE(ExtractCurveRange(AnimationCurve(), destination, 0, 1));
    EXPECT_FALSE(ExtractCurveRange(source, destination, std::nanf(""), 1));
    EXPECT_EQ((std::vector<float>{5}), KeyTimes(destination));
}

TEST(CurveUtility, SetCurveComponentFillsAnEmptyCurve)
{
    AnimationCurve source = MakeCurve({MakeKey(0, 1, 2, 3), MakeKey(1, 4, 5, 6)});
    source.SetPostInfinity(2);
    // The rotation order is expected after writing component 1 already, unlike the infinity modes,
    // which wait for component 0.
    ASSERT_TRUE(source.SetRotationOrder(math::kOrderXYZ));
    AnimationCurveVec3 destination;
    SetCurveComponent(source, 1, destination);
    ASSERT_EQ(2, destination.GetKeyCount());
    EXPECT_EQ(Vector3f(0, 4, 0), destination.GetKey(1).value);
    EXPECT_EQ(Vector3f(0, 2, 0), destination.GetKey(0).inSlope);
    EXPECT_EQ(Vector3f(0, 6, 0), destination.GetKey(1).outSlope);
    EXPECT_EQ(math::kOrderXYZ, destination.GetRotationOrder());
    EXPECT_EQ(kInfinityClamp, destination.GetPostInfinityInternal());   // only component 0 copies modes

    SetCurveComponent(source, 0, destination);
    EXPECT_EQ(kInfinityRepeat, destination.GetPostInfinityInternal());
    // The second call finds keys at the same times, so it writes x into them and leaves the y from
    // the first call.
    EXPECT_EQ(Vector3f(4, 4, 0), destination.GetKey(1).value);

    SetCurveComponent(source, 3, destination);   // out of range for a vector
    EXPECT_EQ(Vector3f(4, 4, 0), destination.GetKey(1).value);
}

TEST(CurveUtility, SetCurveComponentMergesKeyTimes)
{
    AnimationCurveQuat destination;
    destination.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(1, 1, 1, 1)));
    destination.AddKey(KeyframeTpl<Quaternionf>(2, Quaternionf(3, 3, 3, 3)));
    // 2.000001 must merge with the destination's key at 2 instead of adding a fifth key. Before
    // its first key the source holds 10, which fills w at time 0.
    const AnimationCurve source = MakeCurve({Key(1, 10), Key(2.000001f, 20), Key(3, 30)});
    SetCurveComponent(source, 3, destination);
    ASSERT_EQ(4, destination.GetKeyCount());
    const float times[] = {0, 1, 2, 3};
    const float w[] = {10, 10, 20, 30};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(times[i], destination.GetKey(i).time);
        EXPECT_NEAR(w[i], destination.GetKey(i).value.w, 1e-4f) << i;
    }
    EXPECT_FLOAT_EQ(2, destination.GetKey(1).value.x);   // interpolated from the destination's keys
    EXPECT_FLOAT_EQ(3, destination.GetKey(3).value.x);   // a copy of its last key

    // With one key there is no segment to interpolate, so the key added at time 1 copies the 7s
    // and only z comes from the source.
    AnimationCurveVec3 single;
    single.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(7, 7, 7)));
    SetCurveComponent(MakeCurve({Key(0, 1), Key(1, 2)}), 2, single);
    ASSERT_EQ(2, single.GetKeyCount());
    EXPECT_EQ(Vector3f(7, 7, 2), single.GetKey(1).value);

    AnimationCurveVec3 fromEmpty;
    fromEmpty.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(7, 7, 7)));
    // An empty source counts as 0: the component is cleared in the existing keys and the others
    // stay.
    SetCurveComponent(AnimationCurve(), 1, fromEmpty);
    EXPECT_EQ(Vector3f(7, 0, 7), fromEmpty.GetKey(0).value);
}
}
