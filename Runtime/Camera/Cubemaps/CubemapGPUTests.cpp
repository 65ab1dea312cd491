/*
 * Checks cube map convolution first as a plan and then as real draws. The plan tests print each
 * planned draw as a short line and compare the whole list, so they need no device and fail on a
 * changed order as well as on a changed draw. The fixtures further down call the GPU functions
 * against a device that records its calls, and read back which mip and face was bound, the
 * textures' filter modes and the return value. Calls made while setting up textures are cleared
 * before the part under test.
 */
#include "Runtime/Camera/Cubemaps/CubemapGPU.h"

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef CubemapConvolutionDraw ConvolutionDraw;

// A draw as "<blur|copy> <source>><destination> mip <m> face <f> level <l>".
std::string Describe(const ConvolutionDraw& draw)
{
    char text[96];
    // %g drops trailing zeros, so level 1.0f prints as "1" and the expected strings can hold short
    // numbers.
    std::snprintf(text, sizeof(text), "%s %c>%c mip %d face %d level %g", draw.kind == ConvolutionDraw::kBlur ? "blur" : "copy",
                  draw.source == ConvolutionDraw::kA ? 'A' : 'B', draw.destination == ConvolutionDraw::kA ? 'A' : 'B', draw.mip, draw.face, draw.level);
    return text;
}

std::vector<std::string> Describe(const CubemapConvolutionPlan& plan)
{
    std::vector<std::string> lines;
    for (const ConvolutionDraw& draw : plan.draws)
        lines.push_back(Describe(draw));
    return lines;
}

// Between two powers of two of k the level is linear, not logarithmic. For k = 68.6 the power
// below is 64, which gives level 5, and the rest adds 4.6 / 64, about 0.072. The ends are covered
// too: k below 1 stays at -1, and k = 256 gives 7.
TEST(CubemapConvolution, TheSamplingLevelFollowsTheBlurredChainsWidth)
{
    struct { int width; int mip; float level; } const cases[] = {
        {128, 1, 2.0633166f},   // k = 8.51: between levels 2 and 3
        {128, 3, 5.0717735f},   // k = 68.6
        {128, 6, 7.0f},         // k = 256
        {128, 7, 7.0f},         // the 1x1 level
        {256, 4, 6.8513418f},   // k = 237
        {16, 1, -0.9366834f},   // k = 1.06: k - 2
        {8, 1, -1.0f},          // k below 1
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.level, GetConvolutionSamplingLevel(c.width, c.mip), 1e-3f) << c.width << " mip " << c.mip;
}

TEST(CubemapConvolution, TheFirstLevelBlurGoesThroughBAndBackIntoA)
{
    // the probe update's first step: one face, start and end mip 1, no convolution
    const CubemapConvolutionPlan plan = PlanCubemapConvolution(4, false, true, 1u << 2, 1, 1, false);
    // Mip 1 is blurred from A into B because a level is not read and written in the same texture;
    // the copy then brings it back, so A holds the result as well.
    const std::vector<std::string> expected = {"blur A>B mip 1 face 2 level 0", "copy B>A mip 1 face 2 level 1"};
    EXPECT_EQ(expected, Describe(plan));
    ASSERT_EQ(2u, plan.draws.size());
    // Mip 1 of a 4-texel cube is 2 texels wide, so its texel is 1 / 2.
    EXPECT_FLOAT_EQ(0.5f, plan.draws[0].texel);
    EXPECT_EQ(0, plan.result) << "the chain is not complete";
}

TEST(CubemapConvolution, ConvolvingFromLevelTwoGathersTheChainAndSamplesIt)
{
    // the probe update's second step on a 4-texel probe: every face, from mip 2, no end, convolved
    const CubemapConvolutionPlan plan = PlanCubemapConvolution(4, false, true, kCubemapAllFaces, 2, kCubemapNoEndMip, true);
    std::vector<std::string> expected;
    // Mip 2 is blurred from B's mip 1, which the step before this one left there. B then gathers
    // A's whole chain, and the glossy draws write A's mips 1 and 2 from it. Level 7 for the 1x1
    // mip lies past the last level, 2, of this chain.
    const char* const steps[] = {"blur B>A mip 2 face %d level 1", "copy A>B mip 0 face %d level 0", "copy A>B mip 1 face %d level 1",
                                 "copy A>B mip 2 face %d level 2", "copy B>A mip 1 face %d level -1", "copy B>A mip 2 face %d level 7"};
    for (const char* step : steps)
    {
        // Faces run inside a step: all six are done for one mip before the next mip starts, since
        // a blur reads the level before it.
        for (int face = 0; face < 6; ++face)
        {
            char line[64];
            std::snprintf(line, sizeof(line), step, face);
            expected.push_back(line);
        }
    }
    EXPECT_EQ(expected, Describe(plan));
    // One blur step and three gathering steps of six faces each make 24 draws, so index 24 is the
    // first glossy one.
    EXPECT_EQ(24u, plan.glossyBegin) << "the glossy pass starts after the blur and the gathering";
    EXPECT_EQ(1, plan.result);

    // Mask 31 has bits 0 to 4 set and leaves out face 5, the one whose convolution counts as
    // completing the probe.
    const CubemapConvolutionPlan withoutLastFace = PlanCubemapConvolution(4, false, true, 31, 2, kCubemapNoEndMip, true);
    EXPECT_EQ(0, withoutLastFace.result) << "a mask without face 5 never completes";
}

