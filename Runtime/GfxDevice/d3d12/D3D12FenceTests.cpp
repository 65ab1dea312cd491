/*
 * Checks the deferred-release list and the fence, first apart and then together. Counted objects
 * show in which order the list lets go; the fence tests then use real buffers and feed the
 * completed value from Wait into ReleaseUpTo. The list is reached without an instance and outlives
 * a test, so both fixtures empty it in TearDown.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <vector>

namespace
{
// A counted object that notes the order in which it is finally released.
class CountedObject : public IUnknown
{
public:
    // The count starts at 1, the reference that the deferred release takes over and later drops.
    CountedObject(int id, std::vector<int>& released) : m_Id(id), m_Count(1), m_Released(released) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown))
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_Count; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The object only notes its id and does not delete itself, because the tests keep it on
        // the stack or in a vector.
        if (--m_Count == 0)
            m_Released.push_back(m_Id);
        return m_Count;
    }
private:
    int               m_Id;
    ULONG             m_Count;
    std::vector<int>& m_Released;
};

class D3D12DeferredReleaseTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        D3D12DeferredRelease::ReleaseAll();
    }
    std::vector<int> m_Released;
};

TEST_F(D3D12DeferredReleaseTest, ReleaseUpToStopsAtTheFirstLaterValue)
{
    // Values in the order added: 1, 2, 5, 3. Completed 3 releases the first two only: the entry
    // of 5 holds back the later entry of 3.
    const uint64_t values[] = { 1, 2, 5, 3 };
    std::vector<CountedObject> objects;
    // The list is given the addresses of the elements, so the vector must not reallocate while it
    // is being filled.
    objects.reserve(4);
    for (int i = 0; i < 4; ++i)
    {
        objects.emplace_back(i, m_Released);
        D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, &objects[i], values[i]);
    }
    D3D12DeferredRelease::ReleaseUpTo(0);
    EXPECT_TRUE(m_Released.empty());
    D3D12DeferredRelease::ReleaseUpTo(3);
    EXPECT_EQ((std::vector<int>{ 0, 1 }), m_Released);
    EXPECT_EQ(2u, D3D12DeferredRelease::GetPendingCount());
    // Value 5 frees the entry that blocked the queue, and the entry of 3 behind it follows. Ids 2
    // and 3 thus go in the order they were added, not by value.
    D3D12DeferredRelease::ReleaseUpTo(5);
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3 }), m_Released);
    EXPECT_EQ(0u, D3D12DeferredRelease::GetPendingCount());
}

TEST_F(D3D12DeferredReleaseTest, ReleaseAllReleasesEverything)
{
    CountedObject a(7, m_Released), b(8, m_Released);
    // No completed value below the maximum would let this entry go, yet it is released, and first:
    // ReleaseAll keeps the adding order and ignores the values.
    D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, &a, UINT64_MAX);
    D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, &b, 4);
    D3D12DeferredRelease::ReleaseAll();
    EXPECT_EQ((std::vector<int>{ 7, 8 }), m_Released);
}

class D3D12FenceTest : public D3D12DeviceTest
{
protected:
    void TearDown() override
    {
        // This comes before the base fixture's teardown because a test may end with a device
        // resource still pending, as the one with the unreached value does.
        D3D12DeferredRelease::ReleaseAll();
        D3D12DeviceTest::TearDown();
    }
};

TEST_F(D3D12FenceTest, AWaitReturnsOnceTheQueueHasSignalledTheValue)
{
    // The 3 starts both the counter and the completed value, so waiting for 2 returns 3: the value
    // reached, not the one asked for.
    D3D12Fence fence(m_Device, 3, 10000);
    ASSERT_TRUE(fence.IsValid());
    EXPECT_EQ(3u, fence.GetValue());
    EXPECT_EQ(3u, fence.Wait(2));   // already passed
    // Increment moves only the CPU's counter. The wait can end only because the queue is told to
    // signal 4 afterwards.
    const uint64_t next = fence.Increment();
    EXPECT_EQ(4u, next);
    fence.Signal(m_Queue, next);
    EXPECT_EQ(4u, fence.Wait(next));
    EXPECT_FALSE(fence.IsDeviceRemoved());
    EXPECT_EQ(0u, ConsoleLinesContaining("Possible device removal"));
}

TEST_F(D3D12FenceTest, AValueNeverReachedEndsInDeviceRemovalAndNothingOfItIsReleased)
{
    // A resource whose release waits for the value the GPU never reaches.
    ID3D12Resource* buffer = CreateResource(D3D12_HEAP_TYPE_DEFAULT, BufferResourceDesc(256, D3D12_RESOURCE_FLAG_NONE, 0),
                                            D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, buffer);
    buffer->AddRef();   // the deferred release's own reference
    SetGlobalResourceState(buffer, 0x400);

    // No signal is ever queued for this fence, so the wait uses up its 30 ms and returns the
    // initial 0.
    D3D12Fence fence(m_Device, 0, 30);
    const uint64_t value = fence.Increment();
    D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, buffer, value);
    const uint64_t completed = fence.Wait(value);
    EXPECT_EQ(0u, completed);
    EXPECT_TRUE(fence.IsDeviceRemoved());
    EXPECT_EQ(1u, ConsoleLinesContaining("D3D12Fence::Wait(1) error: got 0. Possible device removal."));

    // Releases go only as far as the GPU got: the buffer stays.
    D3D12DeferredRelease::ReleaseUpTo(completed);
    // The entry waits for 1 and only 0 was completed, so it must stay pending.
    EXPECT_EQ(1u, D3D12DeferredRelease::GetPendingCount());
    EXPECT_EQ(0x400, GetGlobalResourceState(buffer));
    buffer->AddRef();
    // Release returns the count that is left, so the pair reads it without changing it: one
    // reference is the fixture's, one the pending entry's.
    EXPECT_EQ(2u, buffer->Release());
}

TEST_F(D3D12FenceTest, AReleasedResourceLeavesTheDeviceWideStates)
{
    ID3D12Resource* buffer = CreateResource(D3D12_HEAP_TYPE_DEFAULT, BufferResourceDesc(256, D3D12_RESOURCE_FLAG_NONE, 0),
                                            D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, buffer);
    buffer->AddRef();
    SetGlobalResourceState(buffer, 0x400);
    // Counted after the state was set, so the buffer's own entry is included and its release must
    // lower the size by exactly one.
    const size_t known = GetD3D12ResourceStates().Size();
    D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, buffer, 1);
    D3D12DeferredRelease::ReleaseUpTo(1);
    EXPECT_EQ(known - 1, GetD3D12ResourceStates().Size());
    // A resource that is no longer in the table reads as state 0. The pointer is still valid here,
    // as the fixture holds a reference.
    EXPECT_EQ(0u, GetGlobalResourceState(buffer));
    buffer->AddRef();
    EXPECT_EQ(1u, buffer->Release());   // only the fixture's reference is left
}
}
