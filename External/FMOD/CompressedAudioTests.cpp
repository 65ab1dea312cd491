/*
 * Encodes known sine tones, or builds a small tracker module, and checks what the kit makes of the
 * bytes. The fixture tests open them through the system from memory, a file or callbacks, then
 * compare format, length and samples with the source. The last two tests call DecodeCompressed
 * directly, which lets them set the sample limit and look at the raw output. Damaged input is
 * covered too, with the exact error expected for each case.
 */
#include "External/FMOD/CompressedAudio.h"
#include "External/FMOD/TestFixtures/EncodedSounds.h"
#include "External/FMOD/TestFixtures/KitSounds.h"
#include "External/FMOD/fmod.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Decoded sounds are compared with the signal that was encoded (the encoders are lossy: the
// tolerance is stated per codec); lengths are the encoded frame counts, which both files carry.
namespace
{
const int kDecodeRate = 44100;
const int kDecodeFrames = 22050;

FMOD_CREATESOUNDEXINFO Info(size_t length = 0)
{
    // Zeroed as a whole, so fields a test does not set, such as the file callbacks, stay null or
    // 0.
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(length);
    return info;
}

// Holds the checks shared by the tests that open sounds through the system. A failed ASSERT in one
// of these helpers leaves the helper but not the test that called it.
class CompressedSoundTest : public MemorySoundKitTest
{
protected:
    static void ExpectFormat(FMOD::Sound* sound, FMOD_SOUND_TYPE type, int channels, float rate, unsigned int frames)
    {
        FMOD_SOUND_TYPE gotType = FMOD_SOUND_TYPE_UNKNOWN;
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        int gotChannels = 0, bits = 0;
        ASSERT_EQ(FMOD_OK, sound->getFormat(&gotType, &format, &gotChannels, &bits));
        EXPECT_EQ(type, gotType);
        EXPECT_EQ(FMOD_SOUND_FORMAT_PCMFLOAT, format);
        EXPECT_EQ(channels, gotChannels);
        EXPECT_EQ(32, bits);
        float frequency = 0;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(rate, frequency);
        unsigned int length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(frames, length);
        sound->getLength(&length, FMOD_TIMEUNIT_MS);
        // Whole milliseconds, rounded down, and multiplied in 64 bits so that long sounds do not
        // overflow. 22050 frames at 44100 Hz give 500 ms.
        EXPECT_EQ(unsigned(uint64_t(frames) * 1000 / unsigned(rate)), length);
    }

    // Root-mean-square and largest difference between decoded and encoded samples.
    static void ExpectClose(const std::vector<float>& decoded, const std::vector<float>& source, double rmsLimit, double maxLimit)
    {
        // Has to stop here on a mismatch, because the loop indexes both vectors by the source's
        // size.
        ASSERT_EQ(source.size(), decoded.size());
        double sum = 0, most = 0;
        for (size_t i = 0; i < source.size(); ++i)
        {
            const double difference = std::fabs(double(decoded[i]) - source[i]);
            sum += difference * difference;
            most = std::max(most, difference);
        }
        // The RMS limit catches an error spread over the whole sound, such as a shift in time or a
        // wrong level; the largest difference catches a single click that the mean would hide.
        EXPECT_LT(std::sqrt(sum / double(source.size())), rmsLimit);
        EXPECT_LT(most, maxLimit);
    }
};

// One row of the codec table: how to encode the source, the type the kit should report, and how
// far the decoded samples may stray.
struct CodecCase
{
    const char* name;
    FMOD_SOUND_TYPE type;
    // Takes the interleaved samples, the channel count and the sample rate, in that order.
    std::vector<uint8_t> (*encode)(const std::vector<float>&, int, int);
    int channels;
    double rmsLimit;                    // against the encoded sines (RMS 0.354): Vorbis 37 dB below
    double maxLimit;                    // the signal, MP3 25 dB
};

const CodecCase kCodecs[] = {
    {"vorbis mono", FMOD_SOUND_TYPE_OGGVORBIS, EncodeVorbis, 1, 0.005, 0.03},
    {"vorbis stereo", FMOD_SOUND_TYPE_OGGVORBIS, EncodeVorbis, 2, 0.005, 0.03},
    {"mp3 mono", FMOD_SOUND_TYPE_MPEG, EncodeMp3, 1, 0.02, 0.03},
    {"mp3 stereo", FMOD_SOUND_TYPE_MPEG, EncodeMp3, 2, 0.02, 0.03},
};

TEST_F(CompressedSoundTest, DecodesOggAndMp3ToTheEncodedSignalInEveryCreationMode)
{
    for (const CodecCase& codec : kCodecs)
    {
        // Stereo gets a different tone in each channel, so swapped or duplicated channels would
        // fail the comparison.
        const std::vector<float> source = Sines(codec.channels == 1 ? std::vector<double>{440} : std::vector<double>{440, 660}, kDecodeRate, kDecodeFrames);
        const std::vector<uint8_t> file = codec.encode(source, codec.channels, kDecodeRate);
        // An encoder that returned nothing would otherwise show up as a decoding failure.
        ASSERT_FALSE(file.empty()) << codec.name;
        for (const FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM, FMOD_CREATECOMPRESSEDSAMPLE, FMOD_CREATESAMPLE | FMOD_NONBLOCKING})
        {
            SCOPED_TRACE(std::string(codec.name) + " mode " + std::to_string(mode));
            FMOD::Sound* sound = nullptr;
            ASSERT_EQ(FMOD_OK, OpenFromMemory(file, mode, &sound));
            // For the non-blocking mode the checks below expect the sound to be ready after this
            // one update.
            m_System->update();
            ExpectFormat(sound, codec.type, codec.channels, float(kDecodeRate), kDecodeFrames);
            ExpectClose(Samples(sound), source, codec.rmsLimit, codec.maxLimit);
            FMOD_MODE kept = 0;
            sound->getMode(&kept);
            // The memory flag is masked out, because it comes from the way the test opens the
            // sound and is not in the mode under test.
            EXPECT_EQ(mode, kept & ~FMOD_OPENMEMORY);
            sound->release();
        }
    }
}

