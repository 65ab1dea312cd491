#pragma once

// The DXGI format codes of the engine's render-texture formats, from the Direct3D 11 back end's
// tables: both runtimes share the codes, not the headers that name them.

// The view format of a render-texture format (0 to 21), linear or sRGB; 0 (unknown) where the
// format has none.
int GetD3D12RenderTextureViewFormatCode(int renderTextureFormat, bool sRGB);
