/*
 * Runs the Direct3D 9 device against a software runtime that records the calls it receives, and
 * checks how GPU programs, their constants, textures and event names reach it. A test picks a
 * machine, makes the device on it, builds programs from assembled shader text and hands them over
 * with a hand-written parameter buffer. The record's counters keep running for a device, so the
 * tests take them before a step and compare differences after it. Integer and bool constants are
 * expected during binding, while float constants are expected at BeforeDrawCall. The machine
 * setting, the texture id map, the name resolver and the event record live outside the fixture and
 * are put back after use.
 */
#include "Runtime/GfxDevice/d3d/GpuProgramsD3D9.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d/CreateD3D9GfxDevice.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"
#include "Tools/D3D9ShaderAssembler/D3D9ShaderAssembler.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Assembles shader text into 32-bit tokens and returns them as raw bytes, four per token. An
// assembly error marks the test as failed and prints the assembler's message, but the function
// still returns what it has.
std::vector<uint8_t> Bytecode(const char* source)
{
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(d3d9asm::Assemble(source, tokens, error)) << error;
    std::vector<uint8_t> bytes(tokens.size() * 4);
    std::memcpy(bytes.data(), tokens.data(), bytes.size());
    return bytes;
}

// A parameter buffer: (register, 16 or 64 bytes) entries ended by -1, then no textures.
struct ValueBuffer
{
    std::vector<uint8_t> bytes;
    // Appends the four bytes of the value in machine order. The resize comes first because memcpy
    // needs the room to exist, and the copy works at whatever alignment the byte vector has.
    void Int(int32_t value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &value, 4);
    }
    // Stores the bit pattern of the numbers, not their integer value: 1.0f goes in as 0x3F800000.
    // Four floats make a 16-byte entry and sixteen make a 64-byte one, and the caller has to
    // supply exactly that many.
    void Floats(std::initializer_list<float> values)
    {
        for (float value : values)
        {
            int32_t bits;
            std::memcpy(&bits, &value, 4);
            Int(bits);
        }
    }
};

// A device made by the player's maker on a machine of the runtime.
class D3D9GpuProgramsTest : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        // Programs go first because they are destroyed through the device that made them. The list
        // can only hold entries if a device existed, since Program() calls through m_Gfx.
        for (GpuProgram* program : m_Programs)
            m_Gfx->DestroyGpuProgram(program);
        // Stays null when a test ends before a device was made.
        if (m_Gfx != nullptr)
            TOLVA_DELETE(m_Gfx, kMemGfxDevice);
        TextureIdMap::Uninitialize();
        // The chosen machine is not part of the fixture, so the default profile is put back;
        // otherwise a lowered caps set or a device-losing profile would carry over into the next
        // test.
        SoftwareD3D9Machine machine;
        GetSoftwareD3D9MachineProfile("default", machine);
        SetSoftwareD3D9Machine(machine);
        D3D9RuntimeTest::TearDown();
    }
    // The machine has to be set before the device is created, since creation runs on whichever
    // machine is current. Callers change the caps in their copy first and then pass it in.
    void Make(const SoftwareD3D9Machine& machine)
    {
        SetSoftwareD3D9Machine(machine);
        m_Gfx = static_cast<D3D9GfxDevice*>(CreateD3D9GfxDeviceImpl(false, nullptr, 8, 8));
        ASSERT_NE(nullptr, m_Gfx);
    }
    void Make(const char* profile = "default")
    {
        SoftwareD3D9Machine machine;
        ASSERT_TRUE(GetSoftwareD3D9MachineProfile(profile, machine));
        Make(machine);
    }
    // Remembers what it creates so that TearDown can destroy it. Unsupported programs are real
    // objects and are remembered too; a null result is not.
    GpuProgram* Program(int type, const std::vector<uint8_t>& code)
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Gfx->CreateGpuProgram(type, code.data(), code.size(), output);
        if (program != nullptr)
            m_Programs.push_back(program);
        return program;
    }
    // Looks the record up through the current device on each call, so after a second Make() it
    // refers to the new device. Counts taken from an earlier device must not be compared with it.
    static const SoftwareD3D9DeviceRecord& Rec() { return *GetSoftwareD3D9DeviceRecord(GetD3DDevice()); }
    // Spreads the two stages over the arrays SetShaders takes: slot 0 stays null, slot 1 is the
    // vertex stage and slot 2 the pixel stage. A null program is passed with null parameters and
    // values to leave that stage empty.
    void Bind(GpuProgram* vertex, const GpuProgramParameters* vertexParams, const uint8_t* vertexValues, GpuProgram* pixel,
              const GpuProgramParameters* pixelParams, const uint8_t* pixelValues)
    {
        GpuProgram* programs[GfxDevice::kShaderStageCount] = {nullptr, vertex, pixel};
        const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {nullptr, vertexParams, pixelParams};
        const uint8_t* buffers[GfxDevice::kShaderStageCount] = {nullptr, vertexValues, pixelValues};
        m_Gfx->SetShaders(programs, params, buffers);
    }

    // Owned by the fixture. A test that needs another device has to delete this one before calling
    // Make() again.
    D3D9GfxDevice* m_Gfx = nullptr;
    // Programs still to be destroyed. A test that destroys one itself must also take it out of
    // this list, or TearDown would destroy it a second time.
    std::vector<GpuProgram*> m_Programs;
};

