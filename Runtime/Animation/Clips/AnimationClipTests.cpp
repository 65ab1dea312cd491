/*
 * Drives AnimationClip through storing and loading, range and length, events, change notices,
 * motion queries and SetCurve, and compares what it answers. Small builders make the curves,
 * events and one filled clip, while the clips themselves come from the fixture's MakeClip. Data in
 * the current layout goes through WriteStreamed and ReadStreamed. Older layouts are written by
 * StoredClip and read through a type tree that matches them. Tables whose rows edit a clip make a
 * new one for each row, but the console and the modified callback are shared, so counts have to
 * start from a known state.
 */
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/TestFixtures/AnimationClipTest.h"

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/kinetra/ClipSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Each pair is a time in seconds and a value, so {{0, 1}, {1.5, 0}} goes from 1 down to 0 in a
// second and a half.
AnimationCurve FloatKeys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& key : keys)
        curve.AddKey(AnimationCurve::Keyframe(key.first, key.second));
    return curve;
}

// Makes unit quaternions about the y axis, one for each time. The half angle starts at 0.3 and
// grows by 0.4, so three times give 0.3, 0.7 and 1.1. The packed test holds its expected values
// for exactly these angles, so a change here changes them too.
QuaternionCurve RotationKeys(const char* path, std::initializer_list<float> times)
{
    QuaternionCurve curve;
    curve.path = path;
    float angle = 0.3f;
    for (float time : times)
    {
        AnimationCurveQuat::Keyframe key(time, Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)));
        // Every key gets the same slope. The packed test compares slopes exactly, which holds only
        // while they do not differ between keys.
        key.inSlope = key.outSlope = Quaternionf(0.0f, 0.5f, 0.0f, -0.25f);
        curve.curve.AddKey(key);
        angle += 0.4f;
    }
    return curve;
}

AnimationEvent EventAt(float time, const char* function = "OnStep")
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

// A clip of every kind of curve, a muscle clip and an event.
void FillClip(AnimationClip& clip)
{
    clip.SetName("Walk");
    clip.SetLegacy(true);
    clip.SetSampleRate(30.0f);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    clip.GetRotationCurves().push_back(RotationKeys("Hips", {0.0f, 0.5f, 1.0f}));
    Vector3Curve position;
    position.path = "Hips/Leg";
    position.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(1, 2, 3)));
    position.curve.AddKey(AnimationCurveVec3::Keyframe(2.0f, Vector3f(4, 5, 6)));
    clip.GetPositionCurves().push_back(position);
    // The same two vector keys serve as position, scale and euler curve, and each list holds its
    // own copy.
    clip.GetScaleCurves().push_back(position);
    clip.GetEulerCurves().push_back(position);
    FloatCurve weight;
    weight.path = "Body";
    weight.attribute = "m_Weight";
    weight.classID = 114;
    weight.curve = FloatKeys({{0.0f, 1.0f}, {1.5f, 0.0f}});
    clip.GetFloatCurves().push_back(weight);
    PPtrCurve sprite;
    sprite.path = "Body";
    sprite.attribute = "m_Sprite";
    sprite.classID = 212;
    sprite.curve.push_back(PPtrKeyframe{0.0f, PPtr<Object>(7)});
    sprite.curve.push_back(PPtrKeyframe{1.0f, PPtr<Object>(8)});
    clip.GetPPtrCurves().push_back(sprite);
    AnimationEvent event = EventAt(0.75f, "Footstep");
    event.data = "left";
    event.floatParameter = 0.5f;
    event.intParameter = 3;
    clip.AddEvent(event);
}

