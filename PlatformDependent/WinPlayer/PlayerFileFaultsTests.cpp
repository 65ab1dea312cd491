// The player's executable drawing the sample game (SDL's offscreen driver) on a home of its own,
// whose files a test damages or fills between runs: every run ends by itself, draws, and says
// what it could not write.

#include "PlatformDependent/WinPlayer/TestFixtures/RemoveTree.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SpawnedPlayer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char kFrameWritten[] = "SampleScreenshot: the first frame is in ";
const char kFrameNotWritten[] = "SampleScreenshot: the first frame could not be written to ";

// A decoded PNG as RGBA rows; empty when the file is not a whole PNG.
struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.swap(pixels);
    return picture;
}

// Pixels whose channels differ by more than 2/255 (the golden images' tolerance); -1 when the
// sizes differ or either is empty.
long DifferingPixels(const Picture& a, const Picture& b)
{
    if (a.pixels.empty() || a.width != b.width || a.height != b.height)
        return -1;
    long differing = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
    {
        for (size_t c = 0; c < 4; ++c)
        {
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 2)
            {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(listing);
    }
    return names;
}

// What a drawn run of the sample left.
struct DrawnRun
{
    SpawnedPlayerRun process;
    std::string text;       // the log, then standard error
    std::string framePath;  // where the sample wrote (or tried to write) its first frame
    Picture frame;
};

class PlayerFileFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Root = ::testing::TempDir() + "player_faults_" + test + "_" + std::to_string(getpid());
        RemoveTree(m_Root);
        mkdir(m_Root.c_str(), 0700);
    }
    void TearDown() override
    {
        if (!HasFailure())
            RemoveTree(m_Root);
    }

    // The folders of a home: preferences and persistent data, the user's cache, user data.
    std::string Home(const std::string& name) const { return m_Root + "/" + name; }
    std::string ProgramCache(const std::string& home) const { return home + "/cache/TolvaShaderCache"; }

    // The sample drawn on the offscreen driver with home's folders; arguments follow the player's own.
    DrawnRun RunDrawn(const std::string& home, const std::vector<std::string>& arguments = {}, long fileSizeLimit = -1)
    {
        mkdir(home.c_str(), 0700);
        const std::string log = home + "/log" + std::to_string(++m_Runs) + ".txt";
        SpawnedPlayerOptions options;
        options.arguments = {"-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", log};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TOLVA_LOG_FILE", "LP_NUM_THREADS=2",
                               "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
                               "XDG_DATA_HOME=" + home + "/data"};
        options.fileSizeLimit = fileSizeLimit;
        DrawnRun run;
        run.process = RunSpawnedPlayer(options, home + "/stderr" + std::to_string(m_Runs) + ".txt");
        run.text = ReadWholeFile(log) + run.process.errors;
        for (const char* marker : {kFrameWritten, kFrameNotWritten})
        {
            const size_t at = run.text.find(marker);
            if (at == std::string::npos)
                continue;
            const size_t begin = at + std::strlen(marker);
            run.framePath = run.text.substr(begin, run.text.find_first_of("\r\n", begin) - begin);
        }
        if (!run.framePath.empty())
            run.frame = ReadPicture(run.framePath);
        return run;
    }

    std::string m_Root;
    int m_Runs = 0;
};
}

TEST_F(PlayerFileFaultsTest, AProgramCacheEntryThatIsAFIFOIsSkippedAndTheProgramIsBuiltFromSource)
{
    const std::string home = Home("fifo");
    const DrawnRun first = RunDrawn(home);
    ASSERT_TRUE(first.process.ExitedWith(0)) << first.text;
    ASSERT_FALSE(first.frame.pixels.empty()) << first.text;
    std::vector<std::string> entries;
    for (const std::string& name : FolderEntries(ProgramCache(home)))
    {
        if (name.size() == 64)
            entries.push_back(name);
    }
    ASSERT_FALSE(entries.empty()) << "the first run cached its programs";
    // A FIFO where every program's entry is: opened for reading it waits for a writer for ever.
    for (const std::string& name : entries)
    {
        const std::string path = ProgramCache(home) + "/" + name;
        ASSERT_EQ(0, unlink(path.c_str()));
        ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    }

    const DrawnRun second = RunDrawn(home);
    ASSERT_TRUE(second.process.ended) << "hung on a cache entry\n" << second.text;
    EXPECT_TRUE(second.process.ExitedWith(0)) << second.text;
    EXPECT_EQ(0, DifferingPixels(first.frame, second.frame))
        << "first run:\n" << first.text << "\nsecond run:\n" << second.text;
    EXPECT_EQ(std::string::npos, second.text.find("TolvaShaderCache")) << "the cache falls back without a message";
    for (const std::string& name : entries)
    {
        struct stat status = {};
        EXPECT_EQ(0, lstat((ProgramCache(home) + "/" + name).c_str(), &status));
        EXPECT_TRUE(S_ISREG(status.st_mode)) << name << " is written anew from the program built from source";
    }
}

