#pragma once

// The DXGI formats of the engine's texture and render-texture formats, and format sizes.

#include "External/DXGI/DXGIFormat.h"

struct D3D11UploadFormat
{
    DXGI_FORMAT linear;
    DXGI_FORMAT sRGB;     // DXGI_FORMAT_UNKNOWN where the format has no sRGB form
};

// The formats an engine texture format uploads as, at a feature-level index (GraphicsCaps);
// an unknown format is logged and gives unknown formats.
D3D11UploadFormat GetUploadFormat(int textureFormat, int featureLevelIndex);
// The view format of a render-texture format (0 to 21), linear or sRGB; DXGI_FORMAT_UNKNOWN
// where the format has none.
DXGI_FORMAT GetD3D11RenderTextureViewFormat(int renderTextureFormat, bool sRGB);
// The format a render texture of the format (0 to 21) is made in from 10.0 on (TYPELESS where the
// format has views of two forms); DXGI_FORMAT_UNKNOWN where the format has none.
DXGI_FORMAT GetD3D11RenderResourceFormat(int renderTextureFormat);
// The standard bits per pixel of a format: 0 for unknown and for formats after 99.
int GetDXGIFormatBitsPerPixel(DXGI_FORMAT format);
