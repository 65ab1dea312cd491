#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Utilities/TolvaString.h"

// Files a test makes under the test temporary folder, named per process, removed at the end.
class TempFiles
{
public:
    ~TempFiles()
    {
        for (const TolvaStr& path : m_Paths)
            unlink(path.c_str());
    }

    // A fresh path for the name (nothing exists there yet).
    TolvaStr Path(const char* name)
    {
        const std::string made = ::testing::TempDir() + "tolva_" + std::to_string(getpid()) + "_" + name;
        TolvaStr path(made.c_str());
        unlink(path.c_str());
        m_Paths.push_back(path);
        return path;
    }

    static void Write(const TolvaStr& path, const char* text)
    {
        std::ofstream out(path.c_str());
        out << text;
    }

    static std::string Read(const TolvaStr& path)
    {
        std::ifstream in(path.c_str());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::vector<TolvaStr> m_Paths;
};