// Writes a filled clip, reads it into a second one and writes that again. Equal bytes cover fields
// that have no check of their own below, as long as FillClip gives them a value a new clip does
// not have.
TEST_F(AnimationClipTest, AStoredClipReadsBackAndWritesTheSameBytes)
{
    AnimationClip& source = MakeClip();
    FillClip(source);
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(source);
    AnimationClip& copy = MakeClip();
    // The reader must consume exactly what was written; a field read with the wrong size would
    // leave bytes over or run past the end.
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, copy));
    const dynamic_array<uint8_t> again = WriteStreamed<0>(copy);
    // Has to stop the test on a mismatch, since the memcmp below reads bytes.size() bytes from
    // both buffers.
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), again.data(), bytes.size()));

    EXPECT_STREQ("Walk", copy.GetName());
    EXPECT_TRUE(copy.IsLegacy());
    EXPECT_EQ(30.0f, copy.GetSampleRate());
    EXPECT_EQ(2, copy.GetWrapMode());
    EXPECT_EQ(1.0f, copy.GetBounds().GetCenter().y);
    ASSERT_EQ(1u, copy.GetRotationCurves().size());
    EXPECT_EQ(source.GetRotationCurves()[0].curve, copy.GetRotationCurves()[0].curve);
    EXPECT_EQ("Hips/Leg", copy.GetPositionCurves()[0].path);
    ASSERT_EQ(1u, copy.GetFloatCurves().size());
    EXPECT_EQ("m_Weight", copy.GetFloatCurves()[0].attribute);
    EXPECT_EQ(114, copy.GetFloatCurves()[0].classID);
    ASSERT_EQ(1u, copy.GetPPtrCurves().size());
    // The last of the two keys, stored with instance ID 8; the reference comes back as the same
    // ID.
    EXPECT_EQ(8, copy.GetPPtrCurves()[0].curve.back().value.GetInstanceID());
    ASSERT_EQ(1u, copy.GetEvents().size());
    EXPECT_EQ("Footstep", copy.GetEvents()[0].functionName);
    EXPECT_EQ("left", copy.GetEvents()[0].data);
    EXPECT_EQ(3, copy.GetEvents()[0].intParameter);
    // Written without a muscle clip: size 0, so none is reported after reading.
    EXPECT_EQ(nullptr, copy.GetMuscleClip());
}

// The compressed flag makes the write pack the rotations, and the read unpacks them into ordinary
// rotation curves. What comes back is therefore close to the source and not equal to it, in times
// as well as in values.
TEST_F(AnimationClipTest, ACompressedClipStoresItsRotationsPackedAndReadsThemBackWithinTheQuantisation)
{
    AnimationClip& source = MakeClip();
    source.SetCompressed(true);
    source.GetRotationCurves().push_back(RotationKeys("Hips", {0.0f, 0.015f, 0.03f}));
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(source);
    AnimationClip& copy = MakeClip();
    ReadStreamed<0>(bytes, copy);
    ASSERT_EQ(1u, copy.GetRotationCurves().size());
    const AnimationCurveQuat& curve = copy.GetRotationCurves()[0].curve;
    ASSERT_EQ(3, curve.GetKeyCount());
    // Hundredths, truncated: 0.015 s is 1 hundredth (python3: int(100 * 0.015) == 1).
    const float times[] = {0.0f, 0.01f, 0.03f};
    // The values (0, sin a, 0, cos a) for a = 0.3, 0.7 leave out w (x keeps 9 bits, y and z 10), for
    // a = 1.1 they leave out y (z keeps 9 bits) (python3: q = int((2**b - 1) * (v + 1) / 2),
    // v = q / ((2**b - 1) / 2) - 1, and the left-out one from the rest).
    const Quaternionf values[] = {Quaternionf(-0.0019569472f, 0.2942326491f, -0.0009775171f, 0.9557313237f),
                                  Quaternionf(-0.0019569472f, 0.6441837732f, -0.0009775171f, 0.7648676233f),
                                  Quaternionf(-0.0009775171f, 0.8917158327f, -0.0019569472f, 0.4525904203f)};
    // Traced for y of the first key: sin 0.3 is 0.29552, and int(1023 * 1.29552 / 2) is 662.
    // Reading gives 662 / 511.5 - 1 = 0.29423, the value in the table. A zero in 9 bits becomes
    // int(511 / 2) = 255, which reads back as 255 / 255.5 - 1 = -0.00196 and not as zero.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(times[i], curve.GetKey(i).time, 1e-6f);
        const Quaternionf& value = curve.GetKey(i).value;
        EXPECT_NEAR(values[i].x, value.x, 1e-6f);
        EXPECT_NEAR(values[i].y, value.y, 1e-6f);
        EXPECT_NEAR(values[i].z, value.z, 1e-6f);
        EXPECT_NEAR(values[i].w, value.w, 1e-5f);
        // Every slope component equal: bit size 0, each reads back as itself.
        EXPECT_EQ(0.5f, curve.GetKey(i).inSlope.y);
        EXPECT_EQ(-0.25f, curve.GetKey(i).outSlope.w);
    }
}

// With the option, a compressed clip writes neither plain nor packed rotations, so the copy ends
// up without any.
TEST_F(AnimationClipTest, TheOmitOptionStoresNoRotationsOfACompressedClip)
{
    AnimationClip& source = MakeClip();
    source.SetCompressed(true);
    source.GetRotationCurves().push_back(RotationKeys("Hips", {0.0f, 1.0f}));
    const dynamic_array<uint8_t> omitted = WriteStreamed<0>(source, kOmitCompressedRotationCurves);
    const dynamic_array<uint8_t> packed = WriteStreamed<0>(source);
    EXPECT_LT(omitted.size() + 4, packed.size());           // not even an empty packed vector
    AnimationClip& copy = MakeClip();
    // The reader gets the same option as the writer. The stream has no field for the packed
    // curves, and a reader that expected one would take the bytes of the next field for it.
    EXPECT_EQ(omitted.size(), ReadStreamed<0>(omitted, copy, kOmitCompressedRotationCurves));
    EXPECT_TRUE(copy.GetRotationCurves().empty());
}

