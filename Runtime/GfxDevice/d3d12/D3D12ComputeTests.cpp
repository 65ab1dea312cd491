// Compute on the Direct3D 12 device, on the real runtime: a kernel's writes read back, the
// binding tables a kernel's data fills (bind points outside them logged and skipped), constant
// buffers, buffers without views and append counters.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/GfxDevice/d3d12/BufferD3D12.h"
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstring>
#include <vector>

namespace
{
const int kComputeElements = 64;

// cs_5_0 over 64 threads a group: u0[i] = i << 1, u0 a structured buffer of 4-byte elements and
// i the thread's index in the dispatch (vThreadID.x); with the constant, u0[i] = (i << 1) +
// cb0[0].x. Tokens worked by hand: opcode in bits 0 to 10, length from bit 24; an operand has its
// component count in bits 0-1, its selection mode in bits 2-3 (0 mask, 1 swizzle), mask or
// swizzle from bit 4, its type from bit 12 (0 temporary, 4 immediate, 8 constant buffer, 30
// unordered-access view, 32 thread id) and its index count from bit 20.
std::vector<uint8_t> DoublingComputeProgram(bool addConstant = false)
{
    const uint32_t kViewDeclaration = (30u << 12) | (1u << 20);
    const uint32_t kThreadIdX = 2 | (1u << 4) | (32u << 12);                 // vThreadID.x, declared
    const uint32_t kThreadIdXXXX = 2 | (1u << 2) | (32u << 12);              // vThreadID.xxxx
    const uint32_t kTempX = 2 | (1u << 4) | (1u << 20);                      // r0.x
    const uint32_t kTempXXXX = 2 | (1u << 2) | (1u << 20);                   // r0.xxxx
    const uint32_t kViewX = 2 | (1u << 4) | (30u << 12) | (1u << 20);        // u0.x
    const uint32_t kImmediate1 = 1 | (4u << 12);                             // l(n)
    const uint32_t kConstantXXXX = 2 | (1u << 2) | (8u << 12) | (2u << 20);   // cb0[0].xxxx
    std::vector<uint32_t> tokens = {
        0x00050050, 0,                                     // compute, model 5.0; the length below
        0x0100086A,                                        // dcl_globalFlags refactoringAllowed
        0x0400009E, kViewDeclaration, 0, 4,                // dcl_uav_structured u0, 4
        0x0200005F, kThreadIdX,                            // dcl_input vThreadID.x
        0x02000068, 1,                                     // dcl_temps 1
        0x0400009B, kComputeElements, 1, 1,                // dcl_thread_group 64, 1, 1
        0x06000029, kTempX, 0, kThreadIdXXXX, kImmediate1, 1,                      // ishl r0.x, vThreadID.x, l(1)
    };
    if (addConstant)
    {
        const uint32_t declaration[] = {0x04000059, 0x00208E46, 0, 1};                 // dcl_constantbuffer cb0[1], immediateIndexed
        tokens.insert(tokens.begin() + 3, std::begin(declaration), std::end(declaration));
        const uint32_t add[] = {0x0800001E, kTempX, 0, kTempXXXX, 0, kConstantXXXX, 0, 0};   // iadd r0.x, r0.x, cb0[0].x
        tokens.insert(tokens.end(), std::begin(add), std::end(add));
    }
    const uint32_t store[] = {
        0x080000A8, kViewX, 0, kThreadIdXXXX, kImmediate1, 0, kTempXXXX, 0,       // store_structured u0.x, vThreadID.x, l(0), r0.x
        0x0100003E,                                        // ret
    };
    tokens.insert(tokens.end(), std::begin(store), std::end(store));
    tokens[1] = static_cast<uint32_t>(tokens.size());
    const size_t bytes = tokens.size() * 4;
    std::vector<uint8_t> program(8 + bytes);
    const uint32_t header[2] = {MakeDXBCFourCC('S', 'H', 'E', 'X'), static_cast<uint32_t>(bytes)};
    std::memcpy(program.data(), header, sizeof(header));
    std::memcpy(program.data() + 8, tokens.data(), bytes);
    // Signatures without entries: the count 0, then 8.
    std::vector<uint8_t> input(16), output(16);
    const uint32_t isgn[4] = {MakeDXBCFourCC('I', 'S', 'G', 'N'), 8, 0, 8};
    const uint32_t osgn[4] = {MakeDXBCFourCC('O', 'S', 'G', 'N'), 8, 0, 8};
    std::memcpy(input.data(), isgn, sizeof(isgn));
    std::memcpy(output.data(), osgn, sizeof(osgn));
    const uint8_t* const chunks[] = {input.data(), output.data(), program.data()};
    dynamic_array<uint8_t> container(kMemTempAlloc);
    BuildDXBCContainer(chunks, 3, container);
    return std::vector<uint8_t>(container.begin(), container.end());
}

class D3D12ComputeTest : public D3D12GfxDeviceTest
{
protected:
    // The random-write binding of one buffer at the bind point, as a kernel's data gives it.
    void BindOutput(ComputeBufferID buffer, uint32_t bindPoint)
    {
        m_OutputBuffer = buffer;
        m_OutputPoint = bindPoint;
        ComputeDispatchResources resources;
        resources.outputCount = 1;
        resources.outputBuffers = &m_OutputBuffer;
        resources.outputTextures = &m_NoTexture;
        resources.outputBindPoints = &m_OutputPoint;
        m_Device->UpdateComputeResources(resources);
    }

