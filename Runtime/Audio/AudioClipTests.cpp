/*
 * Runs audio clips against an audio manager using a silent output, checking how they choose a
 * sound mode, find their sample data, load, unload, copy samples and stream from downloads. The
 * fixture builds the manager before a test and keeps lists of the clips and files made, which
 * teardown uses to clear up. Most tests encode a sound, write it to a resource file, describe a
 * clip over it and call AwakeFromLoad, which opens the sound unless preloading is off. Expected
 * samples come from the encoded input itself or from a separate libvorbisfile decode. Error paths
 * are checked by counting captured log messages.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"

#include "External/FMOD/TestFixtures/EncodedSounds.h"
#include "External/FMOD/WavFile.h"
#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Network/WebDownload.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A running audio manager on the no-sound output, and clips whose resource files sit in the
// working folder (a clip's resource path is relative to its data).
class AudioClipTest : public LogCapture
{
protected:
    // The order matters: log capture and the object model come up first because producing the
    // manager depends on them. SDL reads SDL_AUDIODRIVER when its audio starts, so the variable is
    // set before the manager wakes. The manager is put in the context before AwakeFromLoad, so
    // code that looks it up there during the wake can find it.
    void SetUp() override
    {
        LogCapture::SetUp();
        StartAudioObjectModel();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, m_Manager);
        m_Manager->Reset();
        // Set after Reset, so that a reset cannot replace it, and before AwakeFromLoad, so that
        // the rate is in place when the manager wakes.
        m_Manager->m_SampleRate = 48000;
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
        m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, m_Manager->GetSoundManager());
    }
    // Tears down in reverse order of dependence: clips go while the manager still exists, then the
    // manager is cleaned up, taken out of the context and destroyed, so the context does not keep
    // a pointer to a dead object. The files are removed once no clip is left to read them.
    void TearDown() override
    {
        for (AudioClip* clip : m_Clips)
        {
            clip->MainThreadCleanup();
            DestroySingleObject(clip);
        }
        m_Manager->MainThreadCleanup();
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(m_Manager);
        unsetenv("SDL_AUDIODRIVER");
        for (const std::string& path : m_Files)
            std::remove(path.c_str());
        LogCapture::TearDown();
    }

    // A resource file in the working folder holding a few bytes of padding, then the sound.
    StreamedResource WriteResource(const std::string& name, const std::vector<uint8_t>& sound)
    {
        // The process ID keeps test runs that share a working folder from overwriting each other's
        // files. Within one test the names must still differ, because opening with "wb" empties an
        // existing file.
        const std::string path = name + "-" + std::to_string(getpid()) + ".resource";
        // The sound starts at byte 16 rather than 0, so a reader that ignored m_Offset would meet
        // 0xAB bytes instead of the sound's header. m_Size counts the sound alone, without this
        // padding.
        std::vector<uint8_t> bytes(16, 0xAB);
        bytes.reserve(bytes.size() + sound.size());
        bytes.insert(bytes.end(), sound.begin(), sound.end());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_Files.push_back(path);
        StreamedResource resource;
        resource.m_Source = path.c_str();
        resource.m_Offset = 16;
        resource.m_Size = sound.size();
        return resource;
    }
    // Returns a clip that is described but not yet awake, so a test can still change its load
    // settings before AwakeFromLoad. The fixture owns the clip from here on and destroys it in
    // TearDown; tests must not destroy it themselves.
    AudioClip* MakeClip(const StreamedResource& resource, int loadType, int channels, int rate, float length, bool tracker, int compression)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        clip->Reset();
        clip->SetDescription(loadType, channels, rate, 16, length, tracker, compression);
        clip->SetResource(resource);
        m_Clips.push_back(clip);
        return clip;
    }
    static size_t MessagesContaining(const char* text) { return LoggedMessagesContaining(text); }

    AudioManager* m_Manager = nullptr;
    std::vector<AudioClip*> m_Clips;
    std::vector<std::string> m_Files;
};

// libvorbisfile's decode of an Ogg Vorbis file in memory, interleaved.
std::vector<float> VorbisFileDecode(const std::vector<uint8_t>& file)
{
    struct Reader
    {
        const std::vector<uint8_t>* bytes;
        size_t at;
    } reader{&file, 0};
    ov_callbacks callbacks;
    // The seek, close and tell callbacks stay null, which makes libvorbisfile treat the source as
    // a stream it can only read forwards. With no close callback, ov_clear leaves the reader
    // alone.
    std::memset(&callbacks, 0, sizeof(callbacks));
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        Reader& r = *static_cast<Reader*>(source);
        // A read past the end is cut to the bytes that remain. Once none remain this returns 0,
        // which libvorbisfile takes as the end of the file.
        const size_t n = std::min(size * count, r.bytes->size() - r.at);
        std::memcpy(out, r.bytes->data() + r.at, n);
        r.at += n;
        return size != 0 ? n / size : 0;
    };
    OggVorbis_File vorbis;
    std::vector<float> samples;
    if (ov_open_callbacks(&reader, &vorbis, nullptr, 0, callbacks) != 0)
        return samples;
    const int channels = ov_info(&vorbis, -1)->channels;
    float** pcm = nullptr;
    int link = 0;
    long frames;
    // ov_read_float gives the number of frames decoded, 0 at the end and a negative value on an
    // error, so the loop stops on both and keeps what was decoded so far. The samples arrive as
    // one array per channel and are interleaved here, frame by frame, to match the layout GetData
    // gives.
    while ((frames = ov_read_float(&vorbis, &pcm, 1024, &link)) > 0)
        for (long f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                samples.push_back(pcm[c][f]);
    ov_clear(&vorbis);
    return samples;
}

// One row of clip settings with the mode bits they must give. The load type is the one stored in
// the clip; the effective one may differ, as the rows for 6 channels and for 0.4 s show.
struct ModeCase
{
    int compression;
    bool tracker;
    bool background;
    int loadType;
    int channels;
    float length;
    FMOD_MODE expected;
};

// The mode is worked out from the stored description alone, so these clips have no resource and
// are never awakened. As an example, format 8 with background loading and load type 2 gives 0x32 +
// 0x10000 + 0x80 = 0x100B2.
TEST_F(AudioClipTest, SoundModeFollowsCompressionTrackerBackgroundAndEffectiveLoadType)
{
    // Worked from the rules: base 0x32 for formats 4, 5, 8, else 0x52; tracker +0x4000, else
    // background +0x10000; load type 0 +0x100, 1 +0x200, 2 +0x80, after more than 2 channels kept
    // compressed (non-zero format) stream and streams of 2 channels or fewer under 0.5 s stay in memory.
    const ModeCase cases[] = {
        {0, false, false, 0, 2, 3.0f, 0x52 | 0x100},
        {4, false, false, 1, 2, 3.0f, 0x32 | 0x200},
        {8, false, true, 2, 1, 3.0f, 0x32 | 0x10000 | 0x80},
        {1, false, false, 1, 6, 3.0f, 0x52 | 0x80},     // 6 channels compressed: streamed
        {0, false, false, 1, 6, 3.0f, 0x52 | 0x200},    // PCM stays a compressed sample
        {1, false, false, 2, 2, 0.4f, 0x52 | 0x200},    // a 0.4 s stereo stream: in memory
        {1, false, false, 2, 2, 0.5f, 0x52 | 0x80},
        {0, true, true, 0, 2, 3.0f, 0x52 | 0x4000 | 0x100},   // no background bit for a tracker
    };
    for (const ModeCase& c : cases)
    {
        AudioClip* clip = MakeClip(StreamedResource(), c.loadType, c.channels, 44100, c.length, c.tracker, c.compression);
        // The first argument is the preload flag and the second is background loading.
        clip->SetLoadSettings(true, c.background);
        EXPECT_EQ(c.expected, clip->GetSoundMode()) << c.compression << " " << c.loadType << " " << c.channels << " " << c.length;
    }
    // Only the last row asks for both a tracker and background loading, so exactly one message is
    // expected over the whole table.
    EXPECT_EQ(1u, MessagesContaining("At present background loading of tracked music files is not supported"));
}

// A relative stored name is joined to the folder of the clip's own file:
// "Data/sharedassets0.assets" contributes "Data/", and an empty own path adds nothing. Absolute
// paths, drive letters and ".." steps give an empty result. An archive path is kept only when the
// clip itself lies in that same archive, so CAB-2 is refused to a clip in CAB-1.
TEST_F(AudioClipTest, ResourcePathsStayInsideTheDataFolderOrTheClipsArchive)
{
    struct PathCase
    {
        const char* stored;
        const char* own;
        const char* expected;
    };
    const PathCase cases[] = {
        {"sharedassets0.assets.resource", "Data/sharedassets0.assets", "Data/sharedassets0.assets.resource"},
        {"sub/a.resource", "", "sub/a.resource"},
        {"/etc/passwd", "Data/sharedassets0.assets", ""},
        {"C:/x.resource", "Data/level0", ""},
        {"../secret", "Data/level0", ""},
        {"a/../../b", "Data/level0", ""},
        {"archive:/CAB-1/CAB-1.resource", "archive:/CAB-1/CAB-1", "archive:/CAB-1/CAB-1.resource"},
        {"archive:/CAB-2/CAB-2.resource", "archive:/CAB-1/CAB-1", ""},
        {"archive:/CAB-1/../x", "archive:/CAB-1/CAB-1", ""},
        {"archive:/CAB-1/CAB-1.resource", "Data/level0", ""},
        {"", "Data/level0", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(TolvaStr(c.expected), ResolveClipResourcePath(c.stored, c.own)) << c.stored << " in " << c.own;
}

TEST_F(AudioClipTest, WavClipDecompressedOnLoadReadsTheSourceSamples)
{
    std::vector<int16_t> samples;
    // The step of 977 wraps round the 16-bit range several times, so neighbouring samples differ
    // and a swapped channel or shifted frame shows up. The values start at -32768 for i = 0, then
    // -31791 for i = 1.
    for (int i = 0; i < 2 * 300; ++i)
        samples.push_back(int16_t((i * 977) % 65536 - 32768));
    AudioClip* clip = MakeClip(WriteResource("wav-clip", EncodePCM16Wav(samples, 2, 22050)), kDecompressOnLoad, 2, 22050, 300.0f / 22050, false, 0);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(2, clip->GetChannelCount());
    EXPECT_EQ(22050, clip->GetFrequency());
    std::vector<float> read(samples.size());
    // The second argument counts floats in the array, the third counts frames and the last is the
    // first frame: 300 stereo frames fill 600 floats. Dividing a 16-bit value by 32768 is exact in
    // a float, so the samples can be compared for equality.
    ASSERT_TRUE(clip->GetData(read.data(), read.size(), 300, 0));
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(float(samples[i]) / 32768.0f, read[i]) << i;
    // From a frame offset.
    std::vector<float> tail(20);
    // Frame 290 of a stereo sound begins at sample 290 x 2 = 580, and the 10 frames left up to the
    // end fill the 20 floats.
    ASSERT_TRUE(clip->GetData(tail.data(), tail.size(), 10, 290));
    EXPECT_EQ(float(samples[580]) / 32768.0f, tail[0]);
    EXPECT_TRUE(clip->GetSound()->GetFMODSound() != nullptr);
}

// A clip stored as mono over a stereo sound: a script's array sized by the stored count holds
// half the frames it asks for, and the copies stay within it both ways.
TEST_F(AudioClipTest, CopiesStayWithinTheArrayWhenTheStoredChannelCountIsBelowTheSounds)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 2 * 300; ++i)
        samples.push_back(int16_t(i * 50));
    AudioClip* clip = MakeClip(WriteResource("mono-stored", EncodePCM16Wav(samples, 2, 22050)), kDecompressOnLoad, 1, 22050, 300.0f / 22050, false, 0);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(clip->IsReadyToPlay());
    // Decoded samples lie between -1 and 1, so 7 can only be a value that the copy never wrote.
    const float kUntouched = 7.0f;
    std::vector<float> read(16, kUntouched);
    // Eight stereo frames would need 16 floats, but the call declares only 8, so just 4 frames are
    // copied. They start at frame 10, which is sample 20. The vector is really 16 long, so a write
    // beyond the declared 8 lands in it and can be seen.
    ASSERT_TRUE(clip->GetData(read.data(), 8, 8, 10));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(float(samples[20 + i]) / 32768.0f, read[i]) << i;
    for (size_t i = 8; i < read.size(); ++i)
        EXPECT_EQ(kUntouched, read[i]) << "written past the array at " << i;

    std::vector<float> written(16, 0.25f);
    // Index 8 is the first float beyond the declared length. If SetData read too far, 0.75 would
    // turn up in the sound instead of the original sample.
    written[8] = 0.75f;
    ASSERT_TRUE(clip->SetData(written.data(), 8, 8, 0));
    std::vector<float> back(24, kUntouched);
    // Twelve stereo frames fill 24 floats: the first 4 frames hold the 0.25 just written, and
    // samples 8 to 23 must still be the ones from the file.
    ASSERT_TRUE(clip->GetData(back.data(), back.size(), 12, 0));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(0.25f, back[i]) << i;
    for (size_t i = 8; i < back.size(); ++i)
        EXPECT_EQ(float(samples[i]) / 32768.0f, back[i]) << "read past the array into frame " << i / 2;
}

TEST_F(AudioClipTest, OggClipReadsWhatLibvorbisfileDecodes)
{
    const std::vector<uint8_t> ogg = EncodeVorbis(Sines({440.0, 660.0}, 44100, 8000), 2, 44100);
    const std::vector<float> expected = VorbisFileDecode(ogg);
    // An empty reference would make the final comparison meaningless, so a failed encode or decode
    // stops the test here.
    ASSERT_FALSE(expected.empty());
    AudioClip* clip = MakeClip(WriteResource("ogg-clip", ogg), kDecompressOnLoad, 2, 44100, 8000.0f / 44100, false, 1);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(SoundHandleShared::kLoaded, clip->GetLoadState());
    std::vector<float> read(expected.size());
    ASSERT_TRUE(clip->GetData(read.data(), read.size(), unsigned(expected.size() / 2), 0));
    // The comparison is exact, with no tolerance: the clip must give the same floats as
    // libvorbisfile, in the same number.
    EXPECT_EQ(expected, read);
}

TEST_F(AudioClipTest, EveryLoadTypeOpensAndOnlyADecompressedClipHandsOutSamples)
{
    // One second of sound is long enough for kStreaming to remain a stream, since streams of one
    // or two channels under 0.5 s are kept in memory instead.
    const std::vector<uint8_t> ogg = EncodeVorbis(Sines({440.0}, 44100, 44100), 1, 44100);
    const int loadTypes[] = {kDecompressOnLoad, kCompressedInMemory, kStreaming};
    for (int loadType : loadTypes)
    {
        AudioClip* clip = MakeClip(WriteResource("load-type-" + std::to_string(loadType), ogg), loadType, 1, 44100, 1.0f, false, 1);
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(clip->IsReadyToPlay()) << loadType;
        std::vector<float> read(100);
        // Only the fully decompressed clip has samples to copy, so GetData must return false for
        // the other two types even though they are ready and can create a channel.
        EXPECT_EQ(loadType == kDecompressOnLoad, clip->GetData(read.data(), read.size(), 100, 0)) << loadType;
        EXPECT_TRUE(clip->CreateChannel(true, 0, 0).IsValid()) << loadType;
    }
}

TEST_F(AudioClipTest, ClipsWhoseDataChangedAreTrackedAndSettleWhenPlayEnds)
{
    SoundManager& sounds = *m_Manager->GetSoundManager();
    const std::vector<uint8_t> wav = EncodePCM16Wav(std::vector<int16_t>(400, 8192), 1, 8000);
    // The WAV lasts only 400 / 8000 = 0.05 s, but the description says 1 s. The load type is
    // decided from the description, so the clip streams rather than being held in memory.
    AudioClip* onDemand = MakeClip(WriteResource("on-demand", wav), kStreaming, 1, 8000, 1.0f, false, 0);
    // With preloading off, AwakeFromLoad opens nothing. The clip joins the modified list only when
    // LoadAudioData is called.
    onDemand->SetLoadSettings(false, false);
    onDemand->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(SoundHandleShared::kNone, onDemand->GetLoadState());
    EXPECT_FALSE(onDemand->GetModifiedClipNode().IsInList());
    ASSERT_TRUE(onDemand->LoadAudioData());
    EXPECT_TRUE(onDemand->GetModifiedClipNode().IsInList());
    EXPECT_EQ(SoundHandleShared::kLoaded, onDemand->GetLoadState());

    // A streamed clip holds a sound per voice: unloading disposes every one, stopping each voice.
    SoundChannel first = onDemand->CreateChannel(false, 0, 0);
    SoundChannel second = onDemand->CreateChannel(false, 0, 0);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    EXPECT_NE(first->GetSound().GetInstance(), second->GetSound().GetInstance());
    ASSERT_TRUE(onDemand->UnloadAudioData());
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsValid());
    EXPECT_FALSE(onDemand->GetModifiedClipNode().IsInList());
    EXPECT_EQ(SoundHandleShared::kNone, onDemand->GetLoadState());
    // Unloading has disposed the sounds, and the flush then deals with the disposed ones. After it
    // the manager must count no loaded sounds, which shows that both voices' sounds were let go.
    sounds.FlushDisposedSounds();
    EXPECT_EQ(0u, sounds.GetLoadedCount());

    // Setting data puts a clip in; when play ends a clip loaded on demand unloads and one set
    // is read again from its file (a clip no file holds stays as it is): none is left.
    AudioClip* set = MakeClip(WriteResource("set", wav), kDecompressOnLoad, 1, 8000, 400.0f / 8000, false, 0);
    set->AwakeFromLoad(kDefaultAwakeFromLoad);
    const float loud[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_TRUE(set->SetData(loud, 4, 4, 0));
    EXPECT_TRUE(set->GetModifiedClipNode().IsInList());
    // Loaded again so that the list holds both kinds of clip when play ends: one loaded on demand
    // and one with changed samples.
    ASSERT_TRUE(onDemand->LoadAudioData());
    sounds.OnExitPlayMode();
    EXPECT_FALSE(set->GetModifiedClipNode().IsInList());
    EXPECT_FALSE(onDemand->GetModifiedClipNode().IsInList());
    EXPECT_FALSE(onDemand->IsDynamicallyLoaded());
    EXPECT_EQ(SoundHandleShared::kNone, onDemand->GetLoadState());
    // The set clip has a resource file to be read from again, so leaving play mode must not log
    // this message.
    EXPECT_EQ(0u, MessagesContaining("Trying to reload asset"));
}

// Covers two sources of sound: one clip can read its resource again, while the other was made in
// code and has no file. For the second, only a valid sound and its length of 100 frames are
// checked, not its samples.
TEST_F(AudioClipTest, ClipsOpenTheirSoundsAgainWhenTheKitRestarts)
{
    const std::vector<int16_t> samples(200, 8192);
    AudioClip* fromFile = MakeClip(WriteResource("restart", EncodePCM16Wav(samples, 1, 8000)), kDecompressOnLoad, 1, 8000, 200.0f / 8000, false, 0);
    fromFile->AwakeFromLoad(kDefaultAwakeFromLoad);
    AudioClip* made = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    ASSERT_TRUE(made->CreateUserSound("made", 100, 1, 8000, false));
    ASSERT_TRUE(fromFile->IsReadyToPlay());
    m_Manager->ReloadFMODSounds();
    ASSERT_TRUE(fromFile->IsReadyToPlay());
    std::vector<float> read(200);
    ASSERT_TRUE(fromFile->GetData(read.data(), read.size(), 200, 0));
    // The file holds 8192 in every sample, and 8192 / 32768 is exactly 0.25.
    EXPECT_EQ(std::vector<float>(200, 0.25f), read);
    EXPECT_TRUE(made->GetSound().IsValid());
    EXPECT_EQ(100u, made->GetSampleCount());
}

// The extension is matched without regard to case and ends before a query, so "Song.OGG" gives 14
// and "a.wav?x=1" gives 20. A dot in the host name does not count, and an unlisted or absent
// extension gives 0.
TEST_F(AudioClipTest, DownloadAudioTypeComesFromTheURLsExtension)
{
    struct TypeCase
    {
        const char* url;
        int type;
    };
    const TypeCase cases[] = {{"http://a/b/Song.OGG", 14}, {"file:///x/y.mp3", 13}, {"a.mp2", 13}, {"a.wav?x=1", 20}, {"a.it", 10},
                              {"a.xm", 21}, {"a.s3m", 17}, {"a.mod", 12}, {"a.flac", 0}, {"http://host.ogg/path", 0}, {"", 0}};
    for (const TypeCase& c : cases)
        EXPECT_EQ(c.type, AudioClip::DetectAudioTypeFromExtension(c.url)) << c.url;
}

TEST_F(AudioClipTest, DownloadedClipPlaysOnceCompleteAndRefusesWhatCannotStream)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 300; ++i)
        samples.push_back(int16_t(i * 100 - 15000));
    char folder[4096];
    // A file URL needs an absolute path, while WriteResource gives a name relative to the working
    // folder.
    ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
    const StreamedResource resource = WriteResource("download", EncodePCM16Wav(samples, 1, 11025));
    // The resource file has 16 bytes in front of the WAV: serve the WAV alone.
    const std::string path = std::string(folder) + "/" + resource.m_Source.c_str() + ".wav";
    {
        std::vector<uint8_t> wav = EncodePCM16Wav(samples, 1, 11025);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(wav.data(), 1, wav.size(), file);
        std::fclose(file);
        m_Files.push_back(path);
    }
    WebDownload* download = WebDownload::Create(("file://" + path).c_str(), nullptr, -1, WebRequestHeaders());
    // Waiting here makes the whole file available before InitStream, so the readiness checks below
    // do not depend on timing.
    download->BlockUntilDone();
    AudioClip* clip = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    // Type 0 leaves the choice to the URL's extension, here .wav. The clip was described with
    // zeros, so the channels, rate and length checked next come from the downloaded data.
    ASSERT_TRUE(clip->InitStream(download, false, false, 0));
    EXPECT_EQ(clip, download->GetAudioClip()) << "the clip streaming from the download registers with it";
    ASSERT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(1, clip->GetChannelCount());
    EXPECT_EQ(11025, clip->GetFrequency());
    EXPECT_EQ(300u, clip->GetSampleCount());
    std::vector<float> read(300);
    ASSERT_TRUE(clip->GetData(read.data(), read.size(), 300, 0));
    EXPECT_EQ(float(samples[299]) / 32768.0f, read[299]);

    AudioClip* tracker = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    // Type 21 is what the .xm extension gives. It is passed explicitly and so overrides the URL's
    // .wav, which is why the clip is refused as a tracker file.
    EXPECT_FALSE(tracker->InitStream(download, true, false, 21));
    EXPECT_EQ(1u, MessagesContaining("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"));
    AudioClip* unknown = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    EXPECT_TRUE(unknown->InitStream(download, false, false, 20)) << "a given type wins over the extension";
    EXPECT_EQ(unknown, download->GetAudioClip()) << "the latest clip holds the registration";
    WebDownload* again = WebDownload::Create(("file://" + path).c_str(), nullptr, -1, WebRequestHeaders());
    again->BlockUntilDone();
    // The first clip moves to another download after losing its registration with the old one. It
    // may clear a registration only if that still names itself, so the old download must go on
    // pointing at the later clip.
    ASSERT_TRUE(clip->InitStream(again, false, false, 0));
    EXPECT_EQ(unknown, download->GetAudioClip()) << "a clip moving on leaves another's registration";
    ASSERT_TRUE(unknown->InitStream(again, false, false, 0));
    EXPECT_EQ(nullptr, download->GetAudioClip()) << "the registered clip clears it when it lets go";
    EXPECT_EQ(unknown, again->GetAudioClip());
    again->Release();
    download->Release();

    // There is no wait and no such file: the refusal follows from the extension in the URL, before
    // any data matters.
    WebDownload* mp3 = WebDownload::Create("file:///nowhere/Song.mp3", nullptr, -1, WebRequestHeaders());
    AudioClip* mpeg = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    EXPECT_FALSE(mpeg->InitStream(mp3, false, false, 0));
    EXPECT_EQ(1u, MessagesContaining("Streaming of 'mp3' on this platform is not supported"));
    WebDownload* noType = WebDownload::Create("file:///nowhere/Song", nullptr, -1, WebRequestHeaders());
    AudioClip* untyped = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    EXPECT_FALSE(untyped->InitStream(noType, false, false, 0));
    EXPECT_EQ(1u, MessagesContaining("Unable to determine the audio type from the URL (file:///nowhere/Song) . Please specify the type."));
    mp3->Release();
    noType->Release();
}

TEST_F(AudioClipTest, ClipWhoseResourceLeavesTheDataIsRefusedWithItsError)
{
    StreamedResource resource = WriteResource("escape", EncodePCM16Wav(std::vector<int16_t>(64, 1000), 1, 8000));
    char folder[4096];
    ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
    // The absolute path names a file that exists and holds a valid sound, so the clip is refused
    // for where the path points and not because the file cannot be opened.
    resource.m_Source = (std::string(folder) + "/" + resource.m_Source.c_str()).c_str();
    AudioClip* clip = MakeClip(resource, kDecompressOnLoad, 1, 8000, 64.0f / 8000, false, 0);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(clip->GetSound().IsValid());
    EXPECT_FALSE(clip->IsReadyToPlay());
    EXPECT_EQ(1u, MessagesContaining("names its sample data outside the game's data"));
}

TEST_F(AudioClipTest, TruncatedResourceFailsCleanly)
{
    std::vector<uint8_t> ogg = EncodeVorbis(Sines({440.0}, 44100, 4000), 1, 44100);
    // An Ogg Vorbis stream begins with a 58-byte page holding the identification header. Sixty
    // bytes keep that page but lose the comment and setup headers, so the file looks like Vorbis
    // yet cannot be decoded.
    ogg.resize(60);
    AudioClip* clip = MakeClip(WriteResource("truncated", ogg), kDecompressOnLoad, 1, 44100, 0.1f, false, 1);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(clip->IsReadyToPlay());
    std::vector<float> read(10);
    EXPECT_FALSE(clip->GetData(read.data(), read.size(), 10, 0));
}

TEST_F(AudioClipTest, ClipThatIsNotPreloadedOpensOnLoadAudioDataAndUnloads)
{
    AudioClip* clip = MakeClip(WriteResource("on-demand", EncodePCM16Wav(std::vector<int16_t>(100, 2000), 1, 8000)), kDecompressOnLoad, 1, 8000,
                               100.0f / 8000, false, 0);
    clip->SetLoadSettings(false, false);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(clip->GetSound().IsValid());
    // Unloading returns false when nothing is loaded, and a second load returns false when the
    // sound is already there. Only the calls that change the state return true.
    EXPECT_FALSE(clip->UnloadAudioData());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_FALSE(clip->GetSound().IsValid());
    EXPECT_EQ(0u, MessagesContaining("hasn't finished loading"));
}

TEST_F(AudioClipTest, PreloadedClipRefusesUnloadWithItsErrorAndLoadSilently)
{
    // SetLoadSettings is not called, so the clip keeps the preload setting it has after Reset, and
    // AwakeFromLoad opens its sound.
    AudioClip* clip = MakeClip(WriteResource("preloaded", EncodePCM16Wav(std::vector<int16_t>(100, 2000), 1, 8000)), kDecompressOnLoad, 1, 8000,
                               100.0f / 8000, false, 0);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_FALSE(clip->UnloadAudioData());
    EXPECT_EQ(1u, MessagesContaining("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."));
}

TEST_F(AudioClipTest, QueueRefusesBytesReachingItsCapacityAndShortReads)
{
    AudioClip* file = MakeClip(StreamedResource(), 0, 1, 8000, 1.0f, false, 0);
    uint8_t byte = 1;
    // A clip takes queued bytes only after CreateUserSound; this one was merely described, so it
    // refuses them with an error.
    EXPECT_FALSE(file->QueueAudioData(&byte, 1));
    EXPECT_EQ(1u, MessagesContaining("Trying to call bool AudioClip::QueueAudioData(void *, unsigned int) on non-legacy AudioClip!"));

    AudioClip* clip = MakeClip(StreamedResource(), 0, 1, 8000, 1.0f, false, 0);
    ASSERT_TRUE(clip->CreateUserSound("queue", 100, 1, 8000, false));
    std::vector<uint8_t> bytes(65535);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    // The queue's limit is 65536 bytes and a write must leave it below that: 65535 bytes fit, and
    // one more would reach the limit and is refused.
    EXPECT_TRUE(clip->QueueAudioData(bytes.data(), uint32_t(bytes.size())));
    EXPECT_FALSE(clip->QueueAudioData(&byte, 1));
    std::vector<uint8_t> out(65536);
    void* destination = out.data();
    // A read for more than is queued fails and takes nothing, so the next read still starts at the
    // first byte.
    EXPECT_FALSE(clip->GetQueuedAudioData(&destination, 65536));
    EXPECT_TRUE(clip->GetQueuedAudioData(&destination, 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 7, 14}), std::vector<uint8_t>(out.begin(), out.begin() + 3));
    // The 3 bytes already read and these 65532 make up the 65535 queued. The destination pointer
    // has not moved, so this read starts at out[0] again and its last byte lands at index 65531.
    EXPECT_TRUE(clip->GetQueuedAudioData(&destination, 65532));
    EXPECT_EQ(bytes.back(), out[65531]);
    EXPECT_FALSE(clip->GetQueuedAudioData(&destination, 1));
}

TEST_F(AudioClipTest, UserSoundRefusesSizesThatAreNotPositiveOrOverflow)
{
    struct SizeCase
    {
        int length, channels, frequency;
    };
    // Besides zero and negative values, the table has sizes that are positive but too large:
    // 0x40000000 frames of 16 channels make 2^34 samples, more than 32 bits can count.
    const SizeCase refused[] = {{0, 1, 8000}, {100, 0, 8000}, {100, 1, 0}, {-5, 2, 8000}, {100, 40000, 8000}, {0x40000000, 16, 8000}};
    for (const SizeCase& c : refused)
    {
        AudioClip* clip = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
        EXPECT_FALSE(clip->CreateUserSound("bad", c.length, c.channels, c.frequency, false)) << c.length << " " << c.channels;
        EXPECT_FALSE(clip->GetSound().IsValid());
    }
    AudioClip* clip = MakeClip(StreamedResource(), 0, 0, 0, 0, false, 0);
    ASSERT_TRUE(clip->CreateUserSound("good", 480, 2, 48000, false));
    EXPECT_EQ(2, clip->GetChannelCount());
    EXPECT_EQ(48000, clip->GetFrequency());
    EXPECT_EQ(480u, clip->GetSampleCount());
    // 480 frames at 48000 per second last 0.01 s; the length counts frames, not the 960 single
    // samples.
    EXPECT_FLOAT_EQ(0.01f, clip->GetLengthSec());
    EXPECT_STREQ("good", clip->GetName());
}
}
