#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

// A write cursor over a block sink. Writes copy into the locked block on the fast path and move
// to the next block on the slow path; the writer only ever moves forward.
class CachedWriter
{
public:
    CachedWriter() : m_Cursor(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_BlockIndex(size_t(-1)), m_Sink(nullptr) {}

    void    InitWrite(CacheWriterBase& sink);           // locks block 0 and starts at its first byte
    // Unlocks the block and hands the final position to the sink; returns the sink's answer.
    bool    CompleteWriting();

    // Copies count bytes from source and advances.
    void    Write(const void* source, size_t count)
    {
        if (m_BlockEnd - m_Cursor > ptrdiff_t(count))
        {
            std::memcpy(m_Cursor, source, count);
            m_Cursor += count;
        }
        else
            WriteLarge(source, count);
    }
    template<class T>
    void    Write(const T& value)               { Write(&value, sizeof(T)); }
    void    Align();                            // zero bytes up to the next multiple of 4
    size_t  GetPosition() const;                // absolute bytes written
    CacheWriterBase* GetSink() const            { return m_Sink; }

    // The slow path: the part that fits this block, then the rest at the start of the next one.
    // A count above the block size is refused without writing.
    void    WriteAcrossBlocks(const void* source, size_t count);

private:
    void    WriteLarge(const void* source, size_t count);
    void    ActivatePosition(size_t position);

    uint8_t*         m_Cursor;
    uint8_t*         m_BlockStart;
    uint8_t*         m_BlockEnd;
    size_t           m_BlockIndex;
    CacheWriterBase* m_Sink;
};
