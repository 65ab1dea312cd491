/*
 * Checks the rules that audio sources, low-pass and reverb filters and reverb zones apply to their
 * own values, without a running audio manager. A shared fixture produces one object of the tested
 * type, and tests call its setters and read back what was kept or computed. Two small structs
 * stand for older stored sources and are read into a current one through a type tree, to check how
 * old data is converted. Expected numbers are worked from formulas or preset rows.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

// The source's and filters' own rules, worked by hand from their formulas: rolloff by mode,
// clamps and defaults, refused pitches, low-pass levels and reverb presets.
namespace
{
// Gives a test one object of type T, freshly produced but not reset. Tests that depend on reset
// values call Reset themselves, which lets others look at the state a new object starts with.
template<class T>
class ObjectTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        StartAudioObjectModel();
        m_Object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, m_Object);
    }
    void TearDown() override
    {
        // The object goes first, so that messages logged while it is destroyed still fall within
        // the capture.
        DestroySingleObject(m_Object);
        LogCapture::TearDown();
    }
    T* m_Object = nullptr;
};

using AudioSourceTest = ObjectTest<AudioSource>;
using AudioLowPassFilterTest = ObjectTest<AudioLowPassFilter>;
using AudioReverbFilterTest = ObjectTest<AudioReverbFilter>;
using AudioReverbZoneTest = ObjectTest<AudioReverbZone>;

struct RolloffCase
{
    int mode;
    float minDistance, maxDistance, distance, expected;
};

TEST_F(AudioSourceTest, RolloffFollowsItsModeAndStaysWithinZeroAndOne)
{
    // Logarithmic: min / distance; linear: (max - d) / (max - min); custom: the reset curve
    // (1 at 0, 0 at 1, flat ends: 1 - (3t^2 - 2t^3)) at d / max; any other mode: 1.
    const RolloffCase cases[] = {
        {kRolloffLogarithmic, 1.0f, 500.0f, 10.0f, 0.1f},
        {kRolloffLogarithmic, 2.0f, 500.0f, 8.0f, 0.25f},
        {kRolloffLogarithmic, 1.0f, 500.0f, 0.5f, 1.0f},
        {kRolloffLinear, 0.0f, 10.0f, 5.0f, 0.5f},
        {kRolloffLinear, 0.0f, 10.0f, 12.0f, 0.0f},
        {kRolloffCustom, 1.0f, 500.0f, 250.0f, 0.5f},
        {kRolloffCustom, 1.0f, 500.0f, 125.0f, 0.84375f},
        {7, 1.0f, 500.0f, 300.0f, 1.0f},
    };
    // Reset supplies the custom rolloff curve that the kRolloffCustom rows evaluate. At distance
    // 125 of 500, t = 0.25 and the curve gives 1 - (0.1875 - 0.03125) = 0.84375. The clamped rows
    // are distance 0.5, where 1 / 0.5 = 2 becomes 1, and 12, where (10 - 12) / 10 = -0.2 becomes
    // 0.
    m_Object->Reset();
    for (const RolloffCase& c : cases)
    {
        m_Object->SetRolloffMode(c.mode);
        // The minimum is set first because SetMaxDistance raises a maximum that lies below the
        // current minimum.
        m_Object->SetMinDistance(c.minDistance);
        m_Object->SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(c.expected, m_Object->CalculateRolloff(c.distance), 1e-6f) << c.mode << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, ANewSourceIsThreeDimensionalAndAResetOneTwoDimensional)
{
    // Read before Reset on purpose: the spatial blend is 1 in a newly produced source and 0 after
    // a reset, while the reverb zone mix is 1 in both.
    EXPECT_FLOAT_EQ(1.0f, m_Object->GetSpatialBlend());
    EXPECT_FLOAT_EQ(1.0f, m_Object->GetReverbZoneMix());
    m_Object->Reset();
    EXPECT_FLOAT_EQ(0.0f, m_Object->GetSpatialBlend());
    EXPECT_FLOAT_EQ(1.0f, m_Object->GetReverbZoneMix());
    EXPECT_FLOAT_EQ(0.0f, m_Object->GetSpread());
    const AnimationCurve& rolloff = m_Object->GetCustomCurve(kCustomRolloff);
    ASSERT_EQ(2, rolloff.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, rolloff.GetKey(0).value);
    EXPECT_FLOAT_EQ(0.0f, rolloff.GetKey(1).value);
    EXPECT_FLOAT_EQ(500.0f, m_Object->GetMaxDistance());
    EXPECT_EQ(128, m_Object->GetPriority());
    EXPECT_TRUE(m_Object->GetPlayOnAwake());
}

TEST_F(AudioSourceTest, SettersClampToTheirRanges)
{
    m_Object->SetVolume(2.0f);
    EXPECT_FLOAT_EQ(1.0f, m_Object->GetVolume());
    m_Object->SetPriority(300);
    EXPECT_EQ(256, m_Object->GetPriority());
    m_Object->SetDopplerLevel(9.0f);
    EXPECT_FLOAT_EQ(5.0f, m_Object->GetDopplerLevel());
    m_Object->SetStereoPan(-4.0f);
    EXPECT_FLOAT_EQ(-1.0f, m_Object->GetStereoPan());
    m_Object->SetSpread(720.0f);
    EXPECT_FLOAT_EQ(360.0f, m_Object->GetSpread());
    // The upper limit of this mix is 1.1, not 1 as for the volume.
    m_Object->SetReverbZoneMix(3.0f);
    EXPECT_FLOAT_EQ(1.1f, m_Object->GetReverbZoneMix());
    m_Object->SetMinDistance(20.0f);
    // A maximum of 5 under a minimum of 20 is raised to 20, so the range between them cannot be
    // reversed.
    m_Object->SetMaxDistance(5.0f);
    EXPECT_FLOAT_EQ(20.0f, m_Object->GetMaxDistance());
    m_Object->SetPitch(5.0f);
    // The limit of 3 is checked after CheckConsistency, which also applies the source's ranges to
    // values already stored.
    m_Object->CheckConsistency();
    EXPECT_FLOAT_EQ(3.0f, m_Object->GetPitch());
}

TEST_F(AudioSourceTest, NonFinitePitchesAreRefusedWithTheirWarnings)
{
    // A known finite pitch goes in first, so the final check can show that none of the three
    // refused values replaced it. Both infinities log the same message, hence 2, and NaN has its
    // own.
    m_Object->SetPitch(0.5f);
    m_Object->SetPitch(std::numeric_limits<float>::infinity());
    m_Object->SetPitch(-std::numeric_limits<float>::infinity());
    m_Object->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.5f, m_Object->GetPitch());
    EXPECT_EQ(2u, LoggedMessagesContaining("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    EXPECT_EQ(1u, LoggedMessagesContaining("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
}

TEST_F(AudioSourceTest, ACustomCurveIsRescaledToEndAtOneUnlessItsLastKeyIsAtZeroOrBefore)
{
    AnimationCurve curve;
    curve.AddKey(KeyframeTpl<float>(0.0f, 1.0f));
    curve.AddKey(KeyframeTpl<float>(20.0f, 0.25f));
    // Key times are divided by the last key's time, so 0 and 20 become 0 and 1. The curve then
    // runs over a fraction of the maximum distance.
    m_Object->SetCustomCurve(kSpread, curve);
    const AnimationCurve& spread = m_Object->GetCustomCurve(kSpread);
    ASSERT_EQ(2, spread.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, spread.GetKey(1).time);

    // A last key at a negative time would give negative, reversed times: the times stay.
    AnimationCurve backwards;
    // Dividing by the last time, -2, would turn -4 and -2 into 2 and 1, putting the keys in
    // descending order.
    backwards.AddKey(KeyframeTpl<float>(-4.0f, 1.0f));
    backwards.AddKey(KeyframeTpl<float>(-2.0f, 0.0f));
    m_Object->SetCustomCurve(kCustomRolloff, backwards);
    const AnimationCurve& rolloff = m_Object->GetCustomCurve(kCustomRolloff);
    ASSERT_EQ(2, rolloff.GetKeyCount());
    EXPECT_FLOAT_EQ(-4.0f, rolloff.GetKey(0).time);
    EXPECT_FLOAT_EQ(-2.0f, rolloff.GetKey(1).time);
}

// A version-1 source: volumes and a rolloff factor in place of the distance settings.
struct VersionOneSource
{
    // These defaults are the stored values themselves. The rolloff factor of 0.1 and the volume
    // limits of 0 and 1 are the numbers that the expected curve in the version-one test is worked
    // from.
    PPtr<AudioClip> clip;
    bool playOnAwake = false;
    float volume = 1.0f, pitch = 1.0f, minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
    bool loop = true;
    static const char* GetTypeString() { return "AudioSource"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version written here is what makes the reader treat the data as an old layout and
        // convert it.
        transfer.SetVersion(1);
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        // The single-byte bool is followed by padding, so that the floats after it start on an
        // aligned position.
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(loop, "Loop");
    }
};

// A version-2 source: its distance curves over world units.
struct VersionTwoSource
{
    float maxDistance = 100.0f;
    AnimationCurve rolloff;
    static const char* GetTypeString() { return "AudioSource"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(rolloff, "rolloffCustomCurve");
    }
};

// Unlike a curve given to SetCustomCurve, the rebuilt one keeps its times in world units, so its
// last key is at 500 and not at 1.
TEST_F(AudioSourceTest, AVersionOneSourceRebuildsItsRolloffCurveFromItsVolumes)
{
    // gain(d) = clamp(1 / ((d - 1) x 0.1 + 1), 0, 1) at d = 0, then 0.1 doubling while below the
    // maximum distance 500 (13 keys, the last at 409.6), then at 500: 15 keys.
    VersionOneSource stored;
    ReadThroughStoredTypeTree(stored, *m_Object);
    EXPECT_EQ(kRolloffCustom, m_Object->GetRolloffMode());
    EXPECT_TRUE(m_Object->GetLoop());
    EXPECT_FALSE(m_Object->GetPlayOnAwake());
    const AnimationCurve& curve = m_Object->GetCustomCurve(kCustomRolloff);
    ASSERT_EQ(15, curve.GetKeyCount());
    // At distance 0 the formula gives 1 / 0.9, about 1.11, which the clamp brings down to 1.
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(0).value);
    // Key 0 is at distance 0 and key 1 at 0.1, so key 13 is at 0.1 x 2^12 = 409.6. Its gain is 1 /
    // (408.6 x 0.1 + 1) = 1 / 41.86. Doubling once more would pass 500, so the last key is placed
    // at 500 itself, with 1 / (49.9 + 1) = 1 / 50.9.
    EXPECT_NEAR(409.6f, curve.GetKey(13).time, 1e-3f);
    EXPECT_NEAR(1.0f / 41.86f, curve.GetKey(13).value, 1e-5f);
    EXPECT_FLOAT_EQ(500.0f, curve.GetKey(14).time);
    EXPECT_NEAR(1.0f / 50.9f, curve.GetKey(14).value, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(14).inSlope);
}

TEST_F(AudioSourceTest, AVersionTwoSourceRescalesItsDistanceCurvesToTheMaximumDistance)
{
    VersionTwoSource stored;
    stored.rolloff.AddKey(KeyframeTpl<float>(0.0f, 1.0f));
    stored.rolloff.AddKey(KeyframeTpl<float>(100.0f, 0.0f));
    // The stored key at 100 units with a maximum distance of 100 must end up at time 1, while the
    // maximum distance itself is kept.
    ReadThroughStoredTypeTree(stored, *m_Object);
    const AnimationCurve& curve = m_Object->GetCustomCurve(kCustomRolloff);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(100.0f, m_Object->GetMaxDistance());
}

TEST_F(AudioLowPassFilterTest, CutoffAndLevelConvertThroughTheCurvesFirstKey)
{
    // Level v is a cutoff of 22000 - 21990 v; an empty curve gets the level with bits 0x3f45d174.
    m_Object->Reset();
    uint32_t bits = 0;
    const float level = m_Object->GetCustomCutoffCurve().GetKey(0).value;
    // The level is compared by its bits to fix the exact float, about 0.7727, which stands for a
    // cutoff near 5007.7. Copying with memcpy reads those bits without breaking the aliasing
    // rules.
    std::memcpy(&bits, &level, sizeof(bits));
    EXPECT_EQ(0x3f45d174u, bits);
    const struct
    {
        float set, read;
    } cases[] = {{22000.0f, 22000.0f}, {10.0f, 10.0f}, {30000.0f, 22000.0f}, {11005.0f, 11005.0f}};
    // A cutoff of 11005 is stored as the level (22000 - 11005) / 21990 = 0.5 and converts back to
    // 11005, while 30000 is limited to 22000. Setting a cutoff leaves a level that does not vary
    // with distance, so CutoffAtDistance returns the same value.
    for (const auto& c : cases)
    {
        m_Object->SetCutoffFrequency(c.set);
        EXPECT_NEAR(c.read, m_Object->GetCutoffFrequency(), 0.01f) << c.set;
        EXPECT_NEAR(c.read, m_Object->CutoffAtDistance(123.0f, 500.0f), 0.01f) << c.set;
    }
    // Two keys: the level over the distance as a fraction of the source's maximum distance.
    AnimationCurve curve;
    curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
    curve.AddKey(KeyframeTpl<float>(50.0f, 1.0f));
    // The second key moves from time 50 to 1, so at the full distance the level is 1 and the
    // cutoff is 22000 - 21990 = 10.
    m_Object->SetCustomCutoffCurve(curve);
    EXPECT_FLOAT_EQ(1.0f, m_Object->GetCustomCutoffCurve().GetKey(1).time);
    EXPECT_NEAR(10.0f, m_Object->CutoffAtDistance(500.0f, 500.0f), 0.01f);
    EXPECT_NEAR(22000.0f, m_Object->CutoffAtDistance(0.0f, 500.0f), 0.01f);
    EXPECT_NEAR(22000.0f, m_Object->CutoffAtDistance(250.0f, 0.0f), 0.01f);     // maximum 0: the first key
}

TEST_F(AudioReverbFilterTest, APresetTakesItsRowAndAUserPresetKeepsTheFields)
{
    m_Object->Reset();
    // The dry level and reflections delay are given unusual values before the preset is taken, to
    // show that a preset's row leaves these two fields alone.
    m_Object->m_DryLevel = -500.0f;
    m_Object->m_ReflectionsDelay = 0.05f;
    m_Object->SetReverbPreset(0);
    EXPECT_FLOAT_EQ(-10000.0f, m_Object->m_Room);
    EXPECT_FLOAT_EQ(-10000.0f, m_Object->m_RoomHF);
    EXPECT_FLOAT_EQ(-2602.0f, m_Object->m_ReflectionsLevel);
    EXPECT_FLOAT_EQ(200.0f, m_Object->m_ReverbLevel);
    EXPECT_FLOAT_EQ(-500.0f, m_Object->m_DryLevel);
    EXPECT_FLOAT_EQ(0.05f, m_Object->m_ReflectionsDelay);
    EXPECT_FLOAT_EQ(10.0f, m_Object->m_RoomRolloff);

    // 27 and above, and a negative number (outside the table), leave every field as set.
    for (int preset : {27, 40, -3})
    {
        // Set again on each pass so that a preset which did copy a row would be noticed for that
        // number, whatever the earlier passes left behind.
        m_Object->m_Room = -1234.0f;
        m_Object->m_DecayTime = 7.5f;
        m_Object->SetReverbPreset(preset);
        EXPECT_FLOAT_EQ(-1234.0f, m_Object->m_Room) << preset;
        EXPECT_FLOAT_EQ(7.5f, m_Object->m_DecayTime) << preset;
    }
    m_Object->SetReverbPreset(10);
    EXPECT_FLOAT_EQ(7.24f, m_Object->m_DecayTime);
    EXPECT_FLOAT_EQ(-698.0f, m_Object->m_RoomHF);
}

TEST_F(AudioReverbZoneTest, ANewZoneHasPresetOneAndAUserPresetSendsItsOwnValues)
{
    // Preset 1's row: room -1000, room HF -100, decay 1.49 s, reflections -2602, reverb 200.
    EXPECT_EQ(1, m_Object->GetReverbPreset());
    EXPECT_EQ(-1000, m_Object->m_Room);
    EXPECT_EQ(-100, m_Object->m_RoomHF);
    EXPECT_FLOAT_EQ(1.49f, m_Object->m_DecayTime);
    EXPECT_EQ(-2602, m_Object->m_Reflections);
    EXPECT_FLOAT_EQ(10.0f, m_Object->GetMinDistance());
    EXPECT_FLOAT_EQ(15.0f, m_Object->GetMaxDistance());

    // A set room while the preset applies changes the stored value, not what the kit gets.
    m_Object->SetProperty(&AudioReverbZone::m_Room, -3000);
    FMOD_REVERB_PROPERTIES properties;
    m_Object->GetReverbProperties(properties);
    // While preset 1 applies, the stored field and the value sent differ: the zone keeps -3000 but
    // GetReverbProperties still reports the row's -1000.
    EXPECT_EQ(-3000, m_Object->m_Room);
    EXPECT_EQ(-1000, properties.Room);

    // Preset 27 and above, and negative presets (outside the table), send the zone's own values
    // with 0.25 in field 13 and 831 in field 19.
    for (int preset : {27, 40, -2})
    {
        m_Object->SetReverbPreset(preset);
        // The room is set after the preset, because taking a preset from the table overwrites the
        // fields.
        m_Object->SetProperty(&AudioReverbZone::m_Room, -3000);
        m_Object->GetReverbProperties(properties);
        EXPECT_EQ(-3000, properties.Room) << preset;
        EXPECT_FLOAT_EQ(0.25f, properties.ModulationTime) << preset;
        EXPECT_EQ(831u, properties.Flags) << preset;
    }
    // Taking a preset copies its row into the fields at once.
    m_Object->SetReverbPreset(4);
    EXPECT_EQ(-1200, m_Object->m_RoomHF);
    EXPECT_EQ(1030, m_Object->m_Reverb);
}

TEST_F(AudioReverbZoneTest, DistancesAndLevelsAreClampedAndTheRoomRolloffResetOnAwake)
{
    m_Object->SetMinDistance(20.0f);
    m_Object->SetMaxDistance(5.0f);
    EXPECT_FLOAT_EQ(20.0f, m_Object->GetMaxDistance());
    m_Object->SetProperty(&AudioReverbZone::m_Reverb, 5000);
    EXPECT_EQ(2000, m_Object->m_Reverb);
    // A decay time of 0 is raised to the lower limit of 0.1, just as a reverb level of 5000 was
    // lowered to 2000.
    m_Object->SetProperty(&AudioReverbZone::m_DecayTime, 0.0f);
    EXPECT_FLOAT_EQ(0.1f, m_Object->m_DecayTime);
    m_Object->SetProperty(&AudioReverbZone::m_RoomRolloffFactor, 5.0f);
    EXPECT_FLOAT_EQ(5.0f, m_Object->m_RoomRolloffFactor);
    // The setter accepts a rolloff factor of 5, but waking the zone puts it back to 0, so a value
    // set beforehand does not last through AwakeFromLoad.
    m_Object->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.0f, m_Object->m_RoomRolloffFactor);
    // Without a running kit, no kit reverb is ever made.
    EXPECT_EQ(nullptr, m_Object->GetKitReverb());
}
}
