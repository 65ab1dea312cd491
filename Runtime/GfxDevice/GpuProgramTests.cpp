/*
 * Tests which program types a device accepts, how vertex channels are bound and named, how program
 * parameters are stored and found, and how a program's output parts are created. The support tests
 * pass traits directly or install a small fake device, and so need no real graphics context.
 * Several tests change process-wide state, namely the current device, the capabilities record and
 * the name resolver, and each puts it back or clears it for the next test. The parameter tests
 * depend on the order of their add calls, because the test resolver numbers names by first use.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
// Sets only the three fields given. The ES compatibility flags keep the struct's own defaults, and
// the tests that need them set them afterwards.
GpuProgramDeviceTraits ProgramTraits(GfxDeviceRenderer renderer, int level, int featureLevel = 0)
{
    GpuProgramDeviceTraits traits;
    traits.renderer = renderer;
    traits.contextLevel = level;
    traits.featureLevel = featureLevel;
    return traits;
}

// One row of the support table: a program type, the device asked, and the expected answer.
struct SupportCase
{
    int type;
    GpuProgramDeviceTraits traits;
    GpuProgramTypeSupport support;
};

// Short aliases that keep the table below to one narrow line per case.
const GpuProgramTypeSupport U = kGpuProgramTypeUsable;
const GpuProgramTypeSupport N = kGpuProgramTypeUnsupported;
const GpuProgramTypeSupport R = kGpuProgramTypeUnrecognised;

TEST(GpuProgramTypeTest, DevicesRunTheProgramTypesOfTheirKindAndLevel)
{
    const GfxDeviceRenderer core = kGfxRendererOpenGLCore;
    const GfxDeviceRenderer es3 = kGfxRendererOpenGLES3x;
    // Rows mostly come in pairs on either side of a limit. Type 2 needs ES level 4 and is refused
    // at 3, while type 8 has limits both ways: core level 10 is too low, 11 fits and 14 is too
    // high. Types 23 and 24 are recognised though the devices listed refuse them, whereas 0, 25
    // and -3 are not recognised at all.
    const SupportCase cases[] = {
        {1, ProgramTraits(kGfxRendererOpenGL, 5), U},
        {1, ProgramTraits(core, 13), N},
        {2, ProgramTraits(es3, 4), U},
        {2, ProgramTraits(es3, 3), N},
        {3, ProgramTraits(es3, 3), U},
        {3, ProgramTraits(es3, 2), N},
        {4, ProgramTraits(es3, 2), U},
        {4, ProgramTraits(kGfxRendererOpenGLES20, 1), N},
        {5, ProgramTraits(kGfxRendererOpenGLES20, 1), U},
        {5, ProgramTraits(core, 13), N},
        {6, ProgramTraits(core, 6), U},
        {6, ProgramTraits(core, 13), U},
        {6, ProgramTraits(es3, 4), N},
        {7, ProgramTraits(core, 8), N},
        {7, ProgramTraits(core, 9), U},
        {8, ProgramTraits(core, 10), N},
        {8, ProgramTraits(core, 11), U},
        {8, ProgramTraits(core, 14), N},
        {6, ProgramTraits(kGfxRendererOpenGL, 5), N},
        {9, ProgramTraits(kGfxRendererD3D9, 0), U},
        {12, ProgramTraits(kGfxRendererD3D9, 0), U},
        {12, ProgramTraits(kGfxRendererD3D11, 3), N},
        {13, ProgramTraits(kGfxRendererD3D11, 2), U},
        {14, ProgramTraits(kGfxRendererD3D11, 0, 3), N},
        {14, ProgramTraits(kGfxRendererD3D12, 3), U},
        {15, ProgramTraits(kGfxRendererD3D11, 2), N},
        {18, ProgramTraits(kGfxRendererD3D11, 0, 3), U},
        {18, ProgramTraits(kGfxRendererD3D12, 0), U},
        {19, ProgramTraits(kGfxRendererD3D11, 2), U},
        {22, ProgramTraits(kGfxRendererD3D11, 0), U},
        {22, ProgramTraits(core, 13), N},
        {23, ProgramTraits(core, 13), N},
        {24, ProgramTraits(kGfxRendererD3D11, 3), N},
        {0, ProgramTraits(core, 13), R},
        {25, ProgramTraits(core, 13), R},
        {-3, ProgramTraits(kGfxRendererD3D11, 3), R},
    };
    for (const SupportCase& test : cases)
        EXPECT_EQ(GetGpuProgramTypeSupport(test.type, test.traits), test.support)
            << "type " << test.type << " renderer " << test.traits.renderer << " level " << test.traits.contextLevel;

    // Desktop contexts that report ES compatibility take the ES types.
    GpuProgramDeviceTraits compatible = ProgramTraits(core, 13);
    // Each flag admits its own type. With ES 3.0 compatibility type 4 runs but type 3 does not,
    // and type 2 is accepted only after the extension pack flag is set on the same traits.
    compatible.es30Compatible = true;
    EXPECT_EQ(GetGpuProgramTypeSupport(4, compatible), U);
    EXPECT_EQ(GetGpuProgramTypeSupport(3, compatible), N);
    compatible.es31AEPCompatible = true;
    EXPECT_EQ(GetGpuProgramTypeSupport(2, compatible), U);
}

// Runs support checks against the current device while capturing the log, so a test can also
// assert that nothing was reported.
class GpuProgramDeviceTest : public LogCapture
{
protected:
    // A null device that claims any renderer and context level. The renderer is assigned in the
    // constructor body because it is a base class member, which the initialiser list cannot set.
    class LevelDevice : public NullGfxDevice
    {
    public:
        LevelDevice(GfxDeviceRenderer renderer, int level) : m_Level(level) { m_Renderer = renderer; }
        int GetContextLevel() const override { return m_Level; }

    private:
        int m_Level;
    };

    void TearDown() override
    {
        // The tests install devices that live on their own stack, so the global pointer must be
        // cleared before another test runs.
        SetGfxDevice(nullptr);
        LogCapture::TearDown();
    }
};

TEST_F(GpuProgramDeviceTest, TheLoaderSkipsWhatTheRealDeviceCannotRun)
{
    LevelDevice null(kGfxRendererNull, 0);
    SetGfxDevice(&null);
    // With the null renderer every listed type is skipped, even 0 and 25, which a real renderer
    // leaves for creation to reject.
    for (int type : {0, 1, 5, 6, 17, 25})
        EXPECT_TRUE(IsGpuProgramTypeUnsupported(type)) << type;

    LevelDevice core(kGfxRendererOpenGLCore, 13);
    SetGfxDevice(&core);
    // Shows that the traits take their level from the GetContextLevel override.
    EXPECT_EQ(GetGpuProgramDeviceTraits(core).contextLevel, 13);
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(6));
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(8));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(1));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(9));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(16));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(24));
    // Unknown types are left for creation to report.
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(25));
    // Asking whether a type is unsupported logs nothing, not even for the unknown type 25.
    EXPECT_TRUE(s_Console.empty());
}

TEST_F(GpuProgramDeviceTest, ACoreContextReportingESCompatibilityRunsThoseESPrograms)
{
    // The capabilities record is shared by the whole process, so it is copied here and restored at
    // the end. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // return early and leave the flags set for later tests.
    const GraphicsCaps saved = GetGraphicsCaps();
    LevelDevice core(kGfxRendererOpenGLCore, 13);
    SetGfxDevice(&core);
    // Types 5 (ES 2.0), 4 (ES 3.0), 3 (ES 3.1) and 2 (ES 3.1 with the extension pack).
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(5));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(4));
    // The flags are set after the device was installed and still change the answers, so support is
    // worked out at each query and not stored by SetGfxDevice.
    GetGraphicsCaps().runsES20Programs = true;
    GetGraphicsCaps().runsES30Programs = true;
    GetGraphicsCaps().runsES31Programs = true;
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(5));
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(4));
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(3));
    // Type 2 has a flag of its own, runsES31AEPPrograms, which is still false here.
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(2));
    EXPECT_TRUE(CheckGpuProgramCreation(4, GetGpuProgramDeviceTraits(core)));
    // Off the GL family the flags mean nothing.
    LevelDevice d3d(kGfxRendererD3D11, 0);
    // The ES flags are still on at this point, so a refusal shows that the renderer decides first.
    SetGfxDevice(&d3d);
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(5));
    GetGraphicsCaps() = saved;
}

TEST_F(GpuProgramDeviceTest, CreationOfAnUnrecognisedTypeIsReported)
{
    const GpuProgramDeviceTraits core = ProgramTraits(kGfxRendererOpenGLCore, 13);
    EXPECT_TRUE(CheckGpuProgramCreation(6, core));
    // Type 9 is recognised but belongs to another renderer, so creation fails silently. Only the
    // unrecognised type 25 below writes an error.
    EXPECT_FALSE(CheckGpuProgramCreation(9, core));
    EXPECT_TRUE(s_Console.empty());
    EXPECT_FALSE(CheckGpuProgramCreation(25, core));
    // ASSERT, because the next check reads the first entry and must not run on an empty log.
    ASSERT_EQ(s_Console.size(), 1u);
    EXPECT_NE(s_Console[0].text.find("GpuProgram creation error: shader program type is unrecognised. You might "
                                     "have a precompiled shader asset from an old Tolva version."),
              std::string::npos);
}

TEST(ChannelAssignsTest, BindingFillsSlotsAndChannelMaps)
{
    ChannelAssigns assigns;
    EXPECT_EQ(assigns.GetTargetMap(), 0u);
    EXPECT_EQ(assigns.GetSourceMap(), 0u);
    // 0xFF marks a target that has no source bound.
    for (int slot = 0; slot < ChannelAssigns::kInputSlotCount; slot++)
        EXPECT_EQ(assigns.GetSourceForTarget(slot), 0xFF);
    assigns.Bind(0, 0);
    // The arguments are source, then target: this sets bit 3 of the source map and bit 5 of the
    // target map, and target 5 then reports source 3.
    assigns.Bind(3, 5);
    // A target of -1 still marks source 7 as used but adds no bit to the target map.
    assigns.Bind(7, -1);
    assigns.Bind(2, 27);
    EXPECT_EQ(assigns.GetTargetMap(), (1u << 0) | (1u << 5) | (1u << 27));
    EXPECT_EQ(assigns.GetSourceMap(), (1u << 0) | (1u << 3) | (1u << 7) | (1u << 2));
    EXPECT_EQ(assigns.GetSourceForTarget(5), 3);
    EXPECT_EQ(assigns.GetSourceForTarget(27), 2);
    EXPECT_EQ(assigns.GetSourceForTarget(1), 0xFF);
}

TEST(ChannelAssignsTest, InputNamesGiveTheirChannels)
{
    // Case does not matter, but the whole name must match. TEXCOORD without a digit is channel 3
    // and the digits 1 to 3 give 4 to 6, while TEXCOORD0, TEXCOORD4 and the cut-off VERTE are
    // refused.
    const std::pair<const char*, int> cases[] = {
        {"VERTEX", 0}, {"normal", 1}, {"Color", 2}, {"TEXCOORD", 3}, {"texcoord1", 4}, {"TEXCOORD2", 5},
        {"TexCoord3", 6}, {"TANGENT", 7}, {"TEXCOORD4", -1}, {"TEXCOORD0", -1}, {"VERTE", -1}, {"", -1},
    };
    for (const auto& test : cases)
        EXPECT_EQ(GetShaderChannelFromName(test.first), test.second) << test.first;
    EXPECT_EQ(GetShaderChannelFromName(nullptr), -1);
}

// Names as a property-name table would number them: ordinary names by first use, a few built-ins tagged.
std::map<std::string, int>& ProgramTestNames()
{
    static std::map<std::string, int> names;
    return names;
}

// Stands in for the property-name table. It can pass name straight to strcmp because
// ResolveGpuProgramParamName filters out null first.
int ResolveProgramTestName(const char* name)
{
    // The tagged id is fixed and never stored in the map, so it does not use up one of the
    // ordinary numbers.
    if (std::strcmp(name, "tolva_MatrixV") == 0)
        return static_cast<int>(0x80000000u);
    std::map<std::string, int>& names = ProgramTestNames();
    const auto found = names.find(name);
    if (found != names.end())
        return found->second;
    // Taken before the insertion below, so the first name gets 0 and the next gets 1.
    const int id = static_cast<int>(names.size());
    names[name] = id;
    return id;
}

class GpuProgramParametersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Numbering must restart at 0 for each test, since the expected ids are written out as
        // constants.
        ProgramTestNames().clear();
        SetGpuProgramNameResolver(ResolveProgramTestName);
    }
    void TearDown() override { SetGpuProgramNameResolver(nullptr); }
};

TEST_F(GpuProgramParametersTest, ParametersAreAddedToTheirBlocksAndSortedByName)
{
    GpuProgramParameters params;
    std::set<int> used;
    params.AddVectorParam(0, 0, 4, "_Zeta", -1, &used);      // id 0
    params.AddVectorParam(1, 0, 1, "_Alpha", -1, &used);     // id 1
    const int cb = params.AddConstantBuffer("PerMaterial", 64);  // id 2
    params.AddMatrixParam(16, 0, "_Mat", 4, 4, cb, &used);   // id 3
    params.AddVectorParam(0, 0, 4, "_Beta", cb, &used);      // id 4
    // The built-in table takes this matrix, so it gets no id and does not appear in the buffer's
    // values.
    params.AddMatrixParam(0, 0, "glstate_matrix_mvp", 4, 4, cb, &used);
    // The built-in table does not take this one. It becomes the third global value, but its tagged
    // id keeps it out of used.
    params.AddMatrixParam(4, 0, "tolva_MatrixV", 4, 4, -1, &used);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusDirty);

    ASSERT_EQ(params.GetValueParams().size(), 3u);
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    ASSERT_EQ(params.GetConstantBuffers()[0].m_ValueParams.size(), 2u);
    // Not sorted yet, so values are still in the order they were added: _Mat comes before _Beta,
    // and _Alpha is second in the global block.
    EXPECT_EQ(params.GetConstantBuffers()[0].m_ValueParams[0].m_IsMatrix, 1);
    EXPECT_EQ(params.GetValueParams()[1].m_ColCount, 1);
    // The per-object matrix only records where it lives.
    EXPECT_EQ(params.GetBuiltinParams().GetParam(0).gpuIndex, 0);
    EXPECT_EQ(params.GetBuiltinParams().GetParam(0).cbKey, 2 | (64 << 16));
    // Id 2 is absent because it belongs to the constant buffer, whose name is not recorded as
    // used.
    EXPECT_EQ(used, (std::set<int>{0, 1, 3, 4}));

    params.EnsureReady();
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusReady);
    // Ids sort as signed integers: tagged matrix ids come first.
    EXPECT_EQ(params.GetValueParams()[0].m_Name, static_cast<int>(0x80000000u));
    EXPECT_EQ(params.GetValueParams()[1].m_Name, 0);
    EXPECT_EQ(params.GetValueParams()[2].m_Name, 1);
    // _Alpha has id 1 and sorts behind the tagged matrix and _Zeta, so it sits at position 2 of
    // the global block: 0xFFFF | 0x20000 = 0x2FFFF.
    EXPECT_EQ(params.FindParam(1), 0xFFFF | (2 << 16));
    EXPECT_EQ(params.FindParam(4), 0 | (1 << 16));
    // Location 0 is a real result, the first value of the first buffer. Only -1 means not found.
    EXPECT_EQ(params.FindParam(3), 0 | (0 << 16));
    // The constant buffer's own id is not in the table, which lists only the values inside the
    // blocks.
    EXPECT_EQ(params.FindParam(2), -1);
}

TEST_F(GpuProgramParametersTest, BuffersFollowBindingPointsOnTheGLFamily)
{
    GpuProgramParameters byBinding(true);
    byBinding.AddBufferParam(3, "_Lights", 1, 9, nullptr);
    ASSERT_EQ(byBinding.GetBufferParams().size(), 4u);
    // The slots below binding point 3 are fillers, told apart from real entries by the name -1.
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(byBinding.GetBufferParams()[i].m_Name, -1);
        EXPECT_EQ(byBinding.GetBufferParams()[i].m_Index, 0);
        EXPECT_EQ(byBinding.GetBufferParams()[i].m_ArraySize, -1);
        EXPECT_EQ(byBinding.GetBufferParams()[i].m_Extra, -1);
    }
    EXPECT_EQ(byBinding.GetBufferParams()[3].m_Extra, 9);
    // Binding point 1 already exists as a filler, so it is replaced in place and the size stays 4.
    byBinding.AddBufferParam(1, "_Data", 2, 0, nullptr);
    EXPECT_EQ(byBinding.GetBufferParams().size(), 4u);
    EXPECT_EQ(byBinding.GetBufferParams()[1].m_ArraySize, 2);

    // Without binding points the list follows call order, so index 3 comes first and no fillers
    // are made.
    GpuProgramParameters appended(false);
    appended.AddBufferParam(3, "_Lights", 1, 9, nullptr);
    appended.AddBufferParam(1, "_Data", 2, 0, nullptr);
    ASSERT_EQ(appended.GetBufferParams().size(), 2u);
    EXPECT_EQ(appended.GetBufferParams()[0].m_Index, 3);

    appended.AddTextureParam(0, 2, "_MainTex", 2, nullptr);
    ASSERT_EQ(appended.GetTextureParams().size(), 1u);
    EXPECT_EQ(appended.GetTextureParams()[0].m_SamplerIndex, 2);
}

TEST(CreateGpuProgramOutputTest, MakesItsPartsOnceOnDemand)
{
    CreateGpuProgramOutput output;
    EXPECT_EQ(output.GetParams(), nullptr);
    EXPECT_EQ(output.GetChannelAssigns(), nullptr);
    GpuProgramParameters& params = output.CreateParams();
    // A second call must return the same object, so parameters added through an earlier reference
    // are kept.
    EXPECT_EQ(&output.CreateParams(), &params);
    EXPECT_EQ(output.GetParams(), &params);
    output.CreateChannelAssigns().Bind(1, 1);
    EXPECT_EQ(output.GetChannelAssigns()->GetTargetMap(), 2u);
}
}
