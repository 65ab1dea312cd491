#pragma once

// The linked graph that one link of the worker made for every material it linked together, and
// the kit handle made from it. Each material's jobs and the worker's record of it hold a
// reference; the last release frees the handle and the bytes unless the package owns them.

#include <atomic>
#include <cstddef>
#include <cstdint>

struct SubstanceHandle;

struct alignas(32) SubstanceLinkedData
{
    // A record with one reference, the creator's; null (with the error) when memory runs out.
    static SubstanceLinkedData* Create();
    void Retain();
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    std::atomic<int> m_ReferenceCount{1};
    // Materials linked into this record whose link the main thread has not taken in yet.
    std::atomic<int> m_PendingIntegrations{0};
    int m_ActiveBudgetLevel = 0;
    int m_IdleBudgetLevel = 4;
    const uint8_t* m_Bytes = nullptr;
    size_t m_Size = 0;
    bool m_OwnsBytes = false;               // false: the package's stored bytes
    SubstanceHandle* m_Handle = nullptr;

    ~SubstanceLinkedData();
};
