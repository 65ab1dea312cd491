// Random-write targets of pixel programs on the software Vulkan driver: pixel programs that mark
// each pixel they draw in the structured buffer or the render texture at u1, drawn over the first
// triangle of TestFixtures/triangle_coverage.py, what they wrote read back against the triangle's
// coverage by the top-left rule.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/TriangleCoverage.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
void AppendRandomWriteWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// A signature chunk of one entry: the count and 8, the 24-byte entry (name offset from the data's
// start, semantic index 0, system value, component type 3 float, register 0, mask and used
// bytes), the name.
std::vector<uint8_t> RandomWriteSignature(char kind, const char* name, uint32_t systemValue, uint32_t maskAndUsed)
{
    std::vector<uint8_t> data;
    for (uint32_t word : {1u, 8u, 8u + 24u, 0u, systemValue, 3u, 0u, maskAndUsed})
        AppendRandomWriteWord(data, word);
    data.insert(data.end(), name, name + std::strlen(name) + 1);
    while (data.size() % 4 != 0)
        data.push_back(0);
    std::vector<uint8_t> chunk;
    AppendRandomWriteWord(chunk, MakeDXBCFourCC(kind, 'S', 'G', 'N'));
    AppendRandomWriteWord(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// ps_5_0 that marks the pixel (x, y) from the target's top left (its position, whose centre is at
// x + 0.5, truncated) at u1 and draws it black: into a structured buffer, u1[x + 32 y] = 1; into
// a 2D texture of floats, u1[x, y] = (1, 0, 0, 1). Tokens worked by hand: opcode in bits 0 to 10
// (a typed view's dimension from bit 11: 3 for 2D), length from bit 24; an operand has its
// component count in bits 0-1, its selection mode in bits 2-3 (0 mask, 1 swizzle), mask or
// swizzle from bit 4, its type from bit 12 (0 temporary, 1 input, 2 output, 4 immediate, 30
// unordered-access view) and its index count from bit 20. The position's input is declared with
// system value 1 and linear, not perspective, interpolation (4, from bit 11); a typed view's
// return type is 5 (float) for each component.
std::vector<uint8_t> MarkingPixelProgram(bool texture)
{
    const uint32_t kViewDeclaration = (30u << 12) | (1u << 20);
    const uint32_t kPositionXY = 2 | (0x3u << 4) | (1u << 12) | (1u << 20);          // v0.xy
    const uint32_t kPositionXYXX = 2 | (1u << 2) | (0x04u << 4) | (1u << 12) | (1u << 20);   // v0.xyxx
    const uint32_t kTarget = 2 | (0xFu << 4) | (2u << 12) | (1u << 20);              // o0.xyzw
    const uint32_t kTempXY = 2 | (0x3u << 4) | (1u << 20);                           // r0.xy
    const uint32_t kTempX = 2 | (0x1u << 4) | (1u << 20);                            // r0.x
    const uint32_t kTempXXXX = 2 | (1u << 2) | (1u << 20);                           // r0.xxxx
    const uint32_t kTempXYYY = 2 | (1u << 2) | (0x54u << 4) | (1u << 20);            // r0.xyyy
    const uint32_t kTempYYYY = 2 | (1u << 2) | (0x55u << 4) | (1u << 20);            // r0.yyyy
    const uint32_t kViewX = 2 | (0x1u << 4) | (30u << 12) | (1u << 20);              // u1.x
    const uint32_t kViewXYZW = 2 | (0xFu << 4) | (30u << 12) | (1u << 20);           // u1.xyzw
    const uint32_t kImmediate1 = 1 | (4u << 12);                                     // l(n)
    const uint32_t kImmediate4 = 2 | (4u << 12);                                     // l(a, b, c, d)
    const uint32_t kOne = 0x3F800000;
    std::vector<uint32_t> tokens = {0x00000050, 0, 0x0100086A};   // pixel, model 5.0, the length below; dcl_globalFlags refactoringAllowed
    const uint32_t bufferDeclaration[] = {0x0400009E, kViewDeclaration, 1, 4};                       // dcl_uav_structured u1, 4
    const uint32_t textureDeclaration[] = {0x0400009C | (3u << 11), kViewDeclaration, 1, 0x5555};     // dcl_uav_typed_texture2d (float x 4) u1
    if (texture)
        tokens.insert(tokens.end(), std::begin(textureDeclaration), std::end(textureDeclaration));
    else
        tokens.insert(tokens.end(), std::begin(bufferDeclaration), std::end(bufferDeclaration));
    const uint32_t body[] = {
        0x04000064 | (4u << 11), kPositionXY, 0, 1,                 // dcl_input_ps_siv linear noperspective v0.xy, position
        0x03000065, kTarget, 0,                                     // dcl_output o0.xyzw
        0x02000068, 1,                                              // dcl_temps 1
        0x0500001C, kTempXY, 0, kPositionXYXX, 0,                   // ftou r0.xy, v0.xyxx
    };
    tokens.insert(tokens.end(), std::begin(body), std::end(body));
    const uint32_t bufferStore[] = {
        0x09000023, kTempX, 0, kTempYYYY, 0, kImmediate1, static_cast<uint32_t>(kCoverageWidth), kTempXXXX, 0,   // imad r0.x, r0.y, l(32), r0.x
        0x090000A8, kViewX, 1, kTempXXXX, 0, kImmediate1, 0, kImmediate1, 1,       // store_structured u1.x, r0.x, l(0), l(1)
    };
    const uint32_t textureStore[] = {
        0x0A0000A4, kViewXYZW, 1, kTempXYYY, 0, kImmediate4, kOne, 0, 0, kOne,     // store_uav_typed u1.xyzw, r0.xyyy, l(1, 0, 0, 1)
    };
    if (texture)
        tokens.insert(tokens.end(), std::begin(textureStore), std::end(textureStore));
    else
        tokens.insert(tokens.end(), std::begin(bufferStore), std::end(bufferStore));
    const uint32_t end[] = {
        0x08000036, kTarget, 0, kImmediate4, 0, 0, 0, kOne,         // mov o0.xyzw, l(0, 0, 0, 1)
        0x0100003E,                                                 // ret
    };
    tokens.insert(tokens.end(), std::begin(end), std::end(end));
    tokens[1] = static_cast<uint32_t>(tokens.size());
    std::vector<uint8_t> program;
    AppendRandomWriteWord(program, MakeDXBCFourCC('S', 'H', 'E', 'X'));
    AppendRandomWriteWord(program, static_cast<uint32_t>(tokens.size() * 4));
    for (uint32_t token : tokens)
        AppendRandomWriteWord(program, token);
    // The position read in x and y; the target never left unwritten.
    const std::vector<uint8_t> input = RandomWriteSignature('I', "SV_POSITION", 1, 0x030F);
    const std::vector<uint8_t> output = RandomWriteSignature('O', "SV_TARGET", 0, 0x000F);
    const uint8_t* const chunks[] = {input.data(), output.data(), program.data()};
    dynamic_array<uint8_t> container(kMemTempAlloc);
    BuildDXBCContainer(chunks, 3, container);
    return std::vector<uint8_t>(container.begin(), container.end());
}

struct RandomWriteVertex
{
    float x, y, z, u, v;
};

// A vertex at pixel (x, y) of the target, counted from its top left.
RandomWriteVertex RandomWriteVertexAtPixel(float x, float y)
{
    return RandomWriteVertex{x / (kCoverageWidth / 2) - 1.0f, 1.0f - y / (kCoverageHeight / 2), 0.5f, 0.0f, 0.0f};
}

class D3D12RandomWriteTargetsTest : public D3D12GfxDeviceTest
{
protected:
    enum { kMarks = 5 };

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
        // The blit vertex program places the quad layout's vertices; the marking program has two
        // random-write views, u0 and u1.
        const D3D12ShaderBytecode vertex = GetBuiltinShaderBytecode(kD3D12BuiltinBlitVertex);
        const std::vector<uint8_t> bufferMarks = MarkingPixelProgram(false);
        const std::vector<uint8_t> textureMarks = MarkingPixelProgram(true);
        m_Programs[kShaderVertex] = MakeProgram(kShaderGpuProgramDX11VertexSM50, vertex.data, vertex.size, 0);
        m_Programs[kShaderFragment] = MakeProgram(kShaderGpuProgramDX11PixelSM50, bufferMarks.data(), bufferMarks.size(), 2);
        m_TexturePixel = MakeProgram(kShaderGpuProgramDX11PixelSM50, textureMarks.data(), textureMarks.size(), 2);
        ASSERT_NE(nullptr, m_Programs[kShaderVertex]);
        ASSERT_NE(nullptr, m_Programs[kShaderFragment]);
        ASSERT_NE(nullptr, m_TexturePixel);
        UsePixelProgram(m_Programs[kShaderFragment]);
        m_Declaration = m_Device->GetVertexDeclaration(GetQuadVertexLayout());
        // One 4-byte element a pixel, all 0.
        m_Device->CreateComputeBuffer(kMarks, kCoverageWidth * kCoverageHeight, 4, 0);
        const RandomWriteVertex vertices[3] = {RandomWriteVertexAtPixel(2, 2), RandomWriteVertexAtPixel(30, 2), RandomWriteVertexAtPixel(2, 14)};
        m_Triangle = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(m_Triangle, kGfxBufferModeImmutable, 0, sizeof(vertices), vertices, 0);
    }
    void TearDown() override
    {
        m_Device->DeleteBuffer(m_Triangle);
        m_Device->DestroyComputeBuffer(kMarks);
        for (GpuProgram* program : m_Programs)
            if (program != nullptr)
                m_Device->DestroyGpuProgram(program);
        if (m_TexturePixel != nullptr)
            m_Device->DestroyGpuProgram(m_TexturePixel);
        D3D12GfxDeviceTest::TearDown();
    }

    void UsePixelProgram(GpuProgram* pixel)
    {
        GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
        programs[kShaderVertex] = m_Programs[kShaderVertex];
        programs[kShaderFragment] = pixel;
        const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* const buffers[GfxDevice::kShaderStageCount] = {};
        m_Device->SetShaders(programs, params, buffers);
    }

    GpuProgram* MakeProgram(int type, const uint8_t* code, size_t size, uint8_t unorderedAccess)
    {
        std::vector<uint8_t> data = {1, 0, 0, 0, unorderedAccess};
        data.insert(data.end(), code, code + size);
        CreateGpuProgramOutput output;
        return m_Device->CreateGpuProgram(type, data.data(), data.size(), output);
    }

    void DrawTriangle()
    {
        VertexStreamSource stream;
        stream.buffer = m_Triangle;
        stream.stride = sizeof(RandomWriteVertex);
        DrawBuffersRange range;
        range.vertexCount = 3;
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, ChannelAssigns());
    }

    // The buffer's marks as the coverage's rows: '#' marked 1, '.' 0, '?' anything else.
    std::vector<std::string> MarkedRows()
    {
        std::vector<uint32_t> marks(kCoverageWidth * kCoverageHeight, 7);
        m_Device->GetComputeBufferData(kMarks, marks.data(), static_cast<int>(marks.size() * 4));
        std::vector<std::string> rows;
        for (int y = 0; y < kCoverageHeight; ++y)
        {
            std::string row;
            for (int x = 0; x < kCoverageWidth; ++x)
            {
                const uint32_t mark = marks[static_cast<size_t>(y * kCoverageWidth + x)];
                row += mark == 1 ? '#' : mark == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    GpuProgram*        m_Programs[GfxDevice::kShaderStageCount] = {};
    GpuProgram*        m_TexturePixel = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    GfxBuffer*         m_Triangle = nullptr;
};

TEST_F(D3D12RandomWriteTargetsTest, APixelProgramMarksEachPixelItDrawsInTheBufferSetAtItsIndexUntilTheTargetsAreCleared)
{
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
    m_Device->SetRandomWriteTargetBuffer(1, kMarks);
    EXPECT_TRUE(m_Device->HasActiveRandomWriteTarget());
    DrawTriangle();
    std::vector<std::string> marked = MarkedRows();
    const std::vector<std::string> drawn = ReadCoverageRows(*m_Device);
    for (int y = 0; y < kCoverageHeight; ++y)
    {
        EXPECT_EQ(kFirstTriangleCoverage[y], marked[static_cast<size_t>(y)]) << "row " << y;
        EXPECT_EQ(kFirstTriangleCoverage[y], drawn[static_cast<size_t>(y)]) << "row " << y;
    }

    // Cleared, the program's writes go nowhere: the buffer made 0 again stays so.
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
    const std::vector<uint32_t> zeros(kCoverageWidth * kCoverageHeight, 0);
    m_Device->SetComputeBufferData(kMarks, zeros.data(), static_cast<int>(zeros.size() * 4));
    DrawTriangle();
    marked = MarkedRows();
    for (int y = 0; y < kCoverageHeight; ++y)
        EXPECT_EQ(std::string(kCoverageWidth, '.'), marked[static_cast<size_t>(y)]) << "row " << y;
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12RandomWriteTargetsTest, APixelProgramMarksEachPixelItDrawsInTheRenderTextureSetAtItsIndex)
{
    // A render texture made for random writes (and one made without), cleared to blue.
    const uint32_t kRandomWrite = 0x10;
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle marks = m_Device->CreateRenderColorSurface(texture, kCoverageWidth, kCoverageHeight, 1, 1, kTexDim2D, 0, kRandomWrite);
    const TextureID plain = m_Device->CreateTextureID();
    RenderSurfaceHandle other = m_Device->CreateRenderColorSurface(plain, kCoverageWidth, kCoverageHeight, 1, 1, kTexDim2D, 0, 0);
    ID3D12Resource* resource = static_cast<const RenderSurfaceD3D12*>(marks.object)->native.resource;
    ASSERT_NE(nullptr, resource);
    GfxRenderTargetSetup setup;
    setup.color[0] = marks;
    setup.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(setup);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    m_Device->SetRenderTargets(setup);

    UsePixelProgram(m_TexturePixel);
    m_Device->SetRandomWriteTargetTexture(1, texture);
    DrawTriangle();
    // Memory rows run from the top, as the coverage's do.
    const std::vector<uint8_t> texels = ReadSubresource(resource, 0, DXGI_FORMAT_R8G8B8A8_UNORM, kCoverageWidth, kCoverageHeight, 1, kCoverageWidth * 4);
    ASSERT_EQ(static_cast<size_t>(kCoverageWidth * kCoverageHeight * 4), texels.size());
    for (int y = 0; y < kCoverageHeight; ++y)
    {
        std::string row;
        for (int x = 0; x < kCoverageWidth; ++x)
        {
            const uint8_t* texel = &texels[static_cast<size_t>((y * kCoverageWidth + x) * 4)];
            const bool red = texel[0] == 255 && texel[1] == 0 && texel[2] == 0 && texel[3] == 255;
            const bool clear = texel[0] == 0 && texel[1] == 0 && texel[2] == 255 && texel[3] == 255;
            row += red ? '#' : clear ? '.' : '?';
        }
        EXPECT_EQ(kFirstTriangleCoverage[y], row) << "row " << y;
    }
    EXPECT_TRUE(Errors().empty()) << Errors()[0];

    // A texture made without random writes is refused and written as nothing is.
    m_Device->SetRandomWriteTargetTexture(1, plain);
    EXPECT_EQ(1u, ErrorsContaining("is set as random-write target without being made for random writes"));
    DrawTriangle();
    m_Device->ClearRandomWriteTargets();
    m_Device->DestroyRenderSurface(marks);
    m_Device->DestroyRenderSurface(other);
}
}
