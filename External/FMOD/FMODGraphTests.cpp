#include "External/FMOD/fmod.h"
#include "External/FMOD/TestFixtures/KitSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

// Groups, units and connections taken out among many, in several orders: what remains keeps its
// order, and the mix hears exactly what remains. Constant voices and units of multiples of a
// power of two keep every expected sum exact in float: a mono voice at pan 0 reaches each side
// at its value, a group's volume scales its head, a connection's mix its input.
namespace GraphTesting
{
namespace
{
const int kRate = 48000;
const unsigned int kBlock = 256;
const int kVoices = 32;

class GraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_System = MakeManualKit(kRate, kBlock, kVoices);
        ASSERT_NE(nullptr, m_System);
        ASSERT_EQ(FMOD_OK, m_System->getMasterChannelGroup(&m_Master));
        FMOD::DSP* head = nullptr;
        m_Master->getDSPHead(&head);
        ASSERT_EQ(FMOD_OK, head->getOutput(0, &m_Root, nullptr));
    }
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->release();
    }

    // A looping constant voice into group.
    FMOD::Channel* PlayConstant(float value, FMOD::ChannelGroup* group)
    {
        FMOD::Sound* sound = MakeFloatSound(m_System, std::vector<float>(64, value), 1, kRate, FMOD_LOOP_NORMAL);
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(FMOD_OK, m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
        if (channel != nullptr)
        {
            EXPECT_EQ(FMOD_OK, channel->setChannelGroup(group));
        }
        return channel;
    }
    // The left side of the last frame of one block.
    float MixedLeft()
    {
        std::vector<float> out(size_t(kBlock) * 2, -99.0f);
        EXPECT_EQ(FMOD_OK, m_System->mixFrames(out.data(), kBlock));
        return out[out.size() - 2];
    }
    FMOD::DSP* MakeUnit(const char* name, FMOD_DSP_READCALLBACK read, void* userData = nullptr, FMOD_DSP_RELEASECALLBACK release = nullptr)
    {
        FMOD_DSP_DESCRIPTION description;
        std::memset(&description, 0, sizeof(description));
        std::strncpy(description.name, name, sizeof(description.name) - 1);
        description.read = read;
        description.release = release;
        description.userdata = userData;
        FMOD::DSP* unit = nullptr;
        EXPECT_EQ(FMOD_OK, m_System->createDSP(&description, &unit));
        return unit;
    }

    FMOD::System* m_System = nullptr;
    FMOD::ChannelGroup* m_Master = nullptr;
    FMOD::DSP* m_Root = nullptr;
};

// The steps of a case: an id to release (or disconnect), or kLookUp to read every remaining
// entry by its position (which squeezes the holes out of the list).
const int kLookUp = -1;

struct RemovalCase
{
    const char* name;
    std::vector<int> steps;
};

const RemovalCase kRemovals[] = {
    {"the first", {0}},
    {"the last", {11}},
    {"one, a look-up, its neighbour", {5, kLookUp, 6}},
    {"the first seven upwards", {0, 1, 2, 3, 4, 5, 6}},
    {"the last seven downwards", {11, 10, 9, 8, 7, 6, 5}},
    {"every other, with look-ups", {1, kLookUp, 3, 5, kLookUp, 7, 9, 11}},
    {"scattered", {6, 2, 9, 0, kLookUp, 4, 11, 7, 3}},
    {"all", {3, 0, 11, 5, 1, 10, 2, 9, 4, 8, 6, 7}},
};

const int kEntries = 12;

// (k + 1) / 64: distinct, and every sum below exact.
float EntryValue(int k)
{
    return float(k + 1) / 64.0f;
}

std::vector<int> Remaining(const std::vector<int>& steps)
{
    std::vector<bool> gone(kEntries, false);
    for (int step : steps)
        if (step != kLookUp)
            gone[size_t(step)] = true;
    std::vector<int> left;
    for (int k = 0; k < kEntries; ++k)
        if (!gone[size_t(k)])
            left.push_back(k);
    return left;
}

