/*
 * Tests the container at two levels: the plain functions on bytes worked out by hand and on
 * damaged copies of them, then containers opened from memory through the sound system. The system
 * tests wrap small float WAV files with MakeSoundBank and compare the samples of the sub-sounds
 * with the frames put in. They also follow sub-sounds through playing and release, with update
 * calls moving a non-blocking open along.
 */
#include "External/FMOD/SoundBank.h"

#include "External/FMOD/TestFixtures/KitSounds.h"
#include "External/FMOD/fmod.h"
#include "External/FMOD/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A float WAV file of the frames (mono).
std::vector<uint8_t> FloatWav(const std::vector<float>& frames, int rate)
{
    std::vector<uint8_t> wav;
    AppendFloatWavHeader(wav, 1, rate, uint32_t(frames.size()));
    // The floats are copied as they lie in memory, which relies on a little-endian host.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    wav.insert(wav.end(), bytes, bytes + frames.size() * sizeof(float));
    return wav;
}

// Overwrites four bytes in little-endian order; at + 4 must not pass the end of bytes.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(word >> (8 * i));
}

TEST(SoundBankTest, AContainerListsItsSoundsAsByteRangesAfterItsTable)
{
    const std::vector<uint8_t> first = {1, 2, 3}, second = {4, 5};
    const std::vector<uint8_t> bank = MakeSoundBank({first, second});
    // "TSBK", version 1, count 2, then (28, 3) and (31, 2): 12 + 2 x 8 = 28 bytes of table.
    const std::vector<uint8_t> expected = {'T', 'S', 'B', 'K', 1, 0, 0, 0, 2, 0, 0, 0, 28, 0, 0, 0, 3, 0, 0, 0,
                                           31, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4, 5};
    EXPECT_EQ(expected, bank);
    std::vector<SoundBankEntry> entries;
    ASSERT_TRUE(ParseSoundBank(bank.data(), bank.size(), entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(31u, entries[1].offset);
    EXPECT_EQ(2u, entries[1].size);
    EXPECT_TRUE(MakeSoundBank({}).empty());
    // One empty sound refuses the whole container, the good one included.
    EXPECT_TRUE(MakeSoundBank({first, {}}).empty());
}

// One way to spoil the 33-byte container of the test below. Its words lie at 4 (version), 8
// (count), 12 and 16 (offset and size of the first entry), 20 and 24 (the second).
struct BrokenBankCase
{
    const char* name;
    size_t at;          // the word changed, or the length cut to when word is 0xFFFFFFFF
    uint32_t word;
};

TEST(SoundBankTest, ABrokenContainerIsRefusedWithNoEntries)
{
    const std::vector<uint8_t> bank = MakeSoundBank({{1, 2, 3}, {4, 5}});
    // Three entries would need 36 bytes with the header, more than the 33 there are. Offset 27 is
    // one short of the table's end at 28, and offset 32 with size 2 would end at 34.
    const BrokenBankCase cases[] = {
        {"another version", 4, 2},
        {"no entries", 8, 0},
        {"more entries than the table holds", 8, 3},
        {"more entries than allowed", 8, kMostBankSounds + 1},
        {"an entry inside the table", 12, 27},
        {"an entry past the end", 20, 32},
        {"an entry whose size wraps", 16, 0xFFFFFFFEu},
        {"an empty entry", 16, 0},
        {"cut inside the table", 20, 0xFFFFFFFFu},
        {"cut inside the last sound", 32, 0xFFFFFFFFu},
    };
    for (const BrokenBankCase& c : cases)
    {
        std::vector<uint8_t> broken = bank;
        // 0xFFFFFFFF marks a cut and so cannot be written as a word, which is why the wrapping
        // size is 0xFFFFFFFE.
        if (c.word == 0xFFFFFFFFu)
            broken.resize(c.at);
        else
            PutWord(broken, c.at, c.word);
        // Starts with one entry, so the check for none shows that a refusal clears what the caller
        // had.
        std::vector<SoundBankEntry> entries(1);
        EXPECT_FALSE(ParseSoundBank(broken.data(), broken.size(), entries)) << c.name;
        EXPECT_TRUE(entries.empty()) << c.name;
    }
}

class KitSoundBankTest : public MemorySoundKitTest
{
};

TEST_F(KitSoundBankTest, AContainerOpensEachSubSoundFromItsBytesAndCannotPlayItself)
{
    // Floats hold these values exactly, so samples can be compared for equality; the different
    // lengths and rates would show up a mix-up of the two sounds.
    const std::vector<float> short_ = {0.5f, -0.5f}, long_ = {0.25f, 0.125f, -1.0f};
    const std::vector<uint8_t> bank = MakeSoundBank({FloatWav(short_, 8000), FloatWav(long_, 11025)});
    FMOD::Sound* container = nullptr;
    ASSERT_EQ(FMOD_OK, OpenFromMemory(bank, FMOD_LOOP_OFF, &container));
    int count = 0;
    ASSERT_EQ(FMOD_OK, container->getNumSubSounds(&count));
    EXPECT_EQ(2, count);
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    container->getFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_SOUND_TYPE_SOUNDBANK, type);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_ERR_SUBSOUNDS, m_System->playSound(FMOD_CHANNEL_FREE, container, false, &channel));

    FMOD::Sound* second = nullptr;
    ASSERT_EQ(FMOD_OK, container->getSubSound(1, &second));
    // Asking again for the same index gives the same pointer, not a second sound.
    FMOD::Sound* again = nullptr;
    ASSERT_EQ(FMOD_OK, container->getSubSound(1, &again));
    EXPECT_EQ(second, again);
    EXPECT_EQ(long_, Samples(second));
    float frequency = 0;
    second->getDefaults(&frequency, nullptr, nullptr, nullptr);
    EXPECT_EQ(11025.0f, frequency);
    FMOD::Sound* first = nullptr;
    ASSERT_EQ(FMOD_OK, container->getSubSound(0, &first));
    EXPECT_EQ(short_, Samples(first));
    FMOD::Sound* none = nullptr;
    // With two sub-sounds, 2 is the first index past the end; a refusal leaves the pointer null.
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, container->getSubSound(2, &none));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, container->getSubSound(-1, &none));
    EXPECT_EQ(nullptr, none);

    // A sub-sound plays; it goes with its container, which stops its voice.
    ASSERT_EQ(FMOD_OK, m_System->playSound(FMOD_CHANNEL_FREE, second, false, &channel));
    EXPECT_EQ(FMOD_ERR_SUBSOUNDS, second->release());
    ASSERT_EQ(FMOD_OK, container->release());
    // Starts as true, so the test passes only if the call writes false.
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

