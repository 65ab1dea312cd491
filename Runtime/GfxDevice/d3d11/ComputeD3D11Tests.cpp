/*
 * Tests the compute side through the device's public calls, against a software Direct3D 11 whose
 * recorded state the expectations read back. Each test makes its own device, some of them one per
 * machine description, and then checks created objects, bound slots, logged errors and buffer
 * contents. Several tests bind one valid and one out-of-range slot together to show that the bad
 * one is skipped without harm to its neighbour. The last two also need a bound render target,
 * which the fixture makes and frees.
 */
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace dxbcwriter;

// Keeps one render surface per test. A second BoundTarget call would overwrite the handle, and
// TearDown would then destroy only the later surface.
class D3D11ComputeTest : public D3D11DeviceTest
{
protected:
    RenderSurfaceD3D11* BoundTarget(TextureID id)
    {
        m_Surface = m_Device->CreateRenderColorSurface(id, 4, 4, 1, 1, kTexDim2D, 0, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = m_Surface;
        m_Device->SetRenderTargets(setup);
        return static_cast<RenderSurfaceD3D11*>(m_Surface.object);
    }
    void TearDown() override
    {
        // The surface goes while the device still exists, hence before the base class tears down.
        // Tests that bind no target leave the handle invalid and skip this.
        if (m_Device != nullptr && m_Surface.IsValid())
            m_Device->DestroyRenderSurface(m_Surface);
        D3D11DeviceTest::TearDown();
    }
    RenderSurfaceHandle m_Surface;
};

// The program chunk is the only one, without signatures; the tests need code that the device
// accepts, not a kernel that computes something.
std::vector<uint8_t> ComputeCode()
{
    return Container({ProgramChunk("SHEX", 5, 5, 0)});
}

// The same code is offered on both machines, so a difference in the result comes from the feature
// level.
TEST_F(D3D11ComputeTest, ProgramsNeedLevelEleven)
{
    struct Case { const char* machine; bool made; };
    const Case cases[] = {{"default", true}, {"level-10-1", false}};
    for (const Case& c : cases)
    {
        UseMachine(c.machine);
        ASSERT_NE(nullptr, MakeDevice());
        const std::vector<uint8_t> code = ComputeCode();
        ComputeProgramHandle program = m_Device->CreateComputeProgram(code.data(), code.size());
        EXPECT_EQ(c.made, program.IsValid()) << c.machine;
        if (program.IsValid())
        {
            EXPECT_EQ(std::string(Format("ComputeShader-%d", static_cast<int>(code.size())).c_str()),
                      GetSoftwareDebugName(static_cast<ID3D11ComputeShader*>(program.object)));
        }
        // On the lower level this destroys an empty handle, which has to be harmless.
        m_Device->DestroyComputeProgram(program);
        EXPECT_FALSE(program.IsValid());
        DestroyDevice();
    }
}

TEST_F(D3D11ComputeTest, BuffersTakeTheDescriptionOfTheirKind)
{
    struct Case { const char* machine; int count, stride; uint32_t flags; UINT bytes, misc; bool views; };
    // The byte counts are count times stride, 8 * 16 = 128, except for indirect arguments: 1 * 4
    // is raised to 12 at level 11, while level 10.1 keeps 4 and sets no flag. The views column
    // stands for both views, as a buffer has both or neither.
    const Case cases[] = {
        {"default", 8, 16, 0, 128, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, true},
        {"default", 8, 4, 1, 32, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS, true},
        {"default", 8, 16, kComputeBufferAppend, 128, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, true},
        {"default", 1, 4, kComputeBufferDrawIndirect, 12, D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS, false},
        {"level-10-1", 8, 16, 0, 128, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, false},
        {"level-10-1", 1, 4, kComputeBufferDrawIndirect, 4, 0, false},
    };
    for (const Case& c : cases)
    {
        UseMachine(c.machine);
        ASSERT_NE(nullptr, MakeDevice());
        const ComputeBufferID id = m_Device->CreateComputeBufferID();
        m_Device->CreateComputeBuffer(id, c.count, c.stride, c.flags);
        // Points into the device's own record, so it must not be used after the destroy call
        // below.
        const D3D11ComputeBuffer* buffer = m_Device->FindComputeBuffer(id);
        ASSERT_NE(nullptr, buffer);
        D3D11_BUFFER_DESC desc;
        buffer->buffer->GetDesc(&desc);
        EXPECT_EQ(c.bytes, desc.ByteWidth) << c.machine << " flags " << c.flags;
        EXPECT_EQ(c.misc, desc.MiscFlags);
        EXPECT_EQ(c.views, buffer->uav != nullptr);
        EXPECT_EQ(c.views, buffer->srv != nullptr);
        EXPECT_EQ(std::string(Format("ComputeBuffer-%dx%d", c.count, c.stride).c_str()), GetSoftwareDebugName(buffer->buffer));
        m_Device->DestroyComputeBuffer(id);
        EXPECT_EQ(nullptr, m_Device->FindComputeBuffer(id));
        DestroyDevice();
    }
}

TEST_F(D3D11ComputeTest, DataRoundTripsWithinTheBufferAndCountersCopyOut)
{
    ASSERT_NE(nullptr, MakeDevice());
    const ComputeBufferID ints = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(ints, 4, 4, 0);
    // 24 bytes go to a buffer of 4 * 4 = 16, so 50 and 60 have no place in it.
    const int written[6] = {10, 20, 30, 40, 50, 60};
    m_Device->SetComputeBufferData(ints, written, sizeof(written));     // two past the end are dropped
    // The -1 filling shows where reading stops: the last two entries must survive although all 24
    // bytes are asked for.
    int read[6] = {-1, -1, -1, -1, -1, -1};
    m_Device->GetComputeBufferData(ints, read, sizeof(read));
    const int expected[6] = {10, 20, 30, 40, -1, -1};
    EXPECT_EQ(0, std::memcmp(expected, read, sizeof(read)));
    m_Device->GetComputeBufferData(ints + 1000, read, sizeof(read));   // unknown: nothing
    EXPECT_EQ(0, std::memcmp(expected, read, sizeof(read)));

    // A counter buffer whose counter stands at 3 (as a kernel would leave it).
    const ComputeBufferID counted = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(counted, 8, 4, kComputeBufferCounter);
    ID3D11UnorderedAccessView* view = m_Device->FindComputeBuffer(counted)->uav;
    ASSERT_NE(nullptr, view);
    const UINT start = 3;
    // Binding with an initial count sets the hidden counter, which stands in for a kernel that
    // appended three elements.
    GetD3D11Context()->CSSetUnorderedAccessViews(0, 1, &view, &start);
    // Byte offset 8 is the third int, so the 3 replaces 30.
    m_Device->CopyComputeBufferCount(counted, ints, 8);
    m_Device->CopyComputeBufferCount(ints, ints, 0);     // a structured buffer without counter copies 0
    // Both counts were written over the earlier data: 0 replaces 10 and 3 replaces 30, while 20
    // and 40 remain.
    m_Device->GetComputeBufferData(ints, read, 16);
    const int counts[4] = {0, 20, 3, 40};
    EXPECT_EQ(0, std::memcmp(counts, read, 16));
    m_Device->DestroyComputeBuffer(ints);
    m_Device->DestroyComputeBuffer(counted);
}

TEST_F(D3D11ComputeTest, ResourcesBindInsideTheTablesAndDispatchLeavesNoRandomWrites)
{
    ASSERT_NE(nullptr, MakeDevice());
    const ComputeBufferID input = m_Device->CreateComputeBufferID();
    const ComputeBufferID output = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(input, 4, 16, 0);
    m_Device->CreateComputeBuffer(output, 4, 16, 0);
    const ComputeBufferID inputs[2] = {input, input};
    // Each pair from here on holds one slot inside the table and one outside: 5 and 300 of 128
    // view slots.
    const int inputPoints[2] = {5, 300};
    const ComputeBufferCounter counters[2];
    const ComputeBufferID outputs[2] = {output, output};
    // Slot 8 is the first past the eight random-write slots. Neither value has the texture bit, so
    // both name buffers.
    const uint32_t outputPoints[2] = {2, 8};
    // Built-in sampler 1 in the high half, slots 3 and 16 in the low half; 16 is the first slot
    // past the table.
    const uint32_t samplers[2] = {(1u << 16) | 3u, (1u << 16) | 16u};
    ComputeDispatchResources resources;
    resources.inputCount = 2;
    resources.inputBuffers = inputs;
    resources.inputBindPoints = inputPoints;
    resources.inputCounters = counters;
    resources.outputCount = 2;
    resources.outputBuffers = outputs;
    resources.outputBindPoints = outputPoints;
    resources.outputCounters = counters;
    resources.samplerCount = 2;
    resources.samplers = samplers;
    m_Device->UpdateComputeResources(resources);

    EXPECT_EQ(m_Device->FindComputeBuffer(input)->srv, Record().shaderResources[kSoftwareCS][5]);
    EXPECT_EQ(m_Device->FindComputeBuffer(output)->uav, Record().computeUnorderedAccess[2]);
    EXPECT_EQ(m_Device->GetTextures().GetBuiltinSamplerState(1), Record().samplers[kSoftwareCS][3]);
    EXPECT_EQ(1u, ErrorsContaining("d3d11: compute buffer bind point 300 is outside the 128 slots, skipped"));
    EXPECT_EQ(1u, ErrorsContaining("d3d11: compute random-write bind point 8 is outside the 8 slots, skipped"));
    EXPECT_EQ(1u, ErrorsContaining("d3d11: compute sampler bind point 16 is outside the 16 slots, skipped"));
    // No refused call means the bad slots were stopped before they reached the context, not turned
    // down by it.
    EXPECT_EQ(0, Record().refusedCalls);

    const std::vector<uint8_t> code = ComputeCode();
    ComputeProgramHandle program = m_Device->CreateComputeProgram(code.data(), code.size());
    m_Device->DispatchComputeProgram(program, 8, 4, 1);
    ASSERT_EQ(1u, Record().dispatches.size());
    EXPECT_EQ(program.object, static_cast<void*>(Record().dispatches[0].shader));
    EXPECT_EQ(8u, Record().dispatches[0].x);
    // UpdateComputeResources had filled slot 2, so this shows that the dispatch itself emptied it.
    for (ID3D11UnorderedAccessView* view : Record().computeUnorderedAccess)
        EXPECT_EQ(nullptr, view);
    m_Device->DestroyComputeProgram(program);
}

TEST_F(D3D11ComputeTest, ConstantBuffersUploadWhenDirtyAndBindWhereTheKernelSays)
{
    ASSERT_NE(nullptr, MakeDevice());
    const int sizes[2] = {16, 32};
    ConstantBufferHandle handles[2];
    m_Device->CreateComputeConstantBuffers(2, sizes, handles);
    ASSERT_TRUE(handles[0].IsValid() && handles[1].IsValid());
    ID3D11Buffer* first = static_cast<ID3D11Buffer*>(handles[0].object);
    EXPECT_EQ("CSConstantBuffer-1-32", GetSoftwareDebugName(static_cast<ID3D11Buffer*>(handles[1].object)));

    float data[12];
    for (int i = 0; i < 12; ++i)
        data[i] = static_cast<float>(i);
    // The 48 bytes of floats hold both buffers back to back: bytes 0 to 15 for the first, 16 to 47
    // for the second.
    const int offsets[2] = {0, 16};
    // 14 is one past the last constant buffer slot, 13, so the second buffer must be skipped and
    // logged.
    const int bindPoints[2] = {1, 14};
    ComputeConstantBufferUpdate update;
    update.count = 2;
    update.handles = handles;
    // Only bit 0 is set, so the first buffer is uploaded and the second counts as clean.
    update.dirtyMask = 1;
    update.dataSize = sizeof(data);
    update.data = reinterpret_cast<const uint8_t*>(data);
    update.sizes = sizes;
    update.offsets = offsets;
    update.bindPoints = bindPoints;
    m_Device->UpdateComputeConstantBuffers(update);
    EXPECT_EQ(first, Record().constantBuffers[kSoftwareCS][1]);
    // These 16 bytes are the floats 0 to 3.
    EXPECT_EQ(0, std::memcmp(data, GetSoftwareBufferBytes(first)->data(), 16));
    EXPECT_EQ(1u, ErrorsContaining("d3d11: compute constant buffer bind point 14 is outside the 14 slots, skipped"));
    m_Device->DestroyComputeConstantBuffers(2, handles);
    EXPECT_FALSE(handles[0].IsValid());
}

TEST_F(D3D11ComputeTest, RandomWriteTargetsBindWithTheNextTargetsAndLeaveWhenCleared)
{
    ASSERT_NE(nullptr, MakeDevice());
    const ComputeBufferID plain = m_Device->CreateComputeBufferID();
    const ComputeBufferID counted = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(plain, 4, 16, 0);
    m_Device->CreateComputeBuffer(counted, 4, 16, kComputeBufferCounter);
    ID3D11UnorderedAccessView* countedView = m_Device->FindComputeBuffer(counted)->uav;
    const UINT five = 5;
    // The counter is moved to 5 so that the later check for 0 can tell a reset from a counter that
    // was never touched.
    GetD3D11Context()->CSSetUnorderedAccessViews(0, 1, &countedView, &five);

    m_Device->SetRandomWriteTargetBuffer(1, plain);
    m_Device->SetRandomWriteTargetBuffer(3, counted);
    // The refused index must not disturb slots 1 and 3, which the bindings below confirm.
    m_Device->SetRandomWriteTargetBuffer(8, plain);       // no such slot
    // Logs the refusal and empties slot 2, which therefore shows up as a null gap between the two
    // buffers.
    m_Device->SetRandomWriteTargetTexture(2, 77);         // textures have no random-write views
    EXPECT_TRUE(m_Device->HasActiveRandomWriteTarget());
    EXPECT_EQ(1u, ErrorsContaining("d3d11: compute random-write target bind point 8 is outside the 8 slots, skipped"));
    EXPECT_EQ(1u, ErrorsContaining("d3d11: texture 77 cannot be a random-write target"));
    EXPECT_EQ(0, Record().CallCount("OMSetRenderTargetsAndUnorderedAccessViews"));   // not before the next binding

    // Setting render targets is what hands the random-write views to the pixel stage. They share
    // their slots with the colour targets, so the one target here takes slot 0.
    RenderSurfaceD3D11* target = BoundTarget(1);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(1, Record().CallCount("OMSetRenderTargetsAndUnorderedAccessViews"));
    EXPECT_EQ(nullptr, Record().pixelUnorderedAccess[0]);    // slot 0 is the colour target's
    EXPECT_EQ(m_Device->FindComputeBuffer(plain)->uav, Record().pixelUnorderedAccess[1]);
    EXPECT_EQ(nullptr, Record().pixelUnorderedAccess[2]);
    EXPECT_EQ(countedView, Record().pixelUnorderedAccess[3]);
    // Unlike a dispatch, which keeps the counter, binding with render targets starts it again from
    // 0.
    EXPECT_EQ(0u, GetSoftwareUnorderedAccessCounter(countedView));
    ID3D11RenderTargetView* colorView = Record().renderTargets[0];
    EXPECT_NE(nullptr, colorView);

    // Clearing takes effect at once, without another SetRenderTargets call, and must leave the
    // colour target bound.
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
    for (ID3D11UnorderedAccessView* view : Record().pixelUnorderedAccess)
        EXPECT_EQ(nullptr, view);
    EXPECT_EQ(colorView, Record().renderTargets[0]);
    EXPECT_EQ(0, Record().refusedCalls);
}

// Direct3D does not let a texture be read while it is a render target, so the device has to take
// the target off before the compute stage gets the view.
TEST_F(D3D11ComputeTest, ATextureADispatchReadsStopsBeingTheRenderTarget)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* target = BoundTarget(5);
    ASSERT_NE(nullptr, target);
    ID3D11RenderTargetView* colorView = Record().renderTargets[0];
    ASSERT_NE(nullptr, colorView);
    const int ids[1] = {5};
    const int points[1] = {static_cast<int>(0xFFFF0002u)};     // view slot 2, no sampler
    ComputeDispatchResources resources;
    resources.textureCount = 1;
    resources.textureIDs = ids;
    resources.textureBindPoints = points;
    m_Device->UpdateComputeResources(resources);
    EXPECT_NE(colorView, Record().renderTargets[0]);
    // The texture id resolves to the surface's own view, so what the dispatch reads is what was
    // rendered.
    EXPECT_EQ(target->srv, Record().shaderResources[kSoftwareCS][2]);
    // The 0xFFFF in the high half of the bind point must leave every sampler slot empty.
    for (ID3D11SamplerState* sampler : Record().samplers[kSoftwareCS])
        EXPECT_EQ(nullptr, sampler);
}
}
