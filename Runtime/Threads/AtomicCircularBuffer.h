#pragma once

// A byte ring into which many threads write variable-sized records and one thread reads them.
// A record is a 4-byte size header and its data rounded up to 4 bytes; the data may wrap to the
// buffer start. Writers reserve space, fill it, and commit; records become readable in the order
// their space was reserved. A commit never waits: a record committed while an earlier one is
// still being written waits in the ring, not in its writer, so a descheduled writer holds up
// only the reader. At most capacity − 4 bytes are in use, so one record holds at most
// capacity − 8 bytes. The ring never allocates after construction.
//
// A writer that finds the ring full may wait in WaitForSpace instead of spinning: it sleeps
// until the reader frees space, so spinning writers do not take the processor from a writer
// that was descheduled with a record half written (the record every later one waits for).

#include <condition_variable>
#include <cstdint>
#include <mutex>

class MultiWriterSingleReaderAtomicCircularBuffer
{
public:
    // A ring of capacity bytes (a power of two, at least 8; other values are logged and rounded up).
    explicit MultiWriterSingleReaderAtomicCircularBuffer(uint32_t capacity);
    ~MultiWriterSingleReaderAtomicCircularBuffer();
    MultiWriterSingleReaderAtomicCircularBuffer(const MultiWriterSingleReaderAtomicCircularBuffer&) = delete;
    MultiWriterSingleReaderAtomicCircularBuffer& operator=(const MultiWriterSingleReaderAtomicCircularBuffer&) = delete;

    // The reserved record's header, holding size; null when the ring has no room now (or, logged,
    // never can hold a record of that size).
    void* ReserveSpace(uint32_t size);
    // Copies count bytes into the record's data at offset, wrapping to the buffer start; false
    // (logged, nothing copied) when they do not lie inside the record.
    bool WriteData(void* header, const void* source, uint32_t offset, uint32_t count);
    // Copies the remaining data (when source is given and count is positive), then marks the
    // record complete; it is read once the records reserved before it are complete too.
    void Commit(void* header, const void* source, uint32_t offset, uint32_t count);
    // Copies the oldest record's data (up to destinationCapacity bytes, with up to three bytes of
    // padding) and frees its space; false when none is waiting or the oldest is not complete yet.
    // A record larger than destinationCapacity is dropped with an error and the next one is read.
    bool Read(void* destination, uint32_t destinationCapacity);
    // Sleeps until a record of size bytes has room; false when the reader freed no space for
    // timeoutSeconds (the wait starts again each time it does). Room found here may be taken
    // by another writer first: reserve, and wait again when that fails.
    bool WaitForSpace(uint32_t size, double timeoutSeconds);

    uint32_t GetCapacity() const { return m_Capacity; } // bytes; 0 when the ring could not be allocated

private:
    // Whether recordBytes more fit now, with the positions as the writer last saw them.
    bool HasRoom(uint32_t reserve, uint32_t read, uint32_t recordBytes) const;
    // Zeroes the record at read and hands its space back to the writers.
    void FreeRecord(uint32_t read, uint32_t recordBytes);
    // Wakes the sleeping writers when space was freed since the last wake-up. The reader calls
    // it when it stops reading and once half the ring is free, not for every record, so that a
    // writer wakes to room for many records.
    void WakeWriters();

    uint8_t* m_BufferStart;
    uint8_t* m_BufferEnd;
    uint32_t m_Capacity;
    // Byte counts since construction, wrapping at 2^32; a position's offset in the buffer is the
    // count modulo the capacity.
    uint32_t m_ReadPosition;    // written by the reader only
    uint32_t m_ReservePosition; // space before it is handed to writers
    // Writers in WaitForSpace; the reader looks at it after each record it frees.
    uint32_t m_SleepingWriters;
    uint32_t m_WokenReadPosition; // the read position of the last wake-up (reader only)
    std::mutex m_SpaceMutex;
    std::condition_variable m_SpaceFreed;
};
