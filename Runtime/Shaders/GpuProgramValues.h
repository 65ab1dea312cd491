#pragma once

// Gathers the values a GPU program's parameters read from a property sheet into a parameter
// buffer, the byte stream the program applies when it is bound:
//   for the global block, then each constant buffer: (int parameter index, value) entries ended
//   by -1, a value being 16 bytes for a vector, 16 bytes (value, 0, 0, 0) for a float and 64
//   bytes for a matrix or an array;
//   an int texture count and that many (texture unit, sampler unit, TextureID) records;
//   (int parameter index, int buffer) entries ended by -1.
// A parameter the sheet has no value for is left out.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GpuProgramParameters;
class ShaderPropertySheet;

// Appends the parameter buffer of params from sheet's values; makes params ready first.
void WriteGpuProgramValues(GpuProgramParameters& params, const ShaderPropertySheet& sheet,
                           dynamic_array<uint8_t>& buffer);
