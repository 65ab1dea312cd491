// Making a GL program from sub-program text: loaded from a warm program-binary cache against
// compiled and linked from the same sources, on Mesa under SDL's display-less driver. Mesa keeps
// its own shader cache (which its program binaries need), so repeated compiles are served from it:
// the compile side is the best a player gets without this cache.

#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
const char kBenchmarkProgram[] =
    "#version 330\n"
    "uniform vec4 _Color;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\nin vec3 in_NORMAL0;\nin vec2 in_TEXCOORD0;\n"
    "uniform mat4 _ObjectToWorld;\nuniform mat4 _ViewProjection;\nuniform vec4 _LightDirection;\n"
    "out vec2 uv;\nout float light;\n"
    "void main() {\n"
    "    vec4 world = _ObjectToWorld * in_POSITION0;\n"
    "    light = max(dot(normalize(mat3(_ObjectToWorld) * in_NORMAL0), _LightDirection.xyz), 0.0);\n"
    "    uv = in_TEXCOORD0;\n"
    "    gl_Position = _ViewProjection * world;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec2 uv;\nin float light;\nuniform sampler2D _MainTex;\nuniform sampler2D _DetailTex;\nout vec4 color;\n"
    "void main() {\n"
    "    vec4 albedo = texture(_MainTex, uv) * texture(_DetailTex, uv * 8.0) * 2.0;\n"
    "    color = vec4(albedo.rgb * _Color.rgb * (0.2 + 0.8 * light), albedo.a * _Color.a);\n"
    "}\n"
    "#endif\n";

// One context and GL layer for the whole program.
struct BenchmarkGL
{
    BenchmarkGL()
    {
        char folder[] = "/tmp/tolva-program-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        base = folder;
        cache = std::make_unique<ProgramBinaryCacheGLES>(TolvaStr(folder) + "/TolvaShaderCache/");
        // The driver keeps its own cache, as it does for a player; here in the benchmark's folder.
        setenv("MESA_SHADER_CACHE_DIR", (base + "/driver").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && CreateMasterGLContext(13, 0) == 13;
        if (ready)
            api.Init(13, GetGLProcAddress);
    }
    ~BenchmarkGL()
    {
        std::error_code ignored;
        if (!base.empty())
            std::filesystem::remove_all(base, ignored);
    }
    bool MakeProgram(ProgramBinaryCacheGLES* withCache, bool& fromCache)
    {
        GlslProgramContextGLES context;
        context.api = &api;
        context.cache = withCache;
        GpuProgramParameters params;
        ChannelAssigns channels;
        GlslGpuProgramGLES program(context, kBenchmarkProgram, params, channels, nullptr);
        fromCache = program.WasLoadedFromCache();
        return program.IsSupported();
    }

    bool ready = false;
    ApiGLES api;
    std::string base;
    std::unique_ptr<ProgramBinaryCacheGLES> cache;
};

BenchmarkGL& GetBenchmarkGL()
{
    static BenchmarkGL gl;
    return gl;
}

void BM_ProgramCompiledFromSource(benchmark::State& state)
{
    BenchmarkGL& gl = GetBenchmarkGL();
    if (!gl.ready)
    {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state)
    {
        bool fromCache = false;
        if (!gl.MakeProgram(nullptr, fromCache) || fromCache)
            state.SkipWithError("the program was not compiled");
    }
}
BENCHMARK(BM_ProgramCompiledFromSource)->Unit(benchmark::kMicrosecond);

void BM_ProgramFromWarmCache(benchmark::State& state)
{
    BenchmarkGL& gl = GetBenchmarkGL();
    if (!gl.ready || gl.cache == nullptr)
    {
        state.SkipWithError("no GL context or cache folder");
        return;
    }
    bool fromCache = false;
    gl.MakeProgram(gl.cache.get(), fromCache);          // warms the cache
    for (auto _ : state)
    {
        if (!gl.MakeProgram(gl.cache.get(), fromCache) || !fromCache)
            state.SkipWithError("the program did not come from the cache");
    }
}
BENCHMARK(BM_ProgramFromWarmCache)->Unit(benchmark::kMicrosecond);
}
