// Clip sampling against values worked outside the sampler: hand-written streams of cubic
// segments (value = ((c0 s + c1) s + c2) s + c3), dense frames interpolated by hand, and the
// source curves that the streamed clip builder turned into a stream, evaluated by the curves
// themselves.
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/StreamedClipBuilder.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"
#include "Runtime/kinetra/TestFixtures/DenseClipFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const uint32_t kInfinityBits = 0x7F800000;

// Two streamed curves: from 0, curve 0 is s^3 and curve 1 is 2 s + 1; from 1, curve 0 is 5.
std::vector<uint32_t> TwoCurveStreamWords()
{
    return {FloatBits(0.0f), 2, 0, FloatBits(1.0f), 0, 0, 0, 1, 0, 0, FloatBits(2.0f), FloatBits(1.0f),
            FloatBits(1.0f), 1, 0, 0, 0, 0, FloatBits(5.0f),
            kInfinityBits, 0};
}

void SetStreamWords(Clip& clip, std::vector<uint32_t>& words, uint32_t curves)
{
    clip.m_StreamedClip.m_DataSize = uint32_t(words.size());
    clip.m_StreamedClip.m_Data.Set(words.data());
    clip.m_StreamedClip.m_CurveCount = curves;
}

class ClipSamplingTest : public testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(0u, m_Allocator.GetOutstanding()); }
    CountingAllocator m_Allocator;
};

TEST_F(ClipSamplingTest, TheStreamIsReadForwardOnceAndFromTheStartAfterARewind)
{
    std::vector<uint32_t> words = TwoCurveStreamWords();
    Clip clip;
    SetStreamWords(clip, words, 2);
    ClipMemory* memory = CreateClipMemory(clip, 2, m_Allocator);
    ClipOutput* output = CreateClipOutput(clip, m_Allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);
    EXPECT_EQ(-INFINITY, memory->m_CacheTime);

    EvaluateClip(clip, 0.5f, *memory, *output);
    EXPECT_FLOAT_EQ(0.125f, output->m_Values[0]);
    EXPECT_FLOAT_EQ(2.0f, output->m_Values[1]);
    EXPECT_EQ(12u, memory->m_ReadPosition);          // past the first frame's header and two keys
    EvaluateClip(clip, 1.5f, *memory, *output);
    EXPECT_FLOAT_EQ(5.0f, output->m_Values[0]);
    EXPECT_FLOAT_EQ(4.0f, output->m_Values[1]);
    EXPECT_EQ(19u, memory->m_ReadPosition);

    // The same time again reads no frame; a segment's coefficients are read from the stream
    // itself, so a changed second frame gives its new value at once, and again after a rewind.
    words[18] = FloatBits(6.0f);
    EvaluateClip(clip, 1.5f, *memory, *output);
    EXPECT_EQ(19u, memory->m_ReadPosition);
    EXPECT_FLOAT_EQ(6.0f, output->m_Values[0]);
    EvaluateClip(clip, 0.25f, *memory, *output);
    EXPECT_EQ(12u, memory->m_ReadPosition);
    EXPECT_FLOAT_EQ(0.015625f, output->m_Values[0]);
    EXPECT_FLOAT_EQ(1.5f, output->m_Values[1]);
    EvaluateClip(clip, 1.5f, *memory, *output);
    EXPECT_FLOAT_EQ(6.0f, output->m_Values[0]);

    // One curve at a time gives the same values.
    EXPECT_FLOAT_EQ(6.0f, EvaluateClipCurve(clip, 1.5f, *memory, 0));
    EXPECT_FLOAT_EQ(1.0f + 2.0f * 0.75f, EvaluateClipCurve(clip, 0.75f, *memory, 1));
    EXPECT_FLOAT_EQ(0.421875f, EvaluateClipCurve(clip, 0.75f, *memory, 0));
    DestroyClipOutput(output, m_Allocator);
    DestroyClipMemory(memory, m_Allocator);
}

