#pragma once

#include <cstddef>
#include <cstdint>

// A pointer stored as the signed distance in bytes from its own location to the data, 0 for
// null, so a blob holding it can be copied with one memory copy and used at any address. On this
// 64-bit machine the distance is 64 bits, so blobs may also point across separately allocated
// blocks.
template<class T>
class OffsetPtr
{
public:
    OffsetPtr() : m_Offset(0) {}
    OffsetPtr(const OffsetPtr&) = delete;             // a copy elsewhere would point elsewhere
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T*      Get() const             { return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(&m_Offset) + m_Offset); }
    void    Set(const T* data)      { m_Offset = data == nullptr ? 0 : reinterpret_cast<intptr_t>(data) - reinterpret_cast<intptr_t>(&m_Offset); }
    bool    IsNull() const          { return m_Offset == 0; }
    int64_t GetOffset() const       { return m_Offset; }
    T*      operator->() const      { return Get(); }
    T&      operator*() const       { return *Get(); }
    T&      operator[](size_t i) const { return Get()[i]; }

private:
    int64_t m_Offset;
};
