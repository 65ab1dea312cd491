/*
 * Adapts the read service interface to the asynchronous read manager. Each command carries the
 * manager's own read record: Request fills and queues it, and IsPending and Wait judge the read by
 * its status. ReadNow goes round the manager and leaves that record alone.
 */
#include "Runtime/Serialize/AsyncReadManagerReads.h"

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/File/File.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
struct ManagerCommand : FileReadService::Command
{
    AsyncReadCommand read;
};
}

std::unique_ptr<FileReadService::Command> AsyncReadManagerReads::CreateCommand()
{
    return std::unique_ptr<Command>(new ManagerCommand());
}

void AsyncReadManagerReads::Request(Command& command)
{
    // The downcast holds only for commands that CreateCommand made.
    AsyncReadCommand& read = static_cast<ManagerCommand&>(command).read;
    read.fileName = command.path;
    read.buffer = command.buffer;
    read.size = command.size;
    read.offset = command.offset;
    read.type = kAsyncReadFile;
    AsyncReadRequest(read);
}

bool AsyncReadManagerReads::IsPending(const Command& command) const
{
    return static_cast<const ManagerCommand&>(command).read.status.load() == kAsyncReadPending;
}

bool AsyncReadManagerReads::Wait(Command& command)
{
    AsyncReadCommand& read = static_cast<ManagerCommand&>(command).read;
    WaitForAsyncRead(read);
    // The end of the wait is not success in itself; only the done status is.
    return read.status.load() == kAsyncReadDone;
}

bool AsyncReadManagerReads::ReadNow(Command& command)
{
    File file;
    if (!file.Open(command.path, kReadPermission))
    {
        ErrorString(Format("Could not open file %s for read", command.path.c_str()).c_str());
        return false;
    }
    // A short read is a failure, even though the buffer may already hold some of the bytes.
    return file.Read(command.offset, command.buffer, command.size) == command.size;
}

void AsyncReadManagerReads::CloseFile(const TolvaStr& path)
{
    AsyncReadCloseFile(path);
}

uint64_t AsyncReadManagerReads::GetFileLength(const TolvaStr& path)
{
    // The leading :: picks the global function; without it the method would call itself forever.
    return ::GetFileLength(path);
}

FileReadService& GetAsyncFileReadService()
{
    static AsyncReadManagerReads service;
    return service;
}
