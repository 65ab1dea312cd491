#pragma once

// The player's executable run as a process of its own, as a person starts it: its arguments,
// its environment changed by the test, an optional file-size limit (a full disk), and a bound
// after which a run that has not ended counts as hung and is killed. It runs without the
// sanitizers' own symbolization (SanitizerFrames.h): the frames of a report it prints are named
// with addr2line.

#include "PlatformDependent/WinPlayer/TestFixtures/ExecVector.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SanitizerFrames.h"
#include "PlatformDependent/WinPlayer/TestFixtures/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

struct SpawnedPlayerOptions
{
    std::vector<std::string> arguments;     // after the executable's path
    std::vector<std::string> environment;   // "NAME=value" sets, a bare "NAME" removes
    long    fileSizeLimit = -1;             // bytes any file of the player may reach (SIGXFSZ ignored); -1: none
    int     boundSeconds = 300;             // a run still going after this is killed
    std::function<void(pid_t)> watch;       // called about every 20 ms while the run goes on
};

struct SpawnedPlayerRun
{
    bool        ended = false;              // by itself, within the bound
    int         status = 0;                 // as waitpid gives it
    std::string errors;                     // what it wrote on standard error

    bool ExitedWith(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs the player; standard output is dropped, standard error kept in errorsPath.
inline SpawnedPlayerRun RunSpawnedPlayer(const SpawnedPlayerOptions& options, const std::string& errorsPath)
{
    std::vector<std::string> arguments = {TOLVA_PLAYER_EXECUTABLE};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable = *entry;
        bool replaced = false;
        for (const std::string& change : options.environment)
        {
            const std::string name = change.substr(0, change.find('='));
            replaced = replaced || variable.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced)
            environment.push_back(variable);
    }
    for (const std::string& change : options.environment)
    {
        if (change.find('=') != std::string::npos)
            environment.push_back(change);
    }
    WithoutSanitizerSymbolization(environment);
    std::vector<char*> argv = ExecVector(arguments), envp = ExecVector(environment);

    SpawnedPlayerRun run;
    const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t child = -1;
    if (options.fileSizeLimit < 0)
    {
        // Spawned rather than forked: a fork of this large sanitized process would copy its page
        // tables, and then take a copy-on-write fault for every page either side writes.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, nothing, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    else
    {
        // The limit is the child's alone, set between fork and exec.
        child = fork();
        if (child == 0)
        {
            // Only calls that are safe between fork and exec.
            dup2(nothing, STDOUT_FILENO);
            dup2(errors, STDERR_FILENO);
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    close(errors);
    close(nothing);
    if (child < 0)
        return run;
    const std::time_t deadline = std::time(nullptr) + options.boundSeconds;
    for (;;)
    {
        const pid_t done = waitpid(child, &run.status, WNOHANG);
        if (done == child)
        {
            run.ended = true;
            break;
        }
        if (done < 0 || std::time(nullptr) >= deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &run.status, 0);
            break;
        }
        if (options.watch)
            options.watch(child);
        const struct timespec poll = {0, 20 * 1000 * 1000};
        nanosleep(&poll, nullptr);
    }
    run.errors = WithNamedSanitizerFrames(ReadWholeFile(errorsPath), errorsPath.substr(0, errorsPath.rfind('/')));
    return run;
}