    // The runtime makes the driver's pipeline at the dispatch, and the driver keeps a block of it.
    void Dispatch(ComputeProgramHandle program, int groups)
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        m_Device->DispatchComputeProgram(program, groups, 1, 1);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    std::vector<uint32_t> Read(ComputeBufferID buffer, int words)
    {
        std::vector<uint32_t> values(static_cast<size_t>(words), 0xAAAAAAAAu);
        m_Device->GetComputeBufferData(buffer, values.data(), words * 4);
        return values;
    }

    ComputeBufferID m_OutputBuffer = 0;
    uint32_t        m_OutputPoint = 0;
    int             m_NoTexture = 0;
};

TEST_F(D3D12ComputeTest, AKernelWritingTwiceItsIndexIsReadBackAndAReadPastTheEndCopiesOnlyTheBuffer)
{
    const std::vector<uint8_t> code = DoublingComputeProgram();
    ASSERT_TRUE(IsValidDXBCContainer(code.data(), code.size()));
    ComputeProgramHandle program = m_Device->CreateComputeProgram(code.data(), code.size());
    ASSERT_TRUE(program.IsValid());
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, 2 * kComputeElements, 4, 0);
    BindOutput(buffer, 0);
    Dispatch(program, 1);
    EXPECT_EQ(1u, m_Device->GetCaches().GetComputePipelineCount());

    // One group of 64 covers the first half; the second half keeps the zeroes it was made with.
    // Two words more are asked for than the buffer holds: they keep what they held.
    const std::vector<uint32_t> values = Read(buffer, 2 * kComputeElements + 2);
    int wrong = 0;
    for (int i = 0; i < 2 * kComputeElements; ++i)
        wrong += values[static_cast<size_t>(i)] != (i < kComputeElements ? 2u * i : 0u);
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(0xAAAAAAAAu, values[2 * kComputeElements]);
    EXPECT_EQ(0xAAAAAAAAu, values[2 * kComputeElements + 1]);

    // Written from the CPU, then the kernel again over both halves: its writes follow the upload.
    std::vector<uint32_t> sevens(2 * kComputeElements, 7u);
    m_Device->SetComputeBufferData(buffer, sevens.data(), static_cast<int>(sevens.size() * 4));
    EXPECT_EQ(sevens, Read(buffer, 2 * kComputeElements));
    BindOutput(buffer, 0);
    Dispatch(program, 2);
    const std::vector<uint32_t> again = Read(buffer, 2 * kComputeElements);
    for (int i = 0; i < 2 * kComputeElements; ++i)
        wrong += again[static_cast<size_t>(i)] != 2u * i;
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(0u, Errors().size());

