/*
 * Tests the stored layout of a clip and the refusal of clips whose counts do not fit their data.
 * The first test fills every part of a clip, compares the written bytes with a hand-built word
 * list, then reads them back and validates the result. The second runs a table of streams and
 * dense parts through ValidateStoredClip and checks the verdict, the emptied state and the number
 * of logged errors. Clips here point at local variables and vectors, which must outlive each use.
 */
#include "Runtime/kinetra/ClipData.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Points clip's stream at words (kept alive by the caller).
void SetStream(Clip& clip, std::vector<uint32_t>& words, uint32_t curveCount)
{
    clip.m_StreamedClip.m_DataSize = uint32_t(words.size());
    // The clip keeps the address of the vector's storage, so growing the vector afterwards would
    // leave it dangling.
    clip.m_StreamedClip.m_Data.Set(words.empty() ? nullptr : words.data());
    clip.m_StreamedClip.m_CurveCount = curveCount;
}

TEST(ClipData, DefaultsAndStoredForm)
{
    const ValueConstant value;
    EXPECT_EQ(10u, value.m_Type);
    EXPECT_EQ(0u, value.m_ID);
    // Stream: words count 2 and the words, curve count 1; dense: 1 frame, 1 curve, rate 30, begin
    // 0.5, 1 sample 9; constant: 1 value 4; binding: 1 value (7, 8, 1, 2).
    BlobAllocator allocator;
    Clip clip;
    // This is the shortest stream that passes with a curve: just the closing frame, with no keys.
    std::vector<uint32_t> stream = {FloatBits(INFINITY), 0};
    SetStream(clip, stream, 1);
    float sample = 9.0f, constant = 4.0f;
    clip.m_DenseClip.m_FrameCount = 1;
    clip.m_DenseClip.m_CurveCount = 1;
    clip.m_DenseClip.m_SampleRate = 30.0f;
    clip.m_DenseClip.m_BeginTime = 0.5f;
    clip.m_DenseClip.m_SampleArraySize = 1;
    clip.m_DenseClip.m_SampleArray.Set(&sample);
    clip.m_ConstantClip.m_CurveCount = 1;
    clip.m_ConstantClip.m_Data.Set(&constant);
    ValueArrayConstant binding;
    ValueConstant bound;
    bound.m_ID = 7;
    bound.m_TypeID = 8;
    bound.m_Type = 1;
    bound.m_Index = 2;
    binding.m_Count = 1;
    binding.m_ValueArray.Set(&bound);
    clip.m_Binding.Set(&binding);
    const dynamic_array<uint8_t> bytes = WriteStored<0>(clip);
    // Seventeen words in transfer order: four for the stream (size, two words, curve count), six
    // for the dense part, two for the constants and five for the binding. The binding follows
    // directly, with no word of its own for the pointer, and each array comes right after its
    // count.
    const dynamic_array<uint8_t> expected = Words({2, FloatBits(INFINITY), 0, 1, 1, 1, FloatBits(30), FloatBits(0.5f), 1, FloatBits(9), 1, FloatBits(4), 1, 7, 8, 1, 2});
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), bytes.data(), bytes.size()));
    for (int swap = 0; swap < 2; ++swap)
    {
        Clip read;
        const dynamic_array<uint8_t> stored = swap == 0 ? bytes : WriteStored<1>(clip);
        // The returned size must equal the whole buffer, which shows that the reader consumed
        // exactly what the writer produced.
        EXPECT_EQ(stored.size(), swap == 0 ? ReadStored<0>(stored, read, allocator) : ReadStored<1>(stored, read, allocator));
        EXPECT_TRUE(ValidateStoredClip(read));
        ASSERT_EQ(2u, read.m_StreamedClip.m_DataSize);
        EXPECT_EQ(FloatBits(INFINITY), read.m_StreamedClip.m_Data.Get()[0]);
        // One streamed, one dense and one constant curve make 3.
        EXPECT_EQ(3u, GetClipCurveCount(read));
        EXPECT_EQ(9.0f, read.m_DenseClip.m_SampleArray.Get()[0]);
        EXPECT_EQ(4.0f, read.m_ConstantClip.m_Data.Get()[0]);
        // An assertion that stops the test, because the next line dereferences the binding.
        ASSERT_FALSE(read.m_Binding.IsNull());
        EXPECT_EQ(2u, read.m_Binding->m_ValueArray.Get()[0].m_Index);
    }
}

