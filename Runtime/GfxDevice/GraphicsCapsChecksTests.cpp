/*
 * Checks the capability functions mostly through tables: one for the start-up minimum and its
 * exact message, one for the render loop flags, one for parsing driver version texts. Each table
 * row becomes its own test on a fresh GraphicsCaps, so rows cannot affect one another. Two single
 * tests cover what the tables leave out: versions filled in beforehand are kept, and parsing
 * followed by the minimum check works on the shared caps record of a recording device.
 */
#include "Runtime/GfxDevice/GraphicsCapsChecks.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// One row of the minimum table: setup edits a default record, and message is the full text
// expected back.
struct MinimumCase
{
    const char* name;
    int renderer;
    std::function<void(GraphicsCaps&)> setup;
    const char* message;    // "" when the minimum is met
};

class GraphicsCapsMinimum : public testing::TestWithParam<MinimumCase>
{
};

TEST_P(GraphicsCapsMinimum, RefusesWithTheRendererMessage)
{
    GraphicsCaps caps;
    // The name appears inside the refusal messages, so the comparison also proves that the GPU
    // string is passed through.
    caps.rendererString = "Test GPU";
    GetParam().setup(caps);
    // Wrapping the expected text in std::string makes this compare characters rather than two
    // pointers.
    EXPECT_EQ(std::string(GetParam().message), CheckMinimumRequirements(caps, GetParam().renderer).c_str());
}

// Desktop rows leave esLevel at 0, since only the ES checks look at it.
void GL(GraphicsCaps& caps, int major, int minor, int esLevel = 0)
{
    caps.glMajorVersion = major;
    caps.glMinorVersion = minor;
    caps.glesLevel = esLevel;
}

