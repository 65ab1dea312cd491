#pragma once

// A folder and all it holds removed, as "rm -rf" does, without starting a shell: a shell is a fork
// of the large sanitized test process.

#include <filesystem>
#include <string>
#include <system_error>

inline void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
