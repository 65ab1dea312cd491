#include "External/FMOD/fmod.h"
#include "External/FMOD/TestFixtures/KitSounds.h"
#include "External/FMOD/WavFile.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Expected samples are worked by hand from the mixer's rules: a voice adds sample x volume x
// side gain (stereo balance: the far side 1 - |pan|, the near side 1), linear interpolation
// between frames, group volumes multiply on the way up.
namespace
{
const int kRate = 48000;
const unsigned int kBlock = 256;

void ChannelGroupCount(FMOD::ChannelGroup* group, int expected)
{
    int count = -1;
    group->getNumGroups(&count);
    EXPECT_EQ(expected, count);
}

class KitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_System = MakeManualKit(kRate, kBlock, 4);
        ASSERT_NE(nullptr, m_System);
        m_System->getMasterChannelGroup(&m_Master);
    }
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->release();
    }

    // A float sound of the given frames (mono unless channels says otherwise).
    FMOD::Sound* MakeSound(const std::vector<float>& samples, int channels = 1, int frequency = kRate, FMOD_MODE mode = FMOD_LOOP_OFF)
    {
        return MakeFloatSound(m_System, samples, channels, frequency, mode);
    }
    FMOD::Channel* Play(FMOD::Sound* sound, bool paused = false)
    {
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(FMOD_OK, m_System->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel));
        return channel;
    }
    std::vector<float> Mix(unsigned int frames)
    {
        std::vector<float> out(size_t(frames) * 2, -99.0f);
        EXPECT_EQ(FMOD_OK, m_System->mixFrames(out.data(), frames));
        return out;
    }

    FMOD::System* m_System = nullptr;
    FMOD::ChannelGroup* m_Master = nullptr;
};

struct PanCase
{
    float pan, volume, left, right;
};

TEST_F(KitTest, MonoVoiceReachesBothSidesByVolumeAndBalance)
{
    // A constant 0.8 voice: left = 0.8 x volume x min(1, 1 - pan), right = 0.8 x volume x min(1, 1 + pan).
    const PanCase cases[] = {
        {0.0f, 0.5f, 0.4f, 0.4f},
        {-1.0f, 1.0f, 0.8f, 0.0f},
        {0.5f, 1.0f, 0.4f, 0.8f},
        {0.25f, 0.25f, 0.15f, 0.2f},
    };
    FMOD::Sound* sound = MakeSound(std::vector<float>(1000, 0.8f), 1, kRate, FMOD_LOOP_NORMAL);
    for (const PanCase& c : cases)
    {
        FMOD::Channel* channel = Play(sound);
        channel->setPan(c.pan);
        channel->setVolume(c.volume);
        const std::vector<float> out = Mix(16);
        EXPECT_FLOAT_EQ(c.left, out[6]) << c.pan;
        EXPECT_FLOAT_EQ(c.right, out[7]) << c.pan;
        channel->stop();
    }
}

TEST_F(KitTest, EveryFrameOfARunOfAnyLengthGetsItsSideGains)
{
    // Sounds of 1 to 9 frames, mono and stereo, float and 16-bit, at pan 0.5 and volume 0.5:
    // left = x x 0.25, right = x x 0.5 (a mono sample on both sides, a stereo frame's own on
    // each); silence after the sound's end.
    for (const bool shorts : {false, true})
    {
        for (const int channels : {1, 2})
        {
            for (unsigned int frames = 1; frames <= 9; ++frames)
            {
                std::vector<float> values;
                std::vector<int16_t> words;
                for (unsigned int i = 0; i < frames * unsigned(channels); ++i)
                {
                    words.push_back(int16_t(int(i) * 1500 - 7000));
                    values.push_back(shorts ? float(words.back()) / 32768.0f : 0.1f + 0.05f * float(i) * (i % 2 == 0 ? 1.0f : -1.0f));
                }
                FMOD::Sound* sound = shorts ? MakeSampleSound(m_System, words, channels, kRate, FMOD_SOUND_FORMAT_PCM16, FMOD_LOOP_OFF) : MakeSound(values, channels);
                FMOD::Channel* channel = Play(sound);
                channel->setPan(0.5f);
                channel->setVolume(0.5f);
                const std::vector<float> out = Mix(frames + 2);
                for (unsigned int f = 0; f < frames + 2; ++f)
                {
                    const float left = f < frames ? values[f * unsigned(channels)] * 0.25f : 0.0f;
                    const float right = f < frames ? values[f * unsigned(channels) + unsigned(channels) - 1] * 0.5f : 0.0f;
                    EXPECT_FLOAT_EQ(left, out[2 * f]) << shorts << " " << channels << " " << frames << " " << f;
                    EXPECT_FLOAT_EQ(right, out[2 * f + 1]) << shorts << " " << channels << " " << frames << " " << f;
                }
                sound->release();
            }
        }
    }
}

TEST_F(KitTest, VoicesSumAndGroupVolumesMultiply)
{
    FMOD::ChannelGroup* outer = nullptr;
    FMOD::ChannelGroup* inner = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createChannelGroup("outer", &outer));
    ASSERT_EQ(FMOD_OK, m_System->createChannelGroup("inner", &inner));
    ASSERT_EQ(FMOD_OK, outer->addGroup(inner));
    outer->setVolume(0.5f);
    inner->setVolume(0.5f);
    FMOD::Sound* a = MakeSound(std::vector<float>(100, 0.5f));
    FMOD::Sound* b = MakeSound(std::vector<float>(100, 0.25f));
    Play(a)->setChannelGroup(inner);
    Play(b);
    // 0.5 x 0.5 x 0.5 through both groups, plus 0.25 in the master group: 0.375.
    const std::vector<float> out = Mix(4);
    EXPECT_FLOAT_EQ(0.375f, out[0]);
    EXPECT_FLOAT_EQ(0.375f, out[1]);
    ChannelGroupCount(outer, 1);
    inner->setMute(true);
    EXPECT_FLOAT_EQ(0.25f, Mix(1)[0]);
}

struct SpatialCase
{
    const char* name;
    FMOD_VECTOR position;
    float panLevel, spread, pan, left, right;
};

float QuarterRolloff(FMOD::Channel*, float)
{
    return 0.25f;
}

