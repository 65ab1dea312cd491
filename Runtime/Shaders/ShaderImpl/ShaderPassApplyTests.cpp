#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassAccess.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

namespace
{
using Tintforge::Pass;
using Tintforge::Program;
using Tintforge::SubProgram;

class AppliedGpuProgram : public GpuProgram
{
public:
    AppliedGpuProgram() { m_ImplType = 6; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// An OpenGL core recording device whose programs read the vector "_ApplyColor" (vertex input 0
// from channel 2) and whose state objects are distinct, each keeping its description. Shader
// set-ups are logged with the first value entry of each stage.
class ApplyDevice : public RecordingGfxDevice
{
public:
    ApplyDevice() : RecordingGfxDevice("glcore45") {}
    GpuProgram* CreateGpuProgram(int, const uint8_t*, size_t, CreateGpuProgramOutput& output) override
    {
        output.CreateParams().AddVectorParam(7, 0, 4, "_ApplyColor", -1, nullptr);
        output.CreateChannelAssigns().Bind(2, 0);
        return new AppliedGpuProgram();
    }
    // Each stage as "<first value's index>:<its x>/<buffer bytes>".
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const[kShaderStageCount],
                             const uint8_t* const buffers[kShaderStageCount], const uint32_t sizes[kShaderStageCount],
                             const ShaderStagePatches* const[kShaderStageCount]) override
    {
        std::string line = "SetShaders(";
        for (int stage = 0; stage < kShaderStageCount; stage++)
        {
            if (programs[stage] == nullptr)
            {
                line += stage == 0 ? "-" : " -";
                continue;
            }
            int32_t index;
            float x;
            std::memcpy(&index, buffers[stage], 4);
            std::memcpy(&x, buffers[stage] + 4, 4);
            line += (stage == 0 ? "" : " ") + std::to_string(index) + ":" + std::to_string(static_cast<int>(x)) + "/" +
                    std::to_string(sizes[stage]);
        }
        calls.push_back(line + ")");
    }
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override { return &m_Blends.emplace_back(DeviceBlendState{state}); }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override { return &m_Depths.emplace_back(DeviceDepthState{state}); }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override { return &m_Stencils.emplace_back(DeviceStencilState{state}); }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override { return &m_Rasters.emplace_back(DeviceRasterState{state}); }
    const DeviceDepthState* m_LastDepth = nullptr;
    void SetDepthState(const DeviceDepthState* state) override
    {
        m_LastDepth = state;
        RecordingGfxDevice::SetDepthState(state);
    }

private:
    std::deque<DeviceBlendState> m_Blends;
    std::deque<DeviceDepthState> m_Depths;
    std::deque<DeviceStencilState> m_Stencils;
    std::deque<DeviceRasterState> m_Rasters;
};

// The name of each call, without its arguments.
std::vector<std::string> CallNames(const std::vector<std::string>& calls)
{
    std::vector<std::string> names;
    for (const std::string& call : calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

class ShaderPassApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeFastPropertyNames();
        InitializeShaderTags();
        SetGfxDevice(&m_Device);
        m_Color = GetFastPropertyNameID("_ApplyColor");
        m_Pass = Pass::NewPass();
        for (int slot : {Pass::kVertexSlot, Pass::kFragmentSlot})
        {
            Program* program = new Program();
            program->AddSubProgram(new SubProgram(6, {1}, ShaderKeywordSet(), nullptr));
            m_Pass->SetProgram(slot, program);
            program->Release();
        }
    }
    void TearDown() override
    {
        m_Pass->Release();
        SetGfxDevice(nullptr);
    }

    GraphicsCapsRestorer m_Caps;
    ApplyDevice m_Device;
    Pass* m_Pass = nullptr;
    int m_Color = -1;
};

TEST_F(ShaderPassApplyTest, ProgramsValuesAndStatesReachTheDeviceInOrder)
{
    const int ref = GetFastPropertyNameID("_ApplyStencilRef");
    m_Pass->GetStencilRef() = {0, ref};
    ShaderPropertySheet material;
    material.SetVector(m_Color, Vector4f(5, 0, 0, 1), false);
    material.SetFloat(ref, 3);
    ShaderPassContext context;
    context.properties.SetVector(m_Color, Vector4f(9, 0, 0, 1), false);

    const ChannelAssigns* channels = m_Pass->ApplyPass(0, &material, context, nullptr);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->GetSourceForTarget(0), 2);
    EXPECT_EQ(CallNames(m_Device.calls),
              (std::vector<std::string>{"SetShaders", "SetBlendState", "SetDepthState", "SetRasterState", "SetStencilState"}));
    // A stage's block: the value's index and its four floats, the values' end, no textures, no buffers.
    EXPECT_EQ(m_Device.calls[0], "SetShaders(- 7:5/32 7:5/32 - - -)");
    EXPECT_NE(m_Device.calls[4].find(", 3)"), std::string::npos) << m_Device.calls[4];

