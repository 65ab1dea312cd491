#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputLayer.h"
#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"
#include "PlatformDependent/WinPlayer/PlayerDataFolder.h"
#include "PlatformDependent/WinPlayer/TestFixtures/DeathTestChildren.h"
#include "PlatformDependent/WinPlayer/TestFixtures/RemoveTree.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Some of this program's tests share the object tests' world, whose set-up registers the classes
// before any test runs and so loads the modules: they are the player's own, as its runs in this
// process need them.
const bool gPlayerModulesProvided = (ProvidePlayerModules(), true);

// A folder with the layouts the data-folder search looks at.
class DataFolderSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = ::testing::TempDir() + "datafolders_" + std::to_string(getpid());
        mkdir(m_Root.c_str(), 0700);
    }
    void TearDown() override
    {
        SetupArgv(0, nullptr);
        RemoveTree(m_Root);
    }
    std::string Folder(const char* name, const char* file)
    {
        const std::string folder = m_Root + "/" + name;
        mkdir(folder.c_str(), 0700);
        if (file != nullptr)
            std::ofstream(folder + "/" + file) << "x";
        return folder;
    }
    std::string Find(std::vector<const char*> arguments)
    {
        m_Arguments = arguments;
        m_Arguments.insert(m_Arguments.begin(), "player");
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
        return FindDataFolder((m_Root + "/Game.x86_64").c_str()).c_str();
    }
    std::string m_Root;
    std::vector<const char*> m_Arguments;
};
}

TEST_F(DataFolderSearchTest, FoldersWithoutPlayerDataAreSkipped)
{
    EXPECT_EQ("", Find({}));
    Folder("Game_Data", nullptr);
    EXPECT_EQ("", Find({})) << "an existing folder without the managers or the archive is not a data folder";
    const std::string data = Folder("Data", "data.tolva3d");
    EXPECT_EQ(data, Find({}));
    const std::string source = Folder("DataSource", "globalgamemanagers");
    EXPECT_EQ(source, Find({}));
    const std::string beside = Folder("Game_Data", "globalgamemanagers");
    EXPECT_EQ(beside, Find({}));
}

TEST_F(DataFolderSearchTest, TheChosenFolderCountsOnlyWhenItHoldsPlayerData)
{
    const std::string beside = Folder("Game_Data", "globalgamemanagers");
    const std::string empty = Folder("Empty", nullptr);
    const std::string chosen = Folder("Chosen", "data.tolva3d");
    EXPECT_EQ(beside, Find({"-datafolder", empty.c_str()}));
    EXPECT_EQ(chosen, Find({"-DataFolder", chosen.c_str()}));
    EXPECT_EQ(beside, Find({"-datafolder"}));
}

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole player in a child process; its exit code.
int RunPlayer(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "TolvaPlayer");
    return PlayerWinMain(static_cast<int>(arguments.size()), arguments.data(), SW_SHOWNORMAL);
}

// Whether the file's first 64 KiB hold the text; read without allocating, since the player's
// memory manager may be starting on the main thread meanwhile.
bool FileHolds(const char* path, const char* text)
{
    static char buffer[65536];
    const int file = open(path, O_RDONLY);
    if (file < 0)
        return false;
    const ssize_t size = read(file, buffer, sizeof(buffer));
    close(file);
    return size > 0 && memmem(buffer, static_cast<size_t>(size), text, std::strlen(text)) != nullptr;
}

char gInterruptLogPath[4096];
const char* gInterruptLogText = "Initialize engine version";
int gInterruptSignal = SIGINT;

void* InterruptOnceRunning(void*)
{
    for (int i = 0; i < 6000 && !FileHolds(gInterruptLogPath, gInterruptLogText); ++i)
        usleep(10000);
    kill(getpid(), gInterruptSignal);
    return nullptr;
}

// Interrupts the process once the player runs (its log holds the text), as a terminal's Ctrl+C does.
void InterruptWhenRunning(const std::string& logPath, const char* logText = "Initialize engine version")
{
    gInterruptLogText = logText;
    // As the player does first, so that this thread does not take the signal either.
    BlockCloseRequestSignals();
    std::snprintf(gInterruptLogPath, sizeof(gInterruptLogPath), "%s", logPath.c_str());
    pthread_t thread;
    pthread_create(&thread, nullptr, &InterruptOnceRunning, nullptr);
    pthread_detach(thread);
}

