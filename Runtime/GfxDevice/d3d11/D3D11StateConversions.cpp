/*
 * Maps the engine's integer render states to Direct3D 11 enumerations, by table for blend factors,
 * by a fixed offset where both sides share an order, and bit by bit for the write mask. Apart from
 * the mask, a value out of range gets a fixed default instead of an invalid enumerator.
 */
#include "Runtime/GfxDevice/d3d11/D3D11StateConversions.h"

namespace
{
const D3D11_BLEND kColorBlends[11] = {
    D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_DEST_COLOR, D3D11_BLEND_SRC_COLOR, D3D11_BLEND_INV_DEST_COLOR,
    D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_COLOR, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_INV_DEST_ALPHA,
    D3D11_BLEND_SRC_ALPHA_SAT, D3D11_BLEND_INV_SRC_ALPHA,
};
// Direct3D 11 does not accept colour factors in the alpha equation, so 2 and 7 both give
// destination alpha here.
const D3D11_BLEND kAlphaBlends[11] = {
    D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_DEST_ALPHA,
    D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_INV_DEST_ALPHA,
    D3D11_BLEND_SRC_ALPHA_SAT, D3D11_BLEND_INV_SRC_ALPHA,
};
}

D3D11_BLEND ConvertColorBlend(int factor)
{
    return factor >= 0 && factor < 11 ? kColorBlends[factor] : D3D11_BLEND_ONE;
}

D3D11_BLEND ConvertAlphaBlend(int factor)
{
    return factor >= 0 && factor < 11 ? kAlphaBlends[factor] : D3D11_BLEND_ONE;
}

D3D11_BLEND_OP ConvertBlendOp(int operation)
{
    // Direct3D counts from 1: 0 becomes add (1) and 4 becomes max (5).
    return operation >= 0 && operation <= 4 ? static_cast<D3D11_BLEND_OP>(operation + 1) : D3D11_BLEND_OP_ADD;
}

bool IsLogicBlendOp(int operation)
{
    return operation >= 5 && operation <= 20;
}

D3D11_LOGIC_OP ConvertLogicOp(int operation)
{
    return IsLogicBlendOp(operation) ? static_cast<D3D11_LOGIC_OP>(operation - 5) : D3D11_LOGIC_OP_NOOP;
}

uint8_t ConvertColorWriteMask(int mask)
{
    // The bit order is reversed, as Direct3D has red in bit 0: mask 12, red and green, becomes 3.
    uint8_t result = 0;
    if (mask & 8)
        result |= D3D11_COLOR_WRITE_ENABLE_RED;
    if (mask & 4)
        result |= D3D11_COLOR_WRITE_ENABLE_GREEN;
    if (mask & 2)
        result |= D3D11_COLOR_WRITE_ENABLE_BLUE;
    if (mask & 1)
        result |= D3D11_COLOR_WRITE_ENABLE_ALPHA;
    return result;
}

D3D11_COMPARISON_FUNC ConvertCompareFunction(int function)
{
    return function >= 1 && function <= 8 ? static_cast<D3D11_COMPARISON_FUNC>(function) : D3D11_COMPARISON_ALWAYS;
}

D3D11_STENCIL_OP ConvertStencilOp(int operation)
{
    return operation >= 0 && operation <= 7 ? static_cast<D3D11_STENCIL_OP>(operation + 1) : D3D11_STENCIL_OP_KEEP;
}
