/*
 * Drives a software D3D11 device through its public interfaces and checks how it treats compute
 * buffers, their views, hidden counters, byte copies and dispatches. A test calls Start first,
 * since the helpers use the device and context it creates. Buffer and View then make objects and
 * keep them for TearDown, which releases them and compares the number of live runtime objects with
 * the one Start saw. Effects are read back from the context's record and the buffers' bytes, and
 * refusals as a rise in the record's count of refused calls.
 */
#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/SoftwareMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class SoftwareComputeTest : public ::testing::Test
{
protected:
    // Returns nothing because the fatal ASSERT macros of GoogleTest can only be used in void
    // functions. The live count is taken before the device exists, so the device itself is part of
    // the leak check.
    void Start(D3D_FEATURE_LEVEL level)
    {
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
        SetSoftwareGraphicsMachine(machine);
        // The given level is the only one on offer, so the device cannot fall back to another and
        // the rules of exactly that level are tested.
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device,
                                          nullptr, &m_Context));
    }
    // The count is compared last, after the made objects, the context and the device have given up
    // the references held here; earlier it would still include them.
    void TearDown() override
    {
        for (ID3D11DeviceChild* object : m_Made)
            object->Release();
        SafeRelease(m_Context);
        SafeRelease(m_Device);
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }
    // Gives null when the device refuses the description, without failing the test, so that
    // callers can expect either outcome. A buffer that was made belongs to m_Made and must not be
    // released by the test.
    ID3D11Buffer* Buffer(UINT bytes, UINT bind, UINT misc, UINT stride)
    {
        const D3D11_BUFFER_DESC desc = {bytes, D3D11_USAGE_DEFAULT, bind, 0, misc, stride};
        ID3D11Buffer* buffer = nullptr;
        m_Device->CreateBuffer(&desc, nullptr, &buffer);
        if (buffer != nullptr)
            m_Made.push_back(buffer);
        return buffer;
    }
    // Follows the same pattern as Buffer: null means refused, and a view that was made is released
    // by TearDown. First and count are in elements, not bytes.
    ID3D11UnorderedAccessView* View(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT first, UINT count, UINT flags)
    {
        const D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {format, D3D11_UAV_DIMENSION_BUFFER, first, count, flags};
        ID3D11UnorderedAccessView* view = nullptr;
        m_Device->CreateUnorderedAccessView(buffer, &desc, &view);
        if (view != nullptr)
            m_Made.push_back(view);
        return view;
    }
    // A running total, so tests take it before the calls in question and compare the difference.
    int Refused() const { return GetSoftwareContextRecord(m_Context)->refusedCalls; }

    long m_Live = 0;
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
    // Holds one reference for each entry.
    std::vector<ID3D11DeviceChild*> m_Made;
};

const UINT kCompute = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;

// Each row states one description and whether a buffer should come out of it. The last two rows
// differ only in their binding: at level 10.0 the structured buffer is refused with random writes
// and made with shader reads alone.
TEST_F(SoftwareComputeTest, BufferKindsFollowTheRulesOfTheirLevel)
{
    struct Case { D3D_FEATURE_LEVEL level; UINT bytes, bind, misc, stride; bool made; };
    const Case cases[] = {
        {D3D_FEATURE_LEVEL_11_0, 64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, true},
        {D3D_FEATURE_LEVEL_11_0, 60, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, false},   // not whole structures
        {D3D_FEATURE_LEVEL_11_0, 64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 0, false},
        {D3D_FEATURE_LEVEL_11_0, 64, kCompute, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS, 0, true},
        {D3D_FEATURE_LEVEL_11_0, 62, kCompute, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS, 0, false},
        {D3D_FEATURE_LEVEL_11_0, 64, kCompute,
         D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS | D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, false},
        {D3D_FEATURE_LEVEL_11_0, 12, D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS, 4, true},
        {D3D_FEATURE_LEVEL_10_0, 12, D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS, 4, false},
        {D3D_FEATURE_LEVEL_10_0, 64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, false},   // random writes need 11.0
        {D3D_FEATURE_LEVEL_10_0, 64, D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, true},
    };
    for (const Case& c : cases)
    {
        // Each row gets a device of its own, because the feature level is fixed when the device is
        // created.
        Start(c.level);
        EXPECT_EQ(c.made, Buffer(c.bytes, c.bind, c.misc, c.stride) != nullptr) << c.bytes << " bytes, misc " << c.misc;
        TearDown();
        // GoogleTest calls TearDown once more after the test body, so pointers left in the list
        // would be released twice.
        m_Made.clear();
    }
}

