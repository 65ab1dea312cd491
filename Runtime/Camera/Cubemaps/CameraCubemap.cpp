// A camera rendered by a script into the six faces of a cube map or a cube render texture.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Cubemaps/CameraCubemap.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SavedCameraRenderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
const ProfilerInformation gRenderToCubemapMarker("Camera.RenderToCubemap", kProfilerRender);

// The rows of each face's view rotation: the camera's x, y and z axes in world space.
const Vector3f kFaceAxes[kCubemapFaceCount][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},   // +X
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},     // -X
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},     // +Y
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},     // -Y
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},    // +Z
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},    // -Z
};

// Why the texture cannot be rendered into, or null; the render format it takes otherwise.
const char* CheckCubemapTarget(Texture* texture, RenderTextureFormat& format, int& antiAliasing)
{
    // Set before the checks so that a refused texture still leaves a defined sample count. The
    // format is written only when the texture is accepted.
    antiAliasing = 1;
    if (texture != nullptr && texture->IsDerivedFrom(Cubemap::GetClassIDStatic()))
    {
        const Cubemap& cubemap = static_cast<const Cubemap&>(*texture);
        // The faces reach a Cubemap through ReadPixels and are uploaded afterwards by
        // UpdateImageData, so the texture has to be readable.
        if (!cubemap.GetIsReadable())
            return "Unable to render to cubemap, make sure it's marked as'Readable'";
        if (cubemap.GetTextureFormat() != kTexFormatARGB32 && cubemap.GetTextureFormat() != kTexFormatRGB24)
            return "Unsupported cubemap format - needs to be ARGB32 or RGB24";
        format = kRTFormatDefault;
        return nullptr;
    }
    if (texture != nullptr && texture->IsDerivedFrom(RenderTexture::GetClassIDStatic()))
    {
        const RenderTexture& renderTexture = static_cast<const RenderTexture&>(*texture);
        if (renderTexture.GetDimension() != kTexDimCube)
            return "Render texture must be a cubemap";
        // The temporary target is made with the destination's own format and sample count, whereas
        // a Cubemap gets the default format and one sample.
        format = renderTexture.GetColorFormat();
        antiAliasing = renderTexture.GetAntiAliasing();
        return nullptr;
    }
    return "A valid Cubemap texture or render texture must be provided";
}
}

// Only the upper 3x3 part is written, and the identity supplies the rest. The face indexes
// kFaceAxes directly, so it must be 0 to 5. For face 0 the first column becomes (0, 0, -1), which
// turns world +X into the camera's forward direction.
Matrix4x4f GetCubemapFaceRotation(int face)
{
    Matrix4x4f rotation = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        const Vector3f& axis = kFaceAxes[face][row];
        rotation.Get(row, 0) = axis.x;
        rotation.Get(row, 1) = axis.y;
        rotation.Get(row, 2) = axis.z;
    }
    return rotation;
}

