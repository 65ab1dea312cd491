/*
 * Tests the records, the decoding of value streams and the upload of changed records. The decoding
 * tests build a byte stream by hand, write it into a manager's record and inspect the resulting
 * bytes, with captured log errors showing which inputs were refused. The upload test runs on a
 * real device and submission, and compares GPU addresses to tell a reused copy from a new one.
 */
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"

#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
typedef GpuProgramParameters::ValueParameter Param;

// A parameter that is neither matrix nor array, so its stream entry has four floats whatever its
// column count. A nonzero type selects integer conversion.
Param Vector(int offset, int columns, int type)
{
    return Param{ 0, offset, 1, type, 1, static_cast<uint8_t>(columns), 0 };
}

// Type 0 keeps the floats unconverted, and the final 1 marks a matrix, whose entry has 16 floats.
Param Matrix(int offset)
{
    return Param{ 0, offset, 1, 0, 4, 4, 1 };
}

// A value stream: entries of a parameter's index and its floats, then -1.
class Stream
{
public:
    // The number of floats isn't checked against the parameter: a test must pass 4 or 16 to match
    // what the decoder will consume. Returning the stream allows chained calls.
    Stream& Entry(int32_t index, std::vector<float> values)
    {
        Append(&index, 4);
        Append(values.data(), 4 * values.size());
        return *this;
    }
    Stream& End()
    {
        const int32_t end = -1;
        Append(&end, 4);
        return *this;
    }
    // Appending may reallocate the vector, so take these pointers once the stream is complete.
    const uint8_t* Begin() const   { return m_Bytes.data(); }
    const uint8_t* Finish() const  { return m_Bytes.data() + m_Bytes.size(); }
private:
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_Bytes;
};

// Copies the bytes out, so a value can be read as any plain type at any offset; the caller keeps
// the offset within the buffer.
template<class T>
T At(const D3D12ConstantBuffer& buffer, int offset)
{
    T value;
    std::memcpy(&value, buffer.data + offset, sizeof(T));
    return value;
}

class D3D12ConstantBuffersTest : public LogCapture {};

TEST_F(D3D12ConstantBuffersTest, ARecordPerNameAndSizeZeroedWhenMade)
{
    D3D12ConstantBufferManager manager;
    D3D12ConstantBuffer* first = manager.GetConstantBuffer(7, 64);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, manager.GetConstantBuffer(7, 64));
    EXPECT_EQ(first, manager.FindConstantBuffer(7, 64));
    EXPECT_NE(first, manager.GetConstantBuffer(7, 128));
    // Name ids and sizes keep all their bits: neither wraps onto another record.
    EXPECT_NE(first, manager.GetConstantBuffer(7 + 65536, 64));
    // The limit itself is accepted; 65537 below is the first size past it.
    D3D12ConstantBuffer* largest = manager.GetConstantBuffer(7, 65536);
    ASSERT_NE(nullptr, largest);
    EXPECT_EQ(65536, largest->size);
    // The four are (7, 64), (7, 128), (65543, 64) and (7, 65536). Repeated requests and lookups
    // add none.
    EXPECT_EQ(4u, manager.GetCount());
    EXPECT_EQ(nullptr, manager.FindConstantBuffer(8, 64));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0, first->data[i]) << i;
    // A new record starts out due for an upload, even if no program has written to it.
    EXPECT_TRUE(first->changed);
    EXPECT_EQ(0u, first->gpuAddress);

    EXPECT_EQ(nullptr, manager.GetConstantBuffer(7, 0));
    EXPECT_EQ(nullptr, manager.GetConstantBuffer(7, 65537));
    // One error for each refused size, 0 and 65537.
    EXPECT_EQ(2u, Errors().size());
    manager.Clear();
    EXPECT_EQ(0u, manager.GetCount());
}

