/*
 * Exercises Direct3D 11 program code on a software device: bytecode extraction, program creation,
 * the value stream that fills constant buffers, and SetShaders followed by BeforeDrawCall. Small
 * DXBC containers are built in memory, wrapped as sub-program data and handed to the device, and
 * the results are read from the software runtime's records of bound shaders, buffers and uploads.
 * The value streams are written by hand, so their order has to match exactly what the reader
 * consumes. Each test makes the device first, because the programs and the constant-buffer pool
 * are reached through it.
 */
#include "Runtime/GfxDevice/d3d11/GpuProgramsD3D11.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace dxbcwriter;

typedef D3D11DeviceTest GpuProgramsD3D11Test;

// Builds a container of one POSITION input signature and one code chunk. programType 1 gives
// vertex bytecode and 0 gives pixel bytecode; the signature is the same for both, so the type in
// the code chunk is what separates them.
std::vector<uint8_t> Program(uint32_t programType, uint32_t major)
{
    SignatureEntry position;
    position.semanticName = "POSITION";
    return Container({SignatureChunk("ISGN", {position}), ProgramChunk("SHEX", programType, major, 0)});
}

// Appends the value's four bytes in the machine's own order and without alignment. In a value
// stream these integers are parameter indices, counts, or the -1 that closes a block.
void PutInt(std::vector<uint8_t>& stream, int32_t value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    stream.insert(stream.end(), bytes, bytes + 4);
}

// Writes neither a count nor padding, so the caller must give as many floats as the reader takes
// for the parameter: sixteen for a matrix or an array, four for a vector.
void PutFloats(std::vector<uint8_t>& stream, std::initializer_list<float> values)
{
    for (float value : values)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        stream.insert(stream.end(), bytes, bytes + 4);
    }
}

TEST_F(GpuProgramsD3D11Test, BytecodeFollowsTheOneOrFiveByteHeader)
{
    ASSERT_NE(nullptr, MakeDevice());
    const std::vector<uint8_t> container = Program(1, 5);
    // The flag selects the header length: with 0 the data is one byte longer than the container,
    // with 1 it is five bytes longer.
    for (uint8_t flag : {0, 1})
    {
        const std::vector<uint8_t> data = SubProgramData(flag, container);
        dynamic_array<uint8_t> out;
        EXPECT_EQ(7, ExtractD3D11Bytecode(16, data.data(), data.size(), out));
        ASSERT_EQ(container.size(), out.size());
        EXPECT_EQ(0, std::memcmp(container.data(), out.data(), out.size()));
        EXPECT_EQ(flag == 0 ? 1u : 5u, data.size() - out.size());
    }
    dynamic_array<uint8_t> out;
    // The first byte is 1 and so announces a five-byte header, but only three bytes exist. Type 17
    // still returns its value and the output is left empty, without an error.
    const uint8_t shortData[3] = {1, 2, 3};
    EXPECT_EQ(4, ExtractD3D11Bytecode(17, shortData, sizeof(shortData), out));
    EXPECT_EQ(0u, out.size());
    // The return value is what separates the two empty results: 4 for a known type with too little
    // data, 0 for a type that is not supported. The single error below belongs to the second case.
    EXPECT_EQ(0, ExtractD3D11Bytecode(13, shortData, sizeof(shortData), out));
    EXPECT_EQ(1u, Errors().size());     // "Unsupported shader type 13 found"
}

