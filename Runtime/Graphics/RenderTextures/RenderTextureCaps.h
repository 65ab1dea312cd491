#pragma once

// What render textures may be on the current device, read off the capabilities record and the
// renderer kind. Questions the record has no field for are answered here once, for every back end
// this player builds (see each line).
namespace RenderTextureCaps
{
bool Supported();                   // a device exists and renders to textures
bool SupportsMipMaps();             // mip-mapped colour surfaces: with automatic mip generation
bool BrokenMipMappedCubes();        // no back end here reports them broken: false
bool BrokenMipMappedVolumes();      // likewise: false
bool SupportsVolumes();             // 3D textures and rendering into textures
// Multisampling of a colour format at the sample count: 2 and 4 samples (the most that the
// software rasterizer and the GL profiles give) wherever the device multisamples at all.
bool SupportsSamples(int renderTextureFormat, bool sRGB, int samples);
bool SupportsDepthSamples(int depthFormat, int samples);
bool ResolvesAutomatically();       // no back end here resolves without a separate surface: false
bool SamplesColorTargetDepth();     // the depth of a colour target can be sampled: native depth textures
bool UsesBottomRowTextureCoords();  // textures are addressed from the bottom row: the GL kinds
}
