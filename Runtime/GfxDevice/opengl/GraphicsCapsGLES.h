#pragma once

// What the unified GL device learned of its driver: the GL section of the capability record,
// filled once by the capability pass (InitCapsGLES) while the device starts, read afterwards.

#include "Runtime/Utilities/TolvaString.h"

struct GraphicsCapsGLES
{
    int  level = 0;                     // the effective context level
    int  majorVersion = 0, minorVersion = 0;
    bool forceClamped = false;          // "force-clamped": extensions beyond the level are ignored
    int  esVersionFromString = 0;       // the major ES version read from GL_VERSION, 0 otherwise

    // The GPU family, from the renderer string (NVIDIA from the vendor string).
    bool isPowerVR = false, isMali = false, isAdreno = false, isTegra = false, isIntel = false;
    bool isAMD = false, isVivante = false, isNVIDIA = false;
    bool hasTiledGPU = false;
    bool hasHiddenSurfaceRemovalGPU = false;

    bool isGLES = false, isGLES2 = false, isCoreContext = false, isDesktopContext = false;
    bool hasInstancing = false, hasComputeShader = false, hasDrawBaseVertex = false;
    bool hasDirectStateAccess = false, avoidDirectStateAccessBlit = false;
    bool hasMultiSampleAutoResolve = false;
    int  maxAASamples = 1;
    bool hasSRGBTextures = false, hasSRGBDXT = false, hasSRGBPVRTC = false, hasTextureStorage = false;
    int  textureSwizzleMode = 0;        // 0 none, 1 native BGRA upload, 2 texture swizzle
    bool hasSamplerObjects = false, hasVertexArrayObject = false, hasUniformBuffer = false;
    bool hasQueryBufferObject = false, hasIndirectParameters = false, hasIndirectDraw = false;
    bool hasCopyBuffer = false, hasMapBufferRange = false, hasClearBufferData = false;
    bool hasMapBufferRangeForStreaming = false, hasBufferStorage = false;
    bool disableBufferMapping = false;  // only buffers of mode 2 would be mapped for writing
    int  copyBufferMode = 1;            // the buffer target updates bind to (GLBufferTarget)
    bool useOwnTargetForBufferUpdates = false;
    bool hasFramebufferBlit = false, hasFramebufferBlitMultisample = false, hasFramebufferMultisampleBlitScaled = false;
    bool hasNVCoverageSample = false, hasStencil = false;
    bool hasMipMaxLevel = false, hasTextureBaseLevel = false, hasSRGBDecode = false;
    bool hasFramebufferSRGBEnable = false, hasInvalidateFramebuffer = false, hasDrawBuffers = false;
    bool invalidateFramebufferOnBind = false, clearFramebufferOnBind = false;
    bool hasPackedDepthStencil = false, hasDepth24 = false, hasNVDepthNonlinear = false;
    bool hasDebugKHR = false, hasDebugMarker = false, hasDebugLabel = false, hasDebugOutput = false;
    bool hasES2Compatibility = false, hasAntiAliasedLines = false;
    bool hasES3Compatibility = false, hasES31Compatibility = false, hasES32Compatibility = false;
    bool hasBlendMinMax = false, hasBlendAdvanced = false, hasBlendAdvancedCoherent = false;
    bool hasProgramBinary = false, hasProgramBinaryRetrievable = false;
    bool useUniformBufferForConstants = false;
    bool hasTessellationShader = false, hasGeometryShader = false;
    bool hasHalfVertexFormat = false;
    int  maxVertexAttribs = 0, maxUniformBufferBindings = 0, maxTransformFeedbackBuffers = 0;
    int  maxShaderStorageBufferBindings = 0, maxAtomicCounterBufferBindings = 0;
    bool hasGPUSkinning = false;
    int  maxVertexUniforms = 0;          // uniform components a vertex shader may have
    int  maxUniformBlockSize = 0;        // bytes
    const char* shaderPlatformTag = "";  // the renderer tag shader passes are matched against
};

// The process-wide GL section (empty until a GL device starts).
GraphicsCapsGLES& GetGraphicsCapsGLES();
