/*
 * Checks the swap chain: which descriptions it accepts, how presents walk through its buffers,
 * what image a present leaves behind, and how resizing and full screen behave. The fixture
 * supplies a direct queue, an allocator and a one-slot view heap on a device shared by the whole
 * process, and the tests put the chain they create into m_Chain so that TearDown releases it.
 * Pixels are tested by clearing buffers through ClearBuffer, presenting, and reading the result
 * with GetPresentedImage. Tests start from the description ChainDesc builds and vary it or the
 * calls made on the chain.
 */
#include "External/D3D12/D3D12DXGI.h"
#include "External/D3D12/TestFixtures/D3D12TestDevice.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace D3D12DXGI;

// Only the address matters: it is passed as the window argument, and no test here reads or writes
// the value.
int gWindowStandIn;

// Builds the description that the tests create chains from successfully; the refusal test breaks
// one field of it at a time. Fields not set here stay zero, so the chain is not stereo. Three
// buffers are what give the index sequence 0, 1, 2, 0, 1 checked below, and a different count
// would change those expectations.
DXGI_SWAP_CHAIN_DESC1 ChainDesc(UINT width, UINT height)
{
    DXGI_SWAP_CHAIN_DESC1 desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_SHADER_INPUT;
    desc.BufferCount = 3;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    return desc;
}

// A chain on a direct queue of a device that clears its buffers. The software Vulkan driver
// keeps blocks of every device that drew: the tests share one device for the process.
class D3D12DXGISwapChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The function-local static is initialised once, by the first test that runs, and later
        // tests get the same pointer. TearDown therefore leaves the device alone and releases just
        // what SetUp and the test made on it.
        static ID3D12Device* const shared = CreateD3D12TestDevice();
        m_Device = shared;
        ASSERT_NE(nullptr, m_Device);
        D3D12_COMMAND_QUEUE_DESC desc = {};
        desc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
        ASSERT_EQ(S_OK, m_Device->CreateCommandQueue(&desc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&m_Queue)));
        ASSERT_EQ(S_OK, m_Device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator,
                                                         reinterpret_cast<void**>(&m_Allocator)));
        ASSERT_EQ(S_OK, m_Device->CreateDescriptorHeap(&kViewHeap, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&m_Views)));
    }
    // Runs even when an ASSERT in SetUp or in the test gave up early, so each pointer may still be
    // null. The chain goes before the queue it was created on.
    void TearDown() override
    {
        if (m_Chain != nullptr)
            m_Chain->Release();
        if (m_Views != nullptr)
            m_Views->Release();
        if (m_Allocator != nullptr)
            m_Allocator->Release();
        if (m_Queue != nullptr)
            m_Queue->Release();
    }

    // Clears the buffer (in the present state) through a list of the test's own on the queue.
    void ClearBuffer(UINT index, const float color[4])
    {
        ID3D12Resource* buffer = nullptr;
        ASSERT_EQ(S_OK, m_Chain->GetBuffer(index, IID_ID3D12Resource, reinterpret_cast<void**>(&buffer)));
        D3D12_CPU_DESCRIPTOR_HANDLE view;
        m_Views->GetCPUDescriptorHandleForHeapStart(&view);
        // The view names its format because the buffer resource itself is typeless, and a typeless
        // resource gives a view no format to fall back on.
        D3D12_RENDER_TARGET_VIEW_DESC viewDesc = {};
        viewDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        viewDesc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
        m_Device->CreateRenderTargetView(buffer, &viewDesc, view);
        ASSERT_EQ(S_OK, m_Allocator->Reset());
        ID3D12GraphicsCommandList* list = nullptr;
        ASSERT_EQ(S_OK, m_Device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, m_Allocator, nullptr, IID_ID3D12GraphicsCommandList,
                                                    reinterpret_cast<void**>(&list)));
        D3D12_RESOURCE_BARRIER barrier = {};
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
        barrier.Transition.pResource = buffer;
        barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
        barrier.Transition.StateBefore = D3D12_RESOURCE_STATE_PRESENT;
        barrier.Transition.StateAfter = D3D12_RESOURCE_STATE_RENDER_TARGET;
        list->ResourceBarrier(1, &barrier);
        list->ClearRenderTargetView(view, color, 0, nullptr);
        // Swapping the two states turns the same barrier into its reverse, from render target back
        // to present.
        std::swap(barrier.Transition.StateBefore, barrier.Transition.StateAfter);
        list->ResourceBarrier(1, &barrier);
        ASSERT_EQ(S_OK, list->Close());
        ID3D12CommandList* lists[] = {list};
        m_Queue->ExecuteCommandLists(1, lists);
        // The allocator is reset for the next clear only once the queue has done this one.
        ID3D12Fence* fence = nullptr;
        // The fence starts at 0 and the queue signals 1 after the clear, so the loop ends only
        // when the list has been executed.
        ASSERT_EQ(S_OK, m_Device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_ID3D12Fence, reinterpret_cast<void**>(&fence)));
        ASSERT_EQ(S_OK, m_Queue->Signal(fence, 1));
        while (fence->GetCompletedValue() < 1)
            std::this_thread::yield();
        fence->Release();
        list->Release();
        buffer->Release();
    }

    // One render target descriptor is enough: ClearBuffer rewrites it for each buffer and records
    // the clear right afterwards.
    static constexpr D3D12_DESCRIPTOR_HEAP_DESC kViewHeap = {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};

    // Borrowed from the static in SetUp, so never released here. The four pointers below each own
    // a reference that TearDown drops.
    ID3D12Device*           m_Device = nullptr;
    ID3D12CommandQueue*     m_Queue = nullptr;
    ID3D12CommandAllocator* m_Allocator = nullptr;
    ID3D12DescriptorHeap*   m_Views = nullptr;
    IDXGISwapChain3*        m_Chain = nullptr;
};

