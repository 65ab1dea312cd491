#pragma once

#include "Runtime/Serialize/FileReadService.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A read service over one in-memory file whose reads complete only when the test releases them
// (or when someone waits for them). It records every request and counts a request whose buffer
// overlaps a read still pending: a buffer reused under a pending read. Tests only.
class ManualFileReads : public FileReadService
{
public:
    struct Queued
    {
        uint64_t offset;
        size_t size;
    };

    explicit ManualFileReads(std::vector<uint8_t> file) : file(std::move(file)) {}

    std::unique_ptr<Command> CreateCommand() override { return std::unique_ptr<Command>(new ManualCommand()); }
    void Request(Command& command) override
    {
        ManualCommand& c = static_cast<ManualCommand&>(command);
        for (ManualCommand* other : m_Pending)
            if (Overlaps(*other, c))
                ++reusedWhilePending;
        requests.push_back({c.offset, c.size});
        c.pending = true;
        m_Pending.push_back(&c);
    }
    bool IsPending(const Command& command) const override { return static_cast<const ManualCommand&>(command).pending; }
    bool Wait(Command& command) override
    {
        ManualCommand& c = static_cast<ManualCommand&>(command);
        if (c.pending)
        {
            ++waitsOnPending;
            Complete(c);
        }
        return !c.failed;
    }
    bool ReadNow(Command& command) override
    {
        ++readsNow;
        return FileReadService::ReadNow(command);
    }
    void CloseFile(const TolvaStr& path) override       { closed.push_back(path); }
    uint64_t GetFileLength(const TolvaStr&) override    { return file.size(); }

    // Completes the oldest pending read; false when none is pending.
    bool ReleaseOldest()
    {
        if (m_Pending.empty())
            return false;
        Complete(*m_Pending.front());
        return true;
    }
    size_t PendingCount() const                         { return m_Pending.size(); }

    std::vector<uint8_t> file;
    std::vector<Queued> requests;
    std::vector<TolvaStr> closed;
    int reusedWhilePending = 0;
    int waitsOnPending = 0;
    int readsNow = 0;       // reads asked for now (they are requested and waited for here)
    bool failReads = false;

private:
    struct ManualCommand : Command
    {
        bool pending = false;
        bool failed = false;
    };
    static bool Overlaps(const ManualCommand& a, const ManualCommand& b)
    {
        const uint8_t* pa = static_cast<const uint8_t*>(a.buffer);
        const uint8_t* pb = static_cast<const uint8_t*>(b.buffer);
        return &a == &b || (pa < pb + b.size && pb < pa + a.size);
    }
    void Complete(ManualCommand& c)
    {
        c.failed = failReads || c.offset + c.size > file.size();
        if (!c.failed)
            std::memcpy(c.buffer, file.data() + c.offset, c.size);
        c.pending = false;
        m_Pending.erase(std::find(m_Pending.begin(), m_Pending.end(), &c));
    }

    std::vector<ManualCommand*> m_Pending;
};
