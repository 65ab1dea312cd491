#include "External/FMOD/fmod.h"
#include "External/FMOD/TestFixtures/KitSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// The filters' expected responses are those of the textbook second-order sections, worked in
// python3:
//   w = 2 pi f0 / fs; c = cos w; alpha = sin w / (2 Q); low-pass b = ((1-c)/2, 1-c, (1-c)/2),
//   high-pass b = ((1+c)/2, -(1+c), (1+c)/2); a = (1+alpha, -2c, 1-alpha); all divided by a0,
//   run on a unit impulse: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
namespace
{
const int kFilterRate = 48000;

class BuiltinUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_System = MakeManualKit(kFilterRate, 256, 4);
        ASSERT_NE(nullptr, m_System);
        m_System->getMasterChannelGroup(&m_Master);
    }
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->release();
    }

    // The master mix's left side of an impulse (mono, centred: both sides) through the unit.
    std::vector<float> Impulse(unsigned int frames)
    {
        std::vector<float> samples(frames, 0.0f);
        samples[0] = 1.0f;
        return Through(samples);
    }
    std::vector<float> Through(const std::vector<float>& samples)
    {
        const unsigned int frames = unsigned(samples.size());
        FMOD::Sound* sound = MakeFloatSound(m_System, samples, 1, kFilterRate, FMOD_LOOP_OFF);
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(FMOD_OK, m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(FMOD_OK, m_System->mixFrames(out.data(), frames));
        sound->release();
        std::vector<float> left;
        for (unsigned int i = 0; i < frames; ++i)
        {
            EXPECT_FLOAT_EQ(out[i * 2], out[i * 2 + 1]);
            left.push_back(out[i * 2]);
        }
        return left;
    }

    FMOD::System* m_System = nullptr;
    FMOD::ChannelGroup* m_Master = nullptr;
};

TEST_F(BuiltinUnitTest, LowAndHighPassUnitsGiveTheSectionsImpulseResponses)
{
    const struct
    {
        FMOD_DSP_TYPE type;
        float cutoff, q;
        float expected[6];
    } cases[] = {
        {FMOD_DSP_TYPE_LOWPASS, 1000, 1, {0.0040155f, 0.0155055f, 0.0293541f, 0.0410343f, 0.0506243f, 0.0582261f}},
        {FMOD_DSP_TYPE_HIGHPASS, 1000, 1, {0.9347197f, -0.1295443f, -0.1266040f, -0.1219905f, -0.1159829f, -0.1088484f}},
        {FMOD_DSP_TYPE_LOWPASS, 5000, 4, {0.0960169f, 0.3336111f, 0.5054905f, 0.4589187f, 0.2426776f, -0.0361854f}},
        {FMOD_DSP_TYPE_HIGHPASS, 200, 10, {0.9985217f, -0.0032939f, -0.0039664f, -0.0046345f, -0.0052977f, -0.0059555f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.cutoff << " " << c.q);
        FMOD::DSP* unit = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->createDSPByType(c.type, &unit));
        ASSERT_EQ(FMOD_OK, unit->setParameter(0, c.cutoff));
        ASSERT_EQ(FMOD_OK, unit->setParameter(1, c.q));
        ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
        const std::vector<float> out = Impulse(6);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(c.expected[i], out[size_t(i)], 1e-6) << i;
        unit->release();
    }
}

TEST_F(BuiltinUnitTest, UnitsNameThemselvesKeepTheirRangesAndPassInputWhileBypassed)
{
    for (const FMOD_DSP_TYPE type : {FMOD_DSP_TYPE_LOWPASS, FMOD_DSP_TYPE_HIGHPASS})
    {
        FMOD::DSP* unit = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->createDSPByType(type, &unit));
        char name[32] = "";
        unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        EXPECT_STREQ(type == FMOD_DSP_TYPE_LOWPASS ? "FMOD Lowpass" : "FMOD Highpass", name);
        int count = 0;
        unit->getNumParameters(&count);
        EXPECT_EQ(2, count);
        float cutoff = 0, q = 0;
        unit->getParameter(0, &cutoff, nullptr, 0);
        unit->getParameter(1, &q, nullptr, 0);
        EXPECT_EQ(5000.0f, cutoff);
        EXPECT_EQ(1.0f, q);
        EXPECT_EQ(FMOD_ERR_INVALID_PARAM, unit->setParameter(0, 9.0f));
        EXPECT_EQ(FMOD_ERR_INVALID_PARAM, unit->setParameter(1, 10.5f));
        ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
        ASSERT_EQ(FMOD_OK, unit->setBypass(true));
        const std::vector<float> out = Impulse(3);
        EXPECT_FLOAT_EQ(1.0f, out[0]);
        EXPECT_FLOAT_EQ(0.0f, out[1]);
        unit->release();
    }
    FMOD::DSP* unit = reinterpret_cast<FMOD::DSP*>(this);
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, m_System->createDSPByType(FMOD_DSP_TYPE(2), &unit));
    EXPECT_EQ(nullptr, unit);
}