    // The code goes with the frame that may still read it, its pipeline first.
    m_Device->DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
    m_Device->DestroyComputeBuffer(buffer);
    for (int frame = 0; frame < 3; ++frame)
        m_Device->GetSubmission().FinishFrame();
    EXPECT_EQ(0u, m_Device->GetCaches().GetComputePipelineCount());
    EXPECT_EQ(0u, m_Device->GetCompute().GetBufferCount());
}

// Draws of the built-in blit programs (their texture unbound: black) before and after a dispatch:
// a list has one pipeline state, so what a dispatch applied is forgotten for the draw that follows,
// and what a draw applied for the next dispatch. (The software runtime keeps graphics and compute
// pipelines apart, so the pixels alone would not show a draw left with the compute pipeline.)
TEST_F(D3D12ComputeTest, DrawsAndDispatchesTakeTurnsOnOneList)
{
    const int width = 16, height = 8;
    ASSERT_TRUE(MakeSwapChain(width, height));
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    setup.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(setup);
    m_Device->SetViewport(RectInt(0, 0, width, height));
    const float kWhite[4] = {1, 1, 1, 1};
    m_Device->Clear(kGfxClearAll, kWhite, 1.0f, 0);
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const int builtins[2] = {kD3D12BuiltinBlitVertex, kD3D12BuiltinBlitPixel};
    const int types[2] = {kShaderGpuProgramDX11VertexSM50, kShaderGpuProgramDX11PixelSM50};
    for (int stage = 0; stage < 2; ++stage)
    {
        const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(builtins[stage]);
        // The pixel program reads one texture and one sampler.
        std::vector<uint8_t> data = {1, static_cast<uint8_t>(stage), 0, static_cast<uint8_t>(stage), 0};
        data.insert(data.end(), code.data, code.data + code.size);
        CreateGpuProgramOutput output;
        programs[stage == 0 ? kShaderVertex : kShaderFragment] = m_Device->CreateGpuProgram(types[stage], data.data(), data.size(), output);
    }
    const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* const values[GfxDevice::kShaderStageCount] = {};
    m_Device->SetShaders(programs, params, values);
    // The left half's triangle, then the right half's: x, y, z, u, v in clip space.
    const float vertices[] = {-1, -1, 0.5f, 0, 0, -1, 1, 0.5f, 0, 0, 0, -1, 0.5f, 0, 0,
                              0, 1, 0.5f, 0, 0, 1, 1, 0.5f, 0, 0, 1, -1, 0.5f, 0, 0};
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(buffer, kGfxBufferModeImmutable, 0, sizeof(vertices), vertices, 0);
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = 5 * sizeof(float);
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(GetQuadVertexLayout());
    const std::vector<uint8_t> code = DoublingComputeProgram();
    ComputeProgramHandle program = m_Device->CreateComputeProgram(code.data(), code.size());
    const ComputeBufferID written = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(written, kComputeElements, 4, 0);

    DrawBuffersRange left;
    left.vertexCount = 3;
    m_Device->DrawBuffers(nullptr, &stream, 1, &left, 1, declaration, ChannelAssigns());
    const D3D12CommandContext& context = *m_Device->GetSubmission().GetCurrentContext();
    EXPECT_NE(nullptr, context.GetAppliedDrawState().pipelineState);
    BindOutput(written, 0);
    Dispatch(program, 1);
    EXPECT_EQ(nullptr, context.GetAppliedDrawState().pipelineState) << "the next draw sets its pipeline again";
    EXPECT_EQ(nullptr, context.GetAppliedDispatchState().pipelineState) << "so does the next dispatch";
    DrawBuffersRange right;
    right.firstVertex = 3;
    right.vertexCount = 3;
    m_Device->DrawBuffers(nullptr, &stream, 1, &right, 1, declaration, ChannelAssigns());
    EXPECT_NE(nullptr, context.GetAppliedDrawState().pipelineState);
    Dispatch(program, 1);

    // Each triangle covers a quarter of the target: 32 pixels black of 128.
    std::vector<uint8_t> rgba(width * height * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, width, height, rgba.data()));
    int black = 0, white = 0;
    for (int i = 0; i < width * height * 4; i += 4)
    {
        black += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
        white += rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255;
    }
    EXPECT_EQ(2 * width * height / 4, black);
    EXPECT_EQ(width * height - black, white);
    std::vector<uint32_t> expected(kComputeElements);
    for (int i = 0; i < kComputeElements; ++i)
        expected[static_cast<size_t>(i)] = 2u * i;
    EXPECT_EQ(expected, Read(written, kComputeElements));
    EXPECT_EQ(0u, Errors().size());

    m_Device->DestroyComputeBuffer(written);
    m_Device->DestroyComputeProgram(program);
    m_Device->DeleteBuffer(buffer);
    for (GpuProgram* made : programs)
        if (made != nullptr)
            m_Device->DestroyGpuProgram(made);
}

