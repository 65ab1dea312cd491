#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>

// A game's compute-shader source (*.compute) as the fields of a ComputeShader. The source is
// GLSL compute code for the OpenGL core device: each kernel begins at a line
//   #pragma kernel <Name>
// and runs to the next such line or the end; the lines before the first kernel (the "#version"
// line, shared declarations) begin every kernel. Each kernel's program is the whole text with the
// other kernels' lines and every "#pragma kernel" line left empty, so that the driver's messages
// name the lines of the file. The asset holds one variant, for the GL core device from the
// context level of OpenGL 4.3 up; its resources are found in each program when it loads.
// A source whose kernels begin with "cs_5_0" is model 5.0 compute assembly instead: each kernel's
// program is assembled, and the asset's one variant is for the Direct3D 12 device, its buffers
// named by "#pragma bind <name> u<n>" (written) or "t<n>" (read) lines among the kernel's.
namespace GameBuilder
{
// Appends the variant to fields (an object); false with "<path>:<line>: <fault>" for a kernel
// line without one name, a name given twice, a source without kernels, a kernel whose program
// does not begin with a "#version" line (or, after an assembly kernel, with "cs_5_0"), a bind
// line that names no buffer and register, or names a register the kernel does not declare, and
// assembly that does not assemble.
bool ComputeShaderFields(const std::string& path, const std::string& text, JSONValue& fields, std::string& error);
}
