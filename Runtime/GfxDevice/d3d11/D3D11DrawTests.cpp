#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d11/BuffersD3D11.h"
#include "Runtime/GfxDevice/d3d11/GpuProgramsD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace dxbcwriter;

typedef D3D11DeviceTest D3D11DrawTest;

TEST_F(D3D11DrawTest, BufferModesChooseUsageAndMapType)
{
    ASSERT_NE(nullptr, MakeDevice());
    struct Case { GfxBufferMode mode; D3D11_USAGE usage; int offset; bool writable; D3D11_MAP map; };
    const Case cases[] = {
        {kGfxBufferModeImmutable, D3D11_USAGE_DEFAULT, 0, false, D3D11_MAP_WRITE},
        {kGfxBufferModeDynamic, D3D11_USAGE_DYNAMIC, 16, true, D3D11_MAP_WRITE_DISCARD},
        {kGfxBufferModeStreaming, D3D11_USAGE_DYNAMIC, 0, true, D3D11_MAP_WRITE_DISCARD},
        {kGfxBufferModeStreaming, D3D11_USAGE_DYNAMIC, 16, true, D3D11_MAP_WRITE_NO_OVERWRITE},
    };
    for (const Case& c : cases)
    {
        VertexBuffer* buffer = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(buffer, c.mode, 0, 64, nullptr, 0);
        ID3D11Buffer* native = GetD3D11BufferStorage(*buffer).buffer;
        ASSERT_NE(nullptr, native);
        D3D11_BUFFER_DESC desc;
        native->GetDesc(&desc);
        EXPECT_EQ(c.usage, desc.Usage);
        EXPECT_EQ(UINT(D3D11_BIND_VERTEX_BUFFER), desc.BindFlags);
        EXPECT_EQ("VertexBuffer-64", GetSoftwareDebugName(native));
        uint8_t* written = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, static_cast<size_t>(c.offset), 8));
        EXPECT_EQ(c.writable, written != nullptr) << c.mode;
        if (written != nullptr)
        {
            EXPECT_EQ(c.map, Record().lastMapType);
            EXPECT_EQ(GetSoftwareBufferBytes(native)->data() + c.offset, written);
            m_Device->EndBufferWrite(buffer, 8);
        }
        else
            EXPECT_EQ(1u, ConsoleLinesContaining(Format("d3d11: failed to lock vertex buffer %p of size 64", static_cast<void*>(native)).c_str()));
        m_Device->DeleteBuffer(buffer);
    }
}

TEST_F(D3D11DrawTest, DynamicBuffersOfTheSameSizeAndModeAreRewrittenInPlace)
{
    ASSERT_NE(nullptr, MakeDevice());
    IndexBuffer* buffer = m_Device->CreateIndexBuffer();
    const uint16_t first[4] = {0, 1, 2, 3};
    const uint16_t second[4] = {9, 8, 7, 6};
    m_Device->BeginFrameStats();
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 8, nullptr, 0);
    EXPECT_EQ(0, m_Device->GetFrameStats().indexUploads);    // made without contents: no upload
    ID3D11Buffer* native = GetD3D11BufferStorage(*buffer).buffer;
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 8, first, 0);
    EXPECT_EQ(native, GetD3D11BufferStorage(*buffer).buffer);
    EXPECT_EQ(0, std::memcmp(first, GetSoftwareBufferBytes(native)->data(), 8));
    EXPECT_EQ(1, m_Device->GetFrameStats().indexUploads);
    EXPECT_EQ(8, m_Device->GetFrameStats().indexUploadBytes);

    // Another size, or a static buffer, makes a new native buffer holding the data.
    m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 16, nullptr, 0);
    m_Device->UpdateBuffer(buffer, kGfxBufferModeImmutable, 0, 8, second, 0);
    ID3D11Buffer* replaced = GetD3D11BufferStorage(*buffer).buffer;
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(0, std::memcmp(second, GetSoftwareBufferBytes(replaced)->data(), 8));
    EXPECT_EQ(8, buffer->size);
    m_Device->DeleteBuffer(buffer);
}