// A cutoff above half the mixer's rate is taken to just under it: the low-pass stays stable and
// passes a slow signal whole.
TEST_F(BuiltinUnitTest, CutoffAboveHalfTheRateStaysStable)
{
    ASSERT_EQ(FMOD_OK, m_System->release());
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&m_System));
    ASSERT_EQ(FMOD_OK, m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT));
    ASSERT_EQ(FMOD_OK, m_System->setSoftwareFormat(22050, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR));
    ASSERT_EQ(FMOD_OK, m_System->init(4, FMOD_INIT_NORMAL, nullptr));
    m_System->getMasterChannelGroup(&m_Master);
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &unit));
    ASSERT_EQ(FMOD_OK, unit->setParameter(0, 22000.0f));
    ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
    FMOD::Sound* sound = MakeFloatSound(m_System, std::vector<float>(4096, 0.5f), 1, 22050, FMOD_LOOP_OFF);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    std::vector<float> out(4096 * 2);
    ASSERT_EQ(FMOD_OK, m_System->mixFrames(out.data(), 4096));
    for (size_t i = 2048; i < 4096; ++i)
        ASSERT_NEAR(0.5f, out[i * 2], 1e-4) << i;
    sound->release();
    unit->release();
}

// 10 ms at 48000 Hz is 480 frames; dry 1, wet 0.5, decay 0.5: the impulse, then 0.5 x 1 after
// one delay, 0.5 x 0.5 after two, 0.5 x 0.25 after three, silence between.
TEST_F(BuiltinUnitTest, EchoRepeatsItsInputAfterTheDelayDecayingEachTime)
{
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createDSPByType(FMOD_DSP_TYPE_ECHO, &unit));
    char name[32] = "";
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("FMOD Echo", name);
    float delay = 0;
    unit->getParameter(0, &delay, nullptr, 0);
    EXPECT_EQ(500.0f, delay);
    ASSERT_EQ(FMOD_OK, unit->setParameter(0, 10.0f));
    ASSERT_EQ(FMOD_OK, unit->setParameter(4, 0.5f));
    ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
    const std::vector<float> out = Impulse(1600);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float expected = i == 0 ? 1.0f : i == 480 ? 0.5f : i == 960 ? 0.25f : i == 1440 ? 0.125f : 0.0f;
        ASSERT_FLOAT_EQ(expected, out[i]) << i;
    }
    unit->release();
}

// y = (1 + k) x / (1 + k |x|), k = 2 l / (1 - l): l 0.5 gives k 2, l 0.9 gives k 18.
TEST_F(BuiltinUnitTest, DistortionClipsSoftlyByItsLevel)
{
    const struct
    {
        float level;
        std::vector<float> in, expected;
    } cases[] = {
        {0.0f, {0.25f, -0.5f, 1.0f}, {0.25f, -0.5f, 1.0f}},
        {0.5f, {0.25f, -0.5f, 1.0f}, {0.5f, -0.75f, 1.0f}},
        {0.9f, {0.1f, -0.25f, 0.0f}, {0.6785714f, -0.8636364f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        FMOD::DSP* unit = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->createDSPByType(FMOD_DSP_TYPE_DISTORTION, &unit));
        ASSERT_EQ(FMOD_OK, unit->setParameter(0, c.level));
        ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
        const std::vector<float> out = Through(c.in);
        for (size_t i = 0; i < c.in.size(); ++i)
            EXPECT_NEAR(c.expected[i], out[i], 1e-6) << c.level << " " << i;
        unit->release();
    }
}

// Rate 0 holds the modulation at its start: the taps at 0, 90 and 180 degrees read back
// 10 ms x (1 + 0.5 sin 0), x (1 + 0.5 sin 90) and x (1 + 0.5 sin 180): 480, 720 and 480 frames
// at 48000 Hz. Dry 0.5 and each tap 0.5: 0.5 now, 0.5 + 0.5 after 480 frames, 0.5 after 720.
TEST_F(BuiltinUnitTest, ChorusTapsReadTheLineAtTheirModulatedDelays)
{
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createDSPByType(FMOD_DSP_TYPE_CHORUS, &unit));
    char name[32] = "";
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("FMOD Chorus", name);
    int count = 0;
    unit->getNumParameters(&count);
    EXPECT_EQ(8, count);
    ASSERT_EQ(FMOD_OK, unit->setParameter(4, 10.0f));
    ASSERT_EQ(FMOD_OK, unit->setParameter(5, 0.0f));
    ASSERT_EQ(FMOD_OK, unit->setParameter(6, 0.5f));
    ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
    const std::vector<float> out = Impulse(1000);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float expected = i == 0 ? 0.5f : i == 480 ? 1.0f : i == 720 ? 0.5f : 0.0f;
        ASSERT_NEAR(expected, out[i], 1e-6) << i;
    }
    unit->release();
}

