/*
 * Gives engine texture formats as plain integer DXGI codes, looked up in the Direct3D 11 tables,
 * so that callers need no DXGI type.
 */
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"

#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"

int GetD3D12RenderTextureViewFormatCode(int renderTextureFormat, bool sRGB)
{
    return static_cast<int>(GetD3D11RenderTextureViewFormat(renderTextureFormat, sRGB));
}

void GetD3D12UploadFormatCodes(int textureFormat, int& linear, int& sRGB)
{
    // This case returns before the table lookup, so both outputs are 107 whatever the table holds
    // for 21.
    if (textureFormat == 21)
    {
        const int kYUY2 = 107;
        linear = sRGB = kYUY2;
        return;
    }
    const int kHighestFeatureLevelIndex = 5;
    const D3D11UploadFormat row = GetUploadFormat(textureFormat, kHighestFeatureLevelIndex);
    linear = static_cast<int>(row.linear);
    sRGB = static_cast<int>(row.sRGB);
}

int GetD3D12FormatCodeBitsPerPixel(int formatCode)
{
    return GetDXGIFormatBitsPerPixel(static_cast<DXGI_FORMAT>(formatCode));
}
