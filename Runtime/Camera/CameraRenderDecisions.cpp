// The decisions a camera takes before each render: whether it draws in HDR, whether it draws into
// a texture of its own (and with how many samples) or straight into the screen.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

namespace
{
const char* const kHDRWithAntiAliasing =
    "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR "
    "buffers. Disable Antialiasing in the Quality settings if you want to use HDR.";
const char* const kHDRFormatUnsupported =
    "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";
const char* const kHDRNeedsMixedTargets =
    "HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which are not available "
    "on this platform. This camera will render without HDR buffers.";

// Counts as 0 samples when there are no quality settings, so callers then take their branch
// without multisampling.
int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

bool HDRFormatSupported()
{
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    // The range check comes first because the format indexes the caps table directly; a negative
    // or too large value counts as unsupported.
    return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

bool IsDeferred(int path)
{
    return path == Camera::kRenderPathPrePass || path == Camera::kRenderPathDeferred;
}
}

bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR || !HDRFormatSupported())
        return false;
    const int path = CalculateRenderingPath();
    // Any nonzero sample count rules out HDR off the two deferred paths: 2 samples on the forward
    // path give false, while 4 samples on the pre-pass path go on to the next check.
    if (QualityAntiAliasing() != 0 && !IsDeferred(path))
        return false;
    return path != kRenderPathDeferred || GetGraphicsCaps().hasMixedBitDepthMRT;
}

// Tests each condition on its own instead of stopping at the first, so 8 samples on the forward
// path with an unsupported format give two messages, in that order. m_HDR is not looked at here;
// DecideHDR asks only when HDR was wanted and refused.
std::vector<const char*> Camera::GetHDRWarnings() const
{
    std::vector<const char*> warnings;
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() > 0 && path == kRenderPathForward)
        warnings.push_back(kHDRWithAntiAliasing);
    if (!HDRFormatSupported())
        warnings.push_back(kHDRFormatUnsupported);
    if (path == kRenderPathDeferred && !GetGraphicsCaps().hasMixedBitDepthMRT)
        warnings.push_back(kHDRNeedsMixedTargets);
    return warnings;
}

bool Camera::CalculateNeedsToRenderIntoRT() const
{
    if (IsDeferred(CalculateRenderingPath()))
        return true;
    // Samples count only where the device can multisample: 4 samples without that support fall
    // through to the filter check.
    if (GetGraphicsCaps().hasMultiSample && QualityAntiAliasing() > 1)
        return false;
    return !m_ImageFilters->GetAfterOpaque().empty();
}

bool Camera::GetUsesScreenForCompositing(bool needsRT) const
{
    if (needsRT || GetTargetTexture() != nullptr)
        return false;
    const RenderSurfaceHandle color = m_TargetColorBuffers[0];
    // A custom color buffer other than the back buffer rules out the screen, whatever the sample
    // count.
    if (color.IsValid() && !color.object->backBuffer)
        return false;
    if (QualityAntiAliasing() > 1 && GetGraphicsCaps().hasMultiSample)
        return true;
    // Without a skybox or color clear, what earlier cameras left on the screen has to show
    // through, so the camera draws over it.
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

int Camera::CalculateAntiAliasingForRT() const
{
    const RenderTexture* target = GetTargetTexture();
    if (target == nullptr || !GetGraphicsCaps().hasMultiSample || IsDeferred(CalculateRenderingPath()))
        return 1;
    return target->GetAntiAliasing();
}
