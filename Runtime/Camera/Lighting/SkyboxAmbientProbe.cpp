/*
 * Turns six square sky images into ambient probe coefficients. CaptureSkyboxFaces passes each face
 * it reads back to a visitor, which calls AccumulateFaceSH; that picks a texel reader and light
 * curve by pixel format, and the ProjectFace template does the weighted sum. The intensity
 * multiplies the gamma-space value before linearisation, so a finished probe cannot be rescaled by
 * a ratio of intensities: 0.5 gives about 0.214 of the light, not half.
 */
#include "Runtime/Camera/Lighting/SkyboxAmbientProbe.h"

#include "Runtime/Camera/Lighting/SkyboxFaceCapture.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

namespace
{
const int kAmbientFaceSize = 128;

// Applied after the sums: the basis constants convolved with the cosine lobe.
const float kOutputConstants[9] = {0.28209478f, -0.325735f, 0.325735f, -0.325735f, 0.2731371f,
                                   -0.2731371f, 0.07884789f, -0.2731371f, 0.13656855f};

// d must have unit length. The minus signs on terms 1, 3, 5 and 7 cancel against those in
// kOutputConstants, so the two change together; for instance term 1 pairs with 0.488603 * 2/3 =
// 0.325735 and term 4 with 1.092548 / 4 = 0.273137.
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
    // Samples sit at texel centres: size 4 starts at -0.75 with step 0.5, giving -0.75, -0.25,
    // 0.25 and 0.75. A single texel takes step 0, which avoids dividing by zero, and looks
    // straight along centre.
    const float step = size > 1 ? 2.0f * (1.0f - 1.0f / float(size)) / float(size - 1) : 0.0f;
    for (int y = 0; y < size; ++y)
    {
        const float v = -1.0f + 1.0f / float(size) + float(y) * step;
        for (int x = 0; x < size; ++x)
        {
            const float u = -1.0f + 1.0f / float(size) + float(x) * step;
            const Vector3f direction = Normalize(a * u + b * v + centre);
            const float extent = u * u + v * v + 1.0f;
            // A texel covers less of the sphere towards the corners: the weight is 4 in the middle
            // and about 0.77 where extent nears 3. The factor 4 cancels in the division by
            // weightSum.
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
    // Whatever its size, a face counts as 4 pi / 6, so six faces make up the full sphere.
    probe.AddWeighted(face, 4.0f * 3.14159265358979f / weightSum / 6.0f);
}

}

void AccumulateFaceSH(SphericalHarmonicsL2& probe, float intensity, const ImageReference& face, const Vector3f& a, const Vector3f& b,
                      const Vector3f& centre)
{
    const int size = face.GetWidth();
    // ProjectFace uses one size for both axes and divides by it, so empty and non-square faces add
    // nothing.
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
        // Bytes are treated as gamma values in either colour space; only the float path looks at
        // the active one.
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
    // Summed apart so that a capture that fails part-way leaves the probe as it was.
    SphericalHarmonicsL2 sky;
    sky.SetZero();
    const bool captured = CaptureSkyboxFaces(
        skybox, faceSize,
        [&](int face, const ImageReference& image) {
            const SkyboxCaptureFace& basis = GetSkyboxCaptureFace(face);
            AccumulateFaceSH(sky, intensity, image, basis.a, basis.b, -basis.f);
        },
        outIsHalf);
    if (captured)
        probe.AddWeighted(sky, 1.0f);
    return captured;
}

bool ComputeAmbientProbeFromSkybox(Tolva::Material* skybox, SphericalHarmonicsL2& probe, float intensity)
{
    // Cleared before the null test, and RenderSkyboxToSH adds only on success, so a false result
    // leaves a zero probe.
    probe.SetZero();
    if (skybox == nullptr)
        return false;
    return RenderSkyboxToSH(*skybox, kAmbientFaceSize, probe, intensity, nullptr);
}