TEST_F(KitTest, A3DVoiceBlendsItsAttenuationAndDirectionWithItsTwoDimensionalPan)
{
    // Listener 0 at the origin facing +z, up +y (right is +x). A constant 0.8 voice with
    // minimum distance 1: attenuation 1 / (1 + (d - 1)) = 0.1 at d = 10; direction pan = the
    // unit offset along +x, times 1 - spread / 360; each side = 0.8 x ((1 - level) x the 2D
    // side + level x attenuation x min(1, 1 -/+ direction pan)).
    const SpatialCase cases[] = {
        {"ahead", {0, 0, 10}, 1.0f, 0.0f, 0.0f, 0.08f, 0.08f},
        {"right", {10, 0, 0}, 1.0f, 0.0f, 0.0f, 0.0f, 0.08f},
        {"left, spread 180", {-10, 0, 0}, 1.0f, 180.0f, 0.0f, 0.08f, 0.04f},
        {"half 3D", {0, 0, 10}, 0.5f, 0.0f, 0.0f, 0.44f, 0.44f},
        {"2D panned left", {10, 0, 0}, 0.0f, 0.0f, -1.0f, 0.8f, 0.0f},
        {"spread 360", {10, 0, 0}, 1.0f, 360.0f, 0.0f, 0.08f, 0.08f},
    };
    const FMOD_VECTOR origin = {0, 0, 0}, forward = {0, 0, 1}, up = {0, 1, 0};
    ASSERT_EQ(FMOD_OK, m_System->set3DListenerAttributes(0, &origin, &origin, &forward, &up));
    FMOD::Sound* sound = MakeSound(std::vector<float>(1000, 0.8f), 1, kRate, FMOD_LOOP_NORMAL | FMOD_3D);
    for (const SpatialCase& c : cases)
    {
        FMOD::Channel* channel = Play(sound, true);
        ASSERT_EQ(FMOD_OK, channel->set3DMinMaxDistance(1.0f, 10000.0f));
        ASSERT_EQ(FMOD_OK, channel->set3DPanLevel(c.panLevel));
        ASSERT_EQ(FMOD_OK, channel->set3DSpread(c.spread));
        ASSERT_EQ(FMOD_OK, channel->setPan(c.pan));
        ASSERT_EQ(FMOD_OK, channel->set3DAttributes(&c.position, &origin));
        channel->setPaused(false);
        const std::vector<float> out = Mix(4);
        EXPECT_NEAR(c.left, out[6], 1e-6f) << c.name;
        EXPECT_NEAR(c.right, out[7], 1e-6f) << c.name;
        channel->stop();
    }

    // The system's rolloff callback replaces the built-in curve; the update asks it again
    // after the listener moved.
    ASSERT_EQ(FMOD_OK, m_System->set3DRolloffCallback(&QuarterRolloff));
    FMOD::Channel* channel = Play(sound, true);
    const FMOD_VECTOR ahead = {0, 0, 10};
    channel->set3DAttributes(&ahead, &origin);
    channel->setPaused(false);
    EXPECT_NEAR(0.2f, Mix(2)[2], 1e-6f);
    ASSERT_EQ(FMOD_OK, m_System->set3DRolloffCallback(nullptr));
    const FMOD_VECTOR near = {0, 0, 9};
    m_System->set3DListenerAttributes(0, &near, nullptr, nullptr, nullptr);
    m_System->update();
    EXPECT_NEAR(0.8f, Mix(2)[2], 1e-6f);      // at the minimum distance: attenuation 1
}

struct ConeCase
{
    const char* name;
    FMOD_VECTOR orientation;
    float inside, outside, outsideVolume, gain;
};

TEST_F(KitTest, ACone3DVoiceIsHeardByItsAngleFromTheConeAxis)
{
    // The voice (constant 0.8, minimum distance 1) 10 units ahead of the listener: attenuation
    // 0.1, so each side is 0.08 x the cone's gain. The way from the voice to the listener is -z;
    // the angle to it from the axis: (0, 0, -1) 0 degrees, (1, 0, -1) 45, (1, 0, 0) 90,
    // (0, 0, 1) 180. Inside 60 and outside 240 give full gain to 30 degrees, the outside volume
    // 0.25 from 120, and 1 - 0.75 x (angle - 30) / 90 between: 0.875 at 45, 0.5 at 90.
    const ConeCase cases[] = {
        {"no cone: behind", {0, 0, 1}, 360.0f, 360.0f, 1.0f, 1.0f},
        {"facing the listener", {0, 0, -1}, 60.0f, 240.0f, 0.25f, 1.0f},
        {"45 degrees off", {1, 0, -1}, 60.0f, 240.0f, 0.25f, 0.875f},
        {"side on", {1, 0, 0}, 60.0f, 240.0f, 0.25f, 0.5f},
        {"behind", {0, 0, 1}, 60.0f, 240.0f, 0.25f, 0.25f},
        {"behind, silent outside", {0, 0, 4}, 0.0f, 0.0f, 0.0f, 0.0f},
        {"zero axis", {0, 0, 0}, 0.0f, 0.0f, 0.0f, 1.0f},
    };
    const FMOD_VECTOR origin = {0, 0, 0}, forward = {0, 0, 1}, up = {0, 1, 0}, ahead = {0, 0, 10};
    ASSERT_EQ(FMOD_OK, m_System->set3DListenerAttributes(0, &origin, &origin, &forward, &up));
    FMOD::Sound* sound = MakeSound(std::vector<float>(1000, 0.8f), 1, kRate, FMOD_LOOP_NORMAL | FMOD_3D);
    for (const ConeCase& c : cases)
    {
        FMOD::Channel* channel = Play(sound, true);
        ASSERT_EQ(FMOD_OK, channel->set3DMinMaxDistance(1.0f, 10000.0f));
        ASSERT_EQ(FMOD_OK, channel->set3DAttributes(&ahead, &origin));
        FMOD_VECTOR orientation = c.orientation;
        ASSERT_EQ(FMOD_OK, channel->set3DConeOrientation(&orientation));
        ASSERT_EQ(FMOD_OK, channel->set3DConeSettings(c.inside, c.outside, c.outsideVolume));
        channel->setPaused(false);
        const std::vector<float> out = Mix(4);
        EXPECT_NEAR(0.08f * c.gain, out[6], 1e-6f) << c.name;
        EXPECT_NEAR(0.08f * c.gain, out[7], 1e-6f) << c.name;
        channel->stop();
    }
    // A new voice on the channel starts without a cone; settings out of range are refused.
    FMOD::Channel* channel = Play(sound, true);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->set3DConeSettings(90.0f, 45.0f, 0.5f));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->set3DConeSettings(90.0f, 400.0f, 0.5f));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, channel->set3DConeSettings(90.0f, 180.0f, 1.5f));
    ASSERT_EQ(FMOD_OK, channel->set3DMinMaxDistance(1.0f, 10000.0f));
    ASSERT_EQ(FMOD_OK, channel->set3DAttributes(&ahead, &origin));
    channel->setPaused(false);
    EXPECT_NEAR(0.08f, Mix(4)[6], 1e-6f);
}