// Rows sit on both sides of each limit, such as core 3.1 refused and 3.2 accepted. ES31Level4Old
// uses the ES 2 renderer with level 4 and still gets the 3.1 message, which shows that the level
// decides. D3D9OldVertex fails on vertex version 1.1 but expects the pixel version, 3.0, in the
// text.
const MinimumCase kMinimumCases[] = {
    {"CoreBelow32", kGfxRendererOpenGLCore, [](GraphicsCaps& c) { GL(c, 3, 1); },
     "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
    {"Core32", kGfxRendererOpenGLCore, [](GraphicsCaps& c) { GL(c, 3, 2); }, ""},
    {"Core45", kGfxRendererOpenGLCore, [](GraphicsCaps& c) { GL(c, 4, 5); }, ""},
    {"CoreUnknown", kGfxRendererOpenGLCore, [](GraphicsCaps&) {},
     "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 0.0"},
    {"Legacy19", kGfxRendererOpenGL, [](GraphicsCaps& c) { c.legacyGLVersion = 15; },
     "OpenGL 2.0 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 1.5"},
    {"Legacy21", kGfxRendererOpenGL, [](GraphicsCaps& c) { c.legacyGLVersion = 21; }, ""},
    {"ES2Level1Old", kGfxRendererOpenGLES20, [](GraphicsCaps& c) { GL(c, 1, 1, 1); },
     "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.1"},
    {"ES2Level1", kGfxRendererOpenGLES20, [](GraphicsCaps& c) { GL(c, 2, 0, 1); }, ""},
    {"ES3Level2NoVersion", kGfxRendererOpenGLES3x, [](GraphicsCaps& c) { GL(c, 0, 0, 2); },
     "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
    {"ES3Level2Old", kGfxRendererOpenGLES3x, [](GraphicsCaps& c) { GL(c, 2, 0, 2); },
     "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
    {"ES3Level2", kGfxRendererOpenGLES3x, [](GraphicsCaps& c) { GL(c, 3, 0, 2); }, ""},
    {"ES31Level3Old", kGfxRendererOpenGLES3x, [](GraphicsCaps& c) { GL(c, 3, 0, 3); },
     "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
    {"ES31Level4Old", kGfxRendererOpenGLES20, [](GraphicsCaps& c) { GL(c, 3, 0, 4); },
     "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
    {"ES31Level4", kGfxRendererOpenGLES3x, [](GraphicsCaps& c) { GL(c, 3, 2, 4); }, ""},
    {"ESOtherLevel", kGfxRendererOpenGLES3x, [](GraphicsCaps& c) { GL(c, 0, 0, 7); }, ""},
    {"D3D9SoftwareVertex", kGfxRendererD3D9, [](GraphicsCaps& c) { c.d3d9PixelShaderVersion = 0x200; }, ""},
    {"D3D9OldVertex", kGfxRendererD3D9,
     [](GraphicsCaps& c) { c.d3d9VertexShaderVersion = 0x101; c.d3d9PixelShaderVersion = 0x300; },
     "DirectX9 GPU (Shader Model 2.0) is required.\r\nYour GPU (Test GPU)\r\nonly supports Shader Model 3.0"},
    {"D3D9OldPixel", kGfxRendererD3D9,
     [](GraphicsCaps& c) { c.d3d9VertexShaderVersion = 0x300; c.d3d9PixelShaderVersion = 0x104; },
     "DirectX9 GPU (Shader Model 2.0) is required.\r\nYour GPU (Test GPU)\r\nonly supports Shader Model 1.4"},
    {"D3D11HasNoMinimum", kGfxRendererD3D11, [](GraphicsCaps&) {}, ""},
    {"NullHasNoMinimum", kGfxRendererNull, [](GraphicsCaps&) {}, ""},
};

// The row name becomes the test name, so it must be unique within the table and use only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Renderers, GraphicsCapsMinimum, testing::ValuesIn(kMinimumCases),
                         [](const testing::TestParamInfo<MinimumCase>& info) { return std::string(info.param.name); });

// Every prerequisite of the deferred loop met; each case then takes one away.
void DeferredCapable(GraphicsCaps& caps)
{
    // The shader level and the target count below are exactly the smallest accepted values, so
    // these rows also test the limits themselves.
    caps.shaderCaps = 30;
    caps.hasRenderToTexture = true;
    // Index 1 is the depth format entry that ComputeRenderLoopSupport reads.
    caps.supportsRenderTextureFormat[1] = true;
    caps.hasStencil = true;
    caps.hasTwoSidedStencil = true;
    caps.maxMRTs = 4;
}

// One row of the loop table: change is applied on top of the fully capable record, and the two
// flags are the expected results.
struct LoopCase
{
    const char* name;
    std::function<void(GraphicsCaps&)> change;
    int memoryMB;
    bool prePass;
    bool deferred;
};

class GraphicsCapsRenderLoops : public testing::TestWithParam<LoopCase>
{
};

TEST_P(GraphicsCapsRenderLoops, FollowThePrerequisites)
{
    GraphicsCaps caps;
    DeferredCapable(caps);
    GetParam().change(caps);
    // Each flag starts as the opposite of the expected result, so a call that failed to write it
    // would fail the test.
    caps.prePassLoopSupported = !GetParam().prePass;  // stale values are replaced
    caps.deferredLoopSupported = !GetParam().deferred;
    ComputeRenderLoopSupport(caps, GetParam().memoryMB);
    EXPECT_EQ(GetParam().prePass, caps.prePassLoopSupported);
    EXPECT_EQ(GetParam().deferred, caps.deferredLoopSupported);
}

// 449 and 450 MB straddle the memory limit, and 0 stands for unknown, which passes. ThreeTargets
// is the one row where the flags differ: three colour targets are enough for pre-pass but not for
// deferred.
const LoopCase kLoopCases[] = {
    {"All", [](GraphicsCaps&) {}, 8192, true, true},
    {"MemoryUnknown", [](GraphicsCaps&) {}, 0, true, true},
    {"Memory449", [](GraphicsCaps&) {}, 449, false, false},
    {"Memory450", [](GraphicsCaps&) {}, 450, true, true},
    {"ThreeTargets", [](GraphicsCaps& c) { c.maxMRTs = 3; }, 8192, true, false},
    {"ShaderLevel25", [](GraphicsCaps& c) { c.shaderCaps = 25; }, 8192, false, false},
    {"NoRenderTextures", [](GraphicsCaps& c) { c.hasRenderToTexture = false; }, 8192, false, false},
    {"NoDepthRenderTextures", [](GraphicsCaps& c) { c.supportsRenderTextureFormat[1] = false; }, 8192, false, false},
    {"NoStencilTargets", [](GraphicsCaps& c) { c.hasStencil = false; }, 8192, false, false},
    {"NoTwoSidedStencil", [](GraphicsCaps& c) { c.hasTwoSidedStencil = false; }, 8192, false, false},
};

INSTANTIATE_TEST_SUITE_P(Prerequisites, GraphicsCapsRenderLoops, testing::ValuesIn(kLoopCases),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });
}

namespace
{
// One row of the parsing table; a 0 means the field must still have its initial value after the
// call.
struct VersionCase
{
    const char* text;
    int renderer;
    int major, minor, esLevel, legacy;
};

class GraphicsCapsContextVersion : public testing::TestWithParam<VersionCase>
{
};

// All four fields are compared on every row, so a value written to the wrong field is caught too.
TEST_P(GraphicsCapsContextVersion, ReadFromTheDriverVersion)
{
    GraphicsCaps caps;
    caps.driverVersionString = GetParam().text;
    ReadContextVersionCaps(caps, GetParam().renderer);
    EXPECT_EQ(GetParam().major, caps.glMajorVersion);
    EXPECT_EQ(GetParam().minor, caps.glMinorVersion);
    EXPECT_EQ(GetParam().esLevel, caps.glesLevel);
    EXPECT_EQ(GetParam().legacy, caps.legacyGLVersion);
}

// The same ES 3.2 text gives level 3 on the ES 3 renderer but level 1 on the ES 2 one, with
// version 3.2 recorded both times. The 2.1 row fills only the legacy field. In the last row the
// text is valid, but the renderer is not a GL kind, so nothing is read.
const VersionCase kVersionCases[] = {
    {"4.5 (Core Profile) Mesa 22.3.6", kGfxRendererOpenGLCore, 4, 5, 0, 0},
    {"3.1 Mesa 22.3.6", kGfxRendererOpenGLCore, 3, 1, 0, 0},
    {"OpenGL ES 3.2 Mesa 22.3.6", kGfxRendererOpenGLES3x, 3, 2, 3, 0},
    {"OpenGL ES 3.0 Mesa 22.3.6", kGfxRendererOpenGLES3x, 3, 0, 2, 0},
    {"OpenGL ES 2.0 Mesa 22.3.6", kGfxRendererOpenGLES20, 2, 0, 1, 0},
    {"OpenGL ES 3.2 Mesa 22.3.6", kGfxRendererOpenGLES20, 3, 2, 1, 0},
    {"OpenGL ES 2.0 Mesa 22.3.6", kGfxRendererOpenGLES3x, 2, 0, 1, 0},
    {"2.1 Mesa 22.3.6", kGfxRendererOpenGL, 0, 0, 0, 21},
    {"garbage", kGfxRendererOpenGLCore, 0, 0, 0, 0},
    {"", kGfxRendererOpenGLCore, 0, 0, 0, 0},
    {"4.5 (Core Profile) Mesa 22.3.6", kGfxRendererNull, 0, 0, 0, 0},
};

// No name generator here: GoogleTest numbers these rows by position, so inserting one renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(DriverTexts, GraphicsCapsContextVersion, testing::ValuesIn(kVersionCases));

// The text says 4.5 while the record already holds 3.3, so a parser that overwrote filled fields
// would show up here.
TEST(GraphicsCapsContextVersionKept, VersionsABackEndFilledStay)
{
    GraphicsCaps caps;
    caps.driverVersionString = "4.5 (Core Profile) Mesa 22.3.6";
    caps.glMajorVersion = 3;
    caps.glMinorVersion = 3;
    ReadContextVersionCaps(caps, kGfxRendererOpenGLCore);
    EXPECT_EQ(3, caps.glMajorVersion);
    EXPECT_EQ(3, caps.glMinorVersion);
}
}

namespace
{
// What start-up sees on the software GL core device, and on the same driver reporting 3.1.
TEST(GraphicsCapsStartupCheck, TheCoreDeviceStartsAndAnOlderDriverIsRefused)
{
    // Declared before the device, so it is destroyed after it.
    GraphicsCapsRestorer restoreCaps;
    RecordingGfxDevice device("glcore45");
    // A reference to the shared record, not a copy, so the edits below change what GetGraphicsCaps
    // returns elsewhere.
    GraphicsCaps& caps = GetGraphicsCaps();
    ReadContextVersionCaps(caps, device.GetRenderer());
    EXPECT_EQ("", std::string(CheckMinimumRequirements(caps, device.GetRenderer()).c_str()));

    // ReadContextVersionCaps fills only a version that is still 0.0, so the 3.1 expected below
    // relies on the version from the first read being gone after this call.
    device.ApplyCapsProfile("glcore45");
    caps.driverVersionString = "3.1 Mesa 22.3.6";
    ReadContextVersionCaps(caps, device.GetRenderer());
    // 3.1 folds to 31, below the core minimum of 32; the GPU name in the text comes from the
    // profile.
    EXPECT_EQ("OpenGL 3.2 is required. Your GPU (llvmpipe (LLVM 15.0.6, 256 bits)) or OpenGL drivers only supports OpenGL 3.1",
              std::string(CheckMinimumRequirements(caps, device.GetRenderer()).c_str()));
}
}