// Each case changes one field of a good description, so a refusal can be put down to that field.
// The buffer counts 1 and 17 lie just outside the 2 to 16 that flip chains allow.
TEST_F(D3D12DXGISwapChainTest, DescriptionsAChainCannotHaveAreRefused)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(DXGI_SWAP_CHAIN_DESC1&);
    };
    const Case cases[] = {
        {"no width", [](DXGI_SWAP_CHAIN_DESC1& d) { d.Width = 0; }},
        {"one buffer", [](DXGI_SWAP_CHAIN_DESC1& d) { d.BufferCount = 1; }},
        {"17 buffers", [](DXGI_SWAP_CHAIN_DESC1& d) { d.BufferCount = 17; }},
        {"multisampled flip chain", [](DXGI_SWAP_CHAIN_DESC1& d) { d.SampleDesc.Count = 4; }},
        {"stereo", [](DXGI_SWAP_CHAIN_DESC1& d) { d.Stereo = TRUE; }},
        {"a float format", [](DXGI_SWAP_CHAIN_DESC1& d) { d.Format = DXGI_FORMAT_R16G16B16A16_FLOAT; }},
        {"the blit effect", [](DXGI_SWAP_CHAIN_DESC1& d) { d.SwapEffect = 0; }},
    };
    for (const Case& c : cases)
    {
        DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc(64, 32);
        c.change(desc);
        // Starts out non-null so that the check below proves the failing call itself cleared the
        // pointer.
        IDXGISwapChain3* chain = reinterpret_cast<IDXGISwapChain3*>(&gWindowStandIn);
        EXPECT_EQ(DXGI_ERROR_INVALID_CALL, CreateSwapChain(m_Queue, &gWindowStandIn, &desc, nullptr, &chain)) << c.name;
        EXPECT_EQ(nullptr, chain) << c.name;
    }
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc(64, 32);
    IDXGISwapChain3* chain = nullptr;
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, CreateSwapChain(m_Queue, nullptr, &desc, nullptr, &chain)) << "no window";
    // The device is a valid COM object but not a command queue, so the refusal has to come from
    // checking what kind of object was passed.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, CreateSwapChain(m_Device, &gWindowStandIn, &desc, nullptr, &chain)) << "a device, not a queue";
}

