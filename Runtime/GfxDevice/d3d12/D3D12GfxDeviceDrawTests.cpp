// Draws of the device on the software Vulkan driver: vertex and index buffers made through the
// device, the built-in blit programs bound as a game's programs would be, and the frame read back
// against the coverage TestFixtures/triangle_coverage.py works out by the top-left rule.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12DynamicVBO.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/TriangleCoverage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
// Five floats with no padding, 20 bytes a vertex, which is the stride the streams below pass. The
// order has to agree with the layout GetQuadVertexLayout gives, since m_Declaration is made from
// it.
struct DrawVertex
{
    float x, y, z, u, v;
};

// A vertex at pixel (x, y) of the target, counted from its top left.
DrawVertex DrawVertexAtPixel(float x, float y)
{
    // Maps pixels to clip space, where x and y run from -1 to 1 and y points up, hence the flipped
    // sign for y. On the 32 x 16 target, pixel (2, 2) becomes x = 2 / 16 - 1 = -0.875 and y = 1 -
    // 2 / 8 = 0.75. A depth of 0.5 lies between the near plane and the cleared depth of 1.
    return DrawVertex{x / (kCoverageWidth / 2) - 1.0f, 1.0f - y / (kCoverageHeight / 2), 0.5f, 0.0f, 0.0f};
}

// Gives each test a cleared back buffer of the coverage size, the two blit programs bound with no
// values, and a vertex declaration. Buffers made through MakeBuffer and programs left in
// m_Programs are released by TearDown, so a test that destroys or replaces a program must keep
// m_Programs in step.
class D3D12DrawTest : public D3D12GfxDeviceTest
{
protected:
    void SetUp() override
    {
        D3D12GfxDeviceTest::SetUp();
        ASSERT_TRUE(MakeSwapChain(kCoverageWidth, kCoverageHeight));
        GfxRenderTargetSetup setup;
        setup.color[0] = m_Device->GetBackBufferColorSurface();
        setup.depth = m_Device->GetBackBufferDepthSurface();
        // The targets are bound before the clear, because the clear acts on the targets bound at
        // that moment.
        m_Device->SetRenderTargets(setup);
        m_Device->SetViewport(RectInt(0, 0, kCoverageWidth, kCoverageHeight));
        m_Device->Clear(kGfxClearAll, kCoverageClearColor, 1.0f, 0);
        // The blit programs read one texture and one sampler in the pixel stage.
        m_Programs[kShaderVertex] = MakeProgram(kShaderGpuProgramDX11VertexSM50, kD3D12BuiltinBlitVertex, 0, 0);
        m_Programs[kShaderFragment] = MakeProgram(kShaderGpuProgramDX11PixelSM50, kD3D12BuiltinBlitPixel, 1, 1);
        ASSERT_NE(nullptr, m_Programs[kShaderVertex]);
        ASSERT_NE(nullptr, m_Programs[kShaderFragment]);
        // Null parameters and null value buffers for each stage: the programs are bound but bring
        // no textures or constants. Tests that need some call SetShaders again with their own.
        const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* const buffers[GfxDevice::kShaderStageCount] = {};
        m_Device->SetShaders(m_Programs, params, buffers);
        m_Declaration = m_Device->GetVertexDeclaration(GetQuadVertexLayout());
    }
    // Buffers and programs go back through m_Device, so this has to run before the base fixture's
    // TearDown.
    void TearDown() override
    {
        for (GfxBuffer* buffer : m_Buffers)
            m_Device->DeleteBuffer(buffer);
        // Stages without a program, and those a test has set to null after destroying the program
        // itself, are skipped, which keeps a program from being destroyed twice.
        for (GpuProgram* program : m_Programs)
            if (program != nullptr)
                m_Device->DestroyGpuProgram(program);
        D3D12GfxDeviceTest::TearDown();
    }

    // Builds the program data the device takes: a five-byte header with the view count in its
    // second byte and the sampler count in its fourth, followed directly by the built-in bytecode.
    // The counts are what later bindings are checked against: with views = 1, values that bind two
    // textures are refused.
    GpuProgram* MakeProgram(int type, int builtin, uint8_t views, uint8_t samplers)
    {
        const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(builtin);
        std::vector<uint8_t> data = {1, views, 0, samplers, 0};
        data.insert(data.end(), code.data, code.data + code.size);
        CreateGpuProgramOutput output;
        return m_Device->CreateGpuProgram(type, data.data(), data.size(), output);
    }

