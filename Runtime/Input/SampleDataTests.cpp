/*
 * Compares, byte for byte, the default input and time settings supplied by the player-data writer
 * with those a fixture's manager writes out, so the two sets of defaults have to change together.
 */
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

namespace
{
template<class Manager>
class SampleDataTest : public ManagerFixture<Manager>
{
};

typedef SampleDataTest<InputManager> InputManagerSampleDataTest;
typedef SampleDataTest<TimeManager> TimeManagerSampleDataTest;

TEST_F(InputManagerSampleDataTest, TheSampleGameStoresTheDefaultAxes)
{
    EXPECT_EQ(PlayerDataFolder::DefaultInputManagerData().Bytes(), ToVector(Written(*manager)));
}

TEST_F(TimeManagerSampleDataTest, TheSampleGameStoresTheDefaultSteps)
{
    EXPECT_EQ(PlayerDataFolder::DefaultTimeManagerData().Bytes(), ToVector(Written(*manager)));
}
}