// Both curves begin before time 0, so a warning for each curve would give two lines where one is
// expected.
TEST_F(AnimationClipTest, CompressingWarnsOncePerWriteAboutNegativeKeyTimes)
{
    AnimationClip& source = MakeClip();
    source.SetName("Early");
    source.SetCompressed(true);
    source.GetRotationCurves().push_back(RotationKeys("A", {-0.5f, 0.5f}));
    source.GetRotationCurves().push_back(RotationKeys("B", {-0.25f, 0.5f}));
    WriteStreamed<0>(source);
    EXPECT_EQ(1u, ConsoleLinesContaining("Animation Clip Early contains negative time keys"));
}

// Calls the packing functions directly, without a stream, so that one packed curve can be damaged
// between the two steps. Only the damaged curve is lost, and its neighbour still loads.
TEST_F(AnimationClipTest, ADamagedPackedRotationCurveIsDroppedWithAnError)
{
    AnimationClip& source = MakeClip();
    std::vector<CompressedAnimationCurve> packed;
    AnimationClip::QuaternionCurves curves = {RotationKeys("Good", {0.0f, 1.0f}), RotationKeys("Bad", {0.0f, 1.0f})};
    CompressRotationCurves(source, curves, packed);
    // The times still describe two keys, so the value count no longer agrees with them.
    packed[1].m_Values.m_NumItems = 3;                      // three values for two keys
    AnimationClip::QuaternionCurves read;
    DecompressRotationCurves(packed, read);
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ("Good", read[0].path);
    EXPECT_EQ(1u, ConsoleLinesContaining("'Bad' is dropped"));
}

// A stored size is only a number from the data. The clip keeps it as it was read, but the memory
// reserved for it is bounded by the bytes that are really left in the stream.
TEST_F(AnimationClipTest, AHugeStoredMuscleClipSizeReservesNoMoreThanTheStreamCouldHold)
{
    AnimationClip& source = MakeClip();
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(source);
    // Name (4), three flags aligned (4), seven empty curve vectors (28), then the frame rate, the
    // wrap mode, six bound floats and the muscle clip size at byte 68.
    float rate = 0.0f;
    std::memcpy(&rate, bytes.data() + 36, 4);
    // Guards the offsets: finding the default rate of 60 at byte 36 shows that the fields before
    // it are laid out as counted. From there the wrap mode is at 40, the bounds run from 44 to 67
    // and the size follows at 68.
    ASSERT_EQ(60.0f, rate);
    const uint32_t huge = 0xFFFFFFFFu;
    std::memcpy(bytes.data() + 68, &huge, 4);
    AnimationClip& copy = MakeClip();
    // Reading still ends at the last real byte, although the size claims about four billion.
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, copy));
    EXPECT_EQ(huge, copy.GetMuscleClipSize());

    // What the reader reserves for that size with the bytes after it left: four times those bytes
    // and one constant at most; a writer reserves the size it has.
    ByteArrayCacheReader stream(bytes);
    StreamedBinaryRead<0> reader;
    // Starts just behind the four bytes of the size field, so bytes.size() - 72 is what the reader
    // has left when it decides on the reserve.
    reader.GetCachedReader().InitRead(stream, 72, bytes.size() - 72);
    EXPECT_EQ(4 * (bytes.size() - 72) + sizeof(kinetra::ClipMuscleConstant), kinetra::MuscleClipReserve(reader, huge));
    // A size below the bound is reserved as it is.
    EXPECT_EQ(100u, kinetra::MuscleClipReserve(reader, 100));
    dynamic_array<uint8_t> written;
    ByteArrayCacheWriter sink(written);
    StreamedBinaryWrite<0> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    EXPECT_EQ(huge, kinetra::MuscleClipReserve(writer, huge));
}

// A clip as an older writer stored it: the given version, the compression flag under either name,
// the plain and, when asked, the packed rotation curves, float curves, and the animation type
// when asked.
struct StoredClip
{
    // The defaults describe a version 6 clip that is neither compressed nor legacy, stores its
    // packed curves and has no animation type. A test changes only what its case is about.
    int version = 6;
    const char* compressedName = "m_Compressed";
    bool compressed = false;
    bool storesPacked = true;
    bool storesAnimationType = false;
    // Written only when storesAnimationType is set; otherwise the value has no effect on the
    // bytes.
    int32_t animationType = 1;
    bool legacy = false;
    std::vector<QuaternionCurve> rotations;
    std::vector<CompressedAnimationCurve> packed;
    std::vector<FloatCurve> floats;