FMOD::DSP* MakeReverb(FMOD::System* system, FMOD::ChannelGroup* master, const std::vector<std::pair<int, float>>& settings)
{
    FMOD::DSP* unit = nullptr;
    EXPECT_EQ(FMOD_OK, system->createDSPByType(FMOD_DSP_TYPE_SFXREVERB, &unit));
    for (const auto& setting : settings)
        EXPECT_EQ(FMOD_OK, unit->setParameter(setting.first, setting.second)) << setting.first;
    EXPECT_EQ(FMOD_OK, master->addDSP(unit, nullptr));
    return unit;
}

// Level in decibels of the samples from one time to another (seconds at 48000 Hz).
double LevelOf(const std::vector<float>& samples, double from, double to)
{
    double sum = 0;
    const size_t first = size_t(from * kFilterRate), last = size_t(to * kFilterRate);
    for (size_t i = first; i < last; ++i)
        sum += double(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / double(last - first));
}

TEST_F(BuiltinUnitTest, ReverbNamesItsFourteenParametersAndPassesDryByDefault)
{
    FMOD::DSP* unit = MakeReverb(m_System, m_Master, {});
    char name[32] = "";
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("SFX Reverb", name);
    int count = 0;
    unit->getNumParameters(&count);
    ASSERT_EQ(14, count);
    const float defaults[14] = {0, -10000, 0, 1, 0.5f, -10000, 0.02f, 0, 0.04f, 100, 100, 5000, 0, 250};
    for (int i = 0; i < 14; ++i)
    {
        float value = -1;
        EXPECT_EQ(FMOD_OK, unit->getParameter(i, &value, nullptr, 0));
        EXPECT_EQ(defaults[i], value) << i;
    }
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, unit->setParameter(3, 0.05f));
    // The room at -10000 mB (gain 10^-5): what is heard is the input.
    std::vector<float> tone(2000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(double(i) * 0.05));
    const std::vector<float> out = Through(tone);
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_NEAR(tone[i], out[i], 1e-4) << i;
    unit->release();
    // A dry level of -2000 mB is a gain of 0.1.
    unit = MakeReverb(m_System, m_Master, {{0, -2000.0f}});
    const std::vector<float> quiet = Through(tone);
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_NEAR(0.1f * tone[i], quiet[i], 1e-4) << i;
    unit->release();
}

// Only the early reflection (Reflections 0 mB, the late tail at -10000): the impulse comes back
// once, whole, after the reflections delay of 0.01 s (480 frames).
TEST_F(BuiltinUnitTest, ReverbReflectionArrivesAfterItsDelay)
{
    FMOD::DSP* unit = MakeReverb(m_System, m_Master, {{0, -10000.0f}, {1, 0.0f}, {5, 0.0f}, {6, 0.01f}, {7, -10000.0f}});
    const std::vector<float> out = Impulse(2000);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(i == 480 ? 1.0f : 0.0f, out[i], 1e-4) << i;
    unit->release();
}

// Parameters changed between blocks are heard from the next one: the reflection moves from 0.01 s
// (480 frames) to 0.02 s (960) and comes back at half the level (Reflections -602 mB, 10^(-602 /
// 2000) = 0.5), the dry level rising from silence to 0 mB lets the impulse itself through.
TEST_F(BuiltinUnitTest, ReverbHearsParametersChangedBetweenBlocks)
{
    FMOD::DSP* unit = MakeReverb(m_System, m_Master, {{0, -10000.0f}, {1, 0.0f}, {5, 0.0f}, {6, 0.01f}, {7, -10000.0f}});
    const std::vector<float> first = Impulse(1200);
    EXPECT_NEAR(1.0f, first[480], 1e-4);
    EXPECT_NEAR(0.0f, first[960], 1e-4);
    ASSERT_EQ(FMOD_OK, unit->setParameter(6, 0.02f));
    ASSERT_EQ(FMOD_OK, unit->setParameter(5, -602.0f));
    ASSERT_EQ(FMOD_OK, unit->setParameter(0, 0.0f));
    const std::vector<float> second = Impulse(1200);
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_NEAR(i == 0 ? 1.0f : i == 960 ? 0.5f : 0.0f, second[i], 1e-3) << i;
    unit->release();
}