TEST_F(KitTest, ASourceApproachingTheListenerPlaysFasterByTheDopplerRatio)
{
    // A ramp (frame i holds i / 1000) 1 unit ahead of the listener, at the minimum distance,
    // closing at 34 units a second: the rate rises by 340 / (340 - 34) = 1.1111, so output
    // frame k reads frame k x 1.1111 (interpolated). A doppler level of 0 keeps the rate.
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 1000.0f;
    FMOD::Sound* sound = MakeSound(ramp, 1, kRate, FMOD_3D);
    const FMOD_VECTOR origin = {0, 0, 0}, forward = {0, 0, 1}, up = {0, 1, 0};
    m_System->set3DListenerAttributes(0, &origin, &origin, &forward, &up);
    const FMOD_VECTOR ahead = {0, 0, 1}, closing = {0, 0, -34};
    for (float level : {1.0f, 0.0f})
    {
        FMOD::Channel* channel = Play(sound, true);
        channel->set3DDopplerLevel(level);
        channel->set3DAttributes(&ahead, &closing);
        channel->setPaused(false);
        const std::vector<float> out = Mix(10);
        const double rate = level > 0.0f ? 340.0 / 306.0 : 1.0;
        EXPECT_NEAR(9.0 * rate / 1000.0, out[18], 1e-5) << level;
        channel->stop();
    }
}

TEST_F(KitTest, HalfRateSoundIsInterpolatedBetweenFrames)
{
    // At 24000 Hz into 48000 Hz each output frame steps half a frame: 0, 0.5, 1, 0.75, 0.5.
    Play(MakeSound({0.0f, 1.0f, 0.5f, 0.5f}, 1, kRate / 2));
    const std::vector<float> out = Mix(5);
    const float expected[] = {0.0f, 0.5f, 1.0f, 0.75f, 0.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(expected[i], out[size_t(i) * 2]) << i;
}

TEST_F(KitTest, ALoopingVoiceAtTheOutputRateWrapsAtItsLoopEnd)
{
    struct LoopCase
    {
        unsigned int start, end;            // loop points, frames (end inclusive)
        float expected[9];
    };
    // 0.1 0.2 0.3 0.4 played whole, then from the loop start to the loop end, over and over.
    const LoopCase cases[] = {
        {0, 3, {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f}},
        {1, 2, {0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.2f, 0.3f, 0.2f, 0.3f}},
    };
    for (const LoopCase& c : cases)
    {
        FMOD::Sound* sound = MakeSound({0.1f, 0.2f, 0.3f, 0.4f}, 1, kRate, FMOD_LOOP_NORMAL);
        ASSERT_EQ(FMOD_OK, sound->setLoopPoints(c.start, FMOD_TIMEUNIT_PCM, c.end, FMOD_TIMEUNIT_PCM));
        FMOD::Channel* channel = Play(sound);
        const std::vector<float> out = Mix(9);
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], out[size_t(i) * 2]) << c.start << " " << i;
        channel->stop();
        sound->release();
    }
}

TEST_F(KitTest, StartDelayIsSampleAccurateOnTheDSPClock)
{
    std::vector<float> ramp(400);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i + 1) / 1000.0f;
    FMOD::Channel* channel = Play(MakeSound(ramp), true);
    ASSERT_EQ(FMOD_OK, channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 300));
    channel->setPaused(false);
    const std::vector<float> out = Mix(2 * kBlock);
    // Silent up to clock 299, the first frame (0.001) at clock 300, the next after it.
    EXPECT_EQ(0.0f, out[299 * 2]);
    EXPECT_FLOAT_EQ(0.001f, out[300 * 2]);
    EXPECT_FLOAT_EQ(0.002f, out[301 * 2]);
    unsigned int high = 1, low = 0;
    m_System->getDSPClock(&high, &low);
    EXPECT_EQ(0u, high);
    EXPECT_EQ(2 * kBlock, low);
}

struct EndRecord
{
    int calls = 0;
    std::thread::id thread;
    void* userData = nullptr;
};
EndRecord gEnd;

FMOD_RESULT RecordEnd(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
    {
        ++gEnd.calls;
        gEnd.thread = std::this_thread::get_id();
        channel->getUserData(&gEnd.userData);
    }
    return FMOD_OK;
}

TEST_F(KitTest, EndDelayEndsTheVoiceAndTheNextUpdateReportsIt)
{
    gEnd = EndRecord();
    int tag = 0;
    FMOD::Channel* channel = Play(MakeSound(std::vector<float>(1000, 0.5f)));
    channel->setUserData(&tag);
    channel->setCallback(&RecordEnd);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 0, 10);
    const std::vector<float> out = Mix(16);
    EXPECT_FLOAT_EQ(0.5f, out[9 * 2]);
    EXPECT_EQ(0.0f, out[10 * 2]);
    // Ended while mixing, reported only by the update, on the caller's thread.
    EXPECT_EQ(0, gEnd.calls);
    m_System->update();
    EXPECT_EQ(1, gEnd.calls);
    EXPECT_EQ(std::this_thread::get_id(), gEnd.thread);
    EXPECT_EQ(&tag, gEnd.userData);
    bool playing = true;
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
    EXPECT_FALSE(playing);
}

TEST_F(KitTest, StopReportsTheEndAtOnceAndARunOutVoiceAtTheUpdate)
{
    gEnd = EndRecord();
    FMOD::Sound* sound = MakeSound(std::vector<float>(10, 0.5f));
    FMOD::Channel* stopped = Play(sound);
    stopped->setCallback(&RecordEnd);
    EXPECT_EQ(FMOD_OK, stopped->stop());
    EXPECT_EQ(1, gEnd.calls);
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, stopped->stop());
    FMOD::Channel* runOut = Play(sound);
    runOut->setCallback(&RecordEnd);
    Mix(16);
    EXPECT_EQ(1, gEnd.calls);
    m_System->update();
    EXPECT_EQ(2, gEnd.calls);
}

// An end callback that stops another voice and plays a long sound twice: the second lands on the
// stopped voice's channel (the first on the ended voice's own).
struct RestartRecord
{
    FMOD::System* system = nullptr;
    FMOD::Sound* sound = nullptr;
    FMOD::Channel* other = nullptr;
    FMOD::Channel* restarted = nullptr;
    int ends = 0;
};
RestartRecord gRestart;

