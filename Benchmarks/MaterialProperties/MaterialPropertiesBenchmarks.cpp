// 1,000 node draws a frame through the unified GL device on Mesa llvmpipe, each with its own
// per-renderer property sheet laid over the pass's values (a texture, a tint and a value the
// program does not read, two sheets alternating as sprites of two textures do), against the same
// draws without per-renderer properties. The difference is what the override costs a draw; the
// same sheet on every node shows how much of it is the driver switching textures.

#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Draws one tiny triangle a thousand times a frame and varies only which property sheet, if any,
// is set before each draw. NodeScene makes the device, program, pass buffer and sheets on first
// use, and the three benchmarks share them. DrawNodes applies the pass once a frame, then for each
// node sets a world matrix, perhaps a sheet, and draws. If the device or the program can't be
// made, the scene's device is null and the benchmarks skip with an error.
constexpr int kNodesPerFrame = 1000;

// One source serves both stages, split by the VERTEX and FRAGMENT defines. The texture coordinate
// comes from _MainTex_TexelSize, which keeps that uniform in use, as a GLSL compiler may drop one
// that is never read. _AlphaSplitEnabled is not declared, so the sheets' value for it has nowhere
// to go.
const char kProgram[] =
    "#version 330\n"
    "uniform vec4 _Color;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "uniform mat4 _ObjectToWorld;\n"
    "void main() { gl_Position = _ObjectToWorld * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\nuniform vec4 _MainTex_TexelSize;\nout vec4 color;\n"
    "void main() { color = texture(_MainTex, _MainTex_TexelSize.xy) * _Color; }\n"
    "#endif\n";

enum { kColor = 1, kMainTex = 2, kTexelSize = 3, kAlphaSplit = 4 };

// Names outside the table all get 100, an id that neither sheet sets.
int ResolveName(const char* name)
{
    static const struct { const char* name; int id; } kNames[] = {
        {"_Color", kColor}, {"_MainTex", kMainTex}, {"_MainTex_TexelSize", kTexelSize}, {"_AlphaSplitEnabled", kAlphaSplit}};
    for (const auto& entry : kNames)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.id;
    }
    return 100;
}

void AppendInt(std::vector<uint8_t>& buffer, int32_t value)
{
    const size_t at = buffer.size();
    buffer.resize(at + 4);
    std::memcpy(buffer.data() + at, &value, 4);
}

// A device, a tiny triangle, the program bound with a pass buffer of white tint and the first
// texture, and two renderers' sheets, made once for the process.
struct NodeScene
{
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<GlslGpuProgramGLES> program;
    GpuProgramParameters params;
    ChannelAssigns channels;
    std::vector<uint8_t> passBuffer;
    GLuint buffer = 0;
    TextureID textures[2] = {};
    std::unique_ptr<ShaderPropertySheet> sheets[2];

