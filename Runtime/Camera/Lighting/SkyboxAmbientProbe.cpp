#include "Runtime/Camera/Lighting/SkyboxAmbientProbe.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/SavedCameraRenderState.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <cmath>

namespace
{
const int kAmbientFaceSize = 128;

// Per face: a (right), b (down the rows) and f; the face's view looks along -f.
struct SkyFace
{
    Vector3f a, b, f;
};
const SkyFace kSkyFaces[6] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};
// The pass of a six-sided sky (+Z, -Z, +X, -X, +Y, -Y) that draws each face.
const int kFacePasses[6] = {2, 3, 4, 5, 0, 1};

// Applied after the sums: the basis constants convolved with the cosine lobe.
const float kOutputConstants[9] = {0.28209478f, -0.325735f, 0.325735f, -0.325735f, 0.2731371f,
                                   -0.2731371f, 0.07884789f, -0.2731371f, 0.13656855f};

void EvaluateBasis(const Vector3f& d, float out[9])
{
    out[0] = 0.282095f;
    out[1] = -0.488603f * d.y;
    out[2] = 0.488603f * d.z;
    out[3] = -0.488603f * d.x;
    out[4] = 1.092548f * d.x * d.y;
    out[5] = -1.092548f * d.y * d.z;
    out[6] = 0.946175f * (d.z * d.z - 1.0f / 3.0f);
    out[7] = -1.092548f * d.x * d.z;
    out[8] = 0.546274f * (d.x * d.x - d.y * d.y);
}

// texel(x, y) gives the face's red, green and blue; toLinear turns one into linear light.
template<class TexelFunction, class LinearFunction>
void ProjectFace(SphericalHarmonicsL2& probe, int size, const Vector3f& a, const Vector3f& b, const Vector3f& centre, TexelFunction texel,
                 LinearFunction toLinear)
{
    float sums[3][9] = {};
    float weightSum = 0.0f;
    const float step = size > 1 ? 2.0f * (1.0f - 1.0f / float(size)) / float(size - 1) : 0.0f;
    for (int y = 0; y < size; ++y)
    {
        const float v = -1.0f + 1.0f / float(size) + float(y) * step;
        for (int x = 0; x < size; ++x)
        {
            const float u = -1.0f + 1.0f / float(size) + float(x) * step;
            const Vector3f direction = Normalize(a * u + b * v + centre);
            const float extent = u * u + v * v + 1.0f;
            const float weight = 4.0f / (extent * std::sqrt(extent));
            float basis[9];
            EvaluateBasis(direction, basis);
            float rgb[3];
            texel(x, y, rgb);
            for (int c = 0; c < 3; ++c)
            {
                const float light = toLinear(rgb[c]);
                for (int k = 0; k < 9; ++k)
                    sums[c][k] += basis[k] * light * weight;
            }
            weightSum += weight;
        }
    }
    SphericalHarmonicsL2 face;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            face.GetCoefficient(c, k) = sums[c][k] * kOutputConstants[k];
    probe.AddWeighted(face, 4.0f * 3.14159265358979f / weightSum / 6.0f);
}

// The direction towards the sun for procedural skies: the sun's rotation of (0, 0, -1).
Vector3f SunDirection()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    Object* sun = settings != nullptr ? settings->GetSun() : nullptr;
    const Tolva::GameObject* gameObject = sun != nullptr ? static_cast<Tolva::Component*>(sun)->GetGameObjectPtr() : nullptr;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, -1)) : Vector3f(0, 0, -1);
}

void SetSkyLighting(GfxDevice& device)
{
    int lightPos = -1, lightColor = -1;
    IsBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos);
    IsBuiltinVectorParam("_LightColor0", &lightColor);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.SetVectorParam(lightPos, Vector4f(SunDirection(), 0.0f));
    values.SetVectorParam(lightColor, Vector4f(0, 0, 0, 0));
}

Matrix4x4f FaceViewMatrix(const SkyFace& face)
{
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

void AccumulateFaceSH(SphericalHarmonicsL2& probe, float intensity, const ImageReference& face, const Vector3f& a, const Vector3f& b,
                      const Vector3f& centre)
{
    const int size = face.GetWidth();
    if (size <= 0 || face.GetHeight() != size)
        return;
    const uint8_t* pixels = face.GetImageData();
    const int rowBytes = face.GetRowBytes();
    if (face.GetFormat() == kTexFormatARGBFloat)
    {
        const bool linearHDR = GetActiveColorSpace() == 1;
        ProjectFace(probe, size, a, b, centre,
                    [&](int x, int y, float rgb[3]) {
                        const float* texel = reinterpret_cast<const float*>(pixels + y * rowBytes) + x * 4;
                        rgb[0] = texel[1];
                        rgb[1] = texel[2];
                        rgb[2] = texel[3];
                    },
                    [&](float value) {
                        return linearHDR ? GammaToLinearSpace(LinearToGammaSpace(value) * intensity) : GammaToLinearSpace(value * intensity);
                    });
    }
    else if (face.GetFormat() == kTexFormatARGB32)
    {
        ProjectFace(probe, size, a, b, centre,
                    [&](int x, int y, float rgb[3]) {
                        const uint8_t* texel = pixels + y * rowBytes + x * 4;
                        rgb[0] = texel[1];
                        rgb[1] = texel[2];
                        rgb[2] = texel[3];
                    },
                    [&](float value) { return GammaToLinearSpace(value * (1.0f / 255.0f) * intensity); });
    }
}

bool RenderSkyboxToSH(Tolva::Material& skybox, int faceSize, SphericalHarmonicsL2& probe, float intensity, bool* outIsHalf)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return false;
    DeviceFrameScope frame;
    if (!frame.IsValid())
        return false;
    const bool half = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(faceSize, faceSize, kDepthFormat24, half ? kRTFormatARGBHalf : kRTFormatARGB32,
                                                                   0, RenderBufferManager::kRWDefault, 1);
    if (target == nullptr)
        return false;
    if (outIsHalf != nullptr)
        *outIsHalf = half;

    GfxDevice& device = GetGfxDevice();
    SavedCameraRenderState state;
    state.Save(GetDefaultPassContext());
    RenderTexture::SetActive(target);
    device.SetUserBackfaceMode(true);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);
    SetSkyLighting(device);

    Image image(faceSize, faceSize, half ? kTexFormatARGBFloat : kTexFormatARGB32);
    const float black[4] = {0, 0, 0, 0};
    for (int face = 0; face < 6; ++face)
    {
        const SkyFace& basis = kSkyFaces[face];
        device.SetViewMatrix(FaceViewMatrix(basis));
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.Clear(kGfxClearAll, black, 1.0f, 0);
        if (GetSkyboxPassCount(skybox) == 6)
            RenderSkyboxFace(skybox, kFacePasses[face]);
        else
            RenderSkyboxAllPasses(skybox);
        // The GL devices read rows bottom first: the face's first row (v = -1) comes first.
        device.ReadbackImage(image, 0, 0, faceSize, faceSize, 0, 0);
        AccumulateFaceSH(probe, intensity, image, basis.a, basis.b, -basis.f);
    }

    device.SetUserBackfaceMode(false);
    state.Restore(GetDefaultPassContext());
    GetRenderBufferManager().ReleaseTempBuffer(target);
    return true;
}

bool ComputeAmbientProbeFromSkybox(Tolva::Material* skybox, SphericalHarmonicsL2& probe, float intensity)
{
    probe.SetZero();
    if (skybox == nullptr)
        return false;
    return RenderSkyboxToSH(*skybox, kAmbientFaceSize, probe, intensity, nullptr);
}
