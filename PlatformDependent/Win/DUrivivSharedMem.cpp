#include "PlatformDependent/Win/DUrivivSharedMem.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace
{
// Whether a file is the user's own and closed to group and others.
bool IsPrivateToUser(const struct stat& info)
{
    return info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The file behind a named semaphore.
TolvaStr SemaphoreFile(const TolvaStr& name)
{
    return "/dev/shm/sem." + name.substr(1);
}
} // namespace

TolvaStr DUrivivMappingName(int number)
{
    return "/TolvaRemoteGameDUriviv" + IntToString(number);
}

DUrivivSharedMem::DUrivivSharedMem(const TolvaStr& name, size_t pixelCapacity, bool owner)
    : m_Mapping(-1)
    , m_MappingSize(pixelCapacity + kDUrivivHeaderSize)
    , m_Name(name)
    , m_Owner(owner)
    , m_Header(nullptr)
    , m_Pixels(nullptr)
    , m_Lock(SEM_FAILED)
{
}

DUrivivSharedMem::~DUrivivSharedMem()
{
    Destroy();
}

bool DUrivivSharedMem::Create()
{
    if (IsMapped())
        return true;
    const int flags = m_Owner ? O_RDWR | O_CREAT | O_EXCL : O_RDWR;
    m_Mapping = shm_open(m_Name.c_str(), flags | O_CLOEXEC, 0600);
    struct stat info;
    const bool opened = m_Mapping >= 0 && fstat(m_Mapping, &info) == 0;
    if (!opened || !IsPrivateToUser(info))
    {
        const int error = opened ? EACCES : errno;
        printf_console("DUrivivSharedMem: Unable to create file mapping: %d, errno: %s\n", m_Mapping, std::strerror(error));
        Destroy();
        return false;
    }
    if (m_Owner && ftruncate(m_Mapping, static_cast<off_t>(m_MappingSize)) != 0)
    {
        printf_console("DUrivivSharedMem: Unable to create file mapping: %d, errno: %s\n", m_Mapping, std::strerror(errno));
        Destroy();
        return false;
    }
    if (!m_Owner && static_cast<size_t>(info.st_size) < m_MappingSize)
    {
        // A block smaller than the layout would be read past its end.
        printf_console("DUrivivSharedMem: Unable to map view of file: %d, errno: %s\n", m_Mapping, std::strerror(EINVAL));
        Destroy();
        return false;
    }
    void* view = mmap(nullptr, m_MappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_Mapping, 0);
    if (view == MAP_FAILED)
    {
        printf_console("DUrivivSharedMem: Unable to map view of file: %d, errno: %s\n", m_Mapping, std::strerror(errno));
        Destroy();
        return false;
    }
    m_Header = static_cast<uint8_t*>(view);
    m_Pixels = m_Header + kDUrivivHeaderSize;

    const TolvaStr lockName = m_Name + ".lock";
    m_Lock = m_Owner ? sem_open(lockName.c_str(), O_CREAT | O_EXCL, 0600, 1) : sem_open(lockName.c_str(), 0);
    struct stat lockInfo;
    if (m_Lock == SEM_FAILED || stat(SemaphoreFile(lockName).c_str(), &lockInfo) != 0 || !IsPrivateToUser(lockInfo))
    {
        printf_console("DUrivivSharedMem: Unable to open the block's lock %s: errno: %s\n", lockName.c_str(),
                       std::strerror(m_Lock == SEM_FAILED ? errno : EACCES));
        Destroy();
        return false;
    }
    return true;
}

void DUrivivSharedMem::Destroy()
{
    if (m_Lock != SEM_FAILED)
    {
        sem_close(m_Lock);
        m_Lock = SEM_FAILED;
        if (m_Owner)
            sem_unlink((m_Name + ".lock").c_str());
    }
    if (m_Header != nullptr)
    {
        munmap(m_Header, m_MappingSize);
        m_Header = nullptr;
        m_Pixels = nullptr;
    }
    if (m_Mapping >= 0)
    {
        close(m_Mapping);
        m_Mapping = -1;
        if (m_Owner)
            shm_unlink(m_Name.c_str());
    }
}

bool DUrivivSharedMem::Lock(int timeoutMilliseconds)
{
    if (m_Lock == SEM_FAILED)
        return false;
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeoutMilliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMilliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int result;
    do
        result = sem_timedwait(m_Lock, &deadline);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void DUrivivSharedMem::Unlock()
{
    if (m_Lock != SEM_FAILED)
        sem_post(m_Lock);
}

int32_t DUrivivSharedMem::ReadInt(size_t offset) const
{
    if (m_Header == nullptr || offset + 4 > kDUrivivHeaderSize)
        return 0;
    const uint8_t* bytes = m_Header + offset;
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void DUrivivSharedMem::WriteInt(size_t offset, int32_t value)
{
    if (m_Header == nullptr || offset + 4 > kDUrivivHeaderSize)
        return;
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_Header[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}
