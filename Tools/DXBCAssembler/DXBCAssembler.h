#pragma once

// Model 4.0 and 5.0 program text ("vs_4_0", "ps_5_0", "cs_5_0", ...) to a program container:
// "ISGN", "OSGN" and "SHEX" with its checksum. One instruction a line, "//" starts a comment. Known:
// dcl_globalFlags refactoringAllowed, dcl_constantbuffer cb<n>[<size>], immediateIndexed,
// dcl_temps <n>, dcl_input v<n>.<mask> : SEMANTIC<i>, dcl_input_ps linear v<n>.<mask> : SEMANTIC<i>,
// dcl_output o<n>.<mask> (: SEMANTIC<i> in a vertex program; SV_Target<n> in a pixel one),
// dcl_output_siv o<n>.<mask>, position, dcl_resource_texture2d (float,float,float,float) t<n>
// (dcl_resource_texturecube the same),
// dcl_sampler s<n>, mode_default, then mov, add, mul, mad, dp3, dp4, min, max, movc (each may end
// in _sat), the comparisons lt, ge, eq, ne, ilt, ige, ieq, ine, ult and uge, and, or, not, iadd,
// ishl and ret over r<n>, v<n>, o<n>, cb<n>[<i>], l(a, b, c, d), l(<whole number>) (an integer) and
// l(<float>) with masks and swizzles, sample <dest>, <address>, t<n>.<swizzle>, s<n>, and in a pixel program
// discard_nz and discard_z of one component (r0.x). A compute program (cs_5_0, no signatures) also
// knows dcl_thread_group <x>, <y>, <z>, dcl_uav_structured u<n>, <stride>,
// dcl_resource_structured t<n>, <stride>, dcl_input
// vThreadID.<mask>, vThreadID as a source and store_structured u<n>.<mask>, <element>, <byte
// offset>, <value>. A vs_5_0 program may also declare dcl_uav_structured and store through it, and
// any vertex program dcl_resource_structured; vertex programs know ld_structured <dest>,
// <element>, <byte offset>, t<n>.<swizzle>, dcl_input_sgv v<n>.x, vertex_id, and integer inputs
// (dcl_input v<n>.<mask> : SEMANTIC (int), or (uint)).

#include <cstdint>
#include <string>
#include <vector>

namespace dxbcasm
{
enum ProgramKind { kPixel = 0, kVertex = 1, kCompute = 5 };

struct Program
{
    ProgramKind kind = kVertex;
    uint32_t major = 4, minor = 0;
    uint32_t constantBuffers = 0;      // the number of cb registers declared
    uint32_t resourceViews = 0;        // t registers
    uint32_t samplers = 0;             // s registers
    uint32_t unorderedAccessViews = 0; // u registers
    std::vector<uint8_t> container;
};

// false with a message naming the line when the text does not assemble.
bool Assemble(const std::string& text, Program& program, std::string& error);
}