TEST_F(D3D12ComputeTest, AKernelReadsItsConstantBufferAsItsDataLastSetIt)
{
    const std::vector<uint8_t> code = DoublingComputeProgram(true);
    ComputeProgramHandle program = m_Device->CreateComputeProgram(code.data(), code.size());
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, kComputeElements, 4, 0);
    // Two buffers of a megabyte each, made (and so zero-filled through upload memory) later.
    const ComputeBufferID large[2] = {m_Device->CreateComputeBufferID(), m_Device->CreateComputeBufferID()};
    const int size = 16, offset = 16, bindPoint = 0;
    ConstantBufferHandle handle;
    m_Device->CreateComputeConstantBuffers(1, &size, &handle);
    // The kernel's buffer sits 16 bytes into the data; its first word is the bias.
    uint32_t data[8] = {99, 99, 99, 99, 5, 0, 0, 0};
    ComputeConstantBufferUpdate update;
    update.count = 1;
    update.handles = &handle;
    update.dirtyMask = 1;
    update.dataSize = sizeof(data);
    update.data = reinterpret_cast<const uint8_t*>(data);
    update.sizes = &size;
    update.offsets = &offset;
    update.bindPoints = &bindPoint;

    std::vector<uint32_t> expected(kComputeElements);
    const uint32_t biases[3] = {5, 1000, 1000};
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        // The second run changes the bias; the third leaves the buffer clean after frames ended
        // and the zeroes of two large buffers filled the upload memory the earlier runs used:
        // the kernel still reads the bias.
        data[4] = biases[run];
        update.dirtyMask = run < 2 ? 1u : 0u;
        if (run == 2)
        {
            for (int frame = 0; frame < 3; ++frame)
                m_Device->GetSubmission().FinishFrame();
            for (const ComputeBufferID id : large)
                m_Device->CreateComputeBuffer(id, 256 * 1024, 4, 0);
        }
        m_Device->UpdateComputeConstantBuffers(update);
        BindOutput(buffer, 0);
        Dispatch(program, 1);
        for (int i = 0; i < kComputeElements; ++i)
            expected[static_cast<size_t>(i)] = 2u * i + biases[run];
        EXPECT_EQ(expected, Read(buffer, kComputeElements));
    }
    EXPECT_EQ(0u, Errors().size());
    m_Device->DestroyComputeConstantBuffers(1, &handle);
    for (const ComputeBufferID id : large)
        m_Device->DestroyComputeBuffer(id);
    m_Device->DestroyComputeBuffer(buffer);
    m_Device->DestroyComputeProgram(program);
}

