#pragma once

// The GLSL texts of shader sources checked with the reference GLSL compiler (its path is
// TOLVA_GLSLANG_VALIDATOR, from the build).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

// The code of one stage of a GLSL text that holds both stages in "#ifdef VERTEX" and "#ifdef
// FRAGMENT" blocks: the stage's define follows the version line.
inline std::string GLSLStageCode(const std::string& text, const char* define)
{
    const size_t firstLine = text.find('\n') + 1;
    return text.substr(0, firstLine) + "#define " + define + "\n" + text.substr(firstLine);
}

// The validator's exit code for one stage's code ("vert" or "frag"), written into folder; its
// messages in output.
inline int ValidateGLSL(const std::string& folder, const std::string& code, const char* stage, std::string& output)
{
    const std::string path = folder + "/program." + stage;
    std::ofstream(path, std::ios::binary) << code;
    const std::string log = folder + "/validator.txt";
    // Spawned rather than run through a shell: no fork of this large sanitized process.
    std::string validator = TOLVA_GLSLANG_VALIDATOR, file = path;
    char* const arguments[] = {validator.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    int status = 0;
    const bool ran = posix_spawn(&child, validator.c_str(), &actions, nullptr, arguments, environ) == 0 && waitpid(child, &status, 0) == child;
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream input(log);
    std::ostringstream text;
    text << input.rdbuf();
    output = text.str();
    return ran && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