TEST_F(D3D12ConstantBuffersTest, ValuesLandAtTheirOffsetsInTheirWidth)
{
    D3D12ConstantBufferManager manager;
    D3D12ConstantBuffer& buffer = *manager.GetConstantBuffer(1, 128);
    // A filler other than zero, since a fresh record is zeroed and stray zero writes would go
    // unnoticed.
    std::memset(buffer.data, 0xEE, 128);
    // Type 1 makes the first an integer vector. The matrix fills bytes 64 to 127, ending exactly
    // at the buffer's end, which the range check must allow.
    const std::vector<Param> params = { Vector(0, 2, 1), Vector(16, 3, 0), Vector(32, 1, 0), Matrix(64) };
    std::vector<float> matrix(16);
    for (int i = 0; i < 16; ++i)
        matrix[static_cast<size_t>(i)] = static_cast<float>(i) * 0.5f;
    Stream stream;
    // Each entry names its parameter by the parameter's index, its offset; the stream's order is not the parameters'.
    stream.Entry(64, matrix).Entry(0, { 1.9f, -1.9f, 5.0f, 6.0f }).Entry(16, { 1.0f, 2.0f, 3.0f, 4.0f })
          .Entry(32, { 9.0f, 8.0f, 7.0f, 6.0f }).End();
    // Records begin as changed, so the flag is cleared to show that the write sets it.
    buffer.changed = false;
    // The returned pointer lies after the terminator, so equality with the end proves that every
    // entry was consumed at its right length.
    EXPECT_EQ(stream.Finish(), WriteD3D12ConstantBufferValues(stream.Begin(), stream.Finish(), &buffer, params));
    EXPECT_TRUE(buffer.changed);
    // Integers truncate: 1.9 and -1.9 are 1 and -1; two columns leave the rest as it was.
    EXPECT_EQ(1, At<int32_t>(buffer, 0));
    EXPECT_EQ(-1, At<int32_t>(buffer, 4));
    EXPECT_EQ(0xEEEEEEEEu, At<uint32_t>(buffer, 8));
    // Offset 24 is the third float of the vector at 16; the fourth, at 28, was in the stream but
    // must not be written.
    EXPECT_EQ(3.0f, At<float>(buffer, 24));
    EXPECT_EQ(0xEEEEEEEEu, At<uint32_t>(buffer, 28));
    EXPECT_EQ(9.0f, At<float>(buffer, 32));
    EXPECT_EQ(0xEEEEEEEEu, At<uint32_t>(buffer, 36));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<float>(i) * 0.5f, At<float>(buffer, 64 + 4 * i)) << i;

    // The same values again change nothing.
    buffer.changed = false;
    // The comparison follows the integer conversion, so 1.9 becomes 1 again and matches the stored
    // bytes.
    WriteD3D12ConstantBufferValues(stream.Begin(), stream.Finish(), &buffer, params);
    EXPECT_FALSE(buffer.changed);
}

TEST_F(D3D12ConstantBuffersTest, AnArrayComesAsSixteenFloatsAndTakesItsElementsSixteenBytesApart)
{
    D3D12ConstantBufferManager manager;
    D3D12ConstantBuffer& buffer = *manager.GetConstantBuffer(1, 112);
    std::memset(buffer.data, 0xEE, 112);
    // Two vectors of three floats at 0, three integers at 32 (at 32, 48 and 64), and a vector
    // after them at 96.
    Param vectors = Vector(0, 3, 0);
    // A size above 1 turns the entry into one of 16 floats.
    vectors.m_ArraySize = 2;
    Param integers = Vector(32, 1, 1);
    integers.m_ArraySize = 3;
    const std::vector<Param> params = { vectors, integers, Vector(96, 4, 0) };
    std::vector<float> first(16), second(16);
    for (int i = 0; i < 16; ++i)
    {
        first[static_cast<size_t>(i)] = static_cast<float>(i);
        // The added half makes truncation visible: 3.5 must be stored as the integer 3.
        second[static_cast<size_t>(i)] = static_cast<float>(i) + 0.5f;
    }
    Stream stream;
    // The last vector comes out right only if both arrays consumed their full 64 bytes, though
    // they write just 28 and 36.
    stream.Entry(0, first).Entry(32, second).Entry(96, { 5.0f, 6.0f, 7.0f, 8.0f }).End();
    EXPECT_EQ(stream.Finish(), WriteD3D12ConstantBufferValues(stream.Begin(), stream.Finish(), &buffer, params));
    // 16 x (2 - 1) + 12 bytes of the vectors: floats 0 to 6.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<float>(i), At<float>(buffer, 4 * i)) << i;
    EXPECT_EQ(0xEEEEEEEEu, At<uint32_t>(buffer, 28));
    // 16 x (3 - 1) + 4 bytes of the integers, truncated: 0 to 8.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i, At<int32_t>(buffer, 32 + 4 * i)) << i;
    // The integers end at 32 + 36 = 68, so the filler must survive from there up to the next
    // parameter at 96.
    EXPECT_EQ(0xEEEEEEEEu, At<uint32_t>(buffer, 68));
    EXPECT_EQ(0xEEEEEEEEu, At<uint32_t>(buffer, 92));
    EXPECT_EQ(5.0f, At<float>(buffer, 96));
    EXPECT_EQ(8.0f, At<float>(buffer, 108));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// One refused stream: a single entry of four floats for a buffer with a single parameter. The
// error field is a part of the expected message, not all of it.
struct BadCase
{
    const char* name;
    int         offset;        // of the one parameter, a 4-column vector
    int32_t     index;         // the stream names
    bool        terminated;
    const char* error;
};

class D3D12ConstantBufferBadValues : public D3D12ConstantBuffersTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(D3D12ConstantBufferBadValues, AreRefusedWithoutWritingPastTheBuffer)
{
    const BadCase& c = GetParam();
    D3D12ConstantBufferManager manager;
    // With 32 bytes, a 16-byte vector at offset 20 would end at 36.
    D3D12ConstantBuffer& buffer = *manager.GetConstantBuffer(1, 32);
    Stream stream;
    stream.Entry(c.index, { 1, 2, 3, 4 });
    // Without the terminator the four floats are still read and written; the failure comes when
    // the next index is sought.
    if (c.terminated)
        stream.End();
    EXPECT_EQ(nullptr, WriteD3D12ConstantBufferValues(stream.Begin(), stream.Finish(), &buffer, { Vector(c.offset, 4, 0) }));
    const std::vector<std::string> errors = Errors();
    // Exactly one error, so a refusal stops the decoding instead of carrying on to further
    // messages.
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find(c.error)) << errors[0];
}

