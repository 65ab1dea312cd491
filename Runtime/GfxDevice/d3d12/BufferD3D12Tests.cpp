/*
 * Runs the Direct3D 12 buffer against a device and checks its bytes, heap, resource states, upload
 * counters and log lines. The fixture owns a submission that the buffers find by themselves, and
 * reads contents back through a GPU copy, so a test sees what drawing would see. Two parameterised
 * suites cover the update modes and the mapped ranges. The remaining tests follow resource
 * replacement, failures and the upload budget, mostly by watching the deferred release's pending
 * count, which rises by one for each resource given up.
 */
#include "Runtime/GfxDevice/d3d12/BufferD3D12.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Byte i is i * 7 + seed, cut to eight bits: seed 3 gives 3, 10, 17 and so on. As 7 is odd, no
// value repeats within 256 bytes, so shifted or misplaced data shows up.
std::vector<uint8_t> Pattern(int size, int seed)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

// Tests derive from this to get a working submission. Their buffers are locals, so these are
// destroyed, and their resources queued for deferred release, before TearDown runs.
class BufferD3D12Test : public D3D12DeviceTest
{
protected:
    void SetUp() override
    {
        D3D12DeviceTest::SetUp();
        // Needs the device and queue from the base set-up. Buffers look the submission up through
        // GetCurrentD3D12Submission, so it has to exist before the first Update.
        m_Submission.reset(new D3D12Submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000));
        ASSERT_TRUE(m_Submission->IsValid());
        m_Stats.Reset();
    }
    void TearDown() override
    {
        // The order matters: the submission goes first, then the queued native objects are
        // released, and the base fixture takes the device down last.
        m_Submission.reset();
        D3D12DeferredRelease::ReleaseAll();
        D3D12DeviceTest::TearDown();
    }

    // The buffer's bytes as the GPU sees them: copied into a read-back buffer after everything
    // recorded so far.
    std::vector<uint8_t> ReadBack(ID3D12Resource* resource, int size)
    {
        ID3D12Resource* readback = CreateResource(D3D12_HEAP_TYPE_READBACK, BufferResourceDesc(static_cast<UINT64>(size), D3D12_RESOURCE_FLAG_NONE, 0),
                                                  D3D12_RESOURCE_STATE_COPY_DEST);
        // Stays empty on each failure path, so a comparison with the expected bytes fails instead
        // of passing by accident.
        std::vector<uint8_t> bytes;
        if (readback == nullptr)
            return bytes;
        D3D12CommandContext* context = m_Submission->GetCurrentContext();
        context->TransitionResource(resource, D3D12_RESOURCE_STATE_GENERIC_READ);   // includes the copy source
        context->GetCommandList()->CopyBufferRegion(readback, 0, resource, 0, static_cast<UINT64>(size));
        // The copy has only been recorded up to here; mapping before the GPU has run it would show
        // old memory.
        if (!m_Submission->SubmitContextAndWait(*context))
            return bytes;
        void* mapped = nullptr;
        const D3D12_RANGE range = { 0, static_cast<SIZE_T>(size) };
        if (FAILED(readback->Map(0, &range, &mapped)))
            return bytes;
        bytes.assign(static_cast<const uint8_t*>(mapped), static_cast<const uint8_t*>(mapped) + size);
        // An empty written range tells the runtime that the CPU changed nothing.
        const D3D12_RANGE nothing = { 0, 0 };
        readback->Unmap(0, &nothing);
        return bytes;
    }

    // Reset by hand in TearDown, because the member's own destructor would run only after the base
    // fixture was taken down.
    std::unique_ptr<D3D12Submission> m_Submission;
    GfxDeviceStats                   m_Stats;
};

// One row of the update table: the buffer to make, the heap expected for its mode, and the
// counters expected after one 80-byte update.
struct UpdateCase
{
    const char*       name;
    BufferD3D12::Type type;
    int               mode;
    bool              uploadHeap;
    int               vertexUploads, vertexBytes, indexUploads, indexBytes;
};