TEST_F(GraphTest, ReleasedGroupsLeaveTheOthersInOrderAndTheirVoicesToTheParent)
{
    for (const RemovalCase& c : kRemovals)
    {
        SCOPED_TRACE(c.name);
        std::vector<FMOD::ChannelGroup*> groups(kEntries);
        std::vector<FMOD::Channel*> voices(kEntries);
        for (int k = 0; k < kEntries; ++k)
        {
            ASSERT_EQ(FMOD_OK, m_System->createChannelGroup("Entry", &groups[size_t(k)]));
            groups[size_t(k)]->setVolume(0.5f);
            voices[size_t(k)] = PlayConstant(EntryValue(k), groups[size_t(k)]);
        }
        for (int step : c.steps)
        {
            if (step != kLookUp)
            {
                ASSERT_EQ(FMOD_OK, groups[size_t(step)]->release());
                continue;
            }
            int count = 0;
            m_Master->getNumGroups(&count);
            for (int i = 0; i < count; ++i)
            {
                FMOD::ChannelGroup* group = nullptr;
                EXPECT_EQ(FMOD_OK, m_Master->getGroup(i, &group));
            }
        }
        const std::vector<int> left = Remaining(c.steps);
        int count = -1;
        m_Master->getNumGroups(&count);
        ASSERT_EQ(int(left.size()), count);
        float expected = 0.0f;
        for (size_t i = 0; i < left.size(); ++i)
        {
            FMOD::ChannelGroup* group = nullptr;
            ASSERT_EQ(FMOD_OK, m_Master->getGroup(int(i), &group));
            EXPECT_EQ(groups[size_t(left[i])], group) << "position " << i;
            int voicesIn = -1;
            group->getNumChannels(&voicesIn);
            EXPECT_EQ(1, voicesIn);
            expected += 0.5f * EntryValue(left[i]);
        }
        // The released groups' voices play on in the master group, unscaled, by channel index.
        std::vector<FMOD::Channel*> moved;
        for (int k = 0; k < kEntries; ++k)
        {
            if (std::find(left.begin(), left.end(), k) == left.end())
            {
                moved.push_back(voices[size_t(k)]);
                expected += EntryValue(k);
            }
        }
        int inMaster = -1;
        m_Master->getNumChannels(&inMaster);
        ASSERT_EQ(int(moved.size()), inMaster);
        for (size_t i = 0; i < moved.size(); ++i)
        {
            FMOD::Channel* channel = nullptr;
            ASSERT_EQ(FMOD_OK, m_Master->getChannel(int(i), &channel));
            EXPECT_EQ(moved[i], channel) << "voice " << i;
        }
        EXPECT_EQ(expected, MixedLeft());
        for (FMOD::Channel* voice : voices)
            voice->stop();
        for (int k : left)
            groups[size_t(k)]->release();
    }
}

TEST_F(GraphTest, AReleasedGroupHandsItsSubGroupsToItsParentAfterItsSiblings)
{
    // Three groups under the master; the middle one holds two of its own (values 1/64, 2/64 at
    // volume 0.5 within a parent at 0.25). Releasing the middle one appends its sub-groups to the
    // master's after the remaining siblings, and they are heard without its volume.
    FMOD::ChannelGroup *first, *middle, *last, *inner0, *inner1;
    m_System->createChannelGroup("first", &first);
    m_System->createChannelGroup("middle", &middle);
    m_System->createChannelGroup("last", &last);
    m_System->createChannelGroup("inner0", &inner0);
    m_System->createChannelGroup("inner1", &inner1);
    ASSERT_EQ(FMOD_OK, middle->addGroup(inner0));
    ASSERT_EQ(FMOD_OK, middle->addGroup(inner1));
    middle->setVolume(0.25f);
    inner0->setVolume(0.5f);
    inner1->setVolume(0.5f);
    PlayConstant(EntryValue(0), inner0);
    PlayConstant(EntryValue(1), inner1);
    PlayConstant(EntryValue(2), last);
    EXPECT_EQ(0.25f * 0.5f * (EntryValue(0) + EntryValue(1)) + EntryValue(2), MixedLeft());
    ASSERT_EQ(FMOD_OK, middle->release());
    const FMOD::ChannelGroup* expected[] = {first, last, inner0, inner1};
    int count = -1;
    m_Master->getNumGroups(&count);
    ASSERT_EQ(4, count);
    for (int i = 0; i < count; ++i)
    {
        FMOD::ChannelGroup* group = nullptr;
        m_Master->getGroup(i, &group);
        EXPECT_EQ(expected[i], group) << "position " << i;
    }
    EXPECT_EQ(0.5f * (EntryValue(0) + EntryValue(1)) + EntryValue(2), MixedLeft());
}

