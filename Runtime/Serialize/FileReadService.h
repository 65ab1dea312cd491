#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The asynchronous file reads a file block cache needs: commands it owns and keeps alive until
// they are no longer pending, queued to a reader thread, checked and waited for. The file
// system's asynchronous read manager serves it in the player (AsyncReadManagerReads.h); tests
// release reads by hand.
class FileReadService
{
public:
    // One read: size bytes of the file at path from offset into buffer. A service derives its
    // own command to carry its event and status.
    struct Command
    {
        virtual ~Command() {}
        TolvaStr path;
        void*    buffer = nullptr;
        size_t   size = 0;
        uint64_t offset = 0;
    };

    virtual ~FileReadService() {}

    virtual std::unique_ptr<Command> CreateCommand() = 0;       // a command that was never queued
    virtual void     Request(Command& command) = 0;             // marks it pending and queues it
    virtual bool     IsPending(const Command& command) const = 0;
    virtual bool     Wait(Command& command) = 0;                // until not pending; false when the read failed
    // The command's read, done when this returns (false when it failed), for a caller that would
    // only wait for it: a service that can read on the calling thread does, without a trip to its
    // reader thread. The command must not be pending.
    virtual bool     ReadNow(Command& command)                  { Request(command); return Wait(command); }
    virtual void     CloseFile(const TolvaStr& path) = 0;       // closes the file the reader keeps open, and waits
    virtual uint64_t GetFileLength(const TolvaStr& path) = 0;   // bytes of the file; 0 when missing
};