// The 64-byte buffers hold four structures of 16 bytes or sixteen raw words of 4 bytes, and the
// views probe both sides of those limits.
TEST_F(SoftwareComputeTest, ViewsCoverWholeElementsOfTheirKind)
{
    Start(D3D_FEATURE_LEVEL_11_0);
    ID3D11Buffer* structured = Buffer(64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16);
    ID3D11Buffer* raw = Buffer(64, kCompute, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS, 0);
    ID3D11Buffer* readOnly = Buffer(64, D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16);
    ASSERT_TRUE(structured && raw && readOnly);
    EXPECT_NE(nullptr, View(structured, DXGI_FORMAT_UNKNOWN, 0, 4, 0));
    EXPECT_NE(nullptr, View(structured, DXGI_FORMAT_UNKNOWN, 3, 1, D3D11_BUFFER_UAV_FLAG_APPEND));
    EXPECT_EQ(nullptr, View(structured, DXGI_FORMAT_UNKNOWN, 1, 4, 0));          // past the fourth structure
    EXPECT_EQ(nullptr, View(structured, DXGI_FORMAT_R32_FLOAT, 0, 4, 0));        // structured views have no format
    EXPECT_EQ(nullptr, View(structured, DXGI_FORMAT_UNKNOWN, 0, 4, D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER));
    EXPECT_NE(nullptr, View(raw, DXGI_FORMAT_R32_TYPELESS, 0, 16, D3D11_BUFFER_UAV_FLAG_RAW));
    // 17 words need 68 bytes, one word more than the buffer has.
    EXPECT_EQ(nullptr, View(raw, DXGI_FORMAT_R32_TYPELESS, 0, 17, D3D11_BUFFER_UAV_FLAG_RAW));
    EXPECT_EQ(nullptr, View(raw, DXGI_FORMAT_UNKNOWN, 0, 16, D3D11_BUFFER_UAV_FLAG_COUNTER));     // counters are structured only
    EXPECT_EQ(nullptr, View(readOnly, DXGI_FORMAT_UNKNOWN, 0, 4, 0));            // no random-write binding

    D3D11_SHADER_RESOURCE_VIEW_DESC rawRead = {DXGI_FORMAT_R32_TYPELESS, D3D11_SRV_DIMENSION_BUFFEREX, 0, 0, 0, 0};
    rawRead.NumElements = 16;
    rawRead.BufferFlags = D3D11_BUFFEREX_SRV_FLAG_RAW;
    ID3D11ShaderResourceView* view = nullptr;
    EXPECT_EQ(S_OK, m_Device->CreateShaderResourceView(raw, &rawRead, &view));
    // This view was made without the View helper, so the test has to release it itself.
    SafeRelease(view);
    rawRead.NumElements = 17;
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateShaderResourceView(raw, &rawRead, &view));
    EXPECT_EQ(nullptr, view);
}

// Follows a hidden counter from the binding that sets it, through a rebinding that keeps it, to
// its copy in a buffer.
TEST_F(SoftwareComputeTest, HiddenCountersStartWhereBoundAndCopyIntoBuffers)
{
    Start(D3D_FEATURE_LEVEL_11_0);
    ID3D11Buffer* counted = Buffer(64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16);
    ID3D11Buffer* plain = Buffer(64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16);
    ID3D11Buffer* target = Buffer(8, D3D11_BIND_SHADER_RESOURCE, 0, 0);
    ASSERT_TRUE(counted && plain && target);
    ID3D11UnorderedAccessView* append = View(counted, DXGI_FORMAT_UNKNOWN, 0, 4, D3D11_BUFFER_UAV_FLAG_APPEND);
    ID3D11UnorderedAccessView* noCounter = View(plain, DXGI_FORMAT_UNKNOWN, 0, 4, 0);
    ASSERT_TRUE(append && noCounter);

    ID3D11UnorderedAccessView* views[2] = {append, noCounter};
    const UINT starts[2] = {5, 9};
    // The views land in slots 2 and 3, but the start values are indexed from the first view:
    // append gets 5, and the 9 is ignored because noCounter has no counter.
    m_Context->CSSetUnorderedAccessViews(2, 2, views, starts);
    EXPECT_EQ(5u, GetSoftwareUnorderedAccessCounter(append));
    EXPECT_EQ(0u, GetSoftwareUnorderedAccessCounter(noCounter));
    const UINT keep = static_cast<UINT>(-1);
    // A start value of -1 leaves the counter at 5, and slot 3, outside the range of this call,
    // keeps its view.
    m_Context->CSSetUnorderedAccessViews(2, 1, views, &keep);
    EXPECT_EQ(5u, GetSoftwareUnorderedAccessCounter(append));
    EXPECT_EQ(append, GetSoftwareContextRecord(m_Context)->computeUnorderedAccess[2]);
    EXPECT_EQ(noCounter, GetSoftwareContextRecord(m_Context)->computeUnorderedAccess[3]);

    // Offset 4 is the second UINT of the 8-byte target, so the first one must still be zero.
    m_Context->CopyStructureCount(target, 4, append);
    UINT copied[2];
    std::memcpy(copied, GetSoftwareBufferBytes(target)->data(), 8);
    EXPECT_EQ(0u, copied[0]);
    EXPECT_EQ(5u, copied[1]);

    // Three calls that must each be refused: 6 leaves 2 over when divided by 4, 8 + 4 exceeds 8
    // bytes, and slots 7 and 8 exceed the eight slots.
    const int refused = Refused();
    m_Context->CopyStructureCount(target, 6, append);     // not a multiple of 4
    m_Context->CopyStructureCount(target, 8, append);     // past the end
    m_Context->CSSetUnorderedAccessViews(7, 2, views, nullptr);   // slot 8 does not exist
    EXPECT_EQ(refused + 3, Refused());
    // Slot 7 exists but is still empty, which shows that the range is checked before any slot is
    // written.
    EXPECT_EQ(nullptr, GetSoftwareContextRecord(m_Context)->computeUnorderedAccess[7]);
}