// The blur into mip 2 reads mip 1 from B, so that level has to be in B first. The copy supplies
// it, skipCopy says it is already there, and with one texture there is nothing to move. The blur
// ends in A, so no copy back follows.
TEST(CubemapConvolution, TheLevelAboveTheStartIsCopiedIntoBUnlessSkippedOrTheSameTexture)
{
    const uint32_t face0 = 1;
    const std::vector<std::string> copied = {"copy A>B mip 1 face 0 level 1", "blur B>A mip 2 face 0 level 1"};
    EXPECT_EQ(copied, Describe(PlanCubemapConvolution(4, false, false, face0, 2, kCubemapNoEndMip, false)));
    const std::vector<std::string> blurOnly = {"blur B>A mip 2 face 0 level 1"};
    EXPECT_EQ(blurOnly, Describe(PlanCubemapConvolution(4, true, false, face0, 2, kCubemapNoEndMip, false)))
        << "one texture: neither the copy into B nor the copy back";
    EXPECT_EQ(blurOnly, Describe(PlanCubemapConvolution(4, false, true, face0, 2, kCubemapNoEndMip, false)));
}

TEST(CubemapConvolution, AOneTexelCubeHasNoLevelsToBlur)
{
    for (bool same : {false, true})
    {
        const CubemapConvolutionPlan plan = PlanCubemapConvolution(1, same, false, kCubemapAllFaces, 0, kCubemapNoEndMip, true);
        EXPECT_TRUE(plan.draws.empty()) << same;
        EXPECT_EQ(0, plan.result) << same;
    }
}

class CubemapGPUTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        // RenderTexture is registered before InitializeAllClasses runs, so that the initialization
        // includes it.
        CameraTest::SetUpTestSuite();
        RenderTexture::RegisterClassA();
        Object::InitializeAllClasses();
    }
};

// The same cube serves as A and B, so the second call gets past the missing-texture case and fails
// for want of the shaders; the third fails on the null A.
TEST_F(CubemapGPUTest, WithoutTheShadersNothingIsDrawn)
{
    RenderTexture* cube = Produce<RenderTexture>();
    cube->SetWidth(8);
    cube->SetHeight(8);
    cube->SetDimension(kTexDimCube);
    cube->SetMipMap(true);
    device.calls.clear();
    EXPECT_FALSE(BlendCubemap(nullptr, nullptr, 0.5f, cube));
    EXPECT_EQ(-1, ConvolveCubemap(cube, cube, false, kCubemapAllFaces, 0, kCubemapNoEndMip, true));
    EXPECT_EQ(-1, ConvolveCubemap(nullptr, cube, false, kCubemapAllFaces, 0, kCubemapNoEndMip, true));
    EXPECT_TRUE(device.CallsNamed("SetRenderTargets").empty());
    DestroySingleObject(cube);
}
}

#include "Runtime/Camera/TestFixtures/DeferredTestSupport.h"