// Renders the chosen faces one after another into a square temporary texture and copies each into
// the target. The camera's own fields are overwritten meanwhile and put back at the end. The
// returns with false all come before the first of those changes, so they have nothing to undo.
bool Camera::StandaloneRenderToCubemap(Texture* texture, int faceMask)
{
    ProfilerAutoSample sample(&gRenderToCubemapMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.RenderToCubemap");
    // Closes the profile event on every return path. It is declared before the frame scope and so
    // is destroyed after it, which keeps the frame inside the event.
    struct EndEvent
    {
        GfxDevice& device;
        ~EndEvent() { device.EndProfileEvent(); }
    } endEvent{device};

    RenderTextureFormat format = kRTFormatDefault;
    int antiAliasing = 1;
    if (const char* error = CheckCubemapTarget(texture, format, antiAliasing))
    {
        ErrorStringObject(error, GetInstanceID());
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Missing device support is answered with false and no console error, unlike an unsuitable
    // texture.
    if (!caps.hasRenderToTexture || !caps.hasRenderToCubemap)
        return false;
    DeviceFrameScope frame;
    if (!frame.IsValid())
        return false;

    UpdateDirtyRenderers();
    const int size = texture->GetDataWidth();
    RenderTexture* temporary = GetRenderBufferManager().GetTempBuffer(size, size, kDepthFormat24, format, 0, RenderBufferManager::kRWDefault,
                                                                     antiAliasing);
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", GetInstanceID());
        return false;
    }

    // Saved before this camera becomes the current one, so that Restore brings back what was there
    // before the call.
    SavedCameraRenderState state;
    state.Save(GetDefaultPassContext());
    GetRenderManager().SetCurrentCamera(this);
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    const float savedFov = m_FieldOfView, savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect, savedImplicitFov = m_ImplicitFieldOfView;
    const int savedPath = m_RenderingPath;
    m_TargetTexture = temporary;
    // A 90 degree field of view with aspect 1 reaches exactly 45 degrees to each side, so the six
    // views meet at the cube's edges without gaps or overlap.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = m_ImplicitFieldOfView = false;
    MarkProjectionDirty();
    // Paths above forward are lowered to forward for the faces, and lower ones are kept. The saved
    // value returns after the loop.
    if (m_RenderingPath > kRenderPathForward)
        m_RenderingPath = kRenderPathForward;

    device.SetUserBackfaceMode(true);
    Matrix4x4f translation;
    translation.SetTranslate(-GetPosition());
    Cubemap* cubemap = texture->IsDerivedFrom(Cubemap::GetClassIDStatic()) ? static_cast<Cubemap*>(texture) : nullptr;
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        // Bit i selects face i: a mask of 63 renders all six, 5 renders +X and +Y, and 0 renders
        // none yet still succeeds.
        if ((faceMask & (1 << face)) == 0)
            continue;
        // Bound again for each face, because the blit below leaves the destination active. The
        // flip is read after this call so that it describes the temporary texture.
        RenderTexture::SetActive(temporary);
        const bool flip = device.GetInvertProjectionMatrix();
        Matrix4x4f view;
        const Matrix4x4f rotation = GetCubemapFaceRotation(face);
        // The translation applies first, then the rotation. With the camera at (1, 2, 3), the
        // world point (2, 2, 3) moves to (1, 0, 0), and the +X face turns it into (0, 0, -1), one
        // unit ahead.
        MultiplyMatrices4x4(&rotation, &translation, &view);
        SetWorldToCameraMatrix(view);
        CullResults results;
        // The force flag lets a disabled camera be rendered on demand. Each face culls anew
        // because its view direction differs.
        CustomCull(uint32_t(kCullFlagForceEvenIfCameraIsNotActive) | uint32_t(kCullFlagNeedsLighting) |
                       (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCull) : 0u),
                   results);
        Render(results, kRenderFlagStandalone | kRenderFlagSetTarget);
        if (cubemap != nullptr)
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, flip, false);
        else
        {
            RenderTexture* destination = static_cast<RenderTexture*>(texture);
            RenderTexture::SetActive(destination, 0, CubemapFace(face));
            ImageFiltersBlit::Blit(temporary, destination, ImageFiltersBlit::GetBlitCopyMaterial(), -1, false);
        }
        // The results are local to this iteration, so their jobs must finish before the object is
        // destroyed at its end.
        results.SyncJobs();
    }

    // The view goes back to the one derived from the camera, not to a matrix set explicitly before
    // the call. This happens even if the mask selected no face.
    ResetWorldToCameraMatrix();
    m_FieldOfView = savedFov;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    m_ImplicitFieldOfView = savedImplicitFov;
    m_RenderingPath = savedPath;
    MarkProjectionDirty();
    // The camera lets go of the temporary texture before it returns to the pool.
    m_TargetTexture = savedTarget;
    state.Restore(GetDefaultPassContext());
    device.SetUserBackfaceMode(false);
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    if (cubemap != nullptr)
    {
        // Runs once after the loop, so all the faces read back share a single upload.
        cubemap->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);
        cubemap->UpdateImageData();
    }
    return true;
}