// A file of the system's path, a part of a bigger file (offset and length), and a file read
// through the caller's callbacks all give the same sound.
struct CallbackFile
{
    std::FILE* file;
};

// Reports a size of 0, so the extent of the sound has to come from the length and offset the test
// puts in its info. The handle is allocated here and freed by CloseCallback.
FMOD_RESULT OpenCallback(const char* name, int, unsigned int* size, void** handle, void**)
{
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    *size = 0;
    *handle = new CallbackFile{file};
    return FMOD_OK;
}
FMOD_RESULT CloseCallback(void* handle, void*)
{
    std::fclose(static_cast<CallbackFile*>(handle)->file);
    delete static_cast<CallbackFile*>(handle);
    return FMOD_OK;
}
FMOD_RESULT ReadCallback(void* handle, void* buffer, unsigned int bytes, unsigned int* read, void*)
{
    // Short reads of at most 1000 bytes, as a slow source gives them.
    *read = unsigned(std::fread(buffer, 1, std::min(bytes, 1000u), static_cast<CallbackFile*>(handle)->file));
    // A short read that delivers some bytes is still a success; end of file is reported when
    // nothing at all was read.
    return *read == 0 ? FMOD_ERR_FILE_EOF : FMOD_OK;
}
FMOD_RESULT SeekCallback(void* handle, unsigned int position, void*)
{
    return std::fseek(static_cast<CallbackFile*>(handle)->file, long(position), SEEK_SET) == 0 ? FMOD_OK : FMOD_ERR_FILE_COULDNOTSEEK;
}

TEST_F(CompressedSoundTest, OpensFromAFilePartOfAFileAndTheCallersFileCallbacks)
{
    const std::vector<float> source = Sines({440, 660}, kDecodeRate, kDecodeFrames);
    const std::vector<uint8_t> ogg = EncodeVorbis(source, 2, kDecodeRate);
    // The process id keeps test runs going on at the same time from writing to each other's file.
    const std::string path = ::testing::TempDir() + "compressed-" + std::to_string(getpid()) + ".bin";
    // Filler placed before and after the sound, which therefore starts at byte 777. The value 0x5A
    // begins neither "OggS", "ID3" nor an MPEG frame header, so reading from byte 0 would not find
    // the sound by its first bytes.
    const std::vector<uint8_t> prefix(777, 0x5A);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(prefix.data(), 1, prefix.size(), file);
    std::fwrite(ogg.data(), 1, ogg.size(), file);
    std::fwrite(prefix.data(), 1, prefix.size(), file);
    std::fclose(file);
    for (const bool callbacks : {false, true})
    {
        SCOPED_TRACE(callbacks ? "callbacks" : "path");
        // The length is that of the Ogg data alone, without the filler that follows it in the
        // file.
        FMOD_CREATESOUNDEXINFO info = Info(ogg.size());
        info.fileoffset = unsigned(prefix.size());
        if (callbacks)
        {
            info.useropen = OpenCallback;
            info.userclose = CloseCallback;
            info.userread = ReadCallback;
            info.userseek = SeekCallback;
        }
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->createSound(path.c_str(), FMOD_CREATESAMPLE, &info, &sound));
        ExpectFormat(sound, FMOD_SOUND_TYPE_OGGVORBIS, 2, float(kDecodeRate), kDecodeFrames);
        // The same limits as the Vorbis rows of kCodecs.
        ExpectClose(Samples(sound), source, 0.005, 0.03);
        sound->release();
    }
    std::remove(path.c_str());
}