TEST_F(BlobLogTest, StoredClipsThatOverrunTheirCountsAreEmptied)
{
    const uint32_t kInf = FloatBits(INFINITY);
    // The sound stream has nine words: a header, one key of five words and the closing header. Its
    // key names curve 0 with coefficients 0, 0, 0, 1, so the curve is constantly 1. Rows that test
    // the dense part leave the stream empty, so the stream check passes and the dense check is
    // reached. The negative frame count has 0 curves, which works only because the sign is tested
    // before the curve count.
    const struct { const char* name; std::vector<uint32_t> words; uint32_t curves; int32_t frames; uint32_t denseCurves; float rate; uint32_t samples; bool valid; } cases[] = {
        {"sound stream and dense part", {FloatBits(-FLT_MAX), 1, 0, 0, 0, 0, FloatBits(1), kInf, 0}, 1, 2, 1, 30.0f, 2, true},
        {"no curves at all", {}, 0, 0, 0, 0.0f, 0, true},
        {"curves without frames", {}, 1, 0, 0, 0.0f, 0, false},
        {"key count past the words", {FloatBits(0), 2, 0, 0, 0, 0, FloatBits(1), kInf, 0}, 1, 0, 0, 0.0f, 0, false},
        {"huge key count", {FloatBits(0), 0xFFFFFFFF, kInf, 0}, 1, 0, 0, 0.0f, 0, false},
        {"frame header cut short", {FloatBits(0), 0, kInf}, 1, 0, 0, 0.0f, 0, false},
        {"curve index outside the streamed curves", {FloatBits(0), 1, 1, 0, 0, 0, FloatBits(1), kInf, 0}, 1, 0, 0, 0.0f, 0, false},
        {"times going back", {FloatBits(1), 0, FloatBits(0), 0, kInf, 0}, 1, 0, 0, 0.0f, 0, false},
        {"NaN time", {FloatBits(NAN), 0, kInf, 0}, 1, 0, 0, 0.0f, 0, false},
        {"no +infinity frame", {FloatBits(0), 0}, 1, 0, 0, 0.0f, 0, false},
        {"words after the +infinity frame", {kInf, 0, 0}, 1, 0, 0, 0.0f, 0, false},
        {"dense samples fewer than frames times curves", {}, 0, 3, 2, 30.0f, 5, false},
        {"dense negative frame count", {}, 0, -1, 0, 30.0f, 0, false},
        {"dense zero sample rate", {}, 0, 1, 1, 0.0f, 1, false},
        {"dense infinite sample rate", {}, 0, 1, 1, INFINITY, 1, false},
    };
    size_t refused = 0;
    for (const auto& c : cases)
    {
        // A copy is needed because the table is const and SetStream takes a mutable vector.
        std::vector<uint32_t> words = c.words;
        std::vector<float> samples(c.samples, 1.0f);
        float constant = 2.0f;
        Clip clip;
        SetStream(clip, words, c.curves);
        clip.m_DenseClip.m_FrameCount = c.frames;
        clip.m_DenseClip.m_CurveCount = c.denseCurves;
        clip.m_DenseClip.m_SampleRate = c.rate;
        clip.m_DenseClip.m_SampleArraySize = c.samples;
        clip.m_DenseClip.m_SampleArray.Set(samples.empty() ? nullptr : samples.data());
        // Each clip also gets one sound constant curve. A refused clip must then report 0 curves
        // in total, which proves that the whole clip was emptied and not just the faulty part.
        clip.m_ConstantClip.m_CurveCount = 1;
        clip.m_ConstantClip.m_Data.Set(&constant);
        EXPECT_EQ(c.valid, ValidateStoredClip(clip)) << c.name;
        refused += c.valid ? 0 : 1;
        if (!c.valid)
        {
            EXPECT_EQ(0u, GetClipCurveCount(clip)) << c.name;
            EXPECT_TRUE(clip.m_StreamedClip.m_Data.IsNull()) << c.name;
            EXPECT_TRUE(clip.m_DenseClip.m_SampleArray.IsNull()) << c.name;
        }
    }
    // Each refused clip must log exactly one matching line and the sound ones none. The text
    // searched for is part of the message in ValidateStoredClip, so rewording that message breaks
    // this check.
    EXPECT_EQ(refused, ConsoleLinesContaining("the clip is emptied"));
}
}
