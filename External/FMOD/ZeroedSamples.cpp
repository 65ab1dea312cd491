#include "External/FMOD/ZeroedSamples.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace FMOD
{
namespace
{
// From this size a block is mapped pages of its own; below it the heap's zeroing is cheap.
const size_t kMappedFrom = 64 * 1024;
}

bool ZeroedSamples::Assign(size_t count)
{
    if (count == 0)
    {
        Free();
        return true;
    }
    if (count > size_t(-1) / sizeof(float) / 2)
        return false;
    const size_t bytes = count * sizeof(float);
    float* data = nullptr;
    size_t mapped = 0;
    if (bytes >= kMappedFrom)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t rounded = (bytes + page - 1) / page * page;
        void* pages = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages != MAP_FAILED)
        {
            data = static_cast<float*>(pages);
            mapped = rounded;
        }
    }
    if (data == nullptr)
        data = static_cast<float*>(std::calloc(count, sizeof(float)));
    if (data == nullptr)
        return false;
    Free();
    m_Data = data;
    m_Count = count;
    m_MappedBytes = mapped;
    return true;
}

void ZeroedSamples::Zero()
{
    // Mapped pages given back read as zero again, and cost nothing until written.
    if (m_Data != nullptr && (m_MappedBytes == 0 || madvise(m_Data, m_MappedBytes, MADV_DONTNEED) != 0))
        std::memset(m_Data, 0, m_Count * sizeof(float));
}

void ZeroedSamples::Free()
{
    if (m_MappedBytes != 0)
        munmap(m_Data, m_MappedBytes);
    else
        std::free(m_Data);
    m_Data = nullptr;
    m_Count = 0;
    m_MappedBytes = 0;
}
}