FMOD_RESULT StopTheOtherAndPlayTwice(FMOD::Channel*, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_OK;
    ++gRestart.ends;
    FMOD::Channel* other = gRestart.other;
    gRestart.other = nullptr;
    if (other == nullptr)
        return FMOD_OK;
    other->stop();
    FMOD::Channel* first = nullptr;
    gRestart.system->playSound(FMOD_CHANNEL_FREE, gRestart.sound, false, &first);
    gRestart.system->playSound(FMOD_CHANNEL_FREE, gRestart.sound, false, &gRestart.restarted);
    return FMOD_OK;
}

TEST_F(KitTest, AVoiceThatAnEarlierEndCallbackStartsAnewIsNotReportedAsEnded)
{
    gRestart = RestartRecord();
    FMOD::Sound* shortSound = MakeSound(std::vector<float>(10, 0.5f));
    gRestart.system = m_System;
    gRestart.sound = MakeSound(std::vector<float>(100000, 0.25f));
    FMOD::Channel* first = Play(shortSound);
    FMOD::Channel* second = Play(shortSound);
    first->setCallback(&StopTheOtherAndPlayTwice);
    second->setCallback(&StopTheOtherAndPlayTwice);
    gRestart.other = second;
    Mix(16);                                     // both run out
    m_System->update();
    EXPECT_EQ(2, gRestart.ends) << "the first voice's end, then the second's when its callback stops it";
    ASSERT_EQ(second, gRestart.restarted) << "the second sound played takes the stopped voice's channel";
    bool playing = false;
    EXPECT_EQ(FMOD_OK, gRestart.restarted->isPlaying(&playing));
    EXPECT_TRUE(playing) << "the voice started on it has not ended";
}

TEST_F(KitTest, PauseDelayHoldsTheVoiceAtItsClock)
{
    FMOD::Channel* channel = Play(MakeSound(std::vector<float>(1000, 0.5f)));
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, 0, 5);
    const std::vector<float> out = Mix(8);
    EXPECT_FLOAT_EQ(0.5f, out[4 * 2]);
    EXPECT_EQ(0.0f, out[5 * 2]);
    bool paused = false;
    channel->getPaused(&paused);
    EXPECT_TRUE(paused);
    unsigned int position = 0;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(5u, position);
}

TEST_F(KitTest, EveryVirtualVoiceTakenRefusesPlay)
{
    FMOD::Sound* sound = MakeSound(std::vector<float>(10, 0.5f));
    for (int i = 0; i < 4; ++i)
        Play(sound);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_ERR_CHANNEL_ALLOC, m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    int playing = 0;
    m_System->getChannelsPlaying(&playing);
    EXPECT_EQ(4, playing);
}

FMOD_RESULT Double(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    for (unsigned int i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = in[i] * 2.0f;
    return FMOD_OK;
}

TEST_F(KitTest, UnitAddedToAGroupSitsBelowItsHeadAndProcessesItsMix)
{
    FMOD_DSP_DESCRIPTION description;
    std::memset(&description, 0, sizeof(description));
    std::strcpy(description.name, "Doubler");
    description.read = &Double;
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createDSP(&description, &unit));
    ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
    // head -> unit -> the group's mix unit; the head's output is the system's output unit.
    FMOD::DSP* head = nullptr;
    FMOD::DSP* below = nullptr;
    FMOD::DSP* mix = nullptr;
    FMOD::DSP* output = nullptr;
    m_Master->getDSPHead(&head);
    head->getInput(0, &below, nullptr);
    EXPECT_EQ(unit, below);
    ASSERT_EQ(FMOD_OK, below->getInput(0, &mix, nullptr));
    char name[32];
    mix->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("ChannelGroup Mix", name);
    ASSERT_EQ(FMOD_OK, head->getOutput(0, &output, nullptr));
    // A unit fed by the head cannot also feed it.
    EXPECT_EQ(FMOD_ERR_DSP_CONNECTION, unit->addInput(head, nullptr));

    Play(MakeSound(std::vector<float>(100, 0.25f)));
    EXPECT_FLOAT_EQ(0.5f, Mix(2)[0]);
    unit->setBypass(true);
    EXPECT_FLOAT_EQ(0.25f, Mix(2)[0]);
}

// The energy of a stereo mix from frame onwards.
double EnergyFrom(const std::vector<float>& out, size_t frame)
{
    double energy = 0.0;
    for (size_t i = frame * 2; i < out.size(); ++i)
        energy += double(out[i]) * out[i];
    return energy;
}

// An impulse (1, then silence) played in 2D at a channel reverb level (mB), mixed over 0.1 s
// after an update: the energy after its first frame, once the tail of the one before has died
// down.
class ReverbKitTest : public KitTest
{
protected:
    double TailEnergy(int room)
    {
        if (m_Impulse == nullptr)
        {
            std::vector<float> impulse(4800, 0.0f);
            impulse[0] = 1.0f;
            m_Impulse = MakeSound(impulse);
        }
        FMOD::Channel* channel = Play(m_Impulse, true);
        const FMOD_REVERB_CHANNELPROPERTIES send = {0, room, 0, nullptr};
        channel->setReverbProperties(&send);
        m_System->update();
        channel->setPaused(false);
        const std::vector<float> out = Mix(4800);
        channel->stop();
        Mix(unsigned(kRate));
        return EnergyFrom(out, 1);
    }
    // A short hall (room 0, decay 0.05 s) around a point, full within 5 units and gone at 10;
    // started as a scene's zone is, an update comes between its making and its setting up.
    FMOD::Reverb3D* MakeHall(const FMOD_VECTOR& at, bool asAZoneStarts = false)
    {
        FMOD::Reverb3D* reverb = nullptr;
        if (m_System->createReverb(&reverb) != FMOD_OK)
            return nullptr;
        if (asAZoneStarts)
            m_System->update();
        FMOD_REVERB_PROPERTIES hall;
        reverb->getProperties(&hall);
        hall.Room = 0;
        hall.Reflections = 0;
        hall.Reverb = 0;
        hall.ReflectionsDelay = 0.005f;
        hall.ReverbDelay = 0.01f;
        hall.DecayTime = 0.05f;
        if (reverb->set3DAttributes(&at, 5.0f, 10.0f) != FMOD_OK || reverb->setProperties(&hall) != FMOD_OK)
            return nullptr;
        return reverb;
    }

    FMOD::Sound* m_Impulse = nullptr;
};