TEST_F(D3D12DXGISwapChainTest, BuffersAreTypelessResourcesOfTheDeviceAndPresentsCycleThroughThem)
{
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc(64, 32);
    ASSERT_EQ(S_OK, CreateSwapChain(m_Queue, &gWindowStandIn, &desc, nullptr, &m_Chain));
    for (UINT i = 0; i < 3; ++i)
    {
        ID3D12Resource* buffer = nullptr;
        ASSERT_EQ(S_OK, m_Chain->GetBuffer(i, IID_ID3D12Resource, reinterpret_cast<void**>(&buffer)));
        D3D12_RESOURCE_DESC resource;
        buffer->GetDesc(&resource);
        EXPECT_EQ(64u, resource.Width);
        EXPECT_EQ(32u, resource.Height);
        // The chain was described as UNORM, yet its buffers report the typeless format of the same
        // family, which leaves the choice of format to the views.
        EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_TYPELESS, resource.Format);
        EXPECT_NE(0, resource.Flags & D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET);
        // GetDevice adds a reference for the caller, which has to be given back because the device
        // outlives the test.
        ID3D12Device* owner = nullptr;
        ASSERT_EQ(S_OK, buffer->GetDevice(IID_ID3D12Device, reinterpret_cast<void**>(&owner)));
        EXPECT_EQ(m_Device, owner);
        owner->Release();
        buffer->Release();
    }
    // Three buffers have the indices 0 to 2, so 3 is the first one out of range.
    ID3D12Resource* past = nullptr;
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Chain->GetBuffer(3, IID_ID3D12Resource, reinterpret_cast<void**>(&past)));

    // The index is read before each present: it starts at 0, moves on by one per present and wraps
    // after 2, so five presents start on 0, 1, 2, 0 and 1.
    const UINT expected[] = {0, 1, 2, 0, 1};
    for (UINT index : expected)
    {
        EXPECT_EQ(index, m_Chain->GetCurrentBackBufferIndex());
        ASSERT_EQ(S_OK, m_Chain->Present1(0, DXGI_PRESENT_RESTART, nullptr));
    }
    EXPECT_EQ(5u, GetPresentCount(m_Chain));
    // Sync intervals run from 0 to 4, so 5 is the first one refused. The second call has a valid
    // interval and is refused for its flags.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Chain->Present1(5, 0, nullptr));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Chain->Present1(1, 0x1, nullptr));
}

TEST_F(D3D12DXGISwapChainTest, APresentKeepsTheImageOfTheBufferItShowed)
{
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc(20, 10);
    ASSERT_EQ(S_OK, CreateSwapChain(m_Queue, &gWindowStandIn, &desc, nullptr, &m_Chain));
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    // Nothing has been presented yet, so there is no image to return.
    EXPECT_FALSE(GetPresentedImage(m_Chain, pixels, width, height));

    // Buffer 0 in one colour, buffer 1 in another: each present shows the buffer it was on.
    // round(255 x) of 0.25, 0.5, 0.75 and of 1, 0.2, 0.
    const float first[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float second[4] = {1.0f, 0.2f, 0.0f, 1.0f};
    // Both buffers are filled before the first present. If a present captured the wrong buffer,
    // the first comparison would find the second colour.
    ClearBuffer(0, first);
    ClearBuffer(1, second);
    // Worked out per channel: 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and so 128, 0.75 gives
    // 191.25 and so 191, while 0.2 gives exactly 51.
    const uint8_t expected[2][4] = {{64, 128, 191, 255}, {255, 51, 0, 255}};
    for (const uint8_t* colour : expected)
    {
        ASSERT_EQ(S_OK, m_Chain->Present1(1, 0, nullptr));
        ASSERT_TRUE(GetPresentedImage(m_Chain, pixels, width, height));
        EXPECT_EQ(20u, width);
        EXPECT_EQ(10u, height);
        // Four bytes per pixel with no padding between rows: 20 x 10 x 4 = 800. The loop below
        // relies on this when it steps by 4, and i / 4 in its messages is the pixel number.
        ASSERT_EQ(20u * 10u * 4u, pixels.size());
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            ASSERT_EQ(colour[0], pixels[i]) << i / 4;
            ASSERT_EQ(colour[1], pixels[i + 1]) << i / 4;
            ASSERT_EQ(colour[2], pixels[i + 2]) << i / 4;
            ASSERT_EQ(colour[3], pixels[i + 3]) << i / 4;
        }
    }
    // A queue is not a swap chain, so it has no presented image.
    EXPECT_FALSE(GetPresentedImage(m_Queue, pixels, width, height));
}