TEST_F(GpuProgramsD3D11Test, ProgramsAreMadePerStageAndNamed)
{
    ASSERT_NE(nullptr, MakeDevice());
    CreateGpuProgramOutput output;
    const std::vector<uint8_t> vertex = SubProgramData(0, Program(1, 5));
    GpuProgram* program = m_Device->CreateGpuProgram(16, vertex.data(), vertex.size(), output);
    ASSERT_NE(nullptr, program);
    EXPECT_TRUE(program->IsSupported());
    // The cast is valid only because type 16 makes a vertex program; CreateGpuProgram itself
    // returns the base type.
    D3D11VertexProgram* vertexProgram = static_cast<D3D11VertexProgram*>(program);
    EXPECT_EQ(kShaderVertex, vertexProgram->GetStage());
    EXPECT_NE(nullptr, vertexProgram->GetInputSignature());
    // The number in the debug name is the size of the whole sub-program data, header byte
    // included, not the size of the bytecode alone.
    EXPECT_EQ(Format("VS-%d", static_cast<int>(vertex.size())).c_str(), GetSoftwareDebugName(vertexProgram->GetNativeShader()));

    // A level-9 type is not taken at 11.0; a pixel program of vertex bytecode is refused by the
    // runtime and stays, unsupported.
    EXPECT_EQ(nullptr, m_Device->CreateGpuProgram(13, vertex.data(), vertex.size(), output));
    GpuProgram* wrong = m_Device->CreateGpuProgram(18, vertex.data(), vertex.size(), output);
    ASSERT_NE(nullptr, wrong);
    EXPECT_FALSE(wrong->IsSupported());
    // 0x80070057 is E_INVALIDARG, the runtime's answer to bytecode made for another stage.
    EXPECT_EQ(1u, ConsoleLinesContaining("D3D shader create error for pixel shader [0x80070057]"));
    // A refused program is still an object that was handed out, so it is destroyed just like the
    // working one.
    m_Device->DestroyGpuProgram(wrong);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GpuProgramsD3D11Test, MatricesWriteAllSixtyFourBytesAndIntegersTruncate)
{
    ASSERT_NE(nullptr, MakeDevice());
    ConstantBuffersD3D11& pool = m_Device->GetConstantBuffers();
    pool.FindOrCreateConstantBuffer(40, 128);
    // The second number of each entry is the byte offset, which also serves as the index in the
    // stream: 0 for the matrix and 64 for the vector.
    std::vector<GpuProgramParameters::ValueParameter> params = {
        {1, 0, 1, 0, 3, 3, 1},      // a 3x3 matrix at byte 0
        {2, 64, 1, 1, 1, 3, 0},     // an integer vector of three columns at byte 64
    };
    // Each value names its parameter by the parameter's index, its byte offset, as the values are written.
    std::vector<uint8_t> stream;
    PutInt(stream, 0);
    // Although the matrix is 3x3, sixteen floats are read and all of them land in bytes 0 to 63,
    // so matrix[15] below has to be 16.
    PutFloats(stream, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    PutInt(stream, 64);
    // Conversion goes toward zero: 1.9 becomes 1 and -1.9 becomes -1, where rounding down would
    // give -2. The fourth float is consumed to keep the stream in step, but the vector has three
    // columns, so 99 must not reach the buffer.
    PutFloats(stream, {1.9f, -1.9f, 2.0f, 99.0f});
    PutInt(stream, -1);
    const uint8_t* end = WriteConstantBufferValues(stream.data(), 0, pool, params);
    // The returned pointer lies just past the closing -1, which is where a following block would
    // start.
    EXPECT_EQ(stream.data() + stream.size(), end);

    // The test reads the native buffer, so the buffer is first given a stage slot and then
    // committed; a buffer that no slot uses is not uploaded.
    pool.SetBufferStageSlot(40, kShaderVertex, 0, 128);
    pool.CommitConstantBuffers();
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(pool.GetNativeBuffer(0));
    float matrix[16];
    std::memcpy(matrix, bytes.data(), sizeof(matrix));
    EXPECT_FLOAT_EQ(16.0f, matrix[15]);
    int32_t integers[4];
    std::memcpy(integers, bytes.data() + 64, sizeof(integers));
    EXPECT_EQ(1, integers[0]);
    EXPECT_EQ(-1, integers[1]);
    EXPECT_EQ(2, integers[2]);
    EXPECT_EQ(0, integers[3]);

    // An index no parameter has ends the stream; a position in the list is no index.
    std::vector<uint8_t> bad;
    // 1 is the list position of the integer vector, whose index is 64. Null is the failure result,
    // in contrast to the end pointer above.
    PutInt(bad, 1);
    EXPECT_EQ(nullptr, WriteConstantBufferValues(bad.data(), 0, pool, params));
}

TEST_F(GpuProgramsD3D11Test, AnArrayComesAsSixteenFloatsAndTakesItsElementsSixteenBytesApart)
{
    ASSERT_NE(nullptr, MakeDevice());
    ConstantBuffersD3D11& pool = m_Device->GetConstantBuffers();
    pool.FindOrCreateConstantBuffer(41, 128);
    std::vector<GpuProgramParameters::ValueParameter> params = {
        {1, 0, 3, 0, 1, 2, 0},      // three two-column vectors at bytes 0, 16 and 32
        {2, 40, 1, 0, 1, 1, 0},     // a float just past the last element's two columns
    };
    std::vector<uint8_t> stream;
    PutInt(stream, 0);
    // Elements start at floats 0, 4 and 8, that is 16 bytes apart. The last one keeps only 5 and
    // 6; the six floats from 95 to 100 are consumed but not written.
    PutFloats(stream, {1, 2, 91, 92, 3, 4, 93, 94, 5, 6, 95, 96, 97, 98, 99, 100});
    // Byte 40 is 2 x 16 for the first two elements plus 2 x 4 for the two columns of the third,
    // hence float 10 in the check below.
    PutInt(stream, 40);
    PutFloats(stream, {7, 0, 0, 0});
    PutInt(stream, -1);
    const uint8_t* end = WriteConstantBufferValues(stream.data(), 0, pool, params);
    EXPECT_EQ(stream.data() + stream.size(), end);

    pool.SetBufferStageSlot(41, kShaderVertex, 0, 128);
    pool.CommitConstantBuffers();
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(pool.GetNativeBuffer(0));
    float written[11];
    std::memcpy(written, bytes.data(), sizeof(written));
    // The padding between elements is written as given; the last element stops at its columns,
    // where the next value starts.
    const float expected[11] = {1, 2, 91, 92, 3, 4, 93, 94, 5, 6, 7};
    for (int i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(expected[i], written[i]) << "float " << i;
}

TEST_F(GpuProgramsD3D11Test, ApplyingAPixelProgramReplacesThePixelSlots)
{
    ASSERT_NE(nullptr, MakeDevice());
    ConstantBuffersD3D11& pool = m_Device->GetConstantBuffers();
    CreateGpuProgramOutput output;
    const std::vector<uint8_t> pixelData = SubProgramData(0, Program(0, 5));
    GpuProgram* pixel = m_Device->CreateGpuProgram(18, pixelData.data(), pixelData.size(), output);
    ASSERT_TRUE(pixel != nullptr && pixel->IsSupported());

    GpuProgramParameters first;
    // The two parameter sets use different bind slots, 1 and 3, so a leftover binding of the first
    // set can be told from the second set's.
    first.SetConstantBufferBindIndex(first.AddConstantBuffer("OldBuffer", 16), 1);
    GpuProgramParameters second;
    second.SetConstantBufferBindIndex(second.AddConstantBuffer("NewBuffer", 32), 3);
    // Creation order matters here: OldBuffer becomes native buffer 0 of the pool and NewBuffer
    // becomes 1, and the checks below use those positions.
    for (const GpuProgramParameters* params : {&first, &second})
        m_Device->FindOrCreateConstantBuffer(params->GetConstantBuffers()[0].m_Name, params->GetConstantBuffers()[0].m_Size);

    // Every block is present but empty. The second -1 is needed because each parameter set has one
    // constant buffer, and its block is read even when it holds no values. The same stream
    // therefore fits both sets.
    std::vector<uint8_t> values;
    PutInt(values, -1);     // no values outside constant buffers
    PutInt(values, -1);     // no values in the buffer
    PutInt(values, 0);      // no textures
    PutInt(values, -1);     // no compute buffers
    // The three arrays run in parallel by stage; the pixel program, its parameters and its values
    // all sit in entry 2.
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {nullptr, nullptr, pixel, nullptr, nullptr, nullptr};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {nullptr, nullptr, &first, nullptr, nullptr, nullptr};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {nullptr, nullptr, values.data(), nullptr, nullptr, nullptr};
    m_Device->SetShaders(programs, params, buffers);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    // The native bindings are checked after this call, since SetShaders and BeforeDrawCall
    // together bring them about.
    m_Device->BeforeDrawCall();
    EXPECT_EQ(static_cast<D3D11GpuProgram*>(pixel)->GetNativeShader(), Record().shaders[kSoftwarePS]);
    EXPECT_EQ(pool.GetNativeBuffer(0), Record().constantBuffers[kSoftwarePS][1]);

    params[2] = &second;
    m_Device->SetShaders(programs, params, buffers);
    // Taken before the old buffer is changed, so that an upload caused by the change would show as
    // a higher count.
    const int uploads = GetSoftwareBufferUploadCount(pool.GetNativeBuffer(0));
    const float value = 1.0f;
    // Changes the old buffer's contents. If slot 1 still used it, the next draw would upload it
    // again.
    pool.SetConstantsByIndex(0, 0, &value, 4);
    m_Device->BeforeDrawCall();
    EXPECT_EQ(uploads, GetSoftwareBufferUploadCount(pool.GetNativeBuffer(0)));   // the old buffer is no longer used
    EXPECT_EQ(pool.GetNativeBuffer(1), Record().constantBuffers[kSoftwarePS][3]);
    // The second SetShaders names the same program with other parameters, so the shader itself is
    // not bound again.
    EXPECT_EQ(1, Record().CallCount("PSSetShader") - 1);     // bound once besides InvalidateState's null

    m_Device->DestroyGpuProgram(pixel);
    // Destroying a program that is still set also clears its stage.
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderFragment));
}