TEST_F(ReverbKitTest, AReverbHeardAtTheListenerAddsATailThatItsSphereAndTheVoicesSendDecide)
{
    // Without a reverb nothing follows the impulse; with the listener inside a reverb's sphere a
    // tail follows after the reflections' delay; outside its maximum distance, or from a voice
    // whose reverb level is -10000 mB, nothing does.
    EXPECT_EQ(0.0, TailEnergy(0));

    const FMOD_VECTOR origin = {0, 0, 0};
    FMOD::Reverb3D* reverb = MakeHall(origin);
    ASSERT_NE(nullptr, reverb);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, reverb->set3DAttributes(&origin, 5.0f, 4.0f));
    const double inside = TailEnergy(0);
    EXPECT_GT(inside, 1e-4);
    // (What remains is the earlier tail dying away: below a millionth of it.)
    EXPECT_LT(TailEnergy(-10000), inside * 1e-6);

    // Halfway between the distances the room is 6 dB down (2000 log10 0.5 mB): the tail's
    // energy falls to about a quarter.
    const FMOD_VECTOR halfway = {7.5f, 0, 0}, outside = {20.0f, 0, 0};
    m_System->set3DListenerAttributes(0, &halfway, nullptr, nullptr, nullptr);
    const double half = TailEnergy(0);
    EXPECT_NEAR(0.25, half / inside, 0.05);
    m_System->set3DListenerAttributes(0, &outside, nullptr, nullptr, nullptr);
    EXPECT_LT(TailEnergy(0), inside * 1e-6);
    reverb->setActive(false);
    m_System->set3DListenerAttributes(0, &origin, nullptr, nullptr, nullptr);
    EXPECT_LT(TailEnergy(0), inside * 1e-6);
    ASSERT_EQ(FMOD_OK, reverb->release());
}

// Reverbs started one at a time, each made, then placed and set up after an update, as scene
// zones start: 600 beyond the listener's reach (weight 0) around one hall in reach, a third of
// the others released along the way. The hall is heard as it is alone (within the 3% its tail
// varies by from one impulse to the next), at the origin and halfway out; released, it leaves
// the others silent.
TEST_F(ReverbKitTest, ReverbsOutOfReachStartedAmongOneInReachLeaveItsTail)
{
    const FMOD_VECTOR origin = {0, 0, 0}, halfway = {7.5f, 0, 0};
    FMOD::Reverb3D* hall = MakeHall(origin);
    ASSERT_NE(nullptr, hall);
    const double alone = TailEnergy(0);
    m_System->set3DListenerAttributes(0, &halfway, nullptr, nullptr, nullptr);
    const double aloneHalfway = TailEnergy(0);
    m_System->set3DListenerAttributes(0, &origin, nullptr, nullptr, nullptr);
    ASSERT_GT(alone, 1e-4);
    ASSERT_EQ(FMOD_OK, hall->release());

    std::vector<FMOD::Reverb3D*> crowd;
    for (int i = 0; i < 601; ++i)
    {
        const FMOD_VECTOR at = {i == 299 ? 0.0f : 100.0f + float(i), 0, 0};
        crowd.push_back(MakeHall(at, true));
        ASSERT_NE(nullptr, crowd.back());
        m_System->update();
        if (i % 3 == 1)
        {
            ASSERT_EQ(FMOD_OK, crowd[size_t(i - 1)]->release());
            crowd[size_t(i - 1)] = nullptr;
        }
    }
    EXPECT_NEAR(1.0, TailEnergy(0) / alone, 0.05);
    m_System->set3DListenerAttributes(0, &halfway, nullptr, nullptr, nullptr);
    EXPECT_NEAR(1.0, TailEnergy(0) / aloneHalfway, 0.05);
    m_System->set3DListenerAttributes(0, &origin, nullptr, nullptr, nullptr);
    ASSERT_EQ(FMOD_OK, crowd[299]->release());
    crowd[299] = nullptr;
    EXPECT_LT(TailEnergy(0), alone * 1e-6);
    for (FMOD::Reverb3D* reverb : crowd)
    {
        if (reverb != nullptr)
        {
            ASSERT_EQ(FMOD_OK, reverb->release());
        }
    }
}

// Reverbs out of reach (weight 0; some inactive) released one at a time, an update after each,
// around a hall in reach made among them or after: the released leave holes, the last ones drop
// off the end and the list squeezes its holes out once they outnumber the reverbs, while the
// blend keeps the ones it has taken. A hall made after the releases is heard as it is alone. Then
// a reverb left as made (a silent room, in full at the listener) joins the blend and quietens the
// hall's tail: as much as when the reverbs left and it are made afresh, in the same order.
TEST_F(ReverbKitTest, ReverbsReleasedAroundAHallLeaveTheBlendOfThoseLeft)
{
    const FMOD_VECTOR origin = {0, 0, 0};
    FMOD::Reverb3D* lone = MakeHall(origin);
    ASSERT_NE(nullptr, lone);
    const double alone = TailEnergy(0);
    ASSERT_GT(alone, 1e-4);
    ASSERT_EQ(FMOD_OK, lone->release());

    const int kMadeLast = -1;
    const struct
    {
        const char* name;
        int count;
        std::vector<int> inactive, released;
        int hall;                               // the reverb in reach among the count, or kMadeLast
    } cases[] = {
        {"the last, inactive", 3, {2}, {2}, 0},
        {"the last, inactive, the hall made after", 3, {2}, {2}, kMadeLast},
        {"the last two, inactive", 4, {2, 3}, {3, 2}, 0},
        {"the last, active", 3, {}, {2}, kMadeLast},
        {"the middle", 5, {}, {2}, kMadeLast},
        {"the first", 5, {}, {0}, kMadeLast},
        {"twice, squeezed", 3, {1}, {0, 1}, kMadeLast},
        {"a middle one, then the inactive last", 4, {3}, {1, 3}, 0},
        {"three inactive before the hall, squeezed", 5, {0, 1, 2}, {0, 1, 2}, 4},
        {"inactive around the hall, squeezed", 6, {0, 1, 4, 5}, {5, 0, 1, 4}, 2},
    };
    // Makes the reverbs of the case (all, or only those it keeps), each started as a zone starts,
    // and the hall made last; the reverb left as made is added when joined.
    const auto make = [&](const auto& c, bool keptOnly, bool joined) {
        std::vector<FMOD::Reverb3D*> made;
        for (int i = 0; i < c.count; ++i)
        {
            const bool released = std::find(c.released.begin(), c.released.end(), i) != c.released.end();
            if (keptOnly && released)
                continue;
            const FMOD_VECTOR at = {i == c.hall ? 0.0f : 100.0f + 20.0f * float(i), 0, 0};
            made.push_back(MakeHall(at, true));
            EXPECT_NE(nullptr, made.back()) << c.name;
            m_System->update();
            if (std::find(c.inactive.begin(), c.inactive.end(), i) != c.inactive.end())
                made.back()->setActive(false);
        }
        if (keptOnly && c.hall == kMadeLast)
            made.push_back(MakeHall(origin, true));
        if (keptOnly && joined)
        {
            made.push_back(nullptr);
            EXPECT_EQ(FMOD_OK, m_System->createReverb(&made.back()));
        }
        m_System->update();
        return made;
    };
    const auto releaseAll = [](std::vector<FMOD::Reverb3D*>& made) {
        for (FMOD::Reverb3D*& reverb : made)
        {
            if (reverb != nullptr)
                reverb->release();
            reverb = nullptr;
        }
    };
    for (const auto& c : cases)
    {
        std::vector<FMOD::Reverb3D*> made = make(c, false, false);
        for (size_t i = 0; i < c.released.size(); ++i)
        {
            ASSERT_EQ(FMOD_OK, made[size_t(c.released[i])]->release()) << c.name;
            made[size_t(c.released[i])] = nullptr;
            m_System->update();
        }
        if (c.hall == kMadeLast)
            made.push_back(MakeHall(origin, true));
        EXPECT_NEAR(1.0, TailEnergy(0) / alone, 0.05) << c.name;
        made.push_back(nullptr);
        ASSERT_EQ(FMOD_OK, m_System->createReverb(&made.back())) << c.name;
        const double joined = TailEnergy(0);
        releaseAll(made);

        std::vector<FMOD::Reverb3D*> afresh = make(c, true, true);
        const double expected = TailEnergy(0);
        releaseAll(afresh);
        EXPECT_LT(expected, alone * 0.5) << c.name;
        EXPECT_NEAR(1.0, joined / expected, 0.05) << c.name;
        EXPECT_LT(TailEnergy(0), alone * 1e-6) << c.name;
    }
}

