#pragma once

// The GLSL texts of shader sources checked with the reference GLSL compiler (its path is
// TOLVA_GLSLANG_VALIDATOR, from the build).

#include "PlatformDependent/WinPlayer/TestFixtures/SpawnAndWait.h"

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
    // Spawned rather than run through a shell.
    std::string validator = TOLVA_GLSLANG_VALIDATOR, file = path;
    char* const arguments[] = {validator.data(), file.data(), nullptr};
    const int exitCode = SpawnAndWait(validator.c_str(), arguments, environ, log).exitCode;
    std::ifstream input(log);
    std::ostringstream text;
    text << input.rdbuf();
    output = text.str();
    return exitCode;
}
