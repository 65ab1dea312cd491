#pragma once

// The engine's render-state values as Direct3D 11 values.

#include "External/D3D11/D3D11.h"

#include <cstdint>

// Engine blend factors: 0 zero, 1 one, 2 destination colour, 3 source colour, 4 one minus
// destination colour, 5 source alpha, 6 one minus source colour, 7 destination alpha, 8 one minus
// destination alpha, 9 source alpha saturated, 10 one minus source alpha.
enum { kBlendZero = 0, kBlendOne = 1 };

D3D11_BLEND ConvertColorBlend(int factor);             // one for values outside the enumeration
D3D11_BLEND ConvertAlphaBlend(int factor);             // colour factors become their alpha ones
D3D11_BLEND_OP ConvertBlendOp(int operation);          // 0 to 4 in order; every other value adds
bool IsLogicBlendOp(int operation);                    // 5 to 20
D3D11_LOGIC_OP ConvertLogicOp(int operation);          // 5 to 20 as logic operations 0 to 15
// Bit 3 red, 2 green, 1 blue, 0 alpha.
uint8_t ConvertColorWriteMask(int mask);
// 0 (disabled) always, then never ... always for 1 to 8.
D3D11_COMPARISON_FUNC ConvertCompareFunction(int function);
// keep, zero, replace, increment-saturate, decrement-saturate, invert, increment-wrap, decrement-wrap.
D3D11_STENCIL_OP ConvertStencilOp(int operation);