TEST_F(ClipSamplingTest, ARewindGivesWhatAFreshMemoryGives)
{
    std::vector<uint32_t> words = TwoCurveStreamWords();
    Clip clip;
    SetStreamWords(clip, words, 2);
    ClipMemory* played = CreateClipMemory(clip, 2, m_Allocator);
    ClipMemory* fresh = CreateClipMemory(clip, 2, m_Allocator);
    for (float t : {0.1f, 0.9f, 1.0f, 3.0f, 100.0f})
        EvaluateClipCurve(clip, t, *played, 0);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 1.2f})
    {
        ClipMemory* reset = CreateClipMemory(clip, 2, m_Allocator);
        for (uint32_t curve = 0; curve < 2; ++curve)
            EXPECT_EQ(EvaluateClipCurve(clip, t, *reset, curve), EvaluateClipCurve(clip, t, *played, curve)) << t;
        EvaluateClipCurve(clip, 100.0f, *played, 0);
        DestroyClipMemory(reset, m_Allocator);
    }
    DestroyClipMemory(played, m_Allocator);
    DestroyClipMemory(fresh, m_Allocator);
}

TEST_F(ClipSamplingTest, SegmentsPastTheWordsOfAnotherStreamReadAsNone)
{
    // Four curves, constant 1 to 4 from 0; then a memory read through them handed a stream of
    // nine words whose one frame sets curve 3 to 7. Segments whose coefficients would lie past its
    // words read as zero (a read past them is what the sanitizers of the tests' build catch); a
    // rewind reads the shorter stream itself.
    std::vector<uint32_t> words = {FloatBits(0.0f), 4, 0, 0, 0, 0, FloatBits(1.0f), 1, 0, 0, 0, FloatBits(2.0f),
                                   2, 0, 0, 0, FloatBits(3.0f), 3, 0, 0, 0, FloatBits(4.0f), kInfinityBits, 0};
    std::vector<uint32_t> shorter = {FloatBits(0.0f), 1, 3, 0, 0, 0, FloatBits(7.0f), kInfinityBits, 0};
    Clip clip;
    SetStreamWords(clip, words, 4);
    ClipMemory* memory = CreateClipMemory(clip, 4, m_Allocator);
    ClipOutput* output = CreateClipOutput(clip, m_Allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);
    EvaluateClip(clip, 0.5f, *memory, *output);
    for (uint32_t c = 0; c < 4; ++c)
        EXPECT_EQ(float(c + 1), output->m_Values[c]) << c;

    SetStreamWords(clip, shorter, 4);
    for (float t : {0.5f, 2.0f})
    {
        EvaluateClip(clip, t, *memory, *output);
        for (uint32_t c = 1; c < 4; ++c)
        {
            EXPECT_EQ(0.0f, output->m_Values[c]) << t << " " << c;
            EXPECT_EQ(0.0f, EvaluateClipCurve(clip, t, *memory, c)) << t << " " << c;
        }
    }
    EvaluateClip(clip, 0.25f, *memory, *output);
    const float rewound[4] = {0.0f, 0.0f, 0.0f, 7.0f};
    for (uint32_t c = 0; c < 4; ++c)
        EXPECT_EQ(rewound[c], output->m_Values[c]) << c;
    DestroyClipOutput(output, m_Allocator);
    DestroyClipMemory(memory, m_Allocator);
}

TEST_F(ClipSamplingTest, ATableHoldsTheSegmentsAfterEachFrameOfItsStream)
{
    // TwoCurveStreamWords by hand: frame 0 (time 0) sets curve 0 to the coefficients at word 3
    // and curve 1 to those at word 8, frame 1 (time 1) curve 0 to word 15, frame 2 (time
    // infinity) sets none and ends the stream at word 21.
    std::vector<uint32_t> words = TwoCurveStreamWords();
    Clip clip;
    SetStreamWords(clip, words, 2);
    const size_t bytes = sizeof(StreamedSegmentTable) + (3 * 2 + 1 + 4 * 4) * sizeof(uint32_t);
    EXPECT_EQ(nullptr, CreateStreamedSegmentTable(clip.m_StreamedClip, bytes - 1, m_Allocator));
    StreamedSegmentTable* table = CreateStreamedSegmentTable(clip.m_StreamedClip, bytes, m_Allocator);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(words.data(), table->m_Words);
    EXPECT_EQ(2u, table->m_CurveCount);
    ASSERT_EQ(3u, table->m_FrameCount);
    const uint32_t frameTimes[3] = {FloatBits(0.0f), FloatBits(1.0f), kInfinityBits};
    const uint32_t positions[4] = {0, 12, 19, 21};
    const uint32_t rows[4][4] = {{0, 0, kNoStreamedSegment, kNoStreamedSegment},
                                 {FloatBits(0.0f), FloatBits(0.0f), 3, 8},
                                 {FloatBits(1.0f), FloatBits(0.0f), 15, 8},
                                 {FloatBits(1.0f), FloatBits(0.0f), 15, 8}};
    for (uint32_t r = 0; r < 4; ++r)
    {
        if (r < 3)
        {
            EXPECT_EQ(frameTimes[r], table->m_FrameTimes[r]) << r;
        }
        EXPECT_EQ(positions[r], table->m_Positions[r]) << r;
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(rows[r][w], table->m_Rows[r * 4 + w]) << r << " " << w;
    }
    DestroyStreamedSegmentTable(table, m_Allocator);

    // A stream without curves has no table; a memory of another curve count or stream takes none.
    Clip none;
    EXPECT_EQ(nullptr, CreateStreamedSegmentTable(none.m_StreamedClip, bytes, m_Allocator));
    table = CreateStreamedSegmentTable(clip.m_StreamedClip, bytes, m_Allocator);
    std::vector<uint32_t> copy = words;
    Clip other;
    SetStreamWords(other, copy, 2);
    clip.m_StreamedClip.m_CurveCount = 1;
    for (const Clip* user : {&clip, &other})
    {
        ClipMemory* memory = CreateClipMemory(*user, 2, m_Allocator, table);
        EXPECT_EQ(nullptr, memory->m_Table);
        DestroyClipMemory(memory, m_Allocator);
    }
    DestroyStreamedSegmentTable(table, m_Allocator);
}

