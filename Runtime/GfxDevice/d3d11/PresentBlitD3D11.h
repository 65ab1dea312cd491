#pragma once

// The device's own scaling copy, for presenting a frame rendered at another size than the
// window's and for grabs between formats a copy cannot convert: a quad of four vertices
// (clip-space position, texture coordinate) drawn over a viewport of the target with the source
// sampled, through programs the device makes on first use. Only the thread that owns the device
// calls in.

#include "External/D3D11/D3D11.h"

class PresentBlitD3D11
{
public:
    enum { kVertexStride = 20 };        // POSITION xyz, TEXCOORD0 xy

    PresentBlitD3D11() = default;
    ~PresentBlitD3D11() { Release(); }
    PresentBlitD3D11(const PresentBlitD3D11&) = delete;
    PresentBlitD3D11& operator=(const PresentBlitD3D11&) = delete;

    // Binds the target alone, default blend, depth and raster states, the programs, the quad and
    // the source at pixel slot 0 with the sampler, then draws. False (logged once) when the
    // programs cannot be made; the context's bindings are then as they were.
    bool Draw(ID3D11RenderTargetView* target, ID3D11ShaderResourceView* source, ID3D11SamplerState* sampler, const D3D11_VIEWPORT& viewport);
    // The same with the part of the source from (u0, v0) at the target's top left to (u1, v1) at
    // its bottom right (texture coordinates, top-left origin).
    bool DrawRegion(ID3D11RenderTargetView* target, ID3D11ShaderResourceView* source, ID3D11SamplerState* sampler,
                    const D3D11_VIEWPORT& viewport, float u0, float v0, float u1, float v1);
    void Release();

private:
    bool Create();
    bool EnsurePrograms();
    void DrawQuad(ID3D11Buffer* quad, ID3D11RenderTargetView* target, ID3D11ShaderResourceView* source, ID3D11SamplerState* sampler,
                  const D3D11_VIEWPORT& viewport);

    ID3D11VertexShader* m_VertexShader = nullptr;
    ID3D11PixelShader* m_PixelShader = nullptr;
    ID3D11InputLayout* m_Layout = nullptr;
    ID3D11Buffer* m_Quad = nullptr;
    ID3D11Buffer* m_Region = nullptr;      // rewritten for each region drawn
    bool m_Failed = false;
};