TEST_F(KitSoundBankTest, ANonBlockingContainersSubSoundOpensAtTheUpdateAfterItsFetch)
{
    const std::vector<float> frames = {0.5f, 0.25f};
    FMOD::Sound* container = nullptr;
    ASSERT_EQ(FMOD_OK, OpenFromMemory(MakeSoundBank({FloatWav(frames, 8000)}), FMOD_NONBLOCKING, &container));
    FMOD::Sound* subSound = nullptr;
    int count = -1;
    EXPECT_EQ(FMOD_ERR_NOTREADY, container->getNumSubSounds(&count));
    EXPECT_EQ(FMOD_ERR_NOTREADY, container->getSubSound(0, &subSound));
    // This update finishes the container's own open. The sub-sound asked for afterwards starts a
    // load of its own, which takes the next update to finish.
    m_System->update();
    ASSERT_EQ(FMOD_OK, container->getNumSubSounds(&count));
    EXPECT_EQ(1, count);
    ASSERT_EQ(FMOD_OK, container->getSubSound(0, &subSound));
    // Starts as READY, so the LOADING seen below must come from the call.
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    subSound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_LOADING, state);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_ERR_NOTREADY, m_System->playSound(FMOD_CHANNEL_FREE, subSound, false, &channel));
    m_System->update();
    subSound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_READY, state);
    EXPECT_EQ(frames, Samples(subSound));
}

TEST_F(KitSoundBankTest, ABrokenOrNestedContainerOrSubSoundIsRefusedAsAnUnknownFormat)
{
    std::vector<uint8_t> broken = MakeSoundBank({FloatWav({0.5f}, 8000)});
    broken[4] = 9;      // another version
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_ERR_FORMAT, OpenFromMemory(broken, FMOD_LOOP_OFF, &sound));
    EXPECT_EQ(nullptr, sound);

    // The inner container is valid by itself, so it is refused for being nested and not for
    // damage. The outer one opens all the same: the format of an entry is judged only when its
    // sub-sound is asked for.
    const std::vector<uint8_t> inner = MakeSoundBank({FloatWav({0.5f}, 8000)});
    FMOD::Sound* container = nullptr;
    ASSERT_EQ(FMOD_OK, OpenFromMemory(MakeSoundBank({inner, {'n', 'o', 'i', 's', 'e'}}), FMOD_LOOP_OFF, &container));
    FMOD::Sound* subSound = nullptr;
    EXPECT_EQ(FMOD_ERR_FORMAT, container->getSubSound(0, &subSound));
    EXPECT_EQ(FMOD_ERR_FORMAT, container->getSubSound(1, &subSound));
    EXPECT_EQ(nullptr, subSound);
}
}
