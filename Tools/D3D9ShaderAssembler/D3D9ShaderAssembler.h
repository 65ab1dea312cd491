#pragma once

// A small assembler for Direct3D 9 programs of models 2.0 and 3.0. The text is one statement a
// line ("//" or ";" starts a comment): first the version ("vs_2_0", "vs_3_0", "ps_2_0",
// "ps_3_0"), then instructions with a destination and sources separated by commas:
//   dcl_position v0 / dcl_texcoord1 v1 / dcl_color o1 / dcl t0 / dcl_2d s0 (cube, volume)
//   def c4, 1, 0.5, 0, 1
//   mov add sub mul mad dp3 dp4 min max rcp rsq m4x4 texld
// Registers: r# v# c# i# b# t# s# a0, oPos oFog oPts oD# oT# o# oC# oDepth. A destination takes a
// write mask (".xy"), a source a swizzle (".yzwx", one letter repeats) and a leading "-".
// The end token closes the stream.

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9asm
{
// The tokens of source; false with a message naming the line when a statement is not understood.
bool Assemble(const std::string& source, std::vector<uint32_t>& tokens, std::string& error);
}