    // Creates an index or vertex buffer, fills it once with size bytes and records it in
    // m_Buffers. The fixture owns the result, so tests must not delete it themselves.
    GfxBuffer* MakeBuffer(bool index, const void* data, int size)
    {
        // The cast gives both arms of the conditional one type; the vertex buffer pointer then
        // converts to GfxBuffer* by itself.
        GfxBuffer* buffer = index ? static_cast<GfxBuffer*>(m_Device->CreateIndexBuffer()) : m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(buffer, kGfxBufferModeImmutable, 0, size, data, 0);
        m_Buffers.push_back(buffer);
        return buffer;
    }

    std::vector<std::string> DrawnRows() { return ReadCoverageRows(*m_Device); }

    // Indexed by shader stage; a null entry means the stage has no program for TearDown to
    // destroy.
    GpuProgram*        m_Programs[GfxDevice::kShaderStageCount] = {};
    VertexDeclaration* m_Declaration = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
};

TEST_F(D3D12DrawTest, IndexedAndPlainRangesCoverThePixelsOfTheTopLeftRule)
{
    // Vertices 0 to 2 form the large upper-left triangle and 3 to 5 the small lower-right one.
    // Both go into one buffer, so a draw that starts at the wrong place covers the wrong pixels.
    const DrawVertex vertices[6] = {DrawVertexAtPixel(2, 2), DrawVertexAtPixel(30, 2), DrawVertexAtPixel(2, 14), DrawVertexAtPixel(20, 9), DrawVertexAtPixel(30, 9), DrawVertexAtPixel(30, 15)};
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    GfxBuffer* vertexBuffer = MakeBuffer(false, vertices, sizeof(vertices));
    GfxBuffer* indexBuffer = MakeBuffer(true, indices, sizeof(indices));
    VertexStreamSource stream;
    stream.buffer = vertexBuffer;
    stream.stride = sizeof(DrawVertex);
    // The second triangle from index byte 6 (index 3), the first without indices.
    DrawBuffersRange indexed;
    // The start is given in bytes, not in indices: three 16-bit indices of 2 bytes each make 6.
    // The range then reads indices 3, 4 and 5.
    indexed.firstByte = 6;
    indexed.indexCount = 3;
    // Counts the vertices the indices may reach, here 0 to 5, and not the three that this range
    // uses.
    indexed.vertexCount = 6;
    m_Device->DrawBuffers(indexBuffer, &stream, 1, &indexed, 1, m_Declaration, ChannelAssigns());
    DrawBuffersRange plain;
    // With no index buffer the vertex count is what sets the length of the draw: vertices 0, 1 and
    // 2.
    plain.vertexCount = 3;
    m_Device->DrawBuffers(nullptr, &stream, 1, &plain, 1, m_Declaration, ChannelAssigns());
    const std::vector<std::string> rows = DrawnRows();
    for (int y = 0; y < kCoverageHeight; ++y)
        EXPECT_EQ(kBothTrianglesCoverage[y], rows[y]) << "row " << y;
    // The message after << is evaluated just when the expectation fails, so Errors()[0] is not
    // reached while the list is empty.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12DrawTest, RangesCountTheirPrimitivesDrawCallsAndOneBatch)
{
    const DrawVertex vertices[4] = {DrawVertexAtPixel(0, 0), DrawVertexAtPixel(1, 0), DrawVertexAtPixel(1, 1), DrawVertexAtPixel(0, 1)};
    // The four corners listed twice: eight indices make two quads for the quad case, and the
    // shorter cases read a prefix of the same buffer.
    const uint16_t indices[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    GfxBuffer* vertexBuffer = MakeBuffer(false, vertices, sizeof(vertices));
    GfxBuffer* indexBuffer = MakeBuffer(true, indices, sizeof(indices));
    VertexStreamSource stream;
    stream.buffer = vertexBuffer;
    stream.stride = sizeof(DrawVertex);
    struct Case
    {
        int topology;
        uint32_t indexCount;
        int primitives;   // by hand: triangles n / 3, strips n - 2, quads (n / 4) x 2, lines n / 2, points n
    };
    const Case cases[] = {
        {kPrimitiveTriangles, 6, 2}, {kPrimitiveQuads, 8, 4}, {kPrimitiveTriangleStrip, 5, 3},
        {kPrimitiveLines, 8, 4},     {kPrimitiveLineStrip, 4, 3}, {kPrimitivePoints, 7, 7},
    };
    for (const Case& c : cases)
    {
        // Reset for each topology, or the counts of the earlier cases would add to the ones
        // checked here.
        m_Device->ResetFrameStats();
        m_Device->BeginFrameStats();
        DrawBuffersRange range;
        range.topology = c.topology;
        range.indexCount = c.indexCount;
        range.vertexCount = 4;
        m_Device->DrawBuffers(indexBuffer, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
        const GfxDeviceStats& stats = m_Device->GetFrameStats();
        EXPECT_EQ(c.primitives, stats.primitives) << c.topology;
        EXPECT_EQ(c.primitives, stats.primitivesTotal) << c.topology;
        // The vertex statistic follows the range's vertexCount of 4, whatever the number of
        // indices, which runs from 4 to 8 over the cases.
        EXPECT_EQ(4, stats.vertices) << c.topology;
        EXPECT_EQ(1, stats.drawCalls) << c.topology;
        EXPECT_EQ(1, stats.batches) << c.topology;
    }

    // Three ranges of one call: three draw calls, one batch, 2 + 4 + 3 triangles.
    m_Device->ResetFrameStats();
        m_Device->BeginFrameStats();
    DrawBuffersRange ranges[3];
    // The topology keeps its default, and the expected total counts these 6 indices as 2
    // triangles.
    ranges[0].indexCount = 6;
    ranges[1].topology = kPrimitiveQuads;
    ranges[1].indexCount = 8;
    ranges[2].topology = kPrimitiveTriangleStrip;
    ranges[2].indexCount = 5;
    for (DrawBuffersRange& range : ranges)
        range.vertexCount = 4;
    m_Device->DrawBuffers(indexBuffer, &stream, 1, ranges, 3, m_Declaration, ChannelAssigns());
    const GfxDeviceStats& stats = m_Device->GetFrameStats();
    EXPECT_EQ(3, stats.drawCalls);
    EXPECT_EQ(1, stats.batches);
    EXPECT_EQ(9, stats.primitives);
    // Vertices add up per range, 3 x 4, although the three ranges read the same four vertices.
    EXPECT_EQ(12, stats.vertices);
    m_Device->FinishRendering();
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12DrawTest, ADestroyedProgramLeavesOnlyItsOwnStage)
{
    ASSERT_TRUE(m_Device->IsShaderActive(kShaderVertex));
    ASSERT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    m_Device->DestroyGpuProgram(m_Programs[kShaderFragment]);
    // Cleared so that TearDown does not destroy the program a second time.
    m_Programs[kShaderFragment] = nullptr;
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderVertex));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderFragment));
    m_Device->ResetFrameStats();
    m_Device->BeginFrameStats();
    // The vertex program is still bound, but with no pixel program the draw is dropped before it
    // reaches the statistics, so drawCalls stays 0.
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(0, m_Device->GetFrameStats().drawCalls);
}

