/*
 * Sets up the process-wide capabilities record with its defaults, hands it out by reference and
 * can empty its identity strings. The record is built on the first call to GetGraphicsCaps, and
 * later calls share that one object, so a change made through the reference is seen by every
 * caller.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Allocator/AllocationRoots.h"

// Fields missing from this list get their defaults in the class definition. A new plain field
// needs one or the other, or it starts with an indeterminate value.
GraphicsCaps::GraphicsCaps()
    : vendorID(0), rendererID(0), videoMemoryMB(0.0f)
    , shaderCaps(0), maxTextureSize(16384), maxCubeMapSize(0), maxRenderTextureSize(0), maxAnisoLevel(0)
    , maxTexImageUnits(0), maxTexCoords(0), maxTexUnits(0), maxMRTs(0), npot(0), npotRT(0), npotRefusesCompressed(false)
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

// Numbers and flags keep their values; only the text is cleared.
void GraphicsCaps::ResetStrings()
{
    rendererString.clear();
    vendorString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
    driverLibraryString.clear();
}

namespace
{
// Made with no owner current: the record's strings outlive whichever object first asks for it.
GraphicsCaps MakeOwnerlessGraphicsCaps()
{
    // Must be declared before the record is built, so that it is in force while the constructor
    // runs.
    AutoHideAllocationRoot hide;
    return GraphicsCaps();
}
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps = MakeOwnerlessGraphicsCaps();
    return caps;
}
