// Indirect procedural draws of the device on the software Vulkan driver: a vertex program that
// places the vertices of TestFixtures/triangle_coverage.py's two triangles by their index, the
// draw arguments read from an indirect-argument compute buffer, and the frame read back against
// the coverage the script works out by the top-left rule.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/TriangleCoverage.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The pixels (x, y), from the target's top left, of the script's triangles' six vertices.
const float kIndirectVertexPixels[6][2] = {{2, 2}, {30, 2}, {2, 14}, {20, 9}, {30, 9}, {30, 15}};

void AppendIndirectWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

uint32_t IndirectFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct IndirectSignatureEntry
{
    const char* name;
    uint32_t    systemValue;     // 0 none, 1 position, 6 vertex id
    uint32_t    componentType;   // 1 unsigned integer, 3 float
    uint32_t    reg;
    uint32_t    maskAndUsed;     // the mask in the low byte, the components used (inputs) or never written (outputs) above
};

// A signature chunk: the entry count and 8, 24-byte entries (name offset from the data's start,
// semantic index 0, system value, component type, register, mask and used bytes), the names.
std::vector<uint8_t> IndirectSignature(char kind, const std::vector<IndirectSignatureEntry>& entries)
{
    std::vector<uint8_t> data;
    AppendIndirectWord(data, static_cast<uint32_t>(entries.size()));
    AppendIndirectWord(data, 8);
    uint32_t nameOffset = static_cast<uint32_t>(8 + 24 * entries.size());
    for (const IndirectSignatureEntry& entry : entries)
    {
        for (uint32_t word : {nameOffset, 0u, entry.systemValue, entry.componentType, entry.reg, entry.maskAndUsed})
            AppendIndirectWord(data, word);
        nameOffset += static_cast<uint32_t>(std::strlen(entry.name) + 1);
    }
    for (const IndirectSignatureEntry& entry : entries)
        data.insert(data.end(), entry.name, entry.name + std::strlen(entry.name) + 1);
    while (data.size() % 4 != 0)
        data.push_back(0);
    std::vector<uint8_t> chunk;
    AppendIndirectWord(chunk, MakeDXBCFourCC(kind, 'S', 'G', 'N'));
    AppendIndirectWord(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// vs_5_0: o0 = icb[vertex id], the six vertices' positions; o1.xy = 0, the texture coordinates
// the blit pixel program reads. Tokens worked by hand: opcode in bits 0 to 10, length from bit
// 24; an operand has its component count in bits 0-1, its selection mode in bits 2-3 (0 mask, 1
// swizzle, 2 one component), mask or swizzle from bit 4, its type from bit 12 (1 input, 2 output,
// 4 immediate, 9 immediate constant buffer), its index count from bit 20 and the first index's
// kind from bit 22 (2: relative, an operand follows). The immediate constant buffer is custom
// data of class 3 with its length in words; the system values are 1 position and 6 vertex id.
std::vector<uint8_t> VertexIdProgram()
{
    const uint32_t kVertexIdX = 2 | (1u << 4) | (1u << 12) | (1u << 20);                  // v0.x
    const uint32_t kVertexIdSelectX = 2 | (2u << 2) | (1u << 12) | (1u << 20);            // v0.x, one component
    const uint32_t kPosition = 2 | (0xFu << 4) | (2u << 12) | (1u << 20);                // o0.xyzw
    const uint32_t kCoordinates = 2 | (0x3u << 4) | (2u << 12) | (1u << 20);             // o1.xy
    const uint32_t kTableXYZW = 2 | (1u << 2) | (0xE4u << 4) | (9u << 12) | (1u << 20) | (2u << 22);   // icb[...].xyzw
    const uint32_t kVector = 2 | (4u << 12);                                              // l(a, b, c, d)
    std::vector<uint32_t> tokens = {0x00010050, 0, 0x0100086A, 0x00001835, 2 + 6 * 4};
    for (const float* pixel : kIndirectVertexPixels)
    {
        for (float value : {pixel[0] / (kCoverageWidth / 2) - 1.0f, 1.0f - pixel[1] / (kCoverageHeight / 2), 0.5f, 1.0f})
            tokens.push_back(IndirectFloatBits(value));
    }
    const uint32_t code[] = {
        0x04000060, kVertexIdX, 0, 6,                          // dcl_input_sgv v0.x, vertex_id
        0x04000067, kPosition, 0, 1,                           // dcl_output_siv o0.xyzw, position
        0x03000065, kCoordinates, 1,                           // dcl_output o1.xy
        0x06000036, kPosition, 0, kTableXYZW, kVertexIdSelectX, 0,   // mov o0.xyzw, icb[v0.x + 0].xyzw
        0x08000036, kCoordinates, 1, kVector, 0, 0, 0, 0,      // mov o1.xy, l(0, 0, 0, 0)
        0x0100003E,                                            // ret
    };
    tokens.insert(tokens.end(), std::begin(code), std::end(code));
    tokens[1] = static_cast<uint32_t>(tokens.size());
    std::vector<uint8_t> program;
    AppendIndirectWord(program, MakeDXBCFourCC('S', 'H', 'E', 'X'));
    AppendIndirectWord(program, static_cast<uint32_t>(tokens.size() * 4));
    for (uint32_t token : tokens)
        AppendIndirectWord(program, token);
    const std::vector<uint8_t> input = IndirectSignature('I', {{"SV_VertexID", 6, 1, 0, 0x0101}});
    const std::vector<uint8_t> output = IndirectSignature('O', {{"SV_POSITION", 1, 3, 0, 0xF}, {"TEXCOORD", 0, 3, 1, 0x3}});
    const uint8_t* const chunks[] = {input.data(), output.data(), program.data()};
    dynamic_array<uint8_t> container(kMemTempAlloc);
    BuildDXBCContainer(chunks, 3, container);
    return std::vector<uint8_t>(container.begin(), container.end());
}

class D3D12IndirectDrawTest : public D3D12GfxDeviceTest
{
protected:
    enum { kArguments = 7 };

    void SetUp() override
    {
        D3D12GfxDeviceTest::SetUp();
        ASSERT_TRUE(MakeSwapChain(kCoverageWidth, kCoverageHeight));
        GfxRenderTargetSetup setup;
        setup.color[0] = m_Device->GetBackBufferColorSurface();
        setup.depth = m_Device->GetBackBufferDepthSurface();
        m_Device->SetRenderTargets(setup);
        m_Device->SetViewport(RectInt(0, 0, kCoverageWidth, kCoverageHeight));
        m_Device->Clear(kGfxClearAll, kCoverageClearColor, 1.0f, 0);
        // The blit pixel program samples a texture that is not bound: black.
        const std::vector<uint8_t> vertex = VertexIdProgram();
        const D3D12ShaderBytecode pixel = GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel);
        m_Programs[kShaderVertex] = MakeProgram(kShaderGpuProgramDX11VertexSM50, vertex.data(), vertex.size(), 0, 0);
        m_Programs[kShaderFragment] = MakeProgram(kShaderGpuProgramDX11PixelSM50, pixel.data, pixel.size, 1, 1);
        ASSERT_NE(nullptr, m_Programs[kShaderVertex]);
        ASSERT_NE(nullptr, m_Programs[kShaderFragment]);
        const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* const buffers[GfxDevice::kShaderStageCount] = {};
        m_Device->SetShaders(m_Programs, params, buffers);

        // Two draws of one instance from vertex 0, told apart by their vertex counts: the first
        // triangle's three, then both triangles' six. (With a first vertex of 3, the software
        // runtime still hands the program the vertex indices 0 to 2.)
        const uint32_t words[8] = {3, 1, 0, 0, 6, 1, 0, 0};
        m_Device->CreateComputeBuffer(kArguments, 8, 4, kComputeBufferDrawIndirect);
        m_Device->SetComputeBufferData(kArguments, words, sizeof(words));
    }
    void TearDown() override
    {
        m_Device->DestroyComputeBuffer(kArguments);
        for (GpuProgram* program : m_Programs)
            if (program != nullptr)
                m_Device->DestroyGpuProgram(program);
        D3D12GfxDeviceTest::TearDown();
    }

    GpuProgram* MakeProgram(int type, const uint8_t* code, size_t size, uint8_t views, uint8_t samplers)
    {
        std::vector<uint8_t> data = {1, views, 0, samplers, 0};
        data.insert(data.end(), code, code + size);
        CreateGpuProgramOutput output;
        return m_Device->CreateGpuProgram(type, data.data(), data.size(), output);
    }

    std::vector<std::string> DrawnRows() { return ReadCoverageRows(*m_Device); }

    GpuProgram* m_Programs[GfxDevice::kShaderStageCount] = {};
};

TEST_F(D3D12IndirectDrawTest, TheDrawTakesItsArgumentsFromTheBufferAtTheOffset)
{
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, kArguments, 0);
    std::vector<std::string> rows = DrawnRows();
    for (int y = 0; y < kCoverageHeight; ++y)
        EXPECT_EQ(kFirstTriangleCoverage[y], rows[y]) << "row " << y;
    m_Device->Clear(kGfxClearAll, kCoverageClearColor, 1.0f, 0);
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, kArguments, 16);
    rows = DrawnRows();
    for (int y = 0; y < kCoverageHeight; ++y)
        EXPECT_EQ(kBothTrianglesCoverage[y], rows[y]) << "row " << y;
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12IndirectDrawTest, WithoutItsBufferOrWithArgumentsOutsideItNothingIsDrawn)
{
    // An id that names no buffer: nothing at all.
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, kArguments + 1, 0);
    EXPECT_TRUE(Errors().empty());
    // The 32-byte buffer holds arguments at 0 and 16 only.
    struct Case
    {
        int offset;
        const char* error;
    };
    const Case cases[] = {
        {20, "indirect draw arguments at byte offset 20 are not four aligned words inside the buffer of 32 bytes"},
        {32, "indirect draw arguments at byte offset 32 are not four aligned words inside the buffer of 32 bytes"},
        {-4, "indirect draw arguments at byte offset -4 are not four aligned words inside the buffer of 32 bytes"},
        {2, "indirect draw arguments at byte offset 2 are not four aligned words inside the buffer of 32 bytes"},
    };
    for (const Case& c : cases)
    {
        m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, kArguments, c.offset);
        EXPECT_EQ(1u, ErrorsContaining(c.error)) << c.offset;
    }
    for (const std::string& row : DrawnRows())
        EXPECT_EQ(std::string(kCoverageWidth, '.'), row);
}
}