// The m4x4 instruction reads four consecutive registers, c0 to c3.
const char kVertexSource[] = "vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c0";
// Samples through s0, which is why the texture tests below declare their texture at sampler 0.
const char kPixelSource[] = "ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\nmul oC0, r0, c4";

// Checks that a refused program still comes back as an object marked unsupported, while a program
// type this device does not handle gives null.
TEST_F(D3D9GpuProgramsTest, ProgramsAreMadeFromTheirBytecodeOrMarkedUnsupported)
{
    SoftwareD3D9Machine machine;
    ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", machine));
    // Both stages are lowered to 2.0, so the two model 3.0 cases are beyond the device although
    // their bytecode assembles.
    machine.adapters[0].caps.VertexShaderVersion = D3DVertexShaderVersion(2, 0);
    machine.adapters[0].caps.PixelShaderVersion = D3DShaderVersion(2, 0);
    Make(machine);
    const struct
    {
        int type;
        std::vector<uint8_t> code;
        bool supported;
        // Text expected once in the console, or null when the refusal has to be silent.
        const char* message;
    } cases[] = {
        {kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource), true, nullptr},
        {kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource), true, nullptr},
        // Refused before the runtime sees it, without a message.
        {kShaderGpuProgramDX9VertexSM30, Bytecode("vs_3_0\nmov o0, v0"), false, nullptr},
        {kShaderGpuProgramDX9PixelSM30, Bytecode("ps_3_0\nmov oC0, c0"), false, nullptr},
        {kShaderGpuProgramDX9VertexSM20, Bytecode(kPixelSource), false, "D3D shader create error for vertex shader"},
        {kShaderGpuProgramDX9PixelSM20, std::vector<uint8_t>{0x00, 0x02, 0xFF}, false, "D3D shader create error for pixel shader"},
    };
    for (const auto& c : cases)
    {
        // Without an expected message the shared beginning of both error texts is counted, so an
        // unchanged count shows that neither the vertex nor the pixel message was written.
        const char* message = c.message != nullptr ? c.message : "D3D shader create error";
        const size_t linesBefore = ConsoleLinesContaining(message);
        const int refusedBefore = Rec().shadersRefused;
        GpuProgram* program = Program(c.type, c.code);
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(c.supported, program->IsSupported()) << c.type;
        EXPECT_EQ(linesBefore + (c.message != nullptr ? 1 : 0), ConsoleLinesContaining(message)) << message;
        // The unchanged refusal count separates these cases from the two that follow them in the
        // table, where the runtime itself is asked and says no.
        if (c.type == kShaderGpuProgramDX9VertexSM30 || c.type == kShaderGpuProgramDX9PixelSM30)
        {
            EXPECT_EQ(refusedBefore, Rec().shadersRefused) << "no runtime call";
        }
    }
    // Of the six cases just the first two become runtime shaders.
    EXPECT_EQ(2, Rec().shadersCreated);
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, m_Gfx->CreateGpuProgram(kShaderGpuProgramDX11VertexSM40, nullptr, 0, output));
}