TEST_F(D3D12ComputeTest, ADispatchWithoutAProgramRecordsNothing)
{
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, kComputeElements, 4, 0);
    BindOutput(buffer, 0);
    m_Device->DispatchComputeProgram(ComputeProgramHandle(), 1, 1, 1);
    EXPECT_EQ(0u, m_Device->GetCaches().GetComputePipelineCount());
    EXPECT_EQ(std::vector<uint32_t>(kComputeElements, 0u), Read(buffer, kComputeElements));
}

// Bind points from a kernel's data, each past its table (32 views, 32 samplers, 16 random-write
// views, 16 constant buffers) or right at its end.
struct OutOfTableCase
{
    const char* what;
    int textureBindPoint;       // -1: no texture binding; the high 16 bits the sampler's
    uint32_t builtinSampler;    // 0: none
    int bufferBindPoint;        // -1: no buffer binding
    uint32_t outputBindPoint;   // 0: none
    const char* message;
    D3D12ComputeCounts counts;
};

const OutOfTableCase kOutOfTable[] = {
    {"view", 32, 0, -1, 0, "d3d12: compute texture bind point 32 is outside the 32 slots, skipped", {0, 0, 0, 0}},
    {"sampler of a texture", 3 | (32 << 16), 0, -1, 0, "d3d12: compute sampler bind point 32 is outside the 32 slots, skipped", {0, 0, 0, 0}},
    {"built-in sampler", -1, (1u << 16) | 40u, -1, 0, "d3d12: compute sampler bind point 40 is outside the 32 slots, skipped", {0, 0, 0, 0}},
    {"buffer", -1, 0, 33, 0, "d3d12: compute buffer bind point 33 is outside the 32 slots, skipped", {0, 0, 0, 0}},
    {"random-write buffer", -1, 0, -1, 16, "d3d12: compute random-write bind point 16 is outside the 16 slots, skipped", {0, 0, 0, 0}},
    {"random-write texture", -1, 0, -1, kComputeOutputTextureBit | 20u,
     "d3d12: compute random-write bind point 20 is outside the 16 slots, skipped", {0, 0, 0, 0}},
    {"last slots", 31 | (31 << 16), 0, 30, 15, nullptr, {32, 0, 32, 16}},
    {"texture without sampler", 5 | (0xFFFF << 16), 0, -1, 0, nullptr, {6, 0, 0, 0}},
};

TEST_F(D3D12ComputeTest, BindPointsOutsideTheTablesAreLoggedAndSkipped)
{
    for (const OutOfTableCase& test : kOutOfTable)
    {
        SCOPED_TRACE(test.what);
        const size_t errorsBefore = Errors().size();
        const size_t messagesBefore = test.message != nullptr ? ErrorsContaining(test.message) : 0;
        const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
        m_Device->CreateComputeBuffer(buffer, kComputeElements, 4, 0);
        // The texture id names no texture: its slots stay empty but count.
        const int textureId = 12345, dimension = kTexDim2D;
        const int textureBindPoint = test.textureBindPoint;
        const int bufferBindPoint = test.bufferBindPoint;
        const uint32_t sampler = test.builtinSampler;
        const uint32_t output = test.outputBindPoint;
        ComputeDispatchResources resources;
        resources.textureCount = test.textureBindPoint != -1 ? 1 : 0;
        resources.textureIDs = &textureId;
        resources.textureDims = &dimension;
        resources.textureBindPoints = &textureBindPoint;
        resources.samplerCount = sampler != 0 ? 1 : 0;
        resources.samplers = &sampler;
        resources.inputCount = bufferBindPoint >= 0 ? 1 : 0;
        resources.inputBuffers = &buffer;
        resources.inputBindPoints = &bufferBindPoint;
        resources.outputCount = output != 0 ? 1 : 0;
        resources.outputBuffers = &buffer;
        resources.outputTextures = &textureId;
        resources.outputBindPoints = &output;
        m_Device->UpdateComputeResources(resources);

        const D3D12Compute& compute = m_Device->GetCompute();
        EXPECT_EQ(test.counts.views, compute.GetCounts().views);
        EXPECT_EQ(test.counts.samplers, compute.GetCounts().samplers);
        EXPECT_EQ(test.counts.unorderedAccess, compute.GetCounts().unorderedAccess);
        EXPECT_EQ(errorsBefore + (test.message != nullptr ? 1u : 0u), Errors().size());
        if (test.message != nullptr)
        {
            EXPECT_EQ(messagesBefore + 1, ErrorsContaining(test.message));
        }
        // The key holds the counts, and every table is seen by all stages.
        const D3D12RootSignatureKey key = compute.GetLayoutKey();
        EXPECT_EQ(test.counts.views, key.resourceViews[0]);
        EXPECT_EQ(test.counts.samplers, key.samplers[0]);
        EXPECT_EQ(D3D12RootSignatureKey::kAllStagesBit | test.counts.unorderedAccess, key.unorderedAccess);
        if (test.counts.unorderedAccess == 16)
        {
            const D3D12ComputeBuffer* record = compute.FindBuffer(buffer);
            EXPECT_EQ(record->uav.handle.ptr, compute.GetBindings().unorderedAccess[15].ptr);
            EXPECT_EQ(record->srv.handle.ptr, compute.GetBindings().stages[0].views[30].ptr);
        }
        m_Device->DestroyComputeBuffer(buffer);
    }
}