// The two negative cases fail at different steps. Index -2 matches no parameter and stops at the
// lookup, while -4 matches a parameter placed at -4 and has to be caught by the range check.
INSTANTIATE_TEST_SUITE_P(Cases, D3D12ConstantBufferBadValues, ::testing::Values(
    BadCase{ "NoSuchParameter", 16, 1, true, "name parameter index 1, which none of the 1 parameters has" },
    BadCase{ "NegativeIndex", 0, -2, true, "name parameter index -2, which none of the 1 parameters has" },
    BadCase{ "PastTheEnd", 20, 20, true, "16 bytes at offset 20 pass the end of a constant buffer of 32 bytes" },
    BadCase{ "NegativeOffset", -4, -4, true, "16 bytes at offset -4" },
    BadCase{ "NoTerminator", 0, 0, false, "end before their terminator" }),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

class D3D12ConstantBufferUploadTest : public D3D12DeviceTest
{
protected:
    // The submission is built on the fixture's device and queue, so it is destroyed, and the
    // deferred releases are run, before the base class tears down.
    void TearDown() override
    {
        m_Submission.reset();
        D3D12DeferredRelease::ReleaseAll();
        D3D12DeviceTest::TearDown();
    }
    std::unique_ptr<D3D12Submission> m_Submission;
};

TEST_F(D3D12ConstantBufferUploadTest, AChangedRecordIsCopiedOnceAFrameAt256ByteBoundaries)
{
    m_Submission.reset(new D3D12Submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000));
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    D3D12ConstantBufferManager manager;
    D3D12ConstantBuffer& first = *manager.GetConstantBuffer(1, 100);
    // Sixteen bytes also take a whole 256-byte step, which the last expectation of this test
    // relies on.
    D3D12ConstantBuffer& second = *manager.GetConstantBuffer(2, 16);
    for (int i = 0; i < 100; ++i)
        first.data[i] = static_cast<uint8_t>(i);

    const uint64_t a = UploadD3D12ConstantBuffer(first, context, m_Submission.get());
    const uint64_t b = UploadD3D12ConstantBuffer(second, context, m_Submission.get());
    ASSERT_NE(0u, a);
    EXPECT_EQ(0u, a % 256);
    // 100 bytes take a whole 256-byte step.
    EXPECT_EQ(a + 256, b);
    EXPECT_FALSE(first.changed);
    // The address arithmetic here holds only while both copies share one chunk.
    ASSERT_EQ(1u, context.GetUploadChunkCount());
    // Asks for zero bytes to get hold of the chunk in use. Nothing is taken from it, as the next
    // copy is expected directly after the second.
    D3D12UploadChunk* chunk = context.AllocateUpload(0, 0, false);
    const uint64_t base = chunk->resource->GetGPUVirtualAddress();
    // The distance from the chunk's GPU base is also the offset into its CPU address, so the
    // copied bytes can be compared there.
    EXPECT_EQ(0, std::memcmp(chunk->address + (a - base), first.data, 100));

    // Unchanged: the same copy; after the frame's end: a new one.
    EXPECT_EQ(a, UploadD3D12ConstantBuffer(first, context, m_Submission.get()));
    // Only the records are reset, not the context, so the new copy follows the earlier ones: the
    // three lie at a, a + 256 and a + 512.
    manager.EndFrame();
    EXPECT_TRUE(first.changed && second.changed);
    EXPECT_EQ(0u, first.gpuAddress);
    const uint64_t c = UploadD3D12ConstantBuffer(first, context, m_Submission.get());
    EXPECT_EQ(b + 256, c);
}
}