    static const char* GetTypeString() { return "AnimationClip"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes with the type, so the type tree made from this function carries it and
        // the loading clip can choose its conversions by it.
        transfer.SetVersion(version);
        TolvaStr name = "Old";
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(legacy, "m_Legacy");
        transfer.Transfer(compressed, compressedName);
        bool highQuality = true;
        transfer.Transfer(highQuality, "m_UseHighQualityCurve");
        // Three single-byte flags come before this, so the padding brings the first curve vector
        // back to a four-byte boundary.
        transfer.Align();
        transfer.Transfer(rotations, "m_RotationCurves");
        // Leaving the field out differs from writing an empty vector: the type tree then has no
        // such field, and the reader finds it missing.
        if (storesPacked)
            transfer.Transfer(packed, "m_CompressedRotationCurves");
        transfer.Transfer(floats, "m_FloatCurves");
        if (storesAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};

// One key is enough here, since the tests look at the attribute name after loading and not at the
// values.
FloatCurve AnimatorCurve(const char* attribute)
{
    FloatCurve curve;
    curve.classID = 95;
    curve.attribute = attribute;
    curve.curve = FloatKeys({{0.0f, 1.0f}});
    return curve;
}

// A stored clip and what the loaded clip must answer. The legacy flag here is the expected one and
// may differ from the flag in the stored data.
struct OlderClipCase
{
    const char* name;
    StoredClip stored;
    bool legacy;
    const char* firstAttribute;
    size_t rotations;
    int rotationKeys;                   // of the first: 2 plain, 3 packed
};

TEST_F(AnimationClipTest, OlderStoredClipsAreConvertedAsTheyLoad)
{
    // Starts from a clip with one float curve named MotionQ.w and one rotation curve of two keys,
    // then applies the change of the row.
    auto with = [](std::function<void(StoredClip&)> change) {
        StoredClip stored;
        stored.floats.push_back(AnimatorCurve("MotionQ.w"));
        stored.rotations.push_back(RotationKeys("Arm", {0.0f, 1.0f}));
        change(stored);
        return stored;
    };
    // In the first two rows the stored legacy flag does not decide: version 5 without an animation
    // type loads as legacy although the flag is false, and animation type 2 loads as not legacy
    // although it is true. In version 4 a MotionQ curve is renamed to RootQ, unless a curve such
    // as Spine Front-Back is present too.
    const OlderClipCase cases[] = {
        {"version 5 without an animation type is legacy", with([](StoredClip& s) { s.version = 5; }), true, "MotionQ.w", 1, 2},
        {"version 5 of another animation type is not", with([](StoredClip& s) { s.version = 5; s.legacy = true; s.storesAnimationType = true; s.animationType = 2; }),
         false, "MotionQ.w", 1, 2},
        {"version 4 root motion names become root names", with([](StoredClip& s) { s.version = 4; }), true, "RootQ.w", 1, 2},
        {"unless the clip is a human motion", with([](StoredClip& s) { s.version = 4; s.floats.push_back(AnimatorCurve("Spine Front-Back")); }),
         true, "MotionQ.w", 1, 2},
        {"a compressed clip without packed curves has no rotations", with([](StoredClip& s) { s.compressed = true; s.storesPacked = false; }),
         false, "MotionQ.w", 0, 0},
        {"the older name of the compression flag", with([](StoredClip& s) {
             s.compressedName = "m_UseCompression";
             s.compressed = true;
             s.packed.resize(1);
             // Three keys against the two of the plain curve, so the key count after loading tells
             // which of the two was used.
             s.packed[0].Compress(RotationKeys("Arm", {0.0f, 0.5f, 1.0f}));
         }), false, "MotionQ.w", 1, 3},
    };
    for (const OlderClipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredClip stored = c.stored;
        TypeTree tree;
        // The proxy walks the same Transfer function that writes the bytes below, so the tree
        // describes exactly those bytes, with their names, version and left-out fields.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(stored, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
        AnimationClip& clip = MakeClip();
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        // The safe reader looks fields up in the stored tree, which is what lets the clip load
        // data whose fields differ from those it writes now.
        clip.VirtualRedirectTransfer(reader);
        EXPECT_EQ(c.legacy, clip.IsLegacy());
        ASSERT_FALSE(clip.GetFloatCurves().empty());
        EXPECT_EQ(c.firstAttribute, clip.GetFloatCurves()[0].attribute);
        ASSERT_EQ(c.rotations, clip.GetRotationCurves().size());
        if (c.rotations != 0)
        {
            EXPECT_EQ(c.rotationKeys, clip.GetRotationCurves()[0].curve.GetKeyCount());
        }
    }
}

// One curve from curveStart to curveStop, of object references when pptr is set and of floats
// otherwise. A negative start without pptr means that the clip gets no curve.
struct RangeCase
{
    const char* name;
    bool pptr;
    float curveStart, curveStop;
    std::pair<float, float> range;
    float length;
};

// A float curve ends at its last key, while an object reference is held for one more frame: at 30
// frames a second a last key at 1 s ends at 1 + 1/30. The length of a legacy clip is the stop time
// and not the distance from start to stop, so 2 s to 5 s has length 5.
TEST_F(AnimationClipTest, TheRangeCoversCurvesAndEventsAndALegacyLengthIsItsStop)
{
    // python3: 1 + 1/30 == 1.0333333333333334
    const RangeCase cases[] = {
        {"no curves", false, -1, -1, {0.0f, 1.0f}, 1.0f},
        {"a curve from 2 s to 5 s", false, 2, 5, {2.0f, 5.0f}, 5.0f},
        {"object references at 0 and 1 s, 30 frames a second", true, 0, 1, {0.0f, 1.0f + 1.0f / 30.0f}, 1.0f + 1.0f / 30.0f},
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        // Must come before SetCurve, which refuses a clip that is not legacy.
        clip.SetLegacy(true);
        clip.SetSampleRate(30.0f);
        if (c.pptr)
        {
            PPtrCurve curve;
            curve.curve.push_back(PPtrKeyframe{c.curveStart, PPtr<Object>()});
            curve.curve.push_back(PPtrKeyframe{c.curveStop, PPtr<Object>()});
            clip.GetPPtrCurves().push_back(curve);
        }
        else if (c.curveStart >= 0)
            clip.SetCurve("", 114, PPtr<MonoScript>(), "m_Value", &static_cast<const AnimationCurve&>(FloatKeys({{c.curveStart, 0}, {c.curveStop, 1}})), false);
        // The curves were added behind the clip's back or with notify off, so it is told by hand
        // before its range is asked.
        clip.ClipWasModified();
        EXPECT_EQ(c.range, clip.GetRange());
        EXPECT_FLOAT_EQ(c.length, clip.GetLength());
    }
}

// The refused value leaves the rate a new clip has, 60, and logs one error.
TEST_F(AnimationClipTest, AFrameRateOfZeroIsRefused)
{
    AnimationClip& clip = MakeClip();
    clip.SetSampleRate(0.0f);
    EXPECT_EQ(60.0f, clip.GetSampleRate());
    EXPECT_EQ(1u, ConsoleLinesContaining("Framerate of 0 or less is not allowed"));
}

// An event goes in front of those with an equal time, so among equal times the one added last
// comes first. Code that needs the order of adding can't rely on the list.
TEST_F(AnimationClipTest, AnAddedEventGoesBeforeEventsOfTheSameTime)
{
    AnimationClip& clip = MakeClip();
    clip.AddEvent(EventAt(1.0f, "first"));
    clip.AddEvent(EventAt(0.5f, "early"));
    clip.AddEvent(EventAt(1.0f, "second"));
    ASSERT_EQ(3u, clip.GetEvents().size());
    EXPECT_EQ("early", clip.GetEvents()[0].functionName);
    EXPECT_EQ("second", clip.GetEvents()[1].functionName);
    EXPECT_EQ("first", clip.GetEvents()[2].functionName);
    EXPECT_EQ(1.0f, clip.GetRange().second);
}

// The callback is a plain function without a context argument, so it leaves its results in these
// globals. They keep their values between rows and are reset just before the edit that is
// measured.
int gModifiedCalls = 0;
AnimationClip* gModifiedClip = nullptr;
void CountModified(AnimationClip* clip, ListRoot&)
{
    ++gModifiedCalls;
    gModifiedClip = clip;
}

// An edit, the number of callbacks it must cause and whether the range must be unchanged after it.
struct NotifyCase
{
    const char* name;
    std::function<void(AnimationClip&)> edit;
    int calls;
    bool rangeKept;                     // the range cached before the edit is still answered
};

TEST_F(AnimationClipTest, ChangesOfContentTellTheClipModifiedCallback)
{
    const AnimationCurve curve = FloatKeys({{0.0f, 0.0f}, {3.0f, 1.0f}});
    const NotifyCase cases[] = {
        {"an added event", [](AnimationClip& clip) { clip.AddEvent(EventAt(0.5f)); }, 1, false},
        {"replaced events", [](AnimationClip& clip) { const AnimationEvent e = EventAt(0.5f); clip.SetEvents(&e, 1); }, 1, false},
        {"a frame rate", [](AnimationClip& clip) { clip.SetSampleRate(12.0f); }, 0, true},
        {"a wrap mode", [](AnimationClip& clip) { clip.SetWrapMode(4); }, 0, true},
        {"quaternion continuity", [](AnimationClip& clip) { clip.EnsureQuaternionContinuity(); }, 1, true},
        {"cleared curves", [](AnimationClip& clip) { clip.ClearCurves(); }, 1, false},
        {"a set curve with notify", [&curve](AnimationClip& clip) { clip.SetCurve("", 114, PPtr<MonoScript>(), "m_Other", &curve, true); }, 1, true},
        {"a set curve without notify", [&curve](AnimationClip& clip) { clip.SetCurve("", 114, PPtr<MonoScript>(), "m_Other", &curve, false); }, 0, true},
    };
    // The callback belongs to the class and not to one clip, so it hears of every clip from here
    // until it is set back to null.
    AnimationClip::SetClipModifiedCallback(CountModified);
    for (const NotifyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        clip.SetLegacy(true);
        clip.SetCurve("", 114, PPtr<MonoScript>(), "m_Value", &curve, true);
        // Asking for the range also makes the clip cache it, which gives the edit something to
        // keep or to drop.
        const std::pair<float, float> before = clip.GetRange();
        // The SetCurve above notifies too, so the count starts after it.
        gModifiedCalls = 0;
        c.edit(clip);
        EXPECT_EQ(c.calls, gModifiedCalls);
        if (c.calls != 0)
        {
            EXPECT_EQ(&clip, gModifiedClip);
        }
        // Only kept ranges are compared. The curve set in the last two rows has the same times as
        // the first one, 0 to 3 s, so the range is the same with it.
        if (c.rangeKept)
        {
            EXPECT_EQ(before, clip.GetRange());
        }
    }
    // A clip that is cleaned up tells the callback with no clip.
    AnimationClip& clip = MakeClip();
    gModifiedCalls = 0;
    clip.MainThreadCleanup();
    EXPECT_EQ(1, gModifiedCalls);
    EXPECT_EQ(nullptr, gModifiedClip);
    // Taken off again, or clips of later tests would go on calling CountModified.
    AnimationClip::SetClipModifiedCallback(nullptr);
}

// A quaternion and its negative are the same rotation, but interpolating between opposite signs
// takes the long way round. The dot product of the two keys is 1 * -0.8, below zero, so one of
// them has to change sign.
TEST_F(AnimationClipTest, QuaternionContinuityTurnsKeysOntoOneHemisphere)
{
    AnimationClip& clip = MakeClip();
    QuaternionCurve curve;
    curve.curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    curve.curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, -0.6f, 0, -0.8f)));
    clip.GetRotationCurves().push_back(curve);
    clip.EnsureQuaternionContinuity();
    // The walk starts from the last key: the first one is turned to (0, 0, 0, -1), the last kept.
    const AnimationCurveQuat& keys = clip.GetRotationCurves()[0].curve;
    EXPECT_EQ(-1.0f, keys.GetKey(0).value.w);
    EXPECT_EQ(-0.6f, keys.GetKey(1).value.y);
    EXPECT_EQ(-0.8f, keys.GetKey(1).value.w);
}