TEST_F(D3D9GpuProgramsTest, BindingSendsEachShaderOnceAndUnbindsWhatIsMissing)
{
    Make();
    GpuProgram* vertex = Program(kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource));
    GpuProgram* pixel = Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource));
    // Vertex bytecode offered as a pixel program: creation gives an unsupported object, which is
    // used below as a program without a shader.
    GpuProgram* broken = Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kVertexSource));
    GpuProgramParameters params;
    ValueBuffer values;
    // The smallest complete buffer: -1 ends the values at once and 0 says that no textures follow.
    values.Int(-1);
    values.Int(0);
    // Taken after creation, so that only calls made by binding are counted.
    const int vertexSets = Rec().vertexShaderSets, pixelSets = Rec().pixelShaderSets;
    // The same pair is bound twice, yet the counts may rise by one: the second call has to notice
    // that the shaders are already current.
    Bind(vertex, &params, values.bytes.data(), pixel, &params, values.bytes.data());
    Bind(vertex, &params, values.bytes.data(), pixel, &params, values.bytes.data());
    EXPECT_EQ(vertexSets + 1, Rec().vertexShaderSets);
    EXPECT_EQ(pixelSets + 1, Rec().pixelShaderSets);
    EXPECT_TRUE(m_Gfx->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(m_Gfx->IsShaderActive(kShaderFragment));

    // An unsupported pixel program binds no pixel shader.
    Bind(vertex, &params, values.bytes.data(), broken, &params, values.bytes.data());
    // Unbinding counts as a set too: one for the real shader and one for clearing it make two.
    EXPECT_EQ(pixelSets + 2, Rec().pixelShaderSets);
    EXPECT_FALSE(m_Gfx->IsShaderActive(kShaderFragment));
    // The vertex shader is still bound and costs one more call. The pixel stage was already
    // cleared by the broken program, so its count stays at two.
    Bind(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(vertexSets + 2, Rec().vertexShaderSets);
    EXPECT_FALSE(m_Gfx->IsShaderActive(kShaderVertex));
    EXPECT_EQ(pixelSets + 2, Rec().pixelShaderSets) << "nothing bound: nothing to unbind";

    // Destroying the current program forgets its shader.
    Bind(vertex, &params, values.bytes.data(), nullptr, nullptr, nullptr);
    m_Gfx->DestroyGpuProgram(vertex);
    // The vertex program was created first and so is the first entry. It is removed because it has
    // just been destroyed.
    m_Programs.erase(m_Programs.begin());
    EXPECT_FALSE(m_Gfx->IsShaderActive(kShaderVertex));
}

// Follows values from the parameter buffer to the runtime: floats are held until the draw and
// joined into register ranges, integers and bools are sent while binding.
TEST_F(D3D9GpuProgramsTest, ValuesGoThroughTheCachesAndIntegersStraightToTheDevice)
{
    Make();
    GpuProgram* vertex = Program(kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource));
    GpuProgramParameters params;
    // The first argument is the register and also the key that the entry in the value buffer
    // starts with. The -1 near the end puts the parameter in no constant buffer.
    params.AddVectorParam(4, kD3D9ParameterFloat, 4, "_Tint", -1, nullptr);
    params.AddVectorParam(5, kD3D9ParameterFloat, 1, "_Strength", -1, nullptr);
    // Three rows of four take registers 8, 9 and 10, but the entry in the buffer is still the full
    // 64 bytes.
    params.AddMatrixParam(8, kD3D9ParameterFloat, "_Bones", 3, 4, -1, nullptr);
    params.AddVectorParam(2, kD3D9ParameterInt, 4, "_Loops", -1, nullptr);
    params.AddVectorParam(3, kD3D9ParameterBool, 1, "_UseFog", -1, nullptr);
    params.MakeReady();
    ValueBuffer values;
    values.Int(4);
    values.Floats({1, 0.5f, 0.25f, 1});
    values.Int(5);
    // A one-component parameter also fills a whole 16-byte entry; a shorter one would shift all
    // entries after it.
    values.Floats({2, 0, 0, 0});
    values.Int(8);
    values.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    values.Int(2);
    // Integer and bool parameters travel through the buffer as floats as well. The checks below
    // count the uploads and do not look at the converted numbers.
    values.Floats({3.9f, 1, 0, 0});
    values.Int(3);
    values.Floats({1, 0, 0, 0});
    values.Int(-1);
    values.Int(0);

    GetD3DDevice()->BeginScene();
    const size_t uploadsBefore = Rec().vertexConstants.size();
    const int intsBefore = Rec().intConstantUploads, boolsBefore = Rec().boolConstantUploads;
    Bind(vertex, &params, values.bytes.data(), nullptr, nullptr, nullptr);
    EXPECT_EQ(intsBefore + 1, Rec().intConstantUploads) << "integers are sent at once";
    EXPECT_EQ(boolsBefore + 1, Rec().boolConstantUploads);
    EXPECT_EQ(uploadsBefore, Rec().vertexConstants.size()) << "floats wait for the draw";
    // The draw is what empties the float cache, so the uploads recorded from uploadsBefore onwards
    // are the ones caused by this call.
    m_Gfx->BeforeDrawCall();
    // Registers 4 and 5 merge into one range; the three-row matrix is [8, 11).
    std::vector<std::pair<UINT, UINT>> sent;
    for (size_t i = uploadsBefore; i < Rec().vertexConstants.size(); ++i)
        sent.push_back({Rec().vertexConstants[i].first, Rec().vertexConstants[i].count});
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{4, 2}, {8, 3}}), sent);

    // The same values again send nothing.
    Bind(vertex, &params, values.bytes.data(), nullptr, nullptr, nullptr);
    // Read after the second bind and before its draw, so the one extra upload belongs to the draw.
    // The vectors at 4 and 5 hold equal values and are left out.
    const size_t afterFirst = Rec().vertexConstants.size();
    m_Gfx->BeforeDrawCall();
    EXPECT_EQ(afterFirst + 1, Rec().vertexConstants.size()) << "only the multi-register matrix is sent again";

    // A record naming no parameter stops the walk with an error.
    ValueBuffer wrong;
    // No parameter was declared at register 40, so its size is unknown and the walk cannot step
    // over it. It ends there, which is why this buffer has no texture count.
    wrong.Int(40);
    wrong.Floats({0, 0, 0, 0});
    wrong.Int(-1);
    Bind(vertex, &params, wrong.bytes.data(), nullptr, nullptr, nullptr);
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(std::string::npos, errors.back().find("program values do not match")) << errors.back();
    GetD3DDevice()->EndScene();
}

