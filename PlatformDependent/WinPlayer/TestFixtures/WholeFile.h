#pragma once

// A file's bytes as text, for the tests that read what a player run wrote; empty when the file
// cannot be read.

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
