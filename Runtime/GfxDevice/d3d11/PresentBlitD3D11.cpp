/*
 * Copies a texture into a render target by drawing a four-vertex strip with two small built-in
 * programs. Draw uses a fixed quad that shows the whole source, DrawRegion refills a dynamic one
 * with the given texture coordinates, and both end in DrawQuad. The device objects are made on the
 * first draw, and a failed attempt is remembered, so it is neither repeated nor reported again.
 * Drawing replaces context state without restoring it, so whatever the caller had bound must be
 * set again afterwards.
 */
#include "Runtime/GfxDevice/d3d11/PresentBlitD3D11.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/BuiltinProgramsD3D11.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
// A strip covering the target: the top of the source at the top of the target.
const float kPresentQuad[4][5] = {
    {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
};
}

// Makes all five objects or keeps none: the chain of calls stops at the first failure, and Release
// then drops those already made.
bool PresentBlitD3D11::Create()
{
    ID3D11Device* device = GetD3D11Device();
    if (device == nullptr)
        return false;
    const bool level9 = GetGraphicsCaps().d3d11FeatureLevelIndex < 3;
    dynamic_array<uint8_t> vertexProgram, pixelProgram;
    // The vertex outputs and the pixel inputs are given the same names, registers and masks,
    // because the two stages are linked by them. Mask 0x7 covers three components, 0x3 two and 0xF
    // four.
    BuildBuiltinProgram(1, {{"POSITION", 0, kBuiltinFloat, 0, 0x7}, {"TEXCOORD", 0, kBuiltinFloat, 1, 0x3}},
                        {{"SV_POSITION", 0, kBuiltinFloat, 0, 0xF}, {"TEXCOORD", 0, kBuiltinFloat, 1, 0x3}}, level9, vertexProgram);
    BuildBuiltinProgram(0, {{"SV_POSITION", 0, kBuiltinFloat, 0, 0xF}, {"TEXCOORD", 0, kBuiltinFloat, 1, 0x3}}, {{"SV_Target", 0, kBuiltinFloat, 0, 0xF}}, level9,
                        pixelProgram);
    // A vertex is five floats: the position at byte 0 and the texture coordinates at byte 12,
    // after 3 x 4 bytes. The fixed quad, the vertices in DrawRegion and kVertexStride all have to
    // agree with this.
    const D3D11_INPUT_ELEMENT_DESC elements[2] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    // An immutable buffer has to get its contents at creation; the region buffer below is dynamic
    // and starts without any, as DrawRegion fills it before each use.
    const D3D11_BUFFER_DESC quad = {sizeof(kPresentQuad), D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA quadData = {kPresentQuad, 0, 0};
    const D3D11_BUFFER_DESC region = {sizeof(kPresentQuad), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    const bool made = SUCCEEDED(device->CreateVertexShader(vertexProgram.data(), vertexProgram.size(), nullptr, &m_VertexShader)) &&
                      SUCCEEDED(device->CreatePixelShader(pixelProgram.data(), pixelProgram.size(), nullptr, &m_PixelShader)) &&
                      SUCCEEDED(device->CreateInputLayout(elements, 2, vertexProgram.data(), vertexProgram.size(), &m_Layout)) &&
                      SUCCEEDED(device->CreateBuffer(&quad, &quadData, &m_Quad)) && SUCCEEDED(device->CreateBuffer(&region, nullptr, &m_Region));
    if (!made)
    {
        Release();
        return false;
    }
    SetD3D11DebugName(m_VertexShader, "PresentBlit-VS");
    SetD3D11DebugName(m_PixelShader, "PresentBlit-PS");
    SetD3D11DebugName(m_Quad, "PresentBlit-Quad");
    SetD3D11DebugName(m_Region, "PresentBlit-Region");
    return true;
}

bool PresentBlitD3D11::EnsurePrograms()
{
    // The vertex shader stands for the whole set, which works because Create leaves either
    // everything or nothing. After a Release the next draw makes the objects again.
    if (m_VertexShader == nullptr && !m_Failed && !Create())
    {
        m_Failed = true;
        ErrorString("d3d11: the device's copy programs could not be made");
    }
    return m_VertexShader != nullptr;
}

bool PresentBlitD3D11::Draw(ID3D11RenderTargetView* target, ID3D11ShaderResourceView* source, ID3D11SamplerState* sampler,
                            const D3D11_VIEWPORT& viewport)
{
    // False means nothing was drawn. The sampler is not among the required arguments.
    if (GetD3D11Context() == nullptr || target == nullptr || source == nullptr || !EnsurePrograms())
        return false;
    DrawQuad(m_Quad, target, source, sampler, viewport);
    return true;
}

// (u0, v0) is the source point at the target's top left and (u1, v1) the one at its bottom right.
// Passing v0 = 1 and v1 = 0 therefore turns the picture upside down.
bool PresentBlitD3D11::DrawRegion(ID3D11RenderTargetView* target, ID3D11ShaderResourceView* source, ID3D11SamplerState* sampler,
                                  const D3D11_VIEWPORT& viewport, float u0, float v0, float u1, float v1)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // EnsurePrograms must run before Map, since it creates the buffer being mapped. Map comes
    // last, so no failure can leave the buffer mapped.
    if (context == nullptr || target == nullptr || source == nullptr || !EnsurePrograms() ||
        FAILED(context->Map(m_Region, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return false;
    const float vertices[4][5] = {
        {-1.0f, 1.0f, 0.0f, u0, v0},
        {1.0f, 1.0f, 0.0f, u1, v0},
        {-1.0f, -1.0f, 0.0f, u0, v1},
        {1.0f, -1.0f, 0.0f, u1, v1},
    };
    // Discarding on Map gives fresh memory with undefined contents, so all four vertices are
    // written each time; earlier draws keep the data they were issued with.
    std::memcpy(mapped.pData, vertices, sizeof(vertices));
    context->Unmap(m_Region, 0);
    DrawQuad(m_Region, target, source, sampler, viewport);
    return true;
}

// Relies on its callers having checked the context, target and source and having made the
// programs.
void PresentBlitD3D11::DrawQuad(ID3D11Buffer* quad, ID3D11RenderTargetView* target, ID3D11ShaderResourceView* source, ID3D11SamplerState* sampler,
                                const D3D11_VIEWPORT& viewport)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    context->OMSetRenderTargets(1, &target, nullptr);
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    context->OMSetDepthStencilState(nullptr, 0);
    // Null selects the default state, which culls back faces. The strip begins top left, top
    // right, bottom left, which is clockwise and so front-facing; another vertex order could make
    // the quad vanish.
    context->RSSetState(nullptr);
    context->RSSetViewports(1, &viewport);
    context->IASetInputLayout(m_Layout);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    const UINT stride = kVertexStride, offset = 0;
    context->IASetVertexBuffers(0, 1, &quad, &stride, &offset);
    context->VSSetShader(m_VertexShader, nullptr, 0);
    context->PSSetShader(m_PixelShader, nullptr, 0);
    context->PSSetShaderResources(0, 1, &source);
    context->PSSetSamplers(0, 1, &sampler);
    context->Draw(4, 0);
    // The source may be rendered into next: it leaves the pixel stage.
    ID3D11ShaderResourceView* none = nullptr;
    context->PSSetShaderResources(0, 1, &none);
}

// Create also calls this when only some of the objects exist, so any of these pointers may be null
// here.
void PresentBlitD3D11::Release()
{
    SafeRelease(m_Region);
    SafeRelease(m_Quad);
    SafeRelease(m_Layout);
    SafeRelease(m_PixelShader);
    SafeRelease(m_VertexShader);
}
