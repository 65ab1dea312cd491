#pragma once

// What a software Direct3D 9 device saw: its creation arguments, counts of its state calls and
// frames, and the shader-constant ranges uploaded, so tests can check what the back end sent.

#include "External/D3D9/D3D9.h"

#include <string>
#include <vector>

struct SoftwareD3D9ConstantUpload
{
    UINT first;
    UINT count;
};

struct SoftwareD3D9DeviceRecord
{
    UINT       adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    DWORD      behaviorFlags = 0;
    int  setRenderStateCalls = 0;
    int  presents = 0;       // Present calls, lost ones included
    int  additionalPresents = 0;    // of the additional swap chains
    int  resets = 0;         // Reset calls, failed ones included
    int  clears = 0;
    int  stretches = 0;
    int  bufferLocks = 0;
    DWORD lastLockFlags = 0;  // of the last buffer lock
    int  draws = 0;          // accepted draw calls
    int  primitives = 0;     // their primitives
    D3DPRIMITIVETYPE lastPrimitiveType = D3DPT_TRIANGLELIST;
    int  rejectedDraws = 0;  // draws refused for missing or too small bindings
    int  eventQueriesIssued = 0;
    RECT scissor = {0, 0, 0, 0};
    std::vector<SoftwareD3D9ConstantUpload> vertexConstants;
    std::vector<SoftwareD3D9ConstantUpload> pixelConstants;
    int  intConstantUploads = 0;     // integer register calls of both stages
    int  boolConstantUploads = 0;    // boolean register calls of both stages
    int  shadersCreated = 0;
    int  shadersRefused = 0;         // bytecode the validation turned down
    int  vertexShaderSets = 0;       // SetVertexShader calls
    int  pixelShaderSets = 0;
    int  textureSets = 0;            // SetTexture calls
    int  samplerStateSets = 0;
    int  shadedDraws = 0;            // accepted draws with a vertex and a pixel shader bound
    int  texturedDraws = 0;          // accepted draws with a texture on pixel sampler 0
};

// What the runtime's profile events saw, process-wide.
struct SoftwareD3D9PerfRecord
{
    int depth = 0;          // events open now
    int begun = 0;
    int ended = 0;
    int markers = 0;
    std::u16string lastName;    // of the last event begun or marker set
};
const SoftwareD3D9PerfRecord& GetSoftwareD3D9PerfRecord();
void ResetSoftwareD3D9PerfRecord();

// The record of a device of this runtime; null for anything else.
const SoftwareD3D9DeviceRecord* GetSoftwareD3D9DeviceRecord(IDirect3DDevice9* device);
// Live surfaces and buffers in the default pool made by the application (not the swap chain's):
// a Reset refuses while any exists.
int GetSoftwareD3D9DefaultPoolResourceCount(IDirect3DDevice9* device);
