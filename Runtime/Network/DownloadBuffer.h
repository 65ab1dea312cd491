#pragma once

// The bytes of one download as they arrive: one block, grown by reallocation. When the server
// announces the length, the block is made that size at once, so a body of that length never
// moves; otherwise it grows to one and a half times its room plus the bytes that do not fit.
// The size never passes the limit (2 GiB less one byte unless another is given), so counts fit
// the 32-bit sizes that bundle loading takes; a refused growth leaves the bytes as they were.

#include <cstddef>
#include <cstdint>

class DownloadBuffer
{
public:
    static constexpr size_t kDefaultLimit = 0x7FFFFFFF;

    explicit DownloadBuffer(size_t limit = kDefaultLimit) : m_Limit(limit) {}
    ~DownloadBuffer();
    DownloadBuffer(const DownloadBuffer&) = delete;
    DownloadBuffer& operator=(const DownloadBuffer&) = delete;

    // Room for the announced total when there is less; false, nothing changed, when it passes
    // the limit or the memory is not there.
    bool Reserve(uint64_t total);
    // Appends the bytes, growing first when they do not fit: to expectedTotal when that holds
    // them (0 when unknown), else by the rule above, never past the limit. False, nothing
    // appended, when the size would pass the limit or the memory is not there.
    bool Append(const void* bytes, size_t count, uint64_t expectedTotal);

    const uint8_t* GetData() const                      { return m_Data; }
    size_t GetSize() const                              { return m_Size; }
    size_t GetCapacity() const                          { return m_Capacity; }

private:
    bool Reallocate(size_t capacity);

    uint8_t* m_Data = nullptr;
    size_t   m_Size = 0;
    size_t   m_Capacity = 0;
    size_t   m_Limit;
};