    // Without the material the global value is used; a context that keeps stencil to itself only
    // gets the reference.
    m_Device.calls.clear();
    context.m_ApplyPassStencil = false;
    ShaderPropertySheet noRef;
    noRef.SetFloat(ref, 4);
    m_Pass->ApplyPass(0, &noRef, context, nullptr);
    EXPECT_EQ(CallNames(m_Device.calls),
              (std::vector<std::string>{"SetShaders", "SetBlendState", "SetDepthState", "SetRasterState", "SetUserStencilBits"}));
    EXPECT_EQ(m_Device.calls[0], "SetShaders(- 7:9/32 7:9/32 - - -)");
    EXPECT_EQ(m_Device.calls[4], "SetUserStencilBits(4)");
}

TEST_F(ShaderPassApplyTest, StateReadingUndeclaredPropertiesIsKeyedByTheCurrentValues)
{
    const int zWrite = GetFastPropertyNameID("_ApplyZWrite");
    m_Pass->GetState().depthWrite = {1, zWrite};
    ShaderPropertySheet defaults;
    std::vector<int> shaderList;
    m_Pass->CollectStatePropertyNames(&defaults, shaderList);
    ASSERT_TRUE(m_Pass->StateDependsOnOtherProperties());
    m_Pass->GetStateBlock(0, &defaults, nullptr);

    ShaderPassContext context;
    context.properties.SetFloat(zWrite, 0);
    m_Pass->ApplyPass(0, nullptr, context, nullptr);
    ASSERT_NE(m_Device.m_LastDepth, nullptr);
    EXPECT_FALSE(m_Device.m_LastDepth->sourceState.depthWrite);
    context.properties.SetFloat(zWrite, 1);
    m_Pass->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_TRUE(m_Device.m_LastDepth->sourceState.depthWrite);
    EXPECT_EQ(m_Pass->GetStateBlocks().size(), 3u);
    m_Pass->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_EQ(m_Pass->GetStateBlocks().size(), 3u);

    // A key without a block uses the first block when the state reads declared properties only.
    Pass* plain = Pass::NewPass();
    plain->GetState().depthWrite = {0, -1};
    plain->GetStateBlock(0, nullptr, nullptr);
    plain->ApplyPass(12345, nullptr, context, nullptr);
    EXPECT_EQ(plain->GetStateBlocks().size(), 1u);
    EXPECT_FALSE(m_Device.m_LastDepth->sourceState.depthWrite);
    plain->Release();
}

// The grabs asked for, by texture name; each binds a texture of its own under the name asked.
std::vector<int> gGrabsAsked;
bool GrabForTest(int textureName, ShaderPassContext& context)
{
    gGrabsAsked.push_back(textureName);
    context.properties.SetTextureByID(textureName != -1 ? textureName : GetFastPropertyNameID("_GrabTexture"),
                                      int(gGrabsAsked.size()), 4, 4, 0.25f, 0.25f);
    return true;
}
const GrabPassAccess kGrabForTest = {GrabForTest};

TEST_F(ShaderPassApplyTest, GrabPassesAskForTheirTextureAndPlaceholdersSetNothing)
{
    ShaderPassContext context;
    const int named = GetFastPropertyNameID("_ApplyBGTex");
    Pass* unnamed = new Pass(Pass::kGrabPass);
    Pass* grab = new Pass(Pass::kGrabPass);
    grab->SetGrabTextureName(named);
    Pass* placeholder = new Pass(Pass::kUsePassPlaceholder);

    // Before cameras install the grab, a grab pass binds nothing.
    EXPECT_EQ(unnamed->ApplyPass(0, nullptr, context, nullptr), nullptr);
    EXPECT_EQ(context.properties.FindPropertyOffset(GetFastPropertyNameID("_GrabTexture"), ShaderPropertySheet::kKindTexture), -1);

    gGrabsAsked.clear();
    SetGrabPassAccess(&kGrabForTest);
    EXPECT_EQ(unnamed->ApplyPass(0, nullptr, context, nullptr), nullptr);
    EXPECT_EQ(grab->ApplyPass(0, nullptr, context, nullptr), nullptr);
    EXPECT_EQ(placeholder->ApplyPass(0, nullptr, context, nullptr), nullptr);
    SetGrabPassAccess(nullptr);
    EXPECT_EQ(gGrabsAsked, (std::vector<int>{-1, named}));
    EXPECT_GE(context.properties.FindPropertyOffset(named, ShaderPropertySheet::kKindTexture), 0);
    // Grabbing is no draw: the device gets no programs or states.
    EXPECT_TRUE(m_Device.calls.empty());
    unnamed->Release();
    grab->Release();
    placeholder->Release();
}

TEST_F(ShaderPassApplyTest, ParameterHashCoversThePassTheKeywordsAndEachStagesValues)
{
    ShaderPropertySheet material;
    material.SetVector(m_Color, Vector4f(5, 6, 7, 8), false);
    ShaderKeywordSet keywords;
    keywords.Enable(33);
    // Built by hand: the pass's address, the keywords, then per stage (vertex, fragment) the
    // vector entry, the block end, no textures, no buffers.
    std::vector<uint8_t> expected(sizeof(uintptr_t) + 16);
    const uintptr_t identity = reinterpret_cast<uintptr_t>(m_Pass);
    std::memcpy(expected.data(), &identity, sizeof(identity));
    std::memcpy(expected.data() + sizeof(identity), keywords.words, 16);
    for (int stage = 0; stage < 2; stage++)
    {
        const int32_t index = 7, end = -1, none = 0;
        const float value[4] = {5, 6, 7, 8};
        const size_t at = expected.size();
        expected.resize(at + 4 + 16 + 12);
        std::memcpy(expected.data() + at, &index, 4);
        std::memcpy(expected.data() + at + 4, value, 16);
        std::memcpy(expected.data() + at + 20, &end, 4);
        std::memcpy(expected.data() + at + 24, &none, 4);
        std::memcpy(expected.data() + at + 28, &end, 4);
    }
    const uint32_t hash = Tintforge::ComputePassParameterHash(*m_Pass, keywords, &material, nullptr);
    EXPECT_EQ(hash, MurmurHash2A(expected.data(), expected.size(), 0x9747B28C));
    material.SetVector(m_Color, Vector4f(5, 6, 7, 9), false);
    EXPECT_NE(Tintforge::ComputePassParameterHash(*m_Pass, keywords, &material, nullptr), hash);
}
}