TEST_F(SoftwareComputeTest, BuffersUpdateByteRangesAndCopyWhole)
{
    Start(D3D_FEATURE_LEVEL_11_0);
    ID3D11Buffer* buffer = Buffer(8, D3D11_BIND_SHADER_RESOURCE, 0, 0);
    ID3D11Buffer* other = Buffer(8, D3D11_BIND_SHADER_RESOURCE, 0, 0);
    ID3D11Buffer* shorter = Buffer(4, D3D11_BIND_SHADER_RESOURCE, 0, 0);
    ASSERT_TRUE(buffer && other && shorter);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The box is given as left, top, front, right, bottom, back, so it covers bytes 2, 3 and 4.
    const D3D11_BOX middle = {2, 0, 0, 5, 1, 1};
    m_Context->UpdateSubresource(buffer, 0, &middle, bytes, 0, 0);
    const std::vector<uint8_t> updated = {0, 0, 1, 2, 3, 0, 0, 0};
    EXPECT_EQ(updated, *GetSoftwareBufferBytes(buffer));
    m_Context->CopyResource(other, buffer);
    EXPECT_EQ(updated, *GetSoftwareBufferBytes(other));

    const int refused = Refused();
    // Right is 9 in a buffer of 8 bytes. The copy after it fails because 8 bytes do not go into a
    // buffer of 4.
    const D3D11_BOX past = {6, 0, 0, 9, 1, 1};
    m_Context->UpdateSubresource(buffer, 0, &past, bytes, 0, 0);
    m_Context->CopyResource(shorter, buffer);
    EXPECT_EQ(refused + 2, Refused());
    EXPECT_EQ(updated, *GetSoftwareBufferBytes(buffer));
}

// Pixel random-write views share their slot numbers with the render targets, so they must start at
// or after the target count.
TEST_F(SoftwareComputeTest, PixelRandomWritesFollowTheTargetsAndLeaveWithThePlainBinding)
{
    Start(D3D_FEATURE_LEVEL_11_0);
    ID3D11Buffer* buffer = Buffer(64, kCompute, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16);
    ASSERT_NE(nullptr, buffer);
    ID3D11UnorderedAccessView* view = View(buffer, DXGI_FORMAT_UNKNOWN, 0, 4, D3D11_BUFFER_UAV_FLAG_COUNTER);
    ASSERT_NE(nullptr, view);
    ID3D11RenderTargetView* none = nullptr;
    const UINT two = 2;
    // One target, even a null one, takes slot 0, so slot 1 is the first free one for the view.
    m_Context->OMSetRenderTargetsAndUnorderedAccessViews(1, &none, nullptr, 1, 1, &view, &two);
    EXPECT_EQ(view, GetSoftwareContextRecord(m_Context)->pixelUnorderedAccess[1]);
    EXPECT_EQ(2u, GetSoftwareUnorderedAccessCounter(view));

    const int refused = Refused();
    m_Context->OMSetRenderTargetsAndUnorderedAccessViews(2, nullptr, nullptr, 2, 1, &view, nullptr);   // targets without views
    ID3D11RenderTargetView* targets[2] = {};
    m_Context->OMSetRenderTargetsAndUnorderedAccessViews(2, targets, nullptr, 1, 1, &view, nullptr);   // below the targets
    // The array holds a single view although the count is 2; the call is refused on its range
    // before the array is read.
    m_Context->OMSetRenderTargetsAndUnorderedAccessViews(0, nullptr, nullptr, 7, 2, &view, nullptr);   // past slot 7
    EXPECT_EQ(refused + 3, Refused());
    EXPECT_EQ(view, GetSoftwareContextRecord(m_Context)->pixelUnorderedAccess[1]);

    // Binding targets without random-write views empties those slots too.
    m_Context->OMSetRenderTargets(1, &none, nullptr);
    EXPECT_EQ(nullptr, GetSoftwareContextRecord(m_Context)->pixelUnorderedAccess[1]);
}

// No compute shader is bound, and the dispatch is still recorded, with a null shader.
TEST_F(SoftwareComputeTest, DispatchesRecordTheirGroupsAndShader)
{
    Start(D3D_FEATURE_LEVEL_11_0);
    m_Context->Dispatch(4, 2, 1);
    const SoftwareContextRecord* record = GetSoftwareContextRecord(m_Context);
    ASSERT_EQ(1u, record->dispatches.size());
    EXPECT_EQ(4u, record->dispatches[0].x);
    EXPECT_EQ(2u, record->dispatches[0].y);
    EXPECT_EQ(1u, record->dispatches[0].z);
    EXPECT_EQ(nullptr, record->dispatches[0].shader);
}
}
