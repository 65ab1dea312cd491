#pragma once

#include "Runtime/Serialize/FileReadService.h"

// The file system's asynchronous read manager as the read service of file block caches.
class AsyncReadManagerReads : public FileReadService
{
public:
    std::unique_ptr<Command> CreateCommand() override;
    void     Request(Command& command) override;
    bool     IsPending(const Command& command) const override;
    bool     Wait(Command& command) override;
    bool     ReadNow(Command& command) override;            // opens the file on the calling thread
    void     CloseFile(const TolvaStr& path) override;
    uint64_t GetFileLength(const TolvaStr& path) override;
};

// The process's read service over the asynchronous read manager.
FileReadService& GetAsyncFileReadService();
