/*
 * Answers yes-or-no questions about render textures from the capabilities record and, for texture
 * addressing, from the renderer kind. Nothing is cached, so a change to the record shows in the
 * next answer. Only two of the queries check that a device exists.
 */
#include "Runtime/Graphics/RenderTextures/RenderTextureCaps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Bit n stands for n samples, giving 2 + 4 + 16 = 22.
const int kSupportedSampleMask = (1 << 1) | (1 << 2) | (1 << 4);
}

namespace RenderTextureCaps
{
bool Supported()
{
    return IsGfxDevice() && GetGraphicsCaps().hasRenderToTexture;
}

bool SupportsMipMaps()
{
    return GetGraphicsCaps().hasRenderToTexture && GetGraphicsCaps().hasAutoMipMapGeneration;
}

bool BrokenMipMappedCubes()
{
    return false;
}

bool BrokenMipMappedVolumes()
{
    return false;
}

bool SupportsVolumes()
{
    return GetGraphicsCaps().has3DTexture && GetGraphicsCaps().hasRenderToTexture;
}

bool SupportsSamples(int, bool, int samples)
{
    // The range test comes first to keep the shift within an int. Four samples give bit 16, which
    // is in the mask; eight give 256, which is not.
    return GetGraphicsCaps().hasMultiSample && samples >= 0 && samples < 31 && (kSupportedSampleMask & (1 << samples)) != 0;
}

bool SupportsDepthSamples(int, int samples)
{
    return SupportsSamples(0, false, samples);
}

bool ResolvesAutomatically()
{
    return false;
}

bool SamplesColorTargetDepth()
{
    return GetGraphicsCaps().hasNativeDepthTexture;
}

bool UsesBottomRowTextureCoords()
{
    // Without a device there is no renderer to ask.
    if (!IsGfxDevice())
        return false;
    switch (GetGfxDevice().GetRenderer())
    {
    case kGfxRendererOpenGL:
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
        return true;
    default:
        return false;
    }
}
}
