/*
 * Checks which stream output declarations the software device accepts and which targets its
 * context records for draws. A small hand-built shader container supplies the output signature,
 * and a table of declarations is tried against it on devices of different feature levels. The
 * fixture notes the number of live runtime objects before a test and compares it after teardown,
 * so an unreleased object fails the test. A test calls Start before it touches the device or
 * context, and releases its own objects itself.
 */
#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/SoftwareMachine.h"
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace dxbcwriter;

// A vertex program writing POSITION xyz, TEXCOORD0 xyz and TEXCOORD1 xyzw.
std::vector<uint8_t> SkinningLikeProgram()
{
    // In the masks 0x7 stands for x, y and z, and 0xF adds w. The difference between TEXCOORD0 and
    // TEXCOORD1 is what the four-component case below depends on.
    SignatureEntry position{"POSITION", 0, 0, 3, 0, 0x7, 0x7};
    SignatureEntry normal{"TEXCOORD", 0, 0, 3, 1, 0x7, 0x7};
    SignatureEntry tangent{"TEXCOORD", 1, 0, 3, 2, 0xF, 0xF};
    // Declarations are checked against the OSGN chunk; the input signature holds just the
    // position.
    return Container({SignatureChunk("ISGN", {SignatureEntry{"POSITION", 0, 0, 3, 0, 0x7, 0x7}}),
                      SignatureChunk("OSGN", {position, normal, tangent}), ProgramChunk("SHEX", 1, 4, 0)});
}

class SoftwareStreamOutputTest : public ::testing::Test
{
protected:
    // Returns void because the ASSERT macros leave the function with a plain return. The machine
    // is installed before the device is created on it.
    void Start(D3D_FEATURE_LEVEL level)
    {
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
        SetSoftwareGraphicsMachine(machine);
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device,
                                          nullptr, &m_Context));
    }
    // Runs after each table case and once more from TearDown, so a second call with no Start
    // between them must do no harm.
    void Stop()
    {
        SafeRelease(m_Context);
        SafeRelease(m_Device);
    }
    void SetUp() override { m_Live = GetLiveGraphicsRuntimeObjectCount(); }
    void TearDown() override
    {
        Stop();
        // Compared after Stop, when the fixture's own device and context are gone and no longer
        // count.
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }

    long m_Live = 0;
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
};

TEST_F(SoftwareStreamOutputTest, DeclarationsMustFitTheOutputSignature)
{
    struct Case
    {
        const char* what;
        D3D_FEATURE_LEVEL level;
        std::vector<D3D11_SO_DECLARATION_ENTRY> entries;
        UINT stride;
        UINT rasterized;
        // Whether creation should succeed; the same flag says whether a shader pointer should come
        // back.
        bool made;
    };
    const D3D11_SO_DECLARATION_ENTRY position = {0, "POSITION", 0, 0, 3, 0};
    const D3D11_SO_DECLARATION_ENTRY normal = {0, "TEXCOORD", 0, 0, 3, 0};
    // Lower case on purpose, to show that semantic names match in either case.
    const D3D11_SO_DECLARATION_ENTRY tangent = {0, "texcoord", 1, 0, 4, 0};
    // Asks for mask 0xF where TEXCOORD0 writes 0x7, so w has no source and the declaration is
    // refused.
    const D3D11_SO_DECLARATION_ENTRY tangentAt0 = {0, "TEXCOORD", 0, 0, 4, 0};
    const D3D11_SO_DECLARATION_ENTRY secondStream = {1, "POSITION", 0, 0, 3, 0};
    // Strides follow from 4 bytes a component: 12 + 12 = 24, 12 + 12 + 16 = 40 and 12 + 16 = 28.
    // The stride of 20 falls short of the 24 its entries need.
    const Case cases[] = {
        {"position and normal", D3D_FEATURE_LEVEL_11_0, {position, normal}, 24, D3D11_SO_NO_RASTERIZED_STREAM, true},
        {"all three", D3D_FEATURE_LEVEL_11_0, {position, normal, tangent}, 40, D3D11_SO_NO_RASTERIZED_STREAM, true},
        {"tangent as TEXCOORD1", D3D_FEATURE_LEVEL_10_0, {position, tangent}, 28, 0, true},
        {"four components of the three-component TEXCOORD0", D3D_FEATURE_LEVEL_11_0, {position, tangentAt0}, 28, 0, false},
        {"stride below the entries", D3D_FEATURE_LEVEL_11_0, {position, normal}, 20, 0, false},
        {"a second stream", D3D_FEATURE_LEVEL_11_0, {secondStream}, 12, 0, false},
        {"no rasterised stream below 11.0", D3D_FEATURE_LEVEL_10_0, {position}, 12, D3D11_SO_NO_RASTERIZED_STREAM, false},
    };
    const std::vector<uint8_t> code = SkinningLikeProgram();
    for (const Case& c : cases)
    {
        Start(c.level);
        ID3D11GeometryShader* shader = nullptr;
        // Vertex shader bytecode is allowed here; the outputs of that program are then streamed.
        // All entries use slot 0, so one stride is enough.
        const HRESULT result = m_Device->CreateGeometryShaderWithStreamOutput(code.data(), code.size(), c.entries.data(),
                                                                               static_cast<UINT>(c.entries.size()), &c.stride, 1,
                                                                               c.rasterized, nullptr, &shader);
        EXPECT_EQ(c.made, SUCCEEDED(result)) << c.what;
        EXPECT_EQ(c.made, shader != nullptr) << c.what;
        if (shader != nullptr)
        {
            EXPECT_EQ(c.stride, GetSoftwareStreamOutputStride(shader));
        }
        SafeRelease(shader);
        Stop();
    }
}

TEST_F(SoftwareStreamOutputTest, TargetsNeedTheBindingAndDrawsRecordThem)
{
    Start(D3D_FEATURE_LEVEL_11_0);
    // The two buffers differ in the stream output bind flag alone, so that flag decides which one
    // is accepted.
    const D3D11_BUFFER_DESC output = {96, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_STREAM_OUTPUT, 0, 0, 0};
    const D3D11_BUFFER_DESC plain = {96, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    ID3D11Buffer* target = nullptr;
    ID3D11Buffer* other = nullptr;
    ASSERT_EQ(S_OK, m_Device->CreateBuffer(&output, nullptr, &target));
    ASSERT_EQ(S_OK, m_Device->CreateBuffer(&plain, nullptr, &other));
    const UINT offset = 0;
    m_Context->SOSetTargets(1, &other, &offset);
    // SOSetTargets returns nothing, so the refusal shows up in the record's counter.
    EXPECT_EQ(1, GetSoftwareContextRecord(m_Context)->refusedCalls);
    m_Context->SOSetTargets(1, &target, &offset);
    m_Context->Draw(4, 0);
    ID3D11Buffer* none = nullptr;
    // Binding a null target unbinds the earlier one, which the second draw must then record as
    // null.
    m_Context->SOSetTargets(1, &none, &offset);
    m_Context->Draw(4, 0);
    const SoftwareContextRecord* record = GetSoftwareContextRecord(m_Context);
    ASSERT_EQ(2u, record->drawStreamOutTargets.size());
    // Compared by address while the test still holds its reference to the buffer.
    EXPECT_EQ(target, record->drawStreamOutTargets[0]);
    EXPECT_EQ(nullptr, record->drawStreamOutTargets[1]);
    SafeRelease(target);
    SafeRelease(other);
}
}