class BufferD3D12Update : public BufferD3D12Test, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(BufferD3D12Update, PutsTheBytesOnTheHeapOfTheModeAndCountsThem)
{
    const UpdateCase& c = GetParam();
    BufferD3D12 buffer(c.type);
    const std::vector<uint8_t> bytes = Pattern(80, 3);
    // The value 42 has no effect on the upload; it is there to be found again by GetExtra.
    buffer.Update(c.mode, 42, 80, bytes.data(), &m_Stats);
    ASSERT_NE(nullptr, buffer.GetResource());
    EXPECT_EQ(c.mode, buffer.GetMode());
    EXPECT_EQ(42, buffer.GetExtra());
    EXPECT_EQ(80, buffer.GetSize());
    EXPECT_EQ(c.uploadHeap, buffer.IsOnUploadHeap());
    D3D12_HEAP_PROPERTIES heap = {};
    D3D12_HEAP_FLAGS flags = D3D12_HEAP_FLAG_NONE;
    ASSERT_EQ(S_OK, buffer.GetResource()->GetHeapProperties(&heap, &flags));
    EXPECT_EQ(c.uploadHeap ? D3D12_HEAP_TYPE_UPLOAD : D3D12_HEAP_TYPE_DEFAULT, heap.Type);

    EXPECT_EQ(c.vertexUploads, m_Stats.vertexUploads);
    EXPECT_EQ(c.vertexBytes, m_Stats.vertexUploadBytes);
    EXPECT_EQ(c.indexUploads, m_Stats.indexUploads);
    EXPECT_EQ(c.indexBytes, m_Stats.indexUploadBytes);

    // Reads the resource directly rather than through the buffer's Map, so the check holds for
    // both heaps.
    EXPECT_EQ(bytes, ReadBack(buffer.GetResource(), 80));
}

// The lambda turns each row's name into the test's suffix; GoogleTest needs these to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, BufferD3D12Update, ::testing::Values(
    // Default-heap buffers are copied from upload memory; upload-heap ones are written through
    // a map of the whole buffer, which counts 0 bytes.
    UpdateCase{ "StaticVertices", BufferD3D12::kVertex, 0, false, 1, 80, 0, 0 },
    UpdateCase{ "StaticIndices", BufferD3D12::kIndex, 0, false, 0, 0, 1, 80 },
    UpdateCase{ "ComputeIsNotCounted", BufferD3D12::kCompute, 0, false, 0, 0, 0, 0 },
    UpdateCase{ "DynamicVertices", BufferD3D12::kVertex, 1, true, 1, 0, 0, 0 },
    UpdateCase{ "AppendedIndices", BufferD3D12::kIndex, 2, true, 0, 0, 1, 0 },
    UpdateCase{ "RandomWriteVertices", BufferD3D12::kVertex, 3, false, 1, 80, 0, 0 }),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(BufferD3D12Test, ADefaultHeapUpdateLeavesTheBufferReadableAndKnownToTheDeviceWideStates)
{
    BufferD3D12 buffer(BufferD3D12::kVertex);
    // The temporary pattern lives only until the end of this statement, which is enough because
    // Update copies the bytes before it returns.
    buffer.Update(0, 0, 64, Pattern(64, 1).data(), nullptr);
    ID3D12Resource* resource = buffer.GetResource();
    ASSERT_NE(nullptr, resource);
    // The copy and its transitions are recorded but not submitted, so the device-wide state has
    // not moved yet. Submitting the context publishes the final state.
    EXPECT_EQ(0u, GetGlobalResourceState(resource));   // made in the common state
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(*m_Submission->GetCurrentContext()));
    EXPECT_EQ(D3D12_RESOURCE_STATE_GENERIC_READ, GetGlobalResourceState(resource));
    // A release takes it out of the map at once and hands it to the deferred release.
    const size_t pending = D3D12DeferredRelease::GetPendingCount();
    buffer.Release();
    EXPECT_EQ(nullptr, buffer.GetResource());
    // The pointer serves only as a lookup key here; a resource without an entry reads as 0.
    EXPECT_EQ(0u, GetGlobalResourceState(resource));
    EXPECT_EQ(pending + 1, D3D12DeferredRelease::GetPendingCount());
}

