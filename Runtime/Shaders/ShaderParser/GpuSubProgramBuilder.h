#pragma once

// Turning the parsed programs of a pass into runtime programs for the current device: which
// platforms' sub-programs are kept, and each kept sub-program's device type check, keywords,
// channels and parameter layout.

#include <functional>
#include <set>

struct ParsedProgram;
struct ParsedSubProgram;
struct ShaderBuildSource;

namespace Tintforge
{
class Program;
class SubProgram;
}

// Whether a sub-program written for the platform text is not for a device of rendererKind: the
// text must name the device's platform ("opengl", "d3d9", "d3d11" with "_9x" at Direct3D 11
// feature levels up to 2, or for the GL core and ES kinds their platform tag with its trailing
// space); other kinds keep everything.
bool SubProgramPlatformSkipped(int rendererKind, int d3d11FeatureLevel, const char* platformText);
// The skip test of one shader's parse for the current device (every text is kept without one): as
// above, and a GL core context that runs ES programs also keeps the ES variants of a shader whose
// sub-programs before them held no core variant.
std::function<bool(const char*)> MakeCurrentDeviceSkipTest();

// The runtime sub-program of parsed, or none when its program type cannot run here. A sub-program
// whose code lives in the asset's binary block is read from there (falling back to its own data,
// with a warning, when the block lacks the entry or the entry is malformed). Every parameter's
// property id goes into passPropertyIds, which must outlive the sub-program.
Tintforge::SubProgram* CreateGpuSubProgram(const ParsedSubProgram& parsed, std::set<int>* passPropertyIds,
                                           const ShaderBuildSource& source);
// The program of one stage slot of a pass, holding every sub-program made; the first one creates
// its device program at once, the others when first chosen. Shadow-sampler variants are left out
// on a device without shadow samplers.
Tintforge::Program* CreateGpuProgramForSlot(const ParsedProgram& parsed, int gpuProgramId,
                                            std::set<int>* passPropertyIds, const ShaderBuildSource& source);