TEST_F(PlayerFileFaultsTest, AScreenshotThatCannotBeWrittenWholeLeavesNoFileAndTheGameIsToldSo)
{
    // Files stop growing at 64 KiB, as on a full disk: the log (some 10 KiB) and the preferences
    // fit, the first frame's PNG (some 300 KiB) does not.
    const std::string home = Home("full");
    const DrawnRun run = RunDrawn(home, {}, 64 * 1024);
    EXPECT_TRUE(run.process.ExitedWith(0)) << run.text;
    EXPECT_NE(std::string::npos, run.text.find("Failed to store screen shot")) << run.text;
    ASSERT_NE(std::string::npos, run.text.find(kFrameNotWritten)) << "File.Exists answers false\n" << run.text;
    EXPECT_EQ(std::string::npos, run.text.find(kFrameWritten)) << run.text;
    const std::string folder = run.framePath.substr(0, run.framePath.rfind('/'));
    EXPECT_EQ(std::vector<std::string>(), FolderEntries(folder)) << "neither the torn file nor its temporary is left";

    // With room on the disk the same home gets the whole frame.
    const DrawnRun roomy = RunDrawn(home);
    EXPECT_TRUE(roomy.process.ExitedWith(0)) << roomy.text;
    EXPECT_EQ(run.framePath, roomy.framePath);
    EXPECT_FALSE(roomy.frame.pixels.empty()) << roomy.text;
    EXPECT_EQ(std::vector<std::string>{"first-frame.png"}, FolderEntries(folder));
}

TEST_F(PlayerFileFaultsTest, EveryRunOnOneHomeDrawsTheSameFrameAndAQualityAskedForTakesEffectAtOnce)
{
    const std::string home = Home("quality");
    const DrawnRun first = RunDrawn(home);
    const DrawnRun second = RunDrawn(home);
    ASSERT_TRUE(first.process.ExitedWith(0)) << first.text;
    ASSERT_TRUE(second.process.ExitedWith(0)) << second.text;
    EXPECT_EQ(0, DifferingPixels(first.frame, second.frame))
        << "the stored quality is the one the first run drew with\nfirst run:\n" << first.text << "\nsecond run:\n" << second.text;

    // The lowest level ("Fastest": no shadows, no anti-aliasing) draws a different picture from
    // the sample's level 5 in the run that asks for it, and again in the next one.
    const std::string other = Home("quality0");
    const DrawnRun asked = RunDrawn(other, {"-screen-quality", "0"});
    const DrawnRun next = RunDrawn(other);
    ASSERT_TRUE(asked.process.ExitedWith(0)) << asked.text;
    ASSERT_TRUE(next.process.ExitedWith(0)) << next.text;
    EXPECT_EQ(0, DifferingPixels(asked.frame, next.frame))
        << "the level asked for is drawn in the same run\nrun asking:\n" << asked.text << "\nnext run:\n" << next.text;
    EXPECT_GT(DifferingPixels(first.frame, asked.frame), 10000) << asked.text;
}

TEST_F(PlayerFileFaultsTest, LeftOversOfEndedPlayersAreRemovedAndThoseOfRunningOnesStay)
{
    const std::string home = Home("leftovers");
    mkdir(home.c_str(), 0700);
    mkdir((home + "/cache").c_str(), 0700);
    mkdir(ProgramCache(home).c_str(), 0700);
    std::vector<std::string> ended;
    for (int i = 0; i < 13; ++i)
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        ASSERT_EQ(child, waitpid(child, nullptr, 0));
        ended.push_back(std::to_string(child));
    }
    const std::string alive = std::to_string(getpid());
    // Program-cache writes killed before their rename.
    const std::string key(64, 'c');
    const std::string cacheStale = key + "." + ended[0] + ".3.tmp", cacheWriting = key + "." + alive + ".1.tmp";
    for (const std::string& name : {cacheStale, cacheWriting})
        std::ofstream(ProgramCache(home) + "/" + name) << "partial";
    // Logs of players that ran beside another: twelve ended ones, a minute apart, the newest
    // first; the running player's is the oldest of all.
    const std::string stem = home + "/log1_";
    const time_t now = time(nullptr);
    for (int i = 1; i <= 13; ++i)
    {
        const std::string path = stem + (i < 13 ? ended[size_t(i)] : alive) + ".txt";
        std::ofstream(path) << "a player's log\n";
        const struct timespec times[2] = {{now - 60 * i, 0}, {now - 60 * i, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    }

    const DrawnRun run = RunDrawn(home);
    ASSERT_TRUE(run.process.ExitedWith(0)) << run.text;
    EXPECT_NE(0, access((ProgramCache(home) + "/" + cacheStale).c_str(), F_OK));
    EXPECT_EQ(0, access((ProgramCache(home) + "/" + cacheWriting).c_str(), F_OK));
    for (int i = 1; i <= 13; ++i)
    {
        const std::string path = stem + (i < 13 ? ended[size_t(i)] : alive) + ".txt";
        EXPECT_EQ(i == 11 || i == 12, access(path.c_str(), F_OK) != 0) << "log " << i << ": the ten newest of ended players stay";
    }
}
