/*
 * Checks shader programs from source text to draw call. The assembler tests compare its tokens
 * with values worked by hand, and its output then feeds the device tests through Assembled. Those
 * create shaders on a software device, bind them, draw, and read the counters in the device record
 * to see what the device noticed. A separate test covers the profile events, whose record is
 * global and is therefore reset around it.
 */
#include "External/D3D9/TestFixtures/SoftwareD3D9Test.h"
#include "Tools/D3D9ShaderAssembler/D3D9ShaderAssembler.h"

namespace
{
// A failed assembly is reported with the assembler's message but does not stop the test, so
// callers still get a vector back. It may be empty, which CreateVertex allows for.
std::vector<uint32_t> Assembled(const char* source)
{
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(d3d9asm::Assemble(source, tokens, error)) << error;
    return tokens;
}

// Token values worked by hand from the model 2.0 encoding: instruction word (opcode, operand
// count << 24), register operands (bit 31, type in bits 28-30 and 11-12, mask or swizzle at 16).
TEST(D3D9ShaderAssemblerTest, AssemblesTheTokensOfTheModel2Encoding)
{
    // A worked operand: 0xC00F0000 is bit 31, type 4 in bits 28-30, the full mask F at bit 16 and
    // register number 0. In 0xE0030000 the mask is 3, for .xy. Sampler s0 is type 10, which does
    // not fit in three bits: the low part 2 goes to bits 28-30 and the high part 1 to bit 11,
    // giving 0xA00F0800. In 0xA1000001 the 1 at bit 24 is the minus sign, and the zero swizzle
    // repeats x.
    const struct
    {
        const char* source;
        // The whole stream is compared, from the version token to the end token 0x0000FFFF. The
        // def case counts five operands, the register and four raw floats, so -2 appears as
        // 0xC0000000.
        std::vector<uint32_t> tokens;
    } cases[] = {
        {"vs_2_0\nmov oPos, v0", {0xFFFE0200, 0x02000001, 0xC00F0000, 0x90E40000, 0x0000FFFF}},
        {"vs_2_0\ndcl_texcoord1 v2\nm4x4 oT0.xy, v2, c4",
         {0xFFFE0200, 0x0200001F, 0x80010005, 0x900F0002, 0x03000014, 0xE0030000, 0x90E40002, 0xA0E40004, 0x0000FFFF}},
        {"ps_2_0 ; a comment\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\nmul oC0, r0, -c1.x",
         {0xFFFF0200, 0x0200001F, 0x80000000, 0xB00F0000, 0x0200001F, 0x90000000, 0xA00F0800, 0x03000042, 0x800F0000,
          0xB0E40000, 0xA0E40800, 0x03000005, 0x800F0800, 0x80E40000, 0xA1000001, 0x0000FFFF}},
        {"ps_3_0\ndef c2, 1, 0.5, 0, -2", {0xFFFF0300, 0x05000051, 0xA00F0002, 0x3F800000, 0x3F000000, 0x00000000, 0xC0000000, 0x0000FFFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tokens, Assembled(c.source)) << c.source;
}

TEST(D3D9ShaderAssemblerTest, RefusesWhatItDoesNotKnowWithTheLine)
{
    // In order: a version that is not accepted, an unknown instruction, a missing operand, a write
    // mask out of xyzw order, an unknown register, a constant that is not a number, and empty
    // text.
    for (const char* source : {"vs_1_1\nmov oPos, v0", "vs_2_0\nfoo r0, r1", "vs_2_0\nmov r0", "vs_2_0\nmov r0.yx, r1",
                               "vs_2_0\nmov q0, r1", "vs_2_0\ndef c0, 1, 2, x, 4", ""})
    {
        std::vector<uint32_t> tokens;
        std::string error;
        EXPECT_FALSE(d3d9asm::Assemble(source, tokens, error)) << source;
        EXPECT_FALSE(error.empty());
        // A refusal leaves no partial program behind, even when the version line before the bad
        // one was fine.
        EXPECT_TRUE(tokens.empty());
    }
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_FALSE(d3d9asm::Assemble("vs_2_0\n\nmov oPos, v0\nbad", tokens, error));
    EXPECT_NE(std::string::npos, error.find("line 4")) << error;
}

// Adds shader helpers to the device fixture. Both use m_Device, so a test has to call Create
// before either of them.
class SoftwareD3D9ShadersTest : public SoftwareD3D9Test
{
protected:
    // The byte size is passed apart from the tokens, so that a test can claim a size that does not
    // match the program.
    HRESULT CreateVertex(const std::vector<uint32_t>& tokens, UINT bytes, IDirect3DVertexShader9** shader)
    {
        // data() of an empty vector may or may not be null, so the null program is passed
        // explicitly.
        return m_Device->CreateVertexShader(tokens.empty() ? nullptr : tokens.data(), bytes, shader);
    }
    const SoftwareD3D9DeviceRecord& Record() const { return *GetSoftwareD3D9DeviceRecord(m_Device); }
};

TEST_F(SoftwareD3D9ShadersTest, ProgramsAreCheckedBeforeTheyAreMade)
{
    Create("default", 4, 4);
    const std::vector<uint32_t> vertex = Assembled("vs_2_0\nmov oPos, v0");
    // Five tokens (version, mov, two operands, end) make 20 bytes.
    const UINT bytes = static_cast<UINT>(vertex.size() * 4);
    std::vector<uint32_t> noEnd(vertex.begin(), vertex.end() - 1);
    std::vector<uint32_t> longOperand = vertex;
    // Only three tokens follow the instruction word, so a count of 7 cannot be met inside the
    // program.
    longOperand[1] = 0x07000001;    // mov claiming 7 operands: past the end
    std::vector<uint32_t> notAnOperand = vertex;
    // Clears bit 31 of the destination, turning 0xC00F0000 into 0x400F0000.
    notAnOperand[2] &= 0x7FFFFFFF;
    std::vector<uint32_t> trailing = vertex;
    trailing.push_back(0x12345678);
    const struct
    {
        const char* what;
        std::vector<uint32_t> tokens;
        // The size handed to the device. The pixel program is also five tokens long, so its 20
        // bytes are right and its version is the reason for the refusal.
        UINT bytes;
        bool made;
    } cases[] = {
        {"a complete program", vertex, bytes, true},
        {"tokens after the end", trailing, bytes + 4, true},
        {"a pixel version", Assembled("ps_2_0\nmov oC0, c0"), 20, false},
        {"no end token", noEnd, bytes - 4, false},
        {"the size cuts the end", vertex, bytes - 4, false},
        {"a size that is no token count", vertex, bytes - 1, false},
        {"operands past the end", longOperand, bytes, false},
        {"an operand without its parameter bit", notAnOperand, bytes, false},
        {"model 1.1", {0xFFFE0101, 0x0000FFFF}, 8, false},
        {"no tokens", {}, 0, false},
    };
    int refused = 0;
    for (const auto& c : cases)
    {
        // Starts as a non-null dummy, so a null afterwards proves that the refused call cleared
        // the output itself.
        IDirect3DVertexShader9* shader = reinterpret_cast<IDirect3DVertexShader9*>(1);
        EXPECT_EQ(c.made ? D3D_OK : D3DERR_INVALIDCALL, CreateVertex(c.tokens, c.bytes, &shader)) << c.what;
        EXPECT_EQ(c.made, shader != nullptr) << c.what;
        refused += c.made ? 0 : 1;
        if (shader != nullptr)
        {
            UINT size = 0;
            // The first call, without a buffer, asks for the size; the second one copies into a
            // buffer of that size.
            ASSERT_EQ(D3D_OK, shader->GetFunction(nullptr, &size));
            // The case with a trailing token passes in 24 bytes and must still report 20.
            EXPECT_EQ(bytes, size) << "the program ends at its end token: " << c.what;
            std::vector<uint32_t> back(size / 4);
            ASSERT_EQ(D3D_OK, shader->GetFunction(back.data(), &size));
            EXPECT_EQ(vertex, back);
            shader->Release();
        }
    }
    EXPECT_EQ(2, Record().shadersCreated);
    // Eight of the ten cases are refused, and each must be counted once.
    EXPECT_EQ(refused, Record().shadersRefused);
}

TEST_F(SoftwareD3D9ShadersTest, AModel3ProgramNeedsAModel3Adapter)
{
    SoftwareD3D9Machine machine;
    ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", machine));
    // The caps are lowered before Create, because the device is made from this machine
    // description.
    machine.adapters[0].caps.VertexShaderVersion = D3DVertexShaderVersion(2, 0);
    machine.adapters[0].caps.PixelShaderVersion = D3DShaderVersion(2, 0);
    Create(machine, 4, 4);
    for (const char* source : {"vs_3_0\nmov o0, v0", "vs_2_0\nmov oPos, v0"})
    {
        const std::vector<uint32_t> tokens = Assembled(source);
        IDirect3DVertexShader9* shader = nullptr;
        const HRESULT result = CreateVertex(tokens, static_cast<UINT>(tokens.size() * 4), &shader);
        // Character 3 of the source is the major version digit, as in "vs_3_0", so it picks the
        // expected result.
        EXPECT_EQ(source[3] == '2' ? D3D_OK : D3DERR_INVALIDCALL, result) << source;
        SafeRelease(shader);
    }
    const std::vector<uint32_t> pixel = Assembled("ps_3_0\nmov oC0, c0");
    IDirect3DPixelShader9* shader = nullptr;
    // The pixel version is checked against its own cap, through a separate creation call.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreatePixelShader(pixel.data(), static_cast<UINT>(pixel.size() * 4), &shader));
    EXPECT_EQ(nullptr, shader);
}

TEST_F(SoftwareD3D9ShadersTest, BoundShadersAndTexturesMarkTheDrawsAndGoWithAReset)
{
    Create("default", 4, 4, false);
    const std::vector<uint32_t> vs = Assembled("vs_2_0\ndcl_position v0\nmov oPos, v0");
    const std::vector<uint32_t> ps = Assembled("ps_2_0\ndcl_2d s0\nmov oC0, c0");
    IDirect3DVertexShader9* vertex = nullptr;
    IDirect3DPixelShader9* pixel = nullptr;
    ASSERT_EQ(D3D_OK, CreateVertex(vs, static_cast<UINT>(vs.size() * 4), &vertex));
    ASSERT_EQ(D3D_OK, m_Device->CreatePixelShader(ps.data(), static_cast<UINT>(ps.size() * 4), &pixel));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr));
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateVertexDeclaration(elements, &declaration));
    // One triangle: three vertices of 12 bytes, matching the single FLOAT3 position and the stride
    // below. The managed pool lets the buffer live through the reset.
    ASSERT_EQ(D3D_OK, m_Device->CreateVertexBuffer(36, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    m_Device->SetVertexDeclaration(declaration);
    m_Device->SetStreamSource(0, buffer, 0, 12);
    ASSERT_EQ(D3D_OK, m_Device->BeginScene());

    // Three draws follow with growing state: no shader, a vertex shader alone, then both shaders
    // and a texture. Only the last may count as shaded and textured.
    ASSERT_EQ(D3D_OK, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    m_Device->SetVertexShader(vertex);
    ASSERT_EQ(D3D_OK, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    m_Device->SetPixelShader(pixel);
    EXPECT_EQ(D3D_OK, m_Device->SetTexture(0, texture));
    // Pixel samplers are 0 to 15, so 16 is the first one refused. The vertex samplers have their
    // own range starting at D3DVERTEXTEXTURESAMPLER0, where + 3 is the last.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->SetTexture(16, texture));
    EXPECT_EQ(D3D_OK, m_Device->SetTexture(D3DVERTEXTEXTURESAMPLER0 + 3, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->SetTexture(1, vertex)) << "a shader is no texture";
    EXPECT_EQ(D3D_OK, m_Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR));
    // The count itself is one past the last valid state.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(kD3DSamplerStateCount), 0));
    ASSERT_EQ(D3D_OK, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    EXPECT_EQ(3, Record().draws);
    EXPECT_EQ(1, Record().shadedDraws);
    EXPECT_EQ(1, Record().texturedDraws);

    // Integer constants are four ints to a register, so eight ints fill two registers.
    const int ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const BOOL flags[2] = {1, 0};
    // Registers 14 and 15 are the last two of sixteen; starting at 15 with two would need register
    // 16.
    EXPECT_EQ(D3D_OK, m_Device->SetVertexShaderConstantI(14, ints, 2));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->SetPixelShaderConstantI(15, ints, 2));
    EXPECT_EQ(D3D_OK, m_Device->SetPixelShaderConstantB(0, flags, 2));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->SetVertexShaderConstantB(16, flags, 1));
    // The counters go up by one for an accepted call, not for each register, and refused calls
    // leave them alone.
    EXPECT_EQ(1, Record().intConstantUploads);
    EXPECT_EQ(1, Record().boolConstantUploads);

    // The bound default-pool texture does not hold the reset back once the application let go.
    ASSERT_EQ(D3D_OK, m_Device->EndScene());
    texture->Release();
    D3DPRESENT_PARAMETERS params = m_Params;
    EXPECT_EQ(D3D_OK, m_Device->Reset(&params));
    // The draw needs its geometry bound again. The shaders and the texture are left unset, so
    // unchanged counters show that the reset dropped them.
    m_Device->SetVertexDeclaration(declaration);
    m_Device->SetStreamSource(0, buffer, 0, 12);
    ASSERT_EQ(D3D_OK, m_Device->BeginScene());
    ASSERT_EQ(D3D_OK, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    EXPECT_EQ(1, Record().shadedDraws) << "the reset unbound the shaders";
    EXPECT_EQ(1, Record().texturedDraws);
    ASSERT_EQ(D3D_OK, m_Device->EndScene());
    vertex->Release();
    pixel->Release();
    declaration->Release();
    buffer->Release();
}

TEST(SoftwareD3D9PerfTest, ProfileEventsNestAndKeepTheLastName)
{
    ResetSoftwareD3D9PerfRecord();
    // With nothing open the result is -1, and the call is not counted: ended is 2 below, not 3.
    EXPECT_EQ(-1, D3DPERF_EndEvent()) << "none open";
    // Begin returns the depth including the new event, and end returns the depth that remains.
    EXPECT_EQ(1, D3DPERF_BeginEvent(0, u"Frame"));
    EXPECT_EQ(2, D3DPERF_BeginEvent(0, u"Shadows"));
    D3DPERF_SetMarker(0, u"Cascade 0");
    EXPECT_EQ(1, D3DPERF_EndEvent());
    EXPECT_EQ(0, D3DPERF_EndEvent());
    const SoftwareD3D9PerfRecord& record = GetSoftwareD3D9PerfRecord();
    EXPECT_EQ(0, record.depth);
    EXPECT_EQ(2, record.begun);
    EXPECT_EQ(2, record.ended);
    EXPECT_EQ(1, record.markers);
    // A marker replaces the last name but does not change the depth, and ending events does not
    // bring an earlier name back.
    EXPECT_EQ(u"Cascade 0", record.lastName);
    ResetSoftwareD3D9PerfRecord();
}
}
