#pragma once

// Points the user data folder (and with it the download cache) at a fresh temporary folder for
// the life of the object, with a virtual file system made afresh so the folder is read again;
// the previous setting and a fresh file system come back after. Tests only.

#include "Runtime/Preload/CachingManager.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdlib>
#include <string>

class TemporaryDataHome
{
public:
    TemporaryDataHome()
    {
        if (const char* saved = std::getenv("XDG_DATA_HOME"))
            m_Saved = saved, m_HadSaved = true;
        WaitForCachingManagerIndex();
        setenv("XDG_DATA_HOME", m_Folder.Root().c_str(), 1);
        DestroyVirtualFileSystem();
        CreateVirtualFileSystem();
    }
    ~TemporaryDataHome()
    {
        WaitForCachingManagerIndex();
        if (m_HadSaved)
            setenv("XDG_DATA_HOME", m_Saved.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        DestroyVirtualFileSystem();
        CreateVirtualFileSystem();
    }
    TemporaryDataHome(const TemporaryDataHome&) = delete;
    TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

    const TolvaStr& Root() const { return m_Folder.Root(); }

private:
    TempDirectory m_Folder;
    std::string m_Saved;
    bool m_HadSaved = false;
};