namespace
{
// A key of a constant segment of value in a hand-written stream.
void AddConstantKey(std::vector<uint32_t>& words, uint32_t curve, float value)
{
    words.insert(words.end(), {curve, 0, 0, 0, FloatBits(value)});
}

struct TableCase
{
    const char* name;
    std::vector<uint32_t> words;
    uint32_t curves;
};

std::vector<TableCase> TableCases()
{
    std::vector<TableCase> cases;
    cases.push_back({"two curves", TwoCurveStreamWords(), 2});
    // Ten curves of a built stream: two four-curve steps and two single curves.
    {
        StreamedClipBuilder builder(10, 60);
        for (uint32_t c = 0; c < 10; ++c)
        {
            AnimationCurve curve;
            for (int k = 0; k < 4; ++k)
            {
                KeyframeTpl<float> key(0.3f * float(k) + 0.02f * float(c), std::cos(float(k * 3 + c)));
                key.inSlope = key.outSlope = std::sin(float(k + 2 * c));
                curve.AddKey(key);
            }
            AddCurve(builder, curve, c);
        }
        BlobAllocator blob;
        Clip built;
        BuildStreamedClip(builder, built.m_StreamedClip, blob);
        const uint32_t* data = built.m_StreamedClip.m_Data.Get();
        cases.push_back({"built", std::vector<uint32_t>(data, data + built.m_StreamedClip.m_DataSize), 10});
    }
    // Three curves: a key of a curve the memory does not have, a curve keyed twice in one frame
    // (the later key holds), and a frame whose time compares with nothing, which no reading passes.
    {
        std::vector<uint32_t> words = {FloatBits(0.0f), 3};
        AddConstantKey(words, 0, 1.0f);
        AddConstantKey(words, 5, 9.0f);
        AddConstantKey(words, 1, 2.0f);
        words.insert(words.end(), {FloatBits(0.5f), 2});
        AddConstantKey(words, 0, 3.0f);
        AddConstantKey(words, 0, 4.0f);
        words.insert(words.end(), {FloatBits(1.0f), 1});
        AddConstantKey(words, 2, 5.0f);
        words.insert(words.end(), {FloatBits(NAN), 1});
        AddConstantKey(words, 1, 6.0f);
        cases.push_back({"odd keys", words, 3});
    }
    // A frame that counts more keys than its words hold, then a frame header and nothing after it.
    {
        std::vector<uint32_t> words = {FloatBits(0.25f), 1000};
        AddConstantKey(words, 0, 8.0f);
        words.insert(words.end(), {FloatBits(0.75f), 7});
        cases.push_back({"cut short", words, 1});
    }
    return cases;
}
}

