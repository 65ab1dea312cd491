#pragma once

// The render states of the Direct3D 9 device behind the engine's state objects, sent through a
// shadow of the values last set: a state that repeats its value costs a compare, no device call.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What the adapter allows of the states below.
struct D3D9StateCaps
{
    bool blendSub = false;               // subtract and reverse subtract
    bool blendMinMax = false;
    bool separateAlphaBlend = false;
    bool independentWriteMasks = false;  // colour-write masks of targets 1 to 3
    bool depthBias = false;
    bool slopeScaledDepthBias = false;
};

class D3D9RenderStateShadow
{
public:
    D3D9RenderStateShadow(IDirect3DDevice9* device, const D3D9StateCaps& caps);
    // Forgets every value, so the next set of each state reaches the device.
    void Invalidate();
    // Sets the state unless the shadow holds the value already.
    void Set(D3DRENDERSTATETYPE state, DWORD value);

    // takesColor: false for a bound target without colour (its write mask becomes 0).
    void SetBlendState(const GfxBlendState& state, bool takesColor);
    void SetDepthState(const GfxDepthState& state);
    // flip: the projection, the transform's scale and the culling inversion together mirror the
    // faces. forceCull -1 keeps the state's cull mode. The biases add the global ones.
    void SetRasterState(const GfxRasterState& state, int forceCull, bool flip, int globalBias, float globalSlope);
    void SetStencilState(const GfxStencilState& state, int reference, bool flip);

private:
    bool Known(D3DRENDERSTATETYPE state) const { return m_Known[state]; }
    bool BlendOpAllowed(DWORD op) const;

    IDirect3DDevice9* m_Device;
    D3D9StateCaps m_Caps;
    DWORD m_Values[kD3DRenderStateCount];
    bool  m_Known[kD3DRenderStateCount];
    float m_DepthBias = -1000.0f;
    float m_SlopeBias = -1000.0f;
    // The descriptions last applied: setting an equal one again is a compare.
    bool m_BlendKnown = false, m_DepthKnown = false;
    GfxBlendState m_Blend;
    bool m_BlendTakesColor = true;
    GfxDepthState m_Depth;
};

// Engine values as Direct3D 9 values.
DWORD GetD3D9BlendFactor(int factor);       // one for an unknown factor
DWORD GetD3D9BlendOp(int operation);        // add for an unknown operation
DWORD GetD3D9CompareFunction(int function); // 0 (disabled) compares always
DWORD GetD3D9StencilOp(int operation);      // keep for an unknown operation
// Cull mode 0 off, 1 front, 2 back; flip mirrors which winding is culled.
DWORD GetD3D9CullMode(int cullMode, bool flip);