namespace
{
// A pass with vertex and fragment programs of one variant each, made on the current device when
// first applied.
Pass* NewTwoStagePass()
{
    Pass* pass = Pass::NewPass();
    for (int slot : {Pass::kVertexSlot, Pass::kFragmentSlot})
    {
        Program* program = new Program();
        program->AddSubProgram(new SubProgram(6, {1}, ShaderKeywordSet(), nullptr));
        pass->SetProgram(slot, program);
        program->Release();
    }
    return pass;
}

// Applies a pass twice (stencil state, then only the reference) with a material whose values and
// depth write the device must get; what the recording device saw of shaders and states.
std::vector<std::string> ApplyTwice(GfxDevice& device, ApplyDevice& recorder)
{
    SetGfxDevice(&device);
    recorder.calls.clear();
    const int color = GetFastPropertyNameID("_ApplyColor");
    const int ref = GetFastPropertyNameID("_ApplyStencilRef");
    const int zWrite = GetFastPropertyNameID("_ApplyZWrite");
    Pass* pass = NewTwoStagePass();
    pass->GetStencilRef() = {0, ref};
    pass->GetState().depthWrite = {1, zWrite};
    ShaderPropertySheet material;
    material.SetVector(color, Vector4f(5, 0, 0, 1), false);
    material.SetFloat(ref, 3);
    material.SetFloat(zWrite, 0);
    pass->GetStateBlock(0, &material, nullptr);
    ShaderPassContext context;
    pass->ApplyPass(0, &material, context, nullptr);
    context.m_ApplyPassStencil = false;
    material.SetFloat(ref, 4);
    pass->ApplyPass(0, &material, context, nullptr);
    device.FinishRendering();
    std::vector<std::string> seen;
    for (const std::string& call : recorder.calls)
        if (call.rfind("Set", 0) == 0)
            seen.push_back(call);
    pass->Release();
    SetGfxDevice(nullptr);
    return WithoutAddresses(seen);
}

class ShaderPassApplyClientTest : public ClientDeviceFixture
{
protected:
    void SetUp() override
    {
        ClientDeviceFixture::SetUp();
        InitializeFastPropertyNames();
        InitializeShaderTags();
    }
    GraphicsCapsRestorer m_Caps;
};

// Through the client, with and without a render thread, the device gets the programs with copies
// of their values and the pass's states as it does when the pass is applied on it directly; the
// client keeps the user stencil bits to itself.
TEST_F(ShaderPassApplyClientTest, TheDeviceBehindTheClientGetsWhatADirectDeviceGets)
{
    ApplyDevice direct;
    const std::vector<std::string> expected = ApplyTwice(direct, direct);
    ASSERT_EQ(CallNames(expected), (std::vector<std::string>{"SetShaders", "SetBlendState", "SetDepthState", "SetRasterState",
                                                            "SetStencilState", "SetShaders", "SetBlendState", "SetDepthState",
                                                            "SetRasterState", "SetUserStencilBits"}));
    EXPECT_EQ(expected[0], "SetShaders(- 7:5/32 7:5/32 - - -)");
    EXPECT_EQ(expected[4], "SetStencilState(P, 3)");
    EXPECT_EQ(expected[9], "SetUserStencilBits(4)");
    const std::vector<std::string> behindClient(expected.begin(), expected.end() - 1);
    for (const ClientMode& mode : kClientModes)
    {
        ApplyDevice* real = TOLVA_NEW(ApplyDevice, kMemGfxDevice)();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(real, mode.flags, mode.queueSize);
        EXPECT_EQ(ApplyTwice(*client, *real), behindClient) << mode.name;
        EXPECT_EQ(client->GetUserStencilBits(), 4) << mode.name;
        // The depth state the render thread set is the one made from the material's value.
        ASSERT_NE(real->m_LastDepth, nullptr) << mode.name;
        EXPECT_FALSE(real->m_LastDepth->sourceState.depthWrite) << mode.name;
        TOLVA_DELETE(client, kMemGfxDevice);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}
}