TEST_F(ClipSamplingTest, AMemoryReadingATableGivesWhatItsOwnSegmentsGiveBitForBit)
{
    const float times[] = {-1.0f, 0.0f, 0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.75f, 1.0f, 2.0f, INFINITY, 0.5f, NAN,
                           0.7f, -INFINITY, 3.0f, 0.0f, 0.9f, 0.3f};
    for (TableCase& test : TableCases())
    {
        Clip clip;
        SetStreamWords(clip, test.words, test.curves);
        StreamedSegmentTable* table = CreateStreamedSegmentTable(clip.m_StreamedClip, 1 << 20, m_Allocator);
        ASSERT_NE(nullptr, table) << test.name;
        ClipMemory* tabled = CreateClipMemory(clip, test.curves, m_Allocator, table);
        ClipMemory* own = CreateClipMemory(clip, test.curves, m_Allocator);
        ClipOutput* tabledOutput = CreateClipOutput(clip, m_Allocator);
        ClipOutput* ownOutput = CreateClipOutput(clip, m_Allocator);
        for (float t : times)
        {
            EvaluateClip(clip, t, *tabled, *tabledOutput);
            EvaluateClip(clip, t, *own, *ownOutput);
            EXPECT_EQ(table, tabled->m_Table) << test.name;
            EXPECT_EQ(own->m_ReadPosition, tabled->m_ReadPosition) << test.name << " at " << t;
            EXPECT_EQ(0, std::memcmp(ownOutput->m_Values, tabledOutput->m_Values, test.curves * sizeof(float))) << test.name << " at " << t;
            for (uint32_t c = 0; c < test.curves; ++c)
            {
                const float a = EvaluateClipCurve(clip, t + 0.01f, *own, c);
                const float b = EvaluateClipCurve(clip, t + 0.01f, *tabled, c);
                EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a))) << test.name << " curve " << c << " at " << t;
            }
        }
        DestroyClipOutput(ownOutput, m_Allocator);
        DestroyClipOutput(tabledOutput, m_Allocator);
        DestroyClipMemory(own, m_Allocator);
        DestroyClipMemory(tabled, m_Allocator);
        DestroyStreamedSegmentTable(table, m_Allocator);
    }
}

TEST_F(ClipSamplingTest, AMemoryHandedAnotherStreamGoesOnFromItsTablesRowWithSegmentsOfItsOwn)
{
    // One curve, s from 0 and s again from 1 (so t - 1 after it): the same words in another
    // vector read on from the table's row, the second segment's time with it, as the memory's own
    // segments would; in the shorter stream of nine words the segment lies past its end and reads
    // as zero until a rewind reads that stream itself.
    std::vector<uint32_t> words = {FloatBits(0.0f), 1, 0, 0, 0, FloatBits(1.0f), 0,
                                   FloatBits(1.0f), 1, 0, 0, 0, FloatBits(1.0f), 0, kInfinityBits, 0};
    std::vector<uint32_t> copy = words;
    std::vector<uint32_t> shorter = {FloatBits(0.0f), 1, 0, 0, 0, 0, FloatBits(7.0f), kInfinityBits, 0};
    Clip clip;
    SetStreamWords(clip, words, 1);
    StreamedSegmentTable* table = CreateStreamedSegmentTable(clip.m_StreamedClip, 1 << 20, m_Allocator);
    ClipMemory* tabled = CreateClipMemory(clip, 1, m_Allocator, table);
    ClipMemory* own = CreateClipMemory(clip, 1, m_Allocator);
    struct Step
    {
        std::vector<uint32_t>* words;
        float time;
        float value;
        bool tableKept;
    };
    const Step steps[] = {{&words, 1.25f, 0.25f, true}, {&copy, 1.25f, 0.25f, true}, {&copy, 1.5f, 0.5f, false},
                          {&copy, 3.0f, 2.0f, false}, {&shorter, 4.0f, 0.0f, false}, {&shorter, 0.5f, 7.0f, false},
                          {&words, 1.75f, 0.75f, false}, {&words, 0.25f, 0.25f, false}};
    for (const Step& step : steps)
    {
        SetStreamWords(clip, *step.words, 1);
        const float a = EvaluateClipCurve(clip, step.time, *own, 0);
        const float b = EvaluateClipCurve(clip, step.time, *tabled, 0);
        EXPECT_EQ(step.value, a) << step.time;
        EXPECT_EQ(step.value, b) << step.time;
        EXPECT_EQ(step.tableKept, tabled->m_Table != nullptr) << step.time;
        EXPECT_EQ(own->m_ReadPosition, tabled->m_ReadPosition) << step.time;
    }
    DestroyClipMemory(own, m_Allocator);
    DestroyClipMemory(tabled, m_Allocator);
    DestroyStreamedSegmentTable(table, m_Allocator);
}