TEST_F(BufferD3D12Test, ASizeOrHeapChangeMakesTheBufferAnewAnEqualOneKeepsIt)
{
    BufferD3D12 buffer(BufferD3D12::kVertex);
    // Null data creates the resource and stops there, so the test exercises creation alone.
    buffer.Update(0, 0, 64, nullptr, nullptr);
    ID3D12Resource* first = buffer.GetResource();
    ASSERT_NE(nullptr, first);
    // Mode 3 lives on the default heap too: same resource, and the old mode stays.
    buffer.Update(3, 0, 64, nullptr, nullptr);
    EXPECT_EQ(first, buffer.GetResource());
    EXPECT_EQ(0, buffer.GetMode());
    const size_t pending = D3D12DeferredRelease::GetPendingCount();
    buffer.Update(1, 0, 64, nullptr, nullptr);
    EXPECT_TRUE(buffer.IsOnUploadHeap());
    EXPECT_EQ(1, buffer.GetMode());
    EXPECT_EQ(pending + 1, D3D12DeferredRelease::GetPendingCount());
    ID3D12Resource* second = buffer.GetResource();
    buffer.Update(1, 0, 128, nullptr, nullptr);
    // The old resource is still waiting in the deferred release, as the count below shows, so its
    // address cannot have been reused.
    EXPECT_NE(second, buffer.GetResource());
    EXPECT_EQ(128, buffer.GetSize());
    EXPECT_EQ(pending + 2, D3D12DeferredRelease::GetPendingCount());
}

// A range to map in a 64-byte buffer, and whether Map accepts it.
struct MapCase
{
    int  offset, byteCount;
    bool succeeds;
};

class BufferD3D12Map : public BufferD3D12Test, public ::testing::WithParamInterface<MapCase> {};

TEST_P(BufferD3D12Map, ReturnsTheAddressAtTheOffsetOrRefusesARangePastTheEnd)
{
    const MapCase& c = GetParam();
    BufferD3D12 buffer(BufferD3D12::kVertex);
    buffer.Update(1, 0, 64, nullptr, nullptr);
    uint8_t* base = static_cast<uint8_t*>(buffer.Map(0, 0, nullptr));
    ASSERT_NE(nullptr, base);
    // Clears the buffer so that bytes outside the mapped range can be told from those written
    // later. This first map passes no stats and leaves the counters at zero.
    std::memset(base, 0, 64);
    buffer.Unmap();

    uint8_t* address = static_cast<uint8_t*>(buffer.Map(c.offset, c.byteCount, &m_Stats));
    if (!c.succeeds)
    {
        EXPECT_EQ(nullptr, address);
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(1u, errors.size());
        // Position 0 means the message begins with this text.
        EXPECT_EQ(0u, errors[0].find("d3d12: mapping")) << errors[0];
        EXPECT_EQ(0, m_Stats.vertexUploads);
        return;
    }
    ASSERT_NE(nullptr, address);
    // No last use was set, so both maps reach the same resource and the addresses can be compared.
    EXPECT_EQ(base + c.offset, address);
    std::memset(address, 0xAB, static_cast<size_t>(c.byteCount == 0 ? 64 - c.offset : c.byteCount));
    buffer.Unmap();
    EXPECT_EQ(1, m_Stats.vertexUploads);
    EXPECT_EQ(c.byteCount, m_Stats.vertexUploadBytes);
    const std::vector<uint8_t> seen = ReadBack(buffer.GetResource(), 64);
    ASSERT_EQ(64u, seen.size());
    // For 32 bytes at 16, bytes 16 to 47 must read 0xAB and the rest 0.
    const int end = c.byteCount == 0 ? 64 : c.offset + c.byteCount;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(i >= c.offset && i < end ? 0xAB : 0, seen[static_cast<size_t>(i)]) << i;
}

// The refused rows are a negative offset, a range running 4 bytes past the end, an offset one past
// the end and a negative count. Offset 64 with no bytes sits exactly at the end and is accepted.
INSTANTIATE_TEST_SUITE_P(Ranges, BufferD3D12Map, ::testing::Values(
    MapCase{ 0, 0, true }, MapCase{ 0, 64, true }, MapCase{ 16, 32, true }, MapCase{ 64, 0, true },
    MapCase{ -1, 4, false }, MapCase{ 60, 8, false }, MapCase{ 65, 0, false }, MapCase{ 0, -4, false }));

