#pragma once

// Model 4.0 and 5.0 program text ("vs_4_0", "ps_5_0", ...) to a program container: "ISGN",
// "OSGN" and "SHEX" with its checksum. One instruction a line, "//" starts a comment. Known:
// dcl_globalFlags refactoringAllowed, dcl_constantbuffer cb<n>[<size>], immediateIndexed,
// dcl_temps <n>, dcl_input v<n>.<mask> : SEMANTIC<i>, dcl_input_ps linear v<n>.<mask> : SEMANTIC<i>,
// dcl_output o<n>.<mask> (: SEMANTIC<i> in a vertex program; SV_Target<n> in a pixel one),
// dcl_output_siv o<n>.<mask>, position, dcl_resource_texture2d (float,float,float,float) t<n>,
// dcl_sampler s<n>, mode_default, then mov, add, mul, mad, dp3, dp4 and ret over r<n>, v<n>,
// o<n>, cb<n>[<i>] and l(a, b, c, d) with masks and swizzles, and
// sample <dest>, <address>, t<n>.<swizzle>, s<n>.

#include <cstdint>
#include <string>
#include <vector>

namespace dxbcasm
{
enum ProgramKind { kPixel = 0, kVertex = 1 };

struct Program
{
    ProgramKind kind = kVertex;
    uint32_t major = 4, minor = 0;
    uint32_t constantBuffers = 0;      // the number of cb registers declared
    uint32_t resourceViews = 0;        // t registers
    uint32_t samplers = 0;             // s registers
    std::vector<uint8_t> container;
};

// false with a message naming the line when the text does not assemble.
bool Assemble(const std::string& text, Program& program, std::string& error);
}
