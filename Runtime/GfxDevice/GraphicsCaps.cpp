#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
    : vendorID(0), rendererID(0), videoMemoryMB(0.0f)
    , shaderCaps(0), maxTextureSize(16384), maxCubeMapSize(0), maxRenderTextureSize(0), maxAnisoLevel(0)
    , maxTexImageUnits(0), maxTexCoords(0), maxTexUnits(0), maxMRTs(0), npot(0), npotRT(0)
    , hasAnisoFilter(false), hasMipLevelBias(false), hasMultiSample(false), hasBlendSquare(false)
    , hasSeparateAlphaBlend(false), hasBlendSub(false), hasBlendMinMax(false), hasBlendLogicOps(false)
    , hasBlendAdvanced(false), hasS3TCCompression(false), hasAutoMipMapGeneration(false)
    , has3DTexture(false), hasRenderToTexture(false), hasRenderToCubemap(false), hasTwoSidedStencil(false)
    , hasStencilInDepthTexture(false), hasNativeDepthTexture(false), hasDepthStencilTexture(false)
    , hasShadowSamplers(false), hasSRGBReadWrite(false), hasTimerQuery(false), needsToSwizzleVertexColors(false)
{
    for (bool& supported : supportsRenderTextureFormat)
        supported = false;
    for (bool& supported : supportsTextureFormat)
        supported = true;
}

void GraphicsCaps::ResetStrings()
{
    rendererString.clear();
    vendorString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
    driverLibraryString.clear();
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}