TEST_F(D3D12DrawTest, ADestroyedProgramGoesWithItsPipelinesAndTheirNativeStatesOnceTheGPUIsPastItsFrame)
{
    const DrawVertex vertices[3] = {DrawVertexAtPixel(2, 2), DrawVertexAtPixel(30, 2), DrawVertexAtPixel(2, 14)};
    VertexStreamSource stream;
    stream.buffer = MakeBuffer(false, vertices, sizeof(vertices));
    stream.stride = sizeof(DrawVertex);
    DrawBuffersRange range;
    range.vertexCount = 3;
    const D3D12DeviceObjectCaches& caches = m_Device->GetCaches();
    // The pipeline counts below are taken relative to this one, so pipelines already in the cache
    // do not matter.
    const size_t before = caches.GetGraphicsPipelineCount();
    // One pipeline with the fixture's pixel program, one with another of the same code.
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    // The state applied by the draw just recorded. It has to be read before the next draw, which
    // puts its own pipeline in its place.
    ID3D12PipelineState* destroyed = m_Device->GetSubmission().GetCurrentContext()->GetAppliedDrawState().pipelineState;
    ASSERT_NE(nullptr, destroyed);
    // The extra reference keeps the pointer valid after the cache lets go, and lets the Release
    // further down report whether any other reference is left.
    destroyed->AddRef();
    GpuProgram* other = MakeProgram(kShaderGpuProgramDX11PixelSM50, kD3D12BuiltinBlitPixel, 1, 1);
    ASSERT_NE(nullptr, other);
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    programs[kShaderVertex] = m_Programs[kShaderVertex];
    programs[kShaderFragment] = other;
    const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* const buffers[GfxDevice::kShaderStageCount] = {};
    m_Device->SetShaders(programs, params, buffers);
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    ID3D12PipelineState* kept = m_Device->GetSubmission().GetCurrentContext()->GetAppliedDrawState().pipelineState;
    // The pixel bytecode is the same in both, yet the pipelines differ: they are told apart by
    // program and not by code. That is what allows one to be dropped while the other stays.
    EXPECT_NE(destroyed, kept);
    EXPECT_EQ(before + 2, caches.GetGraphicsPipelineCount());

    // Taken just before the destroy, so the check that follows sees what the destroy itself added
    // to the queue.
    const size_t pending = D3D12DeferredRelease::GetPendingCount();
    m_Device->DestroyGpuProgram(m_Programs[kShaderFragment]);
    // The second program takes the slot of the destroyed one, so TearDown releases it and does not
    // touch the old pointer.
    m_Programs[kShaderFragment] = other;
    // Destroying null must queue nothing: the count below allows for one new entry, that of the
    // real program.
    m_Device->DestroyGpuProgram(nullptr);
    EXPECT_EQ(pending + 1, D3D12DeferredRelease::GetPendingCount()) << "kept for the GPU, not deleted";
    // Destroyed with the frame's value N: a frame's end waits for the value signalled two ends
    // before it, so the first two presents keep the program and its pipeline and the third, which
    // waits for N, releases them.
    m_Device->PresentFrame();
    m_Device->PresentFrame();
    EXPECT_EQ(before + 2, caches.GetGraphicsPipelineCount());
    m_Device->PresentFrame();
    EXPECT_EQ(before + 1, caches.GetGraphicsPipelineCount());
    // Release returns the number of references left. Zero means the one taken by AddRef above was
    // the last, so neither the cache nor the context still holds the pipeline.
    EXPECT_EQ(0u, destroyed->Release()) << "the cache released its native pipeline";
    // The pipeline left is the other program's: drawing with it again makes no new one.
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    EXPECT_EQ(kept, m_Device->GetSubmission().GetCurrentContext()->GetAppliedDrawState().pipelineState);
    EXPECT_EQ(before + 1, caches.GetGraphicsPipelineCount());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12DrawTest, TheTexturesAProgramsValuesBindAreSampledAndValuesBindingMoreThanItDeclaresAreRefused)
{
    // A 2 x 2 texture, first row red, green; second row blue, white; sampled at its texels' points.
    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const int kFormatRGBA32 = 4;   // bytes r, g, b, a
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kFormatRGBA32, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 0);
    GpuProgramParameters pixel;
    pixel.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
    // No values outside constant buffers, one texture (slot 0, sampler 0), no buffers.
    const int32_t values[6] = {-1, 1, 0, 0, texture, -1};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    params[kShaderFragment] = &pixel;
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    buffers[kShaderFragment] = reinterpret_cast<const uint8_t*>(values);
    m_Device->SetShaders(m_Programs, params, buffers);

    // The whole 32 x 16 target, texture coordinate v = 0 on the top row: pixel (x, y) from the
    // top left has its centre at u = (x + 0.5) / 32, v = (y + 0.5) / 16, so texel column 0 for x
    // below 16 and row 0 (the first row) for y below 8.
    DrawVertex corners[4] = {DrawVertexAtPixel(0, 0), DrawVertexAtPixel(32, 0), DrawVertexAtPixel(0, 16), DrawVertexAtPixel(32, 16)};
    // Corners 1 and 3 are the right edge and 2 and 3 the bottom edge, so u grows to the right and
    // v downwards from the zeros DrawVertexAtPixel sets.
    corners[1].u = corners[3].u = 1.0f;
    corners[2].v = corners[3].v = 1.0f;
    // Two triangles that share the diagonal from corner 1 to corner 2. Both run clockwise on the
    // screen, so they face the same way.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    VertexStreamSource stream;
    stream.buffer = MakeBuffer(false, corners, sizeof(corners));
    stream.stride = sizeof(DrawVertex);
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    m_Device->DrawBuffers(MakeBuffer(true, indices, sizeof(indices)), &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    std::vector<uint8_t> rgba(kCoverageWidth * kCoverageHeight * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kCoverageWidth, kCoverageHeight, rgba.data()));
    // Mismatches are counted and checked once, so a broken draw gives one failure and not up to
    // 512.
    int wrong = 0;
    for (int y = 0; y < kCoverageHeight; ++y)
        for (int x = 0; x < kCoverageWidth; ++x)
        {
            // Picks the texel by quadrant: pixel (20, 3) gives 0 + 1 = 1, byte offset 4, which is
            // green; pixel (20, 10) gives 2 + 1 = 3, byte offset 12, which is white.
            const uint8_t* expected = &texels[((y < 8 ? 0 : 2) + (x < 16 ? 0 : 1)) * 4];
            // The screenshot's rows run up from the bottom.
            const uint8_t* got = &rgba[((kCoverageHeight - 1 - y) * kCoverageWidth + x) * 4];
            // Compares red, green and blue and leaves alpha out.
            wrong += std::memcmp(expected, got, 3) != 0 ? 1 : 0;
        }
    EXPECT_EQ(0, wrong);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];

    // Two textures where one is declared; a buffer where none is.
    const int32_t twoTextures[9] = {-1, 2, 0, 0, texture, 1, 1, texture, -1};
    buffers[kShaderFragment] = reinterpret_cast<const uint8_t*>(twoTextures);
    m_Device->SetShaders(m_Programs, params, buffers);
    EXPECT_EQ(1u, ErrorsContaining("d3d12: program values bind 2 textures of the 1 declared"));
    // No values and a texture count of 0, then an entry for buffer parameter 3 before the closing
    // -1. The program declares no buffers, so any entry here is one too many.
    const int32_t oneBuffer[5] = {-1, 0, 3, 7, -1};
    buffers[kShaderFragment] = reinterpret_cast<const uint8_t*>(oneBuffer);
    m_Device->SetShaders(m_Programs, params, buffers);
    EXPECT_EQ(1u, ErrorsContaining("d3d12: program values bind buffer parameter 3 of the 0 declared"));
    m_Device->DeleteTexture(texture);
}