namespace
{
// Registered below under both built-in shader names. The tests look at targets, filters and
// results, not at shading, so one plain pass is enough.
const char* const kOnePass = "Shader \"Tests/CubePass\" { SubShader { Pass { PROGRAMS } } }";

class CubemapConvolutionDrawTest : public RenderLoopTests::DeferredTest
{
protected:
    void SetUp() override
    {
        DeferredTest::SetUp();
        device.ApplyCapsProfile("glcore45");
        // Set after the profile is applied, so that applying it cannot overwrite these two flags.
        GetGraphicsCaps().hasRenderToTexture = GetGraphicsCaps().hasAutoMipMapGeneration = true;
    }
    // A 4-texel cube with mips has three levels, of 4, 2 and 1 texels, which is why the expected
    // targets stop at mip 2.
    RenderTexture& MakeProbe()
    {
        RenderTexture& cube = *RendererTests::ProduceObject<RenderTexture>();
        m_Assets.push_back(&cube);
        cube.SetWidth(4);
        cube.SetHeight(4);
        cube.SetDimension(kTexDimCube);
        cube.SetMipMap(true);
        EXPECT_TRUE(cube.Create());
        return cube;
    }
    GraphicsCapsRestorer m_Caps;
    // The mip and face of every single-target binding, as "mip/face".
    std::vector<std::string> FaceTargets() const
    {
        std::vector<std::string> targets;
        int count = 0, mip = 0, face = 0;
        unsigned flags = 0;
        for (const std::string& call : device.calls)
        {
            // sscanf returns 4 only for a call of this shape, so other device calls drop out, as
            // do bindings with a negative face. "SetRenderTargets(1, 2, 5, 0)" becomes "2/5".
            if (std::sscanf(call.c_str(), "SetRenderTargets(%d, %d, %d, %u)", &count, &mip, &face, &flags) == 4 && face >= 0)
                targets.push_back(std::to_string(mip) + "/" + std::to_string(face));
        }
        return targets;
    }
};

TEST_F(CubemapConvolutionDrawTest, EachDrawGoesIntoItsFaceAndMipAndTheFinishedProbeSamplesTrilinearly)
{
    for (const char* name : {"Hidden/CubeCopy", "Hidden/CubeBlur"})
        mapper->AddBuiltinShader(name, &ShaderOf(kOnePass));
    RenderTexture& probe = MakeProbe();
    RenderTexture& work = MakeProbe();
    device.calls.clear();

    // faces 0 and 5 from mip 1, convolved: blur 1 and 2, gather 0 and 2, then the glossy 1 and 2
    EXPECT_EQ(1, ConvolveCubemap(&probe, &work, false, 0x21, 1, kCubemapNoEndMip, true));
    // Six steps of two faces. The gathering leaves out mip 1 because its blur already went into B.
    const std::vector<std::string> expected = {"1/0", "1/5", "2/0", "2/5", "0/0", "0/5", "2/0", "2/5", "1/0", "1/5", "2/0", "2/5"};
    EXPECT_EQ(expected, FaceTargets());
    EXPECT_EQ(kTexFilterTrilinear, probe.GetSettings().m_FilterMode);
    EXPECT_EQ(kTexFilterTrilinear, work.GetSettings().m_FilterMode);

    device.calls.clear();
    EXPECT_EQ(0, ConvolveCubemap(&probe, &work, false, 1, 1, 1, false)) << "an unfinished chain";
    EXPECT_EQ((std::vector<std::string>{"1/0", "1/0"}), FaceTargets()) << "the blur into B and its copy back";
    // The filter is set by each convolution: this unfinished one turns the probe back from the
    // trilinear filter that the finished one left.
    EXPECT_EQ(kTexFilterNearest, probe.GetSettings().m_FilterMode);
}
}

namespace
{
TEST_F(CubemapConvolutionDrawTest, TexturesThatAreNoCubesWithMipsAreRefused)
{
    // With both shaders present, the -1 results below can only come from the texture checks.
    for (const char* name : {"Hidden/CubeCopy", "Hidden/CubeBlur"})
        mapper->AddBuiltinShader(name, &ShaderOf(kOnePass));
    RenderTexture& probe = MakeProbe();
    RenderTexture& flat = *RendererTests::ProduceObject<RenderTexture>();
    m_Assets.push_back(&flat);
    flat.SetWidth(4);
    flat.SetHeight(4);
    flat.SetMipMap(true);
    RenderTexture& noMips = *RendererTests::ProduceObject<RenderTexture>();
    m_Assets.push_back(&noMips);
    noMips.SetWidth(4);
    noMips.SetHeight(4);
    noMips.SetDimension(kTexDimCube);
    device.calls.clear();
    // The unsuitable texture is B in the first call and A in the second, so both arguments are
    // checked, with one console line for each refused call.
    EXPECT_EQ(-1, ConvolveCubemap(&probe, &flat, false, kCubemapAllFaces, 1, kCubemapNoEndMip, true));
    EXPECT_EQ(-1, ConvolveCubemap(&noMips, &probe, false, kCubemapAllFaces, 1, kCubemapNoEndMip, true));
    EXPECT_EQ(2u, ConsoleLinesContaining("must be cube render textures with mips"));
    EXPECT_TRUE(FaceTargets().empty());
}
}
