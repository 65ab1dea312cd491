/*
 * Turns the ambient settings into cube texels by one of three routes. FillGIEnvironment checks its
 * input, then sends trilight mode to FillTrilight, skybox mode with a material to
 * CaptureSkyboxFaces, and the remaining cases to FillFlat. The capture passes its images to
 * ConvertGIEnvironmentFace, which writes into that face's slice of the caller's buffer. Each route
 * multiplies by the intensity before the gamma curve is undone. They differ in precision and
 * alpha: trilight rounds to bytes and writes alpha 1, while flat keeps the floats and scales the
 * alpha.
 */
#include "Runtime/Camera/Lighting/GIEnvironmentFill.h"

#include "Runtime/Camera/Lighting/SkyboxFaceCapture.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"

#include <cstdint>

namespace
{
const int kFaceCount = 6;
// Up and down are the faces that the trilight fill singles out; the four others take the equator
// colour.
const int kFacePositiveY = 2;
const int kFaceNegativeY = 3;

// The texel count need not be one face: FillFlat passes six faces' worth to fill the whole cube at
// once.
void FillFace(float* face, int texels, const float rgba[4])
{
    for (int i = 0; i < texels; ++i)
        for (int c = 0; c < 4; ++c)
            face[i * 4 + c] = rgba[c];
}

// The trilight colour as a byte texel would hold it, made linear again: alpha 1.
void TrilightTexel(const ColorRGBAf& color, float intensity, float out[4])
{
    // Rounding to a byte shows in the result: 0.5 becomes 128 / 255 = 0.50196 and ends as 0.21586,
    // where the unrounded value would give 0.21404. The colour's own alpha is not read.
    const float channels[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c)
        out[c] = GammaToLinearSpace(float(NormalizedToByte(channels[c] * intensity)) / 255.0f);
    out[3] = 1.0f;
}

void FillTrilight(const RenderSettings& settings, int texels, float* buffer)
{
    const float intensity = settings.GetAmbientIntensity();
    float sky[4], equator[4], ground[4];
    TrilightTexel(settings.GetAmbientSkyColor(), intensity, sky);
    TrilightTexel(settings.GetAmbientEquatorColor(), intensity, equator);
    TrilightTexel(settings.GetAmbientGroundColor(), intensity, ground);
    for (int face = 0; face < kFaceCount; ++face)
    {
        // Each face starts texels * 4 floats after the one before. At resolution 3 that is 36, so
        // the sky face, 2, begins at float 72.
        const float* texel = face == kFacePositiveY ? sky : (face == kFaceNegativeY ? ground : equator);
        FillFace(buffer + face * texels * 4, texels, texel);
    }
}

// Also serves the custom mode, and the skybox mode when there is no material to draw.
void FillFlat(const RenderSettings& settings, int texels, float* buffer)
{
    const ColorRGBAf& sky = settings.GetAmbientSkyColor();
    const float intensity = settings.GetAmbientIntensity();
    // No byte rounding or clamping here, so a scaled channel above 1 stays above 1.
    const float texel[4] = {GammaToLinearSpace(sky.r * intensity), GammaToLinearSpace(sky.g * intensity),
                            GammaToLinearSpace(sky.b * intensity), sky.a * intensity};
    FillFace(buffer, texels * kFaceCount, texel);
}
}

void ConvertGIEnvironmentFace(const ImageReference& image, float intensity, float* face)
{
    // The width serves as the height too, which is why the image has to be square.
    const int size = image.GetWidth();
    const uint8_t* pixels = image.GetImageData();
    // Rows are found by their byte stride and not by width times texel size, so padding at the end
    // of a row is skipped.
    const int rowBytes = image.GetRowBytes();
    if (image.GetFormat() == kTexFormatARGBFloat)
    {
        // Linear floats go to sRGB first, so that the intensity always scales the sRGB colour.
        const bool linear = GetActiveColorSpace() == 1;
        for (int y = 0; y < size; ++y)
        {
            const float* row = reinterpret_cast<const float*>(pixels + y * rowBytes);
            for (int x = 0; x < size; ++x)
            {
                float* out = face + (y * size + x) * 4;
                for (int c = 0; c < 3; ++c)
                {
                    // Alpha comes first in the texel, so the colour starts at index 1.
                    const float value = row[x * 4 + 1 + c];
                    out[c] = GammaToLinearSpace((linear ? LinearToGammaSpace(value) : value) * intensity);
                }
                out[3] = 1.0f;
            }
        }
    }
    else if (image.GetFormat() == kTexFormatARGB32)
    {
        // Combines the byte-to-float division with the intensity. Bytes count as sRGB values in
        // both colour spaces, so this branch does not ask for the active one.
        const float scale = intensity / 255.0f;
        for (int y = 0; y < size; ++y)
        {
            const uint8_t* row = pixels + y * rowBytes;
            for (int x = 0; x < size; ++x)
            {
                float* out = face + (y * size + x) * 4;
                for (int c = 0; c < 3; ++c)
                    out[c] = GammaToLinearSpace(float(row[x * 4 + 1 + c]) * scale);
                out[3] = 1.0f;
            }
        }
    }
}

bool FillGIEnvironment(int resolution, float* buffer)
{
    if (resolution < 1 || buffer == nullptr)
    {
        ErrorString("FillGIEnvironment needs a resolution of at least 1 and a buffer");
        return false;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Unlike the bad arguments above, missing settings are reported by the result alone, without a
    // log entry.
    if (settings == nullptr)
        return false;
    const int texels = resolution * resolution;
    Tolva::Material* skybox = settings->GetSkyboxMaterial();
    if (settings->GetAmbientMode() != RenderSettings::kAmbientSkybox || skybox == nullptr)
    {
        if (settings->GetAmbientMode() == RenderSettings::kAmbientTrilight)
            FillTrilight(*settings, texels, buffer);
        else
            FillFlat(*settings, texels, buffer);
        return true;
    }
    const float intensity = settings->GetAmbientIntensity();
    // The face index picks the slice to write: at resolution 8, face 3 starts at float 3 * 64 * 4
    // = 768. The capture's own success or failure is the result.
    return CaptureSkyboxFaces(
        *skybox, resolution,
        [&](int face, const ImageReference& image) { ConvertGIEnvironmentFace(image, intensity, buffer + face * texels * 4); }, nullptr);
}
