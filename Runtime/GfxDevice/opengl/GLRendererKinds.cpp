/*
 * Sorts renderer kinds into GL and non-GL ones and decides from the forced kind, or else from the
 * build settings' list, whether a GL device may be tried.
 */
#include "Runtime/GfxDevice/opengl/GLRendererKinds.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Settings/BuildSettings.h"

#include <algorithm>

bool IsUnifiedGLRendererType(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

bool IsGLRendererType(int renderer)
{
    return renderer == kGfxRendererOpenGL || IsUnifiedGLRendererType(renderer);
}

bool MayTryGLRenderer(int forcedRenderer, const int* listedRenderers, size_t listedCount)
{
    // A forced kind silences the list, even if the list holds a GL kind.
    if (forcedRenderer >= 0)
        return IsGLRendererType(forcedRenderer);
    return std::any_of(listedRenderers, listedRenderers + listedCount, IsGLRendererType);
}

bool MayCreateGLGfxDevice()
{
    const BuildSettings* settings = GetBuildSettings();
    // The list is empty here, so just a forced GL kind gives true.
    if (settings == nullptr)
        return MayTryGLRenderer(GetForcedGfxRenderer(), nullptr, 0);
    return MayTryGLRenderer(GetForcedGfxRenderer(), settings->m_GraphicsAPIs.data(), settings->m_GraphicsAPIs.size());
}
