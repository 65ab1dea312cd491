/*
 * Packs plain values into a byte vector and reads them back in order. The bytes carry no types or
 * tags, so a reader must ask for the same sequence of types and paddings that was written. Writer
 * and reader both work on memory they don't own, which must outlive them.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The flat records cluster peers exchange: native little-endian values one after another, with
// no padding. The reader fails, and stays failed, at the first value that would run past the end.
class StateRecordWriter
{
public:
    explicit StateRecordWriter(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    template<class T>
    void Write(const T& value)
    {
        static_assert(std::is_arithmetic<T>::value, "plain values only");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void WriteBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    // Counts from the start of the vector, while SkipTo4 counts from the start of the reader's
    // data; the two agree only if the record begins at a multiple of 4.
    void PadTo4()                       { while (m_Bytes.size() % 4 != 0) m_Bytes.push_back(0); }

private:
    std::vector<uint8_t>& m_Bytes;
};

class StateRecordReader
{
public:
    StateRecordReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    template<class T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic<T>::value, "plain values only");
        return ReadBytes(&value, sizeof(T));
    }
    bool ReadBytes(void* out, size_t size)
    {
        // m_Position never passes m_Size, so this subtraction can't wrap, whereas m_Position +
        // size could for a huge size.
        if (m_Failed || m_Size - m_Position < size)
            return Fail();
        std::memcpy(out, m_Data + m_Position, size);
        m_Position += size;
        return true;
    }
    bool SkipTo4()
    {
        // Position 6 gives 4 - 2 = 2; position 8 gives 4, which the outer remainder turns into 0.
        const size_t padding = (4 - m_Position % 4) % 4;
        if (m_Failed || m_Size - m_Position < padding)
            return Fail();
        m_Position += padding;
        return true;
    }
    bool Fail()                         { m_Failed = true; return false; }
    bool Failed() const                 { return m_Failed; }
    size_t Position() const             { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Failed = false;
};