TEST_F(BufferD3D12Test, MappingABufferTheFrameBeingRecordedBoundReplacesItsResource)
{
    BufferD3D12 buffer(BufferD3D12::kVertex);
    buffer.Update(1, 0, 64, nullptr, nullptr);
    ID3D12Resource* bound = buffer.GetResource();
    // The next fence value belongs to the frame still being recorded, so the GPU cannot have
    // reached it and Map has to replace the resource.
    buffer.SetLastUse(m_Submission->GetNextFenceValue());
    const size_t pending = D3D12DeferredRelease::GetPendingCount();
    ASSERT_NE(nullptr, buffer.Map(0, 0, nullptr));
    buffer.Unmap();
    EXPECT_NE(bound, buffer.GetResource());
    EXPECT_EQ(64, buffer.GetSize());
    EXPECT_EQ(pending + 1, D3D12DeferredRelease::GetPendingCount());
    // Once the GPU has passed that frame the resource is mapped as it is.
    m_Submission->FinishRendering();
    ID3D12Resource* fresh = buffer.GetResource();
    ASSERT_NE(nullptr, buffer.Map(0, 0, nullptr));
    buffer.Unmap();
    // The last use is unchanged, but the completed fence value has caught up with it.
    EXPECT_EQ(fresh, buffer.GetResource());
}

TEST_F(BufferD3D12Test, FailuresAreLoggedAndLeaveNoResource)
{
    BufferD3D12 empty(BufferD3D12::kIndex);
    EXPECT_EQ(nullptr, empty.Map(0, 0, nullptr));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: attempting to map a null buffer"));

    BufferD3D12 refused(BufferD3D12::kVertex);
    // Size 0 is refused before the device is asked, hence the code for E_INVALIDARG in the log.
    refused.Update(0, 7, 0, nullptr, nullptr);
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: failed to create a buffer of size 0 [0x80070057]"));
    EXPECT_EQ(nullptr, refused.GetResource());
    EXPECT_EQ(BufferD3D12::kModeReleased, refused.GetMode());
    EXPECT_EQ(0, refused.GetSize());
    // The pattern is never read, since Update returns as soon as creation fails.
    refused.Update(0, 7, -5, Pattern(4, 0).data(), nullptr);
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: failed to create a buffer of size -5"));
    EXPECT_EQ(nullptr, refused.Map(0, 0, nullptr));

    // A default-heap buffer cannot be mapped.
    BufferD3D12 fixed(BufferD3D12::kVertex);
    fixed.Update(0, 0, 16, nullptr, nullptr);
    // The range is valid, so the request gets as far as the native Map call, which fails because
    // the CPU cannot access the default heap.
    EXPECT_EQ(nullptr, fixed.Map(0, 0, nullptr));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: failed to map buffer"));
}

TEST_F(BufferD3D12Test, AnUploadPastTheBudgetWaitsForTheGPUAndGoesPastIt)
{
    // Fill the budget with one chunk the context holds.
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    D3D12UploadChunk* full = context->AllocateUpload(32 * 1024 * 1024, 0, false);
    ASSERT_NE(nullptr, full);
    // Taking all 32 MB leaves no room in the chunk, so the next upload needs new memory that the
    // budget does not allow.
    full->Take(32 * 1024 * 1024, 0);
    const uint64_t before = m_Submission->GetFrameFence().GetValue();

    BufferD3D12 buffer(BufferD3D12::kVertex);
    const std::vector<uint8_t> bytes = Pattern(256, 9);
    buffer.Update(0, 0, 256, bytes.data(), nullptr);
    // The context was submitted and waited for, then given a chunk past the budget.
    EXPECT_EQ(before + 1, m_Submission->GetFrameFence().GetValue());
    // The total is the full 32 MB chunk plus 1 MB of new capacity for the 256-byte upload.
    EXPECT_EQ(33u * 1024 * 1024, m_Submission->GetUploads().GetTotalCapacity());
    EXPECT_EQ(bytes, ReadBack(buffer.GetResource(), 256));
}
}
