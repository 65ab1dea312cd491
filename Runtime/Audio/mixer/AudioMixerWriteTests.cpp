#include "Runtime/Audio/mixer/AudioMixer.h"

#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <string>

// A mixer written without a description asks the generator for one. Without a generator (the
// player has none) or when it gives none, the write logs the error naming the mixer and stores
// the empty description; what a generator gives is stored without an error.
namespace
{
bool GiveTheEmptyDescription(AudioMixer& mixer)
{
    mixer.MakeEmptyConstant();
    return true;
}

bool GiveNone(AudioMixer&)
{
    return false;
}

struct WriteCase
{
    const char* name;
    AudioMixer::RuntimeDataGenerator generator;
    size_t errors;
};

const WriteCase kWriteCases[] = {
    {"NoGenerator", nullptr, 1},
    {"AGeneratorThatGivesNone", &GiveNone, 1},
    {"AGeneratorThatGivesTheEmptyDescription", &GiveTheEmptyDescription, 0},
};

class AudioMixerWriteTest : public LogCapture, public testing::WithParamInterface<WriteCase>
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        StartAudioObjectModel();
    }
    void TearDown() override
    {
        AudioMixer::SetRuntimeDataGenerator(nullptr);
        LogCapture::TearDown();
    }
    // The stored bytes of a new mixer named "Bus", written with the generator given.
    static dynamic_array<uint8_t> WriteNewMixer(AudioMixer::RuntimeDataGenerator generator)
    {
        AudioMixer* mixer = static_cast<AudioMixer*>(Object::Produce(AudioMixer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        mixer->Reset();
        mixer->SetName("Bus");
        AudioMixer::SetRuntimeDataGenerator(generator);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*mixer, bytes, kNoTransferInstructionFlags);
        AudioMixer::SetRuntimeDataGenerator(nullptr);
        DestroySingleObject(mixer);
        return bytes;
    }
};

TEST_P(AudioMixerWriteTest, StoresTheEmptyDescriptionAndLogsOnlyWhenNoneIsGiven)
{
    const dynamic_array<uint8_t> bytes = WriteNewMixer(GetParam().generator);
    size_t errors = 0;
    for (const std::string& error : Errors())
        errors += error == "Unable to generate valid runtime data for serialization of AudioMixer: Bus." ? 1 : 0;
    EXPECT_EQ(GetParam().errors, errors);
    EXPECT_EQ(GetParam().errors, Errors().size());
    // The player's own write, with no generator, stores the empty description after its error.
    const dynamic_array<uint8_t> playerBytes = WriteNewMixer(nullptr);
    EXPECT_EQ(std::string(playerBytes.begin(), playerBytes.end()), std::string(bytes.begin(), bytes.end()));
}

INSTANTIATE_TEST_SUITE_P(Writes, AudioMixerWriteTest, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });
}