TEST_F(D3D11DrawTest, RangesBecomeDrawsWithTheirStatistics)
{
    ASSERT_NE(nullptr, MakeDevice());
    IndexBuffer* indices = m_Device->CreateIndexBuffer();
    m_Device->UpdateBuffer(indices, kGfxBufferModeImmutable, 0, 64, nullptr, 0);
    struct Case
    {
        const char* name;
        std::vector<DrawBuffersRange> ranges;
        std::vector<UINT> starts;           // of the DrawIndexed calls
        int drawCalls, batches, primitives;
    };
    auto range = [](int topology, uint32_t firstByte, uint32_t indexCount, uint32_t vertexCount) {
        DrawBuffersRange r;
        r.topology = topology;
        r.firstByte = firstByte;
        r.indexCount = indexCount;
        r.vertexCount = vertexCount;
        return r;
    };
    const Case cases[] = {
        {"two ranges, one batch", {range(kPrimitiveTriangles, 0, 6, 4), range(kPrimitiveTriangles, 12, 3, 3)}, {0, 6}, 2, 1, 3},
        {"quads", {range(kPrimitiveQuads, 0, 8, 8)}, {0}, 1, 1, 4},
        {"a strip", {range(kPrimitiveTriangleStrip, 4, 5, 5)}, {2}, 1, 1, 3},
        {"lines", {range(kPrimitiveLines, 0, 6, 6)}, {0}, 1, 1, 3},
    };
    for (const Case& c : cases)
    {
        m_Device->ResetFrameStats();
        m_Device->BeginFrameStats();
        const size_t before = Record().draws.size();
        m_Device->DrawBuffers(indices, nullptr, 0, c.ranges.data(), static_cast<int>(c.ranges.size()), nullptr, ChannelAssigns());
        ASSERT_EQ(before + c.starts.size(), Record().draws.size()) << c.name;
        for (size_t i = 0; i < c.starts.size(); ++i)
        {
            const SoftwareDraw& draw = Record().draws[before + i];
            EXPECT_EQ("DrawIndexed", draw.call);
            EXPECT_EQ(c.starts[i], draw.start) << c.name;
            EXPECT_EQ(GetD3D11BufferStorage(*indices).buffer, draw.indexBuffer);
        }
        EXPECT_EQ(DXGI_FORMAT_R16_UINT, Record().indexFormat);
        EXPECT_EQ(c.drawCalls, m_Device->GetFrameStats().drawCalls) << c.name;
        EXPECT_EQ(c.batches, m_Device->GetFrameStats().batches) << c.name;
        EXPECT_EQ(c.primitives, m_Device->GetFrameStats().primitives) << c.name;
    }
    m_Device->DeleteBuffer(indices);
}

TEST_F(D3D11DrawTest, NullGeometryDrawsInstancedFromTwoInstances)
{
    ASSERT_NE(nullptr, MakeDevice());
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Device->DrawNullGeometry(kPrimitivePoints, 4, 2);
    ASSERT_EQ(2u, Record().draws.size());
    EXPECT_EQ("Draw", Record().draws[0].call);
    EXPECT_EQ(3u, Record().draws[0].count);
    EXPECT_EQ("DrawInstanced", Record().draws[1].call);
    EXPECT_EQ(2u, Record().draws[1].instances);
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, Record().draws[1].topology);
    EXPECT_EQ(nullptr, Record().vertexBuffers[0]);
}

// World: a translation by (1, 2, 3); view and projection identity. The device projection maps
// depth from [-w, w] to [0, w]: z' = z / 2 + w / 2, so the MVP's last column is (1, 2, 2, 1) with
// 0.5 on the diagonal's depth entry; the world-to-object matrix translates by (-1, -2, -3).
TEST_F(D3D11DrawTest, BuiltinMatricesReachTheProgramsConstantBuffer)
{
    ASSERT_NE(nullptr, MakeDevice());
    SignatureEntry position;
    position.semanticName = "POSITION";
    const std::vector<uint8_t> data = SubProgramData(0, Container({SignatureChunk("ISGN", {position}), ProgramChunk("SHEX", 1, 5, 0)}));
    CreateGpuProgramOutput output;
    GpuProgram* vertex = m_Device->CreateGpuProgram(16, data.data(), data.size(), output);
    ASSERT_TRUE(vertex != nullptr && vertex->IsSupported());

    GpuProgramParameters params;
    const int buffer = params.AddConstantBuffer("UnityPerDraw", 128);
    params.SetConstantBufferBindIndex(buffer, 0);
    params.AddMatrixParam(0, 0, "glstate_matrix_mvp", 4, 4, buffer, nullptr);
    params.AddMatrixParam(64, 0, "_World2Object", 4, 4, buffer, nullptr);
    m_Device->FindOrCreateConstantBuffer(params.GetConstantBuffers()[0].m_Name, 128);
    const int32_t values[3] = {-1, 0, -1};
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {nullptr, vertex};
    const GpuProgramParameters* paramSets[GfxDevice::kShaderStageCount] = {nullptr, &params};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {nullptr, reinterpret_cast<const uint8_t*>(values)};
    m_Device->SetInvertProjectionMatrix(false);
    m_Device->SetShaders(programs, paramSets, buffers);
    m_Device->SetViewMatrix(Matrix4x4f::identity);
    m_Device->SetProjectionMatrix(Matrix4x4f::identity);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    m_Device->SetWorldMatrix(world);
    m_Device->BeforeDrawCall();

    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(m_Device->GetConstantBuffers().GetNativeBuffer(0));
    float written[32];
    std::memcpy(written, bytes.data(), sizeof(written));
    const float mvp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 1, 2, 2, 1};
    const float worldToObject[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(mvp[i], written[i]) << "mvp " << i;
        EXPECT_FLOAT_EQ(worldToObject[i], written[16 + i]) << "world to object " << i;
    }
    m_Device->DestroyGpuProgram(vertex);
}
}
