#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/Camera/GUITexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <algorithm>
#include <cmath>

namespace
{
const double kSplashScreenSeconds = 4.5;
const double kSplashFramesPerSecond = 60.0;
const double kSplashBackgroundSeconds = 0.5;
const char* const kSplashTextName = "TolvaSplash-text.png";
const char* const kSplashBackName = "TolvaSplashBack.png";
const float kSplashBackground[4] = {34.0f / 255.0f, 44.0f / 255.0f, 55.0f / 255.0f, 1.0f};

double (*gSplashClock)() = &ElapsedRealtimeSeconds;
double gSplashStart = 0.0;
bool gSplashBegun = false;

float SmoothStep01(float a)
{
    return a * a * (3.0f - 2.0f * a);
}

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

uint8_t AlphaByte(float v)
{
    return static_cast<uint8_t>(NormalizedToByte(v));
}

Texture* SplashTexture(const char* name)
{
    Object* object = GetBuiltinResources().GetResource(Texture2D::GetClassIDStatic(), name);
    return object != nullptr && object->IsDerivedFrom(Texture::GetClassIDStatic()) ? static_cast<Texture*>(object) : nullptr;
}

// The whole screen as the viewport and the device matrices in its pixels (y from the bottom)
// while the splash draws; the matrices are put back afterwards.
class ScreenPixelMatrices
{
public:
    ScreenPixelMatrices(GfxDevice& device, int width, int height)
        : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
    {
        device.SetViewport(RectInt(0, 0, width, height));
        Matrix4x4f pixels;
        pixels.SetOrtho(0.0f, float(width), 0.0f, float(height), -1.0f, 100.0f);
        device.SetProjectionMatrix(pixels);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
    }
    ~ScreenPixelMatrices()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

void DrawSplashImages(int width, int height, double t)
{
    if (t < kSplashBackgroundSeconds)
        return;
    Texture* text = SplashTexture(kSplashTextName);
    if (text == nullptr || SplashTexture(kSplashBackName) == nullptr)
        return;
    ScreenPixelMatrices pixels(GetGfxDevice(), width, height);
    const SplashLayout layout = CalculateSplashLayout(width, height);
    const uint8_t alpha = AlphaByte(SplashFadeOutAlpha(t));
    DrawGUITextureNoBorders(Rectf(float(width / 2 - layout.textWidth / 2), float(height / 2 + layout.textHeight / 2 + layout.textOffset),
                                  float(layout.textWidth), float(-layout.textHeight)),
                            text, ColorRGBA32(255, 255, 255, alpha), nullptr);
}

void DrawClosingFade(int width, int height, double t)
{
    Texture* back = SplashTexture(kSplashBackName);
    if (back == nullptr || SplashTexture(kSplashTextName) == nullptr)
        return;
    ScreenPixelMatrices pixels(GetGfxDevice(), width, height);
    DrawGUITextureNoBorders(Rectf(0.0f, 0.0f, float(width + 10), float(height + 10)), back,
                            ColorRGBA32(128, 128, 128, SplashClosingFadeAlpha(t)), nullptr);
}
}

SplashLayout CalculateSplashLayout(int screenWidth, int screenHeight)
{
    SplashLayout layout;
    layout.logoSide = std::min(screenWidth, screenHeight) >= 2.3 * 512 ? 512 : 256;
    layout.shadowSide = layout.logoSide / 2;
    layout.textWidth = int(layout.logoSide * 1.2);
    layout.textHeight = int(layout.textWidth * 0.213);
    layout.logoOffset = layout.logoSide / 9;
    layout.textOffset = -(layout.logoSide / 3);
    return layout;
}

float SplashFadeOutAlpha(double t)
{
    return 1.0f - SmoothStep01(Clamp01(float((t - 3.8) * 2.0)));
}

uint8_t SplashClosingFadeAlpha(double t)
{
    return AlphaByte(0.5f * (1.0f - SmoothStep01(Clamp01(float(2.0 * t)))));
}

void BeginSplashScreen()
{
    gSplashStart = gSplashClock();
    gSplashBegun = true;
}

void DrawSplashScreen(bool ownFrame)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const ScreenManager* screen = GetScreenManagerPtr();
    const int width = screen != nullptr ? screen->GetWidth() : 0;
    const int height = screen != nullptr ? screen->GetHeight() : 0;
    const double t = gSplashClock() - gSplashStart - (ownFrame ? 0.0 : kSplashScreenSeconds);
    if (!ownFrame)
    {
        if (gSplashBegun && t <= kSplashBackgroundSeconds && device.IsInsideFrame())
            DrawClosingFade(width, height, t);
        return;
    }
    if (!device.IsValidState())
        return;
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    device.Clear(kGfxClearAll, kSplashBackground, 1.0f, 0);
    DrawSplashImages(width, height, t);
    if (beganFrame)
        device.EndFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(GetActiveColorSpace() > 0);
    device.PresentFrame();
    device.SetSRGBWrite(sRGBWrite);
}

bool IsSplashScreenFinished()
{
    return !gSplashBegun || gSplashClock() - gSplashStart >= kSplashScreenSeconds;
}

double GetSplashScreenSecondsToNextFrame()
{
    if (IsSplashScreenFinished())
        return 0.0;
    const double shown = gSplashClock() - gSplashStart;
    const double nextFrame = (std::floor(shown * kSplashFramesPerSecond) + 1.0) / kSplashFramesPerSecond;
    return std::max(0.0, std::min(nextFrame, kSplashScreenSeconds) - shown);
}

void SetSplashScreenClock(double (*clock)())
{
    gSplashClock = clock != nullptr ? clock : &ElapsedRealtimeSeconds;
}
