#pragma once

// The DXGI format codes of the engine's render-texture formats, from the Direct3D 11 back end's
// tables: both runtimes share the codes, not the headers that name them.

// The view format of a render-texture format (0 to 21), linear or sRGB; 0 (unknown) where the
// format has none.
int GetD3D12RenderTextureViewFormatCode(int renderTextureFormat, bool sRGB);
// The format codes a texture of the engine format (1 to 21) uploads as, linear and sRGB: those of
// the Direct3D 11 device at its highest levels, but the packed 4:2:2 format (21) is YUY2 in
// both. 0 (unknown, logged) for a format without a row.
void GetD3D12UploadFormatCodes(int textureFormat, int& linear, int& sRGB);
// The bits of one texel of the format code; 0 for an unknown code.
int GetD3D12FormatCodeBitsPerPixel(int formatCode);
