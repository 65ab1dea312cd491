#pragma once

// The programs of the device's full-screen passes over the shared quad (D3D12Quad.h): a vertex
// program that passes POSITION (xyz, w 1) and TEXCOORD0 (xy) on, and a pixel program that samples
// texture t0 with sampler s0 at that coordinate, t0 a 2D texture or, in the second pixel program,
// a one-slice view of a 2D array (slice 0 of the view). Shader model 5 containers, built and
// signed on the first request.

#include <cstddef>
#include <cstdint>

enum D3D12BuiltinShader
{
    kD3D12BuiltinBlitVertex = 0,
    kD3D12BuiltinBlitPixel = 1,
    kD3D12BuiltinBlitArrayPixel = 2,
    kD3D12BuiltinShaderCount = 3,
};

struct D3D12ShaderBytecode
{
    const uint8_t* data;
    size_t         size;
};

// The program's container; empty (null, 0) for an index outside the three.
D3D12ShaderBytecode GetBuiltinShaderBytecode(int index);
