#pragma once

// Fixed knowledge of the Direct3D 9 back end: the texts of its result codes, the bit sizes of
// formats, the stencil bits of depth formats and the multisample type of a sample count.

#include "External/D3D9/D3D9.h"

// A text for the code; unknown codes read "unknown error, code 0x%X" (valid until the next
// unknown code is formatted on this thread).
const char* D3DHRESULTToString(HRESULT result);
// Bits per pixel; an unknown format logs an error and counts as 32.
int GetD3DFormatBits(D3DFORMAT format);
int GetStencilBitsFromD3DFormat(D3DFORMAT format);
// 0 and 1 give none, 2 to 16 that many samples; any other count logs an error and gives none.
D3DMULTISAMPLE_TYPE SampleCountToD3DMultisample(int samples);
