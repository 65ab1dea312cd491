/*
 * Draws one captured render target as a textured rectangle on the back buffer. The capture and the
 * display options choose a texture, the built-in material receives it with a channel mask and a
 * level range, and one immediate-mode quad puts it on the screen in pixel units. A missing
 * texture, material, screen or pass ends the draw early. The device's three matrices are saved
 * before the quad and put back after it.
 */
#include "Runtime/Profiler/Statistics/FrameDebuggerTargetDisplay.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>

namespace
{
const char kDisplayMaterial[] = "PerformanceTools/FrameDebuggerRenderTargetDisplay.mat";
const float kBackground = 49.0f / 255.0f;

// The instance ID is kept rather than a pointer, so each call resolves the material afresh through
// PPtr. 0 means not looked up yet; -1 means the lookup found nothing, and it is not repeated.
Tolva::Material* DisplayMaterial()
{
    static int instanceID = 0;
    if (instanceID == 0)
    {
        Object* material = GetBuiltinResources().GetResource(Tolva::Material::GetClassIDStatic(), kDisplayMaterial);
        instanceID = material != nullptr ? material->GetInstanceID() : -1;
    }
    return instanceID > 0 ? PPtr<Tolva::Material>(instanceID) : nullptr;
}

// Formats whose one channel is shown as grey.
bool IsSingleChannelFormat(int format)
{
    return format == 1 || format == 3 || format == 14 || format == 15 || format == 16 || format == 19;
}

int32_t ChooseSurface(const FrameDebugger::TargetCapture& capture, const FrameDebugger::DisplayOptions& options)
{
    // A negative target asks for depth. Larger targets are clamped to the last color slot, and an
    // empty slot falls back to slot 0, then to the display surface, so the result can still be 0.
    if (options.target < 0)
        return capture.depthSurface;
    const int index = std::min(options.target, FrameDebugger::kMaxColorTargets - 1);
    if (capture.colorSurfaces[index] != 0)
        return capture.colorSurfaces[index];
    return capture.colorSurfaces[0] != 0 ? capture.colorSurfaces[0] : capture.displaySurface;
}
}

void DisplayFrameDebuggerTarget(const FrameDebugger::TargetCapture& capture, const FrameDebugger::DisplayOptions& options)
{
    // The display shows two-dimensional targets; a cube face is not drawn.
    if (capture.dimension == 4)
        return;
    Texture* texture = Texture::FindTextureByID(ChooseSurface(capture, options));
    Tolva::Material* material = texture != nullptr ? DisplayMaterial() : nullptr;
    const ScreenManager* screen = GetScreenManagerPtr();
    if (material == nullptr || screen == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The back buffer has to be active before the clear, or the clear would wipe whichever target
    // was bound.
    RenderTexture::SetActive(nullptr);
    const int screenWidth = screen->GetWidth(), screenHeight = screen->GetHeight();
    const float background[4] = {kBackground, kBackground, kBackground, 1.0f};
    device.Clear(kGfxClearAll, background, 1.0f, 0);

    // A texture that is no RenderTexture gives null here and keeps the channels chosen in the
    // options; a single-channel target shows red whatever was chosen.
    const RenderTexture* renderTexture = dynamic_cast<const RenderTexture*>(texture);
    const bool single = renderTexture != nullptr && IsSingleChannelFormat(renderTexture->GetColorFormat());
    const ColorRGBAf channels = single ? ColorRGBAf(1, 0, 0, 0)
                                       : ColorRGBAf(options.channels[0], options.channels[1], options.channels[2], options.channels[3]);
    material->SetTexture(Tintforge::FastPropertyName("_MainTex"), texture);
    material->SetColor(Tintforge::FastPropertyName("_Channels"), channels);
    material->SetColor(Tintforge::FastPropertyName("_Levels"), ColorRGBAf(options.levelsMin, options.levelsMax, 0, 0));
    const ChannelAssigns* assigns = material->SetPassSlow(0, GetDefaultPassContext(), 0, false);
    if (assigns == nullptr)
        return;

    // The target keeps its aspect, scaled down to fit the screen.
    const float width = float(std::max(1, texture->GetDataWidth())), height = float(std::max(1, texture->GetDataHeight()));
    // A 2048x1024 target on a 1024x768 screen has ratios 0.5 and 0.75, so it is drawn at 1024x512;
    // a 256x256 one stays at scale 1. The minimum size of 1 above keeps the divisions away from
    // zero.
    const float scale = std::min(1.0f, std::min(screenWidth / width, screenHeight / height));
    const float w = width * scale, h = height * scale;
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    device.SetViewport(RectInt(0, 0, screenWidth, screenHeight));
    Matrix4x4f pixels;
    // One unit is one pixel in this projection, so w and h serve directly as vertex positions.
    pixels.SetOrtho(0.0f, float(screenWidth), 0.0f, float(screenHeight), -1.0f, 100.0f);
    device.SetProjectionMatrix(pixels);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // Each unit corner is used twice: as the texture coordinate and, scaled by w and h, as the
    // position. The quad therefore starts at the origin and is not centred.
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, assigns);
    for (const float* corner : corners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0] * w, corner[1] * h, 0.0f);
    }
    device.ImmediateEnd();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}