TEST_F(D3D12DrawTest, WithoutAPixelProgramOrWithBadArgumentsNothingIsDrawnOrCounted)
{
    const DrawVertex vertices[3] = {DrawVertexAtPixel(2, 2), DrawVertexAtPixel(30, 2), DrawVertexAtPixel(2, 14)};
    GfxBuffer* vertexBuffer = MakeBuffer(false, vertices, sizeof(vertices));
    VertexStreamSource stream;
    stream.buffer = vertexBuffer;
    stream.stride = sizeof(DrawVertex);
    DrawBuffersRange range;
    range.vertexCount = 3;
    m_Device->ResetFrameStats();
        m_Device->BeginFrameStats();
    // Three calls with one bad argument each: no ranges, no streams, and a negative range count.
    // Both programs are still bound here, so the arguments alone must stop the draws.
    m_Device->DrawBuffers(nullptr, &stream, 1, nullptr, 1, m_Declaration, ChannelAssigns());
    m_Device->DrawBuffers(nullptr, nullptr, 1, &range, 1, m_Declaration, ChannelAssigns());
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, -1, m_Declaration, ChannelAssigns());
    GpuProgram* vertexOnly[GfxDevice::kShaderStageCount] = {};
    vertexOnly[kShaderVertex] = m_Programs[kShaderVertex];
    const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* const buffers[GfxDevice::kShaderStageCount] = {};
    m_Device->SetShaders(vertexOnly, params, buffers);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderVertex));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderFragment));
    // The arguments are now valid, so what stops this draw and the next is the missing pixel
    // program.
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(0, m_Device->GetFrameStats().drawCalls);
    // A row of dots is a row no triangle touched, which shows that nothing was drawn as well as
    // nothing counted.
    for (const std::string& row : DrawnRows())
        EXPECT_EQ(std::string(kCoverageWidth, '.'), row);
    // The buffer holds 3 x 20 = 60 bytes, and 40 bytes from offset 40 would end at 80. The write
    // is refused with null and one error.
    EXPECT_EQ(nullptr, m_Device->BeginBufferWrite(vertexBuffer, 40, 40));
    EXPECT_EQ(1u, ErrorsContaining("runs past the end of the buffer"));
}
}

