/*
 * These tests drive GPU skinning through the device's public calls on the software runtime and
 * read the outcome from its call record, its buffer bytes and the captured error log. The fixture
 * keeps the buffers and the skinning instance a test makes, so that TearDown can delete them while
 * the device still exists. A drawing test fills the bone matrices with UpdateSkinSourceData before
 * it calls SkinOnGPU, because a skin without a bone buffer draws nothing; the last test relies on
 * that.
 */
#include "Runtime/GfxDevice/d3d11/BuffersD3D11.h"
#include "Runtime/GfxDevice/d3d11/StreamOutSkinningD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class D3D11SkinningTest : public D3D11DeviceTest
{
protected:
    // Buffers and instance are deleted through m_Device, so they must go before the base TearDown
    // destroys the device and compares the live object count.
    void TearDown() override
    {
        for (GfxBuffer* buffer : m_Buffers)
            m_Device->DeleteBuffer(buffer);
        if (m_Instance != nullptr)
            m_Device->DeleteGPUSkinningInstance(m_Instance);
        D3D11DeviceTest::TearDown();
    }
    // Mode 3 is the stream-output destination of these tests and gets no initial bytes; the other
    // modes start zeroed. The fixture owns the buffer, so a test must not delete it.
    GfxBuffer* Buffer(int mode, int bytes)
    {
        VertexBuffer* buffer = m_Device->CreateVertexBuffer();
        std::vector<uint8_t> zeros(static_cast<size_t>(bytes), 0);
        m_Device->UpdateBuffer(buffer, GfxBufferMode(mode), 0, bytes, mode == 3 ? nullptr : zeros.data(), 0);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    static ID3D11Buffer* Native(GfxBuffer* buffer) { return GetD3D11BufferStorage(*buffer).buffer; }
    // Element i holds base + i, so a float read back tells its origin: 106 is element 6 of
    // Pose(100).
    static Matrix4x4f Pose(float base)
    {
        float data[16];
        for (int i = 0; i < 16; ++i)
            data[i] = base + static_cast<float>(i);
        return Matrix4x4f(data);
    }

    std::vector<GfxBuffer*> m_Buffers;
    GPUSkinningInstance* m_Instance = nullptr;
};

// Below level 10 no instance is made, and the first case then hands that null to
// DeleteGPUSkinningInstance as well.
TEST_F(D3D11SkinningTest, InstancesOnlyFromLevelTen)
{
    struct Case { const char* machine; std::vector<std::string> arguments; bool made; };
    const Case cases[] = {{"level-9-3", {"-force-feature-level-9-3"}, false}, {"level-10-1", {}, true}, {"default", {}, true}};
    for (const Case& c : cases)
    {
        UseMachine(c.machine);
        UseArguments(c.arguments);
        ASSERT_NE(nullptr, MakeDevice());
        GPUSkinningInstance* instance = m_Device->CreateGPUSkinningInstance();
        EXPECT_EQ(c.made, instance != nullptr) << c.machine;
        m_Device->DeleteGPUSkinningInstance(instance);
        // The device goes within the loop so that the next machine and switches meet a fresh one.
        // It also leaves m_Device null for TearDown.
        DestroyDevice();
    }
}

TEST_F(D3D11SkinningTest, BonePosesWriteTheAffineRowsAndACountChangeMakesTheBufferAnew)
{
    ASSERT_NE(nullptr, MakeDevice());
    m_Instance = m_Device->CreateGPUSkinningInstance();
    GPUSkinningInfoD3D11* info = static_cast<GPUSkinningInfoD3D11*>(m_Instance);
    const Matrix4x4f poses[2] = {Pose(0.0f), Pose(100.0f)};
    m_Device->UpdateSkinSourceData(m_Instance, poses, 2);
    ASSERT_NE(nullptr, info->boneBuffer);
    // Storage is by columns: row r, column c is element c * 4 + r; three rows of four a bone.
    const float expected[24] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 100, 104, 108, 112, 101, 105, 109, 113, 102, 106, 110, 114};
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(info->boneBuffer);
    // Two bones of three rows of four floats: 2 * 3 * 16 bytes = 96.
    ASSERT_EQ(96u, bytes.size());
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), sizeof(expected)));
    D3D11_SHADER_RESOURCE_VIEW_DESC view;
    info->boneView->GetDesc(&view);
    // The view counts float4 rows, not bones: 96 / 16 = 6.
    EXPECT_EQ(6u, view.NumElements);

    ID3D11Buffer* first = info->boneBuffer;
    m_Device->UpdateSkinSourceData(m_Instance, poses, 2);
    EXPECT_EQ(first, info->boneBuffer);           // the same count rewrites in place
    m_Device->UpdateSkinSourceData(m_Instance, poses, 1);
    EXPECT_EQ(48u, GetSoftwareBufferBytes(info->boneBuffer)->size());
    // The view is read through info again since it describes the buffer's size and must follow the
    // new one: one bone is 48 bytes, 3 rows.
    info->boneView->GetDesc(&view);
    EXPECT_EQ(3u, view.NumElements);

    m_Device->UpdateSkinSourceData(m_Instance, poses, 0);
    EXPECT_EQ(1u, ErrorsContaining("d3d11: no bone matrices to skin with (0 bones)"));
}

