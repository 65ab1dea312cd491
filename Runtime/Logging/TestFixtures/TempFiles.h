#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Files a test makes under the test temporary folder, named per process, removed at the end.
class TempFiles
{
public:
    ~TempFiles()
    {
        for (const std::string& path : m_Paths)
            unlink(path.c_str());
    }

    // A fresh path for the name (nothing exists there yet).
    std::string Path(const std::string& name)
    {
        std::string path = ::testing::TempDir() + "tolva_" + std::to_string(getpid()) + "_" + name;
        unlink(path.c_str());
        m_Paths.push_back(path);
        return path;
    }

    static void Write(const std::string& path, const char* text)
    {
        std::ofstream out(path);
        out << text;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::vector<std::string> m_Paths;
};
