#pragma once

// Runs a program to its end, spawned rather than forked (a fork of a large sanitized test
// process copies its page tables, then takes a copy-on-write fault for every page either side
// writes), with its standard output written to one file and its standard error to another, or
// onto the output when no error file is named.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

struct SpawnedExit
{
    int startError = 0; // what the spawn returned: 0 when the program started
    int exitCode = -1;  // -1 when it did not start or did not exit by itself
};

inline SpawnedExit SpawnAndWait(const char* program, char* const argv[], char* const envp[], const std::string& outputPath,
                                const std::string& errorPath = std::string())
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errorPath.empty())
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    SpawnedExit result;
    pid_t child = -1;
    result.startError = posix_spawn(&child, program, &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (result.startError == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