TEST_F(D3D12DXGISwapChainTest, BuffersAreResizedOnlyOnceNobodyElseHoldsThem)
{
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc(64, 32);
    ASSERT_EQ(S_OK, CreateSwapChain(m_Queue, &gWindowStandIn, &desc, nullptr, &m_Chain));
    // Moves the current index to 1, so that the index of 0 expected after the resize shows a
    // restart and not just an untouched chain.
    ASSERT_EQ(S_OK, m_Chain->Present1(1, 0, nullptr));
    ID3D12Resource* held = nullptr;
    // An outside reference to a single buffer, not even the current one, is enough to block the
    // resize.
    ASSERT_EQ(S_OK, m_Chain->GetBuffer(2, IID_ID3D12Resource, reinterpret_cast<void**>(&held)));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Chain->ResizeBuffers(3, 128, 96, DXGI_FORMAT_UNKNOWN, 0));
    held->Release();
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, m_Chain->ResizeBuffers(3, 128, 96, DXGI_FORMAT_R16G16B16A16_FLOAT, 0));

    ASSERT_EQ(S_OK, m_Chain->ResizeBuffers(3, 128, 96, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH));
    DXGI_SWAP_CHAIN_DESC1 now = {};
    ASSERT_EQ(S_OK, m_Chain->GetDesc1(&now));
    EXPECT_EQ(128u, now.Width);
    EXPECT_EQ(96u, now.Height);
    // DXGI_FORMAT_UNKNOWN in the resize means keeping the format the chain already had.
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, now.Format);
    EXPECT_EQ(0u, m_Chain->GetCurrentBackBufferIndex());
    ASSERT_EQ(S_OK, m_Chain->GetBuffer(1, IID_ID3D12Resource, reinterpret_cast<void**>(&held)));
    D3D12_RESOURCE_DESC resource;
    held->GetDesc(&resource);
    EXPECT_EQ(128u, resource.Width);
    EXPECT_EQ(96u, resource.Height);
    held->Release();

    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    // Shows that the new buffers can be presented and that the image takes the new size: 128 x 96
    // x 4 = 49152 bytes. Nothing was drawn, so the contents are not compared.
    ASSERT_EQ(S_OK, m_Chain->Present1(1, 0, nullptr));
    ASSERT_TRUE(GetPresentedImage(m_Chain, pixels, width, height));
    EXPECT_EQ(128u * 96u * 4u, pixels.size());
}

TEST_F(D3D12DXGISwapChainTest, FullScreenStateIsKeptAndTheFactoryMakesChainsForItsQueue)
{
    IDXGIFactory4* factory = nullptr;
    ASSERT_EQ(S_OK, CreateD3D12TestFactory(0, IID_IDXGIFactory4, reinterpret_cast<void**>(&factory)));
    const DXGI_SWAP_CHAIN_DESC1 desc = ChainDesc(64, 32);
    // Zeroed, so Windowed is FALSE and the chain is asked to start in full screen. The first state
    // check below depends on that.
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen = {};
    ASSERT_EQ(S_OK, factory->CreateSwapChainForHwnd(m_Queue, &gWindowStandIn, &desc, &fullscreen, nullptr, &m_Chain));
    EXPECT_EQ(S_OK, factory->MakeWindowAssociation(&gWindowStandIn, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, factory->MakeWindowAssociation(nullptr, 0));
    // The chain is used from here on without the test's reference to the factory.
    factory->Release();

    DXGI_SWAP_CHAIN_FULLSCREEN_DESC state = {};
    ASSERT_EQ(S_OK, m_Chain->GetFullscreenDesc(&state));
    EXPECT_FALSE(state.Windowed);
    ASSERT_EQ(S_OK, m_Chain->SetFullscreenState(FALSE, nullptr));
    ASSERT_EQ(S_OK, m_Chain->GetFullscreenDesc(&state));
    EXPECT_TRUE(state.Windowed);
    void* asChain = nullptr;
    ASSERT_EQ(S_OK, m_Chain->QueryInterface(IID_IDXGISwapChain3, &asChain));
    EXPECT_EQ(static_cast<void*>(m_Chain), asChain);
    // Gives back the reference QueryInterface added; the one from creation is left for TearDown.
    m_Chain->Release();
}
}