// A unit that outputs the float its user data points at, whatever its input.
FMOD_RESULT ConstantFromUserData(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int, int outChannels)
{
    void* value = nullptr;
    state->instance->getUserData(&value);
    for (unsigned int i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = *static_cast<const float*>(value);
    return FMOD_OK;
}

TEST_F(GraphTest, DisconnectedOrReleasedInputsLeaveTheOthersInOrderAndInTheSum)
{
    // A plain unit on the output unit sums twelve constant units at mix 0.5; entries are taken out
    // by disconnecting (even ids) or by releasing the unit (odd ids).
    std::vector<float> values(kEntries);
    for (int k = 0; k < kEntries; ++k)
        values[size_t(k)] = EntryValue(k);
    for (const RemovalCase& c : kRemovals)
    {
        SCOPED_TRACE(c.name);
        FMOD::DSP* sum = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->createDSPByType(FMOD_DSP_TYPE_MIXER, &sum));
        ASSERT_EQ(FMOD_OK, m_Root->addInput(sum, nullptr));
        std::vector<FMOD::DSP*> inputs(kEntries);
        for (int k = 0; k < kEntries; ++k)
        {
            inputs[size_t(k)] = MakeUnit("Constant", &ConstantFromUserData, &values[size_t(k)]);
            FMOD::DSPConnection* connection = nullptr;
            ASSERT_EQ(FMOD_OK, sum->addInput(inputs[size_t(k)], &connection));
            connection->setMix(0.5f);
        }
        for (int step : c.steps)
        {
            if (step == kLookUp)
            {
                int count = 0;
                sum->getNumInputs(&count);
                for (int i = 0; i < count; ++i)
                    EXPECT_EQ(FMOD_OK, sum->getInput(i, nullptr, nullptr));
            }
            else if (step % 2 == 0)
                ASSERT_EQ(FMOD_OK, sum->disconnectFrom(inputs[size_t(step)]));
            else
                ASSERT_EQ(FMOD_OK, inputs[size_t(step)]->release());
        }
        const std::vector<int> left = Remaining(c.steps);
        int count = -1;
        sum->getNumInputs(&count);
        ASSERT_EQ(int(left.size()), count);
        float expected = 0.0f;
        for (size_t i = 0; i < left.size(); ++i)
        {
            FMOD::DSP* input = nullptr;
            FMOD::DSPConnection* connection = nullptr;
            ASSERT_EQ(FMOD_OK, sum->getInput(int(i), &input, &connection));
            EXPECT_EQ(inputs[size_t(left[i])], input) << "position " << i;
            FMOD::DSP* output = nullptr;
            connection->getOutput(&output);
            EXPECT_EQ(sum, output);
            int outputs = -1;
            input->getNumOutputs(&outputs);
            EXPECT_EQ(1, outputs);
            expected += 0.5f * values[size_t(left[i])];
        }
        EXPECT_EQ(expected, MixedLeft());
        for (int k = 0; k < kEntries; ++k)
            if (k % 2 == 0 || std::find(left.begin(), left.end(), k) != left.end())
                inputs[size_t(k)]->release();
        sum->release();
        EXPECT_EQ(0.0f, MixedLeft());
    }
}

// Reads the sign of its input's first sample: 1 for -0, 0.5 for +0, 2 for NaN, 4 otherwise.
FMOD_RESULT SignOfInput(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int, int outChannels)
{
    const float sign = std::isnan(in[0]) ? 2.0f : in[0] != 0.0f ? 4.0f : std::signbit(in[0]) ? 1.0f : 0.5f;
    for (unsigned int i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = sign;
    return FMOD_OK;
}

struct ZeroSumCase
{
    const char* name;
    const char* inputs;         // in order: n a unit of -0, z a unit with no input (+0)
    float silentMix;            // the mix of every z input
    float sign;                 // what the reader reads, worked from IEEE sums
};

TEST_F(GraphTest, AnInputThatSoundsNothingAddsItsZerosToTheSumAsBefore)
{
    // A sum that holds a -0 keeps it only while every term is -0: -0 + +0 = +0, -0 + -0 = -0;
    // +0 x -0 = -0 and 0 x infinity is NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const ZeroSumCase cases[] = {
        {"a negative zero alone", "n", 1.0f, 1.0f},
        {"then a silent unit", "nz", 1.0f, 0.5f},
        {"after a silent unit", "zn", 1.0f, 0.5f},
        {"between silent units", "znz", 0.5f, 0.5f},
        {"only silent units", "zz", 1.0f, 0.5f},
        {"a silent unit at mix -0", "nz", -0.0f, 1.0f},
        {"a silent unit at an infinite mix", "nz", inf, 2.0f},
        {"a silent unit alone at mix -0", "z", -0.0f, 1.0f},
    };
    float negativeZero = -0.0f;
    for (const ZeroSumCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMOD::DSP* reader = MakeUnit("Sign", &SignOfInput);
        ASSERT_EQ(FMOD_OK, m_Root->addInput(reader, nullptr));
        std::vector<FMOD::DSP*> inputs;
        for (const char* kind = c.inputs; *kind != 0; ++kind)
        {
            FMOD::DSP* input = nullptr;
            if (*kind == 'n')
                input = MakeUnit("Negative zero", &ConstantFromUserData, &negativeZero);
            else
                ASSERT_EQ(FMOD_OK, m_System->createDSPByType(FMOD_DSP_TYPE_MIXER, &input));
            FMOD::DSPConnection* connection = nullptr;
            ASSERT_EQ(FMOD_OK, reader->addInput(input, &connection));
            if (*kind == 'z')
                connection->setMix(c.silentMix);
            inputs.push_back(input);
        }
        // The master group is silent: the output is the reader's.
        EXPECT_EQ(c.sign, MixedLeft());
        for (FMOD::DSP* input : inputs)
            input->release();
        reader->release();
    }
}

