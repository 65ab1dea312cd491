#pragma once

// A test with a fresh temporary directory and a clean local-file fault hook, and a hook that
// fails the first calls of one operation (tests run as root, so the system itself never
// refuses access).

#include "Runtime/VirtualFileSystem/LocalFileFaults.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

class FileSystemTest : public ::testing::Test
{
protected:
    void TearDown() override { SetLocalFileFaultHook(nullptr, nullptr); }

    TolvaStr Path(const TolvaStr& name) const { return m_Directory.Path(name); }
    const TolvaStr& Root() const { return m_Directory.Root(); }

    TempDirectory m_Directory;
};

// Fails the first `count` calls of one operation with `error` (errno or kLocalFileShortTransfer).
struct FailFirstCalls
{
    FailFirstCalls(LocalFileOperation operation_, int error_, int count_)
        : operation(operation_), error(error_), count(count_), calls(0) {}

    LocalFileOperation operation;
    int error;
    int count;
    int calls;

    static int Hook(LocalFileOperation operation, const char*, void* userData)
    {
        FailFirstCalls& self = *static_cast<FailFirstCalls*>(userData);
        if (operation != self.operation)
            return 0;
        ++self.calls;
        return self.calls <= self.count ? self.error : 0;
    }
    void Install() { SetLocalFileFaultHook(Hook, this); }
};
