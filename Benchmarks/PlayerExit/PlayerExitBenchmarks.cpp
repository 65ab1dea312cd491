// The sample game run by the player from start to exit: the game quits once its parts have logged
// what they found, after about a second and a half of play.
// Beside the player's own exit runs what a user would do instead of waiting for it, ending the
// process as soon as the game has quit. Each run reports the time from the game's quit (its last
// log line) to the process's end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
typedef std::chrono::steady_clock Clock;

const char kQuitLine[] = "SampleBehaviour quits the player";

bool LogHasQuit(const std::string& path)
{
    std::ifstream log(path);
    std::string line;
    while (std::getline(log, line))
    {
        if (line.find(kQuitLine) != std::string::npos)
            return true;
    }
    return false;
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// One run of the player; killAtQuit ends it once the game has quit. False when it could not
// start or did not end by itself with exit code 0.
bool RunPlayer(bool killAtQuit, double& total, double& afterQuit)
{
    const std::string log = "/tmp/PlayerExitBenchmark-" + std::to_string(getpid()) + ".log";
    std::remove(log.c_str());
    const char* const argv[] = {TOLVA_PLAYER_PATH, "-batchmode", "-logFile", log.c_str(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    Clock::time_point quit{};
    int status = 0;
    for (;;)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (quit == Clock::time_point{} && LogHasQuit(log))
        {
            quit = Clock::now();
            if (killAtQuit)
                kill(pid, SIGKILL);
        }
        usleep(500);
    }
    const Clock::time_point end = Clock::now();
    std::remove(log.c_str());
    total = Seconds(end - start);
    afterQuit = quit == Clock::time_point{} ? -1.0 : Seconds(end - quit);
    return killAtQuit || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void RunBenchmark(benchmark::State& state, bool killAtQuit)
{
    double afterQuitSum = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        double total = 0.0;
        double afterQuit = 0.0;
        if (!RunPlayer(killAtQuit, total, afterQuit))
        {
            state.SkipWithError("the player did not run the sample game to a clean exit");
            break;
        }
        state.SetIterationTime(total);
        afterQuitSum += afterQuit;
        ++runs;
    }
    state.counters["s_after_quit"] = runs > 0 ? afterQuitSum / runs : -1.0;
}

void BM_SampleGameStartToExit(benchmark::State& state)
{
    RunBenchmark(state, false);
}

void BM_SampleGameKilledAtItsQuit(benchmark::State& state)
{
    RunBenchmark(state, true);
}

BENCHMARK(BM_SampleGameStartToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SampleGameKilledAtItsQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}