// Built-in matrices are recognised by parameter name and supplied by the device, so the value
// buffers stay empty. Each stage declares a different one, which shows whether a matrix leaks into
// a stage that does not read it.
TEST_F(D3D9GpuProgramsTest, BuiltInMatricesGoToTheStagesThatReadThem)
{
    Make();
    GpuProgram* vertex = Program(kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource));
    GpuProgram* pixel = Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource));
    GpuProgramParameters vertexParams, pixelParams;
    vertexParams.AddMatrixParam(0, kD3D9ParameterFloat, "_Object2World", 4, 4, -1, nullptr);
    pixelParams.AddMatrixParam(6, kD3D9ParameterFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
    vertexParams.MakeReady();
    pixelParams.MakeReady();
    // With no entries here, an upload seen below can only come from the built-in matrices.
    ValueBuffer none;
    none.Int(-1);
    none.Int(0);
    const size_t vertexBefore = Rec().vertexConstants.size(), pixelBefore = Rec().pixelConstants.size();
    Bind(vertex, &vertexParams, none.bytes.data(), pixel, &pixelParams, none.bytes.data());
    m_Gfx->BeforeDrawCall();
    // One upload of four registers, starting at the register the parameter was declared with: 0
    // for the vertex stage, 6 for the pixel stage.
    ASSERT_EQ(vertexBefore + 1, Rec().vertexConstants.size());
    EXPECT_EQ(0u, Rec().vertexConstants.back().first);
    EXPECT_EQ(4u, Rec().vertexConstants.back().count);
    ASSERT_EQ(pixelBefore + 1, Rec().pixelConstants.size()) << "the mvp only in the pixel cache";
    EXPECT_EQ(6u, Rec().pixelConstants.back().first);
    EXPECT_EQ(4u, Rec().pixelConstants.back().count);

    // Without programs no built-in is sent.
    Bind(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Matrix4x4f world;
    world.SetIdentity();
    // Makes the matrix differ from identity, so that a missing upload cannot be explained by an
    // unchanged value.
    world.m_Data[12] = 3.0f;
    m_Gfx->SetWorldMatrix(world);
    m_Gfx->BeforeDrawCall();
    EXPECT_EQ(vertexBefore + 1, Rec().vertexConstants.size());
    EXPECT_EQ(pixelBefore + 1, Rec().pixelConstants.size());
}

// A pixel program's texture goes to its sampler with the eight sampler settings, and the mip bias
// where the adapter has it; a vertex program's only where the adapter samples textures in vertex
// programs (never at model 2.0), and an unknown texture binds nothing.
TEST_F(D3D9GpuProgramsTest, ProgramTexturesAreBoundWithTheirSamplerSettings)
{
    const struct
    {
        const char* what;
        bool pixel;
        bool mipBias;
        bool known;
        int textureSets;
        // Eight settings per bound texture, plus one for the mip bias where the adapter offers it:
        // 8 + 1 = 9.
        int samplerStates;
    } cases[] = {
        {"pixel with mip bias", true, true, true, 1, 9},
        {"pixel without mip bias", true, false, true, 1, 8},
        {"unknown texture", true, true, false, 0, 0},
        {"vertex at model 2.0", false, true, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SoftwareD3D9Machine machine;
        ASSERT_TRUE(GetSoftwareD3D9MachineProfile("default", machine));
        // Only the vertex version is lowered, because vertex texture support requires 3.0 there.
        if (!c.pixel)
            machine.adapters[0].caps.VertexShaderVersion = D3DVertexShaderVersion(2, 0);
        if (!c.mipBias)
            machine.adapters[0].caps.RasterCaps &= ~D3DPRASTERCAPS_MIPMAPLODBIAS;
        // The previous case's programs belong to the previous device and must go before it does.
        // Clearing the list afterwards keeps TearDown from destroying them again.
        for (GpuProgram* program : m_Programs)
            m_Gfx->DestroyGpuProgram(program);
        m_Programs.clear();
        if (m_Gfx != nullptr)
            TOLVA_DELETE(m_Gfx, kMemGfxDevice);
        Make(machine);
        const TextureID texture = m_Gfx->CreateTextureID();
        const uint8_t pixels[16] = {};
        m_Gfx->UploadTexture2D(texture, kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
        GpuProgram* program = c.pixel ? Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource))
                                      : Program(kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource));
        ASSERT_TRUE(program != nullptr && program->IsSupported()) << c.what;
        GpuProgramParameters params;
        params.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
        params.MakeReady();
        ValueBuffer values;
        // The values end at once, then comes the texture count of 1 and a record of three integers
        // whose last one is the texture id.
        values.Int(-1);
        values.Int(1);
        values.Int(0);
        values.Int(0);
        // An id 100 above the one just created, for which this case uploads no texture.
        values.Int(c.known ? texture : texture + 100);
        // Read after the upload and just before binding, so that calls made while creating the
        // texture do not count.
        const int textureSets = Rec().textureSets, samplerStates = Rec().samplerStateSets;
        if (c.pixel)
            Bind(nullptr, nullptr, nullptr, program, &params, values.bytes.data());
        else
            Bind(program, &params, values.bytes.data(), nullptr, nullptr, nullptr);
        EXPECT_EQ(textureSets + c.textureSets, Rec().textureSets) << c.what;
        EXPECT_EQ(samplerStates + c.samplerStates, Rec().samplerStateSets) << c.what;
        m_Gfx->DeleteTexture(texture);
    }
}