    NodeScene()
    {
        // Both variables have to be set before the video subsystem and the device start, since
        // they are read then.
        setenv("LP_NUM_THREADS", "2", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        static const char* const kArguments[] = { "player" };
        SetupArgv(1, kArguments);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // Installed before the program is built, so that its uniform names turn into the same ids
        // the sheets use.
        SetGpuProgramNameResolver(ResolveName);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
        if (device == nullptr)
            return;
        GlslProgramContextGLES context;
        context.api = &device->GetApi();
        context.constantBuffers = &device->GetConstantBuffers();
        program = std::make_unique<GlslGpuProgramGLES>(context, kProgram, params, channels, nullptr);
        if (!program->IsSupported())
        {
            // DrawNodes looks only at the device, so a failed program is reported by clearing it.
            device = nullptr;
            return;
        }
        const float triangle[] = { -1.0f, -1.0f, 0, 1, -0.99f, -1.0f, 0, 1, -1.0f, -0.99f, 0, 1 };
        buffer = device->GetApi().CreateBuffer(kGLBufferArray, sizeof(triangle), triangle, GL_STATIC_DRAW);
        for (int i = 0; i < 2; ++i)
        {
            // Only the first texel is given and the other 15 are zero. The two textures differ
            // just in its red, 0 against 200.
            const uint8_t pixels[16 * 4] = { uint8_t(200 * i), 100, 50, 255 };
            textures[i] = device->CreateTextureID();
            device->UploadTexture2D(textures[i], kTexDim2D, pixels, sizeof(pixels), 4, 4, 4, 1, 0, 0, 0);
            sheets[i] = std::make_unique<ShaderPropertySheet>();
            sheets[i]->SetTextureValue(kMainTex, textures[i], kTexDim2D);
            sheets[i]->SetVector(kTexelSize, Vector4f(0.25f, 0.25f, 4, 4), false);
            sheets[i]->SetFloat(kAlphaSplit, 0);
        }
        // The pass: every value parameter white, then the first texture on every sampler.
        const float white[16] = {1, 1, 1, 1};
        for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
        {
            AppendInt(passBuffer, value.m_Index);
            const size_t at = passBuffer.size();
            // A matrix or an array takes 64 bytes and a single value 16, so _Color with its index
            // fills 4 + 16 = 20 bytes.
            const size_t size = value.m_IsMatrix || value.m_ArraySize > 1 ? 64 : 16;
            passBuffer.resize(at + size);
            std::memcpy(passBuffer.data() + at, white, size);
        }
        // This -1 ends the list of values, and one more for each constant buffer leaves that
        // buffer's list empty.
        AppendInt(passBuffer, -1);
        for (size_t block = 0; block < params.GetConstantBuffers().size(); ++block)
            AppendInt(passBuffer, -1);
        // Textures are counted up front: with one sampler this writes 1, then its index, sampler
        // and texture id, 16 bytes in all.
        AppendInt(passBuffer, static_cast<int32_t>(params.GetTextureParams().size()));
        for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
        {
            AppendInt(passBuffer, texture.m_Index);
            AppendInt(passBuffer, texture.m_SamplerIndex);
            AppendInt(passBuffer, textures[0]);
        }
        AppendInt(passBuffer, -1);
    }

    // Only the vertex slot is filled, as the one GLSL program holds both stages; the other slots
    // stay null with size 0.
    void ApplyPass()
    {
        GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
        const GpuProgramParameters* sets[GfxDevice::kShaderStageCount] = {};
        const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
        uint32_t sizes[GfxDevice::kShaderStageCount] = {};
        const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
        programs[kShaderVertex] = program.get();
        sets[kShaderVertex] = &params;
        buffers[kShaderVertex] = passBuffer.data();
        sizes[kShaderVertex] = static_cast<uint32_t>(passBuffer.size());
        device->SetShadersWithSizes(programs, sets, buffers, sizes, patches);
    }
};

NodeScene& GetScene()
{
    static NodeScene scene;
    return scene;
}

// sheets: 0 none, 1 the first sheet on every node, 2 the two alternating.
void DrawNodes(benchmark::State& state, int sheets)
{
    NodeScene& scene = GetScene();
    if (scene.device == nullptr)
    {
        state.SkipWithError("no GL context or program");
        return;
    }
    GfxDeviceGLES& device = *scene.device;
    ApiGLES& api = device.GetApi();
    Matrix4x4f world = Matrix4x4f::identity;
    for (auto _ : state)
    {
        device.BeginFrame();
        scene.ApplyPass();
        for (int node = 0; node < kNodesPerFrame; ++node)
        {
            // Element 12 is the x translation, so each node gets its own matrix, from 0 for the
            // first to 0.999 for the last.
            world.m_Data[12] = 0.001f * static_cast<float>(node);
            device.SetWorldMatrix(world);
            // With two sheets node & 1 picks them in turn, node 4 the first and node 5 the second;
            // with one, index 0 is used throughout.
            if (sheets != 0)
                device.SetShaderPropertiesCopied(*scene.sheets[sheets == 2 ? node & 1 : 0]);
            device.BeforeDrawCall();
            // The stride of 16 bytes is the four floats of one vertex in the triangle's buffer.
            api.SetVertexAttribute(0, scene.buffer, kGLAttributeFloat, 4, 0, 16, 0);
            api.DrawArrays(0, 0, 3, 1);
        }
        device.EndFrame();
        api.Submit(1);
    }
    // Items are draws, so the item rates of the three benchmarks compare the cost of one draw with
    // and without a sheet.
    state.SetItemsProcessed(state.iterations() * kNodesPerFrame);
}

void NodesWithPerRendererProperties(benchmark::State& state) { DrawNodes(state, 2); }
void NodesWithOneSheetOfPerRendererProperties(benchmark::State& state) { DrawNodes(state, 1); }
void NodesWithoutPerRendererProperties(benchmark::State& state) { DrawNodes(state, 0); }
}

BENCHMARK(NodesWithPerRendererProperties)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NodesWithOneSheetOfPerRendererProperties)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NodesWithoutPerRendererProperties)->Unit(benchmark::kMillisecond)->MinTime(2.0);
