/*
 * Checks the shared callback array through its public calls, and the lighting constants against
 * their closed formulas. The callback tests record each run as a letter in one string, which makes
 * order and count visible in a single comparison.
 */
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
std::string gOrder;
void First() { gOrder += "a"; }
void Second() { gOrder += "b"; }

class ReleaseDynamicResourcesCallbacksTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // The string and the callback array are both globals, so entries left by an earlier test
        // would otherwise run here too.
        gOrder.clear();
        GetReleaseDynamicResourcesCallbacks().Clear();
    }
    void TearDown() override
    {
        GetReleaseDynamicResourcesCallbacks().Clear();
        LogCapture::TearDown();
    }
};

TEST_F(ReleaseDynamicResourcesCallbacksTest, FunctionsRunInRegistrationOrderAsOftenAsRegistered)
{
    ReleaseDynamicResourcesCallbackArray& callbacks = GetReleaseDynamicResourcesCallbacks();
    callbacks.Register(First);
    callbacks.Register(Second);
    callbacks.Register(First);
    callbacks.Invoke();
    EXPECT_EQ("aba", gOrder);

    // only the first entry goes; an unknown function changes nothing
    callbacks.Unregister(First);
    callbacks.Unregister(nullptr);
    // The string accumulates; without this the second run would end as "ababa".
    gOrder.clear();
    callbacks.Invoke();
    EXPECT_EQ("ba", gOrder);
}

TEST_F(ReleaseDynamicResourcesCallbacksTest, ASixtyFifthFunctionIsRefusedWithAnError)
{
    ReleaseDynamicResourcesCallbackArray& callbacks = GetReleaseDynamicResourcesCallbacks();
    for (int i = 0; i < 64; ++i)
        callbacks.Register(First);
    EXPECT_TRUE(Errors().empty());
    callbacks.Register(Second);
    EXPECT_EQ(std::vector<std::string>{"Callback registration failed. Increase kMaxCallback."}, Errors());
    // The refused function must not have displaced an entry: 64 times "a" and no "b".
    callbacks.Invoke();
    EXPECT_EQ(std::string(64, 'a'), gOrder);
}

TEST(SHConvolvedBasis, IsTheBasisOfBandsZeroToTwoTimesTheCosineLobe)
{
    const double pi = 3.14159265358979323846;
    const double band0 = 0.5 * std::sqrt(1.0 / pi);
    const double band1 = std::sqrt(3.0 / (4.0 * pi)) * 2.0 / 3.0;
    const double band2 = 0.5 * std::sqrt(15.0 / pi) / 4.0;
    const double band2Zonal = 0.25 * std::sqrt(5.0 / pi) / 4.0;
    // The last constant is half of band2 because its basis function has the factor 0.25 where the
    // mixed terms have 0.5: 0.2731371 / 2 = 0.1365685.
    const double expected[9] = {band0, -band1, band1, -band1, band2, -band2, band2Zonal, -band2, band2 / 2.0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], kSHConvolvedBasis[i], 1e-6) << i;
}
}
