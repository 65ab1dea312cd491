#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"

#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"

int GetD3D12RenderTextureViewFormatCode(int renderTextureFormat, bool sRGB)
{
    return static_cast<int>(GetD3D11RenderTextureViewFormat(renderTextureFormat, sRGB));
}