TEST_F(ClipSamplingTest, AMemoryReadingATableTakesSegmentsOfItsOwnOnlyWhenHandedAnotherStream)
{
    std::vector<uint32_t> words = TwoCurveStreamWords();
    std::vector<uint32_t> copy = words;
    Clip clip;
    SetStreamWords(clip, words, 2);
    StreamedSegmentTable* table = CreateStreamedSegmentTable(clip.m_StreamedClip, 1 << 20, m_Allocator);
    for (size_t granted : {size_t(1), SIZE_MAX})
    {
        CountingAllocator allocator(granted);
        SetStreamWords(clip, words, 2);
        ClipMemory* memory = CreateClipMemory(clip, 2, allocator, table);
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(1u, allocator.GetOutstanding());      // the record alone
        EXPECT_FLOAT_EQ(2.0f, EvaluateClipCurve(clip, 0.5f, *memory, 1));
        EXPECT_EQ(1u, allocator.GetOutstanding());
        SetStreamWords(clip, copy, 2);
        // 2 s + 1 at 0.75 with segments of its own; none to be had, no streamed curve.
        EXPECT_EQ(granted == 1 ? 0.0f : 2.5f, EvaluateClipCurve(clip, 0.75f, *memory, 1)) << granted;
        EXPECT_EQ(granted == 1 ? 1u : 2u, allocator.GetOutstanding());
        EXPECT_EQ(granted == 1 ? 0u : 2u, memory->m_CacheCount);
        DestroyClipMemory(memory, allocator);
        EXPECT_EQ(0u, allocator.GetOutstanding());
    }
    DestroyStreamedSegmentTable(table, m_Allocator);
}

TEST_F(ClipSamplingTest, BuiltStreamsFollowTheirSourceCurvesForwardAndBack)
{
    // 10 curves of 5 keys each with slopes, sampled at 60 frames a second through all four-curve
    // steps and the single-curve path.
    std::vector<AnimationCurve> curves(10);
    StreamedClipBuilder builder(10, 60);
    for (uint32_t c = 0; c < curves.size(); ++c)
    {
        for (int k = 0; k < 5; ++k)
        {
            KeyframeTpl<float> key(0.4f * float(k) + 0.01f * float(c), std::sin(float(k + c)));
            key.inSlope = key.outSlope = std::cos(float(k * c));
            curves[c].AddKey(key);
        }
        AddCurve(builder, curves[c], c);
    }
    BlobAllocator blob;
    Clip clip;
    ASSERT_TRUE(BuildStreamedClip(builder, clip.m_StreamedClip, blob));
    ClipMemory* memory = CreateClipMemory(clip, 10, m_Allocator);
    ClipOutput* output = CreateClipOutput(clip, m_Allocator);
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int frame = -5; frame <= 130; ++frame)
        {
            const float t = float(frame) / 60.0f;
            EvaluateClip(clip, t, *memory, *output);
            for (uint32_t c = 0; c < curves.size(); ++c)
            {
                const float expected = curves[c].Evaluate(t);
                EXPECT_NEAR(expected, output->m_Values[c], 1e-5f) << "curve " << c << " at " << t;
                EXPECT_NEAR(expected, EvaluateClipCurve(clip, t, *memory, c), 1e-5f) << "curve " << c << " at " << t;
            }
        }
    }
    DestroyClipOutput(output, m_Allocator);
    DestroyClipMemory(memory, m_Allocator);
}

