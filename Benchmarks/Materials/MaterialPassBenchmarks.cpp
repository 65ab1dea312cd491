// Material passes set up on a client with a render thread over the null device: 300 materials of
// one shader, each with its own colours and texture, each set up once per frame with global and
// built-in values that change every frame. Replaying the recorded set-ups (the pass cache) is
// measured against applying every pass afresh (caching not asked for), which is what a caller
// gets from a device that cannot record.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kMaterials = 300;

struct BenchProgram : GpuProgram
{
    // Empty on purpose for the measurement: applying a program costs next to nothing here, so the
    // time is spent on choosing, filling and handing over the pass values.
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// Programs reading four material colours, two global vectors, a built-in vector, the material's
// texture and a global texture.
class ProgramDevice : public NullGfxDevice
{
public:
    // Every program gets the same parameters whatever its source, so the vertex and the fragment
    // program of the pass both ask for all seven vectors and both textures.
    GpuProgram* CreateGpuProgram(int, const uint8_t*, size_t, CreateGpuProgramOutput& output) override
    {
        GpuProgramParameters& params = output.CreateParams();
        const char* const vectors[] = {"_ColorA", "_ColorB", "_ColorC", "_ColorD", "_GlobalA", "_GlobalB", "tolva_LightPosition0"};
        // The bound is the length of the array above and has to change with it. The position in
        // the array becomes the parameter index, so _ColorA is 0 and tolva_LightPosition0 is 6.
        for (int i = 0; i < 7; i++)
            params.AddVectorParam(i, 0, 4, vectors[i], -1, nullptr);
        params.AddTextureParam(0, 0, "_MainTex", 2, nullptr);
        params.AddTextureParam(1, 1, "_GlobalTex", 2, nullptr);
        output.CreateChannelAssigns().Bind(0, 0);
        return new BenchProgram();
    }
};

// _GlobalA, _GlobalB and _GlobalTex are left out of Properties, so no material has a value for
// them and they are supplied by the pass context instead.
const char* const kShader =
    "Shader \"Bench/Cached\" {\n"
    " Properties { _ColorA (\"A\", Color) = (1, 1, 1, 1) _ColorB (\"B\", Color) = (1, 1, 1, 1)\n"
    "  _ColorC (\"C\", Color) = (1, 1, 1, 1) _ColorD (\"D\", Color) = (1, 1, 1, 1) _MainTex (\"M\", 2D) = \"white\" {} }\n"
    " SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
    "}\n";

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count, and both benchmarks share the process, so the flag keeps the engine start-up to
// a single run. Memory comes first because the later steps build on it.
void InitializeOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitializeMemory();
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    InitializeShaderTags();
    TextureIdMap::Initialize();
}

// Body of both benchmarks. useCache goes straight to SetPassSlow and is the only difference
// between them; device, shader and materials are built anew for each call.
void BM_SetPass(benchmark::State& state, bool useCache)
{
    InitializeOnce();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(TOLVA_NEW(ProgramDevice, kMemGfxDevice)(), kGfxCreateThreaded,
                                                                   kGfxCommandQueueSize);
    SetGfxDevice(client);
    Shader& shader = *static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    shader.SetScriptText(TolvaStr(kShader));
    BuiltinTexEnv white = {1, 2, kDeclaredTexDimAny, -1};
    client->GetBuiltinParamValues().SetTexEnvParam(0, white);
    std::vector<Tolva::Material*> materials;
    for (int i = 0; i < kMaterials; i++)
    {
        Tolva::Material* material = Tolva::Material::CreateMaterial(shader, 0);
        // The cast keeps the division in floating point; with integers every shade would be 0.
        // Material 150 gets 0.5 and material 299 about 0.997, so no two materials share their
        // colours.
        const float shade = static_cast<float>(i) / kMaterials;
        for (const char* name : {"_ColorA", "_ColorB", "_ColorC", "_ColorD"})
            material->SetColor(Tintforge::FastPropertyName(name), ColorRGBAf(shade, 1 - shade, 0.5f, 1));
        materials.push_back(material);
    }
    ShaderPassContext context;
    // Names are turned into ids before the loop, which keeps the lookups out of the timing.
    const int globalA = GetFastPropertyNameID("_GlobalA");
    const int globalB = GetFastPropertyNameID("_GlobalB");
    const int globalTex = GetFastPropertyNameID("_GlobalTex");
    int frame = 0;
    // SkipWithError does not leave the function: the timed loop then runs no iterations and the
    // cleanup at the end still takes place.
    if (materials[0]->SetPassSlow(0, context, 0, useCache) == nullptr)
        state.SkipWithError("the pass sets nothing");
    for (auto _ : state)
    {
        // Counting up first makes the values differ from one frame to the next. The texture id
        // alternates between 3 on odd frames and 2 on even ones.
        ++frame;
        context.properties.SetVector(globalA, Vector4f(static_cast<float>(frame), 0, 0, 1), false);
        context.properties.SetVector(globalB, Vector4f(0, static_cast<float>(frame), 0, 1), false);
        context.properties.SetTextureValue(globalTex, 2 + frame % 2, 2);
        client->GetBuiltinParamValues().SetVectorParam(kShaderVecLightPosition0, Vector4f(static_cast<float>(frame), 1, 2, 3));
        for (Tolva::Material* material : materials)
            benchmark::DoNotOptimize(material->SetPassSlow(0, context, 0, useCache));
        // Part of the timed frame, so its cost is spread over the 300 set-ups.
        client->FinishRendering();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMaterials);
    // Materials go before the shader they were created from, and the global device is unset before
    // the client is deleted, so it never points at a dead device.
    for (Tolva::Material* material : materials)
        DestroySingleObject(material);
    DestroySingleObject(&shader);
    SetGfxDevice(nullptr);
    TOLVA_DELETE(client, kMemGfxDevice);
}

void BM_SetPassCached(benchmark::State& state) { BM_SetPass(state, true); }
void BM_SetPassUncached(benchmark::State& state) { BM_SetPass(state, false); }
} // namespace

// Wall-clock time is used because the default, the CPU time of the calling thread, would leave out
// what the render thread does.
BENCHMARK(BM_SetPassCached)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetPassUncached)->Unit(benchmark::kMicrosecond)->UseRealTime();
