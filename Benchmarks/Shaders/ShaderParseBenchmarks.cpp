/*
 * Measures shader parsing throughput over 64 texts held in memory, with a plain copy of the same
 * texts as the yardstick. Corpus builds the texts once, and both benchmarks report their rate from
 * the same byte total, so the figures compare directly.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

// Parsing a corpus of shader descriptions (properties, render state, passes, texture stages and
// program blocks) into their parsed form, against copying the same bytes with memcpy.
namespace
{
// The body between the outer braces of a shader; Corpus adds the header and the closing brace. The
// named delimiter is needed because the text itself contains a parenthesis followed by a quote, in
// "Base (RGB)", which would end an undelimited raw string.
const char kShaderBody[] = R"SHADER(
    Properties {
        _Color ("Main Color", Color) = (1, 0.5, 0.5, 1)
        _Gloss ("Gloss", Range(0.01, 1)) = 0.078125
        [NoScaleOffset] _MainTex ("Base (RGB)", 2D) = "white" {}
        _Cube ("Reflection", Cube) = "" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent" RenderType = Transparent }
        LOD 300
        Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha
        Material { Diffuse [_Color] Ambient (1, 1, 1) Shininess [_Gloss] }
        Stencil { Ref 2 Comp Always Pass Replace }
        Pass {
            Name "Base" Tags { LightMode = ForwardBase }
            Fog { Mode Exp2 Density 0.1 }
            Program "vp" {
                SubProgram "opengl " { Keywords { "FOG_ON" } Bind "vertex" Vertex Vector 0 [_Color]
                    Matrix 4 [_World] ConstBuffer "$Globals" 64 Float 8 [_Gloss] BindCB "$Globals" 0
                    SetTexture 0 [_MainTex] 2D 0 "!!GLSL /* program text of a typical length */ void main() {}" }
            }
            Program "fp" { SubProgram "opengl " { "!!GLSL void main() {}" } }
            SetTexture [_MainTex] { ConstantColor (1, 1, 1, 1) Combine texture * primary Double, texture }
        }
    }
    Fallback "Diffuse"
)SHADER";

const std::vector<std::string>& Corpus()
{
    static const std::vector<std::string> shaders = [] {
        std::vector<std::string> made;
        // Only the number in the name differs between texts, so those from 10 on are one byte
        // longer than the first ten.
        for (int i = 0; i < 64; i++)
            made.push_back("Shader \"Bench/Shader" + std::to_string(i) + "\" {" + kShaderBody + "}\n");
        return made;
    }();
    return shaders;
}

int64_t CorpusBytes()
{
    int64_t bytes = 0;
    for (const std::string& shader : Corpus())
        bytes += static_cast<int64_t>(shader.size());
    return bytes;
}

void BM_ParseShaderCorpus(benchmark::State& state)
{
    // One untimed parse guards the measurement, since the timed loop does not look at its errors.
    // The first text can stand for the rest because they share one body.
    ShaderErrors firstErrors;
    const std::string& first = Corpus().front();
    if (ParseShaderText(first.data(), first.size(), &firstErrors) == nullptr || firstErrors.HasErrors())
    {
        state.SkipWithError("the corpus does not parse");
        return;
    }
    for (auto _ : state)
        for (const std::string& shader : Corpus())
        {
            // A fresh error list for each text keeps messages from piling up across parses.
            ShaderErrors errors;
            benchmark::DoNotOptimize(ParseShaderText(shader.data(), shader.size(), &errors));
        }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}
BENCHMARK(BM_ParseShaderCorpus);

void BM_MemcpyShaderCorpus(benchmark::State& state)
{
    // Kept outside the loops so its capacity is reused: once the longest text has been copied,
    // resize allocates no more.
    std::vector<char> copy;
    for (auto _ : state)
        for (const std::string& shader : Corpus())
        {
            copy.resize(shader.size());
            std::memcpy(copy.data(), shader.data(), shader.size());
            benchmark::DoNotOptimize(copy.data());
            // Makes the compiler treat the copied bytes as observed, so the memcpy cannot be
            // dropped.
            benchmark::ClobberMemory();
        }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}
BENCHMARK(BM_MemcpyShaderCorpus);
}
