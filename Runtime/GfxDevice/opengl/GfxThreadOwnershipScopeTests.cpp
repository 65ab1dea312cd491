/*
 * Runs the scope without a device, on the thread that set the device, and on a second thread,
 * while a recording device logs each ownership call in order.
 */
#include "Runtime/GfxDevice/opengl/GfxThreadOwnershipScope.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class OwnershipCountingDevice : public RecordingGfxDevice
{
public:
    void AcquireThreadOwnership() override { calls.push_back("Acquire"); }
    void ReleaseThreadOwnership() override { calls.push_back("Release"); }
};
}

TEST(GfxThreadOwnershipScope, OnlyAnotherThreadTakesTheDevice)
{
    {
        GfxThreadOwnershipScope scope;
        EXPECT_FALSE(scope.Took());
    }
    OwnershipCountingDevice device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    {
        GfxThreadOwnershipScope scope;
        EXPECT_FALSE(scope.Took());
    }
    EXPECT_TRUE(device.calls.empty());

    std::vector<std::string> seenInside;
    bool took = false;
    std::thread other([&]
    {
        GfxThreadOwnershipScope scope;
        took = scope.Took();
        // Copied while the scope is still alive, so it holds the acquire but not yet the release
        // that comes when the lambda ends.
        seenInside = device.calls;
    });
    other.join();
    EXPECT_TRUE(took);
    EXPECT_EQ(seenInside, std::vector<std::string>{ "Acquire" });
    EXPECT_EQ(device.calls, (std::vector<std::string>{ "Acquire", "Release" }));
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}
