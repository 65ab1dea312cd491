#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

#include <semaphore.h>

// The second-screen block: a named shared-memory mapping that a companion process creates and
// the player attaches to with the `durivivid` number. It holds the companion's wanted frame
// size and its pending mouse and key events (a 304-byte header of little-endian 32-bit fields)
// and the player's frame (4 bytes per pixel). The block is guarded by a named semaphore of its
// own, "<mapping name>.lock", taken with a time limit; the header's mutex-handle field (offset
// 292) is not used here. Both the mapping and the semaphore must belong to the player's user
// and be closed to everyone else.

enum DUrivivOffset : size_t
{
    kDUrivivWidth = 0,
    kDUrivivHeight = 4,
    kDUrivivResetRequest = 12,
    kDUrivivMouseX = 16,
    kDUrivivMouseY = 20,
    kDUrivivMouseButton = 24,
    kDUrivivMouseButtonEvent = 28,
    kDUrivivKeyEventCount = 32,
    kDUrivivKeyCodes = 36,
    kDUrivivKeyEventKinds = 164,
    kDUrivivMutexHandle = 292,
    kDUrivivHeaderSize = 304,
};

const size_t kDUrivivPixelCapacity = 1280 * 720 * 4;
const int kDUrivivMaxKeyEvents = 32;

// "/TolvaRemoteGameDUriviv<number>".
TolvaStr    DUrivivMappingName(int number);

class DUrivivSharedMem
{
public:
    // owner: this side creates the block and its semaphore (the companion's side); the player
    // is not the owner and only attaches.
    DUrivivSharedMem(const TolvaStr& name, size_t pixelCapacity, bool owner);
    ~DUrivivSharedMem();
    DUrivivSharedMem(const DUrivivSharedMem&) = delete;
    DUrivivSharedMem& operator=(const DUrivivSharedMem&) = delete;

    // Opens (as owner: creates) the mapping with its full size, maps it and opens the
    // semaphore; false, with a console line, when any step fails or the mapping or semaphore
    // belongs to someone else or is open to others.
    bool        Create();
    void        Destroy();                          // unmaps and closes; the owner unlinks both names
    bool        IsMapped() const                    { return m_Header != nullptr; }

    // Takes the block's semaphore, waiting at most timeoutMilliseconds; false on timeout.
    bool        Lock(int timeoutMilliseconds);
    void        Unlock();

    int32_t     ReadInt(size_t offset) const;       // a header field
    void        WriteInt(size_t offset, int32_t value);
    uint8_t*    GetPixels() const                   { return m_Pixels; }
    size_t      GetPixelCapacity() const            { return m_MappingSize - kDUrivivHeaderSize; }
    size_t      GetMappingSize() const              { return m_MappingSize; }
    const TolvaStr& GetName() const                 { return m_Name; }

private:
    int         m_Mapping;
    size_t      m_MappingSize;
    TolvaStr    m_Name;
    bool        m_Owner;
    uint8_t*    m_Header;
    uint8_t*    m_Pixels;
    sem_t*      m_Lock;
};
