#pragma once

// What the graphics device can do: one process-wide record that the device fills when it is
// created. Until then every field reads zero, false or empty, except the texture size and the
// texture formats, which default to what a texture may carry without a device (16384, all).

#include "Runtime/Utilities/TolvaString.h"

struct GraphicsCaps
{
    enum { kTextureFormatSlots = 64 };       // indexed by TextureFormat value
    enum { kRenderTextureFormatCount = 22 }; // indexed by RenderTextureFormat value

    GraphicsCaps();

    // The driver's identity.
    TolvaStr rendererString;                 // the GPU's name ("gpuName" in the shader code's terms)
    TolvaStr vendorString;
    TolvaStr driverVersionString;
    TolvaStr fixedVersionString;
    TolvaStr driverLibraryString;
    int      vendorID;
    int      rendererID;
    float    videoMemoryMB;                  // graphics memory in megabytes

    int  shaderCaps;                         // shader model times ten ("shaderLevel")
    int  maxTextureSize;                     // largest texture side in pixels
    int  maxCubeMapSize;
    int  maxRenderTextureSize;
    int  maxAnisoLevel;
    int  maxTexImageUnits;
    int  maxTexCoords;
    int  maxTexUnits;
    int  maxMRTs;                            // colour targets one draw can write ("renderTargetCount")
    int  npot;                               // 0 none, 1 restricted, 2 full
    int  npotRT;
    bool npotRefusesCompressed;              // with restricted npot: no compressed non-power-of-two textures

    bool hasAnisoFilter;
    bool hasMipLevelBias;
    bool hasMultiSample;
    bool hasBlendSquare;
    bool hasSeparateAlphaBlend;
    bool hasBlendSub;                        // subtract and reverse-subtract blend operations
    bool hasBlendMinMax;
    bool hasBlendLogicOps;
    bool hasBlendAdvanced;
    bool hasS3TCCompression;
    bool hasAutoMipMapGeneration;
    bool has3DTexture;
    bool hasRenderToTexture;                 // "renderTexturesSupported"
    bool hasRenderToCubemap;
    bool hasTwoSidedStencil;                 // "twoSidedStencilSupported"
    bool hasStencilInDepthTexture;
    bool hasNativeDepthTexture;
    bool hasDepthStencilTexture;
    bool hasShadowSamplers;
    bool hasSRGBReadWrite;                   // textures and targets read and write sRGB
    bool hasTimerQuery;                      // GPU timer queries can be issued
    bool hasNativeQuad = false;              // quads draw without being turned into triangles
    // A desktop GL context that also runs programs written for an ES version.
    bool runsES20Programs = false, runsES30Programs = false, runsES31Programs = false, runsES31AEPPrograms = false;
    bool immediateModeHint = false;          // immediate mode draws from the dynamic vertex buffer
    bool needsToSwizzleVertexColors;         // 32-bit vertex colours are stored BGRA ("needsBgraVertexColors")
    bool hasComputeShaders = false;
    bool hasGPUSkinning = false;            // the device skins meshes (GfxDevice::CreateGPUSkinningInstance)
    bool hasInstancing = false;              // instanced draws
    bool hasStencil = false;                 // the back buffer and render targets carry stencil
    bool deviceClearAnyViewport = false;     // the device's clear stays inside the viewport the caller limits it to
    bool requiresFullClears = false;         // cameras clear colour with depth and stencil even under a skybox
    // Shadow-map work-arounds a device asks for.
    bool packsPointShadowsIntoColor = false; // point-light shadow cubes in four 8-bit channels
    bool forcesShadowMapFiltering = false;   // shadow maps always sample bilinearly
    bool lacksFilteredShadowMaps = false;    // shadow maps are never filtered unless forced
    bool doublesShadowBias = false;          // point-light shadow bias twice over
    int  sparseTextures = 0;                 // non-zero when sparse textures are supported
    uint32_t requiredShaderChannels = 0;     // channels fed from a default stream when a mesh lacks them
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kRenderTextureFormatCount] = {};     // compute and pixel shaders write it at random
    bool supportsTextureFormat[kTextureFormatSlots];

    // Context versions the start-up minimum check reads (0 where the renderer has none).
    int      legacyGLVersion = 0;            // legacy desktop GL as major * 10 + minor
    int      glMajorVersion = 0;             // GL core or GL ES context version
    int      glMinorVersion = 0;
    int      glesLevel = 0;                  // 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack
    uint16_t d3d9VertexShaderVersion = 0;    // major in the high byte, minor in the low byte
    uint16_t d3d9PixelShaderVersion = 0;
    // Direct3D 11.
    int      d3d11FeatureLevelIndex = 0;     // 0 for 9.1 (and unknown levels), 1 9.2, 2 9.3, 3 10.0, 4 10.1, 5 11.0
    int      maxVSyncInterval = 0;           // the largest present interval
    bool     hasHalfVertexFormat = false;    // 16-bit float vertex channels
    bool     hasSignedByteVertexFormat = false;
    bool     hasRenderTo3DTexture = false;
    bool     hasPartialClear = false;        // clears can cover part of the bound targets
    bool     presentUsesBlitCopy = false;    // presenting blits through the built-in blit pass
    bool     hasStereo = false;              // windowed stereo output
    bool     hasMipMaps3D = true;            // volume textures may carry mip maps
    bool     hasMipMapsCube = true;          // cube textures may carry mip maps
    bool     stripsLevel9PartialPrecision = false;  // level-9 programs lose their partial-precision modifiers (a driver fault)
    // Sample counts a render target may use, bit (1 << count) per count 2, 4 and 8: of each
    // render-texture format in its linear and its sRGB form, and of no, 16-bit and 24-bit depth.
    uint32_t renderTextureSampleCounts[2][kRenderTextureFormatCount] = {};
    uint32_t depthSampleCounts[3] = {};
    // Derived once the device has filled the record (ComputeRenderLoopSupport).
    bool     prePassLoopSupported = false;   // the deferred lighting loop can run
    bool     deferredLoopSupported = false;  // the deferred shading loop can run
    bool     hasMixedBitDepthMRT = false;    // the colour targets of one draw may differ in bit depth

    // whether format n is in range and supported
    bool SupportsTextureFormat(int format) const
    {
        return format >= 0 && format < kTextureFormatSlots && supportsTextureFormat[format];
    }
    // Empties the identity strings (when the device that filled them goes away).
    void ResetStrings();
};

// The process-wide capabilities record.
GraphicsCaps& GetGraphicsCaps();
