/*
 * Renders a sky from the origin through six 90-degree views into one reused target and passes each
 * read-back image to the caller's visitor. The kFaces table drives both sides: FaceViewMatrix
 * turns an entry into the view that draws the face, and GetSkyboxCaptureFace gives callers the
 * same entry to turn texels back into directions. A change to the table therefore alters drawing
 * and projection together.
 */
#include "Runtime/Camera/Lighting/SkyboxFaceCapture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/SavedCameraRenderState.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
// In each entry f is the cross product a x b, so the view is a pure rotation without mirroring.
// Keep that when editing: for +X, (0, 0, -1) x (0, -1, 0) = (-1, 0, 0).
const SkyboxCaptureFace kFaces[6] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};
// The pass of a six-sided sky (+Z, -Z, +X, -X, +Y, -Y) that draws each face.
const int kFacePasses[6] = {2, 3, 4, 5, 0, 1};

// The direction towards the sun for procedural skies: the sun's rotation of (0, 0, -1).
Vector3f SunDirection()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    Object* sun = settings != nullptr ? settings->GetSun() : nullptr;
    const Tolva::GameObject* gameObject = sun != nullptr ? static_cast<Tolva::Component*>(sun)->GetGameObjectPtr() : nullptr;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    // Without settings, a sun, its object or a transform, the result is the same as for an
    // unrotated sun.
    return transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, -1)) : Vector3f(0, 0, -1);
}

void SetSkyLighting(GfxDevice& device)
{
    int lightPos = -1, lightColor = -1;
    IsBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos);
    IsBuiltinVectorParam("_LightColor0", &lightColor);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The w of 0 marks a direction rather than a point.
    values.SetVectorParam(lightPos, Vector4f(SunDirection(), 0.0f));
    values.SetVectorParam(lightColor, Vector4f(0, 0, 0, 0));
}

Matrix4x4f FaceViewMatrix(const SkyboxCaptureFace& face)
{
    // Starting from identity keeps the translation at zero, so the eye stays at the origin. The
    // view looks down -z: for face 0 the direction (1, 0, 0) becomes (a.d, b.d, f.d) = (0, 0, -1).
    Matrix4x4f view = Matrix4x4f::identity;
    const Vector3f rows[3] = {face.a, face.b, face.f};
    for (int r = 0; r < 3; ++r)
    {
        view.Get(r, 0) = rows[r].x;
        view.Get(r, 1) = rows[r].y;
        view.Get(r, 2) = rows[r].z;
    }
    return view;
}
}

const SkyboxCaptureFace& GetSkyboxCaptureFace(int face)
{
    return kFaces[face];
}

bool CaptureSkyboxFaces(Tolva::Material& skybox, int faceSize, const SkyboxFaceVisitor& visit, bool* outIsHalf)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || faceSize < 1)
        return false;
    DeviceFrameScope frame;
    if (!frame.IsValid())
        return false;
    const bool half = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(faceSize, faceSize, kDepthFormat24, half ? kRTFormatARGBHalf : kRTFormatARGB32,
                                                                   0, RenderBufferManager::kRWDefault, 1);
    if (target == nullptr)
        return false;
    // Written only once a target exists; the earlier false returns leave the caller's value alone,
    // while a failed readback still reports the format.
    if (outIsHalf != nullptr)
        *outIsHalf = half;

    GfxDevice& device = GetGfxDevice();
    SavedCameraRenderState state;
    state.Save(GetDefaultPassContext());
    RenderTexture::SetActive(target);
    device.SetUserBackfaceMode(true);
    Matrix4x4f projection;
    // At 90 degrees and aspect 1 the half-width at distance 1 is tan(45°) = 1, so the faces meet
    // edge to edge and image positions span -1 to 1 along a and b.
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);
    SetSkyLighting(device);

    // A half-float target is read back into full floats. The one image is overwritten by each
    // face.
    Image image(faceSize, faceSize, half ? kTexFormatARGBFloat : kTexFormatARGB32);
    const float black[4] = {0, 0, 0, 0};
    const bool sixSided = GetSkyboxPassCount(skybox) == 6;
    bool read = true;
    for (int face = 0; face < 6 && read; ++face)
    {
        device.SetViewMatrix(FaceViewMatrix(kFaces[face]));
        device.SetWorldMatrix(Matrix4x4f::identity);
        // The target still holds the previous face, so colour and depth are cleared for each one.
        device.Clear(kGfxClearAll, black, 1.0f, 0);
        if (sixSided)
            RenderSkyboxFace(skybox, kFacePasses[face]);
        else
            RenderSkyboxAllPasses(skybox);
        // The GL devices read rows bottom first: the face's first row (v = -1) comes first.
        read = device.ReadbackImage(image, 0, 0, faceSize, faceSize, 0, 0);
        if (read)
            visit(face, image);
    }

    // A failed readback only ends the loop, so this cleanup runs for it too. The saved state is
    // restored before the target is released, as the target was made active after the save.
    device.SetUserBackfaceMode(false);
    state.Restore(GetDefaultPassContext());
    GetRenderBufferManager().ReleaseTempBuffer(target);
    return read;
}