// Position and normal take 12 bytes each and the tangent 16, so mask 129 (1 + 128) gives 12 + 16 =
// 28 and mask 131 gives 12 + 12 + 16 = 40.
TEST_F(D3D11SkinningTest, EveryMaskAndBoneCountHasAStreamOutputShaderOfItsStride)
{
    struct Case { uint32_t mask; UINT stride; };
    const Case cases[] = {{1, 12}, {129, 28}, {3, 24}, {131, 40}};
    for (const Case& c : cases)
    {
        D3D11_SO_DECLARATION_ENTRY entries[3];
        UINT stride = 0;
        GetD3D11SkinningDeclaration(c.mask, entries, stride);
        EXPECT_EQ(c.stride, stride) << c.mask;
    }
    ASSERT_NE(nullptr, MakeDevice());
    m_Instance = m_Device->CreateGPUSkinningInstance();
    const Matrix4x4f pose = Pose(0.0f);
    m_Device->UpdateSkinSourceData(m_Instance, &pose, 1);
    // Sized for four vertices of the widest case, so one set of buffers serves all the masks and
    // bone counts below.
    GfxBuffer* source = Buffer(0, 40 * 4);
    GfxBuffer* skin = Buffer(0, 32 * 4);
    GfxBuffer* destination = Buffer(3, 40 * 4);
    const int bones[3] = {1, 2, 4};
    for (const Case& c : cases)
    {
        for (int bone : bones)
            m_Device->SkinOnGPU(source, 0, skin, m_Instance, 4, destination, bone, c.mask, true);
    }
    // Entries are kept per mask and bone count: 4 masks * 3 bone counts = 12, with one draw for
    // each call.
    EXPECT_EQ(12u, m_Device->GetSkinningEntryCount());
    EXPECT_EQ(12u, Record().draws.size());
    EXPECT_EQ(0u, ErrorsContaining("no GPU skinning"));
    EXPECT_EQ(0, Record().refusedCalls);
}

TEST_F(D3D11SkinningTest, ABatchSavesAndRestoresThePipelineOnce)
{
    ASSERT_NE(nullptr, MakeDevice());
    m_Instance = m_Device->CreateGPUSkinningInstance();
    const Matrix4x4f pose = Pose(0.0f);
    m_Device->UpdateSkinSourceData(m_Instance, &pose, 1);
    GfxBuffer* source = Buffer(0, 24 * 4);
    GfxBuffer* skin = Buffer(0, 16 * 4);
    GfxBuffer* first = Buffer(3, 24 * 4);
    GfxBuffer* second = Buffer(3, 24 * 4);
    ID3D11DeviceContext* context = GetD3D11Context();
    // A topology other than the skin's point list, so that the check after the batch can tell a
    // restore from a leftover.
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // The count is compared as a difference, so sets made before the batch do not matter.
    const int vertexShaderSets = Record().CallCount("VSSetShader");

    // With last false the batch stays open, and the second skin reuses the bound program and
    // changes its destination.
    m_Device->SkinOnGPU(source, 0, skin, m_Instance, 4, first, 2, 3, false);
    m_Device->SkinOnGPU(source, 0, skin, m_Instance, 4, second, 2, 3, true);
    ASSERT_EQ(2u, Record().draws.size());
    EXPECT_EQ(Native(first), Record().drawStreamOutTargets[0]);
    EXPECT_EQ(Native(second), Record().drawStreamOutTargets[1]);
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, Record().draws[1].topology);
    EXPECT_EQ(4u, Record().draws[1].count);
    EXPECT_EQ(vertexShaderSets + 2, Record().CallCount("VSSetShader"));   // the skinning program once, then the saved one
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, Record().topology);
    EXPECT_EQ(nullptr, Record().shaders[kSoftwareVS]);
    EXPECT_EQ(nullptr, Record().shaders[kSoftwareGS]);
    EXPECT_EQ(nullptr, Record().streamOutTargets[0]);
    // Slot 1 holds the skin data, 16 bytes a vertex at two bones; slot 0 holds the source, 24
    // bytes for position and normal.
    EXPECT_EQ(16u, Record().vertexStrides[1]);
    EXPECT_EQ(24u, Record().vertexStrides[0]);
}

TEST_F(D3D11SkinningTest, WithoutBonesOrAStreamOutputDestinationNothingIsDrawn)
{
    ASSERT_NE(nullptr, MakeDevice());
    m_Instance = m_Device->CreateGPUSkinningInstance();
    GfxBuffer* source = Buffer(0, 12 * 4);
    GfxBuffer* skin = Buffer(0, 4 * 4);
    GfxBuffer* destination = Buffer(3, 12 * 4);
    m_Device->SkinOnGPU(source, 0, skin, m_Instance, 4, destination, 1, 1, true);     // no bone buffer yet
    EXPECT_EQ(0u, Record().draws.size());

    // With bones present the next call gets past the bone check, so what stops it is the
    // destination's mode.
    const Matrix4x4f pose = Pose(0.0f);
    m_Device->UpdateSkinSourceData(m_Instance, &pose, 1);
    GfxBuffer* dynamic = Buffer(1, 12 * 4);
    m_Device->SkinOnGPU(source, 0, skin, m_Instance, 4, dynamic, 1, 1, true);
    EXPECT_EQ(0u, Record().draws.size());
    EXPECT_EQ(1u, ErrorsContaining("d3d11: GPU skinning needs a stream-output vertex buffer as destination"));
    // Bones and destination are both good here, which leaves the bone count as the one reason to
    // refuse.
    m_Device->SkinOnGPU(source, 0, skin, m_Instance, 4, destination, 5, 1, true);     // no program for 5 bones
    EXPECT_EQ(0u, Record().draws.size());
    EXPECT_EQ(1u, ErrorsContaining("d3d11: no GPU skinning for channels 1 with 5 bones per vertex"));
}
}
