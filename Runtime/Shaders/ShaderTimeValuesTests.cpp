/*
 * Checks the vectors UpdateShaderTimeParams leaves in a null device against values worked out
 * here. The fixture puts in a fake clock, the device and a gamma colour space, so the results
 * depend on no real time or project settings. The time manager is not in the context until a test
 * puts it there, which lets one test cover the path without a manager. Tests move the clock by
 * hand and then update the manager.
 */
#include "Runtime/Shaders/ShaderTimeValues.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <cmath>

namespace
{
const int kTime = 70, kSinTime = 71, kCosTime = 72, kPiTime = 73, kDeltaTime = 74;
const int kGrey = 84, kDouble = 85, kLuminance = 86, kDielectricSpec = 97;

double gFakeNow = 0.0;
double FakeNow() { return gFakeNow; }
void FakeSleep(double) {}
const TimeSource kFakeTime = {FakeNow, FakeSleep};

bool RunningNativeTests() { return true; }
bool NoSettings(int&) { return false; }
const ActiveColorSpaceQueries kNoSettingsQueries = {RunningNativeTests, NoSettings};

// The sRGB curve, as shaders are told it.
float Linear(float c)
{
    // Above 1 the curve is a plain 2.2 power, which the doubling constant needs: 2 becomes about
    // 4.595.
    return c <= 0.04045f ? c / 12.92f : (c < 1 ? std::pow((c + 0.055f) / 1.055f, 2.4f) : std::pow(c, 2.2f));
}

class ShaderTimeValuesTest : public ManagerFixture<TimeManager>
{
protected:
    void SetUp() override
    {
        gFakeNow = 50.0;
        // The fake clock goes in before the base set-up, so any time read there already comes from
        // it.
        TimeManager::SetTimeSource(&kFakeTime);
        ManagerFixture::SetUp();
        SetGfxDevice(&m_Device);
        SetActiveColorSpaceQueries(&kNoSettingsQueries);
        SetCachedActiveColorSpace(0);
    }
    void TearDown() override
    {
        // The context pointer is cleared before the base tear-down, so it does not outlast the
        // fixture's use of the manager; a test that never set it loses nothing.
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
        // The device is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetGfxDevice(nullptr);
        ManagerFixture::TearDown();
        TimeManager::SetTimeSource(nullptr);
    }
    const Vector4f& Value(int index) const { return m_Device.GetBuiltinParamValues().GetVectorParam(index); }

    NullGfxDevice m_Device;
};

void ExpectVector(const Vector4f& got, float x, float y, float z, float w, const char* what)
{
    // The tolerance is absolute. Near 200 floats lie about 1.5e-5 apart, so the reciprocal deltas
    // have to match exactly.
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
    EXPECT_NEAR(got.z, z, 1e-5f) << what;
    EXPECT_NEAR(got.w, w, 1e-5f) << what;
}

TEST_F(ShaderTimeValuesTest, AGivenTimeIsUsedAsItIs)
{
    UpdateShaderTimeParams(10);
    ExpectVector(Value(kTime), 0.5f, 10, 20, 30, "_Time");
    ExpectVector(Value(kSinTime), std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f), "_SinTime");
    ExpectVector(Value(kCosTime), std::cos(1.25f), std::cos(2.5f), std::cos(5.0f), std::cos(10.0f), "_CosTime");
    const double pi = 3.1415927;
    // 10, 20, 30 and 40 hold 3, 6, 9 and 12 whole pi, which leaves about 0.575, 1.150, 1.726 and
    // 2.301.
    ExpectVector(Value(kPiTime), static_cast<float>(10 - 3 * pi), static_cast<float>(20 - 6 * pi),
                 static_cast<float>(30 - 9 * pi), static_cast<float>(40 - 12 * pi), "_PiTime");
    // No time manager: the delta times are at their lowest.
    ExpectVector(Value(kDeltaTime), 0.005f, 200, 0.005f, 200, "tolva_DeltaTime");
}

TEST_F(ShaderTimeValuesTest, TheTimeManagerGivesTimeAndClampedDeltas)
{
    SetManagerPtrInContext(ManagerContext::kTimeManager, manager);
    // The first frames after a reset take a nominal step; later ones the real time.
    for (int i = 0; i < 4; i++)
    {
        // Steps of 1 ms lie well under the lower clamp of 5 ms.
        gFakeNow += 0.001;
        manager->Update();
    }
    // These guard the test itself: unless the raw deltas are below the limit, a result of 0.005
    // would not show that clamping took place.
    ASSERT_LT(manager->GetDeltaTime(), 0.005f);
    ASSERT_LT(manager->GetSmoothDeltaTime(), 0.005f);
    UpdateShaderTimeParams(-1);
    const float time = static_cast<float>(manager->GetTimeSinceLevelLoad());
    ExpectVector(Value(kTime), time * 0.05f, time, time * 2, time * 3, "_Time");
    EXPECT_NEAR(Value(kDeltaTime).x, 0.005f, 1e-6f);
    EXPECT_NEAR(Value(kDeltaTime).y, 200, 1e-3f);

    // One long step of a second goes past the upper clamp, so 0.2 and its reciprocal 5 are
    // expected.
    gFakeNow += 1.0;
    manager->Update();
    ASSERT_GT(manager->GetDeltaTime(), 0.2f);
    UpdateShaderTimeParams(-1);
    EXPECT_NEAR(Value(kDeltaTime).x, 0.2f, 1e-6f);
    EXPECT_NEAR(Value(kDeltaTime).y, 5, 1e-4f);
}

TEST_F(ShaderTimeValuesTest, ColourSpaceConstantsFollowTheActiveColourSpace)
{
    UpdateShaderTimeParams(0);
    ExpectVector(Value(kGrey), 0.5f, 0.5f, 0.5f, 0.5f, "gamma grey");
    ExpectVector(Value(kDouble), 2, 2, 2, 2, "gamma double");
    ExpectVector(Value(kLuminance), 0.22f, 0.707f, 0.071f, 0, "gamma luminance");
    // 0.04 in gamma space: the inverse of the sRGB curve.
    const float spec = 1.055f * std::pow(0.04f, 1 / 2.4f) - 0.055f;
    ExpectVector(Value(kDielectricSpec), spec, spec, spec, 1 - spec, "gamma dielectric");

    SetCachedActiveColorSpace(1);
    // The vectors are computed at the call, so the new colour space needs a second one.
    UpdateShaderTimeParams(0);
    const float grey = Linear(0.5f);
    EXPECT_NEAR(grey, 0.214f, 1e-3f);
    ExpectVector(Value(kGrey), grey, grey, grey, 0.5f, "linear grey");
    ExpectVector(Value(kDouble), Linear(2), Linear(2), Linear(2), 2, "linear double");
    ExpectVector(Value(kLuminance), Linear(0.22f), Linear(0.707f), Linear(0.071f), 1, "linear luminance");
    ExpectVector(Value(kDielectricSpec), Linear(spec), Linear(spec), Linear(spec), 1 - Linear(spec), "linear dielectric");
}
}