// 64 rows of 6 ticks of 882 frames; the square's pitch: Amiga clock 7093789.2 Hz / (2 x 428)
// = 8287.1 bytes a second, 64 bytes a cycle: 129.5 Hz, 259 sign changes a second.
TEST_F(CompressedSoundTest, RendersATrackerModuleOnceThroughInStereo)
{
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, OpenFromMemory(MakeProTrackerModule(), FMOD_CREATESAMPLE, &sound));
    // 338688 frames, or 7.68 seconds. A module that looped or was cut short would miss this count.
    const unsigned int frames = 64 * 6 * 882;
    ExpectFormat(sound, FMOD_SOUND_TYPE_MOD, 2, 44100.0f, frames);
    const std::vector<float> samples = Samples(sound);
    ASSERT_EQ(size_t(frames) * 2, samples.size());
    int signChanges = 0;
    double leftPower = 0, rightPower = 0;
    // The second second of the sound, well before the volume drops at row 32. One second of frames
    // makes the count of sign changes a rate per second.
    for (size_t frame = 44100; frame < 88200; ++frame)
    {
        // Compares a left sample with the left sample one frame earlier. Starting at frame 44100
        // keeps the index - 2 inside the vector.
        signChanges += (samples[frame * 2] < 0) != (samples[frame * 2 - 2] < 0);
        leftPower += double(samples[frame * 2]) * samples[frame * 2];
        rightPower += double(samples[frame * 2 + 1]) * samples[frame * 2 + 1];
    }
    EXPECT_NEAR(259, signChanges, 4);
    // The power sum over 44100 frames becomes an RMS level. This also keeps the pitch and panning
    // checks from resting on near silence.
    EXPECT_GT(std::sqrt(leftPower / 44100), 0.05);
    // Channel 1 is panned left: the right side hears it only through the stereo blend.
    EXPECT_LT(rightPower, leftPower / 4);
    // From row 32 (frame 169344) the volume is 0: silent once the volume ramp is over.
    double after = 0;
    // 32 rows x 6 ticks x 882 frames = 169344. The 2000 frames skipped after it, about 45 ms,
    // leave time for the ramp.
    for (size_t frame = 169344 + 2000; frame < frames; ++frame)
        after = std::max(after, std::fabs(double(samples[frame * 2])));
    EXPECT_LT(after, 1e-4);
    sound->release();
}

// Works on a copy, so the caller's file stays whole for the other cases. A size beyond the end
// changes nothing, as the bytes are never extended.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// Inverts all eight bits of one byte, so the byte is sure to differ. The position must lie inside
// the bytes.
std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, size_t at)
{
    bytes[at] ^= 0xFF;
    return bytes;
}

TEST_F(CompressedSoundTest, TruncatedAndCorruptFilesFailCleanly)
{
    const std::vector<float> source = Sines({440}, kDecodeRate, kDecodeFrames);
    const std::vector<uint8_t> ogg = EncodeVorbis(source, 1, kDecodeRate);
    const std::vector<uint8_t> mp3 = EncodeMp3(source, 1, kDecodeRate);
    const std::vector<uint8_t> module = MakeProTrackerModule();
    // The four size bytes hold 7 bits each, so they claim 2^28 - 1 bytes while the vector ends
    // right after the header. Its ten bytes are just enough for LooksLikeMpeg, which is why a
    // broken file is expected and not an unknown format.
    std::vector<uint8_t> hugeId3 = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    std::vector<uint8_t> noise(5000);
    // A fixed formula, so each run sees the same bytes. It starts with 0 and 0xDD, which match
    // neither the Ogg mark nor an MPEG start.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 7919 >> 3);
    std::vector<uint8_t> oggNoise = noise;
    std::memcpy(oggNoise.data(), "OggS", 4);
    // The cut Ogg files keep their "OggS" mark and so pass detection; the error has to come from
    // decoding. Byte 30 lies in the identification packet, which begins at byte 28, after the page
    // header and its one-entry segment table. The MP3 cut to 4 bytes still has a full frame
    // header. A ProTracker mark sits at byte 1080, past the 600 bytes kept.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        FMOD_RESULT expected;
    } cases[] = {
        {"ogg cut in its first page", Truncated(ogg, 20), FMOD_ERR_FORMAT},
        {"ogg cut in its headers", Truncated(ogg, 200), FMOD_ERR_FORMAT},
        {"ogg with a damaged identification header", Flipped(ogg, 30), FMOD_ERR_FORMAT},
        {"ogg page mark and noise", oggNoise, FMOD_ERR_FORMAT},
        {"mp3 cut to its first frame header", Truncated(mp3, 4), FMOD_ERR_FILE_BAD},
        {"id3 tag that claims 256 MiB and holds nothing", hugeId3, FMOD_ERR_FILE_BAD},
        {"module cut before its mark", Truncated(module, 600), FMOD_ERR_FORMAT},
        {"noise", noise, FMOD_ERR_FORMAT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as a non-null pointer that is never followed, so the null check below proves that
        // a failed open clears it.
        FMOD::Sound* sound = reinterpret_cast<FMOD::Sound*>(&noise);
        EXPECT_EQ(c.expected, OpenFromMemory(c.bytes, FMOD_CREATESAMPLE, &sound));
        EXPECT_EQ(nullptr, sound);
        // Opened without blocking, the failure shows as the open state.
        ASSERT_EQ(FMOD_OK, OpenFromMemory(c.bytes, FMOD_CREATESAMPLE | FMOD_NONBLOCKING, &sound));
        m_System->update();
        // Starts as ready, so a query that left the state untouched would fail the check.
        FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
        sound->getOpenState(&state, nullptr, nullptr, nullptr);
        EXPECT_EQ(FMOD_OPENSTATE_ERROR, state);
        sound->release();
    }
}