struct ReleaseOrder
{
    std::vector<int> released;
    std::vector<int> atClose;   // the release callbacks of the rest, the newest unit first
};

std::vector<int> gReleased;

FMOD_RESULT RecordRelease(FMOD_DSP_STATE* state)
{
    void* id = nullptr;
    state->instance->getUserData(&id);
    gReleased.push_back(*static_cast<const int*>(id));
    return FMOD_OK;
}

TEST_F(GraphTest, UnitsReleasedInAnyOrderLeaveTheRestToBeReleasedNewestFirstAtClose)
{
    const ReleaseOrder cases[] = {
        {{}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {{0}, {7, 6, 5, 4, 3, 2, 1}},
        {{7, 6}, {5, 4, 3, 2, 1, 0}},
        {{1, 3, 5}, {7, 6, 4, 2, 0}},
        {{4, 0, 6, 2, 7}, {5, 3, 1}},
        {{2, 3, 4, 5, 6, 1}, {7, 0}},
    };
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7};
    m_System->release();
    m_System = nullptr;
    for (const ReleaseOrder& c : cases)
    {
        SetUp();
        std::vector<FMOD::DSP*> units;
        for (const int& id : ids)
            units.push_back(MakeUnit("Recorded", nullptr, const_cast<int*>(&id), &RecordRelease));
        gReleased.clear();
        for (int id : c.released)
            units[size_t(id)]->release();
        EXPECT_EQ(c.released, gReleased);
        gReleased.clear();
        m_System->close();
        EXPECT_EQ(c.atClose, gReleased);
        m_System->release();
        m_System = nullptr;
    }
}

TEST_F(GraphTest, ReleasingAUnitEndsOnlyTheVoicesThatPlayIt)
{
    // Two constant units played as voices (0.25 and 0.125, in 2D at pan 0) beside a sound voice
    // of 1/64: releasing the first unit ends its voice alone.
    float quarter = 0.25f, eighth = 0.125f;
    FMOD::DSP* first = MakeUnit("First", &ConstantFromUserData, &quarter);
    FMOD::DSP* second = MakeUnit("Second", &ConstantFromUserData, &eighth);
    FMOD::Channel *firstVoice = nullptr, *secondVoice = nullptr;
    ASSERT_EQ(FMOD_OK, m_System->playDSP(FMOD_CHANNEL_FREE, first, false, &firstVoice));
    ASSERT_EQ(FMOD_OK, m_System->playDSP(FMOD_CHANNEL_FREE, second, false, &secondVoice));
    firstVoice->set3DPanLevel(0.0f);
    secondVoice->set3DPanLevel(0.0f);
    PlayConstant(EntryValue(0), m_Master);
    EXPECT_EQ(0.25f + 0.125f + EntryValue(0), MixedLeft());
    ASSERT_EQ(FMOD_OK, first->release());
    bool playing = false;
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, firstVoice->isPlaying(&playing));
    EXPECT_EQ(FMOD_OK, secondVoice->isPlaying(&playing));
    EXPECT_TRUE(playing);
    EXPECT_EQ(0.125f + EntryValue(0), MixedLeft());
    second->release();
}