// A unit that makes a constant 0.3 of nothing.
FMOD_RESULT ConstantSource(FMOD_DSP_STATE*, float*, float* out, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = 0.3f;
    return FMOD_OK;
}

TEST_F(KitTest, AUnitPlayedAsAVoiceMixesItsOutputAndEndsWithTheUnit)
{
    FMOD_DSP_DESCRIPTION description;
    std::memset(&description, 0, sizeof(description));
    std::strcpy(description.name, "Constant");
    description.read = &ConstantSource;
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createDSP(&description, &unit));
    FMOD::Channel* voice = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->playDSP(FMOD_CHANNEL_FREE, unit, true, &voice));
    gEnd = EndRecord();
    voice->setCallback(&RecordEnd);
    // Paused, it adds nothing; playing at volume 0.5, in 2D, panned fully right: 0.15 on the
    // right only.
    EXPECT_FLOAT_EQ(0.0f, Mix(2)[0]);
    voice->setVolume(0.5f);
    voice->set3DPanLevel(0.0f);
    voice->setPan(1.0f);
    voice->setPaused(false);
    const std::vector<float> out = Mix(4);
    EXPECT_FLOAT_EQ(0.0f, out[6]);
    EXPECT_FLOAT_EQ(0.15f, out[7]);
    unsigned int position = 7;
    EXPECT_EQ(FMOD_OK, voice->getPosition(&position, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(0u, position);
    ASSERT_EQ(FMOD_OK, unit->release());
    EXPECT_EQ(1, gEnd.calls);
    bool playing = true;
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, voice->isPlaying(&playing));
    EXPECT_FLOAT_EQ(0.0f, Mix(2)[1]);
}

// A unit whose processing reads a gain its user data points at; its release frees the gain.
FMOD_RESULT ScaleByUserGain(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    void* gain = nullptr;
    state->instance->getUserData(&gain);
    for (unsigned int i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = in[i] * *static_cast<const float*>(gain);
    return FMOD_OK;
}

FMOD_RESULT FreeUserGain(FMOD_DSP_STATE* state)
{
    void* gain = nullptr;
    state->instance->getUserData(&gain);
    delete static_cast<float*>(gain);
    state->instance->setUserData(nullptr);
    return FMOD_OK;
}

TEST_F(KitTest, AReleasedUnitIsOutOfTheMixBeforeItsReleaseCallbackRuns)
{
    // The mixer thread mixes the whole time units are added and released: a release callback that
    // ran while the unit was still in the graph would free what the mixer reads.
    Play(MakeSound(std::vector<float>(100, 0.25f), 1, kRate, FMOD_LOOP_NORMAL));
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<float> out(size_t(kBlock) * 2);
        while (!done.load())
            m_System->mixFrames(out.data(), kBlock);
    });
    FMOD_DSP_DESCRIPTION description;
    std::memset(&description, 0, sizeof(description));
    std::strcpy(description.name, "User gain");
    description.read = &ScaleByUserGain;
    description.release = &FreeUserGain;
    for (int i = 0; i < 200; ++i)
    {
        description.userdata = new float(0.5f);
        FMOD::DSP* unit = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->createDSP(&description, &unit));
        ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
        std::this_thread::yield();
        ASSERT_EQ(FMOD_OK, unit->release());
    }
    done = true;
    mixer.join();
    EXPECT_FLOAT_EQ(0.25f, Mix(2)[0]);
}

TEST_F(KitTest, NonBlockingSoundOpensAtTheNextUpdate)
{
    std::vector<uint8_t> wav;
    AppendFloatWavHeader(wav, 1, kRate, 2);
    const float frames[2] = {0.5f, -0.5f};
    wav.insert(wav.end(), reinterpret_cast<const uint8_t*>(frames), reinterpret_cast<const uint8_t*>(frames) + 8);
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(wav.size());
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY | FMOD_NONBLOCKING, &info, &sound));
    wav.assign(wav.size(), 0); // the request was copied
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_LOADING, state);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_ERR_NOTREADY, m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    m_System->update();
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_READY, state);
    unsigned int length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(2u, length);
}

