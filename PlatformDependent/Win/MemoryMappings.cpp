#include "PlatformDependent/Win/MemoryMappings.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace
{
bool ParseHex(const char*& p, uint64_t& value)
{
    value = 0;
    const char* start = p;
    for (;; ++p)
    {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<uint64_t>(c - 'a' + 10);
        else
            break;
    }
    return p != start;
}

void SkipField(const char*& p)
{
    while (*p != ' ' && *p != '\0')
        ++p;
    while (*p == ' ')
        ++p;
}

// One line: "start-end perms offset dev inode   path".
bool ParseMappingLine(const char* line, MemoryMapping& mapping)
{
    const char* p = line;
    uint64_t start, end, offset;
    if (!ParseHex(p, start) || *p++ != '-' || !ParseHex(p, end) || *p++ != ' ')
        return false;
    if (p[0] == '\0' || p[1] == '\0' || p[2] == '\0')
        return false;
    mapping.start = static_cast<uintptr_t>(start);
    mapping.end = static_cast<uintptr_t>(end);
    mapping.readable = p[0] == 'r';
    mapping.executable = p[2] == 'x';
    SkipField(p);
    if (!ParseHex(p, offset))
        return false;
    mapping.fileOffset = offset;
    while (*p == ' ')
        ++p;
    SkipField(p);   // device
    SkipField(p);   // inode
    size_t length = 0;
    while (p[length] != '\0' && length + 1 < kMappingPathSize)
    {
        mapping.path[length] = p[length];
        ++length;
    }
    mapping.path[length] = '\0';
    return true;
}

struct FindContext
{
    uintptr_t       address;
    MemoryMapping*  result;
    bool            found;
};

struct ImageContext
{
    ImageVisitor    visit;
    void*           context;
    uintptr_t       lastBase;
    bool            stopped;
};

// The span of an ELF image's loadable segments, read from its headers in memory.
bool ReadImageSize(uintptr_t base, uint64_t& size)
{
    Elf64_Ehdr header;
    if (!ReadProcessMemory(base, &header, sizeof(header)))
        return false;
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    for (unsigned i = 0; i < header.e_phnum && i < 256; ++i)
    {
        Elf64_Phdr segment;
        if (!ReadProcessMemory(base + header.e_phoff + i * sizeof(Elf64_Phdr), &segment, sizeof(segment)))
            return false;
        if (segment.p_type != PT_LOAD)
            continue;
        low = segment.p_vaddr < low ? segment.p_vaddr : low;
        high = segment.p_vaddr + segment.p_memsz > high ? segment.p_vaddr + segment.p_memsz : high;
    }
    if (high <= low)
        return false;
    size = high - (low & ~static_cast<uint64_t>(0xFFF));
    return true;
}
} // namespace

bool ForEachMemoryMapping(MappingVisitor visit, void* context)
{
    int fd;
    do
        fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    char chunk[4096];
    char line[kMappingPathSize + 128];
    size_t lineLength = 0;
    bool more = true;
    MemoryMapping mapping;
    while (more)
    {
        const ssize_t count = read(fd, chunk, sizeof(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count && more; ++i)
        {
            if (chunk[i] != '\n')
            {
                // An over-long line is cut; its path is cut with it.
                if (lineLength + 1 < sizeof(line))
                    line[lineLength++] = chunk[i];
                continue;
            }
            line[lineLength] = '\0';
            lineLength = 0;
            if (ParseMappingLine(line, mapping))
                more = visit(mapping, context);
        }
    }
    close(fd);
    return true;
}

bool FindMemoryMapping(uintptr_t address, MemoryMapping& mapping)
{
    FindContext find = { address, &mapping, false };
    ForEachMemoryMapping(
        [](const MemoryMapping& candidate, void* data) {
            FindContext& context = *static_cast<FindContext*>(data);
            if (context.address < candidate.start || context.address >= candidate.end)
                return context.address >= candidate.end;
            *context.result = candidate;
            context.found = true;
            return false;
        },
        &find);
    return find.found;
}

bool ReadProcessMemory(uintptr_t address, void* destination, size_t size)
{
    iovec local = { destination, size };
    iovec remote = { reinterpret_cast<void*>(address), size };
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

bool ForEachLoadedImage(ImageVisitor visit, void* context)
{
    ImageContext images = { visit, context, 0, false };
    const bool listed = ForEachMemoryMapping(
        [](const MemoryMapping& mapping, void* data) {
            ImageContext& context = *static_cast<ImageContext*>(data);
            if (mapping.fileOffset != 0 || mapping.path[0] != '/' || !mapping.readable || mapping.start <= context.lastBase)
                return true;
            uint64_t size = 0;
            if (!ReadImageSize(mapping.start, size))
                return true;
            context.lastBase = mapping.start;
            const LoadedImage image = { mapping.start, size, mapping.path };
            context.stopped = !context.visit(image, context.context);
            return !context.stopped;
        },
        &images);
    return listed;
}

const char* MappingFileName(const char* path)
{
    const char* last = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/')
            last = p + 1;
    return last;
}