namespace
{
// Writes the vertices (and indices) into a chunk of the device's dynamic geometry and releases it.
DynamicVBOChunkHandle FillChunk(DynamicVBO& geometry, const DrawVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                GfxPrimitiveType type)
{
    DynamicVBOChunkHandle handle;
    // An EXPECT and not an ASSERT, because the function returns a value and a fatal assertion can
    // be used just in void functions. The null checks below keep a failed request from being
    // copied into.
    EXPECT_TRUE(geometry.GetChunk(sizeof(DrawVertex), vertexCount, indexCount, type, handle));
    if (handle.vertexData != nullptr)
        std::memcpy(handle.vertexData, vertices, sizeof(DrawVertex) * vertexCount);
    if (handle.indexData != nullptr)
        std::memcpy(handle.indexData, indices, sizeof(uint16_t) * indexCount);
    geometry.ReleaseChunk(handle, vertexCount, indexCount);
    return handle;
}

TEST_F(D3D12DrawTest, DynamicChunksShareAnUploadPageAtOffsetsRoundedUpTo1024)
{
    // The pointer form of the cast gives null if the device's geometry is of another type, which
    // the next line turns into a test failure. The concrete type is needed for the page count and
    // the chunk views.
    D3D12DynamicVBO* geometry = dynamic_cast<D3D12DynamicVBO*>(&m_Device->GetDynamicVBO());
    ASSERT_NE(nullptr, geometry);
    const DrawVertex vertices[3] = {DrawVertexAtPixel(2, 2), DrawVertexAtPixel(30, 2), DrawVertexAtPixel(2, 14)};
    const uint16_t indices[3] = {0, 1, 2};
    // 60 bytes of vertices, then 60 more and 6 bytes of indices: offsets 0, 1024 and 2048.
    const DynamicVBOChunkHandle first = FillChunk(*geometry, vertices, 3, nullptr, 0, kPrimitiveTriangles);
    const DynamicVBOChunkHandle second = FillChunk(*geometry, vertices, 3, indices, 3, kPrimitiveTriangles);
    // Both views are looked up after both chunks are filled, so neither pointer has to outlast the
    // making of a chunk.
    const D3D12ChunkViews* a = geometry->FindChunkViews(first);
    const D3D12ChunkViews* b = geometry->FindChunkViews(second);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1u, geometry->GetPageCount());
    EXPECT_EQ(0u, a->vertices.BufferLocation % 1024);
    // The first chunk ends at byte 60, which rounds up to 1024. The second one's vertices end at
    // 1084, which puts its indices at 2048.
    EXPECT_EQ(a->vertices.BufferLocation + 1024, b->vertices.BufferLocation);
    EXPECT_EQ(a->vertices.BufferLocation + 2048, b->indices.BufferLocation);
    EXPECT_EQ(60u, b->vertices.SizeInBytes);
    EXPECT_EQ(20u, b->vertices.StrideInBytes);
    EXPECT_EQ(6u, b->indices.SizeInBytes);
    EXPECT_EQ(DXGI_FORMAT_R16_UINT, b->indices.Format);

