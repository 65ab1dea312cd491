#pragma once

// What the recording device tells the frame debugger of the states and programs it sets.

#include <cstdint>

struct GfxBlendState;
struct GfxDepthState;
struct GfxRasterState;
class GpuProgram;
class GpuProgramParameters;

void RecordFrameDebuggerBlendState(const GfxBlendState& state);
void RecordFrameDebuggerRasterState(const GfxRasterState& state);
void RecordFrameDebuggerDepthState(const GfxDepthState& state);
// The values each bound stage's parameter buffer gives its parameters (GpuProgramParameters.h
// describes the buffer); a buffer cut short ends its stage's values.
void RecordFrameDebuggerShaderParams(GpuProgram* const programs[], const GpuProgramParameters* const params[],
                                     const uint8_t* const buffers[], const uint32_t sizes[], int stageCount);