// A constant buffer's values are passed over whole, whatever their bytes hold, so that the
// textures after them still bind.
TEST_F(D3D9GpuProgramsTest, ConstantBufferValuesArePassedOverWhole)
{
    Make();
    const TextureID texture = m_Gfx->CreateTextureID();
    const uint8_t pixels[16] = {};
    m_Gfx->UploadTexture2D(texture, kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
    GpuProgram* pixel = Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource));
    GpuProgramParameters params;
    // The returned index takes the place of the -1 used for global parameters and ties both values
    // to this buffer.
    const int buffer = params.AddConstantBuffer("Extra", 32);
    params.AddVectorParam(0, kD3D9ParameterFloat, 4, "_A", buffer, nullptr);
    params.AddMatrixParam(16, kD3D9ParameterFloat, "_B", 4, 4, buffer, nullptr);
    params.MakeReady();
    params.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
    ValueBuffer values;
    values.Int(-1);                                         // the global block
    values.Int(0);
    // A walk that searched for the next -1 would stop inside this vector and take value bytes for
    // the texture count. Stepping by entry size, 4 + 16 bytes here and 4 + 64 for the matrix,
    // reaches the real end mark.
    for (int i = 0; i < 4; ++i)
        values.Int(-1);                                     // a vector whose bytes read as -1
    values.Int(16);
    for (int i = 0; i < 16; ++i)
        values.Int(-1);
    values.Int(-1);
    values.Int(1);
    values.Int(0);
    values.Int(0);
    values.Int(texture);
    const int textureSets = Rec().textureSets;
    Bind(nullptr, nullptr, nullptr, pixel, &params, values.bytes.data());
    EXPECT_EQ(textureSets + 1, Rec().textureSets);
    // A walk that lost its place would have reported values that do not match the parameters.
    EXPECT_TRUE(Errors().empty());
    m_Gfx->DeleteTexture(texture);
}