    // Both draw the first triangle of TestFixtures/triangle_coverage.py; the page goes back with
    // the frame.
    geometry->DrawChunk(first, ChannelAssigns(), 0x9, m_Declaration);
    geometry->DrawChunk(second, ChannelAssigns(), 0x9, m_Declaration);
    const std::vector<std::string> rows = DrawnRows();
    for (int y = 0; y < kCoverageHeight; ++y)
        EXPECT_EQ(kFirstTriangleCoverage[y], rows[y]) << "row " << y;
    m_Device->PresentFrame();
    EXPECT_EQ(0u, geometry->GetPageCount());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12DrawTest, ADynamicQuadChunkOfEightIndicesCountsFourTriangles)
{
    DynamicVBO& geometry = m_Device->GetDynamicVBO();
    const DrawVertex vertices[8] = {DrawVertexAtPixel(0, 0), DrawVertexAtPixel(4, 0), DrawVertexAtPixel(4, 4), DrawVertexAtPixel(0, 4),
                                    DrawVertexAtPixel(8, 0), DrawVertexAtPixel(12, 0), DrawVertexAtPixel(12, 4), DrawVertexAtPixel(8, 4)};
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Eight indices make two quads, and each quad counts as two triangles, hence the 4 below. The
    // statistics are reset after the fill so that they cover the draw alone.
    const DynamicVBOChunkHandle handle = FillChunk(geometry, vertices, 8, quads, 8, kPrimitiveQuads);
    m_Device->ResetFrameStats();
    m_Device->BeginFrameStats();
    geometry.DrawChunk(handle, ChannelAssigns(), 0x9, m_Declaration);
    const GfxDeviceStats& stats = m_Device->GetFrameStats();
    EXPECT_EQ(4, stats.primitives);
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(1, stats.batches);
    EXPECT_EQ(8, stats.vertices);
    m_Device->FinishRendering();
}
}

namespace
{
// "p<n>" names property n.
int ResolveNumberedName(const char* name)
{
    // "p90" gives 90. A name that does not begin with p, the empty one included, gives -1, and a p
    // without digits gives 0, as atoi does.
    return name[0] == 'p' ? std::atoi(name + 1) : -1;
}

// A renderer's values as its property sheet hands them on, built kind by kind in kind order.
struct RendererValues
{
    std::vector<int32_t> names, offsets;
    std::vector<uint8_t> bytes;
    GfxPropertyValues    view;

    void Add(int kind, int name, const void* value, uint32_t size)
    {
        // Keeps kindBegin as running starts: the values of kind k sit from kindBegin[k] up to
        // kindBegin[k + 1]. Adding one vector raises the starts of the kinds after vectors by one.
        // Names are appended at the end, so adding a kind after a later one would put its name in
        // the wrong span.
        for (int later = kind + 1; later <= GfxPropertyValues::kKindCount; ++later)
            view.kindBegin[later]++;
        names.push_back(name);
        // The offset is the byte count before this value is appended. A float, a vector, a matrix
        // and a texture of 4, 16, 64 and 28 bytes start at 0, 4, 20 and 84.
        offsets.push_back(static_cast<int32_t>(bytes.size()));
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
    }
    // The pointers are taken here and not in Add because the vectors may move their storage as
    // they grow. An Add after this call can leave them stale until View is called again.
    const GfxPropertyValues& View()
    {
        view.names = names.data();
        view.offsets = offsets.data();
        view.values = bytes.data();
        view.valueSize = static_cast<uint32_t>(bytes.size());
        return view;
    }
};

// Appends each word's four bytes in the machine's own order. Together with AppendFloats it builds
// the mixed stream of integers and floats that SetShaders reads.
void AppendWords(std::vector<uint8_t>& buffer, std::initializer_list<int32_t> words)
{
    for (int32_t word : words)
        buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(&word), reinterpret_cast<const uint8_t*>(&word) + 4);
}