// A pass writes its values block by block: those outside constant buffers first, then each
// constant buffer's, then the textures and the compute buffers.
TEST_F(GpuProgramsD3D11Test, AConstantBuffersValuesFollowTheBlockOfValuesOutsideConstantBuffers)
{
    ASSERT_NE(nullptr, MakeDevice());
    ConstantBuffersD3D11& pool = m_Device->GetConstantBuffers();
    CreateGpuProgramOutput output;
    const std::vector<uint8_t> pixelData = SubProgramData(0, Program(0, 5));
    GpuProgram* pixel = m_Device->CreateGpuProgram(18, pixelData.data(), pixelData.size(), output);
    ASSERT_TRUE(pixel != nullptr && pixel->IsSupported());
    GpuProgramParameters params;
    const int colours = params.AddConstantBuffer("Colours", 16);
    params.SetConstantBufferBindIndex(colours, 0);
    // The vector lies at byte 0 of the buffer with four columns, so 0 is the index that names it
    // in the stream.
    params.AddVectorParam(0, 0, 4, "_Tint", colours, nullptr);
    params.EnsureReady();
    m_Device->FindOrCreateConstantBuffer(params.GetConstantBuffers()[0].m_Name, 16);

    std::vector<uint8_t> values;
    // If this block were not consumed first, the reader would take its -1 as the end of the
    // buffer's block, read _Tint's index as a texture count of 0, and the tint would never be
    // written.
    PutInt(values, -1);                     // no values outside constant buffers
    PutInt(values, 0);                      // _Tint
    PutFloats(values, {0.25f, 0.5f, 0.75f, 1.0f});
    PutInt(values, -1);
    PutInt(values, 0);                      // no textures
    PutInt(values, -1);                     // no compute buffers
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {nullptr, nullptr, pixel, nullptr, nullptr, nullptr};
    const GpuProgramParameters* stageParams[GfxDevice::kShaderStageCount] = {nullptr, nullptr, &params, nullptr, nullptr, nullptr};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {nullptr, nullptr, values.data(), nullptr, nullptr, nullptr};
    m_Device->SetShaders(programs, stageParams, buffers);
    m_Device->BeforeDrawCall();
    EXPECT_TRUE(Errors().empty());
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(pool.GetNativeBuffer(0));
    float tint[4];
    std::memcpy(tint, bytes.data(), sizeof(tint));
    EXPECT_FLOAT_EQ(0.25f, tint[0]);
    EXPECT_FLOAT_EQ(1.0f, tint[3]);
    m_Device->DestroyGpuProgram(pixel);
}
}
