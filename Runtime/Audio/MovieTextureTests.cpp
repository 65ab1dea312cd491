// Movie textures over Ogg Theora files the packaged encoder makes: colour bars whose colours are
// worked out from their Y'CbCr values (python3 over the studio-range tables: (100, 110, 170) is
// (164, 70, 61), (150, 90, 100) is (110, 193, 78), (60, 170, 120) is (38, 41, 136), (200, 128,
// 128) is (214, 214, 214); the frame counter's luma 16 + 20 n is 23 n grey).

#include "Runtime/Audio/MovieTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"
#include "Runtime/Audio/TestFixtures/EncodedMovies.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Network/WebDownload.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Keeps the textures a test loads and destroys them at its end, also when an assertion has left
// the test early.
class MovieTextureTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        StartAudioObjectModel();
    }
    void TearDown() override
    {
        for (MovieTexture* texture : m_Made)
        {
            // The cleanup has to come before the destruction, as it does for the engine's own
            // objects. A test may already have called it, so it runs twice on such a texture.
            texture->MainThreadCleanup();
            DestroySingleObject(texture);
        }
        LogCapture::TearDown();
    }
    // The bytes go in before AwakeFromLoad, because that call is what loads the movie. An empty
    // file leaves the texture without data and so without a decoder.
    MovieTexture* Load(const std::vector<uint8_t>& file)
    {
        MovieTexture* texture = static_cast<MovieTexture*>(Object::Produce(MovieTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Made.push_back(texture);
        if (!file.empty())
            texture->SetMovieData(file.data(), file.size());
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        return texture;
    }
    // Red, green and blue of the picture's pixel (x, y), y counted from the picture's top.
    static std::vector<int> RGB(const MovieTexture& texture, int x, int y)
    {
        // The buffer's first row is the picture's bottom one: in a 32-row picture y = 4 is row 27,
        // and pixel (8, 4) of a 64-pixel-wide one is element 27 * 64 + 8 = 1736.
        const int row = texture.GetDataHeight() - 1 - y;
        const uint8_t* pixel = reinterpret_cast<const uint8_t*>(texture.GetImageBuffer() + size_t(row) * size_t(texture.GetDataWidth()) + size_t(x));
        // Red, green and blue are bytes 1 to 3 of the pixel; byte 0 is passed over.
        return {pixel[1], pixel[2], pixel[3]};
    }
    static void ExpectNear(const std::vector<int>& expected, const std::vector<int>& got, const char* what)
    {
        // The tolerance of 2 leaves room for lossy coding and for rounding in the colour
        // conversion.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], got[i], 2) << what << " component " << i;
    }
    // Runs the video textures' frames until one brings the texture a picture whose frame counter
    // shows a luma within 2 of the frame's grey, or a bound.
    static bool UpdateUntilFrame(MovieTexture& texture, int frame)
    {
        // Movie time follows the real clock, so the wait is bounded by time and not by a number of
        // updates.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit)
        {
            BaseVideoTexture::UpdateAll();
            // The sample is 8 pixels in from the right and bottom edges, (56, 24) in a 64 by 32
            // picture. Neighbouring frames differ by 23 there, so a tolerance of 2 cannot take one
            // for another. The update flag is needed too, since an older picture left in the
            // buffer could also match.
            if (texture.DidUpdateThisFrame() &&
                std::abs(RGB(texture, texture.GetDataWidth() - 8, texture.GetDataHeight() - 8)[0] - 23 * frame) <= 2)
                return true;
        }
        return false;
    }
    static size_t MessagesContaining(const char* text) { return LoggedMessagesContaining(text); }

    std::vector<MovieTexture*> m_Made;
};

TEST_F(MovieTextureTest, ColourBarMovieDecodesToItsColours)
{
    MovieFixture fixture;
    MovieTexture* texture = Load(EncodeMovie(fixture));
    ASSERT_TRUE(texture->GetPlayback().HasDecoder());
    EXPECT_EQ(64, texture->GetDataWidth());
    EXPECT_EQ(32, texture->GetDataHeight());
    EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
    texture->Play();
    EXPECT_TRUE(texture->IsPlaying());
    ASSERT_TRUE(UpdateUntilFrame(*texture, 0));
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // With four bars across 64 pixels, x = 8, 24, 40 and 56 are the middles of the bars, away from
    // the edges where coding blends the colours.
    ExpectNear({164, 70, 61}, RGB(*texture, 8, 4), "bar 0");
    ExpectNear({110, 193, 78}, RGB(*texture, 24, 4), "bar 1");
    ExpectNear({38, 41, 136}, RGB(*texture, 40, 4), "bar 2");
    ExpectNear({214, 214, 214}, RGB(*texture, 56, 4), "bar 3");
    ExpectNear({0, 0, 0}, RGB(*texture, 56, 24), "frame counter");
}

// The texture's destructor may run on the deletion thread, where its playback must neither look
// up its clip nor write to it: the main-thread cleanup unties the playback from the clip.
TEST_F(MovieTextureTest, TheMainThreadCleanupUntiesThePlaybackFromItsClip)
{
    MovieFixture fixture;
    // The tone gives the movie a Vorbis stream; without one no clip would be made.
    fixture.toneHz = 440.0;
    MovieTexture* texture = Load(EncodeMovie(fixture));
    AudioClip* clip = texture->GetMovieAudioClip();
    ASSERT_NE(nullptr, clip);
    ASSERT_EQ(&texture->GetPlayback(), clip->GetMoviePlayback());
    // Taken while the clip is alive: after the cleanup the pointer must not be used, but the ID
    // can still be looked up.
    const int clipID = clip->GetInstanceID();

    texture->MainThreadCleanup();

    EXPECT_TRUE(texture->GetPlayback().GetAudioClip().IsNull());
    EXPECT_EQ(nullptr, Object::IDToPointer(clipID)) << "the clip made for the movie goes with it";
}

TEST_F(MovieTextureTest, OddPictureSizeDecodesInsideItsBuffer)
{
    MovieFixture fixture;
    // Theora codes whole 16-pixel blocks, so the coded frame is 64 by 32 while the texture must be
    // 63 by 31.
    fixture.width = 63;
    fixture.height = 31;
    MovieTexture* texture = Load(EncodeMovie(fixture));
    ASSERT_TRUE(texture->GetPlayback().HasDecoder());
    EXPECT_EQ(63, texture->GetDataWidth());
    EXPECT_EQ(31, texture->GetDataHeight());
    texture->Play();
    ASSERT_TRUE(UpdateUntilFrame(*texture, 0));
    ExpectNear({164, 70, 61}, RGB(*texture, 0, 0), "first pixel");
    // The top row is stored last, so this reads element 30 * 63 + 62 = 1952, the very last of the
    // buffer's 1953 pixels.
    ExpectNear({214, 214, 214}, RGB(*texture, 62, 0), "last column");
}

TEST_F(MovieTextureTest, LoopingMovieRewindsAndOtherwiseStops)
{
    MovieFixture fixture;
    fixture.frames = 3;
    fixture.fps = 50;
    const std::vector<uint8_t> file = EncodeMovie(fixture);
    MovieTexture* looping = Load(file);
    looping->SetLoop(true);
    looping->Play();
    // Frame 2 is awaited first, so that the frame 0 found next can come only from a second pass.
    ASSERT_TRUE(UpdateUntilFrame(*looping, 2));
    ASSERT_TRUE(UpdateUntilFrame(*looping, 0)) << "shows the first frame again";
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_EQ(64, looping->GetDataWidth());

    MovieTexture* once = Load(file);
    once->Play();
    ASSERT_TRUE(UpdateUntilFrame(*once, 2));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The last picture appears before the movie ends, so the updates go on until the playback
    // stops itself. Calling Update directly drives this texture alone and not the looping one.
    while (once->IsPlaying() && std::chrono::steady_clock::now() < limit)
        once->Update();
    EXPECT_FALSE(once->IsPlaying());
    // Stopping does not clear the buffer: frame 2 reads 23 * 2 = 46.
    ExpectNear({46, 46, 46}, RGB(*once, 56, 24), "keeps the last frame");
}

// A player that falls behind skips the pictures whose time has passed, but a movie that ends
// while behind still shows its last picture.
TEST_F(MovieTextureTest, AMovieThatEndsWhileBehindShowsItsLastFrame)
{
    MovieFixture fixture;
    fixture.frames = 3;
    fixture.fps = 50;
    MovieTexture* late = Load(EncodeMovie(fixture));
    late->Play();
    // Frame 0 has to be shown before the sleep, so that just frames 1 and 2 are left to fall
    // behind.
    ASSERT_TRUE(UpdateUntilFrame(*late, 0));
    // The clock advances at most 0.1 s per call, so the next update sees about 100 ms and not 200,
    // which is still past the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past the movie's 60 ms
    int uploads = 0;
    for (int update = 0; update < 100 && late->IsPlaying(); ++update)
    {
        BaseVideoTexture::UpdateAll();
        uploads += late->DidUpdateThisFrame() ? 1 : 0;
    }
    EXPECT_FALSE(late->IsPlaying());
    // Frame 1, due at 20 ms, is decoded and dropped; frame 2, due at 40 ms, is late as well but is
    // shown once the data ends.
    EXPECT_EQ(1, uploads) << "only the last picture: the one between was behind";
    ExpectNear({46, 46, 46}, RGB(*late, 56, 24), "the last frame");
}

TEST_F(MovieTextureTest, VorbisDurationCommentWinsOverTheTheoraOne)
{
    MovieFixture fixture;
    fixture.theoraDuration = "3";
    EXPECT_FLOAT_EQ(3.0f, Load(EncodeMovie(fixture))->GetDuration());
    // The fixture keeps its Theora duration of 3, so the second file carries both comments and
    // 12.5 has to win.
    fixture.vorbisDuration = "12.5";
    MovieTexture* both = Load(EncodeMovie(fixture));
    EXPECT_FLOAT_EQ(12.5f, both->GetDuration());
    EXPECT_EQ(44100, both->GetPlayback().GetMovieAudioRate());
    // A fresh fixture sets neither comment, and the duration is then -1.
    EXPECT_FLOAT_EQ(-1.0f, Load(EncodeMovie(MovieFixture()))->GetDuration());
}

TEST_F(MovieTextureTest, CorruptHeaderLeavesTheTextureWithoutDecoder)
{
    MovieFixture fixture;
    fixture.damagedCommentHeader = true;
    const std::vector<uint8_t> file = EncodeMovie(fixture);
    MovieTexture* texture = Load(file);
    EXPECT_FALSE(texture->GetPlayback().HasDecoder());
    // Counted before Play, because Play without a decoder tries the load again and could log the
    // message a second time.
    EXPECT_EQ(1u, ConsoleLinesContaining("Error parsing Theora stream headers; corrupt stream?"));
    texture->Play();
    EXPECT_FALSE(texture->IsPlaying());
    // The failed load returns before InitVideoMemory, so the texture still has the width it had
    // before any movie.
    EXPECT_EQ(16, texture->GetDataWidth());
}

TEST_F(MovieTextureTest, DownloadedMoviePlaysOnceComplete)
{
    const std::vector<uint8_t> file = EncodeMovie(MovieFixture());
    // The process ID keeps test runs going on at the same time from sharing a file.
    const std::string path = ::testing::TempDir() + "downloaded-movie-" + std::to_string(getpid()) + ".ogv";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    WebDownload* download = WebDownload::Create(("file://" + path).c_str(), nullptr, -1, WebRequestHeaders());
    // The download must be complete here, since SetMovieFromDownload takes the bytes at once only
    // from a finished one.
    download->BlockUntilDone();
    MovieTexture* texture = Load({});
    texture->SetMovieFromDownload(download);
    // Drops the test's own reference. The texture has already copied the bytes and let go of its
    // own, so neither the download nor the file on disk is needed for playing.
    download->Release();
    std::remove(path.c_str());
    ASSERT_TRUE(texture->IsReadyToPlay());
    EXPECT_EQ(file.size(), texture->GetStorageMemorySize());
    texture->Play();
    ASSERT_TRUE(UpdateUntilFrame(*texture, 0));
    ExpectNear({110, 193, 78}, RGB(*texture, 24, 4), "bar 1");
}

TEST_F(MovieTextureTest, TruncatedAndEmptyMoviesFailCleanly)
{
    const std::vector<uint8_t> file = EncodeMovie(MovieFixture());
    // The cuts run from a single byte, through the 27 bytes of an Ogg page header's fixed part, to
    // a file short of just its last 5 bytes.
    for (size_t size : {size_t(1), size_t(27), size_t(58), file.size() / 3, file.size() / 2, file.size() - 5})
    {
        MovieTexture* texture = Load(std::vector<uint8_t>(file.begin(), file.begin() + ptrdiff_t(size)));
        texture->Play();
        // Nothing is asserted about the cut files, as a longer one may keep whole headers and
        // play; loading and up to 20 updates only have to return.
        for (int i = 0; i < 20 && texture->IsPlaying(); ++i)
            texture->Update();
    }
    MovieTexture* empty = Load({});
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());
}
}
