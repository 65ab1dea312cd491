#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Misc/SplashScreenLogo.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <time.h>
#include <vector>

namespace
{
const double kSplashScreenSeconds = 4.5;
const double kSplashBackgroundSeconds = 0.5;
// The logo moves and fades from the end of the background alone until the fade has ended; the
// picture is drawn in steps of this many a second over that time, and not at all between them.
const double kSplashStepsPerSecond = 20.0;
const double kSplashFadeStartSeconds = 3.8;
const double kSplashFadeEndSeconds = 4.3;
// The share of one core the splash's drawing may take: after a step whose drawing and presenting
// took c seconds of the process's processor time, the next step comes no sooner than c divided by
// this after the step began.
const double kSplashCpuBudget = 0.1;
// While the logo fades, a step waits at most this long for the next one whatever it cost, so the
// fade is seen at least at every other step.
const double kSplashFadeLongestWait = 0.1;
// Clock readings this close below a step's start are taken as that step.
const double kSplashStepTolerance = 1e-6;
const char* const kSplashTextName = "TolvaSplash-text.png";
const char* const kSplashBackName = "TolvaSplashBack.png";
const float kSplashBackground[4] = {34.0f / 255.0f, 44.0f / 255.0f, 55.0f / 255.0f, 1.0f};

// The processor time of the whole process, all its threads: seconds.
double ProcessCpuSeconds()
{
    timespec now = {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return 0.0;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double (*gSplashClock)() = &ElapsedRealtimeSeconds;
double (*gSplashCpuClock)() = &ProcessCpuSeconds;
double gSplashStart = 0.0;
bool gSplashBegun = false;
// Seconds into the splash from which the next step may be drawn.
double gSplashNextDraw = 0.0;
// What a step presents: the logo (its step's time; none once the logo no longer changes), the
// images' opacity and the screen it is drawn for.
struct SplashPicture
{
    double logo = -1.0;
    bool stillLogo = false;
    bool opaque = false;
    uint8_t alpha = 0;
    int width = 0, height = 0;

    bool operator==(const SplashPicture& other) const
    {
        return logo == other.logo && stillLogo == other.stillLogo && opaque == other.opaque && alpha == other.alpha && width == other.width &&
               height == other.height;
    }
};
// The picture last presented.
SplashPicture gSplashShown;

// The time of the picture the splash shows at t seconds into it: the start for the background
// alone, the start of the current step while the logo moves and fades, the fade's end after it.
double SplashStepTime(double t)
{
    if (t < kSplashBackgroundSeconds)
        return 0.0;
    if (t >= kSplashFadeEndSeconds - kSplashStepTolerance)
        return kSplashFadeEndSeconds;
    const double steps = std::floor((t - kSplashBackgroundSeconds) * kSplashStepsPerSecond + kSplashStepTolerance);
    return kSplashBackgroundSeconds + steps / kSplashStepsPerSecond;
}

// The time of the step after the one at t (the splash's end after the last).
double NextSplashStepTime(double t)
{
    if (t < kSplashBackgroundSeconds)
        return kSplashBackgroundSeconds;
    const double step = SplashStepTime(t);
    if (step >= kSplashFadeEndSeconds)
        return kSplashScreenSeconds;
    return std::min(kSplashFadeEndSeconds, step + 1.0 / kSplashStepsPerSecond);
}

// The logo's animation time at t seconds into the splash.
float SplashAnimationTime(double t)
{
    return float((t - 0.5) * 0.8);
}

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
        : m_Device(device), m_Width(width), m_Height(height), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
          m_Projection(device.GetProjectionMatrix())
    {
        Load();
    }
    ~ScreenPixelMatrices()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    void Load()
    {
        m_Device.SetViewport(RectInt(0, 0, m_Width, m_Height));
        Matrix4x4f pixels;
        pixels.SetOrtho(0.0f, float(m_Width), 0.0f, float(m_Height), -1.0f, 100.0f);
        m_Device.SetProjectionMatrix(pixels);
        m_Device.SetViewMatrix(Matrix4x4f::identity);
        m_Device.SetWorldMatrix(Matrix4x4f::identity);
    }

private:
    GfxDevice& m_Device;
    int m_Width, m_Height;
    Matrix4x4f m_World, m_View, m_Projection;
};

// The splash's materials, made from the built-in shaders on the first drawn frame and kept.
struct SplashMaterials
{
    int receiver = 0, caster = 0, blur = 0, copy = 0;
    bool simpleReceiver = false;
};
SplashMaterials gSplashMaterials;
const int kSplashMaterialHideFlags = 61;

Tolva::Material* SplashMaterial(int& instanceID, const char* shaderName)
{
    if (Object* existing = Object::IDToPointer(instanceID))
        return static_cast<Tolva::Material*>(existing);
    Object* object = GetBuiltinResources().GetResource(Shader::GetClassIDStatic(), shaderName);
    if (object == nullptr || !object->IsDerivedFrom(Shader::GetClassIDStatic()))
        return nullptr;
    Tolva::Material* material = Tolva::Material::CreateMaterial(*static_cast<Shader*>(object), kSplashMaterialHideFlags);
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Simple hardware: below shader model 3 or fewer than 9 texture units.
bool IsSimpleSplashHardware()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.shaderCaps < 30 || caps.maxTexUnits < 9;
}

const ChannelAssigns* ApplyPass(Tolva::Material& material, int pass)
{
    Shader* shader = material.GetShader();
    return material.SetPassSlow(pass, GetDefaultPassContext(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0, true);
}

const ChannelAssigns* ApplyFirstPass(Tolva::Material& material)
{
    return ApplyPass(material, 0);
}

void DrawTriangleCorners(GfxDevice& device, const Vector3f corners[kSplashLogoCorners], int triangle)
{
    const int* indices = GetSplashLogoIndices();
    for (int j = 0; j < 3; ++j)
    {
        const Vector3f& corner = corners[indices[3 * triangle + j]];
        device.ImmediateVertex(corner.x, corner.y, corner.z);
    }
}

RenderTexture* SplashTarget(const SplashTargetSize& size)
{
    return GetRenderBufferManager().GetTempBuffer(size.side, size.side, kDepthFormat24, kRTFormatDefault, 0, 1, size.antiAliasing);
}

// The shadow passes one blur draw copies together, each into its own colour target (the blur
// material's second pass); a device with fewer colour targets a draw copies one pass at a time.
const int kSplashBlurTogether = 3;

// A full-target quad into each destination sampling its source through the blur material: one
// source and destination, or kSplashBlurTogether of each, of one size.
void BlurCopy(GfxDevice& device, Tolva::Material& blur, const std::vector<RenderTexture*>& sources, const std::vector<RenderTexture*>& destinations)
{
    static const Tintforge::FastPropertyName kSources[kSplashBlurTogether] = {
        Tintforge::FastPropertyName("_MainTex"), Tintforge::FastPropertyName("_MainTex1"), Tintforge::FastPropertyName("_MainTex2")};
    const int count = int(destinations.size());
    RenderSurfaceHandle colors[kSplashBlurTogether];
    RenderTexture* targets[kSplashBlurTogether] = {};
    for (int i = 0; i < count; ++i)
    {
        colors[i] = destinations[size_t(i)]->GetColorSurfaceHandle();
        targets[i] = destinations[size_t(i)];
        blur.SetTexture(kSources[i], sources[size_t(i)]);
    }
    if (count == 1)
        RenderTexture::SetActive(targets[0]);
    else if (!RenderTexture::SetActive(count, colors, targets[0]->GetDepthSurfaceHandle(), targets))
        return;
    LoadFullScreenOrthoMatrix(device);
    if (const ChannelAssigns* channels = ApplyPass(blur, count == 1 ? 0 : 1))
        DrawFullscreenQuad(device, *channels, false, 1.0f, 1.0f);
}

// The receiver's constants: the light (colour, ambient colour, the light's place and depth term
// as rows) and the receiving planes, four a matrix.
void SetReceiverConstants(Tolva::Material& receiver, const std::vector<SplashShadowPlane>& planes, float u, const Matrix4x4f& shadowMatrix)
{
    static const Tintforge::FastPropertyName kLight("tolva_SplashLight");
    static const Tintforge::FastPropertyName kShadowMatrix("tolva_SplashShadowMatrix");
    static const Tintforge::FastPropertyName kPlanes[3] = {
        Tintforge::FastPropertyName("tolva_SplashPlanes0"), Tintforge::FastPropertyName("tolva_SplashPlanes1"),
        Tintforge::FastPropertyName("tolva_SplashPlanes2")};
    const SplashLight light = CalculateSplashLight(u);
    const float rows[3][4] = {
        {light.strength, light.strength, light.strength, 1.0f},
        {kSplashAmbient[0], kSplashAmbient[1], kSplashAmbient[2], 1.0f},
        {kSplashLightFixedPlace[0], kSplashLightFixedPlace[1], kSplashLightFixedPlace[2], -light.place.z},
    };
    const float kZero[16] = {};
    Matrix4x4f lightMatrix(kZero);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            lightMatrix.Get(row, column) = rows[row][column];
    receiver.SetMatrix(kLight, lightMatrix);
    for (int m = 0; m < 3; ++m)
    {
        Matrix4x4f planeRows(kZero);
        for (int row = 0; row < 4; ++row)
        {
            const size_t index = size_t(4 * m + row);
            if (index >= planes.size())
                continue;
            planeRows.Get(row, 0) = planes[index].normal.x;
            planeRows.Get(row, 1) = planes[index].normal.y;
            planeRows.Get(row, 2) = planes[index].normal.z;
            planeRows.Get(row, 3) = planes[index].distance;
        }
        receiver.SetMatrix(kPlanes[m], planeRows);
    }
    receiver.SetMatrix(kShadowMatrix, shadowMatrix);
}

// The logo at t seconds into the splash, rendered with its shadows into a texture of the logo's
// side and drawn over the screen's centre, fading out at the end.
void DrawSplashLogo(GfxDevice& device, ScreenPixelMatrices& pixels, const SplashLayout& layout, int width, int height, double t)
{
    Tolva::Material* receiver = SplashMaterial(gSplashMaterials.receiver, gSplashMaterials.simpleReceiver
                                                                             ? "Internal-SplashShadowReceiverSimple.shader"
                                                                             : "Internal-SplashShadowReceiver.shader");
    Tolva::Material* caster = SplashMaterial(gSplashMaterials.caster, "Internal-SplashShadowCaster.shader");
    Tolva::Material* blur = SplashMaterial(gSplashMaterials.blur, "Internal-SplashShadowBlur.shader");
    Tolva::Material* copy = SplashMaterial(gSplashMaterials.copy, "Internal-BlitCopy.shader");
    if (receiver == nullptr || caster == nullptr || blur == nullptr || copy == nullptr)
        return;
    const bool simple = gSplashMaterials.simpleReceiver;
    const int passes = simple ? 1 : 3;
    const int levels = simple ? 2 : 3;
    const float u = SplashAnimationTime(t);

    Vector3f corners[kSplashLogoCorners];
    CalculateSplashLogoCorners(u, corners);
    ColorRGBAf colors[kSplashLogoTriangles];
    CalculateSplashLogoColors(colors);
    const std::vector<SplashShadowPlane> planes = BuildSplashShadowPlanes(corners, passes);

    std::vector<RenderTexture*> targets;
    for (const SplashTargetSize& size : CalculateSplashTargets(layout, passes, levels))
        targets.push_back(SplashTarget(size));
    RenderTexture* logo = targets[0];
    const std::vector<RenderTexture*> shadows(targets.begin() + 1, targets.begin() + 1 + passes);
    const std::vector<RenderTexture*> blurred(targets.begin() + 1 + passes, targets.end());
    const bool complete = std::find(targets.begin(), targets.end(), nullptr) == targets.end();

    if (complete)
    {
        const DeviceViewProjMatricesState savedViewProjection(device);
        Matrix4x4f lightView, lightProjection;
        CalculateSplashShadowCamera(u, lightView, lightProjection);
        Matrix4x4f shadowMatrix;
        MultiplyMatrices4x4(&lightProjection, &lightView, &shadowMatrix);
        const float kClearShadow[4] = {0, 0, 0, 0};
        // Shadows that fall on nothing are not drawn: the receiver then reads none of them.
        const int shadowPasses = SplashLogoCastsShadows(planes) ? passes : 0;
        for (int p = 0; p < shadowPasses; ++p)
        {
            RenderTexture::SetActive(shadows[size_t(p)]);
            device.SetProjectionMatrix(lightProjection);
            device.SetViewMatrix(lightView);
            device.SetWorldMatrix(Matrix4x4f::identity);
            device.Clear(kGfxClearAll, kClearShadow, 1.0f, 0);
            if (const ChannelAssigns* channels = ApplyFirstPass(*caster))
            {
                for (size_t plane = size_t(4 * p); plane < planes.size() && plane < size_t(4 * p + 4); ++plane)
                {
                    float channel[4] = {0, 0, 0, 0};
                    channel[plane % 4] = SplashShadowStrength(planes, plane);
                    device.ImmediateBegin(kPrimitiveTriangles, channels);
                    device.ImmediateColor(channel[0], channel[1], channel[2], channel[3]);
                    for (int triangle : planes[plane].triangles)
                        DrawTriangleCorners(device, corners, triangle);
                    device.ImmediateEnd();
                }
            }
        }
        // Each pass's shadow texture is blurred into its levels by copies back and forth, the
        // passes copied together where the device draws into enough colour targets at once.
        const int together = shadowPasses == kSplashBlurTogether && GetGraphicsCaps().maxMRTs >= kSplashBlurTogether ? kSplashBlurTogether : 1;
        for (int first = 0; first < shadowPasses; first += together)
        {
            const std::vector<RenderTexture*> sources(shadows.begin() + first, shadows.begin() + first + together);
            for (int l = 0; l < levels; ++l)
            {
                std::vector<RenderTexture*> level;
                for (int p = first; p < first + together; ++p)
                    level.push_back(blurred[size_t(p * levels + l)]);
                const int repeats = l == 0 ? 2 : 4;
                for (int repeat = 0; repeat < repeats; ++repeat)
                {
                    BlurCopy(device, *blur, sources, level);
                    // The last level's last copy back would not be read.
                    if (l + 1 < levels || repeat + 1 < repeats)
                        BlurCopy(device, *blur, level, sources);
                }
            }
        }

        // The receiver reads every pass's blurred shadows, so the logo is drawn once they all are.
        RenderTexture::SetActive(logo);
        Matrix4x4f view, projection;
        CalculateSplashCamera(u, view, projection);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.Clear(kGfxClearAll, kSplashBackground, 1.0f, 0);
        SetReceiverConstants(*receiver, planes, u, shadowMatrix);
        for (size_t i = 0; i < blurred.size(); ++i)
            receiver->SetTexture(Tintforge::FastPropertyName(("tolva_SplashScreenShadowTex" + std::to_string(i)).c_str()), blurred[i]);
        if (const ChannelAssigns* channels = ApplyFirstPass(*receiver))
        {
            const float white = std::min(1.0f, std::max(0.0f, 0.69f * u));
            device.ImmediateBegin(kPrimitiveTriangles, channels);
            const int* indices = GetSplashLogoIndices();
            for (int triangle = 0; triangle < kSplashLogoTriangles; ++triangle)
            {
                const ColorRGBAf& tint = colors[triangle];
                device.ImmediateColor(white + (1.0f - white) * tint.r, white + (1.0f - white) * tint.g, white + (1.0f - white) * tint.b, 1.0f);
                const Vector3f& a = corners[indices[3 * triangle]];
                Vector3f normal = Cross(corners[indices[3 * triangle + 1]] - a, corners[indices[3 * triangle + 2]] - a);
                const float length = Magnitude(normal);
                normal = length > 0.00001f ? normal / length : Vector3f::zero;
                device.ImmediateNormal(normal.x, normal.y, normal.z);
                DrawTriangleCorners(device, corners, triangle);
            }
            device.ImmediateEnd();
        }
    }
    RenderTexture::SetActive(nullptr);
    pixels.Load();
    if (complete)
    {
        const float alpha = SplashFadeOutAlpha(t);
        const Rectf rect(float(width / 2 - layout.shadowSide), float(height / 2 + layout.shadowSide + layout.logoOffset), float(layout.logoSide),
                         float(-layout.logoSide));
        if (alpha > 0.99f)
            DrawGUITextureNoBorders(rect, logo, ColorRGBA32(255, 255, 255, 255), copy);
        else
            DrawGUITextureNoBorders(rect, logo, ColorRGBA32(128, 128, 128, AlphaByte(alpha)), nullptr);
    }
    for (RenderTexture* texture : targets)
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
}

void DrawSplashImages(int width, int height, double t)
{
    if (t < kSplashBackgroundSeconds)
        return;
    Texture* text = SplashTexture(kSplashTextName);
    if (text == nullptr || SplashTexture(kSplashBackName) == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    ScreenPixelMatrices pixels(device, width, height);
    const SplashLayout layout = CalculateSplashLayout(width, height);
    DrawSplashLogo(device, pixels, layout, width, height, t);
    const uint8_t alpha = AlphaByte(SplashFadeOutAlpha(t));
    DrawGUITextureNoBorders(Rectf(float(width / 2 - layout.textWidth / 2), float(height / 2 + layout.textHeight / 2 + layout.textOffset),
                                  float(layout.textWidth), float(-layout.textHeight)),
                            text, ColorRGBA32(255, 255, 255, alpha), nullptr);
}

// While the background alone shows, the logo's first step is drawn and cleared away again: its
// render textures and materials, and the driver's programs for them, are made then, so that their
// one-time cost is not counted in the logo's first step, which would hold the logo still for long.
void PrepareSplashLogo(GfxDevice& device, int width, int height)
{
    DrawSplashImages(width, height, kSplashBackgroundSeconds);
    device.Clear(kGfxClearAll, kSplashBackground, 1.0f, 0);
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

// The picture of the step at step seconds into the splash.
SplashPicture SplashPictureAt(double step, int width, int height)
{
    SplashPicture picture;
    picture.stillLogo = step >= kSplashBackgroundSeconds && IsSplashLogoStill(SplashAnimationTime(step));
    picture.logo = picture.stillLogo ? 0.0 : step;
    const float alpha = SplashFadeOutAlpha(step);
    picture.opaque = alpha > 0.99f;
    picture.alpha = AlphaByte(alpha);
    picture.width = width;
    picture.height = height;
    return picture;
}

// The time of the first step after the one at step whose picture differs from it (the splash's
// end when none does).
double NextSplashChangeTime(double step)
{
    const SplashPicture current = SplashPictureAt(step, 0, 0);
    double next = NextSplashStepTime(step);
    while (next < kSplashScreenSeconds && SplashPictureAt(next, 0, 0) == current)
        next = NextSplashStepTime(next);
    return next;
}

// Whether the picture of the step at step stays on the screen beyond its step: the background
// alone, the settled logo and the faded end.
bool IsSplashPictureHeld(double step)
{
    return NextSplashChangeTime(step) - step > 1.0 / kSplashStepsPerSecond + kSplashStepTolerance;
}

// When the step after one presented is drawn: the first later step that changes the picture and
// comes no sooner than the step's cost allows after it began. The pictures the splash holds
// (the background alone, the settled logo, the faded end) and the first after each (the logo's
// first, the fade's first) come at their time whatever the cost; while the logo fades, a step
// comes no later than the fade's longest wait after the one before.
double NextSplashDrawTime(double step, double began, double cost)
{
    double next = NextSplashChangeTime(step);
    if (IsSplashPictureHeld(step))
        return next;
    double until = began + cost / kSplashCpuBudget;
    if (next >= kSplashFadeStartSeconds)
        until = std::min(until, step + kSplashFadeLongestWait);
    while (next < kSplashScreenSeconds && next < until - kSplashStepTolerance && !IsSplashPictureHeld(next))
        next = NextSplashChangeTime(next);
    return next;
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

std::vector<SplashTargetSize> CalculateSplashTargets(const SplashLayout& layout, int shadowPasses, int blurLevels)
{
    const int kLogoAntiAliasing = 8;
    std::vector<SplashTargetSize> targets = {{layout.logoSide, kLogoAntiAliasing}};
    for (int pass = 0; pass < shadowPasses; ++pass)
        targets.push_back({layout.shadowSide, 1});
    for (int pass = 0; pass < shadowPasses; ++pass)
        for (int level = 0; level < blurLevels; ++level)
            targets.push_back({layout.shadowSide >> level, 1});
    return targets;
}

float SplashFadeOutAlpha(double t)
{
    return 1.0f - SmoothStep01(Clamp01(float((t - kSplashFadeStartSeconds) * 2.0)));
}

uint8_t SplashClosingFadeAlpha(double t)
{
    return AlphaByte(0.5f * (1.0f - SmoothStep01(Clamp01(float(2.0 * t)))));
}

void BeginSplashScreen()
{
    gSplashStart = gSplashClock();
    gSplashBegun = true;
    gSplashShown = SplashPicture();
    gSplashNextDraw = 0.0;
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
    // The picture presented last is still shown: it is drawn again only once it changes, and
    // not before the last step's cost allows.
    const double step = SplashStepTime(t);
    const SplashPicture picture = SplashPictureAt(step, width, height);
    if (picture == gSplashShown || t < gSplashNextDraw - kSplashStepTolerance)
        return;
    if (!device.IsValidState())
        return;
    gSplashShown = picture;
    gSplashMaterials.simpleReceiver = IsSimpleSplashHardware();
    const double cpuBefore = gSplashCpuClock();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    device.Clear(kGfxClearAll, kSplashBackground, 1.0f, 0);
    if (step < kSplashBackgroundSeconds)
        PrepareSplashLogo(device, width, height);
    DrawSplashImages(width, height, step);
    if (beganFrame)
        device.EndFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(GetActiveColorSpace() > 0);
    device.PresentFrame();
    device.SetSRGBWrite(sRGBWrite);
    // The step's cost is all its drawing: a render thread and the driver's threads may still be
    // at it when the present returns.
    device.FinishRendering();
    gSplashNextDraw = NextSplashDrawTime(step, t, std::max(0.0, gSplashCpuClock() - cpuBefore));
}

bool IsSplashScreenFinished()
{
    return !gSplashBegun || gSplashClock() - gSplashStart >= kSplashScreenSeconds;
}

double GetSplashScreenSecondsToNextFrame()
{
    if (IsSplashScreenFinished())
        return 0.0;
    // Steps that would present the picture already shown, and those the last step's cost
    // leaves out, are waited through.
    const double now = gSplashClock() - gSplashStart;
    const double next = std::max(NextSplashChangeTime(SplashStepTime(now)), gSplashNextDraw);
    return std::max(0.0, std::min(next, kSplashScreenSeconds) - now);
}

void SetSplashScreenClock(double (*clock)())
{
    gSplashClock = clock != nullptr ? clock : &ElapsedRealtimeSeconds;
}

void SetSplashScreenCpuClock(double (*clock)())
{
    gSplashCpuClock = clock != nullptr ? clock : &ProcessCpuSeconds;
}