TEST_F(ClipSamplingTest, DenseFramesInterpolateAndClampAsTabled)
{
    // Three frames at 2 a second from t = 1: curve 0 is 0, 1, 4 and curve 1 is 10, 20, 40.
    std::vector<float> samples = {0.0f, 10.0f, 1.0f, 20.0f, 4.0f, 40.0f};
    Clip clip;
    SetDenseSamples(clip, samples, 2, 2.0f, 1.0f);
    struct Case { float time; float a; float b; };
    const Case cases[] = {
        {1.25f, 0.5f, 15.0f},       // f = 0.5 between frames 0 and 1
        {1.75f, 2.5f, 30.0f},       // f = 1.5
        {0.75f, -0.5f, 5.0f},       // f = -0.5: frames 0 and 1 with the fraction -0.5
        {0.5f, 0.0f, 10.0f},        // f = -1: both frames 0
        {0.25f, 0.0f, 10.0f},       // f = -1.5
        {2.0f, 4.0f, 40.0f},        // the last frame
        {2.3f, 4.0f, 40.0f},        // after it: both indices clamp
        {1e30f, 4.0f, 40.0f},
        {-1e30f, 0.0f, 10.0f},
    };
    float values[2];
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.a, DenseClipEvaluateCurve(clip.m_DenseClip, 0, c.time), 1e-6f) << c.time;
        EXPECT_NEAR(c.b, DenseClipEvaluateCurve(clip.m_DenseClip, 1, c.time), 1e-5f) << c.time;
        DenseClipEvaluateAll(clip.m_DenseClip, c.time, values);
        EXPECT_NEAR(c.a, values[0], 1e-6f) << c.time;
        EXPECT_NEAR(c.b, values[1], 1e-5f) << c.time;
    }
    DenseClipEvaluateAll(clip.m_DenseClip, NAN, values);
    EXPECT_TRUE(std::isfinite(values[0]) && std::isfinite(values[1]));
    // A dense part without frames (never stored so: refused at load) samples as 0.
    clip.m_DenseClip.m_FrameCount = 0;
    EXPECT_EQ(0.0f, DenseClipEvaluateCurve(clip.m_DenseClip, 1, 1.0f));
}

TEST_F(ClipSamplingTest, CurvesAreRoutedStreamedDenseThenConstant)
{
    std::vector<uint32_t> words = TwoCurveStreamWords();
    std::vector<float> samples = {1.0f, 3.0f};
    std::vector<float> constants = {7.0f, 8.0f, 9.0f};
    Clip clip;
    SetStreamWords(clip, words, 2);
    SetDenseSamples(clip, samples, 1, 1.0f);
    clip.m_ConstantClip.m_CurveCount = 3;
    clip.m_ConstantClip.m_Data.Set(constants.data());

    ClipMemory* memory = CreateClipMemory(clip, 5, m_Allocator);     // two of the three constants
    ClipOutput* output = CreateClipOutput(clip, m_Allocator);
    EXPECT_EQ(2u, memory->m_ConstantCount);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0.0f, output->m_Values[i]);
    EvaluateClip(clip, 0.5f, *memory, *output);
    const float expected[] = {0.125f, 2.0f, 2.0f, 7.0f, 8.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(expected[i], output->m_Values[i]) << i;
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(i < 5 ? expected[i] : 9.0f, EvaluateClipCurve(clip, 0.5f, *memory, i)) << i;

    ClipMemory* fewer = CreateClipMemory(clip, 1, m_Allocator);      // fewer than the sampled curves
    EXPECT_EQ(0u, fewer->m_ConstantCount);
    DestroyClipMemory(fewer, m_Allocator);
    DestroyClipOutput(output, m_Allocator);
    DestroyClipMemory(memory, m_Allocator);
}

TEST_F(ClipSamplingTest, RecordsAreNullWhenTheAllocatorFails)
{
    std::vector<uint32_t> words = TwoCurveStreamWords();
    Clip clip;
    SetStreamWords(clip, words, 2);
    for (size_t granted = 0; granted < 2; ++granted)
    {
        CountingAllocator failing(granted);
        EXPECT_EQ(nullptr, CreateClipMemory(clip, 2, failing));
        EXPECT_EQ(nullptr, CreateClipOutput(clip, failing));
        EXPECT_EQ(0u, failing.GetOutstanding());
    }
    DestroyClipMemory(nullptr, m_Allocator);
    DestroyClipOutput(nullptr, m_Allocator);
}

TEST_F(ClipSamplingTest, RunTimeClipDataIsGivenBack)
{
    Clip clip;
    clip.m_StreamedClip.m_Data.Set(AllocateArray<uint32_t>(m_Allocator, 4));
    clip.m_StreamedClip.m_DataSize = 4;
    clip.m_DenseClip.m_SampleArray.Set(AllocateArray<float>(m_Allocator, 4));
    clip.m_DenseClip.m_SampleArraySize = 4;
    DestroyStreamedClipData(clip.m_StreamedClip, m_Allocator);
    DestroyDenseClipData(clip.m_DenseClip, m_Allocator);
    EXPECT_TRUE(clip.m_StreamedClip.m_Data.IsNull() && clip.m_DenseClip.m_SampleArray.IsNull());
    EXPECT_EQ(0u, clip.m_StreamedClip.m_DataSize + clip.m_DenseClip.m_SampleArraySize);
}
}