TEST_F(AnimationClipTest, MotionQueriesComeFromTheMuscleClip)
{
    AnimationClip& clip = MakeClip();
    EXPECT_EQ(0.0f, clip.GetAverageDuration());
    EXPECT_FALSE(clip.IsLooping());
    EXPECT_EQ(0.0f, clip.GetApparentSpeed());
    // The constant is built in the clip's own allocator, which has to hold it for as long as the
    // clip uses it.
    kinetra::ClipMuscleConstant* constant = clip.GetMuscleClipAllocator().Construct<kinetra::ClipMuscleConstant>();
    constant->m_StartTime = 0.5f;
    constant->m_StopTime = 2.0f;
    // The fourth component, 9, must not count: the speed is the length of (3, 0, 4), which is 5.
    constant->m_AverageSpeed = kinetra::float4(3, 0, 4, 9);
    constant->m_AverageAngularSpeed = 2.0f;
    constant->m_LoopTime = true;
    clip.SetMuscleClip(constant, 1024);
    EXPECT_EQ(1.5f, clip.GetAverageDuration());
    // This clip is not legacy, so its length is the stop time less the start time, 2.0 - 0.5,
    // where a legacy clip would answer its stop.
    EXPECT_EQ(1.5f, clip.GetLength());
    EXPECT_TRUE(clip.IsLooping());
    // |(3, 0, 4)| (1 + (2 / 2)^2) = 5 * 2
    EXPECT_EQ(10.0f, clip.GetApparentSpeed());
    EXPECT_EQ(Vector3f(3, 0, 4), clip.GetAverageSpeed());
    clip.ClearMuscleClip();
    EXPECT_EQ(nullptr, clip.GetMuscleClip());
    EXPECT_EQ(0.0f, clip.GetAverageDuration());
}