// An ID3v2 tag before the frames (header "ID3" 4.0, no flags, a 7-bit size of 300 bytes) is
// stepped over; the sound is the frames after it.
TEST(CompressedAudioTest, AnMp3FileWithALeadingTagDecodesTheFramesAfterIt)
{
    const std::vector<float> source = Sines({440}, kDecodeRate, kDecodeFrames);
    const std::vector<uint8_t> mp3 = EncodeMp3(source, 1, kDecodeRate);
    // 300 is split into 2 and 44, since 2 x 128 + 44 = 300. The size leaves out the ten header
    // bytes, so the first MPEG frame starts at byte 310.
    std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 300 >> 7, 300 & 0x7F};
    tagged.insert(tagged.end(), 300, 0);
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    FMOD::DecodedAudio plain, afterTag;
    // No type is suggested, so the bytes alone must lead to the decoder. The limit of 4194304
    // samples is far above the 22050 expected.
    ASSERT_EQ(FMOD_OK, FMOD::DecodeCompressed(mp3.data(), mp3.size(), FMOD_SOUND_TYPE_UNKNOWN, 1u << 22, plain));
    ASSERT_EQ(FMOD_OK, FMOD::DecodeCompressed(tagged.data(), tagged.size(), FMOD_SOUND_TYPE_UNKNOWN, 1u << 22, afterTag));
    EXPECT_EQ(FMOD_SOUND_TYPE_MPEG, afterTag.type);
    // Exact equality is right here, unlike in the comparisons with the source: both runs decode
    // the same MPEG frames.
    EXPECT_EQ(plain.samples, afterTag.samples);
    // 22050 is not a multiple of the 1152 samples in an MPEG-1 Layer III frame, so the padding
    // that fills the last frame must have been trimmed.
    EXPECT_EQ(size_t(kDecodeFrames), afterTag.samples.size());
}

TEST(CompressedAudioTest, ACutFileKeepsTheFramesItHoldsAndTheOutputLimitIsKept)
{
    // Eight seconds: half the file is some pages past the Vorbis headers (a pure tone packs into
    // few pages).
    const std::vector<float> source = Sines({440}, kDecodeRate, 16 * kDecodeFrames);
    for (const auto& file : {EncodeVorbis(source, 1, kDecodeRate), EncodeMp3(source, 1, kDecodeRate)})
    {
        FMOD::DecodedAudio whole, half, limited;
        ASSERT_EQ(FMOD_OK, FMOD::DecodeCompressed(file.data(), file.size(), FMOD_SOUND_TYPE_UNKNOWN, 1u << 22, whole));
        // Only the size passed is halved, so the decoder sees a file that ends at an arbitrary
        // byte, most likely in the middle of a page or frame.
        ASSERT_EQ(FMOD_OK, FMOD::DecodeCompressed(file.data(), file.size() / 2, FMOD_SOUND_TYPE_UNKNOWN, 1u << 22, half));
        // The lower bound is a quarter and not a half, because headers take up part of the bytes
        // and the rest need not be spread evenly over time.
        EXPECT_GT(half.samples.size(), whole.samples.size() / 4);
        EXPECT_LT(half.samples.size(), whole.samples.size());
        // The limit is 176400 samples for a sound of 352800, so it is reached midway. The samples
        // decoded up to then must be dropped, unlike those of a cut file.
        EXPECT_EQ(FMOD_ERR_MEMORY, FMOD::DecodeCompressed(file.data(), file.size(), FMOD_SOUND_TYPE_UNKNOWN, source.size() / 2, limited));
        EXPECT_TRUE(limited.samples.empty());
    }
}
}