// A reset unbinds the shaders and forgets the constants: the same programs bound after a lost
// device came back are bound again and their values sent again.
TEST_F(D3D9GpuProgramsTest, AfterALostDeviceCameBackProgramsAndValuesAreSentAgain)
{
    Make("lose-at-frame-3");
    GpuProgram* vertex = Program(kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource));
    GpuProgram* pixel = Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource));
    GpuProgramParameters params;
    params.AddVectorParam(4, kD3D9ParameterFloat, 4, "_Tint", -1, nullptr);
    params.MakeReady();
    ValueBuffer values;
    values.Int(4);
    values.Floats({1, 2, 3, 4});
    values.Int(-1);
    values.Int(0);
    Bind(vertex, &params, values.bytes.data(), pixel, &params, values.bytes.data());
    m_Gfx->BeforeDrawCall();
    // Four frames are run so that the loss set up by the profile has happened when the state is
    // checked.
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Gfx->BeginFrame();
        m_Gfx->EndFrame();
        m_Gfx->PresentFrame();
    }
    ASSERT_FALSE(m_Gfx->IsValidState());
    // Brings the device back. Afterwards neither stage may count as active, or the next bind would
    // skip its shader as already set.
    ASSERT_TRUE(m_Gfx->HandleInvalidState());
    EXPECT_FALSE(m_Gfx->IsShaderActive(kShaderVertex));
    EXPECT_FALSE(m_Gfx->IsShaderActive(kShaderFragment));

    // Counted after the recovery, so that calls made by the reset itself are left out.
    const int vertexSets = Rec().vertexShaderSets, pixelSets = Rec().pixelShaderSets;
    const size_t vertexUploads = Rec().vertexConstants.size(), pixelUploads = Rec().pixelConstants.size();
    // Same programs and same bytes as before the loss. Caches that still remembered them would
    // find nothing changed and leave the reset device without shaders and constants.
    Bind(vertex, &params, values.bytes.data(), pixel, &params, values.bytes.data());
    m_Gfx->BeforeDrawCall();
    EXPECT_EQ(vertexSets + 1, Rec().vertexShaderSets);
    EXPECT_EQ(pixelSets + 1, Rec().pixelShaderSets);
    // Both stages were given the same parameter list, so register 4 is uploaded once for each.
    EXPECT_EQ(vertexUploads + 1, Rec().vertexConstants.size());
    EXPECT_EQ(pixelUploads + 1, Rec().pixelConstants.size());
    EXPECT_TRUE(vertex->IsSupported()) << "shaders outlive a reset";
}

// Gives the two names used below fixed ids, 7 and 8, and answers -1 for other names.
int ResolveTestName(const char* name)
{
    return std::strcmp(name, "_Color") == 0 ? 7 : std::strcmp(name, "_Other") == 0 ? 8 : -1;
}