namespace
{
// A muscle clip of one streamed curve whose one frame at time 0 keys it with constant value, made
// in the clip's blob allocator.
kinetra::ClipMuscleConstant* OneCurveMuscleClip(AnimationClip& clip, float value)
{
    kinetra::BlobAllocator& blob = clip.GetMuscleClipAllocator();
    kinetra::ClipMuscleConstant* constant = blob.Construct<kinetra::ClipMuscleConstant>();
    kinetra::Clip* curves = blob.Construct<kinetra::Clip>();
    uint32_t* words = blob.ConstructArray<uint32_t>(9);
    const uint32_t stream[9] = {0, 1, 0, 0, 0, 0, 0, 0x7F800000, 0};
    std::memcpy(words, stream, sizeof(stream));
    // Puts the bits of the float into word 6 of the integer stream, over the zero copied there, so
    // clips made with different values differ in that word alone.
    std::memcpy(words + 6, &value, sizeof(value));
    curves->m_StreamedClip.m_Data.Set(words);
    // The size counts 32-bit words and not bytes.
    curves->m_StreamedClip.m_DataSize = 9;
    curves->m_StreamedClip.m_CurveCount = 1;
    constant->m_Clip.Set(curves);
    return constant;
}
}

// The table is made when it is first asked for and is then shared. It points into the stream of
// the muscle clip it was made from, so it must not outlive that clip and is made anew after
// SetMuscleClip.
TEST_F(AnimationClipTest, TheStreamsSegmentTableIsMadeOnceForEveryThreadAndAnewForANewMuscleClip)
{
    AnimationClip& clip = MakeClip();
    EXPECT_EQ(nullptr, clip.GetStreamedSegmentTable());
    kinetra::ClipMuscleConstant* first = OneCurveMuscleClip(clip, 1.0f);
    clip.SetMuscleClip(first, 1024);
    // Threads asking at once all get the one table kept.
    const kinetra::StreamedSegmentTable* seen[4] = {};
    std::vector<std::thread> threads;
    for (const kinetra::StreamedSegmentTable*& table : seen)
        threads.emplace_back([&clip, &table] { table = clip.GetStreamedSegmentTable(); });
    // Every thread is joined before its entry in seen is read; without that, reading the entries
    // here would be a data race.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(first->m_Clip->m_StreamedClip.m_Data.Get(), seen[0]->m_Words);
    for (const kinetra::StreamedSegmentTable* table : seen)
        EXPECT_EQ(seen[0], table);
    EXPECT_EQ(seen[0], clip.GetStreamedSegmentTable());

    kinetra::ClipMuscleConstant* second = OneCurveMuscleClip(clip, 2.0f);
    clip.SetMuscleClip(second, 1024);
    const kinetra::StreamedSegmentTable* next = clip.GetStreamedSegmentTable();
    ASSERT_NE(nullptr, next);
    // The words are compared and not the table's address, since a new table could be placed where
    // the old one was.
    EXPECT_EQ(second->m_Clip->m_StreamedClip.m_Data.Get(), next->m_Words);

    // A stream without curves has none, asked once or again; a cleared muscle clip has none.
    kinetra::ClipMuscleConstant* silent = OneCurveMuscleClip(clip, 3.0f);
    // Set before the clip gets the constant, so the first request for a table already sees no
    // curves.
    silent->m_Clip->m_StreamedClip.m_CurveCount = 0;
    clip.SetMuscleClip(silent, 1024);
    EXPECT_EQ(nullptr, clip.GetStreamedSegmentTable());
    EXPECT_EQ(nullptr, clip.GetStreamedSegmentTable());
    // Having had no table for the last muscle clip must not stick: a new one with a curve gets its
    // table.
    clip.SetMuscleClip(OneCurveMuscleClip(clip, 4.0f), 1024);
    EXPECT_NE(nullptr, clip.GetStreamedSegmentTable());
    clip.ClearMuscleClip();
    EXPECT_EQ(nullptr, clip.GetStreamedSegmentTable());
}