// Sounds opened without blocking, some released before the update that opens them: the last, the
// first, one in the middle, and most of them (the list squeezes its holes out). Each left opens
// at the update with its own length (sound i has i + 1 frames), and the system's release takes
// the rest.
TEST_F(KitTest, SoundsReleasedBeforeTheirOpenLeaveTheOthersOpening)
{
    const struct
    {
        int count;
        std::vector<int> released;
    } cases[] = {
        {4, {3}}, {4, {0}}, {5, {2}}, {8, {7, 0, 3, 1, 2, 4}}, {3, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        std::vector<FMOD::Sound*> sounds;
        for (int i = 0; i < c.count; ++i)
        {
            std::vector<uint8_t> wav;
            AppendFloatWavHeader(wav, 1, kRate, unsigned(i + 1));
            const std::vector<float> frames(size_t(i + 1), 0.25f);
            wav.insert(wav.end(), reinterpret_cast<const uint8_t*>(frames.data()), reinterpret_cast<const uint8_t*>(frames.data() + frames.size()));
            FMOD_CREATESOUNDEXINFO info;
            std::memset(&info, 0, sizeof(info));
            info.cbsize = sizeof(info);
            info.length = unsigned(wav.size());
            sounds.push_back(nullptr);
            ASSERT_EQ(FMOD_OK, m_System->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY | FMOD_NONBLOCKING, &info,
                                                     &sounds.back()));
        }
        for (const int i : c.released)
        {
            ASSERT_EQ(FMOD_OK, sounds[size_t(i)]->release());
            sounds[size_t(i)] = nullptr;
        }
        m_System->update();
        for (size_t i = 0; i < sounds.size(); ++i)
        {
            if (sounds[i] == nullptr)
                continue;
            FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
            sounds[i]->getOpenState(&state, nullptr, nullptr, nullptr);
            EXPECT_EQ(FMOD_OPENSTATE_READY, state) << c.count << " " << i;
            unsigned int length = 0;
            sounds[i]->getLength(&length, FMOD_TIMEUNIT_PCM);
            EXPECT_EQ(unsigned(i + 1), length) << c.count << " " << i;
        }
    }
}

double gClock = 0.0;
double TestClock(void*) { return gClock; }

TEST(KitCaptureTest, CaptureWritesTheMasterMixThatTheClockOwesAsAFloatWav)
{
    const std::string path = ::testing::TempDir() + "kit-capture.wav";
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    system->setOutput(FMOD_OUTPUTTYPE_WAVWRITER);
    system->setSoftwareFormat(8000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
    system->setDSPBufferSize(100, 2);
    ASSERT_EQ(FMOD_OK, system->init(2, FMOD_INIT_NORMAL, const_cast<char*>(path.c_str())));
    system->setOutputClock(&TestClock, nullptr);
    gClock = 10.0;
    system->update();                      // the clock's start: nothing owed
    std::vector<uint8_t> wav;
    AppendFloatWavHeader(wav, 1, 8000, 1);
    const float one = 0.25f;
    wav.insert(wav.end(), reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(wav.size());
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound));
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    // 0.0375 s at 8000 Hz is 300 frames: three whole blocks of 100.
    gClock = 10.0375;
    system->update();
    system->release();

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    std::vector<uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    WavInfo read;
    ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), read));
    EXPECT_EQ(FMOD_SOUND_FORMAT_PCMFLOAT, read.format);
    EXPECT_EQ(2, read.channels);
    EXPECT_EQ(8000, read.sampleRate);
    ASSERT_EQ(300u * 2 * 4, read.dataBytes);
    float first[4];
    std::memcpy(first, bytes.data() + read.dataOffset, sizeof(first));
    EXPECT_FLOAT_EQ(0.25f, first[0]);
    EXPECT_FLOAT_EQ(0.25f, first[1]);
    EXPECT_EQ(0.0f, first[2]);
    std::remove(path.c_str());
}

TEST(KitCaptureTest, CaptureWithoutAFileRefusesToStart)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_WAVWRITER);
    EXPECT_EQ(FMOD_ERR_OUTPUT_INIT, system->init(2, FMOD_INIT_NORMAL, const_cast<char*>("/nonexistent-folder/capture.wav")));
    FMOD::ChannelGroup* master = nullptr;
    EXPECT_EQ(FMOD_ERR_UNINITIALIZED, system->getMasterChannelGroup(&master));
    system->release();
}
} // namespace

namespace
{
struct SpectrumCase
{
    FMOD_DSP_FFT_WINDOW window;
    float tolerance;            // at the sine's bin
    float leakage;              // the most a bin 24 away may read
};

TEST_F(KitTest, SpectrumOfTheMasterMixReadsASineOnItsBinByEveryWindow)
{
    // A sine of amplitude 0.5 on bin 16 of 256 bins: 512 frames hold 16 periods (1500 Hz at
    // 48000 Hz), so the looping sound repeats it without a seam. The rectangular window reads
    // 0.5 exactly and nothing elsewhere; the others read 0.5 within their symmetric window's
    // error and leak little 24 bins away.
    const double kTwoPi = 6.283185307179586;
    std::vector<float> sine(512);
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = float(0.5 * std::sin(kTwoPi * 16.0 * double(n) / 512.0));
    Play(MakeSound(sine, 1, kRate, FMOD_LOOP_NORMAL));
    std::vector<float> bins(256, -1.0f);
    ASSERT_EQ(FMOD_OK, m_Master->getSpectrum(bins.data(), 256, 0, FMOD_DSP_FFT_WINDOW_RECT));   // starts the history
    for (int block = 0; block < 4; ++block)
        Mix(kBlock);
    const SpectrumCase cases[] = {
        {FMOD_DSP_FFT_WINDOW_RECT, 1e-4f, 1e-4f},      {FMOD_DSP_FFT_WINDOW_TRIANGLE, 0.01f, 0.01f},
        {FMOD_DSP_FFT_WINDOW_HAMMING, 0.01f, 0.01f},   {FMOD_DSP_FFT_WINDOW_HANNING, 0.01f, 0.01f},
        {FMOD_DSP_FFT_WINDOW_BLACKMAN, 0.01f, 0.01f},  {FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS, 0.01f, 0.01f},
    };
    for (const SpectrumCase& c : cases)
    {
        ASSERT_EQ(FMOD_OK, m_Master->getSpectrum(bins.data(), 256, 1, c.window));
        EXPECT_NEAR(0.5f, bins[16], c.tolerance) << c.window;
        EXPECT_LT(bins[40], c.leakage) << c.window;
        EXPECT_LT(bins[0], c.leakage) << c.window;
    }
    // The history keeps more than a block: the wave data of 1024 frames is the sine throughout.
    std::vector<float> wave(1024);
    ASSERT_EQ(FMOD_OK, m_Master->getWaveData(wave.data(), 1024, 0));
    EXPECT_NEAR(sine[0], wave[0], 1e-6f);
    EXPECT_NEAR(sine[100], wave[100], 1e-6f);
}

TEST_F(KitTest, SpectrumRefusesCountsOutsidePowersOfTwoFrom64To8192AndUnknownWindows)
{
    std::vector<float> bins(16384, 7.0f);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_Master->getSpectrum(bins.data(), 100, 0, FMOD_DSP_FFT_WINDOW_RECT));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_Master->getSpectrum(bins.data(), 32, 0, FMOD_DSP_FFT_WINDOW_RECT));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_Master->getSpectrum(bins.data(), 16384, 0, FMOD_DSP_FFT_WINDOW_RECT));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_Master->getSpectrum(bins.data(), 64, 0, FMOD_DSP_FFT_WINDOW(9)));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_Master->getSpectrum(bins.data(), 64, 2, FMOD_DSP_FFT_WINDOW_RECT));
    EXPECT_EQ(7.0f, bins[0]);
    EXPECT_EQ(FMOD_OK, m_Master->getSpectrum(bins.data(), 8192, 0, FMOD_DSP_FFT_WINDOW_HANNING));
    EXPECT_EQ(0.0f, bins[0]);
}
}