TEST_F(GraphTest, AGroupsVoicesAreItsLiveChannelsByIndexWhateverOrderTheyJoined)
{
    // Voices on channels 0..5 join a group in the order 4, 1, 5, 0; 1 then stops.
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("Group", &group);
    group->setVolume(0.5f);
    std::vector<FMOD::Channel*> voices;
    for (int k = 0; k < 6; ++k)
        voices.push_back(PlayConstant(EntryValue(k), m_Master));
    for (int k : {4, 1, 5, 0})
        voices[size_t(k)]->setChannelGroup(group);
    voices[1]->stop();
    const int inGroup[] = {0, 4, 5}, inMaster[] = {2, 3};
    int count = -1;
    group->getNumChannels(&count);
    ASSERT_EQ(3, count);
    for (int i = 0; i < 3; ++i)
    {
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, group->getChannel(i, &channel));
        EXPECT_EQ(voices[size_t(inGroup[i])], channel) << "voice " << i;
    }
    FMOD::Channel* beyond = nullptr;
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, group->getChannel(3, &beyond));
    m_Master->getNumChannels(&count);
    ASSERT_EQ(2, count);
    for (int i = 0; i < 2; ++i)
    {
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, m_Master->getChannel(i, &channel));
        EXPECT_EQ(voices[size_t(inMaster[i])], channel) << "voice " << i;
    }
    EXPECT_EQ(0.5f * (EntryValue(0) + EntryValue(4) + EntryValue(5)) + EntryValue(2) + EntryValue(3), MixedLeft());
}

TEST_F(GraphTest, AGroupThatFallsSilentReadsZerosFromTheBlockAfter)
{
    // Two groups with a voice of 0.25 each; the first is read (its history kept from then on)
    // while sounding, and one more block mixed. Both voices stop, one block is mixed: the first
    // group's newest block and the second group's last block, read for the first time, are
    // zeros; the first still holds the 0.25 of the block before.
    FMOD::ChannelGroup *kept = nullptr, *unread = nullptr;
    m_System->createChannelGroup("Kept", &kept);
    m_System->createChannelGroup("Unread", &unread);
    FMOD::Channel* keptVoice = PlayConstant(0.25f, kept);
    FMOD::Channel* unreadVoice = PlayConstant(0.25f, unread);
    EXPECT_EQ(0.5f, MixedLeft());
    std::vector<float> wave(kBlock, -1.0f);
    ASSERT_EQ(FMOD_OK, kept->getWaveData(wave.data(), int(kBlock), 0));
    EXPECT_EQ(std::vector<float>(kBlock, 0.25f), wave);
    EXPECT_EQ(0.5f, MixedLeft());
    keptVoice->stop();
    unreadVoice->stop();
    EXPECT_EQ(0.0f, MixedLeft());
    std::vector<float> twoBlocks(2 * kBlock, -1.0f);
    ASSERT_EQ(FMOD_OK, kept->getWaveData(twoBlocks.data(), int(2 * kBlock), 0));
    for (unsigned int i = 0; i < 2 * kBlock; ++i)
        ASSERT_EQ(i < kBlock ? 0.25f : 0.0f, twoBlocks[i]) << "frame " << i;
    ASSERT_EQ(FMOD_OK, unread->getWaveData(wave.data(), int(kBlock), 0));
    EXPECT_EQ(std::vector<float>(kBlock, 0.0f), wave);
}

TEST_F(GraphTest, GroupsAndVoicesComeAndGoWhileTheMixerThreadMixes)
{
    // The mixer thread mixes block after block, as a device's would; the main thread makes
    // groups, moves voices into them, releases them in a scattered order and stops the voices.
    // What is left is one voice of 1/64 in one group at volume 0.5.
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<float> out(size_t(kBlock) * 2);
        while (!done.load())
        {
            m_System->mixFrames(out.data(), kBlock);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    FMOD::ChannelGroup* kept = nullptr;
    m_System->createChannelGroup("Kept", &kept);
    kept->setVolume(0.5f);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<FMOD::ChannelGroup*> groups(16);
        for (FMOD::ChannelGroup*& group : groups)
            ASSERT_EQ(FMOD_OK, m_System->createChannelGroup("Churn", &group));
        std::vector<FMOD::Channel*> voices;
        for (int k = 0; k < 8; ++k)
            voices.push_back(PlayConstant(EntryValue(k), groups[size_t(k * 2)]));
        ASSERT_EQ(FMOD_OK, groups[3]->addGroup(groups[4]));
        for (int k : {9, 4, 0, 15, 2, 7, 11, 1, 14, 5, 13, 3, 8, 10, 12, 6})
        {
            ASSERT_EQ(FMOD_OK, groups[size_t(k)]->release());
            std::this_thread::yield();
        }
        for (FMOD::Channel* voice : voices)
            voice->stop();
    }
    PlayConstant(EntryValue(0), kept);
    done = true;
    mixer.join();
    EXPECT_EQ(0.5f * EntryValue(0), MixedLeft());
    int count = -1;
    m_Master->getNumGroups(&count);
    EXPECT_EQ(1, count);
}
}
}
