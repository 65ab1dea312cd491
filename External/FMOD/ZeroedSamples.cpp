#include "External/FMOD/ZeroedSamples.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace FMOD
{
namespace
{
const char kSource[] = "Delay line";
// From this size the whole pages of a block are handed back rather than written.
const size_t kPagesDroppedFrom = 64 * 1024;

// The bytes read zero afterwards. The block is private memory of this process, so the pages
// handed back read as zero again; where the system refuses, they are written.
void ZeroBytes(void* data, size_t bytes)
{
    char* const begin = static_cast<char*>(data);
    char* const end = begin + bytes;
    if (bytes >= kPagesDroppedFrom)
    {
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        char* const first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1));
        char* const last = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(end) & ~(page - 1));
        if (first < last && madvise(first, size_t(last - first), MADV_DONTNEED) == 0)
        {
            std::memset(begin, 0, size_t(first - begin));
            std::memset(last, 0, size_t(end - last));
            return;
        }
    }
    std::memset(begin, 0, bytes);
}
}

bool ZeroedSamples::Assign(size_t count)
{
    if (count == 0)
    {
        Free();
        return true;
    }
    if (count > size_t(0xFFFFFFF0u) / sizeof(float))
        return false;
    KitBlock block = AllocateKitMemoryUncleared(count * sizeof(float), FMOD_MEMORY_NORMAL, kSource);
    if (block.data == nullptr)
        return false;
    ZeroBytes(block.data, count * sizeof(float));
    Free();
    m_Block = block;
    m_Count = count;
    return true;
}

void ZeroedSamples::Zero()
{
    if (m_Block.data != nullptr)
        ZeroBytes(m_Block.data, m_Count * sizeof(float));
}

void ZeroedSamples::Free()
{
    FreeKitMemory(m_Block, FMOD_MEMORY_NORMAL, kSource);
    m_Count = 0;
}
}
