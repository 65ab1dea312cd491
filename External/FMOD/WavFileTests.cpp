/*
 * Checks the WAVE parser on small files built in memory. One helper writes a header and its data,
 * another cuts a file short, and the tests compare the parsed fields or expect a refusal. The
 * refused files are mostly wrong in one respect, so that a single check of the parser has to catch
 * each.
 */
#include "External/FMOD/WavFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A 44-byte PCM header (tag, channels, rate, bits) followed by the data bytes.
std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data, uint32_t claimedData = 0)
{
    // Derived from the other fields so that the parser's block check passes: 24-bit mono gives 3.
    // A claimedData of 0 means the true data size.
    const uint16_t align = uint16_t(channels * bits / 8);
    const uint32_t dataLength = claimedData != 0 ? claimedData : uint32_t(data.size());
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    auto put16 = [&](uint16_t v) { bytes.push_back(uint8_t(v)); bytes.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v)); put16(uint16_t(v >> 16)); };
    put16(tag);
    put16(channels);
    put32(rate);
    put32(rate * align);
    put16(align);
    put16(bits);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(dataLength);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST(WavFileTest, ReadsTheFormatAndWholeFramesOfPCMFiles)
{
    // One record serves both parses, as ParseWav resets it first.
    WavInfo info;
    const std::vector<uint8_t> stereo16 = Wav(1, 2, 22050, 16, {0, 0x40, 0, 0x80, 1, 2});
    ASSERT_TRUE(ParseWav(stereo16.data(), stereo16.size(), info));
    EXPECT_EQ(FMOD_SOUND_FORMAT_PCM16, info.format);
    EXPECT_EQ(2, info.channels);
    EXPECT_EQ(22050, info.sampleRate);
    EXPECT_EQ(44u, info.dataOffset);
    EXPECT_EQ(4u, info.dataBytes);          // the trailing half frame is dropped

    // A data chunk that claims more than the file holds keeps what is there.
    const std::vector<uint8_t> cut = Wav(1, 1, 8000, 24, {1, 2, 3, 4, 5, 6}, 3000);
    // The header claims 3000 bytes but 6 follow, which are two whole frames of 3.
    ASSERT_TRUE(ParseWav(cut.data(), cut.size(), info));
    EXPECT_EQ(FMOD_SOUND_FORMAT_PCM24, info.format);
    EXPECT_EQ(6u, info.dataBytes);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

TEST(WavFileTest, RefusesWhatIsNotAPlayableWav)
{
    // No channels gives a block size of 0, which agrees with the format, so the channel range has
    // to refuse it. The cut at 30 leaves 10 of the 16 bytes "fmt " claims. The last entry is
    // shorter than the 12 bytes of the RIFF header.
    const std::vector<uint8_t> cases[] = {
        Wav(2, 1, 8000, 16, {0, 0}),                 // ADPCM
        Wav(1, 0, 8000, 16, {0, 0}),                 // no channels
        Wav(1, 9, 8000, 16, std::vector<uint8_t>(18)),
        Wav(1, 1, 0, 16, {0, 0}),                    // no rate
        Wav(1, 1, 8000, 12, {0, 0}),                 // 12-bit
        Wav(3, 1, 8000, 16, {0, 0}),                 // 16-bit float
        Cut(Wav(1, 1, 8000, 16, {}), 30),            // cut in "fmt "
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0},        // data before fmt
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k', 0xF0, 0xFF, 0xFF, 0xFF},  // chunk past the end
        {'R', 'I', 'F', 'X'},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        WavInfo info;
        EXPECT_FALSE(ParseWav(cases[i].data(), cases[i].size(), info)) << "case " << i;
    }
    WavInfo info;
    // The pointer is tested before the claimed 100 bytes are looked at.
    EXPECT_FALSE(ParseWav(nullptr, 100, info));
}
} // namespace
