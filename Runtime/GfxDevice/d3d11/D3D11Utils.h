#pragma once

// Small helpers of the Direct3D 11 files: buffer-mode conversions and the input-assembler
// bindings, which keep the last value set so that repeating it costs nothing.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"

// Buffer modes: 1 dynamic and 2 streaming map for writing; the rest are static.
D3D11_USAGE GetD3D11Usage(int bufferMode);           // dynamic for 1 and 2, else default
UINT        GetD3D11CPUAccess(int bufferMode);       // write for 1 and 2, else 0
// Discard for mode 1, and for mode 2 unless noOverwrite; plain write for the others.
D3D11_MAP   GetD3D11MapType(int bufferMode, bool noOverwrite);

// Binds the layout unless it is the one bound last.
void SetInputLayoutCached(ID3D11InputLayout* layout);
// The topology of a primitive type (the patch lists while a hull or domain program is bound),
// set unless it is the one set last; false when the type has none, and the draw is skipped.
bool SetTopologyCached(GfxPrimitiveType type, bool tessellating);
// Forgets both, so the next calls bind again (after InvalidateState and at the device's end).
void ResetInputAssemblerCache();
void SetVertexBuffer(UINT slot, ID3D11Buffer* buffer, UINT stride, UINT offset);