void AppendFloats(std::vector<uint8_t>& buffer, std::initializer_list<float> floats)
{
    for (float value : floats)
        buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
}

// Adds to the draw fixture one set of pass values that tests lay a renderer's values over. Results
// are checked in two ways: textures by the colour on the screen, constants by reading the constant
// buffer's memory.
class D3D12RendererValuesTest : public D3D12DrawTest
{
protected:
    void SetUp() override
    {
        // Set before any parameter is declared, so that names such as "p1" resolve to the numbers
        // the renderer's values use.
        SetGpuProgramNameResolver(ResolveNumberedName);
        D3D12DrawTest::SetUp();
        // Vertex stage: constant buffer p90 of 96 bytes, float p1 at 0, vector p2 at 16, matrix
        // p3 at 32. Pixel stage: texture p5 in slot 0 with sampler 0.
        m_Vertex.AddConstantBuffer("p90", 96);
        m_Vertex.AddVectorParam(0, 0, 1, "p1", 0, nullptr);
        m_Vertex.AddVectorParam(16, 0, 4, "p2", 0, nullptr);
        m_Vertex.AddMatrixParam(32, 0, "p3", 4, 4, 0, nullptr);
        m_Vertex.MakeReady();
        m_Pixel.AddTextureParam(0, 0, "p5", kTexDim2D, nullptr);
        m_Pixel.MakeReady();
        // Made before the pass values, because the red texture's id is written into the pixel
        // stage's stream below.
        m_Red = MakeTexel(255, 0, 0);
        m_Blue = MakeTexel(0, 0, 255);
        // The pass's values: p1 = 2, p2 = (1, 1, 1, 1), p3 = 3 x identity, texture red.
        AppendWords(m_VertexPass, {-1, 0});
        AppendFloats(m_VertexPass, {2, 0, 0, 0});
        AppendWords(m_VertexPass, {16});
        AppendFloats(m_VertexPass, {1, 1, 1, 1});
        AppendWords(m_VertexPass, {32});
        AppendFloats(m_VertexPass, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3});
        // The first -1 ends the list of offsets; the 0 and the second -1 say that the stage has no
        // textures and no buffers.
        AppendWords(m_VertexPass, {-1, 0, -1});
        AppendWords(m_PixelPass, {-1, 1, 0, 0, m_Red, -1});
    }
    // Undoes SetUp in reverse: the textures while the device is still there, then the base
    // fixture, and the name resolver last, so that it does not stay set for later tests.
    void TearDown() override
    {
        m_Device->DeleteTexture(m_Red);
        m_Device->DeleteTexture(m_Blue);
        D3D12DrawTest::TearDown();
        SetGpuProgramNameResolver(nullptr);
    }

    // A texture of a single texel gives its colour at any coordinate, so the quads drawn with it
    // can leave u and v at 0.
    TextureID MakeTexel(uint8_t r, uint8_t g, uint8_t b)
    {
        const TextureID texture = m_Device->CreateTextureID();
        const uint8_t texel[4] = {r, g, b, 255};
        const int kFormatRGBA32 = 4;
        m_Device->UploadTexture2D(texture, kTexDim2D, texel, sizeof(texel), 1, 1, kFormatRGBA32, 1, 0, 0, 0);
        m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 0);
        return texture;
    }

    // Binds both programs with the pass's values, each stage with the byte size of its stream, and
    // no patches. Called again, it also ends whatever a renderer laid over the pass.
    void ApplyPass()
    {
        const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
        params[kShaderVertex] = &m_Vertex;
        params[kShaderFragment] = &m_Pixel;
        const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
        buffers[kShaderVertex] = m_VertexPass.data();
        buffers[kShaderFragment] = m_PixelPass.data();
        uint32_t sizes[GfxDevice::kShaderStageCount] = {};
        sizes[kShaderVertex] = static_cast<uint32_t>(m_VertexPass.size());
        sizes[kShaderFragment] = static_cast<uint32_t>(m_PixelPass.size());
        const ShaderStagePatches* const patches[GfxDevice::kShaderStageCount] = {};
        m_Device->SetShadersWithSizes(m_Programs, params, buffers, sizes, patches);
    }

    // Draws the whole target and answers how many of its pixels are not the colour.
    int DrawAndCountOtherThan(uint8_t r, uint8_t g, uint8_t b)
    {
        const DrawVertex corners[4] = {DrawVertexAtPixel(0, 0), DrawVertexAtPixel(32, 0), DrawVertexAtPixel(0, 16), DrawVertexAtPixel(32, 16)};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        VertexStreamSource stream;
        stream.buffer = MakeBuffer(false, corners, sizeof(corners));
        stream.stride = sizeof(DrawVertex);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        m_Device->DrawBuffers(MakeBuffer(true, indices, sizeof(indices)), &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
        std::vector<uint8_t> rgba(kCoverageWidth * kCoverageHeight * 4, 0);
        if (!m_Device->CaptureScreenshot(0, 0, kCoverageWidth, kCoverageHeight, rgba.data()))
            return -1;
        int other = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            other += rgba[i] != r || rgba[i + 1] != g || rgba[i + 2] != b ? 1 : 0;
        return other;
    }

    // p1, p2's y and p3's first float as the vertex stage's constant buffer holds them.
    std::vector<float> VertexValues() const
    {
        // Looked up by the number "p90" resolves to and by the buffer's size. If it is missing or
        // has no data the answer is an empty list, which cannot equal the three floats a test
        // expects.
        const D3D12ConstantBuffer* buffer = m_Device->GetConstantBuffers().FindConstantBuffer(90, 96);
        if (buffer == nullptr || buffer->data == nullptr)
            return {};
        float values[3];
        // Byte 0 is p1, byte 20 is p2's second float (16 + 4), and byte 32 is the first float of
        // p3.
        for (int i = 0; i < 3; ++i)
            std::memcpy(&values[i], buffer->data + (i == 0 ? 0 : i == 1 ? 20 : 32), 4);
        return std::vector<float>(values, values + 3);
    }

    GpuProgramParameters m_Vertex, m_Pixel;
    std::vector<uint8_t> m_VertexPass, m_PixelPass;
    TextureID            m_Red = 0, m_Blue = 0;
};

