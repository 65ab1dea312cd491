/*
 * Translates the engine's blend, depth, raster and stencil descriptions into Direct3D 9 render
 * states. The Set...State methods map engine numbers through the GetD3D9 functions and hand the
 * results to Set, which checks m_Known and m_Values before it calls the device. Blend and depth
 * also keep the last description, and raster the last biases, so a repeat ends earlier. The shadow
 * is right only while changes go through it: after a device reset or a direct SetRenderState,
 * Invalidate must run before the next set.
 */
#include "Runtime/GfxDevice/d3d/D3D9RenderStates.h"

#include <cstring>

namespace
{
// Indexed by the engine's blend factor, so the order is fixed: 5 gives source alpha and 10 gives
// one minus source alpha.
const DWORD kBlendFactors[11] = {
    D3DBLEND_ZERO,     D3DBLEND_ONE,          D3DBLEND_DESTCOLOR,    D3DBLEND_SRCCOLOR,
    D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCCOLOR,  D3DBLEND_DESTALPHA,
    D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT, D3DBLEND_INVSRCALPHA,
};

bool SameBlend(const GfxBlendState& a, const GfxBlendState& b)
{
    return a.renderTargetWriteMask == b.renderTargetWriteMask && a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend &&
           a.srcBlendAlpha == b.srcBlendAlpha && a.dstBlendAlpha == b.dstBlendAlpha && a.blendOp == b.blendOp &&
           a.blendOpAlpha == b.blendOpAlpha;
}

// Render states travel as DWORDs, so a float is passed by its bits, not converted: 1.0f becomes
// 0x3F800000 and not 1.
DWORD StateValueOfFloat(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}

DWORD GetD3D9BlendFactor(int factor)
{
    return factor >= 0 && factor < 11 ? kBlendFactors[factor] : static_cast<DWORD>(D3DBLEND_ONE);
}

DWORD GetD3D9BlendOp(int operation)
{
    // Engine operations count from 0 and Direct3D's from 1, in the same order: 1 becomes 2,
    // subtract.
    return operation >= 0 && operation <= 4 ? static_cast<DWORD>(operation + 1) : static_cast<DWORD>(D3DBLENDOP_ADD);
}

DWORD GetD3D9CompareFunction(int function)
{
    return function >= 1 && function <= 8 ? static_cast<DWORD>(function) : 8u;
}

DWORD GetD3D9StencilOp(int operation)
{
    return operation >= 0 && operation <= 7 ? static_cast<DWORD>(operation + 1) : 1u;
}

DWORD GetD3D9CullMode(int cullMode, bool flip)
{
    // Without flip the front faces are the clockwise ones, which SetStencilState assumes too. Flip
    // swaps the winding; mode 0 ignores it.
    if (cullMode == 1)
        return flip ? D3DCULL_CCW : D3DCULL_CW;
    if (cullMode == 2)
        return flip ? D3DCULL_CW : D3DCULL_CCW;
    return D3DCULL_NONE;
}

D3D9RenderStateShadow::D3D9RenderStateShadow(IDirect3DDevice9* device, const D3D9StateCaps& caps)
    : m_Device(device), m_Caps(caps)
{
    Invalidate();
}

void D3D9RenderStateShadow::Invalidate()
{
    std::memset(m_Values, 0, sizeof(m_Values));
    std::memset(m_Known, 0, sizeof(m_Known));
    // Far-off biases, so that the next SetRasterState finds a difference for ordinary values and
    // sends them again.
    m_DepthBias = m_SlopeBias = -1000.0f;
    m_BlendKnown = m_DepthKnown = false;
}

void D3D9RenderStateShadow::Set(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= kD3DRenderStateCount || (m_Known[state] && m_Values[state] == value))
        return;
    m_Known[state] = true;
    m_Values[state] = value;
    m_Device->SetRenderState(state, value);
}

bool D3D9RenderStateShadow::BlendOpAllowed(DWORD op) const
{
    if (op == D3DBLENDOP_SUBTRACT || op == D3DBLENDOP_REVSUBTRACT)
        return m_Caps.blendSub;
    if (op == D3DBLENDOP_MIN || op == D3DBLENDOP_MAX)
        return m_Caps.blendMinMax;
    return true;
}

