/*
 * Turns what a driver reports into decisions about whether and how the player can run. All state
 * lives in the GraphicsCaps record the caller passes in. ReadContextVersionCaps should come first:
 * it parses the driver's version text into the version fields, which ComputeRenderLoopSupport
 * reads for mixed-depth targets and CheckMinimumRequirements compares with each renderer's
 * minimum. A desktop GL version that could not be parsed stays 0 and is therefore refused, with
 * 0.0 in the message.
 */
#include "Runtime/GfxDevice/GraphicsCapsChecks.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
const int kPrePassMinimumShaderLevel = 30;
const int kPrePassMinimumMemoryMB = 450;
const int kDeferredMinimumRenderTargets = 4;
const int kDepthRenderTextureFormat = 1;
// Shader versions hold the major number in the high byte and the minor in the low byte, so 0x104
// is 1.4 and compares below 0x200.
const uint16_t kD3D9MinimumShaderVersion = 0x200;

// The ES level, not the renderer kind, picks the minimum; levels outside 1 to 4 pass without a
// version test.
TolvaStr CheckGLESRequirements(const GraphicsCaps& caps)
{
    // Major and minor fold into one comparable number, 3.1 giving 31; this orders correctly only
    // while minor is a single digit.
    const int version = caps.glMajorVersion * 10 + caps.glMinorVersion;
    const char* const gpu = caps.rendererString.c_str();
    switch (caps.glesLevel)
    {
    case 1:
        if (version < 20)
            return Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          gpu, caps.glMajorVersion, caps.glMinorVersion);
        break;
    case 2:
        // Tested before the general comparison, which 0 would also fail, so that the message does
        // not quote a meaningless 0.0.
        if (version == 0)
            return Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
        if (version < 30)
            return Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          gpu, caps.glMajorVersion, caps.glMinorVersion);
        break;
    case 3:
    case 4:
        if (version < 31)
            return Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          gpu, caps.glMajorVersion, caps.glMinorVersion);
        break;
    default:
        break;
    }
    return TolvaStr();
}
}

void ReadContextVersionCaps(GraphicsCaps& caps, int renderer)
{
    const bool es = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x;
    if (!es && renderer != kGfxRendererOpenGLCore && renderer != kGfxRendererOpenGL)
        return;
    const char* text = caps.driverVersionString.c_str();
    const char kESPrefix[] = "OpenGL ES ";
    // The array size counts the terminating zero, hence the minus one. "OpenGL ES 3.1 Mesa" is
    // then parsed from "3.1"; desktop texts start with the number already.
    if (std::strncmp(text, kESPrefix, sizeof(kESPrefix) - 1) == 0)
        text += sizeof(kESPrefix) - 1;
    int major = 0, minor = 0;
    // Text after the second number is ignored. A minor above 9 is rejected because it would spill
    // into the major digit of major * 10 + minor.
    if (std::sscanf(text, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0 || minor > 9)
        return;
    // The legacy renderer keeps its version in a field of its own, 2.1 as 21, and leaves the major
    // and minor pair alone.
    if (renderer == kGfxRendererOpenGL)
    {
        if (caps.legacyGLVersion == 0)
            caps.legacyGLVersion = major * 10 + minor;
        return;
    }
    // The pair is filled as a unit, so a version set earlier is never mixed with half of the
    // parsed one.
    if (caps.glMajorVersion == 0 && caps.glMinorVersion == 0)
    {
        caps.glMajorVersion = major;
        caps.glMinorVersion = minor;
    }
    // An ES 2 renderer runs at the ES 2.0 level whatever the driver offers beyond it.
    if (es && caps.glesLevel == 0)
        caps.glesLevel = renderer == kGfxRendererOpenGLES20 || major < 3 ? 1 : (minor == 0 ? 2 : 3);
}

void ComputeRenderLoopSupport(GraphicsCaps& caps, int physicalMemoryMB)
{
    // Zero or a negative size counts as unknown and does not rule the loop out.
    const bool enoughMemory = physicalMemoryMB <= 0 || physicalMemoryMB >= kPrePassMinimumMemoryMB;
    caps.prePassLoopSupported = caps.shaderCaps >= kPrePassMinimumShaderLevel && caps.hasRenderToTexture &&
                                caps.supportsRenderTextureFormat[kDepthRenderTextureFormat] && caps.hasStencil &&
                                caps.hasTwoSidedStencil && enoughMemory;
    // Builds on the flag just computed, so deferred can never be on while pre-pass is off.
    caps.deferredLoopSupported = caps.prePassLoopSupported && caps.maxMRTs >= kDeferredMinimumRenderTargets;
    // Framebuffers of GL 3 and ES 3 take attachments of different formats.
    caps.hasMixedBitDepthMRT = caps.maxMRTs > 1 && (caps.glMajorVersion >= 3 || caps.legacyGLVersion >= 30);
}

TolvaStr CheckMinimumRequirements(const GraphicsCaps& caps, int renderer)
{
    const char* const gpu = caps.rendererString.c_str();
    switch (renderer)
    {
    case kGfxRendererOpenGL:
        // 15 fails and is printed as 1.5 by the division and remainder.
        if (caps.legacyGLVersion < 20)
            return Format("OpenGL 2.0 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu,
                          caps.legacyGLVersion / 10, caps.legacyGLVersion % 10);
        break;
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
        return CheckGLESRequirements(caps);
    case kGfxRendererOpenGLCore:
        if (caps.glMajorVersion * 10 + caps.glMinorVersion < 32)
            return Format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu,
                          caps.glMajorVersion, caps.glMinorVersion);
        break;
    case kGfxRendererD3D9:
        // A vertex-shader version of 0 means vertex shaders run in software, which passes. The
        // message reports the pixel-shader model whichever version failed.
        if ((caps.d3d9VertexShaderVersion != 0 && caps.d3d9VertexShaderVersion < kD3D9MinimumShaderVersion) ||
            caps.d3d9PixelShaderVersion < kD3D9MinimumShaderVersion)
            return Format("DirectX9 GPU (Shader Model 2.0) is required.\r\nYour GPU (%s)\r\nonly supports Shader Model %i.%i",
                          gpu, caps.d3d9PixelShaderVersion >> 8, caps.d3d9PixelShaderVersion & 0xFF);
        break;
    default:
        break;
    }
    return TolvaStr();
}