TEST_F(D3D12ComputeTest, ConstantBuffersTakeTheirDirtyBytesAndTheirBindPoints)
{
    // 33 buffers of 16 bytes, buffer i's bytes all i + 1; a dirty mask of 1 names buffers 0 and 32.
    const int kCount = 33;
    std::vector<int> sizes(kCount, 16), offsets(kCount), bindPoints(kCount, -1);
    std::vector<uint8_t> data(static_cast<size_t>(kCount) * 16);
    for (int i = 0; i < kCount; ++i)
    {
        offsets[static_cast<size_t>(i)] = i * 16;
        std::memset(&data[static_cast<size_t>(i) * 16], i + 1, 16);
    }
    std::vector<ConstantBufferHandle> handles(kCount);
    m_Device->CreateComputeConstantBuffers(kCount, sizes.data(), handles.data());
    bindPoints[0] = 2;
    bindPoints[1] = 0;
    bindPoints[32] = 5;
    ComputeConstantBufferUpdate update;
    update.count = kCount;
    update.handles = handles.data();
    update.dirtyMask = 1;
    update.dataSize = static_cast<int>(data.size());
    update.data = data.data();
    update.sizes = sizes.data();
    update.offsets = offsets.data();
    update.bindPoints = bindPoints.data();
    m_Device->UpdateComputeConstantBuffers(update);

    const D3D12Compute& compute = m_Device->GetCompute();
    auto buffer = [&](int i) { return static_cast<D3D12ConstantBuffer*>(handles[static_cast<size_t>(i)].object); };
    EXPECT_EQ(1, buffer(0)->data[0]);
    EXPECT_EQ(1, buffer(0)->data[15]);
    EXPECT_EQ(0, buffer(1)->data[0]);      // bound, not dirty: its zeroes stay
    EXPECT_EQ(33, buffer(32)->data[15]);
    EXPECT_EQ(buffer(0), compute.GetBindings().stages[0].constantBuffers[2]);
    EXPECT_EQ(buffer(1), compute.GetBindings().stages[0].constantBuffers[0]);
    EXPECT_EQ(buffer(32), compute.GetBindings().stages[0].constantBuffers[5]);
    EXPECT_EQ(nullptr, compute.GetBindings().stages[0].constantBuffers[1]);
    EXPECT_EQ(6, compute.GetCounts().constantBuffers);
    EXPECT_EQ(6, compute.GetLayoutKey().constantBuffers[0]);

    // No bind point at all: nothing is bound, the count stays; one past the 16 slots is logged.
    std::vector<int> none(kCount, -1);
    none[3] = 16;
    update.bindPoints = none.data();
    m_Device->UpdateComputeConstantBuffers(update);
    for (D3D12ConstantBuffer* slot : compute.GetBindings().stages[0].constantBuffers)
        EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(6, compute.GetCounts().constantBuffers);
    EXPECT_EQ(1u, ErrorsContaining("d3d12: compute constant buffer bind point 16 is outside the 16 slots, skipped"));

    // A destroyed buffer leaves the table.
    update.bindPoints = bindPoints.data();
    m_Device->UpdateComputeConstantBuffers(update);
    m_Device->DestroyComputeConstantBuffers(1, &handles[1]);
    EXPECT_FALSE(handles[1].IsValid());
    EXPECT_EQ(nullptr, compute.GetBindings().stages[0].constantBuffers[0]);
    EXPECT_EQ(buffer(0), compute.GetBindings().stages[0].constantBuffers[2]);
    m_Device->DestroyComputeConstantBuffers(kCount, handles.data());
}

