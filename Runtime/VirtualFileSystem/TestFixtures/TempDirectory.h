#pragma once

// A fresh directory under the test temporary folder, removed with its contents when the object
// goes. Helpers make and read files with plain POSIX calls, so the code under test is not used
// to check itself.

#include "Runtime/Utilities/TolvaString.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

class TempDirectory
{
public:
    TempDirectory()
    {
        std::string pattern = ::testing::TempDir() + "tolva_vfs_XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            ADD_FAILURE() << "no temporary directory";
        m_Root = pattern.c_str();
    }
    ~TempDirectory()
    {
        nftw(m_Root.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const TolvaStr& Root() const { return m_Root; }
    // The root joined with a relative name.
    TolvaStr Path(const TolvaStr& name) const { return m_Root + "/" + name; }

    static void WriteFile(const TolvaStr& path, const TolvaStr& text)
    {
        std::ofstream out(path.c_str(), std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    static TolvaStr ReadFile(const TolvaStr& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        return TolvaStr(bytes.data(), bytes.size());
    }
    static bool IsDirectory(const TolvaStr& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    static bool Exists(const TolvaStr& path) { return access(path.c_str(), F_OK) == 0; }

private:
    TolvaStr m_Root;
};

// Holds an exclusive advisory lock on a file, as another program's open file would.
class HeldFileLock
{
public:
    explicit HeldFileLock(const TolvaStr& path) : m_Descriptor(open(path.c_str(), O_RDONLY))
    {
        if (m_Descriptor < 0 || flock(m_Descriptor, LOCK_EX | LOCK_NB) != 0)
            ADD_FAILURE() << "cannot lock " << path;
    }
    ~HeldFileLock()
    {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;

private:
    int m_Descriptor;
};
