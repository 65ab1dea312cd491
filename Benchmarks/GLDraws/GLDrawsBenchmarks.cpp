// 10,000 small draws a frame on Mesa llvmpipe: through the unified GL device (state objects,
// the per-draw preparation of its framebuffer and constant buffers, filtered attribute set-up)
// against the same draws issued straight to GL with the state set once.

#include "Benchmarks/Common/OffscreenGLESDevice.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include <benchmark/benchmark.h>


namespace
{
constexpr int kDrawsPerFrame = 10000;

const char* const kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragmentSource =
    "#version 330 core\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n";

// One device with a tiny triangle in a buffer and a program, made once for the process.
struct DrawScene
{
    GfxDeviceGLES* device = nullptr;
    GLuint program = 0, buffer = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;

    DrawScene()
    {
        device = CreateOffscreenGLESDevice();
        if (device == nullptr)
            return;
        ApiGLES& api = device->GetApi();
        program = CreateBenchmarkProgramGLES(api, kVertexSource, kFragmentSource);
        const float triangle[] = { -1.0f, -1.0f, -0.99f, -1.0f, -1.0f, -0.99f };
        buffer = api.CreateBuffer(kGLBufferArray, sizeof(triangle), triangle, GL_STATIC_DRAW);
        blend = device->CreateBlendState(GfxBlendState());
        depth = device->CreateDepthState(GfxDepthState());
        GfxRasterState noCull;
        noCull.cullMode = 0;
        raster = device->CreateRasterState(noCull);
    }
};

DrawScene& GetScene()
{
    static DrawScene scene;
    return scene;
}

void DrawsThroughTheDevice(benchmark::State& state)
{
    DrawScene& scene = GetScene();
    if (scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    GfxDeviceGLES& device = *scene.device;
    ApiGLES& api = device.GetApi();
    for (auto _ : state)
    {
        device.BeginFrame();
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
        {
            device.SetBlendState(scene.blend);
            device.SetDepthState(scene.depth);
            device.SetRasterState(scene.raster);
            device.BeforeDrawCall();
            api.BindProgram(scene.program, false);
            api.SetVertexAttribute(0, scene.buffer, kGLAttributeFloat, 2, 0, 8, 0);
            api.DrawArrays(0, 0, 3, 1);
        }
        device.EndFrame();
        api.Submit(1);
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}

void DrawsAsRawGL(benchmark::State& state)
{
    DrawScene& scene = GetScene();
    if (scene.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    GLEntryTable& gl = scene.device->GetApi().gl;
    // What a program of its own would do: the state once a frame, then only draws.
    for (auto _ : state)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GetBackBufferGLFramebuffer());
        gl.glDisable(GL_BLEND);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glDisable(GL_CULL_FACE);
        gl.glUseProgram(scene.program);
        gl.glBindBuffer(GL_ARRAY_BUFFER, scene.buffer);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    // The device's mirror of the GL state is stale after the raw calls.
    scene.device->InvalidateState();
}
}

BENCHMARK(DrawsThroughTheDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DrawsAsRawGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
