#pragma once

// Gathers the values a GPU program's parameters read into a parameter buffer, the byte stream
// the program applies when it is bound:
//   for the global block, then each constant buffer: (int parameter index, value) entries ended
//   by -1, a value being 16 bytes for a vector, 16 bytes (value, 0, 0, 0) for a float and 64
//   bytes for a matrix or an array;
//   an int texture count and that many (texture unit, sampler unit, TextureID) records;
//   (int parameter index, int buffer) entries ended by -1.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GpuProgramParameters;
class ShaderPropertySheet;
struct ShaderPropertyValueScope;

// The kinds of values a recorded parameter buffer refreshes, in the order display lists keep them.
enum GpuProgramValueKind
{
    kGpuProgramValueFloat = 0,
    kGpuProgramValueVector = 1,
    kGpuProgramValueMatrix = 2,
    kGpuProgramValueTexture = 3,
    kGpuProgramValueBuffer = 4,
    kGpuProgramValueKindCount = 5,
};

// One value written into a recorded parameter buffer: where it lies and where a replay takes it
// from. The five words are the patch record of display lists.
struct GpuProgramValuePatch
{
    int32_t sheetOffset;    // byte offset of the value in the local sheet's values; -1 when it came from elsewhere
    int32_t nameID;         // the property; a built-in id (texture built-ins tagged) for device values
    int32_t dataOffset;     // byte offset of the value in the recorded stream
    int32_t bindingWords[2];// texture values: the texture and sampler units of the binding; 0 otherwise
};

// Collects the patches of one recording.
struct GpuProgramValueRecorder
{
    int32_t position = 0;   // stream offset at which the parameter buffer's first byte lands
    dynamic_array<GpuProgramValuePatch> patches[kGpuProgramValueKindCount];
};

// Appends the parameter buffer of params from sheet's values; makes params ready first. A
// parameter the sheet has no value for is left out, and no buffers are taken from a sheet.
void WriteGpuProgramValues(GpuProgramParameters& params, const ShaderPropertySheet& sheet,
                           dynamic_array<uint8_t>& buffer);

// Appends the parameter buffer of params with every parameter's value found through scope (the
// device's built-ins, the local sheet, the global sheet, else the default); makes params ready
// first. With a recorder, each value written is logged in its kind's patches. Returns whether a
// texture had no value in scope (its binding then holds texture 0), which a recording cannot
// replay.
bool PrepareGpuProgramValues(GpuProgramParameters& params, const ShaderPropertyValueScope& scope,
                             dynamic_array<uint8_t>& buffer, GpuProgramValueRecorder* recorder);
