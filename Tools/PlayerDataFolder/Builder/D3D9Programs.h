#pragma once

// Direct3D programs of a shader's text. A sub-program for the "d3d9" platform holds its
// bindings (Bind, Keywords, Float/Vector/Matrix, SetTexture) and, as its last string, model 2.0
// or 3.0 assembly; one for "d3d11 " holds its bindings (with ConstBuffer and BindCB) and model
// 4.0 or 5.0 assembly. Each such string is assembled (into tokens, or into a program container
// behind the flag byte and counts the Direct3D 11-family devices read), stored with the bindings
// as a binary sub-program record in the shader's sub-program blob, and replaced in the text by
// the record's GpuProgramIndex: a player of that family loads the record, other players skip the
// platform.

#include <cstdint>
#include <string>
#include <vector>

struct D3D9ProgramBlob
{
    std::vector<uint8_t> compressed;    // LZ4 block of the blob; empty when the text has no such programs
    uint32_t decompressedSize = 0;
};

namespace GameBuilder
{
struct JSONValue;

// Rewrites text in place and fills blob; false with a message naming the line of a sub-program
// whose assembly or bindings do not build.
bool BuildD3D9Programs(std::string& text, D3D9ProgramBlob& blob, std::string& error);
// A Shader object's "m_Script" of the text after BuildD3D9Programs, with the blob's
// "decompressedSize" and "m_SubProgramBlob" when it made programs.
bool AddShaderScriptFields(const std::string& text, JSONValue& fields, std::string& error);
}