namespace
{
TEST(KitVoiceLimitTest, VoicesBeyondTheRealLimitAdvanceUnheardByPriorityThenLoudness)
{
    // Two real voices of three: "first" (priority 0, volume 0.1) outranks the others by
    // priority; of the two at 128, "loud" (volume 1) outranks "quiet" (volume 0.5). Each plays a
    // constant 0.5 for 100 frames, so the mix is 0.5 x (0.1 + 1) = 0.55. Once "loud" stops,
    // "quiet" is heard for what is left of its 100 frames after the 64 it advanced unheard.
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    ASSERT_EQ(FMOD_OK, system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT));
    ASSERT_EQ(FMOD_OK, system->setSoftwareFormat(kRate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR));
    ASSERT_EQ(FMOD_OK, system->setSoftwareChannels(2));
    ASSERT_EQ(FMOD_OK, system->init(4, FMOD_INIT_NORMAL, nullptr));
    FMOD::Sound* sound = MakeFloatSound(system, std::vector<float>(100, 0.5f), 1, kRate, FMOD_LOOP_OFF);
    const struct
    {
        int priority;
        float volume;
    } voices[] = {{128, 0.5f}, {0, 0.1f}, {128, 1.0f}};
    FMOD::Channel* channels[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &channels[i]));
        channels[i]->setPriority(voices[i].priority);
        channels[i]->setVolume(voices[i].volume);
        channels[i]->setPaused(false);
    }
    std::vector<float> out(64 * 2);
    ASSERT_EQ(FMOD_OK, system->mixFrames(out.data(), 64));
    EXPECT_NEAR(0.55f, out[0], 1e-6f);
    EXPECT_NEAR(0.55f, out[127], 1e-6f);
    channels[2]->stop();
    ASSERT_EQ(FMOD_OK, system->mixFrames(out.data(), 64));
    EXPECT_NEAR(0.05f + 0.25f, out[35 * 2], 1e-6f);   // frame 99 of both
    EXPECT_NEAR(0.0f, out[36 * 2], 1e-6f);            // both ran out
    system->release();
}
}

namespace
{
int gDeviceListChanges = 0;

FMOD_RESULT CountDeviceListChanges(FMOD::System*, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        ++gDeviceListChanges;
    return FMOD_OK;
}

TEST_F(KitTest, AnAudioDeviceAddedOrRemovedReachesTheSystemCallbackAtTheNextUpdateOnce)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    gDeviceListChanges = 0;
    m_System->setCallback(&CountDeviceListChanges);
    SDL_Event added = {};
    added.type = SDL_AUDIODEVICEADDED;
    SDL_Event removed = {};
    removed.type = SDL_AUDIODEVICEREMOVED;
    SDL_Event other = {};
    other.type = SDL_USEREVENT;
    SDL_PushEvent(&added);
    SDL_PushEvent(&removed);
    SDL_PushEvent(&other);
    m_System->update();
    EXPECT_EQ(1, gDeviceListChanges);
    m_System->update();
    EXPECT_EQ(1, gDeviceListChanges);
    // The other event stays in the queue for its owner.
    EXPECT_EQ(1, SDL_PeepEvents(&other, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
}

namespace
{
int gStreamReads = 0;
int gStreamReadsAllowed = 0;

// Hands out 16-bit frames of 8192 (0.25) while reads are allowed, then answers "not ready".
FMOD_RESULT ReadQuarters(FMOD::Sound*, void* data, unsigned int bytes)
{
    if (gStreamReads >= gStreamReadsAllowed)
        return FMOD_ERR_NOTREADY;
    ++gStreamReads;
    int16_t* samples = static_cast<int16_t*>(data);
    for (unsigned int i = 0; i < bytes / 2; ++i)
        samples[i] = 8192;
    return FMOD_OK;
}

TEST_F(KitTest, AnEndlessStreamPlaysWhatItsReaderGaveAndHoldsItsPlaceWhileStarving)
{
    // Reads of 256 frames into a ring of 4 x 256. Two reads allowed: 512 frames of 0.25, then the
    // voice starves (silence) and holds its place; once reads come again it plays on from there.
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = 0xFFFFFFFFu;
    exinfo.numchannels = 1;
    exinfo.defaultfrequency = kRate;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.decodebuffersize = 256;
    exinfo.pcmreadcallback = &ReadQuarters;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &exinfo, &sound));
    unsigned int length = 0;
    ASSERT_EQ(FMOD_OK, sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(0xFFFFFFFFu, length);
    gStreamReads = 0;
    gStreamReadsAllowed = 2;
    ASSERT_EQ(FMOD_OK, m_System->update());
    EXPECT_EQ(2, gStreamReads);
    FMOD::Channel* channel = Play(sound);
    std::vector<float> out = Mix(768);
    EXPECT_FLOAT_EQ(0.25f, out[0]);
    EXPECT_FLOAT_EQ(0.25f, out[511 * 2 + 1]);
    EXPECT_FLOAT_EQ(0.0f, out[512 * 2]);
    EXPECT_FLOAT_EQ(0.0f, out[767 * 2]);
    unsigned int position = 0;
    ASSERT_EQ(FMOD_OK, channel->getPosition(&position, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(512u, position);
    gStreamReadsAllowed = 100;
    ASSERT_EQ(FMOD_OK, m_System->update());
    EXPECT_EQ(6, gStreamReads);                 // the ring's four reads of room
    out = Mix(256);
    EXPECT_FLOAT_EQ(0.25f, out[0]);
    EXPECT_FLOAT_EQ(0.25f, out[255 * 2]);
    ASSERT_EQ(FMOD_OK, channel->getPosition(&position, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(768u, position);
}
}