struct FireCase
{
    float from, to;
    bool reverse;
    std::vector<float> fired;
};

// Forward, an event fires when it lies after the from time and up to the to time. A step whose to
// time is behind its from time in its direction has wrapped: from 0.9 to 0.1 it fires 0.95 up to
// the end and then 0.05 from the start. A reverse step fires from late to early.
TEST_F(AnimationClipTest, AStepFiresTheEventsItPassesInItsOwnOrder)
{
    AnimationClip& clip = MakeClip();
    const AnimationEvent events[] = {EventAt(0.95f), EventAt(0.1f), EventAt(0.5f), EventAt(0.05f)};
    // Given out of time order; the expected lists still follow the direction of the step.
    clip.SetEvents(events, 4);
    const FireCase cases[] = {
        {0.1f, 0.9f, false, {0.5f}},                        // the from time itself never fires forward
        {0.05f, 0.5f, false, {0.1f, 0.5f}},
        {0.9f, 0.1f, false, {0.95f, 0.05f}},                // wrapped: 0.1 is not below 0.1
        {0.9f, 0.1f, true, {0.5f, 0.1f}},                   // back to 0.1 inclusive
        {0.5f, 0.5f, false, {}},
        {0.1f, 0.9f, true, {0.05f, 0.95f}},                 // reverse, wrapped around the start
    };
    for (const FireCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << (c.reverse ? " reverse" : ""));
        dynamic_array<const AnimationEvent*> fired(kMemTempAlloc);
        clip.CollectEventsToFire(c.from, c.to, c.reverse, fired);
        std::vector<float> times;
        for (const AnimationEvent* event : fired)
            times.push_back(event->time);
        // Exact comparison works, since the times are the same float literals passed through
        // unchanged.
        EXPECT_EQ(c.fired, times);
    }
}

