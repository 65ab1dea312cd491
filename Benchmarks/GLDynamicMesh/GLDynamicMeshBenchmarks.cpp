// A dynamic mesh rewritten and drawn every frame through the unified GL device's vertex buffer on
// Mesa llvmpipe: with the draw marking the buffer as read by the GPU, so that the next frame's
// rewrite takes other storage from the pool while the rasteriser still reads the old one, against
// the rewrite in place of the storage the previous frame's draw is reading.

#include "Benchmarks/Common/OffscreenGLESDevice.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTargetSize = 1024;
constexpr int kGridSide = 96;       // cells a side, two triangles each: 18,432 triangles
constexpr int kVertexCount = kGridSide * kGridSide * 6;

const char* const kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragmentSource =
    "#version 330 core\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n";

// One device, a program and a 1024 x 1024 colour target, made once for the process.
struct MeshScene
{
    GfxDeviceGLES* device = nullptr;
    GLuint program = 0, framebuffer = 0, colour = 0;
    GfxBuffer* mesh = nullptr;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    std::vector<float> vertices;

    MeshScene()
    {
        device = CreateOffscreenGLESDevice();
        if (device == nullptr)
            return;
        ApiGLES& api = device->GetApi();
        program = CreateBenchmarkProgramGLES(api, kVertexSource, kFragmentSource);
        GLEntryTable& gl = api.gl;
        gl.glGenTextures(1, &colour);
        gl.glBindTexture(GL_TEXTURE_2D, colour);
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kTargetSize, kTargetSize);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        gl.glViewport(0, 0, kTargetSize, kTargetSize);
        device->InvalidateState();
        blend = device->CreateBlendState(GfxBlendState());
        GfxDepthState always;
        always.depthWrite = false;
        always.depthFunc = 8;     // always
        depth = device->CreateDepthState(always);
        GfxRasterState noCull;
        noCull.cullMode = 0;
        raster = device->CreateRasterState(noCull);
        mesh = device->CreateVertexBuffer();
        vertices.resize(size_t(kVertexCount) * 2);
    }

    // The grid covering the target, every corner nudged by the frame's phase.
    void Animate(int frame)
    {
        const float cell = 2.0f / kGridSide, nudge = 0.001f * float(frame % 7);
        float* out = vertices.data();
        for (int y = 0; y < kGridSide; ++y)
            for (int x = 0; x < kGridSide; ++x)
            {
                const float x0 = -1.0f + cell * float(x) + nudge, y0 = -1.0f + cell * float(y), x1 = x0 + cell, y1 = y0 + cell;
                const float corners[12] = { x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1 };
                for (float value : corners)
                    *out++ = value;
            }
    }

    void Frame(int frame, bool markDrawn)
    {
        ApiGLES& api = device->GetApi();
        Animate(frame);
        device->UpdateBuffer(mesh, kGfxBufferModeDynamic, 0, int(vertices.size() * sizeof(float)), vertices.data(), 0);
        BufferGLES& buffer = GetBufferGLES(*mesh);
        api.gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        device->SetBlendState(blend);
        device->SetDepthState(depth);
        device->SetRasterState(raster);
        api.BindProgram(program, false);
        api.SetVertexAttribute(0, buffer.GetDataBuffer()->GetBuffer(), kGLAttributeFloat, 2, 0, 8, 0);
        api.DrawArrays(0, 0, kVertexCount, 1);
        if (markDrawn)
            buffer.RecordRender();
        // Presented: the frame goes to the GPU without waiting for it, and the pool's frame moves.
        api.Submit(0);
        GetBufferManagerGLES().AdvanceFrame();
    }
};

MeshScene& GetScene()
{
    static MeshScene scene;
    return scene;
}

void RunFrames(benchmark::State& state, bool markDrawn)
{
    MeshScene& scene = GetScene();
    if (scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    int frame = 0;
    for (auto _ : state)
        scene.Frame(frame++, markDrawn);
    scene.device->GetApi().Submit(1);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(scene.vertices.size() * sizeof(float)));
}

void RewriteIntoPooledStorage(benchmark::State& state) { RunFrames(state, true); }
void RewriteInPlace(benchmark::State& state) { RunFrames(state, false); }
}

BENCHMARK(RewriteIntoPooledStorage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RewriteInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();