// A renderer's own colour is laid over the pass's: the pixel program's register is written again
// (and sent with the next draw), the vertex program, which does not read it, sends nothing.
TEST_F(D3D9GpuProgramsTest, PerRendererValuesAreLaidOverThePassValues)
{
    Make();
    SetGpuProgramNameResolver(ResolveTestName);
    GpuProgram* vertex = Program(kShaderGpuProgramDX9VertexSM20, Bytecode(kVertexSource));
    GpuProgram* pixel = Program(kShaderGpuProgramDX9PixelSM20, Bytecode(kPixelSource));
    GpuProgramParameters vertexParams, pixelParams;
    vertexParams.AddVectorParam(4, kD3D9ParameterFloat, 4, "_Other", -1, nullptr);
    pixelParams.AddVectorParam(0, kD3D9ParameterFloat, 4, "_Color", -1, nullptr);
    vertexParams.MakeReady();
    pixelParams.MakeReady();
    ValueBuffer vertexValues, pixelValues;
    vertexValues.Int(4);
    vertexValues.Floats({0, 0, 0, 0});
    vertexValues.Int(-1);
    vertexValues.Int(0);
    pixelValues.Int(0);
    pixelValues.Floats({1, 1, 1, 1});
    pixelValues.Int(-1);
    pixelValues.Int(0);
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {nullptr, vertex, pixel};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {nullptr, &vertexParams, &pixelParams};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {nullptr, vertexValues.bytes.data(), pixelValues.bytes.data()};
    // Each buffer is 28 bytes: a 4-byte register, 16 bytes of value, the end mark and the texture
    // count.
    const uint32_t sizes[GfxDevice::kShaderStageCount] = {0, static_cast<uint32_t>(vertexValues.bytes.size()),
                                                          static_cast<uint32_t>(pixelValues.bytes.size())};
    const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
    m_Gfx->SetShadersWithSizes(programs, params, buffers, sizes, patches);
    // Flushes the pass's own values first, so that the counts taken next grow only through the
    // renderer's value.
    m_Gfx->BeforeDrawCall();
    const size_t vertexBefore = Rec().vertexConstants.size(), pixelBefore = Rec().pixelConstants.size();

    const int32_t names[1] = {7};
    const int32_t offsets[1] = {0};
    const float colour[4] = {0.5f, 0.25f, 0, 1};
    GfxPropertyValues values;
    // Entry k is where the values of kind k begin and entry k + 1 is where they end. Setting those
    // after kVector to 1 gives the vectors the range 0 to 1 and leaves later kinds empty, from 1
    // to 1.
    for (int kind = GfxPropertyValues::kVector + 1; kind <= GfxPropertyValues::kKindCount; ++kind)
        values.kindBegin[kind] = 1;
    values.names = names;
    // Byte offset of the value within the value block; the single colour starts at 0 and takes 16
    // bytes.
    values.offsets = offsets;
    values.values = reinterpret_cast<const uint8_t*>(colour);
    values.valueSize = sizeof(colour);
    m_Gfx->SetMaterialPropertyValues(values);
    m_Gfx->BeforeDrawCall();
    // The resolver is global and is cleared before the ASSERT below, which could otherwise leave
    // the test with it still set.
    SetGpuProgramNameResolver(nullptr);
    EXPECT_EQ(vertexBefore, Rec().vertexConstants.size());
    ASSERT_EQ(pixelBefore + 1, Rec().pixelConstants.size());
    EXPECT_EQ(0u, Rec().pixelConstants.back().first);
    EXPECT_EQ(1u, Rec().pixelConstants.back().count);
}

// Names arrive as UTF-8 and reach the runtime as UTF-16, so the limit of 100 counts UTF-16 units
// and not bytes.
TEST_F(D3D9GpuProgramsTest, ProfileEventNamesReachTheRuntimeCutAtOneHundredCharacters)
{
    Make();
    ResetSoftwareD3D9PerfRecord();
    const std::string longName(150, 'a');
    // 99 ASCII letters then a character outside the basic plane (a surrogate pair): cut before it.
    const std::string pairName = std::string(99, 'b') + "\xF0\x9F\x98\x80";
    const struct
    {
        std::string name;
        std::u16string expected;
    } cases[] = {
        {"Render.Mesh", u"Render.Mesh"},
        {longName, std::u16string(100, u'a')},
        {pairName, std::u16string(99, u'b')},
        {"caf\xC3\xA9", u"caf\u00E9"},
    };
    for (const auto& c : cases)
    {
        m_Gfx->BeginProfileEvent(c.name.c_str());
        EXPECT_EQ(c.expected, GetSoftwareD3D9PerfRecord().lastName);
        m_Gfx->EndProfileEvent();
    }
    // One begin per case, and a depth of 0 shows that each was closed again.
    EXPECT_EQ(4, GetSoftwareD3D9PerfRecord().begun);
    EXPECT_EQ(0, GetSoftwareD3D9PerfRecord().depth);
    ResetSoftwareD3D9PerfRecord();
}
}