// The call to make and the number of curves of each kind afterwards; error is null when the call
// must succeed.
struct SetCurveCase
{
    const char* name;
    int classID;
    const char* attribute;
    bool remove;
    size_t rotations, positions, scales, floats;
    const char* error;
};

TEST_F(AnimationClipTest, SetCurveEditsTheCurveItsAttributeNames)
{
    // A single component such as m_LocalRotation.w stands for the whole rotation curve, so setting
    // it makes one curve, and removal works only under the full name m_LocalRotation. An unknown
    // component of the scale logs an error, yet the scale curve has been added by then.
    const SetCurveCase cases[] = {
        {"rotation w", 4, "m_LocalRotation.w", false, 1, 0, 0, 0, nullptr},
        {"position on a rect transform is a float curve", 224, "m_LocalPosition.x", false, 0, 0, 0, 1, nullptr},
        {"scale without a component", 4, "m_LocalScale.q", false, 0, 0, 1, 0, "Can't assign curve because m_LocalScale.q is not a valid Transform property."},
        {"remove one rotation component", 4, "m_LocalRotation.x", true, 1, 0, 0, 0,
         "Can't remove individual animation rotation curve m_LocalRotation.x you must remove the entire animation curve with m_LocalRotation."},
        {"remove the rotation", 4, "m_LocalRotation", true, 0, 0, 0, 0, nullptr},
        {"not a component", -1, "m_Value", false, 0, 0, 0, 0, "Can't assign curve because the type does not inherit from Component."},
    };
    const AnimationCurve curve = FloatKeys({{0.0f, 0.0f}, {1.0f, 1.0f}});
    for (const SetCurveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Messages of earlier rows would otherwise be counted in this one.
        s_Console.clear();
        AnimationClip& clip = MakeClip();
        clip.SetLegacy(true);
        if (c.remove)
            clip.SetCurve("Arm", 4, PPtr<MonoScript>(), "m_LocalRotation.x", &curve, true);
        // A null curve asks for removal, so the removing rows first set a rotation curve to have
        // something to remove.
        clip.SetCurve("Arm", c.classID, PPtr<MonoScript>(), c.attribute, c.remove ? nullptr : &curve, true);
        EXPECT_EQ(c.rotations, clip.GetRotationCurves().size());
        EXPECT_EQ(c.positions, clip.GetPositionCurves().size());
        EXPECT_EQ(c.scales, clip.GetScaleCurves().size());
        EXPECT_EQ(c.floats, clip.GetFloatCurves().size());
        EXPECT_EQ(c.error != nullptr ? 1u : 0u, c.error != nullptr ? ConsoleLinesContaining(c.error) : 0u);
    }
}

// A new clip is not legacy, and nothing here changes that, so SetCurve logs an error and adds
// nothing.
TEST_F(AnimationClipTest, SetCurveIsRefusedOnAClipTheAnimatorPlays)
{
    AnimationClip& clip = MakeClip();
    const AnimationCurve curve = FloatKeys({{0.0f, 0.0f}});
    clip.SetCurve("", 114, PPtr<MonoScript>(), "m_Value", &curve, true);
    EXPECT_TRUE(clip.GetFloatCurves().empty());
    EXPECT_EQ(1u, ConsoleLinesContaining("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"));
}
}