void D3D9RenderStateShadow::SetBlendState(const GfxBlendState& state, bool takesColor)
{
    // takesColor is compared too, because the same description gives another write mask when the
    // target has no colour.
    if (m_BlendKnown && takesColor == m_BlendTakesColor && SameBlend(state, m_Blend))
        return;
    m_BlendKnown = true;
    m_Blend = state;
    m_BlendTakesColor = takesColor;
    const DWORD mask = takesColor ? state.renderTargetWriteMask : 0u;
    if (!Known(D3DRS_COLORWRITEENABLE) || m_Values[D3DRS_COLORWRITEENABLE] != mask)
    {
        Set(D3DRS_COLORWRITEENABLE, mask);
        // Targets 1 to 3 follow target 0 and have no check of their own, so they are only looked
        // at when its mask changes.
        if (m_Caps.independentWriteMasks)
        {
            Set(D3DRS_COLORWRITEENABLE1, mask);
            Set(D3DRS_COLORWRITEENABLE2, mask);
            Set(D3DRS_COLORWRITEENABLE3, mask);
        }
    }
    const DWORD src = GetD3D9BlendFactor(state.srcBlend), dst = GetD3D9BlendFactor(state.dstBlend);
    const DWORD srcAlpha = GetD3D9BlendFactor(state.srcBlendAlpha), dstAlpha = GetD3D9BlendFactor(state.dstBlendAlpha);
    // With one and zero for both colour and alpha, only the enable is cleared. Factors and
    // operations stay as they were, so returning to the former blend costs one call.
    if (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO && srcAlpha == src && dstAlpha == dst)
    {
        Set(D3DRS_ALPHABLENDENABLE, 0);
        return;
    }
    if (!Known(D3DRS_SRCBLEND) || !Known(D3DRS_DESTBLEND) || m_Values[D3DRS_SRCBLEND] != src ||
        m_Values[D3DRS_DESTBLEND] != dst)
    {
        // Clearing both flags makes Set send the pair even if one half is unchanged: going from
        // 5/10 to 5/1 sends the source factor again too.
        m_Known[D3DRS_SRCBLEND] = m_Known[D3DRS_DESTBLEND] = false;
        Set(D3DRS_SRCBLEND, src);
        Set(D3DRS_DESTBLEND, dst);
    }
    const DWORD op = GetD3D9BlendOp(state.blendOp), opAlpha = GetD3D9BlendOp(state.blendOpAlpha);
    // An operation the adapter lacks is skipped and the device keeps its previous one. m_Blend
    // still holds the request, so repeating it does not try again.
    if (BlendOpAllowed(op))
        Set(D3DRS_BLENDOP, op);
    if (m_Caps.separateAlphaBlend)
    {
        const bool separate = srcAlpha != src || dstAlpha != dst || opAlpha != op;
        Set(D3DRS_SEPARATEALPHABLENDENABLE, separate ? 1u : 0u);
        Set(D3DRS_SRCBLENDALPHA, srcAlpha);
        Set(D3DRS_DESTBLENDALPHA, dstAlpha);
        if (BlendOpAllowed(opAlpha))
            Set(D3DRS_BLENDOPALPHA, opAlpha);
    }
    Set(D3DRS_ALPHABLENDENABLE, 1);
}

void D3D9RenderStateShadow::SetDepthState(const GfxDepthState& state)
{
    if (m_DepthKnown && state.depthFunc == m_Depth.depthFunc && state.depthWrite == m_Depth.depthWrite)
        return;
    m_DepthKnown = true;
    m_Depth = state;
    Set(D3DRS_ZFUNC, GetD3D9CompareFunction(state.depthFunc));
    Set(D3DRS_ZWRITEENABLE, state.depthWrite ? 1u : 0u);
}

void D3D9RenderStateShadow::SetRasterState(const GfxRasterState& state, int forceCull, bool flip, int globalBias,
                                           float globalSlope)
{
    Set(D3DRS_CULLMODE, GetD3D9CullMode(forceCull != -1 ? forceCull : state.cullMode, flip));
    const float bias = static_cast<float>(state.depthBias + globalBias);
    const float slope = state.slopeScaledDepthBias + globalSlope;
    if (bias == m_DepthBias && slope == m_SlopeBias)
        return;
    m_DepthBias = bias;
    m_SlopeBias = slope;
    // The units are scaled into the depth range: 125 becomes about 0.00018. Without the capability
    // the bias is remembered but not sent.
    if (m_Caps.depthBias)
        Set(D3DRS_DEPTHBIAS, StateValueOfFloat(static_cast<float>(static_cast<double>(bias) * 1.4400000054592965e-6)));
    if (m_Caps.slopeScaledDepthBias)
        Set(D3DRS_SLOPESCALEDEPTHBIAS, StateValueOfFloat(slope));
}

void D3D9RenderStateShadow::SetStencilState(const GfxStencilState& state, int reference, bool flip)
{
    Set(D3DRS_STENCILENABLE, state.stencilEnable ? 1u : 0u);
    Set(D3DRS_TWOSIDEDSTENCILMODE, 1);
    Set(D3DRS_STENCILMASK, state.readMask);
    Set(D3DRS_STENCILWRITEMASK, state.writeMask);
    Set(D3DRS_STENCILREF, static_cast<DWORD>(reference));
    struct Face
    {
        DWORD func, fail, zfail, pass;
    };
    const Face front = {GetD3D9CompareFunction(state.stencilFuncFront), GetD3D9StencilOp(state.stencilFailOpFront),
                        GetD3D9StencilOp(state.stencilZFailOpFront), GetD3D9StencilOp(state.stencilPassOpFront)};
    const Face back = {GetD3D9CompareFunction(state.stencilFuncBack), GetD3D9StencilOp(state.stencilFailOpBack),
                       GetD3D9StencilOp(state.stencilZFailOpBack), GetD3D9StencilOp(state.stencilPassOpBack)};
    // In two-sided mode the plain stencil states act on clockwise faces and the CCW ones on
    // counter-clockwise faces, so mirrored faces need the two sets swapped.
    const Face& clockwise = flip ? back : front;
    const Face& counter = flip ? front : back;
    Set(D3DRS_STENCILFUNC, clockwise.func);
    Set(D3DRS_STENCILFAIL, clockwise.fail);
    Set(D3DRS_STENCILZFAIL, clockwise.zfail);
    Set(D3DRS_STENCILPASS, clockwise.pass);
    Set(D3DRS_CCW_STENCILFUNC, counter.func);
    Set(D3DRS_CCW_STENCILFAIL, counter.fail);
    Set(D3DRS_CCW_STENCILZFAIL, counter.zfail);
    Set(D3DRS_CCW_STENCILPASS, counter.pass);
}