// The late tail alone, without high-frequency damping: it falls 60 dB in the decay time, so
// 60 x 0.5 / T dB between the windows at 0.3 s and 0.8 s; nothing arrives before the reverb
// delay of 0.02 s after the reflections delay of 0.01 s (1440 frames).
TEST_F(BuiltinUnitTest, ReverbTailFallsSixtyDecibelsInTheDecayTime)
{
    for (const float decay : {1.0f, 2.0f})
    {
        FMOD::DSP* unit = MakeReverb(m_System, m_Master,
                                     {{0, -10000.0f}, {1, 0.0f}, {3, decay}, {4, 1.0f}, {5, -10000.0f}, {6, 0.01f}, {7, 0.0f}, {8, 0.02f}});
        const std::vector<float> out = Impulse(48000);
        for (size_t i = 0; i < 1440; ++i)
            ASSERT_NEAR(0.0f, out[i], 1e-4) << i;
        const double drop = LevelOf(out, 0.3, 0.4) - LevelOf(out, 0.8, 0.9);
        EXPECT_NEAR(30.0 / decay, drop, 3.0) << decay;
        unit->release();
    }
}

// The delay lines' memory is written only by playing: a line played through holds noise, and a
// reset, the echo's delay set again (to the same value too) or a unit made after a played one is
// released must start from silence, so that an impulse comes back as the responses worked above:
// the echo's after each delay (10 ms = 480 frames; 500 ms = 24000, a line of pages of its own),
// the chorus's taps at 480 and 720 frames, the reverb's one reflection after 480.
TEST_F(BuiltinUnitTest, PlayedLinesStartSilentAfterResetDelaySetAgainOrReuse)
{
    enum Restart { kReset, kDelaySetAgain, kMadeAfterRelease };
    struct Case
    {
        FMOD_DSP_TYPE type;
        std::vector<std::pair<int, float>> settings;
        std::vector<std::pair<size_t, float>> peaks;   // everything else is silent
        float tolerance;
    };
    const Case cases[] = {
        {FMOD_DSP_TYPE_ECHO, {{0, 10.0f}, {4, 0.5f}}, {{0, 1.0f}, {480, 0.5f}, {960, 0.25f}, {1440, 0.125f}}, 1e-6f},
        {FMOD_DSP_TYPE_ECHO, {{0, 500.0f}, {4, 0.5f}}, {{0, 1.0f}, {24000, 0.5f}, {48000, 0.25f}}, 1e-6f},
        {FMOD_DSP_TYPE_CHORUS, {{4, 10.0f}, {5, 0.0f}, {6, 0.5f}}, {{0, 0.5f}, {480, 1.0f}, {720, 0.5f}}, 1e-6f},
        {FMOD_DSP_TYPE_SFXREVERB, {{0, -10000.0f}, {1, 0.0f}, {5, 0.0f}, {6, 0.01f}, {7, -10000.0f}}, {{480, 1.0f}}, 1e-4f},
    };
    std::vector<float> noise(50000);
    unsigned int seed = 12345;
    for (float& sample : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        sample = float(seed >> 8) / float(1u << 24) - 0.5f;
    }
    const auto make = [this](const Case& c) {
        FMOD::DSP* unit = nullptr;
        EXPECT_EQ(FMOD_OK, m_System->createDSPByType(c.type, &unit));
        for (const auto& setting : c.settings)
            EXPECT_EQ(FMOD_OK, unit->setParameter(setting.first, setting.second)) << setting.first;
        EXPECT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
        return unit;
    };
    for (const Case& c : cases)
        for (const Restart restart : {kReset, kDelaySetAgain, kMadeAfterRelease})
        {
            if (restart == kDelaySetAgain && c.type != FMOD_DSP_TYPE_ECHO)
                continue;
            FMOD::DSP* unit = make(c);
            ASSERT_NE(nullptr, unit);
            const std::vector<float> played = Through(noise);
            ASSERT_NE(0.0f, played[c.peaks.back().first + 1]) << "the line holds what was played";
            if (restart == kReset)
                ASSERT_EQ(FMOD_OK, unit->reset());
            else if (restart == kDelaySetAgain)
                ASSERT_EQ(FMOD_OK, unit->setParameter(0, c.settings[0].second));
            else
            {
                ASSERT_EQ(FMOD_OK, unit->release());
                unit = make(c);
                ASSERT_NE(nullptr, unit);
            }
            const std::vector<float> out = Impulse(unsigned(c.peaks.back().first + 100));
            size_t peak = 0;
            for (size_t i = 0; i < out.size(); ++i)
            {
                const bool atPeak = peak < c.peaks.size() && c.peaks[peak].first == i;
                ASSERT_NEAR(atPeak ? c.peaks[peak].second : 0.0f, out[i], c.tolerance) << c.type << " " << restart << " " << i;
                peak += atPeak ? 1 : 0;
            }
            unit->release();
        }
}
}
