/*
 * Computes the time, sine, cosine, wrapped-time, delta-time and colour-space vectors and stores
 * them by index in the device's built-in values. They are a snapshot: a later change of time or
 * colour space shows only after another call. The colour constants start as gamma values and are
 * converted when the linear space is active.
 */
#include "Runtime/Shaders/ShaderTimeValues.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
enum ShaderTimeVector
{
    kTimeVector = 70,
    kSinTimeVector = 71,
    kCosTimeVector = 72,
    kPiTimeVector = 73,
    kDeltaTimeVector = 74,
    kColorSpaceGreyVector = 84,
    kColorSpaceDoubleVector = 85,
    kColorSpaceLuminanceVector = 86,
    kColorSpaceDielectricSpecVector = 97,
};

const float kShaderPi = 3.1415927f;

float ClampShaderDeltaTime(float dt)
{
    // Both ends are above zero, so the reciprocals stored beside the deltas stay finite: 0 gives
    // 0.005 and 200, a full second gives 0.2 and 5.
    return std::clamp(dt, 0.005f, 0.2f);
}
}

void UpdateShaderTimeParams(float time)
{
    if (!IsGfxDevice())
        return;
    const TimeManager* manager = GetTimeManager();
    if (time < 0)
        time = manager != nullptr ? static_cast<float>(manager->GetTimeSinceLevelLoad()) : 0.0f;
    const float dt = ClampShaderDeltaTime(manager != nullptr ? manager->GetDeltaTime() : 0.0f);
    const float sdt = ClampShaderDeltaTime(manager != nullptr ? manager->GetSmoothDeltaTime() : 0.0f);
    const bool linear = GetActiveColorSpace() == 1;
    const auto toActive = [linear](float x) { return linear ? GammaToLinearSpace(x) : x; };

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const float t = time;
    values.SetVectorParam(kTimeVector, Vector4f(t * 0.05f, t, t * 2, t * 3));
    values.SetVectorParam(kSinTimeVector, Vector4f(std::sin(t * 0.125f), std::sin(t * 0.25f), std::sin(t * 0.5f), std::sin(t)));
    values.SetVectorParam(kCosTimeVector, Vector4f(std::cos(t * 0.125f), std::cos(t * 0.25f), std::cos(t * 0.5f), std::cos(t)));
    // Each multiple is wrapped on its own: for t = 10 the first two are about 0.575 and 1.150.
    values.SetVectorParam(kPiTimeVector, Vector4f(std::fmod(t, kShaderPi), std::fmod(2 * t, kShaderPi),
                                                  std::fmod(3 * t, kShaderPi), std::fmod(4 * t, kShaderPi)));
    values.SetVectorParam(kDeltaTimeVector, Vector4f(dt, 1 / dt, sdt, 1 / sdt));

    const float grey = toActive(0.5f);
    // The fourth component stays unconverted in both colour spaces.
    values.SetVectorParam(kColorSpaceGreyVector, Vector4f(grey, grey, grey, 0.5f));
    const float twice = toActive(2.0f);
    values.SetVectorParam(kColorSpaceDoubleVector, Vector4f(twice, twice, twice, 2.0f));
    // In linear space the two conversions cancel to about 0.04, leaving 0.96 in w; in gamma space
    // the value is about 0.221 and w 0.779.
    const float spec = toActive(LinearToGammaSpace(0.04f));
    values.SetVectorParam(kColorSpaceDielectricSpecVector, Vector4f(spec, spec, spec, 1 - spec));
    values.SetVectorParam(kColorSpaceLuminanceVector,
                          Vector4f(toActive(0.22f), toActive(0.707f), toActive(0.071f), linear ? 1.0f : 0.0f));
}