TEST_F(D3D12ComputeTest, AnIndirectArgumentsBufferHasNoViewsAndAnAppendCounterStartsAtZero)
{
    const D3D12Compute& compute = m_Device->GetCompute();
    const ComputeBufferID arguments = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(arguments, 4, 4, kComputeBufferDrawIndirect);
    const D3D12ComputeBuffer* record = compute.FindBuffer(arguments);
    ASSERT_NE(nullptr, record);
    EXPECT_NE(nullptr, record->buffer->GetResource());
    EXPECT_EQ(0u, record->srv.handle.ptr);
    EXPECT_EQ(0u, record->uav.handle.ptr);
    EXPECT_EQ(nullptr, record->counter);

    // The counter, copied to word 1 of a buffer of sevens, is 0.
    const ComputeBufferID append = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(append, kComputeElements, 4, kComputeBufferAppend);
    ASSERT_NE(nullptr, compute.FindBuffer(append)->counter);
    EXPECT_NE(0u, compute.FindBuffer(append)->uav.handle.ptr);
    const uint32_t sevens[3] = {7, 7, 7};
    m_Device->SetComputeBufferData(arguments, sevens, sizeof(sevens));
    m_Device->CopyComputeBufferCount(append, arguments, 4);
    EXPECT_EQ((std::vector<uint32_t>{7, 0, 7}), Read(arguments, 3));

    // Past the destination's end, or from a buffer without a counter, nothing is copied.
    m_Device->CopyComputeBufferCount(append, arguments, 13);
    EXPECT_EQ(1u, ErrorsContaining("d3d12: a counter copied to offset 13 of a buffer of 16 bytes, skipped"));
    m_Device->CopyComputeBufferCount(arguments, arguments, 0);
    EXPECT_EQ((std::vector<uint32_t>{7, 0, 7, 0}), Read(arguments, 4));
    m_Device->DestroyComputeBuffer(append);
    m_Device->DestroyComputeBuffer(arguments);
    EXPECT_EQ(nullptr, compute.FindBuffer(append));
}

TEST_F(D3D12ComputeTest, AComputeBufferBindsToTheDrawingStagesAndAsARandomWriteTarget)
{
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, kComputeElements, 16, 1);
    const D3D12ComputeBuffer* record = m_Device->GetCompute().FindBuffer(buffer);
    ASSERT_NE(nullptr, record);
    D3D12BindableResource found;
    ASSERT_TRUE(m_Device->GetCompute().FindBuffer(buffer, found));
    EXPECT_EQ(record->srv.handle.ptr, found.view.ptr);
    EXPECT_EQ(record->uav.handle.ptr, found.unorderedAccess.ptr);
    EXPECT_EQ(record->buffer->GetResource(), found.resource);
    EXPECT_EQ(kComputeElements * 16, record->buffer->GetSize());
    EXPECT_FALSE(m_Device->GetCompute().FindBuffer(buffer + 1, found));
    m_Device->DestroyComputeBuffer(buffer);
}
}