// A tag of this test run, the same in the death tests' processes (they inherit the environment):
// runs of the same test at once, in other build trees on this machine too, get files of their own.
std::string RunTag()
{
    const char kTagVariable[] = "TOLVA_PLAYER_PROCESS_TEST_RUN";
    if (std::getenv(kTagVariable) == nullptr)
        setenv(kTagVariable, std::to_string(getpid()).c_str(), 0);
    return std::getenv(kTagVariable);
}

class PlayerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each player runs in a new process, whatever classes and state this one holds already.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Named after the test and the run, not the process: a death test may run in a new process.
        // A parameterised case's name holds a '/'.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        m_Log = ::testing::TempDir() + "player_" + test + "_" + RunTag() + ".txt";
        m_Empty = ::testing::TempDir() + "player_empty_" + test + "_" + RunTag();
        mkdir(m_Empty.c_str(), 0700);
    }
    void TearDown() override
    {
        unlink(m_Log.c_str());
        rmdir(m_Empty.c_str());
    }
    std::string m_Log;
    std::string m_Empty;
    DeathTestChildrenWithoutSymbolization m_Children;
};
}

// Each run is a child that starts without the sanitizers' symbolization, as a spawned player.
TEST_F(PlayerProcessTest, ItsRunsStartWithoutTheSanitizersSymbolization)
{
    EXPECT_EXIT(
        {
            const char* options = std::getenv("ASAN_OPTIONS");
            std::exit(options != nullptr && std::strstr(options, "symbolize=0") != nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The options the children get, from the program's own, which are as they were once the guard
// is gone; options that say how to symbolize already are kept.
TEST(DeathTestChildren, TheirOptionsSayNoSymbolizationWhileTheGuardLives)
{
    struct Case
    {
        const char* own;    // null: no ASAN_OPTIONS
        const char* children;
    };
    const Case cases[] = {{"abort_on_error=1:detect_leaks=1", "abort_on_error=1:detect_leaks=1:symbolize=0"},
                          {"", "symbolize=0"},
                          {nullptr, "symbolize=0"},
                          {"detect_leaks=1:symbolize=1", "detect_leaks=1:symbolize=1"}};
    const char* before = std::getenv("ASAN_OPTIONS");
    const std::string saved = before != nullptr ? before : "";
    for (const Case& c : cases)
    {
        const std::string name = c.own != nullptr ? c.own : "(none)";
        if (c.own != nullptr)
            setenv("ASAN_OPTIONS", c.own, 1);
        else
            unsetenv("ASAN_OPTIONS");
        {
            DeathTestChildrenWithoutSymbolization children;
            const char* options = std::getenv("ASAN_OPTIONS");
            ASSERT_NE(nullptr, options) << name;
            EXPECT_STREQ(c.children, options) << name;
        }
        const char* after = std::getenv("ASAN_OPTIONS");
        EXPECT_EQ(c.own != nullptr, after != nullptr) << name;
        if (c.own != nullptr && after != nullptr)
        {
            EXPECT_STREQ(c.own, after) << name;
        }
    }
    if (before != nullptr)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

TEST_F(PlayerProcessTest, BatchModeStartsRunsAndShutsDownInOrderOnAnInterrupt)
{
    EXPECT_EXIT(
        {
            InterruptWhenRunning(m_Log);
            std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile",
                                 m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find(GetPlayerVersionLine()));
    EXPECT_NE(std::string::npos, log.find("Mono config path"));
    EXPECT_NE(std::string::npos, log.find("Initialize engine version: " TOLVA_ENGINE_VERSION));
}

TEST_F(PlayerProcessTest, WithoutADataFolderThePlayerEndsFatallyAndSaysWhyOnStandardErrorToo)
{
    // Standard error is the terminal's, also while the log has it redirected onto the log file.
    EXPECT_EXIT(std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", m_Empty.c_str(), "-logfile",
                                     m_Log.c_str()})),
                ::testing::ExitedWithCode(1), "_Data'\r\nfolder next to the executable(.|\n)*Data folder not found");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find("The folder '" + m_Empty + "' named by -datafolder holds no player data; using 'none'."))
        << log;
    EXPECT_NE(std::string::npos, log.find("_Data'\r\nfolder next to the executable")) << log;
    EXPECT_NE(std::string::npos, log.find("Data folder not found")) << log;
}

TEST_F(PlayerProcessTest, WithoutBatchModeAndWithoutADisplayThePlayerEndsFatally)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            std::exit(RunPlayer({"-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(std::string::npos, ReadFile(m_Log).find("-batchmode")) << ReadFile(m_Log);
}

namespace
{
// Runs the player with files limited to 4 KiB. The test framework keeps standard error in a file
// of its own, which the limit would cut too: standard error goes through a pipe to a process that
// copies it there under no limit, and the run ends once that copy has.
int RunPlayerWithFilesOfAtMost4KiB(const std::vector<const char*>& arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 3;
    const pid_t copier = fork();
    if (copier == 0)
    {
        close(pipeEnds[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
            for (ssize_t written = 0, put; written < got; written += put)
                if ((put = write(STDERR_FILENO, buffer + written, size_t(got - written))) <= 0)
                    _exit(1);
        _exit(0);
    }
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int code = RunPlayer(arguments);
    fflush(stderr);
    close(STDERR_FILENO);
    waitpid(copier, nullptr, 0);
    return code;
}
}

TEST_F(PlayerProcessTest, ALogThatCannotBeWrittenIsSaidOnceOnStandardErrorAndGoesOnThere)
{
    // A file system that takes no more than 4 KiB of the log: the rest of the run reaches
    // standard error, the game's last line included.
    EXPECT_EXIT(
        std::exit(RunPlayerWithFilesOfAtMost4KiB(
            {"-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", m_Log.c_str()})),
        ::testing::ExitedWithCode(0),
        "The log file '.*' cannot be written \\(File too large\\); the log goes on on standard error.\n(.|\n)*"
        "SampleBehaviour quits the player");
    const std::string log = ReadFile(m_Log);
    EXPECT_EQ(4096u, log.size());
    EXPECT_EQ(std::string::npos, log.find("cannot be written")) << "said once, where it can be read";
}

TEST_F(PlayerProcessTest, WithoutAnyDisplayThePlayerRunsOnTheOffscreenDriverAndSaysSo)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            // The sample game quits by itself; the interrupt only guards against a hang.
            InterruptWhenRunning(m_Log, "SampleBehaviour quits the player");
            std::exit(RunPlayer({"-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find("Video driver: offscreen (no display: the game is drawn offscreen and not shown)\n"))
        << log;
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour quits the player")) << log;
}

TEST_F(PlayerProcessTest, ADataFolderNamedRelativeToTheWorkingDirectoryRunsTheGame)
{
    const std::string sample = TOLVA_SAMPLE_DATA_FOLDER;
    const std::string parent = sample.substr(0, sample.rfind('/'));
    const std::string relative = "./" + sample.substr(sample.rfind('/') + 1);
    EXPECT_EXIT(
        {
            if (chdir(parent.c_str()) != 0)
                std::exit(3);
            InterruptWhenRunning(m_Log, "SampleBehaviour quits the player");
            std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", relative.c_str(), "-logfile", m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_EQ(std::string::npos, log.find("No GlobalGameManagers file was found")) << log;
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour quits the player")) << log;
}

namespace
{
// A moment of the run, by the log line the close signal follows, and the signal.
struct CloseMoment
{
    const char* name;
    const char* after;
    int signal;
};

// Each moment is a run of its own, a case of its own: the cases spread among the cores.
class PlayerCloseSignalTest : public PlayerProcessTest, public ::testing::WithParamInterface<CloseMoment>
{
};

std::string CloseMomentName(const ::testing::TestParamInfo<CloseMoment>& info)
{
    return info.param.name;
}
}

TEST_P(PlayerCloseSignalTest, ACloseSignalAtThisMomentOfTheRunClosesThePlayerInOrder)
{
    const CloseMoment& moment = GetParam();
    // The run first: the checks follow once no child can run them.
    EXPECT_EXIT(
        {
            gInterruptSignal = moment.signal;
            InterruptWhenRunning(m_Log, moment.after);
            std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "")
        << moment.after;
    const std::string log = ReadFile(m_Log);
    // Whenever it came, the game ran to its quit: the scene's scripts saw it and were destroyed.
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour OnApplicationQuit")) << log;
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour OnDestroy")) << log;
}

// The moments: start-up, the engine, the first scene's load, the first frames.
INSTANTIATE_TEST_SUITE_P(Moments, PlayerCloseSignalTest,
                         ::testing::Values(CloseMoment{"StartUp", "Tolva Player", SIGTERM},
                                           CloseMoment{"ScriptingRuntime", "Mono config path", SIGINT},
                                           CloseMoment{"Engine", "Initialize engine version", SIGTERM},
                                           CloseMoment{"FirstSceneLoad", "SampleStartup before the first scene", SIGINT},
                                           CloseMoment{"ScriptsStarted", "SampleBehaviour started", SIGTERM},
                                           CloseMoment{"SecondFrame", "SampleBehaviour Update, frame 2", SIGHUP}),
                         CloseMomentName);

TEST_F(PlayerProcessTest, ASignalPendingFromTheFirstMomentClosesThePlayerInOrder)
{
    EXPECT_EXIT(
        {
            // As the player's executable does while it loads; the termination request then waits
            // for the player to close in order.
            BlockCloseRequestSignals();
            kill(getpid(), SIGTERM);
            std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile",
                                 m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour OnApplicationQuit")) << log;
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour OnDestroy")) << log;
}

namespace
{
// The name of the thread the preload manager's thread had when it first woke, and a frame hook
// that logs it once with the active scene, as the first frame sees them.
char gFirstLoadingThreadName[32] = "";

void RecordLoadingThread()
{
    if (gFirstLoadingThreadName[0] == '\0')
        pthread_getname_np(pthread_self(), gFirstLoadingThreadName, sizeof(gFirstLoadingThreadName));
}

void LogFirstSceneOnce()
{
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    const TolvaScene* scene = GetRuntimeSceneManager().GetActiveScene();
    printf_console("first frame scene: '%s' '%s' %d, loading thread '%s'\n", scene != nullptr ? scene->m_Name.c_str() : "",
                   scene != nullptr ? scene->m_Path.c_str() : "", scene != nullptr ? scene->m_BuildIndex : -1,
                   gFirstLoadingThreadName);
}

// One run of the sample game in batch mode with the preferences in the folder, logging to the
// log: the first frame logs its scene and the thread that loaded it.
int RunSampleWithPreferences(const std::string& config, const std::string& log)
{
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    GlobalCallbacks::Get().loadingThreadWake.Register(&RecordLoadingThread);
    gPlayerLoopCallbacks.WindUpdate = &LogFirstSceneOnce;
    // The sample game quits by itself; the interrupt only guards against a hang.
    InterruptWhenRunning(log, "SampleBehaviour quits the player");
    return RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", log.c_str()});
}
}

TEST_F(PlayerProcessTest, TheFirstSceneLoadsOnThePreloadThreadAndTheGameSeesItsLoadAndItsQuit)
{
    const std::string config = m_Empty + "_config";
    mkdir(config.c_str(), 0700);
    const std::string logs[2] = {m_Log + ".1", m_Log + ".2"};
    EXPECT_EXIT(std::exit(RunSampleWithPreferences(config, logs[0])), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(RunSampleWithPreferences(config, logs[1])), ::testing::ExitedWithCode(0), "");
    for (int run = 1; run <= 2; ++run)
    {
        const std::string log = ReadFile(logs[run - 1]);
        unlink(logs[run - 1].c_str());
        // A preference the game stored in the first run is what it reads in the second.
        EXPECT_NE(std::string::npos, log.find("SampleBehaviour run " + std::to_string(run) + "\n")) << log;
        EXPECT_NE(std::string::npos,
                  log.find("first frame scene: 'Sample' 'Assets/Scenes/Sample.tolva' 0, loading thread 'TolvaPreload'"))
            << log;
        const std::vector<std::string> order = {"SampleBehaviour OnLevelWasLoaded 0", "SampleBehaviour started",
                                                "SampleBehaviour quits the player", "SampleBehaviour OnApplicationQuit",
                                                "SampleBehaviour OnDisable", "SampleBehaviour OnDestroy"};
        size_t at = 0;
        for (const std::string& line : order)
        {
            const size_t found = log.find(line, at);
            ASSERT_NE(std::string::npos, found) << line << " after offset " << at << "\n" << log;
            at = found + line.size();
        }
        EXPECT_EQ(log.find("SampleBehaviour OnLevelWasLoaded"), log.rfind("SampleBehaviour OnLevelWasLoaded")) << "once";
    }
    RemoveTree(config);
}

namespace
{
// A frame hook that logs the screen's state once.
void LogScreenOnce()
{
    static bool logged = false;
    if (logged || GetScreenManagerPtr() == nullptr)
        return;
    logged = true;
    const ScreenManager& screen = GetScreenManager();
    printf_console("frame screen: %ix%i fullscreen %i\n", screen.GetWidth(), screen.GetHeight(), screen.IsFullscreen() ? 1 : 0);
}
}

TEST_F(PlayerProcessTest, AWindowOnADummyDisplayTakesTheAskedResolutionAndRunsTheLoopUntilClosed)
{
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            gPlayerLoopCallbacks.WindUpdate = &LogScreenOnce;
            InterruptWhenRunning(m_Log, "frame screen");
            std::exit(RunPlayer({"-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", m_Log.c_str(),
                                 "-screen-width", "800", "-screen-height", "600", "-screen-fullscreen", "0"}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find("The launcher dialog is skipped")) << log;
    EXPECT_NE(std::string::npos, log.find("frame screen: 800x600 fullscreen 0")) << log;
}

namespace
{
// A frame hook that logs, once, the names the class registry gives classes whose files register
// them from a static initialiser and nothing else references, and the input reset the pause
// rules call.
void LogSelfRegisteredClassesOnce()
{
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    printf_console("registry knows: [%s] [%s] [%s]\n", Object::ClassIDToString(142), Object::ClassIDToString(49),
                   Object::ClassIDToString(300));
    printf_console("input reset: %s\n", GetInputResetFunction() == &ResetInput ? "the input layer's" : "another");
}
}

TEST_F(PlayerProcessTest, TheRunningPlayerKnowsEverySelfRegisteredClassAndItsInputResetAndRunsTheInitializeOnLoadMethods)
{
    EXPECT_EXIT(
        {
            gPlayerLoopCallbacks.WindUpdate = &LogSelfRegisteredClassesOnce;
            // The sample game quits by itself; the interrupt only guards against a hang.
            InterruptWhenRunning(m_Log, "SampleBehaviour quits the player");
            std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile",
                                 m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find("registry knows: [AssetBundle] [TextAsset] [RuntimeInitializeOnLoadManager]")) << log;
    EXPECT_NE(std::string::npos, log.find("input reset: the input layer's")) << log;
    const size_t before = log.find("SampleStartup before the first scene");
    const size_t after = log.find("SampleStartup after the first scene");
    const size_t started = log.find("SampleBehaviour started");
    ASSERT_NE(std::string::npos, before) << log;
    ASSERT_NE(std::string::npos, after) << log;
    ASSERT_NE(std::string::npos, started) << log;
    EXPECT_LT(before, after);
    EXPECT_LT(after, started) << "both run while the first scene loads, before its scripts start";
    EXPECT_EQ(log.rfind("SampleStartup before the first scene"), before) << "once, for the first scene only";
    // Scripts turn floats into text.
    EXPECT_NE(std::string::npos, log.find("SampleBehaviour Update, frame 2 (0.4 of the frames it logs)")) << log;
}

namespace
{
// A frame hook that logs, once, the current graphics device's kind.
void LogDeviceOnce()
{
    static bool logged = false;
    if (logged || !IsGfxDevice())
        return;
    logged = true;
    printf_console("frame device: %s\n", GetGfxDeviceTypeString(GetGfxDevice().GetRenderer()));
}
}

TEST_F(PlayerProcessTest, AGameWhoseBuildSettingsListTheNullDeviceRunsOnItWithoutBatchMode)
{
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            gPlayerLoopCallbacks.WindUpdate = &LogDeviceOnce;
            InterruptWhenRunning(m_Log, "frame device");
            std::exit(RunPlayer({"-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER, "-logfile", m_Log.c_str(),
                                 "-screen-width", "320", "-screen-height", "200", "-screen-fullscreen", "0"}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_EQ(std::string::npos, log.find("Forcing GfxDevice")) << log;
    EXPECT_NE(std::string::npos, log.find("NullGfxDevice:\n    Version:  NULL 1.0 [1.0]\n    Renderer: Null Device\n")) << log;
    EXPECT_NE(std::string::npos, log.find("frame device: Null")) << log;
}

TEST_F(PlayerProcessTest, BatchModeForcesTheNullDeviceOverARendererSwitch)
{
    EXPECT_EXIT(
        {
            gPlayerLoopCallbacks.WindUpdate = &LogDeviceOnce;
            InterruptWhenRunning(m_Log, "frame device");
            std::exit(RunPlayer({"-batchmode", "-no-dialogs", "-force-glcore", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER,
                                 "-logfile", m_Log.c_str()}));
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadFile(m_Log);
    EXPECT_NE(std::string::npos, log.find("Forcing GfxDevice: Null")) << log;
    EXPECT_NE(std::string::npos, log.find("frame device: Null")) << log;
}

TEST(PlayerMain, VersionLineNamesTheEngineVersion)
{
    EXPECT_EQ(std::string("Tolva Player ") + TOLVA_ENGINE_VERSION, GetPlayerVersionLine());
}
