/*
 * Checks the software DXGI runtime through its COM interfaces, and its private data store and
 * machine profiles directly. The DXGITest cases install the "two-adapters" machine before making a
 * factory, then walk from factory to adapter to output. The fixture compares the count of live
 * runtime objects before and after each case, so a reference a test forgets to release fails that
 * test. The last two tests need no fixture, since they neither install a machine nor make runtime
 * objects.
 */
#include "External/DXGI/DXGI.h"
#include "External/DXGI/PrivateData.h"
#include "External/DXGI/SoftwareMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class DXGITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the test makes any object, so TearDown compares against whatever was alive
        // already.
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("two-adapters", m_Machine));
        // The installed machine is process-wide. Setting it again for each test keeps changes such
        // as hasFactory2 = false from reaching the next one.
        SetSoftwareGraphicsMachine(m_Machine);
    }
    void TearDown() override { EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount()); }

    long m_Live = 0;
    SoftwareGraphicsMachine m_Machine;
};

TEST_F(DXGITest, FactoryEnumeratesTheMachineAdaptersThenNotFound)
{
    IDXGIFactory* factory = nullptr;
    ASSERT_EQ(S_OK, CreateDXGIFactory1(IID_IDXGIFactory, reinterpret_cast<void**>(&factory)));
    IDXGIAdapter* adapter = nullptr;
    DXGI_ADAPTER_DESC desc;
    // Index 1 is the second adapter of the profile, so the values below also prove that
    // enumeration keeps the profile's order.
    ASSERT_EQ(S_OK, factory->EnumAdapters(1, &adapter));
    ASSERT_EQ(S_OK, adapter->GetDesc(&desc));
    EXPECT_EQ(std::u16string(u"Tolva Headset GPU"), std::u16string(desc.Description));
    EXPECT_EQ(0x8086u, desc.VendorId);
    EXPECT_EQ(0x2000u, desc.AdapterLuid.LowPart);
    EXPECT_EQ(1024u * 1024 * 1024, desc.DedicatedVideoMemory);

    IDXGIFactory* parent = nullptr;
    ASSERT_EQ(S_OK, adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(&parent)));
    EXPECT_EQ(factory, parent);
    parent->Release();
    adapter->Release();

    // Starts as a non-null dummy, so the null check below proves that EnumAdapters cleared it.
    IDXGIAdapter* none = reinterpret_cast<IDXGIAdapter*>(&desc);
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, factory->EnumAdapters(2, &none));
    EXPECT_EQ(nullptr, none);
    factory->Release();
}

TEST_F(DXGITest, OutputsEndWithNotFoundAndHoldTheirAdapter)
{
    IDXGIFactory* factory = nullptr;
    ASSERT_EQ(S_OK, CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(&factory)));
    IDXGIAdapter* adapter = nullptr;
    ASSERT_EQ(S_OK, factory->EnumAdapters(0, &adapter));
    // Released early on purpose: the adapter must go on working without the test's own factory
    // reference.
    factory->Release();
    IDXGIOutput* output = nullptr;
    ASSERT_EQ(S_OK, adapter->EnumOutputs(0, &output));
    IDXGIOutput* second = nullptr;
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, adapter->EnumOutputs(1, &second));
    // From here the test holds just the output, and GetDesc must still succeed.
    adapter->Release();
    DXGI_OUTPUT_DESC desc;
    ASSERT_EQ(S_OK, output->GetDesc(&desc));
    EXPECT_TRUE(desc.AttachedToDesktop);
    output->Release();
}

TEST_F(DXGITest, SecondFactoryInterfaceFollowsTheMachine)
{
    for (bool has : {true, false})
    {
        // The changed machine is installed before the factory is made, so both the factory and its
        // QueryInterface answer see it.
        m_Machine.hasFactory2 = has;
        m_Machine.windowedStereo = true;
        SetSoftwareGraphicsMachine(m_Machine);
        IDXGIFactory* factory = nullptr;
        ASSERT_EQ(S_OK, CreateDXGIFactory1(IID_IDXGIFactory, reinterpret_cast<void**>(&factory)));
        IDXGIFactory2* factory2 = nullptr;
        EXPECT_EQ(has ? S_OK : E_NOINTERFACE, factory->QueryInterface(IID_IDXGIFactory2, reinterpret_cast<void**>(&factory2)));
        if (factory2 != nullptr)
        {
            EXPECT_TRUE(factory2->IsWindowedStereoEnabled());
            factory2->Release();
        }
        factory->Release();
    }
}

TEST(PrivateDataStoreTest, SetReplacesAndEmptyRemoves)
{
    PrivateDataStore store;
    char room[8] = {};
    UINT size = sizeof(room);
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, store.Get(WKPDID_D3DDebugObjectName, &size, room));
    store.Set(WKPDID_D3DDebugObjectName, 3, "abc");
    // The second value is shorter than the first, so appending or a partial overwrite would show
    // up in the size.
    store.Set(WKPDID_D3DDebugObjectName, 2, "xy");
    size = sizeof(room);
    ASSERT_EQ(S_OK, store.Get(WKPDID_D3DDebugObjectName, &size, room));
    EXPECT_EQ(2u, size);
    EXPECT_EQ(std::string("xy"), std::string(room, size));
    // One byte of room for two stored bytes. Get overwrites size, which is why it is set again
    // before each call.
    size = 1;
    EXPECT_EQ(DXGI_ERROR_MORE_DATA, store.Get(WKPDID_D3DDebugObjectName, &size, room));
    store.Set(WKPDID_D3DDebugObjectName, 0, nullptr);
    size = sizeof(room);
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, store.Get(WKPDID_D3DDebugObjectName, &size, room));
}

TEST(SoftwareMachineTest, UnknownProfileIsRefused)
{
    SoftwareGraphicsMachine machine;
    EXPECT_FALSE(GetSoftwareGraphicsMachineProfile("no-such-machine", machine));
    // An empty adapter list is a valid machine, so the return value is what tells a known name
    // from an unknown one.
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("no-hardware", machine));
    EXPECT_TRUE(machine.adapters.empty());
}
}
