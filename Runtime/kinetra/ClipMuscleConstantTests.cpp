/*
 * Checks the stored form of a muscle constant: its defaults, exact byte layout, round trips in
 * both byte orders, the version 1 loop flag and the repairs made on reading. Most tests build a
 * small three-curve constant in a blob allocator, write it to a byte array through the same
 * transfer function that later reads it, and compare the two. Validation runs only on the reading
 * side, so a test can damage a constant, write it unchanged and see the repair in the copy.
 * Allocators own all blob data and must outlive the pointers into them.
 */
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// The constant as a clip of an older version stored it.
struct ClipMuscleConstantVersion1 : ClipMuscleConstant
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base transfer sets version 2, so version 1 has to be set after it; in the other
        // order the data would be marked as current.
        ClipMuscleConstant::Transfer(transfer);
        transfer.SetVersion(1);
    }
};

// The muscle clip fields in the streamed binary form, <1> byte-swapped.
template<int kSwap>
dynamic_array<uint8_t> WriteMuscleClip(ClipMuscleConstant*& constant, uint32_t& size, BlobAllocator& allocator)
{
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    // The constant is passed by reference: a null one is replaced by a default from allocator,
    // which the caller then sees.
    TransferMuscleClip(writer, constant, size, allocator);
    // Completes the cached writer before its bytes are handed back.
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads the muscle clip fields; returns the end position.
template<int kSwap>
size_t ReadMuscleClip(const dynamic_array<uint8_t>& bytes, ClipMuscleConstant*& constant, uint32_t& size, BlobAllocator& allocator)
{
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    TransferMuscleClip(reader, constant, size, allocator);
    // Callers compare this with the byte count, which shows that reading consumed exactly what
    // writing produced.
    return reader.GetCachedReader().End();
}

// A constant in allocator with curves streamed 1, dense 0, constant 2; deltas and reference pose
// for the three curves, animator value 0 on curve 2, an empty binding (as written).
ClipMuscleConstant* MakeConstant(BlobAllocator& allocator)
{
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    // A single frame header: the first word is the frame time, the second its key count. At
    // infinity, the frame is not reached by sampling at a finite time.
    uint32_t* words = allocator.ConstructArray<uint32_t>(2);
    words[0] = FloatBits(INFINITY);
    clip->m_StreamedClip.m_DataSize = 2;
    clip->m_StreamedClip.m_Data.Set(words);
    clip->m_StreamedClip.m_CurveCount = 1;
    // Streamed curves are numbered first, then dense, then constant, so these are curves 1 and 2,
    // and animator value 0, mapped to curve 2, reads -3.
    float* constants = allocator.ConstructArray<float>(2);
    constants[0] = 0.25f;
    constants[1] = -3.0f;
    clip->m_ConstantClip.m_CurveCount = 2;
    clip->m_ConstantClip.m_Data.Set(constants);
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(3);
    float* reference = allocator.ConstructArray<float>(3);
    // Each number differs by array and position (curve 2 gets 2, 12 and 22), so a swapped array or
    // shifted element shows in the comparison.
    for (int i = 0; i < 3; ++i)
    {
        deltas[i].m_Start = float(i);
        deltas[i].m_Stop = float(10 + i);
        reference[i] = float(20 + i);
    }
    constant->m_ValueArrayDeltaCount = 3;
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayReferencePoseCount = 3;
    constant->m_ValueArrayReferencePose.Set(reference);
    constant->m_IndexArray[0] = 2;
    constant->m_StartTime = 0.5f;
    constant->m_StopTime = 2.0f;
    // These four writes touch the last element of their arrays, the one a count that is too short
    // would lose.
    constant->m_DeltaPose.m_DoFArray[51] = 0.75f;
    constant->m_DeltaPose.m_GoalArray[3].m_HintWeightT = 0.5f;
    constant->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = -0.5f;
    constant->m_DeltaPose.m_TDoFArray[6] = float4(1, 2, 3, 0);
    // The three flags are the opposite of their defaults, so a flag that is not transferred cannot
    // pass by chance.
    constant->m_LoopTime = true;
    constant->m_KeepOriginalPositionY = false;
    constant->m_HeightFromFeet = true;
    return constant;
}

// Compares chosen fields, not the whole constant. Expected needs a clip with at least two constant
// curves and as many reference values as deltas, since one loop reads both arrays. A failed ASSERT
// leaves only this function; the calling test goes on.
void ExpectConstantsEqual(const ClipMuscleConstant& expected, const ClipMuscleConstant& actual)
{
    EXPECT_EQ(expected.m_StartTime, actual.m_StartTime);
    EXPECT_EQ(expected.m_StopTime, actual.m_StopTime);
    EXPECT_EQ(expected.m_DeltaPose.m_DoFArray[51], actual.m_DeltaPose.m_DoFArray[51]);
    EXPECT_EQ(expected.m_DeltaPose.m_GoalArray[3].m_HintWeightT, actual.m_DeltaPose.m_GoalArray[3].m_HintWeightT);
    EXPECT_EQ(expected.m_DeltaPose.m_RightHandPose.m_DoFArray[19], actual.m_DeltaPose.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(expected.m_DeltaPose.m_TDoFArray[6].y, actual.m_DeltaPose.m_TDoFArray[6].y);
    for (size_t i = 0; i < kAnimatorValueCount; ++i)
        EXPECT_EQ(expected.m_IndexArray[i], actual.m_IndexArray[i]) << "value " << i;
    // Fatal, because the loop below indexes the actual arrays by the expected count.
    ASSERT_EQ(expected.m_ValueArrayDeltaCount, actual.m_ValueArrayDeltaCount);
    for (uint32_t i = 0; i < expected.m_ValueArrayDeltaCount; ++i)
    {
        EXPECT_EQ(expected.m_ValueArrayDelta.Get()[i].m_Stop, actual.m_ValueArrayDelta.Get()[i].m_Stop);
        EXPECT_EQ(expected.m_ValueArrayReferencePose.Get()[i], actual.m_ValueArrayReferencePose.Get()[i]);
    }
    ASSERT_FALSE(actual.m_Clip.IsNull());
    EXPECT_EQ(GetClipCurveCount(*expected.m_Clip), GetClipCurveCount(*actual.m_Clip));
    EXPECT_EQ(expected.m_Clip->m_ConstantClip.m_Data.Get()[1], actual.m_Clip->m_ConstantClip.m_Data.Get()[1]);
    EXPECT_EQ(expected.m_LoopTime, actual.m_LoopTime);
    EXPECT_EQ(expected.m_KeepOriginalPositionY, actual.m_KeepOriginalPositionY);
    EXPECT_EQ(expected.m_HeightFromFeet, actual.m_HeightFromFeet);
}

TEST(ClipMuscleConstant, Defaults)
{
    const ClipMuscleConstant constant;
    EXPECT_EQ(0.0f, constant.m_StartTime);
    EXPECT_EQ(1.0f, constant.m_StopTime);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY);
    EXPECT_FALSE(constant.m_LoopTime);
    EXPECT_TRUE(constant.m_Clip.IsNull());
    for (size_t i = 0; i < kAnimatorValueCount; ++i)
        EXPECT_EQ(-1, constant.m_IndexArray[i]);
    // The type is declared with 16-byte alignment, which must hold for a local variable too.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(&constant) % 16);
}

TEST(ClipMuscleConstant, DefaultStoredFormHoldsAClipAndABinding)
{
    // python3: pose = 48+16+16+(4+4*76)+2*(48+4+80+16)+(4+52*4)+(4+7*16) = 1012; then three xforms
    // and a float4 (160), the clip (stream 8, dense 20, constant 4, binding 4), six floats (24), the
    // index array (4+155*4), two empty arrays (8) and ten bools aligned to 12: 1876 bytes.
    ClipMuscleConstant constant;
    // The constant has no clip, yet the stored form still spends 36 bytes on an empty one with its
    // binding.
    const dynamic_array<uint8_t> bytes = WriteStored<0>(constant);
    ASSERT_EQ(1876u, bytes.size());
    EXPECT_EQ(4u, LoadAt<uint32_t>(bytes.data(), 80));                  // goal count after root and look-at
    // Offset 1232 is where the six floats end: the index array's count comes first, then its
    // entries, each -1 by default.
    EXPECT_EQ(155u, LoadAt<uint32_t>(bytes.data(), 1012 + 160 + 36 + 24));
    EXPECT_EQ(0xFFFFFFFFu, LoadAt<uint32_t>(bytes.data(), 1012 + 160 + 36 + 24 + 4));
    EXPECT_EQ(1.0f, LoadAt<float>(bytes.data(), 1012 + 160 + 36 + 4));  // stop time
    // The flags start 12 bytes before the end, and this is the eighth of the ten, hence + 7.
    EXPECT_EQ(1, bytes[1876 - 12 + 7]);                                  // m_KeepOriginalPositionY
}

TEST(ClipMuscleConstant, MuscleClipRoundTripsInBothByteOrdersIntoOneBlock)
{
    BlobAllocator source;
    ClipMuscleConstant* constant = MakeConstant(source);
    size_t blobSize = 0;
    BlobAllocator copies;
    // The copy itself is not used; it yields the size of the whole constant as one blob, which the
    // reader reserves up front.
    ASSERT_NE(nullptr, CopyBlob(*constant, copies, &blobSize));
    for (int swap = 0; swap < 2; ++swap)
    {
        uint32_t size = uint32_t(blobSize);
        const dynamic_array<uint8_t> bytes = swap == 0 ? WriteMuscleClip<0>(constant, size, source) : WriteMuscleClip<1>(constant, size, source);
        BlobAllocator allocator;
        ClipMuscleConstant* read = nullptr;
        uint32_t readSize = 0;
        EXPECT_EQ(bytes.size(), swap == 0 ? ReadMuscleClip<0>(bytes, read, readSize, allocator) : ReadMuscleClip<1>(bytes, read, readSize, allocator));
        EXPECT_EQ(blobSize, readSize);
        ASSERT_NE(nullptr, read);
        ExpectConstantsEqual(*constant, *read);
        // A stored size that was too small would have made the allocator add a second block.
        EXPECT_EQ(1u, allocator.GetBlockCount());
    }
}

TEST(ClipMuscleConstant, WritingWithoutAConstantWritesTheDefaults)
{
    BlobAllocator allocator;
    ClipMuscleConstant* constant = nullptr;
    uint32_t size = 0;
    const dynamic_array<uint8_t> bytes = WriteMuscleClip<0>(constant, size, allocator);
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(1.0f, constant->m_StopTime);
    EXPECT_EQ(4u + 1876u, bytes.size());
    // The size goes out before the default constant is created, so it stays 0 even though a full
    // constant follows.
    EXPECT_EQ(0u, LoadAt<uint32_t>(bytes.data(), 0));
}

TEST(ClipMuscleConstant, Version1TakesLoopTimeFromLoopBlend)
{
    // The first two cases tell the flags apart: with blend false and time true, version 1 data
    // reads as false, while current data keeps true.
    const struct { bool loopBlend, loopTime, expected; } cases[] = {{true, false, true}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases)
    {
        ClipMuscleConstantVersion1 stored;
        stored.m_LoopBlend = c.loopBlend;
        stored.m_LoopTime = c.loopTime;
        BlobAllocator allocator;
        ClipMuscleConstant read;
        ReadThroughTypeTree(stored, read, allocator);
        EXPECT_EQ(c.expected, read.m_LoopTime);
        EXPECT_EQ(c.loopBlend, read.m_LoopBlend);
        ClipMuscleConstant current;
        current.m_LoopBlend = c.loopBlend;
        current.m_LoopTime = c.loopTime;
        ClipMuscleConstant readCurrent;
        ReadThroughTypeTree(current, readCurrent, allocator);
        EXPECT_EQ(c.loopTime, readCurrent.m_LoopTime);
    }
}

TEST_F(BlobLogTest, StoredConstantsAreCheckedAgainstTheirClip)
{
    // Three curves make 2 the highest valid index and 3 the first invalid one. In the last two
    // rows the index is valid at first, but becomes -1 because emptying the clip leaves no curves.
    const struct { const char* name; int32_t index; uint32_t deltas, reference; bool sound; uint64_t curves; int32_t indexAfter; const char* error; } cases[] = {
        {"sound", 2, 3, 3, true, 3, 2, nullptr},
        {"index past the curves", 3, 3, 3, false, 3, -1, "does not have"},
        {"index below -1", -2, 3, 3, false, 3, -1, "does not have"},
        {"fewer deltas than curves", 1, 2, 3, false, 0, -1, "fewer than its curves"},
        {"fewer reference values than curves", 0, 3, 0, false, 0, -1, "fewer than its curves"},
    };
    for (const auto& c : cases)
    {
        BlobAllocator allocator;
        ClipMuscleConstant* constant = MakeConstant(allocator);
        constant->m_IndexArray[7] = c.index;
        constant->m_ValueArrayDeltaCount = c.deltas;
        constant->m_ValueArrayReferencePoseCount = c.reference;
        // Lines add up over the cases, and the emptied clips log the index message as well, so
        // only the increase is checked.
        const size_t before = c.error != nullptr ? ConsoleLinesContaining(c.error) : 0;
        EXPECT_EQ(c.sound, ValidateStoredClipMuscleConstant(*constant)) << c.name;
        EXPECT_EQ(c.curves, GetClipCurveCount(*constant->m_Clip)) << c.name;
        EXPECT_EQ(c.indexAfter, constant->m_IndexArray[7]) << c.name;
        if (c.error != nullptr)
        {
            // One line per call, however many entries were reset: the message is logged after the
            // loop.
            EXPECT_EQ(before + 1, ConsoleLinesContaining(c.error)) << c.name;
        }
    }
}

TEST_F(BlobLogTest, HostileStoredConstantIsRepairedOnRead)
{
    // A stream whose frame claims 1000 keys in two words: the read clip is emptied and the
    // animator value that pointed at its curve is left unanimated.
    BlobAllocator source;
    ClipMuscleConstant* constant = MakeConstant(source);
    // The second word is the key count. At five words a key, 1000 keys would need 5000 words after
    // the header, and there are none.
    constant->m_Clip->m_StreamedClip.m_Data.Get()[1] = 1000;
    uint32_t size = 0;
    const dynamic_array<uint8_t> bytes = WriteMuscleClip<0>(constant, size, source);
    BlobAllocator allocator;
    ClipMuscleConstant* read = nullptr;
    ReadMuscleClip<0>(bytes, read, size, allocator);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0u, GetClipCurveCount(*read->m_Clip));
    // MakeConstant had mapped value 0 to curve 2, which is gone once the clip is empty.
    EXPECT_EQ(-1, read->m_IndexArray[0]);
    EXPECT_EQ(1u, ConsoleLinesContaining("keys run past the words"));
}
}