TEST_F(D3D12RendererValuesTest, ARenderersValuesLieOverThePassesAndWhatTheNextLeavesOutIsThePassesAgain)
{
    ApplyPass();
    EXPECT_EQ(0, DrawAndCountOtherThan(255, 0, 0));
    // The pass's p2 y is 1.
    EXPECT_EQ(std::vector<float>({2, 1, 3}), VertexValues());

    // A renderer of its own float, vector, matrix and texture.
    RendererValues own;
    const float one = 5;
    const float vector[4] = {0.25f, 0.5f, 0.75f, 1};
    // The first element is 7 and the other fifteen are 0; VertexValues reads back just the first.
    const float matrix[16] = {7};
    // The blue texture's id leads the seven words, 28 bytes in all, which is the size passed to
    // Add for it.
    const int32_t texture[7] = {m_Blue, 1, 1, -1, -1, -1, -1};
    own.Add(GfxPropertyValues::kFloat, 1, &one, 4);
    own.Add(GfxPropertyValues::kVector, 2, vector, 16);
    own.Add(GfxPropertyValues::kMatrix, 3, matrix, 64);
    own.Add(GfxPropertyValues::kTexture, 5, texture, 28);
    m_Device->SetMaterialPropertyValues(own.View());
    EXPECT_EQ(0, DrawAndCountOtherThan(0, 0, 255));
    EXPECT_EQ(std::vector<float>({5, 0.5f, 7}), VertexValues());

    // The next renderer sets only the vector: the float, the matrix and the texture are the pass's.
    RendererValues next;
    const float other[4] = {0, 0.125f, 0, 0};
    next.Add(GfxPropertyValues::kVector, 2, other, 16);
    // Nothing applies the pass between the two renderers, so the values of the first have to be
    // undone by this call itself: p1 goes from 5 back to 2 and p3 from 7 back to 3.
    m_Device->SetMaterialPropertyValues(next.View());
    EXPECT_EQ(0, DrawAndCountOtherThan(255, 0, 0));
    EXPECT_EQ(std::vector<float>({2, 0.125f, 3}), VertexValues());

    // Applying the pass again ends the renderer's values; values without programs change nothing.
    m_Device->SetMaterialPropertyValues(own.View());
    ApplyPass();
    EXPECT_EQ(std::vector<float>({2, 1, 3}), VertexValues());
    EXPECT_EQ(0, DrawAndCountOtherThan(255, 0, 0));
    GpuProgram* const none[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* const noParams[GfxDevice::kShaderStageCount] = {};
    const uint8_t* const noBuffers[GfxDevice::kShaderStageCount] = {};
    // Unbinds all stages. The constant buffer keeps the pass's contents, so if the next call wrote
    // through the old programs, 5, 0.5 and 7 would show up in the check.
    m_Device->SetShaders(none, noParams, noBuffers);
    m_Device->SetMaterialPropertyValues(own.View());
    EXPECT_EQ(std::vector<float>({2, 1, 3}), VertexValues());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}
}
